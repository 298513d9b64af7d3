// The transport buttons' images: a frame and a symbol drawn with lines, in the selected
// and disabled looks.
#include "discplayer.h"
#include <graphics/rastport.h>
#include <intuition/classes.h>
#include <intuition/classusr.h>
#include <intuition/imageclass.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <proto/exec.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <interfaces/utility.h>

// Builds a private BOOPSI image class on top of imageclass and draws its objects. On creation the
// superclass sets up the image, then a frameiclass object of the same size is made and kept in the
// instance data. Drawing delegates the border to that frame, then computes a symbol box from the
// image height and the screen's pixel shape, and finally lays a dot pattern over a disabled image.
// The class must be made before its objects and freed after they are gone.
IClass *gImageClass = nullptr;

namespace {

constexpr Tag kSymbolTag = 0x80094700;
// A dispose message consists of its method ID alone, so the address of this constant can serve as
// a whole Msg.
const ULONG kDisposeMethod = OM_DISPOSE;
// EJECT must stay last: Draw accepts a symbol by testing that it is not above EJECT.
enum Symbol : ULONG { PAUSE, PLAY, STOP, PREVIOUS, NEXT, EJECT };

// Instance data, reached through INST_DATA. The object owns its frame and disposes of it; symbol
// is stored unchecked and tested when drawing.
struct ImageData {
    Object *frame;
    ULONG symbol;
};

// The first matching tag wins; a null list or a missing tag gives the fallback.
Tag TagValue(const TagItem *tags, Tag tag, ULONG fallback) {
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++)
        if (t->ti_Tag == tag) return t->ti_Data;
    return fallback;
}

void VLine(RastPort *rp, WORD x, WORD y0, WORD y1) {
    gLib.graphics->Move(rp, x, y0);
    gLib.graphics->Draw(rp, x, y1);
}
void HLine(RastPort *rp, WORD x0, WORD x1, WORD y) {
    gLib.graphics->Move(rp, x0, y);
    gLib.graphics->Draw(rp, x1, y);
}
// Corners are inclusive, so equal corners fill one pixel; a reversed rectangle is skipped.
void Fill(RastPort *rp, WORD x0, WORD y0, WORD x1, WORD y1) {
    if (x1 >= x0 && y1 >= y0) gLib.graphics->FillRastRect(rp, x0, y0, x1, y1);
}

// A triangle of vertical lines from full height at `from` to one pixel at `to` (either way),
// each line of odd length so that it centres on the middle row.
void Triangle(RastPort *rp, WORD from, WORD to, WORD top, WORD h) {
    const WORD steps = WORD(to > from ? to - from : from - to);
    const WORD middle = WORD(top + (h - 1) / 2);
    for (WORD i = 0; i <= steps; i++) {
        // With h 9 and 4 steps the lengths are 9, 7, 5, 3, 1. A triangle of one column has 0 steps
        // and takes the full height, which avoids dividing by zero.
        WORD length = steps ? WORD(h - (h - 1) * i / steps) : h;
        // length / 2 is applied both up and down, so an even length of 10 would cover 11 rows and
        // leave the box.
        if (length % 2 == 0) length--;
        if (length < 1) length = 1;
        const WORD x = WORD(from + (to > from ? i : -i));
        VLine(rp, x, WORD(middle - length / 2), WORD(middle + length / 2));
    }
}

void DrawSymbol(RastPort *rp, ULONG symbol, WORD left, WORD top, WORD w, WORD h, WORD imageHeight) {
    const WORD right = WORD(left + w - 1), bottom = WORD(top + h - 1);
    switch (symbol) {
    case PAUSE: {
        const WORD bar = WORD(w / 3 > 0 ? w / 3 : 1);
        Fill(rp, left, top, WORD(left + bar - 1), bottom);
        Fill(rp, WORD(right - bar + 1), top, right, bottom);
        break;
    }
    case PLAY: Triangle(rp, left, right, top, h); break;
    case STOP: Fill(rp, left, top, right, bottom); break;
    case PREVIOUS:
    case NEXT: {
        // For w 17 the bar is 2 pixels wide and the shift 1. The shift moves bar and triangle
        // together towards the bar's side, so the symbol keeps its width.
        const WORD bar = WORD((w + 15) / 16), shift = WORD((w + 15) / 32);
        if (symbol == PREVIOUS) {
            const WORD l = WORD(left - shift);
            Fill(rp, l, top, WORD(l + bar - 1), bottom);
            Triangle(rp, WORD(right - shift), WORD(l + bar), top, h);
        } else {
            const WORD r = WORD(right + shift);
            Fill(rp, WORD(r - bar + 1), top, r, bottom);
            Triangle(rp, WORD(left + shift), WORD(r - bar), top, h);
        }
        break;
    }
    case EJECT: {
        // For an image 22 high, h is 16: the triangle takes 14 rows, one row stays empty and the
        // bar takes the last one.
        const WORD barRows = WORD((imageHeight + 9) / 16), triRows = WORD(h - (imageHeight + 1) / 8);
        const WORD centre = WORD(left + (w - 1) / 2);
        for (WORD r = 0; r < triRows; r++) {
            // The half width grows from 0 at the tip to w / 2 in the last row. A single row would
            // divide by zero, so it gets the full width at once.
            WORD half = triRows > 1 ? WORD((w / 2) * r / (triRows - 1)) : WORD(w / 2);
            HLine(rp, WORD(centre - half), WORD(centre + half), WORD(top + r));
        }
        Fill(rp, left, WORD(bottom - barRows + 1), right, bottom);
        break;
    }
    default: break;
    }
}

ULONG Draw(IClass *cl, Object *o, impDraw *msg) {
    auto *d = static_cast<ImageData *>(INST_DATA(cl, o));
    auto *im = reinterpret_cast<Image *>(o);
    RastPort *rp = msg->imp_RPort;
    DrawInfo *dri = msg->imp_DrInfo;
    const bool selected = msg->imp_State == IDS_SELECTED, disabled = msg->imp_State == IDS_DISABLED;
    const WORD x = WORD(im->LeftEdge + msg->imp_Offset.X), y = WORD(im->TopEdge + msg->imp_Offset.Y);
    // The frame sits at 0,0 itself, so x and y place it. It is drawn as normal when disabled,
    // since the dots below give that look.
    gLib.intuition->DrawImageState(rp, reinterpret_cast<Image *>(d->frame), x, y, selected ? IDS_SELECTED : IDS_NORMAL,
                                   dri);
    // Pens and pixel shape come from the DrawInfo, so without one the frame is the whole picture.
    if (!dri) return 0;
    // Pens and mode are set on a copy, which leaves the caller's RastPort as it was.
    RastPort copy = *rp;
    gLib.graphics->SetPensAndMode(&copy, dri->dri_Pens[selected ? FILLTEXTPEN : TEXTPEN], 0, JAM1);
    const WORD h = WORD(im->Height - 6);
    const WORD resX = dri->dri_Resolution.X ? dri->dri_Resolution.X : 1;
    // Scales the width so that the box looks square: h 16 with a resolution of 22 by 44 gives 32
    // pixels.
    const WORD w = WORD(h * dri->dri_Resolution.Y / resX);
    if (w >= 1 && h >= 1 && d->symbol <= EJECT) {
        const WORD room = WORD(im->Width - 12);
        // Centres the symbol: an image 40 wide has room 28, so a symbol 16 wide starts at x + 12.
        DrawSymbol(&copy, d->symbol, WORD(x + 6 + (room - w) / 2), WORD(y + 3), w, h, im->Height);
    }
    if (disabled) {
        static UWORD dots[2] = {0x4444, 0x1111};
        RastPort ghost = *rp;
        ghost.AreaPtrn = dots;
        // The size is a power of two: 1 stands for the two rows in dots. JAM1 leaves the pixels
        // between the dots alone, so the symbol shows through.
        ghost.AreaPtSz = 1;
        gLib.graphics->SetPensAndMode(&ghost, dri->dri_Pens[SHADOWPEN], 0, JAM1);
        Fill(&ghost, x, y, WORD(x + im->Width - 1), WORD(y + im->Height - 1));
    }
    return 0;
}

ULONG Dispatch(Hook *hook, APTR object, APTR message) {
    auto *cl = reinterpret_cast<IClass *>(hook);
    auto *o = static_cast<Object *>(object);
    auto *msg = static_cast<Msg>(message);
    switch (msg->MethodID) {
    case OM_NEW: {
        // The superclass goes first because it allocates the object and sets the width and height
        // read below. Until then o is not an image of this class.
        Object *made = reinterpret_cast<Object *>(gLib.intuition->IDoSuperMethodA(cl, o, msg));
        if (!made) return 0;
        auto *d = static_cast<ImageData *>(INST_DATA(cl, made));
        auto *im = reinterpret_cast<Image *>(made);
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        d->symbol = TagValue(tags, kSymbolTag, 0);
        TagItem frameTags[] = {{IA_Left, 0},
                               {IA_Top, 0},
                               {IA_Width, ULONG(im->Width)},
                               {IA_Height, ULONG(im->Height)},
                               {IA_FrameType, FRAME_BUTTON},
                               {TAG_DONE, 0}};
        d->frame = static_cast<Object *>(gLib.intuition->NewObjectA(nullptr, "frameiclass", frameTags));
        if (!d->frame) {
            Msg dispose = reinterpret_cast<Msg>(const_cast<ULONG *>(&kDisposeMethod));
            // Coercing to this class runs the OM_DISPOSE case below, which skips the null frame
            // and lets the superclass free the object.
            gLib.intuition->ICoerceMethodA(cl, made, dispose);
            return 0;
        }
        return ULONG(uintptr_t(made));
    }
    case OM_DISPOSE: {
        auto *d = static_cast<ImageData *>(INST_DATA(cl, o));
        // The frame must go before the superclass call, which frees the memory that d points into.
        if (d->frame) gLib.intuition->DisposeObject(d->frame);
        d->frame = nullptr;
        return gLib.intuition->IDoSuperMethodA(cl, o, msg);
    }
    case IM_DRAW: return Draw(cl, o, reinterpret_cast<impDraw *>(msg));
    case IM_ERASE: {
        auto *e = reinterpret_cast<impErase *>(msg);
        auto *im = reinterpret_cast<Image *>(o);
        const WORD x = WORD(im->LeftEdge + e->imp_Offset.X), y = WORD(im->TopEdge + e->imp_Offset.Y);
        gLib.graphics->EraseRect(e->imp_RPort, x, y, WORD(x + im->Width - 1), WORD(y + im->Height - 1));
        return 0;
    }
    default: return gLib.intuition->IDoSuperMethodA(cl, o, msg);
    }
}

} // namespace

LONG discplayer_open_image_class() {
    // With no class ID the class is not public, so objects are created through the gImageClass
    // pointer.
    gImageClass = gLib.intuition->MakeClass(nullptr, reinterpret_cast<ClassID>("imageclass"), nullptr,
                                            sizeof(ImageData), 0);
    if (!gImageClass) return DP_NO_MEMORY;
    gImageClass->cl_Dispatcher.h_Entry = Dispatch;
    return 0;
}

// Objects of the class must be disposed of first, as FreeClass refuses a class still in use.
// Clearing the pointer makes a second call do nothing.
void discplayer_close_image_class() {
    if (gImageClass) gLib.intuition->FreeClass(gImageClass);
    gImageClass = nullptr;
}
