/*
 * Drives the option weapons through launch, flight and special modes, and checks the resulting
 * state by number. The tests arm a robot and call FireOptionWeapon, which pays from optionStock
 * and fills entries of the optionShots table. They then move time by hand: UpdateOptionShots is
 * one frame of flight, while clock.Advance moves the milliseconds behind launch times, mines and
 * special modes. The two are independent, so a test has to move the one its rule depends on.
 * Robots, arena, sparks and explosions are global, so emitter positions are compared before and
 * after, and some tests put back what they changed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/view.h"
#include "game/arena.h"
#include "robot/net_interp.h"
#include "tests/weapons/weapon_fixture.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"
#include "weapons/option_weapon.h"
#include "weapons/shot_steps.h"

namespace {

// Adds option weapon values to the robots of the common fixture, so that a test sets only the
// numbers it is about.
class OptionWeaponTest : public WeaponTest {
protected:
    // Slot 0 is used unless the caller names another, so a second call in the same test prepares
    // the same slot again. Finish the checks on the earlier reference first. The gauge starts full
    // at 10 and the range is 40, and many expected numbers below are worked out from these two.
    Robot& Armed(short kind, short shotKind, float speed = 1.0f, short slot = 0) {
        Robot& r = MakeRobot(slot, kind);
        r.optionShotKind = shotKind;
        r.optionSpeed = speed;
        r.optionRange = 40.0f;
        r.optionStock = r.optionStockMax = 10;
        return r;
    }
};

// Compares by the length of the difference, not axis by axis, and the length must be strictly
// below eps.
bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-4f) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d) < eps;
}

// The fixture's parts: k at (0.1k, 1 + 0.05k, 0.05k), axes along the world's.
D3DXVECTOR3 Part(short k) { return D3DXVECTOR3(0.1f * (float)k, 1.0f + 0.05f * (float)k, 0.05f * (float)k); }

// One expected launch. For a pair only the first Shot is described here; the other side is checked
// in the test that follows.
struct LaunchRow {
    short kind, shotKind;
    int shots;
    short cost;
    // The sword is the exception: it goes to index 0 and leaves nextShot at 3, while the other
    // kinds start at index 3 and move nextShot on by the number of Shots.
    short firstIndex;  // where the first Shot goes with nextShot at 3
    short nextAfter;
    D3DXVECTOR3 position;  // of that first Shot, the robot at the origin facing +Z
};

}  // namespace

// Runs the table of launches with one locked target 30 ahead, so that position, cost, target and
// warning are checked by the same code for each kind.
TEST_F(OptionWeaponTest, EveryKindLaunchesItsOptionsAtTheLockOnTarget) {
    const LaunchRow rows[] = {
        {ROBOT_KIND_PHILO, SHOT_KIND_PHILO_OPTION, 1, 1, 3, 4, Part(0) + D3DXVECTOR3(0, 0, 1)},
        {ROBOT_KIND_SHIRA, SHOT_KIND_SHIRA_MINE, 1, 1, 3, 4, Part(0) + D3DXVECTOR3(0, 0, 1)},
        {ROBOT_KIND_GIGA, SHOT_KIND_GIGA_SAW, 2, 2, 3, 5, Part(19) + D3DXVECTOR3(1, 0, 0)},
        {ROBOT_KIND_CERBE, SHOT_KIND_CHAINED_OPTION, 2, 2, 3, 5, Part(9) + D3DXVECTOR3(0.1f, 0, 0)},
        {ROBOT_KIND_MAIKA, SHOT_KIND_CHAINED_OPTION, 2, 2, 3, 5, D3DXVECTOR3(1, 0, 0)},
        {ROBOT_KIND_TARTA, SHOT_KIND_TARTA_ROCKET, 1, 1, 3, 4, Part(6) + D3DXVECTOR3(0.5f, 0, 0.2f)},
        {ROBOT_KIND_JOKER, SHOT_KIND_JOKER_SWORD, 1, 1, 0, 3, Part(8)},
        {ROBOT_KIND_GYGES, SHOT_KIND_GYGES_WAVE, 1, 1, 3, 4, Part(0) + D3DXVECTOR3(0, 0, 2.5f)},
        {ROBOT_KIND_MASA, SHOT_KIND_MASA_GRENADE, 1, 1, 3, 4, Part(3) + D3DXVECTOR3(0.7f, 0, 0)},
    };
    for (const LaunchRow& row : rows) {
        // Adds the kind to a failure message, since the same expectations run for every row.
        SCOPED_TRACE(row.kind);
        Robot& r = Armed(row.kind, row.shotKind);
        MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 30));
        Lock(r, 1);
        // Cleared on each pass, so that the threat read at the end comes from this launch and not
        // from the row before.
        g_AiStates[1] = AiState{};
        // Only the rocket row depends on this: a count of 1 selects the first launcher, at part 6.
        r.rocketCount = 1;
        // Starting at 3 instead of 0 separates kinds that launch at nextShot from the one that
        // uses a fixed index.
        r.optionShots.nextShot = 3;
        r.FireOptionWeapon();
        const ShotTable& t = r.optionShots;
        EXPECT_EQ(LiveCount(t), row.shots);
        EXPECT_EQ(r.optionStock, 10 - row.cost);
        EXPECT_EQ(t.nextShot, row.nextAfter);
        short n = row.firstIndex;
        // An ASSERT, because the fields read below mean nothing if no Shot was launched at this
        // index.
        ASSERT_EQ(t.live[n], 1);
        EXPECT_TRUE(Near(t.position[n], row.position)) << t.position[n].x << " " << t.position[n].y << " "
                                                       << t.position[n].z;
        EXPECT_EQ(t.target[n].robot, 1);
        EXPECT_EQ(t.target[n].targetClass, 0);
        // nextShotId is read after the launch and still equals the first Shot's id. The counter
        // therefore does not move between the two Shots of a pair.
        EXPECT_EQ(t.shotId[n], r.nextShotId);
        EXPECT_EQ(t.deflectedBy[n], -1);
        EXPECT_EQ(t.hitArmed[n], 0);  // option hits are armed by combat, not here
        EXPECT_NEAR(D3DXVec3Length(&t.direction[n]), 1.0f, 1e-5);
        EXPECT_NEAR(D3DXVec3Length(&t.up[n]), 1.0f, 1e-5);
        // The target is warned of what comes.
        EXPECT_EQ(g_AiStates[1].threats.attacker[0], 0);
        EXPECT_EQ(g_AiStates[1].threats.attackSlot[0], ATTACK_SLOT_OPTION);
    }
}

// Checks index 1 of each pair. The three robots share slot 0, so each is checked completely before
// the next is armed.
TEST_F(OptionWeaponTest, TheSecondShotOfAPairTakesTheOtherSide) {
    Robot& giga = Armed(ROBOT_KIND_GIGA, SHOT_KIND_GIGA_SAW);
    giga.FireOptionWeapon();
    // Part 22 is at (2.2, 2.1, 1.1), so the second saw starts at x = 1.2 and flies toward -X.
    EXPECT_TRUE(Near(giga.optionShots.position[1], Part(22) - D3DXVECTOR3(1, 0, 0)));
    EXPECT_TRUE(Near(giga.optionShots.direction[1], D3DXVECTOR3(-1, 0, 0)));
    Robot& cerbe = Armed(ROBOT_KIND_CERBE, SHOT_KIND_CHAINED_OPTION);
    cerbe.FireOptionWeapon();
    EXPECT_EQ(cerbe.optionShots.side[0], 0);
    EXPECT_EQ(cerbe.optionShots.side[1], 1);
    EXPECT_TRUE(Near(cerbe.optionShots.position[1], Part(13) - D3DXVECTOR3(0.1f, 0, 0)));
    Robot& maika = Armed(ROBOT_KIND_MAIKA, SHOT_KIND_CHAINED_OPTION);
    maika.FireOptionWeapon();
    EXPECT_TRUE(Near(maika.optionShots.position[1], D3DXVECTOR3(-1, 0, 0)));
    // Both places taken: another trigger launches nothing more.
    maika.FireOptionWeapon();
    EXPECT_EQ(LiveCount(maika.optionShots), 2);
    // Each trigger costs 2 even when nothing could be launched: 10 - 2 - 2 = 6.
    EXPECT_EQ(maika.optionStock, 6);
}

// Covers what a trigger does when the gauge is empty or the next index is taken, which differs by
// kind.
TEST_F(OptionWeaponTest, TheGaugeStampsItsEmptyTimeAndEarlyReturnsTakeNothing) {
    Robot& r = Armed(ROBOT_KIND_GYGES, SHOT_KIND_GYGES_WAVE, 0.0f);
    // One unit left, so this single shot empties the gauge and sets the empty time.
    r.optionStock = 1;
    clock.Advance(500);
    r.FireOptionWeapon();
    EXPECT_EQ(r.optionStock, 0);
    // The fixture's clock starts at 100000, and the 500 advanced above are added to it.
    EXPECT_EQ(r.optionEmptyTime, 100500u);
    // An empty gauge: nothing launched, nothing stamped again.
    clock.Advance(500);
    r.FireOptionWeapon();
    EXPECT_EQ(LiveCount(r.optionShots), 1);
    EXPECT_EQ(r.optionEmptyTime, 100500u);
    // A live Shot at the next index blocks the general launch and tarta's rockets.
    for (short kind : {ROBOT_KIND_MASA, ROBOT_KIND_TARTA}) {
        Robot& busy = Armed(kind, kind == ROBOT_KIND_MASA ? SHOT_KIND_MASA_GRENADE : SHOT_KIND_TARTA_ROCKET);
        // nextShot is still 0 here, so occupying index 0 blocks the very entry the launch would
        // use. The full gauge afterwards shows that the blocked trigger was not paid for.
        busy.optionShots.live[0] = 1;
        busy.FireOptionWeapon();
        EXPECT_EQ(LiveCount(busy.optionShots), 1);
        EXPECT_EQ(busy.optionStock, 10);
    }
    // The others fire over what is there.
    Robot& philo = Armed(ROBOT_KIND_PHILO, SHOT_KIND_PHILO_OPTION, 0.0f);
    // This kind launches even from an empty gauge, and the stock stays at 0 and does not go
    // negative.
    philo.optionStock = 0;
    philo.FireOptionWeapon();
    EXPECT_EQ(LiveCount(philo.optionShots), 1);
    EXPECT_EQ(philo.optionStock, 0);
}

// Each option of this kind holds one of four places, kept in side, apart from its index in the
// table. The cap limits the live number, and the places limit it again.
TEST_F(OptionWeaponTest, TheLiveCapFreesTheOldestBeforeAPairIsLaunched) {
    Robot& r = Armed(ROBOT_KIND_CERBE, SHOT_KIND_CHAINED_OPTION);
    r.optionLiveCap = 4;
    // Indexes 5, 6 and 7 take places 0, 1 and 2, so only place 3 is free.
    for (short i : {5, 6, 7}) {
        r.optionShots.live[i] = 1;
        r.optionShots.side[i] = (short)(i - 5);
        r.optionShots.position[i] = D3DXVECTOR3((float)i, 0, 0);
    }
    // The search for the oldest starts here and wraps around, so index 6 counts as older than 7,
    // and 5 as the newest.
    r.optionShots.nextShot = 6;
    // The emitter's position is kept because a freed option leaves sparks, and a moved position is
    // the trace of that.
    int16_t sparks = g_SparkEmitter.next;
    r.FireOptionWeapon();
    // Three live and two wanted under a cap of four: the oldest from the next index (6) goes; its
    // place 1 is taken again and the free place 3 by the next free index, past the live 7.
    EXPECT_NE(g_SparkEmitter.next, sparks);
    EXPECT_EQ(LiveCount(r.optionShots), 4);
    for (short i : {5, 6, 7, 8}) EXPECT_EQ(r.optionShots.live[i], 1) << i;
    EXPECT_EQ(r.optionShots.side[6], 1);
    EXPECT_EQ(r.optionShots.side[7], 2);
    EXPECT_EQ(r.optionShots.side[8], 3);
    EXPECT_EQ(r.optionShots.nextShot, 9);

    // Without a cap, four places taken: nothing is launched and two are still paid.
    Robot& full = Armed(ROBOT_KIND_CERBE, SHOT_KIND_CHAINED_OPTION);
    // The live options sit at 10 to 13, away from the next index 0, so it is the taken places that
    // stop the launch and not an occupied entry.
    for (short i = 0; i < 4; ++i) full.optionShots.live[10 + i] = 1, full.optionShots.side[10 + i] = i;
    full.FireOptionWeapon();
    EXPECT_EQ(LiveCount(full.optionShots), 4);
    EXPECT_EQ(full.optionStock, 8);
}

// With specialState at 1 the trigger fires main Shots from the live sub Shots instead of launching
// a rocket. Each costs one unit, and firing stops when the gauge is empty.
TEST_F(OptionWeaponTest, TartaSecondModeFiresFromLiveHornsWhileTheGaugeLasts) {
    Robot& r = Armed(ROBOT_KIND_TARTA, SHOT_KIND_TARTA_ROCKET);
    r.specialState = 1;
    // Two live horns at separate indexes with ids 22 and 29, so that the id and launch point of a
    // main Shot tell which horn fired it.
    for (short h : {2, 9}) {
        r.subShots.live[h] = 1;
        r.subShots.shotId[h] = (short)(20 + h);
        r.subShots.position[h] = D3DXVECTOR3((float)h, 2, 0);
    }
    // Enough for one Shot only: horn 2 comes first in the table and fires, horn 9 does not.
    r.optionStock = 1;
    r.FireOptionWeapon();
    ASSERT_EQ(LiveCount(r.mainShots), 1);
    EXPECT_EQ(r.mainShots.shotId[0], 22);  // the horn's id
    EXPECT_EQ(r.mainShots.state[0], 1);
    // Armed at launch, unlike the option Shots, whose hitArmed is still 0 after the trigger.
    EXPECT_EQ(r.mainShots.hitArmed[0], 1);
    EXPECT_TRUE(Near(r.mainShots.launchPoint[0], D3DXVECTOR3(2, 2, 0)));
    EXPECT_TRUE(Near(r.mainShots.direction[0], D3DXVECTOR3(0, 0, 1)));
    EXPECT_EQ(r.optionStock, 0);
    EXPECT_EQ(LiveCount(r.optionShots), 0);

    r.optionStock = 5;
    r.FireOptionWeapon();
    // Both horns fire this time, which adds two to the one already in flight and takes the gauge
    // from 5 to 3.
    EXPECT_EQ(LiveCount(r.mainShots), 3);
    EXPECT_EQ(r.optionStock, 3);

    Robot& bare = Armed(ROBOT_KIND_TARTA, SHOT_KIND_TARTA_ROCKET);
    bare.specialState = 1;
    bare.FireOptionWeapon();
    EXPECT_EQ(LiveCount(bare.mainShots), 0);
    EXPECT_EQ(bare.optionStock, 9);  // nothing fired, one taken
}

// The launcher follows from rocketCount: counts 1 to 4 take the four positions in order.
TEST_F(OptionWeaponTest, TartaRocketsTakeTheLaunchersInTurn) {
    const D3DXVECTOR3 expected[4] = {
        Part(6) + D3DXVECTOR3(0.5f, 0, 0.2f), Part(9) + D3DXVECTOR3(-0.5f, 0, 0.2f),
        Part(15) + D3DXVECTOR3(-0.2f, -0.3f, 0.2f), Part(13) + D3DXVECTOR3(0.2f, -0.3f, 0.2f)};
    Robot& r = Armed(ROBOT_KIND_TARTA, SHOT_KIND_TARTA_ROCKET);
    // Five rounds, so that the last one, with a count of 5, shows the return to the first
    // launcher. The Shots go to successive indexes, hence position[k].
    for (short k = 0; k < 5; ++k) {
        r.rocketCount = (short)(k + 1);
        r.FireOptionWeapon();
        EXPECT_TRUE(Near(r.optionShots.position[k], expected[k % 4])) << k;
    }
}

// With several sub-targets picked, the launch takes its target from the list of picks instead of
// the robot that is locked on.
TEST_F(OptionWeaponTest, MultiLockPicksStayInTheListForGygesAndMasa) {
    for (short kind : {ROBOT_KIND_GYGES, ROBOT_KIND_MASA}) {
        Robot& r = Armed(kind, kind == ROBOT_KIND_GYGES ? SHOT_KIND_GYGES_WAVE : SHOT_KIND_MASA_GRENADE);
        MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 30));
        Lock(r, 1);
        r.lockOnSubTargets = 1;
        // The two picks differ in both kind and slot, so that using the wrong entry would show.
        // The first one is expected.
        r.subTargetKind[0] = 2, r.subTargetSlot[0] = 4;
        r.subTargetKind[1] = 3, r.subTargetSlot[1] = 7;
        r.rocketCount = 0;  // not kept by these kinds
        r.FireOptionWeapon();
        EXPECT_EQ(r.optionShots.target[0].targetClass, 2);
        EXPECT_EQ(r.optionShots.target[0].shot, 4);
    }
}

// The input direction at the throw sets both the pitch and the starting value of the frame
// counter, and the counter decides how long the grenade flies.
TEST_F(OptionWeaponTest, MasaGrenadesFlyLongerWhenThrownHigh) {
    struct Case {
        // The value put in inputDirection. Code 3 throws with the same pitch and time as code 0
        // and differs only in its heading.
        uint8_t code;
        short frames;
        float pitch;  // degrees above the heading
    };
    // Code 3 has to stay last, because the heading check after the loop reads the Shot left behind
    // by the final pass.
    const Case cases[] = {{1, -18, 44.0f}, {0, 0, 29.0f}, {5, 12, 19.0f}, {3, 0, 29.0f}};
    int flights[4];
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        Robot& r = Armed(ROBOT_KIND_MASA, SHOT_KIND_MASA_GRENADE, 1.0f);
        r.inputDirection = cases[c].code;
        r.FireOptionWeapon();
        const ShotTable& t = r.optionShots;
        EXPECT_EQ(t.frames[0], cases[c].frames);
        EXPECT_NEAR(ElevationDegrees(t.direction[0].x, t.direction[0].y, t.direction[0].z), cases[c].pitch, 1e-3);
        EXPECT_EQ(t.launchTime[0], 100000u);
        int16_t before = g_Explosions.next[0];
        // The limit of 200 in the loop below ends the test with a failure if a grenade never
        // bursts, where it would otherwise hang.
        int frames = 0;
        while (t.live[0] && frames < 200) r.UpdateOptionShots(), ++frames;
        flights[c] = frames;
        // At the end of its range it bursts.
        EXPECT_EQ(g_Explosions.next[0], (before + 1) % 16);
        // After a burst, next names the entry just used and not the next free one, so the id of
        // the grenade is found there.
        EXPECT_EQ(r.explosionShotIds[g_Explosions.next[0]], t.shotId[0]);
    }
    // Counting from -18 instead of 0 takes 18 more updates. Against a start at 12 the difference
    // is 18 + 12 = 30.
    EXPECT_EQ(flights[0] - flights[1], 18);
    EXPECT_EQ(flights[0] - flights[2], 30);
    // Turned to the side by a sideways code.
    EXPECT_GT(g_Robots[0].optionShots.direction[0].x, 0.0f);
    // The explosion pool is global, so the bursts of this test are cleared for the tests that
    // follow.
    g_Explosions.ResetAll();
}

// Checks the place an option settles in, how it catches up when its owner jumps ahead, and how a
// wall cuts its distance short.
TEST_F(OptionWeaponTest, CerbeOptionsEscortTheirOwnerAndStayOnTheNearSideOfWalls) {
    Robot& r = Armed(ROBOT_KIND_CERBE, SHOT_KIND_CHAINED_OPTION, 0.5f);
    r.FireOptionWeapon();
    // Two options per trigger, so two triggers fill all four places.
    r.FireOptionWeapon();
    ASSERT_EQ(LiveCount(r.optionShots), 4);
    for (int f = 0; f < 40; ++f) r.UpdateOptionShots();
    // Place 0 hangs 6 out to the front right, a little raised; place 3 behind on the left.
    const ShotTable& t = r.optionShots;
    D3DXVECTOR3 a0 = CerbeOptionAnchor(r, 0);
    float s45 = std::sin(45.0f * (float)DEGREES_TO_RADIANS), c10 = std::cos(10.0f * (float)DEGREES_TO_RADIANS);
    // 45 degrees to the side and 10 up at a distance of 6, which is about (4.18, 1.04, 4.18) from
    // the anchor. One factor serves x and z because the sine and cosine of 45 degrees are equal.
    D3DXVECTOR3 g0 = a0 + 6.0f * D3DXVECTOR3(s45 * c10, std::sin(10.0f * (float)DEGREES_TO_RADIANS), s45 * c10);
    EXPECT_TRUE(Near(t.position[0], g0, 1e-3f));
    EXPECT_LT(t.position[3].z, 0.0f);
    EXPECT_LT(t.position[3].x, 0.0f);

    // The owner moves 30 ahead: the far option closes to within 8 in one frame, then follows.
    r.headingNode.SetPosition(0, 0, 30);
    for (short k = 0; k < ROBOT_MAX_PARTS; ++k) {
        D3DXVECTOR3 p = Part(k) + D3DXVECTOR3(0, 0, 30);
        r.partNodes[k].SetPosition(p.x, p.y, p.z);
    }
    g0 += D3DXVECTOR3(0, 0, 30);
    r.UpdateOptionShots();
    D3DXVECTOR3 gap = g0 - t.position[0];
    EXPECT_NEAR(D3DXVec3Length(&gap), 8.0f, 1e-3f);
    for (int f = 0; f < 30; ++f) r.UpdateOptionShots();
    EXPECT_TRUE(Near(t.position[0], g0, 1e-3f));

    // A wall 2 ahead of the anchor keeps the option 0.2 short of it.
    Robot& w = Armed(ROBOT_KIND_CERBE, SHOT_KIND_CHAINED_OPTION, 0.5f);
    D3DXVECTOR3 a = CerbeOptionAnchor(w, 0);
    // Without the wall the option would settle about 4.18 ahead of the anchor, so a wall at 2 is
    // sure to stand in between.
    AddWall(0.0f, 1.0f, a.z + 2.0f, 30.0f);
    w.FireOptionWeapon();
    for (int f = 0; f < 40; ++f) w.UpdateOptionShots();
    EXPECT_LT(w.optionShots.position[0].z, a.z + 2.0f);
    EXPECT_EQ(w.optionShots.live[0], 1);
}

// Moves one option by direct calls, one step of 0.5 at a time, from its launch position at (1, 0,
// 0).
TEST_F(OptionWeaponTest, MaikaOptionsFlyToTheirPointAndEndOnAWall) {
    Robot& r = Armed(ROBOT_KIND_MAIKA, SHOT_KIND_CHAINED_OPTION, 0.5f);
    r.optionSparkClass = 3;
    r.FireOptionWeapon();
    FlyMaikaOption(r, 0, D3DXVECTOR3(1, 0, 3));
    EXPECT_TRUE(Near(r.optionShots.position[0], D3DXVECTOR3(1, 0, 0.5f)));
    FlyMaikaOption(r, 0, D3DXVECTOR3(1, 0, 0.7f));
    // Only 0.2 was left to go, less than a step, so it stops exactly on the point and does not
    // overshoot.
    EXPECT_TRUE(Near(r.optionShots.position[0], D3DXVECTOR3(1, 0, 0.7f)));
    EXPECT_TRUE(Near(r.optionShots.direction[0], D3DXVECTOR3(0, 0, 1)));
    // From z = 0.7 a full step would reach 1.2, so the wall at 1 lies within the next move.
    AddWall(0.0f, 0.0f, 1.0f, 5.0f);
    int16_t sparks = g_SparkEmitter.next;
    FlyMaikaOption(r, 0, D3DXVECTOR3(1, 0, 3));
    EXPECT_EQ(r.optionShots.live[0], 0);
    EXPECT_NE(g_SparkEmitter.next, sparks);
}

// The speed is 0, so any movement seen here is the bobbing alone. Target, bob and turn are all
// updated only while the owner has a lock.
TEST_F(OptionWeaponTest, PhiloPodsBobAndTurnOnlyWithALockOnTarget) {
    Robot& r = Armed(ROBOT_KIND_PHILO, SHOT_KIND_PHILO_OPTION, 0.0f);
    r.optionTurnRate = 90.0f;
    r.FireOptionWeapon();
    D3DXVECTOR3 start = r.optionShots.position[0];
    r.UpdateOptionShots();
    EXPECT_TRUE(Near(r.optionShots.position[0], start));  // no target: it stays as it is
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(20, 0, 0));
    Lock(r, 1);
    // The frame counter selects the direction of the bob: an update at 10 raises the pod by 0.02
    // and one at 60 lowers it by the same amount.
    g_GameState.frameCounter = 10;
    r.UpdateOptionShots();
    EXPECT_NEAR(r.optionShots.position[0].y, start.y + 0.02f, 1e-5);
    EXPECT_EQ(r.optionShots.target[0].robot, 1);
    EXPECT_GT(r.optionShots.direction[0].x, 0.9f);  // turned toward the target on the right
    g_GameState.frameCounter = 60;
    r.UpdateOptionShots();
    EXPECT_NEAR(r.optionShots.position[0].y, start.y, 1e-5);
    // During a sub attack a pod keeps a live sub-target but drops one that has gone.
    r.channelAction[MOTION_CHANNEL_TORSO] = ROBOT_ACTION_SUB_WEAPON;
    g_Robots[1].subShots.live[5] = 1;
    // Set by hand to a sub Shot of the locked robot, to see whether the update overwrites it with
    // the robot itself.
    r.optionShots.target[0] = ShotTarget{1, SHOT_TARGET_SUB_SHOT, 5};
    r.UpdateOptionShots();
    EXPECT_EQ(r.optionShots.target[0].targetClass, SHOT_TARGET_SUB_SHOT);
    g_Robots[1].subShots.live[5] = 0;
    r.UpdateOptionShots();
    EXPECT_EQ(r.optionShots.target[0].targetClass, SHOT_TARGET_ROBOT);
}

// Neither kind moves at speed 0, so range cannot end them: the wave ends by its duration, and the
// mine stays.
TEST_F(OptionWeaponTest, StationaryOptionsWaveAndMines) {
    Robot& gyges = Armed(ROBOT_KIND_GYGES, SHOT_KIND_GYGES_WAVE, 0.0f);
    gyges.explosionDuration[ATTACK_SLOT_OPTION] = 20;
    gyges.FireOptionWeapon();
    int frames = 0;
    while (gyges.optionShots.live[0] && frames < 100) gyges.UpdateOptionShots(), ++frames;
    // A duration of 20 is survived for 20 updates, and the 21st ends the wave.
    EXPECT_EQ(frames, 21);
    // A mine lies where it was dropped, its launch time kept for its arming.
    Robot& shira = Armed(ROBOT_KIND_SHIRA, SHOT_KIND_SHIRA_MINE, 0.0f);
    clock.Advance(1234);
    shira.FireOptionWeapon();
    D3DXVECTOR3 p = shira.optionShots.position[0];
    for (int f = 0; f < 100; ++f) shira.UpdateOptionShots();
    EXPECT_TRUE(Near(shira.optionShots.position[0], p));
    EXPECT_EQ(shira.optionShots.live[0], 1);
    // 100000 at the start plus the 1234 advanced. The 100 updates do not touch it.
    EXPECT_EQ(shira.optionShots.launchTime[0], 101234u);
}

// The two ways a flight ends: by distance flown, and by a wall met within a step.
TEST_F(OptionWeaponTest, FlyingOptionsEndAtRangeOrOnTheArena) {
    Robot& r = Armed(ROBOT_KIND_TARTA, SHOT_KIND_TARTA_ROCKET, 2.0f);
    r.rocketCount = 1;
    g_GameState.frameCounter = 2;  // rockets leave a trail on even frames
    r.FireOptionWeapon();
    int frames = 0;
    while (r.optionShots.live[0] && frames < 100) r.UpdateOptionShots(), ++frames;
    EXPECT_EQ(frames, 21);  // 21 x 2 passes the range of 40
    bool trail = false;
    // The whole pool is searched, so the test does not depend on which entry the trail was given.
    for (int k = 0; k < TRAILS_PER_POOL; ++k) trail |= r.trails.active[k] && r.trails.sourceKey[k] == 3;
    EXPECT_TRUE(trail);

    Robot& giga = Armed(ROBOT_KIND_GIGA, SHOT_KIND_GIGA_SAW, 1.0f);
    giga.optionSparkClass = 4;
    // The right saw starts at x = 1.9 + 1 = 2.9 and moves 1 per frame, so it meets the wall at 4
    // in its second step. The left one flies the other way.
    AddSideWall(4.0f, 2.0f, 1.0f, 5.0f);
    giga.FireOptionWeapon();
    // Read after the launch, so that only sparks made during the flight count.
    int16_t sparks = g_SparkEmitter.next;
    for (int f = 0; f < 10; ++f) giga.UpdateOptionShots();
    EXPECT_EQ(giga.optionShots.live[0], 0);  // the right saw met the wall
    EXPECT_LT(giga.optionShots.position[0].x, 4.0f);
    EXPECT_EQ(giga.optionShots.live[1], 1);
    EXPECT_NE(g_SparkEmitter.next, sparks);
}

// The sword carries its owner along, and the flight ends at the arena's edge well before the range
// of 40.
TEST_F(OptionWeaponTest, JokerRidesItsSwordToTheArenaEdge) {
    g_Arena.halfWidth = 10.0f;
    g_Arena.halfHeight = 50.0f;
    Robot& r = Armed(ROBOT_KIND_JOKER, SHOT_KIND_JOKER_SWORD, 1.0f);
    r.dashState = 1;
    r.airState = 2;
    r.optionShots.nextShot = 7;
    r.FireOptionWeapon();
    EXPECT_EQ(r.dashState, 0);
    EXPECT_EQ(r.airState, 0);
    EXPECT_EQ(r.specialState, 1);
    // The sword always uses index 0 and does not advance nextShot, even when that stands at 7.
    EXPECT_EQ(r.optionShots.nextShot, 7);
    int frames = 0;
    while (r.optionShots.live[0] && frames < 100) r.UpdateOptionShots(), ++frames;
    // The blade starts at z 0.4 and stops inside the edge; the robot went with it.
    EXPECT_EQ(frames, 10);
    EXPECT_LE(r.optionShots.position[0].z, 10.0f);
    D3DXVECTOR3 at;
    r.headingNode.GetLocalPosition(&at);
    // Nine full steps of 1. The tenth would take the blade from 9.4 to 10.4, beyond the half width
    // of 10, so it ends the ride without moving the robot.
    EXPECT_NEAR(at.z, 9.0f, 1e-4);

    // Another machine's player is placed by that machine: its sword flies alone here.
    g_GameState.gameMode = GAME_MODE_NETWORK;
    // Both globals are put back at the end of the test. Use only EXPECT in between, since a failed
    // ASSERT returns at once and would skip the restoring.
    NetPlayState savedNet = g_NetPlayState;
    PlayerSlot savedSlot = g_PlayerSlots[2];
    g_NetPlayState.playerCount = 2;
    g_PlayerSlots[2].state = SLOT_HUMAN;
    Robot& remote = Armed(ROBOT_KIND_JOKER, SHOT_KIND_JOKER_SWORD, 1.0f, 2);
    remote.FireOptionWeapon();
    for (int f = 0; f < 5; ++f) remote.UpdateOptionShots();
    remote.headingNode.GetLocalPosition(&at);
    EXPECT_EQ(at.z, 0.0f);
    // Five steps from 0.4 bring the blade to 5.4, while the robot has stayed at 0.
    EXPECT_GT(remote.optionShots.position[0].z, 5.0f);
    g_NetPlayState = savedNet;
    g_PlayerSlots[2] = savedSlot;
}

// Follows the special mode by the clock: the gauge falls evenly to 0 in 15 s, while the tint comes
// in over the first 4 s and goes out over the last 4.
TEST_F(OptionWeaponTest, IcarusSpecialModeDrainsTheGaugeInFifteenSeconds) {
    Robot& r = Armed(ROBOT_KIND_ICARUS, SHOT_KIND_NONE, 0.0f);
    r.optionStock = r.optionStockMax = 100;
    const ColorRGB own[3] = {{20, 40, 80}, {1, 2, 3}, {4, 5, 6}};
    D3DCOLORVALUE v[3];
    r.ApplyColours(&v[0], &v[1], &v[2], own[0], own[1], own[2]);
    r.specialState = 1;
    r.specialStartTime = timeGetTime();
    clock.Advance(2000);
    r.UpdateOptionShots();
    // The fraction is cut off, not rounded.
    EXPECT_EQ(r.optionStock, 86);  // 100 - 100 x 2 / 15 = 86.7
    // Half way through the tint, from its own colour.
    EXPECT_NEAR(r.appliedColourValues[0].r, 60.0f / 255.0f, 1e-4);
    EXPECT_NEAR(r.appliedColourValues[0].b, 70.0f / 255.0f, 1e-4);
    // The robot's own colour is kept apart from the tinted values, which is what allows the tint
    // to fade back to it.
    EXPECT_EQ(r.appliedColours[0].r, 20);
    clock.Advance(1000);
    r.UpdateOptionShots();
    EXPECT_EQ(r.optionStock, 80);
    // Three of the four seconds have passed: three quarters of the way from 20 to 100 is 80.
    EXPECT_NEAR(r.appliedColourValues[0].r, 80.0f / 255.0f, 1e-4);
    clock.Advance(10000);
    r.UpdateOptionShots();  // 13 s: half way back
    EXPECT_NEAR(r.appliedColourValues[0].r, 60.0f / 255.0f, 1e-4);
    EXPECT_EQ(r.specialState, 1);
    clock.Advance(2000);
    r.UpdateOptionShots();
    EXPECT_EQ(r.optionStock, 0);
    EXPECT_EQ(r.specialState, 0);
    EXPECT_EQ(r.optionEmptyTime, timeGetTime());
    for (int c = 0; c < 3; ++c) EXPECT_EQ(r.appliedColourValues[c].r, v[c].r) << c;
}

// At 4 s the tint is complete, so the first two colours stand at their final values and the third
// is unchanged.
TEST_F(OptionWeaponTest, MasaSpecialModeTintsTwoColours) {
    Robot& r = Armed(ROBOT_KIND_MASA, SHOT_KIND_MASA_GRENADE);
    D3DCOLORVALUE v[3];
    r.ApplyColours(&v[0], &v[1], &v[2], {115, 115, 115}, {0, 100, 0}, {9, 9, 9});
    r.specialState = 1;
    r.specialStartTime = timeGetTime();
    clock.Advance(4000);
    r.UpdateOptionShots();
    EXPECT_NEAR(r.appliedColourValues[0].r, 15.0f / 255.0f, 1e-4);
    EXPECT_NEAR(r.appliedColourValues[1].r, 128.0f / 255.0f, 1e-4);
    EXPECT_NEAR(r.appliedColourValues[1].g, 0.0f, 1e-4);
    EXPECT_NEAR(r.appliedColourValues[2].r, 9.0f / 255.0f, 1e-4);
    EXPECT_EQ(r.optionStock, 10);  // masa's mode leaves the gauge alone
    EXPECT_EQ(r.specialState, 1);
}

// Cancelling clears the counter and holds the position. The flame is set only in the air, so the
// second robot, on the ground, keeps its 0.
TEST_F(OptionWeaponTest, CancellingAnAirAttackPuffsTheFlame) {
    Robot& r = Armed(ROBOT_KIND_GIGA, SHOT_KIND_GIGA_SAW);
    r.optionAttackCounter = 12;
    r.airState = 1;
    r.CancelOptionAttack();
    EXPECT_EQ(r.optionAttackCounter, 0);
    EXPECT_EQ(r.holdPosition, 1);
    EXPECT_EQ(r.flameSize, 1.5f);
    Robot& g = Armed(ROBOT_KIND_GIGA, SHOT_KIND_GIGA_SAW);
    g.airState = 0;
    g.flameSize = 0.0f;
    g.CancelOptionAttack();
    EXPECT_EQ(g.flameSize, 0.0f);
}

// The mine is tested from the side of the robot it hits: CheckShotHits is called on the enemy,
// which looks for Shots that reach it.
TEST_F(OptionWeaponTest, AMineDroppedNextToAnEnemyWaitsThreeSecondsBeforeItGoesOff) {
    Robot& shira = Armed(ROBOT_KIND_SHIRA, SHOT_KIND_SHIRA_MINE, 0.0f);
    shira.optionDamage = 80;
    shira.optionRadius = 0.3f;
    shira.optionShotsHit = 1;
    uint8_t* f = shira.shotKindFlags[ATTACK_SLOT_OPTION];
    // Fills the five flags of the option slot from the shot kind, because Armed sets only the kind
    // itself.
    shira.ClassifyShotKind(SHOT_KIND_SHIRA_MINE, &f[0], &f[1], &f[2], &f[3], &f[4]);
    Robot& enemy = MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 3));
    enemy.armour = enemy.maxArmour = 1000;
    enemy.bodySphereRadius = 0.5f;
    // All body spheres are put at one point, 2 away from the mine at (0, 1, 1), so the result does
    // not depend on which sphere is tested.
    for (short k = 0; k < BODY_SPHERE_COUNT; ++k) enemy.bodySphereNodes[k].SetPosition(0.0f, 1.0f, 3.0f);
    shira.FireOptionWeapon();
    ASSERT_EQ(shira.optionShots.live[0], 1);
    clock.Advance(2999);
    enemy.CheckShotHits(ATTACK_SLOT_OPTION);
    EXPECT_EQ(shira.optionShots.live[0], 1);
    // The limit is inclusive: at 2999 ms the mine is still waiting, and at exactly 3000 it goes
    // off.
    clock.Advance(1);
    enemy.CheckShotHits(ATTACK_SLOT_OPTION);
    EXPECT_EQ(shira.optionShots.live[0], 0);
    g_Explosions.ResetAll();
}
