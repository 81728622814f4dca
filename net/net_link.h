// What the senders, the relay and the battle's figures need of the session: its sends, the figures
// toward one player and its role. The game's session fills it at start-up; tests put a recorder in
// its place. Unfilled, there is no session: nothing is sent and every figure reads 0.
#pragma once

#include <cstdint>

#include "net/net_session.h"

class NetLink {
public:
    virtual ~NetLink() = default;
    // A session is running (hosted or joined).
    virtual bool SessionOpen() = 0;
    // ConnectionType of the session; its last value once it is closed.
    virtual uint8_t ConnectionType() = 0;
    virtual bool SendTo(uint32_t playerId, const void* data, uint32_t size, bool guaranteed, uint8_t priority,
                        uint32_t timeoutMs) = 0;
    virtual bool SendToAll(const void* data, uint32_t size, bool guaranteed, uint8_t priority,
                           uint32_t timeoutMs) = 0;
    // Cleared first, so a failure leaves 0.
    virtual bool GetConnectionInfo(uint32_t playerId, NetConnectionInfo* out) = 0;
};

// Installs the link (null: no session); the caller keeps the object alive.
void SetNetLink(NetLink* link);
// The installed link, or null.
NetLink* GetNetLink();
// The installed link when its session is open, else null.
NetLink* OpenNetLink();

// The link of the game's own session, g_NetSession (open while g_NetSessionOpen is set).
NetLink& SessionNetLink();
