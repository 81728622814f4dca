// The game finds every file in its program folder whatever folder it was started from: started in
// an empty folder elsewhere, it loads its artwork, settings, arena and robots and writes its log in
// the program folder, from the title through the setup into a battle and back.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/app.h"
#include "engine/input.h"
#include "frontend/single_setup.h"
#include "game/battle_scene.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "robot/robot.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/frontend/game_folder.h"
#include "tests/support/headless_app.h"

namespace {

// An empty folder that is the current one while it lives.
class ElsewhereFolder {
public:
    ElsewhereFolder() {
        char cwd[4096];
        previous_ = getcwd(cwd, sizeof cwd) ? cwd : "";
        char name[] = "/tmp/tv-elsewhere-XXXXXX";
        if (mkdtemp(name)) path_ = name;
        if (!path_.empty() && chdir(path_.c_str()) != 0) path_.clear();
    }
    ~ElsewhereFolder() {
        if (!previous_.empty() && chdir(previous_.c_str()) != 0) return;
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string previous_, path_;
};

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ProgramFolder, TheGameStartedFromAnotherFolderFindsEveryFile) {
    FrontEndState saved;
    GameFolder game;
    ElsewhereFolder elsewhere;
    ASSERT_FALSE(elsewhere.Path().empty());
    {
        HeadlessApp app(RenderBackend::Recording, {"-dbf"});
        ASSERT_TRUE(app.started());
        InitGame();
        g_GameState.musicOn = 0;
        ASSERT_TRUE(WalkTitleToSetup(app.input));
        PressKey(app.input, DIK_F3);
        for (int n = 0; g_App.scene != BattleScene && n < 200; ++n) SceneFrame();
        ASSERT_EQ(g_App.scene, BattleScene);
        EXPECT_EQ(g_Robots[0].state, ROBOT_STATE_ACTIVE);
        PressKey(app.input, DIK_ESCAPE);
        EXPECT_EQ(g_App.scene, SingleSetupScene);
        ShutdownGame();
    }
    for (Robot& r : g_Robots) r.state = ROBOT_STATE_ABSENT;
    const std::string log = game.Log();
    EXPECT_EQ(Count(log, "failed."), 0) << log;
    EXPECT_EQ(Count(log, "error."), 0);
    EXPECT_GT(Count(log, "ok.\n"), 250);
    // Nothing was written where the game was started.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
}

}  // namespace
