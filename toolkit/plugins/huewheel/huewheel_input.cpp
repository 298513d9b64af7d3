// The chooser's input: the cursor keys step the hue, the pointer picks on the ring, in the
// triangle or disc and on the bars, Shift and Control hold saturation or value.
#include "huewheel.h"
#include <intuition/intuition.h>
#include <math.h>
#include <kel/ids/looks.h>

namespace kel::huewheel {
namespace {

// Turns keys and pointer positions into attribute changes on the chooser. HandleEvent sorts the
// events and keeps the qualifiers; HandleMouse finds the zone under the pointer and, on a press or
// during a drag, converts the position to channel values for that zone. Zone and dragging carry
// the state between events: a drag stays with the zone where it began until a button event or the
// pointer leaving clears both. Values are sent with SetAttrs, so limits, linking and redrawing are
// left to the code that handles the attributes.
constexpr double kPi = 3.14159265358979323846;
constexpr UWORD kSelectDown = 0x68;
constexpr ULONG kPointerLeft = 0x80000;
constexpr LONG kShift = 0x3, kControl = 0x8;

struct HueSat {
    double hue, saturation;
    bool inside, ring;
};

// Works from the centre with y pointing up. Hue is the clockwise angle from the top as a share of
// a turn, so a point straight to the right gives 0.25. Saturation is the distance over the inner
// radius, at most 1. The edge at the inner radius belongs to the ring, so inside and ring are not
// both true.
HueSat CalcHueSat(const HuewheelData *d, LONG x, LONG y) {
    const double dx = x - d->cx, up = d->cy - y, d2 = dx * dx + up * up;
    const double r = InnerRadius(d), R = d->radius;
    HueSat out;
    out.hue = AngleFromUp(dx, up) / (2 * kPi);
    const double s = r > 0 ? sqrt(d2) / r : 0;
    out.saturation = s < 0 ? 0 : s > 1 ? 1 : s;
    out.inside = r * r > d2;
    out.ring = r * r <= d2 && d2 <= R * R;
    return out;
}

// Computes the point's weights for the third and first corner; edges count as inside. For corners
// (0,0), (10,0), (0,10) the point (2,3) gives b = 0.3 and c = 0.5, sum 0.8, so it is inside. A
// triangle without area contains nothing.
bool InTriangle(const LONG t[6], LONG x, LONG y) {
    const LONG x0 = t[0], y0 = t[1], x1 = t[2], y1 = t[3], x2 = t[4], y2 = t[5];
    const LONG D = (y0 - y1) * (x2 - x1) - (x0 - x1) * (y2 - y1);
    if (!D) return false;
    const double b = double((x - x1) * (y0 - y1) - (y - y1) * (x0 - x1)) / D;
    const double c = double((y - y1) * (x2 - x1) - (x - x1) * (y2 - y1)) / D;
    return b >= 0 && c >= 0 && b + c <= 1;
}

double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Saturation and value of a point against the active record's triangle.
void CalcSatVal(const HuewheelData *d, LONG x, LONG y, double *S, double *V) {
    LONG t[6];
    const LONG h = d->active->h < 0 ? 0 : d->active->h > 255 ? 255 : d->active->h;
    // The same size as in the hit test of HandleMouse; the two have to match, or values would not
    // fit the place clicked.
    CalcTriangle(h / 256.0, d->cx, d->cy, InnerRadius(d) - 2, t);
    // Relative to the centre, y up.
    const double P0x = t[0] - d->cx, P0y = d->cy - t[1], P1x = t[2] - d->cx, P1y = d->cy - t[3];
    const double P2x = t[4] - d->cx, P2y = d->cy - t[5], Px = x - d->cx, Py = d->cy - y;
    auto dot = [](double ax, double ay, double bx, double by) { return ax * bx + ay * by; };
    auto project = [&](double ax, double ay, double bx, double by) {
        const double ex = bx - ax, ey = by - ay, len2 = ex * ex + ey * ey;
        return len2 > 0 ? Clamp01(dot(Px - ax, Py - ay, ex, ey) / len2) : 0.0;
    };
    // Outside the triangle, the point is projected on the nearest side, so a drag beyond it still
    // gives useful values. Corner 0 is full saturation and value, corner 1 is value 0, corner 2 is
    // saturation 0 at full value.
    if (dot(Px - P1x, Py - P1y, P2x, P2y) < 0) {
        *S = 1, *V = project(P1x, P1y, P0x, P0y);
    } else if (dot(Px - P1x, Py - P1y, P0x, P0y) < 0) {
        *S = 0, *V = project(P1x, P1y, P2x, P2y);
    } else if (dot(Px - P0x, Py - P0y, P1x, P1y) < 0) {
        *V = 1, *S = project(P2x, P2y, P0x, P0y);
    } else {
        const double Ax = P0x - P2x, Ay = P0y - P2y, Bx = P2x - P1x, By = P2y - P1y, Qx = Px - P1x, Qy = Py - P1y;
        const double cross = Bx * Ay - By * Ax;
        // Inside, the point is corner 1 plus v times B plus v times s times A. The cross product
        // with A removes the s part and leaves v.
        double v = cross != 0 ? (Qx * Ay - Qy * Ax) / cross : 0;
        // At value 0 the saturation is undefined, and the division by v below would fail.
        if (v <= 0) {
            *S = *V = 0;
            return;
        }
        if (v > 1) v = 1;
        // Divides by the larger component of A, as the other may be close to 0.
        const double s = fabs(Ax) > fabs(Ay) ? (Qx - v * Bx) / (v * Ax) : (Ay != 0 ? (Qy - v * By) / (v * Ay) : 0);
        *V = v, *S = Clamp01(s);
    }
}

// Gives each of the 256 steps an equal share: 0.5 becomes 128, and 1.0 would be 256, so it is held
// at 255.
LONG To255(double f) {
    const LONG v = LONG(f * 256);
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Takes coordinates relative to the object. SubWidth covers both margins, so width 200 with
// AddLeft 4 and SubWidth 10 accepts x from 4 to 193.
bool InInner(Object *obj, LONG x, LONG y) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    return x >= a->mad_AddLeft && y >= a->mad_AddTop && x < a->mad_Width - (a->mad_SubWidth - a->mad_AddLeft) &&
           y < a->mad_Height - (a->mad_SubHeight - a->mad_AddTop);
}

// Takes window coordinates, unlike InInner. It lets HandleEvent leave a press to a field, the side
// group or the favourites editor lying there; hidden ones do not count.
bool OverShownChild(HuewheelData *d, Object *obj, LONG wx, LONG wy) {
    (void)obj;
    Object *children[8] = {d->fields[0], d->fields[1], d->fields[2], d->fields[3], d->fields[4], d->fields[5],
                           d->sideGroup, d->favEditor};
    for (Object *c : children) {
        if (!c || !(KEL_AREADATA(c)->mad_Flags & KELADF_SHOWN)) continue;
        const KEL_AreaData *a = KEL_AREADATA(c);
        if (wx >= a->mad_Left && wx < a->mad_Left + a->mad_Width && wy >= a->mad_Top && wy < a->mad_Top + a->mad_Height)
            return true;
    }
    return false;
}

// Sets both channels in one call; a held channel is passed with TAG_IGNORE as its tag.
void SetSV(Object *obj, HuewheelData *d, LONG s, LONG v, ULONG satTag, ULONG valTag) {
    (void)d;
    IIntuition->SetAttrs(obj, satTag, ULONG(s), valTag, ULONG(v), TAG_DONE);
}

ULONG HandleMouse(Object *obj, HuewheelData *d, LONG x, LONG y, bool button) {
    if (d->dragging && d->zone == kZoneNone) d->dragging = 0;
    bool redraw = false;
    if (button && d->rec[0].inUse)
        for (int k = 0; k < 2; k++) {
            ColourRecord *c = &d->rec[k];
            if (c->inUse && x >= c->box[0] && x <= c->box[2] && y >= c->box[1] && y <= c->box[3] && d->active != c) {
                d->active = c;
                redraw = true;
            }
        }
    // The zone is looked up only between drags, so a drag may wander off its zone and keep
    // changing the same value.
    if (!d->dragging) {
        LONG zone = kZoneNone;
        if (InInner(obj, x, y)) {
            // Bars are tested before the ring and triangle; bar k is stored as zone 100 + k.
            for (int k = 0; k < kBars && zone == kZoneNone; k++) {
                const Item &it = d->items[k];
                if (it.type == 1 && it.progress > 0 && x >= it.x1 && x <= it.x2 && y >= it.y1 && y <= it.y2) zone = 100 + k;
            }
            if (zone == kZoneNone) {
                const HueSat hs = CalcHueSat(d, x, y);
                if (d->mode == 1) {
                    // The value ring leaves a sixteenth of a turn free on either side of the top.
                    if (hs.ring) zone = hs.hue >= 0.0625 && hs.hue <= 0.9375 ? kZoneValueRing : kZoneNone;
                    else if (hs.inside) zone = kZoneDisc;
                } else {
                    LONG t[6];
                    CalcTriangle(d->active->h / 256.0, d->cx, d->cy, InnerRadius(d) - 2, t);
                    if (hs.ring) zone = kZoneRing;
                    else if (InTriangle(t, x, y)) zone = kZoneTriangle;
                }
            }
        }
        if (zone != d->zone) d->zone = zone, redraw = true;
    }
    if ((d->dragging || button) && d->zone != kZoneNone) {
        d->dragging = 1;
        const HueSat hs = CalcHueSat(d, x, y);
        const bool shift = d->qualifiers & kShift, control = d->qualifiers & kControl;
        switch (d->zone) {
        case kZoneRing: IIntuition->SetAttrs(obj, KELA_Huewheel_Hue, ULONG(To255(hs.hue)), TAG_DONE); break;
        case kZoneTriangle: {
            double S, V;
            CalcSatVal(d, x, y, &S, &V);
            SetSV(obj, d, To255(S), To255(V), shift ? TAG_IGNORE : KELA_Huewheel_Saturation, control ? TAG_IGNORE : KELA_Huewheel_Value);
            break;
        }
        case kZoneDisc:
            IIntuition->SetAttrs(obj, shift ? TAG_IGNORE : KELA_Huewheel_Saturation, ULONG(To255(hs.saturation)),
                                 control ? TAG_IGNORE : KELA_Huewheel_Hue, ULONG(To255(hs.hue)), TAG_DONE);
            break;
        case kZoneValueRing: {
            // Maps the remaining seven eighths to 0..255: 0.0625 gives 0, 0.5 gives 127 and 0.9375
            // gives 255. A drag into the gap is held at the nearer end.
            const LONG v = LONG((hs.hue - 0.0625) / 0.875 * 255);
            IIntuition->SetAttrs(obj, KELA_Huewheel_Value, ULONG(v < 0 ? 0 : v > 255 ? 255 : v), TAG_DONE);
            break;
        }
        default:
            if (d->zone >= 100 && d->zone < 100 + kBars) {
                const Item &it = d->items[d->zone - 100];
                const bool vertical = it.height > it.length;
                // Vertical bars count upwards from the bottom edge. A position of 40 on a bar of
                // 100 gives 40 * 255 / 100 = 102.
                const LONG size = vertical ? it.height : it.length, pos = vertical ? it.y2 - y : x - it.x1;
                LONG u = size > 0 ? pos * 255 / size : 0;
                u = u < 0 ? 0 : u > 255 ? 255 : u;
                IIntuition->SetAttrs(obj, it.attr, ULONG(u), TAG_DONE);
            }
            break;
        }
        return 1;
    }
    if (redraw) IKELMaster->KEL_Redraw(obj, 2);
    return 0;
}

// Steps of 1 and 5 wrap within 0..255, adding 255 being one step back. Keys 12 and 13 jump between
// 0, 85 and 170: from 100 they lead to 85 and 170.
LONG StepHue(LONG h, LONG key) {
    switch (key) {
    case 8: return (h + 255) & 255;
    case 9: return (h + 1) & 255;
    case 10: return (h + 251) & 255;
    case 11: return (h + 5) & 255;
    case 12: return h == 0 ? 170 : h <= 85 ? 0 : h <= 170 ? 85 : 170;
    case 13: return h < 85 ? 85 : h < 170 ? 170 : 0;
    default: return h;
    }
}

} // namespace

ULONG HandleEvent(Object *obj, HuewheelData *d, const IntuiMessage *m, LONG key) {
    ULONG result = 0;
    // -1 means no key. A key and a message are handled independently in the same call.
    if (key != -1) {
        ColourRecord *other = &d->rec[d->active->index ? 0 : 1];
        if (key == 1 && other->inUse) {
            d->active = other;
            IKELMaster->KEL_Redraw(obj, 2);
        } else {
            ColourRecord *a = d->active;
            const LONG h = StepHue(a->h, key);
            // The stored hue differs, so that the set below counts as a change.
            a->h = h + 1;
            IIntuition->SetAttrs(obj, KELA_Huewheel_Hue, ULONG(h), KELA_Huewheel_Saturation, ULONG(a->s),
                                 KELA_Huewheel_Value, ULONG(a->v), TAG_DONE);
            result = 1;
        }
    }
    if (!m) return result;
    const KEL_AreaData *a = KEL_AREADATA(obj);
    const LONG x = m->MouseX - a->mad_Left, y = m->MouseY - a->mad_Top;
    switch (m->Class) {
    case IDCMP_MOUSEMOVE: HandleMouse(obj, d, x, y, false); break;
    case IDCMP_MOUSEBUTTONS:
        // Any button event ends the current drag first; a press then finds its zone afresh.
        if (d->dragging || d->zone != kZoneNone) {
            d->zone = kZoneNone, d->dragging = 0;
            IKELMaster->KEL_Redraw(obj, 2);
        }
        if (m->Code == kSelectDown && InInner(obj, x, y) && !OverShownChild(d, obj, m->MouseX, m->MouseY))
            if (HandleMouse(obj, d, x, y, true)) result = 1;
        break;
    case IDCMP_RAWKEY: {
        // The mask is kShift and kControl together, so other qualifiers cause no change here.
        const LONG q = LONG(m->Qualifier) & 0xb;
        if (q != d->qualifiers) {
            d->qualifiers = q;
            if (d->zone == kZoneTriangle) IKELMaster->KEL_Redraw(obj, 2);
        }
        break;
    }
    // With the pointer gone, the highlight and a running drag are dropped.
    case kPointerLeft:
        d->zone = kZoneNone, d->dragging = 0;
        IKELMaster->KEL_Redraw(obj, 2);
        break;
    }
    return result;
}

} // namespace kel::huewheel
