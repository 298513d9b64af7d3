// Cycle.kel: one of a list of texts. A row of the cycle image and a face showing the
// active entry (or "<" face ">"); clicks, the control char, keys and the wheel step the
// entries, and a click on the face can pop all of them up as a menu.
#include "classes/gadgets/gadget_input.h"
#include <kel/attribute_table.h>
#include <cstring>
#include <graphics/text.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/image.h>
#include <kel/ids/notify.h>

using namespace kel::area;
using namespace kel::gadgets;

namespace {

// Setup asks for these events, and HandleEvent answers them by setting KELA_Cycle_Active, which
// passes through StoreTags to the face text. Buttons and moves drive a press on the gadget, raw
// keys the control char, and the wheel arrives as an extended mouse event. A window going inactive
// breaks off a press.
constexpr ULONG kEvents = IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_RAWKEY | IDCMP_ACTIVEWINDOW |
                          IDCMP_INACTIVEWINDOW | IDCMP_EXTENDEDMOUSE;
constexpr ULONG kPopupItem = 166, kPopupPositionItem = 18;
constexpr ULONG kCycleImage = 17;
// Relative steps accepted as values of KELA_Cycle_Active. They are negative so that they can't be
// taken for an entry's index.
constexpr LONG kNext = -1, kPrevious = -2;
constexpr char kCentred[] = "\033c";
// The pop-up menu class's tags and method.
constexpr ULONG kMenuItems = 0xad002001, kMenuWidth = 0xad002002, kMenuOwner = 0xad002004, kMenuX = 0xad002005,
                kMenuXMode = 0xad002006, kMenuY = 0xad002007, kMenuItem = 0xad002008, kMenuPlacement = 0xad002009,
                kMenuStyle = 0xad00200b, kMenuApplication = 0xad00200c, kMenuRun = 0xad002010, kMenuFlags = 0xad002014;

// Static, so the pointer stays valid for as long as a gadget shows it. It keeps the rule that
// there is at least one entry and entries[active] can be read.
CONST_STRPTR kOneEmpty[] = {"", nullptr};

// State shared by the tag handling, the menu and the event handler. After New, count is at least 1
// and active lies between 0 and count - 1; StoreTags keeps both so.
struct CycleData {
    Object *face;
    // Not copied: a list from the caller must stay valid while the gadget uses it, and the face
    // gets the same pointers.
    CONST_STRPTR *entries;
    WORD count, active;
    // Null in the arrow style, which has no cycle image; code that uses it has to check.
    Object *image;
    // pressed is set from the button going down until the press ends; inside holds the last known
    // pointer position and decides whether the wheel is heeded.
    WORD pressed, inside;
    UBYTE controlChar;
    // Part of the instance and linked in by Setup, so Cleanup must take it out before the object
    // goes.
    KEL_EventHandlerNode handler;
    // The block made by SplitEntries, or null. It is kept apart from entries, since a later set
    // may replace that pointer while the block still has to be freed on disposal.
    APTR ownEntries;
};

CycleData *Cy(KELP_Class *cl, Object *obj) { return static_cast<CycleData *>(INST_DATA(cl, obj)); }

// Stops at 0x7fff, the largest WORD, so a longer list is cut there and the count doesn't turn
// negative.
WORD Count(CONST_STRPTR *entries) {
    LONG n = 0;
    while (entries[n] && n < 0x7fff) n++;
    return WORD(n);
}

// The entries of a '|'-separated text, in one block: the pointers, then the cut copy.
CONST_STRPTR *SplitEntries(CONST_STRPTR text, APTR *block) {
    const size_t length = strlen(text);
    size_t bars = 0;
    for (const char *p = text; *p; p++) bars += *p == '|';
    // One more piece than there are bars, plus the closing null pointer. The pointers come first
    // in the block, so they are aligned whatever the text's length.
    const size_t words = length ? bars + 2 : 2;
    auto *mem = static_cast<UBYTE *>(IExec->AllocVec(ULONG(words * sizeof(STRPTR) + length + 1), MEMF_SHARED | MEMF_CLEAR));
    if (!mem) return nullptr;
    *block = mem;
    auto *list = reinterpret_cast<CONST_STRPTR *>(mem);
    char *copy = reinterpret_cast<char *>(mem + words * sizeof(STRPTR));
    memcpy(copy, text, length + 1);
    size_t n = 0;
    if (length) {
        char *piece = copy;
        for (char *p = copy;; p++) {
            if (*p == '|' || !*p) {
                // Must be read before the zero is written, which would make each '|' look like the
                // end of the text.
                const bool end = !*p;
                *p = 0;
                // A '|' at the very end adds no empty entry.
                if (!(end && piece == p && n > 0)) list[n++] = piece;
                if (end) break;
                piece = p + 1;
            }
        }
    }
    list[n] = nullptr;
    return list;
}

void SetFace(CycleData *d, std::initializer_list<TagItem> list) {
    std::vector<TagItem> tags(list);
    tags.push_back({TAG_DONE, 0});
    IIntuition->SetAttrsA(d->face, tags.data());
}

// Set rules of the active entry, the entries and the control char; answers false for a
// tag that is to be ignored.
void StoreTags(CycleData *d, const TagItem *tags) {
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Area_ControlChar: d->controlChar = UBYTE(t->ti_Data); break;
        case KELA_Cycle_Active: {
            LONG v = LONG(t->ti_Data);
            // Steps wrap around: with three entries, previous from 0 gives 2 and next from 2 gives
            // 0.
            if (v == kPrevious) v = d->active == 0 ? d->count - 1 : d->active - 1;
            else if (v == kNext) v = d->active >= d->count - 1 ? 0 : d->active + 1;
            // Other values are clamped, not wrapped: 9 of three entries becomes 2, and -5 becomes
            // 0.
            if (v > d->count - 1) v = d->count - 1;
            if (v < 0) v = 0;
            if (v == d->active) {
                // The superclass then sees no set of the active entry, so choosing the current one
                // again passes without effect.
                t->ti_Tag = TAG_IGNORE;
                break;
            }
            // Replaces a relative step or an out-of-range number by the index actually chosen.
            t->ti_Data = ULONG(v);
            d->active = WORD(v);
            SetFace(d, {{KELA_Text_Contents, ULONG(d->entries[v])}});
            break;
        }
        case KELA_Cycle_Entries: {
            auto *entries = reinterpret_cast<CONST_STRPTR *>(t->ti_Data);
            // A null pointer is replaced by the one empty text, whereas a list without entries is
            // passed over and the old one stays.
            if (!entries) {
                d->entries = kOneEmpty;
                d->count = 1;
                d->active = 0;
                SetFace(d, {{KELA_Text_Choices, 0}, {KELA_Text_Contents, ULONG(kOneEmpty[0])}});
            } else if (entries[0]) {
                d->entries = entries;
                d->count = Count(entries);
                // The active index is kept where it still fits: index 4 becomes 1 when the new
                // list has two entries.
                if (d->active > d->count - 1) d->active = WORD(d->count - 1);
                if (d->active < 0) d->active = 0;
                SetFace(d, {{KELA_Text_Choices, ULONG(entries)}, {KELA_Text_Contents, ULONG(entries[d->active])}});
            }
            break;
        }
        }
    }
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = TagsOf(msg);
    auto *entries = reinterpret_cast<CONST_STRPTR *>(tavro::GetTag(KELA_Cycle_Entries, 0, tags));
    APTR own = nullptr;
    // The list tag wins over the text whenever it is present, even with a null pointer, which then
    // makes New fail below.
    if (!tavro::FindTag(KELA_Cycle_Entries, tags)) {
        if (auto *text = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(KELA_Cycle_EntriesText, 0, tags))) {
            entries = SplitEntries(text, &own);
            if (!entries) return 0;
        } else {
            entries = kOneEmpty;
        }
    }
    const LONG active = LONG(tavro::GetTag(KELA_Cycle_Active, 0, tags));
    const bool arrows = UWORD(tavro::GetTag(KELA_Cycle_ArrowStyle, 0, tags)) != 0;
    auto fail = [&]() -> ULONG {
        if (own) IExec->FreeVec(own);
        return 0;
    };
    // The code below relies on a first entry, for the face as well as for clamping.
    if (!entries || !entries[0]) return fail();
    Object *image = nullptr, *face = nullptr, *o = nullptr;
    if (!arrows) {
        image = KEL_NewObject("Image.kel", KELA_Image_Spec, kCycleImage, KELA_Image_GrowWidth, 0, KELA_Image_GrowHeight,
                              1, KELA_Area_InnerLeft, 2, KELA_Area_InnerRight, 1, KELA_Area_InnerTop, 0, TAG_DONE);
        face = KEL_NewObject("Text.kel", KELA_Text_Choices, ULONG(entries), KELA_Text_PreParse, ULONG(kCentred),
                             KELA_Area_InnerLeft, 2, KELA_Area_InnerRight, 2, TAG_DONE);
        o = mmDoSuperNew(cl, obj, KELA_Group_Horiz, TRUE, KELA_Group_Spacing, 0, KELA_Group_Child, ULONG(image),
                         KELA_Group_Child, ULONG(face), KELA_Area_Frame, 1, KELA_Area_Background, 2, TAG_MORE, ULONG(tags));
    } else {
        Object *left = KEL_NewObject("Text.kel", KELA_Text_Contents, ULONG("<"), KELA_Text_FitMaxWidth, TRUE, TAG_DONE);
        face = KEL_NewObject("Text.kel", KELA_Text_Choices, ULONG(entries), KELA_Text_PreParse, ULONG(kCentred), TAG_DONE);
        Object *right = KEL_NewObject("Text.kel", KELA_Text_Contents, ULONG(">"), KELA_Text_FitMaxWidth, TRUE, TAG_DONE);
        o = mmDoSuperNew(cl, obj, KELA_Group_Horiz, TRUE, KELA_Group_Child, ULONG(left), KELA_Group_Child, ULONG(face),
                         KELA_Group_Child, ULONG(right), TAG_MORE, ULONG(tags));
    }
    // Without an object there is no instance data to own the split block, so it has to be freed
    // here.
    if (!o) return fail();
    if (arrows) Data(o)->mad_Flags |= KELADF_OWNACTIVESTATE;
    CycleData *d = Cy(cl, o);
    d->face = face;
    d->entries = entries;
    d->count = Count(entries);
    d->active = -1; // so that the first set shows the entry
    d->image = image;
    d->controlChar = UBYTE(tavro::GetTag(KELA_Area_ControlChar, 0, tags));
    d->ownEntries = own;
    // Goes through OM_SET and so through StoreTags, which needs the face, the entries and the
    // count filled in above. It also clamps a start value that is too large.
    SetOne(o, KELA_Cycle_Active, ULONG(active));
    // Keeps the rule that active is a valid index, should the set above not have reached
    // StoreTags.
    if (d->active < 0) {
        d->active = 0;
        SetFace(d, {{KELA_Text_Contents, ULONG(entries[0])}});
    }
    return reinterpret_cast<ULONG>(o);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *g = reinterpret_cast<opGet *>(msg);
    if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage)) return TRUE;
    // The control char is kept here as well; the group would ask its children first.
    if (g->opg_AttrID == KELA_Area_ControlChar) {
        // The storage pointer may be null; the attribute still counts as answered.
        if (g->opg_Storage) *g->opg_Storage = Cy(cl, obj)->controlChar;
        return TRUE;
    }
    if (g->opg_AttrID == KELA_Cycle_Active) {
        if (g->opg_Storage) *g->opg_Storage = ULONG(LONG(Cy(cl, obj)->active));
        return TRUE;
    }
    return kel::DoSuper(cl, obj, msg);
}

// Index -1 answers the number of entries, and other indices outside the list answer 0.
ULONG GetEntry(KELP_Class *cl, Object *obj, LONG index) {
    const CycleData *d = Cy(cl, obj);
    if (index == -1) return ULONG(d->count);
    if (index < 0 || index >= d->count) return 0;
    return reinterpret_cast<ULONG>(d->entries[index]);
}

void Look(Object *obj, bool selected) {
    TagItem tags[] = {{KELA_Group_Forward, 0}, {KELA_Area_Selected, selected}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, tags);
}

bool PointerInside(Object *obj) {
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    // There is no render info or window while the gadget isn't shown, and then the pointer counts
    // as outside.
    return ri && ri->Window && Inside(obj, ri->Window->MouseX, ri->Window->MouseY);
}

// The pop-up menu of all entries; true when one was shown.
bool HandlePop(KELP_Class *cl, Object *obj) {
    CycleData *d = Cy(cl, obj);
    const ULONG setting = Setting(obj, kPopupItem);
    // 0 turns the menu off, and 2 allows it from three entries on, where a click no longer reaches
    // the other entry in one step.
    if (setting == 0 || (setting == 2 && d->count <= 2)) return false;
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    if (!ri || !ri->Window) return false;
    const KEL_AreaData *a = Data(obj);
    LONG left = a->mad_Left;
    // The menu covers the face and leaves the image free: a gadget at 10 that is 100 wide, with an
    // image of 20, gives a menu at 30 that is 80 wide.
    if (d->image) left += Data(d->image)->mad_Width;
    const LONG width = a->mad_Left + a->mad_Width - left;
    // Gadget positions count from the window's corner, so the window's own position is added.
    const LONG x = left + ri->Window->LeftEdge;
    LONG y, placement, item;
    if (Setting(obj, kPopupPositionItem) == 0) {
        y = a->mad_Top + a->mad_Height + ri->Window->TopEdge;
        placement = 1;
        item = -1;
    } else {
        const KEL_AreaData *f = Data(d->face);
        // Lines up with the baseline of the face text: top 40, added top 3, baseline 11 and a
        // window at 100 give 40 + 3 - 1 + 11 + 100 = 153. The active entry goes along as the
        // menu's item.
        y = f->mad_Top + f->mad_AddTop - 1 + (f->mad_Font ? f->mad_Font->tf_Baseline : 0) + ri->Window->TopEdge;
        placement = 3;
        item = d->active;
    }
    Object *menu = KEL_NewObject("Flymenu.kel", kMenuApplication, ULONG(kel::ApplicationOf(obj)), kMenuOwner, ULONG(obj),
                                 kMenuWidth, ULONG(width), kMenuX, ULONG(x), kMenuXMode, 1, kMenuY, ULONG(y),
                                 kMenuPlacement, ULONG(placement), kMenuItem, ULONG(item), kMenuFlags, 0, kMenuStyle, 2,
                                 TAG_DONE);
    if (!menu) return false;
    const LONG count = LONG(kel::DoMethod(obj, KELM_Cycle_GetEntry, ULONG(-1)));
    constexpr ULONG kRecordWords = 7;
    // One record more than there are entries; MEMF_CLEAR leaves it zero, and it ends the list.
    auto *records = static_cast<ULONG *>(
        IExec->AllocVec(ULONG((count + 1) * kRecordWords * sizeof(ULONG)), MEMF_SHARED | MEMF_CLEAR));
    if (!records) {
        KEL_DisposeObject(menu);
        return false;
    }
    for (LONG i = 0; i < count; i++) {
        ULONG *r = records + i * kRecordWords;
        r[0] = 2;
        r[2] = reinterpret_cast<ULONG>(d->entries[i]);
        // The entry's index travels in the record and is read back from the chosen one as
        // chosen[5].
        r[5] = ULONG(i);
    }
    SetOne(menu, kMenuItems, ULONG(records));
    // Comes back when the menu is closed, with the chosen record or null. The index has to be read
    // before the records are freed.
    const auto *chosen = reinterpret_cast<const ULONG *>(kel::DoMethod(menu, kMenuRun, ULONG(ri->Window)));
    if (chosen) SetOne(obj, KELA_Cycle_Active, chosen[5]);
    IExec->FreeVec(records);
    // The pointer may have moved while the menu ran, so the state is read afresh for the wheel.
    d->inside = PointerInside(obj);
    KEL_DisposeObject(menu);
    return true;
}

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    CycleData *d = Cy(cl, obj);
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    LONG key = LONG(Word(msg, 2));
    ULONG result = 0;
    // The wheel is turned into the key numbers for previous and next, so both share the switch
    // below. It counts only while the pointer is over the gadget.
    if (const IntuiWheelData *wheel = WheelOf(im); wheel && d->inside) {
        if (wheel->WheelY < 0 || wheel->WheelX < 0) key = 2;
        else if (wheel->WheelY || wheel->WheelX) key = 3;
    }
    switch (key) {
    case 0:
        // Steps on when no menu could be shown, so the key has an effect either way.
        if (!HandlePop(cl, obj)) SetOne(obj, KELA_Cycle_Active, ULONG(kNext));
        result = 1;
        break;
    case 2: SetOne(obj, KELA_Cycle_Active, ULONG(kPrevious)), result = 1; break;
    case 3: SetOne(obj, KELA_Cycle_Active, ULONG(kNext)), result = 1; break;
    case 4:
    case 6: SetOne(obj, KELA_Cycle_Active, 0), result = 1; break;
    case 5:
    case 7: SetOne(obj, KELA_Cycle_Active, ULONG(d->count - 1)), result = 1; break;
    default: break;
    }
    // A key can come without a message, and a wheel message has been dealt with above; neither may
    // reach the button handling.
    if (!im || WheelOf(im)) return result;
    const bool inside = Inside(obj, im->MouseX, im->MouseY);
    const bool shift = im->Qualifier & kShiftQualifiers;
    if (d->pressed) {
        if (im->Class == IDCMP_MOUSEBUTTONS) {
            // The step happens on release and only over the gadget, so dragging off it before
            // letting go cancels the click. Other button events end the press without a step.
            if (im->Code == SELECTUP && inside) {
                SetOne(obj, KELA_Cycle_Active, ULONG(shift ? kPrevious : kNext));
                result = 1;
            }
            Look(obj, false);
            d->pressed = 0;
            d->inside = inside;
        } else if (im->Class == IDCMP_MOUSEMOVE) {
            Look(obj, inside);
            d->inside = inside;
            // Moves are claimed during a press; the selected look follows the pointer in and out
            // of the gadget.
            result = 1;
        } else {
            // Another event, such as the window going inactive, breaks off the press without a
            // step.
            Look(obj, false);
            d->inside = 0;
            d->pressed = 0;
        }
        return result;
    }
    switch (im->Class) {
    case IDCMP_MOUSEMOVE:
    case IDCMP_ACTIVEWINDOW: d->inside = inside; break;
    case IDCMP_RAWKEY:
        // A control char of 0 means none. Shift may be held with the char and turns the step
        // around.
        if (d->controlChar && KELP_IMsgToChar(im, 0, kShiftQualifiers) == LONG(d->controlChar)) {
            SetOne(obj, KELA_Cycle_Active, ULONG(shift ? kPrevious : kNext));
            result = 1;
        }
        break;
    case IDCMP_MOUSEBUTTONS:
        if (im->Code == SELECTDOWN && inside) {
            d->inside = 1;
            const KEL_AreaData *img = d->image ? Data(d->image) : nullptr;
            const bool onImage = img && im->MouseX >= img->mad_Left && im->MouseX < img->mad_Left + img->mad_Width;
            // A click on the image skips the menu and starts a press. Elsewhere the menu is tried
            // first, and in the arrow style, which has no image, that holds for the whole gadget.
            if (onImage || !HandlePop(cl, obj)) {
                Look(obj, true);
                d->pressed = 1;
            }
            result = 1;
        }
        break;
    }
    return result;
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    // The handler is added only once the superclass has succeeded, so a failed setup leaves
    // nothing linked in.
    if (!kel::DoSuper(cl, obj, msg)) return FALSE;
    CycleData *d = Cy(cl, obj);
    d->pressed = d->inside = 0;
    AddHandler(obj, cl, &d->handler, -1, KELEHF_ONLYWHENSHOWN, kEvents);
    return TRUE;
}

} // namespace

ULONG CycleGetSize() { return sizeof(CycleData); }

ULONG CycleDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: {
        // Read before the superclass disposes of the object, because the instance data is gone
        // afterwards. The block is freed last, as the face still holds pointers into it until
        // then.
        APTR own = Cy(cl, obj)->ownEntries;
        const ULONG result = kel::DoSuper(cl, obj, msg);
        if (own) IExec->FreeVec(own);
        return result;
    }
    // StoreTags must run first, so that the superclass gets the resolved index or the ignored tag.
    case OM_SET: StoreTags(Cy(cl, obj), TagsOf(msg)); return kel::DoSuper(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Cycle_GetEntry: return GetEntry(cl, obj, LONG(Word(msg, 1)));
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup:
        // Taken out before the superclass cleans up, the reverse of the order in Setup.
        RemHandler(obj, &Cy(cl, obj)->handler);
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    case KELM_Area_Import: return KELP_ImportNumber(obj, msg, KELA_Cycle_Active);
    case KELM_Area_Export: return KELP_ExportNumber(obj, msg, KELA_Cycle_Active);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
