/*
 * Builds the query URLs sent to the lobby and score scripts and reads the lobby's plain-text
 * replies back into host records. The Build functions join fields with "&" and pass typed texts
 * through EncodeLobbyValue, so a text cannot shift the fields after it. Replies go through
 * ForEachLine, which hands complete lines to a visitor until the visitor returns false.
 * ReadHostListReply keeps raw record lines that ParseHostRecord accepts, and IsHostSelectable
 * judges a parsed record. Nothing is remembered between calls, so a caller supplies what a
 * function needs.
 */
#include "net/lobby_protocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/debug_log.h"
#include "net/net_version.h"
#include "platform/os/charset.h"

namespace {

const char kLobbyPath[] = "/vorlans/cgi/IpManage2.pl?";
const char kScorePath[] = "/vorlans/cgi/UpdateScore.pl?";
// Address, version, four numbers, host name, five other names and comment: 1 + 1 + 4 + 1 + 5 + 1.
const size_t kRecordFieldCount = 13;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for a length of zero as well, which is why an empty number field is read as 0 and not
// refused.
bool AllDigits(const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!IsDigit(text[i])) return false;
    return true;
}

bool IsHostNameChar(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
}

// Four decimal numbers of 0-255, one to three digits each, between three dots.
bool IsDottedIpv4(const char* text, size_t n) {
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        size_t start = i;
        int value = 0;
        while (i < n && IsDigit(text[i]) && i - start < 3) value = value * 10 + (text[i++] - '0');
        if (i == start || value > 255 || (i < n && IsDigit(text[i]))) return false;
        ++parts;
        if (parts < 4) {
            if (i >= n || text[i] != '.') return false;
            ++i;
        }
    }
    return i == n;
}

// The fields shared by registration and update, in the order a host record carries them after its
// address. The buffer holds the longest case: five "&" and four numbers with signs stay below 64
// characters.
std::string EntryFields(const LobbyEntryFields& f) {
    char numbers[64];
    snprintf(numbers, sizeof numbers, "&%d&%d&%d&%d&", f.languageId, f.connectionType, f.foreignMode, f.maxPlayers);
    return std::string(NET_VERSION) + numbers + EncodeLobbyValue(f.playerName);
}

// Each line of the reply in turn, without its line feed (and a carriage return before it); the
// last line of a reply that was cut is not whole and is left out.
template <typename Visit>
void ForEachLine(const std::string& body, bool cut, Visit visit) {
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos) {
            if (cut) return;
            end = body.size();
        }
        size_t n = end - start;
        if (n > 0 && body[start + n - 1] == '\r') --n;
        if (!visit(body.data() + start, n)) return;
        start = end + 1;
    }
}

bool StartsWithError(const char* line, size_t n) { return n >= 5 && memcmp(line, "ERROR", 5) == 0; }

bool HasErrorLine(const std::string& body, bool cut) {
    bool found = false;
    ForEachLine(body, cut, [&](const char* line, size_t n) {
        found = StartsWithError(line, n);
        return !found;
    });
    return found;
}

// The field up to its size - 1 bytes, cut on a character boundary.
void CopyField(const char* text, size_t n, char* out, size_t size) {
    std::string field(text, n);
    size_t keep = Cp932CutLength(field.c_str(), size - 1);
    memcpy(out, field.data(), keep);
    out[keep] = 0;
}

// An empty field gives 0, and digits past maxDigits are dropped rather than refused: "123" with a
// limit of 2 becomes 12. maxDigits must stay at 7 or less, so that the zeroed buffer keeps its
// terminator.
template <typename Number>
bool ReadNumberField(const char* text, size_t n, size_t maxDigits, Number* out) {
    if (!AllDigits(text, n)) return false;
    if (n > maxDigits) n = maxDigits;
    char digits[8] = {};
    memcpy(digits, text, n);
    *out = (Number)atoi(digits);
    return true;
}

}  // namespace

std::string LobbyUrlFor(const std::string& address) { return "http://" + address + kLobbyPath; }

std::string ScoreUrlFor(const std::string& address) { return "http://" + address + kScorePath; }

std::string EncodeLobbyValue(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // The second byte of a two-byte CP932 character is 0x40-0x7E or 0x80-0xFC, so dropping
        // these values cannot tear such a character apart.
        if (c == '&' || c == '%' || c == '#' || c < 0x20 || c == 0x7f) continue;
        if (IsHostNameChar((char)c) || c == '_' || c == '~') {
            out += (char)c;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string BuildRegisterRequest(const std::string& lobbyUrl, const LobbyEntryFields& fields) {
    std::string url = lobbyUrl + "1&" + EntryFields(fields);
    // A registration sends free slots whatever otherNames holds; the names follow with the first
    // update.
    for (int i = 0; i < LOBBY_OTHER_NAME_COUNT; ++i) url += "&" LOBBY_EMPTY_NAME;
    return url + "&" + EncodeLobbyValue(fields.comment);
}

std::string BuildListRequest(const std::string& lobbyUrl) { return lobbyUrl + "2"; }

std::string BuildUpdateRequest(const std::string& lobbyUrl, const LobbyEntryFields& fields) {
    std::string url = lobbyUrl + "3&" + EntryFields(fields);
    // The free-slot marker goes out as it is, because encoding would turn its slashes into "%2F".
    for (const std::string& name : fields.otherNames)
        url += "&" + (name == LOBBY_EMPTY_NAME ? name : EncodeLobbyValue(name));
    return url + "&" + EncodeLobbyValue(fields.comment);
}

std::string BuildScoreRequest(const std::string& scoreUrl, const std::vector<LobbyScoreRecord>& records) {
    std::string url = scoreUrl;
    for (size_t i = 0; i < records.size(); ++i) {
        const LobbyScoreRecord& r = records[i];
        char numbers[80];
        snprintf(numbers, sizeof numbers, "&%d&%d&%d&%d&%d", r.kind, r.alive, r.kills, r.deaths, r.sameTeamKills);
        // The score URL ends in "?", so the first group follows it directly and later ones need
        // the separator.
        if (i > 0) url += "&";
        url += EncodeLobbyValue(r.identity) + "&" + EncodeLobbyValue(r.name) + numbers;
    }
    return url;
}

bool ReadRegisterReply(const std::string& body, bool cut) {
    bool ok = true;
    ForEachLine(body, cut, [&](const char* line, size_t n) {
        // Empty lines and other text pass, so an empty body counts as success.
        ok = !StartsWithError(line, n) && !(n > 0 && IsDigit(line[0]));
        return ok;
    });
    return ok;
}

bool ReadHostListReply(const std::string& body, bool cut, LobbyHostList* out) {
    *out = LobbyHostList{};
    // The whole body is searched first, so that an error line after some records still refuses the
    // list.
    if (HasErrorLine(body, cut)) return false;
    // -1 means that the count line has not been met; from then on digit lines are taken as
    // records.
    long count = -1;
    short kept = 0;
    bool malformed = false;
    ForEachLine(body, cut, [&](const char* line, size_t n) {
        if (n == 0 || !IsDigit(line[0])) return true;
        if (count < 0) {
            // Five digits at most keep the number within a long.
            malformed = n > 5 || !AllDigits(line, n);
            if (!malformed) count = atol(std::string(line, n).c_str());
            return !malformed;
        }
        char record[LOBBY_HOST_LINE_SIZE];
        CopyField(line, n, record, sizeof record);
        LobbyHostRecord host;
        // A refused record uses up no place, so the kept lines have no gaps.
        if (ParseHostRecord(record, &host)) memcpy(out->lines[kept++], record, sizeof record);
        return kept < LOBBY_HOST_LINE_COUNT;
    });
    if (malformed || count < 0) {
        *out = LobbyHostList{};
        return false;
    }
    // With three good records, a count line of 5 gives 3 and one of 2 gives 2. The smaller number
    // is at most 64, so the cast loses nothing.
    out->count = (short)(count < kept ? count : kept);
    return true;
}

bool ParseHostRecord(const char* line, LobbyHostRecord* out) {
    DebugLog("SepIpData-[%s]\n", line);
    memset(out, 0, sizeof *out);
    const char* fields[kRecordFieldCount] = {};
    size_t lengths[kRecordFieldCount] = {};
    size_t given = 0;
    const char* p = line;
    // The loop ends at the last field given or after the thirteenth; anything behind a further "&"
    // is ignored.
    while (given < kRecordFieldCount) {
        const char* end = strchr(p, '&');
        fields[given] = p;
        lengths[given] = end ? (size_t)(end - p) : strlen(p);
        ++given;
        if (!end) break;
        p = end + 1;
    }
    auto field = [&](size_t i) { return i < given ? fields[i] : ""; };
    auto length = [&](size_t i) { return i < given ? lengths[i] : 0; };

    // 15 characters is the longest dotted address, so the copy below cannot shorten one into a
    // different address.
    if (length(0) > 15 || !IsDottedIpv4(field(0), length(0))) return false;
    CopyField(field(0), length(0), out->address, sizeof out->address);
    CopyField(field(1), length(1), out->version, sizeof out->version);
    if (!ReadNumberField(field(2), length(2), 5, &out->languageId) ||
        !ReadNumberField(field(3), length(3), 2, &out->connectionType) ||
        !ReadNumberField(field(4), length(4), 2, &out->foreignMode) ||
        !ReadNumberField(field(5), length(5), 2, &out->maxPlayers))
        return false;
    CopyField(field(6), length(6), out->hostName, sizeof out->hostName);
    out->players = 1;
    for (size_t i = 0; i < LOBBY_OTHER_NAME_COUNT; ++i) {
        char* name = out->playerNames[i];
        CopyField(field(7 + i), length(7 + i), name, sizeof out->playerNames[i]);
        // The count has to come before the marker is blanked on the next line, or a free slot
        // would count as a player. A record that ends after the host name leaves players at 1.
        if (7 + i < given && strcmp(name, LOBBY_EMPTY_NAME) != 0) ++out->players;
        if (strcmp(name, LOBBY_EMPTY_NAME) == 0) name[0] = 0;
    }
    CopyField(field(12), length(12), out->comment, sizeof out->comment);
    return true;
}

bool IsHostSelectable(const LobbyHostRecord& host, uint8_t ourConnectionType, short ourLanguageId) {
    // A maximum of 0, as read from an empty field, makes a host full from the start.
    if (host.players >= host.maxPlayers) return false;
    if (strcmp(host.version, NET_VERSION) != 0) return false;
    // The two sides use different numbers: a client here is 3 and meets a host of kind 1, while
    // peers are 2 on both sides.
    const bool kindMeets = (host.connectionType == 1 && ourConnectionType == 3) ||
                           (host.connectionType == 2 && ourConnectionType == 2);
    if (!kindMeets) return false;
    return host.foreignMode == 0 || (host.foreignMode == 1 && host.languageId == ourLanguageId);
}

std::string LanguageLabel(short languageId) {
    static const struct {
        short id;
        const char* name;
    } kNames[] = {{1028, "Taiwan"}, {1031, "Germany"}, {1033, "U.S."},   {1036, "France"},
                  {1040, "Italy"},  {1041, "Japan"},   {1042, "Korea"},  {1053, "Sweden"},
                  {2052, "China"},  {2057, "England"}, {3076, "Hong Kong"}};
    // An id outside the table is shown as its digits, so 1043 gives "1043".
    for (const auto& n : kNames)
        if (n.id == languageId) return n.name;
    return std::to_string(languageId);
}
