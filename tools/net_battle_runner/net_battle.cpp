#include "tools/net_battle_runner/net_battle.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/app.h"
#include "engine/frame_timer.h"
#include "frontend/replay_file.h"
#include "game/battle_drivers.h"
#include "game/battle_next_scenes.h"
#include "game/battle_net_seam.h"
#include "game/battle_scene.h"
#include "game/battle_setup.h"
#include "game/emblems.h"
#include "game/game_state.h"
#include "net/emblem_exchange.h"
#include "net/game_messages.h"
#include "net/net_link.h"
#include "net/net_result_scene.h"
#include "net/net_senders.h"
#include "net/net_session.h"
#include "net/net_version.h"
#include "net/room_state.h"
#include "platform/os/debug_output.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "robot/battle_stats.h"
#include "robot/net_interp.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "tools/battle_runner/battle_runner.h"

namespace fs = std::filesystem;

namespace {

const int kWaitSeconds = 60;
const int kIntroFrameLimit = 3000;

// Real time per frame, so that the processes of one battle play their frames together; a process
// that fell behind picks up from now rather than racing.
class Pacer {
public:
    explicit Pacer(int ms) : step_(ms), next_(std::chrono::steady_clock::now()) {}
    void Wait() {
        next_ += step_;
        const auto now = std::chrono::steady_clock::now();
        if (next_ > now)
            std::this_thread::sleep_until(next_);
        else if (now - next_ > std::chrono::milliseconds(100))
            next_ = now;
    }

private:
    std::chrono::milliseconds step_;
    std::chrono::steady_clock::time_point next_;
};

// The session's link with every send counted.
class CountingLink : public NetLink {
public:
    uint32_t sent = 0;
    bool SessionOpen() override { return SessionNetLink().SessionOpen(); }
    uint8_t ConnectionType() override { return SessionNetLink().ConnectionType(); }
    bool SendTo(uint32_t id, const void* data, uint32_t size, bool g, uint8_t p, uint32_t t) override {
        ++sent;
        return SessionNetLink().SendTo(id, data, size, g, p, t);
    }
    bool SendToAll(const void* data, uint32_t size, bool g, uint8_t p, uint32_t t) override {
        ++sent;
        return SessionNetLink().SendToAll(data, size, g, p, t);
    }
    bool GetConnectionInfo(uint32_t id, NetConnectionInfo* out) override {
        return SessionNetLink().GetConnectionInfo(id, out);
    }
};

struct RobotLine {
    bool present = false;
    short kind = 0, state = 0, armour = 0, shield = 0;
    uint32_t kills = 0, deaths = 0;
};

struct Table {
    RobotLine robots[PLAYER_SLOT_COUNT];
    bool taken = false;
};

Table TakeTable() {
    Table t;
    t.taken = true;
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        const Robot& r = g_Robots[s];
        RobotLine& l = t.robots[s];
        // A slot of the battle keeps its line once its robot is out.
        l.present = g_PlayerSlots[s].state != SLOT_EMPTY;
        l.kind = g_PlayerSlots[s].kind;
        l.state = r.state;
        l.armour = r.armour;
        l.shield = r.shield;
        l.kills = g_BattleStats[s].kills;
        l.deaths = g_BattleStats[s].deaths;
    }
    return t;
}

// The playback's last battle frame ends the battle before the runner sees it: its table is taken
// where the frame's end reads the replay, after every robot's step of that frame.
class TableAtFrameEnd : public ReplayService {
public:
    explicit TableAtFrameEnd(ReplayService* inner) : inner_(inner) {}
    Table table;
    void StartReplayFile() override { inner_->StartReplayFile(); }
    int RecordReplayItem(const void* d, unsigned n, int v) override { return inner_->RecordReplayItem(d, n, v); }
    void RecordStateFrame(short s, uint32_t w) override { inner_->RecordStateFrame(s, w); }
    uint8_t ReadReplayItem() override { return inner_->ReadReplayItem(); }
    uint8_t CheckStateFrame(short s, int* w) override { return inner_->CheckStateFrame(s, w); }
    ReplayRecordView CurrentReplayRecord() override {
        if (g_App.scene == BattleScene) table = TakeTable();
        return inner_->CurrentReplayRecord();
    }
    void FlushReplay() override { inner_->FlushReplay(); }
    void CloseReplay() override { inner_->CloseReplay(); }
    ReplayService* Inner() const { return inner_; }

private:
    ReplayService* inner_;
};

// The runner's own link and recorder are taken out again before the game shuts down.
struct RunnerSeams {
    CountingLink link;
    TableAtFrameEnd frameEnd{GetReplayService()};
    RunnerSeams() {
        SetNetLink(&link);
        SetReplayService(&frameEnd);
    }
    ~RunnerSeams() {
        SetReplayService(frameEnd.Inner());
        SetNetLink(&SessionNetLink());
    }
};

const char* StateName(short state) {
    switch (state) {
    case ROBOT_STATE_ACTIVE: return "active";
    case ROBOT_STATE_DESTROYED: return "destroyed";
    default: return "out";
    }
}

const char* WinnerName(bool capped) {
    if (capped) return "capped";
    const bool red = g_TeamPotential[0] >= 0, blue = g_TeamPotential[1] >= 0;
    return red && !blue ? "red" : blue && !red ? "blue" : "none";
}

bool LinkAssets(const std::string& folder) {
    const std::string built = ProgramFolder();
    std::error_code e;
    fs::create_directories(fs::path(folder) / "MacAddr", e);
    if (e) {
        fprintf(stderr, "cannot make the folder %s\n", folder.c_str());
        return false;
    }
    for (const char* sub : {"temp", "replay"}) fs::create_directories(fs::path(folder) / sub, e);
    for (const char* entry : {"logo", "png", "mesh", "wav", "midi", "mp3", "map", "emblem.bmp", "1033.ini", "1041.ini",
                              "MacAddr/MacAddress.exe"}) {
        const fs::path from = fs::path(built) / entry, to = fs::path(folder) / entry;
        if (!fs::exists(from) || fs::exists(fs::symlink_status(to))) continue;
        fs::create_symlink(from, to, e);
        if (e) {
            fprintf(stderr, "cannot link %s into %s\n", entry, folder.c_str());
            return false;
        }
    }
    return true;
}

template <class Done>
bool WaitForSession(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
    while (!done()) {
        if (!g_NetSessionOpen || std::chrono::steady_clock::now() > until) return false;
        RunNetSessionStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void SetSlots(const NetBattlePlan& plan) {
    bool leader[2] = {false, false};
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        PlayerSlot& p = g_PlayerSlots[s];
        p = PlayerSlot{};
        if ((size_t)s >= plan.kinds.size() || plan.kinds[s] < 0) continue;
        p.state = s < plan.players ? SLOT_HUMAN : SLOT_COMPUTER;
        p.kind = p.kindChoice = plan.kinds[s];
        p.team = (size_t)s < plan.teams.size() ? plan.teams[s] : (short)(s % 2);
        if (p.team >= 0 && p.team <= 1 && !leader[p.team]) {
            p.leader = 1;
            leader[p.team] = true;
        }
    }
    g_GameState.arenaIndex = g_GameState.arenaChoice = plan.arena;
}

void SendGameStart() {
    GameStartMessage m{};
    m.arenaIndex = g_GameState.arenaIndex;
    m.arenaChoice = g_GameState.arenaChoice;
    memcpy(m.slots, g_PlayerSlots, sizeof m.slots);
    uint8_t bytes[GAME_START_SIZE];
    const size_t size = PackMessage(m, bytes, sizeof bytes);
    if (size) g_NetSession.SendToAll(bytes, (uint32_t)size, true, 0, 0);
}

// What the match room does on entry: the own settings and emblem to the others.
void Announce() {
    const short own = g_NetPlayState.localSlot;
    SendPlayerInfo(own);
    SendOwnEmblem(own);
    InstallOwnEmblem(own);
}

bool OpenSession(const NetBattlePlan& plan) {
    const bool host = plan.role == NET_BATTLE_HOST;
    uint8_t mode = plan.connection;
    if (!host) mode = plan.connection == CONNECTION_SERVER ? (uint8_t)CONNECTION_CLIENT : (uint8_t)CONNECTION_PEER;
    if (!g_NetSession.Create(mode)) {
        fprintf(stderr, "the session cannot be created\n");
        return false;
    }
    g_NetSessionOpen = 1;
    g_NetSession.port = plan.port;
    snprintf(g_NetSession.bindAddress, sizeof g_NetSession.bindAddress, "127.0.0.1");
    g_NetSession.isHost = host ? 1 : 0;
    if (host) {
        char session[64];
        snprintf(session, sizeof session, "TessorVorlans-%s", plan.name.c_str());
        if (!g_NetSession.Host(plan.name.c_str(), session, PLAYER_SLOT_COUNT, false)) {
            fprintf(stderr, "the session cannot be hosted on port %u\n", (unsigned)plan.port);
            return false;
        }
        printf("port %u\n", (unsigned)g_NetSession.Layer()->Port());
        fflush(stdout);
        if (!WaitForSession([&] { return (int)g_NetSession.playerCount >= plan.players; })) {
            fprintf(stderr, "only %u of %d players came\n", g_NetSession.playerCount, plan.players);
            return false;
        }
        SetSlots(plan);
        Announce();
        SendGameStart();
        return true;
    }
    char identity[NET_CONNECT_IDENTITY_SIZE];
    memcpy(identity, g_GameState.machineIdentity, sizeof identity);
    if (!g_NetSession.Join(plan.address.c_str(), plan.name.c_str(), identity, NET_VERSION)) {
        fprintf(stderr, "the host at %s:%u cannot be joined\n", plan.address.c_str(), (unsigned)plan.port);
        return false;
    }
    g_NetSessionOpen = 1;
    if (!WaitForSession([] { return g_GameStartCount > 0; })) {
        fprintf(stderr, "no game start came from the host\n");
        return false;
    }
    Announce();
    return true;
}

bool OpenPlayback(const NetBattlePlan& plan) {
    if (!OpenReplayFile(plan.replayFile.c_str()) || !ReadReplayItem()) {
        fprintf(stderr, "the replay %s cannot be played\n", plan.replayFile.c_str());
        return false;
    }
    GameState& gs = g_GameState;
    gs.replayPlaying = 1;
    gs.replayRecording = 0;
    gs.watchedSlot = WATCH_FREE_CAMERA;
    gs.frameCounter = 0;
    gs.musicOn = 0;
    return true;
}

// The slots this machine runs: the owner of their robots.
std::string RunSlots() {
    std::string s;
    for (short slot = 0; slot < PLAYER_SLOT_COUNT; ++slot)
        if (RunsHere(slot)) s += " " + std::to_string(slot);
    return s.empty() ? " -" : s;
}

uint32_t TimedOutMessages() {
    NetLink* link = OpenNetLink();
    if (!link) return 0;
    uint32_t n = 0;
    for (short i = 0; i < (short)g_NetPlayState.playerCount && i < PLAYER_SLOT_COUNT; ++i) {
        if (i == g_NetPlayState.localSlot) continue;
        NetConnectionInfo info{};
        if (link->GetConnectionInfo(g_NetPlayState.playerIds[i], &info))
            n += info.messagesTimedOutHighPriority + info.messagesTimedOutNormalPriority + info.messagesTimedOutLowPriority;
    }
    return n;
}

// Milliseconds of the machine's steady clock, the same in every process: when each frame ended.
long long SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LogPositions(FILE* f, int frame) {
    const long long now = SteadyMs();
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        Robot& r = g_Robots[s];
        if (r.state == ROBOT_STATE_ABSENT) continue;
        D3DXVECTOR3 p;
        r.headingNode.GetLocalPosition(&p);
        const NetSyncTiming& t = g_NetSyncTiming[s];
        fprintf(f, "%d %d %d %.4f %.4f %.4f", frame, s, r.state, p.x, p.y, p.z);
        for (short d = 0; d < PLAYER_SLOT_COUNT; ++d) fprintf(f, " %d", t.sendInterval[d]);
        // What the peers last reported of it (meaningful for the robots of the other machines).
        const NetInterp& n = g_NetInterp[s];
        fprintf(f, "  %.4f %.4f %.4f %d %d %lld\n", n.targetPosition.x, n.targetPosition.y, n.targetPosition.z,
                n.interpolationFrames, t.framesSinceReceive, now);
    }
}

}  // namespace

int RunNetBattle(const NetBattlePlan& plan) {
    if (!plan.folder.empty()) {
        if (!LinkAssets(plan.folder)) return 1;
        SetProgramFolderForTests(fs::absolute(plan.folder).string() + "/");
    }
    SetDebugOutputQuiet(!plan.log);
    BattleRunner runner(RUNNER_NULL_DEVICE, {"-dbf"});
    if (!runner.Started()) {
        fprintf(stderr, "the platform did not come up\n");
        return 1;
    }
    g_App.frameStep = RunNetSessionStep;
    RunnerSeams seams;
    g_GameState.musicOn = 0;
    g_GameState.gameMode = GAME_MODE_NETWORK;

    const bool playback = plan.role == NET_BATTLE_REPLAY;
    if (playback ? !OpenPlayback(plan) : !OpenSession(plan)) return 1;
    GameState& gs = g_GameState;
    if (!playback) {
        // The room makes every machine agree on the rule; here each is given it.
        gs.battleRule = plan.rule;
        gs.gameLevel = plan.level;
        gs.gameMode = GAME_MODE_NETWORK;
        gs.replayPlaying = 0;
        gs.replayRecording = plan.record ? 1 : 0;
        const short own = g_NetPlayState.localSlot;
        gs.watchedSlot = own >= 0 && own < PLAYER_SLOT_COUNT && g_PlayerSlots[own].state != SLOT_EMPTY ? WATCH_OWN_ROBOT
                                                                                                     : WATCH_FREE_CAMERA;
    }
    g_FrameTimer.Init();
    GameSrand(plan.seed);

    Pacer pacer(plan.paceMs);
    auto frame = [&] {
        RunFrame();
        pacer.Wait();
    };
    g_SceneInit = 1;
    g_App.scene = BattleSetupScene;
    frame();
    if (plan.bot && !playback) {
        // The slot stays a player's; only its driver is the computer.
        for (SlotDriver& d : g_SlotDrivers)
            if (d == SLOT_DRIVER_LOCAL) d = SLOT_DRIVER_COMPUTER;
    }
    for (int n = 0; g_App.scene != BattleScene && n < kIntroFrameLimit; ++n) frame();
    if (g_App.scene != BattleScene) {
        fprintf(stderr, "the battle never began\n");
        return 1;
    }
    printf("slot %d runs%s\n", gs.localSlot, RunSlots().c_str());
    fflush(stdout);
    const std::string runs = RunSlots();

    FILE* positions = OpenFile((ProgramFolder() + "positions.txt").c_str(), "w");
    // Frame 0: where the robots stand as the battle begins.
    if (positions) LogPositions(positions, 0);
    int frames = 0;
    Table table;
    uint32_t timedOut = 0;
    while (g_App.scene == BattleScene && frames < plan.frameCap) {
        frame();
        ++frames;
        if (positions && g_App.scene != ReplayScene) LogPositions(positions, frames);
        if (!playback && (g_App.scene == BattleScene || g_App.scene == NetResultScene)) table = TakeTable();
        const uint32_t t = TimedOutMessages();
        if (t > timedOut) timedOut = t;
    }
    if (positions) fclose(positions);
    const bool capped = g_App.scene == BattleScene;
    if (playback) table = seams.frameEnd.table;
    const std::string winner = WinnerName(capped);

    // The others may still be a frame or two from their end: the result stays up for them, and a host
    // waits until its clients have gone.
    if (!playback) {
        for (int n = 0; n < plan.lingerFrames || (g_NetPlayState.isHost && g_NetPlayState.playerCount > 1 &&
                                                  n < 4 * plan.lingerFrames);
             ++n) {
            if (!g_NetSessionOpen || g_NetPlayState.playerCount <= 1) break;
            frame();
            // The hits and kills still on their way settle the table.
            if (g_App.scene == BattleScene || g_App.scene == NetResultScene) table = TakeTable();
            const uint32_t t = TimedOutMessages();
            if (t > timedOut) timedOut = t;
        }
    }

    std::string summary;
    char line[256];
    snprintf(line, sizeof line, "slot %d runs%s\n", gs.localSlot, runs.c_str());
    summary += line;
    snprintf(line, sizeof line, "battle frames %d winner %s\n", frames, winner.c_str());
    summary += line;
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        const RobotLine& r = table.robots[s];
        if (!table.taken || !r.present) continue;
        snprintf(line, sizeof line, "robot %d kind %s state %s armour %d shield %d kills %u deaths %u\n", s,
                 KindName(r.kind), StateName(r.state), r.armour, r.shield, r.kills, r.deaths);
        summary += line;
    }
    snprintf(line, sizeof line, "traffic dropped %u timedout %u relayed %u sent %u\n", g_NetTraffic.dropped, timedOut,
             g_NetTraffic.relayed, seams.link.sent);
    summary += line;
    fputs(summary.c_str(), stdout);
    fflush(stdout);
    if (FILE* f = OpenFile((ProgramFolder() + "summary.txt").c_str(), "w")) {
        fputs(summary.c_str(), f);
        fclose(f);
    }
    return 0;
}
