// Scale.kel: a ruler labelled in percent under a gauge or a slider. The number of marks
// follows the width so that the labels never crowd; everything is fixed at creation.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/widgets.h>
#include <graphics/rastport.h>
#include <intuition/screens.h>
#include <tavro/tagwalk.h>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Draws a percent ruler: a base line, marks above it and a label below each mark. New stores the
// range and direction once, AskMinMax derives the size limits from the font, and Draw works out
// the number and position of the marks afresh from the width it is given. Draw measures and prints
// through the one text buffer in the instance data, so each label must be printed before Label
// makes the next. A vertical scale gets its room but draws nothing.
#define SCALE_REVISION 217 // a macro: the $VER text is made from its digits
constexpr ULONG kRevision = SCALE_REVISION;

struct ScaleData {
    LONG low, high;
    LONG thickness, markWidth, markLength, labelGap;
    WORD horizontal, labels;
    // The longest text is "-2147483648%", 12 characters and a terminator, so any 32-bit value
    // fits.
    char label[16];
};

ScaleData *Data(KELP_Class *cl, Object *obj) { return static_cast<ScaleData *>(INST_DATA(cl, obj)); }

// The label of a value into the buffer; its width and height in the rastport's font.
ULONG Label(ScaleData *d, KEL_RenderInfo *ri, LONG value) {
    snprintf(d->label, sizeof d->label, "%ld%%", long(value));
    // The result packs both sizes into one longword: the width in the low 16 bits, the height in
    // the high 16.
    return IKELMaster->KELP_TextDimA(ri, nullptr, d->label, -1, nullptr, nullptr);
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    // The instance data exists only once the superclass has made the object, so the defaults and
    // the caller's tags are stored after this call.
    Object *made = DoSuperNew(cl, obj, KELA_Area_Font, ULONG(-3), TAG_MORE, reinterpret_cast<ULONG>(given), TAG_DONE);
    if (!made) return 0;
    ScaleData *d = Data(cl, made);
    memset(d, 0, sizeof *d);
    d->high = 100;
    d->thickness = d->markWidth = 1;
    d->markLength = 3;
    d->horizontal = d->labels = 1;
    d->low = LONG(tavro::GetTag(KELA_Scale_LowValue, ULONG(d->low), given));
    d->high = LONG(tavro::GetTag(KELA_Scale_HighValue, ULONG(d->high), given));
    d->horizontal = tavro::GetTag(KELA_Scale_Horizontal, 1, given) ? 1 : 0;
    return reinterpret_cast<ULONG>(made);
}

ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    const ScaleData *d = Data(cl, obj);
    const KEL_AreaData *a = KEL_AREADATA(obj);
    auto *mm = reinterpret_cast<KEL_MinMax *>(reinterpret_cast<const ULONG *>(msg)[1]);
    const ULONG dim = IKELMaster->KELP_TextDimA(a->mad_RenderInfo, a->mad_Font, "0% 100%", -1, nullptr, nullptr);
    const LONG tw = LONG(dim & 0xFFFF), th = LONG(dim >> 16);
    // With the values set in New this is 1 + 3 + 0 = 4 pixels, to which the labels add the font
    // height, or their width on a vertical scale.
    const LONG across = d->thickness + d->markLength + d->labelGap;
    if (d->horizontal) {
        mm->MinWidth = WORD(tw);
        mm->MaxWidth = 10000;
        mm->MinHeight = mm->MaxHeight = WORD(across + (d->labels ? th : 0));
    } else {
        mm->MinHeight = 20;
        mm->MaxHeight = 10000;
        mm->MinWidth = mm->MaxWidth = WORD(across + (d->labels ? tw : 0));
    }
    return 0;
}

void Fill(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1) {
    // Both corners are inclusive, so a zero width or length gives x1 = x0 - 1 and is skipped here.
    if (x1 >= x0 && y1 >= y0) IGraphics->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    if (!(reinterpret_cast<const ULONG *>(msg)[1] & 1)) return 0;
    ScaleData *d = Data(cl, obj);
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    RastPort *rp = ri->RastPort;
    IGraphics->SetAPen(rp, ri->DrawInfo->dri_Pens[TEXTPEN]);
    IKELMaster->KELP_SetFont(rp, a->mad_Font);
    LONG w = LONG(Label(d, ri, d->high) & 0xFFFF);
    // A zero width would pass the test for 17 marks below at any size.
    if (w == 0) w = 1;
    if (!d->horizontal) return 0;

    const LONG left = a->mad_Left + a->mad_AddLeft, top = a->mad_Top + a->mad_AddTop;
    const LONG mw = a->mad_Width - a->mad_SubWidth;
    // The count is the largest whose labels, each taken as wide as the high end's, fit in three
    // quarters of the width. With mw = 400 and a 32-pixel label q is 300: 17 marks need 544, 9
    // need 288, so n is 9 and the marks stand 50 pixels apart. If not even 3 fit, n stays 2, which
    // also keeps n - 1 above zero for the divisions.
    const LONG q = 3 * mw / 4;
    LONG n = 2;
    for (LONG marks : {17, 9, 5, 3})
        if (q >= marks * w) {
            n = marks;
            break;
        }
    if (d->thickness > 0)
        Fill(rp, left, top + d->markLength, left + mw - 1, top + d->markLength + d->thickness - 1);
    LONG previous = left;
    for (LONG i = 0; i < n; i++) {
        const bool last = i == n - 1;
        const LONG x = last ? left + mw : left + i * mw / (n - 1);
        // The range may span all 32 bits: the step between labels is worked out in 64.
        const LONG value = last ? d->high : LONG(d->low + i * (int64_t(d->high) - d->low) / (n - 1));
        const ULONG dim = Label(d, ri, value);
        const LONG lw = LONG(dim & 0xFFFF), lh = LONG(dim >> 16);
        if (d->markWidth > 0 && d->markLength > 0) {
            // The last x is one past the right edge, so that mark moves back by its own width to
            // stay inside.
            const LONG mx = last ? x - d->markWidth : x;
            Fill(rp, mx, top, mx + d->markWidth - 1, top + d->markLength - 1);
            // The half mark stands midway to the previous mark, so the first mark has none. With a
            // length of 3 it covers rows 1 and 2, where a full mark covers rows 0 to 2.
            if (d->markLength > 1 && i > 0) {
                const LONG hx = (previous + x) / 2;
                Fill(rp, hx, top + d->markLength / 2, hx + d->markWidth - 1, top + d->markLength - 1);
            }
        }
        if (d->labels) {
            // The first label starts at its mark and the last ends at its own, which keeps both
            // inside the box; the others are centred.
            const LONG offset = i == 0 ? 0 : last ? lw : lw / 2;
            IKELMaster->KELP_TextPrint(ri, x - offset, top + d->thickness + d->markLength + d->labelGap, lw, lh,
                                       d->label, LONG(strlen(d->label)), nullptr, 0);
        }
        previous = x;
    }
    return 0;
}

ULONG Scale_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, get->opg_Storage, KEL_PLUGIN_VERSION, kRevision)) return 1;
        break;
    }
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Scale, "Scale.kel", SCALE_REVISION, "Area.kel", ScaleData, Scale_Dispatcher)
