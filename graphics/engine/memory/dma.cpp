// DMA fills and copies on the on-chip controller of the PPC440ep and PPC460ex. Main memory
// is always reached through the kernel's fragment list; board addresses go to the
// controller as they are.
#include "memory_variants.h"
#include <pixelengine/engine.h>
#include <hardware/dma4xx.h>
#include <exec/execbase.h>
#include <interfaces/exec.h>
#include <interfaces/mmu.h>
#include <tavro/hw.h>
#include <algorithm>

namespace pixelengine::variants {

namespace {

constexpr ULONG kListEntries = 32;
// The count field holds 20 bits: a longer fragment goes as several programmings.
constexpr ULONG kPiece = 0x80000;
constexpr ULONG kPollLimit = 1u << 24;

struct Controller {
    ULONG base;
    bool is460;
    // The fill list and the copy list of one processor lie side by side.
    DMAEntry fillList[kListEntries];
    DMAEntry copyList[kListEntries];
};
Controller g440{DMA4XX_DCR_BASE_440EP, false, {}, {}};
Controller g460{DMA4XX_DCR_BASE_460EX, true, {}, {}};

struct Channel {
    ULONG first, busy, done, start;
};
constexpr Channel kCopy{DMA4XX_CHANNEL_COPY, DMA4XX_COPY_BUSY, DMA4XX_COPY_DONE, DMA4XX_COPY_START};
constexpr Channel kFill{DMA4XX_CHANNEL_FILL, DMA4XX_FILL_BUSY, DMA4XX_FILL_DONE, DMA4XX_FILL_START};

void WaitIdle(const Controller &c, const Channel &ch) {
    for (ULONG polls = 0; HwReadDCR(c.base + DMA4XX_STATUS) & ch.busy; polls++) {
        if (polls == kPollLimit) {
            Engine().Exec->DebugPrintF("vidcore: the DMA controller stays busy\n");
            return;
        }
    }
}

struct Address {
    ULONG hi, lo;
};

void Program(const Controller &c, const Channel &ch, Address from, Address to, ULONG count) {
    const ULONG r = c.base + ch.first;
    WaitIdle(c, ch);
    HwWriteDCR(c.base + DMA4XX_STATUS, HwReadDCR(c.base + DMA4XX_STATUS) & ch.done);
    HwWriteDCR(r + DMA4XX_CONTROL, 0);
    HwWriteDCR(r + DMA4XX_SOURCE_HI, from.hi);
    HwWriteDCR(r + DMA4XX_SOURCE_LO, from.lo);
    HwWriteDCR(r + DMA4XX_DEST_HI, to.hi);
    HwWriteDCR(r + DMA4XX_DEST_LO, to.lo);
    HwWriteDCR(r + DMA4XX_COUNT, count & DMA4XX_COUNT_MASK);
    HwWriteDCR(r + DMA4XX_CONTROL, ch.start);
}

ULONG PhysicalOf(const DMAEntry &e) { return ULONG(uintptr_t(e.PhysicalAddress)); }

// The main-memory side of a transfer, cut where the kernel's fragment list would overflow:
// a piece of 32 pages or fewer has at most 32 fragments. Each piece is started, run by
// work(list, fragments, offset) and ended; a piece that cannot go by DMA goes to
// fallback(offset, length). noFragmentsEnd is how such a piece is ended.
template <typename Work, typename Fallback>
void ForEachPiece(UBYTE *main, ULONG n, ULONG flags, ULONG noFragmentsEnd, DMAEntry *list, Work work,
                  Fallback fallback) {
    MMUIFace *mmu = Engine().Mmu;
    ULONG fragments = mmu->StartDMA(main, n, flags);
    if (fragments == 0) {
        mmu->EndDMA(main, n, noFragmentsEnd);
        return fallback(0, n);
    }
    if (fragments <= kListEntries) {
        mmu->GetDMAList(main, n, flags, list);
        work(list, fragments, 0);
        mmu->EndDMA(main, n, flags);
        return;
    }
    mmu->EndDMA(main, n, flags | DMAF_NoModify);
    const ULONG page = Engine().PageSize;
    for (ULONG offset = 0; offset < n;) {
        uintptr_t at = uintptr_t(main + offset);
        uintptr_t limit = (at / page + kListEntries) * page;
        ULONG length = ULONG(std::min<uintptr_t>(limit - at, n - offset));
        fragments = mmu->StartDMA(main + offset, length, flags);
        if (fragments == 0 || fragments > kListEntries) {
            mmu->EndDMA(main + offset, length, fragments ? (flags | DMAF_NoModify) : noFragmentsEnd);
            fallback(offset, length);
        } else {
            mmu->GetDMAList(main + offset, length, flags, list);
            work(list, fragments, offset);
            mmu->EndDMA(main + offset, length, flags);
        }
        offset += length;
    }
}

void DmaCopy(Controller &c, const UBYTE *s, UBYTE *d, ULONG n, bool toBoard) {
    if (n == 0) return;
    if ((uintptr_t(s) & 1) && (uintptr_t(d) & 1)) {
        *d++ = *s++;
        if (--n == 0) return;
    }
    PixelEngineBase &e = Engine();
    UBYTE *main = toBoard ? const_cast<UBYTE *>(s) : d;
    const ULONG board = ULONG(uintptr_t(toBoard ? d : s));
    const ULONG boardHi = c.is460 ? (board <= 0x9FFFFFFF ? DMA4XX_PCI_HI_LOW : DMA4XX_PCI_HI_HIGH) : 0;
    if (!toBoard) {
        e.Exec->CacheClearE(d, n, CACRF_ClearD);
        e.Exec->CacheClearE(d, n, CACRF_InvalidateD);
    }
    e.Exec->MutexObtain(e.DmaLock);
    const ULONG flags = toBoard ? DMAF_ReadFromRAM : 0;
    auto work = [&](const DMAEntry *list, ULONG fragments, ULONG offset) {
        ULONG at = board + offset;
        e.Exec->Disable();
        for (ULONG f = 0; f < fragments; f++) {
            const ULONG phys = PhysicalOf(list[f]);
            for (ULONG done = 0; done < list[f].BlockLength; done += kPiece) {
                const ULONG length = std::min(kPiece, list[f].BlockLength - done);
                Address mainSide{0, phys + done}, boardSide{boardHi, at + done};
                Program(c, kCopy, toBoard ? mainSide : boardSide, toBoard ? boardSide : mainSide, length);
            }
            at += list[f].BlockLength;
        }
        // Into board memory a short last fragment is not waited for: the next programming
        // waits for the channel. Out of board memory the caller reads the data next, and
        // the kernel drops the cached copy of it when the transfer ends, so every read
        // waits until the controller is done.
        if (!toBoard || list[fragments - 1].BlockLength > e.DMABLToVRAM) WaitIdle(c, kCopy);
        e.Exec->Enable();
    };
    auto fallback = [&](ULONG offset, ULONG length) {
        if (toBoard) EmbeddedProcessorCopyIn(s + offset, d + offset, length);
        else EmbeddedProcessorCopyOut(s + offset, d + offset, length);
    };
    ForEachPiece(main, n, flags, toBoard ? (DMAF_ReadFromRAM | DMAF_NoModify) : DMAF_NoModify, c.copyList, work,
                 fallback);
    e.Exec->MutexRelease(e.DmaLock);
}

void DmaFill(Controller &c, UBYTE *d, ULONG value, ULONG n) {
    // Whole words only: a remainder of 1 to 3 bytes is not written.
    n &= ~ULONG(3);
    if (n == 0) return;
    PixelEngineBase &e = Engine();
    if (uintptr_t(d) & 3) {
        // The controller stores words at word addresses; an unaligned run is the processor's.
        for (ULONG i = 0; i < n; i += 4) __builtin_memcpy(d + i, &value, 4);
        return;
    }
    e.Exec->MutexObtain(e.DmaLock);
    e.Exec->CacheClearE(d, n, CACRF_ClearD);
    e.Exec->CacheClearE(d, n, CACRF_InvalidateD);
    ULONG word = value;
    const ULONG source = ULONG(uintptr_t(e.Mmu->GetPhysicalAddress(&word)));
    e.Exec->CacheClearE(&word, 4, CACRF_ClearD);
    auto work = [&](const DMAEntry *list, ULONG fragments, ULONG) {
        e.Exec->Disable();
        for (ULONG f = 0; f < fragments; f++) {
            const ULONG phys = PhysicalOf(list[f]);
            for (ULONG done = 0; done < list[f].BlockLength; done += kPiece) {
                const ULONG length = std::min(kPiece, list[f].BlockLength - done);
                Program(c, kFill, {0, source}, {0, phys + done}, length >> 2);
            }
        }
        WaitIdle(c, kFill);
        e.Exec->Enable();
    };
    ForEachPiece(d, n, 0, DMAF_NoModify, c.fillList, work, [](ULONG, ULONG) {});
    e.Exec->MutexRelease(e.DmaLock);
}

} // namespace

void DmaFill440(APTR d, ULONG value, ULONG n) { DmaFill(g440, static_cast<UBYTE *>(d), value, n); }
void DmaFill460(APTR d, ULONG value, ULONG n) { DmaFill(g460, static_cast<UBYTE *>(d), value, n); }
void DmaCopyToBoard440(CONST_APTR s, APTR d, ULONG n) {
    DmaCopy(g440, static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n, true);
}
void DmaCopyToBoard460(CONST_APTR s, APTR d, ULONG n) {
    DmaCopy(g460, static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n, true);
}
void DmaCopyFromBoard440(CONST_APTR s, APTR d, ULONG n) {
    DmaCopy(g440, static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n, false);
}
void DmaCopyFromBoard460(CONST_APTR s, APTR d, ULONG n) {
    DmaCopy(g460, static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n, false);
}

} // namespace pixelengine::variants
