// Icons dropped on an information window: on the tool types, the default tool, the
// comment or the name they fill that field; anywhere else each gets a window of its own.
#include "iconinfo.h"
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <dos/dos.h>
#include <gadgets/clicktab.h>
#include <gadgets/getfile.h>
#include <gadgets/texteditor.h>
#include <interfaces/dos.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/utility.h>
#include <intuition/gadgetclass.h>
#include <intuition/intuition.h>
#include <proto/exec.h>
#include <cstring>
#include <string>

namespace iconinfo {
namespace {

enum Zone { ZoneImage = 0, ZoneToolTypes = 1, ZoneDefaultTool = 2, ZoneElsewhere = 3, ZoneComment = 4, ZoneName = 5 };

// The last column and row of a box do not count.
bool Inside(InfoWindow *iw, int n, LONG x, LONG y) {
    auto *g = reinterpret_cast<Gadget *>(iw->gadgets[n]);
    if (!g || !iw->window) return false;
    for (Gadget *in = iw->window->FirstGadget; in; in = in->NextGadget)
        if (in == g) return x >= g->LeftEdge && x < g->LeftEdge + g->Width - 1 && y >= g->TopEdge && y < g->TopEdge + g->Height - 1;
    return false; // not shown on the current page
}

Zone ZoneAt(InfoWindow *iw, LONG x, LONG y) {
    if (Inside(iw, 15, x, y)) return ZoneImage;
    if (!iw->gadgets[31]) return ZoneElsewhere;
    const ULONG page = GetGadget(iw, 31, CLICKTAB_Current);
    if (page != 0) {
        if (Inside(iw, 21, x, y)) return ZoneToolTypes;
        if (Inside(iw, 20, x, y)) return ZoneDefaultTool;
    } else {
        if (Inside(iw, 11, x, y)) return ZoneComment;
        if (Inside(iw, 5, x, y)) return ZoneName;
    }
    return ZoneElsewhere;
}

void DropToolTypes(InfoWindow *iw, const WBArg &arg) {
    BPTR old = IDOS->CurrentDir(arg.wa_Lock);
    DiskObject *dropped = IIcon->GetDiskObjectNew(arg.wa_Name);
    IDOS->CurrentDir(old);
    if (!dropped) {
        ShowError(iw, IDOS->IoErr());
        return;
    }
    const bool shift = ReadQualifier() & 3;
    std::string kept;
    if (shift) {
        if (auto *t = reinterpret_cast<STRPTR>(IIntuition->IDoMethod(iw->gadgets[21], GM_TEXTEDITOR_ExportText))) {
            kept = t;
            IExec->FreeVec(t);
        }
    }
    ShowToolTypes(iw, dropped->do_ToolTypes);
    if (shift) {
        // The old lines go after the dropped ones.
        std::string text;
        if (auto *t = reinterpret_cast<STRPTR>(IIntuition->IDoMethod(iw->gadgets[21], GM_TEXTEDITOR_ExportText))) {
            text = t;
            IExec->FreeVec(t);
        }
        if (!text.empty()) text += '\n';
        text += kept + "\n";
        SetGadget(iw, 21, GA_TEXTEDITOR_Contents, ULONG(text.c_str()));
    }
    IIcon->FreeDiskObject(dropped);
}

void DropDefaultTool(InfoWindow *iw, const WBArg &arg) {
    char drawer[257];
    if (!IDOS->NameFromLock(arg.wa_Lock, drawer, sizeof drawer)) {
        ShowError(iw, IDOS->IoErr());
        return;
    }
    const TagItem tags[] = {{GETFILE_Drawer, ULONG(drawer)}, {GETFILE_File, ULONG(arg.wa_Name)}, {TAG_DONE, 0}};
    SetGadgetTags(iw, 20, tags);
}

void DropComment(InfoWindow *iw, const WBArg &arg) {
    BPTR old = IDOS->CurrentDir(arg.wa_Lock);
    BPTR lock = IDOS->Lock(arg.wa_Name, SHARED_LOCK);
    IDOS->CurrentDir(old);
    if (!lock) return;
    FileInfoBlock fib;
    if (IDOS->Examine(lock, &fib)) {
        static char comment[84];
        IUtility->Strlcpy(comment, fib.fib_Comment, sizeof comment);
        SetGadget(iw, 11, STRINGA_TextVal, ULONG(comment));
    }
    IDOS->UnLock(lock);
}

void DropName(InfoWindow *iw, const WBArg &arg) {
    char path[257];
    if (!FullPath(arg.wa_Lock, arg.wa_Name, path, sizeof path)) {
        IIntuition->DisplayBeep(iw->screen);
        return;
    }
    BPTR lock = IDOS->Lock(path, SHARED_LOCK);
    if (!lock) {
        IIntuition->DisplayBeep(iw->screen);
        return;
    }
    BPTR parent = IDOS->ParentDir(lock);
    const bool sameDrawer = parent && IDOS->SameLock(parent, iw->lock) == LOCK_SAME;
    static char name[109];
    if (sameDrawer) {
        IIntuition->DisplayBeep(iw->screen);
    } else if (!parent) {
        IDOS->NameFromLock(lock, name, sizeof name);
        if (char *colon = strchr(name, ':')) *colon = 0;
        SetGadget(iw, 5, STRINGA_TextVal, ULONG(name));
    } else {
        IUtility->Strlcpy(name, IDOS->FilePart(path), sizeof name);
        SetGadget(iw, 5, STRINGA_TextVal, ULONG(name));
    }
    IDOS->UnLock(parent);
    IDOS->UnLock(lock);
}

// The first dropped icon's images go into the shown icon.
void DropImage(InfoWindow *iw, const WBArg &arg) {
    char path[257];
    LONG error = ERROR_LINE_TOO_LONG;
    DiskObject *dropped = nullptr;
    if (FullPath(arg.wa_Lock, arg.wa_Name, path, sizeof path))
        dropped = IIcon->GetIconTags(path, ICONGETA_FailIfUnavailable, FALSE, ICONA_ErrorCode, ULONG(&error), TAG_DONE);
    DiskObject *copy = dropped ? DuplicateIcon(iw->diskObject, dropped, iw->screen, &error) : nullptr;
    if (dropped) IIcon->FreeDiskObject(dropped);
    if (!copy) {
        ShowError(iw, error);
        return;
    }
    ReplaceShownIcon(iw, copy);
    iw->imageReplaced = FALSE;
}

} // namespace

void HandleWindowDrop(InfoWindow *iw, const AppMessage *msg) {
    // The desktop names the zone of a drop on our registration; other drops are placed
    // by their position.
    const Zone zone = msg->am_ID == kAppWindowID && msg->am_DropZoneID <= ZoneName
                          ? Zone(msg->am_DropZoneID)
                          : ZoneAt(iw, msg->am_MouseX, msg->am_MouseY);
    if (msg->am_NumArgs < 1) return;
    const WBArg &first = msg->am_ArgList[0];
    switch (zone) {
    case ZoneImage: DropImage(iw, first); break;
    case ZoneToolTypes: DropToolTypes(iw, first); break;
    case ZoneDefaultTool: DropDefaultTool(iw, first); break;
    case ZoneComment: DropComment(iw, first); break;
    case ZoneName: DropName(iw, first); break;
    default: HandleDroppedIcons(msg); break;
    }
}

} // namespace iconinfo
