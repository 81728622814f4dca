/*
 * Brings a robot record to a known start in two separate steps. ClearKindBlock wipes what depends
 * on the robot's kind, so it has to run before the kind's setup writes its values or it would
 * erase them. ResetRobotEffects restarts the running state of a life and, unless keep is set,
 * refills the particle settings. It reads kind, the battle rule and, with keep, the applied
 * colours, so these must be valid before the call.
 */
#include "robot/robot.h"

#include <cstring>

#include "game/game_state.h"

// Every member starts empty or zero by its own initialiser: no game value is written here, and a
// record nobody set up reads as nothing rather than as garbage.
Robot::Robot() {}

Robot::~Robot() {}

namespace {

// Stores the ends as given, without sorting: the shrinking and fading rates below pass the larger
// number first, such as -0.1 and then -0.25, so lo may be above hi.
void SetRange(float* lo, float* hi, float a, float b) {
    *lo = a;
    *hi = b;
}

void SetBox(VelocityBox* box, float lo, float hi) { *box = {lo, hi, lo, hi, lo, hi}; }

}  // namespace

void Robot::ResetRobotEffects(bool keep) {
    if (!keep) {
        // Edited in place through a reference, so a dust field not named here keeps its earlier
        // value; the muzzle and burst settings below start from an empty struct instead.
        ParticleParams& d = dustParams;
        SetRange(&d.lifeMin, &d.lifeMax, 0.5f, 2.0f);
        d.rMin = d.gMin = d.bMin = 200;
        d.rMax = d.gMax = d.bMax = 255;
        d.alphaMin = 64;
        d.alphaMax = 128;
        // Derived from the alpha range just set, so it must follow it: 64 gives -32 and 128 gives
        // -256.
        SetRange(&d.alphaRateMin, &d.alphaRateMax, -(d.alphaMin * 0.5f), -(d.alphaMax * 2.0f));
        SetRange(&d.sizeMin, &d.sizeMax, 1.5f, 2.5f);
        SetRange(&d.sizeRateMin, &d.sizeRateMax, -0.1f, -0.25f);
        SetRange(&d.speedMin, &d.speedMax, 3.0f, 5.0f);

        ParticleParams m = {};
        SetRange(&m.lifeMin, &m.lifeMax, 0.5f, 2.5f);
        m.rMin = m.gMin = m.bMin = 0;
        m.rMax = m.gMax = m.bMax = 255;
        m.alphaMin = 128;
        m.alphaMax = 192;
        SetRange(&m.alphaRateMin, &m.alphaRateMax, -10.0f, -20.0f);
        SetRange(&m.sizeMin, &m.sizeMax, 0.2f, 0.5f);
        SetRange(&m.sizeRateMin, &m.sizeRateMax, -0.01f, -0.02f);
        SetRange(&m.speedMin, &m.speedMax, 10.0f, 20.0f);
        // Both weapons get their own copy, so changing one muzzle's settings later leaves the
        // other alone.
        mainMuzzleParams = m;
        subMuzzleParams = m;
        for (ParticleSpray& s : muzzleSprays) SetBox(&s.velocityBox, -0.25f, 0.25f);

        ParticleParams b = {};
        SetRange(&b.lifeMin, &b.lifeMax, 0.5f, 2.0f);
        b.rMin = b.gMin = b.bMin = 0;
        b.rMax = b.gMax = b.bMax = 255;
        b.alphaMin = 128;
        b.alphaMax = 192;
        // Positive here, unlike the dust and muzzle rates: 128 gives 64 and 192 gives 384.
        SetRange(&b.alphaRateMin, &b.alphaRateMax, b.alphaMin * 0.5f, b.alphaMax * 2.0f);
        SetRange(&b.sizeMin, &b.sizeMax, 0.05f, 0.25f);
        SetRange(&b.sizeRateMin, &b.sizeRateMax, 0.2f, 0.4f);
        SetRange(&b.speedMin, &b.speedMax, 10.0f, 20.0f);
        burstParams[0] = b;
        burstParams[1] = b;
        for (ParticleBurst& e : effectBursts) SetBox(&e.velocityBox, -0.15f, 0.15f);
        // ClearKindBlock does not touch this field although it is declared with the tuning values,
        // and a respawn with keep set leaves it as it is.
        fullSizeJets = 99;
    }

    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        // -1 matches no RobotAction, whose values start at 0 with idle, so the channel counts as
        // running no action yet.
        channelAction[c] = -1;
        channelMotion[c] = 0;
        channelFrame[c] = 0;
    }
    guarding = actionLock = attackLock = holdPosition = 0;
    meleeActive = rangedActive = inHitReaction = 0;
    messageCooldown = 0;
    heldDirectionBits = 0;
    verticalKeysLatched = 0;
    latchHeading = 0;
    touchingBounds = 0;
    inputDirection = 0;
    // Battle rule 2 starts the robot outside ranged mode; under the other rules it starts in it.
    rangedMode = g_GameState.battleRule == 2 ? 0 : 1;
    mouseDriven = 0;

    // No target must be -1, because 0 is a valid robot slot.
    lockTarget = -1;
    lockOnSubTargets = 0;
    manualLock = 0;
    for (int i = 0; i < 8; ++i) subTargetKind[i] = subTargetSlot[i] = 0;
    lockPressFrames = 8;
    lockCooldown = 0;
    lockHeld = lockTapped = 0;
    for (uint8_t& t : triedTargets) t = 0;

    // Far outside any real angle, so the applied twists differ from the wanted twists, which start
    // at 0 on the next lines.
    appliedTorsoTwist = -999.9f;
    appliedArmTwist = -999.9f;
    legAngle = leanTarget = leanAngle = torsoTwist = armTwist = 0;
    // The collision steps add to this vector, so a remainder from the last life would shift the
    // robot on its first move.
    pushVector = D3DXVECTOR3(0, 0, 0);

    guardPushFrames = 0;
    clashPush = 0;
    airState = 2;  // falling, so the first ground check lands the robot
    verticalSpeed = 0;
    boostTapTimer = 0;
    boostReleased = 0;
    quickBoostFrames = 0;
    boostLockout = 0;
    quickBoostHeld = 0;
    dashState = 0;
    dashFrame = 0;
    dashReleased = 0;
    flameSize = 0;
    flameIgnition = 0;
    flightYawRate = flightPitchRate = 0;

    cameraTransitionFrames = 0;
    cameraTransitionRequest = 0;
    cameraFollowing = 1;
    cameraDistance = 5.0f;

    // Just the next index and the live flags are reset. Other columns, such as the beam spans,
    // keep old contents, so read a shot's data only while its live flag is set.
    ShotTable* tables[4] = {&mainShots, &subShots, &optionShots, &bladeShots};
    for (ShotTable* t : tables) {
        t->nextShot = 0;
        memset(t->live, 0, sizeof t->live);
    }
    mainAttackCounter = mainVolleyCount = 0;
    fineAim = 0;
    subAttackCounter = 0;
    specialState = 0;
    // The kits' step counter starts every life at 0: left over from the last battle, it would
    // stop the first chain's forward steps and the turn toward the target.
    specialCounter = 0;
    optionAttackCounter = 0;
    lungeActive = 0;

    nextShotId = 0;
    recoveryFrames = 150;
    reactionKind = 0;
    reactionPending = 0;
    // -1 means no hook; the slot and shot set to 0 below carry no meaning until an owner is set.
    hookOwner = -1;
    hookSlot = hookShot = 0;
    memset(weaponSphereEnabled, 0, sizeof weaponSphereEnabled);

    ringFlashIndex = 0;
    landingRingColour = {255, 255, 255};
    swordTrailIndex = 0;
    swordTrailFrame = -1;
    chainSampleLength = 0;
    chainSampleCount = 0;

    // Relies on kind still naming the robot's kind, which nothing above changes. Without keep the
    // second modes are not undone here.
    if (keep) {
        // Kinds with a second mode go back to their first. Tarta's mode comes with its kit;
        // icarus's special mode only changed its colours, masa's also its values and guard.
        if (kind == ROBOT_KIND_ICARUS || kind == ROBOT_KIND_MASA)
            ReplaceColours(&appliedColourValues[0], &appliedColourValues[1], &appliedColourValues[2],
                           appliedColours[0], appliedColours[1], appliedColours[2]);
        if (kind == ROBOT_KIND_TARTA) SetTartaMode(1);
        if (kind == ROBOT_KIND_MASA) SetMasaMode(1);
    }
}

// Resets the kind's values field by field, so a new tuning field needs its own line here, or a
// record reused for another kind would carry the old number over. The scene nodes and meshes stay,
// apart from the bubble's mesh pointer.
void Robot::ClearKindBlock() {
    for (short& r : partRole) r = 0;
    // With a part count of 0 a channel owns no parts until the kind's setup assigns its range.
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) channelFirstPart[c] = channelPartCount[c] = 0;
    bladePartCount = shieldPartCount = 0;
    flightRoll = 0;
    memset(shotKindFlags, 0, sizeof shotKindFlags);
    height = 0;
    weightClass = 0;
    jetCount = 0;
    emblemCount = 0;
    bodySize = 0;
    maxArmour = maxBoost = maxShield = 0;
    shieldBubbleSize = 0;
    damageTakenFactor = 0;
    walkSpeed = 0;
    underwaterSpeedFactor = 0;
    memset(displayName, 0, sizeof displayName);
    mainStockMax = subStockMax = 0;
    emblemOnShield = 0;
    guardToggle = 0;
    airSpeed = maxRiseSpeed = riseAcceleration = gravity = 0;
    dashSpeed = dashSpeedStep = 0;
    dashDuration = 0;

    mainShotKind = 0;
    mainRadius = mainLength = mainSpeed = mainRange = mainTurnRate = 0;
    mainStun = mainDamage = mainReaction = mainSparkClass = 0;
    mainAttackFrames = 0;
    mainStock = 0;
    mainAimMode = 0;
    leftHandedMain = 0;

    subShotKind = 0;
    subRadius = subLength = subSpeed = subRange = subTurnRate = 0;
    subStun = subDamage = subReaction = subSparkClass = 0;
    subLiveCap = 0;
    subAttackFrames = 0;
    subStock = 0;
    subAimMode = 0;
    subSegmentFrames = subSegmentSpawnFrame = subSegmentLimit = 0;
    subSegmentHeight = 0;

    optionShotKind = 0;
    optionStockMax = 0;
    optionRadius = optionLength = optionSpeed = optionRange = optionTurnRate = 0;
    optionStun = optionDamage = optionReaction = optionSparkClass = 0;
    optionLiveCap = 0;
    optionShotsHit = 0;

    for (int i = 0; i < EXPLOSION_SOURCES; ++i) {
        explosionScale[i] = explosionGrowth[i] = 0;
        explosionDuration[i] = 0;
    }
    meleeSubButton = meleeSubContinues = 0;
    for (short& d : meleeDamage) d = 0;
    for (short& r : meleeReaction) r = 0;
    hasThrownBlades = 0;
    bladeSpeed = bladeRange = bladeTurnRate = bladeDamage = 0;
    knockdownFrames = hardKnockdownFrames = 0;
    canFly = 0;
    flightSpeed = maxFlightSpeed = flightCruiseSpeed = flightAcceleration = 0;
    flightYawAcceleration = maxFlightYawRate = 0;
    flightPitchAcceleration = maxFlightPitchRate = 0;
    flightCameraHeight = 0;
    // The melee spheres and the bubble shield belong to the kind that built them: a kind without
    // melee spheres (maika, shira) builds none, and the last kind's must not stay.
    for (float& radius : weaponSphereRadii) radius = 0;
    // Drops the reference only; the mesh itself is not released here.
    shieldBubbleNode.mesh = nullptr;

    // Poses nobody wrote are the rest pose, not a degenerate rotation.
    for (auto& motion : motionRotations)
        for (D3DXQUATERNION& q : motion) q = D3DXQUATERNION(0, 0, 0, 1);
    // All-zero bytes are 0.0f, so clearing the raw memory gives zero vectors. The sizeof covers
    // the full table of 50 motions by 24 parts because the member is an array, not a pointer.
    memset(motionPositions, 0, sizeof motionPositions);
    memset(motionDurations, 0, sizeof motionDurations);
}
