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

// Counts the times events were handed on as due: while it stays the same, no clock event
// has come due, which a reader can tell without reading the time.
std::atomic<ULONG> gClockEventsPosted{0};
std::atomic<ULONG> gClockIsVirtual{0};

namespace {

using Steady = std::chrono::steady_clock;

struct Event {
    ClockEventId id;
    std::function<void()> work;
};
using EventQueue = std::multimap<UQUAD, Event>; // due time -> event, FIFO within a time

// What a reader needs to tell the time without the lock, read as a sequence lock (an odd
// count while a write is under way). Halves, as the processor has no 64-bit atomics. The
// count is also who may move the time: whoever made it odd (Own) owns virtualNow and the
// queue's front until it is even again, so a poll on the virtual clock that reaches no
// event moves the time by owning the count alone, without the lock; the lock's holders own
// it as well while they read or change the time or the queue.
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
    ULONG owned = 0;              // the count its owner made odd
    UQUAD firstDue = ~UQUAD(0);   // the queue's earliest due time, kept by the owners
};

bool IdleAdvance();
void Own(ClockState &s);
void Release(ClockState &s);

// The state once made, for polls: read with a fence, not through the guard of State's static.
std::atomic<ClockState *> gMade{nullptr};

ClockState &State() {
    // Never destroyed: the real-time thread may still sleep on it while the process exits.
    static ClockState *state = [] {
        auto *s = new ClockState();
        s->realStart = Steady::now();
        Own(*s);
        Release(*s);
        gIdleAdvance = IdleAdvance;
        gMade.store(s, std::memory_order_release);
        return s;
    }();
    return *state;
}

ClockState &MadeState() {
    ClockState *s = gMade.load(std::memory_order_relaxed);
    if (!s) return State();
    std::atomic_thread_fence(std::memory_order_acquire);
    return *s;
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

bool TryOwn(ClockState &s) {
    Published &p = s.published;
    ULONG seq = p.sequence.load(std::memory_order_relaxed);
    if ((seq & 1) || !p.sequence.compare_exchange_strong(seq, seq + 1, std::memory_order_relaxed,
                                                         std::memory_order_relaxed))
        return false;
    // As ClockEventsPosted does: a fence, not an acquiring exchange. Release too, so that
    // readers see the count odd before any change of the time.
    std::atomic_thread_fence(std::memory_order_acq_rel);
    s.owned = seq + 1;
    return true;
}

// With the lock held, around every look at or change of the time or the queue. An owner
// never reads the time through NowPublished (it would wait for itself).
void Own(ClockState &s) {
    while (!TryOwn(s)) std::this_thread::yield(); // an owner without the lock holds it a few instructions
}

// Publishes what the owner may have changed and gives the count back.
void Release(ClockState &s) {
    Published &p = s.published;
    s.firstDue = s.queue.empty() ? ~UQUAD(0) : s.queue.begin()->first;
    std::atomic_thread_fence(std::memory_order_release);
    p.virtualTime.store(s.virtualTime ? 1 : 0, std::memory_order_relaxed);
    gClockIsVirtual.store(s.virtualTime ? 1 : 0, std::memory_order_relaxed);
    Store(p.nowHigh, p.nowLow, s.virtualNow);
    Store(p.baseHigh, p.baseLow, s.realBase);
    Store(p.startHigh, p.startLow,
          UQUAD(std::chrono::duration_cast<std::chrono::nanoseconds>(s.realStart.time_since_epoch()).count()));
    p.sequence.store(s.owned + 1, std::memory_order_release);
}

// Owns the count for the scope of a lock already held.
class Owned {
public:
    explicit Owned(ClockState &s) : s_(s) { Own(s_); }
    ~Owned() { Release(s_); }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;

private:
    ClockState &s_;
};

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

// Takes every event due at or before limit off the queue, in due order.
std::vector<std::function<void()>> TakeDueLocked(ClockState &s, UQUAD limit) {
    std::vector<std::function<void()>> due;
    if (!s.queue.empty() && s.queue.begin()->first <= limit) gClockEventsPosted.fetch_add(1, std::memory_order_release);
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
        Owned owned(s);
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
        Own(s);
        auto due = TakeDueLocked(s, now);
        Release(s);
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
    State();
    return ClockIsVirtual();
}

void SetVirtualClock(bool on) {
    ClockState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    Owned owned(s);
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
    gClockEventsPosted.fetch_add(1, std::memory_order_release); // what was not due by one clock may be by the other
    s.wake.notify_all();
}

void AdvanceClock(UQUAD micros) {
    ClockState &s = State();
    if (!VirtualClock()) return; // real time moves by itself
    std::unique_lock<std::mutex> lk(s.lock);
    Own(s);
    if (!s.virtualTime) return Release(s);
    const UQUAD target = s.virtualNow + micros < s.virtualNow ? ~UQUAD(0) : s.virtualNow + micros;
    // Step from event to event so that each one runs with the clock at its due time.
    for (;;) {
        if (s.queue.empty() || s.queue.begin()->first > target) {
            if (target > s.virtualNow) s.virtualNow = target;
            return Release(s);
        }
        UQUAD first = s.queue.begin()->first;
        if (first > s.virtualNow) s.virtualNow = first;
        auto due = TakeDueLocked(s, s.virtualNow);
        Release(s);
        lk.unlock();
        Post(due);
        lk.lock();
        Own(s);
        if (!s.virtualTime) return Release(s);
    }
}

UQUAD ClockMicros() { return NowPublished(State()); }

void ClockPoll(UQUAD micros) { PollClockBefore(micros, ~UQUAD(0)); }

UQUAD ClockPollBefore(UQUAD micros, UQUAD limit) { return PollClockBefore(micros, limit); }

UQUAD PollClockBefore(UQUAD micros, UQUAD limit) {
    ClockState &s = MadeState();
    if (TryOwn(s)) {
        if (!s.virtualTime) {
            Release(s);
            return 0; // real time moves by itself
        }
        const UQUAD now = s.virtualNow;
        const UQUAD step = limit <= now ? 0 : limit - now < micros ? limit - now : micros;
        const UQUAD target = now + step;
        // Short of every event (and the usual case): the time moves here and nothing else changes.
        if (step && target > now && target < s.firstDue) {
            s.virtualNow = target;
            Published &p = s.published;
            Store(p.nowHigh, p.nowLow, target);
            p.sequence.store(s.owned + 1, std::memory_order_release);
            return step;
        }
        Release(s);
        if (step) AdvanceClock(step);
        return step;
    }
    if (!VirtualClock()) return 0;
    const UQUAD now = ClockMicros();
    const UQUAD step = limit <= now ? 0 : limit - now < micros ? limit - now : micros;
    if (step) AdvanceClock(step);
    return step;
}

ClockEventId ScheduleClockEvent(UQUAD dueMicros, std::function<void()> work) {
    ClockState &s = State();
    ClockEventId id;
    {
        std::lock_guard<std::mutex> g(s.lock);
        Owned owned(s);
        id = s.nextId++;
        if (dueMicros > NowLocked(s)) {
            bool earliest = s.queue.empty() || dueMicros < s.queue.begin()->first;
            auto it = s.queue.emplace(dueMicros, Event{id, std::move(work)});
            s.byId.emplace(id, it);
            if (earliest) s.wake.notify_all();
            return id;
        }
    }
    gClockEventsPosted.fetch_add(1, std::memory_order_release);
    PostInterrupt(std::move(work));
    return id;
}

bool CancelClockEvent(ClockEventId id) {
    ClockState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    Owned owned(s);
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
    Owned owned(s);
    UQUAD now = NowLocked(s);
    return {now, now + s.systemOffset};
}

void SetSystemTime(UQUAD micros) {
    ClockState &s = State();
    void (*observer)();
    {
        std::lock_guard<std::mutex> g(s.lock);
        Owned owned(s);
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
