#ifndef INTERFACES_EXPANSION_H
#define INTERFACES_EXPANSION_H
// expansion.library: the "main" interface (the machine query) and the "pci" interface
// (the PCI bus). Reach "pci" with GetInterface(ExpansionBase, "pci", 1, NULL).
#include <exec/interfaces.h>
#include <expansion/machine.h>
#include <expansion/pci.h>
#include <utility/tagitem.h>

struct ExpansionIFace;
struct PCIIFace;

// "main": M(slot, name, signature)
//   GetMachineInfo(tags)    fills the answer of each GMIT_* tag; returns how many it knew
#define TAVRO_EXPANSION_METHODS(M, R) \
    M(4, GetMachineInfo, ULONG(const struct TagItem *)) \
    M(5, GetMachineInfoTags, ULONG(ULONG, ...))

#define TAVRO_EXPANSION_SLOTS 6

// "pci": M(slot, name, signature)
//   FindDeviceTagList(tags)       the function the FDT_* tags select, or NULL; give it back
//                                 with FreeDevice
//   Read/WriteConfig*(dev, off)   configuration space; words at even offsets, longs at
//                                 multiples of 4 (others read all ones, write nothing)
//   GetResourceRange(dev, n)      base address register n (0-5) as a range, or NULL when the
//                                 register is not implemented
//   MapInterrupt(dev)             the interrupt number of the function's line (AddIntServer)
//   LockDevice(dev, mode)         PCI_LOCK_*; FALSE when another holder excludes it
//   GetAddress(dev, b, d, f)      bus, device and function numbers (any pointer may be NULL)
//   In*/Out*(port)                I/O space; values are the registers' numbers
//   InWords/InLongs(port, buf, n) n transfers from one port; the data lands in memory in
//                                 the order the device sends it (no byte swap per unit)
#define TAVRO_PCI_METHODS(M, R) \
    M(4, FindDeviceTagList, struct PCIDevice *(const struct TagItem *)) \
    M(5, FindDeviceTags, struct PCIDevice *(ULONG, ...)) \
    M(6, FreeDevice, void(struct PCIDevice *)) \
    M(7, ReadConfigByte, UBYTE(struct PCIDevice *, ULONG)) \
    M(8, ReadConfigWord, UWORD(struct PCIDevice *, ULONG)) \
    M(9, ReadConfigLong, ULONG(struct PCIDevice *, ULONG)) \
    M(10, WriteConfigByte, void(struct PCIDevice *, ULONG, UBYTE)) \
    M(11, WriteConfigWord, void(struct PCIDevice *, ULONG, UWORD)) \
    M(12, WriteConfigLong, void(struct PCIDevice *, ULONG, ULONG)) \
    M(13, GetResourceRange, struct PCIResourceRange *(struct PCIDevice *, ULONG)) \
    M(14, FreeResourceRange, void(struct PCIResourceRange *)) \
    M(15, MapInterrupt, ULONG(struct PCIDevice *)) \
    M(16, LockDevice, BOOL(struct PCIDevice *, ULONG)) \
    M(17, UnlockDevice, void(struct PCIDevice *)) \
    M(18, GetAddress, void(struct PCIDevice *, UBYTE *, UBYTE *, UBYTE *)) \
    M(19, InByte, UBYTE(ULONG)) \
    M(20, InWord, UWORD(ULONG)) \
    M(21, InLong, ULONG(ULONG)) \
    M(22, OutByte, void(ULONG, UBYTE)) \
    M(23, OutWord, void(ULONG, UWORD)) \
    M(24, OutLong, void(ULONG, ULONG)) \
    M(25, InWords, void(ULONG, UWORD *, ULONG)) \
    M(26, OutWords, void(ULONG, const UWORD *, ULONG)) \
    M(27, InLongs, void(ULONG, ULONG *, ULONG)) \
    M(28, OutLongs, void(ULONG, const ULONG *, ULONG))

#define TAVRO_PCI_SLOTS 29

#define TAVRO_EXPANSION_MEMBER(slot, name, sig) tavro::Method<slot, struct ExpansionIFace, sig> name;
#define TAVRO_PCI_MEMBER(slot, name, sig) tavro::Method<slot, struct PCIIFace, sig> name;
#define TAVRO_EXPANSION_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct ExpansionIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct ExpansionIFace *Self);
    ULONG (*Release)(struct ExpansionIFace *Self);
    void (*Expunge)(struct ExpansionIFace *Self);
    struct Interface *(*Clone)(struct ExpansionIFace *Self);
    TAVRO_EXPANSION_METHODS(TAVRO_EXPANSION_MEMBER, TAVRO_EXPANSION_RESERVED)
};
struct PCIIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct PCIIFace *Self);
    ULONG (*Release)(struct PCIIFace *Self);
    void (*Expunge)(struct PCIIFace *Self);
    struct Interface *(*Clone)(struct PCIIFace *Self);
    TAVRO_PCI_METHODS(TAVRO_PCI_MEMBER, TAVRO_EXPANSION_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_EXPANSION_CHECK(slot, name, sig) TAVRO_OFFSET(ExpansionIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_PCI_CHECK(slot, name, sig) TAVRO_OFFSET(PCIIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_EXPANSION_NOCHECK(first, last)
TAVRO_EXPANSION_METHODS(TAVRO_EXPANSION_CHECK, TAVRO_EXPANSION_NOCHECK)
TAVRO_PCI_METHODS(TAVRO_PCI_CHECK, TAVRO_EXPANSION_NOCHECK)
TAVRO_LAYOUT(ExpansionIFace, IFACE_SLOT_OFFSET(TAVRO_EXPANSION_SLOTS));
TAVRO_LAYOUT(PCIIFace, IFACE_SLOT_OFFSET(TAVRO_PCI_SLOTS));

#endif
