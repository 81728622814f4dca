// Battles recorded through the runner and played back from their files: every robot stands where
// it stood in the recorded battle after each frame, no record mismatches, the same side wins, and
// the playback ends in the frame in which the recording did.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/app.h"
#include "engine/debug_log.h"
#include "engine/input.h"
#include "frontend/replay_file.h"
#include "frontend/replay_scene.h"
#include "game/battle_scene.h"
#include "platform/input/fake_input.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"

namespace {

// Where each robot stands after a frame, and the gauges its fights and moves change.
struct Positions {
    short state[ROBOT_COUNT];
    D3DXVECTOR3 at[ROBOT_COUNT];
    short armour[ROBOT_COUNT], boost[ROBOT_COUNT];
};

Positions Snapshot() {
    Positions p;
    for (int i = 0; i < ROBOT_COUNT; ++i) {
        p.state[i] = g_Robots[i].state;
        g_Robots[i].headingNode.GetLocalPosition(&p.at[i]);
        p.armour[i] = g_Robots[i].armour;
        p.boost[i] = g_Robots[i].boost;
    }
    return p;
}

struct Playback {
    int frames = 0;
    int framesApart = 0;  // frames after which a robot stood elsewhere or held other gauges than in the recording
    int firstApart = -1;
    bool backToReplayScreen = false;
    short potential[2] = {0, 0};
};

class ReplayBattleTest : public BattleStage {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.Path() + "/replay");
        snprintf(g_DebugLogPath, sizeof g_DebugLogPath, "%s/debug.txt", folder.Path().c_str());
    }
    void TearDown() override { g_DebugLogPath[0] = 0; }

    std::string Log() { return folder.Exists("debug.txt") ? folder.Read("debug.txt") : std::string(); }
    std::string ReplayPath() { return folder.Path() + "/replay/zv-00.rep"; }

    // Records the battle, keeping where every robot stood after each frame.
    BattleOutcome Record(BattlePlan plan, const std::function<void(int)>& eachFrame = {}) {
        plan.recordReplay = true;
        recorded.clear();
        return runner->Run(plan, [&](int frame) {
            recorded.push_back(Snapshot());
            if (eachFrame) eachFrame(frame);
        });
    }

    // Plays the replay as the replay screen starts it, from another point of the random sequence,
    // comparing each frame with the recording.
    Playback Play(int frameCap) {
        Playback out;
        EXPECT_TRUE(runner->BeginPlayback(ReplayPath(), 12345));
        while (g_App.scene == BattleScene && out.frames < frameCap) {
            RunFrame();
            const Positions now = Snapshot();
            // The battle's last frame ends with its release: nothing is left to compare.
            if (out.frames < (int)recorded.size() && g_App.scene == BattleScene) {
                const Positions& then = recorded[out.frames];
                bool apart = false;
                for (int i = 0; i < ROBOT_COUNT; ++i)
                    if (now.state[i] != then.state[i] ||
                        (then.state[i] == ROBOT_STATE_ACTIVE &&
                         (!(now.at[i] == then.at[i]) || now.armour[i] != then.armour[i] || now.boost[i] != then.boost[i])))
                        apart = true;
                if (apart && out.firstApart < 0) out.firstApart = out.frames + 1;
                out.framesApart += apart;
            }
            ++out.frames;
        }
        out.backToReplayScreen = g_App.scene == ReplayScene;
        out.potential[0] = g_TeamPotential[0];
        out.potential[1] = g_TeamPotential[1];
        runner->EndBattle();
        return out;
    }

    std::vector<Positions> recorded;
    const std::string kMismatch = "リプレイデータ不整合";
};

short Winner(const short potential[2]) {
    const bool red = potential[0] >= 0, blue = potential[1] >= 0;
    return red && blue ? WINNER_CAPPED : red ? WINNER_RED : blue ? WINNER_BLUE : WINNER_NONE;
}

TEST_F(ReplayBattleTest, ARecordedBattleOfTwoComputersPlaysBackFrameForFrame) {
    BattlePlan plan;
    plan.seed = 7;
    plan.kinds = {ROBOT_KIND_BACC, ROBOT_KIND_BACC};
    const BattleOutcome o = Record(plan);
    ASSERT_TRUE(o.ended) << DescribeOutcome(o);
    ASSERT_TRUE(folder.Exists("replay/zv-00.rep"));
    ASSERT_EQ(recorded.size(), (size_t)o.frames);

    const Playback p = Play(o.frames + 30);
    EXPECT_EQ(p.frames, o.frames);
    EXPECT_TRUE(p.backToReplayScreen);
    EXPECT_EQ(p.framesApart, 0) << "first at frame " << p.firstApart;
    EXPECT_EQ(Winner(p.potential), o.winner);
    EXPECT_EQ(Log().find(kMismatch), std::string::npos);
}

TEST_F(ReplayBattleTest, ASpectatingRecordingEndedWithEscapeEndsItsPlayback) {
    BattlePlan plan;
    plan.seed = 3;
    plan.kinds = {ROBOT_KIND_BACC, ROBOT_KIND_BACC};
    plan.watchedSlot = WATCH_FREE_CAMERA;
    const int quitAt = 120;
    const BattleOutcome o = Record(plan, [&](int frame) {
        if (frame == quitAt) runner->Input().keys[DIK_ESCAPE] = 0x80;
    });
    runner->Input().keys[DIK_ESCAPE] = 0;
    ASSERT_FALSE(o.ended) << DescribeOutcome(o);
    ASSERT_EQ(o.frames, quitAt + 1);
    // Each frame closes with the marker of the local slot, carrying the frame's last robot word.
    const std::string file = folder.Read("replay/zv-00.rep");
    int markers = 0;
    uint32_t lastWord = 0;
    for (size_t at = REPLAY_HEADER_SIZE; at + 6 <= file.size();) {
        const uint16_t length = (uint16_t)((uint8_t)file[at] | ((uint8_t)file[at + 1] << 8));
        uint32_t word = 0;
        if (length >= 4) memcpy(&word, file.data() + at + 6, 4);
        if (length == REPLAY_STATE_FRAME_SIZE && (word & 15) == REPLAY_KIND_STATE_FRAME) {
            if (((word >> 18) & 7) == 1) {
                ++markers;
                EXPECT_EQ(word, lastWord | (1u << 18)) << "marker " << markers;
            } else {
                lastWord = word;
            }
        }
        at += 6 + length;
    }
    EXPECT_EQ(markers, o.frames);

    const Playback p = Play(o.frames + 30);
    EXPECT_EQ(p.frames, o.frames);
    EXPECT_TRUE(p.backToReplayScreen);
    EXPECT_EQ(p.framesApart, 0) << "first at frame " << p.firstApart;
    EXPECT_EQ(Log().find(kMismatch), std::string::npos);
}

// The runner's own recording and playback: a battle stopped at the cap keeps its last frames (the
// recorder's buffer is written out), and its playback ends in the same frame, state and hash.
TEST_F(ReplayBattleTest, TheRunnerPlaysABattleStoppedAtTheCapBackToTheSameEnd) {
    BattlePlan plan;
    plan.seed = 7;
    plan.kinds = {ROBOT_KIND_BACC, ROBOT_KIND_GIGA};
    plan.frameCap = 300;
    plan.recordPath = folder.Path() + "/capped.rep";
    const BattleOutcome o = runner->Run(plan);
    ASSERT_EQ(o.winner, WINNER_CAPPED) << DescribeOutcome(o);
    EXPECT_FALSE(folder.Exists("replay/zv-00.rep")) << "the numbered files are left alone";

    BattleOutcome p;
    ASSERT_TRUE(runner->Replay(plan.recordPath, 100000, &p));
    EXPECT_EQ(DescribeOutcome(p), DescribeOutcome(o));
    EXPECT_EQ(Log().find(kMismatch), std::string::npos);
    // Played again from the same file, the same end.
    BattleOutcome again;
    ASSERT_TRUE(runner->Replay(plan.recordPath, 100000, &again));
    EXPECT_EQ(again.hash, p.hash);
    EXPECT_FALSE(runner->Replay(folder.Path() + "/missing.rep", 100000, &again));
}

}  // namespace
