// The arena: every arena of the generated tree loads with its catalogue values and stands its
// robots on ground; the ray and sphere queries on small hand-made scenes; the bounded tree planting
// and mesh retries; the water crossings and the star field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/device3d.h"
#include "game/arena.h"
#include "game/arena_catalogue.h"
#include "game/game_state.h"
#include "platform/os/clock.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "platform/render/recording_device.h"
#include "tests/support/arena_view.h"
#include "tests/support/cpu_mesh.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

// Runs with the generated tree as the program folder, from another current folder.
class BuiltArenaTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        here_ = cwd;
        ASSERT_TRUE(app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetTestClock(&clock);
        g_GameState.effectLevel = 1;
    }
    void TearDown() override {
        g_Arena.Unload();
        SetTestClock(nullptr);
        SetProgramFolderForTests("");
        // The loaders build their paths from the program folder and never move the current one.
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        EXPECT_EQ(here_, cwd);
    }

    HeadlessApp app{RenderBackend::Recording};
    ManualClock clock;

private:
    std::string here_;
};

struct Expected {
    short meshes, instances, colliding, firstTree;
    bool trees;
    short sky;
    int fog, light, water;  // light -1: kept from the arena before
    float halfWidth, halfHeight;
    D3DCOLOR background;
    D3DXVECTOR3 red, redDir, blue, blueDir, sun, lightDir;
    float lightColour[4];
    short overlay, treeGround;
    int wading;
};

const D3DXVECTOR3 kDefaultDir(-1, 0, 1);

const Expected kExpected[ARENA_COUNT] = {
    {13, 13, 1, 0, false, -1, 0, 1, 0, 28.5f, 27, 0xFF000000, {25, 0, 0}, {0, 0, 1}, {-25, 0, 0}, {0, 0, 1},
     {20, 2, 0}, {0, -1, 0}, {1, 1, 1, 0}, -1, -1, 0},
    {63, 263, 63, 63, true, 0, 1, -1, 0, 50, 50, 0xFF7281A3, {45, 15, 30}, {-1, 0, 1}, {-45, 15, -30}, {1, 0, -1},
     {20, 2, 0}, {-1, -1, 0}, {0.6f, 0.6f, 0.6f, 0}, -1, -1, 0},
    {19, 19, 19, 0, false, -1, 0, 1, 0, 48, 60, 0xFF000000, {44, 15, -28}, {0, 0, 1}, {-44, 15, 28}, {0, 0, -1},
     {20, 2, 0}, {0, -1, 0}, {1, 1, 1, 0}, -1, -1, 0},
    {44, 44, 44, 0, false, 0, 1, 1, 0, 93, 100, 0xFF7281A3, {-76, 20, 85}, {-1, 0, -1}, {45, 30, 8},
     {-0.7f, 0, -0.7f}, {20, 2, 0}, {-1, -1, 0}, {1, 1, 1, 0}, -1, -1, 0},
    {37, 287, 37, 37, true, 0, 1, 1, 1, 98, 50, 0xFF7281A3, {60, 10, 50}, {0, 0, 1}, {-60, 10, 50}, {0, 0, 1},
     {20, 2, 0}, {-1, -1, 0}, {1, 1, 1, 0}, -1, -1, 0},
    {30, 300, 30, 30, true, 0, 1, -1, 0, 98, 98, 0xFF7281A3, {60, 25, 50}, {-1, 0, 1}, {-50, 25, -20}, {1, 0, -1},
     {20, 2, 0}, {-1, -1, 0}, {0.6f, 0.6f, 0.6f, 0}, -1, -1, 0},
    {90, 300, 90, 90, true, 0, 1, 1, 1, 98, 98, 0xFF7281A3, {60, 20, 15}, {0, 0, 1}, {-60, 20, 35}, {0, 0, -1},
     {0, 2, 20}, {0, -1, -1}, {1, 0.8f, 0.5f, 0}, -1, 76, 0},
    {99, 99, 99, 0, false, 0, 1, -1, 0, 98, 50, 0xFFBBA477, {-40, 25, -40}, kDefaultDir, {40, 25, 40}, kDefaultDir,
     {20, 2, 0}, {-1, -1, 0}, {1, 1, 1, 0}, -1, -1, 1},
    {53, 53, 53, 0, false, 0, 1, 1, 1, 93, 85, 0xFF7281A3, {60, 10, 60}, {-1, 0, 1}, {-60, 10, -60}, {-1, 0, 1},
     {20, 2, 0}, {-1, -1, 0}, {0.1f, 0.1f, 0.1f, 0}, -1, -1, 0},
    {47, 47, 47, 0, false, 0, 0, 1, 0, 113, 100, 0xFF7382A5, {0, 65, 100}, {2, 0, 0}, {0, 35, -100}, {2, 0, 0},
     {20, -10, 0}, {-1, -1, 0}, {0.7f, 0.8f, 0.9f, 0}, -1, -1, 0},
    {66, 66, 66, 0, false, 0, 1, 1, 0, 48, 48, 0xFF7281A3, {38, 20, 38}, kDefaultDir, {-38, 20, -38}, kDefaultDir,
     {0, 2, 20}, {0, -1, -1}, {1, 1, 1, 1}, 16, -1, 0},
    {18, 18, 18, 0, false, 1, 1, 1, 1, 48, 48, 0xFFB97772, {38, 30, 38}, kDefaultDir, {-38, 30, -38}, kDefaultDir,
     {20, 2, 0}, {-1, -1, 0}, {0.6f, 0.6f, 0.6f, 0}, -1, -1, 0},
    {0, 0, 0, 0, false, 10, 1, 1, 0, 70, 70, 0xFF000000, {40, 0, 40}, kDefaultDir, {-40, 0, -40}, kDefaultDir,
     {20, 2, 0}, {-1, -1, 0}, {0.6f, 0.6f, 0.6f, 0}, -1, -1, 0},
    {1, 60, 60, 0, false, 11, 1, 1, 0, 50, 50, 0xFF000000, {30, 0, 30}, kDefaultDir, {-30, 0, -30}, kDefaultDir,
     {20, 2, 0}, {-1, -1, 0}, {0.6f, 0.6f, 0.6f, 0}, -1, -1, 0},
    {18, 18, 18, 0, false, 0, 0, 1, 1, 49, 100, 0xFF7281A3, {40, 15, 30}, {-1, 0, 1}, {-27, 20, -35}, {-1, 0, 1},
     {20, 2, 0}, {-1, -1, 0}, {1, 1, 1, 0}, -1, -1, 0},
    {6, 6, 6, 0, false, -1, 0, 1, 0, 25.5f, 50, 0xFFFFFFFF, {-8, 20, 20}, {-1, 0, -1}, {8, 20, -20}, {1, 0, 1},
     {-20, 2, 0}, {1, -1, 0}, {1, 1, 1, 0}, -1, -1, 0},
    // The default custom arena of the generated tree ("map\test\test.ini").
    {3, 26, 2, 2, true, 0, 1, 1, 0, 48, 48, 0xFF7281A3, {30, 10, 30}, {-1, 0, 1}, {-30, 10, -30}, {1, 0, -1},
     {20, 2, 0}, {-1, -1, 0}, {0.8f, 0.8f, 0.8f, 0}, -1, -1, 0},
};

void ExpectVector(const D3DXVECTOR3& got, const D3DXVECTOR3& want, const char* what, int arena) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what << " of arena " << arena;
    EXPECT_FLOAT_EQ(got.y, want.y) << what << " of arena " << arena;
    EXPECT_FLOAT_EQ(got.z, want.z) << what << " of arena " << arena;
}

TEST_F(BuiltArenaTest, EveryArenaLoadsWithItsCatalogueValues) {
    for (short a = 0; a < ARENA_COUNT; ++a) {
        SCOPED_TRACE(a);
        const Expected& e = kExpected[a];
        g_Arena.Unload();
        g_Arena.useLight = 7;  // arenas that leave the light as it was must not touch it
        g_Arena.Load(a);
        EXPECT_EQ(g_Arena.meshCount, e.meshes);
        EXPECT_EQ(g_Arena.instanceCount, e.instances);
        EXPECT_EQ(g_Arena.collidingCount, e.colliding);
        EXPECT_EQ(g_Arena.billboardTrees, e.trees ? 1 : 0);
        EXPECT_EQ(g_Arena.placeTrees, e.trees ? 1 : 0);
        if (e.trees) {
            EXPECT_EQ(g_Arena.firstTree, e.firstTree);
        }
        EXPECT_EQ(g_Arena.skyMode, e.sky);
        EXPECT_EQ(g_Arena.useFog, e.fog);
        EXPECT_EQ(g_Arena.useLight, e.light < 0 ? 7 : e.light);
        EXPECT_EQ(g_Arena.hasWater, e.water);
        EXPECT_EQ(g_Arena.wading, e.wading);
        EXPECT_FLOAT_EQ(g_Arena.halfWidth, e.halfWidth);
        EXPECT_FLOAT_EQ(g_Arena.halfHeight, e.halfHeight);
        EXPECT_EQ(g_Arena.backgroundColour, e.background);
        ExpectVector(g_Arena.startPosition[0], e.red, "red start", a);
        ExpectVector(g_Arena.startDirection[0], e.redDir, "red direction", a);
        ExpectVector(g_Arena.startPosition[1], e.blue, "blue start", a);
        ExpectVector(g_Arena.startDirection[1], e.blueDir, "blue direction", a);
        ExpectVector(g_Arena.sunOffset, e.sun, "sun offset", a);
        ExpectVector(g_Arena.lightDirection, e.lightDir, "light direction", a);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(g_Arena.lightColour[k], e.lightColour[k]);
        EXPECT_EQ(g_Arena.overlaySlot, e.overlay);
        EXPECT_EQ(g_Arena.treeGroundCount, e.treeGround);
        EXPECT_EQ(g_GameState.spaceArena, e.sky >= 10 ? 1 : 0);
        EXPECT_FLOAT_EQ(g_GameState.farDistance, e.fog ? 60.0f : 200.0f);
        // Every mesh the loader opens is in the tree and loads: nothing was left out.
        int meshSlots = e.trees && a != 16 ? e.meshes + 1 : e.meshes;
        for (int i = 0; i < meshSlots; ++i) EXPECT_NE(g_Arena.meshes[i].d3dxMesh, nullptr) << "mesh " << i;
        EXPECT_EQ(clock.TotalSlept(), 100u) << "one wait, one loader run";
        EXPECT_NE(g_Arena.starMesh.d3dxMesh, nullptr);
        EXPECT_NE(g_Arena.limitMesh.d3dxMesh, nullptr);
        EXPECT_EQ(g_Arena.skyMesh.d3dxMesh != nullptr, e.sky != -1);
        if (e.water) {
            EXPECT_NE(g_Arena.waterTexture.texture, nullptr);
        }
        clock = ManualClock();
    }
}

TEST_F(BuiltArenaTest, TheCityAndTheAsteroidsStandWhereTheirTablesSay) {
    g_Arena.Load(10);
    D3DXVECTOR3 p;
    g_Arena.instances[17].GetWorldPosition(&p);
    EXPECT_FLOAT_EQ(p.x, 44.6407f);
    EXPECT_FLOAT_EQ(p.z, 44.126f);
    g_Arena.instances[49].GetWorldPosition(&p);
    EXPECT_FLOAT_EQ(p.x, -6.63967f);
    g_Arena.instances[16].GetWorldPosition(&p);
    EXPECT_FLOAT_EQ(p.y, 0.005f);
    // Buildings face west: their local +z is world -x.
    D3DXVECTOR3 z;
    g_Arena.instances[30].GetWorldAxisZ(&z);
    EXPECT_NEAR(z.x, -1, 1e-5f);
    for (int i = 17; i < BUILDING_INSTANCES; ++i) {
        EXPECT_GE(g_BuildingPositions[i].x, -43.53f);
        EXPECT_LE(g_BuildingPositions[i].x, 44.6407f);
        EXPECT_GE(g_BuildingPositions[i].z, -42.99f);
        EXPECT_LE(g_BuildingPositions[i].z, 44.71f);
        // Every building stands on street ground.
        float hit[3];
        const D3DXVECTOR3& b = g_BuildingPositions[i];
        EXPECT_TRUE(g_Arena.RayHit(b.x, 60, b.z, 0, -1, 0, hit, 120, nullptr)) << i;
    }
    g_Arena.Unload();
    g_Arena.Load(13);
    for (int i = 0; i < ASTEROID_INSTANCES; ++i) {
        D3DXVECTOR3 c = g_AsteroidPositions[i];
        EXPECT_LE(D3DXVec3Length(&c), 40.0f) << i;
        D3DXQUATERNION q = g_AsteroidOrientations[i];
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f) << i;
    }
    EXPECT_FLOAT_EQ(g_AsteroidPositions[59].x, -13.5892f);
    EXPECT_FLOAT_EQ(g_AsteroidOrientations[1].z, 0.678812f);
}

// A robot set up at a start position falls onto ground: a ray down from the start (pushed back
// inside the bounds, as the arena bounds push a robot) meets ground at or below it.
TEST_F(BuiltArenaTest, EveryStartPositionHasGroundBelowIt) {
    for (short a = 0; a < ARENA_COUNT; ++a) {
        SCOPED_TRACE(a);
        g_Arena.Unload();
        g_Arena.Load(a);
        const float w = g_Arena.halfWidth, h = g_Arena.halfHeight;
        for (short team = 0; team < 2; ++team)
            for (short slot = 0; slot < 6; ++slot) {
                D3DXVECTOR3 p;
                g_Arena.GetStartPosition(&p, slot, team);
                if (g_Arena.skyMode >= 10) {
                    // Space: inside the playing sphere and clear of every rock.
                    EXPECT_LT(D3DXVec3Length(&p), w);
                    for (short i = 0; i < g_Arena.collidingCount; ++i) {
                        D3DXVECTOR3 c;
                        float r;
                        g_Arena.instances[i].GetBoundingSphere(&c, &r);
                        D3DXVECTOR3 d = p - c;
                        EXPECT_GT(D3DXVec3Length(&d), r + 1) << "team " << team << " slot " << slot << " rock " << i;
                    }
                    continue;
                }
                p.x = std::fmax(-w, std::fmin(w, p.x));
                p.z = std::fmax(-w, std::fmin(w, p.z));
                float hit[3];
                ASSERT_TRUE(g_Arena.RayHit(p.x, p.y + 0.5f, p.z, 0, -1, 0, hit, 2 * h, nullptr))
                    << "team " << team << " slot " << slot << " at " << p.x << ", " << p.y << ", " << p.z;
                EXPECT_LE(hit[1], p.y + 0.01f) << "team " << team << " slot " << slot;
                EXPECT_GT(hit[1], -h) << "team " << team << " slot " << slot;
                // Not under water deeper than a robot can stand up in.
                if (g_Arena.hasWater && a != 8) {
                    EXPECT_GT(hit[1], -2.0f) << "team " << team << " slot " << slot;
                }
            }
    }
}

// The desert keeps the default line-up direction (-1, 0, 1).
TEST_F(BuiltArenaTest, TheDesertLinesUpAlongTheDefaultDirection) {
    g_Arena.startDirection[0] = D3DXVECTOR3(5, 0, 5);
    g_Arena.Load(7);
    D3DXVECTOR3 p;
    g_Arena.GetStartPosition(&p, 2, 0);
    ExpectVector(p, {-45, 25, -35}, "red slot 2", 7);
}

TEST_F(BuiltArenaTest, TreesStandOnDryFlatGround) {
    for (short a : {1, 4, 5, 6, 16}) {
        SCOPED_TRACE(a);
        g_Arena.Unload();
        g_Arena.Load(a);
        int standing = 0;
        for (short i = g_Arena.firstTree; i < g_Arena.instanceCount; ++i) {
            if (!g_Arena.instances[i].visible) continue;
            D3DXVECTOR3 p;
            g_Arena.instances[i].GetWorldPosition(&p);
            EXPECT_GE(p.y, 0.0f);
            ++standing;
        }
        // The ground offers flat dry land almost everywhere: nearly every tree finds a spot.
        EXPECT_GE(standing, (g_Arena.instanceCount - g_Arena.firstTree) * 9 / 10);
    }
}

TEST_F(BuiltArenaTest, UnloadFreesTheTreeMeshToo) {
    g_Arena.Load(1);
    ASSERT_NE(g_Arena.meshes[63].d3dxMesh, nullptr);
    g_Arena.Unload();
    EXPECT_EQ(g_Arena.meshCount, 0);
    EXPECT_EQ(g_Arena.meshes[63].d3dxMesh, nullptr);
    EXPECT_EQ(g_Arena.meshes[0].d3dxMesh, nullptr);
    float hit[3];
    EXPECT_EQ(g_Arena.RayHit(0, 50, 0, 0, -1, 0, hit, 100, nullptr), 0);
}

TEST_F(BuiltArenaTest, EmptySpaceHitsNothing) {
    g_Arena.Load(12);
    EXPECT_EQ(g_GameState.spaceArena, 1);
    float hit[3] = {7, 7, 7};
    EXPECT_EQ(g_Arena.RayHit(0, 0, 0, 1, 0, 0, hit, 100, nullptr), 0);
    EXPECT_EQ(hit[0], 7);
    for (const D3DXVECTOR3& s : g_Arena.stars) {
        EXPECT_GE(s.x, -15);
        EXPECT_LE(s.z, 15);
    }
}

// A loaded arena with many pieces answers its rays and contacts through the tree of their spheres;
// the answers are those of the walk over every piece, which it falls back to once a piece's face
// spheres are built again (as when a piece is moved and set up anew).
TEST_F(BuiltArenaTest, RaysAndContactsOfALoadedArenaAreThoseOfTheWalkOverEveryPiece) {
    g_Arena.Load(6);
    ASSERT_GE(g_Arena.collidingCount, 16);
    struct Answer {
        int hit;
        float point[3], triangle[9];
        short contacts;
        float contactTriangles[9 * 6];
    };
    auto ask = [](int q) {
        Answer a{};
        // Downward, slanted and level rays and contacts from points over the whole arena.
        const float x = float((q * 37) % 190 - 95), z = float((q * 53) % 190 - 95), y = float(q % 40);
        const D3DXVECTOR3 dirs[4] = {{0, -1, 0}, {1, -1, 0.5f}, {-1, 0, 0.25f}, {0.3f, 0.2f, -1}};
        const D3DXVECTOR3& d = dirs[q % 4];
        a.hit = g_Arena.RayHit(x, y, z, d.x, d.y, d.z, a.point, q % 3 == 0 ? 9999.0f : 5.0f + float(q % 30), a.triangle);
        D3DXVECTOR3 points[6];
        g_Arena.CollectSphereContacts(D3DXVECTOR3(x, y, z), d, 1.5f, 6, a.contactTriangles, points, &a.contacts);
        return a;
    };
    std::vector<Answer> indexed;
    for (int q = 0; q < 600; ++q) indexed.push_back(ask(q));
    // Face spheres built again for a piece, as they are without moving it: the walk over every piece.
    g_Arena.instances[0].BuildFaceSpheres();
    int hits = 0;
    for (int q = 0; q < 600; ++q) {
        SCOPED_TRACE(q);
        const Answer walked = ask(q);
        ASSERT_EQ(walked.hit, indexed[q].hit);
        hits += walked.hit;
        if (walked.hit) {
            EXPECT_EQ(memcmp(walked.point, indexed[q].point, sizeof walked.point), 0);
            EXPECT_EQ(memcmp(walked.triangle, indexed[q].triangle, sizeof walked.triangle), 0);
        }
        ASSERT_EQ(walked.contacts, indexed[q].contacts);
        EXPECT_EQ(memcmp(walked.contactTriangles, indexed[q].contactTriangles, 9 * sizeof(float) * walked.contacts), 0);
    }
    EXPECT_GT(hits, 100);

    // A piece moved and set up again is found where it now stands.
    g_Arena.Load(6);
    Object3D& piece = g_Arena.instances[5];
    D3DXVECTOR3 p;
    piece.GetWorldPosition(&p);
    piece.SetPosition(p.x, p.y + 500, p.z);
    piece.BuildFaceSpheres();
    D3DXVECTOR3 c;
    float r;
    piece.GetBoundingSphere(&c, &r);
    float hit[3];
    EXPECT_EQ(g_Arena.RayHit(c.x, c.y + r + 1, c.z, 0, -1, 0, hit, 2 * r + 2, nullptr), 1);
}

// Water: a crossing of the surface disturbs the ripple grid under the new point, nothing else does.
TEST_F(BuiltArenaTest, WaterCrossingsDisturbTheRipplesUnderThem) {
    g_Arena.Load(4);
    RippleSurface& r = g_Arena.ripples;
    EXPECT_FLOAT_EQ(r.width, 2 * (98 + 60));
    EXPECT_EQ(r.colour, 0xA0A0FFFFu);
    EXPECT_FLOAT_EQ(r.damping, 0.995f);
    struct Case {
        float oldY, newY, offset;
        short size;
        float amount;  // 0: no splash
    };
    const Case cases[] = {
        {0.2f, -0.1f, 4.4f, 2, -1.0f},   // entering
        {-5, -4, 4.4f, 0, -0.5f},        // the top rises through the surface
        {-3, -2.5f, 4.4f, 2, 0},         // stays under
        {3, 2, 0, 1, 0},                 // stays above
        {0, -0.01f, 0, 1, -0.5f},        // from the surface down
    };
    const float x = 12.3f, z = -20.7f;
    const int column = int((x - r.corner.x) / r.cellWidth), row = int((z - r.corner.y) / r.cellDepth);
    const int point = column + RIPPLE_POINTS * row;
    for (const Case& c : cases) {
        float before = r.values[point][0], other = r.values[point + 1][0];
        g_Arena.Splash(x, c.oldY, z, x, c.newY, z, c.offset, c.size, 0);
        EXPECT_FLOAT_EQ(r.values[point][0], before + c.amount) << c.oldY << " -> " << c.newY;
        EXPECT_FLOAT_EQ(r.values[point + 1][0], other);
    }
    // Without water nothing is disturbed.
    g_Arena.Unload();
    g_Arena.Load(0);
    float before = r.values[point][0];
    g_Arena.Splash(x, 1, z, x, -1, z, 0, 2, 0);
    EXPECT_EQ(r.values[point][0], before);
}

// Drawing, seen through the recording device: which meshes are drawn and with what state.
class ArenaDrawTest : public BuiltArenaTest {
protected:
    void SetUp() override {
        BuiltArenaTest::SetUp();
        rec = RecordingDevice::Current();
        ASSERT_NE(rec, nullptr);
        g_GameState.skipDraw = 0;
    }
    // Loads the arena, looks into it from the red start and records one Arena::Draw.
    void DrawArena(short arena, short effectLevel) {
        g_Arena.Unload();
        g_GameState.effectLevel = effectLevel;
        g_Arena.Load(arena);
        LookAtArenaFromRedStart();
        rec->ClearRecord();
        g_Arena.sunVisible = 7;
        g_Arena.Draw();
    }
    int DrawsWith(const Mesh& mesh) const {
        int n = 0;
        for (const RecordedDraw& d : rec->draws)
            if (mesh.textures && d.texture == mesh.textures[0]) ++n;
        return n;
    }
    RecordingDevice* rec = nullptr;
};

TEST_F(ArenaDrawTest, EffectLevelZeroLeavesOutSkyTreesAndSunInGroundArenasOnly) {
    DrawArena(1, 1);
    EXPECT_GT(DrawsWith(g_Arena.skyMesh), 0);
    EXPECT_GT(DrawsWith(g_Arena.meshes[g_Arena.firstTree]), 0) << "trees";
    EXPECT_NE(g_Arena.sunVisible, 7) << "the sun test ran";

    DrawArena(1, 0);
    EXPECT_EQ(DrawsWith(g_Arena.skyMesh), 0);
    EXPECT_EQ(DrawsWith(g_Arena.meshes[g_Arena.firstTree]), 0) << "trees";
    EXPECT_EQ(g_Arena.sunVisible, 7) << "no sun test";
    EXPECT_GT(DrawsWith(g_Arena.meshes[0]), 0) << "the ground is still drawn";
    EXPECT_FLOAT_EQ(g_GameState.farDistance, 40);
    EXPECT_EQ(rec->RenderState(D3DRS_FOGENABLE), 1u);
    EXPECT_FLOAT_EQ(rec->RenderStateFloat(D3DRS_FOGEND), 40);
    EXPECT_FLOAT_EQ(rec->RenderStateFloat(D3DRS_FOGSTART), 20);

    DrawArena(12, 0);
    EXPECT_GT(DrawsWith(g_Arena.skyMesh), 0) << "space keeps its background";
}

// The city's shadow overlay: blended, unculled, lit by the ambient light alone, in its own material.
TEST_F(ArenaDrawTest, TheOverlayIsDrawnBlendedInItsOwnMaterial) {
    g_Arena.instances[16].alpha = 1;  // the node's alpha is no part of it
    DrawArena(10, 1);
    const Mesh& overlay = g_Arena.meshes[16];
    ASSERT_EQ(overlay.materialCount, 1u);
    const float alpha = overlay.materials[0].Diffuse.a;
    EXPECT_LT(alpha, 1.0f) << "the generated overlay is half transparent";
    int seen = 0;
    for (const RecordedDraw& d : rec->draws) {
        if (d.texture != overlay.textures[0]) continue;
        ++seen;
        EXPECT_EQ(d.alphaBlend, 1u);
        EXPECT_EQ(d.srcBlend, (DWORD)D3DBLEND_SRCALPHA);
        EXPECT_EQ(d.destBlend, (DWORD)D3DBLEND_INVSRCALPHA);
        EXPECT_EQ(d.cullMode, (DWORD)D3DCULL_NONE);
        EXPECT_EQ(d.lighting, 1u);
        EXPECT_FLOAT_EQ(d.material.Diffuse.a, alpha);
    }
    EXPECT_EQ(seen, 1);
    EXPECT_FLOAT_EQ(overlay.materials[0].Diffuse.a, alpha) << "the mesh keeps its material";
    // The buildings after it are drawn opaque and culled again.
    const RecordedDraw& last = rec->draws.back();
    EXPECT_EQ(last.alphaBlend, 0u);
    EXPECT_EQ(last.cullMode, (DWORD)D3DCULL_CCW);
}

// The boundary wall fades in over the last 30 units before a side, in three bands round the robot.
TEST_F(ArenaDrawTest, TheBoundaryWallFadesInNearTheSides) {
    g_Arena.Load(1);  // half width 50
    const float side = 2 * 50 + 1;
    struct Case {
        float distance;  // from the nearest side
        int bands;
        float alpha;
    } cases[] = {{20, 3, 1 - 5.0f / 15}, {10, 3, 1}, {31, 0, 0}, {29, 3, 1 - 14.0f / 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        rec->ClearRecord();
        const D3DXMATRIX before = g_Arena.limitNode.local;
        g_Arena.DrawLimitWallAround(D3DXVECTOR3(50 - c.distance, 7, -3), D3DXVECTOR3(0, 1, 0));
        ASSERT_EQ(int(rec->draws.size()), c.bands * int(g_Arena.limitMesh.materialCount));
        for (size_t i = 0; i < rec->draws.size(); ++i) {
            const RecordedDraw& d = rec->draws[i];
            const int band = int(i / g_Arena.limitMesh.materialCount);
            EXPECT_NEAR(d.material.Diffuse.a, c.alpha, 1e-5f);
            EXPECT_FLOAT_EQ(d.world._42, 7 - 2 + 2.0f * float(band));
            EXPECT_FLOAT_EQ(d.world._41, 0);
            EXPECT_FLOAT_EQ(d.world._11, side);
            EXPECT_FLOAT_EQ(d.world._22, 1);
            EXPECT_FLOAT_EQ(d.world._33, side);
            EXPECT_EQ(d.srcBlend, (DWORD)D3DBLEND_SRCALPHA);
            EXPECT_EQ(d.destBlend, (DWORD)D3DBLEND_ONE);
            EXPECT_EQ(d.zEnable, 1u);
            EXPECT_EQ(d.zWrite, 1u);
            EXPECT_EQ(d.lighting, 1u);
        }
        EXPECT_EQ(std::memcmp(&g_Arena.limitNode.local, &before, sizeof before), 0) << "the node is restored";
    }
}

// In space the ring turns its forward axis toward the centre and steps along the robot's up.
TEST_F(ArenaDrawTest, TheSpaceWallRingsTheRobot) {
    g_Arena.Load(12);  // radius 70
    g_Arena.DrawLimitWallAround(D3DXVECTOR3(0, 0, 50), D3DXVECTOR3(1, 0, 0));
    ASSERT_EQ(int(rec->draws.size()), 3 * int(g_Arena.limitMesh.materialCount));
    const float shifts[3] = {0, 2, -2};
    for (size_t i = 0; i < rec->draws.size(); ++i) {
        const RecordedDraw& d = rec->draws[i];
        const float shift = shifts[i / g_Arena.limitMesh.materialCount];
        EXPECT_NEAR(d.material.Diffuse.a, 1 - 5.0f / 15, 1e-5f);
        EXPECT_NEAR(d.world._41, shift, 1e-5f);  // along the robot's up, world x
        EXPECT_NEAR(d.world._43, 0, 1e-5f);
        EXPECT_NEAR(d.world._33, -141, 1e-3f);  // forward toward the centre, times the side
        EXPECT_NEAR(d.world._21, 1, 1e-5f);     // up kept
    }
}

// A custom arena in a folder of its own.
class CustomArenaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started());
        SetTestClock(&clock);
        g_GameState.effectLevel = 1;
        folder.Write("map/common/tree.X", ReadFileBytes(BuiltProgramFolder() + "map/common/tree.X"));
    }
    void TearDown() override {
        g_Arena.Unload();
        SetTestClock(nullptr);
    }

    void WriteIni(int meshes, int trees) {
        folder.Write("map/test/test.ini", "[MAP]\r\nMESH_NUMBER=" + std::to_string(meshes) +
                                               "\r\nTREE_NUMBER=" + std::to_string(trees) +
                                               "\r\nWORLD_WIDTH=100\r\nWORLD_HEIGHT=100\r\n");
    }
    // A .X mesh of the given triangles (corners clockwise seen from the front).
    static std::string XMesh(const std::vector<D3DXVECTOR3>& v, const std::vector<std::array<int, 3>>& t) {
        std::string s = "xof 0303txt 0032\nMesh m {\n" + std::to_string(v.size()) + ";\n";
        for (size_t i = 0; i < v.size(); ++i)
            s += std::to_string(v[i].x) + ";" + std::to_string(v[i].y) + ";" + std::to_string(v[i].z) +
                 (i + 1 < v.size() ? ";,\n" : ";;\n");
        s += std::to_string(t.size()) + ";\n";
        for (size_t i = 0; i < t.size(); ++i)
            s += "3;" + std::to_string(t[i][0]) + "," + std::to_string(t[i][1]) + "," + std::to_string(t[i][2]) +
                 (i + 1 < t.size() ? ";,\n" : ";;\n");
        return s + "}\n";
    }

    HeadlessApp app{RenderBackend::Recording};
    ManualClock clock;
    TempProgramFolder folder;
};

// Every key of the custom arena's file lands in the arena as the loader reads it.
TEST_F(CustomArenaTest, TheFileSetsEveryParameter) {
    folder.Write("map/test/test.ini",
                 "[MAP]\r\nMESH_NUMBER=5\r\nTREE_NUMBER=20\r\nSKY_MODE=1\r\nUSE_FOG=0\r\nUSE_WATER=1\r\nUSE_LIGHT=1\r\n"
                 "AMBIENT=0.25\r\nWATER_REPEAT=4\r\nWORLD_WIDTH=100\r\nWORLD_HEIGHT=60\r\nBACK_RED=255\r\n"
                 "BACK_GREEN=0\r\nBACK_BLUE=128\r\nRED_START_X=1\r\nRED_START_Y=2\r\nRED_START_Z=3\r\nRED_DIR_X=0\r\n"
                 "RED_DIR_Z=1\r\nBLUE_START_X=-4\r\nBLUE_START_Y=5\r\nBLUE_START_Z=-6\r\nBLUE_DIR_X=-1\r\n"
                 "BLUE_DIR_Z=0\r\nRANS_POS_X=7\r\nRANS_POS_Y=8\r\nRANS_POS_Z=9\r\nLIGHT_DIR_X=0\r\nLIGHT_DIR_Y=-1\r\n"
                 "LIGHT_DIR_Z=1\r\nLIGHT_R=0.2\r\nLIGHT_G=0.4\r\nLIGHT_B=0.6\r\n");
    const std::string floor = XMesh({{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}}, {{0, 1, 2}, {0, 2, 3}});
    for (int i = 0; i < 5; ++i) folder.Write("map/test/test0" + std::to_string(i) + ".x", floor);
    g_Arena.wading = 1;
    g_Arena.overlaySlot = 3;
    g_Arena.Load(16);
    Arena& a = g_Arena;
    EXPECT_EQ(a.meshCount, 6);
    EXPECT_EQ(a.collidingCount, 5);
    EXPECT_EQ(a.instanceCount, 25);
    EXPECT_EQ(a.firstTree, 5);
    EXPECT_EQ(a.billboardTrees, 1);
    EXPECT_EQ(a.skyMode, 1);
    EXPECT_EQ(a.useFog, 0);
    EXPECT_EQ(a.hasWater, 1);
    EXPECT_EQ(a.useLight, 1);
    EXPECT_FLOAT_EQ(a.waterRepeat, 4);
    EXPECT_FLOAT_EQ(a.halfWidth, 48);
    EXPECT_FLOAT_EQ(a.halfHeight, 28);
    EXPECT_EQ(a.backgroundColour, 0xFFFF0080u);
    ExpectVector(a.startPosition[0], {1, 2, 3}, "red start", 16);
    ExpectVector(a.startDirection[0], {0, 0, 1}, "red direction", 16);
    ExpectVector(a.startPosition[1], {-4, 5, -6}, "blue start", 16);
    ExpectVector(a.startDirection[1], {-1, 0, 0}, "blue direction", 16);
    ExpectVector(a.sunOffset, {7, 8, 9}, "sun offset", 16);
    ExpectVector(a.lightDirection, {0, -1, 1}, "light direction", 16);
    const float colour[4] = {0.2f, 0.4f, 0.6f, 0};
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(a.lightColour[k], colour[k]);
    EXPECT_EQ(a.overlaySlot, -1);
    EXPECT_EQ(a.wading, 0);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(a.meshes[i].materials[0].Ambient.r, 0.25f) << "mesh " << i;
    for (short i = 5; i < 25; ++i) {
        EXPECT_EQ(a.instances[i].mesh, &a.meshes[5]) << i;
        EXPECT_FLOAT_EQ(a.instances[i].scale, 1.0f) << i;
    }
}

TEST_F(CustomArenaTest, TreesThatFindNoFlatSpotAreLeftOut) {
    WriteIni(1, 20);
    // A steep roof over the whole area: every ray finds ground, none of it flat.
    folder.Write("map/test/test00.x", XMesh({{-60, 0, -60}, {0, 40, -60}, {0, 40, 60}, {-60, 0, 60}, {60, 0, -60},
                                             {60, 0, 60}},
                                            {{0, 2, 1}, {0, 3, 2}, {1, 5, 4}, {1, 2, 5}}));
    g_Arena.Load(16);
    ASSERT_NE(g_Arena.meshes[0].d3dxMesh, nullptr);
    EXPECT_EQ(g_Arena.meshCount, 2);
    EXPECT_EQ(g_Arena.instanceCount, 21);
    EXPECT_EQ(g_Arena.firstTree, 1);
    float hit[3];
    ASSERT_TRUE(g_Arena.RayHit(10, 48, 10, 0, -1, 0, hit, 96, nullptr));
    for (short i = 1; i < 21; ++i) {
        EXPECT_EQ(g_Arena.instances[i].visible, 0) << i;
        EXPECT_FLOAT_EQ(g_Arena.instances[i].scale, 1.0f);
    }
}

TEST_F(CustomArenaTest, AMissingMeshIsLeftOutAfterAFewAttempts) {
    WriteIni(3, 0);
    const std::string floor = XMesh({{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}}, {{0, 1, 2}, {0, 2, 3}});
    folder.Write("map/test/test00.x", floor);
    folder.Write("map/test/test02.x", floor);
    g_Arena.Load(16);
    EXPECT_EQ(clock.TotalSlept(), 100u * ARENA_LOAD_ATTEMPTS);
    EXPECT_NE(g_Arena.meshes[0].d3dxMesh, nullptr);
    EXPECT_EQ(g_Arena.meshes[1].d3dxMesh, nullptr);
    EXPECT_NE(g_Arena.meshes[2].d3dxMesh, nullptr) << "the meshes after the missing one still load";
    EXPECT_EQ(g_Arena.instanceCount, 3);
    float hit[3];
    EXPECT_TRUE(g_Arena.RayHit(1, 5, 1, 0, -1, 0, hit, 10, nullptr));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd) + "/", folder.Path() + "/");
}

// Hand-made scenes for the queries.
class ArenaQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started());
        g_Arena.Unload();
    }
    void TearDown() override {
        for (short i = 0; i < 4; ++i) g_Arena.meshes[i].Release();
        g_Arena.meshCount = 0;
        g_Arena.collidingCount = 0;
    }
    // A square facing up at height y, side s, centred on (x, z).
    void AddFloor(short slot, float x, float y, float z, float s) {
        ASSERT_TRUE(BuildCpuMesh(&g_Arena.meshes[slot],
                                 {{x - s, y, z - s}, {x - s, y, z + s}, {x + s, y, z + s}, {x + s, y, z - s}},
                                 {{{0, 1, 2}}, {{0, 2, 3}}}));
        g_Arena.instances[slot].Attach(&g_Arena.meshes[slot], 0, 0, 0, 1);
        g_Arena.instances[slot].BuildFaceSpheres();
        g_Arena.meshCount = g_Arena.collidingCount = short(slot + 1);
    }
    HeadlessApp app{RenderBackend::Recording};
};

TEST_F(ArenaQueryTest, RayHitReportsTheNearestHit) {
    AddFloor(0, 0, 0, 0, 5);
    AddFloor(1, 0, 3, 0, 5);
    float hit[3], tri[9];
    ASSERT_EQ(g_Arena.RayHit(1, 10, 1, 0, -2, 0, hit, 20, tri), 1);
    EXPECT_FLOAT_EQ(hit[1], 3);
    EXPECT_FLOAT_EQ(tri[1], 3);
    // From between the floors only the lower one faces the ray.
    ASSERT_EQ(g_Arena.RayHit(1, 2, 1, 0, -1, 0, hit, 20, tri), 1);
    EXPECT_FLOAT_EQ(hit[1], 0);
    // Too short to reach.
    EXPECT_EQ(g_Arena.RayHit(1, 5.5f, 1, 0, -1, 0, hit, 2, nullptr), 0);
    // Starting inside the floors' spheres but pointing away from their faces.
    hit[0] = 42;
    EXPECT_EQ(g_Arena.RayHit(1, 1, 1, 0, 1, 0, hit, 20, tri), 0);
    EXPECT_EQ(hit[0], 42);
    // Only the colliding instances are seen.
    g_Arena.collidingCount = 1;
    ASSERT_EQ(g_Arena.RayHit(1, 10, 1, 0, -1, 0, hit, 20, nullptr), 1);
    EXPECT_FLOAT_EQ(hit[1], 0);
}

TEST_F(ArenaQueryTest, EqualHitsGoToTheLowerInstance) {
    AddFloor(0, 0, 1, 0, 5);
    // The same square at the same height, split along the other diagonal: another triangle under the ray.
    ASSERT_TRUE(BuildCpuMesh(&g_Arena.meshes[1], {{-5, 1, -5}, {-5, 1, 5}, {5, 1, 5}, {5, 1, -5}},
                             {{{0, 1, 3}}, {{1, 2, 3}}}));
    g_Arena.instances[1].Attach(&g_Arena.meshes[1], 0, 0, 0, 1);
    g_Arena.instances[1].BuildFaceSpheres();
    g_Arena.meshCount = g_Arena.collidingCount = 2;
    float hit[3], tri[9];
    ASSERT_EQ(g_Arena.RayHit(2, 10, -1, 0, -1, 0, hit, 20, tri), 1);
    EXPECT_FLOAT_EQ(hit[1], 1);
    // Instance 0's face (-5, 1, -5), (5, 1, 5), (5, 1, -5).
    EXPECT_FLOAT_EQ(tri[0], -5);
    EXPECT_FLOAT_EQ(tri[2], -5);
    // Swapping the instances swaps the answer: it is the order that decides.
    std::swap(g_Arena.instances[0].mesh, g_Arena.instances[1].mesh);
    g_Arena.instances[0].BuildFaceSpheres();
    g_Arena.instances[1].BuildFaceSpheres();
    ASSERT_EQ(g_Arena.RayHit(2, 10, -1, 0, -1, 0, hit, 20, tri), 1);
    // Now the face (-5, 1, 5), (5, 1, 5), (5, 1, -5).
    EXPECT_FLOAT_EQ(tri[0], -5);
    EXPECT_FLOAT_EQ(tri[2], 5);
}

TEST_F(ArenaQueryTest, SphereContactsStopAtTheCap) {
    AddFloor(0, 0, 0, 0, 5);
    AddFloor(1, 0, -1, 0, 5);
    AddFloor(2, 0, -2, 0, 5);
    float triangles[9 * 8];
    D3DXVECTOR3 points[8];
    short count = -1;
    // Straight down over the middle: each floor's two faces touch the line.
    EXPECT_TRUE(g_Arena.CollectSphereContacts({0.5f, 2, 0.7f}, {0, -3, 0}, 0.5f, 8, triangles, points, &count));
    EXPECT_EQ(count, 6);
    EXPECT_TRUE(g_Arena.CollectSphereContacts({0.5f, 2, 0.7f}, {0, -1, 0}, 0.5f, 3, triangles, points, &count));
    EXPECT_EQ(count, 3);
    EXPECT_FLOAT_EQ(points[2].y, -1);  // the third contact is the second floor's first face
    // Instances more than 10 units beyond their sphere are not asked.
    EXPECT_FALSE(g_Arena.CollectSphereContacts({40, 2, 0}, {0, -1, 0}, 0.5f, 8, triangles, points, &count));
    EXPECT_EQ(count, 0);
    g_Arena.meshCount = 0;
    EXPECT_FALSE(g_Arena.CollectSphereContacts({0, 2, 0}, {0, -1, 0}, 0.5f, 8, triangles, points, &count));
}

TEST(ArenaTest, StartPositionsLineUpAlongTheTeamDirection) {
    Arena& a = g_Arena;
    a.startPosition[1] = {-38, 20, -38};
    a.startDirection[1] = {-1, 0, 1};
    D3DXVECTOR3 p;
    a.GetStartPosition(&p, 3, 1);
    EXPECT_FLOAT_EQ(p.x, -45.5f);
    EXPECT_FLOAT_EQ(p.y, 20);
    EXPECT_FLOAT_EQ(p.z, -30.5f);
}

TEST(ArenaTest, StarsScrollAndWrap) {
    Arena& a = g_Arena;
    for (D3DXVECTOR3& s : a.stars) s = {-14.5f, 14.9f, 0};
    a.ScrollStars(1, -0.1f, 0);
    EXPECT_FLOAT_EQ(a.stars[0].x, 13.5f);
    EXPECT_NEAR(a.stars[199].y, -14.9f, 1e-5f);
    EXPECT_FLOAT_EQ(a.stars[5].z, 0);
}

TEST(ArenaTest, SpheresOverlapOnlyWhenStrictlyCloser) {
    EXPECT_TRUE(SpheresOverlap(0, 0, 0, 1, 1.9f, 0, 0, 1));
    EXPECT_FALSE(SpheresOverlap(0, 0, 0, 1, 0, 2, 0, 1));
    EXPECT_FALSE(SpheresOverlap(0, 0, 0, 1, 0, 0, 3, 1));
}

}  // namespace
