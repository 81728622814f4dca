// The robot kinds' folders (mesh/bacc, ...): every part mesh built to the kit's part table, and
// the kind's emblem, weapon and effect meshes.
#include "tools/assetgen/asset_module.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

void Generate(AssetTree& tree) {
    for (const RobotModel* model : RobotModels()) {
        const std::string folder = RobotFolder(*model);
        std::vector<MeshBuilder> parts = BuildRobotParts(*model);
        for (size_t i = 0; i < parts.size(); ++i) tree.Mesh(folder + "/" + model->table->partFiles[i], parts[i]);
        model->writeExtras(tree, folder);
    }
}

std::vector<ManifestEntry> Rows() {
    std::vector<ManifestEntry> rows;
    for (const RobotModel* model : RobotModels()) {
        const std::string folder = RobotFolder(*model);
        for (int i = 0; i < model->table->partCount; ++i)
            rows.push_back({folder + "/" + model->table->partFiles[i], 0, 0, 0, 0, kNoKey,
                            std::string("part ") + std::to_string(i) + ", origin at its joint, in the marker colours",
                            std::string(model->table->assetName) + "'s body"});
        for (const ManifestEntry& e : model->extraRows(folder)) rows.push_back(e);
    }
    return rows;
}

const AssetModule kModule("robot models", Rows(), Generate);

}  // namespace
}  // namespace assetgen
