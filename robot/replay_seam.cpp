#include "robot/replay_seam.h"

static ReplayService* s_replay = nullptr;

void SetReplayService(ReplayService* service) { s_replay = service; }

void StartReplayFile() {
    if (s_replay) s_replay->StartReplayFile();
}

int RecordReplayItem(const void* data, unsigned length, int value) {
    return s_replay ? s_replay->RecordReplayItem(data, length, value) : 0;
}

void RecordStateFrame(short slot, uint32_t word) {
    if (s_replay) s_replay->RecordStateFrame(slot, word);
}

uint8_t ReadReplayItem() { return s_replay ? s_replay->ReadReplayItem() : 0; }

// With no replay playing there is no recorded word and no state frame to apply.
uint8_t CheckStateFrame(short slot, int* inputOut) {
    if (s_replay) return s_replay->CheckStateFrame(slot, inputOut);
    if (inputOut) *inputOut = 0;
    return 0;
}

ReplayRecordView CurrentReplayRecord() { return s_replay ? s_replay->CurrentReplayRecord() : ReplayRecordView{}; }

void FlushReplay() {
    if (s_replay) s_replay->FlushReplay();
}

void CloseReplay() {
    if (s_replay) s_replay->CloseReplay();
}
