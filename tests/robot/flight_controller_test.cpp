#include <gtest/gtest.h>

#include <cmath>

#include "engine/view.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "robot/computer_player.h"
#include "robot/flight_controller.h"
#include "robot/net_interp.h"
#include "robot/robot_points.h"
#include "tests/robot/ground_fixture.h"

namespace {

// Real baccs on the ground stage, flown as maika or zeph: the controller reads only the record.
class FlightStage : public GroundStage {
protected:
    Robot& Flyer(short kind, short slot = 0, float x = 0, float y = 10, float z = 0) {
        Robot& r = AddBacc(slot, slot == 0 ? 0 : 1, x, z, 0.0f, y);
        r.kind = kind;
        r.airState = 1;
        r.flightSpeed = r.flightCruiseSpeed = 0.5f;
        r.maxFlightSpeed = 1.0f;
        r.flightAcceleration = 0.05f;
        r.flightYawRate = r.flightPitchRate = 0.0f;
        r.flightYawAcceleration = r.flightPitchAcceleration = 0.01f;
        r.maxFlightYawRate = r.maxFlightPitchRate = 0.05f;
        r.flightRoll = 0.0f;
        r.boost = r.maxBoost = 300;
        r.boostLockout = 0;
        return r;
    }
    static D3DXVECTOR3 Up(Robot& r) { return HeadingUp(r); }
    static D3DXVECTOR3 Forward(Robot& r) { return HeadingForward(r); }
    // Looks from behind the robot along +Z, as its chase camera would.
    static void LookAhead(Robot& r) {
        D3DXVECTOR3 p = HeadingPosition(r);
        D3DXVECTOR3 eye = p + D3DXVECTOR3(0, 2, -6), at = p + D3DXVECTOR3(0, 1, 20), up(0, 1, 0);
        D3DXMatrixLookAtLH(&r.viewMatrix, &eye, &at, &up);
    }
};

float Dist(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

short Actions1(Robot& r, uint32_t in, short arm) {
    short actions[4] = {14, 14, 14, 14};
    r.channelAction[MOTION_CHANNEL_RIGHT_ARM] = arm;
    r.ControlFlightWeapons(&in, actions);
    r.ControlFlightSpecial(&in, actions);
    return actions[MOTION_CHANNEL_RIGHT_ARM];
}

}  // namespace

TEST_F(FlightStage, EmptiedStocksRefillAfterTheirTimeAndNotAtIt) {
    struct Case {
        short kind;
        DWORD stocks;  // main and sub
    };
    for (Case c : {Case{ROBOT_KIND_MAIKA, 15000}, Case{ROBOT_KIND_ZEPH, 30000}}) {
        SCOPED_TRACE(c.kind);
        Robot& r = Flyer(c.kind);
        r.mainStockMax = 40, r.subStockMax = 6, r.optionStockMax = 3;
        r.mainStock = r.subStock = r.optionStock = 0;
        r.mainEmptyTime = r.subEmptyTime = r.optionEmptyTime = timeGetTime();
        const DWORD start = timeGetTime();
        clock.Advance(c.stocks);
        r.RefillFlightStocks();
        EXPECT_EQ(r.mainStock, 0);
        clock.Advance(1);
        r.RefillFlightStocks();
        EXPECT_EQ(r.mainStock, 40);
        EXPECT_EQ(r.subStock, 6);
        if (c.stocks < 30000) {
            clock.Advance(30000 - (timeGetTime() - start));
            r.RefillFlightStocks();
            EXPECT_EQ(r.optionStock, 0);  // the option takes 30 s for maika too
            clock.Advance(1);
            uint32_t in = 0;
            r.ControlFlightForm(&in);
        }
        EXPECT_EQ(r.optionStock, 3);
    }
    // Without an option maximum nothing comes back.
    Robot& r = Flyer(ROBOT_KIND_MAIKA);
    r.optionStockMax = 0;
    r.optionStock = 0;
    r.optionEmptyTime = timeGetTime();
    clock.Advance(40000);
    r.RefillFlightStocks();
    EXPECT_EQ(r.optionStock, 0);
}

TEST_F(FlightStage, AnOptionEmptiedInFlightStampsItsTimeAndRefills) {
    Robot& r = Flyer(ROBOT_KIND_MAIKA);
    r.optionShotKind = SHOT_KIND_CHAINED_OPTION;
    r.optionStock = 2;
    r.optionStockMax = 2;
    r.FireOptionWeapon();
    ASSERT_EQ(r.optionStock, 0);
    EXPECT_EQ(r.optionEmptyTime, timeGetTime());
    clock.Advance(30000);
    uint32_t in = 0;
    r.ControlFlightForm(&in);
    EXPECT_EQ(r.optionStock, 0);
    clock.Advance(1);
    r.ControlFlightForm(&in);
    EXPECT_EQ(r.optionStock, 2);
}

TEST_F(FlightStage, MaikaBoostEmptiesIntoALockout) {
    Robot& r = Flyer(ROBOT_KIND_MAIKA);
    uint32_t boost = INPUT_BOOST, none = 0;
    r.boost = 4;
    r.UpdateBoostGauge(&boost);
    EXPECT_EQ(r.boost, 0);
    EXPECT_EQ(r.boostLockout, 50);
    EXPECT_FLOAT_EQ(r.flightSpeed, 0.55f);
    // While the lockout runs BOOST is ignored: the gauge refills and the speed returns to cruise.
    r.UpdateBoostGauge(&boost);
    EXPECT_EQ(r.boost, 3);
    EXPECT_EQ(r.boostLockout, 49);
    EXPECT_FLOAT_EQ(r.flightSpeed, 0.5f);
    for (int f = 0; f < 49; ++f) r.UpdateBoostGauge(&none);
    EXPECT_EQ(r.boostLockout, 0);
    EXPECT_EQ(r.boost, 150);
    for (int f = 0; f < 20; ++f) r.UpdateBoostGauge(&boost);
    EXPECT_EQ(r.boost, 50);
    EXPECT_FLOAT_EQ(r.flightSpeed, 1.0f);  // held at the maximum
    EXPECT_EQ(r.airState, 1);
}

TEST_F(FlightStage, ZephBurnsItsGaugeInFlightAndLandsWhenItIsOut) {
    Robot& r = Flyer(ROBOT_KIND_ZEPH);
    uint32_t boost = INPUT_BOOST, none = 0;
    short actions[4] = {14, 14, 14, 14};
    g_GameState.frameCounter = 2;
    r.UpdateBoostGaugeFlight(&boost, actions);
    EXPECT_EQ(r.boost, 295);  // 3 on even frames, 2 more for the boost
    EXPECT_FLOAT_EQ(r.flightSpeed, 0.55f);
    g_GameState.frameCounter = 3;
    r.UpdateBoostGaugeFlight(&none, actions);
    EXPECT_EQ(r.boost, 295);
    EXPECT_FLOAT_EQ(r.flightSpeed, 0.5f);
    EXPECT_EQ(actions[0], 14);
    r.boost = 4;
    g_GameState.frameCounter = 4;
    r.UpdateBoostGaugeFlight(&none, actions);
    EXPECT_EQ(r.boost, 0);
    EXPECT_EQ(r.boostLockout, 30);
    for (short a : actions) EXPECT_EQ(a, ROBOT_ACTION_IDLE);
}

TEST_F(FlightStage, ReleasedYawRollsTheFrameAndDiesAway) {
    g_GameState.spaceArena = 1;  // no levelling
    Robot& r = Flyer(ROBOT_KIND_MAIKA);
    r.flightYawRate = 0.03f;  // three accelerations
    uint32_t none = 0;
    D3DXVECTOR3 move, forward = Forward(r);
    const float expected[4] = {0.02f, 0.03f, 0.03f, 0.03f};  // roll angle after each frame
    for (int f = 0; f < 4; ++f) {
        r.SteerFlight(&none, &move);
        D3DXVECTOR3 up = Up(r);
        EXPECT_NEAR(std::atan2(-up.x, up.y), expected[f], 1e-4) << f;
        EXPECT_LT(Dist(Forward(r), forward), 1e-4f);  // a roll, not a yaw
    }
    EXPECT_EQ(r.flightYawRate, 0.0f);
    EXPECT_TRUE(move == D3DXVECTOR3(0, 0, 1));

    // Pitch decays as pitch: the nose keeps rising by the shrinking rate.
    r.flightPitchRate = 0.02f;
    float before = ElevationDegrees(Forward(r).x, Forward(r).y, Forward(r).z);
    r.SteerFlight(&none, &move);
    r.SteerFlight(&none, &move);
    float after = ElevationDegrees(Forward(r).x, Forward(r).y, Forward(r).z);
    EXPECT_NEAR(std::fabs(after - before), 0.01f * (float)RADIANS_TO_DEGREES, 1e-2);
    EXPECT_EQ(r.flightPitchRate, 0.0f);
}

TEST_F(FlightStage, KeysTurnWithinTheirLimitsAndLevellingTakesTheRollOut) {
    Robot& r = Flyer(ROBOT_KIND_MAIKA);
    uint32_t left = INPUT_LEFT, none = 0;
    D3DXVECTOR3 move;
    for (int f = 0; f < 10; ++f) r.SteerFlight(&left, &move);
    EXPECT_FLOAT_EQ(r.flightYawRate, 0.05f);
    EXPECT_EQ(r.flightRoll, 60.0f);
    EXPECT_LT(Forward(r).x, -0.3f);  // LEFT turns toward -X
    for (int f = 0; f < 10; ++f) r.SteerFlight(&left, &move);
    EXPECT_EQ(r.flightRoll, 90.0f);
    // Released: the roll eases back by 6 a frame, and the frame levels 2 percent a frame.
    for (int f = 0; f < 5; ++f) r.SteerFlight(&none, &move);
    EXPECT_EQ(r.flightRoll, 60.0f);
    for (int f = 0; f < 400; ++f) r.SteerFlight(&none, &move);
    EXPECT_NEAR(Up(r).y, 1.0f, 1e-3);
    // SUPPORT and GUARD slide sideways by the roll.
    uint32_t support = INPUT_SUPPORT;
    r.flightRoll = 30.0f;
    r.SteerFlight(&support, &move);
    EXPECT_EQ(r.flightRoll, 39.0f);
    EXPECT_NEAR(move.x, -30.0f / 45.0f, 1e-5);
}

TEST_F(FlightStage, TheLockSearchTakesTheNearestEnemyInTheWindow) {
    Robot& me = Flyer(ROBOT_KIND_ZEPH, 0, 0, 10, 0);
    LookAhead(me);
    const D3DXVECTOR3 core = RootPartPosition(me);
    struct Case {
        D3DXVECTOR3 offset;  // of the enemy's root part from mine
        bool taken;
    };
    const Case cases[] = {
        {{0, 0, 1.0f}, false}, {{0, 0, 1.5f}, true}, {{0, 0, 69.9f}, true}, {{0, 0, 70.0f}, false},
        {{25, 0, 30}, false},  // on screen but more than 210 pixels from the centre
        {{0, 0, -20}, false},  // behind the camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.z);
        Robot& enemy = AddBacc(1, 1, 0, 0);
        D3DXVECTOR3 off = RootPartPosition(enemy) - HeadingPosition(enemy);
        D3DXVECTOR3 at = core + c.offset - off;
        Place(enemy, at.x, at.y, at.z);
        me.FindLockOnTarget();
        EXPECT_EQ(me.lockTarget, c.taken ? 1 : -1);
        if (c.taken) EXPECT_NEAR(me.subTargetDistance[0], D3DXVec3Length(&c.offset), 1e-3);
        EXPECT_EQ(me.lockOnSubTargets, 0);
    }
    // A team mate is never a target.
    Robot& mate = AddBacc(1, 0, 0, 0);
    D3DXVECTOR3 at = HeadingPosition(me) + D3DXVECTOR3(0, 0, 20);
    Place(mate, at.x, at.y, at.z);
    me.FindLockOnTarget();
    EXPECT_EQ(me.lockTarget, -1);
}

TEST_F(FlightStage, WithNoEnemyInReachItLocksTheFirstEightShotsAimedAtIt) {
    Robot& me = Flyer(ROBOT_KIND_ZEPH, 0, 0, 10, 0);
    LookAhead(me);
    Robot& enemy = AddBacc(1, 1, 0, 90, 180);
    enemy.shotKindFlags[ATTACK_SLOT_MAIN][SHOT_FLAG_LOCKABLE] = 1;
    for (short i = 0; i < 9; ++i) {
        enemy.mainShots.live[i] = 1;
        enemy.mainShots.position[i] = HeadingPosition(me) + D3DXVECTOR3(0.3f * i, 1, 10.0f + i);
        enemy.mainShots.target[i] = ShotTarget{0, SHOT_TARGET_ROBOT, 0};
    }
    enemy.mainShots.target[2] = ShotTarget{0, SHOT_TARGET_SUB_SHOT, 1};  // aimed at one of my shots
    me.FindLockOnTarget();
    EXPECT_EQ(me.lockTarget, 1);
    EXPECT_EQ(me.lockOnSubTargets, 1);
    const short expected[8] = {0, 1, 3, 4, 5, 6, 7, 8};
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(me.subTargetKind[j], 1) << j;
        EXPECT_EQ(me.subTargetSlot[j], expected[j]) << j;
    }
    // Not lockable: nothing.
    enemy.shotKindFlags[ATTACK_SLOT_MAIN][SHOT_FLAG_LOCKABLE] = 0;
    me.FindLockOnTarget();
    EXPECT_EQ(me.lockTarget, -1);
    EXPECT_EQ(me.subTargetKind[0], 0);
}

TEST_F(FlightStage, TheLineOfSightIsBlockedOnlyByWhatLiesBetween) {
    AddQuad({-20, -5, 10}, {-20, 10, 10}, {20, 10, 10}, {20, -5, 10});
    EXPECT_TRUE(IsLineOfSightBlocked(0, 2, 0, 0, 2, 20));
    EXPECT_FALSE(IsLineOfSightBlocked(0, 2, 0, 0, 2, 9));
    EXPECT_FALSE(IsLineOfSightBlocked(0, 2, 11, 0, 2, 20));
}

TEST_F(FlightStage, ButtonsRequestTheWeaponsAndTheSpecial) {
    Robot& maika = Flyer(ROBOT_KIND_MAIKA);
    EXPECT_EQ(Actions1(maika, INPUT_ATTACK1, 14), ROBOT_ACTION_MAIN_WEAPON);
    EXPECT_EQ(Actions1(maika, INPUT_ATTACK2, 14), ROBOT_ACTION_SUB_WEAPON);
    EXPECT_EQ(Actions1(maika, 0, ROBOT_ACTION_SUB_WEAPON), ROBOT_ACTION_SUB_WEAPON);  // a running attack goes on
    maika.mainShots.live[maika.mainShots.nextShot] = 1;
    EXPECT_EQ(Actions1(maika, INPUT_ATTACK1, 14), 14);  // the next main shot is still out
    maika.mainStock = 0;
    EXPECT_EQ(Actions1(maika, INPUT_ATTACK1 | INPUT_ATTACK2, 14), ROBOT_ACTION_SUB_WEAPON);
    maika.optionStock = 1;
    EXPECT_EQ(Actions1(maika, INPUT_GUARD | INPUT_SUPPORT, 14), ROBOT_ACTION_MELEE_1);
    EXPECT_EQ(Actions1(maika, 0, ROBOT_ACTION_MELEE_1), ROBOT_ACTION_MELEE_1);
    maika.optionStock = 0;
    EXPECT_EQ(Actions1(maika, INPUT_GUARD | INPUT_SUPPORT, 14), 14);

    Robot& zeph = Flyer(ROBOT_KIND_ZEPH);
    short actions[4] = {14, 14, 14, 14};
    uint32_t in = INPUT_GUARD | INPUT_SUPPORT;
    zeph.ControlFlightSpecial(&in, actions);
    for (short a : actions) EXPECT_EQ(a, ROBOT_ACTION_AIRBORNE);
}

TEST_F(FlightStage, AFlyerStaysAboveTheGroundAndInsideTheBounds) {
    Robot& r = Flyer(ROBOT_KIND_MAIKA, 0, 0, 3, 0);
    r.headingNode.RotateX((float)(60.0 * DEGREES_TO_RADIANS));  // nose down
    uint32_t in = 0;
    const float radius = r.bodySphereRadius;
    ASSERT_GT(radius, 0.1f);
    for (int f = 0; f < 60; ++f) {
        short actions[4] = {14, 14, 14, 14};
        D3DXVECTOR3 move(0, 0, 1);
        r.MoveFlight(&move, actions);
        // The move stops short of the floor along the body's path: the feet may graze it, the
        // body never goes through.
        EXPECT_GT(HeadingPosition(r).y, -0.5f * radius) << f;
    }
    EXPECT_EQ(g_AiStates[0].wallTouched, 1);

    // Beyond the arena's half width the bounds push it back in.
    Robot& out = Flyer(ROBOT_KIND_MAIKA, 0, 0, 10, 0);
    Place(out, 0, 10, 0);
    out.headingNode.SetLocalPosition(103.0f, 10.0f, 0.0f);
    for (int f = 0; f < 3; ++f) out.ControlFlightForm(&in);
    EXPECT_LE(HeadingPosition(out).x, 100.5f);
    EXPECT_GE(HeadingPosition(out).y, 0.0f);
}

TEST_F(FlightStage, TheAttitudeFollowsTheHeadingWithPitchAndRoll) {
    Robot& r = Flyer(ROBOT_KIND_MAIKA);
    r.flightPitchRate = 0.0f;
    r.flightRoll = 0.0f;
    r.UpdateFlightAttitude(false);
    const short root = r.partRole[PART_ROLE_ROOT];
    D3DXVECTOR3 rootY;
    r.partNodes[root].GetWorldAxisY(&rootY);
    D3DXVec3Normalize(&rootY, &rootY);
    // Laid flat, head first: the standing model's up points along the heading.
    EXPECT_NEAR(rootY.z, 1.0f, 1e-4);
    // At the full pitch rate the body noses 25 degrees further.
    r.flightPitchRate = r.maxFlightPitchRate;
    r.UpdateFlightAttitude(false);
    r.partNodes[root].GetWorldAxisY(&rootY);
    D3DXVec3Normalize(&rootY, &rootY);
    EXPECT_NEAR(std::fabs(ElevationDegrees(rootY.x, rootY.y, rootY.z)), 25.0f, 1e-2);
    r.flightPitchRate = 0.0f;
    EXPECT_EQ(r.legAngle, 0.0f);
    D3DXVECTOR3 b;
    r.bodyNode.GetWorldPosition(&b);
    EXPECT_LT(Dist(b, HeadingPosition(r)), 1e-5f);

    // A remote robot eases its roll to the peer's by 6 degrees a frame.
    NetInterp saved = g_NetInterp[0];
    g_NetInterp[0].flightRoll = 20.0f;
    const float rolls[4] = {6, 12, 18, 20};
    for (float roll : rolls) {
        r.UpdateFlightAttitude(true);
        EXPECT_EQ(r.flightRoll, roll);
    }
    g_NetInterp[0] = saved;
}

TEST_F(FlightStage, MaikaSearchesByItselfUntilTheLockButtonTakesOver) {
    Robot& me = Flyer(ROBOT_KIND_MAIKA, 0, 0, 10, 0);
    Robot& enemy = AddBacc(1, 1, 0, 25, 180, 10);
    me.lockTapped = 0;
    me.manualLock = 0;
    me.lockCooldown = 0;
    me.lockPressFrames = 8;
    uint32_t none = 0, lock = INPUT_LOCK;
    for (int f = 0; f < 10; ++f) {
        LookAhead(me);
        uint32_t in = none;
        me.ControlFlightForm(&in);
    }
    EXPECT_EQ(me.manualLock, 0);
    EXPECT_EQ(me.lockTapped, 1);
    EXPECT_EQ(me.lockCooldown, 7);
    EXPECT_EQ(me.lockTarget, 1);
    // A tap hands the lock to the lock-on update, which confirms it and then holds it.
    bool manual = false;
    for (int f = 0; f < 10; ++f) {
        LookAhead(me);
        uint32_t in = f == 0 ? lock : none;
        me.ControlFlightForm(&in);
        manual = manual || me.manualLock == 1;
    }
    EXPECT_TRUE(manual);
    EXPECT_EQ(me.manualLock, 1);
    EXPECT_EQ(me.lockTarget, 1);
    EXPECT_EQ(me.lockPressFrames, 8);
    uint32_t in = none;
    // The target gone, the manual lock ends and the search takes over again.
    enemy.state = ROBOT_STATE_DESTROYED;
    for (int f = 0; f < 3 && me.manualLock; ++f) {
        LookAhead(me);
        in = none;
        me.ControlFlightForm(&in);
    }
    EXPECT_EQ(me.manualLock, 0);
    EXPECT_EQ(me.lockTarget, -1);
}
