// A robot's ribbons: up to 64 trails, each a ring of the last 200 points that one moving thing
// of the robot left behind (contrails, shot trails, special moves), found again by two small
// keys. A ribbon that gets no more points fades over its linger time and is then freed.
#pragma once

#include <cstdint>

#include "engine/effect_vertex.h"
#include "engine/object3d.h"

#define TRAILS_PER_POOL 64
#define TRAIL_POINTS 200
#define TRAIL_COUNT_LIMIT 10000

struct Trail {
    uint16_t head;  // ring index of the newest point
    D3DXVECTOR3 points[TRAIL_POINTS];
    int16_t linger;  // frames the ribbon stays after its last point
    uint16_t fade;   // frames since the last point
    float halfWidth;
};

class TrailPool {
public:
    uint8_t next;  // the slot the next new ribbon takes
    Trail trails[TRAILS_PER_POOL];
    uint8_t active[TRAILS_PER_POOL];
    uint8_t sourceKey[TRAILS_PER_POOL];  // what the ribbon belongs to; 0 the robot's own contrails
    uint8_t indexKey[TRAILS_PER_POOL];   // which one of them
    uint16_t count[TRAILS_PER_POOL];     // points added so far, held at the limit
    Object3D node;                       // scratch node that orients each segment
    EffectVertex vertices[TRAIL_POINTS * 6];

    TrailPool();
    ~TrailPool();

    void Clear();
    // Hides every ribbon; their data stays.
    void ClearActive();
    // Appends to the ribbon of these keys, or starts one in slot next (taking it over if in use).
    void AddPoint(float x, float y, float z, uint8_t sourceKey, uint8_t indexKey, int16_t lingerFrames,
                  float width);
    // Draws every ribbon as an additive camera-facing strip, brightest at its newest point, and ages
    // the ribbons; the caller binds the texture.
    void Draw();

private:
    int BuildStrip(int i);
};
