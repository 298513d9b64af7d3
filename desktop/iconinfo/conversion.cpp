// The "Icon image" and "Type" menus: the shown icon's images replaced, converted,
// exported and read again, its frameless setting, and its type.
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
#include <dos/dostags.h>
#include <proto/exec.h>
#include <cstdio>
#include <initializer_list>

namespace iconinfo {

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

namespace {

bool ShowsSelected(InfoWindow *iw) {
    auto *g = reinterpret_cast<Gadget *>(iw->gadgets[15]);
    return g && (g->Flags & GFLG_SELECTED);
}

// A new icon from a conversion shown, or its error; `replaced` tells whether the image
// came from a picture.
void Take(InfoWindow *iw, DiskObject *icon, LONG error, bool replaced) {
    if (!icon) {
        ShowError(iw, error);
        return;
    }
    ReplaceShownIcon(iw, icon);
    iw->imageReplaced = replaced;
}

void FromPicture(InfoWindow *iw, CONST_STRPTR file, bool fresh) {
    LONG error = 0;
    DiskObject *icon = ImageToIcon(iw, file, fresh, ShowsSelected(iw) ? 1 : 0, &error);
    Take(iw, icon, error, true);
}

// "Image to icon": the IMAGE2ICON converter when one is named, else the object's own
// picture made the icon's only image.
void ImageToIconMenu(InfoWindow *iw) {
    const UBYTE type = iw->diskObject->do_Type;
    if (type != WBTOOL && type != WBPROJECT) {
        ShowError(iw, ERROR_OBJECT_WRONG_TYPE);
        return;
    }
    CONST_STRPTR converter = Option(ArgImage2Icon);
    if (!converter || !converter[0]) {
        FromPicture(iw, iw->name, true);
        return;
    }
    char tool[300], object[300], command[512];
    CONST_STRPTR options = Option(ArgImage2IconOpts);
    if (!QuoteArgument(converter, tool, sizeof tool) || !QuoteArgument(iw->name, object, sizeof object) ||
        snprintf(command, sizeof command, "%s %s %s\n", tool, object, options ? options : "") >= int(sizeof command)) {
        ShowError(iw, ERROR_LINE_TOO_LONG);
        return;
    }
    if (IDOS->SystemTags(command, NP_StackSize, 8192, SYS_Input, 0, SYS_Output, 0, TAG_DONE) != 0)
        ShowError(iw, IDOS->IoErr() ? IDOS->IoErr() : ERROR_OBJECT_NOT_FOUND);
}

} // namespace

void ImageMenu(InfoWindow *iw, ULONG number) {
    DiskObject *icon = iw->diskObject;
    SetBusy(iw, true);
    switch (number) {
    case 64: {
        LONG error = 0;
        DiskObject *def = DefaultIconFor(iw->path, icon->do_Type, &error);
        DiskObject *copy = def ? DuplicateIcon(icon, def, iw->screen, &error) : nullptr;
        if (def) IIcon->FreeDiskObject(def);
        Take(iw, copy, error, false);
        break;
    }
    case 65:
        if (LONG error = WriteIconPicture(nullptr, icon, iw->screen, ShowsSelected(iw) ? 1 : 0)) ShowError(iw, error);
        else iw->modified = TRUE;
        break;
    case 66: FromPicture(iw, nullptr, false); break;
    case 68: {
        char file[512];
        IUtility->Strlcpy(file, iw->loadPath, sizeof file);
        if (RequestFile(iw, Text(68) + 2, file, sizeof file, nullptr, false)) FromPicture(iw, file, false);
        break;
    }
    case 69: {
        char file[512];
        IUtility->Strlcpy(file, iw->savePath, sizeof file);
        if (RequestFile(iw, Text(69) + 2, file, sizeof file, nullptr, true))
            if (LONG error = WriteIconPicture(file, icon, iw->screen, ShowsSelected(iw) ? 1 : 0)) ShowError(iw, error);
        break;
    }
    case 83: case 84: case 85: {
        LONG error = 0;
        Take(iw, ConvertToPaletteMapped(icon, iw->screen, int(number - 83), &error), error, iw->imageReplaced);
        break;
    }
    case 114: ImageToIconMenu(iw); break;
    case 113:
        if (LONG error = SwapFirstPlanes(icon)) ShowError(iw, error);
        else {
            RedrawIcon(iw);
            iw->modified = TRUE;
        }
        break;
    case 117:
        IIcon->IconControl(icon, ICONCTRLA_SetImageData2, 0, TAG_DONE);
        IIcon->LayoutIconA(icon, iw->screen, nullptr);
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
        LONG error = 0;
        DiskObject *stored = IIcon->GetIconTags(iw->name[0] ? iw->name : "Disk", ICONGETA_FailIfUnavailable, FALSE,
                                                ICONA_ErrorCode, ULONG(&error), TAG_DONE);
        DiskObject *copy = stored ? DuplicateIcon(icon, stored, iw->screen, &error) : nullptr;
        if (stored) IIcon->FreeDiskObject(stored);
        Take(iw, copy, error, false);
        break;
    }
    default: break;
    }
    SetBusy(iw, false);
}

} // namespace iconinfo
