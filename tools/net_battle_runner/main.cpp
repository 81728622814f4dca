// A network battle of computer-driven players without the menus, one process per machine, and the
// checks across their folders.
//   net_battle_runner --host PORT [--players N] [--server] [--kinds a,b,...] [--teams 0,1,...]
//                     [--arena N] [--rule N] [--level N] [options]
//   net_battle_runner --join ADDR:PORT [--server] [options]
//   net_battle_runner --replay FILE [options]
//   net_battle_runner --room (--host PORT | --join ADDR:PORT) [--battles N] [--lobby HOST:PORT]
//                     [--timeout S] [--bind ADDR] [--session-end-expected]
//                     [the host's and the machines' options as above]
//   net_battle_runner --compare [--relay] DIR DIR [DIR...]
//   net_battle_runner --compare-playback FOUGHT PLAYED
//   net_battle_runner --bed-report [--relay] [--battles N] DIR DIR [DIR...]
// options: --folder DIR --name NAME --seed N --cap N --record --bot --pace MS --linger N --log
// The host picks a free port with --host 0 and prints "port N". A kind "-" leaves its slot empty;
// slots below the player count are the machines' (the host's is 0, then the clients' in the order
// they joined), the others the host's computer players.
// With --room every process goes through the game's own title, network menus and match room, each
// setting its own slot's kind and team there from --kinds and --teams (the same lists on every
// machine; the host also the rule, the arena and the computer players), for N battles in a row.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kits/kind_table.h"
#include "platform/os/debug_output.h"
#include "robot/robot.h"
#include "tools/battle_runner/battle_runner.h"
#include "tools/net_battle_runner/net_battle.h"

namespace {

int Usage() {
    fprintf(stderr,
            "usage: net_battle_runner --host PORT [--players N] [--server] [--kinds a,b,...] [--teams 0,1,...]\n"
            "                         [--arena N] [--rule N] [--level N] [options]\n"
            "       net_battle_runner --join ADDR:PORT [--server] [options]\n"
            "       net_battle_runner --replay FILE [options]\n"
            "       net_battle_runner --room (--host PORT | --join ADDR:PORT) [--battles N] [--lobby HOST:PORT]\n"
            "                         [--timeout S] [--bind ADDR] [--session-end-expected]\n"
            "                         [--server] [--players N] [--kinds ...] [--teams ...] [options]\n"
            "       net_battle_runner --compare [--relay] DIR DIR [DIR...]\n"
            "       net_battle_runner --compare-playback FOUGHT PLAYED\n"
            "       net_battle_runner --bed-report [--relay] [--battles N] DIR DIR [DIR...]\n"
            "options: --folder DIR --name NAME --seed N --cap N --record --bot --pace MS --linger N --log\n");
    return 2;
}

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        parts.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return parts;
}

bool Number(const char* text, long lo, long hi, long* out) {
    char* end = nullptr;
    const long v = strtol(text, &end, 10);
    if (!*text || !end || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SetDebugOutputQuiet(true);
    NetBattlePlan plan;
    bool roleGiven = false, compare = false, comparePlayback = false, relay = false, bedReport = false;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        auto value = [&](long lo, long hi) {
            if (!v || !Number(v, lo, hi, &n)) return false;
            ++i;
            return true;
        };
        if (a == "--compare") {
            compare = true;
        } else if (a == "--compare-playback") {
            comparePlayback = true;
        } else if (a == "--bed-report") {
            bedReport = true;
        } else if (a == "--relay") {
            relay = true;
        } else if (a == "--server") {
            plan.connection = 1;
        } else if (a == "--record") {
            plan.record = true;
        } else if (a == "--bot") {
            plan.bot = true;
        } else if (a == "--log") {
            plan.log = true;
        } else if (a == "--room") {
            plan.room = true;
        } else if (a == "--battles" && value(1, 100)) {
            plan.battles = (int)n;
        } else if (a == "--timeout" && value(1, 86400)) {
            plan.timeoutSeconds = (int)n;
        } else if (a == "--bind" && v) {
            plan.bindAddress = v;
            ++i;
        } else if (a == "--session-end-expected") {
            plan.sessionEndExpected = true;
        } else if (a == "--lobby" && v) {
            plan.lobby = v;
            ++i;
        } else if (a == "--host" && value(0, 65535)) {
            plan.role = NET_BATTLE_HOST;
            plan.port = (uint16_t)n;
            roleGiven = true;
        } else if (a == "--join" && v) {
            const std::string target = v;
            ++i;
            const size_t colon = target.rfind(':');
            if (colon == std::string::npos || !Number(target.c_str() + colon + 1, 1, 65535, &n)) return Usage();
            plan.role = NET_BATTLE_JOIN;
            plan.address = target.substr(0, colon);
            plan.port = (uint16_t)n;
            roleGiven = true;
        } else if (a == "--replay" && v) {
            plan.role = NET_BATTLE_REPLAY;
            plan.replayFile = v;
            ++i;
            roleGiven = true;
        } else if (a == "--players" && value(1, 6)) {
            plan.players = (int)n;
        } else if (a == "--arena" && value(0, 15)) {
            plan.arena = (short)n;
        } else if (a == "--rule" && value(0, 3)) {
            plan.rule = (short)n;
        } else if (a == "--level" && value(1, 3)) {
            plan.level = (short)n;
        } else if (a == "--seed" && value(0, 2147483647L)) {
            plan.seed = (unsigned)n;
        } else if (a == "--cap" && value(1, 100000)) {
            plan.frameCap = (int)n;
        } else if (a == "--pace" && value(0, 1000)) {
            plan.paceMs = (int)n;
        } else if (a == "--linger" && value(0, 100000)) {
            plan.lingerFrames = (int)n;
        } else if (a == "--folder" && v) {
            plan.folder = v;
            ++i;
        } else if (a == "--name" && v) {
            plan.name = v;
            ++i;
        } else if (a == "--kinds" && v) {
            ++i;
            for (const std::string& k : Split(v)) {
                const short kind = k == "-" ? -1 : KindByName(k);
                if (k != "-" && (kind < 0 || !IsKindAvailable(kind))) {
                    fprintf(stderr, "unknown kind %s\n", k.c_str());
                    return 2;
                }
                plan.kinds.push_back(kind);
            }
            if (plan.kinds.size() > 6) return Usage();
        } else if (a == "--teams" && v) {
            ++i;
            for (const std::string& t : Split(v)) {
                if (!Number(t.c_str(), 0, 1, &n)) return Usage();
                plan.teams.push_back((short)n);
            }
        } else if ((compare || comparePlayback || bedReport) && a[0] != '-') {
            folders.push_back(a);
        } else {
            return Usage();
        }
    }
    if (bedReport) return folders.size() >= 2 ? NetBedReport(folders, plan.battles, relay) : Usage();
    if (compare) return folders.size() >= 2 ? CompareNetBattle(folders, relay) : Usage();
    if (comparePlayback) return folders.size() == 2 ? ComparePlayback(folders[0], folders[1]) : Usage();
    if (!roleGiven) return Usage();
    if (plan.room) {
        if (plan.role == NET_BATTLE_REPLAY) return Usage();
        return RunRoomBattles(plan);
    }
    if (plan.role == NET_BATTLE_HOST && plan.kinds.empty()) plan.kinds = {ROBOT_KIND_BACC, ROBOT_KIND_CERBE};
    return RunNetBattle(plan);
}
