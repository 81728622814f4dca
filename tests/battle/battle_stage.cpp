/*
 * Builds the surroundings of a battle test, lets the test choose the slots and run the setup
 * scene, and puts the shared state back at the end. The constructor copies the globals first, then
 * links the assets into the temporary folder, and only then creates the runner, which needs them.
 * A test calls Choose before RunSetup, because the scene reads the slots and settings written
 * there. The destructor goes the other way: runner first, saved globals last.
 * RobotsInBoundsAndFinite stands apart and only inspects the robots as they are after a frame.
 */
#include "tests/battle/battle_stage.h"

#include <cmath>
#include <filesystem>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/object3d.h"
#include "game/arena.h"
#include "game/battle_drivers.h"
#include "game/battle_setup.h"
#include "game/input_bits.h"
#include "robot/free_cameras.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "robot/robot_points.h"

namespace fs = std::filesystem;

// The copying is tied to the object's lifetime: constructing it takes the globals, destroying it
// writes them back. A global that a test changes and that is not listed here stays changed for the
// tests after it.
struct BattleStage::Saved {
    GameState state = g_GameState;
    PlayerSlot slots[PLAYER_SLOT_COUNT];
    short potential[2] = {g_TeamPotential[0], g_TeamPotential[1]};
    short rotation = g_MusicRotation;
    SlotDriver drivers[6];
    D3DXMATRIX view = g_ViewMatrix, freeCamera = g_FreeCameraMatrix;
    uint8_t chat = g_ChatOpen;
    NetPlayState net = g_NetPlayState;
    Saved() {
        memcpy(slots, g_PlayerSlots, sizeof slots);
        memcpy(drivers, g_SlotDrivers, sizeof drivers);
    }
    ~Saved() {
        g_GameState = state;
        memcpy(g_PlayerSlots, slots, sizeof slots);
        g_TeamPotential[0] = potential[0];
        g_TeamPotential[1] = potential[1];
        g_MusicRotation = rotation;
        memcpy(g_SlotDrivers, drivers, sizeof drivers);
        g_ViewMatrix = view;
        g_FreeCameraMatrix = freeCamera;
        g_ChatOpen = chat;
        g_NetPlayState = net;
        // Set rather than restored, so that the next scene to run starts with its initialisation,
        // as in RunSetup.
        g_SceneInit = 1;
    }
};

BattleStage::BattleStage() : saved_(new Saved) {
    const std::string built = BuiltProgramFolder();
    // The source path is joined by plain concatenation, so BuiltProgramFolder has to end in a
    // separator. A link that cannot be made throws and the test does not run.
    for (const char* entry : {"logo", "png", "mesh", "wav", "midi", "map", "emblem.bmp", "1033.ini", "1041.ini"})
        fs::create_symlink(built + entry, fs::path(folder.Path()) / entry);
    // A real folder with only the program linked into it, so files created beside the program stay
    // in the temporary folder.
    fs::create_directories(fs::path(folder.Path()) / "MacAddr");
    fs::create_symlink(built + "MacAddr/MacAddress.exe", fs::path(folder.Path()) / "MacAddr" / "MacAddress.exe");
    runner = std::make_unique<BattleRunner>();
}

BattleStage::~BattleStage() {
    // The runner goes while its folder still exists and before the globals are restored, so
    // nothing it does on the way out can overwrite them.
    runner.reset();
    // g_App is not part of Saved, so the scene is cleared by hand.
    g_App.scene = nullptr;
    saved_.reset();
}

void BattleStage::Choose(short arena, short rule, const std::vector<Slot>& slots) {
    GameState& gs = g_GameState;
    gs.gameMode = GAME_MODE_SINGLE;
    gs.arenaIndex = gs.arenaChoice = arena;
    gs.battleRule = rule;
    gs.watchedSlot = WATCH_OWN_ROBOT;
    gs.replayPlaying = gs.replayRecording = 0;
    gs.localSlot = 0;
    // Clears what an earlier Choose in the same test left; two given slots then fill 0 and 1 and
    // the others stay at their defaults. The list must not be longer than PLAYER_SLOT_COUNT.
    for (PlayerSlot& p : g_PlayerSlots) p = PlayerSlot{};
    short s = 0;
    for (const Slot& slot : slots) {
        PlayerSlot& p = g_PlayerSlots[s++];
        p.state = slot.state;
        p.team = slot.team;
        p.kind = p.kindChoice = slot.kind;
        p.leader = slot.leader;
    }
}

void BattleStage::RunSetup() {
    g_SceneInit = 1;
    g_App.scene = BattleSetupScene;
    RunFrame();
}

void BattleStage::MakeSlotRemote(short slot) {
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_PlayerSlots[slot].state = SLOT_HUMAN;
    g_NetPlayState.playerCount = 2;
    // Has to come last, as the drivers are worked out from the mode and slot states written above.
    AssignSlotDrivers();
}

namespace {

bool FiniteNode(Object3D& node) {
    D3DXMATRIX w;
    node.GetWorldMatrix(&w);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(w.m[i][j])) return false;
    return true;
}

bool FinitePoint(const D3DXVECTOR3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

std::string RobotsInBoundsAndFinite(int frame) {
    for (short s = 0; s < ROBOT_COUNT; ++s) {
        Robot& r = g_Robots[s];
        if (r.state == ROBOT_STATE_ABSENT) continue;
        const std::string where = "robot " + std::to_string(s) + " in frame " + std::to_string(frame);
        const D3DXVECTOR3 p = HeadingPosition(r);
        // Applies to x and z alike: a half width of 100 allows up to 105 either way. Height has
        // its own fixed limit of 1000.
        const float limit = g_Arena.halfWidth + 5.0f;
        // Finiteness is tested separately because a comparison with NaN is false, so NaN would
        // pass the limits.
        if (!FinitePoint(p) || std::fabs(p.x) > limit || std::fabs(p.z) > limit || std::fabs(p.y) > 1000.0f)
            return where + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
                   ")";
        bool finite = FiniteNode(r.headingNode) && FiniteNode(r.bodyNode);
        for (int i = 0; i < r.partCount; ++i) finite &= FiniteNode(r.partNodes[i]);
        if (!finite) return where + ": a node is not finite";
        // Entries that are not live are skipped, whatever their positions hold.
        for (const ShotTable* t : {&r.mainShots, &r.subShots, &r.optionShots, &r.bladeShots})
            for (int i = 0; i < SHOTS_PER_SLOT; ++i)
                if (t->live[i] && !FinitePoint(t->position[i])) return where + ": a shot is not finite";
    }
    return "";
}
