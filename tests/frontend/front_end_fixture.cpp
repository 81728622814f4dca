/*
 * Drives the front-end scenes one frame at a time from fake key states and puts back the globals
 * they change. A key goes into the fake input, SceneFrame polls it and calls the scene held in
 * g_App, and that scene may install the next one. FrontEndState copies the globals when the
 * fixture is built and writes them back when it is destroyed, after TearDown. A game session
 * starts the game on top of the base set-up and shuts it down before the base tear-down.
 */
#include "tests/frontend/front_end_fixture.h"

#include <cstring>
#include <filesystem>

#include "engine/device3d.h"
#include "engine/input.h"
#include "game/battle_drivers.h"
#include "game/battle_setup.h"
#include "game/game_main.h"
#include "game/input_bits.h"
#include "frontend/single_setup.h"
#include "frontend/single_state.h"
#include "frontend/title_scene.h"
#include "game/draw_utils.h"
#include "game/globals.h"
#include "game/music_player.h"
#include "net/net_front_state.h"
#include "platform/render/gl_device.h"
#include "robot/free_cameras.h"
#include "robot/robot.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"

namespace {

// Numbers three sprite arrays as one run, so that saving and restoring agree on the order: 0 to 3,
// 4 to 9, then 10 to 15. Index 12 is g_NlSprites[2].
Sprite* SavedSprite(int i) {
    if (i < 4) return &g_AngelSprites[i];
    if (i < 10) return &g_ZvSprites[i - 4];
    return &g_NlSprites[i - 10];
}

const uint8_t kKeys[CONTROL_COUNT] = {200, 208, 203, 205, 48, 47, 45, 46, 49, 44, 33, 32};

}  // namespace

// Runs after the app member is built and before SetUp, so the copies hold the values from before
// the fixture's own settings.
FrontEndState::FrontEndState()
    : state_(g_GameState), scene_(g_App.scene), sceneInit_(g_SceneInit), netState_(g_NetSceneState),
      netInit_(g_NetSceneInit), quitKey_(g_QuitKey),
      title_{g_TitleFade, g_TitleCursor, g_TitleGrey[0], g_TitleGrey[1], g_TitleGreyStep[0], g_TitleGreyStep[1], 0},
      menu_{g_MenuColumn, g_MenuRow, g_SetupTeamCount}, intro_(g_IntroFrame), result_(g_ResultFrame),
      statsShown_(g_ResultStatsShown), toggle_(g_ResultTrackToggle), potential_{g_TeamPotential[0], g_TeamPotential[1]},
      musicRotation_(g_MusicRotation), view_(g_ViewMatrix), freeCamera_(g_FreeCameraMatrix), chat_(g_ChatOpen) {
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) drivers_[i] = g_SlotDrivers[i];
    std::memcpy(slots_, g_PlayerSlots, sizeof slots_);
    std::memcpy(stats_, g_BattleStats, sizeof stats_);
    for (int i = 0; i < 16; ++i) {
        // Only these three fields are kept; the rest of a sprite stays as the test left it.
        Sprite* s = SavedSprite(i);
        sprites_[i] = {s->scale, s->translation, s->colour};
    }
}

FrontEndState::~FrontEndState() {
    g_GameState = state_;
    std::memcpy(g_PlayerSlots, slots_, sizeof slots_);
    std::memcpy(g_BattleStats, stats_, sizeof stats_);
    g_App.scene = scene_;
    g_SceneInit = sceneInit_;
    g_NetSceneState = netState_;
    g_NetSceneInit = netInit_;
    SetQuitKey(quitKey_);
    g_TitleFade = title_[0], g_TitleCursor = title_[1];
    g_TitleGrey[0] = title_[2], g_TitleGrey[1] = title_[3];
    g_TitleGreyStep[0] = title_[4], g_TitleGreyStep[1] = title_[5];
    g_MenuColumn = menu_[0], g_MenuRow = menu_[1], g_SetupTeamCount = menu_[2];
    g_IntroFrame = intro_, g_ResultFrame = result_;
    g_ResultStatsShown = statsShown_;
    g_ResultTrackToggle = toggle_;
    g_TeamPotential[0] = potential_[0], g_TeamPotential[1] = potential_[1];
    g_MusicRotation = musicRotation_;
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) g_SlotDrivers[i] = (SlotDriver)drivers_[i];
    g_ViewMatrix = view_;
    g_FreeCameraMatrix = freeCamera_;
    g_ChatOpen = chat_;
    for (int i = 0; i < 16; ++i) {
        Sprite* s = SavedSprite(i);
        s->scale = sprites_[i].scale;
        s->translation = sprites_[i].translation;
        s->colour = sprites_[i].colour;
    }
}

void FrontEndTest::SetUp() {
    ASSERT_TRUE(app.started());
    // The scenes start and stop music under the music lock, which start-up makes.
    if (!g_MusicLock.impl) {
        InitializeCriticalSection(&g_MusicLock);
        // Remembers that the lock belongs to the fixture, so that TearDown leaves a lock it found
        // already made.
        madeMusicLock_ = true;
    }
    SetQuitKey(DIK_F12);
    std::memcpy(g_GameState.keyboardKeys, kKeys, sizeof kKeys);
    for (int i = 0; i < CONTROL_COUNT; ++i) g_GameState.joystickKeys[i] = (uint8_t)i;
    g_GameState.soundOn = 0;
    g_GameState.musicOn = 0;
    g_GameState.battleRule = 0;
}

void FrontEndTest::TearDown() {
    // These textures are globals that outlive the fixture, so they are released while the app
    // member still exists.
    for (Texture& t : g_MenuTextTextures) t.Release();
    if (madeMusicLock_) DeleteCriticalSection(&g_MusicLock);
}

void SceneFrame() {
    PollInput();
    g_App.scene();
}

// Two scene calls are made: if the first installs another scene, the second is already that
// scene's first frame.
void PressKey(FakeInput& input, int key) {
    input.keys[key] = 0x80;
    SceneFrame();
    input.keys[key] = 0;
    SceneFrame();
}

// Success takes eight scene frames: one to begin, two for each of three key presses, and one in
// the setup.
bool WalkTitleToSetup(FakeInput& input) {
    if (g_App.scene != TitleScene) return false;
    SceneFrame();
    PressKey(input, DIK_RETURN);
    PressKey(input, DIK_DOWN);
    PressKey(input, DIK_RETURN);
    if (g_App.scene != SingleSetupScene) return false;
    SceneFrame();
    return true;
}

void FrontEndTest::Frame() { SceneFrame(); }

void FrontEndTest::Press(int key) { PressKey(app.input, key); }

void FrontEndTest::PressOnce(int key) {
    app.input.keys[key] = 0x80;
    Frame();
    app.input.keys[key] = 0;
    // Registers the release without calling a scene, so a scene installed by the key press has yet
    // to draw its first frame.
    PollInput();
}

void FrontEndTest::Idle(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
}

void FrontEndTest::OpenTitleMenu() {
    g_SceneInit = 1;
    g_App.scene = TitleScene;
    Frame();
    Press(DIK_RETURN);
    // A failed assertion here leaves only this helper; the calling test carries on.
    ASSERT_EQ(g_TitleFade, TITLE_MENU_ACTIVE);
}

void FrontEndTest::StartGame() {
    // Must come before InitGame, which makes its own lock in the same global. Clearing the flag
    // then keeps TearDown from deleting the game's lock.
    if (madeMusicLock_) DeleteCriticalSection(&g_MusicLock);
    madeMusicLock_ = false;
    InitGame();
}

void GameSessionTest::SetUp() {
    FrontEndTest::SetUp();
    StartGame();
    // The base set-up chose these values before InitGame ran; setting them again makes them hold
    // whatever the start put there.
    SetQuitKey(DIK_F12);
    g_GameState.soundOn = 0;
    g_GameState.musicOn = 0;
}

void GameSessionTest::TearDown() {
    ShutdownGame();
    // FrontEndState does not save the robots, so they are marked absent here for the next test in
    // the process.
    for (Robot& r : g_Robots) r.state = ROBOT_STATE_ABSENT;
    FrontEndTest::TearDown();
}

std::vector<D3DCOLOR> GameSessionTest::Picture(const char* name) {
    std::vector<D3DCOLOR> pixels;
    EXPECT_TRUE(ReadBackBufferPixels(g_Device, &pixels));
    EXPECT_EQ(pixels.size(), size_t(640 * 480));
    // On a wrong size no file is written, and the caller gets the pixels as read to check for
    // itself.
    if (pixels.size() != size_t(640 * 480)) return pixels;
    assetgen::Image shot(640, 480);
    // Pixels lie row by row: x 5 in row 2 is index 1285. Alpha is set to 255 in the written image
    // only; the returned pixels keep their own.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) shot.At(x, y) = assetgen::FromArgb(pixels[size_t(y) * 640 + x] | 0xFF000000u);
    std::filesystem::create_directories(folder.TestOutput() + "/frontend");
    WriteFileBytes(folder.TestOutput() + "/frontend/" + name, assetgen::EncodePng(shot));
    return pixels;
}

// The right and bottom edges are excluded, so 0, 0, 2, 3 covers six pixels. The rectangle must lie
// inside the picture, as no bounds are checked.
int CountPixels(const std::vector<D3DCOLOR>& p, int x1, int y1, int x2, int y2,
                const std::function<bool(int r, int g, int b)>& test) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            D3DCOLOR c = p[size_t(y) * 640 + x];
            // Takes red, green and blue from the colour, ignoring alpha: 0xFFC86432 gives 200, 100
            // and 50. A pass adds 1.
            n += test((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        }
    return n;
}

int LightPixels(const std::vector<D3DCOLOR>& p, int x1, int y1, int x2, int y2) {
    return CountPixels(p, x1, y1, x2, y2, [](int r, int g, int b) { return r > 150 && g > 150 && b > 150; });
}
