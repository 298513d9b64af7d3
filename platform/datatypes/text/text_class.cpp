// "text.datatype": a text file read whole into the object's buffer. The class draws the
// records of its line list with their pens, styles and offsets, row by row from the top
// row shown. It lays out plain text itself (one record per line); a subclass that makes
// its own records (with its own memory) gets only the domain and the font from here.
#include "text_private.h"
#include <tavro/tagwalk.h>
#include <datatypes/textclass.h>
#include <dos/dos.h>
#include <graphics/gfxbase.h>
#include <graphics/rastport.h>
#include <interfaces/datatypes.h>
#include <intuition/gadgetclass.h>
#include <cstring>
#include <new>

namespace tavro::text {
namespace {

// Null until MakeTextClass has succeeded, so TextClass returns null before that.
IClass *gClass = nullptr;
// ReadText's ceiling, in bytes: a file of exactly 67108864 bytes is accepted and one byte more is
// refused.
constexpr ULONG kMaxText = 64u << 20;

// Per-object state, zeroed in New before use. Records made by PlainLayout point into buffer, so
// buffer must outlive them. font is closed on dispose only when ownFont is set; otherwise it is
// borrowed.
struct Instance {
    STRPTR buffer; // NUL-terminated copy of the text
    ULONG length;
    MinList lines;
    TextAttr attr;
    char fontName[64];
    TextFont *font;
    bool ownFont, wordWrap;
};

Instance *Of(IClass *cl, Object *o) { return static_cast<Instance *>(INST_DATA(cl, o)); }

// Builds an empty Exec list, in which head and tail point back into the header itself. The header
// must therefore stay where it is once initialised.
void InitList(MinList *l) {
    l->mlh_Head = reinterpret_cast<MinNode *>(&l->mlh_Tail);
    l->mlh_Tail = nullptr;
    l->mlh_TailPred = reinterpret_cast<MinNode *>(&l->mlh_Head);
}

// Frees each record with FreeVec, so it suits only lists filled by PlainLayout. The loop ends when
// the head is the list's own tail marker, whose successor is null; an empty list is left as it is.
void FreeOwnLines(Instance *d) {
    while (d->lines.mlh_Head->mln_Succ) {
        MinNode *n = d->lines.mlh_Head;
        IExec->Remove(reinterpret_cast<Node *>(n));
        IExec->FreeVec(n);
    }
}

// Returns 0 or a DOS error code. The file is gathered in a vector first because its size is not
// known beforehand, and buffer and length are set only once the whole file has been read.
LONG ReadText(BPTR fh, Instance *d) try {
    std::vector<char> text;
    char chunk[8192];
    for (;;) {
        const LONG n = IDOS->Read(fh, chunk, sizeof chunk);
        if (n < 0) return IDOS->IoErr();
        if (n == 0) break;
        if (text.size() + size_t(n) > kMaxText) return DTERROR_INVALID_DATA;
        text.insert(text.end(), chunk, chunk + n);
    }
    // The extra cleared byte supplies the final NUL, and it also gives an empty file a valid
    // one-byte buffer with length 0.
    d->buffer = static_cast<STRPTR>(IExec->AllocVec(ULONG(text.size() + 1), MEMF_CLEAR));
    if (!d->buffer) return ERROR_NO_FREE_STORE;
    if (!text.empty()) memcpy(d->buffer, text.data(), text.size());
    d->length = ULONG(text.size());
    return 0;
} catch (const std::bad_alloc &) {
    // Caught here rather than in Dispatcher, so that New gets an error code and can still dispose
    // of the half-built object.
    return ERROR_NO_FREE_STORE;
}

// The font asked for, or the system's.
bool OpenTheFont(Instance *d, const TagItem *tags) {
    const auto *attr = reinterpret_cast<const TextAttr *>(GetTag(DTA_TextAttr, 0, tags));
    // A font passed in ready opened wins over DTA_TextAttr and stays the caller's: ownFont remains
    // false.
    d->font = reinterpret_cast<TextFont *>(GetTag(DTA_TextFont, 0, tags));
    if (d->font) return true;
    if (attr && attr->ta_Name) {
        d->font = IGraphics->OpenFont(attr);
        d->ownFont = d->font != nullptr;
    }
    // Reached when no font was named or OpenFont failed. The default font was not opened here, so
    // it must not be closed either.
    if (!d->font) d->font = GraphicsBase()->DefaultFont;
    if (!d->font) return false;
    // Copies at most 63 characters; the last byte stays zero from New's memset and ends a longer
    // name. attr points at this copy, so it is valid for as long as the object.
    strncpy(d->fontName, d->font->tf_Message.mn_Node.ln_Name ? d->font->tf_Message.mn_Node.ln_Name : "", sizeof d->fontName - 1);
    d->attr = TextAttr{d->fontName, d->font->tf_YSize, d->font->tf_Style, d->font->tf_Flags};
    return true;
}

ULONG New(IClass *cl, Object *o, opSet *msg) {
    Object *obj = reinterpret_cast<Object *>(IIntuition->DoSuperMethodA(cl, o, reinterpret_cast<Msg>(msg)));
    if (!obj) return 0;
    Instance *d = Of(cl, obj);
    memset(d, 0, sizeof(*d));
    // Must follow the memset and precede every failure exit, because OM_DISPOSE may walk this
    // list.
    InitList(&d->lines);
    d->wordWrap = GetTag(TDTA_WordWrap, FALSE, msg->ops_AttrList) != 0;
    ULONG handle = 0, name = 0;
    IIntuition->GetAttr(DTA_Handle, obj, &handle);
    IIntuition->GetAttr(DTA_Name, obj, &name);
    LONG error = 0;
    if (handle) {
        error = ReadText(BPTR(handle), d);
    } else {
        // A text made in memory copies the buffer it is given.
        const auto *text = reinterpret_cast<const char *>(GetTag(TDTA_Buffer, 0, msg->ops_AttrList));
        const ULONG length = text ? GetTag(TDTA_BufferLen, ULONG(strlen(text)), msg->ops_AttrList) : 0;
        d->buffer = static_cast<STRPTR>(IExec->AllocVec(length + 1, MEMF_CLEAR));
        if (!d->buffer) error = ERROR_NO_FREE_STORE;
        else if (length) memcpy(d->buffer, text, length);
        d->length = length;
    }
    if (!error && !OpenTheFont(d, msg->ops_AttrList)) error = ERROR_NO_FREE_STORE;
    if (error) {
        // Starts disposal at this class, not at the object's true class, since a subclass has not
        // yet set up its own part when New fails. The error is set afterwards so that calls made
        // during disposal cannot replace it.
        IIntuition->CoerceMethod(cl, obj, OM_DISPOSE);
        IDOS->SetIoErr(error);
        return 0;
    }
    const TagItem own[] = {{DTA_ObjName, name ? reinterpret_cast<ULONG>(IDOS->FilePart(reinterpret_cast<STRPTR>(name))) : 0},
                           {DTA_VertUnit, d->font->tf_YSize},
                           {TAG_DONE, 0}};
    // Without a name the array is passed from its second entry, which leaves DTA_ObjName out
    // instead of setting it to null.
    IIntuition->SetSuperAttrsA(cl, obj, name ? own : own + 1);
    return reinterpret_cast<ULONG>(obj);
}

bool Get(Instance *d, ULONG attr, ULONG *store) {
    switch (attr) {
    case TDTA_Buffer: *store = reinterpret_cast<ULONG>(d->buffer); return true;
    case TDTA_BufferLen: *store = d->length; return true;
    // Hands out the list header itself, not a copy. This is how a subclass can reach the list that
    // Draw walks and put its own records there.
    case TDTA_LineList: *store = reinterpret_cast<ULONG>(&d->lines); return true;
    case TDTA_WordWrap: *store = d->wordWrap; return true;
    case DTA_TextAttr: *store = reinterpret_cast<ULONG>(&d->attr); return true;
    case DTA_TextFont: *store = reinterpret_cast<ULONG>(d->font); return true;
    default: return false;
    }
}

DTSpecialInfo *InfoOf(Object *o) { return static_cast<DTSpecialInfo *>(reinterpret_cast<Gadget *>(o)->SpecialInfo); }

const IBox *DomainOf(Object *o) {
    ULONG box = 0;
    IIntuition->GetAttr(DTA_Domain, o, &box);
    return reinterpret_cast<const IBox *>(box);
}

// One record per line of the buffer; carriage returns before a line end are left out.
ULONG PlainLayout(Instance *d, Object *o) {
    // Held exclusively for the whole rebuild, so that Draw, which takes the same lock shared,
    // cannot walk records while they are being freed or added.
    DTSpecialInfo *si = InfoOf(o);
    IExec->ObtainSemaphore(&si->si_Lock);
    FreeOwnLines(d);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    IGraphics->SetFont(&rp, d->font);
    LONG rows = 0, widest = 0;
    // For "a\n\nb" the starts are 0, 2 and 3, giving three rows with the middle one empty. For
    // "a\n" the next start equals the length, so a final newline adds no extra row.
    for (ULONG start = 0; start < d->length || (start == d->length && rows == 0 && d->length);) {
        ULONG end = start;
        while (end < d->length && d->buffer[end] != '\n') end++;
        ULONG shown = end;
        // Drops one carriage return at most: "ab\r\n" has end 3 and shown 2.
        if (shown > start && d->buffer[shown - 1] == '\r') shown--;
        auto *line = static_cast<Line *>(IExec->AllocVec(sizeof(Line), MEMF_CLEAR));
        if (line) {
            line->ln_Text = d->buffer + start;
            line->ln_TextLen = shown - start;
            // TextLength takes a 16-bit count, so only the first 65535 characters are measured.
            const ULONG count = std::min<ULONG>(line->ln_TextLen, 0xFFFF);
            line->ln_Width = UWORD(IGraphics->TextLength(&rp, line->ln_Text, UWORD(count)));
            line->ln_Height = d->font->tf_YSize;
            line->ln_Flags = LNF_LF;
            line->ln_FgPen = 1;
            line->ln_BgPen = 0;
            IExec->AddTail(reinterpret_cast<List *>(&d->lines), reinterpret_cast<Node *>(line));
            widest = std::max<LONG>(widest, line->ln_Width);
        }
        rows++;
        start = end + 1;
    }
    const IBox *box = DomainOf(o);
    si->si_VertUnit = d->font->tf_YSize;
    si->si_TotVert = rows;
    // Whole rows only: a box 203 high with a unit of 8 shows 25.
    si->si_VisVert = box ? box->Height / si->si_VertUnit : 0;
    si->si_HorizUnit = 1;
    si->si_TotHoriz = widest;
    si->si_VisHoriz = box ? box->Width : 0;
    IExec->ReleaseSemaphore(&si->si_Lock);
    // An empty text reports 1 to the caller although si_TotVert is 0.
    return ULONG(rows ? rows : 1);
}

// Draws the rows from the top one shown into the box, each record cut at its right edge.
ULONG Draw(Instance *d, Object *o, RastPort *rp, LONG x, LONG y, LONG w, LONG h, LONG topHoriz, LONG topVert) {
    if (!rp || w <= 0 || h <= 0) return 0;
    DTSpecialInfo *si = InfoOf(o);
    IExec->ObtainSemaphoreShared(&si->si_Lock);
    // Works on a copy, so the font, pens and draw mode set below do not alter the caller's
    // RastPort.
    RastPort own = *rp;
    IGraphics->SetFont(&own, d->font);
    IGraphics->SetAPen(&own, 0);
    IGraphics->SetDrMd(&own, JAM1);
    // Clears the whole box with pen 0 first, as the text drawn later covers only its own cells.
    IGraphics->FillRastRect(&own, WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1));
    const LONG unit = d->font->tf_YSize, shift = topHoriz * std::max<LONG>(si->si_HorizUnit, 1);
    LONG row = 0;
    for (MinNode *n = d->lines.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const Line *line = reinterpret_cast<const Line *>(n);
        const LONG top = y + (row - topVert) * unit;
        // Rows that would not fit completely are skipped. With y 10, h 20, unit 8 and topVert 3,
        // rows 3 and 4 land at 10 and 18; row 5 would end at 34, past 30.
        if (row >= topVert && top + unit <= y + h) {
            LONG left = x + line->ln_XOffset - shift;
            IGraphics->SetSoftStyle(&own, line->ln_Style, 0xFF);
            IGraphics->SetAPen(&own, ULONG(UBYTE(line->ln_FgPen)));
            IGraphics->SetBPen(&own, ULONG(UBYTE(line->ln_BgPen)));
            IGraphics->SetDrMd(&own, JAM2);
            // Characters wholly inside the box are drawn.
            for (ULONG k = 0; k < line->ln_TextLen; k++) {
                // Measured after SetSoftStyle, one character at a time, so each can be tested
                // against the box by itself.
                const LONG cw = IGraphics->TextLength(&own, line->ln_Text + k, 1);
                if (left >= x && left + cw <= x + w) {
                    IGraphics->Move(&own, WORD(left), WORD(top + d->font->tf_Baseline));
                    IGraphics->Text(&own, line->ln_Text + k, 1);
                }
                // Advances for undrawn characters too, which keeps the rest in place when the text
                // is scrolled sideways.
                left += cw;
                if (left >= x + w) break;
            }
        }
        // Only a record flagged LNF_LF ends a row, so several records with different pens, styles
        // or offsets can share one.
        if (line->ln_Flags & LNF_LF) row++;
    }
    IExec->ReleaseSemaphore(&si->si_Lock);
    return 1;
}

ULONG Dispatch(Hook *h, APTR object, APTR message) {
    // The cast works because the dispatcher hook is the first member of IClass.
    IClass *cl = reinterpret_cast<IClass *>(h);
    Object *o = static_cast<Object *>(object);
    Msg msg = static_cast<Msg>(message);
    // True only for objects made directly from this class, not from a subclass. OM_NEW is left out
    // because its object argument is a class pointer, not yet an object. This flag decides who
    // lays out the text and who owns the records.
    const bool exact = o && msg->MethodID != OM_NEW && OCLASS(o) == cl;
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, o, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: {
        Instance *d = Of(cl, o);
        // A running layout is stopped before the records it makes go.
        dtGeneral stop{DTM_REMOVEDTOBJECT, nullptr};
        // Sent to the object's true class, so a subclass sees it as well.
        IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&stop));
        // Records left by a subclass are the subclass's memory.
        if (exact) FreeOwnLines(d);
        if (d->ownFont) IGraphics->CloseFont(d->font);
        IExec->FreeVec(d->buffer);
        // Comes last because the superclass chain frees the object, and the instance data with it.
        return IIntuition->DoSuperMethodA(cl, o, msg);
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        if (Get(Of(cl, o), get->opg_AttrID, get->opg_Storage)) return TRUE;
        return IIntuition->DoSuperMethodA(cl, o, msg);
    }
    case OM_SET:
    case OM_UPDATE: {
        ULONG changed = IIntuition->DoSuperMethodA(cl, o, msg);
        const TagItem *wrap = FindTag(TDTA_WordWrap, reinterpret_cast<opSet *>(msg)->ops_AttrList);
        if (wrap) {
            Of(cl, o)->wordWrap = wrap->ti_Data != 0;
            // Reports a change whenever the tag is present, even if the value is the same as
            // before.
            changed = 1;
        }
        return changed;
    }
    case GM_LAYOUT: {
        const ULONG framed = IIntuition->DoSuperMethodA(cl, o, msg);
        if (!exact) return framed;
        // DoAsyncLayout has the layout done by another process, which sends DTM_ASYNCLAYOUT back
        // to this object; the records are therefore not ready when this returns.
        return framed + IDataTypes->DoAsyncLayout(o, reinterpret_cast<gpLayout *>(msg));
    }
    case DTM_PROCLAYOUT: {
        const ULONG framed = IIntuition->DoSuperMethodA(cl, o, msg);
        // Lays out at once in the calling process, unlike GM_LAYOUT.
        return exact ? PlainLayout(Of(cl, o), o) : framed;
    }
    // The superclass is not called here: GM_LAYOUT has already passed through it.
    case DTM_ASYNCLAYOUT: return exact ? PlainLayout(Of(cl, o), o) : 0;
    case DTM_DRAW: {
        auto *m = reinterpret_cast<dtDraw *>(msg);
        return Draw(Of(cl, o), o, m->dtd_RPort, m->dtd_Left, m->dtd_Top, m->dtd_Width, m->dtd_Height, m->dtd_TopHoriz,
                    m->dtd_TopVert);
    }
    case GM_RENDER: {
        auto *m = reinterpret_cast<gpRender *>(msg);
        const IBox *b = DomainOf(o);
        const DTSpecialInfo *si = InfoOf(o);
        // Without a domain there is nowhere to draw.
        if (!b) return 0;
        return Draw(Of(cl, o), o, m->gpr_RPort, b->Left, b->Top, b->Width, b->Height, si->si_TopHoriz, si->si_TopVert);
    }
    default: return IIntuition->DoSuperMethodA(cl, o, msg);
    }
}

// Memory the C++ containers cannot get makes a method fail, never the caller's task.
ULONG Dispatcher(Hook *h, APTR object, APTR message) {
    try {
        return Dispatch(h, object, message);
    } catch (const std::bad_alloc &) {
        IDOS->SetIoErr(ERROR_NO_FREE_STORE);
        return 0;
    }
}

} // namespace

IClass *MakeTextClass() {
    gClass = IIntuition->MakeClass(TEXTDTCLASS, DATATYPESCLASS, nullptr, sizeof(Instance), 0);
    if (!gClass) return nullptr;
    // The entry must be in place before AddClass makes the class public, since objects can be
    // created from then on.
    gClass->cl_Dispatcher.h_Entry = Dispatcher;
    IIntuition->AddClass(gClass);
    return gClass;
}

IClass *TextClass() { return gClass; }

} // namespace tavro::text
