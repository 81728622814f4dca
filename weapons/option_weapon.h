// The option weapon's pieces that other units share: where a chained option of cerbe hangs, and
// one frame of maika's chained option toward the point its kit gives.
#pragma once

#include "engine/billboard.h"
#include "platform/render/d3dx_math.h"

class Robot;

// The launch point of cerbe's chained option place 0-3: beside part 9 (places 0, 2) or part 13
// (places 1, 3), the side axis scaled by part 9's mesh width and the root scale.
D3DXVECTOR3 CerbeOptionAnchor(Robot& robot, short place);

// Maika's option Shot i flies toward goal at the option speed; a wall on the way ends it.
void FlyMaikaOption(Robot& robot, short i, const D3DXVECTOR3& goal);

// The colours the special modes blend: channel by channel c + (target - c) x u, truncated.
ColorRGB BlendColour(ColorRGB from, ColorRGB to, float u);
