/*
 * Declares the requester calls and checks their layout from the same list; a requester made by
 * AllocAslRequest is shown by AslRequest and given up with FreeAslRequest.
 */
#ifndef INTERFACES_ASL_H
#define INTERFACES_ASL_H
// asl.library's "main" interface: file, font and screen-mode requesters.
#include <exec/interfaces.h>
#include <libraries/asl.h>

// Requesters travel as plain APTR, so the compiler accepts a pointer of another kind without a
// word.
struct AslIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_ASL_METHODS(M, R) \
    M(4, AllocAslRequest, APTR(ULONG, const struct TagItem *)) \
    M(5, AllocAslRequestTags, APTR(ULONG, ...)) \
    M(6, FreeAslRequest, void(APTR)) \
    M(7, AslRequest, BOOL(APTR, const struct TagItem *)) \
    M(8, AslRequestTags, BOOL(APTR, ...)) \
    M(9, AbortAslRequest, void(APTR)) \
    R(10, 11)

// Slots 0 to 3 hold the fixed calls, 4 to 9 the methods, 10 and 11 are kept free: 12 in all.
#define TAVRO_ASL_SLOTS 12

#define TAVRO_ASL_MEMBER(slot, name, sig) tavro::Method<slot, struct AslIFace, sig> name;
#define TAVRO_ASL_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct AslIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct AslIFace *Self);
    ULONG (*Release)(struct AslIFace *Self);
    void (*Expunge)(struct AslIFace *Self);
    struct Interface *(*Clone)(struct AslIFace *Self);
    TAVRO_ASL_METHODS(TAVRO_ASL_MEMBER, TAVRO_ASL_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_ASL_CHECK(slot, name, sig) TAVRO_OFFSET(AslIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_ASL_NOCHECK(first, last)
TAVRO_ASL_METHODS(TAVRO_ASL_CHECK, TAVRO_ASL_NOCHECK)
TAVRO_LAYOUT(AslIFace, IFACE_SLOT_OFFSET(TAVRO_ASL_SLOTS));

#endif
