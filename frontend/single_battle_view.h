// The battle as the intros and the results show it around the battle frames: the arena, the robots
// with their weapons, the water and the local robot's HUD, with the steps of the game those
// drawings stand for run once a frame, as the battle runs them. The single-play and the network
// scenes share it, and the fly-in, the letters and the jingle that go with it.
#pragma once

#include "platform/render/d3dx_math.h"

class Robot;

// The slot and robot the intro and result scenes show: the local player's (slot 0-5).
short ShownSlot();
Robot& ShownRobot();

// Begins the frame and draws the battle view; the caller adds its overlay and ends the frame.
// False when the device gave no frame: nothing was drawn, the update steps ran all the same.
bool DrawBattleView();

// The intro's first frame: the letters placed, the camera set to sweep from in front of the shown
// robot round to its chase view, and the replay file started when the battle is recorded.
void StartIntroFlyIn();
// The intro's camera: the shown robot's chase camera, or for a spectator a view of the arena from
// the own slot's start.
void PlaceIntroCamera();
// The five letters of "battle start" over the picture.
void DrawIntroLetters();

// The result's first frame: the shown robot stands level facing the direction's horizontal part,
// without a lock, its camera starting from where the battle's view left it.
void StandForResult(D3DXVECTOR3 facing);

// The shown robot's team still has fighting potential (or it has no team).
bool OwnTeamKeepsPotential();
// The two jingles in turn: "lose"/"lose02" when the player took part and its team is out, else
// "win"/"win02".
void PlayResultJingle();
// The four letters of "win" or "lose" over the picture, for a player who took part.
void DrawResultBanner();
