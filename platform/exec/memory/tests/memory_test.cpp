// The checked allocator: attributes, alignment, the chip and executable arenas, the
// address limit, misuse reports, the live counters, failure injection, cache records
// and named memory.
#include <system_fixture.h>
#include "../../tests/memory_checks.h"
#include <task_harness.h>
#include <tavro/memory_faults.h>
#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <thread>
#include <vector>

using tavro::testing::ExpectReported;
using tavro::testing::SystemTest;

namespace {

class Memory : public SystemTest {};

// The first address past the 2 GB that blocks may occupy. A block may end exactly here, so the
// tests compare address plus size with "less or equal".
constexpr uintptr_t kLimit = 0x80000000u;

bool AllBytes(const void *p, size_t n, UBYTE value) {
    const UBYTE *b = static_cast<const UBYTE *>(p);
    return std::all_of(b, b + n, [value](UBYTE c) { return c == value; });
}

TEST_F(Memory, AttributesAlignmentAndTypeForEverySizeAndKind) {
    struct Case {
        ULONG flags;
        ULONG align;
        bool chip;
    } cases[] = {
        {MEMF_ANY, 16, false},
        {MEMF_PUBLIC | MEMF_CLEAR, 16, false},
        {MEMF_SHARED | MEMF_CLEAR, 16, false},
        {MEMF_PRIVATE, 16, false},
        {MEMF_FAST | MEMF_24BITDMA, 16, false},
        {MEMF_HWALIGNED | MEMF_CLEAR, 32, false},
        {MEMF_EXECUTABLE | MEMF_CLEAR, 16, false},
        {MEMF_VIRTUAL | MEMF_REVERSE | MEMF_NO_EXPUNGE, 16, false},
        {MEMF_CHIP | MEMF_CLEAR, 16, true},
        {MEMF_CHIP | MEMF_HWALIGNED | MEMF_CLEAR, 32, true},
    };
    // The sizes lie below, at and above the 16-byte alignment, and go from one byte to several
    // pages.
    const ULONG sizes[] = {1, 3, 16, 100, 4096, 300000};
    struct Live {
        UBYTE *p;
        ULONG size;
        bool vec;
    };
    // All 120 blocks (10 kinds, 6 sizes, 2 calls) stay allocated until the loops end, so that the
    // overlap and content checks below see them side by side.
    std::vector<Live> blocks;
    for (const Case &c : cases) {
        for (ULONG size : sizes) {
            for (bool vec : {true, false}) {
                SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags << std::dec << " size " << size
                                                << (vec ? " AllocVec" : " AllocMem"));
                auto *p = static_cast<UBYTE *>(vec ? IExec->AllocVec(size, c.flags) : IExec->AllocMem(size, c.flags));
                ASSERT_NE(p, nullptr);
                uintptr_t a = reinterpret_cast<uintptr_t>(p);
                EXPECT_EQ(a % c.align, 0u);
                EXPECT_LE(a + size, kLimit);
                if (c.flags & MEMF_CLEAR) {
                    EXPECT_TRUE(AllBytes(p, size, 0));
                }
                // The type must be known for the first, a middle and the last byte. With size 1
                // all three are the same address; with size 3 they are p, p + 1 and p + 2.
                for (const UBYTE *at : {p, p + size / 2, p + size - 1}) {
                    ULONG type = IExec->TypeOfMem(at);
                    EXPECT_NE(type, 0u);
                    EXPECT_EQ((type & MEMF_CHIP) != 0, c.chip);
                    EXPECT_EQ((type & MEMF_FAST) != 0, !c.chip);
                }
                // The addresses on both sides must be unknown to TypeOfMem, so two blocks may not
                // touch without something between them.
                EXPECT_EQ(IExec->TypeOfMem(p + size), 0u) << "just past the block";
                EXPECT_EQ(IExec->TypeOfMem(p - 1), 0u) << "just before the block";
                // Exactly the requested bytes are filled. A later block that is cleared or filled
                // over this one changes the pattern, which is read back once all blocks exist.
                memset(p, 0xA5, size);
                blocks.push_back({p, size, vec});
            }
        }
    }
    // Once sorted by address, comparing neighbours is enough: if each block ends at or before the
    // start of the next, no two of them overlap.
    std::sort(blocks.begin(), blocks.end(), [](const Live &x, const Live &y) { return x.p < y.p; });
    for (size_t i = 1; i < blocks.size(); i++)
        EXPECT_LE(blocks[i - 1].p + blocks[i - 1].size, blocks[i].p) << "blocks overlap";
    for (const Live &b : blocks) {
        EXPECT_TRUE(AllBytes(b.p, b.size, 0xA5)) << "a block was written by another";
        if (b.vec) IExec->FreeVec(b.p);
        else IExec->FreeMem(b.p, b.size);
    }
    int local = 0;
    EXPECT_EQ(IExec->TypeOfMem(&local), 0u) << "memory the kernel did not hand out";
}

TEST_F(Memory, NothingAskedNothingGivenAndImpossibleRequestsFailQuietly) {
    EXPECT_EQ(IExec->AllocVec(0, MEMF_CLEAR), nullptr);
    EXPECT_EQ(IExec->AllocMem(0, 0), nullptr);
    // So close to the top of 32 bits that adding to the size would wrap: 0xFFFFFFF0 + 32 is 0x10.
    // The request must be refused, not served with a tiny block.
    EXPECT_EQ(IExec->AllocVec(0xFFFFFFF0u, 0), nullptr);
    EXPECT_EQ(IExec->AllocMem(0x90000000u, MEMF_CHIP), nullptr);
    // Freeing null does nothing for either call, whatever size goes with it, and must not count as
    // an error.
    IExec->FreeVec(nullptr);
    IExec->FreeMem(nullptr, 100);
    EXPECT_EQ(tavro::MemoryErrors(), 0UL);
}

TEST_F(Memory, EveryAddressStaysBelowTheLimitUnderLoad) {
    std::vector<APTR> blocks;
    // 96 blocks of 1 MB: every eighth one, starting with the first, is executable, which makes 12
    // executable and 84 ordinary blocks.
    for (int i = 0; i < 96; i++) blocks.push_back(IExec->AllocVec(1u << 20, i % 8 ? MEMF_ANY : MEMF_EXECUTABLE));
    for (APTR p : blocks) {
        ASSERT_NE(p, nullptr);
        EXPECT_LE(reinterpret_cast<uintptr_t>(p) + (1u << 20), kLimit);
    }
    for (APTR p : blocks) IExec->FreeVec(p);
}

TEST_F(Memory, ChipArenaIsSeparateAndHasItsOwnSize) {
    const ULONG arena = 16u << 20;
    EXPECT_EQ(IExec->AvailMem(MEMF_CHIP | MEMF_TOTAL), arena);
    EXPECT_GT(IExec->AvailMem(MEMF_ANY | MEMF_TOTAL), arena);
    EXPECT_EQ(IExec->AvailMem(MEMF_CHIP | MEMF_FAST), 0u) << "no memory is both";

    // With 15 MB of the 16 MB arena taken, at most 1 MB is left, so the request for 2 MB below has
    // to fail. The free amount is compared with "less or equal" because a block may cost more than
    // its own size.
    ULONG before = IExec->AvailMem(MEMF_CHIP);
    APTR big = IExec->AllocVec(15u << 20, MEMF_CHIP);
    ASSERT_NE(big, nullptr);
    EXPECT_LE(IExec->AvailMem(MEMF_CHIP), before - (15u << 20));
    EXPECT_LE(IExec->AvailMem(MEMF_CHIP | MEMF_LARGEST), IExec->AvailMem(MEMF_CHIP));
    EXPECT_EQ(IExec->AllocVec(2u << 20, MEMF_CHIP), nullptr) << "the chip arena is full";
    APTR fast = IExec->AllocVec(2u << 20, MEMF_ANY);
    ASSERT_NE(fast, nullptr) << "other memory does not come from the chip arena";
    EXPECT_EQ(IExec->TypeOfMem(fast) & MEMF_CHIP, 0u);
    IExec->FreeVec(fast);
    IExec->FreeVec(big);
    // Freed chip memory is usable again at once, even while freed blocks are held back.
    APTR again = IExec->AllocVec(15u << 20, MEMF_CHIP);
    EXPECT_NE(again, nullptr);
    IExec->FreeVec(again);
    EXPECT_EQ(tavro::MemoryErrors(), 0UL);
}

// The arenas are there even when the process first asks for executable or chip memory
// after the host has used up every address below the limit (a long test run, a big
// system): they are mapped while low addresses are still free.
TEST_F(Memory, ExecutableAndChipMemoryOutlastTheHostsLowAddresses) {
    // PROT_NONE and MAP_NORESERVE take up addresses without using real memory. The sizes go from
    // large to small, so that the 1 MB and 64 KB mappings fill the gaps the 16 MB ones could not.
    std::vector<std::pair<void *, size_t>> fillers;
    for (size_t size : {size_t(16) << 20, size_t(1) << 20, size_t(64) << 10}) {
        for (int k = 0; k < 4096; k++) {
            void *p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p == MAP_FAILED) break;
            fillers.push_back({p, size});
            // A mapping at or above the limit is taken as the sign that no gap of this size is
            // left below it, so the next smaller size is tried. That mapping is recorded first,
            // which lets the assertion after the loops look at the last entry.
            if (reinterpret_cast<uintptr_t>(p) >= kLimit) break;
        }
    }
    ASSERT_FALSE(fillers.empty());
    ASSERT_GE(reinterpret_cast<uintptr_t>(fillers.back().first), kLimit) << "the low addresses did not fill up";
    APTR code = IExec->AllocVec(4096, MEMF_EXECUTABLE);
    APTR chip = IExec->AllocVec(4096, MEMF_CHIP);
    // The fillers are unmapped before any result is checked, so the checks and the frees run with
    // low addresses available again.
    for (const auto &[p, size] : fillers) munmap(p, size);
    EXPECT_NE(code, nullptr);
    EXPECT_NE(chip, nullptr);
    // A null pointer would pass this comparison and the next, which is why null is checked
    // separately.
    EXPECT_LE(reinterpret_cast<uintptr_t>(code) + 4096, kLimit);
    EXPECT_LE(reinterpret_cast<uintptr_t>(chip) + 4096, kLimit);
    IExec->FreeVec(code);
    IExec->FreeVec(chip);
}

typedef int (*IntFunction)();

// li r3,value; blr
void WriteReturn(ULONG *code, int value) {
    // The low 16 bits of the value become the immediate operand: 42 gives 0x3860002A. The
    // instruction sign-extends it, so only values from -32768 to 32767 come back unchanged. r3 is
    // the register a PowerPC function returns its result in.
    code[0] = 0x38600000u | (ULONG(value) & 0xFFFF);
    code[1] = 0x4E800020u;
}

TEST_F(Memory, ExecutableMemoryRunsAndCacheOperationsAreRecorded) {
    // Discards what was recorded earlier, so that the count of three below covers this test's own
    // calls.
    tavro::TakeCacheOps();
    auto *code = static_cast<ULONG *>(IExec->AllocVec(64, MEMF_EXECUTABLE | MEMF_CLEAR));
    ASSERT_NE(code, nullptr);
    EXPECT_NE(IExec->TypeOfMem(code) & MEMF_EXECUTABLE, 0u);
    WriteReturn(code, 42);
    // Eight bytes cover the two instructions just written. The new code must be flushed from the
    // data cache and dropped from the instruction cache before it is called, or the processor
    // could run stale contents.
    IExec->CacheClearE(code, 8, CACRF_ClearD | CACRF_ClearI);
    EXPECT_EQ(reinterpret_cast<IntFunction>(code)(), 42);
    // Patched code runs as patched once the instruction cache is cleared.
    WriteReturn(code, 7);
    IExec->CacheClearU();
    EXPECT_EQ(reinterpret_cast<IntFunction>(code)(), 7);
    IExec->CacheClearE(code, 64, CACRF_InvalidateD);

    std::vector<tavro::CacheOp> ops = tavro::TakeCacheOps();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].address, code);
    EXPECT_EQ(ops[0].length, 8u);
    EXPECT_EQ(ops[0].flags, CACRF_ClearD | CACRF_ClearI);
    // CacheClearU takes no range; it is recorded as a null address with the greatest length,
    // meaning all of memory.
    EXPECT_EQ(ops[1].address, nullptr);
    EXPECT_EQ(ops[1].length, 0xFFFFFFFFu);
    EXPECT_EQ(ops[2].flags, CACRF_InvalidateD);
    EXPECT_TRUE(tavro::TakeCacheOps().empty()) << "a take empties the record";
    IExec->FreeVec(code);
}

TEST_F(Memory, TaggedAllocationAlignsFillsAndRejectsBadAlignment) {
    for (ULONG tag : {AVT_Alignment, AVT_PhysicalAlignment}) {
        // The size of 4104 is not a multiple of the alignment, so the start has to be aligned on
        // its own account. The fill value is not zero, which tells it apart from ordinary
        // clearing.
        TagItem tags[] = {{AVT_Type, MEMF_SHARED}, {AVT_Contiguous, TRUE}, {AVT_Lock, TRUE},
                          {tag, 65536},            {AVT_ClearWithValue, 0xAB}, {TAG_DONE, 0}};
        auto *p = static_cast<UBYTE *>(IExec->AllocVecTagList(4104, tags));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 65536, 0u);
        EXPECT_TRUE(AllBytes(p, 4104, 0xAB));
        IExec->FreeVec(p);
    }
    // 48 is a multiple of 16 but not a power of two, and must be refused.
    TagItem odd[] = {{AVT_Alignment, 48}, {TAG_DONE, 0}};
    EXPECT_EQ(IExec->AllocVecTagList(100, odd), nullptr);
    TagItem code[] = {{AVT_Type, MEMF_EXECUTABLE}, {TAG_DONE, 0}};
    APTR p = IExec->AllocVecTagList(100, code);
    EXPECT_NE(IExec->TypeOfMem(p) & MEMF_EXECUTABLE, 0u);
    IExec->FreeVec(p);
}

TEST_F(Memory, MisuseIsReportedWithTheAddressAndWhatWasWrong) {
    // Compared again at the end, after every misuse below, to show that none of them loses a block
    // or counts one twice.
    long live = tavro::LiveAllocations();
    ExpectReported([] {
        APTR p = IExec->AllocVec(40, 0);
        IExec->FreeVec(p);
        IExec->FreeVec(p);
    }, "double free");
    int local = 0;
    // The address of a local differs from run to run, so the expected text is built here, with
    // zeros padding it to eight hex digits.
    char address[16];
    snprintf(address, sizeof address, "0x%08lx", (unsigned long)reinterpret_cast<uintptr_t>(&local));
    ExpectReported([&] { IExec->FreeVec(&local); }, std::string(address) + "): not a block the kernel handed out");
    ExpectReported([] {
        auto *p = static_cast<UBYTE *>(IExec->AllocVec(40, 0));
        // The guard has to begin right after the 40 bytes asked for. If it began at a rounded size
        // such as 48, this write would go unnoticed.
        p[40] = 0; // one byte past the end
        IExec->FreeVec(p);
    }, "guard after");
    ExpectReported([] {
        auto *p = static_cast<UBYTE *>(IExec->AllocMem(40, 0));
        p[-3] = 0;
        IExec->FreeMem(p, 40);
    }, "guard before");
    ExpectReported([] {
        APTR p = IExec->AllocMem(32, 0);
        // The wrong size is reported, yet the block is still freed: there is no second free here,
        // and the live count must match at the end.
        IExec->FreeMem(p, 64);
    }, "the block has 32 bytes");
    // Pointers into a block and blocks of the other kind are left alone, so they can
    // still be freed properly afterwards.
    auto *inner = static_cast<UBYTE *>(IExec->AllocVec(40, 0));
    ExpectReported([&] { IExec->FreeVec(inner + 4); }, "points 4 bytes into");
    IExec->FreeVec(inner);
    APTR mem = IExec->AllocMem(24, 0);
    ExpectReported([&] { IExec->FreeVec(mem); }, "came from AllocMem");
    IExec->FreeMem(mem, 24);
    EXPECT_EQ(tavro::LiveAllocations(), live);
}

TEST_F(Memory, KernelRecordsAreCountedApart) {
    long live = tavro::LiveAllocations(), kernel = tavro::LiveKernelAllocations();
    APTR p = IExec->AllocVec(100, 0);
    EXPECT_EQ(tavro::LiveAllocations(), live + 1);
    EXPECT_EQ(tavro::LiveKernelAllocations(), kernel);
    IExec->FreeVec(p);

    // The four null methods are never called, as the interface is just made and deleted. The -1
    // ends the table.
    static APTR vector[] = {nullptr, nullptr, nullptr, nullptr, reinterpret_cast<APTR>(-1)};
    TagItem tags[] = {{MIT_Name, ULONG(uintptr_t("probe"))}, {MIT_VectorTable, ULONG(uintptr_t(vector))}, {TAG_DONE, 0}};
    Interface *iface = IExec->MakeInterface(nullptr, tags);
    ASSERT_NE(iface, nullptr);
    // How many records an interface needs is left open, so the test asks for more than before and,
    // after the delete, for exactly the old count.
    EXPECT_GT(tavro::LiveKernelAllocations(), kernel);
    EXPECT_EQ(tavro::LiveAllocations(), live);
    EXPECT_NE(IExec->TypeOfMem(iface), 0u) << "kernel records are known memory too";
    IExec->DeleteInterface(iface);
    EXPECT_EQ(tavro::LiveKernelAllocations(), kernel);
}

TEST_F(Memory, InjectedFailuresHitInterfaceAllocationsOnly) {
    // The argument is the number of allocations that still succeed: a is served, b is refused, and
    // c is served because the failure has been used up.
    tavro::FailAllocationAfter(1);
    APTR a = IExec->AllocVec(10, 0);
    EXPECT_TRUE(tavro::AllocationFailurePending());
    APTR b = IExec->AllocMem(10, 0);
    APTR c = IExec->AllocVec(10, 0);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_NE(c, nullptr);
    EXPECT_FALSE(tavro::AllocationFailurePending());
    IExec->FreeVec(a);
    IExec->FreeVec(c);

    // Kernel records are not failed, and a pending failure can be called off.
    tavro::FailAllocationAfter(0);
    static APTR vector[] = {nullptr, nullptr, nullptr, nullptr, reinterpret_cast<APTR>(-1)};
    TagItem tags[] = {{MIT_Name, ULONG(uintptr_t("probe"))}, {MIT_VectorTable, ULONG(uintptr_t(vector))}, {TAG_DONE, 0}};
    Interface *iface = IExec->MakeInterface(nullptr, tags);
    EXPECT_NE(iface, nullptr);
    IExec->DeleteInterface(iface);
    // The failure is still waiting after MakeInterface, which shows that the kernel's own records
    // did not consume it.
    EXPECT_TRUE(tavro::AllocationFailurePending());
    tavro::FailAllocationAfter(-1);
    APTR d = IExec->AllocVec(10, 0);
    EXPECT_NE(d, nullptr);
    IExec->FreeVec(d);

    // Memory run short: every allocation of a run fails, and calling it off ends the run.
    tavro::FailAllocationsAfter(1, 3);
    // With (1, 3) the first request is served, the next three are refused, and the one after them
    // is served again.
    APTR e = IExec->AllocVec(10, 0);
    EXPECT_NE(e, nullptr);
    for (int k = 0; k < 3; k++) EXPECT_EQ(IExec->AllocVec(10, 0), nullptr) << k;
    EXPECT_FALSE(tavro::AllocationFailurePending());
    APTR f = IExec->AllocVec(10, 0);
    EXPECT_NE(f, nullptr);
    // Here the run would refuse five requests. One is used up, then -1 cancels the other four, so
    // g must be served.
    tavro::FailAllocationsAfter(0, 5);
    EXPECT_EQ(IExec->AllocVec(10, 0), nullptr);
    tavro::FailAllocationAfter(-1);
    APTR g = IExec->AllocVec(10, 0);
    EXPECT_NE(g, nullptr);
    for (APTR p : {e, f, g}) IExec->FreeVec(p);
}

TEST_F(Memory, HostThreadsAllocateAtTheSameTime) {
    long live = tavro::LiveAllocations();
    auto work = [](unsigned seed) {
        std::vector<UBYTE *> held;
        for (int i = 0; i < 1500; i++) {
            // A fixed pseudo-random sequence per thread, repeatable from its seed; unsigned
            // arithmetic wraps by definition. Both constants are odd, so the lowest bit flips at
            // every step and cleared and executable blocks alternate.
            seed = seed * 1103515245u + 12345u;
            // Sizes run from 1 to 300. Seed 1 becomes 1103527590, whose upper half is 16838; the
            // remainder by 300 is 38, so the first block has 39 bytes, and as the seed is even it
            // is executable.
            ULONG size = 1 + (seed >> 16) % 300;
            auto *p = static_cast<UBYTE *>(IExec->AllocVec(size, (seed & 1) ? MEMF_CLEAR : MEMF_EXECUTABLE));
            if (!p) continue;
            memset(p, int(seed), size);
            held.push_back(p);
            // Frees the oldest block once nine are held, so frees trail allocations and the
            // threads' blocks stay interleaved.
            if (held.size() > 8) {
                IExec->FreeVec(held.front());
                held.erase(held.begin());
            }
        }
        for (UBYTE *p : held) IExec->FreeVec(p);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; t++) threads.emplace_back(work, t + 1);
    // The count is compared after all threads have ended; before that, blocks they still hold
    // would be included.
    for (auto &t : threads) t.join();
    EXPECT_EQ(tavro::LiveAllocations(), live);
}

// One way of taking a block of memory and giving it back.
struct AllocationPath {
    const char *name;
    // Returns null when refused. The size goes to give as well, because FreeMem and FreePooled
    // need it.
    APTR (*take)(ULONG size);
    void (*give)(APTR p, ULONG size);
};

// Each pooled take stores its new pool here and the matching give deletes it, so takes and gives
// must strictly alternate. A second take in between would overwrite the handle of the first.
APTR gPool = nullptr; // the pool of the pooled ways while they give the memory back

const AllocationPath kAllocationPaths[] = {
    {"AllocVec", [](ULONG n) { return IExec->AllocVec(n, MEMF_ANY); }, [](APTR p, ULONG) { IExec->FreeVec(p); }},
    {"AllocMem", [](ULONG n) { return IExec->AllocMem(n, MEMF_PUBLIC); }, [](APTR p, ULONG n) { IExec->FreeMem(p, n); }},
    {"AllocVecTagList",
     [](ULONG n) {
         TagItem tags[] = {{AVT_Type, MEMF_SHARED}, {AVT_Alignment, 4096}, {TAG_DONE, 0}};
         return IExec->AllocVecTagList(n, tags);
     },
     [](APTR p, ULONG) { IExec->FreeVec(p); }},
    // A block above the pool's threshold, then a pool whose puddle holds the block.
    {"AllocPooled",
     [](ULONG n) {
         // A block of 2,800,000 bytes is far above the threshold of 4096, so it is allocated on
         // its own and the pool never makes a 64 KB puddle.
         gPool = IExec->CreatePool(MEMF_ANY, 65536, 4096);
         return gPool ? IExec->AllocPooled(gPool, n) : nullptr;
     },
     [](APTR p, ULONG n) {
         // The block is freed by itself first, so the pool is already empty when it is deleted.
         IExec->FreePooled(gPool, p, n);
         IExec->DeletePool(gPool);
     }},
    {"AllocSysObject",
     [](ULONG n) {
         // The threshold equals the block size, and a block is kept out of the puddles only when
         // it is larger than the threshold, so this one is carved from a puddle.
         gPool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_Puddle, n + 1024, ASOPOOL_Threshold, n, TAG_DONE);
         return gPool ? IExec->AllocVecPooled(gPool, n) : nullptr;
     },
     [](APTR p, ULONG) {
         // This was the only block in its puddle, so freeing it gives the whole puddle back before
         // the pool goes.
         IExec->FreeVecPooled(gPool, p);
         IExec->FreeSysObject(ASOT_MEMPOOL, gPool);
     }},
};

// Index of the first of count cycles whose block was refused; -1 when all were served.
int FirstRefusal(const AllocationPath &path, ULONG size, int count) {
    for (int i = 0; i < count; i++) {
        APTR p = path.take(size);
        if (!p) return i;
        // Writing the last byte shows that the block is usable to its end. The size must be at
        // least 1.
        static_cast<UBYTE *>(p)[size - 1] = UBYTE(i);
        path.give(p, size);
    }
    return -1;
}

struct CycleRun {
    const AllocationPath *path;
    // Starts at 0 rather than -1, so a task that never ran reads as a refusal on the first cycle
    // and not as success.
    int refusedAt = 0;
};

// Task arguments are plain 32-bit values; the address of the CycleRun arrives as one and is turned
// back into a pointer here.
ULONG CycleMain(ULONG run) {
    CycleRun *r = tavro::testing::Ptr<CycleRun>(run);
    r->refusedAt = FirstRefusal(*r->path, 2800000, 2000);
    return 0;
}

// Memory that is given back is served again however long the system runs: a block of
// 2.8 MB taken and given back 2,000 times by every way of allocating, on the test's
// thread and on a task's.
TEST_F(Memory, ABlockGivenBackIsServedAgainForEver) {
    for (const AllocationPath &path : kAllocationPaths) {
        SCOPED_TRACE(path.name);
        // 2,000 blocks of 2.8 MB come to 5.6 GB, well over the 2 GB below the limit. If freed
        // blocks were not reused, addresses would run out before cycle 770.
        EXPECT_EQ(FirstRefusal(path, 2800000, 2000), -1) << "refused on that cycle";
        // Declared outside the inner braces because the task writes its result here; the group has
        // to end before refusedAt is read.
        CycleRun run{&path};
        {
            tavro::testing::TaskGroup group;
            group.Spawn("cycles", 0, reinterpret_cast<APTR>(&CycleMain), {tavro::testing::Arg(&run)});
        }
        EXPECT_EQ(run.refusedAt, -1) << "refused on that cycle in a task";
    }
    EXPECT_EQ(tavro::MemoryErrors(), 0UL);
}

// Blocks of every size up to the largest free one, taken and given back round after
// round (many times the memory there is), are all served, and the memory is free again
// after.
TEST_F(Memory, GrowingBlocksUpToTheLargestAreServedRoundAfterRound) {
    const ULONG free = IExec->AvailMem(MEMF_FAST);
    const ULONG largest = IExec->AvailMem(MEMF_FAST | MEMF_LARGEST);
    // Besides checking the size, this keeps the subtraction of 4096 below from wrapping.
    ASSERT_GE(largest, 256u << 20) << "ordinary memory is that large";
    EXPECT_LE(largest, free);
    EXPECT_LE(free, IExec->AvailMem(MEMF_FAST | MEMF_TOTAL));
    uint64_t served = 0;
    for (int round = 0; round < 6; round++) {
        for (ULONG k = 1; k <= 16; k++) {
            // Takes k sixteenths of the largest block, less 4096 bytes of room for what the
            // allocator adds. The product needs 64 bits: with 512 MB and k = 16 it is about 8 GB.
            const ULONG size = ULONG(uint64_t(largest - 4096) * k / 16);
            auto *p = static_cast<UBYTE *>(IExec->AllocVec(size, MEMF_ANY));
            ASSERT_NE(p, nullptr) << size << " bytes in round " << round;
            p[0] = p[size / 2] = p[size - 1] = 1;
            EXPECT_LE(reinterpret_cast<uintptr_t>(p) + size, kLimit);
            served += size;
            IExec->FreeVec(p);
        }
    }
    // One round asks for (1 + 2 + ... + 16) / 16 = 8.5 times the largest size, and six rounds for
    // 51 times. That exceeds ten times the total as long as the largest block is more than about a
    // fifth of it.
    EXPECT_GT(served, uint64_t(10) * IExec->AvailMem(MEMF_FAST | MEMF_TOTAL));
    // An exact match means that the freed pieces have joined into one range again and none is held
    // back.
    EXPECT_EQ(IExec->AvailMem(MEMF_FAST | MEMF_LARGEST), largest);
    EXPECT_EQ(tavro::MemoryErrors(), 0UL);
}

TEST_F(Memory, NamedMemoryIsFoundByNameWithinItsSpace) {
    auto *p = static_cast<UBYTE *>(IExec->AllocNamedMemory(256, "resident", "pcicard.card", nullptr));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllBytes(p, 256, 0));
    EXPECT_EQ(IExec->FindNamedMemory("resident", "pcicard.card"), p);
    // Names are compared byte by byte, so upper and lower case differ.
    EXPECT_EQ(IExec->FindNamedMemory("resident", "PCICARD.CARD"), nullptr);
    EXPECT_EQ(IExec->AllocNamedMemory(64, "resident", "pcicard.card", nullptr), nullptr) << "names are unique";
    APTR other = IExec->AllocNamedMemory(64, "elsewhere", "pcicard.card", nullptr);
    ASSERT_NE(other, nullptr) << "each space has its own names";
    // A null space means the default one, where nothing was stored under this name.
    EXPECT_EQ(IExec->FindNamedMemory(nullptr, "pcicard.card"), nullptr);
    EXPECT_EQ(IExec->AllocNamedMemory(0, "resident", "empty", nullptr), nullptr);
    EXPECT_EQ(IExec->AllocNamedMemory(8, "resident", nullptr, nullptr), nullptr);

    // FreeVec must report the block and leave it alone, because its entry still exists and
    // FreeNamedMemory releases it next.
    ExpectReported([&] { IExec->FreeVec(p); }, "came from named memory");
    EXPECT_TRUE(IExec->FreeNamedMemory("resident", "pcicard.card"));
    EXPECT_EQ(IExec->FindNamedMemory("resident", "pcicard.card"), nullptr);
    EXPECT_FALSE(IExec->FreeNamedMemory("resident", "pcicard.card"));
    // The same name in the other space was not touched by the free in "resident".
    EXPECT_TRUE(IExec->FreeNamedMemory("elsewhere", "pcicard.card"));
}

} // namespace

