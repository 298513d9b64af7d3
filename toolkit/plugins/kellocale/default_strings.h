#ifndef KELLOCALE_DEFAULT_STRINGS_H
#define KELLOCALE_DEFAULT_STRINGS_H
#include <exec/types.h>
#include <stddef.h>

namespace kellocale {

struct DefaultString {
    LONG id;
    const char *text;
};
static_assert(sizeof(DefaultString) == 8, "two 32-bit words per entry");

// Sorted by ascending ID, each ID once.
extern const DefaultString DefaultStrings[];
extern const size_t DefaultStringCount;

} // namespace kellocale

#endif
