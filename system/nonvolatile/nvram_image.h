#ifndef NONVOLATILE_NVRAM_IMAGE_H
#define NONVOLATILE_NVRAM_IMAGE_H
// The NVRAM image: a 4-byte header the resource owns, then "name=value\0" entries back
// to back, then one NUL that ends the list. The rest of the image is unused.
#include <exec/types.h>

namespace nonvolatile {

constexpr ULONG kImageHeader = 4;

// Where the list's terminating NUL stands, or 0 when the image holds no terminator
// (a damaged image: it is then treated as full).
ULONG ListEnd(const UBYTE *image, ULONG size);
// The offset of the first entry that belongs to name ("name=" at its start), or 0.
ULONG FindEntry(const UBYTE *image, ULONG size, const char *name);
// Sets (non-empty value) or deletes (empty value) a variable in place; the changed
// variable moves to the end. Returns false, with the image unchanged, when it would not
// fit or there is nothing to delete.
bool SetEntry(UBYTE *image, ULONG size, const char *name, const char *value);

} // namespace nonvolatile

#endif
