// Identification by content: a table of signatures, then text or a plain project.
#include "identify.h"
#include <proto/dos.h>
#include <cstring>

namespace tavro::typewise {
namespace {

// Works from the outside in: dos tells directories from files, then up to 512 leading bytes are
// held against the signature table, and what matches nothing is split into text and project. The
// first matching entry wins. A directory never reaches the table, and a failed lock, examine, open
// or read ends with false and the type untouched.
struct Signature {
    ULONG offset;
    const char *bytes;
    ULONG length;
    const char *type;
};

// Takes the length from the literal less its closing zero; strlen would give 0 for the signature
// that begins with zero bytes.
#define SIG(offset, bytes, type) {offset, bytes, sizeof(bytes) - 1, type}
const Signature kSignatures[] = {
    SIG(0, "\x7F" "ELF", "tool"),
    SIG(0, "\x00\x00\x03\xF3", "tool"),
    SIG(8, "ILBM", "ilbm"),
    SIG(8, "8SVX", "8svx"),
    SIG(8, "ANIM", "anim"),
    SIG(8, "FTXT", "ftxt"),
    SIG(0, "\xE3\x10", "info"),
    SIG(0, "@database", "guide"),
    SIG(0, "\x89PNG\r\n\x1A\n", "png"),
    SIG(0, "GIF8", "gif"),
    SIG(0, "\xFF\xD8\xFF", "jpeg"),
    SIG(0, "PK\x03\x04", "zip"),
    SIG(0, "BZh", "bzip2"),
    SIG(0, "\x1F\x8B", "gzip"),
};
#undef SIG

bool LooksLikeText(const UBYTE *bytes, LONG length) {
    if (length <= 0) return false;
    for (LONG i = 0; i < length; i++) {
        UBYTE c = bytes[i];
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != 0x0C && c != 0x1B) return false;
        if (c == 0x7F) return false;
    }
    return true;
}

} // namespace

bool Identify(const char *path, std::string &type) {
    BPTR lock = IDOS->Lock(path, SHARED_LOCK);
    if (!lock) return false;
    FileInfoBlock fib;
    bool examined = IDOS->Examine(lock, &fib);
    // A volume's root has no parent, which is what tells a disk from a drawer below.
    BPTR parent = examined ? IDOS->ParentDir(lock) : 0;
    IDOS->UnLock(lock);
    if (!examined) return false;
    if (fib.fib_DirEntryType > 0) {
        type = parent ? "drawer" : "disk";
        IDOS->UnLock(parent);
        return true;
    }
    IDOS->UnLock(parent);
    UBYTE head[512];
    BPTR file = IDOS->Open(path, MODE_OLDFILE);
    if (!file) return false;
    LONG got = IDOS->Read(file, head, sizeof head);
    IDOS->Close(file);
    if (got < 0) return false;
    bool form = got >= 12 && memcmp(head, "FORM", 4) == 0;
    for (const Signature &s : kSignatures) {
        // Offset 8 marks the IFF kinds: their four letters count only behind "FORM" and its
        // four-byte size.
        if (s.offset == 8 && !form) continue;
        if (ULONG(got) >= s.offset + s.length && memcmp(head + s.offset, s.bytes, s.length) == 0) {
            type = s.type;
            return true;
        }
    }
    // An empty file has no bytes to judge and becomes a project.
    type = LooksLikeText(head, got) ? "text" : "project";
    return true;
}

} // namespace tavro::typewise
