/*
 * These tests drive the spark, splash, flake and smoke puff pools directly and read back their
 * records, counters and recorded draws. A spawn writes the entry at the pool's ring index and
 * advances the index, an update ages the entries, and a draw hands the visible ones to the
 * recording device. Most tests own a pool on the heap, while the last works on the global arena,
 * splash emitters and robots and puts back what it changed. The effect level and spark count in
 * the global game state decide how many particles a spawn starts, so the fixture sets both before
 * each test.
 */
#include "weapons/impact_pools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/arena.h"
#include "game/game_state.h"
#include "platform/os/game_rand.h"
#include "robot/robot.h"
#include "tests/weapons/battle_effect_scene.h"

namespace {

class PoolTest : public BattleEffectScene {
protected:
    // Level and seed are set after the base scene, so they hold whatever its set-up leaves behind.
    // Tests that need another level call SetLevel again.
    void SetUp() override {
        BattleEffectScene::SetUp();
        SetLevel(2);
        SeedRandomSequences(7);
    }
    // Keeps the level and its spark count in step, since the pools' expected numbers depend on
    // both. The level indexes a table of three, so it must be 0, 1 or 2.
    static void SetLevel(short level) {
        static const int kSparks[3] = {1, 3, 5};
        g_GameState.effectLevel = level;
        g_GameState.sparkCount = kSparks[level];
    }
};

// A model for the puffs: a small sphere on its node.
struct PuffModel {
    // The node is given the address of the mesh beside it, so a PuffModel must stay in place and
    // outlive the pool that draws with it.
    PuffModel() {
        mesh.CreateSphere(1.0f, 4, 3, 1, 1, 1, 1);
        node.Attach(&mesh, 0, 0, 0, 1.0f);
    }
    Mesh mesh;
    Object3D node;
};

}  // namespace

TEST_F(PoolTest, SparksStartOneMoreThanTheSparkCountInTheirClassRanges) {
    auto sparks = std::make_unique<SparkEmitter>();
    sparks->InitParams();
    sparks->Spawn(1, 2, 3, 4);
    // Level 2 gives a spark count of 5, and 5 + 1 = 6.
    EXPECT_EQ(sparks->sprays[0].count, 6);
    EXPECT_EQ(sparks->sprays[0].position, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(sparks->params.sizeMin, 3.0f);
    EXPECT_EQ(sparks->params.speedMax, 6.0f);
    // A class outside 1-5 keeps the sizes of the spawn before.
    sparks->Spawn(0, 0, 0, 9);
    EXPECT_EQ(sparks->params.sizeMin, 3.0f);
    sparks->Spawn(0, 0, 0, 1);
    EXPECT_EQ(sparks->params.sizeMax, 0.5f);
    // Three spawns, three slots: the one with the unknown class took a slot too.
    EXPECT_EQ(sparks->next, 3);
}

TEST_F(PoolTest, TheFiftyFirstSparkReusesTheFirstSpray) {
    auto sparks = std::make_unique<SparkEmitter>();
    sparks->InitParams();
    // Fifty spawns fill the ring exactly, which brings the index back to 0.
    for (int i = 0; i < 50; ++i) sparks->Spawn((float)i, 0, 0, 2);
    EXPECT_EQ(sparks->next, 0);
    sparks->Spawn(99, 0, 0, 2);
    EXPECT_EQ(sparks->sprays[0].position.x, 99.0f);
    EXPECT_EQ(sparks->sprays[1].position.x, 1.0f);
}

TEST_F(PoolTest, SplashesStartSixDropsPerSparkCountAndTwiceForLargeOnes) {
    auto splashes = std::make_unique<SplashEmitters>();
    splashes->InitParams();
    splashes->Spawn(0, 0, 0, 1);
    splashes->Spawn(0, 0, 0, 2);
    // Spark count 5 x 6 drops = 30, doubled to 60 for size 2.
    EXPECT_EQ(splashes->sprays[0].count, 30);
    EXPECT_EQ(splashes->sprays[1].count, 60);
    EXPECT_EQ(splashes->sprays[1].acceleration, D3DXVECTOR3(0, -5.5f, 0));
    EXPECT_EQ(splashes->sprays[1].velocityBox.minY, 0.5f);
}

TEST_F(PoolTest, SprayPoolsAgeOnSkippedFramesAndDrawOnlyWhenShown) {
    auto sparks = std::make_unique<SparkEmitter>();
    sparks->InitParams();
    sparks->Spawn(0, 0, 0, 1);
    sparks->Update();
    EXPECT_GT(sparks->sprays[0].particles[0].age, 0.0f);
    EXPECT_TRUE(device->draws.empty());
    sparks->Draw();
    ASSERT_EQ(device->draws.size(), 1u);
    // Six sparks at two triangles each make 12 primitives in a single draw.
    EXPECT_EQ(device->draws[0].primitiveCount, 12u);
    EXPECT_EQ(device->draws[0].lighting, 0u);
    EXPECT_EQ(device->draws[0].zWrite, 0u);
}

TEST_F(PoolTest, FlakesFollowTheEffectLevel) {
    struct Case {
        short level;
        int16_t count;
        int spawned;
    };
    // Level 2 spawns the full count and level 1 half of it rounded down, so 5 gives 2 and 1 gives
    // 0. Level 0 and a negative count spawn nothing and leave the index at 0.
    const Case cases[] = {{2, 5, 5}, {1, 5, 2}, {1, 1, 0}, {0, 5, 0}, {2, -3, 0}};
    for (const Case& c : cases) {
        SetLevel(c.level);
        auto flakes = std::make_unique<FlakeDebris>();
        flakes->Clear();
        flakes->Spawn(c.count, 1, 2, 3);
        EXPECT_EQ(flakes->next, c.spawned) << c.level << " " << c.count;
    }
}

TEST_F(PoolTest, AFlakeStartsInItsRangesAndFliesFasterAsItAges) {
    auto flakes = std::make_unique<FlakeDebris>();
    flakes->Clear();
    flakes->Spawn(1, 0, 0, 0);
    // Copied before any update, because the expected path below needs the velocity at birth.
    const Flake f = flakes->flakes[0];
    EXPECT_GE(f.life, 0.5f);
    EXPECT_LE(f.life, 1.0f);
    EXPECT_GE(f.alpha, 200.0f);
    EXPECT_LE(f.alpha, 255.0f);
    float speed = D3DXVec3Length(&f.velocity);
    EXPECT_GE(speed, 0.0099f);
    EXPECT_LE(speed, 0.1001f);
    SetFps(30);
    flakes->Update();
    flakes->Update();
    D3DXVECTOR3 moved = flakes->flakes[0].position;
    // Steps of velocity x age: 1/30, then 2/30.
    D3DXVECTOR3 expected = f.velocity * (1.0f / 30.0f) + f.velocity * (2.0f / 30.0f);
    EXPECT_NEAR(moved.x, expected.x, 1e-6);
    EXPECT_NEAR(moved.z, expected.z, 1e-6);
}

TEST_F(PoolTest, FlakesDrawAsThinStreaksOnlyOnShownFrames) {
    auto flakes = std::make_unique<FlakeDebris>();
    flakes->mesh.CreateSphere(1.0f, 4, 3, 1, 1, 1, 1);
    flakes->node.Attach(&flakes->mesh, 0, 0, 0, 1.0f);
    flakes->savedMatrix = flakes->node.local;
    flakes->Clear();
    flakes->Spawn(3, 0, 0, 0);
    g_GameState.skipDraw = 1;
    flakes->UpdateAndDraw();
    EXPECT_TRUE(device->draws.empty());
    g_GameState.skipDraw = 0;
    flakes->UpdateAndDraw();
    EXPECT_EQ(device->draws.size(), 3u);
    // All flakes are drawn through one shared node, so its matrix must be back at the saved one
    // after the last of them.
    EXPECT_EQ(memcmp(&flakes->node.local, &flakes->savedMatrix, sizeof(D3DXMATRIX)), 0);
    SetLevel(0);
    device->ClearRecord();
    float age = flakes->flakes[0].age;
    flakes->UpdateAndDraw();
    EXPECT_TRUE(device->draws.empty());
    // At level 0 the flakes are frozen as well as hidden: their age stands still.
    EXPECT_EQ(flakes->flakes[0].age, age);
}

TEST_F(PoolTest, APuffOfLifeThirtyIsDrawnThirtyTimesFadingToClear) {
    PuffModel model;
    auto puffs = std::make_unique<SmokePuffPool>();
    puffs->Clear();
    puffs->Add(0, 0, 0, 30, 0.5f, 0.05f, &model.node);
    std::vector<float> alphas;
    for (int f = 0; f < 32; ++f) {
        // The record is cleared each frame so that every draw is collected once.
        device->ClearRecord();
        puffs->Update();
        puffs->Draw();
        for (const RecordedDraw& d : device->draws) alphas.push_back(d.material.Diffuse.a);
    }
    // Update comes before Draw, so the first picture has age 1 and alpha 1 - 1/30 = 29/30. The
    // thirtieth has age 30 and alpha 0 and is still drawn; frames 31 and 32 add nothing.
    ASSERT_EQ(alphas.size(), 30u);
    EXPECT_NEAR(alphas.front(), 29.0f / 30.0f, 1e-6);
    EXPECT_EQ(alphas.back(), 0.0f);
}

TEST_F(PoolTest, APuffWithoutSizeAgesButIsNotDrawn) {
    PuffModel model;
    auto puffs = std::make_unique<SmokePuffPool>();
    puffs->Clear();
    // Size 0.1 changing by -0.1 per update is down to 0 at the first draw.
    puffs->Add(0, 0, 0, 10, 0.1f, -0.1f, &model.node);
    puffs->Update();
    puffs->Draw();
    EXPECT_TRUE(device->draws.empty());
    EXPECT_EQ(puffs->puffs[0].age, 1);
}

TEST_F(PoolTest, PoolsDropTheirOldestEntryWhenFull) {
    auto puffs = std::make_unique<SmokePuffPool>();
    puffs->Clear();
    // One more than the pool holds, so the last puff lands in slot 0. No node is needed as nothing
    // is drawn here.
    for (int i = 0; i <= SMOKE_PUFF_COUNT; ++i) puffs->Add((float)i, 0, 0, 10, 1, 0, nullptr);
    EXPECT_EQ(puffs->puffs[0].position.x, (float)SMOKE_PUFF_COUNT);
    EXPECT_EQ(puffs->puffs[1].position.x, 1.0f);
    auto flakes = std::make_unique<FlakeDebris>();
    flakes->Clear();
    flakes->Spawn(FLAKE_COUNT, 0, 0, 0);
    flakes->Spawn(1, 5, 0, 0);
    EXPECT_EQ(flakes->flakes[0].position.x, 5.0f);
    EXPECT_EQ(flakes->next, 1);
    auto splashes = std::make_unique<SplashEmitters>();
    for (int i = 0; i <= SPLASH_SPRAY_COUNT; ++i) splashes->Spawn((float)i, 0, 0, 1);
    EXPECT_EQ(splashes->sprays[0].position.x, (float)SPLASH_SPRAY_COUNT);
}

TEST_F(PoolTest, ExpiringEndsEveryPuff) {
    auto puffs = std::make_unique<SmokePuffPool>();
    puffs->Clear();
    for (int i = 0; i < 5; ++i) puffs->Add(0, 0, 0, 30, 1, 0, nullptr);
    puffs->ExpireAll();
    // The aged flags are read after an update, which is the step that must leave the expired puffs
    // out.
    puffs->Update();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(puffs->aged[i], 0);
}

TEST_F(PoolTest, AWaterCrossingSpraysAtTheSurfaceThroughTheArenasSeam) {
    SplashEffectsFn savedFn = g_SplashEffects;
    uint8_t savedWater = g_Arena.hasWater;
    int16_t savedNext = g_SplashEmitters.next;
    g_SplashEffects = SpawnSplashEffects;
    g_Arena.hasWater = 1;
    g_SplashEmitters.InitParams();
    // The path falls from y 0.2 to -0.1, so it crosses the surface and the spray sits at y 0. Size
    // 2 gives 60 drops, and the last argument 0 starts no dust spray on a robot.
    g_Arena.Splash(4, 0.2f, 6, 4, -0.1f, 6, 4.4f, 2, 0);
    EXPECT_EQ(g_SplashEmitters.next, 1);
    EXPECT_EQ(g_SplashEmitters.sprays[0].position, D3DXVECTOR3(4, 0, 6));
    EXPECT_EQ(g_SplashEmitters.sprays[0].count, 60);
    EXPECT_EQ(g_Robots[3].dustSpray.finished, 1);
    g_Arena.Splash(4, 0.2f, 6, 4, -0.1f, 6, 4.4f, 2, 3);  // a robot
    EXPECT_EQ(g_Robots[3].dustSpray.count, 6);
    EXPECT_EQ(g_Robots[3].dustSpray.position, D3DXVECTOR3(4, 1.4f, 6));
    g_Robots[3].dustSpray.Stop();
    g_Arena.Splash(4, -3, 6, 4, -2.5f, 6, 4.4f, 1, 0);  // stays under water
    // Both ends lie below the surface, so the index stays at the 2 left by the two crossings
    // before.
    EXPECT_EQ(g_SplashEmitters.next, 2);
    // The emitters, arena and hook are shared by the whole test program, so they are stopped and
    // restored for the tests that follow.
    g_SplashEmitters.StopAll();
    g_SplashEmitters.next = savedNext;
    g_Arena.hasWater = savedWater;
    g_SplashEffects = savedFn;
}
