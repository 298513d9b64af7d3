// The tests' stand-in for the picture plug-in: 32-bit pixels (alpha, red, green, blue),
// plain or bzip2-compressed, unpacked through bz2.library when the object is made, and
// sections of them drawn into a render info's rastport with their alpha.
#include <kel/plugin_frame.h>
#include <kel/object.h>
#include <kel/renderinfo.h>
#include <kel/ids/widgets.h>
#include <interfaces/bz2.h>
#include <graphics/rastport.h>
#include <proto/graphics.h>
#include <tavro/tagwalk.h>
#include "pixmap_double.h"

namespace {

// Holds an unpacked copy of a picture and paints parts of it pixel by pixel. Creation gathers the
// tags, unpacks the data and only then makes the object, which owns the buffer until OM_DISPOSE
// frees it. Drawing reads that buffer and mixes each pixel with what the rastport already shows.
// Counts and the latest creation values go into one gRecord shared by all objects.
struct PixmapDoubleData {
    ULONG width, height;
    UBYTE *pixels;
};

PixmapDoubleRecord gRecord = {};

// Returns a new buffer of exactly the given number of bytes, which the caller must release with
// FreeVec, or null on failure. Uncompressed data is copied by that length, and size is not looked
// at.
UBYTE *Unpack(const UBYTE *data, ULONG size, ULONG compression, ULONG bytes) {
    auto *pixels = static_cast<UBYTE *>(IExec->AllocVec(bytes, MEMF_SHARED));
    if (!pixels) return nullptr;
    if (compression == 0) {
        IExec->CopyMem(data, pixels, bytes);
        return pixels;
    }
    bool unpacked = false;
    if (Library *lib = IExec->OpenLibrary(BZ2LIBNAME, 0)) {
        if (auto *bz = reinterpret_cast<BZ2IFace *>(IExec->GetInterface(lib, "main", 1, nullptr))) {
            // Goes in as the room available and comes back as the number of bytes produced.
            // Comparing it with bytes afterwards refuses a picture that unpacks too short, whose
            // last pixels would otherwise be unset memory.
            ULONG length = bytes;
            // Any compression other than 0 or 2 stops here without calling the decompressor, and
            // the buffer is freed below.
            unpacked = compression == 2 &&
                       bz->BZ2_bzBuffToBuffDecompress(reinterpret_cast<char *>(pixels), &length,
                                                      reinterpret_cast<char *>(const_cast<UBYTE *>(data)), size, 0,
                                                      0) == BZ_OK &&
                       length == bytes;
            // The interface belongs to the library, so it must be dropped before the library is
            // closed.
            IExec->DropInterface(reinterpret_cast<Interface *>(bz));
        }
        IExec->CloseLibrary(lib);
    }
    if (unpacked) return pixels;
    IExec->FreeVec(pixels);
    return nullptr;
}

// Mixes each colour byte by the alpha. With over 200, below 100 and alpha 128, (200 * 128 + 100 *
// 127) / 255 gives 150. Alpha 255 gives the picture's colour exactly. The result's top byte stays
// 0, so the caller adds it.
ULONG Blend(ULONG under, ULONG argb) {
    const ULONG a = argb >> 24;
    ULONG out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const ULONG over = (argb >> shift) & 0xff, below = (under >> shift) & 0xff;
        out |= ((over * a + below * (255 - a)) / 255) << shift;
    }
    return out;
}

void DrawSection(const PixmapDoubleData *d, const ULONG *w) {
    const LONG sx = LONG(w[1]), sy = LONG(w[2]), width = LONG(w[3]), height = LONG(w[4]);
    auto *ri = reinterpret_cast<KEL_RenderInfo *>(w[5]);
    const LONG dx = LONG(w[6]), dy = LONG(w[7]);
    RastPort *rp = ri->RastPort;
    gRecord.sections++;
    for (LONG y = 0; y < height; y++) {
        for (LONG x = 0; x < width; x++) {
            // Clips at the picture's right and bottom edges. In a picture 16 wide, a section 8
            // wide from column 12 draws four columns and leaves the other four as they were.
            if (sx + x >= LONG(d->width) || sy + y >= LONG(d->height)) continue;
            // Rows are packed without padding at four bytes a pixel, so column 3 of row 2 in a
            // picture 16 wide starts at byte 140.
            const UBYTE *p = d->pixels + ((sy + y) * d->width + sx + x) * 4;
            const ULONG argb = ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
            if (!(argb >> 24)) continue;
            const ULONG under = ULONG(IGraphics->GetPixel(rp, WORD(dx + x), WORD(dy + y)));
            IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, 0xff000000 | Blend(under, argb), TAG_DONE);
            IGraphics->PutPixel(rp, WORD(dx + x), WORD(dy + y));
        }
    }
}

ULONG PixmapDoubleDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        // Collected in a local because there is no instance to write to until the superclass has
        // made the object.
        PixmapDoubleData made = {};
        const UBYTE *data = nullptr;
        const TagItem *cursor = reinterpret_cast<const opSet *>(msg)->ops_AttrList;
        while (const TagItem *t = tavro::NextTag(&cursor)) {
            switch (t->ti_Tag) {
            case KELA_Pixmap_Width: made.width = gRecord.width = t->ti_Data; break;
            case KELA_Pixmap_Height: made.height = gRecord.height = t->ti_Data; break;
            case KELA_Pixmap_Data: data = reinterpret_cast<const UBYTE *>(t->ti_Data); break;
            case KELA_Pixmap_Format: gRecord.format = t->ti_Data; break;
            case KELA_Pixmap_Compression: gRecord.compression = t->ti_Data; break;
            case KELA_Pixmap_CompressedSize: gRecord.compressedSize = t->ti_Data; break;
            }
        }
        if (!data || !made.width || !made.height) return 0;
        // Unpacking before the superclass call means that a failure here leaves no object to undo.
        // If the superclass then fails, only the buffer has to be freed.
        made.pixels = Unpack(data, gRecord.compressedSize, gRecord.compression, made.width * made.height * 4);
        if (!made.pixels) return 0;
        auto *o = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!o) {
            IExec->FreeVec(made.pixels);
            return 0;
        }
        *static_cast<PixmapDoubleData *>(INST_DATA(cl, o)) = made;
        gRecord.made++;
        return reinterpret_cast<ULONG>(o);
    }
    case OM_DISPOSE:
        // The pixels must go before the superclass call below, which frees the instance holding
        // their address.
        IExec->FreeVec(static_cast<PixmapDoubleData *>(INST_DATA(cl, obj))->pixels);
        gRecord.disposed++;
        break;
    case OM_GET:
        if (w[1] == kPixmapDoubleRecordAttr) {
            *reinterpret_cast<ULONG *>(w[2]) = reinterpret_cast<ULONG>(&gRecord);
            return 1;
        }
        break;
    case KELM_Pixmap_DrawSection: DrawSection(static_cast<PixmapDoubleData *>(INST_DATA(cl, obj)), w); return 0;
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Pixmapdouble, "Pixmap.kel", 1, "Area.kel", PixmapDoubleData, PixmapDoubleDispatcher)
