// Icon images to and from pictures, planar images made palette-mapped, and copies of
// icons that carry another icon's images. Every operation returns a new icon (or an
// error code) and leaves the window to the caller.
#include "iconinfo.h"
#include <datatypes/datatypes.h>
#include <datatypes/pictureclass.h>
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <graphics/view.h>
#include <interfaces/datatypes.h>
#include <interfaces/dos.h>
#include <interfaces/graphics.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/utility.h>
#include <intuition/screens.h>
#include <classes/requester.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace iconinfo {
namespace {

// One palette entry, 8 bits per component. ConvertToPaletteMapped flattens these into r, g, b
// triples, the layout that palettes have everywhere else here.
struct Rgb {
    UBYTE r, g, b;
};
// Used for choice 0 of ConvertToPaletteMapped. Position is the colour number, so the order
// matters: a planar pixel of colour 3 becomes 61, 101, 162 here and 101, 138, 186 with the table
// below.
const Rgb kClassicPalette[8] = {{150, 150, 150}, {0, 0, 0},       {255, 255, 255}, {61, 101, 162},
                                {121, 121, 121}, {174, 174, 174}, {170, 146, 125}, {255, 170, 150}};
const Rgb kDefaultPalette[8] = {{170, 170, 170}, {0, 0, 0},    {255, 255, 255}, {101, 138, 186},
                                {239, 69, 69},   {85, 223, 85}, {0, 69, 223},    {239, 154, 0}};

// Colour numbers of a planar image, only the first `planes` planes read.
std::vector<UBYTE> PlanarPixels(const Image *img, int planes) {
    std::vector<UBYTE> out(size_t(img->Width) * img->Height);
    // Rows are padded to whole 16-bit words, so a 20 pixel wide row takes 2 words, not 1.25.
    const size_t words = size_t(img->Width + 15) / 16;
    const int depth = std::min<int>(img->Depth, planes);
    for (int y = 0; y < img->Height; y++)
        for (int x = 0; x < img->Width; x++) {
            UBYTE c = 0;
            // Planes lie one after another, plane p giving bit p of the colour number, and the
            // leftmost pixel is the top bit of its word. With width 20 and height 10, pixel x =
            // 17, y = 3 in plane 1 is word (1 * 10 + 3) * 2 + 1 = 27, mask 0x8000 >> 1 = 0x4000.
            for (int p = 0; p < depth; p++)
                if (img->ImageData[(size_t(p) * img->Height + y) * words + x / 16] & (0x8000 >> (x % 16))) c |= 1 << p;
            out[size_t(y) * img->Width + x] = c;
        }
    return out;
}

// The screen's colours, the top 8 bits of each component.
std::vector<UBYTE> ScreenPalette(Screen *screen, ULONG count) {
    std::vector<UBYTE> out;
    ULONG rgb[3];
    for (ULONG k = 0; k < count; k++) {
        // Cleared on each turn, so without a screen the palette still has `count` entries, all
        // black, and colour numbers stay inside it.
        rgb[0] = rgb[1] = rgb[2] = 0;
        if (screen) IGraphics->GetRGB32(screen->ViewPort.ColorMap, k, 1, rgb);
        // GetRGB32 gives components left-justified in 32 bits: 0xAAAAAAAA becomes 0xAA.
        for (ULONG c : rgb) out.push_back(UBYTE(c >> 24));
    }
    return out;
}

// The new icon laid out for the screen; freed, with the error, when that fails.
DiskObject *Layout(DiskObject *icon, Screen *screen, LONG *error) {
    // Success leaves *error untouched, so callers that do not clear it first must judge by the
    // returned pointer. The icon passed in belongs to this function: after a null result it is
    // already freed.
    if (IIcon->LayoutIconA(icon, screen, nullptr)) return icon;
    *error = IDOS->IoErr() ? IDOS->IoErr() : ERROR_NO_FREE_STORE;
    IIcon->FreeDiskObject(icon);
    return nullptr;
}

// `which` is 0 for the first image and anything else for the second. The result is 0 unless
// IconControl stores a code through ICONA_ErrorCode; its return value is not looked at. A null
// record is passed for the second image when ImageToIcon makes a fresh icon.
LONG SetImage(DiskObject *icon, int which, const IconImageRecord *record) {
    LONG error = 0;
    IIcon->IconControl(icon, which ? ICONCTRLA_SetImageData2 : ICONCTRLA_SetImageData1, ULONG(record),
                       ICONA_ErrorCode, ULONG(&error), TAG_DONE);
    return error;
}

// The counterpart of SetImage, with the same meaning of `which` and of the result. Callers here
// copy the pixels and palette the record points to into vectors of their own and do not free them.
LONG GetImage(DiskObject *icon, int which, IconImageRecord *record) {
    LONG error = 0;
    IIcon->IconControl(icon, which ? ICONCTRLA_GetImageData2 : ICONCTRLA_GetImageData1, ULONG(record),
                       ICONA_ErrorCode, ULONG(&error), TAG_DONE);
    return error;
}

ULONG KindOf(DiskObject *icon) {
    // Preset, so an icon whose kind is not reported counts as planar. Callers then look at the
    // gadget's Image pointers, which they test for null.
    ULONG kind = ICONIMAGE_PLANAR;
    IIcon->IconControl(icon, ICONCTRLA_GetImageKind, ULONG(&kind), TAG_DONE);
    return kind;
}

// A picture read whole: colour numbers and palette, or A8R8G8B8 pixels.
struct Picture {
    ULONG width = 0, height = 0;
    bool direct = false;
    // A colour number, or -1 for none; it stays -1 for direct pictures.
    LONG transparent = -1;
    UBYTE xAspect = 1, yAspect = 1;
    std::vector<UBYTE> palette; // triples
    std::vector<UBYTE> pixels;  // one byte, or four, per pixel
    // Rows are packed without padding, so width * Bpp() is the distance in bytes from one row to
    // the next.
    size_t Bpp() const { return direct ? 4 : 1; }
};

// A null file reads the clipboard. Remapping is off so that the pixels keep the picture's own
// colour numbers instead of the screen's pens. Once the object exists, every outcome runs on to
// the one DisposeDTObject at the end, so new failure cases should set `error` rather than return.
LONG ReadPicture(CONST_STRPTR file, Picture &pic) {
    Object *o = IDataTypes->NewDTObject(file, DTA_SourceType, file ? DTST_FILE : DTST_CLIPBOARD, DTA_GroupID,
                                        GID_PICTURE, PDTA_Remap, FALSE, PDTA_DestMode, PMODE_DIRECT, TAG_DONE);
    if (!o) return IDOS->IoErr() ? IDOS->IoErr() : DTERROR_COULDNT_OPEN;
    BitMapHeader *bmh = nullptr;
    ULONG mode = 0, colours = 0;
    ColorRegister *regs = nullptr;
    IDataTypes->GetDTAttrs(o, PDTA_BitMapHeader, ULONG(&bmh), PDTA_ModeID, ULONG(&mode), PDTA_NumColors,
                           ULONG(&colours), PDTA_ColorRegisters, ULONG(&regs), TAG_DONE);
    LONG error = 0;
    if (!bmh || !bmh->bmh_Width || !bmh->bmh_Height) error = ERROR_NO_FREE_STORE;
    else if (mode & (V_HAM | V_EXTRA_HALFBRITE)) error = ERROR_OBJECT_WRONG_TYPE; // no colour numbers to keep
    if (!error) {
        pic.width = bmh->bmh_Width;
        pic.height = bmh->bmh_Height;
        // Up to 8 planes the pixels fit one byte as colour numbers; anything deeper is read as
        // four bytes, alpha first.
        pic.direct = bmh->bmh_Depth > 8;
        pic.xAspect = bmh->bmh_XAspect;
        pic.yAspect = bmh->bmh_YAspect;
        // A transparent colour no icon palette can hold is no transparent colour.
        if (!pic.direct && bmh->bmh_Masking == mskHasTransparentColor && bmh->bmh_Transparent < 256)
            pic.transparent = bmh->bmh_Transparent;
        pic.pixels.assign(size_t(pic.width) * pic.height * pic.Bpp(), 0);
        pdtBlitPixelArray read{PDTM_READPIXELARRAY, pic.pixels.data(), ULONG(pic.direct ? PBPAFMT_ARGB : PBPAFMT_LUT8),
                               ULONG(pic.width * pic.Bpp()), 0, 0, pic.width, pic.height};
        if (!IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&read))) error = ERROR_NO_FREE_STORE;
        else if (pic.direct) {
            LONG alpha = FALSE;
            IDataTypes->GetDTAttrs(o, PDTA_AlphaChannel, ULONG(&alpha), TAG_DONE);
            // Without an alpha channel the alpha byte carries nothing usable, and byte 0 of each
            // pixel is set to fully opaque. Scale weights colours by this byte, so it must be
            // right before scaling.
            if (!alpha)
                for (size_t i = 0; i < pic.pixels.size(); i += 4) pic.pixels[i] = 255;
        } else {
            // Colour numbers past the colour map get black entries of their own.
            ULONG used = colours;
            // The palette has to cover every pixel value, because Scale indexes it with no range
            // check. With a map of 4 colours and a pixel of 9, `used` becomes 10; a transparent
            // colour of 12 then raises it to 13.
            for (UBYTE p : pic.pixels) used = std::max<ULONG>(used, ULONG(p) + 1);
            if (pic.transparent >= LONG(used)) used = ULONG(pic.transparent) + 1;
            pic.palette.assign(size_t(std::min<ULONG>(used, 256)) * 3, 0);
            // Bounded by the map's own count rather than `used`, as the registers end there. The
            // entries beyond keep the zeros from assign.
            for (ULONG k = 0; regs && k < colours && k < 256; k++) {
                pic.palette[k * 3] = regs[k].red;
                pic.palette[k * 3 + 1] = regs[k].green;
                pic.palette[k * 3 + 2] = regs[k].blue;
            }
        }
    }
    IDataTypes->DisposeDTObject(o);
    return error;
}

// Nearest palette entry by the sum of absolute differences; the first of equals.
UBYTE Nearest(const std::vector<UBYTE> &palette, ULONG r, ULONG g, ULONG b) {
    // Starts above any possible distance, which is at most 3 * 255 = 765, so entry 0 is taken at
    // first. An empty palette gives 0.
    ULONG best = ~0UL, index = 0;
    for (size_t k = 0; k * 3 < palette.size(); k++) {
        const ULONG d = ULONG(labs(LONG(palette[k * 3]) - LONG(r)) + labs(LONG(palette[k * 3 + 1]) - LONG(g)) +
                              labs(LONG(palette[k * 3 + 2]) - LONG(b)));
        if (d < best) {
            best = d;
            index = ULONG(k);
        }
    }
    return UBYTE(index);
}

// The picture scaled to width x height into `out` (rows of `stride` pixels); FALSE when a
// scale table is refused.
bool Scale(const Picture &pic, ULONG width, ULONG height, std::vector<UBYTE> &out, ULONG stride) {
    // A shrinking direct picture is split into equal parts so that no source pixel is
    // shared unevenly between two destination pixels.
    auto parts = [&](ULONG source, ULONG dest) {
        // Colour-number pictures and enlargements are not split; each source pixel counts once.
        if (!pic.direct || source <= dest) return ULONG(1);
        // Looks for the smallest split that divides evenly. From 120 to 48 pixels, k = 1 leaves 24
        // over but k = 2 gives 240 / 48 = 5 parts each, so pixels weigh 2, 2, 1 and then 1, 2, 2.
        // If nothing up to 7 fits, as from 100 to 48, 8 parts make the unevenness small.
        for (ULONG k = 1; k <= 7; k++)
            if ((k * source) % dest == 0) return k;
        return ULONG(8);
    };
    const ULONG kx = parts(pic.width, width), ky = parts(pic.height, height);
    std::vector<UBYTE> tw, th;
    if (!ScaleTable(pic.width * kx, width, tw) || !ScaleTable(pic.height * ky, height, th)) return false;
    const size_t bpp = pic.Bpp();
    struct Sum {
        ULONG a, r, g, b, n;
    };
    // One running sum per horizontal part, added up over source rows until the vertical table
    // calls for output. Only one output row is held at a time.
    std::vector<Sum> columns(tw.size());
    std::vector<UBYTE> row(size_t(width) * bpp);
    ULONG outRow = 0;
    for (size_t yf = 0; yf < th.size(); yf++) {
        const UBYTE *src = &pic.pixels[(yf / ky) * pic.width * bpp];
        for (size_t xf = 0; xf < tw.size(); xf++) {
            const UBYTE *p = src + (xf / kx) * bpp;
            Sum &s = columns[xf];
            if (pic.direct) {
                s.a += p[0];
                // Colours are weighted by alpha + 1, so see-through pixels hardly tint the result,
                // while the + 1 keeps the weight from being zero. Opaque red 200 beside a pixel of
                // alpha 0 and red 0 sums to 51200; over 2 samples that is 25600, the mean alpha is
                // 127, and 25600 / 128 gives 200 again instead of 100.
                s.r += p[1] * (p[0] + 1u);
                s.g += p[2] * (p[0] + 1u);
                s.b += p[3] * (p[0] + 1u);
            } else {
                s.r += pic.palette[p[0] * 3];
                s.g += pic.palette[p[0] * 3 + 1];
                s.b += pic.palette[p[0] * 3 + 2];
            }
            s.n++;
        }
        // A zero means that this source row still belongs to the output row being gathered, so the
        // sums must be kept and not cleared.
        if (!th[yf]) continue;
        Sum acc{};
        ULONG x = 0;
        for (size_t xf = 0; xf < tw.size(); xf++) {
            acc.a += columns[xf].a, acc.r += columns[xf].r, acc.g += columns[xf].g, acc.b += columns[xf].b;
            acc.n += columns[xf].n;
            if (!tw[xf]) continue;
            UBYTE pixel[4];
            if (pic.direct) {
                const ULONG a = acc.a / acc.n;
                pixel[0] = UBYTE(a);
                // The mean alpha is rounded down, which can push the quotient past a byte. Alphas
                // 1 and 0, both with red 255, give (510 + 255) / 2 = 382 divided by 0 + 1, hence
                // the limit.
                pixel[1] = UBYTE(std::min<ULONG>(255, acc.r / acc.n / (a + 1)));
                pixel[2] = UBYTE(std::min<ULONG>(255, acc.g / acc.n / (a + 1)));
                pixel[3] = UBYTE(std::min<ULONG>(255, acc.b / acc.n / (a + 1)));
            } else {
                // An average of palette colours is seldom in the palette itself, so the nearest
                // entry stands for it. The palette is not changed.
                pixel[0] = pic.palette.empty() ? 0 : Nearest(pic.palette, acc.r / acc.n, acc.g / acc.n, acc.b / acc.n);
            }
            // When enlarging, the table entry is the number of times the pixel is repeated; when
            // shrinking it is 0 or 1.
            for (UBYTE k = 0; k < tw[xf] && x < width; k++, x++) memcpy(&row[x * bpp], pixel, bpp);
            acc = Sum{};
        }
        // Rows are `width` pixels long but placed `stride` apart, so whatever the caller put to
        // the right of and below the scaled picture stays.
        for (UBYTE k = 0; k < th[yf] && outRow < height; k++, outRow++)
            memcpy(&out[size_t(outRow) * stride * bpp], row.data(), row.size());
        std::fill(columns.begin(), columns.end(), Sum{});
    }
    return true;
}

// The pixel resolution of the desktop's screen, or of `fallback`.
void ScreenResolution(Screen *fallback, ULONG &rx, ULONG &ry) {
    // Both stay 0 when there is no screen or no DrawInfo; the caller has to handle that before
    // dividing.
    rx = ry = 0;
    Screen *desktop = IIntuition->LockPubScreen("Quarn");
    Screen *s = desktop ? desktop : fallback;
    if (DrawInfo *dri = s ? IIntuition->GetScreenDrawInfo(s) : nullptr) {
        rx = ULONG(dri->dri_Resolution.X);
        ry = ULONG(dri->dri_Resolution.Y);
        IIntuition->FreeScreenDrawInfo(s, dri);
    }
    // Only the screen locked here is unlocked; `fallback` belongs to the caller. The DrawInfo is
    // released before the lock that keeps its screen open.
    if (desktop) IIntuition->UnlockPubScreen(nullptr, desktop);
}

} // namespace

// Entry i tells how many destination pixels to emit after source pixel i has been added to the
// running sum. From 4 to 2 gives 0, 1, 0, 1: two pixels are averaged for each output. From 2 to 3
// gives 1, 2. The entries add up to `dest`.
bool ScaleTable(ULONG source, ULONG dest, std::vector<UBYTE> &table) {
    if (!source || !dest) return false;
    // Entries are bytes, and the largest is dest / source rounded up, so a factor over 255 would
    // wrap around. The 64-bit product keeps the test itself from overflowing.
    if (UQUAD(dest) > UQUAD(source) * 255) {
        printf("Overflow - scaling factor > 25500%%\n");
        IIntuition->DisplayBeep(nullptr);
        return false;
    }
    table.assign(source, 0);
    // Counting back from the end makes the last entry at least 1 (j = 0 falls there), so the sums
    // gathered at the end of a row or picture are always written out.
    for (ULONG j = 0; j < dest; j++) table[source - 1 - ULONG(UQUAD(j) * source / dest)]++;
    return true;
}

// `target` supplies the icon and `source` the images; neither is altered, and the caller owns the
// result.
DiskObject *DuplicateIcon(DiskObject *target, DiskObject *source, Screen *screen, LONG *error) {
    DiskObject *copy = IIcon->DupDiskObject(target, ICONDUPA_ImagesOf, ULONG(source), TAG_DONE);
    if (!copy) {
        *error = IDOS->IoErr() ? IDOS->IoErr() : ERROR_NO_FREE_STORE;
        return nullptr;
    }
    return Layout(copy, screen, error);
}

DiskObject *DefaultIconFor(CONST_STRPTR, ULONG type, LONG *error) {
    // The type alone selects the icon, which is returned without going through Layout.
    DiskObject *icon = IIcon->GetIconTags(nullptr, ICONGETA_GetDefaultType, type, TAG_DONE);
    *error = icon ? 0 : IDOS->IoErr();
    return icon;
}

// Works on the icon passed in, not on a copy. Exchanging planes 0 and 1 swaps the two lowest bits
// of the colour number: 1 and 2 trade places, as do 5 and 6, while 0, 3, 4 and 7 stay.
LONG SwapFirstPlanes(DiskObject *icon) {
    if (KindOf(icon) != ICONIMAGE_PLANAR) return ERROR_OBJECT_WRONG_TYPE;
    auto *first = static_cast<Image *>(icon->do_Gadget.GadgetRender);
    if (!first || !first->ImageData) return ERROR_OBJECT_WRONG_TYPE;
    for (Image *img : {first, static_cast<Image *>(icon->do_Gadget.SelectRender)}) {
        // A missing second image or a single-plane one is passed over, and the result is still 0.
        if (!img || !img->ImageData || img->Depth < 2) continue;
        // The size of one plane in words, 2 * 10 = 20 for a 20 x 10 image. Plane 1 starts right
        // behind plane 0.
        const ULONG words = ULONG((img->Width + 15) / 16) * ULONG(img->Height);
        std::swap_ranges(img->ImageData, img->ImageData + words, img->ImageData + words);
    }
    return 0;
}

// `choice` 2 takes the screen's colours, 0 the classic table and any other value the default one.
// The icon passed in stays as it was.
DiskObject *ConvertToPaletteMapped(DiskObject *icon, Screen *screen, int choice, LONG *error) {
    DiskObject *copy = IIcon->DupDiskObject(icon, TAG_DONE);
    if (!copy) {
        *error = IDOS->IoErr() ? IDOS->IoErr() : ERROR_NO_FREE_STORE;
        return nullptr;
    }
    IIcon->IconControl(copy, ICONCTRLA_SetImageKind, ICONIMAGE_PALETTEMAPPED, TAG_DONE);
    const Image *images[2] = {static_cast<const Image *>(copy->do_Gadget.GadgetRender),
                              static_cast<const Image *>(copy->do_Gadget.SelectRender)};
    for (int which = 0; which < 2; which++) {
        const Image *img = images[which];
        // Tested before the sizes are used for allocation and shifts. The first image is required;
        // the lack of a second merely ends the loop.
        if (!img || !img->ImageData || img->Width <= 0 || img->Height <= 0 || img->Depth <= 0) {
            if (which == 0) {
                IIcon->FreeDiskObject(copy);
                *error = ERROR_OBJECT_WRONG_TYPE;
                return nullptr;
            }
            break;
        }
        const ULONG colours = 1UL << std::min<int>(img->Depth, 8);
        std::vector<UBYTE> palette;
        std::vector<UBYTE> pixels;
        if (choice == 2) {
            palette = ScreenPalette(screen, colours);
            pixels = PlanarPixels(img, 8);
        } else {
            const Rgb *fixed = choice == 0 ? kClassicPalette : kDefaultPalette;
            for (ULONG k = 0; k < std::min<ULONG>(colours, 8); k++) palette.insert(palette.end(), {fixed[k].r, fixed[k].g, fixed[k].b});
            // The fixed tables hold 8 colours, so only 3 planes are read and no pixel can point
            // past them: colour 11 (binary 1011) of a deeper image becomes 3.
            pixels = PlanarPixels(img, 3);
        }
        // The 17 is the aspect packed as in ImageToIcon, (1 << 4) | 1, which means square pixels.
        // No colour is made transparent.
        const IconImageRecord record{ULONG(img->Width), ULONG(img->Height), -1, ULONG(palette.size() / 3), 17,
                                     palette.data(), pixels.data()};
        if (LONG e = SetImage(copy, which, &record)) {
            if (which == 0) {
                IIcon->FreeDiskObject(copy);
                *error = e;
                return nullptr;
            }
            // Failure on the second image does not fail the conversion; the icon goes on to Layout
            // with its first image set.
            break;
        }
    }
    return Layout(copy, screen, error);
}

// A null file sends the picture to the clipboard. The image is brought to one form, packed pixels
// plus an optional palette, before a memory-only picture object is built from it, so both
// destinations share the rest.
LONG WriteIconPicture(CONST_STRPTR file, DiskObject *icon, Screen *screen, int which) {
    BitMapHeader bmh{};
    std::vector<UBYTE> palette, pixels;
    bool direct = false;
    IconImageRecord r{};
    if (KindOf(icon) != ICONIMAGE_PLANAR) {
        if (LONG e = GetImage(icon, which, &r)) return e;
        direct = KindOf(icon) == ICONIMAGE_DIRECT;
        pixels.assign(r.Pixels, r.Pixels + size_t(r.Width) * r.Height * (direct ? 4 : 1));
        if (!direct) palette.assign(r.Palette, r.Palette + size_t(r.PaletteSize) * 3);
    } else {
        const Image *img = static_cast<const Image *>(which ? icon->do_Gadget.SelectRender : icon->do_Gadget.GadgetRender);
        if (!img || !img->ImageData) return ERROR_OBJECT_NOT_FOUND;
        r.Width = ULONG(img->Width);
        r.Height = ULONG(img->Height);
        r.TransparentColour = -1;
        pixels = PlanarPixels(img, 8);
        // Planar images carry no colours of their own, so the screen's are saved with them.
        palette = ScreenPalette(screen, 1UL << std::min<int>(img->Depth, 8));
    }
    // The smallest depth that holds the palette: 5 colours need 3 planes. A direct image has no
    // palette, and its depth is set to 32 below.
    UBYTE depth = 1;
    while (depth < 8 && (1UL << depth) < palette.size() / 3) depth++;
    bmh.bmh_Width = UWORD(r.Width);
    bmh.bmh_Height = UWORD(r.Height);
    bmh.bmh_Depth = direct ? 32 : depth;
    bmh.bmh_Masking = direct ? mskHasAlpha : r.TransparentColour >= 0 ? mskHasTransparentColor : mskNone;
    bmh.bmh_Transparent = UWORD(r.TransparentColour >= 0 ? r.TransparentColour : 0);
    bmh.bmh_XAspect = bmh.bmh_YAspect = 1;
    std::vector<ColorRegister> regs;
    for (size_t k = 0; k * 3 < palette.size(); k++) regs.push_back({palette[k * 3], palette[k * 3 + 1], palette[k * 3 + 2]});
    Object *o = IDataTypes->NewDTObject(nullptr, DTA_SourceType, DTST_RAM, DTA_GroupID, GID_PICTURE,
                                        PDTA_BitMapHeader, ULONG(&bmh), PDTA_ColorRegisters,
                                        ULONG(regs.empty() ? nullptr : regs.data()), PDTA_NumColors, ULONG(regs.size()),
                                        TAG_DONE);
    if (!o) return IDOS->IoErr() ? IDOS->IoErr() : ERROR_NO_FREE_STORE;
    LONG error = 0;
    // The object was created from header and colours alone; the pixels go in here and must be
    // there before it is copied or written.
    pdtBlitPixelArray put{PDTM_WRITEPIXELARRAY, pixels.data(), ULONG(direct ? PBPAFMT_ARGB : PBPAFMT_LUT8),
                          r.Width * (direct ? 4 : 1), 0, 0, r.Width, r.Height};
    if (!IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&put))) error = ERROR_NO_FREE_STORE;
    else if (!file) {
        dtGeneral copy{DTM_COPY, nullptr};
        if (!IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&copy)))
            error = IDOS->IoErr() ? IDOS->IoErr() : DTERROR_COULDNT_OPEN_CLIPBOARD;
    } else if (BPTR fh = IDOS->Open(file, MODE_NEWFILE)) {
        dtWrite write{DTM_WRITE, nullptr, fh, DTWM_IFF, nullptr};
        if (!IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&write)))
            error = IDOS->IoErr() ? IDOS->IoErr() : DTERROR_COULDNT_SAVE;
        // The write's error code has been fetched by now, since Close may change IoErr.
        IDOS->Close(fh);
    } else {
        error = IDOS->IoErr();
    }
    IDataTypes->DisposeDTObject(o);
    return error;
}

// Null with *error still 0 means that the user cancelled, so callers must tell that apart from
// failure. `which` selects the image to replace, and `fresh` means that the icon's other image is
// not carried over. The window's icon is only read; the result is a copy.
DiskObject *ImageToIcon(InfoWindow *iw, CONST_STRPTR file, bool fresh, int which, LONG *error) {
    *error = 0;
    DiskObject *icon = iw->diskObject;
    const ULONG iconKind = KindOf(icon);
    Picture pic;
    if ((*error = ReadPicture(file, pic))) return nullptr;
    const ULONG kind = pic.direct ? ICONIMAGE_DIRECT : ICONIMAGE_PALETTEMAPPED;
    // Both images of the result share one kind, so the old one can be kept only if it already
    // matches the picture. This also ensures that `bpp` fits the other image's pixels further
    // down.
    if (iconKind == ICONIMAGE_PLANAR || iconKind != kind) fresh = true;
    const ULONG destWidth = ULONG(std::max<LONG>(1, std::min<LONG>(NumberOption(ArgDestWidth, 48), LONG(ICON_MAX_CHUNKY_SIDE))));
    const ULONG destHeight = ULONG(std::max<LONG>(1, std::min<LONG>(NumberOption(ArgDestHeight, 48), LONG(ICON_MAX_CHUNKY_SIDE))));

    enum { Copy, Crop, Shrink } how = Copy;
    ULONG width = pic.width, height = pic.height;
    ULONG aspect = 17;
    if (pic.width > ICON_MAX_CHUNKY_SIDE || pic.height > ICON_MAX_CHUNKY_SIDE) {
        char text[256];
        FormatText(text, sizeof text, Text(115), LONG(pic.width), LONG(pic.height));
        const LONG answer = Message(iw, REQIMAGE_QUESTION, text, Text(116));
        if (answer == 2) {
            how = Crop;
            // The crop keeps the top left corner; taking the minimum stops the copy from reading
            // past a picture that is oversized in one direction only.
            width = std::min(destWidth, pic.width);
            height = std::min(destHeight, pic.height);
        } else if (answer == 1) {
            how = Shrink;
            ULONG rx, ry;
            ScreenResolution(iw->screen, rx, ry);
            // An unknown resolution counts as 1, and a zero aspect as 1, to avoid dividing by
            // zero.
            const ULONG px = (rx ? 100 * rx : 100) / (pic.xAspect ? pic.xAspect : 1);
            const ULONG py = (ry ? 100 * ry : 100) / (pic.yAspect ? pic.yAspect : 1);
            // Shortens one side so that the picture keeps its shape on the screen. Resolutions 22
            // and 44 with aspects of 1 give px = 2200 and py = 4400, so a height of 400 becomes
            // 200. Here py exceeds px and cannot be 0; the other branch has to test px.
            if (px < py) height = height * (100 * px / py) / 100;
            else if (px) width = width * (100 * py / px) / 100;
            // Halves both values until each fits 4 bits, keeping their ratio roughly: 22 and 44 go
            // to 11 and 22, then 5 and 11, packed as (5 << 4) | 11 = 91. With both 0 the loop does
            // not run and 17 remains.
            for (ULONG ax = rx, ay = ry; ax || ay;) {
                if (ax < 16 && ay < 16) {
                    aspect = (ax << 4) | ay;
                    break;
                }
                ax >>= 1;
                ay >>= 1;
            }
            if (width > destWidth || height > destHeight) {
                // One percentage for both sides keeps the shape, and the tighter side decides. For
                // 640 x 400 into 48 x 48 it is min(12, 7) = 7, giving 44 x 28. Rounding down keeps
                // the result within the target.
                const ULONG f = std::min(100 * destHeight / std::max<ULONG>(height, 1), 100 * destWidth / std::max<ULONG>(width, 1));
                height = f * height / 100;
                width = f * width / 100;
            }
            width = std::max<ULONG>(1, std::min<ULONG>(width, ICON_MAX_CHUNKY_SIDE));
            height = std::max<ULONG>(1, std::min<ULONG>(height, ICON_MAX_CHUNKY_SIDE));
        } else {
            return nullptr; // cancelled: no icon, no error
        }
    }
    // Kept beside the icon's other image, the new one is at least as large as the old;
    // an icon with only this image takes the new one's size.
    IconImageRecord old{}, otherImage{};
    ULONG bufWidth = width, bufHeight = height;
    // The other image is fetched only to learn whether it exists; its record is read again later
    // for the pixels.
    if (!fresh && GetImage(icon, 1 - which, &otherImage) == 0 && GetImage(icon, which, &old) == 0) {
        bufWidth = std::max(bufWidth, old.Width);
        bufHeight = std::max(bufHeight, old.Height);
    }
    const size_t bpp = pic.Bpp();
    // Zero is fully transparent for direct pixels and colour 0 for mapped ones. This fill shows
    // wherever the buffer is larger than the new picture, which sits at the top left.
    std::vector<UBYTE> pixels(size_t(bufWidth) * bufHeight * bpp, 0);
    if (!pic.direct && pic.transparent >= 0) std::fill(pixels.begin(), pixels.end(), UBYTE(pic.transparent));
    if (how == Shrink) {
        if (!Scale(pic, width, height, pixels, bufWidth)) {
            *error = ERROR_BAD_NUMBER;
            return nullptr;
        }
    } else {
        for (ULONG y = 0; y < height; y++)
            memcpy(&pixels[size_t(y) * bufWidth * bpp], &pic.pixels[size_t(y) * pic.width * bpp], width * bpp);
    }

    DiskObject *copy = IIcon->DupDiskObject(icon, TAG_DONE);
    if (!copy) {
        *error = IDOS->IoErr() ? IDOS->IoErr() : ERROR_NO_FREE_STORE;
        return nullptr;
    }
    // The other image, kept when the new one goes beside it, at the new size.
    std::vector<UBYTE> otherPixels, otherPalette;
    IconImageRecord other{};
    // Read from the original icon, as the kind of the copy is switched below.
    const bool keepOther = !fresh && GetImage(icon, 1 - which, &other) == 0;
    if (keepOther) {
        if (other.Palette) otherPalette.assign(other.Palette, other.Palette + size_t(other.PaletteSize) * 3);
        otherPixels.assign(size_t(bufWidth) * bufHeight * bpp, 0);
        if (kind == ICONIMAGE_PALETTEMAPPED && other.TransparentColour >= 0)
            std::fill(otherPixels.begin(), otherPixels.end(), UBYTE(other.TransparentColour));
        // Copies the part common to both sizes: a larger buffer leaves the fill as a margin, a
        // smaller one cuts the image off at the right and bottom.
        for (ULONG y = 0; y < std::min(other.Height, bufHeight); y++)
            memcpy(&otherPixels[size_t(y) * bufWidth * bpp], &other.Pixels[size_t(y) * other.Width * bpp],
                   std::min(other.Width, bufWidth) * bpp);
        other.Width = bufWidth;
        other.Height = bufHeight;
        // The record now points into the two vectors above, which therefore have to live until
        // SetImage has been called.
        other.Pixels = otherPixels.data();
        other.Palette = otherPalette.empty() ? nullptr : otherPalette.data();
    }
    // Going through planar makes the next call a change of kind even if the copy already has the
    // wanted one.
    IIcon->IconControl(copy, ICONCTRLA_SetImageKind, ICONIMAGE_PLANAR, TAG_DONE);
    IIcon->IconControl(copy, ICONCTRLA_SetImageKind, kind, TAG_DONE);
    // The gadget takes the buffer size, which both images share, not the size of the picture
    // inside it.
    copy->do_Gadget.Width = WORD(bufWidth);
    copy->do_Gadget.Height = WORD(bufHeight);
    const IconImageRecord record{bufWidth, bufHeight, pic.transparent, ULONG(pic.palette.size() / 3), aspect,
                                 pic.palette.empty() ? nullptr : pic.palette.data(), pixels.data()};
    // Image 1 goes in first: a second image needs a first.
    LONG e = 0;
    if (keepOther && which == 1) e = SetImage(copy, 0, &other);
    if (!e) e = SetImage(copy, which, &record);
    if (!e && keepOther && which == 0) e = SetImage(copy, 1, &other);
    if (!e && fresh) e = SetImage(copy, 1, nullptr);
    if (e) {
        IIcon->FreeDiskObject(copy);
        *error = e;
        return nullptr;
    }
    return Layout(copy, iw->screen, error);
}

} // namespace iconinfo
