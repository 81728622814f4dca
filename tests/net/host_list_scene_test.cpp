// The lobby's host list as a player meets it: the cursor and the scrolling over more than 15
// hosts, the hosts that can and cannot be chosen, and the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/app.h"
#include "engine/input.h"
#include "game/game_state.h"
#include "net/host_list_scene.h"
#include "net/lobby_client.h"
#include "net/net_front_state.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

// Fills the lobby's host table by hand, with no server behind it, then opens the host list scene
// on it and drives it with key presses. Host() makes one record, List() lays records into the
// global table, and Open() asks for a fresh start of the scene and runs its first frame. Results
// are read back from the globals the scene works on: cursor, top row, selectable flags, chosen
// address and next state. This empty function only gives the scene a recognisable place to leave
// to.
void Dispatcher() {}

// The record lists two players, hostNN and Bob, so a maximum of 2 makes the room full. Odd numbers
// give language 1041 and even ones 2057. Numbers 3, 7, 11 and so on set the foreign mode to 1, and
// being odd they carry 1041.
std::string Host(int i, const char* version = "0.05D", int type = 1, int maximum = 6) {
    char line[LOBBY_HOST_LINE_SIZE];
    snprintf(line, sizeof line, "10.0.%d.%d&%s&%d&%d&%d&%d&host%02d&Bob&/nop/&/nop/&/nop/&/nop/&room %d", i / 10,
             i % 10, version, i % 2 ? 1041 : 2057, type, i % 4 == 3 ? 1 : 0, maximum, i, i);
    return line;
}

class HostListTest : public GameSessionTest {
protected:
    void SetUp() override {
        GameSessionTest::SetUp();
        // Hosts with foreign mode 1 take only their own language, and Host() gives those 1041, so
        // this keeps them selectable.
        g_GameState.languageId = 1041;
        g_ConnectionType = CONNECTION_CLIENT;
        g_NetDispatcher = Dispatcher;
        g_NetSceneState = NET_STATE_HOST_LIST;
        memset(g_HostAddress, 0, sizeof g_HostAddress);
    }
    void TearDown() override {
        g_NetDispatcher = nullptr;
        g_NetSceneState = NET_STATE_INIT;
        g_ConnectionType = 0;
        g_LobbyHostCount = 0;
        memset(g_LobbyHostLines, 0, sizeof g_LobbyHostLines);
        GameSessionTest::TearDown();
    }
    void List(int count) {
        // Cleared first so that records of a longer list from the same test cannot stay behind the
        // new count.
        memset(g_LobbyHostLines, 0, sizeof g_LobbyHostLines);
        for (int i = 0; i < count; ++i) snprintf(g_LobbyHostLines[i], LOBBY_HOST_LINE_SIZE, "%s", Host(i).c_str());
        g_LobbyHostCount = (short)count;
    }
    void Open() {
        // Asked for before the frame, so a test can put in a new list and have the scene set
        // itself up again.
        RequestNetSceneInit();
        g_App.scene = HostListScene;
        Frame();
    }
};

TEST_F(HostListTest, TheCursorScrollsTheListPastItsFifteenRows) {
    List(20);
    Open();
    struct Step {
        int key, presses;
        short cursor, top;
    } steps[] = {
        {DIK_UP, 1, 0, 0},     // nothing above the first host
        {DIK_DOWN, 14, 14, 0}, {DIK_DOWN, 1, 14, 1}, {DIK_DOWN, 10, 14, 5},  // the last host stays the last row
        {DIK_UP, 14, 0, 5},    {DIK_UP, 2, 0, 3},    {DIK_UP, 9, 0, 0},
    };
    // The steps build on each other. With 20 hosts in 15 rows the top can reach 20 - 15 = 5, so
    // ten presses from top 1 move it only to 5. Going up, the cursor climbs to row 0 before the
    // list scrolls.
    for (const Step& s : steps) {
        for (int i = 0; i < s.presses; ++i) Press(s.key);
        EXPECT_EQ(g_ChoiceCursor, s.cursor) << s.key << " x" << s.presses;
        EXPECT_EQ(g_HostListTop, s.top) << s.key << " x" << s.presses;
    }
    EXPECT_EQ(g_App.scene, HostListScene);

    // A short list: the cursor stops at its last host.
    List(3);
    Open();
    for (int i = 0; i < 5; ++i) Press(DIK_DOWN);
    EXPECT_EQ(g_ChoiceCursor, 2);
    EXPECT_EQ(g_HostListTop, 0);
}

TEST_F(HostListTest, ChoosingAHostJoinsItAndEscapeGoesBack) {
    List(4);
    snprintf(g_LobbyHostLines[1], LOBBY_HOST_LINE_SIZE, "%s", Host(1, "0.05C").c_str());
    Open();
    // Host 0 has version 0.05D; host 1 was rewritten to 0.05C and loses its flag.
    EXPECT_EQ(g_HostSelectable[0], 1);
    EXPECT_EQ(g_HostSelectable[1], 0);
    Press(DIK_DOWN);
    Press(DIK_RETURN);  // another version: stays
    EXPECT_EQ(g_App.scene, HostListScene);
    EXPECT_EQ(g_NetSceneState, NET_STATE_HOST_LIST);
    Press(DIK_DOWN);
    PressOnce(DIK_RETURN);
    EXPECT_EQ(g_App.scene, Dispatcher);
    EXPECT_EQ(g_NetSceneState, NET_STATE_JOIN);
    EXPECT_STREQ(g_HostAddress, "10.0.0.2");

    Open();
    PressOnce(DIK_ESCAPE);
    EXPECT_EQ(g_App.scene, Dispatcher);
    EXPECT_EQ(g_NetSceneState, NET_STATE_CHOOSE_JOIN_METHOD);
}

TEST_F(HostListTest, AnEmptyRecordEndsTheList) {
    List(6);
    // The count claims 10 records but the fifth is empty. Hosts 0 to 3 remain, and the record
    // still present at index 5 is not reached.
    g_LobbyHostCount = 10;
    g_LobbyHostLines[4][0] = 0;
    Open();
    EXPECT_EQ(g_LobbyHostCount, 4);
}

// Rows of hosts that can be joined are light grey, the others pink.
TEST_F(HostListTest, ShowsTheHostsWithTheRowsThatCannotBeChosenInPink) {
    List(18);
    snprintf(g_LobbyHostLines[1], LOBBY_HOST_LINE_SIZE, "%s", Host(1, "0.05D", 2).c_str());   // peer-to-peer
    snprintf(g_LobbyHostLines[2], LOBBY_HOST_LINE_SIZE, "%s", Host(2, "0.05D", 1, 2).c_str());  // full
    Open();
    // Three presses put the cursor on row 3, clear of the three rows measured below.
    Press(DIK_DOWN);
    Press(DIK_DOWN);
    Press(DIK_DOWN);
    std::vector<D3DCOLOR> p = Picture("host_list.png");
    ASSERT_EQ(p.size(), size_t(640 * 480));
    // Pink needs green below 60 and grey needs it above 150, so no pixel counts for both.
    auto pink = [](int r, int g, int b) { return r > 200 && g < 60 && b > 90 && b < 170; };
    auto grey = [](int r, int g, int b) { return r > 150 && r < 220 && g > 150 && g < 220 && b > 150 && b < 220; };
    const int rowTop[3] = {105, 125, 145};
    EXPECT_GT(CountPixels(p, 20, rowTop[0], 600, rowTop[0] + 14, grey), 50);
    EXPECT_EQ(CountPixels(p, 20, rowTop[0], 600, rowTop[0] + 14, pink), 0);
    EXPECT_GT(CountPixels(p, 20, rowTop[1], 600, rowTop[1] + 14, pink), 50);
    EXPECT_GT(CountPixels(p, 20, rowTop[2], 600, rowTop[2] + 14, pink), 50);
    // The header, and the arrow of the three rows below the fifteenth.
    EXPECT_GT(LightPixels(p, 20, 78, 600, 94), 50);
    EXPECT_GT(LightPixels(p, 606, 380, 636, 400), 10);
    EXPECT_EQ(LightPixels(p, 606, 100, 636, 120), 0);

    List(0);
    Open();
    p = Picture("host_list_empty.png");
    ASSERT_EQ(p.size(), size_t(640 * 480));
    EXPECT_GT(LightPixels(p, 160, 180, 480, 300), 100);  // "No host is open now."
}

}  // namespace
