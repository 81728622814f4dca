// The three render back ends accept and refuse the same draws, so that drawing code that carries
// game logic sees the same results on each.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/device3d.h"
#include "tests/support/headless_app.h"

namespace {

// Laid out as D3DFVF_XYZ | D3DFVF_DIFFUSE prescribes: three floats, then a 32-bit colour, 16 bytes
// in all. The order and the size must follow the vertex format set before the draws.
struct Vertex {
    float x, y, z;
    D3DCOLOR colour;
};

// One indexed triangle draw and the result that the back ends must agree on. The draw may use the
// vertices from minIndex to minIndex + vertexCount - 1: with 0 and 3 an index of 3 is refused, and
// with 1 and 3 an index of 0 is, though four vertices are there in memory.
struct DrawCase {
    const char* what;
    UINT minIndex, vertexCount, primitiveCount;
    uint16_t indices[3];
    D3DFORMAT indexFormat;
    UINT stride;
    HRESULT expected;
};

class RenderBackends : public ::testing::TestWithParam<RenderBackend> {};

TEST_P(RenderBackends, RefuseTheSameBadDraws) {
    HeadlessApp app(GetParam(), {"-win"});
    ASSERT_TRUE(app.started());
    Vertex v[4] = {{0, 0, 1, 0xFFFFFFFF}, {1, 0, 1, 0xFFFFFFFF}, {0, 1, 1, 0xFFFFFFFF}, {1, 1, 1, 0xFFFFFFFF}};
    const DrawCase cases[] = {
        {"in range", 0, 4, 1, {0, 1, 2}, D3DFMT_INDEX16, sizeof(Vertex), D3D_OK},
        {"index past the vertices", 0, 3, 1, {0, 1, 3}, D3DFMT_INDEX16, sizeof(Vertex), D3DERR_INVALIDCALL},
        {"index below the first vertex", 1, 3, 1, {0, 1, 2}, D3DFMT_INDEX16, sizeof(Vertex), D3DERR_INVALIDCALL},
        {"indices of another format", 0, 4, 1, {0, 1, 2}, D3DFMT_UNKNOWN, sizeof(Vertex), D3DERR_INVALIDCALL},
        {"no vertices", 0, 0, 1, {0, 1, 2}, D3DFMT_INDEX16, sizeof(Vertex), D3DERR_INVALIDCALL},
        {"no primitives", 0, 4, 0, {0, 1, 2}, D3DFMT_INDEX16, sizeof(Vertex), D3DERR_INVALIDCALL},
        {"stride below the format", 0, 4, 1, {0, 1, 2}, D3DFMT_INDEX16, 12, D3DERR_INVALIDCALL},
    };
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    // In Direct3D 8 a format code in place of a shader handle picks the fixed vertex format. It
    // has to be set before the draws, as the stride is measured against it: 12 bytes hold the
    // position but not the colour.
    g_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    for (const DrawCase& c : cases) {
        EXPECT_EQ(g_Device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, c.minIndex, c.vertexCount, c.primitiveCount,
                                                   c.indices, c.indexFormat, v, c.stride),
                  c.expected)
            << c.what;
    }
    EXPECT_EQ(g_Device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, nullptr, D3DFMT_INDEX16, v, sizeof(Vertex)),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof(Vertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, 8), D3DERR_INVALIDCALL);
    EndFrame();
}

INSTANTIATE_TEST_SUITE_P(All, RenderBackends,
                         ::testing::Values(RenderBackend::OpenGL, RenderBackend::Recording, RenderBackend::Null),
                         [](const ::testing::TestParamInfo<RenderBackend>& info) {
                             // Names the cases by back end, so a failure reads OpenGL, Recording
                             // or Null instead of a number.
                             return info.param == RenderBackend::OpenGL      ? "OpenGL"
                                    : info.param == RenderBackend::Recording ? "Recording"
                                                                             : "Null";
                         });

}  // namespace
