// Hooks: a 20-byte record whose entry is called with (hook, object, message).
#include "utility_private.h"
#include <cstdarg>

namespace tavro::utility {
namespace {
// CallHook's message is the words after the object, gathered on the caller's stack as
// the platform's varargs callers lay them out; messages are at most this long.
constexpr int kHookMessageWords = 16;
} // namespace

ULONG CallHookPkt(UtilityIFace *, Hook *hook, APTR object, APTR message) {
    if (!hook || !hook->h_Entry) return 0;
    return hook->h_Entry(hook, object, message);
}

ULONG CallHook(UtilityIFace *self, Hook *hook, APTR object, ...) {
    ULONG message[kHookMessageWords];
    va_list ap;
    va_start(ap, object);
    for (ULONG &w : message) w = va_arg(ap, ULONG);
    va_end(ap);
    return self->CallHookPkt(hook, object, message);
}

} // namespace tavro::utility
