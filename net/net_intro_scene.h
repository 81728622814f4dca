// Between the match room and the battle: every machine flies its camera in to its own robot while
// the machines agree, by IntroReady knocks, that all of them have loaded the battle.
#pragma once

#include <cstdint>

#define NET_INTRO_FRAMES 100
#define NET_INTRO_LETTERS_FRAME 60
// A client knocks at the host on every 16th frame.
#define NET_INTRO_KNOCK_FRAMES 16
// The host answers once it has heard each client this often.
#define NET_INTRO_KNOCKS_NEEDED 2

// Lifetime: scene.
extern short g_NetIntroFrames;  // frames since the intro began, stops at 1000
extern uint8_t g_IntroHostSent;

void NetIntroScene();
