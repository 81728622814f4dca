/*
 * Builds a repeatable scene for each test and afterwards puts back the globals it saved. SetUp
 * first copies them into a snapshot, then starts the bench, installs the driven clock and lays a
 * floor; a later copy would record test values instead. Tests add robots through AddBacc, which
 * works on the global robot slots, and further surfaces through AddQuad. TearDown drops the bench
 * and the quads, then writes the snapshot back.
 */
#include "tests/robot/ground_fixture.h"

#include <cmath>
#include <cstring>

#include "engine/device3d.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/globals.h"
#include "game/sound_effects.h"
#include "platform/os/game_rand.h"
#include "robot/computer_player.h"
#include "robot/message_log.h"
#include "robot/robot_points.h"

struct GroundStage::Saved {
    AiState ai[AI_STATE_COUNT];
    float halfWidth, halfHeight;
    uint8_t hasWater;
    short meshCount, collidingCount;
    D3DXMATRIX view, proj, inv, vps, ivps;
    D3DXMATRIX scratch[2];
    Object3D* scratchParent[2];
    float scratchScale[2];
    Sound* beep;
    Sound* touch;
    Sound* dash;
    uint16_t messageSlots[MESSAGE_LOG_LINES], messageIds[MESSAGE_LOG_LINES];
    uint32_t messageTime;
};

// Defaulted here and not in the header, because unique_ptr needs the complete Saved type to
// destroy it.
GroundStage::GroundStage() = default;
GroundStage::~GroundStage() = default;

void GroundStage::SetUp() {
    saved_ = std::make_unique<Saved>();
    Saved& s = *saved_;
    memcpy(s.ai, g_AiStates, sizeof s.ai);
    s.halfWidth = g_Arena.halfWidth;
    s.halfHeight = g_Arena.halfHeight;
    s.hasWater = g_Arena.hasWater;
    s.meshCount = g_Arena.meshCount;
    s.collidingCount = g_Arena.collidingCount;
    s.view = g_ViewMatrix;
    s.proj = g_ProjMatrix;
    s.inv = g_InvViewMatrix;
    s.vps = g_ViewProjScreenMatrix;
    s.ivps = g_InvViewProjScreenMatrix;
    for (int i = 0; i < 2; ++i) {
        s.scratch[i] = g_ScratchNodes[i].local;
        s.scratchParent[i] = g_ScratchNodes[i].parent;
        s.scratchScale[i] = g_ScratchNodes[i].scale;
    }
    s.beep = g_BeepSound;
    s.touch = g_TouchSounds[0];
    s.dash = g_DashSounds[0];
    memcpy(s.messageSlots, g_MessageSlots, sizeof s.messageSlots);
    memcpy(s.messageIds, g_MessageIds, sizeof s.messageIds);
    s.messageTime = g_MessageTime;

    bench = std::make_unique<RobotBench>();
    // A failed assertion here ends SetUp and skips the test body, but GoogleTest still runs
    // TearDown; the snapshot is already filled, so it can be written back.
    ASSERT_TRUE(bench->app.started());
    SetTestClock(&clock);
    SeedRandomSequences(1);
    ClearAiStates();
    g_Arena.Unload();
    // The bounds reach 100 on x and z and 50 on y, while the floor quad below ends at 60: between
    // 60 and 100 a robot is in bounds with no floor under it.
    g_Arena.halfWidth = 100.0f;
    g_Arena.halfHeight = 50.0f;
    g_Arena.hasWater = 0;
    g_GameState.localSlot = 0;
    g_GameState.watchedSlot = -1;
    g_GameState.effectLevel = 2;
    g_GameState.sparkCount = 3;
    g_GameState.frameCounter = 0;
    g_GameState.keyReverse = 0;
    g_GameState.replayPlaying = 0;
    D3DXMatrixPerspectiveFovLH(&g_ProjMatrix, D3DX_PI / 4, 640.0f / 480.0f, 0.1f, 1000.0f);
    g_BeepSound = nullptr;
    // A bench sound takes the place of the touch sound, so a test can ask Playing(CHARGE) whether
    // a touch was heard.
    g_TouchSounds[0] = &bench->sounds[RobotBench::CHARGE];
    g_DashSounds[0] = nullptr;
    AddQuad({-60, 0, -60}, {-60, 0, 60}, {60, 0, 60}, {60, 0, -60});
}

void GroundStage::TearDown() {
    bench.reset();
    quads_.Clear();
    SetTestClock(nullptr);
    SeedRandomSequences(1);
    if (!saved_) return;
    Saved& s = *saved_;
    memcpy(g_AiStates, s.ai, sizeof s.ai);
    g_Arena.halfWidth = s.halfWidth;
    g_Arena.halfHeight = s.halfHeight;
    g_Arena.hasWater = s.hasWater;
    g_Arena.meshCount = s.meshCount;
    g_Arena.collidingCount = s.collidingCount;
    g_ViewMatrix = s.view;
    g_ProjMatrix = s.proj;
    g_InvViewMatrix = s.inv;
    g_ViewProjScreenMatrix = s.vps;
    g_InvViewProjScreenMatrix = s.ivps;
    for (int i = 0; i < 2; ++i) {
        g_ScratchNodes[i].local = s.scratch[i];
        g_ScratchNodes[i].parent = s.scratchParent[i];
        g_ScratchNodes[i].scale = s.scratchScale[i];
    }
    g_BeepSound = s.beep;
    g_TouchSounds[0] = s.touch;
    g_DashSounds[0] = s.dash;
    memcpy(g_MessageSlots, s.messageSlots, sizeof s.messageSlots);
    memcpy(g_MessageIds, s.messageIds, sizeof s.messageIds);
    g_MessageTime = s.messageTime;
}

Robot& GroundStage::AddBacc(short slot, short team, float x, float z, float heading, float y) {
    // The reference is to the global slot, so it stays valid when other robots are added; a second
    // call for the same slot sets up the same robot again.
    Robot& r = g_Robots[slot];
    r.team = team;
    r.Setup(slot == 0, slot, ROBOT_KIND_BACC, false);
    EXPECT_EQ(r.state, ROBOT_STATE_ACTIVE);
    r.airState = 0;
    r.recoveryFrames = 0;
    for (int c = 0; c < 4; ++c) r.channelAction[c] = ROBOT_ACTION_IDLE;  // as after the first frame
    // The cooldown starts as already run out, so a lock press counts from the first frame.
    r.lockCooldown = 7;
    r.dashDirection = D3DXVECTOR3(0, 0, 0);
    r.lockSwitch = r.lockDirHeld = 0;
    Place(r, x, y, z, heading);
    return r;
}

void GroundStage::Place(Robot& r, float x, float y, float z, float heading) {
    PlaceUpright(r, x, y, z, heading);
    const short idle[4] = {0, 0, 0, 0};
    r.Animate(idle, false);
}

// A failed ASSERT_TRUE returns from this helper only: the test is marked as failed but runs on.
void GroundStage::AddQuad(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, D3DXVECTOR3 d) { ASSERT_TRUE(quads_.Add(a, b, c, d)); }

D3DXVECTOR3 Feet(Robot& r) { return HeadingPosition(r); }

// The third matrix row is the node's forward axis; its x and z parts give the heading.
float Heading(Robot& r) { return HeadingDegrees(r.headingNode.local._31, r.headingNode.local._33); }
