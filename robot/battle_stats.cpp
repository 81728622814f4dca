/*
 * Counts shots, hits and targetings per player slot and draws them on the battle result screen.
 * CountShot issues a shot id, and CountHit or CountHitCapped uses it up, so a shot scores once
 * however many hits are reported for it. ShowBattleStats adds the battle to the running totals the
 * first time it draws, guarded by totalsAdded. ClearBattleStats has to run before the next battle,
 * both to zero its counters and to release that guard.
 */
#include "robot/battle_stats.h"

#include <cstdio>
#include <cstring>

#include "engine/device3d.h"
#include "engine/primitives.h"
#include "engine/render_states.h"
#include "engine/texture.h"
#include "game/draw_utils.h"
#include "game/globals.h"
#include "game/language.h"
#include "platform/os/charset.h"
#include "robot/net_interp.h"
#include "robot/robot.h"

// Indexed by player slot, in step with g_Robots and g_PlayerSlots.
BattleStats g_BattleStats[PLAYER_SLOT_COUNT];

namespace {

bool ValidSlot(short slot) { return slot >= 0 && slot < PLAYER_SLOT_COUNT; }
bool ValidShotId(short id) { return id >= 0 && id < SHOT_ID_COUNT; }

// A slot whose team is not 0 or 1 keeps no potential.
bool TeamKeepsPotential(short team) { return (team == 0 || team == 1) && g_TeamPotential[team] >= 0; }

void CapAt(uint32_t& value, uint32_t limit) {
    if (value > limit) value = limit;
}

// Marks the shooter's shot id as scored; false when it already was.
bool TakeShotId(short shooter, short shotId) {
    uint8_t& counted = g_Robots[shooter].hitCounted[shotId];
    if (counted) return false;
    counted = 1;
    return true;
}

void AddToTotals(BattleStats& s, bool spectating, short team) {
    // A spectated battle leaves battles, wins and lastResult alone, but its kills, shots and other
    // counts still go into the totals.
    if (!spectating) {
        ++s.battles;
        if (TeamKeepsPotential(team)) {
            ++s.wins;
            s.lastResult = 1;
        } else {
            s.lastResult = 0;
        }
    }
    s.totalKills += s.kills;
    s.totalDeaths += s.deaths;
    s.totalSameTeamKills += s.sameTeamKills;
    s.totalShots += s.shots;
    s.totalHits += s.hits;
    s.totalTimesTargeted += s.timesTargeted;
    s.totalHitsTaken += s.hitsTaken;
    s.totalsAdded = 1;
}

// A name from the language file or a peer, cut on a character boundary to its field.
void CopyName(char* out, size_t outSize, const char* name, size_t fieldSize) {
    // The smaller size wins and one byte is kept for the terminator, so a 16-byte field gives at
    // most 15 bytes. Neither size may be 0, since limit - 1 would wrap around.
    size_t limit = fieldSize < outSize ? fieldSize : outSize;
    size_t n = Cp932CutLength(name, limit - 1);
    memcpy(out, name, n);
    out[n] = 0;
}

void DrawLabel(int x, int y, const char* label, bool rightJustified) {
    char text[LANGUAGE_TEXT_SIZE];
    CopyName(text, sizeof text, label, LANGUAGE_TEXT_SIZE);
    if (rightJustified) RightJustify(text, 13);
    DrawText2D(x, y, text);
}

void DrawCount(int x, int y, uint32_t value) {
    char text[24];
    snprintf(text, sizeof text, "%12u", (unsigned)value);
    DrawText2D(x, y, text);
}

void DrawRate(int x, int y, int percent) {
    char text[24];
    // Ten digits, a space and the percent sign fill 12 characters, the same width as DrawCount, so
    // both kinds of value line up.
    snprintf(text, sizeof text, "%10d %%", percent);
    DrawText2D(x, y, text);
}

void DrawPanel(int x0, int y0, int x1, int y1) {
    FillRect2D(x0, y0, x1, y1, 0x80000000);
    DrawRect2D(x0, y0, x1, y1, 0xFFC8C8C8);
}

}  // namespace

void ClearBattleStats() {
    // The running totals, battles and wins are kept. Clearing before the result screen has drawn
    // would lose the battle from those totals.
    for (BattleStats& s : g_BattleStats) {
        s.reserved1 = 0;
        s.kills = 0;
        s.deaths = 0;
        s.sameTeamKills = 0;
        s.shots = 0;
        s.hits = 0;
        s.timesTargeted = 0;
        s.hitsTaken = 0;
        s.totalsAdded = 0;
    }
}

// Wipes the totals too. The bytewise clear requires BattleStats to stay a plain data struct.
void ClearAllBattleStats() { memset(g_BattleStats, 0, sizeof g_BattleStats); }

short CountShot(short slot) {
    if (!ValidSlot(slot)) return 0;
    Robot& r = g_Robots[slot];
    ++g_BattleStats[slot].shots;
    // A shot fired without a valid lock counts for the shooter but adds to nobody's timesTargeted.
    if (ValidSlot(r.lockTarget)) ++g_BattleStats[r.lockTarget].timesTargeted;
    // Ids run in a ring: after SHOT_ID_COUNT - 1 comes 0. Clearing the mark lets a reused id score
    // again.
    r.nextShotId = (short)(r.nextShotId + 1 >= SHOT_ID_COUNT ? 0 : r.nextShotId + 1);
    r.hitCounted[r.nextShotId] = 0;
    return r.nextShotId;
}

void CountHit(short target, short shooter, bool noTaken, short shotId) {
    if (!ValidSlot(target) || !ValidSlot(shooter) || !ValidShotId(shotId)) return;
    // This has to follow the range checks, since it indexes by shooter and id. The first report of
    // a shot takes the id, and later ones change nothing.
    if (!TakeShotId(shooter, shotId)) return;
    BattleStats& s = g_BattleStats[shooter];
    BattleStats& t = g_BattleStats[target];
    ++s.hits;
    if (!noTaken) ++t.hitsTaken;
    // Hits cannot exceed shots, nor hitsTaken exceed timesTargeted. A robot hit without ever
    // having been locked on goes to 1 and back to 0.
    CapAt(s.hits, s.shots);
    CapAt(t.hitsTaken, t.timesTargeted);
}

void CountHitCapped(short shooter, short shotId) {
    if (!ValidSlot(shooter) || !ValidShotId(shotId)) return;
    if (!TakeShotId(shooter, shotId)) return;
    BattleStats& s = g_BattleStats[shooter];
    ++s.hits;
    CapAt(s.hits, s.shots);
}

int RatePercent(uint32_t part, uint32_t whole) {
    // An empty count gives 0 and avoids dividing by zero. The product below is 64-bit because a
    // part above 42949672 times 100 no longer fits in 32 bits.
    if (part == 0 || whole == 0) return 0;
    // In integers: the quotient in floating point truncates 29 of 100 to 28.
    uint64_t percent = (uint64_t)part * 100u / whole;
    return percent > 100 ? 100 : (int)percent;
}

int EvasionPercent(uint32_t hitsTaken, uint32_t timesTargeted) {
    if (timesTargeted == 0) return 0;
    // Subtracting only when hitsTaken is smaller keeps the unsigned value from wrapping. With 8
    // targetings and 3 hits taken, 5 of 8 gives 62.
    uint32_t evaded = hitsTaken >= timesTargeted ? 0 : timesTargeted - hitsTaken;
    return RatePercent(evaded, timesTargeted);
}

void ShowBattleStats() {
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetLighting(FALSE);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    g_Device->SetTexture(0, nullptr);

    const bool spectating = g_GameState.watchedSlot != WATCH_OWN_ROBOT;
    const short localSlot = g_GameState.localSlot;
    // The slot is checked first so that an invalid one never indexes g_PlayerSlots; it counts as
    // not won.
    const bool won = ValidSlot(localSlot) && TeamKeepsPotential(g_PlayerSlots[localSlot].team);
    FillRect2D(0, 0, 640, 480, !won && !spectating ? 0x60400000 : 0x60000040);
    if (!spectating) {
        Texture* banner = won ? g_WinTextures : g_LoseTextures;
        for (int k = 0; k < 4; ++k) banner[k].Draw(192 + 64 * k, 15);
        g_Device->SetTexture(0, nullptr);
    }

    const bool network = g_GameState.gameMode == GAME_MODE_NETWORK;
    int columns = 1, x0 = 200, x1 = 440;
    if (network) {
        columns = g_NetPlayState.playerCount < PLAYER_SLOT_COUNT ? (int)g_NetPlayState.playerCount : PLAYER_SLOT_COUNT;
        x0 = 5;
        x1 = 635;
    }

    for (int c = 0; c < columns; ++c) {
        BattleStats& s = g_BattleStats[c];
        // Runs before the drawing so the lower panel already includes this battle. The flag keeps
        // later frames from adding it again.
        if (!s.totalsAdded) AddToTotals(s, spectating, g_PlayerSlots[c].team);
    }

    DrawPanel(x0, 85, x1, 250);
    DrawPanel(x0, 255, x1, 460);
    DrawLabel(x0 + 5, 90, g_BattleResultTexts[1], false);
    // Labels and values are placed separately: these rows run from 130 to 230 in steps of 20 and
    // the lower ones from 300 to 440, matching the y values in the column loop. A new row must be
    // added in both places.
    for (int k = 0; k < 6; ++k) DrawLabel(x0 + 5, 130 + 20 * k, g_BattleResultTexts[3 + k], true);
    DrawLabel(x0 + 10, 260, g_BattleResultTexts[2], false);
    for (int k = 0; k < 8; ++k) DrawLabel(x0 + 5, 300 + 20 * k, g_BattleResultTexts[9 + k], true);

    for (int c = 0; c < columns; ++c) {
        const BattleStats& s = g_BattleStats[c];
        // Columns are 88 apart after 90 for the labels, so in a network game the first two start
        // at 95 and 183.
        const int x = x0 + 90 + 88 * c;
        char name[LANGUAGE_TEXT_SIZE];
        if (network)
            CopyName(name, sizeof name, g_NetPlayState.playerNames[c], sizeof g_NetPlayState.playerNames[c]);
        else
            CopyName(name, sizeof name, g_ControlNames[SLOT_HUMAN], LANGUAGE_TEXT_SIZE);
        DrawText2D(x + 10, 110, name);
        DrawText2D(x + 10, 280, name);
        DrawCount(x, 130, s.reserved1);
        DrawCount(x, 150, s.kills);
        DrawCount(x, 170, s.deaths);
        DrawCount(x, 190, s.sameTeamKills);
        DrawRate(x, 210, RatePercent(s.hits, s.shots));
        DrawRate(x, 230, EvasionPercent(s.hitsTaken, s.timesTargeted));
        DrawCount(x, 300, s.reserved2);
        DrawCount(x, 320, s.battles);
        DrawRate(x, 340, RatePercent(s.wins, s.battles));
        DrawCount(x, 360, s.totalKills);
        DrawCount(x, 380, s.totalDeaths);
        DrawCount(x, 400, s.totalSameTeamKills);
        DrawRate(x, 420, RatePercent(s.totalHits, s.totalShots));
        DrawRate(x, 440, EvasionPercent(s.totalHitsTaken, s.totalTimesTargeted));
    }
}
