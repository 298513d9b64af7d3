// Image.kel: one image inside the object's frame, from the image cache or an old-style
// platform image, in a drawing state; it can follow the font's size, grow beyond the
// image's own size, or stay at its minimum centred in a larger box.
#include "classes/area/area.h"
#include <kel/attribute_table.h>
#include <intuition/intuition.h>
#include <intuition/imageclass.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/image.h>
#include <kel/ids/notify.h>

using namespace kel::area;

namespace {

struct ImageData {
    // Handed to KELP_GetImage as it is: the address of a description text or a standard image
    // number.
    ULONG spec;
    struct Image *platformImage;
    // Held from Setup to Cleanup, and 0 outside that time. A platform image uses no handle.
    KEL_ImageHandle handle;
    ULONG state;
    ULONG textSize; // width in the low half, height in the high half; 0: not measured
    UBYTE scaleWidth, scaleHeight, growWidth, growHeight;
    CONST_STRPTR fontText;
    ULONG centred;
    // The state in which a centred image fills the whole inner box after all; -1 means no such
    // state.
    LONG fullState;
};
// Five 4-byte members, four flag bytes and three more 4-byte members make 20 + 4 + 12 = 36. The
// sum relies on 32-bit pointers, and a change of layout stops the build.
static_assert(sizeof(ImageData) == 36);

constexpr LONG kNoLimit = 10000;
// Numbers of the attributes asked of KELP_GetImageAttr, and the picture kind that AskMinMax leaves
// unscaled.
constexpr ULONG kAttrFrame = 7, kAttrPictureKind = 10, kAttrAlpha = 14, kTwoHalves = 2;

ImageData *Img(KELP_Class *cl, Object *obj) { return static_cast<ImageData *>(INST_DATA(cl, obj)); }
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// The Area takes KELA_Area_Selected as well: the row only keeps the state in step.
bool SelectedToState(Object *, void *data, ULONG value) {
    auto *d = static_cast<ImageData *>(data);
    // Deselecting resets any state to 0, while selecting only turns 0 into 1: state 3 stays 3 when
    // selected.
    if (!value) d->state = 0;
    else if (d->state == 0) d->state = 1;
    return true;
}
bool SetBoth(Object *, void *data, ULONG value) {
    auto *d = static_cast<ImageData *>(data);
    d->scaleWidth = d->scaleHeight = value ? 1 : 0;
    return true;
}
bool GrowBoth(Object *, void *data, ULONG value) {
    auto *d = static_cast<ImageData *>(data);
    d->growWidth = d->growHeight = value ? 1 : 0;
    return true;
}

// Spec is only stored when set, as the handle is fetched in Setup. The platform image, centring
// and full state can be given only at creation.
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Image_Spec, ImageData, spec, Long, IS),
    KEL_ATTR(KELA_Image_PlatformImage, ImageData, platformImage, Long, I),
    kel::attr::Row(KELA_Image_State, offsetof(ImageData, state), kel::attr::Field::Long, kel::attr::IS,
                   kel::attr::Update, 0, true),
    kel::attr::Own(KELA_Area_Selected, kel::attr::IS, SelectedToState, nullptr, kel::attr::Update),
    KEL_ATTR(KELA_Image_ScaleToFontWidth, ImageData, scaleWidth, Bool, IS),
    KEL_ATTR(KELA_Image_ScaleToFontHeight, ImageData, scaleHeight, Bool, IS),
    kel::attr::Own(KELA_Image_ScaleToFont, kel::attr::IS, SetBoth, nullptr),
    KEL_ATTR(KELA_Image_FontText, ImageData, fontText, Long, IS),
    KEL_ATTR(KELA_Image_GrowWidth, ImageData, growWidth, Bool, IS),
    KEL_ATTR(KELA_Image_GrowHeight, ImageData, growHeight, Bool, IS),
    kel::attr::Own(KELA_Image_Grow, kel::attr::IS, GrowBoth, nullptr),
    KEL_ATTR(KELA_Image_CentreAtMinimum, ImageData, centred, Bool32, I),
    KEL_ATTR(KELA_Image_FullState, ImageData, fullState, Long, I),
};

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG made = kel::DoSuper(cl, obj, msg);
    if (!made) return 0;
    Object *o = reinterpret_cast<Object *>(made);
    ImageData *d = Img(cl, o);
    // Stored before the tags are applied, because 0 is a real state and can't stand for "none".
    d->fullState = -1;
    kel::attr::Apply(kAttributes, o, d, reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::I);
    Data(o)->mad_Flags2 |= KELADF2_SECONDSELECTEDBG;
    return made;
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    const UBYTE takes =
        kel::attr::Apply(kAttributes, obj, Img(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::S);
    const ULONG result = kel::DoSuper(cl, obj, msg);
    // A new state, or a Selected tag that goes with it, is drawn only after the superclass has
    // taken its own attributes from the list.
    if (takes & kel::attr::Update) KEL_Redraw(obj, KELADF_DRAWUPDATE);
    return result;
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) { return kel::attr::Get(kAttributes, cl, obj, msg); }

// Needs the object's font and render info. The result packs both sizes in one word: text 10 wide
// and 16 high gives 16 * 65536 + 10.
ULONG MeasureText(Object *obj, CONST_STRPTR text) {
    const KEL_AreaData *a = Data(obj);
    return KELP_TextDimA(a->mad_RenderInfo, a->mad_Font, text, -1, nullptr, nullptr);
}

// Fetches the image before the superclass's Setup, so that the flags chosen from it are in place
// when that runs. The render info therefore comes from the message and not from the object.
ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    ImageData *d = Img(cl, obj);
    KEL_AreaData *a = Data(obj);
    if (!d->platformImage) {
        KEL_RenderInfo *ri = reinterpret_cast<KEL_RenderInfo *>(Word(msg, 1));
        d->handle = KELP_GetImage(ri, reinterpret_cast<CONST_STRPTR>(d->spec), 0);
        // A centred image, or one with a full state, can leave part of the box uncovered, so the
        // object's frame and background flags are left as they are.
        if (!d->centred && d->fullState == -1) {
            if (KELP_GetImageAttr(d->handle, kAttrFrame, ri)) {
                a->mad_Flags2 |= KELADF2_FRAMESOFF | KELADF2_NOSELECTEDBG;
                if (KELP_GetImageAttr(d->handle, kAttrAlpha, ri))
                {
                    TagItem empty[] = {{KELA_Area_Background, reinterpret_cast<ULONG>("")}, {TAG_END, 0}};
                    IIntuition->SetAttrsA(obj, empty);
                }
            } else {
                // Clears what an earlier setup may have set for a different image.
                a->mad_Flags2 &= ~ULONG(KELADF2_FRAMESOFF | KELADF2_NOSELECTEDBG);
            }
        }
    }
    if (!kel::DoSuper(cl, obj, msg)) {
        // A failed setup gives the handle back here and leaves 0 behind.
        if (!d->platformImage) KELP_ReleaseImage(d->handle);
        d->handle = 0;
        return 0;
    }
    // Measured only now, because MeasureText reads the object's font and render info. Without a
    // sample text the letter "n" sets the scale.
    if (!d->platformImage && (d->scaleWidth || d->scaleHeight))
        d->textSize = MeasureText(obj, d->fontText ? d->fontText : reinterpret_cast<CONST_STRPTR>("n"));
    return 1;
}

ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    ImageData *d = Img(cl, obj);
    if (!d->platformImage) KELP_ReleaseImage(d->handle);
    d->handle = 0;
    // The next setup may come with another font, so the measured size must not be kept.
    d->textSize = 0;
    return kel::DoSuper(cl, obj, msg);
}

// The image's size scaled by the font: a quarter of the text size times the default per
// 8 pixels of text, kept within the image's own limits.
WORD Scaled(LONG text, LONG def, LONG min, LONG max) {
    // Times 32 and shifted right by 8 is a division by 8, rounded down. Text 12 wide and a default
    // of 6 give 2304 >> 8 = 9.
    LONG w = (text * def * 32) >> 8;
    if (w < min) w = min;
    // Tested last, so the maximum wins should the two limits contradict each other.
    if (w > max) w = max;
    return WORD(w);
}

// Adds the image's size to what the superclass needs. A platform image has one fixed size,
// whatever the grow and scale flags say.
ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    ImageData *d = Img(cl, obj);
    KEL_MinMax *mm = reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
    if (d->platformImage) {
        mm->MinWidth = WORD(mm->MinWidth + d->platformImage->Width);
        mm->MaxWidth = WORD(mm->MaxWidth + d->platformImage->Width);
        mm->MinHeight = WORD(mm->MinHeight + d->platformImage->Height);
        mm->MaxHeight = WORD(mm->MaxHeight + d->platformImage->Height);
    } else {
        KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
        LONG s[6];
        // Attributes 1 to 6 are the minimum, maximum and default sizes, width before height. The
        // names below are references into this array, so assigning to minW changes s[0].
        for (ULONG k = 0; k < 6; k++) s[k] = LONG(KELP_GetImageAttr(d->handle, k + 1, ri));
        LONG &minW = s[0], &minH = s[1], &maxW = s[2], &maxH = s[3], &defW = s[4], &defH = s[5];
        if (KELP_GetImageAttr(d->handle, kAttrPictureKind, ri) != kTwoHalves && (d->scaleWidth || d->scaleHeight)) {
            // 0 means Setup took no measurement, for example because scaling was switched on
            // later; the letter "n" is then measured on the spot.
            ULONG text = d->textSize ? d->textSize : MeasureText(obj, reinterpret_cast<CONST_STRPTR>("n"));
            // Scaled still sees the old limits, and its result then replaces both, which fixes the
            // size. A default of 8 with text 10 wide gives 10, if the limits allow it.
            if (d->scaleWidth) minW = maxW = Scaled(LONG(text & 0xffff), defW, minW, maxW);
            if (d->scaleHeight) minH = maxH = Scaled(LONG(text >> 16), defH, minH, maxH);
        }
        mm->MinWidth = WORD(mm->MinWidth + minW);
        mm->MinHeight = WORD(mm->MinHeight + minH);
        mm->DefWidth = WORD(mm->DefWidth + defW);
        mm->DefHeight = WORD(mm->DefHeight + defH);
        // Without grow the maximum equals the minimum and the object can't stretch: a fill with
        // limits 0 and 10000 ends up with a maximum of 0.
        mm->MaxWidth = WORD(mm->MaxWidth + (d->growWidth ? maxW : minW));
        mm->MaxHeight = WORD(mm->MaxHeight + (d->growHeight ? maxH : minH));
    }
    // Replaces the sums above and is not added to them, since a centred image may sit in a box of
    // any larger size.
    if (d->centred) mm->MaxWidth = mm->MaxHeight = kNoLimit;
    return result;
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    if (!(Word(msg, 1) & KELADF_DRAWUPDATE)) return result;
    ImageData *d = Img(cl, obj);
    const KEL_AreaData *a = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    LONG x = a->mad_Left + a->mad_AddLeft, y = a->mad_Top + a->mad_AddTop;
    if (d->platformImage) {
        IIntuition->DrawImageState(ri->RastPort, d->platformImage, x, y, d->state, ri->DrawInfo);
    } else {
        LONG w = a->mad_Width - a->mad_SubWidth, h = a->mad_Height - a->mad_SubHeight;
        // With the default fullState of -1 a centred image keeps its minimum size in the ordinary
        // states.
        if (d->centred && LONG(d->state) != d->fullState) {
            const LONG minW = LONG(KELP_GetImageAttr(d->handle, 1, ri)), minH = LONG(KELP_GetImageAttr(d->handle, 2, ri));
            // Half of the spare room goes in front: a box 24 wide and a minimum of 10 move x by 7.
            // If the minimum is the larger one, x stays at the inner edge.
            if (minW < w) x += (w - minW) / 2;
            if (minH < h) y += (h - minH) / 2;
            // Set after the offsets, which are worked out from the full inner size.
            w = minW;
            h = minH;
        }
        KELP_DrawImage(ri, d->handle, x, y, w, h, d->state, 0, 0, a->mad_Width, a->mad_Height);
    }
    if (a->mad_Flags & KELADF_DISABLED) KELP_DrawDisablePattern(ri, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
    return result;
}

} // namespace

ULONG ImageGetSize() { return sizeof(ImageData); }

// As nothing is freed on disposal here, the image handle has to be released in Cleanup. Methods
// without a case go to the superclass unchanged.
ULONG ImageDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
