// The checked allocator. Every block carries guard words before and after it and is
// registered while live; double frees, frees of unknown pointers, frees by the wrong
// call and trampled guards are reported loudly and counted, since this is the memory
// net of a target that no sanitizer runs on. Freed blocks are poisoned and held back
// for a while, so that a second free of them is recognised as such; the quarantine has a
// fixed budget, and the oldest blocks go back to the allocator first, so that memory
// freed is served again however long the system runs.
#include "../kernel.h"
#include "arena.h"
#include "memory_private.h"
#include "../../core/tagwalk.h"
#include <tavro/host.h>
#include <malloc.h>
#include <tavro/memory_faults.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <sys/mman.h>

namespace tavro {
namespace memory {
namespace {

constexpr ULONG kChipArenaSize = 16u << 20;
constexpr ULONG kCodeChunkSize = 4u << 20;
constexpr size_t kQuarantineBlocks = 1024;
constexpr size_t kQuarantineBytes = 8u << 20;
// Ordinary memory comes from a region reserved at the first allocation, this big at the
// most: it leaves the rest of the low addresses to the host's own mappings and to those a
// program or test asks for at an address of its choice (0x20000000, 0x30000000 and
// 0x60000000 stay free in the usual layouts).
constexpr ULONG kOrdinaryMost = 448u << 20;
// Without that region it comes from the host's heap; AvailMem reports this much then.
constexpr ULONG kHostMemoryTotal = 512u << 20;
// A freed block this large has its ends poisoned and the pages between given back to the
// host (they read as zeros until used again), instead of being poisoned whole.
constexpr ULONG kDropPagesFrom = 256u << 10;
constexpr ULONG kPoisonedEnds = 64u << 10;
constexpr ULONG kLargestRequest = 0x7FFF0000u;

constexpr UBYTE kGuardPattern[4] = {0x5A, 0xC3, 0x96, 0x3C};
constexpr UBYTE kPoisonPattern[4] = {0xDE, 0xAD, 0xBE, 0xEF};

enum class Source : UBYTE { Ordinary, Chip, Code, Host };

struct Block {
    uintptr_t raw;
    ULONG rawSize;
    ULONG size;
    ULONG flags;
    Owner owner;
    Source source;
};

struct State {
    std::mutex lock;
    std::map<uintptr_t, Block> live;  // by the address handed out
    std::map<uintptr_t, Block> freed; // freed and held back, by the address handed out
    std::deque<uintptr_t> quarantine; // freed blocks in the order they were freed
    size_t quarantineBytes = 0;
    ULONG heldBytes[4] = {}; // of the quarantine, by source
    long liveCounted = 0;
    long liveKernel = 0;
    uint64_t hostInUse = 0; // bytes handed out from the host's heap
    long failAfter = -1;
    long failuresLeft = 0; // failures still to come once failAfter has run out
    MappedArena chip{"chip", kChipArenaSize, false, PROT_READ | PROT_WRITE | PROT_EXEC};
    MappedArena code{"executable", kCodeChunkSize, true, PROT_READ | PROT_WRITE | PROT_EXEC};
    ReservedRegion ordinary;
};

// Never destroyed: kernel records may be freed while the host process exits.
State &S() {
    static State *s = [] {
        // The arenas are mapped with the first allocation: mapped on first use, late in a
        // long run, they would land above 0x80000000 and leave no chip or executable memory.
        State *fresh = new State;
        fresh->chip.Reserve();
        fresh->code.Reserve();
        if (!fresh->ordinary.Reserve(kOrdinaryMost)) {
            // Only the host's heap is left, whose addresses are checked block by block.
            KernelLog("memory: no room below 0x80000000 for ordinary memory; the host's heap serves it\n");
            mallopt(M_MMAP_THRESHOLD, 64 << 20);
        }
        return fresh;
    }();
    return *s;
}

std::atomic<unsigned long> gErrors{0};

// The pattern lies by address, so every aligned word of it is the same.
void FillPattern(void *p, size_t len, const UBYTE (&pattern)[4]) {
    UBYTE *b = static_cast<UBYTE *>(p);
    const uintptr_t at = reinterpret_cast<uintptr_t>(b);
    size_t i = 0;
    for (; i < len && ((at + i) & 3); i++) b[i] = pattern[(at + i) & 3];
    uint32_t word;
    memcpy(&word, pattern, 4);
    for (; i + 4 <= len; i += 4) memcpy(b + i, &word, 4);
    for (; i < len; i++) b[i] = pattern[(at + i) & 3];
}

uintptr_t TakeRaw(State &s, Source src, ULONG len, ULONG align) {
    switch (src) {
    case Source::Ordinary: return s.ordinary.Take(len, align);
    case Source::Chip: return s.chip.Take(len, align);
    case Source::Code: return s.code.Take(len, align);
    case Source::Host: {
        void *p = nullptr;
        return posix_memalign(&p, align, len) == 0 ? reinterpret_cast<uintptr_t>(p) : 0;
    }
    }
    return 0;
}

void GiveRaw(State &s, const Block &b) {
    switch (b.source) {
    case Source::Chip: s.chip.Give(b.raw, b.rawSize); break;
    case Source::Code: s.code.Give(b.raw, b.rawSize); break;
    case Source::Ordinary: s.ordinary.Give(b.raw, b.rawSize); break;
    case Source::Host: free(reinterpret_cast<void *>(b.raw)); break;
    }
}

void Evict(State &s) {
    uintptr_t user = s.quarantine.front();
    s.quarantine.pop_front();
    auto it = s.freed.find(user);
    if (it == s.freed.end()) return;
    s.quarantineBytes -= it->second.rawSize;
    s.heldBytes[int(it->second.source)] -= it->second.rawSize;
    GiveRaw(s, it->second);
    s.freed.erase(it);
}

void Quarantine(State &s, const Block &b, uintptr_t user) {
    s.freed[user] = b;
    s.quarantine.push_back(user);
    s.quarantineBytes += b.rawSize;
    s.heldBytes[int(b.source)] += b.rawSize;
    while (s.quarantine.size() > 1 && (s.quarantine.size() > kQuarantineBlocks || s.quarantineBytes > kQuarantineBytes))
        Evict(s);
}

const char *SourceName(Source src) {
    return src == Source::Chip ? "chip" : src == Source::Code ? "executable" : "ordinary";
}

// Freed memory is overwritten so a use after free shows; the middle of a large block of
// the region is given back to the host instead, which costs no writes.
void PoisonFreed(const Block &b, uintptr_t user) {
    if (b.source != Source::Ordinary || b.size < kDropPagesFrom) return Poison(reinterpret_cast<void *>(user), b.size);
    Poison(reinterpret_cast<void *>(user), kPoisonedEnds);
    Poison(reinterpret_cast<void *>(user + b.size - kPoisonedEnds), kPoisonedEnds);
    ReservedRegion::DropPages(user + kPoisonedEnds, b.size - 2 * kPoisonedEnds);
}

// The live block whose handed-out range holds a, if any.
const std::pair<const uintptr_t, Block> *Enclosing(State &s, uintptr_t a) {
    auto it = s.live.upper_bound(a);
    if (it == s.live.begin()) return nullptr;
    --it;
    return a - it->first < it->second.size ? &*it : nullptr;
}

void CheckGuards(const Block &b, uintptr_t user, const char *call) {
    long front = GuardDamage(reinterpret_cast<void *>(b.raw), user - b.raw);
    if (front >= 0)
        ReportMemoryError("%s(0x%08lx): the guard before this %s block of %lu bytes was overwritten (%lu bytes "
                          "before its start)",
                          call, (unsigned long)user, OwnerName(b.owner), (unsigned long)b.size,
                          (unsigned long)(user - b.raw - front));
    uintptr_t rear = user + b.size;
    long back = GuardDamage(reinterpret_cast<void *>(rear), b.raw + b.rawSize - rear);
    if (back >= 0)
        ReportMemoryError("%s(0x%08lx): the guard after this %s block of %lu bytes was overwritten (at byte %lu "
                          "past its end)",
                          call, (unsigned long)user, OwnerName(b.owner), (unsigned long)b.size, (unsigned long)back);
}

} // namespace

const char *OwnerName(Owner owner) {
    switch (owner) {
    case Owner::Kernel: return "kernel record";
    case Owner::Vec: return "AllocVec";
    case Owner::Mem: return "AllocMem";
    case Owner::Puddle: return "pool puddle";
    case Owner::Pool: return "memory pool";
    case Owner::ItemBatch: return "item pool batch";
    case Owner::ItemPool: return "item pool";
    case Owner::Named: return "named memory";
    case Owner::SysObject: return "system object";
    }
    return "unknown";
}

void FillGuard(void *p, size_t len) { FillPattern(p, len, kGuardPattern); }

long GuardDamage(const void *p, size_t len) {
    const UBYTE *b = static_cast<const UBYTE *>(p);
    for (size_t i = 0; i < len; i++)
        if (b[i] != kGuardPattern[(reinterpret_cast<uintptr_t>(b) + i) & 3]) return long(i);
    return -1;
}

void Poison(void *p, size_t len) { FillPattern(p, len, kPoisonPattern); }

APTR Allocate(ULONG size, ULONG flags, Owner owner, ULONG align) {
    if (!size) return nullptr;
    if (!align) align = (flags & MEMF_HWALIGNED) ? 32 : 16;
    if (!IsPowerOfTwo(align) || align > (1u << 24)) {
        KernelLog("memory: alignment %lu is not a power of two up to 16 MiB\n", (unsigned long)align);
        return nullptr;
    }
    if (align < 16) align = 16;
    if (size > kLargestRequest - 2 * align) {
        KernelLog("memory: a request of %lu bytes cannot be met\n", (unsigned long)size);
        return nullptr;
    }
    // The guard before the block fills the alignment gap; the one after starts right at
    // the block's end, so an overrun by a single byte shows.
    ULONG front = align;
    ULONG total = front + AlignUp(size + kGuardBytes, 16);
    State &s = S();
    Source src = (flags & MEMF_CHIP)         ? Source::Chip
                 : (flags & MEMF_EXECUTABLE) ? Source::Code
                 : s.ordinary.Reserved()     ? Source::Ordinary
                                             : Source::Host;
    std::lock_guard<std::mutex> g(s.lock);
    if (owner != Owner::Kernel && (s.failAfter >= 0 || s.failuresLeft > 0)) {
        if (s.failAfter <= 0) {
            s.failAfter = -1;
            s.failuresLeft--;
            KernelLog("memory: an allocation of %lu bytes fails as the test asked\n", (unsigned long)size);
            return nullptr;
        }
        s.failAfter--;
    }
    uintptr_t raw = TakeRaw(s, src, total, align);
    if (!raw && src != Source::Host) {
        // Blocks held back after their free may be what stands in the way.
        while (!s.quarantine.empty()) Evict(s);
        raw = TakeRaw(s, src, total, align);
    }
    if (!raw) {
        KernelLog("memory: out of %s memory for %lu bytes\n", SourceName(src), (unsigned long)size);
        return nullptr;
    }
    Block b{raw, total, size, flags, owner, src};
    if (raw >= kAddressLimit || kAddressLimit - raw < total) {
        KernelLog("memory: the host gave 0x%08lx for %lu bytes, above 0x80000000; the allocation fails\n",
                  (unsigned long)raw, (unsigned long)size);
        GiveRaw(s, b);
        return nullptr;
    }
    uintptr_t user = raw + front;
    FillGuard(reinterpret_cast<void *>(raw), front);
    FillGuard(reinterpret_cast<void *>(user + size), total - front - size);
    if (flags & MEMF_CLEAR) memset(reinterpret_cast<void *>(user), 0, size);
    s.live[user] = b;
    if (owner == Owner::Kernel) s.liveKernel++;
    else s.liveCounted++;
    if (src == Source::Host) s.hostInUse += size;
    return reinterpret_cast<APTR>(user);
}

bool Release(APTR p, Owner owner, const char *call, const ULONG *expectedSize) {
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    State &s = S();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.live.find(a);
    if (it == s.live.end()) {
        auto old = s.freed.find(a);
        if (old != s.freed.end())
            ReportMemoryError("%s(0x%08lx): double free of a %s block of %lu bytes", call, (unsigned long)a,
                              OwnerName(old->second.owner), (unsigned long)old->second.size);
        else if (const auto *in = Enclosing(s, a))
            ReportMemoryError("%s(0x%08lx): points %lu bytes into a %s block at 0x%08lx, not to its start", call,
                              (unsigned long)a, (unsigned long)(a - in->first), OwnerName(in->second.owner),
                              (unsigned long)in->first);
        else
            ReportMemoryError("%s(0x%08lx): not a block the kernel handed out", call, (unsigned long)a);
        return false;
    }
    Block b = it->second;
    if (b.owner != owner) {
        ReportMemoryError("%s(0x%08lx): this block of %lu bytes came from %s; it is left alone", call,
                          (unsigned long)a, (unsigned long)b.size, OwnerName(b.owner));
        return false;
    }
    if (expectedSize && *expectedSize != b.size)
        ReportMemoryError("%s(0x%08lx, %lu): the block has %lu bytes", call, (unsigned long)a,
                          (unsigned long)*expectedSize, (unsigned long)b.size);
    CheckGuards(b, a, call);
    s.live.erase(it);
    if (owner == Owner::Kernel) s.liveKernel--;
    else s.liveCounted--;
    if (b.source == Source::Host) s.hostInUse -= b.size;
    PoisonFreed(b, a);
    Quarantine(s, b, a);
    return true;
}

ULONG BlockSpan(CONST_APTR p) {
    State &s = S();
    std::lock_guard<std::mutex> g(s.lock);
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const auto *in = Enclosing(s, a);
    return in ? ULONG(in->first + in->second.size - a) : 0;
}

void ForEachCodeBlock(void (*f)(uintptr_t start, ULONG len)) {
    State &s = S();
    std::lock_guard<std::mutex> g(s.lock);
    for (const auto &[user, b] : s.live)
        if (b.source == Source::Chip || b.source == Source::Code) f(user, b.size);
}

namespace {

APTR AllocVec(ExecIFace *, ULONG size, ULONG flags) { return Allocate(size, flags, Owner::Vec); }

void FreeVec(ExecIFace *, APTR p) {
    if (p) Release(p, Owner::Vec, "FreeVec");
}

APTR AllocMem(ExecIFace *, ULONG size, ULONG flags) { return Allocate(size, flags, Owner::Mem); }

void FreeMem(ExecIFace *, APTR p, ULONG size) {
    if (p) Release(p, Owner::Mem, "FreeMem", &size);
}

APTR AllocVecTagList(ExecIFace *, ULONG size, const TagItem *tags) {
    ULONG flags = GetTag(AVT_Type, MEMF_PRIVATE, tags);
    ULONG align = GetTag(AVT_Alignment, 0, tags);
    // Memory is not remapped here: physical and virtual addresses are the same, and
    // every block is contiguous and stays where it is.
    ULONG physical = GetTag(AVT_PhysicalAlignment, 0, tags);
    if (physical > align) align = physical;
    if (align && !IsPowerOfTwo(align)) {
        KernelLog("AllocVecTagList: alignment %lu is not a power of two\n", (unsigned long)align);
        return nullptr;
    }
    APTR p = Allocate(size, flags, Owner::Vec, align);
    if (const TagItem *fill = FindTag(AVT_ClearWithValue, tags); p && fill) memset(p, int(fill->ti_Data & 0xFF), size);
    return p;
}

ULONG TypeOfMem(ExecIFace *, CONST_APTR address) {
    State &s = S();
    std::lock_guard<std::mutex> g(s.lock);
    const auto *in = Enclosing(s, reinterpret_cast<uintptr_t>(address));
    if (!in) return 0;
    switch (in->second.source) {
    case Source::Chip: return MEMF_PUBLIC | MEMF_CHIP;
    case Source::Code: return MEMF_PUBLIC | MEMF_FAST | MEMF_EXECUTABLE;
    case Source::Ordinary:
    case Source::Host: break;
    }
    return MEMF_PUBLIC | MEMF_FAST;
}

ULONG AvailMem(ExecIFace *, ULONG flags) {
    bool chip = flags & MEMF_CHIP, fast = flags & MEMF_FAST;
    if (chip && fast) return 0; // no memory is both
    if (!chip && !fast) chip = fast = true;
    State &s = S();
    std::lock_guard<std::mutex> g(s.lock);
    // Blocks held back after their free are free memory: an allocation that needs their
    // room takes it back. For the largest block they go back first, so the answer is what
    // one allocation can get.
    if (flags & MEMF_LARGEST)
        while (!s.quarantine.empty()) Evict(s);
    const ULONG *held = s.heldBytes;
    const bool region = s.ordinary.Reserved();
    const ULONG fastTotal = region ? s.ordinary.Total() : kHostMemoryTotal;
    const ULONG fastFree = region                            ? s.ordinary.FreeBytes() + held[int(Source::Ordinary)]
                           : s.hostInUse >= kHostMemoryTotal ? 0
                                                             : ULONG(kHostMemoryTotal - s.hostInUse);
    if (flags & MEMF_TOTAL) return (chip ? s.chip.Total() : 0) + (fast ? fastTotal : 0);
    if (flags & MEMF_LARGEST) {
        ULONG c = chip ? s.chip.Largest() : 0, f = fast ? (region ? s.ordinary.Largest() : fastFree) : 0;
        return c > f ? c : f;
    }
    return (chip ? s.chip.FreeBytes() + held[int(Source::Chip)] : 0) + (fast ? fastFree : 0);
}

void CopyMem(ExecIFace *, CONST_APTR src, APTR dst, ULONG size) {
    if (size) memmove(dst, src, size);
}

} // namespace
} // namespace memory

using namespace memory;

APTR KernelAlloc(ULONG size, ULONG flags) { return Allocate(size, flags, Owner::Kernel); }

void KernelFree(APTR p) {
    if (p) Release(p, Owner::Kernel, "KernelFree");
}

char *KernelStrDup(CONST_STRPTR str) {
    if (!str) return nullptr;
    size_t n = strlen(str) + 1;
    char *d = static_cast<char *>(KernelAlloc(ULONG(n), 0));
    if (d) memcpy(d, str, n);
    return d;
}

void ReportMemoryError(const char *fmt, ...) {
    gErrors++;
    char buf[1024];
    int n = snprintf(buf, sizeof buf, "memory checker: ");
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf + n, sizeof buf - n - 1, fmt, ap);
    va_end(ap);
    strcat(buf, "\n");
    DebugWrite(buf, strlen(buf));
    // Also on standard error, so a failing test shows why, unless the log already goes there.
    const char *target = getenv("TAVRO_DEBUG");
    if (!target || (strcmp(target, "stderr") && strcmp(target, "1"))) fputs(buf, stderr);
}

unsigned long MemoryErrors() { return gErrors; }
void ResetMemoryErrors() { gErrors = 0; }

long LiveAllocations() {
    State &s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.liveCounted;
}

long LiveKernelAllocations() {
    State &s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.liveKernel;
}

void FailAllocationsAfter(long successes, long failures) {
    State &s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.failAfter = successes;
    s.failuresLeft = successes >= 0 && failures > 0 ? failures : 0;
}

void FailAllocationAfter(long successes) { FailAllocationsAfter(successes, 1); }

bool AllocationFailurePending() {
    State &s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.failAfter >= 0;
}

void InstallMemoryMethods(ExecIFace *i) {
    i->AllocVec.fn = memory::AllocVec;
    i->FreeVec.fn = memory::FreeVec;
    i->AllocMem.fn = memory::AllocMem;
    i->FreeMem.fn = memory::FreeMem;
    i->AvailMem.fn = memory::AvailMem;
    i->TypeOfMem.fn = memory::TypeOfMem;
    i->CopyMem.fn = memory::CopyMem;
    i->CopyMemQuick.fn = memory::CopyMem;
    i->AllocVecTagList.fn = memory::AllocVecTagList;
    InstallPoolMethods(i);
    InstallItemPoolMethods(i);
    InstallNamedMemoryMethods(i);
    InstallCacheMethods(i);
}

} // namespace tavro
