// The pools of short-lived battle effects, each a fixed ring whose next entry overwrites the
// oldest: impact sparks, debris flakes, smoke puffs and water splashes. Every pool has an update
// step that ages its effects on every battle frame, drawn or not, and a draw that only draws what
// the update left for this frame.
#pragma once

#include <cstdint>

#include "engine/mesh.h"
#include "engine/object3d.h"
#include "engine/particles.h"

#define SPARK_SPRAY_COUNT 50
#define FLAKE_COUNT 100
#define SMOKE_PUFF_COUNT 300
#define SPLASH_SPRAY_COUNT 25
// Particles a spark spray needs at the highest effect level (sparkCount 5, plus one).
#define SPARK_SPRAY_CAPACITY 6
// A large splash at the highest effect level: 12 x 5.
#define SPLASH_SPRAY_CAPACITY 60

class SparkEmitter {
public:
    ParticleSpray sprays[SPARK_SPRAY_COUNT];
    ParticleParams params;
    int16_t next;

    SparkEmitter();
    ~SparkEmitter();
    SparkEmitter(const SparkEmitter&) = delete;
    SparkEmitter& operator=(const SparkEmitter&) = delete;

    void InitParams();
    void StopAll();
    // A spray of sparkCount + 1 sparks of size class 1-5; another class keeps the last sizes.
    void Spawn(float x, float y, float z, int16_t sizeClass);
    void Update();
    void Draw();
};

struct Flake {
    float life, age;  // seconds
    float alpha;      // 0-255
    float alphaRate;
    float stretch;
    float stretchRate;
    D3DXVECTOR3 position;
    D3DXVECTOR3 velocity;
};

// Ranges of a new flake, each a min and a max.
struct FlakeRanges {
    float lifeMin, lifeMax;
    uint8_t alphaMin, alphaMax;  // both included
    float alphaRateMin, alphaRateMax;
    float stretchMin, stretchMax;
    float stretchRateMin, stretchRateMax;
    float speedMin, speedMax;
};

class FlakeDebris {
public:
    Mesh mesh;  // "flakeR.x"
    Object3D node;
    D3DXMATRIX savedMatrix;
    FlakeRanges ranges;
    int16_t next;
    Flake flakes[FLAKE_COUNT];
    uint8_t aged[FLAKE_COUNT];  // aged by this frame's update: drawn by this frame's draw

    FlakeDebris();
    ~FlakeDebris();
    FlakeDebris(const FlakeDebris&) = delete;
    FlakeDebris& operator=(const FlakeDebris&) = delete;

    void Load();
    void Clear();
    // None at effect level 0, half the count at level 1.
    void Spawn(int16_t count, float x, float y, float z);
    void Update();
    void Draw();
    void UpdateAndDraw();
};

struct SmokePuff {
    uint16_t age, life;  // frames
    D3DXVECTOR3 position;
    float size;    // scale at age 0
    float growth;  // scale per frame
    Object3D* model;  // one of g_SmokeNodes or a robot's shot node; not owned
};

class SmokePuffPool {
public:
    int16_t next;
    SmokePuff puffs[SMOKE_PUFF_COUNT];
    uint8_t aged[SMOKE_PUFF_COUNT];

    SmokePuffPool();

    void Clear();
    void ExpireAll();
    void Add(float x, float y, float z, int16_t lifeFrames, float size, float growth, Object3D* model);
    void Update();
    void Draw();
};

class SplashEmitters {
public:
    ParticleSpray sprays[SPLASH_SPRAY_COUNT];
    ParticleParams params;
    int16_t next;

    SplashEmitters();
    ~SplashEmitters();
    SplashEmitters(const SplashEmitters&) = delete;
    SplashEmitters& operator=(const SplashEmitters&) = delete;

    void InitParams();
    void StopAll();
    // Size 2 is a large splash: twice the drops.
    void Spawn(float x, float y, float z, int16_t size);
    void Update();
    void Draw();
};

// Lifetime: program for the meshes, nodes and parameters (set by InitGame); battle for the particles
// and records (cleared by the battle setup, ResetBattleRecord).
extern SparkEmitter g_SparkEmitter;
extern SmokePuffPool g_SmokePuffs;
extern FlakeDebris g_FlakeDebris;
extern SplashEmitters g_SplashEmitters;

// What a water crossing leaves at the new point (the arena calls it through g_SplashEffects):
// the splash spray on the surface, and for a robot (size class 2 and up) the robot's own spray.
void SpawnSplashEffects(float x, float y, float z, short sizeClass, short slot);

// The explosions and every pool aged by one battle frame: called on every battle frame, drawn or
// not; the drawing then draws each at its own place in the frame's order.
void UpdateBattleEffects();
