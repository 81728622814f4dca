// The .X reader on arbitrary bytes, and the mesh built from what it accepts.
#include "tests/fuzz/reader_checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietPlatformLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckXFile(data, size);
    return 0;
}
