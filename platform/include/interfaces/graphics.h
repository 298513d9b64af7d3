/*
 * Describes the graphics method table once, as a macro list, and expands that list into the fields
 * of GfxIFace and then into checks on their offsets. Three kinds of row exist: a method, a method
 * reachable under two names, and a run of reserved slots. The table checks tie a field to its slot
 * number, and the literal offsets at the end tie chosen fields to the byte positions other modules
 * use. Renumbering rows consistently would pass the first set and fail the second, so a method
 * that has been given a slot has to keep it.
 */
#ifndef INTERFACES_GRAPHICS_H
#define INTERFACES_GRAPHICS_H
// graphics.library's "main" interface. The slot order is the library's interface: callers
// reach every method through it, the library reaches its own methods through it too, and a
// module may replace any slot with SetMethod.
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <utility/hooks.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <graphics/view.h>
#include <graphics/gels.h>
#include <graphics/sprite.h>
#include <graphics/regions.h>
#include <graphics/clip.h>
#include <graphics/monitor.h>
#include <graphics/displayinfo.h>
#include <graphics/scale.h>
#include <graphics/blit.h>
#include <graphics/gfxbase.h>

// Needed before the struct, since the method fields take the interface type as a template argument
// while it is still incomplete.
struct GfxIFace;

// M(slot, name, signature); A(slot, name, other name, signature) gives one slot two names;
// R(first, last) marks reserved slots.
#define TAVRO_GRAPHICS_METHODS(M, A, R) \
    M(4, BltBitMap, LONG(const struct BitMap *, WORD, WORD, struct BitMap *, WORD, WORD, WORD, WORD, UBYTE, UBYTE, PLANEPTR)) \
    M(5, BlitTemplate, void(const UBYTE *, WORD, WORD, struct RastPort *, WORD, WORD, WORD, WORD)) \
    /* text and fonts */ \
    M(6, TextLength, WORD(struct RastPort *, CONST_STRPTR, UWORD)) \
    M(7, SetFont, LONG(struct RastPort *, struct TextFont *)) \
    M(8, OpenFont, struct TextFont *(const struct TextAttr *)) \
    M(9, Text, void(struct RastPort *, CONST_STRPTR, UWORD)) \
    M(10, CloseFont, void(struct TextFont *)) \
    M(11, AskSoftStyle, ULONG(struct RastPort *)) \
    M(12, SetSoftStyle, ULONG(struct RastPort *, ULONG, ULONG)) \
    M(13, AskFont, void(struct RastPort *, struct TextAttr *)) \
    M(14, AddFont, void(struct TextFont *)) \
    /* animation */ \
    M(15, InsertBob, void(struct Bob *, struct RastPort *)) \
    M(16, InsertVSprite, void(struct VSprite *, struct RastPort *)) \
    M(17, InitGels, void(struct VSprite *, struct VSprite *, struct GelsInfo *)) \
    M(18, DrawGelList, void(struct RastPort *, struct ViewPort *)) \
    M(19, RemoveVSprite, void(struct VSprite *)) \
    M(20, SortGelList, void(struct RastPort *)) \
    M(21, RemoveBobNow, void(struct Bob *, struct RastPort *, struct ViewPort *)) \
    M(22, InitMasks, void(struct VSprite *)) \
    M(23, RemFont, void(struct TextFont *)) \
    R(24, 28) \
    /* lines, areas and the rastport */ \
    M(29, StrokeEllipse, void(struct RastPort *, WORD, WORD, WORD, WORD)) \
    M(30, AddAreaEllipse, LONG(struct RastPort *, WORD, WORD, WORD, WORD)) \
    M(31, StartAreaShape, LONG(struct RastPort *, WORD, WORD)) \
    M(32, AreaDraw, LONG(struct RastPort *, WORD, WORD)) \
    M(33, InitArea, void(struct AreaInfo *, APTR, WORD)) \
    M(34, InitTmpRas, struct TmpRas *(struct TmpRas *, PLANEPTR, LONG)) \
    M(35, InitRastPort, void(struct RastPort *)) \
    M(36, ShowView, void(struct View *)) \
    A(37, WaitNativeBlitter, WaitBlit, void()) \
    M(38, FillRaster, void(struct RastPort *, ULONG)) \
    M(39, Move, void(struct RastPort *, WORD, WORD)) \
    M(40, Draw, void(struct RastPort *, WORD, WORD)) \
    M(41, PolyDraw, void(struct RastPort *, WORD, const WORD *)) \
    M(42, SetAPen, void(struct RastPort *, ULONG)) \
    M(43, AreaEnd, LONG(struct RastPort *)) \
    M(44, WaitFrame, void()) \
    M(45, SetBPen, void(struct RastPort *, ULONG)) \
    M(46, SetDrMd, void(struct RastPort *, ULONG)) \
    M(47, SetOutlinePen, ULONG(struct RastPort *, ULONG)) \
    M(48, ScrollRaster, void(struct RastPort *, WORD, WORD, WORD, WORD, WORD, WORD)) \
    M(49, BlitClear, void(APTR, ULONG, ULONG)) \
    M(50, FillRastRect, void(struct RastPort *, WORD, WORD, WORD, WORD)) \
    M(51, BlitPattern, void(struct RastPort *, const UBYTE *, WORD, WORD, WORD, WORD, WORD)) \
    M(52, GetPixel, LONG(struct RastPort *, WORD, WORD)) \
    M(53, PutPixel, LONG(struct RastPort *, WORD, WORD)) \
    M(54, FloodRegion, BOOL(struct RastPort *, ULONG, WORD, WORD)) \
    M(55, GetAPen, ULONG(struct RastPort *)) \
    M(56, GetBPen, ULONG(struct RastPort *)) \
    M(57, GetDrMd, ULONG(struct RastPort *)) \
    M(58, GetOutlinePen, ULONG(struct RastPort *)) \
    R(59, 59) \
    /* views and copper lists */ \
    M(60, InitView, void(struct View *)) \
    M(61, InitVPort, void(struct ViewPort *)) \
    M(62, MakeVPort, ULONG(struct View *, struct ViewPort *)) \
    M(63, MrgCop, ULONG(struct View *)) \
    M(64, SetUpBitMap, void(struct BitMap *, LONG, LONG, LONG)) \
    M(65, FreeVPortCopLists, void(struct ViewPort *)) \
    M(66, WaitBeamBelow, void(struct ViewPort *)) \
    M(67, FreeCopList, void(struct CopList *)) \
    M(68, FreeCprList, void(struct cprlist *)) \
    M(69, UCopperListInit, struct CopList *(struct UCopList *, WORD)) \
    M(70, CopperMove, void(struct UCopList *, LONG, LONG)) \
    M(71, LockLayerDirect, void(struct Layer *)) \
    M(72, UnlockLayerDirect, void(struct Layer *)) \
    M(73, CopperWait, void(struct UCopList *, LONG, LONG)) \
    M(74, CopperBump, void(struct UCopList *)) \
    M(75, VBeamPos, LONG()) \
    /* sprites */ \
    M(76, GetSprite, WORD(struct SimpleSprite *, WORD)) \
    M(77, FreeSprite, void(WORD)) \
    M(78, ChangeSprite, void(struct ViewPort *, struct SimpleSprite *, UWORD *)) \
    M(79, MoveSprite, void(struct ViewPort *, struct SimpleSprite *, WORD, WORD)) \
    M(80, SyncSBitMap, void(struct Layer *)) \
    M(81, AllocPlane, PLANEPTR(ULONG, ULONG)) \
    M(82, FreePlane, void(PLANEPTR, ULONG, ULONG)) \
    M(83, CopySBitMap, void(struct Layer *)) \
    /* regions */ \
    M(84, NewRegion, struct Region *()) \
    M(85, DisposeRegion, void(struct Region *)) \
    M(86, ClearRegion, void(struct Region *)) \
    M(87, OrRectRegion, BOOL(struct Region *, const struct Rectangle *)) \
    M(88, AndRectRegion, void(struct Region *, const struct Rectangle *)) \
    M(89, XorRectRegion, BOOL(struct Region *, const struct Rectangle *)) \
    M(90, ClearRectRegion, BOOL(struct Region *, const struct Rectangle *)) \
    M(91, ClipBlit, void(struct RastPort *, WORD, WORD, struct RastPort *, WORD, WORD, WORD, WORD, UBYTE)) \
    M(92, OrRegionRegion, BOOL(const struct Region *, struct Region *)) \
    M(93, AndRegionRegion, BOOL(const struct Region *, struct Region *)) \
    M(94, XorRegionRegion, BOOL(const struct Region *, struct Region *)) \
    /* colour maps and pens */ \
    M(95, GetColorMap, struct ColorMap *(LONG)) \
    M(96, FreeColorMap, void(struct ColorMap *)) \
    M(97, ScrollViewport, void(struct ViewPort *)) \
    M(98, SetRGB4, void(struct ViewPort *, LONG, ULONG, ULONG, ULONG)) \
    M(99, GetRGB4, ULONG(struct ColorMap *, LONG)) \
    M(100, BlitBitMapToRastPort, void(const struct BitMap *, WORD, WORD, struct RastPort *, WORD, WORD, WORD, WORD, UBYTE)) \
    M(101, LoadRGB4, void(struct ViewPort *, const UWORD *, WORD)) \
    M(102, SetRGB4CM, void(struct ColorMap *, WORD, UBYTE, UBYTE, UBYTE)) \
    M(103, LoadRGB32, void(struct ViewPort *, const ULONG *)) \
    M(104, SetRGB32CM, void(struct ColorMap *, ULONG, ULONG, ULONG, ULONG)) \
    M(105, BlitMaskedToRastPort, void(const struct BitMap *, WORD, WORD, struct RastPort *, WORD, WORD, WORD, WORD, UBYTE, const UBYTE *)) \
    M(106, ObtainPen, LONG(struct ColorMap *, ULONG, ULONG, ULONG, ULONG, ULONG)) \
    M(107, ReleasePen, void(struct ColorMap *, ULONG)) \
    M(108, TryLockLayerDirect, BOOL(struct Layer *)) \
    M(109, FindColor, LONG(struct ColorMap *, ULONG, ULONG, ULONG, LONG)) \
    M(110, FindBestPenTags, LONG(struct ColorMap *, ULONG, ULONG, ULONG, ...)) \
    M(111, AttachPalExtra, LONG(struct ColorMap *, struct ViewPort *)) \
    M(112, ScaleBitMap, void(struct BitScaleArgs *)) \
    M(113, ScaleDivide, UWORD(UWORD, UWORD, UWORD)) \
    A(114, MeasureText, TextExtent, void(struct RastPort *, CONST_STRPTR, UWORD, struct TextExtent *)) \
    M(115, FitText, ULONG(struct RastPort *, CONST_STRPTR, UWORD, struct TextExtent *, const struct TextExtent *, LONG, UWORD, UWORD)) \
    /* graphics nodes, monitors and the display database */ \
    M(116, GfxNew, struct ExtendedNode *(ULONG)) \
    M(117, GfxFree, void(struct ExtendedNode *)) \
    M(118, GfxAssociate, void(CONST_APTR, struct ExtendedNode *)) \
    M(119, GfxLookUp, struct ExtendedNode *(CONST_APTR)) \
    M(120, VideoControl, ULONG(struct ColorMap *, struct TagItem *)) \
    M(121, VideoControlTags, ULONG(struct ColorMap *, ...)) \
    M(122, OpenMonitor, struct MonitorSpec *(CONST_STRPTR, ULONG)) \
    M(123, CloseMonitor, LONG(struct MonitorSpec *)) \
    M(124, AddDisplayData, ULONG(DisplayInfoHandle, APTR, ULONG, ULONG, ULONG)) \
    A(125, SetDisplayData, SetDisplayInfoData, ULONG(DisplayInfoHandle, APTR, ULONG, ULONG, ULONG)) \
    A(126, GetDisplayData, GetDisplayInfoData, ULONG(DisplayInfoHandle, APTR, ULONG, ULONG, ULONG)) \
    M(127, FindDisplayEntry, DisplayInfoHandle(ULONG)) \
    /* rows and blocks of 8-bit pens */ \
    M(128, ReadPixelRow8, LONG(struct RastPort *, UWORD, UWORD, UWORD, UBYTE *, struct RastPort *)) \
    M(129, WritePixelRow8, LONG(struct RastPort *, UWORD, UWORD, UWORD, UBYTE *, struct RastPort *)) \
    M(130, ReadPixelBlock8, LONG(struct RastPort *, UWORD, UWORD, UWORD, UWORD, UBYTE *, struct RastPort *)) \
    M(131, WritePixelBlock8, LONG(struct RastPort *, UWORD, UWORD, UWORD, UWORD, UBYTE *, struct RastPort *)) \
    M(132, NextDisplayId, ULONG(ULONG)) \
    M(133, GetVPModeID, ULONG(const struct ViewPort *)) \
    M(134, ModeNotAvailable, ULONG(ULONG)) \
    M(135, SetChipRevision, ULONG(ULONG)) \
    M(136, EraseRect, void(struct RastPort *, WORD, WORD, WORD, WORD)) \
    R(137, 141) \
    M(142, FindBestPen, LONG(struct ColorMap *, ULONG, ULONG, ULONG, const struct TagItem *)) \
    R(143, 144) \
    M(145, SetRGB32, void(struct ViewPort *, ULONG, ULONG, ULONG, ULONG)) \
    R(146, 151) \
    M(152, SetPensAndMode, void(struct RastPort *, ULONG, ULONG, ULONG)) \
    M(153, GetRGB32, void(const struct ColorMap *, ULONG, ULONG, ULONG *)) \
    M(154, BlitTagList, LONG(const struct TagItem *)) \
    R(155, 155) \
    /* bitmaps */ \
    M(156, AllocBitMap, struct BitMap *(ULONG, ULONG, ULONG, ULONG, const struct BitMap *)) \
    M(157, FreeBitMap, void(struct BitMap *)) \
    R(158, 160) \
    M(161, SwapViewportBitMap, void(struct ViewPort *, struct BitMap *, struct DBufInfo *)) \
    M(162, AllocDBufInfo, struct DBufInfo *(struct ViewPort *)) \
    M(163, FreeDBufInfo, void(struct DBufInfo *)) \
    M(164, GetBitMapAttr, ULONG(const struct BitMap *, ULONG)) \
    R(165, 167) \
    M(168, SetPlaneMask, ULONG(struct RastPort *, ULONG)) \
    M(169, LimitPens, ULONG(struct RastPort *, ULONG)) \
    R(170, 172) \
    M(173, BlitBitMapTagList, LONG(const struct TagItem *)) \
    R(174, 179) \
    M(180, SetRastPortAttrs, void(struct RastPort *, const struct TagItem *)) \
    M(181, SetRastPortAttrsTags, void(struct RastPort *, ...)) \
    M(182, GetRastPortAttrs, void(struct RastPort *, const struct TagItem *)) \
    M(183, GetRastPortAttrsTags, void(struct RastPort *, ...)) \
    R(184, 184) \
    M(185, WriteChunkyBlock, void(struct RastPort *, UWORD, UWORD, UWORD, UWORD, const UBYTE *, LONG)) \
    M(186, CompositeTagList, ULONG(ULONG, struct BitMap *, struct BitMap *, const struct TagItem *)) \
    M(187, CompositeTags, ULONG(ULONG, struct BitMap *, struct BitMap *, ...)) \
    R(188, 191)

// Counts the reserved tail too: the last range ends at 191, so there are 192 slots and the struct
// takes 60 + 192 * 4 = 828 bytes. A method added in the tail, at 188 to 191, leaves this number
// alone if the reserved range shrinks by the same amount.
#define TAVRO_GRAPHICS_SLOTS 192

// M(39, Move, ...) yields a field Move that holds slot 39. The signature leaves out the interface
// pointer, which the four entries at the head of the struct spell out as Self.
#define TAVRO_GRAPHICS_MEMBER(slot, name, sig) tavro::Method<slot, struct GfxIFace, sig> name;
// The anonymous union puts both names on the same 4 bytes, so WaitNativeBlitter and WaitBlit are
// one entry, and a replacement made under one name is seen under the other. Two separate fields
// would take 8 bytes and push the slots behind them 4 bytes too far. Both members have the same
// type, slot number included. Slots 37, 114, 125 and 126 use this form.
#define TAVRO_GRAPHICS_ALIASED(slot, name, other, sig) \
    union { \
        tavro::Method<slot, struct GfxIFace, sig> name; \
        tavro::Method<slot, struct GfxIFace, sig> other; \
    };
// R(24, 28) becomes Reserved24[5], 20 bytes from offset 156 to 176, where slot 29 begins. A range
// of one slot repeats its number: R(59, 59) gives Reserved59[1].
#define TAVRO_GRAPHICS_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

// Callers reach slots by byte offset, so the fields have to follow one another without gaps.
TAVRO_PACK_BEGIN
struct GfxIFace {
    // The header before slot 0. BltBitMap, slot 4, is pinned at 76, which leaves 76 - 4 * 4 = 60
    // bytes for it.
    struct InterfaceData Data;
    // Slots 0 to 3 are written out by hand, and the table carries on from 4. Putting a further
    // entry here would shift the whole table.
    ULONG (*Obtain)(struct GfxIFace *Self);
    ULONG (*Release)(struct GfxIFace *Self);
    void (*Expunge)(struct GfxIFace *Self);
    // Returns the general Interface type and not GfxIFace, so the result needs a cast before
    // graphics methods can be called through it.
    struct Interface *(*Clone)(struct GfxIFace *Self);
    // The macros are passed in the order M, A, R of the table's parameters. The checks below pass
    // theirs in the same order, so a new kind of row needs a handler in both places.
    TAVRO_GRAPHICS_METHODS(TAVRO_GRAPHICS_MEMBER, TAVRO_GRAPHICS_ALIASED, TAVRO_GRAPHICS_RESERVED)
};
// Ends the packing before the offset checks, which declare no fields.
TAVRO_PACK_END

#define TAVRO_GRAPHICS_CHECK(slot, name, sig) TAVRO_OFFSET(GfxIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_GRAPHICS_CHECK2(slot, name, other, sig) \
    TAVRO_OFFSET(GfxIFace, name, IFACE_SLOT_OFFSET(slot)); \
    TAVRO_OFFSET(GfxIFace, other, IFACE_SLOT_OFFSET(slot));
#define TAVRO_GRAPHICS_NOCHECK(first, last)
TAVRO_GRAPHICS_METHODS(TAVRO_GRAPHICS_CHECK, TAVRO_GRAPHICS_CHECK2, TAVRO_GRAPHICS_NOCHECK)
TAVRO_LAYOUT(GfxIFace, IFACE_SLOT_OFFSET(TAVRO_GRAPHICS_SLOTS));

// Slots other modules replace or call by byte offset.
TAVRO_OFFSET(GfxIFace, BltBitMap, 76);
// The literal offset is 60 + slot * 4, here 60 + 5 * 4 = 80. It is written as a number and not
// through IFACE_SLOT_OFFSET, so that a changed slot number in the table is caught here.
TAVRO_OFFSET(GfxIFace, BlitTemplate, 80);
TAVRO_OFFSET(GfxIFace, Text, 96);
// Slot 15: 60 + 15 * 4 = 120.
TAVRO_OFFSET(GfxIFace, InsertBob, 120);
TAVRO_OFFSET(GfxIFace, DrawGelList, 132);
TAVRO_OFFSET(GfxIFace, RemoveBobNow, 144);
// Depends on the length of the reserved run 24 to 28. One pointer fewer there would bring this
// entry down to 172.
TAVRO_OFFSET(GfxIFace, StrokeEllipse, 176);
TAVRO_OFFSET(GfxIFace, ShowView, 204);
// Holds for WaitBlit as well, which shares the slot through the union. TAVRO_GRAPHICS_CHECK2 has
// already compared both names with slot 37.
TAVRO_OFFSET(GfxIFace, WaitNativeBlitter, 208);
TAVRO_OFFSET(GfxIFace, FillRaster, 212);
TAVRO_OFFSET(GfxIFace, Draw, 220);
TAVRO_OFFSET(GfxIFace, AreaEnd, 232);
TAVRO_OFFSET(GfxIFace, WaitFrame, 236);
TAVRO_OFFSET(GfxIFace, BlitClear, 256);
// Slots 50 to 54 follow one another without a gap, so the offsets run 260, 264, 268, 272, 276.
TAVRO_OFFSET(GfxIFace, FillRastRect, 260);
TAVRO_OFFSET(GfxIFace, BlitPattern, 264);
TAVRO_OFFSET(GfxIFace, GetPixel, 268);
TAVRO_OFFSET(GfxIFace, PutPixel, 272);
TAVRO_OFFSET(GfxIFace, FloodRegion, 276);
// Slot 64 lies behind the single reserved slot 59, which has to stay counted: 60 + 64 * 4 = 316.
TAVRO_OFFSET(GfxIFace, SetUpBitMap, 316);
TAVRO_OFFSET(GfxIFace, WaitBeamBelow, 324);
// The lock and its release sit side by side in slots 71 and 72. A module that replaces one with a
// lock of its own has to replace the other to match.
TAVRO_OFFSET(GfxIFace, LockLayerDirect, 344);
TAVRO_OFFSET(GfxIFace, UnlockLayerDirect, 348);
TAVRO_OFFSET(GfxIFace, AllocPlane, 384);
// Takes two ULONG sizes besides the plane, as AllocPlane does, so the owner of a plane has to
// remember its dimensions. FreeBitMap at 688 needs just the pointer.
TAVRO_OFFSET(GfxIFace, FreePlane, 388);
// Source and destination are both rastports here, while BlitBitMapToRastPort at 460 reads from a
// bare bitmap.
TAVRO_OFFSET(GfxIFace, ClipBlit, 424);
TAVRO_OFFSET(GfxIFace, ScrollViewport, 448);
TAVRO_OFFSET(GfxIFace, BlitBitMapToRastPort, 460);
// Has the parameters of BlitBitMapToRastPort plus a trailing mask pointer, so the two are not
// interchangeable as replacements.
TAVRO_OFFSET(GfxIFace, BlitMaskedToRastPort, 480);
// Unlike LockLayerDirect it returns a BOOL, so the caller has to test the result before it touches
// the layer. It lies far from the other two lock entries, in slot 108.
TAVRO_OFFSET(GfxIFace, TryLockLayerDirect, 492);
TAVRO_OFFSET(GfxIFace, ScaleBitMap, 508);
TAVRO_OFFSET(GfxIFace, ScaleDivide, 512);
// The other name of slot 114 is TextExtent, the same word as the structure's tag. Inside GfxIFace
// the field hides the plain type name, so signatures there have to say struct TextExtent, as those
// of slots 114 and 115 do.
TAVRO_OFFSET(GfxIFace, MeasureText, 516);
TAVRO_OFFSET(GfxIFace, FitText, 520);
// Slots 124 to 126 share one signature, so their parameter lists would not reveal a swapped order;
// the offsets 556, 560 and 564 do.
TAVRO_OFFSET(GfxIFace, AddDisplayData, 556);
TAVRO_OFFSET(GfxIFace, SetDisplayData, 560);
TAVRO_OFFSET(GfxIFace, GetDisplayData, 564);
TAVRO_OFFSET(GfxIFace, ReadPixelRow8, 572);
TAVRO_OFFSET(GfxIFace, WritePixelRow8, 576);
// Slot 131. ReadPixelBlock8 lies just before it at 580 and is held by the table check alone.
TAVRO_OFFSET(GfxIFace, WritePixelBlock8, 584);
TAVRO_OFFSET(GfxIFace, EraseRect, 604);
// The form with trailing tags is not in the next slot: FindBestPenTags is slot 110, at offset 500.
TAVRO_OFFSET(GfxIFace, FindBestPen, 628);
// Follows FindBestPen after the reserved slots 143 and 144: 628 + 4 + 8 = 640.
TAVRO_OFFSET(GfxIFace, SetRGB32, 640);
// The reserved run 146 to 151 fills the 24 bytes from 644 up to here.
TAVRO_OFFSET(GfxIFace, SetPensAndMode, 668);
TAVRO_OFFSET(GfxIFace, GetRGB32, 672);
// Has the same signature as BlitBitMapTagList in slot 173 but a pointer of its own, so replacing
// one leaves the other slot as it was.
TAVRO_OFFSET(GfxIFace, BlitTagList, 676);
// Slot 155 is reserved and takes offset 680, between BlitTagList and this entry.
TAVRO_OFFSET(GfxIFace, AllocBitMap, 684);
TAVRO_OFFSET(GfxIFace, FreeBitMap, 688);
// The DBufInfo argument is the type that AllocDBufInfo, in the next slot, returns for a viewport
// and FreeDBufInfo takes back.
TAVRO_OFFSET(GfxIFace, SwapViewportBitMap, 704);
TAVRO_OFFSET(GfxIFace, GetBitMapAttr, 716);
TAVRO_OFFSET(GfxIFace, SetPlaneMask, 732);
TAVRO_OFFSET(GfxIFace, LimitPens, 736);
TAVRO_OFFSET(GfxIFace, BlitBitMapTagList, 752);
// Takes a tag list; slot 181, at 784, is the form with trailing tags. The matching Get pair
// follows in slots 182 and 183.
TAVRO_OFFSET(GfxIFace, SetRastPortAttrs, 780);
// Not a drop-in for WritePixelBlock8: the buffer is const, and the last argument is a LONG where
// the other takes a second rastport.
TAVRO_OFFSET(GfxIFace, WriteChunkyBlock, 800);
TAVRO_OFFSET(GfxIFace, CompositeTagList, 804);
// The last method of the table. It ends at 812, and the four reserved slots 188 to 191 add 16
// bytes, which gives the full 828.
TAVRO_OFFSET(GfxIFace, CompositeTags, 808);

#endif
