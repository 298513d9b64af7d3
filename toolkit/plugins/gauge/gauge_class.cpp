// Gauge.kel: a progress bar filled with an image up to value / maximum, framed, with an
// optional formatted text centred over the whole bar.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>

namespace {

// Keeps the gauge's state in GaugeData and draws it over what its superclass, Area.kel, provides.
// Creating and setting both run their tags through Apply, which stores them and reports whether a
// redraw or new images are needed. Setup obtains the frame data, margins and bar image, which the
// size calculation and Draw then use, and cleanup gives the image back. Draw lets the superclass
// go first, then adds the bar and, when its countdown allows, the text.
#define GAUGE_REVISION 249 // a macro: the $VER text is made from its digits
constexpr ULONG kRevision = GAUGE_REVISION;
constexpr ULONG kBackgroundImage = 46, kBarImage = 45;
constexpr ULONG kFrameItem = 152;
constexpr ULONG kHorizontalImage = 0x20000000, kBarDrawing = 0x80000000;

// New zeroes this, so a null text means no text, a divisor of 0 means no division and a textEvery
// of 0 shows the text on each complete draw. The text and frameSpec pointers are kept without
// copying, so the strings must outlive their use here.
struct GaugeData {
    LONG value, maximum;
    ULONG divisor;
    const char *text;
    // The countdown holds how many complete draws still go without text. A change of text,
    // maximum, divisor or interval sets it to 0, so the next complete draw shows the text.
    LONG textEvery, countdown;
    const UBYTE *frame; // border widths left, right, top, bottom first
    ULONG horizontal;
    BYTE spaceLeft, spaceTop, spaceRight, spaceBottom;
    KEL_ImageHandle bar;
    const char *frameSpec;
    // Either an image number, such as the default, or the address of a spec string; both go to
    // KELP_GetImage in the same form.
    ULONG barSpec;
};

GaugeData *Data(KELP_Class *cl, Object *obj) { return static_cast<GaugeData *>(INST_DATA(cl, obj)); }

// The text margins of a frame spec: characters 2 to 5.
BYTE Spacing(const char *spec, int position) {
    // A spec that ends before the wanted position gives 0 instead of being read past its end.
    for (int i = 0; i < position; i++)
        if (!spec[i]) return 0;
    const UBYTE c = UBYTE(spec[position]);
    // Digits give 0 to 9, 'A' to 'J' 10 to 19, and anything above 'J' 20. In "002J9K" the margins
    // are thus left 2, right 19, top 9 and bottom 20. The characters between '9' and 'A' count on
    // from 10, so ':' is 10 and '@' is 16.
    return BYTE(c > 'J' ? 20 : c >= 'A' ? c - 55 : c >= '0' ? c - 48 : 0);
}

// The object's own spec wins, then the configured one, then a fixed text with margins of 3 on each
// side. The result is never null, so Spacing can read it directly.
const char *FrameSpec(Object *obj, const GaugeData *d) {
    if (d->frameSpec) return d->frameSpec;
    ULONG spec = 0;
    kel::DoMethod(obj, KELM_Notify_GetConfigItem, kFrameItem, &spec);
    return spec ? reinterpret_cast<const char *>(spec) : "003333";
}

LONG Border(const GaugeData *d, int side) { return d->frame ? d->frame[side] : 0; }

// Needs the render info, so it runs after the superclass setup or while the object is set up. It
// overwrites the bar handle, so an image already held must go through Release first.
void Obtain(Object *obj, GaugeData *d) {
    const char *spec = FrameSpec(obj, d);
    d->frame = IKELMaster->KELP_GetFrame(reinterpret_cast<ULONG>(spec));
    d->spaceLeft = Spacing(spec, 2);
    d->spaceRight = Spacing(spec, 3);
    d->spaceTop = Spacing(spec, 4);
    d->spaceBottom = Spacing(spec, 5);
    d->bar = IKELMaster->KELP_GetImage(KEL_AREADATA(obj)->mad_RenderInfo, reinterpret_cast<CONST_STRPTR>(d->barSpec),
                                       d->horizontal ? kHorizontalImage : 0);
}

void Release(GaugeData *d) {
    if (d->bar) IKELMaster->KELP_ReleaseImage(d->bar);
    // A cleared handle makes a second Release do nothing.
    d->bar = 0;
}

LONG Clamp(const GaugeData *d, LONG v) { return v > d->maximum ? d->maximum : v < 0 ? 0 : v; }

// Walks the tags in order, rewriting the value tag as the superclass and the notifications
// are to see it; what the change takes: 1 redraw, 2 new images.
ULONG Apply(Object *obj, GaugeData *d, TagItem *tags, bool creating) {
    ULONG takes = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Gauge_Text: d->text = reinterpret_cast<const char *>(t->ti_Data); d->countdown = 0; takes |= 1; break;
        case KELA_Gauge_Maximum:
            d->maximum = LONG(t->ti_Data);
            // Lowering the maximum pulls the value down at once, and raising it does not bring the
            // value back: 70 becomes 40 under a maximum of 40 and stays 40 when the maximum
            // returns to 100.
            if (d->maximum < d->value) d->value = d->maximum;
            d->countdown = 0;
            takes |= 1;
            break;
        case KELA_Gauge_Divisor: d->divisor = t->ti_Data; d->countdown = 0; takes |= 1; break;
        case KELA_Gauge_TextEvery: d->textEvery = LONG(t->ti_Data); d->countdown = 0; takes |= 1; break;
        case KELA_Gauge_FrameSpec: d->frameSpec = reinterpret_cast<const char *>(t->ti_Data); takes |= 2; break;
        case KELA_Gauge_BarImage: d->barSpec = t->ti_Data; takes |= 2; break;
        case KELA_Gauge_Horizontal:
            // The direction is fixed at creation; a later set leaves it alone.
            if (creating) d->horizontal = t->ti_Data ? 1 : 0;
            break;
        case KELA_Gauge_Value: {
            if (creating) {
                // Stored as given, since a maximum may still follow in the list; New clamps it
                // once all tags are read.
                d->value = LONG(t->ti_Data);
                break;
            }
            ULONG v = t->ti_Data;
            // The quotient goes back into the tag, so 10240 with a divisor of 1024 travels on as
            // 10.
            if (d->divisor) t->ti_Data = v = v / d->divisor;
            if (LONG(v) == d->value) {
                // An unchanged value is hidden from the superclass, so it causes neither a redraw
                // nor a notification.
                t->ti_Tag = TAG_IGNORE;
                break;
            }
            // Only the stored value is clamped: with a maximum of 100, setting 500 stores 100
            // while the tag still says 500.
            d->value = Clamp(d, LONG(v));
            takes |= 1;
            break;
        }
        }
    }
    (void)obj;
    return takes;
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    auto *given = const_cast<TagItem *>(reinterpret_cast<opSet *>(msg)->ops_AttrList);
    Object *made = DoSuperNew(cl, obj, KELA_Area_Background, kBackgroundImage, KELA_Area_Transparent, TRUE, TAG_MORE,
                              reinterpret_cast<ULONG>(given), TAG_DONE);
    if (!made) return 0;
    GaugeData *d = Data(cl, made);
    // Zeroes and defaults must be in place before Apply, which compares a new maximum with the
    // current value.
    memset(d, 0, sizeof *d);
    d->maximum = 100;
    d->barSpec = kBarImage;
    Apply(made, d, given, true);
    // The upper limit comes first and zero last, so the value never starts negative: 150 of 100
    // gives 100, and -5 gives 0.
    if (d->value > d->maximum) d->value = d->maximum;
    if (d->value < 0) d->value = 0;
    return reinterpret_cast<ULONG>(made);
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    GaugeData *d = Data(cl, obj);
    const ULONG takes = Apply(obj, d, const_cast<TagItem *>(reinterpret_cast<opSet *>(msg)->ops_AttrList), false);
    // Without render info no image can be obtained; new specs then just wait in the fields for
    // setup.
    const bool setUp = KEL_AREADATA(obj)->mad_RenderInfo != nullptr;
    if ((takes & 2) && setUp) {
        Release(d);
        Obtain(obj, d);
        IKELMaster->KEL_Redraw(obj, 1);
    } else if (takes & 1) {
        IKELMaster->KEL_Redraw(obj, 1);
    }
    // The superclass comes last because it must see the tags as Apply rewrote them.
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *get = reinterpret_cast<opGet *>(msg);
    const GaugeData *d = Data(cl, obj);
    if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, get->opg_Storage, KEL_PLUGIN_VERSION, kRevision)) return 1;
    ULONG v;
    switch (get->opg_AttrID) {
    case KELA_Gauge_Value: v = ULONG(d->value); break;
    case KELA_Gauge_Maximum: v = ULONG(d->maximum); break;
    case KELA_Gauge_Divisor: v = d->divisor; break;
    case KELA_Gauge_Text: v = reinterpret_cast<ULONG>(d->text); break;
    case KELA_Gauge_TextEvery: v = ULONG(d->textEvery); break;
    // Gives the spec as set, so 0 while FrameSpec falls back to the configured or fixed one.
    case KELA_Gauge_FrameSpec: v = reinterpret_cast<ULONG>(d->frameSpec); break;
    case KELA_Gauge_BarImage: v = d->barSpec; break;
    default: return kel::DoSuper(cl, obj, msg);
    }
    *get->opg_Storage = v;
    return 1;
}

ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    const GaugeData *d = Data(cl, obj);
    auto *mm = reinterpret_cast<KEL_MinMax *>(reinterpret_cast<const ULONG *>(msg)[1]);
    const LONG across = Border(d, 0) + Border(d, 1), down = Border(d, 2) + Border(d, 3);
    mm->MinWidth = WORD(mm->MinWidth + across);
    mm->MaxWidth = WORD(mm->MaxWidth + across);
    mm->DefWidth = WORD(mm->DefWidth + across);
    mm->MinHeight = WORD(mm->MinHeight + down);
    mm->MaxHeight = WORD(mm->MaxHeight + down);
    mm->DefHeight = WORD(mm->DefHeight + down);
    if (d->text) {
        KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
        const ULONG dim = IKELMaster->KELP_TextDimA(ri, ri->FontNormal, d->text, LONG(strlen(d->text)), nullptr, nullptr);
        // The dimension packs the width in the low 16 bits and the height in the high ones:
        // 0x00080028 is 40 wide and 8 high, which margins of 3 make 46 by 14.
        const LONG tw = LONG(dim & 0xFFFF) + d->spaceLeft + d->spaceRight, th = LONG(dim >> 16) + d->spaceTop + d->spaceBottom;
        mm->MinWidth = WORD(mm->MinWidth + tw);
        mm->MinHeight = WORD(mm->MinHeight + th);
        if (d->horizontal) {
            // The gauge may stretch along the bar, while across it the maximum grows by the same
            // text size as the minimum.
            mm->MaxWidth = 10000;
            mm->MaxHeight = WORD(mm->MaxHeight + th);
            mm->DefWidth = WORD(mm->DefWidth + 30);
            mm->DefHeight = WORD(mm->DefHeight + 8);
        } else {
            mm->MaxHeight = 10000;
            mm->MaxWidth = WORD(mm->MaxWidth + tw);
            mm->DefWidth = WORD(mm->DefWidth + 8);
            mm->DefHeight = WORD(mm->DefHeight + 30);
        }
    } else {
        mm->MinWidth = WORD(mm->MinWidth + 3);
        mm->MinHeight = WORD(mm->MinHeight + 3);
        mm->MaxWidth = mm->MaxHeight = 10000;
        mm->DefWidth = WORD(mm->DefWidth + (d->horizontal ? 30 : 8));
        mm->DefHeight = WORD(mm->DefHeight + (d->horizontal ? 8 : 30));
    }
    return 0;
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    // Only a complete draw goes on, so other draws do not use up the text countdown.
    if (!(reinterpret_cast<const ULONG *>(msg)[1] & 1)) return 0;
    GaugeData *d = Data(cl, obj);
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    const LONG left = a->mad_Left + a->mad_AddLeft, top = a->mad_Top + a->mad_AddTop;
    const LONG mw = a->mad_Width - a->mad_SubWidth, mh = a->mad_Height - a->mad_SubHeight;
    if (mw <= 0 || mh <= 0) return 0;
    // A maximum of 0 or less counts as 1, which keeps the divisions below valid.
    const LONG maximum = d->maximum > 0 ? d->maximum : 1;
    LONG bl = left, bt = top, bw = 0, bh = 0;
    if (d->value > 0) {
        if (d->horizontal) {
            // The product is taken in 64 bits because value times width can exceed 32. The result
            // rounds down: 1 of 3 across 200 pixels gives 66.
            bw = LONG(int64_t(d->value) * mw / maximum);
            bh = mh;
        } else {
            bh = LONG(int64_t(d->value) * mh / maximum);
            bw = mw;
            // An upright bar grows from the bottom: 30 of 100 in a height of 100 starts 70 below
            // the top.
            bt = top + mh - bh;
        }
    }
    if (bw > 0 && bh > 0 && left != -1) {
        IKELMaster->KELP_DrawImage(ri, d->bar, bl, bt, bw, bh, kBarDrawing, 0, 0, a->mad_Width, a->mad_Height);
        // A bar too small to hold the frame's borders is drawn without the frame.
        if (bw >= Border(d, 0) + Border(d, 1) && bh >= Border(d, 2) + Border(d, 3))
            IKELMaster->KELP_DrawFrame(ri, reinterpret_cast<ULONG>(FrameSpec(obj, d)), bl, bt, bw, bh, 0);
    }
    if (!d->text) return 0;
    if (d->countdown > 0) {
        d->countdown--;
        return 0;
    }
    char buffer[256];
    const long v = d->value;
    // The text is a printf format that gets the value four times as a long, so it may use "%ld" up
    // to four times. Output is cut to 255 characters.
    snprintf(buffer, sizeof buffer, d->text, v, v, v, v);
    ULONG useFont = 0;
    kel::DoMethod(obj, OM_GET, KELA_Area_Font, &useFont);
    IKELMaster->KELP_SetFont(ri->RastPort, useFont ? a->mad_Font : ri->FontNormal);
    const LONG fl = Border(d, 0), fr = Border(d, 1), ft = Border(d, 2), fb = Border(d, 3);
    // The text box depends on the inner box, borders and margins, not on the bar's length. The
    // escape literal is split because a 'c' straight after \x1b would be read as another hex
    // digit.
    IKELMaster->KELP_TextPrint(ri, left + fl + d->spaceLeft, top + ft + d->spaceTop,
                               mw - d->spaceLeft - d->spaceRight - fl - fr, mh - d->spaceTop - d->spaceBottom - ft - fb,
                               buffer, -2, "\x1b" "c", 0);
    // Reloaded only after printing: an interval of 2 shows draw 1, skips 2 and 3, and shows 4.
    d->countdown = d->textEvery;
    return 0;
}

ULONG Gauge_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_Setup:
        // The superclass must succeed first, as Obtain needs the render info of a completed setup.
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        Obtain(obj, Data(cl, obj));
        return 1;
    case KELM_Area_Cleanup: Release(Data(cl, obj)); break;
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Gauge, "Gauge.kel", GAUGE_REVISION, "Area.kel", GaugeData, Gauge_Dispatcher)
