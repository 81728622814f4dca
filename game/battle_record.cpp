#include "game/battle_record.h"

#include <cstring>

#include "game/battle_drawing.h"
#include "robot/battle_stats.h"
#include "robot/computer_player.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "weapons/direction_markers.h"

void ResetBattleRecord() {
    ClearAiStates();
    ClearBattleStats();
    memset(g_DirectionMarkers, 0, sizeof g_DirectionMarkers);
    ReleaseBattleResources();
    ClearNetInterp();
    ClearBattleMessages();
}
