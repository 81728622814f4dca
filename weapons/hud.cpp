/*
 * Draws the battle HUD for one robot in 640 x 480 screen coordinates and, on the game step, places
 * direction markers for the robots around it. Robot::UpdateHud ages markers and messages and adds
 * new markers every hundredth frame; Robot::DrawHud sets the render states, then calls the helpers
 * here in paint order: marks tied to world points first, fixed panels and gauges next, their
 * labels and numbers on top. The helpers share the device's state, so flat shapes need texture
 * stage 0 unbound after a picture has been drawn. Apart from that ageing and marking, the code
 * only reads the robots and their shot tables.
 */
#include "weapons/hud.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/device3d.h"
#include "engine/primitives.h"
#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/input_bits.h"
#include "platform/os/clock.h"
#include "robot/message_log.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "weapons/direction_markers.h"

namespace {

const D3DXVECTOR3 kWorldUp(0.0f, 1.0f, 0.0f);

// A flat shape would be modulated by whatever picture was drawn last, so this goes between a
// textured draw and the next fill or line.
void UnbindTexture() { g_Device->SetTexture(0, nullptr); }

// Source alpha over the picture behind: HUD_PANEL_FILL has alpha 0x80, 128 of 255, so about half
// the scene shows through a panel.
void BlendOver() {
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// A label is drawn twice, one pixel apart, to read heavier.
void DrawLabel(short label, int x, int y) {
    g_HudLabelTextures[label].Draw(x, y);
    g_HudLabelTextures[label].Draw(x + 1, y);
}

// A name in white over its dark copy at the four neighbouring pixels: white then dark of one
// height are entries (white, dark) of nameTextures.
void DrawOutlinedName(Robot& r, short white, int x, int y, const int (&around)[4][2]) {
    for (const auto& a : around) r.nameTextures[white + 1].Draw(x + a[0], y + a[1]);
    r.nameTextures[white].Draw(x, y);
}

// Returns the robot's own table by reference, not a copy. Whatever is not one of the three named
// slots ends at the blade table, so callers check the range themselves.
ShotTable& TableOf(Robot& r, int table) {
    switch (table) {
    case ATTACK_SLOT_MAIN: return r.mainShots;
    case ATTACK_SLOT_SUB: return r.subShots;
    case ATTACK_SLOT_OPTION: return r.optionShots;
    default: return r.bladeShots;
    }
}

bool ValidSlot(short s) { return s >= 0 && s < ROBOT_COUNT; }

// Counts nonzero flags instead of summing them, so a flag holding more than 1 still counts as one
// Shot.
int LiveShots(const ShotTable& t) {
    int n = 0;
    for (uint8_t l : t.live) n += l != 0;
    return n;
}

// The refill bar of an emptied stock: elapsed of refill milliseconds over length pixels.
int RefillLength(uint32_t emptyTime, float refillMs, float length) {
    // The unsigned subtraction stays right when the millisecond clock wraps around to 0. With a
    // refill of 30000 and a length of 150, 10000 ms after the stock ran out gives 50 pixels; past
    // the refill time the bar stays at full length.
    const float elapsed = (float)(timeGetTime() - emptyTime);
    return (int)std::min(length, elapsed / refillMs * length);
}

// Live-shot slots of a weapon with a cap on its live Shots: filled for the Shots in flight.
void DrawLiveSlots(short cap, const ShotTable& t, int left, int y1, int y2) {
    if (cap <= 0) return;
    // The table holds no more than SHOTS_PER_SLOT Shots, so a larger cap would only add slots that
    // can never fill.
    const int c = std::min<int>(cap, SHOTS_PER_SLOT);
    const int live = LiveShots(t);
    // The slots share 70 pixels, rounded down so that the row cannot run over. A cap of 3 gives a
    // pitch of 23: each slot is 21 pixels wide with a gap of 2. They fill from the left by count,
    // whichever table entries are live.
    const int w = (int)(70.0f / (float)c);
    for (int k = 0; k < c; ++k)
        FillRect2D(left + w * k, y1, left - 2 + w * (k + 1), y2, k < live ? 0xFF0080FF : 0xFF002040);
}

void DrawGaugeBox(int x1, int y1, int x2, int y2) {
    FillRect2D(x1, y1, x2, y2, HUD_PANEL_FILL);
    DrawRect2D(x1 - 1, y1, x2, y2, HUD_FRAME_GREY);
}

}  // namespace

Robot& HudRobot() {
    const short w = g_GameState.watchedSlot;
    if (w >= 0 && w < ROBOT_COUNT) return g_Robots[w];
    const short l = g_GameState.localSlot;
    // Slot 0 stands in for a local slot out of range, so the reference returned always names an
    // element of g_Robots.
    return g_Robots[ValidSlot(l) ? l : 0];
}

D3DCOLOR HudTeamColour(short team) { return team == 0 ? HUD_TEAM0 : HUD_TEAM1; }

// The projected point is written to s before the test, so s changes even when the result is false
// and means something only when it is true.
bool HudOnScreen(const D3DXVECTOR3& world, D3DXVECTOR3* s) {
    WorldToScreen(s, world);
    return s->z >= 0.0f && s->x > 0.0f && s->x < 640.0f && s->y > 0.0f && s->y < 480.0f;
}

int HudBarLength(float value, float maximum, float full) {
    if (maximum <= 0.0f) return 0;
    // The clamp keeps an overfull or negative value inside its bar. For 45 of 60 over 150 pixels
    // the ratio is 0.75 and the 112.5 pixels truncate to 112.
    const float f = value / maximum;
    return (int)(std::clamp(f, 0.0f, 1.0f) * full);
}

// One kind counts as always in flight form. Others must be able to fly, have channel 0 in action
// 14 and have played its motion to the very last frame, so the form does not count while the
// motion still runs. The motion index is checked before it reads motionDurations.
bool Robot::InFlightForm() const {
    if (kind == ROBOT_KIND_MAIKA) return true;
    if (!canFly || channelAction[0] != 14) return false;
    const short m = channelMotion[0];
    return m >= 0 && m < MOTIONS_PER_ROBOT && channelFrame[0] == motionDurations[m];
}

// Both ageing calls stand before the early return, so markers and messages run down on the frames
// that add nothing new. At frameCounter 200 the scan below can run; from 201 to 299 it does not.
void Robot::UpdateHud() {
    AgeDirectionMarkers();
    AgeBattleMessages();
    // Every 100 frames the robots around show where they are; the lock-on's own markers win.
    if (g_GameState.watchedSlot >= 6 || lockTarget != -1 || g_GameState.spaceArena == 1 ||
        g_GameState.frameCounter % 100 != 0)
        return;
    for (short i = 0; i < ROBOT_COUNT; ++i) {
        Robot& r = g_Robots[i];
        // Only absent robots are left out, so one in any other state still gets a marker here,
        // while the callouts and arrows ask for ROBOT_STATE_ACTIVE.
        if (r.state == ROBOT_STATE_ABSENT || &r == this) continue;
        // Team mates are marked under every rule, enemies under every rule but 3.
        const D3DXVECTOR3 p = HeadingPosition(r);
        if (r.team == team)
            ShowDirectionMarker(DIRECTION_MARKER_FRIEND, p.x, p.y, p.z);
        else if (g_GameState.battleRule != 3)
            ShowDirectionMarker(DIRECTION_MARKER_ENEMY, p.x, p.y, p.z);
    }
}

namespace {

// Markers on the Shots that threaten the robot: its lock-on target's own, and its own turned back
// by a guard. Sub-targets get their own marker from the lock-on.
void DrawThreatMarkers(Robot& self, Robot& target) {
    const D3DXVECTOR3 root = RootPartPosition(self);
    for (int t = ATTACK_SLOT_MAIN; t <= ATTACK_SLOT_BLADE; ++t) {
        ShotTable& mine = TableOf(self, t);
        ShotTable& theirs = TableOf(target, t);
        // The target's mines are passed over unless the lock-on is set to sub-targets. The whole
        // option table is skipped, so the robot's own turned option Shots go unmarked too.
        if (t == ATTACK_SLOT_OPTION && target.optionShotKind == SHOT_KIND_SHIRA_MINE && !self.lockOnSubTargets)
            continue;
        for (int k = 0; k < SHOTS_PER_SLOT; ++k) {
            // deflectedBy is -1 until a guard turns the Shot. An own Shot therefore counts once it
            // has been turned, and one of the target's stops counting once it has.
            const bool turned = mine.live[k] && mine.deflectedBy[k] != -1;
            const bool fired = theirs.live[k] && theirs.deflectedBy[k] == -1;
            if (!turned && !fired) continue;
            // subTargetKind is the table number plus one, so that 0 can mean no entry. The blade
            // table has no sub-targets and skips this search.
            if (t != ATTACK_SLOT_BLADE && self.lockOnSubTargets) {
                bool subTarget = false;
                for (int j = 0; j < 8; ++j)
                    subTarget = subTarget || (self.subTargetKind[j] == t + 1 && self.subTargetSlot[j] == k);
                if (subTarget) continue;
            }
            // An index gets one marker at most; where both tables qualify, the robot's own turned
            // Shot takes it.
            const D3DXVECTOR3& p = turned ? mine.position[k] : theirs.position[k];
            D3DXVECTOR3 d = p - root, s;
            // The distance test comes first and spares far Shots the projection. s is filled by
            // HudOnScreen, so it is read only after that call has succeeded.
            if (D3DXVec3Length(&d) >= HUD_NEAR_DISTANCE || !HudOnScreen(p, &s)) continue;
            short texture = 2;
            if (!turned && t != ATTACK_SLOT_BLADE && target.shotKindFlags[t][SHOT_FLAG_LOCKABLE]) texture = 1;
            g_MarkerTextures[texture].Draw((int)(s.x - 32.0f), (int)(s.y - 32.0f));
        }
    }
}

// The lock-on: cross01 always marks what the weapons aim at, cross02 the other choice.
void DrawLockMarkers(Robot& self, Robot& target) {
    // In flight form only the chosen aim is marked: the robot or its sub-targets, never both.
    // Otherwise both are marked, and lockOnSubTargets swaps which of them gets picture 0 and which
    // picture 1.
    const bool flight = self.InFlightForm();
    D3DXVECTOR3 s;
    if (!(flight && self.lockOnSubTargets) && HudOnScreen(RootPartPosition(target), &s))
        g_MarkerTextures[self.lockOnSubTargets ? 1 : 0].Draw((int)(s.x - 32.0f), (int)(s.y - 32.0f));
    if (flight && !self.lockOnSubTargets) return;
    for (int j = 0; j < 8; ++j) {
        const short kind = self.subTargetKind[j], shot = self.subTargetSlot[j];
        // Kinds 1 to 3 map to the tables main, sub and option. Unused entries must be dropped
        // here, since TableOf would take a wrong kind for the blade and the Shot number indexes
        // position directly.
        if (kind < 1 || kind > 3 || shot < 0 || shot >= SHOTS_PER_SLOT) continue;
        if (HudOnScreen(TableOf(target, kind - 1).position[shot], &s))
            g_MarkerTextures[self.lockOnSubTargets ? 0 : 1].Draw((int)(s.x - 32.0f), (int)(s.y - 32.0f));
    }
}

// The callout of a robot nearby: a leader line to a label with its team, armour and name.
void DrawCallout(Robot& r) {
    D3DXVECTOR3 s;
    if (!HudOnScreen(RootPartPosition(r), &s)) return;
    // In battle rule 3 a callout also needs a clear line of sight from this robot's root part
    // (IsLineOfSightBlocked, which the flight controller provides); wired when it lands.
    const int x = (int)s.x, y = (int)s.y;
    // strnlen stops at the buffer's size, so a name that fills it without a terminator is not read
    // past its end.
    const int length = (int)strnlen(r.displayName, ROBOT_NAME_SIZE);
    int nearX, farX;
    // The label opens to the right up to x 399 and to the left beyond, away from the right edge.
    // With x = 300 and a name of 8 letters the line runs from 330 to 330 + 14 + 48 = 392.
    if (x < 400) {
        nearX = x + 30;
        farX = nearX + 14 + 6 * length;
    } else {
        nearX = x - 30;
        farX = nearX - 14 - 6 * length;
    }
    // Close to the top the label hangs below the robot instead, so that it is not cut off by the
    // screen's edge.
    const int yl = y < 120 ? y + 30 : y - 30;
    UnbindTexture();
    DrawLine2D(x, y, nearX, yl, HUD_FRAME_GREY, 0);
    const int m = std::min(nearX, farX);
    int M = std::max(nearX, farX);
    // The armour bar under the line takes 50 pixels, so a shorter line is stretched to 100. Five
    // letters give 14 + 30 = 44 and are stretched; six give exactly 50 and stay.
    if (M < m + 50) M = m + 100;
    DrawLine2D(m, yl, M, yl, HUD_FRAME_GREY, 0);
    FillRect2D(m, yl - 14, m + 12, yl - 2, HudTeamColour(r.team));
    if (g_GameState.battleRule == 1 && ValidSlot(r.slot) && g_PlayerSlots[r.slot].leader) {
        g_LeaderTexture.Draw(m, yl - 14);
        UnbindTexture();
    }
    // Red goes down at full width first and the armour covers it from the left, so the red left
    // showing is the armour lost.
    FillRect2D(m, yl + 4, m + 50, yl + 9, HUD_RED);
    FillRect2D(m, yl + 4, m + HudBarLength(r.armour, r.maxArmour, 50.0f), yl + 9, HUD_ARMOUR);
    static const int kAround[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    DrawOutlinedName(r, 0, m + 14, yl - 14, kAround);
}

void DrawOwnPanel(Robot& self) {
    UnbindTexture();
    // Seven pixels a letter, with a floor that keeps the panel around the fixed 150 pixel armour
    // bar. From 22 letters on, 7 x 22 = 154, the name sets the width.
    const int w = std::max(150, 7 * (int)strnlen(self.displayName, ROBOT_NAME_SIZE));
    FillRect2D(10, 10, 24, 24, HudTeamColour(self.team));
    if (g_GameState.battleRule == 1 && ValidSlot(self.slot) && g_PlayerSlots[self.slot].leader) {
        g_LeaderTexture.Draw(11, 11);
        UnbindTexture();
    }
    FillRect2D(10, 27, w + 20, 53, HUD_PANEL_FILL);
    FillRect2D(15, 41, 165, 51, HUD_RED);
    FillRect2D(15, 41, 15 + HudBarLength(self.armour, self.maxArmour, 150.0f), 51, HUD_ARMOUR);
    DrawRect2D(9, 27, w + 20, 53, HUD_FRAME_GREY);
}

// After a change between melee and ranged mode its three pictures slide up for a second.
void DrawModeChange(Robot& self) {
    const uint32_t e = timeGetTime() - self.modeChangeTime;
    if (e >= 1000) return;
    // The pictures climb from y 100 at the change to 50 after 500 ms and 1 at 999 ms. Entries 3 to
    // 5 are for ranged mode, 0 to 2 for melee.
    const int y = 100 - (int)((float)e * 0.1f);
    const int first = self.rangedMode ? 3 : 0;
    for (int i = 0; i < 3; ++i) g_MeleeShotTextures[first + i].Draw(272 + 32 * i, y);
    UnbindTexture();
}

void DrawBottomGauges(Robot& self) {
    // Milliseconds for the main and sub refill bars. They only scale the drawing; nothing here
    // refills a stock, so the bars are true only while these agree with the weapons' own times.
    const float refill = (self.kind == ROBOT_KIND_MAIKA || self.kind == ROBOT_KIND_SHIRA) ? 15000.0f : 30000.0f;

    DrawGaugeBox(240, 448, 395, 472);
    FillRect2D(245, 460, 390, 470, HUD_EMPTY_BAR);
    // The bar ends at 240 + n, so that a full one meets the empty bar's end; it never reaches back
    // before its start, which would leave a sliver with the gauge empty.
    FillRect2D(245, 460, std::max(245, 240 + HudBarLength(self.boost, self.maxBoost, 150.0f)), 470,
               self.boostLockout > 0 ? HUD_RED : 0xFF64C8C8);

    DrawGaugeBox(10, 418, 170, 442);
    FillRect2D(15, 430, 165, 440, HUD_EMPTY_BAR);
    // Without a maximum the gauge stays empty. A stock at 0 shows the refill time in red instead
    // of an amount, which would have no length.
    if (self.mainStockMax != 0) {
        if (self.mainStock == 0)
            FillRect2D(15, 430, 15 + RefillLength(self.mainEmptyTime, refill, 150.0f), 440, HUD_RED);
        else
            FillRect2D(15, 430, 15 + HudBarLength(self.mainStock, self.mainStockMax, 150.0f), 440, HUD_STOCK);
    }

    DrawGaugeBox(10, 448, 170, 472);
    FillRect2D(15, 460, 165, 470, HUD_EMPTY_BAR);
    {
        // With a live cap the gauge is split: slots in the left 70 pixels, and the stock bar cut
        // to 80 and moved right to run from 85 to 165. Without one the bar runs from 15 to 165, so
        // both end at the same pixel.
        const bool slots = self.subLiveCap > 0;
        const float S = slots ? 80.0f : 150.0f;
        const int x0 = slots ? 80 : 10;
        if (self.subStockMax > 0 && self.subStock == 0)
            FillRect2D(x0 + 5, 460, x0 + 5 + RefillLength(self.subEmptyTime, refill, S), 470, HUD_RED);
        else if (self.subStockMax > 0)
            FillRect2D(x0 + 5, 460, x0 + 5 + HudBarLength(self.subStock, self.subStockMax, S), 470, HUD_STOCK);
        DrawLiveSlots(self.subLiveCap, self.subShots, 10, 460, 470);
    }

    DrawGaugeBox(470, 448, 630, 472);
    FillRect2D(475, 460, 625, 470, HUD_EMPTY_BAR);
    // An emptied shield shows its recovery: 0.005 pixels a millisecond fill the 150 pixels in 30
    // seconds. Without a bubble size there is no recovery bar, and the other branch draws the
    // plain amount.
    if (self.shieldBubbleSize > 0.0f && self.shield == 0) {
        const float elapsed = (float)(timeGetTime() - self.shieldEmptyTime);
        FillRect2D(475, 460, 475 + (int)std::min(150.0f, elapsed * 0.005f), 470, HUD_RED);
    } else {
        const bool cerbeRefilling = self.kind == ROBOT_KIND_CERBE && self.shield < self.maxShield;
        FillRect2D(475, 460, 475 + HudBarLength(self.shield, self.maxShield, 150.0f), 470,
                   cerbeRefilling ? HUD_RED : HUD_ARMOUR);
    }

    DrawGaugeBox(470, 418, 630, 442);
    {
        // Split like the sub weapon's gauge, the bar running from 545 to 625 beside the slots. The
        // empty background covers just the bar's part, because the slots paint their own unlit
        // colour.
        const bool slots = self.optionLiveCap > 0;
        const float S = slots ? 80.0f : 150.0f;
        const int x0 = slots ? 540 : 470;
        FillRect2D(x0 + 5, 430, x0 + (int)S + 5, 440, HUD_EMPTY_BAR);
        // Every kind's option weapon refills in 30 seconds.
        if (self.optionStockMax > 0 && self.optionStock == 0)
            FillRect2D(x0 + 5, 430, x0 + 5 + RefillLength(self.optionEmptyTime, 30000.0f, S), 440, HUD_RED);
        else if (self.optionStockMax > 0)
            FillRect2D(x0 + 5, 430, x0 + 5 + HudBarLength(self.optionStock, self.optionStockMax, S), 440,
                       HUD_STOCK);
        DrawLiveSlots(self.optionLiveCap, self.optionShots, 475, 430, 440);
    }
}

// Runs after the gauges because its text lies on top of their boxes. Without gauges only the name,
// the armour label and the armour figure remain.
void DrawLabelsAndNumbers(Robot& self, bool gauges) {
    static const int kAround[4][2] = {{0, -1}, {0, 2}, {-1, 0}, {1, 0}};
    DrawOutlinedName(self, 2, 26, 10, kAround);
    DrawLabel(0, 15, 29);
    if (gauges) {
        DrawLabel(1, 245, 450);
        DrawLabel(2, 15, 420);
        DrawLabel(3, 15, 450);
        DrawLabel(4, 475, 450);
        DrawLabel(8, 475, 420);
    }
    DrawHudNumber(self.armour, 5, 102, 30);
    if (!gauges) return;
    DrawHudNumber(self.boost, 4, 340, 452);
    DrawHudNumber(self.mainStock, 3, 127, 422);
    DrawHudNumber(self.subStock, 3, 127, 452);
    DrawHudNumber(self.shield, 5, 560, 452);
    DrawHudNumber(self.optionStock, 3, 584, 422);
}

void DrawTeamPools() {
    UnbindTexture();
    FillRect2D(10, 65, 137, 100, HUD_PANEL_FILL);
    DrawRect2D(10, 65, 137, 100, HUD_FRAME_GREY);
    int x = 15;
    // x carries on from one team to the next, so the second row of squares follows straight after
    // the first: with 3 for team 0 they stand at 15, 25 and 35, and team 1 begins at 45.
    for (short team = 0; team < 2; ++team) {
        // Squares past the screen's edge would show nothing.
        for (int n = 0; n < g_TeamPotential[team] && x < 640; ++n) {
            FillRect2D(x, 81, x + 8, 95, HudTeamColour(team));
            x += 10;
        }
    }
    DrawLabel(6, 16, 68);
}

// An arrow on the ring toward a robot, turned by where it lies around this robot's heading.
void DrawEnemyArrow(Robot& self, const D3DXVECTOR3& p, const D3DXVECTOR3& q) {
    D3DXVECTOR3 v;
    DirectionInFrame(&v, HeadingForward(self), p - q, HeadingUp(self), kWorldUp);
    const float a = HeadingDegrees(-v.x, v.y);
    D3DXVECTOR3 points[3] = {};
    // The tip lies at radius 233 and the two base corners at 213, three degrees to either side.
    // The base is thus about 22 pixels wide and clears the ring of radius 210 by 3.
    RotateDegrees2D(0.0f, 233.0f, a, &points[0].x, &points[0].y);
    RotateDegrees2D(0.0f, 213.0f, a + 3.0f, &points[1].x, &points[1].y);
    RotateDegrees2D(0.0f, 213.0f, a - 3.0f, &points[2].x, &points[2].y);
    DrawTriangle2D(points, 1, 0xFFFF0080);
    DrawTriangle2D(points, 0, 0xFFFFFFFF);
}

void DrawFlightRing(Robot& self) {
    UnbindTexture();
    const D3DXVECTOR3 p = HeadingPosition(self);
    const bool rule3 = g_GameState.battleRule == 3;
    // In flight form the ring always shows, coloured by whether there is a lock, with arrows only
    // to active enemies nearer than HUD_NEAR_DISTANCE. The lock target has its own marker and gets
    // no arrow. Battle rule 3 shows the bare ring in any form.
    if (self.InFlightForm() || rule3) {
        DrawCircle2D(320.0f, 240.0f, 0.0f, 210.0f, self.lockTarget != -1 ? 0xFFFF0080 : 0xFFC0C0C0);
        if (rule3) return;
        for (short i = 0; i < ROBOT_COUNT; ++i) {
            Robot& r = g_Robots[i];
            if (&r == &self || r.state != ROBOT_STATE_ACTIVE || r.team == self.team || i == self.lockTarget) continue;
            const D3DXVECTOR3 q = RootPartPosition(r);
            D3DXVECTOR3 d = q - p;
            if (D3DXVec3Length(&d) < HUD_NEAR_DISTANCE) DrawEnemyArrow(self, p, q);
        }
        return;
    }
    if (self.lockTarget != -1 || g_GameState.spaceArena != 1) return;
    // Out of flight form, the ring shows only in the space arena and without a lock. Enemies
    // inside it turn it pink and the others get an arrow at any distance, so it is drawn after the
    // loop, once seen is settled.
    bool seen = false;
    for (short i = 0; i < ROBOT_COUNT; ++i) {
        Robot& r = g_Robots[i];
        if (&r == &self || r.state != ROBOT_STATE_ACTIVE || r.team == self.team) continue;
        const D3DXVECTOR3 q = RootPartPosition(r);
        D3DXVECTOR3 s;
        WorldToScreen(&s, q);
        const float dx = s.x - 320.0f, dy = s.y - 240.0f;
        // The depth test matters even for points inside the circle, since a robot behind the
        // camera can project there too.
        if (s.z >= 0.0f && s.x > 0.0f && s.x < 639.0f && s.y > 0.0f && s.y < 479.0f &&
            sqrtf(dx * dx + dy * dy) < 210.0f)
            seen = true;
        else
            DrawEnemyArrow(self, p, q);
    }
    DrawCircle2D(320.0f, 240.0f, 0.0f, 210.0f, seen ? 0xFFFF0080 : 0xFFC0C0C0);
}

void DrawBoundsWarning(Robot& self) {
    if (!self.touchingBounds) return;
    for (int i = 0; i < 4; ++i) g_AlTextures[i].Draw(256 + 32 * i, 120);
}

}  // namespace

void Robot::DrawHud() {
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // A watched slot of 6 or more belongs to no robot's HUD, so only the bounds warning and the
    // battle messages below are drawn.
    if (g_GameState.watchedSlot < 6) {
        UnbindTexture();
        BlendOver();
        // A lockTarget of -1 means no lock; the check keeps it from indexing g_Robots.
        if (ValidSlot(lockTarget)) {
            Robot& target = g_Robots[lockTarget];
            DrawThreatMarkers(*this, target);
            DrawLockMarkers(*this, target);
        }
        const D3DXVECTOR3 p = HeadingPosition(*this);
        for (short i = 0; i < ROBOT_COUNT; ++i) {
            Robot& r = g_Robots[i];
            if (&r == this || r.state != ROBOT_STATE_ACTIVE) continue;
            D3DXVECTOR3 d = HeadingPosition(r) - p;
            if (D3DXVec3Length(&d) <= HUD_NEAR_DISTANCE) DrawCallout(r);
        }
        DrawOwnPanel(*this);
        DrawModeChange(*this);
        // The gauges give way to an open chat and are left out while another robot is being
        // watched. The same flag goes to the labels, so that none is drawn without its box.
        const bool gauges = !g_ChatOpen && g_GameState.watchedSlot == -1;
        if (gauges) DrawBottomGauges(*this);
        DrawLabelsAndNumbers(*this, gauges);
        if (g_GameState.radarOn) {
            DrawRadar();
            if (g_GameState.spaceArena != 1) DrawAltimeter();
        }
        DrawTeamPools();
        if (manualLock == 0) DrawFlightRing(*this);
        UnbindTexture();
        DrawDirectionMarkers();
    }
    DrawBoundsWarning(*this);
    // Set again because the block above may have been skipped, which leaves blending off for the
    // messages.
    UnbindTexture();
    BlendOver();
    DrawBattleMessages();
    g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}
