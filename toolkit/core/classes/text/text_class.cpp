// Text.kel: creation with its shortcut underline, the attributes, the sizes the text asks
// for and the drawing. The mouse selection lives in text_selection.cpp.
#include "classes/text/text.h"
#include "../../frame/utility_helpers.h"
#include <kel/attribute_table.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::text;

namespace {

constexpr char kEsc = 27;
constexpr LONG kNoLimit = 10000;
// text_selection.cpp holds the same mask and the two must stay equal: SelectDown there sets these
// bits in the handler node, Cleanup here clears them.
constexpr ULONG kSelectionEvents = IDCMP_MOUSEMOVE | IDCMP_INACTIVEWINDOW;

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
const TagItem *TagsOf(Msg msg) { return reinterpret_cast<opSet *>(msg)->ops_AttrList; }

bool HasLineFeed(CONST_STRPTR text) { return text && strchr(text, '\n'); }

// The choice at the index, or NULL when the index lies outside the array.
CONST_STRPTR ChoiceAt(CONST_STRPTR *choices, LONG index) {
    if (index < 0) return nullptr;
    // The index is counted along with the walk, so one past the end stops at the NULL: with three
    // choices, index 5 ends at k = 3. choices itself must not be NULL; the callers check that.
    for (LONG k = 0; choices[k]; k++)
        if (k == index) return choices[k];
    return nullptr;
}

// Keeps the text as the contents: an own copy while copy is set, else the pointer.
void StoreContents(TextData *d, CONST_STRPTR text) {
    // Ownership comes from ownsContents and not from copy, since Set can change copy after the
    // present text was stored.
    STRPTR old = d->ownsContents ? d->contents : nullptr;
    if (d->copy) {
        d->contents = KELP_Duptext(old, text);
        d->ownsContents = d->contents != nullptr;
    } else {
        KELP_Duptext(old, nullptr);
        // Only the pointer is kept, so the caller's text has to outlive its use by the object.
        d->contents = const_cast<STRPTR>(text);
        d->ownsContents = false;
    }
}

// Where the shortcut goes in the text: the marker's place (the marker is dropped), else
// the shortcut character's, upper case first; -1 when there is none. *skip is the number
// of characters the underlined one replaces.
LONG ShortcutPosition(const TextData *d, CONST_STRPTR text, LONG *skip) {
    *skip = 1;
    if (d->shortcutMarker) {
        // Only the first marker counts, and one that ends the text is ignored, which leaves the
        // shortcut character to look for. "_Open" with marker '_' gives position 0 and *skip 2.
        const char *marker = strchr(text, d->shortcutMarker);
        if (marker && marker[1]) {
            *skip = 2;
            return LONG(marker - text);
        }
    }
    if (!d->shortcutChar) return -1;
    // A leading ESC and its code letter are passed over, so that the letter is not taken for the
    // shortcut.
    const LONG start = text[0] == kEsc && text[1] ? 2 : 0;
    // With shortcut 'a', "Save As" gives 5, the capital A, although a small a stands at 1.
    for (char c : {char(IUtility->ToUpper(d->shortcutChar)), char(d->shortcutChar)})
        if (const char *found = strchr(text + start, c)) return LONG(found - text);
    return -1;
}

// The contents with the shortcut character wrapped in the engine's underline codes.
void UnderlineShortcut(TextData *d) {
    // New calls this with copy set, which it needs: the result is built in a temporary buffer that
    // StoreContents has to duplicate. "_Open" with marker '_' becomes ESC u O ESC U pen.
    CONST_STRPTR text = d->contents;
    LONG skip;
    const LONG at = ShortcutPosition(d, text, &skip);
    if (at < 0) return;
    const ULONG length = strlen(text);
    char local[50];
    // The codes add four characters and the end one more: 39 + 5 = 44 bytes fit into the local 50.
    // Without memory the text stays as it is, not underlined.
    char *out = length <= 39 ? local : static_cast<char *>(KELP_AllocVec(length + 10));
    if (!out) return;
    memcpy(out, text, at);
    char *p = out + at;
    *p++ = kEsc, *p++ = 'u', *p++ = text[at + skip - 1], *p++ = kEsc, *p++ = 'U';
    strcpy(p, text + at + skip);
    StoreContents(d, out);
    if (out != local) KELP_FreeVec(out);
}

bool Differs(CONST_STRPTR a, CONST_STRPTR b) {
    if (!a || !b) return a != b;
    return strcmp(a, b) != 0;
}

// A text with or without line feeds on either side of the change takes a new layout.
constexpr UBYTE kRelayout = 8;

// New contents drop a selection; the window learns the node's smaller mask by taking it
// in again.
UBYTE StoreNewContents(Object *obj, void *data, TagItem *t) {
    auto *d = static_cast<TextData *>(data);
    // Read before the store, because the old layout counts too: going from two lines to one must
    // also give kRelayout.
    const bool wasMultiLine = d->multiLine;
    StoreContents(d, reinterpret_cast<CONST_STRPTR>(t->ti_Data));
    d->multiLine = HasLineFeed(d->contents);
    if (d->marked) {
        // The marked copy was made from the old text, and DrawText would prefer it to the new
        // contents. No repaint is asked for here; Set decides on that after the attributes are
        // applied.
        DropSelection(obj, false);
        KEL_EventHandlerNode *n = &d->handler;
        if (Object *window = kel::area::WindowOf(obj); window && (n->ehn_Flags & KELEHF_INLIST)) {
            kel::DoMethod(window, KELM_Window_RemEventHandler, n);
            kel::DoMethod(window, KELM_Window_AddEventHandler, n);
        }
    }
    return (wasMultiLine || d->multiLine) ? kRelayout : UBYTE(kel::attr::NoRedraw);
}

bool SetChoices(Object *obj, void *data, ULONG v) {
    auto *d = static_cast<TextData *>(data);
    d->choices = reinterpret_cast<CONST_STRPTR *>(v);
    // Setting the attribute instead of the field brings in the selection and layout handling of
    // StoreNewContents. An index outside the array gives NULL contents; a NULL array leaves them
    // as they were.
    if (d->choices) kel::area::SetOne(obj, KELA_Text_Contents, reinterpret_cast<ULONG>(ChoiceAt(d->choices, d->choiceIndex)));
    return true;
}

// Only another text shows differently.
UBYTE StorePreParse(Object *, void *data, TagItem *t) {
    auto *d = static_cast<TextData *>(data);
    const auto text = reinterpret_cast<CONST_STRPTR>(t->ti_Data);
    // Compared before the pointer is replaced, so the old text must still be readable here. The
    // new pointer is taken even when the texts are equal, as no copy is made.
    const UBYTE takes = Differs(d->preparse, text) ? kel::attr::Update : kel::attr::NoRedraw;
    d->preparse = text;
    return takes;
}

// The contents given at creation are taken in once the other attributes are known.
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Text_Contents, TextData, contents, Long, SG, kel::attr::Update).WithStore(StoreNewContents),
    KEL_ATTR(KELA_Text_PreParse, TextData, preparse, Long, IG),
    KEL_ATTR(KELA_Text_PreParse, TextData, preparse, Long, S).WithStore(StorePreParse),
    KEL_ATTR(KELA_Text_Choices, TextData, choices, Long, I),
    KEL_ATTR(KELA_Text_Choices, TextData, choices, Long, S).WithSet(SetChoices),
    KEL_ATTR(KELA_Text_ChoiceIndex, TextData, choiceIndex, Word, I),
    KEL_ATTR(KELA_Text_ShortcutChar, TextData, shortcutChar, UByte, I),
    KEL_ATTR(KELA_Text_ShortcutMarker, TextData, shortcutMarker, UByte, I),
    KEL_ATTR(KELA_Text_Copy, TextData, copy, Bool, ISG),
    KEL_ATTR(KELA_Text_FitMinWidth, TextData, fitMinWidth, Bool, IS),
    KEL_ATTR(KELA_Text_FitMaxWidth, TextData, fitMaxWidth, Bool, IS),
    KEL_ATTR(KELA_Text_FitMaxHeight, TextData, fitMaxHeight, Bool, IS),
    KEL_ATTR(KELA_Text_CentreVertically, TextData, centreVertically, Bool, ISG, kel::attr::Update),
    KEL_ATTR(KELA_Text_UnderlineChar, TextData, underlineChar, Long, ISG, kel::attr::Update),
    KEL_ATTR(KELA_Text_OverflowMode, TextData, overflowMode, Long, ISG),
    KEL_ATTR(KELA_Text_Overflowed, TextData, overflowed, Long, G),
};

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG made = kel::DoSuper(cl, obj, msg);
    if (!made) return 0;
    Object *o = reinterpret_cast<Object *>(made);
    TextData *d = static_cast<TextData *>(INST_DATA(cl, o));
    // These defaults come before the tags are read, so that a tag can override them.
    d->fitMaxHeight = d->fitMinWidth = d->copy = d->centreVertically = 1;
    CONST_STRPTR contents = nullptr;
    // The contents' table entry lacks the creation flag, so the loop only remembers the pointer,
    // and the last one given wins. Copy may come later in the tag list, so storing at once could
    // use the wrong mode.
    const TagItem *cursor = TagsOf(msg);
    while (TagItem *t = tavro::NextTag(&cursor))
        if (!kel::attr::Store(kAttributes, o, d, t, kel::attr::I) && t->ti_Tag == KELA_Text_Contents)
            contents = reinterpret_cast<CONST_STRPTR>(t->ti_Data);
    // A shortcut is put into the text, which needs a copy of its own.
    if (d->shortcutChar || d->shortcutMarker) d->copy = 1;
    StoreContents(d, contents);
    // The chosen entry replaces contents given by tag. This has to come before the underlining,
    // which works on the text stored by then.
    if (d->choices) kel::area::SetOne(o, KELA_Text_Contents, reinterpret_cast<ULONG>(ChoiceAt(d->choices, d->choiceIndex)));
    if (d->copy && d->contents) UnderlineShortcut(d);
    d->multiLine = HasLineFeed(d->contents);
    return made;
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    TextData *d = Data(obj);
    // Released before the superclass call, after which the instance data may no longer be used.
    if (d->ownsContents) KELP_Duptext(d->contents, nullptr);
    d->contents = nullptr, d->ownsContents = false;
    if (d->marked) KELP_FreeVec(d->marked);
    d->marked = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    const UBYTE takes = kel::attr::Apply(kAttributes, obj, Data(obj), TagsOf(msg), kel::attr::S);
    const bool redraw = takes & kel::attr::Update, relayout = takes & kRelayout;
    Object *parent = kel::area::Parent(obj);
    // A relayout takes the place of a plain redraw: the empty pair of calls has the parent arrange
    // its children for the new text. Without a parent only the redraw remains, if one was asked
    // for.
    if (relayout && parent) {
        kel::DoMethod(parent, KELM_Group_InitChange);
        kel::DoMethod(parent, KELM_Group_ExitChange, 0);
    } else if (redraw) {
        KEL_Redraw(obj, KELADF_DRAWUPDATE);
    }
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) { return kel::attr::Get(kAttributes, cl, obj, msg); }

// Adds a measured size to a limit, with 10000 standing for no limit.
void Grow(WORD *limit, LONG by) { *limit = WORD(*limit + by); }

ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    // The superclass fills in its sizes first and the text is added to them: a MinHeight of 4 and
    // a text 12 high make 16.
    const ULONG result = kel::DoSuper(cl, obj, msg);
    const TextData *d = Data(obj);
    KEL_MinMax *mm = reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
    LONG w = 0, h = 0;
    if (d->choices) {
        // The largest width and height are taken separately, so that each choice fits: 40 by 12
        // and 60 by 10 ask for 60 by 12.
        for (CONST_STRPTR *c = d->choices; *c; c++) {
            LONG cw, ch;
            Measure(obj, *c, &cw, &ch);
            w = cw > w ? cw : w;
            h = ch > h ? ch : h;
        }
        Grow(&mm->MinHeight, h);
        Grow(&mm->MaxHeight, h);
    } else if (d->contents) {
        Measure(obj, d->contents, &w, &h);
        Grow(&mm->MinHeight, h);
        Grow(&mm->MaxHeight, d->fitMaxHeight ? h : kNoLimit);
    } else {
        const TextFont *font = KEL_AREADATA(obj)->mad_Font;
        const LONG fontHeight = font ? font->tf_YSize : 0;
        Grow(&mm->MinHeight, fontHeight);
        Grow(&mm->MaxHeight, d->fitMaxHeight ? fontHeight : kNoLimit);
        // No text gives no width: MinWidth stays as the superclass left it, and MaxWidth is set
        // outright instead of added to.
        mm->MaxWidth = kNoLimit;
        return result;
    }
    if (d->fitMinWidth) Grow(&mm->MinWidth, w);
    Grow(&mm->MaxWidth, d->fitMaxWidth ? w : kNoLimit);
    return result;
}

ULONG DrawText(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    if (!(Word(msg, 1) & KELADF_DRAWUPDATE)) return result;
    TextData *d = Data(obj);
    const KEL_AreaData *a = KEL_AREADATA(obj);
    const Inner in = InnerOf(obj);
    if (in.width <= 0 || in.height <= 0 || !d->contents) return result;
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    if (ri->RastPort->Font != a->mad_Font) KELP_SetFont(ri->RastPort, a->mad_Font);
    CONST_STRPTR text = d->marked ? d->marked : d->contents;
    d->overflowed = FALSE;
    LONG tw = 0, th = 0;
    // Overflow is measured only when a mode is set; in mode 0 overflowed stays FALSE. With an
    // inner width of 50, a text 80 wide sets it, and mode 2 then prints nothing while other modes
    // go on to print.
    if (d->overflowMode) {
        Measure(obj, text, &tw, &th);
        if (tw > in.width || th > in.height) {
            d->overflowed = TRUE;
            if (d->overflowMode == 2) return result;
        }
    }
    LONG top = in.top, height = in.height;
    // The height passed to the engine becomes the text's own, since top already holds the
    // centring.
    if (CentresVertically(d)) {
        Measure(obj, text, &tw, &th);
        top = CentredTop(in, th);
        height = th;
    }
    KELP_TextPrint(ri, in.left, top, in.width, height, text, -1, d->preparse, d->underlineChar);
    if (a->mad_Flags & KELADF_DISABLED) KELP_DrawDisablePattern(ri, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
    return result;
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return FALSE;
    // Windows made by the toolkit always allow selecting text.
    if (Object *window = kel::area::WindowOf(obj)) {
        // The node lies in the instance data, so Cleanup has to take it out of the window before
        // the object goes. It starts with button events only; SelectDown adds mouse movement and
        // window deactivation.
        KEL_EventHandlerNode *n = &Data(obj)->handler;
        n->ehn_Priority = -10;
        n->ehn_Flags = KELEHF_ONLYWHENSHOWN;
        n->ehn_Object = obj;
        n->ehn_Class = cl;
        n->ehn_Events = IDCMP_MOUSEBUTTONS;
        kel::DoMethod(window, KELM_Window_AddEventHandler, n);
    }
    return TRUE;
}

ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    TextData *d = Data(obj);
    // The object can be taken down in the middle of a drag, so the marked copy, the double
    // buffering and the wider event mask are undone here too.
    if (d->marked) KELP_FreeVec(d->marked);
    d->marked = nullptr;
    kel::area::SetOne(obj, KELA_Area_DoubleBuffer, FALSE);
    KEL_EventHandlerNode *n = &d->handler;
    if (Object *window = kel::area::WindowOf(obj); window && (n->ehn_Flags & KELEHF_INLIST))
        kel::DoMethod(window, KELM_Window_RemEventHandler, n);
    n->ehn_Events &= ~kSelectionEvents;
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

namespace kel::text {

Inner InnerOf(Object *obj) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    return {a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop, a->mad_Width - a->mad_SubWidth,
            a->mad_Height - a->mad_SubHeight};
}

void Measure(Object *obj, CONST_STRPTR text, LONG *width, LONG *height) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    // Both sizes come packed in one value, the height in the upper half: 0x000C0050 is 80 wide and
    // 12 high.
    const ULONG dim = KELP_TextDimA(a->mad_RenderInfo, a->mad_Font, text, -1, Data(obj)->preparse, nullptr);
    *width = LONG(dim & 0xffff);
    *height = LONG(dim >> 16);
}

// The added 1 puts an odd pixel above the text: heights 21 and 12 give (22 - 12) / 2 = 5 above and
// 4 below. A text higher than the rectangle starts above it: 10 and 14 give -3 / 2 = -1.
LONG CentredTop(const Inner &in, LONG textHeight) { return in.top + (in.height + 1 - textHeight) / 2; }
// New switches both flags on, so centring takes effect only once fitMaxHeight is turned off.
bool CentresVertically(const TextData *d) { return !d->fitMaxHeight && d->centreVertically; }

} // namespace kel::text

ULONG TextGetSize() { return sizeof(TextData); }

ULONG TextDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Draw: return DrawText(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleSelectionEvent(obj, msg);
    case KELM_Area_Import: return KELP_ImportString(obj, msg, KELA_Text_Contents);
    case KELM_Area_Export: return KELP_ExportString(obj, msg, KELA_Text_Contents);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
