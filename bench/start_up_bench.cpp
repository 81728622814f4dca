// The time from starting the program to the title's first frame: the benchmark runs this very
// binary again as a child that brings the platform and the game up as the game's WinMain does,
// draws the title's first frame and reports; the time runs from the spawn to the report. The
// child's own figures (the platform, InitGame, the frame) are given beside it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/reference_frames.h"
#include "engine/app.h"
#include "engine/input.h"
#include "game/game_main.h"
#include "game/machine_identity.h"
#include "platform/os/command_line.h"
#include "platform/os/paths.h"
#include "tests/support/test_support.h"

namespace {

const char kChildOption[] = "--start-up-child";

// The child: the program's start as WinMain makes it (the identity started first, then the
// platform and InitGame), up to the end of the title's first frame.
int StartUpChild() {
    const double t0 = NowMs();
    SetCommandLineArgs(std::vector<std::string>{"TessorVorlans", "-win"});
    SetProgramFolderForTests(BuiltProgramFolder());
    StartMachineIdentity();
    if (!InitApplication(nullptr)) return 1;
    const double t1 = NowMs();
    InitGame();
    const double t2 = NowMs();
    PumpMessages();
    PollInput();
    g_App.scene();
    const double t3 = NowMs();
    printf("%.3f %.3f %.3f\n", t1 - t0, t2 - t1, t3 - t2);
    fflush(stdout);
    // What follows the first frame is not measured: no shut-down either.
    std::_Exit(0);
}

std::string OwnPath() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    path[n] = 0;
    return path;
}

void StartUp(benchmark::State& state) {
    const std::string command = "'" + OwnPath() + "' " + kChildOption;
    FrameSamples total, platform, game, frame;
    for (auto _ : state) {
        const double t0 = NowMs();
        FILE* child = popen(command.c_str(), "r");
        if (!child) {
            state.SkipWithError("the child did not start");
            return;
        }
        double a = 0, b = 0, c = 0;
        const int got = fscanf(child, "%lf %lf %lf", &a, &b, &c);
        const double t1 = NowMs();
        pclose(child);
        if (got != 3) {
            state.SkipWithError("the child did not reach the title");
            return;
        }
        state.SetIterationTime((t1 - t0) / 1000.0);
        total.Add(t1 - t0);
        platform.Add(a);
        game.Add(b);
        frame.Add(c);
    }
    total.Report(state, "start_up");
    state.counters["platform_median_ms"] = platform.Median();
    state.counters["init_game_median_ms"] = game.Median();
    state.counters["first_frame_median_ms"] = frame.Median();
}

}  // namespace

BENCHMARK(StartUp)->Iterations(7)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], kChildOption) == 0) return StartUpChild();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
