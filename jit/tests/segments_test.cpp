// The segment registry: pages linked per segment, lookups that resolve overlaps to the
// first segment, removal by any address inside, and the segment list and enabled flag
// of JITGetSegments.
#include "mirabel_fixture.h"
#include <cstring>
#include <string>

namespace {

using Segments_ = MirabelTest;

// A page is 64 KB, so its number is the address >> 16: 0x00120000 lies on page 0x12. A page
// without a descriptor and one whose chain is empty both give an empty vector, so a test that must
// tell them apart looks at pageDirectory itself.
std::vector<JITSegment *> ChainOf(ULONG page) {
    std::vector<JITSegment *> out;
    if (JITPage *descriptor = MirabelTest::Base()->pageDirectory[page])
        for (JITSegmentLink *link = descriptor->chain; link; link = link->next) out.push_back(link->segment);
    return out;
}

// The walk stops at the list's tail node, the one without a successor, so the tail is never read
// as a segment. The cast relies on the node lying at the very start of JITSegment. Null means that
// no segment starts exactly here; an address further inside does not match.
JITSegment *Registered(ULONG start) {
    for (MinNode *n = MirabelTest::Base()->segmentList->mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (reinterpret_cast<JITSegment *>(n)->start == start) return reinterpret_cast<JITSegment *>(n);
    return nullptr;
}

TEST_F(Segments_, ASegmentLinksEveryPageItTouchesItsEndIncluded) {
    jit_->JITAddSegment(0x00120000, 0x10000, 0x80000006);
    JITSegment *s = Registered(0x00120000);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->end, 0x00130000u);
    EXPECT_EQ(s->flags, 0x80000006u) << "stored as given";
    EXPECT_EQ(s->currentBlock, nullptr);
    EXPECT_EQ(s->writePosition, nullptr);
    EXPECT_EQ(s->fallThroughPC, 0u);
    EXPECT_EQ(ChainOf(0x11), std::vector<JITSegment *>{});
    EXPECT_EQ(ChainOf(0x12), std::vector<JITSegment *>{s});
    // The end, 0x00130000, is the first address of page 0x13, so that page is linked although no
    // byte below the end lies on it.
    EXPECT_EQ(ChainOf(0x13), std::vector<JITSegment *>{s});
    EXPECT_EQ(ChainOf(0x14), std::vector<JITSegment *>{});
    // Its code store hands out executable memory of a code block and two cache lines.
    APTR block = IExec->ItemPoolAlloc(s->codePool);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(IExec->TypeOfMem(block) & MEMF_EXECUTABLE, MEMF_EXECUTABLE);
    // The block has to go back while s still exists: the removal below takes the segment off the
    // list, and s must not be followed after it.
    IExec->ItemPoolFree(s->codePool, block);

    // An address in the middle and a length of 0 are enough to remove the whole segment.
    jit_->JITRemSegment(0x00128000, 0);
    EXPECT_EQ(Registered(0x00120000), nullptr);
    EXPECT_EQ(ChainOf(0x12), std::vector<JITSegment *>{});
    EXPECT_EQ(ChainOf(0x13), std::vector<JITSegment *>{});
    // Asked of the directory, since ChainOf gives the same empty answer with or without a
    // descriptor.
    EXPECT_NE(Base()->pageDirectory[0x12], nullptr) << "descriptors stay";
}

TEST_F(Segments_, OverlapsResolveToTheFirstAndRemovalTakesTheWholeSegment) {
    jit_->JITAddSegment(0x10010000, 0x2000, 1);  // A
    jit_->JITAddSegment(0x10011000, 0x20000, 2); // B, over A's second half and two more pages
    jit_->JITAddSegment(0x10040000, 0x100, 3);   // C
    // A ends at 0x10012000 and B at 0x10031000, so both are on page 0x1001 and B goes on through
    // 0x1002 and 0x1003.
    JITSegment *a = Registered(0x10010000), *b = Registered(0x10011000);
    EXPECT_EQ(ChainOf(0x1001), (std::vector<JITSegment *>{a, b})) << "in the order they came";

    jit_->JITRemSegment(0x10050000, 0x7FFFFFFF); // in no segment, whatever the length
    // B's end puts it on the chain of page 0x1003, so the lookup finds a candidate there and must
    // still reject it by its bounds.
    jit_->JITRemSegment(0x10032000, 0);          // on a page with a descriptor but past B
    EXPECT_EQ(Segments().size(), 3u);

    jit_->JITRemSegment(0x10011800, 1); // in both: A goes, all of it
    EXPECT_EQ(Segments(), (std::vector<JITSegmentInfo>{{0x10011000, 0x10031000, 2}, {0x10040000, 0x10040100, 3}}));
    EXPECT_EQ(ChainOf(0x1001), std::vector<JITSegment *>{b});

    jit_->JITRemSegment(0x10040100, 0); // the end address counts as inside
    EXPECT_EQ(Segments(), (std::vector<JITSegmentInfo>{{0x10011000, 0x10031000, 2}}));
}

TEST_F(Segments_, ASegmentWhoseRecordsCannotAllBeMadeIsNotRegistered) {
    // 600 pages want more descriptors and links than the link pool has free, so the
    // failures reach the node, its code pool and semaphore, and the middle of linking.
    const ULONG start = 0x60000000, length = 600 * 0x10000, last = (start + length) >> 16;
    int failures = 0, partlyLinked = 0;
    // Each round lets one more allocation succeed before the failure, until a call completes
    // without reaching it. Should 100 rounds not be enough, the list is still empty and the check
    // after the loop fails.
    for (long fail = 0; fail < 100; fail++) {
        tavro::FailAllocationAfter(fail);
        jit_->JITAddSegment(start, length, 0);
        // Read before the failure is disarmed: one still pending means the call made all its
        // allocations, and so the segment is registered.
        const bool nothingFailed = tavro::AllocationFailurePending();
        tavro::FailAllocationAfter(-1);
        if (nothingFailed) break;
        failures++;
        ASSERT_TRUE(Segments().empty()) << "failing allocation " << fail;
        for (ULONG page = start >> 16; page <= last; page++) ASSERT_TRUE(ChainOf(page).empty()) << std::hex << page;
        // A descriptor beside an empty chain shows that linking had begun and was undone: the
        // links go, the descriptor remains.
        if (Base()->pageDirectory[start >> 16]) partlyLinked++;
    }
    EXPECT_GE(failures, 3);
    EXPECT_GE(partlyLinked, 1) << "a failure while linking the pages";
    ASSERT_EQ(Segments(), (std::vector<JITSegmentInfo>{{start, start + length, 0}}));
    // One link, so the failed rounds left none behind. The last page is 0x6258, the 601st, because
    // the end address counts.
    EXPECT_EQ(ChainOf(last).size(), 1u);
    allowLeaks_ = true; // the pages' descriptors stay with the library
}

TEST_F(Segments_, RemovalClearsItsTranslationsAndThePagesLastSegmentFreesTheMap) {
    // A covers pages 0x1020 and 0x1021 whole and the start of 0x1022; B lies inside
    // 0x1021 and C inside 0x1022.
    jit_->JITAddSegment(0x10200000, 0x20010, 0);
    jit_->JITAddSegment(0x10210800, 0x100, 0);
    jit_->JITAddSegment(0x10228000, 0x10, 0);
    const ULONG planted[] = {0x10200010, 0x10210010, 0x10210810, 0x10220010, 0x10220020};
    // The maps are planted by hand, with no translation run. The test does not free them; the
    // removals below must.
    for (ULONG page = 0x1020; page <= 0x1022; page++)
        Base()->pageDirectory[page]->pcMap = static_cast<ULONG *>(IExec->AllocVec(JIT_PCMAP_ENTRIES * 4, MEMF_CLEAR));
    // A map has one entry per 16-bit word: 0x10210810 is entry 0x810 >> 1 = 0x408 of page 0x1021.
    // The map is dereferenced unchecked, hence the ASSERTs before each use after a removal.
    auto entry = [](ULONG a) -> ULONG & { return MirabelTest::Base()->pageDirectory[a >> 16]->pcMap[(a & 0xFFFF) >> 1]; };
    for (ULONG a : planted) entry(a) = 0x7000 + (a & 0xFFFF);

    // A ends at 0x10220010, so the planted entry at that address must go and the one 16 bytes on
    // must stay.
    jit_->JITRemSegment(0x10200000, 0);
    EXPECT_EQ(Base()->pageDirectory[0x1020]->pcMap, nullptr) << "a page of A alone";
    ASSERT_NE(Base()->pageDirectory[0x1021]->pcMap, nullptr) << "B still runs from this page's map";
    EXPECT_EQ(entry(0x10210010), 0u);
    EXPECT_EQ(entry(0x10210810), 0u) << "inside A too";
    ASSERT_NE(Base()->pageDirectory[0x1022]->pcMap, nullptr);
    EXPECT_EQ(entry(0x10220010), 0u) << "A's end address";
    EXPECT_EQ(entry(0x10220020), 0x7020u) << "beyond A";

    jit_->JITRemSegment(0x10210800, 0);
    EXPECT_EQ(Base()->pageDirectory[0x1021]->pcMap, nullptr) << "its last segment gone";
    jit_->JITRemSegment(0x10228000, 0);
    EXPECT_EQ(Base()->pageDirectory[0x1022]->pcMap, nullptr);
}

TEST_F(Segments_, ARangePastTheTopOfMemoryIsNotRegistered) {
    // The end would be 0x100008000, which wraps to 0x8000 in 32 bits. The next range ends at
    // 0xFFFFFFFF, the highest end that fits.
    jit_->JITAddSegment(0xFFFF8000, 0x10000, 0);
    EXPECT_TRUE(Segments().empty());
    jit_->JITAddSegment(0xFFFF0000, 0xFFFF, 0);
    EXPECT_EQ(Segments(), (std::vector<JITSegmentInfo>{{0xFFFF0000, 0xFFFFFFFF, 0}}));
    EXPECT_EQ(ChainOf(0xFFFF).size(), 1u);
}

TEST_F(Segments_, TheListIsACopyWithADebugLinePerSegmentEachTime) {
    // A pointer that is neither null nor valid, so that the null expected below must have been
    // written by the call.
    JITSegmentInfo *info = reinterpret_cast<JITSegmentInfo *>(1);
    tavro::DebugCapture(true);
    tavro::DebugTake();
    EXPECT_EQ(jit_->JITGetSegmentsTags(nullptr, JITTAG_GetSegments, reinterpret_cast<ULONG>(&info), TAG_DONE), 1u);
    EXPECT_EQ(info, nullptr) << "no segments";
    EXPECT_EQ(tavro::DebugTake(), "");

    jit_->JITAddSegment(0x20000000, 0x400, 0);
    jit_->JITAddSegment(0x20100000, 0x10, 0x80000000);
    jit_->JITAddSegment(0x2000A000, 0x20, 6);
    // Counted once the segments exist, so that only what the query allocates shows up.
    long before = tavro::LiveAllocations();
    for (int round = 0; round < 2; round++) {
        const TagItem tags[] = {{JITTAG_GetSegments, reinterpret_cast<ULONG>(&info)}, {TAG_DONE, 0}};
        EXPECT_EQ(jit_->JITGetSegments(nullptr, tags), 1u);
        ASSERT_NE(info, nullptr);
        // Three words per segment, in the order of registration and not of address, then three
        // zero words that end the list: 4 * 3 * 4 = 48 bytes.
        const ULONG expected[12] = {0x20000000, 0x20000400, 0,          0x20100000, 0x20100010, 0x80000000,
                                    0x2000A000, 0x2000A020, 6,          0,          0,          0};
        EXPECT_EQ(memcmp(info, expected, sizeof expected), 0);
        EXPECT_EQ(tavro::LiveAllocations(), before + 1) << "one block of 48 bytes, the caller's";
        IExec->FreeVec(info);
        EXPECT_EQ(tavro::DebugTake(), "[MIR] segment: 20000000-20000400, 0\n"
                                      "[MIR] segment: 20100000-20100010, 80000000\n"
                                      "[MIR] segment: 2000a000-2000a020, 6\n");
    }
    // A failed allocation shows as no list.
    info = reinterpret_cast<JITSegmentInfo *>(1);
    // The segments are still registered, so a null answer here cannot stand for an empty registry.
    tavro::FailAllocationAfter(0);
    jit_->JITGetSegmentsTags(nullptr, JITTAG_GetSegments, reinterpret_cast<ULONG>(&info), TAG_DONE);
    EXPECT_EQ(info, nullptr);
    tavro::DebugCapture(false);
}

TEST_F(Segments_, TheEnabledFlagOfAContext) {
    JITContext *ctx = jit_->JITCreateContext();
    ASSERT_NE(ctx, nullptr);
    ULONG enabled = 7;
    jit_->JITGetSegmentsTags(ctx, JITTAG_GetEnable, reinterpret_cast<ULONG>(&enabled), TAG_DONE);
    EXPECT_EQ(enabled, 1u) << "at creation";
    // Tags take effect in the order given: the flag is cleared first and the query after it
    // already sees 0.
    jit_->JITGetSegmentsTags(ctx, JITTAG_Enable, 0, JITTAG_GetEnable, reinterpret_cast<ULONG>(&enabled), TAG_DONE);
    EXPECT_EQ(enabled, 0u);
    EXPECT_EQ(ctx->enabled, 0u);
    // The low byte of 0x100 is zero, so cutting the value to a byte would disable the context; it
    // is stored as 1.
    jit_->JITGetSegmentsTags(ctx, JITTAG_Enable, 0x100, TAG_DONE);
    EXPECT_EQ(ctx->enabled, 1u) << "any non-zero value";
    // Other tags and a null answer pointer are ignored.
    EXPECT_EQ(jit_->JITGetSegmentsTags(ctx, TAG_USER | 5, 1, JITTAG_GetEnable, 0, TAG_DONE), 1u);
    jit_->JITDeleteContext(ctx);
    jit_->JITDeleteContext(nullptr);
}

} // namespace
