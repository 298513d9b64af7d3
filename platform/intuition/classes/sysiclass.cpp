// "sysiclass": the system images (window gadgets, arrows, check marks, title-bar
// buttons) by number, sized for the screen and drawn with the screen's pens.
#include "objects_private.h"
#include "../windows/paint.h"
#include "../../core/tagwalk.h"
#include <intuition/imageclass.h>

namespace tavro {
namespace intuition {
namespace {

// Makes and draws images chosen by number. On OM_NEW the dispatcher collects the tags in a local
// SysData, looks the number up in kSizes, lets the superclass create the Image, and then stores
// the data and default dimensions in it. Drawing messages go to DrawSysImage, which takes its
// dimensions from the Image record rather than the table, so a size set by the caller is followed.
// The image state picks the pens and marks, and a disabled pattern goes on last. The number and
// size class are fixed at creation; only the draw info can change later.
struct SysData {
    ULONG which;
    ULONG size;
    DrawInfo *dri;
};

// Default sizes: width in low, medium and high resolution, height in low/medium and high.
struct SysSize {
    UBYTE which;
    // Indexed 0 for low, 1 for medium and 2 for high resolution, while h has only 0 for low and
    // medium and 1 for high. A CHECKIMAGE is thus 19 by 11, 26 by 11 or 26 by 22.
    UBYTE w[3];
    UBYTE h[2];
};
constexpr SysSize kSizes[] = {
    {DEPTHIMAGE, {18, 23, 23}, {11, 22}},  {ZOOMIMAGE, {18, 23, 23}, {11, 22}},
    {SIZEIMAGE, {13, 18, 18}, {10, 20}},   {CLOSEIMAGE, {15, 20, 20}, {11, 22}},
    {SDEPTHIMAGE, {18, 23, 23}, {11, 22}}, {LEFTIMAGE, {13, 16, 16}, {10, 20}},
    {UPIMAGE, {13, 18, 18}, {11, 22}},     {RIGHTIMAGE, {13, 16, 16}, {10, 20}},
    {DOWNIMAGE, {13, 18, 18}, {11, 22}},   {CHECKIMAGE, {19, 26, 26}, {11, 22}},
    {MXIMAGE, {13, 17, 17}, {9, 18}},      {MENUCHECK, {9, 15, 15}, {8, 16}},
    {COMMANDKEYIMAGE, {14, 23, 23}, {8, 16}}, {POPUPIMAGE, {18, 23, 23}, {11, 22}},
    {SETTINGSIMAGE, {18, 23, 23}, {11, 22}}, {SNAPSHOTIMAGE, {18, 23, 23}, {11, 22}},
    {ICONIFYIMAGE, {18, 23, 23}, {11, 22}}, {JUMPIMAGE, {18, 23, 23}, {11, 22}},
};

// Null means the number has no table entry, which OM_NEW uses as its test for an unknown image.
const SysSize *SizeOf(ULONG which) {
    for (const SysSize &s : kSizes)
        if (s.which == which) return &s;
    return nullptr;
}

// The three tests overlap: IDS_INACTIVESELECTED is both selected and inactive, and
// IDS_SELECTEDDISABLED is both selected and disabled.
bool Selected(ULONG s) { return s == IDS_SELECTED || s == IDS_INACTIVESELECTED || s == IDS_SELECTEDDISABLED; }
bool Inactive(ULONG s) { return s == IDS_INACTIVENORMAL || s == IDS_INACTIVESELECTED || s == IDS_INACTIVEDISABLED; }
bool Disabled(ULONG s) { return s == IDS_DISABLED || s == IDS_INACTIVEDISABLED || s == IDS_SELECTEDDISABLED; }

// A solid triangle pointing left, right, up or down, centred on (cx, cy).
enum Dir { kLeft, kRight, kUp, kDown };
// Built from r + 1 parallel lines, from a single point at the tip (k = 0) to a base of 2r + 1
// pixels. With kLeft, cx 20, cy 10 and r 6, the tip is at x 17 and the base at x 23, running from
// y 4 to 16.
void Triangle(RastPort *rp, LONG cx, LONG cy, LONG r, Dir d, UWORD pen) {
    for (LONG k = 0; k <= r; k++) {
        switch (d) {
        case kLeft: Line(rp, cx - r / 2 + k, cy - k, cx - r / 2 + k, cy + k, pen); break;
        case kRight: Line(rp, cx + r / 2 - k, cy - k, cx + r / 2 - k, cy + k, pen); break;
        case kUp: Line(rp, cx - k, cy - r / 2 + k, cx + k, cy - r / 2 + k, pen); break;
        case kDown: Line(rp, cx - k, cy + r / 2 - k, cx + k, cy + r / 2 - k, pen); break;
        }
    }
}

// Two strokes placed by fractions of the box, each drawn again one pixel to the right for
// thickness. A 15 by 8 box at 0,0 gives a short stroke from (2,4) to (5,6) and a long one from
// (5,6) to (12,1).
void CheckGlyph(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD pen) {
    const LONG w = x1 - x0 + 1, h = y1 - y0 + 1;
    const LONG mx = x0 + w / 3, by = y1 - h / 5;
    Line(rp, x0 + w / 6, y0 + h / 2, mx, by, pen);
    Line(rp, x0 + w / 6 + 1, y0 + h / 2, mx + 1, by, pen);
    Line(rp, mx, by, x1 - w / 6, y0 + h / 5, pen);
    Line(rp, mx + 1, by, x1 - w / 6 + 1, y0 + h / 5, pen);
}

void Outline(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD pen) { Bevel(rp, x0, y0, x1, y1, pen, pen); }

void DrawSysImage(const SysData *d, const Image *im, RastPort *rp, LONG x0, LONG y0, ULONG state, const DrawInfo *dri) {
    const LONG w = im->Width, h = im->Height;
    if (w <= 0 || h <= 0) return;
    // The far corner is inclusive: width 18 at x0 10 gives x1 27. This is why an empty image has
    // to leave before this point.
    const LONG x1 = x0 + w - 1, y1 = y0 + h - 1, cx = x0 + w / 2, cy = y0 + h / 2;
    const UWORD shine = PenOf(dri, SHINEPEN), shadow = PenOf(dri, SHADOWPEN);
    const UWORD glyph = PenOf(dri, Inactive(state) ? SHADOWPEN : TEXTPEN);
    // Swapping the two edge pens makes a selected frame button look pressed in. Check marks and MX
    // buttons keep the plain shine and shadow and show selection by a mark inside.
    const UWORD light = Selected(state) ? shadow : shine, dark = Selected(state) ? shine : shadow;
    RastPortState keep(rp);
    switch (d->which) {
    case MENUCHECK:
        FillBox(rp, x0, y0, x1, y1, PenOf(dri, BARBLOCKPEN));
        CheckGlyph(rp, x0, y0, x1, y1, PenOf(dri, BARDETAILPEN));
        break;
    case COMMANDKEYIMAGE:
        FillBox(rp, x0, y0, x1, y1, PenOf(dri, BARBLOCKPEN));
        Outline(rp, x0 + 1, y0, x1 - 1, y1, PenOf(dri, BARDETAILPEN));
        Line(rp, cx - w / 4, cy, cx + w / 4, cy, PenOf(dri, BARDETAILPEN));
        break;
    case CHECKIMAGE:
        FillBox(rp, x0 + 1, y0 + 1, x1 - 1, y1 - 1, PenOf(dri, BACKGROUNDPEN));
        Bevel(rp, x0, y0, x1, y1, shine, shadow);
        if (Selected(state)) CheckGlyph(rp, x0 + 2, y0 + 1, x1 - 2, y1 - 1, PenOf(dri, TEXTPEN));
        break;
    case MXIMAGE:
        FillBox(rp, x0 + 1, y0 + 1, x1 - 1, y1 - 1, PenOf(dri, BACKGROUNDPEN));
        Bevel(rp, x0, y0, x1, y1, shine, shadow);
        // The inset of a third on each side leaves a centred block: in a 17 by 9 image it covers
        // columns 5 to 11 and rows 3 to 5.
        if (Selected(state)) FillBox(rp, x0 + w / 3, y0 + h / 3, x1 - w / 3, y1 - h / 3, PenOf(dri, FILLPEN));
        break;
    default: {
        // A button of the window frame: its face, its edge, its symbol.
        const bool arrow = d->which == LEFTIMAGE || d->which == RIGHTIMAGE || d->which == UPIMAGE || d->which == DOWNIMAGE;
        // The condition groups as (arrow or inactive): arrows have the background face even in an
        // active window, the other buttons only in an inactive one.
        const UWORD face = arrow || Inactive(state) ? PenOf(dri, BACKGROUNDPEN) : PenOf(dri, FILLPEN);
        FillBox(rp, x0, y0, x1, y1, face);
        Bevel(rp, x0, y0, x1, y1, light, dark);
        // A third of the shorter side, so symbols fit both shapes: 18 by 11 gives 3, 23 by 22
        // gives 7.
        const LONG r = (h < w ? h : w) / 3;
        switch (d->which) {
        case LEFTIMAGE: Triangle(rp, cx, cy, r, kLeft, glyph); break;
        case RIGHTIMAGE: Triangle(rp, cx, cy, r, kRight, glyph); break;
        case UPIMAGE: Triangle(rp, cx, cy, r, kUp, glyph); break;
        case DOWNIMAGE: Triangle(rp, cx, cy, r, kDown, glyph); break;
        case CLOSEIMAGE:
            FillBox(rp, cx - 2, cy - 2, cx + 2, cy + 2, shadow);
            FillBox(rp, cx - 1, cy - 1, cx + 1, cy + 1, shine);
            break;
        case DEPTHIMAGE:
        case SDEPTHIMAGE:
            Outline(rp, x0 + 4, y0 + 2, cx + 2, cy + 1, glyph);
            // The front box is filled after the rear outline is drawn, so it hides the corner
            // where they overlap.
            FillBox(rp, cx - 2, cy - 1, x1 - 4, y1 - 2, shine);
            Outline(rp, cx - 2, cy - 1, x1 - 4, y1 - 2, glyph);
            break;
        case ZOOMIMAGE:
            Outline(rp, x0 + 4, y0 + 2, x1 - 4, y1 - 2, glyph);
            FillBox(rp, x0 + 6, y0 + 4, cx, cy, glyph);
            break;
        case SIZEIMAGE:
            // Draws r diagonals two pixels apart, growing out of the lower right corner; for k = 0
            // the line is a single point.
            for (LONG k = 0; k < r * 2; k += 2) Line(rp, x1 - 2 - k, y1 - 2, x1 - 2, y1 - 2 - k, glyph);
            break;
        case POPUPIMAGE: // a menu bar with a triangle hanging from it
            Triangle(rp, cx, cy - 1, r, kDown, glyph);
            Line(rp, cx - r, cy + r, cx + r, cy + r, glyph);
            break;
        case SETTINGSIMAGE: // a slider panel
            Outline(rp, cx - r - 1, cy - r, cx + r + 1, cy + r, glyph);
            Line(rp, cx - r + 1, cy - 1, cx + r - 1, cy - 1, glyph);
            Line(rp, cx - r + 1, cy + 1, cx + r - 1, cy + 1, glyph);
            break;
        case SNAPSHOTIMAGE: // a small frame between two pointers
            Outline(rp, cx - 1, cy - 2, cx + 1, cy + 2, glyph);
            Triangle(rp, cx - r - 1, cy, 2, kRight, glyph);
            Triangle(rp, cx + r + 1, cy, 2, kLeft, glyph);
            break;
        case ICONIFYIMAGE: // a small window outline inside a larger one
            Outline(rp, x0 + 4, y0 + 2, x1 - 4, y1 - 2, glyph);
            FillBox(rp, x0 + 6, y1 - 5, x0 + 9, y1 - 3, glyph);
            break;
        case JUMPIMAGE: // three stepped boxes
            // Each box is four pixels wide and starts four further right and one higher, so the
            // three adjoin without overlapping.
            for (LONG k = 0; k < 3; k++) FillBox(rp, cx - 6 + 4 * k, cy + 1 - k, cx - 3 + 4 * k, cy + 2 - k, glyph);
            break;
        // A number added to kSizes without a case here still gets its face and edge, but no
        // symbol.
        default:
            break;
        }
        break;
    }
    }
    // Must come last so that the pattern lies over the face, the edge and the symbol.
    if (Disabled(state)) GhostBox(rp, x0, y0, x1, y1, PenOf(dri, BLOCKPEN));
}

// Fields without a tag keep their value, and the last of repeated tags wins. The walk moves only
// this function's copy of the list pointer, so OM_NEW can search the same list again afterwards.
void SetSysAttrs(SysData *d, const TagItem *tags) {
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        case SYSIA_Which: d->which = t->ti_Data; break;
        case SYSIA_Size: d->size = t->ti_Data <= SYSISIZE_HIRES ? t->ti_Data : SYSISIZE_MEDRES; break;
        case SYSIA_DrawInfo: d->dri = reinterpret_cast<DrawInfo *>(t->ti_Data); break;
        default: break;
        }
    }
}

ULONG SysDispatcher(Hook *h, APTR o, APTR m) {
    IClass *cl = ClassOf(h);
    Msg msg = AsMsg(m);
    switch (msg->MethodID) {
    case OM_NEW: {
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        // Gathered on the stack because no instance exists yet; an unknown number is then refused
        // before the superclass has created anything that would need disposing.
        SysData probe{};
        SetSysAttrs(&probe, tags);
        const SysSize *size = SizeOf(probe.which);
        if (!size) return 0; // not a system image
        APTR obj = reinterpret_cast<APTR>(SuperMethod(cl, o, m));
        if (!obj) return 0;
        auto *d = static_cast<SysData *>(INST_DATA(cl, obj));
        *d = probe;
        auto *im = static_cast<Image *>(obj);
        // Sizes the caller gives win over the defaults.
        const int column = d->size == SYSISIZE_LOWRES ? 0 : d->size == SYSISIZE_MEDRES ? 1 : 2;
        // The tag's presence decides, not its value, so a caller's width of 0 also stands. Without
        // either tag, a medium CLOSEIMAGE becomes 20 by 11.
        if (!FindTag(IA_Width, tags)) im->Width = size->w[column];
        if (!FindTag(IA_Height, tags)) im->Height = size->h[d->size == SYSISIZE_HIRES ? 1 : 0];
        return reinterpret_cast<ULONG>(obj);
    }
    case OM_SET:
    case OM_UPDATE: {
        auto *d = static_cast<SysData *>(INST_DATA(cl, o));
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        // The superclass still gets the whole message below, for the attributes it handles itself.
        if (TagItem *t = FindTag(SYSIA_DrawInfo, tags)) d->dri = reinterpret_cast<DrawInfo *>(t->ti_Data);
        return SuperMethod(cl, o, m);
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        auto *d = static_cast<SysData *>(INST_DATA(cl, o));
        switch (get->opg_AttrID) {
        case SYSIA_Which: *get->opg_Storage = d->which; return TRUE;
        case SYSIA_Size: *get->opg_Storage = d->size; return TRUE;
        case SYSIA_DrawInfo: *get->opg_Storage = reinterpret_cast<ULONG>(d->dri); return TRUE;
        case IA_SupportsDisable: *get->opg_Storage = TRUE; return TRUE;
        default: return SuperMethod(cl, o, m);
        }
    }
    // Both methods draw at the size held in the Image; the dimensions that IM_DRAWFRAME can carry
    // are not used.
    case IM_DRAW:
    case IM_DRAWFRAME: {
        auto *draw = reinterpret_cast<impDraw *>(msg);
        if (!draw->imp_RPort) return 0;
        auto *d = static_cast<SysData *>(INST_DATA(cl, o));
        const Image *im = static_cast<Image *>(o);
        // The image's own edges are added to the message's offset. Draw info in the message wins
        // over the one given by SYSIA_DrawInfo.
        DrawSysImage(d, im, draw->imp_RPort, draw->imp_Offset.X + im->LeftEdge, draw->imp_Offset.Y + im->TopEdge,
                     draw->imp_State, draw->imp_DrInfo ? draw->imp_DrInfo : d->dri);
        return 1;
    }
    default:
        return SuperMethod(cl, o, m);
    }
}

} // namespace

bool StartSysImageClass() { return MakePlatformClass(SYSICLASS, IMAGECLASS, sizeof(SysData), SysDispatcher) != nullptr; }

} // namespace intuition
} // namespace tavro
