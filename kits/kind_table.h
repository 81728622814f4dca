// The one table through which the core reaches the thirteen robot kinds: each kind's setup, its
// update, and how the update's fifth argument is formed. A kind whose kit is not in the game yet
// has an empty entry: setting it up is refused with a log line and the menus leave it out.
#pragma once

#include <cstdint>

#include "platform/render/d3dx_math.h"

class Robot;

// How a caller forms the fifth argument of a kind's update.
enum KitFifthArgument : short {
    KIT_FIFTH_NONE = 0,        // four arguments
    KIT_FIFTH_SUB_HELD = 1,    // 1 while ATTACK2 (input bit 0x200) is held; 0 for remote robots
    KIT_FIFTH_MAIN_HELD = 2,   // 1 while ATTACK1 (input bit 0x100) is held; 0 for remote robots
    KIT_FIFTH_MOVEMENT = 3,    // this frame's displacement of the heading node
    KIT_FIFTH_ALWAYS_ZERO = 4, // always 0
};

// The fifth argument, already formed by the caller's rule.
struct KitUpdateExtra {
    uint8_t buttonHeld;
    D3DXVECTOR3 movement;
};

typedef void (*KitSetupFn)(Robot& robot);
typedef void (*KitUpdateFn)(Robot& robot, short actions[4], uint8_t* mainFire, uint8_t* subFire,
                            uint8_t* optionFire, const KitUpdateExtra& extra);

struct KitKind;

struct KindEntry {
    KitSetupFn setup;    // null: the kind cannot be set up yet
    KitUpdateFn update;
    KitFifthArgument fifth;
    const KitKind* kit;  // the kind's description, as its setup builds it
};

// The kinds' descriptions (kits/<kind>.cpp).
extern const KitKind kPhiloKit, kTartaKit, kCerbeKit, kIcarusKit, kGigaKit, kZephKit, kBaccKit, kMasaKit, kKaedeKit,
    kGygesKit, kMaikaKit, kShiraKit, kJokerKit;

// Entry of a RobotKind; null for a value outside 0-12.
const KindEntry* FindKind(short kind);
// The kind's kit is in the game (menus offer only these).
bool IsKindAvailable(short kind);

// The fifth argument by the kind's rule: inputBits is the frame's input word of a robot this
// machine runs (remote robots pass remote = true), movement the heading node's displacement.
KitUpdateExtra FormUpdateExtra(short kind, int inputBits, bool remote, D3DXVECTOR3 movement);

// Runs the kind's update; nothing for a kind without one.
void RunKindUpdate(Robot& robot, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                   const KitUpdateExtra& extra);
