// Setuppages.kel: the settings pages System, Screen, Windows, Keyboard, Drag&Drop and Help,
// and the framework every built-in page stands on: each editing control is tied to one
// configuration item, whose kind names the control's value attribute, so values go from
// a configuration to the controls and back by one table.
#include <kel/plugin_frame.h>
#include <kel/kellocale.h>
#include <kel/object.h>
#include <kel/prefs.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/image.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/settings.h>
#include "setuppages.h"

#define SETUPPAGES_REVISION 1

namespace kel::setuppages {

bool AddRecord(SetuppagesData *d, Object *control, Object *label, UWORD item, UWORD help) {
    if (d->count >= kMaxRecords || !control) return false;
    d->records[d->count++] = {control, label, item, help};
    return true;
}

} // namespace kel::setuppages

namespace {

using namespace kel::setuppages;

constexpr UWORD kScreenPanelItem = 36;
constexpr ULONG kLastItem = KEL_CONFIGITEM_COUNT;

// The value attribute of a control by the kind of the item it edits.
constexpr ULONG kValueAttribute[] = {0,
                                     KELA_Cycle_Active,
                                     KELA_Radio_Active,
                                     KELA_Area_Selected,
                                     KELA_Numeric_Value,
                                     KELA_String_Contents,
                                     KELA_Pictureview_Spec,
                                     KELA_Borderview_Spec,
                                     KELA_Inkview_Spec};

// A control whose item is a rule's dependent follows the governing control's value.
struct DependencyRule {
    ULONG attribute;
    WORD governing, dependent;
    BYTE disabledIf0, disabledIf1, disabledOtherwise, pad;
};
constexpr DependencyRule kRules[] = {
    {KELA_Area_Selected, 27, 12, 1, 0, 0, 0},  {KELA_Cycle_Active, 131, 60, 1, 1, 0, 0},
    {KELA_Cycle_Active, 131, 76, 1, 1, 0, 0},  {KELA_Area_Selected, 137, 139, 1, 0, 0, 0},
    {KELA_Area_Selected, 138, 140, 1, 0, 0, 0}, {KELA_Area_Selected, 141, 142, 1, 0, 0, 0},
    {KELA_Cycle_Active, 158, 164, 1, 0, 0, 0}, {KELA_Cycle_Active, 158, 165, 1, 0, 0, 0},
    {KELA_Area_Selected, 160, 161, 1, 0, 0, 0}, {KELA_Cycle_Active, 217, 211, 1, 0, 0, 0},
    {KELA_Cycle_Active, 217, 213, 1, 0, 0, 0}, {KELA_Cycle_Active, 217, 214, 1, 0, 0, 0},
    {KELA_Cycle_Active, 217, 215, 1, 0, 0, 0}, {KELA_Cycle_Active, 217, 212, 1, 0, 0, 0},
};

// Keys a shortcut may take; A, O and Q are never free, a taken key becomes '~'.
constexpr char kFreeKeys[] = "~BCDEFGHIJKLMN~P~RSTUVWXYZ1234567890";

// The pages this class builds itself; the others are its subclass's.
constexpr bool BuildsPage(ULONG page) { return page <= 2 || page == 10 || page == 13 || page == 14; }

CONST_STRPTR LocaleText(LONG id) {
    CONST_STRPTR t = IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : nullptr;
    return t ? t : reinterpret_cast<CONST_STRPTR>("");
}

SetuppagesData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<SetuppagesData *>(INST_DATA(cl, obj)); }

// The value attribute of an item's control, 0 for an item no control edits.
ULONG ValueAttribute(const SetuppagesData *d, UWORD item) {
    if (!d->items || item == 0 || item > kLastItem) return 0;
    const UBYTE kind = d->items[item - 1].ci_Kind;
    return kind < sizeof kValueAttribute / sizeof kValueAttribute[0] ? kValueAttribute[kind] : 0;
}

const DependencyRule *RuleFor(UWORD item) {
    for (const DependencyRule &r : kRules)
        if (UWORD(r.dependent) == item) return &r;
    return nullptr;
}

// Builder helpers for the page trees.
Object *Checkmark() {
    Object *o = IKELMaster->KEL_MakeObject(KELO_Checkmark, 0);
    if (o) IIntuition->SetAttrs(o, KELA_Image_FontMatch, 1, KELA_Area_CycleChain, TRUE, TAG_DONE);
    return o;
}
Object *PlainText(LONG id) {
    return IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Contents, ULONG(LocaleText(id)), KELA_Text_Copy, FALSE,
                                     TAG_DONE);
}
Object *VSpace(LONG n) { return IKELMaster->KEL_MakeObject(KELO_VSpace, n); }

// Page 0: iconification and the scripting interface.
struct SystemPage {
    Object *iconOnDesk, *toolsMenu, *dockIcon, *startIconified, *hotkey, *scripting;
    Object *iconOnDeskText, *toolsMenuText, *dockIconText, *startIconifiedText, *hotkeyLabel, *scriptingText;
};

Object *BuildSystem(KELP_Class *cl, Object *obj, opSet *msg, SystemPage &p) {
    p.iconOnDesk = Checkmark();
    p.iconOnDeskText = PlainText(130);
    p.toolsMenu = Checkmark();
    p.toolsMenuText = PlainText(131);
    p.dockIcon = Checkmark();
    p.dockIconText = PlainText(622);
    p.startIconified = Checkmark();
    p.startIconifiedText = PlainText(530);
    p.hotkeyLabel = IKELMaster->KEL_MakeObject(KELO_Label, ULONG(LocaleText(128)), 0x4200);
    p.hotkey = IKELMaster->KEL_MakeObject(KELO_String, 0, 32);
    if (p.hotkey) IIntuition->SetAttrs(p.hotkey, KELA_Area_CycleChain, TRUE, TAG_DONE);
    p.scripting = Checkmark();
    p.scriptingText = PlainText(171);
    Object *show = IKELMaster->KEL_NewObject(
        "Group.kel", KELA_Group_Columns, 2, KELA_Group_VertSpacing, 2, KELA_Group_Child, ULONG(p.iconOnDesk),
        KELA_Group_Child, ULONG(p.iconOnDeskText), KELA_Group_Child, ULONG(p.toolsMenu), KELA_Group_Child,
        ULONG(p.toolsMenuText), KELA_Group_Child, ULONG(p.dockIcon), KELA_Group_Child, ULONG(p.dockIconText), TAG_DONE);
    Object *startup = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_Columns, 2, KELA_Group_VertSpacing, 2,
                                                KELA_Group_Child, ULONG(p.startIconified), KELA_Group_Child,
                                                ULONG(p.startIconifiedText), TAG_DONE);
    Object *hotkeyRow = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Child,
                                                  ULONG(p.hotkeyLabel), KELA_Group_Child, ULONG(p.hotkey), TAG_DONE);
    Object *iconification = IKELMaster->KEL_NewObject(
        "Group.kel", KELA_Area_Frame, 9, KELA_Area_FrameTitle, ULONG(LocaleText(127)), KELA_Area_Background, 35,
        KELA_Group_VertSpacing, 2, KELA_Group_Child, ULONG(VSpace(0)), KELA_Group_Child, ULONG(PlainText(129)),
        KELA_Group_Child, ULONG(show), KELA_Group_Child, ULONG(VSpace(0)), KELA_Group_Child, ULONG(PlainText(132)),
        KELA_Group_Child, ULONG(startup), KELA_Group_Child, ULONG(VSpace(0)), KELA_Group_Child, ULONG(hotkeyRow),
        KELA_Group_Child, ULONG(VSpace(0)), TAG_DONE);
    Object *scripting = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_Columns, 2, KELA_Group_VertSpacing, 2,
                                                  KELA_Group_Child, ULONG(p.scripting), KELA_Group_Child,
                                                  ULONG(p.scriptingText), TAG_DONE);
    return DoSuperNew(cl, obj, KELA_Group_Horiz, FALSE, KELA_Group_Child, ULONG(iconification), KELA_Group_Child,
                      ULONG(scripting), TAG_MORE, ULONG(msg->ops_AttrList));
}

void RecordSystem(SetuppagesData *d, const SystemPage &p) {
    AddRecord(d, p.iconOnDesk, p.iconOnDeskText, 20, 315);
    AddRecord(d, p.startIconified, p.startIconifiedText, 21, 316);
    AddRecord(d, p.hotkey, p.hotkeyLabel, 41, 329);
    AddRecord(d, p.toolsMenu, p.toolsMenuText, 125, 336);
    AddRecord(d, p.scripting, p.scriptingText, 126, 337);
    AddRecord(d, p.dockIcon, p.dockIconText, 221, 623);
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    // A subclass being made builds its own pages.
    if (reinterpret_cast<KELP_Class *>(obj) != cl) return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
    const TagItem *tags = msg->ops_AttrList;
    const ULONG perApplication = tavro::GetTag(KELA_Setuppages_PerApplication, 0, tags);
    const ULONG page = tavro::GetTag(KELA_Setuppages_Page, 0, tags);
    if (!BuildsPage(page) || page != 0) return 0;
    SystemPage system{};
    Object *made = BuildSystem(cl, obj, msg, system);
    if (!made) return 0;
    SetuppagesData *d = DataOf(cl, made);
    memset(d, 0, sizeof *d);
    RecordSystem(d, system);
    // A governing control re-runs the disabling of its dependents on every change.
    for (ULONG k = 0; k < d->count; k++)
        for (const DependencyRule &r : kRules)
            if (UWORD(r.governing) == d->records[k].item) {
                kel::DoMethod(d->records[k].control, KELM_Notify_Notify, r.attribute, KELV_AnyValue, ULONG(made), 2,
                              KELM_Setuppages_UpdateDisabled, ULONG(-1));
                break;
            }
    d->perApplication = perApplication;
    return ULONG(made);
}

// Gives each recorded control its item, help, context menu and a shortcut from its label.
ULONG Init(SetuppagesData *d, const ULONG *w) {
    d->page = w[1];
    Object *menu = reinterpret_cast<Object *>(w[2]);
    d->settings = reinterpret_cast<Object *>(w[3]);
    d->items = IKELMaster->KELP_GetConfigItemStructure();
    char keys[sizeof kFreeKeys];
    memcpy(keys, kFreeKeys, sizeof keys);
    for (ULONG k = 0; k < d->count; k++) {
        const ControlRecord &r = d->records[k];
        if (!r.control || r.item == kScreenPanelItem) break;
        KEL_NOTIFYDATA(r.control)->nd_UserData = r.item;
        IIntuition->SetAttrs(r.control, KELA_Area_ShortHelp, ULONG(r.help ? LocaleText(r.help) : ""), TAG_DONE);
        if (menu) {
            IIntuition->SetAttrs(r.control, KELA_Area_ContextMenu, ULONG(menu), TAG_DONE);
            if (d->settings)
                kel::DoMethod(r.control, KELM_Notify_Notify, KELA_Area_ContextMenuTrigger, KELV_AnyValue,
                              ULONG(d->settings), 4, KELM_Settings_MenuAction, r.item, 0, KELV_AnyValue);
        }
        if (!r.label) continue;
        ULONG text = 0;
        IIntuition->GetAttr(KELA_Text_Contents, r.label, &text);
        for (auto *c = reinterpret_cast<const char *>(text); c && *c; c++) {
            const char upper = *c >= 'a' && *c <= 'z' ? char(*c - 32) : *c;
            char *slot = upper == '~' ? nullptr : static_cast<char *>(memchr(keys, upper, sizeof keys - 1));
            if (!slot) continue;
            *slot = '~';
            const char key = upper >= 'A' && upper <= 'Z' ? char(upper + 32) : upper;
            IIntuition->SetAttrs(r.label, KELA_Text_HiChar, ULONG(UBYTE(*c)), TAG_DONE);
            IIntuition->SetAttrs(r.control, KELA_Area_ControlChar, ULONG(UBYTE(key)), TAG_DONE);
            break;
        }
    }
    return 0;
}

ULONG ConfigToGadgets(SetuppagesData *d, Object *config) {
    if (!config) return 0;
    if (!d->items) d->items = IKELMaster->KELP_GetConfigItemStructure();
    // Items the configuration lacks show their built-in defaults, not a fallback's values.
    ULONG fallback = 0;
    IIntuition->GetAttr(KELA_Configdata_Fallback, config, &fallback);
    IIntuition->SetAttrs(config, KELA_Configdata_Fallback, 0, TAG_DONE);
    for (ULONG k = 0; k < d->count; k++) {
        const ControlRecord &r = d->records[k];
        const ULONG attr = ValueAttribute(d, r.item);
        ULONG value = 0;
        if (attr && kel::DoMethod(config, KELM_Configdata_Get, r.item, ULONG(&value)))
            IIntuition->SetAttrs(r.control, attr, value, TAG_DONE);
    }
    IIntuition->SetAttrs(config, KELA_Configdata_Fallback, fallback, TAG_DONE);
    return 0;
}

ULONG GadgetsToConfig(SetuppagesData *d, Object *config) {
    if (!config) return 0;
    if (!d->items) d->items = IKELMaster->KELP_GetConfigItemStructure();
    for (ULONG k = 0; k < d->count; k++) {
        const ControlRecord &r = d->records[k];
        const ULONG attr = ValueAttribute(d, r.item);
        ULONG value = 0;
        if (attr && IIntuition->GetAttr(attr, r.control, &value))
            kel::DoMethod(config, KELM_Configdata_Set, r.item, value);
    }
    return 0;
}

ULONG UpdateDisabled(Object *obj, SetuppagesData *d) {
    for (ULONG k = 0; k < d->count; k++) {
        const ControlRecord &r = d->records[k];
        if (!d->perApplication && (r.item == 21 || r.item == 41)) {
            IIntuition->SetAttrs(r.control, KELA_Area_Disabled, TRUE, TAG_DONE);
            continue;
        }
        if (r.item == kScreenPanelItem) continue;
        const DependencyRule *rule = RuleFor(r.item);
        if (!rule) {
            IIntuition->SetAttrs(r.control, KELA_Area_Disabled, FALSE, TAG_DONE);
            continue;
        }
        ULONG v = 0;
        kel::DoMethod(obj, KELM_Notify_GetUData, ULONG(rule->governing), rule->attribute, ULONG(&v));
        const BYTE off = v == 0 ? rule->disabledIf0 : v == 1 ? rule->disabledIf1 : rule->disabledOtherwise;
        IIntuition->SetAttrs(r.control, KELA_Area_Disabled, ULONG(off != 0), TAG_DONE);
    }
    return 0;
}

// The title of a control for the window's menu: its label up to any ":".
ULONG ControlTitle(SetuppagesData *d, Object *control) {
    for (ULONG k = 0; k < d->count; k++) {
        const ControlRecord &r = d->records[k];
        if (r.control != control || !r.label) continue;
        ULONG text = 0;
        IIntuition->GetAttr(KELA_Text_Contents, r.label, &text);
        if (!text) continue;
        strncpy(d->title, reinterpret_cast<const char *>(text), sizeof d->title - 1);
        d->title[sizeof d->title - 1] = 0;
        if (char *colon = strchr(d->title, ':')) *colon = 0;
        return ULONG(d->title);
    }
    return 0;
}

ULONG Setuppages_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, SETUPPAGES_REVISION))
            return TRUE;
        break;
    }
    case KELM_Setuppages_Init: return Init(DataOf(cl, obj), w);
    case KELM_Kccprefs_ConfigToGadgets: return ConfigToGadgets(DataOf(cl, obj), reinterpret_cast<Object *>(w[1]));
    case KELM_Kccprefs_GadgetsToConfig: return GadgetsToConfig(DataOf(cl, obj), reinterpret_cast<Object *>(w[1]));
    case KELM_Setuppages_UpdateDisabled: return UpdateDisabled(obj, DataOf(cl, obj));
    case KELM_Setuppages_GetControlTitle: return ControlTitle(DataOf(cl, obj), reinterpret_cast<Object *>(w[1]));
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL_LOCALE(Setuppages, "Setuppages.kel", SETUPPAGES_REVISION, "Group.kel", SetuppagesData,
                      Setuppages_Dispatcher)
