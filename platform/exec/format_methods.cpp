// The kernel's formatting calls, both on the platform's one formatter.
#include "kernel.h"
#include "../core/format.h"

namespace tavro {
namespace {

// With no put-char procedure, the data is a buffer of this many bytes.
constexpr ULONG kRawBufferSize = kKernelFormatLimit + 1;

struct PutChTarget {
    PutChProc putch;
    APTR data;
};

void PutThroughProc(char ch, void *target) {
    auto *t = static_cast<PutChTarget *>(target);
    t->putch(ULONG(UBYTE(ch)), t->data);
}

APTR RawDoFmt(ExecIFace *, CONST_STRPTR fmt, const ULONG *args, PutChProc putch, APTR data) {
    ULONG used;
    if (putch) {
        PutChTarget target{putch, data};
        used = FormatTo(fmt, args, kFormatArgsUnbounded, PutThroughProc, &target, kKernelFormatLimit).argWords;
        putch(0, data);
    } else {
        used = FormatToBuffer(static_cast<STRPTR>(data), data ? kRawBufferSize : 0, fmt, args).argWords;
    }
    return args ? const_cast<ULONG *>(args + used) : nullptr;
}

LONG SNPrintfVec(ExecIFace *, STRPTR buf, ULONG size, CONST_STRPTR fmt, const ULONG *args) {
    return LONG(FormatToBuffer(buf, size, fmt, args).length);
}

} // namespace

void InstallFormatMethods(ExecIFace *i) {
    i->RawDoFmt.fn = RawDoFmt;
    i->SNPrintfVec.fn = SNPrintfVec;
}

} // namespace tavro
