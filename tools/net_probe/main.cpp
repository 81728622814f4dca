// The game's network session between processes. One process hosts and prints its port; others
// join it; each prints the player table whenever the host hands out a new one. A join sends the host
// a line once the table has the players it expects and prints the host's echo.
//
//   net_probe host [--port N] [--bind ADDR] [--mode peer|server] [--name NAME] [--max N] [--expect N]
//   net_probe join ADDR [--port N] [--mode peer|client] [--name NAME] [--expect N]
//                       [--identity ID] [--version V]
//
// Exit status: 0 done, 1 bad use or nothing within the time, 2 the join failed (the reason printed).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/ban_list.h"
#include "net/net_lock.h"
#include "net/net_session.h"
#include "net/net_version.h"

namespace {

constexpr uint64_t kRunTimeUs = 30000000;  // every probe gives up after 30 s
const uint8_t kProbeKind = 0x0F;           // any first byte but 0 is a game message to the session

struct Options {
    bool host = false;
    std::string address;
    uint16_t port = SESSION_DEFAULT_PORT;
    std::string bind;
    uint8_t mode = CONNECTION_PEER;
    std::string name = "probe";
    short maxPlayers = 6;
    uint32_t expect = 2;
    std::string identity = "0123456789AB";
    std::string version = NET_VERSION;
};

struct Probe {
    NetSession* session;
    bool echoed = false;
    uint32_t lastCount = 0;
    uint32_t mostPlayers = 0;
};

void PrintTable(const NetSession& s) {
    printf("table %u:", s.playerCount);
    for (uint32_t i = 0; i < s.playerCount && i < PLAYER_SLOT_COUNT; ++i)
        printf("%s %08x %.*s", i ? " |" : "", s.players[i].id, NET_PLAYER_NAME_SIZE, s.players[i].name);
    printf("\n");
    fflush(stdout);
}

void OnSessionChange(void* context, uint8_t change, uint32_t, const char*) {
    Probe* p = static_cast<Probe*>(context);
    if (change == SESSION_CHANGE_TERMINATED) {
        printf("session ended\n");
        fflush(stdout);
        return;
    }
    PrintTable(*p->session);
    if (p->session->playerCount > p->mostPlayers) p->mostPlayers = p->session->playerCount;
}

// The host echoes every line back to its sender; a join takes the echo.
void OnGameMessage(void* context, uint32_t senderId, const uint8_t* message, uint32_t size) {
    Probe* p = static_cast<Probe*>(context);
    std::string text((const char*)message + 1, size - 1);
    if (p->session->isHost) {
        std::string echo = std::string(1, (char)kProbeKind) + "echo: " + text;
        p->session->SendTo(senderId, echo.data(), (uint32_t)echo.size(), true, 0, 0);
        return;
    }
    printf("%s\n", text.c_str());
    fflush(stdout);
    p->echoed = true;
}

const char* RefusalName(SessionRefusal reason, uint8_t detail) {
    if (reason == SESSION_REFUSED_FULL) return "session full";
    if (reason == SESSION_REFUSED_WRONG_MODE) return "wrong mode";
    if (detail == NET_REFUSED_VERSION) return "another version";
    if (detail == NET_REFUSED_BANNED) return "banned";
    if (detail == NET_REFUSED_NO_CONNECT_DATA) return "no connect data";
    return "refused by the host";
}

bool Parse(int argc, char** argv, Options* o) {
    if (argc < 2) return false;
    std::string role = argv[1];
    int i = 2;
    if (role == "host") {
        o->host = true;
        o->expect = 0;
    } else if (role == "join" && argc > 2) {
        o->address = argv[i++];
    } else {
        return false;
    }
    for (; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--port") o->port = (uint16_t)atoi(value.c_str());
        else if (key == "--bind") o->bind = value;
        else if (key == "--mode")
            o->mode = value == "server" ? CONNECTION_SERVER : value == "client" ? CONNECTION_CLIENT : CONNECTION_PEER;
        else if (key == "--name") o->name = value;
        else if (key == "--max") o->maxPlayers = (short)atoi(value.c_str());
        else if (key == "--expect") o->expect = (uint32_t)atoi(value.c_str());
        else if (key == "--identity") o->identity = value;
        else if (key == "--version") o->version = value;
        else return false;
    }
    return i == argc;
}

int RunHost(NetSession& s, Probe& probe, const Options& o) {
    s.isHost = 1;
    if (!s.Host(o.name.c_str(), "net_probe", o.maxPlayers, false)) {
        printf("cannot host on port %u\n", (unsigned)o.port);
        return 1;
    }
    printf("port %u\n", (unsigned)s.Layer()->Port());
    fflush(stdout);
    uint64_t end = SessionClockUs() + kRunTimeUs;
    // Until the expected players have come and gone again.
    while (SessionClockUs() < end) {
        s.ProcessEvents();
        if (o.expect && probe.mostPlayers >= o.expect && s.playerCount == 1) return 0;
        s.Layer()->Wait(20);
    }
    printf("timed out\n");
    return 1;
}

int RunJoin(NetSession& s, Probe& probe, const Options& o) {
    char identity[12] = {}, version[5] = {};
    memcpy(identity, o.identity.data(), std::min<size_t>(o.identity.size(), sizeof identity));
    memcpy(version, o.version.data(), std::min<size_t>(o.version.size(), sizeof version));
    if (!s.Join(o.address.c_str(), o.name.c_str(), identity, version)) {
        if (s.refusal != SESSION_REFUSED_NONE) printf("refused: %s\n", RefusalName(s.refusal, s.refusalDetail));
        else printf("join failed\n");
        return 2;
    }
    uint64_t end = SessionClockUs() + kRunTimeUs;
    bool sent = false;
    while (SessionClockUs() < end && s.Layer()) {
        s.ProcessEvents();
        // Once the table has had everybody: the others may come and go meanwhile.
        if (!sent && probe.mostPlayers >= o.expect) {
            std::string line = std::string(1, (char)kProbeKind) + "hello from " + o.name;
            sent = s.SendTo(s.hostId, line.data(), (uint32_t)line.size(), true, 0, 0);
        }
        if (probe.echoed) {
            s.Close();
            return 0;
        }
        if (s.Layer()) s.Layer()->Wait(20);
    }
    printf("timed out\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, &o)) {
        fprintf(stderr, "usage: net_probe host [--port N] [--bind ADDR] [--mode peer|server] [--name NAME] "
                        "[--max N] [--expect N]\n"
                        "       net_probe join ADDR [--port N] [--mode peer|client] [--name NAME] [--expect N] "
                        "[--identity ID] [--version V]\n");
        return 1;
    }
    InitializeCriticalSection(&g_NetLock);
    LoadBanList();
    NetSession& s = g_NetSession;
    Probe probe{&s};
    int result = 1;
    if (s.Create(o.mode)) {
        s.port = o.port;
        snprintf(s.bindAddress, sizeof s.bindAddress, "%s", o.bind.c_str());
        s.receiver = {&probe, OnSessionChange, OnGameMessage};
        g_NetSessionOpen = 1;
        result = o.host ? RunHost(s, probe, o) : RunJoin(s, probe, o);
    }
    s.Close();
    g_NetSessionOpen = 0;
    DeleteCriticalSection(&g_NetLock);
    return result;
}
