// A bacc drawn in the training arena the way a battle frame draws a robot (shadow, body, weapons),
// firing, guarding and striking, offscreen into tests/battle/bacc-<pose>.png in the build folder
// for people to look at. The checks: the robot shows, its feet meet the ground, its shadow
// darkens the ground under it, and its lighting is not burnt out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/asset_folder.h"
#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/light.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/settings.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "robot/robot.h"
#include "tests/support/headless_app.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/test_support.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"

namespace {

class BattlePicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        here = cwd;
        ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
        savedState = g_GameState;
        savedView = g_ViewMatrix;
        savedProjection = g_ProjMatrix;
        SetProgramFolderForTests(BuiltProgramFolder());
        AssetFolder png("png"), mesh("mesh");
        g_LightTexture.Load(png.Path("light.png").c_str(), 0, 1);
        g_SmokeTexture.Load(png.Path("smoke.png").c_str(), 0, 1);
        g_RingTextures[0].Load(png.Path("circle1.png").c_str(), 0, 1);
        g_RingTextures[1].Load(png.Path("circle2.png").c_str(), 0, 1);
        g_GradationTexture.Load(png.Path("gradation.png").c_str(), 0, 1);
        g_ShadowTexture.Load(png.Path("shadow.png").c_str(), 0xFF000000, 1);
        char name[32];
        for (int i = 0; i < 5; ++i) {
            snprintf(name, sizeof name, "plasma-%d.png", i);
            g_PlasmaTextures[i].Load(png.Path(name).c_str(), 0, 1);
        }
        g_FlareMesh.Load(mesh.Path("flare.x").c_str(), 0, 1);
        g_FlareNode.Attach(&g_FlareMesh, 0, 0, 0, 1);
        g_JetMeshes[0].Load(mesh.Path("jet.x").c_str(), 0, 1);
        g_ShieldMeshes[0].Load(mesh.Path("shield-B.x").c_str(), 0, 1);
        g_GameState.effectLevel = 2;
        g_GameState.watchedSlot = -1;
        g_GameState.localSlot = 0;
        g_GameState.skipDraw = 0;
        g_GameState.battleRule = 0;
        g_GameState.gameMode = 0;
        g_GameState.frameCounter = 1;
        SeedRandomSequences(1);
        g_Arena.Unload();
        g_Arena.Load(0);
        SetDefaultKindColours();
        for (Robot& o : g_Robots) o.state = ROBOT_STATE_ABSENT;
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_BACC, false);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        D3DCOLORVALUE c1, c2, c3;
        r.ApplyKindColours(&c1, &c2, &c3);
        r.lockTarget = -1;
        r.cameraSeeThrough = 0;
        // Past the see-through frames of a fresh spawn.
        r.recoveryFrames = 0;
        // On the ground of the red start, facing into the arena.
        D3DXVECTOR3 start;
        g_Arena.GetStartPosition(&start, 0, 0);
        float hit[3];
        ground = start.y;
        if (g_Arena.RayHit(start.x, start.y + 0.5f, start.z, 0, -1, 0, hit, 50, nullptr)) ground = hit[1];
        at = D3DXVECTOR3(start.x, ground, start.z);
        forward = D3DXVECTOR3(-start.x, 0, -start.z);
        if (D3DXVec3Length(&forward) < 1) forward = D3DXVECTOR3(0, 0, 1);
        D3DXVec3Normalize(&forward, &forward);
        for (Object3D* n : {&r.headingNode, &r.bodyNode}) {
            n->SetLocalPosition(at.x, at.y, at.z);
            n->SetOrientation(forward, D3DXVECTOR3(0, 1, 0));
        }
    }
    void TearDown() override {
        Robot& r = g_Robots[0];
        r.Release();
        r.state = ROBOT_STATE_ABSENT;
        g_Arena.Unload();
        for (Texture* t : {&g_LightTexture, &g_SmokeTexture, &g_RingTextures[0], &g_RingTextures[1],
                           &g_GradationTexture, &g_ShadowTexture})
            t->Release();
        for (Texture& t : g_PlasmaTextures) t.Release();
        g_FlareNode.mesh = nullptr;
        g_FlareMesh.Release();
        g_JetMeshes[0].Release();
        g_ShieldMeshes[0].Release();
        SetProgramFolderForTests("");
        g_GameState = savedState;
        g_ViewMatrix = savedView;
        g_ProjMatrix = savedProjection;
    }

    void Pose(short motion, short frame = -1) {
        Robot& r = g_Robots[0];
        for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
            r.SnapshotChannelPose(c);
            r.StartChannelMotion(c, motion, 0);
            r.channelFrame[c] = frame < 0 ? r.motionDurations[motion] : frame;
        }
        r.Animate(nullptr, false);
    }
    // One battle frame of the robot: the game's update of the drawn shots, then the arena, the
    // shadow, the body and the weapons. With pixels, the picture is read back.
    void Frame(std::vector<D3DCOLOR>* pixels, bool robot = true) {
        Robot& r = g_Robots[0];
        D3DXVECTOR3 side(forward.z, 0, -forward.x);
        D3DXVECTOR3 eye = at + forward * 5.0f + side * 3.0f + D3DXVECTOR3(0, 2.0f, 0);
        ViewLookAt(eye, at + D3DXVECTOR3(0, 0.9f, 0), D3DXVECTOR3(0, 1, 0));
        UpdateViewFrustum();
        if (robot) r.UpdateShotStyles();
        BeginFrame(g_Arena.backgroundColour);
        g_Arena.Draw();
        if (robot) {
            r.DrawShadow();
            r.DrawBody(0);
            r.DrawWeapons(TRUE);
        }
        if (pixels) ReadBackBufferPixels(g_Device, pixels);
        EndFrame();
        g_Device->SetTexture(0, nullptr);
        ++g_GameState.frameCounter;
    }
    void Save(const std::vector<D3DCOLOR>& pixels, const std::string& file) {
        assetgen::Image shot(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) shot.At(x, y) = assetgen::FromArgb(pixels[size_t(y) * 640 + x] | 0xFF000000u);
        std::filesystem::create_directories(here + "/battle");
        WriteFileBytes(here + "/battle/" + file, assetgen::EncodePng(shot));
    }
    // The share of pixels that differ from the arena alone, and the share of those that are white.
    void Check(const std::vector<D3DCOLOR>& pixels) {
        std::vector<D3DCOLOR> arena;
        Frame(&arena, false);
        size_t changed = 0, white = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (pixels[i] == arena[i]) continue;
            ++changed;
            const D3DCOLOR p = pixels[i];
            white += ((p >> 16) & 0xFF) > 250 && ((p >> 8) & 0xFF) > 250 && (p & 0xFF) > 250;
        }
        EXPECT_GT(changed, pixels.size() / 40) << "the robot hardly shows";
        EXPECT_LT(white, changed / 4) << "the lighting burns out";
    }

    std::string here;
    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
    GameState savedState;
    D3DXMATRIX savedView, savedProjection;
    float ground = 0;
    D3DXVECTOR3 at, forward;
};

TEST_F(BattlePicturesTest, BaccFiresGuardsAndStrikesInTheArena) {
    Robot& r = g_Robots[0];
    Pose(0);
    // Feet on the ground.
    EXPECT_NEAR(LowestPartY(r), ground, 0.08f);
    // The shadow darkens the ground under the robot.
    {
        std::vector<D3DCOLOR> with, without;
        Frame(&with);
        Frame(&without, false);
        size_t darker = 0;
        for (size_t i = 0; i < with.size(); ++i)
            darker += (with[i] & 0xFF) + 8 < (without[i] & 0xFF) && ((with[i] >> 8) & 0xFF) + 8 < ((without[i] >> 8) & 0xFF);
        EXPECT_GT(darker, 200u) << "no shadow";
    }

    // Firing: the plasma charges in both hands, then the shots fly with their rings.
    std::vector<D3DCOLOR> pixels;
    Pose(5, 4);
    r.channelAction[0] = ROBOT_ACTION_MAIN_WEAPON;
    r.mainStock = r.mainStockMax;
    r.subStock = r.subStockMax;
    r.FireMainWeapon(false);
    r.FireSubWeapon(false);
    for (int f = 0; f < 3; ++f) {
        r.UpdateMainShots();
        r.UpdateSubShots();
        Frame(nullptr);
    }
    Frame(&pixels);
    Save(pixels, "bacc-firing.png");
    Check(pixels);

    // Guarding: the bubble grows over twenty frames.
    Pose(4);
    r.channelAction[0] = ROBOT_ACTION_GUARD;
    r.channelAction[2] = ROBOT_ACTION_GUARD;
    for (int f = 0; f < 20; ++f) Frame(nullptr);
    Frame(&pixels);
    Save(pixels, "bacc-guarding.png");
    Check(pixels);

    // Striking: the swing leaves its trail behind the hands; the bubble and the shots are gone.
    r.shieldBubbleScale = 0;
    for (ShotTable* t : {&r.mainShots, &r.subShots})
        for (uint8_t& l : t->live) l = 0;
    r.channelAction[2] = ROBOT_ACTION_IDLE;
    r.channelAction[0] = ROBOT_ACTION_MELEE_1;
    Pose(0);
    r.snapshotBodyPosition = at;
    r.bodyNode.GetQuaternion(&r.snapshotBodyRotation);
    for (int i = 0; i < r.partCount; ++i) {
        r.partNodes[i].GetQuaternion(&r.snapshotPartRotations[i]);
        r.partNodes[i].GetScaledPosition(&r.snapshotPartPositions[i]);
    }
    r.meleeActive = 1;
    for (int k = 0; k < WEAPON_SPHERE_COUNT; ++k) r.weaponSphereEnabled[k] = 1;
    const short strike = 23;
    for (short f = 1; f <= r.motionDurations[strike]; ++f) {
        Pose(strike, f);
        r.channelAction[1] = ROBOT_ACTION_MELEE_1;
        Frame(f == r.motionDurations[strike] ? &pixels : nullptr);
    }
    Save(pixels, "bacc-striking.png");
    Check(pixels);
    EXPECT_GT(r.swordTrailIndex, 0);
}

}  // namespace
