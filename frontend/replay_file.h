// The replay file: a header holding everything that decides how the battle is set up (the game
// state, the player slots and the session's player table), then a stream of small records (one
// state frame per robot and frame, the shot values two kinds draw, destroyed robots, and the game
// messages that arrived from the network). One buffer serves the recorder and the reader, which
// fill the replay seam that the battle, the intro and the kits call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "game/game_state.h"
#include "net/net_version.h"
#include "robot/net_interp.h"
#include "robot/replay_seam.h"

#define REPLAY_BUFFER_SIZE 65000
#define REPLAY_RECORD_HEAD_SIZE 6
// The largest payload the recorder writes, so that a record always fits the buffer.
#define REPLAY_MAX_PAYLOAD (REPLAY_BUFFER_SIZE - REPLAY_RECORD_HEAD_SIZE)
#define REPLAY_MAGIC_SIZE 10
#define REPLAY_HEADER_SIZE 3802
#define REPLAY_FILE_COUNT 21
#define REPLAY_PATH_SIZE 260

// Sub-kinds of a state frame, bits 18-20 of its first word (the record kinds are the seam's).
#define REPLAY_FRAME_ROBOT 0
#define REPLAY_FRAME_SPECTATOR 1
#define REPLAY_FRAME_DESTROYED 2
// Closes a frame in which the recording machine ran no robot while the others fought on (its robots
// out): playback keeps the frames of the messages that came meanwhile.
#define REPLAY_FRAME_EMPTY 3
#define REPLAY_SUB_KIND_MASK 0x001C0000u
#define REPLAY_SUB_KIND_SHIFT 18

// Lifetime: program (one recorder and reader).
extern FILE* g_ReplayFile;
// Recording: the records waiting to be written. Playing: the payload of the current record.
extern uint8_t g_ReplayBuffer[REPLAY_BUFFER_SIZE];
extern uint32_t g_ReplayBufferUsed;
extern uint32_t g_ReplayItemLength;
extern uint32_t g_ReplayItemValue;
// Set by every read that found no further record (the kits' reads too); the battle frame clears
// it when it starts, so the data ends at the end of the frame in which it ran out.
extern bool g_ReplayReadFailed;

// The header as read from a file, checked, before it replaces anything.
struct ReplayHeader {
    GameState gameState;
    PlayerSlot slots[PLAYER_SLOT_COUNT];
    uint32_t playerCount;
    uint32_t playerIds[PLAYER_SLOT_COUNT];
    char playerNames[PLAYER_SLOT_COUNT][16];
    uint32_t localId;
    uint16_t localSlot;
    uint32_t isHost;
    uint32_t hostId;
    uint16_t hostSlot;
};

// "ZV 0.05D" and zero bytes to the field's end.
void FormatReplayMagic(char out[REPLAY_MAGIC_SIZE]);
// The header of the battle about to start, from the game state, the slots and the session.
void WriteReplayHeader(uint8_t out[REPLAY_HEADER_SIZE]);
// Reads and checks a header image. False (out untouched, the reason logged) for a wrong magic, a
// short image, or a value the battle would use as an index or a count outside its range.
bool ReadReplayHeader(const uint8_t* data, size_t size, ReplayHeader* out);
// Puts a checked header into the game state, the slots and the session values.
void ApplyReplayHeader(const ReplayHeader& header);

// The 28-byte state frame of the robot of the slot with the given first word.
void BuildStateFrame(short slot, uint32_t word, uint8_t out[REPLAY_STATE_FRAME_SIZE]);

// Opens a replay for playing: its header, checked, replaces the game state, the slots and the
// session values. False (the game state untouched, no file left open) when the file cannot be
// opened or its header is refused.
bool OpenReplayFile(const char* path);

// For the network dispatcher: records a received game message while recording. Only kinds 0 and
// 7-12 go into the file; the others are either rebuilt by playback or the replay's own.
void RecordReceivedGameMessage(uint32_t sender, const void* message, uint32_t size);

// The full path of replay file number n.
void ReplayFilePath(short n, char out[REPLAY_PATH_SIZE]);
// Recordings go to path instead of the next numbered file, until it is set back to null or empty
// (the headless runner's --record).
void SetReplayRecordingPath(const char* path);

// Fills the replay seam with this recorder (done at start-up; tests install and remove it).
void InstallReplayRecorder();
void RemoveReplayRecorder();
