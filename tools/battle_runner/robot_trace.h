// Every robot's state frame by frame: written while a battle is fought, compared while its
// recording plays (or while it is fought again another way), so that the first frame, robot and
// field in which the two part shows. The robots are those this machine runs: the ones a recording
// carries. What belongs to the camera rather than the robot (the see-through flag, the view
// matrix, the camera's history) and the effects, which only change looks, are left out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// One traced field of the robot record: its name, where it lies in the record, and its scalars.
struct TraceField {
    std::string name;
    size_t offset = 0;
    uint8_t type = 0;  // TraceScalar
    uint32_t count = 0;
    size_t Size() const;
};

enum TraceScalar : uint8_t {
    TRACE_U8 = 0,
    TRACE_I8 = 1,
    TRACE_I16 = 2,
    TRACE_U32 = 3,
    TRACE_I32 = 4,
    TRACE_F32 = 5,
    // A clock reading (timeGetTime): traced from the clock at the end of the first frame, 0 left as
    // 0, since the battle and its playback start at other times of the clock.
    TRACE_CLOCK = 6,
};

// The traced fields, in record order.
const std::vector<TraceField>& RobotTraceFields();

// The trace file: the field table, then each frame's robots, each field written only when it
// changed since the robot's last frame.
class RobotTraceWriter {
public:
    ~RobotTraceWriter();
    bool Open(const std::string& path);
    // The state of every robot run here at the end of battle frame `frame`.
    void Frame(int frame);
    // False when a write failed.
    bool Close();

private:
    FILE* file_ = nullptr;
    bool failed_ = false;
    std::optional<uint32_t> clock_;
    std::vector<uint8_t> last_[6];
};

class RobotTraceComparer {
public:
    ~RobotTraceComparer();
    // False (with the reason in Report) when the file is not a trace of these fields.
    bool Open(const std::string& path);
    // Compares the robots run here at the end of frame `frame` with the trace's next frame; the
    // first difference is kept.
    void Frame(int frame);
    // After the last frame compared: a trace that goes on is a difference too.
    void Finish(int lastFrame);
    // The first difference ("frame 61 robot 3 (icarus) armour: fought 120, played 118") or "no
    // difference", and how many frames and robot-frames differed.
    std::string Report() const;
    bool Differs() const { return !first_.empty(); }
    int FramesCompared() const { return frames_; }

private:
    bool ReadFrame(int* frame, std::vector<int>* slots);
    FILE* file_ = nullptr;
    bool ended_ = false;
    std::optional<uint32_t> clock_;
    std::vector<uint8_t> fought_[6];
    std::string first_;
    std::string openError_;
    int frames_ = 0, framesDiffering_ = 0, robotFramesDiffering_ = 0;
};
