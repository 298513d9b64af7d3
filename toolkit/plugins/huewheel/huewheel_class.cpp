// Huewheel.kel: the object tree, the colour records and their attributes, the side group
// for a second colour and the number fields; and the private Samplebutton class, a text
// button whose background is one colour.
#include "huewheel.h"
#include <kel/application.h>
#include <kel/renderinfo.h>
#include <graphics/blit.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>

// Runs a colour chooser built as a group object around two colour records, one of them active.
// Number fields, sample buttons and offset sliders report to GadgetChanged, which writes
// attributes back on the chooser. Set then updates the records, derives a linked second colour,
// redraws and tells the superclass what changed. RefreshGadgets copies the records back into the
// controls, while the editing and refreshing fields keep that from coming round again as new
// input. The library open hook has to create the sample button class before a chooser is made,
// because New builds the side group from it.
#define HUEWHEEL_REVISION 20

namespace kel::huewheel {
namespace {

// Read by New at creation: non-zero data makes AddSideGroup return at once, so the chooser has no
// controls for a second colour.
constexpr ULONG kNoSideGroupTag = 0x8042174d;
// Private method of the sample button. Its message carries the colour as 0xRRGGBB and then the
// selected state, where -1 leaves the state as it is.
constexpr ULONG kSamplebuttonSetColor = 0x8001af00;
constexpr const char *kSampleFrame = "B02222:\xa7VIS=50";
constexpr const char *kXhair1 = "\x1bI[5:KEL:Images/ring_xhair1.mi1]";
constexpr const char *kXhair2 = "\x1bI[5:KEL:Images/ring_xhair2.mi1]";
constexpr const char *kLinkText = "\x1bI[5:KEL:Images/ring_xhair1.mi1]ooo\x1bI[5:KEL:Images/ring_xhair2.mi1]";
// The order red, green, blue, hue, saturation, value is shared with kFieldFormats, Channel and the
// fields array. One index picks the same channel in all four, so they have to be reordered
// together.
constexpr ULONG kChannelAttrs[6] = {KELA_Huewheel_Red, KELA_Huewheel_Green, KELA_Huewheel_Blue,
                                    KELA_Huewheel_Hue, KELA_Huewheel_Saturation, KELA_Huewheel_Value};
// The label part must stay free of digits, because GadgetChanged finds the number by skipping to
// the first digit: "G: 042" reads back as 42.
constexpr const char *kFieldFormats[6] = {"R: %03ld", "G: %03ld", "B: %03ld", "H: %03ld", "S: %03ld", "V: %03ld"};
// Indexed like the offset sliders, for the text the link button shows while one of them is held.
constexpr const char *kOffsetNames[3] = {"Hue", "Sat", "Val"};

// Shared by all choosers: set by the first library open and cleared by the last close.
KEL_CustomClass *SampleClass = nullptr;

// Copies the tags into a terminated list and creates the object from it. A child tag whose object
// is null is dropped, so callers can pass on the result of a failed creation unchecked. The list
// has room for 31 tags besides the end marker.
Object *Make(CONST_STRPTR cls, std::initializer_list<TagItem> tags) {
    TagItem list[32];
    size_t n = 0;
    for (const TagItem &t : tags)
        if (t.ti_Tag != KELA_Group_Child || t.ti_Data) list[n++] = t;
    list[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA(cls, list);
}

// Asks source to call GadgetChanged on the wheel when attr takes the given value. The 2 counts
// what follows it, the method and its one argument, the source itself, by which GadgetChanged
// tells the controls apart. A control that could not be created is skipped.
void NotifyChanged(Object *source, ULONG attr, ULONG value, Object *wheel) {
    if (source)
        kel::DoMethod(source, KELM_Notify_Notify, attr, value, ULONG(wheel), 2, KELM_Huewheel_GadgetChanged, ULONG(source));
}

// --- Samplebutton ---

struct SampleData {
    // Colour as 0xRRGGBB with the top byte clear; FillColour adds the opaque top byte when it
    // paints.
    ULONG rgb;
};

// Fills a rectangle of the rastport with one colour, at any depth (the nearest pen on a
// screen of pens).
void FillColour(KEL_RenderInfo *ri, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb) {
    // Both corners belong to the rectangle, so x0 = 10 and x1 = 19 make a row of 10 pixels. An
    // empty rectangle has to stop here, before its width is used as an allocation size.
    if (!ri || !ri->RastPort || x1 < x0 || y1 < y0) return;
    const LONG w = x1 - x0 + 1;
    ULONG *row = static_cast<ULONG *>(IExec->AllocVec(ULONG(w) * 4, MEMF_ANY));
    // Without memory for the row the background is left unpainted, and nothing is reported to the
    // caller.
    if (!row) return;
    // One row is filled once and then drawn again for each line, which keeps the buffer at a
    // single row whatever the height.
    for (LONG i = 0; i < w; i++) row[i] = 0xff000000 | rgb;
    ColorMap *cm = ri->Screen ? ri->Screen->ViewPort.ColorMap : nullptr;
    for (LONG y = y0; y <= y1; y++) BlitRow(ri->RastPort, cm, row, x0, y, w, nullptr);
    IExec->FreeVec(row);
}

// Handles creation, the private colour method and the background fill; other methods go on to the
// text class.
ULONG SampleDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        // The escape is split into two literals because c is a hexadecimal digit and would
        // otherwise be read as part of \x1b. The caller's tags are chained on at the end through
        // TAG_MORE.
        Object *made = DoSuperNew(cl, obj, KELA_Text_PreParse, ULONG("\x1b" "c"), KELA_Area_CustomBackfill, TRUE,
                                  KELA_Area_Frame, ULONG(kSampleFrame), TAG_MORE, ULONG(given), TAG_DONE);
        // Instance data exists only once the superclass has made the object, so the starting grey
        // is stored afterwards.
        if (made) static_cast<SampleData *>(INST_DATA(cl, made))->rgb = 0x888888;
        return ULONG(made);
    }
    case kSamplebuttonSetColor: {
        auto *d = static_cast<SampleData *>(INST_DATA(cl, obj));
        bool changed = false;
        // An unchanged colour leaves changed false, so repeated refreshes with the same values
        // cause no redraw.
        if (d->rgb != w[1]) d->rgb = w[1], changed = true;
        if (LONG(w[2]) != -1) {
            const bool want = w[2] != 0, now = KEL_AREADATA(obj)->mad_Flags & KELADF_SELECTED;
            // Setting Selected can trigger the notification that activates a colour, so it is set
            // just when the state really differs.
            if (want != now) {
                IIntuition->SetAttrs(obj, KELA_Area_Selected, ULONG(want), TAG_DONE);
                changed = true;
            }
        }
        // A button that is not on show merely keeps the new colour, and its next backfill picks it
        // up.
        if (changed && (KEL_AREADATA(obj)->mad_Flags & KELADF_SHOWN)) IKELMaster->KEL_Redraw(obj, 0x805);
        return 0;
    }
    case KELM_Area_Backfill:
        // The message holds the corners as left, top, right, bottom, both ends included, which is
        // the form FillColour expects.
        FillColour(KEL_AREADATA(obj)->mad_RenderInfo, LONG(w[1]), LONG(w[2]), LONG(w[3]), LONG(w[4]),
                   static_cast<SampleData *>(INST_DATA(cl, obj))->rgb);
        return 0;
    }
    return kel::DoSuper(cl, obj, msg);
}

// Creates a sample button from at most seven tags; the eighth slot is for the end marker. It
// returns null when the class is missing, and Make then drops that child.
Object *Sample(std::initializer_list<TagItem> tags) {
    if (!SampleClass) return nullptr;
    TagItem list[8];
    size_t n = 0;
    for (const TagItem &t : tags) list[n++] = t;
    list[n] = {TAG_DONE, 0};
    return static_cast<Object *>(IIntuition->NewObjectA(SampleClass->kcc_Class, nullptr, list));
}

// Passes colour and state on, and ignores a button that was not created. State is 0 or 1 to set
// the selection, or -1 to leave it.
void SetSample(Object *button, ULONG rgb, LONG state) {
    if (button) kel::DoMethod(button, kSamplebuttonSetColor, rgb, ULONG(state));
}

// --- the side group ---

void AddSideGroup(Object *obj, HuewheelData *d) {
    // Builds the group a single time, and not at all when it was declined at creation.
    if (d->sideGroup || d->noSideGroup) return;
    Object *x1 = Sample({{KELA_Text_Contents, ULONG(kXhair1)}, {KELA_Area_InputMode, 2}});
    Object *x2 = Sample({{KELA_Text_Contents, ULONG(kXhair2)}, {KELA_Area_InputMode, 2}});
    Object *copy2 = Sample({{KELA_Text_Contents, ULONG("\x1bI[6:39]")}, {KELA_Area_InputMode, 1}});
    Object *swap = Sample({{KELA_Text_Contents, ULONG("\x1bI[6:39]\x1bI[6:38]")}, {KELA_Area_InputMode, 1}});
    Object *copy1 = Sample({{KELA_Text_Contents, ULONG("\x1bI[6:38]")}, {KELA_Area_InputMode, 1}});
    Object *link = Sample({{KELA_Text_Contents, ULONG(kLinkText)}, {KELA_Area_InputMode, 3}});
    Object *sliders[3];
    const char *formats[3] = {"H", "S", "V"}, *zero[3] = {"h", "s", "v"};
    // A slider holds the second colour's channel minus the first's. Two values within 0..255 can
    // differ by -255 to 255, hence the limits.
    for (int k = 0; k < 3; k++)
        sliders[k] = Make("Slider.kel", {{KELA_Area_Frame, ULONG(kSampleFrame)}, {KELA_Area_Selected, TRUE},
                                         {KELA_Area_InnerLeft, 0}, {KELA_Area_InnerRight, 0}, {KELA_Area_InnerTop, 0},
                                         {KELA_Area_InnerBottom, 0}, {KELA_Slider_Horiz, FALSE}, {KELA_Area_Font, ULONG(-3)},
                                         {KELA_Area_CycleChain, TRUE}, {KELA_Numeric_Min, ULONG(-255)},
                                         {KELA_Numeric_Max, 255}, {KELA_Numeric_Format, ULONG(formats[k])},
                                         {KELA_Numeric_ZeroFormat, ULONG(zero[k])}, {KELA_Numeric_Reverse, TRUE},
                                         {KELA_Area_Background, ULONG("7:1|cccccc|444444")}, {KELA_Slider_StretchKnob, TRUE}});
    Object *row = Make("Group.kel", {{KELA_Group_Horiz, TRUE}, {KELA_Group_HorizSpacing, 0}, {KELA_Group_Child, ULONG(copy2)},
                                     {KELA_Group_Child, ULONG(swap)}, {KELA_Group_Child, ULONG(copy1)}});
    Object *top = Make("Group.kel", {{KELA_Group_VertSpacing, 0}, {KELA_Group_Child, ULONG(x1)}, {KELA_Group_Child, ULONG(row)},
                                     {KELA_Group_Child, ULONG(x2)}});
    Object *sliderGroup = Make("Group.kel", {{KELA_Group_Horiz, TRUE}, {KELA_Group_HorizSpacing, 0},
                                             {KELA_Group_Child, ULONG(sliders[0])}, {KELA_Group_Child, ULONG(sliders[1])},
                                             {KELA_Group_Child, ULONG(sliders[2])}});
    Object *bottom = Make("Group.kel", {{KELA_Group_VertSpacing, 0}, {KELA_Group_Child, ULONG(link)},
                                        {KELA_Group_Child, ULONG(sliderGroup)}});
    // Created hidden; RefreshGadgets shows it once the second colour is in use.
    Object *side = Make("Group.kel", {{KELA_Area_ShowMe, FALSE}, {KELA_Group_Child, ULONG(top)}, {KELA_Group_Child, ULONG(bottom)}});
    if (!side) return;
    KEL_AREADATA(side)->mad_Flags2 |= KELADF2_FLOATING;
    for (Object *s : sliders)
        if (s) KEL_AREADATA(s)->mad_Flags2 |= KELADF2_NOSELECTEDFILL;
    // The pointers are stored only after the whole group exists, so the rest of the code can take
    // a non-null sideGroup as proof that it was built.
    d->sideGroup = side, d->rowGroup = row;
    d->copyTo2 = copy2, d->swap = swap, d->copyTo1 = copy1, d->linkToggle = link, d->sliderGroup = sliderGroup;
    for (int k = 0; k < 3; k++) d->offset[k] = sliders[k];
    d->rec[0].button = x1, d->rec[1].button = x2;
    // Copy and swap act when Pressed goes back to FALSE, that is on release.
    for (Object *b : {copy2, swap, copy1}) NotifyChanged(b, KELA_Area_Pressed, FALSE, obj);
    // Value changes feed the linked colour. Pressed is watched in both directions, because the
    // link button shows the offset while the slider is held and its normal label afterwards.
    for (Object *s : sliders) {
        NotifyChanged(s, KELA_Numeric_Value, KELV_AnyValue, obj);
        NotifyChanged(s, KELA_Area_Pressed, KELV_AnyValue, obj);
    }
    NotifyChanged(link, KELA_Area_Selected, KELV_AnyValue, obj);
    // Only the change to selected matters here, as it makes that colour active; losing the
    // selection sends nothing.
    NotifyChanged(x1, KELA_Area_Selected, TRUE, obj);
    NotifyChanged(x2, KELA_Area_Selected, TRUE, obj);
    // The group may already be on screen when Set calls this, so the new member is added between
    // the two change calls.
    kel::DoMethod(obj, KELM_Group_InitChange);
    kel::DoMethod(obj, OM_ADDMEMBER, ULONG(side));
    kel::DoMethod(obj, KELM_Group_ExitChange);
}

// Sets ShowMe just when the visible flag disagrees with the wish, so a refresh that changes
// nothing does not set the attribute again.
void ShowIf(Object *o, bool want) {
    if (!o) return;
    const bool shown = KEL_AREADATA(o)->mad_Flags & KELADF_VISIBLE;
    if (shown != want) IIntuition->SetAttrs(o, KELA_Area_ShowMe, ULONG(want), TAG_DONE);
}

// Reads a channel by the shared index, 0 to 5 for red, green, blue, hue, saturation, value.
LONG Channel(const ColourRecord *c, int k) {
    const LONG v[6] = {c->r, c->g, c->b, c->h, c->s, c->v};
    return v[k];
}

// --- set ---

LONG Clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }
// Asks the slider itself, which is where the offset is kept. A missing slider counts as an offset
// of 0.
LONG OffsetOf(HuewheelData *d, int k) {
    ULONG v = 0;
    if (d->offset[k]) IIntuition->GetAttr(KELA_Numeric_Value, d->offset[k], &v);
    return LONG(v);
}

// Moves one linked colour along with the other. Offsets mean second minus first, so they are added
// when going from record 0 and subtracted when going from record 1. Saturation and value stop at 0
// and 255, while hue wraps: hue 250 with offset 20 gives 270, stored as 14, and the way back gives
// 14 - 20 = -6, stored as 250.
void DeriveLinked(HuewheelData *d, ColourRecord *from, ColourRecord *to) {
    const LONG sign = from->index == 0 ? 1 : -1;
    to->s = Clamp(from->s + sign * OffsetOf(d, 1), 0, 255);
    to->v = Clamp(from->v + sign * OffsetOf(d, 2), 0, 255);
    LONG h = from->h + sign * OffsetOf(d, 0);
    while (h < 0) h += 256;
    while (h > 255) h -= 256;
    to->h = h;
    // Hue, saturation and value were just written, so red, green, blue and the packed colour are
    // derived from them.
    UpdateColour(to, 0);
}

// Works in two passes. The tag loop updates the records and notes what kind of change took place;
// the code after it does the linking, redrawing and notifying once, however many tags came in.
// Tags are handled in order, so an ActiveColor tag decides which record the channel tags after it
// act on.
ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    HuewheelData *d = Data(cl, obj);
    bool changed = false, colourChanged = false, structure = false, linkChanged = false;
    const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        const LONG v = LONG(t->ti_Data);
        ColourRecord *a = d->active;
        bool same = false;
        switch (t->ti_Tag) {
        case KELA_Huewheel_Color1:
        case KELA_Huewheel_Color2: {
            ColourRecord *c = &d->rec[t->ti_Tag == KELA_Huewheel_Color1 ? 0 : 1];
            // -1 takes the colour out of use; its channels stay in the record.
            if (v == -1) {
                same = !c->inUse;
                c->inUse = 0;
            } else {
                // The packed value alone is not enough: a colour that was out of use counts as
                // changed even if the same value is set again.
                same = c->inUse && c->packed == (t->ti_Data & 0xffffff);
                if (!same) {
                    c->r = LONG(t->ti_Data >> 16) & 0xff, c->g = LONG(t->ti_Data >> 8) & 0xff, c->b = LONG(t->ti_Data) & 0xff;
                    c->inUse = 1;
                    UpdateColour(c, 1);
                }
            }
            if (!same) {
                changed = structure = true;
                // The active record has to be one in use, so switching off the active second
                // colour falls back to the first.
                if (!d->active->inUse) d->active = &d->rec[0];
            }
            break;
        }
        case KELA_Huewheel_Red:
        case KELA_Huewheel_Green:
        case KELA_Huewheel_Blue:
        case KELA_Huewheel_Hue:
        case KELA_Huewheel_Saturation:
        case KELA_Huewheel_Value: {
            LONG *field = t->ti_Tag == KELA_Huewheel_Red ? &a->r : t->ti_Tag == KELA_Huewheel_Green ? &a->g
                        : t->ti_Tag == KELA_Huewheel_Blue ? &a->b : t->ti_Tag == KELA_Huewheel_Hue ? &a->h
                        : t->ti_Tag == KELA_Huewheel_Saturation ? &a->s : &a->v;
            same = *field == v;
            if (!same) {
                *field = v > 255 ? 255 : v;
                const bool rgb = t->ti_Tag == KELA_Huewheel_Red || t->ti_Tag == KELA_Huewheel_Green || t->ti_Tag == KELA_Huewheel_Blue;
                // The channel just written decides the direction: a red, green or blue value
                // rebuilds hue, saturation and value, and the other way round.
                UpdateColour(a, rgb ? 1 : 0);
                changed = colourChanged = true;
            }
            break;
        }
        case KELA_Tintedit_RGB:
            if (const auto *g = reinterpret_cast<const ULONG *>(t->ti_Data)) {
                // The three entries are 32-bit components of which the top byte counts, so
                // 0xff000000, 0x80000000, 0 packs to 0xff8000.
                const ULONG packed = (g[0] >> 24) << 16 | (g[1] >> 24) << 8 | g[2] >> 24;
                same = packed == a->packed;
                if (!same) {
                    a->r = LONG(g[0] >> 24), a->g = LONG(g[1] >> 24), a->b = LONG(g[2] >> 24);
                    UpdateColour(a, 1);
                    changed = true;
                }
            }
            break;
        case KELA_Huewheel_Mode: {
            // -1 toggles between the two modes. The resolved number replaces it in the tag, so the
            // superclass receives the real mode and not -1.
            LONG m = v == -1 ? (d->mode ? 0 : 1) : v >= 1 ? 1 : v;
            t->ti_Data = ULONG(m);
            same = m == d->mode;
            // Also remembered for the class, so that the next chooser created starts in this mode.
            if (!same) d->mode = gState.lastMode = m, changed = true;
            break;
        }
        case KELA_Huewheel_Sliders: {
            // -1 steps to the next setting and wraps, 0, 1, 2 and back to 0; a number out of range
            // also becomes 0.
            LONG s = v == -1 ? d->sliders + 1 : v;
            if (s > 2 || s < 0) s = 0;
            t->ti_Data = ULONG(s);
            same = s == d->sliders;
            if (!same) {
                d->sliders = gState.lastSliders = s;
                IKELMaster->KEL_Redraw(obj, 2);
            }
            break;
        }
        case KELA_Huewheel_Linked:
            // Compared as truth values, so setting 5 on a chooser that is already linked is no
            // change.
            same = (d->linked != 0) == (v != 0);
            if (!same) d->linked = v != 0, changed = linkChanged = structure = true;
            break;
        case KELA_Huewheel_ActiveColor: {
            // -1 switches to the other record; otherwise 1 and above mean the second and the rest
            // the first.
            ColourRecord *want = v == -1 ? &d->rec[d->active->index ? 0 : 1] : v >= 1 ? &d->rec[1] : &d->rec[0];
            same = want == d->active;
            if (!same) d->active = want, changed = true;
            break;
        }
        case KELA_Huewheel_RingWidth: {
            const LONG w = v > 1000 ? 1000 : v;
            same = w == d->ringWidth;
            if (!same) d->ringWidth = w, changed = true;
            break;
        }
        // Unknown tags skip the test below and reach the superclass untouched.
        default: continue;
        }
        // A value that was already set is blanked in the caller's list, so the superclass does not
        // see it as a change.
        if (same) t->ti_Tag = TAG_IGNORE;
    }
    // New normally builds the group already. This is a further attempt for a chooser that has a
    // second colour but no group.
    if (changed && d->rec[1].inUse && !d->sideGroup) AddSideGroup(obj, d);
    TagItem list[8];
    int n = 0;
    // A single channel changed, so the packed colour has to be announced too, since the caller's
    // list does not hold it.
    if (colourChanged) {
        ColourRecord *a = d->active;
        list[n++] = {a->attr, a->packed};
        if (a->index == 0) {
            // The array lives in the instance data, because the tag hands out its address and a
            // local array would be gone after the return.
            for (int g = 0; g < 3; g++) d->rgbReply[g] = Replicate(g == 0 ? a->r : g == 1 ? a->g : a->b);
            list[n++] = {KELA_Tintedit_RGB, ULONG(d->rgbReply)};
        }
        ColourRecord *other = &d->rec[a->index ? 0 : 1];
        // The other record follows after the active one is final, since it is computed from it.
        if (d->linked && other->inUse) {
            DeriveLinked(d, a, other);
            list[n++] = {other->attr, other->packed};
        }
    }
    // Linking takes the present distance between the colours as the offsets: hues 40 and 100 set
    // the hue slider to 60. NoNotify keeps the sliders from reporting this as a move by the user.
    if (linkChanged)
        for (int k = 0; k < 3; k++)
            if (d->offset[k]) {
                const LONG diff = k == 0 ? d->rec[1].h - d->rec[0].h : k == 1 ? d->rec[1].s - d->rec[0].s : d->rec[1].v - d->rec[0].v;
                IIntuition->SetAttrs(d->offset[k], KELA_Notify_NoNotify, TRUE, KELA_Numeric_Value, ULONG(diff), TAG_DONE);
            }
    if (changed) {
        IKELMaster->KEL_Redraw(obj, 2);
        // The controls are brought up to date before the superclass is told, so what is notified
        // finds them matching the records.
        RefreshGadgets(obj, d);
    }
    if (n || structure) {
        list[n++] = {KELA_Huewheel_Changed, TRUE};
        list[n] = {TAG_DONE, 0};
        // Sent straight to the superclass, past this method, so the derived values are not
        // processed a second time.
        ULONG set[] = {OM_SET, ULONG(list), 0};
        kel::DoSuper(cl, obj, reinterpret_cast<Msg>(set));
    }
    return kel::DoSuper(cl, obj, msg);
}

// Answers the chooser's own attributes, the channels from the active record. False means the
// attribute is unknown here, and the dispatcher then asks the superclass.
bool Get(HuewheelData *d, ULONG attr, ULONG *store) {
    ColourRecord *a = d->active;
    switch (attr) {
    // An unused colour reads as -1, the same value that switches it off in Set.
    case KELA_Huewheel_Color1: *store = d->rec[0].inUse ? d->rec[0].packed : ULONG(-1); return true;
    case KELA_Huewheel_Color2: *store = d->rec[1].inUse ? d->rec[1].packed : ULONG(-1); return true;
    case KELA_Huewheel_Red: *store = ULONG(a->r); return true;
    case KELA_Huewheel_Green: *store = ULONG(a->g); return true;
    case KELA_Huewheel_Blue: *store = ULONG(a->b); return true;
    case KELA_Huewheel_Hue: *store = ULONG(a->h); return true;
    case KELA_Huewheel_Saturation: *store = ULONG(a->s); return true;
    case KELA_Huewheel_Value: *store = ULONG(a->v); return true;
    case KELA_Huewheel_Red32: *store = Replicate(a->r); return true;
    case KELA_Huewheel_Green32: *store = Replicate(a->g); return true;
    case KELA_Huewheel_Blue32: *store = Replicate(a->b); return true;
    case KELA_Tintedit_RGB:
        // The reply is a pointer into the instance data, so its contents last only until the next
        // query or change that fills the array.
        d->rgbReply[0] = Replicate(a->r), d->rgbReply[1] = Replicate(a->g), d->rgbReply[2] = Replicate(a->b);
        *store = ULONG(d->rgbReply);
        return true;
    case KELA_Huewheel_ActiveColor: *store = ULONG(a->index); return true;
    case KELA_Huewheel_Linked: *store = ULONG(d->linked != 0); return true;
    case KELA_Huewheel_Mode: *store = ULONG(d->mode); return true;
    case KELA_Huewheel_Sliders: *store = ULONG(d->sliders); return true;
    // Changed serves as a signal sent by Set; reading it gives 0.
    case KELA_Huewheel_Changed: *store = 0; return true;
    case KELA_Huewheel_HueOffset: *store = ULONG(OffsetOf(d, 0)); return true;
    case KELA_Huewheel_SaturationOffset: *store = ULONG(OffsetOf(d, 1)); return true;
    case KELA_Huewheel_ValueOffset: *store = ULONG(OffsetOf(d, 2)); return true;
    }
    return false;
}

// --- a control of the chooser changed ---

ULONG GadgetChanged(Object *obj, HuewheelData *d, Object *gadget) {
    // Calls caused by the chooser's own updates end here: editing is set while a control's change
    // is being carried out, refreshing while RefreshGadgets writes the controls.
    if (!gadget || d->editing || d->refreshing) return 0;
    // RefreshGadgets also skips the field stored here, so text being typed is not reformatted
    // under the cursor.
    d->editing = gadget;
    ULONG user = 0;
    IIntuition->GetAttr(KELA_Notify_UserData, gadget, &user);
    // The number fields carry their channel's attribute as user data, so one branch serves all six
    // and sets that attribute directly.
    if ((user >> 16) == 0x8042) {
        const char *text = nullptr;
        IIntuition->GetAttr(KELA_String_Contents, gadget, reinterpret_cast<ULONG *>(&text));
        LONG v = 0;
        if (text) {
            while (*text && (*text < '0' || *text > '9')) text++;
            while (*text >= '0' && *text <= '9') {
                // Growth stops once the number has six digits, which prevents overflow; Set then
                // limits it to 255. Text without digits gives 0.
                if (v < 100000) v = v * 10 + (*text - '0');
                text++;
            }
        }
        IIntuition->SetAttrs(obj, user, ULONG(v), TAG_DONE);
    } else if (gadget == d->rec[0].button || gadget == d->rec[1].button) {
        IIntuition->SetAttrs(obj, KELA_Huewheel_ActiveColor, gadget == d->rec[0].button ? 0 : 1, TAG_DONE);
    } else if (gadget == d->copyTo2) {
        IIntuition->SetAttrs(obj, KELA_Huewheel_Color2, d->rec[0].packed, TAG_DONE);
    } else if (gadget == d->copyTo1) {
        IIntuition->SetAttrs(obj, KELA_Huewheel_Color1, d->rec[1].packed, TAG_DONE);
    } else if (gadget == d->swap) {
        // Both colours are read before either is set, as the first assignment would overwrite one
        // of them.
        const ULONG one = d->rec[0].packed, two = d->rec[1].packed;
        IIntuition->SetAttrs(obj, KELA_Huewheel_Color1, two, KELA_Huewheel_Color2, one, TAG_DONE);
    } else if (gadget == d->linkToggle) {
        ULONG on = 0;
        IIntuition->GetAttr(KELA_Area_Selected, gadget, &on);
        IIntuition->SetAttrs(obj, KELA_Huewheel_Linked, on, TAG_DONE);
    } else {
        for (int k = 0; k < 3; k++) {
            if (gadget != d->offset[k]) continue;
            ULONG pressed = 0;
            IIntuition->GetAttr(KELA_Area_Pressed, gadget, &pressed);
            if (d->linkToggle) {
                if (pressed) {
                    const LONG v = OffsetOf(d, k);
                    // The sign is printed apart from the padded amount, so a saturation offset of
                    // -12 reads "Sat: -012".
                    kel::DoMethod(d->linkToggle, KELM_Notify_SetAsString, KELA_Text_Contents, ULONG("%s: %s%03ld"),
                                  ULONG(kOffsetNames[k]), ULONG(v < 0 ? "-" : "+"), ULONG(v < 0 ? -v : v));
                } else {
                    IIntuition->SetAttrs(d->linkToggle, KELA_Text_Contents, ULONG(kLinkText), TAG_DONE);
                }
            }
            // A hue set to other than it is, so that the set derives the linked colour.
            const LONG hue = d->active->h;
            d->active->h = hue + 1;
            IIntuition->SetAttrs(obj, KELA_Huewheel_Hue, ULONG(hue), TAG_DONE);
        }
    }
    d->editing = nullptr;
    return 0;
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    // Made before the chooser itself, so that they can be handed to the superclass as its first
    // children.
    Object *fields[6];
    for (int k = 0; k < 6; k++)
        fields[k] = Make("String.kel", {{KELA_Area_ShowMe, FALSE}, {KELA_Notify_UserData, kChannelAttrs[k]},
                                        {KELA_Area_InnerLeft, 2}, {KELA_Area_InnerTop, 1}, {KELA_Area_FixWidthTxt, ULONG("G: 0000")},
                                        {KELA_Area_CycleChain, TRUE}, {KELA_String_AdvanceOnReturn, TRUE},
                                        {KELA_String_MaxLen, 7}, {KELA_Area_Floating, TRUE}, {KELA_Area_Font, ULONG(-4)}});
    TagItem tags[12];
    int n = 0;
    tags[n++] = {KELA_Area_Font, ULONG(-3)};
    tags[n++] = {KELA_Area_ContextMenu, TRUE};
    for (Object *f : fields)
        if (f) tags[n++] = {KELA_Group_Child, ULONG(f)};
    // The caller's tags are chained after the class's own.
    tags[n++] = {TAG_MORE, ULONG(given)};
    tags[n] = {TAG_DONE, 0};
    opSet superNew{OM_NEW, tags, nullptr};
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&superNew)));
    if (!made) return 0;
    KEL_AREADATA(made)->mad_Flags |= 0x100080;
    KEL_AREADATA(made)->mad_Flags2 |= KELADF2_OWNDISABLEDLOOK;
    HuewheelData *d = Data(cl, made);
    // Cleared first because later steps rely on null: AddSideGroup tests sideGroup, and Dispose
    // tests each picture.
    memset(d, 0, sizeof *d);
    for (int k = 0; k < 6; k++) {
        d->fields[k] = fields[k];
        // The fields are direct children of the chooser, so the parent is the right target for
        // their notification.
        if (fields[k])
            kel::DoMethod(fields[k], KELM_Notify_Notify, KELA_String_Contents, KELV_AnyValue, KELV_Dest_Parent, 2,
                          KELM_Huewheel_GadgetChanged, ULONG(fields[k]));
    }
    for (int k = 0; k < 2; k++) {
        ColourRecord *c = &d->rec[k];
        // Both records start from hue 0, saturation 128 and value 170, which HSVToRGB turns into
        // red 170, green 85 and blue 85, packed as 0xaa5555.
        c->h = 0, c->s = 128, c->v = 170;
        UpdateColour(c, 0);
        c->attr = k == 0 ? KELA_Huewheel_Color1 : KELA_Huewheel_Color2;
        c->index = k;
        c->ringIndex = -1;
    }
    d->rec[2].index = 2;
    d->rec[0].inUse = 1;
    d->active = &d->rec[0];
    d->ringWidth = 25;
    d->unused255[0] = d->unused255[1] = 255;
    // The remembered settings go in before the caller's tags are read, so an explicit tag
    // overrides them.
    d->sliders = gState.lastSliders;
    d->mode = gState.lastMode;
    const TagItem *cursor = given;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        // Creation limits the number to 0..2, while Set wraps it; -1 therefore means 0 here and
        // not the next setting.
        case KELA_Huewheel_Sliders: d->sliders = gState.lastSliders = LONG(t->ti_Data) > 2 ? 2 : LONG(t->ti_Data) < 0 ? 0 : LONG(t->ti_Data); break;
        case KELA_Huewheel_Mode: d->mode = gState.lastMode = LONG(t->ti_Data) > 0 ? 1 : 0; break;
        case KELA_Huewheel_Color1:
            if (LONG(t->ti_Data) != -1) {
                ColourRecord *c = d->active;
                c->r = LONG(t->ti_Data >> 16) & 0xff, c->g = LONG(t->ti_Data >> 8) & 0xff, c->b = LONG(t->ti_Data) & 0xff;
                UpdateColour(c, 1);
            }
            break;
        case kNoSideGroupTag: d->noSideGroup = t->ti_Data != 0; break;
        }
    }
    // Has to follow the tag loop, which is where noSideGroup is set.
    AddSideGroup(made, d);
    for (int k = 0; k < kPictureCount; k++) {
        const Picture &p = kPictures[k];
        d->pictures[k] = Make("Pixmap.kel", {{KELA_Pixmap_Format, 2}, {KELA_Pixmap_Compression, 2},
                                             {KELA_Pixmap_CompressedSize, p.size}, {KELA_Pixmap_Data, ULONG(p.data)},
                                             {KELA_Area_FixWidth, ULONG(p.width)}, {KELA_Area_FixHeight, ULONG(p.height)},
                                             {KELA_Pixmap_Width, ULONG(p.width)}, {KELA_Pixmap_Height, ULONG(p.height)}});
        if (!d->pictures[k]) {
            ULONG dispose = OM_DISPOSE;
            // Disposal is sent to this class and not to the object's true class, since a subclass
            // has not set up its own data yet. Dispose copes with the pictures that were not made
            // because their pointers are null.
            IIntuition->CoerceMethodA(cl, made, reinterpret_cast<Msg>(&dispose));
            return 0;
        }
    }
    return ULONG(made);
}

// The pictures are no children of the group, so the superclass would not dispose of them; this has
// to run before the object's data goes away.
void Dispose(HuewheelData *d) {
    FreeRenderBuffers(d);
    for (Object *&p : d->pictures)
        if (p) IKELMaster->KEL_DisposeObject(p), p = nullptr; // closes Pixmap.kel with it
}

// Cases that break continue to the superclass at the end, so their own work comes first. Cases
// that return either called it themselves or answer without it.
ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: Dispose(Data(cl, obj)); break;
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, HUEWHEEL_REVISION)) return TRUE;
        // Without storage there is nowhere to write an answer, so Get is skipped.
        if (g->opg_Storage && Get(Data(cl, obj), g->opg_AttrID, g->opg_Storage)) return TRUE;
        break;
    }
    case KELM_Area_AskMinMax: AskMinMax(cl, obj, msg); return 0;
    case KELM_Area_Layout: {
        // The superclass lays out first, and the chooser's own layout follows.
        const ULONG ok = kel::DoSuper(cl, obj, msg);
        Layout(cl, obj, Data(cl, obj));
        return ok;
    }
    case KELM_Area_Show: {
        HuewheelData *d = Data(cl, obj);
        AllocLine(obj, d);
        // Keys pressed or released while the chooser was hidden went unseen, so the held
        // qualifiers start from none.
        d->qualifiers = 0;
        break;
    }
    case KELM_Area_Draw:
        // The superclass draws before the wheel is rendered on top.
        kel::DoSuper(cl, obj, msg);
        if (w[1] & 3) Render(obj, Data(cl, obj));
        return 0;
    case KELM_Area_Setup: {
        // If the superclass fails, no handler is added, so none is left behind.
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        HuewheelData *d = Data(cl, obj);
        d->handler.ehn_Priority = 0;
        d->handler.ehn_Flags = 2;
        d->handler.ehn_Object = obj;
        d->handler.ehn_Class = cl;
        d->handler.ehn_Events = 0x40080418;
        // The window is handed a node inside the instance data, so Cleanup has to take it out
        // again.
        if (Object *win = WindowOf(obj)) kel::DoMethod(win, KELM_Window_AddEventHandler, ULONG(&d->handler));
        return 1;
    }
    case KELM_Area_Cleanup: {
        RememberRecent(obj);
        if (Object *win = WindowOf(obj)) kel::DoMethod(win, KELM_Window_RemEventHandler, ULONG(&Data(cl, obj)->handler));
        break;
    }
    case KELM_Area_HandleEvent:
        return HandleEvent(obj, Data(cl, obj), reinterpret_cast<const IntuiMessage *>(w[1]), LONG(w[2]));
    case KELM_Area_GoActive:
    case KELM_Area_GoInactive: IKELMaster->KEL_Redraw(obj, 2); return 0;
    case KELM_Area_ContextMenuAdd: return ContextMenuAdd(cl, obj, Data(cl, obj), msg);
    case KELM_Area_ContextMenuChoice: return ContextMenuChoice(cl, obj, Data(cl, obj), msg);
    case KELM_Huewheel_FavDone: return FavDone(obj, Data(cl, obj));
    case KELM_Huewheel_GadgetChanged: return GadgetChanged(obj, Data(cl, obj), reinterpret_cast<Object *>(w[1]));
    case KELM_Huewheel_Animate: return Animate(obj, Data(cl, obj), w[1]);
    }
    return kel::DoSuper(cl, obj, msg);
}

// The class's own library open and close: Samplebutton and the class-wide state beside
// the frame's class.
BOOL LibOpen(bool first) {
    // Shared state is made for the first opener; later ones find it ready.
    if (!first) return TRUE;
    SampleClass = IKELMaster->KEL_CreateCustomClass(nullptr, "Text.kel", nullptr, sizeof(SampleData),
                                                    reinterpret_cast<APTR>(kel::ClassDispatch<SampleDispatcher>::Custom));
    if (!SampleClass) return FALSE;
    if (!OpenClassState()) {
        // Undoes the class creation, so a failed open leaves nothing behind and can be tried
        // again.
        IKELMaster->KEL_DeleteCustomClass(SampleClass);
        SampleClass = nullptr;
        return FALSE;
    }
    return TRUE;
}

// Takes things down in the reverse order of LibOpen, and only for the last closer.
void LibClose(bool last) {
    if (!last) return;
    CloseClassState();
    if (SampleClass) IKELMaster->KEL_DeleteCustomClass(SampleClass);
    SampleClass = nullptr;
}

} // namespace

// Writes the records into the controls. The counter makes GadgetChanged ignore the notifications
// this raises, and being a counter it stays correct if refreshes nest.
void RefreshGadgets(Object *obj, HuewheelData *d) {
    (void)obj;
    d->refreshing++;
    const ColourRecord *a = d->active;
    for (int k = 0; k < 6; k++)
        if (d->fields[k] && d->fields[k] != d->editing)
            kel::DoMethod(d->fields[k], KELM_Notify_SetAsString, KELA_String_Contents, ULONG(kFieldFormats[k]), ULONG(Channel(a, k)));
    if (d->rec[1].inUse) {
        if (d->linkToggle) IIntuition->SetAttrs(d->linkToggle, KELA_Notify_NoNotify, TRUE, KELA_Area_Selected, ULONG(d->linked != 0), TAG_DONE);
        // The active colour's button is shown selected and the other one not.
        for (int k = 0; k < 2; k++)
            if (d->rec[k].inUse) SetSample(d->rec[k].button, d->rec[k].packed, &d->rec[k] == a ? 1 : 0);
        // Each copy button shows the colour it would copy, so the one writing to the second colour
        // carries the first.
        SetSample(d->copyTo2, d->rec[0].packed, -1);
        SetSample(d->copyTo1, d->rec[1].packed, -1);
        SetSample(d->swap, 0x888888, -1);
    }
    ShowIf(d->sideGroup, d->rec[1].inUse);
    // The offset sliders have a meaning only while the colours are linked.
    ShowIf(d->sliderGroup, d->linked);
    d->refreshing--;
}

} // namespace kel::huewheel

using kel::huewheel::HuewheelData;
// Group.kel is the superclass, which is why fields and side group can be added as its members.
KEL_PLUGIN_KEL_LOCALE(Huewheel, "Huewheel.kel", HUEWHEEL_REVISION, "Group.kel", HuewheelData, kel::huewheel::Dispatcher,
                      .openHook = kel::huewheel::LibOpen, .closeHook = kel::huewheel::LibClose)
