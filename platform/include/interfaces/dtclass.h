#ifndef INTERFACES_DTCLASS_H
#define INTERFACES_DTCLASS_H
// The "main" interface of a datatype class library ("datatypes/<name>.datatype"): it
// hands out the class it brings, so the class can be used without its public name.
#include <exec/interfaces.h>
#include <intuition/classes.h>

struct DTClassIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_DTCLASS_METHODS(M, R) \
    M(4, ObtainClassPointer, struct IClass *()) \
    R(5, 7)

#define TAVRO_DTCLASS_SLOTS 8

#define TAVRO_DTCLASS_MEMBER(slot, name, sig) tavro::Method<slot, struct DTClassIFace, sig> name;
#define TAVRO_DTCLASS_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct DTClassIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct DTClassIFace *Self);
    ULONG (*Release)(struct DTClassIFace *Self);
    void (*Expunge)(struct DTClassIFace *Self);
    struct Interface *(*Clone)(struct DTClassIFace *Self);
    TAVRO_DTCLASS_METHODS(TAVRO_DTCLASS_MEMBER, TAVRO_DTCLASS_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_DTCLASS_CHECK(slot, name, sig) TAVRO_OFFSET(DTClassIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_DTCLASS_NOCHECK(first, last)
TAVRO_DTCLASS_METHODS(TAVRO_DTCLASS_CHECK, TAVRO_DTCLASS_NOCHECK)
TAVRO_LAYOUT(DTClassIFace, IFACE_SLOT_OFFSET(TAVRO_DTCLASS_SLOTS));

#endif
