// Six computer players of the kinds in the game fighting at the top level, in a ground arena and
// over water: the time of the game's part of a battle frame (controllers, combat, effect updates,
// no drawing) and of its drawing at 640x480 on llvmpipe, median and worst of 300 frames; and the
// game's part with 2, 4 and 6 robots, to show how it grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <time.h>
#include <vector>

#include "engine/app.h"
#include "engine/device3d.h"
#include "game/battle_drawing.h"
#include "game/battle_scene.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "robot/robot.h"
#include "tests/support/test_support.h"
#include "tools/battle_runner/battle_runner.h"
#include "weapons/hud.h"

namespace {

const int kMeasuredFrames = 300;
const int kWarmUpFrames = 60;  // the robots close in and start firing

BattleRunner* Runner() {
    static BattleRunner* runner = [] {
        SetProgramFolderForTests(BuiltProgramFolder());
        return new BattleRunner(RUNNER_OFFSCREEN);
    }();
    return runner;
}

// <chrono> does not build with the game's CP932 literals; the monotonic clock directly.
double NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void Report(benchmark::State& state, const char* name, std::vector<double> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters[std::string(name) + "_median_ms"] = times[times.size() / 2];
    state.counters[std::string(name) + "_worst_ms"] = times.back();
}

// One battle of the first robots kinds in the arena; the frames as the battle scene runs them,
// the game's part and the drawing timed apart (the drawing with the picture read back, so that
// llvmpipe has finished it).
void MeasureBattle(benchmark::State& state, short arena, int robots, bool draw) {
    const std::vector<short> kinds = AvailableKinds();
    BattlePlan plan;
    plan.seed = 2024;
    plan.arena = arena;
    plan.level = 3;
    plan.effectLevel = 2;
    plan.rule = 0;
    for (int i = 0; i < robots; ++i) plan.kinds.push_back(kinds[i % kinds.size()]);
    std::vector<double> game, drawing;
    std::vector<D3DCOLOR> pixels;
    for (auto _ : state) {
        if (!Runner()->BeginBattle(plan)) {
            state.SkipWithError("the battle did not start");
            return;
        }
        for (int f = 0; f < kWarmUpFrames + kMeasuredFrames && g_App.scene == BattleScene; ++f) {
            const auto t0 = NowMs();
            RunBattleFrameGame();
            const auto t1 = NowMs();
            if (draw) {
                DrawBattleFrame();
                ReadBackBufferPixels(g_Device, &pixels);
            }
            const auto t2 = NowMs();
            HudRobot().UpdateHud();
            if (f < kWarmUpFrames) continue;
            game.push_back(t1 - t0);
            if (draw) drawing.push_back(t2 - t1);
        }
        Runner()->EndBattle();
    }
    Report(state, "game", game);
    if (draw) Report(state, "draw", drawing);
}

void SixRobotsGroundArena(benchmark::State& state) { MeasureBattle(state, 0, 6, true); }
void SixRobotsWaterArena(benchmark::State& state) { MeasureBattle(state, 6, 6, true); }
void GameFrameByRobots(benchmark::State& state) { MeasureBattle(state, 0, int(state.range(0)), false); }

}  // namespace

BENCHMARK(SixRobotsGroundArena)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SixRobotsWaterArena)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GameFrameByRobots)->Arg(2)->Arg(4)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);
