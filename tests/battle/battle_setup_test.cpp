// The battle setup scene from the player slots: robots, teams, local robot, colours, potentials,
// messages and the scene that follows.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/app.h"
#include "game/arena.h"
#include "game/battle_drivers.h"
#include "game/battle_next_scenes.h"
#include "game/battle_setup.h"
#include "game/language.h"
#include "game/settings.h"
#include "robot/message_log.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"

namespace {

using Slot = BattleStage::Slot;

// One row of the table: the slots handed to Choose and what the setup must make of them. slots may
// be shorter than PLAYER_SLOT_COUNT, and the slots after its end are then expected to hold no
// robot.
struct SlotCase {
    const char* name;
    short rule;
    std::vector<Slot> slots;
    // Expected results, not input: red is team 0 and blue is team 1 in g_TeamPotential.
    short redPotential, bluePotential;
    short localSlot;
};

const short B = ROBOT_KIND_BACC, C = ROBOT_KIND_CERBE, P = ROBOT_KIND_PHILO, I = ROBOT_KIND_ICARUS;

class BattleSetupTable : public BattleStage, public ::testing::WithParamInterface<SlotCase> {};

// Compares by channel name, so b must be in red, green, blue order; the match is exact, without
// tolerance.
bool SameColour(const ColorRGB& a, const uint8_t b[3]) { return a.r == b[0] && a.g == b[1] && a.b == b[2]; }

}  // namespace

// Fills the player slots from the row, runs the setup scene for its single frame and reads the
// result from the globals. Each row has exactly one human slot, so every other present robot is
// expected to be driven by the computer.
TEST_P(BattleSetupTable, BuildsTheRobotsOfTheSlots) {
    const SlotCase& c = GetParam();
    Choose(0, c.rule, c.slots);
    RunSetup();
    EXPECT_EQ(g_App.scene, SingleIntroScene);
    EXPECT_EQ(g_GameState.localSlot, c.localSlot);
    EXPECT_EQ(g_TeamPotential[0], c.redPotential);
    EXPECT_EQ(g_TeamPotential[1], c.bluePotential);
    // Declared outside the loop because the last check goes on from where the row's slots end.
    short s = 0;
    for (const Slot& slot : c.slots) {
        SCOPED_TRACE("slot " + std::to_string(s));
        Robot& r = g_Robots[s];
        // The team and kind a row gives for an empty slot are only fillers: the robot must be
        // absent and without a driver, and nothing else about it is checked.
        if (slot.state == SLOT_EMPTY) {
            EXPECT_EQ(r.state, ROBOT_STATE_ABSENT);
            EXPECT_EQ(g_SlotDrivers[s], SLOT_DRIVER_NONE);
        } else {
            EXPECT_EQ(r.state, ROBOT_STATE_ACTIVE);
            EXPECT_EQ(r.kind, slot.kind);
            EXPECT_EQ(r.team, slot.team);
            EXPECT_EQ(r.isLocal, s == c.localSlot);
            EXPECT_EQ(g_SlotDrivers[s], s == c.localSlot ? SLOT_DRIVER_LOCAL : SLOT_DRIVER_COMPUTER);
            // Own colours are off: every robot wears its kind's.
            for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameColour(r.appliedColours[k], g_KindColours[r.kind][k])) << k;
        }
        ++s;
    }
    // With two slots in the row, s is 2 here, so the robots from 2 on must be absent.
    for (; s < PLAYER_SLOT_COUNT; ++s) EXPECT_EQ(g_Robots[s].state, ROBOT_STATE_ABSENT) << s;
}

// The potentials can be worked out from the rows. In GapAndLaterPlayer there is one red robot
// (slot 0) and two blue ones (slots 2 and 3), so red gets 2 * 2 = 4 and blue 2 * 1 = 2. The empty
// slot 1 is marked red too, and blue would have 4 if it counted. LeaderRule gives each side 1
// although the teams are three against one. The names become parts of test names, so they may hold
// only letters, digits and underscores, and must differ.
INSTANTIATE_TEST_SUITE_P(
    Slots, BattleSetupTable,
    ::testing::Values(
        SlotCase{"OneAgainstOne", 0, {{SLOT_HUMAN, 0, B}, {SLOT_COMPUTER, 1, C}}, 2, 2, 0},
        SlotCase{"ThreeAgainstThree",
                 0,
                 {{SLOT_HUMAN, 0, B}, {SLOT_COMPUTER, 1, C}, {SLOT_COMPUTER, 0, P}, {SLOT_COMPUTER, 1, I},
                  {SLOT_COMPUTER, 0, B}, {SLOT_COMPUTER, 1, B}},
                 6, 6, 0},
        // Three red and two blue: each side is paid two for every robot of the other.
        SlotCase{"UnequalTeams",
                 0,
                 {{SLOT_HUMAN, 0, B}, {SLOT_COMPUTER, 0, C}, {SLOT_COMPUTER, 0, P}, {SLOT_COMPUTER, 1, I},
                  {SLOT_COMPUTER, 1, B}},
                 4, 6, 0},
        SlotCase{"LeaderRule",
                 1,
                 {{SLOT_HUMAN, 0, B, 1}, {SLOT_COMPUTER, 0, C}, {SLOT_COMPUTER, 0, P}, {SLOT_COMPUTER, 1, I, 1}},
                 1, 1, 0},
        // An empty slot between robots, and the player's slot not the first: the highest human
        // slot is the local one.
        SlotCase{"GapAndLaterPlayer",
                 2,
                 {{SLOT_COMPUTER, 0, C}, {SLOT_EMPTY, 0, B}, {SLOT_HUMAN, 1, P}, {SLOT_COMPUTER, 1, B}},
                 4, 2, 2},
        SlotCase{"RuleThreeIsPaidAsRuleZero", 3, {{SLOT_HUMAN, 1, I}, {SLOT_COMPUTER, 0, B}}, 2, 2, 0}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// Calls ResetTeamPotential directly, without the stage, so the test makes its own two robots and
// puts the potentials back itself.
TEST(BattleSetupPotential, RulesOutsideTheFourPayNothing) {
    // Robots left over from elsewhere would change the count, so all are absent before the two are
    // switched on.
    for (Robot& r : g_Robots) r.state = ROBOT_STATE_ABSENT;
    g_Robots[0].state = g_Robots[1].state = ROBOT_STATE_ACTIVE;
    g_Robots[0].team = 0;
    g_Robots[1].team = 1;
    const short saved[2] = {g_TeamPotential[0], g_TeamPotential[1]};
    ResetTeamPotential(4);
    EXPECT_EQ(g_TeamPotential[0], 0);
    EXPECT_EQ(g_TeamPotential[1], 0);
    ResetTeamPotential(-1);
    EXPECT_EQ(g_TeamPotential[0], 0);
    // The control: with the same two robots, rule 0 pays 2 * 1 to each side, so the zeros above
    // come from the rule number and not from a lack of robots.
    ResetTeamPotential(0);
    EXPECT_EQ(g_TeamPotential[0], 2);
    EXPECT_EQ(g_TeamPotential[1], 2);
    // The robots are left absent rather than returned to their earlier state; only the potentials
    // were saved.
    g_Robots[0].state = g_Robots[1].state = ROBOT_STATE_ABSENT;
    g_TeamPotential[0] = saved[0];
    g_TeamPotential[1] = saved[1];
}

// Levels outside 1 to 3 take the factor of the nearest level: 0 gives 0.1 like level 1, and 7
// gives 0.5 like level 3.
TEST(BattleSetupSkill, EachLevelHasItsOwnFactor) {
    EXPECT_FLOAT_EQ(ComputerSkillFactor(1), 0.1f);
    EXPECT_FLOAT_EQ(ComputerSkillFactor(2), 0.3f);
    EXPECT_FLOAT_EQ(ComputerSkillFactor(3), 0.5f);
    EXPECT_FLOAT_EQ(ComputerSkillFactor(0), 0.1f);
    EXPECT_FLOAT_EQ(ComputerSkillFactor(7), 0.5f);
}

// Repeated calls with the same kind give different names, so each list is in call order and must
// be walked from its start. Bacc comes round to its own track on the sixth call, after five
// different ones; maika, with four to go through, is back at battle01 on the fifth.
TEST(BattleSetupMusic, TheKindsTrackThenTheFourBattleTracksInTurn) {
    const short saved = g_MusicRotation;
    g_MusicRotation = 10;  // as at start-up
    const char* bacc[] = {"homura", "battle01", "battle02", "battle03", "destiny", "homura"};
    for (const char* want : bacc) EXPECT_STREQ(NextBattleTrack(ROBOT_KIND_BACC), want);
    // maika and shira have no track of their own: the rotation goes straight on to battle01.
    g_MusicRotation = 10;
    const char* maika[] = {"battle01", "battle02", "battle03", "destiny", "battle01"};
    for (const char* want : maika) EXPECT_STREQ(NextBattleTrack(ROBOT_KIND_MAIKA), want);
    g_MusicRotation = 10;
    EXPECT_STREQ(NextBattleTrack(ROBOT_KIND_SHIRA), "battle01");
    // A rotation of 0 leads to the kind's own track as well, just as 10 does for bacc.
    g_MusicRotation = 0;
    EXPECT_STREQ(NextBattleTrack(ROBOT_KIND_JOKER), "requiem");
    g_MusicRotation = saved;
}

// Both robots are of the same kind, so a difference in their rates can only come from who drives
// them. The accelerations are an eighth of the rates: at level 2 the factor 0.3 gives a yaw rate
// of 0.3 * 0.057 = 0.0171 and an acceleration of about 0.00214.
TEST_F(BattleStage, ComputerRobotsFlyByTheSkillLevelAndThePlayersByTheirKind) {
    for (short level : {1, 2, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Choose does not write gameLevel, so the level set here is still in place when the setup
        // runs.
        g_GameState.gameLevel = level;
        Choose(0, 0, {{SLOT_HUMAN, 0, ROBOT_KIND_BACC}, {SLOT_COMPUTER, 1, ROBOT_KIND_BACC}});
        RunSetup();
        const float f = ComputerSkillFactor(level);
        const Robot& com = g_Robots[1];
        EXPECT_FLOAT_EQ(com.maxFlightYawRate, f * 0.057f);
        EXPECT_FLOAT_EQ(com.flightYawAcceleration, f * 0.057f * 0.125f);
        EXPECT_FLOAT_EQ(com.maxFlightPitchRate, f * 0.047f);
        EXPECT_FLOAT_EQ(com.flightPitchAcceleration, f * 0.047f * 0.125f);
        // The player's robot keeps what its kind's setup wrote.
        EXPECT_NE(g_Robots[0].maxFlightYawRate, com.maxFlightYawRate);
        EXPECT_NE(g_Robots[0].maxFlightPitchRate, com.maxFlightPitchRate);
    }
}

// Two robots of one kind, so the local one can differ from the other only by the player's own
// colours. The local slot is deliberately not the first.
TEST_F(BattleStage, ThePlayersOwnColoursGoToTheLocalRobotOnly) {
    g_GameState.ownColoursOn = 1;
    // All nine values differ, so a swapped channel or a swapped colour would show.
    const uint8_t own[3][3] = {{10, 20, 30}, {200, 100, 50}, {1, 2, 3}};
    memcpy(g_GameState.ownColours, own, sizeof own);
    Choose(0, 0, {{SLOT_COMPUTER, 0, ROBOT_KIND_CERBE}, {SLOT_HUMAN, 1, ROBOT_KIND_CERBE}});
    RunSetup();
    // Choose leaves localSlot at 0, so the 1 has to come from the setup. The loop below relies on
    // it, hence the ASSERT.
    ASSERT_EQ(g_GameState.localSlot, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(SameColour(g_Robots[1].appliedColours[k], own[k])) << k;
        EXPECT_TRUE(SameColour(g_Robots[0].appliedColours[k], g_KindColours[ROBOT_KIND_CERBE][k])) << k;
    }
}

TEST_F(BattleStage, EverySlotGetsItsNineMessageLinesAndThePresentOnesTheirStart) {
    Choose(0, 0, {{SLOT_HUMAN, 0, ROBOT_KIND_BACC}, {SLOT_EMPTY, 0, 0}, {SLOT_COMPUTER, 0, ROBOT_KIND_CERBE},
                  {SLOT_COMPUTER, 1, ROBOT_KIND_PHILO}});
    // Changes one of the player's own messages, so that slot 0's line for it must be made from the
    // player's text.
    strcpy(g_GameState.quickMessages[BATTLE_MESSAGE_START], "here we go");
    RunSetup();
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        const HudBlock& block = g_HudBlocks[s];
        // The slots without a robot are expected to have lines too, with the computer's name and
        // the default texts; only slot 0 uses the player's.
        const char* name = s == 0 ? g_ControlNames[SLOT_HUMAN] : g_ControlNames[SLOT_COMPUTER];
        for (int j = 0; j < BATTLE_MESSAGE_COUNT; ++j) {
            const char* text = s == 0 ? g_GameState.quickMessages[j] : g_DefaultQuickMessages[j];
            char line[600];
            // The name is padded on the left to 12 characters and " : " adds three, so with a name
            // of at most 12 characters "here we go" makes a line of 25. Only the length is
            // compared, not the text.
            snprintf(line, sizeof line, "%12s : %s", name, text);
            EXPECT_EQ(block.messageLengths[j], strlen(line)) << "slot " << s << " message " << j;
            EXPECT_NE(block.messageTextures[j].texture, nullptr) << "slot " << s << " message " << j;
        }
    }
    // START of the present robots of the player's team, in slot order (the log shows only the
    // local team's events); the empty slot and the other team post none.
    EXPECT_EQ(g_MessageSlots[MESSAGE_LOG_LINES - 2], 0);
    // The newest entry is at the end of the log: slot 0 posted first and slot 2 after it. The
    // entry before those two is still empty, which shows that nobody else posted.
    EXPECT_EQ(g_MessageSlots[MESSAGE_LOG_LINES - 1], 2);
    EXPECT_EQ(g_MessageIds[MESSAGE_LOG_LINES - 1], BATTLE_MESSAGE_START);
    EXPECT_EQ(g_MessageSlots[MESSAGE_LOG_LINES - 3], MESSAGE_SLOT_EMPTY);
    EXPECT_EQ(g_HudBlocks[1].damageStage, 0);
    EXPECT_EQ(g_HudBlocks[2].damageStage, BATTLE_MESSAGE_START);
}

// Choose sets the mode to single play, so each mode under test has to be written after it and
// before the setup runs.
TEST_F(BattleStage, AModeWithoutABattleGoesBackToTheTitle) {
    for (short mode : {0, 1, 4}) {
        Choose(0, 0, {{SLOT_HUMAN, 0, ROBOT_KIND_BACC}, {SLOT_COMPUTER, 1, ROBOT_KIND_BACC}});
        g_GameState.gameMode = mode;
        RunSetup();
        EXPECT_EQ(g_App.scene, TitleScene) << mode;
    }
}

// The fields start with values other than the expected ones, so the checks pass only if the setup
// writes them. effectLevel is an input here: level 1 must give a sparkCount of 3.
TEST_F(BattleStage, TheSetupResetsTheFrameAndChatState) {
    Choose(0, 0, {{SLOT_HUMAN, 0, ROBOT_KIND_BACC}, {SLOT_COMPUTER, 1, ROBOT_KIND_BACC}});
    g_GameState.frameCounter = 412;
    g_GameState.frameToggle = 0;
    g_GameState.skipDraw = 1;
    g_GameState.effectLevel = 1;
    RunSetup();
    EXPECT_EQ(g_GameState.frameCounter, 0);
    EXPECT_EQ(g_GameState.frameToggle, 1);
    EXPECT_EQ(g_GameState.skipDraw, 0);
    EXPECT_EQ(g_GameState.sparkCount, 3);
}
