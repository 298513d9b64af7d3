#ifndef PIXELENGINE_ENGINE_H
#define PIXELENGINE_ENGINE_H
// The pixel engine's state: the per-processor memory routines, the library flags they
// read, the DMA settings and the boards' memory ranges. The graphics core starts the engine
// once (StartPixelEngine) and keeps the board ranges and the settings up to date; every
// engine routine reads them on each call.
#include <exec/types.h>

struct ExecIFace;
struct UtilityIFace;
struct MMUIFace;

namespace pixelengine {

// Library flag bits the engine reads.
constexpr ULONG VectorUnitEnabled = 0x80000;
constexpr ULONG DmaEnabled = 0x1000000;
constexpr ULONG AvoidDmaFromBoard = 0x2000000;

using ZeroRoutine = void (*)(APTR destination, ULONG size);
using FillRoutine = void (*)(APTR destination, ULONG value, ULONG size);
using CopyRoutine = void (*)(CONST_APTR source, APTR destination, ULONG size);
// The DMA fill takes (destination, value, size), like the byte fill.
using DmaFillRoutine = void (*)(APTR destination, ULONG value, ULONG size);

// Every bulk clear, fill, copy and move of the engine goes through these slots.
struct MemRoutineTable {
    ZeroRoutine MemZero;
    FillRoutine MemFill;
    CopyRoutine CopyToBoard;      // main memory into board memory, no overlap
    CopyRoutine CopyFromBoard;    // board memory into main memory, no overlap
    CopyRoutine CopyBoardToBoard; // within board memory, no overlap
    CopyRoutine CopyMainToMain;   // within main memory, no overlap
    CopyRoutine MoveWithBoard;    // overlapping, board memory on one side
    CopyRoutine MoveInMain;       // overlapping, main memory only
    APTR Unused;                  // always empty
    DmaFillRoutine DmaFill;
    CopyRoutine DmaCopyToBoard;
    CopyRoutine DmaCopyFromBoard;
};
static_assert(sizeof(MemRoutineTable) == 12 * 4);

constexpr ULONG kMaxBoards = 10;

struct BoardMemoryRange {
    ULONG MemoryBase;
    ULONG MemorySize;
};

struct PixelEngineBase {
    ULONG Flags = 0;          // the library flags word (VectorUnitEnabled, DmaEnabled, ...)
    ULONG DMAMinSize = 0;
    ULONG DMABLToVRAM = 0;
    ULONG DMABLFromVRAM = 0;
    APTR DmaLock = nullptr;   // kernel mutex serialising the DMA controller
    MemRoutineTable Mem = {};
    ULONG CpuModel = 0;       // the kernel's processor model code
    bool HasVectorUnit = false;
    bool VectorBoardAccess = false; // the vector unit may touch board memory
    ULONG PageSize = 4096;
    // Initialised boards in list order (the first range that holds a pointer wins).
    ULONG BoardCount = 0;
    BoardMemoryRange Boards[kMaxBoards] = {};
    // Entry b: the bits of b from bit 7 down, one byte (0 or 1) each.
    UBYTE BitExpandTable[256 * 8] = {};
    // Entry v: byte k is bit k of v (0 or 1).
    UBYTE ChunkyToPlanarTable[256 * 8] = {};
    // The core's shared scratch buffer; without them the engine allocates its own.
    APTR (*AllocScratch)(ULONG size) = nullptr;
    void (*FreeScratch)(APTR buffer) = nullptr;
    // Waits until a board's accelerator is idle (the core runs the driver's routine natively
    // or through the 68k emulation); the board defaults call it before touching pixels.
    void (*WaitBlitterIdle)(APTR board) = nullptr;
    ExecIFace *Exec = nullptr;
    UtilityIFace *Utility = nullptr;
    MMUIFace *Mmu = nullptr;
};

// The engine of the module that links this library.
PixelEngineBase &Engine();

// Queries the processor, fills the memory routines for it, and creates the DMA lock (or
// keeps the one of an earlier start). False (nothing kept) when the lock cannot be made.
bool StartPixelEngine(ExecIFace *exec, UtilityIFace *utility, MMUIFace *mmu);
void StopPixelEngine();
// Fills the memory routines for a processor model code and vector unit kind, and sets the
// flags and DMA settings that go with them.
void InstallMemRoutines(PixelEngineBase &engine, ULONG cpuModel, ULONG vectorUnit);
// The vector-unit switch of the settings: it is only set again when the unit exists.
void SetVectorUnitEnabled(bool on);
// The DMA switch of the settings: only the two processors with DMA routines have one.
void SetDmaEnabled(bool on);

bool InBoardMemory(const void *pointer);
// The vector unit may work on these two areas (source may be null).
bool VectorMayTouch(const void *source, const void *destination);

} // namespace pixelengine

#endif
