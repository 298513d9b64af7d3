// "gadgets/texteditor.gadget": lines of text edited with the keyboard once clicked. With
// word wrap a line longer than the box continues on the next row. It notifies its total,
// visible and first rows whenever they change and keeps a scroller given to it in step.
// The class is public, so programs make subclasses of it.
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <gadgets/texteditor.h>
#include <gadgets/scroller.h>
#include <devices/rawkeycodes.h>
#include <interfaces/exec.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <string>
#include <vector>

// Keeps the text as a vector of lines without their newlines and splits it into screen rows afresh
// whenever a method needs them, so no row list has to be kept in step with edits. Messages arrive
// in Dispatch, which passes tags to Set, keys to Key and command strings to Command, then has the
// gadget redrawn and lets Report tell listeners and scrollers. Cursor and mark are addressed by
// line and character, while the scroll position counts rows, so RowsOf is the bridge between the
// two. The code relies on there being at least one line, which SetText sets up before anything
// indexes the vector.
extern struct ExecIFace *IExec;

namespace tavro::rivet {
namespace {

// The two ends may come in either order and may lie outside the text. EraseMark sorts them when
// the mark is used, and the numbers mean something only while on is true.
struct Mark {
    LONG startX, startY, stopX, stopY;
    bool on;
};

// Instance data inside a BOOPSI object, which gets no C++ constructor. That is why the vector is
// held by pointer, created in OM_NEW and deleted in OM_DISPOSE.
struct EditorData {
    std::vector<std::string> *lines;
    // The cursor is a character index and a line index, both from 0. The field first counts rows
    // after wrapping, so with wrapped lines it differs from a line index.
    LONG cursorX, cursorY, first;
    LONG firstColumn;          // without word wrap: the first column shown
    LONG wrap;                 // characters per row (0: the box's width)
    BOOL wordWrap, readOnly, changed, active;
    // These are only referred to: OM_DISPOSE deletes the lines but leaves both scrollers alone.
    Object *vertScroller, *horizScroller;
    Mark mark;
    // The values last sent out by Report, which stays quiet while they still match. Setting
    // reportedTotal or reportedWidest to -1, which no real count can equal, forces the next
    // report.
    LONG reportedTotal, reportedVisible, reportedFirst, reportedWidest, reportedColumn;
};

// A slice of one line: the index of the line, the first character shown and the number of
// characters. An empty line still gives a row, with length 0.
struct Row {
    LONG line, start, length;
};

std::vector<std::string> &Lines(EditorData *d) { return *d->lines; }

// Null counts as empty text. The changed flag is left as it was, so a caller that wants the text
// to count as edited sets it itself, as GM_TEXTEDITOR_ClearText does.
void SetText(EditorData *d, const char *text) {
    Lines(d).clear();
    std::string line;
    for (const char *p = text ? text : ""; *p; p++) {
        if (*p == '\n') {
            Lines(d).push_back(line);
            line.clear();
        } else {
            line += *p;
        }
    }
    // Pushed even when empty, so that "" gives one empty line and "a\n" gives "a" and "". The
    // cursor code indexes the vector without testing for an empty one.
    Lines(d).push_back(line);
    d->cursorX = d->cursorY = d->first = 0;
    d->mark.on = false;
}

// The reverse of SetText: newlines go between lines and none is added after the last, so "a\n"
// comes back unchanged.
std::string Text(EditorData *d) {
    std::string out;
    for (size_t k = 0; k < Lines(d).size(); k++) {
        if (k) out += '\n';
        out += Lines(d)[k];
    }
    return out;
}

// The width of "n" stands in for that of every character when columns are counted. At least 1,
// because Columns and the click handling divide by it.
LONG CharWidth(RastPort *rp) { return std::max<LONG>(1, LabelWidth(rp, "n")); }
LONG RowHeight(RastPort *rp) { return FontHeight(rp) + 1; }

// A positive wrap setting wins over the box's width. Otherwise 4 pixels are left free on each
// side: a width of 208 with 8-pixel characters gives 200 / 8 = 25 columns.
LONG Columns(EditorData *d, const Gadget *g, RastPort *rp) {
    if (d->wrap > 0) return d->wrap;
    return std::max<LONG>(1, (g->Width - 8) / CharWidth(rp));
}

// Lists the rows of the whole text, not just the visible ones, in text order. As there is at least
// one line, the result is never empty, and GM_GOACTIVE relies on that when it clamps to the last
// row.
std::vector<Row> RowsOf(EditorData *d, const Gadget *g, RastPort *rp) {
    std::vector<Row> rows;
    const LONG cols = Columns(d, g, rp);
    for (LONG k = 0; k < LONG(Lines(d).size()); k++) {
        const LONG len = LONG(Lines(d)[k].size());
        if (!d->wordWrap || len <= cols) {
            rows.push_back({k, 0, len});
            continue;
        }
        // Break after the last blank that fits, else at the column.
        LONG at = 0;
        // With 10 columns, "hello brave world" gives the rows (0, 6), (6, 6) and (12, 5) as start
        // and length. The blank stays at the end of its row, so the rows of a line cover all its
        // characters without a gap.
        while (at < len) {
            LONG take = std::min(cols, len - at);
            if (at + take < len) {
                const LONG blank = LONG(Lines(d)[k].rfind(' ', size_t(at + take - 1)));
                // A blank in the first position of the row is no use as a break, as the row would
                // hold nothing else; the row is then cut at the column. Since take is at least 1,
                // the loop always moves on.
                if (blank >= at && blank > at) take = blank - at + 1;
            }
            rows.push_back({k, at, take});
            at += take;
        }
    }
    return rows;
}

// Counts whole rows only, after 2 pixels at the top and bottom: a height of 58 with 9-pixel rows
// gives 54 / 9 = 6. A box too low for one row still counts as one.
LONG VisibleRows(const Gadget *g, RastPort *rp) { return std::max<LONG>(1, (g->Height - 4) / RowHeight(rp)); }

// Gives a port to measure text with, even when there is no window. The caller owns scratch and
// must keep it alive as long as it uses the result.
RastPort *PortOf(GadgetInfo *gi, RastPort *scratch) {
    if (gi && gi->gi_Window) return gi->gi_Window->RPort;
    IGraphics->InitRastPort(scratch);
    return scratch;
}

// The first row shown follows the cursor.
void KeepCursorShown(EditorData *d, Gadget *g, RastPort *rp) {
    // The search ends on the last row of the cursor's line that starts at or before the cursor. A
    // cursor exactly on a wrap boundary therefore belongs to the later row, which is also where
    // Render draws it.
    const auto rows = RowsOf(d, g, rp);
    LONG row = 0;
    for (LONG k = 0; k < LONG(rows.size()); k++)
        if (rows[k].line == d->cursorY && d->cursorX >= rows[k].start) row = k;
    const LONG visible = VisibleRows(g, rp);
    if (row < d->first) d->first = row;
    // Scrolls just far enough: with 5 visible rows and the cursor in row 7, first becomes 3 and
    // rows 3 to 7 show. The columns below work the same way.
    if (row >= d->first + visible) d->first = row - visible + 1;
    if (d->wordWrap) return;
    const LONG cols = Columns(d, g, rp);
    if (d->cursorX < d->firstColumn) d->firstColumn = d->cursorX;
    if (d->cursorX >= d->firstColumn + cols) d->firstColumn = d->cursorX - cols + 1;
}

LONG Widest(EditorData *d) {
    LONG w = 0;
    for (const std::string &l : Lines(d)) w = std::max<LONG>(w, LONG(l.size()));
    return w;
}

// The totals go out when they changed, and into the scrollers given.
void Report(EditorData *d, Object *o, GadgetInfo *gi) {
    RastPort scratch;
    RastPort *rp = PortOf(gi, &scratch);
    Gadget *g = GadgetOf(o);
    const LONG total = LONG(RowsOf(d, g, rp).size()), visible = VisibleRows(g, rp);
    // The cursor may stand one column past the widest line.
    const LONG widest = std::max(Widest(d), d->firstColumn + Columns(d, g, rp));
    if (d->horizScroller && (widest != d->reportedWidest || d->firstColumn != d->reportedColumn)) {
        // Stored before the scroller is told, so that if its answer leads back here with the same
        // values, the comparison ends the round. The totals further down are stored before Notify
        // for the same reason.
        d->reportedWidest = widest, d->reportedColumn = d->firstColumn;
        TagItem h[] = {{SCROLLER_Total, ULONG(widest)}, {SCROLLER_Visible, ULONG(Columns(d, g, rp))},
                       {SCROLLER_Top, ULONG(d->firstColumn)}, {TAG_DONE, 0}};
        if (gi && gi->gi_Window) IIntuition->SetGadgetAttrsA(reinterpret_cast<Gadget *>(d->horizScroller), gi->gi_Window, nullptr, h);
        else IIntuition->SetAttrsA(d->horizScroller, h);
    }
    if (total == d->reportedTotal && visible == d->reportedVisible && d->first == d->reportedFirst) return;
    d->reportedTotal = total, d->reportedVisible = visible, d->reportedFirst = d->first;
    TagItem tags[] = {{GA_TEXTEDITOR_Prop_Entries, ULONG(total)},
                      {GA_TEXTEDITOR_Prop_Visible, ULONG(visible)},
                      {GA_TEXTEDITOR_Prop_First, ULONG(d->first)},
                      {GA_ID, g->GadgetID},
                      {TAG_DONE, 0}};
    classes::Notify(o, gi, tags, 0);
    if (d->vertScroller) {
        TagItem s[] = {{SCROLLER_Total, ULONG(total)}, {SCROLLER_Visible, ULONG(visible)}, {SCROLLER_Top, ULONG(d->first)}, {TAG_DONE, 0}};
        if (gi && gi->gi_Window) IIntuition->SetGadgetAttrsA(reinterpret_cast<Gadget *>(d->vertScroller), gi->gi_Window, nullptr, s);
        else IIntuition->SetAttrsA(d->vertScroller, s);
    }
}

// Returns true only for tags that affect what is shown; the caller redraws and reports on that.
// Read-only, the changed flag and the scroller pointers do not count.
bool Set(EditorData *d, const TagItem *tags) {
    bool changed = false;
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case GA_TEXTEDITOR_Contents: SetText(d, reinterpret_cast<const char *>(v)); changed = true; break;
        case GA_TEXTEDITOR_CursorX: d->cursorX = LONG(v); changed = true; break;
        case GA_TEXTEDITOR_CursorY: d->cursorY = LONG(v); changed = true; break;
        case GA_TEXTEDITOR_ReadOnly: d->readOnly = v != 0; break;
        case GA_TEXTEDITOR_WordWrap: d->wordWrap = v != 0; changed = true; break;
        case GA_TEXTEDITOR_WrapBorder: d->wrap = LONG(v); changed = true; break;
        // The -1 makes the next Report pass its values to the new scroller even if the totals are
        // the same as before.
        case GA_TEXTEDITOR_VertScroller: d->vertScroller = reinterpret_cast<Object *>(v); d->reportedTotal = -1; break;
        case GA_TEXTEDITOR_HorizScroller: d->horizScroller = reinterpret_cast<Object *>(v); d->reportedWidest = -1; break;
        case GA_TEXTEDITOR_HorizFirst: d->firstColumn = std::max<LONG>(0, LONG(v)); changed = true; break;
        case GA_TEXTEDITOR_Prop_First: d->first = std::max<LONG>(0, LONG(v)); changed = true; break;
        case GA_TEXTEDITOR_HasChanged: d->changed = v != 0; break;
        case SCROLLER_Top: d->first = std::max<LONG>(0, LONG(v)); changed = true; break; // a scroller's notice
        case GA_ReadOnly: d->readOnly = v != 0; break;
        default: break;
        }
    }
    const LONG last = LONG(Lines(d).size()) - 1;
    // Clamped after all tags are read, because the contents and the cursor may come in any order.
    // The line goes first, since the limit for the column depends on it: column 10 on the line
    // "abc" becomes 3.
    d->cursorY = std::clamp<LONG>(d->cursorY, 0, last);
    d->cursorX = std::clamp<LONG>(d->cursorX, 0, LONG(Lines(d)[d->cursorY].size()));
    return changed;
}

void Render(EditorData *d, Gadget *g, RastPort *rp, GadgetInfo *gi) {
    UseScreenFont(rp, gi);
    const Box b = BoxOf(g);
    if (b.w < 6 || b.h < 6) return;
    classes::Fill(rp, b.x + 2, b.y + 2, b.x + b.w - 3, b.y + b.h - 3, Pen(gi, BACKGROUNDPEN));
    DrawBevel(rp, b, BVS_FIELD, gi);
    const auto rows = RowsOf(d, g, rp);
    const LONG rowH = RowHeight(rp), cw = CharWidth(rp), visible = VisibleRows(g, rp);
    for (LONG k = 0; k < visible && d->first + k < LONG(rows.size()); k++) {
        // A copy, because start and length are changed below while the row list is still needed to
        // look at the following row.
        Row r = rows[d->first + k];
        if (!d->wordWrap) {
            // Unwrapped lines show from the first column on.
            const LONG skip = std::min(d->firstColumn, r.length);
            r.start += skip, r.length -= skip;
        }
        const std::string piece = Lines(d)[r.line].substr(size_t(r.start), size_t(r.length));
        const LONG y = b.y + 2 + k * rowH;
        // Columns are counted in widths of "n", so a row of wider characters can be too long for
        // the box. The loop below drops characters from the end until the measured text fits.
        UWORD count = UWORD(piece.size());
        while (count && IGraphics->TextLength(rp, reinterpret_cast<CONST_STRPTR>(piece.c_str()), count) > b.w - 8) count--;
        if (count) {
            IGraphics->SetAPen(rp, Pen(gi, TEXTPEN));
            IGraphics->SetDrMd(rp, JAM1);
            IGraphics->Move(rp, WORD(b.x + 4), WORD(y + FontBaseline(rp)));
            IGraphics->Text(rp, reinterpret_cast<CONST_STRPTR>(piece.c_str()), count);
        }
        // The cursor, while the editor takes the keys.
        const bool cursorHere = r.line == d->cursorY && d->cursorX >= r.start &&
                                (d->cursorX < r.start + r.length || d->first + k + 1 == LONG(rows.size()) ||
                                 rows[d->first + k + 1].line != r.line);
        if (d->active && cursorHere) {
            // Measured from the text before the cursor rather than counted in columns, so the
            // block stands at the right character in a proportional font too.
            const LONG cx = b.x + 4 + IGraphics->TextLength(rp, reinterpret_cast<CONST_STRPTR>(piece.c_str()), UWORD(d->cursorX - r.start));
            // Inverts the pixels, which keeps the character under the cursor readable. The block
            // ends at y + rowH - 2 and so is as tall as the font, without the spare pixel between
            // rows.
            IGraphics->SetDrMd(rp, COMPLEMENT);
            IGraphics->FillRastRect(rp, WORD(cx), WORD(y), WORD(cx + cw - 1), WORD(y + rowH - 2));
            IGraphics->SetDrMd(rp, JAM1);
        }
    }
    if (g->Flags & GFLG_DISABLED) Ghost(rp, b, gi);
}

// Puts text in at the cursor and leaves the cursor behind it. With the cursor at 2 in "abcd",
// "X\nY" gives the lines "abX" and "Ycd" and the cursor at 1 in the second. The cursor must lie
// within its line.
void Insert(EditorData *d, const char *text) {
    std::string &line = Lines(d)[d->cursorY];
    const std::string tail = line.substr(size_t(d->cursorX));
    line.erase(size_t(d->cursorX));
    // From here the line is looked up by index each time, because inserting into the vector can
    // move the strings and leave the reference above dangling.
    for (const char *p = text; *p; p++) {
        if (*p == '\n') {
            Lines(d).insert(Lines(d).begin() + d->cursorY + 1, std::string());
            d->cursorY++;
            d->cursorX = 0;
        } else {
            Lines(d)[d->cursorY] += *p;
            d->cursorX++;
        }
    }
    Lines(d)[d->cursorY] += tail;
    d->changed = TRUE;
}

// The marked characters, line by line (columns clipped to each line).
void EraseMark(EditorData *d) {
    if (!d->mark.on) return;
    Mark m = d->mark;
    if (m.startY > m.stopY || (m.startY == m.stopY && m.startX > m.stopX)) std::swap(m.startX, m.stopX), std::swap(m.startY, m.stopY);
    const LONG last = LONG(Lines(d).size()) - 1;
    m.startY = std::clamp<LONG>(m.startY, 0, last), m.stopY = std::clamp<LONG>(m.stopY, 0, last);
    std::string &first = Lines(d)[m.startY];
    const LONG from = std::min<LONG>(m.startX, LONG(first.size()));
    const std::string &lastLine = Lines(d)[m.stopY];
    const LONG to = std::min<LONG>(m.stopX, LONG(lastLine.size()));
    // Copied before the first line is cut, since for a mark within a single line both references
    // name the same string.
    const std::string rest = lastLine.substr(size_t(to));
    first.erase(size_t(from));
    first += rest;
    Lines(d).erase(Lines(d).begin() + m.startY + 1, Lines(d).begin() + m.stopY + 1);
    d->cursorY = m.startY;
    d->cursorX = from;
    d->mark.on = false;
    d->changed = TRUE;
}

// Cursor keys work in read-only text too. Up and down change only the line and leave the column to
// the last statement, while the editing branches place the cursor themselves and return early.
void Key(EditorData *d, const InputEvent *ie) {
    const LONG last = LONG(Lines(d).size()) - 1;
    switch (ie->ie_Code) {
    case RAWKEY_CRSRUP: d->cursorY = std::max<LONG>(0, d->cursorY - 1); break;
    case RAWKEY_CRSRDOWN: d->cursorY = std::min(last, d->cursorY + 1); break;
    case RAWKEY_CRSRLEFT:
        // At the start of a line the cursor goes to the end of the line above; the right key does
        // the opposite at the end of a line.
        if (d->cursorX > 0) d->cursorX--;
        else if (d->cursorY > 0) d->cursorY--, d->cursorX = LONG(Lines(d)[d->cursorY].size());
        break;
    case RAWKEY_CRSRRIGHT:
        if (d->cursorX < LONG(Lines(d)[d->cursorY].size())) d->cursorX++;
        else if (d->cursorY < last) d->cursorY++, d->cursorX = 0;
        break;
    default: {
        if (d->readOnly) return;
        if (d->mark.on && (ie->ie_Code == RAWKEY_BACKSPACE || ie->ie_Code == RAWKEY_DEL)) {
            EraseMark(d);
            return;
        }
        if (ie->ie_Code == RAWKEY_BACKSPACE) {
            if (d->cursorX > 0) {
                Lines(d)[d->cursorY].erase(size_t(d->cursorX - 1), 1);
                d->cursorX--;
            } else if (d->cursorY > 0) {
                // The old length of the upper line has to be read before the lines are joined, as
                // that is where the seam will be: "ab" and "cd" become "abcd" with the cursor at
                // 2.
                d->cursorX = LONG(Lines(d)[d->cursorY - 1].size());
                Lines(d)[d->cursorY - 1] += Lines(d)[d->cursorY];
                Lines(d).erase(Lines(d).begin() + d->cursorY);
                d->cursorY--;
            }
            d->changed = TRUE;
            return;
        }
        if (ie->ie_Code == RAWKEY_DEL) {
            // At the end of the line the next one is joined on. The reference stays valid, because
            // erasing from a vector affects only the elements from the erased one on.
            std::string &line = Lines(d)[d->cursorY];
            if (d->cursorX < LONG(line.size())) line.erase(size_t(d->cursorX), 1);
            else if (d->cursorY < last) line += Lines(d)[d->cursorY + 1], Lines(d).erase(Lines(d).begin() + d->cursorY + 1);
            d->changed = TRUE;
            return;
        }
        const char c = ie->ie_Code == RAWKEY_RETURN ? '\n' : KeyCharacter(ie);
        // Control codes other than newline are ignored. The unsigned cast lets characters from 128
        // up through, which would be negative where char is signed.
        if (c == '\n' || (unsigned char)c >= 32) {
            // Typing replaces the marked text: EraseMark leaves the cursor where the mark began,
            // and the character goes in there.
            if (d->mark.on) EraseMark(d);
            const char text[2] = {c, 0};
            Insert(d, text);
        }
        return;
    }
    }
    d->cursorX = std::min<LONG>(d->cursorX, LONG(Lines(d)[d->cursorY].size()));
}

// Runs a command given as text, matched exactly and in capitals. The result is either a copied
// string passed as a number (GETLINE) or 1 for done; null and unknown commands give 0.
ULONG Command(EditorData *d, const char *command) {
    if (!command) return 0;
    if (strcmp(command, "GETLINE") == 0) {
        // The newline is added unless this is the last line, so the caller can tell whether
        // another line follows.
        const std::string line = Lines(d)[d->cursorY] + (d->cursorY + 1 < LONG(Lines(d).size()) ? "\n" : "");
        return reinterpret_cast<ULONG>(CopyText(line.c_str()));
    }
    if (strcmp(command, "ERASE") == 0) {
        if (!d->mark.on || d->readOnly) return 0;
        EraseMark(d);
        return 1;
    }
    if (strcmp(command, "CLEAR") == 0) {
        SetText(d, "");
        return 1;
    }
    return 0;
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    // BOOPSI calls the dispatcher with its class as the hook, and the hook is the first member of
    // IClass, so the two addresses are the same.
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW: {
        APTR made = reinterpret_cast<APTR>(Super(cl, o, msg));
        if (!made) return 0;
        EditorData *d = DataOf<EditorData>(cl, made);
        d->lines = new (std::nothrow) std::vector<std::string>;
        if (!d->lines) {
            // The superclass has already built its part, so the object has to be disposed of. The
            // OM_DISPOSE this sends deletes a null pointer, which does nothing.
            IIntuition->DisposeObject(made);
            return 0;
        }
        // Has to come before Set, which looks up the cursor's line. The defaults are also set
        // first so that the creator's tags can override them.
        SetText(d, "");
        d->wordWrap = TRUE;
        d->reportedTotal = d->reportedWidest = -1;
        Set(d, AttrsOf(msg));
        return reinterpret_cast<ULONG>(made);
    }
    // The vector goes first, because the superclass call frees the object and the instance data
    // holding the pointer.
    case OM_DISPOSE: delete DataOf<EditorData>(cl, o)->lines; return Super(cl, o, msg);
    case OM_SET:
    case OM_UPDATE: {
        ULONG r = Super(cl, o, msg);
        EditorData *d = DataOf<EditorData>(cl, o);
        if (Set(d, AttrsOf(msg))) {
            Refresh(obj, GInfoOf(msg));
            Report(d, obj, GInfoOf(msg));
            r = 1;
        }
        return r;
    }
    case OM_GET: {
        EditorData *d = DataOf<EditorData>(cl, o);
        switch (AttrOf(msg)) {
        case GA_TEXTEDITOR_Contents: Answer(msg, reinterpret_cast<ULONG>(CopyText(Text(d).c_str()))); return 1;
        case GA_TEXTEDITOR_CursorX: Answer(msg, ULONG(d->cursorX)); return 1;
        case GA_TEXTEDITOR_CursorY: Answer(msg, ULONG(d->cursorY)); return 1;
        case GA_TEXTEDITOR_HasChanged: Answer(msg, d->changed); return 1;
        case GA_TEXTEDITOR_Prop_First: Answer(msg, ULONG(d->first)); return 1;
        case GA_TEXTEDITOR_HorizFirst: Answer(msg, ULONG(d->firstColumn)); return 1;
        case GA_TEXTEDITOR_Prop_Entries: {
            RastPort scratch;
            // OM_GET carries no GadgetInfo and so no window, which leaves a fresh port to measure
            // with.
            IGraphics->InitRastPort(&scratch);
            Answer(msg, ULONG(RowsOf(d, GadgetOf(o), &scratch).size()));
            return 1;
        }
        case GA_TEXTEDITOR_WordWrap: Answer(msg, d->wordWrap); return 1;
        case GA_TEXTEDITOR_ReadOnly: Answer(msg, d->readOnly); return 1;
        default: return Super(cl, o, msg);
        }
    }
    case GM_DOMAIN: {
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        RastPort *rp = MeasuringPort(dm, &scratch);
        const LONG cw = CharWidth(rp), rh = RowHeight(rp);
        // The 8 and 4 added are the margins that Columns and VisibleRows take off again, so a
        // width of 10 * cw + 8 holds exactly ten columns.
        return AnswerDomain(dm, Sizes{10 * cw + 8, 2 * rh + 4, 40 * cw + 8, 6 * rh + 4, kNoLimit, kNoLimit});
    }
    // A new size changes how lines wrap and how many rows fit, so the totals are worked out again
    // here.
    case GM_LAYOUT: Report(DataOf<EditorData>(cl, o), obj, reinterpret_cast<gpLayout *>(msg)->gpl_GInfo); return 1;
    case GM_RENDER: return RenderWith(cl, o, msg, Render);
    case GM_GOACTIVE: {
        EditorData *d = DataOf<EditorData>(cl, o);
        auto *in = reinterpret_cast<gpInput *>(msg);
        const InputEvent *ie = in->gpi_IEvent;
        if (ie && ie->ie_Class == IECLASS_RAWMOUSE && in->gpi_GInfo && in->gpi_GInfo->gi_Window) {
            // The cursor goes to the row and column clicked.
            RastPort *rp = in->gpi_GInfo->gi_Window->RPort;
            const auto rows = RowsOf(d, GadgetOf(o), rp);
            // The 2 here and the 4 below are the text offsets used in Render. With first at 3 and
            // 9-pixel rows, a click at Y 30 gives 3 + 28 / 9 = row 6; a click below the text lands
            // on the last row.
            const LONG k = std::clamp<LONG>(d->first + (in->gpi_Mouse.Y - 2) / RowHeight(rp), 0, LONG(rows.size()) - 1);
            d->cursorY = rows[k].line;
            const LONG from = rows[k].start + (d->wordWrap ? 0 : d->firstColumn);
            // Limited to the end of the row, so a click to the right of the text puts the cursor
            // behind its last character.
            d->cursorX = std::min(from + std::max<LONG>(0, (in->gpi_Mouse.X - 4) / CharWidth(rp)), rows[k].start + rows[k].length);
            d->mark.on = false;
        }
        d->active = TRUE;
        Refresh(obj, in->gpi_GInfo);
        return GMR_MEACTIVE;
    }
    case GM_HANDLEINPUT: {
        EditorData *d = DataOf<EditorData>(cl, o);
        auto *in = reinterpret_cast<gpInput *>(msg);
        const InputEvent *ie = in->gpi_IEvent;
        if (!ie) return GMR_MEACTIVE;
        if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == IECODE_LBUTTON) {
            const Gadget *g = GadgetOf(o);
            const bool inside = in->gpi_Mouse.X >= 0 && in->gpi_Mouse.Y >= 0 && in->gpi_Mouse.X < g->Width && in->gpi_Mouse.Y < g->Height;
            if (!inside) return GMR_REUSE; // a click elsewhere ends the editing and goes on there
            // A click inside an already active editor is replayed as an activation, so the cursor
            // is placed by the same code. Only the method of the copy changes; the event and the
            // mouse position carry over.
            gpInput again = *in;
            again.MethodID = GM_GOACTIVE;
            return IIntuition->DoMethodA(obj, reinterpret_cast<Msg>(&again));
        }
        // Key releases and other events are swallowed without ending the editing.
        if (ie->ie_Class != IECLASS_RAWKEY || (ie->ie_Code & IECODE_UP_PREFIX)) return GMR_MEACTIVE;
        if (ie->ie_Code == RAWKEY_TAB && (GadgetOf(o)->Flags & GFLG_TABCYCLE))
            return (ie->ie_Qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT)) ? GMR_PREVACTIVE | GMR_NOREUSE : GMR_NEXTACTIVE | GMR_NOREUSE;
        if (ie->ie_Code == RAWKEY_ESC) return GMR_NOREUSE;
        Key(d, ie);
        RastPort scratch;
        // Comes after the key has changed text or cursor and before the redraw, so that the new
        // scroll position is what gets drawn and reported.
        KeepCursorShown(d, GadgetOf(o), PortOf(in->gpi_GInfo, &scratch));
        Refresh(obj, in->gpi_GInfo);
        Report(d, obj, in->gpi_GInfo);
        return GMR_MEACTIVE;
    }
    case GM_GOINACTIVE: {
        EditorData *d = DataOf<EditorData>(cl, o);
        d->active = FALSE;
        Refresh(obj, reinterpret_cast<gpGoInactive *>(msg)->gpgi_GInfo);
        return 0;
    }
    case GM_TEXTEDITOR_ClearText: {
        EditorData *d = DataOf<EditorData>(cl, o);
        GadgetInfo *gi = reinterpret_cast<GP_TEXTEDITOR_ClearText *>(msg)->GInfo;
        SetText(d, "");
        d->changed = TRUE;
        Refresh(obj, gi);
        Report(d, obj, gi);
        return 1;
    }
    case GM_TEXTEDITOR_InsertText: {
        EditorData *d = DataOf<EditorData>(cl, o);
        auto *ins = reinterpret_cast<GP_TEXTEDITOR_InsertText *>(msg);
        if (!ins->text) return 0;
        // Top and bottom move the cursor first; with other values the text goes in where the
        // cursor stands.
        if (ins->pos == GV_TEXTEDITOR_InsertText_Top) d->cursorX = d->cursorY = 0;
        else if (ins->pos == GV_TEXTEDITOR_InsertText_Bottom) d->cursorY = LONG(Lines(d).size()) - 1, d->cursorX = LONG(Lines(d).back().size());
        Insert(d, ins->text);
        Refresh(obj, ins->GInfo);
        Report(d, obj, ins->GInfo);
        return 1;
    }
    case GM_TEXTEDITOR_ExportText: return reinterpret_cast<ULONG>(CopyText(Text(DataOf<EditorData>(cl, o)).c_str()));
    case GM_TEXTEDITOR_MarkText: {
        auto *mk = reinterpret_cast<GP_TEXTEDITOR_MarkText *>(msg);
        // Stored as given, without a redraw, because Render does not show the mark. It lasts until
        // it is erased, the text is replaced or a click places the cursor.
        DataOf<EditorData>(cl, o)->mark = Mark{LONG(mk->startX), LONG(mk->startY), LONG(mk->stopX), LONG(mk->stopY), true};
        return 1;
    }
    case GM_TEXTEDITOR_Command: {
        EditorData *d = DataOf<EditorData>(cl, o);
        auto *cmd = reinterpret_cast<GP_TEXTEDITOR_Command *>(msg);
        const ULONG r = Command(d, cmd->command);
        Refresh(obj, cmd->GInfo);
        Report(d, obj, cmd->GInfo);
        return r;
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeEditorClass() { return MakeRivetClass(TEXTEDITORCLASS, GADGETCLASS, sizeof(EditorData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("texteditor.gadget", "$VER: texteditor.gadget 53.1 (27.12.2026)", tavro::rivet::MakeEditorClass)
