/*
 * Advances a robot's motions channel by channel and supplies the standard steps that follow when a
 * motion runs out. KitRunChannels starts requested actions, counts frames and hands each finished
 * motion to the kind's callback, which can pass it on to KitEndStandard or call single steps. The
 * channels share counters in the robot: usually one channel counts, fires or plays a sound, and
 * the others follow. Shots leave through the flag pointers in KitFrame. Remote humans wait for
 * state in g_NetInterp, while robots driven here send theirs.
 */
#include "kits/kit_update.h"

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "platform/os/clock.h"
#include "robot/net_interp.h"
#include "robot/battle_stats.h"
#include "robot/control_requests.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"

namespace {

bool InSlots(short slot) { return slot >= 0 && slot < ROBOT_COUNT; }

}  // namespace

// The slot range is tested before the slot indexes g_PlayerSlots, so a true result also guarantees
// a valid index for the g_NetInterp reads made under f.remote.
bool KitIsRemoteHuman(const Robot& r) {
    return InNetworkBattle() && InSlots(r.slot) && r.slot != g_GameState.localSlot &&
           g_PlayerSlots[r.slot].state == SLOT_HUMAN;
}

// Outside a network battle this and KitIsRemoteHuman are both false: the robot runs locally and
// sends nothing. The same holds for a computer's slot on a machine that is not the host.
bool KitDrivesRobot(const Robot& r) {
    if (!InNetworkBattle() || !InSlots(r.slot)) return false;
    return r.slot == g_GameState.localSlot || (g_NetPlayState.isHost && g_PlayerSlots[r.slot].state == SLOT_COMPUTER);
}

// The roles are worked out once, so all channels of the frame act on the same answer. The flag
// pointers are only stored and must stay valid through the frame; the steps here write 1 to them
// and never clear them.
KitFrame KitBeginFrame(const Robot& r, uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
    return {KitIsRemoteHuman(r), KitDrivesRobot(r), mainFire, subFire, optionFire};
}

short KitFirstMotion(short action, short melee2First) {
    // The action code is the index: index 4 holds motion 5 and index 11 motion 35. If the action
    // list grows, missing entries are filled with 0 and would start motion 0, so extend both
    // together.
    static const short kFirst[ROBOT_ACTION_COUNT] = {0, 1, 3, 4, 5, 7, 8, 10, 11, 21, -1, 35, 37, 39, 40};
    if (action < 0 || action >= ROBOT_ACTION_COUNT) return -1;
    return action == ROBOT_ACTION_MELEE_2 ? melee2First : kFirst[action];
}

void KitRunChannels(Robot& r, const short actions[4], KitFrame& f, const KitRules& rules, KitMotionEndFn onEnd,
                    KitActionStartFn onStart) {
    // endChannels is tested before each channel, so those after the one that set it neither start
    // nor advance this frame.
    for (short c = 0; c < MOTION_CHANNEL_COUNT && !f.endChannels; ++c) {
        // Only a change starts an action; repeating the running request does not restart it. When
        // a motion end puts channelAction back to idle while the request still names the old
        // action, the next frame starts that action again.
        if (actions[c] != r.channelAction[c]) {
            r.channelAction[c] = actions[c];
            r.SnapshotChannelPose(c);
            short first = KitFirstMotion(actions[c], rules.melee2First);
            // With -1 the channel takes the new action but goes on with the motion it had.
            if (first >= 0) r.StartChannelMotion(c, first, 0);
            if (actions[c] == ROBOT_ACTION_MELEE_1) r.comboFromFirst = 1;
            // Reached only when the second chain is requested directly. The branch in KitEndStrike
            // sets channelAction itself, so no change is seen here and comboFromFirst stays 1.
            if (actions[c] == ROBOT_ACTION_MELEE_2) r.comboFromFirst = 0;
            // The volley count starts at 1, not 0; KitEndBurstFrame compares it with its limit.
            if (actions[c] == ROBOT_ACTION_MAIN_WEAPON && c == MOTION_CHANNEL_RIGHT_ARM) r.mainVolleyCount = 1;
            if (onStart) onStart(r, f, c, actions[c]);
            continue;
        }
        r.channelFrame[c] += 1;
        short m = r.channelMotion[c];
        if (m < 0 || m >= MOTIONS_PER_ROBOT) continue;
        // The frame equal to the duration still belongs to the motion. With duration 20 the
        // handler runs at 21, and again each frame after that until something changes the motion
        // or its frame.
        if (r.channelFrame[c] <= r.motionDurations[m]) continue;
        // Held motions stay on their last frame and never reach onEnd. Without guardHeld motion 4
        // does, and since KitEndStandard has no case for it, the kind must handle it.
        bool held = m == 0 || m == 3 || (m == 4 && rules.guardHeld);
        if (held) {
            r.channelFrame[c] = r.motionDurations[m];
            // Guarding begins only once the guard motion has run its full length.
            if (m == 4) r.guarding = 1;
            if (c == MOTION_CHANNEL_RIGHT_ARM && (m == 0 || m == 3)) r.ClearActionFlags(true);
            continue;
        }
        onEnd(r, f, c, m);
    }
}

// channelAction is left alone, so a step within an action does not look like a new action to
// KitRunChannels.
void KitStart(Robot& r, short c, short motion) {
    r.StartChannelMotion(c, motion, 0);
    r.SnapshotChannelPose(c);
}

// Puts the frame on the duration itself. With duration 20 the next advance gives 21, which passes
// the end test again, so the handler is called every frame while it holds.
void KitHold(Robot& r, short c) {
    short m = r.channelMotion[c];
    if (m >= 0 && m < MOTIONS_PER_ROBOT) r.channelFrame[c] = r.motionDurations[m];
}

// A remote human only gets the idle action queued; its channel keeps its motion until the
// requested action changes.
void KitBackToStanding(Robot& r, const KitFrame& f, short c) {
    if (f.remote) {
        g_NetInterp[r.slot].pendingAction[c] = ROBOT_ACTION_IDLE;
        return;
    }
    r.channelAction[c] = ROBOT_ACTION_IDLE;
    KitStart(r, c, 0);
}

// Callers raise the count before the call, so with frames 10 the counts 1 to 9 hold and 10 stands.
// The flags are cleared for a remote human too, although its standing is only queued.
void KitStandAfter(Robot& r, const KitFrame& f, short c, short count, short frames) {
    if (count < frames) {
        KitHold(r, c);
        return;
    }
    KitBackToStanding(r, f, c);
    r.ClearActionFlags(true);
}

void KitEndMelee(Robot& r, const KitFrame& f, short c) {
    r.meleeActive = 0;
    r.attackLock = 0;
    KitBackToStanding(r, f, c);
}

void KitPlaySound(Robot& r, Sound* sound) {
    D3DXVECTOR3 p;
    r.partNodes[r.partRole[PART_ROLE_ROOT]].GetWorldPosition(&p);
    PlaySoundAt(sound, p.x, p.y, p.z, 0);
}

// Reading the state does not use it up, so all channels of a frame get the same answer.
// KitEndBurstFrame is the step here that sets it back to -1.
bool KitWaitsForPeer(const Robot& r, const KitFrame& f) {
    return f.remote && g_NetInterp[r.slot].pendingWeaponSlot == -1;
}

// Several channels can end the same motion; letting only the torso sound gives one footstep.
void KitFootstepOnGround(Robot& r, short c) {
    if (c == MOTION_CHANNEL_TORSO && r.airState == 0 && InSlots(r.slot)) KitPlaySound(r, g_FootstepSounds[r.slot]);
}

// Both ends are included. Numbers outside the sphere array are passed over, and a range with last
// below first changes nothing.
void KitSpheres(Robot& r, uint8_t on, short first, short last) {
    for (short i = first; i <= last; ++i)
        if (i >= 0 && i < WEAPON_SPHERE_COUNT) r.weaponSphereEnabled[i] = on;
}

void KitNewMeleeShotId(Robot& r) { r.meleeShotId = CountShot(r.slot); }

// Tying the swing to one channel gives it a single shot id; otherwise each channel that starts the
// strike would replace the id. The slot must be valid, as it indexes the sound table unchecked.
void KitSwordSwing(Robot& r, short c, short sound) {
    if (c != MOTION_CHANNEL_RIGHT_ARM) return;
    KitPlaySound(r, g_SwordSounds[r.slot][sound]);
    KitNewMeleeShotId(r);
}

void KitStopChargeSound(Robot& r) {
    if (!InSlots(r.slot)) return;
    Sound* charge = g_ChargeSounds[r.slot];
    if (charge && charge->IsPlaying()) charge->buffer->Stop();
}

bool KitAirDashDirection(Robot& r) {
    if (r.airState > 0 && InSlots(r.lockTarget)) {
        Robot& t = g_Robots[r.lockTarget];
        D3DXVECTOR3 own, other, d;
        r.partNodes[r.partRole[PART_ROLE_ROOT]].GetWorldPosition(&own);
        t.partNodes[t.partRole[PART_ROLE_ROOT]].GetWorldPosition(&other);
        D3DXVECTOR3 w = other - own;
        r.ToLocalFrame(&d, w.x, w.y, w.z);
        // A target behind gives no forward part, and sideways offset is dropped, but height is
        // kept, so the dash may climb or dive. A local offset of (3, -4, 3) becomes (0, -4, 3) and
        // normalises to (0, -0.8, 0.6).
        if (d.z < 0) d.z = 0;
        d.x = 0;
        D3DXVec3Normalize(&r.dashDirection, &d);
        return true;
    }
    r.dashDirection = D3DXVECTOR3(0, 0, 1);
    return false;
}

// Motions 1 and 2 alternate, so the walk goes on until another action is requested.
void KitEndWalk(Robot& r, short c, short motion) {
    KitStart(r, c, motion == 1 ? 2 : 1);
    KitFootstepOnGround(r, c);
}

void KitEndMainRaise(Robot& r, KitFrame& f, short c, Sound* sound) {
    if (KitWaitsForPeer(r, f)) {
        KitHold(r, c);  // the peer's weapon state decides when it fires
        return;
    }
    // Every channel moves on to the recovery, but only the right arm raises the fire flag, sounds
    // and sends, so one raise makes one shot.
    r.StartChannelMotion(c, 6, 0);
    if (c == MOTION_CHANNEL_RIGHT_ARM) {
        *f.mainFire = 1;
        KitPlaySound(r, sound);
    }
    r.SnapshotChannelPose(c);
    if (c == MOTION_CHANNEL_RIGHT_ARM && f.drives) SendWeaponState(r.slot, ATTACK_SLOT_MAIN, 0);
}

void KitEndMainRecover(Robot& r, const KitFrame& f, short c) {
    if (f.remote) {
        // The remote channel is asked to rejoin whatever action the legs are in, where a local one
        // goes to idle.
        g_NetInterp[r.slot].pendingAction[c] = r.channelAction[MOTION_CHANNEL_LEGS];
    } else {
        r.channelAction[c] = ROBOT_ACTION_IDLE;
        KitStart(r, c, 0);
    }
    r.rangedActive = 0;
    r.inHitReaction = 0;
    r.attackLock = 0;
    r.torsoTwist = 0;
    r.armTwist = 0;
}

void KitEndLanding(Robot& r, const KitFrame& f, short c) {
    // The torso alone counts, so the wait is 16 torso ends however many channels land: counts 1 to
    // 15 hold, 16 stands. The count is not reset here.
    if (c == MOTION_CHANNEL_TORSO) r.landingFrames += 1;
    if (r.landingFrames < 16) {
        KitHold(r, c);
        return;
    }
    KitBackToStanding(r, f, c);
    r.actionLock = 0;
}

// Zeroing the counter arms the shot, as KitEndSubHold fires only while it is 0.
void KitEndSubRaise(Robot& r, short c) {
    KitStart(r, c, 9);
    if (c == MOTION_CHANNEL_TORSO) r.subAttackCounter = 0;
}

void KitEndSubHold(Robot& r, KitFrame& f, short c, bool setsSubFiring, short limit) {
    // While the peer's state is missing the channel neither fires nor counts, so the hold time
    // starts with the shot.
    if (KitWaitsForPeer(r, f)) {
        KitHold(r, c);
        return;
    }
    if (setsSubFiring) r.subFiring = 1;
    // Once per action: the torso channel fires and counts, the other channels follow its count.
    if (r.subAttackCounter == 0 && c == MOTION_CHANNEL_TORSO) {
        *f.subFire = 1;
        if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_SUB, 0);
        KitStopChargeSound(r);
        KitPlaySound(r, g_SubWeaponSounds[r.slot]);
    }
    // Counted after the shot test, so the torso's next end finds 1 and does not fire again. With
    // limit 30 the torso holds at 1 to 29 and stands at 30.
    if (c == MOTION_CHANNEL_TORSO) r.subAttackCounter += 1;
    KitStandAfter(r, f, c, r.subAttackCounter, limit >= 0 ? limit : r.subAttackFrames);
}

void KitEndModeChange(Robot& r, short c, short modeChannel) {
    r.channelFrame[c] = 0;
    // The channel takes over the legs' motion and action, so it falls in with what the legs are
    // doing instead of standing.
    r.StartChannelMotion(c, r.channelMotion[MOTION_CHANNEL_LEGS], 0);
    r.channelAction[c] = r.channelAction[MOTION_CHANNEL_LEGS];
    r.SnapshotChannelPose(c);
    // One channel turns the mode over; if two did, the second would turn it back.
    if (c == modeChannel) {
        r.rangedMode = r.rangedMode ? 0 : 1;
        r.modeChangeTime = timeGetTime();
        KitPlaySound(r, g_ChangeSounds[r.slot]);
    }
}

namespace {

void StartStrike(Robot& r, short c, short next, short firstSphere, short lastSphere, bool clearsCounter) {
    r.StartChannelMotion(c, next, 0);
    KitSpheres(r, 1, firstSphere, lastSphere);
    r.SnapshotChannelPose(c);
    if (c == MOTION_CHANNEL_TORSO) {
        // Forgets the button that led here, so the end of this strike answers only to a choice
        // made after it began. The torso does it once for all channels.
        r.meleeComboButton = -1;
        if (clearsCounter) r.specialCounter = 0;
    }
    KitSwordSwing(r, c, 0);
}

}  // namespace

void KitEndWindUp(Robot& r, short c, short next, short firstSphere, short lastSphere) {
    StartStrike(r, c, next, firstSphere, lastSphere, true);
}

void KitEndAirWindUp(Robot& r, short c, short firstSphere, short lastSphere) {
    StartStrike(r, c, 22, firstSphere, lastSphere, false);
}

void KitEndAnyWindUp(Robot& r, short c, short motion, short firstSphere, short lastSphere) {
    if (motion == 21) KitEndAirWindUp(r, c, firstSphere, lastSphere);
    else KitEndWindUp(r, c, (short)(motion + 1), firstSphere, lastSphere);
}

// The counter must be 0 when the wait begins. From 0 with limit 10 the legs hold on ten ends and
// pass on the eleventh, because the limit is tested before counting. A counter already past the
// limit ends the wait at once.
bool KitWaitCounter(Robot& r, short c, short limit) {
    if (r.specialCounter >= limit) return true;
    if (c == MOTION_CHANNEL_LEGS) r.specialCounter += 1;
    KitHold(r, c);
    return false;
}

bool KitWaitTen(Robot& r, short c) { return KitWaitCounter(r, c, 10); }

void KitEndStrike(Robot& r, const KitFrame& f, short c, short motion, short secondEntry, short lastSphere,
                  short lastStrike) {
    // Runs on every end, waiting ones included, so the spheres are off whichever way the chain
    // goes on.
    KitSpheres(r, 0, 0, lastSphere);
    // Returns without a hold: the frame runs on past the duration and the strike's end is met
    // again next frame.
    if (f.remote && r.meleeComboButton == -1) return;  // the peer's combo button decides
    if (r.specialCounter == 0) KitFootstepOnGround(r, c);
    // The next motion is the following wind-up, so strike 12 leads to 13. On the last strike
    // button 1 falls through to the wait below.
    if (r.meleeComboButton == 1 && motion != lastStrike) {
        KitStart(r, c, motion + 1);
        r.specialCounter = 0;
        return;
    }
    if (r.meleeComboButton == 2) {
        // Setting the action here makes the coming request for the second chain count as already
        // running; otherwise KitRunChannels would restart it at melee2First instead of
        // secondEntry.
        r.channelAction[c] = ROBOT_ACTION_MELEE_2;
        KitStart(r, c, secondEntry);
        r.specialCounter = 0;
        g_NetInterp[r.slot].pendingAction[c] = ROBOT_ACTION_MELEE_2;
        return;
    }
    if (KitWaitTen(r, c)) {
        KitEndMelee(r, f, c);
    }
}

void KitEndAirStrike(Robot& r, const KitFrame& f, short c, short lastSphere) {
    KitSpheres(r, 0, 0, lastSphere);
    if (f.remote && r.meleeComboButton == -1) return;
    // Button 1 enters the first chain at motion 11. There is no branch for button 2, which just
    // lets the wait run.
    if (r.meleeComboButton == 1) {
        KitStart(r, c, 11);
        r.specialCounter = 0;
        return;
    }
    if (KitWaitTen(r, c)) {
        r.meleeActive = 0;
        KitBackToStanding(r, f, c);
    }
}

void KitQuickBoostOut(Robot& r, short c, short motion) {
    // One channel decides for all, and only while the wait has not begun. Setting the shared
    // counter to 16 then ends any wait of up to 16 for the other channels too. A boost of exactly
    // 250 is not enough.
    if (c != MOTION_CHANNEL_TORSO || r.channelMotion[MOTION_CHANNEL_TORSO] != motion) return;
    if (r.specialCounter != 0 || r.boost <= 250) return;
    r.StartQuickBoost();
    r.specialCounter = 16;
}

void KitEndReaction(Robot& r, const KitFrame& f, short c, short motion) {
    switch (motion) {
    case 35:
        KitStart(r, c, 36);
        break;
    case 36:
        r.reactionKind = 0;
        // The torso measures the stun, and the pose lasts until its count reaches stunFrames.
        if (c == MOTION_CHANNEL_TORSO) r.stunElapsed += 1;
        KitStandAfter(r, f, c, r.stunElapsed, r.stunFrames);
        break;
    case 37:
        KitStart(r, c, 38);
        break;
    case 38:
        // Nothing here ends this pose; the channel leaves it when another action is requested.
        KitHold(r, c);
        r.reactionKind = 0;
        break;
    case 39:
        KitBackToStanding(r, f, c);
        break;
    default:
        break;
    }
}

void KitEndStandard(Robot& r, KitFrame& f, short c, short motion, const KitRules& k) {
    // A last of -1 makes a chain's range empty, yet motion 21 still selects the first chain. With
    // first.last 16, motion 13 is odd and goes to windUp, 14 to strike. A null step falls through
    // to the switch, which has no cases for the second chain, so there nothing happens.
    const KitChain* chain = motion >= 23 && motion <= k.second.last                  ? &k.second
                            : (motion >= 11 && motion <= k.first.last) || motion == 21 ? &k.first
                                                                                       : nullptr;
    const KitMotionEndFn own = !chain ? nullptr : motion % 2 ? chain->windUp : chain->strike;
    if (own) {
        own(r, f, c, motion);
        return;
    }
    switch (motion) {
    case 1:
    case 2:
        KitEndWalk(r, c, motion);
        break;
    case 5:
        if (k.mainSound >= 0) KitEndMainRaise(r, f, c, g_MainWeaponSounds[r.slot][k.mainSound]);
        break;
    case 6:
        KitEndMainRecover(r, f, c);
        break;
    case 7:
        KitEndLanding(r, f, c);
        break;
    case 8:
        KitEndSubRaise(r, c);
        break;
    case 9:
        KitEndSubHold(r, f, c, k.subSetsFiring);
        break;
    case 10:
        KitEndModeChange(r, c, k.modeChannel);
        break;
    case 11:
    case 13:
    case 15: {
        // Maps 11, 13 and 15 to rows 0, 1 and 2. A first sphere of -1 means the kind has no
        // standard end for that wind-up.
        const short* spheres = k.windUps[(motion - 11) / 2];
        if (spheres[0] >= 0) KitEndWindUp(r, c, motion + 1, spheres[0], spheres[1]);
        break;
    }
    case 12:
    case 14:
    case 16: {
        // Maps 12, 14 and 16 to 0, 1 and 2. The entry also switches the standard end on: with -1
        // the strike gets none of it, not even the step for button 1.
        const short entry = k.secondEntries[(motion - 12) / 2];
        if (entry >= 0) KitEndStrike(r, f, c, motion, entry, k.strikeLastSphere);
        break;
    }
    case 21:
        if (k.airWindUp[0] >= 0) KitEndAirWindUp(r, c, k.airWindUp[0], k.airWindUp[1]);
        break;
    case 22:
        if (k.airLastSphere >= 0) KitEndAirStrike(r, f, c, k.airLastSphere);
        break;
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
        KitEndReaction(r, f, c, motion);
        break;
    default:
        break;
    }
}

void KitEndBurstFrame(Robot& r, KitFrame& f, short c, short period, short limit, Sound* sound) {
    // Every channel is held first, so each early return below leaves the pose standing; ending the
    // burst replaces it with motion 6.
    KitHold(r, c);
    if (f.remote) {
        if (g_NetInterp[r.slot].pendingWeaponSlot == -1) return;  // the peer ends its own burst
    } else {
        // Off-beat frames skip the ending tests as well as the shot. Period 6 acts at counters 12,
        // 18 and 24; a period of 0 or less acts on every frame.
        if (period > 0 && g_GameState.frameCounter % period != 0) return;
        const ShotTable& t = r.mainShots;
        bool nextLive = t.nextShot >= 0 && t.nextShot < SHOTS_PER_SLOT && t.live[t.nextShot];
        // With the count starting at 1, a limit of 4 allows shots at counts 1, 2 and 3, and the
        // next beat ends the burst.
        if (nextLive || r.mainStock < 1 || r.mainVolleyCount >= limit) {
            KitStart(r, c, 6);
            return;
        }
    }
    if (c != MOTION_CHANNEL_RIGHT_ARM) return;
    r.mainVolleyCount += 1;
    *f.mainFire = 1;
    if (sound) KitPlaySound(r, sound);
    // Uses up the peer's state, so each one that arrives releases a single shot.
    g_NetInterp[r.slot].pendingWeaponSlot = -1;
    if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_MAIN, 0);
}

void KitEndOptionRelease(Robot& r, KitFrame& f, short c, Sound* sound, bool peerEveryEnd) {
    // By default the peer is awaited only for the shot; once the count has left 0 the pose runs
    // out its ten ends without it.
    if ((r.optionAttackCounter == 0 || peerEveryEnd) && KitWaitsForPeer(r, f)) {
        KitHold(r, c);
        return;
    }
    if (r.optionAttackCounter == 0 && c == MOTION_CHANNEL_TORSO) {
        *f.optionFire = 1;
        KitPlaySound(r, sound);
        if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_OPTION, 0);
    }
    if (c == MOTION_CHANNEL_TORSO) r.optionAttackCounter += 1;
    KitStandAfter(r, f, c, r.optionAttackCounter, 10);
}

void KitTipBlast(Robot& r, const D3DXVECTOR3& tip, short damage, short flakesPerSpark) {
    int16_t entry = g_Explosions.Spawn(EXPLOSION_SOURCE_ROBOT, r.slot, 0, tip.x, tip.y, tip.z, (float)damage,
                                       r.explosionScale[6], r.explosionGrowth[6], (uint16_t)r.explosionDuration[6]);
    // The range test drops a result that is no entry of the id array. Sharing the strike's id ties
    // the blast to the swing that made it.
    if (entry >= 0 && entry < 16) r.explosionShotIds[entry] = r.meleeShotId;
    // The product is narrowed to 16 bits, so it must stay within 32767; a spark count of 20 at 8
    // flakes each gives 160.
    g_FlakeDebris.Spawn((int16_t)(g_GameState.sparkCount * flakesPerSpark), tip.x, tip.y, tip.z);
    g_SparkEmitter.Spawn(tip.x, tip.y, tip.z, 2);
}

void KitAimDash(Robot& r) {
    // dashDirection is set either way, but lungeActive is only ever raised here, never cleared.
    if (KitAirDashDirection(r)) r.lungeActive = 1;
}
