/*
 * Fights or plays back one network battle from start to end and leaves its figures in the program
 * folder. RunNetBattle brings the platform up, opens a session or a recording, runs the setup
 * scene for one frame, then frames through the intro and the battle, and lingers for the other
 * machines before it writes the summary. The session and the game state are globals shared with
 * the scenes, so slots, rule and mode have to be in place before the setup scene runs. The host
 * fills the slots and sends the game start; a client waits for that start.
 */
#include "tools/net_battle_runner/net_battle.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/app.h"
#include "engine/frame_timer.h"
#include "game/battle_drivers.h"
#include "game/battle_next_scenes.h"
#include "game/battle_net_seam.h"
#include "game/battle_scene.h"
#include "game/battle_setup.h"
#include "game/emblems.h"
#include "game/game_state.h"
#include "net/emblem_exchange.h"
#include "net/game_messages.h"
#include "net/net_link.h"
#include "net/net_result_scene.h"
#include "net/net_senders.h"
#include "net/net_session.h"
#include "net/net_version.h"
#include "net/room_state.h"
#include "platform/os/debug_output.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "robot/battle_stats.h"
#include "robot/net_interp.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "tools/battle_runner/battle_runner.h"
#include "tools/net_battle_runner/runner_support.h"

namespace fs = std::filesystem;

namespace {

// The intro limit counts frames: at the default pace of 33 ms, 3000 frames are about 99 seconds.
const int kWaitSeconds = 60;
const int kIntroFrameLimit = 3000;

// Steps the session by hand, since no frame runs while it waits. The condition is tested before
// the session flag and the deadline, so a wait that is met by the last step still succeeds.
template <class Done>
bool WaitForSession(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
    while (!done()) {
        if (!g_NetSessionOpen || std::chrono::steady_clock::now() > until) return false;
        RunNetSessionStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Fills the slots from the plan, clearing each one first so that a skipped slot keeps its
// defaults. With four kinds of which the third is -1, two players and no teams, slots 0 and 1 are
// humans leading teams 0 and 1, slot 2 stays empty and slot 3 is a computer on team 1 that does
// not lead.
void SetSlots(const NetBattlePlan& plan) {
    bool leader[2] = {false, false};
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        PlayerSlot& p = g_PlayerSlots[s];
        p = PlayerSlot{};
        if ((size_t)s >= plan.kinds.size() || plan.kinds[s] < 0) continue;
        p.state = s < plan.players ? SLOT_HUMAN : SLOT_COMPUTER;
        p.kind = p.kindChoice = plan.kinds[s];
        p.team = (size_t)s < plan.teams.size() ? plan.teams[s] : (short)(s % 2);
        // The range test guards the two-element array; the first filled slot of a team becomes its
        // leader.
        if (p.team >= 0 && p.team <= 1 && !leader[p.team]) {
            p.leader = 1;
            leader[p.team] = true;
        }
    }
    g_GameState.arenaIndex = g_GameState.arenaChoice = plan.arena;
}

// What the match room does on entry: the own settings and emblem to the others.
void Announce() {
    const short own = g_NetPlayState.localSlot;
    SendPlayerInfo(own);
    SendOwnEmblem(own);
    InstallOwnEmblem(own);
}

// Create comes first, then the port and bind address are written into the session, and after that
// it is hosted or joined. A client derives its mode from the host's connection type, so both sides
// need the same --server choice.
bool OpenSession(const NetBattlePlan& plan) {
    const bool host = plan.role == NET_BATTLE_HOST;
    uint8_t mode = plan.connection;
    if (!host) mode = plan.connection == CONNECTION_SERVER ? (uint8_t)CONNECTION_CLIENT : (uint8_t)CONNECTION_PEER;
    if (!g_NetSession.Create(mode)) {
        fprintf(stderr, "the session cannot be created\n");
        return false;
    }
    // WaitForSession gives up at once while this flag is zero.
    g_NetSessionOpen = 1;
    g_NetSession.port = plan.port;
    snprintf(g_NetSession.bindAddress, sizeof g_NetSession.bindAddress, "127.0.0.1");
    g_NetSession.isHost = host ? 1 : 0;
    if (host) {
        char session[64];
        snprintf(session, sizeof session, "TessorVorlans-%s", plan.name.c_str());
        if (!g_NetSession.Host(plan.name.c_str(), session, PLAYER_SLOT_COUNT, false)) {
            fprintf(stderr, "the session cannot be hosted on port %u\n", (unsigned)plan.port);
            return false;
        }
        // With port 0 the number is known only after hosting, so it is asked of the layer; the
        // flush lets a waiting script read it before the clients come.
        printf("port %u\n", (unsigned)g_NetSession.Layer()->Port());
        fflush(stdout);
        if (!WaitForSession([&] { return (int)g_NetSession.playerCount >= plan.players; })) {
            fprintf(stderr, "only %u of %d players came\n", g_NetSession.playerCount, plan.players);
            return false;
        }
        // The slots are filled before anything is sent, because a client's path never calls
        // SetSlots.
        SetSlots(plan);
        Announce();
        SendGameStart();
        return true;
    }
    char identity[NET_CONNECT_IDENTITY_SIZE];
    memcpy(identity, g_GameState.machineIdentity, sizeof identity);
    if (!g_NetSession.Join(plan.address.c_str(), plan.name.c_str(), identity, NET_VERSION)) {
        fprintf(stderr, "the host at %s:%u cannot be joined\n", plan.address.c_str(), (unsigned)plan.port);
        return false;
    }
    g_NetSessionOpen = 1;
    if (!WaitForSession([] { return g_GameStartCount > 0; })) {
        fprintf(stderr, "no game start came from the host\n");
        return false;
    }
    Announce();
    return true;
}

bool OpenPlayback(const NetBattlePlan& plan) {
    if (OpenPlaybackFile(plan.replayFile)) return true;
    fprintf(stderr, "the replay %s cannot be played\n", plan.replayFile.c_str());
    return false;
}

}  // namespace

// The exit code is 1 when the battle could not begin and 0 once it ran, even if the frame cap
// stopped it.
int RunNetBattle(const NetBattlePlan& plan) {
    if (!UseProgramFolder(plan.folder, plan.log)) return 1;
    BattleRunner runner(RUNNER_NULL_DEVICE, {"-dbf"});
    if (!runner.Started()) {
        fprintf(stderr, "the platform did not come up\n");
        return 1;
    }
    g_App.frameStep = RunNetSessionStep;
    RunnerSeams seams;
    g_GameState.musicOn = 0;
    g_GameState.gameMode = GAME_MODE_NETWORK;

    const bool playback = plan.role == NET_BATTLE_REPLAY;
    if (playback ? !OpenPlayback(plan) : !OpenSession(plan)) return 1;
    GameState& gs = g_GameState;
    if (!playback) {
        // The room makes every machine agree on the rule; here each is given it.
        gs.battleRule = plan.rule;
        gs.gameLevel = plan.level;
        gs.gameMode = GAME_MODE_NETWORK;
        gs.replayPlaying = 0;
        gs.replayRecording = plan.record ? 1 : 0;
        const short own = g_NetPlayState.localSlot;
        // The slot is checked for range before it indexes the table. A machine whose slot was left
        // empty watches with the free camera.
        gs.watchedSlot = own >= 0 && own < PLAYER_SLOT_COUNT && g_PlayerSlots[own].state != SLOT_EMPTY ? WATCH_OWN_ROBOT
                                                                                                     : WATCH_FREE_CAMERA;
    }
    g_FrameTimer.Init();
    // Seeded after the session is open, so the length of the wait does not shift the sequences the
    // setup starts from.
    SeedRandomSequences(plan.seed);

    Pacer pacer(plan.paceMs);
    auto frame = [&] {
        // Only the room mode reads the MotionSyncs sent.
        seams.link.motionSyncs.clear();
        RunFrame();
        pacer.Wait();
    };
    g_SceneInit = 1;
    g_App.scene = BattleSetupScene;
    // Setup gets one frame to itself, as the drivers it assigns are changed right after it.
    frame();
    if (plan.bot && !playback) {
        // The slot stays a player's; only its driver is the computer.
        for (SlotDriver& d : g_SlotDrivers)
            if (d == SLOT_DRIVER_LOCAL) d = SLOT_DRIVER_COMPUTER;
    }
    for (int n = 0; g_App.scene != BattleScene && n < kIntroFrameLimit; ++n) frame();
    if (g_App.scene != BattleScene) {
        fprintf(stderr, "the battle never began\n");
        return 1;
    }
    printf("slot %d runs%s\n", gs.localSlot, RunSlots().c_str());
    fflush(stdout);
    const std::string runs = RunSlots();

    FILE* positions = OpenFile((ProgramFolder() + "positions.txt").c_str(), "w");
    // Frame 0: where the robots stand as the battle begins.
    if (positions) LogPositions(positions, 0);
    int frames = 0;
    Table table;
    uint32_t timedOut = 0;
    while (g_App.scene == BattleScene && frames < plan.frameCap) {
        frame();
        ++frames;
        if (positions && g_App.scene != ReplayScene) LogPositions(positions, frames);
        if (!playback && (g_App.scene == BattleScene || g_App.scene == NetResultScene)) table = TakeTable();
        // The highest reading is kept, so a later, smaller one cannot lower the summary's figure.
        const uint32_t t = TimedOutMessages();
        if (t > timedOut) timedOut = t;
    }
    if (positions) fclose(positions);
    // Read before the linger loop, whose frames could carry a capped battle further and change the
    // answer.
    const bool capped = g_App.scene == BattleScene;
    if (playback) table = seams.frameEnd.table;
    const std::string winner = WinnerName(capped);

    // The others may still be a frame or two from their end: the result stays up for them, and a host
    // waits until its clients have gone.
    if (!playback) {
        // A client stays for lingerFrames, a host with others present for up to four times that:
        // 150 and 600 frames by default. Zero skips the wait for both.
        for (int n = 0; n < plan.lingerFrames || (g_NetPlayState.isHost && g_NetPlayState.playerCount > 1 &&
                                                  n < 4 * plan.lingerFrames);
             ++n) {
            if (!g_NetSessionOpen || g_NetPlayState.playerCount <= 1) break;
            frame();
            // The hits and kills still on their way settle the table.
            if (g_App.scene == BattleScene || g_App.scene == NetResultScene) table = TakeTable();
            const uint32_t t = TimedOutMessages();
            if (t > timedOut) timedOut = t;
        }
    }

    const std::string summary = BattleSummary(runs, frames, winner, table, timedOut, seams.link.sent, seams.link.timedSent);
    fputs(summary.c_str(), stdout);
    fflush(stdout);
    WriteTextFile(ProgramFolder() + "summary.txt", summary);
    return 0;
}
