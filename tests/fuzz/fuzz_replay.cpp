// Replay files on arbitrary bytes: the header reader, then the file opened and played record by
// record as the battle plays it (replay_checks.h says what must hold).
#include "tests/fuzz/replay_checks.h"

// A refused header and every mismatch are logged: a line per input would fill the disk.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogs();
    InstallReplayRecorder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckReplayBytes(ScratchFolder(), data, size);
    return 0;
}
