// The custom arena "map\test": a settings file and two meshes that show how a new arena is made
// without building the program: a flat meadow with trees planted by the loader, and a few blocks
// and ramps to climb.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

// Writes the custom arena's whole folder: a settings text, two meshes and the two pictures the
// meshes name. Generate produces everything in one pass, and kModule hands it to the asset
// generator together with rows describing the same files. The settings and the meshes are tied
// only by numbers written in both places, so a change to one side has to be carried over by hand.
const char* const kFolder = "map/test";

// MESH_NUMBER must equal the count of testNN.x meshes Generate writes, at present test00.x and
// test01.x. The starts at (30, 30) and (-30, -30) lie clear of the blocks, whose corner pair
// stands in the other two quadrants.
const char* const kIni =
    "; The custom arena (arena 16): every value of the arena comes from here.\r\n"
    "; Meshes test00.x ... are loaded from this folder and placed at the origin; with TREE_NUMBER\r\n"
    "; above 0, trees (map\\common\\tree.X) are planted at random on flat ground.\r\n"
    "[MAP]\r\n"
    "MESH_NUMBER=2\r\n"
    "TREE_NUMBER=24\r\n"
    "SKY_MODE=0\r\n"
    "USE_FOG=1\r\n"
    "USE_WATER=0\r\n"
    "USE_LIGHT=1\r\n"
    "AMBIENT=0.7\r\n"
    "WATER_REPEAT=10.0\r\n"
    "WORLD_WIDTH=100\r\n"
    "WORLD_HEIGHT=100\r\n"
    "BACK_RED=114\r\n"
    "BACK_GREEN=129\r\n"
    "BACK_BLUE=163\r\n"
    "RED_START_X=30\r\n"
    "RED_START_Y=10\r\n"
    "RED_START_Z=30\r\n"
    "RED_DIR_X=-1\r\n"
    "RED_DIR_Z=1\r\n"
    "BLUE_START_X=-30\r\n"
    "BLUE_START_Y=10\r\n"
    "BLUE_START_Z=-30\r\n"
    "BLUE_DIR_X=1\r\n"
    "BLUE_DIR_Z=-1\r\n"
    "RANS_POS_X=20\r\n"
    "RANS_POS_Y=2\r\n"
    "RANS_POS_Z=0\r\n"
    "LIGHT_DIR_X=-1\r\n"
    "LIGHT_DIR_Y=-1\r\n"
    "LIGHT_DIR_Z=0\r\n"
    "LIGHT_R=0.8\r\n"
    "LIGHT_G=0.8\r\n"
    "LIGHT_B=0.8\r\n";

// The height is 0 everywhere, which is what lets Blocks put its bottoms at y 0. The ground is a
// single tile, so tile (0, 0) is all of it.
MeshBuilder Meadow() {
    Terrain t = SquareTerrain([](float, float) { return 0.0f; }, 54, 1, 12, 8);
    t.materials = {Textured("grass.png")};
    return BuildTerrainTile(t, 0, 0);
}

// The middle is two steps, 0 to 4 and 4 to 8. The ramp falls 4 over 10 units, from x 6 to x 16,
// and its normal (0.4, 1, 0) is square to that slope: 10 * 0.4 - 4 * 1 = 0. Move an end and the
// normal has to follow.
MeshBuilder Blocks() {
    MeshBuilder m;
    uint32_t block = m.AddMaterial(Textured("block.png"));
    AddBlock(m, {-6, 0, -6}, {6, 4, 6}, block, 4);
    AddBlock(m, {-3, 4, -3}, {3, 8, 3}, block, 4);
    AddBlock(m, {18, 0, -24}, {26, 6, -16}, block, 4);
    AddBlock(m, {-26, 0, 16}, {-18, 6, 24}, block, 4);
    // A ramp up onto the low block.
    AddFacingQuad(m, {6, 4, -3}, {6, 4, 3}, {16, 0, 3}, {16, 0, -3}, {0.4f, 1, 0}, block, 3, 2);
    return m;
}

void Generate(AssetTree& tree) {
    tree.Text(std::string(kFolder) + "/test.ini", kIni);
    tree.Mesh(NumberedPath(kFolder, "test%02d.x", 0), Meadow());
    tree.Mesh(NumberedPath(kFolder, "test%02d.x", 1), Blocks());
    tree.Png(std::string(kFolder) + "/grass.png", GrassTexture(128, 501));
    tree.Png(std::string(kFolder) + "/block.png", PlateTexture(64, Rgba(150, 150, 146), 2, 502));
}

const char* const kUse = "arena 16 (Arena::LoadCustom)";

const AssetModule kModule("arena_test",
                          {
                              {"map/test/test.ini", 0, 0, 0, 0, kNoKey,
                               "the custom arena's settings: 2 meshes, 24 trees, day sky with fog, 100 x 100", kUse},
                              {"map/test/test%02d.x", 0, 1, 0, 0, kNoKey,
                               "00 a flat meadow 108 x 108 at y 0; 01 blocks and a ramp in the middle and two corners",
                               kUse},
                              {"map/test/grass.png", 0, 0, 128, 128, kNoKey, "meadow grass", kUse},
                              {"map/test/block.png", 0, 0, 64, 64, kNoKey, "grey concrete blocks", kUse},
                          },
                          Generate);

}  // namespace
}  // namespace assetgen
