#ifndef INTERFACES_OMBRAAPI_H
#define INTERFACES_OMBRAAPI_H
// The "main" interface of the graphics programming library "OmbraAPI.library": the
// platform's stand-in holds its bitmap calls (slots 4 and 5) and the board query (slots
// 38 and 39); the other slots answer 0.
#include <exec/interfaces.h>
#include <graphics/gfx.h>
#include <utility/tagitem.h>

struct OmbraAPIIFace;

// ApiAllocBitMap flags
#define OMBBMF_CLEAR 0x0001
#define OMBBMF_DISPLAYABLE 0x0002
#define OMBBMF_OPTION12 0x1000 // allocation options of the graphics core, accepted and
#define OMBBMF_OPTION15 0x8000 // needed by nothing on this platform

// Pixel formats by their numbers (ApiAllocBitMap's last argument).
#define OMBPF_PLNR4 0
#define OMBPF_CLUT8 1
#define OMBPF_RGB24 2
#define OMBPF_BGR24 3
#define OMBPF_RGB16PC 4
#define OMBPF_RGB15PC 5
#define OMBPF_ARGB32 6
#define OMBPF_ABGR32 7
#define OMBPF_RGBA32 8
#define OMBPF_BGRA32 9
#define OMBPF_RGB16 10
#define OMBPF_RGB15 11
#define OMBPF_BGR16PC 12
#define OMBPF_BGR15PC 13
#define OMBPF_ALPHA8 21

// ApiQueryBoardTagList tags: the answer is stored at the tag's address; texts stay the
// graphics core's (or the library's).
#define OMBBQ_BoardName 0x80050061      // CONST_STRPTR
#define OMBBQ_Unimplemented 0x80050062  // CONST_STRPTR "not yet implemented"
#define OMBBQ_MemorySize 0x80050064     // ULONG, bytes
#define OMBBQ_FormatMask 0x80050068     // ULONG, one bit per pixel format
#define OMBBQ_CardDriverName 0x8005007A // CONST_STRPTR
#define OMBBQ_ChipDriverName 0x8005007B // CONST_STRPTR
#define OMBBQ_MemoryWindow 0x8005007C   // ULONG[2]: offset and size
#define OMBBQ_BoardType 0x80050161      // ULONG

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_OMBRAAPI_METHODS(M, R) \
    M(4, ApiAllocBitMap, struct BitMap *(ULONG width, ULONG height, ULONG depth, ULONG flags, \
                                         struct BitMap *friendBitMap, ULONG pixelFormat)) \
    M(5, ApiFreeBitMap, void(struct BitMap *)) \
    R(6, 37) \
    M(38, ApiQueryBoardTagList, LONG(ULONG board, struct TagItem *tags)) \
    M(39, ApiQueryBoardTags, LONG(ULONG board, ...)) \
    R(40, 42)

#define TAVRO_OMBRAAPI_SLOTS 43

#define TAVRO_OMBRAAPI_MEMBER(slot, name, sig) tavro::Method<slot, struct OmbraAPIIFace, sig> name;
#define TAVRO_OMBRAAPI_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct OmbraAPIIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct OmbraAPIIFace *Self);
    ULONG (*Release)(struct OmbraAPIIFace *Self);
    void (*Expunge)(struct OmbraAPIIFace *Self);
    struct Interface *(*Clone)(struct OmbraAPIIFace *Self);
    TAVRO_OMBRAAPI_METHODS(TAVRO_OMBRAAPI_MEMBER, TAVRO_OMBRAAPI_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_OMBRAAPI_CHECK(slot, name, sig) TAVRO_OFFSET(OmbraAPIIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_OMBRAAPI_NOCHECK(first, last)
TAVRO_OMBRAAPI_METHODS(TAVRO_OMBRAAPI_CHECK, TAVRO_OMBRAAPI_NOCHECK)
TAVRO_LAYOUT(OmbraAPIIFace, IFACE_SLOT_OFFSET(TAVRO_OMBRAAPI_SLOTS));
TAVRO_OFFSET(OmbraAPIIFace, ApiAllocBitMap, 76);
TAVRO_OFFSET(OmbraAPIIFace, ApiFreeBitMap, 80);
TAVRO_OFFSET(OmbraAPIIFace, ApiQueryBoardTagList, 212);
TAVRO_OFFSET(OmbraAPIIFace, ApiQueryBoardTags, 216);

#endif
