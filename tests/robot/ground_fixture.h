// The stage of the ground-controller tests: the robot bench (a headless platform and bacc's
// files), real baccs set up in the slots a test asks for, an arena of hand-made quads with a floor
// at y 0, a driven clock, and every global the controller touches saved and put back.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/input_bits.h"
#include "platform/os/clock.h"
#include "platform/render/d3dx_math.h"
#include "robot/robot.h"
#include "tests/support/arena_quads.h"
#include "tests/support/robot_fixture.h"

class GroundStage : public ::testing::Test {
protected:
    GroundStage();
    ~GroundStage() override;
    void SetUp() override;
    void TearDown() override;

    // A bacc set up in the slot on the team, standing on the floor at (x, z) facing heading degrees
    // (0 = +Z, 90 = -X), posed once so that its parts and spheres are in place.
    Robot& AddBacc(short slot, short team, float x, float z, float heading = 0.0f, float y = 0.0f);
    // Moves a robot and poses it again.
    void Place(Robot& r, float x, float y, float z, float heading = 0.0f);
    // A two-sided quad of the arena from its four corners in order.
    void AddQuad(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, D3DXVECTOR3 d);

    std::unique_ptr<RobotBench> bench;
    ManualClock clock{100000};

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
    ArenaQuads quads_;
};

// The heading node's position and its heading in degrees.
D3DXVECTOR3 Feet(Robot& r);
float Heading(Robot& r);
