/*
 * Records a battle into a replay file and reads it back, through the ReplayRecorder that
 * InstallReplayRecorder registers. StartReplay writes the header, then records, each a length, a
 * value and its bytes, gather in the buffer until it is full or Flush writes the rest and closes
 * the file. For playback OpenReplayFile checks and applies the header, ReadItem takes one record
 * at a time, and CheckFrame puts a recorded frame onto its robot and reads on. Both directions
 * share g_ReplayFile and g_ReplayBuffer, so only one can run at a time.
 */
#include "frontend/replay_file.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/debug_log.h"
#include "frontend/replay_playback.h"
#include "game/settings.h"
#include "platform/os/byte_stream.h"
#include "platform/os/charset.h"
#include "platform/os/paths.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"

FILE* g_ReplayFile;
// While recording, this gathers whole records with their heads, g_ReplayBufferUsed bytes in all;
// in playback it holds only the bytes of the current record, g_ReplayItemLength of them.
uint8_t g_ReplayBuffer[REPLAY_BUFFER_SIZE];
uint32_t g_ReplayBufferUsed;
uint32_t g_ReplayItemLength;
uint32_t g_ReplayItemValue;
bool g_ReplayReadFailed;

namespace {

// A record is read here first and becomes current only once it is whole and sound, so a failed
// read leaves the last record in place for the rest of the frame.
uint8_t s_incoming[REPLAY_BUFFER_SIZE];
// Write errors are not acted on, but the first of each recording is logged.
bool s_writeErrorLogged;
// Lifetime: program. Empty: the next numbered file.
char s_recordingPath[REPLAY_PATH_SIZE];

void LogWriteErrorOnce() {
    if (s_writeErrorLogged) return;
    s_writeErrorLogged = true;
    DebugLog("リプレイファイルに書き込めません.\n");
}

void WriteToFile(const void* data, size_t size) {
    if (size == 0 || !g_ReplayFile) return;
    if (fwrite(data, 1, size, g_ReplayFile) != size) LogWriteErrorOnce();
}

// Words are stored low byte first whatever the machine: the bytes 01 02 00 00 give 0x0201, or 513.
// The index counts words, so index 4 starts at byte 16.
uint32_t Word(const uint8_t* p, int index) {
    const uint8_t* b = p + 4 * index;
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

float FloatWord(const uint8_t* p, int index) {
    uint32_t bits = Word(p, index);
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

void PutWord(uint8_t* p, int index, uint32_t v) {
    uint8_t* b = p + 4 * index;
    b[0] = (uint8_t)v;
    b[1] = (uint8_t)(v >> 8);
    b[2] = (uint8_t)(v >> 16);
    b[3] = (uint8_t)(v >> 24);
}

uint32_t SubKind(uint32_t word0) { return (word0 & REPLAY_SUB_KIND_MASK) >> REPLAY_SUB_KIND_SHIFT; }

// The records of the replay's own kinds are read as the battle applies them: a length other than
// their own, a lock target past the last robot, a sub-target past the option table or a position
// that is not a number would be used unchecked, so such a record ends the data.
bool OwnRecordIsSound(const uint8_t* p, uint32_t length) {
    const int kind = p[0] & 15;
    if (kind == REPLAY_KIND_SHOT_VALUES) return length == REPLAY_SHOT_VALUES_SIZE;
    if (kind != REPLAY_KIND_STATE_FRAME) return true;
    if (length == REPLAY_DESTROYED_SIZE) return SubKind(Word(p, 0)) == REPLAY_FRAME_DESTROYED;
    if (length != REPLAY_STATE_FRAME_SIZE) return false;
    const uint32_t sub = SubKind(Word(p, 0));
    if (sub != REPLAY_FRAME_ROBOT && sub != REPLAY_FRAME_SPECTATOR && sub != REPLAY_FRAME_EMPTY) return false;
    const uint32_t lock = Word(p, 1);
    // Three bits hold the target: 0 to 5 name a robot and 7 means none, which leaves 6 without a
    // meaning.
    if ((lock & 7) == 6) return false;
    for (int i = 0; i < 8; ++i)
        if (((lock >> (5 + 3 * i)) & 7) > 3) return false;
    for (int i = 4; i <= 6; ++i)
        if (!std::isfinite(FloatWord(p, i))) return false;
    return true;
}

void TerminateText(char* text, size_t size) { text[Cp932CutLength(text, size - 1)] = 0; }

// The header goes to the file at once, ahead of any buffered record, because OpenReplayFile
// expects it at the start. If the file cannot be made, g_ReplayFile is null, RecordItem returns 0
// from then on and the battle goes unrecorded.
void StartReplay() {
    CloseReplay();
    g_ReplayBufferUsed = 0;
    s_writeErrorLogged = false;
    char path[REPLAY_PATH_SIZE];
    if (s_recordingPath[0])
        snprintf(path, sizeof path, "%s", s_recordingPath);
    else
        ReplayFilePath(NextReplayNumber(), path);
    g_ReplayFile = OpenFile(path, "wb");
    if (!g_ReplayFile) {
        DebugLog("リプレイファイル %s を作れません.\n", path);
        return;
    }
    uint8_t header[REPLAY_HEADER_SIZE];
    WriteReplayHeader(header);
    WriteToFile(header, sizeof header);
}

// Returns 1 once the item is in the buffer, which does not yet mean it is on disk, and 0 when
// there is no file, the length is too great or the data is missing. The head adds 6 bytes, 2 for
// the length and 4 for the value, so 10 bytes of data take 16.
int RecordItem(const void* data, unsigned length, int value) {
    if (!g_ReplayFile || length > REPLAY_MAX_PAYLOAD || (length && !data)) return 0;
    // The head counts towards the room needed, and the buffer is emptied before the record is
    // begun. REPLAY_MAX_PAYLOAD plus the head must therefore fit into an empty buffer.
    if (length + g_ReplayBufferUsed + REPLAY_RECORD_HEAD_SIZE > REPLAY_BUFFER_SIZE) {
        WriteToFile(g_ReplayBuffer, g_ReplayBufferUsed);
        g_ReplayBufferUsed = 0;
    }
    ByteWriter w(g_ReplayBuffer + g_ReplayBufferUsed, REPLAY_BUFFER_SIZE - g_ReplayBufferUsed);
    w.U16((uint16_t)length);
    w.U32((uint32_t)value);
    w.Bytes(data, length);
    g_ReplayBufferUsed += (uint32_t)w.Offset();
    return 1;
}

void RecordFrame(short slot, uint32_t word) {
    // BuildStateFrame indexes g_Robots without a test of its own, so the slot is checked here. It
    // also becomes the record's value, which CheckFrame compares with the slot it is asked for.
    if (!g_ReplayFile || slot < 0 || slot >= ROBOT_COUNT) return;
    uint8_t frame[REPLAY_STATE_FRAME_SIZE];
    BuildStateFrame(slot, word, frame);
    RecordItem(frame, sizeof frame, slot);
}

bool ReadNextRecord() {
    uint8_t head[REPLAY_RECORD_HEAD_SIZE];
    if (fread(head, 1, sizeof head, g_ReplayFile) != sizeof head) return false;
    ByteReader r(head, sizeof head);
    const uint32_t length = r.U16();
    const uint32_t value = r.U32();
    // OwnRecordIsSound looks at the first byte, so a record needs at least one, and s_incoming
    // holds no more than REPLAY_BUFFER_SIZE.
    if (length == 0 || length > REPLAY_BUFFER_SIZE) return false;
    if (fread(s_incoming, 1, length, g_ReplayFile) != length) return false;
    if (!OwnRecordIsSound(s_incoming, length)) return false;
    memcpy(g_ReplayBuffer, s_incoming, length);
    g_ReplayItemLength = length;
    g_ReplayItemValue = value;
    return true;
}

// A result of 0 has two causes, told apart by g_ReplayReadFailed: with no open file the flag is
// left alone, while the end of the data or an unsound record sets it. The file stays open after
// such a failure.
uint8_t ReadItem() {
    if (!g_ReplayFile) return 0;
    if (ReadNextRecord()) return 1;
    g_ReplayReadFailed = true;
    return 0;
}

// The first word of the current record, as far as the record goes.
uint32_t CurrentFirstWord() {
    // Bytes past a short record count as zero instead of showing leftovers of an earlier, longer
    // one: the 2-byte record 05 01 gives 0x0105.
    uint8_t b[4] = {};
    memcpy(b, g_ReplayBuffer, g_ReplayItemLength < 4 ? g_ReplayItemLength : 4);
    return Word(b, 0);
}

// Applies the current record to the robot in slot, then reads the next one and returns the
// outcome, so a first record must have been read beforehand. On a mismatch the robot is left
// alone, nothing is read and the result is 1, with the same record still current. A given inputOut
// is set in every case, to the whole first word with the kind in its low four bits, or to 0 when
// no file is open.
uint8_t CheckFrame(short slot, int* inputOut) {
    const uint32_t word0 = CurrentFirstWord();
    if (inputOut) *inputOut = (int)word0;
    if (!g_ReplayFile) return 0;
    const uint32_t sub = SubKind(word0);
    const bool match = g_ReplayItemLength == REPLAY_STATE_FRAME_SIZE && (word0 & 15) == REPLAY_KIND_STATE_FRAME &&
                       g_ReplayItemValue == (uint32_t)slot && slot >= 0 && slot < ROBOT_COUNT &&
                       (sub == REPLAY_FRAME_ROBOT || sub == REPLAY_FRAME_SPECTATOR);
    if (!match) {
        DebugLog("リプレイデータ不整合!!\n");
        return 1;
    }
    Robot& r = g_Robots[slot];
    const uint32_t lock = Word(g_ReplayBuffer, 1);
    const uint32_t subSlots = Word(g_ReplayBuffer, 2);
    r.lockTarget = (lock & 7) == 7 ? -1 : (short)(lock & 7);
    r.lockHeld = (uint8_t)((lock >> 4) & 1);
    r.lockOnSubTargets = (uint8_t)((lock >> 3) & 1);
    for (int i = 0; i < 8; ++i) {
        r.subTargetKind[i] = (short)((lock >> (5 + 3 * i)) & 7);
        r.subTargetSlot[i] = (short)((subSlots >> (4 * i)) & 15);
    }
    const float x = FloatWord(g_ReplayBuffer, 4), y = FloatWord(g_ReplayBuffer, 5), z = FloatWord(g_ReplayBuffer, 6);
    // The body keeps its offset from the heading (maika's knock-back shake moves it off), as it
    // had it when the frame was recorded: the hits of the frame are tested on the parts it carries.
    D3DXVECTOR3 heading, body;
    r.headingNode.GetLocalPosition(&heading);
    r.bodyNode.GetLocalPosition(&body);
    // Heading and body are moved by the same difference: with the heading at x 10, the body at 11
    // and 13 recorded, they go to 13 and 14.
    if (heading != D3DXVECTOR3(x, y, z)) {
        r.headingNode.SetLocalPosition(x, y, z);
        r.bodyNode.SetLocalPosition(body.x + (x - heading.x), body.y + (y - heading.y), body.z + (z - heading.z));
    }
    return ReadItem();
}

// Bytes still waiting in the buffer are not written here; Flush does that before it calls this.
// Zeroing the length makes the current record read as empty.
void CloseFile() {
    if (g_ReplayFile) fclose(g_ReplayFile);
    g_ReplayFile = nullptr;
    g_ReplayItemLength = 0;
    g_ReplayItemValue = 0;
}

void Flush() {
    if (!g_ReplayFile) return;
    WriteToFile(g_ReplayBuffer, g_ReplayBufferUsed);
    g_ReplayBufferUsed = 0;
    CloseFile();
}

class ReplayRecorder final : public ReplayService {
public:
    void StartReplayFile() override { StartReplay(); }
    int RecordReplayItem(const void* data, unsigned length, int value) override {
        return RecordItem(data, length, value);
    }
    void RecordStateFrame(short slot, uint32_t word) override { RecordFrame(slot, word); }
    uint8_t ReadReplayItem() override { return ReadItem(); }
    uint8_t CheckStateFrame(short slot, int* inputOut) override { return CheckFrame(slot, inputOut); }
    // The view points into g_ReplayBuffer and is no copy, so the next successful read changes the
    // bytes under it.
    ReplayRecordView CurrentReplayRecord() override {
        if (!g_ReplayFile || g_ReplayItemLength == 0) return {};
        return {(uint16_t)g_ReplayItemLength, g_ReplayItemValue, g_ReplayBuffer};
    }
    void FlushReplay() override { Flush(); }
    void CloseReplay() override { CloseFile(); }
};

ReplayRecorder s_recorder;

}  // namespace

// NET_VERSION is part of the magic, and ReadReplayHeader compares the text with its terminator, so
// a file whose version differs, or merely begins with this one, is refused. Clearing the array
// first makes the bytes after the text zero in the file.
void FormatReplayMagic(char out[REPLAY_MAGIC_SIZE]) {
    memset(out, 0, REPLAY_MAGIC_SIZE);
    snprintf(out, REPLAY_MAGIC_SIZE, "ZV %s", NET_VERSION);
}

// The numbers at the right are byte offsets. ReadReplayHeader repeats 10, 3602 and 3662 as
// literals and reads the fields in the same order, so a changed size or order here must be carried
// over there. A player takes 4 bytes of id and 16 of name, and six of them fill 3666 to 3786.
void WriteReplayHeader(uint8_t out[REPLAY_HEADER_SIZE]) {
    ByteWriter w(out, REPLAY_HEADER_SIZE);
    char magic[REPLAY_MAGIC_SIZE];
    FormatReplayMagic(magic);
    w.Bytes(magic, sizeof magic);                                   // 0
    uint8_t state[GAME_STATE_SIZE];
    WriteGameState(g_GameState, state);
    w.Bytes(state, sizeof state);                                   // 10
    uint8_t slots[PLAYER_SLOTS_SIZE];
    WritePlayerSlots(g_PlayerSlots, slots);
    w.Bytes(slots, sizeof slots);                                   // 3602
    const NetPlayState& n = g_NetPlayState;
    w.U32(n.playerCount);                                           // 3662
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) {                   // 3666: 20 bytes a player
        w.U32(n.playerIds[i]);
        w.Bytes(n.playerNames[i], sizeof n.playerNames[i]);
    }
    w.U32(n.localId);                                               // 3786
    w.U16((uint16_t)n.localSlot);                                   // 3790
    w.U32(n.isHost);                                                // 3792
    w.U32(n.hostId);                                                // 3796
    w.U16((uint16_t)n.hostSlot);                                    // 3800
}

bool ReadReplayHeader(const uint8_t* data, size_t size, ReplayHeader* out) {
    char magic[REPLAY_MAGIC_SIZE];
    FormatReplayMagic(magic);
    // The magic is compared as a text: whatever follows its terminator does not count.
    if (size < REPLAY_MAGIC_SIZE || memcmp(data, magic, strlen(magic) + 1) != 0) {
        DebugLog("リプレイファイルの版が違います.\n");
        return false;
    }
    if (size < REPLAY_HEADER_SIZE) {
        DebugLog("リプレイファイルのヘッダーが短すぎます (%d bytes).\n", (int)size);
        return false;
    }
    // Everything is read into this local header, and out is filled only after the last test, so a
    // refused file leaves the caller's struct as it was.
    ReplayHeader h{};
    if (!ReadGameState(data + 10, GAME_STATE_SIZE, &h.gameState)) return false;
    if (!ReadPlayerSlots(data + 3602, PLAYER_SLOTS_SIZE, h.slots)) return false;
    ByteReader r(data + 3662, REPLAY_HEADER_SIZE - 3662);
    h.playerCount = r.U32();
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) {
        h.playerIds[i] = r.U32();
        r.Bytes(h.playerNames[i], sizeof h.playerNames[i]);
        TerminateText(h.playerNames[i], sizeof h.playerNames[i]);
    }
    h.localId = r.U32();
    h.localSlot = r.U16();
    h.isHost = r.U32();
    h.hostId = r.U32();
    h.hostSlot = r.U16();

    // Holds the name of the first field that failed, for the log; null means the header has passed
    // so far.
    const char* reason = nullptr;
    const GameState& s = h.gameState;
    if (s.arenaIndex < 0 || s.arenaIndex >= ARENA_COUNT)
        reason = "arenaIndex";
    else if (s.gameMode != GAME_MODE_SINGLE && s.gameMode != GAME_MODE_NETWORK)
        reason = "gameMode";
    else if (h.playerCount > PLAYER_SLOT_COUNT)
        reason = "playerCount";
    else if (h.localSlot >= PLAYER_SLOT_COUNT)
        reason = "localSlot";
    else if (h.hostSlot >= PLAYER_SLOT_COUNT)
        reason = "hostSlot";
    bool occupied = false;
    for (int i = 0; i < PLAYER_SLOT_COUNT && !reason; ++i) {
        if (h.slots[i].state == SLOT_EMPTY) continue;
        occupied = true;
        // ROBOT_KIND_RANDOM itself is refused too: an occupied slot has to name a definite robot.
        if (h.slots[i].kind < 0 || h.slots[i].kind >= ROBOT_KIND_RANDOM) reason = "kind";
    }
    // A battle with no robot in it would play nothing until Escape.
    if (!reason && !occupied) reason = "slots";
    if (reason) {
        DebugLog("不正なリプレイファイルのヘッダーを破棄しました (%s).\n", reason);
        return false;
    }
    *out = h;
    return true;
}

// Overwrites the live game state, slots and network state without any test, so h must be a header
// that ReadReplayHeader has accepted.
void ApplyReplayHeader(const ReplayHeader& h) {
    g_GameState = h.gameState;
    memcpy(g_PlayerSlots, h.slots, sizeof g_PlayerSlots);
    NetPlayState& n = g_NetPlayState;
    n.playerCount = h.playerCount;
    memcpy(n.playerIds, h.playerIds, sizeof n.playerIds);
    memcpy(n.playerNames, h.playerNames, sizeof n.playerNames);
    n.localId = h.localId;
    n.localSlot = (short)h.localSlot;
    n.isHost = h.isHost != 0;
    n.hostId = h.hostId;
    n.hostSlot = (short)h.hostSlot;
}

// Packs the robot's aim and position into the words that CheckFrame unpacks, so the two must
// change together. The lock word has the target in bits 0-2, the sub-target switch in bit 3, the
// held flag in bit 4 and eight kinds of 3 bits from bit 5. Target 2, held, with first kind 3 and
// the rest 0 gives 2 + 16 + 96 = 114. The caller must pass a valid slot.
void BuildStateFrame(short slot, uint32_t word, uint8_t out[REPLAY_STATE_FRAME_SIZE]) {
    const Robot& r = g_Robots[slot];
    uint32_t lock = r.lockTarget == -1 ? 7u : (uint32_t)(r.lockTarget & 7);
    lock |= (r.lockOnSubTargets != 0 ? 1u : 0u) << 3;
    lock |= (uint32_t)(r.lockHeld & 1) << 4;
    uint32_t subSlots = 0;
    for (int i = 0; i < 8; ++i) {
        lock |= (uint32_t)(r.subTargetKind[i] & 7) << (5 + 3 * i);
        subSlots |= (uint32_t)(r.subTargetSlot[i] & 15) << (4 * i);
    }
    D3DXVECTOR3 p;
    r.headingNode.GetLocalPosition(&p);
    uint32_t x, y, z;
    memcpy(&x, &p.x, 4);
    memcpy(&y, &p.y, 4);
    memcpy(&z, &p.z, 4);
    // The low four bits of the caller's word are replaced by the record kind, so no input can be
    // carried in them.
    PutWord(out, 0, (word & ~15u) | REPLAY_KIND_STATE_FRAME);
    PutWord(out, 1, lock);
    PutWord(out, 2, subSlots);
    PutWord(out, 3, 0);
    PutWord(out, 4, x);
    PutWord(out, 5, y);
    PutWord(out, 6, z);
}

bool OpenReplayFile(const char* path) {
    CloseReplay();
    char copy[REPLAY_PATH_SIZE];
    snprintf(copy, sizeof copy, "%s", path ? path : "");
    FILE* f = OpenFile(copy, "rb");
    if (!f) {
        DebugLog("リプレイファイル %s を開けません.\n", copy);
        return false;
    }
    uint8_t image[REPLAY_HEADER_SIZE];
    // Reads exactly the header's size, which leaves the file standing at the first record. A
    // shorter file gives a smaller count, which ReadReplayHeader refuses.
    const size_t got = fread(image, 1, sizeof image, f);
    ReplayHeader header;
    if (!ReadReplayHeader(image, got, &header)) {
        fclose(f);
        return false;
    }
    // Recorded game messages need the network's dispatcher and its checks.
    if (header.gameState.gameMode == GAME_MODE_NETWORK && !ReplayMessageDispatcherInstalled()) {
        DebugLog("ネットワーク対戦のリプレイは再生できません.\n");
        fclose(f);
        return false;
    }
    ApplyReplayHeader(header);
    // The file becomes the current one only after all checks. No record is loaded yet, so a
    // ReadItem has to come before the first CheckFrame.
    g_ReplayFile = f;
    g_ReplayItemLength = 0;
    g_ReplayItemValue = 0;
    return true;
}

void RecordReceivedGameMessage(uint32_t sender, const void* message, uint32_t size) {
    if (!g_GameState.replayRecording || !g_ReplayFile || size == 0 || !message) return;
    const int kind = static_cast<const uint8_t*>(message)[0] & 15;
    // The kind is the low four bits of the first byte, and only 0 and 7 to 12 are kept: a first
    // byte of 0x28 is kind 8 and is recorded, 0x23 is kind 3 and is dropped. The sender is stored
    // as the record's value.
    if (kind != 0 && (kind < 7 || kind > 12)) return;
    RecordItem(message, size, (int)sender);
}

// Numbers wrap at 100 and negative ones become 0, so 7 and 107 both give zv-07.rep. The folder is
// joined without a separator, so GetModuleDirectory has to end it with one.
void ReplayFilePath(short n, char out[REPLAY_PATH_SIZE]) {
    char folder[MAX_PATH];
    GetModuleDirectory(folder);
    char name[16];
    snprintf(name, sizeof name, "zv-%02d.rep", (int)(n < 0 ? 0 : n % 100));
    const std::string path = std::string(folder) + "replay\\" + name;
    snprintf(out, REPLAY_PATH_SIZE, "%s", path.c_str());
}

// Null clears the path. A path stays in force for later recordings, each opening it with "wb", and
// does not touch one already running.
void SetReplayRecordingPath(const char* path) { snprintf(s_recordingPath, sizeof s_recordingPath, "%s", path ? path : ""); }

// The service gets the address of a static object, so there is nothing to free when it is removed.
void InstallReplayRecorder() { SetReplayService(&s_recorder); }
void RemoveReplayRecorder() { SetReplayService(nullptr); }
