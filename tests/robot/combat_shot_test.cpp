// Shots and blasts against a robot: capsules and sampled shapes against the body spheres, what a
// hit does to the shot, mines, hooks, deflections and the four-blast cap.
#include "robot/battle_stats.h"
#include "robot/shot_hits.h"
#include "tests/robot/combat_fixture.h"
#include "weapons/explosions.h"

// Puts shots and explosions next to a victim, runs CheckShotHits or CheckBlastHits on it, and
// reads back armour, recovery frames, reaction and what became of the shot. A shot test arms an
// attack slot, launches into the shooter's table, adjusts fields of that one shot and then checks,
// in that order. The victim does the testing, while the shot stays in its shooter's table. Armour
// starts at 1000, so an expected 960 means 40 damage. The tables that use robots call Fresh before
// each case, because damage and recovery frames would carry over into the next.
class ShotHitTest : public CombatTest {
protected:
    // Shooter in slot 0 at z = 8, victim in slot 1 at the origin (spheres at y 0.5, 1.1, 1.7).
    void SetUp() override {
        CombatTest::SetUp();
        Fresh();
    }
    // Both robots made again and no explosion left, for the next case of a table.
    void Fresh() {
        // Cleared along with the robots, so an explosion read later in a case cannot be one left
        // by the case before.
        g_Explosions.ResetAll();
        shooter = &MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 8));
        victim = &MakeRobot(1, ROBOT_KIND_PHILO);
    }
    Robot* shooter = nullptr;
    Robot* victim = nullptr;
};

// With a beam radius of 0.2, an offset of 0.65 still touches a body sphere and 0.75 does not,
// which brackets the sum of the two radii. The beam of length 0.3 has its head at z = -1 and ends
// at z = -0.7, still behind the victim, while length 6 reaches z = 5 and passes right through it.
TEST_F(ShotHitTest, LaserCapsuleHitsTheSpheresItPasses) {
    struct Case {
        float x;       // the beam's sideways offset
        float length;  // how far back from its head the beam reaches
        bool hit;
    } cases[] = {{0.0f, 6.0f, true}, {0.65f, 6.0f, true}, {0.75f, 6.0f, false}, {0.0f, 0.3f, false}};
    for (const Case& c : cases) {
        Fresh();
        Arm(*shooter, ATTACK_SLOT_MAIN, SHOT_KIND_LASER, 40, 0.2f, 0.0f);
        // The beam's head is past the victim; the beam reaches back toward the shooter.
        Launch(*shooter, shooter->mainShots, 0, D3DXVECTOR3(c.x, 1.1f, -1.0f), D3DXVECTOR3(0, 0, -1));
        // For a beam the reach comes from this field and not from the length given to Arm, which
        // is 0 here.
        shooter->mainShots.beamHitDistance[0] = c.length;
        victim->CheckShotHits(ATTACK_SLOT_MAIN);
        EXPECT_EQ(victim->armour, c.hit ? 960 : 1000) << c.x << " " << c.length;
        // A beam flies on through what it hits.
        EXPECT_EQ(shooter->mainShots.live[0], 1);
        EXPECT_EQ(victim->recoveryFrames, c.hit ? 8 : 0);
    }
}

TEST_F(ShotHitTest, UnarmedLaserDoesNotHit) {
    Arm(*shooter, ATTACK_SLOT_MAIN, SHOT_KIND_LASER, 40, 0.2f, 0.0f);
    Launch(*shooter, shooter->mainShots, 0, D3DXVECTOR3(0, 1.1f, -1.0f), D3DXVECTOR3(0, 0, -1));
    shooter->mainShots.beamHitDistance[0] = 6.0f;
    // The beam is otherwise the one that hits in the first case of the table above, so this flag
    // alone makes the difference. It is cleared after Launch, which leaves a shot ready to hit.
    shooter->mainShots.hitArmed[0] = 0;
    victim->CheckShotHits(ATTACK_SLOT_MAIN);
    EXPECT_EQ(victim->armour, 1000);
}

// A long missile is tested at its tail, middle and head; a round one at its middle alone.
TEST_F(ShotHitTest, SampledShotReachesWithItsHead) {
    struct Case {
        float length;
        bool hit;
    } cases[] = {{1.0f, true}, {0.1f, false}};
    // The middle lies at z = 1.1, too far out to touch. With length 1.0 the samples sit at z =
    // 1.6, 1.1 and 0.6, and the last is near enough to the lowest sphere. With length 0.1 no part
    // of the missile comes close.
    for (const Case& c : cases) {
        Fresh();
        Arm(*shooter, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 70, 0.2f, c.length);
        Launch(*shooter, shooter->subShots, 2, D3DXVECTOR3(0, 0.5f, 1.1f), D3DXVECTOR3(0, 0, -1));
        victim->CheckShotHits(ATTACK_SLOT_SUB);
        EXPECT_EQ(victim->armour, c.hit ? 930 : 1000) << c.length;
        EXPECT_EQ(shooter->subShots.live[2], c.hit ? 0 : 1);
        if (c.hit) {
            // Missiles leave four recovery frames and explode at their middle.
            EXPECT_EQ(victim->recoveryFrames, 4);
            // After a spawn, next holds the index of the record just filled, not of a free one, so
            // this is the explosion of the hit above.
            const Explosion& x = g_Explosions.records[0][g_Explosions.next[0]];
            EXPECT_TRUE(x.Live());
            EXPECT_NEAR(x.position.z, 1.1f, 1e-5f);
            // explosionShotIds runs parallel to the explosion records and ties a blast to the shot
            // that caused it. The id can still be read from the table after the shot has gone out.
            EXPECT_EQ(shooter->explosionShotIds[g_Explosions.next[0]], shooter->subShots.shotId[2]);
            EXPECT_EQ(g_BattleStats[0].hits, 1u);
        }
    }
}

// The victim's own bullet starts inside its middle sphere, so ownership is what spares it. The
// shooter's two bullets then take 5 each, giving 990. Since a bullet leaves no recovery frames,
// the first does not shield the victim from the second.
TEST_F(ShotHitTest, OwnShotsNeverHitAndBulletsGiveNoRecovery) {
    Arm(*victim, ATTACK_SLOT_MAIN, SHOT_KIND_VULCAN, 5, 0.3f, 0.1f);
    Launch(*victim, victim->mainShots, 0, Centre(*victim, 1), D3DXVECTOR3(0, 0, 1));
    victim->CheckShotHits(ATTACK_SLOT_MAIN);
    EXPECT_EQ(victim->armour, 1000);

    Arm(*shooter, ATTACK_SLOT_MAIN, SHOT_KIND_VULCAN, 5, 0.3f, 0.1f);
    Launch(*shooter, shooter->mainShots, 0, Centre(*victim, 1), D3DXVECTOR3(0, 0, -1));
    Launch(*shooter, shooter->mainShots, 1, Centre(*victim, 2), D3DXVECTOR3(0, 0, -1));
    victim->CheckShotHits(ATTACK_SLOT_MAIN);
    // Both bullets of the burst land in the same call.
    EXPECT_EQ(victim->armour, 990);
    EXPECT_EQ(victim->recoveryFrames, 0);
    EXPECT_EQ(LiveCount(shooter->mainShots), 0);
}

TEST_F(ShotHitTest, OptionShotsHitOnlyWhereTheKindAllowsIt) {
    Arm(*shooter, ATTACK_SLOT_OPTION, SHOT_KIND_MISSILE, 30, 0.2f, 0.1f);
    Launch(*shooter, shooter->optionShots, 0, Centre(*victim, 0), D3DXVECTOR3(0, 0, -1));
    victim->CheckShotHits(ATTACK_SLOT_OPTION);
    EXPECT_EQ(victim->armour, 1000);
    // The shot was passed over and not used up by the first check, so setting this on the shooter
    // is enough for the same shot to take its 30.
    shooter->optionShotsHit = 1;
    victim->CheckShotHits(ATTACK_SLOT_OPTION);
    EXPECT_EQ(victim->armour, 970);
}

// The mine goes through three checks, each of which changes one condition: too early, then armed
// but near a team mate, then armed near an opponent. It has to survive the first two for the last
// one to mean anything.
TEST_F(ShotHitTest, MineArmsAfterThreeSecondsAndOnlyExplodes) {
    shooter->kind = ROBOT_KIND_SHIRA;
    shooter->optionShotsHit = 1;
    Arm(*shooter, ATTACK_SLOT_OPTION, SHOT_KIND_SHIRA_MINE, 80, 0.3f, 0.1f);
    // Within 5 of the victim plus its body radius.
    Launch(*shooter, shooter->optionShots, 4, D3DXVECTOR3(0, 1.1f, 5.3f), D3DXVECTOR3(0, 0, 1));
    // Arming is measured in clock milliseconds from this time: at 2999 the mine still sleeps, at
    // 3000 it is ready.
    shooter->optionShots.launchTime[4] = clock.Now();
    clock.Advance(2999);
    victim->CheckShotHits(ATTACK_SLOT_OPTION);
    EXPECT_EQ(shooter->optionShots.live[4], 1);

    // Its own team never sets it off.
    clock.Advance(1);
    victim->team = shooter->team;
    victim->CheckShotHits(ATTACK_SLOT_OPTION);
    EXPECT_EQ(shooter->optionShots.live[4], 1);

    // Teams are numbered 0 and 1, so this gives the other side.
    victim->team = 1 - shooter->team;
    victim->CheckShotHits(ATTACK_SLOT_OPTION);
    EXPECT_EQ(shooter->optionShots.live[4], 0);
    // Setting the mine off does not apply its 80 damage directly. It leaves an explosion, and
    // hurting robots with that is the work of CheckBlastHits, which is not called here.
    EXPECT_EQ(victim->armour, 1000);
    EXPECT_EQ(victim->recoveryFrames, 0);
    EXPECT_TRUE(g_Explosions.records[0][g_Explosions.next[0]].Live());
}

TEST_F(ShotHitTest, HornHooksLightRobotsThatDoNotGuardIt) {
    struct Case {
        short weight;
        bool guarding;
        bool hooked;
    } cases[] = {{1, false, true}, {3, false, false}, {1, true, false}};
    for (const Case& c : cases) {
        Fresh();
        shooter->kind = ROBOT_KIND_TARTA;
        Arm(*shooter, ATTACK_SLOT_SUB, SHOT_KIND_TARTA_HORN, 20, 0.3f, 0.1f);
        Launch(*shooter, shooter->subShots, 5, Centre(*victim, 1), D3DXVECTOR3(0, 0, -1));
        victim->weightClass = c.weight;
        victim->guarding = c.guarding;
        victim->CheckShotHits(ATTACK_SLOT_SUB);
        // hookOwner holds the slot of the robot whose horn caught this one, here 0, and -1 when
        // there is none.
        EXPECT_EQ(victim->hookOwner, c.hooked ? 0 : -1) << c.weight << c.guarding;
        EXPECT_EQ(shooter->subShots.state[5], c.hooked ? 1 : 0);
        // The horn flies on in any case.
        EXPECT_EQ(shooter->subShots.live[5], 1);
        if (c.hooked) {
            // The hook owner's sub shots pass a hooked robot by.
            victim->recoveryFrames = 0;
            victim->CheckShotHits(ATTACK_SLOT_SUB);
            EXPECT_EQ(victim->armour, 980);
            EXPECT_EQ(victim->hookSlot, ATTACK_SLOT_SUB);
            EXPECT_EQ(victim->hookShot, 5);
        }
    }
}

// A guarding kaede with its shield bubble up reverses the bullet: it flies toward +z, targets slot
// 0 and records slot 1 as its deflector. A deflection counts as no hit, so the shooter's
// statistics and the kaede's recovery frames stay at zero.
TEST_F(ShotHitTest, KaedeTurnsAGuardedLaserBackAtItsShooter) {
    victim->kind = ROBOT_KIND_KAEDE;
    victim->guarding = 1;
    victim->shieldBubbleSize = 1.0f;
    Face(*victim, 0);
    Arm(*shooter, ATTACK_SLOT_MAIN, SHOT_KIND_VULCAN, 25, 0.3f, 0.1f);
    Launch(*shooter, shooter->mainShots, 0, Centre(*victim, 1), D3DXVECTOR3(0, 0, -1));
    victim->CheckShotHits(ATTACK_SLOT_MAIN);
    ShotTable& t = shooter->mainShots;
    EXPECT_EQ(t.deflectedBy[0], 1);
    EXPECT_EQ(t.live[0], 1);
    EXPECT_EQ(t.target[0].robot, 0);
    EXPECT_GT(t.direction[0].z, 0.9f);
    EXPECT_EQ(victim->recoveryFrames, 0);
    EXPECT_EQ(g_BattleStats[0].hits, 0u);

    // Now it can hit its own shooter, and never the kaede again.
    victim->CheckShotHits(ATTACK_SLOT_MAIN);
    EXPECT_EQ(victim->armour, 1000);
    // The bullet is still in the shooter's main table, so the shooter now tests its own table. The
    // deflector mark lifts the usual exemption for own shots, and the 25 damage leaves 975.
    t.position[0] = Centre(*shooter, 1);
    shooter->CheckShotHits(ATTACK_SLOT_MAIN);
    EXPECT_EQ(shooter->armour, 975);
}

TEST_F(ShotHitTest, DamageRulesOfTheShooters) {
    struct Case {
        short shooterKind, attackSlot, shotKind, damage;
        short state, variant;
        short armour;
    } cases[] = {
        {ROBOT_KIND_ICARUS, ATTACK_SLOT_SUB, SHOT_KIND_ICARUS_LASER, 40, 1, 0, 1000},  // still charging
        {ROBOT_KIND_ICARUS, ATTACK_SLOT_SUB, SHOT_KIND_ICARUS_LASER, 40, 2, 0, 930},   // x 1.75
        {ROBOT_KIND_ICARUS, ATTACK_SLOT_SUB, SHOT_KIND_ICARUS_LASER, 40, 0, 0, 960},
        {ROBOT_KIND_MASA, ATTACK_SLOT_MAIN, SHOT_KIND_MASA_ARROW, 50, 10, 0, 920},     // x 1.6
    };
    for (const Case& c : cases) {
        Fresh();
        // Set after Fresh, which makes the shooter a philo again.
        shooter->kind = c.shooterKind;
        Arm(*shooter, c.attackSlot, c.shotKind, c.damage, 0.3f, 0.1f);
        ShotTable& t = c.attackSlot == ATTACK_SLOT_SUB ? shooter->subShots : shooter->mainShots;
        // The arrow is tested at its tip, one main length ahead.
        Launch(*shooter, t, 0, Centre(*victim, 1), D3DXVECTOR3(0, 0, -1));
        t.state[0] = c.state;
        t.variant[0] = c.variant;
        victim->CheckShotHits(c.attackSlot);
        EXPECT_EQ(victim->armour, c.armour) << c.shotKind << " " << c.state;
    }
}

// The damage of 50.9 counts as 50, cut off and not rounded. Kinds 1 and 2 do half of it, 25, while
// kinds 3 and 0 do all 50. The reaction does not follow the damage: kinds 1 and 0 share the hard
// knockdown.
TEST_F(ShotHitTest, ThrownBladesByBladeKind) {
    struct Case {
        uint8_t bladeKind;
        short armour, reaction;
    } cases[] = {{1, 975, HIT_REACTION_HARD_KNOCKDOWN},
                 {2, 975, HIT_REACTION_FLINCH},
                 {3, 950, HIT_REACTION_KNOCKDOWN},
                 {0, 950, HIT_REACTION_HARD_KNOCKDOWN}};
    for (const Case& c : cases) {
        Fresh();
        shooter->bladeDamage = 50.9f;
        // A blade's shape comes from the shooter's mesh box and node scale and not from Arm. Both
        // are set again for each case because Fresh has replaced the robot.
        shooter->bladeMesh.boxMax = D3DXVECTOR3(0.5f, 0.05f, 0.1f);
        shooter->bladeNode.scale = 1.0f;
        Launch(*shooter, shooter->bladeShots, 0, Centre(*victim, 1) + D3DXVECTOR3(0, 0, 0.2f), D3DXVECTOR3(0, 0, -1));
        shooter->bladeShots.bladeKind[0] = c.bladeKind;
        victim->CheckShotHits(ATTACK_SLOT_BLADE);
        EXPECT_EQ(victim->armour, c.armour) << (int)c.bladeKind;
        EXPECT_EQ(victim->reactionKind, c.reaction) << (int)c.bladeKind;
        // A blade flies on.
        EXPECT_EQ(shooter->bladeShots.live[0], 1);
    }
}

// A robot that is recovering lets further shots through, so these counts decide how soon it can be
// hurt again. Zero lets a whole burst land.
TEST(ShotRecoveryFramesTest, ByKind) {
    struct Case {
        short kind, frames;
    } cases[] = {{5, 0}, {6, 0}, {8, 0}, {15, 0}, {27, 0}, {10, 4}, {11, 4}, {12, 4}, {25, 4},
                 {9, 6}, {31, 10}, {1, 8}, {7, 8}, {32, 8}};
    for (const Case& c : cases) EXPECT_EQ(ShotRecoveryFrames(c.kind), c.frames) << c.kind;
}

// Fixture for explosions without any shot: the owner stands in slot 0 and the victim in slot 1,
// and blasts are spawned directly where a test wants them.
class BlastHitTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        owner = &MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 8));
        victim = &MakeRobot(1, ROBOT_KIND_PHILO);
    }
    // The default duration of 20 leaves a new blast in its harmful first half, so a test need not
    // set its frame.
    void Blast(short ownerSlot, D3DXVECTOR3 at, float damage, uint16_t duration = 20) {
        g_Explosions.Spawn(0, ownerSlot, 0, at.x, at.y, at.z, damage, 1.0f, 0.0f, duration);
    }
    Robot* owner = nullptr;
    Robot* victim = nullptr;
};

// Six blasts of 10 overlap the victim, but four count: 1000 - 40 = 960.
TEST_F(BlastHitTest, AtMostFourBlastsHurtInOneFrame) {
    for (int i = 0; i < 6; ++i) Blast(0, Centre(*victim, 1), 10.0f);
    victim->CheckBlastHits();
    EXPECT_EQ(victim->armour, 960);
    EXPECT_EQ(victim->recoveryFrames, 8);
}

// Half of 20 is 10, so frame 9 is the last that hurts and frame 10 the first that does not.
TEST_F(BlastHitTest, OnlyTheFirstHalfOfABlastHurts) {
    Blast(0, Centre(*victim, 1), 10.0f, 20);
    g_Explosions.records[0][g_Explosions.next[0]].frame = 9;
    victim->CheckBlastHits();
    EXPECT_EQ(victim->armour, 990);
    victim->armour = 1000;
    g_Explosions.records[0][g_Explosions.next[0]].frame = 10;
    victim->CheckBlastHits();
    EXPECT_EQ(victim->armour, 1000);
}

TEST_F(BlastHitTest, OwnBlastsHurtOnlyUnderRuleThree) {
    Blast(1, Centre(*victim, 1), 10.0f);
    victim->CheckBlastHits();
    EXPECT_EQ(victim->armour, 1000);
    // The blast is not used up by the first check, so the same one hurts once the rule changes.
    g_GameState.battleRule = 3;
    victim->CheckBlastHits();
    EXPECT_EQ(victim->armour, 990);
}

TEST_F(BlastHitTest, BlastPushesAwayFromItsCentre) {
    // The centre lies to the +x side of the middle sphere, so the push must point toward -x.
    Blast(0, Centre(*victim, 1) + D3DXVECTOR3(0.5f, 0, 0), 10.0f);
    victim->CheckBlastHits();
    EXPECT_LT(victim->knockBackVelocity.x, 0.0f);
    EXPECT_EQ(victim->reactionKind, HIT_REACTION_FLINCH);
}
