// gyges' action state machine driven by scripted action sequences on a robot set up from the
// generated tree: the motion trace, the fire flags and their timing, the throw's choice of hammers
// and arm poses, a hammer sent off again, the wall values with the replay, both combos with the
// pounding's blasts and the spin's turns, the poses swapped at run time, the remote waits and the
// weapon states this machine sends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/gyges_parts.h"
#include "kits/gyges_tables.h"
#include "kits/kind_table.h"
#include "platform/os/paths.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "tests/kits/kit_test_support.h"
#include "tests/kits/kit_update_harness.h"
#include "tests/support/robot_fixture.h"
#include "weapons/explosions.h"

namespace {

// gyges's tests read the torso's frame as frame0.
struct FrameTrace : KitTraceFrame {
    // Filled by Run's record hook from channelFrame[0]. The spin test needs it because motion 28
    // follows itself there: MotionRuns shows one 28, while a frame0 of 0 marks each restart.
    short frame0;
};
typedef std::vector<FrameTrace> Trace;

// Installed by SetUp and shared by the tests. Fresh empties weaponStates, and Run stamps the frame
// before each update so a sent state carries the frame it left on.
RecordingSenders g_Sent;

// The recorder and reader of a replay, as far as the shot values go.
struct ShotValuesReplay : ReplayService {
    // RecordReplayItem copies the bytes, so the tests can still read them after the caller's
    // buffer is gone. values holds the matching value at the same index.
    std::vector<std::vector<uint8_t>> recorded;
    std::vector<int> values;
    uint8_t record[REPLAY_SHOT_VALUES_SIZE] = {};
    uint32_t recordValue = 0;
    // While this is false CurrentReplayRecord returns a default view. ReadReplayItem clears it, so
    // a test must set it again before it can offer another record.
    bool hasRecord = false;
    int reads = 0;
    void StartReplayFile() override {}
    int RecordReplayItem(const void* data, unsigned length, int value) override {
        const uint8_t* b = (const uint8_t*)data;
        recorded.push_back(std::vector<uint8_t>(b, b + length));
        values.push_back(value);
        return 1;
    }
    void RecordStateFrame(short, uint32_t) override {}
    // Drops the current record and counts the call. The count is how the replay test tells a
    // record that was consumed from one left waiting.
    uint8_t ReadReplayItem() override {
        ++reads;
        hasRecord = false;
        return 1;
    }
    uint8_t CheckStateFrame(short, int*) override { return 0; }
    // The view points into this object's record array rather than at a copy, so it follows later
    // changes to record and must not outlive the service.
    ReplayRecordView CurrentReplayRecord() override {
        ReplayRecordView v;
        if (!hasRecord) return v;
        v.length = REPLAY_SHOT_VALUES_SIZE;
        v.value = recordValue;
        v.payload = record;
        return v;
    }
    void FlushReplay() override {}
    void CloseReplay() override {}
};

// The fixture works on global state: robot 0, the game state, the senders, the sound table and the
// explosions. SetUp saves the spark count and the throw sound before changing them and TearDown
// puts them back, so other tests in the same program see their old values.
class GygesUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        keptSparks = g_GameState.sparkCount;
        keptMain = g_MainWeaponSounds[0][0];
        g_MainWeaponSounds[0][0] = &bench.sounds[RobotBench::MAIN];  // gyges' throw sound
        SetProgramFolderForTests(BuiltProgramFolder());
        // The senders and the program folder must be in place before Fresh, whose Setup loads the
        // robot from the generated tree.
        SetNetSenders(&g_Sent);
        Fresh();
    }
    void TearDown() override {
        SetNetSenders(nullptr);
        // A replay service is a local of its test's body and is already destroyed when TearDown
        // runs, so the pointer has to be cleared before anything can use it again.
        SetReplayService(nullptr);
        g_GameState.replayPlaying = g_GameState.replayRecording = 0;
        g_GameState.sparkCount = keptSparks;
        g_MainWeaponSounds[0][0] = keptMain;
        g_Explosions.ResetAll();
    }
    // Puts robot 0 and the globals around it back to a single-player start, so a test can run
    // several cases in a row. It leaves the replay flags and service alone, which the replay test
    // relies on, and it doesn't touch robot 1.
    void Fresh() {
        g_Robots[0].Release();
        g_GameState.gameMode = GAME_MODE_SINGLE;
        g_GameState.localSlot = 0;
        g_GameState.sparkCount = 10;
        g_GameState.battleRule = 0;
        g_NetPlayState = NetPlayState{};
        g_PlayerSlots[0].state = SLOT_HUMAN;
        ClearNetInterp();
        g_Sent.weaponStates.clear();
        g_Explosions.ResetAll();
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_GYGES, false);
        r.airState = 0;
        r.lockTarget = -1;
        r.inputDirection = 0;
        for (int f = 0; f < 3; ++f) r.Animate(nullptr, false);
    }

    // first: the first frame's requests; later frames request what runs, unless during changes them.
    Trace Run(const short first[4], int frames, std::function<void(Robot&, int, short*)> during = nullptr,
              bool remote = false) {
        // A run continues from the robot's present state; a clean start needs Fresh. Frame numbers
        // do begin again at 0 in each run, which is why three runs in the network test report
        // frames 17, 42 and 22.
        KitScript<FrameTrace> s = {"", {first[0], first[1], first[2], first[3]}, frames, nullptr, during, nullptr, remote};
        KitLoop<FrameTrace> loop;
        loop.counter = KIT_COUNTER_IS_FRAME;
        loop.beforeUpdate = [](Robot&, int f) { g_Sent.frame = f; };
        loop.record = [](FrameTrace& t, Robot& r) { t.frame0 = r.channelFrame[0]; };
        return RunKitScript(bench, loop, s);
    }

    RobotBench bench;
    int32_t keptSparks = 0;
    Sound* keptMain = nullptr;
};

// One request for each of the four motion channels; equal numbers move the whole body together.
// These are actions, not motions: action 4 plays motion 5, action 8 starts at motion 11, action 10
// at motion 27 and action 14 at motion 40.
const short kIdle[4] = {0, 0, 0, 0};
const short kThrow[4] = {4, 4, 4, 4};
const short kWalls[4] = {6, 6, 6, 6};
const short kMelee1[4] = {8, 8, 8, 8};
const short kMelee2[4] = {10, 10, 10, 10};
const short kSpecial[4] = {14, 14, 14, 14};

// Turns a flag field into a predicate for FramesWhere. The flags are inherited from KitTraceFrame,
// and a pointer to a base member converts to a pointer to a FrameTrace member by itself.
auto Where(uint8_t FrameTrace::*flag) {
    return [flag](const FrameTrace& f) { return f.*flag != 0; };
}
// From here on the plain name Sound in this namespace finds this function and hides the type that
// keptMain is declared with.
auto Sound(RobotBench::SoundId id) {
    return [id](const FrameTrace& f) { return f.sounds[id]; };
}

// Counts the records under index 0 alone; blasts filed under another index would not show up.
int LiveExplosions() {
    int n = 0;
    for (const Explosion& e : g_Explosions.records[0]) n += e.Live();
    return n;
}

// Compares parts first to first + count - 1 exactly, which suits rows that are copied rather than
// computed. A quaternion and its negative count as different although they turn alike. rows is
// indexed by part, so it must be a whole pose and not a slice: 0, 6 is the torso, 6, 4 the right
// arm and 10, 4 the left.
bool RowsAre(const Robot& r, short motion, const KitQuat* rows, short first, short count) {
    for (short i = first; i < first + count; ++i) {
        const D3DXQUATERNION& q = r.motionRotations[motion][i];
        if (q.x != rows[i].x || q.y != rows[i].y || q.z != rows[i].z || q.w != rows[i].w) return false;
    }
    return true;
}

// The pose as the kit's tables give it. The robot's own motionRotations are rewritten while it
// plays, so they are compared against this.
const KitQuat* Pose(short motion) { return KitPoseOfMotion(kGygesPoseGroups, GYGES_POSE_GROUPS, GygesPoseRows(), motion); }

TEST_F(GygesUpdateTest, ATapThrowsBothHammersAtTheEndOfTheWindUpAndHoldsEightFrames) {
    Trace t = Run(kThrow, 30);
    Robot& r = g_Robots[0];
    // A motion of duration d takes d + 1 frames here: motion 5 lasts 16, so the wind-up covers
    // frames 0 to 16 and the hammers leave on 17. Counting 17 as the first held frame, the eighth
    // is 24, where the stand returns.
    EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::mainFire)), Frames({17}));
    EXPECT_EQ(FramesWhere(t, Sound(RobotBench::MAIN)), Frames({17}));
    EXPECT_EQ(r.mainVolleyCount, 2);
    EXPECT_EQ(r.mainShots.nextShot, 0);
    EXPECT_EQ(FirstFrameOf(t, 0, 0), 24);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(MotionRuns(t, c), std::vector<short>({5, 0})) << c;
    EXPECT_EQ(r.mainAttackCounter, 8);
    // Outside network play nothing is sent.
    EXPECT_TRUE(g_Sent.weaponStates.empty());
}

// The held direction picks the hammers; the arm that does not throw keeps the stand.
TEST_F(GygesUpdateTest, TheHeldDirectionPicksTheHammersAndTheIdleArmStands) {
    // next is the index of the first hammer thrown and count is how many go from there. Direction
    // 7 gives count 1 and next 1, the left hammer alone; direction 0 gives count 2 and next 0,
    // both.
    struct Case {
        short direction;
        short count, next;
        bool rightStands, leftStands;
    } cases[] = {{3, 1, 0, false, true}, {2, 1, 0, false, true}, {4, 1, 0, false, true},
                 {7, 1, 1, true, false}, {6, 1, 1, true, false}, {8, 1, 1, true, false},
                 {0, 2, 0, false, false}, {1, 2, 0, false, false}, {5, 2, 0, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.direction);
        Fresh();
        Robot& r = g_Robots[0];
        r.inputDirection = k.direction;
        // One frame is enough, because the hammers and the arm rows are settled when the throw
        // starts, long before the launch on frame 17.
        Run(kThrow, 1);
        EXPECT_EQ(r.mainVolleyCount, k.count);
        EXPECT_EQ(r.mainShots.nextShot, k.next);
        EXPECT_EQ(RowsAre(r, 5, Pose(0), 6, 4), k.rightStands);
        EXPECT_EQ(RowsAre(r, 5, Pose(0), 10, 4), k.leftStands);
        if (!k.rightStands) {
            EXPECT_TRUE(RowsAre(r, 5, Pose(5), 6, 4));
        }
        EXPECT_TRUE(RowsAre(r, 5, Pose(5), 0, 6));  // the torso throws in every case
    }
}

// Which hammers count without a direction: in hand, or out with the hit spent.
TEST_F(GygesUpdateTest, WithoutADirectionTheHammersThatCountAreThrown) {
    // A hammer is left out when it is live with armed at 0. So {1, 0, 1, 0} throws none, {1, 1, 1,
    // 0} throws hammer 0, and {1, 0, 0, 0} skips hammer 0 and starts at 1.
    struct Case {
        uint8_t live0, armed0, live1, armed1;
        short count, next;
    } cases[] = {{0, 0, 0, 0, 2, 0}, {1, 0, 0, 0, 1, 1}, {0, 0, 1, 0, 1, 0},
                 {1, 0, 1, 0, 0, 0}, {1, 1, 1, 0, 1, 0}, {1, 1, 1, 1, 2, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << int(k.live0) << int(k.armed0) << int(k.live1) << int(k.armed1));
        Fresh();
        Robot& r = g_Robots[0];
        r.mainShots.live[0] = k.live0, r.mainShots.hitArmed[0] = k.armed0;
        r.mainShots.live[1] = k.live1, r.mainShots.hitArmed[1] = k.armed1;
        // A known start, so that a 1 afterwards can only come from the throw's own choice.
        r.mainShots.nextShot = 0;
        Trace t = Run(kThrow, 20);
        EXPECT_EQ(r.mainVolleyCount, k.count);
        EXPECT_EQ(r.mainShots.nextShot, k.next);
        // No hammer counts: nothing is launched, but the throw and its sound run.
        const bool launches = (k.count >= 1 && !(k.next == 0 ? k.live0 : k.live1)) || (k.count == 2 && !k.live1);
        // A chosen hammer that is already live is sent off again without raising mainFire, so the
        // flag is expected only if a chosen one is not live. With {1, 1, 1, 1} both are chosen and
        // no flag appears, yet the sound still plays on frame 17.
        EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::mainFire)).size(), launches ? 1u : 0u);
        EXPECT_EQ(FramesWhere(t, Sound(RobotBench::MAIN)), Frames({17}));
    }
}

TEST_F(GygesUpdateTest, AThrowWhileAHammerIsOutSendsItOffAgainTowardTheTarget) {
    Robot& r = g_Robots[0];
    Robot& other = g_Robots[1];
    other.Release();
    other.team = 1;
    other.Setup(false, 1, ROBOT_KIND_BACC, false);
    r.lockTarget = 1;
    ShotTable& m = r.mainShots;
    // state, deflectedBy and frames get values the resend has to replace, so the checks below
    // can't pass on leftovers.
    m.live[0] = 1, m.hitArmed[0] = 1, m.state[0] = 1, m.deflectedBy[0] = 3, m.frames[0] = 60;
    D3DXVECTOR3 at;
    r.GetAimPoint(&at, 1, false, r.subTargetKind, r.subTargetSlot, 0);
    // Places the hammer at (4, 0, 3) from the aim point. The way back is (-4, 0, -3) with length
    // 5, which gives the direction (-0.8, 0, -0.6) checked below.
    m.position[0] = at + D3DXVECTOR3(4, 0, 3);
    m.direction[0] = D3DXVECTOR3(1, 0, 0);
    r.inputDirection = 3;  // the right hammer alone
    Run(kThrow, 1);
    EXPECT_TRUE(RowsAre(r, 5, GygesHammerOutThrowPose(), 6, 4)) << "the arm hauls at its chain";
    // Carries on the same throw. The first frame was spent above, so the end of the wind-up falls
    // on frame 16 of this run.
    Trace t = Run(kThrow, 20);
    EXPECT_TRUE(FramesWhere(t, Where(&FrameTrace::mainFire)).empty()) << "no new hammer";
    EXPECT_EQ(m.hitArmed[0], 0);
    EXPECT_EQ(m.deflectedBy[0], -1);
    EXPECT_EQ(m.state[0], 0);
    EXPECT_EQ(m.target[0].robot, 1);
    EXPECT_EQ(m.target[0].targetClass, SHOT_TARGET_ROBOT);
    // frames counts up: 45 / 0.7 is about 64.3, and 64.3 - 45 leaves 19.3 already used, cut to 19
    // in place of the 60 set above.
    EXPECT_EQ(m.frames[0], 19) << "70 per cent of 45 / 0.7 left";
    EXPECT_NEAR(m.direction[0].x, -0.8f, 1e-3f);
    EXPECT_NEAR(m.direction[0].z, -0.6f, 1e-3f);
    // Neither Fresh nor TearDown releases robot 1, so the test that set it up has to.
    other.Release();
}

TEST_F(GygesUpdateTest, AHammerResentWithoutAnAimOrAtItsOwnPointStaysFinite) {
    Robot& r = g_Robots[0];
    ShotTable& m = r.mainShots;
    m.live[0] = 1, m.hitArmed[0] = 1;
    m.position[0] = D3DXVECTOR3(1, 1, 1);
    m.direction[0] = D3DXVECTOR3(0, 0, 0);  // a hammer at rest: the aim point is its own position
    r.inputDirection = 3;
    Run(kThrow, 20);
    EXPECT_TRUE(std::isfinite(m.direction[0].x) && std::isfinite(m.direction[0].y) && std::isfinite(m.direction[0].z));
    // Aim point minus position is the zero vector here, and dividing it by its length would give
    // NaN. The test asks for some unit direction and leaves open which one.
    EXPECT_NEAR(D3DXVec3Length(&m.direction[0]), 1.0f, 1e-5f);
}

TEST_F(GygesUpdateTest, TheWallsRiseOnceWithEightValuesAndHoldTwentyFrames) {
    Robot& r = g_Robots[0];
    r.subFiring = 0;  // a kind before may have left it raised
    Trace t = Run(kWalls, 70);
    EXPECT_EQ(FramesWhere(t, Sound(RobotBench::CHARGE)), Frames({0}));
    // Motion 8 lasts 30, so motion 9 begins on frame 31; that one lasts 10, so the walls rise on
    // 42. Frames 42 to 61 are the twenty held ones.
    EXPECT_EQ(FirstFrameOf(t, 0, 9), 31);
    EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::subFire)), Frames({42}));
    EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SUB)), Frames({42}));
    EXPECT_EQ(FirstFrameOf(t, 0, 0), 61);
    EXPECT_EQ(r.subFiring, 0);
    int spread = 0;
    // The values are drawn, so the test can't name them. It checks their range and counts the
    // bytes that differ from the first; eight equal ones would leave spread at 0.
    for (uint8_t v : r.mainSpreadBytes) {
        EXPECT_LE(v, 100);
        spread += v != r.mainSpreadBytes[0];
    }
    EXPECT_GT(spread, 0) << "eight values drawn, not one";
}

TEST_F(GygesUpdateTest, AReplayRecordsTheWallValuesAndPlaysThemBack) {
    ShotValuesReplay replay;
    SetReplayService(&replay);
    g_GameState.replayRecording = 1;
    Robot& r = g_Robots[0];
    // 45 frames go just past frame 42, where the walls rise.
    Run(kWalls, 45);
    ASSERT_EQ(replay.recorded.size(), 1u);
    // Byte 0 is the 13 checked next and the eight wall values fill bytes 4 to 11. Bytes 1 to 3 are
    // not checked.
    ASSERT_EQ(replay.recorded[0].size(), 12u);
    EXPECT_EQ(replay.recorded[0][0], 13);
    EXPECT_EQ(replay.values[0], 0);
    uint8_t drawn[8];
    std::memcpy(drawn, r.mainSpreadBytes, 8);
    EXPECT_EQ(std::memcmp(replay.recorded[0].data() + 4, drawn, 8), 0);

    // Played back: the record's values in place of drawing, and the reader moves on.
    Fresh();
    g_GameState.replayRecording = 0;
    g_GameState.replayPlaying = 1;
    std::memcpy(replay.record, replay.recorded[0].data(), 12);
    replay.recordValue = 0;
    replay.hasRecord = true;
    // Drawn values stay at or below 100, so 200 can be neither a fresh draw nor the recorded data.
    // If it is still there after the run, nothing was written.
    std::memset(r.mainSpreadBytes, 200, 8);
    Run(kWalls, 45);
    EXPECT_EQ(std::memcmp(r.mainSpreadBytes, drawn, 8), 0);
    EXPECT_EQ(replay.reads, 1);
    EXPECT_EQ(replay.recorded.size(), 1u) << "nothing recorded while playing";

    // Another robot's record: logged, the values stay and the reader waits.
    Fresh();
    replay.recordValue = 3;
    // The playback above consumed the record, so it has to be offered again. replayPlaying is
    // still 1 because Fresh doesn't reset it.
    replay.hasRecord = true;
    std::memset(r.mainSpreadBytes, 200, 8);
    Run(kWalls, 45);
    for (uint8_t v : r.mainSpreadBytes) EXPECT_EQ(v, 200);
    EXPECT_EQ(replay.reads, 1);
    EXPECT_NE(bench.Log().find("リプレイデータ不整合(2)!!"), std::string::npos);
}

TEST_F(GygesUpdateTest, TheWaveLeavesOnceAndHoldsTenFrames) {
    Trace t = Run(kSpecial, 40);
    EXPECT_EQ(MotionRuns(t, 0), std::vector<short>({40, 41, 0}));
    // Motions 40 and 41 last 12 and 8, so they take 13 + 9 = 22 frames and the wave leaves on
    // frame 22. Frames 22 to 31 are the ten held ones.
    EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::optionFire)), Frames({22}));
    EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SUB)), Frames({22}));
    EXPECT_EQ(FirstFrameOf(t, 0, 0), 31);
}

TEST_F(GygesUpdateTest, DrivenInANetworkBattleItSendsEachWeaponState) {
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_NetPlayState.playerCount = 2;
    // The three runs follow each other without Fresh, which would clear the sent states and the
    // network mode. Each is long enough to reach the stand again (frames 24, 61 and 31), so the
    // next action starts from it.
    Run(kThrow, 30);
    Run(kWalls, 70);
    Run(kSpecial, 40);
    // The throw carries the last wall values (operation 1); walls and wave carry none.
    EXPECT_EQ(g_Sent.weaponStates,
              std::vector<Sent>({{17, 0, ATTACK_SLOT_MAIN, 1}, {42, 0, ATTACK_SLOT_SUB, 0}, {22, 0, ATTACK_SLOT_OPTION, 0}}));
}

TEST_F(GygesUpdateTest, ARemoteGygesWaitsForItsPeerAtEveryWeapon) {
    BecomeRemoteHuman();
    for (const short* a : {kThrow, kWalls, kSpecial}) {
        SCOPED_TRACE(a[0]);
        Fresh();
        // Fresh returns the game to single play and clears the interpolation state, so the remote
        // setup must be repeated after it, and the pending actions filled in after that.
        BecomeRemoteHuman();
        for (int c = 0; c < 4; ++c) g_NetInterp[0].pendingAction[c] = a[0];
        g_NetInterp[0].pendingWeaponSlot = -1;
        Robot& r = g_Robots[0];
        // A marker that must survive: if the remote robot drew wall values of its own, the sevens
        // would be overwritten.
        std::memset(r.mainSpreadBytes, 7, 8);
        Trace t = Run(kIdle, 90, [](Robot&, int f, short*) {
            // Frame 80 lies well after the frames on which a local robot fires these weapons (17,
            // 42 and 22), so a shot on 80 shows that it waited for the peer's word.
            if (f == 80) g_NetInterp[0].pendingWeaponSlot = 0;
        }, true);
        const Frames fired = FramesWhere(t, [](const FrameTrace& f) { return f.mainFire || f.subFire || f.optionFire; });
        EXPECT_EQ(fired, Frames({80}));
        for (uint8_t v : r.mainSpreadBytes) EXPECT_EQ(v, 7) << "a remote robot keeps its peer's values";
        EXPECT_TRUE(g_Sent.weaponStates.empty());
    }
}

TEST_F(GygesUpdateTest, TheFirstChainRunsRightThenLeftAndBranchesOnlyInMeleeMode) {
    struct Case {
        const char* name;
        short at12, at14;  // the combo button pressed during 12 and during 14 (-1 none)
        uint8_t ranged;
        std::vector<short> runs;
    } cases[] = {
        {"one strike", -1, -1, 0, {11, 12, 0}},
        {"right then left", 1, -1, 0, {11, 12, 13, 14, 0}},
        {"no third strike", 1, 1, 0, {11, 12, 13, 14, 0}},
        {"single blow", 2, -1, 0, {11, 12, 23, 24, 0}},
        {"pounding", 1, 2, 0, {11, 12, 13, 14, 25, 26, 25, 26, 25, 26, 25, 26, 0}},
        {"ranged mode keeps the first chain", 2, -1, 1, {11, 12, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        Robot& r = g_Robots[0];
        r.rangedMode = k.ranged;
        r.explosionDuration[6] = 1000;  // every blast stays to be counted
        // The button is set again on each frame the torso spends in motion 12 or 14, so the press
        // is there whichever frame of the strike reads it.
        Trace t = Run(kMelee1, 220, [&](Robot& rr, int, short*) {
            if (rr.channelMotion[0] == 12 && k.at12 >= 0) rr.meleeComboButton = k.at12;
            if (rr.channelMotion[0] == 14 && k.at14 >= 0) rr.meleeComboButton = k.at14;
        });
        for (int c = 0; c < 4; ++c) EXPECT_EQ(MotionRuns(t, c), k.runs) << c;
        // The right strike switches the right pair on, the left strike the left pair.
        const int right = FirstFrameOf(t, 0, 12), left = FirstFrameOf(t, 0, 14);
        // Spheres 0 and 1 sit on the right hand and hammer, 2 and 3 on the left ones.
        EXPECT_TRUE(t[right].spheres[0] && t[right].spheres[1] && !t[right].spheres[2]);
        if (left >= 0) {
            EXPECT_TRUE(t[left].spheres[2] && t[left].spheres[3] && !t[left].spheres[0]);
        }
        // The length picks out the pounding case: four strike motions, four pairs of 25 and 26,
        // and the stand make 13. A new case of that length, or a change to the pounding's runs,
        // needs this test changed too.
        EXPECT_EQ(LiveExplosions(), k.runs.size() == 13 ? 6 : 0) << "six pounding blasts";
        EXPECT_EQ(r.meleeActive, 0);
    }
}

TEST_F(GygesUpdateTest, TheSpinTurnsSixHalfTurnsWithEveryHammerSphereOn) {
    Robot& r = g_Robots[0];
    const short root = r.partRole[PART_ROLE_ROOT];
    // w at 0 means not captured yet. The hook stores the root's target on the first frame where
    // specialCounter is 6; the captured w is about 0.9986, so later frames leave it alone.
    D3DXQUATERNION turned(0, 0, 0, 0);
    Trace t = Run(kMelee2, 140, [&](Robot& rr, int, short*) {
        if (rr.specialCounter == 6 && turned.w == 0) turned = rr.blendTargetRotations[root];
    });
    for (int c = 0; c < 4; ++c) EXPECT_EQ(MotionRuns(t, c), std::vector<short>({27, 28, 0})) << c;
    int starts = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].motion[0] != 28) continue;
        starts += t[i].frame0 == 0;
        // The spheres are checked while the counter is below 6, during the turns. The seventh
        // pass, after the last turn, is left open.
        if (t[i].counter < 6) {
            EXPECT_TRUE(t[i].spheres[0] && t[i].spheres[1] && t[i].spheres[2] && t[i].spheres[3]) << i;
        }
    }
    EXPECT_EQ(starts, 7) << "motion 28 seven times";
    EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SWORD1)).size(), 1u) << "one strike under one shot id";
    // Six turns of -179 degrees about the root's Y: 6 degrees short of three full turns.
    EXPECT_NEAR(std::fabs(turned.y), std::sin(3 * 0.017453293f), 2e-3f);
    EXPECT_NEAR(std::fabs(turned.w), std::cos(3 * 0.017453293f), 2e-3f);
    EXPECT_EQ(t.back().motion[0], 0);
}

TEST_F(GygesUpdateTest, BelowHalfShieldTheGuardIsMirroredForGood) {
    const short kGuard[4] = {3, 3, 3, 3};
    auto guarding = [](Robot&, int, short* a) {
        for (int c = 0; c < 4; ++c) a[c] = 3;
    };
    Robot& r = g_Robots[0];
    // 801 here and 799 below lie on either side of the limit, so the pair pins where the guard
    // changes.
    r.shield = 801;
    Trace t = Run(kGuard, 10, guarding);
    EXPECT_EQ(t[0].requested[1], 3);
    EXPECT_TRUE(RowsAre(r, 4, Pose(4), 0, KIT_MAX_PARTS));
    r.shield = 799;
    t = Run(kGuard, 10, [](Robot&, int, short* a) {
        for (int c = 0; c < 4; ++c) a[c] = 3;
    });
    // On the frame of the swap the two arm channels have their request turned to 0 while the torso
    // keeps its guard. By the last frame the arms are in motion 4 again, now with the mirrored
    // rows.
    EXPECT_EQ(t[0].requested[1], 0) << "the arms start their guard over";
    EXPECT_EQ(t[0].requested[2], 0);
    EXPECT_EQ(t[0].requested[0], 3);
    EXPECT_TRUE(RowsAre(r, 4, GygesMirroredGuardPose(), 0, KIT_MAX_PARTS));
    EXPECT_EQ(t.back().motion[1], 4);
    r.shield = r.maxShield;  // refilled: it stays mirrored
    t = Run(kGuard, 3, [](Robot&, int, short* a) {
        for (int c = 0; c < 4; ++c) a[c] = 3;
    });
    EXPECT_EQ(t[0].requested[1], 3);
    EXPECT_TRUE(RowsAre(r, 4, GygesMirroredGuardPose(), 0, KIT_MAX_PARTS));
}

TEST_F(GygesUpdateTest, LeavingTheGroundInTheDashBlendsTheAirPoseIn) {
    const short kDash[4] = {2, 2, 2, 2};
    Robot& r = g_Robots[0];
    Trace t = Run(kDash, 8, [](Robot& rr, int f, short* a) {
        if (f == 4) rr.airState = 1;
        for (int c = 0; c < 4; ++c) a[c] = 2;
    });
    // Takeoff on frame 4 turns that one request to 0, so motion 3 breaks off for a frame and
    // starts again on frame 5 with the air rows.
    for (int f = 0; f < 8; ++f) EXPECT_EQ(t[f].requested[0], f == 4 ? 0 : 2) << f;
    EXPECT_EQ(t[3].motion[0], 3);
    EXPECT_EQ(t[4].motion[0], 0);
    EXPECT_EQ(t[5].motion[0], 3);
    EXPECT_TRUE(RowsAre(r, 3, GygesAirPose(), 0, KIT_MAX_PARTS));
    // Back on the ground a new dash starts with the ground pose.
    r.airState = 0;
    // The idle frame ends the old dash; without it the next run would carry on motion 3 instead of
    // starting a new one.
    Run(kIdle, 1);
    Run(kDash, 1);
    EXPECT_TRUE(RowsAre(r, 3, Pose(3), 0, KIT_MAX_PARTS));
    // Already airborne when the dash starts: the air pose at once, no restart.
    r.airState = 1;
    Run(kIdle, 1);
    t = Run(kDash, 3, [](Robot&, int, short* a) {
        for (int c = 0; c < 4; ++c) a[c] = 2;
    });
    for (const FrameTrace& f : t) EXPECT_EQ(f.requested[0], 2);
    EXPECT_TRUE(RowsAre(r, 3, GygesAirPose(), 0, KIT_MAX_PARTS));
}

TEST_F(GygesUpdateTest, LandingModeChangeAndReactionsEndAsEveryKitsDo) {
    const short kLanding[4] = {5, 5, 5, 5}, kChange[4] = {7, 7, 7, 7}, kKnockBack[4] = {11, 11, 11, 11};
    Robot& r = g_Robots[0];
    r.landingFrames = 0;
    Trace t = Run(kLanding, 30);
    EXPECT_EQ(MotionRuns(t, 0), std::vector<short>({7, 0}));
    EXPECT_EQ(r.actionLock, 0);
    // The change flips the mode, so it is compared with the value before the run rather than with
    // a fixed one.
    const uint8_t mode = r.rangedMode;
    t = Run(kChange, 8);
    EXPECT_NE(r.rangedMode, mode);
    EXPECT_EQ(FramesWhere(t, Sound(RobotBench::CHANGE)).size(), 1u);
    // No hit happens in this test, so the stun a hit would leave is set by hand before the
    // knock-back is requested.
    r.stunFrames = 4;
    r.stunElapsed = 0;
    t = Run(kKnockBack, 20);
    EXPECT_EQ(MotionRuns(t, 0), std::vector<short>({35, 36, 0}));
}

}  // namespace
