// Item pools: fixed-size items handed out from batches. A batch that has no item in use
// is given back by ItemPoolGC (or by the garbage-collection policy); ItemPoolFlush frees
// every item at once. Each item has a guard after it, checked when it comes back.
#include "../kernel.h"
#include "memory_private.h"
#include "../../core/tagwalk.h"
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <vector>

namespace tavro::memory {
namespace {

// Serves equal-sized items out of larger blocks taken from the checked allocator. A call first
// looks its handle up in the registry, then takes the pool's lock if the pool is protected, and
// works on the batches. Allocation uses a batch listed in withFree and makes a new one when that
// set is empty; freeing finds the batch by address and puts the slot back. Batches return to the
// allocator through FreeBatch, reached by collection, flush or deletion.
struct Batch {
    uintptr_t base;
    std::vector<bool> inUse;
    std::vector<ULONG> freeSlots; // taken from the back
    // Equals the number of true entries in inUse; zero makes the batch collectable.
    ULONG used = 0;
};

struct ItemPool {
    ULONG flags;
    ULONG itemSize;
    ULONG slotSize;  // item, guard and padding
    ULONG batchSize; // items per batch
    ULONG gcPolicy;
    ULONG gcAfter;   // frees between collections (ITEMGC_AFTERCOUNT)
    ULONG freesSinceGC = 0;
    bool clear;
    bool protect;
    ULONG align;
    std::mutex lock;
    std::map<uintptr_t, Batch> batches; // by base
    std::set<uintptr_t> withFree;       // batches that have a free slot
};

std::mutex gItemPoolsLock;
std::set<ItemPool *> &ItemPools() {
    // Allocated on the heap and never destroyed, so the registry stays usable while statics are
    // torn down at exit.
    static std::set<ItemPool *> *pools = new std::set<ItemPool *>;
    return *pools;
}

// Only the address is compared, so a stale or foreign handle is reported without being
// dereferenced. NULL is reported too, as it is never registered.
ItemPool *FindItemPool(APTR handle, const char *call) {
    ItemPool *pool = static_cast<ItemPool *>(handle);
    std::lock_guard<std::mutex> g(gItemPoolsLock);
    if (ItemPools().count(pool)) return pool;
    ReportMemoryError("%s(0x%08lx): not an item pool", call, (unsigned long)reinterpret_cast<uintptr_t>(handle));
    return nullptr;
}

// Holds the pool's lock for the scope only if the pool was made with protect; otherwise callers
// must keep threads apart themselves.
struct ItemPoolGuard {
    explicit ItemPoolGuard(ItemPool *pool) : lock_(pool->lock, std::defer_lock) {
        if (pool->protect) lock_.lock();
    }
    std::unique_lock<std::mutex> lock_;
};

uintptr_t ItemAt(const ItemPool *pool, const Batch &b, ULONG slot) { return b.base + uintptr_t(slot) * pool->slotSize; }

void CheckItemGuard(const ItemPool *pool, uintptr_t item, const char *call) {
    uintptr_t guard = item + pool->itemSize;
    long damage = GuardDamage(reinterpret_cast<void *>(guard), pool->slotSize - pool->itemSize);
    if (damage >= 0)
        ReportMemoryError("%s(0x%08lx): the guard after this item of %lu bytes was overwritten (at byte %lu past "
                          "its end)",
                          call, (unsigned long)item, (unsigned long)pool->itemSize, (unsigned long)damage);
}

// The batch leaves both indexes along with its memory; a base left in withFree would have
// ItemPoolAlloc look up a batch that is gone.
void FreeBatch(ItemPool *pool, uintptr_t base, const char *call) {
    pool->withFree.erase(base);
    pool->batches.erase(base);
    Release(reinterpret_cast<APTR>(base), Owner::ItemBatch, call);
}

void CollectLocked(ItemPool *pool) {
    // Bases are gathered first because FreeBatch erases from the map this loop walks.
    std::vector<uintptr_t> empty;
    for (const auto &[base, b] : pool->batches)
        if (!b.used) empty.push_back(base);
    for (uintptr_t base : empty) FreeBatch(pool, base, "ItemPoolGC");
    pool->freesSinceGC = 0;
}

APTR ItemPoolAlloc(ExecIFace *, APTR handle) {
    ItemPool *pool = FindItemPool(handle, "ItemPoolAlloc");
    if (!pool) return nullptr;
    ItemPoolGuard guard(pool);
    if (pool->withFree.empty()) {
        ULONG bytes = pool->slotSize * pool->batchSize;
        // MEMF_CLEAR is dropped here because clearing is done per item at hand-out.
        APTR mem = Allocate(bytes, pool->flags & ~MEMF_CLEAR, Owner::ItemBatch, pool->align);
        if (!mem) return nullptr;
        uintptr_t base = reinterpret_cast<uintptr_t>(mem);
        Batch &b = pool->batches[base];
        b.base = base;
        b.inUse.assign(pool->batchSize, false);
        // Pushed from the highest slot down, so a fresh batch hands out slot 0 first. Later the
        // slot freed last is reused first.
        for (ULONG slot = pool->batchSize; slot-- > 0;) {
            b.freeSlots.push_back(slot);
            FillGuard(reinterpret_cast<void *>(ItemAt(pool, b, slot) + pool->itemSize), pool->slotSize - pool->itemSize);
        }
        pool->withFree.insert(base);
    }
    // The lowest-addressed batch with room is used first, which gives higher batches a chance to
    // empty.
    Batch &b = pool->batches[*pool->withFree.begin()];
    ULONG slot = b.freeSlots.back();
    b.freeSlots.pop_back();
    b.inUse[slot] = true;
    b.used++;
    if (b.freeSlots.empty()) pool->withFree.erase(b.base);
    uintptr_t item = ItemAt(pool, b, slot);
    // Needed at every hand-out, since a reused slot still holds the poison written by
    // ItemPoolFree.
    if (pool->clear) memset(reinterpret_cast<void *>(item), 0, pool->itemSize);
    return reinterpret_cast<APTR>(item);
}

void ItemPoolFree(ExecIFace *, APTR handle, APTR itemPtr) {
    if (!itemPtr) return;
    ItemPool *pool = FindItemPool(handle, "ItemPoolFree");
    if (!pool) return;
    ItemPoolGuard guard(pool);
    uintptr_t item = reinterpret_cast<uintptr_t>(itemPtr);
    // upper_bound gives the first batch above the item, so the one before it is the only
    // candidate. An item below every batch stays at begin() and fails the range test.
    auto it = pool->batches.upper_bound(item);
    if (it != pool->batches.begin()) --it;
    bool inBatch = it != pool->batches.end() && item >= it->first &&
                   item - it->first < uintptr_t(pool->slotSize) * pool->batchSize;
    // With slots of 48 bytes, offset 96 is slot 2, while offset 100 leaves 4 over and is refused.
    if (!inBatch || (item - it->first) % pool->slotSize) {
        ReportMemoryError("ItemPoolFree(0x%08lx): not an item of item pool 0x%08lx", (unsigned long)item,
                          (unsigned long)reinterpret_cast<uintptr_t>(pool));
        return;
    }
    Batch &b = it->second;
    ULONG slot = ULONG((item - b.base) / pool->slotSize);
    if (!b.inUse[slot]) {
        ReportMemoryError("ItemPoolFree(0x%08lx): double free of an item of item pool 0x%08lx", (unsigned long)item,
                          (unsigned long)reinterpret_cast<uintptr_t>(pool));
        return;
    }
    // Damage is reported, but the free still goes through.
    CheckItemGuard(pool, item, "ItemPoolFree");
    // Only the item's own bytes are poisoned; the guard keeps its pattern for the slot's next use.
    Poison(itemPtr, pool->itemSize);
    b.inUse[slot] = false;
    b.freeSlots.push_back(slot);
    b.used--;
    pool->withFree.insert(b.base);
    // Must come last: the collection may free the batch that b refers to.
    if (pool->gcPolicy == ITEMGC_AFTERCOUNT && ++pool->freesSinceGC >= pool->gcAfter) CollectLocked(pool);
}

void FlushLocked(ItemPool *pool, const char *call) {
    std::vector<uintptr_t> bases;
    for (const auto &[base, b] : pool->batches) {
        // Only items in use are checked; freed ones had their guard checked when they came back.
        for (ULONG slot = 0; slot < pool->batchSize; slot++)
            if (b.inUse[slot]) CheckItemGuard(pool, ItemAt(pool, b, slot), call);
        bases.push_back(base);
    }
    for (uintptr_t base : bases) FreeBatch(pool, base, call);
    pool->freesSinceGC = 0;
}

void ItemPoolFlush(ExecIFace *, APTR handle) {
    if (ItemPool *pool = FindItemPool(handle, "ItemPoolFlush")) {
        ItemPoolGuard guard(pool);
        FlushLocked(pool, "ItemPoolFlush");
    }
}

void ItemPoolGC(ExecIFace *, APTR handle) {
    if (ItemPool *pool = FindItemPool(handle, "ItemPoolGC")) {
        ItemPoolGuard guard(pool);
        CollectLocked(pool);
    }
}

} // namespace

APTR NewItemPool(const TagItem *tags) {
    ULONG itemSize = GetTag(ASOITEM_ItemSize, 0, tags);
    // The upper limit also keeps the slot size sum below from wrapping in 32 bits.
    if (!itemSize || itemSize > 0x10000000u) {
        KernelLog("AllocSysObject: an item pool needs an item size (ASOITEM_ItemSize) of 1 to 256 MiB, not %lu\n",
                  (unsigned long)itemSize);
        return nullptr;
    }
    ULONG flags = GetTag(ASOITEM_MFlags, MEMF_PRIVATE, tags);
    ULONG align = (flags & MEMF_HWALIGNED) ? 32 : 16;
    // Rounding to align keeps every slot aligned, given an aligned base. An item of 20 bytes takes
    // 20 + 16 = 36, rounded to 48, so its guard is 28 bytes long and a default batch holds 4096 /
    // 48 = 85 items.
    ULONG slotSize = AlignUp(itemSize + kGuardBytes, align);
    // Without a batch size a batch is about 4 KiB, and at least one item.
    ULONG batchSize = GetTag(ASOITEM_BatchSize, 0, tags);
    if (!batchSize) batchSize = slotSize >= 4096 ? 1 : 4096 / slotSize;
    // Computed in 64 bits; passing this test means the 32-bit product in ItemPoolAlloc cannot
    // overflow.
    if (uint64_t(batchSize) * slotSize > 0x40000000u) {
        KernelLog("AllocSysObject: item pool batches of %lu items of %lu bytes are too large\n",
                  (unsigned long)batchSize, (unsigned long)itemSize);
        return nullptr;
    }
    APTR mem = Allocate(sizeof(ItemPool), MEMF_CLEAR, Owner::ItemPool);
    if (!mem) return nullptr;
    // Built in place in memory from Allocate, so DeleteItemPool must run the destructor by hand
    // before Release.
    ItemPool *pool = new (mem) ItemPool;
    pool->flags = flags;
    pool->itemSize = itemSize;
    pool->slotSize = slotSize;
    pool->batchSize = batchSize;
    pool->align = align;
    pool->gcPolicy = GetTag(ASOITEM_GCPolicy, ITEMGC_NONE, tags);
    pool->gcAfter = GetTag(ASOITEM_GCParameter, 0, tags);
    // A missing or zero parameter means a collection after as many frees as a batch has items.
    if (!pool->gcAfter) pool->gcAfter = batchSize;
    pool->clear = GetTag(ASOITEM_Clear, FALSE, tags) || (flags & MEMF_CLEAR);
    pool->protect = GetTag(ASOITEM_Protected, FALSE, tags);
    std::lock_guard<std::mutex> g(gItemPoolsLock);
    // Registered last, once every field is set, because a registered handle is accepted by the
    // other calls.
    ItemPools().insert(pool);
    return pool;
}

void DeleteItemPool(APTR handle) {
    if (!handle) return;
    ItemPool *pool = FindItemPool(handle, "FreeSysObject");
    if (!pool) return;
    {
        std::lock_guard<std::mutex> g(gItemPoolsLock);
        // Unregistered before the flush, so later lookups of this handle are reported instead of
        // reaching a dying pool.
        ItemPools().erase(pool);
    }
    {
        // The inner scope ends the guard before the destructor runs, as the guard would otherwise
        // unlock a mutex that no longer exists.
        ItemPoolGuard guard(pool);
        FlushLocked(pool, "FreeSysObject");
    }
    pool->~ItemPool();
    Release(pool, Owner::ItemPool, "FreeSysObject");
}

void InstallItemPoolMethods(ExecIFace *i) {
    i->ItemPoolAlloc.fn = ItemPoolAlloc;
    i->ItemPoolFree.fn = ItemPoolFree;
    i->ItemPoolFlush.fn = ItemPoolFlush;
    i->ItemPoolGC.fn = ItemPoolGC;
}

} // namespace tavro::memory
