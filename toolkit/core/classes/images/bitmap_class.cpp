// Bitmap.kel: shows a bitmap the application supplies. At setup the bitmap is remapped to
// the screen's pens (pens obtained for its colour table, or the application's pen map),
// colour 0 can be made transparent through a mask, and a bitmap with an alpha channel is
// blended as it is.
#include "classes/images/bitmap.h"
#include "classes/area/area.h"
#include <kel/attribute_table.h>
#include <graphics/blit.h>
#include <graphics/view.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <kel/ids/area.h>
#include <kel/ids/image.h>

using namespace kel::area;

namespace {

// Added to the superclass's maximum in AskMinMax, so the layout may stretch the object almost
// freely.
constexpr LONG kNoLimit = 10000;
// Given to KELP_DrawImage in the place of an image handle when there is no bitmap to show.
constexpr ULONG kEmptyPattern = 128;
// Minterms for the two plain blits in Draw: a straight copy, and a copy limited to the bits set in
// the mask plane.
constexpr UBYTE kCopy = 0xC0, kThroughMask = 0xE0;
constexpr ULONG kMaxPenDepth = 8;

KEL_BitmapData *Bm(KELP_Class *cl, Object *obj) { return static_cast<KEL_BitmapData *>(INST_DATA(cl, obj)); }
// Reads a message as an array of 32-bit words. Word 0 is the MethodID, so the first argument is
// word 1.
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// The array belongs to the object and exists only from Setup to Cleanup; outside that time the
// answer is null.
bool GetPens(Object *, const void *data, ULONG *store) {
    *store = reinterpret_cast<ULONG>(static_cast<const KEL_BitmapData *>(data)->pens);
    return true;
}

using kel::attr::Update;
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Bitmap_Bitmap, KEL_BitmapData, bitmap, Long, ISG, Update),
    KEL_ATTR(KELA_Bitmap_RemappedBitmap, KEL_BitmapData, remapped, Long, G),
    KEL_ATTR(KELA_Bitmap_Width, KEL_BitmapData, width, Long, ISG, Update),
    KEL_ATTR(KELA_Bitmap_Height, KEL_BitmapData, height, Long, ISG, Update),
    KEL_ATTR(KELA_Bitmap_PenMap, KEL_BitmapData, penMap, Long, ISG, Update),
    kel::attr::Own(KELA_Bitmap_ObtainedPens, kel::attr::G, nullptr, GetPens),
    KEL_ATTR(KELA_Bitmap_Colours, KEL_BitmapData, colours, Long, ISG, Update),
    KEL_ATTR(KELA_Bitmap_Transparent, KEL_BitmapData, transparent, Long, ISG, Update),
    KEL_ATTR(KELA_Bitmap_UseFriendBitmap, KEL_BitmapData, friendCopy, Bool32, I),
    KEL_ATTR(KELA_Bitmap_PenPrecision, KEL_BitmapData, penPrecision, Long, ISG),
    KEL_ATTR(KELA_Bitmap_SourceLeft, KEL_BitmapData, sourceLeft, Long, ISG),
    KEL_ATTR(KELA_Bitmap_SourceTop, KEL_BitmapData, sourceTop, Long, ISG),
    KEL_ATTR(KELA_Bitmap_Alpha, KEL_BitmapData, alpha, Long, ISG, Update),
};

// The superclass creates the object first, because the instance data is reached through the object
// it returns and not through the obj argument.
ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG made = kel::DoSuper(cl, obj, msg);
    if (!made) return 0;
    Object *o = reinterpret_cast<Object *>(made);
    KEL_BitmapData *d = Bm(cl, o);
    // 0 is a value that turns transparency on, so "none" needs its own mark. It is stored before
    // the tags are applied, so that a tag can replace it.
    d->transparent = -1;
    kel::attr::Apply(kAttributes, o, d, reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::I);
    return made;
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    const UBYTE takes =
        kel::attr::Apply(kAttributes, obj, Bm(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::S);
    const ULONG result = kel::DoSuper(cl, obj, msg);
    // Redrawing waits until the superclass has handled the same tag list, so the picture reflects
    // its attributes too.
    if (takes & Update) KEL_Redraw(obj, KELADF_DRAWUPDATE);
    return result;
}

// Adds to the figures the superclass has already filled in. The bitmap's own size plays no part:
// the range is 1 to 10000 in each direction on top of the superclass's share.
ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    KEL_MinMax *mm = reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
    mm->MinWidth = WORD(mm->MinWidth + 1);
    mm->MinHeight = WORD(mm->MinHeight + 1);
    mm->MaxWidth = WORD(mm->MaxWidth + kNoLimit);
    mm->MaxHeight = WORD(mm->MaxHeight + kNoLimit);
    return result;
}

// Reads the object's render info, so pens are obtained after the superclass's Setup and released
// before its Cleanup.
ColorMap *ScreenColours(Object *obj) { return Data(obj)->mad_RenderInfo->Screen->ViewPort.ColorMap; }

// A pen for every colour of the table; a colour that no pen is found for shows pen 0 and
// is not released again.
void ObtainPens(Object *obj, KEL_BitmapData *d) {
    const ULONG depth = d->bitmap->Depth;
    // Up to 8 planes a pixel value fits the byte-sized tables. For other depths pens stays null
    // and Setup falls back to the application's pen map.
    if (depth < 1 || depth > kMaxPenDepth) return;
    const LONG n = LONG(1) << depth;
    // One block holds two arrays of n bytes, the pens and then the flags. A bitmap of depth 3 has
    // n = 8 and takes 16 bytes, with the flags starting at byte 8.
    auto *pens = static_cast<UBYTE *>(IExec->AllocVecPooled(ApplicationPool(kel::ApplicationOf(obj)), ULONG(2 * n)));
    if (!pens) return;
    d->pens = pens;
    d->obtained = pens + n;
    d->colourCount = n;
    const TagItem precision[] = {{OBP_Precision, ULONG(d->penPrecision)}, {TAG_DONE, 0}};
    for (LONG i = 0; i < n; i++) {
        // Three words per colour: colour 5 starts at word 15. The application's table must
        // therefore hold 3 * n words, 24 for depth 3.
        const ULONG *gun = d->colours + 3 * i;
        const LONG pen = KELP_ObtainBestPenA(ScreenColours(obj), gun[0], gun[1], gun[2], precision);
        d->pens[i] = pen == -1 ? 0 : UBYTE(pen);
        // The flag is kept apart from the pen because pen 0 may also be one that was really
        // obtained and has to be released.
        d->obtained[i] = pen == -1 ? 0 : 1;
    }
}

void ReleasePens(Object *obj, KEL_BitmapData *d) {
    if (!d->pens) return;
    // Counts with the number stored by ObtainPens and not with the bitmap's depth, since the
    // bitmap attribute can be set in between.
    for (LONG i = 0; i < d->colourCount; i++)
        if (d->obtained[i]) KELP_ReleasePen(ScreenColours(obj), d->pens[i]);
    IExec->FreeVecPooled(ApplicationPool(kel::ApplicationOf(obj)), d->pens);
    // obtained points into the block just freed, so both pointers are cleared together.
    d->pens = d->obtained = nullptr;
    d->colourCount = 0;
}

void SetDoubleBuffer(Object *obj, bool on) {
    const TagItem tags[] = {{KELA_Area_DoubleBuffer, on ? 1u : 0u}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, tags);
}

// Builds what Draw needs for this screen: mask, pens and remapped copy. Each is optional; if one
// can't be made, setup still succeeds and Draw uses what is there.
ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    KEL_BitmapData *d = Bm(cl, obj);
    if (!d->bitmap) return 1;
    // Made from the original bitmap, because remapping can turn colour 0 into another pen number.
    // Any value but -1 has the same effect: 0 and 5 both make colour 0 transparent.
    if (d->transparent != -1 && !d->alpha) d->mask = KELP_MaskBitMap(d->bitmap);
    if (d->colours && !d->alpha) ObtainPens(obj, d);
    // Obtained pens take precedence over the application's map. With neither, no remapping is done
    // and the bitmap is drawn with its own pixel values.
    const UBYTE *table = d->pens ? d->pens : d->penMap;
    if (table && !d->alpha && d->bitmap->Depth <= kMaxPenDepth) {
        BitMap *screen = ScreenBitMapOf(Data(obj)->mad_RenderInfo->Screen);
        d->remapped = KELP_RemapBitMap(d->bitmap, KELP_GetBitMapAttr(screen, BMA_DEPTH), table);
        if (d->friendCopy && d->remapped) {
            // The first remapped bitmap is freed only once its clone exists; if cloning fails, it
            // stays in use.
            if (BitMap *copy = KELP_CloneBitMap(d->remapped, screen)) {
                KELP_FreeBitMap(d->remapped);
                d->remapped = copy;
            }
        }
    }
    // Mask and alpha both let the background show through. The attribute is set in either case, so
    // a value left from an earlier setup does not linger.
    SetDoubleBuffer(obj, d->mask || d->alpha);
    return 1;
}

// Undoes Setup, with the superclass last because releasing pens still needs the screen. The source
// bitmap is not freed here.
ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_BitmapData *d = Bm(cl, obj);
    if (d->remapped) KELP_FreeBitMap(d->remapped);
    if (d->mask) KELP_FreeBitMap(d->mask);
    // Setup writes these only under conditions and Draw prefers remapped whenever it is set, so
    // old pointers must not survive into the next setup.
    d->remapped = d->mask = nullptr;
    if (!d->alpha) ReleasePens(obj, d);
    return kel::DoSuper(cl, obj, msg);
}

// Used when alpha is set. Setup then makes no remapped copy, so the source is the bitmap as
// supplied.
void Blend(RastPort *rp, BitMap *from, LONG sx, LONG sy, LONG dx, LONG dy, LONG w, LONG h) {
    const TagItem tags[] = {{BLITA_Source, ULONG(from)},   {BLITA_SrcType, BLITT_BITMAP},
                            {BLITA_SrcX, ULONG(sx)},       {BLITA_SrcY, ULONG(sy)},
                            {BLITA_Dest, ULONG(rp)},       {BLITA_DestType, BLITT_RASTPORT},
                            {BLITA_DestX, ULONG(dx)},      {BLITA_DestY, ULONG(dy)},
                            {BLITA_Width, ULONG(w)},       {BLITA_Height, ULONG(h)},
                            {BLITA_UseSrcAlpha, TRUE},     {TAG_DONE, 0}};
    IGraphics->BlitTagList(tags);
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    if (!(Word(msg, 1) & KELADF_DRAWUPDATE)) return result;
    KEL_BitmapData *d = Bm(cl, obj);
    const KEL_AreaData *a = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    // The inner box: the Add values move its corner in from the object's edge, and the Sub values
    // are what both sides take together. A width of 30 with a SubWidth of 6 leaves 24.
    const LONG x = a->mad_Left + a->mad_AddLeft, y = a->mad_Top + a->mad_AddTop;
    const LONG iw = a->mad_Width - a->mad_SubWidth, ih = a->mad_Height - a->mad_SubHeight;
    BitMap *source = d->remapped ? d->remapped : d->bitmap;
    if (!source) {
        KELP_DrawImage(ri, kEmptyPattern, x, y, iw, ih, 0, 0, 0, a->mad_Width, a->mad_Height);
    } else {
        // The shown part never reaches past the source, whatever the application asked.
        const LONG sx = d->sourceLeft > 0 ? d->sourceLeft : 0, sy = d->sourceTop > 0 ? d->sourceTop : 0;
        // The part shown is the smallest of three sizes: the one asked for, the inner box, and
        // what the source has left after the offset. With width 37, box 40, source 37 and
        // sourceLeft 2, w goes from 37 to 35.
        LONG w = d->width < iw ? d->width : iw, h = d->height < ih ? d->height : ih;
        const LONG sw = LONG(KELP_GetBitMapAttr(source, BMA_WIDTH)) - sx, sh = LONG(source->Rows) - sy;
        if (w > sw) w = sw;
        if (h > sh) h = sh;
        // A width or height of 0, or an offset beyond the source, leaves nothing to copy.
        if (w > 0 && h > 0) {
            if (d->alpha) Blend(ri->RastPort, source, sx, sy, x, y, w, h);
            else if (d->mask)
                IGraphics->BlitMaskedToRastPort(source, WORD(sx), WORD(sy), ri->RastPort, WORD(x), WORD(y), WORD(w),
                                                WORD(h), kThroughMask, d->mask->Planes[0]);
            else
                IGraphics->BlitBitMapToRastPort(source, WORD(sx), WORD(sy), ri->RastPort, WORD(x), WORD(y), WORD(w),
                                                WORD(h), kCopy);
        }
    }
    // Drawn last and over the whole object, frame area included, so it lies on top of the picture.
    if (a->mad_Flags & KELADF_DISABLED) KELP_DrawDisablePattern(ri, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
    return result;
}

} // namespace

ULONG BitmapGetSize() { return sizeof(KEL_BitmapData); }

// There is no case for OM_DISPOSE: whatever Setup acquires has to be given back in Cleanup.
ULONG BitmapDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return kel::attr::Get(kAttributes, cl, obj, msg);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
