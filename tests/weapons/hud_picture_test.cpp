// The HUD over a battle, drawn offscreen through the generated artwork and text textures into
// battle/hud.png in the build's test folder for people to look at: three baccs on a floor, the
// local one locked on, every element of the HUD showing at its place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/asset_folder.h"
#include "engine/device3d.h"
#include "engine/light.h"
#include "engine/mesh.h"
#include "engine/object3d.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/input_bits.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "robot/message_log.h"
#include "robot/robot.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"
#include "tests/weapons/hud_fixture.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/mesh_builder.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/x_writer.h"
#include "weapons/direction_markers.h"

namespace {

// Draws one fixed battle offscreen and proves the HUD by comparing two readings of the back
// buffer, one before DrawHud() and one after it. The fixture saves the game's globals, loads
// artwork and meshes and stops the clock; Bacc() then puts each robot in its slot, and the test
// sets stocks, times, camera and markers before the frame begins. Both readings belong to the same
// frame, so a pixel that differs was drawn by the HUD. The globals are shared with other tests, so
// TearDown() puts back the saved ones.
std::string FloorFile() {
    assetgen::MeshBuilder floor;
    assetgen::MeshMaterial m;
    m.diffuse = {0.55f, 0.58f, 0.52f, 1};
    uint32_t light = floor.AddMaterial(m);
    m.diffuse = {0.38f, 0.42f, 0.38f, 1};
    uint32_t dark = floor.AddMaterial(m);
    // 24 by 24 tiles of 5 units cover -60 to 60 on both axes: i = -12 has its centre at -57.5, i =
    // 11 at 57.5. The lowest bit of i + j alternates the two materials, for negative sums too, and
    // the quarter turn about X lays each tile flat.
    for (int i = -12; i < 12; ++i)
        for (int j = -12; j < 12; ++j)
            floor.AddPlane(5.0f, 5.0f, (i + j) & 1 ? light : dark,
                           assetgen::Affine::Translate({i * 5.0f + 2.5f, 0, j * 5.0f + 2.5f}) *
                               assetgen::Affine::RotateX(assetgen::kPi / 2));
    return assetgen::EncodeXText(floor, "floor");
}

// Gives an empty string when getcwd fails, for instance on a path longer than the buffer; SetUp()
// stops the test on that.
std::string CurrentFolder() {
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
}

class HudPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(here.empty());
        ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
        // Taken before anything below changes the globals. The font name is part of g_GameState,
        // so restoring the whole structure brings it back too.
        savedState = g_GameState;
        for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) savedSlots[i] = g_PlayerSlots[i];
        savedPotential[0] = g_TeamPotential[0], savedPotential[1] = g_TeamPotential[1];
        savedHalf[0] = g_Arena.halfWidth, savedHalf[1] = g_Arena.halfHeight;
        savedView = g_ViewMatrix;
        savedProjection = g_ProjMatrix;
        // Comes before the artwork and meshes are loaded, as they are looked up in the built
        // program's folder.
        SetProgramFolderForTests(BuiltProgramFolder());
        SetTestClock(&clock);
        std::strcpy(g_GameState.fontName, "ＭＳ ゴシック");
        ASSERT_TRUE(LoadHudArtwork(&loaded, true));
        AssetFolder mesh("mesh");
        g_JetMeshes[0].Load(mesh.Path("jet.x").c_str(), 0, 1);
        g_ShieldMeshes[0].Load(mesh.Path("shield-B.x").c_str(), 0, 1);
        scratch.Write("floor.x", FloorFile());
        ASSERT_EQ(floorMesh.Load((scratch.Path() + "/floor.x").c_str(), 0, 1), 1);
        floorNode.Attach(&floorMesh, 0, 0, 0, 1);
        SetDirectionalLight(D3DXVECTOR3(0.4f, -0.8f, 0.45f), D3DCOLORVALUE{1, 1, 1, 1});
    }
    // Runs while app, and with it the device, still exists, because members are destroyed only
    // after TearDown(). Robots go before the meshes, and the state check passes over slots that
    // were not set up. The saved globals return once everything is released.
    void TearDown() override {
        for (Robot& r : g_Robots) {
            if (r.state != ROBOT_STATE_ABSENT) r.Release();
            r.state = ROBOT_STATE_ABSENT;
            r.lockTarget = -1;
        }
        for (Texture* t : loaded) t->Release();
        for (DirectionMarker& m : g_DirectionMarkers) m = DirectionMarker{};
        ClearBattleMessages();
        g_JetMeshes[0].Release();
        g_ShieldMeshes[0].Release();
        floorMesh.Release();
        SetTestClock(nullptr);
        SetProgramFolderForTests("");
        for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) g_PlayerSlots[i] = savedSlots[i];
        g_TeamPotential[0] = savedPotential[0], g_TeamPotential[1] = savedPotential[1];
        g_Arena.halfWidth = savedHalf[0], g_Arena.halfHeight = savedHalf[1];
        g_GameState = savedState;
        g_ViewMatrix = savedView;
        g_ProjMatrix = savedProjection;
    }

    // Slot 1 is set up as the local player's robot, the others as remote ones. The team goes into
    // the player slot before Setup() runs, and the name textures are made after it.
    Robot& Bacc(short slot, short team, const char* name, D3DXVECTOR3 at, D3DXVECTOR3 facing) {
        g_PlayerSlots[slot].team = team;
        g_PlayerSlots[slot].leader = 0;
        Robot& r = g_Robots[slot];
        r.team = team;
        r.Setup(slot == 1, slot, ROBOT_KIND_BACC, false);
        // The names a network battle gives the players' robots, made as the setup makes them.
        std::strcpy(r.displayName, name);
        const char* face = g_GameState.fontName;
        r.nameTextures[0].CreateText(name, 12, 0xFFFFFFFF, 400, face);
        r.nameTextures[1].CreateText(name, 12, 0xFF404040, 400, face);
        r.nameTextures[2].CreateText(name, 14, 0xFFFFFFFF, 400, face);
        r.nameTextures[3].CreateText(name, 14, 0xFF404040, 400, face);
        // Both nodes get the same place and facing, since no movement step runs here to bring one
        // after the other.
        for (Object3D* n : {&r.headingNode, &r.bodyNode}) {
            n->SetLocalPosition(at.x, at.y, at.z);
            n->SetOrientation(facing, D3DXVECTOR3(0, 1, 0));
        }
        // Must follow the placing of the nodes: the test draws the parts with no later Animate()
        // call to move them there.
        r.Animate(nullptr, false);
        return r;
    }

    // Declared first, so the folder is read before app and scratch are constructed.
    std::string here = CurrentFolder();
    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
    TempProgramFolder scratch;
    // Far enough above zero for the times set in the past: 500000 - 12000 gives 488000 instead of
    // wrapping round.
    ManualClock clock{500000};
    std::vector<Texture*> loaded;
    Mesh floorMesh;
    Object3D floorNode;
    GameState savedState;
    PlayerSlot savedSlots[PLAYER_SLOT_COUNT];
    short savedPotential[2];
    float savedHalf[2];
    D3DXMATRIX savedView, savedProjection;
};

TEST_F(HudPictureTest, HudOverABattleShowsEveryElement) {
    g_GameState.battleRule = 0;
    g_GameState.gameMode = 0;
    g_GameState.spaceArena = 0;
    g_GameState.localSlot = 1;
    g_GameState.watchedSlot = -1;
    g_GameState.radarOn = 1;
    g_GameState.frameCounter = 1;
    g_ChatOpen = 0;
    // Matches the floor's half width. With the local robot at z = 40 the edge at z = 60 is 20
    // units off, within the radar's 35.
    g_Arena.halfWidth = 60.0f;
    g_Arena.halfHeight = 20.0f;
    g_TeamPotential[0] = 3;
    g_TeamPotential[1] = 4;

    Robot& self = Bacc(1, 1, "Vorlan Blue", D3DXVECTOR3(0, 0, 40), D3DXVECTOR3(0, 0, 1));
    Robot& target = Bacc(0, 0, "Crimson Bacc", D3DXVECTOR3(3, 0, 50), D3DXVECTOR3(0, 0, -1));
    Robot& mate = Bacc(3, 1, "Wingmate", D3DXVECTOR3(-4, 0, 47), D3DXVECTOR3(0, 0, 1));
    // 25 to the right and 10 behind the local robot, about 27 units away: on the radar but off to
    // the side of the view.
    Robot& flanker = Bacc(2, 0, "Flanker", D3DXVECTOR3(25, 0, 30), D3DXVECTOR3(-1, 0, 0));
    ASSERT_EQ(self.state, ROBOT_STATE_ACTIVE);
    target.armour = target.maxArmour / 2;
    mate.armour = mate.maxArmour * 3 / 4;
    self.armour = self.maxArmour * 2 / 3;
    self.boost = self.maxBoost / 3;
    self.mainStock = self.mainStockMax / 2;
    self.subStock = 0;
    self.subEmptyTime = timeGetTime() - 12000;
    self.shield = self.maxShield;
    // Slot 0 is the target's; no lock-on would be -1.
    self.lockTarget = 0;
    self.touchingBounds = 1;
    self.rangedMode = 1;
    self.modeChangeTime = timeGetTime() - 300;
    // Flight form, for the ring and its arrow toward the enemy on the flank.
    self.canFly = 1;
    self.channelAction[0] = 14;
    // Puts the channel at the end of whatever motion it holds. As this comes after Bacc() has
    // animated the robot, the drawn parts keep the pose they had.
    self.channelFrame[0] = self.motionDurations[self.channelMotion[0]];
    // A missile of the target on its way, and the markers of what was seen lately.
    for (short& d : target.subShots.deflectedBy) d = -1;
    target.subShotKind = SHOT_KIND_MISSILE;
    target.subShots.live[0] = 1;
    target.subShots.position[0] = D3DXVECTOR3(1.5f, 1.8f, 46);
    target.subShots.direction[0] = D3DXVECTOR3(0, 0, -1);
    PostChatMessage("Bacc : Cover me, I am going in!");

    // The chase view behind the local robot.
    ViewLookAt(D3DXVECTOR3(0, 3.2f, 33.5f), D3DXVECTOR3(0, 1.6f, 44), D3DXVECTOR3(0, 1, 0));
    // The global and the device get the same matrix, so points projected through the global fall
    // where the device draws them.
    D3DXMatrixPerspectiveFovLH(&g_ProjMatrix, D3DX_PI / 4, 640.0f / 480.0f, 0.1f, 200.0f);
    g_Device->SetTransform(D3DTS_PROJECTION, &g_ProjMatrix);
    // The four points lie ahead, right, behind and left, in sectors 0, 2, 4 and 6, so no call
    // replaces another's marker. Sector 0 is centred on (320, 150); its pair starts 32 left and 16
    // up, at the (288, 134) of the "ahead marker" area.
    self.ShowDirectionMarker(DIRECTION_MARKER_DANGER, 3, 1, 50);
    self.ShowDirectionMarker(DIRECTION_MARKER_ENEMY, 25, 1, 30);
    self.ShowDirectionMarker(DIRECTION_MARKER_WARNING, 0, 1, 20);
    self.ShowDirectionMarker(DIRECTION_MARKER_FRIEND, -30, 1, 40);

    ASSERT_EQ(BeginFrame(0xFF5A6E8C), 1);
    g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    g_Device->SetRenderState(D3DRS_AMBIENT, 0xFF707070);
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    floorNode.Draw();
    g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    for (Robot* r : {&self, &target, &mate, &flanker})
        for (int i = 0; i < r->partCount; ++i) r->partNodes[i].Draw();
    g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
    std::vector<D3DCOLOR> scene, pixels;
    // The baseline. Anything drawn between here and the second reading would count as HUD.
    ReadBackBufferPixels(g_Device, &scene);
    // The HUD is flat and goes over the scene; with the depth test on, depths left by the robots
    // could hide parts of it.
    g_Device->SetRenderState(D3DRS_ZENABLE, FALSE);
    self.DrawHud();
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    ReadBackBufferPixels(g_Device, &pixels);
    EndFrame();
    // Lets go of the last texture bound before TearDown() releases them.
    g_Device->SetTexture(0, nullptr);
    ASSERT_EQ(pixels.size(), size_t(640 * 480));

    // Every element changes the picture where the HUD puts it.
    auto changed = [&](int x1, int y1, int x2, int y2) {
        // Counts pixels that differ in any channel; x2 and y2 are the first column and row outside
        // the area.
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += pixels[size_t(y) * 640 + x] != scene[size_t(y) * 640 + x];
        return n;
    };
    struct Area {
        const char* what;
        int x1, y1, x2, y2;
    } areas[] = {
        {"own panel", 10, 9, 170, 53},            {"own name", 26, 9, 100, 25},   {"armour label", 15, 29, 80, 40},
        {"team pools", 10, 65, 137, 100},         {"radar", 500, 15, 628, 145},
        {"altimeter", 500, 147, 627, 171},        {"boost gauge", 240, 448, 395, 472},
        {"main weapon", 10, 418, 170, 442},       {"sub weapon", 10, 448, 170, 472},
        {"shield", 470, 448, 630, 472},           {"option gauge", 470, 418, 630, 442},
        {"mode change", 272, 70, 368, 102},       {"bounds warning", 256, 120, 384, 152},
        {"message window", 20, 336, 620, 408},    {"ahead marker", 288, 134, 352, 166},
    };
    // An expectation, not an assertion, so one missing element neither hides the others nor keeps
    // the picture from being written.
    for (const Area& a : areas) EXPECT_GT(changed(a.x1, a.y1, a.x2, a.y2), 20) << a.what;
    // The labels come out of the text textures: light pixels in their places.
    auto light = [&](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) {
                // A pixel is light when red, green and blue all exceed 150. White passes; the
                // frame's clear colour, 0x5A6E8C, does not. Panel fills alone would satisfy the
                // comparison above, hence this separate count for the text.
                D3DCOLOR c = pixels[size_t(y) * 640 + x];
                n += ((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) > 150;
            }
        return n;
    };
    for (const Area& a : {Area{"Armor Gauge", 15, 29, 90, 40}, Area{"Boost Gauge", 245, 450, 320, 460},
                          Area{"Main Weapon", 15, 420, 90, 430}, Area{"Sub Weapon", 15, 450, 90, 460},
                          Area{"Shield Gauge", 475, 450, 550, 460}, Area{"Option Gauge", 475, 420, 550, 430},
                          Area{"Radar", 506, 17, 540, 27}, Area{"Military Potential", 16, 68, 120, 78},
                          Area{"Altimeter", 505, 149, 560, 159}})
        EXPECT_GT(light(a.x1, a.y1, a.x2, a.y2), 15) << a.what;

    assetgen::Image shot(640, 480);
    // Alpha is forced to opaque, because what blending left in the back buffer would otherwise
    // show as transparency in the PNG.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) shot.At(x, y) = assetgen::FromArgb(pixels[size_t(y) * 640 + x] | 0xFF000000u);
    std::filesystem::create_directories(here + "/battle");
    WriteFileBytes(here + "/battle/hud.png", assetgen::EncodePng(shot));
}

}  // namespace
