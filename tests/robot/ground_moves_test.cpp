// Walking, dashing and boosting under scripted input: the double-tap window, the dash length,
// turning without a target, the boost lock-out, the quick boost's cost and the fall limits.
#include <vector>

#include "game/game_state.h"
#include "tests/robot/ground_fixture.h"

namespace {

// Gathers what one ControlMoveAndDash call writes through its pointers, so a test can compare a
// whole frame at once. The pitch is passed as well but not kept.
struct MoveFrame {
    D3DXVECTOR3 move;
    float yaw;
    short actions[4];
};

// Runs one frame of input. The key word arrives by value, so anything the call does to it stays
// inside this function, and the outputs start from zero each time. Whatever must last between
// frames, such as the tap timer or a dash, therefore has to live in the robot.
MoveFrame Step(Robot& r, uint32_t w) {
    MoveFrame f{{0, 0, 0}, 0.0f, {0, 0, 0, 0}};
    float pitch = 0.0f;
    r.ControlMoveAndDash(&w, &f.move, &f.yaw, &pitch, f.actions);
    return f;
}

}  // namespace

using GroundMoves = GroundStage;

// A gap of 9 frames still dashes and a gap of 10 does not, which pins the edge of the window. The
// dash rows also fix the state: 1 for UP, 2 for LEFT and DOWN.
TEST_F(GroundMoves, ASecondTapWithinTenFramesDashesAndALaterOneIsANewFirstTap) {
    struct Case {
        uint32_t key;
        int gap;  // frames from the first tap to the second
        bool target;
        uint8_t dashState;
    };
    const Case cases[] = {
        {INPUT_UP, 2, false, 1},    {INPUT_UP, 9, false, 1},   {INPUT_UP, 10, false, 0},
        {INPUT_LEFT, 3, true, 2},   {INPUT_DOWN, 3, true, 2},  {INPUT_RIGHT, 12, true, 0},
    };
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0);
        // LEFT and RIGHT turn the robot when it has no target, so the sideways rows need a locked
        // one before a double tap can become a dash.
        if (c.target) {
            AddBacc(1, 1, 0, 20);
            r.lockTarget = 1;
        }
        for (int f = 0; f < 10; ++f) Step(r, 0);  // the tap timer has run out
        Step(r, c.key);
        // Starts at 1 because the second tap is itself the last frame of the gap: a gap of 2 means
        // one idle frame between the presses, a gap of 10 means nine.
        for (int f = 1; f < c.gap; ++f) Step(r, 0);
        Step(r, c.key);
        EXPECT_EQ(r.dashState, c.dashState) << c.key << " after " << c.gap;
        if (c.dashState) {
            EXPECT_EQ(r.dashLength, r.dashDuration);
            EXPECT_FLOAT_EQ(r.flameSize, 1.5f);
        } else {
            EXPECT_EQ(r.dashFrame, 0);  // the timer restarted for a new first tap
        }
    }
}

TEST_F(GroundMoves, ADashRunsItsLengthAlongItsDirectionAndThenEnds) {
    Robot& r = AddBacc(0, 0, 0, 0);
    r.dashDirection = D3DXVECTOR3(1, 0, 0);
    r.StartDash();
    ASSERT_EQ(r.dashState, 2);
    int frames = 0;
    float peak = 0.0f;
    // The cap of 100 turns a dash that never ends into a failed frame count instead of a hung
    // test.
    while (r.dashState && frames < 100) {
        const MoveFrame f = Step(r, 0);
        // On the frame that ends the dash the state is already 0, so the direction is not checked
        // there, though the frame still counts towards the duration.
        if (r.dashState) {
            EXPECT_EQ(f.move, D3DXVECTOR3(1, 0, 0));
        }
        if (r.dashSpeed > peak) peak = r.dashSpeed;
        ++frames;
    }
    EXPECT_EQ(frames, r.dashDuration);
    EXPECT_EQ(r.dashDirection, D3DXVECTOR3(0, 0, 0));
    // The division is between integers: a duration of 15 would put the peak at 1 + 7 = 8 speed
    // steps, and so would a duration of 14.
    EXPECT_NEAR(peak, r.dashSpeedStep * (1 + r.dashDuration / 2), 1e-4f);
}

// StartDash picks the state from dashDirection, so the direction has to be set before the call. A
// z of 0.99999 already counts as a sideways dash with state 2; there is no tolerance around 1.
TEST_F(GroundMoves, OnlyAnExactlyForwardDashIsAForwardDash) {
    Robot& r = AddBacc(0, 0, 0, 0);
    r.dashDirection = D3DXVECTOR3(0, 0, 0.99999f);
    r.StartDash();
    EXPECT_EQ(r.dashState, 2);
    r.dashDirection = D3DXVECTOR3(0, 0, 1);
    r.StartDash();
    EXPECT_EQ(r.dashState, 1);
}

TEST_F(GroundMoves, WithoutATargetLeftAndRightTurnAndWithOneTheyStrafe) {
    struct Case {
        bool target, fineAim;
        uint32_t key;
        float yaw, moveX;
        short action;
    };
    // Fine aiming cuts the turn from 0.04 to 0.01 and makes the keys turn the robot even with a
    // target locked. In the turning rows the robot neither moves sideways nor walks; in the
    // strafing rows the yaw stays 0.
    const Case cases[] = {
        {false, false, INPUT_LEFT, -0.04f, 0, ROBOT_ACTION_IDLE}, {false, false, INPUT_RIGHT, 0.04f, 0, ROBOT_ACTION_IDLE},
        {false, true, INPUT_RIGHT, 0.01f, 0, ROBOT_ACTION_IDLE},  {true, true, INPUT_LEFT, -0.01f, 0, ROBOT_ACTION_IDLE},
        {true, false, INPUT_LEFT, 0, -1, ROBOT_ACTION_WALK},      {true, false, INPUT_RIGHT, 0, 1, ROBOT_ACTION_WALK},
    };
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0);
        AddBacc(1, 1, 0, 20);
        // The second robot stands there in each row, so it is the lock alone, with -1 for none,
        // that decides between turning and strafing.
        r.lockTarget = c.target ? 1 : -1;
        r.fineAim = c.fineAim;
        const MoveFrame f = Step(r, c.key);
        EXPECT_FLOAT_EQ(f.yaw, c.yaw);
        EXPECT_EQ(f.move.x, c.moveX);
        EXPECT_EQ(f.actions[3], c.action);
    }
    // UP walks forward whatever the target; the hold of a ranged attack keeps it still.
    Robot& r = AddBacc(0, 0, 0, 0);
    MoveFrame f = Step(r, INPUT_UP);
    EXPECT_EQ(f.move, D3DXVECTOR3(0, 0, 1));
    r.holdPosition = 1;
    f = Step(r, INPUT_UP);
    EXPECT_EQ(f.move, D3DXVECTOR3(0, 0, 0));
}

TEST_F(GroundMoves, ThrustThatEmptiesTheGaugeLocksTheBoostOutForFiftyFrames) {
    Robot& r = AddBacc(0, 0, 0, 0);
    r.boost = 9;
    uint32_t w = INPUT_BOOST;
    short actions[4] = {0, 0, 0, 0};
    r.ControlBoostJump(&w, actions);
    EXPECT_EQ(r.boost, 0);
    EXPECT_EQ(r.boostLockout, 50);
    EXPECT_EQ(r.airState, 1);
    EXPECT_FLOAT_EQ(r.verticalSpeed, r.riseAcceleration);
    // The first call set the lock-out to 50, and these 49 calls each give back 3 boost, which
    // makes 147. The fiftieth call ends the lock-out and thrusts in the same frame, paying 7
    // without a refill: 147 - 7 = 140.
    for (int f = 1; f < 50; ++f) {
        w = INPUT_BOOST;
        r.ControlBoostJump(&w, actions);
        ASSERT_EQ(r.boost, 3 * f) << f;  // refilling, no thrust
        ASSERT_EQ(r.airState, 2);
    }
    w = INPUT_BOOST;
    r.ControlBoostJump(&w, actions);
    EXPECT_EQ(r.boostLockout, 0);
    EXPECT_EQ(r.airState, 1);  // the lock-out is over: thrust again
    EXPECT_EQ(r.boost, 147 - 7);
    for (short a : actions) EXPECT_EQ(a, ROBOT_ACTION_AIRBORNE);
}

TEST_F(GroundMoves, AQuickBoostNeedsTwoHundredAndFiftyBoost) {
    for (short start : {249, 250, 600}) {
        Robot& r = AddBacc(0, 0, 0, 0);
        r.maxBoost = 1000;
        short actions[4] = {0, 0, 0, 0};
        // Ten idle frames let an earlier tap expire, then come a press, a release and a second
        // press, which is the double tap that asks for a quick boost.
        const uint32_t script[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, INPUT_BOOST, 0, INPUT_BOOST};
        for (uint32_t s : script) {
            // The gauge is refilled before each frame, so the final value shows the cost of the
            // last call alone: 250 ends at 0 and 600 at 350, while 249 is too little and pays the
            // plain 7 to end at 242.
            r.boost = start;
            uint32_t w = s;
            r.ControlBoostJump(&w, actions);
        }
        const bool quick = start >= 250;
        EXPECT_EQ(r.quickBoostFrames, quick ? 4 : 0) << start;
        EXPECT_EQ(r.quickBoostHeld, quick);
        EXPECT_EQ(r.boost, quick ? start - 250 : start - 7);
        // The first press thrust once already; the quick boost adds its strong push on top.
        EXPECT_NEAR(r.verticalSpeed, quick ? 6.5f * r.riseAcceleration : r.riseAcceleration, 1e-6f);
    }
}

TEST_F(GroundMoves, FallingIsLimitedOnTheGroundInSpaceAndDuringAttacks) {
    struct Case {
        short space, torsoAction;
        float start, expected;
    };
    // A frame of falling takes 0.013 off the speed, as -0.1 to -0.113 shows. Then the limit
    // applies: -0.39 would reach -0.403 and stops at -0.4, and a knock-back from -0.07 would reach
    // -0.083 and stops at -0.08. In space the sinking stops at 0. Firing the main weapon brings no
    // tighter limit, so -0.2 becomes -0.213.
    const Case cases[] = {
        {0, ROBOT_ACTION_AIRBORNE, -0.39f, -0.4f},      {0, ROBOT_ACTION_AIRBORNE, -0.1f, -0.113f},
        {1, ROBOT_ACTION_AIRBORNE, 0.005f, 0.0f},       {0, ROBOT_ACTION_MELEE_1, -0.2f, -0.08f},
        {0, ROBOT_ACTION_KNOCK_BACK, -0.07f, -0.08f},   {0, ROBOT_ACTION_MAIN_WEAPON, -0.2f, -0.213f},
    };
    for (const Case& c : cases) {
        // The robot starts 5 above the ground so that landing does not interfere with the speed.
        Robot& r = AddBacc(0, 0, 0, 0, 0, 5);
        g_GameState.spaceArena = c.space;
        r.airState = 2;
        r.verticalSpeed = c.start;
        r.channelAction[0] = c.torsoAction;
        uint32_t w = 0;
        short actions[4] = {0, 0, 0, 0};
        r.ControlBoostJump(&w, actions);
        EXPECT_NEAR(r.verticalSpeed, c.expected, 1e-5f) << c.space << " " << c.torsoAction << " " << c.start;
    }
    g_GameState.spaceArena = 0;
}

TEST_F(GroundMoves, TheFlameFlaresAtIgnitionAndFadesOutAfterTheThrust) {
    Robot& r = AddBacc(0, 0, 0, 0);
    r.flameSize = 1.5f;
    r.flameIgnition = 1;
    r.airState = 1;
    for (int f = 0; f < 7; ++f) r.UpdateBoosterFlame();  // shrinking below 0.81 first
    EXPECT_FLOAT_EQ(r.flameSize, 1.5f);                 // then the flare
    // The flame began at the flare's own size of 1.5, so the size alone could not tell a flare
    // from a flame that never shrank. The cleared ignition flag shows that the flare took place
    // and was used up.
    EXPECT_EQ(r.flameIgnition, 0);
    for (int f = 0; f < 6; ++f) r.UpdateBoosterFlame();
    EXPECT_NEAR(r.flameSize, 0.75f, 0.0301f);  // flickering
    r.airState = 0;
    int frames = 0;
    while (r.flameSize > 0.0f && frames < 100) r.UpdateBoosterFlame(), ++frames;
    EXPECT_EQ(r.flameSize, 0.0f);
    EXPECT_LT(frames, 20);
}

TEST_F(GroundMoves, InSpaceTheKeysStrafeAroundTheTargetOrBoostDashInTheScreensDirections) {
    struct Case {
        bool target;
        uint32_t keys;
        D3DXVECTOR3 move;
        float lean, leg;
        short boostUsed;
        uint8_t strafe;
    };
    // With BOOST held, UP and DOWN move along y instead of z, BOOST alone goes straight ahead, and
    // diagonals are not normalised: UP with RIGHT gives (1, 1, 0). spaceStrafe is set in the two
    // rows that strafe around a target without BOOST. Each row that moves costs 2 boost, and the
    // one that turns costs nothing.
    const Case cases[] = {
        {true, INPUT_LEFT, {-1, 0, 0}, 0, 0, 2, 1},
        {true, INPUT_DOWN, {0, 0, -1}, 0, 0, 2, 1},
        {true, INPUT_BOOST | INPUT_UP | INPUT_RIGHT, {1, 1, 0}, 315, -9999, 2, 0},
        {false, INPUT_BOOST, {0, 0, 1}, 0, -9999, 2, 0},
        {false, INPUT_BOOST | INPUT_DOWN, {0, -1, 0}, 180, -9999, 2, 0},
        {false, INPUT_LEFT, {0, 0, 0}, 0, 0, 0, 0},  // without a target it turns instead
    };
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0, 0, 5);
        AddBacc(1, 1, 0, 20, 180, 5);
        g_GameState.spaceArena = 1;
        r.lockTarget = c.target ? 1 : -1;
        r.boost = 100;
        const MoveFrame f = Step(r, c.keys);
        // The arena flag is global, so it is put back straight after the step, before the results
        // are checked.
        g_GameState.spaceArena = 0;
        EXPECT_EQ(f.move, c.move) << c.keys;
        EXPECT_EQ(r.leanTarget, c.lean) << c.keys;
        EXPECT_EQ(r.legAngle, c.leg) << c.keys;
        EXPECT_EQ(r.boost, 100 - c.boostUsed) << c.keys;
        EXPECT_EQ(r.spaceStrafe, c.strafe) << c.keys;
    }
}
