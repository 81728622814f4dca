// Six computer players of the kinds in the game fighting at the top level, in a ground arena and
// over water: the time of the game's part of a battle frame (controllers, combat, effect updates,
// no drawing) and of its drawing at 640x480 on llvmpipe, median and worst of 300 frames, with the
// drawing also as a ratio to an empty frame drawn in the same loop; and the game's part with 2, 4
// and 6 robots, to show how it grows.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/reference_frames.h"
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

// One battle of the first robots kinds in the arena; the frames as the battle scene runs them,
// the game's part and the drawing timed apart (the drawing with the picture read back, so that
// llvmpipe has finished it, and also as the main thread's CPU time). After each drawn frame an
// empty frame and a full-screen textured quad are timed in the same loop, and the drawing is
// given as a ratio to them frame by frame.
void MeasureBattle(benchmark::State& state, short arena, int robots, bool draw) {
    const BattlePlan plan = BenchmarkPlan(arena, robots);
    FrameSamples game, drawing, drawingCpu, empty, quad;
    std::vector<D3DCOLOR> pixels;
    for (auto _ : state) {
        if (!Runner()->BeginBattle(plan)) {
            state.SkipWithError("the battle did not start");
            return;
        }
        ReferenceFrames reference;
        for (int f = 0; f < kWarmUpFrames + kMeasuredFrames && g_App.scene == BattleScene; ++f) {
            const double t0 = NowMs();
            RunBattleFrameGame();
            const double t1 = NowMs(), c1 = ThreadCpuMs();
            if (draw) {
                DrawBattleFrame();
                ReadBackBufferPixels(g_Device, &pixels);
            }
            const double t2 = NowMs(), c2 = ThreadCpuMs();
            const double e = draw ? reference.EmptyMs(&pixels) : 0.0;
            const double q = draw ? reference.QuadMs(&pixels) : 0.0;
            HudRobot().UpdateHud();
            if (f < kWarmUpFrames) continue;
            game.Add(t1 - t0);
            if (!draw) continue;
            drawing.Add(t2 - t1);
            drawingCpu.Add(c2 - c1);
            empty.Add(e);
            quad.Add(q);
        }
        Runner()->EndBattle();
    }
    game.Report(state, "game");
    if (!draw) return;
    drawing.Report(state, "draw");
    drawingCpu.Report(state, "draw_cpu");
    empty.Report(state, "empty");
    quad.Report(state, "quad");
    state.counters["draw_per_empty"] = MedianRatio(drawing, empty);
    state.counters["quad_per_empty"] = MedianRatio(quad, empty);
}

void SixRobotsGroundArena(benchmark::State& state) { MeasureBattle(state, 0, 6, true); }
void SixRobotsWaterArena(benchmark::State& state) { MeasureBattle(state, 6, 6, true); }
void GameFrameByRobots(benchmark::State& state) { MeasureBattle(state, 0, int(state.range(0)), false); }

}  // namespace

BENCHMARK(SixRobotsGroundArena)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SixRobotsWaterArena)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GameFrameByRobots)->Arg(2)->Arg(4)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);
