// The BMP reader on arbitrary bytes, alone and as a texture file.
#include "tests/fuzz/reader_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckImage(DecodeBmp, data, size);
    CheckTextureFromImage(data, size);
    return 0;
}
