/*
 * Builds flat glowing meshes and draws the 64 by 64 pictures that can cover them. A mesh takes
 * just a texture's file name, so the kind's picture list has to supply a picture under the same
 * name. Both pictures carry their fade in alpha.
 */
#include "tools/assetgen/robots/robot_effects.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/noise.h"
#include "tools/assetgen/robot_model.h"

namespace assetgen {

MeshBuilder BeamRibbonMesh(const std::string& texture) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(GlowMaterial(texture));
    // Tips the plane along Z first, then shifts it to z -1 to 0; the quarter turn about Z below
    // keeps that range.
    const Affine lying = Affine::Translate({0, 0, -0.5f}) * Affine::RotateX(kPi / 2);
    m.AddPlane(2, 1, mat, lying);
    m.AddPlane(2, 1, mat, Affine::RotateZ(kPi / 2) * lying);
    m.MakeDoubleSided();
    return m;
}

MeshBuilder FacingGlowMesh(const std::string& texture, float size) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(GlowMaterial(texture));
    m.AddPlane(size, size, mat, Affine::RotateY(kPi));
    m.MakeDoubleSided();
    return m;
}

Image GlowPicture(Rgba core, Rgba rim, uint32_t seed) {
    Image img(64, 64);
    img.Shade([&](float x, float y) {
        float u = x / 32 - 1, v = y / 32 - 1, r = std::sqrt(u * u + v * v);
        float n = TileFbm(x / 64 * 6, y / 64 * 6, 6, 3, seed);
        float glow = std::clamp(1 - r, 0.0f, 1.0f);
        // Noise scales the squared glow, so it cannot light anything past radius 1. At radius 0.5
        // with n = 0.5, glow is 0.25 and alpha 0.325.
        glow = glow * glow * (0.75f + 0.5f * n);
        return WithAlpha(Mix(rim, core, std::clamp(glow * 1.4f, 0.0f, 1.0f)), std::clamp(glow * 1.3f, 0.0f, 1.0f));
    });
    return img;
}

Image BeamPicture(Rgba core, Rgba rim, uint32_t seed) {
    Image img(64, 64);
    img.Shade([&](float x, float y) {
        // Only x sets the fade: brightest at x = 32, nothing at x = 0, and no dimming toward the
        // ribbon's ends.
        float u = std::fabs(x / 32 - 1);
        float n = TileFbm(x / 64 * 4, y / 64 * 8, 4, 3, seed);
        float glow = std::clamp(1 - u, 0.0f, 1.0f);
        glow = glow * glow * (0.8f + 0.4f * n);
        return WithAlpha(Mix(rim, core, std::clamp(glow * 1.5f, 0.0f, 1.0f)), std::clamp(glow * 1.4f, 0.0f, 1.0f));
    });
    return img;
}

}  // namespace assetgen
