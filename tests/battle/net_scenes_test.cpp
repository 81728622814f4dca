// The network intro, the network result and the battle's chat, in a network battle set up by the
// real battle setup on the headless runner, with the session's sends kept by a recording link.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/app.h"
#include "engine/input.h"
#include "frontend/single_state.h"
#include "frontend/text_input_box.h"
#include "game/battle_scene.h"
#include "game/input_bits.h"
#include "net/game_dispatch.h"
#include "net/game_messages.h"
#include "net/net_front_end.h"
#include "net/net_intro_scene.h"
#include "net/net_result_scene.h"
#include "net/room_state.h"
#include "platform/input/dik_codes.h"
#include "platform/input/fake_input.h"
#include "platform/window/text_input.h"
#include "platform/window/window.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"
#include "tests/support/recording_link.h"

namespace {

class NetScenes : public BattleStage {
protected:
    // A battle of the players 0..players-1 (bacc red, cerbe blue, ...), this machine in slot local;
    // after it the network intro is installed.
    void SetUpBattle(uint32_t players, short local) {
        SetSessionTable(players, local);
        std::vector<Slot> slots;
        for (uint32_t i = 0; i < (players > 1 ? players : 2); ++i)
            slots.push_back({(short)(i < players ? SLOT_HUMAN : SLOT_COMPUTER), (short)(i % 2),
                             (short)(i % 2 ? ROBOT_KIND_CERBE : ROBOT_KIND_BACC), (short)(i < 2)});
        Choose(0, 0, slots);
        g_GameState.gameMode = GAME_MODE_NETWORK;
        g_GameState.musicOn = 0;
        for (short& c : g_IntroReadyCount) c = 0;
        RunSetup();
        ASSERT_EQ(g_GameState.localSlot, local);
        ASSERT_EQ(g_App.scene, NetDispatchScene);
        ASSERT_EQ(g_NetSceneState, NET_STATE_BATTLE_INTRO);
        RunFrame();  // the dispatcher installs the intro
        ASSERT_EQ(g_App.scene, NetIntroScene);
    }
    // Runs intro frames until the battle begins or the limit; the intro frames run.
    int RunIntro(int limit) {
        int n = 0;
        while (g_App.scene == NetIntroScene && n < limit) {
            RunFrame();
            ++n;
        }
        return n;
    }
    void Knock(short slot) {
        IntroReadyMessage m{slot, 100u + (uint32_t)slot};
        uint8_t bytes[INTRO_READY_SIZE];
        PackMessage(m, bytes, sizeof bytes);
        DispatchGameMessage(100u + (uint32_t)slot, bytes, sizeof bytes);
    }
    void Press(int key) {
        runner->Input().keys[key] = 0x80;
        RunFrame();
        runner->Input().keys[key] = 0;
    }

    RecordingLink link;
};

TEST_F(NetScenes, AClientKnocksEverySixteenthFrameAndStartsOnlyOnceTheHostAnswers) {
    SetUpBattle(2, 1);
    EXPECT_EQ(RunIntro(200), 200);  // a host that never answers keeps the client in the intro
    const std::vector<SentMessage> knocks = link.OfKind(GAME_MESSAGE_INTRO_READY);
    ASSERT_EQ(knocks.size(), 13u);  // frames 1, 17, 33 ... 193
    for (const SentMessage& m : knocks) {
        EXPECT_FALSE(m.toAll);
        EXPECT_EQ(m.playerId, 100u);
        EXPECT_EQ(m.timeoutMs, 0u);
        EXPECT_EQ(m.bytes[3], 1);  // its slot
    }
    Knock(0);
    EXPECT_EQ(RunIntro(5), 1);
    EXPECT_EQ(g_App.scene, BattleScene);
    EXPECT_EQ(g_GameState.inBattle, 1);
}

TEST_F(NetScenes, TheHostAnswersAfterAHundredFramesOnceEachClientKnockedTwice) {
    SetUpBattle(3, 0);
    Knock(1);
    Knock(1);
    Knock(2);
    EXPECT_EQ(RunIntro(150), 150);
    EXPECT_TRUE(link.OfKind(GAME_MESSAGE_INTRO_READY).empty());
    Knock(2);
    EXPECT_EQ(RunIntro(5), 1);
    EXPECT_EQ(g_App.scene, BattleScene);
    const std::vector<SentMessage> answer = link.OfKind(GAME_MESSAGE_INTRO_READY);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_TRUE(answer[0].toAll);
}

TEST_F(NetScenes, ASinglePlayerAndAReplayStartAfterAHundredAndOneFramesAndSendNothing) {
    SetUpBattle(1, 0);
    EXPECT_EQ(RunIntro(500), NET_INTRO_FRAMES + 1);
    EXPECT_EQ(g_App.scene, BattleScene);
    g_App.scene = NullScene;

    SetUpBattle(2, 1);
    g_GameState.replayPlaying = 1;
    EXPECT_EQ(RunIntro(500), NET_INTRO_FRAMES + 1);
    EXPECT_TRUE(link.sent.empty());
    g_GameState.replayPlaying = 0;
}

TEST_F(NetScenes, EscapeInTheIntroEndsTheMatchBackToTheRoomForEverybody) {
    SetUpBattle(2, 1);
    RunIntro(20);
    Press(DIK_ESCAPE);
    EXPECT_EQ(g_App.scene, NetDispatchScene);
    EXPECT_EQ(g_NetSceneState, NET_STATE_JOIN_WAIT);
    EXPECT_EQ(g_MatchEndSlot, 1);
    EXPECT_EQ(g_MatchEndValue, MATCH_END_BACK_TO_ROOM);
    const std::vector<SentMessage> end = link.OfKind(GAME_MESSAGE_BATTLE_EVENT);
    ASSERT_EQ(end.size(), 1u);
    BattleEventMessage m;
    ASSERT_TRUE(UnpackMessage(end[0].bytes.data(), end[0].bytes.size(), 2, &m));
    EXPECT_EQ(m.event, BATTLE_EVENT_MATCH_END);
    EXPECT_EQ(m.value, 1);
    EXPECT_EQ(g_Robots[1].state, ROBOT_STATE_ABSENT);  // the battle's resources went
}

TEST_F(NetScenes, TheResultTurnsToItsStatisticsPageAtFrame113AndAKeyLeadsBackToTheRoom) {
    SetUpBattle(2, 0);
    Knock(1);
    Knock(1);
    RunIntro(200);
    ASSERT_EQ(g_App.scene, BattleScene);
    const int32_t toggle = g_ResultTrackToggle;
    EnterNetState(NET_STATE_RESULT);
    RunFrame();  // the dispatcher installs the result
    ASSERT_EQ(g_App.scene, NetResultScene);
    for (int f = 1; f < NET_RESULT_STATS_FRAME - 1; ++f) RunFrame();
    EXPECT_EQ(g_ResultTrackToggle, toggle == 0 ? 1 : 0);  // the other jingle from the last result
    Press(DIK_ESCAPE);  // frame 112: not yet, the page is not up
    EXPECT_EQ(g_App.scene, NetResultScene);
    EXPECT_EQ(g_NetResultStatsShown, 0);
    RunFrame();
    EXPECT_EQ(g_NetResultFrames, NET_RESULT_STATS_FRAME);
    EXPECT_EQ(g_NetResultStatsShown, 1);
    Press(DIK_RETURN);
    EXPECT_EQ(g_App.scene, NetDispatchScene);
    EXPECT_EQ(g_NetSceneState, NET_STATE_JOIN_WAIT);
    EXPECT_EQ(g_Robots[0].state, ROBOT_STATE_ABSENT);
}

TEST_F(NetScenes, ABattleChatLineGoesToTheOthersWithStampZeroAndToTheOwnLog) {
    SetUpBattle(2, 0);
    Knock(1);
    Knock(1);
    RunIntro(200);
    ASSERT_EQ(g_App.scene, BattleScene);
    Press(DIK_RETURN);
    ASSERT_EQ(g_ChatOpen, 1);
    // The window's messages hand the box what was typed, as the main loop's pump does.
    FeedTextInput("hold the bridge");
    PumpMessages();
    FeedTextInputKey(VK_RETURN);
    PumpMessages();
    // The box is read on the frames that are drawn while it is open: once a second.
    for (int i = 0; i < 40 && g_ChatOpen; ++i) RunFrame();
    EXPECT_EQ(g_ChatOpen, 0);
    const std::vector<SentMessage> chat = link.OfKind(GAME_MESSAGE_CHAT);
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_TRUE(chat[0].toAll);
    ChatMessage m;
    ASSERT_TRUE(UnpackMessage(chat[0].bytes.data(), chat[0].bytes.size(), 2, &m));
    EXPECT_EQ(m.stamp, 0u);
    EXPECT_STREQ(m.text, "      pilot0 : hold the bridge");
    bool logged = false;
    for (const char* line : g_MessageTexts) logged |= strcmp(line, m.text) == 0;
    EXPECT_TRUE(logged);
}

// Tab shows the network columns: one per table entry, each read from the player's connection.
TEST_F(NetScenes, HoldingTabReadsEachPlayersConnectionForItsColumn) {
    SetUpBattle(3, 1);
    Knock(0);
    RunIntro(200);
    ASSERT_EQ(g_App.scene, BattleScene);
    RunFrame();
    const int before = link.figureReads;
    const size_t states = link.OfKind(GAME_MESSAGE_MOTION_SYNC).size();
    runner->Input().keys[DIK_TAB] = 0x80;
    RunFrame();
    runner->Input().keys[DIK_TAB] = 0;
    // Each state sent this frame read its destination's figures too.
    const int sent = (int)(link.OfKind(GAME_MESSAGE_MOTION_SYNC).size() - states);
    EXPECT_EQ(link.figureReads - before - sent, 3);
}

}  // namespace
