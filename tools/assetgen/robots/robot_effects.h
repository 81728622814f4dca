// Effect meshes and pictures more than one kind's model uses: the beams' crossed ribbons, a glow
// square the game turns to the camera, and the glow pictures they carry.
#pragma once

#include <string>

#include "tools/assetgen/image.h"
#include "tools/assetgen/mesh_builder.h"

namespace assetgen {

// Two crossed ribbons a unit across, from z = 0 back to z = -1, which the game stretches from the
// beam's far end back over its length.
MeshBuilder BeamRibbonMesh(const std::string& texture);
// A glowing square `size` across facing its Z axis, which the game turns to the camera.
MeshBuilder FacingGlowMesh(const std::string& texture, float size);
// A round glow from core to rim with a little noise.
Image GlowPicture(Rgba core, Rgba rim, uint32_t seed);
// A ribbon's glow: bright along the middle of v, fading to the edges.
Image BeamPicture(Rgba core, Rgba rim, uint32_t seed);

}  // namespace assetgen
