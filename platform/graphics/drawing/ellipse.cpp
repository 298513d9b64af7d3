// Ellipse outlines (midpoint stepping) and their stroke.
#include "../graphics_private.h"
#include "shapes.h"
#include "pieces.h"
#include "paint.h"
#include <algorithm>
#include <cstdlib>

namespace tavro::gfx {

// Steps one quadrant, mirrors it about the centre, then sorts by row and x and drops repeats.
// RenderEllipse takes the first and last point of each row as its span, so the order matters as
// much as the uniqueness StrokeEllipse needs.
std::vector<Dot> EllipseOutline(LONG cx, LONG cy, LONG a, LONG b) {
    std::vector<Dot> quarter;
    a = labs(a);
    b = labs(b);
    if (a == 0 || b == 0) {
        // Degenerate: a line along the other axis.
        std::vector<Dot> line;
        for (LONG d = -a; d <= a; d++) line.push_back({cx + d, cy});
        // With a = 0 the loop above has already added the centre, so it appears twice until unique
        // removes it: b = 2 gives six points, then five.
        if (a == 0)
            for (LONG d = -b; d <= b; d++) line.push_back({cx, cy + d});
        std::sort(line.begin(), line.end(), [](const Dot &l, const Dot &r) { return l.y != r.y ? l.y < r.y : l.x < r.x; });
        line.erase(std::unique(line.begin(), line.end(), [](const Dot &l, const Dot &r) { return l.x == r.x && l.y == r.y; }), line.end());
        return line;
    }
    // One quadrant by the midpoint rule in 64-bit arithmetic, then mirrored.
    const long long a2 = (long long)a * a, b2 = (long long)b * b;
    long long x = 0, y = b;
    // The ellipse equation at the midpoint (1, b - 1/2); negative means inside, so y stays.
    long long d1 = b2 - a2 * b + a2 / 4;
    // While the curve is flatter than 45 degrees, x advances every pass and y only sometimes.
    while (b2 * x <= a2 * y) {
        quarter.push_back({LONG(x), LONG(y)});
        if (d1 < 0) {
            d1 += b2 * (2 * x + 3);
        } else {
            d1 += b2 * (2 * x + 3) + a2 * (-2 * y + 2);
            y--;
        }
        x++;
    }
    // Restarted at (x + 1/2, y - 1), since from here y drops every pass and x is the choice.
    long long d2 = b2 * (2 * x + 1) * (2 * x + 1) / 4 + a2 * (y - 1) * (y - 1) - a2 * b2;
    while (y >= 0) {
        quarter.push_back({LONG(x), LONG(y)});
        if (d2 > 0) {
            d2 += a2 * (-2 * y + 3);
        } else {
            d2 += b2 * (2 * x + 2) + a2 * (-2 * y + 3);
            x++;
        }
        y--;
    }
    std::vector<Dot> all;
    all.reserve(quarter.size() * 4);
    for (const Dot &q : quarter) {
        all.push_back({cx + q.x, cy + q.y});
        all.push_back({cx - q.x, cy + q.y});
        all.push_back({cx + q.x, cy - q.y});
        all.push_back({cx - q.x, cy - q.y});
    }
    // Points on an axis mirror onto themselves. Radii 2 and 2 step through (0,2), (1,2), (2,1),
    // (2,0): 16 mirrored points, 12 distinct. Sorting puts equal points side by side, as unique
    // requires.
    std::sort(all.begin(), all.end(), [](const Dot &l, const Dot &r) { return l.y != r.y ? l.y < r.y : l.x < r.x; });
    all.erase(std::unique(all.begin(), all.end(), [](const Dot &l, const Dot &r) { return l.x == r.x && l.y == r.y; }), all.end());
    return all;
}

namespace {

// The outline in the foreground pen and draw mode; each pixel is touched once, so
// COMPLEMENT inverts the outline exactly.
void StrokeEllipse(GfxIFace *, RastPort *rp, WORD cx, WORD cy, WORD a, WORD b) {
    if (!rp) return;
    LayerHold hold(rp);
    const Painter painter(rp);
    for (const Dot &d : EllipseOutline(cx, cy, a, b)) {
        Piece p;
        // Pixels with no piece to draw in are skipped; the rest are painted as set, without
        // consulting the line pattern.
        if (PieceAt(rp, d.x, d.y, &p)) painter.Paint(p.bitmap, d.x + p.dx, d.y + p.dy, true);
    }
}

} // namespace

void InstallEllipseMethods(GfxIFace *g) { g->StrokeEllipse.fn = StrokeEllipse; }

} // namespace tavro::gfx
