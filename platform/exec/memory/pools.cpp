// Memory pools: small blocks are carved out of puddles, blocks above the threshold get
// a puddle of their own, and deleting (or flushing) a pool frees everything in it at
// once. Each pooled block has guard words of its own, so misuse inside a puddle is
// reported like misuse of AllocVec.
#include "../kernel.h"
#include "arena.h"
#include "memory_private.h"
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <set>
#include <string>

namespace tavro::memory {
namespace {

constexpr size_t kRecentFrees = 256;

struct Puddle {
    RangeAllocator ranges; // over the puddle's usable bytes
    ULONG used = 0;
};

struct PooledBlock {
    ULONG size;
    uintptr_t chunk;   // start of the guarded chunk inside a puddle; 0 for a block of its own
    ULONG chunkLen;
    uintptr_t puddle;  // the puddle's start
    bool vec;          // from AllocVecPooled
};

struct Pool {
    ULONG flags;
    ULONG puddleSize;  // usable bytes of a puddle, enough for a block at the threshold
    ULONG threshold;
    ULONG align;
    std::string name;
    bool protect;
    std::mutex lock;
    std::map<uintptr_t, Puddle> puddles;
    std::set<uintptr_t> roomy;               // puddles not found full since a block went back
    uintptr_t lastPuddle = 0;                // the puddle the last block came from
    std::map<uintptr_t, PooledBlock> blocks; // by the address handed out
    std::deque<uintptr_t> recent;            // recently freed addresses, to name double frees
    std::set<uintptr_t> recentSet;
};

std::mutex gPoolsLock;
std::set<Pool *> &Pools() {
    static std::set<Pool *> *pools = new std::set<Pool *>;
    return *pools;
}

Pool *FindPool(APTR handle, const char *call) {
    Pool *pool = static_cast<Pool *>(handle);
    std::lock_guard<std::mutex> g(gPoolsLock);
    if (Pools().count(pool)) return pool;
    ReportMemoryError("%s(0x%08lx): not a memory pool", call, (unsigned long)reinterpret_cast<uintptr_t>(handle));
    return nullptr;
}

// Only pools made for concurrent use take their lock.
struct PoolGuard {
    explicit PoolGuard(Pool *pool) : lock_(pool->lock, std::defer_lock) {
        if (pool->protect) lock_.lock();
    }
    std::unique_lock<std::mutex> lock_;
};

std::string Label(const Pool *pool) {
    char buf[64];
    snprintf(buf, sizeof buf, "pool 0x%08lx", (unsigned long)reinterpret_cast<uintptr_t>(pool));
    return pool->name.empty() ? std::string(buf) : std::string(buf) + " \"" + pool->name + "\"";
}

ULONG ChunkLength(const Pool *pool, ULONG size) { return pool->align + AlignUp(size + kGuardBytes, 16); }

APTR AllocFromPool(Pool *pool, ULONG size, bool vec) {
    if (!size) return nullptr;
    PoolGuard guard(pool);
    if (size > pool->threshold) {
        APTR p = Allocate(size, pool->flags, Owner::Puddle, pool->align);
        if (p) pool->blocks[reinterpret_cast<uintptr_t>(p)] = {size, 0, 0, reinterpret_cast<uintptr_t>(p), vec};
        return p;
    }
    ULONG len = ChunkLength(pool, size);
    uintptr_t chunk = 0, puddleStart = 0;
    // The puddle that served last is tried first, then the others that had room when last
    // looked at. One found without room for a block stays out of the search until a block
    // goes back to it, so that filling a pool of many puddles does not search the full ones
    // again at every new puddle.
    auto take = [&](uintptr_t start, Puddle &puddle) {
        if (pool->puddleSize - puddle.used < len || !(chunk = puddle.ranges.Take(len, pool->align))) return false;
        puddle.used += len;
        puddleStart = start;
        return true;
    };
    auto last = pool->puddles.find(pool->lastPuddle);
    if (last == pool->puddles.end() || !take(last->first, last->second)) {
        if (last != pool->puddles.end()) pool->roomy.erase(last->first);
        for (auto it = pool->roomy.begin(); it != pool->roomy.end() && !chunk;) {
            if (take(*it, pool->puddles[*it])) break;
            it = pool->roomy.erase(it);
        }
    }
    if (!chunk) {
        // Clearing is done block by block, so the puddle itself need not be cleared.
        APTR mem = Allocate(pool->puddleSize, pool->flags & ~MEMF_CLEAR, Owner::Puddle, pool->align);
        if (!mem) return nullptr;
        puddleStart = reinterpret_cast<uintptr_t>(mem);
        Puddle &puddle = pool->puddles[puddleStart];
        pool->roomy.insert(puddleStart);
        puddle.ranges.Reset(puddleStart, pool->puddleSize);
        chunk = puddle.ranges.Take(len, pool->align);
        puddle.used = len;
    }
    pool->lastPuddle = puddleStart;
    uintptr_t user = chunk + pool->align;
    FillGuard(reinterpret_cast<void *>(chunk), pool->align);
    FillGuard(reinterpret_cast<void *>(user + size), chunk + len - user - size);
    if (pool->flags & MEMF_CLEAR) memset(reinterpret_cast<void *>(user), 0, size);
    pool->blocks[user] = {size, chunk, len, puddleStart, vec};
    if (pool->recentSet.erase(user)) {
        for (auto it = pool->recent.begin(); it != pool->recent.end(); ++it)
            if (*it == user) { pool->recent.erase(it); break; }
    }
    return reinterpret_cast<APTR>(user);
}

void CheckChunkGuards(const Pool *pool, uintptr_t user, const PooledBlock &b, const char *call) {
    if (!b.chunk) return; // a block of its own is checked when it is released
    if (GuardDamage(reinterpret_cast<void *>(b.chunk), pool->align) >= 0)
        ReportMemoryError("%s(0x%08lx): the guard before this block of %lu bytes in %s was overwritten", call,
                          (unsigned long)user, (unsigned long)b.size, Label(pool).c_str());
    long back = GuardDamage(reinterpret_cast<void *>(user + b.size), b.chunk + b.chunkLen - user - b.size);
    if (back >= 0)
        ReportMemoryError("%s(0x%08lx): the guard after this block of %lu bytes in %s was overwritten (at byte %lu "
                          "past its end)",
                          call, (unsigned long)user, (unsigned long)b.size, Label(pool).c_str(), (unsigned long)back);
}

void FreeToPool(Pool *pool, APTR mem, const ULONG *size, bool vec, const char *call) {
    if (!mem) return;
    PoolGuard guard(pool);
    uintptr_t user = reinterpret_cast<uintptr_t>(mem);
    auto it = pool->blocks.find(user);
    if (it == pool->blocks.end()) {
        ReportMemoryError("%s(0x%08lx): %s of %s", call, (unsigned long)user,
                          pool->recentSet.count(user) ? "double free of a block" : "not a block", Label(pool).c_str());
        return;
    }
    PooledBlock b = it->second;
    if (b.vec != vec) {
        ReportMemoryError("%s(0x%08lx): this block of %s came from %s; it is left alone", call, (unsigned long)user,
                          Label(pool).c_str(), b.vec ? "AllocVecPooled" : "AllocPooled");
        return;
    }
    if (size && *size != b.size)
        ReportMemoryError("%s(0x%08lx, %lu): the block of %s has %lu bytes", call, (unsigned long)user,
                          (unsigned long)*size, Label(pool).c_str(), (unsigned long)b.size);
    pool->blocks.erase(it);
    if (!b.chunk) {
        Release(mem, Owner::Puddle, call);
    } else {
        CheckChunkGuards(pool, user, b, call);
        Poison(mem, b.size);
        Puddle &puddle = pool->puddles[b.puddle];
        puddle.ranges.Give(b.chunk, b.chunkLen);
        puddle.used -= b.chunkLen;
        if (!puddle.used) {
            pool->puddles.erase(b.puddle);
            pool->roomy.erase(b.puddle);
            Release(reinterpret_cast<APTR>(b.puddle), Owner::Puddle, call);
        } else {
            pool->roomy.insert(b.puddle);
        }
    }
    pool->recent.push_back(user);
    pool->recentSet.insert(user);
    if (pool->recent.size() > kRecentFrees) {
        pool->recentSet.erase(pool->recent.front());
        pool->recent.pop_front();
    }
}

void FlushPoolLocked(Pool *pool, const char *call) {
    for (const auto &[user, b] : pool->blocks) {
        CheckChunkGuards(pool, user, b, call);
        if (!b.chunk) Release(reinterpret_cast<APTR>(user), Owner::Puddle, call);
    }
    for (const auto &entry : pool->puddles) Release(reinterpret_cast<APTR>(entry.first), Owner::Puddle, call);
    pool->blocks.clear();
    pool->puddles.clear();
    pool->roomy.clear();
    pool->recent.clear();
    pool->recentSet.clear();
}

APTR CreatePool(ExecIFace *, ULONG flags, ULONG puddleSize, ULONG threshold) {
    return NewPool(flags, puddleSize, threshold, nullptr, false);
}

void DeletePool(ExecIFace *, APTR pool) { DeletePoolObject(pool); }

APTR AllocPooled(ExecIFace *, APTR handle, ULONG size) {
    Pool *pool = FindPool(handle, "AllocPooled");
    return pool ? AllocFromPool(pool, size, false) : nullptr;
}

void FreePooled(ExecIFace *, APTR handle, APTR mem, ULONG size) {
    if (Pool *pool = mem ? FindPool(handle, "FreePooled") : nullptr) FreeToPool(pool, mem, &size, false, "FreePooled");
}

APTR AllocVecPooled(ExecIFace *, APTR handle, ULONG size) {
    Pool *pool = FindPool(handle, "AllocVecPooled");
    return pool ? AllocFromPool(pool, size, true) : nullptr;
}

void FreeVecPooled(ExecIFace *, APTR handle, APTR mem) {
    if (Pool *pool = mem ? FindPool(handle, "FreeVecPooled") : nullptr)
        FreeToPool(pool, mem, nullptr, true, "FreeVecPooled");
}

void FlushPool(ExecIFace *, APTR handle) {
    if (Pool *pool = FindPool(handle, "FlushPool")) {
        PoolGuard guard(pool);
        FlushPoolLocked(pool, "FlushPool");
    }
}

} // namespace

APTR NewPool(ULONG flags, ULONG puddleSize, ULONG threshold, CONST_STRPTR name, bool protect) {
    if (!puddleSize || threshold > puddleSize || puddleSize > 0x40000000u) {
        KernelLog("CreatePool: puddle size %lu and threshold %lu do not make a pool (the puddle must hold the threshold)\n",
                  (unsigned long)puddleSize, (unsigned long)threshold);
        return nullptr;
    }
    APTR mem = Allocate(sizeof(Pool), MEMF_CLEAR, Owner::Pool);
    if (!mem) return nullptr;
    Pool *pool = new (mem) Pool;
    pool->flags = flags;
    pool->threshold = threshold;
    pool->align = (flags & MEMF_HWALIGNED) ? 32 : 16;
    // Every block up to the threshold must fit a fresh puddle, guards included.
    ULONG least = ChunkLength(pool, threshold);
    pool->puddleSize = AlignUp(puddleSize, 16) > least ? AlignUp(puddleSize, 16) : least;
    pool->name = name ? name : "";
    pool->protect = protect;
    std::lock_guard<std::mutex> g(gPoolsLock);
    Pools().insert(pool);
    return pool;
}

void DeletePoolObject(APTR handle) {
    if (!handle) return;
    Pool *pool = FindPool(handle, "DeletePool");
    if (!pool) return;
    {
        std::lock_guard<std::mutex> g(gPoolsLock);
        Pools().erase(pool);
    }
    {
        PoolGuard guard(pool);
        FlushPoolLocked(pool, "DeletePool");
    }
    pool->~Pool();
    Release(pool, Owner::Pool, "DeletePool");
}

void InstallPoolMethods(ExecIFace *i) {
    i->CreatePool.fn = CreatePool;
    i->DeletePool.fn = DeletePool;
    i->AllocPooled.fn = AllocPooled;
    i->FreePooled.fn = FreePooled;
    i->AllocVecPooled.fn = AllocVecPooled;
    i->FreeVecPooled.fn = FreeVecPooled;
    i->FlushPool.fn = FlushPool;
}

} // namespace tavro::memory

namespace tavro {

long PoolsNamed(const char *name) {
    std::lock_guard<std::mutex> g(memory::gPoolsLock);
    long n = 0;
    for (const memory::Pool *pool : memory::Pools()) n += pool->name == name;
    return n;
}

} // namespace tavro
