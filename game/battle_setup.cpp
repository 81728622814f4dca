/*
 * Builds a whole battle in one scene call under the network lock, then hands over to an intro. The
 * order carries the work: the local slot is chosen first because colours, message texts and the
 * music depend on it, and the old record is emptied before the arena and robots are loaded into
 * it. Interpolation targets, start messages and team potentials read the finished robots, so they
 * follow SetUpRobots. The drivers are assigned last, just before the hand-over, from the slots and
 * the session as they then stand.
 */
#include "game/battle_setup.h"

#include <cstdio>
#include <cstring>

#include "engine/app.h"
#include "engine/debug_log.h"
#include "game/battle_drivers.h"
#include "game/battle_record.h"
#include "game/battle_net_seam.h"
#include "game/battle_next_scenes.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "game/language.h"
#include "game/music_player.h"
#include "game/settings.h"
#include "game/arena.h"
#include "net/net_lock.h"
#include "platform/os/game_rand.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "robot/robot.h"

// Any value above 4 makes NextBattleTrack start over, so the first battle begins with the local
// kind's own track.
short g_MusicRotation = 10;

namespace {

// The colours of the nine battle messages, by BattleMessageId.
const D3DCOLOR kMessageColours[BATTLE_MESSAGE_COUNT] = {
    0xFFFFFF00, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000,
    0xFFFF0000, 0xFF00FFFF, 0xFFFF0000, 0xFFFFFF00,
};

// The kind's own battle track; null for the kinds without one.
const char* KindTrack(short kind) {
    static const char* const kTracks[ROBOT_KIND_COUNT] = {
        "aggres", "sms", "bravesoul", "flyaway", "quartet", "sun_gun", "homura",
        "samurai", "setu", "e_steps", nullptr, nullptr, "requiem",
    };
    // A kind out of range, such as the -1 used when there is no local slot, gives null like a kind
    // without a track.
    return kind >= 0 && kind < ROBOT_KIND_COUNT ? kTracks[kind] : nullptr;
}

void ChooseLocalSlot() {
    if (g_GameState.gameMode == GAME_MODE_NETWORK) {
        BattleNetService* net = GetBattleNetService();
        const short local = net ? net->SessionLocalSlot() : -1;
        // A session slot of -1 or out of range leaves the old slot in place. That old slot may
        // itself be out of range, so it is tested again before it is used as an index.
        if (local >= 0 && local < PLAYER_SLOT_COUNT) g_GameState.localSlot = local;
        if (g_GameState.localSlot >= 0 && g_GameState.localSlot < PLAYER_SLOT_COUNT)
            memcpy(g_GameState.playerIdentity[g_GameState.localSlot], g_GameState.machineIdentity,
                   MACHINE_IDENTITY_SIZE);
        return;
    }
    // With several human slots the last one wins; with none the old local slot stays.
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s)
        if (g_PlayerSlots[s].state == SLOT_HUMAN) g_GameState.localSlot = s;
}

ColorRGB Rgb(const uint8_t c[3]) { return ColorRGB{c[0], c[1], c[2]}; }

// The player's own colours come first, then those a network peer sent for its slot, then the
// colours of the kind. The three values written to out are not used here.
void ColourRobot(Robot& r, short s) {
    D3DCOLORVALUE out[3];
    const bool network = g_GameState.gameMode == GAME_MODE_NETWORK;
    const bool local = s == g_GameState.localSlot;
    if (local && g_GameState.ownColoursOn) {
        const auto& c = g_GameState.ownColours;
        r.ApplyColours(&out[0], &out[1], &out[2], Rgb(c[0]), Rgb(c[1]), Rgb(c[2]));
    } else if (network && !local && g_PlayerSlots[s].state == SLOT_HUMAN && g_GameState.playerOwnColoursOn[s]) {
        // The colour part is the first index and the slot the second, unlike ownColours, which has
        // no slot index.
        const auto& c = g_GameState.playerColours;
        r.ApplyColours(&out[0], &out[1], &out[2], Rgb(c[0][s]), Rgb(c[1][s]), Rgb(c[2][s]));
    } else {
        r.ApplyKindColours(&out[0], &out[1], &out[2]);
    }
}

void SetUpRobots() {
    const float f = ComputerSkillFactor(g_GameState.gameLevel);
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        Robot& r = g_Robots[s];
        const PlayerSlot& p = g_PlayerSlots[s];
        // An empty slot keeps the absent state that ResetBattleRecord gave it, and the later loops
        // skip it by that state.
        if (p.state == SLOT_EMPTY) continue;
        r.team = p.team;
        r.Setup(s == g_GameState.localSlot, s, p.kind, false);
        if (p.state == SLOT_COMPUTER) {
            // The computer's turning is scaled by the game level, and an eighth of the top rate is
            // gained per step. At level 2 the factor is 0.3, so the yaw rate is at most 0.0171 and
            // its acceleration 0.0021375.
            r.maxFlightYawRate = f * 0.057f;
            r.flightYawAcceleration = f * 0.057f * 0.125f;
            r.maxFlightPitchRate = f * 0.047f;
            r.flightPitchAcceleration = f * 0.047f * 0.125f;
        }
        ColourRobot(r, s);
    }
}

// The name and the texts of a slot's battle messages.
void MessageSource(short s, const char** name, const char (**texts)[QUICK_MESSAGE_SIZE]) {
    static_assert(DEFAULT_MESSAGE_SIZE == QUICK_MESSAGE_SIZE, "the two message tables share a shape");
    const char(*defaults)[QUICK_MESSAGE_SIZE] = g_DefaultQuickMessages;
    if (g_GameState.gameMode == GAME_MODE_NETWORK) {
        // Players fill the first playerCount slots; those after them get the computer's name and
        // the default texts. The local player's texts come from this machine's own settings and
        // not from the table of the peers.
        if ((uint32_t)s < g_NetPlayState.playerCount) {
            *name = g_NetPlayState.playerNames[s];
            *texts = s == g_GameState.localSlot ? g_GameState.quickMessages : g_GameState.playerQuickMessages[s];
        } else {
            *name = g_ControlNames[SLOT_COMPUTER];
            *texts = defaults;
        }
        return;
    }
    // Outside network play slot 0 counts as the player here, whatever its slot state or the local
    // slot says.
    if (s == 0) {
        *name = g_ControlNames[SLOT_HUMAN];
        *texts = g_GameState.quickMessages;
    } else {
        *name = g_ControlNames[SLOT_COMPUTER];
        *texts = defaults;
    }
}

void MakeMessageTextures() {
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        HudBlock& block = g_HudBlocks[s];
        block.damageStage = 0;
        const char* name = "";
        const char(*texts)[QUICK_MESSAGE_SIZE] = g_GameState.quickMessages;
        MessageSource(s, &name, &texts);
        for (int j = 0; j < BATTLE_MESSAGE_COUNT; ++j) {
            // The name is set right-aligned in at least 12 places, so "Bob" gets nine spaces
            // before it and short names line up at the colon.
            char line[128];
            // Names and texts come from peers and files: never past their fields.
            snprintf(line, sizeof line, "%12.*s : %.*s", (int)sizeof g_NetPlayState.playerNames[0], name,
                     QUICK_MESSAGE_SIZE, texts[j]);
            // The line holds at most 127 characters, because snprintf cuts it to the buffer, so
            // the length fits a byte.
            block.messageLengths[j] = (uint8_t)strlen(line);
            block.messageTextures[j].CreateText(line, 16, kMessageColours[j], 400, g_GameState.fontName);
        }
    }
}

void HandOver() {
    switch (g_GameState.gameMode) {
    case GAME_MODE_SINGLE:
        g_App.scene = SingleIntroScene;
        return;
    case GAME_MODE_NETWORK:
        if (BattleNetService* net = GetBattleNetService()) {
            net->EnterBattleIntro();
            return;
        }
        break;
    default:
        break;
    }
    // Nothing would ever follow: the setup would run its single frame for ever.
    DebugLog("BattleSetupScene: game mode %d has no battle; back to the title.\n", g_GameState.gameMode);
    g_SceneInit = 1;
    g_App.scene = TitleScene;
}

}  // namespace

// Levels of 1 and below share the lowest factor, and levels of 3 and above share the highest.
float ComputerSkillFactor(short gameLevel) {
    if (gameLevel <= 1) return 0.1f;
    if (gameLevel == 2) return 0.3f;
    return 0.5f;
}

// Needs the robots to be set up, as it counts those present. One robot on team 0 against three on
// team 1 gives potentials of 6 and 2, so the smaller team can lose more. An unknown rule leaves
// both at 0, which BattleDecided still counts as fighting.
void ResetTeamPotential(short battleRule) {
    g_TeamPotential[0] = g_TeamPotential[1] = 0;
    switch (battleRule) {
    case 1:
        g_TeamPotential[0] = g_TeamPotential[1] = 1;
        break;
    case 0:
    case 2:
    case 3:
        for (const Robot& r : g_Robots) {
            if (r.state == ROBOT_STATE_ABSENT) continue;
            // Each robot is worth two to the other side.
            if (r.team == 0) g_TeamPotential[1] += 2;
            else if (r.team == 1) g_TeamPotential[0] += 2;
        }
        break;
    default:
        break;
    }
}

// For a kind with its own track the order is that track, battle01, battle02, battle03, destiny,
// then over again. The counter holds the next choice and outlives the battle.
const char* NextBattleTrack(short localKind) {
    if (g_MusicRotation > 4) g_MusicRotation = 0;
    const char* name = nullptr;
    switch (g_MusicRotation) {
    case 0:
        name = KindTrack(localKind);
        if (!name) {
            // The rotation is moved on to battle01's place, and the increment below makes it 2, so
            // the next battle plays battle02 and not battle01 a second time.
            g_MusicRotation = 1;
            name = "battle01";
        }
        break;
    case 1: name = "battle01"; break;
    case 2: name = "battle02"; break;
    case 3: name = "battle03"; break;
    default: name = "destiny"; break;
    }
    ++g_MusicRotation;
    return name;
}

void BattleSetupScene() {
    EnterCriticalSection(&g_NetLock);
    g_ChatOpen = 0;
    g_GameState.skipDraw = 0;
    g_GameState.frameToggle = 1;
    g_GameState.frameCounter = 0;
    SetDefaultKindColours();
    ChooseLocalSlot();
    g_GameState.sparkCount = g_GameState.effectLevel == 0 ? 1 : g_GameState.effectLevel == 1 ? 3 : 5;
    // The battle's own seed of the game's sequence, which the replay header keeps; a playback has
    // the recorded one already.
    if (!g_GameState.replayPlaying) g_GameState.battleSeed = (uint32_t)GameRand() << 15 ^ (uint32_t)GameRand();
    // Must come before the arena is loaded, because it releases the arena and rebuilds the robot
    // records.
    ResetBattleRecord();
    g_Arena.Load(g_GameState.arenaIndex);
    SetUpRobots();
    if (BattleNetService* net = GetBattleNetService()) net->ResetSyncTiming(g_GameState.replayPlaying != 0);
    // Until its peer reports, a robot is where it starts: the server's relay of a state it has not
    // heard yet sends that, not the arena's centre.
    for (Robot& r : g_Robots) {
        if (r.state == ROBOT_STATE_ABSENT || r.slot < 0 || r.slot >= PLAYER_SLOT_COUNT) continue;
        NetInterp& n = g_NetInterp[r.slot];
        r.headingNode.GetLocalPosition(&n.targetPosition);
        r.headingNode.GetQuaternion(&n.targetRotation);
    }
    MakeMessageTextures();
    // The start messages are posted after ResetBattleRecord, which would have cleared them from
    // the log.
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s)
        if (g_Robots[s].state != ROBOT_STATE_ABSENT) PostBattleMessage(s, BATTLE_MESSAGE_START);
    ResetTeamPotential(g_GameState.battleRule);
    const short local = g_GameState.localSlot;
    // The kind comes from the local robot, or from the slot when that robot is absent. With no
    // valid local slot it stays -1, and a rotation at its start falls back to battle01.
    short localKind = -1;
    if (local >= 0 && local < PLAYER_SLOT_COUNT)
        localKind = g_Robots[local].state != ROBOT_STATE_ABSENT ? g_Robots[local].kind : g_PlayerSlots[local].kind;
    PlayTrack(NextBattleTrack(localKind), 1, -500);
    AssignSlotDrivers();
    HandOver();
    LeaveCriticalSection(&g_NetLock);
}
