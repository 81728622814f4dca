// The spectator camera of a battle, which cycles through the robots' chase cameras or flies free,
// and the mouse look of the colour menu's preview.
#pragma once

#include "platform/render/d3dx_math.h"

// Lifetime: program. The free spectator camera's view, kept between frames and spells of spectating.
extern D3DXMATRIX g_FreeCameraMatrix;

// The battle scene's view while GameState::watchedSlot is 0 or more: BOOST steps through the
// present robots' cameras and the free camera (6); the view to show is left in g_ViewMatrix.
void UpdateSpectatorCamera();

// The colour menu's preview: the mouse turns robot 0's body node and the buttons zoom the view
// between nearLimit and farLimit. The first argument has no effect.
void UpdateFreeLookCamera(float ignored, float nearLimit, float farLimit);

// Forgets the cursor position the preview remembered, so that the next call starts afresh.
void ResetFreeLookCamera();
