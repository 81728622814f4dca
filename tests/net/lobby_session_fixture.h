// The state the lobby client reads for a hosted session (the front end's choices, the session's
// table, the robots and statistics of the battle), set to a three-player session whose host is
// "Ace", and everything put back when the object goes.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/settings.h"
#include "net/lobby_client.h"
#include "net/net_front_state.h"
#include "platform/os/clock.h"
#include "platform/os/command_line.h"
#include "robot/battle_stats.h"
#include "robot/net_interp.h"
#include "robot/robot.h"

// Puts the global state that the lobby client reads into a known shape for the lifetime of one
// object. Construction copies old values, ends leftover workers and then writes the session.
// Destruction ends the workers again before it writes the copies back, and gives the lobby switch,
// connection type, time limits and host count fixed defaults. Of the robots only state, kind and
// team are kept.
class LobbySessionState {
public:
    explicit LobbySessionState(const std::string& lobbyAddress) {
        memcpy(address_, g_LobbyAddress, sizeof address_);
        memcpy(stats_, g_BattleStats, sizeof stats_);
        for (int i = 0; i < PLAYER_SLOT_COUNT; ++i)
            robots_[i][0] = g_Robots[i].state, robots_[i][1] = g_Robots[i].kind, robots_[i][2] = g_Robots[i].team;
        // A worker left running could read the globals while they are rewritten below, so both are
        // ended before the first write.
        CloseLobbyThread();
        CloseScoreThread();
        // A usable -lobby option left by an earlier test would take precedence over the stored
        // address, so only the program name remains.
        SetCommandLineArgs(std::vector<std::string>{"TessorVorlans"});
        snprintf(g_LobbyAddress, sizeof g_LobbyAddress, "%s", lobbyAddress.c_str());
        g_UseLobby = 1;
        g_GameState.replayPlaying = 0;
        g_GameState.languageId = 1041;
        g_ConnectionType = CONNECTION_SERVER;
        g_MaxPlayers = 4;
        g_ForeignPlayersMode = 1;
        snprintf(g_PlayerName, sizeof g_PlayerName, "%s", "Ace");
        snprintf(g_HostComment, sizeof g_HostComment, "%s", "come in");
        // Resets the table whole, so nothing of an earlier session survives beside the three names
        // set here.
        g_NetPlayState = NetPlayState{};
        g_NetPlayState.playerCount = 3;
        g_NetPlayState.localSlot = 0;
        const char* names[3] = {"Ace", "Bob", "Cy"};
        for (int i = 0; i < 3; ++i) snprintf(g_NetPlayState.playerNames[i], 16, "%s", names[i]);
    }
    ~LobbySessionState() {
        SetTestClock(nullptr);
        CloseLobbyThread();
        CloseScoreThread();
        g_GameState = state_;
        g_NetPlayState = session_;
        memcpy(g_LobbyAddress, address_, sizeof g_LobbyAddress);
        memcpy(g_BattleStats, stats_, sizeof g_BattleStats);
        for (int i = 0; i < PLAYER_SLOT_COUNT; ++i)
            g_Robots[i].state = robots_[i][0], g_Robots[i].kind = robots_[i][1], g_Robots[i].team = robots_[i][2];
        g_TeamPotential[0] = potential_[0];
        g_TeamPotential[1] = potential_[1];
        g_UseLobby = 0;
        g_ConnectionType = 0;
        g_LobbyTimeoutMs = LOBBY_REQUEST_TIMEOUT_MS;
        g_ScoreTimeoutMs = SCORE_UPLOAD_TIMEOUT_MS;
        g_LobbyHostCount = 0;
        SetCommandLineArgs(std::vector<std::string>{});
    }
    // A copy would write the saved state back a second time when it goes.
    LobbySessionState(const LobbySessionState&) = delete;
    LobbySessionState& operator=(const LobbySessionState&) = delete;

    // Robots in slots 0 and 1 in play (a bacc on red, a joker on blue, blue out), the rest absent.
    static void TwoRobotsInPlay() {
        for (Robot& r : g_Robots) r.state = ROBOT_STATE_ABSENT;
        g_Robots[0].state = ROBOT_STATE_ACTIVE, g_Robots[0].kind = 6, g_Robots[0].team = 0;
        g_Robots[1].state = ROBOT_STATE_DESTROYED, g_Robots[1].kind = 12, g_Robots[1].team = 1;
        for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) {
            // The slot number is the last digit of the identity, and kills, deaths and same-team
            // kills start at 10, 20 and 0, so a value in a report shows both its slot and its
            // field.
            snprintf(g_GameState.playerIdentity[i], MACHINE_IDENTITY_SIZE, "00-00-00-00-00-0%d", i);
            g_BattleStats[i].kills = 10 + i;
            g_BattleStats[i].deaths = 20 + i;
            g_BattleStats[i].sameTeamKills = i;
        }
        g_TeamPotential[0] = 0;
        g_TeamPotential[1] = -1;
    }

private:
    // Taken by the initialisers, before the constructor body writes anything; the arrays without
    // one are filled at the top of the body.
    GameState state_ = g_GameState;
    NetPlayState session_ = g_NetPlayState;
    char address_[INI_BUFFER_SIZE];
    BattleStats stats_[PLAYER_SLOT_COUNT];
    short robots_[PLAYER_SLOT_COUNT][3];
    short potential_[2] = {g_TeamPotential[0], g_TeamPotential[1]};
};
