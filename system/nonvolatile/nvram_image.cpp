#include "nvram_image.h"
#include <cstring>

namespace nonvolatile {

namespace {
// Length of the text at offset, bounded by the image; size - offset when it runs off.
ULONG TextLength(const UBYTE *image, ULONG size, ULONG offset) {
    const void *nul = memchr(image + offset, 0, size - offset);
    return nul ? ULONG(static_cast<const UBYTE *>(nul) - (image + offset)) : size - offset;
}
} // namespace

ULONG ListEnd(const UBYTE *image, ULONG size) {
    ULONG pos = kImageHeader;
    while (pos < size && image[pos]) {
        ULONG len = TextLength(image, size, pos);
        if (pos + len >= size) return 0;
        pos += len + 1;
    }
    return pos < size ? pos : 0;
}

ULONG FindEntry(const UBYTE *image, ULONG size, const char *name) {
    size_t n = strlen(name);
    ULONG end = ListEnd(image, size);
    for (ULONG pos = kImageHeader; pos < end; pos += TextLength(image, size, pos) + 1) {
        ULONG len = TextLength(image, size, pos);
        if (len > n && memcmp(image + pos, name, n) == 0 && image[pos + n] == '=') return pos;
    }
    return 0;
}

bool SetEntry(UBYTE *image, ULONG size, const char *name, const char *value) {
    ULONG end = ListEnd(image, size);
    if (!end) return false;
    size_t nameLen = strlen(name), valueLen = strlen(value);
    ULONG at = FindEntry(image, size, name);
    ULONG oldLen = at ? TextLength(image, size, at) : 0; // "name=old"
    if (!at && !valueLen) return false;                  // nothing to delete
    // Used size after the change: the list without the old entry, plus the new one.
    ULONG used = end + 1 - (at ? oldLen + 1 : 0) + (valueLen ? ULONG(nameLen + 1 + valueLen + 1) : 0);
    if (used > size) return false;
    if (at) {
        memmove(image + at, image + at + oldLen + 1, end + 1 - (at + oldLen + 1));
        end -= oldLen + 1;
    }
    if (valueLen) {
        UBYTE *p = image + end;
        memcpy(p, name, nameLen);
        p[nameLen] = '=';
        memcpy(p + nameLen + 1, value, valueLen);
        p[nameLen + 1 + valueLen] = 0;
        p[nameLen + 1 + valueLen + 1] = 0;
    }
    return true;
}

} // namespace nonvolatile
