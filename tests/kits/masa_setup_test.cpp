// masa set up from the asset tree the build generated: the record it builds, its two modes, the
// tornado's rings and the bow's nock point, and pictures of the model in the kit's poses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "game/game_state.h"
#include "game/globals.h"
#include "game/language.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/masa_parts.h"
#include "kits/masa_tables.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "robot/shot_shapes.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"

// What Robot::Setup does around a kind's setup: the reset, the heading and body nodes at the
// origin, the kind block cleared (then the sentinel in the entries masa leaves alone), the kind's
// setup followed by its first mode, and the gauges filled.
void SetUpMasaDirectly(int battleRule, short sentinel) {
    // Robot 0 is set up by hand here without going through Setup. The order matters: the sentinel
    // goes in after BeginSetupByHand and before KitSetup, so whatever is in those two entries
    // afterwards shows whether the kit wrote them.
    Robot& r = g_Robots[0];
    BeginSetupByHand(r, ROBOT_KIND_MASA, battleRule, 0, false);
    r.meleeDamage[4] = r.meleeDamage[5] = sentinel;
    KitSetup(r, kMasaKit);
    r.SetMasaMode(1);
    r.specialState = 0;
    // The gauges are copied from the maxima only after the kit and its first mode have run, so
    // they match what the setup left there.
    r.armour = r.maxArmour;
    r.shield = r.maxShield;
    FinishSetupByHand(r);
}

namespace {

// Each test starts from a fresh robot 0 in its first mode under battle rule 0. The assertion in
// SetUp is fatal, so if the bench did not start, gtest skips the test body instead of running it
// on a half-built robot.
class MasaSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpMasaDirectly(0, 0);
    }

    RobotBench bench;  // restores the globals, the program folder among them
};

// Rejects NaN as well as infinity in any of the sixteen entries.
bool Finite(const D3DXMATRIX& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m.m[i][j])) return false;
    return true;
}

// Lowest world height of the two boots in the pose now held. Starting from infinity lets the first
// boot replace it whatever its height, below the floor included.
float FeetY(Robot& r) {
    float low = INFINITY;
    for (int part : {MASA_BOOT_R, MASA_BOOT_L}) {
        float l, h;
        WorldSpanY(r, part, &l, &h);
        low = std::min(low, l);
    }
    return low;
}

bool Uses(short m) { return m <= 41 && m != 19 && m != 20; }

// Exact comparison, component by component. A quaternion and its negation describe the same
// rotation but count as different here, which suits rows that are expected to be plain copies.
bool Same(const D3DXQUATERNION& a, const KitQuat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

TEST_F(MasaSetupTest, EveryFileTheKitOpensLoads) {
    Robot& r = g_Robots[0];
    const KitPartTable& t = kMasaParts;
    ASSERT_EQ(r.partCount, 18);
    for (int i = 0; i < t.partCount; ++i) EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << t.partFiles[i];
    for (Mesh* m : {&r.emblemMeshes[0], &r.emblemMeshes[1], &r.bladeMesh, &r.mainMeshes[0], &r.mainMeshes[1],
                    &r.mainMeshes[2], &r.mainMeshes[3], &r.subMeshes[0], &r.optionMeshes[0]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    for (const char* picture : {MASA_FIRE_TEXTURE, MASA_TORNADO_TEXTURE})
        EXPECT_TRUE(std::filesystem::exists(BuiltProgramFolder() + "mesh/masa/" + picture)) << picture;
    // The addresses are compared, not the pictures: the node must point at this robot's own
    // texture slot.
    EXPECT_EQ(r.mainNodes[1].overrideTexture, &r.effectTextures[0]);
    EXPECT_EQ(r.subNodes[0].overrideTexture, &r.effectTextures[1]);
    EXPECT_EQ(r.emblemCount, 2);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[MASA_PLATE_R]);
    EXPECT_EQ(r.emblemNodes[1].parent, &r.partNodes[MASA_PLATE_L]);
    EXPECT_EQ(r.jetCount, 2);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(r.jetNodes[j].parent, &r.partNodes[MASA_BODY]);
    // Compared exactly, so the rotation has to arrive as written, with no normalising on the way.
    EXPECT_EQ(r.jetRotations[1], D3DXQUATERNION(0.1141f, -0.1041f, 0.012f, -0.9879f));
    EXPECT_EQ(r.partNodes[MASA_SWORD_L].mesh, &r.partMeshes[MASA_SWORD_L]);
    // Box sizes are in mesh units. At the part scale of 0.022 used in the tests below, 40 units
    // come to 0.88 in the world.
    EXPECT_GT(r.partMeshes[MASA_SWORD_R].boxMax.z, 40.0f) << "a long sword";
    // The bow's tips reach far above and below its grip, back toward the string.
    const Mesh& bow = r.partMeshes[MASA_BOW];
    EXPECT_GT(bow.boxMax.y, 30.0f);
    EXPECT_LT(bow.boxMin.y, -30.0f);
    EXPECT_LT(bow.boxMin.z, -8.0f);
}

TEST_F(MasaSetupTest, PartTreeHasNoCycleAndTheChannelsCoverEveryPartOnce) {
    Robot& r = g_Robots[0];
    for (int i = 0; i < r.partCount; ++i) {
        const Object3D* n = &r.partNodes[i];
        // The step limit ends the walk if the parents form a loop. With 18 parts a sound chain
        // reaches the body node in at most 18 steps, so a walk that runs out is left on some other
        // node and fails the comparison.
        int steps = 0;
        while (n && n != &r.bodyNode && steps <= r.partCount) n = n->parent, ++steps;
        EXPECT_EQ(n, &r.bodyNode) << "part " << i << " does not reach the body node";
    }
    // A multiset keeps duplicates, so a part claimed by two channels counts 2 and a forgotten one
    // counts 0. The total of 18 checked afterwards also catches a channel that runs past the last
    // part.
    std::multiset<int> covered;
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        for (int k = 0; k < r.channelPartCount[c]; ++k) covered.insert(r.channelFirstPart[c] + k);
    for (int i = 0; i < r.partCount; ++i) EXPECT_EQ(covered.count(i), 1u) << "part " << i;
    EXPECT_EQ(covered.size(), 18u);
    // Indexed by role, giving the part that plays it. The order is not the part order: role 5 is
    // part 7 and role 8 is part 5. Parts 14 to 17 have no role in this table.
    const short roles[PART_ROLE_COUNT] = {0, 1, 2, 3, 4, 7, 8, 10, 5, 9, 6, 11, 12, 13};
    for (int k = 0; k < PART_ROLE_COUNT; ++k) EXPECT_EQ(r.partRole[k], roles[k]) << k;
    EXPECT_EQ(r.bladePartCount, 2);
    EXPECT_EQ(r.shieldPartCount, 2);
    EXPECT_EQ(r.partNodes[MASA_BOW].parent, &r.partNodes[MASA_HAND_L]) << "the bow in the left hand";
    EXPECT_EQ(r.partNodes[MASA_SWORD_L].parent, &r.partNodes[MASA_HAND_L]);
}

TEST_F(MasaSetupTest, EveryPartCarriesAMarkerColourAndItsParentReachesItsJoint) {
    Robot& r = g_Robots[0];
    const KitPartTable& t = kMasaParts;
    // Tolerance in mesh units, about 0.055 in the world at a scale of 0.022, so that neighbouring
    // parts may have a small gap at the joint.
    const float slack = 2.5f;
    bool seen[3] = {};
    for (int i = 0; i < t.partCount; ++i) {
        SCOPED_TRACE(t.partFiles[i]);
        const Mesh& m = r.partMeshes[i];
        bool marker = false;
        for (DWORD k = 0; k < m.materialCount; ++k) {
            const D3DCOLORVALUE& d = m.materials[k].Diffuse;
            // Red, white and green must match exactly, with alpha 1 tested below. A shade that is
            // merely close does not count as a marker.
            const bool kinds[3] = {d.r == 1 && d.g == 0 && d.b == 0, d.r == 1 && d.g == 1 && d.b == 1,
                                   d.r == 0 && d.g == 1 && d.b == 0};
            for (int c = 0; c < 3; ++c) {
                marker |= d.a == 1 && kinds[c];
                seen[c] |= d.a == 1 && kinds[c];
            }
        }
        EXPECT_TRUE(marker) << "nothing for the body colours to replace";
        // A part turns about its own origin, so the origin has to lie inside the part's box once
        // the box is widened by the slack on every side.
        for (float c : {m.boxMin.x - slack, m.boxMin.y - slack, m.boxMin.z - slack}) EXPECT_LE(c, 0.0f);
        for (float c : {m.boxMax.x + slack, m.boxMax.y + slack, m.boxMax.z + slack}) EXPECT_GE(c, 0.0f);
        // Part 0 is the root of the parts and has no parent mesh to measure against.
        if (i == 0) continue;
        const Mesh& p = r.partMeshes[t.parents[i]];
        const KitVec3& o = t.partOffsets[i];
        // Offsets are stored in a larger unit than the meshes: 50 mesh units at 0.022 make 1.1,
        // the factor that scales offsets in the pose test. An offset of 0.2 is therefore 10 mesh
        // units, which can be compared with the parent's box.
        const float joint[3] = {o.x * 50, o.y * 50, o.z * 50};
        const float lo[3] = {p.boxMin.x, p.boxMin.y, p.boxMin.z}, hi[3] = {p.boxMax.x, p.boxMax.y, p.boxMax.z};
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(joint[a], lo[a] - slack) << "axis " << a;
            EXPECT_LE(joint[a], hi[a] + slack) << "axis " << a;
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "all three body colours have something to replace";
}

TEST_F(MasaSetupTest, TwoSpheresRunAlongEachSword) {
    Robot& r = g_Robots[0];
    EXPECT_GT(r.bodySphereRadius, 0.0f);
    // The sphere radius, in mesh units. Centres at s and 3s make the two spheres touch at 2s. For
    // a sword 100 long, s is 30, the centres are at 30 and 90, and the cover runs from 0 to 120, a
    // little past the tip. The right sword's length serves for both hands.
    const float s = 0.3f * r.partMeshes[MASA_SWORD_R].boxMax.z;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Object3D& n = r.weaponSphereNodes[k];
        EXPECT_EQ(n.parent, &r.partNodes[k < 2 ? MASA_SWORD_R : MASA_SWORD_L]);
        D3DXVECTOR3 p;
        n.GetScaledPosition(&p);
        EXPECT_NEAR(p.x, 0.0f, 1e-5f);
        EXPECT_NEAR(p.z, (k % 2 == 0 ? 1 : 3) * s * 0.022f, 1e-4f);
        EXPECT_NEAR(r.weaponSphereRadii[k], s * 0.022f, 1e-5f);
    }
}

TEST_F(MasaSetupTest, StandsOnTheGroundAndHoldsTogetherThroughEveryMotion) {
    Robot& r = g_Robots[0];
    for (short m = 0; m <= 41; ++m) {
        if (!Uses(m)) continue;
        SCOPED_TRACE(m);
        // The pose must be held before any world matrix is read, since all the measurements below
        // depend on it.
        HoldPose(r, m);
        D3DXVECTOR3 core;
        r.partNodes[0].GetWorldPosition(&core);
        for (int i = 0; i < r.partCount; ++i) {
            D3DXMATRIX w;
            r.partNodes[i].GetWorldMatrix(&w);
            ASSERT_TRUE(Finite(w)) << "part " << i;
            D3DXVECTOR3 d = D3DXVECTOR3(w._41, w._42, w._43) - core;
            // No part may lie further from the root part than the robot is tall, which catches a
            // limb thrown off by a bad offset or rotation.
            EXPECT_LT(D3DXVec3Length(&d), r.height) << "part " << i;
        }
        // On the ground the feet stay at the floor; the air poses and lying down leave it.
        if (m != 3 && m != 21 && m != 22 && m != 37 && m != 38) {
            // The tolerance depends on the motion: 0.01 for standing, 0.1 for motions 1 and 2, and
            // 0.25 for the other grounded poses.
            EXPECT_NEAR(FeetY(r), 0.0f, m == 0 ? 0.01f : m == 1 || m == 2 ? 0.1f : 0.25f);
        }
    }
    HoldPose(r, 0);
    // FeetY looks at the boots alone. This check takes in the other parts too, such as a sword tip
    // hanging through the floor.
    EXPECT_NEAR(LowestPartY(r), 0.0f, 0.03f) << "standing, nothing reaches below the soles";
    D3DXVECTOR3 head;
    r.partNodes[MASA_HEAD].GetWorldPosition(&head);
    // The top of the head is its joint plus the scaled top of its box. That sum works because the
    // standing pose leaves the head unrotated.
    EXPECT_NEAR(head.y + r.partMeshes[MASA_HEAD].boxMax.y * 0.022f, r.height, 0.3f) << "as tall as its height";
}

TEST_F(MasaSetupTest, DurationsAndPoseRowsAreMasa) {
    Robot& r = g_Robots[0];
    // Pairs of motion number and expected duration.
    const short durations[][2] = {{0, 8}, {4, 6}, {6, 12}, {7, 4}, {8, 14}, {11, 9}, {12, 5}, {17, 6}, {18, 5},
                                  {21, 10}, {22, 9}, {25, 16}, {27, 16}, {28, 8}, {33, 6}, {34, 12}, {35, 3},
                                  {36, 3}, {37, 0}, {38, 0}, {39, 15}, {40, 12}, {41, 8}};
    for (auto& d : durations) EXPECT_EQ(r.motionDurations[d[0]], d[1]) << "motion " << d[0];
    for (short m : {19, 20}) EXPECT_EQ(r.motionDurations[m], 0) << "never started: " << m;
    // The rows the design gives, and 17-18 as the chain's first two strikes.
    const D3DXQUATERNION* stand = r.motionRotations[0];
    EXPECT_EQ(stand[MASA_HEAD], D3DXQUATERNION(0, 0, 0, 1));
    EXPECT_EQ(stand[MASA_HAND_R], D3DXQUATERNION(0, 0, 0, 1));
    EXPECT_EQ(stand[MASA_HAND_L], D3DXQUATERNION(0, 0, 0, 1));
    EXPECT_EQ(stand[MASA_BOW], D3DXQUATERNION(-0.6997f, 0, 0, 0.7144f));
    EXPECT_EQ(stand[MASA_SWORD_R], D3DXQUATERNION(0.5184f, 0, 0, 0.8551f));
    EXPECT_EQ(stand[MASA_SWORD_L], D3DXQUATERNION(0.5227f, 0, 0, 0.8525f));
    for (int i = 0; i < KIT_MAX_PARTS; ++i) {
        EXPECT_EQ(r.motionRotations[17][i], r.motionRotations[11][i]) << i;
        EXPECT_EQ(r.motionRotations[18][i], r.motionRotations[12][i]) << i;
    }
    for (short m = 0; m <= 41; ++m) {
        if (!Uses(m)) continue;
        // Entries past the 18 real parts must hold the identity rotation in every motion masa
        // uses.
        for (int i = 18; i < 24; ++i) EXPECT_EQ(r.motionRotations[m][i], D3DXQUATERNION(0, 0, 0, 1)) << m;
    }
    // Offsets and root overrides, scaled to the part scale.
    const float k = 1.1f;
    // The unscaled 1.48 becomes 1.628 once multiplied by 1.1.
    EXPECT_NEAR(r.motionPositions[0][0].y, 1.48f * k, 1e-4f);
    EXPECT_NEAR(r.motionPositions[12][3].x, 0.35f * k, 1e-4f);
    EXPECT_NEAR(r.motionPositions[40][15].x, -0.2f * k, 1e-4f);
    // Pairs of motion number and unscaled root height. The motion is held as a float only to share
    // the array, and is cast back to an index below.
    const float roots[][2] = {{1, 1.26f}, {2, 1.26f}, {7, 0.98f}, {28, 0.95f}, {33, 0.68f},
                              {34, 0.39f}, {38, 0.35f}, {39, 0.9f}, {4, 1.48f}};
    for (auto& o : roots) EXPECT_NEAR(r.motionPositions[(int)o[0]][0].y, o[1] * k, 1e-4f) << o[0];
}

TEST_F(MasaSetupTest, UnusedMeleeEntriesKeepWhatTheyHeld) {
    // This second setup overwrites the fixture's one, this time with 77 in both entries. If 77
    // survives, neither the kit's setup nor its first mode touches them.
    SetUpMasaDirectly(0, 77);
    Robot& r = g_Robots[0];
    EXPECT_EQ(r.meleeDamage[4], 77);
    EXPECT_EQ(r.meleeDamage[5], 77);
}

TEST_F(MasaSetupTest, BattleRuleTwoEmptiesAllThreeStocks) {
    SetUpMasaDirectly(2, 0);
    Robot& r = g_Robots[0];
    EXPECT_EQ(r.mainStockMax, 0);
    EXPECT_EQ(r.subStockMax, 0);
    EXPECT_EQ(r.optionStockMax, 0);
    EXPECT_FLOAT_EQ(r.bladeRange, 40) << "the blades keep their reach";
}

TEST_F(MasaSetupTest, TheModesWriteTheirColumnsAndOnlyTheFirstPutsGuardABack) {
    Robot& r = g_Robots[0];
    struct Column {
        short mode;
        float walk, air, dashStep, bladeDamage, bladeRange;
        short mainDamage;
        // Colour ranges of the burst particles. Red and green change with the mode, while blue is
        // checked against the same range for all of them.
        uint8_t rMin, rMax, gMin, gMax;
    } columns[] = {{1, 0.19f, 0.2f, 0.04f, 160, 40, 130, 64, 128, 128, 255},
                   {2, 0.2f, 0.21f, 0.05f, 180, 50, 150, 128, 255, 64, 128},
                   {7, 0.2f, 0.21f, 0.05f, 180, 50, 150, 128, 255, 64, 128}};
    // Mode 7 is neither of the two real modes, and is expected to give the second mode's values.
    for (const Column& c : columns) {
        SCOPED_TRACE(c.mode);
        r.SetMasaMode(c.mode);
        EXPECT_FLOAT_EQ(r.walkSpeed, c.walk);
        EXPECT_FLOAT_EQ(r.airSpeed, c.air);
        EXPECT_FLOAT_EQ(r.dashSpeedStep, c.dashStep);
        EXPECT_FLOAT_EQ(r.bladeDamage, c.bladeDamage);
        EXPECT_FLOAT_EQ(r.bladeRange, c.bladeRange);
        EXPECT_EQ(r.mainDamage, c.mainDamage);
        const ParticleParams& p = r.burstParams[0];
        EXPECT_EQ(p.rMin, c.rMin);
        EXPECT_EQ(p.rMax, c.rMax);
        EXPECT_EQ(p.gMin, c.gMin);
        EXPECT_EQ(p.gMax, c.gMax);
        EXPECT_EQ(p.bMin, 128);
        EXPECT_EQ(p.bMax, 255);
    }
    const KitQuat* b = MasaGuardPoseB();
    // Fatal because the checks below rely on it: if both guards began with the same row, they
    // could not show which one is in place.
    ASSERT_FALSE(Same(r.motionRotations[4][0], b[0])) << "the two guards tell apart by their first row";
    // Guard B is planted in motion 4 by hand. Mode 2 must leave it there, and mode 1 must write
    // guard A over it.
    KitCopyPose(r, 4, b);
    r.SetMasaMode(2);
    EXPECT_TRUE(Same(r.motionRotations[4][0], b[0])) << "the second mode keeps the guard it had";
    r.SetMasaMode(1);
    for (int i = 0; i < KIT_MAX_PARTS; ++i) EXPECT_TRUE(Same(r.motionRotations[4][i], MasaGuardPoseA()[i])) << i;
}

TEST_F(MasaSetupTest, ARespawnReturnsToTheFirstMode) {
    Robot& r = g_Robots[0];
    // The robot is first moved away from its starting state in speed, damage and guard, so the
    // values found after the reset can only come from the reset putting the first mode back.
    r.specialState = 1;
    r.SetMasaMode(2);
    KitCopyPose(r, 4, MasaGuardPoseB());
    r.ResetRobotEffects(true);
    EXPECT_FLOAT_EQ(r.walkSpeed, 0.19f);
    EXPECT_EQ(r.mainDamage, 130);
    EXPECT_TRUE(Same(r.motionRotations[4][0], MasaGuardPoseA()[0]));
}

// A sub Shot standing at p with its up axis.
void PlaceTornado(Robot& r, short i, D3DXVECTOR3 p, D3DXVECTOR3 up, short frames, short side, short deflectedBy) {
    ShotTable& t = r.subShots;
    t.live[i] = 1;
    t.position[i] = p;
    t.up[i] = up;
    t.frames[i] = frames;
    t.side[i] = side;
    t.deflectedBy[i] = deflectedBy;
}

TEST_F(MasaSetupTest, TornadoRingsStackUpTheShotsUpAxisCentredOnItsPosition) {
    Robot& r = g_Robots[0];
    struct Case {
        short frames, side, deflectedBy;
        float spacing, growth, age;
    } cases[] = {
        {30, 0, -1, 0.17f, 1.0f, 1.0f},   // full grown, first mode
        {30, 1, -1, 0.18f, 1.3f, 1.0f},   // the second mode's taller tornado
        {10, 0, -1, 0.17f, 1.0f, 0.5f},   // half grown at 10 frames
        {10, 1, 2, 0.18f, 1.3f, 1.0f},    // a turned-back tornado shows its full size at once
        {0, 0, -1, 0.17f, 1.0f, 0.0f},    // just launched
    };
    // The up axis is given a length of 2 on purpose. If it were used without normalising, the gaps
    // between rings would come out doubled.
    const D3DXVECTOR3 p(3, 1, -2), up(0, 2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames * 10 + c.side);
        PlaceTornado(r, 5, p, up, c.frames, c.side, c.deflectedBy);
        D3DXVECTOR3 rings[8];
        float scales[8];
        r.GetMasaTornadoRings(5, rings, scales);
        float height = 0;
        for (int i = 0; i < 8; ++i) {
            // Ring i has scale (growth x i + 1) x age. In the first mode at full size this gives 1
            // to 8, and in the second 1 to 10.1.
            float g = (c.growth * i + 1) * c.age;
            EXPECT_NEAR(scales[i], g, 1e-5f) << i;
            // The gap below ring i is spacing times its own scale, so ring 0 adds nothing to the
            // height. Full grown in the first mode, scales 2 to 8 add up to 35 and the column is
            // 0.17 x 35 = 5.95 high.
            if (i > 0) height += c.spacing * g;
            EXPECT_NEAR(rings[i].x, 3, 1e-5f);
            EXPECT_NEAR(rings[i].z, -2, 1e-5f);
            if (i > 0) {
                EXPECT_NEAR(rings[i].y - rings[i - 1].y, c.spacing * g, 1e-5f) << i;
            }
        }
        // Ring 0 sits spacing x scale 0 above the position, before the column is moved half its
        // height down.
        EXPECT_NEAR(rings[0].y, 1 + c.spacing * scales[0] - height * 0.5f, 1e-5f);
        // With the same numbers, ring 0 is at 1 + 0.17 - 2.975 = -1.805 and ring 7 at 4.145. Their
        // middle is 1.17, which is the position plus the one small step of ring 0.
        EXPECT_NEAR((rings[0].y + rings[7].y) * 0.5f, 1 + c.spacing * scales[0], 1e-5f);
    }
    // A tilted tornado stacks along its own (normalised) axis.
    PlaceTornado(r, 6, p, D3DXVECTOR3(3, 0, 4), 40, 0, -1);
    D3DXVECTOR3 rings[8];
    float scales[8];
    r.GetMasaTornadoRings(6, rings, scales);
    D3DXVECTOR3 d = rings[7] - rings[0];
    // The axis (3, 0, 4) has length 5, so its x share is 3 / 5 = 0.6.
    EXPECT_NEAR(d.x / D3DXVec3Length(&d), 0.6f, 1e-5f);
    EXPECT_NEAR(d.y, 0.0f, 1e-5f);
    // An index from outside the table gives an empty column.
    r.GetMasaTornadoRings(SHOTS_PER_SLOT, rings, scales);
    // The arrays still held the tilted tornado, whose last scale was 8, so a zero here shows that
    // the call wrote to them.
    EXPECT_EQ(scales[7], 0.0f);
}

TEST_F(MasaSetupTest, TheTornadosConeTakesPointsInsideItsWallOnly) {
    Robot& r = g_Robots[0];
    g_Robots[1].ResetRobotEffects(false);
    // Robot 1 is the one asking for the shape, and gets its work node attached before the call.
    g_Robots[1].workNode.Attach(&r.nodeSphereMesh, 0, 0, 0, 1.0f);
    PlaceTornado(r, 2, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), 40, 0, -1);
    // The flight direction is set across the column. The shape's direction must still come out
    // pointing up, which shows that it follows the column and not the flight.
    r.subShots.direction[2] = D3DXVECTOR3(0, 0, 1);
    D3DXVECTOR3 rings[8];
    float scales[8];
    r.GetMasaTornadoRings(2, rings, scales);
    ShotShape s{};
    // About 0.36 off the axis and half a unit below the top ring. The top ring has scale 8 and the
    // gap under it is 1.36, so the point lies well inside the wall and between the last two rings.
    const D3DXVECTOR3 above = rings[7] + D3DXVECTOR3(0.3f, -0.5f, 0.2f);
    EXPECT_TRUE(g_Robots[1].GetShotShape(ATTACK_SLOT_SUB, SHOT_KIND_MASA_TORNADO, 0, 2, &s, above))
        << "on the axis near the top";
    EXPECT_GT(s.direction.y, 0.9f) << "pointed up the column at the point";
    D3DXVECTOR3 column = rings[7] - rings[0];
    EXPECT_GT(s.length, D3DXVec3Length(&column)) << "up the whole column";
    // The point is level with the lowest ring and 8 + 2 = 10 out from the axis, further than even
    // the widest ring's scale.
    EXPECT_FALSE(g_Robots[1].GetShotShape(ATTACK_SLOT_SUB, SHOT_KIND_MASA_TORNADO, 0, 2, &s,
                                          rings[0] + D3DXVECTOR3(scales[7] + 2, 0, 0)))
        << "beside the foot, outside the cone";
}

TEST_F(MasaSetupTest, TheArrowIsNockedAtTheFistAndPointsAtTheBow) {
    Robot& r = g_Robots[0];
    HoldPose(r, 6);
    D3DXVECTOR3 p, d, hand, y, bow;
    r.GetMasaNockPoint(&p, &d);
    r.partNodes[MASA_HAND_R].GetWorldPosition(&hand);
    r.partNodes[MASA_HAND_R].GetWorldAxisY(&y);
    D3DXVec3Normalize(&y, &y);
    // The fist is found from the hand's joint, moving along the hand's own Y axis to the lower end
    // of its mesh. The box minimum keeps its sign, so a negative one moves the point against that
    // axis.
    D3DXVECTOR3 expected = hand + y * (r.partNodes[0].scale * r.partMeshes[MASA_HAND_R].boxMin.y);
    EXPECT_NEAR(p.x, expected.x, 1e-4f);
    EXPECT_NEAR(p.y, expected.y, 1e-4f);
    EXPECT_NEAR(p.z, expected.z, 1e-4f);
    r.partNodes[MASA_BOW].GetWorldPosition(&bow);
    D3DXVECTOR3 toBow = bow - p;
    EXPECT_NEAR(D3DXVec3Length(&d), 1.0f, 1e-5f);
    // For a unit direction this asks for a cosine above 0.99, so the arrow may miss the bow's grip
    // by about 8 degrees at most. The length check just above is what makes the comparison valid.
    EXPECT_GT(D3DXVec3Dot(&d, &toBow), 0.99f * D3DXVec3Length(&toBow));
    // Drawn, the arrow points ahead of the robot, and the bow stands in front of the chest.
    EXPECT_GT(d.z, 0.7f);
    EXPECT_GT(bow.z, p.z + 0.3f);
}

TEST_F(MasaSetupTest, TheSpiralStepCirclesTheLaunchPointEightDegreesAFrame) {
    Robot& r = g_Robots[0];
    r.workNode.Attach(&r.nodeSphereMesh, 0, 0, 0, 1.0f);
    ShotTable& t = r.subShots;
    t.launchPoint[3] = D3DXVECTOR3(1, 2, 3);
    t.position[3] = D3DXVECTOR3(1, 2, 5);
    t.up[3] = D3DXVECTOR3(0, 1, 0);
    D3DXVECTOR3 step;
    // The result is a displacement to add to the shot's position, not the new position.
    r.GetMasaSpiralStep(&step, 3);
    D3DXVECTOR3 next = t.position[3] + step, from = next - t.launchPoint[3];
    EXPECT_NEAR(D3DXVec3Length(&from), 2.08f, 1e-4f) << "the radius grows by 0.08";
    // Angle about the up axis, measured from +Z towards +X. The shot starts 2 units along +Z, so
    // after one step it lies about 0.289 to the side and 2.060 ahead of the launch point, a step
    // of roughly (0.289, 0, 0.060).
    EXPECT_NEAR(std::atan2(from.x, from.z) * 180 / 3.14159265f, 8.0f, 1e-3f);
    EXPECT_NEAR(from.y, 0.0f, 1e-5f);
}

TEST_F(MasaSetupTest, IsInTheKindTableAndSetsUpThroughIt) {
    // While the kind table does not offer masa this test is reported as skipped, not failed. The
    // fixture's tests do not depend on the table because they call the kit directly.
    if (!IsKindAvailable(ROBOT_KIND_MASA)) GTEST_SKIP() << "masa is not offered yet";
    Robot& r = g_Robots[0];
    r.team = 0;
    r.Setup(true, 0, ROBOT_KIND_MASA, false);
    // Fatal, since the values below mean nothing unless Setup brought the robot to its active
    // state.
    ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
    EXPECT_EQ(r.partCount, 18);
    EXPECT_GT(r.bodySize, 1.5f);
    EXPECT_LT(r.bodySize, 2.6f);
    EXPECT_FLOAT_EQ(r.walkSpeed, 0.19f) << "built in its first mode";
    EXPECT_EQ(r.mainDamage, 130);
    EXPECT_EQ(r.specialState, 0);
    // A full stock under rule 0, where the test for rule 2 expects a maximum of zero.
    EXPECT_EQ(r.mainStock, 8);
}

// Pictures of the model, rendered as the portraits are, holding the kit's poses.
TEST(MasaPictures, StandingFiringAndStrikingAreDrawnToTheRobotsFolder) {
    // This test uses no fixture and no live robot: the parts are built and the pose rows read
    // directly from the tables.
    const assetgen::RobotModel* model = assetgen::FindRobotModel("masa");
    ASSERT_NE(model, nullptr);
    std::vector<assetgen::MeshBuilder> parts = assetgen::BuildRobotParts(*model);
    const KitQuat (*rows)[KIT_MAX_PARTS] = MasaPoseRows();
    // Finds the pose row for a motion. Rows are packed group after group, so the row counter moves
    // on by each group's count. A copied range has no rows of its own: in a group of two starting
    // at 11 with copyTo 17, motion 18 would give the row of motion 12. A negative copyTo means no
    // copy.
    auto rowOf = [&](short motion) -> const KitQuat* {
        // Here 44 is a stand-alone number for the second guard, which is fetched from its own
        // function and not from the groups.
        if (motion == 44) return MasaGuardPoseB();
        int row = 0;
        for (const KitPoseGroup& g : kMasaPoseGroups) {
            if (motion >= g.first && motion < g.first + g.count) return rows[row + (motion - g.first)];
            if (g.copyTo >= 0 && motion >= g.copyTo && motion < g.copyTo + g.count) return rows[row + (motion - g.copyTo)];
            row += g.count;
        }
        // A motion found in no group is drawn with the first row.
        return rows[0];
    };
    struct Sheet {
        const char* file;
        short motions[4];
        bool bow;  // ranged mode: the bow shows, the swords do not
    } sheets[] = {{"masa-standing.png", {0, 0, 1, 3}, false},
                  {"masa-firing.png", {5, 6, 6, 41}, true},
                  {"masa-striking.png", {11, 12, 14, 16}, false},
                  {"masa-second-chain.png", {24, 26, 30, 44}, false}};
    // One camera for each panel, so a motion listed twice is seen from two sides. The robot faces
    // +Z, which makes the last camera a view from behind.
    const assetgen::Vec3 eyes[4] = {{-2.6f, 1.8f, 3.3f}, {3.6f, 1.4f, 0.0f}, {2.6f, 1.8f, 3.3f}, {-2.4f, 2.0f, -3.4f}};
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::filesystem::create_directories(std::string(cwd) + "/robots");
    for (const Sheet& s : sheets) {
        assetgen::Image sheet(640, 480);
        for (int v = 0; v < 4; ++v) {
            assetgen::RobotView view;
            view.eye = eyes[v];
            view.target = {0, 1.1f, 0};
            view.fovY = 0.75f;
            view.background = assetgen::Rgba(90, 110, 140);
            // A fresh copy for each panel, because the weapons not shown are blanked in it.
            std::vector<assetgen::MeshBuilder> shown = parts;
            if (s.bow) {
                // Hidden weapons are replaced by empty meshes and not removed, so that the
                // remaining parts keep the indices that the part table uses.
                shown[MASA_SWORD_R] = shown[MASA_SWORD_L] = assetgen::MeshBuilder();
            } else {
                shown[MASA_BOW] = assetgen::MeshBuilder();
            }
            assetgen::Image shot = assetgen::RenderRobot(kMasaParts, shown, rowOf(s.motions[v]), 640, 480, view);
            size_t covered = 0;
            for (int y = 0; y < shot.Height(); ++y)
                for (int x = 0; x < shot.Width(); ++x) covered += !(shot.At(x, y) == view.background);
            // At least a fortieth of the picture, 7680 pixels, must differ from the background,
            // which catches an empty render or a model out of view.
            EXPECT_GT(covered, size_t(640 * 480 / 40)) << s.file << " panel " << v;
            // Each render is halved to 320 x 240 and placed in a two by two grid: panel 3 goes to
            // (320, 240).
            sheet.Draw(shot.Downsample(2), (v % 2) * 320, (v / 2) * 240);
        }
        // The check on covered pixels is not fatal, so the sheet is written even when a panel
        // fails and can be looked at.
        WriteFileBytes(std::string(cwd) + "/robots/" + s.file, assetgen::EncodePng(sheet));
    }
}

}  // namespace
