// Measuring and printing texts with format codes: lines one below the other, each a row of
// text runs, images, embedded objects and ARGB images, aligned per line and centred
// vertically within it.
#include "../render/render.h"
#include "text_engine.h"
#include <graphics/blit.h>
#include <graphics/text.h>
#include <stdlib.h>
#include <string.h>
#include <kel/ids/area.h>
#include <kel/ids/services.h>

namespace {

// Measures, prints and hit-tests formatted texts by running the same parser events through three
// loops: Measure sums sizes, PrintFull draws and HitOffset looks for a point. Texts without codes
// skip the engine when measured, and when printed if they fit the box. The printer and the hit
// test call KELP_TextDimA at a line event to align a line that is not left-aligned. The passes
// share the rastport's soft style, so a run sets its state anew before it is measured, and
// ResetRastPort ends each pass.
constexpr LONG kImageCap = 32, kArgbLimit = 1023;
constexpr ULONG kImageDefWidth = 5, kImageDefHeight = 6;

LONG Max(LONG a, LONG b) { return a > b ? a : b; }
LONG Min(LONG a, LONG b) { return a < b ? a : b; }
// -1 and 40 both become 32; 0 stays 0.
LONG Capped(LONG v) { return v < 0 || v > kImageCap ? kImageCap : v; }

bool PlainPrefix(CONST_STRPTR prefix) {
    // KELP_TextPrint reads prefix[1] on the strength of this test. An empty prefix is not plain
    // and goes through the engine.
    return !prefix || (prefix[0] == TE_ESC && (prefix[1] == 'r' || prefix[1] == 'l' || prefix[1] == 'c') && !prefix[2]);
}

// No codes and no line break before a NUL or the end: the text needs no engine.
bool PlainText(CONST_STRPTR text, LONG length) {
    for (LONG k = 0; k < length && text[k]; k++)
        if (text[k] == TE_ESC || text[k] == '\n') return false;
    return true;
}

bool Readable(const void *p, size_t bytes) {
    auto *first = static_cast<const UBYTE *>(p);
    // Only the first and the last byte are looked up, so bytes must be at least 1.
    return IExec->TypeOfMem(first) && IExec->TypeOfMem(first + bytes - 1);
}

// An embedded object's address is text: it is used only when it names a visible toolkit
// object, so a text from outside cannot make the printer call through a forged pointer.
Object *EmbeddedObject(CONST_STRPTR arg) {
    const ULONG address = htol(arg);
    if (!address || (address & 3)) return nullptr;
    auto *obj = reinterpret_cast<Object *>(address);
    // The class pointer of a BOOPSI object lies just before it, hence the 12 bytes; this test has
    // to come before KEL_OBJCLASS reads it.
    if (!Readable(reinterpret_cast<UBYTE *>(obj) - 12, 12 + KEL_AREADATA_OFFSET + sizeof(KEL_AreaData))) return nullptr;
    KELP_Class *cl = KEL_OBJCLASS(obj);
    // The limit ends the walk when superclass pointers form a loop.
    for (int depth = 0; depth < 64 && cl; depth++) {
        if (!Readable(cl, sizeof *cl)) return nullptr;
        if (cl == AreaClass) return obj;
        cl = cl->cl_Super;
    }
    return nullptr;
}

// The width after the argument's first comma, if any.
bool CommaWidth(CONST_STRPTR arg, LONG *width) {
    // "1f00,40" gives 40. Without a comma *width stays untouched, so the result must be checked
    // first; a comma with no number behind it gives 0.
    const char *comma = strchr(arg, ',');
    if (!comma) return false;
    *width = atol(comma + 1);
    return true;
}

// An ARGB record: width, height, two words, then the pixels; NULL when it is not one.
struct ArgbRecord {
    ULONG width, height, reserved[2];
};
const ArgbRecord *ArgbOf(CONST_STRPTR arg) {
    if (*arg == '$') arg++;
    const ULONG address = htol(arg);
    if (!address || (address & 3)) return nullptr;
    auto *record = reinterpret_cast<const ArgbRecord *>(address);
    if (!Readable(record, sizeof *record)) return nullptr;
    // Checked before the product below, which thus stays at 1023 * 1023 * 4 = 4186116 bytes at
    // most.
    if (record->width > kArgbLimit || record->height > kArgbLimit) return nullptr;
    if (record->width && record->height && !Readable(record + 1, size_t(record->width) * record->height * 4))
        return nullptr;
    return record;
}

// An image of a text: "$" and a handle of the caller's, or a description for the image cache.
struct TextImage {
    KEL_ImageHandle handle = 0;
    bool borrowed = false;
    LONG width = 0, height = 0;
};
TextImage ObtainImage(KEL_RenderInfo *ri, CONST_STRPTR spec) {
    TextImage image;
    // A borrowed handle stays the caller's; one from KELP_GetImage must be given back through
    // ReleaseImage by whoever called this. With handle 0 the sizes stay 0.
    image.borrowed = spec[0] == '$';
    image.handle = image.borrowed ? htol(spec + 1) : KELP_GetImage(ri, spec, 0);
    if (image.handle) {
        image.width = Capped(LONG(KELP_GetImageAttr(image.handle, kImageDefWidth, ri)));
        image.height = Capped(LONG(KELP_GetImageAttr(image.handle, kImageDefHeight, ri)));
    }
    return image;
}
void ReleaseImage(const TextImage &image) {
    if (image.handle && !image.borrowed) KELP_ReleaseImage(image.handle);
}

void ResetRastPort(TextEngine *te, RastPort *rp) {
    if (te->StyleSet) IGraphics->SetSoftStyle(rp, 0, 0xff);
    if (te->DrawMode == 1) IGraphics->SetDrMd(rp, JAM1);
}

LONG ExtentWidth(RastPort *rp, CONST_STRPTR text, LONG n, TextExtent *te) {
    IGraphics->TextExtent(rp, text, UWORD(n), te);
    return te->te_Width;
}

ULONG Measure(KEL_RenderInfo *ri, RastPort *rp, CONST_STRPTR text, LONG length, CONST_STRPTR prefix) {
    TextEngine te;
    InitTextEngine(&te, text, length, prefix, ri);
    LONG lineWidth = 0, widest = 0, total = 0, lineHeight = 0;
    for (LONG e; (e = ParseTextEngine(&te)) != TE_END;) {
        switch (e) {
        case TE_LINE:
            // A line is closed by the event of the next one; at the first event the sums are 0, so
            // nothing is added.
            widest = Max(widest, lineWidth + te.Overhang);
            te.Overhang = 0;
            total += lineHeight;
            lineHeight = rp->TxHeight;
            lineWidth = 0;
            break;
        case TE_TEXT: {
            SetTextEngine(&te, rp);
            TextExtent extent;
            lineWidth += ExtentWidth(rp, te.Item, te.ItemLength, &extent);
            // Ink past the advance (italics) widens the line; ink short of it does not
            // narrow it: the printer fits each run by its advance, so a line measured
            // narrower than that loses its last letters when it is aligned right.
            te.Overhang = Max(0, (extent.te_Extent.MaxX + 1 - extent.te_Extent.MinX) - extent.te_Width);
            break;
        }
        case TE_IMAGE: {
            char *comma = strchr(te.Arg, ',');
            LONG given = -1;
            if (comma) {
                if (te.Arg[0] != '2' && comma[1] >= '0' && comma[1] <= '9') given = atol(comma + 1);
                *comma = 0;
            }
            TextImage image = ObtainImage(ri, te.Arg);
            lineWidth += given >= 0 ? given : image.width;
            lineHeight = Max(lineHeight, image.height);
            ReleaseImage(image);
            break;
        }
        case TE_OBJECT: {
            Object *obj = EmbeddedObject(te.Arg);
            LONG width;
            if (CommaWidth(te.Arg, &width)) lineWidth += width;
            else if (obj) lineWidth += KEL_AREADATA(obj)->mad_MinMax.DefWidth;
            if (obj) lineHeight = Max(lineHeight, KEL_AREADATA(obj)->mad_MinMax.DefHeight);
            break;
        }
        case TE_ARGB:
            if (const ArgbRecord *argb = ArgbOf(te.Arg)) {
                lineWidth += LONG(argb->width);
                lineHeight = Max(lineHeight, LONG(argb->height));
            }
            break;
        default: break;
        }
    }
    // The last line has no event after it, so its width is taken in here and its height in the
    // result.
    LONG width = Max(widest, lineWidth + te.Overhang);
    if (te.BoldUsed && rp->Font) width += rp->Font->tf_BoldSmear;
    // A text that ends before its first line event, such as a lone ESC, still has the height of
    // one line.
    if (lineHeight == 0) lineHeight = rp->TxHeight;
    ResetRastPort(&te, rp);
    // Height in the upper 16 bits, width in the lower: 100 pixels wide and 16 high is 0x00100064.
    return ULONG(total + lineHeight) << 16 | (ULONG(width) & 0xffff);
}

// How many leading bytes of the current run fit into room pixels, and their width; none of
// a run taller than the font.
LONG FittingBytes(RastPort *rp, const TextEngine &te, LONG room, LONG *fitted = nullptr) {
    TextExtent extent;
    // Bytes are dropped from the end and the rest measured again: five bytes of 8 pixels with room
    // 20 go 40, 32, 24, 16 and leave n = 2. A negative room gives 0.
    LONG n = te.ItemLength, width = 0;
    if (n > 0) {
        width = ExtentWidth(rp, te.Item, n, &extent);
        if (extent.te_Height > rp->TxHeight) n = width = 0;
    }
    while (n > 0 && width > room) width = --n > 0 ? ExtentWidth(rp, te.Item, n, &extent) : 0;
    if (fitted) *fitted = width;
    return n;
}

// The width after an image description's first comma, cut off the description; 0 when there is none.
// Specs starting with "2" keep their commas.
LONG CutImageOverride(char *arg) {
    // Must run before ObtainImage, which would otherwise get the comma and the width as part of
    // the description.
    if (arg[0] == '2') return 0;
    char *comma = strchr(arg, ',');
    if (!comma) return 0;
    *comma = 0;
    return atol(comma + 1);
}

// The printer's running layout.
struct PrintState {
    KEL_RenderInfo *ri;
    RastPort *rp;
    // right is the last pixel column inside the box: left 10 and width 100 give 109.
    LONG left, width, height, right;
    LONG baselineOffset, baseline, lineHeight, x;
    UBYTE shortcut;
    LONG LineTop() const { return baseline - baselineOffset; }
};

// Where the line of a line event starts in a box: a line wider than the box starts at left.
LONG AlignedStart(KEL_RenderInfo *ri, const TextEngine &te, LONG left, LONG width) {
    if (te.Align != 1 && te.Align != 2) return left;
    const LONG w = LONG(KELP_TextDimA(ri, nullptr, te.Item, te.ItemLength, nullptr, nullptr) & 0xffff);
    if (te.Align == 1) return w <= width ? left + width - w : left;
    return width - w >= -1 ? left + (width - w) / 2 : left;
}

void StartLine(PrintState &ps, const TextEngine &te) {
    // The height added is that of the line just finished, including what its images raised it to.
    ps.baseline += ps.lineHeight;
    // On a mixed line, runs ahead of an image are centred before the image is reached, so the full
    // height must be known now. Other lines start at font height and grow when an image or object
    // arrives.
    ps.lineHeight = te.MixedLine ? LONG(KELP_TextDimA(ps.ri, nullptr, te.Item, te.ItemLength, nullptr, nullptr) >> 16)
                                 : ps.rp->TxHeight;
    if (ps.lineHeight > ps.height) ps.lineHeight = ps.height;
    ps.x = AlignedStart(ps.ri, te, ps.left, ps.width);
}

void DrawRun(PrintState &ps, TextEngine &te, CONST_STRPTR text, LONG n, LONG x, LONG y) {
    RastPort *rp = ps.rp;
    const UWORD *pens = ps.ri->Pens;
    if (te.Style & TES_OUTLINE) {
        // Eight shifted copies in the shadow pen form the outline; the state must be set again
        // afterwards so the run itself is drawn on top in its own colour.
        IGraphics->SetAPen(rp, pens[KELPEN_SHADOW] & 0xff);
        static const BYTE kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (const auto &d : kAround) TextUL(rp, WORD(x + d[0]), WORD(y + d[1]), text, UWORD(n), ps.shortcut);
        SetTextEngine(&te, rp);
    }
    // With equal half pens the two copies could not be told apart, so the run keeps its normal
    // colour.
    if ((te.Style & TES_GHOSTED) && pens[KELPEN_HALFSHINE] != pens[KELPEN_HALFSHADOW]) {
        IGraphics->SetAPen(rp, pens[KELPEN_HALFSHINE] & 0xff);
        TextUL(rp, WORD(x + 1), WORD(y + 1), text, UWORD(n), ps.shortcut);
        IGraphics->SetAPen(rp, pens[KELPEN_HALFSHADOW] & 0xff);
    }
    // Cleared only after the last copy, so the shifted copies get the underline too, while later
    // runs no longer do.
    if (TextUL(rp, WORD(x), WORD(y), text, UWORD(n), ps.shortcut)) ps.shortcut = 0;
    ps.x = rp->cp_x;
}

void PrintRun(PrintState &ps, TextEngine &te) {
    // One pixel more than the box holds: with right 99 and x 0 this is 101.
    const LONG available = ps.right + 2 - ps.x;
    if (available <= 0) return;
    SetTextEngine(&te, ps.rp);
    const LONG n = FittingBytes(ps.rp, te, available);
    if (n == 0) return;
    // Centres the run in a taller line: height 20 and font 8 give (20 + 1 - 8) / 2 = 6.
    const LONG offset = ps.lineHeight > ps.rp->TxHeight ? (ps.lineHeight + 1 - ps.rp->TxHeight) / 2 : 0;
    DrawRun(ps, te, te.Item, n, ps.x, ps.baseline + offset);
}

void PrintImage(PrintState &ps, TextEngine &te) {
    // Looked up before the cut, as the text behind the comma is lost then.
    const bool state1 = strstr(te.Arg, "STATE=1") != nullptr;
    const LONG override = CutImageOverride(te.Arg);
    TextImage image = ObtainImage(ps.ri, te.Arg);
    const LONG advance = override ? override : image.width;
    const LONG drawn = override ? Min(image.width, override) : image.width;
    LONG offset = 0;
    if (image.height > ps.lineHeight) ps.lineHeight = image.height;
    else offset = (ps.lineHeight + 1 - image.height) / 2;
    // An image whose last column would pass right is left out and takes no room, though its height
    // has already counted. A hidden one takes its room undrawn.
    if (ps.x + advance - 1 <= ps.right) {
        if (image.handle && !te.Hide)
            KELP_DrawImage(ps.ri, image.handle, ps.x, ps.LineTop() + offset, drawn, image.height, state1 ? 1 : 0, 0, 0,
                           drawn, image.height);
        ps.x += advance;
    }
    ReleaseImage(image);
}

void PrintObject(PrintState &ps, TextEngine &te) {
    Object *obj = EmbeddedObject(te.Arg);
    LONG width = 0;
    if (!CommaWidth(te.Arg, &width)) width = obj ? KEL_AREADATA(obj)->mad_Width : 0;
    if (!obj || te.Hide) {
        ps.x += width;
        return;
    }
    KEL_AreaData *area = KEL_AREADATA(obj);
    if (!strstr(te.Arg, "LT")) ps.lineHeight = Max(ps.lineHeight, area->mad_MinMax.DefHeight);
    // Unlike an image, an object that does not fit still moves x on, so what follows lies further
    // right.
    if (ps.x - 1 + width > ps.right) {
        ps.x += width;
        return;
    }
    const LONG height = Min(ps.height, area->mad_Height);
    kel::DoMethod(obj, KELM_Area_AdjustLayout2);
    // The object is centred in the height of the box, not of its line.
    kel::DoMethod(obj, KELM_Area_Layout, ps.x, ps.LineTop() + (ps.height + 1 - height) / 2, width, height);
    ps.x += width;
    // The object draws with the printer's render info and gets its own back afterwards.
    KEL_RenderInfo *own = area->mad_RenderInfo;
    area->mad_RenderInfo = ps.ri;
    area->mad_Flags = (area->mad_Flags & ~ULONG(KELADF_DRAWREQUESTS)) | 0x805;
    kel::DoMethod(obj, KELM_Area_Draw, 0);
    area->mad_RenderInfo = own;
}

void PrintArgb(PrintState &ps, TextEngine &te) {
    const ArgbRecord *argb = ArgbOf(te.Arg);
    if (!argb) return;
    const LONG w = LONG(argb->width), h = LONG(argb->height);
    LONG offset = 0;
    if (h > ps.lineHeight) ps.lineHeight = h;
    else offset = (ps.lineHeight + 1 - h) / 2;
    if (ps.x > ps.right) return;
    // Cut at the box edge: x 90, right 99 and width 32 draw 10 columns. The row size in the tags
    // stays w * 4, since the source rows keep their length.
    const LONG drawn = Min(w, ps.right + 1 - ps.x);
    if (drawn <= 0 || h <= 0) return;
    TagItem tags[] = {{BLITA_Source, ULONG(argb + 1)},   {BLITA_Dest, ULONG(ps.rp)},
                      {BLITA_SrcX, 0},                   {BLITA_SrcY, 0},
                      {BLITA_DestX, ULONG(ps.x)},        {BLITA_DestY, ULONG(ps.LineTop() + 1 + offset)},
                      {BLITA_Width, ULONG(drawn)},       {BLITA_Height, ULONG(h)},
                      {BLITA_SrcType, BLITT_ARGB32},     {BLITA_DestType, BLITT_RASTPORT},
                      {BLITA_SrcBytesPerRow, ULONG(w * 4)}, {BLITA_UseSrcAlpha, 1},
                      {BLITA_Alpha, 0xffffffff},
                      // A rastport of pens blends through the screen's colours.
                      {BLITA_ColorMap, ULONG(ps.ri->Screen->ViewPort.ColorMap)},
                      {TAG_DONE, 0}};
    IGraphics->BlitTagList(tags);
    ps.x += drawn;
}

void PrintFull(PrintState &ps, CONST_STRPTR text, LONG length, CONST_STRPTR prefix, LONG top) {
    TextEngine te;
    InitTextEngine(&te, text, length, prefix, ps.ri);
    // One font height above the first line, because StartLine adds lineHeight first: top 20, font
    // 8 and offset 6 give 18, then 26.
    ps.baseline = top - ps.rp->TxHeight + ps.baselineOffset;
    ps.lineHeight = ps.rp->TxHeight;
    ps.x = ps.left;
    for (LONG e; (e = ParseTextEngine(&te)) != TE_END;) {
        switch (e) {
        case TE_LINE: StartLine(ps, te); break;
        case TE_TEXT: PrintRun(ps, te); break;
        case TE_IMAGE: PrintImage(ps, te); break;
        case TE_OBJECT: PrintObject(ps, te); break;
        case TE_ARGB: PrintArgb(ps, te); break;
        default: break;
        }
    }
    ResetRastPort(&te, ps.rp);
}

// The hit test's running layout: lines are one font height each, boxes start at 0.
struct HitState {
    KEL_RenderInfo *ri;
    RastPort *rp;
    LONG px, p; // the point's x and its baseline value
    LONG width, baseline, x;
    // With font height 8 and baseline 6, y = 3 gives p = 9, still on the first line (9 < 14); y =
    // 8 gives 14, below it.
    bool BelowLine() const { return p >= baseline + rp->TxHeight; }
};

// A run under the point gives the offset of the byte there; else the run only advances x.
bool HitRun(HitState &hs, TextEngine &te, LONG *offset) {
    if ((hs.width - 1) - hs.x <= -2) return false;
    SetTextEngine(&te, hs.rp);
    LONG fitted;
    // The point is on a later line, so the run is only fitted to the box, to move x as printing
    // would.
    if (hs.BelowLine()) {
        FittingBytes(hs.rp, te, hs.width + 1 - hs.x, &fitted);
        hs.x += fitted;
        return false;
    }
    // Bytes that end at or before the point fit: 8-pixel bytes, x 0 and px 20 give n = 2, the
    // third byte. If all fit, the point lies behind the run.
    const LONG n = FittingBytes(hs.rp, te, hs.px - hs.x, &fitted);
    if (n < te.ItemLength) {
        *offset = n;
        return true;
    }
    hs.x += fitted;
    return false;
}

void HitImage(HitState &hs, TextEngine &te) {
    const LONG override = CutImageOverride(te.Arg);
    TextImage image = ObtainImage(hs.ri, te.Arg);
    if (image.handle) {
        const LONG advance = override ? override : image.width;
        if (hs.x + advance - 1 <= hs.width - 1) hs.x += advance;
    }
    ReleaseImage(image);
}

void HitObject(HitState &hs, TextEngine &te) {
    LONG width;
    if (!CommaWidth(te.Arg, &width)) {
        Object *obj = EmbeddedObject(te.Arg);
        width = obj ? KEL_AREADATA(obj)->mad_Width : 0;
    }
    hs.x += width;
}

// The offset the events of a text give for the point: the byte under it, the item after
// which the point lies behind or above the layout, or the end of the text.
LONG HitOffset(HitState &hs, TextEngine &te, CONST_STRPTR text, LONG length) {
    for (LONG e; (e = ParseTextEngine(&te)) != TE_END;) {
        switch (e) {
        case TE_LINE:
            hs.baseline += hs.rp->TxHeight;
            hs.x = AlignedStart(hs.ri, te, 0, hs.width);
            break;
        case TE_TEXT: {
            LONG inRun;
            if (HitRun(hs, te, &inRun)) return LONG(te.Item - text) + inRun;
            break;
        }
        case TE_IMAGE: HitImage(hs, te); break;
        case TE_OBJECT: HitObject(hs, te); break;
        default: break; // ARGB images and colours take no room here
        }
        // After a line event Pos is still at the line's first item, so a point left of an aligned
        // line gives that item's offset.
        if (!hs.BelowLine() && (hs.x > hs.px || hs.baseline > hs.p)) return LONG(te.Pos - text);
    }
    return length;
}

} // namespace

LONG KELP_TextOffset(KEL_RenderInfo *ri, LONG x, LONG y, LONG width, LONG height, CONST_STRPTR text, LONG length,
                     CONST_STRPTR prefix) {
    if (!ri || !text) return 0;
    RastPort *rp = ri->RastPort;
    LONG baselineOffset = rp->TxBaseline;
    // Has to see the -2 before the next line replaces negative lengths.
    if (length == -2 && rp->TxHeight != height) baselineOffset += (height + 1 - rp->TxHeight) / 2;
    if (length < 0) length = LONG(strlen(text));
    HitState hs{ri, rp, x, y + rp->TxBaseline, width, baselineOffset - rp->TxHeight, 0};
    TextEngine te;
    InitTextEngine(&te, text, length, prefix, ri);
    const LONG offset = HitOffset(hs, te, text, length);
    ResetRastPort(&te, rp);
    return offset;
}

ULONG KELP_TextDimA(KEL_RenderInfo *ri, TextFont *font, CONST_STRPTR text, LONG length, CONST_STRPTR prefix,
                    const TagItem *) {
    if (!ri || !text) return 0;
    RastPort *rp = ri->RastPort;
    if (font) {
        KELP_SetFont(ri->OwnRastPort, font);
        rp = ri->OwnRastPort;
    }
    if (length < 0) length = LONG(strlen(text));
    // Alignment does not change a size, so a plain prefix can be ignored here.
    if (PlainPrefix(prefix) && PlainText(text, length)) {
        LONG n = 0;
        while (n < length && text[n]) n++;
        return ULONG(rp->TxHeight) << 16 | (ULONG(IGraphics->TextLength(rp, text, UWORD(n))) & 0xffff);
    }
    return Measure(ri, rp, text, length, prefix);
}

void KELP_TextPrint(KEL_RenderInfo *ri, LONG left, LONG top, LONG width, LONG height, CONST_STRPTR text, LONG length,
                    CONST_STRPTR prefix, ULONG shortcut) {
    if (!ri || !text) return;
    RastPort *rp = ri->RastPort;
    if (height == -1) height = rp->TxHeight;
    LONG baselineOffset = rp->TxBaseline;
    const bool plainPrefix = PlainPrefix(prefix);
    if (length == -2 || length == -3) {
        LONG full = LONG(strlen(text));
        LONG textHeight = plainPrefix && PlainText(text, full)
                              ? rp->TxHeight
                              : LONG(KELP_TextDimA(ri, nullptr, text, -1, prefix, nullptr) >> 16);
        // -2 centres only when the box is taller; -3 also centres a taller text, which can then
        // start above top. Height 20, text 8 and baseline 6 give 6 + 13 / 2 = 12.
        if (length == -3 || height > textHeight) baselineOffset = rp->TxBaseline + (height + 1 - textHeight) / 2;
    }
    if (length < 0) length = LONG(strlen(text));
    if (plainPrefix && PlainText(text, length) && height >= rp->TxHeight) {
        LONG n = 0;
        while (n < length && text[n]) n++;
        const LONG w = IGraphics->TextLength(rp, text, UWORD(n));
        // A text too wide for the box takes the full path, where PrintRun trims it.
        if (w <= width) {
            LONG x = left;
            if (prefix && prefix[1] == 'c') x = left + (width - w) / 2;
            else if (prefix && prefix[1] == 'r') x = left + width - w;
            IGraphics->SetAPen(rp, ri->SettingPen222 & 0xffff);
            TextUL(rp, WORD(x), WORD(top + baselineOffset), text, UWORD(n), UBYTE(shortcut));
            return;
        }
    }
    PrintState ps{ri, rp, left, width, height, left + width - 1, baselineOffset, 0, 0, 0, UBYTE(shortcut)};
    PrintFull(ps, text, length, prefix, top);
}
