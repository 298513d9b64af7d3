#ifndef EXPANSION_PCI_H
#define EXPANSION_PCI_H
// The PCI bus as the expansion library's "pci" interface shows it: configuration-space
// offsets and bits, the device search tags, lock modes and the resource-range record.
// Configuration values are numbers in host order; the space itself is little-endian.
#include <exec/types.h>

// Configuration space, every header type
#define PCI_VENDOR_ID 0x00
#define PCI_DEVICE_ID 0x02
#define PCI_COMMAND 0x04
#define PCI_STATUS 0x06
#define PCI_REVISION_ID 0x08
#define PCI_CLASS_PROG 0x09        // programming interface
#define PCI_CLASS_DEVICE 0x0A      // sub-class (low byte) and base class (high byte)
#define PCI_CACHE_LINE_SIZE 0x0C
#define PCI_LATENCY_TIMER 0x0D
#define PCI_HEADER_TYPE 0x0E
#define PCI_BIST 0x0F
#define PCI_BASE_ADDRESS_0 0x10
#define PCI_BASE_ADDRESS_1 0x14
#define PCI_BASE_ADDRESS_2 0x18
#define PCI_BASE_ADDRESS_3 0x1C
#define PCI_BASE_ADDRESS_4 0x20
#define PCI_BASE_ADDRESS_5 0x24
#define PCI_SUBSYSTEM_VENDOR_ID 0x2C
#define PCI_SUBSYSTEM_ID 0x2E
#define PCI_ROM_ADDRESS 0x30
#define PCI_INTERRUPT_LINE 0x3C
#define PCI_INTERRUPT_PIN 0x3D
#define PCI_CONFIG_SIZE 256

// Bridge headers (header type 1)
#define PCI_PRIMARY_BUS 0x18
#define PCI_SECONDARY_BUS 0x19
#define PCI_SUBORDINATE_BUS 0x1A
#define PCI_ROM_ADDRESS_BRIDGE 0x38

// Command register bits
#define PCI_COMMAND_IO 0x0001
#define PCI_COMMAND_MEMORY 0x0002
#define PCI_COMMAND_MASTER 0x0004
#define PCI_COMMAND_INTX_DISABLE 0x0400

// Header type
#define PCI_HEADER_TYPE_NORMAL 0x00
#define PCI_HEADER_TYPE_BRIDGE 0x01
#define PCI_HEADER_MULTIFUNCTION 0x80

// Base address registers
#define PCI_BASE_ADDRESS_SPACE_IO 0x01
#define PCI_BASE_ADDRESS_MEM_PREFETCH 0x08
#define PCI_BASE_ADDRESS_MEM_MASK 0xFFFFFFF0UL
#define PCI_BASE_ADDRESS_IO_MASK 0xFFFFFFFCUL
#define PCI_ROM_ADDRESS_ENABLE 0x01
#define PCI_ROM_ADDRESS_MASK 0xFFFFF800UL

// Class codes (base class << 16 | sub-class << 8 | programming interface)
#define PCI_CLASS_DISPLAY_VGA 0x030000
#define PCI_CLASS_BRIDGE_HOST 0x060000
#define PCI_CLASS_BRIDGE_ISA 0x060100
#define PCI_CLASS_BRIDGE_PCI 0x060400

// FindDevice tags; a tag left out matches every function. Index counts the functions
// that match the other tags, in bus, device, function order, from 0.
#define FDT_VendorID 0x80000001
#define FDT_DeviceID 0x80000002
#define FDT_Index 0x80000003
#define FDT_Class 0x80000004     // 24-bit class code
#define FDT_ClassMask 0x80000005 // bits of the class code that must match (default all)

// LockDevice modes: shared holds exclude an exclusive one, and the other way round.
#define PCI_LOCK_SHARED 0
#define PCI_LOCK_EXCLUSIVE 1

// A function found on the bus. Opaque: every access goes through the "pci" interface.
struct PCIDevice;

// One base address register's range, from GetResourceRange; give it back with
// FreeResourceRange.
TAVRO_PACK_BEGIN
struct PCIResourceRange {
    ULONG BaseAddress; // +0 processor address of a memory range, port number of an I/O range
    ULONG Size;        // +4 bytes
    ULONG Flags;       // +8 PCI_RANGEF_*
    ULONG Number;      // +12 the register's index, 0-5
};
TAVRO_PACK_END
TAVRO_LAYOUT(PCIResourceRange, 16);

#define PCI_RANGEF_IO 0x01
#define PCI_RANGEF_MEMORY 0x02
#define PCI_RANGEF_PREFETCHABLE 0x04

#endif
