// Borderedit.kel: edits one FrameSpec. Every design shows twice as a clickable frame
// display (normal look, then pressed), four sliders set the inner spacings and a larger
// display previews the current text; every change is published at once through
// KELA_Borderedit_Spec.
#include <kel/plugin_frame.h>
#include <kel/frame.h>
#include <kel/kellocale.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include "look_texts.h"

// Clicks, slider moves and drops all end as a change to one text, the spec field. Clicks and
// slider moves arrive by notification as KELM_Borderedit_Update, where Update patches a copy of
// the text and sets it on the object; drops and outside callers set the attribute directly. Both
// paths meet in ApplySet, which stores the text and brings sliders and cells into line before
// OM_SET goes on to the superclass, whose notification feeds the preview. The kUpdating flag keeps
// the two directions from feeding each other.
#define BORDEREDIT_REVISION 344

namespace {

using namespace kel::looks;

constexpr ULONG kCellMark = 0xF57BDA36;
// The position in this string is the grid column, and the character is the first one of the frame
// text. Its length must stay equal to kDesigns.
constexpr char kDesignOrder[] = "012B3469A875CDEF";
constexpr ULONG kDesigns = 16, kRows = 2;
// Set while the class itself changes the text or the sliders. Update then returns at once, and
// ApplySet leaves the sliders alone.
constexpr ULONG kUpdating = 0x80000000;
// Stands for "leave this character as it is" in the arguments of KELM_Borderedit_Update. It
// travels as a ULONG, so Update casts back to LONG before comparing.
constexpr LONG kKeep = -1;
// The order is shared: side n is character 2 + n of the text and argument 2 + n of Update, and
// SetSliders lists its attributes the same way.
enum Side { kLeft, kRight, kTop, kBottom, kSides };

// The object pointers are borrowed: the objects belong to the group tree and go with it.
struct BordereditData {
    Object *preview;
    Object *slider[kSides];
    char spec[kFrameSpecSize];
    ULONG flags;
    Object *cell[kRows * kDesigns]; // NULL for the pressed look of design '0'
};

BordereditData *Data(KELP_Class *cl, Object *obj) { return static_cast<BordereditData *>(INST_DATA(cl, obj)); }

CONST_STRPTR LocaleText(LONG id) {
    return IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : reinterpret_cast<CONST_STRPTR>("");
}

Object *Make(CONST_STRPTR cls, const TagItem *tags) { return IKELMaster->KEL_NewObjectA(cls, tags); }

// The range is 0 to 9 because each spacing has a single digit in the text.
Object *Slider() {
    const TagItem t[] = {{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 9}, {KELA_Area_CycleChain, TRUE}, {TAG_DONE, 0}};
    return Make("Slider.kel", t);
}

Object *Label(LONG text, ULONG flags) { return IKELMaster->KEL_MakeObject(KELO_Label, ULONG(LocaleText(text)), flags); }

Object *Cell(const char *text) {
    const TagItem t[] = {{KELA_Area_Frame, 1},
                         {KELA_Area_CycleChain, TRUE},
                         {KELA_Area_Dropable, FALSE},
                         {KELA_Area_Draggable, TRUE},
                         {KELA_Area_InputMode, 1},
                         {KELA_Area_Background, 2},
                         {KELA_Area_InnerLeft, 5},
                         {KELA_Area_InnerRight, 5},
                         {KELA_Area_InnerTop, 5},
                         {KELA_Area_InnerBottom, 5},
                         {KELA_Borderview_Spec, ULONG(text)},
                         {KELA_Borderview_ShowInner, FALSE},
                         {KELA_Area_FixWidth, 10},
                         {KELA_Area_FixHeight, 10},
                         {KELA_Notify_UserData, kCellMark},
                         {TAG_DONE, 0}};
    return Make("Borderview.kel", t);
}

// The message has 16 words and the header takes five, so a call may have at most 11. The longest
// one here, KELM_Borderedit_Update with six arguments, has seven.
void Notify(Object *source, ULONG attr, ULONG value, Object *target, std::initializer_list<ULONG> call) {
    ULONG msg[16] = {KELM_Notify_Notify, attr, value, ULONG(target), ULONG(call.size())};
    ULONG n = 5;
    for (ULONG w : call) msg[n++] = w;
    IIntuition->IDoMethodA(source, reinterpret_cast<Msg>(msg));
}

LONG SpacingOf(const char *spec, ULONG attr) { return IKELMaster->KELP_GetFrameAttr(nullptr, ULONG(spec), attr); }

// Call with kUpdating set. Otherwise, moving left from 4 to 0 would drag right to 0 as well,
// Update would write that into the spec, and the right value would be lost before its turn to be
// read.
void SetSliders(BordereditData *d) {
    // Left before right and top before bottom: the left and top sliders drag their
    // partners along, which are then set to their own values.
    const ULONG attrs[kSides] = {KELFA_INNERLEFT, KELFA_INNERRIGHT, KELFA_INNERTOP, KELFA_INNERBOTTOM};
    for (int side = 0; side < kSides; side++)
        IIntuition->SetAttrs(d->slider[side], KELA_Numeric_Value, ULONG(SpacingOf(d->spec, attrs[side])), TAG_DONE);
}

// Only design and look count, not the spacings: "B13333" marks the cell made with "B10000". Every
// cell is set, so the earlier mark goes away; a text starting "01" marks none, as that place has
// no cell.
void MarkCells(BordereditData *d) {
    for (Object *cell : d->cell) {
        if (!cell) continue;
        const char *text = TextOf(cell, KELA_Borderview_Spec);
        const bool marked = text && text[0] == d->spec[0] && d->spec[0] && text[1] == d->spec[1];
        IIntuition->SetAttrs(cell, KELA_Area_Selected, ULONG(marked), TAG_DONE);
    }
}

// Rewrites the tag list in place before the superclass sees it. A null text stands for kNoFrame.
void ApplySet(BordereditData *d, TagItem *tags) {
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        if (t->ti_Tag != KELA_Borderedit_Spec) continue;
        const char *text = t->ti_Data ? reinterpret_cast<const char *>(t->ti_Data) : kNoFrame;
        if (!strcmp(text, d->spec)) {
            // An unchanged text is hidden from the superclass, so setting the same value again
            // causes no notification.
            t->ti_Tag = TAG_IGNORE;
            continue;
        }
        CopyText(d->spec, sizeof d->spec, text);
        // The notification carries the editor's own copy, whatever the caller does with
        // its text afterwards.
        t->ti_Data = ULONG(d->spec);
        // The new text must already be in d->spec, since SetSliders reads it from there. When the
        // change comes from Update the flag is already set: a slider move has its slider in place,
        // and a click leaves the spacings alone.
        if (!(d->flags & kUpdating)) {
            d->flags |= kUpdating;
            SetSliders(d);
            d->flags &= ~kUpdating;
        }
        MarkCells(d);
    }
}

// The arguments are design, look, then the left, right, top and bottom spacings. With the spec
// "21" and only top given as 3, the text is filled to "210000" and becomes "210030".
ULONG Update(Object *obj, BordereditData *d, const ULONG *args) {
    if (d->flags & kUpdating) return 0;
    char text[kFrameSpecSize];
    CopyText(text, sizeof text, d->spec);
    // A shorter text than six characters is filled with '0' before it is edited.
    for (size_t i = strlen(text); i < 6; i++) text[i] = '0';
    // Anything after the sixth character is dropped by an edit.
    text[6] = 0;
    if (LONG(args[0]) != kKeep) text[0] = char(args[0]);
    if (LONG(args[1]) != kKeep) text[1] = char(args[1]);
    for (int side = 0; side < kSides; side++) {
        const LONG n = LONG(args[2 + side]);
        // Values are clamped to one digit: 12 gives '9' and -4 gives '0'. The value -1 cannot be
        // clamped, as it is kKeep.
        if (n != kKeep) text[2 + side] = char('0' + (n < 0 ? 0 : n > 9 ? 9 : n));
    }
    d->flags |= kUpdating;
    // Goes through OM_SET rather than writing d->spec, so that the cells are marked and listeners
    // are told.
    IIntuition->SetAttrs(obj, KELA_Borderedit_Spec, ULONG(text), TAG_DONE);
    d->flags &= ~kUpdating;
    return 0;
}

// Needs the finished editor as the target of the notifications. Returns false if a cell could not
// be made; New then disposes of the whole object, including the cells already added.
bool BuildCells(Object *obj, BordereditData *d, Object *grid) {
    bool complete = true;
    for (ULONG row = 0; row < kRows; row++)
        for (ULONG i = 0; i < kDesigns; i++) {
            char text[7] = {kDesignOrder[i], char('0' + row), '0', '0', '0', '0', 0};
            const bool empty = row == 1 && kDesignOrder[i] == '0';
            // The pressed look of design '0' gets a plain rectangle, which keeps the later cells
            // of the second row under their partners.
            Object *cell = empty ? Make("Rectangle.kel", nullptr) : Cell(text);
            if (!cell) {
                complete = false;
                break; // the rest of this row; the next row is still built
            }
            IIntuition->IDoMethod(grid, OM_ADDMEMBER, ULONG(cell));
            if (empty) continue;
            // Design 'B' is at column 3, so its pressed look has index 1 * 16 + 3 = 19 and the
            // text "B10000".
            d->cell[row * kDesigns + i] = cell;
            // Triggered when Pressed turns false, so the design is taken on release. The four
            // kKeep arguments preserve the spacings already chosen.
            Notify(cell, KELA_Area_Pressed, FALSE, obj,
                   {KELM_Borderedit_Update, ULONG(text[0]), ULONG(text[1]), ULONG(kKeep), ULONG(kKeep), ULONG(kKeep),
                    ULONG(kKeep)});
        }
    return complete;
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    auto *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    const TagItem gridTags[] = {{KELA_Group_Columns, 16}, {KELA_Group_HorizSpacing, 3}, {KELA_Group_VertSpacing, 3}, {TAG_DONE, 0}};
    Object *grid = Make("Group.kel", gridTags);
    Object *gap = IKELMaster->KEL_MakeObject(KELO_VSpace, 4);
    const TagItem previewTags[] = {{KELA_Area_FixWidth, 32}, {KELA_Area_Dropable, FALSE}, {KELA_Area_Draggable, TRUE}, {TAG_DONE, 0}};
    Object *preview = Make("Borderview.kel", previewTags);
    Object *left = Slider(), *right = Slider(), *top = Slider(), *bottom = Slider();
    // Filled row by row, five columns put left and top in the first row, right and bottom below
    // them, each slider after its label.
    const TagItem spacingTags[] = {{KELA_Group_Columns, 5},
                                   {KELA_Group_Child, ULONG(Label(259, 0))},
                                   {KELA_Group_Child, ULONG(left)},
                                   {KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(KELO_HSpace, 8))},
                                   {KELA_Group_Child, ULONG(Label(261, 0))},
                                   {KELA_Group_Child, ULONG(top)},
                                   {KELA_Group_Child, ULONG(Label(260, 0))},
                                   {KELA_Group_Child, ULONG(right)},
                                   {KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(KELO_HSpace, 8))},
                                   {KELA_Group_Child, ULONG(Label(262, 0))},
                                   {KELA_Group_Child, ULONG(bottom)},
                                   {TAG_DONE, 0}};
    Object *spacing = Make("Group.kel", spacingTags);
    const TagItem rowTags[] = {{KELA_Group_Horiz, TRUE},
                               {KELA_Group_Child, ULONG(preview)},
                               {KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(KELO_HSpace, 4))},
                               {KELA_Group_Child, ULONG(Label(560, KELO_Label_Left))},
                               {KELA_Group_Child, ULONG(spacing)},
                               {TAG_DONE, 0}};
    Object *row = Make("Group.kel", rowTags);
    Object *made = DoSuperNew(cl, obj, KELA_Group_Horiz, FALSE, KELA_Group_Child, ULONG(grid), KELA_Group_Child,
                              ULONG(gap), KELA_Group_Child, ULONG(row), TAG_MORE, ULONG(given), TAG_DONE);
    if (!made) return 0;
    BordereditData *d = Data(cl, made);
    // Must come before BuildCells, which stores its cells in d.
    memset(d, 0, sizeof *d);
    // A missing part of the tree makes the editor unusable: refuse it whole.
    if (!grid || !preview || !left || !right || !top || !bottom || !spacing || !row || !BuildCells(made, d, grid)) {
        const ULONG dispose = OM_DISPOSE;
        // The dispose is sent to this class and not to the object's true class: in a subclass, the
        // object's own part has not been set up yet at this point.
        IIntuition->ICoerceMethodA(cl, made, reinterpret_cast<Msg>(const_cast<ULONG *>(&dispose)));
        return 0;
    }
    d->preview = preview;
    d->slider[kLeft] = left, d->slider[kRight] = right, d->slider[kTop] = top, d->slider[kBottom] = bottom;
    // Works one way only: moving left takes right along, while right can then be moved alone.
    // Moving left to 5 sets right to 5, and right's own notification below writes the second
    // digit.
    Notify(left, KELA_Numeric_Value, KELV_AnyValue, right, {KELM_Notify_Set, KELA_Numeric_Value, KELV_AnyValue});
    Notify(top, KELA_Numeric_Value, KELV_AnyValue, bottom, {KELM_Notify_Set, KELA_Numeric_Value, KELV_AnyValue});
    for (int side = 0; side < kSides; side++) {
        ULONG args[6] = {ULONG(kKeep), ULONG(kKeep), ULONG(kKeep), ULONG(kKeep), ULONG(kKeep), ULONG(kKeep)};
        // In the call, KELV_AnyValue is replaced by the slider's new value, so each slider edits
        // its own digit and keeps the other five characters.
        args[2 + side] = KELV_AnyValue;
        Notify(d->slider[side], KELA_Numeric_Value, KELV_AnyValue, made,
               {KELM_Borderedit_Update, args[0], args[1], args[2], args[3], args[4], args[5]});
    }
    Notify(made, KELA_Borderedit_Spec, KELV_AnyValue, preview, {KELM_Notify_Set, KELA_Borderview_Spec, KELV_AnyValue});
    const TagItem *spec = tavro::FindTag(KELA_Borderedit_Spec, given);
    // Comes last, because the slider pointers and the notification to the preview must be in place
    // for the first text to reach every part.
    IIntuition->SetAttrs(made, KELA_Borderedit_Spec, spec && spec->ti_Data ? spec->ti_Data : ULONG(kNoFrame), TAG_DONE);
    return ULONG(made);
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: ApplySet(Data(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList); break;
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, BORDEREDIT_REVISION))
            return TRUE;
        if (g->opg_AttrID == KELA_Borderedit_Spec) {
            *g->opg_Storage = ULONG(Data(cl, obj)->spec);
            return TRUE;
        }
        if (g->opg_AttrID == KELA_Borderedit_CloseRequest) {
            *g->opg_Storage = 0;
            return TRUE;
        }
        break;
    }
    case KELM_Borderedit_Update: return Update(obj, Data(cl, obj), w + 1);
    case KELM_Area_DragQuery: {
        Object *source = reinterpret_cast<Object *>(w[1]);
        ULONG v;
        // Accepts any object that answers KELA_Borderview_Spec, the editor's own cells included.
        // Its preview is refused, since it already shows the current text.
        return source && source != Data(cl, obj)->preview && Answers(source, KELA_Borderview_Spec, &v);
    }
    case KELM_Area_DragDrop:
        // A drop takes over the whole text, spacings included, unlike a click on a cell. As
        // kUpdating is not set here, the sliders follow.
        if (const char *spec = TextOf(reinterpret_cast<Object *>(w[1]), KELA_Borderview_Spec))
            IIntuition->SetAttrs(obj, KELA_Borderedit_Spec, ULONG(spec), TAG_DONE);
        return 0;
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

// Group.kel as the superclass is what lets New pass the grid, the gap and the lower row as
// children of the editor itself.
KEL_PLUGIN_KEL_LOCALE(Borderedit, "Borderedit.kel", BORDEREDIT_REVISION, "Group.kel", BordereditData, Dispatcher)
