/*
 * Builds text .X boxes to stand in for the meshes three robot kinds open, and holds the global
 * state a robot runs in. The bench copies the globals into Saved before it changes them, writes
 * the folder, sets up a single battle with a human in slot 0 and a computer in slot 1, and points
 * slot 0's sound entries at its own sounds; its destructor releases the robots and copies the
 * globals back. The free functions then place a robot, measure it, or take the steps around a
 * kind's setup. Benches may nest but not overlap, or the wrong state would be put back.
 */
#include "tests/support/robot_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/debug_log.h"
#include "engine/device3d.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/sound_effects.h"
#include "robot/battle_stats.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "tests/support/audio_files.h"
#include "weapons/explosions.h"

// Writes 24 vertices rather than 8 shared ones, so that each face has corners of its own. lo must
// be the lower corner on each axis: with one axis swapped the winding would turn inward.
std::string MarkerBoxX(D3DXVECTOR3 lo, D3DXVECTOR3 hi) {
    // Four corners per face, outward winding clockwise as seen from outside.
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    const float v[24][3] = {
        {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0},  // top
        {x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1},  // bottom
        {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0},  // back (-z)
        {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1},  // front (+z)
        {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0},  // left
        {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1},  // right
    };
    // One index per face, in the order of the table above: top and bottom take colour 0 (red),
    // back and front 2 (green), left and right 1 (white). Reordering the faces means reordering
    // these too.
    const int material[6] = {0, 0, 2, 2, 1, 1};
    std::ostringstream s;
    s << "xof 0303txt 0032\nMesh Box {\n 24;\n";
    // Each vertex closes with its own semicolon; a comma then parts it from the next, and a second
    // semicolon ends the array after vertex 23.
    for (int i = 0; i < 24; ++i) s << " " << v[i][0] << ";" << v[i][1] << ";" << v[i][2] << (i == 23 ? ";;\n" : ";,\n");
    s << " 6;\n";
    // Face f takes the four vertices from f * 4 on, so f = 2, the back, is written as
    // "4;8,9,10,11;,".
    for (int f = 0; f < 6; ++f)
        s << " 4;" << f * 4 << "," << f * 4 + 1 << "," << f * 4 + 2 << "," << f * 4 + 3 << (f == 5 ? ";;\n" : ";,\n");
    // Three materials and six face indices: the counts must agree with the two arrays written out
    // below.
    s << " MeshMaterialList {\n  3;\n  6;\n";
    for (int f = 0; f < 6; ++f) s << "  " << material[f] << (f == 5 ? ";;\n" : ",\n");
    const char* colours[3] = {"1.0;0.0;0.0;1.0;;", "1.0;1.0;1.0;1.0;;", "0.0;1.0;0.0;1.0;;"};
    for (const char* c : colours)
        s << "  Material {\n   " << c << "\n   0.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n  }\n";
    s << " }\n}\n";
    return s.str();
}

// Fills mesh/cerbe and mesh/icarus as well, so this one call gives a test the meshes of all three
// kinds.
void WriteBaccFixtureFolder(const TempProgramFolder& folder) {
    struct Box {
        const char* file;
        D3DXVECTOR3 lo, hi;
    };
    // Mesh units: a child joint sits at 50 x its table offset; the boots reach the ground.
    const Box boxes[] = {
        {"bacc-lumbar.X", {-14, -8, -10}, {14, 8, 10}},
        {"bacc-tail-1.X", {-6, -5, -16}, {6, 5, 0}},
        {"bacc-tail-2.X", {-5, -4, -13}, {5, 4, 0}},
        {"bacc-tail-3.X", {-4, -3, -12}, {4, 3, 0}},
        {"bacc-body.X", {-20, 0, -14}, {20, 26, 14}},
        {"bacc-head.X", {-8, 0, -8}, {8, 14, 10}},
        {"bacc-arm-r.X", {-6, -20, -6}, {6, 2, 6}},
        {"bacc-hand-r.X", {-7, -18, -7}, {7, 0, 7}},
        {"bacc-arm-l.X", {-6, -20, -6}, {6, 2, 6}},
        {"bacc-hand-l.X", {-7, -18, -7}, {7, 0, 7}},
        {"bacc-leg-r.X", {-7, -26, -7}, {7, 2, 7}},
        {"bacc-boots-r.X", {-8, -18.03f, -6}, {8, 0, 16}},
        {"bacc-leg-l.X", {-7, -26, -7}, {7, 2, 7}},
        {"bacc-boots-l.X", {-8, -18.03f, -6}, {8, 0, 16}},
        {"bacc-emblem.X", {-5, 5, 14}, {5, 15, 15}},
        {"bacc-special.X", {-10, -10, -10}, {10, 10, 10}},
        {"bacc-plazma.X", {-1, -1, -1}, {1, 1, 1}},
        {"bacc-missile-1.x", {-5, -5, -20}, {5, 5, 20}},
        {"bacc-missile-2.x", {-5, -5, -20}, {5, 5, 20}},
        {"bacc-fire.x", {-1, -1, -1}, {1, 1, 1}},
    };
    // The names go to disk exactly as in the table, so the mix of .X and .x matters on a file
    // system that tells case apart.
    for (const Box& b : boxes) folder.Write(std::string("mesh/bacc/") + b.file, MarkerBoxX(b.lo, b.hi));
    WriteCerbeFixtureFolder(folder);
    WriteIcarusFixtureFolder(folder);
}

// The boots' box ends 37.03 below its joint, which leaves 76 - 37.03 = 38.97 mesh units for the
// hip and knee offsets together. Changing the box alone would lift the feet off the ground or sink
// them.
void WriteIcarusFixtureFolder(const TempProgramFolder& folder) {
    struct Box {
        const char* file;
        D3DXVECTOR3 lo, hi;
    };
    // The boots reach the ground: 76 mesh units below the root, less the hip and the knee.
    const Box boxes[] = {
        {"icarus-lumbar.X", {-10, -7, -7}, {10, 5, 7}},
        {"icarus-body.X", {-11, -1, -10}, {11, 12, 8}},
        {"icarus-head.X", {-5, 0, -5}, {5, 12, 5}},
        {"icarus-high-r.X", {-2, -34, -2}, {2, 1, 1}},
        {"icarus-middle-r.X", {-2, -30, -2}, {2, 1, 1}},
        {"icarus-low-r.X", {-2, -24, -2}, {2, 1, 1}},
        {"icarus-high-l.X", {-2, -34, -2}, {2, 1, 1}},
        {"icarus-middle-l.X", {-2, -30, -2}, {2, 1, 1}},
        {"icarus-low-l.X", {-2, -24, -2}, {2, 1, 1}},
        {"icarus-arm-r.X", {-4, -17, -4}, {4, 2, 4}},
        {"icarus-hand-r.X", {-3, -9, -3}, {3, 0, 3}},
        {"icarus-gun.X", {-2, -2, -3}, {2, 2, 14}},
        {"icarus-sword.X", {-1, -2, -5}, {1, 2, 57}},
        {"icarus-arm-l.X", {-4, -17, -4}, {4, 2, 4}},
        {"icarus-hand-l.X", {-3, -9, -3}, {3, 0, 3}},
        {"icarus-shield.X", {-3, -21, -7}, {0, 6, 9}},
        {"icarus-leg-r.X", {-4, -36, -4}, {4, 2, 4}},
        {"icarus-boots-r.X", {-4, -37.03f, -5}, {4, 0, 12}},
        {"icarus-leg-l.X", {-4, -36, -4}, {4, 2, 4}},
        {"icarus-boots-l.X", {-4, -37.03f, -5}, {4, 0, 12}},
        {"icarus-emblem.X", {-3.5f, -7, -3}, {-3, 1, 5}},
        {"icarus-special.X", {-5, -5, -5}, {5, 5, 5}},
        {"icarus-blade.X", {-15, -1, -15}, {15, 1, 15}},
        {"icarus-bullet.x", {-1, -1, -4}, {1, 1, 4}},
        {"icarus-dummy.x", {-1, -1, -1}, {1, 1, 1}},
    };
    for (const Box& b : boxes) folder.Write(std::string("mesh/icarus/") + b.file, MarkerBoxX(b.lo, b.hi));
}

// Paired boxes that are not symmetric are mirrored in x: the right shoulder runs from -6 to 7, the
// left from -7 to 6.
void WriteCerbeFixtureFolder(const TempProgramFolder& folder) {
    struct Box {
        const char* file;
        D3DXVECTOR3 lo, hi;
    };
    // As bacc's: joints at the origin, limbs down -Y, the boots reaching the ground.
    const Box boxes[] = {
        {"cerbe-lumbar.X", {-10, -10, -7}, {10, 5, 7}},
        {"cerbe-skirt-f.X", {-8, -20, -1}, {8, 0, 4}},
        {"cerbe-skirt-b.X", {-8, -20, -4}, {8, 0, 1}},
        {"cerbe-body.X", {-12, 0, -7}, {12, 17, 7}},
        {"cerbe-head.X", {-6, 0, -6}, {6, 14, 7}},
        {"cerbe-arm-r.X", {-4, -20, -4}, {4, 2, 4}},
        {"cerbe-hand-r.X", {-4, -18, -4}, {4, 0, 4}},
        {"cerbe-naginata.X", {-1, -1, -30}, {1, 1, 50}},
        {"cerbe-shoulder-r.X", {-6, -6, -7}, {7, 6, 7}},
        {"cerbe-launch-r.X", {-3, 0, -7}, {3, 9, 9}},
        {"cerbe-arm-l.X", {-4, -20, -4}, {4, 2, 4}},
        {"cerbe-hand-l.X", {-4, -18, -4}, {4, 0, 4}},
        {"cerbe-shoulder-l.X", {-7, -6, -7}, {6, 6, 7}},
        {"cerbe-launch-l.X", {-3, 0, -7}, {3, 9, 9}},
        {"cerbe-leg-r.X", {-5, -33, -5}, {5, 2, 5}},
        {"cerbe-boots-r.X", {-6, -35.5f, -6}, {6, 0, 12}},
        {"cerbe-leg-l.X", {-5, -33, -5}, {5, 2, 5}},
        {"cerbe-boots-l.X", {-6, -35.5f, -6}, {6, 0, 12}},
        {"cerbe-emblem-1.X", {4, -14, -3}, {5, -8, 3}},
        {"cerbe-emblem-2.X", {-5, -14, -3}, {-4, -8, 3}},
        {"cerbe-blade.X", {-3, -1, -10}, {3, 1, 14}},
        {"cerbe-f-ball.x", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"cerbe-wall.x", {-2.5f, 0, -2.5f}, {2.5f, 5, 2.5f}},
        {"cerbe-option.x", {-5, -5, -5}, {5, 5, 5}},
        {"cerbe-chain.x", {-0.04f, -0.01f, -0.06f}, {0.04f, 0.01f, 0.06f}},
        {"cerbe-chain-f.x", {-0.05f, -0.05f, -0.07f}, {0.05f, 0.05f, 0.07f}},
    };
    for (const Box& b : boxes) folder.Write(std::string("mesh/cerbe/") + b.file, MarkerBoxX(b.lo, b.hi));
}

// Defined here so that the header needs none of these types; the bench's destructor has to stay in
// this file for the same reason, since unique_ptr needs the whole type to delete it.
struct RobotBench::Saved {
    GameState state;
    PlayerSlot slots[PLAYER_SLOT_COUNT];
    // The copies in both directions take their size from this array, so its length has to follow
    // that of g_NetInterp.
    NetInterp interp[6];
    NetPlayState play;
    uint8_t wading;
    D3DXVECTOR3 starts[2];
    D3DXMATRIX view;
    char logPath[sizeof g_DebugLogPath];
    Sound* footstep;
    Sound* main[2];
    Sound* sub;
    Sound* sword[2];
    Sound* change;
    Sound* charge;
    std::vector<uint8_t> stats;
};

// The members are built before this body runs, so the temporary folder is already the current
// folder and the relative paths below land in it. The whole block of saves must stay ahead of the
// first change to a global.
RobotBench::RobotBench() : saved_(new Saved) {
    Saved& s = *saved_;
    s.state = g_GameState;
    memcpy(s.slots, g_PlayerSlots, sizeof s.slots);
    memcpy((void*)s.interp, (const void*)g_NetInterp, sizeof s.interp);
    s.play = g_NetPlayState;
    s.wading = g_Arena.wading;
    s.starts[0] = g_Arena.startPosition[0];
    s.starts[1] = g_Arena.startPosition[1];
    s.view = g_ViewMatrix;
    memcpy(s.logPath, g_DebugLogPath, sizeof s.logPath);
    s.footstep = g_FootstepSounds[0];
    s.main[0] = g_MainWeaponSounds[0][0];
    s.main[1] = g_MainWeaponSounds[0][1];
    s.sub = g_SubWeaponSounds[0];
    s.sword[0] = g_SwordSounds[0][0];
    s.sword[1] = g_SwordSounds[0][1];
    s.change = g_ChangeSounds[0];
    s.charge = g_ChargeSounds[0];
    // Kept as raw bytes and only saved, not cleared: a test starts with whatever counts are there,
    // and its own changes are undone at the end.
    s.stats.assign((const uint8_t*)&g_BattleStats, (const uint8_t*)&g_BattleStats + sizeof g_BattleStats);
    // Explosions are not saved; they are reset here and again in the destructor, so that none
    // carries over from one test to the next.
    g_Explosions.ResetAll();

    WriteBaccFixtureFolder(folder);
    std::string log = folder.Path() + "/debug.txt";
    snprintf(g_DebugLogPath, sizeof g_DebugLogPath, "%s", log.c_str());
    ClearNetInterp();
    g_NetPlayState = NetPlayState{};
    g_GameState.soundOn = 1;
    g_GameState.gameMode = GAME_MODE_SINGLE;
    g_GameState.battleRule = 0;
    g_GameState.spaceArena = 0;
    g_Arena.wading = 0;
    g_Arena.startPosition[0] = D3DXVECTOR3(0, 0, -10);
    g_Arena.startPosition[1] = D3DXVECTOR3(0, 0, 10);
    // Every slot is emptied first, so that players left by an earlier test cannot join the two set
    // below.
    for (PlayerSlot& p : g_PlayerSlots) p = PlayerSlot{SLOT_EMPTY, 0, 0, 0, 0};
    g_PlayerSlots[0] = PlayerSlot{SLOT_HUMAN, 0, 6, 6, 0};
    g_PlayerSlots[1] = PlayerSlot{SLOT_COMPUTER, 1, 6, 6, 0};
    D3DXVECTOR3 eye(0, 2, -10), at(0, 1, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&g_ViewMatrix, &eye, &at, &up);

    folder.Write("wav/tone.wav", ToneWav(1, 22050, 16, 2000));
    // All the sounds load the same tone; they are told apart by object, not by what they play.
    for (Sound& sound : sounds) sound.Load("wav/tone.wav");
    g_FootstepSounds[0] = &sounds[FOOTSTEP];
    // The first main weapon entry is deliberately empty, so MAIN can only be heard through the
    // second.
    g_MainWeaponSounds[0][0] = nullptr;
    g_MainWeaponSounds[0][1] = &sounds[MAIN];
    g_SubWeaponSounds[0] = &sounds[SUB];
    g_SwordSounds[0][0] = &sounds[SWORD0];
    g_SwordSounds[0][1] = &sounds[SWORD1];
    g_ChangeSounds[0] = &sounds[CHANGE];
    g_ChargeSounds[0] = &sounds[CHARGE];
}

// The body runs before the members are destroyed, so the robots are released while the sounds, the
// platform and the folder still exist, and the global sound pointers are put back before the
// sounds they point at go.
RobotBench::~RobotBench() {
    for (Robot& r : g_Robots) {
        r.Release();
        // Robots are not among the saved state: whatever was in g_Robots before the bench, every
        // slot ends up absent.
        r.state = ROBOT_STATE_ABSENT;
    }
    Saved& s = *saved_;
    g_FootstepSounds[0] = s.footstep;
    g_MainWeaponSounds[0][0] = s.main[0];
    g_MainWeaponSounds[0][1] = s.main[1];
    g_SubWeaponSounds[0] = s.sub;
    g_SwordSounds[0][0] = s.sword[0];
    g_SwordSounds[0][1] = s.sword[1];
    g_ChangeSounds[0] = s.change;
    g_ChargeSounds[0] = s.charge;
    g_GameState = s.state;
    memcpy(g_PlayerSlots, s.slots, sizeof s.slots);
    memcpy((void*)g_NetInterp, (const void*)s.interp, sizeof s.interp);
    g_NetPlayState = s.play;
    g_Arena.wading = s.wading;
    g_Arena.startPosition[0] = s.starts[0];
    g_Arena.startPosition[1] = s.starts[1];
    g_ViewMatrix = s.view;
    memcpy((void*)&g_BattleStats, s.stats.data(), s.stats.size());
    g_Explosions.ResetAll();
    // The folder is removed once this body ends, so the log path into it must not stay behind.
    memcpy(g_DebugLogPath, s.logPath, sizeof s.logPath);
}

// A sound without a buffer is skipped, so this may be called whatever has been loaded.
void RobotBench::StopSounds() {
    for (Sound& sound : sounds)
        if (sound.buffer) sound.buffer->Stop();
}

std::string RobotBench::Log() const { return folder.Exists("debug.txt") ? folder.Read("debug.txt") : std::string(); }

// Tries all eight corners of each part's box in world space, because on a turned part any of them
// can be the lowest. A robot without parts gives 1e30.
float LowestPartY(Robot& r) {
    float lowest = 1e30f;
    for (int i = 0; i < r.partCount; ++i) {
        const Mesh& m = r.partMeshes[i];
        D3DXMATRIX world;
        r.partNodes[i].GetWorldMatrix(&world);
        for (int c = 0; c < 8; ++c) {
            // The three bits of c pick the maximum or minimum on x, y and z: c = 5 is maximum x,
            // minimum y, maximum z.
            D3DXVECTOR3 p(c & 1 ? m.boxMax.x : m.boxMin.x, c & 2 ? m.boxMax.y : m.boxMin.y,
                          c & 4 ? m.boxMax.z : m.boxMin.z);
            D3DXVECTOR3 w;
            D3DXVec3TransformCoord(&w, &p, &world);
            if (w.y < lowest) lowest = w.y;
        }
    }
    return lowest;
}

// Forward is (-sin, 0, cos) of the heading: 0 gives (0, 0, 1) and 90 gives (-1, 0, 0). Both nodes
// get the same pose, so the body starts without any lean or twist against the heading.
void PlaceUpright(Robot& r, float x, float y, float z, float heading) {
    const double a = heading * DEGREES_TO_RADIANS;
    const D3DXVECTOR3 f((float)-std::sin(a), 0.0f, (float)std::cos(a));
    r.headingNode.SetOrientation(f, D3DXVECTOR3(0, 1, 0));
    r.headingNode.SetLocalPosition(x, y, z);
    r.bodyNode.SetOrientation(f, D3DXVECTOR3(0, 1, 0));
    r.bodyNode.SetLocalPosition(x, y, z);
}

// The robot is always set up as slot 0, the slot whose sounds the bench fills. The battle rule
// goes into the global game state and stays there until something, such as the bench's destructor,
// puts it back.
void BeginSetupByHand(Robot& r, short kind, int battleRule, short team, bool workNode) {
    g_GameState.battleRule = battleRule;
    r.slot = 0;
    r.team = team;
    r.ResetRobotEffects(false);
    r.isLocal = true;
    r.kind = kind;
    if (workNode) {
        r.workSphereMesh.CreateSphere(1.0f, 3, 2, 1, 1, 1, 1);
        r.workNode.Attach(&r.workSphereMesh, 0, 0, 0, 1.0f);
    }
    // The heading and body nodes share this one sphere, so a change to the mesh shows on both.
    r.nodeSphereMesh.CreateSphere(1.0f, 3, 2, 1, 1, 1, 1);
    r.headingNode.Attach(&r.nodeSphereMesh, 0, 0, 0, 1.0f);
    r.bodyNode.Attach(&r.nodeSphereMesh, 0, 0, 0, 1.0f);
    r.headingNode.SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
    r.bodyNode.SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
    // Comes last, so that values a test writes into the kind block after this call are still there
    // when the kind's setup runs.
    r.ClearKindBlock();
}

// Copies the maxima as they stand, so the kind's setup must have set them by now; a maximum raised
// later does not refill its stock.
void FinishSetupByHand(Robot& r) {
    r.mainStock = r.mainStockMax;
    r.subStock = r.subStockMax;
    r.optionStock = r.optionStockMax;
    r.boost = r.maxBoost;
    r.state = ROBOT_STATE_ACTIVE;
}
