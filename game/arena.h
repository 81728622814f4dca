// The arena: the static world of a battle (placed meshes, sky or space with its star field, water,
// boundary wall, sun, fog and light), its start lines and bounds, and the geometric questions the
// whole game asks of it: segment hits, sphere contacts for shadows, water crossings.
#pragma once

#include <cstdint>

#include "engine/collision.h"
#include "engine/face_index.h"
#include "engine/mesh.h"
#include "engine/object3d.h"
#include "engine/ripple_surface.h"
#include "engine/texture.h"
#include "platform/render/d3dx_math.h"

#define ARENA_MESHES 100
#define ARENA_INSTANCES 300
#define ARENA_STARS 200
#define ARENA_CAUSTICS 32
#define ARENA_NAME_COUNT 18
#define ARENA_NAME_SIZE 21
#define ARENA_COUNT 17

// Sky modes: below 10 a ground arena, 10 and above a space arena with stars.
#define SKY_NONE (-1)
#define SKY_DAY 0
#define SKY_DUSK 1
#define SKY_SPACE 10
#define SKY_ASTEROIDS 11

class Arena {
public:
    Arena();
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    void ResetMeshCount();
    // Fills the arena with arena arenaIndex (0-16). Returns with the arena usable: a mesh that
    // cannot be loaded is left out after a few attempts.
    void Load(short arenaIndex);
    void Unload();
    // The team's start point plus its line-up direction times slot x 2.5.
    D3DXVECTOR3* GetStartPosition(D3DXVECTOR3* out, short slot, short team);
    // Streams the star field past by twice the movement, wrapping each coordinate into [-15, 15].
    void ScrollStars(float dx, float dy, float dz);

    void Draw();
    void DrawWater();
    void DrawUnderwater();
    void DrawLimitWall();
    void DrawSun();
    // The boundary wall as seen from a robot whose core part is at p with heading-node up axis up.
    void DrawLimitWallAround(const D3DXVECTOR3& p, const D3DXVECTOR3& up);

    // 1 when the segment from start along dir (any length) for length units hits a colliding
    // instance: outHit gets the nearest hit point, outTriangle (when not null) its triangle.
    int RayHit(float startX, float startY, float startZ, float dirX, float dirY, float dirZ, float* outHit,
               float length, float* outTriangle);
    // Contacts of a sphere moving along direction with the colliding instances, at most maxContacts.
    bool CollectSphereContacts(D3DXVECTOR3 centre, D3DXVECTOR3 direction, float radius, short maxContacts,
                               float* triangles, D3DXVECTOR3* points, short* count);
    // Water entry and exit of something moving from the old to the new point; heightOffset is how
    // far its top lies above its reference point.
    void Splash(float oldX, float oldY, float oldZ, float newX, float newY, float newZ, float heightOffset,
                short sizeClass, short slot);

    // The loaders of the catalogue, one per arena index.
    bool LoadTrainingRoom();
    bool LoadForest();
    bool LoadSpaceDock();
    bool LoadFloatingBase();
    bool LoadRiverside();
    bool LoadHill();
    bool LoadBridge();
    bool LoadDesert();
    bool LoadOceanFloor();
    bool LoadMountains();
    bool LoadBuildings();
    bool LoadGreece();
    bool LoadEmptySpace();
    bool LoadAsteroids();
    bool LoadJpnResidence();
    bool LoadTatamiRoom();
    bool LoadCustom();

    Mesh skyMesh;
    Mesh starMesh;
    Object3D starNode;
    Mesh meshes[ARENA_MESHES];
    Object3D instances[ARENA_INSTANCES];
    Mesh limitMesh;
    Object3D limitNode;
    D3DXVECTOR3 sunOffset;
    short meshCount;
    short instanceCount;
    D3DCOLOR backgroundColour;
    float halfWidth;
    float halfHeight;
    int sunVisible;
    int billboardTrees;
    short firstTree;
    short treeGroundCount;
    short collidingCount;
    short overlaySlot;
    char arenaNames[ARENA_NAME_COUNT][ARENA_NAME_SIZE];
    short skyMode;
    uint8_t useFog;
    uint8_t useLight;
    D3DXVECTOR3 startPosition[2];
    D3DXVECTOR3 startDirection[2];
    float lightColour[4];
    D3DXVECTOR3 lightDirection;
    uint8_t placeTrees;
    uint8_t hasWater;
    float waterRepeat;
    uint8_t wading;
    RippleSurface ripples;
    Texture waterTexture;
    Texture causticTextures[ARENA_CAUSTICS];
    D3DXVECTOR3 stars[ARENA_STARS];

    // Set while Load makes its last attempt: a mesh that fails then is logged and left empty
    // instead of failing the whole loader.
    bool skipMissingMeshes;
    bool skippedMeshes;  // the last attempt went on without a mesh

    // Loads mesh slot i from the current folder; false when it failed and the loader must give up.
    bool LoadMeshSlot(short i, const char* fileName, D3DCOLOR colorKey, float brightness);

private:
    void PlaceTrees();
    // The colliding instances' bounding spheres in a tree, built at the end of Load, for the ray
    // and contact queries; it holds while the instances, their number and their face spheres stay
    // as they were then (the pieces of a loaded arena stand still).
    void BuildInstanceIndex();
    bool InstanceIndexHolds() const;
    FaceIndex instanceIndex_;
    bool instanceIndexBuilt_ = false;
    short indexedColliding_ = 0;
    unsigned indexedShapeChanges_ = 0;
    void LoadBackground();
    void LoadWater();
    int RunLoader(short arenaIndex);
};

// Lifetime: battle (loaded by the battle setup, released after the battle).
extern Arena g_Arena;

// The spray of a water crossing at the new point, and a robot's own dust there: the effect pools
// and the robots lie a layer above the arena, so start-up fills this in; unfilled, a crossing
// only ripples the water. Lifetime: program (filled at start-up).
typedef void (*SplashEffectsFn)(float x, float y, float z, short sizeClass, short slot);
extern SplashEffectsFn g_SplashEffects;

// The robot the boundary wall is drawn around: the world position of its core part and its
// heading node's up axis; false when there is none. The robots lie a layer above the arena, so
// start-up fills this in; unfilled, no wall is drawn. Lifetime: program.
typedef bool (*LimitWallFocusFn)(D3DXVECTOR3* core, D3DXVECTOR3* up);
extern LimitWallFocusFn g_LimitWallFocus;

// The caustic picture of a frame: the counter comes from outside (a replay header) and may be
// anything, the index never leaves the array.
short CausticIndex(short frameCounter);

// SpheresOverlap, the sphere test of the queries, is in engine/collision.h.

// How many times a loader whose files fail is run before the arena goes on without them, and how
// many spots a tree tries before it is left out.
#define ARENA_LOAD_ATTEMPTS 5
#define TREE_PLACEMENT_ATTEMPTS 64
