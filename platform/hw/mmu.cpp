// The MMU as drivers and bus masters see it: physical addresses (the processor's own, or
// scattered page by page for tests), memory attributes (recorded), the DMA fragment calls,
// and the record of cache maintenance that tells whether a transfer's memory was looked
// after before a device touched it.
#include "frame.h"
#include "mmu_methods.h"
#include "../exec/kernel.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace tavro::hw {
namespace detail {
namespace {

// Scattered mode swaps each pair of neighbouring pages and moves them to the other half
// of the bus's address space: every page boundary breaks a transfer, and a driver that
// takes a physical address for a processor one faults instead of writing elsewhere.
constexpr ULONG kScatterFlip = 0x80000000u;
constexpr size_t kFreshLimit = 4096;
constexpr size_t kHistoryLimit = 4096; // the newest operations, as the kernel's own record keeps

MmuMode gMode = MmuMode::Identity;
bool gRefused = false;
std::map<uintptr_t, ULONG> gAttrs;                 // page -> attributes
std::multiset<std::pair<uintptr_t, ULONG>> gOpen; // transfers started and not ended
std::vector<CacheOp> gHistory;                      // for the tests
// Maintained memory no transfer has used yet: a flush serves each byte once.
struct Fresh {
    UQUAD start, end;
    ULONG flags;
};
std::vector<Fresh> gFresh;

ULONG PageSize() { return gSysBase && gSysBase->ex_PageSize ? gSysBase->ex_PageSize : 4096; }

ULONG Scatter(ULONG a) { return a ^ (kScatterFlip | PageSize()); }

bool Whole(const CacheOp &op) { return !op.address || op.length == 0xFFFFFFFFu; }

void PullCacheOps() {
    for (const CacheOp &op : tavro::TakeCacheOps()) {
        gHistory.push_back(op);
        UQUAD start = Whole(op) ? 0 : reinterpret_cast<uintptr_t>(op.address);
        UQUAD end = Whole(op) ? UQUAD(1) << 32 : start + op.length;
        if (end <= start) continue;
        // What is left of earlier maintenance of the same kind inside this range says
        // nothing the new entry does not (a driver flushing its command table at every
        // request would otherwise pile up the pieces its transfers left).
        gFresh.erase(std::remove_if(gFresh.begin(), gFresh.end(),
                                    [&](const Fresh &f) { return f.flags == op.flags && f.start >= start && f.end <= end; }),
                     gFresh.end());
        gFresh.push_back({start, end, op.flags});
    }
    if (gFresh.size() > kFreshLimit) gFresh.erase(gFresh.begin(), gFresh.begin() + (gFresh.size() - kFreshLimit));
    // Only tests take the history; a system that runs without them must not pile it up.
    if (gHistory.size() > kHistoryLimit) gHistory.erase(gHistory.begin(), gHistory.begin() + (gHistory.size() - kHistoryLimit));
}

// The physically contiguous runs of [start, start + size).
std::vector<DMAEntry> Fragments(uintptr_t start, ULONG size) {
    std::vector<DMAEntry> out;
    ULONG page = PageSize();
    UQUAD end = UQUAD(start) + size;
    for (UQUAD v = start; v < end;) {
        UQUAD next = (v / page + 1) * page;
        ULONG len = ULONG((next < end ? next : end) - v);
        ULONG phys = ToPhysical(uintptr_t(v));
        if (!out.empty() && ULONG(reinterpret_cast<uintptr_t>(out.back().PhysicalAddress)) + out.back().BlockLength == phys)
            out.back().BlockLength += len;
        else
            out.push_back({reinterpret_cast<APTR>(uintptr_t(phys)), len});
        v += len;
    }
    return out;
}

// A bus master's range, page by page through the map: the processor address of each run
// of pages that follow each other in both spaces.
struct Piece {
    uintptr_t virt;
    ULONG length;
};
// Filled into the caller's list (kept between transfers, so a transfer allocates nothing).
void Pieces(ULONG physical, ULONG length, std::vector<Piece> &out) {
    out.clear();
    ULONG page = PageSize();
    UQUAD end = UQUAD(physical) + length;
    for (UQUAD p = physical; p < end;) {
        UQUAD next = (p / page + 1) * page;
        ULONG len = ULONG((next < end ? next : end) - p);
        uintptr_t virt = ToVirtual(ULONG(p));
        if (!out.empty() && out.back().virt + out.back().length == virt) out.back().length += len;
        else out.push_back({virt, len});
        p += len;
    }
}

} // namespace

ULONG ToPhysical(uintptr_t virt) {
    if (gMode == MmuMode::Identity || InPlainAperture(virt, 1)) return ULONG(virt);
    return Scatter(ULONG(virt));
}

uintptr_t ToVirtual(ULONG phys) {
    if (gMode == MmuMode::Identity || InPlainAperture(phys, 1)) return phys;
    return Scatter(phys);
}

// The system calls check a range before they touch it, which tells whether it is there
// without touching it: a write to the null device reads the range, a read of an empty
// pipe that never blocks would write it.
bool Readable(const void *p, ULONG length) {
    static int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const char *at = static_cast<const char *>(p);
    for (ULONG done = 0; done < length;) {
        ssize_t n = write(sink, at + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += ULONG(n);
    }
    return true;
}

bool Writable(void *p, ULONG length) {
    static int pipeEnds[2] = {-1, -1};
    if (pipeEnds[0] < 0 && pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    if (length == 0) return true;
    ssize_t n = read(pipeEnds[0], p, length);
    return n < 0 && errno == EAGAIN;
}

bool CacheMaintained(uintptr_t virt, ULONG length, bool forDeviceWrite) {
    PullCacheOps();
    ULONG wanted = forDeviceWrite ? (CACRF_ClearD | CACRF_InvalidateD) : CACRF_ClearD;
    UQUAD start = virt, end = UQUAD(virt) + length;
    // Called under the frame's lock: the scratch lists are reused, not allocated each time.
    static std::vector<std::pair<UQUAD, UQUAD>> spans;
    static std::vector<Fresh> left;
    spans.clear();
    bool touched = false;
    for (const Fresh &f : gFresh) {
        if (!(f.start < end && start < f.end)) continue;
        touched = true;
        if (f.flags & wanted) spans.push_back({f.start, f.end});
    }
    if (!touched) return length == 0;
    std::sort(spans.begin(), spans.end());
    UQUAD reached = start;
    for (auto [a, b] : spans)
        if (a <= reached && b > reached) reached = b;
    // What this transfer used needs maintenance of its own before the next one.
    left.clear();
    for (const Fresh &f : gFresh) {
        if (f.end <= start || end <= f.start) {
            left.push_back(f);
            continue;
        }
        if (f.start < start) left.push_back({f.start, start, f.flags});
        if (end < f.end) left.push_back({end, f.end, f.flags});
    }
    gFresh.swap(left);
    return reached >= end;
}

void ResetMmu() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    gMode = MmuMode::Identity;
    gRefused = false;
    gAttrs.clear();
    gOpen.clear();
    tavro::TakeCacheOps();
    gHistory.clear();
    gFresh.clear();
}

} // namespace detail

using namespace detail;

// ---- The "mmu" interface's methods

namespace mmu {

APTR GetPhysicalAddress(MMUIFace *, CONST_APTR address) {
    if (!address) return nullptr;
    std::lock_guard<std::recursive_mutex> g(Lock());
    return reinterpret_cast<APTR>(uintptr_t(ToPhysical(reinterpret_cast<uintptr_t>(address))));
}

ULONG GetMemoryAttrs(MMUIFace *, CONST_APTR address, ULONG) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    auto it = gAttrs.find(reinterpret_cast<uintptr_t>(address) & ~uintptr_t(PageSize() - 1));
    return it == gAttrs.end() ? 0 : it->second;
}

BOOL SetMemoryAttrs(MMUIFace *, CONST_APTR address, ULONG size, ULONG attrs) {
    if (!address || size == 0) return FALSE;
    std::lock_guard<std::recursive_mutex> g(Lock());
    ULONG page = PageSize();
    uintptr_t start = reinterpret_cast<uintptr_t>(address) & ~uintptr_t(page - 1);
    UQUAD end = UQUAD(reinterpret_cast<uintptr_t>(address)) + size;
    for (UQUAD p = start; p < end; p += page) {
        if (attrs) gAttrs[uintptr_t(p)] = attrs;
        else gAttrs.erase(uintptr_t(p));
    }
    return TRUE;
}

ULONG StartDMA(MMUIFace *, CONST_APTR start, ULONG size, ULONG) {
    if (!start || size == 0) return 0;
    uintptr_t s = reinterpret_cast<uintptr_t>(start);
    {
        std::lock_guard<std::recursive_mutex> g(Lock());
        gOpen.insert({s, size});
        if (gRefused) return 0;
    }
    if (!Readable(start, size)) {
        KernelLog("mmu: StartDMA of 0x%08lx +%lu: not memory\n", (unsigned long)s, (unsigned long)size);
        return 0;
    }
    // The device must see what the processor wrote.
    gIExec->CacheClearE(const_cast<APTR>(start), size, CACRF_ClearD);
    std::lock_guard<std::recursive_mutex> g(Lock());
    return ULONG(Fragments(s, size).size());
}

ULONG GetDMAList(MMUIFace *, CONST_APTR start, ULONG size, ULONG, DMAEntry *list) {
    if (!start || size == 0 || !list) return 0;
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (gRefused) return 0;
    uintptr_t s = reinterpret_cast<uintptr_t>(start);
    if (!gOpen.count({s, size}))
        KernelLog("mmu: GetDMAList of 0x%08lx +%lu, a transfer not started\n", (unsigned long)s, (unsigned long)size);
    std::vector<DMAEntry> frags = Fragments(s, size);
    memcpy(list, frags.data(), frags.size() * sizeof(DMAEntry));
    return ULONG(frags.size());
}

void EndDMA(MMUIFace *, CONST_APTR start, ULONG size, ULONG flags) {
    if (!start || size == 0) return;
    uintptr_t s = reinterpret_cast<uintptr_t>(start);
    {
        std::lock_guard<std::recursive_mutex> g(Lock());
        auto it = gOpen.find({s, size});
        if (it == gOpen.end()) {
            KernelLog("mmu: EndDMA of 0x%08lx +%lu, a transfer not started\n", (unsigned long)s, (unsigned long)size);
            return;
        }
        gOpen.erase(it);
    }
    // What a device wrote must not be hidden by stale cache lines.
    if (!(flags & (DMAF_ReadFromRAM | DMAF_NoModify)))
        gIExec->CacheClearE(const_cast<APTR>(start), size, CACRF_InvalidateD);
}

} // namespace mmu

// ---- Bus mastering

bool Model::Transfer(ULONG physical, UBYTE *buffer, ULONG length, bool toMemory, const MemoryFill *fill) {
    Scope s;
    if (length == 0) return true;
    const char *what = toMemory ? "write" : "read";
    if (function_ && !BusMaster(function_)) {
        char text[80];
        snprintf(text, sizeof text, "bus-master %s while the function's bus mastering is off", what);
        Note(text);
        return false;
    }
    static std::vector<Piece> pieces; // under the lock the scope holds
    Pieces(physical, length, pieces);
    for (const Piece &p : pieces) {
        void *at = reinterpret_cast<void *>(p.virt);
        if (!(toMemory ? Writable(at, p.length) : Readable(at, p.length))) {
            char text[96];
            snprintf(text, sizeof text, "bus-master %s of 0x%08lx +%lu: %s", what, (unsigned long)physical,
                     (unsigned long)length, toMemory ? "not writable memory" : "not memory");
            Note(text);
            return false;
        }
    }
    bool maintained = true;
    ULONG done = 0;
    for (const Piece &p : pieces) {
        maintained = CacheMaintained(p.virt, p.length, toMemory) && maintained;
        void *at = reinterpret_cast<void *>(p.virt);
        if (fill) {
            if (!(*fill)(static_cast<UBYTE *>(at), done, p.length)) {
                char text[96];
                snprintf(text, sizeof text, "bus-master write of 0x%08lx +%lu: the source failed", (unsigned long)physical,
                         (unsigned long)length);
                Note(text);
                return false;
            }
        } else if (toMemory) {
            memcpy(at, buffer, p.length);
        } else {
            memcpy(buffer, at, p.length);
        }
        if (buffer) buffer += p.length;
        done += p.length;
    }
    LogEntry e;
    e.kind = toMemory ? LogEntry::Kind::DmaWrite : LogEntry::Kind::DmaRead;
    e.model = Name();
    e.offset = physical;
    e.value = length;
    e.flushed = maintained;
    Log(std::move(e));
    return true;
}

bool Model::ReadMemory(ULONG physical, void *to, ULONG length) {
    return Transfer(physical, static_cast<UBYTE *>(to), length, false);
}

// The model's data only goes out; the transfer does not write into it.
bool Model::WriteMemory(ULONG physical, const void *from, ULONG length) {
    return Transfer(physical, const_cast<UBYTE *>(static_cast<const UBYTE *>(from)), length, true);
}

bool Model::WriteMemoryFrom(ULONG physical, ULONG length, const MemoryFill &fill) {
    return Transfer(physical, nullptr, length, true, &fill);
}

// ---- Host side

void SetMmuMode(MmuMode mode) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    gMode = mode;
}

MmuMode CurrentMmuMode() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    return gMode;
}

void SetDmaRefused(bool refused) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    gRefused = refused;
}

ULONG VirtualToPhysical(CONST_APTR address) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    return ToPhysical(reinterpret_cast<uintptr_t>(address));
}

APTR PhysicalToVirtual(ULONG physical) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    return reinterpret_cast<APTR>(ToVirtual(physical));
}

size_t OpenDmaTransfers() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    return gOpen.size();
}

ULONG MemoryAttrs(CONST_APTR address) { return mmu::GetMemoryAttrs(nullptr, address, 0); }

std::vector<CacheOp> TakeCacheOps() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    PullCacheOps();
    std::vector<CacheOp> out;
    out.swap(gHistory);
    return out;
}

bool CacheOpCovers(const CacheOp &op, CONST_APTR address, ULONG length, ULONG flags) {
    if ((op.flags & flags) != flags) return false;
    if (Whole(op)) return true;
    uintptr_t a = reinterpret_cast<uintptr_t>(op.address), s = reinterpret_cast<uintptr_t>(address);
    return s >= a && UQUAD(s) + length <= UQUAD(a) + op.length;
}

} // namespace tavro::hw
