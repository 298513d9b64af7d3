// Settings.kel: the body of every application's settings window. A column of the page
// lists on the left, the page of the active entry on the right; pages are made on first
// visit, kept until the editor goes, and all of them edit one working configuration.
#include <kel/name_in_text.h>
#include <kel/plugin_frame.h>
#include <kel/kellocale.h>
#include <kel/object.h>
#include <intuition/intuition.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/settings.h>
#include <kel/ids/window.h>
#include "page_entry.h"
#include "settings_menus.h"
#include "class_scan.h"
#include "known_classes.h"

// Builds the settings editor object, decides which page it shows, and carries settings between the
// pages and the one configuration object. New makes the two lists, the cycle and the menus and
// ties list and group changes to SetGroup, which does the page changes. SetGroup reads the leaving
// page's gadgets into the configuration before the next page is loaded from it, so edits survive
// the change. A request for a particular page waits in pendingIdentity until SetGroup runs.
// Dispose takes things down in a fixed order: pages, children, menus, then configuration and pool.
#define SETTINGS_REVISION 1

namespace {

using kel::settings::PageEntry;
using kel::settings::PageInsert;

// The built-in pages in list order: page number and the locale text of its label.
struct BuiltinRow {
    LONG page;
    LONG label;
};
// Row order is display order, not page order: the sixth row is page 7, and page 5 comes eleventh.
// In each row the label is 50 plus the page number.
constexpr BuiltinRow kBuiltinPages[] = {{0, 50},  {1, 51},  {2, 52},  {3, 53},  {4, 54},
                                        {7, 57},  {8, 58},  {9, 59},  {6, 56},  {12, 62},
                                        {5, 55},  {13, 63}, {10, 60}, {11, 61}, {14, 64}};
constexpr ULONG kBuiltinCount = sizeof kBuiltinPages / sizeof kBuiltinPages[0];
// Marks an entry whose page comes from a class file. As a LONG it is -2, outside the 0 to 14 that
// MakePage takes for built-in pages.
constexpr ULONG kCustomKind = ULONG(-2);
// Longest file name MakePage can build, with the ".kcp" ending counted in, so the name before it
// may have up to 59 characters.
constexpr ULONG kMaxClassName = 63;
// Put in place of a tag, it makes the tag list skip that tag together with its value, so one call
// can serve with and without an attribute.
constexpr ULONG kNoTag = TAG_IGNORE;

// The configuration, the pool and the menus belong to the editor and go with it. appConfig and
// application come from the creation tags and are never disposed of here.
struct SettingsData {
    Object *pageGroup, *cycle, *lists[2];
    // Entry whose page is now a member of the editor, or null when no page is. Its page is the one
    // that gets gadget and configuration traffic, so it must change together with the membership.
    PageEntry *current;
    Object *config;      // the working configuration every page edits
    Object *appConfig;   // the application's, when one application's settings are edited
    APTR pool;
    // Zero for the full editor. Otherwise only the list row of that index is inserted and the left
    // column is hidden.
    ULONG singlePage;
    // Identity of the page to show next, zero for no request. SetGroup clears it once handled,
    // found or not, so that later calls follow the user's own selection.
    ULONG pendingIdentity;
    Object *application; // whose settings these are
    kel::settings::Menus menus;
    kel::settings::ClassScan classes;
};

// The cycle's labels, the same for every editor of a loaded plug-in.
CONST_STRPTR gCycleLabels[3];

// Private subclass of List.kel used for both page lists. OpenPagelist makes it before editors need
// it and ClosePagelist deletes it at the last close.
KEL_CustomClass *gPagelist = nullptr;

// Never returns null, so callers can pass the result straight to labels and formatting even
// without a locale interface or a matching text.
CONST_STRPTR LocaleText(LONG id) {
    CONST_STRPTR t = IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : nullptr;
    return t ? t : reinterpret_cast<CONST_STRPTR>("");
}

SettingsData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<SettingsData *>(INST_DATA(cl, obj)); }

// Position -1 asks for the active entry. The result stays null when the list stores nothing, which
// is how the loops in this file find the end of a list.
PageEntry *EntryAt(Object *list, LONG position) {
    PageEntry *e = nullptr;
    kel::DoMethod(list, KELM_List_GetEntry, ULONG(position), ULONG(&e));
    return e;
}

// The no-notify tag stands first so that it already holds when the attribute is set. Without it,
// changes made from within SetGroup would trigger the notifications that call SetGroup again.
void SetQuietly(Object *o, ULONG attr, ULONG value) {
    IIntuition->SetAttrs(o, KELA_Notify_NoNotify, TRUE, attr, value, TAG_DONE);
}

void Flash() { IIntuition->DisplayBeep(nullptr); }

// The application's title, for pages that say whose settings they edit, in per-application
// mode. The editor is made before its window is set up, so the application comes from its
// creation tags.
CONST_STRPTR ApplicationTitle(SettingsData *d) {
    // An application without a title is still one application: its pages must not take
    // its settings for the global ones.
    ULONG title = 0;
    if (d->application) IIntuition->GetAttr(KELA_Application_Title, d->application, &title);
    return title ? reinterpret_cast<CONST_STRPTR>(title) : "";
}

// Selects the entry of that identity in its list, quietly; false when no entry has it.
bool SelectIdentity(SettingsData *d, ULONG identity) {
    for (ULONG l = 0; l < 2; l++)
        for (LONG k = 0;; k++) {
            PageEntry *e = EntryAt(d->lists[l], k);
            if (!e) break;
            // Lists are searched in order, built-in pages first, and the first match wins. The
            // index l serves as cycle entry, group page and list number alike, so the three must
            // keep the same order.
            if (e->identity != identity) continue;
            SetQuietly(d->cycle, KELA_Cycle_Active, l);
            SetQuietly(d->pageGroup, KELA_Group_ActivePage, l);
            SetQuietly(d->lists[l], KELA_List_Active, ULONG(k));
            return true;
        }
    return false;
}

// Stands in for a page that could not be made, so the entry still has something to show. The
// spaces above and below keep the text at mid-height. It may itself be null, which SetGroup
// checks.
Object *FallbackPage() {
    return IKELMaster->KEL_NewObject(
        "Group.kel", KELA_Area_Frame, 3, KELA_Area_InnerLeft, 6, KELA_Area_InnerRight, 6, KELA_Area_InnerTop, 6,
        KELA_Area_InnerBottom, 6, KELA_Area_Background, 40, KELA_Group_Child, IKELMaster->KEL_MakeObject(KELO_VSpace, 0),
        KELA_Group_Child,
        IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Copy, FALSE, KELA_Text_PreParse, ULONG("\033c"),
                                  KELA_Text_Contents, ULONG("Failed to create edit class."), TAG_DONE),
        KELA_Group_Child, IKELMaster->KEL_MakeObject(KELO_VSpace, 0), TAG_DONE);
}

// The page object of an entry, made for its first visit.
Object *MakePage(Object *obj, SettingsData *d, PageEntry *e) {
    // In single-page mode the frame, the inner spacing and the background all turn into ignored
    // tags, and the values written after them are skipped too.
    const ULONG look = d->singlePage ? kNoTag : ULONG(KELA_Area_Frame);
    const auto lookTag = [&](ULONG tag) { return d->singlePage ? kNoTag : tag; };
    // Zero tells the page it edits global settings. With an application configuration it is the
    // address of the title text, which is not zero even for an application without a title.
    const ULONG perApplication = d->appConfig ? ULONG(ApplicationTitle(d)) : 0;
    Object *page = nullptr;
    if (e->kind >= 0 && e->kind <= 14) {
        // The two classes are tried in turn with the same page number, and the first that returns
        // an object supplies the page.
        for (CONST_STRPTR cls : {"Setuppages.kel", "Setuppages2.kel"}) {
            page = IKELMaster->KEL_NewObject(cls, look, 3, lookTag(KELA_Area_InnerLeft), 6,
                                             lookTag(KELA_Area_InnerRight), 6, lookTag(KELA_Area_InnerTop), 6,
                                             lookTag(KELA_Area_InnerBottom), 6, lookTag(KELA_Area_Background), 40,
                                             KELA_Setuppages_Page, ULONG(e->kind), KELA_Setuppages_PerApplication,
                                             perApplication, TAG_DONE);
            if (page) break;
        }
        if (page) kel::DoMethod(page, KELM_Setuppages_Init, ULONG(e->kind), ULONG(d->menus.item), ULONG(obj));
    } else if (e->kind == LONG(kCustomKind)) {
        char name[kMaxClassName + 1];
        // snprintf returns the length the full text would need, so a cut name is noticed: 59
        // characters plus ".kcp" give 63 and fit in 64 bytes, while 60 give 64 and fail. A name
        // that fails leaves page null and ends in the fallback.
        const bool fits = snprintf(name, sizeof name, "%s.kcp", e->name) < int(sizeof name);
        if (fits && kel::settings::FixedClassNamed(e->name)) {
            // The fixed classes' pages are not ours to frame or to give our menus.
            page = IKELMaster->KEL_NewObject(name, TAG_DONE);
        } else if (fits) {
            page = IKELMaster->KEL_NewObject(name, KELA_Area_Frame, 3, KELA_Area_InnerLeft, 6, KELA_Area_InnerRight, 6,
                                             KELA_Area_InnerTop, 6, KELA_Area_InnerBottom, 6, KELA_Area_Background,
                                             40, KELA_Kccprefs_Editor, ULONG(obj), KELA_Setuppages_PerApplication,
                                             perApplication, TAG_DONE);
            if (page) kel::DoMethod(page, KELM_Kccprefs_SetContextMenus, 0, ULONG(d->menus.item));
        }
    }
    // Reached for an unknown kind, a name that is too long, or a class that gave no object. The
    // fallback is stored with the entry like a real page, so creation is not tried again on the
    // next visit.
    if (!page) {
        Flash();
        page = FallbackPage();
    }
    return page;
}

// The external list is filled once, at its first need; no input reaches the editor while
// class libraries are opened and asked.
void ScanOnce(Object *obj, SettingsData *d) {
    if (d->classes.scanned) return;
    ULONG window = 0;
    // Without render info the editor is in no open window, so win stays null and there is no
    // window to put to sleep or wake.
    if (KEL_AREADATA(obj)->mad_RenderInfo) IIntuition->GetAttr(KELA_Area_WindowObject, obj, &window);
    Object *win = reinterpret_cast<Object *>(window);
    if (win) IIntuition->SetAttrs(win, KELA_Window_Sleep, TRUE, TAG_DONE);
    kel::settings::ScanClasses(d->classes, d->lists[1], d->appConfig, d->pool);
    if (win) IIntuition->SetAttrs(win, KELA_Window_Sleep, FALSE, TAG_DONE);
}

// Whether the window's whole tree, as it stands now, fits its screen with the window's
// borders around it. A window whose contents outgrow its screen cannot be laid out, so a
// page too large for the screen is not shown in an open window. True while the editor is
// in no open window.
bool FitsScreen(Object *obj) {
    if (!KEL_AREADATA(obj)->mad_RenderInfo) return true;
    ULONG window = 0, system = 0;
    IIntuition->GetAttr(KELA_Area_WindowObject, obj, &window);
    if (window) IIntuition->GetAttr(KELA_Window_Window, reinterpret_cast<Object *>(window), &system);
    auto *w = reinterpret_cast<struct Window *>(system);
    if (!w || !w->WScreen) return true;
    // The size that counts is that of the root object, since the page shares the window with
    // whatever surrounds the editor. The climb follows parent links until one is null.
    Object *top = obj;
    while (Object *parent = KEL_NOTIFYDATA(top)->nd_Parent) top = parent;
    // The stored sizes date from before the page was swapped, so they are measured again before
    // being read.
    IKELMaster->KELP_AskMinMax(top);
    const KEL_MinMax &mm = KEL_AREADATA(top)->mad_MinMax;
    // A minimum width of 790 with borders of 4 and 18 needs 812 pixels, so it fails on a screen
    // 800 wide. An exact fit passes.
    return LONG(mm.MinWidth) + w->BorderLeft + w->BorderRight <= w->WScreen->Width &&
           LONG(mm.MinHeight) + w->BorderTop + w->BorderBottom <= w->WScreen->Height;
}

// Puts the list, the cycle and the page group back on the entry of the shown page,
// without notification.
void SelectEntry(SettingsData *d, PageEntry *entry) {
    for (ULONG l = 0; l < 2; l++)
        for (LONG k = 0;; k++) {
            PageEntry *e = EntryAt(d->lists[l], k);
            if (!e) break;
            // Compares the entry's address, where SelectIdentity compares identities, so it finds
            // exactly the entry that was shown.
            if (e != entry) continue;
            SetQuietly(d->cycle, KELA_Cycle_Active, l);
            SetQuietly(d->pageGroup, KELA_Group_ActivePage, l);
            SetQuietly(d->lists[l], KELA_List_Active, ULONG(k));
            return;
        }
}

// Called on changes of the lists and of the page group, by New, and by an import. It works out the
// wanted entry from the current selection and does nothing if that entry is already shown, so
// repeated calls do no harm.
ULONG SetGroup(KELP_Class *cl, Object *obj) {
    SettingsData *d = DataOf(cl, obj);
    ULONG shown = 0;
    IIntuition->GetAttr(KELA_Group_ActivePage, d->pageGroup, &shown);
    // Page 1 of the group is the external list, which must be filled before an active entry is
    // looked for in it.
    if (shown) ScanOnce(obj, d);
    if (d->pendingIdentity) {
        bool found = SelectIdentity(d, d->pendingIdentity);
        // Identities above 0xff may belong to entries that exist only after the scan: 0x105 leaves
        // 0x100 under the mask and causes one, while 5 leaves zero and does not open class
        // libraries in vain.
        if (!found && (d->pendingIdentity & ~0xffu) && !d->classes.scanned) {
            ScanOnce(obj, d);
            found = SelectIdentity(d, d->pendingIdentity);
        }
        // An identity that no entry has, such as that of a class since removed, falls back to the
        // first built-in entry.
        if (!found) {
            SetQuietly(d->cycle, KELA_Cycle_Active, 0);
            SetQuietly(d->pageGroup, KELA_Group_ActivePage, 0);
            SetQuietly(d->lists[0], KELA_List_Active, 0);
        }
        d->pendingIdentity = 0;
    }
    ULONG p = 0;
    // Read again because the pending request may have moved the group to the other list since the
    // first reading.
    IIntuition->GetAttr(KELA_Group_ActivePage, d->pageGroup, &p);
    Object *list = d->lists[p ? 1 : 0];
    PageEntry *e = EntryAt(list, -1);
    if (!e) {
        // Set with notification on purpose: the nested SetGroup call shows the page, and this
        // outer call has nothing left to do. If there is still no active entry the list is empty,
        // and the display flashes.
        IIntuition->SetAttrs(list, KELA_List_Active, 0, TAG_DONE); // comes back here by notification
        if (!EntryAt(list, -1)) Flash();
        return 0;
    }
    if (e == d->current) return 0;
    // Members may be changed only between this call and KELM_Group_ExitChange. A zero answer means
    // no change is allowed now, so the old page stays. From here on, each way out must send
    // ExitChange.
    if (!kel::DoMethod(obj, KELM_Group_InitChange)) {
        Flash();
        return 0;
    }
    PageEntry *left = d->current;
    if (left) {
        // Must come before the next page reads the configuration, or edits made in the leaving
        // page would not show in it.
        kel::DoMethod(left->page, KELM_Kccprefs_GadgetsToConfig, ULONG(d->config));
        kel::DoSuperMethod(cl, obj, OM_REMMEMBER, ULONG(left->page));
        // The leaving page is no longer a member, so current must not name it while the next page
        // is being made.
        d->current = nullptr;
    }
    // Made once and kept in the entry, so a later visit reuses the object.
    if (!e->page) e->page = MakePage(obj, d, e);
    if (!e->page) {
        kel::DoMethod(obj, KELM_Group_ExitChange);
        Flash();
        return 0;
    }
    // A kept page may be out of date, since other pages, menus or a merge can have changed the
    // configuration while it was hidden. It is therefore loaded at every visit, before it is
    // added.
    kel::DoMethod(e->page, KELM_Kccprefs_ConfigToGadgets, ULONG(d->config));
    kel::DoMethod(e->page, KELM_Setuppages_UpdateDisabled, 0);
    kel::DoSuperMethod(cl, obj, OM_ADDMEMBER, ULONG(e->page));
    // Measured after the page is added, because the check covers the tree as it stands. With no
    // previous page there is nothing to go back to, so the first page is not checked.
    if (left && !FitsScreen(obj)) {
        // Too large for this screen: the page that was shown stays, and so does its entry.
        // The page made stays with its entry for a larger screen.
        kel::DoSuperMethod(cl, obj, OM_REMMEMBER, ULONG(e->page));
        kel::DoSuperMethod(cl, obj, OM_ADDMEMBER, ULONG(left->page));
        kel::DoMethod(obj, KELM_Group_ExitChange);
        d->current = left;
        // The user's click has already moved the selection, so it is put back, quietly, to match
        // the page on show.
        SelectEntry(d, left);
        Flash();
        return 0;
    }
    kel::DoMethod(obj, KELM_Group_ExitChange);
    d->current = e;
    return 0;
}

void Insert(Object *list, CONST_STRPTR name, LONG kind, Object *appConfig) {
    PageInsert in{name, nullptr, appConfig, kind};
    kel::DoMethod(list, KELM_List_InsertSingle, ULONG(&in), ULONG(-3));
}

// Shared by the failure paths of New and by Dispose. The pointers are cleared so that a second
// call finds nothing to free.
void Undo(SettingsData *d) {
    if (d->config) IKELMaster->KEL_DisposeObject(d->config);
    if (d->pool) IExec->FreeSysObject(ASOT_MEMPOOL, d->pool);
    d->config = nullptr;
    d->pool = nullptr;
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    const TagItem *tags = msg->ops_AttrList;
    // Values are gathered in a local copy because the instance data exists only after the
    // superclass has made the object. Starting from zeros lets Undo run at any stage.
    SettingsData local{};
    local.singlePage = tavro::GetTag(KELA_Settings_SinglePage, 0, tags);
    local.pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_MFlags, MEMF_CLEAR | MEMF_SHARED,
                                           ASOPOOL_Puddle, 256, ASOPOOL_Threshold, 128, ASOPOOL_Name,
                                           ULONG("Settings.kel pool"), TAG_DONE);
    if (!local.pool) return 0;
    local.config = IKELMaster->KEL_NewObject("Configdata.kel", TAG_DONE);
    if (!local.config) {
        Undo(&local);
        return 0;
    }
    local.appConfig = reinterpret_cast<Object *>(tavro::GetTag(KELA_Settings_AppConfig, 0, tags));
    local.application = reinterpret_cast<Object *>(tavro::GetTag(KELA_Settings_Application, 0, tags));
    local.classes.usedNames = reinterpret_cast<CONST_STRPTR *>(tavro::GetTag(KELA_Application_UsedClasses, 0, tags));
    // The list of used classes is taken from the tag if given. Otherwise it is read from a file
    // found by the application's base name, into the pool, so it lives as long as the editor.
    if (!local.classes.usedNames && local.application) {
        ULONG base = 0;
        IIntuition->GetAttr(KELA_Application_Base, local.application, &base);
        local.classes.usedNames = kel::settings::ReadUsedClassFile(reinterpret_cast<CONST_STRPTR>(base), local.pool);
    }
    // Two labels only: the third element stays null and ends the array. Each new editor writes the
    // same entries again.
    gCycleLabels[0] = LocaleText(357);
    gCycleLabels[1] = LocaleText(358);

    Object *cycle = IKELMaster->KEL_NewObject("Cycle.kel", KELA_Area_Font, ULONG(-7), KELA_Cycle_Entries,
                                              ULONG(gCycleLabels), TAG_DONE);
    Object *lists[2];
    for (Object *&l : lists)
        l = static_cast<Object *>(IIntuition->NewObject(gPagelist->kcc_Class, nullptr, KELA_Area_CycleChain, TRUE,
                                                        KELA_List_RightButtonSelect, TRUE, TAG_DONE));
    Object *pageGroup = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_PageMode, TRUE, KELA_Group_Child,
                                                  ULONG(lists[0]), KELA_Group_Child, ULONG(lists[1]), TAG_DONE);
    Object *frameClip = IKELMaster->KEL_NewObject("Popborder.kel", KELA_Window_Title, ULONG(LocaleText(584)),
                                                  KELA_Borderview_Spec, 0, TAG_DONE);
    Object *imageClip = IKELMaster->KEL_NewObject("Poppicture.kel", KELA_Window_Title, ULONG(LocaleText(585)),
                                                  KELA_Pictureview_Spec, ULONG("2:m2"), TAG_DONE);
    Object *clips = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Spacing, 2,
                                              KELA_Area_FixHeight, 30, KELA_Group_Child, ULONG(frameClip),
                                              KELA_Group_Child, ULONG(imageClip), TAG_DONE);
    Object *column = IKELMaster->KEL_NewObject(
        "Group.kel", KELA_Group_Spacing, 2, KELA_Area_Weight, 0, local.singlePage ? ULONG(KELA_Area_ShowMe) : kNoTag,
        FALSE, KELA_Group_Child, ULONG(cycle), KELA_Group_Child, ULONG(pageGroup), KELA_Group_Child, ULONG(clips),
        TAG_DONE);
    // The caller's own tags are chained on behind, so attributes meant for the group reach the
    // superclass.
    Object *made = DoSuperNew(cl, obj, KELA_Group_Horiz, TRUE, KELA_Group_Child, ULONG(column), TAG_MORE, ULONG(tags));
    if (!made) {
        Undo(&local);
        return 0;
    }
    // The object may differ from the one passed in, so the data is taken from made. The child
    // pointers are filled in after the copy because local never held them.
    SettingsData *d = DataOf(cl, made);
    *d = local;
    d->cycle = cycle;
    d->pageGroup = pageGroup;
    d->lists[0] = lists[0];
    d->lists[1] = lists[1];
    // Fills the shared menu tables that MakeMenus reads, so it has to come first.
    kel::settings::LocalizeMenus();
    kel::settings::MakeMenus(d->menus, d->appConfig != nullptr, d->pool);
    if (d->menus.allPages) {
        IIntuition->SetAttrs(cycle, KELA_Area_ContextMenu, ULONG(d->menus.allPages), TAG_DONE);
        // The trigger's value replaces the last argument, so the method receives two zero filters
        // and the chosen menu item.
        kel::DoMethod(cycle, KELM_Notify_Notify, KELA_Area_ContextMenuTrigger, KELV_AnyValue, ULONG(made), 4,
                      KELM_Settings_MenuAction, 0, 0, KELV_AnyValue);
    }
    for (Object *l : lists) {
        if (d->menus.page) IIntuition->SetAttrs(l, KELA_Area_ContextMenu, ULONG(d->menus.page), TAG_DONE);
        KEL_NOTIFYDATA(l)->nd_UserData = ULONG(made);
    }

    for (ULONG k = 0; k < kBuiltinCount; k++)
        if (!d->singlePage || d->singlePage == k)
            Insert(lists[0], LocaleText(kBuiltinPages[k].label), kBuiltinPages[k].page, d->appConfig);
    // The fixed classes' pages follow, each only when its class is installed.
    if (!d->singlePage)
        for (const kel::settings::FixedClass &f : kel::settings::kFixedClasses)
            Insert(lists[0], f.file, LONG(kCustomKind), d->appConfig);
    d->pendingIdentity = d->singlePage ? d->singlePage + 2 : tavro::GetTag(KELA_Settings_PageIdentity, 0, tags);

    // The starting selection is set before the notifications below exist. The first page is then
    // shown by the one direct SetGroup call at the end.
    IIntuition->SetAttrs(cycle, KELA_Area_CycleChain, TRUE, TAG_DONE);
    SetQuietly(cycle, KELA_Cycle_Active, 0);
    SetQuietly(pageGroup, KELA_Group_ActivePage, 0);
    SetQuietly(lists[0], KELA_List_Active, 0);

    for (ULONG page = 0; page < 2; page++)
        kel::DoMethod(cycle, KELM_Notify_Notify, KELA_Cycle_Active, page, KELV_Dest_Application, 5,
                      KELM_Application_PushMethod, ULONG(pageGroup), 3, KELM_Notify_Set, KELA_Group_ActivePage, page);
    for (Object *watched : {lists[0], lists[1]})
        kel::DoMethod(watched, KELM_Notify_Notify, KELA_List_Active, KELV_AnyValue, ULONG(made), 1,
                      KELM_Settings_SetGroup);
    kel::DoMethod(pageGroup, KELM_Notify_Notify, KELA_Group_ActivePage, KELV_AnyValue, ULONG(made), 1,
                  KELM_Settings_SetGroup);
    kel::DoMethod(made, KELM_Settings_SetGroup);
    return ULONG(made);
}

// The pages first (they are not children while hidden), then the children, then what the
// children pointed at: the menus, whose preset names live in the pool.
ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    SettingsData *d = DataOf(cl, obj);
    // Taken out of the group first, since a page that is still a member would be disposed of with
    // the children and then again in the loop below.
    if (d->current) kel::DoSuperMethod(cl, obj, OM_REMMEMBER, ULONG(d->current->page));
    d->current = nullptr;
    // Pages are reachable only through the entries, so this must run while the lists still exist.
    for (Object *l : d->lists)
        for (LONG k = 0;; k++) {
            PageEntry *e = EntryAt(l, k);
            if (!e) break;
            if (e->page) IKELMaster->KEL_DisposeObject(e->page);
            e->page = nullptr;
        }
    // The instance data is gone once the superclass has disposed of the object, so what must
    // outlive it is copied out first.
    SettingsData kept = *d;
    const ULONG result = kel::DoSuper(cl, obj, msg);
    // Only now has the last child that pointed at a menu gone, and the pool with the preset names
    // is still there for the menus to use.
    kel::settings::DisposeMenus(kept.menus);
    Undo(&kept);
    return result;
}

// The object ID under which the shown page's identity is kept, 0 for none.
ULONG ObjectID(Object *obj) { return KEL_NOTIFYDATA(obj)->nd_ObjectID; }

// The words after the method ID are its arguments, so w[1] is the first. Methods not answered here
// go on to the superclass at the end.
ULONG Settings_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, SETTINGS_REVISION))
            return TRUE;
        if (g->opg_AttrID == KELA_Settings_PageIdentity) {
            PageEntry *e = DataOf(cl, obj)->current;
            *g->opg_Storage = e ? e->identity : 0;
            return TRUE;
        }
        break;
    }
    case KELM_Settings_SetGroup: return SetGroup(cl, obj);
    case KELM_Kccprefs_CheckClass:
        return kel::settings::CheckClass(DataOf(cl, obj)->classes, reinterpret_cast<CONST_STRPTR>(w[1]));
    case KELM_Settings_GetConfig: {
        SettingsData *d = DataOf(cl, obj);
        // The shown page may hold edits not yet in the configuration, so they are read in first.
        // The object returned stays the editor's and is freed with it.
        if (d->current) kel::DoMethod(d->current->page, KELM_Kccprefs_GadgetsToConfig, ULONG(d->config));
        return ULONG(d->config);
    }
    case KELM_Settings_MergeConfig: {
        SettingsData *d = DataOf(cl, obj);
        // A null source empties the configuration instead of merging into it.
        if (w[1]) kel::DoMethod(d->config, KELM_Dataspace_Merge, w[1]);
        else kel::DoMethod(d->config, KELM_Dataspace_Clear);
        // Only the shown page needs reloading; hidden ones are loaded by SetGroup when next
        // visited.
        if (w[2] && d->current) kel::DoMethod(d->current->page, KELM_Kccprefs_ConfigToGadgets, ULONG(d->config));
        return 0;
    }
    case KELM_Settings_MenuAction: {
        SettingsData *d = DataOf(cl, obj);
        // Gadgets are stored first so that the action works on what the user sees, and the page is
        // loaded again afterwards to show the result.
        if (d->current) kel::DoMethod(d->current->page, KELM_Kccprefs_GadgetsToConfig, ULONG(d->config));
        kel::settings::MenuAction(d->config, d->appConfig, w[1], w[2], reinterpret_cast<Object *>(w[3]));
        if (d->current) kel::DoMethod(d->current->page, KELM_Kccprefs_ConfigToGadgets, ULONG(d->config));
        return 1;
    }
    case KELM_Setuppages_GetControlTitle: {
        // The page menu is titled after the shown page.
        SettingsData *d = DataOf(cl, obj);
        if (!d->current || !d->menus.page || reinterpret_cast<Object *>(w[2]) != d->menus.page) return 0;
        // Written into the editor's own data, since the returned pointer has to stay valid after
        // this call.
        kel::PutNameInText(d->menus.title, sizeof d->menus.title, LocaleText(582), d->current->name);
        return ULONG(d->menus.title);
    }
    case KELM_Area_Export: {
        SettingsData *d = DataOf(cl, obj);
        if (const ULONG id = ObjectID(obj)) {
            const ULONG identity = d->current ? d->current->identity : 0;
            kel::DoMethod(reinterpret_cast<Object *>(w[1]), KELM_Dataspace_Add, ULONG(&identity), 4, id);
        }
        return 0;
    }
    case KELM_Area_Import: {
        SettingsData *d = DataOf(cl, obj);
        const ULONG id = ObjectID(obj);
        if (!id) return 0;
        auto *held = reinterpret_cast<const ULONG *>(kel::DoMethod(reinterpret_cast<Object *>(w[1]), KELM_Dataspace_Find, id));
        // The length is read from the word before the data, without its top bit. Shorter entries
        // are ignored, as reading an identity takes four bytes: 0x80000004 counts as 4 and passes,
        // 2 does not.
        if (held && (held[-1] & 0x7fffffff) >= 4) {
            d->pendingIdentity = held[0];
            // A saved zero means no page was shown at export, so the present page is kept.
            if (d->pendingIdentity) SetGroup(cl, obj);
        }
        return 0;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

// Only the first opening makes the class, and later ones share it. Returning false reports that
// the class could not be made.
BOOL OpenPagelist(bool first) {
    if (!first) return TRUE;
    gPagelist = IKELMaster->KEL_CreateCustomClass(nullptr, "List.kel", nullptr, LONG(kel::settings::kPagelistSize),
                                                  kel::settings::PagelistDispatcher());
    return gPagelist != nullptr;
}

void ClosePagelist(bool last) {
    // A last close may follow a failed open, so the class can be null here.
    if (!last || !gPagelist) return;
    IKELMaster->KEL_DeleteCustomClass(gPagelist);
    gPagelist = nullptr;
}

} // namespace

KEL_PLUGIN_KEL_LOCALE(Settings, "Settings.kel", SETTINGS_REVISION, "Group.kel", SettingsData, Settings_Dispatcher,
                      .openHook = OpenPagelist, .closeHook = ClosePagelist)
