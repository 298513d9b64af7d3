// "kelborderimage": the public image class that draws the symbols of the toolkit's extra
// window-border buttons. On screens of the older look it draws the buttons itself (edge,
// fill and symbol); on newer screens it is a system image and the system draws them.
#include "classes/window/winborder.h"
#include <intuition/imageclass.h>
#include <intuition/screens.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>

namespace {

using kel::winborder::kTypeTag;
using kel::winborder::kNoFillTag;

// Per-object state, filled once in New. The type is kept as given, without a range check. The
// DrawInfo is borrowed: this class never frees it, so it must stay valid for as long as the object
// is drawn.
struct BorderImageData {
    ULONG type;
    ULONG noFill;
    DrawInfo *drawInfo;
};
// Holds with 32-bit pointers, which the casts between pointers and ULONG tag data rely on too.
static_assert(sizeof(BorderImageData) == 12);

KELP_Class *gClass = nullptr;
// Settled once in WinborderInit from the default public screen. It decides the superclass and the
// tags New passes up, while Draw picks the look afresh from the draw info of each drawing.
bool gSystemImageSuper = false;

// The system image asked for each button type on the newer look.
constexpr ULONG which[] = {ICONIFYIMAGE, JUMPIMAGE, SNAPSHOTIMAGE, SETTINGSIMAGE, POPUPIMAGE, 0};
constexpr ULONG kSeparator = 5, kInactive = IDS_INACTIVENORMAL, kSelected = IDS_SELECTED;

// Symbol programs, relative to the button's centre: 0 end, 1 dx dy move, 2 dx dy draw,
// 3 n pen n of the button's colour set.
#define P(n) 3, n
// The offsets are signed bytes, so each must lie within -128 to 127.
#define M(x, y) 1, BYTE(x), BYTE(y)
#define D(x, y) 2, BYTE(x), BYTE(y)
// A move followed by a draw to the same point, as in M(-4, 0), D(-4, 0), sets a single pixel.
const BYTE ibSnapshot[] = {P(1), M(-1, -2), D(1, -2), D(1, 2),  D(-1, 2), D(-1, -2), M(-3, 0), D(-6, -3), D(-6, 3),
                           D(-3, 0), M(3, 0), D(6, -3), D(6, 3), D(3, 0), P(0), M(0, -1), D(0, 1), P(2), M(-4, 0),
                           D(-4, 0), M(-5, -1), D(-5, 1), M(4, 0), D(4, 0), M(5, -1), D(5, 1), 0};
const BYTE ibSnapshotSel[] = {P(1), M(-1, -3), D(1, -3), D(1, 3),  D(-1, 3), D(-1, -3), M(-2, 0), D(-5, -3), D(-5, 3),
                              D(-2, 0), M(2, 0), D(5, -3), D(5, 3), D(2, 0), P(0), M(0, -2), D(0, 2), P(2), M(-3, 0),
                              D(-3, 0), M(-4, -1), D(-4, 1), M(3, 0), D(3, 0), M(4, -1), D(4, 1), 0};
const BYTE ibPrefs[] = {P(0),     M(-2, -3), D(-2, -3), M(-4, 2), D(-4, 1),  M(-3, 0), D(-3, -1), M(-2, -2),
                        D(-2, -3), P(1),     M(2, 3),   D(-6, 3), D(-6, 2),  M(-5, 1), D(-5, 0),  M(-4, -1),
                        D(-4, -2), M(-3, -3), D(-2, -4), D(2, -4), D(2, 3),  D(5, 3),  D(5, -4),  D(3, -4),
                        M(1, -1),  D(-1, -1), M(-2, 0),  D(-2, 1), M(-3, 2), D(-3, 2), P(2),      M(0, 0),
                        D(0, 2),   M(-1, 1),  D(-1, 2),  0};
const BYTE ibPopup[] = {P(1),     M(0, 1),   D(-4, -3), D(4, -3), D(0, 1), M(-5, 1), D(5, 1), D(5, 3), D(-5, 3),
                        D(-5, 1), P(0),      M(0, 0),   D(0, 0),  M(-1, -1), D(1, -1), M(-2, -2), D(2, -2), P(2),
                        M(-4, 2), D(4, 2),   0};
const BYTE ibPopupSel[] = {P(1),     M(0, 0),  D(-4, -4), D(4, -4),  D(0, 0),  M(-4, 1), D(4, 1), D(4, 3), D(-4, 3),
                           D(-4, 1), P(0),     M(0, -1),  D(0, -1),  M(-1, -2), D(1, -2), M(-2, -3), D(2, -3), P(2),
                           M(-3, 2), D(3, 2),  0};
#undef P
#undef M
#undef D

// Runs one program. Operands are skipped together with their opcode, so a 0 operand, as in P(0),
// does not end the loop. An unknown opcode stops the drawing because its length is not known. With
// cx = 111 and cy = 10, M(-1, -2) moves to (110, 8).
void DrawIB(RastPort *rp, const BYTE *program, LONG cx, LONG cy, const ULONG colours[4]) {
    for (const BYTE *p = program; *p;) {
        switch (*p) {
        case 1: IGraphics->Move(rp, WORD(cx + p[1]), WORD(cy + p[2])); p += 3; break;
        case 2: IGraphics->Draw(rp, WORD(cx + p[1]), WORD(cy + p[2])); p += 3; break;
        case 3: IGraphics->SetAPen(rp, colours[p[1] & 3]); p += 2; break;
        default: return;
        }
    }
}

// Outlines in the current pen, so the caller sets the pen first. Both corners are part of the
// outline.
void Box(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1) {
    IGraphics->Move(rp, WORD(x0), WORD(y0));
    IGraphics->Draw(rp, WORD(x1), WORD(y0));
    IGraphics->Draw(rp, WORD(x1), WORD(y1));
    IGraphics->Draw(rp, WORD(x0), WORD(y1));
    IGraphics->Draw(rp, WORD(x0), WORD(y0));
}

// Both corners are included, and the pen stays set to the given one afterwards.
void Fill(RastPort *rp, ULONG pen, LONG x0, LONG y0, LONG x1, LONG y1) {
    IGraphics->SetAPen(rp, pen);
    IGraphics->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
}

// The window outline of the iconify button.
void DrawIconify(RastPort *rp, LONG x0, LONG y0, LONG right, LONG bottom, LONG h, bool selected, const ULONG c[4]) {
    // The margin grows by one for every 7 rows: 2 at h = 5, 3 at h = 12, 4 at h = 19. With h = 20
    // it is 4, so b is y0 + 15 and the small box spans rows y0 + 11 to y0 + 13.
    const LONG m = h > 4 ? (h + 9) / 7 : 2;
    const LONG b = bottom - m;
    IGraphics->SetAPen(rp, c[1]);
    Box(rp, x0 + 7, b - 4, x0 + 10, b - 2);
    // When pressed, the outer outline shrinks to two pixels around the small box; otherwise it
    // follows the button's size.
    if (selected) Box(rp, x0 + 5, b - 6, x0 + 12, b);
    else Box(rp, x0 + 5, y0 + m, right - 5, b);
    // These two pixels are exactly the inside of the small box, which is 4 by 3 with its outline.
    IGraphics->SetAPen(rp, c[2]);
    IGraphics->Move(rp, WORD(x0 + 8), WORD(b - 3));
    IGraphics->Draw(rp, WORD(x0 + 9), WORD(b - 3));
}

// Three 6 by 4 blocks, each 5 pixels right of and 1 above the one before, so neighbours share a
// column. The 4 by 2 insides come after their blocks and leave a one-pixel outline. Pressing moves
// the shine colour from the third block to the middle one.
void DrawJump(RastPort *rp, LONG cx, LONG cy, bool selected, const ULONG c[4]) {
    Fill(rp, c[1], cx - 7, cy - 1, cx - 2, cy + 2);
    Fill(rp, c[1], cx - 2, cy - 2, cx + 3, cy + 1);
    Fill(rp, c[1], cx + 3, cy - 3, cx + 8, cy);
    Fill(rp, c[selected ? 0 : 3], cx - 6, cy, cx - 3, cy + 1);
    Fill(rp, c[selected ? 2 : 0], cx - 1, cy - 1, cx + 2, cy);
    Fill(rp, c[selected ? 0 : 2], cx + 4, cy - 2, cx + 7, cy - 1);
}

ULONG DrawOlderLook(Object *obj, BorderImageData *d, impDraw *msg, DrawInfo *dri) {
    // An image object's pointer is also its struct Image, so position and size are read straight
    // from it.
    const Image *im = reinterpret_cast<const Image *>(obj);
    RastPort *rp = msg->imp_RPort;
    const LONG x0 = msg->imp_Offset.X + im->LeftEdge, y0 = msg->imp_Offset.Y + im->TopEdge;
    const LONG w = im->Width, h = im->Height, right = x0 + w - 1, bottom = y0 + h - 1;
    const ULONG state = msg->imp_State;
    // Any state other than these two is drawn as active and unpressed.
    const bool selected = state == kSelected, inactive = state == kInactive;
    const UWORD *pens = dri->dri_Pens;
    const ULONG background = pens[BACKGROUNDPEN], shadow = pens[SHADOWPEN], shine = pens[SHINEPEN], fill = pens[FILLPEN];
    ULONG c[4] = {background, shadow, shine, fill};
    // The order of these steps matters, since a later one overrides an earlier one. At depth 1
    // with background 0 and shadow and shine both 1, an inactive button ends with {0, 1, 0, 0} and
    // an active one with {1, 0, 1, 1}.
    if (dri->dri_Depth == 1) c[0] = 0, c[1] = 1, c[2] = 1, c[3] = 0;
    if (inactive) c[2] = c[3] = c[0];
    else if (shine == shadow) c[0] = shadow, c[1] = background, c[2] = shadow, c[3] = shine;
    IGraphics->SetDrMd(rp, JAM1);
    if (d->type == kSeparator) {
        // Where fill and shadow share a pen, a shadow line would not stand out against the fill
        // colour.
        IGraphics->SetAPen(rp, fill == shadow && !inactive ? background : shadow);
        IGraphics->Move(rp, WORD(x0), WORD(y0 + 1));
        // The line is vertical because the separator is made 1 pixel wide, which makes right equal
        // to x0.
        IGraphics->Draw(rp, WORD(right), WORD(bottom - 1));
        return 0;
    }
    // The edge uses the screen's pens directly, not the adjusted set in c. The top right pixel
    // belongs to the first stroke and the bottom left one to the second, so neither is drawn
    // twice.
    IGraphics->SetAPen(rp, selected ? shadow : shine);
    IGraphics->Move(rp, WORD(x0), WORD(bottom - 1));
    IGraphics->Draw(rp, WORD(x0), WORD(y0));
    IGraphics->Draw(rp, WORD(right), WORD(y0));
    IGraphics->SetAPen(rp, selected ? shine : shadow);
    IGraphics->Move(rp, WORD(right), WORD(y0 + 1));
    IGraphics->Draw(rp, WORD(right), WORD(bottom));
    IGraphics->Draw(rp, WORD(x0), WORD(bottom));
    // At a width or height of 2 or less there is no interior, and the rectangle's corners would be
    // reversed.
    if (!d->noFill && w > 2 && h > 2) Fill(rp, inactive ? background : fill, x0 + 1, y0 + 1, right - 1, bottom - 1);
    const LONG cx = x0 + w / 2, cy = y0 + h / 2;
    switch (d->type) {
    case 0: DrawIconify(rp, x0, y0, right, bottom, h, selected, c); break;
    case 1: DrawJump(rp, cx, cy, selected, c); break;
    case 2: DrawIB(rp, selected ? ibSnapshotSel : ibSnapshot, cx, cy, c); break;
    case 3:
        // The block goes first because the symbol draws over part of it.
        Fill(rp, c[0], cx - 1, cy - 3, cx + 4, cy + 2);
        DrawIB(rp, ibPrefs, cx, cy, c);
        break;
    case 4: DrawIB(rp, selected ? ibPopup : ibPopupSel, cx, cy, c); break;
    }
    return 0;
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    const TagItem *tags = msg->ops_AttrList;
    const ULONG type = tavro::GetTag(kTypeTag, 0, tags);
    ULONG made;
    if (gSystemImageSuper) {
        // The type's system image stands ahead of the caller's tags, and TAG_MORE continues into
        // them, so this array needs no TAG_DONE. A type above 5 takes the last entry of the table.
        TagItem front[] = {{SYSIA_Which, which[type < kSeparator ? type : kSeparator]},
                           {TAG_MORE, reinterpret_cast<ULONG>(tags)}};
        // A copy, so that the caller's message keeps its own tag list.
        opSet withWhich = *msg;
        withWhich.ops_AttrList = front;
        made = kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&withWhich));
    } else {
        made = kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
    }
    if (!made) return 0;
    // The instance data exists only once the superclass has made the object, so it is reached
    // through the result and not through obj.
    auto *d = static_cast<BorderImageData *>(INST_DATA(cl, reinterpret_cast<Object *>(made)));
    d->type = type;
    d->noFill = tavro::GetTag(kNoFillTag, 0, tags);
    d->drawInfo = reinterpret_cast<DrawInfo *>(tavro::GetTag(SYSIA_DrawInfo, 0, tags));
    return made;
}

ULONG Draw(KELP_Class *cl, Object *obj, impDraw *msg) {
    auto *d = static_cast<BorderImageData *>(INST_DATA(cl, obj));
    const Image *im = reinterpret_cast<const Image *>(obj);
    // Skips a button pushed to or past the window's left edge. A right-relative button at -70 in a
    // window 60 wide lies at 60 - 70 - 1 = -11 and is not drawn.
    if (msg->imp_Offset.X + im->LeftEdge <= 1) return 0;
    DrawInfo *dri = d->drawInfo ? d->drawInfo : msg->imp_DrInfo;
    if (!dri) return 0;
    if (dri->dri_Version < 3) return DrawOlderLook(obj, d, msg, dri);
    if (d->type == kSeparator) return 0;
    // An object made without a DrawInfo adopts the one from its first drawing on the newer look
    // and hands it to the superclass. Storing it makes this happen once; later drawings keep using
    // it.
    if (!d->drawInfo) {
        d->drawInfo = msg->imp_DrInfo;
        IIntuition->SetAttrs(obj, SYSIA_DrawInfo, d->drawInfo, TAG_DONE);
    }
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

// Attribute changes go straight to the superclass, so the type and fill choice stay as they were
// at creation. Disposal needs no step here, as the object owns nothing extra.
ULONG BorderimageDispatcherFunc(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case IM_DRAW: return Draw(cl, obj, reinterpret_cast<impDraw *>(msg));
    }
    return kel::DoSuper(cl, obj, msg);
}

// The version of the default public screen's draw info; 0 without one.
UWORD DefaultScreenLook() {
    // The lock keeps the screen open while its draw info is read, so it is released last.
    Screen *s = IIntuition->LockPubScreen(nullptr);
    if (!s) return 0;
    UWORD version = 0;
    if (DrawInfo *dri = IIntuition->GetScreenDrawInfo(s)) {
        version = dri->dri_Version;
        IIntuition->FreeScreenDrawInfo(s, dri);
    }
    IIntuition->UnlockPubScreen(nullptr, s);
    return version;
}

} // namespace

namespace kel::winborder {

KELP_Class *BorderImageClass() { return gClass; }

} // namespace kel::winborder

ULONG WinborderInit() {
    // Must come before MakeClass, which picks the superclass by it.
    gSystemImageSuper = DefaultScreenLook() >= 3;
    gClass = IIntuition->MakeClass(reinterpret_cast<ClassID>(kel::winborder::kImageClassName),
                                   reinterpret_cast<ClassID>(gSystemImageSuper ? "sysiclass" : "imageclass"), nullptr,
                                   sizeof(BorderImageData), 0);
    if (!gClass) return 0;
    // The dispatcher must be in place before AddClass makes the class public, since objects can be
    // created by name from then on.
    gClass->cl_Dispatcher.h_Entry = kel::ClassDispatch<BorderimageDispatcherFunc>::HookEntry;
    IIntuition->AddClass(gClass);
    return 1;
}

void WinborderExit() {
    if (!gClass) return;
    // Taken off the public list before it is freed, so that no new object can be made by name in
    // between.
    IIntuition->RemoveClass(gClass);
    IIntuition->FreeClass(gClass);
    // Makes a second call do nothing.
    gClass = nullptr;
}
