// The eight direction markers around the screen centre: which sector around the view direction
// last warned the local player of what, and for how many more HUD frames. Lock-ons, launches at a
// locked robot and the robots around light them; the HUD draws them and its step counts them down.
#pragma once

#define DIRECTION_MARKER_COUNT 8
#define DIRECTION_MARKER_FRAMES 45

enum DirectionMarkerKind : short {
    DIRECTION_MARKER_WARNING = 0,
    DIRECTION_MARKER_DANGER = 1,
    DIRECTION_MARKER_ENEMY = 2,
    DIRECTION_MARKER_FRIEND = 3,
};

struct DirectionMarker {
    short kind;        // DirectionMarkerKind
    short framesLeft;  // 0 = off
};

// Lifetime: battle (cleared by the battle setup, ResetBattleRecord).
extern DirectionMarker g_DirectionMarkers[DIRECTION_MARKER_COUNT];

// The sector 0-7 of a heading on the screen: 0 ahead, numbered clockwise, borders at 22.5 + 45 k.
short DirectionMarkerSector(float headingDegrees);

// The centre of each sector's marker pair on the screen.
extern const short g_DirectionMarkerCentres[DIRECTION_MARKER_COUNT][2];

// Each lit marker as its kind's pair of textures, left and right of its sector's centre.
void DrawDirectionMarkers();
// One HUD frame off every lit marker, every battle frame; the free camera holds them.
void AgeDirectionMarkers();
