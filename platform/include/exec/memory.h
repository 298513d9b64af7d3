#ifndef EXEC_MEMORY_H
#define EXEC_MEMORY_H
#include <exec/types.h>

// Memory attributes
#define MEMF_ANY 0UL
#define MEMF_PUBLIC (1UL << 0)
#define MEMF_CHIP (1UL << 1)       // reachable by the native blitter: the separate chip arena
#define MEMF_FAST (1UL << 2)
#define MEMF_VIRTUAL (1UL << 3)
#define MEMF_EXECUTABLE (1UL << 4)
#define MEMF_24BITDMA (1UL << 9)
#define MEMF_PRIVATE (1UL << 11)
#define MEMF_SHARED (1UL << 12)
#define MEMF_CLEAR (1UL << 16)
#define MEMF_LARGEST (1UL << 17)
#define MEMF_REVERSE (1UL << 18)
#define MEMF_TOTAL (1UL << 19)
#define MEMF_HWALIGNED (1UL << 20)
#define MEMF_NO_EXPUNGE (1UL << 31)

// Memory types of an address (TypeOfMem); 0 for an address the kernel did not hand out.
#define MEMF_TYPEMASK 0x51706UL

// AllocVecTagList tags. The memory is freed with FreeVec.
#define AVT_Type (0x80000000 + 1)              // memory attributes (MEMF_*), default MEMF_PRIVATE
#define AVT_Contiguous (0x80000000 + 2)        // physically contiguous: every block is
#define AVT_Lock (0x80000000 + 3)              // locked in memory: nothing is paged out
#define AVT_Alignment (0x80000000 + 4)         // a power of two; at least 16 is always given
#define AVT_PhysicalAlignment (0x80000000 + 5) // physical and virtual addresses are the same
#define AVT_ClearWithValue (0x80000000 + 6)    // fill byte
#define AVT_Wait (0x80000000 + 7)              // wait for memory: failures are immediate here
#define AVT_NoExpunge (0x80000000 + 8)         // do not flush caches to find memory

#endif
