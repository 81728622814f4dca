// A hit or a clash that another machine decided, replayed on this machine's copy of the battle so
// that the statistics, the effects, the hit reaction and the final armour and shield agree.
#pragma once

#include "net/game_messages.h"

// The message has passed its checks; its robots are in this battle.
void ApplyReceivedHit(const HitEventMessage& m);
