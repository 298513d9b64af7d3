#ifndef RESOURCES_CIAA_H
#define RESOURCES_CIAA_H
// "ciaa.resource": the interrupt sources of the first CIA (<hardware/cia.h>). Each of its
// five sources (CIAICRB_*) has at most one handler, an Interrupt called as the kernel
// calls servers: ULONG code(ExceptionContext *, ExecBase *, APTR is_Data). It is there on
// machines with the classic chip set.
//   AddICRVector(res, bit, h)  NULL: h now serves the source, which is enabled; else the
//                              handler that holds it already (nothing changed)
//   RemICRVector(res, bit, h)  the source is disabled and free again
//   AbleICR(res, mask)         CIAICRF_SETCLR | bits enables, bits alone disables;
//                              answers the enabled sources before the change
//   SetICR(res, mask)          answers the pending sources (SETCLR | bits marks them)
#include <exec/interfaces.h>
#include <exec/interrupts.h>

#define CIAANAME "ciaa.resource"

struct CIAIFace;
#define TAVRO_CIA_METHODS(M, R) \
    M(4, AddICRVector, struct Interrupt *(APTR resource, LONG bit, struct Interrupt *handler)) \
    M(5, RemICRVector, void(APTR resource, LONG bit, struct Interrupt *handler)) \
    M(6, AbleICR, WORD(APTR resource, WORD mask)) \
    M(7, SetICR, WORD(APTR resource, WORD mask))
#define TAVRO_CIA_SLOTS 8

#define TAVRO_CIA_MEMBER(slot, name, sig) tavro::Method<slot, struct CIAIFace, sig> name;
#define TAVRO_CIA_NONE(first, last)
TAVRO_PACK_BEGIN
struct CIAIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct CIAIFace *);
    ULONG (*Release)(struct CIAIFace *);
    void (*Expunge)(struct CIAIFace *);
    struct Interface *(*Clone)(struct CIAIFace *);
    TAVRO_CIA_METHODS(TAVRO_CIA_MEMBER, TAVRO_CIA_NONE)
};
TAVRO_PACK_END
#define TAVRO_CIA_CHECK(slot, name, sig) TAVRO_OFFSET(CIAIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_CIA_METHODS(TAVRO_CIA_CHECK, TAVRO_CIA_NONE)
static_assert(IFACE_SLOT_OFFSET(4) == 76, "AddICRVector is reached at offset 76");

#endif
