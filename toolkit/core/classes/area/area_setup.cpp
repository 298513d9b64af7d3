// Area.kel's share of an object's passes through a window: set-up (font, frame, spacing,
// title metrics, input handler, background), clean-up, size limits, layout, frame removal,
// and measuring and printing texts with the object's font.
#include "classes/area/area.h"
#include <graphics/text.h>
#include <proto/intuition.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::area;

namespace {

// Mouse moves are absent here because TogglePressed requests them only while a press lasts.
constexpr ULONG kStandardClasses = IDCMP_INACTIVEWINDOW | IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS;
constexpr ULONG kHorizontalVariant = 0x20000000;
// Frame values up to this one are kinds; anything larger is taken as a pointer to a frame
// description.
constexpr LONG kLastKind = 21;
constexpr ULONG kTabFrameItem = 51;
constexpr ULONG kTitlePlacementItem = 15;
constexpr ULONG kTabbedTitleDesign = 2;
// The characters at positions 2 to 5 are the inner spacings, so this description also yields no
// spacing.
constexpr char kNoFrame[] = "000000";
constexpr UWORD kHandlerKeepsClasses = 0x4000;

// The configuration item that holds each frame kind's description; 0: kind 0 has none.
constexpr UWORD kFrameConfigItems[kLastKind + 1] = {0,  43,  44,  45,  46,  47,  48, 49,  50,  51,  52,
                                                    53, 54,  144, 152, 213, 214, 43, 223, 224, 51,  51};

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// The render info's font of a preset, and the slot of its name entry.
struct FontPreset {
    TextFont *font;
    ULONG name;
};
// One slot number indexes both arrays, so the order of this table must match that of FontColours.
// For example -1 gives slot 1, -2 slot 0, -3 slot 2 and -10 slot 9.
FontPreset PresetFont(KEL_RenderInfo *ri, LONG setting) {
    TextFont *const fonts[KEL_RENDERINFO_FONTS] = {ri->FontList,  ri->FontNormal, ri->FontTiny,   ri->FontFixed,
                                                   ri->FontTitle, ri->FontBig,    ri->FontButton, ri->FontSlider,
                                                   ri->FontExtra1, ri->FontExtra2};
    // 0 and -1 the second font, -2 the first, -3 .. -10 the third to the tenth.
    const int slot = setting >= -1 ? 1 : setting == -2 ? 0 : int(-setting) - 1;
    return {fonts[slot], ri->FontColours[slot]};
}

// Tells presets from font pointers in the same field. As a signed number a low address is positive
// and a high one lies far below -10, so both bounds are needed.
bool IsPreset(ULONG setting) { return LONG(setting) >= -10 && LONG(setting) <= 0; }

// Walks from the object's real class up to the root, so subclasses of the named class match too.
// Classes without an ID are skipped, and case is ignored.
bool ClassChainNamed(Object *obj, CONST_STRPTR name) {
    for (KELP_Class *c = OCLASS(obj); c; c = c->cl_Super)
        if (c->cl_ID && !IUtility->Stricmp(c->cl_ID, name)) return true;
    return false;
}

// Only sets flags. With the compatibility answer on, nearly every object gets the whole inner
// backfill; otherwise only virtual groups descending from HTMLview.kcc do.
void DecideBackfill(Object *obj) {
    KEL_AreaData *a = Data(obj);
    Object *app = kel::ApplicationOf(obj);
    const bool virtualGroup = a->mad_Flags & KELADF_VIRTUALGROUP;
    if (app && ApplicationBackfillCompat(app)) {
        if (!ClassChainNamed(obj, "NewString.kcc")) a->mad_Flags2 |= KELADF2_WHOLEINNERBACKFILL;
        if (virtualGroup) a->mad_Flags |= KELADF_CUSTOMBACKFILL;
    } else if (virtualGroup && ClassChainNamed(obj, "HTMLview.kcc")) {
        a->mad_Flags2 |= KELADF2_WHOLEINNERBACKFILL;
    }
}

// Reads the parent's current values, so a font setting travels down several levels only if parents
// are set up before their children. The virtual-group mark is recomputed on each set-up, as the
// object may have moved to another parent.
void InheritFromParent(Object *obj) {
    KEL_AreaData *a = Data(obj);
    Object *parent = Parent(obj);
    if (!parent) return;
    KEL_AreaData *p = Data(parent);
    if (a->mad_FontSetting == 0 && p->mad_FontSetting) a->mad_FontSetting = p->mad_FontSetting;
    if (p->mad_Flags & KELADF_DISABLED) a->mad_Flags |= KELADF_DISABLED;
    if (p->mad_Flags & (KELADF_VIRTUALGROUP | KELADF_INVIRTUALGROUP)) a->mad_Flags |= KELADF_INVIRTUALGROUP;
    else a->mad_Flags &= ~ULONG(KELADF_INVIRTUALGROUP);
}

// Must follow InheritFromParent, which may replace a setting of 0. A setting that is not a preset
// is the TextFont pointer itself.
void ResolveFont(Object *obj) {
    KEL_AreaData *a = Data(obj);
    if (IsPreset(a->mad_FontSetting)) {
        FontPreset preset = PresetFont(a->mad_RenderInfo, LONG(a->mad_FontSetting));
        a->mad_Font = preset.font;
        a->mad_FontName = reinterpret_cast<APTR>(preset.name);
        return;
    }
    a->mad_Font = reinterpret_cast<TextFont *>(a->mad_FontSetting);
    // Drops a name left from an earlier preset, unless the object has a font of its own and the
    // name belongs with it.
    if (!(a->mad_Flags2 & KELADF2_OWNFONT)) a->mad_FontName = nullptr;
}

// Frame description, frame record and the spacing characters; returns the description whose characters
// give the spacings not given explicitly.
CONST_STRPTR ResolveFrameSpec(Object *obj) {
    KEL_AreaData *a = Data(obj);
    // A tabbed title overrides the object's frame: the design is fixed, and only the spacings come
    // from the configuration.
    if (a->mad_FrameTitle && (a->mad_Flags & KELADF_TABBEDTITLE)) {
        a->mad_FrameSpecInUse = kTabbedTitleDesign;
        a->mad_FrameRecord = const_cast<UBYTE *>(KELP_GetFrame(kTabbedTitleDesign));
        return reinterpret_cast<CONST_STRPTR>(kel::area::ConfigItem(obj, kTabFrameItem));
    }
    ULONG spec = ResolveFrame(obj, a->mad_Frame);
    // Kind 0 or an unset configuration item leaves a small number here, which must not be read as
    // a string pointer; the empty frame description takes its place.
    if (spec <= ULONG(kLastKind)) spec = reinterpret_cast<ULONG>(kNoFrame);
    a->mad_FrameSpecInUse = spec;
    a->mad_FrameRecord = const_cast<UBYTE *>(KELP_GetFrame(spec));
    return reinterpret_cast<CONST_STRPTR>(spec);
}

// A spacing set explicitly is left alone; the others are read from the description by character
// position, or become 0 when there is no description.
void ResolveSpacing(KEL_AreaData *a, CONST_STRPTR spec) {
    struct Side {
        ULONG explicitBit;
        BYTE *spacing;
        int position;
    };
    const Side sides[] = {{KELADF_INNERLEFT, &a->mad_InnerLeft, 2},
                          {KELADF_INNERRIGHT, &a->mad_InnerRight, 3},
                          {KELADF_INNERTOP, &a->mad_InnerTop, 4},
                          {KELADF_INNERBOTTOM, &a->mad_InnerBottom, 5}};
    for (const Side &s : sides)
        if (!(a->mad_Flags & s.explicitBit)) *s.spacing = BYTE(spec ? FrameSpecSpacing(spec, s.position) : 0);
}

// Four thicknesses in the order left, right, top, bottom. The zero record spares callers a null
// check when there is no frame.
const UBYTE *FrameRecord(KEL_AreaData *a) {
    static const UBYTE none[4] = {0, 0, 0, 0};
    return a->mad_FrameRecord ? static_cast<const UBYTE *>(a->mad_FrameRecord) : none;
}

// Needs the frame record and the inner top spacing, so it runs after both are resolved. The fields
// are zeroed first, which leaves an object without a title with no title space.
void TitleMetrics(Object *obj) {
    KEL_AreaData *a = Data(obj);
    a->mad_TitleSpace = a->mad_TitleGap = a->mad_TitleRise = 0;
    if (!a->mad_FrameTitle) return;
    TextFont *font = a->mad_RenderInfo->FontTitle;
    const LONG height = font ? font->tf_YSize : 0, baseline = font ? font->tf_Baseline : 0;
    if (a->mad_Flags & KELADF_TABBEDTITLE) {
        a->mad_TitleRise = a->mad_TitleSpace = BYTE(height + 6);
        return;
    }
    const LONG top = FrameRecord(a)[2];
    // With height 8, baseline 6 and a top frame of 2, placement 1 gives a rise of (8 + 1 - 2) / 2
    // = 3, any other placement 6 - 2 + 1 = 5.
    const LONG rise = kel::area::ConfigItem(obj, kTitlePlacementItem) == 1 ? (height + 1 - top) / 2 : baseline - top + 1;
    // The part of the title's height not yet covered by rise, frame and inner spacing. With rise
    // 3, top 2 and inner top 1 the gap is 8 - 3 - 2 - 1 = 2, making the title space 5.
    LONG gap = height - rise - top - a->mad_InnerTop;
    if (gap < 0) gap = 0;
    a->mad_TitleRise = BYTE(rise);
    a->mad_TitleGap = BYTE(gap);
    a->mad_TitleSpace = BYTE(gap + rise);
}

// Add values lead from the outer box to the content's corner; Sub values are the total taken from
// its size. With title space 5, inner spacings of 1 and frame edges of 2 at top and bottom, AddTop
// is 8 and SubHeight 11. m_Area_AskMinMax and m_Area_Layout rely on these results.
void OffsetsAndSpaces(KEL_AreaData *a) {
    const UBYTE *f = FrameRecord(a);
    const LONG l = f[0], r = f[1], t = f[2], b = f[3];
    if (a->mad_Flags & KELADF_NOHORIZFRAME) {
        a->mad_AddLeft = a->mad_SubWidth = 0;
    } else {
        a->mad_AddLeft = BYTE(a->mad_InnerLeft + l);
        a->mad_SubWidth = BYTE(a->mad_InnerLeft + a->mad_InnerRight + l + r);
    }
    a->mad_AddTop = BYTE(a->mad_TitleSpace + a->mad_InnerTop + t);
    a->mad_SubHeight = BYTE(t + b + a->mad_InnerTop + a->mad_InnerBottom + a->mad_TitleSpace);
}

// The priority has to be in the node before WantInput hands it to the window. A mode 0 object
// listens for buttons only if it can be dragged or has tabs to click.
void RegisterHandler(Object *obj) {
    KEL_AreaData *a = Data(obj);
    KEL_EventHandlerNode *node = &a->mad_EventHandler;
    node->ehn_Priority = -1;
    if (a->mad_InputMode == 0) {
        node->ehn_Priority = -2;
        if ((a->mad_Flags & KELADF_DRAGGABLE) || (a->mad_FrameTitle && (a->mad_Flags & KELADF_TABBEDTITLE)))
            WantInput(obj, kStandardClasses);
    } else {
        WantInput(obj, kStandardClasses);
    }
    if (a->mad_TrackPointer) {
        WantInput(obj, KELIDCMP_POINTEROBJECT);
        a->mad_PointerInside = 0;
    }
}

void ObtainBackground(Object *obj) {
    KEL_AreaData *a = Data(obj);
    // The previous image is released first, so repeated calls do not pile up images.
    KELP_ReleaseImage(a->mad_Background);
    a->mad_Background = 0;
    const ULONG spec = a->mad_BackgroundSpec;
    ULONG flag = 0, answer = 0;
    // The two specs read their attribute in opposite senses: 5 takes the variant when the answer
    // is nonzero, 36 when it is zero. GetAttr fails for an object that does not know the
    // attribute, and the flag then stays 0.
    if (spec == 5 && IIntuition->GetAttr(KELA_Prop_Horiz, obj, &answer) && answer) flag = kHorizontalVariant;
    if (spec == 36 && IIntuition->GetAttr(KELA_Slider_Horiz, obj, &answer) && !answer) flag = kHorizontalVariant;
    a->mad_Background = KELP_GetImage(a->mad_RenderInfo, reinterpret_cast<CONST_STRPTR>(spec), flag);
}

} // namespace

namespace kel::area {

// An item that nobody answers reads as 0, which callers treat as unset.
ULONG ConfigItem(Object *obj, ULONG item) {
    ULONG value = 0;
    kel::DoMethod(obj, KELM_Notify_GetConfigItem, item, &value);
    return value;
}

// Switched-off frames win over everything else. A description pointer passes through unchanged, a
// kind is looked up in the configuration, and kind 0 stays 0.
ULONG ResolveFrame(Object *obj, ULONG frame) {
    if (Data(obj)->mad_Flags2 & KELADF2_FRAMESOFF) return reinterpret_cast<ULONG>(kNoFrame);
    if (frame > ULONG(kLastKind)) return frame;
    const ULONG item = kFrameConfigItems[frame];
    return item ? kel::area::ConfigItem(obj, item) : frame;
}

// The classes are recorded in the node even without a window, so they are not lost if the node is
// added later.
void WantInput(Object *obj, ULONG classes) {
    KEL_EventHandlerNode *node = &Data(obj)->mad_EventHandler;
    node->ehn_Events |= classes;
    Object *window = WindowOf(obj);
    if (!window) return;
    if (!(node->ehn_Flags & KELEHF_INLIST)) kel::DoMethod(window, KELM_Window_AddEventHandler, node);
    else if (!(node->ehn_Flags & kHandlerKeepsClasses)) kel::DoMethod(window, KELM_Window_AddEventHandler, 0);
}

// The counterpart of WantInput: the node is removed once its last class is gone, otherwise it
// stays in the list with the reduced set.
void UnwantInput(Object *obj, ULONG classes) {
    KEL_EventHandlerNode *node = &Data(obj)->mad_EventHandler;
    node->ehn_Events &= ~classes;
    Object *window = WindowOf(obj);
    if (!window || !(node->ehn_Flags & KELEHF_INLIST)) return;
    if (!node->ehn_Events) kel::DoMethod(window, KELM_Window_RemEventHandler, node);
    else if (!(node->ehn_Flags & kHandlerKeepsClasses)) kel::DoMethod(window, KELM_Window_AddEventHandler, 0);
}

} // namespace kel::area

// {render info}: KELP_Setup has stored it already; a caller sending the method itself
// gets it stored here, and without any the object cannot be set up.
ULONG m_Area_Setup(KELP_Class *, Object *obj, Msg msg) {
    KEL_AreaData *a = Data(obj);
    if (!a->mad_RenderInfo) a->mad_RenderInfo = reinterpret_cast<KEL_RenderInfo *>(Word(msg, 1));
    if (!a->mad_RenderInfo) return FALSE;
    // The order matters: the font needs the inherited setting, spacings need the frame
    // description, title metrics need spacings and frame record, and the offsets need all of
    // these.
    DecideBackfill(obj);
    InheritFromParent(obj);
    ResolveFont(obj);
    ResolveSpacing(a, ResolveFrameSpec(obj));
    TitleMetrics(obj);
    OffsetsAndSpaces(a);
    RegisterHandler(obj);
    ObtainBackground(obj);
    a->mad_SetupMark = 1;
    return TRUE;
}

ULONG m_Area_Cleanup(KELP_Class *, Object *obj, Msg) {
    KEL_AreaData *a = Data(obj);
    // Ends a running press while the window can still be reached. This may already take the node
    // out of the list, so the in-list flag is tested again below before removing it.
    TogglePressed(obj, false);
    KEL_EventHandlerNode *node = &a->mad_EventHandler;
    node->ehn_Events = 0;
    if (Object *window = WindowOf(obj); window && (node->ehn_Flags & KELEHF_INLIST))
        kel::DoMethod(window, KELM_Window_RemEventHandler, node);
    KELP_ReleaseImage(a->mad_Background);
    a->mad_Background = 0;
    a->mad_Flags &= ~ULONG(KELADF_INVIRTUALGROUP);
    if (Object *window = WindowOf(obj)) {
        ULONG active = 0;
        // The window must not keep pointing at an object that is leaving it.
        if (IIntuition->GetAttr(KELA_Window_ActiveObject, window, &active) && active == reinterpret_cast<ULONG>(obj))
            SetOne(window, KELA_Window_ActiveObject, 0);
    }
    if (a->mad_RenderBuffer) {
        KELP_FreeKRIBuffer(a->mad_RenderBuffer);
        a->mad_RenderBuffer = nullptr;
    }
    a->mad_MinMaxAsked = a->mad_SetupMark = 0;
    a->mad_Flags2 &= ~ULONG(KELADF2_BACKGROUNDDRAWN);
    return 0;
}

ULONG m_Area_AskMinMax(KELP_Class *, Object *obj, Msg msg) {
    KEL_AreaData *a = Data(obj);
    // Redirects the message to the object's own record, so a subclass that calls this first adds
    // its content's size to the values stored here. Minimum, maximum and default all start as the
    // space for frame, spacing and title.
    reinterpret_cast<ULONG *>(msg)[1] = reinterpret_cast<ULONG>(&a->mad_MinMax);
    KEL_MinMax &mm = a->mad_MinMax;
    mm.MinWidth = mm.MaxWidth = mm.DefWidth = a->mad_SubWidth;
    mm.MinHeight = mm.MaxHeight = mm.DefHeight = a->mad_SubHeight;
    a->mad_MinMaxAsked = 1;
    return 0;
}

// {left, top, width, height, flags}: stores the box and rewrites the message to the inner
// rectangle for the subclass.
ULONG m_Area_Layout(KELP_Class *, Object *obj, Msg msg) {
    KEL_AreaData *a = Data(obj);
    ULONG *w = reinterpret_cast<ULONG *>(msg);
    const LONG left = LONG(w[1]), top = LONG(w[2]), width = LONG(w[3]), height = LONG(w[4]);
    // Keeps the full top coordinate, because mad_Top holds only 16 bits: 70000 would become 4464
    // there.
    a->mad_Top32 = top;
    a->mad_Left = WORD(left);
    a->mad_Top = WORD(top);
    a->mad_Width = WORD(width);
    a->mad_Height = WORD(height);
    // With AddLeft 3, AddTop 8, SubWidth 6 and SubHeight 11, a box of 10, 20, 100, 50 becomes 13,
    // 28, 94, 39.
    w[1] = ULONG(left + a->mad_AddLeft);
    w[2] = ULONG(top + a->mad_AddTop);
    w[3] = ULONG(width - a->mad_SubWidth);
    w[4] = ULONG(height - a->mad_SubHeight);
    const KEL_MinMax &mm = a->mad_MinMax;
    // Compares the outer size, including the frame, with the limits. The box has been stored
    // either way; the result only reports whether it fits.
    return mm.MinWidth <= width && width <= mm.MaxWidth && mm.MinHeight <= height && height <= mm.MaxHeight;
}

// Explicit spacings keep their fields, but the zeroed offsets mean the content fills the whole
// box. A later m_Area_Setup computes everything again from mad_Frame, so the effect lasts only
// until then.
ULONG m_Area_KillFrame(KELP_Class *, Object *obj, Msg) {
    KEL_AreaData *a = Data(obj);
    a->mad_FrameSpecInUse = 0;
    a->mad_FrameRecord = const_cast<UBYTE *>(KELP_GetFrame(0));
    if (!(a->mad_Flags & KELADF_INNERLEFT)) a->mad_InnerLeft = 0;
    if (!(a->mad_Flags & KELADF_INNERRIGHT)) a->mad_InnerRight = 0;
    if (!(a->mad_Flags & KELADF_INNERTOP)) a->mad_InnerTop = 0;
    if (!(a->mad_Flags & KELADF_INNERBOTTOM)) a->mad_InnerBottom = 0;
    a->mad_AddLeft = a->mad_AddTop = a->mad_SubWidth = a->mad_SubHeight = 0;
    a->mad_TitleSpace = a->mad_TitleGap = a->mad_TitleRise = 0;
    return TRUE;
}

// {text, length, preparse}
ULONG m_Area_TextDim(KELP_Class *, Object *obj, Msg msg) {
    // Needs the render info and font that m_Area_Setup resolves, so measure only after set-up.
    KEL_AreaData *a = Data(obj);
    return KELP_TextDimA(a->mad_RenderInfo, a->mad_Font, reinterpret_cast<CONST_STRPTR>(Word(msg, 1)),
                         LONG(Word(msg, 2)), reinterpret_cast<CONST_STRPTR>(Word(msg, 3)), nullptr);
}

// {left, top, width, height, text, length, preparse}
ULONG m_Area_Text(KELP_Class *, Object *obj, Msg msg) {
    KELP_TextPrint(Data(obj)->mad_RenderInfo, LONG(Word(msg, 1)), LONG(Word(msg, 2)), LONG(Word(msg, 3)),
                   LONG(Word(msg, 4)), reinterpret_cast<CONST_STRPTR>(Word(msg, 5)), LONG(Word(msg, 6)),
                   reinterpret_cast<CONST_STRPTR>(Word(msg, 7)), 0);
    return 0;
}

// Weak defaults: a normal definition of the same function elsewhere in the program replaces them
// at link time. On its own this one serves the global pool for any object.
__attribute__((weak)) APTR ApplicationPool(Object *) { return MemoryPool; }
// While this default is in use, DecideBackfill goes straight to its HTMLview.kcc test.
__attribute__((weak)) bool ApplicationBackfillCompat(Object *) { return false; }
