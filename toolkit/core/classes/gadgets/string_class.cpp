// String.kel: the single-line text entry. Its gadget is of a private subclass of the
// platform's "strgclass"; Gadget.kel puts it into the window. This file holds the private
// gadget class, creation and disposal, the attributes, the sizes, set-up and clean-up
// (pens and the font of secret input), the colours and the object state.
#include "classes/gadgets/string.h"
#include <kel/attribute_table.h>
#include "../../frame/utility_helpers.h"
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <intuition/classes.h>
#include <intuition/gadgetclass.h>
#include <intuition/sghooks.h>
#include <proto/graphics.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::area;

namespace {

// Carries the StringData address through the gadget's creation tags to MyStringDispatcher.
constexpr ULONG kStringRecordTag = 0x31215908; // the private gadget's String record
// Given instead of a text address by a caller that has changed the buffer itself and wants the
// contents announced.
constexpr ULONG kContentsFromBuffer = ~0u;     // KELA_String_Contents: report the buffer
constexpr WORD kDefaultMaxLen = 127;
// This is compared with the maximum length plus one: the default of 127 gives 128 and stays with
// the platform's buffers, while 128 gives 129 and gets a block of its own.
constexpr ULONG kPlatformBufferLimit = 128;    // buffer sizes the platform class keeps itself
constexpr ULONG kBackgroundPenItem = 132;      // then text, active background, active text
constexpr UBYTE kDesignedFont = 0x40;
constexpr WORD kNoLimit = 10000;

// One class serves the gadgets of all String objects. StringInit must have made it before New
// runs.
IClass *gMyStringClass = nullptr;

StringData *SData(KELP_Class *cl, Object *obj) { return static_cast<StringData *>(INST_DATA(cl, obj)); }
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// ---- the private gadget class ----

// Fills the margins between the object's inner frame and its gadget in the colour of
// the state the gadget goes into.
void FillMargins(StringData *d, GadgetInfo *gi, bool active) {
    RastPort *rp = gi ? IIntuition->ObtainGIRPort(gi) : nullptr;
    if (!rp) return;
    const KEL_AreaData *a = KEL_AREADATA(d->object);
    // g marks the gadget's box and f the frame's inside around it, both with inclusive corners.
    // With a left of 10, an added 4, a width of 100 and 8 taken off, gx0 is 14 and gx1 is 14 + 100
    // - 8 - 1 = 105; inner margins of 2 put fx0 at 12 and fx1 at 107.
    const LONG gx0 = a->mad_Left + a->mad_AddLeft, gy0 = a->mad_Top + a->mad_AddTop;
    const LONG gx1 = gx0 + a->mad_Width - a->mad_SubWidth - 1, gy1 = gy0 + a->mad_Height - a->mad_SubHeight - 1;
    const LONG fx0 = gx0 - a->mad_InnerLeft, fy0 = gy0 - a->mad_InnerTop;
    const LONG fx1 = gx1 + a->mad_InnerRight, fy1 = gy1 + a->mad_InnerBottom;
    IGraphics->SetAPen(rp, ULONG(active ? d->activeBackPen : d->inactiveBackPen) & 0xff);
    auto fill = [rp](LONG x0, LONG y0, LONG x1, LONG y1) {
        if (x0 <= x1 && y0 <= y1) IGraphics->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
    };
    // The left and right strips run the full height and take the corners, so the top and bottom
    // strips need to span just the gadget's width.
    if (a->mad_InnerLeft > 0) fill(fx0, fy0, gx0 - 1, fy1);
    if (a->mad_InnerRight > 0) fill(gx1 + 1, fy0, fx1, fy1);
    if (a->mad_InnerTop > 0) fill(gx0, fy0, gx1, gy0 - 1);
    if (a->mad_InnerBottom > 0) fill(gx0, gy1 + 1, gx1, fy1);
    IIntuition->ReleaseGIRPort(rp);
}

// The instance data of this class is a single word, the address of the StringData record, through
// which a change of the active state finds its way back to the String object.
ULONG MyStringDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: {
        // The superclass has to make the gadget first, since the word to fill lies inside it.
        // Without the tag the word becomes zero, which the activation branch checks for.
        const ULONG made = kel::DoSuper(cl, obj, msg);
        if (made)
            *static_cast<ULONG *>(INST_DATA(cl, reinterpret_cast<Object *>(made))) =
                tavro::GetTag(kStringRecordTag, 0, reinterpret_cast<opSet *>(msg)->ops_AttrList);
        return made;
    }
    case GM_GOACTIVE:
    case GM_GOINACTIVE: {
        auto *d = *static_cast<StringData **>(INST_DATA(cl, obj));
        if (d && d->object) {
            const bool active = msg->MethodID == GM_GOACTIVE;
            // The margins lie outside the gadget's box, so the platform's class doesn't paint
            // them. The new state is passed in because the superclass has not yet handled the
            // change.
            FillMargins(d, reinterpret_cast<GadgetInfo *>(Word(msg, 1)), active);
            // Intuition can call gadget methods from its input handling rather than the
            // application's own task, so the report is queued for the application instead of being
            // called directly.
            if (d->reportActive)
                kel::string::Push(d->object, {KELM_String_ActiveChanged, ULONG(active ? GM_GOACTIVE : GM_GOINACTIVE)});
        }
        return kel::DoSuper(cl, obj, msg);
    }
    default: return kel::DoSuper(cl, obj, msg);
    }
}

// ---- creation and disposal ----

// Writes a text into the buffer, cut to what fits, with the cursor after it and the
// display from its first character.
void WriteContents(StringData *d, CONST_STRPTR text) {
    StringInfo *si = kel::string::InfoOf(d);
    if (!text) text = "";
    size_t length = strlen(text);
    // maxLen counts the closing zero: with a maxLen of 5 at most 4 characters are kept. New makes
    // maxLen at least 1, so the limit can't go below zero.
    if (length > size_t(d->maxLen - 1)) length = size_t(d->maxLen - 1);
    memcpy(si->Buffer, text, length);
    si->Buffer[length] = 0;
    // The string gadget keeps its length and positions apart from the buffer, so they must be
    // changed together with the text.
    si->NumChars = WORD(length);
    si->BufferPos = si->NumChars;
    si->DispPos = 0;
}

// ---- attributes ----

StringData *StringOf(void *data) { return static_cast<StringData *>(data); }
// The text lives in the gadget and not in the record, so this may be used only once the gadget
// exists.
StringInfo *Info(void *data) { return kel::string::InfoOf(StringOf(data)); }
const StringInfo *Info(const void *data) { return kel::string::InfoOf(static_cast<const StringData *>(data)); }

// A number is held as its text.
void FormatNumber(char (&number)[32], ULONG v) { snprintf(number, sizeof number, "%ld", long(LONG(v))); }

// At creation the gadget is in no window yet, so the buffer is written directly, with no
// comparison and no redraw.
bool SetContentsAtCreation(Object *, void *data, ULONG v) {
    WriteContents(StringOf(data), reinterpret_cast<CONST_STRPTR>(v));
    return true;
}
bool SetIntegerAtCreation(Object *, void *data, ULONG v) {
    char number[32];
    FormatNumber(number, v);
    WriteContents(StringOf(data), number);
    return true;
}
bool SetBufferPosAtCreation(Object *, void *data, ULONG v) {
    Info(data)->BufferPos = WORD(v);
    return true;
}
bool SetDisplayPosAtCreation(Object *, void *data, ULONG v) {
    Info(data)->DispPos = WORD(v);
    return true;
}
// The buffer's own text is reported as it stands; the same text again is dropped.
UBYTE StoreContents(Object *, void *data, TagItem *t) {
    StringInfo *si = Info(data);
    if (t->ti_Data == kContentsFromBuffer) {
        // The marker is replaced in the tag itself, so that the superclass, which Set calls
        // afterwards, gets a real text address in its place.
        t->ti_Data = reinterpret_cast<ULONG>(si->Buffer);
        return kel::attr::NoRedraw;
    }
    CONST_STRPTR text = t->ti_Data ? reinterpret_cast<CONST_STRPTR>(t->ti_Data) : "";
    // Dropping an unchanged text also keeps the cursor where it is, because WriteContents would
    // move it to the end.
    if (!strcmp(text, si->Buffer)) return kel::attr::Drop;
    WriteContents(StringOf(data), text);
    return kel::attr::Update;
}
// A new number is set as its text, which notifies the contents too.
bool SetInteger(Object *obj, void *data, ULONG v) {
    // Numbers are compared, not texts: a buffer holding "007" already counts as 7 and keeps its
    // zeros.
    if (LONG(v) == LONG(atol(Info(data)->Buffer))) return false;
    char number[32];
    FormatNumber(number, v);
    // This goes through the object's own Set again, so StoreContents does the writing, the redraw
    // and the dropping of equal text.
    IIntuition->SetAttrs(obj, KELA_String_Contents, number, TAG_DONE);
    return true;
}
// Positions go to the gadget through its own attribute; the table entries add Update, so Set
// redraws the object afterwards.
template <ULONG gadgetTag> bool SetOnGadget(Object *, void *data, ULONG v) {
    IIntuition->SetAttrs(StringOf(data)->gadget, gadgetTag, v, TAG_DONE);
    return true;
}
bool SetControlChar(Object *, void *data, ULONG v) {
    StringOf(data)->controlChar = WORD(UBYTE(v));
    return true;
}

// The caller gets the address of the live buffer, not a copy. Its text changes with the next edit
// and the memory goes with the object.
bool GetBuffer(Object *, const void *data, ULONG *store) { return *store = reinterpret_cast<ULONG>(Info(data)->Buffer), true; }
// The number is read from the text on each call; text that doesn't begin with a number reads as 0.
bool GetInteger(Object *, const void *data, ULONG *store) { return *store = ULONG(atol(Info(data)->Buffer)), true; }
bool GetBufferPos(Object *, const void *data, ULONG *store) { return *store = ULONG(LONG(Info(data)->BufferPos)), true; }
bool GetDisplayPos(Object *, const void *data, ULONG *store) { return *store = ULONG(LONG(Info(data)->DispPos)), true; }
bool GetSelf(Object *obj, const void *, ULONG *store) { return *store = reinterpret_cast<ULONG>(obj), true; }

using kel::attr::Own;
// The maximum length is read before the gadget is made; creation writes the buffer
// directly, a set goes through the gadget.
constexpr kel::attr::Attribute kAttributes[] = {
    Own(KELA_String_Contents, kel::attr::I, SetContentsAtCreation, nullptr),
    Own(KELA_String_Contents, kel::attr::SG, nullptr, GetBuffer).WithStore(StoreContents),
    Own(KELA_String_Acknowledge, kel::attr::G, nullptr, GetBuffer),
    Own(KELA_String_Integer, kel::attr::I, SetIntegerAtCreation, nullptr),
    Own(KELA_String_Integer, kel::attr::SG, SetInteger, GetInteger),
    Own(KELA_String_BufferPos, kel::attr::I, SetBufferPosAtCreation, nullptr),
    Own(KELA_String_BufferPos, kel::attr::SG, SetOnGadget<STRINGA_BufferPos>, GetBufferPos, kel::attr::Update),
    Own(KELA_String_DisplayPos, kel::attr::I, SetDisplayPosAtCreation, nullptr),
    Own(KELA_String_DisplayPos, kel::attr::SG, SetOnGadget<STRINGA_DispPos>, GetDisplayPos, kel::attr::Update),
    Own(KELA_String_Object, kel::attr::G, nullptr, GetSelf),
    KEL_ATTR(KELA_String_MaxLen, StringData, maxLen, Word, G),
    KEL_ATTR(KELA_String_Format, StringData, format, Word, IG),
    KEL_ATTR(KELA_String_Secret, StringData, secret, Bool, IG),
    KEL_ATTR(KELA_String_AdvanceOnReturn, StringData, advanceOnReturn, Bool, ISG),
    KEL_ATTR(KELA_String_HookAlone, StringData, hookAlone, Bool, ISG),
    KEL_ATTR(KELA_String_EditHook, StringData, userEditHook, Long, ISG),
    KEL_ATTR(KELA_String_ReportActive, StringData, reportActive, Bool, ISG),
    KEL_ATTR(KELA_String_AttachedObject, StringData, attachedObject, Long, ISG),
    KEL_ATTR(KELA_String_PopObject, StringData, popObject, Long, IS),
    KEL_ATTR(KELA_String_Accept, StringData, accept, Long, ISG),
    KEL_ATTR(KELA_String_Reject, StringData, reject, Long, ISG),
    Own(KELA_Area_ControlChar, kel::attr::IS, SetControlChar, nullptr),
};

// The steps depend on each other: the superclass makes the object, the length decides the buffers,
// the gadget is made with both, and only then can the creation attributes be applied, because they
// write into the gadget's buffer.
ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG made = kel::DoSuper(cl, obj, msg);
    if (!made) return 0;
    Object *o = reinterpret_cast<Object *>(made);
    StringData *d = SData(cl, o);
    Data(o)->mad_Flags |= KELADF_CUSTOMBACKFILL | KELADF_OWNACTIVESTATE;
    d->object = o;
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    const LONG asked = LONG(tavro::GetTag(KELA_String_MaxLen, ULONG(kDefaultMaxLen), tags));
    // The upper limit of 0x7FFE leaves room for the one added below, so the count still fits a
    // signed 16-bit word.
    d->maxLen = WORD(asked < 1 ? 1 : asked > 0x7FFE ? 0x7FFE : asked);
    const ULONG n = ULONG(d->maxLen) + 1;
    // Longer texts get their own text, work and undo buffers in one block: buffers shared
    // between objects would carry one object's text (a secret one too) into another's.
    STRPTR text = nullptr, work = nullptr, undo = nullptr;
    if (n > kPlatformBufferLimit && (d->ownBuffer = static_cast<STRPTR>(KELP_AllocVec(3 * n)))) {
        // The block is cut in three equal parts: for a maximum of 200, n is 201 and the block 603
        // bytes, with the work buffer at 201 and the undo buffer at 402. Only ownBuffer is ever
        // freed.
        text = d->ownBuffer;
        work = d->ownBuffer + n;
        undo = d->ownBuffer + 2 * n;
    }
    d->editHook.h_Entry = StringEditFunc;
    d->editHook.h_SubEntry = nullptr;
    // The hook gets the record as its data, since one edit function serves every String object.
    d->editHook.h_Data = d;
    // The first two tags make Intuition report the gadget's press and release, which are the
    // gadget events Setup's handler asks for. A buffer that was not allocated turns its tag into
    // TAG_IGNORE.
    TagItem gadgetTags[] = {{GA_RelVerify, 1},
                            {GA_Immediate, 1},
                            {kStringRecordTag, reinterpret_cast<ULONG>(d)},
                            {STRINGA_EditHook, reinterpret_cast<ULONG>(&d->editHook)},
                            {STRINGA_MaxChars, ULONG(d->maxLen)},
                            {text ? ULONG(STRINGA_Buffer) : ULONG(TAG_IGNORE), reinterpret_cast<ULONG>(text)},
                            {work ? ULONG(STRINGA_WorkBuffer) : ULONG(TAG_IGNORE), reinterpret_cast<ULONG>(work)},
                            {undo ? ULONG(STRINGA_UndoBuffer) : ULONG(TAG_IGNORE), reinterpret_cast<ULONG>(undo)},
                            {TAG_DONE, 0}};
    d->gadget = static_cast<Gadget *>(IIntuition->NewObjectA(gMyStringClass, nullptr, gadgetTags));
    if (!d->gadget) {
        ULONG dispose[] = {OM_DISPOSE};
        // The method is forced onto this class because a subclass has not set up its own part yet
        // and must not see the disposal. Dispose copes with the missing gadget and frees the
        // buffers.
        IIntuition->CoerceMethodA(cl, o, reinterpret_cast<Msg>(dispose));
        return 0;
    }
    // This waits for the gadget, as the setters for contents and positions reach its string
    // information record.
    kel::attr::Apply(kAttributes, o, d, tags, kel::attr::I);
    // 1 centres the text and 2 puts it to the right; any other format leaves the gadget's own
    // default.
    if (d->format == 1 || d->format == 2)
        IIntuition->SetAttrs(d->gadget, STRINGA_Justification, d->format == 1 ? GACT_STRINGCENTER : GACT_STRINGRIGHT,
                             TAG_DONE);
    // The superclass learns of the gadget only when it is complete.
    IIntuition->SetAttrs(o, KELA_Gadget_Gadget, d->gadget, TAG_DONE);
    return made;
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    StringData *d = SData(cl, obj);
    // The gadget is missing here when New failed to make it. It goes before the buffers, since it
    // still points into them.
    if (d->gadget) IIntuition->DisposeObject(d->gadget);
    d->gadget = nullptr;
    if (d->ownBuffer) KELP_FreeVec(d->ownBuffer);
    d->ownBuffer = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    // The attributes are applied before the superclass sees the message, because StoreContents may
    // rewrite or drop the contents tag.
    const UBYTE takes = kel::attr::Apply(kAttributes, obj, SData(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList,
                                         kel::attr::S);
    // However many attributes ask for an update, there is one redraw.
    if (takes & kel::attr::Update) KEL_Redraw(obj, KELADF_DRAWUPDATE);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) { return kel::attr::Get(kAttributes, cl, obj, msg); }

// ---- sizes, set-up and clean-up ----

ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    KEL_MinMax *mm = reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
    const KEL_AreaData *a = Data(obj);
    const WORD fontHeight = a->mad_Font ? WORD(a->mad_Font->tf_YSize) : 0;
    // The superclass's width grows by 20 at least and 100 by default. The three heights all grow
    // by one font line, so the entry gains no room to stretch vertically.
    mm->MinWidth = WORD(mm->MinWidth + 20);
    mm->MaxWidth = kNoLimit;
    mm->DefWidth = WORD(mm->DefWidth + 100);
    mm->MinHeight = WORD(mm->MinHeight + fontHeight);
    mm->MaxHeight = WORD(mm->MaxHeight + fontHeight);
    mm->DefHeight = WORD(mm->DefHeight + fontHeight);
    return result;
}

// The font of secret input: every character one 8-pixel cell with a small dot in the
// middle. One block holds the font record, its tables and its glyph rows.
struct HiddenFont {
    // This must stay the first member: the rest of the class holds just the TextFont address, and
    // FreeHiddenFont frees the whole block by it.
    TextFont font;
    // Each table has two entries, one for character 0, the only one the font covers, and one for
    // the fallback glyph that stands in for every other character.
    ULONG charLoc[2];
    WORD charSpace[2];
    WORD charKern[2];
    UWORD rows[1];
};
constexpr char kHiddenFontName[] = "kelpasswd.font";

TextFont *MakeHiddenFont(UWORD height) {
    // The glyph rows follow the record in the same block, one 16-bit word per pixel line, so a
    // height of 8 adds 16 bytes. The cleared memory matters: it makes first and last character 0
    // and leaves the rows without a dot blank.
    const ULONG size = ULONG(offsetof(HiddenFont, rows)) + 2 * ULONG(height);
    auto *h = static_cast<HiddenFont *>(IExec->AllocVec(size, MEMF_CLEAR));
    if (!h) return nullptr;
    TextFont *f = &h->font;
    f->tf_Message.mn_Node.ln_Type = NT_FONT;
    f->tf_Message.mn_Node.ln_Name = const_cast<STRPTR>(kHiddenFontName);
    f->tf_YSize = height;
    f->tf_XSize = 8;
    f->tf_Baseline = UWORD(height > 2 ? height - 2 : 0);
    f->tf_Flags = kDesignedFont;
    f->tf_BoldSmear = 1;
    f->tf_Modulo = 2;
    h->charLoc[1] = 8; // the fallback glyph: bit 0, 8 wide; character 0 has no width
    h->charSpace[1] = 8;
    f->tf_CharLoc = h->charLoc;
    f->tf_CharSpace = h->charSpace;
    f->tf_CharKern = h->charKern;
    f->tf_CharData = h->rows;
    const UWORD dot[3] = {0x1000, 0x3800, 0x1000};
    for (int k = 0; k < 3; k++) {
        // The dot's three lines are put around the middle: a height of 8 gives rows 3, 4 and 5.
        // The check below drops lines that fall outside a very low font; a height of 1 keeps just
        // row 0.
        const LONG row = LONG(height / 2) - 1 + k;
        if (row >= 0 && row < LONG(height)) h->rows[row] = dot[k];
    }
    return f;
}

// Does nothing without a font, so Cleanup can call it for plain text too. CloseFont doesn't return
// the memory, which came from AllocVec.
void FreeHiddenFont(StringData *d) {
    if (!d->hiddenFont) return;
    IGraphics->CloseFont(d->hiddenFont);
    IExec->FreeVec(d->hiddenFont);
    d->hiddenFont = nullptr;
}

// Takes the render info from the object, so it is used only after the superclass's set-up.
LONG ObtainSettingPen(Object *obj, ULONG item) {
    return KEL_ObtainPen(Data(obj)->mad_RenderInfo, reinterpret_cast<CONST_STRPTR>(kel::area::ConfigItem(obj, item)), 0);
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    StringData *d = SData(cl, obj);
    KEL_RenderInfo *ri = reinterpret_cast<KEL_RenderInfo *>(Word(msg, 1));
    // The render info comes from the message because the superclass has not been set up yet. This
    // pen is needed early, for the background given to the superclass below.
    d->inactiveBackPen = KEL_ObtainPen(ri, reinterpret_cast<CONST_STRPTR>(kel::area::ConfigItem(obj, kBackgroundPenItem)), 0);
    // Only the low 16 bits are the pen's number; 300 would be cut to 255. The longest text is then
    // "2:p255", which fits the 8 bytes with its zero.
    LONG pen = d->inactiveBackPen & 0xffff;
    if (pen > 255) pen = 255;
    snprintf(d->backgroundSpec, sizeof d->backgroundSpec, "2:p%u", unsigned(UBYTE(pen)));
    IIntuition->SetAttrs(obj, KELA_Area_Background, d->backgroundSpec, TAG_DONE);
    if (!kel::DoSuper(cl, obj, msg)) {
        // After a failed set-up Cleanup isn't reached through this class, so the one pen obtained
        // so far is released here.
        KEL_ReleasePen(ri, d->inactiveBackPen);
        return FALSE;
    }
    const KEL_AreaData *a = Data(obj);
    d->hiddenFont = nullptr;
    if (d->secret) {
        // Secret text is never shown in the clear: without its font there is no set-up.
        d->hiddenFont = MakeHiddenFont(a->mad_Font ? a->mad_Font->tf_YSize : 8);
        if (!d->hiddenFont) {
            ULONG cleanup[] = {KELM_Area_Cleanup};
            // The superclass is already set up, so it must be cleaned up again. Calling this
            // class's own Cleanup would release three pens that have not been obtained yet.
            kel::DoSuper(cl, obj, reinterpret_cast<Msg>(cleanup));
            KEL_ReleasePen(ri, d->inactiveBackPen);
            return FALSE;
        }
    }
    d->inactiveTextPen = ObtainSettingPen(obj, kBackgroundPenItem + 1);
    d->activeBackPen = ObtainSettingPen(obj, kBackgroundPenItem + 2);
    d->activeTextPen = ObtainSettingPen(obj, kBackgroundPenItem + 3);
    // The gadget draws its text itself and takes its colours from here: the first entry of each
    // pair is the text, the second the background. The pens are cut to a byte, while the record
    // keeps the full values for their release.
    StringExtend *ex = kel::string::InfoOf(d)->Extension;
    ex->Pens[0] = UBYTE(d->inactiveTextPen);
    ex->Pens[1] = UBYTE(d->inactiveBackPen);
    ex->ActivePens[0] = UBYTE(d->activeTextPen);
    ex->ActivePens[1] = UBYTE(d->activeBackPen);
    // Secret input differs only in its font: the buffer holds the real text and the gadget draws a
    // dot for each character.
    IIntuition->SetAttrs(d->gadget, STRINGA_Font, d->hiddenFont ? d->hiddenFont : a->mad_Font, TAG_DONE);
    KEL_EventHandlerNode *n = &d->eventHandler;
    n->ehn_Priority = -2;
    n->ehn_Flags = KELEHF_ONLYWHENSHOWN;
    n->ehn_Object = obj;
    n->ehn_Class = cl;
    n->ehn_Events = IDCMP_RAWKEY | IDCMP_GADGETUP | IDCMP_GADGETDOWN;
    // The window keeps the address of the node inside this record, so the node must stay in place
    // until Cleanup removes it under the same condition.
    if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_AddEventHandler, n);
    return TRUE;
}

// Undoes Setup while the render info is still there, so the superclass comes last. The handler
// goes first to stop new events.
ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    StringData *d = SData(cl, obj);
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_RemEventHandler, &d->eventHandler);
    // Methods that Push has queued for this object are withdrawn, so that none arrives after the
    // clean-up.
    if (Object *app = kel::ApplicationOf(obj)) kel::DoMethod(app, KELM_Application_UnpushMethod, obj, 0, 0);
    // The gadget outlives this clean-up and still points to the hidden font, so it has to let go
    // of the font before the memory is freed.
    if (d->hiddenFont) IIntuition->SetAttrs(d->gadget, STRINGA_Font, nullptr, TAG_DONE);
    FreeHiddenFont(d);
    for (LONG pen : {d->inactiveBackPen, d->inactiveTextPen, d->activeBackPen, d->activeTextPen}) KEL_ReleasePen(ri, pen);
    return kel::DoSuper(cl, obj, msg);
}

// Paints the object's background in the colour of its present state, using the same pens as
// FillMargins, so a normal redraw matches what activation painted. The message brings inclusive
// corners, and an empty area is skipped.
ULONG Backfill(KELP_Class *cl, Object *obj, Msg msg) {
    const StringData *d = SData(cl, obj);
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    if (!ri || !ri->RastPort) return 0;
    // Intuition keeps this flag set on a string gadget while it is active.
    const bool active = d->gadget && (d->gadget->Flags & GFLG_SELECTED);
    IGraphics->SetAPen(ri->RastPort, ULONG(active ? d->activeBackPen : d->inactiveBackPen) & 0xff);
    const LONG x0 = LONG(Word(msg, 1)), y0 = LONG(Word(msg, 2)), x1 = LONG(Word(msg, 3)), y1 = LONG(Word(msg, 4));
    if (x0 <= x1 && y0 <= y1) IGraphics->FillRastRect(ri->RastPort, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
    return 0;
}

ULONG GoActive(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    // Notes whether the superclass accepted the activation; a refusal clears an older mark.
    SData(cl, obj)->activatedByToolkit = result ? 1 : 0;
    return result;
}

ULONG Export(KELP_Class *cl, Object *obj, Msg msg) {
    // Secret text stays out of the stored object states, which are plain files.
    if (SData(cl, obj)->secret) return 0;
    return KELP_ExportString(obj, msg, KELA_String_Contents);
}

} // namespace

namespace kel::string {

// There is no check for a missing gadget, so callers must come after its creation and before
// Dispose.
StringInfo *InfoOf(const StringData *d) { return static_cast<StringInfo *>(d->gadget->SpecialInfo); }

// Without an application the method is silently dropped.
void Push(Object *obj, std::initializer_list<ULONG> words) {
    Object *app = kel::ApplicationOf(obj);
    if (!app) return;
    // Three words of the array go to the queueing call itself, which leaves five for the method
    // and its arguments. The activation report uses two, so its count is 2.
    ULONG msg[8] = {KELM_Application_PushMethod, reinterpret_cast<ULONG>(obj), ULONG(words.size())};
    ULONG k = 3;
    for (ULONG w : words) msg[k++] = w;
    kel::DoMethodA(app, reinterpret_cast<Msg>(msg));
}

} // namespace kel::string

ULONG StringInit() {
    // The class is private, without a public name, and its instance data is just the one word for
    // the record's address.
    gMyStringClass = IIntuition->MakeClass(nullptr, reinterpret_cast<ClassID>("strgclass"), nullptr, sizeof(ULONG), 0);
    if (!gMyStringClass) return 0;
    // The hook entry adapts the platform's way of calling a dispatcher to MyStringDispatcher.
    gMyStringClass->cl_Dispatcher.h_Entry = kel::ClassDispatch<MyStringDispatcher>::HookEntry;
    gMyStringClass->cl_Dispatcher.h_SubEntry = nullptr;
    return 1;
}

void StringExit() {
    // Intuition refuses to free a class that still has objects, so all String objects must be gone
    // by now.
    if (gMyStringClass) IIntuition->FreeClass(gMyStringClass);
    gMyStringClass = nullptr;
}

ULONG StringGetSize() { return sizeof(StringData); }

// Methods without a case go on to the superclass. Import and Export name the contents attribute,
// so a restored text passes through the object's attributes.
ULONG StringDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_GoActive: return GoActive(cl, obj, msg);
    case KELM_Area_HandleEvent: return StringHandleEvent(cl, obj, msg);
    case KELM_Area_Backfill: return Backfill(cl, obj, msg);
    case KELM_Area_Import: return KELP_ImportString(obj, msg, KELA_String_Contents);
    case KELM_Area_Export: return Export(cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
