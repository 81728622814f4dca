// What the hit and clash tests share: a shot's blast where it met something, and the mine's arming.
#pragma once

#include "platform/render/d3dx_math.h"

class Robot;

// A shira mine hurts and clashes only this long after its launch.
#define SHIRA_MINE_ARMING_MS 3000u

// The owner's blast of its shot at the point, with the slot's explosion tuning; the ring entry
// remembers the shot's id.
void SpawnShotBlast(Robot& owner, short attackSlot, short shot, D3DXVECTOR3 at, short damage);
