// joker's action state machine driven by scripted requests, frame by frame on the generated tree:
// the motion trace, the fire timing and flags, the laser tilts drawn, recorded and read back, the
// chains and their waits, the spin, the sword throw, and what it sends in a network battle.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "game/sound_effects.h"
#include "kits/joker_parts.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "robot/battle_stats.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "tests/kits/joker_test_setup.h"
#include "tests/kits/kit_test_support.h"
#include "tests/kits/kit_update_harness.h"
#include "tests/support/robot_fixture.h"

namespace {

// One traced frame: what the shared harness records plus turn, which Run's afterUpdate fills in.
// Expectations count frames from 0.
struct FrameTrace : KitTraceFrame {
    float turn;  // cosine of the body's turn in the kit's update
};

typedef std::vector<FrameTrace> Trace;

Frames Flags(const Trace& t, uint8_t FrameTrace::*flag) {
    return FramesWhere(t, [flag](const FrameTrace& f) { return f.*flag != 0; });
}
Frames Sounds(const Trace& t, RobotBench::SoundId id) {
    return FramesWhere(t, [id](const FrameTrace& f) { return f.sounds[id]; });
}

// Replays as the kit sees them: what it records, and a record list it reads from.
struct FakeReplay : ReplayService {
    std::vector<std::vector<uint8_t>> recorded;
    std::vector<int> recordedValues;
    std::vector<std::vector<uint8_t>> records;
    std::vector<uint32_t> values;
    // Index of the record under the cursor. ReadReplayItem moves it while CurrentReplayRecord does
    // not, so the tests can tell a record consumed from one merely looked at.
    size_t at = 0;
    void StartReplayFile() override {}
    int RecordReplayItem(const void* data, unsigned length, int value) override {
        const uint8_t* b = (const uint8_t*)data;
        recorded.emplace_back(b, b + length);
        recordedValues.push_back(value);
        return 1;
    }
    void RecordStateFrame(short, uint32_t) override {}
    uint8_t ReadReplayItem() override {
        ++at;
        return 1;
    }
    uint8_t CheckStateFrame(short, int*) override { return 0; }
    ReplayRecordView CurrentReplayRecord() override {
        ReplayRecordView v;
        // Past the last record the view stays as default-constructed. records and values share the
        // index, so a test must fill both lists to the same length.
        if (at >= records.size()) return v;
        v.length = (uint16_t)records[at].size();
        v.value = values[at];
        v.payload = records[at].data();
        return v;
    }
    void FlushReplay() override {}
    void CloseReplay() override {}
};

// Builds a shot-values record in the layout the recording test checks: the kind in byte 0, bytes 1
// to 3 zero, the eight tilts in bytes 4 to 11, 12 bytes in all.
std::vector<uint8_t> ShotValuesRecord(const uint8_t v[8]) {
    std::vector<uint8_t> r(12, 0);
    r[0] = REPLAY_KIND_SHOT_VALUES;
    std::copy(v, v + 8, r.begin() + 4);
    return r;
}

// Puts each motion channel back to the idle action in motion 0, so that a following run starts its
// action from the beginning and not from a previous hold.
void Stand(Robot& r) {
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        r.channelAction[c] = ROBOT_ACTION_IDLE;
        r.StartChannelMotion(c, 0, 0);
    }
}

class JokerUpdateTest : public ::testing::Test {
protected:
    // Also called from inside two tests to start over with a standing robot. It registers senders
    // again but does not empty it, so shots sent before a restart remain in the list.
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        g_MainWeaponSounds[0][0] = &bench.sounds[RobotBench::MAIN];
        SetNetSenders(&senders);
        Robot& r = g_Robots[0];
        r.team = 0;
        SetUpJoker(r);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        r.airState = 0;
        Stand(r);
        // What earlier tests may have left in the record and a setup keeps.
        r.lockTarget = -1;
        r.meleeComboButton = -1;
        r.specialCounter = r.mainAttackCounter = r.subAttackCounter = r.optionAttackCounter = 0;
        r.specialState = 0;
        r.subFiring = 0;
        r.meleeActive = r.attackLock = 0;
        for (ShotTable* t : {&r.mainShots, &r.subShots, &r.optionShots}) *t = ShotTable{};
        ASSERT_EQ(r.partCount, 17);
    }
    // Unhooks the services before the next test: senders dies with this fixture and a FakeReplay
    // is local to its test body, so a pointer left behind would dangle.
    void TearDown() override {
        SetNetSenders(nullptr);
        SetReplayService(nullptr);
        g_GameState.replayPlaying = 0;
        g_GameState.replayRecording = 0;
    }

    // first: the first frame's requests; later frames request what runs, as the controls do
    // (remote: the peer's pending actions). during runs before each frame's update.
    Trace Run(const short first[4], int frames, std::function<void(Robot&, int, short*)> during = nullptr,
              bool remote = false) {
        KitScript<FrameTrace> s = {"", {first[0], first[1], first[2], first[3]}, frames, nullptr, during, nullptr, remote};
        KitLoop<FrameTrace> loop;
        loop.counter = KIT_COUNTER_IS_FRAME;
        D3DXVECTOR3 before;
        loop.beforeUpdate = [&](Robot& r, int f) {
            senders.frame = f;
            r.bodyNode.GetWorldAxisZ(&before);
        };
        loop.afterUpdate = [&](FrameTrace& t, Robot& r) {
            D3DXVECTOR3 after;
            r.bodyNode.GetWorldAxisZ(&after);
            // Dividing by both lengths leaves the cosine even if the axis is scaled: 1 means no
            // turn, about 0.707 an eighth turn.
            t.turn = D3DXVec3Dot(&before, &after) / (D3DXVec3Length(&before) * D3DXVec3Length(&after));
        };
        return RunKitScript(bench, loop, s);
    }

    RobotBench bench;
    RecordingSenders senders;
};

// One action number per motion channel, four alike, so the whole body is asked to do the same. The
// second chain has no array of its own: it is reached from kMelee1 by the second button, while
// kMelee2 gives the throw paid from the sub stock.
const short kMain[4] = {4, 4, 4, 4}, kSub[4] = {6, 6, 6, 6}, kMelee1[4] = {8, 8, 8, 8}, kMelee2[4] = {10, 10, 10, 10},
            kAir[4] = {9, 9, 9, 9}, kSpecial[4] = {14, 14, 14, 14};

// Motion 5 lasts 20 frames and ends at its 21st; motion 6 then ends at its 7th.
const int LASER_FRAME = 21 + 7;

TEST_F(JokerUpdateTest, TheLasersLeaveAfterTheChargeAndTheRobotHoldsTwentyFiveFrames) {
    Robot& r = g_Robots[0];
    // Zeros lie below the drawn range of 5 to 25, so a tilt that the shot failed to write is
    // caught by the checks further down.
    memset(r.mainSpreadBytes, 0, sizeof r.mainSpreadBytes);
    Trace t = Run(kMain, 70);
    EXPECT_EQ(Sounds(t, RobotBench::CHARGE), Frames{0}) << "the charge starts with the action";
    EXPECT_EQ(FirstFrameOf(t, 0, 6), 21);
    EXPECT_EQ(Flags(t, &FrameTrace::mainFire), Frames{LASER_FRAME});
    EXPECT_EQ(Sounds(t, RobotBench::MAIN), Frames{LASER_FRAME});
    for (uint8_t v : r.mainSpreadBytes) {
        EXPECT_GE(v, 5);
        EXPECT_LE(v, 25);
    }
    EXPECT_EQ(r.effectBursts[0].finished, 1) << "the charge's burst ends with the shot";
    // Counted 1 at the shot, standing again once the count reaches 25.
    const int standing = LASER_FRAME + 24;
    EXPECT_EQ(FirstFrameOf(t, 0, 0), standing);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(t[standing - 1].motion[c], 6) << c;
        EXPECT_EQ(t[standing].motion[c], 0) << c;
        EXPECT_EQ(t[standing].action[c], ROBOT_ACTION_IDLE) << c;
    }
    EXPECT_TRUE(senders.weaponStates.empty()) << "nothing is sent outside network play";
}

TEST_F(JokerUpdateTest, TheTiltsAreDrawnFromTheGamesSequence) {
    Robot& r = g_Robots[0];
    g_GameState.sparkCount = 0;  // no charge particles drawing from the sequence
    GameSrand(1234);
    Run(kMain, LASER_FRAME + 1);
    uint8_t first[8];
    memcpy(first, r.mainSpreadBytes, 8);
    // The same seed replays the sequence, so the test also pins the order of the draws: one per
    // laser, from the first byte up, with nothing else drawing before them.
    GameSrand(1234);
    uint8_t expected[8];
    // A draw of 0 gives 5 and one of GAME_RAND_MAX gives 25; multiplying before dividing keeps the
    // fraction that an integer division done first would lose.
    for (uint8_t& v : expected) v = (uint8_t)(5 + 20 * GameRand() / GAME_RAND_MAX);
    EXPECT_EQ(memcmp(first, expected, 8), 0);
}

TEST_F(JokerUpdateTest, RecordingWritesOneShotValuesRecordPerLaserShot) {
    FakeReplay replay;
    SetReplayService(&replay);
    g_GameState.replayRecording = 1;
    Robot& r = g_Robots[0];
    // Frames 0 to 57 take in the shot at 28 and the return to standing at 52, so a second record
    // written during the hold would break the count of one.
    Run(kMain, LASER_FRAME + 30);
    ASSERT_EQ(replay.recorded.size(), 1u);
    ASSERT_EQ(replay.recorded[0].size(), (size_t)REPLAY_SHOT_VALUES_SIZE);
    EXPECT_EQ(replay.recorded[0][0], REPLAY_KIND_SHOT_VALUES);
    EXPECT_EQ(memcmp(replay.recorded[0].data() + 4, r.mainSpreadBytes, 8), 0);
    EXPECT_EQ(replay.recordedValues[0], 0) << "the slot";
}

TEST_F(JokerUpdateTest, PlaybackReadsTheTiltsBackAndAMismatchKeepsTheOldOnes) {
    FakeReplay replay;
    const uint8_t stored[8] = {5, 6, 7, 8, 22, 23, 24, 25};
    replay.records = {ShotValuesRecord(stored)};
    replay.values = {0};
    SetReplayService(&replay);
    g_GameState.replayPlaying = 1;
    Robot& r = g_Robots[0];
    Run(kMain, LASER_FRAME + 1);
    EXPECT_EQ(memcmp(r.mainSpreadBytes, stored, 8), 0);
    EXPECT_EQ(replay.at, 1u) << "exactly one record consumed";

    // The next shot finds another slot's record: the values stay, the replay does not move on.
    const uint8_t other[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Becomes entry 1, where the cursor stands after the first shot. Its value 3 differs from
    // robot 0's slot, which is what makes it a mismatch.
    replay.records.push_back(ShotValuesRecord(other));
    replay.values.push_back(3);
    Stand(r);
    Run(kMain, LASER_FRAME + 1);
    EXPECT_EQ(memcmp(r.mainSpreadBytes, stored, 8), 0);
    EXPECT_EQ(replay.at, 1u);
    EXPECT_NE(bench.Log().find("リプレイデータ不整合(2)!!"), std::string::npos);
}

TEST_F(JokerUpdateTest, TheDaggerVolleyFliesAtTheEndOfItsRaiseAndHoldsSixtyFrames) {
    g_Robots[0].subFiring = 0;
    Trace t = Run(kSub, 100);
    EXPECT_EQ(Flags(t, &FrameTrace::subFire), Frames{21});
    EXPECT_EQ(Sounds(t, RobotBench::SUB), Frames{21});
    EXPECT_EQ(FirstFrameOf(t, 0, 9), 21);
    // Motion 9 (8 frames) ends at its 9th frame, counting 1; the count reaches 60 59 frames on.
    EXPECT_EQ(FirstFrameOf(t, 0, 0), 21 + 9 + 59);
    EXPECT_EQ(g_Robots[0].subFiring, 0) << "joker's volley leaves it alone";
}

TEST_F(JokerUpdateTest, TheMeleeModeThrowIsPaidFromTheSubStock) {
    // With stock 3 the throw fires at frame 21; with 0 the flag and the sound stay away but the
    // motions keep the same timing, down to standing at frame 89.
    for (short stock : {3, 0}) {
        SCOPED_TRACE(stock);
        Robot& r = g_Robots[0];
        r.subStock = stock;
        Stand(r);
        Trace t = Run(kMelee2, 100);
        EXPECT_EQ(t[0].motion[0], 29);
        EXPECT_EQ(FirstFrameOf(t, 0, 9), 21) << "29 leads to 9, not 30";
        EXPECT_EQ(FirstFrameOf(t, 0, 30), -1);
        EXPECT_EQ(Flags(t, &FrameTrace::subFire), stock > 0 ? Frames{21} : Frames{});
        EXPECT_EQ(Sounds(t, RobotBench::SUB), stock > 0 ? Frames{21} : Frames{});
        EXPECT_EQ(FirstFrameOf(t, 0, 0), 21 + 9 + 59) << "the hold runs either way";
    }
}

// The combo button pressed at frame `at` of every strike; -1 never.
std::function<void(Robot&, int, short*)> PressDuring(short button, std::vector<short> strikes) {
    // The press is written when channel 0 shows frame 3 of a listed strike, once that strike has
    // begun, and the update of the same frame sees it. Button and list are captured by value
    // because the returned function outlives the call.
    return [button, strikes](Robot& r, int, short*) {
        for (short m : strikes)
            if (r.channelMotion[0] == m && r.channelFrame[0] == 3) r.meleeComboButton = button;
    };
}

TEST_F(JokerUpdateTest, TheFirstChainRunsThreeStrikesOnTheFirstButton) {
    Trace t = Run(kMelee1, 90, PressDuring(1, {12, 14}));
    // Wind-ups and strikes alternate: 11, 13 and 15 lead into 12, 14 and 16. No press is scripted
    // for 16, so the chain runs out there.
    EXPECT_EQ(MotionRuns(t, 0), (std::vector<short>{11, 12, 13, 14, 15, 16, 0}));
    // Each strike switches on the two sword spheres, with the first swing sound.
    for (short m : {12, 14, 16}) {
        int f = FirstFrameOf(t, 0, m);
        ASSERT_GE(f, 0) << m;
        EXPECT_EQ(t[f].spheres[0], 1) << m;
        EXPECT_EQ(t[f].spheres[1], 1) << m;
        EXPECT_EQ(t[f].spheres[2], 0) << m;
        EXPECT_TRUE(t[f].sounds[RobotBench::SWORD0]) << m;
    }
    // After 16 the 10-frame wait with the spheres off, then standing.
    int end16 = FirstFrameOf(t, 0, 16) + 11;
    EXPECT_EQ(t[end16].spheres[0], 0);
    EXPECT_EQ(FirstFrameOf(t, 0, 0), end16 + 10);
    EXPECT_EQ(g_Robots[0].meleeActive, 0);
}

struct Branch {
    short after;     // the strike after which the second button is pressed
    short entry;     // the second-chain wind-up it leads to
    short strike;
    int waitAfter;   // frames from the strike's end to standing
};

TEST_F(JokerUpdateTest, TheSecondButtonBranchesIntoTheSecondChain) {
    const Branch branches[] = {{12, 23, 24, 16}, {14, 25, 26, 16}};
    for (const Branch& b : branches) {
        SCOPED_TRACE(b.after);
        SetUp();
        std::vector<short> ones;
        // Presses button 1 on the strikes before the branch: none for 12, and 12 alone for 14.
        for (short m = 12; m < b.after; m += 2) ones.push_back(m);
        Trace t = Run(kMelee1, 120, [&](Robot& r, int f, short* a) {
            PressDuring(1, ones)(r, f, a);
            PressDuring(2, {b.after})(r, f, a);
        });
        int entry = FirstFrameOf(t, 0, b.entry);
        ASSERT_GT(entry, 0);
        EXPECT_EQ(t[entry].action[0], ROBOT_ACTION_MELEE_2);
        EXPECT_EQ(g_NetInterp[0].pendingAction[0], ROBOT_ACTION_MELEE_2);
        int strike = FirstFrameOf(t, 0, b.strike);
        ASSERT_GT(strike, entry);
        EXPECT_TRUE(t[strike].sounds[RobotBench::SWORD1]);
        EXPECT_EQ(t[strike].spheres[0], 1);
        // The motion's duration plus one, since a motion of n frames ends on its frame n + 1, as
        // motion 5 of 20 frames ends at its 21st.
        const int end = strike + g_Robots[0].motionDurations[b.strike] + 1;
        EXPECT_EQ(t[end].spheres[0], 0) << "the wait switches the spheres off";
        EXPECT_EQ(FirstFrameOf(t, 0, 0), end + b.waitAfter);
    }
}

TEST_F(JokerUpdateTest, TheLastStrikeSpinsTheBodyFiftyEighthTurnsThenHolds) {
    Trace t = Run(kMelee1, 200, [](Robot& r, int f, short* a) {
        PressDuring(1, {12, 14})(r, f, a);
        PressDuring(2, {16})(r, f, a);
    });
    int spin = FirstFrameOf(t, 0, 28);
    ASSERT_GT(spin, 0);
    EXPECT_EQ(FirstFrameOf(t, 0, 27), FirstFrameOf(t, 0, 16) + 11);
    int turns = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        // The band brackets 0.707, the cosine of an eighth turn. Other frames must stay above
        // 0.9999, so a turn of another size fails and is not just left uncounted.
        if (t[i].turn < 0.75f && t[i].turn > 0.65f) {  // cos 45 degrees
            ++turns;
            EXPECT_EQ(t[i].motion[0], 28) << "frame " << i;
        } else {
            EXPECT_GT(t[i].turn, 0.9999f) << "frame " << i;
        }
    }
    // Motion 28 lasts 10 frames, so most of the 50 turns come while it is still held after its
    // end. The cosine does not show which way the body turns, so the direction is not pinned here.
    EXPECT_EQ(turns, 50);
    const int end = spin + 11;  // motion 28 lasts 10 frames
    EXPECT_EQ(FirstFrameOf(t, 0, 0), end + 60);
    // The hold after the spin has every sphere off.
    EXPECT_EQ(t[end + 49].spheres[0], 1);
    EXPECT_EQ(t[end + 51].spheres[0], 0);
}

TEST_F(JokerUpdateTest, TheAirAttackNeverChainsIntoTheFirstChain) {
    Robot& r = g_Robots[0];
    r.airState = 1;
    // The button is pressed again before each update, so a chain would be taken at whatever frame
    // the update looked for it.
    Trace t = Run(kAir, 60, [](Robot& r, int, short*) { r.meleeComboButton = 1; });
    EXPECT_EQ(MotionRuns(t, 0), (std::vector<short>{21, 22, 0}));
    int strike = FirstFrameOf(t, 0, 22);
    EXPECT_EQ(t[strike].spheres[0], 1);
    EXPECT_TRUE(t[strike].sounds[RobotBench::SWORD0]);
    EXPECT_EQ(FirstFrameOf(t, 0, 0), strike + 13 + 10);
}

TEST_F(JokerUpdateTest, TheSpecialStrikesCountingAShotPerChannelThenThrowsTheSwordOnce) {
    Robot& r = g_Robots[0];
    const int shotsBefore = g_BattleStats[0].shots;
    Trace t = Run(kSpecial, 80);
    const int strike = FirstFrameOf(t, 0, 41);
    EXPECT_EQ(strike, 25);
    EXPECT_EQ(t[strike].spheres[0], 1);
    EXPECT_EQ(t[strike].spheres[1], 1);
    EXPECT_EQ(g_BattleStats[0].shots - shotsBefore, 4) << "every channel ended 40 in one frame";
    // Frame 36, from 25 + 11. The list must match in full, so a second throw within the 80 frames
    // would fail here.
    EXPECT_EQ(Flags(t, &FrameTrace::optionFire), Frames{strike + 11});
    EXPECT_EQ(Sounds(t, RobotBench::SWORD0), Frames{strike + 11});
    EXPECT_EQ(r.optionAttackCounter, 1);
    // Held in 41 until the warp gives the robot back.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.back().motion[c], 41) << c;
}

TEST_F(JokerUpdateTest, DrivenHereItSendsEveryShot) {
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_GameState.localSlot = 0;
    g_NetPlayState.playerCount = 2;
    Run(kMain, LASER_FRAME + 1);
    // No Stand in between: the volley is requested during the laser's hold, yet still leaves at
    // frame 21.
    Run(kSub, 22);
    SetUp();
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_GameState.localSlot = 0;
    g_NetPlayState.playerCount = 2;
    Run(kSpecial, 40);
    // Frame numbers start again with each run, hence 28, then 21, then 36, the last being 25 + 11.
    const std::vector<Sent> expected = {{LASER_FRAME, 0, ATTACK_SLOT_MAIN, 1},
                                        {21, 0, ATTACK_SLOT_SUB, 0},
                                        {36, 0, ATTACK_SLOT_OPTION, 0}};
    EXPECT_EQ(senders.weaponStates, expected);
}

TEST_F(JokerUpdateTest, ARemoteHumanWaitsForItsPeerAndNeverDrawsTheTilts) {
    BecomeRemoteHuman();
    Robot& r = g_Robots[0];
    const uint8_t peer[8] = {11, 12, 13, 14, 15, 16, 17, 18};
    memcpy(r.mainSpreadBytes, peer, 8);
    for (short& a : g_NetInterp[0].pendingAction) a = ROBOT_ACTION_MAIN_WEAPON;
    // Slot -1 stands for no shot announced by the peer. The callback puts ATTACK_SLOT_MAIN there
    // before the update of frame 40, twelve frames after a robot driven here would have fired.
    g_NetInterp[0].pendingWeaponSlot = -1;
    GameSrand(5);
    Trace t = Run(kMain, 60, [](Robot&, int f, short*) {
        if (f == 40) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
    }, true);
    EXPECT_EQ(Flags(t, &FrameTrace::mainFire), Frames{40});
    EXPECT_EQ(memcmp(r.mainSpreadBytes, peer, 8), 0);
    // Were a tilt drawn during the run, this number would come from further along the sequence
    // than the first one after reseeding.
    const int next = GameRand();
    GameSrand(5);
    EXPECT_EQ(next, GameRand()) << "the game's sequence was not drawn from";
    EXPECT_TRUE(senders.weaponStates.empty());
}

}  // namespace
