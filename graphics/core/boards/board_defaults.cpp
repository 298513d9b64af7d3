// The board defaults: the native functions that fill every slot a driver left empty, the
// trap records through which 68k drivers reach them, the table that pairs the two, and
// the routers that hand drawing to the software entry points once the board is idle.
#include "board_calls.h"
#include "../frame/vidcore_private.h"
#include <pixelengine/families.h>
#include <pixelengine/planar_blits.h>
#include <pixelengine/yuv_planes.h>

namespace vidcore {
namespace {

using pixelengine::DrawFamilyTable;

// A native default that answers a constant, with exactly its slot's signature.
template <typename Native> struct Constant;
// The slot's pointer type is taken apart into its result R and the arguments P after the board, so
// the default matches the slot exactly. The primary template stays undefined, which makes a slot
// whose native type does not begin with a BoardContext pointer fail to compile instead of getting
// a wrong signature.
template <typename R, typename... P> struct Constant<R (*)(BoardContext *, P...)> {
    template <ULONG Value> static R Answer(BoardContext *, P...) {
        // A void slot has nothing to return, so Value is dropped there and the 0 in such rows
        // carries no meaning.
        if constexpr (!std::is_void_v<R>) return FromRegister<R>(Value);
    }
};
// A function pointer known at compile time, so it can serve both as a template argument of
// MakeTrap and as a native entry in BoardDefaults. Both uses must name the same Slot and Value, or
// 68k and native callers get different answers.
template <typename Slot, ULONG Value> constexpr typename Slot::Native Answer =
    &Constant<typename Slot::Native>::template Answer<Value>;

// The 68k routine of the two slots that answer 0 to 68k drivers: moveq #0,d0; rts.
const UWORD kReturnZero68k[2] = {0x7000, 0x4E75};

// Gives the mask that holds just the format's own bit: format 3 answers 8. Shifting a 32-bit value
// by 32 or more is undefined, hence the 0 for formats above 31.
LONG FormatSelfMask(BoardContext *, ULONG format) { return format > 31 ? 0 : LONG(1UL << format); }

// The wait goes through the board's slot, so a driver's own routine runs if one is installed,
// while the default returns at once. Without it the CPU and an unfinished accelerator operation
// could work on the same pixels in no fixed order.
void WaitFirst(BoardContext *board) { SlotWaitBlitterIdle::Call(board); }

// The routers: the board finishes what its accelerator is doing, then software draws.
void DefaultFillRect(BoardContext *board, const SurfaceInfo *s, LONG x, LONG y, LONG w, LONG h, ULONG pen,
                     ULONG mask, ULONG format) {
    // The surface function is handed no board, so the wait has to happen here, ahead of the call.
    // The three routers below follow the same pattern and pass their arguments on unchanged.
    WaitFirst(board);
    ISelf->FillSurfaceRect(s, x, y, w, h, pen, mask, format);
}
void DefaultInvertRect(BoardContext *board, const SurfaceInfo *s, LONG x, LONG y, LONG w, LONG h, ULONG mask,
                       ULONG format) {
    WaitFirst(board);
    ISelf->InvertSurfaceRect(s, x, y, w, h, mask, format);
}
void DefaultCopyRect(BoardContext *board, const SurfaceInfo *s, LONG sx, LONG sy, LONG dx, LONG dy, LONG w, LONG h,
                     ULONG mask, ULONG format) {
    WaitFirst(board);
    // Source and destination lie on the one surface s, so the wait above also keeps software from
    // reading pixels the accelerator has yet to write.
    ISelf->CopySurfaceRect(s, sx, sy, dx, dy, w, h, mask, format);
}
void DefaultDrawTemplate(BoardContext *board, const SurfaceInfo *s, const Template *t, LONG x, LONG y, LONG w, LONG h,
                         ULONG mask, ULONG format) {
    WaitFirst(board);
    ISelf->DrawSurfaceTemplate(s, t, x, y, w, h, mask, format);
}
void DefaultDrawPattern(BoardContext *board, const SurfaceInfo *s, const Pattern *p, LONG x, LONG y, LONG w, LONG h,
                        ULONG mask, ULONG format) {
    WaitFirst(board);
    // The format indexes the table directly, so anything beyond the last format is turned away
    // before the lookup; kLastPixelFormat itself is still a valid index.
    if (format > kLastPixelFormat) return;
    // An empty table entry means the format has no pattern routine: nothing is drawn, and the
    // caller is not told.
    if (auto member = DrawFamilyTable.pattern[format]) member(s, p, x, y, w, h, mask, format);
}
void DefaultDrawLine(BoardContext *board, const SurfaceInfo *s, const LineInfo *line, ULONG mask, ULONG format) {
    WaitFirst(board);
    if (format > kLastPixelFormat) return;
    // The routine gets the address of the inner line member, not the LineInfo around it. Range
    // test and empty entry work as for patterns.
    if (auto member = DrawFamilyTable.line[format]) member(s, &line->line, mask, format);
}
// A copy within one memory is the board's own copy (which waits if it must).
void DefaultBlitRectMinterm(BoardContext *board, const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx,
                            LONG sy, LONG dx, LONG dy, LONG w, LONG h, ULONG minterm, ULONG format) {
    // Both tests are needed: minterm 12 is the plain copy, and the copy slot takes a single
    // SurfaceInfo, so it can serve only a blit within one memory. Minterm 12 between two different
    // Memory pointers goes to the software routine further down.
    if (minterm == 12 && source->Memory == destination->Memory) {
        // Going through the slot uses a driver's accelerated copy where there is one and
        // DefaultCopyRect otherwise, which does its own waiting. The mask 0xFF leaves all eight
        // planes writable, as a minterm blit brings no mask.
        SlotCopyRect<BOARD_COPY_RECT>::Call(board, source, sx, sy, dx, dy, w, h, 0xFF, format);
        return;
    }
    WaitFirst(board);
    if (format > kLastPixelFormat) return;
    // The blit members take neither mask nor format; the format has done its work by picking the
    // routine.
    if (auto member = DrawFamilyTable.blit[format]) member(source, destination, sx, sy, dx, dy, w, h, minterm);
}
void DefaultPlanarToChunky(BoardContext *board, const BitMap *bm, const SurfaceInfo *s, LONG sx, LONG sy, LONG dx,
                           LONG dy, LONG w, LONG h, ULONG minterm, ULONG mask) {
    // The slot carries minterm and mask as ULONGs, the converter takes bytes, so only the low
    // eight bits survive: 0x1C0 arrives as 0xC0. The board is handed on, and no wait is made at
    // this level.
    pixelengine::PlanarToChunkyDefault(board, bm, s, sx, sy, dx, dy, w, h, UBYTE(minterm), UBYTE(mask));
}
void DefaultPlanarToDirect(BoardContext *board, const BitMap *bm, const SurfaceInfo *s, const ULONG *colours,
                           LONG sx, LONG sy, LONG dx, LONG dy, LONG w, LONG h, ULONG minterm, ULONG mask) {
    pixelengine::PlanarToDirectDefault(board, bm, s, colours, sx, sy, dx, dy, w, h, UBYTE(minterm), UBYTE(mask));
}

// The memory and bitmap routers: the library's own functions for the board.
ULONG DefaultAllocVideoMem(BoardContext *board, ULONG size, LONG evict, LONG force) {
    return ISelf->AllocVideoMemory(board, size, evict, force);
}
ULONG DefaultFreeVideoMem(BoardContext *board, ULONG address) { return ISelf->FreeVideoMemory(board, address); }
BitMap *DefaultAllocBitMap(BoardContext *board, ULONG width, ULONG height, const TagItem *tags) {
    // A failed allocation gives null, and a bitmap may come without an extension; either way the
    // marking is skipped and the library's result is returned as it is.
    BitMap *bm = ISelf->AllocBitMapTagList(board, width, height, tags);
    // Marks the bitmap as made through the board's hook.
    if (bm && ExtensionOf(bm)) ExtensionOf(bm)->flags |= BMEF_HOOKALLOC;
    return bm;
}
ULONG DefaultFreeBitMap(BoardContext *board, BitMap *bm, const TagItem *tags) {
    return ISelf->FreeBitMapTagList(board, bm, tags);
}
ULONG DefaultGetBitMapAttr(BoardContext *board, BitMap *bm, ULONG attribute) {
    return ISelf->GetBitMapAttr(board, bm, attribute);
}

// One trap record per default (twin slots share theirs); kind 4 hands back D0.
template <typename Slot, typename Slot::Native Fn, UWORD Kind> TrapCell68k MakeTrap() {
    // Each Fn gets its own instance of Slot::Trap, so the address alone selects the native
    // function to run. Kind has to agree with the slot's result, or a 68k caller would miss its
    // answer in D0.
    return {TRAPINST_68K, Kind, reinterpret_cast<APTR>(&Slot::template Trap<Fn>)};
}

using SlotFill = SlotFillRect<BOARD_FILL_RECT>;
using SlotInvert = SlotInvertRect<BOARD_INVERT_RECT>;
using SlotCopy = SlotCopyRect<BOARD_COPY_RECT>;
using SlotTemplate = SlotDrawTemplate<BOARD_DRAW_TEMPLATE>;
using SlotPattern = SlotDrawPattern<BOARD_DRAW_PATTERN>;
using SlotLine = SlotDrawLine<BOARD_DRAW_LINE>;
using SlotBlit = SlotBlitRectMinterm<BOARD_BLIT_RECT_MINTERM>;
using SlotUpdate = SlotUpdatePlanar<BOARD_UPDATE_PLANAR_RECT>;
using SlotP2C = SlotPlanarToChunky<BOARD_BLIT_PLANAR_TO_CHUNKY>;
using SlotP2D = SlotPlanarToDirect<BOARD_BLIT_PLANAR_TO_DIRECT>;
using SlotExtra = SlotBlitRectExtra<BOARD_BLIT_RECT_EXTRA>;

constexpr UWORD kResult = TRAPTYPE_RESULT, kNoResult = TRAPTYPE_NORESULT;

// The trap records live in the library's data for the whole run.
const TrapCell68k kTraps[30] = {
    MakeTrap<SlotSetVBlankInterrupt, Answer<SlotSetVBlankInterrupt, 0>, kResult>(),
    MakeTrap<SlotWaitBlitterIdle, Answer<SlotWaitBlitterIdle, 0>, kNoResult>(),
    MakeTrap<SlotMonitorSwitch, Answer<SlotMonitorSwitch, 0>, kResult>(),
    MakeTrap<SlotSetDisplayPower, Answer<SlotSetDisplayPower, 0>, kNoResult>(),
    MakeTrap<SlotQueryVSyncState, Answer<SlotQueryVSyncState, 0>, kResult>(),
    MakeTrap<SlotQueryLimit, Answer<SlotQueryLimit, 32767>, kResult>(),
    MakeTrap<SlotUpdate, Answer<SlotUpdate, 0>, kNoResult>(),
    MakeTrap<SlotP2C, DefaultPlanarToChunky, kNoResult>(),
    MakeTrap<SlotP2D, DefaultPlanarToDirect, kNoResult>(),
    MakeTrap<SlotBlit, DefaultBlitRectMinterm, kNoResult>(),
    MakeTrap<SlotFill, DefaultFillRect, kNoResult>(),
    MakeTrap<SlotInvert, DefaultInvertRect, kNoResult>(),
    MakeTrap<SlotCopy, DefaultCopyRect, kNoResult>(),
    MakeTrap<SlotTemplate, DefaultDrawTemplate, kNoResult>(),
    MakeTrap<SlotPattern, DefaultDrawPattern, kNoResult>(),
    MakeTrap<SlotLine, DefaultDrawLine, kNoResult>(),
    MakeTrap<SlotShowSprite, Answer<SlotShowSprite, 0>, kResult>(),
    MakeTrap<SlotPositionSprite, Answer<SlotPositionSprite, 0>, kNoResult>(),
    MakeTrap<SlotSetSpriteImage, Answer<SlotSetSpriteImage, 0>, kNoResult>(),
    MakeTrap<SlotSetSpriteColor, Answer<SlotSetSpriteColor, 0>, kNoResult>(),
    MakeTrap<SlotAllocVideoMem, DefaultAllocVideoMem, kResult>(),
    MakeTrap<SlotFreeVideoMem, DefaultFreeVideoMem, kResult>(),
    MakeTrap<SlotAllocBitMap, DefaultAllocBitMap, kResult>(),
    MakeTrap<SlotFreeBitMap, DefaultFreeBitMap, kResult>(),
    MakeTrap<SlotGetBitMapAttr, DefaultGetBitMapAttr, kResult>(),
    MakeTrap<SlotCreateOverlay, Answer<SlotCreateOverlay, 0>, kResult>(),
    MakeTrap<SlotSetOverlayAttrs, Answer<SlotSetOverlayAttrs, 0>, kResult>(),
    MakeTrap<SlotGetOverlayAttrs, Answer<SlotGetOverlayAttrs, 0>, kResult>(),
    MakeTrap<SlotDeleteOverlay, Answer<SlotDeleteOverlay, 0>, kResult>(),
    MakeTrap<SlotExtra, Answer<SlotExtra, 1>, kResult>(),
};

// k is a position in kTraps, so a record inserted in the middle shifts the numbers of those behind
// it in BoardDefaults. The cast only suits the untyped slots; the records are shared between
// boards and must not be written.
APTR Trap(int k) { return const_cast<TrapCell68k *>(&kTraps[k]); }
// The signature is lost in this cast, so whoever calls the slot must use the Slot type that
// belongs to it.
template <typename F> APTR Fn(F f) { return reinterpret_cast<APTR>(f); }
// No trap record is involved here: the slot points straight at 68k code.
APTR ReturnZero68k() { return const_cast<UWORD *>(kReturnZero68k); }

} // namespace

// Each row pairs a slot's offset with its 68k-callable entry and its native one. A slot and its
// fallback twin have separate rows with equal contents: both fill slots use Trap(10) and
// DefaultFillRect. Row 1 must remain the blitter wait, because two functions below read it by
// index.
const BoardDefault BoardDefaults[kBoardDefaultRows] = {
    {BOARD_SET_VBLANK_INTERRUPT, Trap(0), Fn(Answer<SlotSetVBlankInterrupt, 0>)},
    {BOARD_WAIT_BLITTER_IDLE, Trap(1), Fn(Answer<SlotWaitBlitterIdle, 0>)},
    {BOARD_MONITOR_SWITCH, Trap(2), Fn(Answer<SlotMonitorSwitch, 0>)},
    {BOARD_SET_DISPLAY_POWER, Trap(3), Fn(Answer<SlotSetDisplayPower, 0>)},
    {BOARD_QUERY_VSYNC_STATE, Trap(4), Fn(Answer<SlotQueryVSyncState, 0>)},
    {BOARD_QUERY_LIMIT, Trap(5), Fn(Answer<SlotQueryLimit, 32767>)},
    {BOARD_UPDATE_PLANAR_RECT, Trap(6), Fn(Answer<SlotUpdate, 0>)},
    {BOARD_UPDATE_PLANAR_RECT_FALLBACK, Trap(6), Fn(Answer<SlotUpdate, 0>)},
    {BOARD_BLIT_PLANAR_TO_CHUNKY, Trap(7), Fn(DefaultPlanarToChunky)},
    {BOARD_BLIT_PLANAR_TO_CHUNKY_FALLBACK, Trap(7), Fn(DefaultPlanarToChunky)},
    {BOARD_BLIT_PLANAR_TO_DIRECT, Trap(8), Fn(DefaultPlanarToDirect)},
    {BOARD_BLIT_PLANAR_TO_DIRECT_FALLBACK, Trap(8), Fn(DefaultPlanarToDirect)},
    {BOARD_BLIT_RECT_MINTERM, Trap(9), Fn(DefaultBlitRectMinterm)},
    {BOARD_BLIT_RECT_MINTERM_FALLBACK, Trap(9), Fn(DefaultBlitRectMinterm)},
    {BOARD_FILL_RECT, Trap(10), Fn(DefaultFillRect)},
    {BOARD_FILL_RECT_FALLBACK, Trap(10), Fn(DefaultFillRect)},
    {BOARD_INVERT_RECT, Trap(11), Fn(DefaultInvertRect)},
    {BOARD_INVERT_RECT_FALLBACK, Trap(11), Fn(DefaultInvertRect)},
    {BOARD_COPY_RECT, Trap(12), Fn(DefaultCopyRect)},
    {BOARD_COPY_RECT_FALLBACK, Trap(12), Fn(DefaultCopyRect)},
    {BOARD_DRAW_TEMPLATE, Trap(13), Fn(DefaultDrawTemplate)},
    {BOARD_DRAW_TEMPLATE_FALLBACK, Trap(13), Fn(DefaultDrawTemplate)},
    {BOARD_DRAW_PATTERN, Trap(14), Fn(DefaultDrawPattern)},
    {BOARD_DRAW_PATTERN_FALLBACK, Trap(14), Fn(DefaultDrawPattern)},
    {BOARD_DRAW_LINE, Trap(15), Fn(DefaultDrawLine)},
    {BOARD_DRAW_LINE_FALLBACK, Trap(15), Fn(DefaultDrawLine)},
    {BOARD_SHOW_SPRITE, Trap(16), Fn(Answer<SlotShowSprite, 0>)},
    {BOARD_POSITION_SPRITE, Trap(17), Fn(Answer<SlotPositionSprite, 0>)},
    {BOARD_SET_SPRITE_IMAGE, Trap(18), Fn(Answer<SlotSetSpriteImage, 0>)},
    {BOARD_SET_SPRITE_COLOR, Trap(19), Fn(Answer<SlotSetSpriteColor, 0>)},
    {BOARD_ALLOC_VIDEO_MEM, Trap(20), Fn(DefaultAllocVideoMem)},
    {BOARD_FREE_VIDEO_MEM, Trap(21), Fn(DefaultFreeVideoMem)},
    {BOARD_ALLOC_BITMAP_HOOK, Trap(22), Fn(DefaultAllocBitMap)},
    {BOARD_FREE_BITMAP_HOOK, Trap(23), Fn(DefaultFreeBitMap)},
    {BOARD_GET_BITMAP_ATTR_HOOK, Trap(24), Fn(DefaultGetBitMapAttr)},
    {BOARD_CREATE_OVERLAY_HOOK, Trap(25), Fn(Answer<SlotCreateOverlay, 0>)},
    {BOARD_SET_OVERLAY_ATTRS_HOOK, Trap(26), Fn(Answer<SlotSetOverlayAttrs, 0>)},
    {BOARD_GET_OVERLAY_ATTRS_HOOK, Trap(27), Fn(Answer<SlotGetOverlayAttrs, 0>)},
    {BOARD_DELETE_OVERLAY_HOOK, Trap(28), Fn(Answer<SlotDeleteOverlay, 0>)},
    {BOARD_BLIT_RECT_EXTRA, Trap(29), Fn(Answer<SlotExtra, 1>)},
    {BOARD_BLIT_RECT_EXTRA_FALLBACK, Trap(29), Fn(Answer<SlotExtra, 1>)},
    {BOARD_SLOT_450, ReturnZero68k(), Fn(Answer<BoardSlotCall<BOARD_SLOT_450, ULONG()>, 0>)},
    {BOARD_SLOT_446, ReturnZero68k(), Fn(Answer<BoardSlotCall<BOARD_SLOT_446, ULONG()>, 0>)},
};

// Overwrites each slot in the table without looking at its contents, so it has to run before a
// driver installs its routines. The pointers written here also serve as marks by which
// FillNativeDefaults later recognises untouched slots.
void PrefillBoardDefaults(BoardContext *board) {
    for (const BoardDefault &row : BoardDefaults) BoardSlot(board, row.offset) = row.trap;
    // These two are not in the table: they get native functions at once, and FillNativeDefaults
    // leaves them alone.
    board->CoexistFormatMask = Fn(FormatSelfMask);
    board->DescribeBitMap = Fn(pixelengine::DescribeYuvPlanes);
}

// Runs after the driver has set its slots. A slot that still equals its row's trap was not
// replaced and gets the native entry, so native callers need no trap; any other value, null
// included, stays. A second run changes nothing more, since replaced slots no longer match.
void FillNativeDefaults(BoardContext *board) {
    for (const BoardDefault &row : BoardDefaults)
        if (BoardSlot(board, row.offset) == row.trap) BoardSlot(board, row.offset) = row.native;
}

// Relies on row 1 being the blitter wait, whose native default does nothing. A row inserted ahead
// of it would make this function and the next return another slot's pointers.
APTR NoOpDefault() { return BoardDefaults[1].native; }
APTR WaitBlitterIdleTrap() { return BoardDefaults[1].trap; }

// BoardHold calls this right after obtaining the board's semaphore, so no other holder of that
// semaphore can start the accelerator between the wait and the drawing.
void WaitBoardIdle(APTR board) { SlotWaitBlitterIdle::Call(static_cast<BoardContext *>(board)); }

} // namespace vidcore
