#ifndef GRAPHICS_DISPLAYINFO_H
#define GRAPHICS_DISPLAYINFO_H
// The display database: a tree of 56-byte nodes keyed by display ID (monitor-level nodes
// under the root, mode nodes under them), each carrying query records that
// GetDisplayData copies out and AddDisplayData/SetDisplayData store.
#include <exec/nodes.h>
#include <graphics/gfx.h>
#include <graphics/monitor.h>

typedef APTR DisplayInfoHandle;

TAVRO_PACK_BEGIN
struct QueryHeader {
    ULONG StructID;  // +0 DTAG_*
    ULONG DisplayID; // +4
    ULONG SkipID;    // +8 TAG_SKIP
    ULONG Length;    // +12 8-byte units after the header
};
struct DisplayInfo {
    struct QueryHeader Header;
    UWORD NotAvailable;     // +16 DI_AVAIL_* bits; 0 = available
    ULONG PropertyFlags;    // +18 DIPF_*
    Point Resolution;       // +22 ticks per pixel
    UWORD PixelSpeed;       // +26 nanoseconds per pixel
    UWORD NumStdSprites;    // +28
    UWORD PaletteRange;     // +30
    Point SpriteResolution; // +32
    UBYTE pad[4];           // +36
    UBYTE RedBits;          // +40
    UBYTE GreenBits;        // +41
    UBYTE BlueBits;         // +42
    UBYTE pad2[5];          // +43
    ULONG reserved[2];      // +48
};
struct DimensionInfo {
    struct QueryHeader Header;
    UWORD MaxDepth;          // +16
    UWORD MinRasterWidth;    // +18
    UWORD MinRasterHeight;   // +20
    UWORD MaxRasterWidth;    // +22
    UWORD MaxRasterHeight;   // +24
    struct Rectangle Nominal;  // +26
    struct Rectangle MaxOScan; // +34
    struct Rectangle VideoOScan; // +42
    struct Rectangle TxtOScan; // +50
    struct Rectangle StdOScan; // +58
    UBYTE pad[14];           // +66
    ULONG reserved[2];       // +80
};
struct MonitorInfo {
    struct QueryHeader Header;
    struct MonitorSpec *Mspc;  // +16
    Point ViewPosition;        // +20
    Point ViewResolution;      // +24
    struct Rectangle ViewPositionRange; // +28
    UWORD TotalRows;           // +36
    UWORD TotalColorClocks;    // +38
    UWORD MinRow;              // +40
    WORD Compatibility;        // +42 MCOMPAT_*
    struct Rect32 DisplayLimits; // +44
    struct Rect32 ScrollLimits;  // +60
    Point MouseTicks;          // +76
    Point DefaultViewPosition; // +80
    ULONG PreferredModeID;     // +84
    ULONG reserved[2];         // +88
};
#define DISPLAYNAMELEN 32
struct NameInfo {
    struct QueryHeader Header;
    UBYTE Name[DISPLAYNAMELEN]; // +16
    ULONG reserved[2];          // +48
};
struct VecInfo {
    struct QueryHeader Header;
    APTR Vec;          // +16
    APTR Data;         // +20 for type 2: the board's callback record
    UWORD Type;        // +24
    UWORD pad[3];      // +26
    ULONG reserved[2]; // +32
};
// A node of the database (the handle FindDisplayEntry returns). Nodes are 56 bytes of
// cleared shared memory; callers that add modes of their own make them the same way.
struct DisplayInfoNode {
    struct Node din_Node;           // +0  link in the parent's child list
    UWORD din_Flags;                // +14
    ULONG din_DisplayID;            // +16 monitor-level nodes: the upper half, lower half 0
    struct MinList din_Children;    // +20 mode nodes of a monitor-level node
    struct DisplayInfoNode *din_Parent; // +32
    APTR din_Records;               // +36 the library's copies of the query records
    WORD din_MinX, din_MinY;        // +40 -1, -1
    WORD din_MaxX, din_MaxY;        // +44 width - 1, height - 1
    APTR din_Reserved[2];           // +48
};
TAVRO_PACK_END
TAVRO_LAYOUT(QueryHeader, 16);
TAVRO_LAYOUT(DisplayInfo, 56);
TAVRO_OFFSET(DisplayInfo, NotAvailable, 16);
TAVRO_OFFSET(DisplayInfo, PropertyFlags, 18);
TAVRO_OFFSET(DisplayInfo, Resolution, 22);
TAVRO_OFFSET(DisplayInfo, PixelSpeed, 26);
TAVRO_OFFSET(DisplayInfo, PaletteRange, 30);
TAVRO_OFFSET(DisplayInfo, SpriteResolution, 32);
TAVRO_OFFSET(DisplayInfo, RedBits, 40);
TAVRO_OFFSET(DisplayInfo, BlueBits, 42);
TAVRO_LAYOUT(DimensionInfo, 88);
TAVRO_OFFSET(DimensionInfo, MaxDepth, 16);
TAVRO_OFFSET(DimensionInfo, MaxRasterWidth, 22);
TAVRO_OFFSET(DimensionInfo, Nominal, 26);
TAVRO_OFFSET(DimensionInfo, MaxOScan, 34);
TAVRO_OFFSET(DimensionInfo, VideoOScan, 42);
TAVRO_OFFSET(DimensionInfo, TxtOScan, 50);
TAVRO_OFFSET(DimensionInfo, StdOScan, 58);
TAVRO_LAYOUT(MonitorInfo, 96);
TAVRO_OFFSET(MonitorInfo, Mspc, 16);
TAVRO_OFFSET(MonitorInfo, ViewResolution, 24);
TAVRO_OFFSET(MonitorInfo, TotalRows, 36);
TAVRO_OFFSET(MonitorInfo, TotalColorClocks, 38);
TAVRO_OFFSET(MonitorInfo, Compatibility, 42);
TAVRO_OFFSET(MonitorInfo, DisplayLimits, 44);
TAVRO_OFFSET(MonitorInfo, ScrollLimits, 60);
TAVRO_OFFSET(MonitorInfo, MouseTicks, 76);
TAVRO_OFFSET(MonitorInfo, PreferredModeID, 84);
TAVRO_LAYOUT(NameInfo, 56);
TAVRO_LAYOUT(VecInfo, 40);
TAVRO_OFFSET(VecInfo, Data, 20);
TAVRO_OFFSET(VecInfo, Type, 24);
TAVRO_LAYOUT(DisplayInfoNode, 56);
TAVRO_OFFSET(DisplayInfoNode, din_DisplayID, 16);
TAVRO_OFFSET(DisplayInfoNode, din_MinX, 40);
TAVRO_OFFSET(DisplayInfoNode, din_MinY, 42);
TAVRO_OFFSET(DisplayInfoNode, din_MaxX, 44);
TAVRO_OFFSET(DisplayInfoNode, din_MaxY, 46);

#define INVALID_ID 0xFFFFFFFF
#define MONITOR_ID_MASK 0xFFFF1000

// Query records (StructID)
#define DTAG_DISP 0x80000000
#define DTAG_DIMS 0x80001000
#define DTAG_MNTR 0x80002000
#define DTAG_NAME 0x80003000
#define DTAG_VEC 0x80004000

// NotAvailable bits
#define DI_AVAIL_NOCHIPS 0x0001
#define DI_AVAIL_NOMONITOR 0x0002
#define DI_AVAIL_NOTWITHGENLOCK 0x0004

// PropertyFlags
#define DIPF_IS_LACE 0x00000001
#define DIPF_IS_GENLOCK 0x00000080
#define DIPF_IS_WB 0x00000100         // usable for the desktop
#define DIPF_IS_DRAGGABLE 0x00000200
#define DIPF_IS_SPRITES_CHNG_RES 0x00004000
#define DIPF_IS_SCANDBL 0x00020000
#define DIPF_IS_DBUFFER 0x00100000
#define DIPF_IS_PROGBEAM 0x00200000
#define DIPF_IS_FOREIGN 0x80000000    // served by a board, not the built-in display

// MonitorInfo Compatibility
#define MCOMPAT_MIXED 0
#define MCOMPAT_SELF 1
#define MCOMPAT_NOBODY (-1)

// Built-in monitors and modes
#define DEFAULT_MONITOR_ID 0x00000000
#define NTSC_MONITOR_ID 0x00011000
#define PAL_MONITOR_ID 0x00021000
#define LORES_KEY 0x00000000
#define HIRES_KEY 0x00008000
#define SUPER_KEY 0x00008020
#define LORESLACE_KEY 0x00000004
#define HIRESLACE_KEY 0x00008004
#define SUPERLACE_KEY 0x00008024

#endif
