// A window's size limits from its object tree, its size and position from the geometry
// attributes (pixels or symbolic values), the geometry remembered under its window ID,
// and the re-fitting of an open window when its contents change.
#include "classes/window/window.h"
#include "classes/application/application.h"
#include <kel/dataspace.h>
#include <graphics/displayinfo.h>
#include <intuition/gui.h>
#include <intuition/imageclass.h>
#include <proto/intuition.h>
#include <proto/graphics.h>
#include <utility>
#include <kel/ids/application.h>
#include <kel/ids/window.h>

using namespace kel::window;

namespace {

// The window position record kept per window ID, 40 bytes, big-endian as the machine is.
TAVRO_PACK_BEGIN
struct WindowPositionRecord {
    WORD left, top, width, height;             // +0 the window box
    WORD altLeft, altTop, altWidth, altHeight; // +8 the alternate (zoom) box
    UBYTE zero[12];                            // +16
    ULONG menuPosition;                        // +28
    WORD active;                               // +32
    WORD zoomed;                               // +34
    ULONG transparency;                        // +36
};
TAVRO_PACK_END
static_assert(sizeof(WindowPositionRecord) == 40, "the window position record is 40 bytes");

// CalcSizes deals with kMinimumRatio before it calls Dimension, which would otherwise take -1000
// for a plain 1000 pixels. kDefaultSize is left to Dimension.
constexpr LONG kDefaultSize = -1001, kMinimumRatio = -1000;
constexpr LONG kSizeImageWidth = 18, kSizeImageHeight = 10;

bool HasTitleBar(WindowData *d, bool sizeNeeded) {
    return d->dragBar || d->title || d->depthGadget || d->closeGadget || sizeNeeded;
}

LONG FontHeight(struct Screen *s) { return s->Font ? s->Font->ta_YSize : s->RastPort.TxHeight; }

// A pixel value from a symbolic dimension, limited to [min, max].
LONG Dimension(LONG d, LONG screenSize, LONG min, LONG max, LONG def, LONG visible) {
    LONG v;
    // With min 100 and max 500, -50 gives 100 + 50 * 400 / 100 = 300. The next band takes a share
    // of the visible area (-150 is half of it) and the one after that a share of the screen (-250
    // is half). Zero falls into the first band and yields min; -400 lies below the bands and means
    // 400 pixels.
    if (d == kDefaultSize) v = def;
    else if (d > 0) v = d;
    else if (d >= -100) v = min + (-d) * (max - min) / 100;
    else if (d >= -200) v = (-d - 100) * visible / 100;
    else if (d >= -300) v = (-d - 200) * screenSize / 100;
    else v = -d;
    return v < min ? min : v > max ? max : v;
}

struct Visible {
    LONG left, top, width, height;
};

// A reference window, when given, replaces the visible part of the screen, so CalcSizes centres in
// it and takes visible shares of its size.
Visible VisibleArea(struct Screen *s, Object *refWindow) {
    if (refWindow) {
        ULONG l = 0, t = 0, w = 0, h = 0;
        IIntuition->GetAttr(KELA_Window_LeftEdge, refWindow, &l);
        IIntuition->GetAttr(KELA_Window_TopEdge, refWindow, &t);
        IIntuition->GetAttr(KELA_Window_Width, refWindow, &w);
        IIntuition->GetAttr(KELA_Window_Height, refWindow, &h);
        return {LONG(l), LONG(t), LONG(w), LONG(h)};
    }
    Visible whole{0, 0, s->Width, s->Height};
    const ULONG mode = IGraphics->GetVPModeID(&s->ViewPort);
    if (mode == INVALID_ID) return whole;
    DimensionInfo dims{};
    if (!IGraphics->GetDisplayInfoData(nullptr, &dims, sizeof dims, DTAG_DIMS, mode)) return whole;
    // The overscan rectangle has inclusive ends, so a MaxX of 639 means a width of 640.
    Visible v{0, 0, dims.TxtOScan.MaxX + 1, dims.TxtOScan.MaxY + 1};
    // A screen larger than its display can be scrolled. The magnitude of its offset is where the
    // visible part begins: a LeftEdge of -200 gives left 200.
    if (s->Width > v.width) v.left = s->LeftEdge < 0 ? -s->LeftEdge : s->LeftEdge;
    if (s->Height > v.height) v.top = s->TopEdge < 0 ? -s->TopEdge : s->TopEdge;
    return v;
}

// A record read from a settings file may be cut short: only a whole one counts.
WindowPositionRecord *FindRecord(Object *positions, ULONG id) {
    // The pointer leads into the stored record itself: SaveWindowInfo and TakeRemembered change
    // fields through it and add nothing back afterwards.
    auto *r = reinterpret_cast<WindowPositionRecord *>(kel::DoMethod(positions, KELM_Dataspace_Find, id));
    return r && KEL_DSDataLength(r) >= sizeof *r ? r : nullptr;
}

} // namespace

namespace kel::window {

Object *WindowPositions(Object *win) {
    Object *app = kel::ApplicationOf(win);
    if (!app) return nullptr;
    // AppData fits only an object whose class descends from ApplicationClass, so the class chain
    // is climbed before the instance data is read.
    for (KELP_Class *c = OCLASS(app); c; c = c->cl_Super)
        if (c == ApplicationClass) return AppData(app)->windowData;
    return nullptr;
}

// The image is created just to be measured and is disposed of again at once. Without a render
// info, or when NewObject fails, the two constants stand.
void SizeImageSize(KEL_RenderInfo *ri, LONG *width, LONG *height) {
    *width = kSizeImageWidth;
    *height = kSizeImageHeight;
    if (!ri) return;
    auto *image = static_cast<Image *>(IIntuition->NewObject(
        nullptr, SYSICLASS, SYSIA_Which, SIZEIMAGE, SYSIA_Size,
        (ri->Screen->Flags & SCREENHIRES) ? SYSISIZE_MEDRES : SYSISIZE_LOWRES, SYSIA_DrawInfo, ri->DrawInfo, TAG_DONE));
    if (!image) return;
    *width = image->Width;
    *height = image->Height;
    IIntuition->DisposeObject(image);
}

// The result is relative to the window's corner, not the screen's. A window 300 wide with borders
// of 4 and 18 leaves 278 for the contents.
void InnerBox(struct Window *w, LONG *left, LONG *top, LONG *width, LONG *height) {
    *left = w->BorderLeft;
    *top = w->BorderTop;
    *width = w->Width - w->BorderLeft - w->BorderRight;
    *height = w->Height - w->BorderTop - w->BorderBottom;
}

// Fills the limits for the whole window, frame included. A null start measures the whole tree;
// otherwise the walk begins at start and climbs. The result is false when a minimum exceeds its
// maximum once the screen has capped the latter, but the limits are written in that case too.
bool CalcMinMax(Object *win, KEL_MinMax *limits, Object *start) {
    WindowData *d = WinData(win);
    // New limits may lead to a new layout, which can put another object under a resting pointer.
    // The flag makes TrackPointer look again although the coordinates are unchanged.
    d->forceRetrack = true;
    if (!start) {
        KELP_AskMinMax(d->rootGroup);
    } else {
        for (Object *o = start; o; o = KEL_NOTIFYDATA(o)->nd_Parent) {
            // This must be a copy: KELP_AskMinMax updates the same field, which the reference
            // below then reads. Once an object's limits come out unchanged, its ancestors have
            // nothing new to add up and the climb ends.
            const KEL_MinMax before = KEL_AREADATA(o)->mad_MinMax;
            KELP_AskMinMax(o);
            const KEL_MinMax &after = KEL_AREADATA(o)->mad_MinMax;
            if (before.MinWidth == after.MinWidth && before.MinHeight == after.MinHeight &&
                before.MaxWidth == after.MaxWidth && before.MaxHeight == after.MaxHeight &&
                before.DefWidth == after.DefWidth && before.DefHeight == after.DefHeight)
                break;
        }
    }
    const KEL_MinMax &root = KEL_AREADATA(d->rootGroup)->mad_MinMax;
    LONG minW = root.MinWidth, minH = root.MinHeight, maxW = root.MaxWidth, maxH = root.MaxHeight;
    LONG defW = root.DefWidth, defH = root.DefHeight;
    struct Screen *s = d->ri ? d->ri->Screen : d->screen;
    auto addWidth = [&](LONG v) { minW += v, maxW += v, defW += v; };
    auto addHeight = [&](LONG v) { minH += v, maxH += v, defH += v; };
    if (!d->transparency && s) {
        struct Window *w = d->ri ? d->ri->Window : nullptr;
        // An open window is judged by the gadget it really has. Before opening, a size gadget
        // counts only if the contents can vary in at least one direction.
        const bool sizeNeeded = w ? (w->Flags & WFLG_SIZEGADGET) != 0
                                  : d->sizeGadget && (root.MinWidth != root.MaxWidth || root.MinHeight != root.MaxHeight);
        auto thickness = [&](int border, LONG fallback) {
            return d->scroller[border] ? LONG(kel::DoMethod(d->scroller[border], kScrollerThickness)) : fallback;
        };
        if (!d->borderless) {
            const LONG left = thickness(kLeftBorder, s->WBorLeft), right = thickness(kRightBorder, s->WBorRight);
            const LONG bottom = thickness(kBottomBorder, s->WBorBottom);
            LONG top = s->WBorTop;
            if (!HasTitleBar(d, sizeNeeded)) {
                // The screen's value is preset so that it stands if the query leaves the variable
                // alone.
                ULONG untitled = ULONG(s->WBorTop);
                if (d->ri) IIntuition->GetGUIAttrs(nullptr, d->ri->DrawInfo, GUIA_WindowBorderTop, &untitled, TAG_DONE);
                top = LONG(untitled);
            }
            addWidth(left + right);
            addHeight(top + bottom);
        }
        if (sizeNeeded) {
            LONG gw, gh;
            SizeImageSize(d->ri, &gw, &gh);
            // The border already counted covers part of the size image, so only the rest is added.
            // With an 18 pixel image and a right border of 4, that is 14. A scroller in the border
            // concerned has been counted by its thickness, and nothing is added then.
            if (!d->borderless) {
                gw -= s->WBorRight;
                gh -= s->WBorBottom;
            }
            if (!d->sizeRight && !d->scroller[kBottomBorder]) addHeight(gh);
            if (d->sizeRight && !d->scroller[kRightBorder]) addWidth(gw);
        }
        // This stands outside the border branch, so a borderless window with a title bar gets the
        // height too.
        if (HasTitleBar(d, sizeNeeded)) addHeight(FontHeight(s) + 1);
    }
    if (s) {
        // Only the maximum is capped. If the contents need 700 pixels on a 640 pixel screen, the
        // minimum stays 700, the maximum becomes 640 and the function answers false.
        if (maxW > s->Width) maxW = s->Width;
        if (maxH > s->Height) maxH = s->Height;
    }
    *limits = KEL_MinMax{WORD(minW), WORD(minH), WORD(maxW), WORD(maxH), WORD(defW), WORD(defH)};
    return minW <= maxW && minH <= maxH;
}

// The four values go in symbolic and come out in pixels. The size has to be settled first, because
// centred and edge-relative positions are computed from it.
void CalcSizes(LONG *left, LONG *top, LONG *width, LONG *height, const KEL_MinMax &mm, struct Screen *s,
               Object *refWindow) {
    const Visible v = VisibleArea(s, refWindow);
    LONG w, h;
    auto widthOf = [&](LONG d) { return Dimension(d, s->Width, mm.MinWidth, mm.MaxWidth, mm.DefWidth, v.width); };
    auto heightOf = [&](LONG d) { return Dimension(d, s->Height, mm.MinHeight, mm.MaxHeight, mm.DefHeight, v.height); };
    if (*width == kMinimumRatio && *height == kMinimumRatio) {
        w = mm.MinWidth;
        h = mm.MinHeight;
    } else if (*width == kMinimumRatio) {
        h = heightOf(*height);
        // The free side follows the proportions of the minimum size: with a minimum of 200 by 100,
        // a height of 300 gives a width of 600. A zero divisor falls back to the minimum.
        w = mm.MinHeight ? h * mm.MinWidth / mm.MinHeight : mm.MinWidth;
    } else if (*height == kMinimumRatio) {
        w = widthOf(*width);
        h = mm.MinWidth ? w * mm.MinHeight / mm.MinWidth : mm.MinHeight;
    } else {
        w = widthOf(*width);
        h = heightOf(*height);
    }
    // The side derived from the ratio has not passed through Dimension, so it may still lie
    // outside its limits.
    w = w < mm.MinWidth ? mm.MinWidth : w > mm.MaxWidth ? mm.MaxWidth : w;
    h = h < mm.MinHeight ? mm.MinHeight : h > mm.MaxHeight ? mm.MaxHeight : h;
    LONG l = *left, t = *top;
    // -1 centres and -2 puts the middle under the pointer. From -1000 down the value is a distance
    // from the right screen edge: -1010 leaves 10 pixels free. Other values are pixels, counted
    // from the reference window if there is one.
    if (l == -1) l = v.left + (v.width - w) / 2;
    else if (l == -2) l = s->MouseX - w / 2;
    else if (l <= -1000 && l >= -1999) l = s->Width - w - (-1000 - l);
    else if (refWindow) l += v.left;
    // As for the left edge, with one more band: -3 to -9 place the window below the screen's bar,
    // so -5 gives BarHeight + 1 + 2.
    if (t == -1) t = v.top + (v.height - h) / 2;
    else if (t == -2) t = s->MouseY - h / 2;
    else if (t <= -3 && t >= -9) t = s->BarHeight + 1 + (-3 - t) + (refWindow ? v.top : 0);
    else if (t <= -1000 && t >= -1999) t = s->Height - h - (-1000 - t);
    else if (refWindow) t += v.top;
    *left = l, *top = t, *width = w, *height = h;
}

// Does nothing unless the window is open, has an ID, wants its geometry kept and belongs to an
// application with a position store.
void SaveWindowInfo(Object *win) {
    WindowData *d = WinData(win);
    struct Window *w = d->ri ? d->ri->Window : nullptr;
    Object *positions = WindowPositions(win);
    if (!d->rememberGeometry || !d->id || !w || !positions) return;
    WindowPositionRecord *r = FindRecord(positions, d->id);
    if (!r) {
        // A short record of the same ID gives way to the longer one.
        const WindowPositionRecord fresh{};
        r = reinterpret_cast<WindowPositionRecord *>(
            kel::DoMethod(positions, KELM_Dataspace_Add, &fresh, sizeof fresh, d->id));
        if (!r) return;
    }
    const bool zoomed = w->Flags & WFLG_ZOOMED;
    // The current box goes into the half that matches the zoom state; the other half keeps what it
    // held. Indexing from the first field relies on the four WORDs being adjacent in the record.
    WORD *box = zoomed ? &r->altLeft : &r->left;
    box[0] = w->LeftEdge, box[1] = w->TopEdge, box[2] = w->Width, box[3] = w->Height;
    r->transparency = d->transparency;
    r->active = (w->Flags & WFLG_WINDOWACTIVE) ? 1 : 0;
    r->zoomed = zoomed ? 1 : 0;
    r->menuPosition = d->menuPosition;
}

// The remembered geometry for opening (window_open.cpp reads it through this).
bool TakeRemembered(Object *win, LONG box[4], LONG alt[4], ULONG *active) {
    WindowData *d = WinData(win);
    Object *positions = WindowPositions(win);
    if (!d->id || !positions) return false;
    WindowPositionRecord *r = FindRecord(positions, d->id);
    if (!r) return false;
    // A window saved while zoomed comes back with its zoomed box as the main one and the normal
    // box as the alternate. The swap happens in the store, so the flag is cleared, or a second
    // call would swap the halves back.
    if (r->zoomed) {
        for (int k = 0; k < 4; k++) std::swap((&r->left)[k], (&r->altLeft)[k]);
        r->zoomed = 0;
    }
    for (int k = 0; k < 4; k++) box[k] = (&r->left)[k], alt[k] = (&r->altLeft)[k];
    *active = ULONG(r->active);
    d->transparency = r->transparency;
    return true;
}

// Measures the whole tree again and fits the open window to it. The answer is 0 on each path.
ULONG Recalc(Object *win) {
    WindowData *d = WinData(win);
    struct Window *w = d->ri ? d->ri->Window : nullptr;
    if (!w) return 0;
    KEL_MinMax mm;
    // Limits that cannot be met are left to a close and reopen. The window pointer is stale after
    // that, hence the immediate return.
    if (!CalcMinMax(win, &mm, nullptr)) {
        CloseTheWindow(win, nullptr);
        OpenTheWindow(win, nullptr);
        return 0;
    }
    // Success means the present size fits the new limits, so no size change will be reported and
    // the contents must be laid out here.
    if (IIntuition->WindowLimits(w, mm.MinWidth, mm.MinHeight, mm.MaxWidth, mm.MaxHeight)) {
        LONG l, t, iw, ih;
        InnerBox(w, &l, &t, &iw, &ih);
        KEL_Hide(d->rootGroup);
        KEL_LayoutObj(d->rootGroup, l, t, iw, ih, 0);
        KEL_Show(d->rootGroup);
        if (!d->transparency && Config(win, 29) == 1) {
            // EraseRect takes inclusive corners, hence the extra 1 on the right and bottom.
            IGraphics->EraseRect(w->RPort, WORD(l), WORD(t), WORD(w->Width - 1 - w->BorderRight),
                                 WORD(w->Height - 1 - w->BorderBottom));
            d->ri->BackgroundDrawn = d->ri->StdImage0;
        }
        KEL_Redraw(d->rootGroup, 0x805);
        d->ri->BackgroundDrawn = KEL_ImageHandle(-1);
        return 0;
    }
    // The current size lies outside: the limits are written directly, the window is
    // sized into them, and the layout follows when the window system reports the size.
    w->MinWidth = mm.MinWidth, w->MinHeight = mm.MinHeight, w->MaxWidth = mm.MaxWidth, w->MaxHeight = mm.MaxHeight;
    IIntuition->WindowLimits(w, mm.MinWidth, mm.MinHeight, mm.MaxWidth, mm.MaxHeight);
    // Each side is moved just as far as the nearer limit: a width of 300 with a minimum of 350
    // becomes 350, while a fitting height stays.
    LONG width = w->Width < mm.MinWidth ? mm.MinWidth : w->Width > mm.MaxWidth ? mm.MaxWidth : w->Width;
    LONG height = w->Height < mm.MinHeight ? mm.MinHeight : w->Height > mm.MaxHeight ? mm.MaxHeight : w->Height;
    IIntuition->ChangeWindowBox(w, w->LeftEdge, w->TopEdge, width, height);
    return 0;
}

// Sets the limits without laying anything out. The answer is 1 only if the limits can be met and
// the window system accepts them for the current size; a window that is not open gives 0.
ULONG CalcMinMaxMethod(Object *win, Object *start) {
    WindowData *d = WinData(win);
    if (!d->ri) return 0;
    KEL_MinMax mm;
    if (!CalcMinMax(win, &mm, start)) return 0;
    struct Window *w = d->ri->Window;
    if (!w) return 0;
    return IIntuition->WindowLimits(w, mm.MinWidth, mm.MinHeight, mm.MaxWidth, mm.MaxHeight) ? 1 : 0;
}

} // namespace kel::window
