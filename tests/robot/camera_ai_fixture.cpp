/*
 * Builds a controlled stage for camera and computer-player tests on top of global game state.
 * SetUp starts a headless device, copies the globals aside and then overwrites them with fixed
 * values; tests place robots, walls and key presses on that base, and TearDown copies the old
 * values back. The copies depend on a single field list that is expanded three times, to declare,
 * save and restore. The pair helpers near the top work on robots built by Setup and need no stage,
 * only a started app.
 */
#include "tests/robot/camera_ai_fixture.h"

#include <cstring>
#include <vector>

#include "engine/device3d.h"
#include "engine/input.h"
#include "game/globals.h"
#include "game/arena.h"
#include "game/input_bits.h"
#include "platform/os/game_rand.h"
#include "robot/robot.h"
#include "robot/free_cameras.h"

// Every robot field the tests or the code under test write, by name.
#define STAGE_ROBOT_FIELDS(X)                                                                                    \
    X(state) X(team) X(kind) X(partRole) X(channelAction) X(channelMotion) X(dashState) X(airState) X(boost)     \
    X(rangedMode) X(lockTarget) X(lockOnSubTargets) X(subTargetKind) X(subTargetSlot) X(specialCounter)          \
    X(mainStock) X(subStock) X(mainRange) X(subRange) X(bodySphereRadius) X(canFly) X(weightClass) X(height)      \
    X(flightCameraHeight) X(manualLock) X(sideCameraFlag) X(cameraEyeHistory) X(cameraAtHistory)                  \
    X(cameraUpHistory) X(cameraTransitionFrames) X(cameraTransitionLength) X(cameraTransitionEye)                 \
    X(cameraLastAt) X(cameraTransitionRequest) X(cameraSeeThrough) X(cameraFollowing) X(sideCameraEye)           \
    X(viewMatrix) X(cameraDistance) X(mainShots) X(subShots) X(optionShots) X(bladeShots)

namespace {

// Taking references lets T be a whole array, so sizeof(T) covers every element where plain
// assignment would not compile. The copy is bitwise and runs no constructors, so a listed field
// must not own memory or other resources.
template <class T>
void CopyBytes(T& to, const T& from) {
    memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(T));
}

// Only these three values of a node survive a test; anything else changed on a node stays changed.
struct SavedNode {
    D3DXMATRIX local;
    Object3D* parent;
    float scale;
};

void SaveNode(SavedNode& s, const Object3D& n) { s = {n.local, n.parent, n.scale}; }
void RestoreNode(const SavedNode& s, Object3D& n) {
    n.local = s.local;
    n.parent = s.parent;
    n.scale = s.scale;
}

}  // namespace

// Each listed field becomes a member with the same name and type as in Robot, arrays included. A
// robot field that a test changes but the list omits would leak into later tests.
struct CameraAiStage::Saved {
    struct RobotFields {
#define STAGE_DECLARE(f) decltype(Robot::f) f;
        STAGE_ROBOT_FIELDS(STAGE_DECLARE)
#undef STAGE_DECLARE
        SavedNode heading, body, root, work;
    } robots[ROBOT_COUNT];
    GameState gameState;
    AiState aiStates[AI_STATE_COUNT];
    D3DXMATRIX freeCamera;
    float halfWidth, halfHeight;
    uint8_t keys[256], previousKeys[256];
    uint8_t joy[JOY_ITEM_COUNT], previousJoy[JOY_ITEM_COUNT];
    SavedNode scratch[2];
    D3DXVECTOR3 stars[ARENA_STARS];
};

// The order here is a contract with the destructor, which puts the matrices back by index.
ViewMatricesGuard::ViewMatricesGuard()
    : saved_{g_ViewMatrix, g_ProjMatrix, g_InvViewMatrix, g_ViewProjScreenMatrix, g_InvViewProjScreenMatrix} {}

ViewMatricesGuard::~ViewMatricesGuard() {
    g_ViewMatrix = saved_[0];
    g_ProjMatrix = saved_[1];
    g_InvViewMatrix = saved_[2];
    g_ViewProjScreenMatrix = saved_[3];
    g_InvViewProjScreenMatrix = saved_[4];
}

// The team is assigned before Setup runs, and success is read from the state Setup leaves. A
// failure in slot 0 returns at once, so slot 1 is then never set up.
bool SetUpBaccPair() {
    for (short slot = 0; slot < 2; ++slot) {
        Robot& r = g_Robots[slot];
        r.team = slot;
        r.Setup(slot == 0, slot, ROBOT_KIND_BACC, false);
        if (r.state != ROBOT_STATE_ACTIVE) return false;
    }
    return true;
}

// Both nodes receive the same position. PlaceRobot moves the heading alone, because on the stage
// the body hangs from it and follows.
void MoveRobotTo(short slot, D3DXVECTOR3 p) {
    g_Robots[slot].headingNode.SetLocalPosition(p.x, p.y, p.z);
    g_Robots[slot].bodyNode.SetLocalPosition(p.x, p.y, p.z);
}

// Defined here rather than in the header because unique_ptr needs the complete Saved type to
// destroy it.
CameraAiStage::CameraAiStage() = default;
CameraAiStage::~CameraAiStage() = default;

void CameraAiStage::SetUp() {
    app = std::make_unique<HeadlessApp>(RenderBackend::Recording);
    // A failure returns before saved_ exists. GoogleTest still calls TearDown, which therefore
    // checks the pointer before restoring.
    ASSERT_TRUE(app->started());
    views_ = std::make_unique<ViewMatricesGuard>();
    saved_ = std::make_unique<Saved>();
    for (short i = 0; i < ROBOT_COUNT; ++i) {
        Robot& r = g_Robots[i];
        Saved::RobotFields& s = saved_->robots[i];
#define STAGE_SAVE(f) CopyBytes(s.f, r.f);
        STAGE_ROBOT_FIELDS(STAGE_SAVE)
#undef STAGE_SAVE
        SaveNode(s.heading, r.headingNode);
        SaveNode(s.body, r.bodyNode);
        SaveNode(s.root, r.partNodes[0]);
        SaveNode(s.work, r.workNode);
    }
    CopyBytes(saved_->gameState, g_GameState);
    CopyBytes(saved_->aiStates, g_AiStates);
    saved_->freeCamera = g_FreeCameraMatrix;
    saved_->halfWidth = g_Arena.halfWidth;
    saved_->halfHeight = g_Arena.halfHeight;
    CopyBytes(saved_->keys, g_KeyState);
    CopyBytes(saved_->previousKeys, g_PrevKeyState);
    CopyBytes(saved_->joy, g_JoyState[0]);
    CopyBytes(saved_->previousJoy, g_PrevJoyState[0]);
    CopyBytes(saved_->stars, g_Arena.stars);
    SaveNode(saved_->scratch[0], g_ScratchNodes[0]);
    SaveNode(saved_->scratch[1], g_ScratchNodes[1]);

    // The loaded arena is not among the saved state: only its half sizes and stars come back, and
    // TearDown leaves it without meshes.
    g_Arena.Unload();
    g_Arena.halfWidth = 100.0f;
    g_Arena.halfHeight = 50.0f;
    ClearAiStates();
    g_GameState.spaceArena = 0;
    g_GameState.battleRule = 0;
    g_GameState.watchedSlot = -1;
    g_GameState.gameLevel = 2;
    g_GameState.frameCounter = 0;
    g_GameState.effectLevel = 2;
    g_GameState.keyReverse = 0;
    // Every control gets its own key, so pressing one cannot trigger another: control 0 uses key
    // 0x10, control 3 uses 0x13. SetControl looks the key up in this table.
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        g_GameState.keyboardKeys[c] = uint8_t(0x10 + c);
        g_GameState.joystickKeys[c] = 0;
    }
    memset(g_JoyState[0], 0, sizeof g_JoyState[0]);
    memset(g_PrevJoyState[0], 0, sizeof g_PrevJoyState[0]);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (short i = 0; i < ROBOT_COUNT; ++i) {
        Robot& r = g_Robots[i];
        // Robots start absent, so a test sees only those it activates through PlaceRobot.
        r.state = ROBOT_STATE_ABSENT;
        r.team = short(i % 2);
        r.kind = ROBOT_KIND_BACC;
        memset(r.partRole, 0, sizeof r.partRole);
        memset(r.channelAction, 0, sizeof r.channelAction);
        memset(r.channelMotion, 0, sizeof r.channelMotion);
        r.dashState = 0;
        r.airState = 0;
        r.boost = 100;
        r.rangedMode = 1;
        r.lockTarget = -1;
        r.lockOnSubTargets = 0;
        r.specialCounter = 0;
        r.mainStock = r.subStock = 10;
        r.mainRange = r.subRange = 60.0f;
        r.bodySphereRadius = 0.5f;
        r.canFly = 0;
        r.weightClass = 1;
        r.height = 1.5f;
        r.flightCameraHeight = 1.0f;
        r.manualLock = 0;
        r.sideCameraFlag = 0;
        // A zero up vector marks the history as unfilled, so the first chase camera update fills
        // it afresh. Tests clear cameraUpHistory[0] again to restart the camera.
        memset(static_cast<void*>(r.cameraEyeHistory), 0, sizeof r.cameraEyeHistory);
        memset(static_cast<void*>(r.cameraAtHistory), 0, sizeof r.cameraAtHistory);
        memset(static_cast<void*>(r.cameraUpHistory), 0, sizeof r.cameraUpHistory);
        r.cameraTransitionFrames = r.cameraTransitionLength = 0;
        r.cameraTransitionRequest = 0;
        r.cameraFollowing = 1;
        // Already the resting distance for this kind and weight class, so the shown distance has
        // no catching up to do.
        r.cameraDistance = 5.0f;
        r.viewMatrix = identity;
        memset(static_cast<void*>(&r.mainShots), 0, sizeof r.mainShots);
        memset(static_cast<void*>(&r.subShots), 0, sizeof r.subShots);
        memset(static_cast<void*>(&r.optionShots), 0, sizeof r.optionShots);
        memset(static_cast<void*>(&r.bladeShots), 0, sizeof r.bladeShots);
        // The chain is heading, body, root part, with the root 1 unit up. A heading node at (3, 0,
        // 4) thus puts the root part at (3, 1, 4).
        r.headingNode.parent = nullptr;
        r.headingNode.SetMatrix(&identity);
        r.bodyNode.parent = &r.headingNode;
        r.bodyNode.SetMatrix(&identity);
        r.partNodes[0].parent = &r.bodyNode;
        r.partNodes[0].SetMatrix(&identity);
        r.partNodes[0].SetLocalPosition(0.0f, 1.0f, 0.0f);
        r.workNode.parent = nullptr;
        r.workNode.SetMatrix(&identity);
    }
}

void CameraAiStage::TearDown() {
    // These two steps come before the early return, so the arena is emptied even when SetUp
    // stopped at the device.
    quads_.Clear();
    g_Arena.meshCount = g_Arena.collidingCount = 0;
    if (!saved_) return;
    for (short i = 0; i < ROBOT_COUNT; ++i) {
        Robot& r = g_Robots[i];
        const Saved::RobotFields& s = saved_->robots[i];
#define STAGE_RESTORE(f) CopyBytes(r.f, s.f);
        STAGE_ROBOT_FIELDS(STAGE_RESTORE)
#undef STAGE_RESTORE
        RestoreNode(s.heading, r.headingNode);
        RestoreNode(s.body, r.bodyNode);
        RestoreNode(s.root, r.partNodes[0]);
        RestoreNode(s.work, r.workNode);
    }
    CopyBytes(g_GameState, saved_->gameState);
    CopyBytes(g_AiStates, saved_->aiStates);
    g_FreeCameraMatrix = saved_->freeCamera;
    g_Arena.halfWidth = saved_->halfWidth;
    g_Arena.halfHeight = saved_->halfHeight;
    CopyBytes(g_KeyState, saved_->keys);
    CopyBytes(g_PrevKeyState, saved_->previousKeys);
    CopyBytes(g_JoyState[0], saved_->joy);
    CopyBytes(g_PrevJoyState[0], saved_->previousJoy);
    CopyBytes(g_Arena.stars, saved_->stars);
    RestoreNode(saved_->scratch[0], g_ScratchNodes[0]);
    RestoreNode(saved_->scratch[1], g_ScratchNodes[1]);
    ResetFreeLookCamera();
    // The generator cannot be read back: it goes back to the sequence a fresh program starts with.
    SeedRandomSequences(1);
    // The view matrices go back while the app still exists; the app goes last.
    views_.reset();
    app.reset();
}

// Touches only state, team and heading node, so other fields keep the values from SetUp or from
// the test. It can be called again on the same slot.
void CameraAiStage::PlaceRobot(short slot, short team, float x, float y, float z, float heading) {
    Robot& r = g_Robots[slot];
    r.state = ROBOT_STATE_ACTIVE;
    r.team = team;
    D3DXMATRIX m;
    // The forward axis is (sin a, 0, cos a) for angle a; heading 90 gives a = -90 degrees and so
    // (-1, 0, 0).
    D3DXMatrixRotationY(&m, -heading * D3DX_PI / 180.0f);  // heading 90 faces -X
    r.headingNode.SetMatrix(&m);
    // Must follow SetMatrix, whose matrix has no translation and would put the node back at the
    // origin.
    r.headingNode.SetLocalPosition(x, y, z);
}

// The assertion leaves only this helper: a rejected quad fails the test, but the calling code runs
// on.
void CameraAiStage::AddQuad(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, D3DXVECTOR3 d) { ASSERT_TRUE(quads_.Add(a, b, c, d)); }

// The room has no ceiling; a test that needs one adds it with AddFlat.
void CameraAiStage::AddBoxRoom(float half) {
    AddFlat(0.0f, half);
    AddWallAcrossZ(half, half);
    AddWallAcrossZ(-half, half);
    AddWallAcrossX(half, half);
    AddWallAcrossX(-half, half);
}

// Corners run around the edge, not in rows; swapping two neighbours would make the quad cross
// itself.
void CameraAiStage::AddFlat(float y, float half) {
    AddQuad({-half, y, -half}, {-half, y, half}, {half, y, half}, {half, y, -half});
}

void CameraAiStage::AddWallAcrossZ(float z, float halfWidth) {
    AddQuad({-halfWidth, -5, z}, {-halfWidth, 10, z}, {halfWidth, 10, z}, {halfWidth, -5, z});
}

void CameraAiStage::AddWallAcrossX(float x, float halfWidth) {
    AddQuad({x, -5, -halfWidth}, {x, 10, -halfWidth}, {x, 10, halfWidth}, {x, -5, halfWidth});
}

// Down without held is a fresh press, and down with held is a continued one, which matters to
// controls that act once per press. The state lasts until changed, so tests release a control with
// down false, which clears both frames by default.
void CameraAiStage::SetControl(int control, bool down, bool held) {
    uint8_t key = g_GameState.keyboardKeys[control];
    g_KeyState[key] = down ? 0x80 : 0;
    g_PrevKeyState[key] = held ? 0x80 : 0;
}
