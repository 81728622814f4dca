// A WAV file loaded into a sound buffer, as the game loads its sounds: whatever is accepted holds
// exactly the samples of its data chunk, and plays.
#include <stdlib.h>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/sound_checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogs();
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (FAILED(DirectSoundCreate8(nullptr, &g_DirectSound, nullptr))) abort();
    // Every buffer gets the effects and 3D interfaces, as in the game by default.
    g_Sound3D = 1;
    g_SoundFx = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckWaveSound(ScratchFolder(), data, size);
    return 0;
}
