// The MIDI loader on arbitrary files, and what it accepts played with its repeats: no crash, no
// render call that never ends, and a stop that returns.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/sound_checks.h"

static MidiCheck* s_check = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogs();
    s_check = new MidiCheck(ScratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    s_check->Run(data, size);
    return 0;
}
