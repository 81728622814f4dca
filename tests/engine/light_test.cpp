/*
 * Checks the scene's directional light, the matrix that flattens geometry into a shadow, and the
 * small render state helpers. SetDirectionalLight fills g_Light and passes it to light 0 of the
 * device. BuildShadowMatrix takes no light argument and depends on the one set last, so a test
 * must set the light before it builds a matrix. The matrix is compared once with values worked out
 * by hand and then by projecting points onto several planes.
 */
#include "engine/light.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render_states.h"
#include "tests/support/effect_scene.h"

namespace {

class LightTest : public EffectScene {};

// D3DXVec3TransformCoord divides by w, which a shadow matrix needs because its w is not 1. With
// the light (1, -1, 1) and k = 1/sqrt(3), the point (0, 2, 0) becomes (2k, 0, 2k, k), and the
// division gives (2, 0, 2).
D3DXVECTOR3 Project(const D3DXMATRIX& m, const D3DXVECTOR3& p) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST_F(LightTest, StartUpLightsTheSceneFromAboveAtHalfStrength) {
    const D3DLIGHT8& light = device->Light(0);
    // The start-up direction is (1, -1, 1) brought to unit length, about 0.577 on each axis.
    const float k = 1.0f / std::sqrt(3.0f);
    EXPECT_TRUE(device->LightEnabled(0));
    EXPECT_EQ(g_LightEnabled, 1);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    ExpectNear(D3DXVECTOR3(light.Direction), D3DXVECTOR3(k, -k, k));
    EXPECT_EQ(light.Diffuse.r, 0.5f);
    EXPECT_EQ(light.Diffuse.g, 0.5f);
    EXPECT_EQ(light.Diffuse.b, 0.5f);
    EXPECT_EQ(light.Diffuse.a, 0.0f);
}

TEST_F(LightTest, DirectionalLightIsNormalizedAndReachesEverywhere) {
    // The direction has length 5, so normalizing it gives the round values (0, -0.8, 0.6).
    SetDirectionalLight(D3DXVECTOR3(0, -4, 3), D3DCOLORVALUE{0.25f, 0.5f, 0.75f, 1.0f});
    const D3DLIGHT8& light = device->Light(0);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    ExpectNear(D3DXVECTOR3(light.Direction), D3DXVECTOR3(0, -0.8f, 0.6f));
    // About the square root of FLT_MAX, the largest range Direct3D 8 accepts.
    EXPECT_FLOAT_EQ(light.Range, 1.8446743e19f);
    EXPECT_EQ(light.Diffuse.b, 0.75f);
    for (const D3DCOLORVALUE& c : {light.Specular, light.Ambient}) {
        EXPECT_EQ(c.r, 0.0f);
        EXPECT_EQ(c.a, 0.0f);
    }
    EXPECT_EQ(light.Attenuation0, 0.0f);
    // Compares every byte, so g_Light must match what the device received even in fields not
    // checked above.
    EXPECT_EQ(0, memcmp(&light, &g_Light, sizeof light));
    EXPECT_EQ(device->CountCalls("LightEnable 0 1"), 1);
}

TEST_F(LightTest, EnableLightSwitchesLightZeroAndMirrorsIt) {
    // Off comes first because start-up leaves the light on, so each call here makes a visible
    // change.
    EnableLight(0);
    EXPECT_FALSE(device->LightEnabled(0));
    EXPECT_EQ(g_LightEnabled, 0);
    EnableLight(1);
    EXPECT_TRUE(device->LightEnabled(0));
    EXPECT_EQ(g_LightEnabled, 1);
}

TEST_F(LightTest, ShadowMatrixMatchesOneWorkedOutByHand) {
    // Light along (1, -1, 1) onto the ground: with L the unit vector toward the light and the
    // plane (0, 1, 0, 0), M = (P.L) I - P^T L gives rows k(1,0,0,0), k(1,0,1,0), k(0,0,1,0), k(0,0,0,1).
    SetDirectionalLight(D3DXVECTOR3(1, -1, 1), D3DCOLORVALUE{1, 1, 1, 0});
    D3DXMATRIX m;
    EXPECT_EQ(BuildShadowMatrix(&m, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0)), &m);
    // L is (-k, k, -k), so P.L is k. On the diagonal of the second row k - k cancels to 0, which
    // is what brings every projected y down to the ground.
    const float k = 1.0f / std::sqrt(3.0f);
    const float expected[4][4] = {{k, 0, 0, 0}, {k, 0, k, 0}, {0, 0, k, 0}, {0, 0, 0, k}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], expected[r][c], 1e-6f) << r << "," << c;
}

TEST_F(LightTest, ShadowMatrixFlattensPointsAlongTheLight) {
    struct Case {
        const char* name;
        D3DXVECTOR3 lightDirection, planePoint, planeNormal, point, shadow;
    };
    // The shadow is where the line through the point along the light meets the plane. On the wall,
    // (2, 3, 1) moves by 2 * (-1, -1, 0) to (0, 1, 1); on the slope y = z, (0, 5, 2) drops
    // straight down to y = 2.
    const Case cases[] = {
        {"straight down onto the ground", {0, -1, 0}, {0, 0, 0}, {0, 1, 0}, {3, 7, -2}, {3, 0, -2}},
        {"slanted onto the ground", {1, -1, 1}, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {2, 0, 2}},
        {"onto a raised floor", {0, -2, 0}, {5, 0.01f, 5}, {0, 1, 0}, {1, 3, 1}, {1, 0.01f, 1}},
        {"onto a wall", {-1, -1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 3, 1}, {0, 1, 1}},
        {"onto a slope", {0, -1, 0}, {0, 0, 0}, {0, 1, -1}, {0, 5, 2}, {0, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDirectionalLight(c.lightDirection, D3DCOLORVALUE{1, 1, 1, 0});
        D3DXMATRIX m;
        // The slope's normal is not of unit length. Scaling the plane scales the whole matrix, w
        // included, so the division by w cancels it.
        BuildShadowMatrix(&m, c.planePoint, c.planeNormal);
        ExpectNear(Project(m, c.point), c.shadow);
        // A point already on the plane stays where it is.
        ExpectNear(Project(m, c.shadow), c.shadow);
    }
}

TEST_F(LightTest, RenderStateHelpersSetOnlyWhatTheySay) {
    SetLighting(FALSE);
    SetZWrite(FALSE);
    EXPECT_EQ(device->RenderState(D3DRS_LIGHTING), 0u);
    EXPECT_EQ(device->RenderState(D3DRS_ZWRITEENABLE), 0u);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    EXPECT_EQ(device->RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(device->RenderState(D3DRS_SRCBLEND), (DWORD)D3DBLEND_SRCALPHA);
    EXPECT_EQ(device->RenderState(D3DRS_DESTBLEND), (DWORD)D3DBLEND_ONE);
    // Switching blending off leaves the factors as they were.
    device->ClearRecord();
    // The factors passed here differ from the current ones, so a helper that applied them anyway
    // would turn the destination factor to zero and record more than one call.
    SetAlphaBlend(FALSE, D3DBLEND_ZERO, D3DBLEND_ZERO);
    EXPECT_EQ(device->RenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(device->RenderState(D3DRS_DESTBLEND), (DWORD)D3DBLEND_ONE);
    EXPECT_EQ(device->calls.size(), 1u);
    // Both states are off at this point, so this checks the other direction too.
    SetLighting(TRUE);
    SetZWrite(TRUE);
    EXPECT_EQ(device->RenderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(device->RenderState(D3DRS_ZWRITEENABLE), 1u);
}
