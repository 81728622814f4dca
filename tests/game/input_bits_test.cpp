/*
 * Checks how raw button states become the bits of one input word. SetButton writes a control's
 * present and previous state into the global key or controller arrays, at the place the assignment
 * tables give it. The first test copies the same tables and the two reverse options into
 * g_GameState, calls ReadLocalInput and compares the whole word. The other two tests set no
 * globals and pass plain values to HeldAttacksFor and ActionChangeIsSilent.
 */
#include "game/input_bits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/input.h"
#include "game/game_state.h"

namespace {

// Indexed by CONTROL_ number, the value being the place in the key-state array. The values must
// stay distinct within a table, or setting one control would also set another that shares its
// byte.
const uint8_t kKeys[12] = {200, 208, 203, 205, 48, 47, 45, 46, 49, 44, 33, 32};
const uint8_t kItems[12] = {0, 1, 2, 3, 9, 8, 11, 6, 7, 10, 13, 12};

enum Device { KEY, JOY };
struct Button {
    int control;
    Device device;
    ButtonState state;
};

// The robot's side of the call: these fields are passed one by one to ReadLocalInput, so a row can
// combine them freely.
struct Robot {
    bool canFly, inFlight, guardToggle;
    HeldAttacks held;
};
const Robot kWalker{false, false, false, {}};
const Robot kFlyerOnGround{true, false, false, {}};
const Robot kFlyerInFlight{true, true, false, {}};

struct InputCase {
    const char* name;
    std::vector<Button> buttons;
    Robot robot;
    // Cast to uint8_t before the call, so a row must keep to 0..255.
    int keyReverse, yawReverse;
    bool chatOpen;
    InputBits expected;
};

void SetButton(const Button& b) {
    // Relies on the bit layout of ButtonState: bit 1 is "down now" and bit 0 is "down before".
    // State 2 therefore gives 0x80 now and 0 before, state 3 gives 0x80 in both, and state 1 only
    // in the previous array.
    uint8_t now = (b.state & 2) ? 0x80 : 0, before = (b.state & 1) ? 0x80 : 0;
    if (b.device == KEY) {
        g_KeyState[kKeys[b.control]] = now;
        g_PrevKeyState[kKeys[b.control]] = before;
    } else {
        // Only controller 0 is ever written; the other entries of the array stay cleared.
        g_JoyState[0][kItems[b.control]] = now;
        g_PrevJoyState[0][kItems[b.control]] = before;
    }
}

const ButtonState P = BUTTON_PRESSED, H = BUTTON_HELD, R = BUTTON_RELEASED;

TEST(ReadLocalInput, ButtonStatesToWords) {
    // After the robot come keyReverse, yawReverse, the chat flag and the expected word. Attacks
    // and calls need a press, unless HeldAttacks lets an attack repeat; directions, boost and lock
    // only need the button down. Support changes from press to down in flight, and guard from down
    // to press for a walker with the toggle. In the last row keyReverse 0 turns the held UP into
    // DOWN, and yawReverse 7 counts as on, so the guard key gives SUPPORT.
    const InputCase cases[] = {
        {"nothing", {}, kWalker, 1, 0, false, 0},
        {"chat open hides held keys", {{CONTROL_LEFT, KEY, H}, {CONTROL_ATTACK1, KEY, P}}, kWalker, 1, 0, true, 0},
        {"held key after the chat is down again", {{CONTROL_LEFT, KEY, H}}, kWalker, 1, 0, false, INPUT_LEFT},
        {"pressed attack fires", {{CONTROL_ATTACK1, KEY, P}}, kWalker, 1, 0, false, INPUT_ATTACK1},
        {"held attack does not", {{CONTROL_ATTACK1, KEY, H}, {CONTROL_ATTACK2, JOY, H}}, kWalker, 1, 0, false, 0},
        {"released is up", {{CONTROL_RIGHT, KEY, R}}, kWalker, 1, 0, false, 0},
        {"masa in torso motion 6 keeps firing", {{CONTROL_ATTACK1, KEY, H}, {CONTROL_ATTACK2, KEY, H}},
         {false, false, false, HeldAttacksFor(7, 6)}, 1, 0, false, INPUT_ATTACK1},
        {"giga in torso motion 29 keeps its sub weapon", {{CONTROL_ATTACK2, JOY, H}},
         {false, false, false, HeldAttacksFor(4, 29)}, 1, 0, false, INPUT_ATTACK2},
        {"direction and boost keys while down",
         {{CONTROL_UP, KEY, H}, {CONTROL_DOWN, JOY, P}, {CONTROL_LEFT, JOY, H}, {CONTROL_RIGHT, KEY, P},
          {CONTROL_BOOST, KEY, H}},
         kWalker, 1, 0, false, INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT | INPUT_BOOST},
        {"lock while down", {{CONTROL_LOCK, JOY, H}}, kWalker, 1, 0, false, INPUT_LOCK},
        {"calls once per press", {{CONTROL_CALLSUPP, KEY, P}, {CONTROL_CALLSPEAR, JOY, P}}, kWalker, 1, 0, false,
         INPUT_CALLSUPP | INPUT_CALLSPEAR},
        {"held calls do nothing", {{CONTROL_CALLSUPP, KEY, H}, {CONTROL_CALLSPEAR, JOY, H}}, kWalker, 1, 0, false, 0},
        {"keyboard and controller both count", {{CONTROL_GUARD, JOY, H}, {CONTROL_ATTACK2, JOY, P}}, kWalker, 1, 0,
         false, INPUT_GUARD | INPUT_ATTACK2},
        {"held key plus pressed item is a press", {{CONTROL_ATTACK1, KEY, H}, {CONTROL_ATTACK1, JOY, P}}, kWalker, 1, 0,
         false, INPUT_ATTACK1},
        {"walker: support on press", {{CONTROL_SUPPORT, KEY, P}}, kWalker, 1, 0, false, INPUT_SUPPORT},
        {"walker: held support nothing", {{CONTROL_SUPPORT, KEY, H}}, kWalker, 1, 0, false, 0},
        {"walker: guard while down", {{CONTROL_GUARD, KEY, H}}, kWalker, 1, 0, false, INPUT_GUARD},
        {"walker with guard toggle: held guard nothing", {{CONTROL_GUARD, KEY, H}}, {false, false, true, {}}, 1, 0,
         false, 0},
        {"walker with guard toggle: pressed guard", {{CONTROL_GUARD, KEY, P}}, {false, false, true, {}}, 1, 0, false,
         INPUT_GUARD},
        {"flyer on the ground ignores the toggle", {{CONTROL_GUARD, KEY, H}}, {true, false, true, {}}, 1, 0, false,
         INPUT_GUARD},
        {"flyer on the ground: nothing swapped", {{CONTROL_UP, KEY, H}, {CONTROL_GUARD, KEY, H}, {CONTROL_SUPPORT, KEY, P}},
         kFlyerOnGround, 0, 1, false, INPUT_UP | INPUT_GUARD | INPUT_SUPPORT},
        {"flight, default settings: UP gives UP", {{CONTROL_UP, KEY, H}}, kFlyerInFlight, 1, 0, false, INPUT_UP},
        {"flight, KEY_REVERSE 0: UP gives DOWN", {{CONTROL_UP, KEY, H}}, kFlyerInFlight, 0, 0, false, INPUT_DOWN},
        {"flight, KEY_REVERSE 0: DOWN gives UP", {{CONTROL_DOWN, JOY, H}}, kFlyerInFlight, 0, 0, false, INPUT_UP},
        {"flight: support while held", {{CONTROL_SUPPORT, KEY, H}}, kFlyerInFlight, 1, 0, false, INPUT_SUPPORT},
        {"flight, YAW_REVERSE: guard key gives support", {{CONTROL_GUARD, KEY, H}}, kFlyerInFlight, 1, 1, false,
         INPUT_SUPPORT},
        {"flight, YAW_REVERSE: support key gives guard", {{CONTROL_SUPPORT, JOY, H}}, kFlyerInFlight, 1, 1, false,
         INPUT_GUARD},
        {"flight, YAW_REVERSE and KEY_REVERSE 0", {{CONTROL_UP, KEY, H}, {CONTROL_GUARD, KEY, P}}, kFlyerInFlight, 0, 7,
         false, INPUT_DOWN | INPUT_SUPPORT},
    };
    for (const InputCase& c : cases) {
        // All four arrays are cleared, the previous-state ones too: a byte left there by an
        // earlier row would turn a press into a hold and hide the attack bit.
        memset(g_KeyState, 0, sizeof g_KeyState);
        memset(g_PrevKeyState, 0, sizeof g_PrevKeyState);
        memset(g_JoyState, 0, sizeof g_JoyState);
        memset(g_PrevJoyState, 0, sizeof g_PrevJoyState);
        // Must be the tables SetButton indexes with, otherwise the states land on keys that no
        // control is assigned to.
        memcpy(g_GameState.keyboardKeys, kKeys, 12);
        memcpy(g_GameState.joystickKeys, kItems, 12);
        g_GameState.keyReverse = (uint8_t)c.keyReverse;
        g_GameState.yawReverse = (uint8_t)c.yawReverse;
        g_ChatOpen = c.chatOpen;
        for (const Button& b : c.buttons) SetButton(b);
        // Starts as garbage so that the comparison fails if ReadLocalInput merges its bits into
        // the word instead of assigning it.
        InputBits w = 0xDEADBEEF;
        ReadLocalInput(&w, c.robot.canFly, c.robot.inFlight, c.robot.guardToggle, c.robot.held);
        EXPECT_EQ(w, c.expected) << c.name;
        // No row may produce these bits, whatever buttons are down.
        EXPECT_EQ(w & (INPUT_LOCK_VARIANTS | INPUT_RECORD_KIND | INPUT_RECORD_SUB_KIND), 0u) << c.name;
    }
    // The flag is global and outlives the test. The last row already leaves it down, so this
    // matters once a row with open chat comes last.
    g_ChatOpen = 0;
}

// Kind and torso motion have to match together: 7 with 6 repeats attack 1 and 4 with 29 repeats
// attack 2. The mixed pairs 4 with 6 and 7 with 29 show that neither number is enough alone.
TEST(ReadLocalInput, HeldAttacksOnlyForThoseKindsAndMotions) {
    EXPECT_TRUE(HeldAttacksFor(7, 6).attack1);
    EXPECT_FALSE(HeldAttacksFor(7, 6).attack2);
    EXPECT_FALSE(HeldAttacksFor(7, 5).attack1);
    EXPECT_FALSE(HeldAttacksFor(4, 6).attack1);
    EXPECT_TRUE(HeldAttacksFor(4, 29).attack2);
    EXPECT_FALSE(HeldAttacksFor(4, 29).attack1);
    EXPECT_FALSE(HeldAttacksFor(7, 29).attack2);
}

TEST(ActionChangeIsSilent, Cases) {
    struct {
        // Four action channels, the torso first and the right arm second. A torso going to 0 from
        // 5, 8 or 13 is silent whatever the others do. The right arm leaving 4 is silent only if
        // it arrives at the torso's action and nothing else changes: 3 4 3 3 to 3 3 3 3 passes, 3
        // 4 3 3 to 3 3 0 3 does not.
        short before[4], after[4];
        bool silent;
    } cases[] = {
        {{8, 8, 8, 8}, {0, 8, 8, 8}, true},   // torso back to idle from melee 1
        {{0, 4, 0, 0}, {0, 0, 0, 0}, true},   // right arm back from the main weapon to the torso's action
        {{0, 4, 0, 0}, {0, 1, 0, 0}, false},  // back to something else
        {{1, 1, 1, 1}, {0, 0, 0, 0}, false},  // from walking
        {{3, 4, 3, 3}, {3, 3, 3, 3}, true},
        {{3, 4, 3, 3}, {3, 3, 0, 3}, false},  // another channel changed too
        {{5, 0, 0, 0}, {0, 2, 2, 2}, true},   // whatever the others did
        {{13, 0, 0, 0}, {0, 0, 0, 0}, true},
        {{12, 0, 0, 0}, {0, 0, 0, 0}, false},  // knocked down is not among them
        {{14, 0, 0, 0}, {0, 0, 0, 0}, false},
        {{6, 6, 6, 6}, {1, 6, 6, 6}, false},  // not back to idle
        {{0, 0, 0, 0}, {0, 0, 0, 0}, false},  // no change is not one of the cases
    };
    // The failure text prints the numbers without separators, so the row starting with 13 reads
    // 13000 -> 0000.
    for (auto& c : cases)
        EXPECT_EQ(ActionChangeIsSilent(c.before, c.after), c.silent)
            << c.before[0] << c.before[1] << c.before[2] << c.before[3] << " -> " << c.after[0] << c.after[1]
            << c.after[2] << c.after[3];
}

}  // namespace
