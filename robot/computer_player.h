// The computer player: once a frame it writes the input word of a robot the computer drives, as
// if a player had pressed the keys. Its per-robot record keeps the last word, a wander direction,
// a pause timer, a dodge mode and the ring of the last attacks aimed at the robot, which the
// weapons fill when they fire at a locked-on target.
#pragma once

#include <cstdint>

#include "game/input_bits.h"
#include "platform/render/d3dx_math.h"

#define AI_STATE_COUNT 6
#define THREAT_LIST_SIZE 10

enum AiMode : short {
    AI_MODE_NORMAL = 0,
    AI_MODE_STOP = 1,       // stand still for one think
    AI_MODE_DODGE_END = 2,  // the think after a dodge
    AI_MODE_DODGE = 3,      // the think of a dodge
};

enum Threat : short {
    THREAT_NONE = 0,
    THREAT_SHOT = 1,   // a live shot is flying at the robot
    THREAT_MELEE = 2,  // the lock-on target is attacking it in melee
};

// The last ten attacks aimed at one robot, by index of the entry; attackSlot -1 once the shot is gone.
struct ThreatList {
    short attacker[THREAT_LIST_SIZE];
    short attackSlot[THREAT_LIST_SIZE];
    short shot[THREAT_LIST_SIZE];
    short next;
};

struct AiState {
    int32_t previousInput;  // without the one-shot bits (AI_ONE_SHOT_BITS)
    short repeatCounter;
    short reactionDelay;    // frames left of a pause
    uint8_t wallTouched;    // pick a new direction (ground) or search an escape (flight) next think
    int32_t wanderBits;     // only the four direction bits
    short mode;             // AiMode
    ThreatList threats;
};

// ATTACK1, ATTACK2, the lock bits, CALLSUPP and CALLSPEAR: never repeated from the last word.
#define AI_ONE_SHOT_BITS 0x37300

// Lifetime: program; the battle setup clears all six before every battle (ClearAiStates).
extern AiState g_AiStates[AI_STATE_COUNT];

void ClearAiStates();

// The weapons' entry when a robot fires at the locked-on target: (attacker, attack slot, shot
// index) at the target's ring position, which then advances. A target outside 0..5 is ignored.
void AddThreat(short target, short attacker, short attackSlot, short shot);

// This frame's input word for the computer-driven robot in the slot; inFlight is 1 when the robot
// runs the flight-form controller this frame.
void ComputerPlayerThink(short slot, InputBits* input, bool inFlight);

// Elevation difference plus heading difference, in degrees, between direction and the line from
// origin to point. The headings are not wrapped: 359 and 1 differ by 358.
float AimErrorDegrees(D3DXVECTOR3 origin, D3DXVECTOR3 direction, D3DXVECTOR3 point);

// Free-space weights 0..1 in the eight horizontal directions around forward: 0 ahead, 1 ahead-left,
// 2 left, 3 behind-left, 4 behind, 5 behind-right, 6 right, 7 ahead-right.
void ProbeFreeSpace(D3DXVECTOR3 origin, D3DXVECTOR3 forward, float out[8]);

// Replaces the four direction bits of the word by a random direction weighted by the situation
// and the free space around the robot; the other bits stay.
void PickWanderDirection(short slot, short threat, InputBits* input);
