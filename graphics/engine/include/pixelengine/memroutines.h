#ifndef PIXELENGINE_MEMROUTINES_H
#define PIXELENGINE_MEMROUTINES_H
// The memory routine variants of each processor class, and the overlapping move below the
// DMA routines. Start-up installs one set (InstallMemRoutines); these names let the
// graphics core and the tests reach every variant.
#include <pixelengine/engine.h>

namespace pixelengine {

// Copies size bytes, right for overlapping areas (destination first, as the DMA routines
// call it).
void MoveMemory(APTR destination, CONST_APTR source, ULONG size);

// One processor class's replacements; a null slot keeps the default.
struct MemRoutineSet {
    const char *name;
    ULONG models[2];      // processor model codes of the class (0: unused)
    MemRoutineTable slots;
};
// The defaults, then the PA6T, PPC440ep, PPC460ex and PPC74xx sets.
extern const MemRoutineTable DefaultMemRoutines;
extern const MemRoutineSet MemRoutineSets[4];

} // namespace pixelengine

#endif
