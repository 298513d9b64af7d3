// Cutting draw packets at the edge of the engine's coordinate range: points outside it
// are left out, lines and triangles are cut at the square's sides (Sutherland-Hodgman,
// one side after the other, in double precision) and sent as line and triangle lists.
#include "radeon3d_clip.h"
#include <proto/exec.h>
#include <cmath>
#include <cstring>
#include <limits>

namespace radeon3d {
namespace {

constexpr ULONG kMaxVertexWords = 32;
constexpr ULONG kOutWords = 1024;
// A triangle cut by four sides has at most seven corners.
constexpr int kMaxCorners = 8;

float AsFloat(ULONG w) {
    float f;
    memcpy(&f, &w, sizeof f);
    return f;
}
ULONG Bits(float f) {
    ULONG w;
    memcpy(&w, &f, sizeof w);
    return w;
}
// A mixed value as the chip's float; one past the float range becomes an infinity.
ULONG Bits(double v) {
    const double most = std::numeric_limits<float>::max();
    return Bits(std::fabs(v) > most ? (v > 0 ? HUGE_VALF : -HUGE_VALF) : float(v));
}

struct Corner {
    double x, y;
    ULONG w[kMaxVertexWords];
};

Corner FromWords(const ULONG *words, const VertexLayout &l) {
    Corner c;
    memcpy(c.w, words, l.words * 4);
    c.x = AsFloat(words[0]), c.y = AsFloat(words[1]);
    return c;
}

bool Inside(double x, double y) { return std::fabs(x) <= kClipRange && std::fabs(y) <= kClipRange; }

// Side k of the square: 0 left, 1 right, 2 top, 3 bottom.
bool Within(const Corner &c, int side) {
    switch (side) {
    case 0: return c.x >= -double(kClipRange);
    case 1: return c.x <= double(kClipRange);
    case 2: return c.y >= -double(kClipRange);
    default: return c.y <= double(kClipRange);
    }
}

// The point of in -> out on the side, every word mixed. Always taken from the corner
// inside, so that two triangles sharing an edge get the same new corner.
Corner Cut(const Corner &in, const Corner &out, int side, const VertexLayout &l) {
    const double limit = side == 0 || side == 2 ? -double(kClipRange) : double(kClipRange);
    const double t = side < 2 ? (limit - in.x) / (out.x - in.x) : (limit - in.y) / (out.y - in.y);
    Corner c;
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    for (ULONG k = 2; k < l.words; k++) {
        const LONG i = LONG(k);
        if (i == l.colour) {
            ULONG packed = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const double v = std::nearbyint(mix(double((in.w[k] >> shift) & 0xFF), double((out.w[k] >> shift) & 0xFF)));
                packed |= ULONG(v < 0 ? 0 : v > 255 ? 255 : v) << shift;
            }
            c.w[k] = packed;
        } else {
            c.w[k] = Bits(mix(AsFloat(in.w[k]), AsFloat(out.w[k])));
        }
    }
    // Coordinates the engine multiplies by the divisor: the products are what is linear
    // across the screen.
    if (l.projected >= 0 && l.divisor >= 0) {
        const double wi = AsFloat(in.w[l.divisor]), wo = AsFloat(out.w[l.divisor]);
        const double w = mix(wi, wo);
        for (int k = l.projected; k < l.projected + 2; k++) {
            const double si = AsFloat(in.w[k]), so = AsFloat(out.w[k]);
            c.w[k] = Bits(w != 0 ? mix(si * wi, so * wo) / w : mix(si, so));
        }
    }
    c.x = side < 2 ? limit : mix(in.x, out.x);
    c.y = side < 2 ? mix(in.y, out.y) : limit;
    c.w[0] = Bits(c.x);
    c.w[1] = Bits(c.y);
    return c;
}

// Packets of one primitive type, filled and sent as they fill up.
class Lists {
public:
    Lists(RadeonCPResource *cp, RadeonCPBoard *board, const ULONG *packet, ULONG headWords, const VertexLayout &l,
          ULONG *buffer)
        : cp_(cp), board_(board), packet_(packet), head_(headWords), layout_(l), out_(buffer) {}
    ~Lists() { Flush(); }
    void Add(ULONG type, const Corner *const *corners, ULONG n) {
        if (type != type_ || head_ + (vertices_ + n) * layout_.words > kOutWords) Flush();
        type_ = type;
        for (ULONG i = 0; i < n; i++) memcpy(out_ + head_ + (vertices_ + i) * layout_.words, corners[i]->w, layout_.words * 4);
        vertices_ += n;
    }

private:
    void Flush() {
        if (!vertices_) return;
        const ULONG total = head_ + vertices_ * layout_.words;
        memcpy(out_, packet_, head_ * 4);
        out_[0] = (packet_[0] & ~0x3FFF0000u) | (total - 2) << 16;
        out_[head_ - 1] = (packet_[head_ - 1] & 0xFFF0u) | vertices_ << 16 | type_;
        cp_->EmitRegisters(board_, out_, total);
        vertices_ = 0;
    }
    RadeonCPResource *cp_;
    RadeonCPBoard *board_;
    const ULONG *packet_;
    ULONG head_;
    const VertexLayout &layout_;
    ULONG *out_;
    ULONG type_ = 0, vertices_ = 0;
};

bool Finite(const Corner &c) { return std::isfinite(c.x) && std::isfinite(c.y); }

void Point(Lists &out, const Corner &a) {
    const Corner *p[1] = {&a};
    if (Inside(a.x, a.y)) out.Add(1, p, 1);
}

void Line(Lists &out, Corner a, Corner b, const VertexLayout &l) {
    if (!Finite(a) || !Finite(b)) return;
    for (int side = 0; side < 4; side++) {
        const bool ia = Within(a, side), ib = Within(b, side);
        if (!ia && !ib) return;
        if (!ia) a = Cut(b, a, side, l);
        else if (!ib) b = Cut(a, b, side, l);
    }
    const Corner *p[2] = {&a, &b};
    out.Add(2, p, 2);
}

void Triangle(Lists &out, const Corner &a, const Corner &b, const Corner &c, const VertexLayout &l) {
    if (!Finite(a) || !Finite(b) || !Finite(c)) return;
    Corner rings[2][kMaxCorners];
    Corner *ring = rings[0], *next = rings[1];
    ring[0] = a, ring[1] = b, ring[2] = c;
    int n = 3;
    for (int side = 0; side < 4 && n >= 3; side++) {
        int m = 0;
        for (int i = 0; i < n; i++) {
            const Corner &s = ring[i], &e = ring[(i + 1) % n];
            const bool is = Within(s, side), ie = Within(e, side);
            if (is) next[m++] = s;
            if (is != ie) next[m++] = is ? Cut(s, e, side, l) : Cut(e, s, side, l);
        }
        Corner *t = ring;
        ring = next, next = t;
        n = m;
    }
    // The corners as a fan, in the triangle's own turning.
    for (int i = 1; i + 1 < n; i++) {
        const Corner *p[3] = {&ring[0], &ring[i], &ring[i + 1]};
        out.Add(4, p, 3);
    }
}

} // namespace

VertexLayout R100Layout(ULONG f) {
    VertexLayout l;
    int at = 2, w = -1;
    if (f & 0x80000000u) at++;
    if (f & 0x1) w = at++;
    if (f & 0x8) l.colour = at++;
    if (f & 0x10) at += 3;
    if (f & 0x20) at++;
    if (f & 0x80) {
        if (w >= 0) l.projected = at, l.divisor = w;
        at += 2;
    }
    if (f & 0x100) at += 2;
    if (f & 0x200) at++;
    if (f & 0x400) at += 2;
    if (f & 0x800) at++;
    l.words = ULONG(at);
    return l;
}

VertexLayout R200Layout(ULONG f0, ULONG f1) {
    VertexLayout l;
    int at = 2;
    if (f0 & 0x1) at++;
    if (f0 & 0x100) at++;
    if (f0 & 0x800) l.colour = at++;
    if (f0 & 0x4000) at += 3;
    for (int set = 0; set < 6; set++) at += int((f1 >> (3 * set)) & 7);
    l.words = ULONG(at);
    return l;
}

void SendDrawPacket(RadeonCPResource *cp, RadeonCPBoard *board, const ULONG *packet, ULONG count, ULONG headWords,
                    const VertexLayout &l) {
    const ULONG control = count >= headWords ? packet[headWords - 1] : 0;
    const ULONG n = control >> 16, type = control & 0xF;
    const bool known = type >= 1 && type <= 6 && l.words >= 2 && l.words <= kMaxVertexWords &&
                       UQUAD(n) * l.words + headWords == count;
    bool inside = true;
    for (ULONG i = 0; known && inside && i < n; i++) {
        const ULONG *v = packet + headWords + i * l.words;
        inside = Inside(AsFloat(v[0]), AsFloat(v[1]));
    }
    if (!known || inside) {
        cp->EmitRegisters(board, packet, count);
        return;
    }
    auto *buffer = static_cast<ULONG *>(IExec->AllocVec(kOutWords * 4, MEMF_PRIVATE));
    if (!buffer) return;
    auto vertex = [&](ULONG i) { return FromWords(packet + headWords + i * l.words, l); };
    cp->Lock(board);
    {
        Lists out(cp, board, packet, headWords, l, buffer);
        switch (type) {
        case 1:
            for (ULONG i = 0; i < n; i++) Point(out, vertex(i));
            break;
        case 2:
        case 3:
            for (ULONG i = 0; i + 1 < n; i += type == 2 ? 2 : 1) Line(out, vertex(i), vertex(i + 1), l);
            break;
        case 4:
            for (ULONG i = 0; i + 2 < n; i += 3) Triangle(out, vertex(i), vertex(i + 1), vertex(i + 2), l);
            break;
        case 5:
            for (ULONG i = 1; i + 1 < n; i++) Triangle(out, vertex(0), vertex(i), vertex(i + 1), l);
            break;
        default: // a strip: every second triangle turned back to the strip's own winding
            for (ULONG i = 0; i + 2 < n; i++)
                Triangle(out, vertex(i + (i & 1)), vertex(i + 1 - (i & 1)), vertex(i + 2), l);
            break;
        }
    }
    cp->Unlock(board);
    IExec->FreeVec(buffer);
}

} // namespace radeon3d
