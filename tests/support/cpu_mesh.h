// Small hand-made meshes for tests: positions and triangles put straight into a Mesh, with one
// untextured white material and the bounds computed as a loaded mesh has them.
#pragma once

#include <array>
#include <vector>

#include "engine/mesh.h"

// Needs a live g_Device (the mesh draws through it). Returns false when the mesh is refused.
bool BuildCpuMesh(Mesh* mesh, const std::vector<D3DXVECTOR3>& positions,
                  const std::vector<std::array<WORD, 3>>& triangles);
