/*
 * Checks what Robot::Setup builds for a slot and what a later setup, a respawn, a recolour or a
 * release does to it. Most tests set up a bacc from the bench's box meshes and read the record
 * directly: nodes, spheres, gauges, motion tables and materials. Setup reads the battle rule, the
 * arena and the team while it runs, so a test sets these first. The robots are global, and several
 * tests reuse a slot to show what one setup leaves for the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "game/arena.h"
#include "kits/kind_table.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"

namespace {

class RobotSetupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bench.app.started()); }
    // The team is copied from the player slot before Setup runs, because the start position and
    // the facing follow from it.
    Robot& SetupBacc(short slot = 0, bool isLocal = true) {
        Robot& r = g_Robots[slot];
        r.team = g_PlayerSlots[slot].team;
        r.Setup(isLocal, slot, ROBOT_KIND_BACC, false);
        return r;
    }
    // One update and animation step with these requests.
    void Step(Robot& r, short a0, short a1, short a2, short a3) {
        // One array goes through both the update and the animation, in that order, so a change the
        // update makes to an action is what gets animated.
        short actions[4] = {a0, a1, a2, a3};
        uint8_t mainFire = 0, subFire = 0, optionFire = 0;
        RunKindUpdate(r, actions, &mainFire, &subFire, &optionFire, FormUpdateExtra(r.kind, 0, false, D3DXVECTOR3(0, 0, 0)));
        // maika is never animated: it always flies, held in its flight attitude.
        if (r.kind == ROBOT_KIND_MAIKA)
            r.UpdateFlightAttitude(false);
        else
            r.Animate(actions, false);
    }
    RobotBench bench;
};

// The part tree reaches the body node from every part without a cycle.
bool PartTreeIsSound(Robot& r) {
    for (int i = 0; i < r.partCount; ++i) {
        const Object3D* n = &r.partNodes[i];
        int steps = 0;
        while (n && n != &r.bodyNode && steps <= ROBOT_MAX_PARTS) {
            n = n->parent;
            ++steps;
        }
        if (n != &r.bodyNode) return false;
    }
    return true;
}

TEST_F(RobotSetupTest, EveryKindInTheTableSetsUpAConsistentRecordStandingOnTheGround) {
    int available = 0;
    for (short kind = 0; kind < ROBOT_KIND_COUNT; ++kind) {
        if (!IsKindAvailable(kind)) continue;
        // Counted so that the test cannot pass by skipping every kind; the last check needs at
        // least one.
        ++available;
        // The bench's folder holds bacc's fixture boxes; the other kinds come from the generated tree.
        SetProgramFolderForTests(kind == ROBOT_KIND_BACC ? bench.folder.Path() : BuiltProgramFolder());
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, kind, false);
        SCOPED_TRACE(kind);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        ASSERT_GT(r.partCount, 0);
        EXPECT_TRUE(PartTreeIsSound(r));
        // The channel ranges partition the parts in use.
        int owners[ROBOT_MAX_PARTS] = {};
        for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c)
            for (int i = r.channelFirstPart[c]; i < r.channelFirstPart[c] + r.channelPartCount[c]; ++i) owners[i] += 1;
        // icarus' upper right arm is in the torso and the right-arm channel.
        for (int i = 0; i < r.partCount; ++i)
            EXPECT_EQ(owners[i], kind == ROBOT_KIND_ICARUS && i == 9 ? 2 : 1) << "part " << i;
        for (int role = 0; role < PART_ROLE_COUNT; ++role) {
            EXPECT_GE(r.partRole[role], 0);
            EXPECT_LT(r.partRole[role], r.partCount);
        }
        EXPECT_GT(r.bodySphereRadius, 0.0f);
        // The body spheres hang from the root part, so they follow the body through its motions
        // instead of staying with the heading node.
        for (int s = 0; s < BODY_SPHERE_COUNT; ++s) EXPECT_EQ(r.bodySphereNodes[s].parent, &r.partNodes[r.partRole[PART_ROLE_ROOT]]);
        EXPECT_GT(r.bodySize, 0.0f);
        // Fresh from the setup: airborne pose, full gauges, immune, falling, every channel unset.
        EXPECT_EQ(r.armour, r.maxArmour);
        EXPECT_EQ(r.boost, r.maxBoost);
        EXPECT_EQ(r.shield, r.maxShield);
        EXPECT_EQ(r.mainStock, r.mainStockMax);
        EXPECT_EQ(r.recoveryFrames, 150);
        EXPECT_EQ(r.airState, 2);
        for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) EXPECT_EQ(r.channelAction[c], -1);
        // Standing: after the stand pose has blended in, the feet touch the ground at the start.
        for (int f = 0; f < 30; ++f) Step(r, 0, 0, 0, 0);
        D3DXVECTOR3 feet;
        r.headingNode.GetWorldPosition(&feet);
        // shira hovers as high as its landing pose sinks it, so that it lands on the ground.
        const float hover = kind == ROBOT_KIND_SHIRA ? (0.7f - 0.3f) * 0.023f * 50 : 0.0f;
        EXPECT_NEAR(LowestPartY(r), feet.y + hover, 0.05f);
        // The next kind is set up in the same slot, so this one's meshes and nodes are let go
        // first.
        r.Release();
    }
    EXPECT_GE(available, 1);
}

TEST_F(RobotSetupTest, BaccsWeaponSpheresSitOnTheFistsTailAndBody) {
    Robot& r = SetupBacc();
    const float root = r.partNodes[0].scale;
    // 18 * 1.3 * 0.5 = 11.7 serves as both the radius and the distance of the centre, so the
    // sphere starts at the joint and ends at 23.4, a little beyond the hand.
    const float fist = 18.0f * 1.3f * 0.5f;  // the fixture hand reaches down 18
    struct Row {
        int sphere;
        Object3D* parent;
        D3DXVECTOR3 centre;
        float radius;
    } rows[] = {
        {0, &r.partNodes[7], {0, -fist, 0}, fist},
        {1, &r.partNodes[9], {0, -fist, 0}, fist},
        {2, &r.partNodes[2], {0, 0, -fist}, fist},
        {3, &r.partNodes[0], {0, -100 + 26 * 1.6f, 0}, 26 * 1.6f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sphere);
        const Object3D& s = r.weaponSphereNodes[row.sphere];
        EXPECT_EQ(s.parent, row.parent);
        // In the row-vector layout _42 and _43 hold the y and z of the position.
        EXPECT_NEAR(s.local._42, row.centre.y, 1e-3f);
        EXPECT_NEAR(s.local._43, row.centre.z, 1e-3f);
        EXPECT_NEAR(s.scale, row.radius, 1e-4f);
        // The node keeps the radius in the parent's units, while the stored radius is multiplied
        // by the root scale and so is in world units.
        EXPECT_NEAR(r.weaponSphereRadii[row.sphere], root * row.radius, 1e-5f);
    }
    EXPECT_EQ(r.weaponSphereEnabled[3], 0);
}

TEST_F(RobotSetupTest, BuildWeaponSpheresLaysTouchingSpheresAndReturnsTheChainsEnd) {
    Robot& r = SetupBacc();
    struct Case {
        short count;
        D3DXVECTOR3 end;
    } cases[] = {{0, {1, 2, 3}}, {1, {1, 2, 3 + 4}}, {2, {1, 2, 3 + 8}}};
    for (const Case& c : cases) {
        D3DXVECTOR3 end;
        r.BuildWeaponSpheres(&end, 4, 1, 2, 3, 0, 0, 5, 2.0f, c.count, &r.partNodes[4]);
        EXPECT_EQ(end, c.end) << c.count;
    }
    // The second of two spheres sits three radii along the (normalised) direction.
    EXPECT_FLOAT_EQ(r.weaponSphereNodes[5].local._43, 3 + 6.0f);
    EXPECT_EQ(r.weaponSphereNodes[5].parent, &r.partNodes[4]);
}

TEST_F(RobotSetupTest, ScaleMotionsLeavesTableScaleAloneAndScalesAnyOther) {
    auto r = std::make_unique<Robot>();
    Mesh empty;
    for (int i = 0; i < ROBOT_MAX_PARTS; ++i) {
        r->partNodes[i].Attach(&empty, 0, 0, 0, 1.0f);
        r->motionPositions[0][i] = D3DXVECTOR3(0, 1.0f, 2.0f);
        r->motionPositions[40][i] = D3DXVECTOR3(1.0f, 0, 0);
    }
    // A position that appears in no motion, used as a marker: it shows whether ScaleMotions also
    // moved the parts.
    r->partNodes[3].SetLocalPosition(7, 7, 7);
    // 0.02 is the scale the motion tables are written for, so neither the tables nor the parts
    // change.
    r->ScaleMotions(0.02f);
    EXPECT_EQ(r->motionPositions[0][3], D3DXVECTOR3(0, 1.0f, 2.0f));
    EXPECT_EQ(r->partNodes[3].local._41, 7.0f);
    // 0.04 / 0.02 doubles each position, and the parts are then put at their places in motion 0,
    // which replaces the marker of 7.
    r->ScaleMotions(0.04f);
    EXPECT_EQ(r->motionPositions[0][3], D3DXVECTOR3(0, 2.0f, 4.0f));
    EXPECT_EQ(r->motionPositions[40][23], D3DXVECTOR3(2.0f, 0, 0));
    D3DXVECTOR3 p;
    r->partNodes[3].GetLocalPosition(&p);
    EXPECT_EQ(p, D3DXVECTOR3(0, 2.0f, 4.0f));
}

TEST_F(RobotSetupTest, ShotKindFlagsFollowTheTableAndTheMissileRule) {
    struct Case {
        short robotKind;
        short rule;
        short shotKind;
        uint8_t flags[5];
    } cases[] = {
        {ROBOT_KIND_BACC, 0, SHOT_KIND_BACC_PLASMA, {0, 0, 1, 1, 1}},
        {ROBOT_KIND_BACC, 0, SHOT_KIND_BACC_MISSILES, {0, 1, 1, 1, 0}},
        {ROBOT_KIND_BACC, 0, SHOT_KIND_BACC_OPTION, {0, 0, 0, 0, 0}},
        {ROBOT_KIND_BACC, 0, SHOT_KIND_LASER, {1, 0, 0, 0, 1}},
        {ROBOT_KIND_BACC, 0, SHOT_KIND_MISSILE, {0, 1, 1, 1, 0}},
        {ROBOT_KIND_MAIKA, 0, SHOT_KIND_MISSILE, {0, 0, 1, 1, 0}},
        {ROBOT_KIND_SHIRA, 3, SHOT_KIND_MISSILE, {0, 1, 1, 1, 0}},
        {ROBOT_KIND_BACC, 0, SHOT_KIND_SHIRA_MINE, {0, 1, 1, 1, 0}},
        {ROBOT_KIND_BACC, 0, 40, {0, 0, 0, 0, 0}},
    };
    Robot& r = g_Robots[0];
    for (const Case& c : cases) {
        // Setting the kind is enough here, since the result depends on the robot kind, the battle
        // rule and the shot kind; no setup is needed.
        r.kind = c.robotKind;
        g_GameState.battleRule = c.rule;
        // Starts at 9, which is no valid flag, so an output that was not written fails in the rows
        // that expect 0 as well.
        uint8_t f[5] = {9, 9, 9, 9, 9};
        r.ClassifyShotKind(c.shotKind, &f[0], &f[1], &f[2], &f[3], &f[4]);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(f[i], c.flags[i]) << "shot kind " << c.shotKind << " flag " << i;
    }
}

TEST_F(RobotSetupTest, SetupWritesTheKindsFlagsGaugesAndFacing) {
    Robot& r = SetupBacc();
    EXPECT_EQ(r.shotKindFlags[0][SHOT_FLAG_EXPLODE_ON_HIT], 1);
    EXPECT_EQ(r.shotKindFlags[1][SHOT_FLAG_LOCKABLE], 1);
    EXPECT_EQ(r.maxArmour, 2800);
    EXPECT_EQ(r.optionStock, 4);
    EXPECT_EQ(r.rangedMode, 1);
    EXPECT_NEAR(r.mainRadius, 1.5f / 3.0f, 1e-6f);
    EXPECT_NEAR(r.subLength, 0.02f * 20, 1e-6f);
    // Team 0 starts at z -10 and faces team 1's start point at z +10.
    EXPECT_NEAR(r.headingNode.local._33, 1.0f, 1e-5f);
    EXPECT_NEAR(r.headingNode.local._43, -10.0f, 1e-5f);
    // The missing emblem picture is logged and leaves the plate untextured.
    EXPECT_EQ(r.emblemNodes[0].overrideTexture, nullptr);
    EXPECT_NE(bench.Log().find("user0.bmp) ... failed."), std::string::npos);
}

TEST_F(RobotSetupTest, MeleeRuleStartsInMeleeModeWithoutRangedStock) {
    // Setup reads the rule while filling the stocks, so it has to be set first. The main and sub
    // weapon get nothing, while the option keeps its 4.
    g_GameState.battleRule = 2;
    Robot& r = SetupBacc();
    EXPECT_EQ(r.rangedMode, 0);
    EXPECT_EQ(r.mainStock, 0);
    EXPECT_EQ(r.subStock, 0);
    EXPECT_EQ(r.optionStock, 4);
}

TEST_F(RobotSetupTest, KindsWithoutAKitAreRefusedWithALogLine) {
    Robot& r = g_Robots[1];
    // Marked active beforehand, so the absent state below proves that the refused setup wrote it.
    // The second kind runs into the same state the first one left.
    r.state = ROBOT_STATE_ACTIVE;
    for (short kind : {(short)-1, (short)13}) {
        r.Setup(false, 1, kind, false);
        EXPECT_EQ(r.state, ROBOT_STATE_ABSENT) << kind;
        EXPECT_EQ(r.partMeshes[0].d3dxMesh, nullptr);
    }
    // The line names the kind refused.
    EXPECT_NE(bench.Log().find("機体 13 はまだ使用できません."), std::string::npos);
    EXPECT_NE(bench.Log().find("機体 -1 はまだ使用できません."), std::string::npos);
    EXPECT_FALSE(IsKindAvailable(13));
    for (short kind = 0; kind < ROBOT_KIND_COUNT; ++kind) EXPECT_TRUE(IsKindAvailable(kind)) << kind;
}

TEST_F(RobotSetupTest, ASecondSetupLeavesNothingOfTheKindBefore) {
    Robot& r = SetupBacc();
    // What another kind would have written and bacc does not.
    r.meleeDamage[5] = 77;
    r.meleeDamage[12] = 77;
    r.meleeReaction[6] = 3;
    r.motionDurations[19] = 9;
    r.motionDurations[45] = 9;
    r.motionRotations[33][2] = D3DXQUATERNION(1, 0, 0, 0);
    r.motionPositions[44][20] = D3DXVECTOR3(4, 4, 4);
    r.bladeDamage = 5;
    r.hasThrownBlades = 1;
    r.flightSpeed = 3;
    r.canFly = 1;
    r.subSegmentLimit = 12;
    r.explosionScale[2] = 1;
    r.guardToggle = 1;
    r.partRole[PART_ROLE_SHIELD_2] = 11;
    // No release comes in between: Setup has to clear the old record by itself.
    r.Setup(true, 0, ROBOT_KIND_BACC, false);
    EXPECT_EQ(r.meleeDamage[5], 0);
    EXPECT_EQ(r.meleeDamage[12], 0);
    EXPECT_EQ(r.meleeReaction[6], 0);
    EXPECT_EQ(r.motionDurations[19], 0);
    EXPECT_EQ(r.motionDurations[45], 0);
    // A cleared rotation is the identity with w at 1. A quaternion of all zeros is no rotation and
    // could not be blended or turned into a matrix properly.
    EXPECT_EQ(r.motionRotations[33][2], D3DXQUATERNION(0, 0, 0, 1));
    EXPECT_EQ(r.motionPositions[44][20], D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(r.bladeDamage, 0);
    EXPECT_EQ(r.hasThrownBlades, 0);
    EXPECT_EQ(r.flightSpeed, 0);
    EXPECT_EQ(r.canFly, 0);
    EXPECT_EQ(r.subSegmentLimit, 0);
    EXPECT_EQ(r.explosionScale[2], 0);
    EXPECT_EQ(r.guardToggle, 0);
    EXPECT_EQ(r.partRole[PART_ROLE_SHIELD_2], 0);
    // The last check shows that bacc's own values are written after the clearing and not wiped by
    // it.
    EXPECT_EQ(r.meleeDamage[9], 150);
}

TEST_F(RobotSetupTest, RespawnKeepsTheKindMeshesAndNamesAndMovesToTheStart) {
    Robot& r = SetupBacc();
    // The pointers are kept to compare identity: equal pointers later mean that the mesh and the
    // name texture were reused, not loaded again.
    ID3DXMesh* lumbar = r.partMeshes[0].d3dxMesh;
    IDirect3DTexture8* name = r.nameTextures[0].texture;
    r.armour = 3;
    r.boost = 0;
    r.channelAction[1] = ROBOT_ACTION_GUARD;
    r.headingNode.SetLocalPosition(40, 5, 40);
    r.jetNodes[2].SetAlpha(0.9f);
    r.specialCounter = 5;
    r.kind = ROBOT_KIND_BACC;
    // The last argument asks for a respawn. The kind and the local flag passed here differ from
    // the robot's own on purpose, and the checks below show that both are ignored.
    r.Setup(false, 0, ROBOT_KIND_PHILO, true);
    EXPECT_EQ(r.specialCounter, 0) << "a new life starts its chains from the first step";
    EXPECT_EQ(r.kind, ROBOT_KIND_BACC);
    EXPECT_EQ(r.isLocal, 1);
    EXPECT_EQ(r.partMeshes[0].d3dxMesh, lumbar);
    EXPECT_EQ(r.nameTextures[0].texture, name);
    EXPECT_EQ(r.jetNodes[2].alpha, 0.9f);  // the jets are not set again
    EXPECT_EQ(r.armour, 2800);
    EXPECT_EQ(r.boost, 700);
    EXPECT_EQ(r.channelAction[1], -1);
    EXPECT_EQ(r.recoveryFrames, 150);
    D3DXVECTOR3 p;
    r.headingNode.GetLocalPosition(&p);
    EXPECT_EQ(p, D3DXVECTOR3(0, 0, -10));
}

TEST_F(RobotSetupTest, WadingAndSpaceArenasLowerTheRootInEveryMotion) {
    Robot& r = SetupBacc();
    // Taken from a dry arena as the reference, before the release and the next setups rewrite the
    // motion table.
    float standing = r.motionPositions[5][0].y;
    r.Release();
    g_Arena.wading = 1;
    SetupBacc();
    EXPECT_NEAR(r.motionPositions[5][0].y, standing - 0.4f, 1e-5f);
    // The lowering comes after the scaling: 0.9106 * 0.95 = 0.8651, less 0.4 gives 0.4651.
    // Subtracting first would give a different height.
    EXPECT_NEAR(r.motionPositions[39][0].y, 0.9106f * 0.95f - 0.4f, 1e-5f);
    r.Release();
    // Wading is switched off again so that the space arena's lowering of two body radii is
    // measured alone.
    g_Arena.wading = 0;
    g_GameState.spaceArena = 1;
    SetupBacc();
    EXPECT_NEAR(r.motionPositions[5][0].y, standing - 2 * r.bodySphereRadius, 1e-5f);
}

TEST_F(RobotSetupTest, ColoursReplaceTheMarkersAndTintTheEffects) {
    Robot& r = SetupBacc();
    D3DCOLORVALUE m1, m2, m3;
    // Channels are divided by 255, so 102 becomes 0.4. The alphas 0.97, 0.98 and 0.99 differ for
    // each colour and are copied into the materials, so a material shows which of the three it
    // took.
    r.ApplyColours(&m1, &m2, &m3, {255, 0, 0}, {51, 102, 255}, {0, 0, 0});
    EXPECT_FLOAT_EQ(m1.r, 1.0f);
    EXPECT_FLOAT_EQ(m1.a, 0.97f);
    EXPECT_FLOAT_EQ(m2.g, 0.4f);
    EXPECT_FLOAT_EQ(m2.a, 0.98f);
    EXPECT_FLOAT_EQ(m3.a, 0.99f);
    // The fixture box: material 0 was marker red, 1 white, 2 green.
    const Mesh& body = r.partMeshes[4];
    ASSERT_EQ(body.materialCount, 3u);
    EXPECT_FLOAT_EQ(body.materials[0].Diffuse.a, 0.97f);
    EXPECT_FLOAT_EQ(body.materials[1].Diffuse.b, 1.0f);
    EXPECT_FLOAT_EQ(body.materials[1].Diffuse.a, 0.98f);
    EXPECT_FLOAT_EQ(body.materials[2].Diffuse.g, 0.0f);
    // bacc's effects take colour 1, brightened so its largest channel is 255.
    EXPECT_EQ(r.effectTint.r, 255);
    // Replacing the applied colours moves every part to the new ones; the old ones are returned.
    r.ReplaceColours(&m1, &m2, &m3, {0, 128, 64}, {10, 10, 10}, {0, 0, 0});
    EXPECT_FLOAT_EQ(body.materials[0].Diffuse.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(body.materials[1].Diffuse.r, 10 / 255.0f);
    EXPECT_FLOAT_EQ(m1.g, 128 / 255.0f);
    EXPECT_EQ(r.appliedColours[0].g, 128);
    EXPECT_EQ(r.effectTint.g, 255);
    EXPECT_EQ(r.effectTint.b, 127);
}

TEST_F(RobotSetupTest, EffectTintTakesTheKindsColourAndSurvivesBlack) {
    struct Case {
        short kind;
        uint8_t r, g, b;
    } cases[] = {
        {ROBOT_KIND_BACC, 255, 0, 0},  {ROBOT_KIND_PHILO, 255, 0, 0}, {ROBOT_KIND_CERBE, 0, 255, 0},
        {ROBOT_KIND_JOKER, 0, 255, 0}, {ROBOT_KIND_ZEPH, 0, 0, 255},  {ROBOT_KIND_TARTA, 0, 0, 255},
    };
    Robot& r = g_Robots[2];
    for (const Case& c : cases) {
        r.kind = c.kind;
        // Each colour has a single channel, so the channel that comes out at 255 tells which one
        // the kind uses: the first for bacc and philo, the second for cerbe and joker, the third
        // for zeph and tarta. Even a faint 10 is raised to 255.
        r.EffectTintFromColours({100, 0, 0}, {0, 50, 0}, {0, 0, 10});
        EXPECT_EQ(r.effectTint.r, c.r) << c.kind;
        EXPECT_EQ(r.effectTint.g, c.g) << c.kind;
        EXPECT_EQ(r.effectTint.b, c.b) << c.kind;
    }
    // Black has no largest channel to scale by, so it has to stay black instead of dividing by
    // zero.
    r.EffectTintFromColours({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(r.effectTint.r + r.effectTint.g + r.effectTint.b, 0);
}

TEST_F(RobotSetupTest, ReleaseFreesMeshesAndDetachesNodes) {
    Robot& r = SetupBacc();
    ASSERT_NE(r.partMeshes[3].d3dxMesh, nullptr);
    r.Release();
    // partCount is still read after the release, which frees the meshes and detaches the nodes but
    // must leave the count in place for this loop to check anything.
    for (int i = 0; i < r.partCount; ++i) {
        EXPECT_EQ(r.partMeshes[i].d3dxMesh, nullptr);
        EXPECT_EQ(r.partNodes[i].parent, nullptr);
    }
    EXPECT_EQ(r.weaponSphereNodes[0].parent, nullptr);
    EXPECT_EQ(r.nameTextures[0].texture, nullptr);
    EXPECT_NE(bench.Log().find("release("), std::string::npos);
}

}  // namespace
