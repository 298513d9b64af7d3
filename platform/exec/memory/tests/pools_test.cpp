// Memory pools and item pools: puddles and the threshold, whole-pool deletion and
// flushing, cleared blocks, misuse reports, concurrent use of protected pools.
#include <system_fixture.h>
#include "../../tests/memory_checks.h"
#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using tavro::testing::ExpectReported;
using tavro::testing::SystemTest;

namespace {

// Checks pools by counting: a test notes tavro::LiveAllocations(), allocates and frees through
// IExec, and compares the count, so pools, puddles and batches show up as single allocations.
// Deliberate misuse is passed to ExpectReported as a lambda, with a piece of the text the report
// must contain. FailAllocationAfter(0) is set right before the call that has to run out of memory.
// Tests that end by comparing with the starting count also prove that deleting a pool takes
// leftover blocks or items with it.
class Pools : public SystemTest {};
class ItemPools : public SystemTest {};

// An empty range counts as a match, so n must be above zero for the check to mean anything.
bool AllBytes(const void *p, size_t n, UBYTE value) {
    const UBYTE *b = static_cast<const UBYTE *>(p);
    return std::all_of(b, b + n, [value](UBYTE c) { return c == value; });
}

// Tag values travel as ULONG, so a pointer passed as one must fit in that type.
ULONG Ptr(const void *p) { return ULONG(reinterpret_cast<uintptr_t>(p)); }

TEST_F(Pools, ShapesThatCannotWorkAreRefused) {
    EXPECT_EQ(IExec->CreatePool(MEMF_ANY, 0, 0), nullptr);
    EXPECT_EQ(IExec->CreatePool(MEMF_ANY, 1024, 2048), nullptr) << "threshold above the puddle size";
    // A refused shape is an ordinary null result and must not be counted as a memory error.
    EXPECT_EQ(tavro::MemoryErrors(), 0UL);
}

TEST_F(Pools, DeletingAPoolWithBlocksInItFreesEverything) {
    long before = tavro::LiveAllocations();
    APTR pool = IExec->CreatePool(MEMF_SHARED | MEMF_CLEAR, 2008, 1024);
    ASSERT_NE(pool, nullptr);
    std::vector<std::pair<UBYTE *, ULONG>> blocks;
    for (ULONG i = 0; i < 200; i++) {
        // Sizes run from 1 to 1024 and so never pass the threshold: i = 27 gives 1 + 999 = 1000, i
        // = 28 gives 1 + 1036 % 1024 = 13.
        ULONG size = 1 + (i * 37) % 1024;
        // Blocks 0, 3, 6 and so on come from AllocVecPooled, so both kinds lie side by side in the
        // same pool.
        auto *p = static_cast<UBYTE *>(i % 3 ? IExec->AllocPooled(pool, size) : IExec->AllocVecPooled(pool, size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        EXPECT_TRUE(AllBytes(p, size, 0));
        EXPECT_NE(IExec->TypeOfMem(p), 0u);
        // i stays below 200, so each block gets a byte value of its own and an overlap with
        // another block becomes visible.
        memset(p, int(i), size);
        blocks.push_back({p, size});
    }
    // These three exceed the threshold of 1024; they are never filled, which is why the next check
    // stops at 200.
    for (ULONG size : {1025u, 5000u, 70000u}) blocks.push_back({static_cast<UBYTE *>(IExec->AllocPooled(pool, size)), size});
    // Checked only after all allocations are made, so damage done to an early block by a later one
    // is caught.
    for (size_t i = 0; i < 200; i++) EXPECT_TRUE(AllBytes(blocks[i].first, blocks[i].second, UBYTE(i))) << "block " << i;
    // One allocation is the pool itself; anything beyond that is memory holding blocks.
    EXPECT_GT(tavro::LiveAllocations(), before + 1);
    IExec->DeletePool(pool);
    EXPECT_EQ(tavro::LiveAllocations(), before);
    IExec->DeletePool(nullptr);
}

TEST_F(Pools, SmallBlocksShareAPuddleAndLargeOnesGetTheirOwn) {
    APTR pool = IExec->CreatePool(MEMF_ANY, 4096, 1024);
    ASSERT_NE(pool, nullptr);
    // Taken after CreatePool, so this baseline already includes the pool.
    long empty = tavro::LiveAllocations();
    APTR a = IExec->AllocPooled(pool, 100);
    EXPECT_EQ(tavro::LiveAllocations(), empty + 1) << "the first block makes a puddle";
    APTR b = IExec->AllocPooled(pool, 100);
    APTR c = IExec->AllocPooled(pool, 1024);
    // 100 + 100 + 1024 bytes fit in one puddle of 4096, and a block of exactly the threshold still
    // counts as small.
    EXPECT_EQ(tavro::LiveAllocations(), empty + 1) << "blocks up to the threshold share it";
    // 1025 and 3000 would both fit in a 4096-byte puddle; it is the threshold, not the room left,
    // that gives them their own memory.
    APTR big1 = IExec->AllocPooled(pool, 1025);
    APTR big2 = IExec->AllocPooled(pool, 3000);
    EXPECT_EQ(tavro::LiveAllocations(), empty + 3) << "each block above the threshold has its own";
    IExec->FreePooled(pool, big1, 1025);
    EXPECT_EQ(tavro::LiveAllocations(), empty + 2);
    IExec->FreePooled(pool, a, 100);
    IExec->FreePooled(pool, b, 100);
    IExec->FreePooled(pool, c, 1024);
    // The one allocation left over the baseline is big2.
    EXPECT_EQ(tavro::LiveAllocations(), empty + 1) << "an empty puddle is given back";
    IExec->FreePooled(pool, big2, 3000);
    EXPECT_EQ(tavro::LiveAllocations(), empty);

    // A threshold as large as the puddle still fits a fresh puddle.
    APTR wide = IExec->CreatePool(MEMF_HWALIGNED, 8192, 8192);
    APTR p = IExec->AllocPooled(wide, 8192);
    ASSERT_NE(p, nullptr);
    // MEMF_HWALIGNED is held to 32 bytes here, where the plain pools above are checked for 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    IExec->DeletePool(wide);
    IExec->DeletePool(pool);
}

TEST_F(Pools, ClearedPoolsClearEveryBlockAgainAndFlushKeepsThePool) {
    long before = tavro::LiveAllocations();
    APTR pool = IExec->CreatePool(MEMF_CLEAR, 1024, 512);
    auto *p = static_cast<UBYTE *>(IExec->AllocPooled(pool, 200));
    // Dirties the block, so that the zero check on q means something if the same memory is handed
    // out again.
    memset(p, 0xFF, 200);
    IExec->FreePooled(pool, p, 200);
    auto *q = static_cast<UBYTE *>(IExec->AllocPooled(pool, 200));
    EXPECT_TRUE(AllBytes(q, 200, 0));
    // Left allocated on purpose: with q below the threshold of 512 and this block above it, the
    // flush has both kinds to free.
    IExec->AllocVecPooled(pool, 3000);
    IExec->FlushPool(pool);
    EXPECT_EQ(tavro::LiveAllocations(), before + 1) << "only the pool itself is left";
    auto *r = static_cast<UBYTE *>(IExec->AllocVecPooled(pool, 64));
    ASSERT_NE(r, nullptr);
    IExec->FreeVecPooled(pool, r);
    IExec->DeletePool(pool);
    EXPECT_EQ(tavro::LiveAllocations(), before);
}

TEST_F(Pools, MisuseIsReported) {
    // With a threshold of 256, the 40-byte blocks below come from puddles and the 600-byte one has
    // its own memory, so guards are tested on both paths.
    APTR pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_Puddle, 1024, ASOPOOL_Threshold, 256, ASOPOOL_Name,
                                          Ptr("List.kel pool"), TAG_DONE);
    APTR other = IExec->CreatePool(MEMF_ANY, 1024, 256);
    ASSERT_NE(pool, nullptr);
    ExpectReported([&] {
        APTR p = IExec->AllocPooled(pool, 40);
        IExec->FreePooled(pool, p, 40);
        IExec->FreePooled(pool, p, 40);
    }, "double free of a block of pool");
    ExpectReported([&] { IExec->FreePooled(pool, IExec->AllocPooled(pool, 40), 48); }, "has 40 bytes");
    ExpectReported([&] { IExec->FreePooled(other, IExec->AllocPooled(pool, 40), 40); }, "not a block of pool");
    ExpectReported([&] {
        auto *p = static_cast<UBYTE *>(IExec->AllocPooled(pool, 40));
        // Index 40 is the first byte after the block; the damage is looked for when the block is
        // freed.
        p[40] = 1;
        IExec->FreePooled(pool, p, 40);
    }, "guard after this block of 40 bytes in pool");
    ExpectReported([&] {
        auto *p = static_cast<UBYTE *>(IExec->AllocPooled(pool, 600)); // above the threshold
        p[600] = 1;
        IExec->FreePooled(pool, p, 600);
    }, "guard after");
    APTR vec = IExec->AllocVecPooled(pool, 40);
    ExpectReported([&] { IExec->FreePooled(pool, vec, 40); }, "came from AllocVecPooled");
    // The mismatched free above must leave the block allocated, or this correct one would be a
    // double free.
    IExec->FreeVecPooled(pool, vec);
    ExpectReported([&] { IExec->AllocPooled(&vec, 40); }, "not a memory pool");
    // Here the damage is found by DeletePool, without the block being freed first. This uses up
    // the second pool, so tests that need it have to come earlier.
    ExpectReported([&] {
        auto *p = static_cast<UBYTE *>(IExec->AllocPooled(other, 40));
        p[-1] = 1;
        IExec->DeletePool(other);
    }, "guard before");
    ExpectReported([&] { IExec->FreeSysObject(ASOT_MEMPOOL, &vec); }, "not a memory pool");
    // Reports name the pool.
    ExpectReported([&] { IExec->FreePooled(pool, reinterpret_cast<UBYTE *>(vec) + 4, 40); }, "\"List.kel pool\"");
    IExec->FreeSysObject(ASOT_MEMPOOL, pool);
}

TEST_F(Pools, AProtectedPoolServesSeveralThreadsAtOnce) {
    long before = tavro::LiveAllocations();
    APTR pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_MFlags, MEMF_SHARED | MEMF_CLEAR, ASOPOOL_Puddle,
                                          8192, ASOPOOL_Threshold, 8192, ASOPOOL_Protected, TRUE, ASOPOOL_Name,
                                          Ptr("vidcore.library pool"), TAG_DONE);
    ASSERT_NE(pool, nullptr);
    // The seed is a by-value parameter, so each thread steps its own sequence and the threads
    // share only the pool.
    auto work = [pool](unsigned seed) {
        std::vector<std::pair<UBYTE *, ULONG>> held;
        for (int i = 0; i < 1500; i++) {
            seed = seed * 1103515245u + 12345u;
            // Sizes from 1 to 10000 straddle the threshold of 8192, so threads mix puddle blocks
            // with separate ones. The shift drops the low bits, which repeat quickly in this kind
            // of generator.
            ULONG size = 1 + (seed >> 16) % 10000;
            auto *p = static_cast<UBYTE *>(IExec->AllocPooled(pool, size));
            if (!p) continue;
            memset(p, int(seed), size);
            held.push_back({p, size});
            // The seventh block pushes out the oldest, so a thread ends with at most six blocks,
            // which are left for the pool's deletion.
            if (held.size() > 6) {
                IExec->FreePooled(pool, held.front().first, held.front().second);
                held.erase(held.begin());
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; t++) threads.emplace_back(work, t + 1);
    // All threads must be finished before the pool is freed, since they allocate from it until
    // their last round.
    for (auto &t : threads) t.join();
    IExec->FreeSysObject(ASOT_MEMPOOL, pool); // frees what the threads left in it
    EXPECT_EQ(tavro::LiveAllocations(), before);
}

TEST_F(Pools, AFailedPuddleLeavesThePoolUsable) {
    long before = tavro::LiveAllocations();
    APTR pool = IExec->CreatePool(MEMF_ANY, 1024, 512);
    // Set after the pool exists, so the failure strikes the puddle that the first block needs.
    tavro::FailAllocationAfter(0);
    EXPECT_EQ(IExec->AllocPooled(pool, 100), nullptr);
    EXPECT_EQ(tavro::LiveAllocations(), before + 1);
    // The failure applies to one allocation only; the same request succeeds without any reset.
    EXPECT_NE(IExec->AllocPooled(pool, 100), nullptr);
    IExec->DeletePool(pool);
    EXPECT_EQ(tavro::LiveAllocations(), before);
}

// Makes a protected item pool that clears its items. With the default policy nothing is collected
// by itself, so batch counts stay predictable until ItemPoolGC or a flush.
APTR NewItemPool(ULONG itemSize, ULONG batch, ULONG policy = ITEMGC_NONE, ULONG parameter = 0, ULONG flags = MEMF_PRIVATE) {
    // The item size and clear tags are 0x8000000B and 0x80000012.
    return IExec->AllocSysObjectTags(ASOT_ITEMPOOL, 0x8000000Bu, itemSize, ASOITEM_BatchSize, batch, 0x80000012u, 1,
                                     ASOITEM_GCPolicy, policy, ASOITEM_GCParameter, parameter, ASOITEM_MFlags, flags,
                                     ASOITEM_Protected, TRUE, TAG_DONE);
}

TEST_F(ItemPools, ItemsComeInBatchesAndAreClearedEachTime) {
    long before = tavro::LiveAllocations();
    APTR pool = NewItemPool(32, 10);
    ASSERT_NE(pool, nullptr);
    std::vector<UBYTE *> items;
    for (int i = 0; i < 25; i++) {
        auto *item = static_cast<UBYTE *>(IExec->ItemPoolAlloc(pool));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(item) % 16, 0u);
        EXPECT_TRUE(AllBytes(item, 32, 0));
        // Dirties every item, so a reused one that was not cleared would fail the check further
        // down.
        memset(item, 0xFF, 32);
        items.push_back(item);
    }
    EXPECT_EQ(std::set<UBYTE *>(items.begin(), items.end()).size(), 25u);
    // 25 items at ten to a batch need three batches, the last one half used.
    EXPECT_EQ(tavro::LiveAllocations(), before + 1 + 3) << "the pool and three batches of ten";
    IExec->ItemPoolFree(pool, items[3]);
    auto *again = static_cast<UBYTE *>(IExec->ItemPoolAlloc(pool));
    EXPECT_TRUE(AllBytes(again, 32, 0));
    // Takes the place of the freed pointer, so the loop below frees each item exactly once.
    items[3] = again;

    for (UBYTE *item : items) IExec->ItemPoolFree(pool, item);
    EXPECT_EQ(tavro::LiveAllocations(), before + 1 + 3) << "batches stay until collected";
    IExec->ItemPoolGC(pool);
    EXPECT_EQ(tavro::LiveAllocations(), before + 1);
    IExec->FreeSysObject(ASOT_ITEMPOOL, pool);
    EXPECT_EQ(tavro::LiveAllocations(), before);
}

TEST_F(ItemPools, CollectionAfterACountAndFlushOfEverything) {
    long before = tavro::LiveAllocations();
    APTR pool = NewItemPool(146, 4, ITEMGC_AFTERCOUNT, 4);
    std::vector<APTR> items;
    for (int i = 0; i < 8; i++) items.push_back(IExec->ItemPoolAlloc(pool));
    // Eight items at four to a batch make two batches, plus the pool.
    EXPECT_EQ(tavro::LiveAllocations(), before + 3);
    for (int i = 0; i < 3; i++) IExec->ItemPoolFree(pool, items[i]);
    EXPECT_EQ(tavro::LiveAllocations(), before + 3);
    // Items 0 to 3 fill the first batch, so this free both empties it and reaches the count of 4.
    // The second batch stays because items 4 to 7 are still out.
    IExec->ItemPoolFree(pool, items[3]); // the fourth free collects the empty batch
    EXPECT_EQ(tavro::LiveAllocations(), before + 2);
    // Items 4 to 7 were never freed; their pointers are dead after this.
    IExec->ItemPoolFlush(pool);
    EXPECT_EQ(tavro::LiveAllocations(), before + 1) << "a flush frees every item at once";
    EXPECT_NE(IExec->ItemPoolAlloc(pool), nullptr) << "the pool is still usable";
    IExec->FreeSysObject(ASOT_ITEMPOOL, pool);
    EXPECT_EQ(tavro::LiveAllocations(), before);
}

TEST_F(ItemPools, ExecutableItemsRun) {
    APTR pool = NewItemPool(16384 + 64, 2, ITEMGC_NONE, 0, MEMF_EXECUTABLE);
    auto *code = static_cast<ULONG *>(IExec->ItemPoolAlloc(pool));
    ASSERT_NE(code, nullptr);
    EXPECT_NE(IExec->TypeOfMem(code) & MEMF_EXECUTABLE, 0u);
    code[0] = 0x38600000u | 99; // li r3,99
    code[1] = 0x4E800020u;      // blr
    // The new instructions must leave the data cache and old ones must leave the instruction cache
    // before the jump, or the processor could run stale bytes. Eight bytes cover both
    // instructions.
    IExec->CacheClearE(code, 8, CACRF_ClearD | CACRF_ClearI);
    // The calling convention returns an int in r3, the register the first instruction loads.
    EXPECT_EQ(reinterpret_cast<int (*)()>(code)(), 99);
    IExec->FreeSysObject(ASOT_ITEMPOOL, pool);
}

TEST_F(ItemPools, MisuseAndBadShapesAreReported) {
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_ITEMPOOL, ASOITEM_BatchSize, 4, TAG_DONE), nullptr) << "no item size";
    APTR pool = NewItemPool(32, 4);
    // Same shape as the first pool, so a refusal has to rest on which pool owns the item and not
    // on its size.
    APTR other = NewItemPool(32, 4);
    ExpectReported([&] {
        APTR item = IExec->ItemPoolAlloc(pool);
        IExec->ItemPoolFree(pool, item);
        IExec->ItemPoolFree(pool, item);
    }, "double free of an item");
    ExpectReported([&] { IExec->ItemPoolFree(other, IExec->ItemPoolAlloc(pool)); }, "not an item of item pool");
    ExpectReported([&] { IExec->ItemPoolFree(pool, static_cast<UBYTE *>(IExec->ItemPoolAlloc(pool)) + 4); },
                   "not an item of item pool");
    ExpectReported([&] {
        auto *item = static_cast<UBYTE *>(IExec->ItemPoolAlloc(pool));
        // Even a zero written just past the item must be noticed.
        item[32] = 0;
        IExec->ItemPoolFree(pool, item);
    }, "guard after this item of 32 bytes");
    ExpectReported([&] { IExec->ItemPoolAlloc(&other); }, "not an item pool");
    // No item has been taken from this pool yet, so its next allocation needs a batch and meets
    // the failure.
    tavro::FailAllocationAfter(0);
    EXPECT_EQ(IExec->ItemPoolAlloc(other), nullptr) << "no memory for a batch";
    EXPECT_NE(IExec->ItemPoolAlloc(other), nullptr);
    IExec->FreeSysObject(ASOT_ITEMPOOL, pool);
    IExec->FreeSysObject(ASOT_ITEMPOOL, other);
}

} // namespace
