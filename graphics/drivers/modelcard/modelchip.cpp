// The model graphics board's native chip driver. InitChip fills the limits, formats and
// flags and the slots every board must supply, and of the others only those the tool
// type MODELSLOTS names ("FillRect|WaitBlitterIdle|..."): the rest stay for vidcore's
// defaults. MODELFLAGS and MODELFORMATS (numbers) add board flags and set the format
// mask; MODELDDC names the board's DDC bus ("vga", "dvi", ...), which it has only then;
// MODELREGIONS ("65536,131072") cuts card memory into regions of those sizes, one after
// the other; MODELPOINTER ("card" or "apart") keeps the pointer's save and scratch areas
// in card memory. "Overlay" in MODELSLOTS gives the board a video overlay (modelboard_log.h).
// Every driver function writes its call into the log at ChipData word 0.
#include "modelboard_log.h"
#include <boarddriver/support.h>
#include <vidcore/ddc_bus.h>
#include <vidcore/records.h>
#include <tavro/frame.h>
#include <tavro/hw.h>
#include <modelboard/modelboard_regs.h>
#include <proto/exec.h>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

using namespace boarddriver;

constexpr char kName[] = "modelchip.chip";
constexpr ULONG kIdlePolls = 100000; // a board that stays busy longer is given up on
constexpr ULONG kMinimumClock = 25000000, kClockStep = 200000;

// Whether a "|"-separated list holds a word.
bool Lists(CONST_STRPTR list, const char *word) {
    // An item has to match in length as well as in letters, so a longer word that merely starts
    // with the sought one does not count; case is ignored. In "FillRect|Overlay" a search for
    // "Overlay" drops the first item (8 letters against 7) and matches the second. A null or empty
    // list skips the loop and holds nothing, which is why InitChip can pass a missing MODELSLOTS
    // straight in.
    const size_t n = strlen(word);
    for (CONST_STRPTR p = list; p && *p;) {
        CONST_STRPTR end = strchr(p, '|');
        const size_t len = end ? size_t(end - p) : strlen(p);
        if (len == n && !strncasecmp(p, word, n)) return true;
        p = end ? end + 1 : nullptr;
    }
    return false;
}

// Slot is the same byte offset that addresses the function in the board record, so a log entry can
// be matched to the slot it was called through. The arguments keep the order of the braces at the
// call.
void Log(BoardContext *board, ULONG slot, std::initializer_list<ULONG> args) {
    auto *log = reinterpret_cast<ModelCallLog *>(board->ChipData[0]);
    if (!log) return;
    // Once the table is full the call is still counted but no longer stored, so a reader must
    // bound its walk by MODEL_LOG_CALLS and not by count alone.
    if (log->count < MODEL_LOG_CALLS) {
        ModelCall &c = log->calls[log->count];
        c.slot = slot;
        c.board = reinterpret_cast<ULONG>(board);
        int k = 0;
        // Arguments past MODEL_LOG_ARGS are dropped without notice. Those a call does not have
        // stay 0, because the table was allocated clear and each entry is filled once.
        for (ULONG a : args)
            if (k < MODEL_LOG_ARGS) c.args[k++] = a;
    }
    log->count++;
}
// Turns an argument into a log word. The braced lists given to Log refuse an implicit LONG to
// ULONG conversion, so signed values and pointers have to pass through here. A negative coordinate
// wraps: -1 is logged as 0xFFFFFFFF.
template <typename T> ULONG U(T v) {
    if constexpr (std::is_pointer_v<T>) return reinterpret_cast<ULONG>(v);
    else return ULONG(v);
}

// A byte pointer, so that the register numbers added to it count bytes.
UBYTE *Regs(BoardContext *board) { return reinterpret_cast<UBYTE *>(board->RegisterBase); }
// The barrier keeps register accesses in program order; the idle poll and the fill sequence both
// depend on that.
ULONG Reg(BoardContext *board, ULONG reg) { return HwRead32(Regs(board) + reg, HWB_EIEIO); }
void SetReg(BoardContext *board, ULONG reg, ULONG value) { HwWrite32(Regs(board) + reg, value, HWB_EIEIO); }

// Serves as the board's slot when MODELSLOTS names it, and FillRect also calls it directly. An
// accelerated fill therefore leaves two log entries, its own first and then this one, whether or
// not the slot was asked for.
void WaitBlitterIdle(BoardContext *board) {
    Log(board, BOARD_WAIT_BLITTER_IDLE, {});
    // The poll ends when the busy bit clears or after kIdlePolls reads, so a board that never
    // becomes idle cannot hang the caller. Nothing tells the caller which of the two happened.
    for (ULONG n = 0; n < kIdlePolls && (Reg(board, MB_STATUS) & MBF_BUSY); n++) {
    }
}

// The accelerator fills card memory; anything else goes to the software twin.
void FillRect(BoardContext *board, const SurfaceInfo *s, LONG x, LONG y, LONG w, LONG h, ULONG pen, ULONG mask,
              ULONG format) {
    Log(board, BOARD_FILL_RECT, {U(s), U(x), U(y), U(w), U(h), pen, mask, format});
    // The range check comes before the table lookup, so an unknown format gives 0 bytes and takes
    // the software path below instead of reading past the table.
    const ULONG bytes = format <= kLastPixelFormat ? PixelFormatBytes[format] : 0;
    const bool onCard = s->Memory >= board->MemoryBase && s->Memory - board->MemoryBase < board->MemorySize;
    // The registers describe a fill by card offset, pitch and bytes a pixel, with no field for a
    // write mask. A partial mask, a format without a pixel size, the planar format and a surface
    // outside card memory therefore all go to the fallback, with the arguments unchanged.
    if (!onCard || mask != 0xFF || !bytes || format == PIXFMT_PLNR4) {
        using Fill = void (*)(BoardContext *, const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG, ULONG, ULONG);
        reinterpret_cast<Fill>(board->FillRectFallback)(board, s, x, y, w, h, pen, mask, format);
        return;
    }
    // The wait comes before the first parameter is written, because a fill still running would
    // otherwise have its registers changed under it.
    WaitBlitterIdle(board);
    // The accelerator addresses card memory from its start, so it gets the distance from
    // MemoryBase and not the address the processor uses.
    SetReg(board, MB_FILL_OFFSET, s->Memory - board->MemoryBase);
    SetReg(board, MB_FILL_PITCH, ULONG(s->BytesPerRow));
    SetReg(board, MB_FILL_BYTES, bytes);
    SetReg(board, MB_FILL_X, ULONG(x));
    SetReg(board, MB_FILL_Y, ULONG(y));
    SetReg(board, MB_FILL_WIDTH, ULONG(w));
    SetReg(board, MB_FILL_HEIGHT, ULONG(h));
    SetReg(board, MB_FILL_PEN, pen);
    // The command goes last since it starts the fill with whatever the registers hold by then. The
    // function returns without waiting for the end; the next fill waits in its place.
    SetReg(board, MB_COMMAND, MBC_FILL);
}

// Copies are logged and then always drawn by the fallback, wherever the surface lies; the
// accelerator is not used for them.
void CopyRect(BoardContext *board, const SurfaceInfo *s, LONG sx, LONG sy, LONG dx, LONG dy, LONG w, LONG h,
              ULONG mask, ULONG format) {
    Log(board, BOARD_COPY_RECT, {U(s), U(sx), U(sy), U(dx), U(dy), U(w), U(h), mask, format});
    using Copy = void (*)(BoardContext *, const SurfaceInfo *, LONG, LONG, LONG, LONG, LONG, LONG, ULONG, ULONG);
    reinterpret_cast<Copy>(board->CopyRectFallback)(board, s, sx, sy, dx, dy, w, h, mask, format);
}

// The template and minterm blits are logged and then drawn by vidcore's own routines.
void DrawTemplate(BoardContext *board, const SurfaceInfo *s, const Template *t, LONG x, LONG y, LONG w, LONG h,
                  ULONG mask, ULONG format) {
    // Logs the memory addresses inside the surface and the template, not the addresses of the two
    // records as FillRect does. Together with the offset and draw mode this makes ten values,
    // exactly MODEL_LOG_ARGS, so one more would be lost.
    Log(board, BOARD_DRAW_TEMPLATE, {s->Memory, t->Memory, U(x), U(y), U(w), U(h), mask, format, t->Offset, t->DrawMode});
    using Draw = void (*)(BoardContext *, const SurfaceInfo *, const Template *, LONG, LONG, LONG, LONG, ULONG, ULONG);
    reinterpret_cast<Draw>(board->DrawTemplateFallback)(board, s, t, x, y, w, h, mask, format);
}
void BlitRectMinterm(BoardContext *board, const SurfaceInfo *from, const SurfaceInfo *to, LONG sx, LONG sy, LONG dx,
                     LONG dy, LONG w, LONG h, ULONG minterm, ULONG format) {
    // These ten values also fill the entry completely, with the surfaces again given by their
    // memory addresses.
    Log(board, BOARD_BLIT_RECT_MINTERM, {from->Memory, to->Memory, U(sx), U(sy), U(dx), U(dy), U(w), U(h), minterm, format});
    using Blit = void (*)(BoardContext *, const SurfaceInfo *, const SurfaceInfo *, LONG, LONG, LONG, LONG, LONG, LONG,
                          ULONG, ULONG);
    reinterpret_cast<Blit>(board->BlitRectMintermFallback)(board, from, to, sx, sy, dx, dy, w, h, minterm, format);
}

// Only the range is logged; the colours themselves are neither read nor sent to a register.
void SetPalette(BoardContext *board, ULONG first, ULONG count) { Log(board, BOARD_SET_PALETTE, {first, count}); }
void SetDacFormat(BoardContext *board, ULONG format) { Log(board, BOARD_SET_DAC_FORMAT, {format}); }
void SetDisplayTiming(BoardContext *board, ModeTiming *timing, ULONG border) {
    Log(board, BOARD_SET_DISPLAY_TIMING, {U(timing), border});
    board->CurrentMode = timing;
    board->AppliedBorderFlag = 1;
}
// The position is kept in the record as 16-bit values, while the log holds the full 32-bit ones.
// No register is written.
void SetDisplayStart(BoardContext *board, ULONG memory, ULONG width, LONG x, LONG y, ULONG format) {
    Log(board, BOARD_SET_DISPLAY_START, {memory, width, U(x), U(y), format});
    board->ViewX = WORD(x);
    board->ViewY = WORD(y);
}
// Whole 8-pixel groups, rows of whole 128 bytes.
ULONG RowBytesForWidth(BoardContext *board, ULONG width, ULONG format) {
    Log(board, BOARD_ROW_BYTES_FOR_WIDTH, {width, format});
    const ULONG bytes = format <= kLastPixelFormat ? PixelFormatBytes[format] : 1;
    // Both roundings add the step less one and clear the low bits. At 2 bytes a pixel a width of
    // 642 becomes 648 pixels, which is 1296 bytes, and the row becomes 1408 bytes, 11 times 128. A
    // width already on both steps is left as it is.
    return (bytes * ((width + 7) & ~7UL) + 127) & ~127UL;
}
// Card memory is reached at the same address in every format, so the address goes back unchanged.
ULONG PixelAddressForFormat(BoardContext *board, ULONG address, ULONG format) {
    Log(board, BOARD_PIXEL_ADDRESS_FOR_FORMAT, {address, format});
    return address;
}
ULONG SetDisplayEnable(BoardContext *board, ULONG on) {
    Log(board, BOARD_SET_DISPLAY_ENABLE, {on});
    SetReg(board, MB_DISPLAY, on ? 1 : 0);
    return 0;
}
// Clocks in 200 kHz steps from 25 MHz, rounded down.
ULONG ResolvePixelClock(BoardContext *board, ModeTiming *timing, ULONG clock, ULONG format) {
    Log(board, BOARD_RESOLVE_PIXEL_CLOCK, {U(timing), clock, format});
    // A clock at or below the minimum takes index 0, which also keeps the unsigned subtraction
    // from wrapping. For 31500000 the index is 6500000 / 200000 = 32, and the timing gets
    // 31400000, the clock that index stands for and not the one asked for.
    const ULONG index = clock > kMinimumClock ? (clock - kMinimumClock) / kClockStep : 0;
    timing->pixelClock = kMinimumClock + index * kClockStep;
    return index;
}
void SetPixelClock(BoardContext *board) { Log(board, BOARD_SET_PIXEL_CLOCK, {}); }
void SetApertureFormat(BoardContext *board, ULONG format) {
    Log(board, BOARD_SET_APERTURE_FORMAT, {format});
    SetReg(board, MB_APERTURE, format);
}
void WaitVSync(BoardContext *board, LONG which) { Log(board, BOARD_WAIT_VSYNC, {U(which)}); }
void SetDisplayPower(BoardContext *board, ULONG level) {
    Log(board, BOARD_SET_DISPLAY_POWER, {level});
    SetReg(board, MB_POWER, level);
}
void PositionSprite(BoardContext *board, LONG x, LONG y, ULONG format) {
    Log(board, BOARD_POSITION_SPRITE, {U(x), U(y), format});
}
ULONG ShowSprite(BoardContext *board, ULONG on, ULONG format) {
    Log(board, BOARD_SHOW_SPRITE, {on, format});
    return 1;
}
// The image the board's sprite would take: the pointer fields as vidcore left them.
void SetSpriteImage(BoardContext *board, ULONG format) {
    Log(board, BOARD_SET_SPRITE_IMAGE, {format, U(board->PointerImage), U(board->PointerSource), board->PointerWidth,
                                        board->PointerHeight});
}
void SetSpriteColor(BoardContext *board, ULONG index, ULONG red, ULONG green, ULONG blue, ULONG format) {
    Log(board, BOARD_SET_SPRITE_COLOR, {index, red, green, blue, format});
}
ULONG MonitorSwitch(BoardContext *board, LONG state) {
    Log(board, BOARD_MONITOR_SWITCH, {U(state)});
    return 0;
}

// The cast drops the function's type, so the compiler no longer checks a function against its
// slot. Whoever changes a signature here has to keep it equal to what the slot's callers pass.
template <typename F> APTR Fn(F f) { return reinterpret_cast<APTR>(f); }

// The DDC lines: open drain, so releasing a line lets the monitor or the pull-up drive it.
using vidcore::DdcBus;
// The line functions are given only the bus, not the board, so AddDdcBus leaves the register base
// in the bus's first driver word for them.
UBYTE *DdcRegister(DdcBus *bus) { return reinterpret_cast<UBYTE *>(bus->driver[0]) + MB_DDC; }
void SetDdcLine(DdcBus *bus, ULONG pull, ULONG level) {
    // Only the two pull bits are kept from the read, so that the other line stays as it was and
    // the input bits are not written back.
    const ULONG v = HwRead32(DdcRegister(bus), HWB_EIEIO) & (MBD_PULL_CLOCK | MBD_PULL_DATA);
    // A level other than 0 clears the pull bit and releases the line; level 0 sets the bit and
    // pulls it low. The line can still read low after a release if the monitor holds it.
    HwWrite32(DdcRegister(bus), level ? v & ~pull : v | pull, HWB_SYNC);
}
void SetSda(DdcBus *bus, ULONG level) { SetDdcLine(bus, MBD_PULL_DATA, level); }
void SetScl(DdcBus *bus, ULONG level) { SetDdcLine(bus, MBD_PULL_CLOCK, level); }
// The answer is the masked input bit, so a high line reads as some value other than 0, not
// necessarily 1.
ULONG GetSda(DdcBus *bus) { return HwRead32(DdcRegister(bus), HWB_EIEIO) & MBD_DATA_IN; }
ULONG GetScl(DdcBus *bus) { return HwRead32(DdcRegister(bus), HWB_EIEIO) & MBD_CLOCK_IN; }

// With "65536,131072" the first region covers offsets 0 to 65536 of card memory and the second
// 65536 to 196608, each end being the first address past the region. Sizes may be decimal or, with
// 0x, hexadecimal.
void AddRegions(BoardContext *board, CONST_STRPTR sizes) {
    ULONG start = board->MemoryBase;
    const ULONG end = board->MemoryBase + board->MemorySize;
    for (CONST_STRPTR p = sizes; *p;) {
        char *next = nullptr;
        const ULONG size = strtoul(p, &next, 0);
        // Text that is not a number, or a size larger than what is left, ends the cutting. The
        // regions already added stay on the board's list.
        if (next == p || size > end - start) return;
        auto *region = static_cast<CardMemoryRegion *>(IExec->AllocVec(sizeof(CardMemoryRegion), MEMF_SHARED | MEMF_CLEAR));
        if (!region) return;
        region->start = start;
        region->end = start + size;
        start += size;
        IExec->AddTail(reinterpret_cast<List *>(&board->MemoryRegions), reinterpret_cast<Node *>(region));
        p = *next == ',' ? next + 1 : next;
    }
}

void AddDdcBus(BoardContext *board, CONST_STRPTR name) {
    const size_t length = strlen(name) + 1;
    // The bus and its name share one allocation, the name lying right behind the structure. The
    // copy makes the bus independent of the tool type's string, and freeing the bus frees the name
    // too.
    auto *bus = static_cast<DdcBus *>(IExec->AllocVec(sizeof(DdcBus) + length, MEMF_SHARED | MEMF_CLEAR));
    if (!bus) return;
    char *copy = reinterpret_cast<char *>(bus + 1);
    memcpy(copy, name, length);
    bus->node.ln_Name = copy;
    bus->setSDA = SetSda;
    bus->getSDA = GetSda;
    bus->setSCL = SetScl;
    bus->getSCL = GetScl;
    bus->delay = 10;
    bus->timeout = 100;
    bus->driver[0] = board->RegisterBase;
    IExec->AddTail(reinterpret_cast<List *>(&board->DdcBuses), &bus->node);
}

// Any formats may share card memory.
LONG CoexistAll(BoardContext *board, ULONG format) {
    Log(board, BOARD_COEXIST_FORMAT_MASK, {format});
    // As a mask, -2 has every bit set except bit 0.
    return -2;
}

// The overlay: a record behind the handle that keeps every attribute, with buffers
// allocated through the board's bitmap hook.
struct ModelOverlay {
    ULONG type, count, selected, shown, enabled, visible, format, screenFormat, frameSize;
    ULONG width, height, left, top, modeInfo;
    ULONG sourceStandard, sourceInterlaced; // what a pass-through overlay shows of its input
    BitMap *buffers[MODEL_OVERLAY_BUFFERS];
};
constexpr ULONG kOvaEnable = 0x80000001, kOvaVisible = 0x80000002, kOvaBufferBitMap = 0x80000012,
                kOvaModeInfo = 0x80000014, kOvaPixelFormat = 0x80000015, kOvaFrameSize = 0x80000020,
                kOvaBufferCount = 0x80000026, kOvaShownBuffer = 0x80000027, kOvaSelectedBuffer = 0x80000028,
                kOvaSourceInterlaced = 0x80000010, kOvaSourceStandard = 0x80000011;

// The attributes a set or a creation may change, by tag.
ULONG *SettableField(ModelOverlay *ov, ULONG tag) {
    switch (tag) {
    case kOvaEnable: return &ov->enabled;
    case kOvaVisible: return &ov->visible;
    case kOvaShownBuffer: return &ov->shown;
    case kOvaSelectedBuffer: return &ov->selected;
    case MODEL_OVA_WIDTH: return &ov->width;
    case MODEL_OVA_HEIGHT: return &ov->height;
    case MODEL_OVA_LEFT: return &ov->left;
    case MODEL_OVA_TOP: return &ov->top;
    case kOvaSourceStandard: return &ov->sourceStandard;
    case kOvaSourceInterlaced: return &ov->sourceInterlaced;
    default: return nullptr;
    }
}

void ApplyOverlayTags(ModelOverlay *ov, const TagItem *tags) {
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++) {
        if (t->ti_Tag == TAG_MORE) {
            // TAG_MORE continues the list at another address. The step back cancels the loop's own
            // increment, so the first item of the new list is not skipped.
            t = reinterpret_cast<const TagItem *>(t->ti_Data);
            if (!t) return;
            t--;
            continue;
        }
        ULONG *field = SettableField(ov, t->ti_Tag);
        if (!field) continue;
        // Buffer indexes outside the overlay's buffers are refused.
        const bool index = t->ti_Tag == kOvaShownBuffer || t->ti_Tag == kOvaSelectedBuffer;
        // The indexes start at 0, so with two buffers 0 and 1 are taken and 2 leaves the old value
        // in place. This keeps the selected index valid for the buffer lookup in GetOverlayAttrs.
        if (!index || t->ti_Data < ov->count) *field = t->ti_Data;
    }
}

APTR CreateOverlay(BoardContext *board, ULONG type, const TagItem *tags) {
    Log(board, BOARD_CREATE_OVERLAY_HOOK, {type, U(tags)});
    // Cleared memory makes buffer 0 both the shown and the selected one until a tag says
    // otherwise.
    auto *ov = static_cast<ModelOverlay *>(IExec->AllocVec(sizeof(ModelOverlay), MEMF_SHARED | MEMF_CLEAR));
    if (!ov) return nullptr;
    ov->type = type;
    ov->count = 2;
    ov->format = PIXFMT_RGB16;
    ov->width = 64;
    ov->height = 32;
    // This pass reads the attributes fixed at creation and has to finish before ApplyOverlayTags,
    // which checks buffer indexes against the count. A list asking for shown buffer 3 ahead of a
    // count of 4 then works, where a single pass would compare 3 with the default 2 and refuse it.
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++) {
        if (t->ti_Tag == TAG_MORE) {
            t = reinterpret_cast<const TagItem *>(t->ti_Data);
            if (!t) break;
            t--;
            continue;
        }
        // A count or buffer format out of range is passed over and the default stays. The upper
        // bound on the count also protects the fixed buffers array.
        if (t->ti_Tag == kOvaBufferCount && t->ti_Data >= 1 && t->ti_Data <= MODEL_OVERLAY_BUFFERS)
            ov->count = t->ti_Data;
        if (t->ti_Tag == MODEL_OVA_BUFFERFORMAT && t->ti_Data <= kLastPixelFormat) ov->format = t->ti_Data;
        if (t->ti_Tag == kOvaFrameSize) ov->frameSize = t->ti_Data;
        if (t->ti_Tag == kOvaPixelFormat) ov->screenFormat = t->ti_Data;
        if (t->ti_Tag == kOvaModeInfo) ov->modeInfo = t->ti_Data;
    }
    ApplyOverlayTags(ov, tags);
    using AllocHook = BitMap *(*)(BoardContext *, ULONG, ULONG, const TagItem *);
    // This tag belongs to the bitmap hook and carries the buffers' format. It has the same number
    // as kOvaVisible but is not that attribute.
    const TagItem bufferTags[] = {{0x80000002, ov->format}, {TAG_DONE, 0}};
    for (ULONG k = 0; k < ov->count; k++) {
        ov->buffers[k] = reinterpret_cast<AllocHook>(board->AllocBitMapHook)(board, ov->width, ov->height, bufferTags);
        // Creation is all or nothing. If buffer 2 fails, the loop frees 1 and then 0 before the
        // record goes, so an overlay that was handed out has all its count buffers.
        if (!ov->buffers[k]) {
            using FreeHook = ULONG (*)(BoardContext *, BitMap *, const TagItem *);
            while (k--) reinterpret_cast<FreeHook>(board->FreeBitMapHook)(board, ov->buffers[k], nullptr);
            IExec->FreeVec(ov);
            return nullptr;
        }
    }
    return ov;
}

ULONG SetOverlayAttrs(BoardContext *board, APTR handle, ULONG type, const TagItem *tags) {
    Log(board, BOARD_SET_OVERLAY_ATTRS_HOOK, {U(handle), type, tags ? tags->ti_Tag : 0, tags ? tags->ti_Data : 0});
    // Only the record changes: a new width or height does not reallocate the buffers, which keep
    // the size they were created with.
    ApplyOverlayTags(static_cast<ModelOverlay *>(handle), tags);
    return 1;
}

ULONG GetOverlayAttrs(BoardContext *board, APTR handle, ULONG type, const TagItem *tags) {
    Log(board, BOARD_GET_OVERLAY_ATTRS_HOOK, {U(handle), type, tags ? tags->ti_Tag : 0});
    auto *ov = static_cast<ModelOverlay *>(handle);
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++) {
        // In a query each tag's data is the address of the word to fill. Items with a null address
        // are passed over, and a tag not known here leaves its word untouched.
        auto *answer = reinterpret_cast<ULONG *>(t->ti_Data);
        if (!answer) continue;
        if (ULONG *field = SettableField(ov, t->ti_Tag)) *answer = *field;
        else if (t->ti_Tag == kOvaBufferBitMap) *answer = U(ov->buffers[ov->selected]);
        else if (t->ti_Tag == kOvaBufferCount) *answer = ov->count;
        else if (t->ti_Tag == kOvaPixelFormat) *answer = ov->screenFormat;
        else if (t->ti_Tag == MODEL_OVA_BUFFERFORMAT) *answer = ov->format;
        else if (t->ti_Tag == kOvaFrameSize) *answer = ov->frameSize;
        else if (t->ti_Tag == kOvaModeInfo) *answer = ov->modeInfo;
    }
    return 1;
}

ULONG DeleteOverlay(BoardContext *board, APTR handle, ULONG type) {
    Log(board, BOARD_DELETE_OVERLAY_HOOK, {U(handle), type});
    auto *ov = static_cast<ModelOverlay *>(handle);
    using FreeHook = ULONG (*)(BoardContext *, BitMap *, const TagItem *);
    // No buffer needs a null check, because CreateOverlay returns a handle only when all of them
    // were allocated. The record goes last since it holds the list.
    for (ULONG k = 0; k < ov->count; k++) reinterpret_cast<FreeHook>(board->FreeBitMapHook)(board, ov->buffers[k], nullptr);
    IExec->FreeVec(ov);
    return 1;
}

// The pointer's save and scratch areas at the top of card memory, which the allocator
// then never hands out: side by side ("card"), or with a gap between them ("apart").
void KeepPointerOnCard(BoardContext *board, CONST_STRPTR where) {
    constexpr ULONG kArea = 6144, kGap = 128;
    const ULONG gap = !strcasecmp(where, "apart") ? kGap : 0;
    // A card too small for both areas keeps its whole memory and gets neither the pointer fields
    // nor the flag.
    if (board->MemorySize < 2 * kArea + gap) return;
    // Shrinking MemorySize is what reserves the areas. With 4194304 bytes "card" leaves 4182016,
    // with the save area there and the scratch area at 4188160; "apart" leaves 4181888 and puts
    // the scratch area at the same 4188160, 128 bytes past the end of the save area.
    board->MemorySize -= 2 * kArea + gap;
    const ULONG save = board->MemoryBase + board->MemorySize;
    board->PointerSave = reinterpret_cast<APTR>(save);
    board->PointerScratch = reinterpret_cast<APTR>(save + kArea + gap);
    board->BoardFlags |= BOARDF_SURFACE_COPY;
}

// The slots a test may ask the driver to fill itself.
struct OwnSlot {
    const char *name;
    ULONG offset;
    APTR fn;
};

ULONG InitChip(ChipIFace *, BoardContext *board, CONST_STRPTR *toolTypes) {
    // The identity is checked before anything is allocated or changed. A 0 from here makes the
    // card driver close this chip driver and give the device back.
    if (!board->RegisterBase || HwRead32(Regs(board) + MB_ID, HWB_EIEIO) != MODELBOARD_ID_VALUE) return 0;
    auto *log = static_cast<ModelCallLog *>(IExec->AllocVec(sizeof(ModelCallLog), MEMF_SHARED | MEMF_CLEAR));
    if (!log) return 0;
    // The log has to be in place before the first Log call, which does nothing while this word is
    // 0.
    board->ChipData[0] = reinterpret_cast<ULONG>(log);
    Log(board, MODEL_LOG_INITCHIP, {U(toolTypes)});
    board->DacBits = 8;
    board->FormatMask = UWORD(ToolNumber(toolTypes, "MODELFORMATS", 0x0403));
    // The flags are added to those already in the record, whereas the format mask above is
    // replaced and cut to 16 bits.
    board->BoardFlags |= ToolNumber(toolTypes, "MODELFLAGS", 0);
    for (int k = 1; k < 5; k++) {
        board->MaxHTotal[k] = 4096;
        board->MaxVTotal[k] = 4096;
        board->MaxWidth[k] = 2048;
        board->MaxHeight[k] = 2048;
        board->ClockCounts[k] = 500;
    }
    board->SetPalette = Fn(SetPalette);
    board->SetDacFormat = Fn(SetDacFormat);
    board->SetDisplayTiming = Fn(SetDisplayTiming);
    board->SetDisplayStart = Fn(SetDisplayStart);
    board->RowBytesForWidth = Fn(RowBytesForWidth);
    board->PixelAddressForFormat = Fn(PixelAddressForFormat);
    board->SetDisplayEnable = Fn(SetDisplayEnable);
    board->ResolvePixelClock = Fn(ResolvePixelClock);
    board->SetPixelClock = Fn(SetPixelClock);
    board->SetApertureFormat = Fn(SetApertureFormat);
    board->WaitVSync = Fn(WaitVSync);
    const OwnSlot kOwn[] = {
        {"WaitBlitterIdle", BOARD_WAIT_BLITTER_IDLE, Fn(WaitBlitterIdle)},
        {"FillRect", BOARD_FILL_RECT, Fn(FillRect)},
        {"CopyRect", BOARD_COPY_RECT, Fn(CopyRect)},
        {"SetDisplayPower", BOARD_SET_DISPLAY_POWER, Fn(SetDisplayPower)},
        {"PositionSprite", BOARD_POSITION_SPRITE, Fn(PositionSprite)},
        {"SetSpriteColor", BOARD_SET_SPRITE_COLOR, Fn(SetSpriteColor)},
        {"ShowSprite", BOARD_SHOW_SPRITE, Fn(ShowSprite)},
        {"SetSpriteImage", BOARD_SET_SPRITE_IMAGE, Fn(SetSpriteImage)},
        {"MonitorSwitch", BOARD_MONITOR_SWITCH, Fn(MonitorSwitch)},
        {"CoexistFormatMask", BOARD_COEXIST_FORMAT_MASK, Fn(CoexistAll)},
        {"DrawTemplate", BOARD_DRAW_TEMPLATE, Fn(DrawTemplate)},
        {"BlitRectMinterm", BOARD_BLIT_RECT_MINTERM, Fn(BlitRectMinterm)},
    };
    CONST_STRPTR own = ToolValue(toolTypes, "MODELSLOTS");
    // The same offset that goes into the log selects the slot here, so a row in the table needs
    // the offset and function of one and the same slot.
    for (const OwnSlot &s : kOwn)
        if (Lists(own, s.name)) BoardSlot(board, s.offset) = s.fn;
    if (Lists(own, "Overlay")) {
        board->CreateOverlayHook = Fn(CreateOverlay);
        board->SetOverlayAttrsHook = Fn(SetOverlayAttrs);
        board->GetOverlayAttrsHook = Fn(GetOverlayAttrs);
        board->DeleteOverlayHook = Fn(DeleteOverlay);
    }
    // The pointer areas come off MemorySize first, so that the regions and the aperture below
    // cover only what is left and cannot overlap them.
    if (CONST_STRPTR where = ToolValue(toolTypes, "MODELPOINTER")) KeepPointerOnCard(board, where);
    if (CONST_STRPTR ddc = ToolValue(toolTypes, "MODELDDC")) AddDdcBus(board, ddc);
    if (CONST_STRPTR regions = ToolValue(toolTypes, "MODELREGIONS")) AddRegions(board, regions);
    board->ApertureBase = board->MemoryBase;
    board->ApertureSize = board->MemorySize;
    return 1;
}

// InitChip is the one function entered here by name; the drawing and display functions are reached
// through the slots it fills in the board record.
const APTR *const kMain = tavro::frame::MainVector<ChipIFace, TAVRO_CHIP_SLOTS, kName, tavro::frame::Counting::None,
                                                   TAVRO_SLOT(ChipIFace, InitChip, InitChip)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: modelchip.chip 1.0 (27.12.2026)",
    .version = 1,
    .revision = 0,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .mainVector = kMain,
};

} // namespace

TAVRO_MODULE(kSpec);
