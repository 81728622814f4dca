// Shot styles through the recording device: the beams decide their reach every frame whether the
// frame is drawn or not (and the same on the null device), every posing style puts its node on
// the Shot, gyges' held hammers move the same with frames drawn and skipped, and the chain curve
// passes through its points without NaN where points meet.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/device3d.h"
#include "game/globals.h"
#include "platform/render/null_device.h"
#include "tests/weapons/draw_fixture.h"
#include "weapons/chain_drawing.h"
#include "weapons/shot_steps.h"

namespace {

class ShotStyleTest : public DrawTest {
protected:
    // A straight laser of length 3, speed 1, flying +Z at height 1 with its tip at z.
    Robot& Laser(float tipZ) {
        Robot& r = MakeRobot(0, ROBOT_KIND_TARTA);
        GiveMeshes(r);
        r.mainShotKind = SHOT_KIND_LASER;
        r.mainLength = 3, r.mainSpeed = 1, r.mainRadius = 0.2f, r.mainRange = 50;
        ShotTable& t = r.mainShots;
        t.live[0] = 1, t.hitArmed[0] = 1, t.deflectedBy[0] = -1;
        t.launchPoint[0] = D3DXVECTOR3(0, 1, 0);
        t.position[0] = D3DXVECTOR3(0, 1, tipZ);
        t.direction[0] = D3DXVECTOR3(0, 0, 1);
        t.frames[0] = (short)tipZ;
        return r;
    }
    void Frame(Robot& r) {
        device->ClearRecord();
        r.UpdateShotStyles();
        r.DrawWeapons(TRUE);
    }
    static void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tol = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
        EXPECT_NEAR(a.z, b.z, tol);
    }
    static float Len(const D3DXVECTOR3& v) { return D3DXVec3Length(&v); }
};

struct BeamOutcome {
    int live, armed;
    float length;
    D3DXVECTOR3 end;
};

TEST_F(ShotStyleTest, AStraightBeamCutByAWallRecordsItsLengthAndEndOnEveryDeviceDrawnOrNot) {
    AddWall(0, 1, 10, 5);
    auto run = [&](uint8_t skip) {
        Robot& r = Laser(11);
        g_GameState.skipDraw = skip;
        Frame(r);
        const ShotTable& t = r.mainShots;
        return BeamOutcome{t.live[0], t.hitArmed[0], t.beamHitDistance[0], t.beamEnd[0]};
    };
    // The tail is 3 behind the tip at z 8; the wall at z 10 cuts the beam to 2 and disarms it.
    BeamOutcome drawn = run(0);
    EXPECT_EQ(drawn.live, 1);
    EXPECT_EQ(drawn.armed, 0);
    EXPECT_NEAR(drawn.length, 2.0f, 1e-4f);
    ExpectNear(drawn.end, D3DXVECTOR3(0, 1, 10));
    // The beam node is drawn at the wall, as wide as the radius and as long as the cut beam, and
    // then given its own matrix back.
    auto at = DrawsAt(D3DXVECTOR3(0, 1, 10));
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(Len(Row(at[0]->world, 2)), 2.0f, 1e-4f);
    EXPECT_NEAR(Len(Row(at[0]->world, 0)), 0.2f, 1e-4f);
    EXPECT_NEAR(g_Robots[0].mainNodes[0].local._43, 0.0f, 1e-6f);

    BeamOutcome skipped = run(1);
    EXPECT_EQ(device->draws.size(), 0u);
    EXPECT_EQ(skipped.live, drawn.live);
    EXPECT_EQ(skipped.armed, drawn.armed);
    EXPECT_EQ(skipped.length, drawn.length);
    ExpectNear(skipped.end, drawn.end, 0);

    IDirect3DDevice8* recording = g_Device;
    NullDevice* null = new NullDevice;
    g_Device = null;
    BeamOutcome headless = run(0);
    g_Device = recording;
    null->Release();
    EXPECT_EQ(headless.live, drawn.live);
    EXPECT_EQ(headless.armed, drawn.armed);
    EXPECT_EQ(headless.length, drawn.length);
    ExpectNear(headless.end, drawn.end, 0);
}

TEST_F(ShotStyleTest, AStraightBeamEndsWhenItsFirstWallHitIsCloserThanTwoSteps) {
    AddWall(0, 1, 10, 5);
    struct Case {
        float tipZ;  // the tail is 3 behind
        int live;
    } cases[] = {{11.1f, 0}, {10.9f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipZ);
        Robot& r = Laser(c.tipZ);
        Frame(r);
        EXPECT_EQ(r.mainShots.live[0], c.live);
    }
    // Once less than a step minus 0.1 is left between the tail and the wall, the beam ends.
    Robot& r = Laser(10.9f);
    r.mainShots.hitArmed[0] = 0;
    r.mainShots.position[0].z = 12.2f;  // tail at 9.2, 0.8 from the wall
    Frame(r);
    EXPECT_EQ(r.mainShots.live[0], 0);
}

TEST_F(ShotStyleTest, ADeflectedBeamIsDrawnAtItsFullLength) {
    Robot& r = Laser(1);
    r.mainShots.deflectedBy[0] = 3;
    Frame(r);
    EXPECT_NEAR(r.mainShots.beamHitDistance[0], 3.0f, 1e-5f);
    auto at = DrawsAt(D3DXVECTOR3(0, 1, 1));
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(Len(Row(at[0]->world, 2)), 3.0f, 1e-4f);
}

TEST_F(ShotStyleTest, AGrowingBeamLetsGoAtFullLengthAndItsTipIsPutOnTheWall) {
    AddWall(0, 1, 5, 5);
    Robot& r = MakeRobot(0, ROBOT_KIND_BACC);
    GiveMeshes(r);
    r.subShotKind = SHOT_KIND_GROWING_BEAM;
    r.subLength = 4, r.subSpeed = 1, r.subRadius = 0.3f, r.subRange = 20;
    ShotTable& t = r.subShots;
    t.live[0] = 1, t.deflectedBy[0] = -1, t.span[0] = 4;
    t.launchPoint[0] = D3DXVECTOR3(0, 1, 0);
    t.position[0] = D3DXVECTOR3(0, 1, 6);
    t.direction[0] = D3DXVECTOR3(0, 0, 1);
    t.frames[0] = 6;
    g_GameState.skipDraw = 1;
    r.UpdateShotStyles();
    // Grown past its length: let go (span 3); the wall at 5 cuts it to what is left of it.
    EXPECT_EQ(t.live[0], 1);
    EXPECT_FLOAT_EQ(t.span[0], 3.0f);
    EXPECT_FLOAT_EQ(t.beamHitDistance[0], 3.0f);
    ExpectNear(t.beamEnd[0], D3DXVECTOR3(0, 1, 5));
    ExpectNear(t.position[0], D3DXVECTOR3(0, 1, 5));
    // Past its range and length it ends, drawn or not.
    t.frames[0] = 25;
    r.UpdateShotStyles();
    EXPECT_EQ(t.live[0], 0);
}

TEST_F(ShotStyleTest, EachPosingStyleStandsItsNodeOnTheShot) {
    const D3DXVECTOR3 P(0.5f, 1.5f, 4), D = Normalised(D3DXVECTOR3(1, 0, 1));
    struct Case {
        short table, shotKind;
        bool alongFlight;  // Z along the flight, else toward the camera
        int draws;
    } cases[] = {
        {0, SHOT_KIND_BACC_PLASMA, true, 1},   {0, SHOT_KIND_GIGA_BAZOOKA, true, 1},
        {0, SHOT_KIND_CERBE_FIREBALL, false, 1}, {0, SHOT_KIND_TARTA_HORN, true, 1},
        {1, SHOT_KIND_VULCAN, true, 1},        {1, SHOT_KIND_CERBE_FIREBALL, false, 1},
        {0, SHOT_KIND_VULCAN, false, 1},       {1, SHOT_KIND_BACC_MISSILES, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "table " << c.table << " kind " << c.shotKind);
        Robot& r = MakeRobot(0, ROBOT_KIND_BACC);
        GiveMeshes(r);
        (c.table == 0 ? r.mainShotKind : r.subShotKind) = c.shotKind;
        r.mainLength = r.subLength = 0.5f;
        r.subMeshes[0].boxMax = D3DXVECTOR3(0.1f, 0.1f, 0.4f);
        Object3D& node = c.table == 0 ? r.mainNodes[0] : r.subNodes[0];
        node.SetScale(1.5f);
        ShotTable& t = c.table == 0 ? r.mainShots : r.subShots;
        t.live[2] = 1;
        t.position[2] = P;
        t.direction[2] = D;
        t.up[2] = D3DXVECTOR3(0, 1, 0);
        Frame(r);
        auto at = DrawsAt(P);
        ASSERT_EQ((int)at.size(), c.draws);
        D3DXVECTOR3 z = Row(at[0]->world, 2);
        EXPECT_NEAR(Len(z), 1.5f, 1e-4f);
        D3DXVECTOR3 want = D;
        if (!c.alongFlight) {
            D3DXVECTOR3 eye(0, 3, -8);
            want = Normalised(eye - P);
        }
        ExpectNear(Normalised(z), want, 1e-4f);
    }
}

TEST_F(ShotStyleTest, BeadsLieOneLengthApartAhead) {
    Robot& r = MakeRobot(0, ROBOT_KIND_ICARUS);
    GiveMeshes(r);
    r.mainShotKind = SHOT_KIND_ICARUS_BULLET;
    r.mainLength = 0.5f;
    r.mainShots.live[0] = 1;
    r.mainShots.position[0] = D3DXVECTOR3(0, 1, 3);
    r.mainShots.direction[0] = D3DXVECTOR3(0, 0, 1);
    Frame(r);
    for (float z : {3.0f, 3.5f, 4.0f}) EXPECT_EQ(DrawsAt(D3DXVECTOR3(0, 1, z)).size(), 1u) << z;
}

// gyges with its two hammer Shots in flight from parts 8 and 9.
class HammerTest : public ShotStyleTest {
protected:
    Robot& Gyges(short motion) {
        Robot& r = MakeRobot(0, ROBOT_KIND_GYGES);
        GiveMeshes(r);
        r.mainShotKind = SHOT_KIND_GYGES_HAMMER;
        r.subRadius = 0.5f;
        r.channelMotion[0] = motion;
        r.motionDurations[motion] = 10;
        r.partNodes[8].parent = &r.partNodes[7];
        for (short i = 0; i < 2; ++i) {
            r.mainShots.live[i] = 1;
            r.mainShots.position[i] = D3DXVECTOR3(2.0f * i - 1.0f, 1, 6);
            r.mainShots.direction[i] = D3DXVECTOR3(0, 0, 1);
            r.mainShots.up[i] = D3DXVECTOR3(0, 1, 0);
        }
        return r;
    }
};

TEST_F(HammerTest, HeldHammersMoveTheSameWithFramesDrawnAndSkipped) {
    D3DXVECTOR3 drawn[2], skipped[2], parts[2];
    for (uint8_t skip : {0, 1}) {
        Robot& r = Gyges(27);
        for (short i = 0; i < 2; ++i) r.partNodes[8 + i].GetWorldPosition(&parts[i]);
        g_GameState.skipDraw = skip;
        Frame(r);
        for (short i = 0; i < 2; ++i) {
            EXPECT_EQ(r.mainShots.live[i], 0);
            (skip ? skipped : drawn)[i] = r.mainShots.position[i];
        }
    }
    for (short i = 0; i < 2; ++i) {
        ExpectNear(drawn[i], skipped[i], 0);
        ExpectNear(drawn[i], parts[i]);
    }
}

TEST_F(HammerTest, AFlyingHammerIsDrawnOnItsShotAndThePartIsGivenBack) {
    Robot& r = Gyges(0);
    Object3D& part = r.partNodes[8];
    const D3DXMATRIX local = part.local;
    const float scale = part.scale;
    Frame(r);
    auto at = DrawsAt(D3DXVECTOR3(-1, 1, 6));
    ASSERT_GE(at.size(), 1u);
    EXPECT_NEAR(Len(Row(at[0]->world, 2)), 0.023f, 1e-5f);
    EXPECT_EQ(0, memcmp(&part.local, &local, sizeof local));
    EXPECT_EQ(part.scale, scale);
    EXPECT_EQ(part.parent, &r.partNodes[7]);
    EXPECT_EQ(r.chainSampleCount, CHAIN_DRAW_SAMPLES);
}

TEST_F(ShotStyleTest, DrawingLeavesTheNodesTheWeaponsReadAsItFoundThem) {
    // bacc's plasma charge in both hands, on the first main node and the scratch node.
    Robot& r = MakeRobot(0, ROBOT_KIND_BACC);
    GiveMeshes(r);
    r.channelMotion[0] = 5, r.motionDurations[5] = 10, r.channelFrame[0] = 5;
    r.mainNodes[0].SetScale(1.2f);
    const D3DXMATRIX main0 = r.mainNodes[0].local, scratch = g_ScratchNodes[0].local;
    Frame(r);
    EXPECT_GE(device->draws.size(), 2u);
    EXPECT_EQ(r.mainNodes[0].scale, 1.2f);
    EXPECT_EQ(0, memcmp(&r.mainNodes[0].local, &main0, sizeof main0));
    EXPECT_EQ(0, memcmp(&g_ScratchNodes[0].local, &scratch, sizeof scratch));

    // gyges' waves grow on the first option node and fade over their last 30 frames.
    Robot& g = MakeRobot(1, ROBOT_KIND_GYGES);
    GiveMeshes(g);
    g.optionShotKind = SHOT_KIND_GYGES_WAVE;
    g.explosionScale[2] = 0.5f, g.explosionGrowth[2] = 0.1f, g.explosionDuration[2] = 60;
    g.optionNodes[0].SetScale(0.7f);
    g.optionShots.live[0] = 1, g.optionShots.frames[0] = 45;
    g.optionShots.position[0] = D3DXVECTOR3(0, 1, 5);
    Frame(g);
    auto at = DrawsAt(D3DXVECTOR3(0, 1, 5));
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(Len(Row(at[0]->world, 2)), 5.0f, 1e-4f);
    EXPECT_NEAR(at[0]->material.Diffuse.a, 0.5f, 1e-4f);
    EXPECT_EQ(g.optionNodes[0].scale, 0.7f);

    // An option kind without a drawing draws nothing.
    g.optionShotKind = SHOT_KIND_JOKER_SWORD;
    Frame(g);
    EXPECT_TRUE(DrawsAt(D3DXVECTOR3(0, 1, 5)).empty());
}

TEST_F(ShotStyleTest, TheChainCurvePassesThroughItsThreePoints) {
    Robot& r = MakeRobot(0, ROBOT_KIND_GYGES);
    const D3DXVECTOR3 A(1, 1, 1), chord(0.6f, 0, 0.8f);
    // The middle lies 4/9 of the way along the chord, where sample 4 falls.
    const D3DXVECTOR3 pts[3] = {A, A + chord * 4.0f + D3DXVECTOR3(0, 1.5f, 0), A + chord * 9.0f};
    ASSERT_EQ(r.FitChainCurve(pts, 3, 10), 1);
    ASSERT_EQ(r.chainSampleCount, 10);
    ExpectNear(r.chainSamples[0], pts[0], 1e-3f);
    ExpectNear(r.chainSamples[4], pts[1], 1e-3f);
    ExpectNear(r.chainSamples[9], pts[2], 1e-3f);
    // Symmetric about the chord's middle only in height, never below the chord.
    for (int s = 1; s < 9; ++s) EXPECT_GT(r.chainSamples[s].y, 1.0f) << s;
    // A middle on the chord gives a straight chain of nine equal links.
    const D3DXVECTOR3 straight[3] = {A, A + chord * 4.5f, A + chord * 9.0f};
    ASSERT_EQ(r.FitChainCurve(straight, 3, 10), 1);
    for (int s = 1; s < 10; ++s) EXPECT_NEAR(Len(r.chainSamples[s] - r.chainSamples[s - 1]), 1.0f, 1e-3f) << s;
    // More points than the systems hold: nothing fitted.
    D3DXVECTOR3 many[51] = {};
    EXPECT_EQ(r.FitChainCurve(many, 51, 10), 0);
}

TEST_F(ShotStyleTest, PointsThatMeetGiveNoNaN) {
    Robot& r = MakeRobot(0, ROBOT_KIND_GYGES);
    const D3DXVECTOR3 A(2, 1, 3);
    const D3DXVECTOR3 cases[][3] = {
        {A, A + D3DXVECTOR3(0, 1, 0), A},              // the ends meet (a swinging chain at its start)
        {A, A, A + D3DXVECTOR3(3, 0, 1)},              // the middle on the start
        {A, A, A},
    };
    for (const auto& pts : cases) {
        ASSERT_EQ(r.FitChainCurve(pts, 3, 10), 1);
        for (int s = 0; s < 10; ++s) {
            const D3DXVECTOR3& q = r.chainSamples[s];
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << s;
        }
        ExpectNear(r.chainSamples[0], pts[0], 1e-4f);
        ExpectNear(r.chainSamples[9], pts[2], 1e-3f);
    }
}

TEST_F(ShotStyleTest, ATartaHornFarFromTheHandTakesItsChainFromBehind) {
    Robot& r = MakeRobot(0, ROBOT_KIND_TARTA);
    D3DXVECTOR3 hand;
    r.GetChainStartPoint(&hand, 0);
    for (float d : {1.9f, 2.0f}) {
        SCOPED_TRACE(d);
        r.subShots.position[0] = hand + D3DXVECTOR3(0, 0, d);
        r.subShots.direction[0] = D3DXVECTOR3(0, 0, 1);
        D3DXVECTOR3 a, b, c;
        ASSERT_TRUE(r.ChainPoints(0, 0, &a, &b, &c));
        ExpectNear(b, d < 2.0f ? (a + c) * 0.5f : c - D3DXVECTOR3(0, 0, 1));
    }
}

TEST_F(ShotStyleTest, SolvingTreatsATinyPivotAsZero) {
    // x + y = 3, 0.00009 y = 1: the second pivot is taken as 0, so y is 0 and x keeps 3.
    float* m = g_ChainMatrixZ;
    auto at = [&](int r, int c) -> float& { return m[c * CHAIN_MATRIX_ROWS + r]; };
    at(0, 0) = 1, at(0, 1) = 1, at(0, 2) = 3;
    at(1, 0) = 0, at(1, 1) = 0.00009f, at(1, 2) = 1;
    SolveChainCurveZ(2);
    EXPECT_FLOAT_EQ(at(0, 2), 3.0f);
    EXPECT_FLOAT_EQ(at(1, 2), 0.0f);
}

}  // namespace
