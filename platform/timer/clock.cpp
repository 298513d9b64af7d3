// The system clock: time since boot on real or virtual time, the system time, and the
// queue of clock events. Due events are handed to the kernel as interrupt work; the
// clock's own lock is never held while that happens, so event work may schedule and
// cancel events freely.
#include "clock.h"
#include "../exec/kernel.h"
#include <tavro/host.h>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tavro {
namespace {

using Steady = std::chrono::steady_clock;

struct Event {
    ClockEventId id;
    std::function<void()> work;
};
using EventQueue = std::multimap<UQUAD, Event>; // due time -> event, FIFO within a time

struct ClockState {
    std::mutex lock;
    std::condition_variable wake; // the real-time thread sleeps here
    bool virtualTime = false;
    UQUAD virtualNow = 0;         // virtual time since boot
    UQUAD realBase = 0;           // time since boot when real time last started
    Steady::time_point realStart; // host moment of realBase
    UQUAD systemOffset = 0;       // system time = time since boot + offset (mod 2^64)
    EventQueue queue;
    std::unordered_map<ClockEventId, EventQueue::iterator> byId;
    ClockEventId nextId = 1;
    bool booted = false;          // the first SetVirtualClock (at boot) starts time at 0
    bool realThreadStarted = false;
    void (*systemTimeObserver)() = nullptr;
};

bool IdleAdvance();

ClockState &State() {
    // Never destroyed: the real-time thread may still sleep on it while the process exits.
    static ClockState *state = [] {
        auto *s = new ClockState();
        s->realStart = Steady::now();
        gIdleAdvance = IdleAdvance;
        return s;
    }();
    return *state;
}

UQUAD NowLocked(const ClockState &s) {
    if (s.virtualTime) return s.virtualNow;
    auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - s.realStart).count();
    return s.realBase + UQUAD(elapsed > 0 ? elapsed : 0);
}

// Takes every event due at or before limit off the queue, in due order.
std::vector<std::function<void()>> TakeDueLocked(ClockState &s, UQUAD limit) {
    std::vector<std::function<void()>> due;
    while (!s.queue.empty() && s.queue.begin()->first <= limit) {
        auto it = s.queue.begin();
        s.byId.erase(it->second.id);
        due.push_back(std::move(it->second.work));
        s.queue.erase(it);
    }
    return due;
}

void Post(std::vector<std::function<void()>> &due) {
    for (auto &work : due) PostInterrupt(std::move(work));
}

// Every task waits: on virtual time, jump to the earliest event and run what is due then.
bool IdleAdvance() {
    ClockState &s = State();
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (!s.virtualTime || s.queue.empty()) return false;
        UQUAD first = s.queue.begin()->first;
        if (first > s.virtualNow) s.virtualNow = first;
        due = TakeDueLocked(s, s.virtualNow);
    }
    Post(due);
    return true;
}

// Real time: a host thread sleeps until the earliest event is due and posts it.
void RealTimeThread() {
    ClockState &s = State();
    std::unique_lock<std::mutex> lk(s.lock);
    for (;;) {
        if (s.virtualTime || s.queue.empty()) {
            s.wake.wait(lk);
            continue;
        }
        UQUAD first = s.queue.begin()->first;
        UQUAD now = NowLocked(s);
        if (first > now) {
            s.wake.wait_until(lk, s.realStart + std::chrono::microseconds(first - s.realBase));
            continue;
        }
        auto due = TakeDueLocked(s, now);
        lk.unlock();
        Post(due);
        lk.lock();
    }
}

// Boot: time since boot starts at 0, the system time at the host's real time.
void StartClockLocked(ClockState &s) {
    s.booted = true;
    s.realBase = 0;
    s.realStart = Steady::now();
    s.virtualNow = 0;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    UQUAD hostSeconds = ts.tv_sec > 0 ? UQUAD(ts.tv_sec) : 0;
    UQUAD seconds = hostSeconds > kHostEpochToSystemEpoch ? hostSeconds - kHostEpochToSystemEpoch : 0;
    s.systemOffset = seconds * kMicrosPerSecond + UQUAD(ts.tv_nsec / 1000);
}

void StartRealTimeThreadLocked(ClockState &s) {
    if (s.realThreadStarted) return;
    std::thread(RealTimeThread).detach();
    s.realThreadStarted = true;
}

} // namespace

bool VirtualClock() {
    ClockState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    return s.virtualTime;
}

void SetVirtualClock(bool on) {
    ClockState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.booted) {
        StartClockLocked(s);
    } else {
        if (s.virtualTime == on) return;
        // Time carries on from where the other clock stood, so it never runs backwards.
        UQUAD now = NowLocked(s);
        s.virtualNow = now;
        s.realBase = now;
        s.realStart = Steady::now();
    }
    if (!on) StartRealTimeThreadLocked(s);
    s.virtualTime = on;
    s.wake.notify_all();
}

void AdvanceClock(UQUAD micros) {
    ClockState &s = State();
    UQUAD target;
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (!s.virtualTime) return; // real time moves by itself
        target = s.virtualNow + micros < s.virtualNow ? ~UQUAD(0) : s.virtualNow + micros;
    }
    // Step from event to event so that each one runs with the clock at its due time.
    for (;;) {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard<std::mutex> g(s.lock);
            if (!s.virtualTime) return;
            if (s.queue.empty() || s.queue.begin()->first > target) {
                if (target > s.virtualNow) s.virtualNow = target;
                return;
            }
            UQUAD first = s.queue.begin()->first;
            if (first > s.virtualNow) s.virtualNow = first;
            due = TakeDueLocked(s, s.virtualNow);
        }
        Post(due);
    }
}

UQUAD ClockMicros() {
    ClockState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    return NowLocked(s);
}

void ClockPoll(UQUAD micros) { AdvanceClock(micros); }

ClockEventId ScheduleClockEvent(UQUAD dueMicros, std::function<void()> work) {
    ClockState &s = State();
    ClockEventId id;
    {
        std::lock_guard<std::mutex> g(s.lock);
        id = s.nextId++;
        if (dueMicros > NowLocked(s)) {
            bool earliest = s.queue.empty() || dueMicros < s.queue.begin()->first;
            auto it = s.queue.emplace(dueMicros, Event{id, std::move(work)});
            s.byId.emplace(id, it);
            if (earliest) s.wake.notify_all();
            return id;
        }
    }
    PostInterrupt(std::move(work));
    return id;
}

bool CancelClockEvent(ClockEventId id) {
    ClockState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    auto found = s.byId.find(id);
    if (found == s.byId.end()) return false;
    s.queue.erase(found->second);
    s.byId.erase(found);
    return true;
}

UQUAD EClockAt(UQUAD micros) {
    return (micros / kMicrosPerSecond) * kEClockFrequency + (micros % kMicrosPerSecond) * kEClockFrequency / kMicrosPerSecond;
}

UQUAD MicrosForEClock(UQUAD ticks) {
    UQUAD rest = ticks % kEClockFrequency;
    return (ticks / kEClockFrequency) * kMicrosPerSecond + (rest * kMicrosPerSecond + kEClockFrequency - 1) / kEClockFrequency;
}

ClockReading ReadClock() {
    ClockState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    UQUAD now = NowLocked(s);
    return {now, now + s.systemOffset};
}

void SetSystemTime(UQUAD micros) {
    ClockState &s = State();
    void (*observer)();
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.systemOffset = micros - NowLocked(s);
        observer = s.systemTimeObserver;
    }
    if (observer) observer();
}

void SetSystemTimeObserver(void (*observer)()) {
    ClockState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.systemTimeObserver = observer;
}

} // namespace tavro
