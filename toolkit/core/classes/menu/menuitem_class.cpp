// Menuitem.kel: one entry of a menu, or of an item's sub-menu. It reports its changes to
// the strip at the top of its tree, keeps the check marks of its siblings exclusive, and
// reacts to picks through KELA_Menuitem_Picked.
#include "classes/menu/menus.h"
#include <kel/attribute_table.h>
#include "../../frame/utility_helpers.h"
#include <intuition/intuition.h>
#include <proto/intuition.h>
#include <proto/utility.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::menus;

namespace {

// Keeps one item's texts, exclusion mask and state bits, and carries each change to the strip, the
// siblings or the platform's records. Picks enter as an attribute holding a record pointer, and
// become an ordinary set of the checked state, so exclusion and reporting follow the same path as
// for a program's own set. Items can hold sub-items, so pop-up filling, key search and child
// changes work at any depth. The copy bit must be in place before the first text is stored and
// stay unchanged until both are released.
enum : ULONG {
    kEnabled = 1UL << 31,
    kCheckit = 1UL << 30,
    kChecked = 1UL << 29,
    kToggle = 1UL << 28,
    kCommandString = 1UL << 27,
    kCopyTexts = 1UL << 26,
};

struct ItemData {
    CONST_STRPTR title;
    CONST_STRPTR shortcut;
    // Mask handed to the parent's KELM_Family_MutualExclude when the item becomes checked; 0
    // excludes nobody.
    ULONG exclude;
    ULONG flags;
};

ItemData *Data(KELP_Class *cl, Object *obj) { return static_cast<ItemData *>(INST_DATA(cl, obj)); }
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
bool Copies(const ItemData *d) { return d->flags & kCopyTexts; }

void SetFlag(ItemData *d, ULONG bit, bool on) { d->flags = on ? d->flags | bit : d->flags & ~bit; }

// A pick of a checkable item leaves its mark as the record says.
void ApplyPick(Object *obj, const ItemData *d, const MenuItem *record) {
    // Items that are not checkable ignore the pick, as does a null record.
    if (!record || !(d->flags & kCheckit)) return;
    const bool checked = record->Flags & CHECKED;
    // Set only on a difference, and through SetAttrs rather than the flag itself, so that
    // SetChecked and the report to the strip both run. With CHECKED in the record and kChecked
    // clear, the item is set to 1 and its excluded siblings lose their marks.
    if (checked != ((d->flags & kChecked) != 0)) IIntuition->SetAttrs(obj, KELA_Menuitem_Checked, checked, TAG_DONE);
}

ItemData *ItemOf(void *data) { return static_cast<ItemData *>(data); }

bool SetTitle(Object *, void *data, ULONG v) {
    ItemData *d = ItemOf(data);
    d->title = KeepText(Copies(d), d->title, reinterpret_cast<CONST_STRPTR>(v));
    return true;
}
bool SetShortcut(Object *, void *data, ULONG v) {
    ItemData *d = ItemOf(data);
    d->shortcut = KeepText(Copies(d), d->shortcut, reinterpret_cast<CONST_STRPTR>(v));
    return true;
}
// A check that changes unchecks the siblings it excludes.
bool SetChecked(Object *obj, void *data, ULONG v) {
    ItemData *d = ItemOf(data);
    // Must be worked out before SetFlag overwrites the old state.
    const bool changed = (v != 0) != ((d->flags & kChecked) != 0);
    SetFlag(d, kChecked, v);
    Object *parent = KEL_NOTIFYDATA(obj)->nd_Parent;
    // Runs only on a change from unchecked to checked. Clearing a mark never starts an exclusion,
    // so two items that exclude each other don't keep triggering one another. An item without a
    // parent has no siblings to uncheck.
    if (changed && v && d->exclude && parent) kel::DoMethod(parent, KELM_Family_MutualExclude, obj, d->exclude);
    return true;
}
bool SetPicked(Object *obj, void *data, ULONG v) {
    // The value is a pointer to the platform's record, used during this call and not kept.
    ApplyPick(obj, ItemOf(data), reinterpret_cast<const MenuItem *>(v));
    return true;
}
// Stores 0 and then yields true through the comma operator, so reading KELA_Menuitem_Picked counts
// as answered and gives 0.
bool GetNotPicked(Object *, const void *, ULONG *store) { return *store = 0, true; }

// The change column is the level each change reports to the strip. A state set to what
// it already is changes nothing and fires nothing (quiet rows).
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Menuitem_Title, ItemData, title, Long, ISG, kLooksChanged).WithSet(SetTitle),
    KEL_ATTR(KELA_Menuitem_Shortcut, ItemData, shortcut, Long, ISG, kLooksChanged).WithSet(SetShortcut),
    KEL_ATTR(KELA_Menuitem_Exclude, ItemData, exclude, Long, ISG, kLooksChanged),
    KEL_ATTR(KELA_Menuitem_Enabled, ItemData, flags, Bit, ISG, kStateChanged, kEnabled, true),
    KEL_ATTR(KELA_Menuitem_Checkit, ItemData, flags, Bit, ISG, kLooksChanged, kCheckit),
    KEL_ATTR(KELA_Menuitem_Checked, ItemData, flags, Bit, ISG, kStateChanged, kChecked, true).WithSet(SetChecked),
    KEL_ATTR(KELA_Menuitem_Toggle, ItemData, flags, Bit, ISG, kel::attr::NoRedraw, kToggle),
    KEL_ATTR(KELA_Menuitem_CommandString, ItemData, flags, Bit, ISG, kel::attr::NoRedraw, kCommandString),
    kel::attr::Own(KELA_Menuitem_Picked, kel::attr::SG, SetPicked, GetNotPicked),
};

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) return 0;
    ItemData *d = Data(cl, made);
    const TagItem *tags = msg->ops_AttrList;
    // Assigns the whole word, so it has to come before the copy bit and the tags add theirs. Items
    // start enabled unless a tag says otherwise.
    d->flags = kEnabled;
    // Has to precede Apply, whose title and shortcut setters ask Copies. The tag has no row in the
    // table, so a later set can't change the ownership of stored texts.
    if (IUtility->GetTagData(KELA_Menuitem_CopyStrings, FALSE, tags)) d->flags |= kCopyTexts;
    kel::attr::Apply(kAttributes, made, d, tags, kel::attr::I);
    // Only a null title is replaced; a marker title is not null and stays, which keeps bars as
    // bars.
    if (!d->title) d->title = KeepText(Copies(d), nullptr, "Unnamed");
    return reinterpret_cast<ULONG>(made);
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    ItemData *d = Data(cl, obj);
    FreeText(Copies(d), d->title);
    FreeText(Copies(d), d->shortcut);
    // Cleared so that a method reaching the item while the superclass disposes of it finds no
    // texts instead of released ones.
    d->title = d->shortcut = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

ULONG Set(KELP_Class *cl, Object *obj, opSet *msg) {
    // SetChecked runs inside this call, so the exclusion request to the parent goes out before
    // this item's own report.
    const UBYTE takes = kel::attr::Apply(kAttributes, obj, Data(cl, obj), msg->ops_AttrList, kel::attr::S);
    if (ULONG level = LevelOf(takes)) ReportChange(obj, level);
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

// Menu and strip attributes are theirs: an item neither answers them nor asks its
// sub-items.
constexpr ULONG kOtherMenuAttributes[] = {
    KELA_Menu_Title, KELA_Menu_Enabled, KELA_Menustrip_Enabled, KELA_Menustrip_ChangeCount,
};

ULONG Get(KELP_Class *cl, Object *obj, opGet *msg) {
    ULONG *store = msg->opg_Storage;
    if (!store) return 0;
    if (kel::attr::Answer(kAttributes, cl, obj, Data(cl, obj), msg->opg_AttrID, store)) return 1;
    // Answering 0 here keeps menu and strip attributes away from the superclass call below.
    if (kel::attr::Listed(kOtherMenuAttributes, msg->opg_AttrID)) return 0;
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

// {platform menu item record}
ULONG WriteStructure(const ItemData *d, Msg msg) {
    if (auto *record = reinterpret_cast<MenuItem *>(Word(msg, 1))) {
        // Both bits are cleared first and then set from the flags, so an old mark in the record
        // can't survive. Its other flags are kept.
        record->Flags &= UWORD(~(CHECKED | ITEMENABLED));
        if (d->flags & kChecked) record->Flags |= CHECKED;
        if (d->flags & kEnabled) record->Flags |= ITEMENABLED;
    }
    return 0;
}

// {pool, record}
ULONG FillFlymenu(Object *obj, const ItemData *d, Msg msg) {
    auto *record = reinterpret_cast<FlyRecord *>(Word(msg, 2));
    // A marker title makes a bar: no texts, no object, and any sub-items are not visited.
    if (IsMarker(d->title)) {
        *record = FlyRecord{kFlyBar, nullptr, nullptr, 0, nullptr, nullptr, 0};
        return 0;
    }
    ULONG flags = 0;
    if (!(d->flags & kEnabled)) flags |= kFlyFlagDisabled;
    if (d->flags & kChecked) flags |= kFlyFlagChecked;
    // The kind of mark is given only for checkable items, so kToggle alone adds nothing. An
    // enabled, checked, checkable item without kToggle gets kFlyFlagChecked and kFlyFlagCheckmark.
    if (d->flags & kCheckit) flags |= d->flags & kToggle ? kFlyFlagToggle : kFlyFlagCheckmark;
    const ShownTexts shown = Shown(d->title, d->shortcut);
    *record = FlyRecord{kFlyEntry, shown.shortcut, shown.label, flags, nullptr, obj, d->exclude};
    // Comes after the record is written, because sub-items turn it into a sub-list entry and drop
    // its shortcut; label, flags and object stay.
    FillChildren(obj, reinterpret_cast<APTR>(Word(msg, 1)), record);
    return 0;
}

// {one-character upper-case string}: itself when its one-key shortcut is the key, else
// the first of its sub-items, depth first.
ULONG FindShortcut(Object *obj, const ItemData *d, Msg msg) {
    auto *wanted = reinterpret_cast<CONST_STRPTR>(Word(msg, 1));
    if (!wanted) return 0;
    // Going through Shown means a key carried at the front of the title is found as well.
    const CONST_STRPTR key = Shown(d->title, d->shortcut).shortcut;
    // Accepts one-character shortcuts only, so "F1" never matches. The item's key is raised to
    // upper case but the wanted one is not: "q" matches a wanted "Q". The UBYTE casts keep
    // characters above 127 from turning negative. Disabled items match too.
    if (key && key[0] && !key[1] && UBYTE(IUtility->ToUpper(UBYTE(key[0]))) == UBYTE(wanted[0]))
        return reinterpret_cast<ULONG>(obj);
    for (Object *c = reinterpret_cast<Object *>(kel::DoMethod(obj, KELM_Family_GetChild, KELV_GetChild_Next, 0)); c;
         c = reinterpret_cast<Object *>(kel::DoMethod(obj, KELM_Family_GetChild, KELV_GetChild_Next, c)))
        if (ULONG found = kel::DoMethodA(c, msg)) return found;
    return 0;
}

// A checkable item keeps its mark among the object states.
ULONG ObjectState(KELP_Class *cl, Object *obj, Msg msg) {
    // Items that aren't checkable skip their own part, but the superclass still gets the message
    // either way.
    if (Data(cl, obj)->flags & kCheckit) {
        if (msg->MethodID == KELM_Area_Import) KELP_ImportNumber(obj, msg, KELA_Menuitem_Checked);
        else KELP_ExportNumber(obj, msg, KELA_Menuitem_Checked);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

ULONG MenuitemGetSize() { return sizeof(ItemData); }

ULONG MenuitemDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG id = msg->MethodID;
    switch (id) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET: return Get(cl, obj, reinterpret_cast<opGet *>(msg));
    case KELM_Menu_WriteStructure: return WriteStructure(Data(cl, obj), msg);
    case KELM_Menu_FillFlymenu: return FillFlymenu(obj, Data(cl, obj), msg);
    case KELM_Menu_FindShortcut: return FindShortcut(obj, Data(cl, obj), msg);
    case KELM_Area_Import:
    case KELM_Area_Export: return ObjectState(cl, obj, msg);
    case KELM_Menustrip_InitChange:
    case KELM_Menustrip_ExitChange:
    case KELM_Menustrip_Update:
        // TopStrip climbs the whole tree, so an item deep in sub-menus reaches the strip directly,
        // without passing through the menus between. Outside a strip the answer is 0.
        if (Object *strip = TopStrip(obj)) return kel::DoMethodA(strip, msg);
        return 0;
    }
    if (IsChildChange(id)) {
        const ULONG answer = kel::DoSuper(cl, obj, msg);
        // The report names this item, whose sub-items changed, not the child. Starting from the
        // item also works after a removal, when the child may have no parent left.
        if (answer || id == KELM_Family_Sort) ReportChange(obj, kChildrenChanged);
        return answer;
    }
    return kel::DoSuper(cl, obj, msg);
}
