// Each arena loaded from the generated tree and drawn offscreen at 640x480 with a chase-camera view
// behind the red start: the time to load it (the loader's own 100 ms wait included) and to draw one
// frame of it (read back, so the frame is finished when the clock stops), also as a ratio to an
// empty frame drawn in the same loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/reference_frames.h"
#include "engine/device3d.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "tests/support/arena_view.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

HeadlessApp* g_BenchApp = nullptr;

void Prepare() {
    if (g_BenchApp) return;
    g_BenchApp = new HeadlessApp(RenderBackend::OpenGL, {"-win"});
    SetProgramFolderForTests(BuiltProgramFolder());
    SetCurrentDirectoryA(BuiltProgramFolder().c_str());
    new ArenaViewArtwork();  // kept for the whole run, like the application
    g_GameState.effectLevel = 1;
    g_GameState.watchedSlot = -1;
}

void LoadArena(benchmark::State& state) {
    Prepare();
    const short arena = short(state.range(0));
    for (auto _ : state) {
        g_Arena.Unload();
        g_Arena.Load(arena);
    }
    g_Arena.Unload();
}

// Each drawn frame is followed by an empty frame in the same loop: the figure is also given as the
// ratio between the two, which holds better than the time on a shared machine.
void DrawArena(benchmark::State& state) {
    Prepare();
    const short arena = short(state.range(0));
    g_Arena.Unload();
    g_Arena.Load(arena);
    LookAtArenaFromRedStart();
    std::vector<D3DCOLOR> pixels;
    ReferenceFrames reference;
    FrameSamples drawing, empty;
    DrawArenaFrame(&pixels);
    for (auto _ : state) {
        const double t0 = NowMs();
        DrawArenaFrame(&pixels);
        const double t = NowMs() - t0;
        state.SetIterationTime(t / 1000.0);
        drawing.Add(t);
        empty.Add(reference.EmptyMs(&pixels));
    }
    state.counters["empty_ms"] = empty.Median();
    state.counters["draw_per_empty"] = MedianRatio(drawing, empty);
    g_Arena.Unload();
}

}  // namespace

BENCHMARK(LoadArena)->DenseRange(0, ARENA_COUNT - 1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DrawArena)
    ->DenseRange(0, ARENA_COUNT - 1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
