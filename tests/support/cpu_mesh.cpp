/*
 * Creates a system-memory mesh and copies the caller's positions and indices into its buffers,
 * then adds the material data.
 */
#include "tests/support/cpu_mesh.h"

#include <cstring>

#include "engine/device3d.h"

bool BuildCpuMesh(Mesh* mesh, const std::vector<D3DXVECTOR3>& positions,
                  const std::vector<std::array<WORD, 3>>& triangles) {
    // Whatever the mesh held before goes first, so a slot can be filled again; after a refusal it
    // stays released.
    mesh->Release();
    if (FAILED(D3DXCreateMeshFVF((DWORD)triangles.size(), (DWORD)positions.size(), D3DXMESH_SYSTEMMEM, D3DFVF_XYZ,
                                 g_Device, &mesh->d3dxMesh)))
        return false;
    BYTE* vertices = nullptr;
    BYTE* indices = nullptr;
    mesh->d3dxMesh->LockVertexBuffer(0, &vertices);
    // A straight copy works because D3DFVF_XYZ vertices are three floats, just like D3DXVECTOR3.
    memcpy(vertices, positions.data(), positions.size() * sizeof(D3DXVECTOR3));
    mesh->d3dxMesh->UnlockVertexBuffer();
    mesh->d3dxMesh->LockIndexBuffer(0, &indices);
    memcpy(indices, triangles.data(), triangles.size() * 3 * sizeof(WORD));
    mesh->d3dxMesh->UnlockIndexBuffer();
    mesh->materialCount = 1;
    mesh->materials = new D3DMATERIAL8[1];
    mesh->materials[0] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f};
    mesh->textures = new IDirect3DTexture8*[1];
    mesh->textures[0] = nullptr;
    // Runs last, once the vertices are in place.
    mesh->ComputeBounds();
    return true;
}
