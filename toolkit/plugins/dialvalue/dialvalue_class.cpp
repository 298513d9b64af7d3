// Dialvalue.kel: a compact value gadget that looks like a button with its value at the
// right. A left-button press pops up a horizontal track around the button straight on the
// screen; a copy of the button (the knob) follows the pointer, one value per pixel, and
// holding the pointer beyond an end of the track keeps moving the value, the faster the
// farther out. Releasing the left button takes the value, any other button drops it.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>
#include <devices/inputevent.h>
#include <graphics/rastport.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <proto/exec.h>
#include <cstdint>
#include <cstring>

namespace {

constexpr ULONG kRevision = 226;
constexpr ULONG kPopupFrame = 4, kKnobFrame = 2;
constexpr ULONG kLockScreen = 1;
constexpr LONG kEdgeMargin = 10; // the track keeps this far from the screen's edges
// What MsgFunc returns for each message: keep the pop-up running, end it and take the value, or
// end it and drop the value.
constexpr LONG kGoOn = 0, kAccept = 1, kCancel = -1;
constexpr UWORD kLeftDown = IECODE_LBUTTON, kLeftUp = IECODE_LBUTTON | IECODE_UP_PREFIX;

// The node is part of the object's data because it has to stay in place from setup, which hands
// its address to the window, until cleanup.
struct DialvalueData {
    KEL_EventHandlerNode handler;
};

// One running pop-up, screen coordinates unless said otherwise.
struct DialvaluePopup {
    Object *obj;
    DialvalueData *data;
    Screen *screen;
    // save holds the screen contents under the pop-up, knob the off-screen picture of the knob.
    BitMap *save, *knob;
    // Two separate render infos, since each is tied to one rast port: one draws on the screen, the
    // other into the knob bitmap.
    KEL_RenderInfo *riScreen, *riKnob;
    const UBYTE *popupFrame, *knobFrame; // border widths left, right, top, bottom
    LONG pressX;                         // window-relative pointer x of the press
    LONG knobXAtPress;
    LONG popupLeft, popupTop, popupWidth, popupHeight;
    // trackRight is the last pixel inside the track, so the width is trackRight - trackLeft + 1.
    LONG trackLeft, trackRight, trackTop;
    LONG trackWidth, trackHeight;
    LONG knobWidth, knobHeight;
    // A range may span the whole 32 bits: its spans and the knob's offset along the track
    // are counted in 64 bits.
    int64_t spanBelow, spanAbove;
    // Relative to the knob's own top left corner, because the text is drawn into the knob bitmap.
    LONG textLeft, textTop, textWidth, textHeight;
    LONG min, max, value, valueAtPress;
    int64_t shift; // keeps the knob under the pointer after a clamp or a tick's change
    RastPort rpScreen, rpKnob;
};

DialvalueData *Data(KELP_Class *cl, Object *obj) { return static_cast<DialvalueData *>(INST_DATA(cl, obj)); }
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
// Takes 64 bits so that callers can add offsets near the ends of the LONG range without overflow;
// the result fits a LONG again because both bounds do.
LONG Clamp(int64_t v, LONG lo, LONG hi) { return LONG(v < lo ? lo : v > hi ? hi : v); }
LONG Attr(Object *obj, ULONG id) {
    ULONG v = 0;
    IIntuition->GetAttr(id, obj, &v);
    return LONG(v);
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    // With neither flag set, the superclass's drawing is all that is done and the value text is
    // left alone.
    if (!(Word(msg, 1) & (KELADF_DRAWUPDATE | KELADF_DRAWPARTIAL))) return 0;
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    const auto *text = reinterpret_cast<CONST_STRPTR>(kel::DoMethod(obj, KELM_Numeric_StringifyValue));
    IKELMaster->KELP_SetFont(ri->RastPort, a->mad_Font);
    const LONG left = a->mad_Left + a->mad_AddLeft, top = a->mad_Top + a->mad_AddTop;
    const LONG width = a->mad_Width - a->mad_SubWidth, height = a->mad_Height - a->mad_SubHeight;
    // Clears the old text before the new one is printed, as a shorter value would leave parts of a
    // longer one visible.
    kel::DoMethod(obj, KELM_Area_DrawBackground, left, top, width, height, 0, 0, 1);
    if (text) IKELMaster->KELP_TextPrint(ri, left, top, width, height, text, LONG(strlen(text)), "\033r", 0);
    // Comes last so that the pattern lies over the text, and covers the whole gadget, not just its
    // content area.
    if (a->mad_Flags & KELADF_DISABLED)
        IKELMaster->KELP_DrawDisablePattern(ri, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
    return 0;
}

// One value is one pixel. With trackLeft 166, min 0, value 30 and shift 0 the knob stands at 196.
// The clamp keeps the whole knob inside the track, even when a tick has moved the value far beyond
// what the track can show.
LONG KnobX(const DialvaluePopup *p) {
    return Clamp(int64_t(p->trackLeft) + p->value - p->min - p->shift, p->trackLeft,
                 p->trackLeft + p->trackWidth - p->knobWidth);
}

void DrawKnob(DialvaluePopup *p) {
    // Formats the pop-up's own value, whereas Draw asks for the text of the value stored in the
    // object.
    const auto *text = reinterpret_cast<CONST_STRPTR>(kel::DoMethod(p->obj, KELM_Numeric_Stringify, p->value));
    IKELMaster->KELP_DrawImage(p->riKnob, KEL_AREADATA(p->obj)->mad_Background, 0, 0, p->knobWidth, p->knobHeight, 0,
                               0, 0, p->knobWidth, p->knobHeight);
    IKELMaster->KELP_DrawFrame(p->riKnob, kKnobFrame, 0, 0, p->knobWidth, p->knobHeight, 0);
    if (text)
        IKELMaster->KELP_TextPrint(p->riKnob, p->textLeft, p->textTop, p->textWidth, p->textHeight, text,
                                   LONG(strlen(text)), "\033r", 0);
    // The knob picture is finished off-screen by now. Filling the track wipes the knob from its
    // old position, and the blit then puts it at the new one, so this order matters.
    IGraphics->SetAPen(&p->rpScreen, p->riScreen->Pens[KELPEN_SHINE]);
    IGraphics->FillRastRect(&p->rpScreen, WORD(p->trackLeft), WORD(p->trackTop),
                            WORD(p->trackLeft + p->trackWidth - 1), WORD(p->trackTop + p->trackHeight - 1));
    IGraphics->BltBitMap(p->knob, 0, 0, p->rpScreen.BitMap, WORD(KnobX(p)), WORD(p->trackTop), WORD(p->knobWidth),
                         WORD(p->knobHeight), 0xC0, 0xFF, nullptr);
}

// Takes v as the new value (already within min .. max) when it differs.
void MoveTo(DialvaluePopup *p, LONG v, LONG pointerX) {
    if (v == p->value) return;
    p->value = v;
    // Solved so that KnobX gives knobXAtPress + pointerX - pressX before its clamp. With trackLeft
    // 166, min 0, knobXAtPress 196 and pressX 100, a pointer at 105 and v 35 give shift 0 and a
    // knob at 201, five pixels on like the pointer.
    p->shift = int64_t(p->pressX) + p->trackLeft - p->min - p->knobXAtPress - pointerX + v;
    DrawKnob(p);
}

ULONG StartFunc(Hook *, APTR object, APTR) {
    auto *p = static_cast<DialvaluePopup *>(object);
    // The screen contents must be saved before anything is painted, since StopFunc restores them
    // from this copy.
    IGraphics->BltBitMap(p->rpScreen.BitMap, WORD(p->popupLeft), WORD(p->popupTop), p->save, 0, 0,
                         WORD(p->popupWidth), WORD(p->popupHeight), 0xC0, 0xFF, nullptr);
    IGraphics->SetAPen(&p->rpScreen, p->riScreen->Pens[KELPEN_SHINE]);
    IGraphics->FillRastRect(&p->rpScreen, WORD(p->popupLeft), WORD(p->popupTop), WORD(p->popupLeft + p->popupWidth - 1),
                            WORD(p->popupTop + p->popupHeight - 1));
    IKELMaster->KELP_DrawFrame(p->riScreen, kPopupFrame, p->popupLeft, p->popupTop, p->popupWidth, p->popupHeight, 0);
    // Follows the frame and fill, because DrawKnob repaints just the track inside the frame.
    DrawKnob(p);
    return 1;
}

ULONG StopFunc(Hook *, APTR object, APTR) {
    auto *p = static_cast<DialvaluePopup *>(object);
    IGraphics->BltBitMap(p->save, 0, 0, p->rpScreen.BitMap, WORD(p->popupLeft), WORD(p->popupTop), WORD(p->popupWidth),
                         WORD(p->popupHeight), 0xC0, 0xFF, nullptr);
    return 0;
}

// The signal mask arrives in the pointer argument itself, so it is cast and not dereferenced.
ULONG WaitFunc(Hook *, APTR, APTR mask) { return IExec->Wait(reinterpret_cast<ULONG>(mask)); }

ULONG MsgFunc(Hook *, APTR object, APTR message) {
    auto *p = static_cast<DialvaluePopup *>(object);
    const auto *im = static_cast<const IntuiMessage *>(message);
    // Message coordinates are relative to the window while the track is in screen coordinates, so
    // the window's left edge is added for the comparisons below.
    const LONG screenX = (im->IDCMPWindow ? im->IDCMPWindow->LeftEdge : 0) + im->MouseX;
    switch (im->Class) {
    case IDCMP_MOUSEMOVE:
        // Within the track the value is counted from the press, not from the last value: pressed
        // at 100 with value 30, a pointer at 105 gives 35. Coming back from beyond an end
        // therefore replaces what the ticks had added.
        if (screenX >= p->trackLeft && screenX <= p->trackRight)
            MoveTo(p, Clamp(int64_t(p->valueAtPress) + (im->MouseX - p->pressX), p->min, p->max), im->MouseX);
        return ULONG(kGoOn);
    // Ticks keep the value moving while the pointer rests outside the track. The step is the
    // distance in pixels: with trackRight 313 and the pointer at 320, each tick adds 7 until max
    // is reached. Inside the track the step is 0 and MoveTo does nothing.
    case IDCMP_INTUITICKS: {
        int64_t step = 0;
        if (screenX < p->trackLeft) step = screenX - p->trackLeft;
        else if (screenX > p->trackRight) step = screenX - p->trackRight;
        MoveTo(p, Clamp(p->value + step, p->min, p->max), im->MouseX);
        return ULONG(kGoOn);
    }
    case IDCMP_MOUSEBUTTONS: return ULONG(im->Code == kLeftUp ? kAccept : kCancel);
    default: return ULONG(kGoOn);
    }
}

// Lays the track out around the button; false when the screen is too narrow for it.
bool Place(DialvaluePopup *p, const KEL_AreaData *a, const Window *win) {
    const LONG iw = a->mad_Width - a->mad_SubWidth, ih = a->mad_Height - a->mad_SubHeight;
    const LONG kl = p->knobFrame[0], kr = p->knobFrame[1], kt = p->knobFrame[2], kb = p->knobFrame[3];
    // The knob is the content area plus 2 pixels of room on each side and its frame. Placed at
    // innerLeft - 2 - kl, its text falls exactly on the button's text.
    p->knobWidth = iw + 4 + kl + kr;
    p->knobHeight = ih + kt + kb;
    p->textLeft = kl + 2, p->textTop = kt, p->textWidth = iw, p->textHeight = ih;
    const LONG innerLeft = win->LeftEdge + a->mad_Left + a->mad_AddLeft;
    // For innerLeft 200, iw 40, side borders of 2 and value 30 in 0 .. 100, the track runs from
    // 166 to 313. That is 148 pixels: the knob's 48 plus 30 values below and 70 above.
    int64_t trackLeft = innerLeft - 2 - p->spanBelow - kl;
    int64_t trackRight = innerLeft + iw + kr + p->spanAbove + 1;
    // Cutting the left end would move the knob, as its position is counted from there, and shift
    // makes up for it. With innerLeft 20 in the same example, trackLeft goes from -14 to 10 and
    // shift is 24, so the knob stays at 10 + 30 - 24 = 16.
    if (trackLeft < kEdgeMargin) {
        p->shift = kEdgeMargin - trackLeft;
        p->spanBelow -= p->shift;
        trackLeft = kEdgeMargin;
    }
    const LONG rightLimit = p->screen->Width - 1 - kEdgeMargin;
    // The right end needs no shift, because the knob isn't positioned from it. Values cut off here
    // are still reached through the ticks.
    if (trackRight > rightLimit) {
        p->spanAbove -= trackRight - rightLimit;
        trackRight = rightLimit;
    }
    p->trackLeft = LONG(trackLeft);
    p->trackRight = LONG(trackRight);
    // A button closer to an edge than the margin would get a track narrower than its
    // knob, which would then be drawn outside the saved area: the track keeps at least
    // the knob's width, growing from the clamped end.
    if (p->spanBelow < 0) p->spanBelow = 0;
    if (p->spanAbove < 0) p->spanAbove = 0;
    p->trackWidth = LONG(p->knobWidth + p->spanBelow + p->spanAbove);
    // The ends disagree with the width only after a negative span was raised to 0. The end that
    // lies on the left margin stays, otherwise the right end does, and the other one moves.
    if (p->trackRight - p->trackLeft + 1 != p->trackWidth) {
        if (p->trackLeft == kEdgeMargin) p->trackRight = p->trackLeft + p->trackWidth - 1;
        else p->trackLeft = p->trackRight - p->trackWidth + 1;
    }
    if (p->trackLeft < kEdgeMargin || p->trackRight > rightLimit) return false;
    p->trackHeight = p->knobHeight;
    // Half of the extra height goes above the content area, which centres the knob on the button
    // vertically.
    p->trackTop = win->TopEdge + a->mad_Top + a->mad_AddTop - (p->knobHeight - ih) / 2;
    p->popupLeft = p->trackLeft - p->popupFrame[0];
    p->popupTop = p->trackTop - p->popupFrame[2];
    p->popupWidth = p->trackWidth + p->popupFrame[0] + p->popupFrame[1];
    p->popupHeight = p->knobHeight + p->popupFrame[2] + p->popupFrame[3];
    if (p->popupTop < 0 || p->popupTop + p->popupHeight > p->screen->Height) return false;
    // Has to be last: KnobX uses the final track position, width and shift.
    p->knobXAtPress = KnobX(p);
    return true;
}

// Initialising comes first because it resets the whole rast port, mode, font and bitmap included.
// Storing rp in ri directs later drawing through that render info to bm, so rp must outlive its
// use.
void PrepareRastPort(RastPort *rp, TextFont *font, BitMap *bm, KEL_RenderInfo *ri) {
    IGraphics->InitRastPort(rp);
    IGraphics->SetDrMd(rp, JAM1);
    if (font) IKELMaster->KELP_SetFont(rp, font);
    rp->BitMap = bm;
    ri->RastPort = rp;
}

void RunPopup(Object *obj, DialvalueData *d, LONG pressX) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    Window *win = ri->Window;
    // Cleared memory matters here: shift starts at 0, and pointers not yet filled in are null,
    // which the checks and the clean-up at the end depend on.
    auto *p = static_cast<DialvaluePopup *>(IExec->AllocVec(sizeof(DialvaluePopup), MEMF_SHARED | MEMF_CLEAR));
    if (!p) return;
    p->obj = obj, p->data = d, p->screen = ri->Screen;
    p->riScreen = IKELMaster->KELP_GetRenderInfo(p->screen, obj);
    p->riKnob = p->riScreen ? IKELMaster->KELP_GetRenderInfo(p->screen, obj) : nullptr;
    p->popupFrame = IKELMaster->KELP_GetFrame(kPopupFrame);
    p->knobFrame = IKELMaster->KELP_GetFrame(kKnobFrame);
    BitMap *screenBitMap = p->screen->RastPort.BitMap;
    const ULONG depth = IGraphics->GetBitMapAttr(screenBitMap, BMA_DEPTH);
    p->pressX = pressX;
    p->min = Attr(obj, KELA_Numeric_Min);
    p->max = Attr(obj, KELA_Numeric_Max);
    p->value = p->valueAtPress = Attr(obj, KELA_Numeric_Value);
    // Pixels needed on each side of the knob to reach min and max; Place reduces them to what the
    // screen has room for.
    p->spanBelow = int64_t(p->value) - p->min;
    p->spanAbove = int64_t(p->max) - p->value;
    // The order of the tests counts, as Place reads the window and both frame tables. If one
    // fails, both bitmaps stay null and the pop-up is skipped.
    if (win && p->riKnob && p->popupFrame && p->knobFrame && Place(p, a, win)) {
        p->save = IKELMaster->KELP_AllocBitMap(ULONG(p->popupWidth), ULONG(p->popupHeight), depth, 1, screenBitMap);
        p->knob = p->save ? IKELMaster->KELP_AllocBitMap(ULONG(p->knobWidth), ULONG(p->knobHeight), depth, 1,
                                                          screenBitMap)
                          : nullptr;
    }
    if (p->knob) {
        PrepareRastPort(&p->rpScreen, a->mad_Font, screenBitMap, p->riScreen);
        PrepareRastPort(&p->rpKnob, a->mad_Font, p->knob, p->riKnob);
        Hook start{}, message{}, wait{}, stop{};
        start.h_Entry = StartFunc;
        message.h_Entry = MsgFunc;
        wait.h_Entry = WaitFunc;
        stop.h_Entry = StopFunc;
        // The hooks are locals and get p as their object. The gadget's value is set only on a
        // nonzero result, and as an ordinary attribute change.
        if (IKELMaster->KELP_HandleLockedStuff(win, p, &start, &message, &wait, &stop, kLockScreen, ri->WindowObject))
            IIntuition->SetAttrs(obj, KELA_Numeric_Value, ULONG(p->value), TAG_DONE);
    }
    // Reached on success and failure alike, so each resource is freed only if it was obtained.
    if (p->knob) IKELMaster->KELP_FreeBitMap(p->knob);
    if (p->save) IKELMaster->KELP_FreeBitMap(p->save);
    if (p->riKnob) IKELMaster->KELP_FreeRenderInfo(p->riKnob);
    if (p->riScreen) IKELMaster->KELP_FreeRenderInfo(p->riScreen);
    IExec->FreeVec(p);
}

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    if (!im || im->Class != IDCMP_MOUSEBUTTONS || im->Code != kLeftDown) return 0;
    const KEL_AreaData *a = KEL_AREADATA(obj);
    const LONG left = a->mad_Left + a->mad_AddLeft, top = a->mad_Top + a->mad_AddTop;
    const LONG width = a->mad_Width - a->mad_SubWidth, height = a->mad_Height - a->mad_SubHeight;
    // Both limits are inclusive: with left 200 and width 40, x from 200 to 239 is accepted. A
    // press on the frame around the content is not taken.
    if (im->MouseX < left || im->MouseX > left + width - 1 || im->MouseY < top || im->MouseY > top + height - 1) return 0;
    RunPopup(obj, Data(cl, obj), im->MouseX);
    return 1;
}

ULONG Dialvalue_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW:
        // The frame and background come ahead of the caller's tags, which are joined on through
        // TAG_MORE.
        return reinterpret_cast<ULONG>(DoSuperNew(cl, obj, KELA_Area_Frame, 1, KELA_Area_Background, 2, TAG_MORE,
                                                  reinterpret_cast<ULONG>(reinterpret_cast<opSet *>(msg)->ops_AttrList),
                                                  TAG_DONE));
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, get->opg_Storage, KEL_PLUGIN_VERSION, kRevision)) return 1;
        break;
    }
    case KELM_Area_Setup: {
        // The handler is added only after the superclass has succeeded, so a failed setup leaves
        // nothing registered with the window.
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        KEL_EventHandlerNode &n = Data(cl, obj)->handler;
        n.ehn_Priority = -1;
        n.ehn_Flags = KELEHF_ONLYWHENSHOWN;
        n.ehn_Object = obj;
        n.ehn_Class = cl;
        n.ehn_Events = IDCMP_MOUSEBUTTONS;
        if (Object *win = KEL_AREADATA(obj)->mad_RenderInfo->WindowObject)
            kel::DoMethod(win, KELM_Window_AddEventHandler, &n);
        return 1;
    }
    case KELM_Area_Cleanup:
        if (Object *win = KEL_AREADATA(obj)->mad_RenderInfo->WindowObject)
            kel::DoMethod(win, KELM_Window_RemEventHandler, &Data(cl, obj)->handler);
        break;
    case KELM_Area_AskMinMax: {
        // The superclass fills in its sizes first; the value's pixel size is then added to
        // minimum, maximum and default alike.
        kel::DoSuper(cl, obj, msg);
        auto *mm = reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
        LONG w = 0, h = 0;
        kel::DoMethod(obj, KELM_Numeric_GetPixelSize, &w, &h, 0);
        mm->MinWidth = WORD(mm->MinWidth + w), mm->MaxWidth = WORD(mm->MaxWidth + w), mm->DefWidth = WORD(mm->DefWidth + w);
        mm->MinHeight = WORD(mm->MinHeight + h), mm->MaxHeight = WORD(mm->MaxHeight + h);
        mm->DefHeight = WORD(mm->DefHeight + h);
        return 0;
    }
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

// The number is written out again here and has to stay equal to kRevision, which OM_GET reports.
KEL_PLUGIN_KEL(Dialvalue, "Dialvalue.kel", 226, "Numeric.kel", DialvalueData, Dialvalue_Dispatcher)
