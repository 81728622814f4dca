// The robot kinds' folders (mesh/bacc, ...): every part mesh built to the kit's part table, and
// the emblem, weapon and effect meshes under the names the same table gives them, with the pictures
// those meshes name.
#include <strings.h>

#include <string>

#include "tools/assetgen/asset_module.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

// A weapon row that loads one of the kind's part meshes again (joker's daggers and sword): the
// part's own file serves it, matched as the game's resolver matches names, without regard to case.
bool IsPartFile(const KitPartTable& t, const char* file) {
    for (int k = 0; k < t.partCount; ++k)
        if (strcasecmp(t.partFiles[k], file) == 0) return true;
    return false;
}

// Calls each(file, mesh) for the table's emblem and weapon rows; a row the kind has no mesh for is
// passed with null, so that its file is declared and the tree reports it missing.
template <typename Each>
void ForEachKindMesh(const RobotModel& model, Each each) {
    const KitPartTable& t = *model.table;
    for (int e = 0; e < t.emblemCount && e < KIT_MAX_EMBLEMS; ++e)
        each(t.emblems[e].file, FindKindMesh(model, kEmblemSlot, short(e)));
    for (int w = 0; w < t.weaponMeshCount && w < KIT_MAX_WEAPON_MESHES; ++w)
        if (!IsPartFile(t, t.weaponMeshes[w].file))
            each(t.weaponMeshes[w].file, FindKindMesh(model, t.weaponMeshes[w].slot, t.weaponMeshes[w].index));
}

// A part whose mesh an earlier part already loads (icarus' second blade is its sword again).
bool SharesEarlierFile(const KitPartTable& t, int part) {
    for (int k = 0; k < part; ++k)
        if (std::string(t.partFiles[k]) == t.partFiles[part]) return true;
    return false;
}

bool IsBmp(const std::string& file) { return file.size() > 4 && file.compare(file.size() - 4, 4, ".bmp") == 0; }

void Generate(AssetTree& tree) {
    for (const RobotModel* model : RobotModels()) {
        const std::string folder = RobotFolder(*model) + "/";
        std::vector<MeshBuilder> parts = BuildRobotParts(*model);
        for (size_t i = 0; i < parts.size(); ++i)
            if (!SharesEarlierFile(*model->table, int(i))) tree.Mesh(folder + model->table->partFiles[i], parts[i]);
        for (const AltPartMesh& a : model->altParts) tree.Mesh(folder + a.file, BuildPartMesh(*model->table, a.shape));
        ForEachKindMesh(*model, [&](const char* file, const KindMesh* mesh) {
            if (mesh) tree.Mesh(folder + file, mesh->build());
        });
        for (const KindPicture& p : model->pictures) {
            if (IsBmp(p.file))
                tree.Bmp(folder + p.file, p.draw());
            else
                tree.Png(folder + p.file, p.draw());
        }
    }
}

std::vector<ManifestEntry> Rows() {
    std::vector<ManifestEntry> rows;
    for (const RobotModel* model : RobotModels()) {
        const std::string folder = RobotFolder(*model) + "/";
        const std::string kind = model->table->assetName;
        for (int i = 0; i < model->table->partCount; ++i)
            if (!SharesEarlierFile(*model->table, i))
                rows.push_back({folder + model->table->partFiles[i], 0, 0, 0, 0, kNoKey,
                            "part " + std::to_string(i) + ", origin at its joint, in the marker colours",
                            kind + "'s body"});
        for (const AltPartMesh& a : model->altParts)
            rows.push_back({folder + a.file, 0, 0, 0, 0, kNoKey,
                            "second mesh of part " + std::to_string(a.shape.part) + ", in the marker colours",
                            kind + "'s second mode"});
        ForEachKindMesh(*model, [&](const char* file, const KindMesh* mesh) {
            rows.push_back({folder + file, 0, 0, 0, 0, kNoKey, mesh ? mesh->shows : "(no mesh built)",
                            mesh ? mesh->usedBy : kind});
        });
        for (const KindPicture& p : model->pictures)
            rows.push_back({folder + p.file, 0, 0, 64, 64, kNoKey, p.shows, kind + "'s meshes"});
    }
    return rows;
}

const AssetModule kModule("robot models", Rows(), Generate);

}  // namespace
}  // namespace assetgen
