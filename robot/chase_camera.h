// Every robot's own chase camera, Robot::UpdateChaseCamera: from behind and above, framing the
// lock-on target, clear of walls and ceilings, swinging to the side in some melee combos, smoothed
// to trail the robot by two frames, with transitions when the view turns sharply.
#pragma once

// Euclidean distance of two points given as six floats.
float PointDistance(float x1, float y1, float z1, float x2, float y2, float z2);
