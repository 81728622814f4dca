// A chase-camera view of the loaded arena from behind the red team's first robot, and one drawn frame
// of it the way a battle frame draws the arena: shared by the arena renders and the benchmark.
#pragma once

#include <vector>

#include "platform/render/render_types.h"

// Places the camera a few units behind and above the red start's ground, looking into the arena.
void LookAtArenaFromRedStart();
// Begins a frame, draws the arena (sky, instances, water, underwater, sun), reads the picture back
// when pixels is not null, and ends the frame.
void DrawArenaFrame(std::vector<D3DCOLOR>* pixels);
