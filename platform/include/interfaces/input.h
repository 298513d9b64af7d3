#ifndef INTERFACES_INPUT_H
#define INTERFACES_INPUT_H
// input.device's "main" interface. Reach it with
// GetInterface((struct Library *)request->io_Device, "main", 1, NULL).
//   ReadQualifier()   the qualifier word the last event left, masked with 0x70FF
#include <exec/interfaces.h>
#include <devices/input.h>

struct InputIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_INPUT_METHODS(M, R) \
    M(4, ReadQualifier, UWORD())

#define TAVRO_INPUT_SLOTS 5

#define TAVRO_INPUT_MEMBER(slot, name, sig) tavro::Method<slot, struct InputIFace, sig> name;
#define TAVRO_INPUT_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct InputIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct InputIFace *Self);
    ULONG (*Release)(struct InputIFace *Self);
    void (*Expunge)(struct InputIFace *Self);
    struct Interface *(*Clone)(struct InputIFace *Self);
    TAVRO_INPUT_METHODS(TAVRO_INPUT_MEMBER, TAVRO_INPUT_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_INPUT_CHECK(slot, name, sig) TAVRO_OFFSET(InputIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_INPUT_NOCHECK(first, last)
TAVRO_INPUT_METHODS(TAVRO_INPUT_CHECK, TAVRO_INPUT_NOCHECK)
TAVRO_LAYOUT(InputIFace, IFACE_SLOT_OFFSET(TAVRO_INPUT_SLOTS));
static_assert(IFACE_SLOT_OFFSET(4) == 76, "ReadQualifier is the first method");

#endif
