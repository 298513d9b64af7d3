// The system clock: time since boot on real or virtual time, the system time, and the
// queue of clock events. Due events are handed to the kernel as interrupt work; the
// clock's own lock is never held while that happens, so event work may schedule and
// cancel events freely.
#include "clock.h"
#include "../exec/kernel.h"
#include <tavro/host.h>
#include <atomic>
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

// What a reader needs to tell the time without the lock: written under the lock, read as
// a sequence lock (an odd count while a write is under way). Halves, as the processor has
// no 64-bit atomics.
struct Published {
    std::atomic<ULONG> sequence{0};
    std::atomic<ULONG> virtualTime{0};
    std::atomic<ULONG> nowHigh{0}, nowLow{0};     // virtual time since boot
    std::atomic<ULONG> baseHigh{0}, baseLow{0};   // realBase
    std::atomic<ULONG> startHigh{0}, startLow{0}; // realStart in host nanoseconds
};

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
    Published published;
};

bool IdleAdvance();
void PublishLocked(ClockState &s);

ClockState &State() {
    // Never destroyed: the real-time thread may still sleep on it while the process exits.
    static ClockState *state = [] {
        auto *s = new ClockState();
        s->realStart = Steady::now();
        PublishLocked(*s);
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

void Store(std::atomic<ULONG> &high, std::atomic<ULONG> &low, UQUAD v) {
    high.store(ULONG(v >> 32), std::memory_order_relaxed);
    low.store(ULONG(v), std::memory_order_relaxed);
}

UQUAD Load(const std::atomic<ULONG> &high, const std::atomic<ULONG> &low) {
    return UQUAD(high.load(std::memory_order_relaxed)) << 32 | low.load(std::memory_order_relaxed);
}

// After every change of virtualTime, virtualNow, realBase or realStart, with the lock held.
void PublishLocked(ClockState &s) {
    Published &p = s.published;
    ULONG seq = p.sequence.load(std::memory_order_relaxed);
    p.sequence.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    p.virtualTime.store(s.virtualTime ? 1 : 0, std::memory_order_relaxed);
    Store(p.nowHigh, p.nowLow, s.virtualNow);
    Store(p.baseHigh, p.baseLow, s.realBase);
    Store(p.startHigh, p.startLow,
          UQUAD(std::chrono::duration_cast<std::chrono::nanoseconds>(s.realStart.time_since_epoch()).count()));
    p.sequence.store(seq + 2, std::memory_order_release);
}

// After a change of virtualNow alone, with the lock held.
void PublishNowLocked(ClockState &s) {
    Published &p = s.published;
    ULONG seq = p.sequence.load(std::memory_order_relaxed);
    p.sequence.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    Store(p.nowHigh, p.nowLow, s.virtualNow);
    p.sequence.store(seq + 2, std::memory_order_release);
}

// The time since boot without the lock: register polls read it often.
UQUAD NowPublished(const ClockState &s) {
    const Published &p = s.published;
    for (;;) {
        ULONG seq = p.sequence.load(std::memory_order_acquire);
        if (seq & 1) continue;
        bool virt = p.virtualTime.load(std::memory_order_relaxed) != 0;
        UQUAD now = Load(p.nowHigh, p.nowLow), base = Load(p.baseHigh, p.baseLow);
        UQUAD start = Load(p.startHigh, p.startLow);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (p.sequence.load(std::memory_order_relaxed) != seq) continue;
        if (virt) return now;
        auto host = std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
        auto elapsed = (host - std::chrono::nanoseconds::rep(start)) / 1000;
        return base + UQUAD(elapsed > 0 ? elapsed : 0);
    }
}

// Counts the times events were handed on as due: while it stays the same, no clock event
// has come due, which a reader can tell without reading the time.
std::atomic<ULONG> gPosts{0};

// Takes every event due at or before limit off the queue, in due order.
std::vector<std::function<void()>> TakeDueLocked(ClockState &s, UQUAD limit) {
    std::vector<std::function<void()>> due;
    if (!s.queue.empty() && s.queue.begin()->first <= limit) gPosts.fetch_add(1, std::memory_order_release);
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
        PublishNowLocked(s);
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
    PublishLocked(s);
}

void StartRealTimeThreadLocked(ClockState &s) {
    if (s.realThreadStarted) return;
    std::thread(RealTimeThread).detach();
    s.realThreadStarted = true;
}

} // namespace

bool VirtualClock() { return State().published.virtualTime.load(std::memory_order_relaxed) != 0; }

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
    PublishLocked(s);
    gPosts.fetch_add(1, std::memory_order_release); // what was not due by one clock may be by the other
    s.wake.notify_all();
}

void AdvanceClock(UQUAD micros) {
    ClockState &s = State();
    if (!VirtualClock()) return; // real time moves by itself
    std::unique_lock<std::mutex> lk(s.lock);
    if (!s.virtualTime) return;
    const UQUAD target = s.virtualNow + micros < s.virtualNow ? ~UQUAD(0) : s.virtualNow + micros;
    // Step from event to event so that each one runs with the clock at its due time.
    for (;;) {
        if (s.queue.empty() || s.queue.begin()->first > target) {
            if (target > s.virtualNow) s.virtualNow = target;
            PublishNowLocked(s);
            return;
        }
        UQUAD first = s.queue.begin()->first;
        if (first > s.virtualNow) s.virtualNow = first;
        PublishNowLocked(s);
        auto due = TakeDueLocked(s, s.virtualNow);
        lk.unlock();
        Post(due);
        lk.lock();
        if (!s.virtualTime) return;
    }
}

UQUAD ClockMicros() { return NowPublished(State()); }

// Acquire: a reader that sees a count then reads the time the count was posted at (or later).
ULONG ClockEventsPosted() { return gPosts.load(std::memory_order_acquire); }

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
    gPosts.fetch_add(1, std::memory_order_release);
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
