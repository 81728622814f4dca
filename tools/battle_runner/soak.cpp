// The long run of the battle runner (make soak): 200 battles over every kind in the game and all
// 17 arenas, none may crash or run past its frame cap unnoticed, and then one battle repeated 100
// times must leave the process's memory where the first left it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/debug_output.h"
#include "robot/robot.h"
#include "tools/battle_runner/battle_runner.h"

namespace {

const int kBattles = 200;
const int kSoakCap = 4500;  // two and a half minutes of battle
const int kRepeats = 100;
const long kAllowedGrowthKb = 2048;

}  // namespace

int main() {
    SetDebugOutputQuiet(true);
    BattleRunner runner;
    if (!runner.Started()) {
        fprintf(stderr, "the platform did not come up\n");
        return 1;
    }
    const std::vector<short> kinds = AvailableKinds();
    const size_t n = kinds.size();
    int ended = 0, capped = 0;
    for (int b = 0; b < kBattles; ++b) {
        BattlePlan plan;
        plan.seed = 5000u + (unsigned)b;
        plan.arena = (short)(b % 17);
        plan.rule = (short)(b % 4 == 3 ? 0 : 1);
        plan.level = (short)(1 + b % 3);
        plan.effectLevel = (short)(b % 3);
        plan.frameCap = kSoakCap;
        // Every kind against every kind in turn; every fifth battle two against two.
        plan.kinds = {kinds[b % n], kinds[(b / n + b) % n]};
        if (b % 5 == 4) plan.kinds.insert(plan.kinds.end(), {kinds[(b + 1) % n], kinds[(b + 2) % n]});
        const BattleOutcome o = runner.Run(plan);
        printf("%3d  %s\n", b + 1, DescribeOutcome(o).c_str());
        fflush(stdout);
        if (o.ended) ++ended;
        else if (o.frames >= plan.frameCap) ++capped;
        else {
            fprintf(stderr, "battle %d stopped after %d frames without an end\n", b + 1, o.frames);
            return 1;
        }
    }
    printf("%d battles: %d ended by potential, %d stopped at the cap of %d frames\n", kBattles, ended, capped,
           kSoakCap);

    BattlePlan same;
    same.seed = 77;
    same.arena = 4;
    same.kinds = {kinds[0], kinds[n - 1], kinds[n / 2], kinds[0]};
    same.frameCap = 600;
    runner.Run(same);
    const long after1 = ResidentKb();
    for (int i = 0; i < kRepeats; ++i) runner.Run(same);
    const long afterMany = ResidentKb();
    printf("resident memory after one battle %ld kB, after %d more %ld kB (%+ld kB)\n", after1, kRepeats, afterMany,
           afterMany - after1);
    if (after1 < 0 || afterMany - after1 > kAllowedGrowthKb) {
        fprintf(stderr, "memory grew by %ld kB over %d battles\n", afterMany - after1, kRepeats);
        return 1;
    }
    printf("soak passed\n");
    return 0;
}
