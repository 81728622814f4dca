// Building blocks shared by the arena folders: height-field ground cut into tiles, boxes and slabs
// with texture coordinates in world units, faceted rocks, and the tileable surface pictures the
// arenas are painted with. Arena meshes are lit with every material made white by the loaders'
// brightness, so their colour comes from textures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/asset_tree.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/mesh_builder.h"
#include "tools/assetgen/noise.h"

namespace assetgen::arena {

// A material showing the picture (file name in the mesh's folder), tinted by the colour for the
// arenas whose loaders keep the materials as they are.
MeshMaterial Textured(const std::string& texture, float r = 1, float g = 1, float b = 1);
MeshMaterial Plain(float r, float g, float b, float a = 1);
// A material that glows in its own colour (lamps, signs).
MeshMaterial Glowing(const std::string& texture, float r, float g, float b);

// Ground as a height field over a rectangle, cut into tilesX x tilesZ meshes so that every tile
// has a small bounding sphere for culling and the collision queries.
struct Terrain {
    std::function<float(float x, float z)> height;
    float x0 = -50, z0 = -50, x1 = 50, z1 = 50;
    int tilesX = 4, tilesZ = 4;
    int cellsPerTile = 4;  // grid cells along each side of a tile
    float uvScale = 8;     // world units per texture repeat
    std::vector<MeshMaterial> materials;
    // Material of a triangle from its centre and unit normal; material 0 when not set.
    std::function<uint32_t(const Vec3& centre, const Vec3& normal)> material;
};
// A terrain over the square from -half to half in x and z, tiles x tiles pieces.
Terrain SquareTerrain(std::function<float(float x, float z)> height, float half, int tiles, int cellsPerTile,
                      float uvScale);
// The height across a river at distance d from its middle: a bed rising gently to bedDepth +
// bedRise at bedHalf, a bank climbing smoothly to bankTop at bankEnd, then blending into the land
// over blend units.
float RiverProfile(float d, float bedHalf, float bankEnd, float blend, float bedDepth, float bedRise, float bankTop,
                   float land);
// Tile (i along x, j along z) of the terrain, in world space.
MeshBuilder BuildTerrainTile(const Terrain& terrain, int i, int j);
// Writes every tile as pattern(first + j * tilesX + i).
void WriteTerrain(AssetTree& tree, const Terrain& terrain, const std::string& folder, const char* pattern,
                  int first);
// The file name of a numbered mesh: folder + "/" + pattern with the number.
std::string NumberedPath(const std::string& folder, const char* pattern, int number);

// Axis-aligned box from min to max with texture coordinates in world units (uvScale units a repeat).
void AddSlab(MeshBuilder& mesh, const Vec3& min, const Vec3& max, uint32_t material, float uvScale,
             const Affine& xf = {});
// A box without its bottom face, for things that stand on the ground.
void AddBlock(MeshBuilder& mesh, const Vec3& min, const Vec3& max, uint32_t material, float uvScale,
              const Affine& xf = {});
// A rough faceted rock: a subdivided icosahedron with radii (rx, ry, rz) pushed in and out by noise.
void AddRock(MeshBuilder& mesh, const Vec3& centre, const Vec3& radii, uint32_t seed, uint32_t material,
             int subdivisions = 1, float roughness = 0.25f, float uvScale = 4, const Affine& xf = {});
// A quad from four corners given round its edge, facing along `facing`, mapped 0..u, 0..v.
void AddFacingQuad(MeshBuilder& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                   const Vec3& facing, uint32_t material, float u = 1, float v = 1);
// A beam of square section w from a to b (trusses, cables, rails).
void AddBeam(MeshBuilder& mesh, const Vec3& a, const Vec3& b, float w, uint32_t material, float uvScale = 4);

// A flat plank from a to b (its top surface runs along the line), width across and thickness below.
void AddPlank(MeshBuilder& mesh, const Vec3& a, const Vec3& b, float width, float thickness, uint32_t material,
              float uvScale = 4);
// An upright prism over a convex outline (x, z points in order round it) from y0 to y1, with its top
// in topMaterial and its sides (and bottom, when asked) in sideMaterial; world-unit texture coordinates.
void AddPrism(MeshBuilder& mesh, const std::vector<Vec2>& outline, float y0, float y1, uint32_t topMaterial,
              uint32_t sideMaterial, float uvScale, bool bottom = false);
// The corners of a regular polygon round (cx, cz) with the given outer radius.
std::vector<Vec2> RegularOutline(float cx, float cz, float radius, int sides, float turn = 0);

// Smooth non-repeating noise for heights.
float FieldNoise(float x, float z, float scale, uint32_t seed);

// The colour with r, g, b times k (clamped).
Rgba ScaleColour(Rgba c, float k);

// Tileable surface pictures.
Image NoiseTexture(int size, Rgba dark, Rgba light, int period, int octaves, uint32_t seed);
Image GrassTexture(int size, uint32_t seed);
Image RockTexture(int size, Rgba base, uint32_t seed);
Image SandTexture(int size, Rgba base, uint32_t seed);
// Square plates with seams and rivets (decks, walls, hulls).
Image PlateTexture(int size, Rgba base, int plates, uint32_t seed);
// Bricks or stones in courses.
Image BrickTexture(int size, Rgba brick, Rgba mortar, int courses, int perCourse, uint32_t seed);
// Boards running along u.
Image WoodTexture(int size, Rgba base, int boards, uint32_t seed);
// Diagonal warning stripes.
Image StripeTexture(int size, Rgba a, Rgba b, int stripes);

// A picture of an arena folder: its file name, size, what it shows and how it is made.
struct Picture {
    std::string name;
    int size;
    std::string shows;
    std::function<Image()> make;
};
// The manifest rows of the pictures in the folder.
std::vector<ManifestEntry> PictureRows(const std::string& folder, const std::vector<Picture>& pictures,
                                       const std::string& usedBy);
void WritePictures(AssetTree& tree, const std::string& folder, const std::vector<Picture>& pictures);
// Joins manifest rows.
std::vector<ManifestEntry> Rows(std::vector<ManifestEntry> a, const std::vector<ManifestEntry>& b);
// The open-country set: grass.png, dirt.png, rock.png, sand.png, pebbles.png, bark.png.
std::vector<Picture> CountryPictures();

}  // namespace assetgen::arena
