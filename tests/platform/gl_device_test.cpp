// Draws through the OpenGL back end offscreen and reads the picture back: the device must
// rasterize as Direct3D would (clockwise front faces, depth 0..1 with LESSEQUAL, pixel rows top first).
#include <gtest/gtest.h>

#include <vector>

#include "engine/device3d.h"
#include "platform/render/gl_device.h"
#include "tests/support/headless_app.h"

namespace {

// The members lie in the order that D3DFVF_XYZRHW | D3DFVF_DIFFUSE prescribes, 20 bytes a vertex.
// The position is already in pixels, so no matrix applies to it.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// Layout of D3DFVF_XYZ | D3DFVF_DIFFUSE, for positions that go through the world, view and
// projection matrices.
struct ColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};

// ScreenVertex followed by one pair of texture coordinates, the order D3DFVF_TEX1 expects.
struct TexturedScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// Googletest builds the fixture anew for each test, and with it the app and its device, so render
// states changed by one test don't reach the next. Tests draw between BeginFrame and EndFrame and
// read the picture before EndFrame.
class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
        ASSERT_NE(g_Device, nullptr);
        // Without lighting and blending a drawn colour arrives in the picture unchanged and can be
        // compared exactly.
        g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }

    // Reads back the whole picture for one pixel and picks it by row, 640 pixels to a row. The
    // alpha is forced to 0xFF so that only red, green and blue are compared; a failed read gives
    // 0, which no expected colour equals.
    D3DCOLOR Pixel(int x, int y) {
        std::vector<D3DCOLOR> pixels;
        EXPECT_TRUE(ReadBackBufferPixels(g_Device, &pixels));
        return pixels.empty() ? 0 : pixels[(size_t)y * 640 + x] | 0xFF000000u;
    }

    void DrawScreenTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c) {
        ScreenVertex v[3] = {a, b, c};
        g_Device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        ASSERT_EQ(g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex)), D3D_OK);
    }

    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
};

TEST_F(GlDeviceTest, ClockwiseScreenTrianglesAreDrawnAndCounterClockwiseCulled) {
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    // Clockwise as seen on screen (y grows downwards): front facing.
    DrawScreenTriangle({100, 100, 0.5f, 1, 0xFFFF0000}, {200, 100, 0.5f, 1, 0xFFFF0000},
                       {100, 200, 0.5f, 1, 0xFFFF0000});
    // The same shape counter-clockwise, further right: culled by the default CCW culling.
    DrawScreenTriangle({300, 100, 0.5f, 1, 0xFF00FF00}, {300, 200, 0.5f, 1, 0xFF00FF00},
                       {400, 100, 0.5f, 1, 0xFF00FF00});
    // 20 pixels right of and below the corner at (100, 100): 20 + 20 is under the leg length of
    // 100, so the point is inside. The next check takes the same spot in the culled triangle,
    // which would be green if it were drawn.
    EXPECT_EQ(Pixel(120, 120), 0xFFFF0000u);
    EXPECT_EQ(Pixel(320, 120), 0xFF000000u);
    EXPECT_EQ(Pixel(10, 10), 0xFF000000u);
    // The top-left pixel row of the picture is row 0.
    EXPECT_EQ(Pixel(120, 95), 0xFF000000u);
    EndFrame();
}

TEST_F(GlDeviceTest, NearerTriangleWinsWhateverTheDrawingOrder) {
    D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    // The tests set the view matrix before BeginFrame, so that it holds for the frame about to
    // begin.
    D3DXMatrixLookAtLH(&g_ViewMatrix, &eye, &at, &up);
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    g_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    // Takes winding out of the question, so the depth test alone decides what is seen.
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ColourVertex nearTri[3] = {{-1, -1, 0, 0xFF0000FF}, {0, 1, 0, 0xFF0000FF}, {1, -1, 0, 0xFF0000FF}};
    ColourVertex farTri[3] = {{-2, -2, 2, 0xFFFFFF00}, {0, 2, 2, 0xFFFFFF00}, {2, -2, 2, 0xFFFFFF00}};
    // The near triangle is 5 units from the camera and the far one 7. Drawing the near one first
    // is the hard order: without a depth test the far one would cover it.
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nearTri, sizeof(ColourVertex));
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, farTri, sizeof(ColourVertex));
    EXPECT_EQ(Pixel(320, 260), 0xFF0000FFu);
    // Above the near triangle's apex only the far one covers the picture.
    EXPECT_EQ(Pixel(320, 100), 0xFFFFFF00u);
    EndFrame();

    // Left-handed: +x is to the right of the picture, +y up.
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    ColourVertex right[3] = {{1, 0, 0, 0xFFFF0000}, {1.5f, 0.5f, 0, 0xFFFF0000}, {1.5f, -0.5f, 0, 0xFFFF0000}};
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, right, sizeof(ColourVertex));
    // This pixel and the next lie 160 to either side of the centre, so a mirrored picture would
    // swap the two results.
    EXPECT_EQ(Pixel(480, 240), 0xFFFF0000u);
    EXPECT_EQ(Pixel(160, 240), 0xFF000000u);
    EndFrame();
}

// The 2x2 picture: red, green on top; blue, white below.
IDirect3DTexture8* MakeCheckerTexture() {
    IDirect3DTexture8* tex = nullptr;
    // A failed creation gives null, which callers check. On success the caller owns the reference
    // and releases it.
    if (g_Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex) != D3D_OK) return nullptr;
    D3DLOCKED_RECT lr;
    tex->LockRect(0, &lr, nullptr, 0);
    DWORD* row0 = (DWORD*)lr.pBits;
    // The second row is found through the pitch, since a locked row may be longer than its two
    // texels.
    DWORD* row1 = (DWORD*)((uint8_t*)lr.pBits + lr.Pitch);
    row0[0] = 0xFFFF0000;
    row0[1] = 0xFF00FF00;
    row1[0] = 0xFF0000FF;
    row1[1] = 0xFFFFFFFF;
    tex->UnlockRect(0);
    return tex;
}

// The texture bound to stage 0 stretched over a 200-pixel square with its top left at (x, y).
void DrawTexturedSquare(float x, float y, D3DCOLOR colour) {
    // Bottom left, top left, top right, bottom right run clockwise on the screen, so the fan
    // survives the default culling. Each of the four texels covers 100 by 100 pixels.
    TexturedScreenVertex v[4] = {{x, y + 200, 0, 1, colour, 0, 1},
                                 {x, y, 0, 1, colour, 0, 0},
                                 {x + 200, y, 0, 1, colour, 1, 0},
                                 {x + 200, y + 200, 0, 1, colour, 1, 1}};
    g_Device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TexturedScreenVertex)), D3D_OK);
}

TEST_F(GlDeviceTest, TexturedRectangleShowsTheTextureUprightAndModulated) {
    IDirect3DTexture8* tex = MakeCheckerTexture();
    ASSERT_NE(tex, nullptr);
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    g_Device->SetTexture(0, tex);
    DrawTexturedSquare(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(50, 50), 0xFFFF0000u);
    EXPECT_EQ(Pixel(150, 50), 0xFF00FF00u);
    EXPECT_EQ(Pixel(50, 150), 0xFF0000FFu);
    // Modulated by the vertex colour; an unbound stage draws the vertex colour alone.
    DrawTexturedSquare(300, 0, 0xFF808080);
    // 150 pixels into the square both ways is the white texel, and white times 0x80 gives 0x80 in
    // each channel.
    EXPECT_EQ(Pixel(450, 150), 0xFF808080u);
    g_Device->SetTexture(0, nullptr);
    tex->Release();
    DrawTexturedSquare(300, 250, 0xFF808080);
    // 50 pixels into the square, where the red texel would show if the texture were still bound.
    EXPECT_EQ(Pixel(350, 300), 0xFF808080u);
    EndFrame();
}

TEST_F(GlDeviceTest, TwoComponentTextureTransformScalesAndShiftsTheCoordinates) {
    IDirect3DTexture8* tex = MakeCheckerTexture();
    ASSERT_NE(tex, nullptr);
    D3DXMATRIX scale, shift, identity;
    D3DXMatrixScaling(&scale, 2, 2, 1);
    D3DXMatrixIdentity(&identity);
    // Two-component coordinates take their offset from the third row.
    shift = identity;
    shift._31 = 0.5f;
    // At pixel 125 of 200, u is about 0.625. Scaled by 2 it becomes 1.25 and wraps to 0.25, the
    // red texel; shifted by 0.5 it becomes 1.125 and wraps to 0.125, red as well; untouched it
    // stays in the green half. The row read has v near 0.125, which even doubled stays in the
    // upper texels.
    struct Case {
        const char* what;
        const D3DXMATRIX* matrix;
        DWORD flags;
        D3DCOLOR at25, at75, at125, at175;  // along the top row of the 200-pixel quad
    } cases[] = {
        {"repeated twice", &scale, D3DTTFF_COUNT2, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00},
        {"shifted by half", &shift, D3DTTFF_COUNT2, 0xFF00FF00, 0xFF00FF00, 0xFFFF0000, 0xFFFF0000},
        {"transform off", &scale, D3DTTFF_DISABLE, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(BeginFrame(0xFF000000), 1);
        g_Device->SetTexture(0, tex);
        g_Device->SetTransform(D3DTS_TEXTURE0, c.matrix);
        // The last case keeps the scaling matrix set and turns only the flag off, so the matrix
        // must then have no effect.
        g_Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, c.flags);
        DrawTexturedSquare(0, 0, 0xFFFFFFFF);
        EXPECT_EQ(Pixel(25, 25), c.at25);
        EXPECT_EQ(Pixel(75, 25), c.at75);
        EXPECT_EQ(Pixel(125, 25), c.at125);
        EXPECT_EQ(Pixel(175, 25), c.at175);
        EndFrame();
    }
    g_Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    g_Device->SetTransform(D3DTS_TEXTURE0, &identity);
    g_Device->SetTexture(0, nullptr);
    tex->Release();
}

// Light 0, white, along the direction, switched on.
void ShineWhiteLight(D3DVECTOR direction) {
    // Zeroed, so the light has no ambient or specular part and a surface gets only the diffuse
    // term. The direction is the way the light travels, not the way towards it.
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = direction;
    g_Device->SetLight(0, &light);
    g_Device->LightEnable(0, TRUE);
}

// Drawn with and without D3DFVF_DIFFUSE. The stride stays sizeof(LitVertex) in both cases, so a
// format without the colour just steps over it.
struct LitVertex {
    float x, y, z, nx, ny, nz;
    D3DCOLOR colour;
};

TEST_F(GlDeviceTest, LitDrawsTakeTheirDiffuseFromTheVertexOrTheMaterialAsTheSourceSays) {
    D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&g_ViewMatrix, &eye, &at, &up);
    // The light travels along +z and the normals point along -z, straight at it, so the diffuse
    // term is full and the colours come out undimmed.
    ShineWhiteLight({0, 0, 1});
    D3DMATERIAL8 green{};
    green.Diffuse = {0, 1, 0, 1};
    g_Device->SetMaterial(&green);
    g_Device->SetRenderState(D3DRS_AMBIENT, 0);
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    g_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    // A red-vertexed triangle on the left; the same shape on the right, after it.
    LitVertex left[3] = {{-2, -1, 0, 0, 0, -1, 0xFFFF0000}, {-1.5f, 1, 0, 0, 0, -1, 0xFFFF0000},
                         {-1, -1, 0, 0, 0, -1, 0xFFFF0000}};
    LitVertex right[3] = {{1, -1, 0, 0, 0, -1, 0xFFFF0000}, {1.5f, 1, 0, 0, 0, -1, 0xFFFF0000},
                          {2, -1, 0, 0, 0, -1, 0xFFFF0000}};
    // The left draw is the same in every case and only the right one varies, so a source or format
    // kept from the first draw would turn the right triangle red. With D3DMCS_COLOR1 but no colour
    // in the vertices, the green material steps in.
    struct Case {
        const char* what;
        DWORD secondFormat;
        DWORD secondSource;
        D3DCOLOR rightColour;
    } cases[] = {
        {"vertex colours both times", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, D3DMCS_COLOR1, 0xFFFF0000},
        {"vertex colours, then none: the material", D3DFVF_XYZ | D3DFVF_NORMAL, D3DMCS_COLOR1, 0xFF00FF00},
        {"vertex colours, then the material as source", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE,
         D3DMCS_MATERIAL, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(BeginFrame(0xFF000000), 1);
        g_Device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        g_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
        g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, left, sizeof(LitVertex));
        g_Device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, c.secondSource);
        g_Device->SetVertexShader(c.secondFormat);
        g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, right, sizeof(LitVertex));
        EXPECT_EQ(Pixel(146, 290), 0xFFFF0000u);
        EXPECT_EQ(Pixel(494, 290), c.rightColour);
        EndFrame();
    }
    g_Device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
}

// Writes the global view matrix and nothing else; it is called before the BeginFrame of the frame
// that should use it.
void LookFrom(D3DXVECTOR3 eye, D3DXVECTOR3 at) {
    D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&g_ViewMatrix, &eye, &at, &up);
}

// A red quad at z = 0 wide enough to fill the picture of a camera looking along +z.
void DrawRedWall() {
    // Leaves culling off and its own vertex format set behind it. The world matrix is reset, so
    // the wall is at z = 0 whatever was drawn before.
    ColourVertex wall[4] = {{-20, -20, 0, 0xFFFF0000}, {-20, 20, 0, 0xFFFF0000}, {20, 20, 0, 0xFFFF0000},
                            {20, -20, 0, 0xFFFF0000}};
    g_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, wall, sizeof(ColourVertex));
}

TEST_F(GlDeviceTest, LinearVertexFogFollowsTheDistanceFromTheCamera) {
    // The camera stands off the origin, so that eye space and world space differ.
    LookFrom({3, 0, -5}, {3, 0, 0});
    // The wall is 5 units in front of the camera, and what remains of its colour is (end - 5) /
    // (end - start). From 1 to 3 that is -1, held at 0, all fog; from 10 to 20 it is 1.5, held at
    // 1, no fog; from 0 to 10 it is 0.5, or 128 of 255 in both channels. Measured by the world's z
    // of 0, the last case would show no fog.
    struct Case {
        float start, end;
        int red, blue;  // expected channels at the centre, within 2
    } cases[] = {{1, 3, 0, 255}, {10, 20, 255, 0}, {0, 10, 128, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        ASSERT_EQ(BeginFrame(0xFF000000), 1);
        g_Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        g_Device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
        g_Device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        g_Device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        g_Device->SetRenderState(D3DRS_FOGSTART, FloatToState(c.start));
        g_Device->SetRenderState(D3DRS_FOGEND, FloatToState(c.end));
        DrawRedWall();
        D3DCOLOR p = Pixel(320, 240);
        // Red sits in bits 16 to 23 of the colour and blue in the lowest eight.
        EXPECT_NEAR((int)((p >> 16) & 0xFF), c.red, 2);
        EXPECT_NEAR((int)(p & 0xFF), c.blue, 2);
        g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        EndFrame();
    }
}

TEST_F(GlDeviceTest, ClipPlanesAreGivenInWorldSpace) {
    LookFrom({3, 0, -5}, {3, 0, 0});  // world x = 3 runs down the middle of the picture
    // The plane keeps the side its normal points to. Through (3, 0, 0) with the normal +x, what
    // has x of 3 or more stays, the right half; the opposite normal keeps the left half. Read in
    // the camera's space, the cut would lie three units to the right of the centre.
    struct Case {
        D3DXVECTOR3 normal;
        D3DCOLOR left, right;
    } cases[] = {{{1, 0, 0}, 0xFF000000, 0xFFFF0000}, {{-1, 0, 0}, 0xFFFF0000, 0xFF000000}};
    for (const Case& c : cases) {
        ASSERT_EQ(BeginFrame(0xFF000000), 1);
        D3DXPLANE plane;
        D3DXVECTOR3 point(3, 0, 0);
        D3DXPlaneFromPointNormal(&plane, &point, &c.normal);
        g_Device->SetClipPlane(0, &plane.a);
        g_Device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
        DrawRedWall();
        // Switched off before the picture is read, so the wall has to be drawn with the state that
        // was set at its draw call.
        g_Device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        EXPECT_EQ(Pixel(160, 240), c.left);
        EXPECT_EQ(Pixel(480, 240), c.right);
        EndFrame();
    }
}

TEST_F(GlDeviceTest, CullModesNameTheWindingSeenFromTheCamera) {
    LookFrom({0, 0, -5}, {0, 0, 0});
    // Clockwise on the left, counter-clockwise on the right, as the camera sees them.
    ColourVertex clockwise[3] = {{-2, -1, 0, 0xFFFF0000}, {-1.5f, 1, 0, 0xFFFF0000}, {-1, -1, 0, 0xFFFF0000}};
    ColourVertex counter[3] = {{1, -1, 0, 0xFF00FF00}, {2, -1, 0, 0xFF00FF00}, {1.5f, 1, 0, 0xFF00FF00}};
    // A cull mode names the winding that is thrown away: D3DCULL_CCW leaves the clockwise triangle
    // on the left, D3DCULL_CW the one on the right.
    struct Case {
        DWORD mode;
        D3DCOLOR left, right;
    } cases[] = {{D3DCULL_CCW, 0xFFFF0000, 0xFF000000},
                 {D3DCULL_CW, 0xFF000000, 0xFF00FF00},
                 {D3DCULL_NONE, 0xFFFF0000, 0xFF00FF00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(BeginFrame(0xFF000000), 1);
        g_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
        g_Device->SetRenderState(D3DRS_CULLMODE, c.mode);
        g_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(ColourVertex));
        g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(ColourVertex));
        EXPECT_EQ(Pixel(146, 290), c.left);
        EXPECT_EQ(Pixel(494, 290), c.right);
        EndFrame();
    }
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

TEST_F(GlDeviceTest, DirectionalLightsShineAlongTheirWorldDirection) {
    // The camera looks down -x at a square facing it (normal +x).
    LookFrom({5, 0, 0}, {0, 0, 0});
    // The colour is 0 because the format used below has no diffuse component; the white comes from
    // the material.
    LitVertex square[4] = {{0, -1, -1, 1, 0, 0, 0}, {0, 1, -1, 1, 0, 0, 0}, {0, 1, 1, 1, 0, 0, 0},
                           {0, -1, 1, 1, 0, 0, 0}};
    D3DMATERIAL8 white{};
    white.Diffuse = {1, 1, 1, 1};
    // The brightness follows the normal (1, 0, 0) against the reversed light direction: 1 for
    // light along -x, -1 held at 0 for light from behind, 0 for light along +z, which grazes the
    // square. In the camera's space +z is the line of sight, so a direction not converted from the
    // world would light the square in the last case.
    struct Case {
        D3DVECTOR direction;
        D3DCOLOR centre;
    } cases[] = {{{-1, 0, 0}, 0xFFFFFFFF}, {{1, 0, 0}, 0xFF000000}, {{0, 0, 1}, 0xFF000000}};
    for (const Case& c : cases) {
        ASSERT_EQ(BeginFrame(0xFF000000), 1);
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = c.direction;
        g_Device->SetLight(0, &light);
        g_Device->LightEnable(0, TRUE);
        g_Device->SetMaterial(&white);
        g_Device->SetRenderState(D3DRS_AMBIENT, 0);
        g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
        g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        g_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
        g_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL);
        g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, square, sizeof(LitVertex));
        EXPECT_EQ(Pixel(320, 240), c.centre);
        EndFrame();
    }
}

TEST_F(GlDeviceTest, ClearWithColourZeroKeepsThePicture) {
    ASSERT_EQ(BeginFrame(0xFF204060), 1);
    EndFrame();
    // A colour of 0 tells BeginFrame not to clear the colours, which is why the other tests ask
    // for black as 0xFF000000.
    ASSERT_EQ(BeginFrame(0), 1);
    EXPECT_EQ(Pixel(5, 5), 0xFF204060u);
    EndFrame();
}

void FillScreenQuad(float x1, float y1, float x2, float y2, D3DCOLOR colour) {
    // The corners run clockwise to pass the default culling. All quads share depth 0, and since an
    // equal depth passes the test, a later one covers an earlier one.
    ScreenVertex v[4] = {{x1, y2, 0, 1, colour}, {x1, y1, 0, 1, colour}, {x2, y1, 0, 1, colour}, {x2, y2, 0, 1, colour}};
    g_Device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(ScreenVertex)), D3D_OK);
}

// Draws that go to GL together keep their order, each the state and the texture pixels it was
// given: only the read-back at the end sends them.
TEST_F(GlDeviceTest, DrawsSentTogetherKeepTheirOrderStateAndPixels) {
    IDirect3DTexture8* tex = MakeCheckerTexture();
    ASSERT_NE(tex, nullptr);
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    // Each quad overlaps the one before by 50 pixels, so x = 75 must be green over red and x = 125
    // blue over green; drawn in another order they would differ.
    FillScreenQuad(0, 0, 100, 100, 0xFFFF0000);
    FillScreenQuad(50, 0, 150, 100, 0xFF00FF00);
    FillScreenQuad(100, 0, 200, 100, 0xFF0000FF);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Half-transparent white over black gives about 128 a channel. The next quad has the same
    // colour with blending off and must come out full white, which tells whether each kept its own
    // state.
    FillScreenQuad(0, 200, 100, 300, 0x80FFFFFF);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    FillScreenQuad(100, 200, 200, 300, 0x80FFFFFF);
    g_Device->SetTexture(0, tex);
    DrawTexturedSquare(300, 0, 0xFFFFFFFF);
    D3DLOCKED_RECT lr;
    // Changes the red texel to yellow while the first textured square may still be waiting to be
    // sent. That square must keep the red, and only the one drawn afterwards may show yellow.
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    ((DWORD*)lr.pBits)[0] = 0xFFFFFF00;
    tex->UnlockRect(0);
    DrawTexturedSquare(300, 250, 0xFFFFFFFF);
    g_Device->SetTexture(0, nullptr);
    std::vector<D3DCOLOR> pixels;
    // One read for all the checks instead of Pixel, whose first call would already send the draws
    // waiting.
    ASSERT_TRUE(ReadBackBufferPixels(g_Device, &pixels));
    auto at = [&](int x, int y) { return pixels[(size_t)y * 640 + x] | 0xFF000000u; };
    EXPECT_EQ(at(25, 50), 0xFFFF0000u);
    EXPECT_EQ(at(75, 50), 0xFF00FF00u);
    EXPECT_EQ(at(125, 50), 0xFF0000FFu);
    EXPECT_NEAR((int)(at(50, 250) & 0xFF), 128, 1);
    EXPECT_EQ(at(150, 250), 0xFFFFFFFFu);
    EXPECT_EQ(at(350, 50), 0xFFFF0000u);
    EXPECT_EQ(at(350, 300), 0xFFFFFF00u);
    EndFrame();
    tex->Release();
}

// Clip planes and lights are given in world space: set once, they stay there across screen-space
// draws and when the camera moves or turns.
TEST_F(GlDeviceTest, StateGivenInWorldSpaceStaysThereAsTheViewMoves) {
    D3DXPLANE plane;
    D3DXVECTOR3 point(3, 0, 0), normal(1, 0, 0);
    D3DXPlaneFromPointNormal(&plane, &point, &normal);
    // Set before the camera is placed, so it cannot be tied to the view of that moment.
    g_Device->SetClipPlane(0, &plane.a);
    g_Device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    LookFrom({3, 0, -5}, {3, 0, 0});
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    // Lies left of the cut and must still be green: a clip plane doesn't touch vertices given in
    // screen space. It also puts a draw without transforms between setting the plane and using it.
    FillScreenQuad(0, 0, 20, 20, 0xFF00FF00);
    DrawRedWall();
    EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(Pixel(160, 240), 0xFF000000u);
    EXPECT_EQ(Pixel(480, 240), 0xFFFF0000u);
    EndFrame();
    // World x = 3 now lies left of the middle of the picture.
    LookFrom({4, 0, -5}, {4, 0, 0});
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    DrawRedWall();
    // With the camera one unit further right, the cut moves left to somewhere between columns 100
    // and 260. Were it still in the middle, column 260 would be black.
    EXPECT_EQ(Pixel(100, 240), 0xFF000000u);
    EXPECT_EQ(Pixel(260, 240), 0xFFFF0000u);
    EndFrame();
    g_Device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);

    // A light along -x fully lights a square facing +x, from wherever the camera sees it.
    LitVertex square[4] = {{0, -1, -1, 1, 0, 0, 0}, {0, 1, -1, 1, 0, 0, 0}, {0, 1, 1, 1, 0, 0, 0},
                           {0, -1, 1, 1, 0, 0, 0}};
    D3DMATERIAL8 white{};
    white.Diffuse = {1, 1, 1, 1};
    // Set once, ahead of the loop, so that both cameras rely on the same call.
    ShineWhiteLight({-1, 0, 0});
    g_Device->SetMaterial(&white);
    g_Device->SetRenderState(D3DRS_AMBIENT, 0);
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    // The first camera faces the square head-on, the second sees it at 45 degrees. Diffuse light
    // doesn't depend on the viewer, so both must see full white.
    for (D3DXVECTOR3 eye : {D3DXVECTOR3(5, 0, 0), D3DXVECTOR3(4, 0, 4)}) {
        LookFrom(eye, {0, 0, 0});
        ASSERT_EQ(BeginFrame(0xFF000000), 1);
        FillScreenQuad(0, 0, 20, 20, 0xFF00FF00);
        // Lighting is on just for the square; the screen quad before it is drawn without, so the
        // state changes back and forth within each frame.
        g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
        g_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL);
        g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, square, sizeof(LitVertex));
        g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        EXPECT_EQ(Pixel(320, 240), 0xFFFFFFFFu);
        EndFrame();
    }
    g_Device->LightEnable(0, FALSE);
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// Only the material changes between two lit draws, with the material followed by the vertex
// colours and without: each draw shows its own.
TEST_F(GlDeviceTest, AMaterialChangedBetweenLitDrawsReachesTheSecond) {
    LookFrom({0, 0, -5}, {0, 0, 0});
    ShineWhiteLight({0, 0, 1});
    g_Device->SetRenderState(D3DRS_AMBIENT, 0);
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    LitVertex left[3] = {{-2, -1, 0, 0, 0, -1, 0xFF0000FF}, {-1.5f, 1, 0, 0, 0, -1, 0xFF0000FF},
                         {-1, -1, 0, 0, 0, -1, 0xFF0000FF}};
    LitVertex right[3] = {{1, -1, 0, 0, 0, -1, 0xFF0000FF}, {1.5f, 1, 0, 0, 0, -1, 0xFF0000FF},
                          {2, -1, 0, 0, 0, -1, 0xFF0000FF}};
    D3DMATERIAL8 green{}, red{};
    green.Diffuse = {0, 1, 0, 1};
    red.Diffuse = {1, 0, 0, 1};
    // The vertices are blue in both cases. Without a colour in the format the triangles show
    // green, then red; with it the diffuse comes from the vertices and the change of material must
    // not show.
    struct Case {
        const char* what;
        DWORD format;
        D3DCOLOR left, right;
    } cases[] = {
        {"the material", D3DFVF_XYZ | D3DFVF_NORMAL, 0xFF00FF00, 0xFFFF0000},
        // The diffuse follows the (blue) vertices; the material's ambient is black either way.
        {"the vertex colours", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, 0xFF0000FF, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(BeginFrame(0xFF000000), 1);
        g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
        g_Device->SetVertexShader(c.format);
        g_Device->SetMaterial(&green);
        g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, left, sizeof(LitVertex));
        // The only call between the two draws, so a device that checks just the other states for
        // changes would draw the right triangle green.
        g_Device->SetMaterial(&red);
        g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, right, sizeof(LitVertex));
        g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        EXPECT_EQ(Pixel(146, 290), c.left);
        EXPECT_EQ(Pixel(494, 290), c.right);
        EndFrame();
    }
    g_Device->LightEnable(0, FALSE);
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// A texture outlives the device that made it (globals are released at exit); bound on a later
// device it has no picture there and draws as an unbound stage, never as another texture.
TEST(GlDeviceAfterAnother, ATextureOfAFormerDeviceDrawsAsUnbound) {
    // Declared outside the block so that the texture is still held when the first app, and its
    // device, are gone.
    IDirect3DTexture8* former = nullptr;
    {
        HeadlessApp first{RenderBackend::OpenGL, {"-win"}};
        ASSERT_TRUE(first.started());
        former = MakeCheckerTexture();
        ASSERT_NE(former, nullptr);
    }
    HeadlessApp second{RenderBackend::OpenGL, {"-win"}};
    ASSERT_TRUE(second.started());
    // Gives the second device a texture of its own, so that a mix-up between the two would show as
    // its red texel.
    IDirect3DTexture8* current = MakeCheckerTexture();
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    // The fixture isn't used here, so the states its SetUp would turn off are turned off by hand.
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetTexture(0, current);
    DrawTexturedSquare(0, 0, 0xFF808080);
    g_Device->SetTexture(0, former);
    DrawTexturedSquare(300, 0, 0xFF808080);
    std::vector<D3DCOLOR> pixels;
    ASSERT_TRUE(ReadBackBufferPixels(g_Device, &pixels));
    // The red texel times 0x80 shows that the second device does draw textures; the next line
    // expects the plain grey of an unbound stage at the same spot of the other square.
    EXPECT_EQ(pixels[50 * 640 + 50] | 0xFF000000u, 0xFF800000u);
    EXPECT_EQ(pixels[50 * 640 + 350] | 0xFF000000u, 0xFF808080u);
    EndFrame();
    g_Device->SetTexture(0, nullptr);
    current->Release();
    // Released while the second device is the current one, so the release must cope with its own
    // device being gone.
    former->Release();
}

}  // namespace
