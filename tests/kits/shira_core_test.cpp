// What the core does with shira's mines and its camera, with shira's kit set up from the generated
// tree laying its mines through its own update: a mine lies where it was laid, arms 3000 ms after on
// the platform clock, is never set off by its own team and then only explodes; until it is armed it
// takes part in no clash with another kit's missile; and the chase camera keeps shira closer than
// the other kinds.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"
#include "weapons/explosions.h"

namespace {

D3DXVECTOR3 World(Object3D& n) {
    D3DXVECTOR3 p;
    n.GetWorldPosition(&p);
    return p;
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

void Move(Robot& r, const D3DXVECTOR3& by) {
    for (Object3D* n : {&r.headingNode, &r.bodyNode}) {
        D3DXVECTOR3 p;
        n->GetLocalPosition(&p);
        p += by;
        n->SetLocalPosition(p.x, p.y, p.z);
    }
    r.Animate(nullptr, false);
}

// Stands the robot at the point facing +Z (or -Z), whichever start its setup gave it.
void Place(Robot& r, const D3DXVECTOR3& at, float facing) {
    for (Object3D* n : {&r.headingNode, &r.bodyNode}) {
        n->SetOrientation(D3DXVECTOR3(0, 0, facing), D3DXVECTOR3(0, 1, 0));
        n->SetLocalPosition(at.x, at.y, at.z);
    }
    r.Animate(nullptr, false);
}

short FirstLive(const ShotTable& t) {
    for (short i = 0; i < SHOTS_PER_SLOT; ++i)
        if (t.live[i]) return i;
    return -1;
}

class ShiraCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetTestClock(&clock);
        g_GameState.battleRule = 0;
        Robot& r = g_Robots[0];
        r.Release();
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_SHIRA, false);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        r.airState = 0;
        r.lockTarget = -1;
        Place(r, D3DXVECTOR3(0, 0, 0), 1);
        for (int f = 0; f < 3; ++f) r.Animate(nullptr, false);
    }
    void TearDown() override {
        for (short s = 1; s < ROBOT_COUNT; ++s) g_Robots[s].Release();
        g_Explosions.ResetAll();
        SetTestClock(nullptr);
    }
    // A computer robot of the kind in the slot, of the team, standing at the point facing -Z.
    Robot& Other(short slot, short team, short kind, const D3DXVECTOR3& at) {
        Robot& o = g_Robots[slot];
        o.Release();
        o.team = team;
        o.Setup(false, slot, kind, false);
        o.airState = 0;
        Place(o, at, -1);
        return o;
    }
    // The special on every channel as shira's controller requests it, the flags handed to the fire
    // routines, 33 ms a frame: the mine laid, or -1.
    short LayMine() {
        Robot& r = g_Robots[0];
        const short before = FirstLive(r.optionShots);
        for (int f = 0; f < 20; ++f) {
            g_GameState.frameCounter = (short)f;
            short actions[4] = {ROBOT_ACTION_SPECIAL, ROBOT_ACTION_SPECIAL, ROBOT_ACTION_SPECIAL, ROBOT_ACTION_SPECIAL};
            if (f > 0)
                for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
            uint8_t mainFire = 0, subFire = 0, optionFire = 0;
            r.UpdateShira(actions, &mainFire, &subFire, &optionFire);
            r.RunWeaponStep(mainFire, subFire, optionFire, false);
            clock.Advance(33);
        }
        return before == -1 ? FirstLive(r.optionShots) : -1;
    }
    // Moves the clock on to the mine's age.
    void AgeTo(short mine, DWORD age) {
        const DWORD at = g_Robots[0].optionShots.launchTime[mine] + age;
        ASSERT_GE(at, timeGetTime());
        clock.Advance(at - timeGetTime());
    }

    ManualClock clock{200000};
    RobotBench bench;
};

TEST_F(ShiraCoreTest, AMineLiesWhereItWasLaidAndKeepsItsTime) {
    Robot& r = g_Robots[0];
    const DWORD laidBy = timeGetTime();
    const short m = LayMine();
    ASSERT_GE(m, 0);
    const ShotTable& t = r.optionShots;
    EXPECT_GE(t.launchTime[m], laidBy);
    EXPECT_LE(t.launchTime[m], timeGetTime());
    const DWORD laid = t.launchTime[m];
    const D3DXVECTOR3 at = t.position[m];
    EXPECT_LT(Distance(at, World(r.partNodes[r.partRole[PART_ROLE_ROOT]])), 1.5f) << "by the hull";
    for (int f = 0; f < 200; ++f) {
        r.UpdateOptionShots();
        clock.Advance(33);
    }
    EXPECT_EQ(t.live[m], 1) << "a mine waits for good";
    EXPECT_EQ(t.position[m], at);
    EXPECT_EQ(t.launchTime[m], laid);
}

// An enemy bacc standing next to the mine: nothing before 3000 ms, never a team mate, then the mine
// goes off without a hit of its own; the blast is what it leaves.
TEST_F(ShiraCoreTest, AMineArmsAfterThreeSecondsIsNeverSetOffByItsTeamAndOnlyExplodes) {
    Robot& r = g_Robots[0];
    const short m = LayMine();
    ASSERT_GE(m, 0);
    const D3DXVECTOR3 mine = r.optionShots.position[m];
    Robot& mate = Other(2, 0, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 0));
    Robot& enemy = Other(1, 1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 0));
    for (Robot* o : {&mate, &enemy})
        Move(*o, mine + D3DXVECTOR3(o == &mate ? -2.0f : 2.0f, 0, 1.5f) - World(o->partNodes[o->partRole[PART_ROLE_ROOT]]));
    const short armour = enemy.armour, recovery = enemy.recoveryFrames;
    AgeTo(m, 2999);
    enemy.CheckShotHits(ATTACK_SLOT_OPTION);
    EXPECT_EQ(r.optionShots.live[m], 1) << "not yet armed";
    AgeTo(m, 3000);
    mate.CheckShotHits(ATTACK_SLOT_OPTION);
    EXPECT_EQ(r.optionShots.live[m], 1) << "its own team never sets it off";
    const int16_t next = g_Explosions.next[0];
    enemy.CheckShotHits(ATTACK_SLOT_OPTION);
    EXPECT_EQ(r.optionShots.live[m], 0) << "armed, it goes off";
    EXPECT_EQ(enemy.armour, armour) << "no hit of its own";
    EXPECT_EQ(enemy.recoveryFrames, recovery);
    EXPECT_NE(g_Explosions.next[0], next);
    EXPECT_TRUE(g_Explosions.records[0][g_Explosions.next[0]].Live()) << "its blast";
}

// A zeph's missile brought onto the mine: a young mine lets it through, an armed one and the
// missile end each other.
TEST_F(ShiraCoreTest, AYoungMineTakesPartInNoClash) {
    Robot& r = g_Robots[0];
    const short m = LayMine();
    ASSERT_GE(m, 0);
    Robot& zeph = Other(1, 1, ROBOT_KIND_ZEPH, D3DXVECTOR3(0, 0, 20));
    zeph.FireSubWeapon(false);
    ShotTable& missiles = zeph.subShots;
    const short k = FirstLive(missiles);
    ASSERT_GE(k, 0);
    missiles.position[k] = r.optionShots.position[m] + D3DXVECTOR3(0, 0, 0.1f);
    missiles.direction[k] = D3DXVECTOR3(0, 0, -1);
    AgeTo(m, 2999);
    zeph.CheckShotClashes(ATTACK_SLOT_SUB, ATTACK_SLOT_OPTION, -1);
    EXPECT_EQ(missiles.live[k], 1);
    EXPECT_EQ(r.optionShots.live[m], 1);
    AgeTo(m, 3000);
    zeph.CheckShotClashes(ATTACK_SLOT_SUB, ATTACK_SLOT_OPTION, -1);
    EXPECT_EQ(missiles.live[k], 0);
    EXPECT_EQ(r.optionShots.live[m], 0);
}

// On its last stock the missile pair still leaves whole, and the empty time is stamped.
TEST_F(ShiraCoreTest, TheMissilePairLeavesWholeOnTheLastStock) {
    Robot& r = g_Robots[0];
    r.subStock = 1;
    DWORD firedAt = 0;
    int fired = 0;
    for (int f = 0; f < 20 && !fired; ++f) {
        g_GameState.frameCounter = (short)f;
        short actions[4] = {ROBOT_ACTION_SUB_WEAPON, ROBOT_ACTION_SUB_WEAPON, ROBOT_ACTION_SUB_WEAPON,
                            ROBOT_ACTION_SUB_WEAPON};
        if (f > 0)
            for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
        uint8_t mainFire = 0, subFire = 0, optionFire = 0;
        r.UpdateShira(actions, &mainFire, &subFire, &optionFire);
        if (subFire) {
            r.FireSubWeapon(false);
            firedAt = timeGetTime();
            ++fired;
        }
        clock.Advance(33);
    }
    ASSERT_EQ(fired, 1);
    int live = 0;
    for (short i = 0; i < SHOTS_PER_SLOT; ++i) live += r.subShots.live[i];
    EXPECT_EQ(live, 2);
    EXPECT_EQ(r.subStock, 0);
    EXPECT_EQ(r.subEmptyTime, firedAt);
}

// With nothing in the way the eye settles at the kind's distance from the look-at point: shira's is
// four fifths of what its weight gives another kind.
TEST_F(ShiraCoreTest, TheChaseCameraKeepsShiraCloserThanItsWeightGivesOthers) {
    struct Case {
        short slot, kind;
        float share;
    } cases[] = {{0, ROBOT_KIND_SHIRA, 0.8f}, {1, ROBOT_KIND_BACC, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Robot& r = c.slot == 0 ? g_Robots[0] : Other(1, 1, c.kind, D3DXVECTOR3(0, 0, 0));
        for (int f = 0; f < 120; ++f) r.UpdateChaseCamera(false);
        const float full = r.weightClass > 2 ? 10.0f : 5.0f;
        EXPECT_NEAR(Distance(r.cameraEyeHistory[2], r.cameraAtHistory[2]), full * c.share, 0.05f);
    }
}

}  // namespace
