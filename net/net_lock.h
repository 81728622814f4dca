// The lock between the network threads and the game's frames: the network message handler holds it
// while it changes shared state, the battle and network scenes for their whole frame.
#pragma once

#include "platform/os/threads.h"

// Lifetime: program (from InitGame to ShutdownGame).
extern CRITICAL_SECTION g_NetLock;
