// What an open window installs on its system window besides its contents: the private
// border scroller class (a proportional gadget and two arrow buttons in the left, right
// or bottom border, for Prop objects that live there) and the layer backfill that fills
// every damaged part of the window with the window background.
#include "classes/window/window.h"
#include <graphics/clip.h>
#include <intuition/gadgetclass.h>
#include <intuition/imageclass.h>
#include <proto/graphics.h>
#include <proto/intuition.h>

using namespace kel::window;

namespace {

// Builds BOOPSI gadgets for one window border and, separately, paints damaged layer areas; the two
// halves share no state. On OM_NEW the dispatcher reads the render info and position tags and lets
// MakeParts create the images, then the prop, then the buttons linked behind it; DisposeParts
// undoes whatever exists. The class has to be created before NewScroller can use it, and the
// private methods then hand out the gadget chain and its thickness. BackfillFunc finds its
// WindowData through the hook and picks one route: the user's hook, no fill, a plain pen, a direct
// tile blit or the general image drawing.
struct ScrollerData {
    Object *arrowImages[2];
    Object *arrowButtons[2];
    Object *prop; // the head of the chain
    ULONG thickness;
};
// This counts on 32-bit pointers: two images, two buttons, the prop and the thickness make 6 x 4 =
// 24 bytes.
static_assert(sizeof(ScrollerData) == 24, "six words of instance data");

// The size follows the screen's SCREENHIRES flag, so callers must measure the image they get
// instead of assuming fixed dimensions. A null result is possible, and MakeParts checks for it.
Object *SystemImage(KEL_RenderInfo *ri, ULONG which) {
    return static_cast<Object *>(IIntuition->NewObject(
        nullptr, SYSICLASS, SYSIA_Which, which, SYSIA_Size,
        (ri->Screen->Flags & SCREENHIRES) ? SYSISIZE_MEDRES : SYSISIZE_LOWRES, SYSIA_DrawInfo, ri->DrawInfo, TAG_DONE));
}
// A BOOPSI image object's pointer is also a pointer to its struct Image, so the size can be read
// directly. The object must not be null.
LONG ImageWidth(Object *image) { return reinterpret_cast<Image *>(image)->Width; }
LONG ImageHeight(Object *image) { return reinterpret_cast<Image *>(image)->Height; }

// The gadgets go before the images because the buttons still refer to them through GA_Image. Each
// pointer is tested and then cleared, so a half-built scroller can be passed in and a second call
// does nothing.
void DisposeParts(ScrollerData *s) {
    for (Object *&o : s->arrowButtons) {
        if (o) IIntuition->DisposeObject(o);
        o = nullptr;
    }
    if (s->prop) IIntuition->DisposeObject(s->prop);
    s->prop = nullptr;
    for (Object *&o : s->arrowImages) {
        if (o) IIntuition->DisposeObject(o);
        o = nullptr;
    }
}

// Makes the five parts of a scroller in its border; false when one cannot be made.
bool MakeParts(ScrollerData *s, KEL_RenderInfo *ri, ULONG position) {
    LONG w = 18, h = 10;
    SizeImageSize(ri, &w, &h);
    const bool vertical = position != kBottomBorder;
    s->arrowImages[0] = SystemImage(ri, vertical ? UPIMAGE : LEFTIMAGE);
    s->arrowImages[1] = SystemImage(ri, vertical ? DOWNIMAGE : RIGHTIMAGE);
    // On this and the later failures the parts already made stay in the instance data; the
    // dispatcher's OM_DISPOSE frees them.
    if (!s->arrowImages[0] || !s->arrowImages[1]) return false;
    const LONG a1w = ImageWidth(s->arrowImages[0]), a1h = ImageHeight(s->arrowImages[0]);
    const LONG a2w = ImageWidth(s->arrowImages[1]), a2h = ImageHeight(s->arrowImages[1]);
    struct Screen *screen = ri->Screen;
    // The first row for the prop, below the title bar: top border, font height and 2 more. With a
    // border of 2 and a font of 8 this gives 12.
    const LONG t = screen->WBorTop + (screen->Font ? screen->Font->ta_YSize : screen->RastPort.TxHeight) + 2;
    const ULONG common[] = {GA_Immediate, TRUE, GA_FollowMouse, TRUE, GA_RelVerify, TRUE, PGA_Freedom,
                            vertical ? ULONG(FREEVERT) : ULONG(FREEHORIZ), PGA_NewLook, TRUE, PGA_Borderless, TRUE,
                            PGA_Total, 1, PGA_Visible, 1};
    auto prop = [&](std::initializer_list<ULONG> place) {
        ULONG tags[40];
        // The 16 common words, at most 10 words of placement and TAG_DONE need 27 of the 40 slots.
        // Check the sum again before adding tags.
        ULONG n = 0;
        for (ULONG v : common) tags[n++] = v;
        for (ULONG v : place) tags[n++] = v;
        tags[n] = TAG_DONE;
        return static_cast<Object *>(IIntuition->NewObjectA(nullptr, PROPGCLASS, reinterpret_cast<TagItem *>(tags)));
    };
    // Relative to the window height. With t = 13, h = 10 and arrows 11 high this is -46: in a
    // window 200 high the prop is 154 high and covers rows 13 to 166. The arrows start at rows 168
    // and 179, and the last 10 rows stay free for the size gadget.
    const ULONG propHeight = ULONG(-(t + h + 1 + a1h + a2h));
    if (position == kLeftBorder)
        s->prop = prop({GA_Left, 5, GA_Top, ULONG(t), GA_Width, ULONG(w - 8), GA_RelHeight, propHeight, GA_LeftBorder, TRUE});
    else if (position == kRightBorder)
        s->prop = prop({GA_RelRight, ULONG(5 - w), GA_Top, ULONG(t), GA_Width, ULONG(w - 8), GA_RelHeight, propHeight,
                        GA_RightBorder, TRUE});
    else
        s->prop = prop({GA_Left, 3, GA_RelBottom, ULONG(3 - a1h), GA_RelWidth, ULONG(-(4 + w + a1w + a2w)), GA_Height,
                        ULONG(a1h - 4), GA_BottomBorder, TRUE});
    if (!s->prop) return false;
    auto button = [&](int k, Object *previous, std::initializer_list<ULONG> place) {
        // GA_Previous links each button behind the gadget given, so the chain runs prop, first
        // arrow, second arrow. That is why the prop must exist first and why its pointer is enough
        // to reach all three gadgets.
        ULONG tags[32] = {GA_Image, reinterpret_cast<ULONG>(s->arrowImages[k]), GA_Height, ULONG(k ? a2h : a1h),
                          GA_Previous, reinterpret_cast<ULONG>(previous), GA_Width, ULONG(w), GA_Immediate, TRUE,
                          GA_RelVerify, TRUE};
        ULONG n = 12;
        for (ULONG v : place) tags[n++] = v;
        tags[n] = TAG_DONE;
        return static_cast<Object *>(IIntuition->NewObjectA(nullptr, BUTTONGCLASS, reinterpret_cast<TagItem *>(tags)));
    };
    if (vertical) {
        const ULONG edgeTag = position == kLeftBorder ? GA_Left : GA_RelRight;
        const ULONG edge = position == kLeftBorder ? 1 : ULONG(1 - w);
        const ULONG borderTag = position == kLeftBorder ? GA_LeftBorder : GA_RightBorder;
        s->arrowButtons[0] = button(0, s->prop, {edgeTag, edge, GA_RelBottom, ULONG(1 - h - a1h - a2h), borderTag, TRUE});
        if (s->arrowButtons[0])
            s->arrowButtons[1] =
                button(1, s->arrowButtons[0], {edgeTag, edge, GA_RelBottom, ULONG(1 - h - a2h), borderTag, TRUE});
    } else {
        s->arrowButtons[0] = button(0, s->prop, {GA_RelRight, ULONG(1 - w - a1w - a2w), GA_RelBottom, ULONG(1 - a1h),
                                                 GA_BottomBorder, TRUE});
        if (s->arrowButtons[0])
            s->arrowButtons[1] = button(1, s->arrowButtons[0], {GA_RelRight, ULONG(1 - w - a2w), GA_RelBottom,
                                                                ULONG(1 - a1h), GA_BottomBorder, TRUE});
    }
    if (!s->arrowButtons[0] || !s->arrowButtons[1]) return false;
    // Set only after all parts exist. It is the size gadget's width for a side border and its
    // height for the bottom one.
    s->thickness = ULONG(vertical ? w : h);
    return true;
}

ULONG WinscrollerDispatcherFunc(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        auto *s = static_cast<ScrollerData *>(INST_DATA(cl, made));
        *s = ScrollerData{};
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        auto *ri = reinterpret_cast<KEL_RenderInfo *>(IUtility->GetTagData(kScrollerRenderInfo, 0, tags));
        const ULONG position = IUtility->GetTagData(kScrollerPosition, 0, tags);
        if (!ri || position > kBottomBorder || !MakeParts(s, ri, position)) {
            // The object already exists in the superclass, so returning 0 alone would leak it.
            // Coercing to this class runs the OM_DISPOSE case below, which frees the partial parts
            // and then passes the method on to the superclass.
            ULONG dispose = OM_DISPOSE;
            IIntuition->CoerceMethodA(cl, made, reinterpret_cast<Msg>(&dispose));
            return 0;
        }
        return reinterpret_cast<ULONG>(made);
    }
    case OM_DISPOSE: DisposeParts(static_cast<ScrollerData *>(INST_DATA(cl, obj))); break;
    case kScrollerGadgets: return reinterpret_cast<ULONG>(static_cast<ScrollerData *>(INST_DATA(cl, obj))->prop);
    case kScrollerThickness: return static_cast<ScrollerData *>(INST_DATA(cl, obj))->thickness;
    }
    return kel::DoSuper(cl, obj, msg);
}

// The layer backfill's message: the layer, the rectangle and the layer's offsets.
struct BackfillMessage {
    struct Layer *layer;
    struct Rectangle bounds;
    LONG offsetX, offsetY;
};

} // namespace

namespace kel::window {

KEL_CustomClass *CreateScrollerClass() {
    return KEL_CreateCustomClass(nullptr, "Notify.kel", nullptr, sizeof(ScrollerData),
                                 reinterpret_cast<APTR>(&WinscrollerDispatcherFunc));
}

void DeleteScrollerClass(KEL_CustomClass *cl) { KEL_DeleteCustomClass(cl); }

Object *NewScroller(KEL_CustomClass *cl, KEL_RenderInfo *ri, ULONG position) {
    // The result is null when the render info is null, the position is above kBottomBorder or a
    // part cannot be made.
    return static_cast<Object *>(
        IIntuition->NewObject(cl->kcc_Class, nullptr, kScrollerRenderInfo, ri, kScrollerPosition, position, TAG_DONE));
}

ULONG BackfillFunc(struct Hook *hook, struct RastPort *rp, const ULONG *words) {
    auto *d = static_cast<WindowData *>(hook->h_Data);
    auto *msg = reinterpret_cast<const BackfillMessage *>(words);
    Hook *user = d->userBackfill;
    // The value 1 is a marker and not an address, so it has to be ruled out before the pointer is
    // used as a hook.
    if (user == reinterpret_cast<Hook *>(1)) return 0;
    if (user) return reinterpret_cast<ULONG (*)(Hook *, RastPort *, const ULONG *)>(user->h_Entry)(user, rp, words);
    if (d->suppressBackfill || d->transparency) return 0;
    const Rectangle &r = msg->bounds;
    const LONG width = r.MaxX - r.MinX + 1, height = r.MaxY - r.MinY + 1;
    if (width <= 0 || height <= 0) return 0;
    KEL_RenderInfo *ri = &d->riCopy;
    const KEL_ImageHandle image = ri->StdImage0;
    if (!image) {
        // No window background from the image cache: the screen's background pen, as the
        // window system fills a window without a hook.
        RastPort plain = *rp;
        // Without a layer the drawing goes straight to the bitmap in the rectangle's own
        // coordinates, with no layer clipping. Working on a copy leaves the caller's pen, mode and
        // layer as they were.
        plain.Layer = nullptr;
        IGraphics->SetAPen(&plain, ri->DrawInfo ? ri->DrawInfo->dri_Pens[BACKGROUNDPEN] : 0);
        IGraphics->SetDrMd(&plain, JAM1);
        IGraphics->FillRastRect(&plain, r.MinX, r.MinY, r.MaxX, r.MaxY);
        return 0;
    }
    if (KELP_GetImageAttr(image, 0, ri) == 3 && KELP_GetImageAttr(image, 12, ri) == 0) {
        auto *bitmap = reinterpret_cast<BitMap *>(KELP_GetImageAttr(image, 9, ri));
        const LONG tw = LONG(KELP_GetImageAttr(image, 5, ri)), th = LONG(KELP_GetImageAttr(image, 6, ri));
        if (bitmap && tw && th) {
            // The remainder keeps the pattern continuous between separately damaged rectangles: an
            // offset of 70 with tiles 32 wide starts at column 6 of the tile. A size of -1 starts
            // at 0.
            const LONG x = tw == -1 ? 0 : msg->offsetX % tw, y = th == -1 ? 0 : msg->offsetY % th;
            KELP_BltBitMapTiled(bitmap, x, y, tw, th, rp->BitMap, &r);
            return 0;
        }
    }
    RastPort copy = *rp;
    copy.Layer = nullptr;
    // The RastPort is a local copy, so the pointer must be cleared again before returning. Using
    // riCopy leaves the window's own render info untouched.
    ri->RastPort = &copy;
    LONG pw = width, ph = height;
    if (Layer *l = msg->layer) {
        // The image is drawn relative to the whole window, or to the whole layer when it has no
        // window, and not just to the damaged part. Without a layer the rectangle's own size
        // stands in.
        if (l->Window) {
            pw = static_cast<struct Window *>(l->Window)->Width;
            ph = static_cast<struct Window *>(l->Window)->Height;
        } else {
            pw = l->bounds.MaxX - l->bounds.MinX + 1;
            ph = l->bounds.MaxY - l->bounds.MinY + 1;
        }
    }
    KELP_DrawImage(ri, image, r.MinX, r.MinY, width, height, 0x10000000, msg->offsetX, msg->offsetY, pw, ph);
    ri->RastPort = nullptr;
    return 0;
}

} // namespace kel::window
