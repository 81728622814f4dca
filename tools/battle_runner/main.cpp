// Runs battles of computer players and prints, per battle, the arena, the kinds, the frames, the
// winner and a hash of the end state.
//   battle_runner [--seed N] [--count N] [--arena N|all] [--kinds a,b,...] [--cap N] [--rule N]
//                 [--level N] [--record FILE [--trace T]] [--compare T] [--skip-draw N] [--watch N]
//                 [--window] [--log]
//   battle_runner --replay FILE [--compare T] [--skip-draw N] [--cap N] [--log]
// The game's log goes to stderr with --log only.
// Without --kinds each battle pits two kinds of the game drawn from the seed's sequence.
// --record writes the one battle's replay into FILE, --trace every robot's state each frame into T;
// --replay plays such a file headless and prints the same line for the state its playback ends in,
// --compare the first frame, robot and field in which it parts from the trace (a battle fought
// again with --compare, as it parts from the trace of its first run). --skip-draw N leaves every
// Nth battle frame undrawn; --watch N shows the battle from robot N's camera (-1 the robot of
// slot 0, 6 the free camera).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "kits/kind_table.h"
#include "platform/os/debug_output.h"
#include "robot/robot.h"
#include "tools/battle_runner/battle_runner.h"
#include "tools/battle_runner/robot_trace.h"

namespace {

int Usage() {
    fprintf(stderr,
            "usage: battle_runner [--seed N] [--count N] [--arena N|all] [--kinds a,b,...] [--cap N]\n"
            "                     [--rule N] [--level N] [--record FILE [--trace T]] [--compare T]\n"
            "                     [--skip-draw N] [--watch N] [--window] [--log]\n"
            "       battle_runner --replay FILE [--compare T] [--skip-draw N] [--cap N] [--log]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned seed = 1;
    int count = 1, cap = RUNNER_DEFAULT_FRAME_CAP, arena = 0, skipDraw = 0;
    bool allArenas = false, window = false, log = false, capGiven = false;
    std::string recordPath, replayPath, tracePath, comparePath;
    short rule = 0, level = 3, watch = WATCH_OWN_ROBOT;
    std::vector<short> kinds;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--window") {
            window = true;
        } else if (a == "--log") {
            log = true;
        } else if ((a == "--record" || a == "--replay") && (v = next())) {
            (a == "--record" ? recordPath : replayPath) = v;
        } else if ((a == "--trace" || a == "--compare") && (v = next())) {
            (a == "--trace" ? tracePath : comparePath) = v;
        } else if (a == "--skip-draw" && (v = next())) {
            skipDraw = atoi(v);
            if (skipDraw < 2) return Usage();
        } else if (a == "--watch" && (v = next())) {
            watch = (short)atoi(v);
            if (watch < WATCH_OWN_ROBOT || watch > WATCH_FREE_CAMERA) return Usage();
        } else if ((a == "--seed" || a == "--count" || a == "--arena" || a == "--kinds" || a == "--cap" ||
                    a == "--rule" || a == "--level") &&
                   (v = next())) {
            if (a == "--seed") seed = (unsigned)strtoul(v, nullptr, 10);
            else if (a == "--count") count = atoi(v);
            else if (a == "--cap") cap = atoi(v), capGiven = true;
            else if (a == "--rule") rule = (short)atoi(v);
            else if (a == "--level") level = (short)atoi(v);
            else if (a == "--arena") {
                if (std::string(v) == "all") allArenas = true;
                else arena = atoi(v);
                if (arena < 0 || arena > 16) return Usage();
            } else {
                std::string list = v;
                size_t at = 0;
                while (at <= list.size()) {
                    size_t comma = list.find(',', at);
                    if (comma == std::string::npos) comma = list.size();
                    short k = KindByName(list.substr(at, comma - at));
                    if (k < 0) {
                        fprintf(stderr, "unknown kind %s\n", list.substr(at, comma - at).c_str());
                        return 2;
                    }
                    kinds.push_back(k);
                    at = comma + 1;
                }
                if (kinds.size() < 2 || kinds.size() > 6) return Usage();
            }
        } else {
            return Usage();
        }
    }
    // One recording a file; a playback is a run of its own.
    if ((!recordPath.empty() && count != 1) || (!replayPath.empty() && (window || !recordPath.empty())) ||
        recordPath.size() >= 260 || replayPath.size() >= 260 || (!tracePath.empty() && recordPath.empty()) ||
        (!comparePath.empty() && (!tracePath.empty() || (replayPath.empty() && count != 1))))
        return Usage();
    SetDebugOutputQuiet(!log);
    BattleRunner runner(window ? RUNNER_WINDOW : RUNNER_NULL_DEVICE);
    if (!runner.Started()) {
        fprintf(stderr, "the platform did not come up\n");
        return 1;
    }
    runner.SetSkipDraw(skipDraw);
    if (!replayPath.empty()) {
        RobotTraceComparer comparer;
        if (!comparePath.empty() && !comparer.Open(comparePath)) {
            fprintf(stderr, "%s\n", comparer.Report().c_str());
            return 1;
        }
        BattleOutcome o;
        std::function<void(int)> compare;
        if (!comparePath.empty()) compare = [&](int frame) { comparer.Frame(frame); };
        if (!runner.Replay(replayPath, capGiven ? cap : INT_MAX, &o, compare)) {
            fprintf(stderr, "cannot play %s (--log says why)\n", replayPath.c_str());
            return 1;
        }
        printf("%s\n", DescribeOutcome(o).c_str());
        if (comparePath.empty()) return 0;
        if (!capGiven) comparer.Finish(o.frames);
        printf("%s\n", comparer.Report().c_str());
        return comparer.Differs() ? 3 : 0;
    }
    const std::vector<short> available = AvailableKinds();
    for (short k : kinds)
        if (!IsKindAvailable(k)) {
            fprintf(stderr, "kind %s is not in the game yet\n", KindName(k));
            return 2;
        }
    unsigned pick = seed;
    for (int b = 0; b < count && runner.WindowOpen(); ++b) {
        BattlePlan plan;
        plan.seed = seed + (unsigned)b;
        plan.arena = (short)(allArenas ? b % 17 : arena);
        plan.rule = rule;
        plan.level = level;
        plan.watchedSlot = watch;
        plan.frameCap = cap;
        plan.kinds = kinds;
        plan.recordPath = recordPath;
        if (plan.kinds.empty()) {
            for (int i = 0; i < 2; ++i) {
                pick = pick * 1103515245u + 12345u;
                plan.kinds.push_back(available[(pick >> 16) % available.size()]);
            }
        }
        RobotTraceWriter trace;
        std::function<void(int)> write;
        if (!tracePath.empty()) {
            if (!trace.Open(tracePath)) {
                fprintf(stderr, "cannot write the trace %s\n", tracePath.c_str());
                return 1;
            }
            write = [&](int frame) { trace.Frame(frame); };
        }
        RobotTraceComparer comparer;
        if (!comparePath.empty()) {
            if (!comparer.Open(comparePath)) {
                fprintf(stderr, "%s\n", comparer.Report().c_str());
                return 1;
            }
            write = [&](int frame) { comparer.Frame(frame); };
        }
        const BattleOutcome o = runner.Run(plan, write);
        if (!trace.Close()) {
            fprintf(stderr, "the trace %s could not be written\n", tracePath.c_str());
            return 1;
        }
        printf("%s\n", DescribeOutcome(o).c_str());
        if (!comparePath.empty()) {
            comparer.Finish(o.frames);
            printf("%s\n", comparer.Report().c_str());
            if (comparer.Differs()) return 3;
        }
        fflush(stdout);
        std::error_code error;
        if (!recordPath.empty() && (std::filesystem::file_size(recordPath, error) == 0 || error)) {
            fprintf(stderr, "the recording %s could not be written (--log says why)\n", recordPath.c_str());
            return 1;
        }
    }
    return 0;
}
