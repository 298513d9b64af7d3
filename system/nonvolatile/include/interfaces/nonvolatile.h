/*
 * Describes the library's interface once, as a table of slot number, name and signature, and
 * expands that table twice. The first expansion declares the members of the packed structure, the
 * second checks that each one stands at the offset of its slot. Callers reach the functions by
 * position, so a new call needs a new slot at the end and a larger slot count.
 */
#ifndef INTERFACES_NONVOLATILE_H
#define INTERFACES_NONVOLATILE_H
// "nonvolatile.library": small named text settings kept over power cycles.
#include <exec/interfaces.h>

#define NONVOLATILENAME "nonvolatile.library"
#define NONVOLATILE_VERSION 53

struct NonvolatileIFace;
// Slots 4-10 are the older store's operations, kept as placeholders.
#define TAVRO_NONVOLATILE_METHODS(M, R) \
    M(4, OldGetCopy, ULONG()) \
    M(5, OldFreeData, void()) \
    M(6, OldStoreData, ULONG()) \
    M(7, OldDeleteData, ULONG()) \
    M(8, OldGetInfo, ULONG()) \
    M(9, OldGetList, ULONG()) \
    M(10, OldSetProtection, ULONG()) \
    M(11, NVSetVariable, ULONG(CONST_STRPTR name, CONST_STRPTR value)) \
    M(12, NVGetVariable, STRPTR(CONST_STRPTR name)) \
    M(13, NVFreeVariable, void(STRPTR copy))

#define TAVRO_NONVOLATILE_SLOTS 14

#define TAVRO_NONVOLATILE_MEMBER(slot, name, sig) tavro::Method<slot, struct NonvolatileIFace, sig> name;
#define TAVRO_NONVOLATILE_NONE(first, last)
TAVRO_PACK_BEGIN
struct NonvolatileIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct NonvolatileIFace *);
    ULONG (*Release)(struct NonvolatileIFace *);
    void (*Expunge)(struct NonvolatileIFace *);
    struct Interface *(*Clone)(struct NonvolatileIFace *);
    TAVRO_NONVOLATILE_METHODS(TAVRO_NONVOLATILE_MEMBER, TAVRO_NONVOLATILE_NONE)
};
TAVRO_PACK_END
#define TAVRO_NONVOLATILE_CHECK(slot, name, sig) TAVRO_OFFSET(NonvolatileIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_NONVOLATILE_METHODS(TAVRO_NONVOLATILE_CHECK, TAVRO_NONVOLATILE_NONE)
TAVRO_LAYOUT(NonvolatileIFace, IFACE_SLOT_OFFSET(TAVRO_NONVOLATILE_SLOTS));
// Slots are four bytes apart, so 104 for slot 11 puts slot 0 at 60. The literal numbers also catch
// a change in the slot formula itself.
TAVRO_OFFSET(NonvolatileIFace, NVSetVariable, 104);
TAVRO_OFFSET(NonvolatileIFace, NVGetVariable, 108);
TAVRO_OFFSET(NonvolatileIFace, NVFreeVariable, 112);

#endif
