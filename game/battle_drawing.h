// The drawing of a battle frame and the release of what a battle setup loaded.
#pragma once

#include "platform/render/d3dx_math.h"

// Draws one battle frame from the view the battle frame has set: the arena, shadows, robots back
// to front, water, boundary wall, weapons and shots, sun, effects, the HUD and the Tab overlay.
// Drawing only: the frame's game steps ran before it (RunBattleFrameUpdates).
void DrawBattleFrame();
// What the drawing of a frame would change in the game, as the battle frame's own steps, run
// every frame whether it is drawn or not: the wrecks, the beams and hammers of the shot styles
// (back to front, as the weapons are drawn) and the ageing of explosions and effect pools.
void RunBattleFrameUpdates();
// Frees the arena, the six robots, the battle's message textures and every effect pool.
void ReleaseBattleResources();
// The robot the boundary wall follows (the watched one, else the local one); false for the free
// camera or an absent robot.
bool WatchedRobotCore(D3DXVECTOR3* core, D3DXVECTOR3* up);
