/*
 * Lists the robot models, finds them and their meshes by linear search, and turns a model's part
 * shapes into meshes through its table.
 */
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {

const std::vector<const RobotModel*>& RobotModels() {
    // Holds addresses, so each model function must return an object that outlives the list, such
    // as a function-local static.
    static const std::vector<const RobotModel*> models = {
        &PhiloModel(),
        &TartaModel(),
        &CerbeModel(),
        &IcarusModel(),
        &GigaModel(),
        &ZephModel(),
        &BaccModel(),
        &MasaModel(),
        &KaedeModel(),
        &GygesModel(),
        &MaikaModel(),
        &ShiraModel(),
        &JokerModel(),
    };
    return models;
}

const RobotModel* FindRobotModel(const std::string& kind) {
    for (const RobotModel* m : RobotModels())
        if (kind == m->table->assetName) return m;
    return nullptr;
}

const KindMesh* FindKindMesh(const RobotModel& model, short slot, short index) {
    for (const KindMesh& m : model.meshes)
        if (m.slot == slot && m.index == index) return &m;
    return nullptr;
}

std::string RobotFolder(const RobotModel& model) {
    // A copy, so swapping the separators leaves the table's own path alone.
    std::string folder = model.table->folder;
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder;
}

std::vector<MeshBuilder> BuildRobotParts(const RobotModel& model) {
    std::vector<MeshBuilder> parts;
    // Shape i is built as part i of the table; the index is unchecked, so model.parts needs at
    // least partCount shapes.
    for (int i = 0; i < model.table->partCount; ++i) parts.push_back(BuildPartMesh(*model.table, model.parts[i]));
    return parts;
}

}  // namespace assetgen
