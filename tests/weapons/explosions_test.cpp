/*
 * Runs explosion records and their drawing on a recording device, with a new ExplosionEffects for
 * each test. Spawn puts a blast into its owner's ring, Update ages and grows it, and UpdateAndDraw
 * does a whole battle frame, so the tests read either the record's fields or the number of draws
 * made. A blast in view gives two draws, a shell and an inner ball, and a single one once the ball
 * has faded. The rings start at 0 and advance before use, so an owner's first blast lands in slot
 * 1.
 */
#include "weapons/explosions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/game_state.h"
#include "tests/weapons/battle_effect_scene.h"

namespace {

class ExplosionTest : public BattleEffectScene {
protected:
    void SetUp() override {
        BattleEffectScene::SetUp();
        fx = std::make_unique<ExplosionEffects>();
        // Small spheres in place of the two blast meshes: each draw shows which one was drawn.
        fx->meshes[0].CreateSphere(1.0f, 6, 4, 1, 1, 1, 1);
        fx->meshes[1].CreateSphere(0.5f, 6, 4, 1, 1, 1, 1);
        fx->nodes[0].Attach(&fx->meshes[0], 0, 0, 0, 1.0f);
        fx->nodes[1].Attach(&fx->meshes[1], 0, 0, 0, 1.0f);
        // Keeps the node's untouched matrix; SkippedOrUnseenFramesStillAge checks that drawing
        // leaves the node equal to it.
        fx->savedMatrix = fx->nodes[0].local;
    }
    void TearDown() override {
        fx.reset();
        BattleEffectScene::TearDown();
    }
    // One battle frame; the number of draws it made.
    size_t Frame() {
        device->ClearRecord();
        fx->UpdateAndDraw();
        return device->draws.size();
    }
    std::unique_ptr<ExplosionEffects> fx;
};

}  // namespace

TEST_F(ExplosionTest, TheRingAdvancesBeforeUseAndTheSeventeenthOverwritesTheFirst) {
    int16_t first = fx->Spawn(0, 2, 5, 0, 0, 0, 10.0f, 1.0f, 0.1f, 20);
    EXPECT_EQ(first, 1);
    // With the first spawn this makes sixteen, filling slots 1 to 15 and then 0, so the next one
    // goes to slot 1 again.
    for (int i = 1; i < 16; ++i) fx->Spawn(0, 2, 5, 0, 0, 0, 10.0f, 1.0f, 0.1f, 20);
    EXPECT_EQ(fx->next[2], 0);
    EXPECT_EQ(fx->Spawn(1, 2, 7, 3, 4, 5, 2.0f, 1.0f, 0.1f, 20), 1);
    EXPECT_EQ(fx->records[2][1].source, 1);
    EXPECT_EQ(fx->records[2][1].shotIndex, 7);
    EXPECT_EQ(fx->records[2][1].position, D3DXVECTOR3(3, 4, 5));
    EXPECT_EQ(fx->next[0], 0);  // other owners untouched
}

TEST_F(ExplosionTest, AnOwnerOutsideTheTableSpawnsNothing) {
    // Owners run from 0 to 5, so 6 and -1 are the nearest values outside; the loop below shows
    // that a refused spawn advances no ring.
    EXPECT_EQ(fx->Spawn(0, 6, 0, 0, 0, 0, 1, 1, 0, 10), -1);
    EXPECT_EQ(fx->Spawn(0, -1, 0, 0, 0, 0, 1, 1, 0, 10), -1);
    for (int16_t n : fx->next) EXPECT_EQ(n, 0);
}

TEST_F(ExplosionTest, GrowsEveryFrameAndItsBlastReachesASphereAtTheEdge) {
    int16_t s = fx->Spawn(1, 0, 3, 10, 0, 0, 50.0f, 2.0f, 0.5f, 10);
    for (int f = 0; f < 4; ++f) fx->Update();
    const Explosion& e = fx->records[0][s];
    EXPECT_EQ(e.frame, 4);
    EXPECT_FLOAT_EQ(e.scale, 4.0f);
    // What combat reads: a live record, its centre, scale, damage and source.
    ASSERT_TRUE(e.Live());
    EXPECT_EQ(e.damage, 50.0f);
    D3DXVECTOR3 edge(10.0f + e.scale + 0.5f, 0, 0);  // a robot sphere of radius 0.6 just outside
    D3DXVECTOR3 off = edge - e.position;
    // The distance is 4.5: beyond the blast's own radius of 4, but within 4 + 0.6 = 4.6 once the
    // sphere's radius is added.
    EXPECT_LT(D3DXVec3Length(&off), e.scale + 0.6f);
    EXPECT_GT(D3DXVec3Length(&off), e.scale);
}

TEST_F(ExplosionTest, BallColourGoesWhiteYellowRedAndDark) {
    struct Case {
        float u, r, g, b, a;
        bool drawn;
    };
    // The expected values lie on straight ramps: from 0.75 down alpha is 2 * (u - 0.25), green is
    // 4 * (u - 0.5) until 0.5, and below that red is 4 * (u - 0.25). So u = 0.6 gives green 0.4
    // and alpha 0.7.
    const Case cases[] = {
        {1.0f, 1, 1, 1, 1, true},     {0.8f, 1, 1, 1, 1, true},      {0.75f, 1, 1, 0, 1, true},
        {0.6f, 1, 0.4f, 0, 0.7f, true}, {0.5f, 1, 0, 0, 0.5f, true}, {0.3f, 0.2f, 0, 0, 0.1f, true},
        {0.25f, 0, 0, 0, 0, false},   {0.0f, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        float r = -1, g = -1, b = -1, a = -1;
        ASSERT_EQ(ExplosionBallColour(c.u, &r, &g, &b, &a), c.drawn) << c.u;
        if (!c.drawn) continue;
        EXPECT_NEAR(r, c.r, 1e-5) << c.u;
        EXPECT_NEAR(g, c.g, 1e-5) << c.u;
        EXPECT_NEAR(b, c.b, 1e-5) << c.u;
        EXPECT_NEAR(a, c.a, 1e-5) << c.u;
    }
}

TEST_F(ExplosionTest, ADurationOfOneDrawsOnlyAClearShellOnce) {
    fx->Spawn(0, 1, 0, 0, 0, 0, 1, 1, 0, 1);
    ASSERT_EQ(Frame(), 1u);
    EXPECT_EQ(device->draws[0].material.Diffuse.a, 0.0f);
    EXPECT_FALSE(fx->records[1][1].Live());
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(ExplosionTest, TheInnerBallStopsAtThreeQuartersOfItsLife) {
    fx->Spawn(0, 0, 0, 0, 0, 0, 1, 1, 0, 20);
    std::vector<size_t> draws;
    for (int f = 1; f <= 20; ++f) draws.push_back(Frame());
    // Frame 15 of 20 leaves 5 / 20 = 0.25 of the life, the value at which ExplosionBallColour
    // reports no ball; frame 14 leaves 0.3 and still has one.
    for (int f = 1; f <= 20; ++f) EXPECT_EQ(draws[f - 1], f < 15 ? 2u : 1u) << f;
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(ExplosionTest, SkippedOrUnseenFramesStillAge) {
    int16_t s = fx->Spawn(0, 0, 0, 0, 0, 0, 1, 1, 0, 10);
    g_GameState.skipDraw = 1;
    EXPECT_EQ(Frame(), 0u);
    g_GameState.skipDraw = 0;
    fx->records[0][s].position = D3DXVECTOR3(0, 0, -100);  // behind the camera
    EXPECT_EQ(Frame(), 0u);
    // Both frames without draws have aged the record, the skipped one and the one out of view.
    EXPECT_EQ(fx->records[0][s].frame, 2);
    // Drawing leaves the shared nodes as loaded.
    fx->records[0][s].position = D3DXVECTOR3(0, 0, 0);
    EXPECT_EQ(Frame(), 2u);
    EXPECT_EQ(memcmp(&fx->nodes[0].local, &fx->savedMatrix, sizeof(D3DXMATRIX)), 0);
}

TEST_F(ExplosionTest, ResetAllKillsEveryRecord) {
    for (int o = 0; o < 6; ++o) fx->Spawn(0, (int16_t)o, 0, 0, 0, 0, 1, 1, 0, 50);
    fx->ResetAll();
    for (auto& owner : fx->records)
        for (const Explosion& e : owner) EXPECT_FALSE(e.Live());
    EXPECT_EQ(Frame(), 0u);
}
