/*
 * Answers the HTTP requests of the game's lobby: hosts register or update themselves, players
 * fetch the list of open hosts, and battle scores are reported. Handle splits the query into
 * decoded fields and passes them by path to Lobby or Scores, which check every field before
 * anything reaches store_. Text is cleaned and held as UTF-8, then turned back into the game's
 * Shift-JIS when List builds a reply. List keeps its last body for a short while, and listMutex_
 * guards that copy together with changes_, the counter by which a finished host update makes it
 * stale.
 */
#include "tools/lobby/lobby_service.h"

#include <sys/time.h>

#include <cstdlib>

#include "platform/os/charset.h"

namespace {

const char kLobbyPath[] = "/vorlans/cgi/IpManage2.pl";
const char kScorePath[] = "/vorlans/cgi/UpdateScore.pl";
const size_t kEntryFields = 13;
const size_t kScoreFields = 7;
const size_t kMaxScoreRecords = 6;
// Expired entries are deleted at most this often; the list leaves them out meanwhile.
const int64_t kSweepIntervalMs = 10000;

// The client sees the same "ERROR" body whatever went wrong; the reason travels only in the
// reply's third member.
LobbyReply Refused(const char* what, int status = 400) { return {status, "ERROR\n", what}; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" becomes its byte; a "%" that does not start two hex digits stays as it is.
std::string PercentDecode(const std::string& text) {
    // Decoding is a single pass, so "%2541" becomes "%41" and is not decoded again. A "%4" at the
    // end of the text stays as it is.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += (char)(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Split on "&" first, decoded after: an encoded "&" cannot add a field.
std::vector<std::string> SplitQuery(const std::string& query) {
    // There is always at least one field: an empty query gives one empty string, and "a&&b" gives
    // three fields with the middle one empty. Lobby relies on this when it reads fields[0]
    // unchecked.
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t end = query.find('&', start);
        fields.push_back(PercentDecode(query.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// A number of one to maxDigits digits within [low, high].
bool ReadNumber(const std::string& text, size_t maxDigits, long low, long high, int* out) {
    // The digit limit keeps atol within the range of long: callers allow at most nine digits.
    // Signs and spaces are refused, leading zeros are accepted, and *out is left untouched on
    // failure.
    if (text.empty() || text.size() > maxDigits) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const long value = atol(text.c_str());
    if (value < low || value > high) return false;
    *out = (int)value;
    return true;
}

bool IsAscii(const std::string& text) {
    // The bytes must be read as unsigned: where char is signed, none would ever reach 0x80.
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// The game's texts are Shift-JIS; the store keeps UTF-8, which both databases take and people
// reading them can read. Plain ASCII, most of what hosts send, needs no conversion.
std::string Stored(const std::string& fieldText, size_t maxBytes) {
    // The limit counts bytes of the game's encoding, so the cut comes before the conversion; the
    // UTF-8 result can be longer than maxBytes.
    std::string text = CleanLobbyText(fieldText, maxBytes);
    return IsAscii(text) ? text : Cp932ToUtf8(text);
}

// A line of the list as it is stored, in UTF-8.
std::string HostLine(const LobbyHostEntry& h) {
    // The order is that of a register request, with the address in place of the request kind. The
    // "&" separators hold because CleanLobbyText removes that character from every text.
    std::string line = h.address + "&" + h.version + "&" + std::to_string(h.languageId) + "&" +
                       std::to_string(h.connectionType) + "&" + std::to_string(h.foreignMode) + "&" +
                       std::to_string(h.maxPlayers) + "&" + h.hostName;
    for (const std::string& name : h.playerNames) line += "&" + name;
    return line + "&" + h.comment;
}

}  // namespace

std::string CleanLobbyText(const std::string& text, size_t maxBytes) {
    std::string out;
    for (unsigned char c : text)
        if (c != '&' && c >= 0x20 && c != 0x7f) out += (char)c;
    // The search restarts after each removal, because erasing can join a new match: "ERERRORROR"
    // first becomes "ERROR" and then nothing. Refusals answer with this word, so no text in a list
    // may contain it.
    for (size_t at; (at = out.find("ERROR")) != std::string::npos;) out.erase(at, 5);
    out.resize(Cp932CutLength(out.c_str(), maxBytes));
    return out;
}

std::string SourceIpv4(const std::string& source) {
    std::string address = source.rfind("::ffff:", 0) == 0 ? source.substr(7) : source;
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        size_t start = i;
        int value = 0;
        // At most three digits are taken, so a fourth one fails the test for a dot or for the end
        // of the text.
        while (i < address.size() && address[i] >= '0' && address[i] <= '9' && i - start < 3)
            value = value * 10 + (address[i++] - '0');
        if (i == start || value > 255) return "";
        if (++parts < 4) {
            if (i >= address.size() || address[i] != '.') return "";
            ++i;
        }
    }
    return i == address.size() ? address : "";
}

int64_t LobbyService::Now() const {
    // This is wall clock time in milliseconds and can step backwards, which is why List also tests
    // for a time earlier than the one it kept.
    timeval tv;
    gettimeofday(&tv, nullptr);
    return (int64_t)tv.tv_sec * 1000 + tv.tv_usec / 1000 + offset_.load();
}

LobbyReply LobbyService::Handle(const std::string& target, const std::string& source) {
    const size_t mark = target.find('?');
    const std::string path = target.substr(0, mark);
    const std::vector<std::string> fields =
        SplitQuery(mark == std::string::npos ? std::string() : target.substr(mark + 1));
    if (path == kLobbyPath) return Lobby(fields, source);
    if (path == kScorePath) return Scores(fields, source);
    return Refused("unknown path", 404);
}

LobbyReply LobbyService::Lobby(const std::vector<std::string>& fields, const std::string& source) {
    const std::string& kind = fields[0];
    if (kind == "2") return List();
    if (kind != "1" && kind != "3") return Refused("unknown request");
    const char* what = kind == "1" ? "register" : "update";
    if (fields.size() != kEntryFields) return Refused(what);
    LobbyHostEntry h;
    // The address comes from the connection and not from a field, so a host can only enter the
    // address it calls from.
    h.address = SourceIpv4(source);
    if (h.address.empty()) return Refused("source is not IPv4");
    h.version = Stored(fields[1], 10);
    if (!ReadNumber(fields[2], 5, 0, 65535, &h.languageId) || !ReadNumber(fields[3], 2, 1, 2, &h.connectionType) ||
        !ReadNumber(fields[4], 2, 0, 1, &h.foreignMode) || !ReadNumber(fields[5], 2, 1, 6, &h.maxPlayers))
        return Refused(what);
    h.hostName = Stored(fields[6], 12);
    for (int i = 0; i < LOBBY_PLAYER_FIELDS; ++i) h.playerNames[i] = Stored(fields[7 + i], 12);
    h.comment = Stored(fields[12], 40);
    h.updatedAt = Now();
    // An update also enters a host the server had forgotten: it is still open.
    if (!store_.PutHost(h)) return Refused("store failed", 500);
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        // Counted only after the store has taken the entry. A List that read the store earlier
        // then finds a different count and does not keep its body.
        ++changes_;
        listKept_ = false;
    }
    return {200, "OK\n", std::string(what) + " " + h.address};
}

LobbyReply LobbyService::List() {
    const int64_t now = Now();
    uint64_t changesBefore;
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        if (listKept_ && now >= listAt_ && now - listAt_ < LOBBY_LIST_REUSE_MS) return {200, list_, "list again"};
        // Noted before the store is read. If it is 7 here and a host registers during the read, it
        // is 8 at the end, and the body is sent but not kept.
        changesBefore = changes_;
    }
    const int64_t oldest = now - LOBBY_ENTRY_LIFETIME_MS;
    bool sweep = false;
    {
        std::lock_guard<std::mutex> lock(sweepMutex_);
        // The time is set under the lock before deleting, so of several simultaneous requests only
        // one sweeps.
        if (now - lastSweep_ >= kSweepIntervalMs || now < lastSweep_) {
            lastSweep_ = now;
            sweep = true;
        }
    }
    if (sweep && !store_.ForgetHostsBefore(oldest)) return Refused("store failed", 500);
    std::vector<LobbyHostEntry> hosts;
    if (!store_.ListHosts(oldest, LOBBY_LIST_LIMIT, &hosts)) return Refused("store failed", 500);
    std::string body = std::to_string(hosts.size()) + "\n";
    for (const LobbyHostEntry& h : hosts) body += HostLine(h) + "\n";
    // Converted whole: one conversion per list, not one per field.
    if (!IsAscii(body)) body = Utf8ToCp932(body);
    {
        // Kept unless an entry changed while it was read.
        std::lock_guard<std::mutex> lock(listMutex_);
        if (changes_ == changesBefore) {
            list_ = body;
            listAt_ = now;
            listKept_ = true;
        }
    }
    return {200, body, "list " + std::to_string(hosts.size())};
}

LobbyReply LobbyService::Scores(const std::vector<std::string>& fields, const std::string& source) {
    const std::string reporter = SourceIpv4(source);
    if (reporter.empty()) return Refused("source is not IPv4");
    // An empty query counts as one field and is refused here; 14 fields make two records, while 49
    // exceed the limit of 42.
    if (fields.size() % kScoreFields != 0 || fields.size() > kScoreFields * kMaxScoreRecords)
        return Refused("scores");
    std::vector<LobbyScoreEntry> scores;
    for (size_t at = 0; at < fields.size(); at += kScoreFields) {
        LobbyScoreEntry s;
        s.identity = Stored(fields[at], 19);
        s.name = Stored(fields[at + 1], 15);
        if (!ReadNumber(fields[at + 2], 2, 0, 12, &s.kind) || !ReadNumber(fields[at + 3], 1, 0, 1, &s.alive) ||
            !ReadNumber(fields[at + 4], 9, 0, 999999999, &s.kills) ||
            !ReadNumber(fields[at + 5], 9, 0, 999999999, &s.deaths) ||
            !ReadNumber(fields[at + 6], 9, 0, 999999999, &s.sameTeamKills))
            return Refused("scores");
        scores.push_back(s);
    }
    // Reached only when every record has parsed, so one bad number refuses the whole report and
    // nothing is added.
    if (!store_.AddScores(reporter, Now(), scores)) return Refused("store failed", 500);
    return {200, "OK\n", "scores " + std::to_string(scores.size()) + " from " + reporter};
}
