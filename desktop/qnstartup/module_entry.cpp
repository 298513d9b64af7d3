// One module of the list: its start priority, its list-view entry (whose looks tell
// whether the module and a project's default tool can be found) and the start options
// its icon asks for.
#include "qnstartup_private.h"
#include <desktop/desktop.h>
#include <gadgets/listbrowser.h>
#include <interfaces/dos.h>
#include <interfaces/graphics.h>
#include <interfaces/icon.h>
#include <interfaces/rivet.h>
#include <interfaces/utility.h>
#include <intuition/intuition.h>
#include <proto/exec.h>
#include <cstring>

namespace qnstartup {

LONG GetModulePriority(QNStartupIFace *, const ULONG *settings) {
    return settings ? LONG(BYTE(*settings & QNSM_PRIORITY_MASK)) : 0;
}

namespace {

bool Listed(List *list, CONST_STRPTR name) {
    for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        STRPTR text = nullptr;
        IListBrowser->GetListBrowserNodeAttrs(n, LBNA_Column, 0, LBNCA_Text, &text, TAG_DONE);
        if (text && IUtility->Stricmp(text, name) == 0) return true;
    }
    return false;
}

struct Looks {
    LONG pen = -1; // no custom pen
    bool checkBox = true;
};

// Its own icon, else the default one of an object that is there: a name that is
// neither has no icon at all.
DiskObject *FetchIcon(CONST_STRPTR name) {
    if (DiskObject *own = IIcon->GetDiskObject(name)) return own;
    BPTR lock = IDOS->Lock(name, SHARED_LOCK);
    if (!lock) return nullptr;
    IDOS->UnLock(lock);
    return IIcon->GetDiskObjectNew(name);
}

// What the module's icon tells of it; may mark a project without its tool disabled.
Looks LooksOf(CONST_STRPTR name, ULONG *settings) {
    Looks looks;
    DiskObject *icon = FetchIcon(name);
    if (!icon) return Looks{QNSTARTUP_PEN_MISSING, false};
    if (icon->do_Type == WBTOOL) {
        BPTR own = IDOS->Lock(name, SHARED_LOCK);
        if (own) IDOS->UnLock(own);
        else looks = Looks{QNSTARTUP_PEN_MISSING, false};
    } else if (icon->do_Type == WBPROJECT) {
        BPTR tool = 0;
        const bool found = icon->do_DefaultTool && icon->do_DefaultTool[0] &&
                           SearchCommand(icon->do_DefaultTool, &tool) == 0;
        if (tool) IDOS->UnLock(tool);
        if (!found) {
            *settings |= QNSM_DISABLED;
            looks = Looks{QNSTARTUP_PEN_NO_TOOL, false};
        }
    }
    IIcon->FreeDiskObject(icon);
    return looks;
}

} // namespace

ULONG AddStartupModule(QNStartupIFace *self, Window *window, List *list, CONST_STRPTR name, ULONG *settings) {
    if (!name || !name[0] || !list || !settings) return 0;
    // The list file holds names up to the limit; a longer one could not be read back.
    if (strlen(name) > QNSTARTUP_MAX_NAME) return 0;
    if (Listed(list, name)) return 0;
    const Looks looks = LooksOf(name, settings);
    Node *node = IListBrowser->AllocListBrowserNode(
        1, LBNA_Column, 0, LBNCA_CopyText, TRUE, LBNCA_Text, name, looks.pen >= 0 ? LBNCA_FGPen : TAG_IGNORE,
        looks.pen, LBNA_CheckBox, looks.checkBox ? TRUE : FALSE, LBNA_Checked,
        (*settings & QNSM_DISABLED) ? FALSE : TRUE, LBNA_UserData, *settings, TAG_DONE);
    if (!node) return 0;
    node->ln_Pri = BYTE(GetModulePriority(self, settings));
    // Enqueue puts it after every entry of higher or equal priority: start order.
    IExec->Enqueue(list, node);
    if (!window) return 1;
    const size_t length = strlen(name);
    return ULONG(UWORD(IGraphics->TextLength(window->RPort, name, UWORD(length > 0xFFFF ? 0xFFFF : length))));
}

ULONG GetModuleToolTypes(QNStartupIFace *, CONST_STRPTR name) {
    if (!name || !name[0]) return 0;
    DiskObject *icon = IIcon->GetDiskObject(name);
    if (!icon) return 0;
    ULONG settings = 0;
    auto types = const_cast<CONST_STRPTR const *>(icon->do_ToolTypes);
    if (types && IIcon->FindToolType(types, "DONOTWAIT")) settings |= QNSM_DONOTWAIT;
    if (CONST_STRPTR pri = types ? IIcon->FindToolType(types, "STARTPRI") : nullptr) {
        LONG value = 0;
        if (IDOS->StrToLong(pri, &value) < 0) value = 0;
        settings |= ULONG(value) & QNSM_PRIORITY_MASK;
    }
    IIcon->FreeDiskObject(icon);
    return settings;
}

} // namespace qnstartup
