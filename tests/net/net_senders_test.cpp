// The senders of the battle and the room on a recording link: their guards, the MotionSync interval
// and destinations, the bytes they build from the robots and the game state, and the relay.
#include "net/net_senders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "game/game_state.h"
#include "net/game_messages.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "tests/support/recording_link.h"

namespace {

class SendersTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedState = g_GameState;
        savedPlay = g_NetPlayState;
        memcpy(savedSlots, g_PlayerSlots, sizeof savedSlots);
        memcpy(savedTiming, g_NetSyncTiming, sizeof savedTiming);
        memcpy(savedInterp, g_NetInterp, sizeof savedInterp);
        InstallNetSenders();
        g_GameState.gameMode = GAME_MODE_NETWORK;
        g_GameState.replayPlaying = 0;
        memset(g_PlayerSlots, 0, sizeof g_PlayerSlots);
        SetSessionTable(2, 0);
        for (short s = 0; s < 3; ++s) {
            g_PlayerSlots[s] = {SLOT_HUMAN, (short)(s % 2), 6, 6, 0};
            Robot& r = g_Robots[s];
            r.state = ROBOT_STATE_ACTIVE;
            r.headingNode.SetLocalPosition(1.0f + s, 2.0f, 3.0f);
            r.armour = 800;
            r.shield = 200;
        }
        ResetNetSyncTiming(false);
    }
    void TearDown() override {
        RemoveNetSenders();
        for (short s = 0; s < 3; ++s) g_Robots[s].state = ROBOT_STATE_ABSENT;
        g_GameState = savedState;
        g_NetPlayState = savedPlay;
        memcpy(g_PlayerSlots, savedSlots, sizeof savedSlots);
        memcpy(g_NetSyncTiming, savedTiming, sizeof savedTiming);
        memcpy(g_NetInterp, savedInterp, sizeof savedInterp);
    }

    RecordingLink link;
    GameState savedState;
    NetPlayState savedPlay;
    PlayerSlot savedSlots[PLAYER_SLOT_COUNT];
    NetSyncTiming savedTiming[PLAYER_SLOT_COUNT];
    NetInterp savedInterp[PLAYER_SLOT_COUNT];
};

// Every battle sender, once.
const std::function<void()> kBattleSenders[] = {
    [] { SendWeaponState(0, ATTACK_SLOT_MAIN, 0); },
    [] { SendHitEvent(0, 0, 1, 1, 0, 2, 0, 0, 0); },
    [] { SendKillEvent(0, 1); },
    [] {
        for (int i = 0; i < 10; ++i) SendMotionSync(0, 0, 0);
    },
    [] { SendActionState(0); },
    [] { SendMeleeCombo(0, 1, 12); },
    [] { SendQuickMessageEvent(0, 8); },
    [] { SendMatchEnd(0, 1); },
};

TEST_F(SendersTest, NoBattleMessageLeavesWhileAReplayPlaysWithoutASessionOrAlone) {
    struct Case {
        const char* what;
        bool replay, open;
        uint32_t players;
        bool sends;
    };
    const Case cases[] = {
        {"two players", false, true, 2, true},
        {"a replay playing", true, true, 2, false},
        {"no session", false, false, 2, false},
        {"alone in the session", false, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < std::size(kBattleSenders); ++i) {
            link.sent.clear();
            g_GameState.replayPlaying = c.replay ? 1 : 0;
            link.open = c.open;
            SetSessionTable(c.players, 0);
            ResetNetSyncTiming(false);
            kBattleSenders[i]();
            EXPECT_EQ(!link.sent.empty(), c.sends) << "sender " << i;
        }
    }
}

TEST_F(SendersTest, TheMotionSyncIntervalFollowsTheRoundTripAndTheMessagesTimedOutInTheBattle) {
    struct Case {
        uint32_t roundTrip, timedOut, baseline;
        short frames;
    };
    const Case cases[] = {
        {0, 0, 0, 4},     {99, 0, 0, 4},   {100, 0, 0, 5},     {119, 0, 0, 5},     {120, 0, 0, 6},
        {150, 125, 100, 9}, {199, 0, 0, 9}, {200, 0, 0, 10},    {900, 9, 0, 10},    {100, 19, 0, 6},
        {500, 1000, 0, 40}, {50, 3, 50, 4},  // a count below its baseline is an earlier session's
    };
    for (const Case& c : cases)
        EXPECT_EQ(MotionSyncInterval(c.roundTrip, c.timedOut, c.baseline), c.frames)
            << c.roundTrip << " ms, " << c.timedOut << " timed out over " << c.baseline;

    // The sender sets it toward the destination it just sent to: 150 ms and 25 more timed out.
    link.figures.roundTripLatencyMs = 150;
    link.figures.messagesTimedOutNormalPriority = 125;
    ResetNetSyncTiming(true);
    EXPECT_EQ(g_NetSyncTiming[0].timedOutBaseline[1], 125u);
    g_NetSyncTiming[0].timedOutBaseline[1] = 100;
    for (int i = 0; i < 4; ++i) SendMotionSync(0, 0, 0);
    ASSERT_EQ(link.OfKind(GAME_MESSAGE_MOTION_SYNC).size(), 1u);
    EXPECT_EQ(g_NetSyncTiming[0].sendInterval[1], 9);
    EXPECT_EQ(g_NetSyncTiming[0].sendCounter[1], 0);
}

TEST_F(SendersTest, AMotionSyncGoesToEachOtherPlayerWhenItsIntervalHasRunOut) {
    SetSessionTable(3, 1);
    ResetNetSyncTiming(false);  // toward slots 0, 1, 2: 5, 4, 3 frames
    std::vector<std::pair<int, uint32_t>> sends;
    for (int frame = 1; frame <= 6; ++frame) {
        link.sent.clear();
        SendMotionSync(1, 0, 0);
        for (const SentMessage& m : link.sent) sends.push_back({frame, m.playerId});
    }
    // Slot 2 after 3 frames, the host after 5; then every 4 frames at this round trip.
    EXPECT_EQ(sends, (std::vector<std::pair<int, uint32_t>>{{3, 102}, {5, 100}}));
    link.sent.clear();
    SendMotionSync(1, 0, 0);
    ASSERT_EQ(link.sent.size(), 1u);
    const SentMessage& m = link.sent[0];
    EXPECT_FALSE(m.toAll);
    EXPECT_EQ(m.timeoutMs, 1000u);
    MotionSyncMessage got;
    ASSERT_TRUE(UnpackMessage(m.bytes.data(), m.bytes.size(), 3, &got));
    EXPECT_EQ(got.slot, 1);
    EXPECT_EQ(got.position, D3DXVECTOR3(2.0f, 2.0f, 3.0f));
}

TEST_F(SendersTest, AComputerRobotsStateAndARelayedOneNeverGoToTheHost) {
    SetSessionTable(3, 0);
    g_PlayerSlots[4] = {SLOT_COMPUTER, 0, 6, 6, 0};
    g_Robots[4].state = ROBOT_STATE_ACTIVE;
    g_NetInterp[1].targetPosition = D3DXVECTOR3(7, 8, 9);
    for (int frame = 0; frame < 12; ++frame) {
        SendMotionSync(4, 0, 0);
        SendMotionSync(1, 0, 1);
    }
    g_Robots[4].state = ROBOT_STATE_ABSENT;
    ASSERT_FALSE(link.sent.empty());
    for (const SentMessage& m : link.sent) {
        EXPECT_NE(m.playerId, 100u) << "the host";
        MotionSyncMessage got;
        ASSERT_TRUE(UnpackMessage(m.bytes.data(), m.bytes.size(), 3, &got));
        if (got.slot == 1) {
            EXPECT_EQ(m.playerId, 102u);
            EXPECT_EQ(got.position, D3DXVECTOR3(7, 8, 9));  // the last report, not the copy's place
        }
    }
}

TEST_F(SendersTest, AWeaponStateCarriesTheNextRingEntryAndItsShotBytes) {
    Robot& r = g_Robots[0];
    r.mainShots.nextShot = 11;
    for (int i = 0; i < 8; ++i) r.mainSpreadBytes[i] = (uint8_t)(10 + i);
    r.specialCounter = 0x1234;
    SendWeaponState(0, ATTACK_SLOT_MAIN, WEAPON_OPERATION_SHOT_BYTES);
    SendWeaponState(0, ATTACK_SLOT_OPTION, WEAPON_OPERATION_SHOT_BYTES);
    SendWeaponState(0, 6, WEAPON_OPERATION_COMBO);
    ASSERT_EQ(link.sent.size(), 3u);
    WeaponStateMessage main, option, combo;
    ASSERT_TRUE(UnpackMessage(link.sent[0].bytes.data(), link.sent[0].bytes.size(), 2, &main));
    EXPECT_EQ(main.nextIndex, 11);
    EXPECT_EQ(main.shotRandomBytes[7], 17);
    // The option slot's eight bytes carry nothing, but the message keeps its size.
    EXPECT_EQ(link.sent[1].bytes.size(), (size_t)WEAPON_STATE_SHOT_BYTES_SIZE);
    ASSERT_TRUE(UnpackMessage(link.sent[1].bytes.data(), link.sent[1].bytes.size(), 2, &option));
    EXPECT_EQ(option.shotRandomBytes[0], 0);
    ASSERT_TRUE(UnpackMessage(link.sent[2].bytes.data(), link.sent[2].bytes.size(), 2, &combo));
    EXPECT_EQ(combo.comboCounter, 0x34);
    EXPECT_EQ(link.sent[2].bytes.size(), (size_t)WEAPON_STATE_COMBO_SIZE);
}

TEST_F(SendersTest, AHitEventCarriesTheVictimsArmourAndShieldAsTheHitLeftThem) {
    SendHitEvent(1, 0, 2, 0, HIT_SOURCE_EXPLOSION, 9, 1, 1, 0);
    SendHitEvent(0, ATTACK_SLOT_SUB, 3, 1, ATTACK_SLOT_MAIN, 4, 0, 0, 1);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_TRUE(link.sent[0].toAll);
    EXPECT_EQ(link.sent[0].timeoutMs, 1000u);
    HitEventMessage hit, clash;
    ASSERT_TRUE(UnpackMessage(link.sent[0].bytes.data(), 8, 2, &hit));
    EXPECT_EQ(hit.victim, 1);
    EXPECT_EQ(hit.victimShot, 2);
    EXPECT_EQ(hit.source, HIT_SOURCE_EXPLOSION);
    EXPECT_EQ(hit.shot, 9);
    EXPECT_EQ(hit.guarded + hit.guardFlag, 2);
    EXPECT_EQ(hit.armour, 800);
    EXPECT_EQ(hit.shield, 200);
    ASSERT_TRUE(UnpackMessage(link.sent[1].bytes.data(), 8, 2, &clash));
    EXPECT_EQ(clash.clash, 1);
    EXPECT_EQ(clash.victim, 0);  // side A: its armour and shield
    EXPECT_EQ(clash.attacker, 1);
    EXPECT_EQ(clash.armour, 800);
}

TEST_F(SendersTest, AKillFollowsWhereTheRobotFellAndTheEventsHaveTheirTimeOuts) {
    SendKillEvent(0, 1);
    SendQuickMessageEvent(0, 8);
    SendMatchEnd(0, 0);
    ASSERT_EQ(link.sent.size(), 4u);
    // Its state to every other player at once, waiting as long as it takes, then the kill.
    EXPECT_EQ(link.sent[0].Kind(), GAME_MESSAGE_MOTION_SYNC);
    EXPECT_EQ(link.sent[0].playerId, 101u);
    EXPECT_EQ(link.sent[0].timeoutMs, 0u);
    const uint8_t kill[3] = {(uint8_t)(0x0B | 1 << 7), 0, 1};
    EXPECT_EQ(link.sent[1].bytes, std::vector<uint8_t>(kill, kill + 3));
    EXPECT_EQ(link.sent[1].timeoutMs, 0u);
    EXPECT_EQ(link.sent[2].bytes[0] >> 7 | (link.sent[2].bytes[1] & 7) << 1, BATTLE_EVENT_QUICK_MESSAGE);
    EXPECT_EQ(link.sent[2].timeoutMs, 1000u);
    EXPECT_EQ(link.sent[3].timeoutMs, 0u);
    BattleEventMessage end;
    ASSERT_TRUE(UnpackMessage(link.sent[3].bytes.data(), 3, 2, &end));
    EXPECT_EQ(end.event, BATTLE_EVENT_MATCH_END);
}

TEST_F(SendersTest, PlayerInfoCarriesTheSettingsTheOthersShowAndKeep) {
    GameState& gs = g_GameState;
    gs.privilegeLevel = 5;
    snprintf(gs.machineIdentity, sizeof gs.machineIdentity, "0123456789AB");
    gs.ownColoursOn = 1;
    gs.ownColours[2][1] = 77;
    snprintf(gs.quickMessages[8], sizeof gs.quickMessages[8], "spare me");
    SendPlayerInfo(0);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].bytes.size(), (size_t)PLAYER_INFO_SIZE);
    EXPECT_EQ(link.sent[0].timeoutMs, 0u);
    PlayerInfoMessage got;
    ASSERT_TRUE(UnpackMessage(link.sent[0].bytes.data(), PLAYER_INFO_SIZE, 2, &got));
    EXPECT_EQ(got.privilegeLevel, 5);
    EXPECT_STREQ(got.machineIdentity, "0123456789AB");
    EXPECT_EQ(got.ownColours[2][1], 77);
    EXPECT_STREQ(got.quickMessages[8], "spare me");
}

TEST_F(SendersTest, OnlyTheServerOfMoreThanTwoPlayersRelaysAndNeverToItselfOrTheSender) {
    const uint8_t message[3] = {0x1B, 0x00, 0x05};
    struct Case {
        uint8_t mode;
        uint32_t players;
        std::vector<uint32_t> to;
    };
    const Case cases[] = {
        {CONNECTION_SERVER, 4, {101, 103}},
        {CONNECTION_SERVER, 2, {}},
        {CONNECTION_CLIENT, 4, {}},
        {CONNECTION_PEER, 4, {}},
    };
    for (const Case& c : cases) {
        link.sent.clear();
        link.mode = c.mode;
        SetSessionTable(c.players, 0);
        const uint32_t before = g_NetTraffic.relayed;
        RelayToClients(102, message, sizeof message, true, 0, 0);
        std::vector<uint32_t> to;
        for (const SentMessage& m : link.sent) to.push_back(m.playerId);
        EXPECT_EQ(to, c.to) << (int)c.mode << " with " << c.players;
        EXPECT_EQ(g_NetTraffic.relayed - before, c.to.size());
    }
}

}  // namespace
