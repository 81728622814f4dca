/*
 * Fills the mesh and instance slots of g_Arena from 0 upward; count_ is both the next free slot
 * and the number of slots Clear has to undo.
 */
#include "tests/support/arena_quads.h"

#include "game/arena.h"
#include "tests/support/cpu_mesh.h"

bool ArenaQuads::Add(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, D3DXVECTOR3 d) {
    if (count_ >= ARENA_MESHES) return false;
    const short slot = count_;
    // The last two triangles repeat the first two with reversed winding, which gives the quad its
    // second side.
    if (!BuildCpuMesh(&g_Arena.meshes[slot], {a, b, c, d}, {{{0, 1, 2}}, {{0, 2, 3}}, {{0, 2, 1}}, {{0, 3, 2}}}))
        return false;
    ++count_;
    g_Arena.instances[slot].Attach(&g_Arena.meshes[slot], 0, 0, 0, 1);
    g_Arena.instances[slot].BuildFaceSpheres();
    g_Arena.meshCount = g_Arena.collidingCount = count_;
    return true;
}

void ArenaQuads::Clear() {
    for (short i = 0; i < count_; ++i) {
        g_Arena.instances[i].mesh = nullptr;
        g_Arena.meshes[i].Release();
    }
    count_ = 0;
}
