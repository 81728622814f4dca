/*
 * Sends the player's own emblem picture as one message and stores those that arrive from others.
 * Both directions share one layout: a byte with slot and message code, then the picture file.
 * SendOwnEmblem fills the shared send buffer; StoreReceivedEmblem checks the bytes, writes them to
 * the slot's file and has its texture reloaded.
 */
#include "net/emblem_exchange.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/debug_log.h"
#include "game/emblems.h"
#include "game/game_state.h"
#include "net/game_messages.h"
#include "net/net_link.h"
#include "net/net_senders.h"
#include "platform/os/paths.h"

namespace {

const int kEmblemSide = 64;
// 64 * 64 * 3 = 12288; a row is 192 bytes, a multiple of four, so BMP row padding adds nothing.
const uint32_t kPixelBytes = kEmblemSide * kEmblemSide * 3;

uint32_t U32(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

}  // namespace

bool IsEmblemPicture(const uint8_t* b, size_t size) {
    const size_t kHeader = 54;
    if (!b || size < kHeader || b[0] != 'B' || b[1] != 'M') return false;
    const uint32_t pixels = U32(b + 10);
    const int32_t width = (int32_t)U32(b + 18), height = (int32_t)U32(b + 22);
    // A negative height marks a top-down picture and is accepted as well. Testing pixels <= size
    // first keeps the unsigned size - pixels from wrapping round.
    return width == kEmblemSide && (height == kEmblemSide || height == -kEmblemSide) && U16(b + 26) == 1 &&
           U16(b + 28) == 24 && U32(b + 30) == 0 && pixels >= kHeader && pixels <= size && size - pixels >= kPixelBytes;
}

bool SendOwnEmblem(short slot) {
    FILE* f = OpenFile((ProgramFolder() + "emblem.bmp").c_str(), "rb");
    if (!f) return false;
    memset(g_NetSendBuffer, 0, EMBLEM_MESSAGE_SIZE);
    g_NetSendBuffer[0] = (uint8_t)(slot << 4 | GAME_MESSAGE_EMBLEM);
    // A shorter file goes padded with zeros.
    fread(g_NetSendBuffer + 1, 1, EMBLEM_FILE_SIZE, f);
    fclose(f);
    if (NetLink* link = OpenNetLink()) link->SendToAll(g_NetSendBuffer, EMBLEM_MESSAGE_SIZE, true, 0, 0);
    return true;
}

// The message must hold EMBLEM_FILE_SIZE + 1 bytes, as no length is passed.
bool StoreReceivedEmblem(short slot, const uint8_t* message) {
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT || !message) return false;
    const uint8_t* picture = message + 1;
    if (!IsEmblemPicture(picture, EMBLEM_FILE_SIZE)) {
        DebugLog("スロット %d のエンブレムは 64x64 の24ビットBMPではありません.\n", slot);
        return false;
    }
    CreateFolder((ProgramFolder() + "temp").c_str());
    const std::string file = EmblemSlotFile(slot);
    // Written beside and renamed over it, so that the loaders never meet half a picture.
    const std::string part = file + ".part";
    FILE* f = OpenFile(part.c_str(), "wb");
    if (!f) return false;
    const bool written = fwrite(picture, 1, EMBLEM_FILE_SIZE, f) == EMBLEM_FILE_SIZE;
    // fclose writes out buffered bytes and can fail, so its result counts like that of fwrite.
    const bool closed = fclose(f) == 0;
    if (!written || !closed) {
        RemoveFile(part.c_str());
        return false;
    }
    RemoveFile(file.c_str());
    if (!RenameFile(part.c_str(), file.c_str())) {
        RemoveFile(part.c_str());
        return false;
    }
    ReloadEmblemTexture(slot);
    return true;
}
