// A hit on a robot: the guard cone, the damage factors, the shield, the heavy-hit boundary, the
// damage messages, the hook and who may declare a destruction.
#include <cmath>

#include "robot/battle_stats.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "tests/robot/combat_fixture.h"
#include "weapons/impact_pools.h"
#include "weapons/shot_steps.h"

namespace {

// Uses the same convention as Face, so a heading means the same for a hit's source as for a turned
// body.
D3DXVECTOR3 FromHeading(float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    return D3DXVECTOR3(std::sin(a), 0, std::cos(a));
}

}  // namespace

// Drives ApplyHit directly with hand-made records, so no shot or blade has to touch first.
// ApplyHit returns whether the hit was guarded, and the robot's fields show the rest.
class HitTest : public CombatTest {};

// The victim faces +Z; a hit from straight ahead travels along -Z. The offset turns the hit's
// source around the victim, seen from above.
TEST_F(HitTest, GuardConeCoversSeventyDegreesEitherSideOfTheFront) {
    // The angles 69 and 71 on both sides close in on the 70 degree limit without testing the limit
    // itself, where rounding could tip the result.
    struct Case {
        float offset;
        bool guarded;
    } cases[] = {{0, true}, {69, true}, {-69, true}, {71, false}, {-71, false}, {90, false}, {180, false}};
    for (const Case& c : cases) {
        Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
        // The attacker stays in front in all cases, even when the hit comes from behind. The guard
        // is therefore judged by the hit's direction and not by where the attacker stands.
        MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
        v.guarding = 1;
        const D3DXVECTOR3 towardSource = FromHeading(c.offset);
        // The record holds the direction of travel, which is the opposite of the direction toward
        // the source.
        EXPECT_EQ(v.ApplyHit(Hit(0, -towardSource, 50)), c.guarded) << c.offset;
        EXPECT_EQ(v.armour, c.guarded ? 1000 : 950) << c.offset;
    }
    // Without the guard up nothing is guarded.
    Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
    EXPECT_FALSE(v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 50)));
}

TEST_F(HitTest, GuardFollowsTheBodyNotTheWorld) {
    Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
    MakeRobot(0, ROBOT_KIND_PHILO);
    v.guarding = 1;
    Face(v, 90);
    // Facing +X, the robot meets a hit that travels along -X head on. The next one comes from +Z,
    // now 90 degrees to the side and outside the cone.
    EXPECT_TRUE(v.ApplyHit(Hit(0, D3DXVECTOR3(-1, 0, 0), 10)));
    EXPECT_FALSE(v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 10)));
}

TEST_F(HitTest, ArmourDamageByFactors) {
    struct Case {
        float taken;
        bool attackerSpecial, victimSpecial;
        short damage, expected;
    } cases[] = {
        {1.0f, false, false, 100, 900}, {0.8f, false, false, 99, 921},  // 79.2 truncates to 79
        {1.0f, true, false, 100, 860},  {1.0f, false, true, 100, 950},
        {1.0f, true, true, 100, 930},   {0.5f, false, false, 3, 999},
    };
    for (const Case& c : cases) {
        // Both robots are rebuilt for each case, so armour starts at 1000 again.
        Robot& a = MakeRobot(0, ROBOT_KIND_ICARUS, D3DXVECTOR3(0, 0, 5));
        Robot& v = MakeRobot(1, ROBOT_KIND_ICARUS);
        a.specialState = c.attackerSpecial;
        v.specialState = c.victimSpecial;
        v.damageTakenFactor = c.taken;
        // A special attacker multiplies by 1.4 and a special victim by 0.5: 100 becomes 140, 50,
        // or 70 with both. The fraction is dropped, not rounded: 3 at a factor of 0.5 is 1.5,
        // which costs 1 and leaves 999.
        v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), c.damage));
        EXPECT_EQ(v.armour, c.expected) << c.taken << " " << c.attackerSpecial << c.victimSpecial;
    }
    // A special-mode attacker of another kind gets no bonus.
    Robot& a = MakeRobot(0, ROBOT_KIND_PHILO);
    a.specialState = 1;
    Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
    v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 100));
    EXPECT_EQ(v.armour, 900);
}

TEST_F(HitTest, GuardedHitCostsShieldByKind) {
    struct Case {
        short kind;
        bool special;
        float bubble;
        short shield;
        short guardFlag;
    } cases[] = {
        {ROBOT_KIND_PHILO, false, 0.0f, 300, 0},  {ROBOT_KIND_CERBE, false, 0.0f, 400, 1},
        {ROBOT_KIND_BACC, false, 1.5f, 400, 0},   {ROBOT_KIND_ICARUS, true, 0.0f, 350, 0},
        {ROBOT_KIND_ICARUS, false, 0.0f, 300, 0},
    };
    // A philo pays the full 100 from its shield and an icarus in special mode half of it. A cerbe
    // pays nothing and raises the guard flag, and a bacc with its bubble up pays nothing without
    // raising it.
    for (const Case& c : cases) {
        MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
        Robot& v = MakeRobot(1, c.kind);
        v.guarding = 1;
        v.specialState = c.special;
        v.shieldBubbleSize = c.bubble;
        // Starting at -1 shows that ApplyHit writes the flag in each case, including those where
        // the answer is 0.
        short flag = -1;
        HitRecord h = Hit(0, D3DXVECTOR3(0, 0, -1), 100);
        // Differs from the 8 that Hit fills in, so the recovery checked below must come from the
        // record.
        h.recoveryFrames = 6;
        h.guardFlag = &flag;
        EXPECT_TRUE(v.ApplyHit(h));
        EXPECT_EQ(v.shield, c.shield) << c.kind;
        EXPECT_EQ(flag, c.guardFlag) << c.kind;
        EXPECT_EQ(v.armour, 1000);
        EXPECT_EQ(v.recoveryFrames, 6);
        EXPECT_EQ(v.guardPushFrames, 15);
        // The push is 0.1 a frame along the hit's direction, away from its source.
        EXPECT_NEAR(v.guardPushVelocity.z, -0.1f, 1e-6f);
        EXPECT_EQ(v.reactionPending, 0);
    }
}

TEST_F(HitTest, BrokenShieldStaysAtZero) {
    MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
    Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
    v.guarding = 1;
    v.shield = 30;
    // 30 - 100 would be -70, but the gauge stops at 0. The second hit is still guarded: ApplyHit
    // goes by the guarding flag and does not need any shield left.
    EXPECT_TRUE(v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 100)));
    EXPECT_EQ(v.shield, 0);
    EXPECT_TRUE(v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 100)));
    EXPECT_EQ(v.shield, 0);
}

TEST_F(HitTest, GuardedShieldBreakCostsShieldThroughTheReaction) {
    MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
    Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
    v.guarding = 1;
    // The shield pays 400 - 150 = 250 as for a plain guarded hit, but unlike one this also starts
    // a reaction, a flinch with a long stun.
    EXPECT_TRUE(v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 150, HIT_REACTION_SHIELD_BREAK)));
    EXPECT_EQ(v.armour, 1000);
    EXPECT_EQ(v.shield, 250);
    EXPECT_EQ(v.reactionPending, 1);
    EXPECT_EQ(v.reactionKind, HIT_REACTION_FLINCH);
    EXPECT_EQ(v.stunFrames, 40);
    EXPECT_EQ(v.motionDurations[35], 5);

    // A second one while still recovering knocks the robot down and leaves the shield alone.
    EXPECT_TRUE(v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 150, HIT_REACTION_SHIELD_BREAK)));
    EXPECT_EQ(v.shield, 250);
    EXPECT_EQ(v.reactionKind, HIT_REACTION_SHIELD_BREAK);
}

TEST_F(HitTest, HeavyRobotShrugsOffKnockdownsUnderTwoHundredFifty) {
    struct Case {
        short weight, damage, reaction;
        short kind, recovery;
    } cases[] = {
        {3, 249, HIT_REACTION_KNOCKDOWN, HIT_REACTION_FLINCH, 16},
        {3, 250, HIT_REACTION_KNOCKDOWN, HIT_REACTION_KNOCKDOWN, 64},
        {3, 99, HIT_REACTION_KNOCKDOWN, HIT_REACTION_FLINCH, 8},
        {2, 249, HIT_REACTION_KNOCKDOWN, HIT_REACTION_KNOCKDOWN, 16},
        {2, 50, HIT_REACTION_HARD_KNOCKDOWN, HIT_REACTION_HARD_KNOCKDOWN, 16},
        {2, 50, HIT_REACTION_BLOW_AWAY, HIT_REACTION_BLOW_AWAY, 24},
        {4, 300, HIT_REACTION_BLOW_AWAY, HIT_REACTION_BLOW_AWAY, 96},
        {2, 50, HIT_REACTION_STUN, HIT_REACTION_FLINCH, 8},
    };
    // Recovery starts from the record's 8. A weight class of 3 or more multiplies it by 2 for 249
    // damage and by 4 from 250 up, but leaves it alone at 99. A knockdown then doubles the result
    // and a blow-away triples it: 8 x 4 x 2 = 64 and 8 x 4 x 3 = 96. At weight 2 the damage makes
    // no difference, so 249 with a knockdown gives 16.
    for (const Case& c : cases) {
        MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
        Robot& v = MakeRobot(1, ROBOT_KIND_GIGA);
        // MakeRobot sets the weight class to 1 whatever the kind, so the weight has to be written
        // after it.
        v.weightClass = c.weight;
        v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), c.damage, c.reaction));
        EXPECT_EQ(v.reactionKind, c.kind) << c.weight << " " << c.damage;
        EXPECT_EQ(v.recoveryFrames, c.recovery) << c.weight << " " << c.damage << " " << c.reaction;
    }
}

TEST_F(HitTest, KnockdownPushesAlongTheGroundAndLifts) {
    MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
    Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
    // The direction has length 5 and points partly down. The push drops the vertical part and is
    // then brought to 0.1 on the ground; scaling the whole vector instead would give a z of -0.08.
    HitRecord h = Hit(0, D3DXVECTOR3(0, -3, -4), 10, HIT_REACTION_KNOCKDOWN);
    v.ApplyHit(h);
    EXPECT_NEAR(v.knockBackVelocity.z, -0.1f, 1e-6f);
    EXPECT_NEAR(v.knockBackVelocity.y, 0.2f, 1e-6f);
    // The 20 is the robot's knockdownFrames; hardKnockdownFrames is 30 and would show if the wrong
    // one were used.
    EXPECT_EQ(v.motionDurations[37], 20);
    EXPECT_EQ(v.motionDurations[38], 20);

    // In space the lift follows the attacker's up axis.
    g_GameState.spaceArena = 1;
    Robot& w = MakeRobot(1, ROBOT_KIND_PHILO);
    // An up axis of length 2 still gives a lift of 0.2, so the axis is normalized first. The push
    // along the ground is the same as before.
    h.attackerUp = D3DXVECTOR3(2, 0, 0);
    w.ApplyHit(h);
    EXPECT_NEAR(w.knockBackVelocity.x, 0.2f, 1e-6f);
    EXPECT_NEAR(w.knockBackVelocity.y, 0.0f, 1e-6f);
    EXPECT_NEAR(w.knockBackVelocity.z, -0.1f, 1e-6f);

    Robot& s = MakeRobot(1, ROBOT_KIND_PHILO);
    // A stun stretches the record's 5 stun frames to 35.
    s.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 10, HIT_REACTION_STUN));
    EXPECT_EQ(s.stunFrames, 35);
}

TEST_F(HitTest, DamageStagesComeOneAHit) {
    MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
    Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
    // Makes the victim the local robot, whose damage is announced.
    g_GameState.localSlot = 1;
    // This leaves 100 of 1000 armour, past the limits of all three stages at once, yet just the
    // first is announced. The hits of 1 that follow bring out the others, one each.
    v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 900));
    EXPECT_EQ(g_MessageIds[3], BATTLE_MESSAGE_DAMAGE25);
    EXPECT_EQ(g_MessageSlots[3], 1);
    // New messages arrive at index 3, so an empty index 2 shows that a single one was posted.
    EXPECT_EQ(g_MessageSlots[2], MESSAGE_SLOT_EMPTY);
    v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 1));
    EXPECT_EQ(g_MessageIds[3], BATTLE_MESSAGE_DAMAGE50);
    v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 1));
    EXPECT_EQ(g_MessageIds[3], BATTLE_MESSAGE_DAMAGE75);
    EXPECT_EQ(g_HudBlocks[1].damageStage, BATTLE_MESSAGE_DAMAGE75);
    // Exactly 0 left: destroyed, but the breakdown message needs armour below 0.
    v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 98));
    EXPECT_EQ(v.state, ROBOT_STATE_DESTROYED);
    EXPECT_EQ(g_HudBlocks[1].damageStage, BATTLE_MESSAGE_DAMAGE75);
    // The enemy's boast is not shown to this robot's team.
    EXPECT_EQ(g_MessageIds[3], BATTLE_MESSAGE_DAMAGE75);
    EXPECT_EQ(g_BattleStats[1].deaths, 1u);
    EXPECT_EQ(g_BattleStats[0].kills, 1u);
}

TEST_F(HitTest, EnemyDamageIsNotAnnounced) {
    MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
    Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
    // The local slot is 0 here, so the same 900 damage as in the test above posts no message and
    // does not move the stage either.
    v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 900));
    EXPECT_EQ(g_MessageSlots[3], MESSAGE_SLOT_EMPTY);
    EXPECT_EQ(g_HudBlocks[1].damageStage, BATTLE_MESSAGE_START);
}

TEST_F(HitTest, TeamKillIsCountedAsAMiss) {
    // Slots 2 and 0 are on the same team, and slot 0 is also the local robot.
    MakeRobot(2, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
    Robot& v = MakeRobot(0, ROBOT_KIND_PHILO);
    v.ApplyHit(Hit(2, D3DXVECTOR3(0, 0, -1), 2000));
    EXPECT_EQ(v.state, ROBOT_STATE_DESTROYED);
    // The destroying hit does not leave armour below 0, however large the damage.
    EXPECT_EQ(v.armour, 0);
    EXPECT_EQ(g_BattleStats[2].sameTeamKills, 1u);
    EXPECT_EQ(g_BattleStats[2].kills, 0u);
    EXPECT_EQ(g_MessageIds[3], BATTLE_MESSAGE_MISS);
    // A destroyed robot takes further hits without being destroyed again.
    v.ApplyHit(Hit(2, D3DXVECTOR3(0, 0, -1), 10));
    EXPECT_EQ(g_BattleStats[0].deaths, 1u);
}

TEST_F(HitTest, NetworkBattleLeavesOtherPlayersRobotsToTheirOwners) {
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_GameState.localSlot = 0;
    g_NetPlayState.playerCount = 2;
    MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
    Robot& other = MakeRobot(1, ROBOT_KIND_PHILO);
    // A robot played by another person is not destroyed here: its armour is held at 1 until its
    // owner reports the destruction.
    g_PlayerSlots[1].state = SLOT_HUMAN;
    other.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 2000));
    EXPECT_EQ(other.armour, 1);
    EXPECT_EQ(other.state, ROBOT_STATE_ACTIVE);
    EXPECT_EQ(g_BattleStats[1].deaths, 0u);

    // The host decides for the computer robots.
    g_PlayerSlots[1].state = SLOT_COMPUTER;
    g_NetPlayState.isHost = 1;
    // The robot still has the 1 armour left from before. The same hit now destroys it, because the
    // slot is a computer's and this side is the host.
    other.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 2000));
    EXPECT_EQ(other.state, ROBOT_STATE_DESTROYED);

    // A replay's robot falls at the same hit as when it was recorded: a second hit of that frame
    // lands on the wreck, counts no second death and leaves the armour where it left it then.
    g_GameState.gameMode = GAME_MODE_SINGLE;
    g_GameState.replayPlaying = 1;
    // Rebuilding makes slot 1 active again but does not clear its statistics, so the death of the
    // computer robot is still counted when the total of 2 is checked below.
    Robot& r = MakeRobot(1, ROBOT_KIND_PHILO);
    r.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 2000));
    EXPECT_EQ(r.state, ROBOT_STATE_DESTROYED);
    EXPECT_EQ(r.armour, 0);
    r.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 30));
    // The destroying hit stops at 0, but the later one is subtracted without a floor: 0 - 30 =
    // -30.
    EXPECT_EQ(r.armour, -30);
    EXPECT_EQ(g_BattleStats[1].deaths, 2u);
}

TEST_F(HitTest, ReceivedHitTakesTheOwnersNumbers) {
    MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
    Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
    // This hit comes from behind and the robot is not guarding, so working out the guard here
    // would give false. The record's own verdict is used instead.
    HitRecord h = Hit(0, D3DXVECTOR3(0, 0, 1), 100);
    h.fromNetwork = true;
    h.guarded = true;
    h.shield = 123;
    EXPECT_TRUE(v.ApplyHit(h));
    // The gauge is set to the record's number, not lowered by the damage: 400 - 100 would be 300.
    EXPECT_EQ(v.shield, 123);
    h.guarded = false;
    h.armour = 456;
    EXPECT_FALSE(v.ApplyHit(h));
    EXPECT_EQ(v.armour, 456);
}

// The hook ends from the owner's sub table whatever the hooked robot's hook slot says.
TEST_F(HitTest, UnguardedHitFreesAHookedRobotAndEndsTheHook) {
    Robot& tarta = MakeRobot(0, ROBOT_KIND_TARTA, D3DXVECTOR3(0, 0, 5));
    struct Case {
        bool guarding;
        short reaction;
        short hookSlot;
        bool freed, shotLive;
    } cases[] = {
        {false, HIT_REACTION_FLINCH, ATTACK_SLOT_SUB, true, false},
        {false, HIT_REACTION_FLINCH, ATTACK_SLOT_MAIN, true, false},
        {true, HIT_REACTION_FLINCH, ATTACK_SLOT_SUB, false, true},
        {true, HIT_REACTION_SHIELD_BREAK, ATTACK_SLOT_SUB, true, true},
    };
    // An unguarded hit frees the robot and ends the hook shot. A guarded one does neither, except
    // that a guarded shield break frees the robot while the shot stays live.
    for (const Case& c : cases) {
        Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
        // Set again in each pass, because the owner is not rebuilt and an earlier case may have
        // ended the shot. The main shot with the same index is live too, so ending the wrong
        // table's shot would show.
        tarta.subShots.live[3] = 1;
        tarta.mainShots.live[3] = 1;
        v.hookOwner = 0;
        v.hookShot = 3;
        v.hookSlot = c.hookSlot;
        v.guarding = c.guarding;
        v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 10, c.reaction));
        EXPECT_EQ(v.hookOwner, c.freed ? -1 : 0) << c.guarding << c.reaction << c.hookSlot;
        EXPECT_EQ(tarta.subShots.live[3], c.shotLive ? 1 : 0) << c.guarding << c.reaction << c.hookSlot;
        EXPECT_EQ(tarta.mainShots.live[3], 1);
    }
}

TEST_F(HitTest, AttackerOutOfRangeIsHarmless) {
    Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
    // The victim is destroyed and its death counted even though the attacker's index stands for no
    // robot, so nothing on the way may look up the attacker without checking the index.
    v.ApplyHit(Hit(17, D3DXVECTOR3(0, 0, -1), 2000));
    EXPECT_EQ(v.state, ROBOT_STATE_DESTROYED);
    EXPECT_EQ(g_BattleStats[1].deaths, 1u);
}

// A two-part shield: the first part takes the hits until the gauge falls below half, when it
// breaks with sparks of its own; then the second part takes them and breaks at 0.
TEST_F(HitTest, TwoPartShieldFallsToItsSecondPart) {
    MakeRobot(0, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 5));
    Robot& v = MakeRobot(1, ROBOT_KIND_PHILO);
    // Has to follow MakeRobot, which fills the gauge to 400; the first part therefore breaks below
    // 200.
    v.shieldPartCount = 2;
    v.guarding = 1;
    auto sparks = [] { return (int)g_SparkEmitter.next; };
    auto lastSpark = [] {
        // next is the place for the coming spray, so the latest is one before it. Adding the count
        // less one steps back around the ring without going negative when next is 0.
        return g_SparkEmitter.sprays[(g_SparkEmitter.next + SPARK_SPRAY_COUNT - 1) % SPARK_SPRAY_COUNT].position;
    };
    // MakeRobot places the parts at different z, so comparing z alone tells which of the two gave
    // off the sparks.
    const D3DXVECTOR3 first = PartPosition(v, PART_ROLE_SHIELD), second = PartPosition(v, PART_ROLE_SHIELD_2);
    int before = sparks();
    EXPECT_TRUE(v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 150)));
    EXPECT_EQ(v.shield, 250);
    // 250 is still above half, and an ordinary guarded hit makes no spray, so each later step of
    // the index stands for one broken part.
    EXPECT_EQ(sparks(), before);
    EXPECT_TRUE(v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 150)));
    EXPECT_EQ(v.shield, 100);
    // The index wraps at the end of the ring, and earlier tests may have left it near there.
    EXPECT_EQ(sparks(), (before + 1) % SPARK_SPRAY_COUNT);
    EXPECT_NEAR(lastSpark().z, first.z, 1e-6f);
    // 100 - 150 stops at 0, which breaks the second part. The guard holds for this hit too, so the
    // armour stays whole.
    EXPECT_TRUE(v.ApplyHit(Hit(0, D3DXVECTOR3(0, 0, -1), 150)));
    EXPECT_EQ(v.shield, 0);
    EXPECT_EQ(sparks(), (before + 2) % SPARK_SPRAY_COUNT);
    EXPECT_NEAR(lastSpark().z, second.z, 1e-6f);
    EXPECT_EQ(v.armour, 1000);
}
