/*
 * Runs whole battles from code and reports how each one ended. The constructor starts the
 * application with the chosen input, clock and render back end; Run and Replay then set up the
 * game's global state, step frames through RunBattleFrames until the battle scene ends or the cap
 * is hit, and clean up in EndBattle. An observer catches the last frame's state before its
 * resources go, and HashBattleState condenses that state to a number for comparing runs. Since the
 * state is global, battles run one after another, not side by side.
 */
#include "tools/battle_runner/battle_runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "engine/app.h"
#include "engine/frame_timer.h"
#include "frontend/replay_file.h"
#include "game/battle_drawing.h"
#include "game/battle_drivers.h"
#include "game/battle_next_scenes.h"
#include "game/battle_scene.h"
#include "game/battle_setup.h"
#include "game/emblems.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/sound_effects.h"
#include "game/music_player.h"
#include "kits/kind_table.h"
#include "platform/input/fake_input.h"
#include "platform/os/clock.h"
#include "platform/os/command_line.h"
#include "platform/os/game_rand.h"
#include "platform/os/message_box.h"
#include "platform/render/device.h"
#include "platform/window/window.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"

namespace {

const DWORD kClockStart = 100000;

// A running hash in FNV-1a order: each byte is xored in before the multiply, so the order of
// fields matters. Value takes an object's raw bytes, so results compare only between builds with
// the same types and layout.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
};

void HashShots(Fnv& f, const ShotTable& t) {
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) {
        f.Value(t.live[i]);
        if (!t.live[i]) continue;
        f.Value(t.position[i]);
        f.Value(t.direction[i]);
    }
}

}  // namespace

struct BattleRunner::Platform {
    FakeInput input{};
    ManualClock clock{kClockStart};
};

uint64_t HashBattleState() {
    Fnv f;
    for (Robot& r : g_Robots) {
        f.Value(r.state);
        // An absent robot adds only its state, so stale fields from an earlier battle cannot
        // change the hash.
        if (r.state == ROBOT_STATE_ABSENT) continue;
        f.Value(r.kind);
        f.Value(r.team);
        f.Value(r.armour);
        f.Value(r.boost);
        f.Value(r.shield);
        f.Value(r.headingNode.local);
        f.Value(r.channelAction);
        f.Value(r.lockTarget);
        HashShots(f, r.mainShots);
        HashShots(f, r.subShots);
        HashShots(f, r.optionShots);
        HashShots(f, r.bladeShots);
    }
    f.Value(g_TeamPotential);
    return f.h;
}

std::vector<short> AvailableKinds() {
    std::vector<short> kinds;
    for (short k = 0; k < ROBOT_KIND_COUNT; ++k)
        if (IsKindAvailable(k)) kinds.push_back(k);
    return kinds;
}

BattlePlan BenchmarkPlan(short arena, int robots, size_t firstKind) {
    const std::vector<short> kinds = AvailableKinds();
    BattlePlan plan;
    plan.seed = 2024;
    plan.arena = arena;
    plan.level = 3;
    plan.effectLevel = 2;
    plan.rule = 0;
    // Takes the available kinds in turn and wraps round: with 13 of them and firstKind 12, three
    // robots get entries 12, 0 and 1. At least one kind must be available, as the count is the
    // divisor.
    for (int i = 0; i < robots; ++i) plan.kinds.push_back(kinds[(firstKind + (size_t)i) % kinds.size()]);
    return plan;
}

namespace {
const char* const kKindNames[ROBOT_KIND_COUNT] = {"philo", "tarta", "cerbe", "icarus", "giga", "zeph", "bacc",
                                                  "masa",  "kaede", "gyges", "maika",  "shira", "joker"};
}

const char* KindName(short kind) { return kind >= 0 && kind < ROBOT_KIND_COUNT ? kKindNames[kind] : "?"; }

// Exact names are tried first, then a decimal number that must use up the whole string: "7" gives
// 7, while "7x", an empty name and numbers out of range give -1.
short KindByName(const std::string& name) {
    for (short k = 0; k < ROBOT_KIND_COUNT; ++k)
        if (name == kKindNames[k]) return k;
    char* end = nullptr;
    long n = strtol(name.c_str(), &end, 10);
    return !name.empty() && end && *end == 0 && n >= 0 && n < ROBOT_KIND_COUNT ? (short)n : -1;
}

std::string DescribeOutcome(const BattleOutcome& o) {
    std::string kinds;
    for (short k : o.kinds) {
        if (!kinds.empty()) kinds += ",";
        kinds += KindName(k);
    }
    const char* winner = o.winner == WINNER_RED    ? "red"
                         : o.winner == WINNER_BLUE ? "blue"
                         : o.winner == WINNER_NONE ? "none"
                                                   : "capped";
    char line[256];
    snprintf(line, sizeof line, "arena %2d  kinds %-28s frames %5d  winner %-6s  hash %016llx", o.arena, kinds.c_str(),
             o.frames, winner, (unsigned long long)o.hash);
    return line;
}

BattleRunner::BattleRunner(RunnerDisplay display, const std::vector<std::string>& options)
    : platform_(new Platform), window_(display == RUNNER_WINDOW) {
    const bool window = window_;
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::vector<std::string> args{"TessorVorlans", "-win"};
    args.insert(args.end(), options.begin(), options.end());
    SetCommandLineArgs(args);
    SetMessageBoxSuppressed(true);
    SetWindowsHeadless(display == RUNNER_NULL_DEVICE);
    SetRenderBackend(display == RUNNER_NULL_DEVICE ? RenderBackend::Null : RenderBackend::OpenGL);
    // With a window the real input and clock stay in place; without one they are replaced before
    // InitApplication, so that start-up already runs with the substitutes.
    if (!window) {
        UseFakeInput(&platform_->input);
        SetTestClock(&platform_->clock);
    }
    started_ = InitApplication(nullptr) != 0;
    if (!started_) return;
    InitGame();
    // A battle's sound is not the runner's business; music stays off for every battle.
    g_GameState.musicOn = 0;
    ResetEmblems();
    InstallOwnEmblem(0);
}

BattleRunner::~BattleRunner() {
    // InitGame ran only if the application started, so only then is there a game to shut down. The
    // input and clock hooks are cleared afterwards, while the objects behind them still exist.
    if (started_) ShutdownGame();
    FreeApplication();
    UseFakeInput(nullptr);
    SetTestClock(nullptr);
    SetRenderBackend(RenderBackend::OpenGL);
    SetWindowsHeadless(false);
    SetMessageBoxSuppressed(false);
    SetCommandLineArgs(std::vector<std::string>{"TessorVorlans"});
}

FakeInput& BattleRunner::Input() { return platform_->input; }

bool BattleRunner::BeginBattle(const BattlePlan& plan) {
    if (!started_) return false;
    // Every battle starts the frame timer and the sequence afresh. The clock runs on from battle to
    // battle, as the game's does: the game reads only the time since its own events.
    g_FrameTimer.Init();
    SeedRandomSequences(plan.seed);

    GameState& gs = g_GameState;
    gs.gameMode = GAME_MODE_SINGLE;
    gs.arenaIndex = gs.arenaChoice = plan.arena;
    gs.battleRule = plan.rule;
    gs.gameLevel = plan.level;
    gs.effectLevel = plan.effectLevel;
    gs.watchedSlot = plan.watchedSlot;
    gs.replayPlaying = 0;
    gs.replayRecording = plan.recordReplay || !plan.recordPath.empty() ? 1 : 0;
    SetReplayRecordingPath(plan.recordPath.c_str());
    gs.musicOn = 0;
    gs.localSlot = 0;
    bool leader[2] = {false, false};
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        PlayerSlot& p = g_PlayerSlots[s];
        p = PlayerSlot{};
        if ((size_t)s >= plan.kinds.size()) continue;
        p.state = SLOT_COMPUTER;
        p.kind = p.kindChoice = plan.kinds[s];
        // Without a team in the plan, robots alternate: slots 0 to 3 get teams 0, 1, 0, 1. The
        // first robot of each team becomes its leader; a team outside 0 and 1 gets none.
        p.team = (size_t)s < plan.teams.size() ? plan.teams[s] : short(s % 2);
        if (p.team >= 0 && p.team <= 1 && !leader[p.team]) {
            p.leader = 1;
            leader[p.team] = true;
        }
    }

    g_SceneInit = 1;
    g_App.scene = BattleSetupScene;
    // One frame of the setup scene has to run first, so that the slot drivers are chosen before
    // they are overridden below.
    RunFrame();
    // The setup's own choice would read the keyboard for the local slot: here the computer
    // drives every robot, while slot 0 keeps the camera, the HUD and the sounds.
    for (SlotDriver& d : g_SlotDrivers)
        if (d != SLOT_DRIVER_NONE) d = SLOT_DRIVER_COMPUTER;
    // The intro's fly-in, then its hand-over to the battle.
    for (int n = 0; g_App.scene != BattleScene && n < 1000; ++n) RunFrame();
    return g_App.scene == BattleScene;
}

bool OpenPlaybackFile(const std::string& path) {
    // The replay screen reads the first record before the battle is set up.
    if (!OpenReplayFile(path.c_str()) || !ReadReplayItem()) {
        CloseReplay();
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

bool BattleRunner::BeginPlayback(const std::string& path, unsigned seed, BattleOutcome* header) {
    if (!started_) return false;
    g_FrameTimer.Init();
    SeedRandomSequences(seed);
    if (!OpenPlaybackFile(path)) return false;
    const GameState& gs = g_GameState;
    // The arena and slots are taken after the first record has been read. Kinds are appended, so
    // the header must come in with an empty list, which Replay ensures.
    if (header) {
        header->arena = gs.arenaIndex;
        for (const PlayerSlot& p : g_PlayerSlots)
            if (p.state != SLOT_EMPTY) header->kinds.push_back(p.kind);
    }
    g_SceneInit = 1;
    g_App.scene = BattleSetupScene;
    // The battle setup, then the intro's fly-in and its hand-over to the battle.
    for (int n = 0; g_App.scene != BattleScene && g_App.scene != NullScene && n < 1000; ++n) RunFrame();
    // True even if the scene went to NullScene or the 1000 frames ran out; RunBattleFrames then
    // runs no frame and reports the battle as capped.
    return true;
}

// The order at the end matters: the flush has to come while the replay is open and the recording
// flag still set, so closing and clearing follow it. Run also calls this when a battle failed to
// start.
void BattleRunner::EndBattle() {
    g_GameState.inBattle = 0;
    StopAllSounds();
    StopTrack();
    ReleaseBattleResources();
    // A battle stopped at the cap has its last records still in the buffer.
    if (g_GameState.replayRecording) FlushReplay();
    CloseReplay();
    SetReplayRecordingPath(nullptr);
    g_GameState.replayRecording = g_GameState.replayPlaying = 0;
    g_App.scene = NullScene;
}

namespace {

// The battle being run: its outcome, and who sees each frame's end.
struct RunningBattle {
    BattleOutcome* out = nullptr;
    const std::function<void(int frame)>* eachFrame = nullptr;
    bool endSeen = false;
};
// SeeBattleEnd takes no arguments, so it finds the battle here. This points to a local of
// RunBattleFrames and is null outside that call.
RunningBattle* s_running;

void TakeOutcome(BattleOutcome* out) {
    out->hash = HashBattleState();
    out->ended = BattleDecided();
    if (out->ended) {
        // A team counts as standing while its potential is 0 or more: {-1, 40} gives blue and {-1,
        // -5} gives none. Red is tested first.
        const bool red = g_TeamPotential[0] >= 0, blue = g_TeamPotential[1] >= 0;
        out->winner = red ? WINNER_RED : blue ? WINNER_BLUE : WINNER_NONE;
    }
}

// The battle's last frame, seen before its resources are released.
void SeeBattleEnd() {
    RunningBattle* b = s_running;
    if (!b || b->endSeen) return;
    b->endSeen = true;
    TakeOutcome(b->out);
    // This runs inside RunFrame, before the loop has counted the frame, hence the + 1; the loop
    // then skips its own call for that frame.
    if (*b->eachFrame) (*b->eachFrame)(b->out->frames + 1);
}

}  // namespace

void BattleRunner::RunBattleFrames(int frameCap, BattleOutcome* out, const std::function<void(int frame)>& eachFrame) {
    RunningBattle battle{out, &eachFrame, false};
    s_running = &battle;
    SetBattleEndObserver(SeeBattleEnd);
    while (g_App.scene == BattleScene && out->frames < frameCap) {
        if (window_ && !PumpMessages()) {
            windowOpen_ = false;
            break;
        }
        // The scene reads the frame timer's skip as the game's loop leaves it for the next frame.
        if (skipDrawEvery_ > 0 && (out->frames + 1) % skipDrawEvery_ == 0) g_FrameTimer.skipFrame = 1;
        RunFrame();
        ++out->frames;
        if (!battle.endSeen && eachFrame) eachFrame(out->frames);
    }
    SetBattleEndObserver(nullptr);
    s_running = nullptr;
    // Stopped at the cap or by the window: the state is still there.
    if (!battle.endSeen) {
        // The state is hashed here, but the verdict of TakeOutcome is overridden: a battle cut off
        // at this point counts as capped even if it looks decided.
        TakeOutcome(out);
        out->ended = false;
        out->winner = WINNER_CAPPED;
    }
}

bool BattleRunner::Replay(const std::string& path, int frameCap, BattleOutcome* out,
                          const std::function<void(int frame)>& eachFrame) {
    *out = BattleOutcome{};
    // The seed is fixed at 1, so each playback starts from the same random sequence.
    // OpenPlaybackFile closes the replay itself on failure, so EndBattle is not called.
    if (!BeginPlayback(path, 1, out)) return false;
    RunBattleFrames(frameCap, out, eachFrame);
    EndBattle();
    return true;
}

BattleOutcome BattleRunner::Run(const BattlePlan& plan, const std::function<void(int frame)>& eachFrame) {
    BattleOutcome out;
    out.arena = plan.arena;
    out.kinds = plan.kinds;
    if (!BeginBattle(plan)) {
        EndBattle();
        return out;
    }
    RunBattleFrames(plan.frameCap, &out, eachFrame);
    // Must come before EndBattle, which sets the scene to NullScene.
    out.reachedResult = g_App.scene == SingleResultScene;
    EndBattle();
    return out;
}

// Reads the second number in statm, the resident pages, and scales it by the page size: 1000 pages
// of 4096 bytes give 4000 KB. Gives -1 if the file cannot be opened or parsed.
long ResidentKb() {
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long pages = 0, resident = 0;
    const int n = fscanf(f, "%ld %ld", &pages, &resident);
    fclose(f);
    return n == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}
