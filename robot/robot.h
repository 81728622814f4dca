// The robot record: everything about one robot of a battle, its scene nodes and meshes, its four
// motion channels and fifty motions, gauges, controller state, shot tables, effects and the tuning
// its kind's setup writes. The six robots are globals built once and set up again for every battle;
// every subsystem reads and writes them directly. Nothing in the record is allocated in a battle.
//
// Names that the kit texts use for some of these fields, kept here as one field each:
//   muzzleParticles -> mainMuzzleParams (the main weapon's muzzle spray), launchParticles ->
//   subMuzzleParams (the sub weapon's launch spray); shotFlashColour -> mainFlashColour and
//   ringColour -> subFlashColour (the ring flashes of the main and the sub launch); boostRequest ->
//   spaceStrafe (the movement asks the boost to be treated as held this frame); the sub-shot life
//   values subShotLifeFrames / SplitFrame / SplitLimit / Growth -> subSegmentFrames /
//   subSegmentSpawnFrame / subSegmentLimit / subSegmentHeight; subSplitCount -> subSegmentCounts;
//   optionSideFlag -> the option table's ShotTable::side; optionVolleyCount -> rocketCount.
#pragma once

#include <cstdint>

#include "engine/billboard.h"
#include "engine/mesh.h"
#include "engine/object3d.h"
#include "engine/particles.h"
#include "engine/texture.h"
#include "game/input_bits.h"
#include "platform/os/os_types.h"
#include "platform/render/d3dx_math.h"
#include "robot/hit_record.h"
#include "robot/shot_shapes.h"
#include "robot/shot_table.h"
#include "weapons/trail_pool.h"

#define ROBOT_COUNT 6
#define ROBOT_MAX_PARTS 24
#define ROBOT_MAX_JETS 8
#define ROBOT_EMBLEMS 4
#define MOTIONS_PER_ROBOT 50
#define PART_ROLE_COUNT 14
#define BODY_SPHERE_COUNT 3
#define WEAPON_SPHERE_COUNT 6
#define RING_FLASH_COUNT 10
#define SWORD_TRAIL_QUADS 96
#define EXPLOSION_SOURCES 9
#define SHOT_ID_COUNT 32
#define CHAIN_SAMPLE_CAPACITY 50
#define HEAVY_WEIGHT_CLASS 3
#define ROBOT_NAME_SIZE 21

enum RobotKind : short {
    ROBOT_KIND_PHILO = 0,
    ROBOT_KIND_TARTA = 1,
    ROBOT_KIND_CERBE = 2,
    ROBOT_KIND_ICARUS = 3,
    ROBOT_KIND_GIGA = 4,
    ROBOT_KIND_ZEPH = 5,
    ROBOT_KIND_BACC = 6,
    ROBOT_KIND_MASA = 7,
    ROBOT_KIND_KAEDE = 8,
    ROBOT_KIND_GYGES = 9,
    ROBOT_KIND_MAIKA = 10,
    ROBOT_KIND_SHIRA = 11,
    ROBOT_KIND_JOKER = 12,
    ROBOT_KIND_COUNT = 13,
};

enum RobotState : short {
    ROBOT_STATE_ABSENT = -1,
    ROBOT_STATE_ACTIVE = 1,
    ROBOT_STATE_DESTROYED = 2,
};

enum MotionChannel : short {
    MOTION_CHANNEL_TORSO = 0,
    MOTION_CHANNEL_RIGHT_ARM = 1,
    MOTION_CHANNEL_LEFT_ARM = 2,
    MOTION_CHANNEL_LEGS = 3,
    MOTION_CHANNEL_COUNT = 4,
};

enum RobotAction : short {
    ROBOT_ACTION_IDLE = 0,
    ROBOT_ACTION_WALK = 1,
    ROBOT_ACTION_AIRBORNE = 2,
    ROBOT_ACTION_GUARD = 3,
    ROBOT_ACTION_MAIN_WEAPON = 4,
    ROBOT_ACTION_LAND = 5,
    ROBOT_ACTION_SUB_WEAPON = 6,
    ROBOT_ACTION_WEAPON_CHANGE = 7,
    ROBOT_ACTION_MELEE_1 = 8,
    ROBOT_ACTION_AIR_ATTACK = 9,
    ROBOT_ACTION_MELEE_2 = 10,
    ROBOT_ACTION_KNOCK_BACK = 11,
    ROBOT_ACTION_KNOCKED_DOWN = 12,
    ROBOT_ACTION_GET_UP = 13,
    ROBOT_ACTION_SPECIAL = 14,
    ROBOT_ACTION_COUNT = 15,
};

enum PartRole : short {
    PART_ROLE_ROOT = 0,
    PART_ROLE_BODY = 1,
    PART_ROLE_HEAD = 2,
    PART_ROLE_RIGHT_ARM = 3,
    PART_ROLE_RIGHT_HAND = 4,
    PART_ROLE_LEFT_ARM = 5,
    PART_ROLE_LEFT_HAND = 6,
    PART_ROLE_GUN = 7,
    PART_ROLE_BLADE = 8,
    PART_ROLE_BLADE_2 = 9,
    PART_ROLE_SHIELD = 10,
    PART_ROLE_SHIELD_2 = 11,
    PART_ROLE_RIGHT_LEG = 12,
    PART_ROLE_RIGHT_FOOT = 13,
};

// The five bytes of Robot::shotKindFlags per attack slot.
enum AttackSlotFlag : short {
    SHOT_FLAG_SWEPT_HIT_TEST = 0,
    SHOT_FLAG_LOCKABLE = 1,
    SHOT_FLAG_VANISH_ON_HIT = 2,
    SHOT_FLAG_EXPLODE_ON_HIT = 3,
    SHOT_FLAG_DEFLECTABLE = 4,
    SHOT_FLAG_COUNT = 5,
};

// One keyframe pose as the record stores it, column by column (Robot::motionRotations,
// motionPositions, motionDurations); kit tables use this shape for a single motion.
struct Motion {
    D3DXQUATERNION rotations[ROBOT_MAX_PARTS];
    D3DXVECTOR3 positions[ROBOT_MAX_PARTS];
    short duration;
};

class Robot {
public:
    Robot();
    ~Robot();
    Robot(const Robot&) = delete;
    Robot& operator=(const Robot&) = delete;

    // ---- 1. Scene members ----
    Mesh nodeSphereMesh{};
    Object3D headingNode{};
    Object3D bodyNode{};
    Mesh partMeshes[ROBOT_MAX_PARTS]{};
    Object3D partNodes[ROBOT_MAX_PARTS]{};
    Mesh emblemMeshes[ROBOT_EMBLEMS]{};
    Object3D emblemNodes[ROBOT_EMBLEMS]{};
    Object3D jetNodes[ROBOT_MAX_JETS]{};
    Object3D shieldBubbleNode{};
    Mesh workSphereMesh{};
    Object3D workNode{};
    Mesh mainMeshes[4]{};
    Object3D mainNodes[4]{};
    Mesh subMeshes[4]{};
    Object3D subNodes[4]{};
    Mesh optionMeshes[4]{};
    Object3D optionNodes[4]{};
    Mesh specialMesh{};
    Object3D specialNode{};
    Texture effectTextures[4]{};
    Mesh bladeMesh{};
    Object3D bladeNode{};
    Mesh bodySphereMesh{};
    Object3D bodySphereNodes[BODY_SPHERE_COUNT]{};
    float bodySphereRadius{};
    Object3D weaponSphereNodes[WEAPON_SPHERE_COUNT]{};
    uint8_t weaponSphereEnabled[WEAPON_SPHERE_COUNT]{};
    float weaponSphereRadii[WEAPON_SPHERE_COUNT]{};
    ColorRGB appliedColours[3]{};
    D3DCOLORVALUE appliedColourValues[3]{};

    // ---- 2. Effect members ----
    ParticleSpray dustSpray{};
    ParticleParams dustParams{};
    ParticleSpray muzzleSprays[6]{};
    ParticleParams mainMuzzleParams{};
    ParticleParams subMuzzleParams{};
    ColorRGB mainFlashColour{};
    ColorRGB subFlashColour{};
    ParticleBurst effectBursts[6]{};
    ParticleParams burstParams[2]{};
    short ringFlashIndex{};
    short ringFlashTags[RING_FLASH_COUNT]{};
    FlashBillboard ringFlashes[RING_FLASH_COUNT]{};
    ColorRGB landingRingColour{};
    FadingQuad swordTrailQuads[SWORD_TRAIL_QUADS]{};
    short swordTrailIndex{};
    ColorRGB effectTint{};
    short swordTrailFrame{};
    D3DXVECTOR3 snapshotBodyPosition{};
    D3DXQUATERNION snapshotBodyRotation{};
    D3DXVECTOR3 snapshotPartPositions[ROBOT_MAX_PARTS]{};
    D3DXQUATERNION snapshotPartRotations[ROBOT_MAX_PARTS]{};
    TrailPool trails{};

    // ---- 3. Motion channels and motions ----
    short channelAction[MOTION_CHANNEL_COUNT]{};
    short channelMotion[MOTION_CHANNEL_COUNT]{};
    short channelFrame[MOTION_CHANNEL_COUNT]{};
    D3DXQUATERNION motionRotations[MOTIONS_PER_ROBOT][ROBOT_MAX_PARTS]{};
    D3DXVECTOR3 motionPositions[MOTIONS_PER_ROBOT][ROBOT_MAX_PARTS]{};
    short motionDurations[MOTIONS_PER_ROBOT]{};
    D3DXQUATERNION blendStartRotations[ROBOT_MAX_PARTS]{};
    D3DXQUATERNION blendTargetRotations[ROBOT_MAX_PARTS]{};
    D3DXQUATERNION jetRotations[ROBOT_MAX_JETS]{};
    D3DXVECTOR3 blendStartPositions[ROBOT_MAX_PARTS]{};
    short aimedTorsoMotion{};
    short aimedArmMotion{};

    // ---- 4. Identity and per-frame state ----
    short slot{};
    uint8_t isLocal{};
    short kind{};
    short partCount{};
    uint8_t guarding{};
    uint8_t actionLock{};
    uint8_t attackLock{};
    uint8_t holdPosition{};
    uint8_t lockChanged{};
    uint8_t rangedMode{};
    uint8_t meleeActive{};
    uint8_t rangedActive{};
    uint8_t inHitReaction{};
    short standingOnSlot{};
    short messageCooldown{};
    uint32_t heldDirectionBits{};
    uint8_t verticalKeysLatched{};
    float latchHeading{};
    uint8_t inputDirection{};
    short state{};
    short team{};
    short armour{};
    short boost{};
    short shield{};
    float shieldBubbleScale{};
    Texture nameTextures[4]{};
    uint32_t mainEmptyTime{};
    uint32_t subEmptyTime{};
    uint32_t optionEmptyTime{};
    uint32_t shieldEmptyTime{};
    uint8_t touchingBounds{};
    uint32_t modeChangeTime{};
    short lockTarget{};
    uint8_t lockOnSubTargets{};
    short manualLock{};
    short subTargetKind[8]{};
    short subTargetSlot[8]{};
    float subTargetDistance[8]{};
    uint8_t triedTargets[ROBOT_COUNT]{};
    short lockPressFrames{};
    short lockCooldown{};
    uint8_t lockHeld{};
    uint8_t lockTapped{};
    uint8_t lockSwitch{};
    uint8_t lockDirHeld{};
    float legAngle{};
    float leanTarget{};
    float leanAngle{};
    float torsoTwist{};
    float appliedTorsoTwist{};
    float armTwist{};
    float appliedArmTwist{};
    D3DXVECTOR3 pushVector{};
    short guardPushFrames{};
    D3DXVECTOR3 guardPushVelocity{};
    uint8_t clashPush{};
    short airState{};
    float verticalSpeed{};
    short landingFrames{};
    short boostTapTimer{};
    uint8_t boostReleased{};
    short quickBoostFrames{};  // a quick boost runs while above 0
    short boostLockout{};
    uint8_t quickBoostHeld{};
    uint8_t dashState{};
    short dashFrame{};
    D3DXVECTOR3 dashDirection{};
    uint8_t dashReleased{};
    short dashLength{};
    uint8_t spaceBoostDash{};
    uint8_t spaceStrafe{};
    float flameSize{};
    uint8_t flameIgnition{};

    // ---- 5. Chase camera ----
    // The shown eye is cameraEyeHistory[0]; the camera's target is cameraLastAt.
    D3DXVECTOR3 cameraEyeHistory[3]{};
    D3DXVECTOR3 cameraAtHistory[3]{};
    D3DXVECTOR3 cameraUpHistory[3]{};
    short cameraTransitionFrames{};
    short cameraTransitionLength{};
    D3DXVECTOR3 cameraTransitionEye{};
    D3DXVECTOR3 cameraLastAt{};
    uint8_t cameraTransitionRequest{};
    uint8_t sideCameraFlag{};
    uint8_t cameraSeeThrough{};
    uint8_t cameraFollowing{};
    D3DXVECTOR3 sideCameraEye{};
    D3DXMATRIX viewMatrix{};
    float cameraDistance{};

    // ---- 6. Shot tables and attack state ----
    ShotTable mainShots{};  // its beam lengths and hit distances are ShotTable::span and beamHitDistance
    short mainAttackCounter{};
    short mainVolleyCount{};
    D3DXVECTOR3 mainTrailPoints[SHOTS_PER_SLOT][4]{};
    uint8_t mainSpreadBytes[8]{};
    uint8_t fineAim{};
    ShotTable subShots{};
    short subAttackCounter{};
    short subSegmentCounts[SHOT_ID_COUNT]{};
    uint8_t subSpreadBytes[8]{};
    uint8_t specialState{};
    uint32_t specialStartTime{};
    short optionStock{};
    ShotTable optionShots{};
    short optionAttackCounter{};
    short hookOwner{};
    short hookSlot{};
    short hookShot{};
    short meleeComboButton{};  // -1 undecided, 0 the strike's last frame passed, 1 ATTACK1, 2 ATTACK2
    short specialCounter{};
    uint8_t lungeActive{};
    short meleeShotId{};
    ShotTable bladeShots{};
    short explosionShotIds[16]{};
    // Kept by the kits' updates between frames.
    uint8_t comboFromFirst{};  // the running chain began with the first combo
    uint8_t subFiring{};       // the sub weapon's firing hold has begun
    short rocketCount{};       // tarta: number of the rocket being fired, 1 for the first

    // ---- 7. Combat state ----
    uint8_t hitCounted[SHOT_ID_COUNT]{};
    short nextShotId{};
    short recoveryFrames{};
    uint8_t reactionPending{};
    short reactionKind{};
    short stunElapsed{};
    short stunFrames{};
    D3DXVECTOR3 knockBackVelocity{};
    short wreckFrames{};
    float chainSampleLength{};
    short chainSampleCount{};
    D3DXVECTOR3 chainSamples[CHAIN_SAMPLE_CAPACITY]{};

    // ---- 8. Tuning block (the kind's setup; cleared before it) ----
    short partRole[PART_ROLE_COUNT]{};
    short channelFirstPart[MOTION_CHANNEL_COUNT]{};
    short channelPartCount[MOTION_CHANNEL_COUNT]{};
    short bladePartCount{};
    short shieldPartCount{};
    float flightRoll{};
    uint8_t shotKindFlags[3][SHOT_FLAG_COUNT]{};
    float height{};
    short weightClass{};
    short jetCount{};
    short emblemCount{};
    float bodySize{};
    short fullSizeJets{};
    short maxArmour{};
    short maxBoost{};
    short maxShield{};
    float shieldBubbleSize{};
    float damageTakenFactor{};
    float walkSpeed{};
    float underwaterSpeedFactor{};
    char displayName[ROBOT_NAME_SIZE]{};
    short mainStockMax{};
    short subStockMax{};
    uint8_t emblemOnShield{};
    uint8_t guardToggle{};
    float airSpeed{};
    float maxRiseSpeed{};
    float riseAcceleration{};
    float gravity{};
    float dashSpeed{};
    float dashSpeedStep{};
    short dashDuration{};
    // main slot
    short mainShotKind{};
    float mainRadius{};
    float mainLength{};
    float mainSpeed{};
    float mainRange{};
    float mainTurnRate{};
    short mainStun{};
    short mainDamage{};
    short mainReaction{};
    short mainSparkClass{};
    short mainAttackFrames{};
    short mainStock{};
    short mainAimMode{};  // 0 the firing arm aims at the target, 2 the legs keep turning while firing
    uint8_t leftHandedMain{};
    // sub slot
    short subShotKind{};
    float subRadius{};
    float subLength{};
    float subSpeed{};
    float subRange{};
    float subTurnRate{};
    short subStun{};
    short subDamage{};
    short subReaction{};
    short subSparkClass{};
    short subLiveCap{};
    short subAttackFrames{};
    short subStock{};
    short subAimMode{};
    short subSegmentFrames{};
    short subSegmentSpawnFrame{};
    short subSegmentLimit{};
    float subSegmentHeight{};
    // option slot
    short optionShotKind{};
    short optionStockMax{};
    float optionRadius{};
    float optionLength{};
    float optionSpeed{};
    float optionRange{};
    float optionTurnRate{};
    short optionStun{};
    short optionDamage{};
    short optionReaction{};
    short optionSparkClass{};
    short optionLiveCap{};
    uint8_t optionShotsHit{};
    // explosions, by source (0-3 the attack slots, 6 melee or special)
    float explosionScale[EXPLOSION_SOURCES]{};
    float explosionGrowth[EXPLOSION_SOURCES]{};
    short explosionDuration[EXPLOSION_SOURCES]{};
    uint8_t meleeSubButton{};     // in melee mode ATTACK2 fires the sub weapon
    uint8_t meleeSubContinues{};  // in melee mode a running sub-weapon action continues
    short meleeDamage[13]{};
    short meleeReaction[7]{};
    uint8_t hasThrownBlades{};
    float bladeSpeed{};
    float bladeRange{};
    float bladeTurnRate{};
    float bladeDamage{};
    short knockdownFrames{};
    short hardKnockdownFrames{};
    uint8_t canFly{};
    float flightSpeed{};
    float maxFlightSpeed{};
    float flightCruiseSpeed{};
    float flightAcceleration{};
    float flightYawRate{};
    float flightYawAcceleration{};
    float maxFlightYawRate{};
    float flightPitchRate{};
    float flightPitchAcceleration{};
    float maxFlightPitchRate{};
    float flightCameraHeight{};

    // ---- Life cycle (robot.cpp, robot_setup.cpp) ----
    // The robot reset; keep is 1 on a respawn (effect parameters stay, second modes end).
    void ResetRobotEffects(bool keep);
    // Clears what a kind's setup writes (the tuning block, the motion tables and durations), so
    // a record set up as one kind and then another keeps nothing of the first.
    void ClearKindBlock();
    void Setup(bool isLocal, short slot, short kind, bool respawn);
    void Release();
    void ClassifyShotKind(short shotKind, uint8_t* sweptHitTest, uint8_t* lockable, uint8_t* vanishOnHit,
                          uint8_t* explodeOnHit, uint8_t* deflectable);
    void BuildBodySpheres(float radiusFactor);
    void BuildWeaponSpheres(D3DXVECTOR3* outEnd, short firstSphere, float startX, float startY, float startZ,
                            float dirX, float dirY, float dirZ, float radius, short count, Object3D* parent);
    void ScaleMotions(float partScale);
    void ApplyKindColours(D3DCOLORVALUE* out1, D3DCOLORVALUE* out2, D3DCOLORVALUE* out3);
    void ApplyColours(D3DCOLORVALUE* out1, D3DCOLORVALUE* out2, D3DCOLORVALUE* out3, ColorRGB c1, ColorRGB c2,
                      ColorRGB c3);
    void ReplaceColours(D3DCOLORVALUE* old1, D3DCOLORVALUE* old2, D3DCOLORVALUE* old3, ColorRGB c1, ColorRGB c2,
                        ColorRGB c3);
    void EffectTintFromColours(ColorRGB c1, ColorRGB c2, ColorRGB c3);

    // ---- Animation (animation.cpp) ----
    void SnapshotChannelPose(short channel);
    void StartChannelMotion(short channel, short motion, short startFrame);
    void SyncWalkChannels();
    void Animate(const short actions[4], bool blendOnly);
    // The body in a space arena takes the heading node's matrix; its yaw then follows legAngle and
    // its roll (leanAngle) follows leanTarget, each snapping within 10 degrees and otherwise moving
    // by its step a frame.
    void TurnBodyInSpace(float yawStepDegrees, float leanStepDegrees);

    // ---- Helpers the animation and the kits share (robot_helpers.cpp) ----
    void ClearActionFlags(bool endReaction);
    void StartQuickBoost();
    D3DXVECTOR3* GetAimPoint(D3DXVECTOR3* out, short target, bool subTargets, const short kinds[8],
                             const short slots[8], short pick);
    void PickLockSubTarget(short* outKind, short* outSlot, short pick);
    void AimNodeAt(Object3D* node, float x, float y, float z);
    D3DXVECTOR3* ToLocalFrame(D3DXVECTOR3* out, float x, float y, float z);

    // ---- Kits (kits/) ----
    void UpdateBacc(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire);
    // --- cerbe (kits/cerbe.cpp) ---
    void UpdateCerbe(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire);
    // --- philo (kits/philo.cpp) ---
    void UpdatePhilo(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire);
    // --- icarus (kits/icarus.cpp) ---
    void UpdateIcarus(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire);

    // --- Cameras and computer player ---
    // One chase-camera step (chase_camera.cpp); sceneView 1 for the intro and result scenes, which
    // never swing to the side camera. Leaves g_ViewMatrix equal to viewMatrix.
    void UpdateChaseCamera(bool sceneView);
    // The chase view of the robot as it stands, with nothing of the camera's past: the eased
    // distance, the histories and any transition start afresh.
    void SettleChaseCamera();

    // --- Weapons ---
    // The kit texts name some weapon values differently; each is the field given here:
    //   mainBurstCount -> mainVolleyCount (gyges: the hammers to throw, 0-2); shotRandomBytes of
    //   the main and sub table -> mainSpreadBytes, subSpreadBytes; subShotRadius -> subRadius;
    //   optionShotCap -> optionLiveCap; optionSideFlag -> optionShots.side (the launcher side);
    //   FireMain/SubWeapon(keepAim) -> (inFlight); LaunchBlade(bladeKind, variant, roll) ->
    //   LaunchBlade(pattern, bladeKind, roll), so a kit's (3, 0, 0) is pattern 3, blade kind 0.
    //   The wall values are not split generations but wall segments: subShotLifeFrames ->
    //   subSegmentFrames (frames a segment stands: cerbe 20, gyges 40), subShotSplitFrame ->
    //   subSegmentSpawnFrame (the frame a cerbe segment lays its successor, 6), subShotSplitLimit ->
    //   subSegmentLimit (segments per shot id, 12), subShotGrowth -> subSegmentHeight (the full
    //   height a segment rises to: cerbe 0.5, gyges 2.5), subSplitCount -> subSegmentCounts
    //   (segments laid per shot id; cerbe's ring of four starts it at the limit less 5). Masa's
    //   kit writes the four as well (20 / 7 / 12 / 0.5) and clears the count with each tornado.
    // The main weapon: one trigger's Shots into the main table, and their flight (weapons/).
    void FireMainWeapon(bool inFlight);
    void UpdateMainShots();
    // The sub weapon: one trigger by the kind's launch rule, the end of a sub attack, the flight.
    void FireSubWeapon(bool inFlight);
    void CancelSubAttack();
    void UpdateSubShots();
    // Thrown blades: pattern 1 one blade (its edge rolled by rollDegrees), 2 a ring of eight,
    // 3 a fan of three; bladeKinds 2 and 4 fly slow and short.
    void LaunchBlade(short pattern, uint8_t bladeKind, float rollDegrees);
    void UpdateBlades();
    // Station index 0-4 of five points 72 degrees apart: around the target on the side toward this
    // robot (mode 0) or around this robot in front of it (other modes); the origin without a target.
    D3DXVECTOR3* ComputeShotAimPoint(D3DXVECTOR3* out, short targetSlot, short index, short mode);
    // The new flight direction of a homing Shot, turned by at most the limit in heading and in
    // elevation; a target that has gone is forgotten (the triple becomes -1, 0, 0) (robot/).
    D3DXVECTOR3* SteerShotTowardTarget(D3DXVECTOR3* out, short* targetRobot, short* targetClass, short* targetShot,
                                       D3DXVECTOR3 position, D3DXVECTOR3 direction, D3DXVECTOR3 up,
                                       float maxDegreesPerFrame, short mode, short extra1, short extra2);
    // False, with sparks and a sound at the wall, when the arena lies between from and to.
    bool CheckShotLaunchPath(D3DXVECTOR3 from, D3DXVECTOR3 to, D3DXVECTOR3* hitPoint, short sparkInterval);
    // Where a chain leaves the hand of side 0 (right) or any other (left); the origin for kinds
    // without chains.
    D3DXVECTOR3* GetChainStartPoint(D3DXVECTOR3* out, short side);
    // Masa's arrow on the string and the unit direction from it to the bow.
    void GetMasaNockPoint(D3DXVECTOR3* point, D3DXVECTOR3* direction);
    // This frame's step of a sub Shot flying a widening spiral round its launch point.
    D3DXVECTOR3* GetMasaSpiralStep(D3DXVECTOR3* out, short subShotIndex);
    D3DXVECTOR3* GetKaedeSpiralStep(D3DXVECTOR3* out, short subShotIndex);
    // Two ring flashes back to back at the point, facing the normal and its opposite; none at
    // effect level 0.
    void SpawnRingFlash(short tag, float x, float y, float z, float size, short lifeFrames, float growth,
                        ColorRGB colour, float nx, float ny, float nz);
    // Lights the direction marker of the sector toward the point; only the local player's robot
    // shows markers.
    void ShowDirectionMarker(short markerKind, float x, float y, float z);
    // --- Robot and weapon drawing (weapons/robot_drawing, weapon_drawing, shot_styles, chain_drawing) ---
    // Shadows: planar ones projected onto the arena under the light (effect level 2), or one
    // blob quad (effect level 1).
    void DrawProjectedShadow();
    void DrawBlobShadow();
    // The shadow style of the effect level: 2 projected, 1 blob, none below.
    void DrawShadow();
    // Parts, emblems, sword trails and blade glint; alwaysDraw 1 outside battle frames (no view
    // test, no see-through while recovering).
    void DrawBody(BOOL alwaysDraw);
    bool BodyAdmitsPart(int part) const;
    bool ShadowAdmitsPart(int part) const;
    bool IsSeeThrough(BOOL alwaysDraw) const;
    void DrawBodyPart(int part, BOOL alwaysDraw, bool seeThrough);
    void DrawEmblems();
    int SwordTrailSegments(short trail, D3DXVECTOR3 p1[2], D3DXVECTOR3 p2[2]);
    void MakeSwordTrails();
    void DrawSwordTrails(BOOL alwaysDraw);
    void DrawBladeGlint();
    // What the shot drawing decides for the game, run every battle frame whether it is drawn or
    // not, where the weapon drawing comes in the frame: beams reach, are cut, let go and end, and
    // gyges' held hammers ride on their parts.
    void UpdateShotStyles();
    // Effects, jets, special node, rings, Shots, blades, bubble and force field; only draws and
    // ages looks. drawJets 0 hides the booster jets (the colour editor).
    void DrawWeapons(BOOL drawJets);
    void DrawMainShots();
    void DrawSubShots();
    void DrawOptionShots();
    void DrawBaccSpecialNode();
    void DrawBaccPlasmaCharge();
    void DrawGygesHammers();
    void DrawShieldBubble();
    // Shot styles: table 0 main, 1 sub. The beams' updates write ShotTable::beamHitDistance and
    // beamEnd and may end the Shot; their draws read them.
    void UpdateBeamShot(short shot, short table);
    void DrawBeamShot(short shot, short table);
    void UpdateGrowingBeamShot(short shot, short table);
    void DrawGrowingBeamShot(short shot, short table);
    void DrawMeshShot(short shot, short table);
    void DrawBillboardShot(short shot, short table);
    void DrawSpriteShots(short table);
    void DrawTrailShot(short shot, short table);
    void DrawBeadShot(short shot, short table);
    void DrawRolledMeshShot(short shot, short table);
    void DrawFlashMeshShot(D3DXVECTOR3 position, D3DXVECTOR3 direction, short sizeStep);
    // Chains: a curve through three points (start, bend, end) sampled into chainSamples; 0 when
    // more than 50 points are given. Ends that meet give a straight line.
    int FitChainCurve(const D3DXVECTOR3* points, short n, short sampleCount);
    bool ChainPoints(short shot, short piece, D3DXVECTOR3* a, D3DXVECTOR3* b, D3DXVECTOR3* c);
    // piece 0 the whole chain, 1 to 4 the pieces of a swinging gyges chain.
    void DrawChain(short shot, short piece);

    // --- Combat ---
    // This robot's hit resolution for the frame: its shots' clashes, then what can hit it.
    void ResolveHits();
    // Applies one hit to this robot; returns whether it was guarded.
    bool ApplyHit(HitRecord hit);
    void ApplyHitReaction(short kind, D3DXVECTOR3 pushDirection, D3DXVECTOR3 attackerUp, short stunFrames,
                          short damage, short recoveryFrames);
    // Every robot's live shots of one attack slot 0-3 against this robot's body spheres.
    void CheckShotHits(short attackSlot);
    // The young explosions of the robots in play against this robot, at most four hits a frame.
    void CheckBlastHits();
    // Turns the shooter's shot back at the shooter; from now on it counts as this robot's.
    void DeflectShot(short shooterSlot, short attackSlot, short shot);
    // This robot's weapon spheres against the other robots' (both sides bounce).
    void CheckMeleeClashes();
    // The other robots' weapon spheres against this robot's body spheres.
    void CheckMeleeHits();
    // The volume of the owner's shot this frame, worked out on this robot's scratch node; point is
    // the tested point of a tornado. False when the shot cannot be tested there.
    bool GetShotShape(short attackSlot, short kind, short ownerSlot, short shot, ShotShape* out,
                      D3DXVECTOR3 point);
    // This robot's live shots of ownSlot against the other robots' of otherSlot (filter -1: all).
    void CheckShotClashes(short ownSlot, short otherSlot, short robotFilter);
    // This robot's young explosions against the other robots' shots of otherSlot.
    void CheckBlastsVsShots(short otherSlot);
    // Points the air attack's dash at the lock-on target; false without a target.
    bool AimDashAtTarget();
    // Out of action at once: armour 0, destroyed, the wreck starts.
    void SetDestroyed();
    // One frame of the wreck (every battle frame, drawn or not): out of play after 50 frames,
    // then the respawn the battle rule and the team's potential allow.
    void RunWreckSequence();
    // Draws what is left of a wreck (root and legs) in its first 25 frames.
    void DrawWreck();

    // --- Ground controller ---
    // One ground-form frame of a robot this machine runs; may change the input word (the guard
    // push-back, the vertical-key latch and the strafe boost).
    void ControlGroundForm(InputBits* input);
    // The unit world direction of (x, y, z) given in the heading node's frame.
    D3DXVECTOR3* WorldDirectionOfLocal(D3DXVECTOR3* out, float x, float y, float z);
    // Starts a dash in dashDirection; only exactly (0, 0, 1) is a forward dash.
    void StartDash();
    // The 30-second refills of the emptied stocks and of a bubble shield.
    void RefillStocks();
    // An emptied main or sub stock refills once more than stockMs has passed since it ran out, the
    // option stock (when the kind has one) after optionMs; all three controllers use it.
    void RefillStocksAfter(DWORD stockMs, DWORD optionMs);
    // Lock-on and quick messages (lock_on.cpp).
    void UpdateLockOn(InputBits* input, bool duringSpecial);
    void FindLockSubTarget();
    void UpdateMultiLock();
    void HandleMessageButtons(InputBits* input);
    // Walking, dashing and boosting (ground_moves.cpp).
    void ControlMoveAndDash(InputBits* input, D3DXVECTOR3* move, float* yawRequest, float* pitchRequest,
                            short actions[4]);
    void ControlBoostJump(InputBits* input, short actions[4]);
    // The space boost by the direction keys held: the roll it leans into (leanTarget) and the move
    // up, down and sideways; straight ahead without a key.
    void SpaceBoostDirection(InputBits input, D3DXVECTOR3* move);
    // A frame of strafing or boosting in space costs 2 of the gauge; below 5 it empties and the
    // boost is locked out for 50 frames.
    void SpendStrafeBoost();
    // Unless the main weapon fires, the roll in space goes back to upright or upside down,
    // whichever is nearer.
    void UprightSpaceLean();
    // The strafe of a space arena with a target: the direction keys move the robot (DOWN over UP,
    // RIGHT over LEFT), airborne, with the boost treated as held.
    void StrafeInSpace(InputBits input, D3DXVECTOR3* move, short actions[4]);
    void UpdateBoosterFlame();
    // Guard, weapon change, weapons and the special (ground_actions.cpp).
    void ControlGuard(InputBits* input, short actions[4]);
    void AutoWeaponChange(InputBits* input, short actions[4]);
    void ControlWeaponButtons(InputBits* input, D3DXVECTOR3* move, short actions[4]);
    void ControlSpecialButton(InputBits* input, short actions[4]);
    void CapturePoseSnapshot();
    void InputDirectionCode(InputBits input);
    // Movement physics and collision (movement.cpp). Each collision step only adds to pushVector;
    // Move applies it once.
    void PushOutOfWalls();
    void PushApartRobots(short actions[4]);
    void ClampToArena(short actions[4], bool flight);
    void FollowHook();
    void UpdateHitReaction(short actions[4]);
    void Move(const D3DXVECTOR3* move, short actions[4]);
    // Mode 0 the robot's own landing, 1 a remote robot's soft landing, 2 its hard landing.
    void Land(short actions[4], short mode);
    void CheckGround(short actions[4]);
    // Turning and leg direction (turning.cpp).
    void TurnRobot(const D3DXVECTOR3* move, const float* yawRequest, const float* pitchRequest);
    void UpdateLegDirection(const D3DXVECTOR3* move, const short actions[4]);
    // angle -9999 chooses the sector by (mx, mz) alone.
    void LegAnglesForSector(float mx, float my, float mz, float angle, const short actions[4]);

    // --- Battle HUD ---
    // The flat layer over the battle view for this robot (the watched one, else the local one):
    // drawing only. It leaves lighting and z writes on.
    void DrawHud();
    // The HUD's step of the game, every battle frame drawn or not, after the HUD is drawn: the
    // direction markers count down, the message log ages, and every 100 frames the robots around
    // light their markers.
    void UpdateHud();
    // Flight form: maika always, a flyer once its transformation has run to its last frame.
    bool InFlightForm() const;
    // The radar offset (x and z; y 0) of a world point; whether the point lies within radar range.
    bool RadarProject(float x, float y, float z, D3DXVECTOR3* out);
    // The radar offsets of the part of the line a-b on the 60-pixel radar disc; false when none is.
    bool DrawRadarSegment(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 out[2]);
    // The radar panel with the arena edges, robots and shots (the radar on), and the altimeter.
    void DrawRadar();
    void DrawAltimeter();

    // --- Option weapon ---
    // One SUPPORT trigger by the kind's launch rule (weapons/option_weapon.cpp).
    void FireOptionWeapon();
    // One frame of every live option Shot, then icarus's and masa's special-mode step.
    void UpdateOptionShots();
    // The end of an option attack (with the puff of an air attack's end).
    void CancelOptionAttack();

    // --- Flight-form controller ---
    // One flight-form frame of maika or a transformed zeph this machine runs (flight_controller.cpp).
    void ControlFlightForm(InputBits* input);
    // The nearest enemy on screen within 70, else the enemy shots aimed at this robot, seen
    // through this robot's own view.
    void FindLockOnTarget();
    // Yaw, pitch, levelling, roll and the side move of the heading node by the direction keys.
    void SteerFlight(InputBits* input, D3DXVECTOR3* move);
    // Zeph's boost gauge and forward speed (it drains in flight and never refills there).
    void UpdateBoostGaugeFlight(InputBits* input, short actions[4]);
    // Maika's boost gauge and forward speed.
    void UpdateBoostGauge(InputBits* input);
    void ControlFlightWeapons(InputBits* input, short actions[4]);
    void ControlFlightSpecial(InputBits* input, short actions[4]);
    void UpdateFlightBoosterFlame();
    // Both only add to pushVector; MoveFlight applies it.
    void PushFlightFromWalls(short actions[4]);
    void PushApartInFlight();
    void MoveFlight(const D3DXVECTOR3* move, short actions[4]);
    // The body and root-part pose of the frame; remote robots ease their roll to the peer's.
    void UpdateFlightAttitude(bool remote);
    void AnimateFlightForm(const short actions[4]);
    // The flight refills: main and sub after 30 s (maika 15 s), the option after 30 s.
    void RefillFlightStocks();
    // The fire flags the kind's update raised, then one frame of every shot table and the
    // recovery count (weapon_step.cpp; both controllers).
    void RunWeaponStep(bool mainFire, bool subFire, bool optionFire, bool inFlight);

    // --- tarta kit ---
    void UpdateTarta(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire);
    // Mode 1, or any other value for the second mode: the seven swapped parts' meshes and the
    // movement values of the mode.
    void SetTartaMode(short mode);
    // --- masa kit ---
    // mainHeld: ATTACK1 is held this frame (0 for robots run on another machine).
    void UpdateMasa(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire, bool mainHeld);
    // 1: the first mode with guard pose A back in motion 4; any other value: the second mode.
    void SetMasaMode(short mode);
    // The centres and scales of the eight rings of sub Shot subShot, a tornado.
    void GetMasaTornadoRings(short subShot, D3DXVECTOR3 points[8], float scales[8]);
    // --- maika kit ---
    // kits/maika.cpp. maika's update takes the flight-form controller's requests: only the arm
    // channel runs the weapon actions (8 launches the options); the others rest.
    void UpdateMaika(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire);
    // The point maika's option Shot shotIndex flies toward this frame: out toward a held lock-on
    // target, else beside and a little behind the robot. Uses workNode as scratch.
    D3DXVECTOR3* GetMaikaOptionTarget(D3DXVECTOR3* out, short shotIndex);
    // --- kaede kit ---
    // (kits/kaede.cpp) The sword grip of a mode written into the poses that show it.
    void SetKaedeGripPose(bool ranged);
    void UpdateKaede(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire, D3DXVECTOR3 move);

    // --- giga kit ---
    // subHeld: the sub button is held, which charges the second chain's blow. A lost lock target
    // cancels the beams by overwriting actions, which the caller then animates with.
    void UpdateGiga(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire, bool subHeld);

    // --- zeph kit ---
    // kits/zeph.cpp. Its special action changes it into the flight form the flight controller runs.
    void UpdateZeph(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire);

    // --- shira kit ---
    // kits/shira.cpp. shira's parts are aimed by its own controller, not keyframed: its motions time
    // the weapon actions, the landing and the reactions.
    void UpdateShira(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire);

    // --- shira controller (robot/shira_controller.cpp) ---
    // One frame of a shira this machine runs, driven as a tank in place of the ground controller:
    // the heading turns by the keys or faces the target, the hull drives along its own facing and
    // leans onto the ground, the turret and the gun follow the aim. playerDriven: the player at this
    // machine drives it, so under battle rule 3 the keyboard and the mouse make its input and turn
    // its heading.
    void ControlShira(InputBits* input, bool playerDriven);
    // The frame's movement request, heading turn and pitch and action requests; strafeInSpace is
    // set when a space arena's strafe moves the robot sideways.
    void ControlShiraMovement(const InputBits* input, D3DXVECTOR3* move, float* turn, float* pitch, short actions[4],
                              bool* strafeInSpace);
    // The hover flame (always lit on the ground, only while boosting in space) and its engine loop.
    void UpdateShiraThruster();
    void TurnShira(const D3DXVECTOR3* move, const float* turn, const float* pitch);
    // legAngle from the request's direction in 45-degree steps (0 ahead, 90 left).
    void UpdateShiraLegAngle(const D3DXVECTOR3* move, bool strafeInSpace);
    // The hull's attitude, the turret's yaw and the gun's pitch toward the aim, the parts' positions;
    // also run for remote shira robots in place of Animate.
    void AimShira(short actions[4]);
    // This frame's shira is the all-shira rule's player tank, steered by the mouse: its side keys
    // strafe, it drives by its request and only the mouse turns its view.
    uint8_t mouseDriven{};

    // --- gyges kit ---
    // Overwrites actions when it installs the air pose (all four) or the mirrored guard (the arms),
    // and the caller animates with them.
    void UpdateGyges(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire);

    // --- joker kit ---
    void UpdateJoker(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire);
    // One frame of the sword-throw move in place of the ground controller, while specialState is set:
    // joker rides the sword, then eases onto the first surface between it and the sword's last
    // position. remote: a copy placed by its peer, which only counts and spins and never moves.
    void UpdateJokerWarp(bool remote);
};

// Lifetime: battle (built afresh by the battle setup, ResetBattleRecord, and released after the
// battle).
extern Robot g_Robots[ROBOT_COUNT];
