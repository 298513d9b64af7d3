// The process's error code and the texts of the error codes.
#include "files/filesystem.h"
#include <cstdio>
#include <cstring>

namespace tavro::dos {
namespace {

// Plain tasks have no process record; their code lives with their thread.
thread_local LONG tTaskError = 0;

// FaultText searches this table from the top and takes the first match, so its order carries no
// meaning and a new code can go anywhere.
const struct { LONG code; const char *text; } kFaults[] = {
    {ERROR_NO_FREE_STORE, "not enough memory available"},
    {ERROR_TASK_TABLE_FULL, "process table full"},
    {ERROR_BAD_TEMPLATE, "bad template"},
    {ERROR_BAD_NUMBER, "bad number"},
    {ERROR_REQUIRED_ARG_MISSING, "required argument missing"},
    {ERROR_KEY_NEEDS_ARG, "value after keyword missing"},
    {ERROR_TOO_MANY_ARGS, "wrong number of arguments"},
    {ERROR_UNMATCHED_QUOTES, "unmatched quotes"},
    {ERROR_LINE_TOO_LONG, "argument line invalid or too long"},
    {ERROR_FILE_NOT_OBJECT, "file is not executable"},
    {ERROR_INVALID_RESIDENT_LIBRARY, "invalid resident library"},
    {ERROR_NO_DEFAULT_DIR, "no default directory"},
    {ERROR_OBJECT_IN_USE, "object is in use"},
    {ERROR_OBJECT_EXISTS, "object already exists"},
    {ERROR_DIR_NOT_FOUND, "directory not found"},
    {ERROR_OBJECT_NOT_FOUND, "object not found"},
    {ERROR_BAD_STREAM_NAME, "invalid window description"},
    {ERROR_OBJECT_TOO_LARGE, "object too large"},
    {ERROR_ACTION_NOT_KNOWN, "packet request type unknown"},
    {ERROR_INVALID_COMPONENT_NAME, "object name invalid"},
    {ERROR_INVALID_LOCK, "invalid object lock"},
    {ERROR_OBJECT_WRONG_TYPE, "object is not of required type"},
    {ERROR_DISK_NOT_VALIDATED, "disk not validated"},
    {ERROR_DISK_WRITE_PROTECTED, "disk is write-protected"},
    {ERROR_RENAME_ACROSS_DEVICES, "rename across devices attempted"},
    {ERROR_DIRECTORY_NOT_EMPTY, "directory not empty"},
    {ERROR_TOO_MANY_LEVELS, "too many levels"},
    {ERROR_DEVICE_NOT_MOUNTED, "device (or volume) is not mounted"},
    {ERROR_SEEK_ERROR, "seek failure"},
    {ERROR_COMMENT_TOO_BIG, "comment is too long"},
    {ERROR_DISK_FULL, "disk is full"},
    {ERROR_DELETE_PROTECTED, "object is protected from deletion"},
    {ERROR_WRITE_PROTECTED, "file is write protected"},
    {ERROR_READ_PROTECTED, "file is read protected"},
    {ERROR_NOT_A_DOS_DISK, "not a valid DOS disk"},
    {ERROR_NO_DISK, "no disk in drive"},
    {ERROR_NO_MORE_ENTRIES, "no more entries in directory"},
    {ERROR_IS_SOFT_LINK, "object is soft link"},
    {ERROR_OBJECT_LINKED, "object is linked"},
    {ERROR_BAD_HUNK, "bad loadfile hunk"},
    {ERROR_NOT_IMPLEMENTED, "function not implemented"},
    {ERROR_RECORD_NOT_LOCKED, "record not locked"},
    {ERROR_LOCK_COLLISION, "lock collision"},
    {ERROR_LOCK_TIMEOUT, "lock timeout"},
    {ERROR_UNLOCK_ERROR, "unlock error"},
    {ERROR_BUFFER_OVERFLOW, "buffer overflow"},
    {ERROR_BREAK, "***Break"},
    {ERROR_NOT_EXECUTABLE, "file not executable"},
};

// A linear scan of the table. A code that is not listed still yields text, so callers need no
// error path: if 7 is not in the table, the answer is "Error 7".
std::string FaultText(LONG code) {
    for (const auto &f : kFaults)
        if (f.code == code) return f.text;
    // Large enough for "Error " (6), the longest 64-bit number with its sign (20) and the NUL: 27
    // bytes.
    char buf[32];
    snprintf(buf, sizeof buf, "Error %ld", long(code));
    return buf;
}

LONG IoErr(DOSIFace *) {
    Process *pr = CurrentProcess();
    return pr ? pr->pr_Result2 : tTaskError;
}

// Hands back the code it replaces, so a caller can save it and put it back later.
LONG SetIoErr(DOSIFace *, LONG code) {
    Process *pr = CurrentProcess();
    LONG old = pr ? pr->pr_Result2 : tTaskError;
    if (pr) pr->pr_Result2 = code;
    else tTaskError = code;
    return old;
}

// "header: text", cut to the buffer; the length written (0 for code 0).
LONG Fault(DOSIFace *, LONG code, CONST_STRPTR header, STRPTR buf, LONG len) {
    if (!buf || len <= 0) return 0;
    // Terminated before the code is looked at, so code 0 leaves an empty string and not old bytes.
    buf[0] = 0;
    if (code == 0) return 0;
    std::string text = header ? std::string(header) + ": " + FaultText(code) : FaultText(code);
    // One byte is kept for the NUL. With len 10, "Copy: disk is full" has 18 characters, so n is
    // min(18, 9) = 9 and the buffer holds "Copy: dis".
    size_t n = std::min(text.size(), size_t(len - 1));
    memcpy(buf, text.data(), n);
    buf[n] = 0;
    return LONG(n);
}

// Writes "header: text" and a line end to the output; the code is left in IoErr.
LONG PrintFault(DOSIFace *self, LONG code, CONST_STRPTR header) {
    // Code 0 is no fault: nothing is written and IoErr keeps its value.
    if (code == 0) return DOSFALSE;
    // Fault cuts header and text together to 255 characters here.
    char buf[256];
    self->Fault(code, header, buf, sizeof buf);
    BPTR out = self->Output();
    // The line end is tried only if the text went out, and success needs both.
    LONG ok = out && self->FPuts(out, buf) == 0 && self->FPuts(out, "\n") == 0 ? DOSTRUE : DOSFALSE;
    if (out) self->Flush(out);
    // Set last, because FPuts and Flush can store codes of their own on the way.
    self->SetIoErr(code);
    return ok;
}

} // namespace

// The functions above are local to this file and are reached through these slots. PrintFault
// itself calls Fault, FPuts, Flush, Output and SetIoErr through the interface, so those slots must
// be filled before it runs.
void InstallErrorMethods(DOSIFace *i) {
    i->IoErr.fn = IoErr;
    i->SetIoErr.fn = SetIoErr;
    i->Fault.fn = Fault;
    i->PrintFault.fn = PrintFault;
}

} // namespace tavro::dos
