// The Ridge look's scroll-bar knobs, public image classes of the platform: a bevel, a
// filled face and (RIDGEBAR_GRIP) a small engraved grip in the middle. RIDGEBAR_VARIANT
// picks the file: 1 "ridgebar", 2 "ridgebar2" (no grip), 3 "ridgebar3" (the face in the
// toolkit's pen 1).
#include <kel/plugin_frame.h>
#include <kel/renderinfo.h>
#include <intuition/imageclass.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>

namespace {

#if RIDGEBAR_VARIANT == 2
constexpr bool kGrip = false;
#else
constexpr bool kGrip = true;
#endif
constexpr int kFacePen = RIDGEBAR_VARIANT == 3 ? 1 : 2;
constexpr ULONG kImageMinMax = 0x80427157;

struct RidgeData {
    KEL_RenderInfo *renderInfo; // of the latest size query
};

// The toolkit's size query: method, screen, flags (bit 0 horizontal), the six sizes to
// fill and the render info.
struct ImageMinMaxMsg {
    ULONG MethodID;
    APTR screen;
    ULONG flags;
    LONG minWidth, minHeight, maxWidth, maxHeight, defWidth, defHeight;
    KEL_RenderInfo *renderInfo;
};

ULONG SizeQuery(RidgeData *d, ImageMinMaxMsg *q) {
    d->renderInfo = q->renderInfo;
    const bool horizontal = q->flags & 1;
    q->minWidth = horizontal ? 4 : 8;
    q->minHeight = horizontal ? 8 : 4;
    q->maxWidth = q->maxHeight = 10000;
    q->defWidth = horizontal ? 30 : 8;
    q->defHeight = horizontal ? 8 : 30;
    return kImageMinMax;
}

struct Dot {
    LONG dx, dy;
};
// The grip around its centre: the engraved dots in the shadow pen, their light edge in the
// shine pen.
constexpr Dot kGripShadow[] = {{1, -2}, {2, -2}, {0, -1}, {0, 0}, {1, -1}};
constexpr Dot kGripShine[] = {{2, 1}, {1, 1}, {3, 0}, {3, -1}, {2, 0}};

void Plot(RastPort *rp, LONG x, LONG y, const Dot (&dots)[5]) {
    for (const Dot &p : dots) IGraphics->PutPixel(rp, WORD(x + p.dx), WORD(y + p.dy));
}

ULONG Draw(const RidgeData *d, Image *image, const impDraw *m) {
    RastPort *rp = m->imp_RPort;
    if (!rp) return 0;
    const LONG width = image->Width, height = image->Height;
    const LONG x0 = m->imp_Offset.X + image->LeftEdge, y0 = m->imp_Offset.Y + image->TopEdge;
    const LONG x1 = x0 + width - 1, y1 = y0 + height - 1;
    ULONG shine, face, shadow;
    if (d->renderInfo) {
        const UWORD *pens = d->renderInfo->Pens;
        shine = pens[0] & 0xFF;
        face = pens[kFacePen] & 0xFF;
        shadow = pens[4] & 0xFF;
    } else {
        const UWORD *pens = m->imp_DrInfo ? m->imp_DrInfo->dri_Pens : nullptr;
        shine = pens ? pens[SHINEPEN] : 2;
        face = pens ? pens[BACKGROUNDPEN] : 0;
        shadow = pens ? pens[SHADOWPEN] : 1;
    }
    const bool selected = m->imp_State == IDS_SELECTED;
    IGraphics->SetDrMd(rp, JAM1);
    if (width > 2 && height > 2) {
        IGraphics->SetAPen(rp, face);
        IGraphics->FillRastRect(rp, WORD(x0 + 1), WORD(y0 + 1), WORD(x1 - 1), WORD(y1 - 1));
    }
    IGraphics->SetAPen(rp, selected ? shadow : shine);
    IGraphics->Move(rp, WORD(x0), WORD(y1 - 1));
    IGraphics->Draw(rp, WORD(x0), WORD(y0));
    IGraphics->Draw(rp, WORD(x1 - 1), WORD(y0));
    IGraphics->SetAPen(rp, shadow);
    IGraphics->Move(rp, WORD(x1), WORD(y0));
    IGraphics->Draw(rp, WORD(x1), WORD(y1));
    IGraphics->Draw(rp, WORD(x0), WORD(y1));
    if (!kGrip) return 0;
    const bool horizontal = width > height;
    if (horizontal ? !(width > 10 && height > 5) : !(width > 5 && height > 10)) return 0;
    const LONG cx = x0 + width / 2 - 2, cy = y0 + height / 2 + (selected && !horizontal ? 1 : 0);
    IGraphics->SetAPen(rp, shadow);
    Plot(rp, cx, cy, kGripShadow);
    IGraphics->SetAPen(rp, shine);
    Plot(rp, cx, cy, kGripShine);
    return 0;
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case IM_DRAW:
        return Draw(static_cast<RidgeData *>(INST_DATA(cl, obj)), reinterpret_cast<Image *>(obj),
                    reinterpret_cast<impDraw *>(msg));
    case kImageMinMax:
        return SizeQuery(static_cast<RidgeData *>(INST_DATA(cl, obj)), reinterpret_cast<ImageMinMaxMsg *>(msg));
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

#if RIDGEBAR_VARIANT == 1
KEL_PLUGIN_IMAGE(ridgebar, "ridgebar.image", 213, "imageclass", RidgeData, Dispatcher)
#elif RIDGEBAR_VARIANT == 2
KEL_PLUGIN_IMAGE(ridgebar, "ridgebar2.image", 206, "imageclass", RidgeData, Dispatcher)
#else
KEL_PLUGIN_IMAGE(ridgebar, "ridgebar3.image", 205, "imageclass", RidgeData, Dispatcher)
#endif
