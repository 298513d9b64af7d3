// Area.kel: creation, the attributes, disposal and the dispatcher's routing.
#include "classes/area/area.h"
#include <kel/attribute_table.h>
#include "../../bubbles/bubbles.h"
#include "../../dragdrop/drag_drop.h"
#include <desktop/desktop.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::area;

namespace {

// Mouse buttons and raw keys are the input a draggable object asks for. SetDraggable adds these
// classes while the object is shown; for a hidden object it just records the flag.
constexpr ULONG kDragClasses = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY;
constexpr ULONG kTickClass = IDCMP_INTUITICKS;
constexpr ULONG kTrackClass = KELIDCMP_POINTEROBJECT;
// The three requests together make DrawComplete fill the whole box of an object with
// KELADF_FILLONUPDATE. KELADF_DRAWCOMPLETE alone paints the strips around the contents and the
// frame and leaves the inside as it is.
constexpr ULONG kCompleteRedraw = KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY;
constexpr char kEmptySpec[] = "";

// Reads the message as an array of longwords. Index 0 is the MethodID, so the first argument of a
// method is word 1.
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// Answers that are more than a field.
const KEL_AreaData *A(const void *data) { return static_cast<const KEL_AreaData *>(data); }
// The comma expression stores first and then answers true, a form the getters below share. What is
// stored here is the masked bit itself, not 1, so callers should test for non-zero.
bool GetTabbedTitle(Object *, const void *data, ULONG *store) { return *store = A(data)->mad_Flags & KELADF_TABBEDTITLE, true; }
// Stored in every case, answered only by objects that take input.
template <ULONG bit> bool GetInputState(Object *, const void *data, ULONG *store) {
    *store = (A(data)->mad_Flags & bit) ? 1 : 0;
    // An input mode of 0 makes the getter decline, and Get then asks the superclass although the
    // value has already been written to the caller's storage.
    return A(data)->mad_InputMode != 0;
}
// Stored, and then the superclass's to answer as well.
bool GetLayoutFlag(Object *, const void *data, ULONG *store) {
    *store = (A(data)->mad_Flags2 & KELADF2_LAYOUTFLAG) ? 1 : 0;
    // Returning false is deliberate in effect: Get treats the attribute as unanswered and goes on
    // to the superclass with the storage already filled.
    return false;
}
bool GetFrame(Object *obj, const void *data, ULONG *store) { return *store = ResolveFrame(obj, A(data)->mad_Frame), true; }
// Right and bottom are the last pixels inside the object, not the first outside it: left 10 with
// width 50 gives 59.
bool GetRight(Object *, const void *data, ULONG *store) { return *store = ULONG(A(data)->mad_Left + A(data)->mad_Width - 1), true; }
bool GetBottom(Object *, const void *data, ULONG *store) { return *store = ULONG(A(data)->mad_Top + A(data)->mad_Height - 1), true; }
bool GetNothing(Object *, const void *, ULONG *store) { return *store = 0, true; }
// A window object is reported only while the object is shown. An object that is set up but hidden
// answers 0, even though WindowOf could already find a window through its render info.
bool GetWindowObject(Object *obj, const void *, ULONG *store) {
    return *store = IsShown(obj) ? reinterpret_cast<ULONG>(WindowOf(obj)) : 0, true;
}
bool GetWindow(Object *obj, const void *data, ULONG *store) {
    const KEL_RenderInfo *ri = A(data)->mad_RenderInfo;
    return *store = IsShown(obj) && ri ? reinterpret_cast<ULONG>(ri->Window) : 0, true;
}
// The window keeps track of the object under the pointer. This asks it and compares: the answer is
// this object itself when it is the one pointed at, and 0 for another object, a hidden one or one
// without a window.
bool GetPointerObject(Object *obj, const void *, ULONG *store) {
    ULONG pointed = 0;
    const bool shown = IsShown(obj);
    if (Object *window = WindowOf(obj); shown && window) IIntuition->GetAttr(KELA_Area_PointerObject, window, &pointed);
    return *store = shown && pointed == reinterpret_cast<ULONG>(obj) ? pointed : 0, true;
}

// Image numbers 5 (prop container) and 36 (slider container) come in two orientations.
ULONG OrientationFlag(Object *obj, ULONG spec) {
    // Stays 0 when GetAttr writes nothing, and the result of GetAttr is tested as well. Without
    // that test an object that has no such attribute would pass for a vertical slider in the
    // second case, where a zero answer selects the flag.
    ULONG answer = 0;
    // The two images use the flag in opposite senses: a prop container gets it when horizontal, a
    // slider container when not horizontal. A specification that is a string address matches
    // neither number and gets 0.
    if (spec == 5) return IIntuition->GetAttr(KELA_Prop_Horiz, obj, &answer) && answer ? 0x20000000 : 0;
    if (spec == 36) return IIntuition->GetAttr(KELA_Slider_Horiz, obj, &answer) && !answer ? 0x20000000 : 0;
    return 0;
}

// Has the surroundings laid out again after a change of size or visibility. The parent is
// preferred: a non-zero InitChange opens a change that must be closed with ExitChange, so the two
// are sent as a pair. With no parent, or a parent that declines, the window recalculates; an
// object without a window needs nothing.
void ChangeLayout(Object *obj) {
    Object *parent = Parent(obj);
    if (parent && kel::DoMethod(parent, KELM_Group_InitChange)) {
        kel::DoMethod(parent, KELM_Group_ExitChange);
        return;
    }
    if (Object *window = WindowOf(obj)) kel::DoMethod(window, KELM_Window_Recalc);
}

// Stores that are more than a field.
KEL_AreaData *A(void *data) { return static_cast<KEL_AreaData *>(data); }
// An inner spacing given is kept, and marked as given.
template <BYTE KEL_AreaData::*spacing, ULONG givenBit> bool SetInnerSpacing(Object *, void *data, ULONG v) {
    // The value is narrowed to a signed byte, so usable spacings run from -128 to 127; 200 would
    // be kept as -56.
    A(data)->*spacing = BYTE(v);
    // The bit is set for a spacing of 0 too, which keeps an explicit zero apart from a spacing
    // that was not given.
    A(data)->mad_Flags |= givenBit;
    return true;
}
bool SetWeight(Object *, void *data, ULONG v) {
    // One tag sets both directions. There is no getter for the combined weight, since the two can
    // be set apart afterwards; they are read through their own attributes.
    A(data)->mad_HorizWeight = A(data)->mad_VertWeight = WORD(v);
    return true;
}
// A fixed size in pixels, or (textBit) the size of a text.
template <ULONG KEL_AreaData::*value, ULONG textBit, bool isText> bool SetFixedSize(Object *, void *data, ULONG v) {
    // The pixel and the text form share one field, and the text bit tells which one it holds. When
    // both tags are in a list, the one applied last decides. A null text clears the bit and leaves
    // 0, the same state as a fixed size of 0 pixels.
    A(data)->*value = v;
    if (isText && v) A(data)->mad_Flags |= textBit;
    else A(data)->mad_Flags &= ~textBit;
    return true;
}
// A limit goes into the same field as a fixed size, and KELADF_SIZESAREMAXIMA changes how the
// value is to be read. The text bit is cleared because a limit is a number of pixels. The one
// maximum bit serves both width and height.
template <ULONG KEL_AreaData::*value, ULONG textBit> bool SetSizeLimit(Object *, void *data, ULONG v) {
    A(data)->*value = v;
    A(data)->mad_Flags = (A(data)->mad_Flags & ~textBit) | KELADF_SIZESAREMAXIMA;
    return true;
}
bool SetFontName(Object *, void *data, ULONG v) {
    ULONG name = 0;
    // Opening the font is part of storing the attribute. If it fails, the font setting, the name
    // and the ownership bit keep their former values, and the object is still created.
    if (TextFont *font = KELP_OpenFont(reinterpret_cast<CONST_STRPTR>(v), nullptr, &name)) {
        A(data)->mad_FontSetting = reinterpret_cast<ULONG>(font);
        A(data)->mad_FontName = reinterpret_cast<APTR>(name);
        // This bit tells Dispose that the font was opened here and has to be closed with the
        // object. A font handed in through KELA_Area_Font does not set it, so such a font stays
        // the caller's.
        A(data)->mad_Flags2 |= KELADF2_OWNFONT;
    }
    return true;
}
bool SetPressed(Object *obj, void *, ULONG v) {
    // The flag is not written here, because pressing also changes which input the object follows;
    // TogglePressed handles both. The comparison folds every non-zero value into true.
    TogglePressed(obj, v != 0);
    return true;
}
// A selection shown on an immediate object without pointer tracking wants ticks.
bool SetSelected(Object *obj, void *data, ULONG v) {
    KEL_AreaData *a = A(data);
    a->mad_Flags = v ? a->mad_Flags | KELADF_SELECTED : a->mad_Flags & ~ULONG(KELADF_SELECTED);
    // Ticks are requested only for a shown object in input mode 1, and pointer tracking rules them
    // out. Clearing the selection gives them back under the same conditions. The flag itself has
    // changed before this, whether or not the object is shown.
    if (IsShown(obj) && !a->mad_TrackPointer && a->mad_InputMode == 1) {
        if (v) WantInput(obj, kTickClass);
        else UnwantInput(obj, kTickClass);
    }
    return true;
}
bool SetDraggable(Object *obj, void *data, ULONG v) {
    KEL_AreaData *a = A(data);
    a->mad_Flags = v ? a->mad_Flags | KELADF_DRAGGABLE : a->mad_Flags & ~ULONG(KELADF_DRAGGABLE);
    if (v && IsShown(obj)) WantInput(obj, kDragClasses);
    return true;
}
bool SetVisible(Object *obj, void *data, ULONG v) {
    KEL_AreaData *a = A(data);
    a->mad_Flags = v ? a->mad_Flags | KELADF_VISIBLE : a->mad_Flags & ~ULONG(KELADF_VISIBLE);
    // The flag is changed first, so that the layout started here already works with the new
    // visibility.
    ChangeLayout(obj);
    return true;
}
// A new background is fetched at once while set up, and shown while shown (a quiet row).
UBYTE StoreBackground(Object *obj, void *data, TagItem *t) {
    KEL_AreaData *a = A(data);
    const ULONG v = t->ti_Data;
    a->mad_BackgroundSpec = v;
    // Without the setup mark there is no render info to fetch an image for, so just the
    // specification is kept. When set up, the old image is released before its handle is
    // overwritten, which would otherwise lose it.
    if (a->mad_SetupMark) {
        KELP_ReleaseImage(a->mad_Background);
        a->mad_Background = KELP_GetImage(a->mad_RenderInfo, reinterpret_cast<CONST_STRPTR>(v), OrientationFlag(obj, v));
    }
    // The row itself is declared without a redraw, so this result decides. For a shown object it
    // sets the redraw bit in what Set collects, and the painting is done once after the whole tag
    // list.
    return IsShown(obj) ? kel::attr::Complete : kel::attr::NoRedraw;
}
// Tracking is on or off: a set that does not switch it is dropped.
UBYTE StoreTrackPointer(Object *obj, void *data, TagItem *t) {
    KEL_AreaData *a = A(data);
    const ULONG v = t->ti_Data;
    // Compares on and off, not the numbers: going from 1 to 2 counts as no change and the stored
    // value stays 1.
    if ((v != 0) == (a->mad_TrackPointer != 0)) return kel::attr::Drop;
    a->mad_TrackPointer = UBYTE(v);
    if (v && IsShown(obj)) WantInput(obj, kTrackClass);
    return kel::attr::NoRedraw;
}
bool SetPointerInside(Object *obj, void *data, ULONG v) {
    // DrawComplete leaves the frame out while this is 0, so the value has to be in place before
    // the redraw. The redraw is requested here with KELADF_DRAWCOMPLETE alone, which refreshes the
    // border without asking for the contents to be updated.
    A(data)->mad_PointerInside = v ? 1 : 0;
    KEL_Redraw(obj, KELADF_DRAWCOMPLETE);
    return true;
}

using kel::attr::Own;
using kel::attr::I;
using kel::attr::S;
constexpr UBYTE kNone = kel::attr::NoRedraw;
// A change that shows the object anew, and one that sets it up anew.
constexpr UBYTE kRedraw = kel::attr::Complete, kResetup = kel::attr::Setup;
// Builds a table row for a single bit in a flag word. __VA_OPT__ adds the comma only when a
// further argument is present, so rows with and without one expand to valid calls. This variant
// asks for no redraw; the next one asks for a complete redraw.
#define AREA_FLAG(id, word, bit, when, ...) KEL_ATTR(id, KEL_AreaData, word, Bit, when, kNone, bit __VA_OPT__(, ) __VA_ARGS__)
#define AREA_FLAG_REDRAWN(id, word, bit, when, ...) \
    KEL_ATTR(id, KEL_AreaData, word, Bit, when, kRedraw, bit __VA_OPT__(, ) __VA_ARGS__)
// A spacing row also marks the spacing as given, through SetInnerSpacing. Spacing changes the size
// the object needs, so a set requests a new setup and not just a redraw.
#define AREA_SPACING(id, member, givenBit) \
    KEL_ATTR(id, KEL_AreaData, member, Byte, ISG, kResetup).WithSet(SetInnerSpacing<&KEL_AreaData::member, givenBit>)

// Creation stores; a set also redraws, sets up anew or acts as the rows say. A drop
// message (KELA_Area_AppMessage) is Set's own.
constexpr kel::attr::Attribute kAttributes[] = {
    AREA_FLAG(KELA_Area_TabbedTitle, mad_Flags, KELADF_TABBEDTITLE, ISG).WithGot(GetTabbedTitle),
    AREA_FLAG(KELA_Area_NoHorizFrame, mad_Flags, KELADF_NOHORIZFRAME, I),
    AREA_FLAG_REDRAWN(KELA_Area_Disabled, mad_Flags, KELADF_DISABLED, ISG, true),
    AREA_FLAG(KELA_Area_Selected, mad_Flags, KELADF_SELECTED, I),
    AREA_FLAG_REDRAWN(KELA_Area_Selected, mad_Flags, KELADF_SELECTED, SG, true)
        .WithSet(SetSelected)
        .WithGot(GetInputState<KELADF_SELECTED>),
    AREA_FLAG(KELA_Area_Pressed, mad_Flags, KELADF_PRESSED, SG, true)
        .WithSet(SetPressed)
        .WithGot(GetInputState<KELADF_PRESSED>),
    AREA_FLAG(KELA_Area_Draggable, mad_Flags, KELADF_DRAGGABLE, I),
    AREA_FLAG(KELA_Area_Draggable, mad_Flags, KELADF_DRAGGABLE, SG).WithSet(SetDraggable),
    AREA_FLAG(KELA_Area_CycleChain, mad_Flags, KELADF_CYCLECHAIN, ISG),
    AREA_FLAG(KELA_Area_CustomBackfill, mad_Flags, KELADF_CUSTOMBACKFILL, ISG),
    AREA_FLAG(KELA_Area_SelectedFrame, mad_Flags, KELADF_SELECTEDFRAME, IS),
    AREA_FLAG_REDRAWN(KELA_Area_FillOnUpdate, mad_Flags, KELADF_FILLONUPDATE, IS, true),
    AREA_FLAG(KELA_Area_Visible, mad_Flags, KELADF_VISIBLE, I),
    AREA_FLAG(KELA_Area_Visible, mad_Flags, KELADF_VISIBLE, SG, true).WithSet(SetVisible),
    AREA_FLAG(KELA_Area_DropTarget, mad_Flags, KELADF_DROPTARGET, ISG),
    AREA_FLAG(KELA_Area_LayoutFlag, mad_Flags2, KELADF2_LAYOUTFLAG, ISG).WithGot(GetLayoutFlag),
    AREA_FLAG(KELA_Area_DoubleBuffer, mad_Flags2, KELADF2_DOUBLEBUFFER, ISG),
    AREA_FLAG(KELA_Area_Floating, mad_Flags2, KELADF2_FLOATING, ISG),
    AREA_FLAG(KELA_Area_DoubleBufferOption, mad_Flags2, KELADF2_DOUBLEBUFFEROPTION, ISG),
    KEL_ATTR(KELA_Area_Background, KEL_AreaData, mad_BackgroundSpec, Long, IG),
    KEL_ATTR(KELA_Area_Background, KEL_AreaData, mad_BackgroundSpec, Long, S, kNone, 0, true).WithStore(StoreBackground),
    KEL_ATTR(KELA_Area_Font, KEL_AreaData, mad_FontSetting, Long, IG),
    KEL_ATTR(KELA_Area_Font, KEL_AreaData, mad_FontSetting, Long, S, kNone, 0, true),
    Own(KELA_Area_FontName, I, SetFontName, nullptr),
    KEL_ATTR(KELA_Area_Frame, KEL_AreaData, mad_Frame, Long, ISG, kResetup).WithGot(GetFrame),
    KEL_ATTR(KELA_Area_FrameTitle, KEL_AreaData, mad_FrameTitle, Long, ISG, kResetup),
    AREA_SPACING(KELA_Area_InnerLeft, mad_InnerLeft, KELADF_INNERLEFT),
    AREA_SPACING(KELA_Area_InnerTop, mad_InnerTop, KELADF_INNERTOP),
    AREA_SPACING(KELA_Area_InnerRight, mad_InnerRight, KELADF_INNERRIGHT),
    AREA_SPACING(KELA_Area_InnerBottom, mad_InnerBottom, KELADF_INNERBOTTOM),
    KEL_ATTR(KELA_Area_InnerOffsetLeft, KEL_AreaData, mad_AddLeft, Byte, G),
    KEL_ATTR(KELA_Area_InnerOffsetTop, KEL_AreaData, mad_AddTop, Byte, G),
    KEL_ATTR(KELA_Area_Left, KEL_AreaData, mad_Left, Word, G),
    KEL_ATTR(KELA_Area_Top, KEL_AreaData, mad_Top, Word, G),
    KEL_ATTR(KELA_Area_Width, KEL_AreaData, mad_Width, Word, G),
    KEL_ATTR(KELA_Area_Height, KEL_AreaData, mad_Height, Word, G),
    Own(KELA_Area_Right, kel::attr::G, nullptr, GetRight),
    Own(KELA_Area_Bottom, kel::attr::G, nullptr, GetBottom),
    KEL_ATTR(KELA_Area_HorizWeight, KEL_AreaData, mad_HorizWeight, Word, ISG),
    KEL_ATTR(KELA_Area_VertWeight, KEL_AreaData, mad_VertWeight, Word, ISG),
    Own(KELA_Area_Weight, kel::attr::IS, SetWeight, nullptr),
    KEL_ATTR(KELA_Area_HorizGroupValue, KEL_AreaData, mad_HorizGroupValue, Word, ISG),
    KEL_ATTR(KELA_Area_VertGroupValue, KEL_AreaData, mad_VertGroupValue, Word, ISG),
    Own(KELA_Area_FixedWidth, kel::attr::IS, SetFixedSize<&KEL_AreaData::mad_WidthValue, KELADF_WIDTHTEXT, false>, nullptr),
    Own(KELA_Area_FixedWidthText, kel::attr::IS, SetFixedSize<&KEL_AreaData::mad_WidthValue, KELADF_WIDTHTEXT, true>, nullptr),
    Own(KELA_Area_FixedHeight, kel::attr::IS, SetFixedSize<&KEL_AreaData::mad_HeightValue, KELADF_HEIGHTTEXT, false>, nullptr),
    Own(KELA_Area_FixedHeightText, kel::attr::IS, SetFixedSize<&KEL_AreaData::mad_HeightValue, KELADF_HEIGHTTEXT, true>,
        nullptr),
    Own(KELA_Area_WidthLimit, I, SetSizeLimit<&KEL_AreaData::mad_WidthValue, KELADF_WIDTHTEXT>, nullptr),
    Own(KELA_Area_HeightLimit, I, SetSizeLimit<&KEL_AreaData::mad_HeightValue, KELADF_HEIGHTTEXT>, nullptr),
    KEL_ATTR(KELA_Area_ShortHelp, KEL_AreaData, mad_ShortHelp, Long, ISG),
    KEL_ATTR(KELA_Area_ContextMenu, KEL_AreaData, mad_ContextMenu, Long, ISG),
    Own(KELA_Area_ContextMenuTrigger, kel::attr::G, nullptr, GetNothing),
    KEL_ATTR(KELA_Area_InputMode, KEL_AreaData, mad_InputMode, Byte, ISG),
    KEL_ATTR(KELA_Area_ControlChar, KEL_AreaData, mad_ControlChar, UByte, ISG),
    KEL_ATTR(KELA_Area_TrackPointer, KEL_AreaData, mad_TrackPointer, UByte, IG),
    KEL_ATTR(KELA_Area_TrackPointer, KEL_AreaData, mad_TrackPointer, UByte, S).WithStore(StoreTrackPointer),
    KEL_ATTR(KELA_Area_PointerInside, KEL_AreaData, mad_PointerInside, Bool, IG),
    KEL_ATTR(KELA_Area_PointerInside, KEL_AreaData, mad_PointerInside, Bool, S, kNone, 0, true).WithSet(SetPointerInside),
    KEL_ATTR(KELA_Area_RepeatCount, KEL_AreaData, mad_RepeatCount, Byte, S),
    Own(KELA_Area_WindowObject, kel::attr::G, nullptr, GetWindowObject),
    Own(KELA_Area_Window, kel::attr::G, nullptr, GetWindow),
    Own(KELA_Area_PointerObject, kel::attr::G, nullptr, GetPointerObject),
};
#undef AREA_FLAG
#undef AREA_FLAG_REDRAWN
#undef AREA_SPACING

// Whether an app message may be delivered to this object (the drop lies on it).
bool TakesAppMessage(Object *obj, const AppMessage *m) {
    KEL_AreaData *a = Data(obj);
    ULONG appMessageObject = 0;
    if (Object *app = kel::ApplicationOf(obj))
        IIntuition->GetAttr(KELA_Application_AppMessageObject, app, &appMessageObject);
    // A hidden object is refused unless the application names it as its app message object; that
    // one can take a drop without being on screen. The disabled test that follows applies to it as
    // well.
    if (!IsShown(obj) && appMessageObject != reinterpret_cast<ULONG>(obj)) return false;
    if (a->mad_Flags & KELADF_DISABLED) return false;
    // A missing message or one at position 0, 0 is taken as carrying no position, and the box test
    // is skipped.
    if (!m || (m->am_MouseX == 0 && m->am_MouseY == 0)) return true;
    // The right and bottom limits are exclusive: with left 10 and width 50, x from 10 to 59 hits
    // and 60 misses.
    return m->am_MouseX >= a->mad_Left && m->am_MouseX < a->mad_Left + a->mad_Width && m->am_MouseY >= a->mad_Top &&
           m->am_MouseY < a->mad_Top + a->mad_Height;
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    // The superclass makes the object first, because the instance data does not exist before that.
    // On failure nothing has been acquired here and there is nothing to undo.
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (!made) return 0;
    KEL_AreaData *a = Data(made);
    a->mad_PointerInside = 1;
    // These defaults must come before Apply below, so that a creation tag can override them, for
    // example KELA_Area_Visible with 0. Set after it, they would undo what the caller asked for.
    a->mad_Flags |= KELADF_FILLONUPDATE | KELADF_SELECTEDFRAME | KELADF_DROPTARGET | KELADF_VISIBLE;
    a->mad_EventHandler.ehn_Flags = KELEHF_ONLYWHENSHOWN;
    a->mad_HorizWeight = a->mad_VertWeight = 100;
    a->mad_BackgroundSpec = reinterpret_cast<ULONG>(kEmptySpec);
    a->mad_EventHandler.ehn_Object = made;
    a->mad_EventHandler.ehn_Class = AreaClass;
    // Uses the rows marked for creation. Attributes with separate creation and set rows, such as
    // Selected or Draggable, are plainly stored here, and their input requests and redraws are
    // left out because the object is not on screen yet.
    kel::attr::Apply(kAttributes, made, a, reinterpret_cast<opSet *>(msg)->ops_AttrList, I);
    return reinterpret_cast<ULONG>(made);
}

// Stores the tags one by one while collecting in a single byte what they call for, and acts on it
// once at the end. Ten tags that each need a redraw therefore cause one. A drop message is the
// exception and ends the set on its own.
ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_AreaData *a = Data(obj);
    UBYTE takes = 0;
    const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        if (t->ti_Tag == KELA_Area_AppMessage) {
            // A drop that misses the object ends the set here, later tags unapplied.
            if (!TakesAppMessage(obj, reinterpret_cast<const AppMessage *>(t->ti_Data))) return 0;
            // An accepted drop goes up in a list of its own, so the superclass handles that one
            // tag without its neighbours. The list and the message live on the stack and are valid
            // just for this call.
            TagItem one[] = {{KELA_Area_AppMessage, t->ti_Data}, {TAG_DONE, 0}};
            opSet single = {OM_SET, one, reinterpret_cast<opSet *>(msg)->ops_GInfo};
            kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&single));
            return 0;
        }
        kel::attr::Store(kAttributes, obj, a, t, S, &takes);
    }
    // A new setup comes before a redraw because it replaces images and sizes, and the layout
    // change that follows includes showing the object again. A hidden object needs no rebuild
    // here; it uses the stored values at its next setup.
    if ((takes & kResetup) && IsShown(obj)) {
        // Taken before the cleanup, so that the setup below does not depend on the field surviving
        // it. Hide comes before Cleanup because a shown object still uses what the cleanup gives
        // back.
        KEL_RenderInfo *ri = a->mad_RenderInfo;
        KEL_Hide(obj);
        KELP_Cleanup(obj);
        // If the object cannot be set up again it is marked invisible, so the layout change that
        // follows runs without treating it as a visible member.
        if (!KELP_Setup(obj, ri)) a->mad_Flags &= ~ULONG(KELADF_VISIBLE);
        ChangeLayout(obj);
    } else if (takes & kRedraw) {
        KEL_Redraw(obj, kCompleteRedraw);
    }
    // The superclass comes last and gets the original list. By then the fields hold the new
    // values, so whatever it triggers for these attributes sees the current state.
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *g = reinterpret_cast<opGet *>(msg);
    // Answer fails both for an attribute without a readable row and for a getter that returns
    // false, such as GetLayoutFlag. In both cases the superclass gets its turn, and its result is
    // the one returned.
    if (kel::attr::Answer(kAttributes, cl, obj, Data(obj), g->opg_AttrID, g->opg_Storage)) return 1;
    return kel::DoSuper(cl, obj, msg);
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_AreaData *a = Data(obj);
    // Has to happen before the superclass runs, because the superclass frees the instance that
    // holds both the flag and the font pointer.
    if ((a->mad_Flags2 & KELADF2_OWNFONT) && a->mad_FontSetting)
        KELP_CloseFont(reinterpret_cast<TextFont *>(a->mad_FontSetting));
    return kel::DoSuper(cl, obj, msg);
}

// Passes the message on unchanged. A parent that also uses this default passes it further up, so
// it climbs until a class handles it or an object without a parent ends it with 0.
ULONG ToParent(Object *obj, Msg msg) {
    Object *parent = Parent(obj);
    return parent ? kel::DoMethodA(parent, msg) : 0;
}

} // namespace

ULONG m_Area_NEW(KELP_Class *cl, Object *obj, Msg msg) { return New(cl, obj, msg); }
ULONG m_Area_DISPOSE(KELP_Class *cl, Object *obj, Msg msg) { return Dispose(cl, obj, msg); }
ULONG m_Area_SET(KELP_Class *cl, Object *obj, Msg msg) { return Set(cl, obj, msg); }
ULONG m_Area_GET(KELP_Class *cl, Object *obj, Msg msg) { return Get(cl, obj, msg); }
ULONG m_Area_MakeVisible(KELP_Class *, Object *obj, Msg msg) { return ToParent(obj, msg); }
// Show and Hide have nothing to do at this level, but Show must answer TRUE to report success. The
// dispatcher gives the same two answers itself, so a change here has to be made there too.
ULONG m_Area_Show(KELP_Class *, Object *, Msg) { return TRUE; }
ULONG m_Area_Hide(KELP_Class *, Object *, Msg) { return 0; }

ULONG m_WhichObject(KELP_Class *cl, Object *obj, Msg msg);

ULONG AreaGetSize() { return sizeof(KEL_AreaData); }

ULONG AreaDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    // For OM_NEW there is no object yet and obj must not be used to reach instance data. The cases
    // below that use a are all sent to existing objects.
    KEL_AreaData *a = msg->MethodID == OM_NEW ? nullptr : Data(obj);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_AskMinMax: return m_Area_AskMinMax(cl, obj, msg);
    case KELM_Area_Layout: return m_Area_Layout(cl, obj, msg);
    case KELM_Area_AdjustLayout2: return 0;
    case KELM_Area_Setup: return m_Area_Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return m_Area_Cleanup(cl, obj, msg);
    case KELM_Area_Show: return TRUE;
    case KELM_Area_Hide: return 0;
    case KELM_Area_MakeVisible:
    case KELM_Area_ContextMenuAdd: return ToParent(obj, msg);
    case KELM_Area_WhichObject: return m_WhichObject(cl, obj, msg);
    case KELM_Area_Draw: return m_Area_Draw(cl, obj, msg);
    case KELM_Area_DrawBackground: return m_Area_DrawBackground(cl, obj, msg);
    case KELM_Area_CreateBitMapBuffer: return m_Area_CreateBitMapBuffer(cl, obj, msg);
    case KELM_Area_Backfill: return m_Area_Backfill(cl, obj, msg);
    case KELM_Area_HandleEvent: return m_Area_HandleEvent(cl, obj, msg);
    case KELM_Area_GoActive: return m_Area_GoActive(cl, obj, msg);
    case KELM_Area_GoInactive: return m_Area_GoInactive(cl, obj, msg);
    case KELM_Area_Enable: return m_Area_Enable(cl, obj, msg);
    case KELM_Area_Disable: return m_Area_Disable(cl, obj, msg);
    case KELM_Area_ContextMenuChoice: return m_Area_ContextMenuChoice(cl, obj, msg);
    case KELM_Area_DoDrag: return m_Area_DoDrag(cl, obj, msg);
    case KELM_Area_DragBegin: return m_Area_DragBegin(cl, obj, msg);
    case KELM_Area_DragFinish: return m_Area_DragFinish(cl, obj, msg);
    case KELM_Area_DeleteBitMapBuffer:
        if (Word(msg, 1)) KELP_FreeBitMap(reinterpret_cast<BitMap *>(Word(msg, 1)));
        return 0;
    case KELM_Area_KillFrame: return m_Area_KillFrame(cl, obj, msg);
    case KELM_Area_TextDim: return m_Area_TextDim(cl, obj, msg);
    case KELM_Area_Text: return m_Area_Text(cl, obj, msg);
    case KELM_Area_Hittest: return TRUE;
    // Hands out the object's own help text and not a copy, which is why the matching delete method
    // below does nothing. A subclass that builds its text has to override both.
    case KELM_Area_CreateShortHelp: return reinterpret_cast<ULONG>(a->mad_ShortHelp);
    case KELM_Area_DeleteShortHelp: return 0;
    case KELM_Area_CheckShortHelp: return TRUE;
    case KELM_Area_CreateBubble:
        // Without render info there is no display to open a bubble on, so the answer is 0.
        // Otherwise words 1 and 2 are the position, word 3 the text and word 4 the flags.
        if (!a->mad_RenderInfo) return 0;
        return reinterpret_cast<ULONG>(KELP_CreateBubble(obj, LONG(Word(msg, 1)), LONG(Word(msg, 2)),
                                                         reinterpret_cast<CONST_STRPTR>(Word(msg, 3)), Word(msg, 4)));
    case KELM_Area_DeleteBubble:
        KELP_DeleteBubble(reinterpret_cast<APTR>(Word(msg, 1)));
        return 0;
    case KELM_Area_ContextMenuBuild: return reinterpret_cast<ULONG>(a->mad_ContextMenu);
    case KELM_Area_DragQuery: return 0;
    case KELM_Area_DragReport: return TRUE;
    case KELM_Area_CreateDragImage: return AreaCreateDragImage(obj, LONG(Word(msg, 1)), LONG(Word(msg, 2)));
    case KELM_Area_DeleteDragImage: AreaDeleteDragImage(reinterpret_cast<KEL_DragImage *>(Word(msg, 1))); return 0;
    // Selected is the state that import and export carry for a plain object. A subclass with a
    // different value to keep handles these methods itself.
    case KELM_Area_Import: return KELP_ImportNumber(obj, msg, KELA_Area_Selected);
    case KELM_Area_Export: return KELP_ExportNumber(obj, msg, KELA_Area_Selected);
    }
    // Every case above returns, so just methods unknown to this class arrive here.
    return kel::DoSuper(cl, obj, msg);
}

namespace kel::area {

ULONG SetOne(Object *obj, ULONG attr, ULONG value) {
    // The list needs to live only until SetAttrsA returns. The call enters at the object's own
    // class, so a subclass sees the attribute before Area does.
    TagItem tags[] = {{attr, value}, {TAG_DONE, 0}};
    return IIntuition->SetAttrsA(obj, tags);
}

} // namespace kel::area
