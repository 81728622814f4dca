/*
 * Provides what surrounds a network battle: its pace, its program folder, the wrappers in the
 * game's link and replay seams, and the text the checks read. While RunnerSeams lives, the game's
 * sends and replay calls go through its two wrappers, which count or copy what passes and hand it
 * on. The log functions read the game's globals as they stand at the call, so they belong after a
 * frame's step and before the next. BattleSummary turns the collected counts and the last table
 * into text.
 */
#include "tools/net_battle_runner/runner_support.h"

#include <filesystem>
#include <thread>

#include "engine/app.h"
#include "game/battle_drivers.h"
#include "game/battle_scene.h"
#include "net/game_messages.h"
#include "net/message_layout.h"
#include "net/net_senders.h"
#include "net/net_session.h"
#include "platform/os/debug_output.h"
#include "platform/os/paths.h"
#include "robot/battle_stats.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "tools/battle_runner/battle_runner.h"

namespace fs = std::filesystem;

// The target moves by a fixed step, not from the present, so a late frame is made up by a shorter
// sleep: with a step of 20 ms, a frame ending 5 ms late sleeps 15 ms if the next takes no time.
void Pacer::Wait() {
    next_ += step_;
    const auto now = std::chrono::steady_clock::now();
    if (next_ > now)
        std::this_thread::sleep_until(next_);
    else if (now - next_ > std::chrono::milliseconds(100))
        next_ = now;
}

bool CountingLink::SessionOpen() { return SessionNetLink().SessionOpen(); }
uint8_t CountingLink::ConnectionType() { return SessionNetLink().ConnectionType(); }
// Counted before the link is asked, so a send that fails counts too. Only a time-out other than 0
// makes it a timed one.
bool CountingLink::SendTo(uint32_t id, const void* data, uint32_t size, bool g, uint8_t p, uint32_t t) {
    ++sent;
    if (t) {
        ++timedSent;
        const uint8_t* bytes = (const uint8_t*)data;
        MotionSyncMessage m;
        // The low four bits of the first byte hold the message kind. The size is tested before
        // that byte is read, and only a message that unpacks without fault gives a usable slot.
        if (size && (bytes[0] & 15) == GAME_MESSAGE_MOTION_SYNC &&
            UnpackMessage(bytes, size, PLAYER_SLOT_COUNT, &m).fault == MESSAGE_OK)
            motionSyncs.push_back({id, m.slot});
    }
    return SessionNetLink().SendTo(id, data, size, g, p, t);
}
bool CountingLink::SendToAll(const void* data, uint32_t size, bool g, uint8_t p, uint32_t t) {
    ++sent;
    // A client's goes once, to the server; the host's to every other player.
    const NetPlayState& n = g_NetPlayState;
    // A host among 4 players adds 3, a host alone 0; the test keeps an unsigned count of 0 from
    // wrapping. sent still goes up by one for the whole call.
    if (t) timedSent += n.isHost ? (n.playerCount > 1 ? n.playerCount - 1 : 0) : 1;
    return SessionNetLink().SendToAll(data, size, g, p, t);
}
bool CountingLink::GetConnectionInfo(uint32_t id, NetConnectionInfo* out) {
    // Only the latest MotionSync can match, and only its first successful read is kept; later
    // reads for the same player leave the figures as they were.
    const bool ok = SessionNetLink().GetConnectionInfo(id, out);
    // The figures the sender reads right after a MotionSync set its next interval.
    if (ok && !motionSyncs.empty() && !motionSyncs.back().figuresRead && motionSyncs.back().playerId == id) {
        motionSyncs.back().figuresRead = true;
        motionSyncs.back().figures = *out;
    }
    return ok;
}

// Copies values rather than pointers, so the table stays as it was when the robots change or go.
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

ReplayRecordView TableAtFrameEnd::CurrentReplayRecord() {
    // Each battle frame overwrites the table, so the last one stays. Outside the battle scene it
    // is left alone.
    if (g_App.scene == BattleScene) table = TakeTable();
    return inner_->CurrentReplayRecord();
}

// The members are built before this body runs, so frameEnd has already taken the earlier replay
// service as its inner one. Installed first, it would wrap itself.
RunnerSeams::RunnerSeams() {
    SetNetLink(&link);
    SetReplayService(&frameEnd);
}

// Runs before the members are destroyed, so the game holds no pointer to them afterwards.
RunnerSeams::~RunnerSeams() {
    SetReplayService(frameEnd.Inner());
    SetNetLink(&SessionNetLink());
}

namespace {

const char* StateName(short state) {
    switch (state) {
    case ROBOT_STATE_ACTIVE: return "active";
    case ROBOT_STATE_DESTROYED: return "destroyed";
    default: return "out";
    }
}

}  // namespace

const char* WinnerName(bool capped) {
    if (capped) return "capped";
    // A potential of 0 still counts as standing: 0 against -1 gives red. Both standing or both
    // fallen gives none.
    const bool red = g_TeamPotential[0] >= 0, blue = g_TeamPotential[1] >= 0;
    return red && !blue ? "red" : blue && !red ? "blue" : "none";
}

bool LinkAssets(const std::string& folder) {
    const std::string built = ProgramFolder();
    std::error_code e;
    // A real folder, not a link, because a single entry is linked inside it further down.
    fs::create_directories(fs::path(folder) / "MacAddr", e);
    if (e) {
        fprintf(stderr, "cannot make the folder %s\n", folder.c_str());
        return false;
    }
    for (const char* sub : {"temp", "replay"}) fs::create_directories(fs::path(folder) / sub, e);
    for (const char* entry : {"logo", "png", "mesh", "wav", "midi", "mp3", "map", "emblem.bmp", "1033.ini", "1041.ini",
                              "MacAddr/MacAddress.exe"}) {
        const fs::path from = fs::path(built) / entry, to = fs::path(folder) / entry;
        // An asset the build lacks is skipped. symlink_status looks at the link itself, so one
        // whose target is gone still counts as there, and a second run on the same folder makes
        // nothing twice.
        if (!fs::exists(from) || fs::exists(fs::symlink_status(to))) continue;
        fs::create_symlink(from, to, e);
        if (e) {
            fprintf(stderr, "cannot link %s into %s\n", entry, folder.c_str());
            return false;
        }
    }
    return true;
}

bool UseProgramFolder(const std::string& folder, bool log) {
    if (!folder.empty()) {
        // Must come before the program folder is changed: LinkAssets takes the build's folder from
        // ProgramFolder and would otherwise link the new folder to itself.
        if (!LinkAssets(folder)) return false;
        SetProgramFolderForTests(fs::absolute(folder).string() + "/");
    }
    SetDebugOutputQuiet(!log);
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
        // The own slot has no connection to ask about.
        if (i == g_NetPlayState.localSlot) continue;
        // A player whose figures cannot be read adds nothing to the sum.
        NetConnectionInfo info{};
        if (link->GetConnectionInfo(g_NetPlayState.playerIds[i], &info))
            n += info.messagesTimedOutHighPriority + info.messagesTimedOutNormalPriority + info.messagesTimedOutLowPriority;
    }
    return n;
}

long long WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void LogMotionSyncIntervals(FILE* f, int frame, const std::vector<MotionSyncSend>& sends) {
    const NetPlayState& n = g_NetPlayState;
    for (const MotionSyncSend& s : sends) {
        // A send whose figures were never read has nothing to recompute from; the slot came out of
        // a message and indexes g_NetSyncTiming below.
        if (!s.figuresRead || s.slot < 0 || s.slot >= PLAYER_SLOT_COUNT) continue;
        short dest = -1;
        for (short i = 0; i < (short)n.playerCount && i < PLAYER_SLOT_COUNT; ++i)
            if (n.playerIds[i] == s.playerId) dest = i;
        // The player is no longer in the table, so there is no slot to name.
        if (dest < 0) continue;
        const NetSyncTiming& t = g_NetSyncTiming[s.slot];
        fprintf(f, "%d %d %d %u %u %u %d\n", frame, s.slot, dest, s.figures.roundTripLatencyMs,
                s.figures.messagesTimedOutNormalPriority, t.timedOutBaseline[dest], t.sendInterval[dest]);
    }
}

// Milliseconds of the machine's steady clock, the same in every process: when each frame ended.
static long long SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LogPositions(FILE* f, int frame) {
    // Read once, so that all lines of one frame carry the same time.
    const long long now = SteadyMs();
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        Robot& r = g_Robots[s];
        // Absent robots leave no line, so frames differ in their number of lines; the frame and
        // slot at the start tell them apart.
        if (r.state == ROBOT_STATE_ABSENT) continue;
        D3DXVECTOR3 p;
        r.headingNode.GetLocalPosition(&p);
        const NetSyncTiming& t = g_NetSyncTiming[s];
        fprintf(f, "%d %d %d %.4f %.4f %.4f", frame, s, r.state, p.x, p.y, p.z);
        // An interval is written for every slot, the robot's own and empty ones too, which keeps
        // the number of columns fixed.
        for (short d = 0; d < PLAYER_SLOT_COUNT; ++d) fprintf(f, " %d", t.sendInterval[d]);
        // What the peers last reported of it (meaningful for the robots of the other machines).
        const NetInterp& n = g_NetInterp[s];
        fprintf(f, "  %.4f %.4f %.4f %d %d %lld\n", n.targetPosition.x, n.targetPosition.y, n.targetPosition.z,
                n.interpolationFrames, t.framesSinceReceive, now);
    }
}

std::string BattleSummary(const std::string& runs, int frames, const std::string& winner, const Table& table,
                          uint32_t timedOut, uint32_t sent, uint32_t timedSent) {
    std::string summary;
    char line[256];
    snprintf(line, sizeof line, "slot %d runs%s\n", g_GameState.localSlot, runs.c_str());
    summary += line;
    snprintf(line, sizeof line, "battle frames %d winner %s\n", frames, winner.c_str());
    summary += line;
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        const RobotLine& r = table.robots[s];
        // Without a taken table the summary has no robot lines, but the other lines are still
        // written.
        if (!table.taken || !r.present) continue;
        snprintf(line, sizeof line, "robot %d kind %s state %s armour %d shield %d kills %u deaths %u\n", s,
                 KindName(r.kind), StateName(r.state), r.armour, r.shield, r.kills, r.deaths);
        summary += line;
    }
    // dropped and relayed come from the game's own counters at this moment, the other three from
    // the caller.
    snprintf(line, sizeof line, "traffic dropped %u timedout %u relayed %u sent %u timed %u\n", g_NetTraffic.dropped,
             timedOut, g_NetTraffic.relayed, sent, timedSent);
    summary += line;
    snprintf(line, sizeof line, "memory %ld\n", ResidentKb());
    summary += line;
    return summary;
}

void WriteTextFile(const std::string& path, const std::string& text) {
    // An existing file is emptied on opening; if it cannot be opened, nothing is written or
    // reported.
    if (FILE* f = OpenFile(path.c_str(), "w")) {
        fputs(text.c_str(), f);
        fclose(f);
    }
}
