// Files: opening by name or lock, unbuffered and buffered reads and writes, positions,
// sizes and names. A file holds a lock on its object: old-file and read-write opens are
// shared, new-file opens exclusive, so a new-file open of a file that is open elsewhere
// fails with 202 before anything is truncated.
#include "files_private.h"
#include "../names/doslist_private.h"
#include "handler_devices.h"
#include "../../core/format.h"
#include "../../exec/kernel.h"
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::dos {
namespace {

constexpr LONG kBufferSize = 4096;
// The open files. FileOf accepts a handle only if its record is in here.
std::set<FileRec *> gFiles;

// Turns a host errno into a DOS code. Several host errors share one code, and one without a case
// becomes ERROR_SEEK_ERROR.
LONG HostError(int e) {
    switch (e) {
    case ENOSPC: return ERROR_DISK_FULL;
    case ENOENT: return ERROR_OBJECT_NOT_FOUND;
    case EEXIST: return ERROR_OBJECT_EXISTS;
    case EISDIR: return ERROR_OBJECT_WRONG_TYPE;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_DISK_WRITE_PROTECTED;
    case ENOMEM: return ERROR_NO_FREE_STORE;
    case EMFILE:
    case ENFILE:
        // A shortage like any other, though not of memory: the log says which.
        KernelLog("dos: the host has no file descriptor left (%s)\n", strerror(e));
        return ERROR_NO_FREE_STORE;
    case EFBIG: return ERROR_OBJECT_TOO_LARGE;
    default: return ERROR_SEEK_ERROR;
    }
}

// The memory is cleared and the record then constructed in place, since FileRec has C++ members;
// DeleteFileRec undoes both steps. A console is marked interactive with a non-null port value and
// a flag.
FileRec *NewFileRec(FileKind kind) {
    void *mem = gIExec->AllocVec(sizeof(FileRec), MEMF_CLEAR | MEMF_SHARED);
    if (!mem) return nullptr;
    auto *f = new (mem) FileRec();
    f->kind = kind;
    if (kind == kConsoleFile) {
        f->fh.fh_Interactive = reinterpret_cast<MsgPort *>(-1);
        f->fh.fh_Flags = FHF_INTERACTIVE;
    }
    gFiles.insert(f);
    return f;
}

// Frees the buffer and the record alone. The host descriptor and the lock are the caller's to
// release first, which lets OpenFromLock fail without losing the caller's lock.
void DeleteFileRec(FileRec *f) {
    gFiles.erase(f);
    if (f->fh.fh_Buf) gIExec->FreeVec(f->fh.fh_Buf);
    f->~FileRec();
    gIExec->FreeVec(f);
}

// Allocates the buffer on first use, so a file used just through Read and Write on disk needs
// none. It sets no error code; callers choose one.
bool EnsureBuffer(FileRec *f) {
    if (f->fh.fh_Buf) return true;
    f->fh.fh_Buf = static_cast<UBYTE *>(gIExec->AllocVec(kBufferSize, MEMF_SHARED));
    f->fh.fh_BufSize = f->fh.fh_Buf ? kBufferSize : 0;
    return f->fh.fh_Buf != nullptr;
}

// Reads or writes through the handler of a packet file.
LONG HandlerTransfer(FileRec *f, LONG action, const void *buf, LONG len) {
    LONG res2 = 0;
    LONG n = SendPacket(f->handler, action, f->fh.fh_Arg1, LONG(reinterpret_cast<intptr_t>(buf)), len, 0, res2);
    if (n < 0) gIDOS->SetIoErr(res2);
    return n;
}

// One unbuffered read by kind of file: a count, 0 at the end, -1 on an error. It may return less
// than was asked for.
LONG RawRead(FileRec *f, APTR buf, LONG len) {
    switch (f->kind) {
    case kNilFile: return 0;
    case kPacketFile: return HandlerTransfer(f, ACTION_READ, buf, len);
    case kConsoleFile: {
        LONG got = 0;
        return ConsoleRead(f, buf, len, got) ? got : -1;
    }
    default: {
        ssize_t n = read(f->fd, buf, size_t(len));
        if (n < 0) gIDOS->SetIoErr(HostError(errno));
        return LONG(n);
    }
    }
}

// Writes everything or fails. NIL: and the console report the full length; for a disk file the
// loop goes on after partial writes.
LONG RawWrite(FileRec *f, const void *buf, LONG len) {
    if (f->kind == kNilFile) return len;
    if (f->kind == kPacketFile) return HandlerTransfer(f, ACTION_WRITE, buf, len);
    if (f->kind == kConsoleFile) {
        ConsoleWrite(static_cast<const char *>(buf), size_t(len));
        return len;
    }
    const char *p = static_cast<const char *>(buf);
    LONG done = 0;
    while (done < len) {
        ssize_t n = write(f->fd, p + done, size_t(len - done));
        if (n <= 0) {
            // A write that moves no bytes leaves no errno to go by, so it is reported as a full
            // disk; without this the loop would not end.
            gIDOS->SetIoErr(HostError(n < 0 ? errno : ENOSPC));
            return -1;
        }
        done += LONG(n);
    }
    f->written = true;
    return done;
}

// Writes buffered output out.
bool FlushOut(FileRec *f) {
    // The one buffer serves both directions, and FHF_WRITTEN tells which: set, bytes 0 to fh_Pos
    // are output still to be written; clear, fh_Pos to fh_End are bytes read ahead.
    if (!(f->fh.fh_Flags & FHF_WRITTEN)) return true;
    LONG n = f->fh.fh_Pos;
    // Flag and positions are reset before the write, so the buffer counts as empty however the
    // write ends.
    f->fh.fh_Flags &= ~FHF_WRITTEN;
    f->fh.fh_Pos = f->fh.fh_End = 0;
    return n == 0 || RawWrite(f, f->fh.fh_Buf, n) == n;
}

// Gives back characters read ahead, so the host position is the caller's position.
void DropReadAhead(FileRec *f) {
    // While the buffer holds output, the host position is not ahead, so there is nothing to give
    // back.
    if (f->fh.fh_Flags & FHF_WRITTEN) return;
    LONG ahead = f->fh.fh_End - f->fh.fh_Pos;
    // Only a real character counts as a byte to give back: -1 stands for a pushed-back end and -2
    // for none. With fh_End 100, fh_Pos 30 and a character pushed back, the host moves back 70 + 1
    // = 71.
    if (f->pushback >= 0) ahead++;
    // Other kinds can't be moved back; what they had read ahead is discarded.
    if (ahead > 0 && f->kind == kDiskFile) lseek(f->fd, -off_t(ahead), SEEK_CUR);
    f->fh.fh_Pos = f->fh.fh_End = 0;
    f->pushback = -2;
}

// A protected file can be opened for reading. The protection shows up at the first write, with the
// code chosen at open time.
bool CheckWritable(FileRec *f) {
    if (!f->writeProtected) return true;
    gIDOS->SetIoErr(f->writeError);
    return false;
}

// Reads one character through the buffer; -1 at the end (IoErr 0) or on an error.
LONG GetChar(FileRec *f) {
    // A pushed-back -1 is handed out like a character, so the reader sees the end once more.
    if (f->pushback != -2) {
        LONG c = f->pushback;
        f->pushback = -2;
        return c;
    }
    if (f->fh.fh_Flags & FHF_WRITTEN) FlushOut(f);
    if (f->fh.fh_Pos >= f->fh.fh_End) {
        if (!EnsureBuffer(f)) {
            gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
            return -1;
        }
        LONG n = RawRead(f, f->fh.fh_Buf, f->fh.fh_BufSize);
        f->fh.fh_Pos = 0;
        // A failed or empty read leaves the buffer empty, so the next call tries the host again.
        f->fh.fh_End = n > 0 ? n : 0;
        if (n <= 0) {
            if (n == 0) gIDOS->SetIoErr(0);
            // Remembered so that UnGetC with -1 can push the end back.
            f->lastChar = -1;
            return -1;
        }
    }
    f->lastChar = f->fh.fh_Buf[f->fh.fh_Pos++];
    return f->lastChar;
}

bool PutChars(FileRec *f, const char *p, LONG len) {
    if (!CheckWritable(f)) return false;
    if (!(f->fh.fh_Flags & FHF_WRITTEN)) {
        // Switching from reading to writing: the host position goes back to the caller's, or the
        // output would land behind the bytes read ahead. This has to come before the flag is set,
        // as DropReadAhead returns at once when it is.
        DropReadAhead(f);
        f->fh.fh_Flags |= FHF_WRITTEN;
        f->fh.fh_Pos = f->fh.fh_End = 0;
    }
    if (!EnsureBuffer(f)) {
        gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
        return false;
    }
    for (LONG i = 0; i < len; i++) {
        f->fh.fh_Buf[f->fh.fh_Pos++] = UBYTE(p[i]);
        // Consoles show each line as it is finished.
        if (f->fh.fh_Pos == f->fh.fh_BufSize || (f->kind == kConsoleFile && p[i] == '\n')) {
            if (!FlushOut(f)) return false;
            // FlushOut cleared the flag. It is set again so that the characters still to come
            // count as output; with fh_Pos at 0 a later flush has nothing to write.
            f->fh.fh_Flags |= FHF_WRITTEN;
        }
    }
    if (f->kind == kDiskFile) f->written = true;
    return true;
}

// The caller's position in the file, in the host's 64 bits.
int64_t LogicalPosition(FileRec *f) {
    // The host is behind the caller while output is buffered and ahead after a buffered read. Host
    // 100 with 20 bytes waiting is 120; host 4096 with fh_End 4096 and fh_Pos 10 is 10, or 9 with
    // a character pushed back.
    int64_t host = int64_t(lseek(f->fd, 0, SEEK_CUR));
    if (f->fh.fh_Flags & FHF_WRITTEN) return host + f->fh.fh_Pos;
    return host - (f->fh.fh_End - f->fh.fh_Pos) - (f->pushback >= 0 ? 1 : 0);
}

// A position or size as the 32-bit calls answer it. One past what they can show is never
// answered wrapped: the call has done its work and answers -1 with "object too large".
LONG Answer32(int64_t value) {
    if (value <= 0x7FFFFFFF) return LONG(value);
    return Fail(ERROR_OBJECT_TOO_LARGE), -1;
}

// Names the stand-in handlers serve ("*", NIL:, CONSOLE:, CON:, RAW:); a console window's
// description (what follows "CON:") is recorded.
bool StandInHandler(CONST_STRPTR name, FileKind &kind) {
    std::string text(name);
    if (text == "*") {
        kind = kConsoleFile;
        return true;
    }
    size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    VolumeTarget target;
    // The part before the colon must lead to a handler; a plain volume returns false, and Open
    // goes on to the disk.
    if (FindVolumeTarget(text.substr(0, colon), target) != 0 || !target.handler) return false;
    kind = target.handler == kNilHandler ? kNilFile : kConsoleFile;
    // "CON:0/0/640/200/Shell" records "0/0/640/200/Shell"; a bare "CON:" records nothing.
    if (kind == kConsoleFile && colon + 1 < text.size()) RecordConsoleTitle(text.substr(colon + 1));
    return true;
}

// Resolves the name, checks protection, claims a lock, opens the host file and notes whether
// writes are to be refused. Protection for an existing file is checked before the record is made,
// so those failures have nothing to undo.
BPTR OpenDisk(CONST_STRPTR name, LONG mode) {
    Resolved r;
    // The other two modes can create the file, so for them a missing last part is not an error.
    LONG e = ResolveName(name, kFollowLast | (mode == MODE_OLDFILE ? 0 : kMayBeMissing), r);
    if (mode == MODE_OLDFILE && (e == ERROR_OBJECT_NOT_FOUND || (!e && !r.exists))) return Fail(MissingObjectError(name));
    if (e) return Fail(e);
    if (r.exists && mode == MODE_READWRITE && (QuirksOf(r.place.vol) & kRemoteStyle)) return Fail(ERROR_ACTION_NOT_KNOWN);
    const Place &place = r.place;
    const bool volumeLocked = VolumeWriteProtected(place.vol);
    Meta meta;
    HostStat st;
    if (r.exists) {
        st = StatHost(place.host, true);
        if (!st.exists) return Fail(ERROR_OBJECT_NOT_FOUND);
        if (st.isDir) return Fail(ERROR_OBJECT_WRONG_TYPE);
        meta = ReadMeta(place.DirHost(), place.Name());
        // A set FIBF_READ or FIBF_WRITE bit denies the access. Opening an existing file to keep
        // its content needs reading allowed; replacing it needs writing allowed, checked below.
        if (mode != MODE_NEWFILE && (meta.protection & FIBF_READ)) return Fail(ERROR_READ_PROTECTED);
        if (mode == MODE_NEWFILE && volumeLocked) return Fail(ERROR_DISK_WRITE_PROTECTED);
        if (mode == MODE_NEWFILE && (meta.protection & FIBF_WRITE)) return Fail(ERROR_WRITE_PROTECTED);
    } else if (volumeLocked) {
        return Fail(ERROR_DISK_WRITE_PROTECTED);
    }
    FileRec *f = NewFileRec(kDiskFile);
    if (!f) return Fail(ERROR_NO_FREE_STORE);
    const LONG access = mode == MODE_NEWFILE ? EXCLUSIVE_LOCK : SHARED_LOCK;
    if (r.exists) {
        // The claim comes first: a file in use elsewhere is never truncated.
        f->lock = MakeLock(place, access, &e);
        if (!f->lock) {
            DeleteFileRec(f);
            return Fail(e);
        }
        f->fd = open(place.host.c_str(), O_RDWR | (mode == MODE_NEWFILE ? O_TRUNC : 0));
        // If the host refuses read-write, an existing file is still opened for reading and writes
        // are refused later. A new-file open has no such fallback, as it must be able to write.
        if (f->fd < 0 && mode != MODE_NEWFILE) {
            f->fd = open(place.host.c_str(), O_RDONLY);
            f->readOnlyHost = f->fd >= 0;
        }
        // Truncating is a change in itself, so Close must treat the file as written even if no
        // byte follows.
        if (mode == MODE_NEWFILE) f->written = true;
    } else {
        // O_EXCL makes the open fail if something of that name has appeared since it was resolved,
        // so no other file is taken over.
        f->fd = open(place.host.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
        if (f->fd >= 0) {
            RemoveMeta(place.DirHost(), place.Name()); // nothing of an older object of that name stays
            f->lock = MakeLock(place, access, &e);
            f->created = f->written = true;
        }
    }
    if (f->fd < 0 || !f->lock) {
        e = f->fd < 0 ? HostError(errno) : e;
        // close doesn't change f->fd, so the test below still tells whether the host file had been
        // opened.
        if (f->fd >= 0) close(f->fd);
        // A file this open made goes with its failure.
        if (f->fd >= 0 && f->created) unlink(place.host.c_str());
        FreeLock(f->lock);
        DeleteFileRec(f);
        return Fail(e);
    }
    f->fh.fh_Type = VolumePort(place.vol);
    // The volume's protection is looked at first, so a file that is also protected itself reports
    // the disk's code.
    if (volumeLocked) {
        f->writeProtected = true;
        f->writeError = ERROR_DISK_WRITE_PROTECTED;
    } else if (meta.protection & FIBF_WRITE) {
        f->writeProtected = true;
        f->writeError = ERROR_WRITE_PROTECTED;
    } else if (f->readOnlyHost) {
        f->writeProtected = true;
        f->writeError = ERROR_WRITE_PROTECTED;
    }
    return BptrOfFile(f);
}

// Opens a name on a handler's device: the handler gets the handle, which records the
// opening process, and the whole name.
BPTR OpenOnHandler(MsgPort *port, const std::string &name, LONG mode) {
    FileRec *f = NewFileRec(kPacketFile);
    if (!f) return Fail(ERROR_NO_FREE_STORE);
    f->handler = port;
    f->fh.fh_Type = port;
    Task *me = gIExec->FindTask(nullptr);
    // The process number is recorded only for a real process; for a plain task the argument stays
    // as it was.
    if (me->tc_Node.ln_Type == NT_PROCESS) f->fh.fh_Arg2 = LONG(reinterpret_cast<Process *>(me)->pr_ProcessID);
    // Up to 255 characters length-prefixed; a longer name NUL-terminated behind a 0,
    // with argument 5 equal to argument 3 to say so.
    std::vector<char> store(name.size() + 8, 0);
    // A BPTR can express only addresses divisible by 4, so the string starts at the next such
    // address: 0x1001 becomes 0x1004. The 8 spare bytes cover up to 3 skipped, the length byte and
    // the NUL.
    char *at = reinterpret_cast<char *>((uintptr_t(store.data()) + 3) & ~uintptr_t(3));
    at[0] = char(name.size() > 255 ? 0 : name.size());
    memcpy(at + 1, name.data(), name.size());
    LONG bstr = LONG(MKBADDR(at)), res2 = 0;
    // The three open modes become the three packet types; Open has already refused other values.
    LONG action = mode == MODE_OLDFILE ? ACTION_FINDINPUT : mode == MODE_NEWFILE ? ACTION_FINDOUTPUT : ACTION_FINDUPDATE;
    if (!SendPacket(port, action, LONG(MKBADDR(&f->fh)), 0, bstr, name.size() > 255 ? bstr : 0, res2)) {
        DeleteFileRec(f);
        return Fail(res2 ? res2 : ERROR_OBJECT_NOT_FOUND);
    }
    return BptrOfFile(f);
}

BPTR Open(DOSIFace *, CONST_STRPTR name, LONG mode) {
    if (!name) return Fail(ERROR_REQUIRED_ARG_MISSING);
    if (mode != MODE_OLDFILE && mode != MODE_NEWFILE && mode != MODE_READWRITE) return Fail(ERROR_ACTION_NOT_KNOWN);
    LONG error = 0;
    if (MsgPort *port = HandlerPort(name, error)) return OpenOnHandler(port, name, mode);
    if (error) return Fail(error);
    FileKind kind;
    if (StandInHandler(name, kind)) return OpenStandIn(kind);
    return OpenDisk(name, mode);
}

LONG Close(DOSIFace *, BPTR fh) {
    // Closing a zero handle counts as success.
    if (!fh) return DOSTRUE;
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK);
    // A failed flush makes the result DOSFALSE, but the file is closed and the handle is gone all
    // the same.
    bool ok = FlushOut(f);
    std::string changed;
    if (f->kind == kPacketFile) {
        LONG res2 = 0;
        if (!SendPacket(f->handler, ACTION_END, f->fh.fh_Arg1, 0, 0, 0, res2)) ok = false, gIDOS->SetIoErr(res2);
    }
    if (f->kind == kDiskFile) {
        close(f->fd);
        if (f->written && f->lock) {
            const Place &p = PlaceOf(f->lock);
            // A changed file is no longer archived.
            Meta meta = ReadMeta(p.DirHost(), p.Name());
            if (meta.protection & FIBF_ARCHIVE) {
                meta.protection &= ~ULONG(FIBF_ARCHIVE);
                WriteMeta(p.DirHost(), p.Name(), meta);
            }
            // The path is copied because the place belongs to the lock, which is released next.
            // ObjectChanged is called at the very end, when the file is closed and unlocked.
            changed = p.host;
        }
        FreeLock(f->lock);
    }
    DeleteFileRec(f);
    if (!changed.empty()) ObjectChanged(changed);
    return ok ? DOSTRUE : DOSFALSE;
}

// Takes bytes in the order the stream holds them: the pushed-back character, the rest of the
// buffer, then the host straight into the caller's memory. With one pushed back, 3 buffered and 10
// wanted, 6 are asked of the host.
LONG Read(DOSIFace *, BPTR fh, APTR buf, LONG len) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK), -1;
    if (len < 0 || (!buf && len)) return Fail(ERROR_BAD_NUMBER), -1;
    if (!FlushOut(f)) return -1;
    auto *out = static_cast<UBYTE *>(buf);
    LONG got = 0;
    // A read of length 0 leaves the pushed-back character in place.
    if (f->pushback != -2 && len > 0) {
        if (f->pushback == -1) {
            f->pushback = -2;
            return 0;
        }
        out[got++] = UBYTE(f->pushback);
        f->pushback = -2;
    }
    if (got < len && f->fh.fh_Pos < f->fh.fh_End) {
        LONG n = std::min(len - got, f->fh.fh_End - f->fh.fh_Pos);
        memcpy(out + got, f->fh.fh_Buf + f->fh.fh_Pos, size_t(n));
        f->fh.fh_Pos += n;
        got += n;
    }
    // A console read returns what one line gave; a file read fills the request.
    while (got < len && !(f->kind == kConsoleFile && got > 0)) {
        LONG n = RawRead(f, out + got, len - got);
        // Bytes already delivered take precedence over an error: the count is returned, and -1
        // comes only when there were none.
        if (n < 0) return got ? got : -1;
        if (n == 0) break;
        got += n;
    }
    if (got > 0) f->lastChar = out[got - 1];
    return got;
}

// Unbuffered, but it keeps in step with the buffered calls: read-ahead is given back and waiting
// output goes first, so the bytes land at the caller's position and in order.
LONG Write(DOSIFace *, BPTR fh, CONST_APTR buf, LONG len) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK), -1;
    if (len < 0 || (!buf && len)) return Fail(ERROR_BAD_NUMBER), -1;
    if (!CheckWritable(f)) return -1;
    DropReadAhead(f);
    if (!FlushOut(f)) return -1;
    return len ? RawWrite(f, buf, len) : 0;
}

// Returns the position before the move. In a file of 500 bytes at position 100, -10 from the end
// moves to 490 and returns 100.
LONG Seek(DOSIFace *, BPTR fh, LONG pos, LONG mode) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK), -1;
    if (f->kind != kDiskFile) return Fail(ERROR_ACTION_NOT_KNOWN), -1;
    // Flushed before the size is taken, so output still in the buffer counts towards the end of
    // the file.
    if (!FlushOut(f)) return -1;
    const int64_t old = LogicalPosition(f);
    struct stat st;
    fstat(f->fd, &st);
    int64_t target;
    switch (mode) {
    case OFFSET_BEGINNING: target = pos; break;
    case OFFSET_CURRENT: target = old + pos; break;
    case OFFSET_END: target = int64_t(st.st_size) + pos; break;
    default: return Fail(ERROR_SEEK_ERROR), -1;
    }
    // Beyond either end is refused and the position stays.
    if (target < 0 || target > int64_t(st.st_size)) return Fail(ERROR_SEEK_ERROR), -1;
    // Needed for emptying the buffer and the pushback, which belong to the old place; where it
    // leaves the host position doesn't matter, as the next line sets it.
    DropReadAhead(f);
    lseek(f->fd, off_t(target), SEEK_SET);
    return Answer32(old);
}

// Returns the new size. The caller's position stays, unless the file now ends before it.
LONG SetFileSize(DOSIFace *, BPTR fh, LONG offset, LONG mode) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK), -1;
    if (f->kind != kDiskFile) return Fail(ERROR_ACTION_NOT_KNOWN), -1;
    if (!CheckWritable(f)) return -1;
    if (!FlushOut(f)) return -1;
    // Taken before the read-ahead is dropped, since it is worked out from the buffer's state.
    const int64_t cur = LogicalPosition(f);
    DropReadAhead(f);
    lseek(f->fd, off_t(cur), SEEK_SET);
    struct stat st;
    fstat(f->fd, &st);
    int64_t size;
    switch (mode) {
    case OFFSET_BEGINNING: size = offset; break;
    case OFFSET_CURRENT: size = cur + offset; break;
    case OFFSET_END: size = int64_t(st.st_size) + offset; break;
    default: return Fail(ERROR_SEEK_ERROR), -1;
    }
    if (size < 0) return Fail(ERROR_SEEK_ERROR), -1;
    if (size < int64_t(st.st_size) && (QuirksOf(PlaceOf(f->lock).vol) & kRefusesShrinking))
        return Fail(ERROR_ACTION_NOT_KNOWN), -1;
    if (ftruncate(f->fd, off_t(size)) != 0) return Fail(HostError(errno)), -1;
    // A file cut to 500 bytes while the position was 800 leaves the position at 500.
    if (cur > size) lseek(f->fd, off_t(size), SEEK_SET);
    f->written = true;
    return Answer32(size);
}

// Flushes first so that buffered output is counted. The result has 64 bits, so unlike Seek it
// needs no limit for large files.
QUAD GetFileSize(DOSIFace *, BPTR fh) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK), -1;
    if (f->kind != kDiskFile) return Fail(ERROR_ACTION_NOT_KNOWN), -1;
    if (!FlushOut(f)) return -1;
    struct stat st;
    if (fstat(f->fd, &st) != 0) return Fail(HostError(errno)), -1;
    return QUAD(st.st_size);
}

LONG Flush(DOSIFace *, BPTR fh) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK);
    if (!FlushOut(f)) return DOSFALSE;
    // For a disk file this puts the host position at the caller's; for other kinds, input read
    // ahead is dropped.
    DropReadAhead(f);
    return DOSTRUE;
}

LONG FGetC(DOSIFace *, BPTR fh) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK), -1;
    return GetChar(f);
}

LONG FPutC(DOSIFace *, BPTR fh, LONG ch) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK), -1;
    char c = char(ch);
    // Returns the byte as written, 0 to 255, which keeps it distinct from the -1 of a failure:
    // 0x141 gives 0x41.
    return PutChars(f, &c, 1) ? (ch & 0xFF) : -1;
}

// There is one place for a pushed-back character, and it is refused while that is taken; GetChar
// or Read empties it.
LONG UnGetC(DOSIFace *, BPTR fh, LONG ch) {
    FileRec *f = FileOf(fh);
    if (!f || f->pushback != -2) return DOSFALSE;
    if (ch == -1) ch = f->lastChar; // the last character read (or the end again)
    f->pushback = ch < 0 ? -1 : LONG(ch & 0xFF);
    // Character 0 is answered with DOSTRUE, because a plain 0 would look like the failure above.
    return ch < 0 ? -1 : (ch ? ch : DOSTRUE);
}

STRPTR FGets(DOSIFace *, BPTR fh, STRPTR buf, ULONG len) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK), nullptr;
    if (!buf || len == 0) return nullptr;
    ULONG n = 0;
    // One byte stays free for the NUL. With len 5 and the line "hello", four characters "hell" are
    // returned and the rest waits for the next call; with len 1 nothing is read and the result is
    // null.
    while (n + 1 < len) {
        LONG c = GetChar(f);
        if (c < 0) break;
        buf[n++] = char(c);
        if (c == '\n') break;
    }
    buf[n] = 0;
    // Null means no character was read. A last line without a line end is still returned.
    return n ? buf : nullptr;
}

LONG FPuts(DOSIFace *, BPTR fh, CONST_STRPTR str) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK), -1;
    return PutChars(f, str ? str : "", str ? LONG(strlen(str)) : 0) ? 0 : -1;
}

ULONG FRead(DOSIFace *, BPTR fh, APTR block, ULONG blockLen, ULONG number) {
    FileRec *f = FileOf(fh);
    if (!f || !block || !blockLen) return 0;
    auto *out = static_cast<UBYTE *>(block);
    ULONG total = blockLen * number, got = 0;
    while (got < total) {
        LONG c = GetChar(f);
        if (c < 0) break;
        out[got++] = UBYTE(c);
    }
    // Only whole blocks are counted: 10 bytes read in blocks of 4 give 2. The 2 odd bytes are in
    // the caller's memory and have been consumed.
    return got / blockLen;
}

// Counts the blocks the buffer accepted, stopping at the first failure; on disk the bytes may
// still be waiting for a flush.
ULONG FWrite(DOSIFace *, BPTR fh, CONST_APTR block, ULONG blockLen, ULONG number) {
    FileRec *f = FileOf(fh);
    if (!f || !block || !blockLen) return 0;
    const char *p = static_cast<const char *>(block);
    for (ULONG i = 0; i < number; i++)
        if (!PutChars(f, p + i * blockLen, LONG(blockLen))) return i;
    return number;
}

struct Collector {
    std::string text;
};
void CollectChar(char c, void *data) { static_cast<Collector *>(data)->text += c; }

// Builds the whole text in memory and then sends it through FPuts, so formatted output follows the
// same buffering as other text. Returns the number of characters, or -1.
LONG VFPrintf(DOSIFace *self, BPTR fh, CONST_STRPTR fmt, const ULONG *args) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK), -1;
    if (!fmt) return 0;
    Collector c;
    FormatTo(fmt, args, kFormatArgsUnbounded, CollectChar, &c, 0x7FFFFFFF);
    if (self->FPuts(fh, c.text.c_str()) != 0) return -1;
    return LONG(c.text.size());
}

LONG FPrintf(DOSIFace *self, BPTR fh, CONST_STRPTR fmt, ...) {
    ULONG args[64] = {};
    // Variable arguments carry no count, so the format is scanned for it. At most 64 are fetched,
    // and unused places stay 0.
    ULONG count = fmt ? FormatArgCount(fmt) : 0;
    va_list ap;
    va_start(ap, fmt);
    for (ULONG i = 0; i < count && i < 64; i++) args[i] = va_arg(ap, ULONG);
    va_end(ap);
    return self->VFPrintf(fh, fmt, args);
}

LONG NameFromFH(DOSIFace *, BPTR fh, STRPTR buf, LONG len) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK);
    std::string name = f->kind == kNilFile ? "NIL:" : f->kind == kConsoleFile ? "CONSOLE:" : PlaceOf(f->lock).FullName();
    if (!CopyOut(name, buf, len)) {
        // A name that doesn't fit leaves an empty string, not a cut one that might name something
        // else.
        if (buf && len > 0) buf[0] = 0;
        return Fail(ERROR_LINE_TOO_LONG);
    }
    return DOSTRUE;
}

// On success the file takes over the lock and Close frees it, so the caller must stop using it. On
// failure the lock is still the caller's, which is why it is stored in the record only after the
// last check.
BPTR OpenFromLock(DOSIFace *, BPTR b) {
    LockRec *lock = LockOf(b);
    if (!lock) return Fail(ERROR_INVALID_LOCK);
    const Place &place = PlaceOf(lock);
    HostStat st = StatHost(place.host, true);
    if (!st.exists) return Fail(ERROR_OBJECT_NOT_FOUND);
    if (st.isDir) return Fail(ERROR_OBJECT_WRONG_TYPE);
    Meta meta = ReadMeta(place.DirHost(), place.Name());
    if (meta.protection & FIBF_READ) return Fail(ERROR_READ_PROTECTED);
    FileRec *f = NewFileRec(kDiskFile);
    if (!f) return Fail(ERROR_NO_FREE_STORE);
    f->fd = open(place.host.c_str(), O_RDWR);
    if (f->fd < 0) {
        f->fd = open(place.host.c_str(), O_RDONLY);
        f->readOnlyHost = true;
    }
    if (f->fd < 0) {
        // The code is taken before DeleteFileRec, whose calls could change errno.
        LONG e = HostError(errno);
        DeleteFileRec(f);
        return Fail(e);
    }
    f->lock = lock; // the lock now belongs to the file
    f->fh.fh_Type = VolumePort(place.vol);
    if (VolumeWriteProtected(place.vol)) {
        f->writeProtected = true;
        f->writeError = ERROR_DISK_WRITE_PROTECTED;
    } else if ((meta.protection & FIBF_WRITE) || f->readOnlyHost) {
        f->writeProtected = true;
        f->writeError = ERROR_WRITE_PROTECTED;
    }
    return BptrOfFile(f);
}

LONG ExamineFH(DOSIFace *, BPTR fh, FileInfoBlock *fib) {
    FileRec *f = FileOf(fh);
    if (!f || !fib) return Fail(ERROR_INVALID_LOCK);
    if (f->kind != kDiskFile) return Fail(ERROR_ACTION_NOT_KNOWN);
    // Writes waiting output first, so the size in the record includes it.
    FlushOut(f);
    ObjectInfo info;
    const Place &place = PlaceOf(f->lock);
    if (QuirksOf(place.vol) & kRefusesExamineFH) return Fail(ERROR_ACTION_NOT_KNOWN);
    if (!InfoOfPlace(place, info)) return Fail(ERROR_OBJECT_NOT_FOUND);
    FillFileInfoBlock(info, fib, BlockSizeOf(place.vol));
    return DOSTRUE;
}

// The answer is a new shared lock, separate from the one the file holds, so each is released on
// its own.
BPTR DupLockFromFH(DOSIFace *, BPTR fh) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK);
    if (f->kind != kDiskFile) return Fail(ERROR_ACTION_NOT_KNOWN);
    LONG e = 0;
    LockRec *lock = MakeLock(PlaceOf(f->lock), SHARED_LOCK, &e);
    return lock ? BptrOf(lock) : Fail(e);
}

BPTR ParentOfFH(DOSIFace *, BPTR fh) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK);
    if (f->kind != kDiskFile) return Fail(ERROR_ACTION_NOT_KNOWN);
    LONG e = 0;
    LockRec *lock = MakeLock(PlaceOf(f->lock).Parent(), SHARED_LOCK, &e);
    return lock ? BptrOf(lock) : Fail(e);
}

// An unknown handle is answered like a non-console one, and IoErr is not set.
LONG IsInteractive(DOSIFace *, BPTR fh) {
    FileRec *f = FileOf(fh);
    return f && f->kind == kConsoleFile ? DOSTRUE : DOSFALSE;
}

LONG WaitForChar(DOSIFace *, BPTR fh, LONG micros) {
    FileRec *f = FileOf(fh);
    if (!f) return Fail(ERROR_INVALID_LOCK);
    // Input already held needs no waiting. Buffered output can't be mistaken for it, since fh_End
    // is 0 while output is collected.
    if (f->pushback >= 0 || f->fh.fh_Pos < f->fh.fh_End) return DOSTRUE;
    switch (f->kind) {
    case kNilFile: return DOSFALSE;
    case kConsoleFile: return ConsoleHasInput(micros) ? DOSTRUE : DOSFALSE;
    default: {
        struct stat st;
        fstat(f->fd, &st);
        // For a disk file the timeout plays no part: input is ready as long as the caller's
        // position is before the end.
        return LogicalPosition(f) < st.st_size ? DOSTRUE : DOSFALSE;
    }
    }
}

} // namespace

FileRec *FileOf(BPTR fh) {
    if (!fh) return nullptr;
    auto *f = static_cast<FileRec *>(BADDR(fh));
    // The address is compared with the registered ones and not read through, so a stale handle
    // gives null.
    return gFiles.count(f) ? f : nullptr;
}

// FileOf casts this address straight back to a FileRec, which works only while fh is at the very
// start of the record.
BPTR BptrOfFile(FileRec *file) { return MKBADDR(&file->fh); }

// Opens a file with no host descriptor and no lock, for the console or NIL:.
BPTR OpenStandIn(FileKind kind) {
    FileRec *f = NewFileRec(kind);
    if (!f) return Fail(ERROR_NO_FREE_STORE);
    // Console handles live long (a process keeps them); their buffer comes with them.
    if (kind == kConsoleFile && !EnsureBuffer(f)) {
        DeleteFileRec(f);
        return Fail(ERROR_NO_FREE_STORE);
    }
    return BptrOfFile(f);
}

// Connects the interface's slots to the functions above. Some of them, such as VFPrintf and
// FPrintf, call others through the interface, so the slots must be filled before use.
void InstallFileMethods(DOSIFace *i) {
    i->Open.fn = Open;
    i->Close.fn = Close;
    i->Read.fn = Read;
    i->Write.fn = Write;
    i->Seek.fn = Seek;
    i->SetFileSize.fn = SetFileSize;
    i->GetFileSize.fn = GetFileSize;
    i->Flush.fn = Flush;
    i->FGetC.fn = FGetC;
    i->FPutC.fn = FPutC;
    i->UnGetC.fn = UnGetC;
    i->FGets.fn = FGets;
    i->FPuts.fn = FPuts;
    i->FRead.fn = FRead;
    i->FWrite.fn = FWrite;
    i->VFPrintf.fn = VFPrintf;
    i->FPrintf.fn = FPrintf;
    i->NameFromFH.fn = NameFromFH;
    i->OpenFromLock.fn = OpenFromLock;
    i->ExamineFH.fn = ExamineFH;
    i->DupLockFromFH.fn = DupLockFromFH;
    i->ParentOfFH.fn = ParentOfFH;
    i->IsInteractive.fn = IsInteractive;
    i->WaitForChar.fn = WaitForChar;
}

} // namespace tavro::dos
