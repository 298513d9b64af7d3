// Slider.kel: the value of its Numeric model drawn as a knob sliding in a container. The
// knob shows the value as text, is a plain square, or (with a span) a proportional knob
// for a span of values. Keys and the wheel are the model's; the mouse is the slider's.
#include "classes/gadgets/numeric.h"
#include "classes/gadgets/gadget_input.h"
#include <kel/attribute_table.h>
#include <kel/frame.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>

using namespace kel::area;
using namespace kel::gadgets;

namespace {

constexpr ULONG kEvents = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | IDCMP_INACTIVEWINDOW;
constexpr ULONG kSliderFrame = 12, kSliderBackground = 36, kSliderFont = ULONG(-8);
constexpr ULONG kKnobFrameItem = 144, kScrollerKnobItem = 76, kSliderKnobItem = 92;
// This is added to a maximum size rather than stored as one, so what the superclass already
// counted in that field is kept.
constexpr LONG kNoLimit = 10000;
// These are the two redraw modes Draw answers to. kComplete repaints the container's background
// before the knob; kUpdate normally repaints just the strip the knob has left.
constexpr ULONG kComplete = KELADF_DRAWUPDATE, kUpdate = KELADF_DRAWPARTIAL;
constexpr char kCentred[] = "\033c";

// knobLeft and knobTop say where the knob belongs now, drawnLeft and drawnTop where Draw last
// painted it. Draw erases the old knob from the difference, so it must bring the drawn pair up to
// date on each pass. The knob's sizes are outer sizes, with the frame's edges included.
struct SliderData {
    char knobFrameSpec[128];
    const UBYTE *knobFrame;
    KEL_ImageHandle knobImage;
    LONG knobLeft, knobTop, drawnLeft, drawnTop, knobWidth, knobHeight;
    LONG grabPointer, grabKnob;
    LONG span;
    // knobOnly and dragRedraw are raised by RedrawKnob for the length of one redraw, while
    // dragging lasts from the grab until EndDrag.
    UBYTE vertical, dragging, knobOnly, dragRedraw, noText, stretchKnob;
    KEL_EventHandlerNode handler;
};

SliderData *Sld(KELP_Class *cl, Object *obj) { return static_cast<SliderData *>(INST_DATA(cl, obj)); }

ULONG KnobFrame(const SliderData *d) { return reinterpret_cast<ULONG>(d->knobFrameSpec); }
LONG FrameEdge(Object *obj, const SliderData *d, ULONG edge) {
    return KELP_GetFrameAttr(Data(obj)->mad_RenderInfo, KnobFrame(d), edge);
}

// A side of the knob: the frame's edge and the spacing characters 3 to 6 of the frame text give
// (left, right, top, bottom).
LONG KnobEdge(Object *obj, const SliderData *d, ULONG side) {
    return FrameEdge(obj, d, side) + FrameSpecSpacing(d->knobFrameSpec, int(2 + side - KELFA_LEFT));
}

// Along and across the slider's direction.
LONG &Along(SliderData *d, LONG &horizontal, LONG &vertical) { return d->vertical ? vertical : horizontal; }
LONG InnerStart(const Box &b, bool vertical) { return vertical ? b.top : b.left; }
LONG InnerLength(const Box &b, bool vertical) { return vertical ? b.height : b.width; }
LONG KnobLength(const SliderData *d) { return d->vertical ? d->knobHeight : d->knobWidth; }

// Without a span the knob is as large as its text, or a square of the font's height, plus the
// frame's edges. With a span its length is a share of the container, so it can be measured
// properly only while the object is shown. The frame text must be in knobFrameSpec before this
// runs, as KnobEdge reads it.
void KnobSize(Object *obj, SliderData *d) {
    const KEL_AreaData *a = Data(obj);
    if (d->span == 0) {
        if (d->noText) {
            d->knobWidth = d->knobHeight = a->mad_Font ? a->mad_Font->tf_YSize : 0;
        } else {
            kel::DoMethod(obj, KELM_Numeric_GetPixelSize, &d->knobWidth, &d->knobHeight, 0);
        }
        d->knobWidth += KnobEdge(obj, d, KELFA_LEFT) + KnobEdge(obj, d, KELFA_RIGHT);
        d->knobHeight += KnobEdge(obj, d, KELFA_TOP) + KnobEdge(obj, d, KELFA_BOTTOM);
        return;
    }
    if (!IsShown(obj)) {
        // Until it is shown a span knob is short; across it is as thick as the font, so
        // that the slider asks for room to show it.
        Along(d, d->knobWidth, d->knobHeight) = 4;
        (d->vertical ? d->knobWidth : d->knobHeight) = a->mad_Font ? a->mad_Font->tf_YSize : 0;
        return;
    }
    const Box in = InnerOf(obj);
    const LONG length = InnerLength(in, d->vertical);
    ULONG max = 0;
    IIntuition->GetAttr(KELA_Numeric_Max, obj, &max);
    int64_t len = length;
    // The knob takes span / (span + max) of the container: a length of 200, a span of 10 and a
    // maximum of 90 give 200 * 10 / 100 = 20 pixels. The sum and product are taken in 64 bits so
    // that large spans don't overflow. A sum of zero or less leaves the knob at full length and
    // avoids the division.
    if (int64_t(d->span) + LONG(max) > 0) len = int64_t(length) * d->span / (int64_t(d->span) + LONG(max));
    if (len > length) len = length;
    // The lower limit comes last and so wins over the container's length: the knob keeps at least
    // 6 pixels to grab.
    if (len < 6) len = 6;
    Along(d, d->knobWidth, d->knobHeight) = LONG(len);
    (d->vertical ? d->knobWidth : d->knobHeight) = InnerLength(in, !d->vertical);
}

// The knob's place along the slider for the present value.
void PlaceKnob(Object *obj, SliderData *d) {
    const Box in = InnerOf(obj);
    const LONG start = InnerStart(in, d->vertical);
    // The model maps its value onto the pixels the knob's near edge can take. With a start of 10,
    // a length of 200 and a knob of 20 these are 10 to 190, so the knob still ends inside the
    // container. KnobSize must therefore have run first.
    Along(d, d->knobLeft, d->knobTop) =
        LONG(kel::DoMethod(obj, KELM_Numeric_ValueToScale2, start, start + InnerLength(in, d->vertical) - KnobLength(d)));
    (d->vertical ? d->knobLeft : d->knobTop) = InnerStart(in, !d->vertical);
}

// The attribute says horizontal but the record holds vertical, so the value is turned round here
// and back again in GotHoriz.
bool StoreHoriz(Object *, void *data, ULONG v) {
    static_cast<SliderData *>(data)->vertical = v ? 0 : 1;
    return true;
}
bool GotHoriz(Object *, const void *data, ULONG *store) {
    *store = static_cast<const SliderData *>(data)->vertical ? 0 : 1;
    return true;
}

constexpr kel::attr::Attribute kAttributes[] = {
    kel::attr::Own(KELA_Slider_Horiz, kel::attr::ISG, StoreHoriz, GotHoriz),
    kel::attr::Own(KELA_Group_Horiz, kel::attr::ISG, StoreHoriz, GotHoriz),
    KEL_ATTR(KELA_Slider_NoText, SliderData, noText, Bool, IS),
    KEL_ATTR(KELA_Slider_StretchKnob, SliderData, stretchKnob, Bool, ISG),
    KEL_ATTR(KELA_Slider_Span, SliderData, span, Long, ISG),
};

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    // The defaults stand before the caller's tags, which are chained on through TAG_MORE.
    Object *o = mmDoSuperNew(cl, obj, KELA_Area_Frame, kSliderFrame, KELA_Area_Background, kSliderBackground,
                             KELA_Area_Font, kSliderFont, TAG_MORE, ULONG(TagsOf(msg)));
    if (!o) return 0;
    // The record belongs to the object the superclass has just made, so the attributes can't be
    // stored any earlier.
    kel::attr::Apply(kAttributes, o, Sld(cl, o), TagsOf(msg), kel::attr::I);
    return reinterpret_cast<ULONG>(o);
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    SliderData *d = Sld(cl, obj);
    const TagItem *tags = TagsOf(msg);
    kel::attr::Apply(kAttributes, obj, d, tags, kel::attr::S);
    // A new minimum or maximum can change the width of the widest text and the share a span knob
    // takes, so the knob has to be measured again.
    const bool bounds = tavro::FindTag(KELA_Numeric_Min, tags) || tavro::FindTag(KELA_Numeric_Max, tags);
    const ULONG result = kel::DoSuper(cl, obj, msg);
    // This waits until the superclass has taken the new limits, because KnobSize asks the object
    // for them. The whole container is redrawn, as the old knob may have had another size.
    if (bounds && IsShown(obj)) {
        KnobSize(obj, d);
        KEL_Redraw(obj, kComplete);
    }
    return result;
}

// The knob's size from Setup is added to what the superclass asked for. A horizontal knob of 20 by
// 12 adds 21 to the minimum width, which leaves one pixel of travel, 80 to the default width and
// 12 to the minimum and default heights. Across the slider the maximum grows by the knob too,
// unless the knob is to stretch.
ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    SliderData *d = Sld(cl, obj);
    KEL_MinMax &mm = *reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
    const LONG along = WORD(KnobLength(d)), across = WORD(d->vertical ? d->knobWidth : d->knobHeight);
    // These references pick width or height by direction once, so that the sums below serve both
    // directions.
    WORD &minAlong = d->vertical ? mm.MinHeight : mm.MinWidth, &minAcross = d->vertical ? mm.MinWidth : mm.MinHeight;
    WORD &defAlong = d->vertical ? mm.DefHeight : mm.DefWidth, &defAcross = d->vertical ? mm.DefWidth : mm.DefHeight;
    WORD &maxAlong = d->vertical ? mm.MaxHeight : mm.MaxWidth, &maxAcross = d->vertical ? mm.MaxWidth : mm.MaxHeight;
    minAlong = WORD(minAlong + along + 1);
    defAlong = WORD(defAlong + 4 * along);
    maxAlong = WORD(maxAlong + kNoLimit);
    minAcross = WORD(minAcross + across);
    defAcross = WORD(defAcross + across);
    maxAcross = WORD(maxAcross + (d->stretchKnob ? kNoLimit : across));
    return result;
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return FALSE;
    SliderData *d = Sld(cl, obj);
    const auto *spec = reinterpret_cast<const char *>(Setting(obj, kKnobFrameItem));
    // The buffer is cleared and at most 127 characters are copied, so the text always ends in a
    // zero. Without a setting it is empty.
    memset(d->knobFrameSpec, 0, sizeof d->knobFrameSpec);
    if (spec) strncpy(d->knobFrameSpec, spec, sizeof d->knobFrameSpec - 1);
    d->knobFrame = KELP_GetFrame(KnobFrame(d));
    d->knobImage = KELP_GetImage(Data(obj)->mad_RenderInfo,
                                 reinterpret_cast<CONST_STRPTR>(Setting(obj, d->span ? kScrollerKnobItem : kSliderKnobItem)), 0);
    d->dragging = d->knobOnly = d->dragRedraw = 0;
    // This comes after the frame text is copied, since the edges are read from it, and before the
    // layout asks AskMinMax for sizes.
    KnobSize(obj, d);
    // The handler doesn't ask for mouse moves here; they are added when the knob is grabbed and
    // taken away again by EndDrag.
    AddHandler(obj, cl, &d->handler, -1, KELEHF_ONLYWHENSHOWN, kEvents);
    return TRUE;
}

ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    SliderData *d = Sld(cl, obj);
    // The handler goes first, so no event can reach the object while its resources are being given
    // back.
    RemHandler(obj, &d->handler);
    KELP_ReleaseImage(d->knobImage);
    d->knobImage = 0;
    return kel::DoSuper(cl, obj, msg);
}

ULONG Show(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    SliderData *d = Sld(cl, obj);
    // A stretched knob depends on the inner box, which is known only now. It must be measured
    // before PlaceKnob, which needs its length.
    if (d->stretchKnob) KnobSize(obj, d);
    PlaceKnob(obj, d);
    // With both positions equal the first Draw sees no movement and erases no strip for a knob
    // that was not painted yet.
    d->drawnLeft = d->knobLeft;
    d->drawnTop = d->knobTop;
    return result;
}

void Background(Object *obj, LONG left, LONG top, LONG width, LONG height) {
    kel::DoMethod(obj, KELM_Area_DrawBackground, left, top, width, height, 0, 0, 1);
}

// Paints a small raised mark of light and dark dots in the middle of the knob, if the knob is at
// least 11 pixels long and 6 across. For a knob at 10 with a width of 20, cx is 10 - 2 + 10 = 18,
// so the dots cover columns 18 to 21 of 10 to 29.
void DrawGrip(KEL_RenderInfo *ri, const SliderData *d) {
    const bool big = d->vertical ? d->knobWidth >= 6 && d->knobHeight >= 11 : d->knobWidth >= 11 && d->knobHeight >= 6;
    if (!big) return;
    const LONG cx = d->knobLeft - 2 + d->knobWidth / 2;
    const LONG cy = d->knobTop - 2 + d->knobHeight / 2 + (d->vertical && d->dragging ? 1 : 0);
    RastPort *rp = ri->RastPort;
    static constexpr LONG kLight[][2] = {{1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 1}};
    static constexpr LONG kDark[][2] = {{2, 3}, {1, 3}, {3, 2}, {3, 1}, {2, 2}};
    IGraphics->SetAPen(rp, ri->Pens[4] & 0xff);
    for (const auto &p : kLight) IGraphics->PutPixel(rp, WORD(cx + p[0]), WORD(cy + p[1]));
    IGraphics->SetAPen(rp, ri->Pens[0] & 0xff);
    for (const auto &p : kDark) IGraphics->PutPixel(rp, WORD(cx + p[0]), WORD(cy + p[1]));
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    const ULONG flags = Word(msg, 1);
    const Box in = InnerOf(obj);
    if (!(flags & (kComplete | kUpdate)) || in.width <= 0 || in.height <= 0) return 0;
    SliderData *d = Sld(cl, obj);
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    bool whole = flags & kComplete;
    // The span knob's length follows the container and the maximum, so it is taken afresh before
    // the knob is placed.
    if (d->span) KnobSize(obj, d);
    if (d->stretchKnob) {
        LONG &across = d->vertical ? d->knobWidth : d->knobHeight;
        const LONG wanted = InnerLength(in, !d->vertical);
        // A knob of another thickness can't be erased by a strip along the slider, so the whole
        // background is painted.
        if (across != wanted) whole = true;
        across = wanted;
    }
    // During a drag the knob stands at the pointer's pixel, which can lie between the places of
    // two values. Asking the model here would make it jump, so RedrawKnob's flags keep the stored
    // place.
    if (!d->knobOnly && !d->dragRedraw) PlaceKnob(obj, d);
    const LONG start = InnerStart(in, d->vertical), length = InnerLength(in, d->vertical);
    const LONG last = start + length - 1;
    const LONG now = d->vertical ? d->knobTop : d->knobLeft, drawn = d->vertical ? d->drawnTop : d->drawnLeft;
    auto strip = [&](LONG from, LONG len) {
        if (d->vertical) Background(obj, in.left, from, in.width, len);
        else Background(obj, from, in.top, len, in.height);
    };
    if (whole) {
        Background(obj, in.left, in.top, in.width, in.height);
    } else if (now > drawn) {
        // Moving on from 40 to 55 uncovers 40 to 54, which is the strip of 15 pixels at the old
        // place. The new knob is painted over the rest.
        const LONG moved = now - drawn;
        if (now > last) Background(obj, in.left, in.top, in.width, in.height);
        else strip(drawn, moved);
    } else if (now < drawn) {
        // Moving back from 55 to 40 with a knob of 20 uncovers 60 to 74: the strip starts where
        // the new knob ends and is as long as the move.
        const LONG moved = drawn - now, from = now + KnobLength(d);
        if (from + moved - 1 > last) Background(obj, in.left, in.top, in.width, in.height);
        else strip(from, moved);
    }
    d->drawnLeft = d->knobLeft;
    d->drawnTop = d->knobTop;
    KELP_DrawImage(ri, d->knobImage, d->knobLeft, d->knobTop, d->knobWidth, d->knobHeight, 0, 0, 0, d->knobWidth,
                   d->knobHeight);
    KELP_DrawFrame(ri, KnobFrame(d), d->knobLeft, d->knobTop, d->knobWidth, d->knobHeight, d->dragging ? 1 : 0);
    if (d->span) DrawGrip(ri, d);
    if (!d->noText) {
        const auto *text = reinterpret_cast<CONST_STRPTR>(kel::DoMethod(obj, KELM_Numeric_StringifyValue));
        const LONG l = KnobEdge(obj, d, KELFA_LEFT), r = KnobEdge(obj, d, KELFA_RIGHT);
        const LONG t = KnobEdge(obj, d, KELFA_TOP), b = KnobEdge(obj, d, KELFA_BOTTOM);
        KELP_SetFont(ri->RastPort, Data(obj)->mad_Font);
        KELP_TextPrint(ri, d->knobLeft + l, d->knobTop + t, d->knobWidth - l - r, d->knobHeight - t - b, text,
                       LONG(strlen(text)), kCentred, 0);
    }
    // The pattern goes on last so that it covers the knob and its text as well.
    if (Data(obj)->mad_Flags & KELADF_DISABLED) KELP_DrawDisablePattern(ri, in.left, in.top, in.width, in.height);
    return 0;
}

// A redraw of the knob alone, in update mode.
void RedrawKnob(Object *obj, SliderData *d, bool drag) {
    (drag ? d->dragRedraw : d->knobOnly) = 1;
    // Draw has to run inside this call, because the flag it looks at is cleared right afterwards.
    KEL_Redraw(obj, kUpdate);
    (drag ? d->dragRedraw : d->knobOnly) = 0;
}

// dragging is cleared before the redraw so that the frame is drawn unpressed. The automatic reset
// is asked for when a mouse button ends the drag, but not when the window goes inactive.
void EndDrag(Object *obj, SliderData *d, bool autoReset) {
    d->dragging = 0;
    RedrawKnob(obj, d, false);
    ChangeEvents(obj, &d->handler, 0, IDCMP_MOUSEMOVE);
    if (autoReset) kel::DoMethod(obj, KELM_Numeric_SetAutoReset);
    SetOne(obj, KELA_Area_Pressed, FALSE);
}

// Returns 1 for an event the slider has used up and 0 for one it leaves to others.
ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    if (!im) return 0;
    SliderData *d = Sld(cl, obj);
    const Box in = InnerOf(obj);
    const LONG start = InnerStart(in, d->vertical), length = InnerLength(in, d->vertical);
    const LONG pointer = d->vertical ? im->MouseY : im->MouseX;
    switch (im->Class) {
    case IDCMP_MOUSEBUTTONS: {
        // Any button event ends a running drag, wherever the pointer is, so this comes before the
        // test for the inner box.
        if (d->dragging) {
            EndDrag(obj, d, true);
            return 1;
        }
        const bool inside = im->MouseX >= in.left && im->MouseX < in.left + in.width && im->MouseY >= in.top &&
                            im->MouseY < in.top + in.height;
        if (im->Code != SELECTDOWN || !inside) return 0;
        // A click with Shift is used up but moves nothing.
        if (im->Qualifier & kShiftQualifiers) return 1;
        const LONG knob = d->vertical ? d->knobTop : d->knobLeft;
        const LONG offset = pointer - knob;
        ULONG reverse = 0;
        IIntuition->GetAttr(KELA_Numeric_Reverse, obj, &reverse);
        // A click beside the knob moves by a whole span, or by one when there is none.
        const LONG step = d->span ? d->span : 1;
        if (offset < 0) {
            // A negative step turns the method round: before the knob, Increase by -10 lowers the
            // value by 10, and after it, Decrease by -10 raises it. With a reversed model the step
            // is positive and both directions swap.
            kel::DoMethod(obj, KELM_Numeric_Increase, reverse ? step : -step);
        } else if (offset >= KnobLength(d)) {
            kel::DoMethod(obj, KELM_Numeric_Decrease, reverse ? step : -step);
        } else {
            d->grabPointer = pointer;
            d->grabKnob = knob;
            ChangeEvents(obj, &d->handler, IDCMP_MOUSEMOVE, 0);
            d->dragging = 1;
            RedrawKnob(obj, d, false);
            SetOne(obj, KELA_Area_Pressed, TRUE);
        }
        return 1;
    }
    case IDCMP_MOUSEMOVE: {
        if (!d->dragging) return 0;
        const LONG end = start + length - KnobLength(d);
        // The knob keeps its distance to the pointer: grabbed at 47 while it stood at 40, it goes
        // to 53 when the pointer is at 60.
        LONG p = d->grabKnob + (pointer - d->grabPointer);
        if (p > end) p = end;
        // The start is checked after the end, so it wins if the knob is longer than the container
        // and end lies before start.
        if (p < start) p = start;
        Along(d, d->knobLeft, d->knobTop) = p;
        ULONG scale[] = {KELM_Numeric_ScaleToValue, ULONG(start), ULONG(end - 1), ULONG(p)};
        const LONG v = LONG(kel::DoMethodA(obj, reinterpret_cast<Msg>(scale)));
        // The model gets the value without a redraw of its own; the redraw below leaves the knob
        // at the pointer.
        SetOne(obj, KELA_Numeric_ValueNoRedraw, ULONG(v));
        RedrawKnob(obj, d, true);
        return 1;
    }
    case IDCMP_INACTIVEWINDOW:
        // The release of the button may go to another window, so the drag ends here. The event is
        // still passed on with 0.
        if (d->dragging) EndDrag(obj, d, false);
        return 0;
    default: return 0;
    }
}

} // namespace

ULONG SliderGetSize() { return sizeof(SliderData); }

ULONG SliderDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return kel::attr::Get(kAttributes, cl, obj, msg);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_Show: return Show(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
