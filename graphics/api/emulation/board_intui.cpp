// The board-screen interface: choosing a mode of one of its four formats, screens opened
// on a bitmap allocated on a board, direct access to screen memory, fills and blits of
// blocks of board memory described by records, and the best mode for a size and depth.
#include "legacy_modes.h"
#include "../../core/boards/board_calls.h"
#include <intuition/screens.h>
#include <intuition/intuition.h>
#include <graphics/rastport.h>
#include <graphics/view.h>
#include <stdarg.h>
#include <tavro/tagwalk.h>
#include <exec/memory.h>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace emulation {
namespace {

constexpr ULONG kNoMode = 0xFFFFFFFF;
constexpr ULONG kMaxRowBytes = 0x7FFF; // a surface's bytes per row is a signed 16-bit number

// Requested depths below 32 are taken as the depth of a format class.
ULONG NormalisedDepth(ULONG d) {
    if (d >= 32) return d;
    if (d == 0) return 0;
    if (d <= 8) return 8;
    if (d <= 15) return 15;
    if (d == 16) return 16;
    if (d <= 24) return 24;
    return 32;
}

// A display ID's format index, ((ID >> 6) & 12) | (ID & 3), as a pixel format.
constexpr UBYTE kIndexFormat[16] = {PIXFMT_CLUT8,   0,              0,               0,
                                    PIXFMT_RGB16PC, PIXFMT_RGB15PC, PIXFMT_RGB16,    PIXFMT_RGB15,
                                    PIXFMT_RGB24,   PIXFMT_BGR24,   PIXFMT_BGR16PC,  PIXFMT_BGR15PC,
                                    PIXFMT_ARGB32,  PIXFMT_ABGR32,  PIXFMT_RGBA32,   PIXFMT_BGRA32};
ULONG FormatOfId(ULONG id) { return kIndexFormat[((id >> 6) & 12) | (id & 3)]; }

// Depth of a screen bitmap's format as the attribute query answers it.
constexpr UBYTE kAttrDepth[22] = {8, 8, 24, 24, 16, 15, 24, 24, 24, 24, 16, 15, 16, 15, 16, 8, 8, 16, 16, 16, 16, 0};

ULONG BytesPerPixel(ULONG format) { return format < PIXFMT_COUNT ? PixelFormatBytes[format] : 0; }

struct Choice {
    ULONG id = kNoMode;
    ULONG width = 0, height = 0, depth = 0;
};

// The mode for a size and depth among the four formats: boards by search priority, the
// first candidate taken, then replaced by one of the asked depth while the best is no
// exact match, or by a deeper one while the best is shallower than asked.
bool ChooseMode(ULONG width, ULONG height, ULONG depth, bool acceptOther, Choice *out) {
    if (!width || !height || !depth) return false;
    depth = NormalisedDepth(depth);
    Choice best;
    bool found = false;
    for (LONG p = 5; p >= 0; p--) {
        for (ULONG b = 0; b < BoardCount(); b++) {
            BoardContext *board = BoardAt(b);
            if (mode_search::PriorityOf(board) != p) continue;
            mode_search::ForEachRecord(board, [&](const DisplayRecord *rec) {
                if (!mode_search::Offered(rec)) return;
                if (found) {
                    const bool smaller = best.width < width || best.height < height;
                    if (!smaller && best.depth == depth) return;
                    if (rec->width < best.width || rec->height < best.height) return;
                }
                for (const VisFormat &f : kVisFormats) {
                    if (!Offers(rec, f.format)) continue;
                    const bool exact = best.width == width && best.height == height && best.depth == depth;
                    const bool take = !found || (f.depth == depth && !exact) ||
                                      (f.depth != depth && best.depth < depth && f.depth > best.depth);
                    if (!take) continue;
                    best = Choice{rec->displayId | mode_search::kModeFormats[f.format].idOffset, rec->width,
                                  rec->height, f.depth};
                    found = true;
                }
            });
        }
    }
    if (!found || (!acceptOther && best.depth != depth)) return false;
    *out = best;
    return true;
}

// ---- screens ----

// The screen's bitmap when it is one of the graphics system's.
BitMap *ScreenBitMap(const Screen *screen) {
    BitMap *bm = screen ? screen->RastPort.BitMap : nullptr;
    return bm && IsVidcoreBitMap(bm) ? bm : nullptr;
}
// The bitmap a board screen of this interface was opened on (kept in the RastPort's user
// word), or NULL for any other screen.
BitMap *OwnBitMap(const Screen *screen) {
    BitMap *bm = ScreenBitMap(screen);
    return bm && screen->RastPort.RP_User == bm ? bm : nullptr;
}

const ColorSpec kBlackFirst[] = {{0, 0, 0, 0}, {-1, 0, 0, 0}};

struct ScreenPlan {
    ULONG id;
    ULONG width, height;     // of the bitmap and the screen
    ULONG bitmapRows;        // rows of the bitmap
    ULONG behind, autoScroll;
};

enum OpenError : ULONG { kFine, kNoBitMap, kNoRecord, kNoModeAnyDepth, kNoModeForDepth, kNoDoubleBitMap, kNoScreen };

// Allocates the bitmap on the mode's board and opens the screen on it.
Screen *OpenOnBoard(const ScreenPlan &plan, ULONG *error) {
    const DisplayRecord *rec = IVidcore->FindDisplayRecord(plan.id);
    if (!rec || !rec->board) {
        *error = kNoRecord;
        return nullptr;
    }
    BoardContext *board = rec->board;
    const ULONG format = FormatOfId(plan.id);
    const ULONG bpp = BytesPerPixel(format);
    const ULONG bytesPerRow = vidcore::SlotRowBytesForWidth::Call(board, plan.width, format);
    const ULONG pixelsPerRow = bpp ? bytesPerRow / bpp : 0;
    BitMap *bm = pixelsPerRow ? IVidcore->AllocBitMapTags(board, pixelsPerRow, plan.bitmapRows, 0x8000000A,
                                                          ULONG(rec->width), 0x8000000B, ULONG(rec->height),
                                                          0x80000002, format, 0x80000007, 1UL, 0x80000003, 1UL,
                                                          0x80000004, 1UL, 0x80000005, 1UL, 0x80000008,
                                                          ULONG(kBlackFirst), TAG_DONE)
                              : nullptr;
    if (!bm) {
        *error = kNoBitMap;
        return nullptr;
    }
    ExtensionOf(bm)->flags |= BMEF_COLOR32;
    Screen *screen = IIntuition->OpenScreenTags(
        nullptr, SA_Width, IGraphics->GetBitMapAttr(bm, BMA_WIDTH), SA_Height, plan.height, SA_Depth, 8UL,
        SA_DisplayID, plan.id, SA_Quiet, 1UL, SA_ShowTitle, 0UL, SA_BitMap, ULONG(bm), SA_Overscan, 1UL, SA_Colors,
        ULONG(kBlackFirst), SA_AutoScroll, plan.autoScroll, SA_Behind, plan.behind, TAG_DONE);
    if (!screen) {
        IVidcore->FreeBitMapTags(board, bm, TAG_DONE);
        *error = kNoScreen;
        return nullptr;
    }
    screen->RastPort.RP_User = bm;
    *error = kFine;
    return screen;
}

// ---- locks ----

void HoldBitMap(BitMap *bm) {
    BitMapExtension *ext = ExtensionOf(bm);
    IExec->ObtainSemaphore(&ext->lock);
    if (++ext->lockCount == 1) IVidcore->ObtainRenderLock(&ext->lockNode, 0);
    IExec->ReleaseSemaphore(&ext->lock);
}
// Gives one hold back; a bitmap held by nobody is left alone.
void LetGoBitMap(BitMap *bm) {
    BitMapExtension *ext = ExtensionOf(bm);
    IExec->ObtainSemaphore(&ext->lock);
    if (ext->lockCount && --ext->lockCount == 0) IVidcore->ReleaseRenderLock(&ext->lockNode);
    IExec->ReleaseSemaphore(&ext->lock);
}

// The bitmap's memory for the processor: on a board set for its format and marked changed
// as a whole; otherwise its main-memory pixels, if any.
APTR ScreenMemory(BitMap *bm) {
    if (BoardBitMap *rec = IVidcore->FindBitMapRecord(bm)) {
        BoardContext *board = rec->board;
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        vidcore::SlotSetApertureFormat::Call(board, rec->surface.pixelFormat);
        IVidcore->AddDirtyRect(rec, 0, 0, WORD(rec->widthPixels - 1), WORD(rec->heightRows - 1));
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
        return rec->surface.address;
    }
    return bm->Planes[2] ? bm->Planes[1] : nullptr;
}

// ---- memory blocks ----

// The bytes a block of a surface spans: whole rows but the last, which ends at the width.
UQUAD BlockBytes(const SurfaceInfo &s, ULONG width, ULONG height) {
    return UQUAD(height - 1) * ULONG(s.BytesPerRow) + UQUAD(width) * BytesPerPixel(s.Format);
}

// Where a block of `bytes` at `address` lies: *board is the board whose card memory holds
// it, or NULL for other memory. False for a block that starts in a card's memory and runs
// past its end, or past the end of the address space.
bool PlaceOfBlock(ULONG address, UQUAD bytes, BoardContext **board) {
    *board = nullptr;
    if (UQUAD(address) + bytes > 0x100000000ULL) return false;
    for (ULONG b = 0; b < BoardCount(); b++) {
        BoardContext *candidate = BoardAt(b);
        const UQUAD base = candidate->MemoryBase, end = base + candidate->MemorySize;
        if (address < base || address >= end) continue;
        *board = candidate;
        return address + bytes <= end;
    }
    return true;
}

// A block of memory as a surface: the address rounded up to whole pixels; false when the
// row length cannot hold the width or its bytes do not fit a surface.
bool BlockSurface(ULONG address, ULONG rowPixels, ULONG width, ULONG format, SurfaceInfo *s) {
    const ULONG bpp = BytesPerPixel(format);
    if (!bpp || width > rowPixels || UQUAD(rowPixels) * bpp > kMaxRowBytes) return false;
    *s = SurfaceInfo{};
    s->Memory = ULONG((UQUAD(address) + bpp - 1) / bpp * bpp);
    s->BytesPerRow = WORD(rowPixels * bpp);
    s->Format = format;
    return true;
}

// Operation codes of the blit record that copy, with their 4-bit minterms.
struct CopyCode {
    UBYTE code, minterm;
};
constexpr CopyCode kCopyCodes[] = {{0x90, 1}, {0x50, 2},  {0xD0, 3},  {0x09, 4},  {0x59, 6},  {0xDA, 7},
                                   {0x05, 8}, {0x95, 9}, {0xD6, 11}, {0x0D, 12}, {0xAD, 13}, {0x6D, 14}};
constexpr ULONG kClearCode = 0x00, kSetCode = 0x0E, kInvertCode = 0x0B;

LONG MintermOf(ULONG code) {
    for (const CopyCode &c : kCopyCodes)
        if (c.code == code) return c.minterm;
    return -1;
}

// A screen's mode record, or NULL when its mode is no board mode.
const DisplayRecord *ScreenRecord(Screen *screen) {
    return screen ? IVidcore->FindDisplayRecord(IGraphics->GetVPModeID(&screen->ViewPort)) : nullptr;
}

} // namespace

Screen *OpenScreenVis(Self *, VisModeChoice *choice) {
    if (!choice) return nullptr;
    const ULONG width = choice->Width, height = choice->Height;
    Choice c;
    if (!ChooseMode(width, height, choice->Depth, true, &c)) return nullptr;
    choice->DisplayID = c.id;
    choice->Width = UWORD(c.width);
    choice->Height = UWORD(c.height);
    choice->Depth = UWORD(c.depth);
    ULONG error = 0;
    return OpenOnBoard(ScreenPlan{c.id, width, height, height + 1, 0, 0}, &error);
}

Screen *OpenScreenTagListVis(Self *, const TagItem *tags) {
    auto *error = reinterpret_cast<ULONG *>(tavro::GetTag(0x8000128E, 0, tags));
    if (auto *cleared = reinterpret_cast<ULONG *>(tavro::GetTag(0x8000128D, 0, tags))) *cleared = 0;
    const auto *defaults = reinterpret_cast<const VisModeChoice *>(tavro::GetTag(0x80001290, 0, tags));
    ULONG width = tavro::GetTag(0x80001286, defaults ? defaults->Width : 0, tags) & 0xFFFF;
    ULONG height = tavro::GetTag(0x80001285, defaults ? defaults->Height : 0, tags) & 0xFFFF;
    const ULONG depth = tavro::GetTag(0x80001287, defaults ? defaults->Depth : 0, tags) & 0xFFFF;
    ULONG id = tavro::GetTag(0x80001288, defaults ? defaults->DisplayID : kNoMode, tags);
    const bool untrusted = tavro::GetTag(0x80001289, 0, tags);
    const ULONG behind = tavro::GetTag(0x8000128A, 0, tags);
    const ULONG requestedSize = tavro::GetTag(0x8000128B, 0, tags);
    const bool acceptOther = tavro::GetTag(0x8000128C, 1, tags);
    const ULONG frames = tavro::GetTag(0x8000128F, 0, tags) ? 2 : 1;
    auto fail = [&](ULONG code) -> Screen * {
        if (error) *error = code;
        return nullptr;
    };

    const bool known = id != 0 && id != kNoMode && !untrusted && IGraphics->FindDisplayEntry(id);
    if (!known) {
        Choice c;
        if (!ChooseMode(width, height, depth, acceptOther, &c)) return fail(depth ? kNoModeForDepth : kNoModeAnyDepth);
        id = c.id;
    }
    const DisplayRecord *rec = IVidcore->FindDisplayRecord(id);
    if (!rec || !rec->board) return fail(kNoRecord);
    if (!requestedSize || !width || width == 0xFFFF) width = rec->width;
    if (!requestedSize || !height || height == 0xFFFF) height = rec->height;
    ULONG code = 0;
    Screen *screen = OpenOnBoard(ScreenPlan{id, width, frames * height, frames * height + 1, behind, requestedSize}, &code);
    if (code == kNoBitMap && frames == 2) code = kNoDoubleBitMap;
    if (error) *error = code;
    return screen;
}

Screen *OpenScreenTagsVis(Self *self, ULONG first, ...) {
    va_list ap;
    va_start(ap, first);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(first, ap);
    va_end(ap);
    // Only emulation's own interface has this function's twin.
    return items ? reinterpret_cast<EmulationIFace *>(self)->OpenScreenTagListVis(items) : nullptr;
}

void CloseScreenVis(Self *, Screen *screen) {
    BitMap *bm = OwnBitMap(screen);
    if (!bm) return;
    IIntuition->CloseScreen(screen);
    LetGoBitMap(bm);
    IVidcore->FreeBitMapTagList(nullptr, bm, nullptr);
}

APTR LockScreenVis(Self *, Screen *screen) {
    BitMap *bm = ScreenBitMap(screen);
    if (!bm) return nullptr;
    HoldBitMap(bm);
    APTR memory = ScreenMemory(bm);
    if (memory) bm->Planes[0] = static_cast<PLANEPTR>(memory);
    return memory;
}

void UnlockScreenVis(Self *, Screen *screen) {
    if (BitMap *bm = ScreenBitMap(screen)) LetGoBitMap(bm);
}

APTR RefreshScreenVis(Self *, Screen *screen, ULONG) {
    BitMap *bm = ScreenBitMap(screen);
    return bm ? ScreenMemory(bm) : nullptr;
}

ULONG IsBoardScreenVis(Self *, Screen *screen) { return ScreenBitMap(screen) ? 1 : 0; }

ULONG VideoMemorySizeVis(Self *, Screen *screen) {
    if (screen) {
        const DisplayRecord *rec = ScreenRecord(screen);
        return rec && rec->board ? rec->board->MemorySize : 0;
    }
    ULONG largest = 0;
    for (ULONG b = 0; b < BoardCount(); b++)
        if (BoardAt(b)->MemorySize > largest) largest = BoardAt(b)->MemorySize;
    return largest;
}

ULONG GetScreenAttrVis(Self *, Screen *screen, ULONG attribute) {
    const DisplayRecord *rec = ScreenRecord(screen);
    BitMap *bm = ScreenBitMap(screen);
    if (!rec || !rec->board || !bm) return 0;
    switch (attribute) {
    case 0x80001267: return FormatOf(bm) < 22 ? kAttrDepth[FormatOf(bm)] : 0;
    case 0x80001268: return ULONG(bm->BytesPerRow) * bm->Rows;
    case 0x80001269: return rec->board->MemorySize;
    default: return 0;
    }
}

// Marks the part of a board bitmap that a block of its memory covers as changed; a block
// outside the bitmap's memory marks nothing.
void MarkBlockChanged(BoardBitMap *rec, const SurfaceInfo &s, ULONG width, ULONG height) {
    const ULONG bpp = BytesPerPixel(s.Format);
    const LONG rowBytes = rec->surface.bytesPerRow;
    const ULONG start = ULONG(rec->surface.address);
    if (!bpp || rowBytes <= 0 || s.Memory < start) return;
    const ULONG offset = s.Memory - start;
    const UQUAD x0 = offset % ULONG(rowBytes) / bpp, y0 = offset / ULONG(rowBytes);
    if (x0 >= rec->widthPixels || y0 >= rec->heightRows) return;
    const UQUAD x1 = std::min<UQUAD>(x0 + width - 1, rec->widthPixels - 1U);
    const UQUAD y1 = std::min<UQUAD>(y0 + height - 1, rec->heightRows - 1U);
    IVidcore->AddDirtyRect(rec, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
}

ULONG FillScreenMemoryVis(Self *, Screen *screen, const VisFillRecord *fill) {
    BitMap *bm = ScreenBitMap(screen);
    if (!bm || !fill || !fill->Width || !fill->Height) return 1;
    const ULONG format = FormatOf(bm);
    SurfaceInfo s;
    if (!BlockSurface(fill->Memory, fill->RowPixels, fill->Width, format, &s)) return 1;
    BoardContext *holder;
    if (!PlaceOfBlock(s.Memory, BlockBytes(s, fill->Width, fill->Height), &holder)) return 1;
    const ULONG c = fill->Colour;
    const ULONG pixel = IVidcore->EncodeColorComponents((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, format);
    BoardBitMap *rec = IVidcore->FindBitMapRecord(bm);
    // The board fills the block only where it lies in that board's memory.
    if (rec && holder == rec->board) {
        BoardContext *board = rec->board;
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        MarkBlockChanged(rec, s, fill->Width, fill->Height);
        vidcore::SlotSetApertureFormat::Call(board, format);
        vidcore::SlotFillRect<BOARD_FILL_RECT>::Call(board, &s, 0, 0, fill->Width, fill->Height, pixel, 0xFF, format);
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
    } else {
        IVidcore->FillSurfaceRect(&s, 0, 0, fill->Width, fill->Height, pixel, 0xFF, format);
    }
    return 1;
}

ULONG BlitScreenVis(Self *, Screen *screen, const VisBlitRecord *blit) {
    BitMap *bm = ScreenBitMap(screen);
    if (!bm || !blit || !blit->Width || !blit->Height) return 1;
    const ULONG format = FormatOf(bm);
    const ULONG w = blit->Width, h = blit->Height;
    const bool fills = blit->Operation == kClearCode || blit->Operation == kSetCode || blit->Operation == kInvertCode;
    const LONG minterm = MintermOf(blit->Operation);
    SurfaceInfo src, dst;
    if (!fills && minterm < 0) return 1;
    if (!BlockSurface(blit->Destination, blit->DestinationRowPixels, w, format, &dst)) return 1;
    if (!fills && !BlockSurface(blit->Source, blit->SourceRowPixels, w, format, &src)) return 1;

    BoardContext *srcBoard = nullptr, *dstBoard = nullptr;
    if (!fills && !PlaceOfBlock(src.Memory, BlockBytes(src, w, h), &srcBoard)) return 1;
    if (!PlaceOfBlock(dst.Memory, BlockBytes(dst, w, h), &dstBoard)) return 1;
    BoardContext *first = srcBoard, *second = dstBoard;
    if (first && second && second->BoardNumber < first->BoardNumber) std::swap(first, second);
    if (second == first) second = nullptr;
    for (BoardContext *board : {first, second}) {
        if (!board) continue;
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        vidcore::SlotSetApertureFormat::Call(board, format);
    }
    if (blit->Operation == kInvertCode) {
        if (dstBoard) vidcore::SlotInvertRect<BOARD_INVERT_RECT>::Call(dstBoard, &dst, 0, 0, w, h, 0xFF, format);
        else IVidcore->InvertSurfaceRect(&dst, 0, 0, w, h, 0xFF, format);
    } else if (fills) {
        const ULONG pen = blit->Operation == kSetCode ? 0xFFFFFF : 0;
        if (dstBoard) vidcore::SlotFillRect<BOARD_FILL_RECT>::Call(dstBoard, &dst, 0, 0, w, h, pen, 0xFF, format);
        else IVidcore->FillSurfaceRect(&dst, 0, 0, w, h, pen, 0xFF, format);
    } else if (srcBoard && srcBoard == dstBoard) {
        vidcore::SlotBlitRectMinterm<BOARD_BLIT_RECT_MINTERM>::Call(dstBoard, &src, &dst, 0, 0, 0, 0, w, h,
                                                                    ULONG(minterm), format);
    } else {
        IVidcore->BlitSurfaceRect(&src, &dst, 0, 0, 0, 0, w, h, ULONG(minterm), format);
    }
    // The source's board first.
    if (srcBoard) IExec->ReleaseSemaphore(&srcBoard->BoardSemaphore);
    if (dstBoard && dstBoard != srcBoard) IExec->ReleaseSemaphore(&dstBoard->BoardSemaphore);
    return 1;
}

ULONG BestModeVis(Self *, const TagItem *tags) {
    Choice c;
    const ULONG width = tavro::GetTag(0x80001286, 0x7FFF, tags) & 0xFFFF;
    const ULONG height = tavro::GetTag(0x80001285, 0x7FFF, tags) & 0xFFFF;
    const ULONG depth = tavro::GetTag(0x80001287, 0x7FFF, tags) & 0xFFFF;
    return ChooseMode(width, height, depth, true, &c) ? c.id : kNoMode;
}

List *QueryModeVis(Self *, RememberRecord **key, const TagItem *tags) {
    const ULONG minDepth = tavro::GetTag(0x80001267, 0, tags) & 0xFFFF;
    const ULONG maxDepth = (tavro::GetTag(0x80001268, 0x7FFF, tags) & 0xFFFF) ?: 0x7FFF;
    const ULONG minHeight = tavro::GetTag(0x80001269, 0, tags) & 0xFFFF;
    const ULONG maxHeight = tavro::GetTag(0x8000126A, 0x7FFF, tags) & 0xFFFF;
    const ULONG minWidth = tavro::GetTag(0x8000126B, 0, tags) & 0xFFFF;
    const ULONG maxWidth = tavro::GetTag(0x8000126C, 0x7FFF, tags) & 0xFFFF;
    List *list = nullptr;
    bool failed = false;
    for (ULONG b = 0; b < BoardCount() && !failed; b++) {
        BoardContext *board = BoardAt(b);
        mode_search::ForEachRecord(board, [&](const DisplayRecord *rec) {
            if (failed || !mode_search::Offered(rec) || rec->width < minWidth || rec->width > maxWidth ||
                rec->height < minHeight || rec->height > maxHeight)
                return;
            for (const VisFormat &f : kVisFormats) {
                if (!Offers(rec, f.format) || f.depth < minDepth || f.depth > maxDepth) continue;
                if (!list) {
                    list = static_cast<List *>(IIntuition->AllocRemember(key, sizeof(List), MEMF_CLEAR));
                    if (!list) {
                        failed = true;
                        return;
                    }
                    IExec->NewList(list);
                }
                auto *node = static_cast<VisModeNode *>(IIntuition->AllocRemember(key, sizeof(VisModeNode), MEMF_CLEAR));
                if (!node) continue;
                snprintf(node->Label, sizeof node->Label, "%s:%4ldx %4ld  %s", board->CardName ? board->CardName : "",
                         long(rec->width), long(rec->height), f.colours);
                node->Node.ln_Name = node->Label;
                node->DisplayID = rec->displayId | mode_search::kModeFormats[f.format].idOffset;
                node->Width = rec->width;
                node->Height = rec->height;
                node->Depth = f.depth;
                InsertSorted(list, node);
            }
        });
    }
    return failed ? nullptr : list;
}

void NoOperationVis(Self *) {}
void NoOperationWithArgumentVis(Self *, ULONG) {}
void NoOperationWithTwoVis(Self *, APTR, ULONG) {}
LONG AnswerMinusOneVis(Self *) { return -1; }

} // namespace emulation
