// Game messages, the host's system message and the connect data on arbitrary bytes: unpacked and
// checked by their layouts (game_message_checks.h says what must hold).
#include "tests/fuzz/game_message_checks.h"

// Every refused message writes a log line: a line per input would slow the run to a crawl.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckGameMessageBytes(data, size);
    return 0;
}
