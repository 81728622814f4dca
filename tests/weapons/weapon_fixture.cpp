/*
 * Builds the small, predictable world in which the weapon tests fire: global state with known
 * values, robots with evenly spaced parts, and flat quads as arena walls. SetUp saves the AI
 * states and battle statistics and marks the robots absent, so a test has just those it creates
 * with MakeRobot. TearDown undoes this in the shared globals, which would otherwise carry over
 * into the next test.
 */
#include "tests/weapons/weapon_fixture.h"

#include "game/arena.h"
#include "tests/support/cpu_mesh.h"
#include "weapons/direction_markers.h"

void WeaponTest::SetUp() {
    BattleEffectScene::SetUp();
    // The copies must be taken before the AI states are cleared just below, since TearDown writes
    // them back.
    for (int i = 0; i < ROBOT_COUNT; ++i) savedAi[i] = g_AiStates[i];
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) savedStats[i] = g_BattleStats[i];
    for (AiState& a : g_AiStates) a = AiState{};
    for (DirectionMarker& m : g_DirectionMarkers) m = DirectionMarker{};
    g_GameState.effectLevel = 2;
    g_GameState.sparkCount = 5;
    g_GameState.spaceArena = 0;
    g_GameState.battleRule = 0;
    g_GameState.gameMode = 0;
    g_GameState.localSlot = 1;
    g_GameState.frameCounter = 1;
    g_Arena.meshCount = 0;
    g_Arena.collidingCount = 0;
    g_Arena.hasWater = 0;
    SetTestClock(&clock);
    for (Robot& r : g_Robots) r.state = ROBOT_STATE_ABSENT;
}

void WeaponTest::TearDown() {
    for (Robot& r : g_Robots) {
        r.ResetRobotEffects(false);
        r.ClearKindBlock();
        r.state = ROBOT_STATE_ABSENT;
        r.lockTarget = -1;
    }
    // The walls counter is the number of mesh slots that AddQuad claimed from 0 upward, so this
    // releases exactly those.
    for (short i = 0; i < walls; ++i) g_Arena.meshes[i].Release();
    g_Arena.meshCount = 0;
    g_Arena.collidingCount = 0;
    for (int i = 0; i < ROBOT_COUNT; ++i) g_AiStates[i] = savedAi[i];
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) g_BattleStats[i] = savedStats[i];
    for (DirectionMarker& m : g_DirectionMarkers) m = DirectionMarker{};
    SetTestClock(nullptr);
    BattleEffectScene::TearDown();
}

D3DXVECTOR3 WeaponTest::PartOffset(short k) {
    // A column of parts one unit up, each a little higher, further right and further ahead than
    // the last.
    return D3DXVECTOR3(0.1f * (float)k, 1.0f + 0.05f * (float)k, 0.05f * (float)k);
}

// Returns the global slot itself, so a second call with the same s rebuilds the robot that earlier
// references name. The robot faces +Z, and s % 2 puts slots 0 and 1 on different teams.
Robot& WeaponTest::MakeRobot(short s, short kind, D3DXVECTOR3 p) {
    Robot& r = g_Robots[s];
    r.ResetRobotEffects(false);
    r.ClearKindBlock();
    // A fresh table for every test: nothing of an earlier test's Shots stays behind.
    for (ShotTable* t : {&r.mainShots, &r.subShots, &r.optionShots, &r.bladeShots}) *t = ShotTable{};
    r.slot = s;
    r.kind = kind;
    r.state = ROBOT_STATE_ACTIVE;
    r.team = s % 2;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    r.headingNode.SetMatrix(&identity);
    r.headingNode.SetPosition(p.x, p.y, p.z);
    r.bodyNode.SetMatrix(&identity);
    r.bodyNode.SetPosition(p.x, p.y, p.z);
    for (short k = 0; k < ROBOT_MAX_PARTS; ++k) {
        Object3D& n = r.partNodes[k];
        // Without a parent, the position set below is a world position: part 7 of a robot at the
        // origin is at (0.7, 1.35, 0.35).
        n.parent = nullptr;
        n.SetMatrix(&identity);
        D3DXVECTOR3 at = p + PartOffset(k);
        n.SetPosition(at.x, at.y, at.z);
        r.partMeshes[k].boxMin = D3DXVECTOR3(-0.1f, -0.2f, -0.1f);
        r.partMeshes[k].boxMax = D3DXVECTOR3(0.1f, 0.2f, 0.3f);
    }
    // Role and part index agree, so a test can write PartOffset(7) for the part in role 7.
    for (short k = 0; k < PART_ROLE_COUNT; ++k) r.partRole[k] = k;
    for (Object3D* n : {&r.workNode, &r.bladeNode, &r.mainNodes[0], &r.subNodes[0], &r.subNodes[1], &r.optionNodes[0]})
        n->SetMatrix(&identity);
    r.bladeMesh.boxMax = D3DXVECTOR3(0.25f, 0.05f, 0.5f);
    r.optionMeshes[0].boxMax = D3DXVECTOR3(0.1f, 0.1f, 0.4f);
    r.lockTarget = -1;
    r.mainStock = r.mainStockMax = 10;
    r.subStock = r.subStockMax = 10;
    return r;
}

// Corners go around the edge in order, as the two triangles share the diagonal from 0 to 2. The
// function must return void for ASSERT_TRUE to compile.
void WeaponTest::AddQuad(const D3DXVECTOR3 (&corners)[4]) {
    short slot = walls++;
    ASSERT_TRUE(BuildCpuMesh(&g_Arena.meshes[slot], {corners[0], corners[1], corners[2], corners[3]},
                             {{{0, 1, 2}}, {{0, 2, 3}}}));
    g_Arena.instances[slot].Attach(&g_Arena.meshes[slot], 0, 0, 0, 1);
    g_Arena.instances[slot].BuildFaceSpheres();
    g_Arena.meshCount = g_Arena.collidingCount = walls;
}

// Here and in the next two, h is half the side length. This quad is wound clockwise as seen from
// -Z, toward a robot at the origin; the side wall is so from -X and the floor from above.
void WeaponTest::AddWall(float x, float y, float z, float h) {
    AddQuad({{x - h, y - h, z}, {x - h, y + h, z}, {x + h, y + h, z}, {x + h, y - h, z}});
}

void WeaponTest::AddSideWall(float x, float y, float z, float h) {
    AddQuad({{x, y - h, z + h}, {x, y + h, z + h}, {x, y + h, z - h}, {x, y - h, z - h}});
}

void WeaponTest::AddFloor(float x, float y, float z, float h) {
    AddQuad({{x - h, y, z - h}, {x - h, y, z + h}, {x + h, y, z + h}, {x + h, y, z - h}});
}

// Scans the whole table regardless of nextShot, so Shots that a test planted by hand count too.
int WeaponTest::LiveCount(const ShotTable& t) {
    int n = 0;
    for (uint8_t l : t.live) n += l != 0;
    return n;
}
