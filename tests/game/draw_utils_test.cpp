/*
 * Checks the text, menu-input and 2D/3D drawing helpers against exact expected results. The plain
 * tests fill buffers or globals such as g_GameState and g_KeyState, call one helper and compare
 * what it left or returned. The drawing tests run on a fixture whose device records draws and
 * calls, and then read back vertices, colours and textures from that record. Tests that draw
 * repeatedly clear the record before each pass, so the counts and indices belong to one call.
 * Globals outlive a test, so cases set the inputs they depend on first.
 */
#include "game/draw_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/device3d.h"
#include "engine/input.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "tests/support/effect_scene.h"

namespace {

// A field of width w holds at most w - 1 characters plus the terminator. Blanks go on the left
// first, (width - length) / 2 of them, and the same number follows on the right only as far as it
// fits: "ab" in 7 gets 2 + 2 + 2 = 6 characters, while "abcd" in 6 has no room left after the
// text.
TEST(TextFields, CenterInField) {
    struct {
        const char* in;
        short width;
        const char* out;
    } cases[] = {
        {"abcd", 6, " abcd"},      // (6 - 4) / 2 blanks, then the text, 5 characters in all
        {"abcd", 3, "ab"},         // cut to width - 1
        {"abcd", 5, "abcd"},       // exactly width - 1: no blanks
        {"ab", 7, "  ab  "},
        {"a", 6, "  a  "},
        {"", 4, "   "},
        {"x", 1, ""},
        {"あい", 4, " あ"},          // cut before the second character, then centred: (4 - 2) / 2 blanks
        {"あいう", 8, " あいう"},
    };
    for (auto& c : cases) {
        char text[64];
        // The '#' filler makes a write beyond the field visible, since untouched bytes keep it.
        memset(text, '#', sizeof text);
        strcpy(text, c.in);
        CenterInField(text, c.width);
        EXPECT_EQ(std::string(text), c.out) << '"' << c.in << "\" width " << c.width;
        // Inputs as long as the field or longer are left out because strcpy itself has then
        // already overwritten text[width].
        if (strlen(c.in) < (size_t)c.width) {
            EXPECT_EQ(text[c.width], '#') << "wrote past the field";
        }
    }
}

// Text ends at width - 1 and blanks fill the left: "Kills" in 13 gets 12 - 5 = 7 blanks. Widths
// count bytes and a Japanese character takes two, so the three-character text in 6 has room for 5
// bytes, keeps two whole characters (4 bytes) and gets 1 blank.
TEST(TextFields, RightJustify) {
    struct {
        const char* in;
        short width;
        const char* out;
    } cases[] = {
        {"Kills", 13, "       Kills"},
        {"abc", 4, "abc"},
        {"", 3, "  "},
        {"abcdef", 4, "abc"},
        {"撃破数", 8, " 撃破数"},
        {"撃破数", 6, " 撃破"},  // cut on a character, then right-aligned
    };
    for (auto& c : cases) {
        char text[64];
        memset(text, '#', sizeof text);
        strcpy(text, c.in);
        RightJustify(text, c.width);
        EXPECT_EQ(std::string(text), c.out) << '"' << c.in << "\" width " << c.width;
    }
}

// The rule picks the range of kinds. Rules 0 and 1 wrap within 0 to 13, rule 2 wraps within 0 to
// 9, rule 3 gives 11 whatever the step, and other rules leave the kind alone. A step of 2 changes
// nothing under rule 0. A step of 0 under rule 2 still pulls a kind above 9 back to 0, which
// matters when the rule changes under an already chosen kind.
TEST(CycleSlotKind, StepsByTheRule) {
    struct {
        short rule, kind, step, expected;
    } cases[] = {
        {0, 13, 1, 0},  {0, 12, 1, 13}, {0, 0, -1, 13}, {0, 5, -1, 4}, {0, 5, 2, 5},  {0, 5, 0, 5},
        {1, 13, 1, 0},  {1, 0, -1, 13},
        {2, 9, 1, 0},   {2, 0, -1, 9},  {2, 13, 0, 0},  {2, 10, 0, 0}, {2, 9, 0, 9},  {2, 4, 1, 5},
        {3, 2, 1, 11},  {3, 13, 0, 11}, {3, 0, -1, 11},
        {4, 5, 1, 5},   {-1, 5, 1, 5},
    };
    for (auto& c : cases) {
        g_GameState.battleRule = c.rule;
        g_PlayerSlots[3].kind = c.kind;
        CycleSlotKind(3, c.step);
        EXPECT_EQ(g_PlayerSlots[3].kind, c.expected) << "rule " << c.rule << " kind " << c.kind << " step " << c.step;
    }
    g_PlayerSlots[0].kind = 4;
    // Slot indices outside the table must be ignored, both above and below it.
    CycleSlotKind(6, 1);
    CycleSlotKind(-1, 1);
    EXPECT_EQ(g_PlayerSlots[0].kind, 4);
}

// A press counts when it is down now and was not down before. Enter and keypad Enter count
// regardless of the bindings. Of the twelve bindings the first four are directions and do not
// count; the tested ones from index 4 on do.
TEST(AnyActionKeyPressed, DecideKeys) {
    // Keyboard scan codes and controller items share one index order, so index 2 is LEFT in both
    // tables: key 203 and item 2.
    const uint8_t keys[12] = {200, 208, 203, 205, 48, 47, 45, 46, 49, 44, 33, 32};
    const uint8_t items[12] = {0, 1, 2, 3, 9, 8, 11, 6, 7, 10, 13, 12};
    struct {
        const char* name;
        int key;       // -1 none
        int joystick;  // controller number, or -1
        int item;
        bool held;     // down before as well
        int expected;
    } cases[] = {
        {"Enter", 28, -1, 0, false, 1},
        {"keypad Enter", 156, -1, 0, false, 1},
        {"held Enter", 28, -1, 0, true, 0},
        {"ATTACK1 key", 48, -1, 0, false, 1},
        {"CALLSPEAR key", 32, -1, 0, false, 1},
        {"UP key is no decide key", 200, -1, 0, false, 0},
        {"GUARD item on controller 0", -1, 0, 11, false, 1},
        {"same item on controller 1", -1, 1, 11, false, 0},
        {"LEFT item", -1, 0, 2, false, 0},
        {"held item", -1, 0, 6, true, 0},
    };
    for (auto& c : cases) {
        // Both current and previous states are wiped, otherwise a key from the preceding case
        // would still count as down or held.
        memset(g_KeyState, 0, sizeof g_KeyState);
        memset(g_PrevKeyState, 0, sizeof g_PrevKeyState);
        memset(g_JoyState, 0, sizeof g_JoyState);
        memset(g_PrevJoyState, 0, sizeof g_PrevJoyState);
        memcpy(g_GameState.keyboardKeys, keys, 12);
        memcpy(g_GameState.joystickKeys, items, 12);
        if (c.key >= 0) {
            // 0x80 is the high bit with which DirectInput marks a key or button as down.
            g_KeyState[c.key] = 0x80;
            g_PrevKeyState[c.key] = c.held ? 0x80 : 0;
        }
        if (c.joystick >= 0) {
            g_JoyState[c.joystick][c.item] = 0x80;
            g_PrevJoyState[c.joystick][c.item] = c.held ? 0x80 : 0;
        }
        EXPECT_EQ(AnyActionKeyPressed(), c.expected) << c.name;
    }
    // The input arrays are global, so the last pressed key must not leak into later tests.
    memset(g_KeyState, 0, sizeof g_KeyState);
    memset(g_JoyState, 0, sizeof g_JoyState);
}

// Adds nothing to the scene; it gives the drawing tests a suite name of their own.
class DrawUtilsTest : public EffectScene {};

// Mirrors the D3DFVF_XYZRHW | D3DFVF_DIFFUSE layout: four floats and a colour, 20 bytes. Field
// order and size must match the recorded bytes, because VertexOf copies them in unchanged.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// Steps by the recorded stride and copies, which avoids reading a float through a misaligned
// pointer. The index must lie within the draw, as no bounds check is made here.
ScreenVertex VertexOf(const RecordedDraw& d, UINT i) {
    ScreenVertex v;
    memcpy(&v, d.vertices.data() + i * d.stride, sizeof v);
    return v;
}

TEST_F(DrawUtilsTest, GradientRectangleBlendsAlongTheDiagonal) {
    FillGradientRect2D(0, 0, 640, 480, 0xFF808080, 0xFF000000);
    ASSERT_EQ(device->draws.size(), 1u);
    const RecordedDraw& d = device->draws[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(d.primitiveCount, 2u);
    EXPECT_EQ(d.fvf, (DWORD)(D3DFVF_XYZRHW | D3DFVF_DIFFUSE));
    EXPECT_EQ(d.stride, 20u);
    // Corners run bottom left, top left, top right, bottom right. The fan splits along bottom left
    // to top right, and both ends of that edge have the first colour, so the diagonal stays
    // 0xFF808080 and the other two corners fade to 0xFF000000.
    const float expected[4][2] = {{0, 480}, {0, 0}, {640, 0}, {640, 480}};
    const D3DCOLOR colours[4] = {0xFF808080, 0xFF000000, 0xFF808080, 0xFF000000};
    for (UINT i = 0; i < 4; ++i) {
        ScreenVertex v = VertexOf(d, i);
        EXPECT_EQ(v.x, expected[i][0]);
        EXPECT_EQ(v.y, expected[i][1]);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.colour, colours[i]);
    }
}

TEST_F(DrawUtilsTest, CircleIsAClosedStripOf36Segments) {
    // The third argument, 99, must not reach the vertices: z is expected to be 0.
    DrawCircle2D(100, 50, 99.0f, 10, 0xFF00FF00);
    ASSERT_EQ(device->draws.size(), 1u);
    const RecordedDraw& d = device->draws[0];
    EXPECT_EQ(d.type, D3DPT_LINESTRIP);
    EXPECT_EQ(d.primitiveCount, 36u);
    ASSERT_EQ(d.VertexCount(), 37u);
    for (UINT i = 0; i < 37; ++i) {
        ScreenVertex v = VertexOf(d, i);
        // Vertex 36 wraps to angle 0, so it repeats vertex 0 at (110, 50) and closes the strip.
        double a = (i % 36) * 10.0 * M_PI / 180.0;
        EXPECT_NEAR(v.x, 100 + 10 * cos(a), 1e-4) << i;
        EXPECT_NEAR(v.y, 50 + 10 * sin(a), 1e-4) << i;
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.colour, 0xFF00FF00u);
    }
    // Compared without tolerance, unlike the loop above: a quarter turn must land on x = 100
    // exactly.
    EXPECT_EQ(VertexOf(d, 9).x, 100.0f + 10.0f * cosf(90 * D3DX_PI / 180));
}

// Points are offsets from the centre of a 640 x 480 screen, (320, 240), so (0, -10) lands on (320,
// 230). A nonzero second argument fills the triangle; 0 draws its outline with a fourth vertex
// equal to the first. The z of 5 is dropped.
TEST_F(DrawUtilsTest, TrianglesAroundTheScreenCentre) {
    const D3DXVECTOR3 points[3] = {{0, -10, 0}, {10, 10, 5}, {-10, 10, 0}};
    DrawTriangle2D(points, 1, 0x80FF0000);
    DrawTriangle2D(points, 0, 0x80FF0000);
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(device->draws[0].type, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(device->draws[0].primitiveCount, 1u);
    EXPECT_EQ(device->draws[1].type, D3DPT_LINESTRIP);
    EXPECT_EQ(device->draws[1].primitiveCount, 3u);
    ScreenVertex first = VertexOf(device->draws[1], 0), last = VertexOf(device->draws[1], 3);
    EXPECT_EQ(first.x, 320.0f);
    EXPECT_EQ(first.y, 230.0f);
    EXPECT_EQ(last.x, first.x);
    EXPECT_EQ(last.y, first.y);
    EXPECT_EQ(VertexOf(device->draws[0], 1).x, 330.0f);
    EXPECT_EQ(VertexOf(device->draws[0], 1).z, 0.0f);
}

TEST_F(DrawUtilsTest, FarPlaneSetsTheProjection) {
    SetFarPlane(640.0f / 480.0f, 498.0f);
    D3DXMATRIX expected;
    // The far plane lies 2 beyond the distance passed in: 498 becomes 500. The field of view is 45
    // degrees and the near plane 0.1.
    D3DXMatrixPerspectiveFovLH(&expected, D3DX_PI / 4, 640.0f / 480.0f, 0.1f, 500.0f);
    EXPECT_TRUE(g_ProjMatrix == expected);
    // 3 is D3DTS_PROJECTION; the matrix must reach the device once as well as g_ProjMatrix.
    EXPECT_EQ(device->CountCalls("SetTransform 3"), 1);
}

TEST_F(DrawUtilsTest, GroundQuadLiesOnThePlane) {
    for (uint8_t layout = 0; layout < 2; ++layout) {
        device->ClearRecord();
        // The normal (0, 2, 0) is deliberately not of unit length; the size of the quad must not
        // depend on it.
        DrawGroundQuad(1, 2, 3, 0, 2, 0, 0.5f, 0x80FFFFFF, layout);
        ASSERT_EQ(device->draws.size(), 1u);
        const RecordedDraw& d = device->draws[0];
        EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(d.primitiveCount, 2u);
        EXPECT_EQ(d.fvf, 0x142u);
        // The vertices are already in world space, so any other world matrix would move the quad a
        // second time.
        EXPECT_TRUE(D3DXMatrixIsIdentity((const D3DXMATRIX*)&d.world));
        const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
        // With the normal straight up, t1 = (0, 1, 0.1) x n normalised is -X and t2 = n x t1 is +Z.
        const float c[2][4][2] = {{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}, {{-1, -4}, {-1, 0}, {1, -4}, {1, 0}}};
        for (UINT i = 0; i < 4; ++i) {
            D3DXVECTOR3 p = d.Position(i);
            EXPECT_NEAR(p.x, 1 - 0.5f * c[layout][i][0], 1e-5) << (int)layout << " " << i;
            EXPECT_NEAR(p.y, 2, 1e-5);
            EXPECT_NEAR(p.z, 3 + 0.5f * c[layout][i][1], 1e-5) << (int)layout << " " << i;
            EXPECT_EQ(d.TexCoord(i).x, uv[i][0]);
            EXPECT_EQ(d.TexCoord(i).y, uv[i][1]);
            EXPECT_EQ(d.Diffuse(i), 0x80FFFFFFu);
        }
    }
    device->ClearRecord();
    // An unknown layout draws nothing.
    DrawGroundQuad(0, 0, 0, 0, 1, 0, 1, 0, 2);
    EXPECT_TRUE(device->draws.empty());
}

// A tilted normal must tilt the quad with it. The corners stay in the plane through the origin
// (dot product 0) and at half-size times the square root of 2 from the centre, about 2.83 here, so
// the quad keeps its shape.
TEST_F(DrawUtilsTest, GroundQuadOnASlope) {
    DrawGroundQuad(0, 0, 0, 1, 1, 0, 2, 0xFF000000, 0);
    ASSERT_EQ(device->draws.size(), 1u);
    D3DXVECTOR3 n(1, 1, 0);
    D3DXVec3Normalize(&n, &n);
    for (UINT i = 0; i < 4; ++i) {
        D3DXVECTOR3 p = device->draws[0].Position(i);
        EXPECT_NEAR(D3DXVec3Dot(&p, &n), 0.0f, 1e-5) << i;
        EXPECT_NEAR(D3DXVec3Length(&p), 2 * sqrtf(2), 1e-4) << i;
    }
}

// A texture of the given size, as the loaders would leave it.
void MakeTexture(Texture* t, UINT width, UINT height) {
    // CreateTexture fills in just the pointer, so the size in desc is set by hand. ASSERT_EQ needs
    // a void function, hence the out parameter, and a failure returns from this helper without
    // ending the calling test.
    ASSERT_EQ(g_Device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t->texture), D3D_OK);
    t->desc.Width = width;
    t->desc.Height = height;
}

TEST_F(DrawUtilsTest, OutlinedTextAtNinePositions) {
    Texture dark;
    MakeTexture(&dark, 64, 16);
    DrawOutlinedText(&dark, 100, 50);
    ASSERT_EQ(device->draws.size(), 9u);
    // A 3 x 3 grid in steps of 2 pixels, x outermost, with the unshifted copy in the middle.
    const int offsets[9][2] = {{-2, -2}, {-2, 0}, {-2, 2}, {0, -2}, {0, 0}, {0, 2}, {2, -2}, {2, 0}, {2, 2}};
    for (int i = 0; i < 9; ++i) {
        const RecordedDraw& d = device->draws[i];
        EXPECT_EQ(d.texture, dark.texture);
        D3DXVECTOR3 topLeft = d.Position(1), bottomRight = d.Position(3);
        EXPECT_EQ(topLeft.x, 100.0f + offsets[i][0]) << i;
        EXPECT_EQ(topLeft.y, 50.0f + offsets[i][1]) << i;
        EXPECT_EQ(bottomRight.x - topLeft.x, 64.0f);
        EXPECT_EQ(bottomRight.y - topLeft.y, 16.0f);
    }
}

// Digits stand 12 pixels apart although the textures are 16 wide, and each is drawn twice, the
// second copy one pixel to the right. For 7 in three cells the digit falls in cell 2, so the
// copies start at x = 224 and 225.
TEST_F(DrawUtilsTest, HudNumberCells) {
    for (int i = 0; i < 10; ++i) MakeTexture(&g_DigitTextures[i], 16, 32);
    struct {
        short value, digits;
        const char* shown;  // one character per cell, blank for an empty cell
    } cases[] = {
        {1234, 3, "123"},  // more digits than cells: the first ones
        {7, 3, "  7"},     // right-aligned in the third cell
        {-5, 2, " 0"},     // negative shows 0
        {0, 1, "0"},
        {32767, 8, "   32767"},
        {5, 0, ""},        // no such width
        {5, 9, ""},
    };
    for (auto& c : cases) {
        device->ClearRecord();
        DrawHudNumber(c.value, c.digits, 200, 10);
        std::vector<const RecordedDraw*> draws;
        for (const RecordedDraw& d : device->draws) draws.push_back(&d);
        size_t k = 0;
        for (int i = 0; c.shown[i]; ++i) {
            // Empty cells must produce no draw, so k does not advance for them.
            if (c.shown[i] == ' ') continue;
            for (int copy = 0; copy < 2; ++copy, ++k) {
                ASSERT_LT(k, draws.size()) << c.value;
                EXPECT_EQ(draws[k]->texture, g_DigitTextures[c.shown[i] - '0'].texture) << c.value << " cell " << i;
                EXPECT_EQ(draws[k]->Position(1).x, 200.0f + 12 * i + copy) << c.value << " cell " << i;
                EXPECT_EQ(draws[k]->Position(1).y, 10.0f);
            }
        }
        // Catches surplus draws, such as leading zeros, that the loop over expected digits would
        // not notice.
        EXPECT_EQ(k, draws.size()) << c.value;
    }
    // These textures hang on globals, so they are released here rather than left for later tests.
    for (Texture& t : g_DigitTextures) t.Release();
}

TEST_F(DrawUtilsTest, FunctionKeyBarBoxes) {
    DrawFunctionKeyBar("ESC Back", "", nullptr, "F4 Default");
    // The texture is unbound first so that the boxes and frames come out in plain colour.
    EXPECT_EQ(device->calls.front(), "SetTexture 0 null");
    // Per non-empty text: a filled box, its frame and the text.
    ASSERT_EQ(device->draws.size(), 6u);
    // The second and third texts are empty and null: they draw nothing but keep their places, so
    // the fourth box stays 336 pixels right of the first.
    const int lefts[2] = {9, 345};
    for (int b = 0; b < 2; ++b) {
        const RecordedDraw& fill = device->draws[3 * b];
        const RecordedDraw& frame = device->draws[3 * b + 1];
        const RecordedDraw& text = device->draws[3 * b + 2];
        EXPECT_EQ(fill.type, D3DPT_TRIANGLEFAN);
        EXPECT_EQ(fill.texture, nullptr);
        EXPECT_EQ(fill.Diffuse(0), 0x80000000u);
        EXPECT_EQ(fill.Position(1).x, (float)lefts[b]);
        EXPECT_EQ(fill.Position(1).y, 434.0f);
        EXPECT_EQ(fill.Position(3).x, (float)lefts[b] + 108);
        EXPECT_EQ(fill.Position(3).y, 462.0f);
        EXPECT_EQ(frame.type, D3DPT_LINESTRIP);
        EXPECT_EQ(frame.Diffuse(0), 0xFFC8C8C8u);
        EXPECT_NE(text.texture, nullptr);
        // The text starts 6 pixels in from the left and top edges of its box.
        EXPECT_EQ(text.Position(1).x, (float)lefts[b] + 6);
        EXPECT_EQ(text.Position(1).y, 440.0f);
    }
}

}  // namespace
