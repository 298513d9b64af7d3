#ifndef TAVRO_INTUITION_PAINT_H
#define TAVRO_INTUITION_PAINT_H
// Drawing helpers the window system's images and gadgets share: pens from draw info,
// fills, lines and bevelled edges, all through graphics' own vector.
#include "../intuition_private.h"
#include <intuition/screens.h>

namespace tavro {
namespace intuition {

// The pen of a draw-info index; without draw info (or for an index it lacks), the
// platform's four-colour look.
UWORD PenOf(const DrawInfo *dri, UWORD index);

void FillBox(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD pen);
void Line(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD pen);
// A one-pixel edge: left and top in light, right and bottom in dark.
void Bevel(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD light, UWORD dark);
// Inverts a box (the complement highlight of gadgets).
void ComplementBox(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1);
// Ghosts a box with a checker pattern in the pen (disabled gadgets).
void GhostBox(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD pen);

// Keeps a rastport's pens, mode and pattern across drawing that changes them.
class RastPortState {
public:
    explicit RastPortState(RastPort *rp);
    ~RastPortState();
    RastPortState(const RastPortState &) = delete;
    RastPortState &operator=(const RastPortState &) = delete;

private:
    RastPort *rp_;
    BYTE fg_, bg_, mode_, ptSz_;
    UWORD *pattern_;
};

} // namespace intuition
} // namespace tavro

#endif
