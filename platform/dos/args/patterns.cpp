// Patterns as library calls: parsing and matching, and the folder scan of MatchFirst,
// MatchNext and MatchEnd. The scan lists each folder once, sorted by name, so its order
// does not depend on the host's file system.
#include "../dos_private.h"
#include "pattern_engine.h"
#include "../../core/charcase.h"
#include "../../exec/kernel.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace tavro::dos {
namespace {

LONG Parse(CONST_STRPTR source, STRPTR dest, LONG destLength, bool noCase) {
    PatternStatus s = ParsePatternText(source, dest, destLength, noCase);
    switch (s) {
    case PatternStatus::Wild: return 1;
    case PatternStatus::Plain: return 0;
    case PatternStatus::TooSmall: gIDOS->SetIoErr(ERROR_BUFFER_OVERFLOW); return -1;
    case PatternStatus::BadSyntax: gIDOS->SetIoErr(ERROR_BAD_TEMPLATE); return -1;
    }
    return -1;
}

LONG Match(CONST_STRPTR parsed, CONST_STRPTR text, bool noCase) {
    try {
        bool hit = MatchParsedPattern(parsed, text, noCase);
        gIDOS->SetIoErr(0);
        return hit ? DOSTRUE : DOSFALSE;
    } catch (const std::bad_alloc &) {
        gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
        return DOSFALSE;
    }
}

LONG ParsePattern(DOSIFace *, CONST_STRPTR s, STRPTR d, LONG n) { return Parse(s, d, n, false); }
LONG ParsePatternNoCase(DOSIFace *, CONST_STRPTR s, STRPTR d, LONG n) { return Parse(s, d, n, true); }
LONG MatchPattern(DOSIFace *, CONST_STRPTR p, CONST_STRPTR t) { return Match(p, t, false); }
LONG MatchPatternNoCase(DOSIFace *, CONST_STRPTR p, CONST_STRPTR t) { return Match(p, t, true); }

// ---- the folder scan ---------------------------------------------------------------

// One part of the scanned path: its text and, when it has wildcards, its parsed form.
struct PathStep {
    std::string pattern; // as written
    std::string text;    // the name it stands for when it has no wildcards
    std::string parsed;
    bool wild = false;
};

// One folder being listed.
struct ScanLevel {
    AChain *chain = nullptr;      // what the caller sees of this level (an_Lock, an_Info)
    std::string prefix;           // the path text up to and including this folder's separator
    size_t step = 0;              // the step the folder's entries are matched against
    std::vector<FileInfoBlock> entries;
    size_t next = 0;
    bool enteredOnRequest = false; // APF_DODIR: the caller asked to go in
    FileInfoBlock folderInfo{};    // the folder's own entry, given again on the way out
};

struct ScanState {
    ULONG magic = kMagic;
    static constexpr ULONG kMagic = 0x4D415443; // "MATC"
    std::vector<PathStep> steps;
    std::vector<ScanLevel> levels;
    BPTR originalDir = 0;
    bool dirChanged = false;
    bool single = false;           // no wildcards: one object, given once
    bool singleDone = false;
    bool lastWasDir = false;
    std::string lastPrefix;        // the folder path of the last match
};

ScanState *&StateOf(AnchorPath *ap) { return *reinterpret_cast<ScanState **>(ap->ap_Private); }

bool IsDirectory(const FileInfoBlock &fib) { return fib.fib_DirEntryType > 0 && fib.fib_DirEntryType != ST_SOFTLINK; }

AChain *NewChain(AnchorPath *ap, const std::string &pattern, BPTR lock) {
    auto *c = static_cast<AChain *>(gIExec->AllocVec(ULONG(sizeof(AChain) + pattern.size() + 1), MEMF_CLEAR));
    if (!c) return nullptr;
    memcpy(c->an_String, pattern.c_str(), pattern.size() + 1);
    c->an_Lock = lock;
    c->an_Parent = ap->ap_Last;
    if (ap->ap_Last) ap->ap_Last->an_Child = c;
    else ap->ap_Base = c;
    ap->ap_Last = c;
    return c;
}

void DropChain(AnchorPath *ap, AChain *c) {
    if (!c) return;
    if (c->an_Lock) gIDOS->UnLock(c->an_Lock);
    ap->ap_Last = c->an_Parent;
    if (c->an_Parent) c->an_Parent->an_Child = nullptr;
    else ap->ap_Base = nullptr;
    gIExec->FreeVec(c);
}

// Every entry of the folder behind lock, sorted by name (case first ignored, then not).
bool ListFolder(BPTR lock, std::vector<FileInfoBlock> &out) {
    out.clear();
    auto *fib = static_cast<FileInfoBlock *>(gIDOS->AllocDosObject(DOS_FIB, nullptr));
    if (!fib) return false;
    if (gIDOS->Examine(lock, fib) && fib->fib_DirEntryType > 0)
        while (gIDOS->ExNext(lock, fib)) out.push_back(*fib);
    gIDOS->FreeDosObject(DOS_FIB, fib);
    std::sort(out.begin(), out.end(), [](const FileInfoBlock &a, const FileInfoBlock &b) {
        LONG c = Latin1Compare(a.fib_FileName, b.fib_FileName, sizeof a.fib_FileName);
        return c ? c < 0 : strcmp(a.fib_FileName, b.fib_FileName) < 0;
    });
    return true;
}

void EnterCurrentDir(ScanState *st, BPTR dir) {
    BPTR old = gIDOS->SetCurrentDir(dir);
    if (!st->dirChanged) {
        st->originalDir = old;
        st->dirChanged = true;
    }
}

// Locks a path relative to a folder lock (the current directory when 0).
BPTR LockBelow(ScanState *st, BPTR folder, const std::string &name) {
    if (folder) EnterCurrentDir(st, folder);
    return gIDOS->Lock(name.c_str(), SHARED_LOCK);
}

LONG Report(AnchorPath *ap, ScanState *st, const std::string &prefix, const FileInfoBlock &fib, BPTR folder) {
    ap->ap_Info = fib;
    st->lastWasDir = IsDirectory(fib);
    st->lastPrefix = prefix;
    if (folder) EnterCurrentDir(st, folder);
    ap->ap_Flags |= APF_DirChanged;
    if (ap->ap_Strlen > 0) {
        std::string full = prefix + fib.fib_FileName;
        if (full.size() + 1 > size_t(ap->ap_Strlen)) {
            ap->ap_Buf[0] = 0;
            return ERROR_BUFFER_OVERFLOW;
        }
        memcpy(ap->ap_Buf, full.c_str(), full.size() + 1);
    }
    return 0;
}

// Opens a folder level that matches its entries against step.
LONG PushLevel(AnchorPath *ap, ScanState *st, BPTR lock, const std::string &prefix, size_t step) {
    ScanLevel level;
    level.prefix = prefix;
    level.step = step;
    if (!ListFolder(lock, level.entries)) {
        gIDOS->UnLock(lock);
        return ERROR_NO_FREE_STORE;
    }
    level.chain = NewChain(ap, st->steps[step].pattern, lock);
    if (!level.chain) {
        gIDOS->UnLock(lock);
        return ERROR_NO_FREE_STORE;
    }
    gIDOS->Examine(lock, &level.chain->an_Info);
    st->levels.push_back(std::move(level));
    return 0;
}

void PopLevel(AnchorPath *ap, ScanState *st) {
    // The current directory never stays on a lock the scan gives back.
    BPTR lock = st->levels.back().chain->an_Lock;
    if (st->dirChanged && gIDOS->GetCurrentDir() == lock) gIDOS->SetCurrentDir(st->originalDir);
    DropChain(ap, st->levels.back().chain);
    st->levels.pop_back();
}

// The next object that matches, walking down and back up the levels.
LONG ScanOn(AnchorPath *ap, ScanState *st) {
    for (;;) {
        if (ap->ap_BreakBits) {
            ULONG got = gIExec->SetSignal(0, ULONG(ap->ap_BreakBits)) & ULONG(ap->ap_BreakBits);
            if (got) {
                ap->ap_FoundBreak |= LONG(got);
                return ERROR_BREAK;
            }
        }
        if (st->levels.empty()) return ERROR_NO_MORE_ENTRIES;
        ScanLevel &top = st->levels.back();
        if (top.next >= top.entries.size()) {
            bool requested = top.enteredOnRequest;
            FileInfoBlock folder = top.folderInfo;
            PopLevel(ap, st);
            if (requested && !st->levels.empty()) {
                // Back out of a folder the caller went into: it is given once more.
                ap->ap_Flags |= APF_DIDDIR;
                ScanLevel &parent = st->levels.back();
                return Report(ap, st, parent.prefix, folder, parent.chain->an_Lock);
            }
            continue;
        }
        const FileInfoBlock &entry = top.entries[top.next++];
        const PathStep &step = st->steps[top.step];
        if (!MatchParsedPattern(step.parsed.c_str(), entry.fib_FileName, true)) continue;
        if (top.step + 1 == st->steps.size()) return Report(ap, st, top.prefix, entry, top.chain->an_Lock);
        if (!IsDirectory(entry)) continue;
        // Plain steps after this one are walked in one go; the next wild step gets a level.
        std::string below = entry.fib_FileName;
        size_t s = top.step + 1;
        while (s < st->steps.size() && !st->steps[s].wild) {
            if (s + 1 == st->steps.size()) break;
            below += "/" + st->steps[s].text;
            s++;
        }
        std::string prefix = top.prefix + below + "/";
        BPTR folderLock = top.chain->an_Lock;
        if (s + 1 == st->steps.size() && !st->steps[s].wild) {
            // The last step is a plain name: the object exists or not.
            std::string name = below + "/" + st->steps[s].text;
            BPTR obj = LockBelow(st, folderLock, name);
            if (!obj) continue;
            FileInfoBlock fib{};
            LONG ok = gIDOS->Examine(obj, &fib);
            gIDOS->UnLock(obj);
            if (!ok) continue;
            BPTR parent = LockBelow(st, folderLock, below);
            if (!parent) continue;
            if (LONG err = PushLevel(ap, st, parent, prefix, s)) return err;
            st->levels.back().entries.clear(); // nothing to list: the one object is reported
            return Report(ap, st, prefix, fib, st->levels.back().chain->an_Lock);
        }
        BPTR lock = LockBelow(st, folderLock, below);
        if (!lock) continue;
        if (LONG err = PushLevel(ap, st, lock, prefix, s)) return err;
    }
}

void EndScan(AnchorPath *ap) {
    ScanState *st = StateOf(ap);
    if (!st || st->magic != ScanState::kMagic) return;
    while (!st->levels.empty()) PopLevel(ap, st);
    while (ap->ap_Last) DropChain(ap, ap->ap_Last);
    if (st->dirChanged) gIDOS->SetCurrentDir(st->originalDir);
    st->magic = 0;
    delete st;
    StateOf(ap) = nullptr;
}

// The name a part without wildcards stands for: quoted characters as themselves.
std::string Unquoted(const std::string &part) {
    std::string out;
    for (size_t i = 0; i < part.size(); i++) {
        if (part[i] == '\'' && i + 1 < part.size()) i++;
        out += part[i];
    }
    return out;
}

LONG StartScan(AnchorPath *ap, CONST_STRPTR pattern, ScanState *st) {
    std::string text = pattern;
    std::string volume;
    size_t colon = text.find(':');
    if (colon != std::string::npos) {
        volume = text.substr(0, colon + 1);
        text.erase(0, colon + 1);
    }
    // Split into steps; "/" parts (parent steps) stay plain text of the folder path.
    std::string lead = volume;
    size_t pos = 0;
    bool sawWild = false;
    while (pos <= text.size()) {
        size_t slash = text.find('/', pos);
        std::string part = text.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        PathStep step;
        step.pattern = part;
        step.text = Unquoted(part);
        std::vector<char> buf(part.size() * 2 + 2);
        PatternStatus s = ParsePatternText(part.c_str(), buf.data(), LONG(buf.size()), true);
        if (s == PatternStatus::BadSyntax) return ERROR_BAD_TEMPLATE;
        step.parsed = buf.data();
        step.wild = s == PatternStatus::Wild;
        if (!sawWild && !step.wild && slash != std::string::npos) {
            lead += step.text + "/";
        } else {
            sawWild |= step.wild;
            st->steps.push_back(step);
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    if (!sawWild) {
        // No wildcards: the one object named, from the folder that holds it.
        st->single = true;
        std::string whole = lead + (st->steps.empty() ? std::string() : st->steps.back().text);
        BPTR obj = gIDOS->Lock(whole.c_str(), SHARED_LOCK);
        if (!obj) return gIDOS->IoErr() ? gIDOS->IoErr() : ERROR_OBJECT_NOT_FOUND;
        FileInfoBlock fib{};
        LONG ok = gIDOS->Examine(obj, &fib);
        BPTR parent = ok ? gIDOS->ParentDir(obj) : 0;
        gIDOS->UnLock(obj);
        if (!ok) return gIDOS->IoErr();
        if (!parent) parent = gIDOS->Lock(lead.c_str(), SHARED_LOCK);
        if (parent) {
            if (LONG err = PushLevel(ap, st, parent, lead, 0)) return err;
            st->levels.back().entries.clear();
        }
        st->singleDone = true;
        return Report(ap, st, lead, fib, parent);
    }
    ap->ap_Flags |= APF_ITSWILD;
    BPTR base = gIDOS->Lock(lead.c_str(), SHARED_LOCK);
    if (!base) return gIDOS->IoErr() ? gIDOS->IoErr() : ERROR_DIR_NOT_FOUND;
    if (LONG err = PushLevel(ap, st, base, lead, 0)) return err;
    return ScanOn(ap, st);
}

LONG MatchFirst(DOSIFace *, CONST_STRPTR pattern, AnchorPath *ap) {
    if (!ap || !pattern) return ERROR_REQUIRED_ARG_MISSING;
    ap->ap_Base = ap->ap_Last = nullptr;
    ap->ap_FoundBreak = 0;
    ap->ap_Flags &= ~(APF_ITSWILD | APF_DIDDIR | APF_DODIR | APF_DirChanged);
    memset(ap->ap_Private, 0, sizeof ap->ap_Private);
    auto *st = new (std::nothrow) ScanState();
    if (!st) return ERROR_NO_FREE_STORE;
    StateOf(ap) = st;
    LONG err;
    try {
        err = StartScan(ap, pattern, st);
    } catch (const std::bad_alloc &) {
        err = ERROR_NO_FREE_STORE;
    }
    gIDOS->SetIoErr(err);
    return err;
}

LONG MatchNext(DOSIFace *, AnchorPath *ap) {
    ScanState *st = ap ? StateOf(ap) : nullptr;
    if (!st || st->magic != ScanState::kMagic) return ERROR_NO_MORE_ENTRIES;
    LONG err;
    try {
        bool goIn = (ap->ap_Flags & APF_DODIR) && st->lastWasDir && !(ap->ap_Flags & APF_DIDDIR);
        ap->ap_Flags &= ~(APF_DODIR | APF_DIDDIR | APF_DirChanged);
        if (st->single) {
            err = ERROR_NO_MORE_ENTRIES;
        } else if (goIn && !st->levels.empty()) {
            // Into the folder just found, matching its entries against the same step.
            ScanLevel &top = st->levels.back();
            FileInfoBlock folder = ap->ap_Info;
            BPTR lock = LockBelow(st, top.chain->an_Lock, folder.fib_FileName);
            err = 0;
            if (lock) {
                err = PushLevel(ap, st, lock, top.prefix + folder.fib_FileName + "/", top.step);
                if (!err) {
                    st->levels.back().enteredOnRequest = true;
                    st->levels.back().folderInfo = folder;
                }
            }
            if (!err) err = ScanOn(ap, st);
        } else {
            err = ScanOn(ap, st);
        }
    } catch (const std::bad_alloc &) {
        err = ERROR_NO_FREE_STORE;
    }
    gIDOS->SetIoErr(err);
    return err;
}

void MatchEnd(DOSIFace *, AnchorPath *ap) {
    if (ap) EndScan(ap);
}

} // namespace

void InstallPatternMethods(DOSIFace *i) {
    i->ParsePattern.fn = ParsePattern;
    i->ParsePatternNoCase.fn = ParsePatternNoCase;
    i->MatchPattern.fn = MatchPattern;
    i->MatchPatternNoCase.fn = MatchPatternNoCase;
    i->MatchFirst.fn = MatchFirst;
    i->MatchNext.fn = MatchNext;
    i->MatchEnd.fn = MatchEnd;
}

} // namespace tavro::dos
