// Picshow.kel's picture: loaded through the datatypes for the object's screen, with a
// lightened and a darkened copy made once per load, so that hovering and pressing only
// switch pointers.
#include "picshow.h"
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <datatypes/datatypes.h>
#include <dos/dosextens.h>
#include <graphics/blit.h>
#include <graphics/view.h>
#include <intuition/gadgetclass.h>
#include <intuition/screens.h>
#include <interfaces/datatypes.h>
#include <cstdint>
#include <cstring>

namespace picshow {
namespace {

// Added to each colour byte from 0 to 255: 100 becomes 151 when lightened and 0 when darkened,
// since results are clamped.
constexpr LONG kLighten = 51, kDarken = -127;
// The largest edge a signed 16-bit size can hold.
constexpr UWORD kMaxEdge = 0x7FFF;

// The bytes of a width x height ARGB buffer; 0 when the size is empty or too large to
// allocate.
ULONG ARGBBytes(ULONG width, ULONG height) {
    // The product is formed in 64 bits so that it can't wrap before the test. A 37 by 23 picture
    // needs 3404 bytes; one of 30000 by 30000 would need 3.6 billion and gives 0.
    const uint64_t bytes = uint64_t(width) * height * 4;
    return width && height && bytes <= 0x7FFFFFFF ? ULONG(bytes) : 0;
}

UBYTE *NewBuffer(ULONG bytes) { return static_cast<UBYTE *>(IExec->AllocVec(bytes, MEMF_SHARED | MEMF_CLEAR)); }

// Clears the caller's pointer as well, so a second call does nothing.
void FreeBuffer(UBYTE **buffer) {
    if (*buffer) IExec->FreeVec(*buffer);
    *buffer = nullptr;
}

// Adds amount to red, green and blue, saturating; with onlyOpaque, pixels of alpha 0 stay.
void Shift(UBYTE *argb, ULONG pixels, LONG amount, bool onlyOpaque) {
    // Pixels are four bytes in the order alpha, red, green, blue; alpha itself is never shifted.
    for (ULONG i = 0; i < pixels; i++, argb += 4) {
        if (onlyOpaque && argb[0] == 0) continue;
        for (int c = 1; c <= 3; c++) {
            // The sum is signed and wider than a byte, so 230 + 51 stops at 255 and 100 - 127 at 0
            // instead of wrapping.
            const LONG v = argb[c] + amount;
            argb[c] = UBYTE(v > 255 ? 255 : v < 0 ? 0 : v);
        }
    }
}

// The caller owns the copy. Fully transparent pixels keep their colour, as a shift there would not
// be seen.
UBYTE *ShiftedCopy(const UBYTE *argb, ULONG bytes, LONG amount) {
    UBYTE *copy = NewBuffer(bytes);
    if (!copy) return nullptr;
    memcpy(copy, argb, bytes);
    Shift(copy, bytes / 4, amount, true);
    return copy;
}

// Brightens (or darkens) a bitmap by way of its ARGB pixels.
void BrightenBitMap(BitMap *bm, ULONG width, ULONG height, LONG amount, ColorMap *cm) {
    // If the size is unusable or memory runs out, the bitmap simply keeps its colours.
    const ULONG bytes = ARGBBytes(width, height);
    if (!bytes) return;
    UBYTE *buffer = NewBuffer(bytes);
    if (!buffer) return;
    // A temporary rastport around the bitmap lets the blitter convert through the colour map: pens
    // to ARGB for the shift, then ARGB back to the screen's pens.
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = bm;
    const ULONG port = reinterpret_cast<ULONG>(&rp), pixels = reinterpret_cast<ULONG>(buffer);
    const ULONG map = reinterpret_cast<ULONG>(cm);
    const TagItem read[] = {{BLITA_Source, port},       {BLITA_SrcType, BLITT_RASTPORT},
                            {BLITA_Dest, pixels},       {BLITA_DestType, BLITT_ARGB32},
                            {BLITA_DestBytesPerRow, width * 4}, {BLITA_Width, width},
                            {BLITA_Height, height},     {BLITA_ColorMap, map},
                            {TAG_DONE, 0}};
    IGraphics->BlitBitMapTagList(read);
    if (amount) Shift(buffer, bytes / 4, amount, false);
    const TagItem write[] = {{BLITA_Source, pixels},     {BLITA_SrcType, BLITT_ARGB32},
                             {BLITA_SrcBytesPerRow, width * 4}, {BLITA_Dest, port},
                             {BLITA_DestType, BLITT_RASTPORT}, {BLITA_Width, width},
                             {BLITA_Height, height},     {BLITA_ColorMap, map},
                             {TAG_DONE, 0}};
    IGraphics->BlitBitMapTagList(write);
    IExec->FreeVec(buffer);
}

// Works on a clone because the original bitmap belongs to the datatype object. Free releases the
// clone.
BitMap *ShiftedBitMap(BitMap *bm, ULONG width, ULONG height, LONG amount, ColorMap *cm) {
    BitMap *copy = IKELMaster->KELP_CloneBitMap(bm, bm);
    if (copy) BrightenBitMap(copy, width, height, amount, cm);
    return copy;
}

void SetAreaLook(KELP_Class *cl, Object *obj, ULONG see) {
    TagItem tags[] = {{KELA_Area_Transparent, see}, {KELA_Area_FillArea, see}, {TAG_DONE, 0}};
    // Goes straight to the superclass, so this class's own Set is not run from within a load.
    kel::DoSuperMethod(cl, obj, OM_SET, reinterpret_cast<ULONG>(tags), 0);
}

// Steps 1 to 6 of a load: the object, its layout and its bitmap.
bool Create(Object *obj, PicshowData *d) {
    // Any failure may leave a half-filled PicshowData behind; Load clears it with Free.
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    if (!IDataTypes || !d->name || !ri) return false;
    // The loaders show no requesters while the picture is read.
    auto *self = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    // Only a process has pr_WindowPtr; a plain task's structure ends before it.
    const bool process = self->pr_Task.tc_Node.ln_Type == NT_PROCESS;
    APTR window = process ? self->pr_WindowPtr : nullptr;
    // With -1 here DOS fails quietly instead of asking for a missing volume. The old value goes
    // back right after the object is made, whether that worked or not.
    if (process) self->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    // TAG_MORE carries on into the cloned creation tags, so attributes given to OM_NEW reach the
    // datatype object as well.
    d->dto = IDataTypes->NewDTObject(d->name, DTA_GroupID, GID_PICTURE, OBP_Precision, PRECISION_IMAGE, PDTA_Screen,
                                     ri->Screen, PDTA_DestMode, PMODE_DIRECT, PDTA_UseFriendBitMap, FALSE, TAG_MORE,
                                     d->creationTags, TAG_DONE);
    if (process) self->pr_WindowPtr = window;
    if (!d->dto) return false;
    FrameInfo frame{};
    dtFrameBox box{DTM_FRAMEBOX, nullptr, &frame, &frame, sizeof frame, 0};
    IDataTypes->DoDTMethodA(d->dto, nullptr, nullptr, reinterpret_cast<Msg>(&box));
    if (frame.fri_Dimensions.Depth == 0) return false;
    // DTM_PROCLAYOUT does the layout in this process before returning, so the remapped bitmap can
    // be asked for straight afterwards.
    gpLayout layout{DTM_PROCLAYOUT, nullptr, TRUE};
    if (!IDataTypes->DoDTMethodA(d->dto, nullptr, nullptr, reinterpret_cast<Msg>(&layout))) return false;
    IDataTypes->GetDTAttrs(d->dto, PDTA_BitMapHeader, &d->header, TAG_DONE);
    // The size comes from the file: an empty picture, or one too large for a box's
    // 16-bit edges, is not shown.
    if (!d->header || !d->header->bmh_Width || !d->header->bmh_Height || d->header->bmh_Width > kMaxEdge ||
        d->header->bmh_Height > kMaxEdge)
        return false;
    IDataTypes->GetDTAttrs(d->dto, PDTA_DestBitMap, &d->normal, TAG_DONE);
    // Falls back to the picture's source bitmap when there is no remapped one.
    if (!d->normal) IDataTypes->GetDTAttrs(d->dto, PDTA_BitMap, &d->normal, TAG_DONE);
    return d->normal != nullptr;
}

} // namespace

// Only the pointers Draw reads are switched; the copies stay owned by their own fields, so current
// and currentARGB are never freed.
void Select(PicshowData *d, Variant v) {
    switch (v) {
    case Variant::Normal: d->current = d->normal, d->currentARGB = d->normalARGB; break;
    case Variant::Lightened: d->current = d->lightened, d->currentARGB = d->lightenedARGB; break;
    case Variant::Darkened: d->current = d->darkened, d->currentARGB = d->darkenedARGB; break;
    }
}

// Expects render info from the superclass's setup and fields that are empty or just freed, because
// old pointers are overwritten. A failure takes back the see-through look and leaves everything
// empty.
bool Load(KELP_Class *cl, Object *obj, PicshowData *d) {
    if (!Create(obj, d)) {
        SetAreaLook(cl, obj, FALSE);
        Free(d);
        return false;
    }
    const ULONG width = d->header->bmh_Width, height = d->header->bmh_Height;
    ULONG alpha = 0;
    IDataTypes->GetDTAttrs(d->dto, PDTA_AlphaChannel, &alpha, PDTA_MaskPlane, &d->mask, TAG_DONE);
    // Either the datatype's attribute or the file header's masking field is enough to mark an
    // alpha picture.
    d->alpha = alpha || d->header->bmh_Masking == mskHasAlpha;
    d->argbRowBytes = width * 4;
    Screen *screen = KEL_AREADATA(obj)->mad_RenderInfo->Screen;
    ColorMap *cm = screen ? screen->ViewPort.ColorMap : nullptr;
    const ULONG bytes = ARGBBytes(width, height);
    // Alpha pictures get ARGB buffers and no shifted bitmaps, others the reverse. With no buffer,
    // Draw still has the normal bitmap to show.
    if (d->alpha && bytes && (d->normalARGB = NewBuffer(bytes))) {
        pdtBlitPixelArray read{PDTM_READPIXELARRAY, d->normalARGB, PBPAFMT_ARGB, width * 4, 0, 0, width, height};
        if (IDataTypes->DoDTMethodA(d->dto, nullptr, nullptr, reinterpret_cast<Msg>(&read))) {
            if (d->lighten) d->lightenedARGB = ShiftedCopy(d->normalARGB, bytes, kLighten);
            if (d->darken) d->darkenedARGB = ShiftedCopy(d->normalARGB, bytes, kDarken);
        } else {
            // A buffer whose read failed would hold no valid picture, so it is dropped and Draw
            // uses the bitmap instead.
            FreeBuffer(&d->normalARGB);
        }
    } else if (!d->alpha) {
        if (d->lighten) d->lightened = ShiftedBitMap(d->normal, width, height, kLighten, cm);
        if (d->darken) d->darkened = ShiftedBitMap(d->normal, width, height, kDarken, cm);
    }
    // Has to follow the buffers above, since it copies their pointers.
    Select(d, Variant::Normal);
    // A floating object keeps the look it has; others are made see-through only when a mask or
    // alpha lets the background show.
    if (!(KEL_AREADATA(obj)->mad_Flags2 & KELADF2_FLOATING)) SetAreaLook(cl, obj, d->mask || d->alpha ? TRUE : FALSE);
    return true;
}

// Works on a full, half-loaded or empty state, and can be called twice. The normal bitmap, header
// and mask belong to the datatype object, so they are only forgotten here and vanish with it.
void Free(PicshowData *d) {
    d->normal = nullptr;
    if (d->lightened) IKELMaster->KELP_FreeBitMap(d->lightened);
    if (d->darkened) IKELMaster->KELP_FreeBitMap(d->darkened);
    d->lightened = d->darkened = d->current = nullptr;
    d->header = nullptr;
    d->mask = nullptr;
    FreeBuffer(&d->normalARGB);
    FreeBuffer(&d->lightenedARGB);
    FreeBuffer(&d->darkenedARGB);
    d->currentARGB = nullptr;
    // An object exists only if IDataTypes was there to make it, so the interface needs no test of
    // its own.
    if (d->dto) IDataTypes->DisposeDTObject(d->dto);
    d->dto = nullptr;
    d->alpha = 0;
}

} // namespace picshow
