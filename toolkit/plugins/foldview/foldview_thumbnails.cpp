// Thumbnails: small pictures of picture files made one at a time in a list's reader
// process through datatypes, kept in a store that every list of the library shares under
// the key of the source name and directory, and handed to the entries by the application
// task. Sources that gave no picture are remembered so that they are not tried again.
#include "foldview_private.h"
#include <kel/dataspace.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <datatypes/datatypes.h>
#include <datatypes/pictureclass.h>
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <intuition/intuition.h>
#include <intuition/gadgetclass.h>
#include <graphics/blit.h>
#include <graphics/gfx.h>
#include <proto/datatypes.h>
#include <proto/icon.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>

// Turns a file name into scaled ARGB images and lends them to list entries by key and reference
// count. CreateThumbnail decodes through ReadPicture, then ReadIcon, scales the result twice and
// adds one record to the gThumbs dataspace; SetThumbnail later finds that record by key and
// attaches it to an entry. NextThumbnail closes the loop: it delivers the finished request, picks
// the next entry and signals the reader process. OpenThumbnails must have run with first set
// before any record can exist, and records are read and changed under the dataspace's semaphore.
// Keys that gave no image go into a ring with a semaphore of its own.
struct DataTypesIFace *IDataTypes = nullptr;
struct IconIFace *IIcon = nullptr;

namespace foldview {

namespace {

// Once this many failures are recorded the oldest are overwritten, so a source whose key was
// pushed out can be tried again.
constexpr ULONG kFailedSlots = 10000;
constexpr ULONG kSmallWidth = 20, kSmallHeight = 15;
// The limits hold for the source image, not the thumbnail. A side of 1 pixel is refused, and so is
// one of 10000.
constexpr LONG kMinSide = 2, kMaxSide = 9999;

Library *DataTypesBase = nullptr, *IconBase = nullptr;
// The one store behind every record. While it is null, CreateThumbnail returns 0 and SetThumbnail
// attaches nothing.
Object *gThumbs = nullptr;
// Pinned records of the pictures shown for entries without one of their own.
ThumbRecord *gDefaults[kDefaultKinds];
// A ring of keys: gFailedNext is the slot to write next and gFailedUsed how many slots hold a key.
// The second stops growing at kFailedSlots while the first starts over.
ULONG gFailed[kFailedSlots];
ULONG gFailedNext = 0, gFailedUsed = 0;
SignalSemaphore gFailedSema;

// Extensions that never give a picture.
const char *const kNoThumbnail[] = {"c",   "h",   "o",   "lha", "lzx", "zip", "kel", "kcc",
                                    "kcp", "mp3", "ogg", "txt", "gz",  "doc", "library", "device"};

// The hash runs over the bytes of the text as they stand, so two spellings of a name that differ
// in case give different keys.
ULONG Key(const char *text) { return IKELMaster->KELP_CRC32(text, ULONG(strlen(text))); }

// Copies at most size - 1 characters and always terminates. The size must be at least 1, since 0
// would wrap round in the subtraction.
void CopyText(char *to, const char *from, size_t size) {
    size_t n = strlen(from);
    if (n >= size) n = size - 1;
    memcpy(to, from, n);
    to[n] = 0;
}

bool Failed(ULONG key) {
    // Read without the semaphore: a key being written is at worst tried once more.
    const ULONG used = gFailedUsed < kFailedSlots ? gFailedUsed : kFailedSlots;
    // A linear search, which costs up to 10000 comparisons for a key that is not there.
    for (ULONG i = 0; i < used; i++)
        if (gFailed[i] == key) return true;
    return false;
}

void RecordFailed(ULONG key) {
    IExec->ObtainSemaphore(&gFailedSema);
    // The index is wrapped before the write, not after it: the 10000th key leaves it at 10000, and
    // the next call starts again at slot 0, over the oldest key.
    if (gFailedNext >= kFailedSlots) gFailedNext = 0;
    gFailed[gFailedNext++] = key;
    if (gFailedUsed < kFailedSlots) gFailedUsed++;
    IExec->ReleaseSemaphore(&gFailedSema);
}

// Only the part after the last dot counts, whatever its case: "pack.tar.GZ" is compared as "GZ"
// and matches, while a name without a dot is never ruled out.
bool NeverPicture(const char *name) {
    const char *dot = strrchr(name, '.');
    if (!dot) return false;
    for (const char *ext : kNoThumbnail)
        if (IUtility->Stricmp(dot + 1, ext) == 0) return true;
    return false;
}

// Rounds up to a multiple of 16: 1 gives 16, 16 stays 16 and 17 gives 32. Source rows are this
// many pixels apart, so code walking them must use the rounded width and not the visible one.
ULONG Align16(ULONG n) { return (n + 15) & ~15UL; }

// The pixels start directly behind the image's header, so whoever allocates the header must
// provide the room for them as well.
ULONG *Pixels(ThumbImage *image) { return reinterpret_cast<ULONG *>(image + 1); }

// Bilinear in 16.16 fixed point; the steps keep the four samples inside the source.
void Scale(const ULONG *source, ULONG sourceWidth, ULONG sourceHeight, ULONG sourceModulo, ULONG *target, ULONG width,
           ULONG height) {
    // At equal size the rows are copied one by one, because the source rows are sourceModulo apart
    // while the target rows are packed at width.
    if (width == sourceWidth && height == sourceHeight) {
        for (ULONG y = 0; y < height; y++) memcpy(target + y * width, source + y * sourceModulo, width * 4);
        return;
    }
    // One source pixel is taken off before dividing, so the last sample cannot pass the end. From
    // 100 to 20 pixels the step is 99 * 65536 / 20 = 324403, and x = 19 lands in column 94. A
    // source one pixel wide gives a step of 0.
    const UQUAD stepX = (UQUAD(sourceWidth) * 65536 - 65536) / width, stepY = (UQUAD(sourceHeight) * 65536 - 65536) / height;
    for (ULONG y = 0; y < height; y++) {
        const UQUAD sy = y * stepY;
        const ULONG row = ULONG(sy >> 16), fy = ULONG(sy & 0xffff);
        // The last row and column have no neighbour, so they are blended with themselves instead
        // of reading past the source.
        const ULONG below = row + 1 < sourceHeight ? row + 1 : row;
        for (ULONG x = 0; x < width; x++) {
            const UQUAD sx = x * stepX;
            const ULONG column = ULONG(sx >> 16), fx = ULONG(sx & 0xffff);
            const ULONG right = column + 1 < sourceWidth ? column + 1 : column;
            const ULONG p[4] = {source[row * sourceModulo + column], source[row * sourceModulo + right],
                                source[below * sourceModulo + column], source[below * sourceModulo + right]};
            UQUAD w[4];
            w[0] = UQUAD(65535 - fx) * (65535 - fy) / 65536;
            w[1] = UQUAD(fx) * (65535 - fy) / 65536;
            w[2] = UQUAD(65535 - fx) * fy / 65536;
            // The last weight takes whatever the divisions cut off, so the four always add up to
            // 65536. With both fractions 0 the weights are 65534, 0, 0 and 2, and four samples of
            // 255 still give 255 rather than 254.
            w[3] = 65536 - w[0] - w[1] - w[2];
            ULONG out = 0;
            // Each of the four bytes is blended on its own, alpha like the colours, so no carry
            // runs from one channel into the next.
            for (int shift = 24; shift >= 0; shift -= 8) {
                UQUAD sum = 0;
                for (int k = 0; k < 4; k++) sum += w[k] * ((p[k] >> shift) & 0xff);
                out |= ULONG(sum / 65536) << shift;
            }
            target[y * width + x] = out;
        }
    }
}

// A picture without any alpha is opaque; one that is also all black becomes a
// half-transparent purple, so that it still shows.
void FixAlpha(ULONG *pixels, ULONG count) {
    bool alpha = false, black = true;
    for (ULONG i = 0; i < count; i++) {
        alpha |= (pixels[i] >> 24) != 0;
        black &= (pixels[i] & 0xffffff) == 0;
    }
    // A single pixel with non-zero alpha is enough to take the whole alpha channel as meant, and
    // nothing is changed.
    if (alpha) return;
    for (ULONG i = 0; i < count; i++) pixels[i] = black ? 0x80AA00AAUL : pixels[i] | 0xff000000UL;
}

// A bitmap's pixels as ARGB into rows of `modulo` pixels, at most width x height of them;
// the colours of a pen bitmap come from `clut` (256 entries). One row per blit, so that
// rows wider than a blit's row bytes can take still convert.
bool BitMapToARGB(BitMap *bm, const ULONG *clut, ULONG width, ULONG height, ULONG modulo, ULONG *pixels) {
    if (!bm) return false;
    const ULONG w = IGraphics->GetBitMapAttr(bm, BMA_WIDTH), h = IGraphics->GetBitMapAttr(bm, BMA_HEIGHT);
    // A bitmap smaller than asked for is not an error: the rest of the target keeps what it held,
    // which is transparent black in the cleared buffer ReadPicture allocates.
    if (w < width) width = w;
    if (h < height) height = h;
    if (!width || !height) return false;
    // Only a CLUT bitmap is given the colour table; for other formats the tag is ignored and the
    // blit converts from the bitmap's own pixel format.
    const bool pens = IGraphics->GetBitMapAttr(bm, BMA_PIXFMT) == PIXF_CLUT;
    for (ULONG y = 0; y < height; y++) {
        // The row's address is worked out here, so the bytes-per-row value never has to step to a
        // second row and may be cut to 0x7FFF. A row of 8192 pixels has 32768 bytes and is the
        // first width where that happens.
        const TagItem tags[] = {{BLITA_Source, ULONG(bm)},
                                {BLITA_SrcType, BLITT_BITMAP},
                                {BLITA_SrcY, y},
                                {BLITA_Dest, ULONG(pixels + y * modulo)},
                                {BLITA_DestType, BLITT_ARGB32},
                                {BLITA_DestBytesPerRow, width * 4 <= 0x7FFF ? width * 4 : 0x7FFF},
                                {BLITA_Width, width},
                                {BLITA_Height, 1},
                                {pens ? ULONG(BLITA_CLUT) : ULONG(TAG_IGNORE), ULONG(clut)},
                                {TAG_DONE, 0}};
        if (!IGraphics->BlitBitMapTagList(tags)) return false;
    }
    return true;
}

// Colours 0xFFRRGGBB for the 256 pens: the screen's for a remapped bitmap, the picture's
// own registers for its source bitmap.
void ScreenColours(Screen *screen, ULONG *clut) {
    for (ULONG pen = 0; pen < 256; pen++) {
        ULONG rgb[3] = {};
        // GetRGB32 delivers each gun left-justified in 32 bits, so the top byte is the 8-bit
        // value. Without a screen the guns stay 0 and every pen becomes opaque black.
        if (screen) IGraphics->GetRGB32(screen->ViewPort.ColorMap, pen, 1, rgb);
        clut[pen] = 0xff000000UL | (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
    }
}
void PictureColours(Object *o, ULONG *clut) {
    const ULONG *registers = nullptr;
    ULONG count = 0;
    IDataTypes->GetDTAttrs(o, PDTA_CRegs, ULONG(&registers), PDTA_NumColors, ULONG(&count), TAG_DONE);
    for (ULONG pen = 0; pen < 256; pen++) {
        // The registers are three longwords per colour. Pens beyond the picture's colour count, or
        // all of them when it has no registers, come out opaque black, so a stray pen never reads
        // past the array.
        const ULONG *c = registers && pen < count ? registers + 3 * pen : nullptr;
        clut[pen] = c ? 0xff000000UL | (c[0] >> 24) << 16 | (c[1] >> 24) << 8 | c[2] >> 24 : 0xff000000UL;
    }
}

// A picture class that delivers no pixel array still draws: it is laid out for the screen
// and its remapped bitmap (or its own when there is none) is converted.
bool PixelsFromBitMap(Object *o, Screen *screen, ULONG width, ULONG height, ULONG modulo, ULONG *pixels) {
    FrameInfo frame{};
    dtFrameBox box{DTM_FRAMEBOX, nullptr, &frame, &frame, sizeof frame, 0};
    IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&box));
    gpLayout layout{DTM_PROCLAYOUT, nullptr, TRUE};
    // The layout has to come before the bitmap is asked for, as remapping to the screen is part of
    // it. A result of 0 means there is nothing to convert.
    if (!IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&layout))) return false;
    BitMap *bm = nullptr;
    ULONG clut[256];
    IDataTypes->GetDTAttrs(o, PDTA_DestBitMap, ULONG(&bm), TAG_DONE);
    if (bm) {
        // The colour table must fit the bitmap: a remapped one holds the screen's pens, the source
        // bitmap pens of the picture's own palette. Mixing them up would give wrong colours
        // without any error.
        ScreenColours(screen, clut);
    } else {
        IDataTypes->GetDTAttrs(o, PDTA_BitMap, ULONG(&bm), TAG_DONE);
        PictureColours(o, clut);
    }
    return BitMapToARGB(bm, clut, width, height, modulo, pixels);
}

// The picture's pixels as ARGB rows of the width rounded up to 16; NULL when the file is
// no picture the datatypes can read, or its size is out of range.
ULONG *ReadPicture(Screen *screen, const char *name, LONG *width, LONG *height, LONG *depth) {
    if (!IDataTypes) return nullptr;
    // The group tag makes datatypes refuse files of other kinds, such as text or sound. The screen
    // tag is left out when there is no screen.
    Object *o = IDataTypes->NewDTObject(name, DTA_GroupID, GID_PICTURE, PDTA_DestMode, PMODE_DIRECT,
                                        screen ? ULONG(PDTA_Screen) : ULONG(TAG_IGNORE), ULONG(screen), TAG_DONE);
    if (!o) return nullptr;
    BitMapHeader *header = nullptr;
    IDataTypes->GetDTAttrs(o, PDTA_BitMapHeader, ULONG(&header), TAG_DONE);
    ULONG *pixels = nullptr;
    // The sizes are copied out because the header belongs to the object, which is disposed of
    // below. Without a header both sides are 0, so the range check turns the picture down.
    if (header) {
        *width = header->bmh_Width, *height = header->bmh_Height, *depth = header->bmh_Depth;
    } else {
        *width = *height = 0, *depth = 32;
    }
    // The check comes before the allocation and keeps its size within 32 bits: the largest case,
    // 9999 rows of 10000 pixels, takes 399,960,000 bytes.
    if (*width >= kMinSide && *width <= kMaxSide && *height >= kMinSide && *height <= kMaxSide) {
        const ULONG modulo = Align16(ULONG(*width));
        pixels = static_cast<ULONG *>(IExec->AllocVec(ULONG(*height) * modulo * 4, MEMF_SHARED | MEMF_CLEAR));
        pdtBlitPixelArray read{PDTM_READPIXELARRAY, pixels, PBPAFMT_ARGB, modulo * 4, 0, 0, ULONG(*width), ULONG(*height)};
        // The picture class is asked for the pixels first and the bitmap route is taken only when
        // it answers 0. When both fail the buffer is freed here; otherwise it passes to the
        // caller, who frees it with FreeVec.
        if (pixels && !IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&read)) &&
            !PixelsFromBitMap(o, screen, ULONG(*width), ULONG(*height), modulo, pixels)) {
            IExec->FreeVec(pixels);
            pixels = nullptr;
        }
    }
    IDataTypes->DisposeDTObject(o);
    return pixels;
}

// The pixels of an icon's first image as ARGB rows of the width rounded up to 16: a
// palette-mapped one through its palette (its transparent colour clear), a direct one as it
// is, a planar one through the screen's colours. NULL when there is no icon to be had.
ULONG *ReadIcon(Screen *screen, const char *name, LONG defaultType, LONG *width, LONG *height) {
    // GetIconTags, LayoutIcon and IconControl exist from version 44 of icon.library on, while
    // OpenThumbnails accepts version 39, so the version is checked here.
    if (!IIcon || IconBase->lib_Version < 44) return nullptr;
    const size_t n = strlen(name);
    // At least one character must stand before the suffix, because the library is given the name
    // without it.
    if (n <= 5 || IUtility->Stricmp(name + n - 5, ".info") != 0) return nullptr;
    char base[256];
    // The size passed counts the terminator: "disk.info" has 9 characters, so 5 are asked for and
    // "disk" is copied. Longer names are cut to the buffer.
    CopyText(base, name, n - 5 + 1 < sizeof base ? n - 5 + 1 : sizeof base);
    DiskObject *icon = IIcon->GetIconTags(base, ICONGETA_FailIfUnavailable, TRUE, screen ? ULONG(ICONGETA_Screen) : ULONG(TAG_IGNORE),
                                          ULONG(screen), TAG_DONE);
    if (!icon && defaultType) icon = IIcon->GetIconTags(nullptr, ICONGETA_GetDefaultType, ULONG(defaultType), TAG_DONE);
    if (!icon) return nullptr;
    if (screen) IIcon->LayoutIcon(icon, screen, TAG_DONE);
    LONG paletted = 0, direct = 0;
    IIcon->IconControl(icon, ICONCTRLA_IsPaletteMapped, ULONG(&paletted), ICONCTRLA_IsTrueColor, ULONG(&direct), TAG_DONE);
    ULONG *pixels = nullptr;
    IconImageRecord record{};
    LONG error = 0;
    if (paletted || direct) IIcon->IconControl(icon, ICONCTRLA_GetImageData1, ULONG(&record), ICONA_ErrorCode, ULONG(&error), TAG_DONE);
    if ((paletted || direct) && !error && record.Pixels &&
        record.Width && record.Height && (direct || record.Palette)) {
        *width = LONG(record.Width), *height = LONG(record.Height);
        // The icon's rows are packed at its width while the result's are modulo apart, which is
        // why reading and writing use different indexes below.
        const ULONG modulo = Align16(record.Width);
        pixels = static_cast<ULONG *>(IExec->AllocVec(record.Height * modulo * 4, MEMF_SHARED | MEMF_CLEAR));
        for (ULONG y = 0; pixels && y < record.Height; y++)
            for (ULONG x = 0; x < record.Width; x++) {
                const ULONG i = y * record.Width + x;
                ULONG argb;
                if (direct) {
                    // Direct pixels are four bytes in the order alpha, red, green, blue. They are
                    // joined by shifts, so the result does not depend on the byte order of the
                    // machine.
                    const UBYTE *p = record.Pixels + i * 4;
                    argb = ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
                } else {
                    const UBYTE index = record.Pixels[i];
                    // An index outside the palette falls back to colour 0 instead of reading
                    // behind the table of three-byte entries.
                    const UBYTE *c = record.Palette + (index < record.PaletteSize ? index : 0) * 3;
                    const ULONG alpha = LONG(index) == record.TransparentColour ? 0 : 0xff;
                    argb = alpha << 24 | ULONG(c[0]) << 16 | ULONG(c[1]) << 8 | c[2];
                }
                pixels[y * modulo + x] = argb;
            }
    } else if (Image *image = static_cast<Image *>(icon->do_Gadget.GadgetRender); image && image->ImageData && screen) {
        // Planar: up to 8 planes of rows of whole words, coloured by the screen.
        *width = image->Width, *height = image->Height;
        const LONG depth = image->Depth < 8 ? image->Depth : 8;
        const ULONG words = (ULONG(image->Width) + 15) / 16, modulo = Align16(ULONG(image->Width));
        if (image->Width > 0 && image->Height > 0)
            pixels = static_cast<ULONG *>(IExec->AllocVec(ULONG(image->Height) * modulo * 4, MEMF_SHARED | MEMF_CLEAR));
        for (LONG y = 0; pixels && y < image->Height; y++)
            for (LONG x = 0; x < image->Width; x++) {
                ULONG index = 0;
                for (LONG plane = 0; plane < depth; plane++) {
                    // Planes follow one another, each with Height rows of `words` words, and the
                    // leftmost pixel is the top bit. For x = 18 that is word 1 of the row and mask
                    // 0x2000; plane 0 gives the lowest bit of the pen.
                    const UWORD word = image->ImageData[(plane * image->Height + y) * words + x / 16];
                    if (word & (0x8000 >> (x % 16))) index |= 1UL << plane;
                }
                ULONG rgb[3] = {};
                IGraphics->GetRGB32(screen->ViewPort.ColorMap, index, 1, rgb);
                pixels[y * modulo + x] = 0xff000000UL | (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
            }
    }
    // The image data belongs to the icon, so it is freed only after both conversions are done with
    // it.
    IIcon->FreeDiskObject(icon);
    // The limits of ReadPicture are applied to icons too, so the caller sees one range whichever
    // reader succeeded.
    if (pixels && (*width < kMinSide || *width > kMaxSide || *height < kMinSide || *height > kMaxSide)) {
        IExec->FreeVec(pixels);
        pixels = nullptr;
    }
    return pixels;
}

// The large image's size: never enlarged, each side limited on its own, the picture's
// proportions kept through the longer side.
void LargeSize(LONG w, LONG h, LONG maxWidth, LONG maxHeight, LONG *width, LONG *height) {
    // A limit of 0 or less means no limit on that side.
    const LONG mw = maxWidth > 0 ? maxWidth : w, mh = maxHeight > 0 ? maxHeight : h;
    auto lesser = [](LONG a, LONG b) { return a < b ? a : b; };
    if (w > h) {
        // A 400 x 200 picture with limits of 100 x 100 has s = 4 and becomes 100 x 50. For 40 x 20
        // s is 0.4 and the height would grow to 50, but the lesser of the two keeps it at 20.
        const double s = double(w) / mw;
        *width = lesser(mw, w);
        *height = lesser(lesser(mh, h), LONG(h / s));
    } else {
        const double s = double(h) / mh;
        *width = lesser(lesser(mw, w), LONG(w / s));
        *height = lesser(mh, h);
    }
    // Very long pictures can round down to nothing: 9999 x 2 at a limit of 100 gives a height of
    // 0, which is raised to 1 so that Scale never divides by zero.
    if (*width <= 0) *width = 1;
    if (*height <= 0) *height = 1;
}

} // namespace

Object *ThumbnailSpace() { return gThumbs; }

namespace {

// A pinned record made from an icon file of ENV:sys (the current directory while they are
// made), with the platform's default icon of the type as fallback.
ThumbRecord *MakeDefThumbnail(Screen *screen, const char *file, LONG defaultType) {
    // Held across both making and finding the record, so that no other task can change the store
    // in between. CreateThumbnail obtains the same semaphore again, so this needs one that the
    // same task can nest.
    kel::DoMethod(gThumbs, KELM_Semaphore_Obtain);
    ThumbRecord *record = nullptr;
    if (const ULONG key = CreateThumbnail(screen, file, defaultType, kThumbMaxWidth, kThumbMaxHeight, Key("env:sys"))) {
        record = reinterpret_cast<ThumbRecord *>(kel::DoMethod(gThumbs, KELM_Dataspace_Find, key));
        // A high starting count keeps the record from reaching 0 through entries that attach and
        // release it in the ordinary way.
        if (record) record->refs = 9999;
    }
    kel::DoMethod(gThumbs, KELM_Semaphore_Release);
    return record;
}

} // namespace

void MakeDefaults() {
    // The order of this table must match the kDef indexes that DefaultThumbnail uses, since each
    // record is stored under its position here.
    static const struct {
        const char *file;
        LONG type;
    } kFiles[kDefaultKinds] = {{"def_Device.info", WBDEVICE}, {"def_Volume.info", WBDISK}, {"def_Assign.info", WBDRAWER},
                               {"def_Disk.info", WBDISK},     {"def_Drawer.info", WBDRAWER}, {"def_RAMdisk.info", WBDISK},
                               {"def_KEL.info", WBPROJECT}};
    BPTR sys = IDOS->Lock("env:sys", SHARED_LOCK);
    if (!sys) return;
    BPTR old = IDOS->CurrentDir(sys);
    Screen *screen = IIntuition->LockPubScreen(nullptr);
    for (int i = 0; i < kDefaultKinds; i++) gDefaults[i] = MakeDefThumbnail(screen, kFiles[i].file, kFiles[i].type);
    if (screen) IIntuition->UnlockPubScreen(nullptr, screen);
    // The old directory goes back before the lock is released, because a lock must not be freed
    // while it is the current directory.
    IDOS->CurrentDir(old);
    IDOS->UnLock(sys);
}

// Gives a picture for an entry without attaching it: no reference is counted, so the result must
// not go to ReleaseThumbnail. It may be null, also when the defaults were never made.
const ThumbRecord *DefaultThumbnail(const FoldviewEntry *e) {
    // A missing default is replaced by a more general one; -1 says there is no replacement.
    auto pick = [](int kind, int fallback) { return gDefaults[kind] ? gDefaults[kind] : fallback >= 0 ? gDefaults[fallback] : nullptr; };
    // Compares only the first three letters, in any case, so "RAM Disk" and "ram" both get the RAM
    // picture, but only for devices and volumes.
    const bool ram = IUtility->Strnicmp(e->fe_Name, "ram", 3) == 0;
    switch (e->fe_Type) {
    case FOLDVIEW_TYPE_DEVICE: return ram ? pick(kDefRAM, kDefDisk) : pick(kDefDevice, kDefDisk);
    case FOLDVIEW_TYPE_VOLUME: return ram ? pick(kDefRAM, kDefDisk) : pick(kDefVolume, kDefDisk);
    case FOLDVIEW_TYPE_ASSIGN: return pick(kDefAssign, kDefDrawer);
    }
    // The special types have returned by now, so a type of 0 or more is taken as a drawer and a
    // negative one as a file.
    if (e->fe_Type >= 0) return pick(kDefDrawer, -1);
    const char *dot = strrchr(e->fe_Name, '.');
    if (!dot) return nullptr;
    // Files get a default only for these extensions; a library must also have a name starting with
    // "kel".
    const bool kel = IUtility->Stricmp(dot, ".kel") == 0 || IUtility->Stricmp(dot, ".kcc") == 0 || IUtility->Stricmp(dot, ".kcp") == 0 ||
                     (IUtility->Stricmp(dot, ".library") == 0 && IUtility->Strnicmp(e->fe_Name, "kel", 3) == 0);
    return kel ? pick(kDefKEL, -1) : nullptr;
}

// May be called more than once: what is already open is kept and what failed to open is tried
// again. Only a call with first set goes on to create the store.
void OpenThumbnails(bool first) {
    if (!DataTypesBase) DataTypesBase = IExec->OpenLibrary("datatypes.library", 39);
    if (DataTypesBase && !IDataTypes)
        IDataTypes = reinterpret_cast<DataTypesIFace *>(IExec->GetInterface(DataTypesBase, "main", 1, nullptr));
    if (!IconBase) IconBase = IExec->OpenLibrary("icon.library", 39);
    if (IconBase && !IIcon) IIcon = reinterpret_cast<IconIFace *>(IExec->GetInterface(IconBase, "main", 1, nullptr));
    if (!first) return;
    static bool semaphoreReady = false;
    // Initialising a semaphore that is in use would break it, so this happens once even if the
    // store is made again. It has to come before MakeDefaults, where a failing file already
    // records its key.
    if (!semaphoreReady) {
        IExec->InitSemaphore(&gFailedSema);
        semaphoreReady = true;
    }
    if (gThumbs) return;
    gThumbs = IKELMaster->KEL_NewObject("Dataspace.kel", KELA_Dataspace_PoolFlags, 0x10001, KELA_Dataspace_PoolPuddle, 30000,
                                        KELA_Dataspace_PoolThreshold, 10000, TAG_DONE);
    if (gThumbs) MakeDefaults();
}

// Disposing of the store takes the memory of all records with it, so the default pointers into it
// are cleared as well. Each interface is dropped before the library it came from is closed.
void ExpungeThumbnails() {
    if (gThumbs && IKELMaster) IKELMaster->KEL_DisposeObject(gThumbs);
    gThumbs = nullptr;
    for (ThumbRecord *&r : gDefaults) r = nullptr;
    if (IIcon) IExec->DropInterface(reinterpret_cast<Interface *>(IIcon));
    IIcon = nullptr;
    if (IconBase) IExec->CloseLibrary(IconBase);
    IconBase = nullptr;
    if (IDataTypes) IExec->DropInterface(reinterpret_cast<Interface *>(IDataTypes));
    IDataTypes = nullptr;
    if (DataTypesBase) IExec->CloseLibrary(DataTypesBase);
    DataTypesBase = nullptr;
}

// Builds the name whose picture stands for the entry; a file stands for itself. Names too long for
// the buffer are cut, and the size must be at least 1.
void ThumbnailName(const FoldviewEntry *e, char *buffer, size_t size) {
    if (e->fe_Type == FOLDVIEW_TYPE_DEVICE || e->fe_Type == FOLDVIEW_TYPE_VOLUME) {
        // The file name is appended without a separator, so "Work:" becomes "Work:disk.info".
        snprintf(buffer, size, "%sdisk.info", e->fe_Name);
    } else if (e->fe_Type == FOLDVIEW_TYPE_ASSIGN) {
        size_t o = 0;
        // An assign is found through its comment, with the brackets left out: "<Work:Tools>"
        // becomes "Work:Tools.info". One byte is kept for the terminator.
        for (const char *c = e->fe_Comment ? e->fe_Comment : ""; *c && o + 1 < size; c++)
            if (!strchr("<>[]", *c)) buffer[o++] = *c;
        buffer[o] = 0;
        const size_t n = strlen(buffer);
        snprintf(buffer + n, size - n, ".info");
    } else if (e->fe_Type >= 0) {
        snprintf(buffer, size, "%s.info", e->fe_Name);
    } else {
        snprintf(buffer, size, "%s", e->fe_Name);
    }
}

// Attaches the stored record to the entry and counts the reference. When the key is neither stored
// nor known to fail, the state is left as it was, so an entry still at 0 can be picked by
// NextThumbnail.
ThumbRecord *SetThumbnail(FoldviewEntry *e, ULONG key) {
    if (gThumbs) {
        kel::DoMethod(gThumbs, KELM_Semaphore_Obtain);
        auto *found = reinterpret_cast<ThumbRecord *>(kel::DoMethod(gThumbs, KELM_Dataspace_Find, key));
        ThumbRecord *usable = nullptr;
        if (found) {
            e->fe_ThumbState = -1;
            const ULONG w = found->large.width, h = found->large.height;
            if (w >= 1 && w <= kThumbMaxWidth && h >= 1 && h <= kThumbMaxHeight) usable = found;
            // The old reference is given up before the new one is counted. If both are the same
            // record the count ends where it began, and the semaphore keeps others from seeing the
            // step between.
            if (auto *old = static_cast<ThumbRecord *>(e->fe_Thumbnail); old && old->refs > 0) old->refs--;
            if (usable) usable->refs++;
            e->fe_Thumbnail = usable;
        }
        kel::DoMethod(gThumbs, KELM_Semaphore_Release);
        if (usable) return usable;
    }
    if (Failed(key) || NeverPicture(e->fe_Name)) e->fe_ThumbState = -1;
    return nullptr;
}

// Gives up the entry's reference. The pointer is cleared at the end, so a second call for the same
// entry does not count down twice.
void ReleaseThumbnail(FoldviewEntry *e) {
    auto *record = static_cast<ThumbRecord *>(e->fe_Thumbnail);
    if (!record || !gThumbs) return;
    kel::DoMethod(gThumbs, KELM_Semaphore_Obtain);
    if (record->refs > 0 && --record->refs == 0) {
        // The record carries no key of its own; it is read from the dataspace's item header, which
        // lies directly in front of the data.
        const ULONG id = reinterpret_cast<const KEL_DataspaceItem *>(record)[-1].di_ID;
        kel::DoMethod(gThumbs, KELM_Dataspace_Compress, id);
    }
    kel::DoMethod(gThumbs, KELM_Semaphore_Release);
    e->fe_Thumbnail = nullptr;
}

// Returns the key under which the record is stored, or 0 when there is no picture. The name's hash
// is combined with that of its directory, so equal names in different directories stay apart.
ULONG CreateThumbnail(Screen *screen, const char *name, LONG defaultType, LONG maxWidth, LONG maxHeight, ULONG pathKey) {
    const ULONG key = Key(name) ^ pathKey;
    if (!gThumbs) return 0;
    kel::DoMethod(gThumbs, KELM_Semaphore_Obtain);
    const bool held = kel::DoMethod(gThumbs, KELM_Dataspace_Find, key) != 0;
    // The semaphore is let go while the file is decoded and taken again only to store the result,
    // so other lists do not wait for a slow picture.
    kel::DoMethod(gThumbs, KELM_Semaphore_Release);
    if (held) return key;
    if (Failed(key)) return 0;
    LONG w = 0, h = 0, depth = 32;
    ULONG *pixels = ReadPicture(screen, name, &w, &h, &depth);
    if (!pixels) pixels = ReadIcon(screen, name, defaultType, &w, &h);
    if (!pixels) {
        RecordFailed(key);
        return 0;
    }
    LONG lw, lh;
    LargeSize(w, h, maxWidth, maxHeight, &lw, &lh);
    // Room is reserved for rows of the rounded width, although Scale packs them at lw. At 100 x 50
    // that is 112 * 50 * 4 = 22400 bytes, of which the pixels fill 20000.
    const ULONG size = ULONG(sizeof(ThumbRecord)) + 4 + ULONG(lh) * Align16(ULONG(lw)) * 4;
    kel::DoMethod(gThumbs, KELM_Semaphore_Obtain);
    auto *record = reinterpret_cast<ThumbRecord *>(kel::DoMethod(gThumbs, KELM_Dataspace_Add, 0, size, key));
    if (!record) {
        kel::DoMethod(gThumbs, KELM_Semaphore_Release);
        IExec->FreeVec(pixels);
        RecordFailed(key);
        return 0;
    }
    // The semaphore is still held from here until the pixels are complete, so a task that finds
    // the key under it never sees a half-filled record.
    memset(record, 0, size);
    record->small.width = kSmallWidth, record->small.height = kSmallHeight;
    record->large.width = ULONG(lw), record->large.height = ULONG(lh);
    // The text gives the source's size and not the thumbnail's, for example "640 x 480 x 24". It
    // stays empty for icons.
    if (!strstr(name, ".info")) snprintf(record->info, sizeof record->info, "%ld x %ld x %ld", long(w), long(h), long(depth));
    Scale(pixels, ULONG(w), ULONG(h), Align16(ULONG(w)), Pixels(&record->large), ULONG(lw), ULONG(lh));
    // The small image is made from the full source as well and is always stretched to 20 x 15,
    // whatever the picture's proportions.
    Scale(pixels, ULONG(w), ULONG(h), Align16(ULONG(w)), Pixels(&record->small), kSmallWidth, kSmallHeight);
    FixAlpha(Pixels(&record->large), ULONG(lw * lh));
    FixAlpha(Pixels(&record->small), kSmallWidth * kSmallHeight);
    kel::DoMethod(gThumbs, KELM_Semaphore_Release);
    IExec->FreeVec(pixels);
    return key;
}

// Looks for the name's icon among the hashes in iconKeys without touching the disk. They must have
// been made with the same Key from the name including ".info".
bool HasIconKey(const FoldviewData *d, const char *name) {
    char withInfo[256];
    snprintf(withInfo, sizeof withInfo, "%s.info", name);
    const ULONG key = Key(withInfo);
    for (ULONG i = 0; i < d->iconKeyCount; i++)
        if (d->iconKeys[i] == key) return true;
    return false;
}

// The state of an entry drives this: 0 is not tried yet, -1 is finished, and any other value is
// the number of the request it waits for. At most one new request is started per call.
ULONG NextThumbnail(KELP_Class *cl, Object *obj, FoldviewData *d, ULONG request, ULONG key) {
    auto entryAt = [&](LONG i) {
        ULONG msg[] = {KELM_List_GetEntry, ULONG(i), 0};
        return reinterpret_cast<FoldviewEntry *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    };
    if (request) {
        // The entry is searched by its request number, as the list may have been sorted or changed
        // in the meantime. If it is gone, nothing matches and the result is simply not attached.
        for (LONG i = 0; FoldviewEntry *e = entryAt(i); i++) {
            if (e->fe_ThumbState != LONG(request)) continue;
            e->fe_ThumbState = -1;
            if (key && SetThumbnail(e, key)) kel::DoMethod(obj, KELM_List_Redraw, ULONG(i));
            break;
        }
    }
    if (d->viewMode == 0 || !d->process) return 0;
    ULONG active = ULONG(-1);
    IIntuition->GetAttr(KELA_List_Active, obj, &active);
    // Three rounds set the order: the active entry, then those in view, then the rest. With no
    // active entry the first round matches nothing.
    for (int pass = 1; pass <= 3; pass++) {
        for (LONG i = 0; FoldviewEntry *e = entryAt(i); i++) {
            if (e->fe_ThumbState != 0) continue;
            if (pass == 1 && i != LONG(active)) continue;
            if (pass == 2 && !kel::DoMethod(obj, KELM_List_EntryVisible, ULONG(i), 0, 0, 0)) continue;
            // A drawer whose icon is not among the known keys is marked finished at once, which
            // saves the reader a request that would find no file.
            if (DrawerLike(e->fe_Type) && !IsVolumeType(e->fe_Type) && (strstr(e->fe_Name, ".info") || !HasIconKey(d, e->fe_Name))) {
                e->fe_ThumbState = -1;
                continue;
            }
            // Name, number and icon flag are written as one unit under the process's semaphore,
            // and the signal is sent only once all of them are set.
            kel::DoMethod(d->process, KELM_Semaphore_Obtain);
            ThumbnailName(e, d->thumbName, sizeof d->thumbName);
            d->thumbRequest = ++d->thumbCounter;
            if (!d->thumbRequest) d->thumbRequest = ++d->thumbCounter; // 0 means none
            e->fe_ThumbState = LONG(d->thumbRequest);
            d->thumbHasIcon = e->fe_Type < 0 && !strstr(e->fe_Name, ".info") && HasIconKey(d, e->fe_Name);
            kel::DoMethod(d->process, KELM_Process_Signal, SIGBREAKF_CTRL_C);
            kel::DoMethod(d->process, KELM_Semaphore_Release);
            return 0;
        }
    }
    return 0;
}

} // namespace foldview
