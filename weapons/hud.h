// The battle HUD's shared pieces: its colours, the robot it is drawn for, and the screen test its
// markers and callouts share. Robot::DrawHud draws it; Robot::UpdateHud is its step of the game.
#pragma once

#include "platform/render/d3dx_math.h"

class Robot;

#define HUD_PANEL_FILL 0x80010101u
#define HUD_FRAME_GREY 0xFF808080u
#define HUD_EMPTY_BAR 0xFF404040u
#define HUD_ARMOUR 0xFFEDAC36u
#define HUD_RED 0xFFFF0000u
#define HUD_STOCK 0xFF00A000u
#define HUD_TEAM0 0xFFFF0080u
#define HUD_TEAM1 0xFF8080FFu
// Robots and shots nearer than this get callouts and threat markers.
#define HUD_NEAR_DISTANCE 70.0f

// The robot whose HUD shows: the watched slot when it is 0-5, else the local player's.
Robot& HudRobot();
// The colour of a team's squares (team 0 pink, any other blue).
D3DCOLOR HudTeamColour(short team);
// The screen point of a world point when it lies in front of the camera and strictly inside the
// 640 x 480 screen.
bool HudOnScreen(const D3DXVECTOR3& world, D3DXVECTOR3* screen);
// A bar of length full x value / maximum, in floating point and truncated; 0 without a maximum.
int HudBarLength(float value, float maximum, float full);
