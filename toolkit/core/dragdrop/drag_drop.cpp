// KELP_HandleDrag: one drag-and-drop gesture of a toolkit object. The image follows the
// pointer over every window of the screen inside the locked-layer loop; the object under
// the pointer that accepts the source is told about the drag through the Area drag
// methods, and the drop goes to it, or to the source's application when nothing accepts.
#include "drag_drop.h"
#include "../render/locked_layer.h"
#include "../render/render.h"
#include "../classes/area/area.h"
#include <devices/inputevent.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>

namespace {

constexpr ULONG kDragLookItem = 148;
enum DragLook : LONG { kNeverGhosted = 0, kGhostedOnTarget = 1, kGhostedOffTarget = 2, kAlwaysGhosted = 3 };
enum Report : ULONG { kReportAbort = 0, kReportContinue = 1, kReportLock = 2, kReportRefresh = 3 };
constexpr UWORD kDragButtons = IEQUALIFIER_LEFTBUTTON | IEQUALIFIER_MIDBUTTON;
// The mask a deep screen's ghost takes only so that the ghost path is chosen.
constexpr ULONG kPlaceholderMaskBytes = 16;

KEL_RenderInfo *RenderInfoOf(Object *obj) { return KEL_AREADATA(obj)->mad_RenderInfo; }

// The screen box of an object, as the confinement uses it.
void ConfineTo(DragNDrop *dnd, Object *confine) {
    KEL_RenderInfo *ri = RenderInfoOf(confine);
    if (!ri || !ri->Window) return;
    const KEL_AreaData *a = KEL_AREADATA(confine);
    dnd->x1 = a->mad_Left + ri->Window->LeftEdge;
    dnd->y1 = a->mad_Top + ri->Window->TopEdge;
    dnd->x2 = dnd->x1 + a->mad_Width - 1;
    dnd->y2 = dnd->y1 + a->mad_Height - 1;
    dnd->confined = 1;
}

// Where the image is drawn for a pointer position: inside the confinement box, the whole
// image included (the nodes lie left of and above the pointer by the touch point).
void Confine(const DragNDrop *dnd, LONG *x, LONG *y) {
    if (!dnd->confined) return;
    LONG left = 0, top = 0;
    for (MinNode *n = dnd->nodes.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const auto *b = reinterpret_cast<const BitMapNode *>(n);
        if (b->xOffset < left) left = b->xOffset;
        if (b->yOffset < top) top = b->yOffset;
    }
    const LONG maxX = dnd->x2 + 1 - dnd->extentWidth, maxY = dnd->y2 + 1 - dnd->extentHeight;
    if (*x > maxX) *x = maxX;
    if (*x < dnd->x1 - left) *x = dnd->x1 - left;
    if (*y > maxY) *y = maxY;
    if (*y < dnd->y1 - top) *y = dnd->y1 - top;
}

// A checkerboard that leaves out every second pixel; a deep screen blends instead and
// gets a placeholder.
UBYTE *CreateGhostMask(BitMap *image, LONG width, LONG height, bool deep) {
    if (deep) return static_cast<UBYTE *>(IExec->AllocVec(kPlaceholderMaskBytes, MEMF_SHARED | MEMF_CLEAR));
    ULONG rowBytes = ((ULONG(width) + 15) / 16) * 2;
    const ULONG imageRow = IGraphics->GetBitMapAttr(image, BMA_FLAGS) & BMF_INTERLEAVED
                               ? image->BytesPerRow / (image->Depth ? image->Depth : 1)
                               : image->BytesPerRow;
    // The masked blit reads the mask in the image's own row layout.
    if (imageRow > rowBytes) rowBytes = imageRow;
    auto *mask = static_cast<UBYTE *>(IExec->AllocVec(rowBytes * ULONG(height), MEMF_SHARED));
    if (!mask) return nullptr;
    for (LONG row = 0; row < height; row++)
        for (ULONG k = 0; k < rowBytes; k++) mask[ULONG(row) * rowBytes + k] = UBYTE(0xff & ~(row & 1 ? 0xaa : 0x55));
    return mask;
}

bool GhostedFor(LONG look, bool overTarget) {
    switch (look) {
    case kGhostedOnTarget: return overTarget;
    case kGhostedOffTarget: return !overTarget;
    case kAlwaysGhosted: return true;
    default: return false;
    }
}

bool Accepts(Object *obj, Object *source, ULONG qualifier) {
    const ULONG flags = KEL_AREADATA(obj)->mad_Flags;
    return (flags & KELADF_SHOWN) && !(flags & KELADF_DISABLED) && (flags & KELADF_DROPTARGET) &&
           kel::DoMethod(obj, KELM_Area_DragQuery, source, qualifier);
}

// The innermost object under the pointer that accepts the source, climbing to its parents.
Object *FindTarget(DragNDrop *dnd) {
    Layer *layer = ILayers->WhichLayer(&dnd->screen->LayerInfo, dnd->x, dnd->y);
    Object *app = kel::ApplicationOf(dnd->source);
    if (!layer || !layer->Window || !app) return nullptr;
    auto *window = static_cast<Window *>(layer->Window);
    auto *winObj = reinterpret_cast<Object *>(kel::DoMethod(app, KELM_Application_IdentifyLayer, layer));
    if (!winObj) return nullptr;
    auto *obj = reinterpret_cast<Object *>(
        kel::DoMethod(winObj, KELM_Area_WhichObject, dnd->x - window->LeftEdge, dnd->y - window->TopEdge));
    for (; obj; obj = kel::area::Parent(obj))
        if (Accepts(obj, dnd->source, dnd->qualifier)) return obj;
    return nullptr;
}

Window *WindowOfObject(Object *obj) {
    KEL_RenderInfo *ri = RenderInfoOf(obj);
    return ri ? ri->Window : nullptr;
}

void Finish(DragNDrop *dnd, Object *target, ULONG dropped) {
    kel::DoMethod(target, KELM_Area_DragFinish, dnd->source, dropped);
}

// Reports the pointer to the target; false when the target gave the drag up (it has had
// its finish then). A refresh answer is reported once more at once, with the update flag.
bool ReportTo(DragNDrop *dnd, Object *target) {
    Window *w = WindowOfObject(target);
    const LONG wx = dnd->x - (w ? w->LeftEdge : 0), wy = dnd->y - (w ? w->TopEdge : 0);
    ULONG answer = kel::DoMethod(target, KELM_Area_DragReport, dnd->source, wx, wy, 0, dnd->qualifier);
    if (answer == kReportRefresh) answer = kel::DoMethod(target, KELM_Area_DragReport, dnd->source, wx, wy, 1, dnd->qualifier);
    if (answer == kReportAbort) {
        dnd->targetLocked = 0;
        Finish(dnd, target, 0);
        return false;
    }
    dnd->targetLocked = answer == kReportLock;
    return true;
}

// Whether the image box at the drawing position overlaps the target's box.
bool ImageInside(const DragNDrop *dnd, Object *target, LONG x, LONG y) {
    Window *w = WindowOfObject(target);
    if (!w) return false;
    LONG left = 0, top = 0;
    for (MinNode *n = dnd->nodes.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const auto *b = reinterpret_cast<const BitMapNode *>(n);
        if (b->xOffset < left) left = b->xOffset;
        if (b->yOffset < top) top = b->yOffset;
    }
    const KEL_AreaData *a = KEL_AREADATA(target);
    const LONG ix0 = x + left - w->LeftEdge, iy0 = y + top - w->TopEdge;
    const LONG ix1 = x + dnd->extentWidth - 1 - w->LeftEdge, iy1 = y + dnd->extentHeight - 1 - w->TopEdge;
    return ix0 < a->mad_Left + a->mad_Width && ix1 >= a->mad_Left && iy0 < a->mad_Top + a->mad_Height &&
           iy1 >= a->mad_Top;
}

void HandleMove(DragNDrop *dnd, bool tick) {
    dnd->x = dnd->screen->MouseX;
    dnd->y = dnd->screen->MouseY;
    LONG drawX = dnd->x, drawY = dnd->y;
    Confine(dnd, &drawX, &drawY);

    Object *old = dnd->target, *target = nullptr;
    bool inside = false;
    if (dnd->targetLocked && old) {
        target = old;
        inside = ImageInside(dnd, target, drawX, drawY);
    } else {
        dnd->targetLocked = 0;
        target = FindTarget(dnd);
    }
    dnd->ghosted = GhostedFor(dnd->look, target != nullptr);

    if (target != old) {
        UndrawDragNDrop(dnd);
        if (old) Finish(dnd, old, 0);
        dnd->targetLocked = 0;
        if (target) {
            kel::DoMethod(target, KELM_Area_DragBegin, dnd->source);
            if (!ReportTo(dnd, target)) target = nullptr;
        }
    } else if (target && (inside || !dnd->targetLocked || tick)) {
        UndrawDragNDrop(dnd);
        if (!ReportTo(dnd, target)) target = nullptr;
    }
    // Giving a target up changes how the image looks.
    dnd->ghosted = GhostedFor(dnd->look, target != nullptr);
    dnd->target = target;
    DrawDragNDrop(dnd, drawX, drawY);
}

ULONG StartupHook(Hook *, APTR data, APTR) {
    auto *dnd = static_cast<DragNDrop *>(data);
    KEL_RenderInfo *ri = RenderInfoOf(dnd->source);
    return PrepareDragNDrop(dnd, ri ? ri->Screen : nullptr);
}

// The next queued message of the window's port is a mouse move too.
bool MoveQueued(const IntuiMessage *im) {
    MsgPort *port = im->IDCMPWindow ? im->IDCMPWindow->UserPort : nullptr;
    if (!port) return false;
    IExec->Forbid();
    Node *next = port->mp_MsgList.lh_Head;
    const bool queued = next->ln_Succ && reinterpret_cast<IntuiMessage *>(next)->Class == IDCMP_MOUSEMOVE;
    IExec->Permit();
    return queued;
}

ULONG MessageHook(Hook *, APTR data, APTR message) {
    auto *dnd = static_cast<DragNDrop *>(data);
    auto *im = static_cast<const IntuiMessage *>(message);
    dnd->qualifier = im->Qualifier;
    switch (im->Class) {
    case IDCMP_MOUSEBUTTONS:
        return ULONG(im->Code == SELECTUP || im->Code == MIDDLEUP ? kLoopSuccess : kLoopCancel);
    case IDCMP_INTUITICKS:
        if (dnd->targetLocked) HandleMove(dnd, true);
        return ULONG(kLoopContinue);
    case IDCMP_MOUSEMOVE:
        if (MoveQueued(im)) return ULONG(kLoopContinue);
        if (!(im->Qualifier & kDragButtons)) return ULONG(kLoopCancel);
        HandleMove(dnd, false);
        return ULONG(kLoopContinue);
    }
    return ULONG(kLoopContinue);
}

ULONG WaitHook(Hook *, APTR, APTR mask) { return IExec->Wait(reinterpret_cast<ULONG>(mask)); }

ULONG ShutdownHook(Hook *, APTR data, APTR) {
    UndrawDragNDrop(static_cast<DragNDrop *>(data));
    return 0;
}

} // namespace

Object *KELP_HandleDrag(Object *obj, APTR givenImage, Object *confine, LONG touchX, LONG touchY) {
    KEL_RenderInfo *ri = obj ? RenderInfoOf(obj) : nullptr;
    if (!ri || !ri->Window || !ri->Screen) return nullptr;
    auto *image = static_cast<KEL_DragImage *>(givenImage);
    const bool madeHere = !image;
    if (madeHere) image = reinterpret_cast<KEL_DragImage *>(kel::DoMethod(obj, KELM_Area_CreateDragImage, touchX, touchY, 0));
    if (!image || !image->bitmap) {
        if (madeHere && image) kel::DoMethod(obj, KELM_Area_DeleteDragImage, image);
        return nullptr;
    }
    Screen *screen = ri->Screen;
    const LONG look = LONG(kel::area::ConfigItem(obj, kDragLookItem));
    const bool deep = IGraphics->GetBitMapAttr(screen->RastPort.BitMap, BMA_DEPTH) > 8;
    // The drag layer of composited screens is not used: the platform's screens are drawn
    // straight into their bitmaps, so the image is always painted as a bitmap node.
    UBYTE *mask = look != kNeverGhosted ? CreateGhostMask(image->bitmap, image->width, image->height, deep) : nullptr;

    Object *result = nullptr;
    DragNDrop *dnd = CreateDragNDropA(nullptr);
    TagItem nodeTags[] = {{kNodeImage, reinterpret_cast<ULONG>(image->bitmap)},
                          {kNodeMask, reinterpret_cast<ULONG>(mask)},
                          {kNodeWidth, ULONG(LONG(image->width))},
                          {kNodeHeight, ULONG(LONG(image->height))},
                          {kNodeXOffset, ULONG(-LONG(image->touchX))},
                          {kNodeYOffset, ULONG(-LONG(image->touchY))},
                          {TAG_DONE, 0}};
    BitMapNode *node = dnd ? CreateBitMapNodeA(nodeTags) : nullptr;
    if (node) {
        AttachBitMapNode(dnd, node);
        dnd->x = screen->MouseX;
        dnd->y = screen->MouseY;
        dnd->look = look;
        dnd->deep = deep;
        dnd->source = obj;
        dnd->ghosted = look == kAlwaysGhosted;
        if (confine) ConfineTo(dnd, confine);
        Hook startup{}, message{}, wait{}, shutdown{};
        startup.h_Entry = StartupHook;
        message.h_Entry = MessageHook;
        wait.h_Entry = WaitHook;
        shutdown.h_Entry = ShutdownHook;
        const BOOL dropped = KELP_HandleLockedStuff(ri->Window, dnd, &startup, &message, &wait, &shutdown,
                                                    kLockAllLayers, ri->WindowObject);
        if (dropped) {
            if (dnd->target) {
                Finish(dnd, dnd->target, 1);
                kel::DoMethod(dnd->target, KELM_Area_DragDrop, obj, dnd->x, dnd->y, dnd->qualifier);
                result = dnd->target;
            } else if (Object *app = kel::ApplicationOf(obj)) {
                kel::DoMethod(app, KELM_Area_DragDrop, obj, dnd->x, dnd->y, dnd->qualifier);
            }
        } else if (dnd->target) {
            Finish(dnd, dnd->target, 0);
        }
    }
    DeleteDragNDrop(dnd);
    if (mask) IExec->FreeVec(mask);
    if (madeHere) kel::DoMethod(obj, KELM_Area_DeleteDragImage, image);
    return result;
}
