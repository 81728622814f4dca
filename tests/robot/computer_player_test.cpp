/*
 * Checks the computer player's decisions one think at a time, against expectations worked out by
 * hand or replayed from the same random numbers. A test puts robots, walls, game level and AI
 * state in place through globals, calls ComputerPlayerThink or one of its helpers for slot 0, then
 * compares the input word and what was left in g_AiStates. Draws reads a seed's numbers ahead and
 * ExpectedWander turns one of them into a direction, so the exact choice can be predicted. The
 * generator is global too, so it has to be seeded just before the call under test, with no other
 * draw in between.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "game/arena.h"
#include "platform/os/game_rand.h"
#include "robot/computer_player.h"
#include "robot/robot.h"
#include "tests/robot/camera_ai_fixture.h"

namespace {

const InputBits kDirections = INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT;

// The numbers a seed gives, read ahead so that a test can say what each draw decides.
class Draws {
public:
    // Seeds twice: reading ahead uses up the sequence, so the second seeding puts the generator
    // back at its first number for the code under test. Building one therefore resets the global
    // sequence.
    explicit Draws(unsigned seed) {
        ComputerSrand(seed);
        for (int& v : values_) v = ComputerRand();
        ComputerSrand(seed);
    }
    // There is no bounds check; a script may take at most the 64 numbers read ahead.
    int Next() { return values_[next_++]; }
    int Used() const { return next_; }

private:
    int values_[64];
    int next_ = 0;
};

// The wander draw over scores in the walk order ahead, ahead-left, ahead-right, left, right,
// behind-left, behind-right; behind when none exceeds the draw.
InputBits ExpectedWander(const float score[8], int draw) {
    float total = 0;
    for (int k = 0; k < 8; ++k) total += score[k];
    // Scales the draw to a share of the total. With eight scores of 1, a draw of 16384 gives r
    // just above 4.0; the running sum first exceeds that at the fifth direction in walk order,
    // index 6, which is right.
    float r = float(draw) * total * 3.0518509e-05f;
    // Index 4, behind, is left out although its score is part of the total: its share is what
    // remains when the walk ends without a hit.
    const int order[7] = {0, 1, 7, 2, 6, 3, 5};
    const InputBits bits[8] = {INPUT_UP,   INPUT_UP | INPUT_LEFT,    INPUT_LEFT,  INPUT_DOWN | INPUT_LEFT,
                               INPUT_DOWN, INPUT_DOWN | INPUT_RIGHT, INPUT_RIGHT, INPUT_UP | INPUT_RIGHT};
    float sum = 0;
    for (int k : order) {
        sum += score[k];
        // The comparison is strict, so when all scores are 0 both sum and r stay 0, nothing is
        // picked and the result is behind.
        if (sum > r) return bits[k];
    }
    return INPUT_DOWN;
}

class ComputerPlayerTest : public CameraAiStage {
protected:
    void SetUp() override {
        CameraAiStage::SetUp();
        PlaceRobot(0, 0, 0, 0, 0);
    }
    InputBits Think(bool inFlight = false) {
        // The word starts as junk, so an exact comparison of the result holds only if the think
        // sets the whole word and does not build on what the caller passed.
        InputBits w = 0xDEADBEEF;
        ComputerPlayerThink(0, &w, inFlight);
        return w;
    }
};

}  // namespace

TEST_F(ComputerPlayerTest, FreeSpaceWeightsFollowTheProbesAndTheArenaEdge) {
    struct Case {
        const char* name;
        float wallZ;      // a wall across z (0: none)
        float wallX;      // a wall across x (0: none)
        float halfWidth;  // the arena's edge
        D3DXVECTOR3 forward;
        // Index 0 is ahead and the count goes round by the left: 2 is left, 4 behind, 6 right, as
        // in the bits of ExpectedWander. The values fit (d - 1.5) / 1.5 held between 0 and 1, for
        // a free length d of at most 3. A wall 2 behind gives 0.3333 straight back and, at 2.828
        // along the diagonals, 0.8856. With the edge 2.5 away a straight probe of 3 crosses it and
        // counts 0.6, so 0, while a diagonal one reaches only 2.12 to the side and keeps 1.
        float weights[8];
    } cases[] = {
        {"open", 0, 0, 100, {0, 0, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"wall 2.25 ahead", 2.25f, 0, 100, {0, 0, 1}, {0.5f, 1, 1, 1, 1, 1, 1, 1}},
        {"wall 1 ahead", 1.0f, 0, 100, {0, 0, 1}, {0, 0, 1, 1, 1, 1, 1, 0}},
        {"wall 2 behind", -2.0f, 0, 100, {0, 0, 1}, {1, 1, 1, 0.8856f, 0.3333f, 0.8856f, 1, 1}},
        {"facing -X, wall 2.25 that way", 0, -2.25f, 100, {-1, 0, 0}, {0.5f, 1, 1, 1, 1, 1, 1, 1}},
        {"a tilted forward counts flat", 2.25f, 0, 100, {0, 5, 1}, {0.5f, 1, 1, 1, 1, 1, 1, 1}},
        {"left wall", 0, -2.25f, 100, {0, 0, 1}, {1, 1, 0.5f, 1, 1, 1, 1, 1}},
        // Beyond the edge a free length counts a fifth.
        {"edge 2.5 away", 0, 0, 2.5f, {0, 0, 1}, {0, 1, 0, 1, 0, 1, 0, 1}},
        {"edge 2 away", 0, 0, 2.0f, {0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Walls pile up on the stage, so each case starts on a rebuilt one. Tearing down first
        // keeps the calls paired: the framework made the first SetUp and will make the last
        // TearDown.
        TearDown();
        SetUp();
        if (c.wallZ != 0) AddWallAcrossZ(c.wallZ);
        if (c.wallX != 0) AddWallAcrossX(c.wallX);
        g_Arena.halfWidth = c.halfWidth;
        float out[8];
        ProbeFreeSpace(D3DXVECTOR3(0, 1, 0), c.forward, out);
        for (int k = 0; k < 8; ++k) EXPECT_NEAR(out[k], c.weights[k], 1e-3f) << c.name << " direction " << k;
    }
}

TEST_F(ComputerPlayerTest, WithEveryProbeBlockedTheWanderGoesBehind) {
    // Both cases bring all eight weights to 0. In the box even the diagonals are only 1.414 long,
    // under the 1.5 where a weight begins; with the edge at 0.5 a free probe of 3 counts 0.6.
    struct Case {
        const char* name;
        float room;       // closed box of this half size (0: none)
        float halfWidth;  // arena edge
    } cases[] = {{"closed box", 1.0f, 100}, {"arena edge", 0, 0.5f}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        if (c.room > 0) AddBoxRoom(c.room);
        g_Arena.halfWidth = c.halfWidth;
        for (unsigned seed : {1u, 2u, 3u}) {
            ComputerSrand(seed);
            // The old direction has to be replaced as a whole, while the attack, guard and high
            // bits have to come through untouched.
            InputBits w = INPUT_UP | INPUT_LEFT | INPUT_ATTACK1 | INPUT_GUARD | 0x40000000;
            PickWanderDirection(0, THREAT_NONE, &w);
            EXPECT_EQ(w, INPUT_DOWN | INPUT_ATTACK1 | INPUT_GUARD | 0x40000000) << c.name;
        }
    }
}

TEST_F(ComputerPlayerTest, TheWanderRowFollowsTheSituation) {
    // The rows also fix which condition wins. Knocked down beats both a lock and a shot, having no
    // target beats a shot, and a threat beats the weapon mode: the shot row is in melee mode and
    // the melee attack row in ranged mode.
    struct Case {
        const char* name;
        short legs, lockTarget, threat;
        uint8_t rangedMode;
        float weights[8];
    } cases[] = {
        {"knocked down", ROBOT_ACTION_KNOCKED_DOWN, 1, THREAT_SHOT, 1, {2, 4, 8, 4, 2, 4, 8, 4}},
        {"no target", 0, -1, THREAT_SHOT, 1, {8, 8, 4, 2, 2, 2, 4, 8}},
        {"shot at", 0, 1, THREAT_SHOT, 0, {1, 8, 16, 6, 1, 6, 16, 8}},
        {"melee attack", 0, 1, THREAT_MELEE, 1, {1, 4, 12, 4, 1, 4, 12, 4}},
        {"ranged", 0, 1, THREAT_NONE, 1, {1, 10, 12, 6, 1, 6, 12, 10}},
        {"melee", 0, 1, THREAT_NONE, 0, {8, 8, 12, 6, 1, 6, 12, 8}},
    };
    // Half of the ahead-left probe is blocked, so the free space counts in the score too.
    AddWallAcrossZ(2.5f, 1.0f);
    float free[8];
    ProbeFreeSpace(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1), free);
    // The wall at 2.5 gives (2.5 - 1.5) / 1.5. Were this weight 1, the cases below could pass
    // without showing that the free space is multiplied in.
    ASSERT_NEAR(free[0], 2.0f / 3.0f, 1e-4f);
    PlaceRobot(1, 1, 0, 0, 30);
    for (const Case& c : cases) {
        Robot& r = g_Robots[0];
        r.channelAction[MOTION_CHANNEL_LEGS] = c.legs;
        r.lockTarget = c.lockTarget;
        r.rangedMode = c.rangedMode;
        float score[8];
        for (int k = 0; k < 8; ++k) score[k] = c.weights[k] * free[k];
        for (unsigned seed = 1; seed <= 60; ++seed) {
            // This must come after anything else that draws and right before the call, because it
            // leaves the generator at the number PickWanderDirection will take.
            Draws d(seed);
            InputBits expected = ExpectedWander(score, d.Next());
            InputBits w = INPUT_BOOST | INPUT_RIGHT;
            PickWanderDirection(0, c.threat, &w);
            ASSERT_EQ(w, expected | INPUT_BOOST) << c.name << " seed " << seed;
        }
    }
}

TEST_F(ComputerPlayerTest, ACalmRobotRepeatsItsLastWordEveryFourthThink) {
    g_GameState.gameLevel = 1;
    AiState& ai = g_AiStates[0];
    // A long pause keeps the mode normal whatever the draws say.
    ai.reactionDelay = 100;
    ComputerSrand(7);
    for (int think = 1; think <= 8; ++think) {
        // Both values are read before the think, which overwrites them.
        int32_t previous = ai.previousInput;
        short delay = ai.reactionDelay;
        InputBits w = Think();
        if (think % 4 == 0) {
            EXPECT_EQ(w, InputBits(previous)) << think;
            EXPECT_EQ(ai.repeatCounter, 0);
            EXPECT_EQ(ai.reactionDelay, delay);  // nothing else of the think ran
        } else {
            EXPECT_EQ(ai.repeatCounter, think % 4);
            EXPECT_EQ(ai.reactionDelay, delay - 1);
            // One-shot bits are dropped from the stored word, so a repeated think does not press
            // them a second time.
            EXPECT_EQ(ai.previousInput, int32_t(w & ~InputBits(AI_ONE_SHOT_BITS)));
        }
        EXPECT_EQ(ai.mode, AI_MODE_NORMAL);
    }
    // Not calm (dashing): no repeat.
    g_Robots[0].dashState = 1;
    // The counter stood at 0 after the eight thinks above. Had it kept counting it would be at 2
    // after these six, so 0 shows that it does not run while dashing.
    for (int think = 0; think < 6; ++think) Think();
    EXPECT_EQ(ai.repeatCounter, 0);
}

TEST_F(ComputerPlayerTest, TheLockButtonIsPressedToReachTheNearestEnemy) {
    // Without a target the button is pressed even on an odd frame. With the wrong target it is
    // pressed on even frames only, so it is released between presses.
    struct Case {
        const char* name;
        short lockTarget;
        short frame;
        bool inFlight;
        InputBits lockBits;
    } cases[] = {
        {"no target yet", -1, 1, false, INPUT_LOCK},
        {"on the nearest", 1, 0, false, 0},
        {"on another, even frame", 2, 0, false, INPUT_LOCK},
        {"on another, odd frame", 2, 1, false, 0},
        {"on another, even frame again", 2, 2, false, INPUT_LOCK},
        {"in flight", -1, 0, true, 0},
    };
    PlaceRobot(1, 1, 10, 0, 0);
    PlaceRobot(2, 1, 0, 0, 10);  // as near as slot 1: the lower slot is the nearest
    PlaceRobot(4, 0, 0, 0, 5);   // a team-mate is never a candidate
    for (const Case& c : cases) {
        g_Robots[0].lockTarget = c.lockTarget;
        g_GameState.frameCounter = c.frame;
        // Without this reset the fourth case would be a calm repeat of the previous word instead
        // of a full think.
        g_AiStates[0].repeatCounter = 0;
        // Every lock bit is planted in the stored word, to show that none leaks into the new word
        // or is stored again.
        g_AiStates[0].previousInput = INPUT_LOCK_ANY;
        InputBits w = Think(c.inFlight);
        EXPECT_EQ(w & INPUT_LOCK_ANY, c.lockBits) << c.name;
        EXPECT_EQ(g_AiStates[0].previousInput & INPUT_LOCK_ANY, 0) << c.name;
    }
    // Enemies beyond 70 are not looked for.
    g_Robots[1].headingNode.SetLocalPosition(70, 0, 0);
    g_Robots[2].headingNode.SetLocalPosition(0, 0, -75);
    g_Robots[0].lockTarget = -1;
    g_AiStates[0].repeatCounter = 0;
    EXPECT_EQ(Think() & INPUT_LOCK_ANY, 0u);
}

// What one think of a ground robot standing or walking with no enemy in range (or a far melee
// target) must do with the numbers a seed gives, draw by draw as the chance table says.
TEST_F(ComputerPlayerTest, TheChanceTableThroughAScriptedSequence) {
    struct Case {
        short level;
        bool walking;
        bool meleeTarget;  // melee mode, locked on a robot 20 away that does not attack
    } cases[] = {{1, false, false}, {2, false, false}, {3, false, false}, {1, true, false},
                 {2, true, false},  {3, true, false},  {1, false, true},  {2, true, true},  {3, false, true}};
    PlaceRobot(1, 1, 0, 0, 20);
    int stops = 0, pauses = 0, wanders = 0, boosts = 0, attacks = 0, specials = 0, guardFlips = 0;
    for (const Case& c : cases) {
        g_GameState.gameLevel = c.level;
        // Most chances grow with these powers of the level. The stop draw, for one, succeeds for 1
        // remainder of 201 at level 1, 16 at level 2 and 81 at level 3.
        int L = c.level, cube = L * L * L, fourth = cube * L;
        Robot& r = g_Robots[0];
        r.channelAction[MOTION_CHANNEL_LEGS] = c.walking ? ROBOT_ACTION_WALK : ROBOT_ACTION_IDLE;
        r.rangedMode = c.meleeTarget ? 0 : 1;
        r.lockTarget = c.meleeTarget ? 1 : -1;
        // At 80 the enemy is beyond the search range, so no lock press gets into the expected
        // word.
        if (!c.meleeTarget) g_Robots[1].headingNode.SetLocalPosition(0, 0, 80);
        else g_Robots[1].headingNode.SetLocalPosition(0, 0, 20);
        const float* weights;
        static const float kNoTarget[8] = {8, 8, 4, 2, 2, 2, 4, 8};
        static const float kMelee[8] = {8, 8, 12, 6, 1, 6, 12, 8};
        weights = c.meleeTarget ? kMelee : kNoTarget;
        for (unsigned seed = 1; seed <= 150; ++seed) {
            AiState& ai = g_AiStates[0];
            // Clearing the state also zeroes the repeat counter, so each seed gets a full think.
            memset(&ai, 0, sizeof ai);
            ai.wanderBits = INPUT_LEFT;
            // Guard and boost are planted so that the rules below which clear, keep or flip them
            // have something to act on.
            ai.previousInput = INPUT_GUARD | INPUT_BOOST;
            // From here to the Think call nothing may touch the generator; the script reads its
            // copy through d while the real sequence waits at its first number.
            Draws d(seed);
            InputBits want = INPUT_LEFT | INPUT_GUARD | INPUT_BOOST;
            short wantMode = AI_MODE_NORMAL;
            short wantDelay = 0;
            bool moves = true;
            // The order of the conditions matters: the number is drawn only below level 3 and
            // while walking. Drawing it in other cases would shift every later decision by one.
            if (L < 3 && c.walking && d.Next() % 151 < 4 - L) {
                // The think that starts a pause already counts one off it. At level 1 a remainder
                // of 0 gives (0 + 10) * 2 - 1 = 19 and one of 30 gives 79; at level 2 the range is
                // 9 to 39.
                wantDelay = short((d.Next() % 31 + 10) * (3 - L) - 1);
                want &= ~kDirections;
                moves = false;
                ++pauses;
            } else if (d.Next() % 201 < fourth) {
                want &= ~kDirections;
                wantMode = AI_MODE_STOP;
                moves = false;
                ++stops;
            }
            InputBits wantWander = INPUT_LEFT;
            // A paused or stopped robot takes no wander draw. A successful one costs a second
            // number, which picks the direction.
            if (moves && d.Next() % 71 < L + 2) {
                // The row's weights serve as scores unchanged, because the stage has no walls and
                // each free-space weight is 1.
                wantWander = ExpectedWander(weights, d.Next());
                want = (want & ~kDirections) | wantWander;
                ++wanders;
            }
            want &= ~InputBits(INPUT_BOOST);
            // Boost is decided afresh each think. Level 1 skips the second draw; the other levels
            // take it once the first succeeds, and lose the boost on a remainder of 0 or 1.
            if (d.Next() % 301 < cube && (L == 1 || d.Next() % 21 >= 2)) {
                want |= INPUT_BOOST;
                ++boosts;
            }
            if (c.meleeTarget && d.Next() % 201 < fourth) {
                want |= INPUT_ATTACK2;  // farther than 4
                ++attacks;
            }
            if (c.meleeTarget && d.Next() % 1001 < cube) {
                want |= INPUT_SUPPORT;
                ++specials;
            }
            // Only level 2 spends a number on the guard, and it flips the bit carried over from
            // the stored word. Level 1 always lowers it, and level 3 raises it except when stopped
            // against a melee target.
            if (L == 3) {
                if (wantMode == AI_MODE_STOP && c.meleeTarget)
                    want &= ~InputBits(INPUT_GUARD);
                else
                    want |= INPUT_GUARD;
            } else if (L == 2) {
                if (d.Next() % 101 == 0) {
                    want ^= INPUT_GUARD;
                    ++guardFlips;
                }
            } else {
                want &= ~InputBits(INPUT_GUARD);
            }

            InputBits w = Think();
            ASSERT_EQ(w, want) << "level " << L << " walking " << c.walking << " melee " << c.meleeTarget
                               << " seed " << seed;
            ASSERT_EQ(ai.mode, wantMode) << seed;
            ASSERT_EQ(ai.reactionDelay, wantDelay) << seed;
            ASSERT_EQ(InputBits(ai.wanderBits), wantWander) << seed;
            // The think took exactly the draws the table names, no more.
            ASSERT_EQ(ComputerRand(), d.Next()) << seed;
        }
    }
    // Every decision was seen both ways somewhere in the sequence.
    EXPECT_GT(stops, 0);
    EXPECT_GT(pauses, 0);
    EXPECT_GT(wanders, 0);
    EXPECT_GT(boosts, 0);
    EXPECT_GT(attacks, 0);
    EXPECT_GT(specials, 0);
    EXPECT_GT(guardFlips, 0);
}

TEST_F(ComputerPlayerTest, AtTheTopLevelRangedFireWaitsForADashOrTheAir) {
    g_GameState.gameLevel = 3;
    PlaceRobot(1, 1, 0, 0, 20);
    Robot& r = g_Robots[0];
    r.lockTarget = 1;
    r.rangedMode = 1;
    // Resets the repeat counter and the mode before each think, so that neither a repeated word
    // nor a leftover stop affects the count.
    auto fired = [&](int thinks) {
        int count = 0;
        for (int i = 0; i < thinks; ++i) {
            g_AiStates[0].repeatCounter = 0;
            g_AiStates[0].mode = AI_MODE_NORMAL;
            if (Think() & (INPUT_ATTACK1 | INPUT_ATTACK2)) ++count;
        }
        return count;
    };
    ComputerSrand(11);
    EXPECT_EQ(fired(300), 0) << "standing";
    r.dashState = 1;
    int dashing = fired(300);
    EXPECT_GT(dashing, 5);
    r.dashState = 0;
    r.channelAction[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_AIRBORNE;
    EXPECT_GT(fired(300), 5) << "arm airborne";
    r.channelAction[MOTION_CHANNEL_RIGHT_ARM] = 0;
    // Dashing again, the robot would be free to fire, so the silence below comes from the wall.
    r.dashState = 1;
    // A wall in the line of fire, or a team-mate near it, holds the fire.
    AddWallAcrossZ(10.0f);
    EXPECT_EQ(fired(300), 0) << "wall";
    TearDown();
    SetUp();
    g_GameState.gameLevel = 3;
    PlaceRobot(1, 1, 0, 0, 20);
    PlaceRobot(2, 0, 0.5f, 0, 10);
    // The rebuilt stage needs the lock and the dash set again; the team-mate stands halfway to the
    // target and only 0.5 off the line.
    g_Robots[0].lockTarget = 1;
    g_Robots[0].dashState = 1;
    EXPECT_EQ(fired(300), 0) << "team-mate";
    // Without stock nothing is tried.
    g_Robots[2].state = ROBOT_STATE_ABSENT;
    g_Robots[0].mainStock = g_Robots[0].subStock = 0;
    EXPECT_EQ(fired(300), 0) << "no stock";
}

TEST_F(ComputerPlayerTest, RangedFirePicksTheWeaponByStockAndRange) {
    // The target is 20 away, so a range of 60 reaches it and one of 15 does not. Which weapon is
    // used depends on the draws, hence the check is whether each button was seen at all in 400
    // thinks.
    struct Case {
        const char* name;
        short mainStock, subStock;
        float mainRange, subRange;
        bool attack1, attack2;  // seen at all
    } cases[] = {
        {"both in range", 10, 10, 60, 60, true, true},
        {"sub out of range", 10, 10, 60, 15, true, false},
        {"main out of range", 10, 10, 15, 60, false, true},
        {"no main stock", 0, 10, 60, 60, false, true},
        {"no sub stock", 10, 0, 60, 60, true, false},
        {"neither in range", 10, 10, 15, 15, false, false},
    };
    g_GameState.gameLevel = 3;
    PlaceRobot(1, 1, 0, 0, 20);
    Robot& r = g_Robots[0];
    r.lockTarget = 1;
    r.dashState = 1;
    for (const Case& c : cases) {
        r.mainStock = c.mainStock;
        r.subStock = c.subStock;
        r.mainRange = c.mainRange;
        r.subRange = c.subRange;
        bool seen1 = false, seen2 = false;
        // Each case starts from the same numbers, so a difference between rows comes from stock
        // and range.
        ComputerSrand(3);
        for (int i = 0; i < 400; ++i) {
            InputBits w = Think();
            seen1 |= (w & INPUT_ATTACK1) != 0;
            seen2 |= (w & INPUT_ATTACK2) != 0;
        }
        EXPECT_EQ(seen1, c.attack1) << c.name;
        EXPECT_EQ(seen2, c.attack2) << c.name;
    }
}

TEST_F(ComputerPlayerTest, TouchingAWallPicksANewWanderDirection) {
    // Walls ahead, behind and left, one unit off: only the right is free.
    AddWallAcrossZ(1.0f);
    AddWallAcrossZ(-1.0f);
    AddWallAcrossX(-1.0f);
    g_GameState.gameLevel = 1;
    unsigned seed = 1;
    // At level 1 a first draw with remainder 0 of 201 stops the robot, and then no direction would
    // be sent.
    for (;; ++seed) {  // a seed whose first draw does not stop the robot
        ComputerSrand(seed);
        if (ComputerRand() % 201 >= 1) break;
    }
    AiState& ai = g_AiStates[0];
    ai.wanderBits = INPUT_UP;
    // The flag asks for a new direction; the think that takes it up clears it. With the three
    // walls only index 6 has a weight above 0, so the draw leads to the right.
    ai.wallTouched = 1;
    // The search used up a draw, so the seed found has to be set again.
    ComputerSrand(seed);
    InputBits w = Think();
    EXPECT_EQ(ai.wallTouched, 0);
    EXPECT_EQ(ai.wanderBits, int32_t(INPUT_RIGHT));
    EXPECT_EQ(w & kDirections, INPUT_RIGHT);
}

TEST_F(ComputerPlayerTest, AimErrorAddsElevationAndUnwrappedHeading) {
    // The angles are written in radians: 0.34906585 is 20 degrees, 0.17453293 is 10 and
    // 0.017453293 is 1. Heading grows toward -X, which is why the shot leaning that way reads 20
    // and the one leaning 1 degree toward +X reads 359.
    struct Case {
        const char* name;
        D3DXVECTOR3 origin, direction;
        float error;
    } cases[] = {
        {"straight at it", {0, 1, -10}, {0, 0, 1}, 0},
        {"20 degrees off in heading", {0, 1, -10}, {-std::sin(0.34906585f), 0, std::cos(0.34906585f)}, 20},
        {"10 degrees high", {0, 1, -10}, {0, std::sin(0.17453293f), std::cos(0.17453293f)}, 10},
        // Heading 359 against heading 1: 358, not 2.
        {"across heading 0",
         {10 * std::sin(0.017453293f), 1, -10 * std::cos(0.017453293f)},
         {std::sin(0.017453293f), 0, std::cos(0.017453293f)},
         358},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AimErrorDegrees(c.origin, c.direction, D3DXVECTOR3(0, 1, 0)), c.error, 0.01f) << c.name;
}

TEST_F(ComputerPlayerTest, AShotFlyingAtTheRobotMakesItDodge) {
    // The limit on the aim error lies somewhere between the 30 and 50 degree rows.
    struct Case {
        const char* name;
        D3DXVECTOR3 position, direction;
        uint8_t live;
        bool threat;
    } cases[] = {
        {"at it", {0, 1, -10}, {0, 0, 1}, 1, true},
        {"30 degrees off", {0, 1, -10}, {-0.5f, 0, 0.8660254f}, 1, true},
        {"50 degrees off", {0, 1, -10}, {-0.7660444f, 0, 0.6427876f}, 1, false},
        {"gone", {0, 1, -10}, {0, 0, 1}, 0, false},
        // The unwrapped heading difference misses a shot crossing heading 0.
        {"across heading 0", {0.17452406f, 1, -9.998477f}, {0.017452406f, 0, 0.9998477f}, 1, false},
    };
    g_GameState.gameLevel = 3;
    PlaceRobot(1, 1, 0, 0, -30);
    for (const Case& c : cases) {
        AiState& ai = g_AiStates[0];
        memset(&ai, 0, sizeof ai);
        // The value -1 marks a free entry. Clearing the memory leaves 0, which is not that mark,
        // so the list has to be emptied after the memset.
        for (short i = 0; i < THREAT_LIST_SIZE; ++i) ai.threats.attackSlot[i] = -1;
        // The entry holds only the attacker, the weapon slot and the shot index. The flight data
        // is looked up in the attacker's table during the think, so it can be filled in
        // afterwards.
        AddThreat(0, 1, ATTACK_SLOT_SUB, 5);
        ShotTable& t = g_Robots[1].subShots;
        t.live[5] = c.live;
        t.position[5] = c.position;
        t.direction[5] = c.direction;
        InputBits w = Think();
        if (c.threat) {
            // The top level dodges at once by standing still.
            EXPECT_EQ(ai.mode, AI_MODE_STOP) << c.name;
            EXPECT_EQ(ai.wallTouched, 1) << c.name;
            EXPECT_EQ(w & kDirections, 0u) << c.name;
        } else {
            EXPECT_EQ(ai.wallTouched, 0) << c.name;
        }
        // A live shot keeps its entry even when it is going to miss, since it is judged again at
        // the next scan; only a shot that has ended frees it.
        EXPECT_EQ(ai.threats.attackSlot[0], c.live ? ATTACK_SLOT_SUB : -1) << c.name;
    }
}

TEST_F(ComputerPlayerTest, AMeleeAttackOnTheRobotIsAThreat) {
    g_GameState.gameLevel = 3;
    PlaceRobot(1, 1, 0, 0, 3);
    Robot& r = g_Robots[0];
    Robot& enemy = g_Robots[1];
    r.rangedMode = 0;
    r.lockTarget = 1;
    enemy.lockTarget = 0;
    // Walking is the control case: the same enemy at the same distance, but with no attack under
    // way.
    for (short legs : {ROBOT_ACTION_MELEE_1, ROBOT_ACTION_AIR_ATTACK, ROBOT_ACTION_MELEE_2, ROBOT_ACTION_WALK}) {
        enemy.channelAction[MOTION_CHANNEL_LEGS] = legs;
        memset(&g_AiStates[0], 0, sizeof g_AiStates[0]);
        for (short i = 0; i < THREAT_LIST_SIZE; ++i) g_AiStates[0].threats.attackSlot[i] = -1;
        InputBits w = Think();
        bool threat = legs != ROBOT_ACTION_WALK;
        // The flag is what a noticed threat leaves behind here, so it serves as the sign that the
        // attack was seen.
        EXPECT_EQ(g_AiStates[0].wallTouched, threat ? 1 : 0) << legs;
        // Attacked in melee, it does not strike back in the same think.
        if (threat) {
            EXPECT_EQ(w & (INPUT_ATTACK1 | INPUT_ATTACK2), 0u) << legs;
        }
    }
}

TEST_F(ComputerPlayerTest, TheThreatRingWrapsAfterTen) {
    // Twelve entries go into ten places: shots 10 and 11 overwrite places 0 and 1, place 2 still
    // holds shot 2, and the next free place is 2.
    for (short i = 0; i < 12; ++i) AddThreat(3, 2, ATTACK_SLOT_MAIN, i);
    const ThreatList& list = g_AiStates[3].threats;
    EXPECT_EQ(list.next, 2);
    EXPECT_EQ(list.shot[0], 10);
    EXPECT_EQ(list.shot[1], 11);
    EXPECT_EQ(list.shot[2], 2);
    EXPECT_EQ(list.attacker[9], 2);
    // A target outside the six slots is ignored.
    AddThreat(6, 2, ATTACK_SLOT_MAIN, 0);
    AddThreat(-1, 2, ATTACK_SLOT_MAIN, 0);
    EXPECT_EQ(list.next, 2);
}

TEST_F(ComputerPlayerTest, InFlightItEscapesThroughTheFreeRay) {
    // A wall 3 ahead with one hole where the unrolled probe (45 degrees below the nose) passes.
    const float z = 3.0f;
    // The four quads lie left of, right of, above and below a hole that spans x from -0.5 to 0.5
    // and y from -3.5 to -2.5. A ray going down at 45 degrees from height 0 meets z = 3 at y = -3,
    // the middle of it.
    AddQuad({-10, -10, z}, {-10, 10, z}, {-0.5f, 10, z}, {-0.5f, -10, z});
    AddQuad({0.5f, -10, z}, {0.5f, 10, z}, {10, 10, z}, {10, -10, z});
    AddQuad({-0.5f, -2.5f, z}, {-0.5f, 10, z}, {0.5f, 10, z}, {0.5f, -2.5f, z});
    AddQuad({-0.5f, -10, z}, {-0.5f, -3.5f, z}, {0.5f, -3.5f, z}, {0.5f, -10, z});
    PlaceRobot(1, 1, 0, 0, 40);
    for (bool touched : {true, false}) {
        AiState& ai = g_AiStates[0];
        memset(&ai, 0, sizeof ai);
        ai.wallTouched = touched;  // without it, the wall straight ahead starts the search
        g_GameState.frameCounter = 10;
        InputBits w = Think(true);
        // In flight the up input steers toward the ray below the nose, so it is the answer to a
        // hole underneath.
        EXPECT_EQ(w & kDirections, INPUT_UP) << touched;
        EXPECT_EQ(ai.wanderBits, int32_t(INPUT_UP));
        EXPECT_EQ(ai.wallTouched, 0);
        // The flight special and guard alternate every 50 frames; no lock presses in flight.
        EXPECT_EQ(w & (INPUT_SUPPORT | INPUT_GUARD), INPUT_SUPPORT);
        EXPECT_EQ(w & INPUT_LOCK_ANY, 0u);
    }
    // Frame 10 fell in the first 50 frames, which gave the special; frame 60 falls in the next 50
    // and gives the guard.
    g_GameState.frameCounter = 60;
    EXPECT_EQ(Think(true) & (INPUT_SUPPORT | INPUT_GUARD), INPUT_GUARD);
}

TEST_F(ComputerPlayerTest, InFlightItSteersTowardTheEnemyOffItsNose) {
    struct Case {
        const char* name;
        D3DXVECTOR3 enemy;
        InputBits bits;
    } cases[] = {
        {"dead ahead", {0, 0, 30}, 0},
        {"ahead and right", {20, 0, 20}, INPUT_RIGHT},
        {"ahead and left", {-20, 0, 20}, INPUT_LEFT},
    };
    PlaceRobot(1, 1, 0, 0, 0);
    for (const Case& c : cases) {
        g_Robots[1].headingNode.SetLocalPosition(c.enemy.x, c.enemy.y, c.enemy.z);
        // With no wander direction stored, a direction bit in the word comes from steering toward
        // the enemy.
        memset(&g_AiStates[0], 0, sizeof g_AiStates[0]);
        EXPECT_EQ(Think(true) & kDirections, c.bits) << c.name;
    }
}

TEST_F(ComputerPlayerTest, KnockedDownItDodgesAtTheTopLevel) {
    PlaceRobot(1, 1, 0, 0, 20);
    Robot& r = g_Robots[0];
    r.channelAction[MOTION_CHANNEL_LEGS] = ROBOT_ACTION_KNOCKED_DOWN;
    r.lockTarget = 1;
    for (short level : {1, 3}) {
        g_GameState.gameLevel = level;
        AiState& ai = g_AiStates[0];
        memset(&ai, 0, sizeof ai);
        for (short i = 0; i < THREAT_LIST_SIZE; ++i) ai.threats.attackSlot[i] = -1;
        // The starting direction lets the level 1 run show that it is kept.
        ai.wanderBits = INPUT_UP;
        ComputerSrand(4);
        Think();
        if (level == 3) {
            // The dodge picks a new direction at once and ends over the next two thinks.
            EXPECT_EQ(ai.mode, AI_MODE_DODGE);
            // The dodge takes up its own request within the same think. In the shot test the robot
            // stands still instead, and the flag is still set afterwards.
            EXPECT_EQ(ai.wallTouched, 0);
            EXPECT_NE(ai.wanderBits, 0);
            Think();
            EXPECT_EQ(ai.mode, AI_MODE_STOP);
            Think();
            EXPECT_EQ(ai.mode, AI_MODE_NORMAL);
        } else {
            // Not calm and not dodging: it keeps its direction.
            EXPECT_NE(ai.mode, AI_MODE_DODGE);
            EXPECT_EQ(ai.wanderBits, int32_t(INPUT_UP));
        }
    }
}
