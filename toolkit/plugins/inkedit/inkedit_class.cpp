// Inkedit.kel: the background editor reduced to its pens page, editing a PenSpec; the pen
// text and the background editor's "2:" text always name the same pen.
#include <kel/plugin_frame.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include "look_texts.h"

// Translates between a pen text and the superclass's background text, in both directions. Setting
// the pen stores it in the instance and hands the superclass "2:" plus the pen, with notification
// switched off. When the background changes by itself, a notification the object has placed on
// itself arrives as KELM_Inkedit_SpecChanged and sets the pen without writing the background back.
// Both paths share the pen buffer and the syncing counter. Reading the pen asks the superclass
// afresh.
#define INKEDIT_REVISION 20

namespace {

using namespace kel::looks;

struct InkeditData {
    // OM_GET and the rewritten set tag hand out this buffer's address, so the text behind that
    // pointer changes with the next get or set.
    char pen[kPenSpecSize];
    // Above 0 while a background change is being carried into the pen; Set then stores the pen but
    // leaves the background alone.
    ULONG syncing;
};

InkeditData *Data(KELP_Class *cl, Object *obj) { return static_cast<InkeditData *>(INST_DATA(cl, obj)); }

// The pen part of a background text: what follows "2:", else nothing.
void PenOf(const char *spec, char *pen) { CopyText(pen, kPenSpecSize, spec && spec[0] == '2' && spec[1] == ':' ? spec + 2 : ""); }

const char *SuperSpec(KELP_Class *cl, Object *obj) {
    ULONG v = 0;
    // Goes straight to the superclass. If nothing is stored, v stays 0 and PenOf turns the null
    // pointer into an empty pen.
    ULONG get[] = {OM_GET, KELA_Backdropedit_Spec, ULONG(&v)};
    kel::DoSuper(cl, obj, reinterpret_cast<Msg>(get));
    return reinterpret_cast<const char *>(v);
}

void Set(KELP_Class *cl, Object *obj, InkeditData *d, TagItem *tags) {
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        if (t->ti_Tag != KELA_Inkedit_Spec) continue;
        const char *text = t->ti_Data ? reinterpret_cast<const char *>(t->ti_Data) : "";
        // An unchanged pen has its tag blanked in the caller's list, so the superclass, which gets
        // the list next, does not see it.
        if (!strcmp(text, d->pen)) {
            t->ti_Tag = TAG_IGNORE;
            continue;
        }
        CopyText(d->pen, sizeof d->pen, text);
        // The list still travels on to the superclass, now pointing at the object's own copy
        // instead of the caller's text.
        t->ti_Data = ULONG(d->pen);
        if (!d->syncing) {
            char fill[36];
            snprintf(fill, sizeof fill, "2:%s", d->pen);
            TagItem s[] = {{KELA_Notify_NoNotify, TRUE}, {KELA_Backdropedit_Spec, ULONG(fill)}, {TAG_DONE, 0}};
            ULONG set[] = {OM_SET, ULONG(s), 0};
            kel::DoSuper(cl, obj, reinterpret_cast<Msg>(set));
        }
    }
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        Object *made = DoSuperNew(cl, obj, KELA_Backdropedit_GradientPage, FALSE, KELA_Backdropedit_PatternPage, FALSE,
                                  KELA_Backdropedit_SameAsParent, FALSE, TAG_MORE, ULONG(given), TAG_DONE);
        if (!made) return 0;
        InkeditData *d = Data(cl, made);
        memset(d, 0, sizeof *d);
        const TagItem *pen = tavro::FindTag(KELA_Inkedit_Spec, given);
        // The buffer was just cleared, so a missing or empty pen compares equal in Set and leaves
        // the background as the superclass made it.
        IIntuition->SetAttrs(made, KELA_Notify_NoNotify, TRUE, KELA_Inkedit_Spec, pen ? pen->ti_Data : 0, TAG_DONE);
        // Placed after the first set, so creation does not trigger it. The 1 counts what follows:
        // the method ID alone.
        ULONG notify[] = {KELM_Notify_Notify, KELA_Backdropedit_Spec, KELV_AnyValue, KELV_Dest_Self, 1, KELM_Inkedit_SpecChanged};
        IIntuition->IDoMethodA(made, reinterpret_cast<Msg>(notify));
        return ULONG(made);
    }
    case OM_SET: Set(cl, obj, Data(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList); break;
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, INKEDIT_REVISION)) return TRUE;
        InkeditData *d = Data(cl, obj);
        switch (g->opg_AttrID) {
        case KELA_Inkedit_Spec: PenOf(SuperSpec(cl, obj), d->pen); *g->opg_Storage = ULONG(d->pen); return TRUE;
        case KELA_Inkedit_CloseRequest: *g->opg_Storage = 0; return TRUE;
        case KELA_Group_EditorTitle: *g->opg_Storage = ULONG("Pen"); return TRUE;
        }
        break;
    }
    case KELM_Inkedit_SpecChanged: {
        InkeditData *d = Data(cl, obj);
        // A local buffer is needed: written into d->pen, the new text would compare equal in Set
        // and its tag would be dropped.
        char pen[kPenSpecSize];
        PenOf(SuperSpec(cl, obj), pen);
        d->syncing++;
        IIntuition->SetAttrs(obj, KELA_Inkedit_Spec, ULONG(pen), TAG_DONE);
        d->syncing--;
        return 0;
    }
    case KELM_Area_DragQuery: {
        Object *source = reinterpret_cast<Object *>(w[1]);
        if (!source || source == obj) return 0;
        ULONG v;
        if (Answers(source, KELA_Pictureview_Spec, &v)) return v && reinterpret_cast<const char *>(v)[0] == '2';
        return Answers(source, KELA_Inkview_Spec, &v);
    }
    case KELM_Area_DragDrop: {
        Object *source = reinterpret_cast<Object *>(w[1]);
        ULONG v;
        if (Answers(source, KELA_Pictureview_Spec, &v)) {
            const char *spec = reinterpret_cast<const char *>(v);
            // Testing spec[1] keeps spec + 2 inside the string: "2:" yields an empty pen, while a
            // lone "2" is skipped.
            if (spec && spec[0] == '2' && spec[1]) IIntuition->SetAttrs(obj, KELA_Inkedit_Spec, ULONG(spec + 2), TAG_DONE);
        } else if (const char *pen = TextOf(source, KELA_Inkview_Spec)) {
            IIntuition->SetAttrs(obj, KELA_Inkedit_Spec, ULONG(pen), TAG_DONE);
        }
        return 0;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Inkedit, "Inkedit.kel", INKEDIT_REVISION, "Backdropedit.kel", InkeditData, Dispatcher)
