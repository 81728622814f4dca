// shira's kit with the real fire routines behind its flags: the vulcan pairs leave the twin barrels'
// tips, the missile pair leaves the gun's pods, a mine is laid under the hull, and the all-shira rule
// fires one pair a burst and lays no mines.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "kits/shira_parts.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/kits/kit_scene.h"
#include "tests/support/robot_fixture.h"

namespace {

class ShiraWeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        Build(0);
    }
    void TearDown() override { g_GameState.battleRule = 0; }
    void Build(short rule) {
        g_GameState.battleRule = rule;
        Robot& r = g_Robots[0];
        r.Release();
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_SHIRA, false);
        r.airState = 0;
        r.lockTarget = -1;
        for (int f = 0; f < 3; ++f) r.Animate(nullptr, false);
    }
    // Frames of one action on every channel, its flags handed to the fire routines; the frames
    // that fired, per slot.
    void Run(short action, int frames, int fired[3]) {
        DriveShira(g_Robots[0], action, frames, [fired](int, bool main, bool sub, bool option) {
            fired[0] += main, fired[1] += sub, fired[2] += option;
        });
    }
    RobotBench bench;
};

int Live(const ShotTable& t) {
    int n = 0;
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) n += t.live[i];
    return n;
}

D3DXVECTOR3 World(Robot& r, short part) {
    D3DXVECTOR3 p;
    r.partNodes[part].GetWorldPosition(&p);
    return p;
}

// A world point relative to the gun's pivot: across (x), up (y) and along (z) the gun.
D3DXVECTOR3 FromGun(Robot& r, const D3DXVECTOR3& w) {
    D3DXVECTOR3 x, y, z, d = w - World(r, SHIRA_GUN);
    r.partNodes[SHIRA_GUN].GetWorldAxisX(&x);
    r.partNodes[SHIRA_GUN].GetWorldAxisY(&y);
    r.partNodes[SHIRA_GUN].GetWorldAxisZ(&z);
    D3DXVec3Normalize(&x, &x);
    D3DXVec3Normalize(&y, &y);
    D3DXVec3Normalize(&z, &z);
    return D3DXVECTOR3(D3DXVec3Dot(&d, &x), D3DXVec3Dot(&d, &y), D3DXVec3Dot(&d, &z));
}

TEST_F(ShiraWeaponsTest, TheVulcanFiresTwoPairsFromTheBarrelTips) {
    Robot& r = g_Robots[0];
    const short stock = r.mainStock;
    int fired[3] = {};
    Run(ROBOT_ACTION_MAIN_WEAPON, 8, fired);
    EXPECT_EQ(fired[0], 1);
    ASSERT_EQ(Live(r.mainShots), 2) << "a pair a fire";
    // Both rounds leave the barrels' tips, one either side of the gun.
    float sides[2] = {};
    int k = 0;
    for (int i = 0; i < SHOTS_PER_SLOT && k < 2; ++i)
        if (r.mainShots.live[i]) {
            const D3DXVECTOR3 p = FromGun(r, r.mainShots.position[i]);
            EXPECT_GT(p.z, 0.023f * r.partMeshes[SHIRA_GUN].boxMax.z - 0.05f) << "from the tips on";
            EXPECT_NEAR(p.y, 0.0f, 0.3f);
            EXPECT_NEAR(std::fabs(p.x), 0.3f, 0.1f);
            sides[k++] = p.x;
        }
    EXPECT_LT(sides[0] * sides[1], 0.0f) << "one from each barrel";
    Run(ROBOT_ACTION_MAIN_WEAPON, 30, fired);
    EXPECT_EQ(fired[0], 2) << "two pairs a burst";
    EXPECT_LT(r.mainStock, stock);
}

TEST_F(ShiraWeaponsTest, TheMissilePairLeavesThePods) {
    Robot& r = g_Robots[0];
    int fired[3] = {};
    Run(ROBOT_ACTION_SUB_WEAPON, 10, fired);
    EXPECT_EQ(fired[1], 1);
    ASSERT_EQ(Live(r.subShots), 2);
    float sides = 1;
    for (int i = 0; i < SHOTS_PER_SLOT; ++i)
        if (r.subShots.live[i]) {
            // From the pods beside the gun block (0.6 out), each turned away to its own side.
            const D3DXVECTOR3 p = FromGun(r, r.subShots.position[i]);
            EXPECT_GT(std::fabs(p.x), 0.6f);
            EXPECT_LT(std::fabs(p.x), 0.9f);
            sides *= p.x;
        }
    EXPECT_LT(sides, 0.0f) << "one from each pod";
}

TEST_F(ShiraWeaponsTest, AMineIsLaidOncePerSpecial) {
    Robot& r = g_Robots[0];
    const short stock = r.optionStock;
    int fired[3] = {};
    Run(ROBOT_ACTION_SPECIAL, 20, fired);
    EXPECT_EQ(fired[2], 1);
    EXPECT_EQ(Live(r.optionShots), 1);
    EXPECT_EQ(r.optionStock, stock - 1);
}

TEST_F(ShiraWeaponsTest, TheAllShiraRuleFiresOnePairAndLaysNoMines) {
    Build(3);
    Robot& r = g_Robots[0];
    EXPECT_EQ(r.optionStockMax, 0);
    int fired[3] = {};
    Run(ROBOT_ACTION_MAIN_WEAPON, 16, fired);
    EXPECT_EQ(fired[0], 1);
    EXPECT_EQ(Live(r.mainShots), 2);
}

}  // namespace
