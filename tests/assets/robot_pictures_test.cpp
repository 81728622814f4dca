// The robot kinds' models as the game loads them from the generated tree, set up by their kits:
// every part joins its parent at its joint, the bounding boxes the setup reads mean what it
// expects, and the robot stands with its feet on the ground. Standing, walking, guarding and
// striking are drawn offscreen from several sides into tests/robots/<kind>-<pose>.png in the build
// folder, for people to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset_folder.h"
#include "engine/device3d.h"
#include "engine/light.h"
#include "engine/mesh.h"
#include "engine/object3d.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/settings.h"
#include "kits/bacc_parts.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "robot/robot.h"
#include "tests/support/headless_app.h"
#include "tests/support/robot_pictures.h"
#include "tests/support/test_support.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"
#include "tools/assetgen/x_writer.h"

namespace {

const D3DCOLOR kSky = 0xFF5A6E8C;

struct View {
    D3DXVECTOR3 eye, at;
};

const View kFrontRight{{2.3f, 1.8f, 2.9f}, {0, 1.0f, -0.3f}};
const View kSide{{4.0f, 1.2f, -0.3f}, {0, 1.0f, -0.3f}};
const View kBackLeft{{-2.4f, 2.0f, -3.4f}, {0, 0.9f, -0.3f}};
const View kFront{{0, 1.2f, 3.9f}, {0, 1.0f, 0}};

// One quarter of a picture: a view of the robot holding a motion's pose.
struct Panel {
    View view;
    short motion;
};

class RobotPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(here.empty());
        ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
        ASSERT_TRUE(std::filesystem::exists(BuiltProgramFolder() + ".assetgen.stamp"));
        savedState = g_GameState;
        std::memcpy(savedColours, g_KindColours, sizeof savedColours);
        savedLight = g_Light;
        savedLightEnabled = g_LightEnabled;
        savedView = g_ViewMatrix;
        savedProjection = g_ProjMatrix;
        SetProgramFolderForTests(BuiltProgramFolder());
        scratch.Write("floor.x", FloorFile());
        ASSERT_EQ(floorMesh.Load((scratch.Path() + "/floor.x").c_str(), 0, 1), 1);
        floorNode.Attach(&floorMesh, 0, 0, 0, 1);
        SetDirectionalLight(D3DXVECTOR3(0.4f, -0.8f, -0.45f), D3DCOLORVALUE{1, 1, 1, 1});

        // The shared meshes the kit hangs its jets and bubble on, as game start-up loads them.
        AssetFolder mesh("mesh");
        g_JetMeshes[0].Load(mesh.Path("jet.x").c_str(), 0, 1);
        g_ShieldMeshes[0].Load(mesh.Path("shield-B.x").c_str(), 0, 1);
        SetDefaultKindColours();
        g_GameState.battleRule = 0;
        g_GameState.gameMode = 0;
        robot->team = 0;
        robot->Setup(true, 0, ROBOT_KIND_BACC, false);
        ASSERT_EQ(robot->state, ROBOT_STATE_ACTIVE);
        D3DCOLORVALUE c1, c2, c3;
        robot->ApplyKindColours(&c1, &c2, &c3);
        // Drawn at the origin, facing +Z.
        for (Object3D* n : {&robot->headingNode, &robot->bodyNode}) {
            n->SetLocalPosition(0, 0, 0);
            n->SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
        }
    }
    void TearDown() override {
        robot->Release();
        g_JetMeshes[0].Release();
        g_ShieldMeshes[0].Release();
        floorMesh.Release();
        SetProgramFolderForTests("");
        std::memcpy(g_KindColours, savedColours, sizeof savedColours);
        g_GameState = savedState;
        g_ViewMatrix = savedView;
        g_ProjMatrix = savedProjection;
        g_Light = savedLight;
        g_LightEnabled = savedLightEnabled;
    }

    void DrawRobot(bool bubble) {
        Robot& r = *robot;
        // The parts are drawn at a scale of about 0.02: without normalising, their normals would
        // come out fifty times too long and the lighting would burn out.
        g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
        for (int i = 0; i < r.partCount; ++i) r.partNodes[i].Draw();
        for (int e = 0; e < r.emblemCount; ++e) r.emblemNodes[e].Draw();
        g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
        if (!bubble) return;
        // The bubble shield as the weapon drawing puts it: before the root, facing the robot's way.
        D3DXVECTOR3 root, forward;
        r.partNodes[r.partRole[PART_ROLE_ROOT]].GetWorldPosition(&root);
        r.bodyNode.GetLocalAxisZ(&forward);
        D3DXVec3Normalize(&forward, &forward);
        D3DXVECTOR3 centre = root + forward * 1.5f;
        r.shieldBubbleNode.SetScale(r.shieldBubbleSize);
        r.shieldBubbleNode.SetLocalPosition(centre.x, centre.y, centre.z);
        r.shieldBubbleNode.SetOrientation(forward, D3DXVECTOR3(0, 1, 0));
        g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        g_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        r.shieldBubbleNode.Draw();
        g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    }

    // Draws four panels into one 640 x 480 picture; returns the smallest share of a panel's pixels
    // that the robot covers.
    float DrawSheet(const Panel (&panels)[4], const std::string& file, bool bubble = false) {
        assetgen::Image sheet(640, 480);
        float least = 1;
        for (int v = 0; v < 4; ++v) {
            HoldPose(*robot, panels[v].motion);
            D3DXVECTOR3 up(0, 1, 0);
            D3DXMatrixLookAtLH(&g_ViewMatrix, &panels[v].view.eye, &panels[v].view.at, &up);
            D3DXMatrixPerspectiveFovLH(&g_ProjMatrix, D3DX_PI / 4, 640.0f / 480.0f, 0.05f, 100.0f);
            g_Device->SetTransform(D3DTS_PROJECTION, &g_ProjMatrix);
            EXPECT_EQ(BeginFrame(kSky), 1);
            g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
            g_Device->SetRenderState(D3DRS_AMBIENT, 0xFF707070);
            g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
            g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            floorNode.Draw();
            std::vector<D3DCOLOR> floorOnly, pixels;
            ReadBackBufferPixels(g_Device, &floorOnly);
            DrawRobot(bubble);
            ReadBackBufferPixels(g_Device, &pixels);
            EndFrame();
            g_Device->SetTexture(0, nullptr);
            size_t robotPixels = 0;
            for (size_t i = 0; i < pixels.size(); ++i) robotPixels += pixels[i] != floorOnly[i];
            least = std::min(least, float(robotPixels) / float(pixels.size()));
            assetgen::Image shot(640, 480);
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    shot.At(x, y) = assetgen::FromArgb(pixels[size_t(y) * 640 + x] | 0xFF000000u);
            sheet.Draw(shot.Downsample(2), (v % 2) * 320, (v / 2) * 240);
        }
        std::filesystem::create_directories(here + "/robots");
        WriteFileBytes(here + "/robots/" + file, assetgen::EncodePng(sheet));
        return least;
    }

    static std::string CurrentFolder() {
        char cwd[4096];
        return getcwd(cwd, sizeof cwd) ? cwd : "";
    }

    // Taken before the scratch folder becomes the current one.
    std::string here = CurrentFolder();
    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
    TempProgramFolder scratch;
    Mesh floorMesh;
    Object3D floorNode;
    std::unique_ptr<Robot> robot = std::make_unique<Robot>();
    GameState savedState;
    uint8_t savedColours[KIND_COUNT][3][3];
    D3DLIGHT8 savedLight;
    int savedLightEnabled = 0;
    D3DXMATRIX savedView, savedProjection;
};

TEST_F(RobotPicturesTest, BaccIsBuiltFromTheGeneratedTreeWithItsPartsJoined) {
    const KitPartTable& t = kBaccParts;
    Robot& r = *robot;
    ASSERT_EQ(r.partCount, t.partCount);
    // Each part is checked in its marker colours, as loaded.
    AssetFolder folder(t.folder);
    for (int i = 0; i < t.partCount; ++i) {
        SCOPED_TRACE(t.partFiles[i]);
        ASSERT_NE(r.partMeshes[i].d3dxMesh, nullptr);
        Mesh m;
        ASSERT_EQ(m.Load(folder.Path(t.partFiles[i]).c_str(), 0xFF000000, 1), 1);
        bool marker = false;
        for (DWORD k = 0; k < m.materialCount; ++k) {
            const D3DCOLORVALUE& d = m.materials[k].Diffuse;
            const bool red = d.r == 1 && d.g == 0 && d.b == 0, white = d.r == 1 && d.g == 1 && d.b == 1,
                       green = d.r == 0 && d.g == 1 && d.b == 0;
            marker |= d.a == 1 && (red || white || green);
        }
        EXPECT_TRUE(marker) << "nothing for the body colours to replace";
        // The part covers its own joint, and its parent reaches the joint it hangs on.
        const float slack = 2.5f;
        for (float c : {m.boxMin.x - slack, m.boxMin.y - slack, m.boxMin.z - slack}) EXPECT_LE(c, 0.0f);
        for (float c : {m.boxMax.x + slack, m.boxMax.y + slack, m.boxMax.z + slack}) EXPECT_GE(c, 0.0f);
        if (i > 0) {
            const Mesh& p = r.partMeshes[t.parents[i]];
            const KitVec3& o = t.partOffsets[i];
            const D3DXVECTOR3 joint(o.x * 50, o.y * 50, o.z * 50);
            EXPECT_GE(joint.x, p.boxMin.x - slack);
            EXPECT_GE(joint.y, p.boxMin.y - slack);
            EXPECT_GE(joint.z, p.boxMin.z - slack);
            EXPECT_LE(joint.x, p.boxMax.x + slack);
            EXPECT_LE(joint.y, p.boxMax.y + slack);
            EXPECT_LE(joint.z, p.boxMax.z + slack);
        }
    }
    // What the setup read of the boxes: claws below the hands, body and head above their joints,
    // a plasma ball of a quarter unit, missiles a little over half a unit long.
    EXPECT_LT(r.partMeshes[r.partRole[PART_ROLE_RIGHT_HAND]].boxMin.y, -15.0f);
    EXPECT_GT(r.partMeshes[r.partRole[PART_ROLE_BODY]].boxMax.y, 15.0f);
    EXPECT_GT(r.partMeshes[r.partRole[PART_ROLE_HEAD]].boxMax.y, 8.0f);
    EXPECT_NEAR(r.mainRadius, 0.25f, 0.01f);
    EXPECT_NEAR(0.02f * r.subMeshes[0].boxMax.z * 2, 0.6f, 0.1f);
    EXPECT_GT(r.subRadius, 0.1f);
    EXPECT_LT(r.subRadius, 0.2f);
    for (Mesh* m : {&r.specialMesh, &r.mainMeshes[0], &r.subMeshes[0], &r.subMeshes[1], &r.subMeshes[2],
                    &r.emblemMeshes[0]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    // The emblem sits on the front of the chest; the body is about as tall as the robot.
    EXPECT_GT(r.emblemMeshes[0].boxMin.z, 10.0f);
    EXPECT_GT(r.bodySize, 1.2f);
    EXPECT_LT(r.bodySize, 2.7f);
}

TEST_F(RobotPicturesTest, BaccStandsWalksGuardsAndStrikesOnTheFloor) {
    Robot& r = *robot;
    // Standing, the soles touch the floor and nothing reaches below it.
    HoldPose(r, 0);
    float low, high, bootLow, bootHigh;
    RobotSpanY(r, &low, &high);
    WorldSpanY(r, r.partRole[PART_ROLE_RIGHT_FOOT], &bootLow, &bootHigh);
    EXPECT_NEAR(bootLow, 0.0f, 0.01f);
    EXPECT_NEAR(low, 0.0f, 0.01f);
    EXPECT_GT(high, 1.8f);
    EXPECT_LT(high, 2.8f);
    // Walking, the feet stay about level at the floor (the boxes' corners dip a little as the body
    // leans into the step).
    for (short m : {1, 2}) {
        SCOPED_TRACE(m);
        HoldPose(r, m);
        RobotSpanY(r, &low, &high);
        EXPECT_GT(low, -0.04f);
        EXPECT_LT(low, 0.1f);
    }
    // In the other ground poses a foot stays near the floor; deep lunges may press a toe into it.
    for (short m : {4, 7, 11, 12, 13, 14, 23, 24, 27, 28, 40}) {
        SCOPED_TRACE(m);
        HoldPose(r, m);
        RobotSpanY(r, &low, &high);
        EXPECT_GT(low, -0.12f);
        EXPECT_LT(low, 0.15f);
    }

    const Panel standing[4] = {{kFrontRight, 0}, {kSide, 0}, {kBackLeft, 0}, {kFront, 0}};
    EXPECT_GT(DrawSheet(standing, "bacc-standing.png"), 0.03f) << "the robot hardly shows";
    const Panel walking[4] = {{kFrontRight, 1}, {kSide, 1}, {kFrontRight, 2}, {kSide, 2}};
    EXPECT_GT(DrawSheet(walking, "bacc-walking.png"), 0.03f);
    const Panel guarding[4] = {{kFrontRight, 4}, {kSide, 4}, {kBackLeft, 4}, {kFront, 4}};
    EXPECT_GT(DrawSheet(guarding, "bacc-guarding.png", true), 0.03f);
    const Panel striking[4] = {{kFrontRight, 11}, {kSide, 11}, {kFrontRight, 12}, {kSide, 12}};
    EXPECT_GT(DrawSheet(striking, "bacc-striking.png"), 0.03f);
    const Panel chain[4] = {{kSide, 27}, {kSide, 28}, {kFrontRight, 40}, {kSide, 40}};
    EXPECT_GT(DrawSheet(chain, "bacc-second-chain-and-special.png"), 0.03f);
}

TEST_F(RobotPicturesTest, BaccWeaponMeshesShowAsTheGameDrawsThem) {
    Robot& r = *robot;
    struct Shown {
        Mesh* mesh;
        float scale;
        bool glowing;  // additive and unlit, turned to the camera
        D3DXVECTOR3 eye;
    } shown[4] = {
        {&r.subMeshes[0], 0.02f, false, {0.7f, 0.3f, 0.5f}},
        {&r.subMeshes[1], 0.02f, false, {0.7f, 0.3f, -0.5f}},
        {&r.mainMeshes[0], 1.5f, true, {0, 0, 2.2f}},
        {&r.specialMesh, 0.05f, true, {0, 2.5f, 4.0f}},
    };
    assetgen::Image sheet(640, 480);
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        Object3D node;
        node.Attach(shown[v].mesh, 0, 0, 0, shown[v].scale);
        D3DXVECTOR3 at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&g_ViewMatrix, &shown[v].eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&g_ProjMatrix, D3DX_PI / 4, 640.0f / 480.0f, 0.05f, 100.0f);
        g_Device->SetTransform(D3DTS_PROJECTION, &g_ProjMatrix);
        EXPECT_EQ(BeginFrame(0xFF000000), 1);
        g_Device->SetRenderState(D3DRS_LIGHTING, !shown[v].glowing);
        g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
        g_Device->SetRenderState(D3DRS_AMBIENT, 0xFF707070);
        g_Device->SetRenderState(D3DRS_ZWRITEENABLE, !shown[v].glowing);
        g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, shown[v].glowing);
        g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        if (shown[v].glowing && v == 2) node.LookAt(shown[v].eye.x, shown[v].eye.y, shown[v].eye.z);
        node.Draw();
        std::vector<D3DCOLOR> pixels;
        ReadBackBufferPixels(g_Device, &pixels);
        EndFrame();
        g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
        g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        g_Device->SetTexture(0, nullptr);
        size_t lit = 0;
        for (D3DCOLOR p : pixels) lit += (p & 0xFFFFFF) != 0;
        EXPECT_GT(lit, pixels.size() / 50) << "hardly shows";
        assetgen::Image shot(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) shot.At(x, y) = assetgen::FromArgb(pixels[size_t(y) * 640 + x] | 0xFF000000u);
        sheet.Draw(shot.Downsample(2), (v % 2) * 320, (v / 2) * 240);
    }
    std::filesystem::create_directories(here + "/robots");
    WriteFileBytes(here + "/robots/bacc-weapons.png", assetgen::EncodePng(sheet));
}

TEST_F(RobotPicturesTest, BaccPortraitIsRenderedFromItsModel) {
    const assetgen::RobotModel* model = assetgen::FindRobotModel("bacc");
    ASSERT_NE(model, nullptr);
    assetgen::RobotView view = model->portrait;
    view.background = assetgen::Rgba(40, 46, 60);
    assetgen::Image portrait =
        assetgen::RenderRobot(kBaccParts, assetgen::BuildRobotParts(*model), model->stand, 512, 352, view);
    // The robot fills a good part of the frame without being cut at its edges.
    size_t covered = 0, onEdge = 0;
    for (int y = 0; y < portrait.Height(); ++y)
        for (int x = 0; x < portrait.Width(); ++x) {
            if (portrait.At(x, y) == view.background) continue;
            ++covered;
            onEdge += x == 0 || y == 0 || x == portrait.Width() - 1 || y == portrait.Height() - 1;
        }
    EXPECT_GT(covered, size_t(portrait.Width() * portrait.Height() / 5));
    EXPECT_EQ(onEdge, 0u);
    std::filesystem::create_directories(here + "/robots");
    WriteFileBytes(here + "/robots/bacc-portrait.png", assetgen::EncodePng(portrait.Downsample(2)));
    EXPECT_TRUE(std::filesystem::exists(BuiltProgramFolder() + "png/bacc.png"));
}

}  // namespace
