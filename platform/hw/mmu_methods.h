#ifndef TAVRO_HW_MMU_METHODS_H
#define TAVRO_HW_MMU_METHODS_H
// The methods of the kernel's "mmu" interface (mmu.cpp), for the vector that carries them.
#include <interfaces/mmu.h>

namespace tavro::hw::mmu {
APTR GetPhysicalAddress(MMUIFace *, CONST_APTR address);
ULONG GetMemoryAttrs(MMUIFace *, CONST_APTR address, ULONG flags);
BOOL SetMemoryAttrs(MMUIFace *, CONST_APTR address, ULONG size, ULONG attrs);
ULONG StartDMA(MMUIFace *, CONST_APTR start, ULONG size, ULONG flags);
ULONG GetDMAList(MMUIFace *, CONST_APTR start, ULONG size, ULONG flags, struct DMAEntry *list);
void EndDMA(MMUIFace *, CONST_APTR start, ULONG size, ULONG flags);
} // namespace tavro::hw::mmu

#endif
