// Lock-on and quick messages under scripted input: the tap confirmed after seven frames, the
// double tap that drops, switching nearest-first through the enemies, the range limits, the
// multi-lock of shots and the message cooldown.
#include <cstring>
#include <vector>

#include "engine/device3d.h"

#include "robot/message_log.h"
#include "robot/robot_points.h"
#include "tests/robot/ground_fixture.h"

namespace {

// Runs the lock-on once per word; returns the lock target after each frame.
std::vector<short> RunLock(Robot& r, const std::vector<uint32_t>& words) {
    std::vector<short> targets;
    for (uint32_t w : words) {
        r.UpdateLockOn(&w, false);
        targets.push_back(r.lockTarget);
    }
    return targets;
}

std::vector<uint32_t> Repeat(uint32_t w, int n) { return std::vector<uint32_t>(n, w); }

std::vector<uint32_t> Join(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

using GroundLockOn = GroundStage;

TEST_F(GroundLockOn, ATapLocksTheNearestEnemyOnceSevenFramesHavePassedWithoutASecondPress) {
    Robot& me = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 0, 20);
    AddBacc(2, 0, 0, 10);  // a team mate nearer than the enemy is never locked
    const auto t = RunLock(me, Join({{INPUT_LOCK}, Repeat(0, 7)}));
    for (int f = 0; f < 7; ++f) EXPECT_EQ(t[f], -1) << f;
    EXPECT_EQ(t[7], 1);
    EXPECT_TRUE(me.lockChanged);
    EXPECT_TRUE(me.cameraTransitionRequest);  // the local robot's camera swings over
    EXPECT_EQ(me.lockCooldown, 0);
}

TEST_F(GroundLockOn, ASecondPressWithinSevenFramesDropsTheLock) {
    Robot& me = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 0, 20);
    RunLock(me, Join({{INPUT_LOCK}, Repeat(0, 7)}));
    ASSERT_EQ(me.lockTarget, 1);
    // Seven frames of cooldown after the change, then press, release, press.
    const auto t = RunLock(me, Join({Repeat(0, 7), {INPUT_LOCK, 0, INPUT_LOCK}}));
    EXPECT_EQ(t[8], 1);
    EXPECT_EQ(t[9], -1);
    for (uint8_t tried : me.triedTargets) EXPECT_EQ(tried, 0);
}

TEST_F(GroundLockOn, LockWithADirectionCyclesNearestFirstThroughEveryEnemyAndStartsAgain) {
    Robot& me = AddBacc(0, 0, 0, 0);
    AddBacc(3, 1, 0, 40);
    AddBacc(1, 1, 0, 20);
    AddBacc(5, 1, 30, 0);
    std::vector<short> seen;
    for (int turn = 0; turn < 4; ++turn) {
        // LEFT is newly pressed each time: the held bits follow LEFT and RIGHT from frame to frame.
        const auto t = RunLock(me, Join({{INPUT_LOCK | INPUT_LEFT}, Repeat(INPUT_LOCK, 8)}));
        seen.push_back(t[0]);
    }
    EXPECT_EQ(seen, (std::vector<short>{1, 5, 3, 1}));
}

TEST_F(GroundLockOn, ATargetStaysUpToSeventyThreeUnitsAndANewOneMustBeWithinSeventy) {
    struct Case {
        float distance;
        bool lockedFromNothing;
        bool keptOnceLocked;
    };
    const Case cases[] = {{69.9f, true, true}, {70.0f, true, true}, {70.5f, false, true},
                          {73.0f, false, true}, {73.01f, false, false}, {80.0f, false, false}};
    for (const Case& c : cases) {
        Robot& me = AddBacc(0, 0, 0, 0);
        Robot& enemy = AddBacc(1, 1, 0, c.distance);
        RunLock(me, Join({{INPUT_LOCK}, Repeat(0, 7)}));
        EXPECT_EQ(me.lockTarget == 1, c.lockedFromNothing) << c.distance;

        me.lockTarget = 1;
        me.lockCooldown = 7;
        uint32_t w = 0;
        me.UpdateLockOn(&w, false);
        EXPECT_EQ(me.lockTarget == 1, c.keptOnceLocked) << c.distance;
        (void)enemy;
    }
}

TEST_F(GroundLockOn, ATargetThatLeavesPlayIsDroppedAndTheAttackEnds) {
    Robot& me = AddBacc(0, 0, 0, 0);
    Robot& enemy = AddBacc(1, 1, 0, 20);
    me.lockTarget = 1;
    me.attackLock = me.meleeActive = 1;
    enemy.state = ROBOT_STATE_DESTROYED;
    uint32_t w = 0;
    me.UpdateLockOn(&w, false);
    EXPECT_EQ(me.lockTarget, -1);
    EXPECT_EQ(me.attackLock, 0);
    EXPECT_EQ(me.meleeActive, 0);
}

TEST_F(GroundLockOn, TheLockButtonsWaitWhileTheRightArmIsBusy) {
    Robot& me = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 0, 20);
    me.channelAction[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_MAIN_WEAPON;
    RunLock(me, Join({{INPUT_LOCK}, Repeat(0, 10)}));
    EXPECT_EQ(me.lockTarget, -1);
    me.channelAction[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_SPECIAL;
    uint32_t w = 0;
    me.UpdateLockOn(&w, true);  // a kind's special may lock on
    EXPECT_EQ(me.lockTarget, 1);
}

TEST_F(GroundLockOn, ATapWithATargetTogglesTheMultiLockOfItsShotsAimedAtThisRobot) {
    Robot& me = AddBacc(0, 0, 0, 0);
    Robot& enemy = AddBacc(1, 1, 0, 30, 180);
    me.lockTarget = 1;
    // This robot's camera behind it, looking toward the enemy.
    D3DXVECTOR3 eye(0, 3, -6), at(0, 1, 20), up(0, 1, 0);
    D3DXMatrixLookAtLH(&me.viewMatrix, &eye, &at, &up);
    enemy.shotKindFlags[ATTACK_SLOT_SUB][SHOT_FLAG_LOCKABLE] = 1;
    const D3DXVECTOR3 positions[3] = {{0, 1, 10}, {0.5f, 1, 15}, {-60, 1, 12}};  // the last is off screen
    for (int i = 0; i < 3; ++i) {
        enemy.subShots.live[i] = 1;
        enemy.subShots.position[i] = positions[i];
        enemy.subShots.target[i] = ShotTarget{0, SHOT_TARGET_ROBOT, 0};
    }
    const D3DXMATRIX viewBefore = g_ViewMatrix;
    RunLock(me, Join({{INPUT_LOCK}, Repeat(0, 7)}));
    ASSERT_EQ(me.lockOnSubTargets, 1);
    EXPECT_EQ(me.subTargetKind[0], 2);
    EXPECT_EQ(me.subTargetSlot[0], 0);  // the nearest
    EXPECT_EQ(me.subTargetKind[1], 2);
    EXPECT_EQ(me.subTargetSlot[1], 1);
    for (int e = 2; e < 8; ++e) EXPECT_EQ(me.subTargetKind[e], 0) << e;
    EXPECT_EQ(memcmp(&viewBefore, &g_ViewMatrix, sizeof viewBefore), 0);  // the drawn view stays

    // The second shot ends: its entry is cleared on the next update.
    enemy.subShots.live[1] = 0;
    uint32_t w = 0;
    me.UpdateLockOn(&w, false);
    EXPECT_EQ(me.subTargetKind[1], 0);

    RunLock(me, Join({Repeat(0, 7), {INPUT_LOCK}, Repeat(0, 7)}));
    EXPECT_EQ(me.lockOnSubTargets, 0);
    EXPECT_EQ(me.lockTarget, 1);
    for (short k : me.subTargetKind) EXPECT_EQ(k, 0);
}

TEST_F(GroundLockOn, QuickMessagesAreSentAtMostOncePerNinetyFrames) {
    Robot& me = AddBacc(0, 0, 0, 0);
    ClearBattleMessages();
    auto posts = [] {
        int n = 0;
        for (uint16_t s : g_MessageSlots) n += s == 0;
        return n;
    };
    uint32_t both = INPUT_CALLSUPP | INPUT_CALLSPEAR;
    me.HandleMessageButtons(&both);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(g_MessageIds[MESSAGE_LOG_LINES - 1], 0);  // both buttons: message 0
    for (int f = 1; f < 90; ++f) {
        uint32_t w = INPUT_CALLSPEAR;
        me.HandleMessageButtons(&w);
    }
    EXPECT_EQ(posts(), 1);
    uint32_t spear = INPUT_CALLSPEAR;
    me.HandleMessageButtons(&spear);
    EXPECT_EQ(posts(), 2);
    EXPECT_EQ(g_MessageIds[MESSAGE_LOG_LINES - 1], 8);
}

TEST_F(GroundLockOn, TheVerticalKeysKeepTheirMeaningWhileTheRobotTurnsUnderATargetAbove) {
    Robot& me = AddBacc(0, 0, 0, 0);
    Robot& enemy = AddBacc(1, 1, 0, 0.5f, 180, 20.0f);  // steeply above
    me.lockTarget = 1;
    uint32_t w = INPUT_UP;
    me.UpdateLockOn(&w, false);
    ASSERT_EQ(me.verticalKeysLatched, 1);
    EXPECT_EQ(me.heldDirectionBits & 3u, 1u);
    EXPECT_EQ(w, uint32_t(INPUT_UP));

    // Past it the robot has turned round: the same key still means what it meant when latched.
    Place(me, 0, 0, 0, 180);
    Place(enemy, 0, 0, -20, 0);
    w = INPUT_UP;
    me.UpdateLockOn(&w, false);
    EXPECT_EQ(w, uint32_t(INPUT_DOWN));
    // Another key ends the latch.
    w = INPUT_DOWN;
    me.UpdateLockOn(&w, false);
    EXPECT_EQ(w, uint32_t(INPUT_DOWN));
    EXPECT_EQ(me.verticalKeysLatched, 0);
}

TEST_F(GroundLockOn, AVerticalKeyTheLatchRecordedAsHeldDoesNotSwitchTargets) {
    Robot& me = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 0, 20);
    AddBacc(3, 1, 0, 30);
    me.lockTarget = 1;
    me.triedTargets[1] = 1;    // as when the search found it
    me.heldDirectionBits = 1;  // UP recorded as held by the latch
    uint32_t w = INPUT_LOCK | INPUT_UP;
    me.UpdateLockOn(&w, false);
    EXPECT_EQ(me.lockSwitch, 0);
    EXPECT_EQ(me.lockTarget, 1);
    w = INPUT_LOCK | INPUT_DOWN;  // DOWN was not recorded: it switches at once
    me.UpdateLockOn(&w, false);
    EXPECT_EQ(me.lockTarget, 3);
}
