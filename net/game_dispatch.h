// What this machine does with a game message another machine sent (or a replay recorded): checked
// first, recorded into a replay being written, forwarded by a client/server host to the other
// clients, then carried out by its kind. And what a join, a leave or the end of the session does:
// the match is reset and the front end shows a notice. Both run under g_NetLock.
#pragma once

#include <cstdint>

// sender: the session id of the machine the message came from (a replayed one: the id recorded with
// it). A message that fails its checks is dropped whole with a log line.
void DispatchGameMessage(uint32_t sender, const uint8_t* message, uint32_t size);

// change: SessionChange (1 joined, 2 left, 3 host migrated, 4 session ended); name: the player's
// table name (may be null).
void HandleSessionChange(uint8_t change, uint32_t playerId, const char* name);
