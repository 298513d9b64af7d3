#ifndef VIDCORE_VIDCORE_BASE_H
#define VIDCORE_VIDCORE_BASE_H
// vidcore.library's base: the frame's library header, then vidcore's settings, boards,
// locks, buffers and registries in the order other parts of the graphics system know.
#include <vidcore/records.h>
#include <vidcore/board.h>
#include <tavro/frame.h>
#include <tavro/graphics_boards.h>
#include <tavro/board_chip_part.h>
#include <vidcore/ddc_bus.h>
#include <stddef.h>

#define VIDCORE_NAME "vidcore.library"
#define VIDCORE_VERSION 53
#define VIDCORE_REVISION 28
#define VIDCORE_BASE_SIZE 5262 // what the creation tags ask for, the whole base
#define VIDCORE_MAX_BOARDS 10

// OptionFlags
#define OPTF_NATIVE31KHZ 0x1
#define OPTF_BLACKSWITCH 0x4
#define OPTF_ESSENTIALMODES 0x10
#define OPTF_PLANARDBUF 0x20
#define OPTF_NONATIVEBLIT 0x40
#define OPTF_PLANESTOFAST 0x80
#define OPTF_ALERTS 0x100
#define OPTF_AREAFILL 0x200
#define OPTF_EXPERIMENTAL 0x4000
#define OPTF_DEBUG 0x8000
#define OPTF_FAKENATIVE_MADE 0x10000
#define OPTF_NOVSYNC 0x40000
#define OPTF_VECTORUNIT 0x80000
#define OPTF_SWCOMPOSITE 0x100000
#define OPTF_ONBOARDBLITS 0x200000
#define OPTF_ONBOARDNEW 0x400000
#define OPTF_SMARTCOPYBACK 0x800000
#define OPTF_USEDMA 0x1000000
#define OPTF_BOARDQUIRK 0x2000000

// The processor-dependent memory routines the copy and fill code calls through.
typedef void (*CopyRoutine)(const void *src, void *dst, ULONG bytes);
typedef void (*ClearRoutine)(void *dst, ULONG bytes);
typedef void (*FillRoutine)(void *dst, ULONG bytes, UBYTE value);

TAVRO_PACK_BEGIN
struct VidcoreRoutines {
    ClearRoutine clear;          // zero a byte range
    FillRoutine fill;            // fill a byte range with a byte
    CopyRoutine writeCard;       // main memory into card memory
    CopyRoutine readCard;        // card memory into main memory
    CopyRoutine cardCopy;        // within card memory
    CopyRoutine mainCopy;        // within main memory
    CopyRoutine backCard;        // from the end, card memory involved
    CopyRoutine backMain;        // from the end, main memory only
    CopyRoutine dmaWrite;        // DMA into card memory (NULL without an engine)
    CopyRoutine dmaRead;         // DMA out of card memory
};

struct VidcoreBase {
    struct FrameBase frame;                  // +0 library header (34 bytes) and the frame's fields
    UBYTE boardCount;                        // +88
    UBYTE pad1;
    struct Library *kernelBase;              // +90
    struct Library *dosBase;
    struct Library *gfxBase;
    struct Library *intuitionBase;
    struct Library *iffparseBase;
    struct Library *utilityBase;
    BPTR segList;                            // 0 when started at boot
    struct BoardContext *boards[VIDCORE_MAX_BOARDS];
    struct PriLock renderLock;
    APTR callbackRecords[VIDCORE_MAX_BOARDS];
    APTR memoryPool;
    struct Library *layersBase;
    struct Task *environmentProcess;
    ULONG optionFlags;
    struct Library *iconBase;
    APTR textBuffer;
    ULONG textBufferSize;
    APTR textMutex;
    struct Library *timerBase;
    struct SignalSemaphore screenSemaphore;  // public as "ScreenSemaphore"
    APTR dmaMutex;
    ULONG dmaMinSize;
    ULONG dmaToCardBlock;
    ULONG dmaFromCardBlock;
    ULONG modeMask;
    APTR itemPool;
    APTR scratchMutex;
    ULONG scratchSize;
    APTR scratchBuffer;
    ULONG nativeChipSet;
    UBYTE bitTableLsb[256][8];
    UBYTE bitTableMsb[256][8];
    struct Resident *bootPictureResident;
    struct Task *bootPictureTask;
    struct SignalSemaphore keyValueSemaphore;
    struct SignalSemaphore displaySemaphore;
    struct VidcoreRoutines routines;
    struct BoardBitMap *bitMapHash[128];
    struct DisplayRecord *displayHash[16];
    struct KeyValueNode *keyValueHash[8];
    ULONG copyQuirk;                         // 1: the copy kernels take their block routine in card memory too
    UBYTE *onesBuffer;                       // 4096 bytes of 0xFF the pixel engine draws solid masks from
    struct VBlankEmulation *vblankEmulation; // the vertical-blank emulation's record
};
TAVRO_PACK_END
TAVRO_OFFSET(VidcoreBase, boardCount, 88);
// The platform's programming library reads the board table by these offsets.
TAVRO_OFFSET(VidcoreBase, boardCount, tavro::graphics_boards::kBoardCount);
TAVRO_OFFSET(VidcoreBase, boards, tavro::graphics_boards::kBoards);
static_assert(VIDCORE_MAX_BOARDS == tavro::graphics_boards::kMaxBoards);
static_assert(VIDCORE_VERSION == tavro::graphics_boards::kCoreVersion);
TAVRO_OFFSET(BoardContext, MemorySize, tavro::graphics_boards::kMemorySize);
TAVRO_OFFSET(BoardContext, CardName, tavro::graphics_boards::kBoardName);
TAVRO_OFFSET(BoardContext, CardLibrary, tavro::graphics_boards::kCardLibrary);
TAVRO_OFFSET(BoardContext, ChipLibrary, tavro::graphics_boards::kChipLibrary);
TAVRO_OFFSET(BoardContext, CardKind, tavro::graphics_boards::kBoardType);
TAVRO_OFFSET(BoardContext, FormatMask, tavro::graphics_boards::kFormatMask);
TAVRO_OFFSET(BoardContext, VisibleWindowOffset, tavro::graphics_boards::kWindowOffset);
TAVRO_OFFSET(BoardContext, VisibleWindowSize, tavro::graphics_boards::kWindowSize);
TAVRO_OFFSET(BoardContext, Resolutions, tavro::graphics_boards::kResolutions);
TAVRO_OFFSET(BoardContext, ChipData, tavro::graphics_boards::kChipData);
TAVRO_OFFSET(DisplayRecord, displayId, tavro::graphics_boards::kRecordDisplayId);
// The platform's stand-in chip drivers fill the board record by these offsets.
namespace vidcore_chip_part_check {
namespace cp = tavro::board_chip_part;
TAVRO_OFFSET(BoardContext, RegisterBase, cp::kRegisterBase);
TAVRO_OFFSET(BoardContext, MemoryBase, cp::kMemoryBase);
TAVRO_OFFSET(BoardContext, MemorySize, cp::kMemorySize);
TAVRO_OFFSET(BoardContext, DacBits, cp::kDacBits);
TAVRO_OFFSET(BoardContext, BoardFlags, cp::kBoardFlags);
TAVRO_OFFSET(BoardContext, FormatMask, cp::kFormatMask);
TAVRO_OFFSET(BoardContext, MaxHTotal, cp::kMaxHTotal);
TAVRO_OFFSET(BoardContext, MaxVTotal, cp::kMaxVTotal);
TAVRO_OFFSET(BoardContext, MaxWidth, cp::kMaxWidth);
TAVRO_OFFSET(BoardContext, MaxHeight, cp::kMaxHeight);
TAVRO_OFFSET(BoardContext, ClockCounts, cp::kClockCounts);
TAVRO_OFFSET(BoardContext, CurrentMode, cp::kCurrentMode);
TAVRO_OFFSET(BoardContext, ViewX, cp::kViewX);
TAVRO_OFFSET(BoardContext, ViewY, cp::kViewY);
TAVRO_OFFSET(BoardContext, AppliedBorderFlag, cp::kAppliedBorderFlag);
TAVRO_OFFSET(BoardContext, ApertureBase, cp::kApertureBase);
TAVRO_OFFSET(BoardContext, ApertureSize, cp::kApertureSize);
TAVRO_OFFSET(BoardContext, DdcBuses, cp::kDdcBuses);
TAVRO_OFFSET(BoardContext, SetPalette, cp::kSetPalette);
TAVRO_OFFSET(BoardContext, SetDacFormat, cp::kSetDacFormat);
TAVRO_OFFSET(BoardContext, SetDisplayTiming, cp::kSetDisplayTiming);
TAVRO_OFFSET(BoardContext, SetDisplayStart, cp::kSetDisplayStart);
TAVRO_OFFSET(BoardContext, RowBytesForWidth, cp::kRowBytesForWidth);
TAVRO_OFFSET(BoardContext, PixelAddressForFormat, cp::kPixelAddressForFormat);
TAVRO_OFFSET(BoardContext, SetDisplayEnable, cp::kSetDisplayEnable);
TAVRO_OFFSET(BoardContext, ResolvePixelClock, cp::kResolvePixelClock);
TAVRO_OFFSET(BoardContext, SetPixelClock, cp::kSetPixelClock);
TAVRO_OFFSET(BoardContext, SetApertureFormat, cp::kSetApertureFormat);
TAVRO_OFFSET(BoardContext, WaitVSync, cp::kWaitVSync);
TAVRO_OFFSET(ModeTiming, pixelClock, cp::kTimingPixelClock);
TAVRO_OFFSET(vidcore::DdcBus, setSDA, cp::kDdcSetSda);
TAVRO_OFFSET(vidcore::DdcBus, getSDA, cp::kDdcGetSda);
TAVRO_OFFSET(vidcore::DdcBus, setSCL, cp::kDdcSetScl);
TAVRO_OFFSET(vidcore::DdcBus, getSCL, cp::kDdcGetScl);
TAVRO_OFFSET(vidcore::DdcBus, delay, cp::kDdcDelay);
TAVRO_OFFSET(vidcore::DdcBus, timeout, cp::kDdcTimeout);
TAVRO_OFFSET(vidcore::DdcBus, driver, cp::kDdcDriver);
static_assert(sizeof(vidcore::DdcBus) == cp::kDdcRecordSize);
static_assert(PIXFMT_CLUT8 == cp::kFormatClut8 && PIXFMT_ARGB32 == cp::kFormatArgb32 && PIXFMT_RGB16 == cp::kFormatRgb16);
} // namespace vidcore_chip_part_check
TAVRO_LAYOUT(VidcoreRoutines, 40);
static_assert(sizeof(VidcoreBase) <= VIDCORE_BASE_SIZE, "VidcoreBase does not fit the size the creation tags ask for");

#endif
