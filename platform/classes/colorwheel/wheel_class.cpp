// "colorwheel.gadget": a disc of hues round the edge and saturation out from the centre,
// with a knob the user drags; the colour's brightness is kept with it. On direct-colour
// screens the disc shows its colours; on palette screens its outline and the knob.
#include "colorwheel_private.h"
#include "hsb.h"
#include "turns.h"
#include "../gadget_support.h"
#include "../../core/tagwalk.h"
#include <graphics/clip.h>
#include <utility/hooks.h>
#include <math.h>
#include <string.h>

namespace tavro::colorwheel {
namespace {

using classes::Box;

constexpr double kTurn = 4294967296.0;
constexpr double kFull = 4294967295.0;

// The instance data of one gadget. hsb is the only copy of the colour; RGB values are converted on
// the way in and out.
struct WheelData {
    ColorWheelHSB hsb;
    Screen *screen;
    BOOL transparent;
    // Set by GM_GOACTIVE and cleared by GM_GOINACTIVE; while it is set, OM_SET and OM_UPDATE leave
    // this record alone.
    BOOL dragging;
    // Only the pointer is kept, so the hook must stay valid as long as the gadget may be drawn.
    Hook *backfill; // GA_BackFill: paints the box behind the disc in place of the background pen
};

WheelData *DataOf(IClass *cl, APTR o) { return static_cast<WheelData *>(INST_DATA(cl, o)); }
Gadget *GadgetOf(APTR o) { return static_cast<Gadget *>(o); }

struct Disc {
    double cx, cy, r;
};
// Works from pixel centres, hence the - 1, and the shorter side sets the radius: a box at x 10,
// 101 wide and 81 high, gives cx = 60 and r = 40.
Disc DiscOf(const Box &b) { return Disc{b.x + (b.w - 1) / 2.0, b.y + (b.h - 1) / 2.0, ((b.w < b.h ? b.w : b.h) - 1) / 2.0}; }

// Applies the wheel's attributes; true when the colour or the look changed.
bool SetWheelAttrs(WheelData *d, const TagItem *tags) {
    const ColorWheelHSB before = d->hsb;
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case WHEEL_Hue: d->hsb.cw_Hue = v; break;
        case WHEEL_Saturation: d->hsb.cw_Saturation = v; break;
        case WHEEL_Brightness: d->hsb.cw_Brightness = v; break;
        case WHEEL_HSB:
            // The record is copied, so the caller may reuse it; a null pointer leaves the colour
            // as it is.
            if (v) d->hsb = *reinterpret_cast<const ColorWheelHSB *>(v);
            break;
        case WHEEL_Red:
        case WHEEL_Green:
        case WHEEL_Blue: {
            ColorWheelRGB rgb;
            // One component is replaced by going through RGB and back, and tags take effect in
            // list order. White with WHEEL_Red set to 0 becomes full green and blue, so hue
            // 0x80000000 at full saturation.
            HSBToRGB(d->hsb, &rgb);
            (t->ti_Tag == WHEEL_Red ? rgb.cw_Red : t->ti_Tag == WHEEL_Green ? rgb.cw_Green : rgb.cw_Blue) = v;
            RGBToHSB(rgb, &d->hsb);
            break;
        }
        case WHEEL_RGB:
            if (v) RGBToHSB(*reinterpret_cast<const ColorWheelRGB *>(v), &d->hsb);
            break;
        case WHEEL_Screen: d->screen = reinterpret_cast<Screen *>(v); break;
        case WHEEL_Transparent: d->transparent = v != 0; break;
        case GA_BackFill: d->backfill = reinterpret_cast<Hook *>(v); break;
        default: break;
        }
    }
    return memcmp(&before, &d->hsb, sizeof(before)) != 0;
}

// False means the attribute is not the wheel's, and the dispatcher then asks the superclass.
bool GetWheelAttr(const WheelData *d, ULONG attr, ULONG *store) {
    ColorWheelRGB rgb;
    HSBToRGB(d->hsb, &rgb);
    switch (attr) {
    case WHEEL_Hue: *store = d->hsb.cw_Hue; return true;
    case WHEEL_Saturation: *store = d->hsb.cw_Saturation; return true;
    case WHEEL_Brightness: *store = d->hsb.cw_Brightness; return true;
    case WHEEL_Red: *store = rgb.cw_Red; return true;
    case WHEEL_Green: *store = rgb.cw_Green; return true;
    case WHEEL_Blue: *store = rgb.cw_Blue; return true;
    // The records are copied into the caller's record that the storage points at.
    case WHEEL_HSB: *reinterpret_cast<ColorWheelHSB *>(store) = d->hsb; return true;
    case WHEEL_RGB: *reinterpret_cast<ColorWheelRGB *>(store) = rgb; return true;
    case WHEEL_Screen: *store = reinterpret_cast<ULONG>(d->screen); return true;
    case WHEEL_Transparent: *store = d->transparent; return true;
    default: return false;
    }
}

// Hue and saturation of the point (x, y) of the window; false outside the disc.
bool ColourAt(const Disc &disc, double x, double y, ColorWheelHSB *hsb, bool clamp) {
    // Window y grows downward but TurnOf expects it upward, so dy is reversed. Only hue and
    // saturation are written; the brightness in hsb stays the caller's.
    const double dx = x - disc.cx, dy = disc.cy - y;
    double dist = sqrt(dx * dx + dy * dy);
    // A box one pixel wide or high has radius 0; leaving here avoids the division below and leaves
    // hsb untouched.
    if (disc.r <= 0.0) return false;
    // Half a pixel of tolerance keeps the rim complete: with radius 40, a distance of 40.4 still
    // counts, at full saturation, while 41 does not. With clamp the point is pulled to the rim and
    // keeps its direction.
    if (dist > disc.r + 0.5) {
        if (!clamp) return false;
        dist = disc.r;
    }
    const double turn = TurnOf(dx, dy);
    const double hue = floor(turn * kTurn + 0.5);
    // A direction just short of a full turn can round up to 2^32, which wraps to hue 0.
    hsb->cw_Hue = hue >= kTurn ? 0 : ULONG(hue);
    const double sat = dist >= disc.r ? kFull : dist / disc.r * kFull;
    // Adding 0.5 to a full saturation would pass the 32-bit range, so it is limited before the
    // conversion.
    hsb->cw_Saturation = ULONG(sat + 0.5 > kFull ? kFull : sat + 0.5);
    return true;
}

void Render(WheelData *d, Gadget *g, RastPort *rp, GadgetInfo *gi) {
    const Box b = classes::GadgetBoxOf(g, gi);
    if (b.w <= 0 || b.h <= 0) return;
    const Disc disc = DiscOf(b);
    // The hook takes precedence over transparent; without either, the background pen clears the
    // box.
    if (d->backfill) {
        // As the layers call a back-fill hook: the box on the bitmap, and where it lies in the layer.
        const Layer *l = rp->Layer;
        const LONG bx = l ? l->bounds.MinX : 0, by = l ? l->bounds.MinY : 0;
        // The rectangle's edges are inclusive. With the layer at 100 and a box at x 10, 50 wide,
        // it runs from 110 to 159, while the offset stays 10.
        BackFillMessage m{rp->Layer, {WORD(bx + b.x), WORD(by + b.y), WORD(bx + b.x + b.w - 1), WORD(by + b.y + b.h - 1)},
                          b.x, b.y};
        d->backfill->h_Entry(d->backfill, rp, &m);
    } else if (!d->transparent) {
        classes::Fill(rp, b.x, b.y, b.x + b.w - 1, b.y + b.h - 1, classes::PenOf(gi, BACKGROUNDPEN));
    }
    if (rp->BitMap && IGraphics->GetBitMapAttr(rp->BitMap, BMA_DEPTH) > 8) {
        // Direct colour: every pixel of the disc in its own colour.
        for (LONG y = b.y; y < b.y + b.h; y++)
            for (LONG x = b.x; x < b.x + b.w; x++) {
                // Starts from the current colour so that its brightness applies to the whole disc.
                ColorWheelHSB hsb = d->hsb;
                if (!ColourAt(disc, x, y, &hsb, false)) continue;
                ColorWheelRGB rgb;
                HSBToRGB(hsb, &rgb);
                // Keeps the top 8 bits of each component, so 0x80000000 becomes 0x80, under an
                // opaque alpha.
                const ULONG argb = 0xFF000000u | ((rgb.cw_Red >> 24) << 16) | ((rgb.cw_Green >> 24) << 8) | (rgb.cw_Blue >> 24);
                IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, argb, TAG_DONE);
                IGraphics->PutPixel(rp, WORD(x), WORD(y));
            }
    }
    // The pixel loop changes the drawing colour, so the pen is set after it.
    IGraphics->SetAPen(rp, classes::PenOf(gi, SHADOWPEN));
    IGraphics->SetDrMd(rp, JAM1);
    IGraphics->StrokeEllipse(rp, WORD(disc.cx + 0.5), WORD(disc.cy + 0.5), WORD(disc.r), WORD(disc.r));
    // The knob: where the colour's hue and saturation put it.
    const double dist = d->hsb.cw_Saturation / kFull * disc.r;
    double sine, cosine;
    SinCosOfTurn(d->hsb.cw_Hue / kTurn, &sine, &cosine);
    // The inverse of ColourAt, with the sine subtracted because y grows downward. For a disc at
    // (60, 50) with radius 40, a quarter turn at full saturation puts the knob at (60, 10).
    const LONG kx = LONG(floor(disc.cx + cosine * dist + 0.5)), ky = LONG(floor(disc.cy - sine * dist + 0.5));
    classes::Fill(rp, kx - 1, ky - 1, kx + 1, ky + 1, classes::PenOf(gi, TEXTPEN));
    // Both edges use the shine pen, which makes a light ring around the dark 3 by 3 centre.
    classes::Edge(rp, kx - 2, ky - 2, kx + 2, ky + 2, classes::PenOf(gi, SHINEPEN), classes::PenOf(gi, SHINEPEN));
}

// Brightness is left out because a drag changes only hue and saturation. GA_ID tells the target
// which gadget is speaking.
void NotifyColour(Object *o, WheelData *d, GadgetInfo *gi, ULONG flags) {
    TagItem tags[] = {{WHEEL_Hue, d->hsb.cw_Hue},
                      {WHEEL_Saturation, d->hsb.cw_Saturation},
                      {GA_ID, GadgetOf(o)->GadgetID},
                      {TAG_DONE, 0}};
    classes::Notify(o, gi, tags, flags);
}

// Moves the knob to the pointer (relative to the gadget box); true when the colour changed.
bool Follow(WheelData *d, Gadget *g, GadgetInfo *gi, WORD mx, WORD my) {
    const Box b = classes::GadgetBoxOf(g, gi);
    ColorWheelHSB hsb = d->hsb;
    // Clamped, so a pointer outside the disc slides the knob along the rim. If the disc has no
    // radius, the copy stays equal to the old colour and nothing counts as changed.
    ColourAt(DiscOf(b), b.x + mx, b.y + my, &hsb, true);
    const bool changed = hsb.cw_Hue != d->hsb.cw_Hue || hsb.cw_Saturation != d->hsb.cw_Saturation;
    d->hsb = hsb;
    return changed;
}

ULONG WheelDispatcher(Hook *h, APTR o, APTR m) {
    // The hook is the class's own dispatcher, which stands at the start of IClass, so its address
    // is the class's.
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW: {
        // The superclass creates the object, so the wheel's data exists only from here on and is
        // reached through made, not o.
        APTR made = reinterpret_cast<APTR>(IIntuition->DoSuperMethodA(cl, obj, msg));
        if (!made) return 0;
        WheelData *d = DataOf(cl, made);
        // Set before the tags are read, so that they can override it.
        d->hsb.cw_Brightness = 0xFFFFFFFF;
        SetWheelAttrs(d, reinterpret_cast<opSet *>(msg)->ops_AttrList);
        return reinterpret_cast<ULONG>(made);
    }
    case OM_SET:
    case OM_UPDATE: {
        auto *set = reinterpret_cast<opSet *>(msg);
        ULONG result = IIntuition->DoSuperMethodA(cl, obj, msg);
        WheelData *d = DataOf(cl, o);
        // During a drag the new values are dropped, so an update from a target cannot pull the
        // knob from under the pointer. The superclass has already had its turn.
        if (!d->dragging && SetWheelAttrs(d, set->ops_AttrList)) result = 1;
        if (result) classes::Redraw(obj, set->ops_GInfo);
        return result;
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        if (GetWheelAttr(DataOf(cl, o), get->opg_AttrID, get->opg_Storage)) return TRUE;
        return IIntuition->DoSuperMethodA(cl, obj, msg);
    }
    case GM_HITTEST: {
        auto *hit = reinterpret_cast<gpHitTest *>(msg);
        const Box b = classes::GadgetBoxOf(GadgetOf(o), hit->gpht_GInfo);
        ColorWheelHSB hsb{};
        // The mouse position is relative to the gadget box, hence the added origin. Without
        // clamping, clicks in the box's corners miss the gadget.
        return ColourAt(DiscOf(b), b.x + hit->gpht_Mouse.X, b.y + hit->gpht_Mouse.Y, &hsb, false) ? GMR_GADGETHIT
                                                                                                 : GMR_NOHIT;
    }
    case GM_RENDER: {
        auto *r = reinterpret_cast<gpRender *>(msg);
        if (r->gpr_RPort) Render(DataOf(cl, o), GadgetOf(o), r->gpr_RPort, r->gpr_GInfo);
        return 1;
    }
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        auto *in = reinterpret_cast<gpInput *>(msg);
        WheelData *d = DataOf(cl, o);
        InputEvent *ie = in->gpi_IEvent;
        // Without an event there is no button press behind the activation, so it is declined; a
        // gadget already active just stays so.
        if (!ie) return msg->MethodID == GM_GOACTIVE ? GMR_NOREUSE : GMR_MEACTIVE;
        if (msg->MethodID == GM_GOACTIVE) {
            if (ie->ie_Class != IECLASS_RAWMOUSE || ie->ie_Code != IECODE_LBUTTON) return GMR_NOREUSE;
            // Set before the first step, so that updates set off by its notice already find the
            // drag under way.
            d->dragging = TRUE;
        } else if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == IECODE_RBUTTON) {
            return GMR_NOREUSE; // the menu button ends it where it is
        }
        // The press itself takes this path too, so the knob jumps to the pointer before any
        // movement.
        const bool changed = Follow(d, GadgetOf(o), in->gpi_GInfo, in->gpi_Mouse.X, in->gpi_Mouse.Y);
        // Redraws and sends an interim notice only on a change, but sends the final one on release
        // even when the last step changed nothing.
        return classes::FinishDragStep(obj, ie, in->gpi_GInfo, changed,
                                       [&](ULONG flags) { NotifyColour(obj, d, in->gpi_GInfo, flags); });
    }
    case GM_GOINACTIVE:
        // Cleared here rather than on release, so a drag ended by the menu button is covered as
        // well.
        DataOf(cl, o)->dragging = FALSE;
        return 0;
    default:
        return IIntuition->DoSuperMethodA(cl, obj, msg);
    }
}

} // namespace

// The instance size must be that of WheelData, as DataOf casts the instance memory to it.
IClass *MakeWheelClass() { return classes::MakePublicGadgetClass(COLORWHEELCLASS, sizeof(WheelData), WheelDispatcher); }

} // namespace tavro::colorwheel
