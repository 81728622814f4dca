/*
 * Keeps the room's shared settings and handshake counters, and applies cursor input to them in the
 * same way for local and remote players. An input first moves the slot's cursor, then changes the
 * value under it, then settles the teams and refreshes the kinds of the occupied slots. Since each
 * machine replays the same inputs, their order and the rules for who may change what decide
 * whether the settings agree. Inputs that come too early wait in a fixed queue and later take the
 * same path. The chat log is a separate short list ordered by time.
 */
#include "net/room_state.h"

#include <cstring>

#include "engine/debug_log.h"
#include "frontend/single_menu.h"
#include "frontend/slot_grid.h"
#include "game/draw_utils.h"
#include "game/input_bits.h"
#include "frontend/text_input_box.h"
#include "game/sound_effects.h"
#include "platform/os/clock.h"
#include "robot/net_interp.h"

short g_JoinHandshakeCount[PLAYER_SLOT_COUNT];
short g_GameStartCount;
short g_IntroReadyCount[PLAYER_SLOT_COUNT];
short g_RoomReady[PLAYER_SLOT_COUNT];
short g_MatchEndSlot;
short g_MatchEndValue;
short g_JoinWaitCounter;
short g_RoomTeamCount = 1;
short g_RoomCursorColumn[PLAYER_SLOT_COUNT];
short g_RoomCursorRow[PLAYER_SLOT_COUNT];
uint8_t g_RoomDirty;
uint8_t g_RoomAnnouncePending;
ChatLogLine g_ChatLog[CHAT_LOG_LINES];

namespace {

// The cursor columns: the kinds of slots 0-2 and 3-5, their player fields, the battle settings.
enum RoomColumn : short {
    ROOM_COLUMN_KINDS_LEFT = 0,
    ROOM_COLUMN_PLAYERS_LEFT = 1,
    ROOM_COLUMN_KINDS_RIGHT = 2,
    ROOM_COLUMN_PLAYERS_RIGHT = 3,
    ROOM_COLUMN_SETTINGS = 4,
};

// The position in moves is cast to GridMove, so the array must keep that enum's order. Several
// directions in one input are applied one after another.
void MoveCursor(short& c, short& r, uint32_t bits) {
    const uint32_t moves[4] = {INPUT_UP, INPUT_DOWN, INPUT_LEFT, INPUT_RIGHT};
    for (short m = 0; m < 4; ++m)
        if (bits & moves[m]) MoveGridCursor(c, r, (GridMove)m);
}

bool Occupied(short s) { return g_PlayerSlots[s].state != SLOT_EMPTY; }

// The second modulo is for steps below zero, where C++ leaves a negative remainder: 0 - 1 with
// count 4 gives -1, then 3. Upwards, 3 + 1 gives 0. The count must not be zero.
short Wrap(short value, short step, short count) { return (short)(((value + step) % count + count) % count); }

// Changes the value under a cursor. A player may alter the kind and team of his own slot or of a
// computer's, while the leader mark can be set on any occupied slot.
void ChangeValue(short actor, short c, short r, short step) {
    GameState& gs = g_GameState;
    if (c == ROOM_COLUMN_SETTINGS) {
        if (r == 0) gs.arenaIndex = Wrap(gs.arenaIndex, step, ARENA_CHOICE_RANDOM + 1);
        else gs.battleRule = Wrap(gs.battleRule, step, 4);
        return;
    }
    if (c == ROOM_COLUMN_KINDS_LEFT || c == ROOM_COLUMN_KINDS_RIGHT) {
        const short s = (short)(r + (c == ROOM_COLUMN_KINDS_RIGHT ? 3 : 0));
        if (Occupied(s) && (s == actor || g_PlayerSlots[s].state == SLOT_COMPUTER)) CycleSlotKind(s, step);
        return;
    }
    // Each slot takes three rows: participation, team, leader. Row 4 of the right column is slot 1
    // + 3 = 4, field 1, its team.
    const short s = (short)(r / 3 + (c == ROOM_COLUMN_PLAYERS_RIGHT ? 3 : 0));
    PlayerSlot& p = g_PlayerSlots[s];
    switch (r % 3) {
    case 1:  // team
        if (Occupied(s) && (s == actor || p.state == SLOT_COMPUTER)) {
            p.team = (short)(1 - p.team);
            // The mark is dropped with the move, so the slot does not bring a second leader into
            // the other team.
            p.leader = 0;
        }
        break;
    case 2:  // leader
        if (Occupied(s)) {
            // Clears the whole team first, which keeps it at one leader; choosing the present
            // leader again changes nothing.
            for (PlayerSlot& o : g_PlayerSlots)
                if (o.team == p.team) o.leader = 0;
            p.leader = 1;
        }
        break;
    default:  // participation
        // Slots below playerCount belong to the session's players, and a human there is switched
        // only by his own input. The slots above switch between empty and computer, and anyone may
        // do it.
        if ((uint32_t)s < g_NetPlayState.playerCount) {
            if (s == actor) {
                p.state = p.state == SLOT_HUMAN ? SLOT_EMPTY : SLOT_HUMAN;
                p.leader = 0;
            } else if (p.state == SLOT_COMPUTER) {
                p.state = SLOT_EMPTY;
                p.leader = 0;
            }
        } else if (p.state == SLOT_EMPTY) {
            p.state = SLOT_COMPUTER;
        } else if (p.state == SLOT_COMPUTER) {
            p.state = SLOT_EMPTY;
            p.leader = 0;
        }
        break;
    }
}

}  // namespace

void CountReceived(short* counter) {
    if (*counter < ROOM_COUNT_CAP) *counter = (short)(*counter + 1);
}

// The local slot is skipped, so a player alone in the session passes at once.
bool EveryOtherPlayerCounted(const short counts[PLAYER_SLOT_COUNT], short needed) {
    const NetPlayState& n = g_NetPlayState;
    for (short s = 0; s < (short)n.playerCount && s < PLAYER_SLOT_COUNT; ++s)
        if (s != n.localSlot && counts[s] < needed) return false;
    return true;
}

uint32_t AddChatLine(const char* text, uint32_t time) {
    g_RoomDirty = 1;
    if (time == 0) time = timeGetTime();
    int at = 0;
    for (int i = CHAT_LOG_LINES - 1; i >= 0; --i)
        if (g_ChatLog[i].text[0] && g_ChatLog[i].time >= time) {
            at = i;
            break;
        }
    // The lines from there move down a place; the last one falls off.
    for (int i = CHAT_LOG_LINES - 1; i > at; --i) g_ChatLog[i] = g_ChatLog[i - 1];
    ChatLogLine& line = g_ChatLog[at];
    memset(line.text, 0, sizeof line.text);
    // At most 75 bytes go into the zeroed 76, so the text stays terminated. The cut point keeps a
    // two-byte character from being split, and a null text is stored as an empty line.
    const int n = Cp932CutPoint(text ? text : "", CHAT_LOG_TEXT_MAX);
    memcpy(line.text, text ? text : "", (size_t)n);
    line.time = time;
    // The stamp really stored, which differs from the argument when that was 0.
    return time;
}

void ClearChatLog() { memset(g_ChatLog, 0, sizeof g_ChatLog); }

int ApplyRoomInput(short slot, uint32_t inputBits) {
    g_RoomDirty = 1;
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT) return 1;
    short& c = g_RoomCursorColumn[slot];
    short& r = g_RoomCursorRow[slot];
    const uint32_t moves = inputBits & (INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT);
    // The cursor moves before the value changes, so an input with a direction and an attack acts
    // on the new place.
    if (moves) {
        MoveCursor(c, r, moves);
        PlayMenuSound(g_SelectSound);
    }
    // INPUT_ATTACK1 wins when both attacks are pressed.
    const short step = (inputBits & INPUT_ATTACK1) ? 1 : (inputBits & INPUT_ATTACK2) ? -1 : 0;
    if (step) {
        ChangeValue(slot, c, r, step);
        PlayMenuSound(g_DecideSound);
        // A change may have altered teams or emptied a slot, so the teams are settled again after
        // each one.
        g_RoomTeamCount = SettleSlotTeams();
    }
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s)
        if (Occupied(s)) CycleSlotKind(s, 0);
    return 1;
}

void ApplyPeerRoomInput(short slot, uint32_t inputBits, uint8_t ready) {
    ApplyRoomInput(slot, inputBits);
    // ApplyRoomInput returns 1 for a bad slot too, so the range is tested again before the ready
    // mark is written.
    if (slot >= 0 && slot < PLAYER_SLOT_COUNT) g_RoomReady[slot] = ready;
}

namespace {

const int HELD_ROOM_INPUTS = 64;

struct HeldRoomInput {
    short slot;
    uint32_t inputBits;
    uint8_t ready;
};
HeldRoomInput s_heldInputs[HELD_ROOM_INPUTS];
int s_heldCount = 0;

}  // namespace

void HoldRoomInput(short slot, uint32_t inputBits, uint8_t ready) {
    // When the queue is full the newest input is dropped and logged; those already waiting keep
    // their order.
    if (s_heldCount >= HELD_ROOM_INPUTS) {
        DebugLog("room input of slot %d dropped: %d are waiting for the room\n", slot, HELD_ROOM_INPUTS);
        return;
    }
    s_heldInputs[s_heldCount++] = {slot, inputBits, ready};
}

void ApplyHeldRoomInputs() {
    for (int i = 0; i < s_heldCount; ++i) {
        const HeldRoomInput& h = s_heldInputs[i];
        ApplyPeerRoomInput(h.slot, h.inputBits, h.ready);
    }
    // Emptied only after the loop, so that a second call applies nothing twice.
    s_heldCount = 0;
}

void ClearHeldRoomInputs() { s_heldCount = 0; }
