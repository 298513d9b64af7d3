#ifndef TAVRO_HW_FRAME_H
#define TAVRO_HW_FRAME_H
// What the parts of the hardware frame share: one lock, the scope that holds interrupts
// a model raises until the access that caused them is over, the window registry, the log
// and the model event queue.
#include <tavro/hw.h>
#include <atomic>
#include <mutex>
#include "../timer/clock.h"

namespace tavro::hw {

// Friend of Model: the frame's view of a model's private state.
struct FrameAccess {
    static void SetFunction(Model &m, PciFunction *fn) {
        if (!m.function_) m.function_ = fn;
    }
    static void ForgetFunction(Model &m, PciFunction *fn) {
        if (m.function_ == fn) m.function_ = nullptr;
    }
    static std::map<std::pair<int, ULONG>, std::pair<bool, ULONG>> &Frozen(Model &m) { return m.frozen_; }
};

namespace detail {

std::recursive_mutex &Lock();

struct Window;

// What every register access looks at on its way, read here inline: an access that finds
// nothing to do costs no call for it (under emulation a call and its return are the
// dearest part of a register read). Written by frame.cpp and access.cpp only.
extern __thread int tDepth __attribute__((tls_model("initial-exec")));                // frame work under way
extern __thread const Window *tAccessed __attribute__((tls_model("initial-exec")));   // see AccessedWindow
extern bool gOutermostWork;       // raises, causes or events wait for the end of the outermost work
extern bool gAccessLog;           // AccessLogKept
extern UQUAD gNextDue;            // NextEventDue
extern std::atomic<ULONG> gEventsChanged, gNotDueEvents, gNotDuePosts; // see RunDueEvents

// Entered around every piece of frame work. Interrupts and software interrupts asked for
// inside are delivered when the outermost scope ends, outside the lock, so a driver's
// server never runs in the middle of a model's register callback.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};

// A register access: marks frame work under way, as a Scope does, without the lock. Models
// are reached only by the task or interrupt work that holds the processor, so the access
// needs no lock of its own; frame work its callback starts takes it.
void FinishAccess();
class Access {
public:
    Access() { tDepth++; }
    ~Access() {
        if (--tDepth == 0 && gOutermostWork) FinishAccess();
    }
    Access(const Access &) = delete;
    Access &operator=(const Access &) = delete;
};

void DeferRaise(ULONG number);
void DeferCause(struct Interrupt *is);

// The log; consecutive identical reads fold into one entry.
void Log(LogEntry entry);
void LogNote(const std::string &model, const std::string &text);

// Model events: run every one that is due (device side, may be called anywhere). Costs no
// lock and no clock read while nothing has changed since a look that found nothing due:
// every model event has a clock event at its due time, so while neither the events nor the
// clock's count of posted events changed, nothing has come due.
void RunDueEventsNow();
inline void RunDueEvents() {
    // A change seen late is a look taken a little earlier; what is due is taken under the lock.
    if (gNotDueEvents.load(std::memory_order_relaxed) == gEventsChanged.load(std::memory_order_relaxed) &&
        gNotDuePosts.load(std::memory_order_relaxed) == ClockEventsPosted())
        return;
    RunDueEventsNow();
}
// Time since boot of the earliest model event, or ~0 when none is waiting (kept, not looked
// up; for the work that holds the processor, as register accesses are).
inline UQUAD NextEventDue() { return gNextDue; }
// AccessLogKept, inline.
inline bool LogKept() { return gAccessLog; }
void DropEventsOf(Model *m);

// Windows. A found window is valid while the lock is held.
struct Window {
    Space space;
    ULONG base;
    ULONG size;
    ByteOrder order;
    Model *model;
    int id;
    PciFunction *function; // the PCI function whose BAR it is, or NULL
};
bool AddWindow(const Window &w);
void RemoveWindow(Space space, Model *model, int id);
void RemoveWindowsOf(Model *m);
void RemoveWindowsOfFunction(PciFunction *fn);
const Window *FindWindow(Space space, ULONG address, unsigned width);
// The window of the register access under way on this thread, NULL outside one.
inline const Window *AccessedWindow() { return tAccessed; }

// Accesses of the I/O space and the device control registers (values are numbers). Hidden:
// called inside libtavro.so only, so without the call table between.
__attribute__((visibility("hidden"))) ULONG IoRead(ULONG port, unsigned width);
__attribute__((visibility("hidden"))) void IoWrite(ULONG port, unsigned width, ULONG value);
// n transfers of one port into or out of memory, in the order the device sends them.
void IoReadString(ULONG port, unsigned width, void *buffer, ULONG count);
void IoWriteString(ULONG port, unsigned width, const void *buffer, ULONG count);
// The same, served by the model's string callback where it has one (port_strings.cpp).
void IoReadPortString(ULONG port, unsigned width, void *buffer, ULONG count);
void IoWritePortString(ULONG port, unsigned width, const void *buffer, ULONG count);
// A register write ends a run of identical reads (their growing poll cost starts again).
void ForgetRepeatedRead();

// The bus, for the expansion library.
struct FindQuery {
    bool vendor = false, device = false, cls = false;
    UWORD vendorId = 0, deviceId = 0;
    ULONG classCode = 0, classMask = 0xFFFFFF;
    ULONG index = 0;
};
PciFunction *FindFunction(const FindQuery &q); // counted: give back with ReleaseFunction
void ReleaseFunction(PciFunction *fn);
bool IsLiveHandle(const void *handle);
ULONG ConfigRead(PciFunction *fn, ULONG offset, unsigned width);
void ConfigWrite(PciFunction *fn, ULONG offset, unsigned width, ULONG value);
bool LockFunction(PciFunction *fn, ULONG mode);
void UnlockFunction(PciFunction *fn);
bool FunctionPresent(const PciFunction *fn);
// A model going away leaves its functions without behaviour.
void DetachFunctionsOf(Model *m);
// Decoding of a function's memory or I/O BARs is on. DecodeChanges grows with every change
// that can alter the answer (a configuration write, a function added or removed), so an
// answer kept for a function holds while it stays the same.
__attribute__((visibility("hidden"))) bool DecodeOn(const PciFunction *fn, Space space);
extern std::atomic<ULONG> gDecodeChanges;
bool BusMaster(const PciFunction *fn);

// Plain-memory apertures (BARs and ROMs), whose bus addresses are their processor addresses.
bool InPlainAperture(uintptr_t address, ULONG length);

// The MMU map and the accessibility of main memory for bus masters.
ULONG ToPhysical(uintptr_t virt);
uintptr_t ToVirtual(ULONG phys);
bool Readable(const void *p, ULONG length);
bool Writable(void *p, ULONG length);
// Whether a data-cache operation covering the range was asked since the last transfer
// over it (and marks those operations used).
bool CacheMaintained(uintptr_t virt, ULONG length, bool forDeviceWrite);

// Address space for apertures: aligned to size, PROT_NONE (routed) or read-write (plain).
uintptr_t MapAperture(ULONG size, bool plain, ULONG fitted, ULONG &span);
void UnmapAperture(uintptr_t base, ULONG span);

void ResetLines();
void ResetMmu();
void ResetLog();

} // namespace detail
} // namespace tavro::hw

#endif
