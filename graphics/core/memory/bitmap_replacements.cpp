// The platform's bitmap calls: requests for a pixel format (or a vidcore friend) get
// vidcore bitmaps, planar requests with PlanesToFast get planes in shared memory, vidcore
// bitmaps are freed and answered by vidcore, and a plain bitmap that has pixels in card
// memory leaves it before it is freed.
#include "card_memory.h"
#include "../boards/board_calls.h"
#include "../frame/kept_slot.h"
#include <pixelengine/surface.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>

namespace vidcore {
namespace {

using KeptAllocBitMap = VIDCORE_KEPT(GfxIFace, AllocBitMap);
using KeptFreeBitMap = VIDCORE_KEPT(GfxIFace, FreeBitMap);
using KeptGetBitMapAttr = VIDCORE_KEPT(GfxIFace, GetBitMapAttr);

constexpr ULONG kClear = 0x1, kDisplayable = 0x2, kStandard = 0x8, kMinPlanes = 0x10, kAligned = 0x40,
                kPixelFormat = 0x80, kCardOnly = 0x1000, kTagListMask = 0xF80, kTagList = 0x700;
// Format codes of the call's bits 24-27.
constexpr UBYTE kFlagFormat[16] = {1, 11, 0, 5, 13, 10, 0, 4, 12, 2, 3, 6, 9, 8, 0, 0};
constexpr ULONG kDepthTag = BMT_Depth, kFriendTag = BMT_Friend, kFormatTag = BMT_PixelFormat, kClearTag = BMT_Clear,
                kDisplayableTag = BMT_Displayable, kAlignmentTag = BMT_Alignment, kCardOnlyTag = BMT_CardOnly;

// Where the pixels are now: in card memory the record's rows, else the bitmap's own.
ULONG RowBytesNow(const BitMap *bm) {
    // Lookup and read share one hold, because FreeBitMapReplacement removes records under
    // LockRender too and the record must still exist when its row length is read.
    PriLockNode *hold = ISelf->LockRender(0);
    const BoardBitMap *rec = FindBitMapRecord(ISelf, const_cast<BitMap *>(bm));
    const ULONG rowBytes = rec ? ULONG(rec->surface.bytesPerRow) : bm->BytesPerRow;
    ISelf->UnlockRender(hold);
    return rowBytes;
}

} // namespace

BitMap *AllocBitMapReplacement(GfxIFace *self, ULONG width, ULONG height, ULONG depth, ULONG flags,
                               const BitMap *friendBitMap) {
    if (!width || !height) return nullptr;
    // Kept apart and taken out of the flags, since 0x1000 would otherwise fail the 0xFF limit
    // below; it travels on as a tag, or is put back for the platform's call.
    const ULONG cardOnly = flags & kCardOnly ? 1 : 0;
    flags &= ~kCardOnly;
    // Bits 24-27 pick the format: flags 0x05000080 give index 5, so format code 10. Without
    // kAligned the alignment entry becomes TAG_IGNORE and its 4096 is skipped.
    if (flags & kPixelFormat) {
        const TagItem tags[] = {{kDepthTag, depth},
                                {kFriendTag, ULONG(friendBitMap)},
                                {kFormatTag, kFlagFormat[(flags >> 24) & 15]},
                                {kClearTag, flags & kClear},
                                {kDisplayableTag, flags & kDisplayable},
                                {kCardOnlyTag, cardOnly},
                                {(flags & kAligned) ? kAlignmentTag : TAG_IGNORE, 4096},
                                {TAG_DONE, 0}};
        return ISelf->AllocBitMapTagList(nullptr, width, height, tags);
    }
    // Here friendBitMap is no bitmap but the caller's own tag list, chained on by TAG_MORE, so it
    // must not reach the friend tests below. Flags 0x701 match and also ask for clearing. The test
    // has to precede the 0xFF limit, which 0x700 exceeds.
    if ((flags & kTagListMask) == kTagList) {
        const TagItem tags[] = {{kDepthTag, depth},
                                {kClearTag, flags & kClear},
                                {kDisplayableTag, flags & kDisplayable},
                                {kCardOnlyTag, cardOnly},
                                {TAG_MORE, ULONG(friendBitMap)}};
        return ISelf->AllocBitMapTagList(nullptr, width, height, tags);
    }
    if (flags > 0xFF) return nullptr;
    if (friendBitMap) {
        // Filled in before the depth test: a request of depth 0 with a friend of depth 8 counts as
        // 8 and follows the friend. Without a friend a depth of 0 is passed on unchanged.
        if (!depth) depth = IGraphics->GetBitMapAttr(friendBitMap, BMA_DEPTH);
        if (IsVidcoreBitMap(friendBitMap) && (depth > 1 || (flags & kMinPlanes))) {
            const TagItem tags[] = {{kDepthTag, depth},
                                    {kFriendTag, ULONG(friendBitMap)},
                                    {kClearTag, flags & kClear},
                                    {kDisplayableTag, flags & kDisplayable},
                                    {kCardOnlyTag, cardOnly},
                                    {TAG_DONE, 0}};
            return ISelf->AllocBitMapTagList(nullptr, width, height, tags);
        }
        // A vidcore friend of one plane gives a planar bitmap of vidcore's without friend.
        if (IsVidcoreBitMap(friendBitMap)) return AllocSharedPlanarBitMap(width, height, depth, flags, nullptr);
    }
    if ((flags & (kDisplayable | kStandard)) || !(gBase->optionFlags & OPTF_PLANESTOFAST))
        return KeptAllocBitMap::old(self, width, height, depth, flags | (cardOnly ? kCardOnly : 0), friendBitMap);
    return AllocSharedPlanarBitMap(width, height, depth, flags, friendBitMap);
}

void FreeBitMapReplacement(GfxIFace *self, BitMap *bm) {
    if (!bm) return;
    if (IsVidcoreBitMap(bm)) {
        ISelf->FreeBitMapTagList(nullptr, bm, nullptr);
        return;
    }
    PriLockNode *hold = ISelf->LockRender(1);
    if (BoardBitMap *rec = FindBitMapRecord(nullptr, bm)) {
        // Kept in a local because the semaphore is released through it after the record has been
        // removed.
        BoardContext *board = rec->board;
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        // A blit still running could otherwise write into card memory that has already been given
        // back.
        SlotWaitBlitterIdle::Call(board);
        // The board must not keep pointing at a record that is about to go.
        BoardBitMap **shown = DisplayedRecordOf(board);
        if (*shown == rec) *shown = nullptr;
        // Reads the record's card address, so it comes before the removal.
        SlotFreeVideoMem::Call(board, rec->cardAddress);
        RemBitMapRecord(nullptr, rec);
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
    }
    ISelf->UnlockRender(hold);
    // Reached with the record gone, so no lookup can find one for a freed bitmap; a false answer
    // hands the bitmap to the platform's call.
    if (!FreeSharedPlanarBitMap(bm)) KeptFreeBitMap::old(self, bm);
}

ULONG GetBitMapAttrReplacement(GfxIFace *self, const BitMap *bm, ULONG attribute) {
    if (!bm) return 0;
    if (!IsVidcoreBitMap(bm)) return KeptGetBitMapAttr::old(self, bm, attribute);
    const ULONG format = bm->pad & 0x3F;
    // Six bits reach 63, so this bound protects both table lookups below.
    if (format >= pixelengine::kPixelFormats) return 0;
    switch (attribute) {
    case BMA_HEIGHT: return bm->Rows;
    // Derived from the bitmap's own row length, so padding counts as width: 2048 bytes at 2 bytes
    // per pixel answer 1024.
    case BMA_WIDTH: return bm->BytesPerRow / pixelengine::PixelBytes[format];
    case BMA_DEPTH: return format == PIXFMT_CLUT8 ? bm->Depth : PixelFormatDepth[format];
    case BMA_ROWBYTES: return RowBytesNow(bm);
    default: return 0;
    }
}

} // namespace vidcore
