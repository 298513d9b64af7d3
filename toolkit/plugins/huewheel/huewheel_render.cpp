// The chooser's geometry and picture: the ring, triangle or disc, the markers and the
// channel bars computed pixel by pixel into one row buffer and blitted row by row; the
// hue of every pixel is looked up in a table made at layout.
#include "huewheel.h"
#include <kel/application.h>
#include <kel/renderinfo.h>
#include <graphics/blit.h>
#include <proto/exec.h>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>

namespace kel::huewheel {

namespace {

// Lays the chooser out and draws it pixel by pixel. Layout fixes the centre, radii, bars and hue
// table, AllocLine provides the row buffer, and Render refuses to draw until these exist and fit
// the present width. For each row Render fills the buffer with triangles or disc, ring, markers
// and bars, and hands it to BlitRow. Sliding bars form a loop: Render moves them one step and
// queues Animate, which shows or hides the number fields and redraws. Geometry after Layout is
// relative to the object's top left corner; only drawing calls and child layouts add the position
// on screen.
constexpr double kPi = 3.14159265358979323846;
// Progress runs from 0 to kBarFull and serves as blend weight out of 255, so even a finished bar
// lets a little of the picture through. Number fields appear once it passes the halfway value.
constexpr LONG kBarFull = 224, kBarShown = 112;
// This order of channels is shared by items, fields, BarColour and ChannelOf: 0 to 2 are red,
// green and blue, 3 to 5 hue, saturation and value.
constexpr ULONG kBarAttrs[kBars] = {KELA_Huewheel_Red, KELA_Huewheel_Green, KELA_Huewheel_Blue,
                                    KELA_Huewheel_Hue, KELA_Huewheel_Saturation, KELA_Huewheel_Value};

// Division by zero gives 0, which lets EdgeAt handle level edges without a test of its own.
LONG Div(LONG a, LONG b) { return b ? a / b : 0; }
ULONG Pack(LONG r, LONG g, LONG b) { return ULONG(r & 0xff) << 16 | ULONG(g & 0xff) << 8 | ULONG(b & 0xff); }
LONG Rc(ULONG c) { return LONG(c >> 16) & 0xff; }
LONG Gc(ULONG c) { return LONG(c >> 8) & 0xff; }
LONG Bc(ULONG c) { return LONG(c) & 0xff; }
LONG Clamp255(LONG v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
ULONG HSV(LONG h, LONG s, LONG v) {
    LONG r, g, b;
    HSVToRGB(h, s, v, &r, &g, &b);
    return Pack(r, g, b);
}
// (a × wa + b × wb) >> 8 per channel.
ULONG Mix(ULONG a, LONG wa, ULONG b, LONG wb) {
    // Weights usually add up to 255 while the shift divides by 256, so a blend comes out slightly
    // dark: white with white gives 255 * 255 >> 8 = 254.
    return Pack(Clamp255((Rc(a) * wa + Rc(b) * wb) >> 8), Clamp255((Gc(a) * wa + Gc(b) * wb) >> 8),
                Clamp255((Bc(a) * wa + Bc(b) * wb) >> 8));
}

// The 5 x 5 spot marking the centre when no bars are shown.
const ULONG kCentreSpot[25] = {
    0x00000000, 0x80ffffff, 0xc0ffffff, 0x80ffffff, 0x00000000, 0x80ffffff, 0xffffffff, 0xff000000, 0xffffffff, 0x80ffffff,
    0xc0ffffff, 0xff000000, 0xff000000, 0xff000000, 0xc0ffffff, 0x80ffffff, 0xffffffff, 0xff000000, 0xffffffff, 0x80ffffff,
    0x00000000, 0x80ffffff, 0xc0ffffff, 0x80ffffff, 0x00000000};

KEL_AreaData *A(Object *obj) { return KEL_AREADATA(obj); }

// With both records in use each gets its numbered marker, otherwise the plain crosshair. The
// result may be null, which ApplyMarker takes as "draw no marker".
const ULONG *MarkerOf(HuewheelData *d, const ColourRecord *c) {
    if (d->rec[0].inUse && d->rec[1].inUse && gState.digitMarker[c->index]) return gState.digitMarker[c->index];
    ULONG pixels = 0;
    if (d->pictures[kCrosshair]) IIntuition->GetAttr(KELA_Pixmap_Pixels, d->pictures[kCrosshair], &pixels);
    return reinterpret_cast<const ULONG *>(pixels);
}

Object *ApplicationOf(Object *obj) {
    ULONG app = 0;
    IIntuition->GetAttr(KELA_Notify_ApplicationObject, obj, &app);
    return reinterpret_cast<Object *>(app);
}

bool Shown(Object *o) { return o && (KEL_AREADATA(o)->mad_Flags & KELADF_SHOWN); }

// The triangle of a record's hue and its vertex colours, sorted by y for scanning.
void SetUpTriangle(HuewheelData *d, ColourRecord *c) {
    const LONG h = c->h < 0 ? 0 : c->h > 255 ? 255 : c->h;
    // Two pixels less than the inner radius keep the corners clear of the ring.
    CalcTriangle(double(h) / 256.0, d->cx, d->cy, InnerRadius(d) - 2, c->tri);
    LONG r, g, b;
    HSVToRGB(h, 255, 255, &r, &g, &b);
    // Corner order matters: tri holds the hue corner, then black, then white, and SetUpMarkers and
    // the guide lines in Render index it that way. Only the copy in sorted is put in order of y.
    Vertex v[3] = {{c->tri[0], c->tri[1], r, g, b}, {c->tri[2], c->tri[3], 0, 0, 0}, {c->tri[4], c->tri[5], 255, 255, 255}};
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2 - i; j++)
            if (v[j].y > v[j + 1].y) std::swap(v[j], v[j + 1]);
    for (int k = 0; k < 3; k++) c->sorted[k] = v[k];
}

// Where an edge crosses row y: x in 8.8 and the colour there.
void EdgeAt(const Vertex &a, const Vertex &b, LONG y, LONG *x, LONG rgb[3]) {
    // From (10,0) to (20,4), row 1 gives 10 * 256 + 10 * 256 / 4 = 3200, which is 12.5 in 8.8. On
    // a level edge dy is 0 and the result is the first end point.
    const LONG dy = b.y - a.y, t = y - a.y;
    *x = a.x * 256 + Div((b.x - a.x) * 256 * t, dy);
    rgb[0] = a.r + Div((b.r - a.r) * t, dy);
    rgb[1] = a.g + Div((b.g - a.g) * t, dy);
    rgb[2] = a.b + Div((b.b - a.b) * t, dy);
}

// One row of a triangle into the line buffer, its edge pixels blended by coverage.
void ScanTriangle(const ColourRecord *c, LONG y, ULONG *line, LONG width) {
    const Vertex *v = c->sorted;
    // Rows above or below the triangle leave the buffer alone, as does a triangle with no height.
    if (y < v[0].y || y > v[2].y || v[0].y == v[2].y) return;
    LONG xa, xb, ca[3], cb[3];
    // The edge from the top to the bottom corner crosses every row. The other side is the upper or
    // the lower short edge, depending on the middle corner. If the bottom edge is level, the
    // middle corner itself is the other end of the last row.
    EdgeAt(v[0], v[2], y, &xa, ca);
    if (y < v[1].y) EdgeAt(v[0], v[1], y, &xb, cb);
    else if (v[2].y != v[1].y) EdgeAt(v[1], v[2], y, &xb, cb);
    else xb = v[1].x * 256, cb[0] = v[1].r, cb[1] = v[1].g, cb[2] = v[1].b;
    // The middle corner may lie on either side, so the ends and their colours are swapped together
    // to run left to right.
    if (xa > xb) {
        std::swap(xa, xb);
        for (int k = 0; k < 3; k++) std::swap(ca[k], cb[k]);
    }
    const LONG left = xa >> 8, right = xb >> 8, n = right - left;
    LONG acc[3], step[3];
    for (int k = 0; k < 3; k++) {
        // Colours run in 16.16. From 0 to 255 over 10 pixels the step is 1671168, or 25.5 per
        // pixel. The step multiplies instead of shifting because the difference may be negative.
        acc[k] = ca[k] << 16;
        step[k] = n > 0 ? ((cb[k] - ca[k]) * 0x10000) / n : 0;
    }
    for (LONG x = left; x <= right; x++) {
        if (x >= 0 && x < width) {
            ULONG span = Pack(Clamp255(acc[0] >> 16), Clamp255(acc[1] >> 16), Clamp255(acc[2] >> 16));
            if (x == left) {
                // The fraction of xa is the part of this pixel outside the triangle. For 3200 it
                // is 128, so the background gets weight 128 and the triangle 127. The right end
                // mirrors this, and a row one pixel wide takes the left rule.
                const LONG cov = xa & 0xff;
                span = Mix(span, 255 - cov, line[x], cov);
            } else if (x == right) {
                const LONG cov = 255 - (xb & 0xff);
                span = Mix(span, 255 - cov, line[x], cov);
            }
            line[x] = span;
        }
        // Advanced for clipped pixels too, so the colours stay in step when the triangle starts
        // left of the buffer.
        for (int k = 0; k < 3; k++) acc[k] += step[k];
    }
}

// Lays one marker pixel over the picture. The box is inclusive and its corner is the image's
// origin, so the box must not be larger than the marker image.
ULONG ApplyMarker(HuewheelData *d, const ColourRecord *c, const ULONG *image, LONG x, LONG y, ULONG pixel) {
    if (!image || x < c->box[0] || x > c->box[2] || y < c->box[1] || y > c->box[3]) return pixel;
    const ULONG m = image[(y - c->box[1]) * kMarkerWidth + (x - c->box[0])];
    // Magenta with any opacity is a placeholder for the record's own colour, so the marker shows
    // what it marks.
    if ((m & 0xffffff) == 0xff00ff && (m >> 24)) return c->packed;
    LONG alpha = LONG(m >> 24);
    // The inactive record's marker is drawn at a quarter of its strength: 255 becomes 63.
    // Placeholder pixels have returned already and keep full strength.
    if (c != d->active) alpha /= 4;
    if (alpha == 255) return m & 0xffffff;
    if (alpha == 0) return pixel;
    return Mix(pixel, 255 - alpha, m, alpha);
}

// Varies one channel along the bar and takes the others from the active record, so a bar previews
// what moving it would give. The hue bar uses fixed saturation and value and stays coloured even
// when the active colour is grey or black.
ULONG BarColour(const HuewheelData *d, int k, LONG u) {
    const ColourRecord *a = d->active;
    switch (k) {
    case 0: return Pack(u, a->g, a->b);
    case 1: return Pack(a->r, u, a->b);
    case 2: return Pack(a->r, a->g, u);
    case 3: return HSV(u, 255, 200);
    case 4: return HSV(a->h, u, a->v);
    default: return HSV(a->h, a->s, u);
    }
}

LONG ChannelOf(const ColourRecord *a, int k) {
    const LONG v[6] = {a->r, a->g, a->b, a->h, a->s, a->v};
    return v[k];
}

ULONG OverBars(HuewheelData *d, LONG x, LONG y, ULONG pixel) {
    // The two sets of bars share the same rows. During a change both are partly visible, and the
    // later set is blended over the earlier.
    for (int k = 0; k < kBars; k++) {
        const Item &it = d->items[k];
        if (it.type != 1 || it.progress <= 0 || x < it.x1 || x > it.x2 || y < it.y1 || y > it.y2 || it.length <= 0) continue;
        // A bar taller than long runs from bottom to top, others from left to right.
        const bool vertical = it.height > it.length;
        const LONG size = vertical ? it.height : it.length, pos = vertical ? it.y2 - y : x - it.x1;
        // Pixel pos stands for the values from u up to but not including next. On a bar of 100
        // pixels, pos 50 covers 128 and 129. These ranges join without gaps, so exactly one
        // position along the bar turns white for a given channel value.
        const LONG u = (pos << 8) / size, next = ((pos + 1) << 8) / size;
        const LONG value = ChannelOf(d->active, k);
        const ULONG bar = value >= u && value < next ? 0xffffff : BarColour(d, k, u > 255 ? 255 : u);
        pixel = Mix(bar, it.progress, pixel, 255 - it.progress);
    }
    return pixel;
}

// The ring's pixel for hue byte hb at squared distance d2.
ULONG RingPixel(HuewheelData *d, LONG hb, LONG d2, bool windowActive) {
    const LONG R = d->radius, r = InnerRadius(d);
    const ColourRecord *a = d->active, *other = &d->rec[a->index ? 0 : 1];
    ULONG colour;
    if (d->mode == 0) {
        // In the hue ring the active hue stands out as a brighter ray, or a darker one while the
        // ring is the current zone. The other record's ray is fainter.
        LONG v = 220;
        if (hb == a->h) v = d->zone == kZoneRing ? 150 : 255;
        else if (other->inUse && hb == other->h) v = 240;
        if (d->linked && d->rec[1].inUse && d->offset[0]) {
            // An arc one pixel wide, halfway across the ring, shows the way from one linked hue to
            // the other.
            const LONG mid = (R + r) / 2;
            if (d2 >= mid * mid && d2 < (mid + 1) * (mid + 1)) {
                ULONG off = 0;
                IIntuition->GetAttr(KELA_Numeric_Value, d->offset[0], &off);
                const LONG h0 = d->rec[0].h, h1 = d->rec[1].h, lo = h0 < h1 ? h0 : h1, hi = h0 < h1 ? h1 : h0;
                // Tells the direct arc from the one through hue 0. With hues 200 and 40 and an
                // offset of 96, the plain difference is -160, so the arc covers 200 and up
                // together with 40 and below.
                const bool direct = LONG(off) == h1 - h0;
                if (direct ? (hb >= lo && hb <= hi) : (hb <= lo || hb >= hi)) v = 255;
            }
        }
        colour = HSV(hb, 255, v);
    } else {
        LONG v = a->v;
        // In the other mode the ring shows the value: 16 maps to 0, 128 to 127 and 240 to 255. The
        // gap outside that range shows the active colour unchanged.
        if (hb >= 16 && hb <= 240) {
            v = (255 * hb - 4080) / 224;
            // The step nearest a record's value is shifted to be visible as a mark, up for dark
            // values and down for light ones. SetUpMarkers picks ringIndex with the same formula,
            // so the two must change together.
            if (v == a->ringIndex) v += v < 150 ? 100 : -100;
            else if (other->inUse && v == other->ringIndex) v += v < 150 ? 30 : -30;
        }
        colour = HSV(a->h, a->s, v);
    }
    // The bevel: lighter or darker rims at both edges of the ring.
    LONG level = 0;
    // The first matching distance wins, giving level 5 at the outer edge and falling to 1 five
    // pixels inwards. The inner edge gets the same levels with a minus sign.
    for (LONG k = 1; k <= 5 && !level; k++)
        if (d2 > (R - k) * (R - k)) level = 6 - k;
    if (!level) {
        for (LONG k = 1; k <= 4 && !level; k++)
            if (d2 < (r + k) * (r + k)) level = -(6 - k);
        if (!level && d2 < (r + 5) * (r + 5)) level = -1;
    }
    if (!level) return colour;
    // Shade is 0 at hue byte 224 and grows both ways to 128 at byte 96, opposite it, as if light
    // fell from one side. Grey falls with it from 255 to -1, which is raised to 0 below.
    LONG shade = hb <= 95 ? hb + 31 : (hb > 224 ? hb - 224 : 224 - hb);
    // Turning the shade round for the inner edge lights it from the opposite side, so the ring
    // looks raised.
    if (level < 0) shade = 128 - shade, level = -level;
    LONG amount = 38 * level, grey = 255 - 2 * shade;
    // The outermost and innermost pixels become a white outline while the chooser is the window's
    // active object.
    if (level == 5 && windowActive) amount = grey = 255;
    if (!amount || !grey) return colour;
    const LONG g = grey < 0 ? 0 : grey;
    return Pack(Clamp255((Rc(colour) * (255 - amount) + amount * g) >> 8), Clamp255((Gc(colour) * (255 - amount) + amount * g) >> 8),
                Clamp255((Bc(colour) * (255 - amount) + amount * g) >> 8));
}

// Works out each used record's marker position, marker box and ring mark. It has to run before
// scanning and drawing, which read tri, sorted, box and ringIndex.
void SetUpMarkers(HuewheelData *d) {
    const LONG r = InnerRadius(d);
    for (int k = 0; k < 2; k++) {
        ColourRecord *c = &d->rec[k];
        if (!c->inUse) continue;
        if (d->mode == 0) {
            SetUpTriangle(d, c);
            // P1 + V(P2 - P1) + V·S(P0 - P2)
            const double V = c->v / 256.0, S = c->s / 256.0;
            const double x = c->tri[2] + V * (c->tri[4] - c->tri[2]) + V * S * (c->tri[0] - c->tri[4]);
            const double y = c->tri[3] + V * (c->tri[5] - c->tri[3]) + V * S * (c->tri[1] - c->tri[5]);
            c->mx = LONG(x + 0.5), c->my = LONG(y + 0.5);
            c->ringIndex = -1;
        } else {
            double s, co;
            SinCos(2 * kPi * c->h / 256.0, &s, &co);
            // On the disc, hue is the angle clockwise from the top and saturation the distance
            // from the centre.
            c->mx = LONG(r * (c->s / 256.0) * s + 0.5 + d->cx);
            c->my = LONG(d->cy - ((c->s / 256.0) * r * co - 0.5));
            c->ringIndex = -1;
            // The ring has fewer steps than there are values, so some are skipped. The first step
            // at or above the value is taken: a value of 8 isn't on the ring, as byte 23 gives 7
            // and byte 24 gives 9, so ringIndex becomes 9.
            for (LONG j = 0; j < 256; j++)
                if ((255 * j - 4080) / 224 >= c->v) {
                    c->ringIndex = (255 * j - 4080) / 224;
                    break;
                }
        }
        // Inclusive bounds, 17 pixels wide and 19 high, centred on the marked point.
        c->box[0] = c->mx - 8, c->box[1] = c->my - 9, c->box[2] = c->mx + 8, c->box[3] = c->my + 9;
    }
}

// One step of the bars towards the sliders setting; true while any still moves.
bool StepBars(HuewheelData *d) {
    // Larger choosers take longer to draw and so get bigger steps. A radius of 100 gives steps of
    // 14 and 16 drawings, 300 gives steps of 44 and 6 drawings; above 1500 the bars jump in one
    // step.
    const LONG div = d->radius > 0 ? 1500 / d->radius : 1;
    const LONG step = div > 0 ? kBarFull / div : kBarFull;
    bool moving = false;
    for (int k = 0; k < kBars; k++) {
        Item &it = d->items[k];
        const bool grow = (d->sliders == 1 && k < 3) || (d->sliders == 2 && k >= 3);
        const LONG before = it.progress;
        // Clamped at both ends, so a finished bar stops changing and no longer counts as moving.
        it.progress = grow ? (it.progress + step > kBarFull ? kBarFull : it.progress + step)
                           : (it.progress - step < 0 ? 0 : it.progress - step);
        if (it.progress != before) moving = true;
    }
    return moving;
}

bool FieldsDisagree(HuewheelData *d) {
    // Bars of one set move together, so item 0 stands for the first three fields and item 3 for
    // the others. Animate uses the same test.
    for (int k = 0; k < kBars; k++)
        if (d->fields[k] && Shown(d->fields[k]) != (d->items[k < 3 ? 0 : 3].progress > kBarShown)) return true;
    return false;
}

void DrawLine(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1) {
    IGraphics->Move(rp, WORD(x0), WORD(y0));
    IGraphics->Draw(rp, WORD(x1), WORD(y1));
}

} // namespace

// Null while the object has no render info; callers have to check.
Object *WindowOf(Object *obj) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    return ri ? ri->WindowObject : nullptr;
}

// Colours to pens on a screen of pens, by 15-bit colour: the nearest pen of each such
// colour is searched once per drawing (pure and grey ends of the channels map exactly).
struct PenCache {
    static constexpr ULONG kSlots = 32768;
    // One bit per colour, 4096 bytes, so emptying the cache means clearing just these. An entry in
    // pen counts only when its bit is set.
    UBYTE known[kSlots / 8];
    UBYTE pen[kSlots];
    // Points right behind the structure, into the same allocation, so it isn't freed on its own.
    UBYTE *row;
};

// Puts one row on screen, either as pens through the cache or as ARGB through the blitter. Rows
// with alpha take the blitter, which can blend with what is already there; so does a drawing
// without a cache.
void BlitRow(RastPort *rp, ColorMap *cm, const ULONG *row, LONG x, LONG y, LONG width, PenCache *cache, bool alpha) {
    if (!rp || width <= 0) return;
    if (cache && cm && !alpha) {
        for (LONG i = 0; i < width; i++) {
            const ULONG c = row[i];
            // Five bits per channel make the slot: ff8000 gives 31, 16 and 0, and so slot 32256.
            // Colours that differ only in the lower three bits share a pen.
            const ULONG r5 = (c >> 19) & 31, g5 = (c >> 11) & 31, b5 = (c >> 3) & 31, slot = r5 << 10 | g5 << 5 | b5;
            if (!(cache->known[slot >> 3] & (1 << (slot & 7)))) {
                cache->known[slot >> 3] |= UBYTE(1 << (slot & 7));
                // Repeats the top bits below, so 31 becomes 255 and not 248, then spreads the byte
                // over the 32 bits FindColor expects: 16 becomes 0x84848484.
                auto gun = [](ULONG v5) { return ((v5 << 3) | (v5 >> 2)) * 0x01010101u; };
                cache->pen[slot] = UBYTE(IGraphics->FindColor(cm, gun(r5), gun(g5), gun(b5), -1));
            }
            cache->row[i] = cache->pen[slot];
        }
        // The end coordinate is inclusive, hence the minus 1.
        IGraphics->WriteChunkyBlock(rp, UWORD(x), UWORD(y), UWORD(x + width - 1), UWORD(y), cache->row, width);
        return;
    }
    TagItem tags[] = {{BLITA_Source, ULONG(row)},        {BLITA_SrcType, BLITT_ARGB32},
                      {BLITA_SrcBytesPerRow, ULONG(width) * 4}, {BLITA_Dest, ULONG(rp)},
                      {BLITA_DestType, BLITT_RASTPORT},  {BLITA_DestX, ULONG(x)},
                      {BLITA_DestY, ULONG(y)},           {BLITA_Width, ULONG(width)},
                      {BLITA_Height, 1},                 {BLITA_ColorMap, ULONG(cm)},
                      {alpha ? ULONG(BLITA_UseSrcAlpha) : ULONG(TAG_IGNORE), TRUE},
                      {TAG_DONE, 0}};
    IGraphics->BlitBitMapTagList(tags);
}

LONG InnerRadius(const HuewheelData *d) { return d->radius - d->ringWidth; }

void CalcTriangle(double hue, LONG cx, LONG cy, LONG radius, LONG out[6]) {
    const double a = 2 * kPi * hue;
    // The corners lie a third of a turn apart, starting at the hue's own angle. Screen y grows
    // downwards, so the cosine is subtracted.
    for (int k = 0; k < 3; k++) {
        double s, c;
        SinCos(a + k * 2 * kPi / 3, &s, &c);
        out[2 * k] = LONG(cx + radius * s + 0.5);
        out[2 * k + 1] = LONG(cy - radius * c + 0.5);
    }
}

// Also clears the pointers and sizes: Render then declines to draw, and AllocLine and Layout
// allocate afresh.
void FreeRenderBuffers(HuewheelData *d) {
    if (d->penCache) IExec->FreeVec(d->penCache);
    d->penCache = nullptr;
    if (d->line) IExec->FreeVec(d->line);
    if (d->hueTable) IExec->FreeVec(d->hueTable);
    d->line = nullptr, d->hueTable = nullptr;
    d->lineLength = d->hueTableSize = 0;
}

void AllocLine(Object *obj, HuewheelData *d) {
    // The 2048 spare pixels let the object widen without a new allocation each time.
    const LONG want = A(obj)->mad_Width + 2048;
    if (d->line && d->lineLength >= A(obj)->mad_Width) return;
    if (d->line) IExec->FreeVec(d->line);
    d->line = static_cast<ULONG *>(IExec->AllocVec(ULONG(want) * 4, MEMF_ANY | MEMF_CLEAR));
    d->lineLength = d->line ? want : 0;
    if (d->penCache) IExec->FreeVec(d->penCache);
    // Replaced along with the line, because its pen row must be as long. If this fails, BlitRow
    // sends the rows through the blitter instead.
    d->penCache = static_cast<PenCache *>(IExec->AllocVec(sizeof(PenCache) + ULONG(want), MEMF_ANY | MEMF_CLEAR));
    if (d->penCache) d->penCache->row = reinterpret_cast<UBYTE *>(d->penCache + 1);
}

// The superclass fills in the limits first and this adds to them. The room for the number field
// goes into both directions, so the ring can stay round.
void AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    HuewheelData *d = Data(cl, obj);
    auto *mm = reinterpret_cast<KEL_MinMax *>(reinterpret_cast<const ULONG *>(msg)[1]);
    const LONG m = d->fields[0] ? KEL_AREADATA(d->fields[0])->mad_MinMax.MinWidth : 0;
    // Sizes are WORDs: sums above 0x7fff are held there instead of turning negative.
    auto grow = [](WORD &v, LONG by) { v = WORD(v + by > 0x7fff ? 0x7fff : v + by); };
    grow(mm->MinWidth, m + 70);
    grow(mm->MinHeight, m + 70);
    grow(mm->DefWidth, 350);
    grow(mm->DefHeight, 350);
    grow(mm->MaxWidth, 10000);
    grow(mm->MaxHeight, 10000);
    if (d->sideGroup && d->rec[1].inUse) {
        const KEL_MinMax &s = KEL_AREADATA(d->sideGroup)->mad_MinMax;
        // With two records in use the side group takes a strip at the right, and three times its
        // width leaves two thirds for the picture.
        const LONG w = 3 * s.MinWidth + A(obj)->mad_SubWidth, h = A(obj)->mad_SubHeight + s.MinHeight;
        if (w > mm->MinWidth) mm->MinWidth = WORD(w);
        if (h > mm->MinHeight) mm->MinHeight = WORD(h);
    }
}

// Computes the geometry for the present size and places the children. It must run again after a
// change in size, since Render compares the table's width with the object's.
void Layout(KELP_Class *, Object *obj, HuewheelData *d) {
    KEL_AreaData *a = A(obj);
    const LONG innerLeft = a->mad_Left + a->mad_AddLeft, innerTop = a->mad_Top + a->mad_AddTop;
    const LONG fullWidth = a->mad_Width - a->mad_SubWidth, ih = a->mad_Height - a->mad_SubHeight;
    LONG iw = fullWidth;
    const bool side = d->sideGroup && d->rec[1].inUse;
    LONG sideLeft = 0;
    if (side) {
        const KEL_MinMax &s = KEL_AREADATA(d->sideGroup)->mad_MinMax;
        const LONG h = s.MaxHeight < ih ? s.MaxHeight : ih;
        sideLeft = innerLeft + fullWidth - s.MinWidth;
        IKELMaster->KEL_LayoutObj(d->sideGroup, sideLeft, innerTop, s.MinWidth, h, 0);
        iw = sideLeft - innerLeft;
    }
    const LONG dmin = iw < ih ? iw : ih;
    // An extent of 200 gives a radius of 99, which keeps the circle inside the smaller side.
    d->radius = (dmin + 1) / 2 - 1;
    d->cx = (2 * innerLeft + fullWidth - 1) / 2;
    d->cy = (2 * innerTop + ih - 1) / 2;
    // The centre starts in the middle of the full width. With a side group it moves left until the
    // circle clears the group by more than 4 pixels or reaches the left edge.
    if (side)
        while (d->cx - d->radius > innerLeft && sideLeft <= d->cx + d->radius + 4) d->cx--;
    // The ring grows with the radius: 10 pixels up to radius 44, 18 at radius 100 and 25 from
    // radius 140.
    const LONG t = 25 * d->radius;
    d->ringWidth = t <= 1100 ? 10 : t <= 3499 ? (t - 1250) / 150 + 10 : 25;
    // From here on the centre is relative to the object, matching the indices of the row buffer
    // and the hue table.
    d->cx -= a->mad_Left;
    d->cy -= a->mad_Top;
    if (d->fields[0]) {
        const KEL_MinMax &f = KEL_AREADATA(d->fields[0])->mad_MinMax;
        const LONG mw = f.MinWidth, mh = f.MinHeight;
        const LONG x = d->cx + d->ringWidth + 3 - d->radius;
        // Centres three rows with gaps of 2 pixels on the middle of the ring.
        const LONG y0 = d->cy - (3 * mh + 4) / 2;
        const LONG rows[3] = {y0, y0 + mh + 2, y0 + 2 * (mh + 2)};
        for (int k = 0; k < kBars; k++) {
            // Both sets use the same three rows, since sliders selects one set at a time.
            const LONG y = rows[k % 3];
            if (d->fields[k]) IKELMaster->KEL_LayoutObj(d->fields[k], a->mad_Left + x, a->mad_Top + y, mw, mh, 0);
            Item &it = d->items[k];
            it.type = 1;
            // Item rectangles stay relative to the object, while the field above was placed in
            // window coordinates. The bar fills the space from its field to the same inset on the
            // right.
            it.x1 = x + mw + 2, it.y1 = y, it.x2 = d->cx + d->radius - 3 - d->ringWidth, it.y2 = y + mh - 1;
            it.length = it.x2 - it.x1 + 1, it.height = mh, it.attr = kBarAttrs[k];
        }
    }
    d->items[kBars].type = 0;
    RefreshGadgets(obj, d);
    LayoutFavEditor(obj, d);
    const LONG w = a->mad_Width, h = a->mad_Height;
    if (w <= 0 || h <= 0) return;
    // A table that is large enough is kept, but its contents are rewritten below, as the centre or
    // the row width may have changed.
    if (!d->hueTable || d->hueTableSize < w * h) {
        if (d->hueTable) IExec->FreeVec(d->hueTable);
        // Fifty spare rows and columns save allocations during small resizes: 200 x 100 reserves
        // 250 * 150 = 37500 bytes.
        const ULONG size = ULONG(h + 50) * ULONG(w + 50);
        d->hueTable = static_cast<UBYTE *>(IExec->AllocVec(size, MEMF_ANY | MEMF_CLEAR));
        d->hueTableSize = d->hueTable ? LONG(size) : 0;
        if (!d->hueTable) return;
    }
    d->hueTableWidth = w;
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            const double turn = AngleFromUp(double(x - d->cx), double(d->cy - y)) / (2 * kPi);
            // A full turn maps to 256 steps. Angles just short of a turn round up to 256, and the
            // mask brings them back to hue 0.
            d->hueTable[y * w + x] = UBYTE(LONG(turn * 256 + 0.5) & 0xff);
        }
}

void Render(Object *obj, HuewheelData *d) {
    KEL_AreaData *a = A(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    // Without buffers, or with a hue table laid out for another width, rows would be read from the
    // wrong place, so nothing is drawn.
    if (!d->line || !d->hueTable || !ri || d->hueTableWidth != a->mad_Width || d->radius <= 0) return;
    SetUpMarkers(d);
    const bool moving = StepBars(d);
    // The next step is queued, not called, so this drawing finishes first. Flags are 3 while bars
    // move and 2 when just the fields need showing or hiding; with neither, the loop ends.
    if (moving || FieldsDisagree(d))
        if (Object *app = ApplicationOf(obj))
            kel::DoMethod(app, KELM_Application_PushMethod, ULONG(obj), KEL_PUSH_COUNT(2, 0, 0), KELM_Huewheel_Animate,
                          ULONG((moving ? 1 : 0) | 2));
    Object *win = WindowOf(obj);
    ULONG activeObject = 0;
    if (win) IIntuition->GetAttr(KELA_Window_ActiveObject, win, &activeObject);
    const bool windowActive = activeObject == ULONG(obj);
    const bool disabled = a->mad_Flags & KELADF_DISABLED;
    ColorMap *cm = ri->Screen ? ri->Screen->ViewPort.ColorMap : nullptr;
    // Pens may have changed colour since the last drawing: the cache starts empty.
    PenCache *cache = (ri->Flags & KELRIF_DIRECTCOLOUR) ? nullptr : d->penCache;
    if (cache) memset(cache->known, 0, sizeof cache->known);
    const LONG R = d->radius, r = InnerRadius(d), W = a->mad_Width;
    const LONG R2 = R * R, r2 = r * r;
    ColourRecord *a0 = d->active, *other = &d->rec[a0->index ? 0 : 1];
    // Looked up once per drawing rather than for each pixel.
    const ULONG *images[2] = {MarkerOf(d, &d->rec[0]), MarkerOf(d, &d->rec[1])};
    for (LONG y = 0; y < a->mad_Height; y++) {
        const LONG dy = d->cy - y;
        if (dy * dy >= R2) continue;
        LONG first = -1, last = -1;
        // The interior's background, then the triangles on it, the other record's first.
        for (LONG x = 0; x < W; x++) d->line[x] = a0->packed;
        if (d->mode == 0) {
            if (other->inUse) ScanTriangle(other, y, d->line, W);
            ScanTriangle(a0, y, d->line, W);
        }
        for (LONG x = 0; x < W; x++) {
            const LONG dx = x - d->cx;
            // A zero offset counts as 1, so the squared distance is at least 2 even at the centre.
            const LONG d2 = (dx ? dx * dx : 1) + (dy ? dy * dy : 1);
            if (d2 >= R2) {
                // The first pixel past the circle's right side fixes the end of the stretch to be
                // blitted.
                if (first != -1 && last == -1) last = x - 1;
                continue;
            }
            if (first == -1) first = x;
            ULONG pixel;
            const LONG hb = d->hueTable[y * W + x];
            if (d2 < r2) {
                if (d->mode == 0) {
                    pixel = d->line[x];
                } else {
                    // Estimates the distance without a square root: 60 across and 80 down give (60
                    // + 80 + 160) / 3 = 100, which is exact. On the diagonal it comes out some six
                    // per cent short.
                    const LONG ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy, mx = ax > ay ? ax : ay;
                    LONG s = ((ax + ay + 2 * mx) / 3) * 255 / (r > 0 ? r : 1);
                    pixel = HSV(hb, s > 255 ? 255 : s, a0->v);
                }
                // The second record's marker goes over the first one's, and the bars below go over
                // both.
                for (int k = 0; k < 2; k++)
                    if (d->rec[k].inUse) pixel = ApplyMarker(d, &d->rec[k], images[k], x, y, pixel);
                pixel = OverBars(d, x, y, pixel);
            } else {
                pixel = RingPixel(d, hb, d2, windowActive);
            }
            // A disabled chooser keeps a quarter of each channel and adds about 95, so black
            // becomes 95 and white 159.
            if (disabled) pixel = Pack((64 * Rc(pixel) + 24448) >> 8, (64 * Gc(pixel) + 24448) >> 8, (64 * Bc(pixel) + 24448) >> 8);
            d->line[x] = pixel;
        }
        if (first == -1) continue;
        // The row ran to the right edge without leaving the circle.
        if (last == -1) last = W - 1;
        // The shown number fields keep their own pixels.
        LONG skip0 = -1, skip1 = -1;
        for (Object *f : d->fields)
            if (Shown(f)) {
                const KEL_AreaData *fa = KEL_AREADATA(f);
                const LONG fy0 = fa->mad_Top - a->mad_Top, fy1 = fy0 + fa->mad_Height - 1;
                if (y < fy0 || y > fy1) continue;
                const LONG fx0 = fa->mad_Left - a->mad_Left, fx1 = fx0 + fa->mad_Width - 1;
                // Merges the shown fields that cross this row into one gap from the leftmost to
                // the rightmost pixel.
                skip0 = skip0 == -1 || fx0 < skip0 ? fx0 : skip0;
                skip1 = fx1 > skip1 ? fx1 : skip1;
            }
        RastPort *rp = ri->RastPort;
        if (skip0 == -1 || skip1 < first || skip0 > last) {
            BlitRow(rp, cm, d->line + first, a->mad_Left + first, a->mad_Top + y, last - first + 1, cache);
        } else {
            if (skip0 > first) BlitRow(rp, cm, d->line + first, a->mad_Left + first, a->mad_Top + y, skip0 - first, cache);
            if (skip1 < last) BlitRow(rp, cm, d->line + skip1 + 1, a->mad_Left + skip1 + 1, a->mad_Top + y, last - skip1, cache);
        }
        // The spot ends on row cy + 2, so it waits until that row is on screen; drawn earlier, the
        // following rows would cover its lower part. It has alpha and so goes through the blitter
        // without the cache.
        if (y == d->cy + 2 && d->sliders == 0)
            for (LONG k = 0; k < 5; k++)
                BlitRow(rp, cm, kCentreSpot + 5 * k, a->mad_Left + d->cx - 2, a->mad_Top + d->cy - 2 + k, 5, nullptr, true);
    }
    RastPort *rp = ri->RastPort;
    // Corners and marker centres are relative to the object, while the raster port needs the
    // position on screen.
    const LONG ox = a->mad_Left, oy = a->mad_Top;
    IGraphics->SetAPen(rp, ri->Pens ? ri->Pens[KELPEN_TEXT] : 1);
    if (d->zone == kZoneTriangle && d->mode == 0) {
        const LONG *t = a0->tri; // hue, black, white
        if (d->qualifiers & 0x8) {
            // The line of the active value: from the black-white edge to the hue edge.
            const double V = a0->v / 256.0;
            DrawLine(rp, ox + LONG(t[2] + V * (t[4] - t[2])), oy + LONG(t[3] + V * (t[5] - t[3])),
                     ox + LONG(t[2] + V * (t[0] - t[2])), oy + LONG(t[3] + V * (t[1] - t[3])));
        }
        if (d->qualifiers & 0x3) {
            // The line of the active saturation, out from the black vertex.
            const double S = a0->s / 256.0;
            DrawLine(rp, ox + t[2], oy + t[3], ox + LONG(t[4] + S * (t[0] - t[4])), oy + LONG(t[5] + S * (t[1] - t[5])));
        }
    }
    // Drawn straight to the screen after the rows, so the link between the two markers lies on top
    // of the picture.
    if (d->rec[0].inUse && d->rec[1].inUse && d->linked)
        DrawLine(rp, ox + d->rec[0].mx, oy + d->rec[0].my, ox + d->rec[1].mx, oy + d->rec[1].my);
}

// Runs from the queue filled by Render. Bit 2 brings the number fields into line with the bars,
// and bit 1 asks for the next step of the movement.
ULONG Animate(Object *obj, HuewheelData *d, ULONG flags) {
    bool hid = false;
    if (flags & 2) {
        for (int k = 0; k < kBars; k++) {
            Object *f = d->fields[k];
            if (!f) continue;
            const bool want = d->items[k < 3 ? 0 : 3].progress > kBarShown;
            if (want && !Shown(f)) {
                const KEL_AreaData *fa = KEL_AREADATA(f);
                // Laid out again at its present place and size before it is shown, then drawn by
                // itself.
                IKELMaster->KEL_LayoutObj(f, fa->mad_Left, fa->mad_Top, fa->mad_Width, fa->mad_Height, 0);
                IKELMaster->KEL_Show(f);
                IKELMaster->KEL_Redraw(f, 0x805);
            } else if (!want && Shown(f)) {
                IKELMaster->KEL_Hide(f);
                // Render had left this field's pixels alone, so the picture under it has to be
                // drawn now.
                hid = true;
            }
        }
    }
    if (flags & 1) {
        // Marks this redraw as part of the movement for as long as it lasts. It is a counter, so
        // nested redraws balance.
        d->animating++;
        // Leads back to Render, which moves the bars and queues the next call while they still
        // change. This also fills the places of hidden fields, so the branch below is needed only
        // without movement.
        IKELMaster->KEL_Redraw(obj, 2);
        d->animating--;
    } else if (hid) {
        IKELMaster->KEL_Redraw(obj, 2);
    }
    return 0;
}

} // namespace kel::huewheel
