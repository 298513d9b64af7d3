/*
 * Defines the binary layout of vidcore's function vector and the tags its board set-up accepts.
 * One slot list drives both the struct and its checks: each row becomes a typed member or a run of
 * reserved pointers, then the named rows are expanded again to compare the member's offset with
 * its slot number. Callers depend on these byte positions, so a new function takes a reserved slot
 * or goes at the end, and existing rows keep their numbers. Board set-up, bitmap records, surface
 * drawing and locking are all reached through this one vector.
 */
#ifndef INTERFACES_VIDCORE_H
#define INTERFACES_VIDCORE_H
// vidcore.library's "main" interface, version 1. Slot k sits at byte 60 + 4k; every slot
// keeps its place, also those that hold no function yet.
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <vidcore/records.h>
#include <vidcore/board.h>
#include <vidcore/bitmap_tags.h>

struct VidcoreIFace;
// The slot list uses screens and rastports only through pointers, so these declarations are enough
// and the headers that define them need not be included here.
struct Screen;
struct RastPort;

// Tool types for InitBoard: a NULL-terminated array of "NAME=value" strings. When they
// are given, every setting comes from them; otherwise from the tags below.
#define VCBT_ToolTypes 0x8000415C
// Ends up as the settingsFile field of BoardOptions, where an empty string means that no file is
// read. Its value lies between those of the BorderBlank and DisplayChain tags, so the values do
// not follow the order of the lines.
#define VCBT_SettingsFile 0x80004150 // path of the settings file
#define VCBT_SoftSprite 0x8000414D   // booleans, each for its tool type
#define VCBT_BigSprite 0x8000414E
// Has a third state besides on and off: BOPT_BORDERBLANK is two bits wide, and 0x8 alone records
// that the setting was not given. Code that reads it has to compare the whole field instead of
// testing for nonzero.
#define VCBT_BorderBlank 0x8000414F
#define VCBT_DisplayChain 0x80004151
#define VCBT_IgnoreMask 0x80004152
#define VCBT_NoPlanar2Chunky 0x80004153
#define VCBT_NoBlitter 0x80004154
// The last of the switches that have a tag here. Options such as BOPT_OVERCLOCK or
// BOPT_NOINTERRUPT have a bit in the option word but no tag in this list.
#define VCBT_Quiet 0x80004155

// The slot list, in slot order: CALL(slot, 68k offset, name, signature) for a call of
// vidcore's, LATER(...) for a named call whose function comes later (it answers 0), and
// NONE(first, last, 68k offset) for slots without a call yet. The 68k offset is that of
// the row's first slot, 0 when it has no 68k entry (varargs forms, slot 59, slots from
// 63 on). Both of vidcore's vectors are built from this list alone.
#define TAVRO_VIDCORE_METHODS(CALL, LATER, NONE) \
    CALL(4, -30, InitBoard, struct BoardContext *(CONST_STRPTR, const struct TagItem *)) \
    CALL(5, 0, InitBoardTags, struct BoardContext *(CONST_STRPTR, ...)) \
    CALL(6, -36, CreateScreenModes, ULONG(struct BoardContext *)) \
    CALL(7, -42, Unused7, ULONG()) \
    CALL(8, -48, Unused8, ULONG()) \
    CALL(9, -54, Unused9, ULONG()) \
    CALL(10, -60, FindBitMapRecord, struct BoardBitMap *(const struct BitMap *)) \
    CALL(11, -66, AllocBitMapRecord, struct BoardBitMap *()) \
    CALL(12, -72, AddBitMapRecord, void(struct BoardBitMap *)) \
    CALL(13, -78, RemBitMapRecord, void(struct BoardBitMap *)) \
    CALL(14, -84, FillSurfaceRect, void(const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG, ULONG, ULONG)) \
    CALL(15, -90, InvertSurfaceRect, void(const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG, ULONG)) \
    CALL(16, -96, CopySurfaceRect, void(const SurfaceInfo *, LONG, LONG, LONG, LONG, LONG, LONG, ULONG, ULONG)) \
    CALL(17, -102, CopyRectOut, void(struct BoardContext *, struct BoardBitMap *, const WORD *, LONG, LONG)) \
    CALL(18, -108, CopyRectIn, void(struct BoardContext *, struct BoardBitMap *, const WORD *, LONG, LONG)) \
    CALL(19, -114, DrawSoftPointer, void(struct BoardContext *, struct BoardBitMap *)) \
    CALL(20, -120, LockRender, struct PriLockNode *(ULONG)) \
    CALL(21, -126, UnlockRender, void(struct PriLockNode *)) \
    CALL(22, -132, EncodeColorComponents, ULONG(ULONG, ULONG, ULONG, ULONG)) \
    CALL(23, -138, DrawSurfaceTemplate, \
         void(const SurfaceInfo *, const Template *, LONG, LONG, LONG, LONG, ULONG, ULONG)) \
    CALL(24, -144, SetMonitoolMode, ULONG(struct ModeTiming *, ULONG)) \
    CALL(25, -150, DrawSurfaceEllipse, void(const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG, ULONG, ULONG)) \
    CALL(26, -156, InvertSurfaceEllipse, void(const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG, ULONG)) \
    CALL(27, -162, DrawSurfacePattern, \
         void(const SurfaceInfo *, const Pattern *, LONG, LONG, LONG, LONG, ULONG, ULONG)) \
    CALL(28, -168, DrawSurfaceLine, void(const SurfaceInfo *, const LineInfo *, ULONG, ULONG)) \
    CALL(29, -174, BlitSurfaceRect, \
         void(const SurfaceInfo *, const SurfaceInfo *, LONG, LONG, LONG, LONG, LONG, LONG, ULONG, ULONG)) \
    CALL(30, -180, AllocVideoMemory, ULONG(struct BoardContext *, ULONG, LONG, LONG)) \
    CALL(31, -186, FreeVideoMemory, ULONG(struct BoardContext *, ULONG)) \
    CALL(32, -192, CreateOverlayTagList, struct OverlayNode *(struct Screen *, ULONG, const struct TagItem *)) \
    CALL(33, 0, CreateOverlayTags, struct OverlayNode *(struct Screen *, ULONG, ...)) \
    CALL(34, -198, DeleteOverlay, LONG(struct OverlayNode *)) \
    CALL(35, -204, SetOverlayAttrsTagList, ULONG(struct OverlayNode *, const struct TagItem *)) \
    CALL(36, 0, SetOverlayAttrs, ULONG(struct OverlayNode *, ...)) \
    CALL(37, -210, AllocBitMapTagList, struct BitMap *(struct BoardContext *, ULONG, ULONG, const struct TagItem *)) \
    CALL(38, 0, AllocBitMapTags, struct BitMap *(struct BoardContext *, ULONG, ULONG, ...)) \
    CALL(39, -216, FreeBitMapTagList, ULONG(struct BoardContext *, struct BitMap *, const struct TagItem *)) \
    CALL(40, 0, FreeBitMapTags, ULONG(struct BoardContext *, struct BitMap *, ...)) \
    CALL(41, -222, GetBitMapAttr, ULONG(struct BoardContext *, struct BitMap *, ULONG)) \
    CALL(42, -228, GetOverlayAttrsTagList, ULONG(struct OverlayNode *, const struct TagItem *)) \
    CALL(43, 0, GetOverlayAttrs, ULONG(struct OverlayNode *, ...)) \
    CALL(44, -234, FindDisplayRecord, struct DisplayRecord *(ULONG)) \
    CALL(45, -240, AddDisplayRecord, void(struct DisplayRecord *)) \
    CALL(46, -246, Unused46, ULONG()) \
    CALL(47, -252, DoPixelHookClipped, void(struct RastPort *, LONG, LONG, APTR)) \
    CALL(48, -258, DoRectHookClipped, void(struct RastPort *, LONG, LONG, LONG, LONG, APTR)) \
    CALL(49, -264, WritePixelArrayClipped, \
         void(APTR, LONG, LONG, struct RastPort *, LONG, LONG, LONG, LONG, APTR)) \
    CALL(50, -270, FindKeyValue, ULONG(APTR)) \
    CALL(51, -276, AddKeyValue, ULONG(APTR, ULONG)) \
    CALL(52, -282, RemKeyValue, ULONG(APTR)) \
    CALL(53, -288, ObtainRenderLock, ULONG(struct PriLockNode *, ULONG)) \
    CALL(54, -294, ReleaseRenderLock, void(struct PriLockNode *)) \
    CALL(55, -300, WriteSurfacePixel, void(APTR, LONG, LONG, LONG, ULONG, ULONG)) \
    CALL(56, -306, ReadSurfacePixel, ULONG(CONST_APTR, LONG, LONG, LONG, ULONG)) \
    CALL(57, -312, ExtractColorPlane, \
         ULONG(const SurfaceInfo *, LONG, LONG, UBYTE *, LONG, LONG, LONG, LONG, ULONG, ULONG)) \
    CALL(58, -318, Unused58, ULONG()) \
    CALL(59, 0, Unused59, ULONG()) \
    NONE(60, 62, -324) \
    NONE(63, 72, 0) \
    CALL(73, 0, EncodeColor, ULONG(ULONG, ULONG)) \
    CALL(74, 0, GetBitMapSurface, ULONG(SurfaceInfo *, struct BitMap *)) \
    CALL(75, 0, AddDirtyRect, void(struct BoardBitMap *, WORD, WORD, WORD, WORD)) \
    NONE(76, 78, 0) \
    CALL(79, 0, LockBitMapSurface, ULONG(struct BitMap *, ULONG, SurfaceInfo *, ULONG)) \
    CALL(80, 0, UnlockBitMapSurface, void(struct BitMap *, ULONG))

// Slot 81 is the vector's end marker.
#define TAVRO_VIDCORE_SLOTS 81

// The signature in a row leaves out the interface pointer, which is given to the member as a type;
// the functions behind the slots take it as their first parameter. The struct is still incomplete
// where this is expanded, so the member type may only use it through pointers. The 68k offset
// plays no part in this layout.
#define TAVRO_VIDCORE_MEMBER(slot, offset68k, name, sig) tavro::Method<slot, struct VidcoreIFace, sig> name;
// Both ends are included: slots 60 to 62 become Reserved60[3], which is 12 bytes from 300 to 311,
// and slot 63 follows at 312. To put a call into the middle of a run, split the run around it: a
// call in slot 64 needs a run 63 to 63 before it and one from 65 to 72 after it.
#define TAVRO_VIDCORE_RESERVED(first, last, offset68k) APTR Reserved##first[(last) - (first) + 1];

// Packing keeps padding out, because a slot's place is computed from its number alone and a single
// gap would shift each member behind it.
TAVRO_PACK_BEGIN
struct VidcoreIFace {
    // Fills the 60 bytes before slot 0, which is where the 60 in the slot formula comes from.
    struct InterfaceData Data;
    // The four members from here to Clone are slots 0 to 3, at bytes 60 to 72. They are written
    // out by hand, so the list has to start at slot 4.
    ULONG (*Obtain)(struct VidcoreIFace *Self);
    ULONG (*Release)(struct VidcoreIFace *Self);
    void (*Expunge)(struct VidcoreIFace *Self);
    struct Interface *(*Clone)(struct VidcoreIFace *Self);
    // The member macro is passed twice so that a LATER row takes up the same space as a CALL row;
    // turning one into the other moves nothing.
    TAVRO_VIDCORE_METHODS(TAVRO_VIDCORE_MEMBER, TAVRO_VIDCORE_MEMBER, TAVRO_VIDCORE_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_VIDCORE_CHECK(slot, offset68k, name, sig) TAVRO_OFFSET(VidcoreIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_VIDCORE_NOCHECK(first, last, offset68k)
TAVRO_VIDCORE_METHODS(TAVRO_VIDCORE_CHECK, TAVRO_VIDCORE_CHECK, TAVRO_VIDCORE_NOCHECK)
TAVRO_LAYOUT(VidcoreIFace, IFACE_SLOT_OFFSET(TAVRO_VIDCORE_SLOTS));
// The checks generated from the list only prove that it agrees with itself: a row inserted with
// all later rows renumbered would still pass them. These written-out numbers would then fail. Here
// slot 4 gives 60 + 4 * 4 = 76.
TAVRO_OFFSET(VidcoreIFace, InitBoard, 76);
TAVRO_OFFSET(VidcoreIFace, FillSurfaceRect, 116);
TAVRO_OFFSET(VidcoreIFace, LockRender, 140);
TAVRO_OFFSET(VidcoreIFace, BlitSurfaceRect, 176);
TAVRO_OFFSET(VidcoreIFace, GetBitMapAttr, 224);
TAVRO_OFFSET(VidcoreIFace, ObtainRenderLock, 272);
// Lies behind the reserved runs 60 to 62 and 63 to 72, so it also confirms their lengths: 60 + 4 *
// 75 = 360.
TAVRO_OFFSET(VidcoreIFace, AddDirtyRect, 360);

#endif
