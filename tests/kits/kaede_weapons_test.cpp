// kaede's kit with the real fire routines behind its flags, set up from the generated tree: the
// burst leaves from the right sword's point and pays for each shot, the throw leaves from the sword
// or swords its pose raised, the two-sword throw spirals out, the melee-only rule leaves the burst
// without a shot, its guard turns a bullet back, and the body drawn through the vanish comes out
// whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/game_state.h"
#include "kits/kaede_parts.h"
#include "kits/kaede_tables.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/kits/kaede_lock_state.h"
#include "tests/support/robot_fixture.h"

namespace {

int Live(const ShotTable& t) {
    int n = 0;
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) n += t.live[i];
    return n;
}

D3DXVECTOR3 WorldOf(Robot& r, int part) {
    D3DXVECTOR3 p;
    r.partNodes[part].GetWorldPosition(&p);
    return p;
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// The length of a part's world x and y axes.
void AxisLengths(Robot& r, int part, float* x, float* y) {
    D3DXMATRIX w;
    r.partNodes[part].GetWorldMatrix(&w);
    *x = std::sqrt(w._11 * w._11 + w._12 * w._12 + w._13 * w._13);
    *y = std::sqrt(w._21 * w._21 + w._22 * w._22 + w._23 * w._23);
}

class KaedeWeaponsTest : public ::testing::Test {
protected:
    // Taken once, before any case sets kaede up again: the vanish drops every lock on kaede, and the
    // melee-only case changes the rule.
    KaedeWeaponsTest() : keptRule(g_GameState.battleRule), keptSkipDraw(g_GameState.skipDraw) {
        for (int i = 1; i < ROBOT_COUNT; ++i) kept[i].Take(g_Robots[i]);
    }
    void TearDown() override {
        for (int i = 1; i < ROBOT_COUNT; ++i) kept[i].Give(g_Robots[i]);
        g_GameState.battleRule = keptRule;
        g_GameState.skipDraw = keptSkipDraw;
    }
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_KAEDE, false);
        r.airState = 0;
        r.lockTarget = -1;
        g_GameState.skipDraw = 0;
    }

    // Frames of one action on every channel (-1: what runs goes on), the flags handed to the fire
    // routines as the controller does. Where a shot left, the launch point's distance from the sword that fired it
    // (right for the fire shots, right or left by the shot's side for the throws) is kept.
    void Run(short action, int frames) {
        Robot& r = g_Robots[0];
        for (int f = 0; f < frames; ++f) {
            g_GameState.frameCounter = (short)f;
            short actions[4] = {action, action, action, action};
            if (f > 0 || action < 0)
                for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
            uint8_t mainFire = 0, subFire = 0, optionFire = 0;
            r.UpdateKaede(actions, &mainFire, &subFire, &optionFire, D3DXVECTOR3(0, 0, 0));
            r.Animate(actions, false);
            if (mainFire) {
                short n = r.mainShots.nextShot;
                r.FireMainWeapon(false);
                ++mainTriggers;
                if (r.mainShots.live[n]) fireGaps.push_back(Distance(r.mainShots.launchPoint[n], WorldOf(r, 7)));
            }
            if (subFire) {
                short first = r.subShots.nextShot;
                r.FireSubWeapon(false);
                ++subTriggers;
                for (short n = first; n != r.subShots.nextShot; n = (short)((n + 1) % SHOTS_PER_SLOT)) {
                    int sword = r.subShots.state[n] == 0 ? KAEDE_RIGHT_SWORD_PART : KAEDE_LEFT_SWORD_PART;
                    throwGaps.push_back(Distance(r.subShots.launchPoint[n], WorldOf(r, sword)));
                }
            }
        }
    }

    int mainTriggers = 0, subTriggers = 0;
    std::vector<float> fireGaps, throwGaps;
    RobotBench bench;
    LockState kept[ROBOT_COUNT];
    short keptRule;
    uint8_t keptSkipDraw;
};

TEST_F(KaedeWeaponsTest, TheBurstFiresThreeShotsFromTheRightSwordsPoint) {
    Robot& r = g_Robots[0];
    const short stock = r.mainStock;
    Run(ROBOT_ACTION_MAIN_WEAPON, 40);
    EXPECT_EQ(mainTriggers, 3);
    EXPECT_EQ(Live(r.mainShots), 3);
    EXPECT_EQ(r.mainStock, stock - 3);
    // At the sword's length from its grip, along the shot's line.
    const float length = r.partMeshes[KAEDE_RIGHT_SWORD_PART].boxMax.z * r.partNodes[0].scale;
    ASSERT_EQ(fireGaps.size(), 3u);
    for (float g : fireGaps) EXPECT_NEAR(g, length, 0.02f);
    for (int i = 0; i < SHOTS_PER_SLOT; ++i)
        if (r.mainShots.live[i]) {
            EXPECT_GT(r.mainShots.position[i].y, 1.0f) << "from the raised arm";
        }
    EXPECT_EQ(r.channelMotion[MOTION_CHANNEL_RIGHT_ARM], 0) << "the burst over";
}

TEST_F(KaedeWeaponsTest, WithNoDirectionBothSwordsThrowAndTheShotsSpiralOut) {
    Robot& r = g_Robots[0];
    r.inputDirection = 0;
    const short stock = r.subStock;
    Run(ROBOT_ACTION_SUB_WEAPON, 16);  // motion 8 ends at frame 15
    EXPECT_EQ(subTriggers, 1);
    ASSERT_EQ(Live(r.subShots), 2);
    EXPECT_LT(r.subStock, stock);
    ASSERT_EQ(throwGaps.size(), 2u);
    for (float g : throwGaps) EXPECT_LT(g, 0.05f) << "from the swords where the pose holds them";
    for (int i = 0; i < 2; ++i) EXPECT_EQ(r.subShots.variant[i], 1) << "the spiral";
    EXPECT_NE(r.subShots.state[0], r.subShots.state[1]) << "one from each side";
    // Each frame a spiral shot goes 8 degrees further round its launch point and 0.05 farther out.
    const D3DXVECTOR3 l = r.subShots.launchPoint[0];
    float before = Distance(r.subShots.position[0], l);
    D3DXVECTOR3 step;
    r.GetKaedeSpiralStep(&step, 0);
    D3DXVECTOR3 next = r.subShots.position[0] + step;
    EXPECT_NEAR(Distance(next, l), before + 0.05f, 1e-3f);
}

TEST_F(KaedeWeaponsTest, AHeldDirectionThrowsOneSwordAsItsPoseRaisedIt) {
    struct Case {
        uint8_t direction;
        short side;  // the shot's state: 0 the right sword, 1 the left
        short table;
    } cases[] = {{3, 0, KAEDE_THROW_RIGHT}, {4, 0, KAEDE_THROW_RIGHT}, {7, 1, KAEDE_THROW_LEFT}, {1, 1, KAEDE_THROW_LEFT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        SetUp();
        throwGaps.clear();
        Robot& r = g_Robots[0];
        r.inputDirection = c.direction;
        Run(ROBOT_ACTION_SUB_WEAPON, 16);
        ASSERT_EQ(Live(r.subShots), 1);
        short n = 0;
        while (!r.subShots.live[n]) ++n;
        EXPECT_EQ(r.subShots.state[n], c.side);
        EXPECT_EQ(r.subShots.variant[n], 0);
        ASSERT_EQ(throwGaps.size(), 1u);
        EXPECT_LT(throwGaps[0], 0.05f);
        const int rightArm = 5;
        const KitQuat& q = KaedeThrowRows(c.table)[1][rightArm];
        EXPECT_EQ(r.motionRotations[9][rightArm], D3DXQUATERNION(q.x, q.y, q.z, q.w)) << "the throw's pose";
    }
}

TEST_F(KaedeWeaponsTest, InTheMeleeOnlyRuleTheBurstEndsWithoutAShot) {
    g_GameState.battleRule = 2;
    SetUp();
    Robot& r = g_Robots[0];
    EXPECT_EQ(r.subStock, 0) << "the controls start no throw without stock";
    Run(ROBOT_ACTION_MAIN_WEAPON, 30);
    EXPECT_EQ(Live(r.mainShots), 0);
    EXPECT_EQ(mainTriggers, 0) << "the burst ends at once without stock";
    EXPECT_EQ(r.channelMotion[MOTION_CHANNEL_RIGHT_ARM], 0);
    EXPECT_EQ(r.optionStock, 4) << "the vanishes stay";
}

// kaede guarding, by its own guard action, turns a bullet back at its shooter (an icarus set up from
// the tree as well) and takes nothing from it; the bullet then flies home to the icarus.
TEST_F(KaedeWeaponsTest, ItsGuardTurnsABulletBackAtItsShooter) {
    Robot& r = g_Robots[0];
    Robot& shooter = g_Robots[1];
    shooter.team = 1;
    shooter.Setup(false, 1, ROBOT_KIND_ICARUS, false);
    Run(ROBOT_ACTION_GUARD, 8);
    ASSERT_EQ(r.guarding, 1) << "the guard pose held";
    const short armour = r.armour;
    ShotTable& t = shooter.mainShots;
    for (short j = 0; j < SHOTS_PER_SLOT; ++j) t.live[j] = 0, t.deflectedBy[j] = -1;
    D3DXVECTOR3 at;
    r.bodySphereNodes[1].GetWorldPosition(&at);
    t.live[4] = 1;
    t.position[4] = at + D3DXVECTOR3(0, 0, 0.2f);
    t.launchPoint[4] = at + D3DXVECTOR3(0, 0, 9);
    t.direction[4] = D3DXVECTOR3(0, 0, -1);  // into kaede's face
    t.up[4] = D3DXVECTOR3(0, 1, 0);
    t.target[4] = {0, SHOT_TARGET_ROBOT, 0};
    r.CheckShotHits(ATTACK_SLOT_MAIN);
    EXPECT_EQ(t.deflectedBy[4], 0);
    EXPECT_EQ(t.live[4], 1);
    EXPECT_EQ(t.target[4].robot, 1) << "home to the icarus";
    EXPECT_GT(t.direction[4].z, 0.9f);
    EXPECT_EQ(r.armour, armour);
    r.CheckShotHits(ATTACK_SLOT_MAIN);
    EXPECT_EQ(r.armour, armour) << "never the kaede again";
    t.live[4] = 0;
}

// Through the vanish the body is drawn squashed across by the hold's share, and the next pose update
// gives the parts back their own scale, so kaede stands whole again once the vanish is over.
// The vanish squashes kaede in the picture alone: the parts the hits are tested on keep the pose.
TEST_F(KaedeWeaponsTest, TheVanishSquashesOnlyThePictureAndThePoseStaysWhole) {
    Robot& r = g_Robots[0];
    float x0, y0;
    AxisLengths(r, 0, &x0, &y0);
    ASSERT_GT(x0, 0.0f);
    Run(ROBOT_ACTION_SPECIAL, 13);  // the vanish at frame 9, then three more ends
    ASSERT_EQ(r.channelMotion[0], 40);
    ASSERT_EQ(r.optionAttackCounter, 4);
    D3DXMATRIX before[ROBOT_MAX_PARTS];
    for (int i = 0; i < r.partCount; ++i) before[i] = r.partNodes[i].local;
    r.DrawBody(1);
    for (int i = 0; i < r.partCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(memcmp(&before[i], &r.partNodes[i].local, sizeof before[i]), 0) << "the drawing gives the part back";
    }
    for (int f = 0; f < 6; ++f) {
        Run(-1, 1);
        r.DrawBody(1);
    }
    ASSERT_EQ(r.channelMotion[0], 0) << "the vanish is over";
    for (int i = 0; i < r.partCount; ++i) {
        SCOPED_TRACE(i);
        float x, y;
        AxisLengths(r, i, &x, &y);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        EXPECT_NEAR(x, y, y * 0.02f) << "whole";
        EXPECT_NEAR(y, y0, y0 * 0.02f);
    }
}

}  // namespace
