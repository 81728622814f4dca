// Each arena loaded from the generated tree and drawn offscreen at 640x480 with a chase-camera view
// behind the red start: the time to load it (the loader's own 100 ms wait included) and to draw one
// frame of it (read back, so the frame is finished when the clock stops).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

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

void DrawArena(benchmark::State& state) {
    Prepare();
    const short arena = short(state.range(0));
    g_Arena.Unload();
    g_Arena.Load(arena);
    LookAtArenaFromRedStart();
    std::vector<D3DCOLOR> pixels;
    DrawArenaFrame(&pixels);
    for (auto _ : state) DrawArenaFrame(&pixels);
    g_Arena.Unload();
}

// The read-back alone, to set against the draw figures.
void EmptyFrame(benchmark::State& state) {
    Prepare();
    std::vector<D3DCOLOR> pixels;
    for (auto _ : state) {
        BeginFrame(0xFF000000);
        ReadBackBufferPixels(g_Device, &pixels);
        EndFrame();
    }
}

}  // namespace

BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadArena)->DenseRange(0, ARENA_COUNT - 1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DrawArena)
    ->DenseRange(0, ARENA_COUNT - 1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
