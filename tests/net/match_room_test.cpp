// The match room and its join handshake as the players meet them: who may change which setting,
// when the room starts the battle, the knocks of the join wait, what the room sends on entry, on
// F3, F4 and the cursor keys, the chat line, and the pictures of the room and the screens before it.
#include "net/match_room_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/input.h"
#include "frontend/message_window.h"
#include "frontend/single_menu.h"
#include "frontend/text_input_box.h"
#include "game/battle_setup.h"
#include "game/emblems.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "game/language.h"
#include "game/settings.h"
#include "net/game_dispatch.h"
#include "net/game_messages.h"
#include "net/join_wait_scene.h"
#include "net/message_layout.h"
#include "net/net_front_end.h"
#include "net/net_menu_scenes.h"
#include "net/room_state.h"
#include "platform/input/dik_codes.h"
#include "platform/os/clock.h"
#include "platform/os/game_rand.h"
#include "platform/window/text_input.h"
#include "platform/window/window.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/support/recording_link.h"
#include "tools/assetgen/bmp_writer.h"

namespace {

// --- who may change what ----------------------------------------------------------------------

// Three players (this machine slot 1; slot 2 watches), a computer and a player slot the count does
// not reach in blue, one empty slot.
struct RoomTable {
    RoomTable() {
        saved = g_GameState;
        memcpy(savedSlots, g_PlayerSlots, sizeof savedSlots);
        savedSession = g_NetPlayState;
        SetSessionTable(3, 1);
        const PlayerSlot slots[PLAYER_SLOT_COUNT] = {
            {SLOT_HUMAN, 0, 0, 0, 1}, {SLOT_HUMAN, 0, 1, 1, 0},    {SLOT_EMPTY, 0, 2, 2, 0},
            {SLOT_COMPUTER, 1, 3, 3, 1}, {SLOT_EMPTY, 1, 4, 4, 0}, {SLOT_HUMAN, 1, 5, 5, 0},
        };
        memcpy(g_PlayerSlots, slots, sizeof slots);
        g_GameState.battleRule = 0;
        g_GameState.arenaIndex = 0;
        g_GameState.soundOn = 0;
    }
    ~RoomTable() {
        g_GameState = saved;
        memcpy(g_PlayerSlots, savedSlots, sizeof savedSlots);
        g_NetPlayState = savedSession;
        g_RoomTeamCount = 1;
    }
    GameState saved;
    PlayerSlot savedSlots[PLAYER_SLOT_COUNT];
    NetPlayState savedSession;
};

std::string Slots() {
    std::string s;
    for (const PlayerSlot& p : g_PlayerSlots)
        s += std::to_string(p.state) + std::to_string(p.team) + std::to_string(p.kind) + std::to_string(p.leader) + " ";
    return s;
}

TEST(RoomInput, EachPlayerChangesItsOwnSlotTheComputersAndTheSettingsButNotAnotherPlayers) {
    // Each slot as state, team, kind and leader.
    const char* const before = "1001 1010 0020 2131 0140 1150 ";
    const struct Case {
        const char* what;
        short column, row;
        uint32_t bits;
        const char* after;
    } cases[] = {
        {"own kind", 0, 1, INPUT_ATTACK1, "1001 1020 0020 2131 0140 1150 "},
        {"own kind back", 0, 1, INPUT_ATTACK2, "1001 1000 0020 2131 0140 1150 "},
        {"another player's kind", 0, 0, INPUT_ATTACK1, before},
        {"a computer's kind", 2, 0, INPUT_ATTACK1, "1001 1010 0020 2141 0140 1150 "},
        {"own team", 1, 4, INPUT_ATTACK1, "1001 1110 0020 2131 0140 1150 "},
        {"another player's team", 1, 1, INPUT_ATTACK1, before},
        // It leaves its leadership behind: the first of its old team leads there now.
        {"a computer's team", 3, 1, INPUT_ATTACK1, "1001 1010 0020 2030 0140 1151 "},
        {"own part: watching", 1, 3, INPUT_ATTACK1, "1001 0010 0020 2131 0140 1150 "},
        {"another player's part", 1, 0, INPUT_ATTACK1, before},
        {"a watching player's part", 1, 6, INPUT_ATTACK1, before},
        {"an empty slot becomes a computer", 3, 3, INPUT_ATTACK1, "1001 1010 0020 2131 2140 1150 "},
        {"a computer leaves", 3, 0, INPUT_ATTACK1, "1001 1010 0020 0130 0140 1151 "},
        {"a player beyond the count stays", 3, 6, INPUT_ATTACK1, before},
        {"a second leader removes the first", 1, 5, INPUT_ATTACK1, "1000 1011 0020 2131 0140 1150 "},
        {"another player's slot may lead", 3, 8, INPUT_ATTACK1, "1001 1010 0020 2130 0140 1151 "},
        {"an empty slot cannot lead", 1, 8, INPUT_ATTACK1, before},
    };
    for (const Case& c : cases) {
        RoomTable table;
        ASSERT_EQ(Slots(), before);
        g_RoomCursorColumn[1] = c.column;
        g_RoomCursorRow[1] = c.row;
        g_RoomDirty = 0;
        EXPECT_EQ(ApplyRoomInput(1, c.bits), 1);
        EXPECT_EQ(Slots(), c.after) << c.what;
        EXPECT_EQ(g_RoomDirty, 1) << c.what;
        EXPECT_EQ(g_RoomTeamCount, 2) << c.what;
    }
    {
        RoomTable table;
        // The settings: the arena over 0-17 with the random choice, the rule over 0-3, both wrapping.
        g_RoomCursorColumn[1] = 4, g_RoomCursorRow[1] = 0;
        ApplyRoomInput(1, INPUT_ATTACK2);
        EXPECT_EQ(g_GameState.arenaIndex, ARENA_CHOICE_RANDOM);
        g_RoomCursorRow[1] = 1;
        ApplyRoomInput(1, INPUT_ATTACK2);
        EXPECT_EQ(g_GameState.battleRule, 3);
        // Every robot of the all-shira rule is a shira.
        for (short s : {0, 1, 3, 5}) EXPECT_EQ(g_PlayerSlots[s].kind, ROBOT_KIND_SHIRA) << s;
        // A move turns the cursor round the grid as in the single-play setup.
        g_RoomCursorColumn[1] = 0, g_RoomCursorRow[1] = 2;
        ApplyRoomInput(1, INPUT_LEFT);
        EXPECT_EQ(g_RoomCursorColumn[1], 4);
        EXPECT_EQ(g_RoomCursorRow[1], 1);
        ApplyRoomInput(1, INPUT_LEFT);
        EXPECT_EQ(g_RoomCursorColumn[1], 3);
        EXPECT_EQ(g_RoomCursorRow[1], 6);
        ApplyRoomInput(1, INPUT_UP);
        ApplyRoomInput(1, INPUT_RIGHT);
        EXPECT_EQ(g_RoomCursorColumn[1], 4);
        EXPECT_EQ(g_RoomCursorRow[1], 0);
        // One team alone: the count says so.
        for (short s : {3, 4, 5}) g_PlayerSlots[s].team = 0;
        g_RoomCursorColumn[1] = 4, g_RoomCursorRow[1] = 0;
        ApplyRoomInput(1, INPUT_ATTACK1);
        EXPECT_EQ(g_RoomTeamCount, 1);
    }
}

TEST(RoomInput, AChatLineIsCutTo75BytesAndANewLineGoesOnTop) {
    ClearChatLog();
    const std::string ninety(90, 'x');
    const uint32_t first = AddChatLine(ninety.c_str(), 1000);
    EXPECT_EQ(first, 1000u);
    EXPECT_EQ(strlen(g_ChatLog[0].text), size_t(CHAT_LOG_TEXT_MAX));
    AddChatLine("second", 2000);
    EXPECT_STREQ(g_ChatLog[0].text, "second");
    EXPECT_EQ(strlen(g_ChatLog[1].text), size_t(CHAT_LOG_TEXT_MAX));
    for (int i = 0; i < 7; ++i) AddChatLine(("line " + std::to_string(i)).c_str(), 3000 + i);
    EXPECT_STREQ(g_ChatLog[0].text, "line 6");
    EXPECT_STREQ(g_ChatLog[6].text, "line 0");  // the oldest of seven; the first two fell off
    ClearChatLog();
}

// --- the scenes -------------------------------------------------------------------------------

// A session of three machines on a recording link; this machine in slot local.
class RoomScenes : public GameSessionTest {
protected:
    void SetUp() override {
        GameSessionTest::SetUp();
        link = std::make_unique<RecordingLink>();
        SetTestClock(&clock);
        snprintf(g_PlayerName, sizeof g_PlayerName, "%s", "pilot1");
        ClearChatLog();
        g_RoomAnnouncePending = 0;
        g_GameStartCount = 0;
        memset(g_RoomReady, 0, sizeof g_RoomReady);
        memset(g_JoinHandshakeCount, 0, sizeof g_JoinHandshakeCount);
        g_MatchEndValue = 0;
        // Everybody on red with the kinds of the last choice, as after a join.
        memset(g_PlayerSlots, 0, sizeof g_PlayerSlots);
        g_PlayerSlots[0].leader = 1;
    }
    void TearDown() override {
        TextInputBox::Close();
        link.reset();
        SetTestClock(nullptr);
        g_NetPlayState = NetPlayState{};
        ClearChatLog();
        g_RoomTeamCount = 1;
        g_GameStartCount = 0;
        memset(g_RoomReady, 0, sizeof g_RoomReady);
        memset(g_JoinHandshakeCount, 0, sizeof g_JoinHandshakeCount);
        GameSessionTest::TearDown();
    }
    void OpenRoom(uint32_t players, short local) {
        SetSessionTable(players, local);
        g_NetSceneState = NET_STATE_JOIN_WAIT;
        RequestNetSceneInit();
        g_App.scene = MatchRoomScene;
        Frame();
    }
    void SetTeams(std::initializer_list<short> teams) {
        short s = 0;
        for (short t : teams) g_PlayerSlots[s++].team = t;
        g_RoomTeamCount = 2;
    }
    void Hold(int key) {
        app.input.keys[key] = 0x80;
        Frame();
        app.input.keys[key] = 0;
        Frame();
    }

    std::unique_ptr<RecordingLink> link;
    ManualClock clock{10000};
};

TEST_F(RoomScenes, AClientKnocksAtTheHostEverySixthFrameUntilItsGoAndThenOpensTheRoom) {
    SetSessionTable(3, 2);
    g_NetSceneState = NET_STATE_JOIN_WAIT;
    g_App.scene = NetDispatchScene;
    Frame();  // the dispatcher: the counters cleared, the join wait up
    ASSERT_EQ(g_App.scene, JoinWaitScene);
    Idle(30);
    const std::vector<SentMessage> knocks = link->OfKind(GAME_MESSAGE_JOIN_HANDSHAKE);
    ASSERT_EQ(knocks.size(), 5u);
    for (const SentMessage& m : knocks) {
        EXPECT_FALSE(m.toAll);
        EXPECT_EQ(m.playerId, 100u);
        EXPECT_EQ(m.bytes, (std::vector<uint8_t>{2, 0, 0, 2, 0}));
    }
    EXPECT_EQ(g_App.scene, JoinWaitScene);
    g_JoinHandshakeCount[0] = 1;  // the host's go
    Frame();
    EXPECT_EQ(g_App.scene, MatchRoomScene);
    EXPECT_EQ(g_NetSceneInit, 1);
}

// The host opens its room as it gives its go and may move at once: its first inputs can reach a
// client in the same batch as the go, before the client's room has opened. The opening puts the
// cursors home and the marks down; what came before it must still count, or the client's settings
// part from everybody else's (its host's rule never came, and it never got ready).
TEST_F(RoomScenes, InputsThatComeWithTheHostsGoCountOnceTheClientsRoomHasOpened) {
    SetSessionTable(3, 2);
    g_NetSceneState = NET_STATE_JOIN_WAIT;
    g_App.scene = NetDispatchScene;
    Frame();
    ASSERT_EQ(g_App.scene, JoinWaitScene);
    auto receive = [](const RoomInputMessage& m) {
        uint8_t bytes[GAME_MESSAGE_MAX_SIZE];
        const size_t n = PackMessage(m, bytes, sizeof bytes);
        ASSERT_GT(n, 0u);
        DispatchGameMessage(100, bytes, (uint32_t)n);
    };
    g_JoinHandshakeCount[0] = 1;  // the host's go
    receive(RoomInputMessage{INPUT_RIGHT, 100, 0});
    Frame();  // the join wait opens the room
    receive(RoomInputMessage{0, 100, 1});
    ASSERT_EQ(g_App.scene, MatchRoomScene);
    ASSERT_EQ(g_NetSceneInit, 1);
    Frame();  // the room's opening
    EXPECT_EQ(g_RoomCursorColumn[0], 1);  // the host's cursor went from the kinds to the players
    EXPECT_EQ(g_RoomCursorRow[0], 0);
    EXPECT_EQ(g_RoomReady[0], 1);
    // In the open room an input counts at once.
    receive(RoomInputMessage{INPUT_RIGHT, 100, 0});
    EXPECT_EQ(g_RoomCursorColumn[0], 2);
    EXPECT_EQ(g_RoomReady[0], 0);
}

TEST_F(RoomScenes, TheHostGivesItsGoOnceItHeardEveryClientFiveTimes) {
    SetSessionTable(3, 0);
    g_NetSceneState = NET_STATE_JOIN_WAIT;
    g_App.scene = NetDispatchScene;
    Frame();
    g_JoinHandshakeCount[1] = 5;
    g_JoinHandshakeCount[2] = 4;
    Idle(10);
    EXPECT_EQ(g_App.scene, JoinWaitScene);
    EXPECT_TRUE(link->OfKind(GAME_MESSAGE_JOIN_HANDSHAKE).empty());
    g_JoinHandshakeCount[2] = 5;
    Frame();
    EXPECT_EQ(g_App.scene, MatchRoomScene);
    const std::vector<SentMessage> go = link->OfKind(GAME_MESSAGE_JOIN_HANDSHAKE);
    ASSERT_EQ(go.size(), 1u);
    EXPECT_TRUE(go[0].toAll);
    EXPECT_EQ(go[0].bytes, (std::vector<uint8_t>{2, 0, 0, 0, 1}));

    // Alone, the host opens the room at once; Escape in the wait leaves network play.
    SetSessionTable(1, 0);
    g_App.scene = NetDispatchScene;
    g_NetSceneState = NET_STATE_JOIN_WAIT;
    Frame();
    Frame();
    EXPECT_EQ(g_App.scene, MatchRoomScene);
    SetSessionTable(2, 1);
    g_App.scene = NetDispatchScene;
    g_NetSceneState = NET_STATE_JOIN_WAIT;
    Frame();
    PressOnce(DIK_ESCAPE);
    EXPECT_EQ(g_App.scene, NetDispatchScene);
    EXPECT_EQ(g_NetSceneState, NET_STATE_LEAVE);
}

TEST_F(RoomScenes, EnteringTheRoomAnnouncesThePlayerAndEveryKeySaysWhatItDid) {
    g_RoomAnnouncePending = 1;
    g_PlayerSlots[1].kindChoice = ROBOT_KIND_TARTA;
    OpenRoom(3, 1);
    ASSERT_EQ(g_App.scene, MatchRoomScene);
    EXPECT_EQ(g_RoomAnnouncePending, 0);
    EXPECT_EQ(link->OfKind(GAME_MESSAGE_PLAYER_INFO).size(), 1u);
    EXPECT_EQ(link->OfKind(GAME_MESSAGE_EMBLEM).size(), 1u);
    ASSERT_EQ(link->OfKind(GAME_MESSAGE_ROOM_INPUT).size(), 1u);
    // Every player of the session plays, with the kind it chose last.
    for (short s = 0; s < 3; ++s) EXPECT_EQ(g_PlayerSlots[s].state, SLOT_HUMAN) << s;
    EXPECT_EQ(g_PlayerSlots[1].kind, ROBOT_KIND_TARTA);
    EXPECT_EQ(g_RoomChatMode, ROOM_MODE_CHAT);
    EXPECT_TRUE(TextInputBox::IsOpen());

    // F4: the settings; the cursor keys change the own slot here and on every machine.
    link->sent.clear();
    Hold(DIK_F4);
    EXPECT_EQ(g_RoomChatMode, ROOM_MODE_SETTINGS);
    EXPECT_FALSE(TextInputBox::IsOpen());
    Hold(DIK_RIGHT);  // the own player fields
    Hold(DIK_DOWN);   // the own team
    Hold(DIK_RETURN);
    EXPECT_EQ(g_PlayerSlots[1].team, 1);
    std::vector<SentMessage> inputs = link->OfKind(GAME_MESSAGE_ROOM_INPUT);
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].bytes, (std::vector<uint8_t>{0x84, 0, 0, 101, 0, 0, 0, 0}));  // RIGHT, id 101
    EXPECT_EQ(inputs[2].bytes[0] | inputs[2].bytes[1] << 8, 4 | INPUT_ATTACK1);

    // F3: ready, back to the chat line, and told to all; F4 does nothing while ready.
    link->sent.clear();
    Hold(DIK_F3);
    EXPECT_EQ(g_RoomReady[1], 1);
    EXPECT_EQ(g_RoomChatMode, ROOM_MODE_CHAT);
    EXPECT_TRUE(TextInputBox::IsOpen());
    inputs = link->OfKind(GAME_MESSAGE_ROOM_INPUT);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].bytes[7], 1);
    Hold(DIK_F4);
    EXPECT_EQ(g_RoomChatMode, ROOM_MODE_CHAT);
    Hold(DIK_F3);
    EXPECT_EQ(g_RoomReady[1], 0);

    // F2 switches the recording; F1 leaves network play.
    Hold(DIK_F2);
    EXPECT_EQ(g_GameState.replayRecording, 1);
    PressOnce(DIK_F1);
    EXPECT_EQ(g_App.scene, NetDispatchScene);
    EXPECT_EQ(g_NetSceneState, NET_STATE_LEAVE);
    EXPECT_FALSE(TextInputBox::IsOpen());
}

TEST_F(RoomScenes, ATypedChatLineGoesToTheLogAndToEverybodyWithItsTime) {
    OpenRoom(2, 1);
    FeedTextInput("hello there");
    FeedTextInputKey(VK_RETURN);
    PumpMessages();
    Frame();
    EXPECT_STREQ(g_ChatLog[0].text, "      pilot1 hello there");
    const std::vector<SentMessage> chat = link->OfKind(GAME_MESSAGE_CHAT);
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(chat[0].bytes[3] | chat[0].bytes[4] << 8 | chat[0].bytes[5] << 16 | chat[0].bytes[6] << 24,
              (int)g_ChatLog[0].time);
    EXPECT_STREQ((const char*)&chat[0].bytes[7], "      pilot1 hello there");
    // An empty line is not sent, and the line stays open for the next one.
    FeedTextInputKey(VK_RETURN);
    PumpMessages();
    Frame();
    EXPECT_EQ(link->OfKind(GAME_MESSAGE_CHAT).size(), 1u);
    EXPECT_TRUE(TextInputBox::IsOpen());
}

TEST_F(RoomScenes, TheRoomStartsWhenEverybodyIsReadyInTwoTeamsOrWhenTheHostsStartCame) {
    const struct Case {
        bool host;
        short teams;
        bool othersReady, ownReady, startCame;
        bool starts;
    } cases[] = {
        {true, 2, true, true, false, true},   {true, 1, true, true, false, false},
        {true, 2, false, true, false, false}, {true, 2, true, false, false, false},
        {false, 2, true, true, false, false}, {false, 1, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.host) + " " + std::to_string(c.teams) + " " + std::to_string(c.othersReady) +
                     std::to_string(c.ownReady) + std::to_string(c.startCame));
        SetSessionTable(3, c.host ? 0 : 1);
        const short own = c.host ? 0 : 1;
        for (short s = 0; s < 3; ++s) g_RoomReady[s] = s == own ? c.ownReady : c.othersReady;
        g_RoomTeamCount = c.teams;
        g_GameStartCount = c.startCame ? 1 : 0;
        EXPECT_EQ(RoomMayStart(), c.starts);
    }
}

TEST_F(RoomScenes, TheHostResolvesTheRandomChoicesSendsTheStartAndEveryMachineGoesToTheBattle) {
    OpenRoom(2, 0);
    SetTeams({0, 1});
    g_PlayerSlots[0].kind = ROBOT_KIND_RANDOM;
    g_PlayerSlots[2] = PlayerSlot{SLOT_COMPUTER, 1, ROBOT_KIND_RANDOM, ROBOT_KIND_RANDOM, 0};
    g_GameState.arenaIndex = ARENA_CHOICE_RANDOM;
    g_RoomReady[1] = 1;
    SeedRandomSequences(3);
    PressOnce(DIK_F3);
    EXPECT_EQ(g_App.scene, BattleSetupScene);
    EXPECT_EQ(g_GameState.arenaChoice, ARENA_CHOICE_RANDOM);
    EXPECT_GE(g_GameState.arenaIndex, 0);
    EXPECT_LT(g_GameState.arenaIndex, 16);
    for (short s : {0, 2}) {
        EXPECT_EQ(g_PlayerSlots[s].kindChoice, ROBOT_KIND_RANDOM) << s;
        EXPECT_LT(g_PlayerSlots[s].kind, 10) << s;
    }
    EXPECT_EQ(g_GameState.watchedSlot, WATCH_OWN_ROBOT);
    const std::vector<SentMessage> start = link->OfKind(GAME_MESSAGE_GAME_START);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_TRUE(start[0].toAll);
    EXPECT_EQ(start[0].bytes.size(), size_t(GAME_START_SIZE));
    EXPECT_EQ(start[0].bytes[3], g_GameState.arenaIndex);
    EXPECT_FALSE(TextInputBox::IsOpen());

    // A client goes when the start comes, watching when it does not play.
    link->sent.clear();
    OpenRoom(2, 1);
    Hold(DIK_F4);
    Hold(DIK_RIGHT);
    Hold(DIK_RETURN);  // its own part: watching
    ASSERT_EQ(g_PlayerSlots[1].state, SLOT_EMPTY);
    g_GameStartCount = 1;
    Frame();
    EXPECT_EQ(g_App.scene, BattleSetupScene);
    EXPECT_EQ(g_GameState.watchedSlot, WATCH_FREE_CAMERA);
    EXPECT_TRUE(link->OfKind(GAME_MESSAGE_GAME_START).empty());
}

TEST_F(RoomScenes, AHostAloneInOneTeamDoesNotStart) {
    OpenRoom(2, 0);
    g_RoomReady[1] = 1;
    Hold(DIK_F3);
    Idle(3);
    EXPECT_EQ(g_App.scene, MatchRoomScene);
    EXPECT_TRUE(link->OfKind(GAME_MESSAGE_GAME_START).empty());
}

// --- pictures ---------------------------------------------------------------------------------

// A 64 x 64 emblem of its own for the slot: a disc of the colour on a darker ring.
void PaintEmblem(const std::string& folder, short slot, uint32_t argb) {
    assetgen::Image image(64, 64, assetgen::FromArgb(0xFF000000));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x - 31.5f, y - 31.5f);
            if (d < 20) image.At(x, y) = assetgen::FromArgb(argb);
            else if (d < 28) image.At(x, y) = assetgen::FromArgb(0xFF404040 | (argb & 0x00808080) >> 1);
        }
    WriteFileBytes(folder + "/temp/user" + std::to_string(slot) + ".bmp", assetgen::EncodeBmp24(image));
    ReloadEmblemTexture(slot);
}

TEST_F(RoomScenes, PicturesOfTheRoomWithThreePlayersAndOfTheScreensBeforeIt) {
    ResetEmblems();
    InstallOwnEmblem(1);
    PaintEmblem(folder.Path(), 0, 0xFFE04040);
    PaintEmblem(folder.Path(), 2, 0xFF40C0E0);
    g_PlayerSlots[0].kindChoice = ROBOT_KIND_JOKER;
    g_PlayerSlots[1].kindChoice = ROBOT_KIND_CERBE;
    g_PlayerSlots[2].kindChoice = ROBOT_KIND_ICARUS;
    OpenRoom(3, 1);
    snprintf(g_NetPlayState.playerNames[0], 16, "%s", "Ace");
    snprintf(g_NetPlayState.playerNames[1], 16, "%s", "pilot1");
    snprintf(g_NetPlayState.playerNames[2], 16, "%s", "Charlie");
    SetTeams({0, 1, 1});
    g_PlayerSlots[1].leader = 1;
    g_PlayerSlots[3] = PlayerSlot{SLOT_COMPUTER, 0, ROBOT_KIND_TARTA, ROBOT_KIND_TARTA, 0};
    g_GameState.battleRule = 1;
    g_RoomReady[0] = 1;
    g_RoomCursorColumn[0] = 4, g_RoomCursorRow[0] = 1;
    g_RoomCursorColumn[2] = 2, g_RoomCursorRow[2] = 2;  // over slot 5, its own is slot 2: another's box
    AddChatLine("         Ace glhf", 0);
    AddChatLine("     Charlie ready when you are", 0);
    Hold(DIK_F4);
    Hold(DIK_RIGHT);
    Hold(DIK_DOWN);
    std::vector<D3DCOLOR> room = Picture("net-room.png");
    // Three emblems, four robot pictures and the ready mark in the panels; the chat in its panel.
    EXPECT_GT(CountPixels(room, 22, 43, 86, 107, [](int r, int g, int b) { return r > 180 && g < 90 && b < 90; }),
              300);
    EXPECT_GT(CountPixels(room, 195, 67, 259, 85, [](int r, int g, int b) { return r > 200 && g < 60 && b > 80; }),
              20);
    EXPECT_GT(LightPixels(room, 28, 265, 400, 295), 100);
    // The own cursor (magenta) over the own team field, another player's (cyan) elsewhere.
    EXPECT_GT(CountPixels(room, 151, 134, 259, 157, [](int r, int g, int b) { return r > g + 40 && b > g + 40; }),
              500);

    // The choice screens, a typed value, a notice and the wait for the others.
    g_NetSceneState = NET_STATE_CHOOSE_MAX_PLAYERS;
    RequestNetSceneInit();
    g_App.scene = NetChoiceScene;
    Frame();
    Hold(DIK_DOWN);
    std::vector<D3DCOLOR> choice = Picture("net-choice.png");
    EXPECT_GT(LightPixels(choice, 50, 90, 200, 150), 200);  // the three lines
    g_NetSceneState = NET_STATE_ENTER_NAME;
    RequestNetSceneInit();
    g_App.scene = TextEntryScene;
    Frame();
    Frame();
    Picture("net-name.png");
    TextInputBox::Close();
    snprintf(g_NoticeText, sizeof g_NoticeText, "%s", "Charlie");
    g_NoticeCode = NOTICE_JOINED_ROOM;
    g_NetSceneState = NET_STATE_NOTICE;
    RequestNetSceneInit();
    g_App.scene = NetNoticeScene;
    Frame();
    std::vector<D3DCOLOR> notice = Picture("net-notice.png");
    const MessageWindowBox box = MessageWindowBoxFor(1, (int)strlen("Charlie entered the room."));
    EXPECT_GT(LightPixels(notice, box.left, box.top, box.right, box.bottom), 300);
    g_NoticeCode = NOTICE_NONE;
}

}  // namespace
