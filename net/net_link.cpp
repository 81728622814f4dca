/*
 * Adapts the game's own session to the NetLink interface and keeps the installed link. Callers
 * fetch it through OpenNetLink, which answers null unless a link is set and its session is open.
 */
#include "net/net_link.h"

#include <cstring>

namespace {

// Not owned: SetNetLink only stores the pointer.
NetLink* s_link = nullptr;

class SessionLink : public NetLink {
public:
    // Both tests are needed: the flag alone does not show that a layer exists to send through.
    bool SessionOpen() override { return g_NetSessionOpen != 0 && g_NetSession.Layer() != nullptr; }
    uint8_t ConnectionType() override { return g_NetSession.mode; }
    bool SendTo(uint32_t playerId, const void* data, uint32_t size, bool guaranteed, uint8_t priority,
                uint32_t timeoutMs) override {
        return g_NetSession.SendTo(playerId, data, size, guaranteed, priority, timeoutMs);
    }
    bool SendToAll(const void* data, uint32_t size, bool guaranteed, uint8_t priority, uint32_t timeoutMs) override {
        return g_NetSession.SendToAll(data, size, guaranteed, priority, timeoutMs);
    }
    bool GetConnectionInfo(uint32_t playerId, NetConnectionInfo* out) override {
        return g_NetSession.GetConnectionInfo(playerId, out);
    }
};

SessionLink s_session;

}  // namespace

void SetNetLink(NetLink* link) { s_link = link; }

NetLink* GetNetLink() { return s_link; }

NetLink* OpenNetLink() { return s_link && s_link->SessionOpen() ? s_link : nullptr; }

NetLink& SessionNetLink() { return s_session; }
