// The game-state and player-slot readers on arbitrary bytes: no crash, and whatever they accept is a
// valid record that survives a second round trip unchanged.
#include <cstdlib>
#include <cstring>

#include "game/game_state.h"
#include "tests/fuzz/fuzz_support.h"

static void CheckTerminated(const char* text, size_t size) {
    if (!memchr(text, 0, size)) abort();
}

// A refused record is logged: a line per input would fill the disk.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameState s;
    if (ReadGameState(data, size, &s)) {
        CheckTerminated(s.fontName, sizeof s.fontName);
        CheckTerminated(s.machineIdentity, sizeof s.machineIdentity);
        for (auto& m : s.quickMessages) CheckTerminated(m, sizeof m);
        for (auto& id : s.playerIdentity) CheckTerminated(id, sizeof id);
        for (auto& slot : s.playerQuickMessages)
            for (auto& m : slot) CheckTerminated(m, sizeof m);
        if (s.localSlot < 0 || s.localSlot >= PLAYER_SLOT_COUNT || s.arenaIndex < 0 || s.arenaIndex > 17) abort();
        uint8_t image[GAME_STATE_SIZE];
        WriteGameState(s, image);
        GameState again;
        if (!ReadGameState(image, sizeof image, &again)) abort();
        uint8_t image2[GAME_STATE_SIZE];
        WriteGameState(again, image2);
        if (memcmp(image, image2, sizeof image) != 0) abort();
    }
    PlayerSlot slots[PLAYER_SLOT_COUNT];
    if (ReadPlayerSlots(data, size, slots)) {
        for (const PlayerSlot& p : slots)
            if (p.kind < 0 || p.kind > ROBOT_KIND_RANDOM || p.state < 0 || p.state > 2) abort();
    }
    return 0;
}
