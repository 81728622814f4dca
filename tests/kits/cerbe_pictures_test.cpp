// cerbe as the game loads it from the generated tree: a consistent record standing on the ground,
// parts joined at their joints, the bounding boxes meaning what the setup and the weapons read,
// and pictures of it standing, firing and striking in tests/robots/ of the build folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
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
#include "kits/cerbe_parts.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "robot/robot.h"
#include "tests/support/headless_app.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"
#include "tests/support/test_support.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"
#include "tools/assetgen/x_writer.h"

namespace {

bool PartTreeIsSound(Robot& r) {
    for (int i = 0; i < r.partCount; ++i) {
        const Object3D* n = &r.partNodes[i];
        int steps = 0;
        while (n && n != &r.bodyNode && steps <= ROBOT_MAX_PARTS) n = n->parent, ++steps;
        if (n != &r.bodyNode) return false;
    }
    return true;
}

struct Panel {
    D3DXVECTOR3 eye, at;
    short motion;
};

// Far enough back for the whole robot with its naginata raised.
const D3DXVECTOR3 kFrontRight(2.9f, 2.0f, 3.6f), kSide(4.8f, 1.4f, 0), kBackLeft(-2.9f, 2.2f, -3.9f),
    kFront(0, 1.5f, 4.7f), kAt(0, 1.2f, 0);

class CerbePicturesTest : public ::testing::Test {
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
        AssetFolder mesh("mesh");
        g_JetMeshes[0].Load(mesh.Path("jet.x").c_str(), 0, 1);
        SetDefaultKindColours();
        g_GameState.battleRule = 0;
        g_GameState.gameMode = 0;
        g_GameState.spaceArena = 0;
        robot->team = 0;
        robot->Setup(true, 0, ROBOT_KIND_CERBE, false);
        ASSERT_EQ(robot->state, ROBOT_STATE_ACTIVE);
        D3DCOLORVALUE c1, c2, c3;
        robot->ApplyKindColours(&c1, &c2, &c3);
        for (Object3D* n : {&robot->headingNode, &robot->bodyNode}) {
            n->SetLocalPosition(0, 0, 0);
            n->SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
        }
    }
    void TearDown() override {
        robot->Release();
        g_JetMeshes[0].Release();
        floorMesh.Release();
        SetProgramFolderForTests("");
        std::memcpy(g_KindColours, savedColours, sizeof savedColours);
        g_GameState = savedState;
        g_ViewMatrix = savedView;
        g_ProjMatrix = savedProjection;
        g_Light = savedLight;
        g_LightEnabled = savedLightEnabled;
    }

    // Four panels into one 640 x 480 picture; the smallest share of a panel the robot covers.
    float DrawSheet(const Panel (&panels)[4], const std::string& file) {
        Robot& r = *robot;
        assetgen::Image sheet(640, 480);
        float least = 1;
        for (int v = 0; v < 4; ++v) {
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
            floorNode.Draw();
            std::vector<D3DCOLOR> floorOnly, pixels;
            ReadBackBufferPixels(g_Device, &floorOnly);
            g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
            for (int i = 0; i < r.partCount; ++i) r.partNodes[i].Draw();
            for (int e = 0; e < r.emblemCount; ++e) r.emblemNodes[e].Draw();
            g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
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

TEST_F(CerbePicturesTest, SetUpFromTheGeneratedTreeItIsAConsistentRecord) {
    Robot& r = *robot;
    const KitPartTable& t = kCerbeParts;
    for (int i = 0; i < t.partCount; ++i) EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << t.partFiles[i];
    for (int e = 0; e < 2; ++e) EXPECT_NE(r.emblemMeshes[e].d3dxMesh, nullptr) << e;
    for (Mesh* m : {&r.bladeMesh, &r.mainMeshes[0], &r.subMeshes[0], &r.optionMeshes[0], &r.optionMeshes[1],
                    &r.optionMeshes[2]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    EXPECT_TRUE(PartTreeIsSound(r));
    int owners[ROBOT_MAX_PARTS] = {};
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        for (int i = r.channelFirstPart[c]; i < r.channelFirstPart[c] + r.channelPartCount[c]; ++i) owners[i] += 1;
    for (int i = 0; i < r.partCount; ++i) EXPECT_EQ(owners[i], 1) << "part " << i;
    EXPECT_GT(r.bodySphereRadius, 0.3f);
    for (int s = 0; s < 4; ++s) EXPECT_GT(r.weaponSphereRadii[s], 0.0f) << s;
    EXPECT_GT(r.bodySize, 1.0f);
    EXPECT_LT(r.bodySize, 2.5f);

    // Each part carries a marker colour, covers its joint, and its parent reaches that joint.
    AssetFolder folder(t.folder);
    for (int i = 0; i < t.partCount; ++i) {
        SCOPED_TRACE(t.partFiles[i]);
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
    // What the setup and the weapons read of the boxes: the head above its joint, the left fist
    // below its wrist where the fireballs leave, a naginata reaching forward from the grip, a
    // fireball of about 0.45 and options of about 0.45.
    EXPECT_GT(r.partMeshes[r.partRole[PART_ROLE_HEAD]].boxMax.y, 10.0f);
    EXPECT_LT(r.partMeshes[r.partRole[PART_ROLE_LEFT_HAND]].boxMin.y, -14.0f);
    EXPECT_GT(r.partMeshes[CERBE_NAGINATA].boxMax.z, 40.0f);
    EXPECT_LT(r.partMeshes[CERBE_NAGINATA].boxMin.z, -30.0f);
    EXPECT_NEAR(r.mainRadius, 0.45f, 0.02f);
    EXPECT_NEAR(r.optionRadius, 0.45f, 0.1f);
    EXPECT_GT(r.emblemMeshes[0].boxMin.x, 3.0f);  // out on the right arm
    EXPECT_LT(r.emblemMeshes[1].boxMax.x, -3.0f);  // out on the left arm
}

TEST_F(CerbePicturesTest, StandsFiresAndStrikesOnTheFloor) {
    Robot& r = *robot;
    HoldPose(r, 0);
    float low, high;
    RobotSpanY(r, &low, &high);
    EXPECT_NEAR(low, 0.0f, 0.02f) << "the stand's feet on the ground";
    EXPECT_GT(high, 2.0f);
    EXPECT_LT(high, 2.7f);
    for (short m : {1, 2, 4, 5, 7, 9, 12, 14, 16, 24, 28, 30, 41}) {
        SCOPED_TRACE(m);
        HoldPose(r, m);
        RobotSpanY(r, &low, &high);
        EXPECT_GT(low, -0.15f);
        EXPECT_LT(low, 0.2f);
    }
    const Panel standing[4] = {{kFrontRight, kAt, 0}, {kSide, kAt, 0}, {kBackLeft, kAt, 0}, {kFront, kAt, 0}};
    EXPECT_GT(DrawSheet(standing, "cerbe-standing.png"), 0.03f) << "the robot hardly shows";
    const Panel firing[4] = {{kFrontRight, kAt, 5}, {kSide, kAt, 5}, {kFrontRight, kAt, 9}, {kFrontRight, kAt, 41}};
    EXPECT_GT(DrawSheet(firing, "cerbe-firing.png"), 0.03f);
    const Panel striking[4] = {{kFrontRight, kAt, 11}, {kSide, kAt, 12}, {kFrontRight, kAt, 14}, {kSide, kAt, 16}};
    EXPECT_GT(DrawSheet(striking, "cerbe-striking.png"), 0.03f);
    const Panel chain[4] = {{kFrontRight, kAt, 4}, {kFrontRight, kAt, 24}, {kSide, kAt, 28}, {kFrontRight, kAt, 30}};
    EXPECT_GT(DrawSheet(chain, "cerbe-guard-and-second-chain.png"), 0.03f);
}

TEST_F(CerbePicturesTest, ThePortraitIsRenderedFromTheModel) {
    const assetgen::RobotModel* model = assetgen::FindRobotModel("cerbe");
    ASSERT_NE(model, nullptr);
    assetgen::RobotView view = model->portrait;
    view.background = assetgen::Rgba(40, 46, 60);
    assetgen::Image portrait =
        assetgen::RenderRobot(kCerbeParts, assetgen::BuildRobotParts(*model), model->stand, 512, 352, view);
    size_t covered = 0, onEdge = 0;
    for (int y = 0; y < portrait.Height(); ++y)
        for (int x = 0; x < portrait.Width(); ++x) {
            if (portrait.At(x, y) == view.background) continue;
            ++covered;
            onEdge += x == 0 || y == 0 || x == portrait.Width() - 1 || y == portrait.Height() - 1;
        }
    // A slender robot with a long pole: it fills less of the wide frame than bacc does.
    EXPECT_GT(covered, size_t(portrait.Width() * portrait.Height() / 10));
    EXPECT_EQ(onEdge, 0u);
    std::filesystem::create_directories(here + "/robots");
    WriteFileBytes(here + "/robots/cerbe-portrait.png", assetgen::EncodePng(portrait.Downsample(2)));
    EXPECT_TRUE(std::filesystem::exists(BuiltProgramFolder() + "png/cerbe.png"));
}

}  // namespace
