// The custom arena file: every value read lands inside its range.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/ini_checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogs();
    SetProgramFolderForTests(ScratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckArenaFile(data, size);
    return 0;
}
