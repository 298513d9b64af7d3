// What wakes an information window: its input, dropped icons, changes on disk, the
// other windows and the program; the gadget and menu commands.
#include "iconinfo.h"
#include <classes/requester.h>
#include <classes/window.h>
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <desktop/quarn.h>
#include <dos/dostags.h>
#include <gadgets/chooser.h>
#include <gadgets/clicktab.h>
#include <gadgets/getfile.h>
#include <gadgets/integer.h>
#include <gadgets/layout.h>
#include <interfaces/rivet.h>
#include <interfaces/gadtools.h>
#include <interfaces/dos.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/quarn.h>
#include <interfaces/utility.h>
#include <intuition/gadgetclass.h>
#include <intuition/intuition.h>
#include <libraries/gadtools.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>
#include <tavro/quiet_requesters.h>

namespace iconinfo {
namespace {

void SignalNeighbour(InfoWindow *iw, bool next) {
    IExec->ObtainSemaphore(&gProgram.listSemaphore);
    MinNode *n = next ? iw->node.mln_Succ : iw->node.mln_Pred;
    if (n->mln_Succ && n->mln_Pred) IExec->Signal(reinterpret_cast<InfoWindow *>(n)->task, SIGBREAKF_CTRL_F);
    IExec->ReleaseSemaphore(&gProgram.listSemaphore);
}

void CloseOthers(InfoWindow *iw) {
    IExec->ObtainSemaphore(&gProgram.listSemaphore);
    for (MinNode *n = gProgram.infoWindows.mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (n != &iw->node) IExec->Signal(reinterpret_cast<InfoWindow *>(n)->task, SIGBREAKF_CTRL_C);
    IExec->ReleaseSemaphore(&gProgram.listSemaphore);
}

void QueryVersionButton(InfoWindow *iw) {
    SetBusy(iw, true);
    if (!QueryVersion(iw->path, iw->versionText, sizeof iw->versionText))
        IUtility->Strlcpy(iw->versionText, Text(123), sizeof iw->versionText);
    const TagItem v[] = {{GA_Text, ULONG(iw->versionText)}, {GA_ReadOnly, TRUE}, {TAG_DONE, 0}};
    SetGadgetTags(iw, 29, v);
    SetBusy(iw, false);
}

void RunObject(InfoWindow *iw) {
    const UBYTE type = iw->diskObject->do_Type;
    if (type == WBDISK || type == WBDRAWER) {
        IQuarn->OpenQuarnObject(iw->name[0] ? iw->name : iw->path, TAG_DONE);
        return;
    }
    char quoted[480], command[512];
    if (!QuoteArgument(iw->name, quoted, sizeof quoted)) return;
    snprintf(command, sizeof command, "c:qnrun %s", quoted);
    BPTR nil = IDOS->Open("NIL:", MODE_NEWFILE);
    IDOS->SystemTags(command, SYS_Input, nil, SYS_Output, 0, TAG_DONE);
    if (nil) IDOS->Close(nil);
}

void VersionMenu(InfoWindow *iw) {
    char text[513];
    if (!VersionOutput(iw->path, text, sizeof text)) {
        ShowError(iw, IDOS->IoErr() ? IDOS->IoErr() : ERROR_OBJECT_NOT_FOUND);
        return;
    }
    Message(iw, REQIMAGE_INFO, text, Text(86), "Version...");
}

// "Show clip...": the BEHOLDER viewer on the clipboard, started to run beside us.
void ShowClip(InfoWindow *iw) {
    char viewer[300], command[300];
    CONST_STRPTR beholder = Option(ArgBeholder);
    if (!beholder || !QuoteArgument(beholder, viewer, sizeof viewer) ||
        snprintf(command, sizeof command, "%s CLIPBOARD", viewer) >= int(sizeof command)) {
        ShowError(iw, ERROR_LINE_TOO_LONG);
        return;
    }
    // A viewer named by a path that is not there cannot be started: that is said here,
    // since the run beside us would fail where nobody sees it.
    if (strchr(beholder, ':') || strchr(beholder, '/')) {
        BPTR viewerLock = IDOS->Lock(beholder, SHARED_LOCK);
        if (!viewerLock) {
            ShowError(iw, IDOS->IoErr() ? IDOS->IoErr() : ERROR_OBJECT_NOT_FOUND);
            return;
        }
        IDOS->UnLock(viewerLock);
    }
    BPTR nil = IDOS->Open("NIL:", MODE_NEWFILE);
    if (IDOS->SystemTags(command, SYS_Asynch, TRUE, SYS_Input, nil, SYS_Output, 0, TAG_DONE) != 0) {
        ShowError(iw, IDOS->IoErr() ? IDOS->IoErr() : ERROR_OBJECT_NOT_FOUND);
        if (nil) IDOS->Close(nil);
    }
}

// "Glyphsmith...": the icon editor opened by the desktop with the object.
void OpenIconEditor(InfoWindow *iw) {
    CONST_STRPTR editor = Option(ArgGlyphsmith);
    if (!editor) return;
    if (!IQuarn->OpenQuarnObject(editor, QNOPENA_ArgLock, ULONG(iw->lock), QNOPENA_ArgName,
                                 ULONG(iw->name[0] ? iw->name : "Disk"), TAG_DONE))
        ShowError(iw, IDOS->IoErr() ? IDOS->IoErr() : ERROR_OBJECT_NOT_FOUND);
}

// The page group shows the chosen page: the window takes in its gadgets, the drop zones
// and the tool types menu follow.
void ShowPage(InfoWindow *iw, ULONG page) {
    if (iw->gadgets[32] && iw->window)
        iw->classes.ilayout->SetPageGadgetAttrs(reinterpret_cast<Gadget *>(iw->gadgets[32]), iw->gadgets[32], iw->window,
                                                nullptr, PAGE_Current, page, TAG_DONE);
    RelayoutWindow(iw);
    RegisterDropZones(iw);
    UpdateMenuStates(iw);
}

void ReadIconAgain(InfoWindow *iw, LONG &close, bool objectChangedToo) {
    DiskObject *fresh = IIcon->GetIconTags(iw->name[0] ? iw->name : "Disk", ICONGETA_FailIfUnavailable, FALSE,
                                           ICONGETA_Screen, ULONG(iw->screen), TAG_DONE);
    if (!fresh) return;
    if (fresh->do_Type != iw->diskObject->do_Type) {
        // Another kind of icon: the window is built again for it.
        CloseInfoWindow(iw);
        IIcon->FreeDiskObject(iw->diskObject);
        iw->diskObject = fresh;
        if (!(iw->windowObject = BuildWindow(iw)) || !FillWindow(iw) || !OpenInfoWindow(iw)) close = -2;
        return;
    }
    ReplaceShownIcon(iw, fresh);
    if (!objectChangedToo) {
        // The icon page comes forward with what changed.
        if (iw->gadgets[31] && GetGadget(iw, 31, CLICKTAB_Current) != 1) {
            SetGadget(iw, 31, CLICKTAB_Current, 1);
            ShowPage(iw, 1);
        }
        ShowToolTypes(iw, fresh->do_ToolTypes);
        SetGadget(iw, 9, INTEGER_Number, ULONG(fresh->do_StackSize));
        SetGadget(iw, 20, GETFILE_FullFile, ULONG(fresh->do_DefaultTool ? fresh->do_DefaultTool : ""));
        ShowIconFields(iw);
    }
}

// A volume's root: write-protected with a passkey (none for an empty one), or opened
// again with it. No key is kept here.
void LockOrUnlockVolume(InfoWindow *iw) {
    if (!iw->volumeRoot) return;
    char volume[128];
    if (!IDOS->NameFromLock(iw->lock, volume, sizeof volume) || !IDOS->Info(iw->lock, &iw->volumeInfo)) return;
    char bare[128];
    IUtility->Strlcpy(bare, volume, sizeof bare);
    if (char *colon = strchr(bare, ':')) *colon = 0;
    bool ok = true;
    ULONG key = 0;
    if (iw->volumeInfo.id_DiskState == ID_WRITE_PROTECTED) {
        if (!IDOS->WriteProtect(volume, DOSFALSE, 0)) {
            char text[256];
            FormatText(text, sizeof text, Text(149), bare);
            ok = AskPasskey(iw, &key, REQTYPE_STRING, Text(148), text) && IDOS->WriteProtect(volume, DOSFALSE, key);
        }
    } else if (AskPasskey(iw, &key, REQTYPE_STRINGEMPTY, Text(150), Text(151))) {
        ULONG again = 0;
        if (key == 0) ok = IDOS->WriteProtect(volume, DOSTRUE, 0);
        else ok = AskPasskey(iw, &again, REQTYPE_STRINGEMPTY, Text(150), Text(152)) && again == key &&
                  IDOS->WriteProtect(volume, DOSTRUE, key);
    }
    if (!ok) IIntuition->DisplayBeep(iw->screen);
    if (IDOS->Info(iw->lock, &iw->volumeInfo)) {
        const LONG state = iw->volumeInfo.id_DiskState;
        ShowFormatted(iw, 14, "%s", Text(state == ID_WRITE_PROTECTED ? 14 : state == ID_VALIDATING ? 15 : 16));
        if (iw->window && iw->gadgets[14])
            IIntuition->RefreshGList(reinterpret_cast<Gadget *>(iw->gadgets[14]), iw->window, nullptr, 1);
    }
}

// The window filled again; a new default-icon type gets the menus built again.
void RefreshAfterChange(InfoWindow *iw) {
    IExec->SetSignal(0, SIGBREAKF_CTRL_E);
    if (!FillWindow(iw)) return;
    char type[30];
    IdentifyDefaultIconType(iw, type, sizeof type);
    if (IUtility->Stricmp(type, iw->defaultIconType) != 0 && iw->windowObject) {
        Menu *old = iw->menuStrip;
        APTR oldInfo = iw->visualInfo;
        iw->menuStrip = nullptr;
        iw->visualInfo = nullptr;
        if (BuildMenus(iw)) {
            IIntuition->SetAttrs(iw->windowObject, WINDOW_MenuStrip, ULONG(iw->menuStrip), TAG_DONE);
            if (old) IGadTools->FreeMenus(old);
            if (oldInfo) IGadTools->FreeVisualInfo(oldInfo);
            UpdateMenuStates(iw);
        } else {
            if (iw->menuStrip) IGadTools->FreeMenus(iw->menuStrip);
            if (iw->visualInfo) IGadTools->FreeVisualInfo(iw->visualInfo);
            iw->menuStrip = old;
            iw->visualInfo = oldInfo;
        }
    }
    RelayoutWindow(iw);
}

void Menu(InfoWindow *iw, ULONG number, LONG &close) {
    bool shut = false;
    switch (number) {
    case 20: close = 1; break;
    case 100:
        if (Save(iw, iw->name, false)) close = 1;
        break;
    case 128: SaveAsDefaultType(iw); break;
    case 101:
        if (SaveAsDefaultIcon(iw)) close = 1;
        break;
    case 102: LoadDefaultIcon(iw, close); break;
    case 103:
        DeleteIcon(iw, &shut);
        if (shut) close = 1;
        break;
    case 105: SignalNeighbour(iw, true); break;
    case 106: SignalNeighbour(iw, false); break;
    case 111: VersionMenu(iw); break;
    case 73: ShowClip(iw); break;
    case 74: OpenIconEditor(iw); break;
    case 19: {
        char text[256];
        snprintf(text, sizeof text, Text(154), "iconinfo 53.12", "2012", "the TavroOS team");
        Message(iw, REQIMAGE_INFO, text);
        break;
    }
    case 76: case 77: case 78: case 79: case 80: case 81: ToolTypesMenu(iw, number); break;
    case 64: case 65: case 66: case 67: case 68: case 69: case 70: case 83: case 84: case 85: case 113: case 114:
    case 117: ImageMenu(iw, number); break;
    case 6: case 7: case 8: case 9: case 10: ConvertType(iw, number - 5, close); break;
    default: break;
    }
}

void GadgetUp(InfoWindow *iw, UWORD id, UWORD code, LONG &close) {
    switch (id) {
    case 2:
        if (Save(iw, iw->name, false)) close = 1;
        break;
    case 4: close = 1; break;
    case 12:
        if (iw->diskObject->do_Type == WBDRAWER || iw->diskObject->do_Type == WBGARBAGE) ComputeDrawerSize(iw);
        break;
    case 14: LockOrUnlockVolume(iw); break;
    case 15: RunObject(iw); break;
    case 20:
        if (iw->gadgets[20] && iw->window)
            IIntuition->IDoMethod(iw->gadgets[20], GFILE_REQUEST, ULONG(iw->window));
        break;
    case 24: SetGadget(iw, 25, GA_Disabled, code == 0); break;
    case 27:
        SetGadget(iw, 26, GA_Disabled, !GetGadget(iw, 27, GA_Selected));
        if (GetGadget(iw, 27, GA_Selected) && iw->gadgets[26] && iw->window)
            IIntuition->ActivateGadget(reinterpret_cast<Gadget *>(iw->gadgets[26]), iw->window, nullptr);
        break;
    case 28: {
        auto *tools = reinterpret_cast<CONST_STRPTR *>(gProgram.arguments[ArgTools]);
        ULONG k = 0;
        for (; tools && tools[k] && k < code; k++) {}
        if (tools && tools[k]) SetGadget(iw, 20, GETFILE_FullFile, ULONG(tools[k]));
        break;
    }
    case 29: QueryVersionButton(iw); break;
    case 31: ShowPage(iw, code); break;
    default: break;
    }
}

void WindowInput(InfoWindow *iw, LONG &close) {
    WORD code = 0;
    ULONG result;
    while ((result = IIntuition->IDoMethod(iw->windowObject, WM_HANDLEINPUT, ULONG(&code))) != WMHI_LASTMSG) {
        switch (result & WMHI_CLASSMASK) {
        case WMHI_CLOSEWINDOW:
            if (gProgram.closeAll) {
                CloseOthers(iw);
                gProgram.closeAll = FALSE;
            }
            close = 1;
            break;
        case WMHI_RAWKEY: {
            const UWORD key = UWORD(result & WMHI_KEYMASK);
            if (key == 0x45) {
                if (gProgram.closeAll) {
                    CloseOthers(iw);
                    gProgram.closeAll = FALSE;
                }
                close = 1;
            }
            break;
        }
        case WMHI_NEWSIZE: RegisterDropZones(iw); break;
        case WMHI_GADGETUP: GadgetUp(iw, UWORD(result & WMHI_GADGETMASK), UWORD(code), close); break;
        case WMHI_MENUPICK: {
            UWORD pick = UWORD(result & WMHI_MENUMASK);
            while (pick != MENUNULL && !close && iw->menuStrip) {
                MenuItem *item = IIntuition->ItemAddress(iw->menuStrip, pick);
                if (!item) break;
                const UWORD next = item->NextSelect;
                struct Menu *strip = iw->menuStrip;
                Menu(iw, ULONG(GTMENUITEM_USERDATA(item)), close);
                if (iw->menuStrip != strip) break; // the window was built again
                pick = next;
            }
            break;
        }
        default: break;
        }
        if (close || !iw->windowObject) break;
    }
}

} // namespace

ULONG WindowInputHook(Hook *hook, APTR, APTR message) {
    auto *iw = static_cast<InfoWindow *>(hook->h_Data);
    auto *im = static_cast<IntuiMessage *>(message);
    if (!iw || !im) return 0;
    switch (im->Class) {
    case IDCMP_DISKREMOVED:
    case IDCMP_DISKINSERTED: {
        if (im->Class == IDCMP_DISKINSERTED && Switch(ArgAutoClose)) break;
        // No "insert volume" requesters while the volume is looked at again.
        tavro::QuietRequesters quiet;
        if (FillWindow(iw)) RelayoutWindow(iw);
        break;
    }
    case IDCMP_RAWKEY:
        if (im->Code == 0x67) gProgram.closeAll = TRUE;
        else if (im->Code == 0xE7) gProgram.closeAll = FALSE;
        break;
    case IDCMP_MOUSEBUTTONS:
        if (im->Code == SELECTDOWN) {
            auto *g = reinterpret_cast<Gadget *>(iw->gadgets[15]);
            if (g && (g->Flags & GFLG_SELECTED) && iw->window) {
                g->Flags &= ~GFLG_SELECTED;
                IIntuition->RefreshGList(g, iw->window, nullptr, 1);
            }
        }
        break;
    case IDCMP_INTUITICKS:
        if (iw->refreshTicks > 0 && --iw->refreshTicks == 0) RefreshAfterChange(iw);
        break;
    default: break;
    }
    return 0;
}

LONG HandleEvents(InfoWindow *iw, ULONG signals) {
    LONG close = 0;
    ULONG windowSignals = 0;
    if (iw->windowObject) IIntuition->GetAttr(WINDOW_SigMask, iw->windowObject, &windowSignals);
    if (signals & windowSignals) WindowInput(iw, close);
    if (iw->appPort && (signals & (1UL << iw->appPort->mp_SigBit))) {
        SetBusy(iw, true);
        while (::Message *m = IExec->GetMsg(iw->appPort)) {
            HandleWindowDrop(iw, reinterpret_cast<AppMessage *>(m));
            IExec->ReplyMsg(m);
        }
        SetBusy(iw, false);
    }
    if (iw->toggleSignal >= 0 && (signals & (1UL << iw->toggleSignal))) ChangeLines(iw, true, 2);
    if (signals & SIGBREAKF_CTRL_C) close = 1;
    if (!close && (signals & SIGBREAKF_CTRL_D)) ReadIconAgain(iw, close, signals & SIGBREAKF_CTRL_E);
    if (!close && (signals & SIGBREAKF_CTRL_E)) {
        // The writer gets five seconds to finish: counted in the window's ticks while it
        // is active (the window stays usable), else waited for here.
        bool deferred = false;
        for (int round = 5; round > 0 && !deferred; round--) {
            if (iw->window && (iw->window->Flags & WFLG_WINDOWACTIVE)) {
                iw->refreshTicks = round * 10;
                deferred = true;
            } else {
                IDOS->Delay(50);
            }
        }
        if (!deferred) RefreshAfterChange(iw);
    }
    if (!close && (signals & SIGBREAKF_CTRL_F) && iw->window) {
        IIntuition->WindowToFront(iw->window);
        IIntuition->ActivateWindow(iw->window);
    }
    return close;
}

} // namespace iconinfo
