// Saving the window: a rename of the object and its icon (or a relabel of the volume),
// the icon with its fields and tool types, then comment and protection; saving as a
// default icon; deleting the icon.
#include "iconinfo.h"
#include <classes/requester.h>
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <gadgets/chooser.h>
#include <gadgets/getfile.h>
#include <gadgets/integer.h>
#include <dos/dostags.h>
#include <interfaces/dos.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/quarn.h>
#include <interfaces/utility.h>
#include <intuition/gadgetclass.h>
#include <libraries/gadtools.h>
#include <intuition/intuition.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>

namespace iconinfo {
namespace {

// A gadget that reports no text gives an empty string instead of a null pointer, so callers can
// pass the result straight to strcmp.
CONST_STRPTR StringOf(InfoWindow *iw, int n) {
    CONST_STRPTR s = reinterpret_cast<CONST_STRPTR>(GetGadget(iw, n, STRINGA_TextVal));
    return s ? s : "";
}

void SetTitle(InfoWindow *iw) {
    if (iw->windowObject) IIntuition->SetAttrs(iw->windowObject, WA_Title, ULONG(iw->path), TAG_DONE);
}

// A new name: the volume relabelled, or the object and its icon renamed. The error that
// ends the save, 0 when it goes on (under whichever name it now has).
LONG Rename(InfoWindow *iw, char *saveName, size_t size) {
    const char *wanted = StringOf(iw, 5);
    // With no name gadget, an empty name or an unchanged one there is nothing to rename and the
    // save goes on. The comparison respects case, so changing only the case of a letter still
    // counts as a new name.
    if (!iw->gadgets[5] || !*wanted || strcmp(wanted, saveName) == 0) return 0;
    char newName[109];
    IUtility->Strlcpy(newName, wanted, sizeof newName);
    if (IUtility->Stricmp(saveName, "Disk") == 0) {
        char volume[109];
        // For a volume saveName is just "Disk", so the present label comes from the lock: "Work:"
        // is cut at the colon and compared as "Work".
        if (!IDOS->NameFromLock(iw->lock, volume, sizeof volume)) return IDOS->IoErr();
        if (char *colon = strchr(volume, ':')) *colon = 0;
        if (strcmp(volume, newName) == 0) return 0;
        // Relabel takes the old name with its colon and the new one without.
        strcat(volume, ":");
        if (!IDOS->Relabel(volume, newName)) return IDOS->IoErr();
        snprintf(iw->path, sizeof iw->path, "%s:", newName);
        SetTitle(iw);
        return 0;
    }
    // A refused rename is shown here and 0 returned, because the save can still go on under the
    // old name; a returned error would end it.
    if (!IDOS->Rename(saveName, newName)) {
        ShowError(iw, IDOS->IoErr());
        return 0;
    }
    char oldIcon[120], newIcon[120];
    snprintf(oldIcon, sizeof oldIcon, "%.107s.info", saveName);
    snprintf(newIcon, sizeof newIcon, "%.107s.info", newName);
    // The icon is a separate file and has to follow its object. An object without an icon is fine,
    // but on another failure the object gets its old name back before the save ends, so the two do
    // not part.
    if (!IDOS->Rename(oldIcon, newIcon)) {
        const LONG error = IDOS->IoErr();
        if (error != ERROR_OBJECT_NOT_FOUND) {
            IDOS->Rename(newName, saveName);
            return error;
        }
    }
    IQuarn->UpdateQuarn(saveName, iw->lock, FALSE);
    IQuarn->UpdateQuarn(newName, iw->lock, TRUE);
    *const_cast<char *>(reinterpret_cast<const char *>(IDOS->PathPart(iw->path))) = 0;
    // The last part of the path has just been cut off: "Work:Tools/Old" became "Work:Tools" and
    // now becomes "Work:Tools/New".
    IDOS->AddPart(iw->path, newName, sizeof iw->path);
    SetTitle(iw);
    // The caller's buffer changes only now, since the calls above still need the old name from it.
    // From here on the icon, comment and protection are saved under the new name.
    IUtility->Strlcpy(saveName, newName, size);
    IUtility->Strlcpy(iw->name, newName, sizeof iw->name);
    return 0;
}

// Compares two null-terminated lists entry by entry, respecting case and order. A null list equals
// an empty one, which matters because an icon without tool types may hold either.
bool SameList(STRPTR *a, STRPTR *b) {
    for (;; a++, b++) {
        if (!a || !*a) return !b || !*b;
        if (!b || !*b || strcmp(*a, *b) != 0) return false;
    }
}

// Finds the item by the number kept in its user data. Only the items directly in a menu are
// searched, not sub-items, and a number that is not found counts as unchecked.
bool MenuChecked(InfoWindow *iw, ULONG number) {
    for (Menu *m = iw->menuStrip; m; m = m->NextMenu)
        for (MenuItem *i = m->FirstItem; i; i = i->NextItem)
            if (ULONG(GTMENUITEM_USERDATA(i)) == number) return i->Flags & CHECKED;
    return false;
}

// Puts the gadget values into the loaded icon itself, writes it if something differs or mustWrite
// is set, then takes the temporary pointers out again. Returns 0 or the error code.
LONG WriteIcon(InfoWindow *iw, CONST_STRPTR saveName, bool defaultMode, bool mustWrite) {
    DiskObject *o = iw->diskObject;
    LONG error = 0;
    STRPTR storage = nullptr;
    STRPTR *types = BuildToolTypeList(iw, &storage, &error);
    if (!types) return error ? error : ERROR_NO_FREE_STORE;
    bool changed = mustWrite || !SameList(types, o->do_ToolTypes);
    STRPTR oldTool = o->do_DefaultTool;
    STRPTR *oldTypes = o->do_ToolTypes;
    LONG oldStack = o->do_StackSize;
    char tool[512] = "";
    if (iw->gadgets[9]) {
        const LONG stack = LONG(GetGadget(iw, 9, INTEGER_Number));
        if (stack != o->do_StackSize) {
            o->do_StackSize = stack;
            changed = true;
        }
    }
    if (iw->gadgets[37]) {
        CONST_STRPTR t = reinterpret_cast<CONST_STRPTR>(GetGadget(iw, 20, GETFILE_FullFile));
        IUtility->Strlcpy(tool, t ? t : "", sizeof tool);
        if (strcmp(tool, oldTool ? oldTool : "") != 0) changed = true;
        // The icon now points into a local array. Until the old pointer is put back below, no
        // early return may be added.
        o->do_DefaultTool = tool;
    }
    if (iw->gadgets[40] && o->do_DrawerData) {
        DrawerData *dd = o->do_DrawerData;
        // Only the bits under the mask are replaced; the rest of the flags stay. With the choosers
        // 47, 52 and 51 at 1, 2 and 1 the new bits are 1 | 0x200 | 0x400 = 0x601.
        const ULONG flags = (dd->dd_Flags & ~0x3F03UL) | (GetGadget(iw, 47, CHOOSER_Selected) & 3) |
                            ((GetGadget(iw, 52, CHOOSER_Selected) & 3) << 8) |
                            ((GetGadget(iw, 51, CHOOSER_Selected) & 3) << 10);
        const UWORD view = UWORD((dd->dd_ViewModes & ~7U) | (GetGadget(iw, 48, CHOOSER_Selected) & 7));
        if (flags != dd->dd_Flags || view != dd->dd_ViewModes) {
            dd->dd_Flags = flags;
            dd->dd_ViewModes = view;
            changed = true;
        }
    }
    o->do_ToolTypes = types[0] ? types : nullptr;
    if (changed) {
        char iconFile[120];
        snprintf(iconFile, sizeof iconFile, "%.107s.info", saveName);
        LONG protection = -1;
        // A set write or delete bit means the action is forbidden, which would stop the icon from
        // being replaced. Such a file has its old bits remembered here; -1 means there is nothing
        // to lift or put back.
        if (BPTR l = IDOS->Lock(iconFile, SHARED_LOCK)) {
            FileInfoBlock fib;
            if (IDOS->Examine(l, &fib) && (fib.fib_Protection & (FIBF_WRITE | FIBF_DELETE))) protection = fib.fib_Protection;
            IDOS->UnLock(l);
        }
        if (protection != -1) IDOS->SetProtection(iconFile, ULONG(protection) & ~ULONG(FIBF_WRITE | FIBF_DELETE));
        // The error code from the icon library comes first; IoErr is asked only when the call
        // failed without giving one.
        if (!IIcon->PutIconTags(saveName, o, ICONPUTA_NotifyDesktop, TRUE, ICONPUTA_DropPlanarIconImage,
                                MenuChecked(iw, 72), ICONPUTA_DropExtendedData, MenuChecked(iw, 71),
                                ICONA_ErrorCode, ULONG(&error), TAG_DONE) && !error)
            error = IDOS->IoErr();
        // Done after a failed write too, so the icon file does not stay unprotected.
        if (protection != -1) IDOS->SetProtection(iconFile, ULONG(protection));
    }
    (void)defaultMode;
    // Both pointers lead to memory that ends with this call, the local array and the built list,
    // so the icon gets its own back whether or not the write worked. The stack size is a plain
    // value and is kept after a successful save.
    o->do_DefaultTool = oldTool;
    o->do_ToolTypes = oldTypes;
    if (error) o->do_StackSize = oldStack;
    IExec->FreeVec(storage);
    return error;
}

void SaveCommentAndProtection(InfoWindow *iw, CONST_STRPTR saveName) {
    // A missing or disabled gadget leaves its attribute alone. The copies in the window record
    // change only when dos accepted the new value, so a later save compares with what is really on
    // disk.
    if (iw->gadgets[11] && !GetGadget(iw, 11, GA_Disabled)) {
        CONST_STRPTR comment = StringOf(iw, 11);
        if (strcmp(comment, iw->comment) != 0 && IDOS->SetComment(saveName, comment))
            IUtility->Strlcpy(iw->comment, comment, sizeof iw->comment);
    }
    if (iw->gadgets[35] && !GetGadget(iw, 35, GA_Disabled)) {
        ULONG shown = 0;
        // Read, write, delete and execute are stored inverted: a set bit forbids the action, so an
        // unticked box sets it. Script and archive are stored as they are shown.
        if (!GetGadget(iw, 6, GA_Selected)) shown |= FIBF_READ;
        if (!GetGadget(iw, 7, GA_Selected)) shown |= FIBF_WRITE;
        if (!GetGadget(iw, 14, GA_Selected)) shown |= FIBF_DELETE;
        if (!GetGadget(iw, 16, GA_Selected)) shown |= FIBF_EXECUTE;
        if (GetGadget(iw, 17, GA_Selected)) shown |= FIBF_SCRIPT;
        if (GetGadget(iw, 18, GA_Selected)) shown |= FIBF_ARCHIVE;
        constexpr ULONG six = FIBF_READ | FIBF_WRITE | FIBF_DELETE | FIBF_EXECUTE | FIBF_SCRIPT | FIBF_ARCHIVE;
        // The bits the window does not show are kept as they were.
        if (shown != (ULONG(iw->protection) & six)) {
            const ULONG bits = (ULONG(iw->protection) & ~six) | shown;
            if (IDOS->SetProtection(saveName, bits)) iw->protection = LONG(bits);
        }
    }
}

} // namespace

// Runs in a fixed order: rename, icon, then comment and protection, each step only if no error
// came before. In default mode only the icon is written. The busy state and the stopped
// notifications are undone at the single exit, which a new early return would miss.
bool Save(InfoWindow *iw, CONST_STRPTR fileName, bool defaultMode) {
    SetBusy(iw, true);
    EndNotifications(iw);
    char saveName[120];
    IUtility->Strlcpy(saveName, fileName && *fileName ? fileName : "Disk", sizeof saveName);
    LONG error = defaultMode ? 0 : Rename(iw, saveName, sizeof saveName);
    LONG isDefault = FALSE;
    IIcon->IconControl(iw->diskObject, ICONCTRLA_IsDefaultIcon, ULONG(&isDefault), TAG_DONE);
    isDefault = isDefault || iw->defaultIcon;
    // These cases write the icon even when no gadget differs from it, for instance after a default
    // icon was loaded, which sets modified.
    bool mustWrite = isDefault || MenuChecked(iw, 71) || MenuChecked(iw, 72) || defaultMode || iw->modified;
    bool writeIcon = true;
    if (!error && isDefault && !defaultMode) {
        // The object has no icon file of its own yet, so the option decides whether one is
        // created. Without the option, or with another value, it is. Declining skips only the
        // icon; comment and protection are still saved.
        CONST_STRPTR mode = Option(ArgCreateIcon);
        if (mode && IUtility->Stricmp(mode, "NEVER") == 0) writeIcon = false;
        else if (mode && IUtility->Stricmp(mode, "ASK") == 0) {
            char text[256];
            snprintf(text, sizeof text, Text(108), saveName);
            writeIcon = Choose(iw, TDRIMAGE_QUESTION, Text(100) + 2, text, gProgram.yesNoText) == 1;
        }
    }
    if (!error && writeIcon) error = WriteIcon(iw, saveName, defaultMode, mustWrite);
    if (error == ERROR_TOO_MANY_LEVELS) Choose(iw, TDRIMAGE_ERROR, "iconinfo", Text(118), Text(86));
    else if (error) ShowError(iw, error);
    if (!error && !defaultMode && IUtility->Stricmp(saveName, "Disk") != 0) SaveCommentAndProtection(iw, saveName);
    // If the user declined the icon, both flags stay, so the next save asks or decides again.
    if (!error && writeIcon) {
        iw->modified = FALSE;
        if (!defaultMode) iw->defaultIcon = FALSE;
    }
    SetBusy(iw, false);
    StartNotifications(iw);
    return error == 0;
}

// Writes the icon to ENV: first and to ENVARC: only if that worked. The Rexx command goes out
// between the two saves, and its answer is ignored, so a missing port does not stop the second
// one.
void SaveAsDefaultType(InfoWindow *iw) {
    char name[256];
    snprintf(name, sizeof name, "ENV:Sys/def_%s", iw->defaultIconType);
    if (!Save(iw, name, true)) return;
    char answer[8];
    RexxSend("TYPEWISE", "Flush", answer, sizeof answer);
    snprintf(name, sizeof name, "ENVARC:Sys/def_%s", iw->defaultIconType);
    Save(iw, name, true);
}

bool SaveAsDefaultIcon(InfoWindow *iw) {
    char path[256] = "ENVARC:Sys/def_";
    if (!RequestFile(iw, Text(101) + 2, path, sizeof path, "def_#?.info", true)) return false;
    // Only the file's own name loses its ".info": a drawer may have one in its name.
    char *file = IDOS->FilePart(path);
    if (char *info = strstr(file, ".info")) *info = 0;
    if (IUtility->Strnicmp(file, "def_", 4) == 0) return Save(iw, path, true);
    // The name must be copied before the path is cut, because file points into path: for
    // "ENVARC:foo" the cut falls on the "f" and would leave file empty.
    char name[109];
    snprintf(name, sizeof name, "def_%s", file);
    *IDOS->PathPart(path) = 0;
    BPTR drawer = IDOS->Lock(path, SHARED_LOCK);
    if (!drawer) return false;
    BPTR old = IDOS->CurrentDir(drawer);
    const bool saved = Save(iw, name, true);
    // The drawer's lock is the current directory during the save, so the old directory has to
    // return before the lock is released.
    IDOS->CurrentDir(old);
    IDOS->UnLock(drawer);
    return saved;
}

void LoadDefaultIcon(InfoWindow *iw, LONG &close) {
    if (Choose(iw, TDRIMAGE_QUESTION, "Load default icon", Text(109), gProgram.yesNoText) != 1) return;
    // The new icon is fetched before anything is torn down, so a failure here leaves the window as
    // it was.
    DiskObject *fresh = IIcon->GetIconTags(nullptr, ICONGETA_GetDefaultType, iw->diskObject->do_Type, ICONGETA_Screen,
                                           ULONG(iw->screen), TAG_DONE);
    if (!fresh) {
        ShowError(iw, IDOS->IoErr());
        return;
    }
    // The window goes first, as it was built from the old icon. It is then rebuilt around the new
    // one; if a step of that fails, close becomes -2 for the caller.
    CloseInfoWindow(iw);
    IIcon->FreeDiskObject(iw->diskObject);
    iw->diskObject = fresh;
    iw->modified = TRUE;
    if (!(iw->windowObject = BuildWindow(iw)) || !FillWindow(iw) || !OpenInfoWindow(iw)) close = -2;
}

void DeleteIcon(InfoWindow *iw, bool *close) {
    char volume[33], text[256];
    CONST_STRPTR shown = iw->name;
    // An empty name stands for a volume: the question shows "Work" for the path "Work:", and the
    // icon deleted below is "Disk".
    if (!iw->name[0]) {
        IUtility->Strlcpy(volume, iw->path, sizeof volume);
        if (char *colon = strchr(volume, ':')) *colon = 0;
        shown = volume;
    }
    snprintf(text, sizeof text, Text(104), shown);
    if (Choose(iw, TDRIMAGE_QUESTION, Text(103) + 2, text, gProgram.yesNoText) != 1) return;
    if (IIcon->DeleteDiskObject(iw->name[0] ? iw->name : "Disk")) {
        IQuarn->UpdateQuarn(iw->name, iw->lock, TRUE);
        *close = true;
    } else {
        ShowError(iw, IDOS->IoErr());
    }
}

} // namespace iconinfo
