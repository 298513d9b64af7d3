#ifndef KEL_SETTINGS_KNOWN_CLASSES_H
#define KEL_SETTINGS_KNOWN_CLASSES_H
// Custom classes from elsewhere that the settings editor knows by name: two whose pages
// stand in the built-in list after the fifteen built-in pages, and one whose long name is
// shown shorter in the page lists. Names are compared ignoring case, each up to its last
// ".", so a class file and its preferences file are one class.
#include <exec/types.h>

namespace kel::settings {

struct FixedClass {
    CONST_STRPTR file;  // the class file, opened as any installed class's
    ULONG identity;     // below the range of name hashes, kept between openings
    CONST_STRPTR help;  // the row's bubble text
};

extern const FixedClass kFixedClasses[2];

// The fixed entry of that class name, or NULL.
const FixedClass *FixedClassNamed(CONST_STRPTR name);
// The short label of that class name in the page lists, or NULL.
CONST_STRPTR ShortLabelOf(CONST_STRPTR name);

} // namespace kel::settings

#endif
