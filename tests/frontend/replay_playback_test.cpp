// The battle frame's playback steps on hand-made record streams: recorded messages dispatched in
// order up to a robot frame, a spectator marker closing a frame, who the replay drives, stray records passed over instead of
// stalling, destructions applied after the controller, and the end of the data kept for the frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/replay_playback.h"
#include "game/battle_drivers.h"
#include "game/battle_net_seam.h"
#include "tests/frontend/replay_fixture.h"

namespace {

struct Dispatched {
    uint32_t sender;
    std::string message;
};

// Network play as far as playback uses it: the messages it was handed.
class DispatchRecorder final : public BattleNetService {
public:
    short SessionLocalSlot() override { return -1; }
    void ResetSyncTiming(bool) override {}
    void EnterBattleIntro() override {}
    void BeginNetworkFrame(short) override {}
    bool RelaysStates() override { return false; }
    void DispatchGameMessage(uint32_t sender, const uint8_t* payload, uint16_t length) override {
        messages.push_back({sender, std::string((const char*)payload, length)});
    }
    void LeaveBattleToRoom(short) override {}
    void EndBattleToResult(short) override {}
    void DrawDebugLines() override {}
    void RunChatEntry() override {}
    std::vector<Dispatched> messages;
};

class ReplayPlaybackTest : public ReplayTest {
protected:
    void SetUp() override {
        ReplayTest::SetUp();
        for (int i = 0; i < ROBOT_COUNT; ++i) g_Robots[i].state = i < 4 ? ROBOT_STATE_ACTIVE : ROBOT_STATE_ABSENT;
        for (int i = 2; i < 4; ++i) g_PlayerSlots[i] = {SLOT_COMPUTER, (short)(i % 2), 6, 6, 0};
        g_PlayerSlots[4] = {SLOT_COMPUTER, 0, 6, 6, 0};
        g_GameState.replayPlaying = 1;
        g_GameState.replayRecording = 0;
        AssignSlotDrivers();
    }
    void TearDown() override {
        SetBattleNetService(nullptr);
        ReplayTest::TearDown();
    }
    // Opens the records and reads the first, as the replay screen does.
    void Play(const std::string& records) {
        OpenWithRecords(records);
        ASSERT_TRUE(ReadReplayItem());
    }
    const std::string kMismatch = "リプレイデータ不整合!!\n";
};

TEST_F(ReplayPlaybackTest, MessagesAreDispatchedInOrderUpToTheRobotFrame) {
    DispatchRecorder net;
    SetBattleNetService(&net);
    std::vector<Dispatched>& g_dispatched = net.messages;
    Play(MessageRecord(0x1001, 9) + MessageRecord(0x1002, 0, 3) + RobotFrame(0, 0, 0) + MessageRecord(0x1003, 12));
    EXPECT_TRUE(FeedReplayMessages());
    ASSERT_EQ(g_dispatched.size(), 2u);
    EXPECT_EQ(g_dispatched[0].sender, 0x1001u);
    EXPECT_EQ(g_dispatched[0].message, std::string("\x09\x33\x33\x33\x33"));
    EXPECT_EQ(g_dispatched[1].sender, 0x1002u);
    EXPECT_EQ(g_dispatched[1].message.size(), 3u);
    // The robot frame stops the feed and is current for the slot's check.
    EXPECT_EQ(g_ReplayItemLength, 28u);
    ReplaySlotInput(0);
    EXPECT_TRUE(ReplayFrameAlive());
    // Messages at the end of the data: dispatched, and the data has ended.
    EXPECT_FALSE(FeedReplayMessages());
    EXPECT_EQ(g_dispatched.size(), 3u);
    EXPECT_FALSE(ReplayFrameAlive());
    EXPECT_EQ(LogCount(kMismatch), 0u);
}

// Frames in which the recording machine ran no robot (its robot out while the others fought on) hold
// only the messages and the marker closing them: each frame dispatches its own, and the marker after
// the robot's last frame is the next frame's.
TEST_F(ReplayPlaybackTest, TheEmptyFrameMarkerKeepsTheFramesOfARobotThatIsOut) {
    DispatchRecorder net;
    SetBattleNetService(&net);
    g_SlotDrivers[0] = SLOT_DRIVER_REPLAY;
    g_Robots[0].state = ROBOT_STATE_ACTIVE;
    Play(MessageRecord(0x2001, 8) + RobotFrame(0, 0, 0) + DestroyedRecord(0) + EmptyFrame(0) +
         MessageRecord(0x2002, 8) + MessageRecord(0x2003, 8) + EmptyFrame(0) + EmptyFrame(0) + MessageRecord(0x2004, 8) +
         EmptyFrame(0));
    ASSERT_TRUE(FeedReplayMessages());
    ReplaySlotInput(0);
    ReplayAfterController(0);
    EXPECT_EQ(g_Robots[0].state, ROBOT_STATE_DESTROYED);
    EXPECT_TRUE(FinishReplayFrame());
    // Frames 2 to 5, without robots: the messages that came in each.
    const std::vector<uint32_t> last = {0x2001, 0x2003, 0x2003, 0x2004};
    const std::vector<size_t> count = {1, 3, 3, 4};
    for (size_t i = 0; i < last.size(); ++i) {
        EXPECT_TRUE(FeedReplayMessages()) << i;
        EXPECT_EQ(net.messages.back().sender, last[i]) << i;
        EXPECT_EQ(net.messages.size(), count[i]) << i;
        // The data ends with the last frame's marker, in that frame.
        EXPECT_EQ(FinishReplayFrame(), i + 1 < last.size()) << i;
    }
    EXPECT_EQ(LogCount(kMismatch), 0u);
}

TEST_F(ReplayPlaybackTest, WithoutTheNetworkAMessageIsDroppedWithALogLine) {
    Play(MessageRecord(5, 8) + RobotFrame(0, 0, 0));
    EXPECT_TRUE(FeedReplayMessages());
    EXPECT_NE(Log().find("処理できません"), std::string::npos);
    EXPECT_EQ(g_ReplayItemLength, 28u);
}

struct DriveCase {
    const char* name;
    short gameMode;
    uint32_t isHost;
    short localSlot;
    short slotState;
    short robotState;
    bool driven;
};

TEST_F(ReplayPlaybackTest, TheReplayDrivesTheRobotsThisMachineRanInTheRecording) {
    const DriveCase cases[] = {
        {"the local player", 2, 0, 1, SLOT_HUMAN, ROBOT_STATE_ACTIVE, true},
        {"another human player", 3, 1, 0, SLOT_HUMAN, ROBOT_STATE_ACTIVE, false},
        {"a computer in single play", 2, 0, 0, SLOT_COMPUTER, ROBOT_STATE_ACTIVE, true},
        {"a computer on the host", 3, 1, 0, SLOT_COMPUTER, ROBOT_STATE_ACTIVE, true},
        {"a computer on a client", 3, 0, 0, SLOT_COMPUTER, ROBOT_STATE_ACTIVE, false},
        {"a destroyed robot", 2, 0, 1, SLOT_HUMAN, ROBOT_STATE_DESTROYED, false},
        {"an absent robot", 2, 0, 0, SLOT_COMPUTER, ROBOT_STATE_ABSENT, false},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameState.gameMode = c.gameMode;
        g_NetPlayState.isHost = (uint8_t)c.isHost;
        g_GameState.localSlot = c.localSlot;
        g_PlayerSlots[1].state = c.slotState;
        g_Robots[1].state = c.robotState;
        AssignSlotDrivers();
        EXPECT_EQ(ReplayDrivesSlot(1), c.driven);
    }
    EXPECT_FALSE(ReplayDrivesSlot(6));
    EXPECT_FALSE(ReplayDrivesSlot(-1));
}

TEST_F(ReplayPlaybackTest, EachRecordedRobotGetsItsWordLockAndPosition) {
    Play(RobotFrame(0, INPUT_UP | INPUT_ATTACK1, 1.0f) + RobotFrame(1, INPUT_GUARD, 2.0f) +
         RobotFrame(2, INPUT_BOOST, 3.0f) + RobotFrame(3, 0, 4.0f) + RobotFrame(0, INPUT_DOWN, 5.0f));
    ASSERT_TRUE(FeedReplayMessages());
    const uint32_t expected[4] = {INPUT_UP | INPUT_ATTACK1, INPUT_GUARD, INPUT_BOOST, 0};
    for (short s = 0; s < 4; ++s) {
        EXPECT_EQ(ReplaySlotInput(s) & ~15u, expected[s]) << s;
        D3DXVECTOR3 p;
        g_Robots[s].headingNode.GetLocalPosition(&p);
        EXPECT_EQ(p.x, 1.0f + s);
    }
    EXPECT_TRUE(ReplayFrameAlive());
    ASSERT_TRUE(FeedReplayMessages());
    EXPECT_EQ(ReplaySlotInput(0) & ~15u, (uint32_t)INPUT_DOWN);
    EXPECT_FALSE(ReplayFrameAlive());
    EXPECT_EQ(LogCount(kMismatch), 0u);
}

TEST_F(ReplayPlaybackTest, StrayRecordsArePassedOverInsteadOfStallingThePlayback) {
    // Slot 0's frame came twice, and slot 4 (absent) has a frame: both are passed over with the
    // mismatch line; slot 2's frame is for a later slot than 1 and waits for it.
    Play(RobotFrame(0, INPUT_UP, 1.0f) + RobotFrame(0, INPUT_DOWN, 9.0f) + RobotFrame(4, 0, 0.0f) +
         RobotFrame(2, INPUT_LEFT, 3.0f) + RobotFrame(3, INPUT_RIGHT, 4.0f));
    ASSERT_TRUE(FeedReplayMessages());
    EXPECT_EQ(ReplaySlotInput(0) & ~15u, (uint32_t)INPUT_UP);
    // Slot 1: the second frame of slot 0 and slot 4's frame go; slot 2's stays current.
    EXPECT_EQ(ReplaySlotInput(1) & ~15u, (uint32_t)INPUT_LEFT);
    EXPECT_EQ(LogCount(kMismatch), 3u);
    EXPECT_EQ(g_ReplayItemValue, 2u);
    EXPECT_EQ(ReplaySlotInput(2) & ~15u, (uint32_t)INPUT_LEFT);
    EXPECT_EQ(ReplaySlotInput(3) & ~15u, (uint32_t)INPUT_RIGHT);
    D3DXVECTOR3 p;
    g_Robots[0].headingNode.GetLocalPosition(&p);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(LogCount(kMismatch), 3u);
}

TEST_F(ReplayPlaybackTest, ADestructionIsAppliedAfterTheControllerOfItsRobotOnly) {
    Play(RobotFrame(0, 0, 0) + RobotFrame(1, 0, 0) + DestroyedRecord(1) + RobotFrame(2, 0, 0));
    ASSERT_TRUE(FeedReplayMessages());
    ReplaySlotInput(0);
    ReplayAfterController(0);
    ReplaySlotInput(1);
    ReplayAfterController(0);  // not slot 0's
    EXPECT_EQ(g_Robots[1].state, ROBOT_STATE_ACTIVE);
    ReplayAfterController(1);
    EXPECT_EQ(g_Robots[1].state, ROBOT_STATE_DESTROYED);
    EXPECT_EQ(g_Robots[1].armour, 0);
    EXPECT_EQ(g_ReplayItemValue, 2u);
    ReplaySlotInput(2);
    EXPECT_EQ(LogCount(kMismatch), 0u);
}

// The hit that destroyed the robot when it was recorded destroyed it in the playback too: its record
// is passed over and the wreck stays as the frame's hits left it.
TEST_F(ReplayPlaybackTest, TheRecordOfARobotTheHitDestroyedLeavesItsWreckAsItIs) {
    Play(RobotFrame(0, 0, 0) + DestroyedRecord(0) + RobotFrame(1, 0, 0));
    ASSERT_TRUE(FeedReplayMessages());
    ReplaySlotInput(0);
    g_Robots[0].SetDestroyed();
    g_Robots[0].armour = -30;
    g_Robots[0].wreckFrames = 1;
    ReplayAfterController(0);
    EXPECT_EQ(g_Robots[0].armour, -30);
    EXPECT_EQ(g_Robots[0].wreckFrames, 1);
    EXPECT_EQ(g_ReplayItemValue, 1u);
    EXPECT_EQ(LogCount(kMismatch), 0u);
}

TEST_F(ReplayPlaybackTest, OnceTheDataRanOutTheFrameStaysEndedWhateverLaterSlotsFind) {
    Play(RobotFrame(0, INPUT_UP, 0));
    ASSERT_TRUE(FeedReplayMessages());
    ReplaySlotInput(0);
    EXPECT_FALSE(ReplayFrameAlive());
    // Later slots see the last record again, mismatch, and do not revive the frame.
    EXPECT_EQ(ReplaySlotInput(1) & ~15u, (uint32_t)INPUT_UP);
    ReplayAfterController(1);
    EXPECT_FALSE(ReplayFrameAlive());
    EXPECT_EQ(LogCount(kMismatch), 1u);
}

TEST_F(ReplayPlaybackTest, TheMarkerClosingAFrameIsPassedAtItsEndSoTheLastFrameIsTheRecordedOne) {
    Play(RobotFrame(0, 0, 0) + MarkerFrame(0, 0) + MessageRecord(9, 9) + RobotFrame(0, 0, 0) + MarkerFrame(0, 0));
    ASSERT_TRUE(FeedReplayMessages());
    ReplaySlotInput(0);
    EXPECT_TRUE(FinishReplayFrame());
    EXPECT_EQ(g_ReplayBuffer[0], 9);  // the next frame's message is current
    ASSERT_TRUE(FeedReplayMessages());
    ReplaySlotInput(0);
    EXPECT_FALSE(FinishReplayFrame());
    EXPECT_EQ(LogCount(kMismatch), 0u);
}

TEST_F(ReplayPlaybackTest, ANewFrameStartsAliveAndAClosedReplayHasEnded) {
    Play(RobotFrame(0, 0, 0) + RobotFrame(0, 0, 0));
    EXPECT_TRUE(FeedReplayMessages());
    ReplaySlotInput(0);
    EXPECT_TRUE(ReplayFrameAlive());
    CloseReplay();
    EXPECT_FALSE(FeedReplayMessages());
}

}  // namespace
