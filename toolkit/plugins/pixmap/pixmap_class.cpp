// Pixmap.kel: a picture held in memory (pen indexes, RGB24 or ARGB32; raw, byte-run or
// bzip2), decoded once, mapped onto the screen's pens on screens of 8 planes or fewer
// (with a mask from the alpha channel) and blitted directly on deeper ones.
#include <kel/placement_offsets.h>
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/attribute_table.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/widgets.h>
#include <graphics/blit.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>
#include <graphics/view.h>
#include <intuition/screens.h>
#include <interfaces/bz2.h>
#include <libraries/bz2.h>
#include <cstring>
#include "pixmap_decode.h"

namespace {

// Shows a picture inside an Area object. New, Set and Get move attributes through one table into
// PixmapData. Decode turns the source data into pixels and keeps them, MapForScreen then gets pens
// and builds a pen-per-pixel copy for shallow screens, and DrawPixmapSection blits from whichever
// of the two suits. Decoding has to come first, since the mapping reads the decoded pixels.
// Cleanup gives back what belongs to the screen, while the pixels stay for the next Setup. The
// bzip2 interface is shared by the objects and held by the plug-in's open and close hooks.
struct Library *BZ2Base = nullptr;
struct BZ2IFace *IBZ2 = nullptr;

constexpr ULONG kRevision = 26;

struct PixmapData {
    LONG leftOffset, topOffset;
    const UBYTE *data;
    LONG width, height;
    ULONG format;
    const ULONG *clut;
    // Handed to the blit for RGB24 and ARGB32 pictures; ~0UL, set by New, is the value Setup takes
    // as opaque.
    ULONG alpha;
    ULONG compression;
    ULONG compressedSize;
    // 0 until MapForScreen has seen a screen, so a depth of 8 or less does not by itself mean that
    // a mapped copy exists.
    ULONG screenDepth;
    // Either the caller's own buffer (raw data) or a block allocated by Decode; null while nothing
    // is decoded.
    UBYTE *decoded;
    UBYTE *mapped;
    UBYTE *mask;
    // Indexed by palette entry, not by pixel value on the screen; -1 marks an entry that holds no
    // pen.
    LONG pens[256];
    // Kept beside the picture: what cleanup gives the pens back to, and the size the
    // screen-mapped copy was built for.
    struct ColorMap *penMap;
    LONG mappedWidth, mappedHeight;
};

PixmapData *Data(KELP_Class *cl, Object *obj) { return static_cast<PixmapData *>(INST_DATA(cl, obj)); }

// What a change of an attribute takes beyond the redraw every recognised attribute asks.
constexpr UBYTE kRedraw = kel::attr::Complete, kDecode = 0x10, kRemap = 0x20;

bool Decode(PixmapData *d);

// Decodes on demand, so the pixels can be read before the object was ever set up. A picture that
// cannot be decoded gives a null pointer. The pointer is to the object's own pixels, not to a
// copy.
bool GotPixels(Object *, const void *data, ULONG *store) {
    auto *d = const_cast<PixmapData *>(static_cast<const PixmapData *>(data));
    *store = Decode(d) ? reinterpret_cast<ULONG>(d->decoded) : 0;
    return true;
}

// The flags say what a Set must redo. Data, sizes, format and compression change the decoded
// pixels; the palette changes only their mapping to pens; alpha enters at blit time alone, so a
// redraw is enough. The two offsets are taken at creation only.
const kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Area_LeftEdge, PixmapData, leftOffset, Long, I),
    KEL_ATTR(KELA_Area_TopEdge, PixmapData, topOffset, Long, I),
    KEL_ATTR(KELA_Pixmap_Data, PixmapData, data, Long, ISG, kRedraw | kDecode),
    KEL_ATTR(KELA_Pixmap_Width, PixmapData, width, Long, ISG, kRedraw | kDecode),
    KEL_ATTR(KELA_Pixmap_Height, PixmapData, height, Long, ISG, kRedraw | kDecode),
    KEL_ATTR(KELA_Pixmap_Format, PixmapData, format, Long, ISG, kRedraw | kDecode),
    KEL_ATTR(KELA_Pixmap_CLUT, PixmapData, clut, Long, ISG, kRedraw | kRemap),
    KEL_ATTR(KELA_Pixmap_Alpha, PixmapData, alpha, Long, ISG, kRedraw),
    KEL_ATTR(KELA_Pixmap_Compression, PixmapData, compression, Long, ISG, kRedraw | kDecode),
    KEL_ATTR(KELA_Pixmap_CompressedSize, PixmapData, compressedSize, Long, ISG, kRedraw | kDecode),
    kel::attr::Own(KELA_Pixmap_UncompressedData, kel::attr::G, nullptr, GotPixels),
};

bool Owned(const PixmapData *d) { return d->decoded && d->decoded != d->data; }

void DropDecoded(PixmapData *d) {
    if (Owned(d)) IExec->FreeVec(d->decoded);
    d->decoded = nullptr;
}

// Unpacks in a single call into a buffer of exactly the picture's size, and answers null unless
// that buffer was filled. A 3 x 2 ARGB32 picture needs 24 bytes, so a stream that yields 23 is
// refused.
UBYTE *DecodeBZip2(const PixmapData *d, ULONG expected) {
    if (!IBZ2) return nullptr;
    auto *out = static_cast<UBYTE *>(IExec->AllocVec(expected, MEMF_SHARED));
    if (!out) return nullptr;
    BZ2Stream s;
    memset(&s, 0, sizeof s);
    if (IBZ2->BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) {
        IExec->FreeVec(out);
        return nullptr;
    }
    s.next_in = reinterpret_cast<char *>(const_cast<UBYTE *>(d->data));
    s.avail_in = d->compressedSize;
    s.next_out = reinterpret_cast<char *>(out);
    s.avail_out = expected;
    const LONG result = IBZ2->BZ2_bzDecompress(&s);
    // BZ_OK counts as well as BZ_STREAM_END, because the output can be full before the
    // decompressor has reached the end of the stream. The byte count is what tells a full picture
    // from a cut one.
    const bool whole = (result == BZ_OK || result == BZ_STREAM_END) && s.total_out_hi32 == 0 &&
                       s.total_out_lo32 == expected;
    IBZ2->BZ2_bzDecompressEnd(&s);
    if (whole) return out;
    IExec->FreeVec(out);
    return nullptr;
}

// True when decoded pixels exist afterwards.
bool Decode(PixmapData *d) {
    if (d->decoded) return true;
    if (!d->data) return false;
    // A compressed size of 0 means raw data, whatever the compression says.
    if (d->compression == KELV_Pixmap_Compression_None || d->compressedSize == 0) {
        // No copy is made: the caller's buffer has to stay valid for as long as the object uses
        // it.
        d->decoded = const_cast<UBYTE *>(d->data);
        return true;
    }
    // Needed before either decoder runs, as it sets the buffer size; a size or format that gives 0
    // ends here.
    const ULONG expected = pixmap::ExpectedSize(d->width, d->height, d->format);
    if (!expected) return false;
    if (d->compression == KELV_Pixmap_Compression_RLE) {
        // Cleared, so that a stream shorter than the picture leaves the rest black.
        auto *out = static_cast<UBYTE *>(IExec->AllocVec(expected, MEMF_SHARED | MEMF_CLEAR));
        if (!out) return false;
        pixmap::DecodeByteRun(d->data, d->compressedSize, out, expected);
        d->decoded = out;
        return true;
    }
    if (d->compression == KELV_Pixmap_Compression_BZip2) {
        d->decoded = DecodeBZip2(d, expected);
        return d->decoded != nullptr;
    }
    return false;
}

// FreeVec accepts null, so this may run when only one of the blocks, or neither, was allocated.
void FreeMapping(PixmapData *d) {
    IExec->FreeVec(d->mapped);
    IExec->FreeVec(d->mask);
    d->mapped = d->mask = nullptr;
}

// Resets each pen to -1 and forgets the colour map, so a second call in a row releases nothing
// twice.
void ReleasePens(PixmapData *d) {
    for (LONG &pen : d->pens) {
        if (pen != -1 && d->penMap) IGraphics->ReleasePen(d->penMap, ULONG(pen));
        pen = -1;
    }
    d->penMap = nullptr;
}

// Mask rows are padded to whole 16-bit words: a width of 16 takes 2 bytes, 17 takes 4.
ULONG MaskRowBytes(LONG width) { return 2 * ((ULONG(width) + 15) / 16); }

// The screen's pens for the palette, and the picture as one pen per pixel (with a mask of
// the pixels whose alpha is at least one half); on screens of 8 planes or fewer.
void BuildMapping(PixmapData *d, struct Screen *screen) {
    const ULONG *palette = d->clut ? d->clut : pixmap::kDefaultColorMap;
    // Remembered because ReleasePens must give the pens back to the same colour map they came
    // from.
    d->penMap = screen->ViewPort.ColorMap;
    const TagItem precision[] = {{OBP_Precision, PRECISION_IMAGE}, {TAG_DONE, 0}};
    for (ULONG i = 0; i < 256; i++) {
        const ULONG c = palette[i];
        // Multiplying by 0x01010101 repeats an 8-bit level in all four bytes, the 32-bit range
        // FindBestPen takes: 0x80 becomes 0x80808080.
        d->pens[i] = IGraphics->FindBestPen(d->penMap, ((c >> 16) & 0xFF) * 0x01010101u, ((c >> 8) & 0xFF) * 0x01010101u,
                                            (c & 0xFF) * 0x01010101u, precision);
    }
    // Format 0 has one byte per pixel, so this asks for the pixel count, which is the size of the
    // mapped copy whatever the picture's own format.
    const ULONG bpp = pixmap::BytesPerPixel(d->format), pixels = pixmap::ExpectedSize(d->width, d->height, 0);
    if (!bpp || !pixels) return;
    d->mapped = static_cast<UBYTE *>(IExec->AllocVec(pixels, MEMF_SHARED));
    if (!d->mapped) return;
    const ULONG maskRow = MaskRowBytes(d->width);
    if (d->format == KELV_Pixmap_Format_ARGB32)
        d->mask = static_cast<UBYTE *>(IExec->AllocVec(maskRow * ULONG(d->height), MEMF_SHARED | MEMF_CLEAR));
    d->mappedWidth = d->width;
    d->mappedHeight = d->height;
    // Neighbouring pixels often share a colour, so the last search result is reused; a search can
    // compare 256 entries. Colours here have 24 bits, so ~0UL matches none of them and the first
    // pixel is always looked up.
    ULONG lastColour = ~0UL, lastPen = 0;
    const UBYTE *p = d->decoded;
    for (LONG y = 0; y < d->height; y++)
        for (LONG x = 0; x < d->width; x++, p += bpp) {
            ULONG colour, alpha = 0xFF;
            switch (d->format) {
            // The mask drops the palette entry's top byte, which keeps the colour comparable with
            // lastColour and with the other formats.
            case KELV_Pixmap_Format_CLUT: colour = palette[*p] & 0xFFFFFF; break;
            case KELV_Pixmap_Format_RGB24: colour = (ULONG(p[0]) << 16) | (ULONG(p[1]) << 8) | p[2]; break;
            default:
                alpha = p[0];
                colour = (ULONG(p[1]) << 16) | (ULONG(p[2]) << 8) | p[3];
                break;
            }
            if (colour != lastColour) {
                const ULONG entry = pixmap::NearestEntry(palette, UBYTE(colour >> 16), UBYTE(colour >> 8), UBYTE(colour));
                lastPen = ULONG(d->pens[entry]) & 0xFF;
                lastColour = colour;
            }
            d->mapped[ULONG(y) * ULONG(d->width) + ULONG(x)] = UBYTE(lastPen);
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of its row. Alpha
            // 0x80 is shown, 0x7F is not.
            if (d->mask && alpha >= 0x80) d->mask[ULONG(y) * maskRow + ULONG(x) / 8] |= UBYTE(0x80 >> (x & 7));
        }
}

// The part (sx, sy, width, height) of the picture at (dx, dy) of the render info's rastport.
void DrawPixmapSection(Object *obj, PixmapData *d, LONG sx, LONG sy, LONG width, LONG height, KEL_RenderInfo *ri,
                       LONG dx, LONG dy) {
    RastPort *rp = ri ? ri->RastPort : nullptr;
    if (!rp) return;
    if (!d->decoded) {
        // No picture: the inner rectangle crossed out.
        const KEL_AreaData *a = KEL_AREADATA(obj);
        const LONG x0 = a->mad_Left + a->mad_AddLeft, y0 = a->mad_Top + a->mad_AddTop;
        // The far corner is inclusive, hence the -1: an inner width of 12 starting at 10 ends at
        // 21.
        const LONG x1 = x0 + a->mad_Width - a->mad_SubWidth - 1, y1 = y0 + a->mad_Height - a->mad_SubHeight - 1;
        IGraphics->SetAPen(rp, ri->Pens ? ri->Pens[5] : 1);
        IGraphics->Move(rp, WORD(x0), WORD(y0));
        IGraphics->Draw(rp, WORD(x1), WORD(y1));
        IGraphics->Move(rp, WORD(x0), WORD(y1));
        IGraphics->Draw(rp, WORD(x1), WORD(y0));
        return;
    }
    // Never read past the picture, whatever section is asked for.
    if (sx < 0) { width += sx; dx -= sx; sx = 0; }
    if (sy < 0) { height += sy; dy -= sy; sy = 0; }
    // The start is no longer negative here. One beyond the picture makes the width negative, which
    // the test below catches.
    if (width > d->width - sx) width = d->width - sx;
    if (height > d->height - sy) height = d->height - sy;
    if (width <= 0 || height <= 0) return;
    struct ColorMap *cm = ri->Screen ? ri->Screen->ViewPort.ColorMap : nullptr;
    TagItem tags[16] = {{BLITA_SrcX, ULONG(sx)},         {BLITA_SrcY, ULONG(sy)},
                        {BLITA_DestX, ULONG(dx)},        {BLITA_DestY, ULONG(dy)},
                        {BLITA_Width, ULONG(width)},     {BLITA_Height, ULONG(height)},
                        {BLITA_Dest, reinterpret_cast<ULONG>(rp)}, {BLITA_DestType, BLITT_RASTPORT},
                        {BLITA_ColorMap, reinterpret_cast<ULONG>(cm)}};
    int n = 9;
    auto add = [&](ULONG tag, ULONG value) { tags[n++] = {tag, value}; };
    // The blit takes its row length from the present width, so a copy built for another size would
    // be read askew or past its end.
    const bool mappedFits = d->mapped && d->mappedWidth == d->width && d->mappedHeight == d->height;
    // Without a fitting copy, for instance when its allocation failed, even a shallow screen takes
    // the direct path below.
    if (d->screenDepth <= 8 && mappedFits) {
        add(BLITA_Source, reinterpret_cast<ULONG>(d->mapped));
        add(BLITA_SrcType, BLITT_CHUNKY);
        add(BLITA_SrcBytesPerRow, ULONG(d->width));
        if (d->mask) add(BLITA_MaskPlane, reinterpret_cast<ULONG>(d->mask));
        // 0xC0 is a plain copy; 0xE0 goes with the mask plane, so that pixels outside it keep the
        // background.
        add(BLITA_Minterm, d->mask ? 0xE0 : 0xC0);
    } else {
        add(BLITA_Source, reinterpret_cast<ULONG>(d->decoded));
        switch (d->format) {
        case KELV_Pixmap_Format_CLUT:
            add(BLITA_SrcType, BLITT_CHUNKY);
            add(BLITA_SrcBytesPerRow, ULONG(d->width));
            add(BLITA_CLUT, reinterpret_cast<ULONG>(d->clut));
            break;
        case KELV_Pixmap_Format_RGB24:
            add(BLITA_SrcType, BLITT_RGB24);
            add(BLITA_SrcBytesPerRow, 3 * ULONG(d->width));
            add(BLITA_Alpha, d->alpha);
            break;
        case KELV_Pixmap_Format_ARGB32:
            add(BLITA_SrcType, BLITT_ARGB32);
            add(BLITA_SrcBytesPerRow, 4 * ULONG(d->width));
            add(BLITA_UseSrcAlpha, TRUE);
            add(BLITA_Alpha, d->alpha);
            break;
        default: return;
        }
    }
    tags[n] = {TAG_DONE, 0};
    IGraphics->BlitBitMapTagList(tags);
}

bool SetUp(Object *obj) { return KEL_AREADATA(obj)->mad_RenderInfo != nullptr; }

// The pens and the screen-mapped copy, made anew for the picture as it is now.
void MapForScreen(Object *obj, PixmapData *d) {
    FreeMapping(d);
    ReleasePens(d);
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    if (!ri || !ri->Screen || !d->decoded) return;
    d->screenDepth = IGraphics->GetBitMapAttr(ri->Screen->RastPort.BitMap, BMA_DEPTH);
    if (d->screenDepth <= 8) BuildMapping(d, ri->Screen);
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    // The object the superclass answers is the one to work on; the obj passed with OM_NEW is not
    // an instance yet.
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (!made) return 0;
    PixmapData *d = Data(cl, made);
    memset(d, 0, sizeof *d);
    d->format = KELV_Pixmap_Format_ARGB32;
    d->alpha = ~0UL;
    // Zeroing is not enough here: 0 is a valid pen, and ReleasePens would give back pens that were
    // never obtained.
    for (LONG &pen : d->pens) pen = -1;
    // Only stores the attributes. Decoding waits for Setup, a read of the pixels or a section
    // draw.
    kel::attr::Apply(kAttributes, made, d, reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::I);
    return reinterpret_cast<ULONG>(made);
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    PixmapData *d = Data(cl, obj);
    const UBYTE takes = kel::attr::Apply(kAttributes, obj, d, reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::S);
    if (takes & kDecode) {
        DropDecoded(d);
        const bool decoded = Decode(d);
        // Done before the failure answer below, so that the mapping of the former picture does not
        // outlive it.
        if (SetUp(obj)) MapForScreen(obj, d);
        if (!decoded) return 0;
    } else if ((takes & kRemap) && SetUp(obj)) {
        MapForScreen(obj, d);
    }
    if (takes & kRedraw) IKELMaster->KEL_Redraw(obj, 1);
    kel::DoSuper(cl, obj, msg);
    return 1;
}

// A picture that fails to decode does not fail the setup; Draw crosses out its box instead.
ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    PixmapData *d = Data(cl, obj);
    Decode(d);
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    MapForScreen(obj, d);
    if (!(KEL_AREADATA(obj)->mad_Flags2 & KELADF2_FLOATING)) {
        // Where the background can show through, the area is told to be transparent and to fill
        // itself.
        const ULONG see = d->format == KELV_Pixmap_Format_ARGB32 || d->alpha != ~0UL || d->mask;
        TagItem tags[] = {{KELA_Area_Transparent, see}, {KELA_Area_FillArea, see}, {TAG_DONE, 0}};
        // Sent straight to the superclass, so this class's Set, with its redraw, is not run in the
        // middle of the setup.
        kel::DoSuperMethod(cl, obj, OM_SET, reinterpret_cast<ULONG>(tags), 0);
    }
    return 1;
}

ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    PixmapData *d = Data(cl, obj);
    // The decoded pixels are kept, since they do not depend on the screen; the next Setup only
    // maps them again.
    FreeMapping(d);
    ReleasePens(d);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    const ULONG flags = reinterpret_cast<const ULONG *>(msg)[1];
    if (!(flags & 1)) return 0;
    PixmapData *d = Data(cl, obj);
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    // An object without data draws nothing of its own; data that did not decode still go on to the
    // crossed-out box.
    if (d->data) {
        const LONG innerWidth = a->mad_Width - a->mad_SubWidth, innerHeight = a->mad_Height - a->mad_SubHeight;
        // The picture is never scaled: a 100 pixel wide one in an inner width of 60 shows its left
        // 60 columns.
        const LONG w = innerWidth < d->width ? innerWidth : d->width, h = innerHeight < d->height ? innerHeight : d->height;
        if (w > 0 && h > 0)
            DrawPixmapSection(obj, d, 0, 0, w, h, ri, a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop);
    }
    // Comes last and covers the whole box, so that it lies over the picture and the border space
    // alike.
    if (a->mad_Flags & KELADF_DISABLED) IKELMaster->KELP_DrawDisablePattern(ri, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
    return 0;
}

// Placement offsets: a negative one counts from the parent's right or bottom edge.
ULONG Layout(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    const PixmapData *d = Data(cl, obj);
    kel::ApplyPlacementOffsets(obj, d->leftOffset, d->topOffset);
    return result;
}

ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    auto *mm = reinterpret_cast<KEL_MinMax *>(reinterpret_cast<const ULONG *>(msg)[1]);
    // Added to what the superclass asked for, not put in its place. The picture's size is not part
    // of the minimum, so a layout may make the box smaller than the picture and Draw then clips
    // it.
    mm->MinWidth = WORD(mm->MinWidth + 1);
    mm->MinHeight = WORD(mm->MinHeight + 1);
    mm->MaxWidth = WORD(mm->MaxWidth + 10000);
    mm->MaxHeight = WORD(mm->MaxHeight + 10000);
    return 0;
}

ULONG Pixmap_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    // Has to precede the superclass call at the end, after which the instance data are gone.
    case OM_DISPOSE: DropDecoded(Data(cl, obj)); break;
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return kel::attr::Get(kAttributes, cl, obj, msg, KEL_PLUGIN_VERSION, kRevision);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    case KELM_Area_Layout: return Layout(cl, obj, msg);
    // The caller supplies the render info and the place, so this works for an object that was
    // never set up; hence the Decode here. Word 0 is the method ID and the arguments start at word
    // 1.
    case KELM_Pixmap_DrawSection: {
        PixmapData *d = Data(cl, obj);
        if (Decode(d))
            DrawPixmapSection(obj, d, LONG(w[1]), LONG(w[2]), LONG(w[3]), LONG(w[4]),
                              reinterpret_cast<KEL_RenderInfo *>(w[5]), LONG(w[6]), LONG(w[7]));
        return 0;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

// bzip2 pictures need bz2.library; without it they show as crossed-out boxes.
BOOL OpenBZ2(bool first) {
    if (!first) return TRUE;
    BZ2Base = IExec->OpenLibrary(BZ2LIBNAME, BZ2LIBVERSION);
    if (BZ2Base) IBZ2 = reinterpret_cast<BZ2IFace *>(IExec->GetInterface(BZ2Base, "main", 1, nullptr));
    return TRUE;
}

void CloseBZ2(bool last) {
    if (!last) return;
    // The interface belongs to the library and must be dropped before the library is closed.
    if (IBZ2) IExec->DropInterface(reinterpret_cast<Interface *>(IBZ2));
    if (BZ2Base) IExec->CloseLibrary(BZ2Base);
    IBZ2 = nullptr;
    BZ2Base = nullptr;
}

} // namespace

KEL_PLUGIN_KEL(Pixmap, "Pixmap.kel", 26, "Area.kel", PixmapData, Pixmap_Dispatcher, .openHook = OpenBZ2,
               .closeHook = CloseBZ2)
