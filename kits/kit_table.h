// The build of one robot kind as plain data: the files its setup opens, the part tree, the roles
// and channel ranges, the part offsets, the jets, the emblems and the weapon meshes with their
// placements. The kind's kit builds the robot from it and the asset generator builds the meshes to
// it, so the two cannot disagree. Plain C++ only: the generator includes it too.
//
// Units: part offsets and jet offsets are table units for part scale 0.02 (ScaleMotions scales
// them to the kind's part scale); a child part then sits at 50 x its offset in its parent's mesh
// units. Weapon, special and emblem meshes are attached at their position in the parent part's
// mesh units (or at the world origin without a parent).
#pragma once

#include <cstdint>

#define KIT_MAX_PARTS 24
#define KIT_MAX_JETS 8
#define KIT_MAX_EMBLEMS 2
#define KIT_MAX_WEAPON_MESHES 16
#define KIT_ROLE_COUNT 14
#define KIT_NO_PARENT (-1)  // a part or mesh without a parent part (part 0 hangs on the body node)
#define KIT_NO_ROLE (-1)    // a role the kind leaves unwritten
#define KIT_NO_COLOR_KEY 0u
#define KIT_BLACK_KEY 0xFF000000u

struct KitVec3 {
    float x, y, z;
};

struct KitQuat {
    float x, y, z, w;
};

// The robot member a weapon or effect mesh is loaded into.
enum KitMeshSlot : short {
    KIT_MESH_SPECIAL = 0,  // Robot::specialMesh / specialNode
    KIT_MESH_MAIN = 1,     // Robot::mainMeshes / mainNodes [index]
    KIT_MESH_SUB = 2,      // Robot::subMeshes / subNodes [index]
    KIT_MESH_OPTION = 3,   // Robot::optionMeshes / optionNodes [index]
    KIT_MESH_BLADE = 4,    // Robot::bladeMesh / bladeNode
};

struct KitWeaponMesh {
    KitMeshSlot slot;
    short index;        // within the slot's array (0 for special and blade)
    const char* file;   // in the kind's folder
    uint32_t colorKey;  // KIT_NO_COLOR_KEY or KIT_BLACK_KEY
    float scale;        // node scale
    short parentPart;   // part the node hangs on, KIT_NO_PARENT: free at the origin
    KitVec3 position;   // as Object3D::Attach takes it: the parent part's mesh units
    uint8_t hasRotation;
    KitQuat rotation;
};

struct KitEmblem {
    const char* file;  // textured at run time with the slot's emblem picture
    short parentPart;
    KitVec3 position;
    float scale;
};

struct KitPartTable {
    const char* assetName;  // "bacc": the portrait and the folder are named after it
    const char* folder;     // "mesh\\bacc", under the program folder
    float partScale;
    float jetScale;
    short partCount;
    const char* partFiles[KIT_MAX_PARTS];
    short parents[KIT_MAX_PARTS];      // entry 0 unused: part 0 hangs on the body node
    short roles[KIT_ROLE_COUNT];       // part per PartRole, KIT_NO_ROLE when not written
    short channelFirstPart[4];
    short channelPartCount[4];
    short bladePartCount;
    short shieldPartCount;
    KitVec3 partOffsets[KIT_MAX_PARTS];  // table units, relative to the parent part
    short jetCount;
    short jetMesh;     // g_JetMeshes entry
    short jetParent;   // part the jets hang on
    KitVec3 jetOffsets[KIT_MAX_JETS];  // table units, in the jet parent's frame
    KitQuat jetRotations[KIT_MAX_JETS];
    short bubbleMesh;  // g_ShieldMeshes entry, -1 no bubble shield
    short emblemCount;
    KitEmblem emblems[KIT_MAX_EMBLEMS];
    short weaponMeshCount;
    KitWeaponMesh weaponMeshes[KIT_MAX_WEAPON_MESHES];  // in load order
};
