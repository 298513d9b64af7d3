// The DMA paths of the embedded processors against the controller's model: when the
// routines hand a transfer to DMA, how they program the controller, and that every byte
// arrives whatever fragments the kernel reports.
#include "../../tests/engine_fixture.h"
#include <pixelengine/memroutines.h>
#include <dma4xx/dma4xx_chip.h>
#include <cstring>
#include <memory>
#include <sys/mman.h>

using namespace pixelengine;
using namespace pixelengine::testing;
using tavro::hw::Dma4xxChip;

namespace {

// Runs the engine's DMA copy and fill routines against a modelled controller, with a simulated PCI
// board on one side and a page-aligned main-memory block on the other. The fixture creates both
// areas, and UseProcessor then has to run before a test uses chip_, which is null until then.
// Copies go through CopyAndCheck, which compares the bytes themselves; the tests then inspect the
// transfers the controller model recorded, or the hardware log, to learn which path moved them.
// Refusal of DMA and the MMU mode are set in the hardware model outside the fixture, so tests that
// change them also set them again.
constexpr ULONG kBoardSize = 4 << 20;

std::vector<ULONG> gDmaCalls;
// Holds the engine's own routine while RecordingDma sits in its slot; it must be set before the
// slot is replaced, because the recorder calls through it.
CopyRoutine gRealDma;
void RecordingDma(CONST_APTR s, APTR d, ULONG n) {
    // Only the length is kept. The call is passed on so that the bytes still arrive and
    // CopyAndCheck stays meaningful for a recorded copy.
    gDmaCalls.push_back(n);
    gRealDma(s, d, n);
}

class Dma : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        board_ = tavro::hw::AddPciFunction(
            tavro::testing::TestFunction(3, 0x1234, 0x0001, {tavro::hw::BarSpec::Memory(kBoardSize)}), nullptr);
        ASSERT_NE(board_, nullptr);
        // Both areas start a page in, so the checks beside a copy stay inside them.
        ASSERT_NE(board_->BarMemory(0), nullptr);
        boardMemory_ = static_cast<UBYTE *>(board_->BarMemory(0)) + 4096;
        // With page alignment main_ has all low address bits clear, so the offsets a test adds to
        // it alone decide whether an address is odd.
        const TagItem aligned[] = {{AVT_Alignment, 4096}, {TAG_DONE, 0}};
        block_ = static_cast<UBYTE *>(IExec->AllocVecTagList(kBoardSize, aligned));
        ASSERT_NE(block_, nullptr);
        main_ = block_ + 4096;
    }
    void TearDown() override {
        // The controller model goes first, while the memory and the board it works on still exist.
        // The board is tested for null because TearDown also runs after an assertion in SetUp has
        // failed.
        chip_.reset();
        IExec->FreeVec(block_);
        if (board_) tavro::hw::RemovePciFunction(board_);
        EngineTest::TearDown();
    }
    // Starts over with a new controller model, so Transfers() is empty afterwards. Tests that
    // count transfers per case call this again for each case.
    void UseProcessor(ULONG model) {
        UseCpu(model);
        chip_.reset(); // one controller at the registers at a time
        chip_ = std::make_unique<Dma4xxChip>(model == CPUTYPE_PPC440EP ? Dma4xxChip::Processor::Ppc440ep
                                                                        : Dma4xxChip::Processor::Ppc460ex);
        PixelEngineBase &e = Engine();
        e.BoardCount = 1;
        e.Boards[0] = {board_->BarAddress(0), board_->BarSize(0)};
        gDmaCalls.clear();
    }
    // Copies n bytes through a slot between fresh pictures and checks every byte.
    void CopyAndCheck(CopyRoutine slot, UBYTE *from, UBYTE *to, ULONG n, const char *what) {
        // The second picture covers n + 2 bytes from to - 1 on. For n = 255 its byte 0 lies just
        // before the destination and its byte 256 just behind it, and the bytes between give the
        // destination other contents than the source, so a copy that does nothing is noticed.
        std::vector<UBYTE> picture = Noise(n, n), before = Noise(n + 2, 99);
        memcpy(from, picture.data(), n);
        memcpy(to - 1, before.data(), n + 2);
        slot(from, to, n);
        // A failed assertion here leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_EQ(memcmp(to, picture.data(), n), 0) << what << ": " << n << " bytes";
        ASSERT_EQ(to[-1], before[0]) << what;
        ASSERT_EQ(to[n], before[n + 1]) << what;
    }
    // Bytes moved by DMA since the last UseProcessor. Fill transfers count 4-byte words, so a fill
    // with count 5 adds 20; bytes the processor copied do not appear.
    ULONG Moved() const {
        ULONG total = 0;
        for (const auto &t : chip_->Transfers()) total += t.fill ? 4 * t.count : t.count;
        return total;
    }
    tavro::hw::PciFunction *board_ = nullptr;
    UBYTE *boardMemory_ = nullptr;
    UBYTE *block_ = nullptr, *main_ = nullptr;
    std::unique_ptr<Dma4xxChip> chip_;
};

TEST_F(Dma, CopyInsOfAtLeastTheMinimumGoByDmaInPiecesOfOneMebibyte) {
    UseProcessor(CPUTYPE_PPC460EX);
    gRealDma = Engine().Mem.DmaCopyToBoard;
    // CopyToBoard reaches DMA through this slot, which is what makes its pieces visible. Saving
    // the old routine after this assignment would make the recorder call itself without end.
    Engine().Mem.DmaCopyToBoard = RecordingDma;
    CopyAndCheck(Engine().Mem.CopyToBoard, main_, boardMemory_ + 16, 255, "255 bytes");
    EXPECT_TRUE(gDmaCalls.empty()) << "below the minimum the processor copies";
    CopyAndCheck(Engine().Mem.CopyToBoard, main_, boardMemory_ + 16, 256, "256 bytes");
    EXPECT_EQ(gDmaCalls, std::vector<ULONG>{256});
    gDmaCalls.clear();
    CopyAndCheck(Engine().Mem.CopyToBoard, main_, boardMemory_ + 16, 0x100001, "1 MiB + 1");
    // The last byte follows its piece to DMA although it is far below the 256-byte minimum: the
    // minimum is applied to the whole copy, not to the pieces.
    EXPECT_EQ(gDmaCalls, (std::vector<ULONG>{0x100000, 1}));
    for (const auto &t : chip_->Transfers()) {
        EXPECT_NE(t.count, 0u) << "a programmed count never wraps to 0";
        EXPECT_EQ(t.destinationHi, ULONG(DMA4XX_PCI_HI_LOW)) << "board addresses below 0xA0000000";
        EXPECT_EQ(t.sourceHi, 0u);
    }
    EXPECT_EQ(Moved(), 256u + 0x100001u);
    Engine().Flags &= ~DmaEnabled;
    CopyAndCheck(Engine().Mem.CopyToBoard, main_, boardMemory_ + 16, 4096, "DMA switched off");
    // The total is unchanged although CopyAndCheck found all 4096 bytes in place, so they took the
    // processor path.
    EXPECT_EQ(Moved(), 256u + 0x100001u);
}

// The PPC460EX reaches PCI memory through two windows: board addresses up to 0x9FFFFFFF
// take the high word 0xC, those from 0xA0000000 on 0xD. Memory mapped about the boundary
// stands in for a board there.
TEST_F(Dma, PpcFourSixtyBoardAddressesFromA0000000TakeTheUpperWindow) {
    // The range ends at 0xA0002000, which leaves 0x2000 bytes on either side of the boundary for
    // the cases and the bytes checked beside them.
    constexpr uintptr_t kFrom = 0x9FFFE000, kSpan = 0x4000;
    struct Mapping {
        // MAP_FIXED_NOREPLACE fails instead of replacing a mapping that is already there. A kernel
        // that does not know the flag may choose another address, hence the comparison with kFrom
        // rather than with MAP_FAILED alone.
        void *at = mmap(reinterpret_cast<void *>(kFrom), kSpan, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        // Unmaps on each way out of the test, including the early return of a failed assertion.
        ~Mapping() {
            if (at != MAP_FAILED) munmap(at, kSpan);
        }
    } area;
    ASSERT_EQ(area.at, reinterpret_cast<void *>(kFrom)) << "the addresses about 0xA0000000 are free";
    const struct {
        ULONG board, bytes, hi;
    } cases[] = {
        {0x9FFFFFFF, 1, DMA4XX_PCI_HI_LOW}, // the last byte below the boundary
        {0xA0000000, 256, DMA4XX_PCI_HI_HIGH},
        {0xA0000800, 256, DMA4XX_PCI_HI_HIGH},
    };
    for (const auto &c : cases) {
        for (bool toBoard : {true, false}) {
            SCOPED_TRACE(::testing::Message() << std::hex << c.board << (toBoard ? " in" : " out"));
            UseProcessor(CPUTYPE_PPC460EX);
            auto *board = reinterpret_cast<UBYTE *>(uintptr_t(c.board));
            // Calling the DMA slot directly bypasses the minimum size, so even the one-byte case
            // is a transfer. Its board address is odd but main_ is even, so the byte is not taken
            // by the processor as it would be with both odd.
            if (toBoard) CopyAndCheck(Engine().Mem.DmaCopyToBoard, main_, board, c.bytes, "in");
            else CopyAndCheck(Engine().Mem.DmaCopyFromBoard, board, main_, c.bytes, "out");
            ASSERT_FALSE(chip_->Transfers().empty()) << "by DMA";
            for (const auto &t : chip_->Transfers()) {
                EXPECT_EQ(toBoard ? t.destinationHi : t.sourceHi, c.hi);
                EXPECT_EQ(toBoard ? t.sourceHi : t.destinationHi, 0u) << "main memory";
                EXPECT_EQ(toBoard ? t.destination : t.source, c.board);
            }
        }
    }
}

TEST_F(Dma, PpcFourFortyCopyOutsNeedMoreThan191BytesAndABoardThatAllowsIt) {
    UseProcessor(CPUTYPE_PPC440EP);
    // With the minimum at 100, a copy of 191 bytes is long enough by that rule, so only the
    // processor's own limit can keep it from DMA.
    Engine().DMAMinSize = 100;
    CopyAndCheck(Engine().Mem.CopyFromBoard, boardMemory_ + 64, main_ + 8, 191, "191 bytes");
    EXPECT_TRUE(chip_->Transfers().empty());
    CopyAndCheck(Engine().Mem.CopyFromBoard, boardMemory_ + 64, main_ + 8, 192, "192 bytes");
    ASSERT_EQ(chip_->Transfers().size(), 1u);
    EXPECT_EQ(chip_->Transfers()[0].sourceHi, 0u) << "the PPC440EP has 32-bit addresses";
    Engine().Flags |= AvoidDmaFromBoard;
    CopyAndCheck(Engine().Mem.CopyFromBoard, boardMemory_ + 64, main_ + 8, 4000, "avoided board");
    EXPECT_EQ(chip_->Transfers().size(), 1u);
    UseProcessor(CPUTYPE_PPC460EX);
    Engine().DMAMinSize = 100;
    CopyAndCheck(Engine().Mem.CopyFromBoard, boardMemory_ + 64, main_ + 8, 150, "PPC460EX, 150 bytes");
    // The count is 1 again, not 2, because UseProcessor installed a new model.
    EXPECT_EQ(chip_->Transfers().size(), 1u) << "the PPC460EX has no 192-byte rule";
}

TEST_F(Dma, BothAddressesOddMoveTheFirstByteByProcessor) {
    UseProcessor(CPUTYPE_PPC460EX);
    // Offsets 1 and 3 are both odd: one byte by processor makes both even and leaves 999 for DMA.
    // With 1 and 4 a single byte would only swap which side is odd, so all 1000 go by DMA.
    for (auto [boardOffset, mainOffset, viaProcessor] : {std::tuple{1u, 3u, 1u}, std::tuple{1u, 4u, 0u}}) {
        UseProcessor(CPUTYPE_PPC460EX);
        CopyAndCheck(Engine().Mem.DmaCopyFromBoard, boardMemory_ + boardOffset, main_ + mainOffset, 1000, "out");
        ASSERT_EQ(chip_->Transfers().size(), 1u);
        // The controller is given the board's bus address, not the pointer the test copies
        // through; the 4096 is the page by which boardMemory_ is set into the BAR.
        EXPECT_EQ(chip_->Transfers()[0].source, board_->BarAddress(0) + 4096 + boardOffset + viaProcessor);
        EXPECT_EQ(chip_->Transfers()[0].count, 1000u - viaProcessor);
    }
}

TEST_F(Dma, TransfersWithoutFragmentsAreCopiedByTheProcessorAndFreeTheLock) {
    UseProcessor(CPUTYPE_PPC460EX);
    tavro::hw::SetDmaRefused(true);
    CopyAndCheck(Engine().Mem.DmaCopyToBoard, main_, boardMemory_, 5000, "in");
    CopyAndCheck(Engine().Mem.DmaCopyFromBoard, boardMemory_, main_, 5000, "out");
    EXPECT_TRUE(chip_->Transfers().empty());
    // A successful attempt takes the lock, so it has to be released again.
    ASSERT_TRUE(IExec->MutexAttempt(Engine().DmaLock)) << "the DMA lock is free";
    IExec->MutexRelease(Engine().DmaLock);
    // A fill without fragments writes nothing: it has no processor path.
    memset(main_, 0x77, 64);
    Engine().Mem.DmaFill(main_, 0x11223344, 64);
    EXPECT_EQ(main_[0], 0x77);
    tavro::hw::SetDmaRefused(false);
}

TEST_F(Dma, FillsWriteWholeWordsOnly) {
    UseProcessor(CPUTYPE_PPC440EP);
    memset(main_, 0x77, 64);
    // 22 bytes hold five whole words. Bytes 4 to 23 are written, and the two left over, 24 and 25,
    // keep 0x77.
    Engine().Mem.DmaFill(main_ + 4, 0x11223344, 4 * 5 + 2);
    const UBYTE word[] = {0x11, 0x22, 0x33, 0x44};
    for (int i = 0; i < 64; i++) ASSERT_EQ(main_[i], (i >= 4 && i < 24) ? word[i % 4] : 0x77) << i;
    ASSERT_EQ(chip_->Transfers().size(), 1u);
    EXPECT_TRUE(chip_->Transfers()[0].fill);
    EXPECT_EQ(chip_->Transfers()[0].count, 5u) << "the fill channel counts words";
}

TEST_F(Dma, ScatteredAndLargeBuffersCopyEveryByte) {
    // Every page its own fragment: far more than the 32 a fragment list holds.
    tavro::hw::SetMmuMode(tavro::hw::MmuMode::ScatteredPages);
    for (ULONG model : {CPUTYPE_PPC440EP, CPUTYPE_PPC460EX}) {
        UseProcessor(model);
        CopyAndCheck(Engine().Mem.DmaCopyToBoard, main_ + 5, boardMemory_ + 5, 200 * 4096 + 77, "in");
        CopyAndCheck(Engine().Mem.DmaCopyFromBoard, boardMemory_ + 2, main_ + 2, 100 * 4096 + 3, "out");
        // The first copy has both addresses odd and the second both even, so one byte in all goes
        // by processor: 819277 + 409603 - 1 = 1228879.
        EXPECT_EQ(Moved(), 300u * 4096 + 80 - 1) << "all by DMA but the odd first byte";
        EXPECT_EQ(chip_->StartsWhileBusy(), 0u) << "every fragment waits for the channel";
        // Clears eight bytes more than the fill covers, so that the byte right behind it can be
        // checked.
        memset(main_, 0, 40 * 4096 + 8);
        Engine().Mem.DmaFill(main_, 0xA1B2C3D4, 40 * 4096);
        for (ULONG i = 0; i < 40 * 4096; i += 4) ASSERT_EQ(main_[i], 0xA1) << i;
        EXPECT_EQ(main_[40 * 4096], 0);
    }
    // One contiguous mebibyte: more than the count field's 20 bits hold.
    tavro::hw::SetMmuMode(tavro::hw::MmuMode::Identity);
    UseProcessor(CPUTYPE_PPC460EX);
    // The largest count that fits is 0xFFFFF, one less than this length, so the DMA routine itself
    // has to split the fragment.
    CopyAndCheck(Engine().Mem.DmaCopyToBoard, main_, boardMemory_, 0x100000, "1 MiB in");
    CopyAndCheck(Engine().Mem.DmaCopyFromBoard, boardMemory_, main_, 0x100000, "1 MiB out");
    for (const auto &t : chip_->Transfers()) EXPECT_LE(t.count, ULONG(DMA4XX_COUNT_MASK));
}

// What the routines read of the status register after the last start: the final wait.
size_t StatusReadsAfterLastStart(const std::vector<tavro::hw::LogEntry> &log) {
    // Without any start in the log this stays 0 and all status reads are counted. For start, read,
    // start, read, read the result is 2.
    size_t lastStart = 0, reads = 0;
    for (size_t i = 0; i < log.size(); i++)
        if (log[i].kind == tavro::hw::LogEntry::Kind::Write && log[i].value == DMA4XX_COPY_START) lastStart = i;
    for (size_t i = lastStart; i < log.size(); i++)
        if (log[i].kind == tavro::hw::LogEntry::Kind::Read && log[i].offset == DMA4XX_STATUS) reads++;
    return reads;
}

TEST_F(Dma, LongLastFragmentsIntoTheBoardAreWaitedFor) {
    UseProcessor(CPUTYPE_PPC460EX);
    struct Case {
        ULONG size;
        bool waited;
    };
    // The limit is 2048 bytes: a last fragment of that size is started and the routine returns
    // without reading the status, one byte more and it waits.
    for (const Case &c : {Case{2048, false}, Case{2049, true}}) {
        // The result is dropped on purpose: this empties the log, so that only entries of the
        // coming copy are counted.
        tavro::hw::TakeLog();
        CopyAndCheck(Engine().Mem.DmaCopyToBoard, main_, boardMemory_, c.size, "in");
        EXPECT_EQ(StatusReadsAfterLastStart(tavro::hw::TakeLog()) > 0, c.waited) << c.size;
    }
    // Out of the board every copy ends with the data in place.
    CopyAndCheck(Engine().Mem.DmaCopyFromBoard, boardMemory_, main_, 64 * 4096, "out");
    EXPECT_GT(StatusReadsAfterLastStart(tavro::hw::TakeLog()), 0u);
}

TEST_F(Dma, MainMemoryIsWrittenBackBeforeTheControllerReadsIt) {
    UseProcessor(CPUTYPE_PPC460EX);
    tavro::hw::TakeLog();
    CopyAndCheck(Engine().Mem.DmaCopyToBoard, main_, boardMemory_, 3 * 4096, "in");
    CopyAndCheck(Engine().Mem.DmaCopyFromBoard, boardMemory_, main_, 3 * 4096, "out");
    Engine().Mem.DmaFill(main_, 0x01020304, 4096);
    int mainSides = 0;
    for (const auto &e : tavro::hw::TakeLog()) {
        // An access belongs to main memory when its address lies outside the board's 4 MiB range;
        // the board side of a transfer is not asked for a flush.
        const bool mainSide = (e.kind == tavro::hw::LogEntry::Kind::DmaRead || e.kind == tavro::hw::LogEntry::Kind::DmaWrite) &&
                              (e.offset < board_->BarAddress(0) || e.offset >= board_->BarAddress(0) + kBoardSize);
        if (!mainSide) continue;
        mainSides++;
        EXPECT_TRUE(e.flushed) << tavro::hw::Describe(e);
    }
    // The copy in, the copy out and the fill each touch main memory at least once. Without this
    // check the loop would also pass on a log with no such entries.
    EXPECT_GE(mainSides, 3);
}

} // namespace
