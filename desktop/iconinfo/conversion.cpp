// Changes of the shown icon's images: colours 1 and 2 swapped in the old planar way, the
// selected image dropped, the frameless setting, the image read again from its file.
#include "iconinfo.h"
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <interfaces/dos.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/quarn.h>
#include <interfaces/utility.h>
#include <desktop/quarn.h>
#include <intuition/gadgetclass.h>
#include <intuition/intuition.h>
#include <libraries/gadtools.h>
#include <proto/exec.h>
#include <initializer_list>

namespace iconinfo {

// Planes 0 and 1 of both images exchanged, which swaps colours 1 and 2.
LONG SwapFirstPlanes(DiskObject *icon) {
    auto *first = static_cast<Image *>(icon->do_Gadget.GadgetRender);
    if (!first || !first->ImageData) return ERROR_OBJECT_WRONG_TYPE;
    for (Image *img : {first, static_cast<Image *>(icon->do_Gadget.SelectRender)}) {
        if (!img || !img->ImageData) continue;
        if (img->Depth < 2) return ERROR_OBJECT_WRONG_TYPE;
        const ULONG words = ULONG((img->Width + 15) / 16) * ULONG(img->Height);
        UWORD *plane0 = img->ImageData, *plane1 = img->ImageData + words;
        for (ULONG k = 0; k < words; k++) {
            const UWORD t = plane0[k];
            plane0[k] = plane1[k];
            plane1[k] = t;
        }
    }
    return 0;
}

namespace {

void RedrawIcon(InfoWindow *iw) {
    if (iw->window && iw->gadgets[15])
        IIntuition->RefreshGList(reinterpret_cast<Gadget *>(iw->gadgets[15]), iw->window, nullptr, 1);
}

} // namespace

bool ConvertIconType(InfoWindow *iw, DiskObject *icon, ULONG type) {
    if (type < WBDISK || type > WBGARBAGE) return false;
    LONG stack = 16384;
    IQuarn->QuarnControl(nullptr, QNCTRL_GetDefaultStackSize, ULONG(&stack), TAG_DONE);
    if (type == WBDISK || type == WBDRAWER || type == WBGARBAGE) {
        DiskObject *source = IIcon->GetIconTags(nullptr, ICONGETA_GetDefaultType, type, TAG_DONE);
        if (!source || !source->do_DrawerData) {
            if (source) IIcon->FreeDiskObject(source);
            return false;
        }
        if (iw->drawerSource) IIcon->FreeDiskObject(iw->drawerSource);
        iw->drawerSource = source;
        icon->do_DrawerData = source->do_DrawerData;
        icon->do_DefaultTool = nullptr;
        icon->do_ToolWindow = nullptr;
        icon->do_StackSize = stack;
        if (type == WBDISK) icon->do_ToolTypes = nullptr;
    } else if (type == WBTOOL) {
        icon->do_DrawerData = nullptr;
        icon->do_StackSize = stack;
    } else {
        static char empty[] = "";
        icon->do_DrawerData = nullptr;
        icon->do_ToolWindow = nullptr;
        icon->do_DefaultTool = empty;
    }
    icon->do_Type = UBYTE(type);
    return true;
}

void ConvertType(InfoWindow *iw, ULONG newType, LONG &close) {
    DiskObject *icon = iw->diskObject;
    if (newType == icon->do_Type) return;
    if (icon->do_Type != WBDISK) {
        char text[256];
        IUtility->SNPrintf(text, sizeof text, Text(107), TypeName(icon->do_Type), TypeName(newType));
        if (AskYesNo(iw, "iconinfo", text) != 1) {
            // The Type menu's check mark goes back to the current type.
            for (Menu *m = iw->menuStrip; m; m = m->NextMenu)
                for (MenuItem *i = m->FirstItem; i; i = i->NextItem) {
                    const ULONG n = ULONG(GTMENUITEM_USERDATA(i));
                    if (n >= 6 && n <= 10) i->Flags = (n - 5 == icon->do_Type) ? (i->Flags | CHECKED) : (i->Flags & ~CHECKED);
                }
            return;
        }
    }
    if (!ConvertIconType(iw, icon, newType)) return;
    static char firstTool[512];
    if (auto *tools = reinterpret_cast<CONST_STRPTR *>(gProgram.arguments[ArgTools]); tools && tools[0] && newType == WBPROJECT) {
        IUtility->Strlcpy(firstTool, tools[0], sizeof firstTool);
        icon->do_DefaultTool = firstTool;
    }
    CloseInfoWindow(iw);
    if (!(iw->windowObject = BuildWindow(iw)) || !FillWindow(iw) || !OpenInfoWindow(iw)) close = -2;
    iw->modified = TRUE;
}

void ImageMenu(InfoWindow *iw, ULONG number) {
    DiskObject *icon = iw->diskObject;
    SetBusy(iw, true);
    switch (number) {
    case 113:
        if (LONG error = SwapFirstPlanes(icon)) ShowError(iw, error);
        else {
            RedrawIcon(iw);
            iw->modified = TRUE;
        }
        break;
    case 117:
        icon->do_Gadget.SelectRender = nullptr;
        RedrawIcon(iw);
        UpdateMenuStates(iw);
        iw->modified = TRUE;
        break;
    case 70: {
        bool checked = false;
        for (Menu *m = iw->menuStrip; m; m = m->NextMenu)
            for (MenuItem *i = m->FirstItem; i; i = i->NextItem)
                if (ULONG(GTMENUITEM_USERDATA(i)) == 70) checked = i->Flags & CHECKED;
        IIcon->IconControl(icon, ICONCTRLA_SetFrameless, checked, TAG_DONE);
        RelayoutWindow(iw);
        RedrawIcon(iw);
        iw->modified = TRUE;
        break;
    }
    case 67: {
        // The icon file read again: its images are shown, the window's fields stay.
        DiskObject *fresh = IIcon->GetIconTags(iw->name[0] ? iw->name : "Disk", ICONGETA_FailIfUnavailable, FALSE,
                                               ICONGETA_Screen, ULONG(iw->screen), TAG_DONE);
        if (!fresh) {
            ShowError(iw, IDOS->IoErr());
            break;
        }
        SetGadget(iw, 15, GA_UserData, ULONG(fresh));
        IIcon->FreeDiskObject(iw->diskObject);
        iw->diskObject = fresh;
        iw->imageReplaced = FALSE;
        RedrawIcon(iw);
        UpdateMenuStates(iw);
        break;
    }
    default: break;
    }
    SetBusy(iw, false);
}

} // namespace iconinfo
