/*
 * Poses a robot panel by panel, draws it over a floor and packs the shots into PNG sheets, with
 * separate checks of part trees, part meshes and portraits. The constructor copies the game
 * globals that setup and drawing overwrite, and the destructor writes them back. SetUp has to
 * return true before DrawSheet is called, because it loads the floor and sets the light, colours
 * and robot that each panel uses. Failures are reported through gtest, and DrawSheet also returns
 * a coverage figure for the caller to judge.
 */
#include "tests/kits/kit_picture_bench.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/asset_folder.h"
#include "engine/device3d.h"
#include "engine/light.h"
#include "game/globals.h"
#include "game/settings.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "tests/support/robot_pictures.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"

// Held through a pointer so that the header needs only a forward declaration; the bench's
// destructor is defined in this file, where the type is complete.
struct RobotPictureBench::Saved {
    GameState state;
    uint8_t colours[KIND_COUNT][3][3];
    D3DLIGHT8 light;
    int lightEnabled;
    D3DXMATRIX view, projection;
};

namespace {

// Gives an empty string when getcwd fails, for example on a path that does not fit the buffer;
// SetUp then refuses to go on.
std::string CurrentFolder() {
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
}

}  // namespace

void ExpectSoundPartTree(Robot& r) {
    for (int i = 0; i < r.partCount; ++i) {
        const Object3D* n = &r.partNodes[i];
        // The step limit ends the walk on a looped tree. A loop leaves n on some part and a broken
        // chain leaves it null, so both fail the comparison with the body node.
        int steps = 0;
        while (n && n != &r.bodyNode && steps <= ROBOT_MAX_PARTS) n = n->parent, ++steps;
        EXPECT_EQ(n, &r.bodyNode) << "part " << i << " does not hang from the body node";
    }
    // Counts the channels that move each part. A part in two overlapping ranges gets 2 and one
    // outside every range keeps 0, and both fail. The index test keeps a bad channel range from
    // writing outside the array.
    int owners[ROBOT_MAX_PARTS] = {};
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        for (int i = r.channelFirstPart[c]; i < r.channelFirstPart[c] + r.channelPartCount[c]; ++i)
            if (i >= 0 && i < ROBOT_MAX_PARTS) owners[i] += 1;
    for (int i = 0; i < r.partCount; ++i) EXPECT_EQ(owners[i], 1) << "part " << i;
}

// The robot must already be set up as the kind of the table: part meshes are loaded afresh from
// the folder, but each parent's box comes from the robot's own meshes. A mesh that fails to load
// ends the whole check at that part.
void ExpectPartsJoined(Robot& r, const KitPartTable& t) {
    AssetFolder folder(t.folder);
    for (int i = 0; i < t.partCount; ++i) {
        SCOPED_TRACE(t.partFiles[i]);
        Mesh m;
        ASSERT_EQ(m.Load(folder.Path(t.partFiles[i]).c_str(), 0xFF000000, 1), 1);
        bool marker = false;
        // One opaque material of exactly pure red, white or green is enough. The comparison has no
        // tolerance, so a red of 0.99 does not count.
        for (DWORD k = 0; k < m.materialCount; ++k) {
            const D3DCOLORVALUE& d = m.materials[k].Diffuse;
            const bool red = d.r == 1 && d.g == 0 && d.b == 0, white = d.r == 1 && d.g == 1 && d.b == 1,
                       green = d.r == 0 && d.g == 1 && d.b == 0;
            marker |= d.a == 1 && (red || white || green);
        }
        EXPECT_TRUE(marker) << "nothing for the body colours to replace";
        // The part's own origin is its joint, so the box must contain it to within 2.5 units on
        // each axis. A boxMin.x of 2 passes, since 2 - 2.5 is below 0, while 3 fails.
        const float slack = 2.5f;
        for (float c : {m.boxMin.x - slack, m.boxMin.y - slack, m.boxMin.z - slack}) EXPECT_LE(c, 0.0f);
        for (float c : {m.boxMax.x + slack, m.boxMax.y + slack, m.boxMax.z + slack}) EXPECT_GE(c, 0.0f);
        if (i > 0) {
            const Mesh& p = r.partMeshes[t.parents[i]];
            const KitVec3& o = t.partOffsets[i];
            // Scales the table's offset to the units of the parent's mesh box. An offset of 0.2
            // becomes 10, which a parent reaching to 8 still meets with the slack (10.5) and one
            // reaching to 7 does not (9.5).
            const D3DXVECTOR3 joint(o.x * 50, o.y * 50, o.z * 50);
            EXPECT_GE(joint.x, p.boxMin.x - slack);
            EXPECT_GE(joint.y, p.boxMin.y - slack);
            EXPECT_GE(joint.z, p.boxMin.z - slack);
            EXPECT_LE(joint.x, p.boxMax.x + slack);
            EXPECT_LE(joint.y, p.boxMax.y + slack);
            EXPECT_LE(joint.z, p.boxMax.z + slack);
        }
    }
}

// Members are built before this body runs, so the globals are copied as they stand once the app
// member exists. The working folder is read earlier still, because here is declared ahead of app.
RobotPictureBench::RobotPictureBench() : here(CurrentFolder()), saved_(new Saved) {
    Saved& s = *saved_;
    s.state = g_GameState;
    std::memcpy(s.colours, g_KindColours, sizeof s.colours);
    s.light = g_Light;
    s.lightEnabled = g_LightEnabled;
    s.view = g_ViewMatrix;
    s.projection = g_ProjMatrix;
}

// The meshes are released in the body, before any member is destroyed, so the app is still there
// when they go.
RobotPictureBench::~RobotPictureBench() {
    robot->Release();
    g_JetMeshes[0].Release();
    floorMesh_.Release();
    SetProgramFolderForTests("");
    Saved& s = *saved_;
    std::memcpy(g_KindColours, s.colours, sizeof s.colours);
    g_GameState = s.state;
    g_ViewMatrix = s.view;
    g_ProjMatrix = s.projection;
    g_Light = s.light;
    g_LightEnabled = s.lightEnabled;
}

bool RobotPictureBench::SetUp(short kind) { return SetUp(kind, nullptr); }

// When a setup function is given, kind is not used and the function alone decides what the robot
// becomes. The early returns leave the bench partly prepared, so a caller must stop on false.
bool RobotPictureBench::SetUp(short kind, const std::function<void(Robot&)>& setup) {
    if (here.empty()) {
        ADD_FAILURE() << "no working folder";
        return false;
    }
    if (!app.started()) {
        ADD_FAILURE() << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
        return false;
    }
    if (!std::filesystem::exists(BuiltProgramFolder() + ".assetgen.stamp")) {
        ADD_FAILURE() << "no generated asset tree";
        return false;
    }
    SetProgramFolderForTests(BuiltProgramFolder());
    // The floor goes through a scratch file because Mesh::Load reads from a path.
    scratch_.Write("floor.x", FloorFile());
    if (floorMesh_.Load((scratch_.Path() + "/floor.x").c_str(), 0, 1) != 1) {
        ADD_FAILURE() << "the floor did not load";
        return false;
    }
    floorNode_.Attach(&floorMesh_, 0, 0, 0, 1);
    SetDirectionalLight(D3DXVECTOR3(0.4f, -0.8f, -0.45f), D3DCOLORVALUE{1, 1, 1, 1});
    AssetFolder mesh("mesh");
    g_JetMeshes[0].Load(mesh.Path("jet.x").c_str(), 0, 1);
    SetDefaultKindColours();
    // Fixed values keep an earlier test's rule, mode or arena from changing what the setup
    // produces.
    g_GameState.battleRule = 0;
    g_GameState.gameMode = 0;
    g_GameState.spaceArena = 0;
    robot->team = 0;
    if (setup)
        setup(*robot);
    else
        robot->Setup(true, 0, kind, false);
    // The robot's state is the only sign of a refused setup looked at here, whichever way it was
    // set up.
    if (robot->state != ROBOT_STATE_ACTIVE) {
        ADD_FAILURE() << "the setup was refused";
        return false;
    }
    D3DCOLORVALUE c1, c2, c3;
    robot->ApplyKindColours(&c1, &c2, &c3);
    for (Object3D* n : {&robot->headingNode, &robot->bodyNode}) {
        n->SetLocalPosition(0, 0, 0);
        n->SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
    }
    return true;
}

// Returns the smallest share over the four panels, so one panel with the robot out of view brings
// the result down to about 0 however well the others are filled.
float RobotPictureBench::DrawSheet(const RobotPanel (&panels)[4], const std::string& file) {
    Robot& r = *robot;
    assetgen::Image sheet(640, 480);
    float least = 1;
    for (int v = 0; v < 4; ++v) {
        if (hold)
            hold(r, panels[v].motion);
        else
            HoldPose(r, panels[v].motion);
        D3DXVECTOR3 up(0, 1, 0);
        D3DXMatrixLookAtLH(&g_ViewMatrix, &panels[v].eye, &panels[v].at, &up);
        D3DXMatrixPerspectiveFovLH(&g_ProjMatrix, D3DX_PI / 4, 640.0f / 480.0f, 0.05f, 100.0f);
        g_Device->SetTransform(D3DTS_PROJECTION, &g_ProjMatrix);
        EXPECT_EQ(BeginFrame(0xFF5A6E8C), 1);
        g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
        g_Device->SetRenderState(D3DRS_AMBIENT, 0xFF707070);
        g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
        g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        floorNode_.Draw();
        // The floor is read back before the robot is drawn, so that robot pixels can be found by
        // difference. A robot pixel that matches the floor behind it goes uncounted.
        std::vector<D3DCOLOR> floorOnly, pixels;
        ReadBackBufferPixels(g_Device, &floorOnly);
        // Node scales also stretch the normals, which would make the lighting too bright or too
        // dark unless they are normalised.
        g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
        for (int i = 0; i < r.partCount; ++i)
            if (!drawsPart || drawsPart(r, i)) r.partNodes[i].Draw();
        for (int e = 0; e < r.emblemCount; ++e) r.emblemNodes[e].Draw();
        // Drawn before the second read-back, so whatever extra draws counts towards the coverage
        // too.
        if (extra) extra(r, v);
        g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
        ReadBackBufferPixels(g_Device, &pixels);
        EndFrame();
        g_Device->SetTexture(0, nullptr);
        size_t robotPixels = 0;
        // Each differing pixel adds 1. With 307200 pixels in a panel, 15360 changed ones give a
        // share of 0.05.
        for (size_t i = 0; i < pixels.size(); ++i) robotPixels += pixels[i] != floorOnly[i];
        least = std::min(least, float(robotPixels) / float(pixels.size()));
        assetgen::Image shot(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                shot.At(x, y) = assetgen::FromArgb(pixels[size_t(y) * 640 + x] | 0xFF000000u);
        // Each shot is halved to 320 x 240 and placed by row and column: panel 1 goes to (320, 0),
        // panel 2 to (0, 240) and panel 3 to (320, 240).
        sheet.Draw(shot.Downsample(2), (v % 2) * 320, (v / 2) * 240);
    }
    WritePicture(file, assetgen::EncodePng(sheet));
    return least;
}

// Uses the folder noted at construction, so a later change of working folder does not move the
// pictures.
void RobotPictureBench::WritePicture(const std::string& file, const std::string& png) {
    std::filesystem::create_directories(here + "/robots");
    WriteFileBytes(here + "/robots/" + file, png);
}

void RobotPictureBench::ExpectPortraitFromModel(const char* kind, int coverDivisor) {
    const assetgen::RobotModel* model = assetgen::FindRobotModel(kind);
    ASSERT_NE(model, nullptr);
    assetgen::RobotView view = model->portrait;
    // A known background lets covered pixels be told apart by exact comparison.
    view.background = assetgen::Rgba(40, 46, 60);
    assetgen::Image portrait =
        assetgen::RenderRobot(*model->table, assetgen::BuildRobotParts(*model), model->stand, 512, 352, view);
    // A covered pixel on the outermost row or column means the robot is probably cut off by the
    // frame, so none is allowed.
    size_t covered = 0, onEdge = 0;
    for (int y = 0; y < portrait.Height(); ++y)
        for (int x = 0; x < portrait.Width(); ++x) {
            if (portrait.At(x, y) == view.background) continue;
            ++covered;
            onEdge += x == 0 || y == 0 || x == portrait.Width() - 1 || y == portrait.Height() - 1;
        }
    // The division is in whole numbers: 512 x 352 is 180224, so a divisor of 8 asks for more than
    // 22528 covered pixels.
    EXPECT_GT(covered, size_t(portrait.Width() * portrait.Height() / coverDivisor));
    EXPECT_EQ(onEdge, 0u) << "the whole robot in the frame";
    WritePicture(std::string(kind) + "-portrait.png", assetgen::EncodePng(portrait.Downsample(2)));
    EXPECT_TRUE(std::filesystem::exists(BuiltProgramFolder() + "png/" + kind + ".png"));
}
