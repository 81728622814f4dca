// The air attack's aimed dash, the destruction, the wreck's 50 frames and the respawn by battle
// rule and team potential; and a whole exchange between two robots.
#include "engine/device3d.h"
#include "engine/object3d.h"
#include "robot/battle_stats.h"
#include "robot/message_log.h"
#include "robot/wreck.h"
#include "tests/robot/combat_fixture.h"

// Follows a robot from destruction through its wreck to return or removal, and also checks the
// aimed dash and complete hits through ResolveHits. SetDestroyed starts a wreck, RunWreckSequences
// moves all wrecks on by one frame, and at the end the battle rule, the weight class and the
// team's entry in g_TeamPotential decide what follows. These tests share global state, so they set
// the rule and potential they depend on before running frames. Even slots draw on potential 0 and
// odd slots on potential 1.
class WreckTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // Kept because the view matrix is global and is replaced below. TearDown puts both values
        // back before the base fixture cleans up.
        savedView = g_ViewMatrix;
        savedShadow = g_ShadowMaterial;
        // The camera at the origin.
        D3DXMatrixIdentity(&g_ViewMatrix);
        // No slot leads unless a test says so, which keeps the leader rule from seeing a leader
        // left by another test.
        for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) g_PlayerSlots[s].leader = 0;
    }
    void TearDown() override {
        g_ViewMatrix = savedView;
        g_ShadowMaterial = savedShadow;
        CombatTest::TearDown();
    }
    // Runs the battle's wreck step n times.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) RunWreckSequences();
    }
    D3DXMATRIX savedView;
    D3DMATERIAL8 savedShadow;
};

// The wreck is still there after 51 steps and ends in the 52nd. The return costs the robot's
// weight class, 5 - 2 = 3, and gives full armour and 150 recovery frames, during which it is
// protected from shots.
TEST_F(WreckTest, DestroyedRobotLeavesPlayAfterFiftyFramesAndReturns) {
    g_GameState.localSlot = 1;
    g_TeamPotential[1] = 5;
    Robot& r = MakeRobot(1, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 4));
    r.weightClass = 2;
    r.SetDestroyed();
    EXPECT_EQ(r.state, ROBOT_STATE_DESTROYED);
    EXPECT_EQ(r.armour, 0);
    EXPECT_EQ(r.wreckFrames, 0);
    Frames(51);
    EXPECT_EQ(r.state, ROBOT_STATE_DESTROYED);
    EXPECT_EQ(g_TeamPotential[1], 5);
    Frames(1);
    EXPECT_EQ(r.state, ROBOT_STATE_ACTIVE);
    EXPECT_EQ(r.armour, 1000);
    EXPECT_EQ(r.recoveryFrames, 150);
    EXPECT_EQ(g_TeamPotential[1], 3);
    EXPECT_EQ(g_MessageIds[3], BATTLE_MESSAGE_START);
    EXPECT_EQ(g_MessageSlots[3], 1);
    // Once active again the step leaves it alone.
    Frames(60);
    EXPECT_EQ(r.state, ROBOT_STATE_ACTIVE);
}

// A return needs potential of at least the weight class. The first costs 2 of 2 and leaves 0,
// which still keeps the team in. The second cannot be paid, so the robot becomes absent and the
// potential is set to -1, the mark of a team that is out, and not to 0 - 2.
TEST_F(WreckTest, PotentialPaysForRespawnsUntilTheTeamIsOut) {
    for (short rule : {0, 2, 3}) {
        g_GameState.battleRule = rule;
        g_TeamPotential[0] = 2;
        // Made again for each rule, because the previous round left this slot absent.
        Robot& r = MakeRobot(0, ROBOT_KIND_PHILO);
        r.weightClass = 2;
        r.SetDestroyed();
        Frames(52);
        EXPECT_EQ(r.state, ROBOT_STATE_ACTIVE) << rule;
        EXPECT_EQ(g_TeamPotential[0], 0) << rule;
        r.SetDestroyed();
        Frames(52);
        EXPECT_EQ(r.state, ROBOT_STATE_ABSENT) << rule;
        EXPECT_EQ(g_TeamPotential[0], -1) << rule;
    }
}

TEST_F(WreckTest, UnderTheLeaderRuleOnlyTheLeaderCounts) {
    g_GameState.battleRule = 1;
    g_TeamPotential[0] = 3;
    Robot& follower = MakeRobot(2, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 3));
    Robot& leader = MakeRobot(0, ROBOT_KIND_PHILO);
    g_PlayerSlots[0].leader = 1;
    // More than the team's 3, so the follower could not return if its weight were charged. It
    // comes back and the potential stays at 3.
    follower.weightClass = 9;
    follower.SetDestroyed();
    Frames(52);
    EXPECT_EQ(follower.state, ROBOT_STATE_ACTIVE);
    EXPECT_EQ(g_TeamPotential[0], 3);
    // The leader's loss puts the team out at once: the 3 left over become -1.
    leader.SetDestroyed();
    Frames(52);
    EXPECT_EQ(leader.state, ROBOT_STATE_ABSENT);
    EXPECT_EQ(g_TeamPotential[0], -1);
}

// Ample potential does not help under a rule number the wreck step does not know. The team goes
// from 10 to -1 without a return.
TEST_F(WreckTest, UnknownRulePutsTheTeamOut) {
    g_GameState.battleRule = 7;
    g_TeamPotential[1] = 10;
    Robot& r = MakeRobot(1, ROBOT_KIND_PHILO);
    r.SetDestroyed();
    Frames(52);
    EXPECT_EQ(r.state, ROBOT_STATE_ABSENT);
    EXPECT_EQ(g_TeamPotential[1], -1);
}

// Two wrecks of one team end in the same frame with potential for one return: the one farther
// from the camera goes first and takes it.
TEST_F(WreckTest, TwoWrecksEndingTogetherGoFarthestFirst) {
    // Both arrangements are run, so that the outcome must follow the distance and not the slot
    // number.
    for (bool nearFirstSlot : {true, false}) {
        g_TeamPotential[0] = 2;
        Robot& a = MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, nearFirstSlot ? 5 : 20));
        Robot& b = MakeRobot(2, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, nearFirstSlot ? 20 : 5));
        a.weightClass = b.weightClass = 2;
        a.SetDestroyed();
        b.SetDestroyed();
        short order[6];
        // Destroyed robots are still sorted and counted; otherwise these two wrecks would be
        // missing from the order.
        ASSERT_EQ(SortRobotsByCameraDistance(order), 2);
        EXPECT_EQ(order[0], nearFirstSlot ? 2 : 0);
        Frames(52);
        Robot& farther = nearFirstSlot ? b : a;
        Robot& nearer = nearFirstSlot ? a : b;
        EXPECT_EQ(farther.state, ROBOT_STATE_ACTIVE) << nearFirstSlot;
        EXPECT_EQ(nearer.state, ROBOT_STATE_ABSENT) << nearFirstSlot;
        // The farther robot pays 2 and leaves 0, then the nearer one cannot pay and sets -1. That
        // does not take the farther robot out again.
        EXPECT_EQ(g_TeamPotential[0], -1);
    }
}

// Slots 3 and 1 are both 4 away, one along z and the other along x, so distance counts in all
// directions and not just in depth. Slot 3 is made first to show that the tie goes by slot number.
TEST_F(WreckTest, SortPutsEqualDistancesInSlotOrderAndSkipsAbsentRobots) {
    MakeRobot(3, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 4));
    MakeRobot(1, ROBOT_KIND_PHILO, D3DXVECTOR3(4, 0, 0));
    MakeRobot(4, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 9));
    MakeRobot(5, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 1)).SetDestroyed();
    short order[6];
    ASSERT_EQ(SortRobotsByCameraDistance(order), 4);
    EXPECT_EQ(order[0], 4);
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 3);
    EXPECT_EQ(order[3], 5);
    // Places past the returned count are filled with 0, which is also a valid slot, so a caller
    // has to go by the count.
    EXPECT_EQ(order[4], 0);
    EXPECT_EQ(order[5], 0);
}

TEST_F(WreckTest, WreckIsDrawnForItsFirstTwentyFiveFrames) {
    Robot& r = MakeRobot(1, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 4));
    r.SetDestroyed();
    int drawnFrames = 0;
    for (int f = 0; f < 40; ++f) {
        RunWreckSequences();
        // Worked out after the step, when wreckFrames has already gone up, so the counted frames
        // are 1 to 25. DrawWreck is called beyond that too, to show that it leaves the state and
        // the frame count alone.
        bool drawn = r.state == ROBOT_STATE_DESTROYED && r.wreckFrames <= 25;
        drawnFrames += drawn;
        r.DrawWreck();
    }
    EXPECT_EQ(drawnFrames, 25);
    // The drawing changes nothing of the game.
    EXPECT_EQ(r.wreckFrames, 40);
    EXPECT_EQ(r.state, ROBOT_STATE_DESTROYED);
}

// An air attack at a target 10 away with a speed step of 0.1: 0.06 k (k + 1) first reaches 5 at
// k = 9, so the dash takes 10 frames for half the way.
TEST_F(WreckTest, AirAttackSizesTheDashToTheDistance) {
    struct Case {
        short dashDuration, motion22;
        short length, motion21;
    } cases[] = {{40, 2, 20, 8}, {15, 2, 15, 8}, {40, 7, 20, 6}};
    // Half the way takes 10 frames, so the full dash is 20 unless dashDuration caps it, as 15
    // does. Motion 21 gets those 10 frames less the length of motion 22, 10 - 2 = 8. With 7 the
    // rest would be 3, but it does not drop below 6.
    for (const Case& c : cases) {
        Robot& r = MakeRobot(0, ROBOT_KIND_PHILO);
        MakeRobot(1, ROBOT_KIND_PHILO, D3DXVECTOR3(6, 8, 0));
        r.dashSpeedStep = 0.1f;
        r.dashDuration = c.dashDuration;
        r.motionDurations[22] = c.motion22;
        r.dashState = 0;
        // Straight up, so a direction left unchanged would fail the checks below.
        r.dashDirection = D3DXVECTOR3(0, 1, 0);
        // Without a locked target the aim is refused, so the lock has to be set before the real
        // call.
        EXPECT_FALSE(r.AimDashAtTarget());
        r.lockTarget = 1;
        ASSERT_TRUE(r.AimDashAtTarget());
        EXPECT_EQ(r.dashLength, c.length);
        EXPECT_EQ(r.motionDurations[21], c.motion21);
        EXPECT_EQ(r.lungeActive, 1);
        EXPECT_EQ(r.meleeActive, 1);
        EXPECT_EQ(r.dashState, 1);
        // On the ground: straight ahead, up to the target's height.
        EXPECT_NEAR(r.dashDirection.x, 0.0f, 1e-6f);
        // The target is 8 up and 6 across at distance 10, giving 0.8 and 0.6. The part across goes
        // to z although the target lies along x.
        EXPECT_NEAR(r.dashDirection.y, 0.8f, 1e-5f);
        EXPECT_NEAR(r.dashDirection.z, 0.6f, 1e-5f);
    }
}

TEST_F(WreckTest, AirAttackDuringAForwardDashDashesSideways) {
    Robot& r = MakeRobot(0, ROBOT_KIND_PHILO);
    MakeRobot(1, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 6));
    r.lockTarget = 1;
    r.dashSpeedStep = 0.1f;
    r.dashDuration = 30;
    // Already dashing forward. From state 0 the same call gives state 1, but here it has to switch
    // to 2.
    r.dashState = 1;
    r.dashDirection = D3DXVECTOR3(0, 0, 1);
    ASSERT_TRUE(r.AimDashAtTarget());
    EXPECT_EQ(r.dashState, 2);
}

// Two fixture robots: one shoots the other down, the wreck runs, it returns.
TEST_F(WreckTest, ShotDownRobotWrecksAndReturns) {
    // A spectator sees both teams' messages.
    g_GameState.watchedSlot = WATCH_FREE_CAMERA;
    g_TeamPotential[1] = 4;
    Robot& a = MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 8));
    Robot& b = MakeRobot(1, ROBOT_KIND_PHILO);
    b.armour = 60;
    b.weightClass = 1;
    Arm(a, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 70, 0.2f, 1.0f);
    Launch(a, a.subShots, 0, Centre(b, 1) + D3DXVECTOR3(0, 0, 0.5f), D3DXVECTOR3(0, 0, -1));
    // The missile's 70 exceeds the 60 armour left, so this one call destroys the robot, credits
    // slot 0 with the hit and the kill, and slot 1 with the death.
    b.ResolveHits();
    EXPECT_EQ(b.state, ROBOT_STATE_DESTROYED);
    EXPECT_EQ(g_BattleStats[0].kills, 1u);
    EXPECT_EQ(g_BattleStats[0].hits, 1u);
    EXPECT_EQ(g_BattleStats[1].deaths, 1u);
    bool vanquished = false;
    // All lines are searched, so the test does not depend on where the message landed among others
    // from the same hit.
    for (int i = 0; i < MESSAGE_LOG_LINES; ++i)
        vanquished = vanquished || (g_MessageSlots[i] == 0 && g_MessageIds[i] == BATTLE_MESSAGE_VANQUISH);
    EXPECT_TRUE(vanquished);
    Frames(52);
    EXPECT_EQ(b.state, ROBOT_STATE_ACTIVE);
    EXPECT_EQ(g_TeamPotential[1], 3);
    EXPECT_EQ(g_MessageIds[3], BATTLE_MESSAGE_START);
    EXPECT_EQ(g_MessageSlots[3], 1);
}

TEST_F(WreckTest, MasaInMotionThirtyFourCannotBeHit) {
    Robot& a = MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 8));
    Robot& m = MakeRobot(1, ROBOT_KIND_MASA);
    // While the torso plays this motion the hit step skips the robot and leaves the missile live.
    // The same missile therefore lands once the motion is set back to 0.
    m.channelMotion[MOTION_CHANNEL_TORSO] = 34;
    Arm(a, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 70, 0.2f, 1.0f);
    Launch(a, a.subShots, 0, Centre(m, 1), D3DXVECTOR3(0, 0, -1));
    m.ResolveHits();
    EXPECT_EQ(m.armour, 1000);
    m.channelMotion[MOTION_CHANNEL_TORSO] = 0;
    m.ResolveHits();
    EXPECT_EQ(m.armour, 930);
    // Recovering: the next shot passes through.
    Launch(a, a.subShots, 1, Centre(m, 1), D3DXVECTOR3(0, 0, -1));
    m.ResolveHits();
    EXPECT_EQ(m.armour, 930);
}
