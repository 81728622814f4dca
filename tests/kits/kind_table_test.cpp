// Every kind of the kind table, set up from the generated tree as a battle sets it up, checked for
// what a kind's data can get wrong: something of the kind set up before it left in its motions or
// its tuning, a melee sphere on a node that is none of its parts, a size taken from a weapon mesh
// that is empty or out of all proportion to the mesh, a part tree with a loop, a part no channel
// animates or two channels fight over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"

namespace {

const char* const kKindNames[ROBOT_KIND_COUNT] = {"philo", "tarta", "cerbe", "icarus", "giga", "zeph", "bacc",
                                                  "masa",  "kaede", "gyges", "maika",  "shira", "joker"};

std::vector<short> KitKinds() {
    std::vector<short> kinds;
    for (short k = 0; k < ROBOT_KIND_COUNT; ++k)
        if (IsKindAvailable(k)) kinds.push_back(k);
    return kinds;
}

// What a kind's setup writes that a later kind's could leave behind: the motion tables, the
// tuning block, the melee spheres' radii, the effect colours and the bubble shield.
struct KindImage {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<size_t, const char*>> parts;

    template <class T>
    void Add(const char* what, const T& v) {
        parts.push_back({bytes.size(), what});
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    }
    void AddRange(const char* what, const void* from, const void* to) {
        parts.push_back({bytes.size(), what});
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(from), static_cast<const uint8_t*>(to));
    }
    std::string PartOf(size_t at) const {
        std::string what;
        for (const auto& p : parts)
            if (p.first <= at) what = std::string(p.second) + " +" + std::to_string(at - p.first);
        return what;
    }
};

KindImage ImageOf(const Robot& r) {
    KindImage image;
    image.Add("motion rotations", r.motionRotations);
    image.Add("motion positions", r.motionPositions);
    image.Add("motion durations", r.motionDurations);
    image.Add("melee sphere radii", r.weaponSphereRadii);
    image.AddRange("tuning block", &r.partRole, &r.flightCameraHeight + 1);
    image.Add("muzzle sprays", r.mainMuzzleParams);
    image.Add("launch sprays", r.subMuzzleParams);
    image.Add("flashes", r.mainFlashColour);
    image.Add("ring flashes", r.subFlashColour);
    image.Add("bursts", r.burstParams);
    image.Add("fourth burst's spread", r.effectBursts[3].velocityBox);
    image.Add("bubble shield", r.shieldBubbleNode.mesh);
    return image;
}

class EveryKind : public ::testing::TestWithParam<short> {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        g_GameState.battleRule = 0;
    }
    void TearDown() override { g_Robots[0].Release(), g_Robots[0].state = ROBOT_STATE_ABSENT; }

    Robot& SetUpAs(short kind) {
        Robot& r = g_Robots[0];
        r.Release();
        r.team = 0;
        r.Setup(true, 0, kind, false);
        return r;
    }

    RobotBench bench;
};

// The part a node is, or -1 for a node that is none of the robot's parts in use.
int PartOf(const Robot& r, const Object3D* node) {
    for (int p = 0; p < r.partCount && p < ROBOT_MAX_PARTS; ++p)
        if (node == &r.partNodes[p]) return p;
    return -1;
}

}  // namespace

TEST_P(EveryKind, NothingOfTheKindSetUpBeforeStays) {
    const short kind = GetParam();
    SetUpAs(kind);
    const KindImage own = ImageOf(SetUpAs(kind));
    for (short before : KitKinds()) {
        if (before == kind) continue;
        SetUpAs(before);
        const KindImage again = ImageOf(SetUpAs(kind));
        ASSERT_EQ(again.bytes.size(), own.bytes.size());
        for (size_t i = 0; i < own.bytes.size(); ++i)
            if (own.bytes[i] != again.bytes[i]) {
                ADD_FAILURE() << "after " << kKindNames[before] << ": " << own.PartOf(i) << " differs";
                break;
            }
    }
}

TEST_P(EveryKind, TheSpheresHangOnTheRobotsOwnParts) {
    Robot& r = SetUpAs(GetParam());
    for (int s = 0; s < BODY_SPHERE_COUNT; ++s) EXPECT_GE(PartOf(r, r.bodySphereNodes[s].parent), 0) << "body sphere " << s;
    EXPECT_GT(r.bodySphereRadius, 0.0f);
    for (int s = 0; s < WEAPON_SPHERE_COUNT; ++s) {
        if (r.weaponSphereRadii[s] == 0) continue;
        EXPECT_GT(r.weaponSphereRadii[s], 0.0f) << "melee sphere " << s;
        EXPECT_GE(PartOf(r, r.weaponSphereNodes[s].parent), 0) << "melee sphere " << s;
    }
}

// The sizes a kind takes from its weapon meshes: the kind's own step writes them; each is positive
// and at most three times what the slot's meshes measure at their node scales (a size taken in
// the wrong units or from an empty mesh is far out).
TEST_P(EveryKind, TheShotSizesFromTheWeaponMeshesArePositiveAndInProportionToThem) {
    Robot& r = SetUpAs(GetParam());
    const KitKind* kit = FindKind(GetParam())->kit;
    ASSERT_NE(kit, nullptr);
    if (!kit->meshSizes) return;
    float* sizes[6] = {&r.mainRadius, &r.mainLength, &r.subRadius, &r.subLength, &r.optionRadius, &r.optionLength};
    const char* names[6] = {"main radius", "main length", "sub radius", "sub length", "option radius", "option length"};
    const float kUnwritten = -12345.0f;
    for (float* s : sizes) *s = kUnwritten;
    kit->meshSizes(r);
    int written = 0;
    for (int i = 0; i < 6; ++i) {
        if (*sizes[i] == kUnwritten) continue;
        ++written;
        const Mesh* meshes = i < 2 ? r.mainMeshes : i < 4 ? r.subMeshes : r.optionMeshes;
        const Object3D* nodes = i < 2 ? r.mainNodes : i < 4 ? r.subNodes : r.optionNodes;
        float extent = 0;
        for (int m = 0; m < 4; ++m) {
            const D3DXVECTOR3 lo = meshes[m].boxMin, hi = meshes[m].boxMax;
            const float e = std::fmax(std::fmax(std::fmax(-lo.x, hi.x), std::fmax(-lo.y, hi.y)), std::fmax(-lo.z, hi.z));
            extent = std::fmax(extent, e * std::fmax(nodes[m].scale, kit->parts->partScale));
        }
        EXPECT_TRUE(std::isfinite(*sizes[i])) << names[i];
        EXPECT_GT(*sizes[i], 0.0f) << names[i];
        EXPECT_LE(*sizes[i], 3.0f * extent + 0.1f) << names[i] << ": the slot's meshes measure " << extent;
    }
    EXPECT_GT(written, 0) << "a mesh step that writes no size";
}

TEST_P(EveryKind, ThePartTreeHasNoLoopAndEveryPartIsOnOneChannel) {
    Robot& r = SetUpAs(GetParam());
    const KitPartTable& t = *FindKind(GetParam())->kit->parts;
    ASSERT_GT(r.partCount, 0);
    ASSERT_LE(r.partCount, ROBOT_MAX_PARTS);
    for (int p = 0; p < r.partCount; ++p) {
        int steps = 0;
        for (const Object3D* n = &r.partNodes[p]; n != &r.bodyNode; n = n->parent) {
            ASSERT_NE(n, nullptr) << "part " << p << " hangs on nothing";
            ASSERT_GE(PartOf(r, n), 0) << "part " << p << " hangs on a node that is no part";
            ASSERT_LE(++steps, r.partCount) << "part " << p << " is on a loop";
        }
        EXPECT_EQ(p == 0 || t.parents[p] < 0 || t.parents[p] == p, r.partNodes[p].parent == &r.bodyNode) << "part " << p;
    }
    std::vector<int> channels(r.partCount, 0);
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        ASSERT_GE(r.channelFirstPart[c], 0);
        ASSERT_LE(r.channelFirstPart[c] + r.channelPartCount[c], r.partCount) << "channel " << c;
        for (int p = r.channelFirstPart[c]; p < r.channelFirstPart[c] + r.channelPartCount[c]; ++p) ++channels[p];
    }
    // A kind may let two channels share the part where one's range ends and the next begins
    // (icarus's right upper arm); no part is on none, nor shared otherwise.
    for (int p = 0; p < r.partCount; ++p) {
        EXPECT_GE(channels[p], 1) << "part " << p << " is on no channel";
        if (channels[p] < 2) continue;
        bool seam = false;
        for (int c = 0; c + 1 < MOTION_CHANNEL_COUNT; ++c)
            seam = seam || (r.channelFirstPart[c] + r.channelPartCount[c] - 1 == p && r.channelFirstPart[c + 1] == p);
        EXPECT_TRUE(seam && channels[p] == 2) << "part " << p << " is on " << channels[p] << " channels";
    }
    for (int role = 0; role < PART_ROLE_COUNT; ++role)
        EXPECT_LT(r.partRole[role], r.partCount) << "role " << role;
}

INSTANTIATE_TEST_SUITE_P(KindTable, EveryKind, ::testing::ValuesIn(KitKinds()),
                         [](const ::testing::TestParamInfo<short>& info) { return std::string(kKindNames[info.param]); });
