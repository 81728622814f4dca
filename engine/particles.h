// The two particle emitters. A burst flies its particles out of (or into) a point the caller
// passes at every draw, so it follows a moving part; a spray starts from a stored position and
// never respawns. Lives, rates and speeds are per second of real time, on the measured frame rate.
#pragma once

#include <cstdint>

#include "engine/effect_vertex.h"

struct ParticleParams {
    float lifeMin, lifeMax;  // seconds
    uint8_t rMin, rMax, gMin, gMax, bMin, bMax;
    uint8_t alphaMin, alphaMax;
    float alphaRateMin, alphaRateMax;  // alpha change per second
    float sizeMin, sizeMax;            // start half size of the square
    float sizeRateMin, sizeRateMax;    // half-size change per second
    float speedMin, speedMax;          // factor on the drawn direction
};

// The box each particle's direction is drawn from, per axis.
struct VelocityBox {
    float minX, maxX, minY, maxY, minZ, maxZ;
};

struct BurstParticle {
    float life, age;
    uint8_t r, g, b;
    float alpha, alphaRate;
    float size, sizeRate;
    D3DXVECTOR3 position;  // offset from the emitter point
    D3DXVECTOR3 velocity;
    float startAlpha, startSize;  // restored on respawn
    D3DXVECTOR3 startOffset;      // converging bursts only
};

struct SprayParticle {
    float life, age;
    uint8_t r, g, b;
    float alpha, alphaRate;
    float size, sizeRate;
    D3DXVECTOR3 position;  // offset from the spray's position
    D3DXVECTOR3 velocity;
};

class ParticleBurst {
public:
    BurstParticle* particles;
    EffectVertex* vertices;  // six per particle
    int count;
    VelocityBox velocityBox;  // callers change it before Start
    int converge;             // nonzero: particles fly into the point
    uint8_t finished;         // 1 when nothing is running

    ParticleBurst();
    ~ParticleBurst();
    ParticleBurst(const ParticleBurst&) = delete;
    ParticleBurst& operator=(const ParticleBurst&) = delete;

    void Stop();
    // Discards whatever runs and draws count new particles; returns count.
    int Start(int count, const ParticleParams* params, int converge);
    // (x, y, z) is this frame's emitter point. Returns 1 on the call that finds no particle alive.
    int UpdateAndDraw(uint8_t loop, float x, float y, float z, uint8_t hidden, float far);
};

class ParticleSpray {
public:
    SprayParticle* particles;
    EffectVertex* vertices;  // six per particle
    int count;
    D3DXVECTOR3 position;
    D3DXVECTOR3 acceleration;
    VelocityBox velocityBox;
    uint8_t finished;

    ParticleSpray();
    ~ParticleSpray();
    ParticleSpray(const ParticleSpray&) = delete;
    ParticleSpray& operator=(const ParticleSpray&) = delete;

    void Stop();
    int Start(int count, float x, float y, float z, const ParticleParams* params);
    // Returns 1 on the call that finds no particle alive.
    int UpdateAndDraw(uint8_t hidden, float far);
};

// Random draws of the emitters: a float in [min, max] (max itself can come up), a byte in
// [min, max - 1] (min itself for an empty range).
float RandomFloatRange(float min, float max);
uint8_t RandomByteRange(uint8_t min, uint8_t max);

// The seconds one drawn frame stands for, on the measured frame rate.
float EffectTimeStep();
