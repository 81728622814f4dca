/*
 * Forwards replay recording and reading to the installed ReplayService, and gives neutral results
 * when there is none: 0, or an empty record view. RecordShotValues and TakeShotValues sit on top
 * of these forwarders and share one record layout, so a change to one needs the same change in the
 * other.
 */
#include "robot/replay_seam.h"

#include <cstring>

#include "engine/debug_log.h"

static ReplayService* s_replay = nullptr;

void SetReplayService(ReplayService* service) { s_replay = service; }

ReplayService* GetReplayService() { return s_replay; }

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

void RecordShotValues(short slot, const uint8_t values[REPLAY_SHOT_VALUE_COUNT]) {
    // Twelve bytes: the kind 13 in byte 0, three zero bytes, then the eight values in bytes 4 to
    // 11.
    uint8_t record[REPLAY_SHOT_VALUES_SIZE] = {REPLAY_KIND_SHOT_VALUES, 0, 0, 0};
    memcpy(record + 4, values, REPLAY_SHOT_VALUE_COUNT);
    RecordReplayItem(record, sizeof record, slot);
}

bool TakeShotValues(short slot, uint8_t values[REPLAY_SHOT_VALUE_COUNT]) {
    const ReplayRecordView r = CurrentReplayRecord();
    // The null test must come first, since an empty view has no payload byte to read. A mismatch
    // returns without consuming the record, so it stays current.
    if (!r.payload || r.length != REPLAY_SHOT_VALUES_SIZE || (r.payload[0] & 15) != REPLAY_KIND_SHOT_VALUES ||
        r.value != (uint32_t)slot) {
        DebugLog("リプレイデータ不整合(2)!!\n");
        return false;
    }
    // Copy before reading on: ReadReplayItem replaces the current record, and the payload pointer
    // belongs to the old one.
    memcpy(values, r.payload + 4, REPLAY_SHOT_VALUE_COUNT);
    ReadReplayItem();
    return true;
}
