// The life cycle of a visible object inside a window: set-up, size limits, layout, show,
// draw, hide and clean-up, with the Area flag bits the rest of the toolkit relies on; the
// clip stack of a render info, damage refresh, scrolling, and the window event flags.
#include "render.h"
#include <graphics/clip.h>
#include <graphics/regions.h>
#include <graphics/rastport.h>
#include <intuition/intuition.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/window.h>

namespace {

// Null cannot mark a failed clip: the region replaced by the first clip on a layer, which serves
// as the handle, may itself be null.
constexpr ULONG kClipNone = 0xffffffff;
constexpr int kMaxAdjustments = 998;
// Requesting or rejecting nothing beyond these classes skips the window's signal recalculation.
constexpr ULONG kAlwaysReceived = IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS;

KEL_AreaData *Area(Object *obj) { return KEL_AREADATA(obj); }
Object *Parent(Object *obj) { return KEL_NOTIFYDATA(obj)->nd_Parent; }
bool IsGroup(Object *obj) { return Area(obj)->mad_Flags & KELADF_GROUP; }

// A group's children in order, through its child list.
template <typename Visit> void ForEachChild(Object *group, Visit visit) {
    ULONG list = 0;
    if (!kel::DoMethod(group, OM_GET, KELA_Group_ChildList, &list) || !list) return;
    APTR cursor = reinterpret_cast<List *>(list)->lh_Head;
    while (Object *child = static_cast<Object *>(IIntuition->NextObject(&cursor))) visit(child);
}

// The class pointer is compared exactly, so a subclass of these three still gets its Show and Hide
// methods, while their direct instances skip them.
bool DrawsItself(Object *obj) {
    KELP_Class *cl = KEL_OBJCLASS(obj);
    return cl != RectangleClass && cl != TextClass && cl != ImageClass;
}

// An object's own Layout method runs if it is floating or has the layout flag. Otherwise the
// message goes straight to the Area class, so an override in a subclass without either flag is not
// called.
ULONG AreaLayout(Object *obj, const ULONG *msg) {
    if (Area(obj)->mad_Flags2 & (KELADF2_FLOATING | KELADF2_LAYOUTFLAG))
        return kel::DoMethodA(obj, reinterpret_cast<Msg>(const_cast<ULONG *>(msg)));
    return AreaClass->cl_Dispatcher.h_Entry(&AreaClass->cl_Dispatcher, obj, const_cast<ULONG *>(msg));
}

// The fixed size of one direction: a number, or a text measured with the object's font.
void FixSize(Object *obj, ULONG value, bool isText, bool heightHalf, LONG sub, WORD *min, WORD *max) {
    // Zero means that no size was fixed, and the limits stay as the object gave them.
    if (!value) return;
    KEL_AreaData *a = Area(obj);
    LONG size = LONG(value);
    if (isText) {
        ULONG dim = KELP_TextDimA(a->mad_RenderInfo, a->mad_Font, reinterpret_cast<CONST_STRPTR>(value), -1, nullptr,
                                  nullptr);
        // Both measures come in one long, height in the upper word and width in the lower:
        // 0x000D0040 is 13 high and 64 wide.
        size = LONG(heightHalf ? dim >> 16 : dim & 0xffff);
    }
    size += sub;
    // As a maximum the size can lower the upper limit but leaves the minimum alone: with limits 20
    // to 100, a size of 60 gives 20 to 60.
    if (a->mad_Flags & KELADF_SIZESAREMAXIMA) {
        if (size < *max) *max = WORD(size);
        return;
    }
    // The object's own limits win over the requested size: with limits 20 to 100, a request for 10
    // becomes 20 and one for 150 becomes 100. Both limits then take that value, so the object can
    // no longer be resized in this direction.
    if (size < *min) size = *min;
    if (size > *max) size = *max;
    *min = *max = WORD(size);
}

// Children hold absolute positions, not offsets from their group, so the whole tree has to move
// with it. The top is kept twice, as a word and as a long, and both must shift alike.
void OffsetTree(Object *obj, LONG dx, LONG dy) {
    KEL_AreaData *a = Area(obj);
    a->mad_Left = WORD(a->mad_Left + dx);
    a->mad_Top = WORD(a->mad_Top + dy);
    a->mad_Top32 += dy;
    if (IsGroup(obj)) ForEachChild(obj, [&](Object *child) { OffsetTree(child, dx, dy); });
}

// An object outside an application may be drawn from any task; inside one, the task must be the
// one that the application's port signals.
bool OnOwnersTask(Object *obj) {
    Object *app = kel::ApplicationOf(obj);
    if (!app) return true;
    // The application's message port is the first word of its instance data.
    auto *port = *reinterpret_cast<MsgPort **>(reinterpret_cast<UBYTE *>(app) + sizeof(KEL_NotifyData));
    return port && port->mp_SigTask == IExec->FindTask(nullptr);
}

bool IsActiveObject(Object *obj) {
    KEL_RenderInfo *ri = Area(obj)->mad_RenderInfo;
    ULONG active = 0;
    return ri && ri->WindowObject && kel::DoMethod(ri->WindowObject, OM_GET, KELA_Window_ActiveObject, &active) &&
           active == reinterpret_cast<ULONG>(obj);
}

// Finds whose buffer to draw through: the nearest object, from this one upwards, that already has
// one. Failing that, the object itself qualifies if it wants double buffering and this is an
// update or partial draw. Null means drawing straight to the window.
Object *BufferOwner(Object *obj) {
    for (Object *o = obj; o; o = Parent(o))
        if (Area(o)->mad_RenderBuffer) return o;
    KEL_AreaData *a = Area(obj);
    if ((a->mad_Flags & (KELADF_DRAWUPDATE | KELADF_DRAWPARTIAL)) && (a->mad_Flags2 & KELADF2_DOUBLEBUFFER)) return obj;
    return nullptr;
}

// Draws the object into its owner's buffer and copies what it drew to the window; false
// when no buffer could be had.
bool DrawBuffered(Object *obj, Object *top, Object *owner) {
    KEL_AreaData *a = Area(obj), *o = Area(owner);
    KEL_RenderInfo *buffer = KELP_GetKRIBuffer(&o->mad_RenderBuffer, owner, o->mad_Width, o->mad_Height,
                                               o->mad_Flags2 & KELADF2_DOUBLEBUFFEROPTION);
    if (!buffer) return false;
    // The origin is refreshed when the owner itself draws, as it may have moved since the last
    // time. Descendants drawing into the same buffer rely on the origin stored here.
    if (buffer->BufferOwner == obj) {
        buffer->BufferLeft = o->mad_Left;
        buffer->BufferTop = o->mad_Top;
    }
    // The object is made to believe that it lives in the buffer: its position becomes relative to
    // the buffer's origin and its render info is swapped. With the origin at 100,50, an object at
    // 110,60 draws at 10,10. All four fields must be put back before the copy, which needs window
    // coordinates.
    KEL_RenderInfo *saved = a->mad_RenderInfo;
    a->mad_Left = WORD(a->mad_Left - buffer->BufferLeft);
    a->mad_Top = WORD(a->mad_Top - buffer->BufferTop);
    a->mad_Top32 -= buffer->BufferTop;
    a->mad_RenderInfo = buffer;
    kel::DoMethod(obj, KELM_Area_Draw, 0);
    a->mad_RenderInfo = saved;
    a->mad_Left = WORD(a->mad_Left + buffer->BufferLeft);
    a->mad_Top = WORD(a->mad_Top + buffer->BufferTop);
    a->mad_Top32 += buffer->BufferTop;
    // One copy per drawing pass is enough: the object the pass started with makes it, or the
    // buffer's owner if no start was given. Objects nested below just add to the buffer.
    if (obj == top || (!top && obj == owner)) {
        LONG x = a->mad_Left, y = a->mad_Top, w = a->mad_Width, h = a->mad_Height;
        // Without a complete draw the frame was not redrawn, so the copy is limited to the inside.
        // A width of 100 with 4 added on the left and 8 subtracted copies 92 pixels, starting 4
        // further right.
        if (!(a->mad_Flags & KELADF_DRAWCOMPLETE)) {
            x += a->mad_AddLeft;
            y += a->mad_AddTop;
            w -= a->mad_SubWidth;
            h -= a->mad_SubHeight;
        }
        IGraphics->ClipBlit(buffer->RastPort, WORD(x - buffer->BufferLeft), WORD(y - buffer->BufferTop),
                            saved->RastPort, WORD(x), WORD(y), WORD(w), WORD(h), 0xc0);
    }
    return true;
}

void DrawFocusMark(Object *obj) {
    KEL_AreaData *a = Area(obj);
    if (a->mad_Width <= 0 || a->mad_Height <= 0) return;
    RastPort *rp = a->mad_RenderInfo->RastPort;
    // The mark runs one pixel outside the object on each side: left 10 and width 20 give lines at
    // 9 and 30.
    const WORD l = WORD(a->mad_Left - 1), t = WORD(a->mad_Top - 1), r = WORD(a->mad_Left + a->mad_Width),
               b = WORD(a->mad_Top + a->mad_Height);
    IGraphics->SetAPen(rp, a->mad_RenderInfo->FocusPen & 0xff);
    IGraphics->Move(rp, l, t);
    IGraphics->Draw(rp, r, t);
    IGraphics->Draw(rp, r, b);
    IGraphics->Draw(rp, l, b);
    IGraphics->Draw(rp, l, t);
}

// ---- clipping ----

Layer *ClipLayer(KEL_RenderInfo *ri) { return ri->Window ? ri->Window->WLayer : ri->RastPort ? ri->RastPort->Layer : nullptr; }

// Installs a region with the window's refresh and layer-info bracketing.
Region *Install(KEL_RenderInfo *ri, Layer *layer, Region *region) {
    Window *w = ri->Window;
    // A clip region must not be changed between BeginRefresh and EndRefresh. A running refresh is
    // therefore suspended, with FALSE so that its damage is kept, and taken up again once the new
    // region is in place.
    const bool refreshing = w && (ri->Flags & KELRIF_REFRESHING);
    const bool lockInfo = w && !(w->Flags & WFLG_SIMPLE_REFRESH);
    if (refreshing) IIntuition->EndRefresh(w, FALSE);
    if (lockInfo) ILayers->LockLayerInfo(&w->WScreen->LayerInfo);
    Region *old = ILayers->InstallClipRegion(layer, region);
    if (lockInfo) ILayers->UnlockLayerInfo(&w->WScreen->LayerInfo);
    if (refreshing) IIntuition->BeginRefresh(w);
    return old;
}

// ---- event flags ----

ULONG OwnFlags(Object *obj) {
    ULONG *own = GroupOwnEventFlags(obj);
    return own ? *own : 0;
}

void RecalcIfNeeded(Object *obj, ULONG flags) {
    // Just the root is asked for the window, so flags set while the tree is not set up cause no
    // recalculation.
    if (!(flags & ~kAlwaysReceived)) return;
    Object *root = obj;
    while (Parent(root)) root = Parent(root);
    KEL_RenderInfo *ri = Area(root)->mad_RenderInfo;
    if (ri && ri->Window && ri->WindowObject) WindowRecalcSignals(ri->WindowObject);
}

} // namespace

BOOL KELP_Setup(Object *obj, KEL_RenderInfo *ri) {
    // The render info is stored first so that the setup method can already use it, and is taken
    // back if setup fails.
    Area(obj)->mad_RenderInfo = ri;
    if (kel::DoMethod(obj, KELM_Area_Setup, ri)) return TRUE;
    Area(obj)->mad_RenderInfo = nullptr;
    return FALSE;
}

ULONG KELP_Cleanup(Object *obj) {
    // The method runs while the render info is still there, because it may need it to give
    // resources back.
    kel::DoMethod(obj, KELM_Area_Cleanup);
    Area(obj)->mad_Flags2 &= ~ULONG(KELADF2_LAIDOUT);
    Area(obj)->mad_RenderInfo = nullptr;
    return 0;
}

ULONG KELP_AskMinMax(Object *obj) {
    kel::DoMethod(obj, KELM_Area_AskMinMax, 0);
    KEL_AreaData *a = Area(obj);
    KEL_MinMax &mm = a->mad_MinMax;
    FixSize(obj, a->mad_WidthValue, a->mad_Flags & KELADF_WIDTHTEXT, false, a->mad_SubWidth, &mm.MinWidth, &mm.MaxWidth);
    FixSize(obj, a->mad_HeightValue, a->mad_Flags & KELADF_HEIGHTTEXT, true, a->mad_SubHeight, &mm.MinHeight,
            &mm.MaxHeight);
    // Fixing a size can lift the minimum above the default: a default of 50 with a fixed width of
    // 80 has to become 80.
    if (mm.DefWidth < mm.MinWidth) mm.DefWidth = mm.MinWidth;
    if (mm.DefHeight < mm.MinHeight) mm.DefHeight = mm.MinHeight;
    return 0;
}

BOOL KEL_LayoutObj(Object *obj, LONG left, LONG top, LONG width, LONG height, ULONG flags) {
    const ULONG msg[] = {KELM_Area_Layout, ULONG(left), ULONG(top), ULONG(width), ULONG(height), flags};
    KEL_AreaData *a = Area(obj);
    if (IsGroup(obj) && (a->mad_Flags2 & KELADF2_LAYOUTFLAG)) kel::DoMethod(obj, KELM_Area_AdjustLayout2, 0);
    // Each failed layout lets the object adjust itself, told the number of the attempt, and is
    // then retried with the same box. The loop ends when the object has nothing left to adjust or
    // after 998 attempts. Attempt 0 above is the preparation of a group before its first try.
    for (int attempt = 1;; attempt++) {
        if (AreaLayout(obj, msg)) {
            a->mad_Flags2 |= KELADF2_LAIDOUT;
            return TRUE;
        }
        if (!kel::DoMethod(obj, KELM_Area_AdjustLayout2, attempt) || attempt == kMaxAdjustments) return FALSE;
    }
}

BOOL KEL_Layout(Object *obj, LONG left, LONG top, LONG width, LONG height, ULONG flags) {
    // Callers give positions relative to the inside of the parent; the layout itself works with
    // absolute ones. A root object's position is taken as it is.
    if (Object *parent = Parent(obj)) {
        left += Area(parent)->mad_Left + Area(parent)->mad_AddLeft;
        top += Area(parent)->mad_Top + Area(parent)->mad_AddTop;
    }
    return KEL_LayoutObj(obj, left, top, width, height, flags);
}

void KEL_Offset(Object *obj, LONG dx, LONG dy) {
    if (dx || dy) OffsetTree(obj, dx, dy);
}

BOOL KELP_ShowClipped(Object *obj, const LONG *rect) {
    KEL_AreaData *a = Area(obj);
    if (!a->mad_SetupMark) return FALSE;
    LONG visible[4];
    // Without a given rectangle, an object inside a virtual group is tested against what its
    // parent can show. Rectangles here are left, top, right, bottom, with the last two inclusive.
    if (!rect && (a->mad_Flags & KELADF_INVIRTUALGROUP) && Parent(obj)) {
        VirtualRectFrom(Parent(obj), visible);
        rect = visible;
    }
    a->mad_Flags &= ~ULONG(KELADF_CLIPPED);
    if (rect) {
        // The long top is used because a position inside a virtual group may not fit a word.
        // Against a rectangle from 0 to 99, an object at left 90 and 20 wide ends at 109 and is
        // marked clipped; one at left 100 is not shown at all.
        const LONG right = a->mad_Left + a->mad_Width - 1, bottom = a->mad_Top32 + a->mad_Height - 1;
        if (right < rect[0] || rect[2] < a->mad_Left || bottom < rect[1] || a->mad_Top32 > rect[3]) return FALSE;
        if (a->mad_Left < rect[0] || right > rect[2] || a->mad_Top32 < rect[1] || bottom > rect[3])
            a->mad_Flags |= KELADF_CLIPPED;
    }
    if (DrawsItself(obj) && !kel::DoMethod(obj, KELM_Area_Show, rect)) return FALSE;
    a->mad_Flags |= KELADF_SHOWN;
    return TRUE;
}

BOOL KEL_Show(Object *obj) { return KELP_ShowClipped(obj, nullptr); }

BOOL KEL_Hide(Object *obj) {
    KEL_AreaData *a = Area(obj);
    if (!(a->mad_Flags & KELADF_SHOWN)) return FALSE;
    if (DrawsItself(obj)) kel::DoMethod(obj, KELM_Area_Hide);
    a->mad_Flags &= ~ULONG(KELADF_SHOWN);
    Object *win = a->mad_RenderInfo ? a->mad_RenderInfo->WindowObject : nullptr;
    if (win && WindowBubbleBelongsTo(win, obj)) kel::DoMethod(win, KELM_Window_HideBubble);
    return FALSE;
}

void KELP_Draw(Object *obj, Object *top) {
    KEL_AreaData *a = Area(obj);
    // The focus mark is drawn last, directly in the window: it lies outside the object's box,
    // which is all that the buffer copy covers.
    const bool mark = (a->mad_Flags & KELADF_DRAWACTIVITY) && !(a->mad_Flags & KELADF_OWNACTIVESTATE) && IsActiveObject(obj);
    Object *owner = BufferOwner(obj);
    if (!owner || !DrawBuffered(obj, top, owner)) kel::DoMethod(obj, KELM_Area_Draw, 0);
    if (mark) DrawFocusMark(obj);
}

void KEL_Redraw(Object *obj, ULONG drawflags) {
    if (!obj || !(Area(obj)->mad_Flags & KELADF_SHOWN) || !OnOwnersTask(obj)) return;
    KEL_AreaData *a = Area(obj);
    // Old draw requests are replaced, not added to, so the object's draw method sees just the
    // reason for this redraw.
    a->mad_Flags = (a->mad_Flags & ~ULONG(KELADF_DRAWREQUESTS)) | drawflags;
    const ULONG climb = KELADF_INVIRTUALGROUP | KELADF_CLIPPED;
    Object *start = obj;
    // A clipped object in a virtual group cannot draw itself without crossing the group's edge, so
    // drawing starts at the parent, and higher still while that is clipped too. The parents passed
    // are marked as drawing for a child, whose own request stays set for them to find.
    for (Object *o = obj; Parent(o) && (Area(o)->mad_Flags & climb) == climb; o = Parent(o)) {
        start = Parent(o);
        Area(start)->mad_Flags = (Area(start)->mad_Flags & ~ULONG(KELADF_DRAWREQUESTS)) | KELADF_DRAWPASSEDUP;
    }
    KELP_Draw(start, start);
}

ULONG KELP_Recalc(Object *obj) {
    KEL_RenderInfo *ri = Area(obj)->mad_RenderInfo;
    if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_Recalc);
    return 0;
}

APTR KEL_AddClipRegion(KEL_RenderInfo *ri, Region *region) {
    Layer *layer = ClipLayer(ri);
    // On failure the region still belongs to the caller; once pushed, it belongs to the stack and
    // is disposed of on removal.
    if (!layer || !region || ri->ClipDepth >= KEL_RENDERINFO_CLIPDEPTH) return reinterpret_cast<APTR>(kClipNone);
    // Nested clips can only narrow: the new region is cut in place to the one around it.
    if (ri->ClipDepth > 0) IGraphics->AndRegionRegion(ri->ClipStack[ri->ClipDepth - 1], region);
    Region *old = Install(ri, layer, region);
    ri->ClipStack[ri->ClipDepth++] = region;
    return old;
}

void KEL_RemoveClipRegion(KEL_RenderInfo *ri, APTR handle) {
    Layer *layer = ClipLayer(ri);
    // The handle is checked just for the failure value, and the topmost region is what goes, so
    // removals must mirror the additions in reverse order.
    if (handle == reinterpret_cast<APTR>(kClipNone) || !layer || ri->ClipDepth <= 0) return;
    Region *removed = ri->ClipStack[--ri->ClipDepth];
    // The enclosing region, or none, is installed before the old one is freed, as the layer uses
    // the region until then.
    Install(ri, layer, ri->ClipDepth ? ri->ClipStack[ri->ClipDepth - 1] : nullptr);
    ri->ClipStack[ri->ClipDepth] = nullptr;
    if (removed) IGraphics->DisposeRegion(removed);
}

void KEL_RemoveClipping(KEL_RenderInfo *ri, APTR handle) { KEL_RemoveClipRegion(ri, handle); }

APTR KEL_AddClipping(KEL_RenderInfo *ri, WORD left, WORD top, WORD width, WORD height) {
    const APTR none = reinterpret_cast<APTR>(kClipNone);
    // A box larger than 9999 both ways counts as no clipping at all.
    if (width > 9999 && height > 9999) return none;
    const Rectangle box = {left, top, WORD(left + width - 1), WORD(top + height - 1)};
    if (ri->ClipDepth > 0) {
        const Rectangle &b = ri->ClipStack[ri->ClipDepth - 1]->bounds;
        // A box that encloses the current clip would change nothing: with a clip from 10 to 50
        // both ways, a box from 0 to 100 adds no level.
        if (box.MinX <= b.MinX && b.MaxX <= box.MaxX && box.MinY <= b.MinY && b.MaxY <= box.MaxY) return none;
    }
    Region *region = IGraphics->NewRegion();
    if (!region) return none;
    if (!IGraphics->OrRectRegion(region, &box)) {
        IGraphics->DisposeRegion(region);
        return none;
    }
    const int depth = ri->ClipDepth;
    APTR handle = KEL_AddClipRegion(ri, region);
    // An unchanged depth shows that the region was not taken over, so it has to be freed here.
    if (ri->ClipDepth == depth) {
        IGraphics->DisposeRegion(region);
        return none;
    }
    return handle;
}

BOOL KEL_BeginRefresh(KEL_RenderInfo *ri, ULONG) {
    Window *w = ri->Window;
    // A refresh starts for a damaged simple-refresh window, and not inside another one. TRUE
    // obliges the caller to call KEL_EndRefresh, since the layer info stays locked until then.
    if (!w || !(w->Flags & WFLG_SIMPLE_REFRESH) || !(w->WLayer->Flags & LAYERREFRESH) ||
        (ri->Flags & KELRIF_REFRESHING))
        return FALSE;
    ri->Flags |= KELRIF_REFRESHING;
    ILayers->LockLayerInfo(&w->WScreen->LayerInfo);
    IIntuition->BeginRefresh(w);
    return TRUE;
}

void KEL_EndRefresh(KEL_RenderInfo *ri, ULONG) {
    Window *w = ri->Window;
    if (!w) return;
    // Call this only after KEL_BeginRefresh returned TRUE: it ends the update and gives up the
    // lock without checking that either was begun.
    IIntuition->EndRefresh(w, TRUE);
    ILayers->UnlockLayerInfo(&w->WScreen->LayerInfo);
    ri->Flags &= ~ULONG(KELRIF_REFRESHING);
}

LONG KELP_ScrollRaster(RastPort *rp, LONG dx, LONG dy, LONG left, LONG top, LONG right, LONG bottom) {
    const WORD width = WORD(right - left + 1), height = WORD(bottom - top + 1);
    if (width <= 0) return -1;
    if (height <= 0) return -2;
    if (!dx && !dy) return 0;
    const LONG ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    // A positive distance moves the picture left or up. For columns 0 to 99 and dx 10, 90 columns
    // are copied from 10 to 0; for dx -10, from 0 to 10. A shift as large as the area leaves
    // nothing to copy.
    if (width > ax && height > ay)
        IGraphics->ClipBlit(rp, WORD(dx >= 0 ? left + dx : left), WORD(dy >= 0 ? top + dy : top), rp,
                            WORD(dx >= 0 ? left : left - dx), WORD(dy >= 0 ? top : top - dy), WORD(width - ax),
                            WORD(height - ay), 0xc0);
    Layer *layer = rp->Layer;
    if (layer && (layer->Flags & LAYERSIMPLE)) {
        ILayers->LockLayer(0, layer);
        bool damaged = layer->DamageList && layer->DamageList->RegionRectangle;
        bool contained = false;
        // Clip rectangles are in screen coordinates, so the area is shifted by the layer's origin
        // before the comparison.
        const LONG l = left + layer->bounds.MinX, t = top + layer->bounds.MinY;
        const LONG r = right + layer->bounds.MinX, b = bottom + layer->bounds.MinY;
        for (ClipRect *cr = layer->ClipRect; cr && !contained; cr = cr->Next)
            contained = cr->bounds.MinX <= l && r <= cr->bounds.MaxX && cr->bounds.MinY <= t && b <= cr->bounds.MaxY;
        ILayers->UnlockLayer(layer);
        if (damaged || !contained) {
            // With a zero mask ScrollRaster writes no pixels but still moves the layer's damage
            // along with the picture. That matters when damage is pending or the area is not
            // within a single clip rectangle, where parts of the source may have been hidden.
            const UBYTE mask = rp->Mask;
            rp->Mask = 0;
            IGraphics->ScrollRaster(rp, WORD(dx), WORD(dy), WORD(left), WORD(top), WORD(right), WORD(bottom));
            rp->Mask = mask;
        }
    }
    return 1;
}

void KEL_RequestIDCMP(Object *obj, ULONG flags) {
    Area(obj)->mad_InputClasses |= flags;
    // A group keeps its own wishes apart from the combined set, which also holds those of its
    // children; otherwise a later reject could not tell them apart.
    if (IsGroup(obj))
        if (ULONG *own = GroupOwnEventFlags(obj)) *own |= flags;
    for (Object *o = Parent(obj); o; o = Parent(o)) Area(o)->mad_InputClasses |= flags;
    RecalcIfNeeded(obj, flags);
}

void KEL_RejectIDCMP(Object *obj, ULONG flags) {
    Area(obj)->mad_InputClasses &= ~flags;
    if (IsGroup(obj))
        if (ULONG *own = GroupOwnEventFlags(obj)) *own &= ~flags;
    // Going upwards, a parent loses a flag unless it wants it itself or a child still does.
    // Looking at direct children is enough, since their sets include their descendants. The order
    // matters: each level reads sets already corrected below it.
    for (Object *o = Parent(obj); o; o = Parent(o)) {
        ULONG kept = OwnFlags(o);
        ForEachChild(o, [&](Object *child) { kept |= Area(child)->mad_InputClasses | OwnFlags(child); });
        // Flags not being rejected stay untouched: a set of 7, rejecting 3 while 2 is still
        // wanted, becomes 4 | 2 = 6.
        Area(o)->mad_InputClasses = (Area(o)->mad_InputClasses & ~flags) | (kept & flags & Area(o)->mad_InputClasses);
    }
    RecalcIfNeeded(obj, flags);
}
