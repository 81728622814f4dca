// Every hit that lands on a robot passes through ApplyHit: the guard, the shield and armour, the
// hit reaction, the damage messages and who may declare the robot destroyed.
#include <cmath>

#include "engine/view.h"
#include "game/game_state.h"
#include "game/sound_effects.h"
#include "robot/battle_stats.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "weapons/impact_pools.h"

namespace {

// Speed of the push a guarded hit gives. The hit direction is normalised before this factor is
// applied, so its length has no effect.
const float kGuardPushSpeed = 0.1f;
const short kGuardPushFrames = 15;
// A heavy robot's recovery doubles from this damage upward, while the next limit decides whether
// it can be knocked down at all.
const short kHeavyDamage = 100;
const short kHeavyKnockdownDamage = 250;
const ColorRGB kGuardRingColour = {0, 128, 255};

bool IsHeavy(const Robot& r) { return r.weightClass >= HEAVY_WEIGHT_CLASS; }

void PlayAtRoot(Robot& r, Sound* sound) {
    D3DXVECTOR3 p = RootPartPosition(r);
    PlaySoundAt(sound, p.x, p.y, p.z, 0);
}

// Gives null for a slot outside the table, and PlayAtRoot hands that null straight on to
// PlaySoundAt.
Sound* SlotSound(Sound* const* sounds, short slot) { return slot >= 0 && slot < SOUND_SLOTS ? sounds[slot] : nullptr; }

void SparkAtRole(Robot& r, short role, short sparkClass) {
    D3DXVECTOR3 p = PartPosition(r, RolePart(r, role));
    g_SparkEmitter.Spawn(p.x, p.y, p.z, (int16_t)sparkClass);
}

// The shield part a guarded hit lands on: the second once the gauge is below half; the first
// breaks, with its sparks and sound, when this damage takes the gauge below half.
short ChooseShieldPart(Robot& r, short damage) {
    // With fewer than two shield parts there is no half-gauge stage, so neither sparks nor a break
    // sound come from here.
    if (r.shieldPartCount < 2) return PART_ROLE_SHIELD;
    const float half = (float)r.maxShield * 0.5f;
    if ((float)r.shield < half) return PART_ROLE_SHIELD_2;
    // Needs the gauge as it was before the damage is taken off. With a maximum of 200, a gauge of
    // 110 and damage 20, 110 is not below 100 but 90 is: the first part breaks now and is still
    // returned, and the next hit finds 90 and gets the second part.
    if ((float)(r.shield - damage) < half) {
        SparkAtRole(r, PART_ROLE_SHIELD, 4);
        PlayAtRoot(r, SlotSound(g_ShieldBreakSounds, r.slot));
    }
    return PART_ROLE_SHIELD;
}

void BreakShield(Robot& r, short part) {
    r.shield = 0;
    SparkAtRole(r, part, 4);
    PlayAtRoot(r, SlotSound(g_ShieldBreakSounds, r.slot));
}

// Accepts null, so the result of RobotInSlot can be passed in unchecked when the attacker's slot
// holds no robot.
bool InSpecialMode(const Robot* r) { return r && r->kind == ROBOT_KIND_ICARUS && r->specialState != 0; }

// This machine may declare the robot destroyed: in single play always, in a network battle for its
// own robot and, on the host, for the computer robots; elsewhere the owner sends the kill.
bool DecidesDestruction(const Robot& r) {
    if (g_GameState.gameMode == GAME_MODE_SINGLE) return true;
    // In a mode that is neither single play nor a network battle the answer is no, and ApplyHit
    // then holds the robot at 1 armour.
    if (g_GameState.gameMode != GAME_MODE_NETWORK) return false;
    if (r.slot == g_GameState.localSlot) return true;
    return g_NetPlayState.isHost && r.slot >= 0 && r.slot < PLAYER_SLOT_COUNT &&
           g_PlayerSlots[r.slot].state == SLOT_COMPUTER;
}

// While a slot is being watched, messages appear for both sides; otherwise only for the local
// robot's own team, and not at all when there is no local robot.
bool ShowsDamageMessages(const Robot& r) {
    if (g_GameState.watchedSlot > -1) return true;
    const Robot* local = RobotInSlot(g_GameState.localSlot);
    return local && local->team == r.team;
}

void PostDamageStage(const Robot& r) {
    if (r.slot < 0 || r.slot >= PLAYER_SLOT_COUNT || r.maxArmour == 0) return;
    const float left = (float)r.armour / (float)r.maxArmour;
    const uint8_t stage = g_HudBlocks[r.slot].damageStage;
    // The stage is read once and at most one message is posted per call. A single hit from full
    // armour down to 20% therefore posts only DAMAGE25; the later messages depend on the HUD
    // block's stage having moved on.
    if (stage == BATTLE_MESSAGE_START && left < 0.75f)
        PostBattleMessage(r.slot, BATTLE_MESSAGE_DAMAGE25);
    else if (stage == BATTLE_MESSAGE_DAMAGE25 && left < 0.5f)
        PostBattleMessage(r.slot, BATTLE_MESSAGE_DAMAGE50);
    else if (stage == BATTLE_MESSAGE_DAMAGE50 && left < 0.25f)
        PostBattleMessage(r.slot, BATTLE_MESSAGE_DAMAGE75);
    else if (stage == BATTLE_MESSAGE_DAMAGE75 && r.armour < 0)
        PostBattleMessage(r.slot, BATTLE_MESSAGE_BREAKDOWN);
}

// The death counts even when no attacker is found. A robot that destroys itself shares its own
// team, so it falls into the same-team branch.
void CountDestruction(const Robot& victim, short attackerSlot) {
    if (victim.slot >= 0 && victim.slot < PLAYER_SLOT_COUNT) g_BattleStats[victim.slot].deaths += 1;
    const Robot* attacker = RobotInSlot(attackerSlot);
    if (!attacker) return;
    if (attacker->team != victim.team) {
        PostBattleMessage(attackerSlot, BATTLE_MESSAGE_VANQUISH);
        g_BattleStats[attackerSlot].kills += 1;
    } else {
        PostBattleMessage(attackerSlot, BATTLE_MESSAGE_MISS);
        g_BattleStats[attackerSlot].sameTeamKills += 1;
    }
}

}  // namespace

void Robot::ResolveHits() {
    for (short a = 0; a < ATTACK_SLOT_COUNT; ++a)
        for (short b = 0; b < ATTACK_SLOT_COUNT; ++b) CheckShotClashes(a, b, -1);
    for (short b = 0; b < 3; ++b) CheckBlastsVsShots(b);
    // Masa's motion 34 cannot be hit at all.
    if (kind == ROBOT_KIND_MASA && channelMotion[MOTION_CHANNEL_TORSO] == 34) return;
    // ApplyHit sets recoveryFrames, and a robot that is still recovering takes no new hits. The
    // value is tested again after the shots and before the melee hits because an earlier hit in
    // this same call may just have started a recovery.
    if (recoveryFrames == 0) {
        for (short a = 0; a < ATTACK_SLOT_COUNT; ++a) CheckShotHits(a);
        if (recoveryFrames == 0) CheckBlastHits();
    }
    CheckMeleeClashes();
    if (recoveryFrames == 0) CheckMeleeHits();
}

// A hit takes one of three routes. A guarded one costs shield and returns early; an unguarded one
// costs armour; a guarded shield break costs no armour and leaves the shield to ApplyHitReaction,
// yet still returns true.
bool Robot::ApplyHit(HitRecord hit) {
    bool guarded;
    if (hit.fromNetwork) {
        guarded = hit.guarded;
    } else {
        if (hit.guardFlag) *hit.guardFlag = (kind == ROBOT_KIND_CERBE && guarding) ? 1 : 0;
        D3DXVECTOR3 facing;
        bodyNode.GetWorldAxisZ(&facing);
        // The hit direction runs toward the victim, so a frontal hit points against the facing,
        // hence the minus signs. A hit from straight ahead differs by 0 degrees and is guarded;
        // one from the side differs by 90 and is not.
        const float diff = AngleDifference(HeadingDegrees(hit.direction.x, hit.direction.z),
                                           HeadingDegrees(-facing.x, -facing.z));
        guarded = guarding && std::fabs(diff) < GUARD_ANGLE_DEG;
    }
    const bool bubble = shieldBubbleSize != 0.0f;
    const bool freeGuard = hit.guardFlag && *hit.guardFlag == 1;

    if (guarded && hit.reaction != HIT_REACTION_SHIELD_BREAK) {
        guardPushVelocity = Normalised(hit.direction) * kGuardPushSpeed;
        guardPushFrames = kGuardPushFrames;
        clashPush = 0;
        // Taken as given: the doubling for heavy robots belongs to ApplyHitReaction, which this
        // route does not reach.
        recoveryFrames = hit.recoveryFrames;
        // Must come before the shield changes below, because the choice compares the gauge before
        // and after the damage.
        const short part = ChooseShieldPart(*this, hit.damage);
        // The order of the tests matters: a network hit overwrites the gauge, and an Icarus
        // guarding in its special state pays half even inside a bubble, 12 for a damage of 25.
        // Only after that do a free guard or a bubble spare the shield.
        if (hit.fromNetwork)
            shield = hit.shield;
        else if (kind == ROBOT_KIND_ICARUS && specialState && guarding)
            shield = (short)(shield - hit.damage / 2);
        else if (!freeGuard && !bubble)
            shield = (short)(shield - hit.damage);
        if (shield < 1 && !bubble) {
            BreakShield(*this, part);
        } else {
            D3DXVECTOR3 p = PartPosition(*this, RolePart(*this, part));
            g_FlakeDebris.Spawn((int16_t)(5 * g_GameState.sparkCount), p.x, p.y, p.z);
            PlayAtRoot(*this, SlotSound(g_GuardSounds, slot));
        }
        D3DXVECTOR3 p = PartPosition(*this, RolePart(*this, part));
        D3DXVECTOR3 n;
        bodyNode.GetWorldAxisZ(&n);
        SpawnRingFlash(1, p.x, p.y, p.z, 1.2f, 15, 0.1f, kGuardRingColour, n.x, n.y, n.z);
        // Leaves before the armour, the hook and the reaction, so a guarded hit can neither
        // destroy the robot nor free it from a hook.
        return true;
    }

    if (!guarded) {
        // The factors multiply and the product is cut toward zero. Damage 51 with a base factor of
        // 1 costs 71 when the attacker is in special mode, and 35 when both robots are.
        double factor = damageTakenFactor;
        if (InSpecialMode(RobotInSlot(hit.attacker))) factor *= 1.4;
        if (InSpecialMode(this)) factor *= 0.5;
        if (hit.fromNetwork)
            armour = hit.armour;
        else
            armour = (short)(armour - (short)std::trunc(hit.damage * factor));
        if (ShowsDamageMessages(*this)) PostDamageStage(*this);
        // An unguarded hit tears the robot off a hook: the owner's hooking shot ends along with
        // the link to it.
        if (hookOwner >= 0) {
            if (Robot* owner = RobotInSlot(hookOwner); owner && hookShot >= 0 && hookShot < SHOTS_PER_SLOT)
                owner->subShots.live[hookShot] = 0;
            hookOwner = -1;
        }
    }

    // The state test keeps a wreck from being destroyed and counted twice; later hits on it go to
    // the reaction branch.
    if (armour < 1 && state != ROBOT_STATE_DESTROYED) {
        if (!DecidesDestruction(*this)) {
            // Keeps the robot standing until the deciding machine's verdict arrives. This hit then
            // shows no reaction, sparks or sound.
            armour = 1;
        } else {
            // Also while a replay plays: what hits it later in the frame lands on a wreck, as it did when
            // the battle was recorded (the recorded destruction after the controller confirms it).
            SetDestroyed();
            if (g_GameState.gameMode == GAME_MODE_NETWORK && g_NetPlayState.playerCount > 1) SendKillEvent(slot, hit.attacker);
            CountDestruction(*this, hit.attacker);
        }
    } else {
        ApplyHitReaction(hit.reaction, hit.pushDirection, hit.attackerUp, hit.stunFrames, hit.damage,
                         hit.recoveryFrames);
        g_SparkEmitter.Spawn(hit.hitPoint.x, hit.hitPoint.y, hit.hitPoint.z, (int16_t)hit.sparkClass);
        Sound* sound = (guarded && hit.reaction == HIT_REACTION_SHIELD_BREAK)
                           ? SlotSound(g_ShieldBreakSounds, slot)
                           : (slot >= 0 && slot < SOUND_SLOTS ? g_DamageSounds[slot][0] : nullptr);
        PlayAtRoot(*this, sound);
    }
    hookOwner = -1;
    return guarded;
}

void Robot::ApplyHitReaction(short hitKind, D3DXVECTOR3 pushDirection, D3DXVECTOR3 attackerUp, short stun,
                             short damage, short recovery) {
    // Flattened before normalising, so a steep blow still pushes at full horizontal speed: (3, 4,
    // 0) becomes (1, 0, 0).
    pushDirection.y = 0.0f;
    const D3DXVECTOR3 d = Normalised(pushDirection);
    const D3DXVECTOR3 u = Normalised(attackerUp);
    const bool heavy = IsHeavy(*this);
    reactionPending = 1;
    reactionKind = hitKind;
    stunElapsed = 0;
    stunFrames = stun;
    // Saved before being overwritten, since the shield break case has to know whether the robot
    // was already recovering.
    const short old = recoveryFrames;
    recoveryFrames = (short)(heavy && damage >= kHeavyDamage ? recovery * 2 : recovery);

    auto flinch = [&] {
        knockBackVelocity = d * 0.05f;
        reactionKind = HIT_REACTION_FLINCH;
        motionDurations[37] = motionDurations[38] = 8;
    };
    auto knockdown = [&](float push, float lift, short frames, short recoveryFactor) {
        knockBackVelocity = d * push;
        if (g_GameState.spaceArena)
            knockBackVelocity += u * lift;
        else
            knockBackVelocity.y = lift;
        motionDurations[37] = motionDurations[38] = frames;
        // Multiplies a value that may already be doubled. For a recovery of 10 and a plain
        // knockdown, a light robot gets 20 frames; a heavy one, which falls only from damage 250
        // up, gets 10 x 2 x 2 x 2 = 80.
        recoveryFrames = (short)(recoveryFrames * recoveryFactor * (heavy ? 2 : 1));
    };
    // A heavy robot only flinches from the knockdowns of lighter blows.
    const bool shrugs = heavy && damage < kHeavyKnockdownDamage;

    switch (hitKind) {
    case HIT_REACTION_FLINCH:
        knockBackVelocity = d * 0.05f;
        break;
    case HIT_REACTION_KNOCKDOWN:
    case HIT_REACTION_HARD_KNOCKDOWN:
    case HIT_REACTION_BLOW_AWAY:
        if (shrugs)
            flinch();
        else if (hitKind == HIT_REACTION_KNOCKDOWN)
            knockdown(0.1f, 0.2f, knockdownFrames, 2);
        else
            knockdown(hitKind == HIT_REACTION_BLOW_AWAY ? 1.0f : 0.2f, 0.07f, hardKnockdownFrames,
                      hitKind == HIT_REACTION_BLOW_AWAY ? 3 : 2);
        break;
    case HIT_REACTION_STUN:
        knockBackVelocity = d * 0.05f;
        reactionKind = HIT_REACTION_FLINCH;
        // A stun is played as a flinch that lasts seven times as long: 10 becomes 70 frames.
        stunFrames = (short)(7 * stun);
        break;
    case HIT_REACTION_SHIELD_BREAK: {
        // A second break while still recovering stays kind 4: the robot is knocked down.
        if (old != 0) break;
        knockBackVelocity = d * 0.05f;
        reactionKind = HIT_REACTION_FLINCH;
        motionDurations[35] = 5;
        // A fixed length replaces the hit's own stun frames, and heavy robots get half of it.
        stunFrames = heavy ? 20 : 40;
        const short part = ChooseShieldPart(*this, damage);
        // The guarded route in ApplyHit leaves this kind out, so the shield is charged just once.
        // An unguarded shield break pays here as well as in armour.
        if (shieldBubbleSize == 0.0f) {
            shield = (short)(shield - damage);
            if (shield < 1) BreakShield(*this, part);
        }
        break;
    }
    default:
        break;
    }
}
