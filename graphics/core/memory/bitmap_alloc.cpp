// vidcore bitmaps: a platform BitMap with its extension in one item of the bitmap pool,
// a main-memory copy, a colour table for the formats other than CLUT8 and, where the
// board allows it, a card block with a board bitmap record.
#include "card_memory.h"
#include "../boards/board_calls.h"
#include <pixelengine/colour.h>
#include <pixelengine/surface.h>
#include <vidcore/pixel_format.h>
#include <intuition/intuitionbase.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace vidcore {
namespace {

using pixelengine::PixelBytes;
using SlotFill = SlotFillRect<BOARD_FILL_RECT>;

// Creates, frees and describes vidcore bitmaps. An allocation gathers its tags and its friend's
// properties into one Request, settles conflicts between them, then builds the item, the
// main-memory copy and the colour table before it tries the card. Plane 0 is where the pixels are
// now, plane 1 the main copy, plane 2 the block to free, plane 6 the extension and plane 7 the
// colour table. Card work takes the render lock first and the board semaphore second, and freeing
// keeps the same order.
constexpr ULONG kTagBase = 0x80000000;
constexpr ULONG kLastTag = 0x80000043;
constexpr ULONG kFormats = pixelengine::kPixelFormats;
constexpr ULONG kClut8 = 1, kAlpha8 = 21;
// Row lengths pass through signed 16-bit fields such as the one FillCard sets, hence the limit of
// 32767 bytes.
constexpr ULONG kLargestHeight = 32767, kLargestRowBytes = 32767, kLargestCardHeight = 4096;
constexpr ULONG kColourTableBytes = 1032; // count, complement value, 256 pens
// Display-ID format index ((ID >> 6) & 0x0C | ID & 3) to pixel format.
constexpr UBYTE kDisplayIdFormat[16] = {1, 0, 0, 0, 4, 5, 10, 11, 2, 3, 12, 13, 6, 7, 8, 9};

// The second IDs the colour maps are also taken under.
constexpr ULONG kColors4Too = 0x80000029, kColors32Too = 0x80000043;

// Tags that only switch an extension flag.
struct FlagTag {
    // A nonzero tag value sets the flag and zero clears it, so a later tag can undo an earlier
    // one.
    ULONG tag, flag;
};
constexpr FlagTag kFlagTags[] = {{BMT_Displayable, BMEF_DISPLAYABLE}, {BMT_ForceCard, BMEF_STAYPUT},
                                 {BMT_NoPointer, BMEF_NOPOINTER},     {BMT_NeverOnBoard, BMEF_NEVERBOARD},
                                 {BMT_CardOnly, BMEF_MUSTBOARD},      {BMT_RectHook, BMEF_RECTHOOK}};

// Everything one allocation was asked for. ReadTags fills it, TakeFriend may override it, and
// AllocBitMapTagList resolves the rest before any memory is taken.
struct Request {
    BoardContext *board;
    ULONG width, height;
    ULONG depth = 8, format = kClut8, flags = 0, alignment = 0;
    bool clear = false, noMemory = false, modeRowLength = false, alphaAsked = false;
    BitMap *friendBitMap = nullptr;
    const UWORD *colors4 = nullptr;
    const ULONG *colors32 = nullptr;
    // The caller sets these to the bitmap's own size before the tags are read, so without a mode
    // they ask for no extra room.
    ULONG modeWidth, modeHeight;
    APTR loaderHook = nullptr, saverHook = nullptr, hookData = nullptr, rectHook = nullptr, memory = nullptr;
};

void SetFlag(Request &r, ULONG flag, bool on) { r.flags = on ? r.flags | flag : r.flags & ~flag; }

// Tags are applied in list order and the last one wins: a pixel format after a display ID replaces
// the ID's format, and the reverse. Tags outside the bitmap range are skipped.
void ReadTags(Request &r, const TagItem *tags) {
    const TagItem *state = tags;
    while (const TagItem *t = IUtility->NextTagItem(&state)) {
        if (t->ti_Tag < kTagBase || t->ti_Tag > kLastTag) continue;
        const ULONG v = t->ti_Data;
        // No early exit into the next tag here: BMT_RectHook both switches its flag and stores its
        // pointer in the switch below.
        for (const FlagTag &f : kFlagTags)
            if (f.tag == t->ti_Tag) SetFlag(r, f.flag, v != 0);
        switch (t->ti_Tag) {
        case BMT_Friend: r.friendBitMap = reinterpret_cast<BitMap *>(v); break;
        // Clamped to 1 to 8, so 0 becomes 1 and 24 becomes 8; deeper formats are chosen by pixel
        // format, not by depth.
        case BMT_Depth: r.depth = v > 8 ? 8 : v ? v : 1; break;
        case BMT_PixelFormat: r.format = v; r.alphaAsked = v == kAlpha8; break;
        // Only the low 16 bits count for these switches, so 0x10000 reads as off.
        case BMT_Clear: r.clear = (v & 0xFFFF) != 0; break;
        case BMT_NoMemory: r.noMemory = (v & 0xFFFF) != 0; break;
        case BMT_Colors4: case kColors4Too: r.colors4 = reinterpret_cast<const UWORD *>(v); break;
        case BMT_Colors32: case kColors32Too: r.colors32 = reinterpret_cast<const ULONG *>(v); break;
        case BMT_ModeWidth: r.modeWidth = v; break;
        case BMT_ModeHeight: r.modeHeight = v; break;
        case BMT_LoaderHook: r.loaderHook = reinterpret_cast<APTR>(v); break;
        case BMT_SaverHook: r.saverHook = reinterpret_cast<APTR>(v); break;
        case BMT_HookData: r.hookData = reinterpret_cast<APTR>(v); break;
        case BMT_Alignment: r.alignment = v; SetFlag(r, BMEF_ALIGNED, v != 0); break;
        case BMT_ModeRowLength: r.modeRowLength = (v & 0xFFFF) != 0; break;
        case BMT_Memory: r.memory = reinterpret_cast<APTR>(v); SetFlag(r, BMEF_USERMEMORY, v != 0); break;
        case BMT_RectHook: r.rectHook = reinterpret_cast<APTR>(v); break;
        // The inverse of BMT_ForceCard on the same flag; of the two, the later tag decides.
        case BMT_NotForced: SetFlag(r, BMEF_STAYPUT, v == 0); break;
        case BMT_DisplayID:
            if (v == 0xFFFFFFFF) break;
            // An ID without a record changes nothing, and the board, size and format from other
            // tags stay.
            if (DisplayRecord *rec = ISelf->FindDisplayRecord(v)) {
                r.board = rec->board;
                r.modeWidth = rec->width;
                r.modeHeight = rec->height;
                // Bits 8 and 9 of the ID become index bits 2 and 3, and bits 0 and 1 stay. An ID
                // ending in 0x0302 gives 0x0C | 2 = 14, which is format 8.
                r.format = kDisplayIdFormat[((v >> 6) & 0x0C) | (v & 3)];
                r.alphaAsked = false;
            }
            break;
        default: break;
        }
    }
}

// The low six bits of the pad word lie outside the vidcore mark's mask, so 0xF8C4 gives format 4.
ULONG FormatOf(const BitMap *bm) { return bm->pad & 0x3F; }
// Null for CLUT8 bitmaps, which get no table. Otherwise long 0 is the user count, long 1 the
// complement value and pens start at long 2.
ULONG *ColourTableOf(const BitMap *bm) { return reinterpret_cast<ULONG *>(bm->Planes[7]); }

// A friend gives its depth; a vidcore friend also its own bitmap, its board and its
// format.
void TakeFriend(Request &r) {
    if (!r.friendBitMap) return;
    r.depth = r.friendBitMap->Depth;
    // A foreign bitmap has no extension or colour table to read, so after giving its depth it is
    // dropped as a friend.
    if (!IsVidcoreBitMap(r.friendBitMap)) {
        r.friendBitMap = nullptr;
        return;
    }
    if (BitMap *own = ExtensionOf(r.friendBitMap)->bitMap) r.friendBitMap = own;
    // The lock is held over the lookup and the read of the board, since freeing a bitmap removes
    // its record under the same lock.
    PriLockNode *hold = ISelf->LockRender(0);
    if (BoardBitMap *rec = FindBitMapRecord(nullptr, r.friendBitMap)) r.board = rec->board;
    ISelf->UnlockRender(hold);
    // The friend's format replaces even one given by tag, except when alpha was asked for.
    if (!r.alphaAsked) r.format = FormatOf(r.friendBitMap);
}

// Entries are four words, pen, red, green and blue, ended by pen 0xFFFF. A 4-bit component times
// 17 spans the full byte: 8 becomes 136 and 15 becomes 255. Pens above 255 are passed over.
void ApplyColors4(ULONG *pens, ULONG format, const UWORD *map) {
    for (; map[0] != 0xFFFF; map += 4)
        if (map[0] < 256)
            pens[map[0]] = pixelengine::EncodeColorComponents((map[1] & 15) * 17, (map[2] & 15) * 17,
                                                              (map[3] & 15) * 17, format);
}
// The map is a run of groups, each headed by count and first pen in one long, and a zero count
// ends it. 0x00020004 means two colours, for pens 4 and 5. Components fill 32 bits and only the
// top 8 are used.
void ApplyColors32(ULONG *pens, ULONG format, const ULONG *map) {
    for (;;) {
        const ULONG count = map[0] >> 16, first = map[0] & 0xFFFF;
        if (!count) return;
        map++;
        // The map pointer moves on even for pens past 255, or the next group header would be read
        // from the wrong place.
        for (ULONG k = 0; k < count; k++, map += 3)
            if (first + k < 256)
                pens[first + k] = pixelengine::EncodeColorComponents(map[0] >> 24, map[1] >> 24, map[2] >> 24, format);
    }
}

// Without colours of its own, a bitmap shares its friend's table and raises the count, so a pen
// changed through one shows in both. Otherwise it gets a new table, filled in order from the
// friend's pens, the window system's colour for pen 0, and then the maps, each overwriting the one
// before.
bool MakeColourTable(BitMap *bm, const Request &r) {
    const bool shared = r.friendBitMap && !r.colors4 && !r.colors32 && ColourTableOf(r.friendBitMap);
    if (shared) {
        // The count changes with task switching off, because DropColourTable may be lowering it
        // from another task.
        IExec->Forbid();
        ColourTableOf(r.friendBitMap)[0]++;
        IExec->Permit();
        bm->Planes[7] = r.friendBitMap->Planes[7];
        return true;
    }
    auto *table = static_cast<ULONG *>(IExec->AllocVec(kColourTableBytes, MEMF_SHARED | MEMF_CLEAR));
    if (!table) return false;
    ULONG *pens = table + 2;
    if (r.friendBitMap && ColourTableOf(r.friendBitMap)) memcpy(pens, ColourTableOf(r.friendBitMap) + 2, 1024);
    if (r.width && r.height) {
        // A bitmap may be made before Intuition is open, so its base is tested before the colour
        // is read.
        const UBYTE *c0 = gBase->intuitionBase ? reinterpret_cast<IntuitionBase *>(gBase->intuitionBase)->Color0
                                               : reinterpret_cast<const UBYTE *>("\0\0\0");
        pens[0] = pixelengine::EncodeColorComponents(c0[0], c0[1], c0[2], r.format);
    }
    if (r.colors4) ApplyColors4(pens, r.format, r.colors4);
    if (r.colors32) ApplyColors32(pens, r.format, r.colors32);
    table[0] = 1;
    table[1] = pixelengine::FormatInversionMask[r.format];
    bm->Planes[7] = reinterpret_cast<PLANEPTR>(table);
    return true;
}

// Only the count needs the Forbid; whoever brings it to zero is the last user and can free the
// table afterwards.
void DropColourTable(BitMap *bm) {
    auto *table = ColourTableOf(bm);
    if (!table) return;
    IExec->Forbid();
    const bool last = --table[0] == 0;
    IExec->Permit();
    if (last) IExec->FreeVec(table);
    bm->Planes[7] = nullptr;
}

// The clear colour as a 32-bit pattern that gives every pixel colour-table entry 0.
ULONG ClearPattern(const BitMap *bm, ULONG format) {
    if (format == kClut8 || !ColourTableOf(bm)) return 0;
    const ULONG v = ColourTableOf(bm)[2];
    // One-byte pixels need the value in all four bytes, so 0x2A becomes 0x2A2A2A2A.
    return PixelBytes[format] == 1 ? (v & 0xFF) * 0x01010101 : v;
}

// Does nothing for an empty rectangle, and waits for the accelerator, so the fill is finished when
// it returns.
void FillCard(BoardContext *board, ULONG memory, LONG bpr, ULONG format, LONG x, LONG y, LONG w, LONG h, ULONG pen) {
    if (w <= 0 || h <= 0) return;
    SurfaceInfo s{};
    s.Memory = memory;
    s.BytesPerRow = WORD(bpr);
    s.Format = format;
    SlotFill::Call(board, &s, x, y, w, h, pen, 0xFF, format);
    SlotWaitBlitterIdle::Call(board);
}

// The card copy of a new bitmap; false leaves it in main memory.
bool PlaceOnCard(BitMap *bm, const Request &r, ULONG layoutWidth, bool clear) {
    BoardContext *board = r.board;
    const ULONG format = r.format, bpp = PixelBytes[format];
    const ULONG cardWidth = std::max(layoutWidth, r.modeWidth);
    const ULONG cardHeight = std::max(r.modeHeight, r.height);
    // One more row is reserved ahead of the pixels when the card row is wider than the asked
    // width: 630 pixels are laid out as 640 and get it, while 640 in a 640-wide mode do not.
    const ULONG extraRow = cardWidth != r.width ? 1 : 0;
    const ULONG widest = format >= 6 && format <= 9 ? 4032 : 4096;
    if (cardWidth > widest || cardHeight > kLargestCardHeight) return false;
    PriLockNode *hold = ISelf->LockRender(1);
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    auto giveUp = [&] {
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
        ISelf->UnlockRender(hold);
        return false;
    };
    const ULONG cardBpr = SlotRowBytesForWidth::Call(board, cardWidth, format);
    if (!cardBpr || cardBpr > kLargestRowBytes) return giveUp();
    const ULONG size = PlanarFrameBytes(format, cardBpr, cardHeight + extraRow);
    // The answer is a mask of formats that may be on the card beside this one, or -2 to skip the
    // test. A mask of 0x2 lets only format 1 stay, and a single record of another format refuses
    // the placement.
    const LONG coexist = SlotCoexistFormatMask::Call(board, format);
    if (coexist != -2)
        for (auto *rec = reinterpret_cast<BoardBitMap *>(BoardBitMapsOf(board)->mlh_Head); rec->succ; rec = rec->succ)
            if (!(ULONG(coexist) & (1UL << rec->surface.pixelFormat))) return giveUp();
    const ULONG slack = r.alignment ? 2 * r.alignment - 1 : 0;
    const ULONG address =
        SlotAllocVideoMem::Call(board, size + 1 + slack, (gBase->optionFlags & OPTF_ONBOARDNEW) ? 1 : 0, 0);
    if (!address) return giveUp();
    BoardBitMap *rec = AllocBitMapRecord(nullptr);
    if (!rec) {
        SlotFreeVideoMem::Call(board, address);
        return giveUp();
    }
    memset(rec, 0, sizeof *rec);
    rec->heightRows = UWORD(cardHeight);
    rec->bitMap = bm;
    rec->board = board;
    rec->widthPixels = UWORD(cardBpr / bpp);
    ULONG start = address + extraRow * cardBpr;
    // The slack in the block pays for this rounding. With alignment 4096, a block at 0x1000 and
    // one extra row of 2560 bytes, 0x1A00 moves up to 0x2000.
    if (r.alignment) start = (start + r.alignment - 1) & ~(r.alignment - 1);
    rec->surface.address = reinterpret_cast<APTR>(SlotPixelAddressForFormat::Call(board, start, format));
    rec->surface.pixelFormat = format;
    rec->surface.bytesPerRow = LONG(cardBpr);
    // The block's own address, not the pixel address, because freeing must hand back what the
    // board's allocator returned.
    rec->cardAddress = address;
    AddBitMapRecord(nullptr, rec);
    rec->flags |= BBMF_CONTENT;
    bm->Planes[0] = static_cast<PLANEPTR>(rec->surface.address);
    SlotSetApertureFormat::Call(board, format);
    const ULONG pixels = ULONG(rec->surface.address);
    const LONG rowWidth = rec->widthPixels;
    // What lies right of the layout, below the asked height and in the extra row is blanked with
    // 0, as it may still hold pixels of an earlier block.
    if (ULONG(rowWidth) > layoutWidth) {
        if (extraRow)
            FillCard(board, SlotPixelAddressForFormat::Call(board, address, format), LONG(cardBpr), format, 0, 0,
                     rowWidth, 1, 0);
        FillCard(board, pixels, LONG(cardBpr), format, LONG(layoutWidth), 0, rowWidth - LONG(layoutWidth),
                 LONG(cardHeight), 0);
    }
    if (cardHeight > r.height)
        FillCard(board, pixels, LONG(cardBpr), format, 0, LONG(r.height), rowWidth, LONG(cardHeight - r.height), 0);
    if (clear)
        FillCard(board, pixels, LONG(cardBpr), format, 0, 0, LONG(layoutWidth), LONG(r.height),
                 format == kClut8 ? 0 : ColourTableOf(bm)[2]);
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    ISelf->UnlockRender(hold);
    return true;
}

void ClearMainCopy(BitMap *bm, ULONG format, ULONG layoutWidth, ULONG height) {
    const ULONG bytes = ULONG(bm->BytesPerRow) * height;
    // A 32-bit pattern does not repeat on three-byte pixels, so these go through the rectangle
    // fill.
    if (PixelBytes[format] == 3) {
        SurfaceInfo s{};
        s.Memory = ULONG(bm->Planes[1]);
        s.BytesPerRow = WORD(bm->BytesPerRow);
        s.Format = format;
        ISelf->FillSurfaceRect(&s, 0, 0, LONG(layoutWidth), LONG(height), ColourTableOf(bm)[2], 0xFF, format);
    } else if (format == kClut8) {
        memset(bm->Planes[1], 0, bytes);
    } else {
        const ULONG pattern = ClearPattern(bm, format);
        auto *p = reinterpret_cast<ULONG *>(bm->Planes[1]);
        for (ULONG k = 0; k < bytes / 4; k++) p[k] = pattern;
        // Writes the last one to three bytes: 10 bytes are two longs and then two bytes of the
        // pattern.
        memcpy(reinterpret_cast<UBYTE *>(p + bytes / 4), &pattern, bytes % 4);
    }
}

// The extension and its flags live in the same item, so the item goes last. Memory given by the
// caller stays the caller's; a bitmap without a main copy has a null plane 2, which FreeVec
// ignores.
void FreeItem(BitMap *bm) {
    const ULONG format = FormatOf(bm);
    if (!(ExtensionOf(bm)->flags & BMEF_USERMEMORY)) IExec->FreeVec(bm->Planes[2]);
    if (format != kClut8) DropColourTable(bm);
    DropOwnWidth(bm);
    IExec->ItemPoolFree(gBase->itemPool, bm);
}

} // namespace

// Returns null on any failure with everything taken so far given back. Failure to get card memory
// is no error unless the bitmap may live only on the board.
BitMap *AllocBitMapTagList(VidcoreIFace *, BoardContext *board, ULONG width, ULONG height, const TagItem *tags) {
    Request r{board, width, height};
    r.modeWidth = width;
    r.modeHeight = height;
    ReadTags(r, tags);
    TakeFriend(r);
    // Alpha is stored as CLUT8 with a flag and must be replaced before the range check and the
    // table lookups by format.
    if (r.format == kAlpha8) {
        r.format = kClut8;
        r.depth = 8;
        r.flags |= BMEF_ALPHA;
    }
    if (r.format >= kFormats || height > kLargestHeight) return nullptr;
    if ((r.flags & BMEF_MUSTBOARD) && !r.board) return nullptr;
    if ((r.flags & BMEF_DISPLAYABLE) && (r.flags & BMEF_NEVERBOARD)) return nullptr;
    // An alignment must be a power of two that the slack arithmetic can hold.
    if (r.alignment && ((r.alignment & (r.alignment - 1)) || r.alignment > 0x10000000)) return nullptr;
    // A board-only bitmap gets no main copy, so failing to place it later fails the whole call.
    if (r.flags & BMEF_MUSTBOARD) r.noMemory = true;
    if ((r.flags & BMEF_DISPLAYABLE) && !r.noMemory) r.clear = true;
    // The caller fixed the address, so alignment is dropped, and so is the displayable flag, which
    // would let the board choose the row length.
    if (r.memory) {
        r.alignment = 0;
        r.flags &= ~(BMEF_ALIGNED | BMEF_DISPLAYABLE);
    }

    auto *bm = static_cast<BitMap *>(IExec->ItemPoolAlloc(gBase->itemPool));
    if (!bm) return nullptr;
    // Also clears planes 2 and 7 and the record pointer, which the freeing code tests for null.
    memset(bm, 0, sizeof(BitMap) + sizeof(BitMapExtension));
    auto *ext = reinterpret_cast<BitMapExtension *>(bm + 1);
    bm->Planes[VIDCORE_PLANE_EXTENSION] = reinterpret_cast<PLANEPTR>(ext);
    bm->Rows = UWORD(height);
    bm->Depth = UBYTE(r.depth);
    bm->pad = UWORD(VIDCORE_PAD_MARK | r.format);
    IExec->InitSemaphore(&ext->lock);
    ext->flags = r.flags;
    ext->bitMap = bm;
    if (r.friendBitMap) {
        BitMap *root = ExtensionOf(r.friendBitMap)->friendRoot;
        // Points at the friend's root, not the friend, so a chain of friends all share one root.
        ext->friendRoot = root ? root : r.friendBitMap;
    }
    // Only for failures before the colour table exists; memory blocks are freed by the caller of
    // this first. It can run before NoteOwnWidth, so DropOwnWidth must accept a bitmap without a
    // noted width.
    auto fail = [&] {
        DropOwnWidth(bm);
        IExec->ItemPoolFree(gBase->itemPool, bm);
        return nullptr;
    };

    const bool displayOnBoard = (r.flags & BMEF_DISPLAYABLE) && r.board;
    const ULONG bpp = PixelBytes[r.format];
    // Rounded up to 16 pixels, 100 becoming 112, except in caller memory, whose rows hold exactly
    // the asked width. The sum is 64-bit so that widths near the top do not wrap, and the next
    // line turns them away.
    ULONG layoutWidth = r.memory ? width : ULONG((uint64_t(width) + 15) & ~uint64_t(15));
    if (uint64_t(width) + 15 > 0xFFFFFFFFULL && !r.memory) return fail();
    if (displayOnBoard && r.modeRowLength) layoutWidth = std::max(layoutWidth, r.modeWidth);
    ULONG bytesPerRow;
    if (displayOnBoard) {
        // A bitmap to be shown uses the board's row length in main memory too, and must fit into
        // one block of its card memory.
        bytesPerRow = SlotRowBytesForWidth::Call(r.board, layoutWidth, r.format);
        if (bytesPerRow > kLargestRowBytes || uint64_t(bytesPerRow) * height > 0xFFFFFFFFULL / 2 ||
            PlanarFrameBytes(r.format, bytesPerRow, height) > r.board->LargestChunk)
            return fail();
    } else {
        // At four bytes per pixel a width of 8176 passes, while 8177 rounds to 8192, giving 32768
        // bytes, and fails.
        if (uint64_t(layoutWidth) * bpp > kLargestRowBytes) return fail();
        bytesPerRow = layoutWidth * bpp;
    }
    bm->BytesPerRow = UWORD(bytesPerRow);
    if (!NoteOwnWidth(bm, width)) return fail();
    const ULONG frame = PlanarFrameBytes(r.format, bytesPerRow, height);

    if (r.memory) {
        bm->Planes[0] = bm->Planes[1] = bm->Planes[2] = static_cast<PLANEPTR>(r.memory);
    } else if (r.noMemory) {
        // With no main copy, plane 1 is only a non-null marker and must not be drawn to.
        // GetBitMapAttr goes by the null plane 2 and answers 0 for it.
        bm->Planes[1] = reinterpret_cast<PLANEPTR>(bm);
    } else {
        const ULONG slack = r.alignment ? 2 * r.alignment - 1 : 0;
        auto *block = static_cast<UBYTE *>(IExec->AllocVec(frame + slack ? frame + slack : 1, MEMF_SHARED));
        if (!block) return fail();
        // Plane 2 keeps the address from AllocVec for freeing, while planes 0 and 1 take the
        // aligned start inside the block.
        bm->Planes[2] = block;
        const ULONG start = r.alignment ? (ULONG(block) + r.alignment - 1) & ~(r.alignment - 1) : ULONG(block);
        bm->Planes[0] = bm->Planes[1] = reinterpret_cast<PLANEPTR>(start);
    }
    // Must come before placing and clearing, since both read pen 0 from the table.
    if (r.format != kClut8 && !MakeColourTable(bm, r)) {
        if (!r.memory) IExec->FreeVec(bm->Planes[2]);
        return fail();
    }
    ext->alignment = r.alignment;
    ext->loaderHook = r.loaderHook;
    ext->saverHook = r.saverHook;
    ext->hookData = r.hookData;
    ext->rectHook = r.rectHook;

    // CLUT8 bitmaps of less than 8 planes are cleared even when not asked.
    const bool clear = r.clear || (r.format == kClut8 && r.depth < 8);
    const bool cardAllowed = r.board && !r.loaderHook && !(r.flags & BMEF_NEVERBOARD);
    // Either the caller insists on a displayable bitmap staying on the card, or the board has an
    // accelerator and its mask has the format's bit, 0x20 for format 5. A loader hook or
    // BMEF_NEVERBOARD rules out both.
    const bool cardWanted =
        ((r.flags & BMEF_DISPLAYABLE) && (r.flags & BMEF_STAYPUT)) ||
        ((r.board && (r.board->BoardFlags & BOARDF_ACCELERATOR)) && (r.board->FormatMask & (1U << r.format)));
    if (cardAllowed && cardWanted && PlaceOnCard(bm, r, layoutWidth, clear)) return bm;

    if (r.flags & BMEF_MUSTBOARD) {
        FreeItem(bm);
        return nullptr;
    }
    if (r.noMemory || !clear) return bm;
    ClearMainCopy(bm, r.format, layoutWidth, height);
    return bm;
}

BitMap *AllocBitMapTags(VidcoreIFace *self, BoardContext *board, ULONG width, ULONG height, ...) {
    va_list ap;
    va_start(ap, height);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    // No tag list means it could not be built, and allocating without the caller's tags would give
    // the wrong bitmap.
    return items ? self->AllocBitMapTagList(board, width, height, items) : nullptr;
}

// Answers 1 for null and for a freed bitmap, and 0 for one that is not vidcore's, which is left
// alone.
ULONG FreeBitMapTagList(VidcoreIFace *, BoardContext *, BitMap *bm, const TagItem *) {
    if (!bm) return 1;
    if (!IsVidcoreBitMap(bm)) return 0;
    PriLockNode *hold = ISelf->LockRender(1);
    if (BoardBitMap *rec = ExtensionOf(bm)->record) {
        BoardContext *board = rec->board;
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        // The accelerator may still be drawing into the block.
        SlotWaitBlitterIdle::Call(board);
        BoardBitMap **shown = DisplayedRecordOf(board);
        // The board must not go on pointing at a record that is about to be removed.
        if (*shown == rec) *shown = nullptr;
        SlotFreeVideoMem::Call(board, rec->cardAddress);
        RemBitMapRecord(nullptr, rec);
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
    }
    ISelf->UnlockRender(hold);
    FreeItem(bm);
    return 1;
}

ULONG FreeBitMapTags(VidcoreIFace *self, BoardContext *board, BitMap *bm, ...) {
    va_list ap;
    va_start(ap, bm);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    // The list goes on even when null, because the function does not read it.
    return self->FreeBitMapTagList(board, bm, items);
}

// Answers 0 for a foreign bitmap or an unknown attribute, so 0 alone does not tell failure from a
// real zero.
ULONG GetBitMapAttr(VidcoreIFace *, BoardContext *, BitMap *bm, ULONG attribute) {
    if (!bm || !IsVidcoreBitMap(bm) || attribute < kTagBase) return 0;
    const ULONG format = FormatOf(bm);
    if (format >= kFormats) return 0;
    switch (attribute - kTagBase) {
    case 0: return ULONG(bm->Planes[0]);
    case 1: return bm->Planes[2] ? ULONG(bm->Planes[1]) : 0;
    case 2: return bm->BytesPerRow;
    case 3: return PixelBytes[format];
    case 4: return pixelengine::PixelBits[format];
    case 6: return format;
    // Counts the pixels of a whole row with its padding, so a bitmap asked for with 100 pixels may
    // answer 112.
    case 7: return bm->BytesPerRow / PixelBytes[format];
    case 8: return bm->Rows;
    case 9: return format == kClut8 ? bm->Depth : PixelFormatDepth[format];
    default: return 0;
    }
}

} // namespace vidcore
