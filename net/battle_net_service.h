// Network play inside the battle setup and the battle frame (the battle's BattleNetService seam),
// and the one call that brings network play into the game at start-up.
#pragma once

// Fills the simulation's senders, the battle's network service and the session's receiver, so
// that the game's session, its messages and the network scenes are in play.
void InstallNetworkPlay();
void RemoveNetworkPlay();

// The network lines of the battle's Tab overlay: the labels and one column per table entry.
void DrawNetworkDebugLines();
// The battle's chat entry of a drawn frame: Enter opens the line, an entered line goes to everybody.
void RunBattleChatEntry();
