// Bodychunk.kel: a Bitmap.kel whose bitmap is decoded at setup from ILBM body data the
// application embeds, with the header values given as attributes.
#include "classes/images/bitmap.h"
#include "classes/area/area.h"
#include <kel/attribute_table.h>
#include <intuition/intuition.h>
#include <kel/ids/area.h>
#include <kel/ids/image.h>

namespace {

struct BodychunkData {
    // Only the pointer is kept, and each Setup decodes from it again, so the application's data
    // must stay in place as long as the object can be set up.
    const UBYTE *body;
    BitMap *bodyBitmap; // made at setup
    // Kept as LONG so that Decode sees the value as given. Narrowed to 16 bits, a width of 70000
    // would pass as 4464.
    LONG depth, width, height;
    UBYTE compression, masking;
    ULONG bodySize; // 0: not given
};

// The largest value the header's 16-bit width and height can hold.
constexpr LONG kMaxSide = 0xffff;

BodychunkData *Body(KELP_Class *cl, Object *obj) { return static_cast<BodychunkData *>(INST_DATA(cl, obj)); }

// Width and height are the Bitmap's as well: stored here and passed on.
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Bodychunk_Body, BodychunkData, body, Long, ISG),
    KEL_ATTR(KELA_Bodychunk_Depth, BodychunkData, depth, Long, ISG),
    KEL_ATTR(KELA_Bitmap_Width, BodychunkData, width, Long, ISG),
    KEL_ATTR(KELA_Bitmap_Height, BodychunkData, height, Long, ISG),
    KEL_ATTR(KELA_Bodychunk_Compression, BodychunkData, compression, UByte, ISG),
    KEL_ATTR(KELA_Bodychunk_Masking, BodychunkData, masking, UByte, ISG),
    KEL_ATTR(KELA_Bodychunk_BodySize, BodychunkData, bodySize, Long, ISG),
};

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG made = kel::DoSuper(cl, obj, msg);
    if (!made) return 0;
    Object *o = reinterpret_cast<Object *>(made);
    kel::attr::Apply(kAttributes, o, Body(cl, o), reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::I);
    return made;
}

// Sends OM_SET straight to the superclass, past this class's own dispatcher. The superclass stores
// the pointer, while ownership of the bitmap stays with bodyBitmap here.
void SetBitmapOnSuper(KELP_Class *cl, Object *obj, BitMap *bm) {
    TagItem tags[] = {{KELA_Bitmap_Bitmap, reinterpret_cast<ULONG>(bm)}, {TAG_DONE, 0}};
    opSet set{OM_SET, tags, nullptr};
    kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&set));
}

// The body decoded with the header values; null for values no header can hold or a body
// that does not decode.
BitMap *Decode(const BodychunkData *d) {
    // The ranges are checked before the casts below, which would cut off the excess bits
    // unnoticed.
    if (d->width < 1 || d->width > kMaxSide || d->height < 1 || d->height > kMaxSide) return nullptr;
    if (d->depth < 1 || d->depth > 8) return nullptr;
    BitMapHeader bmhd{};
    bmhd.bmh_Width = UWORD(d->width);
    bmhd.bmh_Height = UWORD(d->height);
    bmhd.bmh_Depth = UBYTE(d->depth);
    bmhd.bmh_Masking = d->masking;
    bmhd.bmh_Compression = d->compression;
    return AllocBitMapFromBodySized(&bmhd, d->body, d->bodySize);
}

// The bitmap must reach the superclass before its Setup runs, because the mask and the remapped
// copy are made from it there. Without a body the object behaves as a plain Bitmap.
ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    BodychunkData *d = Body(cl, obj);
    if (!d->body) return kel::DoSuper(cl, obj, msg);
    d->bodyBitmap = Decode(d);
    // The superclass has not been set up yet, so there is nothing to undo.
    if (!d->bodyBitmap) return 0;
    SetBitmapOnSuper(cl, obj, d->bodyBitmap);
    if (kel::DoSuper(cl, obj, msg)) return 1;
    // The superclass must let go of the pointer before the bitmap is freed, or it would go on
    // holding freed memory.
    SetBitmapOnSuper(cl, obj, nullptr);
    KELP_FreeBitMap(d->bodyBitmap);
    d->bodyBitmap = nullptr;
    return 0;
}

// Runs in the reverse order of Setup: the superclass drops its derived bitmaps first, then loses
// the pointer, and only then is the decoded bitmap freed.
ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    BodychunkData *d = Body(cl, obj);
    const ULONG result = kel::DoSuper(cl, obj, msg);
    // Null when Setup had no body to decode; a bitmap the application set itself is then left
    // alone.
    if (d->bodyBitmap) {
        SetBitmapOnSuper(cl, obj, nullptr);
        KELP_FreeBitMap(d->bodyBitmap);
        d->bodyBitmap = nullptr;
    }
    return result;
}

// Frees a bitmap still held at disposal; after a Cleanup the pointer is already null. The instance
// data is used before the superclass call, since that call disposes of the object.
ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    BodychunkData *d = Body(cl, obj);
    if (d->bodyBitmap) KELP_FreeBitMap(d->bodyBitmap);
    d->bodyBitmap = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

ULONG BodychunkGetSize() { return sizeof(BodychunkData); }

ULONG BodychunkDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET:
        // The same tag list then goes to the superclass, which is how a new width or height
        // reaches the Bitmap too. New body values are only stored; the next Setup decodes with
        // them.
        kel::attr::Apply(kAttributes, obj, Body(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::S);
        return kel::DoSuper(cl, obj, msg);
    case OM_GET: return kel::attr::Get(kAttributes, cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
