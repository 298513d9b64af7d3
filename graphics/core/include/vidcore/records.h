#ifndef VIDCORE_RECORDS_H
#define VIDCORE_RECORDS_H
// Records of vidcore that drivers and the programming-interface libraries read: the
// render lock and its wait nodes, the board bitmap record, the extension of a vidcore
// bitmap, the display record and the key-value node.
#include <exec/types.h>
#include <exec/nodes.h>
#include <exec/lists.h>
#include <exec/semaphores.h>
#include <exec/tasks.h>
#include <graphics/gfx.h>
#include <exec/interrupts.h>
#include <exec/ports.h>
#include <devices/timer.h>
#include <stddef.h>
#include <vidcore/board_offsets.h>

struct BoardContext;
struct MonitorSpec;

TAVRO_PACK_BEGIN
// One hold of a PriLock, or a wait for one; the caller owns it from obtain to release.
struct PriLockNode {
    struct PriLockNode *succ;   // +0
    struct PriLockNode *pred;   // +4
    UBYTE type;                 // +8  left as the caller set it
    BYTE pri;                   // +9  the task's priority when it asked
    APTR name;                  // +10 not used
    UWORD exclusive;            // +14 nonzero for an exclusive hold
    struct Task *task;          // +16 who asked
};

// Shared and exclusive holds, nesting by the same task, first come first served, and
// every holder raised to the priority of the highest waiter while it waits.
struct PriLock {
    struct PriLockNode *succ;   // +0  node header, not used by the lock
    struct PriLockNode *pred;   // +4
    UBYTE type;                 // +8  NT_SIGNALSEM
    BYTE pri;                   // +9
    APTR name;                  // +10
    WORD nestCount;             // +14 holds granted and not yet released
    struct MinList waitQueue;   // +16 waiting nodes in arrival order
    struct MinList holders;     // +28 every granted hold, nested ones too
    struct Task *owner;         // +40 the exclusive holder, else NULL
    WORD queueCount;            // +44 -1 when free; +1 per obtain, -1 per release
    BYTE holderFloor;           // +46 the priority every holder runs at least at
    BYTE topWaiter;             // +47 highest priority in the wait queue
};

// The pixels of a board bitmap in card memory.
struct BoardSurface {
    APTR address;               // +0 processor address
    LONG bytesPerRow;           // +4
    ULONG pixelFormat;          // +8
};

// A bitmap that has pixels in card memory.
struct BoardBitMap {
    struct BoardBitMap *succ;   // +0  board's list, least recently used first
    struct BoardBitMap *pred;   // +4
    struct BoardBitMap *hashLink; // +8 plain bitmaps only
    APTR hashKey;               // +12 first plane pointer when added (plain bitmaps)
    struct BitMap *bitMap;      // +16
    struct BoardContext *board; // +20
    ULONG cardAddress;          // +24
    struct BoardSurface surface; // +28
    UWORD widthPixels;          // +40
    UWORD heightRows;           // +42
    UWORD flags;                // +44 BBMF_*
    WORD dirtyX0, dirtyY0, dirtyX1, dirtyY1; // +46 inclusive
};

#define BBMF_CONTENT 0x0001     // the card copy holds the content
#define BBMF_DIRTY 0x0400       // the dirty box is valid
#define BBMF_POINTER_DRAWN 0x2000
#define BBMF_POINTER_SHOWN 0x4000

// The board record's fields the registries use, by their byte offsets (the record
// itself is vidcore/board.h).
inline struct MinList *BoardBitMapsOf(struct BoardContext *board) {
    return reinterpret_cast<struct MinList *>(reinterpret_cast<UBYTE *>(board) + BOARD_BITMAPS);
}
inline struct BoardBitMap **DisplayedRecordOf(struct BoardContext *board) {
    return reinterpret_cast<struct BoardBitMap **>(reinterpret_cast<UBYTE *>(board) + BOARD_DISPLAYED_RECORD);
}

// What follows the BitMap in a vidcore bitmap's item.
struct BitMapExtension {
    ULONG alignment;            // +0
    ULONG flags;                // +4 BMEF_*
    APTR hookData;              // +8
    APTR loaderHook;            // +12
    APTR saverHook;             // +16
    struct SignalSemaphore lock; // +20
    UWORD lockCount;            // +66
    struct PriLockNode lockNode; // +68
    struct BitMap *bitMap;      // +88
    struct BitMap *friendRoot;  // +92
    APTR rectHook;              // +96
    struct BoardBitMap *record; // +100
    WORD transferCount;         // +104
};

#define BMEF_NOPOINTER 0x0001
#define BMEF_ALIGNED 0x0002
#define BMEF_DISPLAYABLE 0x0008
#define BMEF_STAYPUT 0x0010
#define BMEF_COLOR32 0x0020     // the viewport showing it takes 32-bit colours (SetColor4 goes to SetRGB32)
#define BMEF_NEVERBOARD 0x0040
#define BMEF_USERMEMORY 0x0100
#define BMEF_RECTHOOK 0x0200
#define BMEF_MUSTBOARD 0x0400
#define BMEF_ALPHA 0x0800
#define BMEF_INUSE 0x1000
#define BMEF_HOOKALLOC 0x2000

// A vidcore bitmap: its pad word holds 0xF8C0 | pixel format; plane 6 is its extension.
#define VIDCORE_PAD_MASK 0xFCC0
#define VIDCORE_PAD_MARK 0xF8C0
#define VIDCORE_PLANE_EXTENSION 6
inline bool IsVidcoreBitMap(const struct BitMap *bm) { return (bm->pad & VIDCORE_PAD_MASK) == VIDCORE_PAD_MARK; }
inline struct BitMapExtension *ExtensionOf(const struct BitMap *bm) {
    return reinterpret_cast<struct BitMapExtension *>(bm->Planes[VIDCORE_PLANE_EXTENSION]);
}

// vidcore's record of one display-ID group (a width and height of a board). The parts
// the mode building fills are its own.
struct DisplayRecord {
    UBYTE modeData1[20];        // +0
    char name[22];              // +20
    ULONG displayId;            // +42 the upper 16 bits are the key
    UWORD width;                // +46
    UWORD height;               // +48
    UWORD modeData2;            // +50
    APTR depthInfo[5];          // +52 by size class: planar, then bytes per pixel 1-4
    struct BoardContext *board; // +72
    struct DisplayRecord *hashLink; // +76
};

// A piece of a card-memory region, free or handed out; the region's chunks cover it in
// address order without gaps.
struct CardMemoryChunk {
    struct CardMemoryChunk *succ; // +0
    struct CardMemoryChunk *pred; // +4
    ULONG address;              // +8  card address
    ULONG size;                 // +12
    WORD inUse;                 // +16 0 free, 1 handed out
    struct CardMemoryChunk *hashLink; // +18 next handed-out chunk of its bucket
};

// One stretch of card memory; a driver may give several, else InitBoard makes one.
struct CardMemoryRegion {
    struct CardMemoryRegion *succ; // +0
    struct CardMemoryRegion *pred; // +4
    ULONG start;                // +8  card address
    ULONG end;                  // +12 exclusive
    UBYTE unused16[12];
    struct MinList chunks;      // +28
    ULONG initialSize;          // +40
    struct CardMemoryChunk *firstChunk; // +44
};

// One video overlay of a board: the driver's handle and the screen it belongs to.
struct OverlayNode {
    struct OverlayNode *succ;   // +0  board's Overlays list
    struct OverlayNode *pred;   // +4
    struct BoardContext *board; // +8
    struct BitMap *screenBitMap; // +12
    ULONG type;                 // +16 overlay kind, the driver's
    APTR handle;                // +20 the driver's; never NULL in a live node
};

// Overlay attributes vidcore itself sets or reads; the driver gives them their meaning.
#define OVA_Enable 0x80000001
#define OVA_Visible 0x80000002
#define OVA_BufferBitMap 0x80000012
#define OVA_ModeInfo 0x80000014
#define OVA_PixelFormat 0x80000015
#define OVA_FrameSize 0x80000020
#define OVA_BufferCount 0x80000026
#define OVA_ShownBuffer 0x80000027
#define OVA_SelectedBuffer 0x80000028

// A value stored for a pointer key.
struct KeyValueNode {
    APTR key;                   // +0
    struct KeyValueNode *link;  // +4
    ULONG value;                // +8
};
TAVRO_PACK_END

TAVRO_LAYOUT(PriLockNode, 20);
TAVRO_OFFSET(PriLockNode, exclusive, 14);
TAVRO_OFFSET(PriLockNode, task, 16);
TAVRO_LAYOUT(PriLock, 48);
TAVRO_OFFSET(PriLock, nestCount, 14);
TAVRO_OFFSET(PriLock, waitQueue, 16);
TAVRO_OFFSET(PriLock, holders, 28);
TAVRO_OFFSET(PriLock, owner, 40);
TAVRO_OFFSET(PriLock, queueCount, 44);
TAVRO_OFFSET(PriLock, holderFloor, 46);
TAVRO_OFFSET(PriLock, topWaiter, 47);
TAVRO_LAYOUT(BoardSurface, 12);
TAVRO_LAYOUT(BoardBitMap, 54);
TAVRO_OFFSET(BoardBitMap, hashLink, 8);
TAVRO_OFFSET(BoardBitMap, hashKey, 12);
TAVRO_OFFSET(BoardBitMap, bitMap, 16);
TAVRO_OFFSET(BoardBitMap, board, 20);
TAVRO_OFFSET(BoardBitMap, cardAddress, 24);
TAVRO_OFFSET(BoardBitMap, surface, 28);
TAVRO_OFFSET(BoardBitMap, widthPixels, 40);
TAVRO_OFFSET(BoardBitMap, heightRows, 42);
TAVRO_OFFSET(BoardBitMap, flags, 44);
TAVRO_OFFSET(BoardBitMap, dirtyX0, 46);
TAVRO_OFFSET(BoardBitMap, dirtyY1, 52);
TAVRO_LAYOUT(BitMapExtension, 106);
TAVRO_OFFSET(BitMapExtension, lock, 20);
TAVRO_OFFSET(BitMapExtension, lockCount, 66);
TAVRO_OFFSET(BitMapExtension, lockNode, 68);
TAVRO_OFFSET(BitMapExtension, bitMap, 88);
TAVRO_OFFSET(BitMapExtension, friendRoot, 92);
TAVRO_OFFSET(BitMapExtension, rectHook, 96);
TAVRO_OFFSET(BitMapExtension, record, 100);
TAVRO_OFFSET(BitMapExtension, transferCount, 104);
TAVRO_LAYOUT(DisplayRecord, 80);
TAVRO_OFFSET(DisplayRecord, displayId, 42);
TAVRO_OFFSET(DisplayRecord, width, 46);
TAVRO_OFFSET(DisplayRecord, height, 48);
TAVRO_OFFSET(DisplayRecord, depthInfo, 52);
TAVRO_OFFSET(DisplayRecord, board, 72);
TAVRO_OFFSET(DisplayRecord, hashLink, 76);
TAVRO_LAYOUT(KeyValueNode, 12);
TAVRO_LAYOUT(OverlayNode, 24);
TAVRO_OFFSET(OverlayNode, handle, 20);
TAVRO_LAYOUT(CardMemoryChunk, 22);
TAVRO_OFFSET(CardMemoryChunk, inUse, 16);
TAVRO_OFFSET(CardMemoryChunk, hashLink, 18);
TAVRO_LAYOUT(CardMemoryRegion, 48);
TAVRO_OFFSET(CardMemoryRegion, chunks, 28);
TAVRO_OFFSET(CardMemoryRegion, initialSize, 40);
TAVRO_OFFSET(CardMemoryRegion, firstChunk, 44);

// The vertical-blank emulation of machines without the native display chips: the timer
// that drives it and the nodes that run the kernel's vertical-blank servers.
struct VBlankEmulation {
    APTR mode;                  // +0  NULL: none; (APTR)1: timer device; else the PCI device of the interval timer
    struct MonitorSpec *monitor; // +4 the monitor the rate was last computed for
    ULONG period;               // +8  timer-device period in E-clock ticks
    struct Interrupt interrupt; // +12 hardware server of the interval timer's interrupt
    struct Interrupt softInt;   // +34 runs the servers when the timer request returns
    struct MsgPort port;        // +56 the timer request's reply port, causing softInt
    struct TimeRequest request; // the outstanding timer request
};
#define VBLANK_EMULATION_TIMER ((APTR)1)

#endif
