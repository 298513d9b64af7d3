// The 3D engine's draw path for immediate triangles: coverage, texture units, blend
// stages, blending, plane mask and the colour buffer.
#include "radeon_engine3d.h"
#include "radeon_regs.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tavro::hw {
namespace {

// How one blend stage forms its colour, as Combine's switch carries it out: Cur is the result of
// the stage before, K the constant colour, T0 and T1 the two texture units, and a trailing A takes
// that source's alpha as the factor.
enum class ColourOp : UBYTE { CurTimesKA, CurTimesCurA, CurTimesCurATimesT1A, K, T0, T0TimesK };
// The same for the stage's alpha. It is chosen separately from the colour, so a stage needs a
// match in a colour table and in an alpha table.
enum class AlphaOp : UBYTE { KA, T0A, T0AT1A, CurATimesKA };
// One table row: an exact register word and the operation it stands for. Find compares the whole
// word, so a word differing in a single bit counts as unknown.
template <typename Op> struct Word {
    ULONG word;
    Op op;
};
// The combiner words the model knows, R200 (the stage's colour and alpha words) and R100
// (the unit's colour and alpha blend words).
constexpr Word<ColourOp> kR200Colour[] = {{0xAA, ColourOp::CurTimesKA},
                                          {0x16A, ColourOp::CurTimesCurA},
                                          {0x1AA, ColourOp::CurTimesCurATimesT1A},
                                          {0x1000, ColourOp::K},
                                          {0x2800, ColourOp::T0},
                                          {0x144, ColourOp::T0TimesK}};
// Two words may lead to one operation, as 0x2800 and 0x144 both give T0A here.
constexpr Word<AlphaOp> kR200Alpha[] = {{0x1000, AlphaOp::KA},
                                        {0x2800, AlphaOp::T0A},
                                        {0x3000, AlphaOp::T0AT1A},
                                        {0x8A, AlphaOp::CurATimesKA},
                                        {0x144, AlphaOp::T0A}};
constexpr Word<ColourOp> kR100Colour[] = {{0x008000AA, ColourOp::CurTimesKA},
                                          {0x008000A2, ColourOp::CurTimesKA},
                                          {0x0080016A, ColourOp::CurTimesCurA},
                                          {0x008001AA, ColourOp::CurTimesCurATimesT1A},
                                          {0x00801000, ColourOp::K}};
constexpr Word<AlphaOp> kR100Alpha[] = {{0x00800200, AlphaOp::KA},
                                        {0x00800500, AlphaOp::T0A},
                                        {0x00800600, AlphaOp::T0AT1A},
                                        {0x00800021, AlphaOp::CurATimesKA},
                                        {0x00800052, AlphaOp::T0A}};

// Linear search, the first match winning. On a miss op keeps whatever it held, which for the
// callers is an uninitialised variable, so they must test the result before they use op.
template <typename Op, size_t N> bool Find(const Word<Op> (&table)[N], ULONG word, Op &op) {
    for (const auto &w : table)
        if (w.word == word) {
            op = w.op;
            return true;
        }
    return false;
}

// Product of two channels on the 0 to 255 scale, rounded to the nearest: 255 leaves the other
// factor as it is, and 128 by 128 gives (16384 + 127) / 255 = 64.
ULONG Mul(ULONG a, ULONG b) { return (a * b + 127) / 255; }
// Widens five bits to eight by repeating the top bits below, so both ends of the range are
// reached: 0 stays 0, 31 becomes 248 | 7 = 255, 16 becomes 132. The input must not exceed 31, or
// higher bits spill over.
ULONG Expand5(ULONG v) { return v << 3 | v >> 2; }
ULONG Expand6(ULONG v) { return v << 2 | v >> 4; }

// Builds a pixel or texel value from 1 to 4 bytes: with little the first byte is the lowest. Bytes
// 12 34 read as 0x3412 with little and as 0x1234 without.
ULONG LoadWord(const UBYTE *p, unsigned bytes, bool little) {
    ULONG v = 0;
    for (unsigned i = 0; i < bytes; i++) v |= ULONG(p[little ? i : bytes - 1 - i]) << (8 * i);
    return v;
}
// The exact inverse of LoadWord for the same bytes and little, so a value loaded and stored again
// leaves memory unchanged.
void StoreWord(UBYTE *p, unsigned bytes, bool little, ULONG v) {
    for (unsigned i = 0; i < bytes; i++) p[little ? i : bytes - 1 - i] = UBYTE(v >> (8 * i));
}

// Edge function: positive on the side of a -> b where the triangle lies, once it is
// turned so that its area is positive (x right, y down).
float Edge(float ax, float ay, float bx, float by, float px, float py) {
    // With the triangle's third corner as the point this is twice the triangle's area, which is
    // why Triangle uses it both for the area and for the attribute weights.
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Coverage is decided on positions snapped to 1/256 pixel, with the edge functions in
// 64-bit integers: exact, so an edge two triangles share gives one the negated value of
// the other, and a pixel centre on an edge or a vertex gives exactly 0 for the tie rule.
// Positions up to 2^21 pixels keep every product below 2^61.
constexpr double kSubpixels = 256;
// The range keeps a snapped position below 2^29 in size, so a difference stays within 2^30 and a
// product of two within 2^60. Raising kSubpixels or this range uses up the headroom of the 64-bit
// edge functions.
constexpr double kSnapRange = double(1L << 21);

// A position in units of 1/256 pixel; pixel x has its centre at 256 * x + 128.
struct SnappedPoint {
    QUAD x, y;
};

bool Snap(float x, float y, SnappedPoint &p) {
    // Written as a negated "in range" test so that a NaN, for which each comparison is false, is
    // refused together with infinities and far positions.
    if (!(std::fabs(x) < kSnapRange && std::fabs(y) < kSnapRange)) return false;
    // Rounds to the nearest step, halves upwards, also for negative positions: 10.3 gives
    // floor(2636.8 + 0.5) = 2637. Doubles keep the sum exact before it is floored.
    p = {QUAD(std::floor(double(x) * kSubpixels + 0.5)), QUAD(std::floor(double(y) * kSubpixels + 0.5))};
    return true;
}

// The exact counterpart of the float Edge, in units of 1/65536 of a square pixel; it decides
// coverage, while the float one only weighs attributes.
QUAD Edge(const SnappedPoint &a, const SnappedPoint &b, QUAD px, QUAD py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// C++ division cuts towards zero, so a negative quotient with a remainder has to go one lower: -7
// / 2 gives -3, and as -3 * 2 is greater than -7 the result is -4. The row walk depends on this
// for edges left of column 0.
QUAD FloorDiv(QUAD a, QUAD b) { // b > 0
    const QUAD q = a / b;
    return q * b > a ? q - 1 : q;
}

// A pixel centre on an edge belongs to the triangle when the edge is a left one (a step
// right leads inside) or a level top one (a step down leads inside).
bool OwnsTies(QUAD ax, QUAD ay, QUAD bx, QUAD by) { return by < ay || (by == ay && bx > ax); }

} // namespace

// Works out at which word of a vertex each attribute starts, and the vertex's length in words.
// Only attributes that are present get an offset, and DrawPacket takes a negative offset as
// absent. It returns false for a format with bits it cannot place, since one unknown attribute
// would shift those after it.
bool Engine3D::Layout(const QueuePacket &p, Offsets &o) const {
    if (r100_) {
        const ULONG f = p.vertexFormat;
        if (f & ~0x80000FB9u) return false;
        // x and y are words 0 and 1. The tests below follow the order of the words in the vertex,
        // so they cannot be rearranged. For 0x80000089: z at 2, q of unit 0 at 3, colour at 4, set
        // 0 at 5 and 6, seven words in all.
        int at = 2;
        if (f & 0x80000000u) o.z = at++;
        if (f & 0x1) o.q[0] = at++;
        if (f & 0x8) o.colour = at++;
        if (f & 0x10) o.specular = at, at += 3;
        // This word is counted but its place is not kept, so the attributes after it stay aligned.
        if (f & 0x20) at++;
        if (f & 0x80) o.set[0] = at, at += 2;
        if (f & 0x100) o.set[1] = at, at += 2;
        if (f & 0x200) o.q[1] = at++;
        if (f & 0x400) o.set[2] = at, at += 2;
        if (f & 0x800) o.q[2] = at++;
        o.words = ULONG(at);
        return true;
    }
    // The R200 gives each texture set a count of words instead of a presence bit, three bits per
    // set.
    const ULONG fmt = Reg(RADEON_SE_VTX_FMT_1), n0 = fmt & 7, n1 = (fmt >> 3) & 7;
    // A set has no words or at least two, for s and t. A set beyond the second is refused.
    if ((n0 && n0 < 2) || (n1 && n1 < 2) || (fmt >> 6)) return false;
    // SE_VTX_FMT_0: z after x and y (bit 0), a fog word (bit 8), a packed colour (bit 11),
    // three secondary-colour words (bit 14).
    const ULONG fmt0 = Reg(RADEON_SE_VTX_FMT_0);
    if (fmt0 & ~0x4901u) return false;
    int at = 2;
    if (fmt0 & 0x1) o.z = at++;
    if (fmt0 & 0x100) at++; // fog factor
    if (fmt0 & 0x800) o.colour = at++;
    if (fmt0 & 0x4000) at += 3; // secondary colour
    o.set[0] = n0 ? at : -1;
    // Set 1 starts after however many words set 0 takes. With z and a colour, n0 = 3 and n1 = 2:
    // set 0 at 4, its q at 6, set 1 at 7, nine words in all.
    o.set[1] = n1 ? int(at + n0) : -1;
    if (n0 == 3) o.q[0] = at + 2;
    if (n1 == 3) o.q[1] = int(at + n0) + 2;
    o.words = ULONG(at) + n0 + n1;
    return true;
}

// Turns a queue packet into vertices with texel coordinates and 0 to 255 colours, then hands them
// to Triangle three at a time as the primitive type groups them.
void Engine3D::DrawPacket(const QueuePacket &p) {
    if (!execute || p.type != 3) return;
    Offsets o;
    // The length computed from the format registers must equal the packet's own, otherwise each
    // vertex after the first would be read from the wrong words.
    if (!Layout(p, o) || p.vertexWords != o.words) {
        host_.EngineNote("draw packet whose vertices do not match the vertex format: not drawn");
        return;
    }
    // Normalised coordinates are scaled to texels here, once per vertex: by the size
    // registers for rectangle textures, by the format word's sides for the others.
    float scale[3][2] = {{1, 1}, {1, 1}, {1, 1}};
    // On the R200 the scale stays 1, because Texel multiplies normalised coordinates by the sides
    // itself. On the R100 a set bit 8 + u in the coordinate format also leaves unit u's
    // coordinates as sent.
    if (r100_)
        for (ULONG u = 0; u < 3; u++)
            if (!(Reg(RADEON_SE_COORD_FMT) & (0x100u << u))) {
                const ULONG format = Reg(RADEON_PP_TXFORMAT_0 + 0x18 * u);
                if (format & 0x80) {
                    const ULONG size = Reg(RADEON_PP_TEX_SIZE_0 + 8 * u);
                    // The size fields hold the side less one: 255 means 256 texels.
                    scale[u][0] = float((size & 0x7FF) + 1), scale[u][1] = float(((size >> 16) & 0x7FF) + 1);
                } else {
                    // Here the sides are given as powers of two: a field of 8 means 256 texels.
                    scale[u][0] = float(1u << ((format >> 8) & 0xF)), scale[u][1] = float(1u << ((format >> 12) & 0xF));
                }
            }
    const ULONG k = Reg(RADEON_RE_SOLID_COLOR);
    std::vector<Vertex> v(p.vertexCount);
    for (ULONG i = 0; i < p.vertexCount; i++) {
        Vertex &x = v[i];
        x = {};
        x.x = p.VertexFloat(i, 0);
        x.y = p.VertexFloat(i, 1);
        if (o.z >= 0) x.z = p.VertexFloat(i, ULONG(o.z));
        // Coordinates are kept multiplied by q and divided at each pixel on the R100: unit 0
        // by its w (sent plain), units 1 and 2 by the q they carry (sent multiplied). On the
        // R200 a set's third word divides s and t at the vertex.
        for (int u = 0; u < 3; u++) {
            // A unit without coordinates keeps q at 1, so the divisions by q in Triangle stay
            // defined and give 0 for s and t.
            x.q[u] = 1;
            if (o.set[u] < 0) continue;
            const float q = o.q[u] >= 0 ? p.VertexFloat(i, ULONG(o.q[u])) : 1.0f;
            x.s[u] = p.VertexFloat(i, ULONG(o.set[u])) * scale[u][0];
            x.t[u] = p.VertexFloat(i, ULONG(o.set[u] + 1)) * scale[u][1];
            if (r100_) {
                // Brings the three units to one form, s and t times q. For unit 0 with s at texel
                // 128 and q = 0.25 the vertex keeps 32 and 0.25, and a pixel with that q gets 32 /
                // 0.25 = 128 back.
                const float m = u == 0 ? q : 1.0f;
                x.q[u] = q;
                x.s[u] *= m;
                x.t[u] *= m;
            } else if (q != 0 && std::isfinite(q)) {
                // The division is done here once, and q stays 1, so the division at each pixel
                // changes nothing for the R200. With q zero or not finite, s and t stay as sent.
                x.s[u] /= q, x.t[u] /= q;
            }
        }
        // Specular channels come as floats and are brought to the 0 to 255 scale of the other
        // colours. Inside this loop k is the index and hides the solid colour k, which the
        // statement after the loop uses again.
        for (int k = 0; k < 3; k++)
            x.spec[k] = o.specular >= 0 ? std::clamp(p.VertexFloat(i, ULONG(o.specular + k)), 0.0f, 1.0f) * 255 : 0;
        // A vertex colour has alpha on top, then blue, green and red, while the solid colour has
        // red above blue. The fallback swaps the two to match: 0xFF112233 becomes 0xFF332211.
        const ULONG c = o.colour >= 0 ? p.VertexWord(i, ULONG(o.colour))
                                      : (k & 0xFF00FF00) | (k >> 16 & 0xFF) | (k & 0xFF) << 16;
        // The order kept is alpha, red, green, blue, the one in which Pixel builds its diffuse
        // colour.
        x.c[0] = float(c >> 24), x.c[1] = float(c & 0xFF), x.c[2] = float((c >> 8) & 0xFF), x.c[3] = float((c >> 16) & 0xFF);
    }
    switch (p.primitive) {
    case 4: // list
        // Comparing i + 2 with the size, rather than i with size - 2, keeps an empty or two-vertex
        // packet from wrapping the unsigned size. Vertices left over at the end are ignored.
        for (ULONG i = 0; i + 2 < v.size(); i += 3) Triangle(v[i], v[i + 1], v[i + 2]);
        break;
    case 5: // fan
        for (ULONG i = 1; i + 1 < v.size(); i++) Triangle(v[0], v[i], v[i + 1]);
        break;
    case 6: // strip
        // Every second triangle of a strip runs the other way round. Nothing is done about it here
        // because Triangle turns each one to a positive area itself.
        for (ULONG i = 0; i + 2 < v.size(); i++) Triangle(v[i], v[i + 1], v[i + 2]);
        break;
    case 8: // R200 rectangle list: three corners, the fourth opposite the second
        if (!r100_) {
            for (ULONG i = 0; i + 2 < v.size(); i += 3) {
                Vertex d = v[i + 2];
                // The fourth corner completes the parallelogram: (0, 0), (10, 0), (10, 5) give (0,
                // 5). The two triangles share the diagonal from the first to the third corner,
                // whose pixels the tie rule gives to one of them.
                d.x = v[i].x + v[i + 2].x - v[i + 1].x;
                d.y = v[i].y + v[i + 2].y - v[i + 1].y;
                Triangle(v[i], v[i + 1], v[i + 2]);
                Triangle(v[i], v[i + 2], d);
            }
            break;
        }
        // On the R100 this primitive code is not a rectangle list, so it ends in the note below.
        [[fallthrough]];
    default: host_.EngineNote("draw packet of a primitive the model does not draw"); break;
    }
}

// Decides coverage in exact integers and attributes in floats, then draws along one of two paths:
// each pixel of the bounds tested and passed to Pixel, or, where FlatFill allows it, whole runs
// filled with copies of one drawn pixel. Both paths must cover the same pixels.
void Engine3D::Triangle(const Vertex &a0, const Vertex &b0, const Vertex &c0) {
    Vertex a = a0, b = b0, c = c0;
    SnappedPoint sa, sb, sc;
    // One corner out of range drops the whole triangle; it is not cut at the border.
    if (!Snap(a.x, a.y, sa) || !Snap(b.x, b.y, sb) || !Snap(c.x, c.y, sc)) {
        host_.EngineNote("triangle reaching past the engine's coordinate range: not drawn");
        return;
    }
    // Whether the triangle is drawn, and which way round, is decided on the snapped
    // positions alone: a sliver whose positions as sent are collinear in single precision
    // may still cover pixel centres once snapped, and its neighbours leave them to it.
    const QUAD snappedArea = Edge(sa, sb, sc.x, sc.y);
    if (snappedArea == 0) return;
    // Swapping two corners turns the triangle round, so that inside means no negative edge value.
    // The vertices and their snapped positions must be swapped together, or attributes would
    // belong to the wrong corners.
    if (snappedArea < 0) {
        std::swap(b, c);
        std::swap(sb, sc);
    }
    // The attributes are interpolated from the positions as sent, the same way round; where
    // those have no area in single precision, from the snapped ones, and where even those
    // have none there, the first vertex's attributes hold for every pixel.
    struct Point {
        float x, y;
    } g[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    float area = Edge(g[0].x, g[0].y, g[1].x, g[1].y, g[2].x, g[2].y);
    // Dividing the weights by an area of zero, or by one that overflowed, would spoil each
    // attribute, so the snapped positions stand in for the sent ones.
    if (area == 0 || !std::isfinite(area)) {
        const SnappedPoint *s[3] = {&sa, &sb, &sc};
        for (int i = 0; i < 3; i++) g[i] = {float(double(s[i]->x) / kSubpixels), float(double(s[i]->y) / kSubpixels)};
        area = Edge(g[0].x, g[0].y, g[1].x, g[1].y, g[2].x, g[2].y);
    }
    const bool flat = area == 0 || !std::isfinite(area);
    // With area 1 and the weights 1, 0, 0 that fragment uses when flat, the interpolation formulas
    // return the first vertex's values without a special case.
    if (flat) area = 1;
    // Bounds: the scissor, the colour buffer's pitch.
    const ULONG br = Reg(RADEON_RE_WIDTH_HEIGHT);
    const bool scissor = r100_ ? (Reg(RADEON_PP_CNTL) & 2) : (Reg(RADEON_R200_RE_CNTL) & 2);
    // Without the scissor the top left is the origin, but the bottom right register still limits
    // the triangle.
    const ULONG tl = scissor ? Reg(RADEON_RE_TOP_LEFT) : 0;
    const LONG pitch = LONG(Reg(RADEON_RB3D_COLORPITCH) & 0x3FFF);
    LONG x0 = LONG(tl & 0xFFFF), y0 = LONG(tl >> 16);
    // The right and bottom limits are inclusive. The pitch caps x because a pixel beyond it would
    // land in the next row of the buffer.
    LONG x1 = std::min(LONG(br & 0xFFFF), pitch - 1), y1 = LONG(br >> 16);
    const float fx0 = std::min({a.x, b.x, c.x}), fx1 = std::max({a.x, b.x, c.x});
    const float fy0 = std::min({a.y, b.y, c.y}), fy1 = std::max({a.y, b.y, c.y});
    // The box is rounded outwards: 10.3 to 20.6 gives columns 10 to 21. A column too many costs
    // only a test, since the edge functions decide. The scissor's corner is not negative, so x0
    // and y0 are not either.
    x0 = std::max(x0, LONG(std::floor(fx0)));
    y0 = std::max(y0, LONG(std::floor(fy0)));
    x1 = std::min(x1, LONG(std::ceil(fx1)));
    y1 = std::min(y1, LONG(std::ceil(fy1)));
    // Each flag belongs to the edge opposite the named corner, in the direction in which the edge
    // values are computed. Two triangles sharing an edge run along it in opposite directions, so
    // exactly one of them owns its ties.
    const bool tlA = OwnsTies(sb.x, sb.y, sc.x, sc.y), tlB = OwnsTies(sc.x, sc.y, sa.x, sa.y),
               tlC = OwnsTies(sa.x, sa.y, sb.x, sb.y);
    // Level of detail per unit: log2 of the texel-to-pixel scale, from the texel area the
    // triangle spans over its pixel area.
    float lod[3];
    // One level serves the whole triangle. Half the log2 of an area ratio is the log2 of the ratio
    // of lengths: 64 x 64 texels over 16 x 16 pixels is a ratio of 16, so level 2. Where no texel
    // area can be found, -1 makes TexelR100 treat the unit as magnified.
    for (int k = 0; k < 3; k++) {
        const float as = a.s[k] / a.q[k], at = a.t[k] / a.q[k], bs = b.s[k] / b.q[k], bt = b.t[k] / b.q[k];
        const float cs = c.s[k] / c.q[k], ct = c.t[k] / c.q[k];
        const float texels = std::fabs((bs - as) * (ct - at) - (bt - at) * (cs - as));
        lod[k] = texels > 0 && std::isfinite(texels) ? 0.5f * std::log2(texels / std::fabs(area)) : -1.0f;
    }
    const QUAD half = QUAD(kSubpixels / 2);
    // Attributes at a pixel's centre: each corner is weighted by the edge function of the opposite
    // edge, and the three weights add up to the area.
    auto fragment = [&](LONG x, LONG y) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        const float wa = flat ? 1.0f : Edge(g[1].x, g[1].y, g[2].x, g[2].y, px, py);
        const float wb = flat ? 0.0f : Edge(g[2].x, g[2].y, g[0].x, g[0].y, px, py);
        const float wc = flat ? 0.0f : Edge(g[0].x, g[0].y, g[1].x, g[1].y, px, py);
        Fragment f;
        for (int k = 0; k < 3; k++) {
            // q and the products s * q and t * q run linearly across the screen, s and t
            // themselves do not. So the products are interpolated first and divided by the
            // interpolated q afterwards.
            const float q = (wa * a.q[k] + wb * b.q[k] + wc * c.q[k]) / area;
            f.s[k] = (wa * a.s[k] + wb * b.s[k] + wc * c.s[k]) / area / q;
            f.t[k] = (wa * a.t[k] + wb * b.t[k] + wc * c.t[k]) / area / q;
            f.lod[k] = lod[k];
            f.spec[k] = (wa * a.spec[k] + wb * b.spec[k] + wc * c.spec[k]) / area;
        }
        for (int k = 0; k < 4; k++) f.c[k] = (wa * a.c[k] + wb * b.c[k] + wc * c.c[k]) / area;
        f.z = (wa * a.z + wb * b.z + wc * c.z) / area;
        return f;
    };
    // The reference path: each pixel is tested by itself. It serves the general case and the runs
    // that cannot be filled as a whole.
    auto pixels = [&](LONG y, LONG from, LONG to) {
        for (LONG x = from; x <= to; x++) {
            const QUAD cx = QUAD(x) * QUAD(kSubpixels) + half, cy = QUAD(y) * QUAD(kSubpixels) + half;
            const QUAD ea = Edge(sb, sc, cx, cy), eb = Edge(sc, sa, cx, cy), ec = Edge(sa, sb, cx, cy);
            if (ea < 0 || eb < 0 || ec < 0) continue;
            // A centre exactly on an edge is drawn only if that edge owns its ties. Without this,
            // pixels on a shared edge would be drawn twice, which shows with blending, or left
            // out.
            if ((ea == 0 && !tlA) || (eb == 0 && !tlB) || (ec == 0 && !tlC)) continue;
            Pixel(x, y, fragment(x, y));
        }
    };
    if (!FlatFill(a, b, c)) {
        for (LONG y = y0; y <= y1; y++) pixels(y, x0, x1);
        return;
    }
    // Every pixel takes the same value: each row's run of covered pixels is worked out
    // from the edge functions, its first pixel drawn as any other, the rest copies of it.
    const ULONG pitchReg = Reg(RADEON_RB3D_COLORPITCH), offset = Reg(RADEON_RB3D_COLOROFFSET);
    const ULONG rowPixels = pitchReg & 0x3FFF;
    // FlatFill has let through only formats 3, 4 and 6, so anything but 6 has two bytes a pixel.
    const unsigned bytes = ((Reg(RADEON_RB3D_CNTL) >> 10) & 0xF) == 6 ? 4 : 2;
    // The pixel's bytes as they lie in memory, read back after the first pixel is drawn, so the
    // copies need no format or byte-order handling.
    UBYTE value[4] = {};
    bool have = false, sameBytes = false;
    ULONG notedPerPixel = 0;
    // Row fills of the value, by how far past a word boundary a run starts.
    PeriodFill runs[4];
    bool prepared[4] = {};
    // Edge p -> q at the centre of pixel x of row y0 + j is e0 + rise * j + step * x, and
    // the pixel is in where that is at least 1, or 0 on an edge that owns its ties: with
    // m = e0 + rise * j less that least, x >= -floor(m / step) for a step up, x <=
    // floor(m / -step) for a step down, every x or none for a level edge. Each sloped edge
    // keeps floor(m / |step|) and the remainder, which move by a whole part and a
    // remainder part from row to row.
    struct EdgeWalk {
        QUAD divisor, whole, part, floor, remainder; // level: remainder is m
        int kind;                                    // 1 step up, -1 step down, 0 level
    };
    // Prepares one edge for the row loop. Taking 1 off for an edge that does not own its ties
    // turns "greater than 0" into "at least 0", so both kinds share one formula.
    auto walk = [&](const SnappedPoint &p, const SnappedPoint &q, bool ownsTies) {
        EdgeWalk w;
        // What the edge value gains for a step of one pixel to the right and for one row down: 256
        // units of position each time.
        const QUAD step = -(q.y - p.y) * QUAD(kSubpixels), rise = (q.x - p.x) * QUAD(kSubpixels);
        const QUAD cy = QUAD(y0) * QUAD(kSubpixels) + half;
        // Taken at the centre of column 0, not of x0, so the quotient below is a column of the
        // screen and can be compared with x0 and x1 directly.
        const QUAD e0 = (q.x - p.x) * (cy - p.y) - (q.y - p.y) * (half - p.x) - (ownsTies ? 0 : 1);
        w.kind = step > 0 ? 1 : step < 0 ? -1 : 0;
        w.divisor = step < 0 ? -step : step;
        if (!w.kind) {
            w.remainder = e0;
            w.part = rise;
            w.whole = w.floor = w.divisor = 0;
            return w;
        }
        // Example for a step up: m = -1300 and divisor 512 give floor -3 and remainder 236, so x
        // starts at 3, where the edge is 236, while at 2 it is -276. With a rise of 700 (whole 1,
        // part 188) the next row has floor -2 and remainder 424.
        w.floor = FloorDiv(e0, w.divisor);
        w.remainder = e0 - w.floor * w.divisor;
        w.whole = FloorDiv(rise, w.divisor);
        w.part = rise - w.whole * w.divisor;
        return w;
    };
    EdgeWalk edges[3] = {walk(sb, sc, tlA), walk(sc, sa, tlB), walk(sa, sb, tlC)};
    // Where every row of the bounds lies in video memory, one look-up gives each run's
    // address.
    UBYTE *rows = nullptr;
    if (x0 <= x1 && y0 <= y1) {
        // First byte and length from the first row's first pixel to the last row's last one. With
        // 1024 pixels a row, 4 bytes, rows 10 to 19 and columns 5 to 14 the length is (9 * 1024 +
        // 10) * 4 = 36904.
        const UQUAD first = UQUAD(offset) + (UQUAD(y0) * rowPixels + UQUAD(x0)) * bytes;
        const UQUAD span = (UQUAD(y1 - y0) * rowPixels + UQUAD(x1 - x0 + 1)) * bytes;
        // The sums are made in 64 bits so that a range past the 32-bit address space is noticed
        // instead of wrapping. rows then stays null and span looks up each run by itself.
        if (first + span <= 0x100000000ULL) rows = host_.EngineMemory(ULONG(first), ULONG(span));
    }
    // A level edge lets a row in or not: its rows are worked out here, and the sloped
    // edges alone are stepped.
    LONG yFrom = y0, yTo = y1;
    EdgeWalk sloped[3];
    int slopes = 0;
    for (const EdgeWalk &w : edges) {
        if (w.kind) {
            sloped[slopes++] = w;
            continue;
        }
        const QUAD rows = QUAD(y1) - y0 + 1; // m at row y0 + j is remainder + part * j
        // The first row where m is not negative: remainder -1000 and part 512 give -FloorDiv = 2,
        // as -1000 + 1024 = 24 while one row earlier it is -488. The clamp to the number of rows
        // means no row at all and keeps the cast to LONG in range.
        if (w.part > 0) yFrom = LONG(std::max<QUAD>(yFrom, y0 + std::clamp<QUAD>(-FloorDiv(w.remainder, w.part), 0, rows)));
        else if (w.part < 0) yTo = LONG(std::min<QUAD>(yTo, y0 + std::clamp<QUAD>(FloorDiv(w.remainder, -w.part), -1, rows)));
        else if (w.remainder < 0) yTo = yFrom - 1;
    }
    // One row's run of covered pixels, from..hi.
    auto span = [&](LONG y, LONG from, LONG hi) __attribute__((always_inline)) {
        const ULONG count = ULONG(hi - from + 1);
        // The byte offset is counted from row y0 and column x0, where rows points, not from the
        // buffer's start.
        UBYTE *at = rows ? rows + (ULONG(y - y0) * rowPixels + ULONG(from - x0)) * bytes
                         : host_.EngineMemory(offset + (ULONG(y) * rowPixels + ULONG(from)) * bytes, count * bytes);
        // A run not wholly in memory is drawn pixel by pixel, so that the part inside still
        // appears.
        if (!at) {
            pixels(y, from, hi);
            return;
        }
        // The first covered pixel goes through Pixel, which keeps the colour calculation and the
        // format conversion in one place; later runs reuse its bytes.
        if (!have) {
            const ULONG drawn = pixels_, noted = unknownWords_;
            Pixel(from, y, fragment(from, y));
            // Pixel raises pixels_ only when it has stored a colour. If it did not, memory holds
            // no usable value, so have stays false and the next run tries again.
            if (pixels_ == drawn) { // not drawn after all: the row as the general path has it
                pixels(y, from + 1, hi);
                return;
            }
            memcpy(value, at, bytes);
            sameBytes = true;
            for (unsigned i = 1; i < bytes; i++) sameBytes = sameBytes && value[i] == value[0];
            // What Pixel added to the count of unknown blend words, so that the copied pixels can
            // be counted as if each had been drawn.
            notedPerPixel = unknownWords_ - noted;
            have = true;
            from++;
        }
        const ULONG rest = ULONG(hi - from + 1);
        // count - rest is 1 on the run that drew the first pixel and 0 on the others. rest may be
        // 0, and then nothing is filled.
        UBYTE *run = at + (count - rest) * bytes;
        if (sameBytes) {
            memset(run, value[0], rest * bytes);
        } else {
            // A PeriodFill holds for one distance past a word boundary only, so each of the four
            // possible ones is prepared on first use and kept for the rest of the triangle.
            const unsigned misalign = unsigned(uintptr_t(run) & 3);
            if (!prepared[misalign]) runs[misalign] = PeriodFill::Pixel(value, bytes, misalign), prepared[misalign] = true;
            runs[misalign].Row(run, rest * bytes);
        }
        pixels_ += rest;
        unknownWords_ += notedPerPixel * rest;
    };
    // The rows, in 64-bit arithmetic, or in 32 bits where no edge's values can leave them
    // (as for every triangle near the screen), which is cheaper on this processor.
    auto walkRows = [&](auto zero) {
        using Int = decltype(zero);
        struct Step {
            Int divisor, whole, part, floor, remainder;
            bool up;
        } steps[3];
        for (int i = 0; i < slopes; i++) {
            const EdgeWalk &w = sloped[i];
            steps[i] = {Int(w.divisor), Int(w.whole), Int(w.part), Int(w.floor), Int(w.remainder), w.kind > 0};
        }
        // The loop starts at y0 even when yFrom is lower down, because the sloped edges are
        // stepped row by row from y0. Rows outside yFrom to yTo are stepped but not drawn.
        for (LONG y = y0; y <= y1; y++) {
            Int lo = x0, hi = x1;
            for (int i = 0; i < slopes; i++) {
                Step &w = steps[i];
                if (y > y0) {
                    w.floor += w.whole;
                    w.remainder += w.part;
                    // The remainder and the part are each below the divisor, so their sum is below
                    // twice the divisor and one carry is enough.
                    if (w.remainder >= w.divisor) w.floor++, w.remainder -= w.divisor;
                }
                // A step up bounds the run on the left, a step down on the right. Starting from x0
                // and x1 clips the run to the bounds, and lo > hi means an empty row.
                if (w.up) lo = std::max(lo, Int(-w.floor));
                else hi = std::min(hi, w.floor);
            }
            if (lo <= hi && y >= yFrom && y <= yTo) span(y, LONG(lo), LONG(hi));
        }
    };
    constexpr QUAD kNarrow = QUAD(1) << 29;
    bool narrow = true;
    for (int i = 0; i < slopes; i++) {
        const EdgeWalk &w = sloped[i];
        const QUAD whole = w.whole < 0 ? -w.whole : w.whole, floor = w.floor < 0 ? -w.floor : w.floor;
        // A row moves floor by no more than |whole| + 1, so the last condition bounds it over all
        // the rows. With the divisor below 2^29 the remainder plus the part stays below 2^30,
        // which a 32-bit LONG holds.
        narrow = narrow && w.divisor < kNarrow && whole < kNarrow && floor < kNarrow &&
                 floor + (QUAD(y1) - y0 + 1) * (whole + 1) < kNarrow;
    }
    if (narrow) walkRows(LONG(0));
    else walkRows(QUAD(0));
}

// A triangle whose pixels all take one value whatever lies under them: no texture unit,
// no blending, plane mask, depth or stencil, the solid colour (flat shading) and no
// specular colour, into a colour buffer the engine draws.
bool Engine3D::FlatFill(const Vertex &a, const Vertex &b, const Vertex &c) const {
    const ULONG cntl = Reg(RADEON_RB3D_CNTL), format = (cntl >> 10) & 0xF;
    // 0x183 gathers blending (bit 0), plane mask (bit 1), stencil (bit 7) and depth (bit 8), the
    // same bits Pixel and DepthStencil test. A new feature in Pixel that depends on the position
    // or the old pixel needs a test here too.
    if ((format != 3 && format != 4 && format != 6) || (cntl & 0x183)) return false;
    const ULONG units = r100_ ? (Reg(RADEON_PP_CNTL) >> 4) & 0x7 : (Reg(RADEON_R200_PP_CNTL) >> 4) & 0x3;
    // 0xA00 is the shading mode in which Pixel takes the interpolated colour; in the others it
    // takes the solid colour.
    if (units || (Reg(RADEON_SE_CNTL) & 0xF00) == 0xA00) return false;
    // Specular is interpolated and may enter the R100 blend stages, so a value other than 0 at one
    // corner already rules out the fill.
    for (const Vertex *v : {&a, &b, &c})
        for (float s : v->spec)
            if (s != 0) return false;
    return true;
}

namespace {
constexpr ULONG kAlphaInMap = 0x40;
// Codes 0 and 8 have one byte a texel, 6 and 7 four, the others two. Sampled must be asked first,
// as an unknown code also gives 2 here.
unsigned TexelBytes(ULONG code) { return code == 0 || code == 8 ? 1 : code == 6 || code == 7 ? 4 : 2; }
bool Sampled(ULONG code) { return code <= 8 && code != 2; }
// A texel word of the 3D drivers' formats as its channels; without the alpha-in-map bit
// the texel is opaque.
Engine3D::Sample Decode(ULONG code, ULONG v, ULONG format) {
    const bool alpha = format & kAlphaInMap;
    auto a = [&](ULONG value) { return alpha ? value : 255u; };
    switch (code) {
    case 0:
    case 8: return {a(v), v, v, v};
    case 1: return {v >> 8, v & 0xFF, v & 0xFF, v & 0xFF};
    case 3: return {a(v & 0x8000 ? 255u : 0u), Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31)};
    case 4: return {255, Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31)};
    // Multiplying by 17 repeats the four bits in both halves of the byte: 0xA becomes 0xAA, and 15
    // becomes 255.
    case 5: return {a((v >> 12) * 17), ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17};
    case 6: return {a(v >> 24), (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
    default: return {a(v & 0xFF), v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF};
    }
}
} // namespace

// Reads one texel of a rectangle or R200 texture for Texel, which has already limited the code and
// clamped x and y. Here swap means the low byte comes first. A texel outside video memory counts
// as transparent black.
Engine3D::Sample Engine3D::Fetch(ULONG address, ULONG pitch, ULONG code, bool swap, LONG x, LONG y) {
    const unsigned bytes = code == 0 ? 1 : code == 3 || code == 4 ? 2 : 4;
    const UBYTE *at = host_.EngineMemory(address + ULONG(y) * pitch + ULONG(x) * bytes, bytes);
    if (!at) return {0, 0, 0, 0};
    const ULONG v = LoadWord(at, bytes, swap);
    switch (code) {
    case 0: return {v, v, v, v};
    case 3: return {255, Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31)};
    case 4: return {255, Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31)};
    case 6: return {v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
    default: return {v & 0xFF, v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF};
    }
}

// Samples one unit at texel coordinates, or at normalised ones for the R200's power-of-two
// textures, with clamped edges and without smaller levels. TexelR100 passes the R100's rectangle
// textures on to it.
Engine3D::Sample Engine3D::Texel(int unit, float s, float t) {
    ULONG filter, format, offset, size, pitch;
    if (r100_) {
        const ULONG u = ULONG(unit);
        filter = Reg(RADEON_PP_TXFILTER_0 + 0x18 * u);
        format = Reg(RADEON_PP_TXFORMAT_0 + 0x18 * u);
        offset = Reg(RADEON_PP_TXOFFSET_0 + 0x18 * u);
        size = Reg(RADEON_PP_TEX_SIZE_0 + 8 * u);
        pitch = Reg(RADEON_PP_TEX_PITCH_0 + 8 * u);
    } else {
        // The R200 spaces its units 0x20 apart, but the texture offsets have a block of their own
        // with a spacing of 0x18.
        const ULONG base = RADEON_R200_PP_TXFILTER_0 + 0x20 * ULONG(unit);
        filter = Reg(base);
        format = Reg(base + 4);
        size = Reg(base + 0xC);
        pitch = Reg(base + 0x10);
        offset = Reg(RADEON_R200_PP_TXOFFSET_0 + 0x18 * ULONG(unit));
    }
    const ULONG code = format & 31;
    const bool rectangle = r100_ || (format & 0x80);
    if (rectangle ? code != 0 && code != 3 && code != 4 && code != 6 && code != 7 : !Sampled(code)) {
        host_.EngineNote("texture format the model does not sample");
        return {0, 0, 0, 0};
    }
    LONG w = LONG(size & 0x7FF) + 1, h = LONG((size >> 16) & 0x7FF) + 1;
    // The pitch register holds the row's bytes less 32, so 992 stands for 1024.
    ULONG rowBytes = pitch + 32;
    if (!rectangle) { // a power-of-two texture, normalised coordinates
        w = 1L << ((format >> 8) & 0xF), h = 1L << ((format >> 12) & 0xF);
        // These textures have no pitch of their own: a row is as long as its texels, but at least
        // 32 bytes, so one of 8 two-byte texels still takes 32.
        rowBytes = std::max<ULONG>(32, ULONG(w) * TexelBytes(code));
        s *= float(w), t *= float(h);
    }
    // The low five bits of the offset register carry flags, bit 0 being the byte order, so they
    // are taken off the address.
    const ULONG address = offset & ~0x1Fu;
    const bool swap = offset & 1;
    // Compositing's rectangle textures are read as it hands them over; the 3D driver's
    // in its formats, through the swapping surface it wrote them with.
    const ULONG swapUnit = rectangle ? 0 : SwapUnitAt(address) ? SwapUnitAt(address) : (offset & 1);
    auto at = [&](LONG x, LONG y) {
        // A coordinate outside the texture takes the nearest edge texel, including the second
        // texel that bilinear sampling asks for at the border.
        x = std::clamp<LONG>(x, 0, w - 1), y = std::clamp<LONG>(y, 0, h - 1);
        return rectangle ? Fetch(address, rowBytes, code, swap, x, y) : FetchR100(address, rowBytes, format, swapUnit, x, y);
    };
    // Bilinear sampling needs both low filter bits, for magnifying and for minifying; otherwise
    // the texel under the point is taken.
    if ((filter & 3) != 3) return at(LONG(std::floor(s)), LONG(std::floor(t)));
    // Texel centres lie at halves, so the point moves back by half a texel: s = 10.75 gives 10.25,
    // that is texel 10 with weight 0.75 and texel 11 with 0.25.
    const float fs = s - 0.5f, ft = t - 0.5f;
    // floor, not a cast, because the half texel can take the point below 0: -0.25 belongs to texel
    // -1 with ax = 0.75.
    const LONG xs = LONG(std::floor(fs)), ys = LONG(std::floor(ft));
    const float ax = fs - float(xs), ay = ft - float(ys);
    const Sample q[4] = {at(xs, ys), at(xs + 1, ys), at(xs, ys + 1), at(xs + 1, ys + 1)};
    auto mix = [&](ULONG Sample::*c) {
        const float top = float(q[0].*c) * (1 - ax) + float(q[1].*c) * ax;
        const float bottom = float(q[2].*c) * (1 - ax) + float(q[3].*c) * ax;
        return ULONG(std::lround(top * (1 - ay) + bottom * ay));
    };
    return {mix(&Sample::a), mix(&Sample::r), mix(&Sample::g), mix(&Sample::b)};
}

// Runs the blend stages as whole-word operations from the tables, each stage working on the result
// of the one before. For the R200 DecodedStages is asked first and takes over as soon as one word
// is not in the tables.
Engine3D::Sample Engine3D::Combine(const Sample tex[2], const Sample &diffuse) {
    const ULONG k = Reg(RADEON_RE_SOLID_COLOR);
    const Sample K = {k >> 24, (k >> 16) & 0xFF, (k >> 8) & 0xFF, k & 0xFF};
    ULONG stages = 0;
    if (r100_) {
        // Counts the enabled stages from the lowest bit up to the first gap: binary 0111 gives
        // three, 0101 only one.
        for (ULONG bits = (Reg(RADEON_PP_CNTL) >> 12) & 0xF; bits & 1; bits >>= 1) stages++;
    } else {
        const ULONG cntl = Reg(RADEON_R200_PP_CNTL);
        for (ULONG bits = (cntl >> 12) & 0x7F; bits & 1; bits >>= 1) stages++;
        // The eighth stage has a bit of its own, apart from the other seven, and counts only when
        // those are on.
        if (stages == 7 && (cntl & 0x800)) stages = 8;
    }
    if (!r100_) {
        Sample decoded;
        if (DecodedStages(tex, diffuse, stages, decoded)) return decoded;
    }
    // R200: the K argument is the diffuse colour, which is the solid colour unless the
    // vertices carry a Gouraud-shaded one.
    const Sample Kd = r100_ ? K : diffuse;
    Sample cur = tex[0];
    for (ULONG i = 0; i < stages; i++) {
        const ULONG cw = r100_ ? Reg(RADEON_PP_TXCBLEND_0 + 0x18 * i) : Reg(RADEON_R200_PP_TXBLEND_0 + 0x10 * i);
        const ULONG aw = r100_ ? Reg(RADEON_PP_TXABLEND_0 + 0x18 * i) : Reg(RADEON_R200_PP_TXBLEND_0 + 0x10 * i + 8);
        ColourOp c;
        AlphaOp a;
        const bool knownC = r100_ ? Find(kR100Colour, cw, c) : Find(kR200Colour, cw, c);
        const bool knownA = r100_ ? Find(kR100Alpha, aw, a) : Find(kR200Alpha, aw, a);
        if (!knownC || !knownA) {
            // The note is given once, the first time the count leaves 0, while the count goes on
            // rising for each stage and pixel.
            if (unknownWords_++ == 0) host_.EngineNote("blend-stage word the model does not know: the stage passes its input");
            continue;
        }
        // Alpha and colour both read cur, the previous stage's result, and write to out. So the
        // order of the two switches does not matter, and the new alpha does not leak into the
        // colour.
        Sample out = cur;
        switch (a) {
        case AlphaOp::KA: out.a = Kd.a; break;
        case AlphaOp::T0A: out.a = tex[0].a; break;
        case AlphaOp::T0AT1A: out.a = Mul(tex[0].a, tex[1].a); break;
        case AlphaOp::CurATimesKA: out.a = Mul(cur.a, K.a); break;
        }
        auto scale = [&](ULONG f) {
            out.r = Mul(cur.r, f), out.g = Mul(cur.g, f), out.b = Mul(cur.b, f);
        };
        switch (c) {
        case ColourOp::CurTimesKA: scale(K.a); break;
        case ColourOp::CurTimesCurA: scale(cur.a); break;
        case ColourOp::CurTimesCurATimesT1A: scale(Mul(cur.a, tex[1].a)); break;
        case ColourOp::K: out.r = Kd.r, out.g = Kd.g, out.b = Kd.b; break;
        case ColourOp::T0: out.r = tex[0].r, out.g = tex[0].g, out.b = tex[0].b; break;
        case ColourOp::T0TimesK: out.r = Mul(tex[0].r, Kd.r), out.g = Mul(tex[0].g, Kd.g), out.b = Mul(tex[0].b, Kd.b); break;
        }
        cur = out;
    }
    // Without stages the diffuse colour passes through; the first texture that cur started with
    // counts only as input to a stage.
    if (!stages) cur = diffuse;
    return cur;
}

// Works the R200 stages from the fields of their words instead of the tables. False means that the
// tables know each word, or that no stage is on; out is then untouched and Combine goes on.
bool Engine3D::DecodedStages(const Sample tex[2], const Sample &diffuse, ULONG stages, Sample &out) {
    bool known = true;
    for (ULONG i = 0; i < stages && known; i++) {
        ColourOp c;
        AlphaOp a;
        known = Find(kR200Colour, Reg(RADEON_R200_PP_TXBLEND_0 + 0x10 * i), c) &&
                Find(kR200Alpha, Reg(RADEON_R200_PP_TXBLEND_0 + 0x10 * i + 8), a);
    }
    // One unknown word is enough to send all the stages through the decoder, since they pass
    // values on in registers that the table path does not have.
    if (known || !stages) return false;
    struct Rgba {
        float c[4]; // r, g, b, a in 0..1
    };
    auto of = [](const Sample &s) { return Rgba{{s.r / 255.0f, s.g / 255.0f, s.b / 255.0f, s.a / 255.0f}}; };
    // Six working registers: the first two start with the two textures' colours, the others at
    // zero. Channels are in the order r, g, b, a here, whereas Sample has alpha first.
    Rgba reg[6] = {of(tex[0]), of(tex[1]), {}, {}, {}, {}};
    const Rgba vertex = of(diffuse);
    for (ULONG i = 0; i < stages; i++) {
        const ULONG base = RADEON_R200_PP_TXBLEND_0 + 0x10 * i;
        Rgba result = reg[0];
        ULONG target = 0;
        for (int half = 0; half < 2; half++) { // colour word, then alpha word
            // A stage takes four words: colour inputs, colour control, alpha inputs, alpha
            // control. That is why the second half lies 8 bytes further on.
            const ULONG w = Reg(base + 8 * half), ctl = Reg(base + 4 + 8 * half);
            const ULONG k = ULONG(RADEON_R200_PP_TFACTOR_0) + 4 * (ctl & 7);
            const ULONG kw = Reg(k);
            const Rgba constant = {{((kw >> 16) & 0xFF) / 255.0f, ((kw >> 8) & 0xFF) / 255.0f, (kw & 0xFF) / 255.0f,
                                    (kw >> 24) / 255.0f}};
            // Input j of channel ch (0-2 colour, 3 alpha).
            auto input = [&](int j, int ch) {
                const ULONG sel = (w >> (5 * j)) & 31;
                // In the colour word an odd selector from 4 up spreads the source's alpha over the
                // channels; in the alpha word each source gives its alpha. Selector 13 in a colour
                // word is (13 - 10) / 2 = register 1, alpha.
                const bool alphaOf = half == 1 || (sel & 1 && sel >= 4);
                const int at = alphaOf ? 3 : ch;
                float v = 0;
                if (sel == 4 || sel == 5) v = vertex.c[at];
                else if (sel == 8 || sel == 9) v = constant.c[at];
                else if (sel >= 10 && sel <= 21) v = reg[(sel - 10) / 2].c[at];
                // The modifiers apply in this order, four bits apart per input: complement, less a
                // half, doubled. With all three, 0.25 becomes 0.75, then 0.25, then 0.5. The third
                // input has no doubling.
                if (w & (0x10000u << (4 * j))) v = 1 - v;
                if (w & (0x20000u << (4 * j))) v -= 0.5f;
                if (j < 2 && (w & (0x40000u << (4 * j)))) v *= 2;
                return v;
            };
            const ULONG op = (w >> 28) & 7;
            auto value = [&](int ch) {
                const float A = input(0, ch), B = input(1, ch), C = input(2, ch);
                // Blends from A to B as C goes from 0 to 1.
                if (op == 3) return B * C + A * (1 - C);
                if (op == 4) {
                    float dot = 0;
                    for (int q = 0; q < 3; q++) dot += input(0, q) * input(1, q);
                    return dot;
                }
                return A * B + ((w & 0x08000000) ? -C : C);
            };
            const float scale = ((ctl >> 8) & 7) == 1 ? 2.0f : ((ctl >> 8) & 7) == 2 ? 4.0f : 1.0f;
            for (int ch = half ? 3 : 0; ch < (half ? 4 : 3); ch++)
                result.c[ch] = std::clamp(value(ch) * scale, 0.0f, 1.0f);
            // Values 0 and 1 both name register 0, and 3 names register 2. The remainder keeps the
            // index within the six registers.
            target = (((ctl >> 16) & 7) ? ((ctl >> 16) & 7) - 1 : 0) % 6;
        }
        // Stored only after both halves are done, so the alpha half still reads the registers as
        // they were before this stage.
        reg[target] = result;
    }
    auto byte = [](float v) { return ULONG(std::lround(v * 255.0f)); };
    // The result is taken from register 0, so a last stage that writes elsewhere does not show in
    // the pixel.
    out = {byte(reg[0].c[3]), byte(reg[0].c[0]), byte(reg[0].c[1]), byte(reg[0].c[2])};
    return true;
}

// Draws one covered pixel: depth and stencil, textures, blend stages, blending with the old pixel,
// plane mask, store. It returns without counting the pixel when nothing is stored, and Triangle's
// run filling depends on that.
void Engine3D::Pixel(LONG x, LONG y, const Fragment &f) {
    const ULONG cntl = Reg(RADEON_RB3D_CNTL), pitchReg = Reg(RADEON_RB3D_COLORPITCH);
    const ULONG format = (cntl >> 10) & 0xF;
    if (format != 3 && format != 4 && format != 6) {
        host_.EngineNote("colour buffer format the model does not draw");
        return;
    }
    // Tested before the casts to ULONG, which would turn a negative position into a huge address.
    if (x < 0 || y < 0) return;
    const unsigned bytes = format == 6 ? 4 : 2;
    const bool little = pitchReg & 0x80000;
    UBYTE *at = host_.EngineMemory(Reg(RADEON_RB3D_COLOROFFSET) + (ULONG(y) * (pitchReg & 0x3FFF) + ULONG(x)) * bytes, bytes);
    if (!at) return;
    // Comes after the look-up of the colour address, so a pixel without colour memory leaves depth
    // and stencil alone, and before the texture work, which a dropped pixel does not need.
    if (!DepthStencil(x, y, f.z)) return;

    const ULONG units = r100_ ? (Reg(RADEON_PP_CNTL) >> 4) & 0xF : (Reg(RADEON_R200_PP_CNTL) >> 4) & 0x3F;
    Sample tex[3] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    // A unit that is off leaves its sample at zero, and the blend stages may still name it.
    for (int u = 0; u < (r100_ ? 3 : 2); u++)
        if (units & (1u << u)) tex[u] = r100_ ? TexelR100(ULONG(u), f.s[u], f.t[u], f.lod[u]) : Texel(u, f.s[u], f.t[u]);
    Sample diffuse;
    const ULONG k = Reg(RADEON_RE_SOLID_COLOR);
    if ((Reg(RADEON_SE_CNTL) & 0xF00) != 0xA00) {
        diffuse = {k >> 24, (k >> 16) & 0xFF, (k >> 8) & 0xFF, k & 0xFF};
    } else {
        // Interpolation in single precision can end slightly outside the range, so the value is
        // rounded and clamped before it becomes unsigned.
        auto channel = [&](int i) { return ULONG(std::clamp(std::lround(f.c[i]), 0L, 255L)); };
        diffuse = {channel(0), channel(1), channel(2), channel(3)};
    }
    auto specByte = [&](int i) { return ULONG(std::clamp(std::lround(f.spec[i]), 0L, 255L)); };
    const Sample specular = {0, specByte(0), specByte(1), specByte(2)};
    const Sample src = r100_ ? CombineR100(tex, diffuse, specular) : Combine(tex, diffuse);

    const ULONG old = LoadWord(at, bytes, little);
    Sample dst;
    // The 16-bit formats have no usable alpha and count as opaque, so a destination-alpha factor
    // is 255 for them.
    if (format == 6) dst = {old >> 24, (old >> 16) & 0xFF, (old >> 8) & 0xFF, old & 0xFF};
    else if (format == 4) dst = {255, Expand5(old >> 11), Expand6((old >> 5) & 63), Expand5(old & 31)};
    else dst = {255, Expand5((old >> 10) & 31), Expand5((old >> 5) & 31), Expand5(old & 31)};

    Sample out = src;
    if (cntl & 1) {
        auto factor = [&](ULONG code) -> ULONG {
            switch (code) {
            case RADEON_BLEND_ZERO: return 0;
            case RADEON_BLEND_ONE: return 255;
            case RADEON_BLEND_SRC_ALPHA: return src.a;
            case RADEON_BLEND_INV_SRC_ALPHA: return 255 - src.a;
            case RADEON_BLEND_DST_ALPHA: return dst.a;
            case RADEON_BLEND_INV_DST_ALPHA: return 255 - dst.a;
            default: return 0;
            }
        };
        const ULONG blend = Reg(RADEON_RB3D_BLENDCNTL);
        const ULONG sf = (blend >> 16) & 0x3F, df = (blend >> 24) & 0x3F;
        // Each product is rounded by itself and the sum is capped at 255. Source 200 with alpha
        // 128 over destination 100 gives 100 + 50 = 150.
        auto mix = [&](ULONG s1, ULONG d1, ULONG fs, ULONG fd) { return std::min<ULONG>(255, Mul(s1, fs) + Mul(d1, fd)); };
        const ULONG fs = factor(sf), fd = factor(df);
        out.r = mix(src.r, dst.r, fs, fd);
        out.g = mix(src.g, dst.g, fs, fd);
        out.b = mix(src.b, dst.b, fs, fd);
        // Only the R200 can blend alpha with factors of its own; otherwise the colour's factors
        // serve for it.
        if (!r100_ && (cntl & 0x10000)) {
            const ULONG ab = Reg(RADEON_R200_RB3D_ABLENDCNTL);
            out.a = mix(src.a, dst.a, factor((ab >> 16) & 0x3F), factor((ab >> 24) & 0x3F));
        } else {
            out.a = mix(src.a, dst.a, fs, fd);
        }
    }
    ULONG argb = out.a << 24 | out.r << 16 | out.g << 8 | out.b;
    if (cntl & 2) {
        const ULONG mask = Reg(RADEON_RB3D_PLANEMASK);
        const ULONG was = dst.a << 24 | dst.r << 16 | dst.g << 8 | dst.b;
        // The mask works on eight-bit channels, before the conversion to the buffer's format. A
        // protected channel comes back unchanged there, because dropping the bits Expand5 or
        // Expand6 added restores the original ones.
        argb = (argb & mask) | (was & ~mask);
    }
    ULONG v;
    if (format == 6) v = argb;
    else if (format == 4) v = ((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F);
    else v = ((argb >> 9) & 0x7C00) | ((argb >> 6) & 0x03E0) | ((argb >> 3) & 0x001F);
    // A 16-bit format keeps the bits the mask protects as they were.
    if (format != 6 && (cntl & 2) && (Reg(RADEON_RB3D_PLANEMASK) & 0x00FFFFFF) == 0) v = old;
    StoreWord(at, bytes, little, v);
    // Counts stored pixels only; Triangle compares this count before and after a call to learn
    // whether the pixel was drawn.
    pixels_++;
}

// Byte offset of a 32-bit depth word in a tiled buffer. A tile is 32 x 16 pixels of 4 bytes, so
// 2048 bytes, and pitch counts pixels. For pitch 1024, x = 33, y = 17: tile 32 + 1 = 33, inside 4
// + 8 = 12, offset 67596.
ULONG Engine3D::DepthTileOffset(ULONG pitch, ULONG x, ULONG y) {
    const ULONG tilesPerRow = (pitch / 32) % 128;
    const ULONG tile = ((y / 16) % 64) * tilesPerRow + (x / 32) % 32;
    // The low five bits of x and four of y each go to a bit of their own from 2 to 10, so no two
    // pixels of a tile share a word.
    const ULONG inside = (x & 1) << 2 | (y & 1) << 3 | ((x >> 1) & 1) << 4 | ((y >> 1) & 1) << 5 |
                         ((x >> 3) & 1) << 6 | ((x >> 4) & 1) << 7 | ((x >> 2) & 1) << 8 | ((y >> 2) & 1) << 9 |
                         ((y >> 3) & 1) << 10;
    return tile * 2048 + inside;
}

namespace {
// a is the incoming value and b the stored one, so code 1 passes a fragment that is nearer than
// what lies there.
bool Compare(ULONG code, ULONG a, ULONG b) {
    switch (code & 7) {
    case 0: return false;
    case 1: return a < b;
    case 2: return a <= b;
    case 3: return a == b;
    case 4: return a >= b;
    case 5: return a > b;
    case 6: return a != b;
    default: return true;
    }
}
// Counting up stops at 255 and counting down at 0, without wrapping; codes not listed keep the
// value.
ULONG StencilOp(ULONG op, ULONG value, ULONG ref) {
    switch (op & 7) {
    case 1: return 0;
    case 2: return ref;
    case 3: return value < 255 ? value + 1 : 255;
    case 4: return value ? value - 1 : 0;
    case 5: return ~value & 0xFF;
    default: return value;
    }
}
} // namespace

// Stencil, then depth; false when the fragment is dropped. The stencil and depth writes
// land here, before the colour is drawn.
bool Engine3D::DepthStencil(LONG x, LONG y, float z) {
    const ULONG cntl = Reg(RADEON_RB3D_CNTL);
    const bool depthOn = cntl & 0x100, stencilOn = cntl & 0x80;
    if (!depthOn && !stencilOn) return true;
    const ULONG zs = Reg(RADEON_RB3D_ZSTENCILCNTL), pitchReg = Reg(RADEON_RB3D_DEPTHPITCH);
    const ULONG pitch = pitchReg & 0x1FF8;
    // Wide means a 32-bit word with the stencil in the top byte and 24 bits of depth, laid out in
    // tiles. Otherwise the buffer has 16-bit depths in plain rows and no stencil.
    const bool wide = (zs & 0xF) == 2;
    const unsigned bytes = wide ? 4 : 2;
    // Which bit tells the byte order depends on the word size; when it is set, the words are in
    // the processor's order.
    const bool host = pitchReg & (wide ? 0x80000 : 0x40000);
    const ULONG offset = wide ? DepthTileOffset(pitch, ULONG(x), ULONG(y)) : (ULONG(y) * pitch + ULONG(x)) * 2;
    UBYTE *at = host_.EngineMemory(Reg(RADEON_RB3D_DEPTHOFFSET) + offset, bytes);
    // Without depth memory there is nothing to compare with, so the fragment is drawn.
    if (!at) return true;
    ULONG word = LoadWord(at, bytes, !host);
    const ULONG depthMask = wide ? 0xFFFFFF : 0xFFFF;
    // The clamp comes first, so a depth outside 0 to 1 takes the nearest end. The fraction is cut
    // off: 0.5 in 16 bits is 32767.
    const ULONG fz = ULONG(std::clamp(z, 0.0f, 1.0f) * float(depthMask));
    const ULONG refmask = Reg(RADEON_RB3D_STENCILREFMASK);
    const ULONG ref = refmask & 0xFF, cmpMask = (refmask >> 16) & 0xFF, writeMask = refmask >> 24;
    const bool stencil = stencilOn && wide;
    const ULONG stored = word >> 24;
    auto setStencil = [&](ULONG op) {
        if (!stencil) return;
        const ULONG v = StencilOp(op, stored, ref);
        // Only bits set in the write mask change: stored 0xF0, new value 0x0F and mask 0x3C give
        // 0xC0 | 0x0C = 0xCC. The depth below stays as it was.
        word = (word & 0x00FFFFFF) | (((stored & ~writeMask) | (v & writeMask)) & 0xFF) << 24;
    };
    bool pass = true;
    // Three outcomes, each with its own stencil operation: stencil failed (bits 16-18), depth
    // failed (24-26), both passed (20-22). A failed stencil test skips the depth test.
    if (stencil && !Compare(zs >> 12, ref & cmpMask, stored & cmpMask)) {
        setStencil(zs >> 16);
        pass = false;
    } else if (depthOn && !Compare(zs >> 4, fz, word & depthMask)) {
        setStencil(zs >> 24);
        pass = false;
    } else {
        setStencil(zs >> 20);
        // The new depth is stored only when the test is on and bit 30 allows writes.
        if (depthOn && (zs & 0x40000000)) word = (word & ~depthMask) | fz;
    }
    // Stored for a dropped fragment too, since the two failing cases may have changed the stencil.
    StoreWord(at, bytes, !host, word);
    return pass;
}

// ---- R100: the 3D driver's textures and the general blend stages

void Engine3D::SurfaceSwap(ULONG lower, ULONG upper, ULONG control) {
    if (upper <= lower) return; // a surface closed
    // Surfaces are told apart by their lower bound: setting one again replaces the old entry, and
    // setting it without swapping only removes it.
    surfaces_.erase(std::remove_if(surfaces_.begin(), surfaces_.end(), [&](const Surface &s) { return s.lower == lower; }),
                    surfaces_.end());
    // The swap unit in bytes: 2 swaps within 16-bit words, 4 within 32-bit words. Both control
    // bits together count as no swapping.
    const ULONG unit = (control & 0x300000) == 0x100000 ? 2 : (control & 0x300000) == 0x200000 ? 4 : 0;
    if (unit) surfaces_.push_back({lower, unit});
}

ULONG Engine3D::SwapUnitAt(ULONG address) const {
    // Surfaces are kept relative to the start of video memory, while texture addresses are the
    // chip's, so the memory's base is taken off first.
    const ULONG offset = address - ((Reg(RADEON_MC_FB_LOCATION) & 0xFFFF) << 16);
    for (const Surface &s : surfaces_)
        if (offset >= s.lower && offset - s.lower < 32) return s.unit;
    return 0;
}


// swapUnit 2 or 4: written through a swapping surface; 1: little-endian; 0: the
// processor's order.
Engine3D::Sample Engine3D::FetchR100(ULONG address, ULONG rowBytes, ULONG format, ULONG swapUnit, LONG x, LONG y) {
    const ULONG code = format & 31;
    const unsigned bytes = TexelBytes(code);
    const ULONG at = address + ULONG(y) * rowBytes + ULONG(x) * bytes;
    // Swapping moves bytes within a unit, so the whole unit around a small texel must be readable,
    // even for a texel of one byte.
    const unsigned span = std::max<unsigned>(bytes, swapUnit > 1 ? swapUnit : 1);
    const ULONG start = at & ~ULONG(span - 1);
    const UBYTE *p = host_.EngineMemory(start, span);
    if (!p) return {0, 0, 0, 0};
    ULONG v = 0;
    for (unsigned i = 0; i < bytes; i++) {
        const ULONG o = at - start + i;
        // The exclusive or mirrors the position within the unit: for 4, bytes 0 1 2 3 are read as
        // 3 2 1 0; for 2, as 1 0 3 2. A two-byte texel at the start of a 4-byte unit thus has p[3]
        // as its low byte and p[2] as its high one.
        const UBYTE b = swapUnit > 1 ? p[o ^ (swapUnit - 1)] : p[o];
        v |= swapUnit ? ULONG(b) << (8 * i) : ULONG(b) << (8 * (bytes - 1 - i));
    }
    return Decode(code, v, format);
}

// Samples an R100 power-of-two texture at coordinates in texels of its largest level, choosing the
// smaller level by lod and the edge behaviour by the filter word.
Engine3D::Sample Engine3D::TexelR100(ULONG unit, float s, float t, float lod) {
    const ULONG filter = Reg(RADEON_PP_TXFILTER_0 + 0x18 * unit), format = Reg(RADEON_PP_TXFORMAT_0 + 0x18 * unit);
    if (format & 0x80) return Texel(int(unit), s, t);
    const ULONG code = format & 31;
    if (!Sampled(code)) {
        host_.EngineNote("texture format the model does not sample");
        return {0, 0, 0, 0};
    }
    const ULONG offset = Reg(RADEON_PP_TXOFFSET_0 + 0x18 * unit), base = offset & ~0x1Fu;
    const ULONG swapUnit = SwapUnitAt(base) ? SwapUnitAt(base) : (offset & 1);
    const ULONG lw = (format >> 8) & 0xF, lh = (format >> 12) & 0xF, bytes = TexelBytes(code);
    // Only a field of 0 repeats the texture; any other value clamps to the edge texel.
    const bool wrapS = !((filter >> 23) & 7), wrapT = !((filter >> 27) & 7);
    // Level choice.
    bool linear, blendLevels = false;
    float level = 0;
    // No more than one texel to a pixel: the largest level is used, and bit 0 alone chooses
    // between nearest and bilinear.
    if (lod <= 0) {
        linear = filter & 1;
    } else {
        const ULONG m = filter & 0xE;
        const bool mip = m & 4;
        // Bit 1 changes its meaning: without smaller levels it asks for bilinear sampling, with
        // them it asks for a blend of two levels, and bit 3 takes over the choice within a level.
        linear = mip ? (m & 8) : (m & 2);
        if (mip) {
            // No level beyond the register's limit or beyond the 1 x 1 level, whose number is the
            // log2 of the longer side.
            const float top = float(std::min<ULONG>((filter >> 16) & 0xF, std::max(lw, lh)));
            level = std::min(lod, top);
            blendLevels = m & 2;
            // The nearest level: 1.4 takes level 1, 1.5 takes level 2.
            if (!blendLevels) level = std::floor(level + 0.5f);
        }
    }
    auto sampleLevel = [&](ULONG l) -> Sample {
        ULONG address = base;
        for (ULONG k = 0; k < l; k++) {
            const ULONG w = std::max(1u, (1u << lw) >> k), h = std::max(1u, (1u << lh) >> k);
            // Levels lie one after another, the largest first, with rows of at least 32 bytes. For
            // 64 x 64 texels of 2 bytes, level 1 starts at 8192 and level 2 at 8192 + 64 * 32 =
            // 10240.
            address += std::max<ULONG>(32, w * bytes) * h;
        }
        const LONG w = LONG(std::max(1u, (1u << lw) >> l)), h = LONG(std::max(1u, (1u << lh) >> l));
        const ULONG row = std::max<ULONG>(32, ULONG(w) * bytes);
        // The coordinates count texels of level 0; each level halves them.
        const float ls = s / float(1u << l), lt = t / float(1u << l);
        auto at = [&](LONG x, LONG y) {
            // The remainder of a negative number is negative in C++, so w is added and the
            // remainder taken again: -1 in a row of 64 gives texel 63.
            x = wrapS ? ((x % w) + w) % w : std::clamp<LONG>(x, 0, w - 1);
            y = wrapT ? ((y % h) + h) % h : std::clamp<LONG>(y, 0, h - 1);
            return FetchR100(address, row, format, swapUnit, x, y);
        };
        if (!linear) return at(LONG(std::floor(ls)), LONG(std::floor(lt)));
        const float fs = ls - 0.5f, ft = lt - 0.5f;
        const LONG xs = LONG(std::floor(fs)), ys = LONG(std::floor(ft));
        const float ax = fs - float(xs), ay = ft - float(ys);
        const Sample q[4] = {at(xs, ys), at(xs + 1, ys), at(xs, ys + 1), at(xs + 1, ys + 1)};
        auto mix = [&](ULONG Sample::*c) {
            const float top = float(q[0].*c) * (1 - ax) + float(q[1].*c) * ax;
            const float bottom = float(q[2].*c) * (1 - ax) + float(q[3].*c) * ax;
            return ULONG(std::lround(top * (1 - ay) + bottom * ay));
        };
        return {mix(&Sample::a), mix(&Sample::r), mix(&Sample::g), mix(&Sample::b)};
    };
    if (!blendLevels) return sampleLevel(ULONG(level));
    const ULONG l0 = ULONG(std::floor(level));
    const float frac = level - float(l0);
    const Sample p = sampleLevel(l0);
    // Spares the second sample and also keeps l0 + 1 in range: level does not pass top, a whole
    // number, so a fraction above 0 means that another level exists.
    if (frac == 0) return p;
    const Sample n = sampleLevel(l0 + 1);
    auto mix = [&](ULONG Sample::*c) { return ULONG(std::lround(float(p.*c) * (1 - frac) + float(n.*c) * frac)); };
    return {mix(&Sample::a), mix(&Sample::r), mix(&Sample::g), mix(&Sample::b)};
}

namespace {
// Signed channels, because a stage's subtraction may go below 0 before the result is clamped.
struct Rgb {
    LONG c[3];
};
LONG Clamp255(LONG v) { return std::clamp<LONG>(v, 0, 255); }
LONG MulS(LONG a, LONG b) { return (a * b + 127) / 255; }
// One operation of a blend stage on one channel.
LONG Operate(ULONG op, LONG a, LONG b, LONG c) {
    switch (op) {
    // Operations on 0 to 255 values: product plus c, minus c, plus c less a half (c = 128 changes
    // nothing), and a blend from a to b as c goes to 255. The result may leave the range and is
    // clamped only after scaling; the dot products, 4 and 5, are left to the caller.
    case 0: return MulS(a, b) + c;
    case 1: return MulS(a, b) - c;
    case 2: return MulS(a, b) + c - 128;
    case 3: return MulS(a, 255 - c) + MulS(b, c);
    default: return 0;
    }
}
} // namespace

// Runs up to three R100 stages by decoding their words, starting from the diffuse colour. Unlike
// Combine it has no table of known words, so unknownWords_ stays as it is.
Engine3D::Sample Engine3D::CombineR100(const Sample tex[3], const Sample &diffuse, const Sample &specular) {
    ULONG stages = 0;
    for (ULONG bits = (Reg(RADEON_PP_CNTL) >> 12) & 0x7; bits & 1; bits >>= 1) stages++;
    if (!stages) return diffuse;
    Sample cur = diffuse;
    for (ULONG i = 0; i < stages; i++) {
        const ULONG cw = Reg(RADEON_PP_TXCBLEND_0 + 0x18 * i), aw = Reg(RADEON_PP_TXABLEND_0 + 0x18 * i);
        // Each stage has a constant of its own, not the solid colour.
        const ULONG k = Reg(RADEON_PP_TFACTOR_0 + 0x18 * i);
        const Sample K = {k >> 24, (k >> 16) & 0xFF, (k >> 8) & 0xFF, k & 0xFF};
        auto colourArg = [&](ULONG code) -> Rgb {
            auto rgb = [](const Sample &x) { return Rgb{{LONG(x.r), LONG(x.g), LONG(x.b)}}; };
            auto all = [](ULONG v) { return Rgb{{LONG(v), LONG(v), LONG(v)}}; };
            switch (code) {
            case 2: return rgb(cur);
            case 3: return all(cur.a);
            case 4: return rgb(diffuse);
            case 5: return all(diffuse.a);
            case 6: return rgb(specular);
            case 7: return all(specular.a);
            case 8: return rgb(K);
            case 9: return all(K.a);
            // From code 2 to 15 an even code takes a source's colour and the odd one after it its
            // alpha. Code 12 is texture (12 - 10) / 2 = 1, code 13 the same texture's alpha. Codes
            // 0 and 1 give zero.
            case 10: case 12: case 14: return rgb(tex[(code - 10) / 2]);
            case 11: case 13: case 15: return all(tex[(code - 11) / 2].a);
            default: return all(0);
            }
        };
        auto alphaArg = [&](ULONG code) -> LONG {
            switch (code) {
            case 1: return LONG(cur.a);
            case 2: return LONG(diffuse.a);
            case 3: return LONG(specular.a);
            case 4: return LONG(K.a);
            case 5: case 6: case 7: return LONG(tex[code - 5].a);
            default: return 0;
            }
        };
        const ULONG cop = (cw >> 18) & 7, aop = (aw >> 18) & 7;
        Rgb A = colourArg(cw & 31), B = colourArg((cw >> 5) & 31), C = colourArg((cw >> 10) & 31);
        for (int ch = 0; ch < 3; ch++) {
            // Complementing comes after the choice of source, so a zero argument with its bit set
            // becomes 255, the neutral factor for a product.
            if (cw & 0x8000) A.c[ch] = 255 - A.c[ch];
            if (cw & 0x10000) B.c[ch] = 255 - B.c[ch];
            if (cw & 0x20000) C.c[ch] = 255 - C.c[ch];
        }
        Sample out;
        LONG rgb[3];
        if (cop == 4 || cop == 5) {
            float dot = 0;
            // For the dot product a channel stands for a signed number: 0 is -1, 255 is 1. A
            // negative sum becomes 0, and the result goes to all three channels.
            for (int ch = 0; ch < 3; ch++) dot += (float(A.c[ch]) / 127.5f - 1) * (float(B.c[ch]) / 127.5f - 1);
            const LONG d = LONG(std::lround(std::clamp(dot, 0.0f, 1.0f) * 255));
            rgb[0] = rgb[1] = rgb[2] = d;
        } else {
            for (int ch = 0; ch < 3; ch++) rgb[ch] = Operate(cop, A.c[ch], B.c[ch], C.c[ch]);
        }
        // Factors of 1, 2, 4 or 8, applied before the clamp: 100 times 4 ends at 255.
        const LONG cscale = 1 << ((cw >> 21) & 3);
        out.r = ULONG(Clamp255(rgb[0] * cscale)), out.g = ULONG(Clamp255(rgb[1] * cscale)), out.b = ULONG(Clamp255(rgb[2] * cscale));
        LONG a = alphaArg(aw & 15), b = alphaArg((aw >> 4) & 15), c = alphaArg((aw >> 8) & 15);
        if (aw & 0x8000) a = 255 - a;
        if (aw & 0x10000) b = 255 - b;
        if (aw & 0x20000) c = 255 - c;
        // With a dot product selected, alpha takes the finished red channel, scale and clamp
        // included, so the colour has to be worked out before the alpha.
        const LONG av = aop == 4 || aop == 5 ? LONG(out.r) : Operate(aop, a, b, c);
        out.a = ULONG(Clamp255(av * (1 << ((aw >> 21) & 3))));
        // cur changes only here, after both halves have read the previous stage's result, and its
        // channels are back within 0 to 255.
        cur = out;
    }
    return cur;
}

} // namespace tavro::hw
