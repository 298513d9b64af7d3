// Chunk IDs and group types: four printable characters, no leading space.
#include "iffparse_private.h"

namespace tavro::iffparse {

LONG GoodID(IFFParseIFace *, LONG id) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        UBYTE ch = UBYTE(ULONG(id) >> shift);
        if (ch < 0x20 || ch > 0x7E) return FALSE;
        if (shift == 24 && ch == ' ') return FALSE;
    }
    return TRUE;
}

// A group's type is also a good ID, but only capitals and digits with trailing blanks,
// and never one of the group IDs themselves.
LONG GoodType(IFFParseIFace *self, LONG type) {
    if (!self->GoodID(type)) return FALSE;
    if (type == LONG(ID_FORM) || type == LONG(ID_LIST) || type == LONG(ID_CAT) || type == LONG(ID_PROP)) return FALSE;
    bool blank = false;
    for (int shift = 24; shift >= 0; shift -= 8) {
        UBYTE ch = UBYTE(ULONG(type) >> shift);
        if (ch == ' ') {
            blank = true;
        } else if (blank || !((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) {
            return FALSE;
        }
    }
    return TRUE;
}

STRPTR IDtoStr(IFFParseIFace *, LONG id, STRPTR buffer) {
    if (!buffer) return nullptr;
    for (int i = 0; i < 4; i++) buffer[i] = char(ULONG(id) >> (24 - 8 * i));
    buffer[4] = 0;
    return buffer;
}

} // namespace tavro::iffparse
