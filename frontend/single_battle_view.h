// The battle as the intro and the result show it around the battle frames: the arena, the robots
// with their weapons, the water and the local robot's HUD, with the steps of the game those
// drawings stand for run once a frame, as the battle runs them.
#pragma once

class Robot;

// The slot and robot the intro and result scenes show: the local player's (slot 0-5).
short ShownSlot();
Robot& ShownRobot();

// Begins the frame and draws the battle view; the caller adds its overlay and ends the frame.
// False when the device gave no frame: nothing was drawn, the update steps ran all the same.
bool DrawBattleView();
