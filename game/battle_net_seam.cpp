/*
 * Keeps one borrowed service pointer, null until a service is installed.
 */
#include "game/battle_net_seam.h"

namespace {
BattleNetService* g_Service = nullptr;
}

void SetBattleNetService(BattleNetService* service) { g_Service = service; }

BattleNetService* GetBattleNetService() { return g_Service; }
