/*
 * Drives a rippling surface through its public calls and checks both the point grids it keeps and
 * the triangles it hands to the recording device. A test builds a surface, calls Init to place and
 * refill the grid, may push single points with Disturb, then steps it with UpdateAndDraw. The grid
 * holds two values and two velocities per point, stored row by row, and the values reach the
 * screen as texture coordinate shifts. Tests with random starting values seed the sequences before
 * they construct the surface, so each run sees the same numbers.
 */
#include "engine/ripple_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/os/game_rand.h"
#include "tests/support/effect_scene.h"

namespace {

// Row comes first here, while Disturb takes x, the column direction, first. With 51 points to a
// row, row 2 and column 1 give 1 + 51 * 2 = 103.
int Index(int row, int column) { return column + RIPPLE_POINTS * row; }

// A still 10 x 10 surface (cells of 0.2) centred on the origin.
std::unique_ptr<RippleSurface> StillSurface() {
    auto s = std::make_unique<RippleSurface>();
    // The constructor leaves small random values, so Init with amplitude 0 is what makes the grid
    // exactly zero. The tests that compare untouched points with 0.0f rely on that.
    s->Init(D3DXVECTOR3(0, 0, 0), 10.0f, 10.0f, 0.0f);
    return s;
}

// The x (or y) from the grid corner that lands in the middle of a cell's first point.
float Middle(int cell) { return (float)cell * 0.2f + 0.1f; }

// Root mean square of the inner points' velocities.
float VelocityRms(const RippleSurface& s) {
    // Sums in double over rows and columns 1 to 49, two components each, so n ends at 49 * 49 * 2
    // = 4802. The border points are left out.
    double sum = 0;
    int n = 0;
    for (int r = 1; r < RIPPLE_CELLS; ++r)
        for (int c = 1; c < RIPPLE_CELLS; ++c)
            for (int k = 0; k < 2; ++k, ++n) sum += (double)s.velocities[Index(r, c)][k] * s.velocities[Index(r, c)][k];
    return (float)std::sqrt(sum / n);
}

class RippleTest : public EffectScene {
protected:
    // Many updates; the recorded grids are dropped on the way.
    void Update(RippleSurface& s, int times) {
        for (int i = 0; i < times; ++i) {
            s.UpdateAndDraw();
            // One grid is 15000 vertices, so thousands of recorded updates would pile up in
            // memory. A test that inspects a draw has to call UpdateAndDraw itself, since nothing
            // is left in the record after this helper.
            device->ClearRecord();
        }
    }
};

}  // namespace

TEST_F(RippleTest, ConstructionIsATenByTenWhiteSurface) {
    SeedRandomSequences(1);
    auto s = std::make_unique<RippleSurface>();
    EXPECT_EQ(s->corner, D3DXVECTOR3(-5, -5, 0));
    EXPECT_EQ(s->cellWidth, 10.0f * 0.02f);
    EXPECT_EQ(s->propagation, 0.05f);
    EXPECT_EQ(s->damping, 1.0f);
    EXPECT_EQ(s->colour, 0xFFFFFFFFu);
    float largest = 0;
    for (int i = 0; i < RIPPLE_POINTS * RIPPLE_POINTS; ++i)
        for (int k = 0; k < 2; ++k) {
            largest = std::fmax(largest, std::fabs(s->values[i][k]));
            largest = std::fmax(largest, std::fabs(s->velocities[i][k]));
        }
    // The largest of 51 * 51 * 4 = 10404 random numbers should come close to the 0.005 limit. The
    // lower bound catches a grid left at zero or filled too weakly.
    EXPECT_LE(largest, 0.005f);
    EXPECT_GT(largest, 0.004f);
}

TEST_F(RippleTest, InitPlacesTheGridAndKeepsTheTuning) {
    auto s = StillSurface();
    // Set before the second Init, to values other than the constructor's, so a reset inside Init
    // would show.
    s->propagation = 0.07f;
    s->damping = 0.995f;
    s->colour = 0xA0A0FFFF;
    s->Init(D3DXVECTOR3(3, -4, 2), 20.0f, 6.0f, 0.008f);
    // The corner is the centre less half the size: 3 - 20 / 2 = -7 and -4 - 6 / 2 = -7. The height
    // 2 is carried over unchanged.
    EXPECT_EQ(s->corner, D3DXVECTOR3(-7, -7, 2));
    EXPECT_EQ(s->width, 20.0f);
    EXPECT_EQ(s->depth, 6.0f);
    EXPECT_EQ(s->cellWidth, 20.0f * 0.02f);
    EXPECT_EQ(s->cellDepth, 6.0f * 0.02f);
    EXPECT_EQ(s->propagation, 0.07f);
    EXPECT_EQ(s->damping, 0.995f);
    EXPECT_EQ(s->colour, 0xA0A0FFFFu);
}

TEST_F(RippleTest, DisturbHitsThePointItTruncatesTo) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float x, y;
        int column, row;  // -1: ignored
    };
    // The index is the coordinate divided by the cell size of 0.2, cut towards zero: -0.19 gives
    // -0.95 and so 0, -0.2 gives -1 and is ignored, 10.1 gives 50, the last point, and 10.3 gives
    // 51, one too many. Converting NaN, infinity or 1e30 to int is undefined in C++, so such input
    // has to be ruled out before the conversion.
    const Case cases[] = {
        {"first point", 0.0f, 0.0f, 0, 0},
        {"just below the corner truncates to zero", -0.1f, -0.19f, 0, 0},
        {"a whole cell below is off the grid", -0.2f, 1.0f, -1, -1},
        {"inner point", Middle(7), Middle(31), 7, 31},
        {"last column", 10.1f, 2.0f, 50, 10},
        {"past the last column", 10.3f, 2.0f, -1, -1},
        {"past the last row", 2.0f, 10.3f, -1, -1},
        {"not a number", nan, 1.0f, -1, -1},
        {"not a number in y", 1.0f, nan, -1, -1},
        {"infinite", inf, 1.0f, -1, -1},
        {"minus infinite", 1.0f, -inf, -1, -1},
        {"huge", 1e30f, 1.0f, -1, -1},
        {"huge negative", -1e30f, 1.0f, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = StillSurface();
        s->Disturb(c.x, c.y, -0.5f);
        for (int r = 0; r < RIPPLE_POINTS; ++r)
            for (int col = 0; col < RIPPLE_POINTS; ++col) {
                // An ignored case has row and column -1, which match no point, so the whole grid
                // must still be zero. Scanning every point also catches a write to a wrong place.
                float want = (r == c.row && col == c.column) ? -0.5f : 0.0f;
                ASSERT_EQ(s->values[Index(r, col)][0], want) << r << "," << col;
                ASSERT_EQ(s->values[Index(r, col)][1], want) << r << "," << col;
            }
    }
}

TEST_F(RippleTest, DisturbancesAddUp) {
    auto s = StillSurface();
    s->Disturb(Middle(10), Middle(10), -0.5f);
    s->Disturb(Middle(10), Middle(10), -1.0f);
    EXPECT_EQ(s->values[Index(10, 10)][0], -1.5f);
}

TEST_F(RippleTest, ADisturbanceSpreadsOneCellPerUpdateAsARing) {
    auto s = StillSurface();
    s->Disturb(Middle(25), Middle(25), -1.0f);
    for (int step = 1; step <= 8; ++step) {
        Update(*s, 1);
        for (int r = 0; r < RIPPLE_POINTS; ++r)
            for (int c = 0; c < RIPPLE_POINTS; ++c) {
                // Distance is counted in steps along rows and columns, because a point passes its
                // motion to its four direct neighbours. A diagonal neighbour is 2 away and must
                // still be exactly zero after one update.
                int distance = std::abs(r - 25) + std::abs(c - 25);
                if (distance > step) {
                    ASSERT_EQ(s->values[Index(r, c)][0], 0.0f) << step << ": " << r << "," << c;
                }
            }
        // The front has arrived, alike in all four directions and in both fields.
        float front = s->values[Index(25 + step, 25)][0];
        // Eight steps from point 25 reach only points 17 and 33, so the border cannot disturb the
        // symmetry.
        EXPECT_NE(front, 0.0f) << step;
        EXPECT_FLOAT_EQ(s->values[Index(25 - step, 25)][0], front);
        EXPECT_FLOAT_EQ(s->values[Index(25, 25 + step)][0], front);
        EXPECT_FLOAT_EQ(s->values[Index(25, 25 - step)][1], front);
    }
}

TEST_F(RippleTest, WavesOscillateWithoutDampingAndSettleWithIt) {
    struct Case {
        float damping;
        float lowest, highest;  // velocity level after 3000 updates against the level after 500
    };
    // Undamped, the level may drift between 0.8 and 1.25 times the early one. With damping 0.995
    // at most a hundredth may remain.
    const Case cases[] = {{1.0f, 0.8f, 1.25f}, {0.995f, 0.0f, 0.01f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damping);
        SeedRandomSequences(2024);
        auto s = std::make_unique<RippleSurface>();
        s->Init(D3DXVECTOR3(0, 0, 0), 10.0f, 10.0f, 0.008f);
        s->damping = c.damping;
        Update(*s, 500);
        float early = VelocityRms(*s);
        // The early level is the divisor below, so it must not be zero.
        EXPECT_GT(early, 0.0f);
        Update(*s, 2500);
        float ratio = VelocityRms(*s) / early;
        EXPECT_GE(ratio, c.lowest);
        EXPECT_LE(ratio, c.highest);
    }
}

TEST_F(RippleTest, ASplashDiesDownWithDamping) {
    auto s = StillSurface();
    s->damping = 0.995f;
    s->Disturb(Middle(20), Middle(30), -1.0f);
    Update(*s, 4000);
    float largest = 0;
    for (int i = 0; i < RIPPLE_POINTS * RIPPLE_POINTS; ++i) largest = std::fmax(largest, std::fabs(s->values[i][0]));
    EXPECT_LT(largest, 1e-3f);
}

TEST_F(RippleTest, ABorderDisturbanceStaysAndKeepsPushing) {
    auto s = StillSurface();
    s->Disturb(0.0f, Middle(25), -1.0f);
    Update(*s, 100);
    // A border point is not moved by updates, so it keeps exactly -1 after 100 of them while its
    // inner neighbour is drawn down.
    EXPECT_EQ(s->values[Index(25, 0)][0], -1.0f);
    EXPECT_EQ(s->values[Index(25, 0)][1], -1.0f);
    EXPECT_LT(s->values[Index(25, 1)][0], -0.01f);
    // The other border points stay still.
    EXPECT_EQ(s->values[Index(24, 0)][0], 0.0f);
    EXPECT_EQ(s->values[Index(50, 25)][0], 0.0f);
}

TEST_F(RippleTest, DrawsTheFixedGridWithShiftedTextureCoordinates) {
    auto s = StillSurface();
    s->Init(D3DXVECTOR3(1, 2, 3), 10.0f, 10.0f, 0.0f);
    s->colour = 0xA0A0FFFF;
    s->Disturb(Middle(1), Middle(2), -0.5f);  // column 1, row 2: an inner point
    ASSERT_EQ(s->UpdateAndDraw(), D3D_OK);
    ASSERT_EQ(device->draws.size(), 1u);
    const RecordedDraw& d = device->draws[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLELIST);
    // 50 * 50 cells of two triangles make 5000, and three vertices each make 15000, six per cell.
    EXPECT_EQ(d.primitiveCount, 5000u);
    EXPECT_EQ(d.fvf, 0x142u);
    EXPECT_EQ(d.stride, 24u);
    ASSERT_EQ(d.VertexCount(), 15000u);
    // Neither the world transform nor the texture is the surface's business.
    EXPECT_EQ(device->CountCalls("SetTransform"), 0);
    EXPECT_EQ(device->CountCalls("SetTexture"), 0);

    // Read after the update, because the drawn coordinates come from the updated values. A single
    // update moves the point only slightly from -0.5.
    float shift = s->values[Index(2, 1)][0];
    ASSERT_LT(shift, -0.4f);
    // Cell (row 1, column 0): its vertices 3 and 4 and 1 are points (2, 1), (1, 1), (2, 0).
    struct Expected {
        UINT vertex;
        float x, y;
        int row, column;
    };
    const int cell = 1 * RIPPLE_CELLS + 0;
    // The corner is (1 - 5, 2 - 5) = (-4, -3), so row 1 lies at y = -3 + 0.2 = -2.8 and column 1
    // at x = -3.8.
    const Expected expected[] = {
        {0, -4.0f, -2.8f, 1, 0}, {1, -4.0f, -2.6f, 2, 0}, {2, -3.8f, -2.8f, 1, 1},
        {3, -3.8f, -2.6f, 2, 1}, {4, -3.8f, -2.8f, 1, 1}, {5, -4.0f, -2.6f, 2, 0},
    };
    for (const Expected& e : expected) {
        UINT v = cell * 6 + e.vertex;
        SCOPED_TRACE(e.vertex);
        D3DXVECTOR3 p = d.Position(v);
        EXPECT_NEAR(p.x, e.x, 1e-5f);
        EXPECT_NEAR(p.y, e.y, 1e-5f);
        // The centre's height of 3 does not reach the vertices, which stay at z = 0.
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(d.Diffuse(v), 0xA0A0FFFFu);
        const float* value = s->values[Index(e.row, e.column)];
        EXPECT_FLOAT_EQ(d.TexCoord(v).x, e.column * 0.02f + value[0]);
        // The second texture coordinate runs against the rows: without a shift, row 2 has 1 - 0.04
        // = 0.96.
        EXPECT_FLOAT_EQ(d.TexCoord(v).y, 1.0f - (e.row * 0.02f + value[1]));
    }
    EXPECT_NEAR(d.TexCoord(cell * 6 + 3).x, 0.02f + shift, 1e-6f);
    // The far corner of the last cell.
    D3DXVECTOR3 last = d.Position(14999 - 2);
    // Vertex 14997 is vertex 3 of cell 2499, which is point (50, 50): -4 + 10 = 6 and -3 + 10 = 7.
    EXPECT_NEAR(last.x, 6.0f, 1e-4f);
    EXPECT_NEAR(last.y, 7.0f, 1e-4f);
    // Every triangle faces the same way.
    for (UINT t = 0; t < 5000; t += 97) {
        D3DXVECTOR3 a = d.Position(t * 3), b = d.Position(t * 3 + 1), c = d.Position(t * 3 + 2);
        // For a cell's first triangle this is 0 * 0 - 0.2 * 0.2 = -0.04. The odd step of 97 makes
        // the samples alternate between the first and second triangles of the cells.
        float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_LT(cross, 0.0f) << t;
    }
}

TEST_F(RippleTest, TheFirstFrameAlreadyJittersByUpToTheAmplitude) {
    SeedRandomSequences(31);
    auto s = std::make_unique<RippleSurface>();
    s->Init(D3DXVECTOR3(0, 0, 0), 10.0f, 10.0f, 0.008f);
    s->UpdateAndDraw();
    const RecordedDraw& d = device->draws.at(0);
    float largest = 0;
    for (int cell = 0; cell < RIPPLE_CELLS * RIPPLE_CELLS; ++cell) {
        int r = cell / RIPPLE_CELLS, c = cell % RIPPLE_CELLS;
        // Vertex 0 of a cell is its own point (r, c), so the distance from the unshifted
        // coordinate is the size of that point's value.
        float jitter = std::fabs(d.TexCoord(cell * 6).x - (float)c * 0.02f);
        jitter = std::fmax(jitter, std::fabs(d.TexCoord(cell * 6).y - (1.0f - (float)r * 0.02f)));
        largest = std::fmax(largest, jitter);
    }
    EXPECT_GT(largest, 0.006f);
    // The values have already moved by one update when they are drawn, so the bound allows a fifth
    // more than the amplitude, 0.0096.
    EXPECT_LT(largest, 0.008f * 1.2f);
}
