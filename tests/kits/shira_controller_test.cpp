// shira's controller with the real kit from the generated tree, on an arena of a floor and a 20-degree
// ramp: the keys turn the view or strafe, the hull turns round and drives along itself, leans onto the
// ramp, the turret and the gun follow the aim within their limits, the hover flame, the refills, and
// the all-shira rule's keyboard and mouse control.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "game/sound_effects.h"
#include "kits/shira_parts.h"
#include "platform/input/dik_codes.h"
#include "platform/os/clock.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "robot/shira_controller.h"
#include "tests/support/arena_quads.h"
#include "tests/support/robot_fixture.h"

namespace {

// Multiplying by this turns degrees into radians; the helpers below divide by it to go the other
// way.
const float kDeg = (float)DEGREES_TO_RADIANS;
const float kRampDegrees = 20.0f;
const float kRampTan = 0.36397023f;  // tan 20 degrees

// The height of the test ground at x, matching the two quads built in SetUp. At x = 10 it is about
// 3.64.
float RampY(float x) { return x <= 0.0f ? 0.0f : x * kRampTan; }

// Reads a row of the node's local matrix: 0 is right, 1 is up, 2 is forward. The row is normalized
// so that a scale in the matrix does not matter. The result is relative to the node's parent, not
// to the world.
D3DXVECTOR3 Axis(const Object3D& n, int row) {
    D3DXVECTOR3 v(n.local.m[row][0], n.local.m[row][1], n.local.m[row][2]);
    D3DXVec3Normalize(&v, &v);
    return v;
}
D3DXVECTOR3 Position(const Object3D& n) { return D3DXVECTOR3(n.local._41, n.local._42, n.local._43); }
float Yaw(const Object3D& n) { return HeadingDegrees(n.local._31, n.local._33); }
float Elevation(const D3DXVECTOR3& f) { return ElevationDegrees(f.x, f.y, f.z); }
// The angle between two unit vectors. The product is limited to the range from -1 to 1, because a
// rounding error beyond it would make acos return NaN.
float Degrees(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const float c = D3DXVec3Dot(&a, &b);
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c))) / kDeg;
}
// How far the hull leans: the angle between its up axis and the vertical.
float Tilt(Robot& r) { return Degrees(Axis(r.bodyNode, 1), D3DXVECTOR3(0, 1, 0)); }
// The gun's elevation over the turret's level.
float GunElevation(Robot& r) { return Elevation(Axis(r.partNodes[SHIRA_GUN], 2)); }

// Puts the real tank on a small ground with a clock, random seed and mouse that the tests control.
// Many of the values it changes are globals, so SetUp saves what it found and TearDown writes it
// back.
class ShiraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bench is held by pointer so that TearDown decides when it goes.
        bench = std::make_unique<RobotBench>();
        ASSERT_TRUE(bench->app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        // The refills are measured in milliseconds, so the tests need a clock that stands still
        // unless told to move.
        SetTestClock(&clock);
        SeedRandomSequences(1);
        ResetSimpleWarsControls();
        saved.halfWidth = g_Arena.halfWidth;
        saved.halfHeight = g_Arena.halfHeight;
        saved.hasWater = g_Arena.hasWater;
        saved.meshCount = g_Arena.meshCount;
        saved.collidingCount = g_Arena.collidingCount;
        saved.dash = g_DashSounds[0];
        saved.clientWidth = g_ClientWidth;
        saved.clientHeight = g_ClientHeight;
        g_Arena.Unload();
        // The arena reaches to 100 while the ground ends at 60. A robot at x = 70 is therefore
        // still inside the arena but has nothing under it, which the leaning test uses.
        g_Arena.halfWidth = 100.0f;
        g_Arena.halfHeight = 50.0f;
        g_Arena.hasWater = 0;
        g_ClientWidth = 640;
        g_ClientHeight = 480;
        g_DashSounds[0] = &bench->sounds[RobotBench::CHARGE];  // the engine loop
        GameState& gs = g_GameState;
        gs.localSlot = 0;
        gs.watchedSlot = -1;
        gs.spaceArena = 0;
        gs.battleRule = 0;
        gs.keyReverse = 0;
        gs.replayPlaying = 0;
        gs.effectLevel = 2;
        gs.sparkCount = 3;
        // Sound stays off here; the hover flame test switches it on because it listens for the
        // engine.
        gs.soundOn = 0;
        // A floor for x below 0, then a ramp rising 20 degrees toward +x; nothing beyond x = 60.
        AddQuad({-60, 0, -60}, {-60, 0, 60}, {0, 0, 60}, {0, 0, -60});
        AddQuad({0, 0, -60}, {0, 0, 60}, {60, RampY(60), 60}, {60, RampY(60), -60});
        // The middle of the 640 by 480 window, so the first frame under the mouse rule sees no
        // movement.
        g_MousePos = POINT{320, 240};
    }
    void TearDown() override {
        for (Robot& r : g_Robots) r.Release(), r.state = ROBOT_STATE_ABSENT;
        quads_.Clear();
        g_Arena.halfWidth = saved.halfWidth;
        g_Arena.halfHeight = saved.halfHeight;
        g_Arena.hasWater = saved.hasWater;
        g_Arena.meshCount = saved.meshCount;
        g_Arena.collidingCount = saved.collidingCount;
        g_DashSounds[0] = saved.dash;
        g_ClientWidth = saved.clientWidth;
        g_ClientHeight = saved.clientHeight;
        // Keys and buttons are global arrays, and a key left down would still be held in the next
        // test.
        memset(g_KeyState, 0, sizeof g_KeyState);
        memset(g_PrevKeyState, 0, sizeof g_PrevKeyState);
        memset(g_MouseButtons, 0, sizeof g_MouseButtons);
        memset(g_PrevMouseButtons, 0, sizeof g_PrevMouseButtons);
        g_MousePos = POINT{0, 0};
        ResetSimpleWarsControls();
        SetTestClock(nullptr);
        SeedRandomSequences(1);
        // The bench goes last, once the global dash sound no longer points at one of its sounds.
        bench.reset();
    }

    void AddQuad(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, D3DXVECTOR3 d) { ASSERT_TRUE(quads_.Add(a, b, c, d)); }

    // A shira set up in the slot (slot 0 this machine's), standing on the ground at (x, z), its view,
    // hull, turret and gun all facing heading degrees.
    Robot& AddShira(short slot, short team, float x, float z, float heading = 0.0f) {
        Robot& r = g_Robots[slot];
        r.team = team;
        r.Setup(slot == 0, slot, ROBOT_KIND_SHIRA, false);
        EXPECT_EQ(r.state, ROBOT_STATE_ACTIVE);
        // The tank has to be on the ground and free to act from the first frame, so what the setup
        // left in these fields is overwritten.
        r.airState = 0;
        r.recoveryFrames = 0;
        for (int c = 0; c < 4; ++c) r.channelAction[c] = ROBOT_ACTION_IDLE;  // as after the first frame
        r.lockCooldown = 7;
        Place(r, x, RampY(x), z, heading);
        return r;
    }
    void Place(Robot& r, float x, float y, float z, float heading) { PlaceUpright(r, x, y, z, heading); }
    // Slot 1 on the other team, locked on by slot 0.
    Robot& AddTarget(Robot& r, float x, float y, float z) {
        Robot& t = AddShira(1, 1, x, z);
        Place(t, x, y, z, 180.0f);
        // The lock is written directly, so the tests do not depend on how a target is found.
        r.lockTarget = 1;
        r.lockOnSubTargets = 0;
        return t;
    }
    // Runs the controller for one frame and returns the input word as the controller left it. The
    // word is copied first, since ControlShira may rewrite it; playerDriven tells it that the
    // player at this machine is driving.
    uint32_t Frame(Robot& r, uint32_t input, bool playerDriven = false) {
        uint32_t word = input;
        r.ControlShira(&word, playerDriven);
        return word;
    }

    std::unique_ptr<RobotBench> bench;
    // The start leaves room to go back in time: the longest wait tested is 90000, and subtracting
    // it from 100000 stays above zero.
    ManualClock clock{100000};

private:
    struct {
        float halfWidth, halfHeight;
        uint8_t hasWater;
        short meshCount, collidingCount;
        Sound* dash;
        int clientWidth, clientHeight;
    } saved{};
    ArenaQuads quads_;
};

// ---- Turning and strafing ----

struct SideKeyCase {
    const char* name;
    short rule;
    bool player;  // the player at this machine drives it
    bool target;
    uint32_t key;
    bool strafes;
};

// A side key strafes if there is a target, or if the player drives under rule 3. In the remaining
// rows it turns the view.
const SideKeyCase kSideKeyCases[] = {
    {"left, no target", 0, false, false, INPUT_LEFT, false},
    {"right, no target", 0, false, false, INPUT_RIGHT, false},
    {"left, target", 0, false, true, INPUT_LEFT, true},
    {"right, target", 0, false, true, INPUT_RIGHT, true},
    {"the player outside the all-shira rule", 0, true, false, INPUT_LEFT, false},
    {"left, the all-shira rule's player", 3, true, false, INPUT_LEFT, true},
    {"right, the all-shira rule's player", 3, true, false, INPUT_RIGHT, true},
    // A computer has no mouse to turn by.
    {"a computer under the all-shira rule", 3, false, false, INPUT_LEFT, false},
};

TEST_F(ShiraControllerTest, SideKeysTurnTheViewWithoutATargetAndStrafeWithOneOrUnderTheAllShiraRule) {
    for (const SideKeyCase& c : kSideKeyCases) {
        SCOPED_TRACE(c.name);
        g_GameState.battleRule = c.rule;
        Robot& r = AddShira(0, 0, -30, 0);
        if (c.target) AddTarget(r, -30, 0, 15);
        // The turn has the opposite sign to this: 0.04 rad is about 2.29 degrees, so LEFT with -1
        // raises the heading by 2.29 a frame.
        const float side = c.key == INPUT_LEFT ? -1.0f : 1.0f;  // along the view's right axis
        for (int f = 0; f < 40; ++f) {
            const D3DXVECTOR3 p0 = Position(r.headingNode);
            const float yaw0 = Yaw(r.headingNode);
            Frame(r, c.key, c.player);
            const D3DXVECTOR3 step = Position(r.headingNode) - p0;
            if (!c.strafes) {
                // 0.04 rad a frame, the left key raising the heading (90 is -X), and never a step.
                EXPECT_NEAR(AngleDifference(Yaw(r.headingNode), yaw0), -side * 0.04f / kDeg, 1e-3f) << f;
                EXPECT_LT(D3DXVec3Length(&step), 1e-5f) << f;
                EXPECT_EQ(r.legAngle, 0.0f);
                continue;
            }
            // The leg angle is the direction of travel relative to the view, 90 for left and 270
            // for right, and it is set at once even though the hull still has to turn there.
            EXPECT_EQ(r.legAngle, c.key == INPUT_LEFT ? 90.0f : 270.0f) << f;
            // Only the rule 3 rows are held to an exact yaw and step in each frame. The rows with
            // a target are judged by where the tank drives in the end.
            if (c.rule == 3) {
                EXPECT_NEAR(Yaw(r.headingNode), 0.0f, 1e-3f) << "only the mouse turns the view, and it stands still";
                // The request itself: sideways from the first frame, the hull turning after it.
                const D3DXVECTOR3 right = Axis(r.headingNode, 0);
                EXPECT_NEAR(D3DXVec3Dot(&step, &right), side * r.walkSpeed, 1e-3f) << f;
            }
        }
        // In the end the hull faces across the view and drives that way.
        const D3DXVECTOR3 p0 = Position(r.headingNode);
        // By now the hull has had 40 frames for a quarter turn that takes about 15, so this extra
        // frame shows the settled movement.
        Frame(r, c.key, c.player);
        if (c.strafes) {
            D3DXVECTOR3 step = Position(r.headingNode) - p0;
            // Only the direction over the ground counts, so any change of height is removed before
            // normalizing.
            step.y = 0;
            D3DXVec3Normalize(&step, &step);
            const D3DXVECTOR3 right = Axis(r.headingNode, 0);
            EXPECT_GT(side * D3DXVec3Dot(&step, &right), 0.99f);
            EXPECT_NEAR(std::fabs(AngleDifference(Yaw(r.bodyNode), Yaw(r.headingNode))), 90.0f, 1.0f);
        }
        r.Release();
        g_Robots[1].Release();
        // Without this the opponent of one row would still be standing there in the next.
        g_Robots[1].state = ROBOT_STATE_ABSENT;
    }
}

TEST_F(ShiraControllerTest, DownTurnsTheHullRoundAndTheTankDrivesAlongItTowardTheBackOfTheView) {
    Robot& r = AddShira(0, 0, -30, 0, 90.0f);
    const D3DXVECTOR3 view = Axis(r.headingNode, 2);
    float hullTurn = 0.0f;
    // The half turn needs 31 frames: after 30 steps of 5.73 degrees 8.1 are left, and the next
    // frame takes them at once. The other frames check that it stays there.
    for (int f = 0; f < 45; ++f) {
        // Position, hull axis and yaw are taken before the frame, because the tank first moves
        // along the hull as it stood and then turns it. An axis read afterwards would be 5.73
        // degrees off and miss the 0.999 below.
        const D3DXVECTOR3 p0 = Position(r.headingNode), hull = Axis(r.bodyNode, 2);
        const float yaw0 = Yaw(r.bodyNode);
        Frame(r, INPUT_DOWN);
        EXPECT_EQ(r.legAngle, 180.0f);
        D3DXVECTOR3 step = Position(r.headingNode) - p0;
        // The speed is full from the first frame, even while the hull still points away from the
        // wanted direction.
        EXPECT_NEAR(D3DXVec3Length(&step), r.walkSpeed, 1e-3f) << f;
        D3DXVec3Normalize(&step, &step);
        EXPECT_GT(D3DXVec3Dot(&step, &hull), 0.999f) << "along the hull, frame " << f;
        // 0.1 rad a frame, then the rest at once when less than 10 degrees are left.
        const float turned = std::fabs(AngleDifference(Yaw(r.bodyNode), yaw0));
        if (f == 0) hullTurn = turned;
        // What was left to turn before this frame decides which of the two steps is expected.
        const float left = std::fabs(AngleDifference(yaw0, Yaw(r.headingNode) + 180.0f));
        if (left >= 10.0f) {
            EXPECT_NEAR(turned, 0.1f / kDeg, 1e-3f) << f;
        } else {
            EXPECT_NEAR(turned, left, 1e-2f) << f;
        }
    }
    EXPECT_NEAR(hullTurn, 0.1f / kDeg, 1e-3f) << "0.1 rad a frame";
    const D3DXVECTOR3 viewNow = Axis(r.headingNode, 2);
    EXPECT_NEAR(D3DXVec3Dot(&viewNow, &view), 1.0f, 1e-5f) << "the view keeps looking ahead";
    const D3DXVECTOR3 hull = Axis(r.bodyNode, 2);
    EXPECT_NEAR(D3DXVec3Dot(&hull, &view), -1.0f, 1e-4f) << "the hull has turned round";
}

struct SpaceMoveCase {
    const char* name;
    uint32_t keys;
    bool target;
    uint8_t quickBoost;
    short lockout;
    float startLean;  // the roll an earlier move left
    D3DXVECTOR3 move;
    float turn, pitch, lean;
    short boostChange;
    bool strafes;  // the boost is asked for and the strafe turns the hull
    short action;
};

// The move is in the view's axes: x right, y up, z ahead. The lean is a roll in degrees. In the
// row for DOWN the old roll of 200 is 20 away from upside down and 160 away from upright, so it
// settles at 180. Flying by BOOST costs 2 a frame, while a strafe here gains 3.
const SpaceMoveCase kSpaceMoveCases[] = {
    {"LEFT without a target turns", INPUT_LEFT, false, 0, 0, 270, {0, 0, 0}, -0.04f, 0, 0, 0, false, 0},
    {"UP without a target pitches down the nose", INPUT_UP, false, 0, 0, 270, {0, 0, 0}, 0, -0.04f, 0, 0, false, 0},
    {"BOOST alone flies ahead", INPUT_BOOST, false, 0, 0, 270, {0, 0, 1}, 0, 0, 270, -2, false, 0},
    {"BOOST with UP and LEFT climbs to the left, leaning", INPUT_BOOST | INPUT_UP | INPUT_LEFT, false, 0, 0, 270,
     {-1, 1, 0}, 0, 0, 45, -2, false, 0},
    {"with a target RIGHT strafes upright", INPUT_RIGHT, true, 0, 0, 270, {1, 0, 0}, 0, 0, 0, 3, true,
     ROBOT_ACTION_AIRBORNE},
    {"with a target DOWN backs off, upside down when nearer", INPUT_DOWN, true, 0, 0, 200, {0, 0, -1}, 0, 0, 180, 3,
     true, ROBOT_ACTION_AIRBORNE},
    {"locked out, no strafe", INPUT_RIGHT, true, 0, 20, 270, {0, 0, 0}, 0, 0, 270, 0, false, 0},
    {"a quick boost flies back and turns by the keys", INPUT_LEFT, false, 1, 0, 270, {0, 0, -1}, -0.04f, 0, 0, 0,
     false, ROBOT_ACTION_AIRBORNE},
};

TEST_F(ShiraControllerTest, InSpaceTheKeysTurnOrStrafeAndTheBoostFliesByTheKeysHeld) {
    g_GameState.spaceArena = 1;
    Robot& r = AddShira(0, 0, -30, 0);
    EXPECT_EQ(r.mouseDriven, 0) << "a tank set up anew is no mouse's until its controller says so";
    // One robot serves all the rows, so each field the movement reads or changes is written anew
    // at the top of the loop.
    for (const SpaceMoveCase& c : kSpaceMoveCases) {
        SCOPED_TRACE(c.name);
        r.lockTarget = c.target ? 1 : -1;
        r.quickBoostHeld = c.quickBoost;
        r.boostLockout = c.lockout;
        r.boost = 300;
        r.leanTarget = c.startLean;
        // A wrong value on purpose: the boost rows must bring it back to 0, which would go
        // unnoticed if it were 0 already.
        r.legAngle = 90.0f;
        D3DXVECTOR3 move(0, 0, 0);
        float turn = 0, pitch = 0;
        short actions[4] = {0, 0, 0, 0};
        bool strafe = false;
        const uint32_t input = c.keys;
        // The movement step is called on its own, so the test sees the requested move and turn
        // before anything is applied to the tank.
        r.ControlShiraMovement(&input, &move, &turn, &pitch, actions, &strafe);
        EXPECT_EQ(move, c.move);
        EXPECT_FLOAT_EQ(turn, c.turn);
        EXPECT_FLOAT_EQ(pitch, c.pitch);
        EXPECT_FLOAT_EQ(r.leanTarget, c.lean);
        EXPECT_EQ(r.boost - 300, c.boostChange);
        EXPECT_EQ(strafe, c.strafes);
        // The request is raised by a strafe or by the BOOST key. The quick boost row has neither,
        // so there it must stay off although the tank flies back.
        EXPECT_EQ(r.spaceStrafe != 0, c.strafes || (c.keys & INPUT_BOOST) != 0) << "the boost request";
        EXPECT_EQ(actions[0], c.action);
        if (c.keys & INPUT_BOOST) {
            EXPECT_EQ(r.legAngle, 0.0f) << "boosting flies along the view";
        }
    }
}

// ---- The all-shira rule's keyboard and mouse ----

struct Rule3InputCase {
    const char* name;
    bool playerDriven;
    uint32_t word;    // what the configured controls gave
    int keys[2];      // held keys, 0 none
    uint8_t buttons[3], previous[3];  // mouse buttons now and at the last poll
    uint32_t expected;
};

// The controls that the mouse replaces under the all-shira rule. For the player they are cleared
// from the incoming word, while the direction bits pass through.
const uint32_t kConfigured = INPUT_ATTACK1 | INPUT_ATTACK2 | INPUT_GUARD | INPUT_BOOST | INPUT_LOCK | INPUT_SUPPORT |
                             INPUT_CALLSUPP | INPUT_CALLSPEAR;
const uint32_t kHighBits = 0x40000;  // from bit 18 up the word is kept

// Keys are added to what is already in the word, so S and D on top of UP give UP, DOWN and RIGHT.
// The computer's row has a key and two buttons down as well, and these must not show in its word.
const Rule3InputCase kRule3InputCases[] = {
    {"the configured controls give way", true, kConfigured | INPUT_LEFT | kHighBits, {0, 0}, {0, 0, 0}, {0, 0, 0},
     INPUT_LEFT | kHighBits},
    {"W and A", true, 0, {DIK_W, DIK_A}, {0, 0, 0}, {0, 0, 0}, INPUT_UP | INPUT_LEFT},
    {"S and D", true, INPUT_UP, {DIK_S, DIK_D}, {0, 0, 0}, {0, 0, 0}, INPUT_UP | INPUT_DOWN | INPUT_RIGHT},
    {"right button held boosts", true, 0, {0, 0}, {0, 0x80, 0}, {0, 0x80, 0}, INPUT_BOOST},
    {"middle button pressed calls support", true, 0, {0, 0}, {0, 0, 0x80}, {0, 0, 0}, INPUT_CALLSUPP},
    {"middle button held does not", true, 0, {0, 0}, {0, 0, 0x80}, {0, 0, 0x80}, 0},
    {"left button held past the window fires", true, 0, {0, 0}, {0x80, 0, 0}, {0x80, 0, 0}, INPUT_ATTACK1},
    {"a computer shira keeps its word but lays no mines", false, kConfigured | INPUT_LEFT, {DIK_W, 0}, {0x80, 0x80, 0},
     {0x80, 0x80, 0}, (kConfigured & ~(uint32_t)INPUT_SUPPORT) | INPUT_LEFT},
};

TEST_F(ShiraControllerTest, UnderTheAllShiraRuleThePlayersWordComesFromWSADAndTheMouse) {
    g_GameState.battleRule = 3;
    Robot& r = AddShira(0, 0, -30, 0);
    for (const Rule3InputCase& c : kRule3InputCases) {
        SCOPED_TRACE(c.name);
        // The timing of clicks is kept between frames, so a row must not inherit a click begun by
        // the one before.
        ResetSimpleWarsControls();
        memset(g_KeyState, 0, sizeof g_KeyState);
        memset(g_PrevKeyState, 0, sizeof g_PrevKeyState);
        // The key is set as down in both polls, which makes it a held key and not a fresh press.
        for (int k : c.keys)
            if (k) g_KeyState[k] = g_PrevKeyState[k] = 0x80;
        // The two polls together tell a press from a hold: down now but not before is a press,
        // down in both is a hold.
        for (int b = 0; b < 3; ++b) g_MouseButtons[b] = c.buttons[b], g_PrevMouseButtons[b] = c.previous[b];
        EXPECT_EQ(Frame(r, c.word, c.playerDriven), c.expected);
    }
}

struct ClickCase {
    const char* name;
    const char* button;    // per frame: U up, P pressed, H held, R released
    const char* expected;  // per frame: . nothing, 1 ATTACK1, 2 ATTACK2
};

// The press at index 0 opens a window. A second press at index 1 to 7 makes a double click at
// once; without one, the single click is reported at index 8. A button still down after that fires
// in each frame.
const ClickCase kClickCases[] = {
    {"a single click fires eight frames after its press", "PRUUUUUUUUU", "........1.."},
    {"so does a longer one", "PHHRUUUUUUU", "........1.."},
    {"a second press within the window is a double click", "PRUPRUUUUUU", "...2......."},
    {"the seventh frame is the last for it", "PRUUUUUPRUUU", ".......2...."},
    {"a press on the eighth frame is too late", "PRUUUUUUPRUUU", "........1...."},
    {"held past the window it fires every frame", "PHHHHHHHHHHH", "........1111"},
    {"a double click held fires on", "PRPHHHHHH", "..2111111"},
    {"let go on the eighth frame it still fires once", "PHHHHHHHRUUU", "........1..."},
};

TEST_F(ShiraControllerTest, TheLeftButtonTellsSingleClicksFromDoubleClicksAndHolds) {
    g_GameState.battleRule = 3;
    Robot& r = AddShira(0, 0, -30, 0);
    for (const ClickCase& c : kClickCases) {
        SCOPED_TRACE(c.name);
        ResetSimpleWarsControls();
        // The stocks are filled for each row, so that what earlier rows left cannot influence
        // which attack is reported.
        r.mainStock = r.mainStockMax;
        r.subStock = r.subStockMax;
        std::string got;
        for (const char* b = c.button; *b; ++b) {
            // A letter sets both polls: P is up then down, H down in both, R down then up, U up in
            // both.
            g_PrevMouseButtons[0] = *b == 'H' || *b == 'R' ? 0x80 : 0;
            g_MouseButtons[0] = *b == 'H' || *b == 'P' ? 0x80 : 0;
            const uint32_t w = Frame(r, 0, true);
            // The double click is looked at first, so a frame carrying both bits would be written
            // as 2.
            got += (w & INPUT_ATTACK2) ? '2' : (w & INPUT_ATTACK1) ? '1' : '.';
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(ShiraControllerTest, TheMouseTurnsTheViewWithDivisorsFixedOnceAndIsKeptAwayFromTheEdges) {
    g_GameState.battleRule = 3;
    Robot& r = AddShira(0, 0, -30, 0);
    // The first frame under the rule fixes the divisors and takes the cursor as its reference.
    Frame(r, 0, true);
    // The width divided by this divisor is 1.0472 rad, so crossing the window turns the view by 60
    // degrees. For the height the same division gives 1.5708 rad, which is 90 degrees.
    EXPECT_NEAR(g_SimpleWarsYawDivisor, 640 * 0.9549297f, 1e-3f);
    EXPECT_NEAR(g_SimpleWarsPitchDivisor, 480 * 0.6366198f, 1e-3f);
    EXPECT_EQ(g_SimpleWarsMouseCentre.x, 320);
    EXPECT_EQ(g_SimpleWarsMouseCentre.y, 240);
    EXPECT_NEAR(Yaw(r.headingNode), 0.0f, 1e-4f) << "the cursor has not moved";

    // A larger window later changes nothing of the divisors.
    g_ClientWidth = 1280;
    g_ClientHeight = 960;
    Frame(r, 0, true);
    EXPECT_NEAR(g_SimpleWarsYawDivisor, 640 * 0.9549297f, 1e-3f);
    // The window goes back to its first size, because the limits for the cursor below are worked
    // out for 640 by 480.
    g_ClientWidth = 640;
    g_ClientHeight = 480;

    // 61 pixels right turn the view right by 61 / divisor radians; the cursor stays the reference.
    g_MousePos = POINT{381, 240};
    Frame(r, 0, true);
    // The divisor is about 611.2, so 61 pixels make 0.0998 rad or 5.72 degrees. The sign is
    // negative because the heading falls when the view turns right.
    EXPECT_NEAR(AngleDifference(Yaw(r.headingNode), 0.0f), -61.0f / (640 * 0.9549297f) / kDeg, 1e-2f);
    EXPECT_EQ(g_SimpleWarsMouseCentre.x, 381);
    // Across the whole width is 60 degrees: 128 pixels more is 12.
    const float yaw = Yaw(r.headingNode);
    g_MousePos = POINT{509, 240};
    Frame(r, 0, true);
    // The cursor moved from 381 to 509, and 128 / 611.2 is 0.2094 rad. The turn is still counted
    // in full in the frame that puts the cursor back, as 509 lies beyond 480.
    EXPECT_NEAR(AngleDifference(Yaw(r.headingNode), yaw), -12.0f, 1e-2f);
    // Beyond three quarters of the width the cursor is put back in the middle column.
    EXPECT_EQ(g_SimpleWarsMouseCentre.x, 320);
    EXPECT_EQ(g_SimpleWarsMouseCentre.y, 240);

    // Down across a quarter of the height is 22.5 degrees; on the ground the view stops at 60.
    g_MousePos = POINT{320, 360};
    Frame(r, 0, true);
    EXPECT_NEAR(Elevation(Axis(r.headingNode, 2)), -22.5f, 0.05f);
    // Each pass moves the view down by 119 pixels, about 22.3 degrees. Without a limit three of
    // them after the first 22.5 would reach 89.4, so the result of 60 comes from the stop.
    for (int f = 0; f < 3; ++f) {
        g_MousePos = POINT{320, 359};
        // The reference is put back by hand so that each pass counts as the same movement.
        g_SimpleWarsMouseCentre = POINT{320, 240};
        Frame(r, 0, true);
    }
    EXPECT_NEAR(Elevation(Axis(r.headingNode, 2)), -60.0f, 0.05f);
    EXPECT_NEAR(Axis(r.headingNode, 0).y, 0.0f, 1e-4f) << "and stays upright";
}

// ---- Hull, turret and gun ----

struct GunCase {
    float viewPitch;  // degrees up
    float gun;        // where the gun comes to rest over the turret's level
};

// Views between -5 and 80 are taken over as they are; those outside end at the nearer limit, so
// both 85 and 89 give 80.
const GunCase kGunCases[] = {{-30, -5}, {-4, -4}, {0, 0}, {45, 45}, {85, 80}, {89, 80}};

TEST_F(ShiraControllerTest, TheGunNeverPointsMoreThanFiveDegreesDownOrEightyUp) {
    Robot& r = AddShira(0, 0, -30, 0);
    short actions[4] = {0, 0, 0, 0};
    for (const GunCase& c : kGunCases) {
        SCOPED_TRACE(c.viewPitch);
        Place(r, -30, 0, 0, 0);
        // A negative turn about x raises the view, hence the minus sign.
        r.headingNode.RotateX(-c.viewPitch * kDeg);
        // Forty frames are enough for the longest way: 80 degrees at 2.86 a frame takes fewer than
        // 30. The limits are tested in each frame, so the gun may not overshoot on its way either.
        for (int f = 0; f < 40; ++f) {
            r.AimShira(actions);
            EXPECT_GE(GunElevation(r), -5.0f - 1e-3f) << f;
            EXPECT_LE(GunElevation(r), 80.0f + 1e-3f) << f;
        }
        EXPECT_NEAR(GunElevation(r), c.gun, 1e-2f);
        EXPECT_NEAR(Tilt(r), 0.0f, 1e-3f) << "the hull stays level on the floor";
    }
}

TEST_F(ShiraControllerTest, TheTurretAndGunFollowALockedTarget) {
    Robot& r = AddShira(0, 0, -30, 0);
    // Seen from the tank this is at heading 135, so the turret has to come round well past its
    // side.
    Robot& t = AddTarget(r, -40, 6, -10);  // behind, to the left and above
    short actions[4] = {0, 0, 0, 0};
    for (int f = 0; f < 60; ++f) r.AimShira(actions);
    D3DXVECTOR3 muzzle, aim;
    r.partNodes[SHIRA_GUN].GetWorldPosition(&muzzle);
    // The gun is compared with the line from its own node to the target's root part, both in world
    // space.
    t.partNodes[t.partRole[PART_ROLE_ROOT]].GetWorldPosition(&aim);
    D3DXVECTOR3 toTarget = aim - muzzle;
    D3DXVec3Normalize(&toTarget, &toTarget);
    D3DXVECTOR3 gun;
    r.partNodes[SHIRA_GUN].GetWorldAxisZ(&gun);
    D3DXVec3Normalize(&gun, &gun);
    EXPECT_LT(Degrees(gun, toTarget), 3.0f);
    EXPECT_NEAR(Yaw(r.bodyNode), 0.0f, 1e-3f) << "the hull stays on its course";
}

struct StepCase {
    const char* name;
    short rule;
    int part;  // the hull (the body node), the turret or the gun
    float step;  // degrees a frame
};

// The steps are round numbers in radians: 0.1 for the hull, 0.08 for the turret, 0.05 for the gun,
// and 0.2 for both turret and gun under the all-shira rule.
const StepCase kStepCases[] = {
    {"hull", 0, -1, 5.729578f},
    {"turret", 0, SHIRA_TURRET, 4.583662f},
    {"turret, all-shira rule", 3, SHIRA_TURRET, 11.459156f},
    {"gun", 0, SHIRA_GUN, 2.864789f},
    {"gun, all-shira rule", 3, SHIRA_GUN, 11.459156f},
};

TEST_F(ShiraControllerTest, HullTurretAndGunTurnByTheirStepsAndSnapWithinTenDegrees) {
    short actions[4] = {0, 0, 0, 0};
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        g_GameState.battleRule = c.rule;
        Robot& r = AddShira(0, 0, -30, 0);
        float target;
        // Reads the angle under test: elevation for the gun, yaw for the other two. The hull and
        // turret cases both aim at 90, the gun at 60.
        auto angle = [&] {
            if (c.part == SHIRA_GUN) return GunElevation(r);
            return Yaw(c.part < 0 ? r.bodyNode : r.partNodes[c.part]);
        };
        if (c.part < 0) {
            r.legAngle = 90.0f;  // the hull turns to the left of the view
            target = 90.0f;
        } else if (c.part == SHIRA_TURRET) {
            r.headingNode.RotateY(-90.0f * kDeg);  // the view to the left, the hull kept
            // The view turned by 90 and a leg angle of 270 add up to a full circle, so the hull's
            // wanted heading stays 0 and only the turret has to move.
            r.legAngle = 270.0f;
            target = 90.0f;
        } else {
            r.headingNode.RotateX(-60.0f * kDeg);  // the view up
            target = 60.0f;
        }
        float last = angle();
        bool snapped = false;
        for (int f = 0; f < 40 && !snapped; ++f) {
            r.AimShira(actions);
            const float now = angle();
            // The rest before the frame decides. The hull has made 80.2 of its 90 degrees after 14
            // steps, so 9.8 are left and the 15th frame closes them at once.
            if (std::fabs(target - last) < 10.0f) {
                EXPECT_NEAR(now, target, 1e-2f) << f;
                snapped = true;
            } else {
                EXPECT_NEAR(now - last, c.step, 1e-2f) << f;
            }
            last = now;
        }
        EXPECT_TRUE(snapped);
        // One more frame shows that the part stays there and does not swing past.
        r.AimShira(actions);
        EXPECT_NEAR(angle(), target, 1e-2f) << "and rests there";
        r.Release();
    }
}

TEST_F(ShiraControllerTest, TheHullLeansOntoTheRampFourDegreesAFrameAndLevelsOverNothing) {
    Robot& r = AddShira(0, 0, 10, 0);
    short actions[4] = {0, 0, 0, 0};
    for (int f = 1; f <= 7; ++f) {
        r.AimShira(actions);
        // The lean grows 4, 8, 12, 16, 20 and then holds, so the last two frames check that it
        // does not go beyond the slope.
        EXPECT_NEAR(Tilt(r), std::fmin(4.0f * f, kRampDegrees), 1e-2f) << f;
    }
    EXPECT_LT(Axis(r.bodyNode, 1).x, 0.0f) << "leaning back from the rise";
    EXPECT_NEAR(Yaw(r.bodyNode), 0.0f, 1e-2f) << "on its course";
    // Driven forward on the ramp it keeps its lean and climbs nothing.
    for (int f = 0; f < 10; ++f) Frame(r, INPUT_UP);
    EXPECT_NEAR(Tilt(r), kRampDegrees, 0.1f);
    // The tank faces along z, across the slope, so its x and with it the ground height of about
    // 3.64 should not change.
    EXPECT_NEAR(Position(r.headingNode).y, RampY(10), 0.05f);

    // Over the edge of the arena's ground there is nothing below: back to level.
    Place(r, 70, 0, 0, 0);
    // The up vector is tilted by 20 degrees by hand, since there is no ground here that could have
    // produced the lean.
    r.bodyNode.SetOrientationUp(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(-0.34202f, 0.93969f, 0));
    for (int f = 1; f <= 6; ++f) {
        r.AimShira(actions);
        // From 20 the lean falls 16, 12, 8, 4, 0, and the sixth frame has to stay level.
        EXPECT_NEAR(Tilt(r), std::fmax(kRampDegrees - 4.0f * f, 0.0f), 1e-2f) << f;
    }
}

TEST_F(ShiraControllerTest, OtherRobotsPushTheTankOffThemOnlyWhileAHitReactionRuns) {
    const struct {
        const char* name;
        short reactionKind;
        bool pushed;
    } cases[] = {
        {"no reaction: it rolls through", 0, false},
        {"a flinch", 1, true},
        {"a knock-down", 2, true},
    };
    for (const auto& c : cases) {
        Robot& r = AddShira(0, 0, -20, 0);
        // The two tanks stand half a unit apart, close enough to overlap, with the other one on
        // the +x side. A push therefore shows as a movement toward -x.
        AddShira(1, 1, -19.5f, 0);
        r.reactionKind = c.reactionKind;
        r.knockBackVelocity = D3DXVECTOR3(0, 0, 0);  // only the push may move it
        Frame(r, 0);
        const float moved = Position(r.headingNode).x + 20.0f;
        if (c.pushed)
            EXPECT_LT(moved, -0.1f) << c.name;
        else
            EXPECT_NEAR(moved, 0.0f, 1e-4f) << c.name;
        // The next case sets both tanks up again at the same places, so all slots are emptied
        // first.
        for (Robot& o : g_Robots) o.Release(), o.state = ROBOT_STATE_ABSENT;
    }
}

struct AirCase {
    const char* name;
    bool target;
    float targetY, targetZ;
};

TEST_F(ShiraControllerTest, AirborneTheHullNosesDownTowardATargetBelowByAtMostFortyDegrees) {
    // The tank hovers at height 10, so the rows put the target at 10 or 4 below it or 10 above it.
    const AirCase cases[] = {
        {"no target: level", false, 0, 0},
        {"steeply below", true, 0, 4},
        {"a little below", true, 6, 14},
        {"above", true, 20, 14},
    };
    short actions[4] = {0, 0, 0, 0};
    for (const AirCase& c : cases) {
        SCOPED_TRACE(c.name);
        Robot& r = AddShira(0, 0, -30, 0);
        Place(r, -30, 10, 0, 0);
        r.airState = 2;
        Robot* t = c.target ? &AddTarget(r, -30, c.targetY, c.targetZ) : nullptr;
        // The hull turns by steps, so it gets 20 frames to come to rest before the angle is
        // measured.
        for (int f = 0; f < 20; ++f) r.AimShira(actions);
        // The look from the turret down to the target, limited to 40 degrees; none upward.
        float nose = 0.0f;
        if (t) {
            D3DXVECTOR3 from, to;
            r.partNodes[SHIRA_TURRET].GetWorldPosition(&from);
            t->partNodes[t->partRole[PART_ROLE_ROOT]].GetWorldPosition(&to);
            // Elevation is negative for a target below, so the sign is turned round. The lower
            // bound makes a target above give a level hull, and the upper one stops the nose at
            // 40.
            nose = std::fmin(std::fmax(-Elevation(to - from), 0.0f), 40.0f);
        }
        // Ten down over four ahead is a slope of roughly 68 degrees. The check makes sure this row
        // really tests the limit and not an angle that happens to be allowed.
        if (c.targetZ == 4) {
            EXPECT_EQ(nose, 40.0f) << "the case lies beyond the limit";
        }
        // Four down over fourteen ahead is roughly 16 degrees, so this row tests following a
        // target inside the limit.
        if (c.targetZ == 14 && c.targetY < 10) {
            EXPECT_GT(nose, 5.0f);
        }
        EXPECT_NEAR(Tilt(r), nose, 1.0f);
        if (nose > 0) {
            EXPECT_LT(Axis(r.bodyNode, 2).y, 0.0f) << "the nose points down";
        }
        r.Release();
        g_Robots[1].Release();
        g_Robots[1].state = ROBOT_STATE_ABSENT;
    }
}

// ---- Thruster and refills ----

TEST_F(ShiraControllerTest, TheHoverFlameBurnsOnTheGroundAndInSpaceOnlyWhileBoosting) {
    g_GameState.soundOn = 1;
    Robot& r = AddShira(0, 0, -30, 0);
    Sound& engine = bench->sounds[RobotBench::CHARGE];
    // The steps run one after another on the same tank and build on the flame the last one left.
    // Five frames of 0.02 give 0.1, ten more reach 0.3; later five frames of coasting bring 0.3
    // down to 0.2.
    struct Step {
        const char* name;
        short space;
        uint8_t boosting;
        short torso;
        int frames;
        float flame;  // after the frames
        bool engineOn;
    } steps[] = {
        {"the ground: it grows 0.02 a frame", 0, 0, ROBOT_ACTION_IDLE, 5, 0.1f, true},
        {"up to 0.3", 0, 0, ROBOT_ACTION_IDLE, 10, 0.3f, true},
        {"and stays there", 0, 0, ROBOT_ACTION_WALK, 30, 0.3f, true},
        {"knocked down it goes out at once", 0, 0, ROBOT_ACTION_KNOCKED_DOWN, 1, 0.0f, false},
        {"space, boosting: it grows", 1, 1, ROBOT_ACTION_AIRBORNE, 15, 0.3f, true},
        {"space, coasting: it dies down", 1, 0, ROBOT_ACTION_AIRBORNE, 5, 0.2f, true},
        {"and out, with the engine", 1, 0, ROBOT_ACTION_AIRBORNE, 20, 0.0f, false},
        {"landing puts it out too", 0, 0, ROBOT_ACTION_IDLE, 3, 0.06f, true},
        {"", 0, 0, ROBOT_ACTION_LAND, 1, 0.0f, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        g_GameState.spaceArena = s.space;
        for (int f = 0; f < s.frames; ++f) {
            // The boost request and the torso's action are written again before each update, so
            // that the flame depends on this step's values alone.
            r.spaceStrafe = s.boosting;
            r.channelAction[MOTION_CHANNEL_TORSO] = s.torso;
            r.UpdateShiraThruster();
            // The jets flicker about the flame (a flicker below nothing leaves them as they were).
            if (r.flameSize >= 0.05f) {
                for (int j = 0; j < r.jetCount; ++j) EXPECT_NEAR(r.jetNodes[j].scale, r.flameSize, 0.05f + 1e-5f);
            }
        }
        EXPECT_NEAR(r.flameSize, s.flame, 1e-4f);
        // The engine is heard as long as there is a flame, so it may still run while coasting and
        // must stop once the flame is out.
        EXPECT_EQ(engine.IsPlaying() == 1, s.engineOn);
    }
}

struct RefillCase {
    const char* name;
    int stock;  // 0 main, 1 sub, 2 option
    DWORD elapsed;
    bool optionless;
    bool refilled;
};

// Each time limit is tested from both sides: at exactly 15000 or 30000 nothing comes back, one
// millisecond later the stock is full. The last row waits far longer with a maximum of 0.
const RefillCase kRefillCases[] = {
    {"main at 15 s", 0, 15000, false, false},  {"main after", 0, 15001, false, true},
    {"sub at 15 s", 1, 15000, false, false},   {"sub after", 1, 15001, false, true},
    {"mines at 30 s", 2, 30000, false, false}, {"mines after", 2, 30001, false, true},
    {"no mines in the all-shira rule", 2, 90000, true, false},
};

TEST_F(ShiraControllerTest, EmptiedStocksRefillAfterFifteenSecondsAndTheMinesAfterThirty) {
    Robot& r = AddShira(0, 0, -30, 0);
    for (const RefillCase& c : kRefillCases) {
        SCOPED_TRACE(c.name);
        r.mainStock = r.mainStockMax;
        r.subStock = r.subStockMax;
        // The maximum is set by hand because it differs from row to row; the list of full stocks
        // below must be read after this.
        r.optionStockMax = c.optionless ? 0 : 8;
        r.optionStock = r.optionStockMax;
        // The three stocks and their times are reached by the same index, so one row can empty any
        // of them while the other two stay full.
        short* stocks[3] = {&r.mainStock, &r.subStock, &r.optionStock};
        uint32_t* times[3] = {&r.mainEmptyTime, &r.subEmptyTime, &r.optionEmptyTime};
        const short full[3] = {r.mainStockMax, r.subStockMax, r.optionStockMax};
        *stocks[c.stock] = 0;
        *times[c.stock] = clock.Now() - c.elapsed;
        // The clock has not moved; the stock's emptying was dated back instead, so a single frame
        // is enough to decide the refill.
        Frame(r, 0);
        EXPECT_EQ(*stocks[c.stock], c.refilled ? full[c.stock] : 0);
    }
}

}  // namespace
