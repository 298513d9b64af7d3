#ifndef INTERFACES_MMU_H
#define INTERFACES_MMU_H
// Two further interfaces of the kernel base ("exec.library"): "mmu" (address translation,
// memory attributes and the preparation of DMA transfers) and "debug" (the kernel's debug
// level). Reach them with GetInterface((struct Library *)SysBase, "mmu", 1, NULL).
#include <exec/interfaces.h>
#include <exec/sysobjects.h>

struct MMUIFace;
struct DebugIFace;

// Memory attributes (GetMemoryAttrs, SetMemoryAttrs); 0 is ordinary cached read-write memory.
#define MEMATTRF_WRITETHROUGH 0x01
#define MEMATTRF_CACHEINHIBIT 0x02
#define MEMATTRF_COHERENT 0x04
#define MEMATTRF_GUARDED 0x08
#define MEMATTRF_READ_ONLY 0x40
#define MEMATTRF_EXECUTE 0x80

// DMA transfer flags (StartDMA, GetDMAList, EndDMA)
#define DMAF_NoModify 0x04    // EndDMA: the device did not write the memory
#define DMAF_ReadFromRAM 0x08 // the device reads the memory (a transfer out of memory)

// "mmu": M(slot, name, signature)
//   GetPhysicalAddress(a)            the bus address of a processor address
//   GetMemoryAttrs(a, flags)         the attributes of a's page (flags: 0)
//   SetMemoryAttrs(a, size, attrs)   sets the attributes of every page of the range
//   StartDMA(a, size, flags)         prepares a transfer (writes the data cache back over the
//                                    range) and returns how many physically contiguous
//                                    fragments it has; 0 when it cannot be done by DMA
//   GetDMAList(a, size, flags, list) fills list with those fragments; returns their number
//   EndDMA(a, size, flags)           ends it: memory a device wrote is dropped from the data
//                                    cache unless DMAF_ReadFromRAM or DMAF_NoModify
#define TAVRO_MMU_METHODS(M, R) \
    M(4, GetPhysicalAddress, APTR(CONST_APTR)) \
    M(5, GetMemoryAttrs, ULONG(CONST_APTR, ULONG)) \
    M(6, SetMemoryAttrs, BOOL(CONST_APTR, ULONG, ULONG)) \
    M(7, StartDMA, ULONG(CONST_APTR, ULONG, ULONG)) \
    M(8, GetDMAList, ULONG(CONST_APTR, ULONG, ULONG, struct DMAEntry *)) \
    M(9, EndDMA, void(CONST_APTR, ULONG, ULONG))

#define TAVRO_MMU_SLOTS 10

// "debug": the kernel's debug level (0 quiet; drivers print more the higher it is).
#define TAVRO_DEBUG_METHODS(M, R) \
    M(4, GetDebugLevel, ULONG()) \
    M(5, SetDebugLevel, ULONG(ULONG))

#define TAVRO_DEBUG_SLOTS 6

#define TAVRO_MMU_MEMBER(slot, name, sig) tavro::Method<slot, struct MMUIFace, sig> name;
#define TAVRO_DEBUG_MEMBER(slot, name, sig) tavro::Method<slot, struct DebugIFace, sig> name;
#define TAVRO_KIFACE_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct MMUIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct MMUIFace *Self);
    ULONG (*Release)(struct MMUIFace *Self);
    void (*Expunge)(struct MMUIFace *Self);
    struct Interface *(*Clone)(struct MMUIFace *Self);
    TAVRO_MMU_METHODS(TAVRO_MMU_MEMBER, TAVRO_KIFACE_RESERVED)
};
struct DebugIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct DebugIFace *Self);
    ULONG (*Release)(struct DebugIFace *Self);
    void (*Expunge)(struct DebugIFace *Self);
    struct Interface *(*Clone)(struct DebugIFace *Self);
    TAVRO_DEBUG_METHODS(TAVRO_DEBUG_MEMBER, TAVRO_KIFACE_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_MMU_CHECK(slot, name, sig) TAVRO_OFFSET(MMUIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_DEBUG_CHECK(slot, name, sig) TAVRO_OFFSET(DebugIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_KIFACE_NOCHECK(first, last)
TAVRO_MMU_METHODS(TAVRO_MMU_CHECK, TAVRO_KIFACE_NOCHECK)
TAVRO_DEBUG_METHODS(TAVRO_DEBUG_CHECK, TAVRO_KIFACE_NOCHECK)
TAVRO_LAYOUT(MMUIFace, IFACE_SLOT_OFFSET(TAVRO_MMU_SLOTS));
TAVRO_LAYOUT(DebugIFace, IFACE_SLOT_OFFSET(TAVRO_DEBUG_SLOTS));

#endif
