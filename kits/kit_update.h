// The per-frame steps every kind's update shares: the network roles of the robot, the start of a
// new action on a channel, the advance of its frame, and the standard motion ends (walk, main and
// sub fire, landing, mode change, the first melee chain with its waits, the air attack and the hit
// reactions). A kind's update walks the channels with KitRunChannels and handles each motion end
// itself, calling these helpers where it follows the standard.
#pragma once

#include <cstdint>

#include "platform/render/d3dx_math.h"
#include "robot/robot.h"

class Sound;

// What one update frame knows besides the record.
struct KitFrame {
    bool remote;  // the robot is a remote human: its peer decides fire and follow-up actions
    bool drives;  // this machine drives the robot in a network battle: it sends its weapon states
    uint8_t* mainFire;
    uint8_t* subFire;
    uint8_t* optionFire;
    bool buttonHeld = false;  // the fifth argument of the kinds whose update takes a held button
    bool endChannels = false;  // a motion end set it: the channels after this one wait a frame
};

// A network battle with more than one player, the slot not ours and played by a human.
bool KitIsRemoteHuman(const Robot& r);
// A network battle with more than one player, and the slot ours or a computer's on the host.
bool KitDrivesRobot(const Robot& r);
KitFrame KitBeginFrame(const Robot& r, uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire);

// The first motion of an action; melee2First is the kind's start of the second chain. -1 for a
// code outside the actions.
short KitFirstMotion(short action, short melee2First);

// The kind's handling of a motion that passed its duration on channel c.
typedef void (*KitMotionEndFn)(Robot& r, KitFrame& f, short c, short motion);

// A melee chain a kind ends its own way: the wind-ups (odd motions) and the strikes (even) from its
// first motion to last; a null step keeps the standard end.
struct KitChain {
    KitMotionEndFn windUp = nullptr;
    KitMotionEndFn strike = nullptr;
    short last = -1;
};

// What a kind's update takes from the kit pattern: the start of its second chain, whether its guard
// holds, and the values of the standard motion ends it uses (KitEndStandard); -1 where the kind
// has no standard end for the motion (its own, or one it never starts).
struct KitRules {
    short melee2First;       // first motion of ROBOT_ACTION_MELEE_2
    bool guardHeld = true;   // motion 4 is a held pose (all kinds but cerbe and shira)
    short mainSound = -1;    // 5: the slot's main weapon sound of this number as the shot leaves
    bool subSetsFiring = false;                    // 9: the firing hold marks Robot::subFiring
    short modeChannel = MOTION_CHANNEL_RIGHT_ARM;  // 10: the channel that turns the mode over
    short windUps[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};  // 11, 13, 15: the spheres switched on
    short airWindUp[2] = {-1, -1};                          // 21
    short secondEntries[3] = {-1, -1, -1};  // 12, 14, 16: where button 2 enters the second chain
    short strikeLastSphere = 2;             // 12, 14, 16: spheres 0 to this go off
    short airLastSphere = -1;               // 22
    KitChain first = {};   // 11 to first.last; its wind-up also ends the air attack's 21
    KitChain second = {};  // 23 to second.last
};

// What a kind does on channel c when a new action starts there, after its first motion started.
typedef void (*KitActionStartFn)(Robot& r, KitFrame& f, short c, short action);

// Step 3 of every update: per channel in order, a changed request starts its action's first
// motion; otherwise the frame advances, held motions stay, and a motion past its end goes to
// the kind's handler. A handler that sets f.endChannels ends the walk for the frame.
void KitRunChannels(Robot& r, const short actions[4], KitFrame& f, const KitRules& rules, KitMotionEndFn onEnd,
                    KitActionStartFn onStart = nullptr);

// Small steps of the motion ends.
void KitStart(Robot& r, short c, short motion);  // start the motion at frame 0 and snapshot
void KitHold(Robot& r, short c);                   // the same end is handled again next frame
void KitBackToStanding(Robot& r, const KitFrame& f, short c);
// The end of a held pose: while count is below frames the channel holds; then the robot stands
// again with its action flags cleared.
void KitStandAfter(Robot& r, const KitFrame& f, short c, short count, short frames);
// The strikes are over: melee and the attack lock off, and the robot stands again.
void KitEndMelee(Robot& r, const KitFrame& f, short c);
void KitPlaySound(Robot& r, Sound* sound);  // at the root part, no loop
// A remote human's peer decides when its shots leave: the motion waits for its weapon state.
bool KitWaitsForPeer(const Robot& r, const KitFrame& f);
void KitFootstepOnGround(Robot& r, short c);
void KitSpheres(Robot& r, uint8_t on, short first, short last);
// A new shot id for the strike that starts now.
void KitNewMeleeShotId(Robot& r);
// On the right arm only: the slot's sword sound of that number, and a new shot id for the swing.
void KitSwordSwing(Robot& r, short c, short sound);
// The slot's charge sound stops if it plays.
void KitStopChargeSound(Robot& r);
// The direction of a dash out of an air strike: at the locked target while airborne, level in the
// robot's frame and never backwards (true), else straight ahead (false).
bool KitAirDashDirection(Robot& r);

// Standard motion ends.
void KitEndWalk(Robot& r, short c, short motion);                          // 1, 2
void KitEndMainRaise(Robot& r, KitFrame& f, short c, Sound* sound);         // 5
void KitEndMainRecover(Robot& r, const KitFrame& f, short c);               // 6
void KitEndLanding(Robot& r, const KitFrame& f, short c);                   // 7
void KitEndSubRaise(Robot& r, short c);                                     // 8
// 9: limit is the frames the hold lasts, -1 the kind's subAttackFrames.
void KitEndSubHold(Robot& r, KitFrame& f, short c, bool setsSubFiring, short limit = -1);
void KitEndModeChange(Robot& r, short c, short modeChannel);                // 10
// 11, 13, 15: the strike after the wind-up, with spheres first..last switched on; the wait
// counter starts again.
void KitEndWindUp(Robot& r, short c, short next, short firstSphere, short lastSphere);
// 21: the air strike 22 the same way, but the wait counter is left as it stands.
void KitEndAirWindUp(Robot& r, short c, short firstSphere, short lastSphere);
// Either of the two for the wind-up that ends: the air attack's 21, or a chain's.
void KitEndAnyWindUp(Robot& r, short c, short motion, short firstSphere, short lastSphere);
// 12, 14, 16: the chain goes on (button 1), branches into the second chain at secondEntry
// (button 2) or waits 10 frames and ends. lastSphere: the strike spheres 0..lastSphere go off;
// button 1 on lastStrike, the chain's last, lets it run out.
void KitEndStrike(Robot& r, const KitFrame& f, short c, short motion, short secondEntry, short lastSphere,
                  short lastStrike = 16);
void KitEndAirStrike(Robot& r, const KitFrame& f, short c, short lastSphere);  // 22
void KitEndReaction(Robot& r, const KitFrame& f, short c, short motion);       // 35-39
// The standard end of the motion with the kind's values: walk, main fire and recovery, landing,
// sub fire, mode change, the first chain's wind-ups and strikes, the air attack, the chains'
// steps the kind ends its own way and the hit reactions. Nothing for a motion the rules give no value
// for, nor for the kinds' own motions.
void KitEndStandard(Robot& r, KitFrame& f, short c, short motion, const KitRules& rules);
// 5 held while a burst runs: one shot on each frame whose counter is a multiple of period, until
// limit shots, the next main slot still in flight or an empty stock end it with motion 6; a remote
// human fires when its peer's weapon state came. A null sound fires silently.
void KitEndBurstFrame(Robot& r, KitFrame& f, short c, short period, short limit, Sound* sound);
// The 10-frame wait after a strike: the legs channel counts to 10, the others hold; true when it
// is over.
bool KitWaitTen(Robot& r, short c);
// The same wait to another limit.
bool KitWaitCounter(Robot& r, short c, short limit);
// A strike of the second chain that a quick boost may cut short: at the torso's first end of that
// motion, with the gauge above 250, the robot boosts away and the 16-frame wait is over.
void KitQuickBoostOut(Robot& r, short c, short motion);

// The option attack of a held special pose: the torso channel fires on the first end (a remote
// human waits for its peer), then the pose holds ten frames and the robot stands again.
// peerEveryEnd: the remote human waits for its peer on every end, whatever the count.
void KitEndOptionRelease(Robot& r, KitFrame& f, short c, Sound* sound, bool peerEveryEnd = false);
// A blast at a weapon's tip carrying the running strike's shot id, with flakes (so many per spark)
// and sparks.
void KitTipBlast(Robot& r, const D3DXVECTOR3& tip, short damage, short flakesPerSpark = 8);
// The direction of a dash strike: an airborne robot with a lock-on target dashes toward it, never
// sideways nor back, and lunges; any other straight ahead.
void KitAimDash(Robot& r);
