/*
 * Turns the place of an event into one of eight screen sectors and keeps a timed marker for each.
 * ShowDirectionMarker writes an entry, DrawDirectionMarkers reads it and AgeDirectionMarkers runs
 * it down, all through one global table indexed by sector.
 */
#include "weapons/direction_markers.h"

#include "engine/device3d.h"
#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "robot/robot.h"

DirectionMarker g_DirectionMarkers[DIRECTION_MARKER_COUNT];

const short g_DirectionMarkerCentres[DIRECTION_MARKER_COUNT][2] = {
    {320, 150}, {460, 180}, {490, 285}, {460, 390}, {320, 420}, {180, 390}, {150, 285}, {180, 180},
};

// Sector 0 straddles the wrap at 360, so it is tested first. A heading of 100 gives 77.5 / 45 =
// 1.7, cut to 1, plus 1 = sector 2.
short DirectionMarkerSector(float a) {
    if (a < 22.5f || a >= 337.5f) return 0;
    short s = (short)((a - 22.5f) / 45.0f) + 1;
    return s > 7 ? 7 : s;
}

// Only the local player's robot lights markers. A new event in a sector replaces its kind and
// restarts the full 45 frames.
void Robot::ShowDirectionMarker(short markerKind, float x, float y, float z) {
    if (slot != g_GameState.localSlot) return;
    if (g_GameState.battleRule == 3 && markerKind != DIRECTION_MARKER_FRIEND) return;
    D3DXVECTOR3 p;
    headingNode.GetWorldPosition(&p);
    D3DXVECTOR3 d(p.x - x, p.y - y, p.z - z);
    // The camera's forward and up are the third and second columns of the view matrix.
    D3DXVECTOR3 forward(g_ViewMatrix._13, g_ViewMatrix._23, g_ViewMatrix._33);
    D3DXVECTOR3 up(g_ViewMatrix._12, g_ViewMatrix._22, g_ViewMatrix._32);
    D3DXVECTOR3 v;
    DirectionInFrame(&v, forward, d, up, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    short sector = DirectionMarkerSector(HeadingDegrees(v.x, -v.z));
    g_DirectionMarkers[sector].kind = markerKind;
    g_DirectionMarkers[sector].framesLeft = DIRECTION_MARKER_FRAMES;
}

void DrawDirectionMarkers() {
    // Indexed by marker kind, so the order must follow DirectionMarkerKind.
    Texture* const pairs[4] = {g_WarningTextures, g_DangerTextures, g_EnemyTextures, g_FriendTextures};
    for (short i = 0; i < DIRECTION_MARKER_COUNT; ++i) {
        const DirectionMarker& m = g_DirectionMarkers[i];
        if (m.framesLeft <= 0 || m.kind < 0 || m.kind > DIRECTION_MARKER_FRIEND) continue;
        const int x = g_DirectionMarkerCentres[i][0], y = g_DirectionMarkerCentres[i][1];
        pairs[m.kind][0].Draw(x - 32, y - 16);
        pairs[m.kind][1].Draw(x, y - 16);
    }
}

void AgeDirectionMarkers() {
    if (g_GameState.watchedSlot >= 6) return;
    for (DirectionMarker& m : g_DirectionMarkers)
        if (m.framesLeft > 0) --m.framesLeft;
}
