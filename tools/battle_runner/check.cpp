// What a change to the engine's speed must leave alone, printed so that two builds can be compared
// line by line (scripts/check-unchanged.sh does it):
//   battle_check battles            battles over every kind and arena, a hash after every frame
//   battle_check record DIR         battles recorded into DIR as replay files
//   battle_check play DIR           every replay in DIR played back, a hash after every frame
//   battle_check pictures [DIR]     frames of six robots drawn on the OpenGL device, a hash of each
//                                   picture (and the last of each battle as a PNG in DIR)
//   battle_check profile ARENA N    the battle benchmark's six robots, N frames drawn after the
//                                   warm-up (whose last frames are drawn too), each inside
//                                   ProfiledFrame (for callgrind's --toggle-collect='ProfiledFrame()')
//   battle_check profile-game ARENA N  the same battle on the null device, N frames after the
//                                   warm-up, the game's part of each inside ProfiledGameFrame
// The program folder is the current folder; it must hold the asset tree (linked, as the tests do).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/device3d.h"
#include "game/battle_drawing.h"
#include "game/battle_scene.h"
#include "game/game_state.h"
#include "platform/os/debug_output.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "robot/robot.h"
#include "tools/assetgen/png_writer.h"
#include "tools/battle_runner/battle_runner.h"
#include "weapons/hud.h"

namespace fs = std::filesystem;

namespace {

const int kBattleCap = 1500;  // fifty seconds of battle each
const int kRecordedBattles = 4;
const int kPictureWarmUp = 60;
const int kPictureFrames = 20;

uint64_t Mix(uint64_t h, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
    return h;
}

// Battle b runs in arena b mod 17 with four kinds of the game taken in turn, so that every kind
// meets every arena's geometry; rules, skill and effect levels turn too.
BattlePlan CheckPlan(int b) {
    const std::vector<short> kinds = AvailableKinds();
    BattlePlan plan;
    plan.seed = 900u + (unsigned)b;
    plan.arena = (short)(b % 17);
    plan.rule = (short)(b % 3 == 2 ? 1 : 0);
    plan.level = (short)(1 + b % 3);
    plan.effectLevel = (short)(b % 3);
    plan.frameCap = kBattleCap;
    const int robots = b % 4 == 3 ? 6 : 4;
    for (int i = 0; i < robots; ++i) plan.kinds.push_back(kinds[(size_t)(b * 4 + i) % kinds.size()]);
    return plan;
}

int Battles() {
    BattleRunner runner;
    if (!runner.Started()) return 1;
    for (int b = 0; b < 26; ++b) {
        uint64_t frames = 1469598103934665603ull;
        const BattleOutcome o = runner.Run(CheckPlan(b), [&](int) { frames = Mix(frames, HashBattleState()); });
        printf("%s  frames-hash %016llx\n", DescribeOutcome(o).c_str(), (unsigned long long)frames);
        fflush(stdout);
    }
    return 0;
}

std::string ReplayName(int b) {
    char name[32];
    snprintf(name, sizeof name, "check-%02d.rep", b);
    return name;
}

int Record(const std::string& dir) {
    BattleRunner runner;
    if (!runner.Started()) return 1;
    fs::create_directories("replay");
    fs::create_directories(dir);
    for (int b = 0; b < kRecordedBattles; ++b) {
        for (const auto& e : fs::directory_iterator("replay")) fs::remove(e.path());
        BattlePlan plan = CheckPlan(b * 5 + 1);
        plan.recordReplay = true;
        plan.watchedSlot = b % 2 ? WATCH_FREE_CAMERA : -1;
        const BattleOutcome o = runner.Run(plan);
        std::vector<fs::path> made;
        for (const auto& e : fs::directory_iterator("replay")) made.push_back(e.path());
        if (made.size() != 1) {
            fprintf(stderr, "battle %d left %zu replay files\n", b, made.size());
            return 1;
        }
        fs::copy_file(made[0], fs::path(dir) / ReplayName(b), fs::copy_options::overwrite_existing);
        printf("recorded %s  %s\n", ReplayName(b).c_str(), DescribeOutcome(o).c_str());
    }
    return 0;
}

// Plays a replay as the replay screen starts it; false when its battle does not begin.
bool PlayBack(BattleRunner& runner, const std::string& path, int* frames, uint64_t* frameHash, uint64_t* endHash) {
    *frames = 0;
    *frameHash = 1469598103934665603ull;
    *endHash = 0;
    if (!runner.BeginPlayback(path, 12345)) return false;
    // The battle's last frame ends with its release: the end is the frame before.
    while (g_App.scene == BattleScene && *frames < 4 * kBattleCap) {
        *endHash = HashBattleState();
        RunFrame();
        ++*frames;
        *frameHash = Mix(*frameHash, HashBattleState());
    }
    runner.EndBattle();
    return true;
}

int Play(const std::string& dir) {
    BattleRunner runner;
    if (!runner.Started()) return 1;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".rep") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        int frames = 0;
        uint64_t frameHash = 0, endHash = 0;
        if (!PlayBack(runner, f, &frames, &frameHash, &endHash)) {
            printf("%s  does not open\n", fs::path(f).filename().c_str());
            continue;
        }
        printf("%s  frames %5d  hash %016llx  frames-hash %016llx\n", fs::path(f).filename().c_str(), frames,
               (unsigned long long)endHash, (unsigned long long)frameHash);
        fflush(stdout);
    }
    return 0;
}

void SavePicture(const std::vector<D3DCOLOR>& pixels, const std::string& path) {
    assetgen::Image shot(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) shot.At(x, y) = assetgen::FromArgb(pixels[size_t(y) * 640 + x] | 0xFF000000u);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    const std::string bytes = assetgen::EncodePng(shot);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Six robots in the training room and on the bridge at effect level 2, as the battle benchmark
// draws them, then the free camera over the training room and a battle of the blob shadows.
int Pictures(const std::string& dir) {
    BattleRunner runner(RUNNER_OFFSCREEN);
    if (!runner.Started()) return 1;
    struct Scene {
        short arena, effectLevel, watched;
        size_t firstKind;
    } scenes[] = {{0, 2, -1, 0}, {6, 2, -1, 0}, {0, 2, WATCH_FREE_CAMERA, 6}, {9, 1, -1, 3}};
    std::vector<D3DCOLOR> pixels;
    int n = 0;
    for (const Scene& s : scenes) {
        BattlePlan plan = BenchmarkPlan(s.arena, 6, s.firstKind);
        plan.effectLevel = s.effectLevel;
        plan.watchedSlot = s.watched;
        plan.frameCap = kPictureWarmUp + kPictureFrames;
        uint64_t all = 1469598103934665603ull;
        const BattleOutcome o = runner.Run(plan, [&](int frame) {
            if (frame <= kPictureWarmUp) return;
            ReadBackBufferPixels(g_Device, &pixels);
            uint64_t h = 1469598103934665603ull;
            for (D3DCOLOR c : pixels) h = Mix(h, c);
            all = Mix(all, h);
            printf("picture %d frame %3d  %016llx\n", n, frame, (unsigned long long)h);
            if (!dir.empty() && frame == kPictureWarmUp + kPictureFrames) {
                char name[64];
                snprintf(name, sizeof name, "/picture-%d.png", n);
                SavePicture(pixels, dir + name);
            }
        });
        printf("pictures %d  %s  all %016llx\n", n, DescribeOutcome(o).c_str(), (unsigned long long)all);
        fflush(stdout);
        ++n;
    }
    return 0;
}

std::vector<D3DCOLOR> g_ProfilePixels;

}  // namespace

// A battle frame as the benchmark measures it: the game's part, the drawing and the read-back.
__attribute__((noinline)) void ProfiledFrame() {
    RunBattleFrameGame();
    DrawBattleFrame();
    ReadBackBufferPixels(g_Device, &g_ProfilePixels);
}

// The game's part of a battle frame.
__attribute__((noinline)) void ProfiledGameFrame() { RunBattleFrameGame(); }

namespace {

int ProfileGame(short arena, int frames) {
    BattleRunner runner;
    if (!runner.Started()) return 1;
    if (!runner.BeginBattle(BenchmarkPlan(arena, 6))) return 1;
    // Drawn on the null device as the battle scene draws every frame: the battle then takes the
    // course it takes in the game (without the drawing's steps it goes another way).
    for (int f = 0; f < kPictureWarmUp + frames && g_App.scene == BattleScene; ++f) {
        if (f < kPictureWarmUp)
            RunBattleFrameGame();
        else
            ProfiledGameFrame();
        DrawBattleFrame();
        HudRobot().UpdateHud();
    }
    runner.EndBattle();
    return 0;
}

int Profile(short arena, int frames) {
    BattleRunner runner(RUNNER_OFFSCREEN);
    if (!runner.Started()) return 1;
    if (!runner.BeginBattle(BenchmarkPlan(arena, 6))) return 1;
    // The last frames of the warm-up are drawn, so that the renderer's one-off work (shader
    // variants it compiles on first use) stays out of the frames measured.
    for (int f = 0; f < kPictureWarmUp && g_App.scene == BattleScene; ++f) {
        RunBattleFrameGame();
        if (f >= kPictureWarmUp - kPictureFrames) {
            DrawBattleFrame();
            ReadBackBufferPixels(g_Device, &g_ProfilePixels);
        }
        HudRobot().UpdateHud();
    }
    for (int f = 0; f < frames && g_App.scene == BattleScene; ++f) {
        ProfiledFrame();
        HudRobot().UpdateHud();
    }
    runner.EndBattle();
    return 0;
}

int Usage() {
    fprintf(stderr,
            "usage: battle_check battles | record DIR | play DIR | pictures [DIR] | profile ARENA N |\n"
            "                    profile-game ARENA N\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    SetDebugOutputQuiet(true);
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 1;
    SetProgramFolderForTests(cwd);
    const std::string what = argv[1];
    const std::string dir = argc > 2 ? fs::absolute(argv[2]).string() : std::string();
    if (what == "battles") return Battles();
    if (what == "record" && !dir.empty()) return Record(dir);
    if (what == "play" && !dir.empty()) return Play(dir);
    if (what == "pictures") return Pictures(dir);
    if (what == "profile" && argc > 3) return Profile((short)atoi(argv[2]), atoi(argv[3]));
    if (what == "profile-game" && argc > 3) return ProfileGame((short)atoi(argv[2]), atoi(argv[3]));
    return Usage();
}
