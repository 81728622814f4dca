// What the core and the weapons do with shira's mines, missiles, vulcans and camera, with shira's
// kit set up from the generated tree and driven through its own update: a mine lies where it was
// laid, arms 3000 ms after on the platform clock, is never set off by its own team and then only
// explodes; until it is armed it takes part in no clash with another kit's missile; the missile pair
// leaves whole on the last stock; the vulcans at a locked enemy announce nothing; and the chase
// camera keeps shira closer than the other kinds. A picture shows the mines arming as the game
// draws them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/game_state.h"
#include "platform/os/clock.h"
#include "robot/computer_player.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/kits/kit_picture_bench.h"
#include "tests/kits/kit_scene.h"
#include "tests/support/robot_fixture.h"
#include "weapons/explosions.h"

namespace {

class ShiraCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetTestClock(&clock);
        g_GameState.battleRule = 0;
        Robot& r = SetUpKitRobot(0, 0, ROBOT_KIND_SHIRA, D3DXVECTOR3(0, 0, 0), 1);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        for (int f = 0; f < 3; ++f) r.Animate(nullptr, false);
    }
    void TearDown() override {
        for (short s = 1; s < ROBOT_COUNT; ++s) g_Robots[s].Release();
        g_Explosions.ResetAll();
        SetTestClock(nullptr);
    }
    // A computer robot of the kind in the slot, of the team, standing at the point facing -Z.
    Robot& Other(short slot, short team, short kind, const D3DXVECTOR3& at) {
        return SetUpKitRobot(slot, team, kind, at, -1);
    }
    // The action on every channel as shira's controller requests it, the flags handed to the fire
    // routines, 33 ms a frame; fired(main, sub, option) after each frame's weapons. The frames that
    // fired.
    int Run(short action, int frames, const std::function<void(bool, bool, bool)>& fired = nullptr) {
        int firing = 0;
        DriveShira(g_Robots[0], action, frames, [&](int, bool main, bool sub, bool option) {
            firing += main || sub || option;
            if (fired) fired(main, sub, option);
            clock.Advance(33);
        });
        return firing;
    }
    // The special: the mine laid, or -1.
    short LayMine() {
        Robot& r = g_Robots[0];
        const short before = FirstLiveShot(r.optionShots);
        Run(ROBOT_ACTION_SPECIAL, 20);
        return before == -1 ? FirstLiveShot(r.optionShots) : -1;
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
    EXPECT_LT(Gap(at, RootPoint(r)), 1.5f) << "by the hull";
    for (int f = 0; f < 200; ++f) {
        r.UpdateOptionShots();
        clock.Advance(33);
    }
    EXPECT_EQ(t.live[m], 1) << "a mine waits for good";
    EXPECT_EQ(t.position[m], at);
    EXPECT_EQ(t.launchTime[m], laid);
}

// An enemy bacc standing next to the mine: nothing before 3000 ms, never a team mate, then the mine
// goes off without a hit of its own; its blast hurts the enemy and spares the team mate.
TEST_F(ShiraCoreTest, AMineArmsAfterThreeSecondsIsNeverSetOffByItsTeamAndOnlyExplodes) {
    Robot& r = g_Robots[0];
    const short m = LayMine();
    ASSERT_GE(m, 0);
    const D3DXVECTOR3 mine = r.optionShots.position[m];
    Robot& mate = Other(2, 0, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 0));
    Robot& enemy = Other(1, 1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 0));
    for (Robot* o : {&mate, &enemy})
        ShiftRobot(*o, mine + D3DXVECTOR3(o == &mate ? -2.0f : 2.0f, 0, 1.5f) - RootPoint(*o));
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
    const Explosion& blast = g_Explosions.records[0][g_Explosions.next[0]];
    ASSERT_TRUE(blast.Live()) << "its blast";
    // The blast hurts the enemy; the team mate in it as well takes nothing from a shira mine.
    const short mateArmour = mate.armour;
    for (Robot* o : {&mate, &enemy}) {
        ShiftRobot(*o, blast.position - WorldPoint(o->bodySphereNodes[0]));
        o->recoveryFrames = 0;
    }
    enemy.CheckBlastHits();
    mate.CheckBlastHits();
    EXPECT_LT(enemy.armour, armour);
    EXPECT_EQ(mate.armour, mateArmour);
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
    const short k = FirstLiveShot(missiles);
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
    const int fired = Run(ROBOT_ACTION_SUB_WEAPON, 20, [&](bool, bool sub, bool) {
        if (sub) firedAt = timeGetTime();
    });
    ASSERT_EQ(fired, 1);
    EXPECT_EQ(LiveShotCount(r.subShots), 2);
    EXPECT_EQ(r.subStock, 0);
    EXPECT_EQ(r.subEmptyTime, firedAt);
}

// shira's vulcans at a locked enemy warn it of nothing, where a zeph's laser at the same enemy is
// listed among its threats.
TEST_F(ShiraCoreTest, ItsVulcansAtALockedEnemyAnnounceNothing) {
    Robot& r = g_Robots[0];
    Robot& enemy = Other(1, 1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 20));
    (void)enemy;
    const AiState kept = g_AiStates[1];
    g_AiStates[1] = AiState{};
    r.lockTarget = 1;
    const int fired = Run(ROBOT_ACTION_MAIN_WEAPON, 8);
    ASSERT_EQ(fired, 1);
    EXPECT_EQ(LiveShotCount(r.mainShots), 2);
    EXPECT_EQ(g_AiStates[1].threats.next, 0);
    Robot& zeph = Other(2, 0, ROBOT_KIND_ZEPH, D3DXVECTOR3(3, 0, 0));
    zeph.lockTarget = 1;
    zeph.FireMainWeapon(false);
    ASSERT_EQ(LiveShotCount(zeph.mainShots), 1);
    EXPECT_EQ(g_AiStates[1].threats.next, 1);
    EXPECT_EQ(g_AiStates[1].threats.attacker[0], 2);
    EXPECT_EQ(g_AiStates[1].threats.attackSlot[0], ATTACK_SLOT_MAIN);
    g_AiStates[1] = kept;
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
        EXPECT_NEAR(Gap(r.cameraEyeHistory[2], r.cameraAtHistory[2]), full * c.share, 0.05f);
    }
}

// Mines laid 0, 1, 2 and 3.5 seconds before, as the game draws them behind the tank: turning over and
// fading in while they arm, lying still and solid once armed.
TEST(ShiraMinePictures, MinesArmingAreDrawnToTheRobotsFolder) {
    RobotPictureBench bench;
    ASSERT_TRUE(bench.SetUp(ROBOT_KIND_SHIRA));
    ManualClock clock(100000);
    SetTestClock(&clock);
    const float keptFar = g_GameState.farDistance;
    g_GameState.farDistance = 100.0f;
    Robot& r = *bench.robot;
    const DWORD ages[4] = {0, 1000, 2000, 3500};
    bench.extra = [&](Robot& s, int) {
        ShotTable& t = s.optionShots;
        t = ShotTable{};
        for (short k = 0; k < 4; ++k) {
            t.live[k] = 1;
            t.position[k] = D3DXVECTOR3(-1.2f + 0.8f * k, 0.05f, -1.6f);
            t.direction[k] = D3DXVECTOR3(0, 0, 1);
            t.up[k] = D3DXVECTOR3(0, 1, 0);
            t.launchTime[k] = timeGetTime() - ages[k];
        }
        for (int j = 0; j < s.jetCount; ++j) {
            s.jetNodes[j].SetScale(0.3f);
            s.jetNodes[j].Draw();
        }
        s.DrawOptionShots();
    };
    const D3DXVECTOR3 behind(0, 0.3f, -1.4f);
    const RobotPanel panels[4] = {{D3DXVECTOR3(-1.0f, 1.6f, -4.6f), behind, 0},
                                  {D3DXVECTOR3(2.8f, 1.2f, -3.4f), behind, 0},
                                  {D3DXVECTOR3(0.2f, 1.0f, -3.2f), D3DXVECTOR3(0, 0.1f, -1.6f), 0},
                                  {D3DXVECTOR3(0.3f, 4.0f, -2.0f), behind, 0}};
    EXPECT_GT(bench.DrawSheet(panels, "shira-mines-arming.png"), 0.02f);
    EXPECT_EQ(LiveShotCount(r.optionShots), 4) << "drawing ends no mine";
    g_GameState.farDistance = keptFar;
    SetTestClock(nullptr);
}

}  // namespace
