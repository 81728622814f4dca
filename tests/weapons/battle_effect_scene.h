// The effect scene of a drawn battle frame: drawing not skipped, a far distance that sees
// everything in front of the camera; the game state is put back afterwards.
#pragma once

#include "game/game_state.h"
#include "tests/support/effect_scene.h"

class BattleEffectScene : public EffectScene {
protected:
    void SetUp() override {
        EffectScene::SetUp();
        saved_ = g_GameState;
        g_GameState.skipDraw = 0;
        g_GameState.farDistance = 1000.0f;
    }
    void TearDown() override {
        g_GameState = saved_;
        EffectScene::TearDown();
    }

private:
    GameState saved_;
};
