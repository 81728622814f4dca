// The settings file read, saved and read again: values in their ranges, texts whole, nothing changed by the round trip.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/ini_checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogs();
    SetProgramFolderForTests(ScratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckSettingsFile(data, size);
    return 0;
}
