// The robot kinds whose models the generator builds: each kind's file gives its part table (the
// kit's own), the shape of every part and the kind's other meshes (emblem, weapons, effects). A kind
// is added by writing its file and listing it in robot_models.cpp.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/asset_tree.h"
#include "tools/assetgen/manifest.h"
#include "tools/assetgen/robot_model.h"

namespace assetgen {

struct RobotModel {
    const KitPartTable* table;
    std::vector<PartShape> parts;  // part i's shape at index i
    // Motion 0's pose rows, for the portrait.
    const KitQuat* stand;
    // The kind's files besides its parts, below its folder: their rows and their writer.
    std::vector<ManifestEntry> (*extraRows)(const std::string& folder);
    void (*writeExtras)(AssetTree& tree, const std::string& folder);
    // How the portrait looks at it (the kind's colours are filled in from the portrait table).
    RobotView portrait;
};

// Each kind's model, from its own file.
const RobotModel& BaccModel();

// Every kind with a model, in RobotKind order.
const std::vector<const RobotModel*>& RobotModels();
// The model of the kind with this asset name ("bacc"), or null.
const RobotModel* FindRobotModel(const std::string& kind);
// The kind's folder as the tree names it ("mesh/bacc").
std::string RobotFolder(const RobotModel& model);
// The built meshes of every part.
std::vector<MeshBuilder> BuildRobotParts(const RobotModel& model);

}  // namespace assetgen
