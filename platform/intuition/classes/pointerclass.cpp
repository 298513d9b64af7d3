// "pointerclass": a mouse pointer made from a bitmap (three colours and clear) with a hot
// spot. The object keeps its own copy of the image, so the bitmap may go once it is made.
#include "objects_private.h"
#include "../../exec/kernel.h"
#include "../../core/tagwalk.h"
#include <intuition/pointerclass.h>

namespace tavro {
namespace intuition {
namespace {

// Set once by StartPointerClass; until then GetPointerImage refuses every object.
IClass *gPointerClass = nullptr;

struct PointerData {
    PointerImage image;
    // Owned by the object and freed in OM_DISPOSE; image.planes point into it.
    UWORD *data; // both planes, one after the other
    ULONG xResolution, yResolution;
};

// Reads the bitmap's pens into two planes: pens 1-3 are the pointer's colours.
bool CopyImage(PointerData *d, BitMap *bm, ULONG wordWidth) {
    const ULONG width = Gfx()->GetBitMapAttr(bm, BMA_WIDTH);
    const ULONG height = Gfx()->GetBitMapAttr(bm, BMA_HEIGHT);
    // Rounds up to whole words: 20 pixels need 2 words, and the last 12 bits stay clear.
    if (!wordWidth) wordWidth = (width + 15) / 16;
    // At most 64 pixels by 256 lines, which also keeps the allocation to 4096 bytes or less.
    if (!width || !height || wordWidth > 4 || height > 256) return false;
    const ULONG words = wordWidth * height;
    d->data = static_cast<UWORD *>(gIExec->AllocVec(words * 2 * sizeof(UWORD), MEMF_CLEAR));
    if (!d->data) return false;
    RastPort rp;
    Gfx()->InitRastPort(&rp);
    rp.BitMap = bm;
    // A word width smaller than the bitmap crops it on the right.
    const ULONG shown = width < wordWidth * 16 ? width : wordWidth * 16;
    for (ULONG y = 0; y < height; y++)
        for (ULONG x = 0; x < shown; x++) {
            const LONG pen = Gfx()->GetPixel(&rp, WORD(x), WORD(y));
            // Pen 0 is the clear colour, and a negative answer means no pixel could be read; both
            // leave the bits clear.
            if (pen <= 0) continue;
            const UWORD bit = UWORD(0x8000 >> (x & 15));
            // Bit 0 of the pen goes to the first plane and bit 1 to the second. With 2 words a
            // line and 10 lines, pixel 17,3 is bit 0x4000 of word 7, and of word 27 for the second
            // plane.
            if (pen & 1) d->data[y * wordWidth + x / 16] |= bit;
            if (pen & 2) d->data[words + y * wordWidth + x / 16] |= bit;
        }
    d->image.wordWidth = UWORD(wordWidth);
    d->image.width = UWORD(shown);
    d->image.height = UWORD(height);
    d->image.planes[0] = d->data;
    d->image.planes[1] = d->data + words;
    return true;
}

ULONG PointerDispatcher(Hook *h, APTR o, APTR m) {
    IClass *cl = ClassOf(h);
    Msg msg = AsMsg(m);
    switch (msg->MethodID) {
    case OM_NEW: {
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        auto *bm = reinterpret_cast<BitMap *>(GetTag(POINTERA_BitMap, 0, tags));
        // Tested before the superclass allocates, so there is nothing to undo.
        if (!bm) return 0; // a pointer needs an image
        APTR obj = reinterpret_cast<APTR>(SuperMethod(cl, o, m));
        if (!obj) return 0;
        auto *d = static_cast<PointerData *>(INST_DATA(cl, obj));
        if (!CopyImage(d, bm, GetTag(POINTERA_WordWidth, 0, tags))) {
            // Disposes from this class upwards, because a subclass has not yet set up its own
            // part. The data pointer is still NULL from the cleared block if CopyImage failed, and
            // FreeVec accepts that.
            Self()->CoerceMethod(cl, static_cast<Object *>(obj), OM_DISPOSE);
            return 0;
        }
        d->image.xOffset = WORD(GetTag(POINTERA_XOffset, 0, tags));
        d->image.yOffset = WORD(GetTag(POINTERA_YOffset, 0, tags));
        d->xResolution = GetTag(POINTERA_XResolution, POINTERXRESN_DEFAULT, tags);
        d->yResolution = GetTag(POINTERA_YResolution, POINTERYRESN_DEFAULT, tags);
        return reinterpret_cast<ULONG>(obj);
    }
    case OM_DISPOSE: {
        auto *d = static_cast<PointerData *>(INST_DATA(cl, o));
        // The planes go first, since the superclass frees the block that holds this pointer.
        gIExec->FreeVec(d->data);
        d->data = nullptr;
        return SuperMethod(cl, o, m);
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        auto *d = static_cast<PointerData *>(INST_DATA(cl, o));
        switch (get->opg_AttrID) {
        case POINTERA_XOffset: *get->opg_Storage = ULONG(LONG(d->image.xOffset)); return TRUE;
        case POINTERA_YOffset: *get->opg_Storage = ULONG(LONG(d->image.yOffset)); return TRUE;
        case POINTERA_WordWidth: *get->opg_Storage = d->image.wordWidth; return TRUE;
        case POINTERA_XResolution: *get->opg_Storage = d->xResolution; return TRUE;
        case POINTERA_YResolution: *get->opg_Storage = d->yResolution; return TRUE;
        default: return SuperMethod(cl, o, m);
        }
    }
    default:
        return SuperMethod(cl, o, m);
    }
}

} // namespace

bool GetPointerImage(APTR pointer, PointerImage *out) {
    // The class must match exactly, so an object of a subclass is refused. The planes are not
    // copied: the result is good only while the object lives.
    if (!pointer || !gPointerClass || OCLASS(pointer) != gPointerClass) return false;
    *out = static_cast<PointerData *>(INST_DATA(gPointerClass, pointer))->image;
    return true;
}

bool StartPointerClass() {
    gPointerClass = MakePlatformClass(POINTERCLASS, ROOTCLASS, sizeof(PointerData), PointerDispatcher);
    return gPointerClass != nullptr;
}

} // namespace intuition
} // namespace tavro
