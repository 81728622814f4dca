// Explosions: fireballs that are also damaging volumes. Every player slot owns a ring of 16; combat
// reads the live records of the other owners (position, scale, damage, source, shot index) to
// hurt robots and shots. Two shared meshes draw them all: a translucent shell that fades as the
// explosion ages and an inner ball that goes white, yellow, red and dark.
#pragma once

#include <cstdint>

#include "engine/mesh.h"
#include "engine/object3d.h"

#define EXPLOSIONS_PER_OWNER 16
#define EXPLOSION_OWNERS 6
// The explosion source of a robot's own melee or special move; 0-3 are the attack slots.
#define EXPLOSION_SOURCE_ROBOT 6

struct Explosion {
    int16_t source;     // AttackSlot of the shot that exploded, or EXPLOSION_SOURCE_ROBOT
    int16_t shotIndex;  // index of that shot in its table, 0 for a robot's own move
    float damage;
    uint16_t frame;  // frames since the spawn; live while frame < duration
    uint16_t duration;
    D3DXVECTOR3 position;
    float scale;
    float growth;  // scale added per frame

    bool Live() const { return frame < duration; }
};

class ExplosionEffects {
public:
    Mesh meshes[2];  // 0 "blast.x" (shell), 1 "blast2.x" (inner ball)
    Object3D nodes[2];
    D3DXMATRIX savedMatrix;  // node 0 right after loading, restored after each draw
    Explosion records[EXPLOSION_OWNERS][EXPLOSIONS_PER_OWNER];
    int16_t next[EXPLOSION_OWNERS];
    // Records that Update aged this frame: the ones Draw shows, including one that just died.
    uint8_t aged[EXPLOSION_OWNERS][EXPLOSIONS_PER_OWNER];

    ExplosionEffects();
    ~ExplosionEffects();
    ExplosionEffects(const ExplosionEffects&) = delete;
    ExplosionEffects& operator=(const ExplosionEffects&) = delete;

    // Clears every record and ring index and loads the two meshes from "mesh" (game start-up).
    void LoadMeshes();
    // Every record dead.
    void ResetAll();
    // Writes the owner's next ring entry (the index advances first, so the oldest is overwritten)
    // and plays the blast sound there. An owner outside 0-5 spawns nothing and returns -1.
    int16_t Spawn(int16_t source, int16_t owner, int16_t shotIndex, float x, float y, float z, float damage,
                  float scale, float growth, uint16_t duration);
    // Ages and grows every live record: every battle frame, drawn or not.
    void Update();
    // Draws what Update aged this frame; changes nothing but the two nodes' looks.
    void Draw();
    // One battle frame's step: Update, then Draw unless the frame's drawing is skipped.
    void UpdateAndDraw();
};

// Lifetime: program for the meshes and nodes (loaded by InitGame); battle for the blasts (cleared
// by the battle setup, ResetBattleRecord).
extern ExplosionEffects g_Explosions;

// The inner ball's colour at remaining life u (1 at the spawn, 0 at the end); false when the ball
// is not drawn (u at or below a quarter).
bool ExplosionBallColour(float u, float* r, float* g, float* b, float* a);
