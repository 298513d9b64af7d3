// The settings editor's context menus and their actions.
#include "settings_menus.h"
#include <kel/plugin_frame.h>
#include <kel/kellocale.h>
#include <dos/dostags.h>
#include <dos/exall.h>
#include <cstdio>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>

namespace kel::settings {

namespace {

// Builds the editor's three context menus, adds the presets found on disk to them, and carries out
// the chosen entry on a configuration. LocalizeMenus must have filled the shared tables before
// MakeMenus turns them into menu objects. An entry's user data says what it does: a small code for
// a fixed action, or the address of a preset's name. MenuAction relies on that split.
constexpr ULONG kTitleData = 5, kReset = 1, kLastSaved = 2, kRestore = 3;
constexpr const char kPresetDir[] = "kel:presets";
constexpr const char kPresetSuffix[] = ".prefs";
constexpr const char *kGlobalSaved = "envarc:kel/<<Global>>.prefs";
// Tried in this order by the restore action; the second is read only when the first fails.
constexpr const char *kGlobalUsed[] = {"env:kel/<<Global>>.prefs", "env:kel/\xabGlobal\xbb.prefs"};

// {label text, user data}; the first row is the title.
struct Row {
    LONG text;
    ULONG data;
};
// One set of rows for each menu, in the order all pages, page, item. They differ only in the title
// text.
constexpr Row kGlobalRows[3][4] = {{{13, kTitleData}, {16, kReset}, {17, kLastSaved}, {19, kRestore}},
                                   {{14, kTitleData}, {16, kReset}, {17, kLastSaved}, {19, kRestore}},
                                   {{15, kTitleData}, {16, kReset}, {17, kLastSaved}, {19, kRestore}}};
constexpr Row kLocalRows[3][3] = {{{13, kTitleData}, {18, kReset}, {19, kRestore}},
                                  {{14, kTitleData}, {18, kReset}, {19, kRestore}},
                                  {{15, kTitleData}, {18, kReset}, {19, kRestore}}};
// One element longer than the rows, for the end mark. The tables are shared by all editors and
// written once.
NewMenu gGlobal[3][5], gLocal[3][4];
bool gLocalized = false;

CONST_STRPTR LocaleText(LONG id) {
    CONST_STRPTR t = IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : nullptr;
    return t ? t : reinterpret_cast<CONST_STRPTR>("");
}

// Writes one element more than it reads: four rows give a title, three items and the end mark.
template <size_t N> void Fill(NewMenu (&out)[N + 1], const Row (&rows)[N]) {
    for (size_t k = 0; k < N; k++)
        out[k] = {UBYTE(k ? NM_ITEM : NM_TITLE), 0, LocaleText(rows[k].text), nullptr, 0, 0,
                  reinterpret_cast<APTR>(rows[k].data)};
    out[N] = {NM_END, 0, nullptr, nullptr, 0, 0, nullptr};
}

// The settings files of the presets directory, without their ending; requesters for a
// missing volume stay away while it is read.
ULONG ReadPresets(NewMenu *table, APTR pool) {
    auto *self = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    // Only a process has the window pointer field, so a plain task must not touch it.
    const bool process = self->pr_Task.tc_Node.ln_Type == NT_PROCESS;
    APTR window = process ? self->pr_WindowPtr : nullptr;
    if (process) self->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    ULONG n = 0;
    APTR context = IDOS->ObtainDirContextTags(EX_StringNameInput, ULONG(kPresetDir), EX_DataFields, EXF_NAME | EXF_TYPE,
                                              TAG_DONE);
    if (context) {
        const size_t suffix = strlen(kPresetSuffix);
        while (n < kMaxPresets) {
            ExamineData *e = IDOS->ExamineDir(context);
            if (!e) break;
            if (!EXD_IS_FILE(e) || !e->Name) continue;
            const size_t length = strlen(e->Name);
            // The name must be longer than the ending, so a file called just ".prefs" is passed
            // over. "Blue.prefs" has 10 characters, 6 of them the ending, and gives "Blue" in 5
            // bytes with its zero.
            if (length <= suffix || strcmp(e->Name + length - suffix, kPresetSuffix) != 0) continue;
            auto *name = static_cast<char *>(IExec->AllocVecPooled(pool, length - suffix + 1));
            if (!name) break;
            memcpy(name, e->Name, length - suffix);
            name[length - suffix] = 0;
            // Counted up before storing, so presets begin at element 1 and element 0 stays free
            // for the heading. The name serves both as label and as user data.
            n++;
            table[n] = {NM_SUB, 0, name, nullptr, 0, 0, name};
        }
        IDOS->ReleaseDirContext(context);
    }
    // The pointer belongs to the calling process and is put back whether or not the directory
    // could be read.
    if (process) self->pr_WindowPtr = window;
    return n;
}

void Merge(Object *config, Object *from) {
    if (from) kel::DoMethod(config, KELM_Dataspace_Merge, ULONG(from));
}

void MergeMaster(Object *config) {
    Object *master = IKELMaster->KELP_GetMasterConfigObject();
    if (!master) return;
    // The master configuration is shared, so it is held under its semaphore for the whole merge.
    // Release must follow on the same path.
    kel::DoMethod(master, KELM_Semaphore_Obtain);
    Merge(config, master);
    kel::DoMethod(master, KELM_Semaphore_Release);
}

} // namespace

void LocalizeMenus() {
    // Editors may be made by several tasks at once. With task switching off, the test and the
    // filling are one step, and no task sees half-filled tables.
    IExec->Forbid();
    if (!gLocalized) {
        for (int k = 0; k < 3; k++) {
            Fill<4>(gGlobal[k], kGlobalRows[k]);
            Fill<3>(gLocal[k], kLocalRows[k]);
        }
        gLocalized = true;
    }
    IExec->Permit();
}

// A strip that cannot be made stays null, which callers must check. The pool has to outlive the
// menus, because the preset entries point at names in it.
void MakeMenus(Menus &m, bool perApplication, APTR pool) {
    Object **strips[3] = {&m.allPages, &m.page, &m.item};
    for (int k = 0; k < 3; k++)
        *strips[k] = IKELMaster->KEL_MakeObject(KELO_MenustripNM, ULONG(perApplication ? gLocal[k] : gGlobal[k]), 1);
    if (!pool) return;
    const ULONG n = ReadPresets(m.presets, pool);
    if (!n) return;
    m.presets[0] = {NM_ITEM, 0, LocaleText(20), nullptr, 0, 0, nullptr};
    // Elements 0 and n + 1 frame the presets, so the table needs two more places than there are
    // presets.
    m.presets[n + 1] = {NM_END, 0, nullptr, nullptr, 0, 0, nullptr};
    for (Object **strip : strips) {
        if (!*strip) continue;
        // The title row carries kTitleData so that the menu to extend can be found in the finished
        // strip.
        Object *menu = reinterpret_cast<Object *>(kel::DoMethod(*strip, KELM_Notify_FindUData, kTitleData));
        Object *tree = IKELMaster->KEL_MakeObject(KELO_MenustripNM, ULONG(m.presets), 0);
        if (menu && tree) kel::DoMethod(menu, OM_ADDMEMBER, ULONG(tree));
        else if (tree) IKELMaster->KEL_DisposeObject(tree);
    }
}

void DisposeMenus(Menus &m) {
    for (Object **strip : {&m.allPages, &m.page, &m.item}) {
        if (*strip) IKELMaster->KEL_DisposeObject(*strip);
        *strip = nullptr;
    }
}

void MenuAction(Object *config, Object *appConfig, ULONG itemFilter, ULONG pageFilter, Object *menuItem) {
    // A page filter takes precedence over an item filter. Just one is set for the action, and both
    // are reset at the end so that later work on the configuration is not limited.
    if (pageFilter) IIntuition->SetAttrs(config, KELA_Configdata_PageFilter, pageFilter, TAG_DONE);
    else IIntuition->SetAttrs(config, KELA_Configdata_ItemFilter, itemFilter, TAG_DONE);
    ULONG action = 0;
    if (menuItem) IIntuition->GetAttr(KELA_Notify_UserData, menuItem, &action);
    switch (action) {
    case 0: break; // an entry that is no action
    case kReset:
        kel::DoMethod(config, KELM_Dataspace_Clear);
        // For one application, resetting means going back to the global settings, so the master is
        // merged into the emptied configuration. For global settings it stays empty.
        if (appConfig) MergeMaster(config);
        break;
    case kLastSaved:
        kel::DoMethod(config, KELM_Dataspace_Clear);
        IKELMaster->KELP_ReadPrefs(kGlobalSaved, config, nullptr, nullptr);
        break;
    case kRestore:
        kel::DoMethod(config, KELM_Dataspace_Clear);
        if (appConfig) {
            MergeMaster(config);
            // Merged after the master, so the application's own values are laid over the global
            // ones.
            Merge(config, appConfig);
        } else if (!IKELMaster->KELP_ReadPrefs(kGlobalUsed[0], config, nullptr, nullptr)) {
            IKELMaster->KELP_ReadPrefs(kGlobalUsed[1], config, nullptr, nullptr);
        }
        break;
    // Any other value is taken as the address of a preset name from ReadPresets. Unlike the other
    // actions, this one does not clear the configuration first.
    default: {
        char path[64];
        const int n = snprintf(path, sizeof path, "%s/%s%s", kPresetDir, reinterpret_cast<const char *>(action),
                               kPresetSuffix);
        // Directory, slash and ending take 18 characters, so a name of 45 gives 63 and fits, while
        // one of 46 is cut and nothing is read.
        if (n > 0 && n < int(sizeof path)) IKELMaster->KELP_ReadPrefs(path, config, nullptr, nullptr);
        break;
    }
    }
    IIntuition->SetAttrs(config, KELA_Configdata_ItemFilter, 0, KELA_Configdata_PageFilter, 0, TAG_DONE);
}

} // namespace kel::settings
