// Tintedit.kel: three gun sliders, a colour field and the platform's colour wheel with a
// brightness bar beside it, kept in step: whichever control moves, the others follow, and
// the object answers the colour as three 32-bit guns. Without the wheel's libraries it is
// the sliders alone.
#include "tintedit.h"
#include <kel/area.h>
#include <kel/kellocale.h>
#include <kel/renderinfo.h>
#include <gadgets/colorwheel.h>
#include <gadgets/gradientslider.h>
#include <graphics/displayinfo.h>
#include <graphics/view.h>
#include <intuition/gadgetclass.h>
#include <intuition/icclass.h>
#include <intuition/screens.h>
#include <interfaces/colorwheel.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/widgets.h>

// Every change of colour takes one route: Set stores the guns and builds a mask of the controls
// concerned, then Propagate tells the superclass and writes those controls. User input arrives in
// UpdateFunc, which turns a slider, wheel or bar reading into guns and sets them on the object,
// joining that route. Two shared fields stop loops: busy drops notifications caused by the
// editor's own writes, and suppress takes the control being moved out of the mask. The bar's pens
// are obtained in Setup and released in Cleanup, and can be shaded only while the bar is shown, so
// Show and a flip to page 1 refresh them.
#define TINTEDIT_REVISION 20

namespace {

using namespace kel::tint;

// All bits set serves as a full gun, full brightness, the mode ID that means no mode, and the top
// of a 32-bit slider range.
constexpr ULONG kNone = 0xFFFFFFFF;
// Default height in pixels that AskMinMax aims at for the wheel's row; a row that already asks for
// more is left alone.
constexpr LONG kWheelDefaultSide = 80;
// Change-mask bits: the controls a change reaches.
constexpr LONG kRedSlider = 0x01, kGreenSlider = 0x02, kBlueSlider = 0x04, kWheel = 0x08, kGradient = 0x10, kRanges = 0x20;

// Without the locale interface the answer is an empty string, not NULL, so Label gets a string in
// either case.
CONST_STRPTR LocaleText(LONG id) {
    return IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : reinterpret_cast<CONST_STRPTR>("");
}

// The array holds 23 tags and the terminator. The count is not checked, so a call with more needs
// a larger array.
Object *Make(CONST_STRPTR cls, std::initializer_list<TagItem> tags) {
    TagItem list[24];
    size_t n = 0;
    for (const TagItem &t : tags) list[n++] = t;
    list[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA(cls, list);
}
Object *Label(CONST_STRPTR text, ULONG flags) { return IKELMaster->KEL_MakeObject(KELO_Label, ULONG(text), flags); }
Object *VSpace(LONG n) { return IKELMaster->KEL_MakeObject(KELO_VSpace, ULONG(n)); }
Object *HSpace(LONG n) { return IKELMaster->KEL_MakeObject(KELO_HSpace, ULONG(n)); }
// The range fits 8 bits per gun until Propagate sets the maximum from the display mode's bits.
Object *GunSlider() {
    return Make("Slider.kel", {{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 255}, {KELA_Numeric_Value, 0}, {KELA_Area_CycleChain, TRUE}});
}

// A group from the tags and the children that could be had; NULL children are left out.
Object *GroupOf(std::initializer_list<TagItem> tags, std::initializer_list<Object *> children) {
    // Tags and children share this array: together they may be 39 at most, with one slot for the
    // terminator.
    TagItem list[40];
    size_t n = 0;
    for (const TagItem &t : tags) list[n++] = t;
    for (Object *c : children)
        if (c) list[n++] = {KELA_Group_Child, ULONG(c)};
    list[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA("Group.kel", list);
}

// Gun 0, 1 or 2 is red, green or blue. New and ReadBits keep each value within 1..32, so the
// shifts by 32 minus the bits stay within 0..31.
UBYTE &BitsOf(TinteditData *d, int gun) { return d->displayInfo[kRedBits + size_t(gun)]; }

// A b-bit value widened to a 32-bit gun by repeating its bits from the top.
ULONG Widen(ULONG v, ULONG bits) {
    // Zero bits would keep the loop below from ever using up its room.
    if (bits == 0 || bits > 32) return 0;
    // A shift by the full width of a 32-bit type is undefined, so 32 bits get their mask written
    // out. Bits above the gun's width are dropped.
    v &= bits == 32 ? 0xFFFFFFFF : (1UL << bits) - 1;
    ULONG out = 0;
    int room = 32;
    // Whole copies go in from the top. With 8 bits, 0x80 becomes 0x80808080, and the largest value
    // fills all 32 bits, so full stays full.
    while (room >= int(bits)) {
        room -= int(bits);
        out |= v << room;
    }
    // The space left takes the top bits of one more copy. With 6 bits, 32 fills five copies, two
    // bits remain, and 32 >> 4 = 2 completes 0x82082082.
    if (room > 0) out |= v >> (bits - ULONG(room));
    return out;
}

// Needs the wheel's interface, so callers check wheelGroup first.
void ToHSB(TinteditData *d, ColorWheelHSB *hsb) {
    const ColorWheelRGB rgb{d->red, d->green, d->blue};
    d->wheelIFace->ConvertRGBToHSB(&rgb, hsb);
}

// The gradient's pens shaded from full brightness down to black in the wheel's hue, while
// the bar is shown (the editor's own show flag is set only after its show, which shades
// too). On a deep screen the bar's pixels do not follow its pens, so it is drawn again
// when asked; the show that is about to draw it does not ask.
void ShadeGradient(Object *obj, TinteditData *d, const ColorWheelHSB &hsb, bool redraw = true) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    // The pens belong to the screen, so there must be one. A penCount of 0 also covers the
    // borrowed pens from Setup, whose colours must not be changed.
    if (!(KEL_AREADATA(d->gradient)->mad_Flags & KELADF_SHOWN) || d->penCount <= 0 || !ri || !ri->Screen) return;
    ColorWheelHSB shade = hsb;
    // Only hue and saturation of the argument count; the bar shows the whole range of brightness
    // whatever the current one is.
    shade.cw_Brightness = kNone;
    for (WORD i = 0; i < d->penCount; i++) {
        ColorWheelRGB rgb;
        d->wheelIFace->ConvertHSBToRGB(&shade, &rgb);
        IGraphics->SetRGB32(&ri->Screen->ViewPort, d->pens[i], rgb.cw_Red, rgb.cw_Green, rgb.cw_Blue);
        // With 16 pens the step is 0xFFFFFFFF / 15 = 0x11111111, so the last pen lands exactly on
        // 0. A single pen would divide by zero and keeps full brightness.
        if (d->penCount > 1) shade.cw_Brightness -= kNone / ULONG(d->penCount - 1);
    }
    if (redraw && (ri->Flags & KELRIF_DIRECTCOLOUR)) IKELMaster->KEL_Redraw(d->gradient, 1);
}

// The wheel and the bar put to the colour without telling anyone back; the bar's pens
// shade the colour's hue, else they stay the black they were obtained in.
void RefreshWheel(Object *obj, TinteditData *d, bool redraw) {
    if (!d->wheelGroup) return;
    ColorWheelHSB hsb;
    ToHSB(d, &hsb);
    ShadeGradient(obj, d, hsb, redraw);
    // The wrappers tell of every set, and the colour read back from the wheel and the bar
    // is rounded: the editor's own refresh must not come back as a change of colour.
    d->suppress = -1;
    // While this is set UpdateFunc returns at once, so the notifications from the two sets below
    // end there.
    d->busy = 1;
    IIntuition->SetAttrs(d->wheel, WHEEL_HSB, ULONG(&hsb), TAG_DONE);
    // The bar runs against brightness in 16 bits: full brightness is 0 and black is 0xFFFF.
    // UpdateFunc turns it back the same way.
    IIntuition->SetAttrs(d->gradient, GRAD_CurVal, 0xFFFF - (hsb.cw_Brightness >> 16), TAG_DONE);
    d->busy = 0;
    d->suppress = 0;
}

// Fills in the bits per gun for modeID. The 8s are written first, so they stand when there is no
// mode or its record can't be had.
void ReadBits(TinteditData *d) {
    for (int g = 0; g < 3; g++) BitsOf(d, g) = 8;
    if (d->modeID == kNone) return;
    UBYTE record[sizeof d->displayInfo];
    // The result is the number of bytes delivered; it must pass 42 for the blue byte to be there.
    // Reading into a local record leaves the stored one untouched if the answer is too short.
    if (IGraphics->GetDisplayInfoData(nullptr, record, sizeof record, DTAG_DISP, d->modeID) > kRedBits + 2)
        for (int g = 0; g < 3; g++) {
            // 0 means the usual 8; more than a gun holds is no answer either.
            const UBYTE bits = record[kRedBits + size_t(g)];
            BitsOf(d, g) = bits && bits <= 32 ? bits : 8;
        }
}

// Brings the superclass, the field and the masked controls to the guns already stored in d.
// Callers store first, because everything here reads from there.
void Propagate(KELP_Class *cl, Object *obj, TinteditData *d, LONG mask) {
    // The superclass is told the address of the stored guns, not the caller's array, so whoever is
    // notified reads the current colour from the object.
    TagItem told[] = {{KELA_Tintedit_RGB, ULONG(&d->red)}, {TAG_DONE, 0}};
    ULONG set[] = {OM_SET, ULONG(told), 0};
    kel::DoSuper(cl, obj, reinterpret_cast<Msg>(set));
    if (d->field) IIntuition->SetAttrs(d->field, KELA_Tintfield_RGB, ULONG(&d->red), TAG_DONE);
    // From here on the sets make the wheel, bar and sliders notify in turn; UpdateFunc must not
    // take those for user input and round the colour again.
    d->busy = 1;
    // The control the user is moving is left out. Writing the rounded value back to it could make
    // it jump under the pointer.
    const LONG effective = mask & ~d->suppress;
    if (d->wheelGroup) {
        ColorWheelHSB hsb;
        ToHSB(d, &hsb);
        // When the wheel is suppressed, UpdateFunc has already shaded the bar from the wheel's own
        // reading.
        if (effective & kWheel) {
            IIntuition->SetAttrs(d->wheel, WHEEL_HSB, ULONG(&hsb), TAG_DONE);
            ShadeGradient(obj, d, hsb);
        }
        if (effective & kGradient) IIntuition->SetAttrs(d->gradient, GRAD_CurVal, 0xFFFF - (hsb.cw_Brightness >> 16), TAG_DONE);
    }
    Object *sliders[3] = {d->redSlider, d->greenSlider, d->blueSlider};
    // Ranges go before values: a value for a deeper mode would not fit under the old maximum. 8
    // bits give 255, 4 bits give 15.
    if (effective & kRanges) {
        ReadBits(d);
        for (int g = 0; g < 3; g++)
            if (sliders[g]) IIntuition->SetAttrs(sliders[g], KELA_Numeric_Max, BitsOf(d, g) >= 32 ? kNone : (1UL << BitsOf(d, g)) - 1, TAG_DONE);
    }
    // Each slider shows the top bits of its gun: with 8 bits 0x80808080 >> 24 is 128. The low bits
    // stay in d, so a finer colour is not lost by being shown.
    const ULONG guns[3] = {d->red, d->green, d->blue};
    for (int g = 0; g < 3; g++)
        if ((effective & (kRedSlider << g)) && sliders[g])
            IIntuition->SetAttrs(sliders[g], KELA_Numeric_Value, guns[g] >> (32 - BitsOf(d, g)), TAG_DONE);
    d->busy = 0;
}

// Walks the tags once to store values and gather the mask, so several guns in one call cause a
// single Propagate. The tag list is changed in place: what the superclass must not see becomes
// TAG_IGNORE.
ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    TinteditData *d = Data(cl, obj);
    LONG mask = 0;
    bool page1 = false;
    const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        ULONG *field = nullptr;
        LONG bits = 0;
        switch (t->ti_Tag) {
        // A gun reaches its own slider, the wheel and the bar: 0x01 + 0x08 + 0x10 = 0x19. The
        // other sliders keep their values.
        case KELA_Tintedit_Red: field = &d->red, bits = 0x19; break;
        case KELA_Tintedit_Green: field = &d->green, bits = 0x1A; break;
        case KELA_Tintedit_Blue: field = &d->blue, bits = 0x1C; break;
        // A new mode reaches every control and adds kRanges, as the same guns need other slider
        // positions when the bits per gun differ.
        case KELA_Tintedit_ModeID: field = &d->modeID, bits = 0x3F; break;
        case KELA_Tintedit_RGB:
            // The three guns are copied, so the caller's array may go after the call. A NULL
            // pointer changes nothing. The old colour is not compared, so the same colour set
            // again is still told.
            if (const auto *g = reinterpret_cast<const ULONG *>(t->ti_Data)) {
                d->red = g[0], d->green = g[1], d->blue = g[2];
                mask |= 0x1F;
            }
            // Propagate tells this attribute itself, with the address of the stored guns; passing
            // the tag on would tell it twice.
            t->ti_Tag = TAG_IGNORE;
            continue;
        case KELA_Group_ActivePage: page1 = t->ti_Data == 1; continue;
        default: continue;
        }
        // An unchanged value is hidden from the superclass, so it notifies nobody. This also ends
        // a circle of objects that set each other to the same colour.
        if (*field == t->ti_Data) {
            t->ti_Tag = TAG_IGNORE;
        } else {
            *field = t->ti_Data;
            mask |= bits;
        }
    }
    // The controls are brought up to date before the superclass sees the single gun tags, so
    // whoever it tells about one finds the editor consistent.
    if (mask) Propagate(cl, obj, d, mask);
    const ULONG result = kel::DoSuper(cl, obj, msg);
    // The superclass has to turn the page first: the bar's pens are shaded only while it is shown,
    // so colour changes made on the slider page have not reached them.
    if (page1) RefreshWheel(obj, d, true);
    return result;
}


// The message is the two longs Notify sets up: a gun's attribute for a slider, or 0 for the wheel
// and the bar, and then the new value.
ULONG UpdateFunc(Hook *hook, APTR, APTR message) {
    auto *obj = static_cast<Object *>(hook->h_Data);
    TinteditData *d = Data(reinterpret_cast<KELP_Class *>(OCLASS(obj)), obj);
    const ULONG *w = static_cast<const ULONG *>(message);
    // The editor itself is writing to its controls, so there is nothing new to take over.
    if (d->busy) return 0;
    const ULONG which = w[0];
    const ULONG guns[3] = {KELA_Tintedit_Red, KELA_Tintedit_Green, KELA_Tintedit_Blue};
    for (int g = 0; g < 3; g++)
        if (which == guns[g]) {
            // Only the moved slider is held back; the wheel and the bar must follow it. The set
            // below runs Set and Propagate before it returns, so the value is cleared right after.
            d->suppress = kRedSlider << g;
            IIntuition->SetAttrs(obj, guns[g], Widen(w[1], BitsOf(d, g)), TAG_DONE);
            d->suppress = 0;
            return 0;
        }
    // What is left comes from the wheel or the bar, and both are read afresh below, so the value
    // in the message is not used.
    if (which > 1 || !d->wheelGroup) return 0;
    ColorWheelHSB hsb{};
    // Hue and saturation are taken from the wheel; its brightness is replaced by the bar's further
    // down.
    IIntuition->GetAttr(WHEEL_HSB, d->wheel, reinterpret_cast<ULONG *>(&hsb));
    ShadeGradient(obj, d, hsb);
    ULONG v = 0;
    IIntuition->GetAttr(GRAD_CurVal, d->gradient, &v);
    // The bar's 16 bits go to the upper half: position 0x7FFF gives 0x80000000. The lower half is
    // lost, one reason why the result must not be written back to the bar.
    hsb.cw_Brightness = (0xFFFF - (v & 0xFFFF)) << 16;
    ColorWheelRGB rgb;
    d->wheelIFace->ConvertHSBToRGB(&hsb, &rgb);
    // Both stay as the user put them, while the sliders and the field follow. All three guns go in
    // one set, so Propagate runs once.
    d->suppress = kWheel | kGradient;
    IIntuition->SetAttrs(obj, KELA_Tintedit_Red, rgb.cw_Red, KELA_Tintedit_Green, rgb.cw_Green, KELA_Tintedit_Blue, rgb.cw_Blue, TAG_DONE);
    d->suppress = 0;
    return 0;
}

// Owner of everything the wheel needs while New is still building. After success the pointers are
// copied to the instance data, and OM_DISPOSE puts the parts that are not objects back here to
// free them.
struct WheelParts {
    Library *wheelLibrary = nullptr, *gradientLibrary = nullptr;
    ColorWheelIFace *wheelIFace = nullptr;
    Interface *gradientIFace = nullptr;
    UWORD *pens = nullptr;
    Object *wheel = nullptr, *gradient = nullptr, *column = nullptr, *group = nullptr, *pageA = nullptr;

    void Release() {
        // Disposing a parent takes its children along, so only the topmost object that exists is
        // disposed: the group holds the wheel and the column, the column holds the bar and the
        // page button.
        if (group) IIntuition->DisposeObject(group);
        else {
            if (column) IIntuition->DisposeObject(column);
            else {
                if (gradient) IIntuition->DisposeObject(gradient);
                if (pageA) IIntuition->DisposeObject(pageA);
            }
            if (wheel) IIntuition->DisposeObject(wheel);
        }
        group = column = gradient = wheel = pageA = nullptr;
        // The bar was given the address of this array, so it goes after the bar. The interfaces
        // are dropped before the libraries they came from are closed.
        if (pens) IKELMaster->KELP_FreeVec(pens);
        pens = nullptr;
        if (wheelIFace) IExec->DropInterface(reinterpret_cast<Interface *>(wheelIFace));
        if (gradientIFace) IExec->DropInterface(gradientIFace);
        wheelIFace = nullptr, gradientIFace = nullptr;
        if (wheelLibrary) IExec->CloseLibrary(wheelLibrary);
        if (gradientLibrary) IExec->CloseLibrary(gradientLibrary);
        wheelLibrary = gradientLibrary = nullptr;
    }
};

Object *PageButton(bool narrow) {
    return Make("Rectangle.kel", {{KELA_Area_Frame, 6}, {KELA_Area_FixHeight, 4}, {KELA_Area_Background, 2},
                                  {KELA_Area_InputMode, 1}, {narrow ? ULONG(KELA_Area_FixWidth) : ULONG(TAG_IGNORE), 10}});
}

// On false the parts made so far stay in p, and the caller has to call Release.
bool MakeWheel(WheelParts *p, bool compact) {
    p->wheelLibrary = IExec->OpenLibrary("gadgets/colorwheel.gadget", 0);
    p->gradientLibrary = IExec->OpenLibrary("gadgets/gradientslider.gadget", 0);
    if (!p->wheelLibrary || !p->gradientLibrary) return false;
    p->wheelIFace = reinterpret_cast<ColorWheelIFace *>(IExec->GetInterface(p->wheelLibrary, "main", 1, nullptr));
    p->gradientIFace = IExec->GetInterface(p->gradientLibrary, "main", 1, nullptr);
    if (!p->wheelIFace || !p->gradientIFace) return false;
    // One more slot than pens, for the 0xFFFF that ends the list. It starts as an empty list,
    // since pens can be had only once there is a screen, in Setup.
    p->pens = static_cast<UWORD *>(IKELMaster->KELP_AllocVec((kGradientPens + 1) * sizeof(UWORD)));
    if (!p->pens) return false;
    p->pens[0] = 0xFFFF;
    p->wheel = Make("Objsys.kel", {{KELA_Area_FillArea, TRUE}, {KELA_Objsys_ClassID, ULONG(COLORWHEELCLASS)},
                                   {KELA_Objsys_MinWidth, 16}, {KELA_Objsys_MinHeight, 16},
                                   {KELA_Objsys_Remember, WHEEL_Saturation}, {KELA_Objsys_Remember, WHEEL_Hue},
                                   {KELA_Objsys_TagScreen, WHEEL_Screen}, {WHEEL_Screen, 0}, {WHEEL_Transparent, 1},
                                   {GA_Left, 0}, {GA_Top, 0}, {GA_Width, 0}, {GA_Height, 0}, {ICA_TARGET, ULONG(ICTARGET_IDCMP)}});
    // The bar is a fixed 16 pixels wide.
    p->gradient = Make("Objsys.kel", {{KELA_Objsys_ClassID, ULONG(GRADIENTSLIDERCLASS)}, {KELA_Objsys_MinHeight, 16},
                                      {KELA_Objsys_MinWidth, 16}, {KELA_Objsys_MaxWidth, 16},
                                      {KELA_Objsys_Remember, GRAD_CurVal}, {GA_Left, 0}, {GA_Top, 0}, {GA_Width, 0},
                                      {GA_Height, 0}, {ICA_TARGET, ULONG(ICTARGET_IDCMP)}, {PGA_Freedom, GRAD_VERTICAL},
                                      {GRAD_PenArray, ULONG(p->pens)}});
    if (!p->wheel || !p->gradient) return false;
    if (compact && !(p->pageA = PageButton(false))) return false;
    // A group that fails disposes the children it was given.
    p->column = GroupOf({{KELA_Group_Spacing, 0}}, {p->pageA, p->gradient});
    // The children went with the failed group, so their pointers are cleared to keep Release from
    // disposing them again.
    if (!p->column) {
        p->pageA = p->gradient = nullptr;
        return false;
    }
    p->group = GroupOf({{KELA_Group_Horiz, TRUE}, {KELA_Group_Spacing, 2}}, {p->wheel, p->column});
    if (!p->group) p->wheel = p->column = nullptr;
    return p->group != nullptr;
}

// The 4 counts the longs after it. The last of them is replaced by the attribute's new value, so
// UpdateFunc receives first and that value. A NULL source is passed over.
void Notify(Object *source, ULONG attr, Object *editor, Hook *hook, ULONG first) {
    if (source)
        kel::DoMethod(source, KELM_Notify_Notify, attr, KELV_AnyValue, ULONG(editor), 4, KELM_Notify_CallHook, ULONG(hook),
                      first, KELV_AnyValue);
}

// Builds the children before the object itself, as the superclass takes them as tags. The instance
// data exists only after that, so wheel parts and sliders are held in locals until then.
ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    const bool preview = tavro::GetTag(KELA_Tintedit_Preview, TRUE, given) != 0;
    const bool compact = tavro::GetTag(KELA_Tintedit_Compact, FALSE, given) != 0;
    const bool named = NamedColoursInstalled();
    WheelParts wheel;
    // A failure here is not fatal: the parts are given back and the editor is made with sliders
    // only.
    if (!MakeWheel(&wheel, compact)) wheel.Release();
    const bool hasWheel = wheel.group != nullptr;

    Object *sliders[3] = {GunSlider(), GunSlider(), GunSlider()};
    Object *field = nullptr;
    Object *pageB = nullptr;
    const ULONG labelFlags = hasWheel ? 0 : KELO_Label_ButtonFrame;
    CONST_STRPTR names[3] = {LocaleText(561), LocaleText(562), LocaleText(563)};
    // The single letters are for the compact layout with a wheel; without one the full names are
    // used even if compact was asked for.
    if (compact && hasWheel) names[0] = "R", names[1] = "G", names[2] = "B";
    Object *labels[3] = {Label(names[0], labelFlags), Label(names[1], labelFlags), Label(names[2], labelFlags)};
    // Labels and sliders alternate to fill two columns. The two spaces add a last row, one for
    // each column.
    auto grid = [&](std::initializer_list<TagItem> tags, bool spaces) {
        return GroupOf(tags, {labels[0], sliders[0], labels[1], sliders[1], labels[2], sliders[2],
                              spaces ? VSpace(1) : nullptr, spaces ? VSpace(1) : nullptr});
    };
    Object *made = nullptr;
    // Compact and preview have no effect without the wheel, and no colour field is made.
    if (!hasWheel) {
        made = DoSuperNew(cl, obj, KELA_Group_Horiz, FALSE, KELA_Group_Child, ULONG(VSpace(0)), KELA_Group_Child,
                          ULONG(grid({{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 1}}, false)), KELA_Group_Child,
                          ULONG(VSpace(0)), TAG_MORE, ULONG(given), TAG_DONE);
    } else if (compact) {
        if (preview) field = Make("Tintfield.kel", {{KELA_Area_Frame, 3}, {KELA_Area_Background, 128}, {KELA_Area_FixWidthTxt, ULONG("Green:")}});
        pageB = PageButton(true);
        Object *page0 = GroupOf({{KELA_Group_Spacing, 0}},
                                {GroupOf({{KELA_Group_Horiz, TRUE}}, {HSpace(0), pageB}), VSpace(0),
                                 grid({{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 1}}, false), VSpace(0)});
        Object *page1 = GroupOf({{KELA_Group_Horiz, TRUE}}, {field, wheel.group});
        // Page 0 holds the sliders and page 1 the wheel, which is the page shown first.
        made = DoSuperNew(cl, obj, KELA_Group_Horiz, FALSE, KELA_Group_PageMode, TRUE, KELA_Group_ActivePage, 1,
                          KELA_Group_PageMaxLimit, FALSE, KELA_Group_Child, ULONG(page0), KELA_Group_Child, ULONG(page1),
                          TAG_MORE, ULONG(given), TAG_DONE);
    } else if (preview) {
        field = Make("Tintfield.kel", {{KELA_Area_Frame, 3}, {KELA_Area_Background, 128}, {KELA_Area_HorizWeight, 0}});
        made = DoSuperNew(cl, obj, KELA_Group_Horiz, FALSE, KELA_Group_VertSpacing, 1, KELA_Group_Columns, 2,
                          KELA_Group_Child, ULONG(labels[0]), KELA_Group_Child, ULONG(sliders[0]), KELA_Group_Child,
                          ULONG(labels[1]), KELA_Group_Child, ULONG(sliders[1]), KELA_Group_Child, ULONG(labels[2]),
                          KELA_Group_Child, ULONG(sliders[2]), KELA_Group_Child, ULONG(VSpace(1)), KELA_Group_Child,
                          ULONG(VSpace(1)), field ? ULONG(KELA_Group_Child) : ULONG(TAG_IGNORE), ULONG(field),
                          KELA_Group_Child, ULONG(wheel.group), TAG_MORE, ULONG(given), TAG_DONE);
    } else {
        made = DoSuperNew(cl, obj, KELA_Group_Horiz, FALSE, KELA_Group_VertSpacing, 1, KELA_Group_Child,
                          ULONG(grid({{KELA_Group_Columns, 2}}, true)), KELA_Group_Child,
                          ULONG(GroupOf({{KELA_Group_Horiz, TRUE}}, {wheel.group})), TAG_MORE, ULONG(given), TAG_DONE);
    }
    if (!made) {
        // The superclass disposed the children it was given; the rest is ours.
        wheel.group = wheel.column = wheel.gradient = wheel.wheel = wheel.pageA = nullptr;
        // With the objects cleared this frees just the pens, the interfaces and the libraries.
        wheel.Release();
        return 0;
    }
    TinteditData *d = Data(cl, made);
    *d = TinteditData{};
    d->redSlider = sliders[0], d->greenSlider = sliders[1], d->blueSlider = sliders[2];
    d->field = field;
    if (hasWheel) {
        // From here the object owns these parts, and OM_DISPOSE gives them back. The local struct
        // has no destructor, so leaving New frees nothing.
        d->wheel = wheel.wheel, d->gradient = wheel.gradient, d->wheelGroup = wheel.group, d->gradientColumn = wheel.column;
        d->wheelLibrary = wheel.wheelLibrary, d->gradientLibrary = wheel.gradientLibrary;
        d->wheelIFace = wheel.wheelIFace, d->gradientIFace = wheel.gradientIFace;
        d->pens = wheel.pens;
        // Letting go of the button beside the wheel leads to the slider page, and pageB leads
        // back.
        if (wheel.pageA)
            kel::DoMethod(wheel.pageA, KELM_Notify_Notify, KELA_Area_Pressed, FALSE, ULONG(made), 3, KELM_Notify_Set,
                          KELA_Group_ActivePage, 0);
        if (pageB)
            kel::DoMethod(pageB, KELM_Notify_Notify, KELA_Area_Pressed, FALSE, ULONG(made), 3, KELM_Notify_Set,
                          KELA_Group_ActivePage, 1);
    }
    d->updateHook.h_Entry = UpdateFunc;
    d->updateHook.h_Data = made;
    for (int g = 0; g < 3; g++) BitsOf(d, g) = 8;
    // These differ from the kNone defaults used below, so even with no colour or mode given the
    // first set counts as a change and reaches every control.
    d->red = 0x3131248A, d->green = 0x3132019B, d->blue = 0x08151297, d->modeID = 0x12345678;
    if (named && hasWheel) AddNamedColours(made, d);

    // Defaults are white and no mode. When a gun is given more than once, singly or in an array,
    // the last tag wins.
    ULONG guns[3] = {kNone, kNone, kNone}, mode = kNone;
    const TagItem *cursor = given;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Tintedit_Red: guns[0] = t->ti_Data; break;
        case KELA_Tintedit_Green: guns[1] = t->ti_Data; break;
        case KELA_Tintedit_Blue: guns[2] = t->ti_Data; break;
        case KELA_Tintedit_ModeID: mode = t->ti_Data; break;
        case KELA_Tintedit_RGB:
            if (const auto *g = reinterpret_cast<const ULONG *>(t->ti_Data)) guns[0] = g[0], guns[1] = g[1], guns[2] = g[2];
            break;
        }
    }
    // Goes through Set like any later change. The notifications are added after it, so filling the
    // controls does not call the hook.
    IIntuition->SetAttrs(made, KELA_Tintedit_Red, guns[0], KELA_Tintedit_Green, guns[1], KELA_Tintedit_Blue, guns[2],
                         KELA_Tintedit_ModeID, mode, TAG_DONE);
    if (hasWheel) {
        Notify(d->wheel, WHEEL_Hue, made, &d->updateHook, 0);
        Notify(d->wheel, WHEEL_Saturation, made, &d->updateHook, 0);
        Notify(d->gradient, GRAD_CurVal, made, &d->updateHook, 0);
    }
    const ULONG gunIDs[3] = {KELA_Tintedit_Red, KELA_Tintedit_Green, KELA_Tintedit_Blue};
    for (int g = 0; g < 3; g++) Notify(sliders[g], KELA_Numeric_Value, made, &d->updateHook, gunIDs[g]);
    return ULONG(made);
}

ColorMap *ColourMapOf(Object *obj) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    return ri && ri->Screen ? ri->Screen->ViewPort.ColorMap : nullptr;
}

// Obtains the pens the bar is shaded with. Fewer than 16 will do, since ShadeGradient spreads the
// range over however many there are.
void Setup(Object *obj, TinteditData *d) {
    if (!d->wheelGroup) return;
    d->penCount = 0;
    ColorMap *cm = ColourMapOf(obj);
    while (cm && d->penCount < kGradientPens) {
        // Exclusive, because ShadeGradient changes the pens' colours whenever the hue changes; a
        // shared pen would recolour other things on the screen.
        const LONG pen = IGraphics->ObtainPen(cm, ULONG(-1), 0, 0, 0, PEN_EXCLUSIVE);
        if (pen == -1) break;
        d->pens[d->penCount++] = UWORD(pen);
    }
    // The bar reads up to this mark, so it must follow the last pen actually obtained.
    d->pens[d->penCount] = 0xFFFF;
    if (d->penCount) return;
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    const DrawInfo *dri = ri ? ri->DrawInfo : nullptr;
    // Without a pen of its own the bar runs between two of the screen's drawing pens. penCount
    // stays 0, which keeps ShadeGradient from recolouring them and Cleanup from releasing them.
    if (dri && dri->dri_Pens[SHINEPEN] != dri->dri_Pens[SHADOWPEN]) {
        d->pens[0] = dri->dri_Pens[SHINEPEN];
        d->pens[1] = dri->dri_Pens[SHADOWPEN];
        d->pens[2] = 0xFFFF;
    }
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: Set(cl, obj, msg); return 0;
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, TINTEDIT_REVISION))
            return TRUE;
        TinteditData *d = Data(cl, obj);
        switch (g->opg_AttrID) {
        case KELA_Tintedit_Red: *g->opg_Storage = d->red; return TRUE;
        case KELA_Tintedit_Green: *g->opg_Storage = d->green; return TRUE;
        case KELA_Tintedit_Blue: *g->opg_Storage = d->blue; return TRUE;
        // The answer is a pointer into the instance data: it shows later changes too and ends with
        // the object.
        case KELA_Tintedit_RGB: *g->opg_Storage = ULONG(&d->red); return TRUE;
        case KELA_Tintedit_ModeID: *g->opg_Storage = d->modeID; return TRUE;
        }
        break;
    }
    case OM_DISPOSE: {
        TinteditData *d = Data(cl, obj);
        FreeNamedColours(d);
        WheelParts parts;
        // Copied out before the superclass runs, because the instance data is gone once it has
        // disposed the object.
        parts.wheelLibrary = d->wheelLibrary, parts.gradientLibrary = d->gradientLibrary;
        parts.wheelIFace = d->wheelIFace, parts.gradientIFace = d->gradientIFace, parts.pens = d->pens;
        // The gadgets go with the children, before their libraries close.
        kel::DoSuper(cl, obj, msg);
        parts.Release();
        return 0;
    }
    case KELM_Area_Setup:
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        Setup(obj, Data(cl, obj));
        return 1;
    case KELM_Area_Cleanup: {
        TinteditData *d = Data(cl, obj);
        // Done before the superclass cleans up, while the screen's colour map can still be reached
        // through the render info.
        if (d->wheelGroup && d->penCount > 0)
            if (ColorMap *cm = ColourMapOf(obj))
                for (WORD i = 0; i < d->penCount; i++) IGraphics->ReleasePen(cm, d->pens[i]);
        break;
    }
    case KELM_Area_Show: {
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        TinteditData *d = Data(cl, obj);
        // The pens of a new Setup have no shades yet. In the compact layout the wheel may be on
        // the hidden page, and then the flip to it does this.
        if (d->wheelGroup && (KEL_AREADATA(d->wheelGroup)->mad_Flags & KELADF_SHOWN)) RefreshWheel(obj, d, false);
        return 1;
    }
    case KELM_Area_AskMinMax: {
        kel::DoSuper(cl, obj, msg);
        // The wheel's own minimum is a dot of 16 pixels: by default its row is as high as
        // a wheel one can aim at, the extra height going to that row, the only one that
        // stretches; the minimum stays.
        TinteditData *d = Data(cl, obj);
        if (!d->wheelGroup) return 0;
        auto *mm = reinterpret_cast<KEL_MinMax *const *>(msg)[1];
        if (!mm) mm = &KEL_AREADATA(obj)->mad_MinMax;
        // Read after the superclass has worked out the sizes. If the row defaults to 16, extra is
        // 64 and is added to the whole object's default height, up to its maximum.
        const LONG extra = kWheelDefaultSide - KEL_AREADATA(d->wheelGroup)->mad_MinMax.DefHeight;
        if (extra > 0) {
            const LONG def = LONG(mm->DefHeight) + extra;
            mm->DefHeight = WORD(def > mm->MaxHeight ? mm->MaxHeight : def);
        }
        return 0;
    }
    case KELM_Tintedit_ApplyNamedColour: return ApplyNamedColour(obj, Data(cl, obj));
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL_LOCALE(Tintedit, "Tintedit.kel", TINTEDIT_REVISION, "Group.kel", TinteditData, Dispatcher)
