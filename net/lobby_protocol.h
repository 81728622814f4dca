// What the lobby and score server reads and answers: the request URLs, the reply's reading rules and
// the host records of the list, the rule that decides which hosts this machine may join, and the
// language names of the host list. Plain text work, no transfers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define LOBBY_HOST_LINE_COUNT 64
#define LOBBY_HOST_LINE_SIZE 256
#define LOBBY_OTHER_NAME_COUNT 5
#define LOBBY_EMPTY_NAME "/nop/"

// The character after "?" in a lobby URL.
enum LobbyRequestKind : char {
    LOBBY_REGISTER = '1',
    LOBBY_LIST = '2',
    LOBBY_UPDATE = '3',
};

// What a host tells the lobby about its session.
struct LobbyEntryFields {
    short languageId = 0;
    int connectionType = 0;  // 1 client/server, 2 peer-to-peer
    short foreignMode = 0;
    short maxPlayers = 0;
    std::string playerName;
    // The other table slots in slot order, the own one skipped; LOBBY_EMPTY_NAME for a free slot.
    std::string otherNames[LOBBY_OTHER_NAME_COUNT];
    std::string comment;
};

// One player's line of a battle's score report.
struct LobbyScoreRecord {
    std::string identity;
    std::string name;
    int kind = 0;
    int alive = 0;  // 1 while the player's team is still in the battle
    int kills = 0;
    int deaths = 0;
    int sameTeamKills = 0;
};

// The two scripts' URLs up to and including "?", on the lobby's "host[:port]".
std::string LobbyUrlFor(const std::string& address);
std::string ScoreUrlFor(const std::string& address);

// A typed text as it travels in the query: "&", "%", "#" and control characters taken out, so that
// no typed text adds, splits or cuts a field, then percent-encoded.
std::string EncodeLobbyValue(const std::string& text);

std::string BuildRegisterRequest(const std::string& lobbyUrl, const LobbyEntryFields& fields);
std::string BuildListRequest(const std::string& lobbyUrl);
std::string BuildUpdateRequest(const std::string& lobbyUrl, const LobbyEntryFields& fields);
// The score URL and one identity&name&kind&alive&kills&deaths&sameTeamKills group per record,
// the groups joined by "&".
std::string BuildScoreRequest(const std::string& scoreUrl, const std::vector<LobbyScoreRecord>& records);

// A registration reply: true when no line starts with "ERROR" and none starts with a digit.
// cut: the reply went on past what was read, so its last line may be incomplete.
bool ReadRegisterReply(const std::string& body, bool cut);

// A list reply: the first line starting with a digit holds the number of hosts (all digits), the
// next digit lines are host records, of which the first LOBBY_HOST_LINE_COUNT that pass
// ParseHostRecord are kept, each cut to LOBBY_HOST_LINE_SIZE - 1 bytes. False (nothing kept) when a
// line starts with "ERROR" or the count line is missing or not a number.
struct LobbyHostList {
    short count = 0;  // the hosts listed: the count line's number, at most the records kept
    char lines[LOBBY_HOST_LINE_COUNT][LOBBY_HOST_LINE_SIZE] = {};
};
bool ReadHostListReply(const std::string& body, bool cut, LobbyHostList* out);

// One host of the list, split from its record line.
struct LobbyHostRecord {
    char address[16];
    char version[11];
    int languageId;
    short connectionType;
    short foreignMode;
    short maxPlayers;
    char hostName[13];
    char playerNames[LOBBY_OTHER_NAME_COUNT][13];
    char comment[41];
    short players;  // the host and every other name given that is not LOBBY_EMPTY_NAME
};

// Splits a record "address&version&language&connection&foreign&maximum&host&5 names&comment" (a
// missing field is empty, each field cut to its size on a character boundary) and logs the line.
// False when the address is not a dotted IPv4 address or a number field holds anything but digits.
bool ParseHostRecord(const char* line, LobbyHostRecord* out);

// The host may be joined from here: room left, our version, the connection kind that meets ours
// (a client/server host for a client, a peer-to-peer host for a peer) and a language rule we pass.
bool IsHostSelectable(const LobbyHostRecord& host, uint8_t ourConnectionType, short ourLanguageId);

// The country shown for a language id, or the number as text.
std::string LanguageLabel(short languageId);
