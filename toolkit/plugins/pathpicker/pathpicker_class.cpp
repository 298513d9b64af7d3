// Pathpicker.kel: a file-requester panel. A tool row (back, forward, parent, volumes, the
// navigator of path components, the volumes-column toggle), the directory list and the
// drawer and file strings; embedded in a window or run modally through Panel.kel.
#include "pathpicker_private.h"
#include <kel/area.h>
#include <kel/kellocale.h>
#include <kel/renderinfo.h>
#include <dos/var.h>
#include <proto/exec.h>
#include <proto/locale.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <kel/ids/services.h>

// Builds the file-requester panel and routes its methods. New assembles the children in a local
// PathpickerData, lets the superclass create the group, copies the data into the instance and then
// registers notifications that send KELM_Pathpicker_* methods back to the panel, where Dispatcher
// hands them to their functions. OpenHook has to succeed before New runs, since it creates the two
// private classes used for the list and the strings. The history list, the locale interface and
// the volumes-column setting are shared by all panels of the library. The helpers at the end
// accept a null object where a child may be missing.
extern KEL_CustomClass *Pathpicker_Class;

// Stays null when locale.library cannot be opened, so users test it first.
struct LocaleIFace *ILocale = nullptr;

namespace pathpicker {

// One history for all panels. It outlives them and is freed when the library is expunged.
struct List HistoryList;
struct SignalSemaphore HistorySemaphore;
// Read from the kel/pathpicker variable at first opening; New presses the toggle of a new panel
// when it is set.
ULONG showvolcol = 0;
// Exist from the first opening to the last closing. New uses them without a test.
KEL_CustomClass *CL_Asldir = nullptr, *CL_String = nullptr;

namespace {

Library *LocaleBase = nullptr;
// Guards against a second NewList, which would drop the entries gathered so far, and against
// freeing a list that was never set up.
bool historyReady = false;

// Input mode 1 is used for the buttons watched through Pressed, 3 for the toggle watched through
// Selected. Weight 0 keeps the button from taking a share of spare width.
Object *ToolButton(const char *label, ULONG inputMode) {
    return IKELMaster->KEL_NewObject("Text.kel", KELA_Area_FrameType, 1, KELA_Area_Background, 2, KELA_Text_Contents,
                                     ULONG(label), KELA_Area_InputMode, inputMode, KELA_Area_Weight, 0, TAG_DONE);
}

Object *HGroup(std::initializer_list<Object *> children) {
    // Two fixed tags and the end tag leave room for 9 children. The tool row passes 7 and so fills
    // 10 entries; enlarge the array before passing more than 9.
    TagItem tags[12];
    size_t n = 0;
    tags[n++] = {KELA_Group_Horiz, TRUE};
    tags[n++] = {KELA_Group_HorizSpacing, 0};
    for (Object *c : children) tags[n++] = {KELA_Group_Child, ULONG(c)};
    tags[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA("Group.kel", tags);
}

// The count before the method covers the method and its arguments: 1 here, 2 in the overload with
// an argument.
void NotifyPanel(Object *source, ULONG attr, ULONG value, Object *panel, ULONG method) {
    kel::DoMethod(source, KELM_Notify_Notify, attr, value, ULONG(panel), 1, method);
}
void NotifyPanel(Object *source, ULONG attr, ULONG value, Object *panel, ULONG method, ULONG arg) {
    kel::DoMethod(source, KELM_Notify_Notify, attr, value, ULONG(panel), 2, method, arg);
}

// Sets without notifying, so text put in by the program does not come back as
// KELM_Pathpicker_UpdateFromString. A string that was not created is skipped.
void SetString(Object *string, ULONG text) {
    if (string) SetQuiet(string, KELA_String_Contents, text);
}

// Called after the panel is made, because the buttons are added to the row that already holds the
// file string.
void MakeSelectButtons(PathpickerData *d) {
    KelmasterIFace *k = IKELMaster;
    d->allButton = k->KEL_MakeObject(KELO_Button, ULONG(Text(0x28f)));
    d->noneButton = k->KEL_MakeObject(KELO_Button, ULONG(Text(0x290)));
    Object *group = k->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_SameSize, TRUE, KELA_Area_HorizWeight, 0,
                                     KELA_Group_HorizSpacing, 0, KELA_Group_Child, ULONG(d->allButton), KELA_Group_Child,
                                     ULONG(d->noneButton), TAG_DONE);
    if (!group || !d->allButton || !d->noneButton) {
        // An existing group owns its buttons and disposes them too, so they are freed singly only
        // when there is no group.
        if (group) k->KEL_DisposeObject(group);
        else {
            if (d->allButton) k->KEL_DisposeObject(d->allButton);
            if (d->noneButton) k->KEL_DisposeObject(d->noneButton);
        }
        // Both pointers are cleared together: the panel then works without the pair, and nothing
        // refers to a disposed button.
        d->allButton = d->noneButton = nullptr;
        return;
    }
    ULONG parent = 0;
    IIntuition->GetAttr(KELA_Notify_Parent, d->fileString, &parent);
    if (parent) kel::DoMethod(reinterpret_cast<Object *>(parent), OM_ADDMEMBER, ULONG(group));
    // The entry number -2 stands for all entries. The two notifications differ just in the state
    // they ask for, 1 to select and 0 to deselect.
    kel::DoMethod(d->allButton, KELM_Notify_Notify, KELA_Area_Pressed, FALSE, ULONG(d->dirList), 4, KELM_List_Select,
                  ULONG(-2), 1, 0);
    kel::DoMethod(d->noneButton, KELM_Notify_Notify, KELA_Area_Pressed, FALSE, ULONG(d->dirList), 4, KELM_List_Select,
                  ULONG(-2), 0, 0);
}

// Adds the pattern field to the right of the other strings. If it cannot be made, patternString
// stays null, which SetString and Get both allow for.
void MakePatternString(PathpickerData *d) {
    KelmasterIFace *k = IKELMaster;
    if (Object *balance = k->KEL_NewObject("Balance.kel", TAG_DONE)) kel::DoMethod(d->stringsRow, OM_ADDMEMBER, ULONG(balance));
    Object *label = k->KEL_MakeObject(KELO_Label, ULONG(Text(0x291)), 0x4200);
    d->patternString = k->KEL_NewObject("String.kel", KELA_String_MaxLen, 255, KELA_Area_FrameType, 4, TAG_DONE);
    Object *group = k->KEL_NewObject("Group.kel", KELA_Area_HorizWeight, 20, KELA_Group_Child, ULONG(label), KELA_Group_Child,
                                     ULONG(d->patternString), TAG_DONE);
    if (!group || !d->patternString) {
        if (group) k->KEL_DisposeObject(group);
        else {
            if (label) k->KEL_DisposeObject(label);
            if (d->patternString) k->KEL_DisposeObject(d->patternString);
        }
        d->patternString = nullptr;
        return;
    }
    kel::DoMethod(d->stringsRow, OM_ADDMEMBER, ULONG(group));
    // The pattern is registered ahead of the reread: a list read first would still be filtered by
    // the old pattern.
    kel::DoMethod(d->patternString, KELM_Notify_Notify, KELA_String_Acknowledge, KELV_AnyValue, ULONG(d->dirList), 3,
                  KELM_Notify_Set, KELA_Foldview_Pattern, KELV_Notify_Value);
    kel::DoMethod(d->patternString, KELM_Notify_Notify, KELA_String_Acknowledge, KELV_AnyValue, ULONG(d->dirList), 1,
                  KELM_Foldview_ReRead);
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    // Everything is gathered on the stack, since the instance does not exist until the superclass
    // has made the object, and the children have to be handed over in that same call.
    PathpickerData d{};
    const TagItem *tags = msg->ops_AttrList;
    for (const TagItem *cursor = tags; const TagItem *t = tavro::NextTag(&cursor);) {
        // Any non-zero tag value is stored as 1, so Get answers 0 or 1.
        const UWORD flag = t->ti_Data ? 1 : 0;
        switch (t->ti_Tag) {
        case KELA_Pathpicker_MultiSelect: d.multiSelect = flag; break;
        case KELA_Pathpicker_DoPatterns: d.doPatterns = flag; break;
        case KELA_Pathpicker_OptionA: d.optionA = flag; break;
        case KELA_Pathpicker_OptionB: d.optionB = flag; break;
        case KELA_Pathpicker_OptionC: d.optionC = flag; break;
        case KELA_Pathpicker_OptionD: d.optionD = flag; break;
        case kFilterFunc: d.filterHook = reinterpret_cast<Hook *>(t->ti_Data); break;
        }
    }
    // Absent tags read as 0, so the list below is created with those settings off or null.
    auto tag = [&](ULONG id) { return IUtility->GetTagData(id, 0, tags); };
    KelmasterIFace *k = IKELMaster;
    d.backButton = ToolButton("  <  ", 1);
    d.forwardButton = ToolButton("  >  ", 1);
    d.parentButton = ToolButton("  /  ", 1);
    d.volumesButton = ToolButton("  :  ", 1);
    d.ellipsis = k->KEL_NewObject("Text.kel", KELA_Area_FixWidthTxt, ULONG(" ..."), TAG_DONE);
    d.navigator = k->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_HorizSpacing, 0, TAG_DONE);
    d.volumesToggle = ToolButton("  :  ", 3);
    Object *toolRow = HGroup({d.backButton, d.forwardButton, d.parentButton, d.volumesButton, d.ellipsis, d.navigator,
                              d.volumesToggle});
    // Private classes have no name to load by, hence NewObject with the class pointer instead of
    // KEL_NewObject.
    d.dirList = static_cast<Object *>(IIntuition->NewObject(
        CL_Asldir->kcc_Class, nullptr, KELA_List_CreateFlagA, 1, KELA_List_MultiSelect, ULONG(d.multiSelect),
        KELA_Area_FrameType, 6, KELA_Area_Background, 3, KELA_List_Title, 1, KELA_List_CreateFlagB, 0,
        KELA_Foldview_RejectPattern, tag(kRejectPattern), KELA_Foldview_AcceptPattern, tag(kAcceptPattern),
        KELA_Foldview_DrawersOnly, tag(kDrawersOnly), KELA_Foldview_FilterDrawers, tag(kFilterDrawers),
        KELA_Foldview_RejectIcons, tag(kRejectIcons), KELA_Foldview_Pattern, tag(kInitialPattern), TAG_DONE));
    d.listRow = HGroup({d.dirList});
    d.drawerLabel = k->KEL_MakeObject(KELO_Label, ULONG(Text(0x28d)), 0x4200);
    d.drawerString = static_cast<Object *>(IIntuition->NewObject(CL_String->kcc_Class, nullptr, KELA_Area_FrameType, 4,
                                                                 KELA_Area_CycleChain, 1, KELA_String_MaxLen, 511, TAG_DONE));
    d.fileLabel = k->KEL_MakeObject(KELO_Label, ULONG(Text(0x28e)), 0x4200);
    d.fileString = static_cast<Object *>(IIntuition->NewObject(CL_String->kcc_Class, nullptr, KELA_String_MaxLen, 127,
                                                               KELA_Area_FrameType, 4, KELA_Area_CycleChain, 1, TAG_DONE));
    Object *fileRow = HGroup({d.fileString});
    Object *columns = k->KEL_NewObject("Group.kel", KELA_Group_Columns, 2, KELA_Group_Child, ULONG(d.drawerLabel),
                                       KELA_Group_Child, ULONG(d.drawerString), KELA_Group_Child, ULONG(d.fileLabel),
                                       KELA_Group_Child, ULONG(fileRow), TAG_DONE);
    d.stringsRow = k->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Child, ULONG(columns), TAG_DONE);

    // TAG_MORE continues with the caller's own list, so its tags reach Panel.kel and Group.kel
    // behind the three rows given here.
    Object *made = DoSuperNew(cl, obj, KELA_Group_Horiz, FALSE, KELA_Area_ContextMenu, TRUE, KELA_Group_Child, ULONG(toolRow),
                              KELA_Group_Child, ULONG(d.listRow), KELA_Group_Child, ULONG(d.stringsRow), TAG_MORE,
                              ULONG(tags), TAG_DONE);
    if (!made) return 0;
    // The whole struct is copied over the instance, so a field that some method stored there
    // during DoSuperNew would be lost. From here on use p, not d.
    PathpickerData *p = DataOf(cl, made);
    *p = d;
    p->self = made;
    // UserData leads from the child back to its panel.
    for (Object *o : {p->drawerString, p->fileString, p->dirList})
        if (o) Set(o, KELA_Notify_UserData, ULONG(made));
    p->locale = ILocale ? ILocale->OpenLocale(nullptr) : nullptr;
    // The optional controls come before the second pass over the tags, which fills the pattern
    // string and would otherwise find none.
    if (p->multiSelect && p->fileString && p->dirList) MakeSelectButtons(p);
    if (p->doPatterns && p->stringsRow && p->dirList) MakePatternString(p);
    // Contents reports each change of the text, Acknowledge the confirmed entry. The drawer string
    // is watched for the latter alone.
    if (p->fileString) {
        NotifyPanel(p->fileString, KELA_String_Contents, KELV_AnyValue, made, KELM_Pathpicker_UpdateFromString);
        NotifyPanel(p->fileString, KELA_String_Acknowledge, KELV_AnyValue, made, KELM_Pathpicker_Return);
        Set(p->fileString, KELA_String_AttachedObject, ULONG(made));
    }
    if (p->drawerString) {
        NotifyPanel(p->drawerString, KELA_String_Acknowledge, KELV_AnyValue, made, KELM_Pathpicker_ReturnDrawer);
        Set(p->drawerString, KELA_String_AttachedObject, ULONG(made));
    }
    if (p->dirList) {
        NotifyPanel(p->dirList, KELA_List_Active, KELV_AnyValue, made, KELM_Pathpicker_UpdateFromList);
        // KELV_Notify_Value is replaced by the new status when the notification fires, so Reading
        // receives it as its argument.
        NotifyPanel(p->dirList, KELA_Foldview_Status, KELV_AnyValue, made, KELM_Pathpicker_Reading, KELV_Notify_Value);
        NotifyPanel(p->dirList, KELA_List_DoubleClick, KELV_AnyValue, made, KELM_Pathpicker_Doubleclick);
    }
    // Plain buttons act when Pressed goes FALSE, on release; the toggle acts on either change of
    // Selected.
    if (p->parentButton) NotifyPanel(p->parentButton, KELA_Area_Pressed, FALSE, made, KELM_Pathpicker_Parent);
    if (p->volumesButton) NotifyPanel(p->volumesButton, KELA_Area_Pressed, FALSE, made, KELM_Pathpicker_Volumes);
    if (p->volumesToggle) NotifyPanel(p->volumesToggle, KELA_Area_Selected, KELV_AnyValue, made, KELM_Pathpicker_ToggleVolCol);
    // The argument is the direction in the history: -1 back, 1 forward.
    if (p->backButton) NotifyPanel(p->backButton, KELA_Area_Pressed, FALSE, made, KELM_Pathpicker_History, ULONG(-1));
    if (p->forwardButton) NotifyPanel(p->forwardButton, KELA_Area_Pressed, FALSE, made, KELM_Pathpicker_History, 1);
    // A second pass, because the strings these tags fill did not exist during the first.
    for (const TagItem *cursor = tags; const TagItem *t = tavro::NextTag(&cursor);) {
        if (t->ti_Tag == kInitialDrawer) SetString(p->drawerString, t->ti_Data);
        else if (t->ti_Tag == kInitialPattern) SetString(p->patternString, t->ti_Data);
        else if (t->ti_Tag == kInitialFile) SetString(p->fileString, t->ti_Data);
    }
    ToggleBetweenCursor(p);
    // Set with notification on purpose: it triggers the toggle's own KELM_Pathpicker_ToggleVolCol,
    // as a click would. It therefore has to follow the registration above.
    if (showvolcol && p->volumesToggle) Set(p->volumesToggle, KELA_Area_Selected, TRUE);
    // Needs the drawer string filled and the status notification in place, as setting the
    // directory is what makes the list read it.
    if (p->dirList) Set(p->dirList, KELA_Foldview_Directory, ULONG(Contents(p->drawerString)));
    // Cleared after the directory is set, as SetTags does too, so a position stored during that
    // call does not remain.
    p->historyPos = nullptr;
    // Keeps a copy of the starting file name apart from the string, cut to the buffer if it is too
    // long.
    CopyText(p->pendingFile, Contents(p->fileString), sizeof p->pendingFile);
    return ULONG(made);
}

ULONG Get(KELP_Class *cl, Object *obj, PathpickerData *d, opGet *g) {
    if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, PATHPICKER_REVISION)) return TRUE;
    ULONG *out = g->opg_Storage;
    // A string that was never made reads as 0, while an existing one without text reads as "".
    auto contents = [](Object *string) { return string ? ULONG(Contents(string)) : 0; };
    switch (g->opg_AttrID) {
    case KELA_Pathpicker_MultiSelect: *out = d->multiSelect; return 1;
    case KELA_Pathpicker_DoPatterns: *out = d->doPatterns; return 1;
    case KELA_Pathpicker_OptionA: *out = d->optionA; return 1;
    case KELA_Pathpicker_OptionB: *out = d->optionB; return 1;
    case KELA_Pathpicker_OptionC: *out = d->optionC; return 1;
    case KELA_Pathpicker_OptionD: *out = d->optionD; return 1;
    case kInitialFile: *out = contents(d->fileString); return 1;
    case kInitialDrawer: *out = contents(d->drawerString); return 1;
    case kInitialPattern: *out = contents(d->patternString); return 1;
    // Joined afresh on each read: "Work:Docs" and "a.txt" give "Work:Docs/a.txt", "Work:" and
    // "a.txt" give "Work:a.txt". The result points into the instance, so the next read overwrites
    // it and it ends with the object; callers that keep it must copy it.
    case KELA_Pathpicker_Path:
        d->path[0] = 0;
        CopyText(d->path, Contents(d->drawerString), sizeof d->path);
        IDOS->AddPart(d->path, Contents(d->fileString), sizeof d->path);
        *out = ULONG(d->path);
        return 1;
    }
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(g));
}

void SetTags(Object *obj, PathpickerData *d, const TagItem *tags) {
    for (const TagItem *cursor = tags; const TagItem *t = tavro::NextTag(&cursor);) {
        switch (t->ti_Tag) {
        case kInitialFile: SetString(d->fileString, t->ti_Data); break;
        case kInitialDrawer: SetString(d->drawerString, t->ti_Data); break;
        case kInitialPattern: SetString(d->patternString, t->ti_Data); break;
        case KELA_Pathpicker_Path:
            if (!d->fileString) break;
            // The complete path goes into the file string, and the drawer is emptied so that
            // nothing of the old one is left when Return works on it.
            SetString(d->drawerString, ULONG(""));
            SetString(d->fileString, t->ti_Data);
            // Raised just around this call, so Return runs with a non-zero depth here; keep the
            // two changes paired.
            d->returnDepth++;
            kel::DoMethod(obj, KELM_Pathpicker_Return);
            d->returnDepth--;
            // Read the drawer string only now, after Return has dealt with the path.
            if (d->dirList) Set(d->dirList, KELA_Foldview_Directory, ULONG(Contents(d->drawerString)));
            d->historyPos = nullptr;
            break;
        case KELA_Notify_AppMessage: AppMessageDropped(obj, d, t->ti_Data); break;
        }
    }
}

// The string the window activates first: the file string, else the drawer string.
Object *Preferred(PathpickerData *d) { return d->fileString ? d->fileString : d->drawerString; }

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: {
        PathpickerData *d = DataOf(cl, obj);
        // Done before the superclass call, which frees the instance along with the pointer.
        if (d->locale && ILocale) ILocale->CloseLocale(d->locale);
        d->locale = nullptr;
        break;
    }
    // Passed on after the panel's own tags, because KELA_Panel_Done and the group attributes are
    // handled by the superclasses.
    case OM_SET: SetTags(obj, DataOf(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList); break;
    case OM_GET: return Get(cl, obj, DataOf(cl, obj), reinterpret_cast<opGet *>(msg));
    case KELM_Area_Setup: {
        // The superclass goes first: the window object is found through the render info, which is
        // there only once setup has succeeded.
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        if (Object *win = WindowObjectOf(obj); win && Preferred(DataOf(cl, obj)))
            Set(win, KELA_Window_ActiveObject, ULONG(Preferred(DataOf(cl, obj))));
        return 1;
    }
    case KELM_Area_Show: {
        const ULONG result = kel::DoSuper(cl, obj, msg);
        // Left until the superclass has shown the panel; a failed show has nothing to update.
        if (result) UpdateEllipsis(DataOf(cl, obj));
        return result;
    }
    case KELM_Panel_Operate: {
        PathpickerData *d = DataOf(cl, obj);
        // The superclass call lasts for the whole modal run, so the other methods can see the
        // request meanwhile. The record is the caller's, so the pointer is dropped on return. A
        // run without a record leaves it null throughout.
        d->request = reinterpret_cast<KEL_PanelRequest *>(w[1]);
        const ULONG result = kel::DoSuper(cl, obj, msg);
        d->request = nullptr;
        return result;
    }
    case KELM_Pathpicker_Activate: {
        PathpickerData *d = DataOf(cl, obj);
        Object *win = WindowObjectOf(obj);
        // Unlike setup, this can be called at any time, so a panel that is hidden or outside a
        // window is left as it is.
        if (Shown(obj) && win && Preferred(d)) Set(win, KELA_Window_ActiveObject, ULONG(Preferred(d)));
        return 0;
    }
    case KELM_Area_HandleEvent: return HandleEvent(obj, DataOf(cl, obj), msg);
    case KELM_Area_ContextMenuAdd: return HistoryMenuAdd(cl, obj, DataOf(cl, obj), msg);
    case KELM_Area_ContextMenuChoice: return HistoryMenuChoice(cl, obj, DataOf(cl, obj), msg);
    case KELM_Pathpicker_History: return History(obj, DataOf(cl, obj), LONG(w[1]));
    case KELM_Pathpicker_ToggleVolCol: return ToggleVolCol(obj, DataOf(cl, obj));
    case KELM_Pathpicker_UpdateFromFolders: return UpdateFromFolders(obj, DataOf(cl, obj));
    case KELM_Pathpicker_UpdateNavigator: return UpdateNavigator(obj, DataOf(cl, obj));
    case KELM_Pathpicker_GotoNavigator: return GotoNavigator(obj, DataOf(cl, obj), reinterpret_cast<Object *>(w[1]));
    case KELM_Pathpicker_Return: return Return(obj, DataOf(cl, obj));
    case KELM_Pathpicker_ReturnDrawer: return ReturnDrawer(obj, DataOf(cl, obj));
    case KELM_Pathpicker_Parent: return Parent(obj, DataOf(cl, obj));
    case KELM_Pathpicker_Volumes: return Volumes(obj, DataOf(cl, obj));
    case KELM_Pathpicker_Reading: return Reading(obj, DataOf(cl, obj), LONG(w[1]));
    case KELM_Pathpicker_ToggleBetweenCursor: return ToggleBetweenCursor(DataOf(cl, obj));
    case KELM_Pathpicker_UpdateFromString: return UpdateFromString(obj, DataOf(cl, obj));
    case KELM_Pathpicker_UpdateFromList: return UpdateFromList(DataOf(cl, obj));
    case KELM_Pathpicker_Select: return Select(DataOf(cl, obj));
    case KELM_Pathpicker_Doubleclick: return Doubleclick(obj, DataOf(cl, obj));
    case KELM_Pathpicker_CreateArgList:
        // Both arguments are addresses that the caller supplies for the results.
        return CreateArgList(DataOf(cl, obj), reinterpret_cast<ULONG *>(w[1]), reinterpret_cast<WBArg **>(w[2]));
    case KELM_Foldview_AcceptEntry: return AcceptEntry(obj, DataOf(cl, obj), w);
    }
    return kel::DoSuper(cl, obj, msg);
}

// Clearing the pointers makes a repeated call harmless, and the tests let it tidy up when only the
// first class was made. No object of either class may exist any more.
void DeletePrivateClasses() {
    if (CL_Asldir) IKELMaster->KEL_DeleteCustomClass(CL_Asldir);
    if (CL_String) IKELMaster->KEL_DeleteCustomClass(CL_String);
    CL_Asldir = CL_String = nullptr;
}

// Locale and history are prepared on any opening that still lacks them, the classes and the
// setting on the first one alone. A missing locale.library is no failure; a missing private class
// is.
BOOL OpenHook(bool first) {
    if (!LocaleBase) LocaleBase = IExec->OpenLibrary("locale.library", 38);
    if (LocaleBase && !ILocale) ILocale = reinterpret_cast<LocaleIFace *>(IExec->GetInterface(LocaleBase, "main", 1, nullptr));
    if (!historyReady) {
        IExec->NewList(&HistoryList);
        IExec->InitSemaphore(&HistorySemaphore);
        historyReady = true;
    }
    if (!first) return TRUE;
    CL_Asldir = IKELMaster->KEL_CreateCustomClass(nullptr, "Foldview.kel", nullptr, sizeof(AsldirData),
                                                  reinterpret_cast<APTR>(kel::ClassDispatch<AsldirDispatcher>::Custom));
    // Skipped if the first class failed, so the test below has a single path for both failures.
    CL_String = CL_Asldir ? IKELMaster->KEL_CreateCustomClass(nullptr, "String.kel", nullptr, sizeof(AslstringData),
                                                              reinterpret_cast<APTR>(kel::ClassDispatch<AslstringDispatcher>::Custom))
                          : nullptr;
    if (!CL_Asldir || !CL_String) {
        DeletePrivateClasses();
        return FALSE;
    }
    char setting[256];
    // GetVar answers -1 for a variable that does not exist, which leaves showvolcol alone. Only
    // the global variable counts, not one local to a shell.
    if (IDOS->GetVar("kel/pathpicker", setting, sizeof setting, GVF_GLOBAL_ONLY) > 0 && strstr(setting, "VOLCOL=1"))
        showvolcol = 1;
    return TRUE;
}

// Just the classes go with the last user. History and locale stay for a later opening, until
// ExpungeHook.
void CloseHook(bool last) {
    if (last) DeletePrivateClasses();
}

void ExpungeHook() {
    if (historyReady) FreeHistory();
    // The interface belongs to the library base, so it is dropped before the library is closed.
    if (ILocale) IExec->DropInterface(reinterpret_cast<Interface *>(ILocale));
    ILocale = nullptr;
    if (LocaleBase) IExec->CloseLibrary(LocaleBase);
    LocaleBase = nullptr;
}

} // namespace

// ---- helpers shared by the parts ----

PathpickerData *PanelData(Object *panel) {
    // Goes through this class's own offset, so it also finds the data in an object of a subclass.
    // Null while the class does not exist.
    return Pathpicker_Class ? static_cast<PathpickerData *>(INST_DATA(Pathpicker_Class->kcc_Class, panel)) : nullptr;
}

// Sets with notification, so registered methods may run before it returns; use SetQuiet where that
// would loop back.
void Set(Object *obj, ULONG tag, ULONG value) {
    if (!obj) return;
    TagItem tags[] = {{tag, value}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, tags);
}

void SetQuiet(Object *obj, ULONG tag, ULONG value) {
    if (!obj) return;
    // NoNotify stands ahead of the attribute so that it is already in force when the attribute is
    // set.
    TagItem tags[] = {{KELA_Notify_NoNotify, TRUE}, {tag, value}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, tags);
}

ULONG GetValue(Object *obj, ULONG tag) {
    // The preset 0 is the answer for a null object and for an attribute the object does not know.
    ULONG value = 0;
    if (obj) IIntuition->GetAttr(tag, obj, &value);
    return value;
}

// Gives "" for a null object or null text, so the result can go straight to string functions.
const char *Contents(Object *string) {
    const char *text = reinterpret_cast<const char *>(GetValue(string, KELA_String_Contents));
    return text ? text : "";
}

// Cuts to fit and always terminates: with size 4, "abcdef" has n = 6, which becomes 3 and leaves
// "abc". A null source gives "". The size must be at least 1, as size - 1 would wrap round at 0.
void CopyText(char *to, const char *from, size_t size) {
    size_t n = from ? strlen(from) : 0;
    if (n >= size) n = size - 1;
    if (n) memcpy(to, from, n);
    to[n] = 0;
}

CONST_STRPTR Text(LONG id) {
    // Without the locale interface labels come out empty instead of stopping the panel from being
    // built.
    return IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : reinterpret_cast<CONST_STRPTR>("");
}

void Beep() { IIntuition->DisplayBeep(nullptr); }

// Compares without regard to case; null text is not the volumes list.
bool IsVolumes(const char *text) { return text && IUtility->Stricmp(text, kVolumes) == 0; }

Object *WindowObjectOf(Object *obj) {
    // Render info is present only while the object is set up in a window, so null is a normal
    // answer before and after.
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    return ri ? ri->WindowObject : nullptr;
}

bool Shown(Object *obj) { return (KEL_AREADATA(obj)->mad_Flags & KELADF_SHOWN) != 0; }

// Locks without a system requester asking for a volume that is not there; such a name simply gives
// a zero lock. A lock that is returned is the caller's to release.
BPTR LockQuiet(CONST_STRPTR name) {
    // Only a process has a requester window to switch off.
    Task *task = IExec->FindTask(nullptr);
    auto *me = task->tc_Node.ln_Type == NT_PROCESS ? reinterpret_cast<Process *>(task) : nullptr;
    APTR window = me ? me->pr_WindowPtr : nullptr;
    // The value -1 turns requesters off for the whole process, so the old pointer has to be put
    // back right after the call, whether or not the lock succeeded.
    if (me) me->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    BPTR lock = IDOS->Lock(name, SHARED_LOCK);
    if (me) me->pr_WindowPtr = window;
    return lock;
}

} // namespace pathpicker

// Panel.kel as superclass is what lets this panel run modally: Dispatcher wraps KELM_Panel_Operate
// but leaves the run itself to it.
KEL_PLUGIN_KEL_LOCALE(Pathpicker, "Pathpicker.kel", PATHPICKER_REVISION, "Panel.kel", pathpicker::PathpickerData,
                      pathpicker::Dispatcher, .openHook = pathpicker::OpenHook, .closeHook = pathpicker::CloseHook,
                      .expungeHook = pathpicker::ExpungeHook)
