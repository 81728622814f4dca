/*
 * Fills an Arena from its number. Thirteen loaders share LoadStandard; the city, empty space,
 * asteroid field and custom arena have their own. Each writes its parameters into the arena first,
 * then reads mesh files into slots, and attaches instances only after every load was accepted, so
 * a false return leaves changed parameters but no newly attached instance. On ordinary attempts a
 * missing folder makes the loader fail; with skipMissingMeshes set it carries on without it. The
 * city and asteroid loaders depend on placement tables filled during static initialisation.
 */
#include "game/arena_catalogue.h"

#include <cstdio>

#include "engine/asset_folder.h"
#include "game/arena.h"
#include "game/arena_layout.h"
#include "game/settings.h"
#include "platform/os/paths.h"

namespace {

// The quaternion is in D3DX order x, y, z, w and of unit length: the squares of entry 0 are about
// 0.268 + 0.055 + 0.001 + 0.676 = 1. A row added here should keep to that, as a rotation needs it.
struct AsteroidPlacement {
    D3DXVECTOR3 position;
    D3DXQUATERNION orientation;
};

// Row i becomes instance i. No coordinate goes beyond 36 units from the origin, which keeps the
// rocks' centres inside the half width and half height of 50 in the catalogue. A missing row would
// still compile and give a rock at the origin with an all-zero quaternion, so ASTEROID_INSTANCES
// and the rows must change together.
const AsteroidPlacement kAsteroids[ASTEROID_INSTANCES] = {
    {{3.86476f, -7.75058f, 3.27176f}, {0.518021f, 0.234428f, 0.030917f, 0.822035f}},  // 0
    {{-15.0923f, 0.570676f, 6.65217f}, {-0.454533f, -0.303081f, 0.678812f, 0.490669f}},  // 1
    {{-18.3154f, 14.0796f, 13.9902f}, {-0.650308f, 0.136861f, 0.273067f, -0.695559f}},  // 2
    {{-15.6061f, -5.1999f, 25.6619f}, {-0.680877f, 0.001393f, -0.721499f, -0.125875f}},  // 3
    {{26.5954f, -1.0043f, 19.3803f}, {-0.320521f, 0.391941f, -0.307381f, -0.805708f}},  // 4
    {{4.8745f, -5.3521f, -10.3206f}, {0.617659f, 0.251646f, 0.74396f, 0.041175f}},  // 5
    {{-5.3335f, -14.1541f, -29.0806f}, {0.005647f, -0.751976f, -0.389858f, 0.531518f}},  // 6
    {{14.5101f, 4.1212f, 18.8793f}, {0.792914f, -0.573293f, -0.206058f, -0.012772f}},  // 7
    {{-27.7511f, 13.4384f, -4.3016f}, {-0.59944f, 0.426278f, 0.571622f, 0.363602f}},  // 8
    {{-24.5758f, -22.6004f, 1.7247f}, {0.200315f, -0.434492f, -0.361588f, -0.800215f}},  // 9
    {{-7.9224f, -28.0606f, -0.6949f}, {0.556644f, -0.795736f, -0.225626f, 0.077746f}},  // 10
    {{-20.106f, -20.0884f, -23.2204f}, {-0.201397f, -0.473584f, 0.39914f, -0.758844f}},  // 11
    {{-10.1506f, -32.431f, 11.4936f}, {-0.930776f, -0.307654f, 0.065314f, -0.186385f}},  // 12
    {{23.2632f, 25.699f, 10.5682f}, {-0.339806f, -0.400591f, 0.4911f, -0.694896f}},  // 13
    {{26.8777f, -9.5185f, 16.4548f}, {0.261383f, 0.238944f, -0.237868f, 0.904436f}},  // 14
    {{16.9263f, -21.9096f, 8.9103f}, {-0.18416f, 0.938105f, -0.152217f, -0.250747f}},  // 15
    {{6.1465f, 6.9331f, -10.6893f}, {-0.291739f, 0.683481f, -0.051576f, -0.667144f}},  // 16
    {{17.3047f, -12.0586f, -15.5553f}, {0.257747f, 0.652028f, -0.681341f, 0.210241f}},  // 17
    {{4.2676f, 3.292f, -35.0491f}, {0.59938f, 0.039208f, 0.523714f, 0.604094f}},  // 18
    {{-15.0858f, -17.5602f, 7.3917f}, {-0.301627f, 0.699256f, -0.470943f, 0.445281f}},  // 19
    {{-32.1155f, -2.2883f, -10.131f}, {0.163009f, 0.712726f, -0.600023f, 0.324688f}},  // 20
    {{-0.2615f, 35.7038f, 1.2682f}, {-0.886826f, -0.106749f, 0.001626f, -0.449601f}},  // 21
    {{-1.9591f, 12.8822f, -15.4617f}, {0.152533f, 0.114307f, -0.944915f, 0.266088f}},  // 22
    {{26.533f, -18.3504f, 6.6889f}, {0.057214f, 0.525804f, -0.338917f, -0.778069f}},  // 23
    {{-10.9771f, -19.4364f, -16.1611f}, {-0.790693f, -0.282812f, -0.130584f, 0.527039f}},  // 24
    {{-7.7798f, -31.4065f, 19.6191f}, {0.02175f, -0.577416f, -0.495148f, -0.648803f}},  // 25
    {{-23.5274f, -1.4642f, 4.1518f}, {0.175039f, -0.848981f, 0.333084f, 0.371009f}},  // 26
    {{-12.7022f, -16.0029f, -4.9429f}, {0.212204f, 0.48411f, -0.143253f, -0.836711f}},  // 27
    {{24.5863f, -21.4111f, -14.9452f}, {-0.350195f, -0.835362f, 0.147489f, 0.397216f}},  // 28
    {{-11.7821f, 22.9357f, -21.7546f}, {-0.696836f, -0.69783f, -0.162652f, -0.031574f}},  // 29
    {{5.5689f, 9.1658f, 25.8138f}, {-0.299983f, -0.147466f, -0.025648f, 0.942129f}},  // 30
    {{2.5726f, 23.7441f, 2.5533f}, {-0.670343f, -0.638704f, -0.285386f, -0.247492f}},  // 31
    {{-5.7495f, 9.2821f, 25.3203f}, {0.699198f, 0.579444f, 0.418014f, 0.025126f}},  // 32
    {{16.4175f, -15.9272f, 19.9125f}, {-0.671658f, 0.159814f, -0.701799f, -0.175539f}},  // 33
    {{-2.1867f, -17.6502f, 21.6468f}, {0.306205f, 0.578254f, -0.744421f, -0.133037f}},  // 34
    {{-1.2124f, -18.1295f, -2.9584f}, {0.61103f, 0.337999f, -0.484233f, -0.527179f}},  // 35
    {{-9.4566f, -1.8161f, -23.5054f}, {0.809891f, -0.313738f, 0.149362f, -0.472585f}},  // 36
    {{-14.6471f, 29.2735f, -0.233f}, {0.310205f, 0.390524f, 0.306735f, -0.810665f}},  // 37
    {{1.6255f, 25.4237f, -21.7132f}, {-0.76903f, -0.416492f, -0.44406f, 0.194774f}},  // 38
    {{18.6464f, 11.327f, -5.4385f}, {-0.84239f, -0.16203f, 0.115289f, -0.500834f}},  // 39
    {{-5.5338f, 31.469f, 18.2814f}, {0.873074f, -0.14178f, -0.110238f, -0.453308f}},  // 40
    {{16.7837f, 12.7061f, 6.8939f}, {-0.262418f, -0.352633f, 0.00301f, 0.898208f}},  // 41
    {{-18.453f, -27.8518f, 17.1914f}, {-0.225666f, -0.409425f, 0.413396f, -0.781377f}},  // 42
    {{7.3359f, -33.7092f, 10.7691f}, {0.316552f, -0.811594f, -0.458869f, -0.174785f}},  // 43
    {{-12.2926f, 13.0959f, 31.3616f}, {0.652306f, 0.550799f, -0.359406f, 0.376756f}},  // 44
    {{13.9565f, -9.477f, -32.0929f}, {0.320617f, 0.674622f, -0.421331f, 0.514363f}},  // 45
    {{-1.6435f, -6.5133f, 23.8679f}, {0.708447f, -0.623426f, -0.225102f, -0.24243f}},  // 46
    {{-8.6147f, -21.8587f, -25.908f}, {-0.343558f, 0.466572f, 0.728419f, 0.365628f}},  // 47
    {{-20.4117f, 4.974f, 29.1461f}, {-0.45106f, 0.476562f, 0.153215f, -0.73889f}},  // 48
    {{12.1178f, 15.87f, 15.242f}, {0.111418f, -0.522475f, -0.826619f, -0.176937f}},  // 49
    {{-33.8935f, 9.1901f, 1.4304f}, {0.173187f, -0.109629f, -0.975536f, -0.079482f}},  // 50
    {{15.6633f, -5.5876f, -5.9565f}, {-0.525183f, 0.615882f, -0.584988f, 0.051585f}},  // 51
    {{16.3877f, -30.6304f, 11.5516f}, {-0.268619f, 0.264647f, -0.522171f, -0.764947f}},  // 52
    {{-30.0702f, 15.5333f, 5.7386f}, {0.184453f, 0.124565f, -0.436313f, -0.871832f}},  // 53
    {{22.6372f, 24.1994f, -3.9887f}, {-0.480234f, -0.833703f, -0.251579f, -0.104994f}},  // 54
    {{1.5572f, -19.4707f, -26.5218f}, {-0.782003f, 0.321365f, 0.264957f, -0.463674f}},  // 55
    {{18.4008f, 4.821f, 9.8771f}, {0.839734f, 0.312119f, -0.209335f, -0.391928f}},  // 56
    {{-5.3933f, -16.1472f, 4.2065f}, {0.227553f, 0.750998f, 0.582144f, -0.212909f}},  // 57
    {{-7.5275f, 25.3848f, 7.1526f}, {0.027547f, -0.157011f, -0.901406f, -0.402561f}},  // 58
    {{-13.5892f, 5.85616f, 18.8936f}, {0.050446f, -0.322202f, -0.503904f, 0.799826f}},  // 59
};

// Not constexpr, so the rows that call it may be built during static initialisation. A static
// initialiser in another source file must not count on the catalogue being ready.
D3DXVECTOR3 V(float x, float y, float z) { return D3DXVECTOR3(x, y, z); }

// The row number is the arena index that the loaders below pass as a literal, so rows cannot be
// reordered alone. With trees, the tree mesh takes the slot after the numbered ones and the
// remaining instances are trees: the forest has meshes 0-62, its tree in slot 63, and 263 - 63 =
// 200 trees. Mesh count plus tree mesh must fit ARENA_MESHES, and the instance count
// ARENA_INSTANCES; the hill and the bridge already use all 300 instances. The city has no pattern
// because its files follow two numbering series.
const ArenaCatalogueEntry kCatalogue[16] = {
    // folder, pattern, meshes, instances, colliding, trees, sky, fog, light, water, half width, half height,
    // background, brightness, starts, own directions, directions, sun, light direction, light colour,
    // tree ground, wading, overlay
    {"map\\trainingroom", "test%02d.x", 13, 13, 1, 0, -1, 0, 1, 0, 28.5f, 27, 0xFF000000, 1.0f,
     {V(25, 0, 0), V(-25, 0, 0)}, 1, {V(0, 0, 1), V(0, 0, 1)}, V(20, 2, 0), V(0, -1, 0), {1, 1, 1, 0}, -1, 0, -1},
    {"map\\forest", "test%02d.x", 63, 263, 63, 1, 0, 1, -1, 0, 50, 50, 0xFF7281A3, 0.5f,
     {V(45, 15, 30), V(-45, 15, -30)}, 1, {V(-1, 0, 1), V(1, 0, -1)}, V(20, 2, 0), V(-1, -1, 0),
     {0.6f, 0.6f, 0.6f, 0}, -1, 0, -1},
    {"map\\spacedoc", "spacedoc%02d.x", 19, 19, 19, 0, -1, 0, 1, 0, 48, 60, 0xFF000000, 0.8f,
     {V(44, 15, -28), V(-44, 15, 28)}, 1, {V(0, 0, 1), V(0, 0, -1)}, V(20, 2, 0), V(0, -1, 0), {1, 1, 1, 0}, -1, 0,
     -1},
    {"map\\floatingbase", "floatingbase%02d.x", 44, 44, 44, 0, 0, 1, 1, 0, 93, 100, 0xFF7281A3, 0.5f,
     {V(-76, 20, 85), V(45, 30, 8)}, 1, {V(-1, 0, -1), V(-0.7f, 0, -0.7f)}, V(20, 2, 0), V(-1, -1, 0),
     {1, 1, 1, 0}, -1, 0, -1},
    {"map\\riverside", "riverside%02d.x", 37, 287, 37, 1, 0, 1, 1, 1, 98, 50, 0xFF7281A3, 1.0f,
     {V(60, 10, 50), V(-60, 10, 50)}, 1, {V(0, 0, 1), V(0, 0, 1)}, V(20, 2, 0), V(-1, -1, 0), {1, 1, 1, 0}, -1, 0,
     -1},
    {"map\\hill", "test%02d.x", 30, 300, 30, 1, 0, 1, -1, 0, 98, 98, 0xFF7281A3, 0.5f,
     {V(60, 25, 50), V(-50, 25, -20)}, 1, {V(-1, 0, 1), V(1, 0, -1)}, V(20, 2, 0), V(-1, -1, 0),
     {0.6f, 0.6f, 0.6f, 0}, -1, 0, -1},
    {"map\\bridge", "test%02d.x", 90, 300, 90, 1, 0, 1, 1, 1, 98, 98, 0xFF7281A3, 0.6f,
     {V(60, 20, 15), V(-60, 20, 35)}, 1, {V(0, 0, 1), V(0, 0, -1)}, V(0, 2, 20), V(0, -1, -1), {1, 0.8f, 0.5f, 0},
     76, 0, -1},
    {"map\\desert", "test%02d.x", 99, 99, 99, 0, 0, 1, -1, 0, 98, 50, 0xFFBBA477, -1,
     {V(-40, 25, -40), V(40, 25, 40)}, 0, {V(-1, 0, 1), V(-1, 0, 1)}, V(20, 2, 0), V(-1, -1, 0), {1, 1, 1, 0}, -1, 1,
     -1},
    {"map\\OceanFloor", "test%02d.x", 53, 53, 53, 0, 0, 1, 1, 1, 93, 85, 0xFF7281A3, 1.0f,
     {V(60, 10, 60), V(-60, 10, -60)}, 1, {V(-1, 0, 1), V(-1, 0, 1)}, V(20, 2, 0), V(-1, -1, 0),
     {0.1f, 0.1f, 0.1f, 0}, -1, 0, -1},
    {"map\\Mountains", "test%02d.x", 47, 47, 47, 0, 0, 0, 1, 0, 113, 100, 0xFF7382A5, 0.5f,
     {V(0, 65, 100), V(0, 35, -100)}, 1, {V(2, 0, 0), V(2, 0, 0)}, V(20, -10, 0), V(-1, -1, 0),
     {0.7f, 0.8f, 0.9f, 0}, -1, 0, -1},
    {"map\\bill", nullptr, 66, 66, 66, 0, 0, 1, 1, 0, 48, 48, 0xFF7281A3, 0.5f,
     {V(38, 20, 38), V(-38, 20, -38)}, 0, {V(-1, 0, 1), V(-1, 0, 1)}, V(0, 2, 20), V(0, -1, -1), {1, 1, 1, 1}, -1, 0,
     16},
    {"map\\greece", "gree%02d.x", 18, 18, 18, 0, 1, 1, 1, 1, 48, 48, 0xFFB97772, 1.0f,
     {V(38, 30, 38), V(-38, 30, -38)}, 0, {V(-1, 0, 1), V(-1, 0, 1)}, V(20, 2, 0), V(-1, -1, 0),
     {0.6f, 0.6f, 0.6f, 0}, -1, 0, -1},
    {nullptr, nullptr, 0, 0, 0, 0, 10, 1, 1, 0, 70, 70, 0xFF000000, -1, {V(40, 0, 40), V(-40, 0, -40)}, 0,
     {V(-1, 0, 1), V(-1, 0, 1)}, V(20, 2, 0), V(-1, -1, 0), {0.6f, 0.6f, 0.6f, 0}, -1, 0, -1},
    {"map\\asteroid", "aste%02d.x", 1, 60, 60, 0, 11, 1, 1, 0, 50, 50, 0xFF000000, 0.5f,
     {V(30, 0, 30), V(-30, 0, -30)}, 0, {V(-1, 0, 1), V(-1, 0, 1)}, V(20, 2, 0), V(-1, -1, 0),
     {0.6f, 0.6f, 0.6f, 0}, -1, 0, -1},
    {"map\\JpnResidence", "test%02d.x", 18, 18, 18, 0, 0, 0, 1, 1, 49, 100, 0xFF7281A3, 0.6f,
     {V(40, 15, 30), V(-27, 20, -35)}, 1, {V(-1, 0, 1), V(-1, 0, 1)}, V(20, 2, 0), V(-1, -1, 0), {1, 1, 1, 0}, -1, 0,
     -1},
    {"map\\TatamiRoom", "test%02d.x", 6, 6, 6, 0, -1, 0, 1, 0, 25.5f, 50, 0xFFFFFFFF, -1,
     {V(-8, 20, 20), V(8, 20, -20)}, 1, {V(-1, 0, -1), V(1, 0, 1)}, V(-20, 2, 0), V(1, -1, 0), {1, 1, 1, 0}, -1, 0,
     -1},
};

}  // namespace

// These arrays stand between kAsteroids and the initialiser that fills them, because static
// initialisation within one source file runs from top to bottom. Moving the initialiser above
// either would let it work on objects not yet constructed.
D3DXVECTOR3 g_BuildingPositions[BUILDING_INSTANCES];
D3DXVECTOR3 g_BuildingDirections[BUILDING_INSTANCES];
D3DXVECTOR3 g_AsteroidPositions[ASTEROID_INSTANCES];
D3DXQUATERNION g_AsteroidOrientations[ASTEROID_INSTANCES];

// The placement tables, written once before start-up.
static const bool g_PlacementTablesFilled = [] {
    // kCityPlacements is constexpr and therefore ready whatever the order of initialisation.
    for (int i = 0; i < BUILDING_INSTANCES; ++i) {
        const ArenaLayoutPoint& p = kCityPlacements[i];
        g_BuildingPositions[i] = D3DXVECTOR3(p.x, p.y, p.z);
        // Ground pieces and shadow overlay face +z, the buildings -x: index 16 still gets (0, 0,
        // 1), index 17 is the first with (-1, 0, 0). The 17 is the same boundary at which
        // LoadBuildings starts its building files.
        g_BuildingDirections[i] = i < 17 ? D3DXVECTOR3(0, 0, 1) : D3DXVECTOR3(-1, 0, 0);
    }
    for (int i = 0; i < ASTEROID_INSTANCES; ++i) {
        g_AsteroidPositions[i] = kAsteroids[i].position;
        g_AsteroidOrientations[i] = kAsteroids[i].orientation;
    }
    // Initialising the flag is what makes the lambda run; the value is true in every case.
    return true;
}();

// Index 16, the custom arena, also gives null because its parameters come from the ini file, so a
// caller has to test the result. The pointer leads into the constant table and is not to be freed.
const ArenaCatalogueEntry* FindArenaCatalogueEntry(short arenaIndex) {
    if (arenaIndex < 0 || arenaIndex >= 16) return nullptr;
    return &kCatalogue[arenaIndex];
}

// Writes the parameters of a catalogue entry into the arena.
static void ApplyParameters(Arena& a, const ArenaCatalogueEntry& e) {
    a.meshCount = e.meshCount;
    a.instanceCount = e.instanceCount;
    a.collidingCount = e.collidingCount;
    // Instances below meshCount pair one to one with the numbered meshes, so the first tree has
    // the index meshCount, 63 in the forest. Here meshCount leaves the tree mesh out, whereas
    // LoadCustom counts it in.
    a.firstTree = e.trees ? e.meshCount : 0;
    // Only the bridge row gives a number, 76 of its 90 colliding instances. For the other rows the
    // member keeps whatever it held before the call.
    if (e.treeGroundCount != -1) a.treeGroundCount = e.treeGroundCount;
    a.overlaySlot = e.overlaySlot;
    a.billboardTrees = e.trees;
    a.placeTrees = e.trees;
    a.skyMode = e.skyMode;
    a.useFog = e.useFog;
    // The forest, hill and desert rows hold -1 and leave the flag alone. Without the test the cast
    // would turn -1 into 255, which reads as light switched on.
    if (e.useLight >= 0) a.useLight = uint8_t(e.useLight);
    a.hasWater = e.hasWater;
    // This can set the flag but not clear it: after the desert, a row with 0 leaves it at 1 unless
    // it was reset before the loader ran.
    if (e.wading) a.wading = 1;
    a.halfWidth = e.halfWidth;
    a.halfHeight = e.halfHeight;
    a.backgroundColour = e.backgroundColour;
    a.startPosition[0] = e.startPosition[0];
    a.startPosition[1] = e.startPosition[1];
    // Where ownDirections is 0, as for the desert, the city or the asteroids, the directions
    // written in the row are ignored and the arena keeps those set before the loader was called.
    if (e.ownDirections) {
        a.startDirection[0] = e.startDirection[0];
        a.startDirection[1] = e.startDirection[1];
    }
    a.sunOffset = e.sunOffset;
    a.lightDirection = e.lightDirection;
    for (int k = 0; k < 4; ++k) a.lightColour[k] = e.lightColour[k];
}

// The tree billboard from the shared folder beside the arena's own, into mesh slot.
static bool LoadTreeMesh(Arena& a, short slot) {
    AssetFolder common("map\\common");
    // Without the folder this is a failure on ordinary attempts. On the last one it reports
    // success with the slot left unloaded, so the arena can go on without its tree picture.
    if (!common.exists()) return a.skipMissingMeshes;
    return a.LoadMeshSlot(slot, common.Path("tree.X").c_str(), 0xFF000000, -1);
}

// Arenas 0-9, 11, 14 and 15: numbered meshes carrying their world positions, attached at the origin.
static bool LoadStandard(Arena& a, short index) {
    // The row must have both a folder and a pattern, which rules out the city and empty space.
    const ArenaCatalogueEntry& e = kCatalogue[index];
    ApplyParameters(a, e);
    AssetFolder folder(e.folder);
    bool ok = folder.exists() || a.skipMissingMeshes;
    // Stops at the first mesh that is refused, as ok is part of the loop condition. The index goes
    // straight into the pattern: 7 with "test%02d.x" gives test07.x, in slot 7.
    for (short i = 0; ok && i < e.meshCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, e.pattern, i);
        ok = a.LoadMeshSlot(i, folder.Path(name).c_str(), 0, e.brightness);
    }
    if (ok && e.trees) ok = LoadTreeMesh(a, e.meshCount);
    // Leaving before the first Attach keeps a failed attempt from pointing instances at a
    // half-loaded set of meshes.
    if (!ok) return false;
    for (short i = 0; i < e.meshCount; ++i) a.instances[i].Attach(&a.meshes[i], 0, 0, 0, 1.0f);
    // All trees share the one mesh after the numbered ones, at scale 1.2. The origin is
    // provisional, since placeTrees marks them for planting at random spots.
    if (e.trees)
        for (short i = e.meshCount; i < e.instanceCount; ++i) a.instances[i].Attach(&a.meshes[e.meshCount], 0, 0, 0, 1.2f);
    return true;
}

// The literal is the row in kCatalogue. Rows 10, 12 and 13 are absent from this list because their
// arenas have loaders of their own below.
bool Arena::LoadTrainingRoom() { return LoadStandard(*this, 0); }
bool Arena::LoadForest() { return LoadStandard(*this, 1); }
bool Arena::LoadSpaceDock() { return LoadStandard(*this, 2); }
bool Arena::LoadFloatingBase() { return LoadStandard(*this, 3); }
bool Arena::LoadRiverside() { return LoadStandard(*this, 4); }
bool Arena::LoadHill() { return LoadStandard(*this, 5); }
bool Arena::LoadBridge() { return LoadStandard(*this, 6); }
bool Arena::LoadDesert() { return LoadStandard(*this, 7); }
bool Arena::LoadOceanFloor() { return LoadStandard(*this, 8); }
bool Arena::LoadMountains() { return LoadStandard(*this, 9); }
bool Arena::LoadGreece() { return LoadStandard(*this, 11); }
bool Arena::LoadJpnResidence() { return LoadStandard(*this, 14); }
bool Arena::LoadTatamiRoom() { return LoadStandard(*this, 15); }

bool Arena::LoadBuildings() {
    ApplyParameters(*this, kCatalogue[10]);
    AssetFolder folder(kCatalogue[10].folder);
    bool ok = folder.exists() || skipMissingMeshes;
    char name[32];
    // The ground files count from 1 while the slots count from 0, so slot 0 takes base00-01.x and
    // slot 15 takes base00-16.x. They keep their own materials, brightness being -1.
    for (short i = 0; ok && i < 16; ++i) {
        std::snprintf(name, sizeof name, "base00-%02d.x", i + 1);
        ok = LoadMeshSlot(i, folder.Path(name).c_str(), 0, -1);
    }
    // Slot 16 has to agree with overlaySlot in the row and with placement 16, which lies 0.005
    // above the ground so that the two surfaces do not share a plane. White is its colour key.
    if (ok) ok = LoadMeshSlot(16, folder.Path("shadow00.X").c_str(), 0xFFFFFFFF, -1);
    // Slot 17 takes c01.x and slot 65 takes c49.x.
    for (short i = 17; ok && i < BUILDING_INSTANCES; ++i) {
        std::snprintf(name, sizeof name, "c%02d.x", i - 16);
        ok = LoadMeshSlot(i, folder.Path(name).c_str(), 0, 0.5f);
    }
    if (!ok) return false;
    // Every piece has its own mesh here, so one index serves mesh, instance, position and
    // direction. Changing the order of kCityPlacements would put the wrong building on a lot.
    for (short j = 0; j < BUILDING_INSTANCES; ++j) {
        const D3DXVECTOR3& p = g_BuildingPositions[j];
        instances[j].Attach(&meshes[j], p.x, p.y, p.z, 1.0f);
        instances[j].SetOrientation(g_BuildingDirections[j], D3DXVECTOR3(0, 1, 0));
    }
    return true;
}

// Reads no files and so cannot fail. The row has no meshes or instances; its sky mode 10 makes it
// a space arena with stars.
bool Arena::LoadEmptySpace() {
    ApplyParameters(*this, kCatalogue[12]);
    return true;
}

bool Arena::LoadAsteroids() {
    ApplyParameters(*this, kCatalogue[13]);
    AssetFolder folder(kCatalogue[13].folder);
    bool ok = folder.exists() || skipMissingMeshes;
    // The only mesh file of this arena; the 60 rocks differ just in position and orientation.
    if (ok) ok = LoadMeshSlot(0, folder.Path("aste00.x").c_str(), 0, 0.5f);
    if (!ok) return false;
    // The row's instance and colliding counts are also 60 and must follow ASTEROID_INSTANCES: a
    // larger count would include instances this loop never attaches.
    for (short i = 0; i < ASTEROID_INSTANCES; ++i) {
        const D3DXVECTOR3& p = g_AsteroidPositions[i];
        instances[i].Attach(&meshes[0], p.x, p.y, p.z, 1.0f);
        instances[i].SetQuaternion(g_AsteroidOrientations[i]);
    }
    return true;
}

bool Arena::LoadCustom() {
    ArenaIniParams ini;
    LoadArenaIni(&ini);
    // The counts index the mesh and instance arrays directly, so m plus a tree mesh must fit
    // ARENA_MESHES and m + t must fit ARENA_INSTANCES. With m = 20 and t = 50 there are 21 meshes,
    // 20 colliding instances and 70 instances in all, the trees starting at 20.
    const short m = ini.meshCount, t = ini.treeCount;
    const bool trees = t >= 1;
    meshCount = short(m + (trees ? 1 : 0));
    collidingCount = m;
    instanceCount = short(m + t);
    billboardTrees = trees ? 1 : 0;
    placeTrees = trees ? 1 : 0;
    firstTree = trees ? m : 0;
    skyMode = ini.skyMode;
    useFog = ini.useFog != 0;
    hasWater = ini.useWater > 0;
    useLight = ini.useLight != 0;
    // The built-in arenas have no catalogue column for this value.
    waterRepeat = ini.waterRepeat;
    // Keeps the bounds two units inside the edge of the world: a width of 100 gives 50 - 2 = 48.
    halfWidth = ini.worldWidth / 2 - 2;
    halfHeight = ini.worldHeight / 2 - 2;
    // Each channel is cut to its low byte so that it cannot spill into its neighbour. That wraps
    // rather than clamps: 300 becomes 44. Red 114, green 129 and blue 163 give 0xFF7281A3, the
    // background of several built-in arenas.
    backgroundColour = 0xFF000000u + (ini.backRed & 0xFFu) * 65536u + (ini.backGreen & 0xFFu) * 256u +
                       (ini.backBlue & 0xFFu);
    startPosition[0] = D3DXVECTOR3(ini.redStart[0], ini.redStart[1], ini.redStart[2]);
    // The ini gives only x and z, so the line-up direction is always level.
    startDirection[0] = D3DXVECTOR3(ini.redDirX, 0, ini.redDirZ);
    startPosition[1] = D3DXVECTOR3(ini.blueStart[0], ini.blueStart[1], ini.blueStart[2]);
    startDirection[1] = D3DXVECTOR3(ini.blueDirX, 0, ini.blueDirZ);
    sunOffset = D3DXVECTOR3(ini.ransPos[0], ini.ransPos[1], ini.ransPos[2]);
    lightDirection = D3DXVECTOR3(ini.lightDir[0], ini.lightDir[1], ini.lightDir[2]);
    lightColour[0] = ini.lightColour[0];
    lightColour[1] = ini.lightColour[1];
    lightColour[2] = ini.lightColour[2];
    lightColour[3] = 0;
    // No overlay piece in a custom map. treeGroundCount and wading are not written by this loader
    // and keep their earlier values.
    overlaySlot = -1;

    // Folds every negative ambient value into -1, which leaves the meshes their own materials; 0
    // stays a real brightness.
    const float brightness = ini.ambient < 0 ? -1.0f : ini.ambient;
    AssetFolder folder("map\\test");
    bool ok = folder.exists() || skipMissingMeshes;
    for (short i = 0; ok && i < m; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "test%02d.x", i);
        ok = LoadMeshSlot(i, folder.Path(name).c_str(), 0, brightness);
    }
    // The tree goes into slot m, the last of the meshCount slots set above.
    if (ok && trees) ok = LoadTreeMesh(*this, m);
    if (!ok) return false;
    for (short i = 0; i < m; ++i) instances[i].Attach(&meshes[i], 0, 0, 0, 1.0f);
    if (trees && m > 0)
        for (short i = m; i < m + t; ++i) instances[i].Attach(&meshes[m], 0, 0, 0, 1.0f);
    return true;
}
