// The model frame: the model base class, interrupt lines, model events on virtual time,
// fault switches and the log.
#include "frame.h"
#include "../exec/kernel.h"
#include "../timer/clock.h"
#include <atomic>
#include <cstdio>
#include <deque>
#include <set>
#include <unordered_map>

namespace tavro::hw {
namespace detail {

// libtavro.so is loaded with the program, so its thread-local data sits in the initial block
// and is reached without a call.
__thread int tDepth __attribute__((tls_model("initial-exec"))) = 0;
bool gOutermostWork = false;
bool gAccessLog = false;
// The earliest event's due time (~0 for none), kept with gEvents.
UQUAD gNextDue = ~UQUAD(0);
// Grows with every change of gEvents.
std::atomic<ULONG> gEventsChanged{0};
// The last look that found nothing due: gEventsChanged and the clock's count of posted
// events then. Every model event has a clock event at its due time, so while neither has
// changed nothing has come due, and a register access needs neither the lock nor the time.
std::atomic<ULONG> gNotDueEvents{~0UL}, gNotDuePosts{~0UL};

namespace {

// Work asked for inside a scope, delivered when the outermost one ends.
struct Deferred {
    std::vector<ULONG> raises;
    std::vector<Interrupt *> causes;
};
Deferred gDeferred;

// A level line: high while any source drives it.
struct LineState {
    std::set<Model *> high;
    ULONG rounds = 0;     // rounds of servers since the line went high
    bool checking = false; // a check after the servers is queued
    bool masked = false;
};
std::unordered_map<ULONG, LineState> gLines;

// A line that is still high after this many rounds of servers is stuck: masked until it
// goes low, as an interrupt controller does with a line nobody serves.
constexpr ULONG kStormRounds = 64;

constexpr size_t kLogLimit = 100000;
std::deque<LogEntry> gLog;

struct Event {
    EventId id;
    Model *model;
    std::function<void()> work;
    ClockEventId clockEvent;
};
std::multimap<UQUAD, Event> gEvents; // due -> event, FIFO within a time
EventId gNextEvent = 1;
bool gRunningEvents = false;
bool gEventsWaiting = false; // events came due while frame work was under way

// After every change of gEvents, with the lock held.
void EventsChanged() {
    gNextDue = gEvents.empty() ? ~UQUAD(0) : gEvents.begin()->first;
    gEventsChanged.fetch_add(1, std::memory_order_release);
}

void CheckLevel(ULONG number);

void Deliver(Deferred &d) {
    for (ULONG number : d.raises) {
        RaiseInterrupt(number);
        auto it = gLines.end();
        {
            std::lock_guard<std::recursive_mutex> g(Lock());
            it = gLines.find(number);
            if (it == gLines.end() || it->second.high.empty() || it->second.checking) continue;
            it->second.checking = true;
        }
        // Runs after the servers the raise started: a level line still high raises again.
        PostInterrupt([number] { CheckLevel(number); });
    }
    for (Interrupt *is : d.causes) gIExec->Cause(is);
}

void CheckLevel(ULONG number) {
    Scope s;
    auto it = gLines.find(number);
    if (it == gLines.end()) return;
    LineState &line = it->second;
    line.checking = false;
    if (line.high.empty() || line.masked) return;
    if (++line.rounds >= kStormRounds) {
        line.masked = true;
        LogNote("interrupt", "line " + std::to_string(number) + " stayed high through " +
                                 std::to_string(kStormRounds) + " rounds of servers: masked until it goes low");
        KernelLog("hw: interrupt line %lu stuck high, masked\n", (unsigned long)number);
        return;
    }
    DeferRaise(number);
}

bool SameRead(const LogEntry &a, const LogEntry &b) {
    return a.kind == LogEntry::Kind::Read && b.kind == LogEntry::Kind::Read && a.model == b.model &&
           a.space == b.space && a.window == b.window && a.offset == b.offset && a.width == b.width &&
           a.value == b.value && a.barrier == b.barrier && a.reversed == b.reversed;
}

} // namespace

std::recursive_mutex &Lock() {
    static std::recursive_mutex *lock = new std::recursive_mutex();
    return *lock;
}

Scope::Scope() {
    Lock().lock();
    tDepth++;
}

namespace {

// The end of the outermost frame work, with the lock held: takes what waits for it.
bool TakeOutermostWork(Deferred &d) {
    gOutermostWork = false;
    std::swap(d, gDeferred);
    bool runEvents = gEventsWaiting;
    gEventsWaiting = false;
    return runEvents;
}

void FinishOutermostWork(Deferred &d, bool runEvents) {
    if (!d.raises.empty() || !d.causes.empty()) Deliver(d);
    if (runEvents) RunDueEvents();
}

} // namespace

Scope::~Scope() {
    Deferred d;
    bool runEvents = false;
    if (--tDepth == 0 && gOutermostWork) runEvents = TakeOutermostWork(d);
    Lock().unlock();
    FinishOutermostWork(d, runEvents);
}

void FinishAccess() {
    Deferred d;
    bool runEvents;
    {
        std::lock_guard<std::recursive_mutex> g(Lock());
        runEvents = TakeOutermostWork(d);
    }
    FinishOutermostWork(d, runEvents);
}

void DeferRaise(ULONG number) {
    Scope s;
    gDeferred.raises.push_back(number);
    gOutermostWork = true;
}

void DeferCause(Interrupt *is) {
    Scope s;
    gDeferred.causes.push_back(is);
    gOutermostWork = true;
}

void Log(LogEntry entry) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!gLog.empty() && SameRead(gLog.back(), entry)) {
        gLog.back().repeat++;
        return;
    }
    gLog.push_back(std::move(entry));
    if (gLog.size() > kLogLimit) gLog.pop_front();
}

void LogNote(const std::string &model, const std::string &text) {
    LogEntry e;
    e.kind = LogEntry::Kind::Note;
    e.model = model;
    e.text = text;
    Log(std::move(e));
}

void RunDueEventsNow() {
    Scope s;
    // Never inside a model's callback (interrupt work can get here from within one): the
    // outermost frame work runs them when it is done.
    if (gRunningEvents || tDepth > 1) {
        gEventsWaiting = true;
        gOutermostWork = true;
        return;
    }
    gRunningEvents = true;
    for (;;) {
        // Read before the time: an event posted after this look makes the record stale.
        const ULONG posts = ClockEventsPosted();
        auto it = gEvents.begin();
        if (it == gEvents.end() || it->first > ClockMicros()) {
            gNotDuePosts.store(posts, std::memory_order_relaxed);
            gNotDueEvents.store(gEventsChanged.load(std::memory_order_relaxed), std::memory_order_release);
            break;
        }
        Event e = std::move(it->second);
        gEvents.erase(it);
        EventsChanged();
        CancelClockEvent(e.clockEvent);
        e.work();
    }
    gRunningEvents = false;
}

void DropEventsOf(Model *m) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    for (auto it = gEvents.begin(); it != gEvents.end();) {
        if (it->second.model == m) {
            CancelClockEvent(it->second.clockEvent);
            it = gEvents.erase(it);
        } else {
            ++it;
        }
    }
    EventsChanged();
}

void ResetLines() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    for (auto &[number, line] : gLines) {
        line.masked = false;
        line.rounds = 0;
    }
}

void ResetLog() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    gLog.clear();
}

} // namespace detail

using namespace detail;

// ---- Model

Model::Model(const char *name) : name_(name ? name : "model") {}

Model::~Model() {
    Scope s;
    if (lineHigh_) SetLine(false);
    DropEventsOf(this);
    RemoveWindowsOf(this);
    DetachFunctionsOf(this);
}

bool Model::ConfigRead(PciFunction &, ULONG, unsigned, ULONG &) { return false; }
bool Model::ConfigWrite(PciFunction &, ULONG, unsigned, ULONG) { return false; }

bool Model::MapWindow(Space space, ULONG base, ULONG size, ByteOrder order, int window) {
    if (size == 0) return false;
    return AddWindow({space, base, size, order, this, window, nullptr});
}

void Model::UnmapWindow(Space space, int window) { RemoveWindow(space, this, window); }

void Model::AttachLine(ULONG number) {
    Scope s;
    bool wasHigh = lineHigh_;
    if (wasHigh) SetLine(false);
    line_ = number;
    if (wasHigh) SetLine(true);
}

void Model::SetLine(bool high) {
    Scope s;
    if (high && faults.noInterrupt) {
        if (!lineHigh_) Note("interrupt suppressed (fault: no interrupt)");
        return;
    }
    if (high == lineHigh_) return;
    lineHigh_ = high;
    if (line_ == 0) return;
    LineState &line = gLines[line_];
    bool wasHigh = !line.high.empty();
    if (high) line.high.insert(this);
    else line.high.erase(this);
    bool isHigh = !line.high.empty();
    if (wasHigh == isHigh) return;
    LogEntry e;
    e.kind = LogEntry::Kind::Interrupt;
    e.model = name_;
    e.offset = line_;
    e.value = isHigh ? 1 : 0;
    Log(std::move(e));
    line.rounds = 0;
    if (!isHigh) {
        line.masked = false;
        return;
    }
    if (!line.masked) DeferRaise(line_);
}

void Model::PulseLine() {
    Scope s;
    if (faults.noInterrupt) {
        Note("interrupt suppressed (fault: no interrupt)");
        return;
    }
    if (line_ == 0) return;
    LogEntry e;
    e.kind = LogEntry::Kind::Interrupt;
    e.model = name_;
    e.offset = line_;
    e.value = 1;
    Log(std::move(e));
    DeferRaise(line_);
}

void Model::CauseSoftInterrupt(Interrupt *is) {
    if (is) DeferCause(is);
}

EventId Model::After(UQUAD micros, std::function<void()> work) {
    Scope s;
    UQUAD now = ClockMicros();
    UQUAD due = now + micros < now ? ~UQUAD(0) : now + micros;
    EventId id = gNextEvent++;
    // The clock event only makes virtual time stop here when every task waits; the
    // model's work itself runs from RunDueEvents.
    ClockEventId clock = ScheduleClockEvent(due, [] { RunDueEvents(); });
    gEvents.emplace(due, Event{id, this, std::move(work), clock});
    EventsChanged();
    return id;
}

bool Model::Cancel(EventId id) {
    Scope s;
    for (auto it = gEvents.begin(); it != gEvents.end(); ++it) {
        if (it->second.id == id && it->second.model == this) {
            CancelClockEvent(it->second.clockEvent);
            gEvents.erase(it);
            EventsChanged();
            return true;
        }
    }
    return false;
}

UQUAD Model::Now() { return ClockMicros(); }

void Model::Note(const std::string &text) { LogNote(name_, text); }

void Model::FreezeRegister(int window, ULONG offset) {
    Scope s;
    frozen_[{window, offset}] = {false, 0};
}

void Model::ThawRegisters() {
    Scope s;
    frozen_.clear();
}

// ---- Log and lines, host side

void SetAccessLog(bool kept) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    gAccessLog = kept;
}

bool AccessLogKept() { return gAccessLog; }

std::vector<LogEntry> TakeLog() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    std::vector<LogEntry> out(gLog.begin(), gLog.end());
    gLog.clear();
    return out;
}

std::string Describe(const LogEntry &e) {
    static const char *const kinds[] = {"read", "write", "config read", "config write", "dma read", "dma write",
                                        "interrupt", "note"};
    static const char *const spaces[] = {"mem", "io", "dcr"};
    char buf[256];
    switch (e.kind) {
    case LogEntry::Kind::Note: return e.model + ": " + e.text;
    case LogEntry::Kind::Interrupt:
        snprintf(buf, sizeof buf, "%s: line %lu %s", e.model.c_str(), (unsigned long)e.offset,
                 e.value ? "raised" : "lowered");
        return buf;
    case LogEntry::Kind::DmaRead:
    case LogEntry::Kind::DmaWrite:
        snprintf(buf, sizeof buf, "%s: %s 0x%08lx +%lu%s", e.model.c_str(), kinds[int(e.kind)],
                 (unsigned long)e.offset, (unsigned long)e.value, e.flushed ? " (cache maintained)" : "");
        return buf;
    default:
        snprintf(buf, sizeof buf, "%s: %s %s[%d] +0x%lx/%u = 0x%08lx%s%s%s%s", e.model.c_str(), kinds[int(e.kind)],
                 spaces[int(e.space)], e.window, (unsigned long)e.offset, unsigned(e.width),
                 (unsigned long)e.value, e.reversed ? " rev" : "", (e.barrier & HWB_EIEIO) ? " eieio" : "",
                 (e.barrier & HWB_SYNC) ? " sync" : "", (e.barrier & HWB_ISYNC) ? " isync" : "");
        std::string s = buf;
        if (e.repeat > 1) s += " x" + std::to_string(e.repeat);
        return s;
    }
}

std::string Describe(const std::vector<LogEntry> &entries) {
    std::string out;
    for (const LogEntry &e : entries) out += Describe(e) + "\n";
    return out;
}

std::vector<ULONG> WrittenValues(const std::vector<LogEntry> &entries, const std::string &model, int window,
                                 ULONG offset) {
    std::vector<ULONG> out;
    for (const LogEntry &e : entries)
        if (e.kind == LogEntry::Kind::Write && e.model == model && e.window == window && e.offset == offset)
            out.push_back(e.value);
    return out;
}

bool LineMasked(ULONG number) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    auto it = gLines.find(number);
    return it != gLines.end() && it->second.masked;
}

void ResetHardware() {
    Scope s;
    ResetMmu();
    ResetLines();
    ResetLog();
}

} // namespace tavro::hw
