/*
 * Draws two gauges for one robot: a round radar that turns with the camera and a height bar with a
 * number. RadarProject turns a world point into a pixel offset from the disc's centre, in x and z,
 * and DrawRadarSegment puts both ends of a line through it and cuts them at the rim. DrawRadar
 * lays down the panel, arena edges, robots and shots in that order, so shots lie over the robot
 * marks. The view matrix must hold this frame's camera before the radar is drawn. The altimeter
 * measures with one ray straight down.
 */
#include <cmath>

#include "engine/device3d.h"
#include "engine/primitives.h"
#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/arena.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "weapons/hud.h"

namespace {

// 60 pixels on the radar for its range of 35 units.
const float kRadarRange = 35.0f;
const float kRadarScale = 1.7142857f;
const float kRadarRadius = 60.0f;
// The dots and lines are placed around (565, 80), the circles around (564, 79).
const float kRadarX = 565.0f, kRadarY = 80.0f;

const D3DCOLOR kOwnTeamShot = 0xFF8080FF;
const D3DCOLOR kEnemyShot = 0xFFFFFF80;

void RadarLine(const D3DXVECTOR3 out[2], D3DCOLOR colour) {
    DrawLine2D((int)(kRadarX + out[0].x), (int)(kRadarY + out[0].z), (int)(kRadarX + out[1].x),
               (int)(kRadarY + out[1].z), colour, 0);
}

void RadarDot(const D3DXVECTOR3& o, D3DCOLOR colour) {
    FillRect2D((int)(564.0f + o.x), (int)(79.0f + o.z), (int)(566.0f + o.x), (int)(81.0f + o.z), colour);
}

bool IsBeam(short shotKind) {
    return shotKind == SHOT_KIND_LASER || shotKind == SHOT_KIND_GROWING_BEAM || shotKind == SHOT_KIND_TARTA_LASER;
}

}  // namespace

// Writes the offset even when it returns false, since DrawRadarSegment needs ends that lie beyond
// the disc. A level point 70 units away gives r = 70, an offset 120 pixels long and false.
bool Robot::RadarProject(float x, float y, float z, D3DXVECTOR3* out) {
    D3DXVECTOR3 p = HeadingPosition(*this);
    // The difference runs from the point to the robot; turning it round would mirror the picture
    // through the centre.
    D3DXVECTOR3 d(p.x - x, p.y - y, p.z - z);
    const float length = D3DXVec3Length(&d);
    *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // A point at the robot itself has no direction; it sits at the centre.
    if (length == 0.0f) return true;
    // The third and second columns of the view matrix are the camera's forward and up axes in
    // world space.
    D3DXVECTOR3 forward(g_ViewMatrix._13, g_ViewMatrix._23, g_ViewMatrix._33);
    D3DXVECTOR3 up(g_ViewMatrix._12, g_ViewMatrix._22, g_ViewMatrix._32);
    if (g_GameState.spaceArena != 1) {
        // On the ground the radar turns with the camera's heading only.
        forward.y = 0.0f;
        up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    }
    D3DXVECTOR3 u;
    DirectionInFrame(&u, forward, d, up, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    // Only the part of the distance in the frame's x-z plane counts, so height is dropped: with
    // length 10 and u = (0.6, 0.8, 0), r is 6.
    const float r = length * sqrtf(u.x * u.x + u.z * u.z);
    const float h = HeadingDegrees(u.x, u.z);
    float ox, oz;
    RotateDegrees2D(0.0f, r * kRadarScale, -h, &ox, &oz);
    *out = D3DXVECTOR3(ox, 0.0f, oz);
    return r <= kRadarRange;
}

bool Robot::DrawRadarSegment(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 out[2]) {
    D3DXVECTOR3 ends[2];
    RadarProject(a.x, a.y, a.z, &ends[0]);
    RadarProject(b.x, b.y, b.z, &ends[1]);
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 c;
    // The point nearest the centre splits the chord in two, and half is the way from it to the
    // rim. With both ends at z = 36 and x = -100 and 100, delta is 36, half is 48 and the ends are
    // cut to x = -48 and 48. On a miss out stays unwritten, so callers must draw only after true.
    ClosestPointOnLine(&c, &ends[0], &ends[1], &origin);
    const float delta = D3DXVec3Length(&c);
    if (delta > kRadarRadius) return false;
    const float half = sqrtf(kRadarRadius * kRadarRadius - delta * delta);
    for (int i = 0; i < 2; ++i) {
        out[i] = ends[i];
        if (D3DXVec3Length(&ends[i]) <= kRadarRadius) continue;
        // Where the line leaves the disc on this end's side.
        D3DXVECTOR3 along = ends[i] - c, n;
        D3DXVec3Normalize(&n, &along);
        out[i] = c + n * half;
    }
    return true;
}

void Robot::DrawRadar() {
    g_Device->SetTexture(0, nullptr);
    FillRect2D(500, 15, 627, 144, HUD_PANEL_FILL);
    DrawRect2D(500, 15, 628, 145, HUD_FRAME_GREY);
    DrawCircle2D(564.0f, 79.0f, 0.0f, 60.0f, 0xFFC0C0C0);
    DrawCircle2D(564.0f, 79.0f, 0.0f, 30.0f, HUD_FRAME_GREY);

    D3DXVECTOR3 out[2];
    if (g_GameState.spaceArena != 1) {
        const float h = g_Arena.halfWidth;
        const D3DXVECTOR3 edges[4][2] = {{{-h, 0, h}, {h, 0, h}},
                                         {{-h, 0, -h}, {h, 0, -h}},
                                         {{-h, 0, h}, {-h, 0, -h}},
                                         {{h, 0, h}, {h, 0, -h}}};
        for (const auto& e : edges)
            if (DrawRadarSegment(e[0], e[1], out)) RadarLine(out, 0xFFFF0080);
    }

    if (state == ROBOT_STATE_ACTIVE) FillRect2D(563, 78, 567, 82, 0xFF00FF80);
    const bool ownTeamOnly = g_GameState.battleRule == 3;
    // slot indexes g_PlayerSlots below, so it is checked first; without a valid slot every other
    // robot gets the enemy colour.
    const bool slotValid = slot >= 0 && slot < PLAYER_SLOT_COUNT;
    for (short i = 0; i < ROBOT_COUNT; ++i) {
        Robot& r = g_Robots[i];
        if (&r == this || r.state != ROBOT_STATE_ACTIVE) continue;
        if (ownTeamOnly && r.team != team) continue;
        D3DXVECTOR3 p = HeadingPosition(r), o;
        if (!RadarProject(p.x, p.y, p.z, &o)) continue;
        const bool friendly = slotValid && g_PlayerSlots[i].team == g_PlayerSlots[slot].team;
        FillRect2D((int)(563.0f + o.x), (int)(78.0f + o.z), (int)(567.0f + o.x), (int)(82.0f + o.z),
                   friendly ? 0xFF8080FF : 0xFFFF0080);
    }

    for (short i = 0; i < ROBOT_COUNT; ++i) {
        Robot& r = g_Robots[i];
        if (r.state != ROBOT_STATE_ACTIVE) continue;
        if (ownTeamOnly && r.team != team) continue;
        const D3DCOLOR colour = r.team == team ? kOwnTeamShot : kEnemyShot;
        D3DXVECTOR3 o;
        const ShotTable* tables[2] = {&r.mainShots, &r.subShots};
        const short kinds[2] = {r.mainShotKind, r.subShotKind};
        for (int t = 0; t < 2; ++t) {
            const ShotTable& s = *tables[t];
            for (int k = 0; k < SHOTS_PER_SLOT; ++k) {
                if (!s.live[k]) continue;
                // A beam is a line from its position back against its direction by
                // beamHitDistance. It is cut at the rim, so it can still show when its position is
                // out of range, where a plain shot is dropped.
                if (IsBeam(kinds[t])) {
                    const D3DXVECTOR3 tail = s.position[k] - s.direction[k] * s.beamHitDistance[k];
                    if (DrawRadarSegment(s.position[k], tail, out)) RadarLine(out, colour);
                } else if (RadarProject(s.position[k].x, s.position[k].y, s.position[k].z, &o)) {
                    RadarDot(o, colour);
                }
            }
        }
        // Mines show only to their own team.
        if (r.optionShotKind != SHOT_KIND_SHIRA_MINE || r.team == team) {
            for (int k = 0; k < SHOTS_PER_SLOT; ++k) {
                const D3DXVECTOR3& p = r.optionShots.position[k];
                if (r.optionShots.live[k] && RadarProject(p.x, p.y, p.z, &o)) RadarDot(o, colour);
            }
        }
        if (r.hasThrownBlades) {
            for (int k = 0; k < SHOTS_PER_SLOT; ++k) {
                const D3DXVECTOR3& p = r.bladeShots.position[k];
                if (r.bladeShots.live[k] && RadarProject(p.x, p.y, p.z, &o)) RadarDot(o, colour);
            }
        }
    }
    g_HudLabelTextures[5].Draw(506, 17);
    g_HudLabelTextures[5].Draw(507, 17);
}

void Robot::DrawAltimeter() {
    const D3DXVECTOR3 p = HeadingPosition(*this);
    const float length = 2.0f * g_Arena.halfHeight;
    // A ray that meets nothing reads as high as it reaches, unless the robot stands on the ground:
    // after a knock-down or a respawn it can stand a hair under the floor, where the ray starts below.
    float altitude = airState == 0 ? 0.0f : length;
    float hit[3];
    // A hit replaces the default, and a height under 0.1 counts as standing on the ground.
    if (g_Arena.RayHit(p.x, p.y, p.z, 0.0f, -1.0f, 0.0f, hit, length, nullptr)) {
        D3DXVECTOR3 d(p.x - hit[0], p.y - hit[1], p.z - hit[2]);
        altitude = D3DXVec3Length(&d);
        if (altitude < 0.1f) altitude = 0.0f;
    }
    g_Device->SetTexture(0, nullptr);
    FillRect2D(500, 147, 627, 171, HUD_PANEL_FILL);
    DrawRect2D(500, 147, 627, 171, HUD_FRAME_GREY);
    // The bar is full at 50 units: an altitude of 25 gives f = 0.5 and 58 of the 117 pixels.
    const float f = altitude > 50.0f ? 1.0f : altitude > 0.0f ? altitude * 0.02f : 0.0f;
    FillRect2D(505, 159, 505 + (int)(117.0f * f), 169, 0xFF0080C0);
    g_HudLabelTextures[7].Draw(505, 149);
    g_Device->SetTexture(0, nullptr);
    const float shown = altitude * 100.0f;
    // The number is the altitude times 100, so 3.25 shows as 325; it is held at 32767 because a
    // short can hold no more.
    DrawHudNumber(shown > 32767.0f ? (short)32767 : (short)(int)shown, 5, 560, 151);
}
