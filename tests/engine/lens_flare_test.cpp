/*
 * Checks what DrawLensFlare sends to a recording device: which shapes are drawn, where, in what
 * colours and with which blend factors, as the light moves away from the view axis. A test aims
 * the camera, draws, and reads device->draws, where the vertex format tells shapes placed in the
 * world from the flash laid over the screen. The strength of a flare is random, so the tests
 * either check ranges over many seeded draws or compare alphas within a single draw. The last test
 * covers the billboard transform on its own.
 */
#include "engine/lens_flare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/device3d.h"
#include "platform/os/game_rand.h"
#include "tests/support/effect_scene.h"

namespace {

struct Element {
    UINT triangles;  // the shape: 36 disc, 6 hexagon
    float radius;    // times the flare size
    DWORD centreRgb;
    DWORD rimRgb;
    int rimExtra;      // added to the intensity at the rim
    bool clearCentre;  // alpha 0 at the centre whatever the intensity
};

// In drawing order. The glare comes first in the record, so shape k is compared with entry k - 1.
// The odd radii are 1/13 and 1/7: a flare of size 40 gives discs of about 3.08 and 5.71.
const Element kElements[6] = {
    {36, 0.1f, 0x000000, 0x804000, 0, false},        {6, 0.125f, 0x000000, 0x806000, 0, false},
    {36, 0.07692308f, 0x000000, 0x001040, 8, false}, {36, 0.14285715f, 0x000000, 0x006020, 8, false},
    {36, 0.05f, 0x008040, 0x000000, 0, false},       {36, 0.5f, 0x000000, 0x002000, 0, true},
};

// With Direct3D's row vectors the fourth row of the world matrix is the translation, so this is
// the point where the shape was placed.
D3DXVECTOR3 Translation(const RecordedDraw& d) { return D3DXVECTOR3(d.world._41, d.world._42, d.world._43); }

// A D3DCOLOR is packed as 0xAARRGGBB, so 0x64FFFFFF gives 100.
int AlphaOf(D3DCOLOR c) { return (int)(c >> 24); }

class LensFlareTest : public EffectScene {
protected:
    void SetUp() override {
        EffectScene::SetUp();
        // With the eye at the origin looking along +z, the sign of a light's z tells front from
        // behind, and expected positions need no camera offset.
        LookFrom(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1));
        // A texture bound by the caller, as the sun's glare is.
        device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &glare);
        device->SetTexture(0, glare);
        // Comes last, so nothing done during set-up is counted among the draws of a test.
        device->ClearRecord();
    }
    void TearDown() override {
        // The texture is unbound and released before the base class takes the scene down, the
        // reverse of the order in SetUp.
        device->SetTexture(0, nullptr);
        if (glare) glare->Release();
        EffectScene::TearDown();
    }
    // Keeps the drawing order, which the tests index by: 0 is the glare, and 1 to 6 are the rings
    // if drawn. The pointers lead into device->draws, so they must not be used after the record is
    // cleared or another draw is added.
    std::vector<const RecordedDraw*> Draws3D() const {
        std::vector<const RecordedDraw*> out;
        for (const RecordedDraw& d : device->draws)
            if ((d.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ) out.push_back(&d);
        return out;
    }
    // XYZRHW vertices are already in screen space and skip the world transform, which sets the
    // flash apart from the billboards. The pointers have the same short life as those of Draws3D.
    std::vector<const RecordedDraw*> ScreenDraws() const {
        std::vector<const RecordedDraw*> out;
        for (const RecordedDraw& d : device->draws)
            if ((d.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW) out.push_back(&d);
        return out;
    }
    IDirect3DTexture8* glare = nullptr;
};

}  // namespace

TEST_F(LensFlareTest, ALightBehindTheCameraShowsOnlyItsGlare) {
    DrawLensFlare(D3DXVECTOR3(0, 0, -100), 20.0f, 1);
    ASSERT_EQ(device->draws.size(), 1u);
    const RecordedDraw& d = device->draws[0];
    EXPECT_EQ(d.primitiveCount, 2u);
    EXPECT_EQ(Translation(d), D3DXVECTOR3(0, 0, -100));
    // The glare uses whatever the caller left bound at stage 0, here the texture from SetUp.
    EXPECT_EQ(d.texture, glare);
    EXPECT_EQ(d.alphaBlend, 1u);
    EXPECT_EQ(d.srcBlend, (DWORD)D3DBLEND_SRCALPHA);
    EXPECT_EQ(d.destBlend, (DWORD)D3DBLEND_ONE);
    // The glare quad: size wide and high, in white.
    EXPECT_NEAR(d.Position(2).x - d.Position(0).x, 20.0f, 1e-5f);
    EXPECT_NEAR(d.Position(1).y - d.Position(0).y, 20.0f, 1e-5f);
    EXPECT_EQ(d.Diffuse(0) & 0xFFFFFF, 0xFFFFFFu);
    // Usual blending again; the caller's texture is left alone.
    EXPECT_EQ(device->RenderState(D3DRS_DESTBLEND), (DWORD)D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(device->BoundTexture(0), glare);
}

TEST_F(LensFlareTest, GlareFlickersInItsUpperAlphaRange) {
    int lowest = 255, highest = 0;
    // A fixed seed makes the 400 draws repeatable, so both ends of the range can be demanded. If
    // the 64 values from 192 to 255 were equally likely, a free seed would miss a given one about
    // 0.2 percent of the time.
    SeedRandomSequences(8);
    for (int i = 0; i < 400; ++i) {
        // Without this, index 0 would stay the glare of the first pass.
        device->ClearRecord();
        DrawLensFlare(D3DXVECTOR3(0, 0, -100), 20.0f, 0);
        int a = AlphaOf(device->draws.at(0).Diffuse(0));
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
    }
    EXPECT_EQ(lowest, 192);
    EXPECT_EQ(highest, 255);
}

TEST_F(LensFlareTest, LookingStraightAtTheLightLinesTheRingsUpOnTheViewAxis) {
    const D3DXVECTOR3 sun(0, 0, 100);
    const float size = 40.0f;
    SeedRandomSequences(4);
    DrawLensFlare(sun, size, 1);
    std::vector<const RecordedDraw*> shapes = Draws3D();
    ASSERT_EQ(shapes.size(), 7u);
    EXPECT_EQ(Translation(*shapes[0]), sun);
    EXPECT_EQ(shapes[0]->texture, glare);
    // Step = 0.2 (light - eye) - 5 forward = (0, 0, 15): element k sits at z = 100 - 15 k, the
    // fifth at 25 units in front of the eye.
    int intensity = AlphaOf(shapes[1]->Diffuse(1));
    // Read from the rim of the first ring, which adds nothing extra, so it is the flare's bare
    // intensity.
    EXPECT_GE(intensity, 140);
    EXPECT_LE(intensity, 220);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        const RecordedDraw& d = *shapes[k];
        const Element& e = kElements[k - 1];
        EXPECT_NEAR(d.world._43, 100.0f - 15.0f * k, 1e-4f);
        EXPECT_NEAR(d.world._41, 0.0f, 1e-5f);
        EXPECT_EQ(d.texture, nullptr);
        EXPECT_EQ(d.destBlend, (DWORD)D3DBLEND_ONE);
        EXPECT_EQ(d.type, D3DPT_TRIANGLEFAN);
        EXPECT_EQ(d.primitiveCount, e.triangles);
        // Vertex 0 of the fan is the centre and vertex 1 lies on the rim, so their distance is the
        // radius before any transform: 40 * 0.125 = 5 for the hexagon.
        D3DXVECTOR3 rim = d.Position(1) - d.Position(0);
        EXPECT_NEAR(D3DXVec3Length(&rim), size * e.radius, 1e-4f);
        EXPECT_EQ(d.Diffuse(0) & 0xFFFFFF, e.centreRgb);
        EXPECT_EQ(d.Diffuse(1) & 0xFFFFFF, e.rimRgb);
        // One random intensity serves all six rings, and only fixed amounts differ. With 150, the
        // third ring has 150 at its centre and 158 at its rim, while the sixth has 0 and 150.
        EXPECT_EQ(AlphaOf(d.Diffuse(0)), e.clearCentre ? 0 : intensity);
        EXPECT_EQ(AlphaOf(d.Diffuse(1)), intensity + e.rimExtra);
    }
    EXPECT_NEAR(shapes[5]->world._43, 25.0f, 1e-4f);
    // A white-out of alpha 100 over the whole screen, drawn with the usual blending.
    std::vector<const RecordedDraw*> screen = ScreenDraws();
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_EQ(screen[0]->Diffuse(0), 0x64FFFFFFu);
    EXPECT_EQ(screen[0]->destBlend, (DWORD)D3DBLEND_INVSRCALPHA);
    // The rings and the flash are untextured, so stage 0 ends up empty here; when only the glare
    // is drawn, the caller's texture stays bound.
    EXPECT_EQ(device->BoundTexture(0), nullptr);
}

TEST_F(LensFlareTest, IntensityStaysWithinItsRangeStraightOn) {
    int lowest = 1000, highest = 0;
    SeedRandomSequences(77);
    for (int i = 0; i < 300; ++i) {
        device->ClearRecord();
        DrawLensFlare(D3DXVECTOR3(0, 0, 100), 10.0f, 0);
        int a = AlphaOf(Draws3D().at(1)->Diffuse(1));
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
    }
    // The outer bounds are strict, but random draws need not hit them exactly. Coming within 5 of
    // each end shows that the whole range is used and not just its middle.
    EXPECT_GE(lowest, 140);
    EXPECT_LT(lowest, 145);
    EXPECT_LE(highest, 220);
    EXPECT_GT(highest, 215);
}

TEST_F(LensFlareTest, ElementsFollowTheLineThroughTheMiddleOfTheView) {
    // A light up and to the right: each element steps back along 0.2 of the way to the eye,
    // pulled 5 units toward the camera's forward axis.
    const D3DXVECTOR3 sun(20, 15, 100);
    DrawLensFlare(sun, 10.0f, 0);
    std::vector<const RecordedDraw*> shapes = Draws3D();
    ASSERT_EQ(shapes.size(), 7u);
    // 0.2 * (20, 15, 100) is (4, 3, 20), less 5 along the forward axis (0, 0, 1). The fifth ring
    // thus lands on the view axis at (0, 0, 25), and the sixth crosses to the other side at (-4,
    // -3, 10).
    const D3DXVECTOR3 step(4, 3, 15);
    for (int k = 1; k <= 6; ++k) {
        D3DXVECTOR3 want = sun - step * (float)k, got = Translation(*shapes[k]);
        EXPECT_NEAR(got.x, want.x, 1e-4f) << k;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << k;
        EXPECT_NEAR(got.z, want.z, 1e-4f) << k;
    }
    EXPECT_TRUE(ScreenDraws().empty());
}

TEST_F(LensFlareTest, TheRingsAndTheFlashDependOnHowCloseTheLightIsToTheView) {
    struct Case {
        const char* name;
        float degrees;     // angle between the view axis and the light
        bool rings;        // the six elements are drawn
        bool visible;      // with some intensity
        bool flashDrawn;   // the white-out is drawn (flash asked for)
    };
    // Three limits lie at different angles: the intensity reaches zero between 20 and 30 degrees,
    // the flash is dropped between 30 and 35, and the rings are dropped between 35 and 45.
    const Case cases[] = {
        {"straight on", 0.0f, true, true, true},
        {"within the fade", 20.0f, true, true, true},
        {"inside the flash but before the fade", 30.0f, true, false, true},
        {"outside the flash cone", 35.0f, true, false, false},
        {"outside the ring cone", 45.0f, false, false, false},
        {"to the side", 90.0f, false, false, false},
        {"behind", 180.0f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->ClearRecord();
        // Degrees to radians. The light stays 100 units from the eye, so only the angle changes
        // from case to case.
        float a = c.degrees * 0.017453293f;
        DrawLensFlare(D3DXVECTOR3(100 * std::sin(a), 0, 100 * std::cos(a)), 10.0f, 1);
        std::vector<const RecordedDraw*> shapes = Draws3D();
        // The glare is drawn at every angle, hence 1 and not 0 without the rings.
        ASSERT_EQ(shapes.size(), c.rings ? 7u : 1u);
        if (c.rings) {
            int intensity = AlphaOf(shapes[1]->Diffuse(1));
            EXPECT_EQ(intensity > 0, c.visible);
            // Even invisible, the rims of the third and fourth elements keep 8.
            if (!c.visible) {
                EXPECT_EQ(AlphaOf(shapes[3]->Diffuse(1)), 8);
                EXPECT_EQ(AlphaOf(shapes[4]->Diffuse(1)), 8);
                EXPECT_EQ(AlphaOf(shapes[5]->Diffuse(0)), 0);
            }
        }
        std::vector<const RecordedDraw*> screen = ScreenDraws();
        ASSERT_EQ(screen.size(), c.flashDrawn ? 1u : 0u);
        if (c.flashDrawn) {
            // At 30 degrees the flash is still sent to the device but with alpha 0, so being drawn
            // and being visible are checked apart.
            EXPECT_EQ(AlphaOf(screen[0]->Diffuse(0)) > 0, c.visible);
        }
        // The usual blending must be back whichever shapes were left out.
        EXPECT_EQ(device->RenderState(D3DRS_DESTBLEND), (DWORD)D3DBLEND_INVSRCALPHA);
    }
}

TEST_F(LensFlareTest, NoFlashUnlessAskedFor) {
    // Straight ahead the flash would be drawn if asked for, so its absence comes from the last
    // argument alone, and the glare and six rings remain.
    DrawLensFlare(D3DXVECTOR3(0, 0, 100), 10.0f, 0);
    EXPECT_TRUE(ScreenDraws().empty());
    EXPECT_EQ(Draws3D().size(), 7u);
}

TEST_F(LensFlareTest, BillboardTransformIsTheCameraTurnPlacedAtAPoint) {
    LookFrom(D3DXVECTOR3(3, 4, -5), D3DXVECTOR3(1, 0, 2));
    SetBillboardTransform(7, 8, 9);
    D3DXMATRIX world(device->Transform(D3DTS_WORLD));
    // The first three rows hold the camera's turn and must be copied exactly. In the fourth, the
    // camera's own position gives way to the given point.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(world.m[r][c], g_InvViewMatrix.m[r][c]);
    EXPECT_EQ(world._41, 7.0f);
    EXPECT_EQ(world._42, 8.0f);
    EXPECT_EQ(world._43, 9.0f);
    EXPECT_EQ(world._44, g_InvViewMatrix._44);
}
