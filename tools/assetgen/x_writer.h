// DirectX .X meshes in the text format: one Mesh with normals, texture coordinates and materials.
#pragma once

#include <string>

#include "tools/assetgen/mesh_builder.h"

namespace assetgen {

std::string EncodeXText(const MeshBuilder& mesh, const std::string& name);

}  // namespace assetgen
