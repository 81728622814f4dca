/*
 * Checks two fading shapes, the flash square and the four-cornered quad, by the draws they send to
 * a recording device. Start sets a shape going; a Draw call then ages it by one until its life is
 * over, whether or not it is seen, and after that sends nothing. While a shape stays visible from
 * its start, the index into device->draws therefore equals its age.
 */
#include "engine/billboard.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/device3d.h"
#include "tests/support/effect_scene.h"

namespace {

const ColorRGB kOrange{0xFF, 0x80, 0x10};

// The colour is packed as alpha, red, green and blue from the top byte down; corner 0 stands for
// the whole shape.
int Alpha(const RecordedDraw& d) { return (int)(d.Diffuse(0) >> 24); }

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

class BillboardTest : public EffectScene {};

}  // namespace

TEST_F(BillboardTest, FlashIsDrawnForAgesZeroToLifeFadingOut) {
    FlashBillboard flash;
    flash.Start(0, 0, 0, 1.0f, 10, 0.0f, kOrange, 0, 0, -1);
    // More calls than the life allows: a life of 10 gives ages 0 to 10, so 11 draws, and the last
    // four calls send nothing and leave the age at 11.
    for (int i = 0; i < 15; ++i) flash.Draw(0, 100);
    ASSERT_EQ(device->draws.size(), 11u);
    for (int age = 0; age <= 10; ++age) {
        const RecordedDraw& d = device->draws[age];
        // The cast cuts off the fraction: age 5 gives 127.5 and so 127.
        EXPECT_EQ(Alpha(d), (int)((1.0f - age / 10.0f) * 255.0f)) << age;
        EXPECT_EQ(d.Diffuse(3) & 0xFFFFFF, 0xFF8010u);
        EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(d.primitiveCount, 2u);
        EXPECT_EQ(d.fvf, 0x142u);
        EXPECT_TRUE(D3DXMatrixIsIdentity((const D3DXMATRIX*)&d.world));
    }
    EXPECT_EQ(Alpha(device->draws[0]), 255);
    EXPECT_EQ(Alpha(device->draws[10]), 0);
    EXPECT_EQ(flash.age, 11);
}

TEST_F(BillboardTest, FlashGrowsByItsGrowthPerDraw) {
    struct Case {
        float growth;
        int age;
        float scale;
    };
    // The scale is 1 + growth x age: 0.1 at age 5 gives 1.5, and 0.5 at age 4 gives 3.
    const Case cases[] = {{0.1f, 5, 1.5f}, {0.1f, 0, 1.0f}, {0.0f, 7, 1.0f}, {0.5f, 4, 3.0f}};
    for (const Case& c : cases) {
        device->ClearRecord();
        FlashBillboard flash;
        flash.Start(1, 2, 3, 0.5f, 20, c.growth, kOrange, 0, 0, -1);
        for (int i = 0; i <= c.age; ++i) flash.Draw(0, 100);
        const RecordedDraw& d = device->draws.at(c.age);
        // Corners 0 and 3 are opposite: the diagonal of a square of half size 0.5.
        EXPECT_NEAR(Distance(d.Position(0), d.Position(3)), c.scale * std::sqrt(2.0f), 1e-5f) << c.growth;
        D3DXVECTOR3 centre = (d.Position(0) + d.Position(3)) * 0.5f;
        EXPECT_NEAR(Distance(centre, D3DXVECTOR3(1, 2, 3)), 0.0f, 1e-5f);
    }
}

TEST_F(BillboardTest, FlashFacesWhereItsDirectionPoints) {
    struct Case {
        const char* name;
        D3DXVECTOR3 direction, eye;
        bool front;
    };
    const Case cases[] = {
        {"toward +Z seen from +Z", {0, 0, 1}, {0, 0, 10}, true},
        {"toward +Z seen from -Z", {0, 0, 1}, {0, 0, -10}, false},
        {"toward -X seen from -X", {-1, 0, 0}, {-10, 0, 0}, true},
        {"toward -X seen from +X", {-1, 0, 0}, {10, 0, 0}, false},
        {"straight up seen from above", {0, 1, 0}, {0.5f, 10, 0}, true},
        {"facing the camera", {0, 0, 0}, {3, 4, -8}, true},
        {"facing the camera from behind", {0, 0, 0}, {-2, 1, 9}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookFrom(c.eye, D3DXVECTOR3(0, 0, 0));
        FlashBillboard flash;
        flash.Start(0, 0, 0, 1.0f, 5, 0.0f, kOrange, c.direction.x, c.direction.y, c.direction.z);
        flash.Draw(0, 100);
        ASSERT_EQ(device->draws.size(), 1u);
        const RecordedDraw& d = device->draws[0];
        // A strip: the first triangle is 0 1 2, the second 1 3 2 keeps the same winding.
        float w0 = ScreenWinding(d, 0, 1, 2), w1 = ScreenWinding(d, 1, 3, 2);
        // The draw is sent from the wrong side too; only its winding differs there, which leaves
        // hiding it to the device's culling.
        EXPECT_EQ(w0 > 0, c.front);
        EXPECT_EQ(w1 > 0, c.front);
        EXPECT_EQ(d.TexCoord(0), D3DXVECTOR2(0, 1));
        EXPECT_EQ(d.TexCoord(3), D3DXVECTOR2(1, 0));
    }
}

TEST_F(BillboardTest, CameraFacingFlashLiesAcrossTheLineOfSight) {
    LookFrom(D3DXVECTOR3(3, 4, -8), D3DXVECTOR3(0, 0, 0));
    FlashBillboard flash;
    flash.Start(0, 0, 0, 1.0f, 5, 0.0f, kOrange, 0, 0, 0);
    flash.Draw(0, 100);
    const RecordedDraw& d = device->draws.at(0);
    // The line of sight from the eye to the origin, where the flash sits: a corner with a zero dot
    // product lies in the plane at right angles to it.
    D3DXVECTOR3 sight(-3, -4, 8);
    D3DXVec3Normalize(&sight, &sight);
    for (UINT i = 0; i < 4; ++i) {
        D3DXVECTOR3 p = d.Position(i);
        EXPECT_NEAR(D3DXVec3Dot(&sight, &p), 0.0f, 1e-5f) << i;
    }
}

TEST_F(BillboardTest, HiddenOrCulledFlashStillAges) {
    struct Case {
        const char* name;
        uint8_t hidden;
        D3DXVECTOR3 position;
        float far;
    };
    const Case cases[] = {{"hidden", 1, {0, 0, 0}, 100}, {"behind the camera", 0, {0, 0, -30}, 100},
                          {"too far", 0, {0, 0, 50}, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->ClearRecord();
        FlashBillboard flash;
        flash.Start(c.position.x, c.position.y, c.position.z, 1.0f, 3, 0.0f, kOrange, 0, 0, 0);
        // Six calls against a life of 3: the age must stop at 4, one past the life, just as for a
        // flash that was drawn, so being out of view does not prolong it.
        for (int i = 0; i < 6; ++i) flash.Draw(c.hidden, c.far);
        EXPECT_TRUE(device->draws.empty());
        EXPECT_EQ(flash.age, 4);
    }
}

TEST_F(BillboardTest, ResetShapesAreDrawnClearOnceThenNeverAgain) {
    FlashBillboard flash;
    FadingQuad quad;
    const D3DXVECTOR3 corners[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
    flash.Start(0, 0, 0, 1.0f, 10, 0.0f, kOrange, 0, 0, 0);
    quad.Start(corners, 10, kOrange);
    flash.Draw(0, 100);
    quad.Draw(0);
    flash.Reset();
    quad.Reset();
    device->ClearRecord();
    for (int i = 0; i < 3; ++i) {
        flash.Draw(0, 100);
        quad.Draw(0);
    }
    // Three rounds leave one draw per shape: the first call after Reset still sends a draw with
    // alpha 0, and the next ones send none.
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(Alpha(device->draws[0]), 0);
    EXPECT_EQ(Alpha(device->draws[1]), 0);
    // Never started: the same.
    FlashBillboard fresh;
    device->ClearRecord();
    fresh.Draw(0, 100);
    fresh.Draw(0, 100);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(Alpha(device->draws[0]), 0);
}

TEST_F(BillboardTest, FadingQuadStartsHalfTransparentAndFades) {
    const D3DXVECTOR3 corners[4] = {{-1, -1, 2}, {-1, 1, 2}, {1, -1, 2}, {1, 1, 2}};
    FadingQuad quad;
    quad.Start(corners, 4, ColorRGB{0x10, 0x20, 0x30});
    for (int i = 0; i < 8; ++i) quad.Draw(0);
    ASSERT_EQ(device->draws.size(), 5u);
    // The quad starts at half strength: 128 x (1 - age / 4), so age 1 gives 96.
    const int expected[5] = {128, 96, 64, 32, 0};
    for (int age = 0; age < 5; ++age) {
        EXPECT_EQ(Alpha(device->draws[age]), expected[age]) << age;
        EXPECT_EQ(device->draws[age].Diffuse(2) & 0xFFFFFF, 0x102030u);
    }
    // Starting again puts the age back to 0, so the two hidden draws bring it to 2.
    quad.Start(corners, 4, ColorRGB{0x10, 0x20, 0x30});
    device->ClearRecord();
    quad.Draw(1);
    quad.Draw(1);
    EXPECT_TRUE(device->draws.empty());
    EXPECT_EQ(quad.age, 2);
}

TEST_F(BillboardTest, FadingQuadShowsTheSideFacingTheCamera) {
    // Clockwise as seen from -Z: the front faces a camera on the -Z side.
    const D3DXVECTOR3 corners[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
    struct Case {
        const char* name;
        D3DXVECTOR3 eye;
        bool reversed;
    };
    const Case cases[] = {{"from the front", {0, 0, -10}, false},
                          {"from behind", {0, 0, 10}, true},
                          {"from behind at an angle", {6, 3, 5}, true},
                          {"from the front at an angle", {-6, -3, -5}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookFrom(c.eye, D3DXVECTOR3(0, 0, 0));
        FadingQuad quad;
        quad.Start(corners, 10, kOrange);
        // The edge 0-1 crossed with the edge 0-2 is (0, 2, 0) x (2, 0, 0) = (0, 0, -4), which
        // points to -Z.
        EXPECT_NEAR(quad.normal.z, -1.0f, 1e-6f);
        quad.Draw(0);
        const RecordedDraw& d = device->draws.at(0);
        // From behind, the strip begins at corner 2 and ends at corner 1, so its winding stays
        // positive and culling does not remove it. The texture coordinates belong to the place in
        // the strip, not to the corner, and stay the same.
        EXPECT_EQ(d.Position(0), c.reversed ? corners[2] : corners[0]);
        EXPECT_EQ(d.Position(3), c.reversed ? corners[1] : corners[3]);
        EXPECT_GT(ScreenWinding(d, 0, 1, 2), 0.0f);
        EXPECT_GT(ScreenWinding(d, 1, 3, 2), 0.0f);
        EXPECT_EQ(d.TexCoord(1), D3DXVECTOR2(0, 0));
        EXPECT_EQ(d.TexCoord(2), D3DXVECTOR2(1, 1));
    }
}
