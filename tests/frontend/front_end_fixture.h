// The title and single-play scenes driven frame by frame through the fake input, on the recording
// device, with every process-wide state they touch put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "game/game_state.h"
#include "platform/render/d3dx_math.h"
#include "robot/battle_stats.h"
#include "tests/frontend/game_folder.h"
#include "tests/support/headless_app.h"

// Everything the front-end scenes change that outlives a test.
class FrontEndState {
public:
    FrontEndState();
    ~FrontEndState();

private:
    GameState state_;
    PlayerSlot slots_[PLAYER_SLOT_COUNT];
    BattleStats stats_[PLAYER_SLOT_COUNT];
    SceneFn scene_;
    uint8_t sceneInit_;
    short netState_;
    uint8_t netInit_;
    uint8_t quitKey_;
    short title_[7];
    short menu_[3];
    short intro_, result_;
    uint8_t statsShown_;
    int32_t toggle_;
    short potential_[2];
    short musicRotation_;
    short drivers_[PLAYER_SLOT_COUNT];
    D3DXMATRIX view_, freeCamera_;
    uint8_t chat_;
    struct SpritePlace {
        D3DXVECTOR2 scale, translation;
        D3DCOLOR colour;
    } sprites_[4 + 6 + 6];
};

// One frame of the shell without its timer: the input poll, then the installed scene.
void SceneFrame();
// The key held down for one frame, then released for one.
void PressKey(FakeInput& input, int key);
// From the title's first frame on: the fade skipped, single play chosen and the setup's first
// frame run. False when the setup was not reached.
bool WalkTitleToSetup(FakeInput& input);

class FrontEndTest : public ::testing::Test {
protected:
    explicit FrontEndTest(RenderBackend backend = RenderBackend::Recording) : app(backend, {"-win"}) {}
    void SetUp() override;
    void TearDown() override;

    // One frame of the shell without its timer: the input poll, then the installed scene.
    void Frame();
    // The key held down for one frame, then released for one.
    void Press(int key);
    // The key down for one frame, released without running another (the next scene's first frame).
    void PressOnce(int key);
    // Frames with no key down.
    void Idle(int frames);
    // The scene installed from the title: first call done, fade skipped, the menu reading keys.
    void OpenTitleMenu();
    // WalkTitleToSetup, the title being installed.
    void ToSetup() { ASSERT_TRUE(WalkTitleToSetup(app.input)); }
    // InitGame with the music lock it makes in place of the fixture's, which goes.
    void StartGame();

    HeadlessApp app;
    FrontEndState saved;

private:
    bool madeMusicLock_ = false;
};

// The whole game started in a program folder of its own on the OpenGL device, as a player starts
// it: InitGame before the test (sound and music then turned off), ShutdownGame after it.
class GameSessionTest : public FrontEndTest {
protected:
    GameSessionTest() : FrontEndTest(RenderBackend::OpenGL) {}
    void SetUp() override;
    void TearDown() override;

    // The picture last presented, written to frontend/<name> in the test folder for people.
    std::vector<D3DCOLOR> Picture(const char* name);

    GameFolder folder;
};

// Pixels of a 640 x 480 picture in the rectangle that pass the test.
int CountPixels(const std::vector<D3DCOLOR>& p, int x1, int y1, int x2, int y2,
                const std::function<bool(int r, int g, int b)>& test);
// Pixels drawn light (every channel above 150) in the rectangle: text over the darker menus.
int LightPixels(const std::vector<D3DCOLOR>& p, int x1, int y1, int x2, int y2);
