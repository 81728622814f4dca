// The frame loop the kit update tests share: slot 0 set up as a kind is driven by a script's
// requests (the first frame's, then what runs, as the controls ask; or the peer's pending actions),
// runs its kind's update through the kind table, is animated, and every frame is traced: the
// motions, actions and requests of the four channels, the fire flags, the bench's sounds, the
// melee spheres and the counters. A kind's test adds what it reads beside these by a hook.
#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "game/game_state.h"
#include "kits/kind_table.h"
#include "platform/os/clock.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"

// What one frame of a kind's update left behind.
struct KitTraceFrame {
    short motion[4];
    short action[4];
    short requested[4];  // the requests as the update left them for the caller
    short channelFrame[4];
    uint8_t mainFire, subFire, optionFire;
    bool sounds[RobotBench::SOUND_COUNT];
    uint8_t spheres[WEAPON_SPHERE_COUNT];
    short counter;       // Robot::specialCounter
    short frameCounter;  // the battle frame counter the frame ran at
};

// A script's step before a frame: (robot, frame) runs before the frame's requests are taken;
// (robot, frame, requests) and (robot, frame, requests, fifth argument) after, and may change them.
class KitDuring {
public:
    KitDuring() = default;
    KitDuring(std::nullptr_t) {}
    template <class F>
    KitDuring(F f) {
        if constexpr (IsFunction<F>::value)
            if (!f) return;  // an empty function: no step
        if constexpr (std::is_invocable_v<F, Robot&, int, short*, KitUpdateExtra&>)
            after_ = f;
        else if constexpr (std::is_invocable_v<F, Robot&, int, short*>)
            after_ = [f](Robot& r, int frame, short* actions, KitUpdateExtra&) { f(r, frame, actions); };
        else
            before_ = f;
    }
    // Both: one step before the requests are taken, one after.
    KitDuring(std::function<void(Robot&, int)> before, std::function<void(Robot&, int, short*, KitUpdateExtra&)> after)
        : before_(std::move(before)), after_(std::move(after)) {}
    void Before(Robot& r, int frame) const {
        if (before_) before_(r, frame);
    }
    void After(Robot& r, int frame, short* actions, KitUpdateExtra& extra) const {
        if (after_) after_(r, frame, actions, extra);
    }

private:
    template <class T>
    struct IsFunction : std::false_type {};
    template <class R, class... A>
    struct IsFunction<std::function<R(A...)>> : std::true_type {};

    std::function<void(Robot&, int)> before_;
    std::function<void(Robot&, int, short*, KitUpdateExtra&)> after_;
};

template <class Frame>
struct KitScript {
    const char* name;
    short first[4];  // the first frame's requests; later frames request what runs, as the controls do
    int frames;
    std::function<void(Robot&)> prepare;
    KitDuring during;
    std::function<void(const std::vector<Frame>&, Robot&)> check;
    bool remote = false;  // requests come from the peer's pending actions
    int startCount = 0;   // with KIT_COUNTER_IS_FRAME: the battle frame counter on the first frame
    bool animate = true;  // false: the check sees the update's own work, before the pose moves
};

template <class Frame>
void PrintTo(const KitScript<Frame>& s, std::ostream* os) {
    *os << s.name;
}

enum KitCounter {
    KIT_COUNTER_LEFT,       // the battle frame counter is the test's own
    KIT_COUNTER_IS_FRAME,   // it is the script's frame (from startCount)
    KIT_COUNTER_COUNTS_ON,  // it counts on from where it is, 0-999, after each frame
};

// How a kind's tests run the loop.
template <class Frame>
struct KitLoop {
    KitCounter counter = KIT_COUNTER_LEFT;
    bool clearsGuarding = true;           // the guard flag is cleared before each update
    ManualClock* clock = nullptr;         // advanced 33 ms after each frame
    std::function<void(Robot&, int frame)> beforeUpdate;  // after the sounds are stopped
    std::function<void(Frame&, Robot&)> afterUpdate;      // before the pose is animated
    std::function<void(Frame&, Robot&)> record;           // what the kind reads besides the trace
};

template <class Frame>
std::vector<Frame> RunKitScript(RobotBench& bench, const KitLoop<Frame>& loop, const KitScript<Frame>& s) {
    Robot& r = g_Robots[0];
    if (s.prepare) s.prepare(r);
    std::vector<Frame> trace;
    for (int f = 0; f < s.frames; ++f) {
        if (loop.counter == KIT_COUNTER_IS_FRAME) g_GameState.frameCounter = (short)(s.startCount + f);
        s.during.Before(r, f);
        short actions[4];
        for (int c = 0; c < 4; ++c)
            actions[c] = s.remote ? g_NetInterp[0].pendingAction[c] : f == 0 ? s.first[c] : r.channelAction[c];
        KitUpdateExtra extra = {0, D3DXVECTOR3(0, 0, 0)};
        s.during.After(r, f, actions, extra);
        bench.StopSounds();
        if (loop.beforeUpdate) loop.beforeUpdate(r, f);
        Frame t{};
        if (loop.clearsGuarding) r.guarding = 0;
        RunKindUpdate(r, actions, &t.mainFire, &t.subFire, &t.optionFire, extra);
        if (loop.afterUpdate) loop.afterUpdate(t, r);
        if (s.animate) r.Animate(actions, false);
        for (int c = 0; c < 4; ++c) {
            t.motion[c] = r.channelMotion[c];
            t.action[c] = r.channelAction[c];
            t.requested[c] = actions[c];
            t.channelFrame[c] = r.channelFrame[c];
        }
        for (int i = 0; i < RobotBench::SOUND_COUNT; ++i) t.sounds[i] = bench.Playing((RobotBench::SoundId)i);
        for (int i = 0; i < WEAPON_SPHERE_COUNT; ++i) t.spheres[i] = r.weaponSphereEnabled[i];
        t.counter = r.specialCounter;
        t.frameCounter = g_GameState.frameCounter;
        if (loop.record) loop.record(t, r);
        trace.push_back(t);
        if (loop.counter == KIT_COUNTER_COUNTS_ON) g_GameState.frameCounter = (short)((g_GameState.frameCounter + 1) % 1000);
        if (loop.clock) loop.clock->Advance(33);
    }
    return trace;
}
