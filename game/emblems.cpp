/*
 * Gives each player slot its own emblem file by copying a source picture over it, then loads the
 * slot's texture from that file. ResetEmblems overwrites all slots, so InstallOwnEmblem has to
 * come after it for the own emblem to stay.
 */
#include "game/emblems.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/asset_folder.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "platform/os/paths.h"

namespace {

const unsigned kEmblemKey = 0xFF000000u;  // black is transparent

// Copies a whole file; a missing source leaves no destination.
void CopyWholeFile(const std::string& from, const std::string& to) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(from.c_str(), &bytes, 1 << 20)) return;
    FILE* f = OpenFile(to.c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void GiveSlot(short slot, const std::string& source) {
    const std::string file = EmblemSlotFile(slot);
    // The old file goes first because the copy writes nothing when its source cannot be read; the
    // slot would otherwise keep the previous emblem.
    RemoveFile(file.c_str());
    CopyWholeFile(source, file);
    ReloadEmblemTexture(slot);
}

}  // namespace

std::string EmblemSlotFile(short slot) {
    char name[32];
    snprintf(name, sizeof name, "user%d.bmp", slot);
    return AssetFolder("temp").Path(name);
}

void ReloadEmblemTexture(short slot) {
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT) return;
    g_EmblemTextures[slot].Load(EmblemSlotFile(slot).c_str(), kEmblemKey, 1);
}

void ResetEmblems() {
    // Opening a file for writing does not create its folder, so the folder must exist before the
    // copies.
    CreateFolder((ProgramFolder() + "temp").c_str());
    const std::string blank = AssetFolder("png").Path("black.bmp");
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) GiveSlot(s, blank);
}

void InstallOwnEmblem(short slot) {
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT) return;
    CreateFolder((ProgramFolder() + "temp").c_str());
    GiveSlot(slot, ProgramFolder() + "emblem.bmp");
}
