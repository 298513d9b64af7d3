// The file panel's private classes: Asldir, its directory list with rename, delete and
// new drawer, and Aslstring, whose raw keys reach the panel first.
#include "pathpicker_private.h"
#include <kel/area.h>
#include <kel/list.h>
#include <dos/exall.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>

namespace pathpicker {

namespace {

constexpr LONG kFaultSize = 256;

Object *PanelOf(Object *obj) { return reinterpret_cast<Object *>(GetValue(obj, KELA_Notify_UserData)); }

AsldirData *Asl(KELP_Class *cl, Object *obj) { return static_cast<AsldirData *>(INST_DATA(cl, obj)); }

FileInfoBlock *Entry(Object *list, LONG position) {
    return reinterpret_cast<FileInfoBlock *>(kel::DoMethod(list, KELM_List_GetEntry, ULONG(position), 0));
}

Object *AppOf(Object *obj) { return reinterpret_cast<Object *>(GetValue(obj, KELA_Notify_ApplicationObject)); }

LONG Ask(Object *list, CONST_STRPTR title, CONST_STRPTR buttons, CONST_STRPTR format, ULONG a = 0, ULONG b = 0) {
    const ULONG args[] = {a, b};
    return IKELMaster->KEL_RequestA(AppOf(list), WindowObjectOf(list), 0, title, buttons, format, args);
}

void Rename(Object *list, AsldirData *d) {
    FileInfoBlock *fib = Entry(list, -1);
    if (!fib || !fib->fib_FileName[0]) return;
    CopyText(d->oldName, fib->fib_FileName, sizeof d->oldName);
    kel::DoMethod(list, KELM_List_EditEntry, ULONG(-1), ULONG(d->oldName), 0);
}

void NewDrawer(Object *list, AsldirData *d) {
    d->editRow = -1;
    BPTR lock = BPTR(kel::DoMethod(list, KELM_Foldview_GetDirLock));
    if (!lock) {
        Beep();
        return;
    }
    ExAllData record{};
    record.ed_Name = reinterpret_cast<UBYTE *>(const_cast<char *>(reinterpret_cast<const char *>(Text(0x29a))));
    record.ed_Type = 1;
    DateStamp now{};
    IDOS->DateStamp(&now);
    record.ed_Days = ULONG(now.ds_Days), record.ed_Mins = ULONG(now.ds_Minute), record.ed_Ticks = ULONG(now.ds_Tick);
    const ULONG pair[2] = {ULONG(&record), 0};
    const LONG position = LONG(kel::DoMethod(list, KELM_List_InsertSingle, ULONG(pair), ULONG(-3)));
    if (position >= 0) {
        Set(list, KELA_List_Active, ULONG(position));
        kel::DoMethod(list, KELM_Asldir_Rename);
        d->editRow = position;
    }
    IDOS->UnLock(lock);
}

void ShowDosError(Object *list, LONG code, const char *name) {
    char text[kFaultSize];
    IDOS->Fault(code, name, text, sizeof text);
    Ask(list, Text(0x29b), Text(0x29c), reinterpret_cast<CONST_STRPTR>("%s"), ULONG(text));
    Beep();
}

// The edited name: renames the entry, or makes the new drawer it stands for.
ULONG EditDone(KELP_Class *cl, Object *list, AsldirData *d, Msg msg) {
    const ULONG result = kel::DoSuper(cl, list, msg);
    char newName[256];
    CopyText(newName, reinterpret_cast<const char *>(reinterpret_cast<const ULONG *>(msg)[2]), sizeof newName);
    if (newName[0] && !(d->editRow < 0 && strcmp(newName, d->oldName) == 0)) {
        if (BPTR lock = BPTR(kel::DoMethod(list, KELM_Foldview_GetDirLock))) {
            BPTR old = IDOS->CurrentDir(lock);
            bool done = false;
            if (d->editRow >= 0) {
                if (BPTR made = IDOS->CreateDir(newName)) {
                    IDOS->UnLock(made);
                    d->editRow = -1;
                    done = true;
                }
            } else {
                done = IDOS->Rename(d->oldName, newName) != 0;
            }
            const LONG code = done ? 0 : IDOS->IoErr();
            if (!done && code) ShowDosError(list, code, newName);
            if (done) {
                if (strcmp(reinterpret_cast<const char *>(IDOS->FilePart(newName)), newName) == 0) {
                    // The List's own record: Foldview's entry with its name field.
                    ULONG msgEntry[] = {KELM_List_GetEntry, ULONG(-1), 0};
                    auto *e = reinterpret_cast<FoldviewEntry *>(
                        kel::DoSuper(cl->cl_Super, list, reinterpret_cast<Msg>(msgEntry)));
                    APTR pool = reinterpret_cast<APTR>(GetValue(list, KELA_List_Pool));
                    if (e && pool) {
                        const size_t n = strlen(newName) + 1;
                        if (auto *copy = static_cast<char *>(IExec->AllocVecPooled(pool, ULONG(n)))) {
                            memcpy(copy, newName, n);
                            e->fe_Name = copy;
                            kel::DoMethod(list, KELM_List_Redraw, ULONG(-1));
                            kel::DoMethod(list, KELM_Pathpicker_UpdateFromList);
                        }
                    }
                } else {
                    kel::DoMethod(list, KELM_Foldview_ReRead);
                }
            }
            IDOS->CurrentDir(old);
            IDOS->UnLock(lock);
        }
    }
    if (d->editRow >= 0) {
        Set(list, KELA_List_Active, ULONG(-1));
        kel::DoMethod(list, KELM_List_Remove, ULONG(d->editRow));
        d->editRow = -1;
    }
    return result;
}

// One round over the selected entries; answers the number of failures, their lines in
// the selection text.
LONG DeleteRound(Object *list, AsldirData *d, bool force) {
    d->selection[0] = 0;
    LONG errors = 0;
    for (LONG position = -1; kel::DoMethod(list, KELM_List_NextSelected, ULONG(&position)) && position >= 0;) {
        FileInfoBlock *fib = Entry(list, position);
        if (!fib) continue;
        char name[108];
        CopyText(name, fib->fib_FileName, sizeof name);
        if (force) IDOS->SetProtection(name, 0);
        if (IDOS->DeleteFile(name)) {
            if (LONG(GetValue(list, KELA_List_Active)) == position) Set(list, KELA_List_Active, ULONG(-1));
            kel::DoMethod(list, KELM_List_Remove, ULONG(position));
            position--;
            continue;
        }
        const LONG code = IDOS->IoErr();
        if (errors < 10) {
            char fault[kFaultSize];
            IDOS->Fault(code, reinterpret_cast<CONST_STRPTR>(""), fault, sizeof fault);
            const size_t used = strlen(d->selection);
            snprintf(d->selection + used, sizeof d->selection - used, "%s%s\n", name, fault);
        } else if (errors == 10) {
            const size_t used = strlen(d->selection);
            snprintf(d->selection + used, sizeof d->selection - used, "...\n");
        }
        errors++;
    }
    return errors;
}

void Delete(Object *list, AsldirData *d) {
    const LONG count = BuildSelection(list, d);
    if (!Shown(list) || count < 1) return;
    if (Ask(list, Text(0x294), Text(0x295), Text(0x296), ULONG(count == 1 ? "\n" : " "), ULONG(d->selection)) != 1) return;
    const char *directory = reinterpret_cast<const char *>(GetValue(list, KELA_Foldview_Directory));
    if (!directory) return;
    BPTR lock = LockQuiet(directory);
    if (!lock) return;
    BPTR old = IDOS->CurrentDir(lock);
    for (bool force = false;; force = true) {
        const LONG errors = DeleteRound(list, d, force);
        if (!errors) break;
        for (size_t n = strlen(d->selection); n && d->selection[n - 1] == '\n'; n--) d->selection[n - 1] = 0;
        const LONG answer = Ask(list, Text(0x294), force ? Text(0x298) : Text(0x297), Text(0x299), ULONG(errors),
                                ULONG(d->selection));
        if (force || answer != 1) break;
    }
    IDOS->CurrentDir(old);
    IDOS->UnLock(lock);
}

Object *MenuItem(CONST_STRPTR title, ULONG method) {
    return IKELMaster->KEL_NewObject("Menuitem.kel", KELA_Menuitem_Shortcut, ULONG(-1), KELA_Notify_UserData, method,
                                     KELA_Menuitem_Title, ULONG(title), TAG_DONE);
}

ULONG ContextMenuAdd(KELP_Class *cl, Object *list, AsldirData *d, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    BPTR lock = BPTR(kel::DoMethod(list, KELM_Foldview_GetDirLock));
    if (!lock) return kel::DoSuper(cl, list, msg);
    const LONG count = BuildSelection(list, d);
    d->entryMenu = IKELMaster->KEL_NewObject("Menu.kel", KELA_Menu_Title, count >= 1 ? ULONG(d->selection) : ULONG(Text(0x293)),
                                             TAG_DONE);
    if (d->entryMenu) {
        Object *panel = PanelOf(list);
        struct Item {
            bool shown;
            LONG text;
            ULONG method;
        } const items[] = {
            {count >= 1, 0x29f, KELM_Asldir_Rename},
            {count >= 1, 0x2a0, KELM_Asldir_Delete},
            {count >= 1 && panel && GetValue(panel, KELA_Pathpicker_MultiSelect), 0x2a4, KELM_Pathpicker_Select},
            {true, 0x2a1, KELM_Asldir_NewDrawer},
            {true, -1, 0},
            {true, 0x2a2, KELM_Pathpicker_Parent},
            {true, 0x2a3, KELM_Pathpicker_Volumes},
        };
        for (const Item &item : items) {
            if (!item.shown) continue;
            Object *made = item.text < 0 ? IKELMaster->KEL_NewObject("Menuitem.kel", KELA_Menuitem_Title, ULONG(-1), TAG_DONE)
                                         : MenuItem(Text(item.text), item.method);
            if (made) kel::DoMethod(d->entryMenu, OM_ADDMEMBER, ULONG(made));
        }
        kel::DoMethod(reinterpret_cast<Object *>(w[1]), OM_ADDMEMBER, ULONG(d->entryMenu));
        KEL_ListTestPos test{};
        kel::DoMethod(list, KELM_List_TestPos, w[2], w[3], ULONG(&test));
        const LONG active = LONG(GetValue(list, KELA_List_Active));
        if (!(test.tp_Flags & 0xf) && test.tp_Entry >= 0 && active != 0) {
            LONG words[2] = {};
            if (kel::DoMethod(list, KELM_List_EntryVisible, ULONG(active + 1), 0, ULONG(&words[0]), ULONG(&words[1])) && w[5])
                *reinterpret_cast<LONG *>(w[5]) = words[1];
        }
    }
    IDOS->UnLock(lock);
    return kel::DoSuper(cl, list, msg);
}

ULONG ContextMenuChoice(KELP_Class *cl, Object *list, AsldirData *d, Msg msg) {
    Object *item = reinterpret_cast<Object *>(reinterpret_cast<const ULONG *>(msg)[1]);
    Object *menu = d->entryMenu;
    d->entryMenu = nullptr;
    if (menu && item && kel::DoMethod(menu, KELM_Notify_FindObject, ULONG(item))) {
        kel::DoMethod(list, GetValue(item, KELA_Notify_UserData));
        return 0;
    }
    return kel::DoSuper(cl, list, msg);
}

} // namespace

LONG BuildSelection(Object *list, AsldirData *d) {
    d->selection[0] = 0;
    LONG count = 0;
    char last[108] = "";
    bool skipped = false;
    for (LONG position = -1; kel::DoMethod(list, KELM_List_NextSelected, ULONG(&position)) && position >= 0;) {
        FileInfoBlock *fib = Entry(list, position);
        if (!fib) continue;
        const size_t used = strlen(d->selection);
        char *end = d->selection + used;
        const size_t room = sizeof d->selection - used;
        if (count == 0) snprintf(end, room, "%s", fib->fib_FileName);
        else if (used < 30) snprintf(end, room, ", %s", fib->fib_FileName);
        else if (!strchr(d->selection, '\n')) snprintf(end, room, ",\n%s", fib->fib_FileName);
        else if (used < 50) snprintf(end, room, ", %s", fib->fib_FileName);
        else {
            CopyText(last, fib->fib_FileName, sizeof last);
            skipped = true;
        }
        count++;
    }
    if (skipped) {
        const size_t used = strlen(d->selection);
        snprintf(d->selection + used, sizeof d->selection - used, ", ..., %s", last);
    }
    if (count > 1) {
        char text[1024];
        snprintf(text, sizeof text, reinterpret_cast<const char *>(Text(0x292)), long(count), d->selection);
        CopyText(d->selection, text, sizeof d->selection);
    }
    return count;
}

ULONG AsldirDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: {
        Object *made = DoSuperNew(cl, obj, KELA_Area_ContextMenu, TRUE, KELA_Area_Dropable, TRUE, TAG_MORE,
                                  ULONG(reinterpret_cast<opSet *>(msg)->ops_AttrList), TAG_DONE);
        if (made) Asl(cl, made)->editRow = -1;
        return ULONG(made);
    }
    case OM_SET: {
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        const bool sort = tavro::FindTag(KELA_Foldview_SortType, tags) || tavro::FindTag(KELA_Foldview_SortDirs, tags) ||
                          tavro::FindTag(KELA_Foldview_SortHighLow, tags);
        const ULONG result = kel::DoSuper(cl, obj, msg);
        if (Object *panel = sort ? PanelOf(obj) : nullptr) kel::DoMethod(panel, KELM_Pathpicker_ToggleBetweenCursor);
        return result;
    }
    case KELM_Asldir_Rename: Rename(obj, Asl(cl, obj)); return 0;
    case KELM_Asldir_Delete: Delete(obj, Asl(cl, obj)); return 0;
    case KELM_Asldir_NewDrawer: NewDrawer(obj, Asl(cl, obj)); return 0;
    case KELM_List_EditDone: return EditDone(cl, obj, Asl(cl, obj), msg);
    case KELM_Area_ContextMenuAdd: return ContextMenuAdd(cl, obj, Asl(cl, obj), msg);
    case KELM_Area_ContextMenuChoice: return ContextMenuChoice(cl, obj, Asl(cl, obj), msg);
    case KELM_Pathpicker_Parent:
    case KELM_Pathpicker_Select:
    case KELM_Pathpicker_Volumes:
    case KELM_Pathpicker_UpdateFromList: {
        Object *panel = PanelOf(obj);
        return panel ? kel::DoMethodA(panel, msg) : 0;
    }
    case KELM_Foldview_AcceptEntry: {
        Object *panel = PanelOf(obj);
        return panel ? kel::DoMethodA(panel, msg) : TRUE;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

// The string's own key handling is called with String.kel's class, so the panel's look at
// raw keys comes through a handler of this class, ahead of the string's.
ULONG AslstringDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    auto *d = static_cast<AslstringData *>(INST_DATA(cl, obj));
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case KELM_Area_Setup: {
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        KEL_EventHandlerNode *n = &d->handler;
        n->ehn_Priority = -1;
        n->ehn_Flags = KELEHF_ONLYWHENSHOWN;
        n->ehn_Object = obj;
        n->ehn_Class = cl;
        n->ehn_Events = IDCMP_RAWKEY;
        if (Object *win = WindowObjectOf(obj)) kel::DoMethod(win, KELM_Window_AddEventHandler, ULONG(n));
        return TRUE;
    }
    case KELM_Area_Cleanup:
        if (Object *win = WindowObjectOf(obj)) kel::DoMethod(win, KELM_Window_RemEventHandler, ULONG(&d->handler));
        break;
    case KELM_Area_HandleEvent: {
        if (w[3] != ULONG(&d->handler)) break;
        Object *panel = PanelOf(obj);
        const auto *im = reinterpret_cast<const IntuiMessage *>(w[1]);
        return panel && im && im->Class == IDCMP_RAWKEY && kel::DoMethodA(panel, msg) == 1 ? KEL_EHR_EAT : 0;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace pathpicker
