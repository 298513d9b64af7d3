// App windows (with their drop zones), app icons and app menu items: what programs
// register with the desktop, each reporting to a port of theirs.
#include "quarn_private.h"
#include <tavro/requesters.h>
#include <tavro/tagwalk.h>
#include <stdarg.h>
#include <algorithm>

namespace tavro::quarn {
namespace {

// Keeps the list of what programs have registered and hands out each record's address as an opaque
// handle. The Add calls check their pointers, build a record and append it; the Remove calls look
// the handle up by address and kind, then free the record with its zones. The desktop task
// searches the same list, so a record may be used only while the lock is held. StartRegistrations
// has to run before the other calls, and EndRegistrations after the task has stopped.
SignalSemaphore gLock;
std::vector<Registration *> *gRegistrations = nullptr;

// The list owns the record from here on; Handle is only the type the program sees, and nothing is
// ever read through it.
template <typename Handle> Handle *Add(Registration *r) {
    Locked g;
    gRegistrations->push_back(r);
    return reinterpret_cast<Handle *>(r);
}

// A handle that is null, already removed or of another kind gives FALSE.
BOOL Remove(const void *handle, UWORD type) {
    Locked g;
    Registration *r = FindRegistration(handle, type);
    if (!r) return FALSE;
    // The search cannot miss, as the record was found under the same lock.
    gRegistrations->erase(std::find(gRegistrations->begin(), gRegistrations->end(), r));
    for (DropZone *z : r->zones) delete z;
    delete r;
    return TRUE;
}

} // namespace

// Exec semaphores nest: a task that already holds this one gets it again at once, and must release
// it as often as it obtained it.
void Lock() { IExec->ObtainSemaphore(&gLock); }
void Unlock() { IExec->ReleaseSemaphore(&gLock); }

// Takes no lock itself; the caller holds it for the search and for as long as it uses the result.
// The handle is compared, not followed.
Registration *FindRegistration(const void *handle, UWORD type) {
    if (!handle) return nullptr;
    for (Registration *r : *gRegistrations)
        if (r == handle && r->type == type) return r;
    return nullptr;
}

bool StartRegistrations() {
    IExec->InitSemaphore(&gLock);
    gRegistrations = new std::vector<Registration *>();
    return true;
}

// Runs without the lock, since the desktop task has ended by now. Ports, windows and hooks belong
// to the programs and are left alone.
void EndRegistrations() {
    for (Registration *r : *gRegistrations) {
        IExec->DebugPrintF("quarn.library: registration %lu (type %u) was never removed\n", (unsigned long)r->id,
                           unsigned(r->type));
        for (DropZone *z : r->zones) delete z;
        delete r;
    }
    delete gRegistrations;
    gRegistrations = nullptr;
}

} // namespace tavro::quarn

using namespace tavro::quarn;

// The window and port are kept as bare pointers, so both must outlive the registration.
AppWindow *AddAppWindowA(QuarnIFace *, ULONG id, ULONG userData, Window *window, MsgPort *port, const TagItem *) {
    if (!window || !port) return nullptr;
    return Add<AppWindow>(new Registration{AMTYPE_APPWINDOW, id, userData, port, window, {}, {}});
}

AppWindow *AddAppWindow(QuarnIFace *self, ULONG id, ULONG userData, Window *window, MsgPort *port, ...) {
    TAVRO_COLLECT_TAGS(port, items);
    return items ? AddAppWindowA(self, id, userData, window, port, items) : nullptr;
}

BOOL RemoveAppWindow(QuarnIFace *, AppWindow *handle) { return Remove(handle, AMTYPE_APPWINDOW); }

// The desktop keeps nothing of the icon: headless, it is never drawn. Where it is shown
// (the icon's place, or one the desktop picks) is logged.
AppIcon *AddAppIconA(QuarnIFace *, ULONG id, ULONG userData, CONST_STRPTR text, MsgPort *port, BPTR, DiskObject *icon,
                     const TagItem *tags) {
    if (!text || !port || !icon) return nullptr;
    // An icon at 40 across with no fixed height is logged as "shown at 40,free".
    auto place = [](LONG at) { return at == NO_ICON_POSITION ? std::string("free") : std::to_string(at); };
    tavro::RecordShownMessage("desktop", "AppIcon " + std::to_string(id) + " \"" + text + "\"",
                              "shown at " + place(icon->do_CurrentX) + "," + place(icon->do_CurrentY));
    // The text is copied into the record, so the caller's string may go after the call.
    auto *r = new Registration{AMTYPE_APPICON, id, userData, port, nullptr, text, {}};
    // Without the tag Open stays on; with FALSE the desktop answers DDR_NOT_OFFERED to an Open
    // command, while double clicks and drops still arrive.
    r->opens = tavro::GetTag(QNAPPICONA_SupportsOpen, TRUE, tags) != FALSE;
    return Add<AppIcon>(r);
}

AppIcon *AddAppIcon(QuarnIFace *self, ULONG id, ULONG userData, CONST_STRPTR text, MsgPort *port, BPTR lock,
                    DiskObject *icon, ...) {
    TAVRO_COLLECT_TAGS(icon, items);
    return items ? AddAppIconA(self, id, userData, text, port, lock, icon, items) : nullptr;
}

BOOL RemoveAppIcon(QuarnIFace *, AppIcon *handle) { return Remove(handle, AMTYPE_APPICON); }

AppMenuItem *AddAppMenuItemA(QuarnIFace *, ULONG id, ULONG userData, CONST_STRPTR text, MsgPort *port,
                             const TagItem *) {
    if (!text || !port) return nullptr;
    return Add<AppMenuItem>(new Registration{AMTYPE_APPMENUITEM, id, userData, port, nullptr, text, {}});
}

AppMenuItem *AddAppMenuItem(QuarnIFace *self, ULONG id, ULONG userData, CONST_STRPTR text, MsgPort *port, ...) {
    TAVRO_COLLECT_TAGS(port, items);
    return items ? AddAppMenuItemA(self, id, userData, text, port, items) : nullptr;
}

BOOL RemoveAppMenuItem(QuarnIFace *, AppMenuItem *handle) { return Remove(handle, AMTYPE_APPMENUITEM); }

// The zone is filled from the tags before the lock is taken, so the list is held only for the
// lookup and the append.
AppWindowDropZone *AddAppWindowDropZoneA(QuarnIFace *, AppWindow *handle, ULONG id, ULONG userData,
                                         const TagItem *tags) {
    auto *z = new DropZone{id, userData, {0, 0, 0, 0}, nullptr};
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case ADZM_Left: z->box.Left = WORD(t->ti_Data); break;
        case ADZM_Top: z->box.Top = WORD(t->ti_Data); break;
        // The cast keeps 16 signed bits: a width of 40000 becomes -25536 and is refused below.
        case ADZM_Width: z->box.Width = WORD(t->ti_Data); break;
        case ADZM_Height: z->box.Height = WORD(t->ti_Data); break;
        case ADZM_Hook: z->hook = reinterpret_cast<Hook *>(t->ti_Data); break;
        default: break;
        }
    }
    Locked g;
    Registration *r = FindRegistration(handle, AMTYPE_APPWINDOW);
    // An empty box could never hold a point, since its right and bottom edges are outside it; a
    // missing width or height counts as 0.
    if (!r || z->box.Width <= 0 || z->box.Height <= 0) {
        delete z;
        return nullptr;
    }
    // Order matters where zones overlap: a drop goes to the first one in the list that holds the
    // point.
    r->zones.push_back(z);
    return reinterpret_cast<AppWindowDropZone *>(z);
}

AppWindowDropZone *AddAppWindowDropZone(QuarnIFace *self, AppWindow *handle, ULONG id, ULONG userData, ...) {
    TAVRO_COLLECT_TAGS(userData, items);
    return items ? AddAppWindowDropZoneA(self, handle, id, userData, items) : nullptr;
}

// The zone must belong to this very window; one of another window gives FALSE and stays.
BOOL RemoveAppWindowDropZone(QuarnIFace *, AppWindow *handle, AppWindowDropZone *zone) {
    Locked g;
    Registration *r = FindRegistration(handle, AMTYPE_APPWINDOW);
    if (!r) return FALSE;
    auto it = std::find(r->zones.begin(), r->zones.end(), reinterpret_cast<DropZone *>(zone));
    if (it == r->zones.end()) return FALSE;
    delete *it;
    r->zones.erase(it);
    return TRUE;
}
