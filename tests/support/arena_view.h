// A chase-camera view of the loaded arena from behind the red team's first robot, and one drawn frame
// of it the way a battle frame draws the arena: shared by the arena renders and the benchmark.
#pragma once

#include <vector>

#include "platform/render/render_types.h"

// The artwork of game start-up that the arena draws with (the sun's lens texture), loaded from the
// program folder (the current folder) for as long as the object lives.
class ArenaViewArtwork {
public:
    ArenaViewArtwork();
    ~ArenaViewArtwork();
    ArenaViewArtwork(const ArenaViewArtwork&) = delete;
    ArenaViewArtwork& operator=(const ArenaViewArtwork&) = delete;
};

// Places the camera a few units behind and above the red start's ground, looking into the arena.
void LookAtArenaFromRedStart();
// Begins a frame, draws the arena (sky, instances, water, sun, underwater), reads the picture back
// when pixels is not null, and ends the frame.
void DrawArenaFrame(std::vector<D3DCOLOR>* pixels);
