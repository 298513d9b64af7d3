#ifndef GRAPHICS_RASTPORT_H
#define GRAPHICS_RASTPORT_H
// The rastport: where and how drawing goes (bitmap, layer, pens, modes, patterns, font).
#include <graphics/gfx.h>

struct Layer;
struct TextFont;
struct GelsInfo;

TAVRO_PACK_BEGIN
// Area fill: the vertices collected by StartAreaShape/AreaDraw/AddAreaEllipse.
struct AreaInfo {
    WORD *VctrTbl;   // +0  start of the vertex buffer (x, y pairs)
    WORD *VctrPtr;   // +4  next free pair
    BYTE *FlagTbl;   // +8  one flag byte per vertex (AREAF_*)
    BYTE *FlagPtr;   // +12
    WORD Count;      // +16 vertices collected
    WORD MaxCount;   // +18 vertices the buffer holds
    WORD FirstX;     // +20 start of the shape being collected
    WORD FirstY;     // +22
};
// Scratch plane for area and flood fills: at least one plane of the bitmap's size.
struct TmpRas {
    BYTE *RasPtr; // +0
    LONG Size;    // +4 bytes
};
struct RastPort {
    struct Layer *Layer;       // +0
    struct BitMap *BitMap;     // +4
    UWORD *AreaPtrn;           // +8  area pattern rows (2^|AreaPtSz| rows; negative size: multicolour)
    struct TmpRas *TmpRas;     // +12
    struct AreaInfo *AreaInfo; // +16
    struct GelsInfo *GelsInfo; // +20 animation list
    UBYTE Mask;                // +24 write mask: planes that may change
    BYTE FgPen;                // +25
    BYTE BgPen;                // +26
    BYTE AOlPen;               // +27 area outline pen
    BYTE DrawMode;             // +28 JAM1, JAM2, COMPLEMENT | INVERSVID
    BYTE AreaPtSz;             // +29 log2 of the pattern's rows
    BYTE linpatcnt;            // +30 line pattern phase: 15 = first bit of LinePtrn next
    BYTE dummy;                // +31
    UWORD Flags;               // +32 RPF_*
    UWORD LinePtrn;            // +34
    WORD cp_x, cp_y;           // +36 the pen position
    UBYTE minterms[8];         // +40
    WORD PenWidth;             // +48
    WORD PenHeight;            // +50
    struct TextFont *Font;     // +52
    UBYTE AlgoStyle;           // +56 soft styles applied by Text (FSF_*)
    UBYTE TxFlags;             // +57
    UWORD TxHeight;            // +58
    UWORD TxWidth;             // +60
    UWORD TxBaseline;          // +62
    WORD TxSpacing;            // +64 extra pixels between characters
    APTR RP_User;              // +66
    ULONG longreserved[2];     // +70
    UWORD wordreserved[4];     // +78
    ULONG FgColor;             // +86 0xAARRGGBB foreground when RPF_FGRGB
    ULONG BgColor;             // +90 background when RPF_BGRGB
    ULONG OColor;              // +94 outline when RPF_OUTLINERGB
    UWORD reserved;            // +98
};
TAVRO_PACK_END
TAVRO_LAYOUT(AreaInfo, 24);
TAVRO_LAYOUT(TmpRas, 8);
TAVRO_LAYOUT(RastPort, 100);
TAVRO_OFFSET(RastPort, BitMap, 4);
TAVRO_OFFSET(RastPort, GelsInfo, 20);
TAVRO_OFFSET(RastPort, Mask, 24);
TAVRO_OFFSET(RastPort, FgPen, 25);
TAVRO_OFFSET(RastPort, BgPen, 26);
TAVRO_OFFSET(RastPort, DrawMode, 28);
TAVRO_OFFSET(RastPort, linpatcnt, 30);
TAVRO_OFFSET(RastPort, Flags, 32);
TAVRO_OFFSET(RastPort, LinePtrn, 34);
TAVRO_OFFSET(RastPort, cp_x, 36);
TAVRO_OFFSET(RastPort, cp_y, 38);
TAVRO_OFFSET(RastPort, Font, 52);
TAVRO_OFFSET(RastPort, TxHeight, 58);
TAVRO_OFFSET(RastPort, TxBaseline, 62);
TAVRO_OFFSET(RastPort, FgColor, 86);
TAVRO_OFFSET(RastPort, BgColor, 90);
TAVRO_OFFSET(RastPort, OColor, 94);

// Draw modes
#define JAM1 0       // foreground only
#define JAM2 1       // foreground and background
#define COMPLEMENT 2 // invert the planes of the write mask
#define INVERSVID 4  // swap set and clear bits of templates and text

// RastPort Flags
#define RPF_FRST_DOT 0x0001   // the next line draws its first pixel
#define RPF_ONE_DOT 0x0002    // one dot per row (area outlines)
#define RPF_DBUFFER 0x0004
#define RPF_AREAOUTLINE 0x0008
#define RPF_NOCROSSFILL 0x0020
#define RPF_FGRGB 0x0080      // FgColor holds the foreground on direct-colour bitmaps
#define RPF_BGRGB 0x0100
#define RPF_OUTLINERGB 0x0200
#define RPF_ALPHACOMPOSITE 0x0800
#define RPF_FONTCOLORS 0x2000 // colour fonts draw in their own colours

// Area vertex flags
// AreaInfo flags: 0 a move (a new shape starts there); 0x01 the edge to the point is
// filled, 0x02 it bounds the filled shape, 0x04 it is outlined; 0x80 the point and the next
// are the top-left and bottom-right corners of an ellipse's bounding box.
#define AREAF_MOVE 0x00
#define AREAF_FILL 0x01
#define AREAF_BOUNDARY 0x02
#define AREAF_OUTLINE 0x04
#define AREAF_EDGE 0x07
#define AREAF_ELLIPSE 0x80

// SetRastPortAttrs / GetRastPortAttrs tags
#define RPTAG_Font 0x80000000
#define RPTAG_APen 0x80000002
#define RPTAG_BPen 0x80000003
#define RPTAG_DrMd 0x80000004
#define RPTAG_OutlinePen 0x80000005
#define RPTAG_WriteMask 0x80000006
#define RPTAG_MaxPen 0x80000007
#define RPTAG_DrawBounds 0x80000008 // get only: struct Rectangle * of what drawing touched
#define RPTAG_APenColor 0x80000009  // 0xAARRGGBB foreground
#define RPTAG_BPenColor 0x8000000A
#define RPTAG_OPenColor 0x8000000B
#define RPTAG_RemapColorFonts 0x8000000C

// FloodRegion modes
#define FLOOD_OUTLINE 0 // fill up to pixels of the outline pen
#define FLOOD_COLOR 1   // fill the run of pixels of the start pixel's colour

#endif
