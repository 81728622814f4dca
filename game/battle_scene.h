// The battle scene: one frame of a battle, thirty times a second, from the input words of the
// robots to the end of the battle.
#pragma once

void BattleScene();

// The game's part of one battle frame, everything before its drawing: the frame counters, network
// play's frame start and relay, the robots this machine runs and the ones others run, the cameras
// and the frame's update steps.
void RunBattleFrameGame();

// The hand-over from an intro to the battle: in battle, the frame counter from 0, the free camera
// where the view is, and the battle scene installed.
void StartBattleFrames();

// The end of a battle by potential: at most one team keeps a potential of 0 or more.
bool BattleDecided();

// Called as the battle scene ends a battle (decided, left with Escape, or at the end of a replay's
// data), before anything of it is released, so the end state can be read; null calls nothing. The
// headless runner reads a playback's end state there.
void SetBattleEndObserver(void (*observer)());
