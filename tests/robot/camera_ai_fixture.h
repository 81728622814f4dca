// A small battle stage for the camera and computer-player tests: a headless device, hand-made arena
// rooms, six robots placed by hand (no kind set up) and every global the two touch saved and put back.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/game_state.h"
#include "platform/render/d3dx_math.h"
#include "robot/computer_player.h"
#include "tests/support/arena_quads.h"
#include "tests/support/headless_app.h"

// Puts back the view, the projection and the matrices derived from them.
class ViewMatricesGuard {
public:
    ViewMatricesGuard();
    ~ViewMatricesGuard();
    ViewMatricesGuard(const ViewMatricesGuard&) = delete;
    ViewMatricesGuard& operator=(const ViewMatricesGuard&) = delete;

private:
    D3DXMATRIX saved_[5];
};

// Slots 0 (red, this machine's) and 1 (blue) set up as baccs from the program folder's kit files;
// true when both are in play.
bool SetUpBaccPair();
// Puts a set-up robot's heading and body nodes at p.
void MoveRobotTo(short slot, D3DXVECTOR3 p);

class CameraAiStage : public ::testing::Test {
protected:
    CameraAiStage();
    ~CameraAiStage() override;
    void SetUp() override;
    void TearDown() override;

    // Robot in the slot, active, on the team, its heading node at (x, y, z) facing the heading
    // (degrees, 0 = +Z), its root part 1 unit above the feet.
    void PlaceRobot(short slot, short team, float x, float y, float z, float heading = 0.0f);
    // A two-sided quad of the arena (both faces collide) from its four corners in order.
    void AddQuad(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, D3DXVECTOR3 d);
    // A floor at y 0 and four walls at |x| = half and |z| = half.
    void AddBoxRoom(float half);
    // A level square (floor or ceiling) at height y, |x| and |z| <= half.
    void AddFlat(float y, float half);
    // A wall across the x axis at z = z, spanning |x| <= halfWidth and y from -5 to 10.
    void AddWallAcrossZ(float z, float halfWidth = 20.0f);
    // A wall across the z axis at x = x.
    void AddWallAcrossX(float x, float halfWidth = 20.0f);

    // Key states for one control: down now (and before, when held).
    void SetControl(int control, bool down, bool held = false);

    std::unique_ptr<HeadlessApp> app;

private:
    std::unique_ptr<ViewMatricesGuard> views_;
    struct Saved;
    std::unique_ptr<Saved> saved_;
    ArenaQuads quads_;
};
