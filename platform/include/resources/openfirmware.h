/*
 * Lays out the interface for reading the device tree: a path gives a node, a node its properties,
 * and a property handle the next property, its name, length and value.
 */
#ifndef RESOURCES_OPENFIRMWARE_H
#define RESOURCES_OPENFIRMWARE_H
// "openfirmware.resource": the machine's device tree. Nodes and properties are handles.
#include <exec/interfaces.h>

#define OPENFIRMWARENAME "openfirmware.resource"

struct OFIFace;
// Slot numbers must ascend without gaps, since members are packed in list order and each is
// checked against its slot's offset.
#define TAVRO_OF_METHODS(M, R) \
    M(4, FindDeviceNode, APTR(CONST_STRPTR path)) \
    M(5, FirstProperty, APTR(APTR node)) \
    M(6, NextProperty, APTR(APTR property)) \
    M(7, FindProperty, APTR(APTR node, CONST_STRPTR name)) \
    M(8, GetPropertyName, ULONG(APTR property, STRPTR buffer, ULONG size)) \
    M(9, GetPropertyLength, ULONG(APTR property)) \
    M(10, GetPropertyValue, ULONG(APTR property, APTR buffer, ULONG size))

#define TAVRO_OF_MEMBER(slot, name, sig) tavro::Method<slot, struct OFIFace, sig> name;
#define TAVRO_OF_NONE(first, last)
TAVRO_PACK_BEGIN
struct OFIFace {
    struct InterfaceData Data;
    // These four pointers fill slots 0 to 3, so FindProperty in slot 7 lies at 60 + 7 * 4 = 88.
    ULONG (*Obtain)(struct OFIFace *);
    ULONG (*Release)(struct OFIFace *);
    void (*Expunge)(struct OFIFace *);
    struct Interface *(*Clone)(struct OFIFace *);
    TAVRO_OF_METHODS(TAVRO_OF_MEMBER, TAVRO_OF_NONE)
};
TAVRO_PACK_END
#define TAVRO_OF_CHECK(slot, name, sig) TAVRO_OFFSET(OFIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_OF_METHODS(TAVRO_OF_CHECK, TAVRO_OF_NONE)

#endif
