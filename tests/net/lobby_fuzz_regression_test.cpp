// Inputs the lobby reply fuzz target once found and a few hand-made replies, replayed through the
// same checks.
#include <gtest/gtest.h>

#include "tests/fuzz/lobby_checks.h"
#include "tests/support/test_support.h"

namespace {

TEST(LobbyFuzzRegression, FoundRepliesReadIntoUsableLists) {
    EXPECT_TRUE(ReplayFuzzFindings("lobby_reply", CheckLobbyReply));
}

}  // namespace
