#ifndef TAVRO_CORE_INTERFACE_VECTOR_H
#define TAVRO_CORE_INTERFACE_VECTOR_H
// Building a platform library's "main" vector: every slot first answers as unfilled (and
// says which it is when called), then the library's parts write their typed slots into a
// staging interface, whose slot area becomes the vector handed to the kernel.
#include <exec/interfaces.h>
#include "../exec/kernel.h"
#include <utility>

namespace tavro {

template <const char *Library, int K> ULONG UnfilledSlot() {
    KernelLog("%s: interface slot %d (offset %d) has no method\n", Library, K, IFACE_SLOT_OFFSET(K));
    return 0;
}

template <const char *Library, int... K> void FillUnfilledSlots(APTR *slots, std::integer_sequence<int, K...>) {
    ((slots[K] = reinterpret_cast<APTR>(UnfilledSlot<Library, K>)), ...);
}

// The vector (slots from 0, ending with -1) of an interface with Slots slots; install
// gets the staging interface. Slots 0-3 are left to the kernel's defaults.
template <typename Iface, int Slots, const char *Library, typename Install>
const APTR *BuildMainVector(Install &&install) {
    static Iface staging;
    static APTR vector[Slots + 1];
    APTR *slots = reinterpret_cast<APTR *>(reinterpret_cast<char *>(&staging) + IFACE_SLOT_OFFSET(0));
    FillUnfilledSlots<Library>(slots, std::make_integer_sequence<int, Slots>());
    install(&staging);
    for (int k = 0; k < 4; k++) vector[k] = nullptr;
    for (int k = 4; k < Slots; k++) vector[k] = slots[k];
    vector[Slots] = reinterpret_cast<APTR>(-1);
    return vector;
}

} // namespace tavro

#endif
