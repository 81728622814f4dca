// Where network play hands its work over to the lobby and score client: the host's entry refresh,
// the score report after a battle, and the end of the workers when network play is left. Each is
// called only where the front end, the battle or their scenes call it, with their conditions.
#pragma once

// The hosting machine of a session registered on the lobby refreshes its entry.
void RefreshLobbyEntry();
// The battle that just ended goes to the score server (the host of a lobby session).
void ReportBattleScores();
// The lobby's and the score server's workers end.
void CloseLobbyWork();
// This machine hosts a session registered on the lobby.
bool HostsOnLobby();
