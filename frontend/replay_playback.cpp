#include "frontend/replay_playback.h"

#include "engine/debug_log.h"
#include "frontend/replay_file.h"
#include "game/battle_drivers.h"
#include "game/battle_net_seam.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"

namespace {

// Once a read fails the data has ended for this frame, whatever later reads return.
bool Alive() { return !g_ReplayReadFailed; }

// A robot of the recording machine took its recorded frame in this frame.
bool s_robotFrameRead = false;

uint32_t FirstWord(const ReplayRecordView& r) {
    uint32_t w = 0;
    for (int i = 0; i < 4 && i < r.length; ++i) w |= (uint32_t)r.payload[i] << (8 * i);
    return w;
}

bool IsKind(const ReplayRecordView& r, int kind) { return r.payload && (r.payload[0] & 15) == kind; }

uint32_t SubKind(const ReplayRecordView& r) { return (FirstWord(r) & REPLAY_SUB_KIND_MASK) >> REPLAY_SUB_KIND_SHIFT; }

}  // namespace

bool ReplayMessageDispatcherInstalled() { return GetBattleNetService() != nullptr; }

bool FeedReplayMessages() {
    g_ReplayReadFailed = false;
    s_robotFrameRead = false;
    while (Alive()) {
        const ReplayRecordView r = CurrentReplayRecord();
        if (!r.payload) {
            g_ReplayReadFailed = true;
            break;
        }
        // A robot frame, or a marker closing the frame, which the frame's end passes over: the
        // messages after it are the next frame's.
        if (IsKind(r, REPLAY_KIND_STATE_FRAME)) break;
        if (BattleNetService* net = GetBattleNetService())
            net->DispatchGameMessage(r.value, r.payload, r.length);
        else
            DebugLog("リプレイのメッセージ (種類 %d) を処理できません.\n", r.payload[0] & 15);
        ReadReplayItem();
    }
    return Alive();
}

bool ReplayDrivesSlot(short slot) {
    return slot >= 0 && slot < ROBOT_COUNT && g_SlotDrivers[slot] == SLOT_DRIVER_REPLAY &&
           g_Robots[slot].state == ROBOT_STATE_ACTIVE;
}

uint32_t ReplaySlotInput(short slot) {
    for (;;) {
        const ReplayRecordView r = CurrentReplayRecord();
        if (!Alive() || !IsKind(r, REPLAY_KIND_STATE_FRAME)) break;
        const bool earlier = r.value < (uint32_t)slot;
        const bool notDriven = r.value >= (uint32_t)ROBOT_COUNT || !ReplayDrivesSlot((short)r.value);
        if (!earlier && !notDriven) break;
        DebugLog("リプレイデータ不整合!!\n");
        ReadReplayItem();
    }
    int word = 0;
    CheckStateFrame(slot, &word);
    s_robotFrameRead = true;
    return (uint32_t)word;
}

void ReplayAfterController(short slot) {
    const ReplayRecordView r = CurrentReplayRecord();
    if (!IsKind(r, REPLAY_KIND_STATE_FRAME) || r.value != (uint32_t)slot || SubKind(r) != REPLAY_FRAME_DESTROYED)
        return;
    ReadReplayItem();
    // The hit that destroyed it was played already; the record destroys a robot it did not.
    if (g_Robots[slot].state != ROBOT_STATE_DESTROYED) g_Robots[slot].SetDestroyed();
}

bool ReplayFrameAlive() { return Alive(); }

bool FinishReplayFrame() {
    const ReplayRecordView r = CurrentReplayRecord();
    if (Alive() && IsKind(r, REPLAY_KIND_STATE_FRAME)) {
        // A spectator's marker closes every frame; the empty frame's marker closes only a frame in
        // which no robot played (after a robot's frame it is the next frame's).
        const uint32_t sub = SubKind(r);
        if (sub == REPLAY_FRAME_SPECTATOR || (sub == REPLAY_FRAME_EMPTY && !s_robotFrameRead)) ReadReplayItem();
    }
    return Alive();
}
