/*
 * Tests a pool of fading ribbons against a device that records its draws: points go in through
 * AddPoint, Draw runs once per frame, and the recorded vertices show how long, wide and opaque a
 * ribbon came out. Draw also ages the ribbons, so each call of a drawing helper counts as a frame
 * and changes what the next one shows. A ribbon is found by its pair of source and index, keeps
 * its points in a ring, and holds its slot until it has faded out or a new key takes the slot
 * over.
 */
#include "weapons/trail_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/game_state.h"
#include "tests/support/effect_scene.h"

namespace {

class TrailTest : public EffectScene {
protected:
    void SetUp() override {
        EffectScene::SetUp();
        pool = std::make_unique<TrailPool>();
    }
    // One point of ribbon (source, index) per call, marching along +X away from the origin (the
    // ring's unused points), so that every segment of the ribbon turns the same way.
    void Add(int n, uint8_t source = 1, uint8_t index = 0, int16_t linger = 10, float width = 0.4f) {
        for (int i = 0; i < n; ++i) {
            pool->AddPoint(x, 0, 0, source, index, linger, width);
            x += 0.5f;
        }
    }
    // Draws the pool once; the quads of each ribbon drawn, in slot order.
    std::vector<UINT> DrawQuads() {
        // Wiping the record first limits the result to this frame. A ribbon too short for a quad
        // issues no draw and is missing from the list, so positions in it are not slot numbers.
        device->ClearRecord();
        pool->Draw();
        std::vector<UINT> quads;
        for (const RecordedDraw& d : device->draws) quads.push_back(d.primitiveCount / 2);
        return quads;
    }
    UINT DrawOneRibbon() {
        std::vector<UINT> q = DrawQuads();
        EXPECT_LE(q.size(), 1u);
        return q.empty() ? 0 : q[0];
    }

    std::unique_ptr<TrailPool> pool;
    float x = 1.0f;
};

// A quad takes six vertices, the first of them at its older end; alpha is the top byte of the
// colour.
int Alpha(const RecordedDraw& d, UINT quad) { return (int)(d.Diffuse(quad * 6) >> 24); }

}  // namespace

TEST_F(TrailTest, ARibbonNeedsTwoPointsForItsFirstQuad) {
    struct Case {
        int points;
        int16_t linger;
        UINT quads;
    };
    // The quads are the smallest of points, linger and the ring's 200, less one: 300 points with
    // linger 10 give 9, with linger 1000 they give 199.
    const Case cases[] = {
        {1, 10, 0}, {2, 10, 1}, {5, 10, 4}, {10, 10, 9}, {300, 10, 9}, {300, 1000, 199}, {3, 1, 0}, {3, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, linger " << c.linger);
        pool->Clear();
        Add(c.points, 1, 0, c.linger);
        EXPECT_EQ(DrawOneRibbon(), c.quads);
    }
}

TEST_F(TrailTest, AnAbandonedRibbonShortensEachFrameAndIsFreed) {
    Add(50);
    EXPECT_EQ(DrawOneRibbon(), 9u);  // the draw right after the last point
    // The fade grows by one per draw and takes one quad each time, so the tenth draw after the
    // last point shows nothing and frees the slot. The loop ends at 1 because an unsigned counter
    // never falls below 0.
    for (UINT expected = 8; expected >= 1; --expected) {
        EXPECT_EQ(DrawOneRibbon(), expected);
        EXPECT_EQ(pool->active[0], 1);
    }
    EXPECT_EQ(DrawOneRibbon(), 0u);
    EXPECT_EQ(pool->active[0], 0);
    EXPECT_EQ(DrawOneRibbon(), 0u);
}

TEST_F(TrailTest, FramesWithoutDrawingStillAgeTheRibbon) {
    Add(50);
    g_GameState.skipDraw = 1;
    EXPECT_EQ(DrawOneRibbon(), 0u);
    EXPECT_EQ(DrawOneRibbon(), 0u);
    g_GameState.skipDraw = 0;
    EXPECT_EQ(DrawOneRibbon(), 7u);  // two frames of fading went by unseen
}

TEST_F(TrailTest, AKeptRibbonStaysAtFullLength) {
    for (int frame = 0; frame < 30; ++frame) {
        Add(1);
        // Frame f has f + 1 points and so f quads, up to the 9 that linger 10 allows. Frame 1
        // expects one quad, so the single point of frame 0 must survive a draw that shows nothing.
        EXPECT_EQ(DrawOneRibbon(), frame == 0 ? 0u : (UINT)std::min(frame, 9)) << frame;
    }
}

TEST_F(TrailTest, NewPointsReviveAFadingRibbonWithItsOldPoints) {
    Add(20, 1, 0, 10, 0.4f);
    for (int i = 0; i < 5; ++i) DrawQuads();
    EXPECT_EQ(pool->trails[0].fade, 5);
    // The key still has its ribbon, so the linger of 99 and the width of 3 passed here are
    // ignored: the values of the first point stay, with halfWidth at half of 0.4.
    pool->AddPoint(100, 0, 0, 1, 0, 99, 3.0f);
    EXPECT_EQ(pool->trails[0].fade, 0);
    EXPECT_EQ(pool->trails[0].linger, 10);
    EXPECT_EQ(pool->trails[0].halfWidth, 0.2f);
    EXPECT_EQ(pool->count[0], 21);
    EXPECT_EQ(pool->next, 1);
    EXPECT_EQ(DrawOneRibbon(), 9u);
}

TEST_F(TrailTest, KeysFindTheirOwnRibbon) {
    pool->AddPoint(0, 0, 0, 1, 0, 10, 1);
    pool->AddPoint(0, 1, 0, 2, 0, 10, 1);
    pool->AddPoint(0, 2, 0, 1, 1, 10, 1);
    pool->AddPoint(1, 0, 0, 1, 0, 10, 1);
    pool->AddPoint(1, 2, 0, 1, 1, 10, 1);
    pool->AddPoint(2, 0, 0, 1, 0, 10, 1);
    EXPECT_EQ(pool->next, 3);
    EXPECT_EQ(pool->count[0], 3);
    EXPECT_EQ(pool->count[1], 1);
    EXPECT_EQ(pool->count[2], 2);
    EXPECT_EQ(pool->sourceKey[1], 2);
    EXPECT_EQ(pool->indexKey[2], 1);
    EXPECT_EQ(pool->trails[0].points[pool->trails[0].head], D3DXVECTOR3(2, 0, 0));
    // Two points in one frame both go in.
    pool->AddPoint(3, 0, 0, 1, 0, 10, 1);
    pool->AddPoint(4, 0, 0, 1, 0, 10, 1);
    EXPECT_EQ(pool->count[0], 5);
    // Slot 0 has five points and slot 2 has two; slot 1 has a single point and draws nothing.
    EXPECT_EQ(DrawQuads(), (std::vector<UINT>{4, 1}));
}

TEST_F(TrailTest, TheRingKeepsTheLast200PointsAndTheCountStops) {
    // Linger 20000 is out of reach, so the ring alone limits the length. Point 10049 lands at
    // index 49, and index 50, the next to be overwritten, holds the oldest one left, 9850.
    for (int i = 0; i < 10050; ++i) pool->AddPoint((float)i, 0, 0, 7, 3, 20000, 1);
    const Trail& t = pool->trails[0];
    EXPECT_EQ(pool->count[0], 10000);
    EXPECT_EQ(t.head, 10049 % 200);
    EXPECT_EQ(t.points[t.head], D3DXVECTOR3(10049, 0, 0));
    EXPECT_EQ(t.points[(t.head + 1) % 200], D3DXVECTOR3(10049 - 199, 0, 0));
    EXPECT_EQ(DrawOneRibbon(), 199u);
}

TEST_F(TrailTest, The65thKeyTakesOverTheNextSlot) {
    for (int k = 0; k < 64; ++k) pool->AddPoint(0, 0, 0, 1, (uint8_t)k, 10, 1);
    EXPECT_EQ(pool->next, 0);
    for (int k = 0; k < 64; ++k) EXPECT_EQ(pool->active[k], 1);
    pool->AddPoint(0, 0, 0, 1, 0, 10, 1);  // an existing key
    EXPECT_EQ(pool->count[0], 2);
    // After 64 keys next has wrapped to 0, and a new key takes that slot although its ribbon is
    // still active. Points, linger and width start afresh.
    pool->AddPoint(5, 5, 5, 2, 200, 30, 2);
    EXPECT_EQ(pool->next, 1);
    EXPECT_EQ(pool->sourceKey[0], 2);
    EXPECT_EQ(pool->indexKey[0], 200);
    EXPECT_EQ(pool->count[0], 1);
    EXPECT_EQ(pool->trails[0].head, 0);
    EXPECT_EQ(pool->trails[0].linger, 30);
    EXPECT_EQ(pool->trails[0].halfWidth, 1.0f);
    // The old key now starts a ribbon of its own in slot 1.
    pool->AddPoint(0, 0, 0, 1, 0, 10, 1);
    EXPECT_EQ(pool->sourceKey[1], 1);
    EXPECT_EQ(pool->indexKey[1], 0);
    EXPECT_EQ(pool->count[1], 1);
}

TEST_F(TrailTest, ClearForgetsEverythingAndClearActiveHides) {
    Add(5, 1, 0);
    Add(5, 2, 0);
    // ClearActive drops the active flags but leaves counts and next alone, while Clear also zeroes
    // keys and points.
    pool->ClearActive();
    EXPECT_TRUE(DrawQuads().empty());
    EXPECT_EQ(pool->count[0], 5);
    EXPECT_EQ(pool->next, 2);
    pool->Clear();
    EXPECT_EQ(pool->next, 0);
    EXPECT_EQ(pool->count[0], 0);
    EXPECT_EQ(pool->sourceKey[1], 0);
    EXPECT_EQ(pool->trails[0].points[1], D3DXVECTOR3(0, 0, 0));
}

TEST_F(TrailTest, StripFacesTheCameraAndFadesTowardItsOldestPoint) {
    // A ribbon along +X in front of a camera on -Z: its sides run along Y.
    Add(4, 1, 0, 10, 0.4f);
    pool->Draw();
    ASSERT_EQ(device->draws.size(), 1u);
    const RecordedDraw& d = device->draws[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(d.primitiveCount, 6u);
    EXPECT_EQ(d.fvf, 0x142u);
    EXPECT_TRUE(D3DXMatrixIsIdentity((const D3DXMATRIX*)&d.world));
    EXPECT_EQ(d.lighting, 0u);
    EXPECT_EQ(d.zWrite, 0u);
    EXPECT_EQ(d.alphaBlend, 1u);
    EXPECT_EQ(d.srcBlend, (DWORD)D3DBLEND_SRCALPHA);
    EXPECT_EQ(d.destBlend, (DWORD)D3DBLEND_ONE);
    // The points lie at x = 1, 1.5, 2 and 2.5, and the quads run from the newest back. In a quad,
    // vertex 0 is the older end, vertex 1 the newer end of the same side, and vertex 2 the older
    // end of the other side.
    const float newest = 1.0f + 3 * 0.5f;
    for (UINT q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        D3DXVECTOR3 a = d.Position(q * 6), aPrev = d.Position(q * 6 + 1), b = d.Position(q * 6 + 2);
        EXPECT_NEAR(a.x, newest - 0.5f * (q + 1), 1e-5f);
        EXPECT_NEAR(aPrev.x, newest - 0.5f * q, 1e-5f);
        EXPECT_NEAR(std::fabs(a.y - b.y), 0.4f, 1e-5f);
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.z, 0.0f, 1e-5f);
        EXPECT_EQ(d.Position(q * 6 + 3), d.Position(q * 6 + 4) + (d.Position(q * 6 + 1) - d.Position(q * 6)));
        // Texture v runs from the newest point, one unit over the three segments.
        EXPECT_FLOAT_EQ(d.TexCoord(q * 6).y, (q + 1) / 3.0f);
        EXPECT_FLOAT_EQ(d.TexCoord(q * 6 + 1).y, q / 3.0f);
        EXPECT_EQ(d.TexCoord(q * 6 + 2).x, 1.0f);
        // Alpha goes by age over linger, not by the ribbon's length: 229, 204 and 178 here, so a
        // ribbon of four points does not reach 0 at its end.
        EXPECT_EQ(Alpha(d, q), (int)((10.0f - (q + 1)) / 10.0f * 255.0f));
        EXPECT_EQ(d.Diffuse(q * 6 + 5) & 0xFFFFFF, 0xFFFFFFu);
        // Both triangles of a quad face the camera the same way.
        float w0 = ScreenWinding(d, q * 6, q * 6 + 1, q * 6 + 2), w1 = ScreenWinding(d, q * 6 + 3, q * 6 + 4, q * 6 + 5);
        EXPECT_NE(w0, 0.0f);
        EXPECT_EQ(w0 > 0, w1 > 0);
    }
    // Afterwards lighting and z-writes are back on and blending is off.
    EXPECT_EQ(device->RenderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(device->RenderState(D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(device->RenderState(D3DRS_ALPHABLENDENABLE), 0u);
}

TEST_F(TrailTest, StripTurnsToFaceACameraAbove) {
    // The small z offset keeps the view line from being exactly vertical, where a Y up vector
    // would give the camera no defined right axis.
    LookFrom(D3DXVECTOR3(1.5f, 10, -0.01f), D3DXVECTOR3(1.5f, 0, 0));
    Add(3, 1, 0, 10, 1.0f);
    pool->Draw();
    const RecordedDraw& d = device->draws.at(0);
    D3DXVECTOR3 a = d.Position(0), b = d.Position(2);
    // Seen from above, the ribbon lies flat: its width runs along Z.
    EXPECT_NEAR(std::fabs(a.z - b.z), 1.0f, 1e-2f);
    EXPECT_NEAR(a.y, b.y, 1e-2f);
}

TEST_F(TrailTest, TextureLengthFollowsTheShorterOfLingerAndPoints) {
    struct Case {
        int points;
        int16_t linger;
        float lastV;  // v of the oldest drawn point
    };
    // The texture spans the smaller of linger and points - 1 segments. With 50 points, 9 segments
    // are drawn out of 10, so v ends at 0.9; with 10 points it is 9 out of 9.
    const Case cases[] = {{3, 10, 1.0f}, {50, 10, 0.9f}, {11, 10, 0.9f}, {10, 10, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, linger " << c.linger);
        pool->Clear();
        Add(c.points, 1, 0, c.linger);
        device->ClearRecord();
        pool->Draw();
        const RecordedDraw& d = device->draws.at(0);
        EXPECT_FLOAT_EQ(d.TexCoord((d.primitiveCount / 2 - 1) * 6).y, c.lastV);
    }
}
