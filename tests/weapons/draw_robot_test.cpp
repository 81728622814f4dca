// Robot bodies through the recording device: the shadow style follows the effect level, the
// kinds' rules hide parts and emblems, a recovering robot is see-through only in battle, ring
// flashes age (drawn or not) and free themselves, and the ribbons' oldest points lie flat.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/arena.h"
#include "game/globals.h"
#include "tests/weapons/draw_fixture.h"
#include "weapons/trail_pool.h"

namespace {

class BodyDrawTest : public DrawTest {
protected:
    Robot& Body(short kind, D3DXVECTOR3 at = D3DXVECTOR3(0, 0, 0)) {
        Robot& r = MakeRobot(0, kind, at);
        GiveMeshes(r);
        r.partCount = 14;
        r.emblemCount = 2;
        for (short e = 0; e < ROBOT_EMBLEMS; ++e) r.emblemNodes[e].SetLocalPosition(0, 5.0f + e, 0);
        return r;
    }
    DWORD State(D3DRENDERSTATETYPE s) const {
        DWORD v = 0;
        device->GetRenderState(s, &v);
        return v;
    }
    bool Drawn(const D3DXVECTOR3& p) const { return !DrawsAt(p).empty(); }
    bool PartDrawn(short k) const { return Drawn(PartOffset(k)); }
    bool EmblemDrawn(short e) const { return Drawn(D3DXVECTOR3(0, 5.0f + e, 0)); }
};

TEST_F(BodyDrawTest, TheShadowStyleFollowsTheEffectLevel) {
    AddFloor(0, 0, 0, 5);
    const D3DXVECTOR3 keptLight = g_Arena.lightDirection;
    g_Arena.lightDirection = D3DXVECTOR3(0, -1, 0);
    for (short level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        Robot& r = Body(ROBOT_KIND_BACC, D3DXVECTOR3(0, 0.5f, 0));
        r.bodySize = 4, r.bodySphereRadius = 1;
        g_GameState.effectLevel = level;
        device->ClearRecord();
        r.DrawShadow();
        const int clipped = device->CountCalls("SetRenderState 152 7");
        int shadowDraws = 0, quads = 0;
        for (const RecordedDraw& d : device->draws) {
            shadowDraws += memcmp(&d.material, &g_ShadowMaterial, sizeof d.material) == 0 && d.lighting;
            quads += !d.lighting;
        }
        EXPECT_EQ(clipped, level == 2 ? 1 : 0);
        // The planar shadow draws each part at most once per contact triangle, leaving out those
        // whose shadow misses the triangle; the blob is one quad.
        EXPECT_EQ(shadowDraws > 0, level == 2);
        EXPECT_LE(shadowDraws, r.partCount * 6);
        EXPECT_EQ(quads, level == 1 ? 1 : 0);
        if (level == 0) continue;
        // Both leave blending off, z-write and lighting on, and the clip planes off.
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), (DWORD)FALSE);
        EXPECT_EQ(State(D3DRS_ZWRITEENABLE), (DWORD)TRUE);
        EXPECT_EQ(State(D3DRS_LIGHTING), (DWORD)TRUE);
        EXPECT_EQ(State(D3DRS_CLIPPLANEENABLE), 0u);
    }
    g_Arena.lightDirection = keptLight;
}

TEST_F(BodyDrawTest, KindRulesHideWeaponsAndShields) {
    struct Case {
        const char* name;
        short kind;
        uint8_t ranged, special;
        short shield, shieldParts;
        uint8_t hammer0Live;
        short part;
        bool body, shadow;
    } cases[] = {
        {"philo's gun in melee", ROBOT_KIND_PHILO, 0, 0, 100, 0, 0, 7, false, false},
        {"philo's gun ranged", ROBOT_KIND_PHILO, 1, 0, 100, 0, 0, 7, true, true},
        {"philo's blade ranged", ROBOT_KIND_PHILO, 1, 0, 100, 0, 0, 8, false, false},
        {"tarta's gun in melee", ROBOT_KIND_TARTA, 0, 0, 100, 0, 0, 7, true, false},
        {"icarus' wing at rest", ROBOT_KIND_ICARUS, 0, 0, 100, 0, 0, 9, false, true},
        {"icarus' wing in its mode", ROBOT_KIND_ICARUS, 0, 1, 100, 0, 0, 9, true, true},
        {"gyges' thrown hammer", ROBOT_KIND_GYGES, 0, 0, 100, 1, 1, 8, false, false},
        {"gyges' broken shield", ROBOT_KIND_GYGES, 0, 0, 0, 1, 0, 10, false, true},
        {"masa's shield at half", ROBOT_KIND_MASA, 0, 0, 50, 2, 0, 10, true, true},
        {"masa's shield below half", ROBOT_KIND_MASA, 0, 0, 49, 2, 0, 10, false, false},
        {"masa's second shield below half", ROBOT_KIND_MASA, 0, 0, 49, 2, 0, 11, true, true},
        {"masa's second shield at 0", ROBOT_KIND_MASA, 0, 0, 0, 2, 0, 11, false, false},
        {"bacc draws everything", ROBOT_KIND_BACC, 0, 0, 0, 2, 1, 10, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Robot& r = Body(c.kind);
        r.rangedMode = c.ranged;
        r.specialState = c.special;
        r.bladePartCount = 1;
        r.shieldPartCount = c.shieldParts;
        r.shield = c.shield, r.maxShield = 100;
        r.mainShots.live[0] = c.hammer0Live;
        EXPECT_EQ(r.BodyAdmitsPart(c.part), c.body);
        EXPECT_EQ(r.ShadowAdmitsPart(c.part), c.shadow);
        device->ClearRecord();
        r.DrawBody(0);
        EXPECT_EQ(PartDrawn(c.part), c.body);
    }
}

TEST_F(BodyDrawTest, MasaAndGygesEmblemsFollowTheShield) {
    struct Case {
        short shield;
        bool e0, e1;
    } cases[] = {{50, true, true}, {49, false, true}, {1, false, true}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shield);
        Robot& r = Body(ROBOT_KIND_MASA);
        r.shield = c.shield, r.maxShield = 100;
        device->ClearRecord();
        r.DrawBody(0);
        EXPECT_EQ(EmblemDrawn(0), c.e0);
        EXPECT_EQ(EmblemDrawn(1), c.e1);
    }
    // Every other kind with its emblem on the shield loses emblem 0 with the shield.
    Robot& r = Body(ROBOT_KIND_BACC);
    r.emblemOnShield = 1, r.shield = 0;
    device->ClearRecord();
    r.DrawBody(0);
    EXPECT_FALSE(EmblemDrawn(0));
    EXPECT_TRUE(EmblemDrawn(1));
}

TEST_F(BodyDrawTest, ARecoveringRobotIsSeeThroughOnlyInBattle) {
    struct Case {
        short recovery;
        BOOL alwaysDraw;
        DWORD zEnable;
    } cases[] = {{17, 0, FALSE}, {16, 0, TRUE}, {17, 1, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recovery << " " << c.alwaysDraw);
        Robot& r = Body(ROBOT_KIND_BACC);
        r.recoveryFrames = c.recovery;
        device->ClearRecord();
        r.DrawBody(c.alwaysDraw);
        auto at = DrawsAt(PartOffset(3));
        ASSERT_EQ(at.size(), 1u);
        EXPECT_EQ(at[0]->zEnable, c.zEnable);
    }
}

TEST_F(BodyDrawTest, ASkippedFrameDrawsNoBodyAndChangesNoState) {
    Robot& r = Body(ROBOT_KIND_BACC);
    r.meleeActive = 1, r.channelAction[1] = ROBOT_ACTION_MELEE_1, r.motionDurations[0] = 10;
    g_GameState.skipDraw = 1;
    device->ClearRecord();
    r.DrawBody(0);
    EXPECT_TRUE(device->calls.empty());
    EXPECT_EQ(r.swordTrailIndex, 0);
}

TEST_F(BodyDrawTest, ASwingMakesTrailQuadsFromTheSnapshotToThePose) {
    Robot& r = Body(ROBOT_KIND_PHILO);
    r.bladePartCount = 1;
    r.meleeActive = 1, r.channelAction[1] = ROBOT_ACTION_MELEE_1, r.channelMotion[1] = 21;
    r.motionDurations[21] = 10, r.channelFrame[1] = 3;
    r.swordTrailFrame = -1;
    r.effectTint = ColorRGB{10, 20, 30};
    // The snapshot: the blade one unit lower than now.
    for (int i = 0; i < r.partCount; ++i) {
        r.partNodes[i].GetQuaternion(&r.snapshotPartRotations[i]);
        r.partNodes[i].GetScaledPosition(&r.snapshotPartPositions[i]);
    }
    r.bodyNode.GetLocalPosition(&r.snapshotBodyPosition);
    r.bodyNode.GetQuaternion(&r.snapshotBodyRotation);
    r.snapshotPartPositions[8].y -= 1.0f;
    const D3DXVECTOR3 now = PartOffset(8);
    device->ClearRecord();
    r.DrawBody(0);
    // Six steps of one blade segment each, and the pose is back where it was.
    EXPECT_EQ(r.swordTrailIndex, 6);
    EXPECT_EQ(r.swordTrailFrame, 3);
    D3DXVECTOR3 back;
    r.partNodes[8].GetWorldPosition(&back);
    D3DXVECTOR3 moved = back - now;
    EXPECT_NEAR(D3DXVec3Length(&moved), 0.0f, 1e-5f);
    EXPECT_NEAR(r.snapshotPartPositions[8].y, now.y, 1e-5f);
    // The last quad runs up to the blade as it is now.
    const FadingQuad& q = r.swordTrailQuads[5];
    EXPECT_NEAR(q.front[0].y, now.y, 1e-4f);
    EXPECT_EQ(q.colour.b, 30);
    // The same frame again makes no second set.
    r.DrawBody(0);
    EXPECT_EQ(r.swordTrailIndex, 6);
}

TEST_F(BodyDrawTest, ARingFlashAgesDrawnOrNotAndFreesItself) {
    Robot& r = Body(ROBOT_KIND_CERBE);
    r.SpawnRingFlash(1, 0, 2, 3, 1.0f, 15, 0.1f, ColorRGB{255, 255, 255}, 0, 0, -1);
    EXPECT_EQ(r.ringFlashIndex, 2);
    auto ringDraws = [&]() {
        device->ClearRecord();
        r.DrawWeapons(TRUE);
        return (int)device->draws.size();
    };
    g_GameState.skipDraw = 1;
    for (int f = 0; f < 5; ++f) EXPECT_EQ(ringDraws(), 0);
    g_GameState.skipDraw = 0;
    int frames = 0;
    while (ringDraws() == 2 && frames < 100) ++frames;
    // Sixteen frames of life, five of them skipped.
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(ringDraws(), 0);
    // Effect level 0 starts none; ten rings alive lose their two oldest to the next call.
    g_GameState.effectLevel = 0;
    r.SpawnRingFlash(0, 0, 0, 0, 1, 15, 0, ColorRGB{}, 0, 1, 0);
    EXPECT_EQ(r.ringFlashIndex, 2);
    g_GameState.effectLevel = 2;
    for (int k = 0; k < 5; ++k) r.SpawnRingFlash(0, (float)k, 0, 0, 1, 30, 0, ColorRGB{}, 0, 1, 0);
    r.SpawnRingFlash(1, 9, 9, 9, 1, 30, 0, ColorRGB{}, 0, 1, 0);
    EXPECT_EQ(r.ringFlashIndex, 4);
    EXPECT_EQ(r.ringFlashes[2].position.x, 9.0f);
    EXPECT_EQ(r.ringFlashTags[3], 1);
}

TEST_F(BodyDrawTest, TheBubbleGrowsOverTwentyFramesOfGuardAndShrinksAfter) {
    Robot& r = Body(ROBOT_KIND_BACC);
    r.shieldBubbleSize = 2;
    r.channelAction[2] = ROBOT_ACTION_GUARD;
    for (int f = 0; f < 19; ++f) r.DrawWeapons(TRUE);
    EXPECT_LT(r.shieldBubbleScale, 1.0f);
    r.DrawWeapons(TRUE);
    EXPECT_NEAR(r.shieldBubbleScale, 1.0f, 1e-5f);
    r.channelAction[2] = ROBOT_ACTION_IDLE;
    for (int f = 0; f < 20; ++f) r.DrawWeapons(TRUE);
    EXPECT_NEAR(r.shieldBubbleScale, 0.0f, 1e-5f);
}

class RibbonTest : public EffectScene {};

TEST_F(RibbonTest, TheOldestPointOfARibbonLiesAcrossItLikeTheOthers) {
    auto pool = std::make_unique<TrailPool>();
    LookFrom(D3DXVECTOR3(7, 10, 3), D3DXVECTOR3(7, 2, 3.01f));
    // A straight ribbon along +X far from the origin: every pair of edge points lies across it.
    for (int k = 0; k < 4; ++k) pool->AddPoint(5.0f + k, 2, 3, 1, 0, 20, 0.4f);
    device->ClearRecord();
    pool->Draw();
    ASSERT_EQ(device->draws.size(), 1u);
    const RecordedDraw& d = device->draws[0];
    ASSERT_EQ(d.VertexCount(), 18u);
    for (UINT q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        // Vertices 1 and 3 of each quad are the edge points of its older end.
        D3DXVECTOR3 across = d.Position(q * 6 + 1) - d.Position(q * 6 + 3);
        EXPECT_NEAR(std::fabs(across.x), 0.0f, 1e-4f);
        EXPECT_NEAR(D3DXVec3Length(&across), 0.4f, 1e-4f);
    }
}

}  // namespace
