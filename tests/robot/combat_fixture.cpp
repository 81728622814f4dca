/*
 * Brings the global battle state to fixed values and builds robots and shots by writing their
 * fields directly, so that a test can run one combat check on known numbers. SetUp marks every
 * robot absent, and MakeRobot then fills the slots a test wants. The calls have an order:
 * MakeRobot empties the shot tables, Arm tunes an attack slot, and Launch puts a shot in flight.
 * TearDown empties the robots and the effect pools before it lets go of the guard and the base
 * scene.
 */
#include "tests/robot/combat_fixture.h"

#include <cmath>

#include "game/arena.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"

void CombatTest::SetUp() {
    EffectScene::SetUp();
    // Created before the first global below is changed, so that what it keeps is the state from
    // before the test.
    guard = std::make_unique<BattleStateGuard>();
    g_GameState.effectLevel = 2;
    g_GameState.sparkCount = 5;
    g_GameState.spaceArena = 0;
    g_GameState.battleRule = 0;
    g_GameState.gameMode = GAME_MODE_SINGLE;
    g_GameState.localSlot = 0;
    g_GameState.watchedSlot = WATCH_OWN_ROBOT;
    g_GameState.replayPlaying = 0;
    g_GameState.skipDraw = 0;
    g_GameState.frameCounter = 1;
    g_GameState.farDistance = 1000.0f;
    g_NetPlayState = NetPlayState{};
    g_Arena.meshCount = 0;
    g_Arena.collidingCount = 0;
    g_Explosions.ResetAll();
    // The spray index is a running position that StopAll may not bring back, so TearDown writes it
    // again after stopping the sprays.
    savedSparkIndex = g_SparkEmitter.next;
    ClearBattleStats();
    ClearBattleMessages();
    // The stage remembers the last damage message announced, and the next one follows from it. A
    // stage left from an earlier test would make the first message the wrong one.
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) g_HudBlocks[i].damageStage = BATTLE_MESSAGE_START;
    // The clock is a member of the fixture, so TearDown has to take this pointer back before the
    // fixture is destroyed.
    SetTestClock(&clock);
    for (Robot& r : g_Robots) r.state = ROBOT_STATE_ABSENT;
}

void CombatTest::TearDown() {
    for (Robot& r : g_Robots) {
        r.ResetRobotEffects(false);
        r.ClearKindBlock();
        for (ShotTable* t : {&r.mainShots, &r.subShots, &r.optionShots, &r.bladeShots}) *t = ShotTable{};
        r.state = ROBOT_STATE_ABSENT;
        r.lockTarget = -1;
        r.hookOwner = -1;
    }
    g_Explosions.ResetAll();
    g_SparkEmitter.StopAll();
    g_SparkEmitter.next = savedSparkIndex;
    SetTestClock(nullptr);
    // Released after the cleanup above, since that cleanup writes to the same globals.
    guard.reset();
    EffectScene::TearDown();
}

Robot& CombatTest::MakeRobot(short s, short kind, D3DXVECTOR3 p) {
    Robot& r = g_Robots[s];
    // A slot may be built several times in one test, so the former robot's effects and kind data
    // are cleared first, while its old kind is still in place.
    r.ResetRobotEffects(false);
    r.ClearKindBlock();
    for (ShotTable* t : {&r.mainShots, &r.subShots, &r.optionShots, &r.bladeShots}) {
        *t = ShotTable{};
        // A zeroed table would name robot 0 as the deflector of every shot; -1 stands for none.
        for (short& d : t->deflectedBy) d = -1;
    }
    r.slot = s;
    r.kind = kind;
    r.state = ROBOT_STATE_ACTIVE;
    // Slots 0 and 2 are allies, and 0 and 1 are enemies.
    r.team = s % 2;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    r.headingNode.SetMatrix(&identity);
    r.headingNode.SetPosition(p.x, p.y, p.z);
    r.bodyNode.SetMatrix(&identity);
    r.bodyNode.SetPosition(p.x, p.y, p.z);
    for (short k = 0; k < ROBOT_MAX_PARTS; ++k) {
        Object3D& n = r.partNodes[k];
        // Without a parent, the position set below is the world position.
        n.parent = nullptr;
        n.SetMatrix(&identity);
        // The 0.05 step gives each part its own z, by which a test can tell from which part an
        // effect came.
        n.SetPosition(p.x, p.y + 1.0f, p.z + 0.05f * (float)k);
    }
    for (short k = 0; k < PART_ROLE_COUNT; ++k) r.partRole[k] = k;
    for (short k = 0; k < BODY_SPHERE_COUNT; ++k) {
        r.bodySphereNodes[k].parent = nullptr;
        r.bodySphereNodes[k].SetMatrix(&identity);
        // The centres are 0.6 apart with a radius of 0.5, so neighbouring spheres overlap and
        // leave no gap: for a robot at the origin they are at 0.5, 1.1 and 1.7.
        r.bodySphereNodes[k].SetPosition(p.x, p.y + 0.5f + 0.6f * (float)k, p.z);
    }
    r.bodySphereRadius = 0.5f;
    for (short w = 0; w < WEAPON_SPHERE_COUNT; ++w) {
        r.weaponSphereNodes[w].parent = nullptr;
        r.weaponSphereNodes[w].SetMatrix(&identity);
        r.weaponSphereEnabled[w] = 0;
        r.weaponSphereRadii[w] = 0.3f;
    }
    for (Object3D* n : {&r.workNode, &r.bladeNode, &r.mainNodes[0], &r.subNodes[0], &r.optionNodes[0]})
        n->SetMatrix(&identity);
    r.maxArmour = r.armour = 1000;
    r.maxShield = r.shield = 400;
    r.damageTakenFactor = 1.0f;
    r.weightClass = 1;
    r.knockdownFrames = 20;
    r.hardKnockdownFrames = 30;
    r.lockTarget = -1;
    r.hookOwner = -1;
    r.recoveryFrames = 0;
    r.guarding = 0;
    r.specialState = 0;
    r.channelMotion[MOTION_CHANNEL_TORSO] = 0;
    r.dashState = 0;
    r.dashDirection = D3DXVECTOR3(0, 0, 1);
    return r;
}

void CombatTest::Face(Robot& r, float degrees) {
    // Sine goes to x and cosine to z, so 90 degrees gives (1, 0, 0). headingNode is not turned.
    const float a = degrees * 3.14159265f / 180.0f;
    r.bodyNode.SetOrientation(D3DXVECTOR3(std::sin(a), 0, std::cos(a)), D3DXVECTOR3(0, 1, 0));
}

HitRecord CombatTest::Hit(short attacker, D3DXVECTOR3 direction, short damage, short reaction) {
    // Zeroing leaves fromNetwork and guarded false, so the robot that is hit works out the guard
    // and the damage itself.
    HitRecord h{};
    h.attacker = attacker;
    h.direction = h.pushDirection = direction;
    h.attackerUp = D3DXVECTOR3(0, 1, 0);
    h.reaction = reaction;
    h.sparkClass = 2;
    h.stunFrames = 5;
    h.damage = damage;
    h.recoveryFrames = 8;
    return h;
}

D3DXVECTOR3 CombatTest::Centre(Robot& r, short k) {
    D3DXVECTOR3 c;
    r.bodySphereNodes[k].GetWorldPosition(&c);
    return c;
}

void CombatTest::Arm(Robot& r, short a, short kind, short damage, float radius, float length) {
    // The tables are indexed by attack slot: 0 main, 1 sub, 2 option. Another slot would read past
    // their ends, and blade shots can't be armed here.
    short* kinds[3] = {&r.mainShotKind, &r.subShotKind, &r.optionShotKind};
    short* damages[3] = {&r.mainDamage, &r.subDamage, &r.optionDamage};
    float* radii[3] = {&r.mainRadius, &r.subRadius, &r.optionRadius};
    float* lengths[3] = {&r.mainLength, &r.subLength, &r.optionLength};
    short* sparks[3] = {&r.mainSparkClass, &r.subSparkClass, &r.optionSparkClass};
    short* stuns[3] = {&r.mainStun, &r.subStun, &r.optionStun};
    short* reactions[3] = {&r.mainReaction, &r.subReaction, &r.optionReaction};
    *kinds[a] = kind;
    *damages[a] = damage;
    *radii[a] = radius;
    *lengths[a] = length;
    *sparks[a] = 2;
    *stuns[a] = 5;
    *reactions[a] = HIT_REACTION_FLINCH;
    uint8_t* f = r.shotKindFlags[a];
    // The flags have to be derived again whenever the kind changes, or they would still describe
    // the former kind.
    r.ClassifyShotKind(kind, &f[0], &f[1], &f[2], &f[3], &f[4]);
    r.explosionScale[a] = 1.0f;
    r.explosionGrowth[a] = 0.1f;
    r.explosionDuration[a] = 20;
}

void CombatTest::Launch(Robot& r, ShotTable& t, short n, D3DXVECTOR3 at, D3DXVECTOR3 direction) {
    t.live[n] = 1;
    t.hitArmed[n] = 1;
    t.position[n] = at;
    t.direction[n] = direction;
    t.up[n] = D3DXVECTOR3(0, 1, 0);
    t.deflectedBy[n] = -1;
    // The id is drawn for the robot's own slot, so the table passed in has to be one of that
    // robot's.
    t.shotId[n] = CountShot(r.slot);
}

int CombatTest::LiveCount(const ShotTable& t) {
    int n = 0;
    for (uint8_t l : t.live) n += l != 0;
    return n;
}
