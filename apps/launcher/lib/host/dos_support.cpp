/*
 * Wraps the platform's DOS calls so that their results arrive as strings sized to fit, and turns
 * path, link and counted-string work into single calls. Functions that fill a string through
 * data() must set its length afterwards, because the platform writes characters without updating
 * it. Failures are reported in different ways: some functions raise, while others return null or
 * false.
 */
#include "dos_support.h"
#include "../base/exception.h"
#include <cstring>
#include <dos/dostags.h>
#include <proto/exec.h>

namespace classlib {

// Measures first and then appends, so the string is allocated once. Null parts are skipped in both
// passes.
StringPtr strJoin(std::initializer_list<const char *> parts) {
    long total = 0;
    for (const char *p : parts)
        if (p) total += long(strlen(p));
    StringPtr s = NewString(total);
    for (const char *p : parts)
        if (p) s->append(p);
    return s;
}

// With usePathPart the last component of path is replaced: "Work:a/b" and "c" give "Work:a/c".
// Without it name is added below path, giving "Work:a/b/c".
StringPtr pTavroDos::strJoinPart(const char *path, const char *name, bool usePathPart) {
    long pathLength = long(strlen(path));
    // The spare room covers the separator that AddPart may insert.
    StringPtr s = NewString(pathLength + long(strlen(name)) + 2);
    s->copy(path, usePathPart ? long(IDOS->PathPart(path) - path) : pathLength);
    if (!IDOS->AddPart(s->data(), name, ULONG(s->maxLength() + 1)))
        RaiseProcedure("BUG", "pTavroDos", "strJoinPart", "the allocated string was too small");
    s->setLength(long(strlen(s->text())));
    return s;
}

StringPtr pathPartStr(const char *dosPath) { return CopyString(dosPath, long(IDOS->PathPart(dosPath) - dosPath)); }

StringPtr filePartStr(const char *dosPath) { return CopyString(dosPath, long(IDOS->FilePart(dosPath) - dosPath)); }

StringPtr pathOfFile(const char *fileName, Process *process) {
    StringPtr dir = strSafeNameFromLock(process->pr_CurrentDir);
    if (!dir) Raise("BUG", "pathOfFile(); NameFromLock() failed");
    return pTavroDos::strJoinPart(dir->text(), fileName, false);
}

namespace {

// Asks `query` for a name into ever larger strings while the platform answers "too long".
template <typename Query> StringPtr GrowingNameQuery(Query query) {
    // Tries 128, 256, 512 and so on, asking for the whole name again each time. Any error other
    // than a too long line ends the loop with null.
    for (long size = 128;; size *= 2) {
        StringPtr s = NewString(size);
        if (query(s->data(), LONG(s->maxLength()))) {
            s->setLength(long(strlen(s->text())));
            return s;
        }
        if (IDOS->IoErr() != ERROR_LINE_TOO_LONG) return nullptr;
    }
}

} // namespace

StringPtr strSafeNameFromLock(BPTR lock) {
    return GrowingNameQuery([lock](STRPTR buf, LONG size) { return IDOS->NameFromLock(lock, buf, size) != DOSFALSE; });
}

StringPtr strSafeNameFromFH(BPTR fh) {
    return GrowingNameQuery([fh](STRPTR buf, LONG size) { return IDOS->NameFromFH(fh, buf, size) != DOSFALSE; });
}

StringPtr strSafeGetNameOfCurrentDir() {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    // The lock belongs to the process and is only borrowed here, so it must not be unlocked.
    BPTR dir = me->pr_CurrentDir ? me->pr_CurrentDir : me->pr_HomeDir;
    return strSafeNameFromLock(dir);
}

// Puts the escape character * before quotes and asterisks and turns a newline into *N. For a"b
// plus a newline, four characters and two extra give the six of a*"b*N. The tests in both loops
// must match, or the count is wrong.
StringPtr convertToTavroDosFmt(const char *text) {
    long extra = 0;
    for (const char *p = text; *p; p++)
        if (*p == '\n' || *p == '"' || *p == '*') extra++;
    StringPtr s = NewString(long(strlen(text)) + extra);
    char *out = s->data();
    long written = 0;
    for (const char *p = text; *p; p++) {
        if (*p == '\n' || *p == '"' || *p == '*') out[written++] = '*';
        out[written++] = *p == '\n' ? 'N' : *p;
    }
    if (written != s->maxLength()) Raise("BUG", "convertToTavroDosFmt(); written chars did not match that expected");
    s->setLength(written);
    return s;
}

// Without an error the result is header itself; otherwise it is the shared buffer, which the next
// failing call overwrites. Copy the text to keep it.
const char *faultText(const char *header) {
    static char shared[513];
    LONG code = IDOS->IoErr();
    if (code == 0) return header;
    IDOS->Fault(code, header, shared, sizeof shared);
    return shared;
}

BPTR safeUnLock(BPTR lock) {
    if (lock) IDOS->UnLock(lock);
    // Returns zero so that a caller can clear its variable in the same statement.
    return 0;
}

// A negative length means the text is measured. "abc" becomes the bytes 3, a, b, c.
BcplString strToBstr(const char *text, long length) {
    if (length < 0) length = long(strlen(text));
    if (length > 255) length = 255; // one length byte
    StringPtr s = NewString(length + 1);
    s->data()[0] = char(length);
    memcpy(s->data() + 1, text, size_t(length));
    s->setLength(length + 1);
    // Taken before the return moves s away. The pointer is valid only while the string returned
    // beside it lives.
    BSTR pointer = MKBADDR(s->data());
    return {pointer, std::move(s)};
}

StringPtr bstrToStr(BSTR pointer) {
    const auto *at = static_cast<const UBYTE *>(BADDR(pointer));
    return CopyString(reinterpret_cast<const char *>(at + 1), at[0]);
}

// A soft link stores the target as text, so the target need not exist. A hard link needs a lock on
// it, and a target that cannot be locked gives false.
bool makeLink(const char *linkPath, const char *targetPath, bool soft) {
    if (soft) return IDOS->MakeLink(linkPath, const_cast<char *>(targetPath), DOSTRUE) != DOSFALSE;
    LockHolder target(IDOS->Lock(targetPath, SHARED_LOCK));
    if (!target) return false;
    return IDOS->MakeLink(linkPath, reinterpret_cast<APTR>(target.get()), DOSFALSE) != DOSFALSE;
}

// The allocation can fail and leave fib_ null, which is why the destructor tests it.
InfoBlock::InfoBlock() : fib_(static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr))) {}

InfoBlock::~InfoBlock() {
    if (fib_) IDOS->FreeDosObject(DOS_FIB, fib_);
}

} // namespace classlib
