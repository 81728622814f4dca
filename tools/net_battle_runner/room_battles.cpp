// Room mode of the network battle runner: the whole game from its title, the pilot at the keys.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/app.h"
#include "engine/frame_timer.h"
#include "frontend/title_scene.h"
#include "game/battle_drivers.h"
#include "game/battle_scene.h"
#include "game/battle_setup.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "net/join_wait_scene.h"
#include "net/match_room_scene.h"
#include "net/net_front_end.h"
#include "net/net_result_scene.h"
#include "net/net_senders.h"
#include "net/net_session.h"
#include "platform/os/debug_output.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "platform/input/dik_codes.h"
#include "platform/input/fake_input.h"
#include "platform/window/window.h"
#include "robot/net_interp.h"
#include "tools/battle_runner/battle_runner.h"
#include "tools/net_battle_runner/net_battle.h"
#include "tools/net_battle_runner/room_pilot.h"
#include "tools/net_battle_runner/runner_support.h"

namespace fs = std::filesystem;

namespace {

// The game's own session work, hosted on one address only (the loopback's unless told).
class BoundServices : public NetFrontServices {
public:
    explicit BoundServices(const std::string& address) : address_(address) {}
    // The address is written after the base class has created the session and before the call
    // returns, so it is in place for the hosting that follows.
    bool CreateSession(uint8_t mode) override {
        if (!NetFrontServices::CreateSession(mode)) return false;
        snprintf(g_NetSession.bindAddress, sizeof g_NetSession.bindAddress, "%s", address_.c_str());
        return true;
    }

private:
    std::string address_;
};

// Keeps the services installed for the object's lifetime. The game holds a pointer to the member,
// so this object must stay where it is; the destructor's body clears that pointer before the
// member is destroyed.
struct ServicesInstalled {
    BoundServices services;
    explicit ServicesInstalled(const std::string& address) : services(address) { SetNetFrontServices(&services); }
    ~ServicesInstalled() { SetNetFrontServices(nullptr); }
};

// Names the scene for the time-out message.
const char* SceneName(SceneFn s) {
    if (s == TitleScene) return "title";
    if (s == NetDispatchScene) return "dispatcher";
    if (s == JoinWaitScene) return "join wait";
    if (s == MatchRoomScene) return "room";
    if (s == BattleSetupScene) return "battle setup";
    if (s == BattleScene) return "battle";
    if (s == NetResultScene) return "result";
    return "another scene";
}

// One battle as it is fought and ends: its positions every frame, and its table until the result
// is left (the hits and kills still on their way settle it).
class BattleRecord {
public:
    BattleRecord(int number, const std::string& folder) : number_(number), folder_(folder) {}
    // Files are still open here when the run stops in mid-battle; otherwise BattleFrame has closed
    // them and nulled the pointers.
    ~BattleRecord() {
        if (positions_) fclose(positions_);
        if (intervals_) fclose(intervals_);
    }
    // The counters passed in run on through all battles, so their values are kept as a baseline.
    // If 1200 messages were sent at the start and 2000 at the end, Finish reports 800. A folder
    // that cannot be created raises no exception; files that fail to open are skipped.
    void Begin(uint32_t sent, uint32_t timedSent) {
        std::error_code e;
        fs::create_directories(folder_, e);
        positions_ = OpenFile((folder_ + "/positions.txt").c_str(), "w");
        intervals_ = OpenFile((folder_ + "/intervals.txt").c_str(), "w");
        runs_ = RunSlots();
        sentAtStart_ = sent;
        timedSentAtStart_ = timedSent;
        // Frame 0: where the robots stand as the battle begins.
        if (positions_) LogPositions(positions_, 0);
    }
    // After a frame that began in the battle, with the MotionSyncs it sent.
    void BattleFrame(const std::vector<MotionSyncSend>& syncs) {
        // The frame that leaves the battle is counted and logged too, as the caller tests the
        // scene from before the frame.
        ++frames_;
        if (positions_) LogPositions(positions_, frames_);
        if (intervals_) LogMotionSyncIntervals(intervals_, frames_, syncs);
        Settle();
        if (g_App.scene != BattleScene) {
            // A capped battle is left by a key press and looks like any other ending by now, so
            // the flag decides before a winner is asked for.
            winner_ = capped_ ? "capped" : WinnerName(false);
            if (positions_) fclose(positions_);
            if (intervals_) fclose(intervals_);
            positions_ = intervals_ = nullptr;
        }
    }
    // After a frame of the result.
    void Settle() {
        // Other scenes leave the last table as it was.
        if (g_App.scene == BattleScene || g_App.scene == NetResultScene) table_ = TakeTable();
        const uint32_t t = TimedOutMessages();
        if (t > timedOut_) timedOut_ = t;
    }
    void Cap() { capped_ = true; }
    int Frames() const { return frames_; }
    // The battle's summary into its folder; its line for the run's report.
    std::string Finish(uint32_t sent, uint32_t timedSent) {
        // Unsigned subtraction keeps the differences right even if a counter has wrapped round.
        WriteTextFile(folder_ + "/summary.txt", BattleSummary(runs_, frames_, winner_, table_, timedOut_,
                                                              sent - sentAtStart_, timedSent - timedSentAtStart_));
        return "battle " + std::to_string(number_) + " winner " + winner_ + " frames " + std::to_string(frames_) +
               " rule " + std::to_string(g_GameState.battleRule) + " arena " + std::to_string(g_GameState.arenaIndex) +
               " memory " + std::to_string(ResidentKb()) + "\n";
    }

private:
    int number_;
    std::string folder_;
    FILE* positions_ = nullptr;
    FILE* intervals_ = nullptr;
    std::string runs_, winner_ = "none";
    Table table_;
    int frames_ = 0;
    uint32_t timedOut_ = 0, sentAtStart_ = 0, timedSentAtStart_ = 0;
    bool capped_ = false;
};

std::vector<std::string> GameOptions(const NetBattlePlan& plan) {
    std::vector<std::string> options{"-dbf", "-port", std::to_string(plan.port)};
    if (!plan.lobby.empty()) options.insert(options.end(), {"-lobby", plan.lobby});
    return options;
}

}  // namespace

// Each turn of the loop lets the pilot press keys, runs one frame and compares the scene before
// and after it; those changes begin, feed and finish the battle records.
int RunRoomBattles(const NetBattlePlan& plan) {
    if (!UseProgramFolder(plan.folder, plan.log)) return 1;
    BattleRunner runner(RUNNER_NULL_DEVICE, GameOptions(plan));
    if (!runner.Started()) {
        fprintf(stderr, "the platform did not come up\n");
        return 1;
    }
    g_App.frameStep = RunNetSessionStep;
    RunnerSeams seams;
    // Declared after the runner, so the services are removed before the platform goes down.
    ServicesInstalled services(plan.bindAddress);
    GameState& gs = g_GameState;
    gs.musicOn = 0;
    gs.gameLevel = plan.level;
    g_FrameTimer.Init();
    SeedRandomSequences(plan.seed);

    // The pilot shares the runner's fake input with this loop, which presses Escape itself for a
    // capped battle.
    RoomPilot pilot(plan, runner.Input());
    Pacer pacer(plan.paceMs);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(plan.timeoutSeconds);
    std::string report;
    // Null between battles, which keeps the recording branches below idle.
    std::unique_ptr<BattleRecord> battle;
    int fought = 0;
    bool portShown = false, roomShown = false, resultSeen = false, endShown = false;
    uint32_t players = 0;
    g_SceneInit = 1;
    g_App.scene = TitleScene;
    int exitCode = 0;
    // The order of the exits matters: a pilot's failure comes first, and reaching the title counts
    // as success even if the deadline passed during that last frame.
    for (;;) {
        if (!pilot.Failure().empty()) {
            fprintf(stderr, "%s: %s\n", plan.name.c_str(), pilot.Failure().c_str());
            exitCode = 1;
            break;
        }
        // The run also starts at the title, so the scene alone does not say that it is over.
        if (pilot.Leaving() && g_App.scene == TitleScene) {
            if (endShown) printf("title at %lld\n", WallMs());
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            fprintf(stderr, "%s: timed out in the %s, state %d, after %d battles\n", plan.name.c_str(),
                    SceneName(g_App.scene), g_NetSceneState, fought);
            exitCode = 1;
            break;
        }
        if (!PumpMessages()) {
            fprintf(stderr, "%s: the window closed\n", plan.name.c_str());
            exitCode = 1;
            break;
        }
        // Comes before the frame, so that the keys are set when the scene reads them.
        pilot.Step();
        const SceneFn before = g_App.scene;
        // Cleared for each frame, so BattleFrame gets the syncs of one frame and logs them under
        // the right number.
        seams.link.motionSyncs.clear();
        RunFrame();
        pacer.Wait();
        const SceneFn now = g_App.scene;

        // A player gone, or the whole session, as this machine learns of it.
        if (g_NetSessionOpen && g_NetSession.playerCount < players) {
            printf("left at %lld players %u\n", WallMs(), g_NetSession.playerCount);
            fflush(stdout);
        }
        // A closed session sets the count to zero without a "left" line. While it is open, a fall
        // from 3 to 2 prints "players 2" once, as the new count is then the one compared against.
        players = g_NetSessionOpen ? g_NetSession.playerCount : 0;
        // The notice can stay up for many frames; the flag prints it once and later brings out the
        // "title at" line.
        if (!endShown && now == NetNoticeScene && g_NoticeCode == NOTICE_SESSION_ENDED) {
            printf("session ended at %lld\n", WallMs());
            fflush(stdout);
            endShown = true;
            if (plan.sessionEndExpected) pilot.Leave();
        }

        // The layer is tested because its port is read through it.
        if (!portShown && g_NetSessionOpen && g_NetSession.isHost && g_NetSession.Layer()) {
            printf("port %u\n", (unsigned)g_NetSession.Layer()->Port());
            fflush(stdout);
            portShown = true;
        }
        if (!roomShown && now == MatchRoomScene) {
            printf("room slot %d players %u\n", g_NetPlayState.localSlot, g_NetPlayState.playerCount);
            fflush(stdout);
            roomShown = true;
        }
        // The computer player takes over the local robot once the battle's setup has made it.
        if (before == BattleSetupScene && plan.bot)
            for (SlotDriver& d : g_SlotDrivers)
                if (d == SLOT_DRIVER_LOCAL) d = SLOT_DRIVER_COMPUTER;
        // The record begins on the frame that enters the battle, giving frame 0; the next turn
        // logs frame 1. The number is fought + 1, as fought counts finished battles.
        if (before != BattleScene && now == BattleScene) {
            battle = std::make_unique<BattleRecord>(fought + 1, ProgramFolder() + "battle-" + std::to_string(fought + 1));
            battle->Begin(seams.link.sent, seams.link.timedSent);
            resultSeen = false;
            printf("battle %d started at %lld\n", fought + 1, WallMs());
            fflush(stdout);
        } else if (battle && before == BattleScene) {
            battle->BattleFrame(seams.link.motionSyncs);
            // A battle that runs too long is left for the room, as a player would.
            if (now == BattleScene && battle->Frames() >= plan.frameCap) {
                battle->Cap();
                // 0x80 is the pressed bit of a DirectInput key byte. It is set after the frame,
                // for the next one to read, and again on each frame until the battle is left.
                runner.Input().keys[DIK_ESCAPE] = 0x80;
            }
        } else if (battle) {
            // Released once the battle is left, so the key does not stay held in the scenes that
            // follow.
            runner.Input().keys[DIK_ESCAPE] = 0;
            // The dispatcher may come between a battle and its result, so it ends the record only
            // after a result was seen. Battle, dispatcher, result, dispatcher finishes at the
            // second dispatcher; battle straight to the room finishes on the first frame after the
            // battle's last.
            if (now == NetResultScene) resultSeen = true;
            battle->Settle();
            // The battle is over for this machine once its result is left (or it had none).
            if (now != NetResultScene && (resultSeen || now != NetDispatchScene)) {
                const std::string line = battle->Finish(seams.link.sent, seams.link.timedSent);
                fputs(line.c_str(), stdout);
                fflush(stdout);
                report += line;
                // Dropped before the next battle can begin; after the last planned one the pilot
                // heads for the title.
                battle.reset();
                if (++fought >= plan.battles) pilot.Leave();
            }
        }
    }
    // Written after failures as well, with the lines of the finished battles. The sent figure here
    // covers the whole run, not one battle.
    report += "traffic dropped " + std::to_string(g_NetTraffic.dropped) + " sent " + std::to_string(seams.link.sent) +
              "\n";
    WriteTextFile(ProgramFolder() + "summary.txt", report);
    if (exitCode == 0) printf("left after %d battles\n", fought);
    fflush(stdout);
    return exitCode;
}
