#ifndef RESOURCES_PSC_H
#define RESOURCES_PSC_H
// "psc.resource": the system-on-chip board's keyboard controller, by register number
// (<hardware/laptopkbd.h>). It is there when the board has the controller.
//   ReadRegister(reg), WriteRegister(reg, value)   one byte register
//   AddHandler(0, 0, h)       h->is_Code is called as ULONG code(APTR h->is_Data) in
//                             interrupt code while the controller has bytes waiting;
//                             non-zero added, 0 refused (one handler at a time)
//   RemHandler(h)
#include <exec/interfaces.h>
#include <exec/interrupts.h>

#define PSCNAME "psc.resource"

typedef ULONG (*PSCKeyHandler)(APTR data);

struct PSCIFace;
#define TAVRO_PSC_METHODS(M, R) \
    M(4, ReadRegister, UBYTE(ULONG reg)) \
    M(5, WriteRegister, void(ULONG reg, UBYTE value)) \
    R(6, 9) \
    M(10, AddHandler, ULONG(ULONG unit, ULONG flags, struct Interrupt *handler)) \
    M(11, RemHandler, void(struct Interrupt *handler))
#define TAVRO_PSC_SLOTS 12

#define TAVRO_PSC_MEMBER(slot, name, sig) tavro::Method<slot, struct PSCIFace, sig> name;
#define TAVRO_PSC_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];
#define TAVRO_PSC_NONE(first, last)
TAVRO_PACK_BEGIN
struct PSCIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct PSCIFace *);
    ULONG (*Release)(struct PSCIFace *);
    void (*Expunge)(struct PSCIFace *);
    struct Interface *(*Clone)(struct PSCIFace *);
    TAVRO_PSC_METHODS(TAVRO_PSC_MEMBER, TAVRO_PSC_RESERVED)
};
TAVRO_PACK_END
#define TAVRO_PSC_CHECK(slot, name, sig) TAVRO_OFFSET(PSCIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_PSC_METHODS(TAVRO_PSC_CHECK, TAVRO_PSC_NONE)
static_assert(IFACE_SLOT_OFFSET(10) == 100, "AddHandler is reached at offset 100");

#endif
