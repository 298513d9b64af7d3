// The desktop's control call (settings and replaceable hooks), its information method,
// opening and closing objects, update notifications and the copy of the program path.
#include "quarn_private.h"
#include <tavro/requesters.h>
#include <tavro/tagwalk.h>
#include <dos/dosextens.h>
#include <stdarg.h>
#include <strings.h>
#include <algorithm>

namespace tavro::quarn {

// Answers desktop calls without a desktop: the state lives in gSettings, and what would have been
// shown goes to RecordShownMessage. Objects are known by their full names, got by locking them and
// compared without regard to case. Opening a drawer lists it in openDrawers; only then can its
// icons be selected, and closing it drops the name and the selections below it. gSettings is used
// while a Locked is held, which the small helpers leave to their callers. The variadic calls
// collect their tags and pass them to the forms ending in A.
Settings gSettings;

namespace {

// Where the desktop looks for programs, in order; the ones that exist go into a copy.
const char *const kProgramPath[] = {"C:", "SYS:Utilities", "SYS:Tools", "SYS:System"};

// Empty for a zero lock and also when the name cannot be got into the 512 bytes, so callers need
// to test only for empty. The lock stays the caller's.
std::string FullName(BPTR lock) {
    char buffer[512];
    return lock && IDOS->NameFromLock(lock, buffer, sizeof buffer) ? buffer : "";
}

// Goes through a real lock, so a name that does not exist gives an empty string, and a relative
// one is resolved against the current directory.
std::string FullNameOf(CONST_STRPTR name) {
    BPTR lock = name ? IDOS->Lock(name, SHARED_LOCK) : 0;
    std::string full = FullName(lock);
    if (lock) IDOS->UnLock(lock);
    return full;
}

// Each node owns its lock, and the list belongs to whoever asked for it, to be given back through
// FreeSearchPath. Directories that cannot be locked are left out and the rest keep their order.
// When memory runs out, the list ends early but is still valid.
BPTR DuplicateSearchPath() {
    BPTR first = 0;
    PathNode *last = nullptr;
    for (const char *dir : kProgramPath) {
        BPTR lock = IDOS->Lock(dir, SHARED_LOCK);
        if (!lock) continue;
        auto *n = static_cast<PathNode *>(IExec->AllocVec(sizeof(PathNode), MEMF_CLEAR));
        if (!n) {
            IDOS->UnLock(lock);
            break;
        }
        n->pn_Lock = lock;
        if (last) last->pn_Next = MKBADDR(n);
        else first = MKBADDR(n);
        last = n;
    }
    return first;
}

void FreeSearchPath(BPTR path) {
    while (auto *n = static_cast<PathNode *>(BADDR(path))) {
        // Taken before the node is freed. A zero path ends the loop at once.
        path = n->pn_Next;
        IDOS->UnLock(n->pn_Lock);
        IExec->FreeVec(n);
    }
}

bool DrawerOpen(const std::string &full) {
    for (const std::string &d : gSettings.openDrawers)
        if (strcasecmp(d.c_str(), full.c_str()) == 0) return true;
    return false;
}

// T has to be the type of the caller's variable, as ti_Data is only an address; a zero address
// stores nothing.
template <typename T> void Store(const TagItem *t, T value) {
    if (t->ti_Data) *reinterpret_cast<T *>(t->ti_Data) = value;
}

} // namespace
} // namespace tavro::quarn

using namespace tavro::quarn;

BOOL QuarnControlA(QuarnIFace *, CONST_STRPTR name, const TagItem *tags) {
    bool ok = true;
    std::string drawer; // looked up once, for the question that needs it
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        // Held for one tag at a time, so settings may change between two tags of one call.
        Locked g;
        switch (t->ti_Tag) {
        case QNCTRL_IsDrawerOpen:
            if (drawer.empty()) drawer = FullNameOf(name);
            Store<LONG>(t, !drawer.empty() && DrawerOpen(drawer));
            break;
        case QNCTRL_GetDefaultStackSize: Store<ULONG>(t, gSettings.defaultStack); break;
        case QNCTRL_GetCopyBufferSize: Store<LONG>(t, gSettings.copyBufferSize); break;
        case QNCTRL_GetCopyHook: Store<Hook *>(t, gSettings.copyHook); break;
        // Only the pointer is kept, so the hook must stay valid while it is set; zero removes it.
        // Tags run in order, so a Get before the Set in one list returns the hook being replaced.
        case QNCTRL_SetCopyHook: gSettings.copyHook = reinterpret_cast<Hook *>(t->ti_Data); break;
        case QNCTRL_GetDeleteHook: Store<Hook *>(t, gSettings.deleteHook); break;
        case QNCTRL_SetDeleteHook: gSettings.deleteHook = reinterpret_cast<Hook *>(t->ti_Data); break;
        case QNCTRL_GetTextInputHook: Store<Hook *>(t, gSettings.textInputHook); break;
        case QNCTRL_SetTextInputHook: gSettings.textInputHook = reinterpret_cast<Hook *>(t->ti_Data); break;
        case QNCTRL_DuplicateSearchPath: Store<BPTR>(t, DuplicateSearchPath()); break;
        case QNCTRL_FreeSearchPath: FreeSearchPath(BPTR(t->ti_Data)); break;
        default:
            IExec->DebugPrintF("quarn.library: control tag 0x%08lx is not known\n", (unsigned long)t->ti_Tag);
            // The remaining tags are still carried out; the call reports FALSE at the end.
            ok = false;
            break;
        }
    }
    return ok ? TRUE : FALSE;
}

BOOL QuarnControl(QuarnIFace *self, CONST_STRPTR name, ...) {
    TAVRO_COLLECT_TAGS(name, items);
    return items ? QuarnControlA(self, name, items) : FALSE;
}

// The desktop's own information: headless, it shows (logs) the object's full name.
BOOL QNInfo(QuarnIFace *, BPTR lock, CONST_STRPTR name, Screen *) {
    // The name is resolved relative to lock, and an empty one gives that directory itself. The old
    // directory goes back before either return.
    BPTR old = IDOS->CurrentDir(lock);
    std::string full = FullNameOf(name && *name ? name : "");
    IDOS->CurrentDir(old);
    if (full.empty()) return FALSE;
    tavro::RecordShownMessage("desktop", "Information", full);
    return TRUE;
}

// A drawer opens in a window of its own (kept as open); any other object is started the
// way a double click would, which headless is only logged.
BOOL OpenQuarnObjectA(QuarnIFace *, CONST_STRPTR name, const TagItem *tags) {
    BPTR lock = name ? IDOS->Lock(name, SHARED_LOCK) : 0;
    if (!lock) return FALSE;
    std::string full = FullName(lock);
    // A project handed to the program: named after the program's own path.
    if (auto *argName = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(QNOPENA_ArgName, 0, tags))) {
        // The argument's name is relative to its own lock. One that cannot be found fails the
        // whole call before anything is listed or recorded.
        BPTR old = IDOS->CurrentDir(BPTR(tavro::GetTag(QNOPENA_ArgLock, 0, tags)));
        const std::string arg = FullNameOf(argName);
        IDOS->CurrentDir(old);
        if (arg.empty()) {
            IDOS->UnLock(lock);
            return FALSE;
        }
        full += " " + arg;
    }
    FileInfoBlock fib;
    bool drawer = IDOS->Examine(lock, &fib) && fib.fib_DirEntryType > 0;
    IDOS->UnLock(lock);
    {
        Locked g;
        // A drawer is listed once however often it is opened, so a single close removes it. The
        // message below is recorded each time.
        if (drawer && !DrawerOpen(full)) gSettings.openDrawers.push_back(full);
    }
    tavro::RecordShownMessage("desktop", drawer ? "Open drawer" : "Open", full);
    return TRUE;
}

BOOL OpenQuarnObject(QuarnIFace *self, CONST_STRPTR name, ...) {
    TAVRO_COLLECT_TAGS(name, items);
    return items ? OpenQuarnObjectA(self, name, items) : FALSE;
}

namespace {

bool SameName(const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The drawer must not be empty, as back() reads its last character. "Work:" and "Clock" give
// "Work:Clock", while "Work:Tools" and "Clock" give "Work:Tools/Clock".
std::string Joined(const std::string &drawer, const char *name) {
    return drawer + (drawer.back() == ':' ? "" : "/") + name;
}

// The icons of a drawer window: its objects, but not their icon files, in name order.
struct Icon {
    std::string name;
    UWORD type;
};
std::vector<Icon> IconsOf(BPTR drawer) {
    std::vector<Icon> icons;
    FileInfoBlock fib;
    if (!IDOS->Examine(drawer, &fib)) return icons;
    while (IDOS->ExNext(drawer, &fib)) {
        std::string name = fib.fib_FileName;
        // Clock.info is skipped, but a file called just .info has nothing before the suffix and
        // stays.
        if (name.size() > 5 && strcasecmp(name.c_str() + name.size() - 5, ".info") == 0) continue;
        icons.push_back({name, UWORD(fib.fib_DirEntryType > 0 ? WBDRAWER : WBPROJECT)});
    }
    std::sort(icons.begin(), icons.end(), [](const Icon &a, const Icon &b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
    return icons;
}

// Selecting twice, or unselecting what is not selected, changes nothing, so a path is listed at
// most once.
void SetSelected(const std::string &full, bool on) {
    auto &list = gSettings.selected;
    auto it = std::find_if(list.begin(), list.end(), [&](const std::string &s) { return SameName(s, full); });
    if (on && it == list.end()) list.push_back(full);
    if (!on && it != list.end()) list.erase(it);
}

} // namespace

// Walks the icons of an open drawer window; the hook selects, unselects or stops.
BOOL ChangeQuarnSelectionA(QuarnIFace *, CONST_STRPTR name, Hook *hook, const TagItem *) {
    if (!hook || !hook->h_Entry) return FALSE;
    BPTR drawer = name ? IDOS->Lock(name, SHARED_LOCK) : 0;
    std::string full = FullName(drawer);
    bool open;
    {
        Locked g;
        open = !full.empty() && DrawerOpen(full);
    }
    if (!open) {
        IDOS->UnLock(drawer);
        return FALSE;
    }
    // The whole list is read before the first hook call, so files the hook adds or removes do not
    // disturb the walk.
    for (const Icon &icon : IconsOf(drawer)) {
        std::string path = Joined(full, icon.name.c_str());
        BOOL selected;
        {
            // Released again before the hook runs, so this walk does not hold the settings during
            // foreign code.
            Locked g;
            selected = std::any_of(gSettings.selected.begin(), gSettings.selected.end(),
                                   [&](const std::string &s) { return SameName(s, path); });
        }
        IconSelectMsg msg = {sizeof msg, drawer, const_cast<STRPTR>(icon.name.c_str()), icon.type, selected};
        ULONG action = hook->h_Entry(hook, nullptr, &msg);
        // Stop ends the walk but keeps the changes made so far, and the call still returns TRUE. A
        // result other than Select or Unselect leaves the icon as it was.
        if (action == ISMACTION_Stop) break;
        if (action != ISMACTION_Select && action != ISMACTION_Unselect) continue;
        Locked g;
        SetSelected(path, action == ISMACTION_Select);
        tavro::RecordShownMessage("desktop", action == ISMACTION_Select ? "Selected" : "Unselected", path);
    }
    IDOS->UnLock(drawer);
    return TRUE;
}

BOOL ChangeQuarnSelection(QuarnIFace *self, CONST_STRPTR name, Hook *hook, ...) {
    TAVRO_COLLECT_TAGS(hook, items);
    return items ? ChangeQuarnSelectionA(self, name, hook, items) : FALSE;
}

BOOL CloseQuarnObjectA(QuarnIFace *, CONST_STRPTR name, const TagItem *) {
    std::string full = FullNameOf(name);
    Locked g;
    auto &open = gSettings.openDrawers;
    auto it = std::find_if(open.begin(), open.end(),
                           [&](const std::string &d) { return strcasecmp(d.c_str(), full.c_str()) == 0; });
    if (full.empty() || it == open.end()) return FALSE;
    open.erase(it);
    auto &selected = gSettings.selected;
    // The prefix ends in a slash or colon, so closing Work:Tools drops Work:Tools/Clock but not
    // Work:Tools2/Clock. Deeper paths such as Work:Tools/Sub/File go too.
    std::string prefix = Joined(full, "");
    selected.erase(std::remove_if(selected.begin(), selected.end(),
                                  [&](const std::string &s) { return strncasecmp(s.c_str(), prefix.c_str(), prefix.size()) == 0; }),
                   selected.end());
    return TRUE;
}

BOOL CloseQuarnObject(QuarnIFace *self, CONST_STRPTR name, ...) {
    TAVRO_COLLECT_TAGS(name, items);
    return items ? CloseQuarnObjectA(self, name, items) : FALSE;
}

// An object was added to or removed from a drawer; the desktop would show it anew.
void UpdateQuarn(QuarnIFace *, CONST_STRPTR name, BPTR lock, LONG added) {
    std::string text = FullName(lock);
    // The name is joined as text and not looked up, so an object already gone can still be
    // reported. Without a lock the name stands alone.
    if (name && *name) text += (text.empty() || text.back() == ':' ? "" : "/") + std::string(name);
    tavro::RecordShownMessage("desktop", added ? "Added" : "Removed", text);
}
