// Knob.kel: a rotary knob over Numeric.kel. Dragging on the knob sets the value from the
// pointer's angle round its centre, the two arrows under it step the value (repeating
// while held, by five once the pointer leaves the knob sideways), and a double click on
// the knob sets the default. The value shows as a dot round the knob and as digits
// between the arrows.
#include <kel/plugin_frame.h>
#include <kel/private_picture.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <intuition/intuition.h>
#include <cstring>
#include "knob_pictures.h"
#include "knob_turn.h"

namespace {

// Turns window events into changes of the superclass's value and draws the result from pictures
// and a built-in font. Setup makes the pictures and registers an event handler with the window;
// Cleanup undoes both. A press handled by Button starts either a drag or a held arrow and widens
// the handler's event mask. HandleEvent then feeds moves or ticks into the value until a button
// event or the window's deactivation ends it through Stop. The turning and step fields carry that
// state between events, and at most one of them is set.
#define KNOB_REVISION 336 // a macro: the $VER text is made from its digits
constexpr ULONG kRevision = KNOB_REVISION;

struct KnobData {
    // Present only between Setup and Cleanup. Setup keeps all three or none, which is why Draw
    // tests just the first.
    Object *normal, *turningImage, *dot;
    // Time of the last press inside the inner rectangle, compared with the next one to detect a
    // double click.
    ULONG pressSeconds, pressMicros;
    LONG valueAtPress;
    LONG step;        // 0 no arrow held, -1/+1 held, -5/+5 held with the pointer beyond the edge
    LONG repeatDelay; // ticks left before an arrow repeats
    WORD turning;
    // The window holds this node's address from Setup to Cleanup, so it must be removed before the
    // instance goes away.
    KEL_EventHandlerNode handler;
};

KnobData *Data(KELP_Class *cl, Object *obj) { return static_cast<KnobData *>(INST_DATA(cl, obj)); }

// Places inside the inner rectangle.
constexpr LONG kCentreX = 15, kCentreY = 12;
// Rows count from the inner top and both ends belong to the area. Rows 23 to 25 lie between knob
// and arrows and hit neither.
constexpr LONG kKnobTop = 2, kKnobBottom = 22, kArrowTop = 26, kArrowBottom = 31;
// Columns 11 to 19 in the arrow rows belong to neither arrow.
constexpr LONG kLeftArrowEnd = 10, kRightArrowStart = 20;
constexpr LONG kTextField = 5, kTextFieldWidth = 21, kTextBaseline = 32;
constexpr LONG kDotLeft = 14, kDotTop = 11;
// Enough to notice a press and the loss of the window. Moves and ticks are added only while a drag
// or an arrow needs them.
constexpr ULONG kBaseEvents = IDCMP_MOUSEBUTTONS | IDCMP_INACTIVEWINDOW;

// The dot's top-left corner round the knob for each step of the scale, from the lower
// left over the top to the lower right.
struct Place {
    WORD x, y;
};
// Offsets from kDotLeft and kDotTop, with y growing downwards. Entry 0 is the lower left, entry 14
// at {0, -6} the top, which puts the dot at 14, 5 in the inner rectangle, and entry 28 the lower
// right. Draw's scale of 0 to 28 must match the number of entries.
constexpr Place kIndicatorPos[29] = {
    {-4, 5},  {-5, 4},  {-6, 3},  {-7, 2},  {-7, 1}, {-7, 0}, {-7, -1}, {-6, -2}, {-6, -3}, {-5, -4},
    {-4, -5}, {-3, -6}, {-2, -6}, {-1, -6}, {0, -6}, {1, -6}, {2, -6},  {3, -6},  {4, -5},  {5, -4},
    {6, -3},  {6, -2},  {6, -1},  {6, 0},   {6, 1},  {6, 2},  {5, 3},   {4, 4},   {3, 5}};

constexpr char kFontName[] = "kelknob.font";
// A tf_CharLoc entry holds the glyph's bit offset in the upper word and its bit width in the
// lower. All glyphs are equally wide, so glyph k starts at k times the width.
constexpr ULONG Loc(int k) { return ULONG(k * knob::kFontWidth) << 16 | knob::kFontWidth; }
const ULONG kFontLoc[16] = {Loc(0), Loc(1), Loc(2),  Loc(3),  Loc(4),  Loc(5),  Loc(6),  Loc(7),
                            Loc(8), Loc(9), Loc(10), Loc(11), Loc(12), Loc(13), Loc(14), Loc(15)};
// Used as it stands, never opened through the font system.
TextFont gFont = {
    .tf_Message = {.mn_Node = {.ln_Succ = nullptr, .ln_Pred = nullptr, .ln_Type = 0, .ln_Pri = 0,
                               .ln_Name = const_cast<char *>(kFontName)},
                   .mn_ReplyPort = nullptr, .mn_Length = 0},
    .tf_YSize = knob::kFontHeight,
    .tf_Style = FS_NORMAL,
    .tf_Flags = FPF_DESIGNED,
    .tf_XSize = knob::kFontWidth,
    .tf_Baseline = knob::kFontHeight,
    .tf_BoldSmear = 1,
    .tf_Accessors = 0,
    .tf_LoChar = knob::kFontLow,
    .tf_HiChar = knob::kFontHigh,
    .tf_CharData = const_cast<UBYTE *>(knob::kDisplayFontData),
    .tf_Modulo = knob::kFontModulo,
    .tf_CharLoc = const_cast<ULONG *>(kFontLoc),
    .tf_CharSpace = nullptr,
    .tf_CharKern = nullptr,
};

using kel::plugin::BuiltInPicture;
const BuiltInPicture kKnob = {knob::kKnobWidth,          knob::kKnobHeight,           knob::kDisplayKnob32,
                              KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_BZip2, knob::kDisplayKnob32Size};
const BuiltInPicture kKnobTurning = {knob::kKnobWidth,          knob::kKnobHeight,
                                     knob::kDisplayKnobSel32,  KELV_Pixmap_Format_ARGB32,
                                     KELV_Pixmap_Compression_BZip2, knob::kDisplayKnobSel32Size};
// Stored unpacked, so no packed size is given, unlike the two BZip2 pictures.
const BuiltInPicture kDot = {knob::kDotSize, knob::kDotSize, knob::kIndicator32, KELV_Pixmap_Format_ARGB32,
                             KELV_Pixmap_Compression_None, 0};

struct Inner {
    LONG left, top, right, bottom;
};
// The right and bottom edges are inclusive, hence the - 1. With left 10, added left 2, width 36
// and SubWidth 4, the rectangle runs from 12 to 43, which is 32 pixels.
Inner InnerOf(Object *obj) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    const LONG left = a->mad_Left + a->mad_AddLeft, top = a->mad_Top + a->mad_AddTop;
    return {left, top, left + a->mad_Width - a->mad_SubWidth - 1, top + a->mad_Height - a->mad_SubHeight - 1};
}

LONG Attr(Object *obj, ULONG id) {
    ULONG v = 0;
    IIntuition->GetAttr(id, obj, &v);
    return LONG(v);
}

void Redraw(Object *obj) { IKELMaster->KEL_Redraw(obj, 1); }

// A changed mask reaches the window's event classes when the window recounts them.
void SetEvents(Object *obj, KnobData *d, ULONG events) {
    d->handler.ehn_Events = events;
    // Outside a window only the mask is stored.
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_AddEventHandler, 0);
}

void HandleTurn(Object *obj, KnobData *d, LONG x, LONG y) {
    if (!d->turning) return;
    const Inner in = InnerOf(obj);
    const LONG current = Attr(obj, KELA_Numeric_Value);
    // The y difference is turned round so that up is positive: a pointer 5 rows above the centre
    // gives 5. The current value goes in as well, and getting it back means there is nothing to
    // set or redraw.
    const LONG v = knob::ValueAt(x - (in.left + kCentreX), (in.top + kCentreY) - y, Attr(obj, KELA_Numeric_Min),
                                 Attr(obj, KELA_Numeric_Max), current);
    if (v == current) return;
    // Set through the attribute without redraw, so the Redraw below does the drawing.
    IIntuition->SetAttrs(obj, KELA_Numeric_ValueNoRedraw, ULONG(v), TAG_DONE);
    Redraw(obj);
}

// The step an arrow repeats with: five while the pointer is beyond the knob's edge on the
// arrow's side.
LONG StepFor(Object *obj, LONG step, LONG x) {
    const Inner in = InnerOf(obj);
    // Only the arrow's own side speeds it up. With the inner right edge at 43, a right arrow steps
    // by 5 from x 44 on, but stays at 1 however far left the pointer goes.
    if (step < 0) return x < in.left ? -5 : -1;
    return x > in.right ? 5 : 1;
}

// Ends a drag or a held arrow.
void Stop(Object *obj, KnobData *d) {
    // The mask goes back to the base events before the state is cleared, and the redraw then shows
    // the knob in its resting picture.
    SetEvents(obj, d, kBaseEvents);
    d->turning = 0;
    d->step = 0;
    Redraw(obj);
}

ULONG Button(KELP_Class *cl, Object *obj, KnobData *d, const IntuiMessage *im) {
    // During a drag or a held arrow every button event ends it, wherever the pointer is.
    // HandleTurn first takes in the final position of a drag; for an arrow it does nothing.
    if (d->turning || d->step) {
        HandleTurn(obj, d, im->MouseX, im->MouseY);
        Stop(obj, d);
        if (im->Code == SELECTUP) {
            kel::DoMethod(obj, KELM_Numeric_SetAutoReset);
            return 1;
        }
        // Any other button cancels the drag or the stepping.
        IIntuition->SetAttrs(obj, KELA_Numeric_Value, ULONG(d->valueAtPress), TAG_DONE);
        kel::DoMethod(obj, KELM_Numeric_SetAutoReset);
        return 0;
    }
    const Inner in = InnerOf(obj);
    // Presses outside, and other button events while idle, are left unanswered with 0.
    if (im->Code != SELECTDOWN || im->MouseX < in.left || im->MouseX > in.right || im->MouseY < in.top ||
        im->MouseY > in.bottom)
        return 0;
    const LONG x = im->MouseX - in.left, y = im->MouseY - in.top;
    if (y >= kKnobTop && y <= kKnobBottom) {
        // A double click starts no drag: turning and step stay 0, so the release that follows is
        // ignored.
        if (IIntuition->DoubleClick(d->pressSeconds, d->pressMicros, im->Seconds, im->Micros)) {
            kel::DoMethod(obj, KELM_Numeric_SetDefault);
        } else {
            // Must be set before HandleTurn, which otherwise returns at once. The value jumps to
            // the pointer's angle on the press itself, not only on the first move.
            d->turning = 1;
            SetEvents(obj, d, kBaseEvents | IDCMP_MOUSEMOVE);
            HandleTurn(obj, d, im->MouseX, im->MouseY);
        }
    } else if (y >= kArrowTop && y <= kArrowBottom && (x <= kLeftArrowEnd || x >= kRightArrowStart)) {
        d->step = x <= kLeftArrowEnd ? -1 : 1;
        // The first step happens right now. The next three ticks only count this down to 0, and
        // the fourth tick makes the first repeat.
        d->repeatDelay = 3;
        SetEvents(obj, d, kBaseEvents | IDCMP_INTUITICKS);
        kel::DoSuperMethod(cl, obj, KELM_Numeric_Increase, d->step);
        d->step = StepFor(obj, d->step, im->MouseX);
    }
    // Skipped after a double click or a press between the areas, since neither leaves anything to
    // follow or to show as pressed.
    if (d->turning || d->step) {
        d->valueAtPress = Attr(obj, KELA_Numeric_Value);
        Redraw(obj);
    }
    d->pressSeconds = im->Seconds;
    d->pressMicros = im->Micros;
    return 1;
}

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *im = reinterpret_cast<const IntuiMessage *>(reinterpret_cast<const ULONG *>(msg)[1]);
    if (!im) return 0;
    KnobData *d = Data(cl, obj);
    switch (im->Class) {
    case IDCMP_MOUSEBUTTONS: return Button(cl, obj, d, im);
    case IDCMP_MOUSEMOVE:
        if (!d->turning) return 0;
        HandleTurn(obj, d, im->MouseX, im->MouseY);
        return 1;
    case IDCMP_INTUITICKS:
        if (!d->step) return 0;
        // Ticks used up by the delay count as handled but leave the value alone.
        if (d->repeatDelay) {
            d->repeatDelay--;
            return 1;
        }
        kel::DoSuperMethod(cl, obj, KELM_Numeric_Increase, d->step);
        // The pointer is looked at after the step, so moving past the edge changes the size of the
        // next repeat, not of this one.
        d->step = StepFor(obj, d->step, im->MouseX);
        return 1;
    case IDCMP_INACTIVEWINDOW:
        // The release may never reach an inactive window, so the drag or the repeat ends here. The
        // value reached is kept.
        if (d->turning || d->step) Stop(obj, d);
        return 0;
    }
    return 0;
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    // Bit 0 or bit 1 of the flags must ask for drawing; Redraw passes 1.
    if (!(reinterpret_cast<const ULONG *>(msg)[1] & 3)) return 0;
    KnobData *d = Data(cl, obj);
    if (!d->normal) return 0;
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    RastPort *rp = ri->RastPort;
    const Inner in = InnerOf(obj);
    // Maps the value from its own range to 0 to 28, an index into kIndicatorPos. The clamp below
    // keeps any other answer inside the table.
    LONG i = LONG(kel::DoMethod(obj, KELM_Numeric_ValueToScale, 0, 28));
    i = i < 0 ? 0 : i > 28 ? 28 : i;
    const auto *text = reinterpret_cast<const char *>(kel::DoMethod(obj, KELM_Numeric_StringifyValue));
    const LONG length = text ? LONG(strlen(text)) : 0;
    // Drawn before the dot and the digits, which lie on top of it.
    kel::plugin::DrawPrivatePicture(d->turning ? d->turningImage : d->normal, obj, in.left, in.top, a->mad_Width,
                                    a->mad_Height);
    kel::plugin::DrawPrivatePicture(d->dot, obj, in.left + kDotLeft + kIndicatorPos[i].x,
                                    in.top + kDotTop + kIndicatorPos[i].y, knob::kDotSize, knob::kDotSize);
    IGraphics->SetAPen(rp, ri->Pens[0]);
    // JAM1 paints only the set pixels of the digits, so the picture stays visible between them.
    IGraphics->SetDrMd(rp, JAM1);
    IKELMaster->KELP_SetFont(rp, &gFont);
    // Centres the digits in the 21-pixel field that starts at column 5. A text wider than the
    // field gives a negative offset and starts further left.
    IGraphics->Move(rp, WORD(in.left + kTextField + (kTextFieldWidth - knob::kFontWidth * length) / 2),
                    WORD(in.top + kTextBaseline));
    if (length) IGraphics->Text(rp, text, UWORD(length));
    // Comes last, so the pattern covers the picture, the dot and the digits alike.
    if (a->mad_Flags & KELADF_DISABLED)
        IKELMaster->KELP_DrawDisablePattern(ri, in.left, in.top, in.right - in.left + 1, in.bottom - in.top + 1);
    return 0;
}

// Also called by a Setup that failed with only some of the pictures made.
void DropPictures(KnobData *d) {
    kel::plugin::DropPrivatePicture(&d->normal);
    kel::plugin::DropPrivatePicture(&d->turningImage);
    kel::plugin::DropPrivatePicture(&d->dot);
}

void Cleanup(KELP_Class *cl, Object *obj) {
    KnobData *d = Data(cl, obj);
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    // Runs before the superclass's cleanup, while the render info still names the window the
    // handler was added to.
    if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_RemEventHandler, &d->handler);
    DropPictures(d);
    // A drag or held arrow cut short by the window closing must not carry on after the next Setup.
    d->turning = 0;
    d->step = 0;
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    KnobData *d = Data(cl, obj);
    d->normal = kel::plugin::NewPrivatePicture(kKnob);
    d->turningImage = kel::plugin::NewPrivatePicture(kKnobTurning);
    d->dot = kel::plugin::NewPrivatePicture(kDot);
    // The checks run after all three pictures are requested, and one failure is enough to give up
    // the whole set.
    if (!kel::plugin::SetUpPrivatePicture(d->normal, obj) || !kel::plugin::SetUpPrivatePicture(d->turningImage, obj) ||
        !kel::plugin::SetUpPrivatePicture(d->dot, obj)) {
        DropPictures(d);
        // The superclass is already set up at this point, so its cleanup has to run before 0
        // reports the failure.
        kel::DoSuperMethod(cl, obj, KELM_Area_Cleanup);
        return 0;
    }
    d->handler.ehn_Priority = -1;
    d->handler.ehn_Flags = KELEHF_ONLYWHENSHOWN;
    d->handler.ehn_Object = obj;
    // Events are delivered to this class's HandleEvent, even if the object belongs to a subclass.
    d->handler.ehn_Class = cl;
    // Written at each Setup, because Cleanup can leave the wider mask of an interrupted drag
    // behind.
    d->handler.ehn_Events = kBaseEvents;
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    if (ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_AddEventHandler, &d->handler);
    return 1;
}

ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    auto *mm = reinterpret_cast<KEL_MinMax *>(reinterpret_cast<const ULONG *>(msg)[1]);
    // The same size is added to minimum, maximum and default, so the knob itself brings no room to
    // stretch. The superclass has filled in its numbers first, and these are added to them.
    mm->MinWidth = WORD(mm->MinWidth + knob::kKnobWidth);
    mm->MaxWidth = WORD(mm->MaxWidth + knob::kKnobWidth);
    mm->DefWidth = WORD(mm->DefWidth + knob::kKnobWidth);
    mm->MinHeight = WORD(mm->MinHeight + knob::kKnobHeight);
    mm->MaxHeight = WORD(mm->MaxHeight + knob::kKnobHeight);
    mm->DefHeight = WORD(mm->DefHeight + knob::kKnobHeight);
    return 0;
}

ULONG Knob_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: {
        Object *made = DoSuperNew(cl, obj, KELA_Area_FillArea, FALSE, KELA_Numeric_RevUpDown, TRUE, TAG_MORE,
                                  reinterpret_cast<ULONG>(reinterpret_cast<opSet *>(msg)->ops_AttrList), TAG_DONE);
        // Clears the state before any press: no pictures, no drag, no arrow held and a press time
        // of 0.
        if (made) memset(Data(cl, made), 0, sizeof(KnobData));
        return reinterpret_cast<ULONG>(made);
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, get->opg_Storage, KEL_PLUGIN_VERSION, kRevision)) return 1;
        break;
    }
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    // Breaks instead of returning, so the superclass cleans up after the handler and the pictures
    // are gone.
    case KELM_Area_Cleanup: Cleanup(cl, obj); break;
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Knob, "Knob.kel", KNOB_REVISION, "Numeric.kel", KnobData, Knob_Dispatcher)
