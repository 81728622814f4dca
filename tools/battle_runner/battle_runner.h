// Whole battles of computer players, headless on the null render device with the driven clock
// (33 ms a frame, no frame skipped) or in a real window, each from a seed, drawn every frame as in
// the game. The program tools/battle_runner and the battle tests use it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#define RUNNER_DEFAULT_FRAME_CAP 9000  // five minutes of battle

struct BattlePlan {
    unsigned seed = 1;
    short arena = 0;       // 0-16
    short rule = 0;        // GameState::battleRule
    short level = 3;       // GameState::gameLevel 1-3
    short effectLevel = 2; // GameState::effectLevel 0-2
    // Slots 0 to kinds.size() - 1 are filled; slot 0 is the watched, local one.
    std::vector<short> kinds;
    std::vector<short> teams;  // empty: alternately red and blue
    int frameCap = RUNNER_DEFAULT_FRAME_CAP;
    // The battle is recorded into the next replay file, as after F2 in the setup.
    bool recordReplay = false;
    // The battle is recorded into this file instead (empty: as recordReplay says).
    std::string recordPath;
    short watchedSlot = -1;  // GameState::watchedSlot: -1 the local robot's camera, 6 the free camera
};

enum BattleWinner : short {
    WINNER_NONE = -1,  // both teams out in the same frame
    WINNER_RED = 0,
    WINNER_BLUE = 1,
    WINNER_CAPPED = 2,  // stopped at the frame cap
};

struct BattleOutcome {
    short arena = 0;
    std::vector<short> kinds;
    int frames = 0;           // battle frames run
    short winner = WINNER_CAPPED;
    bool ended = false;       // ended by potential and the result scene followed
    bool reachedResult = false;  // the scene installed at the end was the single-play result's
    uint64_t hash = 0;        // HashBattleState at the end
};

// A hash of what the battle is: the robots' state, team, armour, gauges, positions and headings,
// their live shots, and both teams' potential.
uint64_t HashBattleState();

// The kinds whose kits are in the game, in kind order.
std::vector<short> AvailableKinds();

// The battle the benchmarks measure: robots computer players of the kinds in the game in turn
// (from the firstKind-th), seed 2024, at the top level, effect level 2, rule 0.
BattlePlan BenchmarkPlan(short arena, int robots, size_t firstKind = 0);

// The kind's name as the command lines write it ("bacc"), and back (a name or a number 0-12; -1
// for neither).
const char* KindName(short kind);
short KindByName(const std::string& name);

// One line of the program's report for a battle.
std::string DescribeOutcome(const BattleOutcome& outcome);

enum RunnerDisplay {
    RUNNER_NULL_DEVICE,  // headless: the null render device
    RUNNER_OFFSCREEN,    // headless: OpenGL into an offscreen window (SDL_VIDEODRIVER=offscreen)
    RUNNER_WINDOW,       // a real window, on the real clock and the real input devices
};

class BattleRunner {
public:
    // Brings the platform and the game up; headless displays use fake input and the driven clock.
    // The program folder must hold the asset tree. options: command-line options of the game
    // besides "-win" ("-dbf" for the log).
    explicit BattleRunner(RunnerDisplay display = RUNNER_NULL_DEVICE, const std::vector<std::string>& options = {});
    ~BattleRunner();
    BattleRunner(const BattleRunner&) = delete;
    BattleRunner& operator=(const BattleRunner&) = delete;

    bool Started() const { return started_; }
    // Sets the battle up through the battle setup scene, makes every slot a computer player and
    // runs battle frames until the battle leaves the battle scene or the cap is reached; then the
    // battle's resources are released. eachFrame runs at the end of every battle frame (frame from
    // 1), while its state stands: in the frame that ends the battle, before the battle's release.
    BattleOutcome Run(const BattlePlan& plan, const std::function<void(int frame)>& eachFrame = {});
    // Run's start alone: the setup and the intro's hand-over; true when the battle scene is in.
    // The caller then runs the battle's frames itself and ends with EndBattle.
    bool BeginBattle(const BattlePlan& plan);
    void EndBattle();
    // A replay file opened and its battle set up as the replay screen does (the free camera, the
    // random sequence seeded with seed): false, with nothing set up, when the file is refused.
    // header, when given, gets the recorded arena and kinds. The caller runs the battle's frames
    // while the battle scene is in and ends with EndBattle.
    bool BeginPlayback(const std::string& path, unsigned seed, BattleOutcome* header = nullptr);
    // Plays a recorded battle as the replay screen does, from the same point of the random
    // sequence every time, until its data ends, the battle is decided or the cap is reached; the
    // outcome's hash is the state the last frame left, before the battle is released. False, with
    // nothing played, when the file is refused.
    bool Replay(const std::string& path, int frameCap, BattleOutcome* out,
                const std::function<void(int frame)>& eachFrame = {});
    // From the next battle on, every nth battle frame is left undrawn, as the game's loop leaves a
    // frame when it falls behind (0: every frame drawn).
    void SetSkipDraw(int every) { skipDrawEvery_ = every; }
    // The keyboard, mouse and controllers of a headless runner, set by hand.
    struct FakeInput& Input();
    // In a window: false once the window was closed.
    bool WindowOpen() const { return windowOpen_; }

private:
    void RunBattleFrames(int frameCap, BattleOutcome* out, const std::function<void(int frame)>& eachFrame);
    struct Platform;
    std::unique_ptr<Platform> platform_;
    bool window_ = false;
    bool started_ = false;
    bool windowOpen_ = true;
    int skipDrawEvery_ = 0;
};

// A replay file opened, its first record read and the game set to play it on the free camera: false,
// with the file closed, when it is refused.
bool OpenPlaybackFile(const std::string& path);

// Resident memory of the process in kilobytes, -1 where it cannot be read.
long ResidentKb();
