// The application's settings methods: its settings file, the flat settings its windows
// read, and bringing a changed configuration to the open windows.
#include "classes/application/application.h"
#include "../../settings/config_structure.h"
#include <dos/dosextens.h>
#include <stdio.h>
#include <kel/ids/application.h>
#include <kel/ids/window.h>
#include <tavro/quiet_requesters.h>

namespace {

constexpr ULONG kEnvCopy = 0, kEnvarcCopy = ULONG(-1);

void PathFor(ApplicationData *d, ULONG name, char path[64]) { BuildFileName(d, name, ".prefs", path, 64); }

// Tests for the file with system requesters held back.
bool FileExists(CONST_STRPTR path) {
    tavro::QuietRequesters quiet;
    BPTR lock = IDOS->Lock(path, SHARED_LOCK);
    if (lock) IDOS->UnLock(lock);
    return lock != 0;
}

void SignalApplication(ApplicationData *d) {
    d->configChanged = true;
    SignalPort(d->port);
}

} // namespace

// Longer names are cut to the buffer.
void BuildFileName(ApplicationData *d, ULONG selector, CONST_STRPTR suffix, char *out, ULONG size) {
    if (selector == kEnvCopy) snprintf(out, size, "env:kel/%s%s", d->base, suffix);
    else if (selector == kEnvarcCopy) snprintf(out, size, "envarc:kel/%s%s", d->base, suffix);
    else snprintf(out, size, "%s", reinterpret_cast<CONST_STRPTR>(selector));
}

void AppFillConfig(ApplicationData *d) { FillConfigStructure(d->config, d->configStructure, d->keyIX); }

ULONG AppLoadConfig(Object *app, ULONG name) {
    ApplicationData *d = AppData(app);
    char path[64];
    PathFor(d, name, path);
    ULONG result = FileExists(path) ? KELP_ReadPrefs(path, d->config, d->windowData, nullptr) : 0;
    AppFillConfig(d);
    return result;
}

// The window positions stored in the file stay as they are there.
ULONG AppSaveConfig(Object *app, ULONG name) {
    ApplicationData *d = AppData(app);
    char path[64];
    PathFor(d, name, path);
    Object *positions = KEL_NewObject("Dataspace.kel", KELA_Dataspace_Pool, d->pool, TAG_DONE);
    if (!positions) return 0;
    if (FileExists(path)) KELP_ReadPrefs(path, nullptr, positions, nullptr);
    ULONG result = KELP_WritePrefs(path, d->config, positions, nullptr);
    KEL_DisposeObject(positions);
    return result;
}

ULONG AppSetConfigItem(Object *app, ULONG item, ULONG value) {
    ApplicationData *d = AppData(app);
    if (item) kel::DoMethod(d->config, KELM_Configdata_Set, item, value);
    SignalApplication(d);
    AppFillConfig(d);
    return 0;
}

ULONG AppConfigNotify(Object *app) {
    SignalApplication(AppData(app));
    return 0;
}

// The open windows close and come back with sizes, fonts and images from the new values;
// while iconified they take them when they open again.
ULONG AppRefreshConfig(Object *app) {
    ApplicationData *d = AppData(app);
    if (d->iconified) {
        AppFillConfig(d);
        return 0;
    }
    ULONG count = 0;
    ForEachWindow(d, [&](Object *) { count++; });
    auto *reopen = count ? static_cast<Object **>(IExec->AllocVecPooled(d->pool, count * sizeof(Object *))) : nullptr;
    ULONG marked = 0;
    ForEachWindow(d, [&](Object *w) {
        ULONG open = 0;
        IIntuition->GetAttr(KELA_Window_Open, w, &open);
        if (!open) return;
        IIntuition->SetAttrs(w, KELA_Window_Open, FALSE, TAG_DONE);
        if (reopen) reopen[marked++] = w;
    });
    kel::DoMethod(app, KELM_Application_ClosePublic);
    AppFillConfig(d);
    for (ULONG k = 0; k < marked; k++) IIntuition->SetAttrs(reopen[k], KELA_Window_Open, TRUE, TAG_DONE);
    if (reopen) IExec->FreeVecPooled(d->pool, reopen);
    return 0;
}
