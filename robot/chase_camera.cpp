/*
 * Works out the eye, look-at point and up vector a robot wants this call, then shows a smoothed
 * version of them. The wanted view enters a three-entry history at the end and entry 0 is drawn; a
 * running transition instead blends from the saved view and rewrites the whole history. Everything
 * goes through the shared g_ViewMatrix, loaded from the robot's viewMatrix on entry and saved back
 * after ViewLookAt. Each call advances this state one step, and SettleChaseCamera resets it with
 * two such steps.
 */
#include "robot/chase_camera.h"

#include <cmath>

#include "engine/device3d.h"
#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "platform/os/game_rand.h"
#include "robot/robot.h"
#include "robot/robot_points.h"

namespace {

// Limits how fast the shown distance follows the wanted one. Going from 5.0 to 3.0 takes 13 calls
// down to 3.05, and the next lands on 3.0 because the rest is within one step.
const float kDistanceStep = 0.15f;
const float kFramingPixels = 110.0f;
const short kBattleRuleNoLock = 3;

D3DXVECTOR3 ViewForward() { return Normalised(D3DXVECTOR3(g_ViewMatrix._13, g_ViewMatrix._23, g_ViewMatrix._33)); }

// Nearest arena hit along dir within length: its distance, or -1 without one.
float HitDistance(const D3DXVECTOR3& start, const D3DXVECTOR3& dir, float length, D3DXVECTOR3* point,
                  float* triangle) {
    // A miss leaves point unwritten, so callers must check the returned distance before they read
    // it.
    float hit[3];
    if (!g_Arena.RayHit(start.x, start.y, start.z, dir.x, dir.y, dir.z, hit, length, triangle)) return -1.0f;
    *point = D3DXVECTOR3(hit[0], hit[1], hit[2]);
    return PointDistance(start.x, start.y, start.z, hit[0], hit[1], hit[2]);
}

bool ValidSlot(short slot) { return slot >= 0 && slot < ROBOT_COUNT; }

// The point the camera frames on a multi-lock: the target's shot named by the first sub-target.
bool SubTargetShotPosition(Robot& target, short kind, short index, D3DXVECTOR3* out) {
    if (index < 0 || index >= SHOTS_PER_SLOT) return false;
    ShotTable& table = kind == 1 ? target.mainShots : kind == 2 ? target.subShots : target.optionShots;
    *out = table.position[index];
    return true;
}

}  // namespace

float PointDistance(float x1, float y1, float z1, float x2, float y2, float z2) {
    float dx = x1 - x2, dy = y1 - y2, dz = z1 - z2;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void Robot::UpdateChaseCamera(bool sceneView) {
    cameraSeeThrough = 0;
    float distance = weightClass > 2 ? 10.0f : 5.0f;
    if (kind == ROBOT_KIND_SHIRA) distance *= 0.8f;
    // The framing test projects through this robot's own last view, never through whatever was drawn.
    g_ViewMatrix = viewMatrix;
    UpdateViewDerivedMatrices();
    // Taken before ViewLookAt overwrites g_ViewMatrix; a transition measures its turn from this
    // direction and starts at the eye read next.
    const D3DXVECTOR3 previousForward = ViewForward();
    D3DXVECTOR3 previousEye;
    GetViewEyePoint(&previousEye);

    D3DXVECTOR3 eye, at, up;
    bool sideCamera = !sceneView && specialCounter < 8 && sideCameraFlag &&
                      channelMotion[MOTION_CHANNEL_TORSO] >= 23 && channelMotion[MOTION_CHANNEL_TORSO] <= 34;
    if (sideCamera) {
        D3DXVECTOR3 h = HeadingForward(*this);
        h.y = 0.0f;
        h = Normalised(h);
        at = RootPartPosition(*this) + h;
        up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        // A value of 1 means the chase view ran last, so the side is chosen once on entry. After
        // that the eye stays fixed in the world while at follows the robot, and the 0 makes the
        // chase view refill its histories on return.
        if (cameraFollowing == 1) {
            D3DXVECTOR3 dirs[2];
            float free[2];
            for (short side = 0; side < 2; ++side) {
                D3DXVECTOR3 d(0.0f, 0.3f, 0.0f);
                RotateDegrees2D(h.x, h.z, side == 0 ? 100.0f : -100.0f, &d.x, &d.z);
                dirs[side] = Normalised(d);
                D3DXVECTOR3 hit;
                float l = HitDistance(at, dirs[side], distance, &hit, nullptr);
                // A wall at 3.0 leaves 2.8, which keeps the eye 0.2 in front of it.
                free[side] = (l >= 0.0f && l < distance) ? l - 0.2f : distance;
            }
            short side;
            // The side with more room wins. On a tie, as when both rays are clear, side 1 is taken
            // about two times in three.
            if (free[0] < free[1])
                side = 1;
            else if (free[0] > free[1])
                side = 0;
            else
                side = GameRand() % 3 != 0 ? 1 : 0;
            sideCameraEye = at + free[side] * dirs[side];
            cameraFollowing = 0;
            for (short i = 0; i < 3; ++i) {
                cameraEyeHistory[i] = sideCameraEye;
                cameraAtHistory[i] = at;
            }
        }
        eye = sideCameraEye;
    } else {
        D3DXVECTOR3 view;
        bool hasTarget = ValidSlot(lockTarget) && g_GameState.battleRule != kBattleRuleNoLock;
        if (canFly && manualLock == 0 && (channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_SPECIAL ||
                                          kind == ROBOT_KIND_MAIKA)) {
            D3DXVECTOR3 b, f;
            bodyNode.GetWorldPosition(&b);
            bodyNode.GetWorldAxisZ(&f);
            bodyNode.GetWorldAxisY(&up);
            f = Normalised(f);
            up = Normalised(up);
            D3DXVECTOR3 eye0;
            if (g_GameState.spaceArena == 1) {
                at = b + 0.3f * up;
                eye0 = b - 2.0f * f + 0.6f * up;
            } else {
                float h = flightCameraHeight;
                at = b + h * up;
                eye0 = b - 2.0f * f + (h + 0.3f) * up;
            }
            // Only the direction is kept, since the eye is placed again below. Both branches look
            // 2 units forward and 0.3 down, about 8.5 degrees below the body's forward axis.
            view = Normalised(at - eye0);
        } else if (g_GameState.spaceArena == 1) {
            up = HeadingUp(*this);
            D3DXVECTOR3 h = HeadingPosition(*this);
            at = h + 0.4f * height * up;
            if (hasTarget) {
                D3DXVECTOR3 t;
                if (lockOnSubTargets)
                    GetAimPoint(&t, lockTarget, true, subTargetKind, subTargetSlot, 0);
                else
                    t = RootPartPosition(g_Robots[lockTarget]);
                float s = PointDistance(h.x, h.y, h.z, t.x, t.y, t.z);
                // Lowers the aim along up by 10 * k units as the target gets farther: k is 0 up to
                // 3 units, 0.5 at 18 and 1 from 30 on.
                float k = s >= 30.0f ? 1.0f : std::fmax(0.0f, (s - 3.0f) * 0.033333335f);
                view = Normalised((t - 10.0f * k * up) - at);
            } else {
                view = HeadingForward(*this);
            }
        } else {
            D3DXVECTOR3 h = HeadingPosition(*this);
            up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
            float raise = (kind == ROBOT_KIND_MAIKA && manualLock == 1) ? flightCameraHeight : height;
            at = D3DXVECTOR3(h.x, h.y + raise, h.z);
            if (hasTarget) {
                Robot& target = g_Robots[lockTarget];
                D3DXVECTOR3 t;
                if (lockOnSubTargets)
                    GetAimPoint(&t, lockTarget, true, subTargetKind, subTargetSlot, 0);
                else if (target.weightClass > 2)
                    t = RootPartPosition(target);
                else
                    t = HeadingPosition(target);
                float s = PointDistance(h.x, h.y, h.z, t.x, t.y, t.z);
                // The aim drops in proportion to the distance, so by a nearly constant angle: a
                // height of 2 at 50 units lowers it by about 1.94.
                view = Normalised(D3DXVECTOR3(t.x - at.x, t.y - s * height * 0.019428572f - at.y, t.z - at.z));
                float elevation = ClampAimElevation(&view, 0.0f, 1.0f, 0.0f, 70.0f);
                // Looking steeply past the robot at a distant target, the robot would hide it.
                if (std::fabs(elevation) > 30.0f && s > 4.0f) cameraSeeThrough = 1;
            } else {
                view = Normalised(h + 2.0f * distance * HeadingForward(*this) - at);
            }
        }

        D3DXVECTOR3 hit;
        // Looks for a ceiling from 1 unit below at to 0.5 above it, so one already under at is
        // found too. A ceiling 0.2 above at lowers it by 0.3.
        if (HitDistance(D3DXVECTOR3(at.x, at.y - 1.0f, at.z), D3DXVECTOR3(0.0f, 1.0f, 0.0f), 1.5f, &hit, nullptr) >=
            0.0f)
            at.y = hit.y - 0.5f;

        eye = at - distance * view;
        float triangle[9];
        // The probe reaches 0.5 past the wanted eye, so a wall just behind it counts as well. With
        // a distance of 5 and a wall at 5.2 the eye ends at 4.7.
        float wallDistance = HitDistance(at, eye - at, distance + 0.5f, &hit, triangle);
        if (wallDistance >= 0.0f && wallDistance < distance + 0.5f) {
            eye = hit + 0.5f * Normalised(at - eye);
            cameraSeeThrough = 1;
        }

        if (g_GameState.watchedSlot < 6 && !cameraSeeThrough && ValidSlot(lockTarget)) {
            Robot& target = g_Robots[lockTarget];
            D3DXVECTOR3 point;
            bool framed = true;
            if (lockOnSubTargets)
                framed = SubTargetShotPosition(target, subTargetKind[0], subTargetSlot[0], &point);
            else
                point = RootPartPosition(target);
            D3DXVECTOR3 screen;
            if (framed) WorldToScreen(&screen, point);
            if (framed && screen.z == 0.0f && screen.x > 0.0f && screen.x < 640.0f && screen.y > 0.0f &&
                screen.y < 480.0f) {
                D3DXVECTOR3 own;
                WorldToScreen(&own, RootPartPosition(*this));
                // Offsets of 60 and 80 pixels are 100 apart and make the robot see-through; 80 and
                // 80 are about 113 apart and do not.
                float dx = screen.x - own.x, dy = screen.y - own.y;
                if (std::sqrt(dx * dx + dy * dy) < kFramingPixels) cameraSeeThrough = 1;
            }
        }

        // A history that was never filled (a fresh record) would show a degenerate view.
        bool historyEmpty = cameraUpHistory[0] == D3DXVECTOR3(0.0f, 0.0f, 0.0f) ||
                            cameraUpHistory[1] == D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        // Filling every entry makes the new view show in this same call. Up entries are replaced
        // only when empty, and a transition request stays pending until a later call.
        if (cameraFollowing == 0 || historyEmpty) {
            for (short i = 0; i < 3; ++i) {
                cameraEyeHistory[i] = eye;
                cameraAtHistory[i] = at;
                if (historyEmpty) cameraUpHistory[i] = up;
            }
            cameraFollowing = 1;
        } else if (cameraTransitionFrames <= 0 && cameraTransitionRequest) {
            cameraTransitionRequest = 0;
            ViewLookAt(eye, at, up);
            // The length of the difference of two unit vectors runs from 0 to 2. A 90 degree turn
            // gives 1.41 and 14 frames, a full reversal 20; a small turn gets at least 8, and one
            // under about 6 degrees starts no transition.
            D3DXVECTOR3 turn = previousForward - ViewForward();
            float c = D3DXVec3Length(&turn);
            int n = int(10.0f * c);
            if (c > 0.0f && n > 0) {
                cameraTransitionFrames = cameraTransitionLength = short(n > 8 ? n : 8);
                cameraTransitionEye = previousEye;
            }
        }
    }

    if (cameraTransitionFrames <= 0) {
        // Both names refer to entry 0 itself, so all their uses must come before the shift below
        // overwrites it.
        const D3DXVECTOR3& shownAt = cameraAtHistory[0];
        const D3DXVECTOR3& historyEye = cameraEyeHistory[0];
        float d = PointDistance(historyEye.x, historyEye.y, historyEye.z, shownAt.x, shownAt.y, shownAt.z);
        if (d > cameraDistance + kDistanceStep)
            cameraDistance += kDistanceStep;
        else if (d < cameraDistance - kDistanceStep)
            cameraDistance -= kDistanceStep;
        else
            cameraDistance = d;
        D3DXVECTOR3 shownEye = shownAt + cameraDistance * Normalised(historyEye - shownAt);
        ViewLookAt(shownEye, shownAt, cameraUpHistory[0]);
        viewMatrix = g_ViewMatrix;
        cameraLastAt = shownAt;
        for (short i = 0; i < 2; ++i) {
            cameraEyeHistory[i] = cameraEyeHistory[i + 1];
            cameraAtHistory[i] = cameraAtHistory[i + 1];
            cameraUpHistory[i] = cameraUpHistory[i + 1];
        }
        // The view stored here is drawn three calls later, after moving through entries 1 and 0.
        cameraEyeHistory[2] = eye;
        cameraAtHistory[2] = at;
        cameraUpHistory[2] = up;
    } else {
        float length = cameraTransitionLength < 1 ? 1.0f : float(cameraTransitionLength);
        // The count drops after use, so a length of 8 gives t = 0, 0.125 and so on up to 0.875.
        // The end point is this call's view, which lets the blend follow a moving robot.
        float t = (length - cameraTransitionFrames) / length;
        D3DXVECTOR3 blendEye = cameraTransitionEye + t * (eye - cameraTransitionEye);
        D3DXVECTOR3 blendAt = cameraLastAt + t * (at - cameraLastAt);
        ViewLookAt(blendEye, blendAt, up);
        viewMatrix = g_ViewMatrix;
        --cameraTransitionFrames;
        // Smoothing resumes from the blended view when the count runs out, without jumping back to
        // older entries.
        for (short i = 0; i < 3; ++i) {
            cameraEyeHistory[i] = blendEye;
            cameraAtHistory[i] = blendAt;
            cameraUpHistory[i] = up;
        }
        cameraDistance = PointDistance(blendEye.x, blendEye.y, blendEye.z, blendAt.x, blendAt.y, blendAt.z);
    }
}

void Robot::SettleChaseCamera() {
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    for (short i = 0; i < 3; ++i) cameraEyeHistory[i] = cameraAtHistory[i] = cameraUpHistory[i] = zero;
    cameraTransitionEye = cameraLastAt = zero;
    cameraTransitionFrames = cameraTransitionLength = 0;
    cameraTransitionRequest = 0;
    cameraFollowing = 0;
    // The first step fills the histories; the second, at the distance they give, stands still.
    UpdateChaseCamera(true);
    // The first call moves cameraDistance by at most one step from whatever it held before, so it
    // is set to the real distance here.
    const D3DXVECTOR3 &eye = cameraEyeHistory[0], &at = cameraAtHistory[0];
    cameraDistance = PointDistance(eye.x, eye.y, eye.z, at.x, at.y, at.z);
    UpdateChaseCamera(true);
}
