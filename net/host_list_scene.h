// The lobby's host list: up to 64 open hosts, 15 rows at a time, the ones this machine may join
// drawn light and choosable; choosing one joins it.
#pragma once

#include <cstdint>

#include "net/lobby_protocol.h"

#define HOST_LIST_ROWS 15

// Lifetime: scene (set up by the host list's first call).
extern uint8_t g_HostSelectable[LOBBY_HOST_LINE_COUNT];
extern short g_HostListTop;  // the list's first row shown

// The scene of NET_STATE_HOST_LIST over g_LobbyHostLines: a chosen host goes to NET_STATE_JOIN with
// its address in g_HostAddress, Escape back to NET_STATE_CHOOSE_JOIN_METHOD; both reinstall the
// front end's dispatcher.
void HostListScene();

// The text of one row (numbered from 1), its fields in the columns of the list's header.
void FormatHostRow(int number, const LobbyHostRecord& host, char* out, size_t size);
