// The robot kinds whose models the generator builds. A kind is added by writing robots/<kind>.cpp
// and listing its model function in robot_models.cpp. Its file gives one PartShape per part of its
// kit's table (limbs run ToChild to the next joint, boots are Grounded so the sole meets the floor,
// left parts are MirrorShape of the right ones, JetNozzles go on the part the jets hang on), a
// KindMesh for each emblem and weapon row of the table, the pictures those meshes name, and the
// view its portrait is rendered from. Silhouettes should tell the kinds apart.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/asset_tree.h"
#include "tools/assetgen/manifest.h"
#include "tools/assetgen/robot_model.h"

namespace assetgen {

// A mesh of the kind besides its parts, built for the table's emblem or weapon row of the same
// slot and index (the file name is the table's).
constexpr short kEmblemSlot = -1;
struct KindMesh {
    short slot;  // a KitMeshSlot, or kEmblemSlot for the emblems
    short index;
    MeshBuilder (*build)();
    const char* shows;
    const char* usedBy;
};

// A picture that the kind's meshes name, written into the kind's folder.
struct KindPicture {
    const char* file;
    Image (*draw)();
    const char* shows;
};

// A second mesh of a part, which the kit puts on the part's node in place of its own (tarta's
// second mode): built to the same joint and children, under its own file name.
struct AltPartMesh {
    const char* file;
    PartShape shape;
};

// A mesh of the kind that no table row names, which the kit loads in place of a row's own (shira's
// blue mine), written into the kind's folder.
struct ExtraMesh {
    const char* file;
    MeshBuilder (*build)();
    const char* shows;
    const char* usedBy;
};

struct RobotModel {
    const KitPartTable* table;
    std::vector<PartShape> parts;  // part i's shape at index i
    // Motion 0's pose rows, for the portrait.
    const KitQuat* stand;
    std::vector<KindMesh> meshes;
    std::vector<KindPicture> pictures;
    // How the portrait looks at it (the kind's colours are filled in from the portrait table).
    RobotView portrait;
    std::vector<AltPartMesh> altParts = {};  // none for most kinds
    std::vector<ExtraMesh> extraMeshes = {};  // none for most kinds
};

// The kind's mesh for an emblem (slot kEmblemSlot) or weapon row, or null when it has none.
const KindMesh* FindKindMesh(const RobotModel& model, short slot, short index);

// Each kind's model, from its own file.
const RobotModel& BaccModel();
const RobotModel& CerbeModel();
const RobotModel& PhiloModel();
const RobotModel& IcarusModel();
const RobotModel& TartaModel();
const RobotModel& GigaModel();
const RobotModel& MasaModel();
const RobotModel& KaedeModel();
const RobotModel& MaikaModel();
const RobotModel& ZephModel();
const RobotModel& ShiraModel();
const RobotModel& GygesModel();
const RobotModel& JokerModel();

// Every kind with a model, in RobotKind order.
const std::vector<const RobotModel*>& RobotModels();
// The model of the kind with this asset name ("bacc"), or null.
const RobotModel* FindRobotModel(const std::string& kind);
// The kind's folder as the tree names it ("mesh/bacc").
std::string RobotFolder(const RobotModel& model);
// The built meshes of every part.
std::vector<MeshBuilder> BuildRobotParts(const RobotModel& model);

}  // namespace assetgen
