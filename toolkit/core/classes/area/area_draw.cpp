// Area.kel drawing: the background strips around the contents, the frame, the frame
// title or the row of tabs, the drop-target highlight, and the background fill every
// visible class paints through.
#include "classes/area/area.h"
#include <graphics/text.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>

using namespace kel::area;

namespace {

// The top byte of an image handle with this value means that the parent's background shows
// through; FillAreaBackground tests for it.
constexpr ULONG kParentBackground = 0x81;
constexpr ULONG kTitleStyleItem = 16;
constexpr ULONG kTitleAlignItem = 167;
constexpr ULONG kInactiveTabImage = 128;
// Four pixels on and four off, twice in the 16 bits of a line pattern.
constexpr UWORD kDottedLine = 0xF0F0;

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// Stands in a record of zeros when the object has no frame, so callers can add thicknesses without
// testing. Bytes 0 to 3 are left, right, top and bottom.
const UBYTE *FrameOf(const KEL_AreaData *a) {
    static const UBYTE none[16] = {};
    return a->mad_FrameRecord ? static_cast<const UBYTE *>(a->mad_FrameRecord) : none;
}

// The object's pens come from Pens when that is set, and from the table in the render info
// otherwise. Drawing code here goes through this choice instead of reading one of them directly.
UWORD ToolkitPen(const KEL_RenderInfo *ri, int n) { return ri->Pens ? ri->Pens[n] : ri->PenTable[n]; }

void SetLinePattern(RastPort *rp, UWORD pattern) {
    rp->LinePtrn = pattern;
    // Restarts the pattern at its first bit, so that the dots begin at the same place on each
    // redraw.
    rp->linpatcnt = 15;
}

// Draws with the parent's background for a strip of this object: the parent paints with
// this object's render info (the rastport in use), restored afterwards.
void FillWithParent(Object *obj, LONG x0, LONG y0, LONG x1, LONG y1) {
    Object *parent = Parent(obj);
    if (!parent) return;
    KEL_AreaData *p = Data(parent);
    // The parent may be tied to the window while this object draws into a buffer. Lending it the
    // child's render info sends the fill to the right rastport. The saved pointer must be put
    // back, or the parent would go on drawing into the child's target.
    KEL_RenderInfo *saved = p->mad_RenderInfo;
    p->mad_RenderInfo = Data(obj)->mad_RenderInfo;
    FillAreaBackground(AreaClass, parent, x0, y0, x1, y1, 0, 0, 0, 0);
    p->mad_RenderInfo = saved;
}

// A dotted rectangle in the shine and shadow pens: the drop-target highlight.
void DrawHighlight(KEL_RenderInfo *ri, LONG left, LONG top, LONG right, LONG bottom) {
    RastPort *rp = ri->RastPort;
    IGraphics->SetAPen(rp, ToolkitPen(ri, KELPEN_SHINE));
    IGraphics->SetBPen(rp, ToolkitPen(ri, KELPEN_SHADOW));
    // JAM2 paints the gaps of the pattern in the background pen, so shine and shadow alternate and
    // the outline shows on light and dark grounds alike.
    IGraphics->SetDrMd(rp, JAM2);
    SetLinePattern(rp, kDottedLine);
    IGraphics->Move(rp, WORD(left), WORD(top));
    IGraphics->Draw(rp, WORD(right), WORD(top));
    IGraphics->Draw(rp, WORD(right), WORD(bottom));
    IGraphics->Draw(rp, WORD(left), WORD(bottom));
    IGraphics->Draw(rp, WORD(left), WORD(top));
    // The rastport is shared with other drawing, so the solid pattern and JAM1 are restored; later
    // lines would come out dotted otherwise.
    SetLinePattern(rp, 0xFFFF);
    IGraphics->SetDrMd(rp, JAM1);
}

// Draws a single title into the top border. It fits the text, finds its place, clears the ground
// behind it with the parent's background and then prints. It runs after the frame has been drawn,
// because it cuts a gap into the frame's top line.
void DrawPlainTitle(Object *obj, LONG rise) {
    KEL_AreaData *a = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    RastPort *rp = ri->RastPort;
    const auto *title = reinterpret_cast<CONST_STRPTR>(a->mad_FrameTitle);
    TextFont *font = ri->FontTitle ? ri->FontTitle : ri->FontNormal;
    if (!title || !font) return;
    const UBYTE *frame = FrameOf(a);
    const bool noFrame = a->mad_Flags & KELADF_NOHORIZFRAME;
    const LONG leftThick = noFrame ? 0 : frame[0];
    const LONG available = a->mad_Width - (noFrame ? 0 : frame[0] + frame[1]);
    IGraphics->SetFont(rp, font);
    // Five pixels are kept free on both sides. A box 100 wide with frame sides of 2 leaves 96, so
    // the text may take 86. The floor of 0 keeps a narrow object from turning into a huge unsigned
    // width in FitText.
    const LONG fitWidth = available - 10 > 0 ? available - 10 : 0;
    TextExtent extent{};
    // Returns how many characters fit, so a long title is cut off and not drawn over the frame.
    // The later calls use this length and not that of the string.
    const ULONG length = IGraphics->FitText(rp, title, UWORD(strlen(reinterpret_cast<const char *>(title))), &extent,
                                            nullptr, 1, UWORD(fitWidth), UWORD(font->tf_YSize + 1));
    const LONG textWidth = length ? IGraphics->TextLength(rp, title, UWORD(length)) : 0;
    LONG x;
    if (kel::area::ConfigItem(obj, kTitleAlignItem) == 1) {
        // Left alignment puts the title one pixel before the contents. The test after it keeps the
        // title from starting on the frame when there is no inner spacing.
        x = a->mad_Left + leftThick + a->mad_AddLeft - 1;
        if (x < a->mad_Left + leftThick) x = a->mad_Left + leftThick;
    } else {
        // Centred between the frame sides: with left 0, sides of 2, 96 available and a text of 40,
        // x is 2 + 28 = 30.
        x = a->mad_Left + leftThick + (available - textWidth) / 2;
    }
    if (Parent(obj)) {
        const KEL_ImageHandle marker = ri->BackgroundDrawn;
        // FillAreaBackground skips an image that the buffer is already filled with. Here the frame
        // has been painted over that ground, so the shortcut is disabled with a handle meant to
        // match no image, and the real one is put back below.
        ri->BackgroundDrawn = KEL_ImageHandle(-1);
        // The part of the title above the frame lies on the parent's ground. Below it a gap is
        // opened through the thickness of the top line, two pixels wider than the text on both
        // sides: x 30 with a width of 40 clears 28 to 71.
        if (rise > 0) FillWithParent(obj, a->mad_Left, a->mad_Top, a->mad_Left + a->mad_Width - 1, a->mad_Top + rise - 1);
        if (frame[2])
            FillWithParent(obj, x - 2, a->mad_Top + rise, x + textWidth + 1, a->mad_Top + rise + frame[2] - 1);
        ri->BackgroundDrawn = marker;
    }
    if (!length) return;
    const LONG baseline = a->mad_Top + font->tf_Baseline;
    const ULONG style = kel::area::ConfigItem(obj, kTitleStyleItem);
    const UWORD *drawPens = ri->DrawInfo ? ri->DrawInfo->dri_Pens : nullptr;
    // Pen 0 is replaced by pen 1, so that the title is not drawn in pen 0.
    auto penOr1 = [](ULONG pen) { return pen ? pen : 1u; };
    IGraphics->SetDrMd(rp, JAM1);
    // The embossed style prints the text twice, first in shadow one pixel down and right, then in
    // shine on top. With equal pens that would just smear the letters, so such a display falls
    // back to the flat style.
    if (style == 2 && ToolkitPen(ri, KELPEN_SHINE) != ToolkitPen(ri, KELPEN_SHADOW)) {
        IGraphics->SetAPen(rp, penOr1(ToolkitPen(ri, KELPEN_SHADOW)));
        IGraphics->Move(rp, WORD(x + 1), WORD(baseline + 1));
        IGraphics->Text(rp, title, UWORD(length));
        IGraphics->SetAPen(rp, penOr1(ToolkitPen(ri, KELPEN_SHINE)));
    } else {
        const int index = style == 1 ? 8 : 2; // highlight text or text
        IGraphics->SetAPen(rp, penOr1(drawPens ? drawPens[index] : 1));
    }
    IGraphics->Move(rp, WORD(x), WORD(baseline));
    IGraphics->Text(rp, title, UWORD(length));
}

void DrawTabs(Object *obj) {
    KEL_AreaData *a = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    const std::vector<CONST_STRPTR> labels = kel::area::TabLabels(obj);
    const LONG n = LONG(labels.size());
    if (!n) return;
    // Each tab costs 4 pixels of gap and 2 more are kept at the ends. With a width of 200 and 4
    // tabs, 182 pixels remain: 45 for each tab and 2 left over.
    const LONG w = (a->mad_Width - 2 - 4 * n) / n;
    const LONG rem = (a->mad_Width - 2 - 4 * n) - w * n;
    // Tabs of 6 pixels or less leave no room for the rounded corners and a label, so the row is
    // left out as a whole.
    if (w <= 6) return;
    ULONG active = 0;
    IIntuition->GetAttr(KELA_Group_ActivePage, obj, &active);
    IGraphics->SetAPen(ri->RastPort, ToolkitPen(ri, KELPEN_HALFSHINE));
    if (ri->FontTitle) IGraphics->SetFont(ri->RastPort, ri->FontTitle);
    LONG x = a->mad_Left + 3;
    for (LONG i = 0; i < n; i++) {
        // The left-over pixels go one by one to the last tabs. In the example above the widths are
        // 45, 45, 46 and 46, which uses up the 182.
        const LONG wi = w + (i >= n - rem ? 1 : 0);
        // The active tab is raised: it starts 2 pixels higher and reaches 1 pixel further on both
        // sides. Both kinds end on the same bottom line, because the inactive ones are also 2
        // pixels shorter.
        if (ULONG(i) == active)
            AreaDrawNose(AreaClass, obj, x - 1, a->mad_Top, wi + 2, a->mad_TitleRise, labels[size_t(i)], true,
                         i == n - 1, i);
        else
            AreaDrawNose(AreaClass, obj, x, a->mad_Top + 2, wi, a->mad_TitleRise - 2, labels[size_t(i)], false,
                         i == n - 1, i);
        x += wi + 4;
    }
}

// Paints from the back to the front: the parent's strip above the frame, the object's own
// background, the frame or highlight, and last the title or tabs, which overlap the frame.
void DrawComplete(Object *obj) {
    KEL_AreaData *a = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    const UBYTE *frame = FrameOf(a);
    const LONG left = a->mad_Left, top = a->mad_Top, width = a->mad_Width, height = a->mad_Height;
    const LONG right = left + width - 1, bottom = top + height - 1;
    const LONG rise = a->mad_TitleRise;
    LONG below = top;
    // With a parent, the strip that the title raises above the frame takes the parent's look and
    // the object's own ground begins below it. Without one, the object's background starts at the
    // top edge.
    if (rise && Parent(obj)) {
        FillWithParent(obj, left, top, right, top + rise - 1);
        below = top + rise;
    }
    const bool noHoriz = a->mad_Flags & KELADF_NOHORIZFRAME;
    if ((a->mad_Flags & KELADF_DRAWUPDATE) && (a->mad_Flags & KELADF_FILLONUPDATE)) {
        FillAreaBackground(AreaClass, obj, left, below, right, bottom, 0, 0, 0, 0);
    } else {
        // The contents are not due for a fill here, so only the border around them is painted, as
        // four strips. A strip of no thickness ends before it begins, and FillAreaBackground drops
        // it.
        FillAreaBackground(AreaClass, obj, left, below, right, top + a->mad_AddTop - 1, 0, 0, 0, 0);
        // Counts frame and inner spacing back from the bottom: with bottom 39, a frame of 2 and a
        // spacing of 3, rows 35 to 39 are filled.
        FillAreaBackground(AreaClass, obj, left, bottom + 1 - (frame[3] + a->mad_InnerBottom), right, bottom, 0, 0, 0, 0);
        if (!noHoriz) {
            FillAreaBackground(AreaClass, obj, left, below, left - 1 + frame[0] + a->mad_InnerLeft, bottom, 0, 0, 0, 0);
            FillAreaBackground(AreaClass, obj, left + width - (frame[1] + a->mad_InnerRight), below, right, bottom, 0, 0,
                               0, 0);
        }
    }
    // An object without a horizontal frame gets neither frame nor highlight. For the others the
    // highlight takes the place of the frame, and while mad_PointerInside is 0 no frame is drawn
    // at all.
    if (!noHoriz) {
        if (a->mad_Flags & KELADF_DROPHIGHLIGHT)
            DrawHighlight(ri, left, top + rise, right, bottom);
        else if (a->mad_PointerInside)
            KELP_DrawFrame(ri, a->mad_FrameSpecInUse, left, top + rise, width, height - rise,
                           (a->mad_Flags & (KELADF_SELECTED | KELADF_SELECTEDFRAME)) ==
                               (KELADF_SELECTED | KELADF_SELECTEDFRAME));
    }
    // Tabs win over a plain title. In a tabbed object mad_FrameTitle is an array of labels or -1,
    // so it must not reach DrawPlainTitle, which would read it as text.
    if (a->mad_Flags & KELADF_TABBEDTITLE) DrawTabs(obj);
    else if (a->mad_FrameTitle) DrawPlainTitle(obj, rise);
}

ULONG Draw(Object *obj, Msg msg) {
    KEL_AreaData *a = Data(obj);
    // The tabs are drawn only as part of a complete redraw, so a change of activity on a tabbed
    // object is raised to one.
    if ((a->mad_Flags & KELADF_DRAWACTIVITY) && (a->mad_Flags & KELADF_TABBEDTITLE)) a->mad_Flags |= KELADF_DRAWCOMPLETE;
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    if (a->mad_Width > 0 && a->mad_Height > 0 && ri && ri->RastPort) {
        if (a->mad_Flags & KELADF_DRAWCOMPLETE) {
            DrawComplete(obj);
        } else if ((a->mad_Flags & KELADF_DRAWUPDATE) && (a->mad_Flags & KELADF_FILLONUPDATE)) {
            const LONG x0 = a->mad_Left + a->mad_AddLeft, y0 = a->mad_Top + a->mad_AddTop;
            // An update refills just the contents box. mad_SubWidth and mad_SubHeight are what the
            // borders take from both sides together: with width 100, mad_AddLeft 4 and
            // mad_SubWidth 8, columns 4 to 95 of the object are filled.
            FillAreaBackground(AreaClass, obj, x0, y0, x0 + a->mad_Width - a->mad_SubWidth - 1,
                               y0 + a->mad_Height - a->mad_SubHeight - 1, 0, 0, 0, 0);
        }
    }
    // Passes the requests on in the message, where a subclass can read them after this call, and
    // then clears them in the object. They are handed over and cleared even when nothing was
    // drawn, so an old request does not return with the next draw.
    reinterpret_cast<ULONG *>(msg)[1] = a->mad_Flags & KELADF_DRAWREQUESTS;
    a->mad_Flags &= ~ULONG(KELADF_DRAWREQUESTS);
    return TRUE;
}

// Must match the rectangle that Draw computes for the contents. FillAreaBackground relies on an
// exact match to tell a fill of the whole inside from one of its parts.
bool IsInnerRect(const KEL_AreaData *a, LONG x0, LONG y0, LONG x1, LONG y1) {
    const LONG il = a->mad_Left + a->mad_AddLeft, it = a->mad_Top + a->mad_AddTop;
    return x0 == il && y0 == it && x1 == il + a->mad_Width - a->mad_SubWidth - 1 &&
           y1 == it + a->mad_Height - a->mad_SubHeight - 1;
}

} // namespace

void FillAreaBackground(KELP_Class *cl, Object *obj, LONG x0, LONG y0, LONG x1, LONG y1, LONG xOffset, LONG yOffset,
                        LONG extraWidth, LONG extraHeight) {
    // Callers count on this: border strips of no thickness arrive here with the end before the
    // start.
    if (x1 < x0 || y1 < y0) return;
    KEL_AreaData *a = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    if (!ri || !ri->RastPort) return;
    // A custom backfill takes over the painting. With KELADF2_WHOLEINNERBACKFILL it does so only
    // for the exact contents box, and borders and partial fills use the normal image below.
    if ((a->mad_Flags & KELADF_CUSTOMBACKFILL) &&
        (!(a->mad_Flags2 & KELADF2_WHOLEINNERBACKFILL) || IsInnerRect(a, x0, y0, x1, y1))) {
        // With the application's compatibility switch on, a plain group is left unpainted here:
        // neither its backfill method nor the normal image is used.
        if (IsGroup(obj) && !(a->mad_Flags & KELADF_VIRTUALGROUP) && ApplicationBackfillCompat(kel::ApplicationOf(obj)))
            return;
        kel::DoMethod(obj, KELM_Area_Backfill, x0, y0, x1, y1);
        return;
    }
    KEL_ImageHandle image = a->mad_Background;
    const bool selectedLook = (a->mad_Flags & (KELADF_SELECTED | KELADF_SELECTEDFRAME)) ==
                              (KELADF_SELECTED | KELADF_SELECTEDFRAME);
    // A selected object swaps its image for one of the two selected ones. An object that shows its
    // parent's background is excepted and stays see-through, and the two flags can switch the
    // change off.
    if (selectedLook && !(a->mad_Flags2 & KELADF2_NOSELECTEDFILL) && (image >> 24) != kParentBackground &&
        !(a->mad_Flags2 & KELADF2_NOSELECTEDBG))
        image = (a->mad_Flags2 & KELADF2_SECONDSELECTEDBG) ? ri->StdImage44 : ri->StdImage7;
    if ((image >> 24) == kParentBackground) {
        if (Parent(obj)) {
            Object *parent = Parent(obj);
            KEL_AreaData *p = Data(parent);
            KEL_RenderInfo *saved = p->mad_RenderInfo;
            // Same loan as in FillWithParent. The parent works out the pattern position from its
            // own origin, so the ground continues without a seam across the child; if it also
            // shows its parent, the search goes on upwards.
            p->mad_RenderInfo = ri;
            FillAreaBackground(cl, parent, x0, y0, x1, y1, xOffset, yOffset, extraWidth, extraHeight);
            p->mad_RenderInfo = saved;
            return;
        }
        // In the window itself the window background is what the window's backfill paints
        // (its own image, an application's hook, no fill or transparency).
        if (ri->Window && ri->RastPort == ri->Window->RPort && ri->RastPort->Layer) {
            a->mad_Flags2 |= KELADF2_BACKGROUNDDRAWN;
            // EraseRect runs the backfill hook of the layer, so the object matches ground that the
            // window painted by itself.
            IGraphics->EraseRect(ri->RastPort, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
            return;
        }
        // Reached without a parent when not drawing straight into the window, for instance while
        // m_Area_CreateBitMapBuffer has the object detached; a standard image then has to serve.
        image = ri->StdImage0;
    }
    a->mad_Flags2 |= KELADF2_BACKGROUNDDRAWN;
    LONG areaWidth = a->mad_Width + extraWidth, areaHeight = a->mad_Height + extraHeight;
    // The place of the rectangle inside the object, which keeps a pattern aligned when parts are
    // repainted: an object at 20 and a fill from 25 give 5.
    LONG px = x0 - a->mad_Left + xOffset, py = y0 - a->mad_Top + yOffset;
    if (a->mad_Flags & KELADF_VIRTUALGROUP) {
        // In a virtual group the ground scrolls with the contents, so the scroll position is added
        // and the area becomes the virtual size. A size that is not positive leaves the visible
        // one in use.
        if (const LONG *scroll = VirtgroupScrollOffsets(obj)) {
            px += scroll[0];
            py += scroll[1];
        }
        ULONG vw = 0, vh = 0;
        IIntuition->GetAttr(KELA_Virtgroup_Width, obj, &vw);
        IIntuition->GetAttr(KELA_Virtgroup_Height, obj, &vh);
        if (LONG(vw) > 0) areaWidth = LONG(vw) + extraWidth;
        if (LONG(vh) > 0) areaHeight = LONG(vh) + extraHeight;
    }
    // The buffer already carries this image, so painting it again would cost time and change
    // nothing. Code that has drawn over it must reset BackgroundDrawn first, as DrawPlainTitle
    // does.
    if (image == ri->BackgroundDrawn && ri->RastPort == ri->BufferRastPort && ri->BufferRastPort) return;
    const ULONG state = (a->mad_Flags2 & KELADF2_DOUBLEBUFFER) ? 0 : 0x10000000;
    KELP_DrawImage(ri, image, x0, y0, x1 - x0 + 1, y1 - y0 + 1, state, px, py, areaWidth, areaHeight);
}

// One tab of a tabbed title: rounded top corners, the centred label and the outline.
void AreaDrawNose(KELP_Class *cl, Object *obj, LONG x, LONG y, LONG width, LONG height, CONST_STRPTR label, bool active,
                  bool last, LONG) {
    KEL_AreaData *a = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    RastPort *rp = ri->RastPort;
    const LONG R = x + width - 1, B = y + height - 1;
    const KEL_ImageHandle own = a->mad_Background;
    // FillAreaBackground takes the image from the object, so the field is swapped for the fills
    // below and restored before the label is printed.
    if (!active) a->mad_Background = kInactiveTabImage;
    // The rows widen downwards to form the round corners. For a tab from 10 to 69 they cover 14 to
    // 64, 12 to 67, 11 to 68 twice, and then the full width.
    FillAreaBackground(cl, obj, x + 4, y, R - 5, y, 0, 0, 0, 0);
    FillAreaBackground(cl, obj, x + 2, y + 1, R - 2, y + 1, 0, 0, 0, 0);
    FillAreaBackground(cl, obj, x + 1, y + 2, R - 1, y + 3, 0, 0, 0, 0);
    FillAreaBackground(cl, obj, x, y + 4, R, B, 0, 0, 0, 0);
    // The active tab is carried on through the thickness of the frame's top line, which opens it
    // into the page below.
    if (active) FillAreaBackground(cl, obj, x, B + 1, R, B + FrameOf(a)[2], 0, 0, 0, 0);
    a->mad_Background = own;
    static const char kCentre[] = {0x1b, 'c', 0};
    KELP_TextPrint(ri, x + 1, y + 3, width - 2, height, label ? label : reinterpret_cast<CONST_STRPTR>(""), -1,
                   kCentre, 0);
    auto pixel = [&](LONG px, LONG py) { IGraphics->PutPixel(rp, WORD(px), WORD(py)); };
    auto line = [&](LONG ax, LONG ay, LONG bx, LONG by) {
        IGraphics->Move(rp, WORD(ax), WORD(ay));
        IGraphics->Draw(rp, WORD(bx), WORD(by));
    };
    IGraphics->SetDrMd(rp, JAM1);
    // The pens are applied in a fixed order, because later pixels replace earlier ones: the fill
    // pen at the end goes over part of the shadow line at the right corner.
    IGraphics->SetAPen(rp, ToolkitPen(ri, KELPEN_HALFSHINE));
    pixel(x, y + 3); pixel(x + 3, y); pixel(x + 1, y + 4); pixel(x + 4, y + 1);
    pixel(x + 2, y + 3); pixel(x + 2, y + 2); pixel(x + 3, y + 2);
    IGraphics->SetAPen(rp, ToolkitPen(ri, KELPEN_SHINE));
    line(x, B, x, y + 4); line(x + 1, y + 3, x + 1, y + 2); line(x + 2, y + 1, x + 3, y + 1); line(x + 4, y, R - 4, y);
    // The active tab's outline goes one pixel outwards below its bottom row, here and on the
    // right, to join the frame line it interrupts.
    if (active) pixel(x - 1, B + 1);
    IGraphics->SetAPen(rp, ToolkitPen(ri, KELPEN_SHADOW));
    line(R - 1, y + 2, R - 1, y + 3); line(R, y + 4, R, B);
    if (active) {
        pixel(R + 1, B + 1);
        if (last) pixel(R + 2, B + 2);
    }
    IGraphics->SetAPen(rp, ToolkitPen(ri, KELPEN_BACKGROUND));
    pixel(R - 3, y + 1);
    IGraphics->SetAPen(rp, ToolkitPen(ri, KELPEN_FILL));
    pixel(R - 2, y + 1);
    line(R - 1, y + 3, R, y + 3);
}

ULONG m_Area_Draw(KELP_Class *, Object *obj, Msg msg) { return Draw(obj, msg); }

ULONG m_Area_DrawBackground(KELP_Class *cl, Object *obj, Msg msg) {
    const LONG left = LONG(Word(msg, 1)), top = LONG(Word(msg, 2));
    // The message gives a width and a height, while the fill wants inclusive ends: left 10 with
    // width 20 becomes 10 to 29.
    FillAreaBackground(cl, obj, left, top, left + LONG(Word(msg, 3)) - 1, top + LONG(Word(msg, 4)) - 1,
                       LONG(Word(msg, 5)), LONG(Word(msg, 6)), 0, 0);
    return 0;
}

// The default backfill: the plain fill, with the custom bit off so it does not come back.
ULONG m_Area_Backfill(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_AreaData *a = Data(obj);
    // Without the bit the method paints nothing; such an object is filled by FillAreaBackground
    // directly.
    if (!(a->mad_Flags & KELADF_CUSTOMBACKFILL)) return 0;
    a->mad_Flags &= ~ULONG(KELADF_CUSTOMBACKFILL);
    FillAreaBackground(cl, obj, LONG(Word(msg, 1)), LONG(Word(msg, 2)), LONG(Word(msg, 3)), LONG(Word(msg, 4)), 0, 0, 0,
                       0);
    a->mad_Flags |= KELADF_CUSTOMBACKFILL;
    return 0;
}

namespace kel::area {

// The vector holds the label pointers as they are, so the texts must outlive its use. With -1 as
// title, a child without user data gives a null label, which AreaDrawNose prints as empty; a title
// of 0 gives no labels.
std::vector<CONST_STRPTR> TabLabels(Object *obj) {
    std::vector<CONST_STRPTR> labels;
    const ULONG title = Data(obj)->mad_FrameTitle;
    if (title == ULONG(-1)) {
        Object *child = nullptr;
        while ((child = reinterpret_cast<Object *>(kel::DoMethod(obj, KELM_Family_GetChild, ULONG(KELV_GetChild_Next),
                                                                 reinterpret_cast<ULONG>(child)))))
            labels.push_back(reinterpret_cast<CONST_STRPTR>(KEL_NOTIFYDATA(child)->nd_UserData));
    } else if (title) {
        // The title's own array ends with a null pointer.
        for (auto *p = reinterpret_cast<const CONST_STRPTR *>(title); *p; p++) labels.push_back(*p);
    }
    return labels;
}

} // namespace kel::area

// Renders the object off-screen: set up on a buffer of its own, laid out, drawn, and
// then put back where it was (shown, not redrawn).
ULONG m_Area_CreateBitMapBuffer(KELP_Class *, Object *obj, Msg msg) {
    KEL_AreaData *a = Data(obj);
    // The object is put back by showing it at the end, so one that is not shown now is refused.
    if (!IsShown(obj)) return 0;
    auto *widthResult = reinterpret_cast<ULONG *>(Word(msg, 1));
    auto *heightResult = reinterpret_cast<ULONG *>(Word(msg, 2));
    const ULONG flags = Word(msg, 3);
    const bool inner = flags & 2;
    const LONG xOffset = LONG(Word(msg, 4)), yOffset = LONG(Word(msg, 5));
    const LONG maxWidth = LONG(Word(msg, 6)), maxHeight = LONG(Word(msg, 7));
    LONG objectWidth = a->mad_Width, objectHeight = a->mad_Height;
    const bool virtualGroup = a->mad_Flags & KELADF_VIRTUALGROUP;
    // A virtual group is rendered in its full virtual size plus its borders, not just the part
    // visible at the moment.
    if (virtualGroup) {
        ULONG vw = 0, vh = 0;
        IIntuition->GetAttr(KELA_Virtgroup_Width, obj, &vw);
        IIntuition->GetAttr(KELA_Virtgroup_Height, obj, &vh);
        objectWidth = LONG(vw) + a->mad_SubWidth;
        objectHeight = LONG(vh) + a->mad_SubHeight;
    }
    LONG layoutWidth = LONG(Word(msg, 8)) > 0 ? LONG(Word(msg, 8)) : objectWidth;
    LONG layoutHeight = LONG(Word(msg, 9)) > 0 ? LONG(Word(msg, 9)) : objectHeight;
    if (inner) {
        layoutWidth += a->mad_SubWidth;
        layoutHeight += a->mad_SubHeight;
        objectWidth -= a->mad_SubWidth;
        objectHeight -= a->mad_SubHeight;
    }
    auto clamp = [](LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; };
    layoutWidth = clamp(layoutWidth, a->mad_MinMax.MinWidth, a->mad_MinMax.MaxWidth);
    layoutHeight = clamp(layoutHeight, a->mad_MinMax.MinHeight, a->mad_MinMax.MaxHeight);
    // The limits cut the bitmap and not the layout: an object 500 wide with a limit of 300 is
    // still laid out by layoutWidth and clipped. A limit of 0 means none.
    const LONG bufferWidth = maxWidth > 0 && objectWidth > maxWidth ? maxWidth : objectWidth;
    const LONG bufferHeight = maxHeight > 0 && objectHeight > maxHeight ? maxHeight : objectHeight;
    // The sizes are reported before the buffer is allocated, so they are filled in even when the
    // method goes on to fail.
    if (widthResult) *widthResult = ULONG(bufferWidth);
    if (heightResult) *heightResult = ULONG(bufferHeight);
    if (bufferWidth <= 0 || bufferHeight <= 0) return 0;
    KEL_RenderInfo *buffer = KELP_AllocKRIBuffer(obj, bufferWidth, bufferHeight, 1);
    if (!buffer) return 0;

    KEL_RenderInfo *own = a->mad_RenderInfo;
    Object *parent = KEL_NOTIFYDATA(obj)->nd_Parent;
    // Detached while off-screen, so that drawing and layout do not reach into the real parent,
    // which is still in the window.
    KEL_NOTIFYDATA(obj)->nd_Parent = nullptr;
    ULONG virtualLeft = 0, virtualTop = 0;
    if (virtualGroup) {
        IIntuition->GetAttr(KELA_Virtgroup_Left, obj, &virtualLeft);
        IIntuition->GetAttr(KELA_Virtgroup_Top, obj, &virtualTop);
    }
    // Position, size and, for a virtual group, the scroll position are saved first, because the
    // layout for the buffer overwrites them.
    const LONG left = a->mad_Left, top = a->mad_Top, width = a->mad_Width, height = a->mad_Height;
    KEL_Hide(obj);
    KELP_Cleanup(obj);
    BitMap *result = nullptr;
    if (KELP_Setup(obj, buffer)) {
        KELP_AskMinMax(obj);
        if (KEL_LayoutObj(obj, 0, 0, layoutWidth, layoutHeight, 0)) {
            const LONG dx = xOffset + (inner ? a->mad_AddLeft : 0), dy = yOffset + (inner ? a->mad_AddTop : 0);
            // Moves the wanted part to the origin of the buffer. With an inner rendering,
            // mad_AddLeft 4 and an offset of 10, the object shifts 14 to the left.
            KEL_Offset(obj, -dx, -dy);
            KEL_Show(obj);
            KEL_Redraw(obj, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY);
            KEL_Hide(obj);
            KEL_Offset(obj, dx, dy);
            BitMap *drawn = buffer->RastPort->BitMap;
            // The result has to be a copy, because the drawn bitmap goes away with the buffer
            // below. The caller gives it back through KELM_Area_DeleteBitMapBuffer.
            result = KELP_CloneBitMap(drawn, (flags & 4) ? nullptr : drawn);
        }
        KELP_Cleanup(obj);
    }
    KELP_FreeKRIBuffer(buffer);
    // The parent must be back before the object is set up again, since setup and layout may look
    // at it. The steps then run as for the buffer, with the saved render info and box. If the
    // setup fails, the object stays hidden.
    KEL_NOTIFYDATA(obj)->nd_Parent = parent;
    if (KELP_Setup(obj, own)) {
        KELP_AskMinMax(obj);
        KEL_LayoutObj(obj, left, top, width, height, 0);
        KEL_Show(obj);
    }
    // Scrolling comes last, once the group has its old size again.
    if (virtualGroup) {
        TagItem back[] = {{KELA_Virtgroup_Left, virtualLeft}, {KELA_Virtgroup_Top, virtualTop}, {TAG_DONE, 0}};
        IIntuition->SetAttrsA(obj, back);
    }
    return reinterpret_cast<ULONG>(result);
}
