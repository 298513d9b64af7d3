// DMA and the MMU: physical addresses, fragment lists, cache maintenance around transfers,
// bus masters, memory attributes; and the kernel's "debug" interface.
#include <hw_fixture.h>
#include <cstring>

using tavro::testing::HardwareTest;
using tavro::testing::RegisterFile;
using namespace tavro::hw;

namespace {

constexpr ULONG kPage = 4096;

// The buffer starts 100 bytes into a page and ends inside the fourth, so a transfer has both a
// short first and a short last piece.
class Dma : public HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        // Three pages and a half, starting a little way into a page.
        block_ = static_cast<UBYTE *>(IExec->AllocVec(5 * kPage, MEMF_CLEAR));
        ASSERT_NE(block_, nullptr);
        // Rounding up leaves at least four whole pages of the five. The buffer needs 100 + 12788 =
        // 12888 bytes of them, so it stays inside the block.
        uintptr_t aligned = (reinterpret_cast<uintptr_t>(block_) + kPage - 1) & ~uintptr_t(kPage - 1);
        buf_ = reinterpret_cast<UBYTE *>(aligned + 100);
    }
    void TearDown() override {
        // It is the block as allocated that is freed, not the address rounded up inside it.
        IExec->FreeVec(block_);
        HardwareTest::TearDown();
    }
    // StartDMA opens the transfer and returns the number of fragments, and GetDMAList fills that
    // many entries for the same address, size and flags. The transfer stays open until the
    // caller's EndDMA. With no fragments the list is empty.
    std::vector<DMAEntry> Prepare(ULONG size, ULONG flags) {
        ULONG n = mmu_->StartDMA(buf_, size, flags);
        std::vector<DMAEntry> list(n);
        if (n) {
            EXPECT_EQ(mmu_->GetDMAList(buf_, size, flags, list.data()), n);
        }
        return list;
    }
    static ULONG Phys(const DMAEntry &e) { return ULONG(reinterpret_cast<uintptr_t>(e.PhysicalAddress)); }
    UBYTE *block_ = nullptr;
    UBYTE *buf_ = nullptr;
    const ULONG size_ = 3 * kPage + 500; // touches four pages
};

TEST_F(Dma, PhysicalAddressesAreTheProcessorsByDefault) {
    EXPECT_EQ(mmu_->GetPhysicalAddress(buf_), buf_);
    auto list = Prepare(size_, 0);
    // Without scattering, the pages follow each other physically, and the whole buffer is one
    // fragment although it touches four pages.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].PhysicalAddress, buf_);
    EXPECT_EQ(list[0].BlockLength, size_);
    mmu_->EndDMA(buf_, size_, 0);
}

TEST_F(Dma, AScatteredPageBufferGivesNonContiguousFragments) {
    // The mapping has to change before the transfer starts, since the fragments are made from it.
    SetMmuMode(MmuMode::ScatteredPages);
    auto list = Prepare(size_, 0);
    ASSERT_EQ(list.size(), 4u) << "one fragment per page touched";
    ULONG total = 0;
    for (size_t i = 0; i < list.size(); i++) {
        SCOPED_TRACE(i);
        total += list[i].BlockLength;
        EXPECT_LE((Phys(list[i]) % kPage) + list[i].BlockLength, kPage) << "a fragment stays in its page";
        if (i) {
            EXPECT_NE(Phys(list[i - 1]) + list[i - 1].BlockLength, Phys(list[i])) << "not contiguous";
        }
        // Each fragment is the memory it stands for.
        UBYTE *virt = static_cast<UBYTE *>(PhysicalToVirtual(Phys(list[i])));
        // `total` already includes this fragment, so taking its length off again gives the offset
        // where it begins in the buffer.
        EXPECT_EQ(virt, buf_ + (total - list[i].BlockLength));
    }
    EXPECT_EQ(total, size_);
    // The first fragment runs from byte 100 to the end of its page, 3996 bytes. With 4096, 4096
    // and 600 the four add up to 12788.
    EXPECT_EQ(list[0].BlockLength, kPage - 100);
    EXPECT_NE(mmu_->GetPhysicalAddress(buf_), buf_);
    mmu_->EndDMA(buf_, size_, 0);
}

TEST_F(Dma, TransfersWriteTheCacheBackFirstAndDropWhatADeviceWrote) {
    struct Case {
        ULONG endFlags;
        bool invalidates;
    };
    // Only the end with no flags says that a device wrote to the memory. Either flag alone is
    // enough to leave the cache as it is.
    for (Case c : {Case{0, true}, Case{DMAF_ReadFromRAM, false}, Case{DMAF_NoModify, false},
                   Case{DMAF_ReadFromRAM | DMAF_NoModify, false}}) {
        SCOPED_TRACE(c.endFlags);
        TakeCacheOps();
        // The start gets the direction only. DMAF_NoModify is masked off here and given to the end
        // alone.
        Prepare(size_, c.endFlags & DMAF_ReadFromRAM);
        auto before = TakeCacheOps();
        // One operation covers the whole buffer, and it has happened by the time StartDMA returns,
        // before a device could read old data from memory.
        ASSERT_EQ(before.size(), 1u);
        EXPECT_TRUE(CacheOpCovers(before[0], buf_, size_, CACRF_ClearD)) << "written back";
        mmu_->EndDMA(buf_, size_, c.endFlags);
        auto after = TakeCacheOps();
        ASSERT_EQ(after.size(), c.invalidates ? 1u : 0u);
        if (c.invalidates) {
            EXPECT_TRUE(CacheOpCovers(after[0], buf_, size_, CACRF_InvalidateD));
        }
    }
}

TEST_F(Dma, RefusedOrMismatchedTransfersFindNoFragments) {
    SetDmaRefused(true);
    EXPECT_EQ(mmu_->StartDMA(buf_, size_, 0), 0u);
    mmu_->EndDMA(buf_, size_, DMAF_NoModify);
    SetDmaRefused(false);
    EXPECT_EQ(mmu_->StartDMA(buf_, 0, 0), 0u);
    EXPECT_EQ(mmu_->StartDMA(nullptr, 16, 0), 0u);
    // None of the starts above returned a fragment, and none of them may leave a transfer open.
    EXPECT_EQ(OpenDmaTransfers(), 0u);
    tavro::DebugCapture(true);
    // Whatever the debug output already held is thrown away, so the text found below comes from
    // this EndDMA.
    tavro::DebugTake();
    mmu_->EndDMA(buf_, size_, 0);
    EXPECT_NE(tavro::DebugTake().find("EndDMA of"), std::string::npos) << "an end without a start is reported";
    tavro::DebugCapture(false);
}

// A bus master reached through a PCI function.
class Master : public HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        FunctionSpec spec;
        spec.device = 8;
        spec.vendor = 0x1095;
        spec.deviceId = 0x0680;
        spec.bars[0] = BarSpec::Registers(0x100);
        // The master bit lets the chip reach memory. A later test takes it away and sees its
        // transfers refused.
        spec.command = PCI_COMMAND_MEMORY | PCI_COMMAND_MASTER;
        fn_ = AddPciFunction(spec, &chip_);
        ASSERT_NE(fn_, nullptr);
        block_ = static_cast<UBYTE *>(IExec->AllocVec(3 * kPage, MEMF_CLEAR));
        ASSERT_NE(block_, nullptr);
        // Three pages are allocated so that two whole ones remain after rounding up to a page
        // boundary.
        mem_ = reinterpret_cast<UBYTE *>((reinterpret_cast<uintptr_t>(block_) + kPage - 1) & ~uintptr_t(kPage - 1));
    }
    void TearDown() override {
        IExec->FreeVec(block_);
        // The function goes while chip_, the model it was added with, still exists. As a member,
        // chip_ is destroyed after TearDown.
        RemovePciFunction(fn_);
        HardwareTest::TearDown();
    }
    RegisterFile chip_{"master"};
    PciFunction *fn_ = nullptr;
    UBYTE *block_ = nullptr;
    UBYTE *mem_ = nullptr; // two whole pages
};

TEST_F(Master, ABusMastersReadShowsWhetherTheRangeWasFlushedFirst) {
    SetMmuMode(MmuMode::ScatteredPages);
    // ABCD ends the first page and EFGH begins the second.
    memcpy(mem_ + kPage - 4, "ABCDEFGH", 8);
    ULONG phys = VirtualToPhysical(mem_ + kPage - 4);
    TakeCacheOps();
    // The flush follows the copy and covers both pages, so it serves both reads below.
    IExec->CacheClearE(mem_, 2 * kPage, CACRF_ClearD);
    char got[9] = {};
    // The two halves sit on either side of a page boundary, which the scattered map puts
    // apart: each is read at its own physical address. A flush serves each byte once.
    ASSERT_TRUE(chip_.ReadMemory(phys, got, 4));
    // The address is looked up afresh: under the scattered map, phys + 4 is not where the second
    // page lies.
    ASSERT_TRUE(chip_.ReadMemory(VirtualToPhysical(mem_ + kPage), got + 4, 4));
    EXPECT_STREQ(got, "ABCDEFGH");
    // These four bytes were flushed once and read once, which used the flush up. The read still
    // succeeds, but the log calls it not flushed.
    ASSERT_TRUE(chip_.ReadMemory(phys, got, 4)) << "again, without a new flush";
    auto log = TakeLog();
    std::vector<bool> flushed;
    for (const LogEntry &e : log)
        if (e.kind == LogEntry::Kind::DmaRead) flushed.push_back(e.flushed);
    EXPECT_EQ(flushed, (std::vector<bool>{true, true, false})) << Describe(log);

    // A device write into memory, with the invalidate asked beforehand.
    IExec->CacheClearE(mem_, 16, CACRF_InvalidateD);
    ASSERT_TRUE(chip_.WriteMemory(VirtualToPhysical(mem_), "xyz", 3));
    EXPECT_EQ(memcmp(mem_, "xyz", 3), 0);
    log = TakeLog();
    // The log was emptied before the invalidate, and cache operations do not go into it, so the
    // chip's write is the only entry.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, LogEntry::Kind::DmaWrite);
    EXPECT_TRUE(log[0].flushed);
}

// The record of maintenance across a run of pages and over flushes repeated before each
// transfer: each step is a flush or a bus-master read of [from, from + length) of the
// two pages, and each read says whether its range was maintained.
TEST_F(Master, TheMaintenanceRecordServesEachFlushedByteOnceWhateverTheFlushesBefore) {
    // A step uses `flags` only when it flushes and `maintained` only when it reads. The other
    // field is a filler.
    struct Step {
        bool flush;
        ULONG flags; // flush
        ULONG from, length;
        bool maintained; // read
    };
    const struct {
        const char *what;
        std::vector<Step> steps;
    } cases[] = {
        {"one read over both pages",
         {{true, CACRF_ClearD, 0, 2 * kPage, false}, {false, 0, 0, 2 * kPage, true}, {false, 0, 0, 2 * kPage, false}}},
        {"a gap in the flushes",
         {{true, CACRF_ClearD, 0, kPage, false}, {true, CACRF_ClearD, kPage + 8, kPage - 8, false},
          {false, 0, 0, 2 * kPage, false}, {false, 0, kPage + 8, 8, false}}},
        {"a table flushed before each read of a piece of it",
         {{true, CACRF_ClearD, 0, 256, false}, {false, 0, 64, 8, true},  {true, CACRF_ClearD, 0, 256, false},
          {false, 0, 0, 256, true},            {false, 0, 64, 8, false}, {true, CACRF_ClearD, 0, 256, false},
          {false, 0, 64, 8, true},             {false, 0, 72, 184, true}, {false, 0, 0, 64, true}}},
        {"a later flush of another kind over it",
         {{true, CACRF_ClearD, 0, 16, false}, {true, CACRF_InvalidateD, 0, 2 * kPage, false},
          {false, 0, 0, 16, true}, {false, 0, 16, 16, false}}},
    };
    std::vector<UBYTE> sink(2 * kPage);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TakeCacheOps();
        // Whatever an earlier case left is used up by a read of everything.
        ASSERT_TRUE(chip_.ReadMemory(VirtualToPhysical(mem_), sink.data(), 2 * kPage));
        TakeLog();
        std::vector<bool> want, got;
        // In the gap case the flushes cover 0 to 4096 and 4104 to 8192. The read of everything
        // meets the 8 bytes between them and counts as not maintained, but it uses up the rest, so
        // the read at 4104 fails too. In the table case, a new flush makes bytes maintained again
        // that an earlier read had used up.
        for (const Step &s : c.steps) {
            if (s.flush) {
                IExec->CacheClearE(mem_ + s.from, s.length, s.flags);
                continue;
            }
            want.push_back(s.maintained);
            // One read may span both pages because this test keeps the default mapping, where
            // physical addresses run on from page to page. Each step thus gives one log entry to
            // compare.
            ASSERT_TRUE(chip_.ReadMemory(VirtualToPhysical(mem_ + s.from), sink.data(), s.length));
        }
        for (const LogEntry &e : TakeLog())
            if (e.kind == LogEntry::Kind::DmaRead) got.push_back(e.flushed);
        EXPECT_EQ(got, want);
    }
}

// Nobody takes the record in a running system: across many transfers it keeps only the
// newest operations instead of growing with every flush.
TEST_F(Master, TheRecordOfCacheOperationsKeepsTheNewestWhenNobodyTakesIt) {
    TakeCacheOps();
    char got[4];
    for (int round = 0; round < 3; round++) {
        // Three rounds make 9000 flushes, well over the 4096 entries the record may hold. The
        // offset goes up to 2999, so each flush stays in the first page.
        for (ULONG i = 0; i < 3000; i++) IExec->CacheClearE(mem_ + i % kPage, 4, CACRF_ClearD);
        ASSERT_TRUE(chip_.ReadMemory(VirtualToPhysical(mem_), got, 4)); // the frame reads the record
    }
    IExec->CacheClearE(mem_ + 8, 8, CACRF_InvalidateD);
    std::vector<tavro::CacheOp> ops = TakeCacheOps();
    EXPECT_LE(ops.size(), 4096u);
    ASSERT_FALSE(ops.empty());
    // The newest operation is the last in the list. Its address and its kind, an invalidate after
    // so many flushes, tell it from the others.
    EXPECT_EQ(ops.back().address, mem_ + 8);
    EXPECT_EQ(ops.back().flags, ULONG(CACRF_InvalidateD));
    TakeLog();
}

TEST_F(Master, BusMastersCannotReachWhatIsNotMemoryOrWhileMasteringIsOff) {
    char got[4];
    ULONG registers = fn_->BarAddress(0); // reserved address space, no memory behind it
    EXPECT_FALSE(chip_.ReadMemory(registers, got, 4));
    EXPECT_FALSE(chip_.WriteMemory(registers, "abcd", 4));
    // The memory bit stays set and only the master bit goes, so the refusal below comes from
    // mastering alone.
    fn_->SetConfigValue(PCI_COMMAND, 2, PCI_COMMAND_MEMORY);
    EXPECT_FALSE(chip_.WriteMemory(VirtualToPhysical(mem_), "abcd", 4));
    // The block was allocated cleared, so a 0 here means that the refused write changed nothing.
    EXPECT_EQ(mem_[0], 0);
    std::string log = Describe(TakeLog());
    EXPECT_NE(log.find("not memory"), std::string::npos) << log;
    EXPECT_NE(log.find("bus mastering is off"), std::string::npos) << log;
}

TEST_F(Dma, MemoryAttributesAreKeptPerPage) {
    // The buffer begins 100 bytes into a page, so this is the page's first byte.
    UBYTE *page = buf_ - 100;
    ULONG old = mmu_->GetMemoryAttrs(page, 0);
    EXPECT_EQ(old, 0u);
    // A range of one page's length from offset 10 ends at offset 10 of the next page. Attributes
    // belong to whole pages, so both pages take the value and the third keeps 0.
    ASSERT_TRUE(mmu_->SetMemoryAttrs(page + 10, kPage, old | 0xCA)); // reaches into the next page
    EXPECT_EQ(mmu_->GetMemoryAttrs(page, 0), 0xCAu);
    EXPECT_EQ(mmu_->GetMemoryAttrs(page + kPage + 5, 0), 0xCAu);
    EXPECT_EQ(mmu_->GetMemoryAttrs(page + 2 * kPage, 0), 0u);
    // A range of no length names no page and is refused.
    EXPECT_FALSE(mmu_->SetMemoryAttrs(page, 0, 1));
    // The old attributes go back before the memory is freed, so that they do not pass to whoever
    // gets these pages next.
    ASSERT_TRUE(mmu_->SetMemoryAttrs(page + 10, kPage, old));
    EXPECT_EQ(MemoryAttrs(page + kPage), 0u);
}

TEST_F(Dma, TheKernelsDebugInterfaceCarriesTheDebugLevel) {
    auto *debug = reinterpret_cast<DebugIFace *>(IExec->GetInterface(&SysBase->LibNode, "debug", 1, nullptr));
    ASSERT_NE(debug, nullptr);
    ULONG old = debug->GetDebugLevel();
    // Setting a level returns the one before it, here the value just read.
    EXPECT_EQ(debug->SetDebugLevel(5), old);
    EXPECT_EQ(debug->GetDebugLevel(), 5u);
    EXPECT_EQ(DebugLevel(), 5u);
    // The fixture's own call and the kernel's interface work on one level: what either sets, the
    // other reads. This also puts the first value back for later tests.
    SetDebugLevel(old);
    EXPECT_EQ(debug->GetDebugLevel(), old);
    IExec->DropInterface(reinterpret_cast<Interface *>(debug));
    // Asking for version 2 of the mmu interface gives none, so there is nothing to drop.
    EXPECT_EQ(IExec->GetInterface(&SysBase->LibNode, "mmu", 2, nullptr), nullptr);
}

} // namespace
