// Melee clashes and hits (Robot::CheckMeleeClashes, Robot::CheckMeleeHits in robot.h) and the
// strike table they read.
#pragma once

class Robot;

// What the attacker's running torso motion deals: damage, HitReaction, and the source and index
// that a hit event names.
struct MeleeStrike {
    short damage;
    short reaction;
    short source;
    short index;
};

// The strike of the robot's torso motion; false when that motion hurts nobody this frame.
bool MeleeStrikeOf(const Robot& robot, MeleeStrike* out);
