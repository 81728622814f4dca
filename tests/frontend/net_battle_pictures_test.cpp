// A network battle as a player sees it: the network intro and the battle with Tab held, its six
// columns of connection figures over the view, drawn offscreen at 640x480 and written to
// frontend/*.png in the build's test folder for people to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/app.h"
#include "game/battle_scene.h"
#include "game/battle_setup.h"
#include "game/game_state.h"
#include "net/game_dispatch.h"
#include "net/game_messages.h"
#include "net/net_intro_scene.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/support/recording_link.h"

namespace {

class NetBattlePictureTest : public GameSessionTest {
protected:
    // The host of two players, bacc against a client's cerbe in the training room, in the intro.
    void StartIntro() {
        // The game's start-up installed the session's link over the recording one.
        SetNetLink(&link);
        NetPlayState& n = g_NetPlayState;
        n = NetPlayState{};
        n.playerCount = 2;
        for (uint32_t i = 0; i < 2; ++i) {
            n.playerIds[i] = 100 + i;
            snprintf(n.playerNames[i], sizeof n.playerNames[i], i ? "bravo" : "alpha");
        }
        n.isHost = 1;
        n.hostId = 100;
        link.figures.roundTripLatencyMs = 12;
        link.figures.packetsSentGuaranteed = 3456;
        link.figures.messagesTransmittedNormalPriority = 2345;
        GameState& gs = g_GameState;
        gs.gameMode = GAME_MODE_NETWORK;
        gs.arenaIndex = gs.arenaChoice = 0;
        gs.battleRule = 0;
        gs.watchedSlot = WATCH_OWN_ROBOT;
        gs.replayPlaying = gs.replayRecording = 0;
        for (PlayerSlot& p : g_PlayerSlots) p = PlayerSlot{};
        g_PlayerSlots[0] = {SLOT_HUMAN, 0, ROBOT_KIND_BACC, ROBOT_KIND_BACC, 1};
        g_PlayerSlots[1] = {SLOT_HUMAN, 1, ROBOT_KIND_CERBE, ROBOT_KIND_CERBE, 1};
        g_SceneInit = 1;
        g_App.scene = BattleSetupScene;
        Frame();
        Frame();  // the dispatcher installs the intro
        ASSERT_EQ(g_App.scene, NetIntroScene);
    }
    void KnockTwice() {
        const IntroReadyMessage m{1, 101};
        uint8_t bytes[INTRO_READY_SIZE];
        PackMessage(m, bytes, sizeof bytes);
        for (int i = 0; i < 2; ++i) DispatchGameMessage(101, bytes, sizeof bytes);
    }
    RecordingLink link;
};

TEST_F(NetBattlePictureTest, TheIntroShowsTheLettersAndTheBattleItsNetworkColumnsUnderTab) {
    StartIntro();
    Idle(80);
    std::vector<D3DCOLOR> intro = Picture("net-intro.png");
    EXPECT_GT(LightPixels(intro, 80, 150, 560, 230), 300);  // "battle start" over the fly-in
    KnockTwice();
    for (int i = 0; i < 40 && g_App.scene != BattleScene; ++i) Frame();
    ASSERT_EQ(g_App.scene, BattleScene);
    Idle(30);
    app.input.keys[DIK_TAB] = 0x80;
    Frame();
    app.input.keys[DIK_TAB] = 0;
    std::vector<D3DCOLOR> p = Picture("net-battle-tab.png");
    // The nine labels down the left, the players' names and figures in their columns.
    EXPECT_GT(LightPixels(p, 10, 180, 200, 356), 400);
    EXPECT_GT(LightPixels(p, 220, 150, 290, 166), 20);
    EXPECT_GT(LightPixels(p, 290, 150, 360, 166), 20);
    EXPECT_GT(LightPixels(p, 220, 220, 360, 356), 100);
    EXPECT_FALSE(link.OfKind(GAME_MESSAGE_MOTION_SYNC).empty());
}

}  // namespace
