// The two particle emitters. A burst flies its particles out of (or into) a point the caller
// passes at every draw, so it follows a moving part; a spray starts from a stored position and
// never respawns. Lives, rates and speeds are per second of real time, on the measured frame rate.
// Each emitter owns arrays of a fixed capacity, made when it is built or set up, so starting one
// in a battle frame allocates nothing; a start asking for more particles gets the capacity.
#pragma once

#include <cstdint>

#include "engine/effect_vertex.h"

// Enough for every emitter of the game at the highest effect level (12 x 5 for a large splash).
#define PARTICLE_DEFAULT_CAPACITY 64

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

    int capacity;  // particles the arrays hold

    ParticleBurst(int capacity = PARTICLE_DEFAULT_CAPACITY);
    ~ParticleBurst();
    ParticleBurst(const ParticleBurst&) = delete;
    ParticleBurst& operator=(const ParticleBurst&) = delete;

    // Replaces the arrays by ones of the new capacity and stops; for set-up, never in a battle frame.
    void SetCapacity(int newCapacity);
    // Ends whatever runs; the arrays stay.
    void Stop();
    // Discards whatever runs and draws count new particles (at most the capacity); returns how many.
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

    int capacity;  // particles the arrays hold

    ParticleSpray(int capacity = PARTICLE_DEFAULT_CAPACITY);
    ~ParticleSpray();
    ParticleSpray(const ParticleSpray&) = delete;
    ParticleSpray& operator=(const ParticleSpray&) = delete;

    // Replaces the arrays by ones of the new capacity and stops; for set-up, never in a battle frame.
    void SetCapacity(int newCapacity);
    // Ends whatever runs; the arrays stay.
    void Stop();
    // Stops, and nothing of the last start stays: the emitter point, the acceleration, the box and
    // the particles are as built (the arrays keep their size).
    void Clear();
    int Start(int count, float x, float y, float z, const ParticleParams* params);
    // Returns 1 on the call that finds no particle alive.
    int UpdateAndDraw(uint8_t hidden, float far);
    // The two halves of UpdateAndDraw: Update writes the squares of this frame and ages the
    // particles (every battle frame); Draw draws the squares Update wrote (frames that are shown).
    int Update();
    void Draw(float far);

    int squareVertices;  // vertices the last Update wrote
    float squareRadius;  // their culling radius
};

// Random draws of the emitters: a float in [min, max] (max itself can come up), a byte in
// [min, max - 1] (min itself for an empty range).
float RandomFloatRange(float min, float max);
uint8_t RandomByteRange(uint8_t min, uint8_t max);

// The seconds one drawn frame stands for, on the measured frame rate.
float EffectTimeStep();
