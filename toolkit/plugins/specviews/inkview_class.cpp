// Inkview.kel: shows one PenSpec as a box filled with that pen; can show the pen of another
// pen display instead, and redraws a dependent object when its pen changes.
#include <kel/plugin_frame.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <kel/ids/area.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include "display_common.h"
#include "look_texts.h"

// Holds a pen text, turns it into a real pen while the object has render info, and fills the inner
// box with it. New texts from tags, the pen methods and drops all arrive in ReadTags, after which
// OM_SET swaps the pen and redraws. Two displays can be linked: one holds the other as its
// reference and draws that one's pen, while the other holds it as its dependent and redraws it
// after a change. Setup obtains the pen and Cleanup gives it back.
#define INKVIEW_REVISION 20

namespace {

using namespace kel::looks;

// A pen of -1 means none is held. The two object pointers are plain links that this class never
// disposes of, and rgb is the buffer whose address OM_GET hands out for KELA_Inkview_RGB.
struct InkviewData {
    char spec[kPenSpecSize];
    LONG pen;
    ULONG rgb[3];
    Object *reference;
    Object *dependent;
};

InkviewData *Data(KELP_Class *cl, Object *obj) { return static_cast<InkviewData *>(INST_DATA(cl, obj)); }

// Needs the render info the pen was obtained with. Storing -1 makes a second call do nothing.
void Release(Object *obj, InkviewData *d) {
    if (d->pen != -1) IKELMaster->KEL_ReleasePen(KEL_AREADATA(obj)->mad_RenderInfo, d->pen);
    d->pen = -1;
}

// The old pen goes back first, otherwise its number would be overwritten and never released. A
// display with a reference holds no pen of its own.
void Obtain(Object *obj, InkviewData *d) {
    Release(obj, d);
    if (!d->reference) d->pen = IKELMaster->KEL_ObtainPen(KEL_AREADATA(obj)->mad_RenderInfo, d->spec, 0);
}

void SetReference(Object *obj, InkviewData *d, Object *reference) {
    d->reference = reference;
    // Tells the other display whom to redraw; its ReadTags stores obj as the dependent.
    if (reference) IIntuition->SetAttrs(reference, KELA_Inkview_Dependent, ULONG(obj), TAG_DONE);
}

// Returns whether the pen may have changed (a text or a reference was given).
bool ReadTags(Object *obj, InkviewData *d, const TagItem *tags, bool creating) {
    bool changed = false;
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Inkview_Spec:
            CopyText(d->spec, sizeof d->spec, reinterpret_cast<const char *>(t->ti_Data));
            changed = true;
            break;
        case KELA_Inkview_RGB:
            if (creating || !t->ti_Data) break;
            {
                const auto *g = reinterpret_cast<const ULONG *>(t->ti_Data);
                // Writes 27 characters and the closing zero, which fits the 32-byte holder:
                // 0x12345678, 0x9abcdef0, 0x0fedcba9 become r12345678,9abcdef0,0fedcba9.
                snprintf(d->spec, sizeof d->spec, "r%08lx,%08lx,%08lx", (unsigned long)g[0], (unsigned long)g[1],
                         (unsigned long)g[2]);
            }
            changed = true;
            break;
        case KELA_Inkview_Reference:
            SetReference(obj, d, reinterpret_cast<Object *>(t->ti_Data));
            changed = true;
            break;
        case KELA_Inkview_Dependent:
            // Leaves changed alone: a new dependent does not alter this display's own pen.
            if (!creating) d->dependent = reinterpret_cast<Object *>(t->ti_Data);
            break;
        }
    }
    return changed;
}

// GetAttr ends in the reference's OM_GET, which calls ShownPen for that object, so a chain of
// references is followed. The preset -1 stands if the reference does not answer.
LONG ShownPen(InkviewData *d) {
    if (d->reference) {
        ULONG pen = ULONG(-1);
        IIntuition->GetAttr(KELA_Inkview_Pen, d->reference, &pen);
        return LONG(pen);
    }
    return d->pen;
}

// Going through SetAttrs rather than writing d->spec makes OM_SET obtain the new pen and redraw.
ULONG SetSpec(Object *obj, const char *text) {
    IIntuition->SetAttrs(obj, KELA_Inkview_Spec, ULONG(text), TAG_DONE);
    return 0;
}

ULONG SetNumbered(Object *obj, char kind, LONG n) {
    char text[kPenSpecSize];
    snprintf(text, sizeof text, "%c%ld", kind, long(n));
    return SetSpec(obj, text);
}

ULONG DragQuery(Object *obj, Object *source) {
    if (!source || source == obj) return 0;
    ULONG v;
    // Of the image texts only those starting with 2 carry a pen text: 2:raa00aa is accepted,
    // 5:KEL:Images/x.png refused.
    if (Answers(source, KELA_Pictureview_Spec, &v)) return v && reinterpret_cast<const char *>(v)[0] == '2';
    return Answers(source, KELA_Inkview_Spec, &v);
}

ULONG DragDrop(Object *obj, Object *source) {
    ULONG v;
    if (Answers(source, KELA_Pictureview_Spec, &v)) {
        const char *spec = reinterpret_cast<const char *>(v);
        // Skips the 2 and the character after it, so 2:raa00aa gives raa00aa. A lone 2 gives the
        // empty text instead of a pointer past the terminating zero.
        if (spec && spec[0] == '2') SetSpec(obj, spec[1] ? spec + 2 : spec + 1);
    } else if (const char *pen = TextOf(source, KELA_Inkview_Spec)) {
        SetSpec(obj, pen);
    }
    return 0;
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        InkviewData *d = Data(cl, made);
        memset(d, 0, sizeof *d);
        // The memset left 0, which would pass for a held pen, and the first Obtain would release a
        // pen that was never obtained.
        d->pen = -1;
        ReadTags(made, d, reinterpret_cast<opSet *>(msg)->ops_AttrList, true);
        return ULONG(made);
    }
    case OM_SET: {
        InkviewData *d = Data(cl, obj);
        if (ReadTags(obj, d, reinterpret_cast<opSet *>(msg)->ops_AttrList, false)) {
            // Without render info the text is just stored, and Setup obtains the pen for it later.
            // The swap comes before the redraw, which draws with the new pen.
            if (KEL_AREADATA(obj)->mad_RenderInfo) Obtain(obj, d);
            if (KEL_AREADATA(obj)->mad_Flags & KELADF_SHOWN) {
                IKELMaster->KEL_Redraw(obj, 1);
                if (d->dependent) IKELMaster->KEL_Redraw(d->dependent, 1);
            }
        }
        break;
    }
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, INKVIEW_REVISION)) return TRUE;
        InkviewData *d = Data(cl, obj);
        switch (g->opg_AttrID) {
        case KELA_Inkview_Spec: *g->opg_Storage = ULONG(d->spec); return TRUE;
        case KELA_Inkview_RGB:
            // Cleared first, so a text that names no colour, such as m2, reads as three zeros.
            d->rgb[0] = d->rgb[1] = d->rgb[2] = 0;
            // The leading r is not part of the colour: rff8000 is passed as ff8000 and answers
            // 0xff000000, 0x80000000, 0.
            IKELMaster->KELP_StringToRGB(d->spec[0] == 'r' ? d->spec + 1 : d->spec, d->rgb);
            *g->opg_Storage = ULONG(d->rgb);
            return TRUE;
        case KELA_Inkview_Pen: *g->opg_Storage = ULONG(ShownPen(d)) & 0xffff; return TRUE;
        case KELA_Inkview_Reference: *g->opg_Storage = ULONG(d->reference); return TRUE;
        }
        break;
    }
    case KELM_Inkview_SetSystemPen: return SetNumbered(obj, 's', LONG(w[1]));
    case KELM_Inkview_SetToolkitPen: return SetNumbered(obj, 'm', LONG(w[1]));
    case KELM_Inkview_SetColormapPen: return SetNumbered(obj, 'c', LONG(w[1]));
    case KELM_Inkview_SetRGB: {
        char text[kPenSpecSize];
        snprintf(text, sizeof text, "r%08lx,%08lx,%08lx", (unsigned long)w[1], (unsigned long)w[2], (unsigned long)w[3]);
        return SetSpec(obj, text);
    }
    case KELM_Area_Setup:
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        Obtain(obj, Data(cl, obj));
        return 1;
    // Released before the superclass sees the message, while mad_RenderInfo can still be used.
    case KELM_Area_Cleanup: Release(obj, Data(cl, obj)); break;
    case KELM_Area_AskMinMax:
        kel::DoSuper(cl, obj, msg);
        Widen(reinterpret_cast<KEL_MinMax *>(w[1]), 3, 16);
        return 0;
    case KELM_Area_Draw:
        kel::DoSuper(cl, obj, msg);
        if (DrawsContents(msg)) {
            const Box in = InnerBox(obj);
            RastPort *rp = KEL_AREADATA(obj)->mad_RenderInfo->RastPort;
            if (in.width > 0 && in.height > 0) {
                IGraphics->SetAPen(rp, ULONG(ShownPen(Data(cl, obj))) & 0xff);
                IGraphics->FillRastRect(rp, WORD(in.left), WORD(in.top), WORD(in.left + in.width - 1),
                                    WORD(in.top + in.height - 1));
            }
            CoverIfDisabled(obj);
        }
        return 0;
    case KELM_Area_DragQuery: return DragQuery(obj, reinterpret_cast<Object *>(w[1]));
    case KELM_Area_DragDrop: return DragDrop(obj, reinterpret_cast<Object *>(w[1]));
    case KELM_Area_Export: return IKELMaster->KELP_ExportString(obj, msg, KELA_Inkview_Spec);
    case KELM_Area_Import: return IKELMaster->KELP_ImportString(obj, msg, KELA_Inkview_Spec);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Inkview, "Inkview.kel", INKVIEW_REVISION, "Area.kel", InkviewData, Dispatcher)
