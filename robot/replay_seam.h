// The replay recorder and reader that the battle, the intro and the robot kits call. Replays sit
// above the simulation, so they fill this seam at start-up; unfilled, nothing is recorded and
// nothing plays, which is what the game does when no replay file is open.
#pragma once

#include <cstdint>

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

void StartReplayFile();
int RecordReplayItem(const void* data, unsigned length, int value);
void RecordStateFrame(short slot, uint32_t word);
uint8_t ReadReplayItem();
uint8_t CheckStateFrame(short slot, int* inputOut);
ReplayRecordView CurrentReplayRecord();
void FlushReplay();
void CloseReplay();
