// How the file panel moves between directories: Return in its strings, parent and
// volumes, the navigator of path components, the volumes column, the directory history
// shared by every panel of the library, icons dropped on it, and what it does while its
// list reads.
#include "pathpicker_private.h"
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <desktop/desktop.h>
#include <dos/var.h>
#include <intuition/intuition.h>
#include <proto/exec.h>
#include <cstring>
#include <kel/ids/services.h>

namespace pathpicker {

namespace {

// A null reference child asks the family for its first member; NextChild passes the member it
// stands on instead. Both return null at the end, which ends the loops over the navigator.
Object *FirstChild(Object *group) { return reinterpret_cast<Object *>(kel::DoMethod(group, KELM_Family_GetChild, 0, 0)); }
Object *NextChild(Object *group, Object *child) {
    return reinterpret_cast<Object *>(kel::DoMethod(group, KELM_Family_GetChild, ULONG(KELV_GetChild_Next), ULONG(child)));
}

// Tells a slash that merely closes a name from one that is a step to the parent. "work:a/" is
// true; "/", "work:/" and "work:a//" are false, because dropping their last slash would name
// another directory.
bool EndsWithNameSlash(const char *text) {
    const size_t n = strlen(text);
    return n > 1 && text[n - 1] == '/' && text[n - 2] != '/' && text[n - 2] != ':';
}

// While returnDepth is nonzero, Return can be run without closing the panel.
void Accept(Object *panel, PathpickerData *d) {
    if (d->returnDepth == 0) Set(panel, KELA_Panel_Done, TRUE);
}

// Compares addresses and never reads through the node passed in, so a position whose node another
// panel has already dropped can be tested. The walk needs the semaphore held.
bool InHistory(const HistoryNode *node) {
    if (!node) return false;
    for (Node *n = HistoryList.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == &node->node) return true;
    return false;
}

// The node the back and forward steps start from: the position when it is still listed,
// else the newest node; NULL for an empty history. Call with the semaphore held.
HistoryNode *CurrentNode(PathpickerData *d) {
    if (InHistory(d->historyPos)) return d->historyPos;
    return IsListEmpty(&HistoryList) ? nullptr : reinterpret_cast<HistoryNode *>(HistoryList.lh_TailPred);
}
// In an exec list the first node's ln_Pred and the last node's ln_Succ point into the list header,
// not at null. The second hop finds the header's null, so these are true just when a real
// neighbour exists.
bool HasPred(const HistoryNode *n) { return n && n->node.ln_Pred && n->node.ln_Pred->ln_Pred; }
bool HasSucc(const HistoryNode *n) { return n && n->node.ln_Succ && n->node.ln_Succ->ln_Succ; }

// Appends `name` as the newest entry unless this panel already stands on an entry with that path,
// ignoring case. That exception keeps a back or forward step from adding the directory it returns
// to. A path may still be listed more than once; HistoryMenuAdd filters repeats.
void AddHistory(PathpickerData *d, const char *name) {
    IExec->ObtainSemaphore(&HistorySemaphore);
    const bool same = d->historyPos && InHistory(d->historyPos) && IUtility->Stricmp(d->historyPos->path, name) == 0;
    if (!same) {
        const size_t length = strlen(name);
        auto *n = static_cast<HistoryNode *>(
            IExec->AllocVec(ULONG(offsetof(HistoryNode, path) + length + 1 + 4), MEMF_SHARED | MEMF_CLEAR));
        // Without memory the entry is left out and the list stays as it was.
        if (n) {
            memcpy(n->path, name, length + 1);
            IDOS->DateStamp(&n->added);
            n->task = IExec->FindTask(nullptr);
            IExec->AddTail(&HistoryList, &n->node);
            ULONG count = 0;
            for (Node *k = HistoryList.lh_Head; k->ln_Succ; k = k->ln_Succ) count++;
            // One node is added per call, so removing one is enough: the 51st entry pushes out the
            // oldest and leaves 50.
            if (count > kHistoryMax) {
                Node *oldest = IExec->RemHead(&HistoryList);
                // This clears the calling panel's position only. Other panels may still hold the
                // removed address, which is why CurrentNode asks InHistory before using a
                // position.
                if (d->historyPos == reinterpret_cast<HistoryNode *>(oldest)) d->historyPos = nullptr;
                IExec->FreeVec(oldest);
            }
        }
    }
    IExec->ReleaseSemaphore(&HistorySemaphore);
}

// The full name of the list's directory, "" when it has none or cannot be named.
void DirectoryName(PathpickerData *d, char *name, LONG size) {
    name[0] = 0;
    if (BPTR lock = BPTR(kel::DoMethod(d->dirList, KELM_Foldview_GetDirLock))) {
        if (!IDOS->NameFromLock(lock, name, size)) name[0] = 0;
        IDOS->UnLock(lock);
    }
}

// One navigator button per component of `text`: "work:a/b" gives work:, a/ and b/.
void AddComponents(Object *panel, PathpickerData *d, const char *text) {
    // UpdateNavigator may pass a remainder such as "/b/", whose first slash belongs to the
    // component before it.
    if (*text == '/') text++;
    while (*text) {
        char component[127];
        // A colon is looked for first, so the volume name becomes a component of its own before
        // any slash is considered.
        const char *sep = strchr(text, ':');
        if (!sep) sep = strchr(text, '/');
        if (sep) {
            size_t n = size_t(sep - text) + 1;
            // An overlong component is cut to 126 characters on its button, yet `text` still moves
            // past the whole of it, so the following components stay aligned.
            if (n > sizeof component - 1) n = sizeof component - 1;
            memcpy(component, text, n);
            component[n] = 0;
            text = sep + 1;
        } else {
            // The last component may lack a slash, as b does in "work:a/b". The smaller size keeps
            // one byte free for the slash added next.
            CopyText(component, text, sizeof component - 1);
            strcat(component, "/");
            text += strlen(text);
        }
        // The count runs on through both calls UpdateNavigator makes, so every button in the row
        // has its own, rising disappear value.
        d->navigatorCount++;
        Object *button = IKELMaster->KEL_NewObject(
            "Text.kel", KELA_Area_FrameType, 1, KELA_Area_Background, 2, KELA_Area_Weight, 0, KELA_Area_HorizDisappear,
            d->navigatorCount, KELA_Text_SetMin, TRUE, KELA_Text_SetMax, TRUE, KELA_Text_Contents, ULONG(component),
            KELA_Text_PreParse, ULONG("\033c"), KELA_Area_InputMode, 1, TAG_DONE);
        // `text` has already moved on, so a button that cannot be made is skipped and the loop
        // still ends.
        if (!button) continue;
        kel::DoMethod(d->navigator, OM_ADDMEMBER, ULONG(button));
        // Releasing the button calls GotoNavigator with the button itself as argument; its place
        // in the row then decides the path.
        kel::DoMethod(button, KELM_Notify_Notify, KELA_Area_Pressed, FALSE, ULONG(panel), 2, KELM_Pathpicker_GotoNavigator,
                      ULONG(button));
    }
}

void AddSpace(PathpickerData *d, ULONG width) {
    if (Object *space = IKELMaster->KEL_MakeObject(KELO_HSpace, width)) kel::DoMethod(d->navigator, OM_ADDMEMBER, ULONG(space));
}

const char *ButtonText(Object *child) {
    return reinterpret_cast<const char *>(GetValue(child, KELA_Text_Contents));
}

} // namespace

// The exec node is the first member of HistoryNode, so the address RemHead returns is the one
// AllocVec gave out.
void FreeHistory() {
    IExec->ObtainSemaphore(&HistorySemaphore);
    while (Node *n = IExec->RemHead(&HistoryList)) IExec->FreeVec(n);
    IExec->ReleaseSemaphore(&HistorySemaphore);
}

// `name` is optional. It is filled for a plain file too, whatever the result, and stays untouched
// when the path cannot be locked or examined.
bool IsDir(const char *path, char *name, size_t size) {
    BPTR lock = LockQuiet(path);
    if (!lock) return false;
    bool dir = false;
    if (auto *fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr))) {
        if (IDOS->Examine(lock, fib)) {
            // Positive entry types are directories, but the soft link type is positive as well and
            // has to be excluded.
            dir = fib->fib_DirEntryType > 0 && fib->fib_DirEntryType != ST_SOFTLINK;
            if (name && size) CopyText(name, fib->fib_FileName, size);
        }
        IDOS->FreeDosObject(DOS_FIB, fib);
    }
    IDOS->UnLock(lock);
    return dir;
}

// Resolves parent steps in place, by text alone, after the last colon. In "work:a/b//" the double
// slash removes "b//" and leaves "work:a/", and the closing step then trims it to "work:a".
// "work:a//" becomes "work:".
void FixPath(char *path) {
    char *colon = strrchr(path, ':');
    char *part = colon ? colon + 1 : path;
    while (*part) {
        char *p = part;
        while (*p == '/') p++; // parent steps that text cannot resolve
        if (!*p) break;
        char *twice = strstr(p, "//");
        if (!twice) break;
        // Walks back to the start of the name before the double slash; that name and both slashes
        // go together. Each pass shortens the text, so the loop ends.
        char *start = twice;
        while (start > p && start[-1] != '/') start--;
        memmove(start, twice + 2, strlen(twice + 2) + 1);
    }
    const size_t n = strlen(part);
    // Drops a slash that just closes a name. A lone "/" or a final "//" is a parent step and
    // stays.
    if (n >= 2 && part[n - 1] == '/' && part[n - 2] != '/') part[n - 1] = 0;
}

// Clearing the position makes CurrentNode fall back to the newest entry. A caller that wants to
// keep a place in the history must set it after this call.
void GoTo(Object *, PathpickerData *d, const char *path) {
    SetQuiet(d->drawerString, KELA_String_Contents, ULONG(path));
    Set(d->dirList, KELA_Foldview_Directory, ULONG(path));
    d->historyPos = nullptr;
}

// Handles Return in the file string, which may hold a name, a path or a directory. An empty string
// or a plain file name accepts the panel; a directory is entered; a path to something else is
// split between the two strings and the panel stays open.
ULONG Return(Object *panel, PathpickerData *d) {
    const char *drawer = Contents(d->drawerString), *file = Contents(d->fileString);
    char joined[648], copy[648];
    CopyText(joined, drawer, sizeof joined);
    // AddPart lets a name with a volume replace the drawer: "ram:t/x" typed over "work:a" gives
    // "ram:t/x".
    IDOS->AddPart(joined, file, sizeof joined);
    // `copy` keeps the text as typed for the split below, while `joined` loses a closing slash for
    // the directory test.
    memcpy(copy, joined, sizeof copy);
    if (EndsWithNameSlash(joined)) joined[strlen(joined) - 1] = 0;
    if (!*file) {
        Accept(panel, d);
        return 0;
    }
    if (IsDir(joined, nullptr, 0)) {
        SetQuiet(d->fileString, KELA_String_Contents, ULONG(""));
        GoTo(panel, d, joined);
        kel::DoMethod(panel, KELM_Pathpicker_UpdateFromString);
        return 0;
    }
    char newDrawer[648] = "", newFile[648];
    const char *filePart = reinterpret_cast<const char *>(IDOS->FilePart(copy));
    // Splits at the last separator: "work:a" with "b/c.txt" gives the drawer "work:a/b" and the
    // file "c.txt".
    if (filePart != copy) {
        const size_t n = size_t(reinterpret_cast<const char *>(IDOS->PathPart(copy)) - copy);
        memcpy(newDrawer, copy, n);
        newDrawer[n] = 0;
        CopyText(newFile, filePart, sizeof newFile);
    } else {
        CopyText(newFile, copy, sizeof newFile);
    }
    // FilePart returns its argument unchanged when there is no path in it, so this is a plain name
    // in the drawer already shown.
    if (strcmp(reinterpret_cast<const char *>(IDOS->FilePart(file)), file) == 0) {
        Accept(panel, d);
        return 0;
    }
    SetQuiet(d->fileString, KELA_String_Contents, ULONG(newFile));
    GoTo(panel, d, newDrawer);
    kel::DoMethod(panel, KELM_Pathpicker_UpdateFromString);
    return 0;
}

ULONG ReturnDrawer(Object *panel, PathpickerData *d) {
    char path[512];
    CopyText(path, Contents(d->drawerString), sizeof path);
    FixPath(path);
    GoTo(panel, d, path);
    return 0;
}

// Goes one level up and falls back to the volumes when there is no directory above. On the volumes
// themselves it just beeps.
ULONG Parent(Object *panel, PathpickerData *d) {
    char path[512];
    CopyText(path, Contents(d->drawerString), sizeof path);
    if (IsVolumes(path)) {
        Beep();
        return 0;
    }
    FixPath(path);
    const size_t n = strlen(path);
    if (!n) {
        // With no drawer text the path is relative to the current directory, and a single slash
        // names its parent.
        strcpy(path, "/");
    } else if (n <= 508) {
        // After a colon or slash one more slash is a parent step. After a name two are needed,
        // which FixPath then resolves: "work:a/b" turns into "work:a/b//" and then "work:a".
        if (path[n - 1] == '/' || path[n - 1] == ':') {
            strcat(path, "/");
        } else {
            strcat(path, "//");
            FixPath(path);
        }
    }
    if (!IsDir(path, nullptr, 0)) strcpy(path, kVolumes);
    // Must be read before GoTo, which replaces the list's directory. markName receives the name of
    // the directory being left.
    const char *left = reinterpret_cast<const char *>(GetValue(d->dirList, KELA_Foldview_Directory));
    if (left && IsDir(left, d->markName, sizeof d->markName) && IsVolumes(path)) {
        const size_t m = strlen(d->markName);
        // Volumes are listed with a colon, while Examine gives a volume's name without one, so
        // "work" becomes "work:".
        if (m + 1 < sizeof d->markName) d->markName[m] = ':', d->markName[m + 1] = 0;
    }
    GoTo(panel, d, path);
    return 0;
}

// Works as a switch: pressed on the volumes, it steps back in the history instead.
ULONG Volumes(Object *panel, PathpickerData *d) {
    if (IsVolumes(Contents(d->drawerString))) kel::DoMethod(panel, KELM_Pathpicker_History, ULONG(-1));
    else GoTo(panel, d, kVolumes);
    return 0;
}

ULONG UpdateFromFolders(Object *panel, PathpickerData *d) {
    if (!d->volumesList) return 0;
    // Position -1 asks for the active entry; with none active there is nothing to follow.
    auto *fib = reinterpret_cast<FileInfoBlock *>(kel::DoMethod(d->volumesList, KELM_List_GetEntry, ULONG(-1), 0));
    if (!fib) return 0;
    SetQuiet(d->drawerString, KELA_String_Contents, ULONG(fib->fib_FileName));
    kel::DoMethod(panel, KELM_Pathpicker_ReturnDrawer);
    return 0;
}

// The column is built the first time it is shown and afterwards just shown or hidden. If the list
// cannot be created, volumesList stays null and the next call to show it tries again.
ULONG ToggleVolCol(Object *panel, PathpickerData *d) {
    const bool show = d->volumesToggle && (GetValue(d->volumesToggle, KELA_Area_Selected) & 0xffff);
    if (show && !d->volumesList) {
        d->volumesList = IKELMaster->KEL_NewObject("Foldview.kel", KELA_Foldview_VolumeStyle, 2, KELA_Foldview_Directory,
                                                   ULONG(kVolumes), KELA_Area_FrameType, 6, KELA_Area_Background, 3,
                                                   KELA_List_Title, 1, KELA_Area_HorizWeight, 20, TAG_DONE);
        if (d->volumesList) {
            kel::DoMethod(d->volumesList, KELM_Notify_Notify, KELA_List_Active, KELV_AnyValue, ULONG(panel), 1,
                          KELM_Pathpicker_UpdateFromFolders);
            Object *row = d->listRow;
            kel::DoMethod(row, KELM_Group_InitChange);
            d->volumesBalance = IKELMaster->KEL_NewObject("Balance.kel", KELA_Balance_Quiet, 1, TAG_DONE);
            // Added before the list, so that the balance lies between the column and what the row
            // already holds.
            if (d->volumesBalance) kel::DoMethod(row, OM_ADDMEMBER, ULONG(d->volumesBalance));
            kel::DoMethod(row, OM_ADDMEMBER, ULONG(d->volumesList));
            kel::DoMethod(row, KELM_Group_ExitChange);
        }
    } else if (d->volumesList) {
        Set(d->volumesList, KELA_Area_ShowMe, show);
        Set(d->volumesBalance, KELA_Area_ShowMe, show);
    }
    // The setting is shared by the whole library, so the variable is written on a change and not
    // on every call.
    if (showvolcol != ULONG(show)) {
        showvolcol = show;
        // Written to ENV: and kept in ENVARC: in one call.
        IDOS->SetVar("kel/pathpicker", show ? "VOLCOL=1" : "", -1, GVF_GLOBAL_ONLY | GVF_SAVE_VAR);
    }
    return 0;
}

void UpdateEllipsis(PathpickerData *d) {
    if (!d->navigator || !d->ellipsis) return;
    Object *first = FirstChild(d->navigator);
    Set(d->ellipsis, KELA_Text_Contents, first && !Shown(first) ? ULONG(" ...") : 0);
}

ULONG UpdateNavigator(Object *panel, PathpickerData *d) {
    if (!d->navigator || !d->dirList) return 0;
    char old[1024] = "", now[1024];
    // Rebuilds the old path from the buttons before they are disposed of. Children without text,
    // such as spacers, add nothing.
    for (Object *c = FirstChild(d->navigator); c; c = NextChild(d->navigator, c))
        if (const char *text = ButtonText(c)) IDOS->AddPart(old, text, sizeof old);
    DirectoryName(d, now, sizeof now);
    // Without a name the existing row is kept.
    if (!now[0]) return 0;
    kel::DoMethod(d->navigator, KELM_Group_InitChange);
    while (Object *c = FirstChild(d->navigator)) {
        // A child must leave the group before it is disposed of, or the group would keep a dead
        // pointer.
        kel::DoMethod(d->navigator, OM_REMMEMBER, ULONG(c));
        IKELMaster->KEL_DisposeObject(c);
    }
    d->navigatorCount = 0;
    AddComponents(panel, d, now);
    // The deeper drawers the user came from stay reachable, when the new directory is one
    // of their parents (a whole component: work:a is no parent of work:ab).
    const size_t n = strlen(now);
    const char last = now[n - 1];
    // With the old row "work:a/b/" and now "work:a", old[6] is '/', so "/b/" is added behind a
    // gap. With "work:ab/" it is 'b' and nothing is kept. A volume root already ends in its colon.
    if (strncmp(old, now, n) == 0 && old[n] && (last == ':' || last == '/' || old[n] == '/')) {
        AddSpace(d, 8);
        AddComponents(panel, d, old + n);
    }
    AddSpace(d, 0);
    kel::DoMethod(d->navigator, KELM_Group_ExitChange);
    // Comes after ExitChange because it asks whether the first button of the finished row is
    // shown.
    UpdateEllipsis(d);
    return 0;
}

// Joins the components from the left up to and including the pressed button: pressing a/ in work:,
// a/, b/ goes to "work:a/".
ULONG GotoNavigator(Object *panel, PathpickerData *d, Object *button) {
    if (!d->navigator) return 0;
    char path[1024] = "";
    for (Object *c = FirstChild(d->navigator); c; c = NextChild(d->navigator, c)) {
        if (const char *text = ButtonText(c)) IDOS->AddPart(path, text, sizeof path);
        if (c == button) break;
    }
    if (path[0]) GoTo(panel, d, path);
    return 0;
}

ULONG History(Object *panel, PathpickerData *d, LONG direction) {
    IExec->ObtainSemaphore(&HistorySemaphore);
    HistoryNode *current = CurrentNode(d);
    HistoryNode *target = nullptr;
    // New entries go to the tail, so the predecessor is the older directory and the successor the
    // newer one.
    if (current && direction < 0 && HasPred(current)) target = reinterpret_cast<HistoryNode *>(current->node.ln_Pred);
    if (current && direction >= 0 && HasSucc(current)) target = reinterpret_cast<HistoryNode *>(current->node.ln_Succ);
    if (!target) {
        IExec->ReleaseSemaphore(&HistorySemaphore);
        Beep();
        return 0;
    }
    // The path is read while the semaphore is held, since another panel could free the node as
    // soon as it is released.
    SetQuiet(d->drawerString, KELA_String_Contents, ULONG(target->path));
    IExec->ReleaseSemaphore(&HistorySemaphore);
    kel::DoMethod(panel, KELM_Pathpicker_ReturnDrawer);
    // ReturnDrawer clears the position through GoTo, so it has to be set afterwards. The address
    // may go stale later, which InHistory covers.
    d->historyPos = target;
    return 0;
}

ULONG HistoryMenuAdd(KELP_Class *cl, Object *panel, PathpickerData *d, Msg msg) {
    d->historyMenu = IKELMaster->KEL_NewObject("Menu.kel", TAG_DONE);
    if (!d->historyMenu) return kel::DoSuper(cl, panel, msg);
    ULONG items = 0;
    IExec->ObtainSemaphore(&HistorySemaphore);
    // Walks from newest to oldest until the list header or ten items.
    for (Node *n = HistoryList.lh_TailPred; n->ln_Pred && items < kHistoryMenuMax; n = n->ln_Pred) {
        const auto *node = reinterpret_cast<HistoryNode *>(n);
        bool newer = false;
        // A path that occurs again nearer the tail is already in the menu: for a, b, a the menu
        // shows a, then b.
        for (Node *k = n->ln_Succ; k->ln_Succ && !newer; k = k->ln_Succ)
            newer = strcmp(reinterpret_cast<HistoryNode *>(k)->path, node->path) == 0;
        if (newer) continue;
        // The title is copied because the node can be freed while the menu is open. The node's
        // address travels along as user data and is checked before use.
        Object *item = IKELMaster->KEL_NewObject("Menuitem.kel", KELA_Notify_UserData, ULONG(node), KELA_Menuitem_Title,
                                                 ULONG(node->path), KELA_Menuitem_CopyStrings, TRUE, TAG_DONE);
        if (!item) continue;
        kel::DoMethod(d->historyMenu, OM_ADDMEMBER, ULONG(item));
        items++;
    }
    IExec->ReleaseSemaphore(&HistorySemaphore);
    Set(d->historyMenu, KELA_Menu_Title, ULONG(Text(items ? 0x29d : 0x29e)));
    kel::DoMethod(reinterpret_cast<Object *>(reinterpret_cast<const ULONG *>(msg)[1]), OM_ADDMEMBER, ULONG(d->historyMenu));
    return kel::DoSuper(cl, panel, msg);
}

// Choices from other menus go to the superclass. One from this menu is followed if its node is
// still listed, and otherwise ignored.
ULONG HistoryMenuChoice(KELP_Class *cl, Object *panel, PathpickerData *d, Msg msg) {
    Object *item = reinterpret_cast<Object *>(reinterpret_cast<const ULONG *>(msg)[1]);
    Object *menu = d->historyMenu;
    d->historyMenu = nullptr;
    if (menu && item && kel::DoMethod(menu, KELM_Notify_FindObject, ULONG(item))) {
        const char *title = reinterpret_cast<const char *>(GetValue(item, KELA_Menuitem_Title));
        auto *node = reinterpret_cast<HistoryNode *>(GetValue(item, KELA_Notify_UserData));
        IExec->ObtainSemaphore(&HistorySemaphore);
        const bool listed = InHistory(node);
        IExec->ReleaseSemaphore(&HistorySemaphore);
        if (title && listed) {
            d->historyPos = node;
            // Uses the item's own copy of the path, which needs no semaphore, rather than the
            // node's.
            SetQuiet(d->drawerString, KELA_String_Contents, ULONG(title));
            kel::DoMethod(panel, KELM_Pathpicker_ReturnDrawer);
        }
        return 0;
    }
    return kel::DoSuper(cl, panel, msg);
}

// Runs at each change of the list's reading state. The strings, navigator and history follow once
// the list is valid; the label and buttons are refreshed for other states too.
ULONG Reading(Object *panel, PathpickerData *d, LONG status) {
    static const char *const kLabelBackground[3] = {"2:rff0000", "2:rffff00", ""};
    if (status >= 0 && status <= 2) Set(d->drawerLabel, KELA_Area_Background, ULONG(kLabelBackground[status]));
    if (status == FOLDVIEW_STATUS_VALID) {
        // A name held back until the list is valid. It goes in before UpdateFromString runs and is
        // then emptied, so that a later read does not bring it back.
        if (d->pendingFile[0]) {
            SetQuiet(d->fileString, KELA_String_Contents, ULONG(d->pendingFile));
            d->pendingFile[0] = 0;
        }
        kel::DoMethod(panel, KELM_Pathpicker_UpdateNavigator);
        kel::DoMethod(panel, KELM_Pathpicker_UpdateFromString);
        if (const char *dir = reinterpret_cast<const char *>(GetValue(d->dirList, KELA_Foldview_Directory))) {
            char name[1024];
            const size_t n = strlen(dir);
            // A name that ends in a colon is recorded as given, so an assign stays an assign.
            // "progdir:" depends on the running program and the history is shared, so it is
            // resolved to its full name.
            if ((n > 1 && dir[n - 1] == ':' && IUtility->Stricmp(dir, "progdir:") != 0) || IsVolumes(dir)) {
                CopyText(name, dir, sizeof name);
            } else if (BPTR lock = BPTR(kel::DoMethod(d->dirList, KELM_Foldview_GetDirLock))) {
                if (!IDOS->NameFromLock(lock, name, sizeof name)) name[0] = 0;
                IDOS->UnLock(lock);
            } else {
                CopyText(name, dir, sizeof name);
            }
            if (name[0]) AddHistory(d, name);
        }
    }
    // Other panels change the same list, so the neighbours are tested under the semaphore.
    IExec->ObtainSemaphore(&HistorySemaphore);
    HistoryNode *current = CurrentNode(d);
    Set(d->backButton, KELA_Area_Disabled, !HasPred(current));
    Set(d->forwardButton, KELA_Area_Disabled, !HasSucc(current));
    IExec->ReleaseSemaphore(&HistorySemaphore);
    Set(d->parentButton, KELA_Area_Disabled, IsVolumes(Contents(d->drawerString)));
    return 0;
}

// Takes the first dropped icon, puts its full path in the file string and lets Return sort it into
// drawer and file.
void AppMessageDropped(Object *panel, PathpickerData *d, ULONG message) {
    const auto *am = reinterpret_cast<const AppMessage *>(message);
    if (!am || am->am_NumArgs < 1 || !am->am_ArgList) return;
    char name[512];
    if (!IDOS->NameFromLock(am->am_ArgList[0].wa_Lock, name, sizeof name)) return;
    if (!IDOS->AddPart(name, am->am_ArgList[0].wa_Name, sizeof name)) return;
    // There is no render info or window while the panel is not open.
    if (KEL_RenderInfo *ri = KEL_AREADATA(panel)->mad_RenderInfo; ri && ri->Window) IIntuition->ActivateWindow(ri->Window);
    // A dropped directory keeps the file name already entered: "work:b" with "x.txt" gives
    // "work:b/x.txt".
    if (IsDir(name, nullptr, 0)) IDOS->AddPart(name, Contents(d->fileString), sizeof name);
    SetQuiet(d->fileString, KELA_String_Contents, ULONG(name));
    kel::DoMethod(panel, KELM_Pathpicker_Return);
}

} // namespace pathpicker
