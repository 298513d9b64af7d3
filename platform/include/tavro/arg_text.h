#ifndef TAVRO_ARG_TEXT_H
#define TAVRO_ARG_TEXT_H
// The text a ReadArgs result slot points to.
//
// ReadArgs hands texts back as 32-bit words of the caller's array. The cross compiler
// (GCC 12) takes a pointer cast from such a word as pointing into that array and bounds
// the text's length by the array's size: a length check on the text is folded away, and
// a std::string made from it keeps a long text in its 16-byte inner buffer, running past
// it over the caller's stack. Reading the slot through ArgText hides where the pointer
// came from, so the text is measured as it is.
#include <exec/types.h>

namespace tavro {

inline const char *ArgText(LONG slot) {
    const char *text = reinterpret_cast<const char *>(slot);
    __asm__("" : "+r"(text));
    return text;
}

} // namespace tavro

#endif
