// The process's standard streams: input, output and error output, and the calls that
// write text to the output.
#include "files_private.h"
#include "../../core/format.h"
#include <cstdarg>
#include <cstring>

namespace tavro::dos {
namespace {

BPTR Input(DOSIFace *) {
    Process *pr = CurrentProcess();
    // A return of 0 stands both for no current process and for a process whose stream is unset.
    return pr ? pr->pr_CIS : 0;
}

BPTR Output(DOSIFace *) {
    Process *pr = CurrentProcess();
    return pr ? pr->pr_COS : 0;
}

// Error output is the output unless the process was given one of its own.
BPTR ErrorOutput(DOSIFace *) {
    Process *pr = CurrentProcess();
    return pr ? (pr->pr_CES ? pr->pr_CES : pr->pr_COS) : 0;
}

// Swaps the handle and returns the one it replaced, which the caller keeps to put back later.
// Neither handle is closed here.
BPTR SelectInput(DOSIFace *, BPTR fh) {
    Process *pr = CurrentProcess();
    if (!pr) return 0;
    BPTR old = pr->pr_CIS;
    pr->pr_CIS = fh;
    return old;
}

BPTR SelectOutput(DOSIFace *, BPTR fh) {
    Process *pr = CurrentProcess();
    if (!pr) return 0;
    BPTR old = pr->pr_COS;
    pr->pr_COS = fh;
    return old;
}

// The stored value is returned as it stands, without ErrorOutput's fallback. A result of 0 can
// therefore mean that errors were following the output, and selecting 0 again restores that.
BPTR SelectErrorOutput(DOSIFace *, BPTR fh) {
    Process *pr = CurrentProcess();
    if (!pr) return 0;
    BPTR old = pr->pr_CES;
    pr->pr_CES = fh;
    return old;
}

LONG PutStr(DOSIFace *self, CONST_STRPTR str) {
    BPTR out = self->Output();
    // The comma drops Fail's own result, so the caller gets -1 while the error code is left to
    // Fail.
    if (!out) return Fail(ERROR_REQUIRED_ARG_MISSING), -1;
    return self->FPuts(out, str);
}

LONG WriteChars(DOSIFace *self, CONST_STRPTR buf, ULONG len) {
    BPTR out = self->Output();
    if (!out) return Fail(ERROR_REQUIRED_ARG_MISSING), -1;
    // With a block length of 1, the count passed and the count returned are both in characters.
    return LONG(self->FWrite(out, buf, 1, len));
}

LONG VPrintf(DOSIFace *self, CONST_STRPTR fmt, const ULONG *args) {
    BPTR out = self->Output();
    if (!out) return Fail(ERROR_REQUIRED_ARG_MISSING), -1;
    return self->VFPrintf(out, fmt, args);
}

LONG Printf(DOSIFace *self, CONST_STRPTR fmt, ...) {
    ULONG args[64] = {};
    // VPrintf wants an array of ULONGs, not a va_list, so the arguments are copied out first. A
    // null format reads none.
    ULONG count = fmt ? FormatArgCount(fmt) : 0;
    va_list ap;
    va_start(ap, fmt);
    for (ULONG i = 0; i < count && i < 64; i++) args[i] = va_arg(ap, ULONG);
    va_end(ap);
    return self->VPrintf(fmt, args);
}

} // namespace

void InstallStreamMethods(DOSIFace *i) {
    i->Input.fn = Input;
    i->Output.fn = Output;
    i->ErrorOutput.fn = ErrorOutput;
    i->SelectInput.fn = SelectInput;
    i->SelectOutput.fn = SelectOutput;
    i->SelectErrorOutput.fn = SelectErrorOutput;
    i->PutStr.fn = PutStr;
    i->WriteChars.fn = WriteChars;
    i->VPrintf.fn = VPrintf;
    i->Printf.fn = Printf;
}

} // namespace tavro::dos
