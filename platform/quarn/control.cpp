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

Settings gSettings;

namespace {

// Where the desktop looks for programs, in order; the ones that exist go into a copy.
const char *const kProgramPath[] = {"C:", "SYS:Utilities", "SYS:Tools", "SYS:System"};

std::string FullName(BPTR lock) {
    char buffer[512];
    return lock && IDOS->NameFromLock(lock, buffer, sizeof buffer) ? buffer : "";
}

std::string FullNameOf(CONST_STRPTR name) {
    BPTR lock = name ? IDOS->Lock(name, SHARED_LOCK) : 0;
    std::string full = FullName(lock);
    if (lock) IDOS->UnLock(lock);
    return full;
}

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
        Locked g;
        switch (t->ti_Tag) {
        case QNCTRL_IsDrawerOpen:
            if (drawer.empty()) drawer = FullNameOf(name);
            Store<LONG>(t, !drawer.empty() && DrawerOpen(drawer));
            break;
        case QNCTRL_GetDefaultStackSize: Store<ULONG>(t, gSettings.defaultStack); break;
        case QNCTRL_GetCopyBufferSize: Store<LONG>(t, gSettings.copyBufferSize); break;
        case QNCTRL_GetCopyHook: Store<Hook *>(t, gSettings.copyHook); break;
        case QNCTRL_SetCopyHook: gSettings.copyHook = reinterpret_cast<Hook *>(t->ti_Data); break;
        case QNCTRL_GetDeleteHook: Store<Hook *>(t, gSettings.deleteHook); break;
        case QNCTRL_SetDeleteHook: gSettings.deleteHook = reinterpret_cast<Hook *>(t->ti_Data); break;
        case QNCTRL_GetTextInputHook: Store<Hook *>(t, gSettings.textInputHook); break;
        case QNCTRL_SetTextInputHook: gSettings.textInputHook = reinterpret_cast<Hook *>(t->ti_Data); break;
        case QNCTRL_DuplicateSearchPath: Store<BPTR>(t, DuplicateSearchPath()); break;
        case QNCTRL_FreeSearchPath: FreeSearchPath(BPTR(t->ti_Data)); break;
        default:
            IExec->DebugPrintF("quarn.library: control tag 0x%08lx is not known\n", (unsigned long)t->ti_Tag);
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
    BPTR old = IDOS->CurrentDir(lock);
    std::string full = FullNameOf(name && *name ? name : "");
    IDOS->CurrentDir(old);
    if (full.empty()) return FALSE;
    tavro::RecordShownMessage("desktop", "Information", full);
    return TRUE;
}

// A drawer opens in a window of its own (kept as open); any other object is started the
// way a double click would, which headless is only logged.
BOOL OpenQuarnObjectA(QuarnIFace *, CONST_STRPTR name, const TagItem *) {
    BPTR lock = name ? IDOS->Lock(name, SHARED_LOCK) : 0;
    if (!lock) return FALSE;
    std::string full = FullName(lock);
    FileInfoBlock fib;
    bool drawer = IDOS->Examine(lock, &fib) && fib.fib_DirEntryType > 0;
    IDOS->UnLock(lock);
    {
        Locked g;
        if (drawer && !DrawerOpen(full)) gSettings.openDrawers.push_back(full);
    }
    tavro::RecordShownMessage("desktop", drawer ? "Open drawer" : "Open", full);
    return TRUE;
}

BOOL OpenQuarnObject(QuarnIFace *self, CONST_STRPTR name, ...) {
    TAVRO_COLLECT_TAGS(name, items);
    return items ? OpenQuarnObjectA(self, name, items) : FALSE;
}

BOOL CloseQuarnObjectA(QuarnIFace *, CONST_STRPTR name, const TagItem *) {
    std::string full = FullNameOf(name);
    Locked g;
    auto &open = gSettings.openDrawers;
    auto it = std::find_if(open.begin(), open.end(),
                           [&](const std::string &d) { return strcasecmp(d.c_str(), full.c_str()) == 0; });
    if (full.empty() || it == open.end()) return FALSE;
    open.erase(it);
    return TRUE;
}

BOOL CloseQuarnObject(QuarnIFace *self, CONST_STRPTR name, ...) {
    TAVRO_COLLECT_TAGS(name, items);
    return items ? CloseQuarnObjectA(self, name, items) : FALSE;
}

// An object was added to or removed from a drawer; the desktop would show it anew.
void UpdateQuarn(QuarnIFace *, CONST_STRPTR name, BPTR lock, LONG added) {
    std::string text = FullName(lock);
    if (name && *name) text += (text.empty() || text.back() == ':' ? "" : "/") + std::string(name);
    tavro::RecordShownMessage("desktop", added ? "Added" : "Removed", text);
}
