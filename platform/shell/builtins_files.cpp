// Built-in commands about files: Copy, Delete, List and Type, and Execute for scripts.
// Each reports every object it could not handle (and goes on with the others) and then
// gives return code 10.
#include "shell_private.h"
#include "../core/charcase.h"
#include <dos/dostags.h>
#include <dos/exall.h>
#include <interfaces/dos.h>
#include <algorithm>
#include <cstring>
#include <utility>

namespace tavro::shell {
namespace {

constexpr LONG kCopyBuffer = 32768;

bool Break() { return Dos()->CheckSignal(SIGBREAKF_CTRL_C) != 0; }

std::string Join(const std::string &dir, const std::string &name) {
    char buf[1024];
    strncpy(buf, dir.c_str(), sizeof buf - 1);
    buf[sizeof buf - 1] = 0;
    return Dos()->AddPart(buf, name.c_str(), sizeof buf) ? buf : dir + "/" + name;
}

struct Entry {
    std::string name;
    FileInfoBlock fib;
    QUAD size = 0; // the whole size, which the block's field holds only up to 2 GiB
};

// A file's whole size: the block's own, or, where that field stops (2 GiB), the examine
// data's 64-bit one for the name (from the current directory).
QUAD WholeSize(const FileInfoBlock &fib, CONST_STRPTR name) {
    if (fib.fib_DirEntryType >= 0 || fib.fib_Size != 0x7FFFFFFF) return fib.fib_Size;
    ExamineData *d = Dos()->ExamineObjectTags(EX_StringNameInput, ULONG(name), TAG_DONE);
    const QUAD size = d && d->FileSize >= 0 ? d->FileSize : fib.fib_Size;
    if (d) Dos()->FreeDosObject(DOS_EXAMINEDATA, d);
    return size;
}

// The walks of a tree (Copy, Delete, List with ALL) hold a lock on each directory they
// are in and name what lies in it from there: a name given from the volume down would be
// looked up part by part each time, which makes a deep tree cost its depth squared.
// While one lives, names are taken from the directory `lock` (0: the current one stays).
class InDirectory {
public:
    explicit InDirectory(BPTR lock) : set_(lock != 0), old_(set_ ? Dos()->CurrentDir(lock) : 0) {}
    ~InDirectory() {
        if (set_) Dos()->CurrentDir(old_);
    }
    InDirectory(const InDirectory &) = delete;
    InDirectory &operator=(const InDirectory &) = delete;

private:
    bool set_;
    BPTR old_;
};

// The entries of the directory locked (by name, without regard to case), or false with
// IoErr set.
bool ReadDirectory(BPTR lock, std::vector<Entry> &out) {
    DOSIFace *dos = Dos();
    FileInfoBlock fib{};
    bool ok = dos->Examine(lock, &fib) != 0;
    if (ok && fib.fib_DirEntryType < 0) {
        dos->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        ok = false;
    }
    {
        InDirectory at(lock); // WholeSize looks the names up from there
        while (ok && dos->ExNext(lock, &fib)) out.push_back({fib.fib_FileName, fib, WholeSize(fib, fib.fib_FileName)});
    }
    if (ok && dos->IoErr() != ERROR_NO_MORE_ENTRIES) ok = false;
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) {
        return Latin1Compare(a.name.c_str(), b.name.c_str(), 0x7FFFFFFF) < 0;
    });
    return ok;
}

// A lock a level of a walk holds on its directory: given back when the level goes, with
// IoErr left as it was (it may still hold the error to report).
class HeldLock {
public:
    HeldLock() = default;
    explicit HeldLock(BPTR lock) : lock_(lock) {}
    HeldLock(HeldLock &&o) noexcept : lock_(std::exchange(o.lock_, 0)) {}
    HeldLock &operator=(HeldLock &&o) noexcept {
        if (this != &o) {
            Give();
            lock_ = std::exchange(o.lock_, 0);
        }
        return *this;
    }
    ~HeldLock() { Give(); }
    BPTR get() const { return lock_; }
    explicit operator bool() const { return lock_ != 0; }

private:
    void Give() {
        if (!lock_) return;
        const LONG error = Dos()->IoErr();
        Dos()->UnLock(lock_);
        Dos()->SetIoErr(error);
        lock_ = 0;
    }
    BPTR lock_ = 0;
};

// A shared lock on `name` looked up from `dir` (0: the current directory); empty with
// IoErr set when there is none.
HeldLock LockIn(BPTR dir, const std::string &name) {
    InDirectory at(dir);
    return HeldLock(Dos()->Lock(name.c_str(), SHARED_LOCK));
}

bool ExamineName(const std::string &path, FileInfoBlock &fib) {
    const HeldLock lock = LockIn(0, path);
    return lock && Dos()->Examine(lock.get(), &fib) != 0;
}

// ---- Copy -----------------------------------------------------------------------

// Whether path, or the nearest existing drawer it would be made in, is the drawer dir or
// lies inside it (locks compared, so other names of one drawer count too).
bool LiesWithin(const std::string &path, const std::string &dir) {
    DOSIFace *dos = Dos();
    BPTR top = dos->Lock(dir.c_str(), SHARED_LOCK);
    if (!top) return false;
    std::string at = path;
    BPTR lock = dos->Lock(at.c_str(), SHARED_LOCK);
    while (!lock) {
        const std::string parent(at.c_str(), dos->PathPart(at.c_str()) - at.c_str());
        if (parent == at || parent.empty()) break;
        at = parent;
        lock = dos->Lock(at.c_str(), SHARED_LOCK);
    }
    bool inside = false;
    while (lock && !inside) {
        inside = dos->SameLock(lock, top) == LOCK_SAME;
        BPTR up = dos->ParentDir(lock);
        dos->UnLock(lock);
        lock = up;
    }
    dos->UnLock(lock);
    dos->UnLock(top);
    return inside;
}

struct CopyRun {
    bool all, clone, quiet;
    int failures = 0;

    void failed(const std::string &what) {
        Fail(what, Dos()->IoErr(), 0);
        failures++;
    }

    // A file `name` of the directory fromDir copied as `name` into toDir (0: names are
    // taken from the current directory); from and to name them in messages. A partly
    // written copy is removed, so no damaged file is left behind.
    bool copyFile(BPTR fromDir, BPTR toDir, const std::string &fromName, const std::string &toName,
                  const std::string &from, const std::string &to, const FileInfoBlock &src) {
        DOSIFace *dos = Dos();
        BPTR in;
        {
            InDirectory at(fromDir);
            in = dos->Open(fromName.c_str(), MODE_OLDFILE);
        }
        if (!in) {
            failed(from);
            return false;
        }
        InDirectory at(toDir);
        BPTR out = dos->Open(toName.c_str(), MODE_NEWFILE);
        if (!out) {
            failed(to);
            dos->Close(in);
            return false;
        }
        std::vector<char> buf(kCopyBuffer);
        LONG n;
        bool ok = true;
        while ((n = dos->Read(in, buf.data(), kCopyBuffer)) > 0) {
            if (dos->Write(out, buf.data(), n) != n) {
                ok = false;
                break;
            }
            if (Break()) {
                dos->SetIoErr(ERROR_BREAK);
                ok = false;
                break;
            }
        }
        if (n < 0) ok = false;
        LONG err = dos->IoErr();
        dos->Close(in);
        // A close can fail on its own (a device refusing what was written): its error then.
        if (!dos->Close(out)) {
            if (ok) err = dos->IoErr();
            ok = false;
        }
        if (!ok) {
            dos->DeleteFile(toName.c_str());
            dos->SetIoErr(err);
            failed(from);
            return false;
        }
        if (clone) {
            dos->SetProtection(toName.c_str(), ULONG(src.fib_Protection));
            dos->SetComment(toName.c_str(), src.fib_Comment);
            dos->SetFileDate(toName.c_str(), &src.fib_Date);
        }
        if (!quiet) Print(from + " copied\n");
        return true;
    }
    bool copyFile(const std::string &from, const std::string &to, const FileInfoBlock &src) {
        return copyFile(0, 0, from, to, from, to, src);
    }

    // A directory's files into an existing or new directory; its directories with ALL,
    // depth first. The directories being copied are a list of their own, not nested calls,
    // so a tree of any depth is copied. A break ends the directory it is seen in.
    void copyDirectory(const std::string &from, const std::string &to) {
        std::vector<Level> open;
        enter(0, 0, from, to, from, to, open);
        while (!open.empty()) {
            Level &level = open.back();
            if (level.next == level.entries.size() || Break()) {
                open.pop_back();
                continue;
            }
            const Entry &e = level.entries[level.next++];
            const std::string src = Join(level.from, e.name), dst = Join(level.to, e.name);
            const LONG type = e.fib.fib_DirEntryType;
            if (type == ST_SOFTLINK || type == ST_LINKDIR) {
                // Without ALL, a link to a directory is passed over as a directory is.
                if (all || !LeadsToDirectory(level.fromLock.get(), e.name, type)) copyLink(level, e.name, dst);
            } else if (type < 0) {
                copyFile(level.fromLock.get(), level.toLock.get(), e.name, e.name, src, dst, e.fib);
            } else if (all) {
                // enter adds to open, which may move this level and its entries: what it
                // needs of them is taken first.
                const BPTR fromDir = level.fromLock.get(), toDir = level.toLock.get();
                const std::string name = e.name;
                enter(fromDir, toDir, name, name, src, dst, open);
            }
        }
    }

private:
    // A directory being copied: locks on it and on its copy, and its entries.
    struct Level {
        std::string from, to;
        HeldLock fromLock, toLock;
        std::vector<Entry> entries;
        size_t next = 0;
    };

    static bool LeadsToDirectory(BPTR dir, const std::string &name, LONG type) {
        FileInfoBlock target{};
        InDirectory at(dir);
        return type == ST_LINKDIR || (ExamineName(name, target) && target.fib_DirEntryType > 0);
    }

    // A link inside a copied directory is copied as a link to the same target, whatever
    // that is: a file, a directory, one above it, or nothing. So the walk never follows
    // a link round a loop, and the copy is the tree it was, not what its links lead to.
    void copyLink(const Level &level, const std::string &name, const std::string &to) {
        DOSIFace *dos = Dos();
        const std::string from = Join(level.from, name);
        std::vector<char> target(512);
        LONG n;
        while ((n = dos->ReadLink(nullptr, level.fromLock.get(), name.c_str(), target.data(), ULONG(target.size()))) ==
                   -2 &&
               target.size() < size_t(kCopyBuffer))
            target.resize(target.size() * 2);
        if (n < 0) {
            if (n == -2) dos->SetIoErr(ERROR_LINE_TOO_LONG);
            failed(from);
            return;
        }
        InDirectory at(level.toLock.get());
        // A file or link in its place goes, as a file copied over another replaces it; a
        // directory stays, and the link is reported as not copied.
        if (ExamineData *there = dos->ExamineObjectTags(EX_StringNameInput, name.c_str(), TAG_DONE)) {
            const bool directory = EXD_IS_DIRECTORY(there) && !EXD_IS_LINK(there);
            dos->FreeDosObject(DOS_EXAMINEDATA, there);
            if (directory) dos->SetIoErr(ERROR_OBJECT_EXISTS);
            if (directory || !dos->DeleteFile(name.c_str())) {
                failedBecause(from, "not copied: " + to);
                return;
            }
        }
        if (!dos->MakeLink(name.c_str(), target.data(), TRUE)) {
            failedBecause(from, "not copied: " + to);
            return;
        }
        if (!quiet) Print(from + " copied as a link to " + target.data() + "\n");
    }

    // The error in IoErr, after what could not be done.
    void failedBecause(const std::string &what, const std::string &why) {
        const LONG error = Dos()->IoErr();
        char text[256];
        const bool known = error && Dos()->Fault(error, nullptr, text, sizeof text) > 0;
        FailBecause(what, (why + " (" + (known ? text : "failed") + ")").c_str(), error, 0);
        failures++;
    }

    // The target directory made where it is missing and the source listed: the directory
    // is then on the list, its entries still to copy. fromName lies in fromDir and toName
    // in toDir (0: names are taken from the current directory).
    void enter(BPTR fromDir, BPTR toDir, const std::string &fromName, const std::string &toName,
               const std::string &from, const std::string &to, std::vector<Level> &open) {
        DOSIFace *dos = Dos();
        Level level{from, to};
        level.toLock = LockIn(toDir, toName);
        if (!level.toLock) {
            InDirectory at(toDir);
            BPTR made = dos->CreateDir(toName.c_str());
            if (!made) {
                failed(to);
                return;
            }
            dos->UnLock(made);
            level.toLock = LockIn(0, toName);
        }
        if (!level.toLock) {
            failed(to);
            return;
        }
        level.fromLock = LockIn(fromDir, fromName);
        if (!level.fromLock || !ReadDirectory(level.fromLock.get(), level.entries)) {
            failed(from);
            return;
        }
        open.push_back(std::move(level));
    }
};

// ---- Delete ---------------------------------------------------------------------

struct DeleteRun {
    bool all, quiet, force;
    int failures = 0;

    // An object; with ALL a directory's contents first, depth first. The directories being
    // emptied are a list of their own, so a tree of any depth goes. A break leaves the
    // directory it is seen in (and what it still holds) in place.
    void remove(const std::string &path) {
        std::vector<Level> open;
        if (!enter(0, path, path, open)) finish(0, path, path);
        while (!open.empty()) {
            Level &level = open.back();
            if (level.next == level.entries.size()) {
                const std::string name = std::move(level.name), done = std::move(level.path);
                open.pop_back(); // its lock goes: a locked directory cannot be deleted
                finish(open.empty() ? 0 : open.back().lock.get(), name, done);
                continue;
            }
            if (Break()) {
                open.pop_back();
                continue;
            }
            const std::string name = level.entries[level.next++].name;
            const std::string child = Join(level.path, name);
            const BPTR dir = level.lock.get();
            if (!enter(dir, name, child, open)) finish(dir, name, child);
        }
    }

private:
    // A directory being emptied: its name in the one above, a lock on it, its entries.
    struct Level {
        std::string name, path;
        HeldLock lock;
        std::vector<Entry> entries;
        size_t next = 0;
    };

    void failed(const std::string &path) {
        Fail(path, Dos()->IoErr(), 0);
        failures++;
    }

    // True when the object `name` of the directory dir (0: the current one) is a directory
    // whose entries go first (it is then on the list), or one that cannot be examined
    // (reported, and left). path names it in messages.
    bool enter(BPTR dir, const std::string &name, const std::string &path, std::vector<Level> &open) {
        DOSIFace *dos = Dos();
        // The object itself, a link not followed: deleting a link removes the link, never
        // what it points to (which may even lie out of reach).
        bool folder;
        {
            InDirectory at(dir);
            ExamineData *object = dos->ExamineObjectTags(EX_StringNameInput, name.c_str(), TAG_DONE);
            if (!object) {
                failed(path);
                return true;
            }
            folder = EXD_IS_DIRECTORY(object) && !EXD_IS_LINK(object);
            dos->FreeDosObject(DOS_EXAMINEDATA, object);
        }
        if (!folder || !all) return false;
        Level level{name, path, LockIn(dir, name)};
        if (!level.lock || !ReadDirectory(level.lock.get(), level.entries)) return false;
        open.push_back(std::move(level));
        return true;
    }

    void finish(BPTR dir, const std::string &name, const std::string &path) {
        DOSIFace *dos = Dos();
        InDirectory at(dir);
        if (force) dos->SetProtection(name.c_str(), 0);
        if (!dos->DeleteFile(name.c_str())) {
            failed(path);
            return;
        }
        if (!quiet) Print(path + "  Deleted\n");
    }
};

// ---- List -----------------------------------------------------------------------

std::string Protection(LONG bits) {
    // h s p a are set when the bit is; r w e d when it is clear.
    std::string s = "hsparwed";
    for (int b = 7; b >= 0; b--) {
        bool set = bits & (1L << b);
        bool shown = b >= 4 ? set : !set;
        if (!shown) s[size_t(7 - b)] = '-';
    }
    return s;
}

std::string DateText(const DateStamp &ds) {
    char date[LEN_DATSTRING] = {}, time[LEN_DATSTRING] = {};
    DateTime dt{};
    dt.dat_Stamp = ds;
    dt.dat_Format = FORMAT_DOS;
    dt.dat_StrDate = date;
    dt.dat_StrTime = time;
    Dos()->DateToStr(&dt);
    return std::string(date) + " " + time;
}

std::string ListLine(const Entry &e) {
    std::string name = e.name;
    name.resize(name.size() < 24 ? 24 : name.size() + 1, ' ');
    std::string size;
    if (e.fib.fib_DirEntryType == ST_SOFTLINK)
        size = "<link>";
    else if (e.fib.fib_DirEntryType > 0)
        size = "Dir";
    else
        size = std::to_string(e.size);
    size.insert(size.begin(), size.size() < 8 ? 8 - size.size() : 0, ' ');
    return name + size + " " + Protection(e.fib.fib_Protection) + " " + DateText(e.fib.fib_Date) + "\n";
}

struct ListRun {
    bool all;
    LONG files = 0, dirs = 0;
    QUAD bytes = 0;

    // A directory's entries; with ALL then each of its directories in turn, depth first,
    // from a list of their own rather than nested calls, so a tree of any depth is listed.
    // A hard link to a directory is listed but not entered: it is a directory seen again
    // under another name, and one that leads to a directory above it would never end.
    bool list(const std::string &path, bool named) {
        std::vector<Level> open;
        if (!show(0, path, path, named, open)) return false;
        while (!open.empty()) {
            Level &level = open.back();
            if (level.next == level.entries.size()) {
                open.pop_back();
                continue;
            }
            const Entry &e = level.entries[level.next++];
            if (e.fib.fib_DirEntryType > 0 && e.fib.fib_DirEntryType != ST_SOFTLINK &&
                e.fib.fib_DirEntryType != ST_LINKDIR && !Break()) {
                const BPTR dir = level.lock.get();
                const std::string name = e.name, child = Join(level.path, e.name);
                show(dir, name, child, true, open);
            }
        }
        return true;
    }

private:
    // A directory listed: a lock on it while its directories are still to be listed.
    struct Level {
        std::string path;
        HeldLock lock;
        std::vector<Entry> entries;
        size_t next = 0;
    };

    // The lines and counts of the directory `name` of dir (0: the current directory),
    // called path; with ALL it goes on the list for its directories.
    bool show(BPTR dir, const std::string &name, const std::string &path, bool named, std::vector<Level> &open) {
        Level level{path, LockIn(dir, name)};
        if (!level.lock || !ReadDirectory(level.lock.get(), level.entries)) return false;
        if (named) Print("Directory \"" + path + "\":\n");
        for (const Entry &e : level.entries) {
            Print(ListLine(e));
            if (e.fib.fib_DirEntryType > 0 && e.fib.fib_DirEntryType != ST_SOFTLINK) {
                dirs++;
            } else {
                files++;
                bytes += e.size;
            }
        }
        if (all) open.push_back(std::move(level));
        return true;
    }
};

} // namespace

// Copy FROM/M/A TO/A ALL/S CLONE/S QUIET/S: files into a file or directory; the files
// of directories (and with ALL, their directories too) into a directory.
LONG CmdCopy(STRPTR, LONG, ExecIFace *) {
    enum { kFrom, kTo, kAll, kClone, kQuiet, kCount };
    Arguments a("FROM/M/A,TO/A,ALL/S,CLONE/S,QUIET/S", kCount);
    if (!a.ok()) return a.fail("Copy");
    CopyRun run{a.flag(kAll), a.flag(kClone), a.flag(kQuiet)};
    const std::vector<std::string> from = a.list(kFrom);
    const std::string to = a.text(kTo);
    FileInfoBlock target{};
    const bool toDir = ExamineName(to, target) && target.fib_DirEntryType > 0;
    for (const std::string &src : from) {
        if (Break()) return Fail("Copy", ERROR_BREAK, RETURN_WARN);
        FileInfoBlock fib{};
        if (!ExamineName(src, fib)) {
            run.failed(src);
            continue;
        }
        if (fib.fib_DirEntryType > 0) {
            const std::string dst = from.size() > 1 || toDir ? Join(to, Dos()->FilePart(src.c_str())) : to;
            // A copy of all of a drawer into itself would walk into every level it makes.
            if (run.all && LiesWithin(dst, src)) {
                FailBecause(src, ("not copied: " + dst + " lies inside it").c_str(), ERROR_OBJECT_WRONG_TYPE, 0);
                run.failures++;
                continue;
            }
            run.copyDirectory(src, dst);
        } else if (toDir) {
            run.copyFile(src, Join(to, Dos()->FilePart(src.c_str())), fib);
        } else if (from.size() > 1) {
            Dos()->SetIoErr(ERROR_OBJECT_WRONG_TYPE); // several files go into a directory
            run.failed(to);
            break;
        } else {
            run.copyFile(src, to, fib);
        }
    }
    return run.failures ? RETURN_ERROR : RETURN_OK;
}

// Delete FILE/M/A ALL/S QUIET/S FORCE/S: FORCE deletes protected objects too, ALL the
// contents of directories first.
LONG CmdDelete(STRPTR, LONG, ExecIFace *) {
    enum { kFile, kAll, kQuiet, kForce, kCount };
    Arguments a("FILE/M/A,ALL/S,QUIET/S,FORCE/S", kCount);
    if (!a.ok()) return a.fail("Delete");
    DeleteRun run{a.flag(kAll), a.flag(kQuiet), a.flag(kForce)};
    for (const std::string &name : a.list(kFile)) {
        if (Break()) return Fail("Delete", ERROR_BREAK, RETURN_WARN);
        run.remove(name);
    }
    return run.failures ? RETURN_ERROR : RETURN_OK;
}

// List DIR/M ALL/S: one line per entry (name, size or "Dir", protection, date), sorted
// by name, and a total unless a name could not be listed.
LONG CmdList(STRPTR, LONG, ExecIFace *) {
    Arguments a("DIR/M,ALL/S", 2);
    if (!a.ok()) return a.fail("List");
    std::vector<std::string> dirs = a.list(0);
    if (dirs.empty()) dirs.push_back("");
    ListRun run{a.flag(1)};
    int failures = 0;
    for (const std::string &dir : dirs) {
        FileInfoBlock fib{};
        if (!ExamineName(dir, fib)) {
            Fail(dir, Dos()->IoErr(), 0);
            failures++;
        } else if (fib.fib_DirEntryType < 0) {
            const Entry e{dir, fib, WholeSize(fib, dir.c_str())};
            Print(ListLine(e));
            run.files++;
            run.bytes += e.size;
        } else if (!run.list(dir, dirs.size() > 1)) {
            Fail(dir, Dos()->IoErr(), 0);
            failures++;
        }
    }
    // Totals of a listing that missed a name would be taken for the whole.
    if (failures) return RETURN_ERROR;
    Print(std::to_string(run.files) + " files - " + std::to_string(run.dirs) + " directories - " +
          std::to_string(run.bytes) + " bytes used\n");
    return RETURN_OK;
}

// Type FROM/A/M TO/K: the files' bytes to the output (or to the file TO).
LONG CmdType(STRPTR, LONG, ExecIFace *) {
    Arguments a("FROM/A/M,TO/K", 2);
    if (!a.ok()) return a.fail("Type");
    DOSIFace *dos = Dos();
    BPTR out = a.text(1) ? dos->Open(a.text(1), MODE_NEWFILE) : dos->Output();
    if (!out) return Fail(a.text(1), dos->IoErr(), RETURN_ERROR);
    int failures = 0;
    std::vector<char> buf(kCopyBuffer);
    for (const std::string &name : a.list(0)) {
        BPTR in = dos->Open(name.c_str(), MODE_OLDFILE);
        if (!in) {
            Fail(name, dos->IoErr(), 0);
            failures++;
            continue;
        }
        LONG n;
        while ((n = dos->Read(in, buf.data(), kCopyBuffer)) > 0 && !Break())
            if (dos->Write(out, buf.data(), n) != n) break;
        if (n < 0) {
            Fail(name, dos->IoErr(), 0);
            failures++;
        }
        dos->Close(in);
    }
    if (a.text(1)) dos->Close(out);
    return failures ? RETURN_ERROR : RETURN_OK;
}

// Execute FILE/A: the script's lines one by one (see RunLines).
LONG CmdExecute(STRPTR, LONG, ExecIFace *) {
    Arguments a("FILE/A", 1);
    if (!a.ok()) return a.fail("Execute");
    DOSIFace *dos = Dos();
    BPTR fh = dos->Open(a.text(0), MODE_OLDFILE);
    if (!fh) return Fail(a.text(0), dos->IoErr(), RETURN_FAIL);
    std::vector<std::string> lines;
    std::string line;
    char buf[1024];
    bool more = true;
    while (more) {
        more = dos->FGets(fh, buf, sizeof buf) != nullptr;
        if (more) line += buf;
        if (more && (line.empty() || line.back() != '\n')) continue; // a long line goes on
        if (!line.empty() && line.back() == '\n') line.pop_back();
        // Lines starting with '.' are directives for a script's parameters: not commands.
        if ((more || !line.empty()) && (line.empty() || line[0] != '.')) lines.push_back(line);
        line.clear();
    }
    dos->Close(fh);
    return RunLines(lines);
}

} // namespace tavro::shell
