// The robot kinds' models as the game loads them from the generated tree: every file the kit opens
// is there, the part meshes join at their joints, the bounding boxes the setup reads mean what it
// expects, and the robot stands with its feet on the ground. Each pose is drawn offscreen from four
// sides into tests/robots/<kind>-<pose>.png in the build folder, for people to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/asset_folder.h"
#include "engine/device3d.h"
#include "engine/light.h"
#include "engine/mesh.h"
#include "engine/object3d.h"
#include "kits/bacc_parts.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"
#include "tools/assetgen/x_writer.h"

namespace {

const D3DCOLOR kSky = 0xFF5A6E8C;

// A robot's parts loaded from its folder and hung in the node tree as the kit hangs them: the root
// on the body node with the part scale, every other part on its parent with scale 1, each at its
// table offset scaled as ScaleMotions scales it.
class PosedRobot {
public:
    explicit PosedRobot(const KitPartTable& table) : table_(table) {
        AssetFolder folder(table.folder);
        for (int i = 0; i < table.partCount; ++i) loaded_[i] = meshes_[i].Load(folder.Path(table.partFiles[i]).c_str(), 0xFF000000, 1);
        for (int i = 0; i < table.partCount; ++i) {
            nodes_[i].parent = i == 0 ? &body_ : &nodes_[table.parents[i]];
            nodes_[i].Attach(&meshes_[i], 0, 0, 0, i == 0 ? table.partScale : 1.0f);
        }
    }

    bool Loaded(int part) const { return loaded_[part] != 0; }
    Mesh& PartMesh(int part) { return meshes_[part]; }
    Object3D& Node(int part) { return nodes_[part]; }

    // The kind's colours in place of the marker colours, as the game applies them.
    void Colour(const uint8_t colours[3][3]) {
        const float marker[3][3] = {{1, 0, 0}, {1, 1, 1}, {0, 1, 0}};
        const float alpha[3] = {0.97f, 0.98f, 0.99f};
        for (int i = 0; i < table_.partCount; ++i)
            for (int c = 0; c < 3; ++c)
                meshes_[i].ReplaceColor(marker[c][0], marker[c][1], marker[c][2], 1, colours[c][0] / 255.0f,
                                        colours[c][1] / 255.0f, colours[c][2] / 255.0f, alpha[c]);
    }

    void Pose(const KitQuat* rotations) {
        const float f = table_.partScale * 50;
        for (int i = 0; i < table_.partCount; ++i) {
            const KitQuat& q = rotations[i];
            nodes_[i].SetQuaternion(D3DXQUATERNION(q.x, q.y, q.z, q.w));
            const KitVec3& o = table_.partOffsets[i];
            nodes_[i].SetPosition(o.x * f, o.y * f, o.z * f);
        }
    }

    // The lowest and highest world y of the part's mesh box corners.
    void WorldSpanY(int part, float* low, float* high) {
        D3DXMATRIX world;
        nodes_[part].GetWorldMatrix(&world);
        const D3DXVECTOR3& a = meshes_[part].boxMin;
        const D3DXVECTOR3& b = meshes_[part].boxMax;
        *low = INFINITY, *high = -INFINITY;
        for (int k = 0; k < 8; ++k) {
            D3DXVECTOR3 corner(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z), w;
            D3DXVec3TransformCoord(&w, &corner, &world);
            *low = std::min(*low, w.y);
            *high = std::max(*high, w.y);
        }
    }

    void Draw() {
        for (int i = 0; i < table_.partCount; ++i) nodes_[i].Draw();
    }

private:
    const KitPartTable& table_;
    Object3D body_;
    Mesh meshes_[KIT_MAX_PARTS];
    Object3D nodes_[KIT_MAX_PARTS];
    int loaded_[KIT_MAX_PARTS] = {};
};

// The floor: light and dark squares of half a unit, so that the feet can be seen standing on it.
std::string FloorFile() {
    assetgen::MeshBuilder floor;
    assetgen::MeshMaterial m;
    m.diffuse = {0.62f, 0.64f, 0.6f, 1};
    uint32_t light = floor.AddMaterial(m);
    m.diffuse = {0.42f, 0.45f, 0.42f, 1};
    uint32_t dark = floor.AddMaterial(m);
    for (int i = -8; i < 8; ++i)
        for (int j = -8; j < 8; ++j)
            floor.AddPlane(0.5f, 0.5f, (i + j) & 1 ? light : dark,
                           assetgen::Affine::Translate({i * 0.5f + 0.25f, 0, j * 0.5f + 0.25f}) *
                               assetgen::Affine::RotateX(assetgen::kPi / 2));
    return assetgen::EncodeXText(floor, "floor");
}

struct View {
    D3DXVECTOR3 eye, at;
};

// Front three-quarter, side, back three-quarter and straight from the front.
const View kViews[4] = {
    {{2.3f, 1.8f, 2.9f}, {0, 1.0f, -0.3f}},
    {{4.0f, 1.2f, -0.3f}, {0, 1.0f, -0.3f}},
    {{-2.4f, 2.0f, -3.4f}, {0, 0.9f, -0.3f}},
    {{0, 1.2f, 3.9f}, {0, 1.0f, 0}},
};

class RobotPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(here.empty());
        ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
        ASSERT_TRUE(std::filesystem::exists(BuiltProgramFolder() + ".assetgen.stamp"));
        SetProgramFolderForTests(BuiltProgramFolder());
        scratch.Write("floor.x", FloorFile());
        ASSERT_EQ(floorMesh.Load((scratch.Path() + "/floor.x").c_str(), 0, 1), 1);
        floorNode.Attach(&floorMesh, 0, 0, 0, 1);
        SetDirectionalLight(D3DXVECTOR3(0.4f, -0.8f, -0.45f), D3DCOLORVALUE{1, 1, 1, 1});
    }
    void TearDown() override {
        floorMesh.Release();
        SetProgramFolderForTests("");
    }

    // Draws the robot from the four views into one 640 x 480 sheet; returns the share of each view's
    // pixels that show neither sky nor floor, the smallest of the four.
    float DrawSheet(PosedRobot& robot, const std::string& file) {
        assetgen::Image sheet(640, 480);
        float least = 1;
        for (int v = 0; v < 4; ++v) {
            D3DXVECTOR3 up(0, 1, 0);
            D3DXMatrixLookAtLH(&g_ViewMatrix, &kViews[v].eye, &kViews[v].at, &up);
            D3DXMatrixPerspectiveFovLH(&g_ProjMatrix, D3DX_PI / 4, 640.0f / 480.0f, 0.05f, 100.0f);
            g_Device->SetTransform(D3DTS_PROJECTION, &g_ProjMatrix);
            EXPECT_EQ(BeginFrame(kSky), 1);
            g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
            g_Device->SetRenderState(D3DRS_AMBIENT, 0xFF707070);
            g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
            g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            floorNode.Draw();
            std::vector<D3DCOLOR> floorOnly;
            ReadBackBufferPixels(g_Device, &floorOnly);
            // The parts are drawn at a scale of about 0.02: without normalising, their normals would
            // come out fifty times too long and the lighting would burn out.
            g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
            robot.Draw();
            g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
            std::vector<D3DCOLOR> pixels;
            ReadBackBufferPixels(g_Device, &pixels);
            EndFrame();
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
};

const uint8_t kBaccColours[3][3] = {{0, 33, 10}, {64, 32, 0}, {50, 0, 0}};

TEST_F(RobotPicturesTest, BaccStandsOnItsFeetWithItsPartsJoined) {
    const KitPartTable& t = kBaccParts;
    const assetgen::RobotModel* model = assetgen::FindRobotModel("bacc");
    ASSERT_NE(model, nullptr);
    PosedRobot robot(t);
    for (int i = 0; i < t.partCount; ++i) {
        SCOPED_TRACE(t.partFiles[i]);
        ASSERT_TRUE(robot.Loaded(i));
        // Every part carries at least one colour the game replaces.
        const Mesh& m = robot.PartMesh(i);
        bool marker = false;
        for (DWORD k = 0; k < m.materialCount; ++k) {
            const D3DCOLORVALUE& d = m.materials[k].Diffuse;
            const bool red = d.r == 1 && d.g == 0 && d.b == 0, white = d.r == 1 && d.g == 1 && d.b == 1,
                       green = d.r == 0 && d.g == 1 && d.b == 0;
            marker |= d.a == 1 && (red || white || green);
        }
        EXPECT_TRUE(marker);
        // The part covers its own joint, and its parent reaches the joint it hangs on.
        const float slack = 2.5f;
        for (float c : {m.boxMin.x - slack, m.boxMin.y - slack, m.boxMin.z - slack}) EXPECT_LE(c, 0.0f);
        for (float c : {m.boxMax.x + slack, m.boxMax.y + slack, m.boxMax.z + slack}) EXPECT_GE(c, 0.0f);
        if (i > 0) {
            const Mesh& p = robot.PartMesh(t.parents[i]);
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

    // The boxes the setup reads: claws hang below the hands, the body and head rise above their joints.
    EXPECT_LT(robot.PartMesh(t.roles[4]).boxMin.y, -15.0f);
    EXPECT_GT(robot.PartMesh(t.roles[1]).boxMax.y, 15.0f);
    EXPECT_GT(robot.PartMesh(t.roles[2]).boxMax.y, 8.0f);

    robot.Colour(kBaccColours);
    robot.Pose(model->stand);
    // Standing, the soles touch the floor and nothing reaches below it.
    float lowest = INFINITY, highest = -INFINITY;
    for (int i = 0; i < t.partCount; ++i) {
        float low, high;
        robot.WorldSpanY(i, &low, &high);
        lowest = std::min(lowest, low);
        highest = std::max(highest, high);
    }
    float bootLow, bootHigh;
    robot.WorldSpanY(t.roles[13], &bootLow, &bootHigh);
    EXPECT_NEAR(bootLow, 0.0f, 0.01f);
    EXPECT_NEAR(lowest, 0.0f, 0.01f);
    EXPECT_GT(highest, 1.8f);
    EXPECT_LT(highest, 2.8f);

    EXPECT_GT(DrawSheet(robot, "bacc-standing.png"), 0.03f) << "the robot hardly shows";

    // The portrait is rendered from the same model; a large copy is kept beside the pictures.
    assetgen::RobotView view = model->portrait;
    view.background = assetgen::Rgba(40, 46, 60);
    assetgen::Image portrait = assetgen::RenderRobot(t, assetgen::BuildRobotParts(*model), model->stand, 512, 352, view);
    WriteFileBytes(here + "/robots/bacc-portrait.png", assetgen::EncodePng(portrait.Downsample(2)));
}

TEST_F(RobotPicturesTest, BaccWeaponMeshesHaveTheSizesTheSetupReads) {
    AssetFolder folder(kBaccParts.folder);
    for (int w = 0; w < kBaccParts.weaponMeshCount; ++w) {
        const KitWeaponMesh& e = kBaccParts.weaponMeshes[w];
        SCOPED_TRACE(e.file);
        Mesh m;
        ASSERT_EQ(m.Load(folder.Path(e.file).c_str(), e.colorKey, 1), 1);
        EXPECT_GT(m.boxMax.x, 0.0f);
    }
    Mesh plazma, missile, emblem;
    ASSERT_EQ(plazma.Load(folder.Path("bacc-plazma.X").c_str(), 0, 1), 1);
    ASSERT_EQ(missile.Load(folder.Path("bacc-missile-2.x").c_str(), 0xFF000000, 1), 1);
    ASSERT_EQ(emblem.Load(folder.Path(kBaccParts.emblems[0].file).c_str(), 0xFF000000, 1), 1);
    // Shot sizes: a plasma ball of a quarter unit, a missile a little over half a unit long.
    EXPECT_NEAR(1.5f * plazma.boxMax.x / 3, 0.25f, 0.01f);
    EXPECT_NEAR(0.02f * missile.boxMax.z * 2, 0.6f, 0.1f);
    EXPECT_GT(0.02f * missile.boxMax.x, 0.1f);
    // The emblem sits on the front of the chest.
    EXPECT_GT(emblem.boxMin.z, 10.0f);
}

}  // namespace
