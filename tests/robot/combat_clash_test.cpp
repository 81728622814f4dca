// Shots against shots and blasts against shots, and melee weapons against weapons and bodies.
#include "robot/battle_stats.h"
#include "robot/melee_hits.h"
#include "tests/robot/combat_fixture.h"
#include "weapons/explosions.h"

// Puts two enemy robots on the z axis, a at +10 and b at -10, well away from the shots, which the
// tests place by hand near the origin. A test arms an attack slot, launches shots into that slot's
// table and then calls CheckShotClashes on a with a's slot, the other side's slot and a filter.
// The pointers lead into g_Robots, so a second MakeRobot on slot 0 or 1 would rebuild the robot
// they point at.
class ShotClashTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        a = &MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 10));
        b = &MakeRobot(1, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, -10));
    }
    Robot* a = nullptr;
    Robot* b = nullptr;
};

TEST_F(ShotClashTest, TwoMissilesThatMeetBothExplode) {
    Arm(*a, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 50, 0.2f, 1.0f);
    Arm(*b, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 50, 0.2f, 1.0f);
    // The missiles are 1.2 apart and fly at each other. Their radii add up to just 0.4, so spheres
    // at the two positions would not touch; the clash also needs the 1.0 length given to Arm.
    Launch(*a, a->subShots, 0, D3DXVECTOR3(0, 1, 0.6f), D3DXVECTOR3(0, 0, -1));
    Launch(*b, b->subShots, 0, D3DXVECTOR3(0, 1, -0.6f), D3DXVECTOR3(0, 0, 1));
    // A third missile of b's, far off, is untouched.
    Launch(*b, b->subShots, 1, D3DXVECTOR3(5, 1, 0), D3DXVECTOR3(0, 0, 1));
    // The -1 sets no filter, so b is tested without being named. This single call on a settles
    // both sides: b's missile ends and b's hit is counted although b runs no check of its own.
    a->CheckShotClashes(ATTACK_SLOT_SUB, ATTACK_SLOT_SUB, -1);
    EXPECT_EQ(a->subShots.live[0], 0);
    EXPECT_EQ(b->subShots.live[0], 0);
    EXPECT_EQ(b->subShots.live[1], 1);
    // After a spawn, next holds the index of the record just filled, so it is used here without
    // stepping back. g_SparkEmitter.next differs: it stands one past the latest spray.
    EXPECT_TRUE(g_Explosions.records[0][g_Explosions.next[0]].Live());
    EXPECT_TRUE(g_Explosions.records[1][g_Explosions.next[1]].Live());
    // Each side's explosion belongs to its own shot, and each side counts one hit.
    EXPECT_EQ(a->explosionShotIds[g_Explosions.next[0]], a->subShots.shotId[0]);
    EXPECT_EQ(b->explosionShotIds[g_Explosions.next[1]], b->subShots.shotId[0]);
    EXPECT_EQ(g_BattleStats[0].hits, 1u);
    EXPECT_EQ(g_BattleStats[1].hits, 1u);
    // Nobody takes damage from a clash.
    EXPECT_EQ(a->armour, 1000);
    EXPECT_EQ(b->armour, 1000);
}

TEST_F(ShotClashTest, IcarusBulletDestroysAMissileAndSurvives) {
    Arm(*a, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 50, 0.2f, 1.0f);
    // b stays a philo while firing this kind, so the outcome follows from the shot kind set by Arm
    // and not from the kind of the robot.
    Arm(*b, ATTACK_SLOT_MAIN, SHOT_KIND_ICARUS_BULLET, 5, 0.3f, 0.1f);
    Launch(*a, a->subShots, 0, D3DXVECTOR3(0, 1, 0.5f), D3DXVECTOR3(0, 0, -1));
    Launch(*b, b->mainShots, 0, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1));
    a->CheckShotClashes(ATTACK_SLOT_SUB, ATTACK_SLOT_MAIN, -1);
    EXPECT_EQ(a->subShots.live[0], 0);
    EXPECT_EQ(b->mainShots.live[0], 1);
}

TEST_F(ShotClashTest, SweptLaserCutsThroughAMissileCloud) {
    Arm(*a, ATTACK_SLOT_MAIN, SHOT_KIND_LASER, 40, 0.2f, 0.0f);
    // A swept shot's position is its tip, and beamHitDistance runs back from there against the
    // direction. With the tip at z = -5 and 12 units of reach, the beam covers z from -5 to 7.
    Launch(*a, a->mainShots, 0, D3DXVECTOR3(0, 1, -5), D3DXVECTOR3(0, 0, -1));
    a->mainShots.beamHitDistance[0] = 12.0f;
    Arm(*b, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 50, 0.2f, 0.1f);
    // These four stand at z = -2, -1, 0 and 1, all within the beam's span. Their sideways offset
    // grows to 0.3 at most, which is less than the 0.4 that the two radii add up to.
    for (short k = 0; k < 4; ++k) Launch(*b, b->subShots, k, D3DXVECTOR3(0.1f * k, 1, -2.0f + k), D3DXVECTOR3(0, 0, 1));
    // At x = 3 this one is far outside the radii, though its z lies within the beam's span, so it
    // shows that the sideways distance counts too.
    Launch(*b, b->subShots, 4, D3DXVECTOR3(3, 1, 0), D3DXVECTOR3(0, 0, 1));
    a->CheckShotClashes(ATTACK_SLOT_MAIN, ATTACK_SLOT_SUB, -1);
    // One check can end several shots of the other side, and the laser is not used up by the first
    // missile it meets.
    EXPECT_EQ(a->mainShots.live[0], 1);
    EXPECT_EQ(LiveCount(b->subShots), 1);
    EXPECT_EQ(b->subShots.live[4], 1);
}

TEST_F(ShotClashTest, FilterNamesTheOnlyRobotTested) {
    // Slot 2 shares a's team, because MakeRobot gives out teams as slot % 2. The clash expected
    // below is therefore between two robots of one team.
    Robot& c = MakeRobot(2, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, -20));
    Arm(*a, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 50, 0.2f, 0.1f);
    Arm(*b, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 50, 0.2f, 0.1f);
    Arm(c, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 50, 0.2f, 0.1f);
    Launch(*a, a->subShots, 0, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, -1));
    Launch(*b, b->subShots, 0, D3DXVECTOR3(0, 1, 0.1f), D3DXVECTOR3(0, 0, 1));
    Launch(c, c.subShots, 0, D3DXVECTOR3(0, 1, -0.1f), D3DXVECTOR3(0, 0, 1));
    // The filter is a robot slot. The missiles of b and c are both 0.1 from a's, so distance can't
    // explain why b's survives; naming slot 2 does.
    a->CheckShotClashes(ATTACK_SLOT_SUB, ATTACK_SLOT_SUB, 2);
    EXPECT_EQ(b->subShots.live[0], 1);
    EXPECT_EQ(c.subShots.live[0], 0);
}

TEST_F(ShotClashTest, YoungMineAndReturningHammerTakePartInNoClash) {
    Arm(*a, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 50, 0.2f, 0.1f);
    Launch(*a, a->subShots, 0, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, -1));
    b->kind = ROBOT_KIND_SHIRA;
    Arm(*b, ATTACK_SLOT_OPTION, SHOT_KIND_SHIRA_MINE, 80, 0.3f, 0.1f);
    Launch(*b, b->optionShots, 0, D3DXVECTOR3(0, 1, 0.1f), D3DXVECTOR3(0, 0, 1));
    // Launch leaves launchTime alone, so the mine's age has to be started by hand from the test
    // clock.
    b->optionShots.launchTime[0] = clock.Now();
    // At an age of 2999 the mine is still ignored, and the step of 1 below brings it to exactly
    // 3000, the first age at which it clashes. Both shots stay where they were, so time is the
    // only difference between the two checks.
    clock.Advance(2999);
    a->CheckShotClashes(ATTACK_SLOT_SUB, ATTACK_SLOT_OPTION, -1);
    EXPECT_EQ(a->subShots.live[0], 1);
    EXPECT_EQ(b->optionShots.live[0], 1);
    clock.Advance(1);
    a->CheckShotClashes(ATTACK_SLOT_SUB, ATTACK_SLOT_OPTION, -1);
    EXPECT_EQ(a->subShots.live[0], 0);
    EXPECT_EQ(b->optionShots.live[0], 0);

    Arm(*b, ATTACK_SLOT_MAIN, SHOT_KIND_GYGES_HAMMER, 80, 0.5f, 0.1f);
    // Missile 0 ended in the clash with the mine, so a fresh one goes into index 1.
    Launch(*a, a->subShots, 1, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, -1));
    Launch(*b, b->mainShots, 0, D3DXVECTOR3(0, 1, 0.1f), D3DXVECTOR3(0, 0, 1));
    // State 1 is a hammer on its way back and state 0 one on its way out. The missile survives the
    // first check although the two shots are just 0.1 apart.
    b->mainShots.state[0] = 1;
    a->CheckShotClashes(ATTACK_SLOT_SUB, ATTACK_SLOT_MAIN, -1);
    EXPECT_EQ(a->subShots.live[1], 1);
    // A hammer on its way out turns back instead of ending.
    b->mainShots.state[0] = 0;
    a->CheckShotClashes(ATTACK_SLOT_SUB, ATTACK_SLOT_MAIN, -1);
    EXPECT_EQ(a->subShots.live[1], 0);
    EXPECT_EQ(b->mainShots.live[0], 1);
    EXPECT_EQ(b->mainShots.state[0], 1);
}

TEST_F(ShotClashTest, WaveHoldsAGrowingBeamAtItsSurface) {
    a->kind = ROBOT_KIND_GYGES;
    Arm(*a, ATTACK_SLOT_OPTION, SHOT_KIND_GYGES_WAVE, 0, 1.0f, 0.1f);
    // Arm sets the scale to 1.0 and the growth to 0.1, so these two lines have to come after it.
    // With no growth, the wave's size does not depend on its age.
    a->explosionScale[ATTACK_SLOT_OPTION] = 4.0f;
    a->explosionGrowth[ATTACK_SLOT_OPTION] = 0.0f;
    Launch(*a, a->optionShots, 0, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1));  // radius 2
    Arm(*b, ATTACK_SLOT_SUB, SHOT_KIND_GROWING_BEAM, 30, 0.5f, 0.0f);
    b->subSpeed = 0.25f;
    // The beam grows toward a; its tip (its far end) is at z = 1, inside the wave, and it
    // reaches back 7 units toward b.
    Launch(*b, b->subShots, 0, D3DXVECTOR3(0, 1, 1), D3DXVECTOR3(0, 0, 1));
    b->subShots.beamEnd[0] = D3DXVECTOR3(0, 1, 1);
    // Reaching back 7 from z = 1, the beam spans z from -6 to 1 and so crosses the wave's surface
    // at z = -2 on b's side.
    b->subShots.beamHitDistance[0] = 7.0f;
    a->CheckShotClashes(ATTACK_SLOT_OPTION, ATTACK_SLOT_SUB, -1);
    EXPECT_EQ(b->subShots.live[0], 1);
    // Held back: this frame's growth brings the tip no further than where it met the wave.
    EXPECT_NEAR(b->subShots.position[0].z + b->subSpeed, 1.0f, 1e-5f);
    // Holding a beam back counts as a hit for neither side.
    EXPECT_EQ(g_BattleStats[0].hits, 0u);
    EXPECT_EQ(g_BattleStats[1].hits, 0u);

    // Any other swept shot it reaches is destroyed.
    Arm(*b, ATTACK_SLOT_MAIN, SHOT_KIND_LASER, 30, 0.2f, 0.0f);
    // The laser has the same tip, direction and reach as the growing beam above, so its different
    // fate comes from its kind. The wave itself stays live after destroying it.
    Launch(*b, b->mainShots, 0, D3DXVECTOR3(0, 1, 1), D3DXVECTOR3(0, 0, 1));
    b->mainShots.beamHitDistance[0] = 7.0f;
    a->CheckShotClashes(ATTACK_SLOT_OPTION, ATTACK_SLOT_MAIN, -1);
    EXPECT_EQ(b->mainShots.live[0], 0);
    EXPECT_EQ(a->optionShots.live[0], 1);
}

TEST_F(ShotClashTest, YoungExplosionDestroysVanishingShots) {
    Arm(*b, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 50, 0.2f, 0.1f);
    Launch(*b, b->subShots, 0, D3DXVECTOR3(0, 1, 0.5f), D3DXVECTOR3(0, 0, 1));
    Launch(*b, b->subShots, 1, D3DXVECTOR3(0, 1, 5), D3DXVECTOR3(0, 0, 1));
    // The explosion belongs to slot 0, stands at (0, 1, 0) and lasts 20 frames. The first missile
    // is 0.5 away from it and the second 5, out of its reach.
    g_Explosions.Spawn(0, 0, 0, 0, 1, 0, 40.0f, 1.0f, 0.0f, 20);
    // Setting the frame by hand pins the age limit: with a life of 20, frame 10 is already too old
    // and frame 9 is the last that destroys a shot.
    g_Explosions.records[0][g_Explosions.next[0]].frame = 10;
    a->CheckBlastsVsShots(ATTACK_SLOT_SUB);
    EXPECT_EQ(b->subShots.live[0], 1);  // past half its life
    g_Explosions.records[0][g_Explosions.next[0]].frame = 9;
    a->CheckBlastsVsShots(ATTACK_SLOT_SUB);
    EXPECT_EQ(b->subShots.live[0], 0);
    EXPECT_EQ(b->subShots.live[1], 1);
}

// Stands an attacker of team 0 at z = 1.5 before a victim of team 1 at the origin. A test picks
// the strike through the torso motion, places weapon spheres with Blade and then runs a check on
// the robot that is to suffer the result, since CheckMeleeHits and CheckMeleeClashes change the
// recovery of their own robot.
class MeleeTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        attacker = &MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 1.5f));
        victim = &MakeRobot(1, ROBOT_KIND_PHILO);
        // Torso motion 11 reads damage entry 0; motion 23 reads damage entry 7 and reaction entry
        // 1.
        attacker->meleeDamage[0] = 30;
        attacker->meleeDamage[7] = 60;
        attacker->meleeReaction[1] = HIT_REACTION_KNOCKDOWN;
        attacker->meleeShotId = CountShot(0);
    }
    // The attacker's weapon sphere w enabled at the point.
    static void Blade(Robot& r, short w, D3DXVECTOR3 at) {
        // MakeRobot leaves these nodes without a parent, so the local position set here is also
        // the world position. It disables the spheres as well, so those a test doesn't place take
        // no part.
        r.weaponSphereNodes[w].SetPosition(at.x, at.y, at.z);
        r.weaponSphereEnabled[w] = 1;
    }
    Robot* attacker = nullptr;
    Robot* victim = nullptr;
};

TEST_F(MeleeTest, StrikeTableByTorsoMotion) {
    struct Case {
        short kind, motion;
        uint8_t dash;
        bool hurts;
        short damage, reaction, source, index;
    } cases[] = {
        {ROBOT_KIND_PHILO, 11, 0, true, 30, 1, 5, 0},  {ROBOT_KIND_PHILO, 23, 0, true, 60, 2, 6, 0},
        {ROBOT_KIND_PHILO, 24, 0, false, 0, 0, 0, 0},  {ROBOT_KIND_PHILO, 24, 1, true, 60, 2, 6, 0},
        {ROBOT_KIND_CERBE, 4, 0, true, 45, 3, 6, 5},   {ROBOT_KIND_PHILO, 4, 0, false, 0, 0, 0, 0},
        {ROBOT_KIND_BACC, 40, 0, true, 99, 5, 2, 0},   {ROBOT_KIND_PHILO, 40, 0, false, 0, 0, 0, 0},
        {ROBOT_KIND_PHILO, 13, 0, false, 0, 0, 0, 0},  // damage -1: that step does not hurt
        {ROBOT_KIND_PHILO, 7, 0, false, 0, 0, 0, 0},
    };
    // The motion alone does not decide: 24 hurts just with the dash state set, 4 just for a cerbe
    // and 40 just for a bacc, where the numbers come from the option weapon instead of the melee
    // tables.
    for (const Case& c : cases) {
        Robot& r = MakeRobot(2, c.kind);
        // The entries hold different values, so the damage that comes out tells which one was
        // read: 45, for example, can only be entry 11.
        r.meleeDamage[0] = 30;
        r.meleeDamage[1] = -1;
        r.meleeDamage[7] = 60;
        r.meleeDamage[11] = 45;
        r.meleeReaction[1] = 2;
        r.meleeReaction[5] = 3;
        r.optionDamage = 99;
        r.optionReaction = 5;
        // MakeRobot sets the torso motion and the dash state to 0, so both must be written after
        // it.
        r.channelMotion[MOTION_CHANNEL_TORSO] = c.motion;
        r.dashState = c.dash;
        MeleeStrike s{};
        EXPECT_EQ(MeleeStrikeOf(r, &s), c.hurts) << c.kind << " " << c.motion;
        if (!c.hurts) continue;
        EXPECT_EQ(s.damage, c.damage) << c.motion;
        EXPECT_EQ(s.reaction, c.reaction) << c.motion;
        EXPECT_EQ(s.source, c.source) << c.motion;
        EXPECT_EQ(s.index, c.index) << c.motion;
    }
}

TEST_F(MeleeTest, StrikeHitsOnceAndCountsOncePerShotId) {
    attacker->channelMotion[MOTION_CHANNEL_TORSO] = 11;
    // The blade is 0.6 from the centre of body sphere 1 and the radii add up to 0.5 + 0.3 = 0.8,
    // so it touches. With sphere 3 in the body too, two contacts in one check still cost a single
    // 30.
    Blade(*attacker, 2, Centre(*victim, 1) + D3DXVECTOR3(0, 0, 0.6f));
    Blade(*attacker, 3, Centre(*victim, 2));
    victim->CheckMeleeHits();
    EXPECT_EQ(victim->armour, 970);
    EXPECT_EQ(victim->recoveryFrames, 4);  // a philo's strike
    // Recovering: the strike's later frames do nothing.
    victim->CheckMeleeHits();
    EXPECT_EQ(victim->armour, 970);
    // After the recovery the same strike hurts again but counts no second hit.
    victim->recoveryFrames = 0;
    victim->CheckMeleeHits();
    EXPECT_EQ(victim->armour, 940);
    EXPECT_EQ(g_BattleStats[0].hits, 1u);
    EXPECT_EQ(g_BattleStats[1].hitsTaken, 0u);  // nobody aimed at the victim
}

TEST_F(MeleeTest, PhiloAndIcarusStrikesLeaveFourRecoveryFrames) {
    attacker->channelMotion[MOTION_CHANNEL_TORSO] = 23;
    Blade(*attacker, 0, Centre(*victim, 0));
    victim->CheckMeleeHits();
    EXPECT_EQ(victim->recoveryFrames, 8);  // 4, doubled by the knockdown
    EXPECT_EQ(victim->reactionKind, HIT_REACTION_KNOCKDOWN);

    // This rebuilds the robot that victim points at, with full armour and no recovery. The
    // attacker is not rebuilt, so its blade is still enabled at the same place.
    Robot& other = MakeRobot(1, ROBOT_KIND_PHILO);
    attacker->kind = ROBOT_KIND_GIGA;
    // Motion 11 brings no knockdown, so the 8 frames expected for a giga are its undoubled number,
    // against 4 for a philo.
    attacker->channelMotion[MOTION_CHANNEL_TORSO] = 11;
    other.CheckMeleeHits();
    EXPECT_EQ(other.recoveryFrames, 8);
}

TEST_F(MeleeTest, CrossedSwordsPushOnlyTheRobotResolving) {
    Robot& third = MakeRobot(2, ROBOT_KIND_PHILO, D3DXVECTOR3(3, 0, 0));
    const D3DXVECTOR3 meet(0, 1, 0.75f);
    Blade(*attacker, 0, meet);
    // The victim's blade is 0.1 from both of the other blades, well within the 0.6 that two weapon
    // radii make, yet the expected result is a single push. The torso motions are still 0: enabled
    // spheres are enough for a clash, without a strike under way.
    Blade(*victim, 1, meet + D3DXVECTOR3(0, 0, -0.1f));
    Blade(third, 0, meet + D3DXVECTOR3(0, 0, -0.2f));
    victim->meleeShotId = CountShot(1);
    victim->CheckMeleeClashes();
    EXPECT_EQ(victim->recoveryFrames, 8);
    EXPECT_EQ(victim->clashPush, 1);
    EXPECT_EQ(victim->guardPushFrames, 15);
    EXPECT_LT(victim->guardPushVelocity.z, 0.0f);  // away from the attacker at +z
    // The other two robots are left as they were, which keeps the result from depending on which
    // robot is resolved first.
    EXPECT_EQ(attacker->recoveryFrames, 0);
    EXPECT_EQ(third.recoveryFrames, 0);
    EXPECT_EQ(g_BattleStats[0].hits, 1u);
    EXPECT_EQ(g_BattleStats[1].hits, 1u);
    // The attacker finds the clash in its own resolution.
    attacker->CheckMeleeClashes();
    EXPECT_EQ(attacker->recoveryFrames, 8);
    EXPECT_GT(attacker->guardPushVelocity.z, 0.0f);
}

TEST_F(MeleeTest, GigaSpinAndZephDiveNeverClash) {
    const D3DXVECTOR3 meet(0, 1, 0.75f);
    Blade(*attacker, 0, meet);
    // The two spheres coincide, so distance can't be what prevents the clash; the attacker's kind
    // together with its torso motion is.
    Blade(*victim, 0, meet);
    attacker->kind = ROBOT_KIND_GIGA;
    attacker->channelMotion[MOTION_CHANNEL_TORSO] = 30;
    victim->CheckMeleeClashes();
    EXPECT_EQ(victim->recoveryFrames, 0);
    attacker->kind = ROBOT_KIND_ZEPH;
    attacker->channelMotion[MOTION_CHANNEL_TORSO] = 33;
    // The zeph's dive is checked from both sides: it neither pushes the other robot nor is pushed
    // itself.
    victim->CheckMeleeClashes();
    attacker->CheckMeleeClashes();
    EXPECT_EQ(victim->recoveryFrames, 0);
    EXPECT_EQ(attacker->recoveryFrames, 0);
}
