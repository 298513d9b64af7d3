// The tests' stand-in for the pop-up menu plug-in: it keeps the tags it was made with and
// what its item list shows, answers a run with the list record the test chose and hands
// that record (and any further ones the test asked for) out as the picks.
#include <kel/plugin_frame.h>
#include <kel/object.h>
#include <tavro/tagwalk.h>
#include <stdio.h>
#include <string.h>
#include "flymenu_double.h"

namespace {

// Imitates a pop-up menu without opening one. Creating or setting an object copies its tags into
// the instance and into the shared gRecord, which a test reaches through the record attribute. The
// test fills in its pick fields there before the run, because the run renders the list as text and
// then settles the choice. Next-pick calls afterwards hand out that choice and the extra ones,
// using the instance's own counter.
struct FlyDoubleData {
    ULONG list;
    ULONG picked;
    ULONG chosen;
    const struct Record *from; // the list the first pick came from
};

FlyDoubleRecord gRecord = {};

constexpr ULONG kList = 0xad002001, kApplication = 0xad00200c, kObject = 0xad002004, kX = 0xad002005,
                kY = 0xad002007, kBehaviour = 0xad002014, kPlacement = 0xad00200b, kRun = 0xad002010,
                kNextPick = 0xad002012, kGetSubList = 0xad00200d;
constexpr ULONG kRecordWords = 7;
constexpr ULONG kBar = 4, kToggle = 1, kCheckmark = 2, kChecked = 8, kOnDemand = 0x80;

struct Record {
    ULONG kind;
    const char *shortcut, *label;
    ULONG flags;
    const Record *subList;
    ULONG item, exclude;
};
// Lists arrive as plain ULONG addresses and are read through this layout, so seven 32-bit words
// with no padding are required. A field added here would shift every record after the first.
static_assert(sizeof(Record) == kRecordWords * 4);

// The text always ends in a null, so at least one byte of room remains. Once the buffer is full,
// further text is cut off silently.
void Append(const char *text) {
    const size_t used = strlen(gRecord.shown);
    snprintf(gRecord.shown + used, sizeof gRecord.shown - used, "%s", text);
}

// Renders one level and calls itself for sub-lists, stopping at a null list or a record of kind 0.
// At depth 1, a record labelled Open with flags 0x1b gives two spaces and then "Open [x] {10}".
void Show(Object *obj, const Record *list, int depth) {
    for (const Record *r = list; r && r->kind; r++) {
        char line[160];
        int n = snprintf(line, sizeof line, "%*s%s", depth * 2, "", r->kind == kBar ? "-" : r->label ? r->label : "");
        ULONG flags = r->flags;
        if (flags & (kToggle | kCheckmark))
            n += snprintf(line + n, sizeof line - n, " [%c]", (flags & kChecked) ? 'x' : ' ');
        // Clears the bits that the line shows in other ways, so 0x1b leaves 0x10 for the hex part.
        flags &= ~(kToggle | kCheckmark | kChecked | kOnDemand);
        if (flags) n += snprintf(line + n, sizeof line - n, " {%lx}", static_cast<unsigned long>(flags));
        const Record *sub = r->subList;
        // A stored sub-list wins over asking the object. If the answer is null, the record gets no
        // colon and no nested lines.
        if (!sub && (r->flags & kOnDemand)) sub = reinterpret_cast<const Record *>(kel::DoMethod(obj, kGetSubList));
        snprintf(line + n, sizeof line - n, "%s\n", sub ? ":" : "");
        Append(line);
        if (sub) Show(obj, sub, depth + 1);
    }
}

// Record k of the list, or null past its end.
Record *At(const Record *list, ULONG k) {
    // Checks each record on the way to k, so nothing beyond the end marker is read. For a list of
    // two, k = 2 stops at the marker and gives null.
    for (ULONG n = 0; list && list[n].kind; n++)
        if (n == k) return const_cast<Record *>(list + k);
    return nullptr;
}

// The chosen record (none when the test's index is past the end), its check mark moved
// as a click on it moves it.
ULONG Chosen(FlyDoubleData *d) {
    d->from = reinterpret_cast<const Record *>(d->list);
    Record *r = At(d->from, gRecord.pickIndex);
    // pickSub counts from 1 so that 0 can mean no sub-list: 2 chooses record 1 of the sub-list.
    // The assignment inside the call also moves d->from, which the extra picks are later looked up
    // in.
    if (r && gRecord.pickSub) r = At(d->from = r->subList, gRecord.pickSub - 1);
    // A toggling record flips, so 9 becomes 1 and then 9 again. One with only the check mark flag
    // stays set once chosen, so 2 becomes 10 and remains 10. The caller's own list is changed.
    if (r && (r->flags & (kToggle | kCheckmark))) r->flags = (r->flags & kToggle) ? r->flags ^ kChecked : r->flags | kChecked;
    return reinterpret_cast<ULONG>(r);
}

void TakeTags(FlyDoubleData *d, const TagItem *tags, bool creation) {
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        // Tags beyond the array's 24 places are not kept, but the switch below still acts on them.
        if (creation && gRecord.tagCount < sizeof gRecord.tags / sizeof gRecord.tags[0])
            gRecord.tags[gRecord.tagCount++] = {t->ti_Tag, t->ti_Data};
        switch (t->ti_Tag) {
        case kList:
            d->list = gRecord.list = t->ti_Data;
            if (creation) gRecord.made++;
            break;
        case kApplication: gRecord.application = t->ti_Data; break;
        case kObject: gRecord.object = t->ti_Data; break;
        case kX: gRecord.x = t->ti_Data; break;
        case kY: gRecord.y = t->ti_Data; break;
        case kBehaviour: gRecord.behaviour = t->ti_Data; break;
        case kPlacement: gRecord.placement = t->ti_Data; break;
        }
    }
}

ULONG FlyDoubleDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        // The superclass goes first, because the instance data exists only in the object it
        // returns.
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        gRecord.created++;
        // Only the tag copy starts afresh. Fields such as x or placement keep the previous
        // pop-up's value when the new one lacks that tag.
        gRecord.tagCount = 0;
        TakeTags(static_cast<FlyDoubleData *>(INST_DATA(cl, made)), reinterpret_cast<const opSet *>(msg)->ops_AttrList,
                 true);
        return reinterpret_cast<ULONG>(made);
    }
    case OM_SET: TakeTags(static_cast<FlyDoubleData *>(INST_DATA(cl, obj)), reinterpret_cast<const opSet *>(msg)->ops_AttrList, false); break;
    case OM_DISPOSE:
        // Looks at the instance before the superclass call below frees it. Pop-ups that hold no
        // list are left out of this count.
        if (static_cast<FlyDoubleData *>(INST_DATA(cl, obj))->list) gRecord.disposed++;
        break;
    case OM_GET:
        if (w[1] == kFlyDoubleRecordAttr) {
            *reinterpret_cast<ULONG *>(w[2]) = reinterpret_cast<ULONG>(&gRecord);
            return 1;
        }
        break;
    case kRun: {
        gRecord.runs++;
        gRecord.window = w[1];
        gRecord.parentAtRun = reinterpret_cast<ULONG>(KEL_NOTIFYDATA(obj)->nd_Parent);
        auto *d = static_cast<FlyDoubleData *>(INST_DATA(cl, obj));
        // Append adds to whatever is there, so the text must be emptied before Show.
        gRecord.shown[0] = 0;
        const Record *first = reinterpret_cast<const Record *>(d->list);
        gRecord.firstLabel = first && first->kind ? reinterpret_cast<ULONG>(first->label) : 0;
        Show(obj, reinterpret_cast<const Record *>(d->list), 0);
        // Choosing comes after Show, so the text has the check marks as they were before the pick.
        return d->chosen = Chosen(d);
    }
    case kNextPick: {
        auto *d = static_cast<FlyDoubleData *>(INST_DATA(cl, obj));
        if (!d->list) return 0;
        // With extraPicks {3, 0} and a count of 2, successive calls answer the chosen record,
        // record 3, record 0 and then 0. An empty choice ends the picks at once.
        const ULONG k = d->picked++;
        if (k == 0) {
            if (d->chosen) gRecord.picksAnswered++;
            return d->chosen;
        }
        if (k > gRecord.extraPickCount || !d->chosen) return 0;
        gRecord.picksAnswered++;
        return reinterpret_cast<ULONG>(At(d->from, gRecord.extraPicks[k - 1]));
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Flydouble, "Flymenu.kel", 1, "Notify.kel", FlyDoubleData, FlyDoubleDispatcher)
