// The kinds of data: recognised by their first bytes. Pictures by their signatures;
// text when the first bytes are all printable, blanks, line controls or escapes.
#include "datatypes_private.h"
#include <dos/dos.h>
#include <cstring>

namespace tavro::datatypes {
namespace {

// The headers are static because each DataType below keeps a pointer to its header and to the name
// inside it.
DataTypeHeader kIlbmHeader = {const_cast<STRPTR>("ILBM"), const_cast<STRPTR>("picture"), GID_PICTURE,
                              DT_MAKE_ID('i', 'l', 'b', 'm'), DTF_IFF, 0};
DataTypeHeader kPngHeader = {const_cast<STRPTR>("PNG"), const_cast<STRPTR>("picture"), GID_PICTURE,
                             DT_MAKE_ID('p', 'n', 'g', ' '), DTF_BINARY, 0};
DataTypeHeader kAsciiHeader = {const_cast<STRPTR>("ASCII"), const_cast<STRPTR>("ascii"), GID_TEXT,
                               DT_MAKE_ID('a', 's', 'c', 'i'), DTF_ASCII, -10};

// Copies no strings: the node name and dtn_Header both point into h, which must therefore outlive
// the result.
DataType MakeType(DataTypeHeader *h) {
    DataType dt{};
    dt.dtn_Node.ln_Name = h->dth_Name;
    dt.dtn_Header = h;
    dt.dtn_Length = sizeof(DataType);
    return dt;
}
// There is one object per kind, and its address is its identity: IsKnownType compares pointers, so
// a copy of a DataType would not be recognised.
DataType kIlbm = MakeType(&kIlbmHeader), kPng = MakeType(&kPngHeader), kAscii = MakeType(&kAsciiHeader);

constexpr LONG kProbe = 512;

// Bytes from 128 up pass, so accented Latin-1 text counts: 233 is accepted, while 0 and 127 are
// refused. With n = 0 the loop never runs and an empty file is text.
bool LooksLikeText(const UBYTE *p, LONG n) {
    for (LONG i = 0; i < n; i++) {
        const UBYTE c = p[i];
        if (c >= 32 && c != 127) continue;
        if (c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 27) continue;
        return false;
    }
    return true;
}

} // namespace

DataType *TypeOfFile(BPTR lock) {
    FileInfoBlock fib;
    if (!IDOS->Examine(lock, &fib)) return nullptr;
    if (fib.fib_DirEntryType > 0) {
        IDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return nullptr;
    }
    // OpenFromLock takes over the lock it is given when it succeeds, so a duplicate is opened and
    // the caller's lock stays the caller's. When it fails the duplicate is still ours to unlock.
    const BPTR copy = IDOS->DupLock(lock);
    const BPTR fh = copy ? IDOS->OpenFromLock(copy) : 0;
    if (!fh) {
        if (copy) IDOS->UnLock(copy);
        return nullptr;
    }
    UBYTE head[kProbe];
    const LONG n = IDOS->Read(fh, head, kProbe);
    IDOS->Close(fh);
    if (n < 0) return nullptr;
    if (n >= 8 && memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0) return &kPng;
    // An IFF file holds "FORM", a four-byte length and then its type at offset 8, hence the
    // minimum of 12 bytes.
    if (n >= 12 && memcmp(head, "FORM", 4) == 0 && memcmp(head + 8, "ILBM", 4) == 0) return &kIlbm;
    if (LooksLikeText(head, n)) return &kAscii;
    IDOS->SetIoErr(DTERROR_UNKNOWN_DATATYPE);
    return nullptr;
}

// PNG shares the picture group, but a group alone yields the ILBM type.
DataType *TypeOfGroup(ULONG group) {
    if (group == GID_PICTURE) return &kIlbm;
    if (group == GID_TEXT) return &kAscii;
    IDOS->SetIoErr(DTERROR_UNKNOWN_DATATYPE);
    return nullptr;
}

bool IsKnownType(const DataType *dt) { return dt == &kIlbm || dt == &kPng || dt == &kAscii; }

} // namespace tavro::datatypes
