/*
 * Turns a battle plan into fake key presses, at most one key a frame. Step lets go of the key
 * pressed in the frame before or, if none is down, starts a new visit when the screen has changed
 * and hands the frame to that scene's handler. The handlers compare the game's globals with the
 * plan and press one key toward it, keeping no script of their own: the next look at the globals
 * decides the next press. In the room, NextChange names the first grid field that differs and
 * MoveToward finds the way there.
 */
#include "tools/net_battle_runner/room_pilot.h"

#include <cstring>
#include <deque>

#include "engine/app.h"
#include "frontend/slot_grid.h"
#include "frontend/text_input_box.h"
#include "frontend/title_scene.h"
#include "frontend/single_state.h"
#include "game/game_state.h"
#include "game/language.h"
#include "net/host_list_scene.h"
#include "net/lobby_client.h"
#include "net/match_room_scene.h"
#include "net/net_front_end.h"
#include "net/net_menu_scenes.h"
#include "net/net_result_scene.h"
#include "net/net_session.h"
#include "net/room_state.h"
#include "platform/input/dik_codes.h"
#include "platform/input/fake_input.h"
#include "platform/window/text_input.h"
#include "robot/net_interp.h"

namespace {

// Frames the room is left to settle before the pilot acts: the others' first messages come in.
const int kRoomSettleFrames = 10;
// Frames an empty host list is looked at before it is asked for again.
const int kHostListPatience = 30;
// A screen that needs more presses than this cannot be set as the plan wants.
const int kPressLimit = 300;

// Stands for no kind, no move and no host alike, since real values of all three start at 0.
const short kNone = -1;

// A slot past the end of the list gives kNone: for the own slot it means keep the robot, for the
// others no computer player.
short PlanKind(const NetBattlePlan& plan, short slot) {
    return (size_t)slot < plan.kinds.size() ? plan.kinds[slot] : kNone;
}

// Slots the plan does not list alternate: 0, 2 and 4 go to team 0, 1, 3 and 5 to team 1.
short PlanTeam(const NetBattlePlan& plan, short slot) {
    return (size_t)slot < plan.teams.size() ? plan.teams[slot] : (short)(slot % 2);
}

short KindColumn(short slot) { return slot < 3 ? 0 : 2; }
short FieldColumn(short slot) { return slot < 3 ? 1 : 3; }
// Each slot has three rows in its field column: slot 4, field 1 is column 3, row 3 * 1 + 1 = 4.
short FieldRow(short slot, short field) { return (short)(3 * (slot % 3) + field); }

// The first of the four moves on a shortest way over the grid from the cursor to the field.
short MoveToward(short column, short row, short toColumn, short toRow) {
    struct Place {
        short c, r, first;
    };
    bool seen[5][9] = {};
    std::deque<Place> open{{column, row, kNone}};
    // Places are marked when queued, so none enters twice and the search ends after at most 45.
    seen[column][row] = true;
    while (!open.empty()) {
        const Place p = open.front();
        open.pop_front();
        // If the cursor is already there, this is the starting place and kNone comes back, which
        // Room takes as the sign to change the field.
        if (p.c == toColumn && p.r == toRow) return p.first;
        for (short m = 0; m < 4; ++m) {
            short c = p.c, r = p.r;
            MoveGridCursor(c, r, (GridMove)m);
            if (seen[c][r]) continue;
            seen[c][r] = true;
            // The start's neighbours record their own move; every later place inherits it, so the
            // goal knows the first step.
            open.push_back({c, r, p.first == kNone ? m : p.first});
        }
    }
    return kNone;
}

}  // namespace

void RoomPilot::Tap(int key) {
    input_.keys[key] = 0x80;
    tapped_ = true;
    ++presses_;
}

void RoomPilot::Step() {
    // This frame only releases, so two presses of one key are parted by a frame with all keys up.
    // It returns before the counters, so frames_ leaves it out.
    if (tapped_) {
        memset(input_.keys, 0, sizeof input_.keys);
        tapped_ = false;
        return;
    }
    void* scene = (void*)g_App.scene;
    // One scene function serves several states (TextEntryScene takes name, comment and address),
    // so the scene alone would miss a change and typed_ would stay set.
    if (scene != scene_ || g_NetSceneState != state_) {
        scene_ = scene;
        state_ = g_NetSceneState;
        frames_ = 0;
        presses_ = 0;
        typed_ = false;
    }
    ++frames_;
    // The count starts again only with a new screen, so after press 301 the pilot presses nothing
    // more while this one stays.
    if (presses_ > kPressLimit) {
        Fail("the screen of state " + std::to_string(state_) + " took more than " + std::to_string(kPressLimit) +
             " presses");
        return;
    }
    const SceneFn s = g_App.scene;
    // Scenes not named here, the battle among them, get no keys.
    if (s == TitleScene)
        Title();
    else if (s == TextEntryScene)
        Type();
    else if (s == NetChoiceScene)
        Choose();
    else if (s == HostListScene)
        PickHost();
    else if (s == NetNoticeScene)
        Notice();
    else if (s == MatchRoomScene)
        Room();
    else if (s == NetResultScene && g_NetResultStatsShown)
        Tap(DIK_RETURN);
}

void RoomPilot::Title() {
    // The title is where leaving ends; a press here would start the way back in.
    if (leaving_) return;
    if (g_TitleFade > 0) {
        Tap(DIK_RETURN);
    } else if (g_TitleFade < 0) {
        if (g_TitleCursor != TITLE_ITEM_NETWORK_PLAY)
            Tap(g_GameState.keyboardKeys[1]);  // DOWN
        else
            Tap(DIK_RETURN);
    }
}

void RoomPilot::Type() {
    // The box must be set up and listening before text is fed. typed_ stops a second entry if the
    // screen stays up after the Return.
    if (typed_ || g_NetSceneInit || !IsTextInputOn()) return;
    std::string text;
    switch (g_NetSceneState) {
    case NET_STATE_ENTER_NAME: text = plan_.name; break;
    case NET_STATE_ENTER_COMMENT: text = "room of " + plan_.name; break;
    default: text = plan_.address; break;
    }
    // What the box opened with (the name saved last time) goes first.
    for (size_t n = strlen(TextInputBox::EditText()); n > 0; --n) FeedTextInputKey(VK_BACK);
    FeedTextInput(text.c_str());
    FeedTextInputKey(VK_RETURN);
    typed_ = true;
}

// Each state gives the row to stand on; the cursor is moved one press at a time and Return is
// pressed only on that row.
void RoomPilot::Choose() {
    if (g_NetSceneInit) return;
    const bool host = plan_.role == NET_BATTLE_HOST;
    const bool lobby = !plan_.lobby.empty();
    short want = 0;
    switch (g_NetSceneState) {
    case NET_STATE_CHOOSE_CONNECTION: want = plan_.connection == CONNECTION_SERVER ? 1 : 0; break;
    case NET_STATE_CHOOSE_ROLE: want = host ? 0 : 1; break;
    // The rows run from the largest room down: 2 players want row 2, 3 or 4 want row 1, more want
    // row 0.
    case NET_STATE_CHOOSE_MAX_PLAYERS: want = plan_.players <= 2 ? 2 : plan_.players <= 4 ? 1 : 0; break;
    case NET_STATE_CHOOSE_LOBBY: want = lobby ? 0 : 1; break;
    case NET_STATE_CHOOSE_JOIN_METHOD: want = lobby ? 0 : 1; break;
    default: want = 0; break;  // players of other languages welcome
    }
    if (g_ChoiceCursor != want)
        Tap(g_GameState.keyboardKeys[1]);
    else
        Tap(DIK_RETURN);
}

void RoomPilot::PickHost() {
    if (g_NetSceneInit) return;
    short wanted = kNone;
    for (short i = 0; i < g_LobbyHostCount && wanted == kNone; ++i)
        if (g_HostSelectable[i]) wanted = i;
    if (wanted == kNone) {
        // The host may not be listed yet: the list is asked for again.
        if (frames_ > kHostListPatience) Tap(DIK_ESCAPE);
        return;
    }
    // The cursor counts from the top of the visible part: top 5 and cursor 2 stand on host 7.
    if (g_HostListTop + g_ChoiceCursor != wanted)
        Tap(g_GameState.keyboardKeys[1]);
    else
        Tap(DIK_RETURN);
}

void RoomPilot::Notice() {
    const NoticeEntry* n = NoticeFor(g_NoticeCode);
    // Unknown notices and those that close themselves are waited out; any other ends the run as a
    // failure.
    if (!n || n->closesItself) {
        if (g_NoticeCode == NOTICE_SESSION_ENDED && !leaving_ && !plan_.sessionEndExpected) Fail("the session ended");
        return;
    }
    char text[GUIDE_MESSAGE_SIZE];
    snprintf(text, sizeof text, "%s", g_GuideMessages[n->text]);
    Fail("notice " + std::to_string(g_NoticeCode) + ": " + text);
}

// Gives only the first difference; Room asks again after each press. The rule comes first because
// it limits which robots may be had.
bool RoomPilot::NextChange(short* column, short* row) {
    const NetPlayState& t = g_NetPlayState;
    const GameState& gs = g_GameState;
    const bool host = t.isHost;
    const short own = t.localSlot;
    if (host && gs.battleRule != plan_.rule) {
        *column = 4, *row = 1;
        return true;
    }
    if (host && gs.arenaIndex != plan_.arena) {
        *column = 4, *row = 0;
        return true;
    }
    const PlayerSlot& mine = g_PlayerSlots[own];
    if (PlanKind(plan_, own) >= 0 && mine.kind != PlanKind(plan_, own)) {
        *column = KindColumn(own), *row = (short)(own % 3);
        return true;
    }
    if (mine.team != PlanTeam(plan_, own)) {
        *column = FieldColumn(own), *row = FieldRow(own, 1);
        return true;
    }
    if (!host) return false;
    // Slots below playerCount belong to machines, which set themselves; the host sets only the
    // ones after them.
    for (short s = (short)t.playerCount; s < PLAYER_SLOT_COUNT; ++s) {
        const PlayerSlot& p = g_PlayerSlots[s];
        const bool wanted = PlanKind(plan_, s) >= 0;
        // Differs both ways: a computer player missing where wanted, or present where not. Kind
        // and team are compared only once the slot's state is right.
        if (wanted != (p.state == SLOT_COMPUTER)) {
            *column = FieldColumn(s), *row = FieldRow(s, 0);
            return true;
        }
        if (!wanted) continue;
        if (p.kind != PlanKind(plan_, s)) {
            *column = KindColumn(s), *row = (short)(s % 3);
            return true;
        }
        if (p.team != PlanTeam(plan_, s)) {
            *column = FieldColumn(s), *row = FieldRow(s, 1);
            return true;
        }
    }
    return false;
}

void RoomPilot::Room() {
    if (g_NetSceneInit || frames_ <= kRoomSettleFrames) return;
    const short own = g_NetPlayState.localSlot;
    // The slot indexes the room's arrays below.
    if (own < 0 || own >= PLAYER_SLOT_COUNT) return;
    // Comes before the ready and player count checks, so leaving waits for neither.
    if (leaving_) {
        Tap(DIK_F1);
        return;
    }
    if (g_RoomReady[own]) return;
    // The host waits for every machine of the plan: a join would reset the room.
    if (g_NetPlayState.isHost && (int)g_NetPlayState.playerCount < plan_.players) return;
    short column, row;
    if (NextChange(&column, &row)) {
        if (g_RoomChatMode == ROOM_MODE_CHAT) {
            Tap(DIK_F4);
            return;
        }
        // The move number is also the index of its direction key; key 4 changes the field under
        // the cursor.
        const short move = MoveToward(g_RoomCursorColumn[own], g_RoomCursorRow[own], column, row);
        Tap(move == kNone ? g_GameState.keyboardKeys[4] : g_GameState.keyboardKeys[move]);
        return;
    }
    if (g_RoomChatMode == ROOM_MODE_SETTINGS) {
        Tap(DIK_F4);
        return;
    }
    if (plan_.record && !g_GameState.replayRecording) {
        Tap(DIK_F2);
        return;
    }
    // A client is ready once the host's rule and arena have come: its robot is then the one the
    // rule lets it have.
    if (g_GameState.battleRule != plan_.rule || g_GameState.arenaIndex != plan_.arena) return;
    // Reached only with nothing left to change; g_RoomReady then keeps later frames from pressing
    // again.
    Tap(DIK_F3);
}
