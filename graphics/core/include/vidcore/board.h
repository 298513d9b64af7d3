/*
 * Lays out the single record that describes a graphics board and the smaller records that travel
 * through its function slots. Data, limits, slots and lists share one flat block, which is reached
 * either by field name or by byte offset through BoardSlot. Display modes come in as ModeTiming,
 * drawing requests as the template, pattern and line records, and BoardDefault rows pair a slot's
 * offset with what can fill it. The checks after the structures tie each listed field to a fixed
 * number, so a change that shifts them shows up when the code is built.
 */
#ifndef VIDCORE_BOARD_H
#define VIDCORE_BOARD_H
// The board record and the records handed to board functions. Card and chip drivers are
// built apart from vidcore (68k ones among them), so every byte offset here is part of
// their interface: big-endian, packed to 2 bytes (32-bit fields may sit at 2 mod 4).
#include <vidcore/board_offsets.h>
#include <vidcore/pixel_format.h>
#include <exec/types.h>
#include <exec/lists.h>
#include <exec/interrupts.h>
#include <exec/semaphores.h>
#include <pixelengine/records.h>
#include <pixelengine/surface.h>
#include <stddef.h>

// The record only holds pointers to BitMap and Library, so incomplete types are enough here.
struct BitMap;
struct TagItem;
struct Library;

using pixelengine::SurfaceInfo;

// Packing covers every structure down to TAVRO_PACK_END. With natural 4-byte alignment CardKind
// would slide from +170 to +172 and take the fields behind it along, and drivers built apart would
// then read the wrong bytes. A new record shared with drivers belongs inside this bracket.
TAVRO_PACK_BEGIN
// One display mode at one depth, as the chip driver programs it.
struct ModeTiming {
    struct Node node;       // +0  unused by the drivers
    UWORD zero;             // +14
    UWORD active;           // +16 1 in made and stored timings, 0 in the boot template and fallback
    UWORD width;            // +18 visible
    UWORD height;           // +20
    UBYTE bitsPerPixel;     // +22
    UBYTE flags;            // +23 MTF_*
    UWORD hTotal;           // +24
    UWORD hBlank;           // +26 0 when not used
    // Sync positions are relative here but absolute in ModeLine, so a conversion subtracts. A
    // ModeLine with width 640, hSyncStart 656 and hSyncEnd 752 becomes hSyncStart 656 - 640 = 16
    // and hSyncWidth 752 - 656 = 96, while hTotal stays an absolute 800.
    UWORD hSyncStart;       // +28 from the end of the visible width
    UWORD hSyncWidth;       // +30
    UBYTE skew[2];          // +32 zero
    UWORD vTotal;           // +34
    UWORD vBlank;           // +36
    // The vertical pair follows the same rule in lines: height 480 with sync from 490 to 492 gives
    // vSyncStart 10 and vSyncWidth 2.
    UWORD vSyncStart;       // +38 from the end of the visible height
    UWORD vSyncWidth;       // +40
    UBYTE clockBytes[2];    // +42 the driver's
    ULONG pixelClock;       // +44 Hz
};

// The interlace and sync polarity bits have the same values as their ML_ counterparts, so they
// carry over from ModeLine.flags unchanged. The ML_ bits from 0x100 up do not fit the UBYTE flags
// field, and 0x04 and 0x80 exist only on this side.
#define MTF_INTERLACED 0x02
#define MTF_DOUBLESCAN 0x04
#define MTF_HSYNC_NEGATIVE 0x08
#define MTF_VSYNC_NEGATIVE 0x10
#define MTF_FORCE_BORDER 0x80

// The drawing records of the template, pattern and line functions are the pixel
// engine's; the line record handed to boards carries the unclipped start point too.
using Template = pixelengine::TemplateRecord;
using Pattern = pixelengine::PatternRecord;
// The line record comes first, so the address of a LineInfo is also the address of its LineRecord.
// Clipping changes the piece to draw, which is why the original start point needs fields of its
// own.
struct LineInfo {
    pixelengine::LineRecord line; // +0  the piece to draw and how to step
    WORD startX;                  // +32 the unclipped line's start
    WORD startY;                  // +34
};

// The one record per graphics board.
struct BoardContext {
    ULONG RegisterBase;          // +0
    ULONG MemoryBase;            // +4
    ULONG AuxRegisterBase;       // +8
    ULONG MemorySize;            // +12
    STRPTR CardName;             // +16
    // The text is stored in the record itself, unlike CardName, so a pointer to it lasts only as
    // long as the board record.
    char IntName[32];            // +20
    struct Library *CardLibrary; // +52
    struct Library *ChipLibrary; // +56
    struct Library *KernelLibrary;  // +60
    struct Library *UtilityLibrary; // +64
    struct Interrupt VBlankInt;     // +68
    struct Interrupt VBlankSoftInt; // +90
    struct SignalSemaphore BoardSemaphore; // +112
    struct MinList Resolutions;  // +158
    ULONG CardKind;              // +170
    // Filler named after its own offset: it spans +174 to +183 and keeps DacBits at +184. If bytes
    // of it are ever given a meaning, the remaining filler has to shrink by the same amount; the
    // same holds for the other unused fields.
    UBYTE unused174[10];
    UWORD DacBits;               // +184
    ULONG BoardFlags;            // +186
    UWORD SoftSpriteFormats;     // +190
    UBYTE unused192[6];
    UWORD BoardNumber;           // +198
    UWORD FormatMask;            // +200
    // This and the next three arrays are indexed by PixelFormatClass, not by PixelFormatBytes. The
    // two differ: PIXFMT_PLNR4 has 1 byte per pixel but class 0, and PIXFMT_YUVP12 has 1 byte but
    // class 2. The limit for PIXFMT_RGB16, class 2, is therefore MaxWidth[2] at +226.
    UWORD MaxHTotal[5];          // +202 by depth class
    UWORD MaxVTotal[5];          // +212
    UWORD MaxWidth[5];           // +222
    UWORD MaxHeight[5];          // +232
    ULONG VideoMemoryFree;       // +242
    ULONG VideoMemoryLargest;    // +246
    ULONG MemoryClockHz;         // +250
    ULONG ClockCounts[5];        // +254
    // Function slots (+274 to +545): native code or 68k entries; see board_calls.
    APTR AllocVideoMem, FreeVideoMem, MonitorSwitch, SetPalette, SetDacFormat, SetDisplayTiming,
        SetDisplayStart, RowBytesForWidth, PixelAddressForFormat, CoexistFormatMask, SetDisplayEnable,
        ResolvePixelClock, ClockForIndex, SetPixelClock, SetApertureFormat;
    // Places without a descriptive name are called after their offset. These three cover +334,
    // +338 and +342, which keeps WaitVSync at +346.
    APTR Slot334[3];
    APTR WaitVSync, SetVBlankInterrupt, WaitBlitterIdle;
    APTR Slot358[2];
    // Ten pairs, each operation directly followed by its fallback, so the fallback's offset is the
    // operation's plus 4: FillRect is at +382 and FillRectFallback at +386. Keep the two halves of
    // a pair adjacent and in this order.
    APTR UpdatePlanarRect, UpdatePlanarRectFallback, BlitPlanarToChunky, BlitPlanarToChunkyFallback, FillRect,
        FillRectFallback, InvertRect, InvertRectFallback, CopyRect, CopyRectFallback, DrawTemplate,
        DrawTemplateFallback, DrawPattern, DrawPatternFallback, DrawLine, DrawLineFallback, BlitRectMinterm,
        BlitRectMintermFallback, BlitPlanarToDirect, BlitPlanarToDirectFallback;
    APTR Slot446, Slot450;
    APTR Slot454[4];
    APTR DescribeBitMap, CompositeHook, BlitRectExtra, BlitRectExtraFallback, QueryVSyncState, QueryLimit,
        SetDisplayPower;
    APTR Slot498;
    // The last group of slots. DeleteOverlayHook at +542 ends the function area, and the Overlays
    // list starts right behind it at +546.
    APTR GetOverlayAttrsHook, AllocBitMapHook, FreeBitMapHook, GetBitMapAttrHook, ShowSprite, PositionSprite,
        SetSpriteImage, SetSpriteColor, CreateOverlayHook, SetOverlayAttrsHook, DeleteOverlayHook;
    struct MinList Overlays;     // +546
    struct ModeTiming *CurrentMode; // +558
    ULONG CurrentFormat;         // +562
    WORD ViewX;                  // +566
    WORD ViewY;                  // +568
    UBYTE ViewDepth;             // +570
    UBYTE unused571;
    UWORD AppliedBorderFlag;     // +572
    ULONG ViewMask;              // +574
    // Three bytes per entry without padding, so entry n starts at +578 + 3 * n. The pointer
    // colours, entries 17 to 19, take up +629 to +637.
    UBYTE Palette[256][3];       // +578
    APTR DisplayedViewport;      // +1346
    struct BitMap *DisplayedBitMap; // +1350
    APTR DisplayedRecord;        // +1354 BoardBitMap
    struct MinList BoardBitMaps; // +1358
    struct MinList BoardSpareList; // +1370
    WORD PointerX;               // +1382
    WORD PointerY;               // +1384
    UBYTE PointerWidth;          // +1386
    UBYTE PointerHeight;         // +1387
    BYTE PointerClipX;           // +1388
    BYTE PointerClipY;           // +1389
    APTR PointerImage;           // +1390
    UBYTE PointerPens[4];        // +1394
    // Written by ClipPointerRect together with the cuts; all zero means that nothing of the
    // pointer is visible.
    WORD PointerRect[4];         // +1398
    APTR PointerChunky;          // +1406
    APTR PointerRendered;        // +1410
    APTR PointerSave;            // +1414
    ULONG ChipData[16];          // +1418
    ULONG CardData[16];          // +1482
    ULONG ApertureBase;          // +1546
    ULONG ApertureSize;          // +1550
    // Head of a chain of PendingBufferChange records linked through next; untyped because that
    // structure is declared further down.
    APTR PendingBufferChanges;   // +1554
    ULONG VisibleWindowOffset;   // +1558
    ULONG VisibleWindowSize;     // +1562
    UWORD PciVendorId;           // +1566
    UWORD PciDeviceId;           // +1568
    UBYTE unused1570[34];
    struct MinList VBlankWaiters; // +1604
    ULONG PreferredFormats;      // +1616
    APTR PointerScratch;         // +1620
    WORD DeferredInit;           // +1624
    APTR SavedPowerHook;         // +1626
    APTR PciDevice;              // +1630
    ULONG RecordSize;            // +1634
    APTR PointerSource;          // +1638
    APTR PointerBuffer;          // +1642
    APTR ChunkHash[16];          // +1646
    ULONG LargestChunk;          // +1710
    // Holds DdcBus nodes. ScanDdcBuses walks them in list order and keeps the first EDID that
    // decodes, so the order decides between two attached monitors: with "dvi" ahead of "vga" and
    // both answering properly, the one on "dvi" is used.
    struct MinList DdcBuses;     // +1714
    // Result of ScanDdcBuses, a vidcore::MonitorRecord. It is untyped here, so this header does
    // not depend on monitor_record.h.
    APTR MonitorRecord;          // +1726
    UBYTE unused1730[36];
    struct MinList MemoryRegions; // +1766
};

// A row of the defaults table: the slot, its trap record for 68k drivers (or the 68k
// routine that answers 0) and the native default.
struct BoardDefault {
    // A byte offset from the start of BoardContext, as BoardSlot takes it; 382, for example,
    // selects FillRect.
    ULONG offset;
    APTR trap;
    APTR native;
};

// A display-buffer change waiting for its vertical blank (counted down per frame).
struct PendingBufferChange {
    struct PendingBufferChange *next; // +0
    LONG framesLeft;                  // +4
};
TAVRO_PACK_END

TAVRO_LAYOUT(ModeTiming, MODE_TIMING_SIZE);
TAVRO_OFFSET(ModeTiming, active, 16);
TAVRO_OFFSET(ModeTiming, bitsPerPixel, 22);
TAVRO_OFFSET(ModeTiming, flags, 23);
TAVRO_OFFSET(ModeTiming, hTotal, 24);
TAVRO_OFFSET(ModeTiming, vTotal, 34);
TAVRO_OFFSET(ModeTiming, clockBytes, 42);
TAVRO_OFFSET(ModeTiming, pixelClock, 44);
TAVRO_LAYOUT(Template, TEMPLATE_SIZE);
TAVRO_LAYOUT(Pattern, PATTERN_SIZE);
TAVRO_LAYOUT(LineInfo, LINE_INFO_SIZE);
TAVRO_OFFSET(LineInfo, startX, 32);
TAVRO_LAYOUT(BoardDefault, 12);

// Ties a field name to its BOARD_ constant, so that code using the name and code using the number
// meet the same bytes. Since the fields follow one another without gaps, a wrong size anywhere
// also moves the next checked field. Fields not listed, such as FreeVideoMem and MonitorSwitch,
// keep their places by declaration order alone, so do not reorder them.
#define VIDCORE_BOARD_CHECK(field, offset) TAVRO_OFFSET(BoardContext, field, offset)
VIDCORE_BOARD_CHECK(MemoryBase, BOARD_MEMORY_BASE);
VIDCORE_BOARD_CHECK(MemorySize, BOARD_MEMORY_SIZE);
VIDCORE_BOARD_CHECK(CardName, BOARD_CARD_NAME);
VIDCORE_BOARD_CHECK(IntName, BOARD_INT_NAME);
VIDCORE_BOARD_CHECK(CardLibrary, BOARD_CARD_LIBRARY);
VIDCORE_BOARD_CHECK(ChipLibrary, BOARD_CHIP_LIBRARY);
VIDCORE_BOARD_CHECK(UtilityLibrary, BOARD_UTILITY_LIBRARY);
VIDCORE_BOARD_CHECK(VBlankInt, BOARD_VBLANK_INT);
VIDCORE_BOARD_CHECK(VBlankSoftInt, BOARD_VBLANK_SOFT_INT);
VIDCORE_BOARD_CHECK(BoardSemaphore, BOARD_SEMAPHORE);
VIDCORE_BOARD_CHECK(Resolutions, BOARD_RESOLUTIONS);
VIDCORE_BOARD_CHECK(CardKind, BOARD_CARD_KIND);
VIDCORE_BOARD_CHECK(DacBits, BOARD_DAC_BITS);
VIDCORE_BOARD_CHECK(BoardFlags, BOARD_FLAGS);
VIDCORE_BOARD_CHECK(SoftSpriteFormats, BOARD_SOFT_SPRITE_FORMATS);
VIDCORE_BOARD_CHECK(BoardNumber, BOARD_NUMBER);
VIDCORE_BOARD_CHECK(FormatMask, BOARD_FORMAT_MASK);
VIDCORE_BOARD_CHECK(MaxHTotal, BOARD_MAX_HTOTAL);
VIDCORE_BOARD_CHECK(MaxVTotal, BOARD_MAX_VTOTAL);
VIDCORE_BOARD_CHECK(MaxWidth, BOARD_MAX_WIDTH);
VIDCORE_BOARD_CHECK(MaxHeight, BOARD_MAX_HEIGHT);
VIDCORE_BOARD_CHECK(VideoMemoryFree, BOARD_VIDEO_MEMORY_FREE);
VIDCORE_BOARD_CHECK(MemoryClockHz, BOARD_MEMORY_CLOCK);
VIDCORE_BOARD_CHECK(ClockCounts, BOARD_CLOCK_COUNTS);
VIDCORE_BOARD_CHECK(AllocVideoMem, BOARD_ALLOC_VIDEO_MEM);
VIDCORE_BOARD_CHECK(SetApertureFormat, BOARD_SET_APERTURE_FORMAT);
VIDCORE_BOARD_CHECK(WaitVSync, BOARD_WAIT_VSYNC);
VIDCORE_BOARD_CHECK(WaitBlitterIdle, BOARD_WAIT_BLITTER_IDLE);
VIDCORE_BOARD_CHECK(UpdatePlanarRect, BOARD_UPDATE_PLANAR_RECT);
VIDCORE_BOARD_CHECK(FillRect, BOARD_FILL_RECT);
VIDCORE_BOARD_CHECK(FillRectFallback, BOARD_FILL_RECT_FALLBACK);
VIDCORE_BOARD_CHECK(BlitRectMinterm, BOARD_BLIT_RECT_MINTERM);
VIDCORE_BOARD_CHECK(BlitPlanarToDirectFallback, BOARD_BLIT_PLANAR_TO_DIRECT_FALLBACK);
VIDCORE_BOARD_CHECK(Slot446, BOARD_SLOT_446);
VIDCORE_BOARD_CHECK(Slot450, BOARD_SLOT_450);
VIDCORE_BOARD_CHECK(DescribeBitMap, BOARD_DESCRIBE_BITMAP);
VIDCORE_BOARD_CHECK(SetDisplayPower, BOARD_SET_DISPLAY_POWER);
VIDCORE_BOARD_CHECK(GetOverlayAttrsHook, BOARD_GET_OVERLAY_ATTRS_HOOK);
VIDCORE_BOARD_CHECK(DeleteOverlayHook, BOARD_DELETE_OVERLAY_HOOK);
VIDCORE_BOARD_CHECK(Overlays, BOARD_OVERLAYS);
VIDCORE_BOARD_CHECK(CurrentMode, BOARD_CURRENT_MODE);
VIDCORE_BOARD_CHECK(CurrentFormat, BOARD_CURRENT_FORMAT);
VIDCORE_BOARD_CHECK(ViewX, BOARD_VIEW_X);
VIDCORE_BOARD_CHECK(ViewDepth, BOARD_VIEW_DEPTH);
VIDCORE_BOARD_CHECK(AppliedBorderFlag, BOARD_APPLIED_BORDER_FLAG);
VIDCORE_BOARD_CHECK(ViewMask, BOARD_VIEW_MASK);
VIDCORE_BOARD_CHECK(Palette, BOARD_PALETTE);
VIDCORE_BOARD_CHECK(DisplayedViewport, BOARD_DISPLAYED_VIEWPORT);
VIDCORE_BOARD_CHECK(DisplayedRecord, BOARD_DISPLAYED_RECORD);
VIDCORE_BOARD_CHECK(BoardBitMaps, BOARD_BITMAPS);
VIDCORE_BOARD_CHECK(BoardSpareList, BOARD_SPARE_LIST);
VIDCORE_BOARD_CHECK(PointerX, BOARD_POINTER_X);
VIDCORE_BOARD_CHECK(PointerWidth, BOARD_POINTER_WIDTH);
VIDCORE_BOARD_CHECK(PointerClipY, BOARD_POINTER_CLIP_Y);
VIDCORE_BOARD_CHECK(PointerImage, BOARD_POINTER_IMAGE);
VIDCORE_BOARD_CHECK(PointerRect, BOARD_POINTER_RECT);
VIDCORE_BOARD_CHECK(PointerSave, BOARD_POINTER_SAVE);
VIDCORE_BOARD_CHECK(ChipData, BOARD_CHIP_DATA);
VIDCORE_BOARD_CHECK(CardData, BOARD_CARD_DATA);
VIDCORE_BOARD_CHECK(ApertureSize, BOARD_APERTURE_SIZE);
VIDCORE_BOARD_CHECK(PendingBufferChanges, BOARD_PENDING_BUFFER_CHANGES);
VIDCORE_BOARD_CHECK(VisibleWindowSize, BOARD_VISIBLE_WINDOW_SIZE);
VIDCORE_BOARD_CHECK(PciVendorId, BOARD_PCI_VENDOR);
VIDCORE_BOARD_CHECK(PciDeviceId, BOARD_PCI_DEVICE);
VIDCORE_BOARD_CHECK(VBlankWaiters, BOARD_VBLANK_WAITERS);
VIDCORE_BOARD_CHECK(PreferredFormats, BOARD_PREFERRED_FORMATS);
VIDCORE_BOARD_CHECK(DeferredInit, BOARD_DEFERRED_INIT);
VIDCORE_BOARD_CHECK(SavedPowerHook, BOARD_SAVED_POWER_HOOK);
VIDCORE_BOARD_CHECK(PciDevice, BOARD_PCI_DEVICE_OBJECT);
VIDCORE_BOARD_CHECK(RecordSize, BOARD_RECORD_SIZE);
VIDCORE_BOARD_CHECK(PointerBuffer, BOARD_POINTER_BUFFER);
VIDCORE_BOARD_CHECK(ChunkHash, BOARD_CHUNK_HASH);
VIDCORE_BOARD_CHECK(LargestChunk, BOARD_LARGEST_CHUNK);
VIDCORE_BOARD_CHECK(DdcBuses, BOARD_DDC_BUSES);
VIDCORE_BOARD_CHECK(MonitorRecord, BOARD_MONITOR_RECORD);
VIDCORE_BOARD_CHECK(MemoryRegions, BOARD_MEMORY_REGIONS);
// Covers the tail as well: MemoryRegions starts at +1766 and takes 12 bytes, so the record ends at
// +1778. Growing it means changing BOARD_CONTEXT_SIZE too.
TAVRO_LAYOUT(BoardContext, BOARD_CONTEXT_SIZE);

// The slot at a byte offset of the record.
inline APTR &BoardSlot(BoardContext *board, ULONG offset) {
    return *reinterpret_cast<APTR *>(reinterpret_cast<UBYTE *>(board) + offset);
}

#endif
