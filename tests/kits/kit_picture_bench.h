// A robot of one kind set up from the generated asset tree in a real OpenGL context, posed in its
// motions and drawn over a chequered floor into picture sheets in tests/robots/ of the build
// folder, for people to look at. Everything the bench changes is put back when it goes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/mesh.h"
#include "engine/object3d.h"
#include "kits/kit_table.h"
#include "game/game_state.h"
#include "platform/render/d3dx_math.h"
#include "robot/robot.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

// One panel of a sheet: where the camera stands and looks, and the motion held.
struct RobotPanel {
    D3DXVECTOR3 eye, at;
    short motion;
};

// Every part hangs from the body node through its parents without a cycle, and each is moved by
// exactly one channel.
void ExpectSoundPartTree(Robot& r);
// Each part mesh of the kind's folder carries a marker colour, covers its joint, and its parent's
// mesh reaches that joint.
void ExpectPartsJoined(Robot& r, const KitPartTable& t);

class RobotPictureBench {
public:
    RobotPictureBench();
    ~RobotPictureBench();
    RobotPictureBench(const RobotPictureBench&) = delete;
    RobotPictureBench& operator=(const RobotPictureBench&) = delete;

    // Sets the robot up as the kind, coloured, at the origin facing +Z; false (with the reason
    // reported) when there is no context or tree, or the setup was refused.
    bool SetUp(short kind);
    // The same with the kind's own setup in place of Robot::Setup, for a kind not yet offered.
    bool SetUp(short kind, const std::function<void(Robot&)>& setup);
    // Four panels into one 640 x 480 picture; the smallest share of a panel the robot covers.
    float DrawSheet(const RobotPanel (&panels)[4], const std::string& file);
    // Writes an image already encoded as PNG beside the sheets.
    void WritePicture(const std::string& file, const std::string& png);
    // Renders the kind's portrait from its model as the generator does and writes it beside the
    // sheets: the whole robot in the frame, covering more than 1 / coverDivisor of it, and the
    // tree's own portrait written.
    void ExpectPortraitFromModel(const char* kind, int coverDivisor);

    // A kind that is not animated (maika flies in its flight attitude) poses a panel by hold
    // instead of holding the motion; extra draws what a panel shows besides the robot (its shots).
    std::function<void(Robot&, short motion)> hold;
    std::function<void(Robot&, int panel)> extra;
    // Where set, only the parts it admits are drawn (a kind's drawing rules, say).
    std::function<bool(Robot&, int part)> drawsPart;

    std::string here;
    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
    std::unique_ptr<Robot> robot = std::make_unique<Robot>();

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
    TempProgramFolder scratch_;
    Mesh floorMesh_;
    Object3D floorNode_;
};
