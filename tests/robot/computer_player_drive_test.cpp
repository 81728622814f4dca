// The computer player at the wheel of real baccs: each frame its word goes straight into the
// ground controller, as the battle frame runs a computer slot, in a closed room. The robots must
// stay inside, keep moving and stay finite; a wall the controller runs into turns the wander.
#include <cmath>
#include <cstdio>
#include <string>

#include "game/game_state.h"
#include "platform/os/game_rand.h"
#include "robot/computer_player.h"
#include "robot/robot_points.h"
#include "tests/robot/ground_fixture.h"

namespace {

const InputBits kDirections = INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT;
const float kRoomHalf = 10.0f;
const float kCeiling = 20.0f;

bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Where(const D3DXVECTOR3& v) {
    char text[96];
    snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return text;
}

class ComputerDrive : public GroundStage {
protected:
    // Walls at |x| = |z| = half from below the floor up to a ceiling over the fixture's floor.
    void AddClosedRoom(float half, float ceiling) {
        AddQuad({-half, -5, half}, {-half, ceiling, half}, {half, ceiling, half}, {half, -5, half});
        AddQuad({-half, -5, -half}, {-half, ceiling, -half}, {half, ceiling, -half}, {half, -5, -half});
        AddQuad({half, -5, -half}, {half, ceiling, -half}, {half, ceiling, half}, {half, -5, half});
        AddQuad({-half, -5, -half}, {-half, ceiling, -half}, {-half, ceiling, half}, {-half, -5, half});
        AddQuad({-half, ceiling, -half}, {-half, ceiling, half}, {half, ceiling, half}, {half, ceiling, -half});
    }

    // What the battle frame does before its robots: the toggle and the frame counter move.
    static void NextFrameCounters() {
        g_GameState.frameToggle ^= 1;
        g_GameState.frameCounter = short(g_GameState.frameCounter >= 999 ? 0 : g_GameState.frameCounter + 1);
    }

    // One battle frame for the computer slots: each active one thinks and its ground controller
    // consumes the word at once; the clock runs at 30 frames a second.
    void BattleFrame() {
        NextFrameCounters();
        for (short s = 0; s < ROBOT_COUNT; ++s) {
            Robot& r = g_Robots[s];
            if (g_PlayerSlots[s].state != SLOT_COMPUTER || r.state != ROBOT_STATE_ACTIVE) continue;
            InputBits word = 0;
            ComputerPlayerThink(s, &word, false);
            thought[s] = word;
            r.ControlGroundForm(&word);
        }
        clock.Advance(33);
    }

    InputBits thought[ROBOT_COUNT] = {};
};

struct DriveCase {
    short level;
    unsigned seed;
};

class ComputerDriveInARoom : public ComputerDrive, public ::testing::WithParamInterface<DriveCase> {};

}  // namespace

TEST_P(ComputerDriveInARoom, TwoComputerBaccsStayInsideAndKeepMoving) {
    const DriveCase c = GetParam();
    AddClosedRoom(kRoomHalf, kCeiling);
    g_GameState.gameLevel = c.level;
    for (PlayerSlot& p : g_PlayerSlots) p.state = SLOT_EMPTY;
    g_PlayerSlots[0].state = g_PlayerSlots[1].state = SLOT_COMPUTER;
    Robot* robots[2] = {&AddBacc(0, 0, -4, -5, 0), &AddBacc(1, 1, 4, 5, 180)};
    SeedRandomSequences(c.seed);

    struct Track {
        D3DXVECTOR3 start, last;
        float path = 0, farthest = 0;
        float walkedPath = 0;  // ground covered in the frames it walked as its word asked
        int walked = 0;
    } track[2];
    for (int i = 0; i < 2; ++i) track[i].start = track[i].last = Feet(*robots[i]);
    for (int frame = 1; frame <= 300; ++frame) {
        BattleFrame();
        for (int i = 0; i < 2; ++i) {
            Robot& r = *robots[i];
            Track& t = track[i];
            ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE) << "robot " << i << " frame " << frame;
            const D3DXVECTOR3 p = Feet(r), root = RootPartPosition(r), f = HeadingForward(r);
            ASSERT_TRUE(Finite(p) && Finite(root) && Finite(f) && std::isfinite(r.boost))
                << "robot " << i << " frame " << frame << " at " << Where(p) << " forward " << Where(f);
            // A landing may sink up to one frame's fall below the floor until the next ground check.
            ASSERT_TRUE(std::fabs(p.x) < kRoomHalf && std::fabs(p.z) < kRoomHalf && p.y > -0.45f && p.y < kCeiling)
                << "robot " << i << " frame " << frame << " at " << Where(p) << " word 0x" << std::hex << thought[i];
            const D3DXVECTOR3 step = p - t.last, fromStart = p - t.start;
            t.path += D3DXVec3Length(&step);
            t.farthest = std::fmax(t.farthest, D3DXVec3Length(&fromStart));
            if ((thought[i] & kDirections) && r.channelAction[MOTION_CHANNEL_LEGS] == ROBOT_ACTION_WALK) {
                t.walkedPath += std::sqrt(step.x * step.x + step.z * step.z);
                ++t.walked;
            }
            t.last = p;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const Track& t = track[i];
        // Not stuck: it went somewhere (a low level pauses for up to 80 thinks at a time)...
        EXPECT_GT(t.path, 3.0f) << "robot " << i;
        EXPECT_GT(t.farthest, 2.0f) << "robot " << i;
        // ...and where it walked (the top level mostly dashes and boosts) it got ahead instead of
        // pressing into a wall.
        if (t.walked > 0) {
            EXPECT_GT(t.walkedPath / t.walked, 0.5f * robots[i]->walkSpeed) << "robot " << i;
        }
    }
    // They fought: each locked on to the other.
    EXPECT_EQ(robots[0]->lockTarget, 1);
    EXPECT_EQ(robots[1]->lockTarget, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ComputerDriveInARoom,
                         ::testing::Values(DriveCase{1, 1}, DriveCase{1, 2}, DriveCase{2, 7}, DriveCase{2, 8},
                                           DriveCase{3, 11}, DriveCase{3, 12345}),
                         [](const ::testing::TestParamInfo<DriveCase>& info) {
                             return "Level" + std::to_string(info.param.level) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

TEST_F(ComputerDrive, WalkingIntoAWallTurnsTheWanderAway) {
    // Alone (so never locked on), walking ahead a little short of a wall of the room.
    AddClosedRoom(kRoomHalf, kCeiling);
    g_GameState.gameLevel = 1;
    Robot& r = AddBacc(0, 0, 0, 0, 0);
    Place(r, 0, 0, kRoomHalf - r.bodySphereRadius - 0.3f, 0);
    AiState& ai = g_AiStates[0];
    ai.wanderBits = int32_t(INPUT_UP);
    ai.previousInput = int32_t(INPUT_UP);
    SeedRandomSequences(3);

    int touchedAt = -1, takenAt = -1;
    InputBits taken = 0;
    for (int frame = 1; frame <= 150 && takenAt < 0; ++frame) {
        NextFrameCounters();
        const uint8_t before = ai.wallTouched;
        InputBits w = 0;
        ComputerPlayerThink(0, &w, false);
        if (touchedAt > 0 && before && !ai.wallTouched) {
            takenAt = frame;
            taken = w;
        }
        if (touchedAt < 0) {
            ASSERT_EQ(ai.wanderBits, int32_t(INPUT_UP)) << "the wander changed at frame " << frame << " before the wall";
        }
        r.ControlGroundForm(&w);
        clock.Advance(33);
        ASSERT_LT(Feet(r).z, kRoomHalf) << frame;
        // The controller, not the think, reports the wall.
        if (touchedAt < 0 && ai.wallTouched) touchedAt = frame;
    }
    ASSERT_GT(touchedAt, 0) << "never reached the wall; at " << Where(Feet(r));
    ASSERT_GT(takenAt, 0) << "the touch was never taken up";
    // The think that took the request chose a way that does not lead into the wall ahead.
    EXPECT_EQ(taken & INPUT_UP, 0u) << std::hex << taken;
    EXPECT_NE(taken & kDirections, 0u);
    EXPECT_EQ(InputBits(ai.wanderBits), taken & kDirections);
}
