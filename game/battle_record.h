// The battle record: everything a battle builds afresh and keeps until the next battle's setup.
// It is the six robots (g_Robots), the computer players' states (g_AiStates), what the network
// says of each slot (g_NetInterp; the session's g_NetPlayState outlives the battles), the slot
// drivers, the direction markers, the message log's lines, this battle's statistics, both teams'
// potential, the arena, the HUD's message textures, and the effect pools and explosions. Each is
// declared with "Lifetime: battle" in its own subsystem; the battle setup resets them here in one
// call and then builds the next battle into them.
#pragma once

// Empties the record: the last battle's arena, robots, message textures, pools and explosions
// released, the computer players' states, this battle's statistics, the markers, the network
// interpolation and the message log cleared.
void ResetBattleRecord();
