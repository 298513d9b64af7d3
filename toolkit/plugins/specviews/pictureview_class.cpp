// Pictureview.kel: shows one ImageSpec as the image the core makes of it; takes image and
// pen texts by drag and drop.
#include <kel/plugin_frame.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <kel/ids/area.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include "display_common.h"
#include "look_texts.h"

// Holds an image text and the image handle obtained for it, and draws that image centred in the
// inner box. The handle exists between Setup and Cleanup; a new text given in that time replaces
// it before the redraw, and one given earlier waits for Setup. Drops are turned into a spec set on
// the object itself, so they take the same route through OM_SET and ReadTags. Draw copes with a
// missing image by filling the box with the background pen.
#define PICTUREVIEW_REVISION 20

namespace {

using namespace kel::looks;

// The cast matters where char is signed: the byte then reads as -89 and would never equal a plain
// 0xa7.
constexpr char kSection = char(0xa7);
// Attributes of KELP_GetImageAttr: kind, maximum and default size.
constexpr ULONG kImageKind = 0, kMaxWidth = 3, kMaxHeight = 4, kDefWidth = 5, kDefHeight = 6;
// Draw puts the background under these two kinds even when they fill the whole box.
constexpr ULONG kVectorImage = 1, kClassImage = 4;

struct PictureviewData {
    KEL_ImageHandle image;
    char spec[kImageSpecSize];
    ULONG useDefaultSize;
};

PictureviewData *Data(KELP_Class *cl, Object *obj) { return static_cast<PictureviewData *>(INST_DATA(cl, obj)); }

// An image of 0 means none is held, so a repeated call does nothing.
void Release(PictureviewData *d) {
    if (d->image) IKELMaster->KELP_ReleaseImage(d->image);
    d->image = 0;
}

// Releases the previous image first, since its handle is overwritten here. Callers must have
// render info: Setup calls this after the superclass has agreed, OM_SET after testing the pointer.
void Obtain(Object *obj, PictureviewData *d) {
    Release(d);
    d->image = IKELMaster->KELP_GetImage(KEL_AREADATA(obj)->mad_RenderInfo, d->spec, 0);
}

// Returns whether a text was given.
bool ReadTags(PictureviewData *d, const TagItem *tags, bool creating) {
    bool given = false;
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        if (t->ti_Tag == KELA_Pictureview_Spec) {
            CopyText(d->spec, sizeof d->spec, reinterpret_cast<const char *>(t->ti_Data));
            given = true;
        } else if (creating && t->ti_Tag == KELA_Pictureview_UseDefaultSize) {
            // Read at creation and ignored in later sets, so it never counts as a reason to
            // redraw.
            d->useDefaultSize = t->ti_Data != 0;
        }
    }
    return given;
}

void Draw(Object *obj, PictureviewData *d) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    RastPort *rp = ri->RastPort;
    const Box in = InnerBox(obj);
    if (in.width <= 0 || in.height <= 0) return;
    if (!d->image) {
        IGraphics->SetAPen(rp, ri->Pens[KELPEN_BACKGROUND] & 0xff);
        IGraphics->FillRastRect(rp, WORD(in.left), WORD(in.top), WORD(in.left + in.width - 1), WORD(in.top + in.height - 1));
    } else {
        const ULONG image = ULONG(d->image);
        LONG w = LONG(IKELMaster->KELP_GetImageAttr(image, d->useDefaultSize ? kDefWidth : kMaxWidth, ri));
        LONG h = LONG(IKELMaster->KELP_GetImageAttr(image, d->useDefaultSize ? kDefHeight : kMaxHeight, ri));
        // A negative size or one beyond the box becomes the box size, so the image never reaches
        // outside it.
        w = w < 0 || w > in.width ? in.width : w;
        h = h < 0 || h > in.height ? in.height : h;
        const ULONG kind = IKELMaster->KELP_GetImageAttr(image, kImageKind, ri);
        const KEL_AreaData *a = KEL_AREADATA(obj);
        // Must come before the image is drawn, or it would paint over it. An image smaller than
        // the box leaves a margin that would otherwise keep old pixels.
        if (w < in.width || h < in.height || kind == kVectorImage || kind == kClassImage)
            kel::DoMethod(obj, KELM_Area_DrawBackground, in.left, in.top, in.width, in.height, a->mad_Left, a->mad_Top, 0);
        // An 8 x 8 image in a 40 x 30 box lands at offset 16, 11. An odd remainder leaves the
        // extra pixel on the right or at the bottom.
        const LONG x = in.left + (in.width - w) / 2, y = in.top + (in.height - h) / 2;
        if (w > 0 && h > 0) IKELMaster->KELP_DrawImage(ri, d->image, x, y, w, h, 0, 0, 0, w, h);
    }
    if (!d->spec[0] || d->spec[0] == kSection) {
        // A transparent setting: a dotted edge says there is nothing of its own to show.
        IGraphics->SetAPen(rp, ri->Pens[KELPEN_SHADOW] & 0xff);
        // Alternate bits, read from bit 15 down: the first pixel of the top edge stays as it is,
        // the second is drawn, and so on.
        rp->LinePtrn = 0x5555;
        rp->linpatcnt = 15;
        const WORD l = WORD(in.left), t = WORD(in.top), r = WORD(in.left + in.width - 1), b = WORD(in.top + in.height - 1);
        IGraphics->Move(rp, l, t);
        IGraphics->Draw(rp, r, t);
        IGraphics->Draw(rp, r, b);
        IGraphics->Draw(rp, l, b);
        IGraphics->Draw(rp, l, t);
        // Back to a solid line, or later line drawing in this RastPort would come out dotted.
        rp->LinePtrn = 0xffff;
        rp->linpatcnt = 15;
    }
}

ULONG DragQuery(Object *obj, Object *source) {
    ULONG v;
    if (!source || source == obj) return 0;
    // Pen displays are welcome too, because DragDrop can turn any pen text into a fill.
    return Answers(source, KELA_Pictureview_Spec, &v) || Answers(source, KELA_Inkview_Spec, &v);
}

ULONG DragDrop(Object *obj, Object *source) {
    if (const char *spec = TextOf(source, KELA_Pictureview_Spec)) {
        IIntuition->SetAttrs(obj, KELA_Pictureview_Spec, ULONG(spec), TAG_DONE);
    } else if (const char *pen = TextOf(source, KELA_Inkview_Spec)) {
        // Room for the prefix, the 31 characters a pen display can hold and the closing zero, 34
        // bytes in all. Dropping m5 sets 2:m5. The buffer may be local because ReadTags copies the
        // text during SetAttrs.
        char fill[36];
        snprintf(fill, sizeof fill, "2:%s", pen);
        IIntuition->SetAttrs(obj, KELA_Pictureview_Spec, ULONG(fill), TAG_DONE);
    }
    return 0;
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        PictureviewData *d = Data(cl, made);
        memset(d, 0, sizeof *d);
        ReadTags(d, reinterpret_cast<opSet *>(msg)->ops_AttrList, true);
        return ULONG(made);
    }
    case OM_SET: {
        PictureviewData *d = Data(cl, obj);
        if (ReadTags(d, reinterpret_cast<opSet *>(msg)->ops_AttrList, false)) {
            if (KEL_AREADATA(obj)->mad_RenderInfo) Obtain(obj, d);
            // Runs after Obtain so that the redraw finds the new image; the old handle is already
            // released by then.
            RedrawIfShown(obj);
        }
        break;
    }
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, PICTUREVIEW_REVISION))
            return TRUE;
        if (g->opg_AttrID == KELA_Pictureview_Spec) {
            *g->opg_Storage = ULONG(Data(cl, obj)->spec);
            return TRUE;
        }
        break;
    }
    case KELM_Area_Setup:
        // If the superclass refuses, no image is obtained and there is nothing to give back.
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        Obtain(obj, Data(cl, obj));
        return 1;
    // Leaves the switch after the release, so the superclass cleans up last.
    case KELM_Area_Cleanup: Release(Data(cl, obj)); break;
    case KELM_Area_Show: return kel::DoSuper(cl, obj, msg) ? 1 : 0;
    case KELM_Area_AskMinMax:
        kel::DoSuper(cl, obj, msg);
        Widen(reinterpret_cast<KEL_MinMax *>(w[1]), 3, 16);
        return 0;
    case KELM_Area_Draw:
        kel::DoSuper(cl, obj, msg);
        if (DrawsContents(msg)) {
            Draw(obj, Data(cl, obj));
            // Comes last, to lie over the image and the dotted edge.
            CoverIfDisabled(obj);
        }
        return 0;
    case KELM_Area_DragQuery: return DragQuery(obj, reinterpret_cast<Object *>(w[1]));
    case KELM_Area_DragDrop: return DragDrop(obj, reinterpret_cast<Object *>(w[1]));
    case KELM_Area_Export: return IKELMaster->KELP_ExportString(obj, msg, KELA_Pictureview_Spec);
    case KELM_Area_Import: return IKELMaster->KELP_ImportString(obj, msg, KELA_Pictureview_Spec);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Pictureview, "Pictureview.kel", PICTUREVIEW_REVISION, "Area.kel", PictureviewData, Dispatcher)
