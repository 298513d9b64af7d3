#ifndef INTERFACES_MIRABEL_H
#define INTERFACES_MIRABEL_H
// "mirabel.library": runs 68k code translated into PowerPC code. The platform's 68k
// emulation registers the 68k address ranges that may be translated, makes one context
// per task and enters 68k code through JITEnter. The interface is the platform's, as its
// 68k emulation calls it (it opens the library by name); the library implements it.
#include <exec/interfaces.h>
#include <utility/tagitem.h>

#define MIRABELNAME "mirabel.library"
#define MIRABEL_VERSION 53

struct JITContext;
struct JITIFace;

// Tags of JITGetSegments
#define JITTAG_Enable 0x8000000BUL      // BOOL: the context's enabled flag
#define JITTAG_GetEnable 0x8000000CUL   // ULONG *: receives the enabled flag
#define JITTAG_GetSegments 0x8000000DUL // struct JITSegmentInfo **: receives a new array (FreeVec it), or NULL

TAVRO_PACK_BEGIN
// One registered range; the array ends with a record of three zero words.
struct JITSegmentInfo {
    ULONG start; // +0
    ULONG end;   // +4 start + length
    ULONG flags; // +8
};
TAVRO_PACK_END
TAVRO_LAYOUT(JITSegmentInfo, 12);

// JITLookup and JITEnter take and return their values in fixed registers; they are not
// callable as C functions. JITEnter: r3 = any value (handed back), r4 = 68k PC,
// r5 = context, r6/r7/r8 = D0-D7, A0-A7, FP0-FP7, r9 = CCR byte, r16 = FPU constant
// table. It returns with the 68k state stored back, r3 as given, r18 = 0 and r11 = exit
// code, r14 = exit PC - 2 (r10 = vector for code 9), or r18 = the PC the caller must go on
// at (r14 then the caller's own); all other registers the platform's calling convention
// keeps are the caller's again.
#define TAVRO_MIRABEL_METHODS(M, R) \
    M(4, JITCreateContext, struct JITContext *()) \
    M(5, JITLookup, void()) \
    M(6, JITEnter, void()) \
    M(7, JITDeleteContext, void(struct JITContext *)) \
    M(8, JITNop, ULONG()) \
    M(9, JITAddSegment, void(ULONG, ULONG, ULONG)) \
    M(10, JITRemSegment, void(ULONG, ULONG)) \
    M(11, JITGetSegments, ULONG(struct JITContext *, const struct TagItem *)) \
    M(12, JITGetSegmentsTags, ULONG(struct JITContext *, ...))

#define TAVRO_MIRABEL_SLOTS 13

#define TAVRO_MIRABEL_MEMBER(slot, name, sig) tavro::Method<slot, struct JITIFace, sig> name;
#define TAVRO_MIRABEL_NONE(first, last)
TAVRO_PACK_BEGIN
struct JITIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct JITIFace *);
    ULONG (*Release)(struct JITIFace *);
    void (*Expunge)(struct JITIFace *);
    struct Interface *(*Clone)(struct JITIFace *);
    TAVRO_MIRABEL_METHODS(TAVRO_MIRABEL_MEMBER, TAVRO_MIRABEL_NONE)
};
TAVRO_PACK_END
#define TAVRO_MIRABEL_CHECK(slot, name, sig) TAVRO_OFFSET(JITIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_MIRABEL_METHODS(TAVRO_MIRABEL_CHECK, TAVRO_MIRABEL_NONE)
TAVRO_LAYOUT(JITIFace, IFACE_SLOT_OFFSET(TAVRO_MIRABEL_SLOTS));
TAVRO_OFFSET(JITIFace, JITCreateContext, 76);
TAVRO_OFFSET(JITIFace, JITGetSegmentsTags, 108);

#endif
