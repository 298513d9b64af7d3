#ifndef KELMASTER_MAIN_INTERFACE_H
#define KELMASTER_MAIN_INTERFACE_H
// The two vectors of kelmaster.library: the "main" interface in slot order and the 68k
// jump table's trap cells from Open on.
#include <exec/types.h>

namespace kelmaster {
extern const APTR *const MainVector;
extern const APTR *const Vector68k;
} // namespace kelmaster

#endif
