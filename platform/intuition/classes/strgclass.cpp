// String gadgets: the single-line editor that serves classic GTYP_STRGADGET records and
// "strgclass": cursor, insert and delete, undo, the right-command editing keys, the edit
// hook with its work record, and justification.
#include "../gadgets/gadget_private.h"
#include "../windows/paint.h"
#include "../windows/clip_text.h"
#include "../../exec/kernel.h"
#include "../../core/tagwalk.h"
#include <interfaces/keymap.h>
#include <devices/rawkeycodes.h>
#include <string.h>

namespace tavro {
namespace intuition {
namespace {

// Keys are turned into characters by the keymap library; it stays open once found.
KeymapIFace *Keymap() {
    // Both statics last for the life of the program, so the library and its interface are looked
    // up on the first call and handed out again afterwards.
    static KeymapIFace *keymap = nullptr;
    static bool tried = false;
    // The attempt is marked before its outcome is known. A failed lookup is therefore not repeated
    // on later keystrokes, and the log line appears once.
    if (!tried) {
        tried = true;
        if (Library *base = gIExec->OpenLibrary("keymap.library", 0)) {
            keymap = reinterpret_cast<KeymapIFace *>(gIExec->GetInterface(base, "main", 1, nullptr));
            // With no interface to use, the library would otherwise stay open for nothing.
            if (!keymap) gIExec->CloseLibrary(base);
        }
        if (!keymap) KernelLog("intuition: no keymap.library; string gadgets take no typed characters\n");
    }
    return keymap;
}

// Both conditions count: a flag on the gadget and a non-null Extension. Code that reads
// si->Extension goes through this check first, since the pointer means nothing while neither flag
// is set.
bool HasExtension(const Gadget *g, const StringInfo *si) {
    return si->Extension && ((g->Flags & GFLG_STRINGEXTEND) || (g->Activation & GACT_STRINGEXTEND));
}

// Computed afresh for each edit from the extension's InitialModes, with GACT_LONGINT added as
// SGM_LONGINT. An integer gadget without an extension thus gets the digit filter too.
ULONG ModesOf(const Gadget *g, const StringInfo *si) {
    ULONG modes = HasExtension(g, si) ? si->Extension->InitialModes : 0;
    if (g->Activation & GACT_LONGINT) modes |= SGM_LONGINT;
    return modes;
}

// Recounts from the buffer itself, since a program may have written to it directly. The count
// stops at MaxChars - 1, because MaxChars includes the terminator: MaxChars 5 gives at most 4,
// even if no zero byte is found.
WORD CountChars(const StringInfo *si) {
    if (!si->Buffer || si->MaxChars <= 0) return 0;
    WORD n = 0;
    while (n < si->MaxChars - 1 && si->Buffer[n]) n++;
    return n;
}

// A scratch rastport with the gadget's font, for measuring.
struct Measurer {
    // A copy, so changing its font or layer leaves the caller's rastport alone.
    RastPort rp;
    Measurer(const Gadget *g, const StringInfo *si, const GadgetInfo *gi) {
        if (gi && gi->gi_RastPort) rp = *gi->gi_RastPort;
        else Gfx()->InitRastPort(&rp);
        // Measuring draws nothing and needs no layer; the copy drops its pointer to the window's.
        rp.Layer = nullptr;
        // Must match the font StringRender selects, or the cursor and click positions would drift
        // away from the drawn characters.
        if (HasExtension(g, si) && si->Extension->Font) Gfx()->SetFont(&rp, si->Extension->Font);
    }
    LONG Width(CONST_STRPTR s, LONG n) { return n > 0 ? Gfx()->TextLength(&rp, s, UWORD(n)) : 0; }
    // At the end of the text there is no character, so a space stands in. This gives the cursor a
    // visible width there and makes ScrollToCursor keep room for it.
    LONG CharWidth(const StringInfo *si, LONG pos) {
        const char c = pos < si->NumChars ? si->Buffer[pos] : ' ';
        return Gfx()->TextLength(&rp, &c, 1);
    }
};

// The shown part of the text: from the display position, which keeps the cursor inside it
// while the gadget is being edited; a gadget at rest shows its text from where it was set
// (a new text from its start).
void ScrollToCursor(const Gadget *g, StringInfo *si, const GadgetInfo *gi, LONG width, bool editing) {
    // BufferPos may come from a program's tag or an edit hook, so it is brought into 0..NumChars
    // before it is used to index the buffer.
    if (si->BufferPos < 0) si->BufferPos = 0;
    if (si->BufferPos > si->NumChars) si->BufferPos = si->NumChars;
    // When editing, the first shown character may not lie right of the cursor; at rest the limit
    // is the end of the text.
    if (si->DispPos > (editing ? si->BufferPos : si->NumChars)) si->DispPos = editing ? si->BufferPos : si->NumChars;
    if (si->DispPos < 0) si->DispPos = 0;
    Measurer m(g, si, gi);
    // Drops characters from the left until the text before the cursor plus the cursor's own cell
    // fits. With 8-pixel characters, a width of 40 and the cursor at 6, DispPos goes from 0 to 2:
    // 4 * 8 + 8 = 40 fits. The loop ends at DispPos == BufferPos at the latest, even in a box
    // narrower than one character.
    while (editing && si->DispPos < si->BufferPos &&
           m.Width(si->Buffer + si->DispPos, si->BufferPos - si->DispPos) + m.CharWidth(si, si->BufferPos) > width)
        si->DispPos++;
    // Characters that fit from the first one shown.
    WORD count = 0;
    while (si->DispPos + count < si->NumChars && m.Width(si->Buffer + si->DispPos, count + 1) <= width) count++;
    // TextOffset and StringRender rely on this count, so this method has to run after a change to
    // the text or positions and before either of them.
    si->DispCount = count;
}

// Where the shown text starts in the box, by the gadget's justification.
LONG TextOffset(const Gadget *g, StringInfo *si, Measurer &m, LONG width) {
    // For example, text 40 wide in a box of 100 starts at 30 when centred and at 59 when
    // right-justified, which leaves one pixel free at the edge.
    const LONG tw = m.Width(si->Buffer + si->DispPos, si->DispCount);
    if (si->DispPos > 0 || si->DispCount < si->NumChars) return 0; // scrolled text stays left
    if (g->Activation & GACT_STRINGCENTER) return (width - tw) / 2;
    if (g->Activation & GACT_STRINGRIGHT) return width - tw - 1;
    return 0;
}

// The character position under x (relative to the gadget box).
WORD PositionAt(const Gadget *g, StringInfo *si, const GadgetInfo *gi, LONG x, LONG width) {
    Measurer m(g, si, gi);
    // Turns x from box-relative into text-relative, using the same offset as the drawing, so that
    // a click lands on the character seen there.
    x -= TextOffset(g, si, m, width);
    WORD pos = si->DispPos;
    while (pos < si->NumChars) {
        const LONG left = m.Width(si->Buffer + si->DispPos, pos - si->DispPos);
        const LONG cw = m.CharWidth(si, pos);
        // The boundary is the middle of each character, rounded up for odd widths. For a cell 8
        // wide starting at 0, x = 3 gives the position before it and x = 4 the one after. An x
        // left of the text yields DispPos; one beyond the end yields NumChars.
        if (x < left + cw / 2 + (cw & 1)) break;
        pos++;
    }
    return pos;
}

// Accepts leading spaces, one optional sign and digits, and sets ok only if there was a digit and
// nothing follows. "-12" gives -12 with ok; "12a" gives 12 without it; "-" and "" give 0 without
// it. Callers must look at ok before they trust the value.
LONG ParseLong(CONST_STRPTR s, bool *ok) {
    LONG v = 0;
    bool neg = false, digits = false;
    while (*s == ' ') s++;
    if (*s == '-' || *s == '+') neg = *s++ == '-';
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        digits = true;
    }
    *ok = digits && *s == 0;
    return neg ? -v : v;
}

// Calls the edit hook, if any, with the work record: it may change the edit.
void CallEditHook(const Gadget *g, StringInfo *si, SGWork *sgw, ULONG kind) {
    if (!HasExtension(g, si) || !si->Extension->EditHook || !si->Extension->EditHook->h_Entry) return;
    Hook *hook = si->Extension->EditHook;
    // The hook gets a pointer to the command word as its message, with the work record as its
    // object. Its return value is not used: it answers by changing the record, which Edit then
    // reads.
    ULONG message = kind;
    hook->h_Entry(hook, sgw, &message);
}

// Builds the edit a key does in the work buffer.
void EditForKey(const Gadget *g, const StringInfo *si, SGWork *w, const InputEvent *ie) {
    // Works on the work buffer and the record alone; si is only read. That lets the edit hook veto
    // or alter the result before Edit copies it into the gadget's buffer. EO_NOOP stands until a
    // case has done something.
    const UWORD code = ie->ie_Code, qual = ie->ie_Qualifier;
    const bool shift = qual & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT);
    const bool fixed = w->Modes & SGM_FIXEDFIELD;
    char *buf = w->WorkBuffer;
    w->EditOp = EO_NOOP;
    // Right-command with a key not listed here drops through to the ordinary keys below.
    if (qual & IEQUALIFIER_RCOMMAND) {
        switch (code) {
        case RAWKEY_Q: // back to the text as it was when editing began
            if (si->UndoBuffer) {
                // strncpy adds no terminator when the source fills the space, hence the explicit
                // zero on the next line. The undo buffer itself is left as it is, so the same key
                // works again after further typing.
                strncpy(buf, si->UndoBuffer, si->MaxChars - 1);
                buf[si->MaxChars - 1] = 0;
                w->NumChars = WORD(strlen(buf));
                w->BufferPos = si->UndoPos > w->NumChars ? w->NumChars : si->UndoPos;
                w->EditOp = EO_RESET;
            }
            return;
        case RAWKEY_X: // clear
            if (fixed) return;
            buf[0] = 0;
            w->NumChars = 0;
            w->BufferPos = 0;
            w->EditOp = EO_CLEAR;
            return;
        case RAWKEY_C: // the whole text to the clipboard
            if (!WriteClipText(buf, ULONG(w->NumChars))) w->Actions |= SGA_BEEP;
            w->EditOp = EO_NOOP;
            return;
        case RAWKEY_V: { // the clipboard's text in at the cursor, as far as it fits
            if (fixed) return;
            char clip[256];
            // The terminator needs one place: with MaxChars 20 and 15 characters present, room is
            // 4. A longer clip is cut to those 4 without a beep; the beep is for when nothing can
            // go in.
            const LONG room = si->MaxChars - 1 - w->NumChars;
            LONG n = LONG(ReadClipText(clip, sizeof(clip)));
            LONG keep = 0;
            // Filters in place, which works because keep cannot get ahead of k. It comes before
            // the limit to room, so that dropped characters use up none of the space.
            for (LONG k = 0; k < n; k++) // control characters (line ends) are not typed
                if (UBYTE(clip[k]) >= 0x20 && clip[k] != 0x7F) clip[keep++] = clip[k];
            n = keep < room ? keep : room;
            if (n <= 0) {
                w->Actions |= SGA_BEEP;
                return;
            }
            // Opens a gap of n bytes at the cursor. The + 1 carries the terminator along; memmove
            // is needed because source and target overlap.
            memmove(buf + w->BufferPos + n, buf + w->BufferPos, w->NumChars - w->BufferPos + 1);
            memcpy(buf + w->BufferPos, clip, n);
            w->NumChars = WORD(w->NumChars + n);
            w->BufferPos = WORD(w->BufferPos + n);
            w->EditOp = EO_BIGCHANGE;
            return;
        }
        default:
            break;
        }
    }
    switch (code) {
    case RAWKEY_CRSRLEFT:
        w->BufferPos = shift ? 0 : w->BufferPos > 0 ? WORD(w->BufferPos - 1) : 0;
        w->EditOp = EO_MOVECURSOR;
        return;
    case RAWKEY_CRSRRIGHT:
        w->BufferPos = shift ? w->NumChars : w->BufferPos < w->NumChars ? WORD(w->BufferPos + 1) : w->NumChars;
        w->EditOp = EO_MOVECURSOR;
        return;
    case RAWKEY_HOME:
        w->BufferPos = 0;
        w->EditOp = EO_MOVECURSOR;
        return;
    case RAWKEY_END:
        w->BufferPos = w->NumChars;
        w->EditOp = EO_MOVECURSOR;
        return;
    case RAWKEY_BACKSPACE: {
        // At the start of the text, or in a fixed field, the key does nothing and EditOp stays
        // EO_NOOP.
        if (fixed || w->BufferPos == 0) return;
        // With shift, everything left of the cursor goes. Without it, "abcd" with the cursor at 2
        // gives from = 1: "cd" and the terminator, 3 bytes, move down one, leaving "acd", NumChars
        // 3 and the cursor at 1.
        const WORD from = shift ? 0 : WORD(w->BufferPos - 1);
        memmove(buf + from, buf + w->BufferPos, w->NumChars - w->BufferPos + 1);
        w->NumChars = WORD(w->NumChars - (w->BufferPos - from));
        w->BufferPos = from;
        w->EditOp = EO_DELBACKWARD;
        return;
    }
    case RAWKEY_DEL: {
        if (fixed || w->BufferPos >= w->NumChars) return;
        // With shift, everything from the cursor on goes: for "abcd" at 1, to is 4, only the
        // terminator moves, and "a" is left with NumChars 4 - 3 = 1. The cursor stays put in
        // either case.
        const WORD to = shift ? w->NumChars : WORD(w->BufferPos + 1);
        memmove(buf + w->BufferPos, buf + to, w->NumChars - to + 1);
        w->NumChars = WORD(w->NumChars - (to - w->BufferPos));
        w->EditOp = EO_DELFORWARD;
        return;
    }
    case RAWKEY_RETURN:
    case RAWKEY_KP_ENTER:
        // Edit passes Code on as the termination value, so the caller can tell which key ended the
        // entry.
        w->Code = 0x0D;
        w->Actions |= SGA_END;
        w->EditOp = EO_ENTER;
        return;
    case RAWKEY_ESC: // ends the entry too; an edit hook tells it from Return by the raw code
        w->Code = 0x1B;
        w->Actions |= SGA_END;
        w->EditOp = EO_ENTER;
        return;
    case RAWKEY_TAB:
        // Without this flag Tab is treated as typed input below, where the control-character
        // filter drops it unless SGM_NOFILTER is set.
        if (g->Flags & GFLG_TABCYCLE) {
            w->Code = 0x09;
            w->Actions |= SGA_END | (shift ? SGA_PREVACTIVE : SGA_NEXTACTIVE);
            w->EditOp = EO_ENTER;
            return;
        }
        break;
    case RAWKEY_HELP:
        if (w->Modes & SGM_EXITHELP) {
            w->Code = RAWKEY_HELP;
            w->Actions |= SGA_END;
            w->EditOp = EO_ENTER;
            return;
        }
        break;
    default:
        break;
    }
    // Anything else types what the keymap says it types.
    char chars[4];
    KeymapIFace *km = Keymap();
    // A null map asks the keymap library for its default one.
    const struct KeyMap *map = (g->Activation & GACT_ALTKEYMAP) ? si->AltKeyMap : nullptr;
    const WORD n = km ? km->MapRawKey(ie, chars, sizeof(chars), map) : 0;
    // Only keys that give exactly one character are typed. Dead keys yield none, function keys a
    // sequence, and a sequence too long for chars yields -1.
    if (n != 1) return;
    const UBYTE c = UBYTE(chars[0]);
    w->Code = c;
    // Leaves out the two control ranges, 0x00-0x1F and 0x7F-0x9F. SGM_NOFILTER lets them in.
    const bool printable = (c >= 0x20 && c < 0x7F) || c >= 0xA0;
    if (!printable && !(w->Modes & SGM_NOFILTER)) return;
    // Looks at the character alone, not its place: "5-" passes here, and Edit's parse of the whole
    // text then marks it as a bad format.
    if ((w->Modes & SGM_LONGINT) && !((c >= '0' && c <= '9') || c == '-' || c == '+')) {
        w->EditOp = EO_BADFORMAT;
        w->Actions |= SGA_BEEP;
        return;
    }
    // Overwriting needs a character under the cursor. At the end of the text, replace mode goes on
    // to insert, while a fixed field, which may not grow, beeps below.
    const bool replace = (w->Modes & (SGM_REPLACE | SGM_FIXEDFIELD)) && w->BufferPos < w->NumChars;
    if (replace) {
        buf[w->BufferPos++] = char(c);
        w->EditOp = EO_REPLACECHAR;
        return;
    }
    if (fixed || w->NumChars >= si->MaxChars - 1) {
        w->Actions |= SGA_BEEP; // no room
        return;
    }
    // Moves the tail and its terminator up by one to free the cursor's place. The check above
    // guarantees that NumChars + 1 still fits in MaxChars with the terminator.
    memmove(buf + w->BufferPos + 1, buf + w->BufferPos, w->NumChars - w->BufferPos + 1);
    buf[w->BufferPos++] = char(c);
    w->NumChars++;
    w->EditOp = EO_INSERTCHAR;
}

// The work buffer an edit is built in.
STRPTR WorkBufferOf(const Gadget *g, StringInfo *si, StringState *st) {
    if (HasExtension(g, si) && si->Extension->WorkBuffer) return si->Extension->WorkBuffer;
    return st->ownWork;
}

void Beep(GadgetInfo *gi) { Self()->DisplayBeep(gi ? gi->gi_Screen : nullptr); }

// Runs one edit (a key, or a click at x) through the hook and applies it.
ULONG Edit(Gadget *g, StringInfo *si, StringState *st, GadgetInfo *gi, InputEvent *ie, LONG *term, bool click,
           LONG clickX) {
    STRPTR work = WorkBufferOf(g, si, st);
    if (!work || !si->Buffer) return GMR_MEACTIVE;
    // The program may have changed the buffer since the last key, so the length is taken anew
    // before copying.
    si->NumChars = CountChars(si);
    memcpy(work, si->Buffer, si->NumChars + 1);
    LONG bx, by, bw, bh;
    BoxOfGadget(g, gi, &bx, &by, &bw, &bh);
    SGWork w{};
    w.Gadget = g;
    w.StringInfo = si;
    w.WorkBuffer = work;
    w.PrevBuffer = si->Buffer;
    w.Modes = ModesOf(g, si);
    w.IEvent = ie;
    w.BufferPos = si->BufferPos;
    w.NumChars = si->NumChars;
    // The edit is applied unless the hook clears SGA_USE. In that case the gadget keeps its text,
    // cursor and number, although beep, end and reuse are still acted on.
    w.Actions = SGA_USE;
    w.LongInt = si->LongInt;
    w.GadgetInfo = gi;
    if (click) {
        w.BufferPos = PositionAt(g, si, gi, clickX, bw);
        w.EditOp = EO_MOVECURSOR;
    } else {
        EditForKey(g, si, &w, ie);
    }
    // Done before the hook, so that the hook sees the new number and may replace it. An entry such
    // as "-" does not parse yet: LongInt keeps its earlier value while the text is still accepted.
    // An empty text counts as 0.
    if (w.Modes & SGM_LONGINT) {
        bool ok = false;
        const LONG v = ParseLong(work, &ok);
        if (ok || w.NumChars == 0) w.LongInt = v;
        else if (w.EditOp != EO_BADFORMAT) w.EditOp = EO_BADFORMAT;
    }
    CallEditHook(g, si, &w, click ? SGH_CLICK : SGH_KEY);
    if (w.Actions & SGA_USE) {
        // The hook may have set any length, so it is forced into 0..MaxChars - 1 before the copy.
        // BufferPos is stored as it comes, and ScrollToCursor below brings it into range.
        if (w.NumChars < 0) w.NumChars = 0;
        if (w.NumChars > si->MaxChars - 1) w.NumChars = WORD(si->MaxChars - 1);
        memcpy(si->Buffer, work, w.NumChars);
        si->Buffer[w.NumChars] = 0;
        si->NumChars = w.NumChars;
        si->BufferPos = w.BufferPos;
        si->LongInt = w.LongInt;
    }
    if (w.Actions & SGA_BEEP) Beep(gi);
    // Must follow the store above, since it scrolls by the gadget's new text and cursor.
    ScrollToCursor(g, si, gi, bw, true);
    RedrawGadget(g, gi, GREDRAW_UPDATE);
    if (w.Actions & SGA_END) {
        // Written only when the entry ends, and only if the caller gave a place for it.
        if (term) *term = w.Code;
        // GMR_VERIFY is what makes StringDispatcher send its notification, so this is the path for
        // a confirmed entry. The flags for the next or previous gadget come from Tab or from the
        // hook.
        ULONG r = GMR_NOREUSE | GMR_VERIFY;
        if (w.Actions & SGA_NEXTACTIVE) r |= GMR_NEXTACTIVE;
        if (w.Actions & SGA_PREVACTIVE) r |= GMR_PREVACTIVE;
        if (w.Actions & SGA_REUSE) r = (r & ~GMR_NOREUSE) | GMR_REUSE;
        return r;
    }
    // A hook can stop the editing this way without confirming: the event is passed on and
    // GMR_VERIFY is not set.
    if (w.Actions & SGA_REUSE) return GMR_REUSE;
    return GMR_MEACTIVE;
}

// mx and my are relative to the gadget's box, so only its size matters. The right and lower bounds
// are exclusive.
bool InsideBox(const Gadget *g, const GadgetInfo *gi, WORD mx, WORD my) {
    LONG bx, by, bw, bh;
    BoxOfGadget(g, gi, &bx, &by, &bw, &bh);
    return mx >= 0 && my >= 0 && mx < bw && my < bh;
}

} // namespace

// Makes the work buffer once and keeps it at that size. A state that goes on to another StringInfo
// needs StringFreeBuffers first, so that the buffer fits the new MaxChars.
bool StringPrepareBuffers(StringInfo *si, StringState *st) {
    if (si->MaxChars <= 0) return false;
    if (!st->ownWork) st->ownWork = static_cast<STRPTR>(gIExec->AllocVec(si->MaxChars + 1, MEMF_CLEAR));
    return st->ownWork != nullptr;
}

// Frees only what the state owns; buffers supplied by the caller are not touched. FreeVec accepts
// null, and clearing the pointers makes a second call harmless.
void StringFreeBuffers(StringInfo *, StringState *st) {
    gIExec->FreeVec(st->ownWork);
    gIExec->FreeVec(st->ownUndo);
    st->ownWork = st->ownUndo = nullptr;
}

// Not a pure drawing step: it recounts the text and may move the scroll position in si, so text
// that a program put into the buffer appears correctly.
void StringRender(Gadget *g, StringInfo *si, StringState *st, RastPort *rp, GadgetInfo *gi) {
    LONG bx, by, bw, bh;
    BoxOfGadget(g, gi, &bx, &by, &bw, &bh);
    if (bw <= 0 || bh <= 0 || !si->Buffer) return;
    const DrawInfo *dri = DrawInfoOf(g, gi);
    si->NumChars = CountChars(si);
    ScrollToCursor(g, si, gi, bw, st->active);
    UWORD fg = PenOf(dri, TEXTPEN), bg = PenOf(dri, BACKGROUNDPEN);
    if (HasExtension(g, si)) {
        // With an extension its pens take over from the screen's: the first is the text, the
        // second the background, with a separate pair while editing.
        const UBYTE *pens = st->active ? si->Extension->ActivePens : si->Extension->Pens;
        fg = pens[0];
        bg = pens[1];
    }
    RastPortState keep(rp);
    TextFont *oldFont = rp->Font;
    if (HasExtension(g, si) && si->Extension->Font) Gfx()->SetFont(rp, si->Extension->Font);
    FillBox(rp, bx, by, bx + bw - 1, by + bh - 1, bg);
    Measurer m(g, si, gi);
    const LONG x0 = bx + TextOffset(g, si, m, bw);
    // Centres the font's height, then goes down to its baseline: in a box 14 high with a font of
    // height 8 and baseline 6, that is (14 - 8) / 2 + 6 = 9 below the top.
    const LONG baseline = by + (bh - rp->TxHeight) / 2 + rp->TxBaseline;
    Gfx()->SetAPen(rp, fg);
    // The background has been filled already, so only the character shapes are drawn.
    Gfx()->SetDrMd(rp, JAM1);
    Gfx()->Move(rp, WORD(x0), WORD(baseline));
    if (si->DispCount > 0) Gfx()->Text(rp, si->Buffer + si->DispPos, UWORD(si->DispCount));
    if (st->active) {
        // The cursor is the character cell under it, inverted.
        const LONG cx = x0 + m.Width(si->Buffer + si->DispPos, si->BufferPos - si->DispPos);
        const LONG cw = m.CharWidth(si, si->BufferPos);
        const LONG top = by + (bh - rp->TxHeight) / 2;
        // Drawn after the text, because it inverts the pixels already there. At the end of the
        // text it inverts a space's width of background.
        ComplementBox(rp, cx, top, cx + cw - 1, top + rp->TxHeight - 1);
    }
    if (HasExtension(g, si) && si->Extension->Font && oldFont) Gfx()->SetFont(rp, oldFont);
    if (g->Flags & GFLG_DISABLED) GhostBox(rp, bx, by, bx + bw - 1, by + bh - 1, PenOf(dri, BLOCKPEN));
}

// Starts an edit session. It refuses with GMR_NOREUSE, before changing any state, if there is no
// text buffer or no work buffer can be had.
ULONG StringGoActive(Gadget *g, StringInfo *si, StringState *st, GadgetInfo *gi, InputEvent *ie, LONG *term, WORD mx,
                     WORD my) {
    if (!si->Buffer || si->MaxChars <= 0) return GMR_NOREUSE;
    if (!WorkBufferOf(g, si, st) && !StringPrepareBuffers(si, st)) return GMR_NOREUSE;
    st->active = TRUE;
    g->Flags |= GFLG_SELECTED; // while it takes the keys
    si->NumChars = CountChars(si);
    if (si->BufferPos > si->NumChars) si->BufferPos = si->NumChars;
    // What undo goes back to.
    if (si->UndoBuffer) {
        // Taken before a click moves the cursor, so undo restores the earlier cursor position as
        // well. The undo buffer must be as large as the text buffer.
        memcpy(si->UndoBuffer, si->Buffer, si->NumChars + 1);
        si->UndoPos = si->BufferPos;
    }
    // A click also sets the cursor, and Edit does the redraw. Activation by other means keeps the
    // old cursor position and only redraws.
    if (ie && ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == SELECTDOWN)
        return Edit(g, si, st, gi, ie, term, true, mx);
    (void)my;
    RedrawGadget(g, gi, GREDRAW_UPDATE);
    return GMR_MEACTIVE;
}

ULONG StringHandleInput(Gadget *g, StringInfo *si, StringState *st, GadgetInfo *gi, InputEvent *ie, LONG *term,
                        WORD mx, WORD my) {
    if (!st->active) return GMR_NOREUSE;
    if (!ie) return GMR_MEACTIVE;
    switch (ie->ie_Class) {
    case IECLASS_RAWMOUSE:
        if (ie->ie_Code == SELECTDOWN) {
            // A click elsewhere ends the edit and goes on to the window.
            if (!InsideBox(g, gi, mx, my)) return GMR_REUSE;
            return Edit(g, si, st, gi, ie, term, true, mx);
        }
        if (ie->ie_Code == MENUDOWN) return GMR_REUSE;
        return GMR_MEACTIVE;
    case IECLASS_RAWKEY:
        // Releases and bare qualifier keys edit nothing and are kept from the edit hook.
        if (ie->ie_Code & IECODE_UP_PREFIX) return GMR_MEACTIVE;
        if (ie->ie_Code >= RAWKEY_LSHIFT && ie->ie_Code <= RAWKEY_RCOMMAND) return GMR_MEACTIVE;
        return Edit(g, si, st, gi, ie, term, false, 0);
    default:
        return GMR_MEACTIVE;
    }
}

void StringGoInactive(Gadget *g, StringInfo *si, StringState *st, GadgetInfo *gi) {
    // Cleared before the redraw, so that StringRender leaves out the cursor and uses the resting
    // pens.
    st->active = FALSE;
    g->Flags &= ~GFLG_SELECTED;
    if (g->Activation & GACT_LONGINT) {
        bool ok = false;
        const LONG v = ParseLong(si->Buffer, &ok);
        // Text that does not parse leaves the last good number in place.
        if (ok) si->LongInt = v;
    }
    RedrawGadget(g, gi, GREDRAW_UPDATE);
}

namespace {

// ---- strgclass ----

struct StringData {
    StringInfo info;
    StringExtend extend;
    StringState state;
    STRPTR ownBuffer; // when the caller gave no buffer
};

// Copies the text, cut to MaxChars - 1 characters; null counts as empty. The cursor is pulled back
// if the new text is shorter, and the view returns to the start.
void WriteText(StringInfo *si, CONST_STRPTR text) {
    if (!si->Buffer || si->MaxChars <= 0) return;
    strncpy(si->Buffer, text ? text : "", si->MaxChars - 1);
    si->Buffer[si->MaxChars - 1] = 0;
    si->NumChars = CountChars(si);
    if (si->BufferPos > si->NumChars) si->BufferPos = si->NumChars;
    si->DispPos = 0;
}

// Writes the digits from the end of text backwards: -42 puts down '2', '4', then '-'. The longest
// case, -2147483648, takes 11 characters and a terminator, which fits in 16.
void WriteLong(StringInfo *si, LONG v) {
    char text[16];
    char *p = text + sizeof(text) - 1;
    *p = 0;
    const bool neg = v < 0;
    // Negating as unsigned avoids overflow for the lowest value, which has no positive counterpart
    // in LONG.
    ULONG u = neg ? 0u - ULONG(v) : ULONG(v);
    // The body runs at least once, so 0 becomes "0" and not an empty text.
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (neg) *--p = '-';
    si->LongInt = v;
    WriteText(si, p);
}

void SetModeBit(ULONG *modes, ULONG bit, ULONG on) { *modes = on ? *modes | bit : *modes & ~bit; }

// Applies the string attributes (not the buffers, which only creation sets); true when
// the gadget looks different.
bool SetStringAttrs(Gadget *g, StringData *d, const TagItem *tags) {
    StringInfo *si = &d->info;
    StringExtend *ex = &d->extend;
    bool changed = false;
    // Tags take effect in list order. A STRINGA_DispPos ahead of STRINGA_TextVal is lost, as
    // WriteText resets it, and STRINGA_EditModes overwrites mode bits set by single-mode tags
    // before it.
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case STRINGA_BufferPos: si->BufferPos = WORD(v); changed = true; break;
        case STRINGA_DispPos: si->DispPos = WORD(v); changed = true; break;
        case STRINGA_AltKeyMap:
            si->AltKeyMap = reinterpret_cast<KeyMap *>(v);
            g->Activation = v ? g->Activation | GACT_ALTKEYMAP : g->Activation & ~GACT_ALTKEYMAP;
            break;
        case STRINGA_Font: ex->Font = reinterpret_cast<TextFont *>(v); changed = true; break;
        // The low byte is the text pen, the next one the background: 0x0201 means pen 1 on pen 2.
        case STRINGA_Pens: ex->Pens[0] = UBYTE(v); ex->Pens[1] = UBYTE(v >> 8); changed = true; break;
        case STRINGA_ActivePens: ex->ActivePens[0] = UBYTE(v); ex->ActivePens[1] = UBYTE(v >> 8); changed = true; break;
        case STRINGA_EditHook: ex->EditHook = reinterpret_cast<Hook *>(v); break;
        case STRINGA_EditModes: ex->InitialModes = v; break;
        case STRINGA_ReplaceMode: SetModeBit(&ex->InitialModes, SGM_REPLACE, v); break;
        case STRINGA_FixedFieldMode: SetModeBit(&ex->InitialModes, SGM_FIXEDFIELD, v); break;
        case STRINGA_NoFilterMode: SetModeBit(&ex->InitialModes, SGM_NOFILTER, v); break;
        case STRINGA_ExitHelp: SetModeBit(&ex->InitialModes, SGM_EXITHELP, v); break;
        case STRINGA_Justification:
            // Both bits are cleared first, so a new justification replaces the old one; with
            // neither bit given, the text is left-aligned.
            g->Activation = UWORD((g->Activation & ~(GACT_STRINGCENTER | GACT_STRINGRIGHT)) |
                                  (v & (GACT_STRINGCENTER | GACT_STRINGRIGHT)));
            changed = true;
            break;
        case STRINGA_TextVal: WriteText(si, reinterpret_cast<CONST_STRPTR>(v)); changed = true; break;
        case STRINGA_LongVal:
            // Setting a number turns the gadget into an integer gadget, with the digit filter and
            // parsing that go with it.
            g->Activation |= GACT_LONGINT;
            WriteLong(si, LONG(v));
            changed = true;
            break;
        default: break;
        }
    }
    return changed;
}

ULONG StringDispatcher(Hook *h, APTR o, APTR m) {
    IClass *cl = ClassOf(h);
    Msg msg = AsMsg(m);
    switch (msg->MethodID) {
    case OM_NEW: {
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        APTR obj = reinterpret_cast<APTR>(SuperMethod(cl, o, m));
        if (!obj) return 0;
        auto *d = static_cast<StringData *>(INST_DATA(cl, obj));
        Gadget *g = GadgetOf(obj);
        StringInfo *si = &d->info;
        const ULONG maxChars = GetTag(STRINGA_MaxChars, SG_DEFAULTMAXCHARS, tags);
        // Kept within 1..32767 so that it fits a WORD and leaves room for a terminator: 0 becomes
        // 1, and 40000 becomes 32767.
        si->MaxChars = WORD(maxChars < 1 ? 1 : maxChars > 0x7FFF ? 0x7FFF : maxChars);
        // Buffers given by the caller must hold MaxChars bytes and outlive the object, because
        // only their addresses are kept.
        si->Buffer = reinterpret_cast<STRPTR>(GetTag(STRINGA_Buffer, 0, tags));
        si->UndoBuffer = reinterpret_cast<STRPTR>(GetTag(STRINGA_UndoBuffer, 0, tags));
        d->extend.WorkBuffer = reinterpret_cast<STRPTR>(GetTag(STRINGA_WorkBuffer, 0, tags));
        // The buffers the caller leaves out are the gadget's own.
        if (!si->Buffer) si->Buffer = d->ownBuffer = static_cast<STRPTR>(gIExec->AllocVec(si->MaxChars + 1, MEMF_CLEAR));
        if (!si->UndoBuffer) si->UndoBuffer = d->state.ownUndo = static_cast<STRPTR>(gIExec->AllocVec(si->MaxChars + 1, MEMF_CLEAR));
        const bool work = d->extend.WorkBuffer || StringPrepareBuffers(si, &d->state);
        if (!si->Buffer || !si->UndoBuffer || !work) {
            // Sent to this class by way of cl, because a subclass has not set up its own data yet.
            // The OM_DISPOSE case then frees whichever buffers were obtained.
            Self()->CoerceMethod(cl, static_cast<Object *>(obj), OM_DISPOSE);
            return 0;
        }
        const DrawInfo *dri = DrawInfoOf(g, nullptr);
        // Defaults go in before SetStringAttrs, so that pen tags in the creation list override
        // them.
        d->extend.Pens[0] = UBYTE(PenOf(dri, TEXTPEN));
        d->extend.Pens[1] = UBYTE(PenOf(dri, BACKGROUNDPEN));
        d->extend.ActivePens[0] = UBYTE(PenOf(dri, TEXTPEN));
        d->extend.ActivePens[1] = UBYTE(PenOf(dri, BACKGROUNDPEN));
        si->Extension = &d->extend;
        // HasExtension needs this flag as well as the pointer; without it the pens, font, modes
        // and hook would be ignored.
        g->Flags |= GFLG_STRINGEXTEND;
        g->SpecialInfo = si;
        si->NumChars = CountChars(si);
        SetStringAttrs(g, d, tags);
        return reinterpret_cast<ULONG>(obj);
    }
    case OM_DISPOSE: {
        auto *d = static_cast<StringData *>(INST_DATA(cl, o));
        // The buffers are released before the superclass runs, because it frees the object that
        // holds their pointers.
        StringFreeBuffers(&d->info, &d->state);
        gIExec->FreeVec(d->ownBuffer);
        d->ownBuffer = nullptr;
        return SuperMethod(cl, o, m);
    }
    case OM_SET:
    case OM_UPDATE: {
        auto *set = reinterpret_cast<opSet *>(msg);
        auto *d = static_cast<StringData *>(INST_DATA(cl, o));
        ULONG result = SuperMethod(cl, o, m);
        // A change seen by either the superclass or this class leads to one redraw. A new hook,
        // keymap or edit mode does not count, as it alters nothing visible.
        if (SetStringAttrs(GadgetOf(o), d, set->ops_AttrList)) result = 1;
        if (result) RedrawGadget(GadgetOf(o), set->ops_GInfo, GREDRAW_UPDATE);
        return result;
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        auto *d = static_cast<StringData *>(INST_DATA(cl, o));
        const StringInfo *si = &d->info;
        switch (get->opg_AttrID) {
        // Hands out the live buffer, not a copy: the contents change with further edits, and the
        // pointer is valid only as long as the buffer.
        case STRINGA_TextVal: *get->opg_Storage = reinterpret_cast<ULONG>(si->Buffer); return TRUE;
        case STRINGA_LongVal: *get->opg_Storage = ULONG(si->LongInt); return TRUE;
        case STRINGA_Buffer: *get->opg_Storage = reinterpret_cast<ULONG>(si->Buffer); return TRUE;
        case STRINGA_UndoBuffer: *get->opg_Storage = reinterpret_cast<ULONG>(si->UndoBuffer); return TRUE;
        case STRINGA_MaxChars: *get->opg_Storage = ULONG(si->MaxChars); return TRUE;
        case STRINGA_BufferPos: *get->opg_Storage = ULONG(LONG(si->BufferPos)); return TRUE;
        case STRINGA_DispPos: *get->opg_Storage = ULONG(LONG(si->DispPos)); return TRUE;
        case STRINGA_EditHook: *get->opg_Storage = reinterpret_cast<ULONG>(d->extend.EditHook); return TRUE;
        default: return SuperMethod(cl, o, m);
        }
    }
    case GM_RENDER: {
        auto *r = reinterpret_cast<gpRender *>(msg);
        auto *d = static_cast<StringData *>(INST_DATA(cl, o));
        if (r->gpr_RPort) StringRender(GadgetOf(o), &d->info, &d->state, r->gpr_RPort, r->gpr_GInfo);
        return 1;
    }
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        auto *in = reinterpret_cast<gpInput *>(msg);
        auto *d = static_cast<StringData *>(INST_DATA(cl, o));
        Gadget *g = GadgetOf(o);
        const ULONG r = msg->MethodID == GM_GOACTIVE
                            ? StringGoActive(g, &d->info, &d->state, in->gpi_GInfo, in->gpi_IEvent, in->gpi_Termination,
                                             in->gpi_Mouse.X, in->gpi_Mouse.Y)
                            : StringHandleInput(g, &d->info, &d->state, in->gpi_GInfo, in->gpi_IEvent,
                                                in->gpi_Termination, in->gpi_Mouse.X, in->gpi_Mouse.Y);
        // Only a confirmed entry notifies, with the final text, number and gadget ID. Ending by a
        // click elsewhere or the menu button does not come through here.
        if (r & GMR_VERIFY) {
            TagItem tags[] = {{STRINGA_TextVal, reinterpret_cast<ULONG>(d->info.Buffer)},
                              {STRINGA_LongVal, ULONG(d->info.LongInt)},
                              {GA_ID, g->GadgetID},
                              {TAG_DONE, 0}};
            NotifyGadget(g, in->gpi_GInfo, tags, 0);
        }
        return r;
    }
    case GM_GOINACTIVE: {
        auto *d = static_cast<StringData *>(INST_DATA(cl, o));
        StringGoInactive(GadgetOf(o), &d->info, &d->state, reinterpret_cast<gpGoInactive *>(msg)->gpgi_GInfo);
        return 0;
    }
    default:
        return SuperMethod(cl, o, m);
    }
}

// The classic string gadget being edited (one at a time) and its work buffer.
StringState gClassicString;

} // namespace

// The gadget argument is not used: the one state serves whichever classic gadget is being edited.
StringState *ClassicStringState(Gadget *) { return &gClassicString; }

// Registers the class with room for a StringData in each object; false means it could not be made.
bool StartStringClass() {
    return MakePlatformClass(STRGCLASS, GADGETCLASS, sizeof(StringData), StringDispatcher) != nullptr;
}

} // namespace intuition
} // namespace tavro
