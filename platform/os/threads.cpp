/*
 * Provides Windows-style critical sections, threads and events on top of the C++ standard library.
 * A critical section holds a heap-allocated recursive mutex, so it must be initialised before use
 * and deleted after the last leave. Threads and events share one record, Waitable, whose address
 * is the HANDLE; its mutex guards the signalled flag and the exit code, and waiters sleep on its
 * condition variable. A thread signals its own record when its routine returns, and CloseHandle
 * ends the handle's use.
 */
#include "platform/os/threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

void InitializeCriticalSection(CRITICAL_SECTION* cs) { cs->impl = new std::recursive_mutex(); }

void DeleteCriticalSection(CRITICAL_SECTION* cs) {
    delete static_cast<std::recursive_mutex*>(cs->impl);
    cs->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* cs) { static_cast<std::recursive_mutex*>(cs->impl)->lock(); }
void LeaveCriticalSection(CRITICAL_SECTION* cs) { static_cast<std::recursive_mutex*>(cs->impl)->unlock(); }
// Does not block; the thread that already owns the section succeeds again and then owes one more
// leave.
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) {
    return static_cast<std::recursive_mutex*>(cs->impl)->try_lock() ? TRUE : FALSE;
}

namespace {

// Everything a HANDLE can stand for: something that can be signalled and waited on.
struct Waitable {
    std::mutex mutex;
    std::condition_variable cv;
    bool signalled = false;
    bool manualReset = true;
    bool isThread = false;
    std::thread thread;
    DWORD exitCode = STILL_ACTIVE;

    void Signal() {
        std::lock_guard<std::mutex> lock(mutex);
        signalled = true;
        cv.notify_all();
    }

    // The predicate covers both spurious wake-ups and a signal set before the wait began. A
    // timeout of 0 just polls the flag.
    DWORD Wait(DWORD ms) {
        std::unique_lock<std::mutex> lock(mutex);
        auto ready = [this] { return signalled; };
        if (ms == INFINITE) {
            cv.wait(lock, ready);
        } else if (!cv.wait_for(lock, std::chrono::milliseconds(ms), ready)) {
            return WAIT_TIMEOUT;
        }
        // An auto-reset event is consumed under the lock, so one signal releases one waiter
        // although notify_all wakes them all; the others find the flag cleared and sleep on.
        if (!manualReset) signalled = false;
        return WAIT_OBJECT_0;
    }
};

}  // namespace

HANDLE CreateThread(LPTHREAD_START_ROUTINE start, void* parameter, DWORD* threadId) {
    auto* w = new Waitable();
    w->isThread = true;
    w->manualReset = true;
    // Ids start at 1 and are drawn only when the caller asks for one.
    static std::atomic<DWORD> nextId{1};
    if (threadId) *threadId = nextId++;
    w->thread = std::thread([w, start, parameter] {
        DWORD code = start(parameter);
        {
            // The code is stored before the signal, so whoever wakes from a wait reads the final
            // value. The inner scope drops the lock because Signal takes the same non-recursive
            // mutex.
            std::lock_guard<std::mutex> lock(w->mutex);
            w->exitCode = code;
        }
        w->Signal();
    });
    return w;
}

HANDLE CreateEventA(BOOL manualReset, BOOL initialState, const char*) {
    auto* w = new Waitable();
    w->manualReset = manualReset != FALSE;
    w->signalled = initialState != FALSE;
    return w;
}

BOOL SetEvent(HANDLE event) {
    if (!event) return FALSE;
    static_cast<Waitable*>(event)->Signal();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    if (!event) return FALSE;
    auto* w = static_cast<Waitable*>(event);
    std::lock_guard<std::mutex> lock(w->mutex);
    w->signalled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    if (!handle) return WAIT_FAILED;
    return static_cast<Waitable*>(handle)->Wait(milliseconds);
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    if (!thread || !exitCode) return FALSE;
    auto* w = static_cast<Waitable*>(thread);
    std::lock_guard<std::mutex> lock(w->mutex);
    *exitCode = w->exitCode;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    if (!handle) return FALSE;
    auto* w = static_cast<Waitable*>(handle);
    if (w->isThread && w->thread.joinable()) {
        bool finished;
        {
            std::lock_guard<std::mutex> lock(w->mutex);
            finished = w->signalled;
        }
        if (finished) {
            // The routine has returned, so the join is brief. Destroying a std::thread that is
            // still joinable would terminate the process.
            w->thread.join();
        } else {
            // The thread still runs and touches its Waitable when it ends: let it go and leak the small record.
            w->thread.detach();
            return TRUE;
        }
    }
    delete w;
    return TRUE;
}
