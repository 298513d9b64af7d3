// Radio.kel: a column of radio buttons, one row of image and label per entry, exactly one
// of them active. Rows are tied to the active index by notifications; keys and the
// control char step through the entries.
#include "classes/gadgets/gadget_input.h"
#include <kel/attribute_table.h>
#include <vector>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/image.h>
#include <kel/ids/notify.h>

using namespace kel::area;
using namespace kel::gadgets;

namespace {

constexpr ULONG kRadioImage = 16, kImmediate = 2;
constexpr ULONG kLabelSpacingItem = 5, kRowSpacingItem = 6;

// The three arrays run parallel, one element per entry, and belong to this object. The objects
// they point to are children of the group and are disposed by it, so only the arrays are freed
// here.
struct RadioData {
    WORD count, active;
    Object **rows, **images, **labels;
    // Zero means no control char, and HandleEvent then skips that test.
    UBYTE controlChar;
    KEL_EventHandlerNode handler;
};

RadioData *Rd(KELP_Class *cl, Object *obj) { return static_cast<RadioData *>(INST_DATA(cl, obj)); }

void FreeArrays(RadioData *d) {
    for (Object ***a : {&d->rows, &d->images, &d->labels}) {
        KELP_FreeVec(*a);
        *a = nullptr;
    }
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    TagItem *tags = TagsOf(msg);
    // A null-terminated array of strings. A missing or empty one refuses the object before
    // anything is allocated.
    auto *entries = reinterpret_cast<CONST_STRPTR *>(tavro::GetTag(KELA_Radio_Entries, 0, tags));
    if (!entries || !entries[0]) return 0;
    const LONG initial = LONG(tavro::GetTag(KELA_Radio_Active, 0, tags));
    // The count stops at 0x7fff because count and active are stored as WORD.
    LONG count = 0;
    while (entries[count] && count < 0x7fff) count++;
    auto **rows = static_cast<Object **>(KELP_AllocVec(ULONG(count * sizeof(Object *))));
    auto **images = static_cast<Object **>(KELP_AllocVec(ULONG(count * sizeof(Object *))));
    auto **labels = static_cast<Object **>(KELP_AllocVec(ULONG(count * sizeof(Object *))));
    // One place more than the entries, for the TAG_MORE link that joins the caller's tags.
    auto *list = static_cast<TagItem *>(KELP_AllocVec(ULONG((count + 1) * sizeof(TagItem))));
    auto freeAll = [&] {
        KELP_FreeVec(rows), KELP_FreeVec(images), KELP_FreeVec(labels), KELP_FreeVec(list);
    };
    if (!rows || !images || !labels || !list) {
        freeAll();
        return 0;
    }
    for (LONG i = 0; i < count; i++) {
        images[i] = KEL_NewObject("Image.kel", KELA_Image_Spec, kRadioImage, KELA_Image_ScaleToFontHeight, TRUE,
                                  KELA_Area_SelectedFrame, 0, KELA_Area_InputMode, kImmediate, TAG_DONE);
        Object *spacer = KEL_NewObject("Rectangle.kel", KELA_Area_HorizWeight, 0, TAG_DONE);
        // All labels get the same array and differ only in their index, so label i shows entry i.
        labels[i] = KEL_NewObject("Text.kel", KELA_Text_FitMaxWidth, TRUE, KELA_Text_Choices, ULONG(entries),
                                  KELA_Text_ChoiceIndex, ULONG(i), KELA_Area_SelectedFrame, 0, KELA_Area_InputMode,
                                  kImmediate, TAG_DONE);
        Object *column = KEL_NewObject("Group.kel", KELA_Group_Spacing, 0, KELA_Group_Child, ULONG(spacer),
                                       KELA_Group_Child, ULONG(labels[i]), TAG_DONE);
        rows[i] = KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Spacing, 0, KELA_Group_Child,
                                ULONG(images[i]), KELA_Group_Child, ULONG(column), TAG_DONE);
        list[i] = {KELA_Group_Child, ULONG(rows[i])};
    }
    // The rows stand before the caller's own tags. With three entries the list has three child
    // tags and list[3] leads on to the original list.
    list[count] = {TAG_MORE, ULONG(tags)};
    // A copy of the message carries the new list, so the caller's message still points to its own
    // tags.
    opSet superMsg = *reinterpret_cast<opSet *>(msg);
    superMsg.ops_AttrList = list;
    auto *o = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&superMsg)));
    KELP_FreeVec(list);
    // freeAll captures the variable by reference; without this reset the failure path below would
    // free the list twice.
    list = nullptr;
    if (!o) {
        freeAll();
        return 0;
    }
    RadioData *d = Rd(cl, o);
    d->count = WORD(count);
    // No entry is active yet. StoreTags ignores a value equal to the active one, so starting at 0
    // would leave row 0 unselected when 0 is the initial choice.
    d->active = -1;
    d->rows = rows, d->images = images, d->labels = labels;
    d->controlChar = UBYTE(tavro::GetTag(KELA_Area_ControlChar, 0, tags));
    // Selecting either part of row i sets the radio's active index to i. Only TRUE triggers it, so
    // deselecting the old row sends nothing back.
    for (LONG i = 0; i < count; i++)
        for (Object *part : {images[i], labels[i]})
            kel::DoMethod(part, KELM_Notify_Notify, KELA_Area_Selected, TRUE, o, 3, KELM_Notify_Set, KELA_Radio_Active, i);
    // Goes through the normal set path, after the arrays and notifications are in place, because
    // that path touches the rows.
    SetOne(o, KELA_Radio_Active, ULONG(initial));
    return reinterpret_cast<ULONG>(o);
}

// Image and label are separate objects and must be switched together for the row to look like one
// button.
void Select(RadioData *d, LONG i, bool on) {
    SetOne(d->images[i], KELA_Area_Selected, on);
    SetOne(d->labels[i], KELA_Area_Selected, on);
}

// Takes over the class's attributes and switches the rows. It edits the tag list itself, so it has
// to run before the superclass gets the message.
void StoreTags(RadioData *d, const TagItem *tags) {
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        if (t->ti_Tag == KELA_Area_ControlChar) {
            d->controlChar = UBYTE(t->ti_Data);
        } else if (t->ti_Tag == KELA_Radio_Active) {
            const LONG v = LONG(t->ti_Data);
            // An index outside 0 to count - 1, or the one already active, becomes TAG_IGNORE, so
            // the superclass does not see it as a change. This also ends the loop in which a
            // selected row sets the active index again.
            if (v < 0 || v >= d->count || v == d->active) {
                t->ti_Tag = TAG_IGNORE;
                continue;
            }
            const LONG old = d->active;
            // Stored before the rows are switched: selecting row v notifies this object with v,
            // which must already equal active to be ignored.
            d->active = WORD(v);
            // At creation the old index is -1, and there is no row to deselect.
            if (old >= 0 && old < d->count) Select(d, old, false);
            Select(d, v, true);
        }
    }
}

// The event handler is added only after the superclass has succeeded; Cleanup removes it again.
ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return FALSE;
    RadioData *d = Rd(cl, obj);
    // A single entry has no neighbour to keep apart, and keeps the spacings from its creation.
    if (d->count >= 2) {
        SetOne(obj, KELA_Group_Spacing, Setting(obj, kRowSpacingItem));
        for (LONG i = 0; i < d->count; i++) SetOne(d->rows[i], KELA_Group_Spacing, Setting(obj, kLabelSpacingItem));
    }
    AddHandler(obj, cl, &d->handler, -1, KELEHF_ONLYWHENSHOWN, IDCMP_RAWKEY);
    return TRUE;
}

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    RadioData *d = Rd(cl, obj);
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    const LONG key = LONG(Word(msg, 2));
    const LONG last = d->count - 1, active = d->active;
    // -2 stands for no step, since -1 is a possible result of active - 1.
    LONG next = -2;
    switch (key) {
    // Codes 0 and 1 wrap from the last entry to the first. The single steps below do not: with
    // four entries, code 3 at index 3 asks for 4, which StoreTags ignores, though the key still
    // counts as handled.
    case 0: case 1: next = active >= last ? 0 : active + 1; break;
    case 2: case 8: next = active - 1; break;
    case 3: case 9: next = active + 1; break;
    case 4: case 6: case 10: case 12: next = 0; break;
    case 5: case 7: case 11: case 13: next = last; break;
    default: break;
    }
    if (next != -2) {
        SetOne(obj, KELA_Radio_Active, ULONG(next));
        return 1;
    }
    if (im && im->Class == IDCMP_RAWKEY && d->controlChar &&
        KELP_IMsgToChar(im, 0, kShiftQualifiers) == LONG(d->controlChar)) {
        // With shift the control char goes backwards. Both directions wrap, and an active index of
        // -1 leads to the last entry backwards and to the first one forwards.
        if (im->Qualifier & kShiftQualifiers) next = active <= 0 ? last : active - 1;
        else next = active >= last ? 0 : active + 1;
        SetOne(obj, KELA_Radio_Active, ULONG(next));
        return 1;
    }
    return 0;
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *g = reinterpret_cast<opGet *>(msg);
    if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage)) return TRUE;
    // The control char is kept here as well; the group would ask its children first.
    if (g->opg_AttrID == KELA_Area_ControlChar) {
        if (g->opg_Storage) *g->opg_Storage = Rd(cl, obj)->controlChar;
        return TRUE;
    }
    if (g->opg_AttrID == KELA_Radio_Active) {
        // The WORD is sign-extended, so the state without an active entry reads as -1 and not as
        // 65535.
        if (g->opg_Storage) *g->opg_Storage = ULONG(LONG(Rd(cl, obj)->active));
        return TRUE;
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

ULONG RadioGetSize() { return sizeof(RadioData); }

ULONG RadioDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    // The arrays must go first, as the instance data is gone once the superclass has disposed the
    // object.
    case OM_DISPOSE: FreeArrays(Rd(cl, obj)); return kel::DoSuper(cl, obj, msg);
    // StoreTags comes first so that the tags it sets to TAG_IGNORE are already out of the
    // superclass's way.
    case OM_SET: StoreTags(Rd(cl, obj), TagsOf(msg)); return kel::DoSuper(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup:
        // Undoes Setup in reverse: first the handler, then the superclass's part.
        RemHandler(obj, &Rd(cl, obj)->handler);
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    case KELM_Area_Import: return KELP_ImportNumber(obj, msg, KELA_Radio_Active);
    case KELM_Area_Export: return KELP_ExportNumber(obj, msg, KELA_Radio_Active);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
