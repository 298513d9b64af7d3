#ifndef RESOURCES_PS2_H
#define RESOURCES_PS2_H
// "ps2.resource": the i8042 PS/2 controller's two ports and its byte handlers. It is
// there when the machine has the controller.
//   ReadPort(port)            a byte of port 0x60 (data) or 0x64 (status)
//   WritePort(port, value)    a byte to port 0x60 (to the keyboard) or 0x64 (command)
//   AddHandler(device, h)     device 0 (the keyboard): h->is_Code is called as
//                             void code(UBYTE byte, APTR h->is_Data) in interrupt code for
//                             each byte the keyboard sends; 1 added, 0 refused (taken)
//   RemHandler(device, h)
#include <exec/interfaces.h>
#include <exec/interrupts.h>

#define PS2NAME "ps2.resource"
#define PS2_DEVICE_KEYBOARD 0

typedef void (*PS2ByteHandler)(UBYTE byte, APTR data);

struct PS2IFace;
#define TAVRO_PS2_METHODS(M, R) \
    M(4, ReadPort, UBYTE(ULONG port)) \
    M(5, WritePort, void(ULONG port, UBYTE value)) \
    M(6, AddHandler, ULONG(ULONG device, struct Interrupt *handler)) \
    M(7, RemHandler, void(ULONG device, struct Interrupt *handler))
#define TAVRO_PS2_SLOTS 8

#define TAVRO_PS2_MEMBER(slot, name, sig) tavro::Method<slot, struct PS2IFace, sig> name;
#define TAVRO_PS2_NONE(first, last)
TAVRO_PACK_BEGIN
struct PS2IFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct PS2IFace *);
    ULONG (*Release)(struct PS2IFace *);
    void (*Expunge)(struct PS2IFace *);
    struct Interface *(*Clone)(struct PS2IFace *);
    TAVRO_PS2_METHODS(TAVRO_PS2_MEMBER, TAVRO_PS2_NONE)
};
TAVRO_PACK_END
#define TAVRO_PS2_CHECK(slot, name, sig) TAVRO_OFFSET(PS2IFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_PS2_METHODS(TAVRO_PS2_CHECK, TAVRO_PS2_NONE)
static_assert(IFACE_SLOT_OFFSET(6) == 84, "AddHandler is reached at offset 84");

#endif
