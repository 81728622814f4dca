// One hit on a robot as its finder hands it to Robot::ApplyHit. The record holds a pointer into its
// builder's frame, so it lives only for the call: it is never stored or sent as it is (a hit event
// carries its own fields).
#pragma once

#include "platform/render/d3dx_math.h"

#define GUARD_ANGLE_DEG 70.0f

enum HitReaction : short {
    HIT_REACTION_FLINCH = 1,
    HIT_REACTION_KNOCKDOWN = 2,
    HIT_REACTION_HARD_KNOCKDOWN = 3,
    HIT_REACTION_SHIELD_BREAK = 4,
    HIT_REACTION_BLOW_AWAY = 5,
    HIT_REACTION_STUN = 6,
};

struct HitRecord {
    short attacker;             // slot 0-5 of the robot that dealt the hit
    D3DXVECTOR3 direction;      // from the attacker's side toward the victim; need not be unit
    D3DXVECTOR3 pushDirection;  // knock-back direction; only its horizontal part is used
    D3DXVECTOR3 attackerUp;     // the space knock-back lifts along it
    short reaction;             // HitReaction
    D3DXVECTOR3 hitPoint;       // where the impact sparks start
    short sparkClass;           // 1-5
    short stunFrames;
    short damage;
    short recoveryFrames;
    short* guardFlag;  // receives 1 for a cerbe's free guard, else 0; local hits only, may be null
    bool fromNetwork;  // the fields below carry the owner's decision
    bool guarded;
    short armour;
    short shield;
};
