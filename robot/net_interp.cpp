/*
 * Holds the network records; clearing resets the robot targets but not the session values.
 */
#include "robot/net_interp.h"

NetInterp g_NetInterp[PLAYER_SLOT_COUNT];
NetPlayState g_NetPlayState;

void ClearNetInterp() {
    for (NetInterp& n : g_NetInterp) {
        n = NetInterp{};
        // An all-zero quaternion is no rotation, so the identity is set.
        n.targetRotation = D3DXQUATERNION(0, 0, 0, 1);
        n.pendingWeaponSlot = -1;
    }
}
