// Menu.kel: one menu of a strip, holding its items. It reports its enabled state and its
// texts to the strip above it, and its children's changes as level-3 changes.
#include "classes/menu/menus.h"
#include <kel/attribute_table.h>
#include <intuition/intuition.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::menus;

namespace {

// Stores one menu's texts and enabled state in its instance data and answers the messages that
// MenuDispatcher hands out. Creation and OM_SET run the same attribute table, whose title and
// shortcut rows go through KeepText, so the copying rule is settled before the first text arrives.
// A set turns the changed rows into one level and reports it to the strip at the top of the tree.
// Building a pop-up record and searching for a key go on into the items by sending them the same
// methods.
struct MenuData {
    CONST_STRPTR title;
    CONST_STRPTR shortcut;
    WORD enabled;
    // Tells who owns both texts: nonzero means KeepText made copies that FreeText must release,
    // zero means the caller's pointers are held as they are. It must not change while a text is
    // stored.
    WORD copyTexts;
};

MenuData *Data(KELP_Class *cl, Object *obj) { return static_cast<MenuData *>(INST_DATA(cl, obj)); }
// Treats the message as an array of ULONGs: index 0 is the MethodID, so index 1 is the first
// argument.
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

bool SetTitle(Object *, void *data, ULONG v) {
    auto *d = static_cast<MenuData *>(data);
    // The result has to be stored back, because a copy takes the place of the old pointer handed
    // in.
    d->title = KeepText(d->copyTexts, d->title, reinterpret_cast<CONST_STRPTR>(v));
    return true;
}
bool SetShortcut(Object *, void *data, ULONG v) {
    auto *d = static_cast<MenuData *>(data);
    d->shortcut = KeepText(d->copyTexts, d->shortcut, reinterpret_cast<CONST_STRPTR>(v));
    return true;
}

// The change column is the level each change reports to the strip. An item's title
// renames the menu too, though not at creation.
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Menu_Title, MenuData, title, Long, ISG, kLooksChanged).WithSet(SetTitle),
    KEL_ATTR(KELA_Menuitem_Title, MenuData, title, Long, S, kLooksChanged).WithSet(SetTitle),
    KEL_ATTR(KELA_Menuitem_Shortcut, MenuData, shortcut, Long, ISG, kLooksChanged).WithSet(SetShortcut),
    KEL_ATTR(KELA_Menu_Enabled, MenuData, enabled, Bool16, ISG, kStateChanged, 0, true),
};

// Item attributes are the items' own: a menu neither answers them nor asks its items.
constexpr ULONG kItemAttributes[] = {
    KELA_Menuitem_Exclude, KELA_Menuitem_Enabled, KELA_Menuitem_Checkit, KELA_Menuitem_Checked,
    KELA_Menuitem_Toggle, KELA_Menuitem_CommandString, KELA_Menuitem_Picked, KELA_Menuitem_Title,
    KELA_Menustrip_Enabled, KELA_Menustrip_ChangeCount,
};

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    // The superclass goes first: the instance data exists only within the object it returns.
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) return 0;
    MenuData *d = Data(cl, made);
    // Set before the tags are applied, so that KELA_Menu_Enabled in the creation tags can still
    // override it.
    d->enabled = 1;
    const TagItem *tags = msg->ops_AttrList;
    // Read ahead of Apply, since SetTitle and SetShortcut look at it for each text they store.
    d->copyTexts = IUtility->GetTagData(KELA_Menu_CopyStrings, FALSE, tags) != 0;
    kel::attr::Apply(kAttributes, made, d, tags, kel::attr::I);
    // The default goes through KeepText as well, so Dispose can release it by the same rule as a
    // title from the caller.
    if (!d->title) d->title = KeepText(d->copyTexts, nullptr, "Unnamed");
    return reinterpret_cast<ULONG>(made);
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    MenuData *d = Data(cl, obj);
    // Both texts go before the superclass call, which ends the life of the instance data holding
    // them.
    FreeText(d->copyTexts, d->title);
    FreeText(d->copyTexts, d->shortcut);
    d->title = d->shortcut = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

ULONG Set(KELP_Class *cl, Object *obj, opSet *msg) {
    const UBYTE takes = kel::attr::Apply(kAttributes, obj, Data(cl, obj), msg->ops_AttrList, kel::attr::S);
    // A level of zero means there is nothing to tell the strip. The report goes out after the
    // menu's own values are stored but before the superclass sees the tags.
    if (ULONG level = LevelOf(takes)) ReportChange(obj, level);
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

ULONG Get(KELP_Class *cl, Object *obj, opGet *msg) {
    ULONG *store = msg->opg_Storage;
    if (!store) return 0;
    if (kel::attr::Answer(kAttributes, cl, obj, Data(cl, obj), msg->opg_AttrID, store)) return 1;
    if (kel::attr::Listed(kItemAttributes, msg->opg_AttrID)) return 0;
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

// {platform menu record}
ULONG WriteStructure(MenuData *d, Msg msg) {
    if (auto *record = reinterpret_cast<struct Menu *>(Word(msg, 1))) {
        // Just the enabled bit is touched; the other flags in the record keep their values.
        if (d->enabled) record->Flags |= MENUENABLED;
        else record->Flags &= UWORD(~MENUENABLED);
    }
    return 0;
}

// {pool, record}
ULONG FillFlymenu(Object *obj, MenuData *d, Msg msg) {
    auto *record = reinterpret_cast<FlyRecord *>(Word(msg, 2));
    const ShownTexts shown = Shown(d->title, d->shortcut);
    *record = FlyRecord{kFlyEntry, shown.shortcut, shown.label, d->enabled ? 0 : kFlyFlagDisabled, nullptr, nullptr, 0};
    // Must follow the assignment above: with children present it changes the kind, clears the
    // shortcut and links the sub-list, which a later assignment would wipe out.
    FillChildren(obj, reinterpret_cast<APTR>(Word(msg, 1)), record);
    return 0;
}

// Its items in order; a menu never matches a key itself.
ULONG FindShortcut(Object *obj, Msg msg) {
    // Starting from 0 gives the first child, and each later call asks for the one after c. The
    // message is passed on unchanged, and the first nonzero answer ends the search.
    for (Object *c = reinterpret_cast<Object *>(kel::DoMethod(obj, KELM_Family_GetChild, KELV_GetChild_Next, 0)); c;
         c = reinterpret_cast<Object *>(kel::DoMethod(obj, KELM_Family_GetChild, KELV_GetChild_Next, c)))
        if (ULONG found = kel::DoMethodA(c, msg)) return found;
    return 0;
}

} // namespace

ULONG MenuGetSize() { return sizeof(MenuData); }

ULONG MenuDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG id = msg->MethodID;
    switch (id) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET: return Get(cl, obj, reinterpret_cast<opGet *>(msg));
    case KELM_Menu_WriteStructure: return WriteStructure(Data(cl, obj), msg);
    case KELM_Menu_FillFlymenu: return FillFlymenu(obj, Data(cl, obj), msg);
    case KELM_Menu_FindShortcut: return FindShortcut(obj, msg);
    case KELM_Menustrip_InitChange:
    case KELM_Menustrip_ExitChange:
    case KELM_Menustrip_Update:
        // These messages are meant for the strip and go there as they came. A menu outside a strip
        // answers 0 without asking the superclass.
        if (Object *strip = TopStrip(obj)) return kel::DoMethodA(strip, msg);
        return 0;
    }
    if (IsChildChange(id)) {
        // The superclass changes the list first, so the strip finds the new set of children when
        // it is told.
        const ULONG answer = kel::DoSuper(cl, obj, msg);
        // A refused add or remove answers 0 and is not reported. Sorting is reported whatever it
        // answers.
        if (answer || id == KELM_Family_Sort) ReportChange(obj, kChildrenChanged);
        return answer;
    }
    return kel::DoSuper(cl, obj, msg);
}
