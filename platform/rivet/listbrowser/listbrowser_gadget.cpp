// "gadgets/listbrowser.gadget": rows of nodes in columns, under a row of the columns'
// titles when they have any. A click selects a row (twice quickly: a double click), a
// click on a row's check box flips it; the release reports the row as the code and
// LISTBROWSER_RelEvent what happened. Detached (labels ~0) it shows nothing, so the
// program may change the list.
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <gadgets/listbrowser.h>
#include <interfaces/rivet.h>
#include <interfaces/exec.h>
#include <tavro/tagwalk.h>
#include <cstdarg>
#include <cstring>

// Two parts work together here: functions that create, change, read and free row nodes for the
// program, and a gadget class that shows a list of such nodes. The list stays the program's; the
// gadget stores its pointer and walks it afresh through Rows whenever it needs the rows. Render
// and RowAt rely on the same height helpers, so a click lands on the row that was drawn there. A
// press picks the row and records the event, and the release reports both. The node functions
// don't redraw, so a changed node shows at the gadget's next rendering.
extern struct ExecIFace *IExec;

namespace tavro::rivet {
namespace {

// Bounds the columns of a node, the entries read from a column table and the size of
// Columns::starts, so these stay in step.
constexpr LONG kMaxColumns = 16;

struct Column {
    char *text;
    // Tells whether the node owns the text: a copied text is freed with the node, another one is
    // left to the program.
    bool copied;
    // A pen of -1 means not set; Render then picks the text pen by the row's state.
    LONG fg, bg;
};

// The Node must stay the first member, since the code casts freely between Node pointers in the
// list and BrowserNode pointers.
struct BrowserNode {
    Node node;
    ULONG userData, flags;
    BOOL checkBox, checked, selected;
    UWORD columns;
    Column column[1]; // `columns` of them
};

struct BrowserData {
    // Null and ~0 both mean no list; go through Attached or Rows before following this pointer.
    List *labels;
    const ColumnInfo *columns;
    LONG selected, top, left;
    ULONG relEvent;
    BOOL showSelected, horizProp;
    Hook *hintHook;
    // Time and row of the last plain click, compared with the next one to detect a double click. A
    // lastRow of -1 means there is nothing to pair with.
    ULONG lastSeconds, lastMicros;
    LONG lastRow;
    PressState press;
};

bool Attached(const BrowserData *d) { return d->labels && d->labels != reinterpret_cast<List *>(~0UL); }

// Builds a snapshot by walking the list up to the tail mark, whose ln_Succ is null. The pointers
// hold only until the program changes the list, so callers fetch them anew instead of keeping
// them.
std::vector<BrowserNode *> Rows(BrowserData *d) {
    std::vector<BrowserNode *> out;
    if (Attached(d))
        for (Node *n = d->labels->lh_Head; n && n->ln_Succ; n = n->ln_Succ) out.push_back(reinterpret_cast<BrowserNode *>(n));
    return out;
}

// ---- nodes ----

void SetNode(BrowserNode *n, const TagItem *tags) {
    // Column tags apply to the column named by the latest LBNA_Column before them, and to column 0
    // until one appears.
    LONG col = 0;
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        // Bound before the switch, so an LBNA_Column takes effect from the following tag on.
        Column &c = n->column[std::min<LONG>(col, n->columns - 1)];
        switch (t->ti_Tag) {
        // A column number out of range goes to the nearest valid one: 5 on a three-column node
        // selects column 2.
        case LBNA_Column: col = std::clamp<LONG>(LONG(v), 0, n->columns - 1); break;
        case LBNCA_CopyText: c.copied = v != 0; break;
        case LBNCA_Text:
            if (c.copied && c.text) FreeText(c.text);
            // With copying on the node gets its own copy; with it off the program's pointer is
            // stored and must stay valid as long as the node shows it.
            c.text = c.copied ? CopyText(reinterpret_cast<const char *>(v)) : reinterpret_cast<char *>(v);
            // The list node's name follows the first column's text. It has to be renewed with each
            // change, because the old copy it pointed to has just been freed.
            if (col == 0) n->node.ln_Name = c.text;
            break;
        case LBNCA_FGPen: c.fg = LONG(v); break;
        case LBNCA_BGPen: c.bg = LONG(v); break;
        case LBNA_UserData: n->userData = v; break;
        case LBNA_Flags: n->flags = v; break;
        case LBNA_CheckBox: n->checkBox = v != 0; break;
        case LBNA_Checked: n->checked = v != 0; break;
        case LBNA_Selected: n->selected = v != 0; break;
        // This stores the priority without moving the node; a node already in a list keeps its
        // place.
        case LBNA_Priority: n->node.ln_Pri = BYTE(v); break;
        default: break;
        }
    }
}

Node *AllocNodeA(ListBrowserIFace *, UWORD columns, const TagItem *tags) {
    // At least one column is needed, as the size below subtracts one and SetNode indexes up to
    // columns - 1. A request for 0 gives 1 and one for 40 gives 16.
    columns = UWORD(std::clamp<LONG>(columns, 1, kMaxColumns));
    // The struct already contains one Column, so a node of three columns adds two more.
    const ULONG size = sizeof(BrowserNode) + (columns - 1) * sizeof(Column);
    // The cleared memory matters: SetNode tests the old text before freeing it, and a column never
    // given a text must read as null.
    auto *n = static_cast<BrowserNode *>(IExec->AllocVec(size, MEMF_CLEAR));
    if (!n) return nullptr;
    n->columns = columns;
    for (UWORD k = 0; k < columns; k++) n->column[k].fg = n->column[k].bg = -1;
    // Texts are copied unless the program says otherwise before them.
    for (UWORD k = 0; k < columns; k++) n->column[k].copied = true;
    // The defaults above have to be in place first, since the tags may override them and storing a
    // text reads the copied flag.
    SetNode(n, tags);
    return &n->node;
}

Node *AllocNode(ListBrowserIFace *self, UWORD columns, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, columns);
    // The first tag is fetched apart and the rest of the list is gathered after it. If gathering
    // leaves no items, no node is made.
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return tags.items ? AllocNodeA(self, columns, tags.items) : nullptr;
}

// Doesn't unlink the node, so one that is in a list must be removed first, as FreeList does.
void FreeNode(ListBrowserIFace *, Node *node) {
    if (!node) return;
    auto *n = reinterpret_cast<BrowserNode *>(node);
    for (UWORD k = 0; k < n->columns; k++)
        if (n->column[k].copied) FreeText(n->column[k].text);
    IExec->FreeVec(n);
}

void SetNodeAttrsA(ListBrowserIFace *, Node *n, const TagItem *tags) {
    if (n) SetNode(reinterpret_cast<BrowserNode *>(n), tags);
}
void SetNodeAttrs(ListBrowserIFace *self, Node *n, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, n);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    if (tags.items) SetNodeAttrsA(self, n, tags.items);
}

// Each tag's data is the address of a ULONG to fill, except for LBNA_Column, whose data is a
// column number. The result counts the attributes answered.
ULONG GetNodeAttrsA(ListBrowserIFace *, Node *node, const TagItem *tags) {
    if (!node) return 0;
    auto *n = reinterpret_cast<BrowserNode *>(node);
    ULONG known = 0;
    LONG col = 0;
    while (TagItem *t = NextTag(&tags)) {
        auto *out = reinterpret_cast<ULONG *>(t->ti_Data);
        // Handled before the null test, because column 0 is a valid request whose data would
        // otherwise look like a null address and be skipped.
        if (t->ti_Tag == LBNA_Column) {
            col = std::clamp<LONG>(LONG(t->ti_Data), 0, n->columns - 1);
            continue;
        }
        if (!out) continue;
        switch (t->ti_Tag) {
        // Hands out the node's own pointer rather than a copy; it ends with the next text change
        // or with the node.
        case LBNCA_Text: *out = reinterpret_cast<ULONG>(n->column[col].text); break;
        case LBNCA_FGPen: *out = ULONG(n->column[col].fg); break;
        case LBNA_UserData: *out = n->userData; break;
        case LBNA_Flags: *out = n->flags; break;
        case LBNA_CheckBox: *out = n->checkBox; break;
        case LBNA_Checked: *out = n->checked; break;
        case LBNA_Selected: *out = n->selected; break;
        // Going through LONG keeps the sign, so a priority of -5 reads back as -5 and not as 251.
        case LBNA_Priority: *out = ULONG(LONG(n->node.ln_Pri)); break;
        // Continues the while loop, so an unknown tag isn't counted.
        default: continue;
        }
        known++;
    }
    return known;
}
ULONG GetNodeAttrs(ListBrowserIFace *self, Node *n, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, n);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return tags.items ? GetNodeAttrsA(self, n, tags.items) : 0;
}

void FreeList(ListBrowserIFace *self, List *list) {
    // Each node is taken off the list before it is freed, so the walk never reads a freed node.
    // The list header itself ends up empty and isn't freed.
    if (!list) return;
    while (Node *n = IExec->RemHead(list)) FreeNode(self, n);
}

// ---- the gadget ----

bool Set(BrowserData *d, const TagItem *tags) {
    bool changed = false;
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        // The selection and top row are left as they are when the list changes, which is why
        // readers check them against the current rows.
        case LISTBROWSER_Labels: d->labels = reinterpret_cast<List *>(v); changed = true; break;
        case LISTBROWSER_Selected: d->selected = LONG(v); changed = true; break;
        // Negative tops are raised to 0 because Render starts indexing the rows there. A top
        // beyond the end just shows no rows.
        case LISTBROWSER_Top: d->top = std::max<LONG>(0, LONG(v)); changed = true; break;
        case LISTBROWSER_Left: d->left = std::max<LONG>(0, LONG(v)); changed = true; break;
        case LISTBROWSER_ColumnInfo: d->columns = reinterpret_cast<const ColumnInfo *>(v); changed = true; break;
        case LISTBROWSER_ShowSelected: d->showSelected = v != 0; changed = true; break;
        case LISTBROWSER_HorizontalProp: d->horizProp = v != 0; changed = true; break;
        case LISTBROWSER_HintInfoHook: d->hintHook = reinterpret_cast<Hook *>(v); break;
        // Nothing is stored here; Render reads the disabled state from the gadget's flags, and
        // this just reports that the look has changed.
        case GA_Disabled: changed = true; break;
        default: break;
        }
    }
    return changed;
}

LONG RowHeight(RastPort *rp) { return FontHeight(rp) + 2; }
// Four pixels wider than the box drawn, which leaves a gap before the text. With a font 8 high,
// rows are 10 high, this is 12 and the box is 8 by 8.
LONG CheckWidth(RastPort *rp) { return FontHeight(rp) + 4; }
LONG PropHeight(const BrowserData *d) { return d->horizProp ? 8 : 0; }

// The program's column table up to its end mark (ci_Width -1); shares below 0 count as 0.
LONG TableColumns(const BrowserData *d) {
    // Counting stops at kMaxColumns even when no end mark has been met, so the starts array can't
    // overflow.
    LONG count = 0;
    if (d->columns)
        while (count < kMaxColumns && d->columns[count].ci_Width != -1) count++;
    return count;
}
bool HasTitles(const BrowserData *d) {
    // An empty title string counts as no title, so a table of blank titles takes up no title row.
    for (LONG c = 0; c < TableColumns(d); c++)
        if (d->columns[c].ci_Title && *d->columns[c].ci_Title) return true;
    return false;
}
LONG TitleHeight(const BrowserData *d, RastPort *rp) { return HasTitles(d) ? RowHeight(rp) : 0; }

// Where each column starts along the inner width, from the running sum of the shares so
// that every row puts a column at the same place. Without a table the row's columns
// share the width equally. starts[count] is where the last column ends.
struct Columns {
    LONG count = 0;
    LONG starts[kMaxColumns + 1] = {};
};
Columns Layout(const BrowserData *d, LONG rowColumns, LONG left, LONG inner) {
    Columns out;
    const LONG table = TableColumns(d);
    // A table's column count takes precedence over the row's; the row's count matters just where
    // there is no table.
    out.count = table ? table : std::clamp<LONG>(rowColumns, 1, kMaxColumns);
    LONG sum = 0;
    for (LONG c = 0; c < out.count; c++) {
        // For shares 30 and 70, left 14 and an inner width of 200, the starts are 14 and 74 and
        // the end is 214.
        out.starts[c] = left + inner * sum / 100;
        // The equal share is a whole number: three columns get 33 each, so the last one ends at 99
        // percent of the width.
        sum += table ? std::clamp<LONG>(d->columns[c].ci_Width, 0, 100) : 100 / out.count;
    }
    out.starts[out.count] = left + inner * sum / 100;
    return out;
}

// A text from x up to the column's end (and never past the box), cut to what fits.
void DrawCell(RastPort *rp, const Box &b, LONG x, LONG end, LONG y, const char *text, UWORD pen) {
    // A cell whose start has been scrolled left of the frame is left out whole rather than drawn
    // across the border.
    if (!text || x < b.x + 2) return;
    // The limit can be negative for a column that starts right of the box; the loop below then
    // cuts the text down to nothing and the function returns.
    const LONG limit = std::min<LONG>(b.x + b.w - 3, end) - x;
    // The graphics calls take a 16-bit count, so longer texts are capped before the narrowing
    // cast.
    UWORD count = UWORD(std::min<size_t>(strlen(text), 0xFFFF));
    while (count && IGraphics->TextLength(rp, reinterpret_cast<CONST_STRPTR>(text), count) > limit) count--;
    if (!count) return;
    IGraphics->SetAPen(rp, pen);
    IGraphics->Move(rp, WORD(x), WORD(y + 1 + FontBaseline(rp)));
    IGraphics->Text(rp, reinterpret_cast<CONST_STRPTR>(text), count);
}

void Render(BrowserData *d, Gadget *g, RastPort *rp, GadgetInfo *gi) {
    UseScreenFont(rp, gi);
    const Box b = BoxOf(g);
    // In a very small box the corners of the inner fill would cross: at a width of 4 it would run
    // from x+2 to x+1.
    if (b.w < 6 || b.h < 6) return;
    classes::Fill(rp, b.x + 2, b.y + 2, b.x + b.w - 3, b.y + b.h - 3, Pen(gi, BACKGROUNDPEN));
    DrawBevel(rp, b, BVS_FIELD, gi);
    const LONG rowH = RowHeight(rp), inner = b.w - 4, bottom = b.y + b.h - 2 - PropHeight(d);
    // The text starts 4 pixels in, less the horizontal scroll; the check box test in GM_GOACTIVE
    // undoes this same offset.
    const LONG left = b.x + 4 - d->left;
    LONG y = b.y + 2;
    if (HasTitles(d) && y + rowH <= bottom) {
        const Columns cols = Layout(d, 0, left, inner);
        for (LONG c = 0; c < cols.count; c++)
            DrawCell(rp, b, cols.starts[c], cols.starts[c + 1], y, d->columns[c].ci_Title, Pen(gi, TEXTPEN));
        classes::Fill(rp, b.x + 2, y + rowH - 1, b.x + b.w - 3, y + rowH - 1, Pen(gi, SHADOWPEN));
        y += rowH;
    }
    const auto rows = Rows(d);
    // Rows that don't fit whole are not drawn. In a box 60 high with rows of 10 and neither titles
    // nor strip, y starts at 2 and the bottom is 58, so five rows appear.
    for (LONG k = d->top; k < LONG(rows.size()) && y + rowH <= bottom; k++, y += rowH) {
        BrowserNode *n = rows[k];
        // The highlight follows the gadget's selected index, not the selected flag in the node.
        const bool selected = d->showSelected ? k == d->selected : false;
        if (selected) classes::Fill(rp, b.x + 2, y, b.x + b.w - 3, y + rowH - 1, Pen(gi, FILLPEN));
        const Columns cols = Layout(d, n->columns, left, inner);
        // The check box stands at the start of the first column, before its text; the
        // other columns keep their places.
        LONG firstText = cols.starts[0];
        if (n->checkBox) {
            const Box cb{cols.starts[0], y + 1, CheckWidth(rp) - 4, rowH - 2};
            // A box scrolled out at the left isn't drawn, but the text still moves over by its
            // width, so the layout doesn't jump.
            if (cb.x >= b.x + 2) {
                DrawBevel(rp, cb, BVS_BUTTON, gi);
                if (n->checked) classes::Fill(rp, cb.x + 3, cb.y + 3, cb.x + cb.w - 4, cb.y + cb.h - 4, Pen(gi, TEXTPEN));
            }
            firstText += CheckWidth(rp);
        }
        // A node may have fewer or more columns than the table; the smaller count keeps both
        // arrays in range.
        for (LONG c = 0; c < std::min<LONG>(cols.count, n->columns); c++) {
            const Column &col = n->column[c];
            // A pen set on the column wins even on the selected row; otherwise the text pen
            // depends on the selection.
            const UWORD pen = col.fg >= 0 ? UWORD(col.fg) : selected ? Pen(gi, FILLTEXTPEN) : Pen(gi, TEXTPEN);
            DrawCell(rp, b, c == 0 ? firstText : cols.starts[c], cols.starts[c + 1], y, col.text, pen);
        }
    }
    if (d->horizProp) {
        const LONG py = b.y + b.h - 2 - PropHeight(d);
        classes::Fill(rp, b.x + 2, py, b.x + b.w - 3, b.y + b.h - 3, Pen(gi, BACKGROUNDPEN));
        DrawBevel(rp, Box{b.x + 2, py, b.w - 4, PropHeight(d)}, BVS_BUTTON, gi);
    }
    // Ghosting comes last so that it covers everything drawn before.
    if (g->Flags & GFLG_DISABLED) Ghost(rp, b, gi);
}

// The row under a point of the gadget (y from its top), below the title row.
LONG RowAt(BrowserData *d, RastPort *rp, LONG y) {
    const LONG first = 2 + TitleHeight(d, rp);
    // Tested before the division, which rounds toward zero and would turn a point just above the
    // rows into the first row.
    if (y < first) return -1;
    // With rows of 10, a title row and top 5, first is 12; y 35 gives 23 / 10 = 2 and so row 7.
    const LONG k = d->top + (y - first) / RowHeight(rp);
    return k < LONG(Rows(d).size()) ? k : -1;
}

// Keeps the flags in the nodes and the gadget's index in step, with at most one row selected. A k
// of -1 clears every flag.
void Select(BrowserData *d, LONG k) {
    const auto rows = Rows(d);
    for (LONG i = 0; i < LONG(rows.size()); i++) rows[i]->selected = i == k;
    d->selected = k;
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW:
        return NewWithAttrs(cl, o, msg, Set, [](BrowserData *d) {
            // Row 0 is a real row, so having no selection and no earlier click has to be set
            // explicitly as -1.
            d->selected = d->lastRow = -1;
            d->showSelected = TRUE;
        });
    case OM_SET:
    case OM_UPDATE: return SetAttrsAndRefresh(cl, o, msg, Set);
    case OM_GET: {
        BrowserData *d = DataOf<BrowserData>(cl, o);
        const auto rows = Rows(d);
        switch (AttrOf(msg)) {
        case LISTBROWSER_Selected: Answer(msg, ULONG(d->selected)); return 1;
        case LISTBROWSER_SelectedNode:
            // The index may lie past the end after the list was changed or detached; the node is
            // then answered as 0, while LISTBROWSER_Selected still returns the stored number.
            Answer(msg, d->selected >= 0 && d->selected < LONG(rows.size()) ? reinterpret_cast<ULONG>(rows[d->selected]) : 0);
            return 1;
        case LISTBROWSER_RelEvent: Answer(msg, d->relEvent); return 1;
        case LISTBROWSER_Labels: Answer(msg, reinterpret_cast<ULONG>(d->labels)); return 1;
        case LISTBROWSER_Top: Answer(msg, ULONG(d->top)); return 1;
        case LISTBROWSER_TotalNodes: Answer(msg, ULONG(rows.size())); return 1;
        default: return Super(cl, o, msg);
        }
    }
    case GM_DOMAIN: {
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        RastPort *rp = MeasuringPort(dm, &scratch);
        BrowserData *d = DataOf<BrowserData>(cl, o);
        const LONG extra = PropHeight(d) + TitleHeight(d, rp) + 4;
        // Asks for at least three rows and prefers eight, plus the frame, titles and strip. With
        // rows of 10 and neither titles nor strip that is 34 and 84.
        return AnswerDomain(dm, Sizes{60, 3 * RowHeight(rp) + extra, 200, 8 * RowHeight(rp) + extra, kNoLimit, kNoLimit});
    }
    case GM_RENDER: return RenderWith(cl, o, msg, Render);
    case GM_GOACTIVE: {
        BrowserData *d = DataOf<BrowserData>(cl, o);
        auto *in = reinterpret_cast<gpInput *>(msg);
        bool released = false;
        const ULONG r = StepPress(&d->press, obj, in, &released);
        // Without a window there is no RastPort whose font gives the row height, so the point
        // can't be turned into a row.
        if (r != GMR_MEACTIVE || !in->gpi_GInfo || !in->gpi_GInfo->gi_Window) return r;
        RastPort *rp = in->gpi_GInfo->gi_Window->RPort;
        const LONG k = RowAt(d, rp, in->gpi_Mouse.Y);
        // A press on the titles or below the last row ends the activation without touching the
        // selection.
        if (k < 0) return GMR_NOREUSE;
        BrowserNode *n = Rows(d)[k];
        const InputEvent *ie = in->gpi_IEvent;
        // With no scrolling and a check width of 12, a press at x 10 gives 6 and flips the box,
        // while x 16 gives 12 and counts as a click on the row.
        if (n->checkBox && in->gpi_Mouse.X - 4 + d->left < CheckWidth(rp)) {
            n->checked = !n->checked;
            d->relEvent = n->checked ? LBRE_CHECKED : LBRE_UNCHECKED;
        } else {
            const bool twice = k == d->lastRow && IIntuition->DoubleClick(d->lastSeconds, d->lastMicros, ie->ie_TimeStamp.Seconds, ie->ie_TimeStamp.Microseconds);
            d->relEvent = twice ? LBRE_DOUBLECLICK : LBRE_NORMAL;
            // Forgetting the row after a double click makes a quick third click start a new pair
            // instead of counting as another double click.
            d->lastRow = twice ? -1 : k;
            d->lastSeconds = ie->ie_TimeStamp.Seconds;
            d->lastMicros = ie->ie_TimeStamp.Microseconds;
        }
        // Flipping a check box selects its row as well, since the release reports d->selected as
        // the row.
        Select(d, k);
        Refresh(obj, in->gpi_GInfo);
        return GMR_MEACTIVE;
    }
    case GM_HANDLEINPUT: {
        BrowserData *d = DataOf<BrowserData>(cl, o);
        auto *in = reinterpret_cast<gpInput *>(msg);
        bool released = false;
        const ULONG r = StepPress(&d->press, obj, in, &released);
        if (r == GMR_MEACTIVE) return r;
        // The row was taken at the press; the release reports it wherever it happens.
        const InputEvent *ie = in->gpi_IEvent;
        // Reports just for the left button's release; other ways of ending the press return
        // StepPress's result with no notification.
        if (!(ie && ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == (IECODE_LBUTTON | IECODE_UP_PREFIX))) return r;
        if (in->gpi_Termination) *in->gpi_Termination = d->selected;
        NotifyAttrs(obj, in->gpi_GInfo, 0, LISTBROWSER_Selected, ULONG(d->selected), LISTBROWSER_RelEvent, d->relEvent);
        // GMR_VERIFY makes Intuition send the gadget-up message, with the termination value set
        // above as its code.
        return GMR_NOREUSE | GMR_VERIFY;
    }
    case RVM_HINT: {
        BrowserData *d = DataOf<BrowserData>(cl, o);
        auto *hm = reinterpret_cast<rvmHint *>(msg);
        // The RastPort is needed as well as the hook, because the row under the pointer is worked
        // out from its font height.
        if (!d->hintHook || !hm->rvm_RPort) return 0;
        const LONG k = RowAt(d, hm->rvm_RPort, hm->rvm_Y);
        if (k < 0) return 0;
        lbHintMsg hint{ULONG(k), &Rows(d)[k]->node};
        *hm->rvm_Text = reinterpret_cast<const char *>(CallHook(d->hintHook, o, &hint));
        return *hm->rvm_Text != nullptr;
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeBrowserClass() { return MakeRivetClass(LISTBROWSERCLASS, GADGETCLASS, sizeof(BrowserData), Dispatch); }

IClass *GetBrowserClass(ListBrowserIFace *) { return gClass; }

constexpr char kName[] = "listbrowser.gadget";
const APTR *const kMain = tavro::frame::MainVector<
    ListBrowserIFace, 16, kName, tavro::frame::Counting::None, TAVRO_SLOT(ListBrowserIFace, GetClass, GetBrowserClass),
    TAVRO_SLOT(ListBrowserIFace, AllocListBrowserNodeA, AllocNodeA), TAVRO_SLOT(ListBrowserIFace, AllocListBrowserNode, AllocNode),
    TAVRO_SLOT(ListBrowserIFace, FreeListBrowserNode, FreeNode),
    TAVRO_SLOT(ListBrowserIFace, SetListBrowserNodeAttrsA, SetNodeAttrsA),
    TAVRO_SLOT(ListBrowserIFace, SetListBrowserNodeAttrs, SetNodeAttrs),
    TAVRO_SLOT(ListBrowserIFace, GetListBrowserNodeAttrsA, GetNodeAttrsA),
    TAVRO_SLOT(ListBrowserIFace, GetListBrowserNodeAttrs, GetNodeAttrs),
    TAVRO_SLOT(ListBrowserIFace, FreeListBrowserList, FreeList)>;

} // namespace
} // namespace tavro::rivet

RIVET_MODULE_RECORD("listbrowser.gadget", "$VER: listbrowser.gadget 53.1 (27.12.2026)", tavro::rivet::MakeBrowserClass, tavro::rivet::kMain)
