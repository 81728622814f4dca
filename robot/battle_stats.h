// Per-slot battle statistics: what each player did in this battle and the running totals since the
// title screen, and the result table that shows them. Kept in memory only.
#pragma once

#include <cstdint>

#include "game/game_state.h"

struct BattleStats {
    uint32_t battles;  // result screens shown while not spectating
    uint32_t wins;
    uint16_t lastResult;  // 1 won, 0 lost
    uint16_t reserved1;   // cleared with the per-battle counters, written by nothing else
    // This battle.
    uint32_t kills;
    uint32_t deaths;
    uint32_t sameTeamKills;
    uint32_t shots;
    uint32_t hits;           // never more than shots
    uint32_t timesTargeted;  // shots fired while this slot was the shooter's lock-on target
    uint32_t hitsTaken;      // never more than timesTargeted
    uint16_t reserved2;      // only ever cleared with the whole array
    // Running sums of the seven counters above, in their order.
    uint32_t totalKills;
    uint32_t totalDeaths;
    uint32_t totalSameTeamKills;
    uint32_t totalShots;
    uint32_t totalHits;
    uint32_t totalTimesTargeted;
    uint32_t totalHitsTaken;
    // Set when the result screen has added this battle to the totals, cleared with the per-battle
    // counters: a redraw or a skipped frame can never count a battle twice or not at all.
    uint8_t totalsAdded;
};

// Lifetime: program (the totals span battles; the battle setup clears the per-battle counters).
extern BattleStats g_BattleStats[PLAYER_SLOT_COUNT];

// The per-battle part of every record (with reserved1 and the totals flag) := 0.
void ClearBattleStats();
// Every record, totals included, := 0: the title screen and a change of the session's players.
void ClearAllBattleStats();

// Counts one shot of the robot in slot (and, when it has a lock-on target, one time that target was
// aimed at) and returns the shot id, 0-31, that every Shot of this trigger carries.
short CountShot(short slot);
// Counts a hit of the shooter's shot on the target once per shot id; noTaken leaves the target's
// side alone. Slots or ids out of range (from a peer) count nothing.
void CountHit(short target, short shooter, bool noTaken, short shotId);
// The shooter's side of CountHit alone (shot-versus-shot clashes).
void CountHitCapped(short shooter, short shotId);

// The result table's rates (hit rate, win rate): part of whole in whole percent, truncated exactly
// (29 of 100 is 29), capped at 100; 0 when either count is 0.
int RatePercent(uint32_t part, uint32_t whole);
// 100 minus the percentage of aimed shots that hit, truncated (1 of 3 is 66); 100 when none hit,
// 0 while the slot was never aimed at.
int EvasionPercent(uint32_t hitsTaken, uint32_t timesTargeted);

// Draws the result table over the current frame. The first call after ClearBattleStats adds the
// battle to the totals; every later call only draws.
void ShowBattleStats();
