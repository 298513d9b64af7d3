// The state of the application's objects in its object-state file, and the window
// positions in its settings file.
#include "classes/application/application.h"
#include "../../settings/config_items.h"
#include <kel/dataspace.h>
#include <dos/dos.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>

namespace {

constexpr ULONG kStateNameSize = 256, kSettingsNameSize = 64;
constexpr ULONG kStreamBufferStep = 256, kLongestStreamItem = 0xffffff;
constexpr ULONG kPositionRecordSize = 40;

// The application, each window in list order and the menu strip, with the data space.
void SendToObjects(Object *app, ULONG method, Object *space) {
    ApplicationData *d = AppData(app);
    kel::DoMethod(app, method, reinterpret_cast<ULONG>(space));
    ForEachWindow(d, [&](Object *w) { kel::DoMethod(w, method, reinterpret_cast<ULONG>(space)); });
    if (d->menustrip) kel::DoMethod(d->menustrip, method, reinterpret_cast<ULONG>(space));
}

Object *NewDataspace(ApplicationData *d) { return KEL_NewObject("Dataspace.kel", KELA_Dataspace_Pool, d->pool, TAG_DONE); }

bool ReadWord(BPTR file, ULONG *word) { return IDOS->Read(file, word, 4) == 4; }

// Items of ID, length (1 to 0xffffff), data and a pad byte behind odd data, from the start
// of the file; an ID of 0, a length out of range or a short read ends them.
void ReadItemStream(ApplicationData *d, CONST_STRPTR name, Object *space) {
    BPTR file = IDOS->Open(name, MODE_OLDFILE);
    if (!file) return;
    ULONG capacity = kStreamBufferStep;
    auto *buffer = static_cast<UBYTE *>(IExec->AllocVecPooled(d->pool, capacity));
    ULONG id, length;
    while (buffer && ReadWord(file, &id) && id && ReadWord(file, &length) && length >= 1 &&
           length <= kLongestStreamItem) {
        if (length > capacity) {
            IExec->FreeVecPooled(d->pool, buffer);
            capacity = (length + kStreamBufferStep - 1) / kStreamBufferStep * kStreamBufferStep;
            buffer = static_cast<UBYTE *>(IExec->AllocVecPooled(d->pool, capacity));
            if (!buffer) break;
        }
        if (IDOS->Read(file, buffer, LONG(length)) != LONG(length)) break;
        UBYTE pad;
        if ((length & 1) && IDOS->Read(file, &pad, 1) != 1) break;
        kel::DoMethod(space, KELM_Dataspace_Add, reinterpret_cast<ULONG>(buffer), length, id);
    }
    if (buffer) IExec->FreeVecPooled(d->pool, buffer);
    IDOS->Close(file);
}

// The window's position record, when the data space holds all of it (one read from a
// settings file may be shorter).
APTR WholePositionRecord(ApplicationData *d, ULONG windowID) {
    auto *record = reinterpret_cast<APTR>(kel::DoMethod(d->windowData, KELM_Dataspace_Find, windowID));
    return record && KEL_DSDataLength(record) >= kPositionRecordSize ? record : nullptr;
}

// The object-state file's name, in the pool; the caller frees it.
STRPTR BuildStateName(ApplicationData *d, ULONG selector) {
    auto *name = static_cast<STRPTR>(IExec->AllocVecPooled(d->pool, kStateNameSize));
    if (name) BuildFileName(d, selector, ".cfg", name, kStateNameSize);
    return name;
}

} // namespace

ULONG AppSaveState(Object *app, ULONG selector) {
    ApplicationData *d = AppData(app);
    STRPTR name = BuildStateName(d, selector);
    if (!name) return 0;
    ULONG result = 0;
    if (Object *space = NewDataspace(d)) {
        SendToObjects(app, KELM_Area_Export, space);
        result = KELP_WritePrefs(name, nullptr, nullptr, space);
        KEL_DisposeObject(space);
    }
    IExec->FreeVecPooled(d->pool, name);
    return result;
}

// A file that is no settings file is read as a bare item stream.
ULONG AppLoadState(Object *app, ULONG selector) {
    ApplicationData *d = AppData(app);
    STRPTR name = BuildStateName(d, selector);
    if (!name) return 0;
    if (Object *space = NewDataspace(d)) {
        if (!KELP_ReadPrefs(name, nullptr, nullptr, space)) ReadItemStream(d, name, space);
        SendToObjects(app, KELM_Area_Import, space);
        KEL_DisposeObject(space);
    }
    IExec->FreeVecPooled(d->pool, name);
    return 0;
}

// Window ID 0: all positions stored (store) or none. Another ID: that window's record
// stored or removed, the others in the file left as they are.
ULONG AppSnapshotWindow(Object *app, ULONG selector, ULONG windowID, ULONG store) {
    ApplicationData *d = AppData(app);
    char name[kSettingsNameSize];
    BuildFileName(d, selector, ".prefs", name, sizeof name);
    Object *config = KEL_NewObject("Configdata.kel", KELA_Dataspace_Pool, d->pool, TAG_DONE);
    Object *positions = NewDataspace(d);
    if (config && positions) {
        if (!windowID) {
            KELP_ReadPrefs(name, config, nullptr, nullptr);
            KELP_WritePrefs(name, config, store ? d->windowData : nullptr, nullptr);
        } else if (APTR record = WholePositionRecord(d, windowID)) {
            KELP_ReadPrefs(name, config, positions, nullptr);
            if (store) kel::DoMethod(positions, KELM_Dataspace_Add, reinterpret_cast<ULONG>(record), kPositionRecordSize, windowID);
            else kel::DoMethod(positions, KELM_Dataspace_Remove, windowID);
            KELP_WritePrefs(name, config, positions, nullptr);
        }
    }
    if (config) KEL_DisposeObject(config);
    if (positions) KEL_DisposeObject(positions);
    return 0;
}
