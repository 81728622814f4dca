// The replay recorder and reader that the battle, the intro and the robot kits call. Replays sit
// above the simulation, so they fill this seam at start-up; unfilled, nothing is recorded and
// nothing plays, which is what the game does when no replay file is open.
#pragma once

#include <cstdint>

// Record kinds of the replay's own (the low four bits of the payload's first byte); the others are
// recorded game messages.
#define REPLAY_KIND_SHOT_VALUES 13
#define REPLAY_KIND_STATE_FRAME 14
#define REPLAY_SHOT_VALUES_SIZE 12
#define REPLAY_SHOT_VALUE_COUNT 8
#define REPLAY_STATE_FRAME_SIZE 28
#define REPLAY_DESTROYED_SIZE 4
// The destroyed record: a state frame of sub-kind 2 in its short form.
#define REPLAY_DESTROYED_WORD 0x0008000Eu

// The record last read by ReadReplayItem: its stored length, value and payload (null and 0 when
// nothing has been read).
struct ReplayRecordView {
    uint16_t length = 0;
    uint32_t value = 0;
    const uint8_t* payload = nullptr;
};

class ReplayService {
public:
    virtual ~ReplayService() = default;
    virtual void StartReplayFile() = 0;
    virtual int RecordReplayItem(const void* data, unsigned length, int value) = 0;
    virtual void RecordStateFrame(short slot, uint32_t word) = 0;
    virtual uint8_t ReadReplayItem() = 0;
    virtual uint8_t CheckStateFrame(short slot, int* inputOut) = 0;
    virtual ReplayRecordView CurrentReplayRecord() = 0;
    virtual void FlushReplay() = 0;
    virtual void CloseReplay() = 0;
};

// Installs the recorder (null removes it); the caller keeps the object alive.
void SetReplayService(ReplayService* service);
// The installed recorder, or null.
ReplayService* GetReplayService();

void StartReplayFile();
int RecordReplayItem(const void* data, unsigned length, int value);
void RecordStateFrame(short slot, uint32_t word);
uint8_t ReadReplayItem();
uint8_t CheckStateFrame(short slot, int* inputOut);
ReplayRecordView CurrentReplayRecord();
void FlushReplay();
void CloseReplay();

// The eight shot values a kit draws at random for a volley: recorded with the slot while a replay
// is written.
void RecordShotValues(short slot, const uint8_t values[REPLAY_SHOT_VALUE_COUNT]);
// While a replay plays: when the current record is the slot's shot values, copies them into values
// and moves on to the next record (true); otherwise logs the mismatch and leaves values as they were.
bool TakeShotValues(short slot, uint8_t values[REPLAY_SHOT_VALUE_COUNT]);
