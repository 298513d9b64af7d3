// Putting views on the boards: the front viewport's bitmap gets a copy in card memory and
// the board is programmed to show it (timing, clock, DAC, start, palette, pointer) doing
// only the steps whose inputs changed since the last build. The board monitors' view
// hooks lead here, and ShowView keeps the callback tables of board viewports right.
#include "display_build.h"
#include "../boards/board_calls.h"
#include "../memory/card_memory.h"
#include "../frame/kept_slot.h"
#include "pointer_sprite.h"
#include <graphics/gfxbase.h>
#include <graphics/monitor.h>
#include <graphics/view.h>
#include <vidcore/pixel_format.h>
#include <vidcore/pointer_state.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace vidcore {
namespace {

using SlotSetPixelClock = BoardSlotCall<BOARD_SET_PIXEL_CLOCK, void()>;

// The pixel format of a board mode by its display ID's format bits.
constexpr UBYTE kGfxBorderBlack = 0x20;

constexpr UBYTE kModeIdFormat[16] = {1, 0, 0, 0, 4, 5, 10, 11, 2, 3, 12, 13, 6, 7, 8, 9};

// Bits 8 and 9 of the ID become bits 2 and 3 of the index and bits 0 and 1 stay in place, so the
// index cannot leave the 16 entries. ID 0x101 gives index 5 and format 5; ID 0x300 gives index 12
// and format 6.
ULONG FormatOfModeId(ULONG id) { return kModeIdFormat[((id >> 6) & 0x0C) | (id & 3)]; }

// Repeats the mask of the used planes in each byte of a longword: depth 4 gives 0x0F, then
// 0x0F0F0F0F. From depth 8 on all bits are set, which also covers the deeper formats.
ULONG PlaneMask(ULONG depth) {
    if (depth >= 8) return 0xFFFFFFFF;
    const ULONG byte = (1UL << depth) - 1;
    return byte * 0x01010101UL;
}

// A viewport without a colour map counts as mode 0, which FormatOfModeId turns into format 1.
ULONG ModeIdOf(const ViewPort *vp) { return vp->ColorMap ? vp->ColorMap->VPModeID : 0; }

// Takes the first viewport in list order that is not hidden. The answer is null for a null view
// and for one whose viewports are all hidden, so callers must test it.
ViewPort *FrontViewport(View *view) {
    for (ViewPort *vp = view ? view->ViewPort : nullptr; vp; vp = vp->Next)
        if (!(vp->Modes & V_VP_HIDE)) return vp;
    return nullptr;
}

// The bitmap a viewport shows: a vidcore bitmap stands for its owner.
BitMap *ShownBitMap(const ViewPort *vp) {
    BitMap *bm = vp && vp->RasInfo ? vp->RasInfo->BitMap : nullptr;
    if (bm && IsVidcoreBitMap(bm) && ExtensionOf(bm)->bitMap) bm = ExtensionOf(bm)->bitMap;
    return bm;
}

// The timing is chosen by the class of the pixel format, so formats of one class share a timing.
// Null means that the mode has no display record or that the record has no timing for that class.
ModeTiming *TimingFor(ULONG modeId, ULONG format) {
    const DisplayRecord *rec = FindDisplayRecord(nullptr, modeId);
    return rec ? static_cast<ModeTiming *>(rec->depthInfo[PixelFormatClass[format]]) : nullptr;
}

// The pixels are saved while the card memory still belongs to the record; freeing it first would
// lose what was drawn there. The record leaves the list last, so a caller walking the list must
// fetch the successor beforehand.
void EvictRecord(BoardBitMap *rec) {
    BoardContext *board = rec->board;
    SaveBitMapFromBoard(board, rec);
    SlotFreeVideoMem::Call(board, rec->cardAddress);
    RemBitMapRecord(nullptr, rec);
}

// Takes the software pointer out of a record's pixels.
void LiftSoftPointer(BoardContext *board, BoardBitMap *rec) {
    // The rectangle is found through the board's current PointerX and PointerY, so a pointer must
    // be lifted before these are moved. The aperture has to be in the record's format before
    // pixels are copied.
    SlotSetApertureFormat::Call(board, rec->surface.pixelFormat);
    CopyRectIn(nullptr, board, rec, board->PointerRect, board->PointerX, board->PointerY);
    rec->flags &= UWORD(~(BBMF_POINTER_DRAWN | BBMF_POINTER_SHOWN));
}

void Blank(BoardContext *board) {
    // With the interrupt off no vertical blank would wake the queued tasks any more, so they are
    // signalled now. Interrupts stay disabled during the walk because waiters link and unlink
    // their nodes under the same protection.
    if (board->BoardFlags & BOARDF_VBLANK_INTERRUPT) {
        SlotSetVBlankInterrupt::Call(board, 0);
        IExec->Disable();
        SignalVBlankWaiters(board);
        IExec->Enable();
    }
    SlotWaitVSync::Call(board, 0);
    SlotSetDisplayEnable::Call(board, 0);
}

// A board in a display chain that shows nothing has left the monitor to the platform's
// display (at start-up or when its monitor was left): showing something takes it back.
void TakeMonitor(BoardContext *board) {
    // Must run before ShowViewportOnBoard, which sets DisplayedRecord and so would hide that the
    // monitor was away.
    if ((board->BoardFlags & BOARDF_DISPLAYCHAIN) && !board->DisplayedRecord) SlotMonitorSwitch::Call(board, 1);
}

// Waits for the next vertical blank through the board's interrupt.
void WaitVBlankInterrupt(BoardContext *board) {
    Task *self = IExec->FindTask(nullptr);
    // A signal left over from earlier would end the wait at once, so it is cleared first. The node
    // carries the signal number in ln_Pri and the task in ln_Name, which is how
    // SignalVBlankWaiters reads them.
    IExec->SetSignal(0, 1UL << 4);
    Node node{};
    node.ln_Pri = 4;
    node.ln_Name = reinterpret_cast<char *>(self);
    IExec->Disable();
    IExec->AddTail(reinterpret_cast<List *>(&board->VBlankWaiters), &node);
    SlotSetVBlankInterrupt::Call(board, 1);
    // Wait lets interrupts run while the task sleeps and restores the disabled state on return, so
    // the signal cannot slip in between queueing and waiting. The node lives on this stack and
    // must be off the list before the function returns.
    IExec->Wait(1UL << 4);
    IExec->Remove(&node);
    IExec->Enable();
}

// One colour-map entry as the DAC's three bytes: high nibbles and low nibbles joined.
void StoreColorBytes(UBYTE *out, UWORD high, UWORD low) {
    // Each colour word holds red, green and blue in its lower three nibbles. High 0x0ABC with low
    // 0x0123 gives the bytes 0xA1, 0xB2 and 0xC3.
    out[0] = UBYTE((high >> 4 & 0xF0) | (low >> 8 & 0x0F));
    out[1] = UBYTE((high & 0xF0) | (low >> 4 & 0x0F));
    out[2] = UBYTE((high << 4 & 0xF0) | (low & 0x0F));
}

// Converts entries [first, end) into the shadow palette; with load, each run of changed
// entries reaches the DAC in one call. Answers whether any entry changed.
bool LoadEntries(BoardContext *board, const UWORD *high, const UWORD *low, ULONG first, ULONG end, bool full,
                 bool load) {
    bool changed = false;
    // A runStart equal to end means that no run is open. For entries 0 to 7 with 2, 3 and 6
    // changed, the DAC gets two calls: start 2 with count 2, then start 6 with count 1. With full
    // set nothing is sent from here and the caller loads the whole range itself.
    ULONG runStart = end;
    for (ULONG i = first; i < end; i++) {
        UBYTE bytes[3];
        StoreColorBytes(bytes, high[i], low[i]);
        const bool differs = full || memcmp(board->Palette[i], bytes, 3) != 0;
        memcpy(board->Palette[i], bytes, 3);
        if (differs) {
            changed = true;
            if (runStart == end) runStart = i;
        } else if (runStart != end) {
            if (load && !full) SlotSetPalette::Call(board, runStart, i - runStart);
            runStart = end;
        }
    }
    if (runStart != end && load && !full) SlotSetPalette::Call(board, runStart, end - runStart);
    return changed;
}

void LoadViewportPalette(BoardContext *board, const ColorMap *cm, const BoardBitMap *rec, bool full) {
    const ULONG depth = rec->bitMap->Depth;
    const ULONG format = rec->surface.pixelFormat;
    // The range is limited by the depth, by the size of the colour map and by the 256 entries of
    // the palette: depth 4 with a map of 32 colours converts 16.
    const ULONG n = std::min<ULONG>(depth >= 8 ? 256 : 1UL << depth, std::min<ULONG>(cm->Count, 256));
    const auto *high = static_cast<const UWORD *>(cm->ColorTable);
    // Without low bits the high nibbles serve twice, so a nibble of 0xF becomes 0xFF and full
    // intensity is reached.
    const auto *low = cm->Type && cm->LowColorBits ? static_cast<const UWORD *>(cm->LowColorBits) : high;
    if (!high) return;
    const bool clut = format <= PIXFMT_CLUT8;
    LoadEntries(board, high, low, 0, n, full, clut);
    if (full && clut && n) SlotSetPalette::Call(board, 0, n);
    // Up to depth 4 the loop above ends at entry 15 at the latest, so entries 17 to 19 are
    // converted separately. Deeper bitmaps have them in their normal range. The conversion itself
    // loads nothing; one call for the three entries follows.
    if (depth <= 4 && cm->Count > 17) {
        const ULONG end = std::min<ULONG>(cm->Count, 20);
        const bool changed = LoadEntries(board, high, low, 17, end, full, false);
        if ((clut && changed) || full) SlotSetPalette::Call(board, 17, 3);
    }
    LoadPointerColors(const_cast<BoardBitMap *>(rec));
}

// The software pointer on the record just shown or panned.
void ShowSoftPointer(BoardContext *board, const ViewPort *vp, BoardBitMap *rec, bool panned, LONG dx, LONG dy) {
    const ULONG format = rec->surface.pixelFormat;
    const LONG rx = vp->RasInfo ? vp->RasInfo->RxOffset : 0, ry = vp->RasInfo ? vp->RasInfo->RyOffset : 0;
    const WORD clip[4] = {0, 0, WORD(rx + vp->DWidth - 1), WORD(ry + vp->DHeight - 1)};
    // Remembered before the lift below clears the flag, because the later steps need to know
    // whether the pointer was in the pixels on entry. A pointer that is already drawn on a view
    // that did not pan is left alone.
    const bool drawn = rec->flags & BBMF_POINTER_DRAWN;
    if (panned) {
        if (drawn) LiftSoftPointer(board, rec);
        board->PointerX = WORD(board->PointerX + dx);
        board->PointerY = WORD(board->PointerY + dy);
    }
    if (!drawn) {
        // The hardware sprite is hidden first, otherwise two pointers would be visible at once.
        if (board->BoardFlags & BOARDF_HARDWARE_SPRITE) SlotShowSprite::Call(board, 0, format);
        SlotSetApertureFormat::Call(board, format);
        if (BuildPointerImage(board)) RenderPointerImage(board, rec);
    }
    // The pixels under the pointer are copied out before it is drawn, since LiftSoftPointer relies
    // on them later. When the clipping answers false nothing is copied or drawn and the drawn flag
    // stays clear.
    if ((panned || !drawn) && ClipPointerRect(rec, clip)) {
        rec->flags |= BBMF_POINTER_SHOWN;
        SlotSetApertureFormat::Call(board, format);
        CopyRectOut(nullptr, board, rec, board->PointerRect, board->PointerX, board->PointerY);
        DrawSoftPointer(nullptr, board, rec);
        rec->flags |= BBMF_POINTER_DRAWN;
    }
}

bool SwitchOverlaysOff(BoardContext *board, const BitMap *shown) {
    bool any = false;
    for (auto *n = reinterpret_cast<OverlayNode *>(board->Overlays.mlh_Head);
         reinterpret_cast<MinNode *>(n)->mln_Succ; n = reinterpret_cast<OverlayNode *>(reinterpret_cast<MinNode *>(n)->mln_Succ)) {
        // Overlays that belong to the bitmap coming to the front stay on. Those of other bitmaps,
        // and those without a screen bitmap, are switched off.
        if (n->screenBitMap && shown && SamePixelMemory(n->screenBitMap, shown)) continue;
        const TagItem off[] = {{OVA_Enable, 0}, {TAG_DONE, 0}};
        SlotSetOverlayAttrs::Call(board, n->handle, n->type, off);
        any = true;
    }
    return any;
}

} // namespace

void SignalVBlankWaiters(BoardContext *board) {
    for (const MinNode *n = board->VBlankWaiters.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        // The nodes are only read here; each waiter removes its own after waking. The mask keeps
        // the signal number within 0 to 31.
        const Node *node = reinterpret_cast<const Node *>(n);
        auto *task = reinterpret_cast<Task *>(node->ln_Name);
        const ULONG bit = UBYTE(node->ln_Pri) & 0x1F;
        if (task) IExec->Signal(task, 1UL << bit);
    }
}

void ShowViewportOnBoard(GfxBase *gfx, ViewPort *vp, BoardBitMap *rec) {
    BoardContext *board = rec->board;
    const ULONG format = rec->surface.pixelFormat;
    BitMap *bm = rec->bitMap;
    ModeTiming *mode = TimingFor(ModeIdOf(vp), format);

    const RasInfo *ri = vp->RasInfo;
    LONG x = WORD(ri->RxOffset - vp->DxOffset), y = WORD(ri->RyOffset - vp->DyOffset);
    if (mode) {
        const LONG w = LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)), h = LONG(IGraphics->GetBitMapAttr(bm, BMA_HEIGHT));
        // The start is kept where the row still fills the display, and the upper limit is applied
        // last. With rows of 1280 pixels, a bitmap as wide and a 1024 pixel mode, an offset of 300
        // becomes 256. A bitmap narrower than its row may start at a negative x, which shows it
        // further to the right.
        x = std::min<LONG>(std::max<LONG>(x, w - rec->widthPixels), rec->widthPixels - mode->width);
        y = std::min<LONG>(std::max<LONG>(y, h - rec->heightRows), rec->heightRows - mode->height);
    }
    const LONG oldX = board->ViewX, oldY = board->ViewY;

    // The graphics library's display bit 0x20 asks for the border shown black everywhere.
    ULONG border = (gfx && (gfx->DisplayBits & kGfxBorderBlack)) || (vp->ColorMap && (vp->ColorMap->Flags & CMF_BRDRBLNK))
                       ? 0
                       : 1;
    // Later rules override earlier ones: the display and colour map flags come first, then the
    // board's own setting if one was given, then a timing that forces the border. A colour map
    // asking for a blank border therefore loses against a board setting without
    // BOARDF_BORDERBLANK, and border ends as 1.
    if (board->BoardFlags & BOARDF_BORDERBLANK_GIVEN) border = (board->BoardFlags & BOARDF_BORDERBLANK) ? 0 : 1;
    if (mode && (mode->flags & MTF_FORCE_BORDER)) border = 1;

    // A priority of 1 in the timing's node forces programming even though the pointer is the same
    // as last time. The mark on the current mode is cleared at the end of this function.
    const bool modeChanged = mode != board->CurrentMode || (mode && mode->node.ln_Pri == 1) ||
                             board->CurrentFormat != format;
    const bool borderChanged = board->AppliedBorderFlag != border;
    const bool reprogram = modeChanged || borderChanged;
    const bool panChanged = x != oldX || y != oldY;
    const bool viewportChanged = board->DisplayedViewport != vp || board->CurrentFormat != format;
    auto *previous = static_cast<BoardBitMap *>(board->DisplayedRecord);
    const bool recordChanged = previous != rec;
    // With the option set, the screen is dark while a bitmap without its pixels in card memory is
    // brought in, so the loading is not seen.
    const bool black = (gBase->optionFlags & OPTF_BLACKSWITCH) && recordChanged && !(rec->flags & BBMF_CONTENT);
    // Comparing with the shadow palette is not enough when there was no earlier record, when the
    // view returns from a format above CLUT8, or when the new bitmap is deeper. In these cases the
    // entries in range are loaded whether they differ or not.
    const bool fullPalette = !previous || (format <= PIXFMT_CLUT8 && previous->surface.pixelFormat > PIXFMT_CLUT8) ||
                             previous->bitMap->Depth < bm->Depth;

    // All comparisons with the previous state have to stand above this point, because the board's
    // fields now take on the new one.
    board->DisplayedViewport = vp;
    board->DisplayedRecord = rec;
    board->ViewDepth = PixelFormatBits[format];
    board->ViewMask = PlaneMask(bm->Depth);
    board->CurrentFormat = format;

    if (recordChanged) SwitchOverlaysOff(board, bm);

    if (black || panChanged || reprogram) {
        // A mere pan keeps the picture on; only new timing, a changed border or the black switch
        // turns the display off.
        if (black || reprogram) SlotSetDisplayEnable::Call(board, 0);
        if (board->BoardFlags & BOARDF_VBLANK_INTERRUPT) {
            SlotSetVBlankInterrupt::Call(board, 0);
            IExec->Disable();
            SignalVBlankWaiters(board);
            IExec->Enable();
        }
        if (board->CurrentMode)
            SlotSetDisplayStart::Call(board, ULONG(rec->surface.address), rec->widthPixels, x, y, format);
        SlotWaitVSync::Call(board, 0);
        if (reprogram && mode) {
            SlotSetDisplayTiming::Call(board, mode, border);
            // A change of the border alone needs the timing call but neither the clock nor the DAC
            // format.
            if (modeChanged) {
                SlotSetPixelClock::Call(board);
                SlotSetDacFormat::Call(board, format);
            }
        }
    }

    if (recordChanged) {
        // A record that already has its pixels in card memory is not loaded again, which would
        // replace them with the bitmap's other copy.
        if (!(rec->flags & BBMF_CONTENT)) LoadBitMapToBoard(board, rec);
        if (vp->ColorMap && viewportChanged) LoadViewportPalette(board, vp->ColorMap, rec, fullPalette);
    }

    // The pointer belongs to the shown bitmap: the hardware sprite follows the pan; the
    // software pointer is taken out and drawn again where the pan puts it, or drawn into a
    // bitmap that has just come to the front.
    const bool pointerHere = board->DisplayedBitMap && SamePixelMemory(board->DisplayedBitMap, bm) &&
                             !(IsVidcoreBitMap(bm) && (ExtensionOf(bm)->flags & BMEF_NOPOINTER));
    // The pointer position counts in bitmap pixels, so it moves along with the pan to stay at the
    // same place on the screen: at 100, with x going from 0 to 40, it becomes 140. A format whose
    // bit is set in SoftSpriteFormats goes to the software pointer instead.
    if (pointerHere && board->PointerImage && !(board->SoftSpriteFormats & (1U << format))) {
        board->PointerX = WORD(board->PointerX + x - oldX);
        board->PointerY = WORD(board->PointerY + y - oldY);
        SlotPositionSprite::Call(board, board->PointerX, board->PointerY, format);
        // The image's source is kept in the pointer-sized word just before the image.
        board->PointerSource = reinterpret_cast<APTR *>(board->PointerImage)[-1];
        SlotSetSpriteImage::Call(board, format);
        SlotShowSprite::Call(board, 1, format);
    } else if (pointerHere && board->PointerImage) {
        ShowSoftPointer(board, vp, rec, panChanged, x - oldX, y - oldY);
    } else if (!pointerHere && (board->BoardFlags & BOARDF_HARDWARE_SPRITE)) {
        SlotShowSprite::Call(board, 0, format);
    }

    // Set after the timing and the pixels are in place. On a board without a current mode on
    // entry, the earlier call was skipped and this one gives the start address.
    if (panChanged || modeChanged || recordChanged)
        SlotSetDisplayStart::Call(board, ULONG(rec->surface.address), rec->widthPixels, x, y, format);
    if (reprogram) {
        // An answer of 0 means waiting for the blank before the display is turned on again. The
        // interrupt is used only if the board has one and is not powered down; a powered-down
        // board takes the slot's own wait.
        if (SlotQueryVSyncState::Call(board, 0) == 0) {
            if ((board->BoardFlags & (BOARDF_VBLANK_INTERRUPT | BOARDF_POWERED_DOWN)) == BOARDF_VBLANK_INTERRUPT)
                WaitVBlankInterrupt(board);
            else
                SlotWaitVSync::Call(board, 0);
        }
        SlotSetDisplayEnable::Call(board, 1);
    } else if (black) {
        SlotSetDisplayEnable::Call(board, 1);
    }

    if (panChanged || recordChanged)
        for (auto *n = reinterpret_cast<OverlayNode *>(board->Overlays.mlh_Head);
             reinterpret_cast<MinNode *>(n)->mln_Succ;
             n = reinterpret_cast<OverlayNode *>(reinterpret_cast<MinNode *>(n)->mln_Succ))
            if (n->screenBitMap && SamePixelMemory(n->screenBitMap, bm)) RefreshOverlayBuffers(n);

    if (board->CurrentMode) board->CurrentMode->node.ln_Pri = 0;
}

ULONG ShowViewOnBoard(BoardContext *board, View *view, GfxBase *gfx) {
    // The render lock comes before the board semaphore, as in LeaveBoardMonitor and
    // ForEachFlickerFixer. Taking them the other way round could deadlock with those.
    PriLockNode *hold = ISelf->LockRender(1);
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    ULONG result = 0;
    // A null view means showing the board's current viewport again.
    ViewPort *vp = view ? FrontViewport(view) : static_cast<ViewPort *>(board->DisplayedViewport);
    BitMap *shown = ShownBitMap(vp);
    // Set before the viewport is shown, because ShowViewportOnBoard compares this field with its
    // bitmap to decide whether the pointer belongs there.
    if (vp || !view) board->DisplayedBitMap = shown;

    if (view && board->SoftSpriteFormats)
        for (auto *rec = reinterpret_cast<BoardBitMap *>(BoardBitMapsOf(board)->mlh_Head); rec->succ; rec = rec->succ)
            if ((rec->flags & BBMF_POINTER_DRAWN) && (!shown || rec->bitMap != shown)) LiftSoftPointer(board, rec);

    if (!vp || !shown) {
        result = 2;
    } else {
        const ULONG format = FormatOfModeId(ModeIdOf(vp));
        const DisplayRecord *display = FindDisplayRecord(nullptr, ModeIdOf(vp));
        const auto *mode = display ? static_cast<const ModeTiming *>(display->depthInfo[PixelFormatClass[format]]) : nullptr;
        if (!mode) {
            result = 1;
        } else {
            const ULONG bmW = IGraphics->GetBitMapAttr(shown, BMA_WIDTH), bmH = IGraphics->GetBitMapAttr(shown, BMA_HEIGHT);
            const ULONG w = std::max<ULONG>(bmW, mode->width), h = std::max<ULONG>(bmH, mode->height);
            // A bitmap narrower than the mode can get a negative x, which reaches back before its
            // first row. One additional row in front keeps that inside the block. A 640 by 480
            // bitmap in an 800 by 600 mode with 800 bytes a row takes 800 * 601 = 480800 bytes.
            const ULONG extra = w > bmW ? 1 : 0;
            const ULONG bpr = SlotRowBytesForWidth::Call(board, w, format);
            // Calculated in 64 bits so that the product cannot wrap before the size check below.
            // Format 19 takes one and a half times the plain size.
            const uint64_t size64 = uint64_t(bpr) * (h + extra) * (format == 19 ? 3 : 1) / (format == 19 ? 2 : 1);
            const LONG coexist = SlotCoexistFormatMask::Call(board, format);
            // An answer of -2 skips the eviction. Otherwise it is a mask with one bit per format:
            // 0x2 keeps only format 1. The shown bitmap and those marked BMEF_MUSTBOARD stay
            // whatever their format.
            if (coexist != -2) {
                BoardBitMap *next = nullptr;
                for (auto *rec = reinterpret_cast<BoardBitMap *>(BoardBitMapsOf(board)->mlh_Head); rec->succ; rec = next) {
                    next = rec->succ;
                    const bool pinned = IsVidcoreBitMap(rec->bitMap) && (ExtensionOf(rec->bitMap)->flags & BMEF_MUSTBOARD);
                    if (!(ULONG(coexist) & (1UL << rec->surface.pixelFormat)) && rec->bitMap != shown && !pinned)
                        EvictRecord(rec);
                }
            }
            BoardBitMap *rec = FindBitMapRecord(nullptr, shown);
            // The card copy is reused only if its layout still fits. A mode with more rows than
            // the record holds, or another row length, leads to a new one.
            if (rec && rec->board == board && rec->bitMap->Depth == shown->Depth && rec->surface.pixelFormat == format &&
                ULONG(rec->surface.bytesPerRow) == bpr && rec->heightRows >= h) {
                TakeMonitor(board);
                ShowViewportOnBoard(gfx, vp, rec);
            } else {
                // Evicting saves the pixels to the bitmap first, and the new record starts without
                // BBMF_CONTENT, so showing it loads them back into the new place.
                if (rec) EvictRecord(rec);
                const bool aligned = IsVidcoreBitMap(shown) && (ExtensionOf(shown)->flags & BMEF_ALIGNED) &&
                                     ExtensionOf(shown)->alignment > 1;
                const ULONG alignment = aligned ? ExtensionOf(shown)->alignment : 1;
                const uint64_t want = size64 + 1 + (aligned ? 2ULL * alignment - 1 : 0);
                // A row length of 0 and sizes from 2 GB up count as failed allocations and end in
                // result 1.
                const ULONG block = bpr && want < 0x80000000ULL ? SlotAllocVideoMem::Call(board, ULONG(want), 1, 1) : 0;
                rec = block ? AllocBitMapRecord(nullptr) : nullptr;
                if (!block) {
                    result = 1;
                } else if (!rec) {
                    SlotFreeVideoMem::Call(board, block);
                    result = 1;
                } else {
                    memset(rec, 0, sizeof *rec);
                    rec->bitMap = shown;
                    rec->board = board;
                    // The block's own address is kept for freeing; the surface address may lie
                    // further on because of the additional row and the alignment.
                    rec->cardAddress = block;
                    rec->surface.bytesPerRow = LONG(bpr);
                    rec->surface.pixelFormat = format;
                    // This is the whole row in pixels, padding included: 2048 bytes at 2 bytes a
                    // pixel give 1024. The pan limits are derived from it.
                    rec->widthPixels = UWORD(bpr / PixelFormatBytes[format]);
                    rec->heightRows = UWORD(h);
                    ULONG start = block + (extra ? bpr : 0);
                    // Rounds up to the next multiple, which works for powers of two: 0x1010 with
                    // an alignment of 64 becomes 0x1040. The bytes added to the request leave room
                    // for this shift.
                    if (aligned) start = (start + alignment - 1) & ~(alignment - 1);
                    rec->surface.address = reinterpret_cast<APTR>(SlotPixelAddressForFormat::Call(board, start, format));
                    AddBitMapRecord(nullptr, rec);
                    TakeMonitor(board);
                    ShowViewportOnBoard(gfx, vp, rec);
                }
            }
        }
    }
    if (result) Blank(board);
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    ISelf->UnlockRender(hold);
    return result;
}

ULONG LeaveBoardMonitor(MonitorSpec *monitor, GfxBase *gfx) {
    auto *board = reinterpret_cast<BoardContext *>(monitor->ms_Node.xln_Library);
    if (!board) return 0;
    PriLockNode *hold = ISelf->LockRender(1);
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    const MonitorSpec *current = gfx->current_monitor;
    // Another monitor of the same board may already be the current one. Then the board goes on
    // showing and neither its pointer nor the monitor switch is touched.
    const bool stillShown = gfx->ActiView && current &&
                            reinterpret_cast<BoardContext *>(current->ms_Node.xln_Library) == board;
    if (!stillShown) {
        if (board->BoardFlags & BOARDF_HARDWARE_SPRITE) SlotShowSprite::Call(board, 0, 0);
        if (board->SoftSpriteFormats)
            for (auto *rec = reinterpret_cast<BoardBitMap *>(BoardBitMapsOf(board)->mlh_Head); rec->succ; rec = rec->succ)
                if (rec->flags & BBMF_POINTER_DRAWN) LiftSoftPointer(board, rec);
        // In a display chain the monitor goes back to the platform's display: the board
        // shows nothing now, so the next build starts over and takes the monitor back.
        if (board->BoardFlags & BOARDF_DISPLAYCHAIN) {
            SlotMonitorSwitch::Call(board, 0);
            board->DisplayedRecord = nullptr;
            board->DisplayedViewport = nullptr;
        }
    }
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    ISelf->UnlockRender(hold);
    return 0;
}

namespace {

GfxBase *GfxOf(Hook *hook) {
    return hook->h_Data ? static_cast<GfxBase *>(hook->h_Data) : reinterpret_cast<GfxBase *>(gBase->gfxBase);
}

// The monitor whose load-view hook this is holds the board.
ULONG LoadViewHook(Hook *hook, APTR view, APTR) {
    // The board travels in h_SubEntry, where InstallBoardViewHooks puts it; a hook without one
    // answers 0.
    auto *board = static_cast<BoardContext *>(hook->h_SubEntry);
    return board ? ShowViewOnBoard(board, static_cast<View *>(view), GfxOf(hook)) : 0;
}
ULONG KillViewHook(Hook *hook, APTR monitor, APTR) {
    return LeaveBoardMonitor(static_cast<MonitorSpec *>(monitor), GfxOf(hook));
}

} // namespace

void InstallBoardViewHooks(MonitorSpec *ms, BoardContext *board) {
    // Both hooks share one allocation, so the second cannot be freed by itself. If memory runs out
    // the monitor keeps the hooks it had.
    auto *hooks = static_cast<Hook *>(IExec->AllocVec(2 * sizeof(Hook), MEMF_SHARED | MEMF_CLEAR));
    if (!hooks) return;
    hooks[0].h_Entry = reinterpret_cast<HOOKFUNC>(LoadViewHook);
    hooks[0].h_SubEntry = board;
    hooks[0].h_Data = gBase->gfxBase;
    hooks[1].h_Entry = reinterpret_cast<HOOKFUNC>(KillViewHook);
    hooks[1].h_Data = gBase->gfxBase;
    ms->ms_LoadView = &hooks[0];
    ms->ms_KillView = &hooks[1];
}

namespace {

constexpr ULONG kFlickerFixerType = 1;
constexpr UWORD kMonitorStandardBits = 0x3, kMonitorOtherStandard = 0x1, kModeInterlace = 0x4;
constexpr ULONG OPTF_NEW_FLICKER_OVERLAY = 0x2;
constexpr ULONG OVA_SourceInterlaced = 0x80000010, OVA_SourceStandard = 0x80000011;

void SetOverlay(OverlayNode *ov, ULONG tag, ULONG value) {
    const TagItem tags[] = {{tag, value}, {TAG_DONE, 0}};
    SlotSetOverlayAttrs::Call(ov->board, ov->handle, ov->type, tags);
}

template <typename F> void ForEachOverlay(BoardContext *board, F f) {
    OverlayNode *next = nullptr;
    for (auto *ov = reinterpret_cast<OverlayNode *>(board->Overlays.mlh_Head); ov->succ; ov = next) {
        // The successor is fetched before the call because the function may delete the overlay, as
        // ShowViewReplacement's does.
        next = ov->succ;
        f(ov);
    }
}

template <typename F> void ForEachFlickerFixer(ULONG flags, F f) {
    for (ULONG k = 0; k < VIDCORE_MAX_BOARDS; k++) {
        BoardContext *board = gBase->boards[k];
        // A board must have all the given flags, not just one of them. The function then runs with
        // the render lock and the board's semaphore held.
        if (!board || (board->BoardFlags & flags) != flags) continue;
        PriLockNode *hold = ISelf->LockRender(1);
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        f(board);
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
        ISelf->UnlockRender(hold);
    }
}

// A board that passes the platform's own display through shows it in an overlay of the
// standard and interlace the platform's monitor asks for, made anew when those change.
void ShowPlatformDisplay(BoardContext *board, GfxBase *gfx, const MonitorSpec *monitor, const View *view) {
    ULONG standard = 1, interlace = 0;
    if (monitor) {
        // A monitor with neither standard bit has no picture to pass through: the flicker fixer's
        // overlay is switched off but kept, and the board's displayed fields stay as they are.
        if (!(monitor->ms_Flags & kMonitorStandardBits)) {
            ForEachOverlay(board, [](OverlayNode *ov) {
                if (ov->type == kFlickerFixerType) SetOverlay(ov, OVA_Enable, 0);
            });
            return;
        }
        // Bit 0 decides: flags of 0x1 or 0x3 give standard 0, flags of 0x2 give 1.
        standard = (monitor->ms_Flags & kMonitorOtherStandard) ? 0 : 1;
        interlace = !view ? 0 : ((gfx->Modes & kModeInterlace) || (view->Modes & kModeInterlace)) ? 1 : 0;
    }
    OverlayNode *fixer = nullptr;
    ULONG hasStandard = 0, hasInterlace = 0;
    ForEachOverlay(board, [&](OverlayNode *ov) {
        if (ov->type != kFlickerFixerType) {
            SetOverlay(ov, OVA_Enable, 0);
            return;
        }
        const TagItem ask[] = {{OVA_SourceStandard, ULONG(&hasStandard)},
                               {OVA_SourceInterlaced, ULONG(&hasInterlace)},
                               {TAG_DONE, 0}};
        SlotGetOverlayAttrs::Call(board, ov->handle, ov->type, ask);
        fixer = ov;
    });
    // With no displayed record the next board view counts as a new one, and TakeMonitor switches
    // the monitor back to the board.
    board->DisplayedBitMap = nullptr;
    board->DisplayedRecord = nullptr;
    const bool renew = gBase->optionFlags & OPTF_NEW_FLICKER_OVERLAY;
    // An overlay with the right standard and interlace is kept and only refreshed. Otherwise the
    // old one is deleted before its successor is made, so a failed creation leaves the board
    // without one.
    if (!fixer || hasStandard != standard || hasInterlace != interlace || renew) {
        if (fixer) ISelf->DeleteOverlay(fixer);
        gBase->optionFlags &= ~OPTF_NEW_FLICKER_OVERLAY;
        const TagItem tags[] = {{OVA_Visible, 1},
                                {OVA_SourceStandard, standard},
                                {OVA_SourceInterlaced, interlace},
                                {TAG_DONE, 0}};
        fixer = CreateOverlayNode(board, nullptr, kFlickerFixerType, tags);
        if (!fixer) return;
    }
    RefreshOverlayBuffers(fixer);
}

} // namespace

void ShowViewReplacement(GfxIFace *self, View *view) {
    GfxBase *gfx = reinterpret_cast<GfxBase *>(gBase->gfxBase);
    ViewPort *vp = FrontViewport(view);
    // A board mode in front: the flicker fixers' overlays of the platform's display go.
    if (vp && FindDisplayRecord(nullptr, ModeIdOf(vp)) && gBase->boardCount)
        ForEachFlickerFixer(BOARDF_FLICKER_FIXER, [](BoardContext *board) {
            ForEachOverlay(board, [](OverlayNode *ov) {
                if (ov->type == kFlickerFixerType) ISelf->DeleteOverlay(ov);
            });
        });
    VIDCORE_KEPT(GfxIFace, ShowView)::old(self, view);
    // Read after the previous ShowView has run, since that call can change the current monitor.
    MonitorSpec *monitor = gfx->current_monitor;
    BitMap *bm = ShownBitMap(vp);
    if (vp && monitor && monitor->ms_Node.xln_Library && bm) {
        auto *board = reinterpret_cast<BoardContext *>(monitor->ms_Node.xln_Library);
        PriLockNode *hold = ISelf->LockRender(1);
        BoardBitMap *rec = FindBitMapRecord(nullptr, bm);
        // The callback table is set only if the bitmap's record lies on the current monitor's
        // board and the colour map has a cm_vpe to hold it. The board number is checked because it
        // indexes callbackRecords.
        if (rec && rec->board == board && vp->ColorMap && vp->ColorMap->cm_vpe && board->BoardNumber < VIDCORE_MAX_BOARDS)
            vp->ColorMap->cm_vpe->VecTable = gBase->callbackRecords[board->BoardNumber];
        ISelf->UnlockRender(hold);
        // A view with a card copy is finished here. The rest, such as a view with no visible
        // viewport, goes on to the boards that have both the flicker fixer and the display chain
        // flag.
        if (rec && rec->board) {
            UpdateVBlankRate();
            return;
        }
    }
    ForEachFlickerFixer(BOARDF_FLICKER_FIXER | BOARDF_DISPLAYCHAIN,
                        [&](BoardContext *board) { ShowPlatformDisplay(board, gfx, monitor, view); });
}

} // namespace vidcore
