#include <cmath>
#include <cstring>

#include "engine/device3d.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/input_bits.h"
#include "platform/os/game_rand.h"
#include "robot/chase_camera.h"
#include "robot/robot.h"
#include "robot/free_cameras.h"
#include "tests/robot/camera_ai_fixture.h"

namespace {

D3DXVECTOR3 EyeOf(const D3DXMATRIX& view) {
    D3DXMATRIX saved = g_ViewMatrix;
    g_ViewMatrix = view;
    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    g_ViewMatrix = saved;
    return eye;
}

D3DXVECTOR3 ForwardOf(const D3DXMATRIX& view) { return D3DXVECTOR3(view._13, view._23, view._33); }

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return PointDistance(a.x, a.y, a.z, b.x, b.y, b.z); }

D3DXMATRIX LookFrom(D3DXVECTOR3 eye, D3DXVECTOR3 forward) {
    D3DXMATRIX m, saved = g_ViewMatrix;
    ViewLookAt(eye, eye + forward, D3DXVECTOR3(0, 1, 0));
    m = g_ViewMatrix;
    g_ViewMatrix = saved;
    return m;
}

class ChaseCameraTest : public CameraAiStage {};

}  // namespace

TEST_F(ChaseCameraTest, TheDistanceFollowsWeightAndKind) {
    struct Case {
        short weightClass, kind;
        float distance;
    } cases[] = {
        {1, ROBOT_KIND_BACC, 5.0f}, {2, ROBOT_KIND_GIGA, 5.0f}, {3, ROBOT_KIND_GIGA, 10.0f},
        {1, ROBOT_KIND_SHIRA, 4.0f}, {3, ROBOT_KIND_SHIRA, 8.0f},
    };
    for (const Case& c : cases) {
        PlaceRobot(0, 0, 3, 0, 4);
        Robot& r = g_Robots[0];
        r.weightClass = c.weightClass;
        r.kind = c.kind;
        r.cameraUpHistory[0] = D3DXVECTOR3(0, 0, 0);  // a fresh history
        r.cameraDistance = c.distance;
        r.UpdateChaseCamera(false);
        // With nothing in the way the eye sits exactly D from the raised look-at point.
        EXPECT_NEAR(Distance(r.cameraEyeHistory[2], r.cameraAtHistory[2]), c.distance, 1e-5f) << c.weightClass;
        EXPECT_NEAR(r.cameraAtHistory[2].y, r.height, 1e-6f);
        EXPECT_NEAR(Distance(EyeOf(r.viewMatrix), r.cameraLastAt), c.distance, 1e-4f);
        // The global view is left as the robot's own.
        EXPECT_EQ(memcmp(&g_ViewMatrix, &r.viewMatrix, sizeof(D3DXMATRIX)), 0);
    }
}

TEST_F(ChaseCameraTest, TheShownDistanceMovesByAtMostAStepAFrame) {
    for (float start : {2.0f, 8.0f, 5.1f}) {
        PlaceRobot(0, 0, 0, 0, 0);
        Robot& r = g_Robots[0];
        r.cameraUpHistory[0] = D3DXVECTOR3(0, 0, 0);
        r.cameraDistance = start;
        float expected = start;
        for (int frame = 0; frame < 40; ++frame) {
            r.UpdateChaseCamera(false);
            if (5.0f > expected + 0.15f)
                expected += 0.15f;
            else if (5.0f < expected - 0.15f)
                expected -= 0.15f;
            else
                expected = 5.0f;
            ASSERT_NEAR(r.cameraDistance, expected, 1e-4f) << start << " frame " << frame;
            EXPECT_NEAR(Distance(EyeOf(r.viewMatrix), r.cameraLastAt), r.cameraDistance, 1e-4f);
        }
        EXPECT_NEAR(r.cameraDistance, 5.0f, 1e-5f);
    }
}

// The view shown in a frame is the oldest of the three stored before it: two entries behind the
// newest stored one, three updates behind the robot.
TEST_F(ChaseCameraTest, TheShownViewIsTheOldestOfTheThreeStored) {
    PlaceRobot(0, 0, 0, 0, 0);
    Robot& r = g_Robots[0];
    D3DXVECTOR3 lookAt[8];
    for (int frame = 0; frame < 8; ++frame) {
        r.headingNode.SetLocalPosition(float(frame), 0, 0);
        r.UpdateChaseCamera(false);
        lookAt[frame] = r.cameraAtHistory[2];
        EXPECT_EQ(r.cameraLastAt, lookAt[frame >= 3 ? frame - 3 : 0]) << frame;
    }
    EXPECT_FLOAT_EQ(lookAt[7].x, 7.0f);
}

TEST_F(ChaseCameraTest, ATurnOfTheViewStartsATransitionByItsSize) {
    struct Case {
        float change;  // distance between the old and the new unit forward axes
        short frames;
    } cases[] = {{0.05f, 0}, {0.5f, 8}, {1.2001f, 12}, {1.9f, 19}};
    for (const Case& c : cases) {
        PlaceRobot(0, 0, 0, 0, 0);
        Robot& r = g_Robots[0];
        r.cameraUpHistory[0] = D3DXVECTOR3(0, 0, 0);
        r.UpdateChaseCamera(false);  // fills the history
        const D3DXVECTOR3 computedEye = r.cameraEyeHistory[2];
        D3DXVECTOR3 computed = r.cameraAtHistory[2] - computedEye;
        D3DXVec3Normalize(&computed, &computed);
        // The previous view: the computed one turned about y by the angle that moves the unit
        // forward axis by the change.
        float horizontal = std::sqrt(computed.x * computed.x + computed.z * computed.z);
        float angle = 2.0f * std::asin(c.change / (2.0f * horizontal));
        D3DXVECTOR3 old;
        RotateDegrees2D(computed.x, computed.z, angle * 57.29578f, &old.x, &old.z);
        old.y = computed.y;
        const D3DXVECTOR3 oldEye(1, 2, -9);
        r.viewMatrix = LookFrom(oldEye, old);
        r.cameraTransitionRequest = 1;
        r.UpdateChaseCamera(false);
        EXPECT_EQ(r.cameraTransitionRequest, 0) << c.change;
        if (c.frames == 0) {
            EXPECT_EQ(r.cameraTransitionFrames, 0);
            continue;
        }
        ASSERT_EQ(r.cameraTransitionLength, c.frames) << c.change;
        // The first frame of the transition shows the old eye; each frame one step is used up.
        EXPECT_EQ(r.cameraTransitionFrames, c.frames - 1);
        EXPECT_NEAR(Distance(EyeOf(r.viewMatrix), oldEye), 0.0f, 1e-4f);
        // Requests made while it runs wait for its end.
        r.cameraTransitionRequest = 1;
        float last = Distance(EyeOf(r.viewMatrix), oldEye);
        for (short f = 1; f < c.frames; ++f) {
            r.UpdateChaseCamera(false);
            float moved = Distance(EyeOf(r.viewMatrix), oldEye);
            EXPECT_GT(moved, last) << f;
            last = moved;
        }
        EXPECT_EQ(r.cameraTransitionFrames, 0);
        EXPECT_EQ(r.cameraTransitionRequest, 1);
        // The last blended frame is one step short of the computed view.
        float full = Distance(computedEye, oldEye);
        EXPECT_NEAR(last, full * (c.frames - 1) / c.frames, 1e-3f);
        r.cameraTransitionRequest = 0;
    }
}

TEST_F(ChaseCameraTest, TheSideCameraTakesTheFreerSideAndOnATieMostlyTheRight) {
    auto start = [&](Robot& r) {
        r.sideCameraFlag = 1;
        r.specialCounter = 0;
        r.channelMotion[MOTION_CHANNEL_TORSO] = 25;
        r.cameraFollowing = 1;
        r.UpdateChaseCamera(false);
    };
    PlaceRobot(0, 0, 0, 0, 0);
    Robot& r = g_Robots[0];
    const D3DXVECTOR3 at(0, 1, 1);  // one unit ahead of the root part
    float s100 = std::sin(100.0f * 3.14159265f / 180.0f), c100 = std::cos(100.0f * 3.14159265f / 180.0f);
    D3DXVECTOR3 left(-s100, 0.3f, c100), right(s100, 0.3f, c100);
    D3DXVec3Normalize(&left, &left);
    D3DXVec3Normalize(&right, &right);

    int rightCount = 0, leftCount = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        GameSrand(seed);
        bool expectRight = GameRand() % 3 != 0;
        GameSrand(seed);
        start(r);
        EXPECT_EQ(r.cameraFollowing, 0);
        D3DXVECTOR3 expected = at + 5.0f * (expectRight ? right : left);
        EXPECT_NEAR(Distance(r.sideCameraEye, expected), 0.0f, 1e-4f) << seed;
        (expectRight ? rightCount : leftCount)++;
        // The eye stays where it was put while the swing lasts.
        D3DXVECTOR3 eye = r.sideCameraEye;
        r.headingNode.SetLocalPosition(0.5f, 0, 0.5f);
        r.UpdateChaseCamera(false);
        EXPECT_EQ(r.sideCameraEye, eye);
        EXPECT_EQ(r.cameraEyeHistory[2], eye);
        // Leaving it refills the history at once with the chase view.
        r.sideCameraFlag = 0;
        r.UpdateChaseCamera(false);
        EXPECT_EQ(r.cameraFollowing, 1);
        EXPECT_EQ(r.cameraEyeHistory[0], r.cameraEyeHistory[2]);
        r.headingNode.SetLocalPosition(0, 0, 0);
    }
    EXPECT_GT(rightCount, leftCount);
    EXPECT_GT(leftCount, 0);

    // A wall on the left: the right side, with no draw.
    AddWallAcrossX(-2.0f);
    GameSrand(5);
    start(r);
    EXPECT_EQ(r.cameraFollowing, 0);
    EXPECT_NEAR(Distance(r.sideCameraEye, at + 5.0f * right), 0.0f, 1e-4f);
    int next = GameRand();
    GameSrand(5);
    EXPECT_EQ(next, GameRand());
    r.sideCameraFlag = 0;
    r.UpdateChaseCamera(false);

    // Walls on both sides: the farther one wins, 0.2 short of its hit.
    AddWallAcrossX(3.0f);
    start(r);
    float toLeft = 2.0f / -left.x, toRight = 3.0f / right.x;
    ASSERT_LT(toLeft, toRight);
    EXPECT_NEAR(Distance(r.sideCameraEye, at + (toRight - 0.2f) * right), 0.0f, 1e-3f);
}

TEST_F(ChaseCameraTest, TheIntroAndResultViewNeverSwingsToTheSide) {
    PlaceRobot(0, 0, 0, 0, 0);
    Robot& r = g_Robots[0];
    r.sideCameraFlag = 1;
    r.channelMotion[MOTION_CHANNEL_TORSO] = 30;
    r.UpdateChaseCamera(true);
    EXPECT_EQ(r.cameraFollowing, 1);
    // Nor does a running special past its eighth frame.
    r.specialCounter = 8;
    r.UpdateChaseCamera(false);
    EXPECT_EQ(r.cameraFollowing, 1);
}

TEST_F(ChaseCameraTest, WallsAndCeilingsKeepTheEyeInsideTheRoom) {
    AddBoxRoom(4.0f);
    AddFlat(1.9f, 4.0f);
    PlaceRobot(0, 0, 0, 0, -2);
    Robot& r = g_Robots[0];
    for (int frame = 0; frame < 40; ++frame) {
        r.UpdateChaseCamera(false);
        const D3DXVECTOR3& eye = r.cameraEyeHistory[2];
        ASSERT_LT(std::fabs(eye.z), 4.0f) << frame;
        ASSERT_LT(std::fabs(eye.x), 4.0f) << frame;
        // The ceiling lowers the look-at point to half a unit under it.
        EXPECT_NEAR(r.cameraAtHistory[2].y, 1.4f, 1e-5f);
        // Pulled in front of the wall, the camera is crowded: the robot is drawn see-through.
        EXPECT_EQ(r.cameraSeeThrough, 1);
    }
    // Once the shown distance has caught up the shown eye is in the room too.
    D3DXVECTOR3 shown = EyeOf(r.viewMatrix);
    EXPECT_LT(std::fabs(shown.z), 4.0f);
    EXPECT_NEAR(shown.z, -4.0f + 0.5f * 10.0f / std::sqrt(100.0f + 1.5f * 1.5f), 0.05f);

    // Out in the open nothing is flagged.
    g_Robots[0].headingNode.SetLocalPosition(50, 0, 50);
    r.UpdateChaseCamera(false);
    EXPECT_EQ(r.cameraSeeThrough, 0);
}

TEST_F(ChaseCameraTest, ATargetOnTheRobotsOwnScreenSpotMakesItSeeThrough) {
    struct Case {
        const char* name;
        bool lookAway;
        short watched;
        uint8_t seeThrough;
    } cases[] = {
        {"on its spot", false, -1, 1},
        {"behind the last view", true, -1, 0},
        {"free spectator camera", false, 6, 0},
    };
    for (const Case& c : cases) {
        PlaceRobot(0, 0, 0, 0, 0);
        PlaceRobot(1, 1, 0, 0, 0.3f);
        Robot& r = g_Robots[0];
        r.lockTarget = 1;
        g_GameState.watchedSlot = c.watched;
        r.cameraUpHistory[0] = D3DXVECTOR3(0, 0, 0);
        r.UpdateChaseCamera(false);
        if (c.lookAway) r.viewMatrix = LookFrom(D3DXVECTOR3(0, 1, 5), D3DXVECTOR3(0, 0, 1));
        r.UpdateChaseCamera(false);
        EXPECT_EQ(r.cameraSeeThrough, c.seeThrough) << c.name;
    }
}

TEST_F(ChaseCameraTest, BattleRuleThreeLooksAheadInsteadOfAtTheTarget) {
    PlaceRobot(0, 0, 0, 0, 0);
    PlaceRobot(1, 1, 20, 0, 0);
    Robot& r = g_Robots[0];
    r.lockTarget = 1;
    r.UpdateChaseCamera(false);
    D3DXVECTOR3 framed = r.cameraAtHistory[2] - r.cameraEyeHistory[2];
    EXPECT_GT(framed.x, 0.5f);
    g_GameState.battleRule = 3;
    r.UpdateChaseCamera(false);
    D3DXVECTOR3 ahead = r.cameraAtHistory[2] - r.cameraEyeHistory[2];
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_GT(ahead.z, 4.0f);
}

// The spectator's BOOST steps through the present robots, then the free camera.
TEST_F(ChaseCameraTest, TheSpectatorCycleSkipsAbsentRobots) {
    PlaceRobot(0, 0, 0, 0, 0);
    PlaceRobot(3, 1, 10, 0, 0);
    g_Robots[0].viewMatrix = LookFrom(D3DXVECTOR3(0, 2, -5), D3DXVECTOR3(0, 0, 1));
    g_Robots[3].viewMatrix = LookFrom(D3DXVECTOR3(10, 2, -5), D3DXVECTOR3(0, 0, 1));
    g_GameState.watchedSlot = 0;
    const short expected[] = {3, 6, 0, 3};
    for (short want : expected) {
        SetControl(CONTROL_BOOST, true);
        D3DXMATRIX shownBefore = g_ViewMatrix;
        UpdateSpectatorCamera();
        ASSERT_EQ(g_GameState.watchedSlot, want);
        if (want == 6) {
            // The free camera starts from the view shown last.
            EXPECT_EQ(memcmp(&g_FreeCameraMatrix, &shownBefore, sizeof(D3DXMATRIX)), 0);
        } else {
            EXPECT_EQ(memcmp(&g_ViewMatrix, &g_Robots[want].viewMatrix, sizeof(D3DXMATRIX)), 0);
        }
        // Held, the control steps no further.
        SetControl(CONTROL_BOOST, true, true);
        UpdateSpectatorCamera();
        EXPECT_EQ(g_GameState.watchedSlot, want);
    }
}

TEST_F(ChaseCameraTest, TheFreeCameraBacksOffAWallAndStaysInTheArena) {
    g_GameState.watchedSlot = 6;
    // A step of 0.7 toward a wall 0.5 away turns into (0.5 - 1) / 1.7 of itself.
    AddWallAcrossZ(0.5f);
    g_FreeCameraMatrix = LookFrom(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1));
    SetControl(CONTROL_ATTACK1, true, true);
    UpdateSpectatorCamera();
    D3DXVECTOR3 eye = EyeOf(g_FreeCameraMatrix);
    EXPECT_NEAR(eye.z, 0.7f * (0.5f - 1.0f) / 1.7f, 1e-5f);
    EXPECT_NEAR(eye.y, 1.0f, 1e-5f);
    EXPECT_EQ(memcmp(&g_FreeCameraMatrix, &g_ViewMatrix, sizeof(D3DXMATRIX)), 0);
    // ATTACK2 wins over ATTACK1: backwards, with nothing behind.
    SetControl(CONTROL_ATTACK2, true, true);
    UpdateSpectatorCamera();
    EXPECT_NEAR(EyeOf(g_FreeCameraMatrix).z, eye.z - 0.7f, 1e-5f);
    SetControl(CONTROL_ATTACK1, false);
    SetControl(CONTROL_ATTACK2, false);

    // Sideways past the arena's edge: clamped back onto it, still looking the same way.
    g_FreeCameraMatrix = LookFrom(D3DXVECTOR3(99.9f, 1, -20), D3DXVECTOR3(0, 0, 1));
    SetControl(CONTROL_GUARD, true, true);
    UpdateSpectatorCamera();
    D3DXVECTOR3 clamped = EyeOf(g_FreeCameraMatrix);
    EXPECT_NEAR(clamped.x, 100.0f, 1e-4f);
    EXPECT_NEAR(ForwardOf(g_FreeCameraMatrix).z, 1.0f, 1e-5f);
    SetControl(CONTROL_GUARD, false);

    // Pitching: KEY_REVERSE swaps the two keys.
    float pitched[2];
    for (int reverse = 0; reverse < 2; ++reverse) {
        g_GameState.keyReverse = uint8_t(reverse);
        g_FreeCameraMatrix = LookFrom(D3DXVECTOR3(0, 1, -20), D3DXVECTOR3(0, 0, 1));
        SetControl(CONTROL_UP, true, true);
        UpdateSpectatorCamera();
        pitched[reverse] = ForwardOf(g_FreeCameraMatrix).y;
    }
    EXPECT_NE(pitched[0], 0.0f);
    EXPECT_NEAR(pitched[0], -pitched[1], 1e-5f);
}

TEST_F(ChaseCameraTest, TheSpaceFreeCameraStaysInItsSphereAndScrollsTheStars) {
    g_GameState.watchedSlot = 6;
    g_GameState.spaceArena = 1;
    g_Arena.halfWidth = 10.0f;
    for (D3DXVECTOR3& s : g_Arena.stars) s = D3DXVECTOR3(0, 0, 0);
    g_FreeCameraMatrix = LookFrom(D3DXVECTOR3(0, 0, 9.5f), D3DXVECTOR3(0, 0, 1));
    SetControl(CONTROL_ATTACK1, true, true);
    UpdateSpectatorCamera();
    D3DXVECTOR3 eye = EyeOf(g_FreeCameraMatrix);
    EXPECT_NEAR(D3DXVec3Length(&eye), 10.0f, 1e-4f);
    // The stars stream past by twice the 0.5 the eye moved.
    EXPECT_NEAR(std::fabs(g_Arena.stars[0].z), 1.0f, 1e-4f);
}

TEST_F(ChaseCameraTest, TheColourMenuMouseTurnsThePreviewAndZooms) {
    POINT savedCursor = g_MousePos;
    uint8_t savedButtons[4], savedPrevious[4];
    memcpy(savedButtons, g_MouseButtons, 4);
    memcpy(savedPrevious, g_PrevMouseButtons, 4);
    Robot& r = g_Robots[0];
    r.partNodes[0].SetLocalPosition(0, 1.2f, 0);
    ResetFreeLookCamera();

    // The first call measures from the window's middle.
    g_MousePos = POINT{g_ClientWidth / 2 - 40, g_ClientHeight / 2 + 30};
    UpdateFreeLookCamera(1.0f, 1.0f, 15.0f);
    D3DXVECTOR3 forward, right, root;
    r.bodyNode.GetLocalAxisZ(&forward);
    r.bodyNode.GetWorldAxisX(&right);
    float yaw = 40.0f / (g_ClientWidth * 0.95492965f), pitch = 30.0f / (g_ClientHeight * 0.63661975f);
    EXPECT_NEAR(std::atan2(forward.x, forward.z), yaw, 1e-4f);
    EXPECT_NEAR(std::asin(-forward.y), pitch, 1e-4f);
    EXPECT_NEAR(right.y, 0.0f, 1e-5f);  // no roll
    r.partNodes[0].GetWorldPosition(&root);
    EXPECT_NEAR(D3DXVec3Length(&root), 0.0f, 1e-5f);

    // The same cursor again: nothing turns.
    auto yawNow = [&] {
        r.bodyNode.GetLocalAxisZ(&forward);
        return std::atan2(forward.x, forward.z);
    };
    UpdateFreeLookCamera(1.0f, 1.0f, 15.0f);
    EXPECT_NEAR(yawNow(), yaw, 1e-4f);
    // Near the window's edge the cursor is put back in the middle, and the next turn counts from there.
    int x = g_ClientWidth / 2 - 40, edge = g_ClientWidth / 8;
    g_MousePos.x = edge;
    g_MousePos.y = g_ClientHeight / 2 + 30;
    UpdateFreeLookCamera(1.0f, 1.0f, 15.0f);
    float sx = g_ClientWidth * 0.95492965f;
    EXPECT_NEAR(yawNow(), yaw + (x - edge) / sx, 1e-2f);  // turned about the pitched body's own axis
    UpdateFreeLookCamera(1.0f, 1.0f, 15.0f);
    EXPECT_NEAR(yawNow(), yaw + (x - edge) / sx + (g_ClientWidth / 2 - edge) / sx, 1e-2f);

    // The buttons move the camera along its view axis, left forward and right back, while its z
    // lies on the right side of the limits.
    g_ViewMatrix = LookFrom(D3DXVECTOR3(0, 0, 5), D3DXVECTOR3(0, 0, -1));
    struct Step {
        int button;
        float nearLimit, farLimit, z;
    } steps[] = {{0, 1, 15, 4.9f}, {0, 1, 15, 4.8f}, {0, 4.85f, 15, 4.8f}, {1, 1, 4.7f, 4.8f}, {1, 1, 15, 4.9f}};
    for (const Step& st : steps) {
        g_MouseButtons[0] = st.button == 0 ? 0x80 : 0;
        g_MouseButtons[1] = st.button == 1 ? 0x80 : 0;
        g_MousePos.x = g_ClientWidth / 2;
        g_MousePos.y = g_ClientHeight / 2;
        UpdateFreeLookCamera(1.0f, st.nearLimit, st.farLimit);
        EXPECT_NEAR(EyeOf(g_ViewMatrix).z, st.z, 1e-5f) << st.button << " " << st.nearLimit << " " << st.farLimit;
    }

    g_MousePos = savedCursor;
    memcpy(g_MouseButtons, savedButtons, 4);
    memcpy(g_PrevMouseButtons, savedPrevious, 4);
}
