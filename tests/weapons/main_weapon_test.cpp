/*
 * These tests arm a robot, pull its main weapon trigger with FireMainWeapon and check the shot
 * table, stock, shot id and threat lists it leaves. UpdateMainShots then steps the live shots one
 * frame at a time until they turn back, hit a wall or reach their range. The shot table is a ring:
 * a launch fills the slot at nextShot and moves it on, while a slot that is still live is kept. A
 * trigger advances the shot id even when no shot leaves. MakeRobot must come before Armed, whose
 * values the single tests then override.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/view.h"
#include "platform/os/game_rand.h"
#include "tests/weapons/weapon_fixture.h"
#include "weapons/direction_markers.h"
#include "weapons/explosions.h"
#include "weapons/shot_steps.h"

namespace {

class MainWeaponTest : public WeaponTest {};

// Compares by distance, not per axis, and a difference of exactly eps counts as too far.
bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-4f) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d) < eps;
}

// Each kind's main weapon tuning as its setup writes it.
struct MainRow {
    short kind;
    short shotKind;
    int shots;  // fired by one trigger with a full stock and free slots
};

// The shot counts hold for the values Armed sets. Gyges gets its two from a volley count of 2,
// while Bacc, Shira and Joker fire 2, 2 and 8 with a volley count of 1.
const MainRow kMainRows[] = {
    {ROBOT_KIND_PHILO, SHOT_KIND_LASER, 1},          {ROBOT_KIND_TARTA, SHOT_KIND_TARTA_LASER, 1},
    {ROBOT_KIND_CERBE, SHOT_KIND_CERBE_FIREBALL, 1}, {ROBOT_KIND_ICARUS, SHOT_KIND_ICARUS_BULLET, 1},
    {ROBOT_KIND_GIGA, SHOT_KIND_GIGA_BAZOOKA, 1},    {ROBOT_KIND_ZEPH, SHOT_KIND_LASER, 1},
    {ROBOT_KIND_BACC, SHOT_KIND_BACC_PLASMA, 2},     {ROBOT_KIND_MASA, SHOT_KIND_MASA_ARROW, 1},
    {ROBOT_KIND_KAEDE, SHOT_KIND_KAEDE_FIRE, 1},     {ROBOT_KIND_GYGES, SHOT_KIND_GYGES_HAMMER, 2},
    {ROBOT_KIND_MAIKA, SHOT_KIND_VULCAN, 1},         {ROBOT_KIND_SHIRA, SHOT_KIND_VULCAN, 2},
    {ROBOT_KIND_JOKER, SHOT_KIND_LASER, 8},
};

// Writes the tuning over whatever the robot has and returns the same robot. The kind is read here,
// so it must be set already. The stock is left alone: the tests count on the 10 that MakeRobot
// gives.
Robot& Armed(WeaponTest& t, Robot& r, short shotKind) {
    (void)t;
    r.mainShotKind = shotKind;
    r.mainSpeed = 2.0f;
    r.mainRange = 40.0f;
    r.mainLength = 0.5f;
    r.mainVolleyCount = 1;
    if (r.kind == ROBOT_KIND_GYGES) r.mainVolleyCount = 2;
    for (int j = 0; j < 8; ++j) r.mainSpreadBytes[j] = 10;
    return r;
}

}  // namespace

TEST_F(MainWeaponTest, EveryKindFillsItsTableWithOneShotIdAtItsSpeed) {
    for (const MainRow& row : kMainRows) {
        SCOPED_TRACE(row.kind);
        Robot& r = Armed(*this, MakeRobot(0, row.kind), row.shotKind);
        // Taken before firing, as the id stored in the shots is the one after the step. It wraps
        // at 32, so 31 is followed by 0.
        short idBefore = r.nextShotId;
        r.FireMainWeapon(false);
        const ShotTable& t = r.mainShots;
        ASSERT_EQ(LiveCount(t), row.shots);
        EXPECT_EQ(t.nextShot, row.shots % SHOTS_PER_SLOT);
        EXPECT_EQ(r.mainStock, 10 - row.shots);
        EXPECT_EQ(r.nextShotId, (idBefore + 1) % 32);  // one trigger, one shot counted
        for (short n = 0; n < row.shots; ++n) {
            EXPECT_EQ(t.shotId[n], r.nextShotId);
            EXPECT_EQ(t.frames[n], 0);
            EXPECT_EQ(t.target[n].robot, -1);
            EXPECT_EQ(t.deflectedBy[n], -1);
            EXPECT_EQ(t.hitArmed[n], 1);
            // A new shot is already one step of speed 2 ahead of its launch point, although its
            // frame count is still 0.
            EXPECT_TRUE(Near(t.position[n], t.launchPoint[n] + t.direction[n] * 2.0f));
            EXPECT_NEAR(D3DXVec3Length(&t.direction[n]), 1.0f, 1e-5);
        }
        // No lock-on target: no threat entry, no marker.
        for (const AiState& a : g_AiStates) EXPECT_EQ(a.threats.next, 0);
    }
}

TEST_F(MainWeaponTest, LaunchPointsFollowTheKindsMuzzles) {
    struct Case {
        short kind, shotKind;
        D3DXVECTOR3 expected;  // of Shot 0, robot at the origin facing +Z
    };
    const Case cases[] = {
        {ROBOT_KIND_PHILO, SHOT_KIND_LASER, PartOffset(7) + D3DXVECTOR3(0, 0, 0.3f)},  // ahead of the gun
        {ROBOT_KIND_BACC, SHOT_KIND_BACC_PLASMA, PartOffset(4) + D3DXVECTOR3(0, 0, 0.2f)},  // the right hand
        {ROBOT_KIND_CERBE, SHOT_KIND_CERBE_FIREBALL, PartOffset(6) - D3DXVECTOR3(0, 0.2f, 0)},  // under the left
        {ROBOT_KIND_GYGES, SHOT_KIND_GYGES_HAMMER, PartOffset(4) - D3DXVECTOR3(0, 0.2f, 0)},  // the chain's start
        {ROBOT_KIND_JOKER, SHOT_KIND_LASER, PartOffset(1) + D3DXVECTOR3(0, 0, 0.3f)},  // the body's front
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Slot 0 is made afresh for each case, so a shot or stock used by one kind can't reach the
        // next.
        Robot& r = Armed(*this, MakeRobot(0, c.kind), c.shotKind);
        r.FireMainWeapon(false);
        EXPECT_TRUE(Near(r.mainShots.launchPoint[0], c.expected));
    }
    // Masa's arrow leaves the nock point toward the bow by its length.
    Robot& m = Armed(*this, MakeRobot(0, ROBOT_KIND_MASA), SHOT_KIND_MASA_ARROW);
    m.specialCounter = 3;
    m.FireMainWeapon(false);
    D3DXVECTOR3 nock = PartOffset(4) - D3DXVECTOR3(0, 0.2f, 0), toBow = PartOffset(7) - nock;
    D3DXVec3Normalize(&toBow, &toBow);
    // The direction is normalized first, so 0.5 is a true distance: the length Armed gives the
    // shot.
    EXPECT_TRUE(Near(m.mainShots.launchPoint[0], nock + toBow * 0.5f));
    // The special counter at the moment of firing is stored as the arrow's state.
    EXPECT_EQ(m.mainShots.state[0], 3);
}

TEST_F(MainWeaponTest, ALockedTargetGetsAThreatEntryAndADangerMarker) {
    Robot& target = MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 30));
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_PHILO), SHOT_KIND_LASER);
    Lock(r, 1);
    r.FireMainWeapon(false);
    // The entry goes into the list of the robot under threat, slot 1, and names the shooter, the
    // weapon slot and the shot's index in the shooter's table.
    const ThreatList& list = g_AiStates[1].threats;
    EXPECT_EQ(list.next, 1);
    EXPECT_EQ(list.attacker[0], 0);
    EXPECT_EQ(list.attackSlot[0], ATTACK_SLOT_MAIN);
    EXPECT_EQ(list.shot[0], 0);
    EXPECT_EQ(r.mainShots.target[0].robot, 1);
    // The shot flies at the target's core.
    D3DXVECTOR3 toTarget = PartOffset(0) + D3DXVECTOR3(0, 0, 30) - r.mainShots.position[0];
    D3DXVec3Normalize(&toTarget, &toTarget);
    // A cosine above 0.999 allows about 2.5 degrees between the flight and the line to the core.
    EXPECT_GT(D3DXVec3Dot(&toTarget, &r.mainShots.direction[0]), 0.999f);
    int lit = 0;
    // Counts over all markers, so the test doesn't depend on which one was taken. A full
    // framesLeft marks one that has just been lit.
    for (const DirectionMarker& m : g_DirectionMarkers) lit += m.framesLeft == DIRECTION_MARKER_FRAMES && m.kind == DIRECTION_MARKER_DANGER;
    EXPECT_EQ(lit, 1);  // slot 1 is the local player
    (void)target;
}

TEST_F(MainWeaponTest, ShiraAnnouncesNothingAndFiresFromItsTwoBarrels) {
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 30));
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_SHIRA), SHOT_KIND_VULCAN);
    Lock(r, 1);
    r.FireMainWeapon(false);
    EXPECT_EQ(g_AiStates[1].threats.next, 0);
    D3DXVECTOR3 across = r.mainShots.launchPoint[0] - r.mainShots.launchPoint[1];
    // Shot 0 leaves on the +X side, 0.6 from shot 1.
    EXPECT_NEAR(across.x, 0.6f, 1e-5);
}

TEST_F(MainWeaponTest, ABusySlotOrAnEmptyStockLaunchesNothingButCountsTheTrigger) {
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_PHILO), SHOT_KIND_LASER);
    // Slot 0 is next in the ring, so marking it live blocks the launch. The stock and the ring
    // index must then stay put, as nothing was fired.
    r.mainShots.live[0] = 1;
    short id = r.nextShotId;
    r.FireMainWeapon(false);
    EXPECT_EQ(r.mainStock, 10);
    EXPECT_EQ(r.mainShots.nextShot, 0);
    EXPECT_EQ(r.nextShotId, id + 1);
    r.mainShots.live[0] = 0;
    r.mainStock = 0;
    r.FireMainWeapon(false);
    EXPECT_EQ(LiveCount(r.mainShots), 0);
    // Both failed triggers count. The sums here don't wrap, so the robot has to start with an id
    // below 30.
    EXPECT_EQ(r.nextShotId, id + 2);
}

TEST_F(MainWeaponTest, ZephFiresOnAnEmptyStockAndStampsTheEmptyTimeEachShot) {
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_ZEPH), SHOT_KIND_LASER);
    r.mainStock = 0;
    r.FireMainWeapon(false);
    EXPECT_EQ(LiveCount(r.mainShots), 1);
    // The fixture's clock stands at 100000, and the 500 slept below must show up in the next
    // stamp.
    EXPECT_EQ(r.mainEmptyTime, 100000u);
    clock.Sleep(500);
    r.mainVolleyCount = 2;  // the second shot of a volley is free, and stamps too
    r.FireMainWeapon(false);
    // A volley count of 2 adds one shot here, not two: for this kind it tells which shot of the
    // volley is being fired.
    EXPECT_EQ(LiveCount(r.mainShots), 2);
    EXPECT_EQ(r.mainEmptyTime, 100500u);
    EXPECT_EQ(r.mainStock, 0);
}

TEST_F(MainWeaponTest, GygesThrowsOnlyTheHammersThatAreBack) {
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_GYGES), SHOT_KIND_GYGES_HAMMER);
    r.mainShots.live[0] = r.mainShots.live[1] = 1;
    r.FireMainWeapon(false);
    // With both hammers out the trigger costs nothing.
    EXPECT_EQ(r.mainStock, 10);
    r.mainShots.live[1] = 0;  // the left one is back
    r.mainShots.nextShot = 0;
    r.FireMainWeapon(false);
    EXPECT_EQ(r.mainStock, 9);
    // The search starts at slot 0, finds it live and takes slot 1, so the index ends at 2 and one
    // unit of stock is gone.
    EXPECT_EQ(r.mainShots.nextShot, 2);
    EXPECT_TRUE(Near(r.mainShots.launchPoint[1], PartOffset(6) - D3DXVECTOR3(0, 0.2f, 0)));
    // The search from the last index wraps into the ring instead of reading past it.
    r.mainShots.live[0] = r.mainShots.live[1] = 0;
    r.mainShots.live[15] = 1;
    r.mainShots.nextShot = 15;
    r.FireMainWeapon(false);
    EXPECT_EQ(r.mainShots.live[0], 1);
    // Slot 15 is live, so the search goes on at slot 0. An index of 1 afterwards shows that a
    // single hammer was thrown.
    EXPECT_EQ(r.mainShots.nextShot, 1);
}

TEST_F(MainWeaponTest, AHammerFliesBackFromItsRangeAndStaysOutWhileTheThrowIsHeld) {
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_GYGES), SHOT_KIND_GYGES_HAMMER);
    // One hammer in place of Armed's two, so slot 0 tells the whole story.
    r.mainVolleyCount = 1;
    r.mainSpeed = 0.4f;
    r.mainRange = 8.0f;
    r.FireMainWeapon(false);
    ASSERT_EQ(r.mainShots.live[0], 1);
    int frames = 0;
    while (r.mainShots.state[0] == 0 && frames < 100) r.UpdateMainShots(), ++frames;
    // Twenty steps reach 8.0, which is not yet beyond the range; the next makes 8.4 and turns the
    // hammer.
    EXPECT_EQ(frames, 21);  // 21 x 0.4 > 8
    for (int f = 0; f < 40 && r.mainShots.live[0]; ++f) {
        r.channelAction[0] = ROBOT_ACTION_MAIN_WEAPON;
        r.UpdateMainShots();
    }
    EXPECT_EQ(r.mainShots.live[0], 1);  // home, but held out by the throw
    r.channelAction[0] = ROBOT_ACTION_IDLE;
    // A single update without the throw action is enough to take in the waiting hammer.
    r.UpdateMainShots();
    EXPECT_EQ(r.mainShots.live[0], 0);
}

TEST_F(MainWeaponTest, JokersConeRollsSevenShotsAroundTheAimLine) {
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_JOKER), SHOT_KIND_LASER);
    r.FireMainWeapon(false);
    const ShotTable& t = r.mainShots;
    EXPECT_TRUE(Near(t.direction[0], D3DXVECTOR3(0, 0, 1)));
    // Lies below anything atan2 can give, and so marks that there is no earlier roll to compare
    // with.
    float previousRoll = -1000;
    for (short n = 1; n < 8; ++n) {
        D3DXVECTOR3 d = t.direction[n];
        // The aim line is +Z and the directions have length 1, so the arc cosine of z is the angle
        // off the aim.
        EXPECT_NEAR(std::acos(d.z) * RADIANS_TO_DEGREES, 10.0, 1e-3) << n;  // the spread byte's 10 degrees
        float roll = (float)(std::atan2(d.y, d.x) * RADIANS_TO_DEGREES);
        if (previousRoll > -1000) {
            float step = roll - previousRoll;
            while (step < 0) step += 360;
            EXPECT_NEAR(std::fmod(step, 360.0f), 51.0f, 1e-2) << n;
        }
        previousRoll = roll;
    }
}

TEST_F(MainWeaponTest, SixteenLaunchesWrapTheRing) {
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_PHILO), SHOT_KIND_LASER);
    // The usual 10 would run out before the ring is full.
    r.mainStock = 100;
    for (int i = 0; i < 16; ++i) r.FireMainWeapon(false);
    EXPECT_EQ(r.mainShots.nextShot, 0);
    EXPECT_EQ(LiveCount(r.mainShots), 16);
    r.FireMainWeapon(false);  // the ring is full and the main weapon does not overwrite
    // The seventeenth shot finds slot 0 live, so the index doesn't move even though stock is left.
    EXPECT_EQ(r.mainShots.nextShot, 0);
}

TEST_F(MainWeaponTest, TheEleventhThreatOnOneTargetOverwritesTheFirst) {
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 30));
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_PHILO), SHOT_KIND_LASER);
    r.mainStock = 100;
    Lock(r, 1);
    // No updates run in between, so all eleven shots stay live in slots 0 to 10 of the ring.
    for (int i = 0; i < 11; ++i) r.FireMainWeapon(false);
    const ThreatList& list = g_AiStates[1].threats;
    EXPECT_EQ(list.next, 1);
    // The list holds ten entries: shot 10 replaced shot 0 in the first, and shot 9 is still in the
    // last.
    EXPECT_EQ(list.shot[0], 10);
    EXPECT_EQ(list.shot[9], 9);
}

TEST_F(MainWeaponTest, ShotsEndAtTheirRangeOrAWallExceptBeams) {
    struct Case {
        short shotKind;
        bool passes;
    };
    const Case cases[] = {{SHOT_KIND_LASER, false}, {SHOT_KIND_GROWING_BEAM, true}, {SHOT_KIND_TARTA_LASER, true}};
    AddWall(0.7f, 1.35f, 10.0f, 5.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shotKind);
        Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_PHILO), c.shotKind);
        r.FireMainWeapon(false);
        // At speed 2 six updates cover 12 units, which is beyond the wall at 10 but well within
        // the range of 40.
        for (int f = 0; f < 6; ++f) r.UpdateMainShots();
        EXPECT_EQ(r.mainShots.live[0], c.passes ? 1 : 0);
        if (c.passes) {
            // Twenty more updates bring the total to 52 units, over the range, so the beams must
            // have ended too.
            for (int f = 0; f < 20; ++f) r.UpdateMainShots();
            EXPECT_EQ(r.mainShots.live[0], 0);  // at its range
        }
    }
}

TEST_F(MainWeaponTest, AnExplodingShotLeavesABlastWithItsDamageAndId) {
    AddWall(0.7f, 1.35f, 10.0f, 5.0f);
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_GIGA), SHOT_KIND_GIGA_BAZOOKA);
    r.mainDamage = 120;
    r.shotKindFlags[ATTACK_SLOT_MAIN][SHOT_FLAG_EXPLODE_ON_HIT] = 1;
    r.explosionScale[0] = 0.5f;
    r.explosionGrowth[0] = 0.4f;
    r.explosionDuration[0] = 30;
    // For explosions, next names the record written last, unlike nextShot, which names the slot to
    // be filled. It is therefore read again after the blast and used as the index of the new
    // record.
    int16_t before = g_Explosions.next[0];
    r.FireMainWeapon(false);
    // Read while the shot is live, to compare with the id kept for its blast.
    short id = r.mainShots.shotId[0];
    for (int f = 0; f < 6 && r.mainShots.live[0]; ++f) r.UpdateMainShots();
    ASSERT_EQ(r.mainShots.live[0], 0);
    int16_t e = g_Explosions.next[0];
    EXPECT_EQ(e, (before + 1) % 16);
    const Explosion& x = g_Explosions.records[0][e];
    EXPECT_EQ(x.source, ATTACK_SLOT_MAIN);
    EXPECT_EQ(x.damage, 120.0f);
    EXPECT_EQ(x.duration, 30);
    EXPECT_TRUE(x.Live());
    // The robot keeps the shot id under the index of the explosion record, which ties the blast to
    // the trigger that caused it.
    EXPECT_EQ(r.explosionShotIds[e], id);
    g_Explosions.ResetAll();
}

TEST_F(MainWeaponTest, AFixedSeedGivesTheSameTablesTwice) {
    ShotTable first{};
    for (int run = 0; run < 2; ++run) {
        // Seeded at the start of each run, before the robots are made, so both runs draw the same
        // numbers in the same order.
        SeedRandomSequences(99);
        Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_BACC), SHOT_KIND_BACC_PLASMA);
        MakeRobot(1, ROBOT_KIND_PHILO, D3DXVECTOR3(5, 0, 20));
        Lock(r, 1);
        // The target stands off the firing line, so with a turn rate the updates also put the
        // steering to the test.
        r.mainTurnRate = 3.0f;
        r.FireMainWeapon(false);
        for (int f = 0; f < 5; ++f) r.UpdateMainShots();
        if (run == 0) {
            // A copy is needed, because the second run builds its robot in the same slot and
            // overwrites the table.
            first = r.mainShots;
            continue;
        }
        for (short n = 0; n < SHOTS_PER_SLOT; ++n) {
            EXPECT_EQ(first.live[n], r.mainShots.live[n]);
            // Compared exactly, with no tolerance: the same seed and inputs must give the same
            // floats.
            EXPECT_EQ(first.position[n], r.mainShots.position[n]);
            EXPECT_EQ(first.direction[n], r.mainShots.direction[n]);
        }
    }
}

TEST_F(MainWeaponTest, CerbesChainedOptionsFireInPairsByTheVolley) {
    struct Case {
        short volley;
        int fired;  // of four options on sides 0-3
    };
    // Volley 1 fires the options on sides 0 and 1, volley 2 those on sides 2 and 3, and volley 3
    // all four.
    const Case cases[] = {{1, 2}, {2, 2}, {3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volley);
        Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_CERBE), SHOT_KIND_CERBE_FIREBALL);
        r.optionShotKind = SHOT_KIND_CHAINED_OPTION;
        r.optionNodes[0].scale = 1.0f;
        for (short j = 0; j < 4; ++j) {
            r.optionShots.live[j] = 1;
            r.optionShots.side[j] = j;
            // Ids from 20 upward tell which option a shot came from.
            r.optionShots.shotId[j] = (short)(20 + j);
            r.optionShots.position[j] = D3DXVECTOR3((float)j, 2, 0);
            r.optionShots.direction[j] = D3DXVECTOR3(0, 0, 1);
            r.optionShots.up[j] = D3DXVECTOR3(0, 1, 0);
        }
        r.mainVolleyCount = c.volley;
        r.FireMainWeapon(false);
        const ShotTable& t = r.mainShots;
        // Cerbe's own shot takes index 0, and the options' shots follow from index 1.
        EXPECT_EQ(LiveCount(t), 1 + c.fired);
        // An option's shot keeps the option's id and leaves from its front.
        short first = c.volley == 2 ? 2 : 0;
        EXPECT_EQ(t.shotId[1], 20 + first);
        // With volley 2 the first option is number 2, so its shot has id 22 and starts at (2, 2,
        // 0.4), 0.4 ahead of the option.
        EXPECT_TRUE(Near(t.launchPoint[1], D3DXVECTOR3((float)first, 2, 0.4f)));
        EXPECT_EQ(r.mainStock, 9);  // the options cost nothing
    }
}

TEST_F(MainWeaponTest, MaikaInManualLockFiresOnlyThroughItsOptionsOneStockEach) {
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_MAIKA), SHOT_KIND_VULCAN);
    r.optionShotKind = SHOT_KIND_CHAINED_OPTION;
    r.manualLock = 1;
    for (short j = 0; j < 3; ++j) {
        r.optionShots.live[j] = 1;
        r.optionShots.direction[j] = D3DXVECTOR3(0, 0, 1);
        r.optionShots.up[j] = D3DXVECTOR3(0, 1, 0);
    }
    r.mainStock = 2;
    r.FireMainWeapon(false);
    // Two live shots from three options also show that Maika fires none herself, as it would have
    // taken stock as well.
    EXPECT_EQ(LiveCount(r.mainShots), 2);  // the third finds no stock left
    EXPECT_EQ(r.mainStock, 0);
    r.FireMainWeapon(false);
    EXPECT_EQ(LiveCount(r.mainShots), 2);
}

TEST_F(MainWeaponTest, AShotBlockedAtTheMuzzleIsStillCounted) {
    Robot& r = Armed(*this, MakeRobot(0, ROBOT_KIND_PHILO), SHOT_KIND_LASER);
    AddWall(0, 1, 0.2f, 3);
    short id = r.nextShotId;
    uint32_t shots = g_BattleStats[0].shots;
    r.FireMainWeapon(false);
    EXPECT_EQ(LiveCount(r.mainShots), 0);
    // Unlike a launch refused by a busy slot, a blocked shot moves the ring on, so the next
    // trigger uses slot 1.
    EXPECT_EQ(r.mainShots.nextShot, 1);  // the slot was used
    EXPECT_EQ(r.nextShotId, id + 1);
    // The battle statistics are global, so the count is compared with the one read before firing.
    EXPECT_EQ(g_BattleStats[0].shots, shots + 1);
}
