// Pictures of maika as the game draws it from the generated tree, written to robots/ of the build
// folder: resting in its flight attitude, firing its vulcan and missiles, and with its options out
// on their chains. The portrait is rendered from the same model.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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
#include "kits/maika_parts.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "robot/robot.h"
#include "tests/support/headless_app.h"
#include "tests/support/robot_pictures.h"
#include "tests/support/test_support.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"

void SetUpMaikaDirectly(Robot& r, int battleRule, short sentinel);  // maika_setup_test.cpp

namespace {

struct Panel {
    D3DXVECTOR3 eye, at;
};

// What a panel shows besides the craft.
enum Show { CRAFT, FIRING, OPTIONS };

const D3DXVECTOR3 kFrontLeft(-2.0f, 1.3f, 2.6f), kSide(3.2f, 0.9f, 0.2f), kBackRight(2.2f, 1.5f, -2.8f),
    kAbove(0.3f, 3.4f, -0.6f), kAt(0, 0.2f, 0.2f);

class MaikaPicturesTest : public ::testing::Test {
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
        // The craft flies a little above the floor, which shows its shadowless height.
        floorNode.Attach(&floorMesh, 0, -0.6f, 0, 1);
        SetDirectionalLight(D3DXVECTOR3(0.4f, -0.8f, -0.45f), D3DCOLORVALUE{1, 1, 1, 1});
        AssetFolder mesh("mesh");
        g_JetMeshes[0].Load(mesh.Path("jet.x").c_str(), 0, 1);
        SetDefaultKindColours();
        g_GameState.gameMode = 0;
        g_GameState.spaceArena = 0;
        SetUpMaikaDirectly(*robot, 0, 0);
        D3DCOLORVALUE c1, c2, c3;
        robot->ApplyKindColours(&c1, &c2, &c3);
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

    // The vulcan's rounds in a line ahead, a missile leaving with its flame behind it.
    void DrawFiring(Robot& r) {
        for (int k = 0; k < 3; ++k) {
            r.mainNodes[0].SetLocalPosition(0.33f, -0.1f, 1.6f + 1.5f * k);
            r.mainNodes[0].Draw();
        }
        r.subNodes[0].SetLocalPosition(-0.35f, -0.05f, 1.5f);
        r.subNodes[0].Draw();
        r.subNodes[1].SetLocalPosition(-0.35f, -0.05f, 1.5f - r.subLength * 0.5f);
        r.subNodes[1].Draw();
    }

    // The two options at the points the kit sends them to without a target, on their chains.
    void DrawOptions(Robot& r) {
        for (short i = 0; i < 2; ++i) {
            r.optionShots.live[i] = 1;
            r.optionShots.side[i] = i;
            D3DXVECTOR3 p;
            r.GetMaikaOptionTarget(&p, i);
            r.optionShots.position[i] = p;
            r.optionNodes[0].SetLocalPosition(p.x, p.y, p.z);
            r.optionNodes[0].Draw();
            r.DrawChain(i, 0);
            // The chain leaves lighting and z writes off and blending on.
            g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
            g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        }
    }

    // Four panels into one 640 x 480 picture; the smallest share of a panel the robot covers.
    float DrawSheet(const Panel (&panels)[4], Show show, const std::string& file) {
        Robot& r = *robot;
        assetgen::Image sheet(640, 480);
        float least = 1;
        for (int v = 0; v < 4; ++v) {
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
            r.partNodes[0].Draw();
            r.emblemNodes[0].Draw();
            if (show == FIRING) DrawFiring(r);
            if (show == OPTIONS) DrawOptions(r);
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

TEST_F(MaikaPicturesTest, RestsFiresAndLaunchesItsOptions) {
    const Panel views[4] = {{kFrontLeft, kAt}, {kSide, kAt}, {kBackRight, kAt}, {kAbove, kAt}};
    EXPECT_GT(DrawSheet(views, CRAFT, "maika-standing.png"), 0.02f) << "the craft hardly shows";
    const Panel firing[4] = {{kFrontLeft, D3DXVECTOR3(0, 0.1f, 1.5f)}, {kSide, D3DXVECTOR3(0, 0.1f, 1.5f)},
                             {kBackRight, D3DXVECTOR3(0, 0.1f, 1.5f)}, {kAbove, D3DXVECTOR3(0, 0.1f, 1.5f)}};
    EXPECT_GT(DrawSheet(firing, FIRING, "maika-firing.png"), 0.02f);
    const Panel options[4] = {{D3DXVECTOR3(-2.6f, 2.0f, 3.4f), kAt}, {D3DXVECTOR3(0, 1.6f, -4.6f), kAt},
                              {D3DXVECTOR3(0.3f, 5.0f, -0.8f), kAt}, {D3DXVECTOR3(3.8f, 1.2f, 2.4f), kAt}};
    EXPECT_GT(DrawSheet(options, OPTIONS, "maika-striking.png"), 0.02f);
}

TEST_F(MaikaPicturesTest, ThePortraitIsRenderedFromTheModel) {
    const assetgen::RobotModel* model = assetgen::FindRobotModel("maika");
    ASSERT_NE(model, nullptr);
    assetgen::RobotView view = model->portrait;
    view.background = assetgen::Rgba(40, 46, 60);
    assetgen::Image portrait =
        assetgen::RenderRobot(kMaikaParts, assetgen::BuildRobotParts(*model), model->stand, 512, 352, view);
    size_t covered = 0, onEdge = 0;
    for (int y = 0; y < portrait.Height(); ++y)
        for (int x = 0; x < portrait.Width(); ++x) {
            if (portrait.At(x, y) == view.background) continue;
            ++covered;
            onEdge += x == 0 || y == 0 || x == portrait.Width() - 1 || y == portrait.Height() - 1;
        }
    EXPECT_GT(covered, size_t(portrait.Width() * portrait.Height() / 10));
    EXPECT_EQ(onEdge, 0u) << "the whole craft in the frame";
    std::filesystem::create_directories(here + "/robots");
    WriteFileBytes(here + "/robots/maika-portrait.png", assetgen::EncodePng(portrait.Downsample(2)));
    EXPECT_TRUE(std::filesystem::exists(BuiltProgramFolder() + "png/maika.png"));
}

}  // namespace
