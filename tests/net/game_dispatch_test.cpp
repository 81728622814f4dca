// Received game messages on real robot records (no renderer): what each kind does to the robots, the
// room and the statistics, the rules the game applies to odd values, the relay of a server, the
// recording into a replay, and that a message failing its checks changes nothing at all.
#include "net/game_dispatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/debug_log.h"
#include "frontend/replay_file.h"
#include "game/arena.h"
#include "game/music_player.h"
#include "net/match_room_scene.h"
#include "net/net_front_end.h"
#include "net/net_senders.h"
#include "net/room_state.h"
#include "robot/battle_stats.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "tests/net/message_cases.h"
#include "tests/robot/combat_fixture.h"
#include "tests/support/recording_link.h"
#include "tests/support/test_support.h"
#include "weapons/direction_markers.h"
#include "weapons/impact_pools.h"

namespace {

// Counts line ends, so a last line without one is not counted. The tests compare the count before
// and after a message to see how many lines it logged.
size_t CountLines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The robots in play: 0 this machine's, 1 and 2 the other players'.
class DispatchTest : public CombatTest {
protected:
    // Sets up a network battle of three on top of the combat fixture. The globals are saved before
    // the first change to them, so that TearDown can put back what was there.
    void SetUp() override {
        CombatTest::SetUp();
        // Sends the debug log into this test's folder, where Log() reads it back.
        snprintf(g_DebugLogPath, sizeof g_DebugLogPath, "%s/debug.txt", folder.Path().c_str());
        memcpy(savedInterp, g_NetInterp, sizeof savedInterp);
        memcpy(savedTiming, g_NetSyncTiming, sizeof savedTiming);
        savedScene = g_App.scene;
        savedState = g_NetSceneState;
        savedNotice = g_NoticeCode;
        g_GameState.gameMode = GAME_MODE_NETWORK;
        g_GameState.inBattle = 1;
        g_NetSceneState = NET_STATE_BATTLE_INTRO;
        g_NoticeCode = NOTICE_NONE;
        // Three players, this machine being number 0. Player n has the id 100 + n, which is why
        // the tests send as 100, 101 or 102.
        SetSessionTable(3, 0);
        g_Arena.halfWidth = 50.0f;
        g_Arena.halfHeight = 30.0f;
        for (short s = 0; s < 3; ++s) {
            MakeRobot(s, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 10.0f * s));
            g_PlayerSlots[s] = {SLOT_HUMAN, (short)(s % 2), ROBOT_KIND_BACC, ROBOT_KIND_BACC, 0};
        }
        // Clearing comes before the targets are set, or it would wipe them. Without a target at
        // each robot's own place, the first report would be measured from the wrong point.
        ClearNetInterp();
        // As the battle setup leaves them: each robot last reported where it stands.
        for (short s = 0; s < 3; ++s) g_NetInterp[s].targetPosition = D3DXVECTOR3(0, 0, 10.0f * s);
        ResetNetSyncTiming(false);
    }
    // The log path is emptied because the folder goes with the fixture, and a later test must not
    // write there. The base class is torn down last, the reverse of SetUp.
    void TearDown() override {
        g_DebugLogPath[0] = 0;
        memcpy(g_NetInterp, savedInterp, sizeof savedInterp);
        memcpy(g_NetSyncTiming, savedTiming, sizeof savedTiming);
        g_App.scene = savedScene;
        g_NetSceneState = savedState;
        g_NoticeCode = savedNotice;
        CombatTest::TearDown();
    }
    // Packs the record into its wire form and hands it to the dispatcher, so a test goes through
    // the same unpacking and checks as a message from the network. The default sender, 101, is the
    // player of robot 1. A failed assertion here leaves this helper, not the calling test.
    template <class Record>
    void Receive(const Record& m, uint32_t from = 101) {
        uint8_t bytes[GAME_MESSAGE_MAX_SIZE];
        const size_t n = PackMessage(m, bytes, sizeof bytes);
        ASSERT_GT(n, 0u);
        DispatchGameMessage(from, bytes, (uint32_t)n);
    }
    // The file may not exist while nothing has been logged; that reads as an empty log.
    std::string Log() const { return folder.Exists("debug.txt") ? folder.Read("debug.txt") : std::string(); }
    // All fields are zero but the slot, the place and the rotation, which is the identity: a
    // quaternion of four zeros would be no rotation.
    static MotionSyncMessage Motion(short slot, D3DXVECTOR3 p) {
        MotionSyncMessage m{};
        m.slot = slot;
        m.position = p;
        m.rotation = D3DXQUATERNION(0, 0, 0, 1);
        return m;
    }
    static D3DXVECTOR3 Where(Robot& r) {
        D3DXVECTOR3 p;
        r.headingNode.GetLocalPosition(&p);
        return p;
    }

    TempProgramFolder folder;
    // Keeps what the dispatcher sends, so relays can be checked without a network. Tests set its
    // mode to act as server or client.
    RecordingLink link;
    NetInterp savedInterp[PLAYER_SLOT_COUNT];
    NetSyncTiming savedTiming[PLAYER_SLOT_COUNT];
    SceneFn savedScene = nullptr;
    short savedState = 0, savedNotice = 0;
};

TEST_F(DispatchTest, AMotionSyncEasesTowardANearReportSnapsToAFarOneAndKeepsOutOfTheArena) {
    Robot& r = g_Robots[1];
    NetInterp& n = g_NetInterp[1];
    const D3DXVECTOR3 start = Where(r);
    Receive(Motion(1, start + D3DXVECTOR3(4, 0, 0)));
    EXPECT_EQ(Where(r), start);  // 4 from the last report: eased toward over the next frames
    EXPECT_EQ(n.targetPosition, start + D3DXVECTOR3(4, 0, 0));
    // A step of 4 is eased and one of 6 snaps, so the limit lies between them. The 6 counts from
    // the last report at start + 4; the copy itself still stands at start, 10 away.
    Receive(Motion(1, start + D3DXVECTOR3(10, 0, 0)));
    EXPECT_EQ(Where(r), start + D3DXVECTOR3(10, 0, 0));  // 6 from it: there at once

    // Outside the bounds: no new place, but the rest of the report still counts.
    MotionSyncMessage far = Motion(1, D3DXVECTOR3(61, 0, 0));
    // 0.36 + 0.64 = 1, a unit quaternion, so normalising it would not alter the 0.6 expected
    // below.
    far.rotation = D3DXQUATERNION(0, 0.6f, 0, 0.8f);
    far.legAngleOrRoll = 45;
    far.leanAngle = -20;
    // 9 lies within the easing's range of 5 to 15 and is taken unchanged. The refused place does
    // not stop the counter from going back to 0.
    g_NetSyncTiming[1].framesSinceReceive = 9;
    Receive(far);
    EXPECT_EQ(Where(r), start + D3DXVECTOR3(10, 0, 0));
    EXPECT_EQ(n.targetPosition, start + D3DXVECTOR3(10, 0, 0));
    EXPECT_FLOAT_EQ(n.targetRotation.y, 0.6f);
    EXPECT_EQ(r.legAngle, 45);
    EXPECT_EQ(r.leanAngle, -20);
    EXPECT_EQ(n.interpolationFrames, 9);
    EXPECT_EQ(g_NetSyncTiming[1].framesSinceReceive, 0);
}

// The bounds push a robot back rather than stop it: one dashing along the floor that is the arena's
// lower bound runs a few units below it, and its copy must follow it there.
TEST_F(DispatchTest, AReportOfARobotPushedPastTheBoundsByItsOwnMoveStillMovesTheCopy) {
    // With bounds of 50 and 30, a place 6.2 outside is followed and one 11 outside is refused, so
    // the margin lies between the two.
    const struct {
        D3DXVECTOR3 place;
        bool followed;
    } cases[] = {
        {D3DXVECTOR3(0, -33.2f, 0), true},   // 3.2 below the lower bound: seen on the test bed
        {D3DXVECTOR3(0, -36.2f, 10), true},  // 6.2 below it, the farthest seen
        {D3DXVECTOR3(55, -30, 0), true},     // past a side wall while pressed to the floor
        {D3DXVECTOR3(0, -41, 0), false},     // beyond what a robot's own move gives
        {D3DXVECTOR3(0, 0, -61), false},
    };
    for (const auto& c : cases) {
        // Put back before each case to a place that none of the cases uses, so a match afterwards
        // can come from this report alone.
        g_NetInterp[1].targetPosition = D3DXVECTOR3(0, -30, 5);
        Receive(Motion(1, c.place));
        EXPECT_EQ(g_NetInterp[1].targetPosition == c.place, c.followed)
            << c.place.x << " " << c.place.y << " " << c.place.z;
    }
}

TEST_F(DispatchTest, TheEasingTakesTheFramesSinceTheLastReportBetweenFiveAndFifteen) {
    // Pairs of silent frames and expected easing: 3 is raised to 5, 7 stays as it is, 40 is cut to
    // 15.
    const short silences[][2] = {{3, 5}, {7, 7}, {40, 15}};
    for (const auto& [silence, frames] : silences) {
        g_NetSyncTiming[2].framesSinceReceive = silence;
        Receive(Motion(2, D3DXVECTOR3(1, 0, 20)), 102);
        EXPECT_EQ(g_NetInterp[2].interpolationFrames, frames) << silence << " frames of silence";
        EXPECT_EQ(g_NetSyncTiming[2].receiveInterval, frames);
    }
}

TEST_F(DispatchTest, AnAirStateOfThreeAndTheOwnRobotsStateAreIgnored) {
    MotionSyncMessage m = Motion(1, D3DXVECTOR3(0, 0, 30));
    m.airState = 3;
    Receive(m);
    Receive(Motion(0, D3DXVECTOR3(0, 0, 40)));
    // An accepted report sets at least 5 frames, so 0 proves that neither message was taken.
    EXPECT_EQ(g_NetInterp[1].interpolationFrames, 0);
    EXPECT_EQ(g_NetInterp[0].interpolationFrames, 0);
    EXPECT_EQ(Where(g_Robots[0]), D3DXVECTOR3(0, 0, 0));
    // Both messages are well formed and ignored by rule, so the log must not call them invalid.
    EXPECT_EQ(Log().find("不正"), std::string::npos);
}

TEST_F(DispatchTest, ASecondStrikeReportedWhileTheFirstIsPendingLeavesEveryActionAsItWas) {
    NetInterp& n = g_NetInterp[1];
    ActionStateMessage m{};
    m.slot = 1;
    // Must be set: the 0 of a cleared record would be a lock on robot 0.
    m.lockTarget = LOCK_TARGET_NONE;
    const short first[4] = {ROBOT_ACTION_MELEE_1, ROBOT_ACTION_MELEE_1, ROBOT_ACTION_IDLE, ROBOT_ACTION_WALK};
    memcpy(m.channelAction, first, sizeof first);
    Receive(m);
    // Differs from the first report in all four channels, so the comparison shows that none was
    // taken, not just that the strike's own channel was kept.
    const short second[4] = {ROBOT_ACTION_MELEE_2, ROBOT_ACTION_MAIN_WEAPON, ROBOT_ACTION_GUARD, ROBOT_ACTION_LAND};
    memcpy(m.channelAction, second, sizeof second);
    Receive(m);
    EXPECT_EQ(std::vector<short>(n.pendingAction, n.pendingAction + 4), std::vector<short>(first, first + 4));
    // An action of 15 ignores the report whole; a new lock lights the target's marker.
    m.channelAction[0] = ROBOT_ACTION_IDLE;
    m.channelAction[3] = 15;
    m.lockTarget = 0;
    Receive(m);
    // The lock on robot 0 came in the same message, so a lock still at -1 shows that one bad
    // channel discards the whole report.
    EXPECT_EQ(g_Robots[1].lockTarget, -1);
    m.channelAction[3] = ROBOT_ACTION_WALK;
    // Cleared first, so a marker found lit must come from the next message.
    memset(g_DirectionMarkers, 0, sizeof g_DirectionMarkers);
    Receive(m);
    // The melee action was still pending here, yet idle replaces it: what a pending strike holds
    // off is another strike.
    EXPECT_EQ(n.pendingAction[0], ROBOT_ACTION_IDLE);
    EXPECT_EQ(g_Robots[1].lockTarget, 0);
    bool lit = false;
    for (const DirectionMarker& d : g_DirectionMarkers) lit |= d.framesLeft > 0;
    EXPECT_TRUE(lit);
}

TEST_F(DispatchTest, AMeleeComboOutsideTheStrikeMotionsOnlySetsTheRequest) {
    Robot& r = g_Robots[1];
    // Values on both sides of the strike motions. 23 is refused and 24, sent below, is accepted,
    // which fixes the lower edge; 35 is already past the upper one.
    for (short motion : {22, 23, 35, -1}) {
        MeleeComboMessage m{1, 2, motion};
        Receive(m);
        EXPECT_EQ(r.meleeComboButton, 2);
        EXPECT_EQ(r.channelMotion[0], 0) << motion;
    }
    // Another button than before, so the check shows that the request was replaced. An accepted
    // motion goes to all four channels.
    MeleeComboMessage m{1, 1, 24};
    Receive(m);
    EXPECT_EQ(r.meleeComboButton, 1);
    EXPECT_EQ(std::vector<short>(r.channelMotion, r.channelMotion + 4), std::vector<short>(4, 24));
}

TEST_F(DispatchTest, AHitOnBodySphereNineLandsOnSphereOneWithTheOwnersArmourAndShield) {
    Robot& victim = g_Robots[1];
    Robot& attacker = g_Robots[2];
    Arm(attacker, ATTACK_SLOT_MAIN, SHOT_KIND_LASER, 120, 0.3f, 2.0f);
    // The shot must be live under the index the message names, 5. It is placed on sphere 1, where
    // the hit is expected to land.
    Launch(attacker, attacker.mainShots, 5, Centre(victim, 1), D3DXVECTOR3(0, 0, -1));
    HitEventMessage m{};
    m.victim = 1;
    // In a hit this field is the body sphere struck; in a clash, as in the next test, it is the
    // index of the victim's shot.
    m.victimShot = 9;
    m.attacker = 2;
    m.source = HIT_SOURCE_MAIN_SHOT;
    m.shot = 5;
    // The owner's armour is final: the copy is set to 612, with no damage worked out here. The
    // shield of 77 is sent as well, but the copy keeps its 400.
    m.armour = 612;
    m.shield = 77;
    // Two sprays follow from this index, the laser's own and then the impact's, so the impact is
    // at index + 1. The sprays form a ring, hence the remainder below.
    const int16_t spark = g_SparkEmitter.next;
    Receive(m, 102);
    EXPECT_EQ(victim.armour, 612);
    EXPECT_EQ(victim.shield, 400);  // an unguarded hit leaves the shield alone
    EXPECT_EQ(g_BattleStats[2].hits, 1u);
    // The impact sparks start at sphere 1 (the laser's own sparks first, where the shot was).
    const ParticleSpray& last = g_SparkEmitter.sprays[(spark + 1) % SPARK_SPRAY_COUNT];
    EXPECT_EQ(last.position, Centre(victim, 1));
}

TEST_F(DispatchTest, AClashNamesTwoRobotsAndHitsNeither) {
    Robot& a = g_Robots[1];
    Robot& b = g_Robots[2];
    Arm(a, ATTACK_SLOT_SUB, SHOT_KIND_MISSILE, 50, 0.3f, 0.5f);
    Arm(b, ATTACK_SLOT_MAIN, SHOT_KIND_VULCAN, 20, 0.2f, 0.5f);
    Launch(a, a.subShots, 3, D3DXVECTOR3(0, 1, 5), D3DXVECTOR3(0, 0, 1));
    Launch(b, b.mainShots, 4, D3DXVECTOR3(0, 1, 5.2f), D3DXVECTOR3(0, 0, -1));
    HitEventMessage m{};
    m.clash = 1;
    m.victim = 1;
    m.victimSlot = ATTACK_SLOT_SUB;
    m.victimShot = 3;
    m.attacker = 2;
    // In a clash the source is an attack slot, which together with the shot index finds the
    // attacker's shot; in a hit it is one of the HIT_SOURCE values.
    m.source = ATTACK_SLOT_MAIN;
    m.shot = 4;
    // A value that would show at once if the clash were handled as a hit. Both robots keep 1000,
    // and each scores a hit while neither counts one taken.
    m.armour = 5;
    Receive(m);
    EXPECT_EQ(a.armour, 1000);
    EXPECT_EQ(b.armour, 1000);
    EXPECT_EQ(g_BattleStats[1].hits, 1u);
    EXPECT_EQ(g_BattleStats[2].hits, 1u);
    EXPECT_EQ(g_BattleStats[1].hitsTaken + g_BattleStats[2].hitsTaken, 0u);
    // Both shots vanish on a clash.
    EXPECT_EQ(a.subShots.live[3], 0);
    EXPECT_EQ(b.mainShots.live[4], 0);
}

TEST_F(DispatchTest, AHitOnARobotThisMachineRunsIsNotTakenFromAnother) {
    HitEventMessage m{};
    // Robot 0 is run by this machine, which alone decides its armour. The 3 sent by another player
    // must leave the 1000 untouched.
    m.victim = 0;
    m.attacker = 1;
    m.source = HIT_SOURCE_MELEE_AIR;
    m.armour = 3;
    Receive(m);
    EXPECT_EQ(g_Robots[0].armour, 1000);
}

TEST_F(DispatchTest, AKillByKillerSevenDestroysAndCountsNothing) {
    // The fields are victim, event and killer. 7 is none of the three robots, so the robot falls
    // but no death is counted.
    BattleEventMessage kill{1, BATTLE_EVENT_KILL, 7};
    // Differs from the place where robot 1 stands, (0, 0, 10), so the check shows that it was
    // moved to its last reported place before it fell.
    g_NetInterp[1].targetPosition = D3DXVECTOR3(3, 0, 12);
    Receive(kill);
    EXPECT_EQ(g_Robots[1].state, ROBOT_STATE_DESTROYED);
    EXPECT_EQ(Where(g_Robots[1]), D3DXVECTOR3(3, 0, 12));  // where its owner said it fell
    EXPECT_EQ(g_BattleStats[1].deaths, 0u);
    BattleEventMessage counted{2, BATTLE_EVENT_KILL, 1};
    Receive(counted, 102);
    EXPECT_EQ(g_BattleStats[2].deaths, 1u);
    EXPECT_EQ(g_BattleStats[1].kills, 1u);
    // A robot out of the battle is not destroyed again.
    g_Robots[2].state = ROBOT_STATE_ABSENT;
    // The same kill a second time: the deaths of robot 2 must stay at 1.
    Receive(counted, 102);
    EXPECT_EQ(g_Robots[2].state, ROBOT_STATE_ABSENT);
    EXPECT_EQ(g_BattleStats[2].deaths, 1u);
}

TEST_F(DispatchTest, AMatchEndFromTheOwnSlotIsObeyedButNotFromAReplay) {
    // A neutral scene, so that the change to NetDispatchScene can be seen.
    g_App.scene = NullScene;
    BattleEventMessage end{0, BATTLE_EVENT_MATCH_END, 0};
    g_GameState.replayPlaying = 1;
    Receive(end);
    EXPECT_EQ(g_App.scene, NullScene);
    g_GameState.replayPlaying = 0;
    Receive(end);
    EXPECT_EQ(g_App.scene, NetDispatchScene);
    EXPECT_EQ(g_NetSceneState, NET_STATE_RESULT);
    EXPECT_EQ(g_MatchEndSlot, 0);
    // The third field is the end's value here: 0 led to the result, 1 leads back to the wait for
    // players. The slot may be another player's as well as the own.
    BattleEventMessage back{2, BATTLE_EVENT_MATCH_END, 1};
    Receive(back, 102);
    EXPECT_EQ(g_NetSceneState, NET_STATE_JOIN_WAIT);
    EXPECT_EQ(g_MatchEndSlot, 2);
    EXPECT_EQ(g_MatchEndValue, 1);
}

TEST_F(DispatchTest, AServerRelaysAKillToEveryClientButItsSenderAndAClientRelaysNothing) {
    BattleEventMessage kill{2, BATTLE_EVENT_KILL, 7};
    // With four players a relay has more than one receiver. Leaving out this machine, 100, and the
    // sender, 102, gives 101 and 103.
    SetSessionTable(4, 0);
    link.mode = CONNECTION_SERVER;
    g_NetInterp[2].targetPosition = D3DXVECTOR3(4, 0, 21);
    Receive(kill, 102);
    std::vector<uint32_t> to;
    for (const SentMessage& m : link.OfKind(GAME_MESSAGE_BATTLE_EVENT)) to.push_back(m.playerId);
    EXPECT_EQ(to, (std::vector<uint32_t>{101, 103}));
    EXPECT_EQ(link.sent.back().timeoutMs, 0u);
    // Ahead of it, where the robot fell by its owner's last report.
    const std::vector<SentMessage> states = link.OfKind(GAME_MESSAGE_MOTION_SYNC);
    // One motion report for each of the two receivers, sent before the kill so that they have the
    // place when the robot falls.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(link.sent[0].Kind(), GAME_MESSAGE_MOTION_SYNC);
    MotionSyncMessage fell;
    ASSERT_TRUE(UnpackMessage(states[0].bytes.data(), states[0].bytes.size(), 4, &fell));
    EXPECT_EQ(fell.position, D3DXVECTOR3(4, 0, 21));

    link.sent.clear();
    // The first half destroyed this robot. It is made active again, or the last check would hold
    // without the client doing anything.
    g_Robots[2].state = ROBOT_STATE_ACTIVE;
    SetSessionTable(4, 1);
    link.mode = CONNECTION_CLIENT;
    Receive(kill, 100);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(g_Robots[2].state, ROBOT_STATE_DESTROYED);
}

TEST_F(DispatchTest, AWeaponStatePutsTheNextShotWhereTheSendersWentAndTakesItsBytes) {
    Robot& r = g_Robots[1];
    WeaponStateMessage m{};
    m.slot = 1;
    m.attackSlot = ATTACK_SLOT_MAIN;
    m.nextIndex = 13;
    // The operation tells which part of the record counts: the shot bytes here, the combo counter
    // further down.
    m.operation = WEAPON_OPERATION_SHOT_BYTES;
    for (int i = 0; i < 8; ++i) m.shotRandomBytes[i] = (uint8_t)(i + 1);
    Receive(m);
    EXPECT_EQ(g_NetInterp[1].pendingWeaponSlot, ATTACK_SLOT_MAIN);
    EXPECT_EQ(r.mainShots.nextShot, 13);
    EXPECT_EQ(r.mainSpreadBytes[7], 8);
    m.attackSlot = ATTACK_SLOT_OPTION;
    m.nextIndex = 2;
    // Differs from the 8 stored before. The option slot takes the next index but no bytes, so the
    // 8 must remain and the sub weapon's bytes stay 0.
    m.shotRandomBytes[7] = 99;
    Receive(m);
    EXPECT_EQ(r.optionShots.nextShot, 2);
    EXPECT_EQ(r.mainSpreadBytes[7], 8);
    EXPECT_EQ(r.subSpreadBytes[7], 0);
    // Slot 6 with the combo operation carries a counter and no shot: 24 goes to specialCounter.
    m.attackSlot = 6;
    m.operation = WEAPON_OPERATION_COMBO;
    m.comboCounter = 24;
    Receive(m);
    EXPECT_EQ(r.specialCounter, 24);
    EXPECT_EQ(g_NetInterp[1].pendingWeaponSlot, 6);
}

TEST_F(DispatchTest, ABattleChatLineGoesToTheMessageLogAndAStampedOneToTheRoomsChat) {
    // The chat log is global, so it is emptied for the check that a battle line leaves its first
    // entry blank.
    ClearChatLog();
    ChatMessage m{};
    // The name is set right-aligned in twelve columns, so pilot1 gets six spaces before it. Both
    // logs must keep the text exactly so.
    snprintf(m.text, sizeof m.text, "%12s : %s", "pilot1", "left flank");
    Receive(m);
    EXPECT_STREQ(g_MessageTexts[MESSAGE_LOG_LINES - 1], m.text);
    EXPECT_EQ(g_ChatLog[0].text[0], 0);
    g_GameState.inBattle = 0;
    m.stamp = 12345;
    Receive(m);
    EXPECT_STREQ(g_ChatLog[0].text, m.text);
    EXPECT_NE(g_ChatLog[0].time, 12345u);  // the receiver's own clock
}

TEST_F(DispatchTest, TheRoomTakesGameStartOnlyFromTheHostAndRoomInputOnlyFromItsActor) {
    GameStartMessage start{};
    start.arenaIndex = 4;
    start.arenaChoice = 17;
    start.slots[1] = {SLOT_HUMAN, 1, ROBOT_KIND_CERBE, ROBOT_KIND_RANDOM, 1};
    // This machine becomes player 1, so the host, 100, is someone else. The same message is
    // refused from 102, with a log line, and then accepted from 100.
    SetSessionTable(3, 1);
    Receive(start, 102);
    EXPECT_EQ(g_GameStartCount, 0);
    EXPECT_NE(Log().find("GameStart"), std::string::npos);
    Receive(start, 100);
    EXPECT_EQ(g_GameStartCount, 1);
    EXPECT_EQ(g_GameState.arenaIndex, 4);
    EXPECT_EQ(g_PlayerSlots[1].kind, ROBOT_KIND_CERBE);

    // Room input: only in the room; a host drops one that names another player than its sender.
    SetSessionTable(3, 0);
    link.mode = CONNECTION_SERVER;
    g_RoomReady[2] = 0;  // the room tests leave their cursors where they ended
    g_RoomCursorColumn[2] = g_RoomCursorRow[2] = 0;
    // The fields are the input, the acting player's id and the ready flag. The first send is
    // ignored because the scene is still the battle intro.
    RoomInputMessage input{0x80, 102, 1};
    Receive(input, 102);
    EXPECT_EQ(g_RoomReady[2], 0);
    g_NetSceneState = NET_STATE_JOIN_WAIT;
    g_App.scene = MatchRoomScene;  // the room open
    // This fixture's TearDown does not put the flag back, so the test keeps it and restores it at
    // the end.
    const uint8_t init = g_NetSceneInit;
    g_NetSceneInit = 0;
    // Sent by 101 in the name of 102. The server neither applies it nor passes it on.
    Receive(input, 101);
    EXPECT_EQ(g_RoomReady[2], 0);
    EXPECT_TRUE(link.sent.empty());
    Receive(input, 102);
    EXPECT_EQ(g_RoomReady[2], 1);
    EXPECT_EQ(g_RoomCursorColumn[2], 1);  // INPUT_RIGHT from the kinds to the players
    EXPECT_EQ(link.sent.size(), 1u);      // on to the third player
    // A client takes the id a message relayed by the server names.
    SetSessionTable(3, 1);
    link.mode = CONNECTION_CLIENT;
    // Ready is 0 here after the 1 accepted before, so the change shows that the client applied it
    // to player 2 although the sender was the host.
    RoomInputMessage other{0, 102, 0};
    Receive(other, 100);
    EXPECT_EQ(g_RoomReady[2], 0);
    g_RoomReady[2] = 0;
    g_RoomCursorColumn[2] = g_RoomCursorRow[2] = 0;
    g_NetSceneState = NET_STATE_BATTLE_INTRO;
    g_NetSceneInit = init;
}

TEST_F(DispatchTest, EveryMalformedMessageIsDroppedWithALogLineAndChangesNothing) {
    // Holds the raw bytes of all robots before each message. Comparing memory catches a change in
    // any field without naming the fields.
    std::vector<uint8_t> before(sizeof g_Robots);
    for (const MalformedMessage& m : MalformedMessages()) {
        const MessageLayout* layout = Golden(m.base).layout;
        if (layout == &LayoutOf<NetConnectData>()) continue;  // the session's own
        SCOPED_TRACE(std::string(m.base) + ": " + m.what);
        SetSessionTable(m.playerCount, 0);
        // As a server it would relay an accepted message, so an empty link shows that a bad one
        // goes no further.
        link.mode = CONNECTION_SERVER;
        const size_t lines = CountLines(Log());
        const uint32_t dropped = g_NetTraffic.dropped;
        memcpy(before.data(), (const void*)g_Robots, sizeof g_Robots);
        DispatchGameMessage(101, m.bytes.data(), (uint32_t)m.bytes.size());
        // One line and one count for each message: a drop is neither silent nor reported twice.
        EXPECT_EQ(CountLines(Log()), lines + 1);
        EXPECT_EQ(g_NetTraffic.dropped, dropped + 1);
        EXPECT_EQ(memcmp(before.data(), (const void*)g_Robots, sizeof g_Robots), 0);
        EXPECT_TRUE(link.sent.empty());
    }
}

TEST_F(DispatchTest, TheGamesOwnOddValuesPassTheirChecksAndAreNotRelayedAsDrops) {
    for (const GameRuleMessage& m : GameRuleMessages()) {
        if (Golden(m.base).layout == &LayoutOf<NetConnectData>()) continue;
        SCOPED_TRACE(std::string(m.base) + ": " + m.what);
        const uint32_t dropped = g_NetTraffic.dropped;
        // These two are sent under the host's id, as a GameStart from another player is refused.
        // Comparing through std::string compares the text, not the pointers.
        DispatchGameMessage(m.base == std::string("GameStart") || m.base == std::string("NetSystemMessage") ? 100 : 101,
                            m.bytes.data(), (uint32_t)m.bytes.size());
        EXPECT_EQ(g_NetTraffic.dropped, dropped);
    }
}

TEST_F(DispatchTest, TheBattleKindsAreRecordedAndTheRoomsAndTheReplaysOwnAreNot) {
    // tmpfile removes its file on closing. The check comes before the globals are touched, so a
    // failure leaves no recording switched on.
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    g_ReplayFile = file;
    g_ReplayBufferUsed = 0;
    g_GameState.replayRecording = 1;
    Receive(Motion(1, D3DXVECTOR3(0, 0, 11)));
    Receive(BattleEventMessage{1, BATTLE_EVENT_QUICK_MESSAGE, 0});
    Receive(ChatMessage{});
    Receive(IntroReadyMessage{1, 101});
    // The low four bits of the first byte are the kind, 14 here, and the other bytes are zero. It
    // has the full size of a replay state frame.
    const uint8_t ownRecord[REPLAY_STATE_FRAME_SIZE] = {14};
    DispatchGameMessage(101, ownRecord, sizeof ownRecord);
    std::vector<int> kinds;
    // Walks the buffer record by record: a head whose first two bytes are the length, low byte
    // first, then the message. Bytes 0x2C 0x01 give 300, so the next head is 300 bytes after this
    // one ends.
    for (uint32_t at = 0; at + REPLAY_RECORD_HEAD_SIZE <= g_ReplayBufferUsed;) {
        const uint16_t n = (uint16_t)(g_ReplayBuffer[at] | g_ReplayBuffer[at + 1] << 8);
        kinds.push_back(g_ReplayBuffer[at + REPLAY_RECORD_HEAD_SIZE] & 15);
        at += REPLAY_RECORD_HEAD_SIZE + n;
    }
    // The global is cleared before the file is closed, so it does not point to a closed file.
    g_ReplayFile = nullptr;
    g_ReplayBufferUsed = 0;
    fclose(file);
    EXPECT_EQ(kinds, (std::vector<int>{GAME_MESSAGE_MOTION_SYNC, GAME_MESSAGE_BATTLE_EVENT}));
    // While a replay plays its own records reach nothing, and nothing is said of them.
    g_GameState.replayRecording = 0;
    g_GameState.replayPlaying = 1;
    // Taken after the recording part, so lines logged there do not count.
    const size_t lines = CountLines(Log());
    DispatchGameMessage(101, ownRecord, sizeof ownRecord);
    EXPECT_EQ(CountLines(Log()), lines);
}

TEST_F(DispatchTest, AJoinOrALeaveResetsTheMatchAndTheEndOfTheSessionLeaves) {
    // The music is stopped with the rest: its lock is the game's.
    InitializeCriticalSection(&g_MusicLock);
    // Values other than zero, so that each reset can be seen.
    g_BattleStats[1].kills = 3;
    g_BattleStats[1].totalKills = 9;
    g_JoinHandshakeCount[1] = 5;
    g_GameState.battleRule = 2;
    g_NetSceneState = NET_STATE_JOIN_WAIT;
    HandleSessionChange(SESSION_CHANGE_JOINED, 103, "newcomer");
    EXPECT_EQ(g_BattleStats[1].kills, 0u);
    EXPECT_EQ(g_BattleStats[1].totalKills, 0u);
    EXPECT_EQ(g_JoinHandshakeCount[1], 0);
    EXPECT_EQ(g_GameState.battleRule, 0);
    // A newcomer empties the slots of players already present too, while this machine's own slot
    // becomes the leader.
    EXPECT_EQ(g_PlayerSlots[1].state, SLOT_EMPTY);
    EXPECT_EQ(g_PlayerSlots[0].leader, 1);
    EXPECT_EQ(g_Robots[1].state, ROBOT_STATE_ABSENT);
    EXPECT_EQ(g_NoticeCode, NOTICE_JOINED_ROOM);
    EXPECT_STREQ(g_NoticeText, "newcomer");
    EXPECT_EQ(g_NetSceneState, NET_STATE_NOTICE);
    EXPECT_EQ(g_App.scene, NetDispatchScene);
    HandleSessionChange(SESSION_CHANGE_LEFT, 102, "pilot2");
    EXPECT_EQ(g_NoticeCode, NOTICE_LEFT);  // no longer in the room: the notice scene is up
    // The host's leave is followed by the end of the session.
    g_NoticeCode = NOTICE_NONE;
    // 100 is the host. A notice here would be overtaken by the one for the session's end, so none
    // is raised.
    HandleSessionChange(SESSION_CHANGE_LEFT, 100, "pilot0");
    EXPECT_EQ(g_NoticeCode, NOTICE_NONE);
    HandleSessionChange(SESSION_CHANGE_HOST_MIGRATED, 101, "pilot1");
    EXPECT_EQ(g_NoticeCode, NOTICE_NONE);
    // The end of the session names no player, so the name is null.
    HandleSessionChange(SESSION_CHANGE_TERMINATED, 0, nullptr);
    EXPECT_EQ(g_NoticeCode, NOTICE_SESSION_ENDED);
    // The notice of the end stays: a late join does not replace it.
    HandleSessionChange(SESSION_CHANGE_JOINED, 104, "late");
    EXPECT_EQ(g_NoticeCode, NOTICE_SESSION_ENDED);
    // Deleted after the last session change, since those calls may still stop the music under this
    // lock.
    DeleteCriticalSection(&g_MusicLock);
}

}  // namespace
