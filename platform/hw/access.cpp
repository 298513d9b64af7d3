// The register-access seam: accesses that fall in a model's window go to the model, the
// rest is plain memory. Reads of a model's registers cost a little virtual time, more the
// longer a register keeps answering the same, so a driver's status poll against a deadline
// reaches it in a few thousand reads.
#include "frame.h"
#include "../exec/kernel.h"
#include "../timer/clock.h"
#include <atomic>
#include <cstdio>

namespace tavro::hw::detail {

// Initial-exec: libtavro.so is loaded with the program (see frame.cpp).
__thread const Window *tAccessed __attribute__((tls_model("initial-exec"))) = nullptr;

namespace {

std::map<ULONG, Window> gWindows[3]; // per space, by base
std::atomic<int> gMemoryWindows{0};  // plain memory needs no lookup while there are none
// Grows whenever a window comes, goes or loses its model: a window found before frame work
// that may change them is still the one while it has not grown.
ULONG gWindowsChanged = 0;

// The read that is being repeated, and how often.
struct PollState {
    Model *model = nullptr;
    Space space = Space::Memory;
    int window = -1;
    ULONG offset = 0;
    unsigned width = 0;
    ULONG value = 0;
    ULONG repeats = 0;
} gPoll;

// Marks the window a model callback serves, for the frame's register layouts.
class Accessing {
public:
    explicit Accessing(const Window &w) : saved_(tAccessed) { tAccessed = &w; }
    ~Accessing() { tAccessed = saved_; }
    Accessing(const Accessing &) = delete;
    Accessing &operator=(const Accessing &) = delete;

private:
    const Window *saved_;
};

constexpr UQUAD kPollBaseMicros = 1;
constexpr UQUAD kPollMaxMicros = 10000;
constexpr ULONG kRepeatsPerDoubling = 4;

ULONG Swap(ULONG v, unsigned width) {
    switch (width) {
    case 2: return __builtin_bswap16(UWORD(v));
    case 4: return __builtin_bswap32(v);
    default: return v;
    }
}

ULONG AllOnes(unsigned width) { return width >= 4 ? 0xFFFFFFFFu : (1UL << (8 * width)) - 1; }

// The value as the model's byte order reads the bytes the processor put on the bus (and
// back): plain accesses move big-endian bytes, reversed ones little-endian bytes.
ULONG Convert(ULONG v, unsigned width, bool reversed, ByteOrder order) {
    return reversed == (order == ByteOrder::Little) ? v : Swap(v, width);
}

const char *SpaceName(Space s) { return s == Space::Memory ? "memory" : s == Space::Io ? "I/O" : "DCR"; }

// The time a read costs before the next model event is considered.
__attribute__((always_inline)) inline UQUAD PollCost(Model *m, const Window &w, ULONG offset, unsigned width,
                                                     ULONG value) {
    if (gPoll.model == m && gPoll.space == w.space && gPoll.window == w.id && gPoll.offset == offset &&
        gPoll.width == width && gPoll.value == value) {
        gPoll.repeats++;
    } else {
        gPoll = {m, w.space, w.id, offset, width, value, 0};
    }
    ULONG doublings = gPoll.repeats / kRepeatsPerDoubling;
    UQUAD step = doublings >= 20 ? kPollMaxMicros : kPollBaseMicros << doublings;
    if (step > kPollMaxMicros) step = kPollMaxMicros;
    return step;
}

LogEntry Entry(LogEntry::Kind kind, const Window &w, ULONG offset, unsigned width, ULONG value, ULONG barrier,
               bool reversed) {
    LogEntry e;
    e.kind = kind;
    e.model = w.model ? w.model->Name() : "?";
    e.space = w.space;
    e.window = w.id;
    e.offset = offset;
    e.width = UBYTE(width);
    e.value = value;
    e.barrier = barrier;
    e.reversed = reversed;
    return e;
}

// The last answer of DecodeOn on this thread, kept while no change could alter it.
struct DecodeSeen {
    const PciFunction *function;
    Space space;
    ULONG changes;
    bool on;
};
__thread DecodeSeen tDecode __attribute__((tls_model("initial-exec"))) = {nullptr, Space::Memory, 0, false};

__attribute__((always_inline)) inline bool Decoding(const PciFunction *fn, Space space) {
    const ULONG changes = gDecodeChanges.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire); // a fence, as ClockEventsPosted's
    if (tDecode.function == fn && tDecode.space == space && tDecode.changes == changes) return tDecode.on;
    const bool on = DecodeOn(fn, space);
    tDecode = {fn, space, changes, on};
    return on;
}

// The window this thread found last in each space, kept while no window came or went
// (windows stay where they are in the map until they go): a driver reads the same few
// registers over and over.
struct WindowSeen {
    const Window *window;
    ULONG changes;
};
__thread WindowSeen tWindowSeen[3] __attribute__((tls_model("initial-exec")));

const Window *LookupInMap(Space space, ULONG address) {
    auto &map = gWindows[int(space)];
    auto it = map.upper_bound(address);
    if (it == map.begin()) return nullptr;
    --it;
    if (UQUAD(address) >= UQUAD(it->first) + it->second.size) return nullptr;
    return &it->second;
}

__attribute__((always_inline)) inline const Window *Lookup(Space space, ULONG address) {
    WindowSeen &seen = tWindowSeen[int(space)];
    if (seen.window && seen.changes == gWindowsChanged && address - seen.window->base < seen.window->size)
        return seen.window;
    const ULONG changes = gWindowsChanged;
    const Window *w = LookupInMap(space, address);
    if (w) seen = {w, changes};
    return w;
}

// One access to a model's window. False when no window covers the address. Inlined into
// each kind of access, so a register read makes no call of its own for it.
__attribute__((always_inline)) inline bool Routed(Space space, ULONG address, unsigned width, bool write,
                                                  ULONG &cpuValue, bool reversed, ULONG barrier, bool single = true) {
    if (space == Space::Memory && gMemoryWindows.load(std::memory_order_relaxed) == 0) return false;
    const Window *found = Lookup(space, address);
    if (!found) return false;
    // The device first catches up with the time that has passed.
    const ULONG windows = gWindowsChanged;
    RunDueEvents();
    bool realTimeRead = false;
    UQUAD step = 0, due = 0;
    {
        Access access;
        if (gWindowsChanged != windows && !(found = Lookup(space, address))) return false;
        Window w = *found; // a callback may unmap it
        ULONG offset = address - w.base;
        Model *m = w.model;
        const LogEntry::Kind kind = write ? LogEntry::Kind::Write : LogEntry::Kind::Read;
        // A device control register window counts registers, not bytes.
        bool fits = space == Space::Dcr ? offset < w.size : UQUAD(offset) + width <= w.size;
        bool decoding = !w.function || Decoding(w.function, space);
        if (!fits || !decoding || !m) {
            char text[160];
            snprintf(text, sizeof text, "%s %s access at 0x%08lx/%u %s", write ? "write" : "read", SpaceName(space),
                     (unsigned long)address, width,
                     !fits ? "runs past the window" : !decoding ? "while the function's decoding is off"
                                                                 : "to a window without a model");
            LogNote(m ? m->Name() : "?", text);
            if (!write) cpuValue = AllOnes(width);
            return true;
        }
        Accessing accessing(w);
        if (write) {
            ULONG v = space == Space::Memory ? Convert(cpuValue, width, reversed, w.order) : cpuValue;
            if (single && LogKept()) Log(Entry(kind, w, offset, width, v, barrier, reversed));
            gPoll.model = nullptr;
            m->WriteRegister(w.id, offset, width, v);
            if (m->faults.spuriousInterrupts) {
                m->faults.spuriousInterrupts--;
                m->Note("spurious interrupt (fault)");
                m->PulseLine();
            }
        } else {
            auto &frozen = FrameAccess::Frozen(*m);
            auto fz = frozen.empty() ? frozen.end() : frozen.find({w.id, offset});
            ULONG v;
            if (fz != frozen.end() && fz->second.first) {
                v = fz->second.second;
            } else {
                v = m->ReadRegister(w.id, offset, width) & AllOnes(width);
                if (fz != frozen.end()) fz->second = {true, v};
            }
            if (single) {
                if (LogKept()) Log(Entry(kind, w, offset, width, v, barrier, reversed));
                // Real time moves by itself: the device only catches up after the read.
                if (ClockIsVirtual()) {
                    step = PollCost(m, w, offset, width, v);
                    // Never step past the next thing a model will do, so polls see it when it happens.
                    due = NextEventDue();
                } else {
                    realTimeRead = true;
                }
            }
            cpuValue = space == Space::Memory ? Convert(v, width, reversed, w.order) : v;
        }
    }
    if (step) step = PollClockBefore(step, due);
    if (step || realTimeRead) RunDueEvents();
    return true;
}

// One log entry for a string transfer of count units, the first of them first.
void LogString(LogEntry::Kind kind, ULONG port, unsigned width, ULONG first, ULONG count, bool routed) {
    if (!count || !AccessLogKept()) return;
    LogEntry e;
    e.kind = kind;
    e.space = Space::Io;
    e.offset = port;
    e.width = UBYTE(width);
    e.value = first;
    e.repeat = count;
    Scope s;
    const Window *w = FindWindow(Space::Io, port, width);
    e.model = routed && w && w->model ? w->model->Name() : "pci";
    if (w) {
        e.window = w->id;
        e.offset = port - w->base;
    }
    Log(std::move(e));
}

template <typename T> T PlainRead(CONST_APTR a, bool reversed) {
    T v = *static_cast<const volatile T *>(a);
    return reversed ? T(Swap(v, sizeof(T))) : v;
}

template <typename T> void PlainWrite(APTR a, T v, bool reversed) {
    *static_cast<volatile T *>(a) = reversed ? T(Swap(v, sizeof(T))) : v;
}

template <typename T> T SeamRead(CONST_APTR a, ULONG barrier, bool reversed) {
    ULONG v = 0;
    T out = Routed(Space::Memory, ULONG(reinterpret_cast<uintptr_t>(a)), sizeof(T), false, v, reversed, barrier)
                ? T(v)
                : PlainRead<T>(a, reversed);
    HwBarrier(barrier);
    return out;
}

template <typename T> void SeamWrite(APTR a, T value, ULONG barrier, bool reversed) {
    ULONG v = value;
    if (!Routed(Space::Memory, ULONG(reinterpret_cast<uintptr_t>(a)), sizeof(T), true, v, reversed, barrier))
        PlainWrite<T>(a, value, reversed);
    HwBarrier(barrier);
}

} // namespace

bool AddWindow(const Window &w) {
    Scope s;
    auto &map = gWindows[int(w.space)];
    UQUAD end = UQUAD(w.base) + w.size;
    auto it = map.lower_bound(w.base);
    if (it != map.end() && it->first < end) return false;
    if (it != map.begin()) {
        auto prev = std::prev(it);
        if (UQUAD(prev->first) + prev->second.size > w.base) return false;
    }
    map.emplace(w.base, w);
    gWindowsChanged++;
    if (w.space == Space::Memory) gMemoryWindows++;
    return true;
}

void RemoveWindow(Space space, Model *model, int id) {
    Scope s;
    auto &map = gWindows[int(space)];
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->second.model == model && it->second.id == id) {
            map.erase(it);
            gWindowsChanged++;
            if (space == Space::Memory) gMemoryWindows--;
            return;
        }
    }
}

// A PCI function's windows stay with the function (its apertures are still there) and
// answer as a device without behaviour.
void RemoveWindowsOf(Model *m) {
    Scope s;
    gWindowsChanged++;
    for (int sp = 0; sp < 3; sp++) {
        for (auto it = gWindows[sp].begin(); it != gWindows[sp].end();) {
            if (it->second.model == m && it->second.function) {
                it->second.model = nullptr;
                ++it;
            } else if (it->second.model == m) {
                it = gWindows[sp].erase(it);
                if (sp == int(Space::Memory)) gMemoryWindows--;
            } else {
                ++it;
            }
        }
    }
    if (gPoll.model == m) gPoll.model = nullptr;
}

void RemoveWindowsOfFunction(PciFunction *fn) {
    Scope s;
    gWindowsChanged++;
    for (int sp = 0; sp < 3; sp++) {
        for (auto it = gWindows[sp].begin(); it != gWindows[sp].end();) {
            if (it->second.function == fn) {
                it = gWindows[sp].erase(it);
                if (sp == int(Space::Memory)) gMemoryWindows--;
            } else {
                ++it;
            }
        }
    }
}

void ForgetRepeatedRead() { gPoll.model = nullptr; }

const Window *FindWindow(Space space, ULONG address, unsigned) { return Lookup(space, address); }

ULONG IoRead(ULONG port, unsigned width) {
    ULONG v = 0;
    if (Routed(Space::Io, port, width, false, v, false, HWB_NONE)) return v;
    char text[96];
    snprintf(text, sizeof text, "read of I/O port 0x%lx/%u: no device answers", (unsigned long)port, width);
    LogNote("pci", text);
    return AllOnes(width);
}

void IoWrite(ULONG port, unsigned width, ULONG value) {
    if (Routed(Space::Io, port, width, true, value, false, HWB_NONE)) return;
    char text[112];
    snprintf(text, sizeof text, "write of 0x%lx to I/O port 0x%lx/%u: no device answers", (unsigned long)value,
             (unsigned long)port, width);
    LogNote("pci", text);
}

void IoReadString(ULONG port, unsigned width, void *buffer, ULONG count) {
    auto *bytes = static_cast<UBYTE *>(buffer);
    ULONG first = 0;
    bool routed = true;
    for (ULONG i = 0; i < count; i++) {
        ULONG v = 0;
        if (!Routed(Space::Io, port, width, false, v, false, HWB_NONE, false)) {
            routed = false;
            v = AllOnes(width);
        }
        if (i == 0) first = v;
        // The device's byte stream lands in memory as it came: low byte first.
        for (unsigned b = 0; b < width; b++) bytes[i * width + b] = UBYTE(v >> (8 * b));
    }
    LogString(LogEntry::Kind::Read, port, width, first, count, routed);
}

void IoWriteString(ULONG port, unsigned width, const void *buffer, ULONG count) {
    const auto *bytes = static_cast<const UBYTE *>(buffer);
    ULONG first = 0;
    for (ULONG i = 0; i < count; i++) {
        ULONG v = 0;
        for (unsigned b = 0; b < width; b++) v |= ULONG(bytes[i * width + b]) << (8 * b);
        if (i == 0) first = v;
        Routed(Space::Io, port, width, true, v, false, HWB_NONE, false);
    }
    LogString(LogEntry::Kind::Write, port, width, first, count, true);
}

} // namespace tavro::hw::detail

using namespace tavro::hw::detail;
using tavro::hw::Space;

void HwBarrier(ULONG barrier) {
    if (barrier & HWB_EIEIO) __asm__ volatile("eieio" ::: "memory");
    if (barrier & HWB_SYNC) __asm__ volatile("sync" ::: "memory");
    if (barrier & HWB_ISYNC) __asm__ volatile("isync" ::: "memory");
}

UBYTE HwRead8(CONST_APTR a, ULONG barrier) { return SeamRead<UBYTE>(a, barrier, false); }
UWORD HwRead16(CONST_APTR a, ULONG barrier) { return SeamRead<UWORD>(a, barrier, false); }
UWORD HwRead16Rev(CONST_APTR a, ULONG barrier) { return SeamRead<UWORD>(a, barrier, true); }
ULONG HwRead32(CONST_APTR a, ULONG barrier) { return SeamRead<ULONG>(a, barrier, false); }
ULONG HwRead32Rev(CONST_APTR a, ULONG barrier) { return SeamRead<ULONG>(a, barrier, true); }
void HwWrite8(APTR a, UBYTE v, ULONG barrier) { SeamWrite<UBYTE>(a, v, barrier, false); }
void HwWrite16(APTR a, UWORD v, ULONG barrier) { SeamWrite<UWORD>(a, v, barrier, false); }
void HwWrite16Rev(APTR a, UWORD v, ULONG barrier) { SeamWrite<UWORD>(a, v, barrier, true); }
void HwWrite32(APTR a, ULONG v, ULONG barrier) { SeamWrite<ULONG>(a, v, barrier, false); }
void HwWrite32Rev(APTR a, ULONG v, ULONG barrier) { SeamWrite<ULONG>(a, v, barrier, true); }

// The privileged instructions cannot run in a user process; the models serve them.
ULONG HwReadDCR(ULONG dcr) {
    ULONG v = 0;
    if (Routed(Space::Dcr, dcr, 4, false, v, false, HWB_NONE)) return v;
    char text[80];
    snprintf(text, sizeof text, "read of device control register 0x%lx: none there", (unsigned long)dcr);
    LogNote("dcr", text);
    return 0;
}

void HwWriteDCR(ULONG dcr, ULONG value) {
    if (Routed(Space::Dcr, dcr, 4, true, value, false, HWB_NONE)) return;
    char text[100];
    snprintf(text, sizeof text, "write of 0x%lx to device control register 0x%lx: none there",
             (unsigned long)value, (unsigned long)dcr);
    LogNote("dcr", text);
}
