// The stage of the battle tests: a program folder of its own whose assets are the build's (linked,
// so what a battle writes, the emblems, stays in the temporary folder), the game brought up by the
// headless battle runner, and the process-wide state the battles change put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/render/d3dx_math.h"
#include "tests/support/test_support.h"
#include "tools/battle_runner/battle_runner.h"

class BattleStage : public ::testing::Test {
public:
    // A player slot: state, team, kind, leader.
    struct Slot {
        short state;
        short team;
        short kind;
        short leader = 0;
    };

protected:
    BattleStage();
    ~BattleStage() override;

    // Single play in the arena with the rule; slots as given (state, team, kind, leader), the
    // rest empty.
    void Choose(short arena, short rule, const std::vector<Slot>& slots);
    // Runs the battle setup scene's one frame.
    void RunSetup();
    // The slot becomes the player of another machine in a network battle of two, and the drivers
    // are assigned again (the session's state is put back after the test).
    void MakeSlotRemote(short slot);

    TempProgramFolder folder;
    std::unique_ptr<BattleRunner> runner;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// The first present robot outside the arena's bounds (with the margin a frame's push may take before
// the clamp) or with a place, a node or a live shot that is not a finite number, and the frame;
// empty when none.
std::string RobotsInBoundsAndFinite(int frame);
