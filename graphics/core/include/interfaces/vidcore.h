#ifndef INTERFACES_VIDCORE_H
#define INTERFACES_VIDCORE_H
// vidcore.library's "main" interface, version 1. Slot k sits at byte 60 + 4k; every slot
// keeps its place, also those that hold no function yet.
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <vidcore/records.h>
#include <vidcore/board.h>

struct VidcoreIFace;

// Tool types for InitBoard: a NULL-terminated array of "NAME=value" strings. When they
// are given, every setting comes from them; otherwise from the tags below.
#define VCBT_ToolTypes 0x8000415C
#define VCBT_SettingsFile 0x80004150 // path of the settings file
#define VCBT_SoftSprite 0x8000414D   // booleans, each for its tool type
#define VCBT_BigSprite 0x8000414E
#define VCBT_BorderBlank 0x8000414F
#define VCBT_DisplayChain 0x80004151
#define VCBT_IgnoreMask 0x80004152
#define VCBT_NoPlanar2Chunky 0x80004153
#define VCBT_NoBlitter 0x80004154
#define VCBT_Quiet 0x80004155

// M(slot, name, signature); R(first, last) marks slots whose functions come later.
#define TAVRO_VIDCORE_METHODS(M, R) \
    M(4, InitBoard, struct BoardContext *(CONST_STRPTR, const struct TagItem *)) \
    M(5, InitBoardTags, struct BoardContext *(CONST_STRPTR, ...)) \
    M(6, CreateScreenModes, ULONG(struct BoardContext *)) \
    M(7, Unused7, ULONG()) \
    M(8, Unused8, ULONG()) \
    M(9, Unused9, ULONG()) \
    M(10, FindBitMapRecord, struct BoardBitMap *(const struct BitMap *)) \
    M(11, AllocBitMapRecord, struct BoardBitMap *()) \
    M(12, AddBitMapRecord, void(struct BoardBitMap *)) \
    M(13, RemBitMapRecord, void(struct BoardBitMap *)) \
    M(14, FillSurfaceRect, void(const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG, ULONG, ULONG)) \
    M(15, InvertSurfaceRect, void(const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG, ULONG)) \
    M(16, CopySurfaceRect, void(const SurfaceInfo *, LONG, LONG, LONG, LONG, LONG, LONG, ULONG, ULONG)) \
    R(17, 19) \
    M(20, LockRender, struct PriLockNode *(ULONG)) \
    M(21, UnlockRender, void(struct PriLockNode *)) \
    R(22, 22) \
    M(23, DrawSurfaceTemplate, void(const SurfaceInfo *, const Template *, LONG, LONG, LONG, LONG, ULONG, ULONG)) \
    R(24, 26) \
    M(27, DrawSurfacePattern, void(const SurfaceInfo *, const Pattern *, LONG, LONG, LONG, LONG, ULONG, ULONG)) \
    M(28, DrawSurfaceLine, void(const SurfaceInfo *, const LineInfo *, ULONG, ULONG)) \
    M(29, BlitSurfaceRect, void(const SurfaceInfo *, const SurfaceInfo *, LONG, LONG, LONG, LONG, LONG, LONG, ULONG, \
                                ULONG)) \
    M(30, AllocVideoMemory, ULONG(struct BoardContext *, ULONG, LONG, LONG)) \
    M(31, FreeVideoMemory, ULONG(struct BoardContext *, ULONG)) \
    R(32, 36) \
    M(37, AllocBitMapTagList, struct BitMap *(struct BoardContext *, ULONG, ULONG, const struct TagItem *)) \
    R(38, 38) \
    M(39, FreeBitMapTagList, ULONG(struct BoardContext *, struct BitMap *, const struct TagItem *)) \
    R(40, 40) \
    M(41, GetBitMapAttr, ULONG(struct BoardContext *, struct BitMap *, ULONG)) \
    R(42, 43) \
    M(44, FindDisplayRecord, struct DisplayRecord *(ULONG)) \
    M(45, AddDisplayRecord, void(struct DisplayRecord *)) \
    M(46, Unused46, ULONG()) \
    R(47, 49) \
    M(50, FindKeyValue, ULONG(APTR)) \
    M(51, AddKeyValue, ULONG(APTR, ULONG)) \
    M(52, RemKeyValue, ULONG(APTR)) \
    M(53, ObtainRenderLock, ULONG(struct PriLockNode *, ULONG)) \
    M(54, ReleaseRenderLock, void(struct PriLockNode *)) \
    R(55, 57) \
    M(58, Unused58, ULONG()) \
    M(59, Unused59, ULONG()) \
    R(60, 74) \
    M(75, AddDirtyRect, void(struct BoardBitMap *, WORD, WORD, WORD, WORD)) \
    R(76, 80)

// Slot 81 is the vector's end marker.
#define TAVRO_VIDCORE_SLOTS 81

#define TAVRO_VIDCORE_MEMBER(slot, name, sig) tavro::Method<slot, struct VidcoreIFace, sig> name;
#define TAVRO_VIDCORE_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct VidcoreIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct VidcoreIFace *Self);
    ULONG (*Release)(struct VidcoreIFace *Self);
    void (*Expunge)(struct VidcoreIFace *Self);
    struct Interface *(*Clone)(struct VidcoreIFace *Self);
    TAVRO_VIDCORE_METHODS(TAVRO_VIDCORE_MEMBER, TAVRO_VIDCORE_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_VIDCORE_CHECK(slot, name, sig) TAVRO_OFFSET(VidcoreIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_VIDCORE_NOCHECK(first, last)
TAVRO_VIDCORE_METHODS(TAVRO_VIDCORE_CHECK, TAVRO_VIDCORE_NOCHECK)
TAVRO_LAYOUT(VidcoreIFace, IFACE_SLOT_OFFSET(TAVRO_VIDCORE_SLOTS));
TAVRO_OFFSET(VidcoreIFace, InitBoard, 76);
TAVRO_OFFSET(VidcoreIFace, FillSurfaceRect, 116);
TAVRO_OFFSET(VidcoreIFace, LockRender, 140);
TAVRO_OFFSET(VidcoreIFace, BlitSurfaceRect, 176);
TAVRO_OFFSET(VidcoreIFace, GetBitMapAttr, 224);
TAVRO_OFFSET(VidcoreIFace, ObtainRenderLock, 272);
TAVRO_OFFSET(VidcoreIFace, AddDirtyRect, 360);

#endif
