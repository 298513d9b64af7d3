// The class "table.image": cells measured once at creation, rendered once into an ARGB
// cache that every draw blits with its alpha onto the target.
#include "table_private.h"
#include "cell_text.h"
#include <images/table.h>
#include <graphics/blit.h>
#include <graphics/layers_private.h>
#include <graphics/rastport.h>
#include <intuition/intuition.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace tavro::table {
namespace {

constexpr ULONG kCacheDepth = 32, kCacheFlags = 0x8000;
constexpr LONG kMaxSide = 0x7FFF;        // an image's width and height are words
constexpr UWORD kMaxTextChunk = 0x7FFF;  // characters measured or drawn by one call
constexpr UBYTE kMintermClear = 0x00;

// The font of a cell without TABLE_CellFont. Cells hold its address, so it must last as long as
// the module, and its size of 14 is also their line height when measured.
TextAttr gClassFont = {const_cast<STRPTR>("DejaVu Sans.font"), 14, 0, 0};

// ---- cells and rows --------------------------------------------------------------------

void InitTemplateCell(TableCell &c) {
    // Zeroing leaves the cell without text, image or opened font, with its background off and its
    // colours at 0, alpha included.
    memset(&c, 0, sizeof c);
    c.kind = kTextCell;
    c.align = TABLE_ALIGN_LEFT;
    c.fontAttr = &gClassFont;
}

// Returns null both for null text and for a failed allocation, so ReadTags tells the two apart by
// looking at its own argument.
char *CopyText(const char *text) {
    if (!text) return nullptr;
    const size_t n = strlen(text) + 1;
    auto *copy = static_cast<char *>(IExec->AllocVec(ULONG(n), MEMF_SHARED));
    if (copy) memcpy(copy, text, n);
    return copy;
}

// What a row cell holds of its own: values that differ from its column's template.
bool OwnsText(const TableCell &c, const TableCell *tmpl) { return c.text && (!tmpl || c.text != tmpl->text); }
// A row starts as a byte copy of the template, so an equal pointer means that the image is
// borrowed from the column. For a template cell itself tmpl is null, and it owns whatever it holds
// unless the image is shared.
bool OwnsImage(const TableCell &c, const TableCell *tmpl) {
    return c.image && !c.imageShared && (!tmpl || c.image != tmpl->image);
}

// Row cells must be released before their templates. Ownership is found by comparing pointers, and
// a template already released holds null, so a borrowed text would look owned and be freed twice.
// The font needs no such test, because a row cell never inherits an opened one.
void ReleaseCell(TableCell &c, const TableCell *tmpl) {
    if (c.font) IGraphics->CloseFont(c.font);
    if (OwnsText(c, tmpl)) IExec->FreeVec(c.text);
    if (OwnsImage(c, tmpl)) IIntuition->DisposeObject(c.image);
    c.font = nullptr;
    c.text = nullptr;
    c.image = nullptr;
}

TableRow *NewRow(TableInstance *t) {
    auto *row = static_cast<TableRow *>(IExec->AllocVec(sizeof(TableRow), MEMF_SHARED | MEMF_CLEAR));
    if (!row) return nullptr;
    row->cells = static_cast<TableCell *>(IExec->AllocVec(ULONG(sizeof(TableCell) * t->columns), MEMF_SHARED));
    if (!row->cells) {
        IExec->FreeVec(row);
        return nullptr;
    }
    // The row takes the defaults as they stand now. They no longer change afterwards, since
    // ReadTags sends cell tags to the row once there is one; the pointer comparison in OwnsText
    // and OwnsImage relies on that.
    memcpy(row->cells, t->columnTemplate, sizeof(TableCell) * t->columns);
    // Every cell opens its own font.
    for (ULONG i = 0; i < t->columns; i++) row->cells[i].font = nullptr;
    // Added at the tail, so the list keeps the order of the tags, which is the order from top to
    // bottom when drawn.
    IExec->AddTail(reinterpret_cast<List *>(&t->rows), reinterpret_cast<Node *>(&row->node));
    return row;
}

template <typename F> void ForEachRow(TableInstance *t, F f) {
    for (MinNode *n = t->rows.mlh_Head; n->mln_Succ;) {
        // The successor is fetched before the call because f may free the row, as Dispose does.
        MinNode *next = n->mln_Succ;
        f(reinterpret_cast<TableRow *>(n));
        n = next;
    }
}

// ---- text ------------------------------------------------------------------------------

void SetTextPens(RastPort *rp, const TableCell &c) {
    // JAM1 paints only the letters, in the A pen, and leaves the pixels between them as they are.
    // Without an opened font the font tag becomes TAG_IGNORE, so no null font reaches the
    // rastport.
    IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, c.textColor, RPTAG_BPenColor, c.textBackground, RPTAG_DrMd,
                                    ULONG(JAM1), c.font ? ULONG(RPTAG_Font) : ULONG(TAG_IGNORE),
                                    reinterpret_cast<ULONG>(c.font), TAG_DONE);
}

// The cell's font, opened on first use; a font that cannot be opened leaves the
// rastport's own.
void OpenCellFont(TableCell &c) {
    if (!c.font && c.fontAttr) c.font = IDiskfont->OpenDiskFont(c.fontAttr);
}

// Measures in pieces because one call takes a 16-bit count: 40000 characters are measured as 32767
// and 7233. The sum is 64 bits wide, so a very long text cannot wrap round to a small width.
uint64_t RunWidth(RastPort *rp, const std::string &s) {
    uint64_t w = 0;
    for (size_t at = 0; at < s.size(); at += kMaxTextChunk) {
        const UWORD n = UWORD(std::min<size_t>(kMaxTextChunk, s.size() - at));
        w += UWORD(IGraphics->TextLength(rp, s.c_str() + at, n));
    }
    return w;
}

void DrawRun(RastPort *rp, LONG x, LONG y, const std::string &s) {
    // One Move is enough for a run in several pieces, since Text leaves the pen position behind
    // what it drew. y is the baseline, not the top of the line.
    IGraphics->Move(rp, WORD(x), WORD(y));
    for (size_t at = 0; at < s.size(); at += kMaxTextChunk) {
        const UWORD n = UWORD(std::min<size_t>(kMaxTextChunk, s.size() - at));
        IGraphics->Text(rp, s.c_str() + at, n);
    }
}

// ---- creation --------------------------------------------------------------------------

ULONG ColumnsOf(const TagItem *tags) {
    // Takes the first TABLE_Columns within range and passes over values outside it; 0 means that
    // there was none. New needs the count before the other tags are read, because the cell arrays
    // are sized by it.
    const TagItem *cursor = tags;
    while (TagItem *t = IUtility->NextTagItem(&cursor))
        if (t->ti_Tag == TABLE_Columns && t->ti_Data >= 1 && t->ti_Data <= kMaxColumns) return t->ti_Data;
    return 0;
}

// Leaves the instance in a state that Dispose can take apart, even on failure: the fields are
// zeroed and the row list is made before the first return. columns stays 0 until the template
// array is known to exist.
bool Prepare(TableInstance *t, ULONG columns) {
    memset(t, 0, sizeof *t);
    IGraphics->InitRastPort(&t->rastport);
    t->layerInfo = ILayers->NewLayerInfo();
    t->region = IGraphics->NewRegion();
    IExec->NewList(reinterpret_cast<List *>(&t->rows));
    t->columnTemplate =
        static_cast<TableCell *>(IExec->AllocVec(ULONG(sizeof(TableCell) * columns), MEMF_SHARED | MEMF_CLEAR));
    if (!t->layerInfo || !t->region || !t->columnTemplate) return false;
    t->columns = columns;
    for (ULONG i = 0; i < columns; i++) InitTemplateCell(t->columnTemplate[i]);
    return true;
}

// The tags as a stream: where a cell tag stands decides which cell it sets.
bool ReadTags(TableInstance *t, const TagItem *tags) {
    // As long as row is null, cell tags go to the column templates; the first TABLE_NewRow turns
    // them to that row, and there is no way back.
    TableRow *row = nullptr;
    ULONG column = 0;
    auto cell = [&]() -> TableCell & { return row ? row->cells[column] : t->columnTemplate[column]; };
    auto tmplOf = [&]() -> const TableCell * { return row ? &t->columnTemplate[column] : nullptr; };
    const TagItem *cursor = tags;
    while (TagItem *tag = IUtility->NextTagItem(&cursor)) {
        const ULONG v = tag->ti_Data;
        switch (tag->ti_Tag) {
        case TABLE_RowSpacing: t->rowSpacing = v; break;
        case TABLE_ColumnSpacing: t->columnSpacing = v; break;
        case TABLE_NewRow:
            row = NewRow(t);
            if (!row) return false;
            column = 0;
            break;
        // With 3 columns a value of 7 selects column 2. TABLE_NextColumn wraps from 2 to 0 within
        // the same row; only TABLE_NewRow begins another.
        case TABLE_Column: column = v < t->columns ? v : t->columns - 1; break;
        case TABLE_NextColumn: column = column + 1 < t->columns ? column + 1 : 0; break;
        case TABLE_CellText: {
            TableCell &c = cell();
            char *copy = CopyText(reinterpret_cast<const char *>(v));
            // A null text is allowed and gives a cell without lines. On a failed copy the cell
            // still has its old text, which Dispose then releases.
            if (v && !copy) return false;
            // A text inherited from the column is only replaced in this cell, because the template
            // and other rows may still use it.
            if (OwnsText(c, tmplOf())) IExec->FreeVec(c.text);
            c.text = copy;
            c.kind = kTextCell;
            break;
        }
        case TABLE_CellBackground:
            cell().backgroundOn = TRUE;
            cell().background = v;
            break;
        case TABLE_CellTextColor: cell().textColor = v; break;
        case TABLE_CellTextBackground: cell().textBackground = v; break;
        case TABLE_CellFont:
            if (v) {
                TableCell &c = cell();
                if (c.font) IGraphics->CloseFont(c.font);
                c.font = nullptr;
                // The pointer is kept and the TextAttr is not copied; it is read later, when the
                // cell is measured and its font opened.
                c.fontAttr = reinterpret_cast<const TextAttr *>(v);
            }
            break;
        case TABLE_CellAlign:
            if (v <= TABLE_ALIGN_RIGHT) cell().align = v;
            break;
        case TABLE_CellImage:
            if (v) {
                TableCell &c = cell();
                // Naming the image that the cell already has must not dispose it, since the cell
                // goes on using it.
                if (OwnsImage(c, tmplOf()) && c.image != reinterpret_cast<Object *>(v)) IIntuition->DisposeObject(c.image);
                c.image = reinterpret_cast<Object *>(v);
                c.kind = kImageCell;
            }
            break;
        // The flag belongs to the cell, not to one image: it stays set when another image follows,
        // and a row copies it from the column along with the rest.
        case TABLE_CellImageShared: cell().imageShared = v ? TRUE : FALSE; break;
        default: break;
        }
    }
    return true;
}

void MeasureCell(TableInstance *t, TableCell &c) {
    if (c.kind == kImageCell && c.image) {
        const Image *im = reinterpret_cast<const Image *>(c.image);
        // A negative width or height counts as 0, so it cannot turn into a huge unsigned number.
        c.width = ULONG(std::max<WORD>(im->Width, 0));
        c.height = ULONG(std::max<WORD>(im->Height, 0));
        return;
    }
    OpenCellFont(c);
    // The font must be in the rastport before RunWidth is called, because TextLength measures with
    // the font it finds there.
    SetTextPens(&t->rastport, c);
    const auto lines = CutCellText(c.text, c.align);
    uint64_t widest = 0;
    for (const TextLine &line : lines) {
        uint64_t w = 0;
        for (const TextRun &run : line) w += RunWidth(&t->rastport, run.text);
        widest = std::max(widest, w);
    }
    const uint64_t lineHeight = c.fontAttr ? c.fontAttr->ta_YSize : 0;
    // The 4 extra pixels are the 2 at each side that AlignedX keeps free. Two lines in the 14
    // pixel font are 2 * 14 + 1 = 29 high; a cell without text is 4 wide and 1 high.
    const uint64_t width = widest + 4, height = uint64_t(lines.size()) * lineHeight + 1;
    // Larger than an image can be: the sums below refuse it.
    c.width = ULONG(std::min<uint64_t>(width, uint64_t(kMaxSide) + 1));
    c.height = ULONG(std::min<uint64_t>(height, uint64_t(kMaxSide) + 1));
}

// Column widths, row heights and the image's size; false when it is larger than an image.
bool Measure(TableInstance *t, Image *im) {
    std::vector<ULONG> widths(t->columns, 0);
    uint64_t height = 0;
    ULONG rows = 0;
    ForEachRow(t, [&](TableRow *row) {
        row->height = 0;
        for (ULONG i = 0; i < t->columns; i++) {
            MeasureCell(t, row->cells[i]);
            widths[i] = std::max(widths[i], row->cells[i].width);
            row->height = std::max(row->height, row->cells[i].height);
        }
        height += row->height;
        rows++;
    });
    // Spacing lies only between columns: widths of 10, 20 and 30 with a spacing of 5 give 60 + 10
    // = 70. ColumnsOf has made sure of at least one column, so the subtraction cannot wrap, and 64
    // bits hold even a huge spacing.
    uint64_t width = uint64_t(t->columns - 1) * t->columnSpacing;
    for (ULONG w : widths) width += w;
    // Without rows the subtraction would wrap, so it is left out; the height stays 0 and Draw
    // paints nothing.
    if (rows) height += uint64_t(rows - 1) * t->rowSpacing;
    // The check must come before the sizes are narrowed to words below, where a larger value would
    // turn negative.
    if (width > uint64_t(kMaxSide) || height > uint64_t(kMaxSide)) return false;
    // The widths live on in the template's cells: drawing lays the columns out by them.
    for (ULONG i = 0; i < t->columns; i++) t->columnTemplate[i].width = widths[i];
    im->Width = WORD(width);
    im->Height = WORD(height);
    return true;
}

// ---- the cache -------------------------------------------------------------------------

void FreeCache(TableInstance *t) {
    // The layer goes before the bitmap it draws into. Missing parts are passed over, so this also
    // clears up after a half-made cache, and the rastport is left without pointers to what was
    // freed.
    if (t->cacheLayer) ILayers->DeleteLayer(0, t->cacheLayer);
    if (t->cache) IOmbraAPI->ApiFreeBitMap(t->cache);
    t->cacheLayer = nullptr;
    t->cache = nullptr;
    t->rastport.Layer = nullptr;
    t->rastport.BitMap = nullptr;
    t->cacheWidth = t->cacheHeight = 0;
}

bool MakeCache(TableInstance *t, LONG w, LONG h) {
    FreeCache(t);
    t->cache = IOmbraAPI->ApiAllocBitMap(ULONG(w), ULONG(h), kCacheDepth, kCacheFlags, nullptr, OMBPF_ARGB32);
    if (!t->cache) return false;
    // Layer bounds include their last pixel: a width of 100 runs from 0 to 99.
    Rectangle bounds = {0, 0, WORD(w - 1), WORD(h - 1)};
    // The layer confines drawing to the cache. It is made without backfill, so its pixels are
    // undefined until Render clears them.
    t->cacheLayer = ILayers->CreateLayerTags(t->layerInfo, LAYA_BitMap, reinterpret_cast<ULONG>(t->cache), LAYA_Bounds,
                                             reinterpret_cast<ULONG>(&bounds), LAYA_Flags, ULONG(LAYERSIMPLE),
                                             LAYA_BackFill, reinterpret_cast<ULONG>(LAYERS_NOBACKFILL), TAG_DONE);
    if (!t->cacheLayer) {
        FreeCache(t);
        return false;
    }
    t->rastport.Layer = t->cacheLayer;
    t->rastport.BitMap = t->cache;
    t->cacheWidth = w;
    t->cacheHeight = h;
    return true;
}

// Places a run by its own alignment within the whole column, not behind the run before it, so a
// left and a right run of one line stand at opposite edges. In a column of 50 a run of 20 starts
// at x + 2, x + 15 or x + 28.
LONG AlignedX(ULONG align, LONG x, LONG columnWidth, LONG runWidth) {
    switch (align) {
    case TABLE_ALIGN_CENTER: return x + (columnWidth - runWidth) / 2;
    case TABLE_ALIGN_RIGHT: return x + columnWidth - runWidth - 2;
    default: return x + 2;
    }
}

void RenderTextCell(TableInstance *t, TableCell &c, LONG x, LONG y, LONG columnWidth) {
    RastPort *rp = &t->rastport;
    OpenCellFont(c);
    SetTextPens(rp, c);
    // Read back from the rastport rather than from the cell, because the cell may have no opened
    // font of its own.
    const TextFont *font = rp->Font;
    if (!font) return;
    LONG baseline = y + font->tf_Baseline;
    for (const TextLine &line : CutCellText(c.text, c.align)) {
        for (const TextRun &run : line)
            DrawRun(rp, AlignedX(run.align, x, columnWidth, LONG(RunWidth(rp, run.text))), baseline, run.text);
        baseline += font->tf_YSize;
    }
}

void RenderImageCell(TableInstance *t, TableCell &c, LONG x, LONG y, LONG columnWidth, const DrawInfo *dri) {
    if (!c.image) return;
    // Images get no 2 pixel margin: in a column of 50 an image of 20 is drawn at offset 0, 15 or
    // 30.
    const LONG spare = columnWidth - LONG(c.width);
    const LONG offset = c.align == TABLE_ALIGN_CENTER ? spare / 2 : c.align == TABLE_ALIGN_RIGHT ? spare : 0;
    IIntuition->DrawImageState(&t->rastport, reinterpret_cast<Image *>(c.image), x + offset, y, IDS_NORMAL, dri);
}

void Render(TableInstance *t, const DrawInfo *dri) {
    RastPort *rp = &t->rastport;
    // Sets the whole cache to 0, alpha included, so places that no cell paints stay transparent
    // when BlitCache uses the source alpha.
    IGraphics->BltBitMap(t->cache, 0, 0, t->cache, 0, 0, WORD(t->cacheWidth), WORD(t->cacheHeight), kMintermClear, 0xFF,
                         nullptr);
    LONG y = 0;
    ForEachRow(t, [&](TableRow *row) {
        LONG x = 0;
        for (ULONG i = 0; i < t->columns; i++) {
            TableCell &c = row->cells[i];
            const LONG columnWidth = LONG(t->columnTemplate[i].width);
            // The fill comes before the content and covers the full column width and row height,
            // not just the cell's own size. The corners are inclusive, so an empty column would
            // put the right edge left of the left one.
            if (c.backgroundOn && columnWidth > 0 && row->height > 0) {
                IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, c.background, TAG_DONE);
                IGraphics->FillRastRect(rp, WORD(x), WORD(y), WORD(x + columnWidth - 1), WORD(y + LONG(row->height) - 1));
            }
            if (c.kind == kImageCell) RenderImageCell(t, c, x, y, columnWidth, dri);
            else RenderTextCell(t, c, x, y, columnWidth);
            x += columnWidth + LONG(t->columnSpacing);
        }
        y += LONG(row->height) + LONG(t->rowSpacing);
    });
}

// The colour map of the screen a window's rastport draws on: a pen target needs it to
// blend the cache in.
ColorMap *ColorMapOf(RastPort *rp) {
    // A rastport without a layer or window gives null, and BlitCache then turns its colour map tag
    // into TAG_IGNORE.
    if (!rp->Layer || !rp->Layer->Window) return nullptr;
    const Window *w = static_cast<const Window *>(rp->Layer->Window);
    return w->WScreen ? w->WScreen->ViewPort.ColorMap : nullptr;
}

void BlitCache(TableInstance *t, RastPort *rp, LONG x, LONG y) {
    ColorMap *cm = ColorMapOf(rp);
    const TagItem tags[] = {
        {BLITA_Source, reinterpret_cast<ULONG>(t->cache)},
        {BLITA_SrcType, BLITT_BITMAP},
        {BLITA_SrcX, 0},
        {BLITA_SrcY, 0},
        {BLITA_Dest, reinterpret_cast<ULONG>(rp)},
        {BLITA_DestType, BLITT_RASTPORT},
        {BLITA_DestX, ULONG(x)},
        {BLITA_DestY, ULONG(y)},
        {BLITA_Width, ULONG(t->cacheWidth)},
        {BLITA_Height, ULONG(t->cacheHeight)},
        {BLITA_UseSrcAlpha, TRUE},
        {cm ? ULONG(BLITA_ColorMap) : ULONG(TAG_IGNORE), reinterpret_cast<ULONG>(cm)},
        {TAG_DONE, 0},
    };
    IGraphics->BlitTagList(tags);
}

// ---- methods ---------------------------------------------------------------------------

ULONG Dispose(IClass *cl, Object *o, Msg msg) {
    TableInstance *t = InstanceOf(cl, o);
    // Rows go before the column templates, as ReleaseCell has to compare the two. This also serves
    // a table that New gave up half-way, so the parts freed below may be missing.
    ForEachRow(t, [&](TableRow *row) {
        for (ULONG i = 0; i < t->columns; i++) ReleaseCell(row->cells[i], &t->columnTemplate[i]);
        IExec->FreeVec(row->cells);
        IExec->FreeVec(row);
    });
    IExec->NewList(reinterpret_cast<List *>(&t->rows));
    if (t->columnTemplate) {
        for (ULONG i = 0; i < t->columns; i++) ReleaseCell(t->columnTemplate[i], nullptr);
        IExec->FreeVec(t->columnTemplate);
        t->columnTemplate = nullptr;
    }
    // The cache layer was made from layerInfo and so must be deleted before it.
    FreeCache(t);
    if (t->layerInfo) ILayers->DisposeLayerInfo(t->layerInfo);
    if (t->region) IGraphics->DisposeRegion(t->region);
    t->layerInfo = nullptr;
    t->region = nullptr;
    // The superclass frees the object together with this instance, so t must not be used after
    // this call.
    return IIntuition->DoSuperMethodA(cl, o, msg);
}

ULONG New(IClass *cl, Object *o, Msg msg) {
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    const ULONG columns = ColumnsOf(tags);
    // Refused before the superclass has made anything, so there is nothing to take back.
    if (!columns) return 0;
    auto *obj = reinterpret_cast<Object *>(IIntuition->DoSuperMethodA(cl, o, msg));
    if (!obj) return 0;
    TableInstance *t = InstanceOf(cl, obj);
    if (Prepare(t, columns) && ReadTags(t, tags) && Measure(t, reinterpret_cast<Image *>(obj)))
        return reinterpret_cast<ULONG>(obj);
    const ULONG dispose = OM_DISPOSE;
    // Sent to this class and not to the object's own class, because a subclass has not set up its
    // part yet. Images already taken over from the tags are disposed with the table unless marked
    // as shared.
    IIntuition->CoerceMethodA(cl, obj, reinterpret_cast<Msg>(const_cast<ULONG *>(&dispose)));
    return 0;
}

ULONG Draw(IClass *cl, Object *o, impDraw *m) {
    TableInstance *t = InstanceOf(cl, o);
    Image *im = reinterpret_cast<Image *>(o);
    if (!m->imp_RPort || im->Width <= 0 || im->Height <= 0) return 0;
    // The cells are rendered on the first draw and again only when the image's size has changed;
    // other draws just blit. The DrawInfo of the call that renders therefore stays in effect for
    // later ones, and column widths remain as measured at creation.
    if (!t->cache || t->cacheWidth != im->Width || t->cacheHeight != im->Height) {
        // A cache that cannot be made draws nothing this time; the next draw tries again.
        if (!MakeCache(t, im->Width, im->Height)) return 1;
        Render(t, m->imp_DrInfo);
    }
    BlitCache(t, m->imp_RPort, im->LeftEdge + m->imp_Offset.X, im->TopEdge + m->imp_Offset.Y);
    return 1;
}

ULONG Dispatch(Hook *h, APTR object, APTR message) {
    // A class structure begins with its dispatcher hook, so the hook's address is also that of the
    // class.
    IClass *cl = reinterpret_cast<IClass *>(h);
    Object *o = static_cast<Object *>(object);
    Msg msg = static_cast<Msg>(message);
    switch (msg->MethodID) {
    // For OM_NEW there is no object yet; o then holds the class being instantiated, which New
    // passes on to the superclass.
    case OM_NEW: return New(cl, o, msg);
    case OM_DISPOSE: return Dispose(cl, o, msg);
    case IM_DRAW: return Draw(cl, o, reinterpret_cast<impDraw *>(msg));
    default: return IIntuition->DoSuperMethodA(cl, o, msg);
    }
}

} // namespace

IClass *MakeTableClass() {
    IClass *cl = IIntuition->MakeClass(TABLEIMAGECLASS, IMAGECLASS, nullptr, kInstanceSize, 0);
    if (!cl) return nullptr;
    // The dispatcher has to be in place before AddClass, which makes the class public and open to
    // callers. The class belongs to the caller, who takes it down with RemoveClass and FreeClass.
    cl->cl_Dispatcher.h_Entry = Dispatch;
    IIntuition->AddClass(cl);
    return cl;
}

} // namespace tavro::table
