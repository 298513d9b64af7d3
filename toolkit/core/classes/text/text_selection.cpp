// Text.kel's mouse selection: dragging over the text marks it with the engine's highlight
// codes, and releasing the button puts the marked characters on the clipboard as text.
#include "classes/text/text.h"
#include <devices/clipboard.h>
#include <devices/inputevent.h>
#include <intuition/intuition.h>
#include <cstring>
#include <kel/ids/area.h>

namespace kel::text {

namespace {

constexpr char kEsc = 27;
constexpr ULONG kSelectionEvents = IDCMP_MOUSEMOVE | IDCMP_INACTIVEWINDOW;
constexpr UWORD kSelectUp = SELECTDOWN | IECODE_UP_PREFIX;

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// Big-endian, as IFF lengths are, whatever the processor: 18 becomes 0, 0, 0, 18.
void PutLong(UBYTE *at, ULONG v) {
    at[0] = UBYTE(v >> 24), at[1] = UBYTE(v >> 16), at[2] = UBYTE(v >> 8), at[3] = UBYTE(v);
}

bool ClipWrite(IOClipReq *req, UWORD command, const void *data, ULONG length) {
    req->io_Command = command;
    req->io_Data = static_cast<STRPTR>(const_cast<void *>(data));
    req->io_Length = length;
    return IExec->DoIO(reinterpret_cast<IORequest *>(req)) == 0;
}

// The characters as the new clip of unit 0: an FTXT form with one CHRS chunk, padded to
// an even length. Nothing happens when the clipboard cannot be reached.
void CopyToClipboard(CONST_STRPTR chars, ULONG n) {
    MsgPort *port = IExec->CreateMsgPort();
    IOClipReq *req = port ? reinterpret_cast<IOClipReq *>(IExec->CreateIORequest(port, sizeof(IOClipReq))) : nullptr;
    if (req && IExec->OpenDevice(CLIPBOARDNAME, 0, reinterpret_cast<IORequest *>(req), 0) == 0) {
        UBYTE header[20];
        memcpy(header, "FORM", 4);
        // The form's length counts FTXT, CHRS, the chunk length and the padded characters, while
        // the chunk's own length is unpadded: five characters give 6 + 12 = 18 here and 5 below.
        PutLong(header + 4, ((n + 1) & ~1UL) + 12);
        memcpy(header + 8, "FTXTCHRS", 8);
        PutLong(header + 16, n);
        const UBYTE pad = 0;
        req->io_Offset = 0;
        req->io_ClipID = 0;
        // Each write goes on where the last one ended, and the update that completes the clip is
        // sent only when all of them worked.
        if (ClipWrite(req, CMD_WRITE, header, sizeof header) && ClipWrite(req, CMD_WRITE, chars, n) &&
            (!(n & 1) || ClipWrite(req, CMD_WRITE, &pad, 1)))
            ClipWrite(req, CMD_UPDATE, nullptr, 0);
        IExec->CloseDevice(reinterpret_cast<IORequest *>(req));
    }
    if (req) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(req));
    if (port) IExec->DeleteMsgPort(port);
}

// The character index of the contents under the window point (x, y).
LONG PositionToIndex(Object *obj, LONG x, LONG y) {
    const TextData *d = Data(obj);
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    if (ri->RastPort->Font != a->mad_Font) KELP_SetFont(ri->RastPort, a->mad_Font);
    const Inner in = InnerOf(obj);
    // A drag may leave the object, so the point is held inside the inner rectangle: in a width of
    // 50, offset 60 becomes 49 and -4 becomes 0.
    auto clamp = [](LONG v, LONG size) { return v < 0 ? 0 : v >= size ? (size > 0 ? size - 1 : 0) : v; };
    x = clamp(x - in.left, in.width);
    y = clamp(y - in.top, in.height);
    if (!d->fitMaxHeight) {
        LONG tw, th;
        Measure(obj, d->contents, &tw, &th);
        y -= CentredTop(in, th) - in.top;
    }
    const LONG index = KELP_TextOffset(ri, x, y, in.width, in.height, d->contents, LONG(strlen(d->contents)), d->preparse);
    return index < 0 ? 0 : index;
}

bool Inside(Object *obj, LONG x, LONG y) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    return x >= a->mad_Left && x < a->mad_Left + a->mad_Width && y >= a->mad_Top && y < a->mad_Top + a->mad_Height;
}

ULONG SelectDown(Object *obj, const IntuiMessage *im) {
    TextData *d = Data(obj);
    if (!d->contents || !Inside(obj, im->MouseX, im->MouseY)) return 0;
    // Anchor and end start equal, so a plain click selects nothing. Movement is asked for only
    // from here on, and the 1 returned below is the handler's only result other than 0.
    d->anchor = d->end = PositionToIndex(obj, im->MouseX, im->MouseY);
    d->handler.ehn_Events |= kSelectionEvents;
    return 1;
}

// A boundary right behind an engine code's ESC moves past the code letter.
LONG PastCode(CONST_STRPTR text, LONG at, LONG length) {
    // With an ESC at 0 and its letter at 1, boundary 1 becomes 2, so that an inserted highlight
    // code does not split the existing one.
    return at > 0 && at < length && text[at - 1] == kEsc ? at + 1 : at;
}

ULONG Drag(Object *obj, const IntuiMessage *im) {
    TextData *d = Data(obj);
    if (!d->contents || !d->contents[0]) return 0;
    CONST_STRPTR text = d->contents;
    const LONG length = LONG(strlen(text));
    d->end = PositionToIndex(obj, im->MouseX, im->MouseY);
    const bool forward = d->anchor <= d->end;
    LONG lo = forward ? d->anchor : d->end, hi = forward ? d->end : d->anchor;
    lo = lo > length ? length : lo;
    hi = hi > length ? length : hi;
    // Allocated once and refilled on each move: four code characters and the end make length + 5.
    // New contents drop the copy, so its size keeps matching the text.
    if (!d->marked && !(d->marked = static_cast<STRPTR>(KELP_AllocVec(ULONG(length) + 5)))) return 0;
    hi = PastCode(text, hi, length);
    lo = PastCode(text, lo, length);
    if (hi - lo < 1) return 0;
    // "abcdef" with lo 2 and hi 4 becomes ab ESC B cd ESC F ef.
    char *p = d->marked;
    memcpy(p, text, lo), p += lo;
    *p++ = kEsc, *p++ = 'B';
    memcpy(p, text + lo, hi - lo), p += hi - lo;
    *p++ = kEsc, *p++ = 'F';
    strcpy(p, text + hi);
    // The corrected boundaries go back in the direction of the drag: from 7 back to 3, anchor
    // stays 7 and end is 3, so the next move still turns around the anchor.
    d->anchor = forward ? lo : hi;
    d->end = forward ? hi : lo;
    kel::area::SetOne(obj, KELA_Area_DoubleBuffer, TRUE);
    KEL_Redraw(obj, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY);
    return 0;
}

} // namespace

void DropSelection(Object *obj, bool redraw) {
    TextData *d = Data(obj);
    const bool had = d->marked != nullptr;
    if (had) KELP_FreeVec(d->marked);
    d->marked = nullptr;
    // marked is NULL by now, so DrawText prints the plain contents; double buffering is switched
    // off only after this repaint.
    if (had && redraw) KEL_Redraw(obj, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY);
    kel::area::SetOne(obj, KELA_Area_DoubleBuffer, FALSE);
    d->handler.ehn_Events &= ~kSelectionEvents;
}

ULONG HandleSelectionEvent(Object *obj, Msg msg) {
    const IntuiMessage *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    if (!im) return 0;
    TextData *d = Data(obj);
    switch (im->Class) {
    case IDCMP_MOUSEBUTTONS:
        if (im->Code == SELECTDOWN) return SelectDown(obj, im);
        if (im->Code == kSelectUp) {
            const LONG lo = d->anchor < d->end ? d->anchor : d->end, hi = d->anchor < d->end ? d->end : d->anchor;
            // The characters come from contents, not from the marked copy, which would put the
            // highlight codes on the clipboard too. A click without a drag has no marked copy and
            // copies nothing.
            if (d->marked && d->contents && lo < hi) CopyToClipboard(d->contents + lo, ULONG(hi - lo));
            DropSelection(obj, true);
        }
        return 0;
    case IDCMP_MOUSEMOVE: return Drag(obj, im);
    case IDCMP_INACTIVEWINDOW: DropSelection(obj, true); return 0;
    default: return 0;
    }
}

} // namespace kel::text
