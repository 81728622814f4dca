// The fly-in before a single-play battle: the camera sweeps from in front of the local robot to its
// chase position while "battle start" appears; after 100 frames the battle begins.
#pragma once

#define INTRO_FRAMES 100
#define INTRO_BANNER_FRAME 60

void SingleIntroScene();
