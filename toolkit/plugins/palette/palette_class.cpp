// Palette.kel: an application's table of colours edited in place: the entries in a list on
// the left, the colour of the chosen one in an RGB editor on the right. Entries of one group
// share their colour; shift-click joins an entry to the group of the one before, a double
// click gives the chosen entry a group of its own.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <devices/inputevent.h>
#include <intuition/intuition.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>

#define PALETTE_REVISION 20

namespace {

// One colour of the application's table; the table ends with an entry whose ID is -1.
TAVRO_PACK_BEGIN
struct KEL_Palette_Entry {
    // Only -1 is looked at, as the end mark; other values are left to the application.
    LONG mpe_ID;
    // The three guns are 32 bits wide and are overwritten in place as the user edits.
    ULONG mpe_Red;
    ULONG mpe_Green;
    ULONG mpe_Blue;
    // Entries with equal numbers form a group; the number has no other meaning.
    LONG mpe_Group;
};
TAVRO_PACK_END
TAVRO_LAYOUT(KEL_Palette_Entry, 20);

// The table and the names belong to the application and are used in place, so both have to outlive
// the object. The hooks lie in here as well, and their h_Data points back to this structure.
struct PaletteData {
    KEL_Palette_Entry *entries;
    CONST_STRPTR *names;
    Object *listview;
    Object *editor;
    Hook displayHook, newPenHook, colourHook, freeHook;
    // Index of the entry being edited; any negative value means none.
    LONG active;
    WORD shift;
    WORD groupable;
    // One buffer for all rows, so a generated name lasts only until the next row is asked for.
    char text[64];
    Object *list; // the listview's list, whose active entry and marks are watched and set
};

PaletteData *Data(KELP_Class *cl, Object *obj) { return static_cast<PaletteData *>(INST_DATA(cl, obj)); }

// Walks the table on each call; a null table counts as empty.
LONG Count(const PaletteData *d) {
    LONG n = 0;
    if (d->entries)
        while (d->entries[n].mpe_ID != -1) n++;
    return n;
}

// The smallest group number no entry uses.
LONG FreeGroup(const PaletteData *d) {
    const LONG n = Count(d);
    // This ends, because n entries use at most n numbers and one of 0 to n must be free. Groups 0,
    // 1 and 3 give 2; an empty table gives 0.
    for (LONG g = 0;; g++) {
        bool used = false;
        for (LONG i = 0; i < n && !used; i++) used = d->entries[i].mpe_Group == g;
        if (!used) return g;
    }
}

void Mark(PaletteData *d, LONG i, bool on) { kel::DoMethod(d->list, KELM_List_Select, ULONG(i), ULONG(on ? 1 : 0), 0); }

ULONG DisplayFunc(Hook *hook, APTR texts, APTR) {
    auto *d = static_cast<PaletteData *>(hook->h_Data);
    auto *columns = static_cast<CONST_STRPTR *>(texts);
    // The list keeps the row number in the word before the column array.
    const LONG position = reinterpret_cast<const LONG *>(texts)[-1];
    if (d->names) {
        // Indexed by row, so the application has to supply at least as many names as entries.
        columns[0] = d->names[position];
    } else {
        snprintf(d->text, sizeof d->text, "Color %ld", long(position));
        columns[0] = d->text;
    }
    return 0;
}

// Runs when the list's active entry changes, and once directly from New for an empty list. The
// message's first word is the new index.
ULONG NewPenFunc(Hook *hook, APTR, APTR message) {
    auto *d = static_cast<PaletteData *>(hook->h_Data);
    const LONG n = LONG(static_cast<const ULONG *>(message)[0]);
    // The list may answer an index beyond the table while it is being filled.
    if (n < 0 || n >= Count(d)) {
        IIntuition->SetAttrs(d->editor, KELA_Area_Disabled, TRUE, TAG_DONE);
        // An index past the end becomes -1, so that ColChangeFunc and FreeFunc, which test for a
        // negative value, leave the table alone.
        d->active = n < 0 ? n : -1;
        return 0;
    }
    KEL_Palette_Entry *e = d->entries;
    // Joins entry n to the entry active before it. With entry 1 active in group 0, a shift-click
    // on 4 gives 4 the colour and group of 1. Entry 4 is then the active one, so further
    // shift-clicks extend the same group. The editor already shows this colour and is not set
    // again.
    if (d->groupable && d->shift) {
        if (d->active < 0) {
            // Nothing to join to, so the entry starts a group of its own and keeps its colour.
            e[n].mpe_Group = FreeGroup(d);
        } else {
            Mark(d, d->active, true);
            e[n].mpe_Red = e[d->active].mpe_Red;
            e[n].mpe_Green = e[d->active].mpe_Green;
            e[n].mpe_Blue = e[d->active].mpe_Blue;
            e[n].mpe_Group = e[d->active].mpe_Group;
        }
        d->active = n;
        Mark(d, n, false);
        return 0;
    }
    // Has to come before the editor is set below: that change can call ColChangeFunc, which would
    // otherwise write the new colour into the group of the entry left behind.
    d->active = n;
    const LONG count = Count(d);
    // Marks the other members of the group and clears all other marks. The entry itself shows as
    // the active one.
    for (LONG i = 0; i < count; i++) Mark(d, i, i != n && e[i].mpe_Group == e[n].mpe_Group);
    ULONG guns[3] = {e[n].mpe_Red, e[n].mpe_Green, e[n].mpe_Blue};
    IIntuition->SetAttrs(d->editor, KELA_Area_Disabled, FALSE, KELA_Tintedit_RGB, ULONG(guns), TAG_DONE);
    return 0;
}

ULONG ColChangeFunc(Hook *hook, APTR, APTR message) {
    auto *d = static_cast<PaletteData *>(hook->h_Data);
    // The first word points to red, green and blue as three ULONGs.
    const auto *guns = reinterpret_cast<const ULONG *>(static_cast<const ULONG *>(message)[0]);
    if (d->active < 0 || !guns) return 0;
    // Members are found by number wherever they stand in the table, and the active entry matches
    // itself.
    const LONG group = d->entries[d->active].mpe_Group, count = Count(d);
    for (LONG i = 0; i < count; i++)
        if (d->entries[i].mpe_Group == group) {
            d->entries[i].mpe_Red = guns[0];
            d->entries[i].mpe_Green = guns[1];
            d->entries[i].mpe_Blue = guns[2];
        }
    return 0;
}

// The double-clicked entry is already the active one. It keeps its colour, and its old group keeps
// its remaining members.
ULONG FreeFunc(Hook *hook, APTR, APTR) {
    auto *d = static_cast<PaletteData *>(hook->h_Data);
    if (!d->groupable || d->active < 0) return 0;
    const LONG count = Count(d);
    for (LONG i = 0; i < count; i++) Mark(d, i, false);
    // The entry's present number still counts as used, so the new one always differs: with groups
    // 0, 0 and 1, the second entry gets 2.
    d->entries[d->active].mpe_Group = FreeGroup(d);
    return 0;
}

// The 3 counts the words that follow it. The last is replaced by the value that triggered the
// notification, and the hook finds it as the first word of its message.
void CallOn(Object *source, ULONG attr, ULONG value, Object *palette, Hook *hook) {
    kel::DoMethod(source, KELM_Notify_Notify, attr, value, ULONG(palette), 3, KELM_Notify_CallHook, ULONG(hook),
                  KELV_AnyValue);
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    Object *list = IKELMaster->KEL_NewObject("List.kel", KELA_Area_Frame, 6, TAG_DONE);
    Object *view = IKELMaster->KEL_NewObject("Listview.kel", KELA_Listview_Input, TRUE, KELA_Listview_List, ULONG(list), TAG_DONE);
    Object *editor = IKELMaster->KEL_NewObject("Tintedit.kel", TAG_DONE);
    if (!view || !editor) {
        // Once the listview exists, the list goes with it; only without a listview is the list
        // disposed of separately.
        if (view) IIntuition->DisposeObject(view);
        else if (list) IIntuition->DisposeObject(list);
        if (editor) IIntuition->DisposeObject(editor);
        return 0;
    }
    // The two children precede the caller's tags, so the list stands left of the editor. From here
    // on they belong to the group.
    Object *made = DoSuperNew(cl, obj, KELA_Group_Horiz, TRUE, KELA_Group_Child, ULONG(view), KELA_Group_Child,
                              ULONG(editor), TAG_MORE, ULONG(given), TAG_DONE);
    if (!made) return 0;
    PaletteData *d = Data(cl, made);
    *d = PaletteData{};
    d->listview = view, d->editor = editor, d->list = list;
    d->active = -1;
    d->groupable = 1;
    Hook *hooks[] = {&d->displayHook, &d->newPenHook, &d->colourHook, &d->freeHook};
    ULONG (*entries[])(Hook *, APTR, APTR) = {DisplayFunc, NewPenFunc, ColChangeFunc, FreeFunc};
    for (int k = 0; k < 4; k++) hooks[k]->h_Entry = entries[k], hooks[k]->h_Data = d;
    // Set before any entry goes in, since the rows get their text only through this hook.
    IIntuition->SetAttrs(list, KELA_List_DisplayHook, ULONG(&d->displayHook), TAG_DONE);
    const TagItem *cursor = given;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Palette_Entries: d->entries = reinterpret_cast<KEL_Palette_Entry *>(t->ti_Data); break;
        case KELA_Palette_Names: d->names = reinterpret_cast<CONST_STRPTR *>(t->ti_Data); break;
        case KELA_Palette_Groupable: d->groupable = t->ti_Data != 0; break;
        }
    }
    // Inserted in table order, so that a row's number is also its index in the table. DisplayFunc
    // and NewPenFunc depend on this.
    for (LONG i = 0; d->entries && d->entries[i].mpe_ID != -1; i++) {
        KEL_Palette_Entry *one[1] = {&d->entries[i]};
        kel::DoMethod(list, KELM_List_Insert, ULONG(one), 1, ULONG(-3));
    }
    // Connected only after the list is filled, so inserting does not reach the hooks.
    CallOn(list, KELA_List_Active, KELV_AnyValue, made, &d->newPenHook);
    CallOn(view, KELA_Listview_DoubleClick, TRUE, made, &d->freeHook);
    CallOn(editor, KELA_Tintedit_RGB, KELV_AnyValue, made, &d->colourHook);
    // Follows the connections on purpose: this change runs NewPenFunc, which loads the first
    // colour into the editor.
    IIntuition->SetAttrs(list, KELA_List_Active, 0, TAG_DONE);
    // A list that refused the entry (none there) reports no active one.
    ULONG active = ULONG(-1);
    IIntuition->GetAttr(KELA_List_Active, list, &active);
    if (LONG(active) < 0) {
        const ULONG none[] = {ULONG(-1)};
        // Takes the same path as a notification carrying -1: the editor is disabled and no entry
        // is active.
        NewPenFunc(&d->newPenHook, made, const_cast<ULONG *>(none));
    }
    return ULONG(made);
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    // The superclass disposes of the children; the table and the names stay with the application.
    case OM_DISPOSE: kel::DoSuper(cl, obj, msg); return 0;
    case OM_SET: {
        PaletteData *d = Data(cl, obj);
        const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        while (const TagItem *t = tavro::NextTag(&cursor)) {
            // Names and grouping can change later; the table is taken only at creation. The
            // superclass still receives the whole list.
            if (t->ti_Tag == KELA_Palette_Names) d->names = reinterpret_cast<CONST_STRPTR *>(t->ti_Data);
            if (t->ti_Tag == KELA_Palette_Groupable) d->groupable = t->ti_Data != 0;
        }
        break;
    }
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, PALETTE_REVISION)) return TRUE;
        PaletteData *d = Data(cl, obj);
        switch (g->opg_AttrID) {
        case KELA_Palette_Entries: *g->opg_Storage = ULONG(d->entries); return TRUE;
        case KELA_Palette_Names: *g->opg_Storage = ULONG(d->names); return TRUE;
        case KELA_Palette_Groupable: *g->opg_Storage = ULONG(LONG(d->groupable)); return TRUE;
        }
        break;
    }
    case KELM_Area_Setup:
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        // Shift is followed through raw key events, which arrive only on request.
        IKELMaster->KEL_RequestIDCMP(obj, IDCMP_RAWKEY);
        return 1;
    case KELM_Group_HandleInput: {
        const auto *m = reinterpret_cast<const IntuiMessage *>(reinterpret_cast<const ULONG *>(msg)[1]);
        if (m && m->Class == IDCMP_RAWKEY) {
            PaletteData *d = Data(cl, obj);
            // Raw codes of the left and right shift keys. A release has 0x80 added, so 0x60 comes
            // back as 0xE0. NewPenFunc reads the flag when the active entry changes.
            if (m->Code == 0x60 || m->Code == 0x61) d->shift = 1;
            if (m->Code == 0xE0 || m->Code == 0xE1) d->shift = 0;
        }
        break;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Palette, "Palette.kel", PALETTE_REVISION, "Group.kel", PaletteData, Dispatcher)
