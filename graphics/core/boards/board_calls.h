#ifndef VIDCORE_BOARD_CALLS_H
#define VIDCORE_BOARD_CALLS_H
// Calling a board's function slots. A slot holds native code or a 68k entry, and which
// one may change between calls, so every call asks the kernel: native code gets the
// record first, anything else runs through the 68k emulation with the record in A0 and
// the arguments in the slot's registers. One descriptor per slot gives both directions:
// Call (vidcore to the driver) and Trap (a 68k driver's call into a native default).
#include <vidcore/board.h>
#include <exec/emulation.h>
#include <interfaces/exec.h>
#include <proto/exec.h>
#include <type_traits>

namespace vidcore {

// 68k registers of a slot's arguments; W() marks a signed 16-bit number (the receiver
// reads the low half), B() a byte.
enum Reg68k : int { D0, D1, D2, D3, D4, D5, D6, D7, A0, A1, A2, A3, A4, A5, A6, A7 };
constexpr int W(int reg) { return reg | 0x10; }
constexpr int B(int reg) { return reg | 0x20; }

template <typename T> inline ULONG ToRegister(T value) {
    if constexpr (std::is_pointer_v<T>) return reinterpret_cast<ULONG>(value);
    else return static_cast<ULONG>(value);
}
template <typename T> inline T FromRegister(ULONG value) {
    if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(value);
    else return static_cast<T>(value);
}
inline ULONG ReadArgument(const Regs68k *regs, int arg) {
    const int reg = arg & 15;
    const ULONG v = reg < 8 ? regs->d[reg] : regs->a[reg - 8];
    switch (arg >> 4) {
    case 1: return ULONG(LONG(WORD(v)));
    case 2: return v & 0xFF;
    default: return v;
    }
}
constexpr ULONG RegisterTag(int arg) {
    const int reg = arg & 15;
    return reg < 8 ? ET_RegisterD0 + ULONG(reg) : ET_RegisterA0 + ULONG(reg - 8);
}

template <ULONG Offset, typename Sig, int... Regs> struct BoardSlotCall;
template <ULONG Offset, typename R, typename... P, int... Regs> struct BoardSlotCall<Offset, R(P...), Regs...> {
    static_assert(sizeof...(P) == sizeof...(Regs), "one register per argument");
    using Native = R (*)(BoardContext *, P...);
    static constexpr ULONG offset = Offset;

    // An empty slot (one without a default that a driver left out) does nothing.
    static R CallAt(APTR fn, BoardContext *board, P... args) {
        if (!fn) {
            if constexpr (!std::is_void_v<R>) return R(0);
            else return;
        }
        if (IExec->IsNative(fn)) return reinterpret_cast<Native>(fn)(board, args...);
        const TagItem tags[] = {{ET_RegisterA0, reinterpret_cast<ULONG>(board)},
                                {RegisterTag(Regs), ToRegister(args)}...,
                                {ET_SaveParamRegs, 1},
                                {TAG_DONE, 0}};
        const ULONG d0 = IExec->EmulateTagList(fn, tags);
        if constexpr (!std::is_void_v<R>) return FromRegister<R>(d0);
        else (void)d0;
    }
    static R Call(BoardContext *board, P... args) { return CallAt(BoardSlot(board, Offset), board, args...); }

    // What a trap record leads to: reads the board from A0 and the arguments from the
    // slot's registers and calls the native function.
    template <Native Fn> static ULONG Trap(Regs68k *regs) {
        auto *board = reinterpret_cast<BoardContext *>(regs->a[0]);
        if constexpr (std::is_void_v<R>) {
            Fn(board, FromRegister<P>(ReadArgument(regs, Regs))...);
            return 0;
        } else {
            return ToRegister(Fn(board, FromRegister<P>(ReadArgument(regs, Regs))...));
        }
    }
};

using SlotAllocVideoMem = BoardSlotCall<BOARD_ALLOC_VIDEO_MEM, ULONG(ULONG, LONG, LONG), D0, W(D1), W(D2)>;
using SlotFreeVideoMem = BoardSlotCall<BOARD_FREE_VIDEO_MEM, ULONG(ULONG), A1>;
using SlotMonitorSwitch = BoardSlotCall<BOARD_MONITOR_SWITCH, ULONG(LONG), W(D0)>;
using SlotSetPalette = BoardSlotCall<BOARD_SET_PALETTE, void(ULONG, ULONG), D0, D1>;
using SlotSetDacFormat = BoardSlotCall<BOARD_SET_DAC_FORMAT, void(ULONG), D7>;
using SlotSetDisplayTiming = BoardSlotCall<BOARD_SET_DISPLAY_TIMING, void(ModeTiming *, ULONG), A1, D0>;
using SlotSetDisplayStart =
    BoardSlotCall<BOARD_SET_DISPLAY_START, void(ULONG, ULONG, LONG, LONG, ULONG), A1, D0, D1, D2, D7>;
using SlotRowBytesForWidth = BoardSlotCall<BOARD_ROW_BYTES_FOR_WIDTH, ULONG(ULONG, ULONG), D0, D7>;
using SlotPixelAddressForFormat = BoardSlotCall<BOARD_PIXEL_ADDRESS_FOR_FORMAT, ULONG(ULONG, ULONG), A1, D7>;
using SlotCoexistFormatMask = BoardSlotCall<BOARD_COEXIST_FORMAT_MASK, LONG(ULONG), D7>;
using SlotSetDisplayEnable = BoardSlotCall<BOARD_SET_DISPLAY_ENABLE, ULONG(ULONG), D0>;
using SlotResolvePixelClock =
    BoardSlotCall<BOARD_RESOLVE_PIXEL_CLOCK, ULONG(ModeTiming *, ULONG, ULONG), A1, D0, D7>;
using SlotSetApertureFormat = BoardSlotCall<BOARD_SET_APERTURE_FORMAT, void(ULONG), D7>;
using SlotWaitVSync = BoardSlotCall<BOARD_WAIT_VSYNC, void(LONG), W(D0)>;
using SlotSetVBlankInterrupt = BoardSlotCall<BOARD_SET_VBLANK_INTERRUPT, ULONG(LONG), W(D0)>;
using SlotWaitBlitterIdle = BoardSlotCall<BOARD_WAIT_BLITTER_IDLE, void()>;
template <ULONG Offset>
using SlotUpdatePlanar = BoardSlotCall<Offset, void(APTR, APTR, LONG, LONG, LONG, LONG, ULONG), A1, A2, W(D0), W(D1),
                                       W(D2), W(D3), B(D4)>;
template <ULONG Offset>
using SlotPlanarToChunky =
    BoardSlotCall<Offset, void(const BitMap *, const SurfaceInfo *, LONG, LONG, LONG, LONG, LONG, LONG, ULONG, ULONG),
                  A1, A2, W(D0), W(D1), W(D2), W(D3), W(D4), W(D5), B(D6), B(D7)>;
template <ULONG Offset>
using SlotFillRect = BoardSlotCall<Offset, void(const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG, ULONG, ULONG), A1,
                                   W(D0), W(D1), W(D2), W(D3), D4, B(D5), D7>;
template <ULONG Offset>
using SlotInvertRect = BoardSlotCall<Offset, void(const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG, ULONG), A1,
                                     W(D0), W(D1), W(D2), W(D3), B(D4), D7>;
template <ULONG Offset>
using SlotCopyRect = BoardSlotCall<Offset, void(const SurfaceInfo *, LONG, LONG, LONG, LONG, LONG, LONG, ULONG, ULONG),
                                   A1, W(D0), W(D1), W(D2), W(D3), W(D4), W(D5), B(D6), D7>;
template <ULONG Offset>
using SlotDrawTemplate =
    BoardSlotCall<Offset, void(const SurfaceInfo *, const Template *, LONG, LONG, LONG, LONG, ULONG, ULONG), A1, A2,
                  W(D0), W(D1), W(D2), W(D3), B(D4), D7>;
template <ULONG Offset>
using SlotDrawPattern =
    BoardSlotCall<Offset, void(const SurfaceInfo *, const Pattern *, LONG, LONG, LONG, LONG, ULONG, ULONG), A1, A2,
                  W(D0), W(D1), W(D2), W(D3), B(D4), D7>;
template <ULONG Offset>
using SlotDrawLine = BoardSlotCall<Offset, void(const SurfaceInfo *, const LineInfo *, ULONG, ULONG), A1, A2, B(D0), D7>;
template <ULONG Offset>
using SlotBlitRectMinterm =
    BoardSlotCall<Offset,
                  void(const SurfaceInfo *, const SurfaceInfo *, LONG, LONG, LONG, LONG, LONG, LONG, ULONG, ULONG), A1,
                  A2, W(D0), W(D1), W(D2), W(D3), W(D4), W(D5), B(D6), D7>;
template <ULONG Offset>
using SlotPlanarToDirect = BoardSlotCall<Offset,
                                         void(const BitMap *, const SurfaceInfo *, const ULONG *, LONG, LONG, LONG,
                                              LONG, LONG, LONG, ULONG, ULONG),
                                         A1, A2, A3, W(D0), W(D1), W(D2), W(D3), W(D4), W(D5), B(D6), B(D7)>;
template <ULONG Offset>
using SlotBlitRectExtra = BoardSlotCall<Offset, ULONG(APTR, LONG, LONG, APTR, LONG, LONG, LONG, LONG, APTR), A1, W(D0),
                                        W(D1), A2, W(D2), W(D3), W(D4), W(D5), A3>;
// A 68k CompositeHook: operator in D0, the two bitmaps in A1/A2, their records in A3/A4,
// the alpha maps' records in A5/D1 and the tag list in D2.
using SlotCompositeHook = BoardSlotCall<BOARD_COMPOSITE_HOOK,
                                        ULONG(ULONG, BitMap *, BitMap *, APTR, APTR, APTR, APTR, const TagItem *),
                                        D0, A1, A2, A3, A4, A5, D1, D2>;
using SlotQueryVSyncState = BoardSlotCall<BOARD_QUERY_VSYNC_STATE, WORD(LONG), W(D0)>;
using SlotQueryLimit = BoardSlotCall<BOARD_QUERY_LIMIT, ULONG()>;
using SlotSetDisplayPower = BoardSlotCall<BOARD_SET_DISPLAY_POWER, void(ULONG), D0>;
using SlotGetOverlayAttrs = BoardSlotCall<BOARD_GET_OVERLAY_ATTRS_HOOK, ULONG(APTR, ULONG, const TagItem *), A1, D0, A2>;
using SlotAllocBitMap = BoardSlotCall<BOARD_ALLOC_BITMAP_HOOK, BitMap *(ULONG, ULONG, const TagItem *), D0, D1, A1>;
using SlotFreeBitMap = BoardSlotCall<BOARD_FREE_BITMAP_HOOK, ULONG(BitMap *, const TagItem *), A1, A2>;
using SlotGetBitMapAttr = BoardSlotCall<BOARD_GET_BITMAP_ATTR_HOOK, ULONG(BitMap *, ULONG), A1, D0>;
using SlotShowSprite = BoardSlotCall<BOARD_SHOW_SPRITE, ULONG(ULONG, ULONG), D0, D7>;
using SlotPositionSprite = BoardSlotCall<BOARD_POSITION_SPRITE, void(LONG, LONG, ULONG), W(D0), W(D1), D7>;
using SlotSetSpriteImage = BoardSlotCall<BOARD_SET_SPRITE_IMAGE, void(ULONG), D7>;
using SlotSetSpriteColor =
    BoardSlotCall<BOARD_SET_SPRITE_COLOR, void(ULONG, ULONG, ULONG, ULONG, ULONG), B(D0), B(D1), B(D2), B(D3), D7>;
using SlotCreateOverlay = BoardSlotCall<BOARD_CREATE_OVERLAY_HOOK, APTR(ULONG, const TagItem *), D0, A1>;
using SlotSetOverlayAttrs = BoardSlotCall<BOARD_SET_OVERLAY_ATTRS_HOOK, ULONG(APTR, ULONG, const TagItem *), A1, D0, A2>;
using SlotDescribeBitMap = BoardSlotCall<BOARD_DESCRIBE_BITMAP, ULONG(SurfaceInfo *, const BitMap *), A1, A2>;
using SlotDeleteOverlay = BoardSlotCall<BOARD_DELETE_OVERLAY_HOOK, ULONG(APTR, ULONG), A1, D0>;

// The defaults table: 43 rows in the order the board record's users know.
constexpr ULONG kBoardDefaultRows = 43;
extern const BoardDefault BoardDefaults[kBoardDefaultRows];

// Before the card driver runs: every slot with a default gets its 68k form (the trap
// record, or the 68k routine that answers 0), and the two native-only slots theirs.
void PrefillBoardDefaults(BoardContext *board);
// After a native chip driver's set-up: every slot that still holds its trap record gets
// the native default. With a 68k chip driver nothing changes.
void FillNativeDefaults(BoardContext *board);
// The native default of WaitBlitterIdle, and its trap record for 68k drivers.
APTR NoOpDefault();
APTR WaitBlitterIdleTrap();

// Waits until the board's accelerator is idle (any board, natively or through the 68k
// emulation); the pixel engine's hook.
void WaitBoardIdle(APTR board);

// The software interrupt of a board's vertical blank, and the wrapper of its power slot.
ULONG BoardVBlankWork(ExceptionContext *, ExecBase *, APTR board);
void BoardPowerWrapper(BoardContext *board, ULONG level);

} // namespace vidcore

#endif
