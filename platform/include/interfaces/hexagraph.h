#ifndef INTERFACES_HEXAGRAPH_H
#define INTERFACES_HEXAGRAPH_H
// The "main" interface of the older graphics-board library "hexagraph.library",
// version 1: 47 slots. The graphics core makes the library in memory; its functions
// come from LIBS:Ombra/emulation.library on its first open. Slots no function fills
// keep the core's placeholders.
#include <exec/interfaces.h>
#include <graphics/gfx.h>
#include <utility/tagitem.h>
#include <exec/lists.h>

struct RastPort;
struct ViewPort;
struct Hook;
struct HexaGraphIFace;

// Access record of LockBitMapAccessHgx / UnlockBitMapAccessHgx (old 68k layout).
TAVRO_PACK_BEGIN
struct HgxBitMapAccess {
    struct BitMap *BitMap; // +0 in; cleared when the lock fails
    APTR Memory;           // +4 out
    UWORD Reserved8;       // +8
    UWORD Rows;            // +10 out
    UBYTE Reserved12[12];  // +12
    UWORD PixelsPerRow;    // +24 out
};
TAVRO_PACK_END
TAVRO_OFFSET(HgxBitMapAccess, Rows, 10);
TAVRO_OFFSET(HgxBitMapAccess, PixelsPerRow, 24);

// GetBitMapAttrHgx attributes
#define HGXBMATTR_BYTESPERROW 0x80000001
#define HGXBMATTR_BYTESPERPIXEL 0x80000002
#define HGXBMATTR_MEMORY 0x80000003
#define HGXBMATTR_PIXFMT 0x80000004
#define HGXBMATTR_WIDTH 0x80000005
#define HGXBMATTR_HEIGHT 0x80000006
#define HGXBMATTR_BITSPERPIXEL 0x80000007
#define HGXBMATTR_INMAINMEMORY 0x80000008
#define HGXBMATTR_ISHEXAGRAPH 0x80000009
// GetModeAttrHgx attributes
#define HGXIDATTR_PIXFMT 0x80000001
#define HGXIDATTR_WIDTH 0x80000002
#define HGXIDATTR_HEIGHT 0x80000003
#define HGXIDATTR_DEPTH 0x80000004
#define HGXIDATTR_BPPIX 0x80000005
// LockBitMapTagListHgx tags: each datum points at a ULONG that receives the answer.
#define HGXLBM_Width 0x84001001
#define HGXLBM_Height 0x84001002
#define HGXLBM_Depth 0x84001003
#define HGXLBM_PixFmt 0x84001004
#define HGXLBM_BytesPerPix 0x84001005
#define HGXLBM_BytesPerRow 0x84001006
#define HGXLBM_Address 0x84001007
// UnlockBitMapTagListHgx tag: FALSE leaves the lock held.
#define HGXUBM_Unlock 0x85001002
// VideoControlTagListHgx tag: the display level of the ViewPort's board (0: output off).
#define HGXVC_DisplayLevel 0x88002001

// The message of DrawWithHookTagListHgx's hook (old 68k layout): the bitmap's memory,
// the rectangle the hook may draw, and the memory's layout.
TAVRO_PACK_BEGIN
struct HgxDrawHookMessage {
    APTR Memory;          // +0
    ULONG X, Y;           // +4, +8
    ULONG Width, Height;  // +12, +16
    UWORD BytesPerRow;    // +20
    UWORD BytesPerPixel;  // +22
    WORD PixelFormat;     // +24 old code, -1 for formats without one
};
TAVRO_PACK_END
TAVRO_LAYOUT(HgxDrawHookMessage, 26);
// Draw-mode bits of BlitAlphaTemplateHgx beside JAM2, COMPLEMENT and INVERSVID.
#define HGXDRMD_LAYERBACKGROUND 0x08 // a drawn background comes from the layer's backfill
#define HGXDRMD_BACKGROUND 0x10      // the background is drawn in JAM1 too
#define HGXDRMD_FIXEDCOLOURS 0x20    // white on black, whatever the pens
// Array formats of the pixel-array transfers
#define HGXRECTFMT_RGB 0   // R, G, B bytes
#define HGXRECTFMT_RGBA 1  // R, G, B, A bytes
#define HGXRECTFMT_ARGB 2  // A, R, G, B bytes
#define HGXRECTFMT_LUT8 3  // pens of the bitmap's colour table
#define HGXRECTFMT_GREY8 4 // grey levels
#define HGXRECTFMT_RAW 5   // the bitmap's own format
// WriteLutArrayHgx table format: 256 colours 0xAARRGGBB
#define HGXCTABFMT_XRGB8 0

// Old pixel-format codes
#define HGXPIXFMT_LUT8 0
#define HGXPIXFMT_RGB15 1
#define HGXPIXFMT_RGB15PC 3
#define HGXPIXFMT_BGR15PC 4
#define HGXPIXFMT_RGB16 5
#define HGXPIXFMT_RGB16PC 7
#define HGXPIXFMT_BGR16PC 8
#define HGXPIXFMT_RGB24 9
#define HGXPIXFMT_BGR24 10
#define HGXPIXFMT_ARGB32 11
#define HGXPIXFMT_BGRA32 12
#define HGXPIXFMT_RGBA32 13

// Mode list and mode requester tags (the format list is an array of old codes ended by
// 0xFFFF), and the best-mode search's.
#define HGXML_MinDepth 0x80040000
#define HGXML_MaxDepth 0x80040001
#define HGXML_MinWidth 0x80040002
#define HGXML_MaxWidth 0x80040003
#define HGXML_MinHeight 0x80040004
#define HGXML_MaxHeight 0x80040005
#define HGXML_Formats 0x80040006
#define HGXMR_WindowTitle 0x80040014
#define HGXMR_OKText 0x80040015
#define HGXMR_CancelText 0x80040016
#define HGXMR_Screen 0x8004001E
#define HGXBM_Depth 0x80050000
#define HGXBM_Width 0x80050001
#define HGXBM_Height 0x80050002
#define HGXBM_BoardNumber 0x80050003
#define HGXBM_BoardName 0x80050005

// A node of AllocModeListTagListHgx's list.
TAVRO_PACK_BEGIN
struct HgxModeNode {
    struct Node Node; // +0 ln_Name points at Label
    char Label[32];   // +14
    ULONG DisplayID;  // +46
    UWORD Width;      // +50
    UWORD Height;     // +52
    UWORD Depth;      // +54
    ULONG Reserved;   // +56
};
TAVRO_PACK_END
TAVRO_LAYOUT(HgxModeNode, 60);
TAVRO_OFFSET(HgxModeNode, DisplayID, 46);

#define TAVRO_HEXAGRAPH_METHODS(M, R) \
    R(4, 5) \
    M(6, LockBitMapAccessHgx, void(struct HgxBitMapAccess *)) \
    M(7, UnlockBitMapAccessHgx, void(struct HgxBitMapAccess *)) \
    M(8, IsBoardModeHgx, LONG(ULONG displayId)) \
    M(9, BestModeTagListHgx, ULONG(const struct TagItem *)) \
    M(10, BestModeTagsHgx, ULONG(ULONG, ...)) \
    M(11, ModeRequestHgx, ULONG(APTR reserved, const struct TagItem *)) \
    M(12, ModeRequestTagsHgx, ULONG(APTR reserved, ...)) \
    M(13, AllocModeListTagListHgx, struct List *(const struct TagItem *)) \
    M(14, AllocModeListTagsHgx, struct List *(ULONG, ...)) \
    M(15, FreeModeListHgx, void(struct List *)) \
    R(16, 16) \
    M(17, ScaleArrayHgx, ULONG(APTR array, UWORD sourceWidth, UWORD sourceHeight, UWORD modulo, struct RastPort *, UWORD x, UWORD y, UWORD width, UWORD height, UBYTE format)) \
    M(18, GetBitMapAttrHgx, ULONG(struct BitMap *, ULONG)) \
    M(19, GetModeAttrHgx, ULONG(ULONG attribute, ULONG displayId)) \
    M(20, ReadRGBPixelHgx, ULONG(struct RastPort *, LONG x, LONG y)) \
    M(21, WriteRGBPixelHgx, LONG(struct RastPort *, LONG x, LONG y, ULONG argb)) \
    M(22, ReadArrayHgx, ULONG(APTR array, UWORD arrayX, UWORD arrayY, UWORD modulo, struct RastPort *, UWORD x, UWORD y, UWORD width, UWORD height, UBYTE format)) \
    M(23, WriteArrayHgx, ULONG(APTR array, UWORD arrayX, UWORD arrayY, UWORD modulo, struct RastPort *, UWORD x, UWORD y, UWORD width, UWORD height, UBYTE format)) \
    M(24, MoveAreaHgx, ULONG(LONG srcX, LONG srcY, struct RastPort *, LONG dstX, LONG dstY, ULONG width, ULONG height)) \
    M(25, WriteArrayLayerHgx, ULONG(APTR array, WORD arrayX, WORD arrayY, UWORD modulo, struct RastPort *, WORD x, WORD y, UWORD width, UWORD height, UBYTE format)) \
    M(26, InvertRectHgx, void(struct RastPort *, LONG x, LONG y, ULONG width, ULONG height)) \
    M(27, FillRectRGBHgx, ULONG(struct RastPort *, LONG x, LONG y, ULONG width, ULONG height, ULONG rgb)) \
    M(28, DrawWithHookTagListHgx, ULONG(struct Hook *, struct RastPort *, const struct TagItem *)) \
    M(29, DrawWithHookTagsHgx, ULONG(struct Hook *, struct RastPort *, ...)) \
    M(30, VideoControlTagListHgx, ULONG(struct ViewPort *, const struct TagItem *)) \
    M(31, VideoControlTagsHgx, ULONG(struct ViewPort *, ...)) \
    M(32, LockBitMapTagListHgx, APTR(struct BitMap *, const struct TagItem *)) \
    M(33, LockBitMapTagsHgx, APTR(struct BitMap *, ...)) \
    M(34, UnlockBitMapHgx, void(APTR handle)) \
    M(35, UnlockBitMapTagListHgx, void(APTR handle, const struct TagItem *)) \
    M(36, UnlockBitMapTagsHgx, void(APTR handle, ...)) \
    M(37, ExtractColorHgx, ULONG(struct RastPort *, struct BitMap *mask, ULONG rgb, LONG x, LONG y, LONG width, LONG height)) \
    R(38, 38) \
    M(39, WriteLutArrayHgx, ULONG(APTR array, UWORD arrayX, UWORD arrayY, UWORD modulo, struct RastPort *, const ULONG *colours, UWORD x, UWORD y, UWORD width, UWORD height, UBYTE tableFormat)) \
    R(40, 41) \
    M(42, WriteAlphaArrayHgx, ULONG(APTR array, UWORD arrayX, UWORD arrayY, UWORD modulo, struct RastPort *, UWORD x, UWORD y, UWORD width, UWORD height, ULONG globalAlpha)) \
    M(43, BlitAlphaTemplateHgx, void(const UBYTE *source, LONG sourceX, LONG sourceBytesPerRow, struct RastPort *, LONG x, LONG y, LONG width, LONG height)) \
    R(44, 46)
#define TAVRO_HEXAGRAPH_SLOTS 47

#define TAVRO_HEXAGRAPH_MEMBER(slot, name, sig) tavro::Method<slot, struct HexaGraphIFace, sig> name;
#define TAVRO_HEXAGRAPH_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct HexaGraphIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct HexaGraphIFace *Self);
    ULONG (*Release)(struct HexaGraphIFace *Self);
    void (*Expunge)(struct HexaGraphIFace *Self);
    struct Interface *(*Clone)(struct HexaGraphIFace *Self);
    TAVRO_HEXAGRAPH_METHODS(TAVRO_HEXAGRAPH_MEMBER, TAVRO_HEXAGRAPH_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_HEXAGRAPH_CHECK(slot, name, sig) TAVRO_OFFSET(HexaGraphIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_HEXAGRAPH_NOCHECK(first, last)
TAVRO_HEXAGRAPH_METHODS(TAVRO_HEXAGRAPH_CHECK, TAVRO_HEXAGRAPH_NOCHECK)
TAVRO_LAYOUT(HexaGraphIFace, IFACE_SLOT_OFFSET(TAVRO_HEXAGRAPH_SLOTS));

#endif
