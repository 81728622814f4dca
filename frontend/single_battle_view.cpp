#include "frontend/single_battle_view.h"

#include "engine/device3d.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "robot/robot.h"
#include "weapons/impact_pools.h"

short ShownSlot() {
    const short slot = g_GameState.localSlot;
    return slot >= 0 && slot < PLAYER_SLOT_COUNT ? slot : 0;
}

Robot& ShownRobot() { return g_Robots[ShownSlot()]; }

bool DrawBattleView() {
    const bool drawn = BeginFrame(g_Arena.backgroundColour) != 0;
    if (drawn) g_Arena.Draw();
    for (Robot& r : g_Robots) {
        if (r.state == ROBOT_STATE_ABSENT) continue;
        if (drawn) r.DrawBody(1);
        // The beams' reach and end are decided where the weapons are drawn, drawn or not.
        r.UpdateShotStyles();
        if (drawn) r.DrawWeapons(1);
    }
    UpdateBattleEffects();
    if (drawn && g_Arena.hasWater) {
        g_Arena.DrawWater();
        g_Arena.DrawUnderwater();
    }
    Robot& shown = ShownRobot();
    if (drawn) shown.DrawHud();
    shown.UpdateHud();
    return drawn;
}
