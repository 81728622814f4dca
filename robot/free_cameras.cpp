/*
 * Drives two mouse- or key-controlled views, both ending in g_ViewMatrix. The spectator part
 * either copies a robot's own view or loads the kept free view, turns it, moves it as far as the
 * arena allows, rebuilds it upright and stores it back for the next call. The preview part leaves
 * the view's direction alone and turns robot 0's body by the distance the cursor moved since the
 * last call, so its cursor and scale statics must be set up before the first turn.
 */
#include "robot/free_cameras.h"

#include <cmath>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "robot/mouse_look.h"
#include "robot/robot.h"
#include "robot/robot_points.h"

namespace {

// Steps are applied once per call with no scaling by elapsed time, so the camera's speed follows
// the call rate.
const float kTurnStep = 0.05f;
const float kForwardStep = 0.7f;
const float kSideStep = 0.4f;
const float kZoomStep = 0.1f;

// With row vectors, the third column of a view matrix's rotation is the camera's forward axis in
// world space.
D3DXVECTOR3 ViewForward() { return D3DXVECTOR3(g_ViewMatrix._13, g_ViewMatrix._23, g_ViewMatrix._33); }

// Looks from eye along the view's own forward axis, upright.
void LookAlongForward(const D3DXVECTOR3& eye) {
    D3DXVECTOR3 forward = ViewForward();
    ViewLookAt(eye, eye + forward, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
}

bool s_freeLookStarted;
POINT s_lastCursor;
float s_turnScaleX, s_turnScaleY;

}  // namespace

void UpdateSpectatorCamera() {
    short& watched = g_GameState.watchedSlot;
    if (ControlPressed(CONTROL_BOOST)) {
        short next = watched;
        do {
            // Counts 0 to 6 and wraps to 0. Number 6 ends the search even when no robot is
            // present, and it is tested first so that g_Robots is not indexed with it. With
            // watched 3 and robot 4 absent, the result is 5.
            next = short(next >= WATCH_FREE_CAMERA || next < 0 ? 0 : next + 1);
        } while (next < WATCH_FREE_CAMERA && g_Robots[next].state == ROBOT_STATE_ABSENT);
        // The free camera starts from the view shown last.
        if (next == WATCH_FREE_CAMERA) g_FreeCameraMatrix = g_ViewMatrix;
        watched = next;
    }
    if (watched >= 0 && watched < WATCH_FREE_CAMERA) {
        g_ViewMatrix = g_Robots[watched].viewMatrix;
        return;
    }

    g_ViewMatrix = g_FreeCameraMatrix;
    D3DXVECTOR3 start;
    // The eye before the move, needed later as the ray's origin and as the base of the star
    // scroll.
    GetViewEyePoint(&start);
    if (ControlDown(CONTROL_LEFT))
        ViewRotateY(-kTurnStep);
    else if (ControlDown(CONTROL_RIGHT))
        ViewRotateY(kTurnStep);
    int raise = g_GameState.keyReverse ? CONTROL_DOWN : CONTROL_UP;
    int lower = g_GameState.keyReverse ? CONTROL_UP : CONTROL_DOWN;
    if (ControlDown(raise))
        ViewRotateX(-kTurnStep);
    else if (ControlDown(lower))
        ViewRotateX(kTurnStep);

    D3DXVECTOR3 move(0.0f, 0.0f, 0.0f);
    if (ControlDown(CONTROL_ATTACK2))
        move.z = -kForwardStep;
    else if (ControlDown(CONTROL_ATTACK1))
        move.z = kForwardStep;
    if (ControlDown(CONTROL_GUARD))
        move.x = kSideStep;
    else if (ControlDown(CONTROL_SUPPORT))
        move.x = -kSideStep;

    if (move != D3DXVECTOR3(0.0f, 0.0f, 0.0f)) {
        ViewTranslate(move.x, move.y, move.z);
        D3DXVECTOR3 moved;
        GetViewEyePoint(&moved);
        D3DXVECTOR3 delta = moved - start;
        // One unit longer than the step, so a wall just beyond the step's end is already found.
        float length = D3DXVec3Length(&delta) + 1.0f;
        float hit[3];
        if (g_Arena.RayHit(start.x, start.y, start.z, delta.x, delta.y, delta.z, hit, length, nullptr)) {
            D3DXVECTOR3 toHit(hit[0] - start.x, hit[1] - start.y, hit[2] - start.z);
            // With a step of 0.7, length is 1.7. A wall at h 1.34 scales the step by 0.2; at h 0.5
            // the factor is about -0.29, which moves the eye back by about 0.21.
            float h = D3DXVec3Length(&toHit);
            // Close to a wall the step turns back, keeping the camera a unit off it.
            if (h < length) delta *= (h - 1.0f) / length;
        }
        LookAlongForward(start + delta);
    } else {
        // Rebuilt from its own eye and forward axis, which removes any roll the turns left.
        LookAlongForward(start);
    }

    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    const float half = g_Arena.halfWidth;
    if (g_GameState.spaceArena != 1) {
        const float halfHeight = g_Arena.halfHeight;
        if (std::fabs(eye.x) > half || std::fabs(eye.z) > half || std::fabs(eye.y) > halfHeight) {
            eye.x = std::fmax(-half, std::fmin(half, eye.x));
            eye.y = std::fmax(-halfHeight, std::fmin(halfHeight, eye.y));
            eye.z = std::fmax(-half, std::fmin(half, eye.z));
            LookAlongForward(eye);
        }
    } else {
        // In the space arena halfWidth is the radius of a sphere, so an eye outside is scaled back
        // along its own direction.
        float r = D3DXVec3Length(&eye);
        if (r > half) {
            eye *= half / r;
            LookAlongForward(eye);
        }
        if (eye != start) g_Arena.ScrollStars(eye.x - start.x, eye.y - start.y, eye.z - start.z);
    }
    g_FreeCameraMatrix = g_ViewMatrix;
}

void ResetFreeLookCamera() { s_freeLookStarted = false; }

void UpdateFreeLookCamera(float, float nearLimit, float farLimit) {
    if (!s_freeLookStarted) {
        s_freeLookStarted = true;
        StartMouseLook(&s_lastCursor, &s_turnScaleX, &s_turnScaleY);
    }
    Robot& robot = g_Robots[0];
    Object3D& body = robot.bodyNode;
    POINT cursor = GetMousePos();
    body.RotateY(float(s_lastCursor.x - cursor.x) / s_turnScaleX);
    body.RotateX(float(cursor.y - s_lastCursor.y) / s_turnScaleY);
    D3DXVECTOR3 forward, up;
    body.GetLocalAxisZ(&forward);
    body.GetLocalAxisY(&up);
    // Keeping up.y alone removes roll, and its sign keeps an overturned body overturned.
    body.SetOrientation(forward, D3DXVECTOR3(0.0f, up.y, 0.0f));

    // The root part comes to lie at the origin, so the robot turns about its middle.
    D3DXVECTOR3 root = RootPartPosition(robot), position;
    body.GetScaledPosition(&position);
    body.SetPosition(position.x - root.x, position.y - root.y, position.z - root.z);

    // The returned position is the base of the next difference, so recentring is not counted as a
    // turn.
    s_lastCursor = RecentreMouseCursor(cursor);

    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    if (ButtonDown(MouseButtonState(0)) && nearLimit < eye.z) ViewSetPosition(eye.x, eye.y, eye.z + kZoomStep);
    if (ButtonDown(MouseButtonState(1)) && farLimit > eye.z) ViewSetPosition(eye.x, eye.y, eye.z - kZoomStep);
}
