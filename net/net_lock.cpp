/*
 * Storage for the lock, which must be initialised before a scene enters it.
 */
#include "net/net_lock.h"

CRITICAL_SECTION g_NetLock;
