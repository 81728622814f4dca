// Arenas of hand-made quads for the controller tests: each quad two-sided in a mesh slot of its own
// of g_Arena, found by the arena's ray and sphere queries like a loaded arena's meshes.
#pragma once

#include "platform/render/d3dx_math.h"

class ArenaQuads {
public:
    ArenaQuads() = default;
    ~ArenaQuads() { Clear(); }
    ArenaQuads(const ArenaQuads&) = delete;
    ArenaQuads& operator=(const ArenaQuads&) = delete;

    // A quad from its four corners in order, in the next slot; the arena's mesh and colliding counts
    // become the number of quads. False when the arena has no slot left or the mesh is refused.
    bool Add(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, D3DXVECTOR3 d);
    // Releases the quads' meshes and unbinds their instances (the counts are the caller's to restore).
    void Clear();

private:
    short count_ = 0;
};
