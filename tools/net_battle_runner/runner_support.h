// What both ways of running a network battle share: the real-time pace, the runner's link and
// recorder in the game's seams, the program folder with the build's assets, and what each battle
// leaves in a folder for the checks (every robot's place every frame, the summary).
#pragma once

#include <thread>  // the steady clock; <chrono> itself does not build with the game's execution charset
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "net/net_link.h"
#include "robot/replay_seam.h"

// Real time per frame, so that the processes of one battle play their frames together; a process
// that fell behind picks up from now rather than racing.
class Pacer {
public:
    explicit Pacer(int ms) : step_(ms), next_(std::chrono::steady_clock::now()) {}
    void Wait();

private:
    std::chrono::milliseconds step_;
    std::chrono::steady_clock::time_point next_;
};

// A robot's state sent with a time-out toward one player, and the connection figures the sender read
// right after it (from which it set its next interval toward that player).
struct MotionSyncSend {
    uint32_t playerId = 0;
    short slot = 0;
    bool figuresRead = false;
    NetConnectionInfo figures{};
};

// The session's link with every send counted.
class CountingLink : public NetLink {
public:
    uint32_t sent = 0;
    // Messages that carry a time-out, one per player they go to.
    uint32_t timedSent = 0;
    // This frame's MotionSync sends (the runner empties it after each frame).
    std::vector<MotionSyncSend> motionSyncs;
    bool SessionOpen() override;
    uint8_t ConnectionType() override;
    bool SendTo(uint32_t id, const void* data, uint32_t size, bool g, uint8_t p, uint32_t t) override;
    bool SendToAll(const void* data, uint32_t size, bool g, uint8_t p, uint32_t t) override;
    bool GetConnectionInfo(uint32_t id, NetConnectionInfo* out) override;
};

struct RobotLine {
    bool present = false;
    short kind = 0, state = 0, armour = 0, shield = 0;
    uint32_t kills = 0, deaths = 0;
};

// Every slot's robot as the battle left it.
struct Table {
    RobotLine robots[PLAYER_SLOT_COUNT];
    bool taken = false;
};
Table TakeTable();

// The playback's last battle frame ends the battle before the runner sees it: its table is taken
// where the frame's end reads the replay, after every robot's step of that frame.
class TableAtFrameEnd : public ReplayService {
public:
    explicit TableAtFrameEnd(ReplayService* inner) : inner_(inner) {}
    Table table;
    void StartReplayFile() override { inner_->StartReplayFile(); }
    int RecordReplayItem(const void* d, unsigned n, int v) override { return inner_->RecordReplayItem(d, n, v); }
    void RecordStateFrame(short s, uint32_t w) override { inner_->RecordStateFrame(s, w); }
    uint8_t ReadReplayItem() override { return inner_->ReadReplayItem(); }
    uint8_t CheckStateFrame(short s, int* w) override { return inner_->CheckStateFrame(s, w); }
    ReplayRecordView CurrentReplayRecord() override;
    void FlushReplay() override { inner_->FlushReplay(); }
    void CloseReplay() override { inner_->CloseReplay(); }
    ReplayService* Inner() const { return inner_; }

private:
    ReplayService* inner_;
};

// The runner's own link and recorder, taken out again before the game shuts down.
struct RunnerSeams {
    CountingLink link;
    TableAtFrameEnd frameEnd{GetReplayService()};
    RunnerSeams();
    ~RunnerSeams();
};

// "red", "blue" or "none" by the teams' potential; "capped" for a battle stopped at the cap.
const char* WinnerName(bool capped);
// The folder made, with the build's asset tree linked into it and its own settings, temp and replay.
bool LinkAssets(const std::string& folder);
// The process's program folder becomes that one (made by LinkAssets; none given: the build's), and
// the game's log goes to stderr or nowhere.
bool UseProgramFolder(const std::string& folder, bool log);
// The slots this machine runs (" 0 3"), " -" for none.
std::string RunSlots();
// The messages timed out toward every other player so far.
uint32_t TimedOutMessages();
// One line per robot in play: its place, its send intervals, what the peers last reported of it
// and the time the frame ended (the checks read these).
void LogPositions(FILE* f, int frame);

// One line per MotionSync of this frame sent with a time-out: the frame, the robot, the slot it went
// to, the round trip and the timed-out count read right after it, that slot's baseline and the send
// interval then set (the checks recompute the interval from the figures).
void LogMotionSyncIntervals(FILE* f, int frame, const std::vector<MotionSyncSend>& sends);

// Milliseconds of the wall clock, the same in every process and in the scripts (date +%s%3N).
long long WallMs();

// What the checks read of one battle: who ran what, the frames and the winner, every robot, the
// traffic (timed: the messages sent with a time-out), the resident memory at its end.
std::string BattleSummary(const std::string& runs, int frames, const std::string& winner, const Table& table,
                          uint32_t timedOut, uint32_t sent, uint32_t timedSent);
// The text written to the file, replacing it.
void WriteTextFile(const std::string& path, const std::string& text);
