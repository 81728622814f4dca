// The queue of one destination in front of ENet. Messages wait here while the data to that
// destination still unacknowledged fills its window, so that a message whose time-out passes while
// it waits can still be dropped (once ENet has it, it goes out however late). High priority leaves
// first, then normal, then low; each in the order sent.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/session/session_types.h"

// Bytes to one destination that may be unacknowledged at once. A message larger than the window
// still goes when nothing is in flight.
constexpr uint32_t SESSION_WINDOW_BYTES = 32768;

struct QueuedMessage {
    std::vector<uint8_t> packet;  // the whole DATA packet, header included
    SessionPriority priority;
    uint64_t deadline;  // steady milliseconds; 0: no time-out
};

class SendQueue {
public:
    void Push(QueuedMessage&& message);
    // Drops every message whose deadline has passed at `now`, counting them per priority.
    void DropExpired(uint64_t now, uint32_t timedOut[3]);
    // Takes the next message when it fits beside the data in flight.
    bool PopReleasable(uint32_t inFlight, QueuedMessage* out);
    // The earliest deadline of a waiting message; 0 when none has one.
    uint64_t NextDeadline() const;
    size_t Size() const;
    void Clear();

private:
    std::deque<QueuedMessage> lanes_[3];  // by leaving order: high, normal, low
};
