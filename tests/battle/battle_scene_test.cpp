// One battle frame and the way out of a battle: single play to its end by potential, Escape, the
// frame counter, the drivers of the slots, remote robots eased toward their peers' reports.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/app.h"
#include "engine/input.h"
#include "frontend/text_input_box.h"
#include "game/arena.h"
#include "game/battle_drawing.h"
#include "game/battle_drivers.h"
#include "game/battle_next_scenes.h"
#include "game/battle_scene.h"
#include "game/battle_setup.h"
#include "game/input_bits.h"
#include "platform/input/fake_input.h"
#include "robot/battle_stats.h"
#include "robot/message_log.h"
#include "engine/frame_timer.h"
#include "weapons/direction_markers.h"
#include "weapons/explosions.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "tests/battle/battle_stage.h"

namespace {

// The setup and the intro's hand-over: the battle scene is installed.
class BattleFrames : public BattleStage {
protected:
    // Puts a human in slot 0 against a computer in slot 1 and plays the intro through to the
    // battle. On return the battle scene is installed, so a test may call BattleScene itself or go
    // through RunFrame.
    void StartBaccPair(short rule = 0) {
        Choose(0, rule, {{SLOT_HUMAN, 0, ROBOT_KIND_BACC, 1}, {SLOT_COMPUTER, 1, ROBOT_KIND_BACC, 1}});
        RunSetup();
        ASSERT_EQ(g_App.scene, SingleIntroScene);
        // The limit keeps an intro that never hands over from hanging the test; the assertion
        // after the loop reports it.
        for (int n = 0; g_App.scene == SingleIntroScene && n < 1000; ++n) RunFrame();
        ASSERT_EQ(g_App.scene, BattleScene);
        ASSERT_EQ(g_GameState.inBattle, 1);
    }
    // A held key has its high bit set, as DirectInput reports it. The key stays down until it is
    // cleared, so each press needs its release.
    void SetKey(int key, bool down) { runner->Input().keys[key] = down ? 0x80 : 0; }
};

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

}  // namespace

TEST_F(BattleStage, TwoComputerBaccsFightToTheEndByPotentialAndTheResultFollows) {
    BattlePlan plan;
    plan.seed = 7;
    plan.kinds = {ROBOT_KIND_BACC, ROBOT_KIND_BACC};
    plan.rule = 0;
    // Follows each team's minimum over all frames. decidedAt keeps the first frame in which
    // BattleDecided holds, and stays -1 if none does.
    short lowest[2] = {2, 2};
    int decidedAt = -1;
    const BattleOutcome o = runner->Run(plan, [&](int frame) {
        for (int t = 0; t < 2; ++t) lowest[t] = std::min(lowest[t], g_TeamPotential[t]);
        if (decidedAt < 0 && BattleDecided()) decidedAt = frame;
    });
    ASSERT_TRUE(o.ended) << DescribeOutcome(o);
    EXPECT_TRUE(o.reachedResult);
    // The frame in which a team's potential fell below 0 is the battle's last.
    EXPECT_EQ(decidedAt, o.frames);
    // Ending below the cap shows that the potential, and not the frame limit, stopped the battle.
    EXPECT_LT(o.frames, plan.frameCap);
    ASSERT_TRUE(o.winner == WINNER_RED || o.winner == WINNER_BLUE) << DescribeOutcome(o);
    const short loser = o.winner == WINNER_RED ? 1 : 0;
    EXPECT_LT(lowest[loser], 0);
    // Each team pays for one return of its robot (weight 2) before the second loss ends it.
    EXPECT_EQ(lowest[1 - loser], 0);
    // Two kills match the two losses. Team and slot numbers coincide here because each team has
    // one robot.
    EXPECT_EQ(g_BattleStats[o.winner == WINNER_RED ? 0 : 1].kills, 2);
    EXPECT_EQ(g_GameState.inBattle, 0);
    // The runner released the battle after it.
    for (const Robot& r : g_Robots) EXPECT_EQ(r.state, ROBOT_STATE_ABSENT);
}

TEST_F(BattleFrames, EscapeLeavesForTheSetupAndReleasesTheBattle) {
    StartBaccPair();
    for (int i = 0; i < 5; ++i) RunFrame();
    // The key is down for exactly one frame, which has to be enough to leave. The way out leads
    // back to the setup and not to the result.
    SetKey(DIK_ESCAPE, true);
    RunFrame();
    SetKey(DIK_ESCAPE, false);
    EXPECT_EQ(g_App.scene, SingleSetupScene);
    EXPECT_EQ(g_GameState.inBattle, 0);
    for (const Robot& r : g_Robots) EXPECT_EQ(r.state, ROBOT_STATE_ABSENT);
    EXPECT_EQ(g_Arena.meshCount, 0);
    // The battle's message lines go with it.
    for (const HudBlock& block : g_HudBlocks)
        for (const Texture& t : block.messageTextures) EXPECT_EQ(t.texture, nullptr);
}

TEST_F(BattleFrames, ShuttingTheGameDownInABattleReleasesIt) {
    StartBaccPair();
    RunFrame();
    // Shows that something is loaded, so the zero after the shut-down proves a release.
    ASSERT_GT(g_Arena.meshCount, 0);
    runner.reset();  // the game's shut-down, then the platform's
    EXPECT_EQ(g_Arena.meshCount, 0);
    for (const Robot& r : g_Robots) {
        EXPECT_EQ(r.state, ROBOT_STATE_ABSENT);
        // The first part stands for the robot's meshes: its pointer must be cleared as well as the
        // robot marked absent.
        EXPECT_EQ(r.partMeshes[0].d3dxMesh, nullptr);
    }
}

TEST_F(BattleFrames, EscapeDoesNothingWhileTheChatBoxIsOpen) {
    StartBaccPair();
    // Only the flag is set, with no text box opened, so the flag alone must hold Escape back.
    g_ChatOpen = 1;
    SetKey(DIK_ESCAPE, true);
    RunFrame();
    SetKey(DIK_ESCAPE, false);
    // The flag is global, so it is cleared before the checks and cannot reach the next test.
    g_ChatOpen = 0;
    EXPECT_EQ(g_App.scene, BattleScene);
    EXPECT_EQ(g_Robots[0].state, ROBOT_STATE_ACTIVE);
}

TEST_F(BattleFrames, TheFrameCounterRunsToNineHundredNinetyNineAndStartsAgain) {
    StartBaccPair();
    g_GameState.frameCounter = 998;
    const uint8_t toggle = g_GameState.frameToggle;
    // From 998 the next values are 999, then 0 and 1, so 999 is itself used and 1000 never
    // appears. BattleScene is called directly to advance exactly one frame each time.
    const short seen[] = {999, 0, 1};
    for (short want : seen) {
        BattleScene();
        EXPECT_EQ(g_GameState.frameCounter, want);
    }
    // Three flips come out the same as one.
    EXPECT_EQ(g_GameState.frameToggle, toggle ^ 1);
}

TEST_F(BattleFrames, WhileTheChatBoxIsOpenOnlyEveryThirtiethFrameIsDrawn) {
    StartBaccPair();
    g_ChatOpen = 1;
    // The counter is judged as it stands on entry, before the frame advances it: 58 and 59 leave
    // remainders of 28 and 29 and skip the drawing, 60 leaves 0 and draws.
    g_GameState.frameCounter = 58;
    BattleScene();
    EXPECT_EQ(g_GameState.skipDraw, 1);
    BattleScene();  // the counter was 59
    EXPECT_EQ(g_GameState.skipDraw, 1);
    BattleScene();  // 60
    EXPECT_EQ(g_GameState.skipDraw, 0);
    g_ChatOpen = 0;
}

// A frame the timer gives up drawing still runs every game step the drawing used to carry.
TEST_F(BattleFrames, AFrameWhoseDrawingIsSkippedStillAgesWhatTheGameReads) {
    StartBaccPair();
    g_GameState.frameCounter = 1;  // not a frame of the robots' own markers
    g_DirectionMarkers[3] = DirectionMarker{DIRECTION_MARKER_DANGER, 10};
    const D3DXVECTOR3 p = HeadingPosition(g_Robots[1]);
    const short e = g_Explosions.Spawn(0, 1, 0, p.x, p.y + 1, p.z, 0, 1.0f, 0.1f, 20);
    // A negative result is no record, so it is ruled out before e is used as an index.
    ASSERT_GE(e, 0);
    const uint16_t age = g_Explosions.records[1][e].frame;
    // Set by hand to what the timer leaves when it drops a frame.
    g_FrameTimer.skipFrame = 1;
    BattleScene();
    EXPECT_EQ(g_GameState.skipDraw, 1);
    // One frame takes the marker from 10 to 9 and ages the explosion by one, although nothing is
    // drawn.
    EXPECT_EQ(g_DirectionMarkers[3].framesLeft, 9);
    EXPECT_EQ(g_Explosions.records[1][e].frame, age + 1);
    g_FrameTimer.skipFrame = 0;
}

TEST_F(BattleFrames, AFrameAfterTheSceneWasReplacedDoesNothing) {
    StartBaccPair();
    // The counter and a robot's position stand for the whole step: if either moved, the frame ran
    // although another scene had taken over.
    g_App.scene = TitleScene;
    const short counter = g_GameState.frameCounter;
    const D3DXVECTOR3 before = HeadingPosition(g_Robots[1]);
    BattleScene();
    EXPECT_EQ(g_GameState.frameCounter, counter);
    EXPECT_EQ(HeadingPosition(g_Robots[1]), before);
    // The late call must not put the battle scene back either.
    EXPECT_EQ(g_App.scene, TitleScene);
}

TEST_F(BattleFrames, TheBattleEndsInTheFrameATeamRunsOut) {
    StartBaccPair(1);
    // Below zero means the team is out. Setting it by hand makes the very next frame the last one.
    g_TeamPotential[1] = -1;
    g_ChatOpen = 1;  // the end does not wait for the player to finish typing
    RunFrame();
    EXPECT_EQ(g_App.scene, SingleResultScene);
    EXPECT_EQ(g_GameState.inBattle, 0);
    // The end of the battle closes the chat itself, both the flag and the text box.
    EXPECT_EQ(g_ChatOpen, 0);
    EXPECT_FALSE(TextInputBox::IsOpen());
    // The result shows the robots: they stay loaded until it is done.
    EXPECT_EQ(g_Robots[0].state, ROBOT_STATE_ACTIVE);
    EXPECT_GT(g_Arena.meshCount, 0);
}

TEST_F(BattleFrames, ARemoteRobotCoversAThirdThenAHalfThenTheRestOfTheWay) {
    StartBaccPair();
    MakeSlotRemote(1);
    ASSERT_EQ(g_SlotDrivers[1], SLOT_DRIVER_REMOTE);
    Robot& r = g_Robots[1];
    const D3DXVECTOR3 start = HeadingPosition(r);
    const D3DXVECTOR3 target = start + D3DXVECTOR3(3.0f, 0.0f, -6.0f);
    NetInterp& n = g_NetInterp[1];
    n.targetPosition = target;
    // The target rotation is the present one, so only the position has to move.
    r.headingNode.GetQuaternion(&n.targetRotation);
    n.interpolationFrames = 3;
    // Each share is one over the frames left and applies to the way still to go, which makes equal
    // steps: along x the offset of 3 is covered as 1, then half of the remaining 2, then the last
    // 1.
    const float shares[] = {1.0f / 3.0f, 0.5f, 1.0f};
    for (float share : shares) {
        // Read again in every pass, because the share counts from where the robot is now and not
        // from start.
        const D3DXVECTOR3 from = HeadingPosition(r);
        BattleScene();
        const D3DXVECTOR3 want = from + (target - from) * share;
        EXPECT_LT(Distance(HeadingPosition(r), want), 1e-4f) << share;
        // The body node has to follow the heading node to the same point; moving only one would
        // pull the robot apart.
        D3DXVECTOR3 body;
        r.bodyNode.GetLocalPosition(&body);
        EXPECT_LT(Distance(body, want), 1e-4f) << share;
    }
    EXPECT_EQ(n.interpolationFrames, 0);
    // Its copy here never runs out of ammunition.
    EXPECT_EQ(r.mainStock, r.mainStockMax);
}

// Runs without a fixture on the program's globals, so it saves the three it changes and puts them
// back at the end.
TEST(BattleDrivers, EachSlotIsDrivenByWhoPlaysItAndWhereItRuns) {
    const GameState savedState = g_GameState;
    const NetPlayState savedNet = g_NetPlayState;
    PlayerSlot savedSlots[PLAYER_SLOT_COUNT];
    memcpy(savedSlots, g_PlayerSlots, sizeof savedSlots);
    struct Case {
        const char* name;
        short mode;
        uint8_t host, replay;
        // By slot: the local human, a computer player, an empty slot and a second human. A
        // computer player is driven here in single play and on the host, but is remote to a
        // client. A replay takes over just the slots that were driven on the recording machine, so
        // a client's computer player stays remote.
        SlotDriver want[4];
    } cases[] = {
        // A second human at this machine is not the local player: nobody here drives it.
        {"single play", 2, 0, 0, {SLOT_DRIVER_LOCAL, SLOT_DRIVER_COMPUTER, SLOT_DRIVER_NONE, SLOT_DRIVER_REMOTE}},
        {"network host", 3, 1, 0, {SLOT_DRIVER_LOCAL, SLOT_DRIVER_COMPUTER, SLOT_DRIVER_NONE, SLOT_DRIVER_REMOTE}},
        {"network client", 3, 0, 0, {SLOT_DRIVER_LOCAL, SLOT_DRIVER_REMOTE, SLOT_DRIVER_NONE, SLOT_DRIVER_REMOTE}},
        {"replay of single play", 2, 0, 1,
         {SLOT_DRIVER_REPLAY, SLOT_DRIVER_REPLAY, SLOT_DRIVER_NONE, SLOT_DRIVER_REMOTE}},
        {"replay of a client's battle", 3, 0, 1,
         {SLOT_DRIVER_REPLAY, SLOT_DRIVER_REMOTE, SLOT_DRIVER_NONE, SLOT_DRIVER_REMOTE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears every slot, including those the case does not set, so nothing carries over from
        // the case before.
        for (PlayerSlot& p : g_PlayerSlots) p = PlayerSlot{};
        g_PlayerSlots[0].state = SLOT_HUMAN;
        g_PlayerSlots[1].state = SLOT_COMPUTER;
        g_PlayerSlots[3].state = SLOT_HUMAN;
        g_GameState.gameMode = c.mode;
        g_GameState.localSlot = 0;
        g_GameState.replayPlaying = c.replay;
        g_NetPlayState.isHost = c.host;
        // Reads the slots, mode, host and replay flags set above, so it must come after them.
        AssignSlotDrivers();
        for (short s = 0; s < 4; ++s) {
            const SlotDriver want = c.want[s];
            EXPECT_EQ(g_SlotDrivers[s], want) << "slot " << s;
            EXPECT_EQ(RunsHere(s), want == SLOT_DRIVER_LOCAL || want == SLOT_DRIVER_COMPUTER || want == SLOT_DRIVER_REPLAY);
        }
    }
    // Slot numbers outside the table are answered with false.
    EXPECT_FALSE(RunsHere(-1));
    EXPECT_FALSE(RunsHere(6));
    g_GameState = savedState;
    g_NetPlayState = savedNet;
    memcpy(g_PlayerSlots, savedSlots, sizeof savedSlots);
    // The drivers were not saved. They follow from the restored state, so they are worked out
    // again.
    AssignSlotDrivers();
}

TEST(BattleEnd, AtMostOneTeamWithPotentialEndsTheBattle) {
    const short saved[2] = {g_TeamPotential[0], g_TeamPotential[1]};
    struct {
        short red, blue;
        // Zero still counts as being in the battle, and only a negative value is out: 0 against 0
        // goes on, 0 against -1 is decided, and so is -1 against -1, where no team is left.
        bool decided;
    } cases[] = {{2, 2, false}, {0, 0, false}, {0, -1, true}, {-1, 3, true}, {-1, -1, true}, {1, 0, false}};
    for (const auto& c : cases) {
        g_TeamPotential[0] = c.red;
        g_TeamPotential[1] = c.blue;
        EXPECT_EQ(BattleDecided(), c.decided) << c.red << " " << c.blue;
    }
    g_TeamPotential[0] = saved[0];
    g_TeamPotential[1] = saved[1];
}

TEST(BattleDrawingIndex, TheCausticPictureStaysInItsArrayWhateverTheCounter) {
    // Includes negative counters and both ends of short, because % keeps the sign of its left side
    // in C++: -1 % ARENA_CAUSTICS is -1 and would index before the array.
    const short counters[] = {0, 31, 32, 999, -1, -32, -33, -32768, 32767};
    for (short c : counters) {
        const short i = CausticIndex(c);
        EXPECT_GE(i, 0) << c;
        EXPECT_LT(i, ARENA_CAUSTICS) << c;
        // Being in range is not enough: the index must differ from the counter by whole turns, so
        // -1 has to give the last picture.
        EXPECT_EQ((i - c) % ARENA_CAUSTICS, 0) << c;
    }
}

TEST_F(BattleFrames, TheWallFollowsTheWatchedRobotAndNotTheFreeCamera) {
    StartBaccPair();
    D3DXVECTOR3 core, up;
    // The own robot is the one in the local slot, here slot 0, while a plain number names its slot
    // directly.
    g_GameState.watchedSlot = WATCH_OWN_ROBOT;
    ASSERT_TRUE(WatchedRobotCore(&core, &up));
    EXPECT_EQ(core, RootPartPosition(g_Robots[0]));
    g_GameState.watchedSlot = 1;
    ASSERT_TRUE(WatchedRobotCore(&core, &up));
    EXPECT_EQ(core, RootPartPosition(g_Robots[1]));
    // The robot stands upright after the intro, so its up direction is the world's y axis.
    EXPECT_LT(Distance(up, D3DXVECTOR3(0, 1, 0)), 1e-4f);
    g_GameState.watchedSlot = WATCH_FREE_CAMERA;
    // With the free camera or an empty slot the function returns false, and the caller must not
    // use core and up.
    EXPECT_FALSE(WatchedRobotCore(&core, &up));
    g_GameState.watchedSlot = 4;  // nobody there
    EXPECT_FALSE(WatchedRobotCore(&core, &up));
    // The wall gets its focus through this function pointer, which has to hold the function tested
    // above once a battle runs.
    EXPECT_EQ(g_LimitWallFocus, &WatchedRobotCore);
}
