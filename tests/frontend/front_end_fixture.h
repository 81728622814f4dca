// The title and single-play scenes driven frame by frame through the fake input, on the recording
// device, with every process-wide state they touch put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "engine/app.h"
#include "game/game_state.h"
#include "platform/render/d3dx_math.h"
#include "robot/battle_stats.h"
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
    uint8_t quitKey_;
    short title_[7];
    short menu_[3];
    short intro_, result_;
    uint8_t statsShown_;
    int32_t toggle_;
    struct SpritePlace {
        D3DXVECTOR2 scale, translation;
        D3DCOLOR colour;
    } sprites_[4 + 6 + 6];
};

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

    HeadlessApp app;
    FrontEndState saved;

private:
    bool madeMusicLock_ = false;
};
