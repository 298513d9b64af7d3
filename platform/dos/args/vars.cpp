// Environment variables. Local ones hang on the process (pr_LocalVars); global ones are
// files under ENV:, with a saved copy under ENVARC: when asked. A name that starts with
// "ENV:" is a global variable under that name; one that starts with "ENVARC:" is the
// saved copy itself: read from and written to ENVARC: only.
#include "../processes/process_private.h"
#include "../../core/charcase.h"
#include "../../exec/kernel.h"
#include <cstring>
#include <string>
#include <vector>

namespace tavro::dos {
namespace {

// Longest variable name, prefix included.
constexpr size_t kMaxVarName = 255;

// A variable name as SplitName took it apart. archiveOnly implies forcedGlobal, so code that tests
// forcedGlobal alone also keeps "ENVARC:" names away from the process's local list.
struct VarName {
    std::string name;      // without a prefix
    bool forcedGlobal = false;
    bool archiveOnly = false; // "ENVARC:" names
};

// The length test comes first, so a text shorter than the prefix is turned down before any
// characters are compared.
bool StartsWithNoCase(const char *text, const char *prefix) {
    size_t n = strlen(prefix);
    return strlen(text) >= n && Latin1Compare(text, prefix, LONG(n)) == 0;
}

// False (with IoErr set) for a name no variable can have.
bool SplitName(CONST_STRPTR raw, VarName &out) {
    // A null or empty name reads as a variable that does not exist, while a bare "ENV:" gets as
    // far as the component check below and fails with ERROR_INVALID_COMPONENT_NAME.
    if (!raw || !*raw) {
        gIDOS->SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return false;
    }
    if (strlen(raw) > kMaxVarName) {
        gIDOS->SetIoErr(ERROR_LINE_TOO_LONG);
        return false;
    }
    const char *rest = raw;
    if (StartsWithNoCase(raw, "ENVARC:")) {
        out.archiveOnly = out.forcedGlobal = true;
        rest = raw + 7;
    } else if (StartsWithNoCase(raw, "ENV:")) {
        out.forcedGlobal = true;
        rest = raw + 4;
    }
    out.name = rest;
    // Parts of a global name are folder and file names: none may be empty or hold a volume.
    bool bad = out.name.empty() || out.name.find(':') != std::string::npos || out.name.front() == '/' ||
               out.name.back() == '/' || out.name.find("//") != std::string::npos;
    // The path rules bind prefixed names; an unprefixed name has to be non-empty and no more,
    // since it may be meant for the local list. So "ENV:a//b" fails here and "a//b" passes.
    if (bad && (out.forcedGlobal || out.name.empty())) {
        gIDOS->SetIoErr(ERROR_INVALID_COMPONENT_NAME);
        return false;
    }
    return true;
}

// Matches name and type together, so an alias and a variable may share a name. The LVF_IGNORE bit
// is masked out, which means ignored nodes are found too and a caller that cares must test the bit
// itself. Gives null for a null process, as when a plain task calls.
LocalVar *FindLocal(Process *pr, const char *name, ULONG type) {
    if (!pr || !name) return nullptr;
    // The list ends at its tail node, the one without a successor, so the loop tests ln_Succ and
    // not the node pointer.
    for (Node *n = reinterpret_cast<Node *>(pr->pr_LocalVars.mlh_Head); n->ln_Succ; n = n->ln_Succ) {
        if ((n->ln_Type & ~LVF_IGNORE) != (type & 0x7F)) continue;
        if (n->ln_Name && Latin1Compare(n->ln_Name, name, 0x7FFFFFFF) == 0) return reinterpret_cast<LocalVar *>(n);
    }
    return nullptr;
}

// Takes a node that is not on a list, or no longer. The value goes first because its pointer lives
// in the node; a node that never got a value holds null there, which FreeVec accepts. The name
// shares the node's block and goes with it.
void FreeLocal(LocalVar *lv) {
    gIExec->FreeVec(lv->lv_Value);
    gIExec->FreeVec(lv);
}

// A node with its name in the same block; the value is a block of its own.
LocalVar *NewLocal(const char *name, ULONG type) {
    size_t n = strlen(name);
    // MEMF_CLEAR leaves lv_Value null and lv_Len 0, which SetLocalValue and FreeLocal count on for
    // a new node.
    auto *lv = static_cast<LocalVar *>(gIExec->AllocVec(ULONG(sizeof(LocalVar) + n + 1), MEMF_CLEAR));
    if (!lv) return nullptr;
    char *copy = reinterpret_cast<char *>(lv + 1);
    memcpy(copy, name, n + 1);
    lv->lv_Node.ln_Name = copy;
    lv->lv_Node.ln_Type = UBYTE(type);
    return lv;
}

// Replaces the value, or leaves the old one whole when memory runs out. The new block is filled
// before the old one is freed, so value may even point into the current value. The extra cleared
// byte terminates the text and is not counted in lv_Len.
bool SetLocalValue(LocalVar *lv, const char *value, ULONG length) {
    auto *copy = static_cast<UBYTE *>(gIExec->AllocVec(length + 1, MEMF_CLEAR));
    if (!copy) return false;
    memcpy(copy, value, length);
    gIExec->FreeVec(lv->lv_Value);
    lv->lv_Value = copy;
    lv->lv_Len = length;
    return true;
}

// Copies a value to the caller: text stops at its first line feed; the buffer is
// terminated within its size unless the caller asked for no terminator.
LONG Deliver(const UBYTE *value, ULONG length, STRPTR buffer, LONG size, ULONG flags) {
    if (!(flags & GVF_BINARY_VAR)) {
        const void *lf = memchr(value, '\n', length);
        if (lf) length = ULONG(static_cast<const UBYTE *>(lf) - value);
    }
    bool terminate = !(flags & GVF_DONT_NULL_TERM);
    // Needs size to be at least 1, which GetVar checks; with 0 the subtraction would wrap to a
    // huge room. "hello" into a buffer of 4 has room 3: "hel" and a NUL are stored, 3 is returned
    // and IoErr holds 5, so the caller can see that the value was cut and how much it needs.
    ULONG room = ULONG(size) - (terminate ? 1 : 0);
    ULONG n = length < room ? length : room;
    memcpy(buffer, value, n);
    if (terminate) buffer[n] = 0;
    gIDOS->SetIoErr(LONG(length));
    return LONG(n);
}

std::string GlobalPath(const VarName &v, bool archive) { return (archive ? "ENVARC:" : "ENV:") + v.name; }

// The whole file, or false when there is none (or it is a folder).
bool ReadWhole(const std::string &path, std::vector<UBYTE> &out) {
    BPTR fh = gIDOS->Open(path.c_str(), MODE_OLDFILE);
    if (!fh) return false;
    out.clear();
    UBYTE chunk[1024];
    LONG n;
    while ((n = gIDOS->Read(fh, chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + n);
    gIDOS->Close(fh);
    // Read gives 0 at the end of the file and a negative count on an error, so a file that fails
    // halfway counts as unreadable even though out already holds its first part.
    return n == 0;
}

// Creates the folders a global variable's file lives in ("ENV:a/b" for "a/b/c").
void MakeFolders(const std::string &root, const std::string &name) {
    // For "a/b/c" the slashes yield root + "a" and then root + "a/b"; the last part is the file
    // itself and is left to Open. Outer folders come first because the inner ones are created
    // inside them.
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        std::string folder = root + name.substr(0, slash);
        BPTR lock = gIDOS->Lock(folder.c_str(), SHARED_LOCK);
        if (!lock) lock = gIDOS->CreateDir(folder.c_str());
        // Lock and CreateDir both hand back a lock, so one UnLock serves an existing folder and a
        // new one. A folder that could not be made is passed over here, and the Open in WriteWhole
        // decides.
        if (lock) gIDOS->UnLock(lock);
    }
}

bool WriteWhole(const std::string &root, const std::string &name, const char *value, LONG length) {
    MakeFolders(root, name);
    std::string path = root + name;
    BPTR fh = gIDOS->Open(path.c_str(), MODE_NEWFILE);
    if (!fh) return false;
    LONG written = length ? gIDOS->Write(fh, value, length) : 0;
    // The error is taken before Close, which may set IoErr itself, and put back afterwards. A
    // failing Close counts as a failed write, but an earlier write error takes precedence.
    LONG err = written == length ? 0 : gIDOS->IoErr();
    if (!gIDOS->Close(fh) && !err) err = gIDOS->IoErr();
    if (err) {
        gIDOS->SetIoErr(err);
        return false;
    }
    return true;
}

// Looks in the process's list first and then in the files, unless the flags or a prefix rule one
// of them out. The result is the number of bytes stored, so an empty variable gives 0 and a
// failure gives -1.
LONG GetVar(DOSIFace *, CONST_STRPTR name, STRPTR buffer, LONG size, ULONG flags) {
    VarName v;
    if (!SplitName(name, v)) return -1;
    if (!buffer || size <= 0) {
        gIDOS->SetIoErr(ERROR_BAD_NUMBER);
        return -1;
    }
    ULONG type = flags & 0xFF;
    if (!(flags & GVF_GLOBAL_ONLY) && !v.forcedGlobal) {
        // A local variable marked LVF_IGNORE is passed over, and the search goes on to the global
        // one.
        if (LocalVar *lv = FindLocal(CurrentProcess(), v.name.c_str(), type); lv && !(lv->lv_Node.ln_Type & LVF_IGNORE))
            return Deliver(lv->lv_Value, lv->lv_Len, buffer, size, flags);
    }
    if (!(flags & GVF_LOCAL_ONLY) && (type & 0x7F) == LV_VAR) {
        std::vector<UBYTE> value;
        if (ReadWhole(GlobalPath(v, v.archiveOnly), value))
            return Deliver(value.data(), ULONG(value.size()), buffer, size, flags);
    }
    gIDOS->SetIoErr(ERROR_OBJECT_NOT_FOUND);
    return -1;
}

// Without GVF_GLOBAL_ONLY or a prefix the variable is set locally and the files are not touched. A
// negative length means that value is a terminated string.
LONG SetVar(DOSIFace *, CONST_STRPTR name, CONST_STRPTR value, LONG length, ULONG flags) {
    VarName v;
    if (!SplitName(name, v)) return DOSFALSE;
    // The call goes through gIDOS with the raw name, since DeleteVar splits off the prefix itself.
    if (!value) return gIDOS->DeleteVar(name, flags);
    if (length < 0) length = LONG(strlen(value));
    ULONG type = flags & 0x7F;
    if (!(flags & GVF_GLOBAL_ONLY) && !v.forcedGlobal) {
        Process *pr = CurrentProcess();
        if (!pr) {
            gIDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
            return DOSFALSE;
        }
        LocalVar *lv = FindLocal(pr, v.name.c_str(), type);
        bool fresh = !lv;
        if (fresh && !(lv = NewLocal(v.name.c_str(), type))) {
            gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
            return DOSFALSE;
        }
        if (!SetLocalValue(lv, value, ULONG(length))) {
            if (fresh) FreeLocal(lv);
            gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
            return DOSFALSE;
        }
        // A new node joins the list after its value is in place, so a failed allocation leaves the
        // list as it was. An existing node keeps its position.
        if (fresh) gIExec->AddHead(reinterpret_cast<List *>(&pr->pr_LocalVars), &lv->lv_Node);
        return DOSTRUE;
    }
    // Aliases are local only.
    if (type != LV_VAR) {
        gIDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return DOSFALSE;
    }
    // ENV: is written before ENVARC:. If the second write fails, the call reports failure although
    // the ENV: file already has the new value.
    if (!v.archiveOnly && !WriteWhole("ENV:", v.name, value, length)) return DOSFALSE;
    if ((v.archiveOnly || (flags & GVF_SAVE_VAR)) && !WriteWhole("ENVARC:", v.name, value, length)) return DOSFALSE;
    return DOSTRUE;
}

// Removes one local variable if there is a match and stops there. Without a match it goes on to
// the global file, unless GVF_LOCAL_ONLY is set.
LONG DeleteVar(DOSIFace *, CONST_STRPTR name, ULONG flags) {
    VarName v;
    if (!SplitName(name, v)) return DOSFALSE;
    ULONG type = flags & 0x7F;
    if (!(flags & GVF_GLOBAL_ONLY) && !v.forcedGlobal) {
        LocalVar *lv = FindLocal(CurrentProcess(), v.name.c_str(), type);
        if (lv) {
            gIExec->Remove(&lv->lv_Node);
            FreeLocal(lv);
            return DOSTRUE;
        }
        if (flags & GVF_LOCAL_ONLY) {
            gIDOS->SetIoErr(ERROR_OBJECT_NOT_FOUND);
            return DOSFALSE;
        }
    }
    if (type != LV_VAR) {
        gIDOS->SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return DOSFALSE;
    }
    bool gone = false;
    if (!v.archiveOnly) gone = gIDOS->DeleteFile(GlobalPath(v, false).c_str()) != 0;
    LONG err = gone ? 0 : gIDOS->IoErr();
    if (v.archiveOnly || (flags & GVF_SAVE_VAR)) {
        bool archived = gIDOS->DeleteFile(GlobalPath(v, true).c_str()) != 0;
        // One deleted copy is enough for success: with GVF_SAVE_VAR, a variable that exists under
        // ENVARC: alone is still reported as deleted.
        gone = gone || archived;
        if (!archived && !err) err = gIDOS->IoErr();
    }
    if (!gone) gIDOS->SetIoErr(err ? err : ERROR_OBJECT_NOT_FOUND);
    return gone ? DOSTRUE : DOSFALSE;
}

// Returns the live node, which stays owned by the process's list. Prefixes are not split off,
// files are not searched, and ignored nodes are returned too.
LocalVar *FindVar(DOSIFace *, CONST_STRPTR name, ULONG type) { return FindLocal(CurrentProcess(), name, type); }

} // namespace

// Gives a process its own copies, so later changes on either side do not show on the other. When
// memory runs out it stops quietly, and the variables copied so far stay.
void CopyLocalVars(const Process *from, Process *to) {
    if (!from || !to) return;
    // The copies keep the creator's order.
    for (Node *n = reinterpret_cast<Node *>(from->pr_LocalVars.mlh_Head); n->ln_Succ; n = n->ln_Succ) {
        auto *lv = reinterpret_cast<LocalVar *>(n);
        // The whole type byte is passed on, so a variable marked LVF_IGNORE stays ignored in the
        // copy.
        LocalVar *copy = NewLocal(n->ln_Name ? n->ln_Name : "", n->ln_Type);
        if (!copy) return;
        copy->lv_Flags = lv->lv_Flags;
        if (!SetLocalValue(copy, reinterpret_cast<const char *>(lv->lv_Value), lv->lv_Len)) {
            FreeLocal(copy);
            return;
        }
        gIExec->AddTail(reinterpret_cast<List *>(&to->pr_LocalVars), &copy->lv_Node);
    }
}

// Unlinks each node before freeing it and leaves a valid empty list behind.
void FreeLocalVars(Process *pr) {
    if (!pr) return;
    List *list = reinterpret_cast<List *>(&pr->pr_LocalVars);
    while (Node *n = gIExec->RemHead(list)) FreeLocal(reinterpret_cast<LocalVar *>(n));
}

void InstallVarMethods(DOSIFace *i) {
    i->GetVar.fn = GetVar;
    i->SetVar.fn = SetVar;
    i->DeleteVar.fn = DeleteVar;
    i->FindVar.fn = FindVar;
}

} // namespace tavro::dos
