// Sprites and the 2D and 3D primitives against the recording device: their vertices, formats and
// primitive types, the sprite's transform and the states it sets and gives back.
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/device3d.h"
#include "engine/primitives.h"
#include "engine/texture.h"
#include "tests/engine/recording_fixture.h"

namespace {

// Gives each test a loaded picture and an empty record, so that draw and call counts start at
// zero. The base SetUp must run first because loading needs its folder and device.
class SpriteTest : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        folder.Write("pic.bmp", ReadFileBytes(FixturePath("images/rgb24.bmp")));
        ASSERT_EQ(picture.Load("pic.bmp", 0, 1), 1);  // 3 x 2 image in a 4 x 2 texture
        // Drops whatever loading the picture recorded, since tests count calls exactly.
        rec->ClearRecord();
    }
    // The reference points into rec->draws, so finish with it before the next draw or ClearRecord.
    const RecordedDraw& OnlyDraw() {
        EXPECT_EQ(rec->draws.size(), 1u);
        return rec->draws.back();
    }
    // Checks x and y only. Depth is left to the tests that care about it, and the vertex number
    // goes into the message because callers use this in loops.
    static void ExpectAt(const RecordedDraw& d, UINT i, float x, float y) {
        EXPECT_NEAR(d.Position(i).x, x, 1e-4) << "vertex " << i;
        EXPECT_NEAR(d.Position(i).y, y, 1e-4) << "vertex " << i;
    }

    Texture picture;
};

// Lambdas without captures convert to plain function pointers, which lets functions with different
// parameters share one table. The outline is a strip of four lines and needs five points, the last
// repeating the first. The filled rectangle is a fan of two triangles over four corners, starting
// at the bottom left.
TEST_F(SpriteTest, ScreenPrimitivesDrawTheirShapesInTheirColours) {
    struct Case {
        HRESULT (*draw)();
        D3DPRIMITIVETYPE type;
        UINT count;
        std::vector<std::pair<float, float>> corners;
    } cases[] = {
        {[] { return DrawLine2D(1, 2, 30, 40, 0xFF00FF00, 0); }, D3DPT_LINELIST, 1, {{1, 2}, {30, 40}}},
        {[] { return DrawRect2D(1, 2, 30, 40, 0xFF00FF00); }, D3DPT_LINESTRIP, 4,
         {{1, 2}, {1, 40}, {30, 40}, {30, 2}, {1, 2}}},
        {[] { return FillRect2D(1, 2, 30, 40, 0xFF00FF00); }, D3DPT_TRIANGLEFAN, 2, {{1, 40}, {1, 2}, {30, 2}, {30, 40}}},
    };
    for (const Case& c : cases) {
        rec->ClearRecord();
        ASSERT_EQ(c.draw(), D3D_OK);
        const RecordedDraw& d = OnlyDraw();
        EXPECT_EQ(d.type, c.type);
        EXPECT_EQ(d.primitiveCount, c.count);
        EXPECT_EQ(d.fvf, (DWORD)(D3DFVF_XYZRHW | D3DFVF_DIFFUSE));
        // Four floats of transformed position and one packed colour: 16 + 4 bytes.
        EXPECT_EQ(d.stride, 20u);
        ASSERT_EQ(d.VertexCount(), c.corners.size());
        for (UINT i = 0; i < c.corners.size(); ++i) {
            ExpectAt(d, i, c.corners[i].first, c.corners[i].second);
            EXPECT_EQ(d.Position(i).z, 0.0f);
            // The line case passes 0 as its second colour and still expects the first colour at
            // both ends, so 0 means "same as the start".
            EXPECT_EQ(d.Diffuse(i), 0xFF00FF00u);
        }
        // No state or texture changes: only the format and the draw.
        EXPECT_EQ(rec->calls.size(), 2u);
    }
    rec->ClearRecord();
    // A second colour other than 0 applies to the end point and gives a gradient.
    DrawLine2D(0, 0, 5, 5, 0xFF102030, 0xFF405060);
    EXPECT_EQ(OnlyDraw().Diffuse(1), 0xFF405060u);
}

TEST_F(SpriteTest, TexturedRectangleStretchesTheWholeTextureTopRowFirst) {
    ASSERT_EQ(DrawTexturedRect2D(10, 20, 110, 70, 0x80FFFFFF), D3D_OK);
    const RecordedDraw& d = OnlyDraw();
    EXPECT_EQ(d.fvf, (DWORD)(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    // The 20 bytes of the untextured vertex plus two floats of texture coordinates.
    EXPECT_EQ(d.stride, 28u);
    EXPECT_EQ(d.type, D3DPT_TRIANGLEFAN);
    // Each row is x, y, u, v. The corners run bottom left, top left, top right, bottom right, and
    // v is 0 at the top, so the picture is upright. Positions arrive as given, without a
    // half-pixel shift.
    float expected[4][4] = {{10, 70, 0, 1}, {10, 20, 0, 0}, {110, 20, 1, 0}, {110, 70, 1, 1}};
    for (UINT i = 0; i < 4; ++i) {
        ExpectAt(d, i, expected[i][0], expected[i][1]);
        EXPECT_EQ(d.TexCoord(i), D3DXVECTOR2(expected[i][2], expected[i][3]));
        EXPECT_EQ(d.Diffuse(i), 0x80FFFFFFu);
    }
}

TEST_F(SpriteTest, ThreeDimensionalFansLieAtTheirDepth) {
    // The arguments are centre x and y, depth, width and height. The corners are therefore 1 ± 2
    // and 2 ± 1: (-1, 1) for vertex 0 and (3, 3) for the opposite vertex 2.
    ASSERT_EQ(DrawQuad3D(1, 2, 5, 4, 2, 0xFFFFFFFF), D3D_OK);
    const RecordedDraw& q = OnlyDraw();
    EXPECT_EQ(q.fvf, (DWORD)(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    EXPECT_EQ(q.stride, 24u);
    EXPECT_EQ(q.Position(0), D3DXVECTOR3(-1, 1, 5));
    EXPECT_EQ(q.Position(2), D3DXVECTOR3(3, 3, 5));
    // Here y points up, so the lower left corner takes the bottom row of the texture, v = 1.
    EXPECT_EQ(q.TexCoord(0), D3DXVECTOR2(0, 1));

    struct Case {
        HRESULT (*draw)();
        UINT sides;
    } fans[] = {{[] { return DrawHexagon3D(1, 2, 3, 2, 0xFFFF0000, 0x00FF0000); }, 6},
                {[] { return DrawDisc3D(1, 2, 3, 2, 0xFFFF0000, 0x00FF0000); }, 36}};
    for (const Case& c : fans) {
        rec->ClearRecord();
        ASSERT_EQ(c.draw(), D3D_OK);
        const RecordedDraw& d = OnlyDraw();
        EXPECT_EQ(d.fvf, (DWORD)(D3DFVF_XYZ | D3DFVF_DIFFUSE));
        EXPECT_EQ(d.stride, 16u);
        EXPECT_EQ(d.type, D3DPT_TRIANGLEFAN);
        EXPECT_EQ(d.primitiveCount, c.sides);
        // A fan of n triangles needs the centre, n rim points and one more to close the rim: 8
        // vertices for the hexagon, 38 for the disc.
        ASSERT_EQ(d.VertexCount(), c.sides + 2);
        EXPECT_EQ(d.Position(0), D3DXVECTOR3(1, 2, 3));
        EXPECT_EQ(d.Diffuse(0), 0xFFFF0000u);
        // The rim starts at a full turn and walks backwards, closing on its first point.
        EXPECT_NEAR(d.Position(1).x, 3.0f, 1e-5);
        EXPECT_NEAR(d.Position(1).y, 2.0f, 1e-5);
        // The second rim point lies one step before the full turn. For the hexagon that is 300
        // degrees, which with centre (1, 2) and radius 2 gives about (2, 0.268).
        float a = 2.0f * 3.14159265f * (float)(c.sides - 1) / (float)c.sides;
        EXPECT_NEAR(d.Position(2).x, 1 + 2 * std::cos(a), 1e-5);
        EXPECT_NEAR(d.Position(2).y, 2 + 2 * std::sin(a), 1e-5);
        // Compared exactly, since even a tiny difference between the first and the closing point
        // could open a gap in the shape.
        EXPECT_EQ(d.Position(c.sides + 1), d.Position(1));
        // Includes the closing point. The rim has alpha 0 and the centre is opaque, so the shape
        // fades outwards.
        for (UINT i = 1; i <= c.sides + 1; ++i) EXPECT_EQ(d.Diffuse(i), 0x00FF0000u);
    }
}

TEST_F(SpriteTest, SpriteWithoutTextureOrNotVisibleDrawsNothing) {
    Sprite s;
    EXPECT_EQ(s.visible, 0);
    EXPECT_EQ(s.Draw(), D3D_OK);
    s.SetTexture(&picture);
    // SetTexture has just made the sprite visible, so it must be hidden by hand to test the flag
    // apart from the missing texture.
    s.visible = 0;
    EXPECT_EQ(s.Draw(), D3D_OK);
    EXPECT_TRUE(rec->draws.empty());
}

TEST_F(SpriteTest, NullOrMissingTextureHidesTheSprite) {
    Sprite s;
    // A real texture comes first, so that null has something to undo.
    s.SetTexture(&picture);
    s.SetTexture(nullptr);
    EXPECT_EQ(s.texture, nullptr);
    EXPECT_EQ(s.visible, 0);
    EXPECT_EQ(s.Draw(), D3D_OK);
    // A picture missing from the tree leaves an empty texture: the sprite draws nothing.
    Texture missing;
    EXPECT_EQ(missing.Load("absent.png", 0, 1), 0);
    s.SetTexture(&missing);
    // The source rectangle is taken from the texture's size, which is zero after a failed load.
    EXPECT_EQ(s.sourceRect.right, 0);
    EXPECT_EQ(s.Draw(), D3D_OK);
    EXPECT_TRUE(rec->draws.empty());
}

// The sprite takes its size from the texture, not the picture: the 3 x 2 image lies in a 4 x 2
// texture, so the rectangle is 4 wide and the centre is (2, 1). Without rotation, translation is
// the top left corner, which puts vertex 2 at (104, 52).
TEST_F(SpriteTest, SetTextureCoversTheWholeTextureAndCentresTheTurn) {
    Sprite s;
    s.SetTexture(&picture);
    EXPECT_EQ(s.visible, 1);
    EXPECT_EQ(s.sourceRect.right, 4);
    EXPECT_EQ(s.fullRect.bottom, 2);
    EXPECT_EQ(s.centre, D3DXVECTOR2(2, 1));
    s.translation = D3DXVECTOR2(100, 50);
    ASSERT_EQ(s.Draw(), D3D_OK);
    const RecordedDraw& d = OnlyDraw();
    EXPECT_EQ(d.texture, picture.texture);
    ExpectAt(d, 0, 100, 50);
    ExpectAt(d, 2, 104, 52);
    EXPECT_EQ(d.TexCoord(2), D3DXVECTOR2(1, 1));
    EXPECT_EQ(d.Diffuse(0), 0xFFFFFFFFu);
    // The recorded draw keeps the states in force at that moment, so these are the sprite's own
    // settings, seen before it restores the old ones.
    EXPECT_EQ(d.lighting, (DWORD)FALSE);
    EXPECT_EQ(d.alphaBlend, (DWORD)TRUE);
    EXPECT_EQ(d.cullMode, (DWORD)D3DCULL_NONE);
}

TEST_F(SpriteTest, ScaledSpriteTurnsAboutTheSameTexturePoint) {
    Sprite s;
    s.SetTexture(&picture);
    // Set after SetTexture, which resets both the rectangle and the centre to cover the whole
    // texture.
    s.sourceRect = RECT{1, 0, 3, 2};  // a 2 x 2 part of the texture
    s.centre = D3DXVECTOR2(1, 1);
    s.translation = D3DXVECTOR2(100, 100);
    s.rotation = 1.5707964f;
    s.colour = 0x80FF0000;
    s.Draw();
    s.scale = D3DXVECTOR2(2, 2);
    s.Draw();
    ASSERT_EQ(rec->draws.size(), 2u);
    // The centre (1, 1) of the rectangle stays at translation + scaled centre in both draws.
    for (int k = 0; k < 2; ++k) {
        const RecordedDraw& d = rec->draws[k];
        D3DXVECTOR3 mid = (d.Position(0) + d.Position(2)) * 0.5f;
        float f = k ? 2.0f : 1.0f;
        EXPECT_NEAR(mid.x, 100 + f, 1e-4);
        EXPECT_NEAR(mid.y, 100 + f, 1e-4);
        // A quarter turn takes the top-left corner to the top-right of the turned square (y down).
        ExpectAt(d, 0, 100 + 2 * f, 100);
        // Source columns 1 and 3 of a texture 4 wide become 0.25 and 0.75. Scaling must not affect
        // them.
        EXPECT_NEAR(d.TexCoord(0).x, 0.25f, 1e-6);
        EXPECT_NEAR(d.TexCoord(2).x, 0.75f, 1e-6);
        EXPECT_EQ(d.Diffuse(3), 0x80FF0000u);
    }
}

// Fills the device with values that differ from those the sprite draws with, such as lighting on
// and clockwise culling, so a state it forgot to restore would show.
TEST_F(SpriteTest, SpriteGivesBackEveryStateAndTheBoundTexture) {
    IDirect3DTexture8* other = nullptr;
    ASSERT_EQ(g_Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &other), D3D_OK);
    g_Device->SetTexture(0, other);
    g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    g_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    auto* state = static_cast<DeviceState*>(g_Device);
    std::vector<DWORD> before;
    // Each slot is saved, not only those set above, so a change to an unrelated state is caught
    // too. The loops after the draw must run in the same order for the vectors to match.
    for (int i = 0; i < D3DRS_SLOT_COUNT; ++i) before.push_back(state->RenderState((D3DRENDERSTATETYPE)i));
    for (int s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s)
        for (int i = 0; i < D3DTSS_SLOT_COUNT; ++i) before.push_back(state->StageState(s, (D3DTEXTURESTAGESTATETYPE)i));
    Sprite sprite;
    sprite.SetTexture(&picture);
    ASSERT_EQ(sprite.Draw(), D3D_OK);
    // Proves that the sprite really drew with its own texture. A Draw that did nothing would also
    // leave all states unchanged.
    EXPECT_EQ(rec->draws.back().texture, picture.texture);
    std::vector<DWORD> after;
    for (int i = 0; i < D3DRS_SLOT_COUNT; ++i) after.push_back(state->RenderState((D3DRENDERSTATETYPE)i));
    for (int s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s)
        for (int i = 0; i < D3DTSS_SLOT_COUNT; ++i) after.push_back(state->StageState(s, (D3DTEXTURESTAGESTATETYPE)i));
    EXPECT_EQ(before, after);
    EXPECT_EQ(state->BoundTexture(0), other);
    // Unbinding first keeps the device from pointing at a texture the test has given up.
    g_Device->SetTexture(0, nullptr);
    other->Release();
}

}  // namespace
