// The network front end as a player walks it: every menu state's keys and where they lead, the
// states that host, join and ask the lobby (on a fake session and lobby), the notices that wait for
// a key or close by themselves, and leaving with Escape still held.
#include "net/net_front_end.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/input.h"
#include "frontend/text_input_box.h"
#include "frontend/title_scene.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "net/game_dispatch.h"
#include "net/host_list_scene.h"
#include "net/join_wait_scene.h"
#include "net/lobby_client.h"
#include "net/net_menu_scenes.h"
#include "net/net_session.h"
#include "net/room_state.h"
#include "platform/input/dik_codes.h"
#include "platform/os/clock.h"
#include "platform/window/text_input.h"
#include "platform/window/window.h"
#include "robot/net_interp.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

// The session and the lobby as the front end calls them: every call noted, each one's answer set
// by the test. A join that succeeds hands over the host's table as the session would.
class FakeFrontServices : public NetFrontServices {
public:
    // The calls in the order they came. Tests compare the whole joined list, so a missing, extra
    // or reordered call fails as surely as a wrong argument.
    std::vector<std::string> calls;
    // Each answer starts as success, so a test only turns off the step that should fail.
    // Registering and fetching share lobbyOk.
    bool createOk = true, hostOk = true, joinOk = true, lobbyOk = true;
    // Kept apart from the call list because the name contains the local time, which no fixed text
    // in a table could match.
    std::string sessionName;

    bool CreateSession(uint8_t mode) override {
        // to_string takes the byte as an integer, so mode 1 is noted as "create 1" and not as an
        // unprintable character.
        calls.push_back("create " + std::to_string(mode));
        return createOk;
    }
    bool HostSession(const char* player, const char* session, short maxPlayers) override {
        calls.push_back(std::string("host ") + player + " " + std::to_string(maxPlayers));
        sessionName = session;
        return hostOk;
    }
    bool JoinSession(const char* address, const char* player, const char*) override {
        calls.push_back(std::string("join ") + address + " " + player);
        // The session change is delivered before this call returns, so whatever it sets, such as
        // the notice of the own join, is already there when the caller gets its answer. A failed
        // join delivers nothing.
        if (joinOk) HandleSessionChange(1, 0x10002, player);
        return joinOk;
    }
    void CloseSession() override { calls.push_back("close"); }
    bool RegisterOnLobby() override {
        calls.push_back("register");
        return lobbyOk;
    }
    bool FetchLobbyHosts() override {
        calls.push_back("fetch");
        return lobbyOk;
    }
    std::string Calls() const {
        std::string all;
        // The separator goes in only once there is text before it: two calls give "create 1,
        // close", none gives an empty string.
        for (const std::string& c : calls) all += (all.empty() ? "" : ", ") + c;
        return all;
    }
};

// Runs the real scenes frame by frame with only the clock and the services replaced. The front end
// keeps its state in globals that outlive a test, so SetUp fixes the starting values and TearDown
// puts them back.
class NetFrontEndTest : public GameSessionTest {
protected:
    void SetUp() override {
        GameSessionTest::SetUp();
        SetTestClock(&clock);
        SetNetFrontServices(&services);
        snprintf(g_PlayerName, sizeof g_PlayerName, "%s", "Ace");
        g_ConnectionType = 0;
        g_NoticeCode = NOTICE_NONE;
        g_NetSessionOpen = 0;
    }
    // The clock and services are members of this fixture, so both pointers are cleared before they
    // are destroyed. The text box is closed too, since a test may end with it still open.
    void TearDown() override {
        TextInputBox::Close();
        SetNetFrontServices(nullptr);
        SetTestClock(nullptr);
        g_NetSessionOpen = 0;
        g_ConnectionType = 0;
        g_MaxPlayers = 6;
        g_ForeignPlayersMode = 0;
        g_UseLobby = 0;
        g_NoticeCode = NOTICE_NONE;
        memset(g_HostAddress, 0, sizeof g_HostAddress);
        memset(g_HostComment, 0, sizeof g_HostComment);
        g_NetPlayState = NetPlayState{};
        ClearChatLog();
        GameSessionTest::TearDown();
    }
    // The dispatcher in that state, and the screen it installs up on its first frame.
    void Enter(short state) {
        g_NetSceneState = state;
        g_App.scene = NetDispatchScene;
        Frame();
        // Only an installed screen gets the second frame. A state that stays with the dispatcher
        // is run once, so a test can still read the state it led to before the dispatcher acts on
        // it.
        if (g_App.scene != NetDispatchScene) Frame();
    }
    // What the player types into the open text box, then Enter (or Escape).
    void Type(const char* text) {
        // The length is taken once, before any key is fed, so there is one backspace for each
        // character of the old text: "Ace" takes three, an empty box none.
        for (size_t n = strlen(TextInputBox::EditText()); n > 0; --n) FeedTextInputKey(VK_BACK);
        FeedTextInput(text);
        FeedTextInputKey(VK_RETURN);
        // The fed keys are pumped before the frame, so the frame run here is already the one that
        // can react to the finished entry.
        PumpMessages();
        Frame();
    }
    void CancelTyping() {
        FeedTextInputKey(VK_ESCAPE);
        PumpMessages();
        Frame();
    }
    // The choice that many lines down, decided.
    void Choose(int line) {
        // The count starts at the first line, so this relies on a screen that has just opened with
        // its cursor at 0: Choose(2) presses DOWN twice, then RETURN.
        for (int i = 0; i < line; ++i) Press(DIK_DOWN);
        PressOnce(DIK_RETURN);
    }

    // Tests move this time on with Advance, so the timed notices can be checked to the millisecond
    // without waiting.
    ManualClock clock{5000};
    FakeFrontServices services;
};

// Returns the whole settings file as text. A file that is missing gives an empty string, so a
// search for the name then fails instead of passing by accident.
std::string SavedName(const std::string& folder) {
    std::ifstream in(folder + "/TessorVorlans.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(NetFrontEndTest, EveryMenuStateLeadsWhereItsKeysSay) {
    enum Action { TYPE, CANCEL, CHOOSE, BACK };
    const struct Case {
        short state;
        uint8_t typeBefore;  // g_ConnectionType when the screen opens
        Action action;
        int line;            // CHOOSE: the line; TYPE: unused
        short next;
        uint8_t typeAfter;
    } cases[] = {
        {NET_STATE_ENTER_NAME, 0, CANCEL, 0, NET_STATE_LEAVE, 0},
        {NET_STATE_ENTER_NAME, 0, TYPE, 0, NET_STATE_CHOOSE_CONNECTION, 0},
        {NET_STATE_CHOOSE_CONNECTION, 0, CHOOSE, 0, NET_STATE_CHOOSE_ROLE, CONNECTION_PEER},
        {NET_STATE_CHOOSE_CONNECTION, 0, CHOOSE, 1, NET_STATE_CHOOSE_ROLE, CONNECTION_SERVER},
        {NET_STATE_CHOOSE_CONNECTION, 0, BACK, 0, NET_STATE_ENTER_NAME, 0},
        {NET_STATE_CHOOSE_ROLE, CONNECTION_SERVER, CHOOSE, 0, NET_STATE_CHOOSE_MAX_PLAYERS, CONNECTION_SERVER},
        // Who joins a client/server host is its client; a peer stays a peer.
        {NET_STATE_CHOOSE_ROLE, CONNECTION_SERVER, CHOOSE, 1, NET_STATE_CHOOSE_JOIN_METHOD, CONNECTION_CLIENT},
        {NET_STATE_CHOOSE_ROLE, CONNECTION_PEER, CHOOSE, 1, NET_STATE_CHOOSE_JOIN_METHOD, CONNECTION_PEER},
        {NET_STATE_CHOOSE_ROLE, CONNECTION_PEER, BACK, 0, NET_STATE_CHOOSE_CONNECTION, CONNECTION_PEER},
        {NET_STATE_CHOOSE_MAX_PLAYERS, CONNECTION_SERVER, CHOOSE, 2, NET_STATE_CHOOSE_LOBBY, CONNECTION_SERVER},
        {NET_STATE_CHOOSE_MAX_PLAYERS, CONNECTION_SERVER, BACK, 0, NET_STATE_CHOOSE_ROLE, CONNECTION_SERVER},
        {NET_STATE_CHOOSE_LOBBY, CONNECTION_PEER, CHOOSE, 0, NET_STATE_CHOOSE_FOREIGN, CONNECTION_PEER},
        {NET_STATE_CHOOSE_LOBBY, CONNECTION_PEER, CHOOSE, 1, NET_STATE_HOST, CONNECTION_PEER},
        {NET_STATE_CHOOSE_LOBBY, CONNECTION_PEER, BACK, 0, NET_STATE_CHOOSE_MAX_PLAYERS, CONNECTION_PEER},
        {NET_STATE_CHOOSE_FOREIGN, CONNECTION_PEER, CHOOSE, 1, NET_STATE_ENTER_COMMENT, CONNECTION_PEER},
        {NET_STATE_CHOOSE_FOREIGN, CONNECTION_PEER, BACK, 0, NET_STATE_CHOOSE_LOBBY, CONNECTION_PEER},
        {NET_STATE_ENTER_COMMENT, CONNECTION_PEER, CANCEL, 0, NET_STATE_CHOOSE_FOREIGN, CONNECTION_PEER},
        {NET_STATE_ENTER_COMMENT, CONNECTION_PEER, TYPE, 0, NET_STATE_REGISTER_LOBBY, CONNECTION_PEER},
        {NET_STATE_CHOOSE_JOIN_METHOD, CONNECTION_CLIENT, CHOOSE, 0, NET_STATE_FETCH_HOSTS, CONNECTION_CLIENT},
        {NET_STATE_CHOOSE_JOIN_METHOD, CONNECTION_CLIENT, CHOOSE, 1, NET_STATE_ENTER_ADDRESS, CONNECTION_CLIENT},
        // Back from joining a client/server host, the player may host it again.
        {NET_STATE_CHOOSE_JOIN_METHOD, CONNECTION_CLIENT, BACK, 0, NET_STATE_CHOOSE_ROLE, CONNECTION_SERVER},
        {NET_STATE_CHOOSE_JOIN_METHOD, CONNECTION_PEER, BACK, 0, NET_STATE_CHOOSE_ROLE, CONNECTION_PEER},
        {NET_STATE_ENTER_ADDRESS, CONNECTION_CLIENT, CANCEL, 0, NET_STATE_CHOOSE_JOIN_METHOD, CONNECTION_CLIENT},
        {NET_STATE_ENTER_ADDRESS, CONNECTION_CLIENT, TYPE, 0, NET_STATE_JOIN, CONNECTION_CLIENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " action " + std::to_string(c.action) + " line " +
                     std::to_string(c.line));
        // Set again for each row, before the screen opens, because the row before may have changed
        // it. Other globals carry over from row to row.
        g_ConnectionType = c.typeBefore;
        Enter(c.state);
        // An assert, not an expect: without a screen installed the keys below would go to the
        // dispatcher, so the test stops here and the later rows do not run.
        ASSERT_NE(g_App.scene, NetDispatchScene);
        switch (c.action) {
        // One text serves the name, the comment and the address, as this table checks only where
        // the entry leads. What is kept of it is checked in the next test.
        case TYPE: Type("127.0.0.1"); break;
        case CANCEL: CancelTyping(); break;
        case CHOOSE: Choose(c.line); break;
        case BACK: PressOnce(DIK_ESCAPE); break;
        }
        // The screen has handed control back, but the dispatcher has not yet run the new state, so
        // g_NetSceneState still holds the direct result of the key.
        EXPECT_EQ(g_App.scene, NetDispatchScene);
        EXPECT_EQ(g_NetSceneState, c.next);
        EXPECT_EQ(g_ConnectionType, c.typeAfter);
        // Holds for cancelled entries as well; a box left open would take the input meant for the
        // next row.
        EXPECT_FALSE(TextInputBox::IsOpen());
    }
}

TEST_F(NetFrontEndTest, TheChoicesAndTypedValuesAreTheOnesKeptAndTheNameIsSavedAtOnce) {
    Enter(NET_STATE_ENTER_NAME);
    EXPECT_STREQ(TextInputBox::EditText(), "Ace");  // the saved name to start from
    Type("Bob");
    EXPECT_STREQ(g_PlayerName, "Bob");
    // Read straight after the entry, with no further screen opened, which is what shows that the
    // name is saved at once.
    EXPECT_NE(SavedName(folder.Path()).find("Bob"), std::string::npos);

    const struct {
        short state;
        int line;
        short* value;
        short expected;
    } choices[] = {
        {NET_STATE_CHOOSE_MAX_PLAYERS, 0, &g_MaxPlayers, 6},
        {NET_STATE_CHOOSE_MAX_PLAYERS, 1, &g_MaxPlayers, 4},
        {NET_STATE_CHOOSE_MAX_PLAYERS, 2, &g_MaxPlayers, 2},
        {NET_STATE_CHOOSE_FOREIGN, 0, &g_ForeignPlayersMode, 0},
        {NET_STATE_CHOOSE_FOREIGN, 1, &g_ForeignPlayersMode, 1},
    };
    for (const auto& c : choices) {
        Enter(c.state);
        Choose(c.line);
        EXPECT_EQ(*c.value, c.expected) << c.state << " line " << c.line;
    }
    // The cursor wraps: UP from the first of three choices is the third.
    Enter(NET_STATE_CHOOSE_MAX_PLAYERS);
    EXPECT_EQ(g_ChoiceCount, 3);
    // With three choices the cursor goes from 0 up to 2, and DOWN from 2 comes back to 0, so both
    // ends of the wrap are covered.
    Press(DIK_UP);
    EXPECT_EQ(g_ChoiceCursor, 2);
    Press(DIK_DOWN);
    EXPECT_EQ(g_ChoiceCursor, 0);
    for (short line : {0, 1}) {
        Enter(NET_STATE_CHOOSE_LOBBY);
        Choose(line);
        // The stored value runs against the line number: the first line stores 1, the second 0.
        EXPECT_EQ(g_UseLobby, line == 0 ? 1 : 0);
    }

    // The comment and the address are cut to their fields; the address starts empty.
    Enter(NET_STATE_ENTER_COMMENT);
    // Exactly 40 characters survive, the comma being the last of them.
    Type("a comment of more than forty characters, which is cut");
    EXPECT_STREQ(g_HostComment, "a comment of more than forty characters,");
    // An old address is put in first, so the empty box below shows that the entry does not start
    // from the stored value, unlike the name.
    snprintf(g_HostAddress, sizeof g_HostAddress, "%s", "10.0.0.1");
    Enter(NET_STATE_ENTER_ADDRESS);
    EXPECT_STREQ(TextInputBox::EditText(), "");
    // The first 15 characters are kept, which is the longest a dotted IPv4 address can be, and
    // here that drops the port.
    Type("192.168.100.200:2302");
    EXPECT_STREQ(g_HostAddress, "192.168.100.200");
    // An empty entry is not taken: the box stays.
    Enter(NET_STATE_ENTER_ADDRESS);
    // The box opens empty, so only the Enter key is fed. The box stays open after these checks,
    // and TearDown closes it.
    Type("");
    EXPECT_EQ(g_App.scene, TextEntryScene);
    EXPECT_TRUE(TextInputBox::IsOpen());
}

TEST_F(NetFrontEndTest, TheStatesThatWorkHostJoinAndAskTheLobbyInOneFrame) {
    const struct Case {
        short state;
        bool createOk, hostOk, joinOk, lobbyOk;
        short next;
        short notice;
        const char* calls;
    } cases[] = {
        {NET_STATE_REGISTER_LOBBY, true, true, true, true, NET_STATE_HOST, NOTICE_NONE, "register"},
        {NET_STATE_REGISTER_LOBBY, true, true, true, false, NET_STATE_NOTICE, NOTICE_LOBBY_FAILED, "register"},
        {NET_STATE_FETCH_HOSTS, true, true, true, true, NET_STATE_HOST_LIST, NOTICE_NONE, "fetch"},
        {NET_STATE_FETCH_HOSTS, true, true, true, false, NET_STATE_NOTICE, NOTICE_LOBBY_FAILED, "fetch"},
        {NET_STATE_HOST, true, true, true, true, NET_STATE_JOIN_WAIT, NOTICE_NONE, "create 1, host Ace 4"},
        // A session whose making failed is closed at once.
        {NET_STATE_HOST, false, true, true, true, NET_STATE_NOTICE, NOTICE_CREATE_FAILED, "create 1, close"},
        {NET_STATE_HOST, true, false, true, true, NET_STATE_NOTICE, NOTICE_HOST_FAILED, "create 1, host Ace 4"},
        // The host's table arrives while the join waits: the notice of the own join, then the room.
        {NET_STATE_JOIN, true, true, true, true, NET_STATE_NOTICE, NOTICE_JOINED, "create 1, join 10.1.2.3 Ace"},
        {NET_STATE_JOIN, false, true, true, true, NET_STATE_NOTICE, NOTICE_CREATE_FAILED, "create 1, close"},
        {NET_STATE_JOIN, true, true, false, true, NET_STATE_NOTICE, NOTICE_JOIN_FAILED, "create 1, join 10.1.2.3 Ace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " calls " + c.calls);
        // Assigning a fresh fake clears the calls and answers of the row before. The object stays
        // at the same address, so the pointer registered in SetUp remains good.
        services = FakeFrontServices{};
        services.createOk = c.createOk, services.hostOk = c.hostOk, services.joinOk = c.joinOk;
        services.lobbyOk = c.lobbyOk;
        g_ConnectionType = CONNECTION_SERVER;
        g_MaxPlayers = 4;
        g_NoticeCode = NOTICE_NONE;
        g_NetSessionOpen = 0;
        g_GameState.lobbyRegistered = 0;
        snprintf(g_HostAddress, sizeof g_HostAddress, "%s", "10.1.2.3");
        g_NetSceneState = c.state;
        g_App.scene = NetDispatchScene;
        // Exactly one frame, run directly instead of through Enter, which could add a second: the
        // calls, the next state and the notice must all be there after it.
        Frame();
        // The full list also shows what was not tried: "create 1, close" means that no host or
        // join followed the failed creation.
        EXPECT_EQ(services.Calls(), c.calls);
        EXPECT_EQ(g_NetSceneState, c.next);
        EXPECT_EQ(g_NoticeCode, c.notice);
        if (c.state == NET_STATE_REGISTER_LOBBY) {
            EXPECT_EQ(g_GameState.lobbyRegistered, c.lobbyOk ? 1 : 0);
        }
        // Includes the row where hosting fails: the session had been created, so it still counts
        // as open and hosted, and its calls contain no close.
        if (c.state == NET_STATE_HOST && c.createOk) {
            EXPECT_EQ(g_NetSessionOpen, 1u);
            EXPECT_EQ(g_NetSession.isHost, 1u);
            // The hosted session's name: the player and the local time.
            EXPECT_EQ(services.sessionName.rfind("TessorVorlans-Ace [", 0), 0u) << services.sessionName;
        }
    }
    // The exact format is checked with a fixed time instead: 9, 5 and 7 are each padded to two
    // digits.
    char name[64];
    MakeSessionName("Ace", 9, 5, 7, name, sizeof name);
    EXPECT_STREQ(name, "TessorVorlans-Ace [09:05:07]");
}

TEST_F(NetFrontEndTest, NoticesWaitForAKeyOrCloseByThemselvesAndLeadOn) {
    const struct Case {
        short code;
        short next;
    } cases[] = {
        {NOTICE_LOBBY_FAILED, NET_STATE_CHOOSE_ROLE}, {NOTICE_JOIN_FAILED, NET_STATE_LEAVE},
        {NOTICE_SESSION_ENDED, NET_STATE_LEAVE},      {NOTICE_JOINED_ROOM, NET_STATE_JOIN_WAIT},
        {NOTICE_LEFT, NET_STATE_JOIN_WAIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        g_NoticeCode = c.code;
        Enter(NET_STATE_NOTICE);
        ASSERT_EQ(g_App.scene, NetNoticeScene);
        // The notice's own flag picks the branch, so a row needs no column for it, and a notice
        // whose flag changes is tested the other way.
        if (NoticeFor(c.code)->closesItself) {
            // Two seconds and then one more; a key changes nothing.
            Press(DIK_RETURN);
            // At exactly the limit the notice is still up; the single millisecond added below is
            // what closes it.
            clock.Advance(NOTICE_AUTO_CLOSE_MS);
            Frame();
            EXPECT_EQ(g_App.scene, NetNoticeScene);
            // Taken just before the closing frame, so the difference is what that one frame slept.
            // The lingering is done by sleeping inside the frame, not by staying up for more
            // frames.
            const DWORD slept = clock.TotalSlept();
            clock.Advance(1);
            Frame();
            EXPECT_EQ(clock.TotalSlept() - slept, (DWORD)NOTICE_LINGER_MS);
        } else {
            // A full minute and three frames without a key must change nothing; only RETURN closes
            // this kind.
            clock.Advance(60000);
            Idle(3);
            EXPECT_EQ(g_App.scene, NetNoticeScene);
            PressOnce(DIK_RETURN);
        }
        EXPECT_EQ(g_App.scene, NetDispatchScene);
        EXPECT_EQ(g_NetSceneState, c.next);
    }
}

TEST_F(NetFrontEndTest, LeavingWaitsForEscapeToBeLetGoThenClosesTheSessionAndShowsTheTitle) {
    g_NetSessionOpen = 1;
    // The key state is written directly so that Escape stays down over all the frames that follow.
    // 0x80 is the bit DirectInput sets for a pressed key.
    app.input.keys[DIK_ESCAPE] = 0x80;
    g_NetSceneState = NET_STATE_LEAVE;
    g_App.scene = NetDispatchScene;
    Idle(5);
    EXPECT_EQ(g_App.scene, NetDispatchScene);
    // Nothing may be closed while the key is held: the wait comes before the closing, not between
    // it and the title.
    EXPECT_TRUE(services.calls.empty());
    app.input.keys[DIK_ESCAPE] = 0;
    Frame();
    EXPECT_EQ(g_App.scene, TitleScene);
    EXPECT_EQ(g_SceneInit, 1);
    EXPECT_EQ(g_NetSessionOpen, 0u);
    // One close and nothing else, even though five frames were spent in the leaving state.
    EXPECT_EQ(services.Calls(), "close");

    // The first state clears what an earlier visit left and asks for the name.
    snprintf(g_HostComment, sizeof g_HostComment, "%s", "old");
    // Each of these leftovers is given a value other than its cleared one, so the checks below
    // cannot pass unless the first state really resets it.
    g_PlayerSlots[2].state = SLOT_COMPUTER;
    g_NoticeCode = NOTICE_LEFT;
    g_GameState.lobbyRegistered = 1;
    AddChatLine("old line", 0);
    Enter(NET_STATE_INIT);
    // The dispatcher is still the scene after its first frame, so Enter stops there and the name
    // screen has not opened yet.
    EXPECT_EQ(g_NetSceneState, NET_STATE_ENTER_NAME);
    EXPECT_STREQ(g_HostComment, "");
    EXPECT_EQ(g_PlayerSlots[2].state, SLOT_EMPTY);
    EXPECT_EQ(g_NoticeCode, NOTICE_NONE);
    EXPECT_EQ(g_GameState.lobbyRegistered, 0);
    // A zero first character means an empty line, so the old chat text is gone.
    EXPECT_EQ(g_ChatLog[0].text[0], 0);
}

}  // namespace
