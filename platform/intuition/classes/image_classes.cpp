// "imageclass", the root of every image object (its Image record starts the object), and
// "frameiclass", bevelled frames around a box.
#include "objects_private.h"
#include "../windows/paint.h"
#include "../../core/tagwalk.h"
#include <intuition/imageclass.h>

namespace tavro {
namespace intuition {
namespace {

// ---- imageclass ----

Image *ImageOf(APTR o) { return static_cast<Image *>(o); }

// Serves both OM_NEW and OM_SET. Tags it does not know are skipped, since the other classes in the
// chain read the same list. Edges and sizes are cut to 16 bits.
void SetImageAttrs(Image *im, const TagItem *tags) {
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        case IA_Left: im->LeftEdge = WORD(t->ti_Data); break;
        case IA_Top: im->TopEdge = WORD(t->ti_Data); break;
        case IA_Width: im->Width = WORD(t->ti_Data); break;
        case IA_Height: im->Height = WORD(t->ti_Data); break;
        // A custom image has no planes to pick, so the two plane bytes hold its pens; only the low
        // 8 bits of a pen are kept.
        case IA_FGPen: im->PlanePick = UBYTE(t->ti_Data); break;
        case IA_BGPen: im->PlaneOnOff = UBYTE(t->ti_Data); break;
        case IA_Data: im->ImageData = reinterpret_cast<UWORD *>(t->ti_Data); break;
        default: break;
        }
    }
}

// False tells ImageDispatcher to ask the superclass; *store has not been touched then.
bool GetImageAttr(const Image *im, ULONG attr, ULONG *store) {
    switch (attr) {
    // Widening through LONG keeps the sign: a LeftEdge of -5 is stored as 0xFFFFFFFB, which reads
    // back as -5.
    case IA_Left: *store = ULONG(LONG(im->LeftEdge)); return true;
    case IA_Top: *store = ULONG(LONG(im->TopEdge)); return true;
    case IA_Width: *store = ULONG(LONG(im->Width)); return true;
    case IA_Height: *store = ULONG(LONG(im->Height)); return true;
    case IA_FGPen: *store = im->PlanePick; return true;
    case IA_BGPen: *store = im->PlaneOnOff; return true;
    case IA_Data: *store = reinterpret_cast<ULONG>(im->ImageData); return true;
    default: return false;
    }
}

// The box an image method means: the image's own size unless the message gives one.
void BoxOf(const Image *im, WORD ox, WORD oy, WORD w, WORD h, LONG *x0, LONG *y0, LONG *x1, LONG *y1) {
    *x0 = ox + im->LeftEdge;
    *y0 = oy + im->TopEdge;
    *x1 = *x0 + (w > 0 ? w : im->Width) - 1;
    *y1 = *y0 + (h > 0 ? h : im->Height) - 1;
}

// In OM_NEW, o is the class being made and not an object, so the superclass must run first and its
// answer is the object to fill in. Frameiclass passes up what it does not answer itself, so
// moving, erasing and hit testing here serve frames too.
ULONG ImageDispatcher(Hook *h, APTR o, APTR m) {
    IClass *cl = ClassOf(h);
    Msg msg = AsMsg(m);
    switch (msg->MethodID) {
    case OM_NEW: {
        APTR obj = reinterpret_cast<APTR>(SuperMethod(cl, o, m));
        if (!obj) return 0;
        Image *im = ImageOf(obj);
        im->Depth = CUSTOMIMAGEDEPTH;
        SetImageAttrs(im, reinterpret_cast<opSet *>(msg)->ops_AttrList);
        return reinterpret_cast<ULONG>(obj);
    }
    case OM_SET:
    case OM_UPDATE:
        // The root class has no case for OM_SET, so the result is 0 whatever was changed.
        SetImageAttrs(ImageOf(o), reinterpret_cast<opSet *>(msg)->ops_AttrList);
        return SuperMethod(cl, o, m);
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        // An unknown attribute ends at the root class, whose 0 makes GetAttr report failure.
        if (GetImageAttr(ImageOf(o), get->opg_AttrID, get->opg_Storage)) return TRUE;
        return SuperMethod(cl, o, m);
    }
    case IM_DRAW:
    case IM_DRAWFRAME:
        return 0; // a plain image object shows nothing of its own
    case IM_MOVE: {
        // Works on a copy, so the sender's message keeps its method number. Sending to the object
        // instead of up the chain lets its real class draw: for a frame, FrameDispatcher answers
        // the IM_DRAW.
        impDraw draw = *reinterpret_cast<impDraw *>(msg);
        draw.MethodID = IM_DRAW;
        return Self()->DoMethodA(static_cast<Object *>(o), reinterpret_cast<Msg>(&draw));
    }
    case IM_ERASE:
    case IM_ERASEFRAME: {
        auto *erase = reinterpret_cast<impErase *>(msg);
        if (!erase->imp_RPort) return 0;
        const bool frame = msg->MethodID == IM_ERASEFRAME;
        LONG x0, y0, x1, y1;
        // Zero dimensions make BoxOf use the image's own size, which is all that sets IM_ERASE
        // apart from IM_ERASEFRAME. Offset 10, LeftEdge 2 and Width 20 give columns 12 to 31, both
        // included.
        BoxOf(ImageOf(o), erase->imp_Offset.X, erase->imp_Offset.Y, frame ? erase->imp_Dimensions.Width : 0,
              frame ? erase->imp_Dimensions.Height : 0, &x0, &y0, &x1, &y1);
        // A width of 0 gives x1 = x0 - 1, so this test keeps an empty box from reaching EraseRect.
        if (x1 >= x0 && y1 >= y0) Gfx()->EraseRect(erase->imp_RPort, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
        return 0;
    }
    case IM_HITTEST:
    case IM_HITFRAME: {
        auto *hit = reinterpret_cast<impHitTest *>(msg);
        const bool frame = msg->MethodID == IM_HITFRAME;
        LONG x0, y0, x1, y1;
        // No offset is taken: the point is compared in the same coordinates as LeftEdge and
        // TopEdge. LeftEdge 2 and Width 20 are hit from 2 to 21; an empty box is never hit.
        BoxOf(ImageOf(o), 0, 0, frame ? hit->imp_Dimensions.Width : 0, frame ? hit->imp_Dimensions.Height : 0, &x0,
              &y0, &x1, &y1);
        return hit->imp_Point.X >= x0 && hit->imp_Point.X <= x1 && hit->imp_Point.Y >= y0 && hit->imp_Point.Y <= y1;
    }
    case IM_FRAMEBOX: {
        auto *box = reinterpret_cast<impFrameBox *>(msg);
        // A plain image adds no margin, so its frame is the contents box itself.
        if (box->imp_ContentsBox && box->imp_FrameBox) *box->imp_FrameBox = *box->imp_ContentsBox;
        return 1;
    }
    default:
        return SuperMethod(cl, o, m);
    }
}

// ---- frameiclass ----

struct FrameData {
    // Kept to a known type by SetFrameAttrs; it starts as zero, because the root class clears the
    // object's block.
    ULONG type;
    // Held as exactly 0 or 1, because DrawFrame compares it with a bool.
    BOOL recessed;
    BOOL edgesOnly;
    // Counts only for the default type; the other types have fixed edges and margins.
    BOOL doubleEmboss;
};

void SetFrameAttrs(FrameData *f, const TagItem *tags) {
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        // A type past the last known one becomes FRAME_DEFAULT.
        case IA_FrameType: f->type = t->ti_Data <= FRAME_ICONDROPBOX ? t->ti_Data : FRAME_DEFAULT; break;
        case IA_Recessed: f->recessed = t->ti_Data != 0; break;
        case IA_EdgesOnly: f->edgesOnly = t->ti_Data != 0; break;
        case IA_DoubleEmboss: f->doubleEmboss = t->ti_Data != 0; break;
        default: break;
        }
    }
}

// How far the frame reaches outside its contents on each side.
void FrameMargins(const FrameData *f, LONG *dx, LONG *dy) {
    // These margins must agree with the edges in DrawFrame, which starts its fill at them, and
    // IM_FRAMEBOX grows the contents by them. The drop box's innermost bevel starts at 3,2, so its
    // contents start at 4,3.
    switch (f->type) {
    case FRAME_BUTTON: *dx = 2; *dy = 1; break;
    case FRAME_RIDGE: *dx = 2; *dy = 2; break;
    case FRAME_ICONDROPBOX: *dx = 4; *dy = 3; break;
    default: *dx = f->doubleEmboss ? 2 : 1; *dy = f->doubleEmboss ? 2 : 1; break;
    }
}

bool SelectedState(ULONG s) { return s == IDS_SELECTED || s == IDS_INACTIVESELECTED || s == IDS_SELECTEDDISABLED; }
// IDS_SELECTEDDISABLED is in both tests, so such a frame is filled as selected and then ghosted.
bool DisabledState(ULONG s) { return s == IDS_DISABLED || s == IDS_INACTIVEDISABLED || s == IDS_SELECTEDDISABLED; }

void DrawFrame(const FrameData *f, RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, ULONG state, const DrawInfo *dri) {
    const UWORD shine = PenOf(dri, SHINEPEN), shadow = PenOf(dri, SHADOWPEN);
    // Selection flips the relief: a raised frame looks sunken when selected, and a recessed one
    // looks raised.
    const bool in = f->recessed != SelectedState(state);
    const UWORD light = in ? shadow : shine, dark = in ? shine : shadow;
    RastPortState keep(rp);
    LONG dx, dy;
    FrameMargins(f, &dx, &dy);
    if (!f->edgesOnly)
        FillBox(rp, x0 + dx, y0 + dy, x1 - dx, y1 - dy,
                PenOf(dri, SelectedState(state) ? FILLPEN : BACKGROUNDPEN));
    switch (f->type) {
    case FRAME_BUTTON:
        Bevel(rp, x0, y0, x1, y1, light, dark);
        Line(rp, x0 + 1, y0 + 1, x0 + 1, y1 - 1, light); // the doubled side edges
        Line(rp, x1 - 1, y0 + 1, x1 - 1, y1 - 1, dark);
        break;
    case FRAME_RIDGE:
        Bevel(rp, x0, y0, x1, y1, light, dark);
        Bevel(rp, x0 + 1, y0 + 1, x1 - 1, y1 - 1, dark, light);
        break;
    case FRAME_ICONDROPBOX:
        Bevel(rp, x0, y0, x1, y1, light, dark);
        Bevel(rp, x0 + 1, y0 + 1, x1 - 1, y1 - 1, dark, light);
        Bevel(rp, x0 + 3, y0 + 2, x1 - 3, y1 - 2, dark, light);
        break;
    default:
        Bevel(rp, x0, y0, x1, y1, light, dark);
        if (f->doubleEmboss) Bevel(rp, x0 + 1, y0 + 1, x1 - 1, y1 - 1, light, dark);
        break;
    }
    // Comes last, so that the ghosting lies over the edges as well as the fill.
    if (DisabledState(state)) GhostBox(rp, x0, y0, x1, y1, PenOf(dri, BLOCKPEN));
}

ULONG FrameDispatcher(Hook *h, APTR o, APTR m) {
    IClass *cl = ClassOf(h);
    Msg msg = AsMsg(m);
    switch (msg->MethodID) {
    case OM_NEW: {
        APTR obj = reinterpret_cast<APTR>(SuperMethod(cl, o, m));
        if (obj) SetFrameAttrs(static_cast<FrameData *>(INST_DATA(cl, obj)), reinterpret_cast<opSet *>(msg)->ops_AttrList);
        return reinterpret_cast<ULONG>(obj);
    }
    case OM_SET:
    case OM_UPDATE:
        SetFrameAttrs(static_cast<FrameData *>(INST_DATA(cl, o)), reinterpret_cast<opSet *>(msg)->ops_AttrList);
        return SuperMethod(cl, o, m);
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        auto *f = static_cast<FrameData *>(INST_DATA(cl, o));
        switch (get->opg_AttrID) {
        case IA_FrameType: *get->opg_Storage = f->type; return TRUE;
        case IA_Recessed: *get->opg_Storage = f->recessed; return TRUE;
        case IA_EdgesOnly: *get->opg_Storage = f->edgesOnly; return TRUE;
        case IA_DoubleEmboss: *get->opg_Storage = f->doubleEmboss; return TRUE;
        case IA_SupportsDisable: *get->opg_Storage = TRUE; return TRUE;
        default: return SuperMethod(cl, o, m);
        }
    }
    case IM_DRAW:
    case IM_DRAWFRAME: {
        auto *draw = reinterpret_cast<impDraw *>(msg);
        if (!draw->imp_RPort) return 0;
        const bool frame = msg->MethodID == IM_DRAWFRAME;
        const Image *im = ImageOf(o);
        const LONG x0 = draw->imp_Offset.X + im->LeftEdge, y0 = draw->imp_Offset.Y + im->TopEdge;
        // Only IM_DRAWFRAME has its dimensions read, and one of zero or less falls back to the
        // image's own.
        const LONG w = frame && draw->imp_Dimensions.Width > 0 ? draw->imp_Dimensions.Width : im->Width;
        const LONG hgt = frame && draw->imp_Dimensions.Height > 0 ? draw->imp_Dimensions.Height : im->Height;
        if (w <= 0 || hgt <= 0) return 0;
        DrawFrame(static_cast<FrameData *>(INST_DATA(cl, o)), draw->imp_RPort, x0, y0, x0 + w - 1, y0 + hgt - 1,
                  draw->imp_State, draw->imp_DrInfo);
        return 1;
    }
    case IM_FRAMEBOX: {
        auto *box = reinterpret_cast<impFrameBox *>(msg);
        if (!box->imp_ContentsBox || !box->imp_FrameBox) return 0;
        LONG dx, dy;
        FrameMargins(static_cast<FrameData *>(INST_DATA(cl, o)), &dx, &dy);
        // Copied before anything is written, so both pointers may name the same box.
        const IBox c = *box->imp_ContentsBox;
        // Without this flag the frame is made to fit: for a button frame, contents of 50 by 10
        // give a box of 54 by 12, placed two pixels further left and one further up.
        if (box->imp_FrameFlags & FRAMEF_SPECIFY) {
            // The frame's size is given: centre it on the contents.
            IBox f = *box->imp_FrameBox;
            // Contents 100 wide at 10 and a frame 60 wide give 10 + 20 = 30; a frame 120 wide
            // gives 10 - 10 = 0 and overhangs evenly.
            f.Left = WORD(c.Left + (c.Width - f.Width) / 2);
            f.Top = WORD(c.Top + (c.Height - f.Height) / 2);
            *box->imp_FrameBox = f;
        } else {
            *box->imp_FrameBox = IBox{WORD(c.Left - dx), WORD(c.Top - dy), WORD(c.Width + 2 * dx), WORD(c.Height + 2 * dy)};
        }
        return 1;
    }
    default:
        return SuperMethod(cl, o, m);
    }
}

} // namespace

// imageclass has to exist before frameiclass can name it as superclass, and && stops at the first
// failure. The root class has no instance data, so the Image record lands at the object's own
// address, as ImageOf needs.
bool StartImageClasses() {
    return MakePlatformClass(IMAGECLASS, ROOTCLASS, sizeof(Image), ImageDispatcher) &&
           MakePlatformClass(FRAMEICLASS, IMAGECLASS, sizeof(FrameData), FrameDispatcher);
}

} // namespace intuition
} // namespace tavro
