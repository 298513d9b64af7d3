// Direct access to the pixels of bitmaps, bitmap and display-ID attributes in the old
// pixel-format numbering, area moves and display control. A lock takes the render lock
// on a bitmap's first lock and holds it to its last unlock; a bitmap on a board also
// holds the board's semaphore from each lock to its unlock.
#include "emulation_private.h"
#include "../shared/bitmap_lock.h"
#include "../../core/boards/board_calls.h"
#include <graphics/rastport.h>
#include <graphics/view.h>
#include <utility/hooks.h>
#include <stdarg.h>
#include <tavro/tagwalk.h>

namespace emulation {
namespace {

// Cast to ULONG this is 0xFFFFFFFF, which the attribute queries return where they have no value to
// give.
constexpr LONG kNone = -1;
// By the core's pixel format 0-21.
constexpr UBYTE kBytesPerPixel[22] = {1, 1, 3, 3, 2, 2, 4, 4, 4, 4, 2, 2, 2, 2, 2, 1, 1, 2, 2, 2, 2, 0};
// Formats 16 to 20 have 0 here although the byte table gives them 1 or 2, so GetBitMapAttrHgx
// answers 0 for their width and depth while a lock still reports a pixel size.
constexpr UBYTE kBitsPerPixel[22] = {8, 8, 24, 24, 16, 16, 32, 32, 32, 32, 16, 16, 16, 16, 16, 8, 0, 0, 0, 0, 0, 0};
// The old code of formats 0-13; planar and ABGR32 have none.
constexpr BYTE kOldCode[14] = {-1, HGXPIXFMT_LUT8,    HGXPIXFMT_RGB24,  HGXPIXFMT_BGR24,   HGXPIXFMT_RGB16PC,
                               HGXPIXFMT_RGB15PC,  HGXPIXFMT_ARGB32,  -1,                HGXPIXFMT_RGBA32,
                               HGXPIXFMT_BGRA32,   HGXPIXFMT_RGB16,   HGXPIXFMT_RGB15,  HGXPIXFMT_BGR16PC,
                               HGXPIXFMT_BGR15PC};

// A display ID's format index, ((ID >> 6) & 12) | (ID & 3), gives its code, depth and
// bytes per pixel.
struct IdFormat {
    // Signed, so that -1 can mark an index with no old code.
    BYTE code;
    // Depth counts colour bits and bytes counts storage, so a 15-bit mode has 2 bytes and a 24-bit
    // one has 3 or 4.
    UBYTE depth, bytes;
};
// The masks keep the index within 0-15 for every ID. An ID ending in 0x102 gives (0x102 >> 6) & 12
// = 4, then 4 | 2 = 6, the RGB16 entry.
constexpr IdFormat kIdFormats[16] = {
    {HGXPIXFMT_LUT8, 8, 1},     {-1, 0, 0},                {-1, 0, 0},                 {-1, 0, 0},
    {HGXPIXFMT_RGB16PC, 16, 2}, {HGXPIXFMT_RGB15PC, 15, 2}, {HGXPIXFMT_RGB16, 16, 2},  {HGXPIXFMT_RGB15, 15, 2},
    {HGXPIXFMT_RGB24, 24, 3},   {HGXPIXFMT_BGR24, 24, 3},   {HGXPIXFMT_BGR16PC, 16, 2}, {HGXPIXFMT_BGR15PC, 15, 2},
    {HGXPIXFMT_ARGB32, 24, 4},  {-1, 0, 4},                 {HGXPIXFMT_RGBA32, 24, 4},  {HGXPIXFMT_BGRA32, 24, 4},
};

ULONG BytesPerPixel(ULONG format) { return format < 22 ? kBytesPerPixel[format] : 0; }
// The code a lock reports: formats past ABGR32's neighbours answer 0.
ULONG LockCode(ULONG format) { return format < 14 ? ULONG(LONG(kOldCode[format])) : 0; }
// Turns a row's length in bytes into whole pixels, padding included and the remainder dropped:
// 2560 bytes at 3 bytes per pixel give 853. A format without a byte size gives 0 instead of a
// division by zero.
ULONG PerPixel(ULONG bytesPerRow, ULONG format) {
    const ULONG bpp = BytesPerPixel(format);
    return bpp ? bytesPerRow / bpp : 0;
}

graphicsapi::CoreCalls CoreCalls() { return {IVidcore, IGraphics, IUtility}; }

// The public library's lock, given back at once when the bitmap has no pixels to reach.
bool Lock(BitMap *bm, graphicsapi::LockedPixels *out) {
    return graphicsapi::LockBitMapPixels(CoreCalls(), bm, out, graphicsapi::WithoutPixels::GiveBack);
}
// The public unlock; the change is reported before or after the count's semaphore goes.
void Unlock(BitMap *bm, graphicsapi::ChangeReport report) { graphicsapi::UnlockBitMapPixels(CoreCalls(), bm, report); }

} // namespace

// Formats from 14 up answer -1 here, where LockCode answers 0; formats 0 and 7 answer -1 in both.
LONG LegacyPixelCode(ULONG format) { return format < 14 ? kOldCode[format] : kNone; }

// There is no return value, so a failed lock shows only in the BitMap field being cleared; the
// other fields then keep their old contents. After success the field must stay as it is, because
// UnlockBitMapAccessHgx finds the bitmap through it.
void LockBitMapAccessHgx(Self *, HgxBitMapAccess *access) {
    if (!access) return;
    BitMap *bm = access->BitMap;
    graphicsapi::LockedPixels found;
    if (!bm || !IsVidcoreBitMap(bm) || !Lock(bm, &found)) {
        access->BitMap = nullptr;
        return;
    }
    access->Memory = found.memory;
    access->Rows = bm->Rows;
    access->PixelsPerRow = UWORD(PerPixel(bm->BytesPerRow, found.format));
}

void UnlockBitMapAccessHgx(Self *, HgxBitMapAccess *access) {
    if (access) Unlock(access->BitMap, graphicsapi::ChangeReport::AfterRelease);
}

// The handle returned is the bitmap itself, which the unlock calls cast back. Each non-null answer
// leaves one lock to be given back, whatever the tags asked for.
APTR LockBitMapTagListHgx(Self *, BitMap *bm, const TagItem *tags) {
    graphicsapi::LockedPixels found;
    if (!bm || !IsVidcoreBitMap(bm) || !Lock(bm, &found)) return nullptr;
    const TagItem *cursor = tags;
    while (const TagItem *t = IUtility->NextTagItem(&cursor)) {
        auto *answer = reinterpret_cast<ULONG *>(t->ti_Data);
        // Each tag's data is the address of a ULONG to fill in; a zero address is skipped.
        if (!answer) continue;
        switch (t->ti_Tag) {
        case HGXLBM_Width: *answer = PerPixel(found.bytesPerRow, found.format); break;
        case HGXLBM_Height: *answer = bm->Rows; break;
        case HGXLBM_Depth: *answer = 8; break;
        case HGXLBM_PixFmt: *answer = LockCode(found.format); break;
        case HGXLBM_BytesPerPix: *answer = BytesPerPixel(found.format); break;
        case HGXLBM_BytesPerRow: *answer = found.bytesPerRow; break;
        case HGXLBM_Address: *answer = reinterpret_cast<ULONG>(found.memory); break;
        default: break;
        }
    }
    return bm;
}

APTR LockBitMapTagsHgx(Self *self, BitMap *bm, ...) {
    va_list ap;
    va_start(ap, bm);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->LockBitMapTagListHgx(bm, items) : nullptr;
}

void UnlockBitMapHgx(Self *, APTR handle) { Unlock(static_cast<BitMap *>(handle), graphicsapi::ChangeReport::BeforeRelease); }

void UnlockBitMapTagListHgx(Self *, APTR handle, const TagItem *tags) {
    // The unlock happens unless the tag is present and FALSE; in that case the lock stays held and
    // a later unlock must return it.
    if (!IUtility->GetTagData(HGXUBM_Unlock, TRUE, tags)) return;
    Unlock(static_cast<BitMap *>(handle), graphicsapi::ChangeReport::AfterRelease);
}

void UnlockBitMapTagsHgx(Self *self, APTR handle, ...) {
    va_list ap;
    va_start(ap, handle);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    if (items) self->UnlockBitMapTagListHgx(handle, items);
}

ULONG GetBitMapAttrHgx(Self *, BitMap *bm, ULONG attribute) {
    // For a foreign or null bitmap, the memory address and unknown attributes answer -1, since 0
    // could pass for a real value; the rest answer 0. HGXBMATTR_ISHEXAGRAPH is thus 0 here and -1,
    // meaning true, for a bitmap of this system.
    if (!bm || !IsVidcoreBitMap(bm)) return attribute == HGXBMATTR_MEMORY || attribute < HGXBMATTR_BYTESPERROW ||
                                                       attribute > HGXBMATTR_ISHEXAGRAPH
                                                   ? ULONG(kNone)
                                                   : 0;
    const ULONG format = FormatOf(bm);
    const ULONG bits = format < 22 ? kBitsPerPixel[format] : 0;
    switch (attribute) {
    case HGXBMATTR_BYTESPERROW: return bm->BytesPerRow;
    case HGXBMATTR_BYTESPERPIXEL: return bits / 8;
    case HGXBMATTR_MEMORY: return reinterpret_cast<ULONG>(bm->Planes[0]);
    // Three ranges: 0-13 use the table, 14 and 15 answer -1, and everything higher answers 0.
    case HGXBMATTR_PIXFMT: return format < 14 ? ULONG(LONG(kOldCode[format])) : format < 16 ? ULONG(kNone) : 0;
    // The width comes from the row length, so padding counts: 1280 bytes at 16 bits give 640
    // pixels.
    case HGXBMATTR_WIDTH: return bits ? ULONG(bm->BytesPerRow) * 8 / bits : 0;
    case HGXBMATTR_HEIGHT: return bm->Rows;
    case HGXBMATTR_BITSPERPIXEL: return bits;
    // A non-null Planes[2] marks a bitmap whose pixels are in main memory.
    case HGXBMATTR_INMAINMEMORY: return bm->Planes[2] ? ULONG(kNone) : 0;
    default: return ULONG(kNone); // HGXBMATTR_ISHEXAGRAPH among them
    }
}

ULONG GetModeAttrHgx(Self *, ULONG attribute, ULONG id) {
    // IDs whose top twelve bits are all zero are refused before the lookup.
    if (!(id & 0xFFF00000) || !IVidcore->FindDisplayRecord(id)) return ULONG(kNone);
    const DisplayRecord *rec = IVidcore->FindDisplayRecord(id);
    const IdFormat &k = kIdFormats[((id >> 6) & 12) | (id & 3)];
    switch (attribute) {
    case HGXIDATTR_PIXFMT: return ULONG(LONG(k.code));
    case HGXIDATTR_WIDTH: return rec->width;
    case HGXIDATTR_HEIGHT: return rec->height;
    case HGXIDATTR_DEPTH: return k.depth;
    case HGXIDATTR_BPPIX: return k.bytes;
    default: return ULONG(kNone);
    }
}

ULONG MoveAreaHgx(Self *, LONG srcX, LONG srcY, RastPort *rp, LONG dstX, LONG dstY, ULONG width, ULONG height) {
    // Sizes are cut to 16 bits before the zero test, so a width of 65536 becomes 0 and nothing
    // moves.
    const UWORD w = UWORD(width), h = UWORD(height);
    if (!rp || !w || !h) return 0;
    // Source and destination are the same RastPort, and minterm 0xC0 is a plain copy.
    IGraphics->ClipBlit(rp, WORD(srcX), WORD(srcY), rp, WORD(dstX), WORD(dstY), WORD(w), WORD(h), 0xC0);
    // This is the area requested, 64000 for 320 by 200, with no allowance for clipping.
    return ULONG(w) * h;
}

ULONG VideoControlTagListHgx(Self *, ViewPort *vp, const TagItem *tags) {
    if (!vp) return 0;
    const TagItem *cursor = tags;
    while (const TagItem *t = IUtility->NextTagItem(&cursor)) {
        if (t->ti_Tag != HGXVC_DisplayLevel || !vp->ColorMap) continue;
        PriLockNode node{};
        // The render lock comes before the record lookup and the board's semaphore, and is
        // released after both are done with. The node lives on this stack frame, so no path may
        // leave the loop body before the release.
        IVidcore->ObtainRenderLock(&node, 0);
        const DisplayRecord *rec = IVidcore->FindDisplayRecord(vp->ColorMap->VPModeID);
        if (rec && rec->board) {
            BoardContext *board = rec->board;
            IExec->ObtainSemaphore(&board->BoardSemaphore);
            vidcore::SlotWaitVSync::Call(board, 0);
            // Level 0 means the display is on, so enable is the inverse of the level, while the
            // power call receives the level unchanged.
            vidcore::SlotSetDisplayEnable::Call(board, t->ti_Data == 0 ? 1 : 0);
            vidcore::SlotSetDisplayPower::Call(board, t->ti_Data);
            IExec->ReleaseSemaphore(&board->BoardSemaphore);
        }
        IVidcore->ReleaseRenderLock(&node);
    }
    return 0;
}

ULONG VideoControlTagsHgx(Self *self, ViewPort *vp, ...) {
    va_list ap;
    va_start(ap, vp);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->VideoControlTagListHgx(vp, items) : 0;
}

} // namespace emulation
