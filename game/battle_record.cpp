#include "game/battle_record.h"

#include <cstring>
#include <new>

#include "game/battle_drawing.h"
#include "robot/battle_stats.h"
#include "robot/computer_player.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "weapons/direction_markers.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"

void ResetBattleRecord() {
    ClearAiStates();
    ClearBattleStats();
    memset(g_DirectionMarkers, 0, sizeof g_DirectionMarkers);
    ReleaseBattleResources();
    // Each robot record as it was built, the empty slots' too: nothing of the last battle stays in
    // any of them, its scene nodes, meshes and effect particles included.
    for (Robot& r : g_Robots) {
        r.~Robot();
        memset(static_cast<void*>(&r), 0, sizeof r);  // as the program's start left it
        new (&r) Robot();
        r.state = ROBOT_STATE_ABSENT;
    }
    // The pools' sprays and the blasts as built, not only stopped.
    for (ParticleSpray& s : g_SparkEmitter.sprays) s.Clear();
    for (ParticleSpray& s : g_SplashEmitters.sprays) s.Clear();
    memset(g_Explosions.records, 0, sizeof g_Explosions.records);
    ClearNetInterp();
    ClearBattleMessages();
}
