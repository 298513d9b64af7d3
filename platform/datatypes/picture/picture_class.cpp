// "picture.datatype": a PNG or ILBM file read whole at creation into its pixels and its
// own bitmap; the layout remaps it for the screen given; it draws into a rastport and
// hands out its pixels in the common array formats.
#include "picture_private.h"
#include "ilbm_reader.h"
#include "../clip.h"
#include "ilbm_writer.h"
#include "png_reader.h"
#include "../class_module.h"
#include <tavro/tagwalk.h>
#include <datatypes/pictureclass.h>
#include <dos/dos.h>
#include <graphics/blit.h>
#include <graphics/view.h>
#include <intuition/gadgetclass.h>
#include <algorithm>
#include <new>

namespace tavro::picture {
namespace {

// The class's methods work on one Instance per object. New decodes a file or builds a blank
// picture, Layout prepares what is drawn for a screen, and Draw shows it. The decoded Picture is
// the master copy for the object's life; the source bitmap, the remapped bitmap and the mask are
// derived from it. Reading, saving and copying work from those pixels alone, so they do not depend
// on a layout. Dispatch routes the messages, and MakePictureClass sets the class pointer that
// PictureClass returns.
IClass *gClass = nullptr;

// 64 MiB, or 67,108,864 bytes. ReadWhole tests it before appending, so a file of exactly this size
// still passes.
constexpr size_t kMaxFile = 64u << 20;

// Lives in memory that belongs to the object, so New constructs it in place and FreeAll must undo
// it by hand. It owns the picture, cregs, source, remapped and mask, each with its own way of
// being freed; screen is only borrowed.
struct Instance {
    Picture *picture;
    BitMapHeader header;
    ULONG *cregs;
    BitMap *source;
    Remapped remapped;
    PLANEPTR mask;
    ULONG maskSize;
    Screen *screen;
    LONG precision;
    ULONG destMode;
    bool remap, freeSource, useFriend;
};

Instance *Of(IClass *cl, Object *o) { return static_cast<Instance *>(INST_DATA(cl, o)); }

ReadError ReadWhole(BPTR fh, std::vector<UBYTE> *out) {
    UBYTE chunk[8192];
    for (;;) {
        const LONG n = IDOS->Read(fh, chunk, sizeof chunk);
        // The error is fetched at once, before another DOS call can replace it.
        if (n < 0) return IDOS->IoErr();
        if (n == 0) return 0;
        if (out->size() + size_t(n) > kMaxFile) return DTERROR_INVALID_DATA;
        out->insert(out->end(), chunk, chunk + n);
    }
}

// Chooses the reader by the file's contents, not its name. Running out of memory in the readers
// becomes an error code, so New has a single failure path. The handle is not closed here.
ReadError Decode(BPTR fh, Picture *p) {
    // A picture too big for the memory there is fails like any allocation.
    try {
        std::vector<UBYTE> file;
        if (ReadError e = ReadWhole(fh, &file)) return e;
        if (LooksLikePng(file.data(), file.size())) return ReadPng(file.data(), file.size(), p);
        if (LooksLikeIlbm(file.data(), file.size())) return ReadIlbm(file.data(), file.size(), p);
        return DTERROR_UNKNOWN_DATATYPE;
    } catch (const std::bad_alloc &) {
        return ERROR_NO_FREE_STORE;
    }
}

void FillHeader(Instance *d) {
    const Picture &p = *d->picture;
    BitMapHeader &h = d->header;
    // The header keeps unsigned sides while the page sides are capped: a width of 40000 gives a
    // page width of 32767.
    h.bmh_Width = UWORD(p.width);
    h.bmh_Height = UWORD(p.height);
    h.bmh_Depth = p.depth;
    h.bmh_Masking = p.masking;
    h.bmh_Transparent = p.transparent;
    h.bmh_XAspect = p.xAspect;
    h.bmh_YAspect = p.yAspect;
    // The page's sides are signed 16 bits.
    h.bmh_PageWidth = WORD(std::min<ULONG>(p.width, 0x7FFF));
    h.bmh_PageHeight = WORD(std::min<ULONG>(p.height, 0x7FFF));
}

bool MakeRegisters(Instance *d) {
    const auto &palette = d->picture->palette;
    // A picture without a palette leaves cregs null, and that counts as success.
    if (palette.empty()) return true;
    d->cregs = static_cast<ULONG *>(IExec->AllocVec(ULONG(palette.size() * 3 * sizeof(ULONG)), MEMF_ANY));
    if (!d->cregs) return false;
    for (size_t i = 0; i < palette.size(); i++) {
        // The multiplication repeats the byte four times to fill 32 bits: 0x80 becomes 0x80808080
        // and 0xFF becomes 0xFFFFFFFF.
        d->cregs[3 * i] = palette[i].red * 0x01010101u;
        d->cregs[3 * i + 1] = palette[i].green * 0x01010101u;
        d->cregs[3 * i + 2] = palette[i].blue * 0x01010101u;
    }
    return true;
}

// Shared by New and the set methods. It only records values: attributes absent from the list keep
// their setting, a repeated tag's last value wins, and a new screen or precision takes effect at
// the next layout.
void Apply(Instance *d, const TagItem *tags) {
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case PDTA_Screen: d->screen = reinterpret_cast<Screen *>(t->ti_Data); break;
        case PDTA_Remap: d->remap = t->ti_Data != 0; break;
        case PDTA_FreeSourceBitMap: d->freeSource = t->ti_Data != 0; break;
        case PDTA_DestMode: d->destMode = t->ti_Data; break;
        case PDTA_UseFriendBitMap: d->useFriend = t->ti_Data != 0; break;
        case OBP_Precision: d->precision = LONG(t->ti_Data); break;
        default: break;
        }
    }
}

// The source goes only once a remapped bitmap can take its place.
void DropSourceIfAsked(Instance *d) {
    // Called after a layout and after a set, so it does not matter whether the request or the
    // remapped bitmap comes first.
    if (d->freeSource && d->remapped.bitmap && d->source) {
        IGraphics->FreeBitMap(d->source);
        d->source = nullptr;
    }
}

// The bitmap drawn: the remapped one once laid out for a screen, else the source; NULL when
// the picture is drawn from its pixels.
BitMap *Shown(const Instance *d) { return d->remapped.active ? d->remapped.bitmap : d->source; }

// Also runs on an object whose creation failed part way, so members may still be null. The
// Instance itself is not deleted, since its memory goes with the object.
void FreeAll(Instance *d) {
    FreeRemapped(&d->remapped);
    if (d->source) IGraphics->FreeBitMap(d->source);
    IExec->FreeVec(d->mask);
    IExec->FreeVec(d->cregs);
    delete d->picture;
    // Remapped was constructed as part of the in-place Instance, so its destructor has to be
    // called explicitly.
    d->remapped.~Remapped();
}

// A picture made in memory: its header (and palette) from the creation tags, its pixels
// cleared until they are written with PDTM_WRITEPIXELARRAY.
ReadError Blank(const TagItem *tags, Picture *p) {
    const auto *h = reinterpret_cast<const BitMapHeader *>(GetTag(PDTA_BitMapHeader, 0, tags));
    if (!h) return DTERROR_NOT_ENOUGH_DATA;
    // Depth 24 means direct colour and 32 adds alpha; otherwise only 1 to 8 planes are accepted.
    const bool deep = h->bmh_Depth == 24 || h->bmh_Depth == 32;
    if (!SizeAllowed(h->bmh_Width, h->bmh_Height) || !(deep || (h->bmh_Depth >= 1 && h->bmh_Depth <= 8)))
        return DTERROR_INVALID_DATA;
    p->width = h->bmh_Width;
    p->height = h->bmh_Height;
    p->depth = h->bmh_Depth;
    p->deep = deep;
    p->alpha = h->bmh_Depth == 32;
    // A mask plane asked for in the header is not taken over, because a blank picture has no mask
    // data: it becomes mskNone.
    p->masking = p->alpha ? mskHasAlpha : h->bmh_Masking == mskHasTransparentColor ? mskHasTransparentColor : mskNone;
    p->transparent = h->bmh_Transparent;
    p->xAspect = h->bmh_XAspect;
    p->yAspect = h->bmh_YAspect;
    p->modeID = GetTag(PDTA_ModeID, 0, tags);
    if (ReadError e = PixelsFit(p->width, p->height, deep ? 4 : 1)) return e;
    const size_t n = size_t(p->width) * p->height;
    if (deep) {
        // With alpha the pixels start fully transparent, without it as opaque black.
        p->argb.assign(n, p->alpha ? 0 : 0xFF000000);
        return 0;
    }
    p->index.assign(n, 0);
    const auto *colours = reinterpret_cast<const ColorRegister *>(GetTag(PDTA_ColorRegisters, 0, tags));
    // No more colours are read than the depth can number: at depth 4, a count of 100 is cut to 16.
    const ULONG count = std::min<ULONG>(GetTag(PDTA_NumColors, 0, tags), 1u << p->depth);
    if (colours) p->palette.assign(colours, colours + count);
    // The ramp starts after the colours given: depth 2 with two colours adds the greys 170 and
    // 255. The palette ends up holding an entry for each number the depth allows.
    for (ULONG v = ULONG(p->palette.size()), levels = 1u << p->depth; v < levels; v++) {
        const UBYTE g = UBYTE(v * 255 / (levels - 1));
        p->palette.push_back({g, g, g}); // colours not given: a grey ramp
    }
    return 0;
}

ULONG New(IClass *cl, Object *o, opSet *msg) {
    // The superclass creates the object first. For OM_NEW `o` is not yet an instance, so the data
    // is found through the returned object.
    Object *obj = reinterpret_cast<Object *>(IIntuition->DoSuperMethodA(cl, o, reinterpret_cast<Msg>(msg)));
    if (!obj) return 0;
    Instance *d = Of(cl, obj);
    // Every member is zeroed before anything can fail, because the disposal path reads them all.
    // The defaults follow, and then the caller's tags override them.
    new (d) Instance{};
    d->remap = true;
    d->precision = PRECISION_IMAGE;
    Apply(d, msg->ops_AttrList);
    ULONG source = DTST_FILE, handle = 0;
    IIntuition->GetAttr(DTA_SourceType, obj, &source);
    IIntuition->GetAttr(DTA_Handle, obj, &handle);
    ReadError error = 0;
    d->picture = new (std::nothrow) Picture();
    if (!d->picture) error = ERROR_NO_FREE_STORE;
    else if (source == DTST_RAM) {
        // Blank allocates outside Decode, so it needs its own guard against running out of memory.
        try {
            error = Blank(msg->ops_AttrList, d->picture);
        } catch (const std::bad_alloc &) {
            error = ERROR_NO_FREE_STORE;
        }
    }
    else if (!handle) error = DTERROR_NOT_AVAILABLE;
    else error = Decode(BPTR(handle), d->picture);
    if (!error) {
        FillHeader(d);
        if (!MakeRegisters(d) || !SourceBitMap(*d->picture, &d->source)) error = ERROR_NO_FREE_STORE;
    }
    if (error) {
        // Disposal starts at this class, not at the object's true class, since a subclass has not
        // finished its own creation yet. The error is set afterwards because disposal may change
        // it.
        IIntuition->CoerceMethod(cl, obj, OM_DISPOSE);
        IDOS->SetIoErr(error);
        return 0;
    }
    const Picture &p = *d->picture;
    // The units are 1, so the superclass scrolls and measures in single pixels.
    const TagItem sizes[] = {{DTA_NominalHoriz, p.width}, {DTA_NominalVert, p.height}, {DTA_TotalHoriz, p.width},
                             {DTA_TotalVert, p.height},   {DTA_HorizUnit, 1},        {DTA_VertUnit, 1},
                             {TAG_DONE, 0}};
    IIntuition->SetSuperAttrsA(cl, obj, sizes);
    return reinterpret_cast<ULONG>(obj);
}

// Returns false for attributes it does not know, which sends the query on to the superclass.
// Pointers given out refer to the object's own data: the bitmaps can be replaced by a layout or a
// pixel write, and all end with the object.
bool Get(Instance *d, ULONG attr, ULONG *store) {
    const Picture &p = *d->picture;
    switch (attr) {
    case PDTA_ModeID: *store = p.modeID; return true;
    case PDTA_BitMapHeader: *store = reinterpret_cast<ULONG>(&d->header); return true;
    // Null once the source has been dropped after a remap.
    case PDTA_BitMap: *store = reinterpret_cast<ULONG>(d->source); return true;
    case PDTA_DestBitMap: *store = reinterpret_cast<ULONG>(d->remapped.bitmap); return true;
    // These are the 8-bit triples of the palette itself; PDTA_CRegs returns the 32-bit copy that
    // MakeRegisters made.
    case PDTA_ColorRegisters: *store = p.palette.empty() ? 0 : reinterpret_cast<ULONG>(p.palette.data()); return true;
    case PDTA_CRegs: *store = reinterpret_cast<ULONG>(d->cregs); return true;
    case PDTA_NumColors: *store = ULONG(p.palette.size()); return true;
    case PDTA_NumAlloc: *store = ULONG(d->remapped.pens.size()); return true;
    case PDTA_Remap: *store = d->remap; return true;
    case PDTA_Screen: *store = reinterpret_cast<ULONG>(d->screen); return true;
    case PDTA_FreeSourceBitMap: *store = d->freeSource; return true;
    case PDTA_MaskPlane: *store = reinterpret_cast<ULONG>(d->mask); return true;
    case PDTA_AlphaChannel: *store = p.alpha; return true;
    case PDTA_DestMode: *store = d->destMode; return true;
    case PDTA_UseFriendBitMap: *store = d->useFriend; return true;
    default: return false;
    }
}

// A size of 0 stands for a whole record; a smaller one than that is refused.
ULONG FrameBox(Instance *d, dtFrameBox *msg) {
    if (!msg->dtf_FrameInfo || (msg->dtf_SizeFrameInfo && msg->dtf_SizeFrameInfo < sizeof(FrameInfo))) return 0;
    const Picture &p = *d->picture;
    FrameInfo *fi = msg->dtf_FrameInfo;
    fi->fri_PropertyFlags = p.modeID;
    fi->fri_Resolution.x = p.xAspect;
    fi->fri_Resolution.y = p.yAspect;
    fi->fri_RedBits = fi->fri_GreenBits = fi->fri_BlueBits = 8;
    fi->fri_Dimensions.Width = p.width;
    fi->fri_Dimensions.Height = p.height;
    fi->fri_Dimensions.Depth = p.depth;
    fi->fri_Dimensions.Screen = d->screen;
    fi->fri_Dimensions.ColorMap = d->screen ? d->screen->ViewPort.ColorMap : nullptr;
    fi->fri_Flags = 0;
    return 1;
}

// Remaps for the screen (when asked to and one is given) and makes the mask of what is
// drawn. The screen's pens are obtained once per layout and given back at the next.
ULONG Layout(Instance *d) {
    const Picture &p = *d->picture;
    // The old pens go back first, so they are available again when RemapFor asks for new ones.
    FreeRemapped(&d->remapped);
    // The remap works from the decoded pixels, so a source bitmap let go is not needed.
    if (d->remap && d->screen && !RemapFor(p, d->screen, d->precision, &d->remapped)) return 0;
    // Without a remap the source is drawn: made again if an earlier layout let it go.
    if (!d->remapped.active && !d->source && !SourceBitMap(p, &d->source)) return 0;
    // The mask is made for the bitmap that will be shown, so this waits until the remap or the
    // source is settled. Draw treats a null mask as no masking.
    IExec->FreeVec(d->mask);
    d->mask = MakeMask(p, Shown(d), &d->maskSize);
    DropSourceIfAsked(d);
    return 1;
}

// A pixel array's rectangle lies inside the picture.
bool InsidePicture(const Picture &p, const pdtBlitPixelArray *m) {
    // Empty rectangles are refused. Left and top are tested before being subtracted, so the
    // differences cannot wrap, as left + width could: in a picture 100 wide, a left of 90 allows
    // at most 10.
    return m->pbpa_PixelData && m->pbpa_Width && m->pbpa_Height && m->pbpa_Left < p.width && m->pbpa_Top < p.height &&
           m->pbpa_Width <= p.width - m->pbpa_Left && m->pbpa_Height <= p.height - m->pbpa_Top;
}

// Its modulo holds a row of pixels of the bytes given, and its last row ends inside the
// address space rather than wrapping round to the start of it.
bool ArrayHolds(const pdtBlitPixelArray *m, ULONG bytes) {
    // The sums use 64 bits so that they cannot wrap. The height must not be 0 because of the - 1
    // below, so InsidePicture has to be called first. Ten RGB pixels need a modulo of at least 30.
    const UQUAD row = UQUAD(m->pbpa_Width) * bytes, start = reinterpret_cast<ULONG>(m->pbpa_PixelData);
    return m->pbpa_PixelArrayMod >= row && start + UQUAD(m->pbpa_Height - 1) * m->pbpa_PixelArrayMod + row <= 1ULL << 32;
}

ULONG ReadPixels(Instance *d, pdtBlitPixelArray *m) {
    const Picture &p = *d->picture;
    if (!InsidePicture(p, m)) return 0;
    static const UBYTE kBytes[] = {3, 4, 4, 1, 1};
    // The format indexes kBytes below, so this range test has to come before the lookup.
    if (m->pbpa_PixelFormat > PBPAFMT_GREY8) return 0;
    if (m->pbpa_PixelFormat == PBPAFMT_LUT8 && p.deep) return 0; // direct colour has no colour numbers
    if (!ArrayHolds(m, kBytes[m->pbpa_PixelFormat])) return 0;
    for (ULONG y = 0; y < m->pbpa_Height; y++) {
        // Each line starts afresh from the modulo, so any bytes between the lines of the caller's
        // array are left as they were.
        UBYTE *row = static_cast<UBYTE *>(m->pbpa_PixelData) + size_t(y) * m->pbpa_PixelArrayMod;
        for (ULONG x = 0; x < m->pbpa_Width; x++) {
            const size_t at = size_t(m->pbpa_Top + y) * p.width + m->pbpa_Left + x;
            const ULONG c = ArgbAt(p, at);
            const UBYTE a = UBYTE(c >> 24), r = UBYTE(c >> 16), g = UBYTE(c >> 8), b = UBYTE(c);
            switch (m->pbpa_PixelFormat) {
            case PBPAFMT_RGB: row[0] = r, row[1] = g, row[2] = b, row += 3; break;
            case PBPAFMT_RGBA: row[0] = r, row[1] = g, row[2] = b, row[3] = a, row += 4; break;
            case PBPAFMT_ARGB: row[0] = a, row[1] = r, row[2] = g, row[3] = b, row += 4; break;
            case PBPAFMT_LUT8: *row++ = p.index[at]; break;
            // The weights add up to 1000, so white stays 255; pure green gives 255 * 587 / 1000 =
            // 149.
            default: *row++ = UBYTE((r * 299 + g * 587 + b * 114) / 1000); break;
            }
        }
    }
    return 1;
}

// Pixels into a picture: direct colour for deep pictures, colour numbers for the others.
ULONG WritePixels(Instance *d, pdtBlitPixelArray *m) {
    Picture &p = *d->picture;
    if (!InsidePicture(p, m)) return 0;
    const ULONG format = m->pbpa_PixelFormat;
    // No conversion to colour numbers takes place: deep pictures accept the three direct formats,
    // palette pictures only LUT8. What passes is within the four entries of kBytes.
    if (p.deep ? format > PBPAFMT_ARGB : format != PBPAFMT_LUT8) return 0;
    static const UBYTE kBytes[] = {3, 4, 4, 1};
    if (!ArrayHolds(m, kBytes[format])) return 0;
    for (ULONG y = 0; y < m->pbpa_Height; y++) {
        const UBYTE *row = static_cast<const UBYTE *>(m->pbpa_PixelData) + size_t(y) * m->pbpa_PixelArrayMod;
        for (ULONG x = 0; x < m->pbpa_Width; x++) {
            const size_t at = size_t(m->pbpa_Top + y) * p.width + m->pbpa_Left + x;
            switch (format) {
            case PBPAFMT_LUT8:
                // Keeps the rule that a stored colour number has a palette entry.
                if (row[x] >= p.palette.size()) return 0;
                p.index[at] = row[x];
                break;
            case PBPAFMT_RGB: {
                const UBYTE *q = row + 3 * x;
                p.argb[at] = 0xFF000000 | (ULONG(q[0]) << 16) | (ULONG(q[1]) << 8) | q[2];
                break;
            }
            case PBPAFMT_RGBA: {
                const UBYTE *q = row + 4 * x;
                // Without an alpha channel the given alpha is ignored: the bytes 10 20 30 40 in
                // hex are stored as 0xFF102030.
                p.argb[at] = (ULONG(p.alpha ? q[3] : 0xFF) << 24) | (ULONG(q[0]) << 16) | (ULONG(q[1]) << 8) | q[2];
                break;
            }
            default: {
                const UBYTE *q = row + 4 * x;
                p.argb[at] = (ULONG(p.alpha ? q[0] : 0xFF) << 24) | (ULONG(q[1]) << 16) | (ULONG(q[2]) << 8) | q[3];
                break;
            }
            }
        }
    }
    // The source bitmap shows the new pixels.
    BitMap *fresh;
    // The new bitmap is made before the old one is freed, so a failure leaves the old one in
    // place. The remapped bitmap and the mask are not touched here; Layout makes them anew.
    if (!SourceBitMap(p, &fresh)) return 0;
    if (d->source) IGraphics->FreeBitMap(d->source);
    d->source = fresh;
    return 1;
}

// The picture in the system's picture format (ILBM) into a file the caller opened.
ULONG Write(Instance *d, dtWrite *m) {
    if (m->dtw_Mode != DTWM_IFF || !m->dtw_FileHandle) {
        IDOS->SetIoErr(DTERROR_NOT_AVAILABLE);
        return 0;
    }
    const std::vector<UBYTE> file = WriteIlbm(*d->picture);
    // The file goes out in one call, and a short write counts as a failure. The handle stays open
    // for its owner.
    if (IDOS->Write(m->dtw_FileHandle, file.data(), LONG(file.size())) != LONG(file.size())) {
        IDOS->SetIoErr(DTERROR_COULDNT_SAVE);
        return 0;
    }
    return 1;
}

// The picture as ILBM onto the primary clip.
ULONG Copy(Instance *d) {
    tavro::datatypes::ClipUnit unit(PRIMARY_CLIP);
    // The unit is tested first, so the picture is not encoded when the clip could not be opened.
    if (!unit || !unit.Write(WriteIlbm(*d->picture))) {
        IDOS->SetIoErr(DTERROR_COULDNT_OPEN_CLIPBOARD);
        return 0;
    }
    return 1;
}

// Draws what the layout made at (x, y), the part from (left, top) of the picture on.
ULONG Draw(Instance *d, RastPort *rp, LONG x, LONG y, LONG w, LONG h, LONG left, LONG top) {
    BitMap *bm = Shown(d);
    const Picture &p = *d->picture;
    if (!rp || left < 0 || top < 0) return 0;
    // The size is cut to what remains right of and below the offset: a width of 200 from left 30
    // in a picture 100 wide becomes 70.
    w = std::min<LONG>(w, LONG(p.width) - left);
    h = std::min<LONG>(h, LONG(p.height) - top);
    // Nothing left to draw counts as success, unlike a missing rastport or a negative offset.
    if (w <= 0 || h <= 0) return 1;
    // Without a bitmap the pixels are drawn directly, with the remap state passed along.
    if (!bm) {
        const bool masked = d->mask != nullptr;
        return DrawPixels(p, &d->remapped, rp, x, y, ULONG(left), ULONG(top), ULONG(w), ULONG(h), masked) ? 1 : 0;
    }
    // The minterm and the mask tag both depend on d->mask. Without a mask its entry turns into
    // TAG_IGNORE, so the list keeps one fixed shape.
    const TagItem tags[] = {{BLITA_Source, reinterpret_cast<ULONG>(bm)},
                            {BLITA_SrcType, BLITT_BITMAP},
                            {BLITA_SrcX, ULONG(left)},
                            {BLITA_SrcY, ULONG(top)},
                            {BLITA_Dest, reinterpret_cast<ULONG>(rp)},
                            {BLITA_DestType, BLITT_RASTPORT},
                            {BLITA_DestX, ULONG(x)},
                            {BLITA_DestY, ULONG(y)},
                            {BLITA_Width, ULONG(w)},
                            {BLITA_Height, ULONG(h)},
                            {BLITA_Minterm, d->mask ? 0xE0UL : 0xC0UL},
                            {d->mask ? ULONG(BLITA_MaskPlane) : ULONG(TAG_IGNORE), reinterpret_cast<ULONG>(d->mask)},
                            {TAG_DONE, 0}};
    return IGraphics->BlitBitMapTagList(tags) ? 1 : 0;
}

ULONG ScrollState(Object *o, ULONG attr) {
    // Stays 0 if the attribute is not answered, which draws from the picture's top left corner.
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return v;
}

ULONG Dispatch(Hook *h, APTR object, APTR message) {
    // A class structure begins with its dispatcher hook, so the hook's address is also the
    // class's.
    IClass *cl = reinterpret_cast<IClass *>(h);
    Object *o = static_cast<Object *>(object);
    Msg msg = static_cast<Msg>(message);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, o, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE:
        // Must come before the superclass call, which releases the memory the Instance lies in.
        FreeAll(Of(cl, o));
        return IIntuition->DoSuperMethodA(cl, o, msg);
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        if (Get(Of(cl, o), get->opg_AttrID, get->opg_Storage)) return TRUE;
        return IIntuition->DoSuperMethodA(cl, o, msg);
    }
    case OM_SET:
    case OM_UPDATE: {
        const ULONG changed = IIntuition->DoSuperMethodA(cl, o, msg);
        Instance *d = Of(cl, o);
        // OM_UPDATE's message starts with the same fields as OM_SET's, so one cast serves both.
        // The superclass has already handled its own attributes.
        Apply(d, reinterpret_cast<opSet *>(msg)->ops_AttrList);
        DropSourceIfAsked(d);
        return changed;
    }
    case DTM_FRAMEBOX: return FrameBox(Of(cl, o), reinterpret_cast<dtFrameBox *>(msg));
    case GM_LAYOUT:
    case DTM_PROCLAYOUT:
    case DTM_ASYNCLAYOUT: {
        // The superclass lays out first; its result is combined with this class's at the end.
        const ULONG framed = IIntuition->DoSuperMethodA(cl, o, msg);
        Instance *d = Of(cl, o);
        // In a window without a screen of its own the picture is remapped for the window's.
        const GadgetInfo *gi = reinterpret_cast<gpLayout *>(msg)->gpl_GInfo;
        // The screen taken from the window is kept for later layouts until PDTA_Screen replaces
        // it.
        if (!d->screen && gi) d->screen = gi->gi_Screen;
        const ULONG done = Layout(d);
        if (done) {
            const TagItem sync[] = {{DTA_Sync, TRUE}, {TAG_DONE, 0}};
            // Sent only after a successful layout, and straight to the superclass, so it does not
            // pass through this class's OM_SET.
            IIntuition->SetSuperAttrsA(cl, o, sync);
        }
        return framed && done;
    }
    case PDTM_READPIXELARRAY: return ReadPixels(Of(cl, o), reinterpret_cast<pdtBlitPixelArray *>(msg));
    case PDTM_WRITEPIXELARRAY: return WritePixels(Of(cl, o), reinterpret_cast<pdtBlitPixelArray *>(msg));
    case DTM_WRITE: return Write(Of(cl, o), reinterpret_cast<dtWrite *>(msg));
    case DTM_COPY: return Copy(Of(cl, o));
    case DTM_DRAW: {
        auto *m = reinterpret_cast<dtDraw *>(msg);
        // Here the message supplies the rectangle and the offsets; GM_RENDER takes them from the
        // object's own domain and scroll position.
        return Draw(Of(cl, o), m->dtd_RPort, m->dtd_Left, m->dtd_Top, m->dtd_Width, m->dtd_Height, m->dtd_TopHoriz,
                    m->dtd_TopVert);
    }
    case GM_RENDER: {
        auto *m = reinterpret_cast<gpRender *>(msg);
        ULONG box = 0;
        IIntuition->GetAttr(DTA_Domain, o, &box);
        const IBox *b = reinterpret_cast<const IBox *>(box);
        // The pointer is still 0 if no domain was returned, and then nothing is drawn.
        if (!b) return 0;
        return Draw(Of(cl, o), m->gpr_RPort, b->Left, b->Top, b->Width, b->Height, LONG(ScrollState(o, DTA_TopHoriz)),
                    LONG(ScrollState(o, DTA_TopVert)));
    }
    default: return IIntuition->DoSuperMethodA(cl, o, msg);
    }
}

} // namespace

IClass *MakePictureClass() {
    // The instance size given here reserves room in each object for the Instance that New
    // constructs.
    gClass = datatypes::MakePublicClass(PICTUREDTCLASS, sizeof(Instance), datatypes::GuardedDispatcher<Dispatch>);
    return gClass;
}

// Null until MakePictureClass has run.
IClass *PictureClass() { return gClass; }

} // namespace tavro::picture
