// The option weapon (attack slot 2): every kind's launch rule with the live cap, the threat entry,
// the shot id and the option gauge they share; the flight of every kind's options; icarus's and
// masa's special mode, timed on the millisecond clock.
#include "weapons/option_weapon.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/kit_update.h"
#include "platform/os/clock.h"
#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"
#include "weapons/shot_steps.h"

namespace {

// A launch that takes no multi-lock sub-target at all (philo's pods, shira's mines).
const short kNoPick = SHRT_MIN;

// What one trigger shares between its Shots.
struct OptionTrigger {
    // Filled by position in FireOptionWeapon, so a change to the order of these members must be
    // made in that initialiser list too. The axes are taken once, which gives both Shots of a pair
    // the same pose to launch from.
    Robot& r;
    // The option table. LaunchFromHorns fires into the main table and reaches it through r.
    ShotTable& t;
    D3DXVECTOR3 c;  // the root part
    D3DXVECTOR3 f;  // heading forward
    D3DXVECTOR3 b;  // body forward
    D3DXVECTOR3 x;  // body side
    D3DXVECTOR3 y;  // body up
    // Each use overwrites its orientation, so read its axes before calling another helper that
    // turns it.
    Object3D& s;    // the scratch node
    short id;       // the trigger's shot id
};

// The sub-target is cleared after the record is written; cleared before, the write with pick 0
// could put one back.
void BeginShot(OptionTrigger& g, short n, short pick) {
    WriteLaunchRecord(g.r, g.t, n, g.id, pick == kNoPick ? 0 : pick, false);
    if (pick == kNoPick) {
        g.t.target[n].targetClass = 0;
        g.t.target[n].shot = 0;
    }
}

// The direction must have length 1, because flight multiplies it by the speed and a longer one
// would fly faster.
void SetShot(ShotTable& t, short n, const D3DXVECTOR3& position, const D3DXVECTOR3& dir, const D3DXVECTOR3& up) {
    t.position[n] = position;
    t.direction[n] = Normalised(dir);
    t.up[n] = Normalised(up);
}

// Reads the Shot's stored position and direction, so call it after both are set.
void RingFlash(Robot& r, const ShotTable& t, short n, const ColorRGB& colour) {
    const D3DXVECTOR3& p = t.position[n];
    const D3DXVECTOR3& d = t.direction[n];
    r.SpawnRingFlash(0, p.x, p.y, p.z, 0.5f, 30, 0.3f, colour, d.x, d.y, d.z);
}

void Spray(Robot& r, int spray, int factor, const ParticleParams* params, const D3DXVECTOR3& at) {
    // A spray index outside the six launches the Shot without a spray.
    if (spray < 0 || spray >= 6) return;
    r.muzzleSprays[spray].Start(factor * g_GameState.sparkCount, at.x, at.y, at.z, params);
}

// Overwrites the live flag with the result, so the position must be set first. Pods, chained
// options and horn Shots launch without this test.
void TestLaunchPath(OptionTrigger& g, short n) {
    D3DXVECTOR3 hit;
    g.t.live[n] = g.r.CheckShotLaunchPath(g.c, g.t.position[n], &hit, 1);
}

bool ValidPart(short part) { return part >= 0 && part < ROBOT_MAX_PARTS; }

// A part number outside the robot's parts falls back to the root, so a launch still has a place to
// start from.
D3DXVECTOR3 SafePartPosition(Robot& r, short part) {
    return ValidPart(part) ? PartPosition(r, part) : RootPartPosition(r);
}

D3DXVECTOR3 BodyPosition(Robot& r) {
    D3DXVECTOR3 p;
    r.bodyNode.GetWorldPosition(&p);
    return p;
}

// The first place (0 to places - 1) no live option Shot holds; -1 when all are taken.
short FreePlace(const ShotTable& t, short places) {
    // Sized for the largest number of places a caller asks for. With places 0 and 2 of 4 held by
    // live Shots, the result is 1.
    bool used[4] = {};
    for (short i = 0; i < SHOTS_PER_SLOT; ++i)
        if (t.live[i] && t.side[i] >= 0 && t.side[i] < places) used[t.side[i]] = true;
    for (short p = 0; p < places; ++p)
        if (!used[p]) return p;
    return -1;
}

// A chained option never takes the index of one still escorting: the next index moves on to a
// free one (with at most four places live, one is always free).
short FreeChainIndex(ShotTable& t) {
    // The step count ends the search after one full round of the table.
    for (int step = 0; step < SHOTS_PER_SLOT && t.live[t.nextShot]; ++step) AdvanceNextShot(t);
    return t.nextShot;
}

// The scratch node set to (v, up) with v kept within 60 degrees of elevation; its Z and Y become
// the Shot's direction and up.
void AimClamped(OptionTrigger& g, short n, D3DXVECTOR3 v) {
    ClampAimElevation(&v, g.y.x, g.y.y, g.y.z, 60.0f);
    g.s.SetOrientation(Normalised(v), g.y);
    g.t.direction[n] = NodeZ(g.s);
    g.t.up[n] = NodeY(g.s);
}

// The return value of each launch function is the stock the trigger costs, or below zero for no
// launch at all. A pod is set one unit ahead of the root.
short LaunchPods(OptionTrigger& g) {
    short n = g.t.nextShot;
    BeginShot(g, n, kNoPick);
    SetShot(g.t, n, g.c + g.b, g.b, g.y);
    g.t.launchTime[n] = timeGetTime();
    RingFlash(g.r, g.t, n, g.r.subFlashColour);
    AdvanceNextShot(g.t);
    return 1;
}

short LaunchSaws(OptionTrigger& g) {
    static const short kParts[2] = {19, 22};
    for (short i = 0; i < 2; ++i) {
        short n = g.t.nextShot;
        BeginShot(g, n, 0);
        // The two saws leave sideways in opposite directions, each starting one unit out from its
        // own part.
        D3DXVECTOR3 dir = i == 0 ? g.x : -g.x;
        SetShot(g.t, n, SafePartPosition(g.r, kParts[i]) + dir, dir, g.y);
        Spray(g.r, i, 3, &g.r.subMuzzleParams, g.t.position[n]);
        RingFlash(g.r, g.t, n, g.r.subFlashColour);
        TestLaunchPath(g, n);
        AdvanceNextShot(g.t);
    }
    return 2;
}

// Adds up to two options, and stops early when no place is free. The cost is 2 in each case.
short LaunchCerbeOptions(OptionTrigger& g) {
    for (int twice = 0; twice < 2; ++twice) {
        short p = FreePlace(g.t, 4);
        if (p < 0) break;
        short n = FreeChainIndex(g.t);
        BeginShot(g, n, 0);
        // The place must be stored before the second pass, where FreePlace reads it to find the
        // next one.
        g.t.side[n] = p;
        SetShot(g.t, n, CerbeOptionAnchor(g.r, p), g.f, g.y);
        RingFlash(g.r, g.t, n, g.r.subFlashColour);
        AdvanceNextShot(g.t);
    }
    return 2;
}

short LaunchMaikaOptions(OptionTrigger& g) {
    D3DXVECTOR3 up = HeadingUp(g.r), body = BodyPosition(g.r);
    for (int twice = 0; twice < 2; ++twice) {
        short p = FreePlace(g.t, 2);
        if (p < 0) break;
        short n = FreeChainIndex(g.t);
        // The place doubles as the pick, so the two options can be given different sub-targets.
        BeginShot(g, n, p);
        g.t.side[n] = p;
        SetShot(g.t, n, p == 0 ? body + g.x : body - g.x, g.f, up);
        RingFlash(g.r, g.t, n, g.r.subFlashColour);
        AdvanceNextShot(g.t);
    }
    return 2;
}

// -1 when the trigger launches nothing and takes nothing.
short LaunchRocket(OptionTrigger& g) {
    Robot& r = g.r;
    short n = g.t.nextShot;
    // Leaving before BeginShot keeps the live Shot's record intact, and the result of -1 makes
    // FireOptionWeapon leave the stock alone.
    if (r.optionStock < 1 || g.t.live[n]) return -1;
    short pick = (short)(r.rocketCount - 1);
    // The double remainder also brings a negative pick into 0 to 3: a rocket count of 1 gives 0, 6
    // gives 1, and 0 gives pick -1 and so 3.
    short k = (short)(((pick % 4) + 4) % 4);
    static const short kParts[4] = {6, 9, 15, 13};
    static const float kOffsets[4][3] = {{0.2f, 0.5f, 0.0f}, {0.2f, -0.5f, 0.0f}, {0.2f, -0.2f, -0.3f}, {0.2f, 0.2f, -0.3f}};
    BeginShot(g, n, pick);
    short part = kParts[k];
    D3DXVECTOR3 a = SafePartPosition(r, part);
    // World axes serve when the part number is out of range, in step with SafePartPosition falling
    // back to the root.
    D3DXVECTOR3 xp(1, 0, 0), yp(0, 1, 0), zp(0, 0, 1);
    if (ValidPart(part)) xp = PartAxisX(r, part), yp = PartAxisY(r, part), zp = PartAxisZ(r, part);
    // The columns of the offset table run along the part's Z, X and Y, in that order.
    D3DXVECTOR3 p = a + zp * kOffsets[k][0] + xp * kOffsets[k][1] + yp * kOffsets[k][2];
    g.t.position[n] = p;
    // Only an aimed rocket needs the 60 degree limit; without a lock it follows the heading.
    if (r.lockTarget != -1) {
        AimClamped(g, n, Normalised(ShotOwnAimPoint(r, g.t, n) - p));
    } else {
        g.s.SetOrientation(g.f, g.y);
        g.t.direction[n] = NodeZ(g.s);
        g.t.up[n] = NodeY(g.s);
    }
    Spray(r, k, 2, &r.subMuzzleParams, p);
    RingFlash(r, g.t, n, r.subFlashColour);
    TestLaunchPath(g, n);
    AdvanceNextShot(g.t);
    return 1;
}

// Tarta's second mode: every live horn, while the gauge lasts, fires a main Shot that homes.
short LaunchFromHorns(OptionTrigger& g) {
    Robot& r = g.r;
    ShotTable& horns = r.subShots;
    ShotTable& m = r.mainShots;
    short c = 0, fired = 0;
    for (short h = 0; h < SHOTS_PER_SLOT; ++h) {
        if (!horns.live[h]) continue;
        ++c;
        // c goes on counting live horns that the gauge cannot pay for. With a stock of 2 and four
        // horns live, the first two fire and the others are passed over.
        if (c > r.optionStock) continue;
        short n = m.nextShot;
        WriteLaunchRecord(r, m, n, horns.shotId[h], (short)(c - 1), true);
        // UpdateMainShots reads this 1 as fired from a horn and turns the laser at its harder
        // rate. FireMainWeapon sets it back to 0 when it uses the slot.
        m.state[n] = 1;
        D3DXVECTOR3 l = horns.position[h];
        m.launchPoint[n] = l;
        D3DXVECTOR3 dir = r.lockTarget != -1 ? Normalised(ShotOwnAimPoint(r, m, n) - l) : g.f;
        SetShot(m, n, l, dir, g.y);
        AddThreatEntry(r, ATTACK_SLOT_MAIN, n);
        // The remainder shares the horns among the first five sprays, so a sixth horn uses spray 0
        // again.
        Spray(r, (c - 1) % 5, 2, &r.mainMuzzleParams, l);
        const D3DXVECTOR3& d = m.direction[n];
        r.SpawnRingFlash(0, l.x, l.y, l.z, 1.0f, 15, 0.2f, r.mainFlashColour, d.x, d.y, d.z);
        AdvanceNextShot(m);
        ++fired;
    }
    // Even a trigger on which no horn fired costs 1.
    return std::max<short>(fired, 1);
}

short LaunchSword(OptionTrigger& g) {
    Robot& r = g.r;
    // The robot's own movement is stopped first, because FlyOption carries it along by the sword's
    // step.
    r.dashDirection = D3DXVECTOR3(0, 0, 0);
    r.dashState = 0;
    r.lungeActive = 0;
    r.quickBoostFrames = 0;
    r.quickBoostHeld = 0;
    r.airState = 0;
    // The sword lives in index 0, the one index for which FlyOption moves the rider. The next
    // index is therefore neither read nor moved on here.
    const short n = 0;
    BeginShot(g, n, 0);
    D3DXVECTOR3 p = SafePartPosition(r, RolePart(r, PART_ROLE_BLADE));
    g.t.position[n] = p;
    // The node must stand at the blade before it is aimed, so that the direction runs from there
    // to the aim point.
    g.s.SetPosition(p.x, p.y, p.z);
    if (r.lockTarget == -1) {
        SetShot(g.t, n, p, g.f, g.y);
    } else {
        D3DXVECTOR3 a = ShotOwnAimPoint(r, g.t, n);
        r.AimNodeAt(&g.s, a.x, a.y, a.z);
        AimClamped(g, n, NodeZ(g.s));
        ShowLaunchWarning(r);
    }
    RingFlash(r, g.t, n, r.subFlashColour);
    r.specialState = 1;  // joker rides the sword
    TestLaunchPath(g, n);
    return 1;
}

// Gyges's wave, masa's grenade and any other kind: one Shot into a free next index.
short LaunchGeneral(OptionTrigger& g) {
    Robot& r = g.r;
    short n = g.t.nextShot;
    if (r.optionStock < 1 || g.t.live[n]) return -1;
    // Only tarta keeps the rocket count: these kinds take the first pick, whatever count a tarta
    // set up in this record before left behind.
    BeginShot(g, n, 0);
    // Gyges launches 2.5 ahead of the root and masa 0.7 out from its right arm; any other kind, or
    // a missing arm part, uses the root itself.
    D3DXVECTOR3 p = g.c;
    if (r.kind == ROBOT_KIND_GYGES) {
        p = g.c + g.b * 2.5f;
    } else if (r.kind == ROBOT_KIND_MASA) {
        short arm = RolePart(r, PART_ROLE_RIGHT_ARM);
        if (ValidPart(arm)) p = PartPosition(r, arm) + PartAxisX(r, arm) * 0.7f;
    }
    g.t.position[n] = p;
    D3DXVECTOR3 v = r.lockTarget != -1 ? Normalised(ShotOwnAimPoint(r, g.t, n) - p) : g.f;
    g.s.SetOrientation(v, g.y);
    if (r.kind == ROBOT_KIND_MASA) {
        int code = r.inputDirection;
        // Codes 2 to 4 and 6 to 8 turn the throw 25 degrees to one side or the other. The turn
        // comes before the tilt, so codes such as 2 and 8 get both.
        if (code >= 2 && code <= 4) TurnY(g.s, 25.0f);
        if (code >= 6 && code <= 8) TurnY(g.s, -25.0f);
        // In the space arena the throw is not tilted, and FlyOption does not bend its path there
        // either.
        if (g_GameState.spaceArena != 1) {
            // Held up throws high and far, held down low and short.
            if (code == 1 || code == 2 || code == 8) {
                TurnX(g.s, -44.0f);
                // The frame count sets how long the flight lasts, so starting it below zero
                // lengthens the throw. At speed 1 and range 60 the grenade ends when the count
                // reaches 61: after 79 updates from -18, but after 49 from 12.
                g.t.frames[n] = -18;
            } else if (code == 4 || code == 5 || code == 6) {
                TurnX(g.s, -19.0f);
                g.t.frames[n] = 12;
            } else {
                TurnX(g.s, -29.0f);
            }
        }
    }
    g.t.direction[n] = NodeZ(g.s);
    g.t.up[n] = NodeY(g.s);
    Spray(r, 0, 2, &r.subMuzzleParams, p);
    RingFlash(r, g.t, n, r.mainFlashColour);
    TestLaunchPath(g, n);
    g.t.launchTime[n] = timeGetTime();
    AdvanceNextShot(g.t);
    return 1;
}

// Frees the oldest live Shots until this trigger's Shots fit under the cap.
void ApplyOptionLiveCap(Robot& r) {
    short cap = r.optionLiveCap;
    // A cap of zero or less means no limit.
    if (cap <= 0) return;
    ShotTable& t = r.optionShots;
    int need = (r.optionShotKind == SHOT_KIND_GIGA_SAW || r.optionShotKind == SHOT_KIND_CHAINED_OPTION) ? 2 : 1;
    // Room is made for the Shots still to come: 3 live, 2 needed and a cap of 4 frees one.
    FreeOldestShots(r, t, CountLiveShots(t) + need - cap);
}

// The Shot's target follows the lock-on target; a change of robot drops the old sub-target,
// which named a Shot of the robot no longer locked.
void FollowLockTarget(ShotTarget& target, short lockTarget) {
    // While the lock stays on the same robot the sub-target is kept.
    if (target.robot == lockTarget) return;
    target.robot = lockTarget;
    target.targetClass = 0;
    target.shot = 0;
}

// direction and up from the scratch node set to them, normalised.
void OrientThroughScratch(Robot& r, short i) {
    ShotTable& t = r.optionShots;
    r.optionNodes[0].SetOrientation(t.direction[i], t.up[i]);
    t.direction[i] = NodeZ(r.optionNodes[0]);
    t.up[i] = NodeY(r.optionNodes[0]);
}

// The target's members go in by pointer, so steering can change what the Shot aims at. Callers
// make sure there is a target robot first.
void SteerAtLock(Robot& r, short i, float rate, short mode) {
    ShotTable& t = r.optionShots;
    ShotTarget& target = t.target[i];
    r.SteerShotTowardTarget(&t.direction[i], &target.robot, &target.targetClass, &target.shot, t.position[i],
                            t.direction[i], t.up[i], rate, mode, 0, 0);
}

// An escorting option looks ahead with its owner, or turns toward the lock-on target at 20
// degrees a frame.
void FaceLockTarget(Robot& r, short i, const D3DXVECTOR3& idleUp) {
    ShotTable& t = r.optionShots;
    if (r.lockTarget == -1) {
        t.direction[i] = HeadingForward(r);
        t.up[i] = idleUp;
    } else {
        SteerAtLock(r, i, 20.0f, 0);
    }
    OrientThroughScratch(r, i);
}

void FlyCerbeOption(Robot& r, short i) {
    ShotTable& t = r.optionShots;
    // Yaw and pitch for each place, measured from the heading: places 0 and 1 spread to the front,
    // 2 and 3 to the rear.
    static const float kTurns[4][2] = {{45, -10}, {-45, -10}, {135, -35}, {-135, -35}};
    // The clamp keeps the place inside the table of turns.
    short place = (short)std::clamp<short>(t.side[i], 0, 3);
    D3DXVECTOR3 a = CerbeOptionAnchor(r, place);
    Object3D& s = r.workNode;
    s.SetMatrix(&r.headingNode.local);
    TurnY(s, kTurns[place][0]);
    TurnX(s, kTurns[place][1]);
    D3DXVECTOR3 goal = a + NodeZ(s) * 6.0f;
    D3DXVECTOR3 toGoal = goal - t.position[i];
    float d = D3DXVec3Length(&toGoal);
    // Far behind, it closes in fast so the chain never stretches beyond 8.
    float step = d > 10.0f ? d - 8.0f : r.optionSpeed;
    // Within one step of the goal it lands exactly there, which also avoids dividing by a distance
    // of zero. From 14 away the step is 14 - 8 = 6, which leaves it 8 from the goal.
    D3DXVECTOR3 next = d <= r.optionSpeed ? goal : t.position[i] + toGoal * (step / d);
    D3DXVECTOR3 out = next - a;
    float outLength = D3DXVec3Length(&out);
    // An option exactly on its anchor has no direction to test.
    if (outLength > 0.0f) {
        D3DXVECTOR3 u = out / outLength;
        float h[3];
        if (g_Arena.RayHit(a.x, a.y, a.z, u.x, u.y, u.z, h, 6.1f, nullptr)) {
            D3DXVECTOR3 hit(h[0], h[1], h[2]);
            D3DXVECTOR3 off = hit - a;
            float hd = D3DXVec3Length(&off);
            // The option is set 0.2 short of the wall, so a hit 3 out from the anchor puts it at
            // 2.8. A hit closer than that leaves the position as it was.
            if (hd > 0.2f) next = a + u * (hd - 0.2f);
        }
    }
    t.position[i] = next;
    // The target must be brought up to date before the option turns, or it would steer at the
    // robot locked before.
    FollowLockTarget(t.target[i], r.lockTarget);
    FaceLockTarget(r, i, BodyUp(r));
}

// Also true when the Shot aims at a robot other than the locked one, so HoverPod renews the target
// in both cases.
bool AimsAtGoneShot(const ShotTarget& target, short lockTarget) {
    if (target.robot != lockTarget) return true;
    Robot* locked = RobotInSlot(lockTarget);
    // With no locked robot, or with the robot itself as the target, there is no Shot that could
    // have gone.
    if (!locked || target.targetClass == SHOT_TARGET_ROBOT) return false;
    if (target.shot < 0 || target.shot >= SHOTS_PER_SLOT) return true;
    const ShotTable* tables[3] = {&locked->mainShots, &locked->subShots, &locked->optionShots};
    if (target.targetClass < 1 || target.targetClass > 3) return true;
    // Classes 1 to 3 stand for the main, sub and option tables, hence the minus one: class 2 with
    // shot 3 looks at sub Shot 3. The checks above keep both indices in range.
    return !tables[target.targetClass - 1]->live[target.shot];
}

void HoverPod(Robot& r, short i) {
    // Without a lock the pod neither bobs nor turns.
    if (r.lockTarget == -1) return;
    ShotTable& t = r.optionShots;
    ShotTarget& target = t.target[i];
    if (r.channelAction[MOTION_CHANNEL_TORSO] != ROBOT_ACTION_SUB_WEAPON || AimsAtGoneShot(target, r.lockTarget))
        target = ShotTarget{r.lockTarget, 0, 0};
    // The pod rises for 50 frames and sinks for 50; at 0.02 a frame that is 1 unit up and the same
    // back, so it does not drift.
    bool rising = (g_GameState.frameCounter + 1) % 100 < 50;
    t.position[i] += t.up[i] * (rising ? 0.02f : -0.02f);
    float rate = r.channelMotion[MOTION_CHANNEL_TORSO] == 8 ? 10.0f : r.optionTurnRate;
    SteerAtLock(r, i, rate, 0);
    OrientThroughScratch(r, i);
}

void ExplodeGrenade(Robot& r, short i) {
    ShotTable& t = r.optionShots;
    const D3DXVECTOR3& p = t.position[i];
    int16_t e = g_Explosions.Spawn(ATTACK_SLOT_OPTION, r.slot, i, p.x, p.y, p.z, (float)r.optionDamage,
                                   r.explosionScale[ATTACK_SLOT_OPTION], r.explosionGrowth[ATTACK_SLOT_OPTION],
                                   (uint16_t)r.explosionDuration[ATTACK_SLOT_OPTION]);
    // The explosion keeps the id of the grenade it came from. A spawn result outside 0 to 15 has
    // no entry to store it in.
    if (e >= 0 && e < 16) r.explosionShotIds[e] = t.shotId[i];
}

bool SwordOutOfArena(const D3DXVECTOR3& p) {
    // The space arena is bounded by a sphere around the origin, the others by a box.
    if (g_GameState.spaceArena == 1) return D3DXVec3Length(&p) > g_Arena.halfWidth;
    return std::fabs(p.x) > g_Arena.halfWidth || std::fabs(p.z) > g_Arena.halfWidth || std::fabs(p.y) > g_Arena.halfHeight;
}

void FlyOption(Robot& r, short i) {
    ShotTable& t = r.optionShots;
    short k = r.optionShotKind;
    // The tilt stops once the grenade points steeply down, so it does not curl under itself. At
    // 1.5 degrees a frame, one thrown 44 degrees up is level after about 30 updates.
    if (k == SHOT_KIND_MASA_GRENADE && g_GameState.spaceArena != 1 && t.direction[i].y > -0.9f) {
        // The grenade falls in an arc.
        r.optionNodes[0].SetOrientation(t.direction[i], t.up[i]);
        TurnX(r.optionNodes[0], 1.5f);
        t.direction[i] = NodeZ(r.optionNodes[0]);
        t.up[i] = NodeY(r.optionNodes[0]);
    }
    if (r.optionTurnRate > 0.0f && t.target[i].robot != -1)
        SteerAtLock(r, i, r.optionTurnRate, r.kind == ROBOT_KIND_GIGA ? 1 : 0);  // saws climb over walls
    D3DXVECTOR3 step = t.direction[i] * r.optionSpeed;
    t.frames[i] = (short)(t.frames[i] + 1);
    // Range is counted as frames times speed. A Shot that runs out ends before it moves, so a
    // grenade explodes where the last update left it.
    if ((float)t.frames[i] * r.optionSpeed > r.optionRange) {
        t.live[i] = 0;
        if (k == SHOT_KIND_MASA_GRENADE) ExplodeGrenade(r, i);
        return;
    }
    D3DXVECTOR3 p = t.position[i];
    g_Arena.Splash(p.x, p.y, p.z, p.x + step.x, p.y + step.y, p.z + step.z, 0.0f, 1, r.slot);
    D3DXVECTOR3 hit;
    if (ShotStepHitsArena(p, t.direction[i], D3DXVec3Length(&step), &hit)) {
        t.live[i] = 0;
        ShotHitArenaEffects(r, ATTACK_SLOT_OPTION, i, hit, r.optionSparkClass);
        // With no step left, the Shot stays at its last point before the wall and the trail point
        // below is put there too.
        step = D3DXVECTOR3(0, 0, 0);
    }
    if (g_GameState.effectLevel >= 1) {
        // The position has not been moved yet, so the trail uses the place this step will reach.
        D3DXVECTOR3 at = p + step;
        if (k == SHOT_KIND_GIGA_SAW && g_GameState.frameCounter % 4 == 0)
            r.trails.AddPoint(at.x, at.y, at.z, 3, (uint8_t)i, 20, 0.2f);
        if (k == SHOT_KIND_TARTA_ROCKET && g_GameState.frameCounter % 2 == 0)
            r.trails.AddPoint(at.x, at.y, at.z, 3, (uint8_t)i, 70, 0.2f);
    }
    t.position[i] += step;
    // From here on only joker's live sword matters.
    if (r.kind != ROBOT_KIND_JOKER || i != 0 || !t.live[i]) return;
    if (SwordOutOfArena(t.position[i])) {
        // The step is taken back and the function left before the rider moves, so neither the
        // sword nor the robot ends up outside.
        t.position[i] -= step;
        t.live[i] = 0;
        return;
    }
    // The rider moves with the sword; a remote player's robot is placed by its own machine.
    if (KitIsRemoteHuman(r)) return;
    // Both nodes take the same step, which keeps the body in place relative to the heading.
    for (Object3D* node : {&r.headingNode, &r.bodyNode}) {
        D3DXVECTOR3 at;
        node->GetLocalPosition(&at);
        at += step;
        node->SetLocalPosition(at.x, at.y, at.z);
    }
}

// ReplaceColours records what it applies as the applied colours; the special modes keep the
// robot's own colours there so that the tint starts from them and can be undone.
void TintColours(Robot& r, ColorRGB c1, ColorRGB c2, ColorRGB c3) {
    // Copied before the call, because ReplaceColours writes over them.
    ColorRGB own[3] = {r.appliedColours[0], r.appliedColours[1], r.appliedColours[2]};
    r.ReplaceColours(&r.appliedColourValues[0], &r.appliedColourValues[1], &r.appliedColourValues[2], c1, c2, c3);
    for (int c = 0; c < 3; ++c) r.appliedColours[c] = own[c];
}

void RestoreColours(Robot& r) {
    TintColours(r, r.appliedColours[0], r.appliedColours[1], r.appliedColours[2]);
}

void UpdateSpecialMode(Robot& r) {
    if (!r.specialState || (r.kind != ROBOT_KIND_ICARUS && r.kind != ROBOT_KIND_MASA)) return;
    DWORD now = timeGetTime();
    // Unsigned subtraction stays right when the millisecond clock wraps: a start 256 ms before the
    // wrap and a reading 256 ms after it give 512.
    DWORD t = now - r.specialStartTime;
    const ColorRGB* own = r.appliedColours;
    const ColorRGB icarusTint = {100, 100, 60};
    // The tint fades in over four seconds, so 1000 ms gives a quarter of the way. After that the
    // last colours stay on.
    if (t <= 4000) {
        float u = (float)t / 4000.0f;
        if (r.kind == ROBOT_KIND_ICARUS)
            TintColours(r, BlendColour(own[0], icarusTint, u), own[1], own[2]);
        else
            TintColours(r, BlendColour(own[0], {15, 15, 15}, u), BlendColour(own[1], {128, 0, 0}, u), own[2]);
    }
    // Only icarus has a timed end here; masa's mode is left running.
    if (r.kind != ROBOT_KIND_ICARUS) return;
    if (t > 11000) {
        // Fades back to the robot's own colour between 11 and 15 seconds: 13000 ms is halfway.
        float u = std::min((float)(t - 11000) / 4000.0f, 1.0f);
        TintColours(r, BlendColour(icarusTint, own[0], u), own[1], own[2]);
    }
    // The gauge drains in 15 s.
    float m = (float)r.optionStockMax;
    int stock = (int)(m - m * (float)t / 15000.0f);
    // The stock is worked out from the clock at each update rather than counted down, so the frame
    // rate does not change how long the mode lasts. With a maximum of 30, 5000 ms leaves 20.
    if (stock > r.optionStockMax) stock = r.optionStockMax;
    r.optionStock = (short)stock;
    // The cast drops fractions, so the mode ends as soon as less than one unit is left: with a
    // maximum of 30, just after 14.5 seconds. The fade back is not finished by then, so the
    // colours are restored outright.
    if (stock <= 0) {
        r.optionStock = 0;
        r.optionEmptyTime = now;
        r.specialState = 0;
        RestoreColours(r);
    }
}

}  // namespace

ColorRGB BlendColour(ColorRGB from, ColorRGB to, float u) {
    auto channel = [u](uint8_t c, uint8_t target) {
        // The sum is clamped before the cast, as a value outside 0 to 255 would wrap in a byte.
        // From 200 to 100 at 0.25 gives 175; from 200 to 60 at 2 gives -80, held to 0.
        return (uint8_t)std::clamp((int)((float)c + ((float)target - (float)c) * u), 0, 255);
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

D3DXVECTOR3 CerbeOptionAnchor(Robot& robot, short place) {
    // The reach is measured on part 9 and serves for part 13 on the other side as well. Even
    // places hang from part 9, odd ones from part 13.
    float reach = robot.partMeshes[9].boxMax.x * RootScale(robot);
    if (place == 0 || place == 2) return PartPosition(robot, 9) + PartAxisX(robot, 9) * reach;
    return PartPosition(robot, 13) - PartAxisX(robot, 13) * reach;
}

void FlyMaikaOption(Robot& r, short i, const D3DXVECTOR3& goal) {
    ShotTable& t = r.optionShots;
    D3DXVECTOR3 p = t.position[i];
    D3DXVECTOR3 toGoal = goal - p;
    float d = D3DXVec3Length(&toGoal);
    // The last step lands on the goal instead of passing it, so the option does not swing around
    // it.
    D3DXVECTOR3 next = d <= r.optionSpeed ? goal : p + toGoal * (r.optionSpeed / d);
    D3DXVECTOR3 move = next - p;
    float length = D3DXVec3Length(&move);
    D3DXVECTOR3 hit;
    // An option already at its goal has no movement to test, and dividing by its length would
    // fail.
    if (length > 0.0f && ShotStepHitsArena(p, move / length, length, &hit)) {
        // Striking the arena ends the option, which frees its place for a later trigger.
        t.live[i] = 0;
        g_SparkEmitter.Spawn(hit.x, hit.y, hit.z, r.optionSparkClass);
        PlaySoundAt(g_DamageSounds[r.slot][2], p.x, p.y, p.z, 0);
        return;
    }
    t.position[i] = next;
    ShotTarget& target = t.target[i];
    // The target is rebuilt at each update, so a sub-target lasts only while the lock still offers
    // one for this option's place.
    target = ShotTarget{r.lockTarget, 0, 0};
    if (r.lockOnSubTargets) r.PickLockSubTarget(&target.targetClass, &target.shot, t.side[i]);
    FaceLockTarget(r, i, HeadingUp(r));
}

void Robot::FireOptionWeapon() {
    if (kind < 0 || kind >= ROBOT_KIND_COUNT) return;
    // The cap comes before the launch, so that the places and indices it frees can be used by this
    // same trigger.
    ApplyOptionLiveCap(*this);
    // The entry names the next index, so it must be made before the launch moves that on.
    AddThreatEntry(*this, ATTACK_SLOT_OPTION, optionShots.nextShot);
    ShowLaunchWarning(*this);
    short id = CountShot(slot);
    OptionTrigger g{*this,        optionShots,   RootPartPosition(*this), HeadingForward(*this), BodyForward(*this),
                    BodySide(*this), BodyUp(*this), optionNodes[0],          id};
    short count;
    switch (kind) {
        case ROBOT_KIND_CERBE: count = LaunchCerbeOptions(g); break;
        case ROBOT_KIND_MAIKA: count = LaunchMaikaOptions(g); break;
        // specialState decides between the two modes: the horns fire when it is set, otherwise a
        // single rocket leaves.
        case ROBOT_KIND_TARTA: count = specialState ? LaunchFromHorns(g) : LaunchRocket(g); break;
        default:
            switch (optionShotKind) {
                case SHOT_KIND_PHILO_OPTION:
                case SHOT_KIND_SHIRA_MINE: count = LaunchPods(g); break;
                case SHOT_KIND_GIGA_SAW: count = LaunchSaws(g); break;
                case SHOT_KIND_JOKER_SWORD: count = LaunchSword(g); break;
                default: count = LaunchGeneral(g); break;
            }
            break;
    }
    // Nothing was launched, so the stock stays as it is.
    if (count < 0) return;
    UseStock(&optionStock, &optionEmptyTime, count);
}

void Robot::UpdateOptionShots() {
    ShotTable& t = optionShots;
    for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
        if (!t.live[i]) continue;
        // Cerbe and maika are told apart by robot kind before the speed is looked at, because
        // their options keep to their owner instead of flying off.
        if (kind == ROBOT_KIND_CERBE) {
            FlyCerbeOption(*this, i);
        } else if (kind == ROBOT_KIND_MAIKA) {
            D3DXVECTOR3 goal;
            FlyMaikaOption(*this, i, *GetMaikaOptionTarget(&goal, i));
        } else if (optionSpeed <= 0.0f) {
            if (optionShotKind == SHOT_KIND_PHILO_OPTION) {
                HoverPod(*this, i);
            } else if (optionShotKind == SHOT_KIND_GYGES_WAVE) {
                t.frames[i] = (short)(t.frames[i] + 1);
                // With a duration of 30 and a count starting at 0, the wave ends on update 31.
                if (t.frames[i] > explosionDuration[ATTACK_SLOT_OPTION]) t.live[i] = 0;
            }
        } else {
            FlyOption(*this, i);
        }
    }
    // Outside the loop, because the mode runs on the clock and has to go on with no option live.
    UpdateSpecialMode(*this);
}

// Ends the attack but leaves options already launched in flight. The larger flame and the dust
// appear only if the robot is off the ground.
void Robot::CancelOptionAttack() {
    optionAttackCounter = 0;
    holdPosition = 1;
    if (airState > 0) {
        flameSize = 1.5f;
        D3DXVECTOR3 p = HeadingPosition(*this);
        dustSpray.Start(g_GameState.sparkCount, p.x, p.y, p.z, &dustParams);
    }
}
