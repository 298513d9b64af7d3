#ifndef KEL_GLYPH_ITEMS_H
#define KEL_GLYPH_ITEMS_H
// Which configuration item an image file of the library fits, from its name; and the
// built-in row, the core's defaults of those items.
#include <exec/types.h>

namespace kel::glyphs {

struct Builtin {
    ULONG item;
    const char *spec;
};
extern const Builtin kBuiltins[25];

// The item of a file name (any case, with its extension), 0 when the file is not shown:
// only ".mbr", ".mb0", ".mf0", ".mim" and ".image" files are.
ULONG ItemOfFileName(const char *name);

} // namespace kel::glyphs

#endif
