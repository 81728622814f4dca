/*
 * Checks BuiltKindFor against IsKindAvailable: its general promises under every battle rule, then
 * the exact substitute under rule 0.
 */
#include <gtest/gtest.h>

#include "frontend/single_kinds.h"
#include "game/game_state.h"
#include "kits/kind_table.h"
#include "robot/robot.h"

namespace {

// Whatever kinds have their kit today, every kind a menu can hold maps onto one the battle sets up.
TEST(BuiltKinds, EveryChoiceMapsOntoAKindWithItsKit) {
    for (short rule = 0; rule < BATTLE_RULE_COUNT; ++rule) {
        for (short kind = 0; kind <= ROBOT_KIND_RANDOM; ++kind) {
            SCOPED_TRACE(testing::Message() << "rule " << rule << " kind " << kind);
            short k = BuiltKindFor(kind, rule);
            // Rules 0 and 1 pass the random choice through; from rule 2 on it must become a real
            // kind.
            if (kind == ROBOT_KIND_RANDOM && rule < 2) {
                EXPECT_EQ(k, ROBOT_KIND_RANDOM);
                continue;
            }
            EXPECT_TRUE(IsKindAvailable(k));
            if (rule == 2) {
                EXPECT_LT(k, 10);
            }
            // An allowed kind comes back unchanged; kind 12 under rule 2 is exempt, having to drop
            // below 10.
            if (IsKindAvailable(kind) && (rule != 2 || kind < 10)) {
                EXPECT_EQ(k, kind);
            }
        }
    }
}

TEST(BuiltKinds, AMissingKindGivesTheNextOneWithItsKit) {
    for (short kind = 0; kind < ROBOT_KIND_COUNT; ++kind) {
        if (IsKindAvailable(kind)) continue;
        short next = kind;
        // Wraps past the last kind to 0, and ends only if some kind has its kit.
        do next = (short)((next + 1) % ROBOT_KIND_COUNT);
        while (!IsKindAvailable(next));
        EXPECT_EQ(BuiltKindFor(kind, 0), next) << kind;
    }
}

}  // namespace
