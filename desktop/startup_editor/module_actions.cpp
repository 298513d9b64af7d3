// What the user does to the modules: selecting and switching them on or off, adding them
// by file requester or by dropping icons, removing them, looking at their icons, and the
// two progress-window options.
#include "editor.h"
#include <desktop/desktop.h>
#include <dos/dos.h>
#include <dos/dostags.h>
#include <dos/exall.h>
#include <gadgets/listbrowser.h>
#include <interfaces/asl.h>
#include <interfaces/dos.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/quarn.h>
#include <interfaces/rivet.h>
#include <interfaces/utility.h>
#include <intuition/gadgetclass.h>
#include <libraries/asl.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>

namespace qnedit {
namespace {

void Format(char *out, size_t size, CONST_STRPTR format, CONST_STRPTR value) { snprintf(out, size, format, value); }

// The settings word is stored in the node's user data itself, so the result is a copy. Changing it
// takes a SetListBrowserNodeAttrs call, as in ListClicked.
ULONG SettingsOf(Node *n) {
    ULONG settings = 0;
    IListBrowser->GetListBrowserNodeAttrs(n, LBNA_UserData, &settings, TAG_DONE);
    return settings;
}

// A tool or project icon: added with the start options it asks for.
void AddIfModule(StartupEditor *ed, CONST_STRPTR fullName) {
    ULONG settings = IQNStartup->GetModuleToolTypes(fullName);
    AddModuleChecked(ed, fullName, &settings);
}

bool IsModuleIcon(const DiskObject *icon) { return icon && (icon->do_Type == WBTOOL || icon->do_Type == WBPROJECT); }

// Every tool and project with an icon directly in the drawer, none from deeper.
void AddDrawerContents(StartupEditor *ed, BPTR drawer, CONST_STRPTR drawerName) {
    // Icons and files are opened below by bare name, so the drawer must also be the current
    // directory. DropOne sees to that before both of its calls.
    APTR context = IDOS->ObtainDirContextTags(EX_LockInput, drawer, EX_DataFields, EXF_NAME | EXF_TYPE, TAG_DONE);
    if (!context) return;
    while (ExamineData *entry = IDOS->ExamineDir(context)) {
        if (!EXD_IS_FILE(entry)) continue;
        const size_t length = strlen(entry->Name);
        if (length <= 5) continue;
        UBYTE magic[2] = {};
        BPTR fh = IDOS->Open(entry->Name, MODE_OLDFILE);
        if (!fh) continue;
        // The first two bytes decide whether an entry is an icon file; its suffix is not compared.
        // A file of one byte or none gives a short read and is passed over.
        const LONG got = IDOS->Read(fh, magic, 2);
        IDOS->Close(fh);
        if (got != 2 || magic[0] != 0xE3 || magic[1] != 0x10) continue;
        char object[1024];
        // The size given to Strlcpy counts the zero byte, which is how the ending is dropped:
        // "Clock.info" has 10 characters, so 10 - 5 + 1 = 6 bytes hold "Clock" and its terminator.
        IUtility->Strlcpy(object, entry->Name, length - 5 + 1 < sizeof object ? length - 5 + 1 : sizeof object);
        DiskObject *icon = IIcon->GetDiskObject(object);
        const bool module = IsModuleIcon(icon);
        if (icon) IIcon->FreeDiskObject(icon);
        if (!module) continue;
        char full[2048];
        // Strlcpy answers the length it wanted to copy, so a value of the buffer's size or more
        // means a cut name. Such an entry is skipped rather than added under a wrong path.
        if (IUtility->Strlcpy(full, drawerName, sizeof full) < sizeof full && IDOS->AddPart(full, object, sizeof full))
            AddIfModule(ed, full);
    }
    IDOS->ReleaseDirContext(context);
}

void DropOne(StartupEditor *ed, const WBArg &arg) {
    char full[2048];
    // NameFromLock gets 1024 of the 2048 bytes, which leaves AddPart room to append the icon's
    // name.
    if (!arg.wa_Lock || !IDOS->NameFromLock(arg.wa_Lock, full, 1024)) return;
    const bool named = arg.wa_Name && arg.wa_Name[0];
    if (named && !IDOS->AddPart(full, arg.wa_Name, sizeof full)) return;
    // wa_Name is relative to wa_Lock, so the icon lookup and the Lock call below depend on this
    // directory. A drawer dropped without a name is wa_Lock itself, and its contents are read from
    // here too.
    BPTR old = IDOS->CurrentDir(arg.wa_Lock);
    DiskObject *icon = IIcon->GetDiskObjectNew(named ? arg.wa_Name : full);
    if (IsModuleIcon(icon)) AddIfModule(ed, full);
    else if (icon && icon->do_Type == WBDRAWER && !named) AddDrawerContents(ed, arg.wa_Lock, full);
    else if (icon && icon->do_Type == WBDRAWER) {
        if (BPTR lock = IDOS->Lock(arg.wa_Name, SHARED_LOCK)) {
            // The outer directory is put back before UnLock, since a lock must not be released
            // while it is the current directory.
            BPTR inner = IDOS->CurrentDir(lock);
            AddDrawerContents(ed, lock, full);
            IDOS->CurrentDir(inner);
            IDOS->UnLock(lock);
        }
    }
    if (icon) IIcon->FreeDiskObject(icon);
    IDOS->CurrentDir(old);
}

} // namespace

ULONG AddModuleChecked(StartupEditor *ed, CONST_STRPTR name, ULONG *settings) {
    // The callers in this file ignore the result, so one refused module does not stop the others
    // chosen or dropped with it.
    const ULONG result = IQNStartup->AddStartupModule(ed->window, &ed->modules, name, settings);
    if (!result) ShowMessage(ed, Str(ed, 39002), Str(ed, 39022), Str(ed, 28), nullptr, SymbolWarning);
    return result;
}

// Null stands for both a failed allocation and a cancelled requester. Otherwise the caller owns
// the requester and frees it with FreeAslRequest, after its last use of the names inside it.
FileRequester *RequestFile(StartupEditor *ed, CONST_STRPTR title, CONST_STRPTR drawer, CONST_STRPTR file, BOOL save) {
    auto *req = static_cast<FileRequester *>(IAsl->AllocAslRequestTags(
        ASL_FileRequest, ASLFR_Window, ed->window, ASLFR_SleepWindow, TRUE, ASLFR_TitleText, title, ASLFR_InitialDrawer,
        drawer, file ? ASLFR_InitialFile : TAG_IGNORE, file, ASLFR_DoSaveMode, save, ASLFR_DoMultiSelect, TRUE,
        ASLFR_RejectIcons, TRUE, TAG_DONE));
    if (!req) return nullptr;
    if (!IAsl->AslRequestTags(req, TAG_DONE)) {
        IAsl->FreeAslRequest(req);
        return nullptr;
    }
    return req;
}

void ListClicked(StartupEditor *ed) {
    ULONG event = 0;
    IIntuition->GetAttr(LISTBROWSER_RelEvent, ed->listView, &event);
    if (event & LBRE_DOUBLECLICK) {
        ShowInformation(ed);
        return;
    }
    Node *node = nullptr;
    IIntuition->GetAttr(LISTBROWSER_SelectedNode, ed->listView, reinterpret_cast<ULONG *>(&node));
    ed->selected = node;
    if (!node) return;
    ULONG pen = ULONG(-1), checked = 0, settings = 0;
    IListBrowser->GetListBrowserNodeAttrs(node, LBNA_Column, 0, LBNCA_FGPen, &pen, LBNA_Checked, &checked,
                                          LBNA_UserData, &settings, TAG_DONE);
    ed->selectedPen = LONG(pen);
    SetGadget(ed, ed->removeButton, GA_Disabled, FALSE);
    SetGadget(ed, ed->infoButton, GA_Disabled, FALSE);
    // The check box is copied into the settings at each single click on an entry, whichever part
    // was clicked. The other bits keep their values, so clicking again without changing the box
    // alters nothing.
    settings = checked ? settings & ~QNSM_DISABLED : settings | QNSM_DISABLED;
    IListBrowser->SetListBrowserNodeAttrs(node, LBNA_UserData, settings, TAG_DONE);
}

void AddByRequester(StartupEditor *ed) {
    SetBusy(ed, true);
    FileRequester *req = RequestFile(ed, Str(ed, 39021), ed->addDrawer, nullptr, FALSE);
    if (!req) {
        SetBusy(ed, false);
        return;
    }
    IUtility->Strlcpy(ed->addDrawer, req->fr_Drawer ? req->fr_Drawer : "", sizeof ed->addDrawer);
    DetachList(ed);
    // A requester that answers one file without a selection list names it in fr_File.
    const bool single = req->fr_NumArgs <= 0 || !req->fr_ArgList;
    const LONG count = single ? (req->fr_File && req->fr_File[0] ? 1 : 0) : req->fr_NumArgs;
    for (LONG k = 0; k < count; k++) {
        char full[2048];
        IUtility->Strlcpy(full, ed->addDrawer, sizeof full);
        if (!IDOS->AddPart(full, single ? req->fr_File : req->fr_ArgList[k].wa_Name, sizeof full)) continue;
        // Without a colon the path depends on the current directory, so the full one is taken from
        // a lock. A file that cannot be locked or named is skipped without a message.
        if (!strchr(full, ':')) {
            BPTR lock = IDOS->Lock(full, SHARED_LOCK);
            if (!lock) continue;
            const LONG named = IDOS->NameFromLock(lock, full, sizeof full);
            IDOS->UnLock(lock);
            if (!named) continue;
        }
        DiskObject *icon = IIcon->GetDiskObject(full);
        if (!icon) {
            char text[2048];
            Format(text, sizeof text, Str(ed, 39030), full);
            ShowMessage(ed, Str(ed, 39002), text, Str(ed, 28), nullptr, SymbolError);
            continue;
        }
        IIcon->FreeDiskObject(icon);
        ExamineData *data = IDOS->ExamineObjectTags(EX_StringNameInput, full, TAG_DONE);
        // An icon alone is not enough: its object must exist as a plain file. Drawers and links
        // are passed over without a message.
        const bool file = data && EXD_IS_FILE(data) && !EXD_IS_LINK(data);
        if (data) IDOS->FreeDosObject(DOS_EXAMINEDATA, data);
        if (file) AddIfModule(ed, full);
    }
    AttachList(ed);
    IAsl->FreeAslRequest(req);
    SetBusy(ed, false);
}

void DropIcons(StartupEditor *ed, const AppMessage *msg) {
    SetBusy(ed, true);
    DetachList(ed);
    for (LONG k = 0; k < msg->am_NumArgs && msg->am_ArgList; k++) DropOne(ed, msg->am_ArgList[k]);
    AttachList(ed);
    SetBusy(ed, false);
}

void RemoveModule(StartupEditor *ed) {
    if (!ed->selected) return;
    DetachList(ed);
    IExec->Remove(ed->selected);
    // From here until ClearSelection, ed->selected points at a freed node and must not be read.
    IListBrowser->FreeListBrowserNode(ed->selected);
    AttachList(ed);
    ClearSelection(ed);
}

void ShowInformation(StartupEditor *ed) {
    Node *entry = ed->selected;
    if (!entry) return;
    SetBusy(ed, true);
    // A missing module is explained and nothing more, with the selection left as it was. A missing
    // default tool is explained as well, but the information window still opens.
    if (ed->selectedPen == QNSTARTUP_PEN_MISSING) {
        Tell(ed, 39001, Str(ed, 39025), SymbolError);
        SetBusy(ed, false);
        return;
    }
    if (ed->selectedPen == QNSTARTUP_PEN_NO_TOOL) Tell(ed, 39001, Str(ed, 39026), SymbolError);
    Screen *screen = IIntuition->LockPubScreen(nullptr);
    if (!screen) {
        ClearSelection(ed);
        SetBusy(ed, false);
        return;
    }
    const ULONG oldSettings = SettingsOf(entry);
    const LONG oldPriority = IQNStartup->GetModulePriority(&oldSettings);
    STRPTR text = nullptr;
    IListBrowser->GetListBrowserNodeAttrs(entry, LBNA_Column, 0, LBNCA_Text, &text, TAG_DONE);
    BPTR lock = text ? IDOS->Lock(text, SHARED_LOCK) : 0;
    BPTR parent = lock ? IDOS->ParentDir(lock) : 0;
    if (parent) {
        char fileName[1024];
        IUtility->Strlcpy(fileName, IDOS->FilePart(text), sizeof fileName);
        BPTR old = IDOS->CurrentDir(parent);
        IQuarn->QNInfo(parent, fileName, screen);
        char full[2048];
        if (IDOS->NameFromLock(parent, full, 1024) && IDOS->AddPart(full, fileName, sizeof full)) {
            ULONG settings = IQNStartup->GetModuleToolTypes(full);
            // The user may have edited the icon in the window, so its tool types are read afresh.
            // A changed priority, say from -3 to 4, means a new place in the list, which is
            // reached by removing the node and adding the module again.
            if (IQNStartup->GetModulePriority(&settings) != oldPriority) {
                DetachList(ed);
                IExec->Remove(entry);
                IListBrowser->FreeListBrowserNode(entry);
                // The on/off state belongs to the list and not to the icon, so it is carried over
                // from the old settings. The node is gone by now, so entry and text are no longer
                // valid; full and settings are local.
                settings = (settings & ~QNSM_DISABLED) | (oldSettings & QNSM_DISABLED);
                AddModuleChecked(ed, full, &settings);
                AttachList(ed);
            } else if ((settings ^ oldSettings) & QNSM_DONOTWAIT) {
                // The do-not-wait switch changed alone: the entry stays, with the new switch.
                IListBrowser->SetListBrowserNodeAttrs(entry, LBNA_UserData,
                                                      (oldSettings & ~QNSM_DONOTWAIT) | (settings & QNSM_DONOTWAIT), TAG_DONE);
            }
        }
        IDOS->CurrentDir(old);
    }
    if (parent) IDOS->UnLock(parent);
    if (lock) IDOS->UnLock(lock);
    IIntuition->UnlockPubScreen(nullptr, screen);
    ClearSelection(ed);
    SetBusy(ed, false);
}

void ProgressToggled(StartupEditor *ed, bool selected) {
    // The transparency bit is left alone, so switching the progress window off and on again finds
    // that choice unchanged.
    ed->flags = selected ? ed->flags | QNSF_SHOWPROGRESSWINDOW : ed->flags & ~QNSF_SHOWPROGRESSWINDOW;
    SetOptionBoxes(ed);
}

void TransparencyToggled(StartupEditor *ed, bool selected) {
    ed->flags = selected ? ed->flags | QNSF_TRANSPARENTPROGRESSWINDOW : ed->flags & ~QNSF_TRANSPARENTPROGRESSWINDOW;
}

// Leaves ed->modules empty and ready for use. Detaching the list from the gadget and clearing
// ed->selected are left to the caller.
void FreeModules(StartupEditor *ed) {
    while (Node *n = IExec->RemHead(&ed->modules)) IListBrowser->FreeListBrowserNode(n);
}

} // namespace qnedit
