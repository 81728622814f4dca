// The lobby client's reply and host-record readers on arbitrary replies.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/lobby_checks.h"

// Every parsed record is logged: a line per input would fill the disk.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckLobbyReply(data, size);
    return 0;
}
