/*
 * Checks what one trigger of the sub weapon does for the different robot kinds: how many Shots
 * enter the robot's subShots table, what they cost in subStock, and where and in which state they
 * start. Armed prepares robot 0, a test adds a target, a wall or a few field values and calls
 * FireSubWeapon, then reads the table and the robot directly. The Shots are not stepped
 * afterwards, so the values are those of the launch. Arming robot 0 again wipes the tables that an
 * earlier reference in the same test still points at.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/view.h"
#include "game/arena.h"
#include "tests/weapons/weapon_fixture.h"
#include "weapons/shot_steps.h"

namespace {

class SubWeaponTest : public WeaponTest {
protected:
    // Gives slot 0 launch values that can be traced in the results: subLength 12 comes back as the
    // span of Philo's beam, subSpeed 1.5 as part of its start position. The stock is 10 from
    // MakeRobot, hence the "10 - cost" in the tests.
    Robot& Armed(short kind, short shotKind) {
        Robot& r = MakeRobot(0, kind);
        r.subShotKind = shotKind;
        r.subSpeed = 1.5f;
        r.subRange = 60.0f;
        r.subLength = 12.0f;
        r.subRadius = 0.4f;
        return r;
    }
};

// Bounds the distance between the two points, not each coordinate on its own.
bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-4f) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d) < eps;
}

struct SubRow {
    short kind, shotKind;
    int shots;  // with no lock-on target and no direction held
    short cost;
    // A wall just in front of the core stops them: the kinds that test their launch path and
    // launch ahead of the core (icarus starts at the core, zeph and maika behind the part).
    bool blocked;
};

// Shots and cost are separate columns because Kaede launches two Shots for a stock of one; the
// other rows pay one per Shot.
const SubRow kSubRows[] = {
    {ROBOT_KIND_PHILO, SHOT_KIND_GROWING_BEAM, 1, 1, false}, {ROBOT_KIND_TARTA, SHOT_KIND_TARTA_HORN, 1, 1, true},
    {ROBOT_KIND_CERBE, SHOT_KIND_CERBE_WALL, 1, 1, false},    {ROBOT_KIND_ICARUS, SHOT_KIND_ICARUS_LASER, 5, 5, false},
    {ROBOT_KIND_GIGA, SHOT_KIND_GROWING_BEAM, 4, 4, false},   {ROBOT_KIND_ZEPH, SHOT_KIND_MISSILE, 2, 2, false},
    {ROBOT_KIND_BACC, SHOT_KIND_BACC_MISSILES, 2, 2, true},   {ROBOT_KIND_MASA, SHOT_KIND_MASA_TORNADO, 1, 1, false},
    {ROBOT_KIND_KAEDE, SHOT_KIND_KAEDE_SUB, 2, 1, true},      {ROBOT_KIND_GYGES, SHOT_KIND_GYGES_WALL, 5, 5, true},
    {ROBOT_KIND_MAIKA, SHOT_KIND_MISSILE, 2, 2, false},       {ROBOT_KIND_SHIRA, SHOT_KIND_MISSILE, 2, 2, true},
    {ROBOT_KIND_JOKER, SHOT_KIND_JOKER_DAGGER, 5, 5, true},
};

}  // namespace

TEST_F(SubWeaponTest, EveryKindLaunchesItsShotsForItsCost) {
    for (const SubRow& row : kSubRows) {
        SCOPED_TRACE(row.kind);
        Robot& r = Armed(row.kind, row.shotKind);
        r.FireSubWeapon(false);
        const ShotTable& t = r.subShots;
        EXPECT_EQ(LiveCount(t), row.shots);
        EXPECT_EQ(t.nextShot, row.shots);
        EXPECT_EQ(r.subStock, 10 - row.cost);
        // A volley shares one id, which is the robot's nextShotId once it has fired. The table
        // starts empty, so the volley fills slots 0 to shots - 1.
        for (short n = 0; n < row.shots; ++n) {
            EXPECT_EQ(t.shotId[n], r.nextShotId);
            EXPECT_EQ(t.target[n].robot, -1);
            EXPECT_NEAR(D3DXVec3Length(&t.direction[n]), 1.0f, 1e-5);
            EXPECT_NEAR(D3DXVec3Length(&t.up[n]), 1.0f, 1e-5);
        }
    }
}

TEST_F(SubWeaponTest, AWallAtTheMuzzleStopsTheKindsThatTestTheirLaunchPath) {
    for (const SubRow& row : kSubRows) {
        SCOPED_TRACE(row.kind);
        Robot& r = Armed(row.kind, row.shotKind);
        // The wall belongs to the arena and outlasts Armed, so one serves the whole loop. At z =
        // 0.01 it stands between the core at z = 0 and part 1 at z = 0.05.
        if (walls == 0) AddWall(0.0f, 1.0f, 0.01f, 30.0f);
        r.FireSubWeapon(false);
        EXPECT_EQ(LiveCount(r.subShots), row.blocked ? 0 : row.shots);
        EXPECT_EQ(r.subStock, 10 - row.cost);  // paid whatever left
    }
}

TEST_F(SubWeaponTest, TheKindsSetTheStartOfTheirFlight) {
    Robot& cerbe = Armed(ROBOT_KIND_CERBE, SHOT_KIND_CERBE_WALL);
    cerbe.airState = 0;
    // The volley is expected to take the id after nextShotId, wrapping at 32. The 7 planted there
    // shows that firing clears the count left under a reused id.
    cerbe.subSegmentCounts[(cerbe.nextShotId + 1) % 32] = 7;
    cerbe.FireSubWeapon(false);
    EXPECT_EQ(cerbe.subShots.state[0], 1);  // on the ground
    EXPECT_EQ(cerbe.subSegmentCounts[cerbe.subShots.shotId[0]], 0);
    EXPECT_TRUE(Near(cerbe.subShots.position[0], PartOffset(6) - D3DXVECTOR3(0, 0.2f, 0)));

    Robot& philo = Armed(ROBOT_KIND_PHILO, SHOT_KIND_GROWING_BEAM);
    philo.FireSubWeapon(false);
    EXPECT_EQ(philo.subShots.variant[0], -1);
    EXPECT_EQ(philo.subShots.span[0], 12.0f);
    // Part 7 is at z = 0.35, its box ends 0.3 ahead, and the beam starts one subSpeed of 1.5
    // beyond that: z = 2.15.
    EXPECT_TRUE(Near(philo.subShots.position[0], PartOffset(7) + D3DXVECTOR3(0, 0, 0.3f + 1.5f)));

    Robot& giga = Armed(ROBOT_KIND_GIGA, SHOT_KIND_GROWING_BEAM);
    giga.FireSubWeapon(false);
    for (short m = 0; m < 4; ++m) {
        // Philo and Giga share one shot kind, and variant tells their beams apart: -1 for Philo's
        // gun, 7 to 10 for Giga's four.
        EXPECT_EQ(giga.subShots.variant[m], 7 + m);
        EXPECT_EQ(giga.subShots.hitArmed[m], 0);
    }

    Robot& icarus = Armed(ROBOT_KIND_ICARUS, SHOT_KIND_ICARUS_LASER);
    icarus.FireSubWeapon(false);
    for (short m = 0; m < 5; ++m) {
        EXPECT_EQ(icarus.subShots.state[m], m + 1);  // a leader and four followers
        EXPECT_EQ(icarus.subShots.variant[m], 0);
    }
    D3DXVECTOR3 off = icarus.subShots.position[1] - icarus.subShots.position[0];
    EXPECT_NEAR(D3DXVec3Length(&off), 0.5f, 1e-5);

    Robot& joker = Armed(ROBOT_KIND_JOKER, SHOT_KIND_JOKER_DAGGER);
    joker.channelAction[0] = ROBOT_ACTION_MELEE_2;
    joker.FireSubWeapon(false);
    for (short m = 0; m < 5; ++m) {
        EXPECT_EQ(joker.subShots.side[m], m);
        EXPECT_EQ(joker.subShots.state[m], 2);
        // Dagger m starts from part 3 + m, so the five use parts 3 to 7.
        EXPECT_TRUE(Near(joker.subShots.origin[m], PartOffset(3 + m)));
    }
}

TEST_F(SubWeaponTest, KaedeThrowsByTheDirectionHeld) {
    struct Case {
        uint8_t code;
        int shots;
        short variant, frames, state;
        float turn;  // degrees off the heading, on its first side
    };
    // Codes 3 and 7 both turn by 45 degrees, and the angle has no sign, so the sides are told
    // apart by state and by the launch part, 7 or 10.
    const Case cases[] = {
        {0, 2, 1, 20, 0, 0.0f}, {2, 1, 0, 40, 0, 15.0f}, {3, 1, 0, 40, 0, 45.0f},
        {5, 1, 0, 0, 0, 150.0f}, {7, 1, 0, 40, 1, 45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Robot& r = Armed(ROBOT_KIND_KAEDE, SHOT_KIND_KAEDE_SUB);
        r.inputDirection = c.code;
        r.FireSubWeapon(false);
        ASSERT_EQ(LiveCount(r.subShots), c.shots);
        EXPECT_EQ(r.subShots.variant[0], c.variant);
        EXPECT_EQ(r.subShots.frames[0], c.frames);
        EXPECT_EQ(r.subShots.state[0], c.state);
        const D3DXVECTOR3& d = r.subShots.direction[0];
        // The heading is the identity, so forward is +Z and d.z is the cosine of the turn. Without
        // the clamp, a d.z rounded to just above 1 would make acos return NaN and fail the
        // comparison.
        EXPECT_NEAR(std::acos(std::max(-1.0f, std::min(1.0f, d.z))) * RADIANS_TO_DEGREES, c.turn, 1e-2);
        EXPECT_TRUE(Near(r.subShots.launchPoint[0], PartOffset(c.state == 0 ? 7 : 10)));
    }
}

TEST_F(SubWeaponTest, GygesLobsAtLeastElevenAheadAndSkipsBusySlots) {
    Robot& r = Armed(ROBOT_KIND_GYGES, SHOT_KIND_GYGES_WALL);
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 4));  // nearer than 11
    Lock(r, 1);
    r.FireSubWeapon(false);
    EXPECT_EQ(LiveCount(r.subShots), 5);
    // The fifth Shot has no spread: it rises by the 11-degree minimum of lob over the line to
    // the target moved 11 further on.
    const D3DXVECTOR3& l = r.subShots.launchPoint[4];
    // The target's core at z = 4 moved on by 11 gives z = 15. Subtracting the elevation of the
    // line from the launch point to there leaves the lob alone, whatever the height of the part.
    D3DXVECTOR3 t = PartOffset(0) + D3DXVECTOR3(0, 0, 15), line = t - l;
    D3DXVec3Normalize(&line, &line);
    float lift = (float)((ElevationDegrees(r.subShots.direction[4].x, r.subShots.direction[4].y, r.subShots.direction[4].z) -
                          ElevationDegrees(line.x, line.y, line.z)));
    EXPECT_NEAR(lift, 11.0f, 0.05f);
    // A busy index stops the rest of the row, which is paid for all the same.
    Robot& busy = Armed(ROBOT_KIND_GYGES, SHOT_KIND_GYGES_WALL);
    // Slots 0 and 1 are filled before the row meets slot 2 and ends, so nextShot stays at 2. The
    // live count of 3 includes the planted Shot.
    busy.subShots.live[2] = 1;
    busy.FireSubWeapon(false);
    EXPECT_EQ(LiveCount(busy.subShots), 3);
    EXPECT_EQ(busy.subShots.nextShot, 2);
    EXPECT_EQ(busy.subStock, 5);
}

TEST_F(SubWeaponTest, MissilePairsFireTheSecondOnTheLastStock) {
    for (short kind : {ROBOT_KIND_MAIKA, ROBOT_KIND_SHIRA}) {
        Robot& r = Armed(kind, SHOT_KIND_MISSILE);
        // One unit short of the usual cost of 2, and the stock must stop at 0 instead of going to
        // -1.
        r.subStock = 1;
        r.FireSubWeapon(false);
        EXPECT_EQ(LiveCount(r.subShots), 2);
        EXPECT_EQ(r.subStock, 0);
        EXPECT_EQ(r.subEmptyTime, 100000u);
    }
    Robot& zeph = Armed(ROBOT_KIND_ZEPH, SHOT_KIND_MISSILE);
    zeph.canFly = 1;
    zeph.channelAction[0] = ROBOT_ACTION_SPECIAL;
    // Frame 12 of a motion that lasts 12 puts channel 0 at the end of its special move. Fired
    // there with true, Zeph launches four missiles for the price of the usual two.
    zeph.channelMotion[0] = 40;
    zeph.motionDurations[40] = 12;
    zeph.channelFrame[0] = 12;
    zeph.FireSubWeapon(true);
    EXPECT_EQ(LiveCount(zeph.subShots), 4);
    EXPECT_EQ(zeph.subStock, 8);
}

TEST_F(SubWeaponTest, TheLiveCapRemovesTheOldestShotsFirst) {
    Robot& r = Armed(ROBOT_KIND_JOKER, SHOT_KIND_JOKER_DAGGER);
    r.subLiveCap = 5;
    // Three live and five new Shots against a cap of 5 call for three removals. Two of the old
    // ones sit in slots 4 and 5, which the volley needs because nextShot starts at 4.
    for (short i : {3, 4, 5}) r.subShots.live[i] = 1, r.subShots.position[i] = D3DXVECTOR3(i, 0, 0);
    r.subShots.nextShot = 4;
    r.FireSubWeapon(false);
    // Three had to go; the five new daggers fill 4-8.
    EXPECT_EQ(LiveCount(r.subShots), 5);
    EXPECT_EQ(r.subShots.live[3], 0);
    for (short i = 4; i < 9; ++i) EXPECT_EQ(r.subShots.live[i], 1) << i;
    // Without a cap nothing is removed.
    Robot& b = Armed(ROBOT_KIND_BACC, SHOT_KIND_BACC_MISSILES);
    b.subShots.live[7] = 1;
    b.FireSubWeapon(false);
    EXPECT_EQ(LiveCount(b.subShots), 3);
}

TEST_F(SubWeaponTest, OneThreatPerTriggerWithATarget) {
    Robot& r = Armed(ROBOT_KIND_ICARUS, SHOT_KIND_ICARUS_LASER);
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 30));
    Lock(r, 1);
    // Starting at 6 shows that the threat names the slot of the volley's first Shot. Five lasers
    // leave, yet the target's list, emptied by SetUp, gains one entry.
    r.subShots.nextShot = 6;
    r.FireSubWeapon(false);
    const ThreatList& list = g_AiStates[1].threats;
    EXPECT_EQ(list.next, 1);
    EXPECT_EQ(list.attackSlot[0], ATTACK_SLOT_SUB);
    EXPECT_EQ(list.shot[0], 6);
}

TEST_F(SubWeaponTest, CancellingASubAttackInTheAirFlaresTheFlame) {
    Robot& r = Armed(ROBOT_KIND_TARTA, SHOT_KIND_TARTA_HORN);
    r.subAttackCounter = 9;
    r.rangedMode = 0;
    r.meleeSubButton = 1;
    r.airState = 0;
    r.FireSubWeapon(false);
    r.CancelSubAttack();
    EXPECT_EQ(r.subAttackCounter, 0);
    EXPECT_EQ(r.holdPosition, 1);
    EXPECT_EQ(r.attackLock, 1);
    EXPECT_EQ(r.flameSize, 0.0f);  // on the ground
    // The second cancel finds subAttackCounter already at 0 and must still raise the flame, so the
    // flare depends on being in the air and not on a running attack.
    r.airState = 2;
    r.CancelSubAttack();
    EXPECT_EQ(r.flameSize, 1.5f);
    EXPECT_EQ(r.dustSpray.finished, 0);
    Robot& s = Armed(ROBOT_KIND_SHIRA, SHOT_KIND_MISSILE);
    s.CancelSubAttack();
    EXPECT_EQ(s.holdPosition, 0);
}

TEST_F(SubWeaponTest, PhiloBeamsFromEveryLiveOptionOnlyWithATarget) {
    Robot& r = Armed(ROBOT_KIND_PHILO, SHOT_KIND_GROWING_BEAM);
    // With scale 1 the option's box keeps its full length of 0.4, the distance by which the
    // option's beam starts ahead of it below.
    r.optionNodes[0].scale = 1.0f;
    for (short j : {2, 5}) {
        r.optionShots.live[j] = 1;
        r.optionShots.position[j] = D3DXVECTOR3((float)j, 3, 0);
        r.optionShots.direction[j] = D3DXVECTOR3(0, 0, 1);
        r.optionShots.up[j] = D3DXVECTOR3(0, 1, 0);
        r.optionShots.target[j] = {-1, 0, 0};
    }
    r.FireSubWeapon(false);
    EXPECT_EQ(LiveCount(r.subShots), 1);  // no target: the gun's beam alone
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 30));
    Lock(r, 1);
    r.FireSubWeapon(false);
    // The second trigger adds three beams to the first one: the gun's in slot 1, option 2's in
    // slot 2 and option 5's in slot 3. For these, variant is the option's index.
    EXPECT_EQ(LiveCount(r.subShots), 4);
    EXPECT_EQ(r.subShots.variant[2], 2);
    EXPECT_EQ(r.subShots.variant[3], 5);
    EXPECT_TRUE(Near(r.subShots.launchPoint[3], D3DXVECTOR3(5, 3, 0.4f)));
    EXPECT_EQ(r.optionShots.target[5].robot, 1);  // the option takes its beam's target
}

TEST_F(SubWeaponTest, BaccsMissilesLeaveUpAndOutToBothSides) {
    Robot& r = Armed(ROBOT_KIND_BACC, SHOT_KIND_BACC_MISSILES);
    r.FireSubWeapon(false);
    const ShotTable& t = r.subShots;
    for (short m = 0; m < 2; ++m) {
        // Climb and lean are checked as bounds only, while the distance between the two start
        // positions is fixed at 0.8.
        EXPECT_GT(ElevationDegrees(t.direction[m].x, t.direction[m].y, t.direction[m].z), 20.0f) << m;
        EXPECT_EQ(t.origin[m], t.launchPoint[m]);
    }
    EXPECT_LT(t.direction[0].x, -0.1f);  // m = 0 to the left
    EXPECT_GT(t.direction[1].x, 0.1f);
    D3DXVECTOR3 apart = t.position[1] - t.position[0];
    EXPECT_NEAR(apart.x, 0.8f, 1e-4);
}

TEST_F(SubWeaponTest, MultiLockSpreadsAVolleyOverTheSubTargets) {
    Robot& r = Armed(ROBOT_KIND_ZEPH, SHOT_KIND_MISSILE);
    Robot& t = MakeRobot(1, ROBOT_KIND_GIGA, D3DXVECTOR3(0, 0, 30));
    Lock(r, 1);
    // Entry m names the Shot that missile m goes for, looked up in the locked robot's own tables:
    // slot 4 of its subShots, slot 7 of its mainShots.
    r.lockOnSubTargets = 1;
    r.subTargetKind[0] = SHOT_TARGET_SUB_SHOT, r.subTargetSlot[0] = 4;
    r.subTargetKind[1] = SHOT_TARGET_MAIN_SHOT, r.subTargetSlot[1] = 7;
    t.subShots.position[4] = D3DXVECTOR3(-10, 5, 30);
    t.mainShots.position[7] = D3DXVECTOR3(10, 5, 30);
    r.FireSubWeapon(false);
    const ShotTable& s = r.subShots;
    EXPECT_EQ(s.target[0].targetClass, SHOT_TARGET_SUB_SHOT);
    EXPECT_EQ(s.target[0].shot, 4);
    EXPECT_EQ(s.target[1].targetClass, SHOT_TARGET_MAIN_SHOT);
    EXPECT_EQ(s.target[1].shot, 7);
    // Each missile leaves toward its own sub-target.
    D3DXVECTOR3 to0 = t.subShots.position[4] - s.launchPoint[0], to1 = t.mainShots.position[7] - s.launchPoint[1];
    D3DXVec3Normalize(&to0, &to0);
    D3DXVec3Normalize(&to1, &to1);
    // Above 0.999 means within about 2.6 degrees. The two sub-targets lie some 37 degrees apart
    // seen from the robot, a dot product near 0.8, so swapped targets would fail.
    EXPECT_GT(D3DXVec3Dot(&to0, &s.direction[0]), 0.999f);
    EXPECT_GT(D3DXVec3Dot(&to1, &s.direction[1]), 0.999f);
}
