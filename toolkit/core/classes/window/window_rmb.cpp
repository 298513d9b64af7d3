// Window.kel: the menus of the right button and of the pop-up key. An object's context
// menu or the window's menu strip is shown by the pop-up menu plug-in, placed as the
// user's settings ask; the window strip's item list is kept until the strip changes. In
// the platform style the strip is turned into the platform's own menus, which then open
// as if the right button had been pressed on them.
#include "classes/window/window.h"
#include "classes/menu/menus.h"
#include <devices/input.h>
#include <devices/inputevent.h>
#include <interfaces/input.h>
#include <libraries/gadtools.h>
#include <proto/commodities.h>
#include <proto/gadtools.h>
#include <proto/intuition.h>
#include <vector>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>

using namespace kel::window;
using kel::menus::FlyRecord;

namespace {

constexpr ULONG kStyleItem = 216, kBarBehaviourItem = 218, kPopupBehaviourItem = 219, kContextPlacementItem = 220;
enum MenuStyle : LONG { kNoMenu = -1, kScreenBar = 0, kWindowBar = 1, kBarAtPointer = 2, kPopupAtPointer = 3,
                        kPlatformMenus = 4 };
constexpr ULONG kSettingsWindowMark = 0xe531fa57;
constexpr ULONG kFlatten = 1;
constexpr ULONG kRightAlt = 0x20, kRightCommand = 0x80;
constexpr ULONG kMaxInjected = 10;

// Pop-up menu plug-in tags.
constexpr ULONG kFlyList = 0xad002001, kFlyWidth = 0xad002002, kFlyFrame = 0xad002003, kFlyObject = 0xad002004,
                kFlyX = 0xad002005, kFlyXMode = 0xad002006, kFlyY = 0xad002007, kFlyItem = 0xad002008,
                kFlyYMode = 0xad002009, kFlyKind = 0xad00200b, kFlyApplication = 0xad00200c, kFlyAnchor = 0xad002013,
                kFlyBehaviour = 0xad002014;
constexpr ULONG kBarKind = 1, kPopupKind = 3;

using Tags = std::vector<TagItem>;

// The current qualifier keys from input.device; 0 when it cannot be asked.
UWORD CurrentQualifiers() {
    UWORD qualifiers = 0;
    MsgPort *port = IExec->CreateMsgPort();
    if (!port) return 0;
    if (IORequest *io = IExec->CreateIORequest(port, 32)) {
        if (IExec->OpenDevice("input.device", 0, io, 0) == 0) {
            auto *input = reinterpret_cast<InputIFace *>(
                IExec->GetInterface(reinterpret_cast<Library *>(io->io_Device), "main", 1, nullptr));
            if (input) {
                qualifiers = input->ReadQualifier();
                IExec->DropInterface(reinterpret_cast<Interface *>(input));
            }
            IExec->CloseDevice(io);
        }
        IExec->DeleteIORequest(io);
    }
    IExec->DeleteMsgPort(port);
    return qualifiers;
}

// ---- the platform's menus ----

ULONG pmicount(const FlyRecord *list) {
    ULONG n = 0;
    for (const FlyRecord *r = list; r && r->kind != kel::menus::kFlyEnd; r++) n += 1 + pmicount(r->subList);
    return n;
}

UWORD EntryFlags(const FlyRecord *r, bool title) {
    UWORD flags = 0;
    if (r->flags & kel::menus::kFlyFlagDisabled) flags |= title ? NM_MENUDISABLED : NM_ITEMDISABLED;
    if (title) return flags;
    if (r->flags & kel::menus::kFlyFlagChecked) flags |= CHECKED;
    if (r->flags & kel::menus::kFlyFlagToggle) flags |= CHECKIT | MENUTOGGLE;
    else if (r->flags & kel::menus::kFlyFlagCheckmark) flags |= CHECKIT;
    if (r->shortcut && !kel::menus::IsMarker(r->shortcut) && r->shortcut[0] && r->shortcut[1])
        flags |= NM_COMMANDSTRING;
    return flags;
}

// Writes the entries of the list at that depth (0 titles, 1 items, more sub-items) and
// answers the entry after the last one written.
NewMenu *pmi2n(const FlyRecord *list, NewMenu *out, int depth) {
    for (const FlyRecord *r = list; r && r->kind != kel::menus::kFlyEnd; r++) {
        out->nm_Type = UBYTE(depth == 0 ? NM_TITLE : depth == 1 ? NM_ITEM : NM_SUB);
        out->nm_Label = r->kind == kel::menus::kFlyBar ? NM_BARLABEL : r->label;
        out->nm_CommKey = r->shortcut && !kel::menus::IsMarker(r->shortcut) ? r->shortcut : nullptr;
        out->nm_Flags = EntryFlags(r, depth == 0);
        out->nm_MutualExclude = r->exclude;
        out->nm_UserData = r->item;
        out = pmi2n(r->subList, out + 1, depth + 1);
    }
    return out;
}


bool BuildPlatformMenus(WindowData *d, struct Window *w, const FlyRecord *list, ULONG changeCount) {
    FreePlatformMenus(d, w);
    d->visualInfo = IGadTools->GetVisualInfo(w->WScreen, TAG_DONE);
    const ULONG count = pmicount(list);
    if (d->visualInfo) d->menuMemory = IExec->AllocVec((count + 1) * sizeof(NewMenu), MEMF_SHARED | MEMF_CLEAR);
    if (d->menuMemory) {
        pmi2n(list, static_cast<NewMenu *>(d->menuMemory), 0);
        d->menus = IGadTools->CreateMenusA(static_cast<NewMenu *>(d->menuMemory), nullptr);
    }
    TagItem look[] = {{GTMN_NewLookMenus, TRUE}, {TAG_DONE, 0}};
    if (!d->menus || !IGadTools->LayoutMenusA(d->menus, d->visualInfo, look)) {
        FreePlatformMenus(d, w);
        return false;
    }
    d->menusCount = changeCount;
    return true;
}

// Opens the platform's menus by a right-button press put into the input stream; false
// when they cannot be used now.
bool ShowPlatformMenus(WindowData *d, struct Window *w, const FlyRecord *list, ULONG changeCount, UWORD qualifier) {
    if (d->rightButtonCounter > kMaxInjected || (w->Flags & WFLG_MENUSTATE) || !ICommodities) return false;
    if (!(d->menus && d->menusCount == changeCount) && !BuildPlatformMenus(d, w, list, changeCount)) return false;
    if (w->MenuStrip != d->menus) {
        if (w->MenuStrip) IIntuition->ClearMenuStrip(w);
        IIntuition->SetMenuStrip(w, d->menus);
    }
    w->Flags &= ~WFLG_RMBTRAP;
    InputEvent press{};
    press.ie_Class = IECLASS_RAWMOUSE;
    press.ie_Code = MENUDOWN;
    press.ie_Qualifier = qualifier;
    ICommodities->AddIEvents(&press);
    d->rightButtonCounter++;
    return true;
}

// ---- the pop-up ----

struct Request {
    Object *win;
    WindowData *d;
    struct Window *w;
    IntuiMessage *im;
    bool keyCall;
    LONG x, y;             // the pointer, relative to the window
    Object *context;       // the object whose context menu is shown, or null
    Object *strip;         // the strip shown
    Object *temporary;     // a strip made for the object to fill
    LONG menuX, menuY;     // where the object wants its menu
    FlyRecord *list;
};

Object *StartObject(Request &r) {
    if (!r.keyCall) return r.d->mouseObject;
    Object *active = r.d->activeObject;
    if (!active || !InTree(r.d, active)) return nullptr;
    const KEL_AreaData *a = KEL_AREADATA(active);
    r.x = a->mad_Left, r.y = a->mad_Top + a->mad_Height - 1;
    return active;
}

Object *ContextObject(Object *start) {
    for (Object *o = start; o; o = KEL_NOTIFYDATA(o)->nd_Parent) {
        if (!KEL_AREADATA(o)->mad_ContextMenu) continue;
        return (KEL_AREADATA(o)->mad_Flags & KELADF_DISABLED) ? nullptr : o;
    }
    return nullptr;
}

// Asks the context object for its menu; false when nothing is to be shown.
bool ChooseStrip(Request &r) {
    r.menuX = r.x, r.menuY = r.y;
    if (r.context) {
        const ULONG answer = kel::DoMethod(r.context, KELM_Area_ContextMenuBuild, ULONG(r.x), ULONG(r.y));
        if (answer == 0) return false;
        if (answer == ULONG(-1)) {
            r.context = nullptr;
        } else if (answer == 1) {
            r.temporary = KEL_NewObject("Menustrip.kel", TAG_DONE);
            if (!r.temporary) return false;
            kel::DoMethod(r.context, KELM_Area_ContextMenuAdd, r.temporary, ULONG(r.x), ULONG(r.y), &r.menuX, &r.menuY);
            if (kel::DoMethod(r.temporary, KELM_Family_GetChild, ULONG(-2), 0)) {
                r.strip = r.temporary;
            } else {
                KEL_DisposeObject(r.temporary);
                r.temporary = nullptr;
                r.context = nullptr;
                r.menuX = r.x, r.menuY = r.y;
            }
        } else {
            r.strip = reinterpret_cast<Object *>(answer);
        }
    }
    if (!r.context) r.strip = r.d->menustrip;
    return r.strip != nullptr;
}

ULONG ChangeCount(Object *strip) {
    ULONG count = 0;
    IIntuition->GetAttr(KELA_Menustrip_ChangeCount, strip, &count);
    return count;
}

FlyRecord *WindowStripList(WindowData *d, Object *strip) {
    const ULONG count = ChangeCount(strip);
    if (d->popupList && d->popupListStrip == strip && d->popupListCount == count)
        return static_cast<FlyRecord *>(d->popupList);
    DropPopupList(d->self);
    d->popupList = reinterpret_cast<APTR>(kel::DoMethod(strip, KELM_Menustrip_CreateFlymenuList, 0, 0));
    d->popupListStrip = strip, d->popupListCount = count;
    return static_cast<FlyRecord *>(d->popupList);
}

// In the settings window the pages may name a context menu by what it belongs to.
void SettingsContextLabel(Request &r) {
    if (KEL_NOTIFYDATA(r.win)->nd_UserData != kSettingsWindowMark) return;
    for (Object *o = KEL_NOTIFYDATA(r.context)->nd_Parent; o; o = KEL_NOTIFYDATA(o)->nd_Parent)
        if (ULONG label = kel::DoMethod(o, KELM_Settings_ContextLabel, r.context, r.strip)) {
            r.list[0].label = reinterpret_cast<CONST_STRPTR>(label);
            return;
        }
}

void ContextPlacement(Request &r, Tags &tags) {
    const LONG sx = r.w->LeftEdge + r.menuX, sy = r.w->TopEdge + r.menuY;
    tags.insert(tags.end(), {{kFlyObject, reinterpret_cast<ULONG>(r.context)},
                             {kFlyX, ULONG(sx)},
                             {kFlyY, ULONG(sy)},
                             {kFlyAnchor, 3},
                             {kFlyKind, kPopupKind}});
    switch (Config(r.win, kContextPlacementItem)) {
    case 1: tags.insert(tags.end(), {{kFlyXMode, 1}, {kFlyYMode, 1}}); break;
    case 0:
        if (r.keyCall || r.menuX != r.x) tags.push_back({kFlyXMode, 1});
        if (r.keyCall || r.menuY != r.y) tags.push_back({kFlyYMode, 1});
        break;
    }
}

// The placement of the window strip by its style; false for no pop-up (style -1, or the
// platform's menus shown instead).
bool StripPlacement(Request &r, Tags &tags) {
    struct Window *w = r.w;
    const LONG sx = w->LeftEdge + r.x, sy = w->TopEdge + r.y;
    LONG style = LONG(Config(r.win, kStyleItem));
    if (style == kPlatformMenus) {
        if (ShowPlatformMenus(r.d, w, r.list, ChangeCount(r.strip), r.im->Qualifier)) return false;
        style = kScreenBar;
    }
    tags.push_back({kFlyObject, reinterpret_cast<ULONG>(r.d->rootGroup)});
    switch (style) {
    case kScreenBar:
        tags.insert(tags.end(), {{kFlyX, 0}, {kFlyY, 0}, {kFlyXMode, 1}, {kFlyYMode, 1},
                                 {kFlyWidth, ULONG(w->WScreen->Width)}, {kFlyKind, kBarKind}});
        return true;
    case kWindowBar:
        tags.insert(tags.end(), {{kFlyX, ULONG(w->LeftEdge + w->BorderLeft)},
                                 {kFlyY, ULONG(w->TopEdge + w->BorderTop)},
                                 {kFlyXMode, 1},
                                 {kFlyYMode, 1},
                                 {kFlyWidth, ULONG(w->Width - w->BorderLeft - w->BorderRight)},
                                 {kFlyKind, kBarKind}});
        return true;
    case kBarAtPointer:
        tags.insert(tags.end(),
                    {{kFlyX, ULONG(sx)}, {kFlyY, ULONG(sy - 1)}, {kFlyYMode, 2}, {kFlyAnchor, 3}, {kFlyKind, kBarKind}});
        return true;
    case kPopupAtPointer:
        tags.insert(tags.end(), {{kFlyX, ULONG(sx)}, {kFlyY, ULONG(sy)}, {kFlyAnchor, 3}, {kFlyKind, kPopupKind}});
        return true;
    }
    return false;
}

ULONG KindOf(const Tags &tags) {
    for (const TagItem &t : tags)
        if (t.ti_Tag == kFlyKind) return t.ti_Data;
    return kBarKind;
}

void Behaviour(Request &r, Tags &tags) {
    const UWORD qualifiers = CurrentQualifiers();
    if (r.keyCall || ((qualifiers & kRightAlt) && (qualifiers & kRightCommand))) {
        tags.push_back({kFlyBehaviour, 1});
        if (!r.context) tags.push_back({kFlyItem, ULONG(-3)});
        return;
    }
    const bool popup = KindOf(tags) == kPopupKind;
    tags.push_back({kFlyBehaviour, Config(r.win, popup ? kPopupBehaviourItem : kBarBehaviourItem)});
}

void HandlePick(Request &r, const FlyRecord *record) {
    if (!r.context) {
        kel::DoMethod(r.strip, KELM_Menustrip_TriggerFlymenu, record->item, record, r.win);
        return;
    }
    kel::DoMethod(r.strip, KELM_Menustrip_TriggerFlymenu, record->item, record, 0);
    // A choice from the object's own menu is its own; one from a strip it filled climbs
    // to the class that added the items.
    KEL_AreaData *a = KEL_AREADATA(r.context);
    const ULONG before = a->mad_Flags2;
    if (!r.temporary) a->mad_Flags2 |= KELADF2_KEEPCONTEXTCHOICE;
    kel::DoMethod(r.context, KELM_Area_ContextMenuChoice, record->item);
    if (!r.temporary) a->mad_Flags2 = (a->mad_Flags2 & ~KELADF2_KEEPCONTEXTCHOICE) | (before & KELADF2_KEEPCONTEXTCHOICE);
}

void RunPopup(Request &r) {
    Tags tags = {{kFlyApplication, reinterpret_cast<ULONG>(kel::ApplicationOf(r.win))}, {kFlyFrame, 1}};
    if (r.context) ContextPlacement(r, tags);
    else if (!StripPlacement(r, tags)) return;
    Behaviour(r, tags);
    tags.push_back({TAG_DONE, 0});
    Object *popup = KEL_NewObjectA("Flymenu.kel", tags.data());
    if (!popup) return;
    IIntuition->SetAttrs(popup, kFlyList, r.list, TAG_DONE);
    kel::DoMethod(popup, KELM_Flymenu_Run, r.w);
    while (auto *record = reinterpret_cast<const FlyRecord *>(kel::DoMethod(popup, KELM_Flymenu_NextPick)))
        HandlePick(r, record);
    KEL_DisposeObject(popup);
}

} // namespace

namespace kel::window {

// The platform menus built for the window (and, with its system window, taken off it;
// right-button input goes back to the toolkit).
void FreePlatformMenus(WindowData *d, struct Window *w) {
    if (w) {
        w->Flags |= WFLG_RMBTRAP;
        if (w->MenuStrip) IIntuition->ClearMenuStrip(w);
    }
    if (d->menus) IGadTools->FreeMenus(d->menus);
    if (d->menuMemory) IExec->FreeVec(d->menuMemory);
    if (d->visualInfo) IGadTools->FreeVisualInfo(d->visualInfo);
    d->menus = nullptr, d->menuMemory = d->visualInfo = nullptr;
}

void DropPopupList(Object *win) {
    WindowData *d = WinData(win);
    if (d->popupList) {
        // The list lives in its own pool; any strip frees it.
        Object *strip = d->menustrip ? d->menustrip : d->popupListStrip;
        if (strip) kel::DoMethod(strip, KELM_Menustrip_DeleteFlymenuList, d->popupList);
    }
    d->popupList = nullptr, d->popupListStrip = nullptr, d->popupListCount = 0;
}

ULONG HandleRMB(Object *win, IntuiMessage *im) {
    if (!im) return 0;
    Request r{};
    r.win = win, r.d = WinData(win), r.im = im;
    r.keyCall = im->Class == IDCMP_RAWKEY;
    r.x = im->MouseX, r.y = im->MouseY;
    r.context = ContextObject(StartObject(r));
    r.w = r.d->ri ? r.d->ri->Window : nullptr;
    if (!r.w || !ChooseStrip(r)) return 0;
    kel::DoMethod(r.strip, KELM_Notify_GlobalSetup, kel::GlobalInfoOf(win));
    r.list = r.context ? reinterpret_cast<FlyRecord *>(kel::DoMethod(r.strip, KELM_Menustrip_CreateFlymenuList, 0, kFlatten))
                       : WindowStripList(r.d, r.strip);
    if (r.list) {
        if (r.context) SettingsContextLabel(r);
        RunPopup(r);
        if (r.context) kel::DoMethod(r.strip, KELM_Menustrip_DeleteFlymenuList, r.list);
    }
    if (r.temporary) KEL_DisposeObject(r.temporary);
    return 0;
}

} // namespace kel::window
