/*
 * Holds the messages waiting for one destination in three lanes and lets them out as the window
 * allows. The service drops expired messages first, then pops until refused, adding each packet's
 * size to the in-flight figure it passes in. Nothing here locks, so callers must serialise access
 * themselves.
 */
#include "platform/session/send_queue.h"

namespace {

int LaneOf(SessionPriority priority) {
    switch (priority) {
    case SESSION_PRIORITY_HIGH: return 0;
    case SESSION_PRIORITY_LOW: return 2;
    default: return 1;
    }
}

}  // namespace

void SendQueue::Push(QueuedMessage&& message) { lanes_[LaneOf(message.priority)].push_back(std::move(message)); }

void SendQueue::DropExpired(uint64_t now, uint32_t timedOut[3]) {
    for (auto& lane : lanes_) {
        for (auto it = lane.begin(); it != lane.end();) {
            if (it->deadline != 0 && it->deadline <= now) {
                // A priority beyond LOW counts as NORMAL, as in LaneOf, which also keeps the index
                // inside the three counters.
                ++timedOut[it->priority <= SESSION_PRIORITY_LOW ? it->priority : SESSION_PRIORITY_NORMAL];
                it = lane.erase(it);
            } else {
                ++it;
            }
        }
    }
}

bool SendQueue::PopReleasable(uint32_t inFlight, QueuedMessage* out) {
    for (auto& lane : lanes_) {
        if (lane.empty()) continue;
        // Strictly by priority: a message that does not fit holds back everything behind it.
        size_t size = lane.front().packet.size();
        // With 30000 bytes in flight a 3000-byte packet would make 33000, so it waits and no lower
        // lane is tried.
        if (inFlight != 0 && inFlight + size > SESSION_WINDOW_BYTES) return false;
        *out = std::move(lane.front());
        lane.pop_front();
        return true;
    }
    return false;
}

uint64_t SendQueue::NextDeadline() const {
    uint64_t next = 0;
    for (const auto& lane : lanes_)
        for (const QueuedMessage& m : lane)
            if (m.deadline != 0 && (next == 0 || m.deadline < next)) next = m.deadline;
    return next;
}

size_t SendQueue::Size() const { return lanes_[0].size() + lanes_[1].size() + lanes_[2].size(); }

void SendQueue::Clear() {
    for (auto& lane : lanes_) lane.clear();
}
