// Borderview.kel: shows one FrameSpec as the frame it names, and hatches what the frame
// and its inner spacing leave inside.
#include <kel/plugin_frame.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include "display_common.h"
#include "look_texts.h"

// Keeps one six-character frame text per object and draws that frame into the object's inner box.
// Dispatcher receives the messages: creation and OM_SET go through ReadTags into the instance
// data, and Draw reads that data back on KELM_Area_Draw. A dropped text is sent through OM_SET as
// well, so copying and redrawing stay in one place. Cases that break out of the switch end in the
// superclass call at the bottom.
#define BORDERVIEW_REVISION 20

namespace {

using namespace kel::looks;

struct BorderviewData {
    char spec[kFrameSpecSize];
    ULONG showInner;
};

BorderviewData *Data(KELP_Class *cl, Object *obj) { return static_cast<BorderviewData *>(INST_DATA(cl, obj)); }

// A spec tag alone makes the result true, and OM_SET then redraws even if the text is the same as
// before. ShowInner is read at creation and ignored in later sets.
bool ReadTags(BorderviewData *d, const TagItem *tags, bool creating) {
    bool given = false;
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        if (t->ti_Tag == KELA_Borderview_Spec) {
            CopyText(d->spec, sizeof d->spec, FrameTextOrNone(reinterpret_cast<const char *>(t->ti_Data)));
            given = true;
        } else if (creating && t->ti_Tag == KELA_Borderview_ShowInner) {
            d->showInner = t->ti_Data != 0;
        }
    }
    return given;
}

void Draw(Object *obj, BorderviewData *d) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    const Box in = InnerBox(obj);
    if (in.width <= 0 || in.height <= 0) return;
    const ULONG frame = ULONG(d->spec);
    IKELMaster->KELP_DrawFrame(ri, frame, in.left, in.top, in.width, in.height, 0);
    if (!d->showInner) return;
    const auto *design = reinterpret_cast<const KEL_FrameDesign *>(IKELMaster->KELP_GetFrame(frame));
    // Border plus inner spacing for each side. 602222 has a border of 2 and spacings of 2, so each
    // side takes 4 and a 40 x 30 box leaves 32 x 22 to hatch. With 609999 each side takes 11, a 20
    // x 20 box gives -2 and nothing is hatched.
    const LONG l = (design ? design->LeftWidth : 0) + IKELMaster->KELP_GetFrameAttr(ri, frame, KELFA_INNERLEFT);
    const LONG r = (design ? design->RightWidth : 0) + IKELMaster->KELP_GetFrameAttr(ri, frame, KELFA_INNERRIGHT);
    const LONG t = (design ? design->TopWidth : 0) + IKELMaster->KELP_GetFrameAttr(ri, frame, KELFA_INNERTOP);
    const LONG b = (design ? design->BottomWidth : 0) + IKELMaster->KELP_GetFrameAttr(ri, frame, KELFA_INNERBOTTOM);
    const LONG w = in.width - l - r, h = in.height - t - b;
    if (w <= 0 || h <= 0) return;
    static UWORD kHatch[4] = {0x1111, 0x2222, 0x4444, 0x8888};
    RastPort *rp = ri->RastPort;
    IGraphics->SetAPen(rp, ri->Pens[KELPEN_SHADOW] & 0xff);
    IGraphics->SetDrMd(rp, JAM1);
    rp->AreaPtrn = kHatch;
    // The pattern height as a power of two: 2 stands for the 4 rows of kHatch.
    rp->AreaPtSz = 2;
    IGraphics->FillRastRect(rp, WORD(in.left + l), WORD(in.top + t), WORD(in.left + l + w - 1), WORD(in.top + t + h - 1));
    // The RastPort outlives this call, so a pattern left set would hatch later area fills too.
    rp->AreaPtrn = nullptr;
    rp->AreaPtSz = 0;
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        BorderviewData *d = Data(cl, made);
        memset(d, 0, sizeof *d);
        // Defaults go in before the tags are read, so an object created without a spec answers
        // 000000.
        CopyText(d->spec, sizeof d->spec, kNoFrame);
        d->showInner = TRUE;
        ReadTags(d, reinterpret_cast<opSet *>(msg)->ops_AttrList, true);
        return ULONG(made);
    }
    case OM_SET:
        if (ReadTags(Data(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList, false)) RedrawIfShown(obj);
        break;
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, BORDERVIEW_REVISION))
            return TRUE;
        if (g->opg_AttrID == KELA_Borderview_Spec) {
            *g->opg_Storage = ULONG(Data(cl, obj)->spec);
            return TRUE;
        }
        break;
    }
    case KELM_Area_AskMinMax:
        kel::DoSuper(cl, obj, msg);
        // Widen adds to what the superclass has just put into the record, so it has to come
        // second.
        Widen(reinterpret_cast<KEL_MinMax *>(w[1]), 8, 16);
        return 0;
    case KELM_Area_Draw:
        kel::DoSuper(cl, obj, msg);
        if (DrawsContents(msg)) {
            Draw(obj, Data(cl, obj));
            CoverIfDisabled(obj);
        }
        return 0;
    case KELM_Area_DragQuery: {
        Object *source = reinterpret_cast<Object *>(w[1]);
        ULONG v;
        // Knowing the attribute is enough; the value in v is not looked at.
        return source && source != obj && Answers(source, KELA_Borderview_Spec, &v);
    }
    case KELM_Area_DragDrop:
        if (const char *spec = TextOf(reinterpret_cast<Object *>(w[1]), KELA_Borderview_Spec))
            IIntuition->SetAttrs(obj, KELA_Borderview_Spec, ULONG(spec), TAG_DONE);
        return 0;
    case KELM_Area_Export: return IKELMaster->KELP_ExportString(obj, msg, KELA_Borderview_Spec);
    case KELM_Area_Import: return IKELMaster->KELP_ImportString(obj, msg, KELA_Borderview_Spec);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Borderview, "Borderview.kel", BORDERVIEW_REVISION, "Area.kel", BorderviewData, Dispatcher)
