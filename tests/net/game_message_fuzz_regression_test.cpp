// The messages fuzz target's checks on every golden and malformed message of the tables, and on the
// inputs it once found.
#include <gtest/gtest.h>

#include "tests/fuzz/game_message_checks.h"
#include "tests/net/message_cases.h"
#include "tests/support/test_support.h"

namespace {

TEST(GameMessageFuzzRegression, TheTablesPassTheFuzzChecks) {
    for (const GoldenMessage& g : GoldenMessages()) CheckGameMessageBytes(g.bytes.data(), g.bytes.size());
    for (const MalformedMessage& m : MalformedMessages()) CheckGameMessageBytes(m.bytes.data(), m.bytes.size());
    for (const GameRuleMessage& r : GameRuleMessages()) CheckGameMessageBytes(r.bytes.data(), r.bytes.size());
    ReplayFuzzFindings("game_message", CheckGameMessageBytes);
}

}  // namespace
