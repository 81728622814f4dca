// What the lobby reply fuzz target checks on each input, shared with the test that replays the
// inputs it once found: no crash, and whatever the readers accept is a list the host list can use.
// The first byte says whether the reply was cut at the client's cap; the rest is the reply.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "net/host_list_scene.h"
#include "net/lobby_protocol.h"

inline void CheckHostRecord(const char* line) {
    LobbyHostRecord r;
    if (!ParseHostRecord(line, &r)) return;
    if (!memchr(r.address, 0, sizeof r.address) || !memchr(r.version, 0, sizeof r.version) ||
        !memchr(r.hostName, 0, sizeof r.hostName) || !memchr(r.comment, 0, sizeof r.comment))
        abort();
    for (const auto& name : r.playerNames)
        if (!memchr(name, 0, sizeof name)) abort();
    if (r.players < 1 || r.players > 1 + LOBBY_OTHER_NAME_COUNT) abort();
    if (strlen(r.address) < 7 || strlen(r.address) > 15) abort();
    IsHostSelectable(r, 3, 1041);
    char row[256];
    FormatHostRow(64, r, row, sizeof row);
    if (!memchr(row, 0, sizeof row)) abort();
}

inline void CheckLobbyReply(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const bool cut = data[0] & 1;
    const std::string body((const char*)data + 1, size - 1);
    ReadRegisterReply(body, cut);
    static LobbyHostList list;
    if (ReadHostListReply(body, cut, &list)) {
        if (list.count < 0 || list.count > LOBBY_HOST_LINE_COUNT) abort();
        for (short i = 0; i < list.count; ++i) {
            const char* line = list.lines[i];
            if (!memchr(line, 0, LOBBY_HOST_LINE_SIZE) || !line[0]) abort();
            LobbyHostRecord r;
            if (!ParseHostRecord(line, &r)) abort();  // only records that parse are kept
            CheckHostRecord(line);
        }
    } else if (list.count != 0) {
        abort();
    }
    // Each line on its own, as the host list parses a chosen row.
    const std::string whole = body.substr(0, body.find('\0'));
    CheckHostRecord(whole.substr(0, whole.find('\n')).c_str());
}
