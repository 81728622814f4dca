// The language file: every text terminated, no two-byte character cut in half.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/ini_checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogs();
    SetProgramFolderForTests(ScratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckLanguageFile(data, size);
    return 0;
}
