// Shot volumes by kind and the attack-slot descriptor.
#include "tests/robot/combat_fixture.h"

class ShotShapeTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        owner = &MakeRobot(2, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 0));
        tester = &MakeRobot(3, ROBOT_KIND_PHILO, D3DXVECTOR3(5, 0, 0));
    }
    Robot* owner = nullptr;
    Robot* tester = nullptr;
};

TEST_F(ShotShapeTest, ShapesByKind) {
    struct Case {
        short attackSlot, kind;
        float radius, length;
        D3DXVECTOR3 start, direction;
        float shapeLength, shapeRadius;
        short samples;
    } cases[] = {
        // Long shots: three samples from the tail; round ones: one at the centre.
        {ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 0.2f, 1.0f, {0, 1, 9.5f}, {0, 0, 1}, 0.5f, 0.2f, 3},
        {ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 0.5f, 0.5f, {0, 1, 10}, {0, 0, 1}, 0.0f, 0.5f, 1},
        // Beams reach back from their head by their hit distance.
        {ATTACK_SLOT_MAIN, SHOT_KIND_LASER, 0.3f, 0.0f, {0, 1, 10}, {0, 0, -1}, 4.0f, 0.3f, 1},
        {ATTACK_SLOT_SUB, SHOT_KIND_GROWING_BEAM, 0.3f, 0.0f, {0, 1, 12}, {0, 0, -1}, 4.0f, 0.3f, 1},
        // The arrow is tested at its tip, growing with its draw.
        {ATTACK_SLOT_MAIN, SHOT_KIND_MASA_ARROW, 0.1f, 2.0f, {0, 1, 12}, {0, 0, 1}, 0.3f, 0.3f, 1},
        // A wall segment stands along its up axis, half risen after half its frames.
        {ATTACK_SLOT_SUB, SHOT_KIND_CERBE_WALL, 0.2f, 0.0f, {0, 1, 10}, {0, 1, 0}, 0.4f, 1.0f, 1},
        {ATTACK_SLOT_SUB, SHOT_KIND_GYGES_WALL, 0.2f, 0.0f, {0, 1, 10}, {0, 1, 0}, 0.4f, 1.5f, 1},
    };
    for (const Case& c : cases) {
        Arm(*owner, c.attackSlot, c.kind, 10, c.radius, c.length);
        ShotTable& t = c.attackSlot == ATTACK_SLOT_MAIN ? owner->mainShots : owner->subShots;
        Launch(*owner, t, 6, D3DXVECTOR3(0, 1, 10), D3DXVECTOR3(0, 0, 1));
        t.beamHitDistance[6] = 4.0f;
        t.beamEnd[6] = D3DXVECTOR3(0, 1, 12);
        t.state[6] = c.kind == SHOT_KIND_MASA_ARROW ? 5 : 1;
        t.frames[6] = 10;
        owner->subSegmentFrames = 20;
        owner->subSegmentHeight = 2.5f;
        owner->subMeshes[0].boxMax = D3DXVECTOR3(0.5f, -2.0f, 0.5f);
        ShotShape s{};
        ASSERT_TRUE(tester->GetShotShape(c.attackSlot, c.kind, 2, 6, &s, D3DXVECTOR3(0, 0, 0))) << c.kind;
        EXPECT_NEAR(s.start.z, c.start.z, 1e-5f) << c.kind;
        EXPECT_NEAR(s.start.y, c.start.y, 1e-5f) << c.kind;
        EXPECT_NEAR(s.direction.y, c.direction.y, 1e-5f) << c.kind;
        EXPECT_NEAR(s.direction.z, c.direction.z, 1e-5f) << c.kind;
        EXPECT_NEAR(s.length, c.shapeLength, 1e-5f) << c.kind;
        EXPECT_NEAR(s.radius, c.shapeRadius, 1e-5f) << c.kind;
        EXPECT_EQ(s.samples, c.samples) << c.kind;
        EXPECT_NEAR(s.hitVector.z, 1.0f, 1e-6f) << c.kind;
        EXPECT_EQ(s.deflectedBy, -1);
    }
}

TEST_F(ShotShapeTest, BladeLiesAlongItsEdge) {
    owner->bladeMesh.boxMax = D3DXVECTOR3(0.5f, 0.05f, 0.1f);
    owner->bladeNode.scale = 1.0f;
    Launch(*owner, owner->bladeShots, 1, D3DXVECTOR3(0, 1, 10), D3DXVECTOR3(0, 0, 1));
    ShotShape s{};
    ASSERT_TRUE(tester->GetShotShape(ATTACK_SLOT_BLADE, SHOT_KIND_BLADE, 2, 1, &s, D3DXVECTOR3(0, 0, 0)));
    // Forward +Z with up +Y: the edge, the node's X axis, runs along +X.
    EXPECT_NEAR(s.direction.x, 1.0f, 1e-5f);
    EXPECT_NEAR(s.length, 1.0f, 1e-5f);
    EXPECT_NEAR(s.start.x, -0.5f, 1e-5f);
    EXPECT_NEAR(s.radius, 0.4f, 1e-6f);
}

TEST_F(ShotShapeTest, DescriptorOfEachSlot) {
    Arm(*owner, ATTACK_SLOT_OPTION, SHOT_KIND_MISSILE, 33, 0.2f, 1.0f);
    owner->optionSparkClass = 4;
    AttackSlotInfo info{};
    ASSERT_TRUE(GetAttackSlot(2, ATTACK_SLOT_OPTION, &info));
    EXPECT_EQ(info.kind, SHOT_KIND_MISSILE);
    EXPECT_EQ(info.damage, 33);
    EXPECT_EQ(info.sparkClass, 4);
    EXPECT_EQ(info.vanishOnHit, 1);
    EXPECT_EQ(info.explodeOnHit, 1);
    EXPECT_EQ(info.live, owner->optionShots.live);

    owner->bladeDamage = 41.7f;
    ASSERT_TRUE(GetAttackSlot(2, ATTACK_SLOT_BLADE, &info));
    EXPECT_EQ(info.kind, SHOT_KIND_BLADE);
    EXPECT_EQ(info.damage, 41);
    EXPECT_EQ(info.sweptHitTest, 1);
    EXPECT_EQ(info.deflectable, 1);
    EXPECT_EQ(info.vanishOnHit, 0);
    EXPECT_EQ(info.reaction, HIT_REACTION_HARD_KNOCKDOWN);
    EXPECT_EQ(info.hitArmed, owner->bladeShots.live);

    // Slots named from outside that do not exist leave the descriptor alone.
    info.damage = -5;
    EXPECT_FALSE(GetAttackSlot(2, 4, &info));
    EXPECT_FALSE(GetAttackSlot(6, 0, &info));
    EXPECT_FALSE(GetAttackSlot(-1, 0, &info));
    EXPECT_EQ(info.damage, -5);
    ShotShape s{};
    EXPECT_FALSE(tester->GetShotShape(0, SHOT_KIND_MISSILE, 2, 16, &s, D3DXVECTOR3(0, 0, 0)));
    EXPECT_FALSE(tester->GetShotShape(0, SHOT_KIND_MISSILE, 9, 0, &s, D3DXVECTOR3(0, 0, 0)));
}

// A cone of rings widening from 0.5 at the bottom to 3 at the top, 7 high: its wall leans about
// 23 degrees from the axis, so only points within about 8 degrees of the axis count as inside.
TEST_F(ShotShapeTest, TornadoConeTakesOnlyPointsWellInside) {
    D3DXVECTOR3 rings[TORNADO_RINGS];
    float scales[TORNADO_RINGS];
    for (int i = 0; i < TORNADO_RINGS; ++i) {
        rings[i] = D3DXVECTOR3(2, (float)i, 3);
        scales[i] = 0.5f + 2.5f * (float)i / 7.0f;
    }
    const D3DXVECTOR3 up(0, 1, 0);
    struct Case {
        D3DXVECTOR3 point;
        bool inside;
    } cases[] = {{{2.2f, 5, 3}, true}, {{2, 5, 3.3f}, true}, {{3.5f, 5, 3}, false}, {{2.5f, 0.5f, 3}, false}};
    for (const Case& c : cases) {
        ShotShape s{};
        EXPECT_EQ(TornadoConeShape(tester->workNode, rings, scales, up, -0.5f, 0.5f, c.point, &s), c.inside)
            << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_NEAR(s.start.y, -0.25f, 1e-5f);
        EXPECT_NEAR(s.length, 7.25f + 1.5f, 1e-4f);
        EXPECT_NEAR(s.radius, 0.1f, 1e-6f);
        if (c.inside) {
            // Pointed from the bottom ring at the point.
            D3DXVECTOR3 toward = c.point - rings[0];
            D3DXVec3Normalize(&toward, &toward);
            EXPECT_NEAR(D3DXVec3Dot(&toward, &s.direction), 1.0f, 1e-4f);
        }
    }
}
