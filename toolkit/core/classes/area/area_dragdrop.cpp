// Area.kel's side of drag and drop: starting a drag, the drag image (what the object
// shows, in the drag frame), and the highlight a target that accepts gets from Area.
#include "classes/area/area.h"
#include "../../dragdrop/drag_drop.h"
#include <proto/exec.h>
#include <proto/graphics.h>
#include <kel/ids/services.h>

using namespace kel::area;

namespace {

constexpr ULONG kDragFrameItem = 24;
// Marks a coordinate to be taken from the pointer. It is the lowest LONG value, so ordinary
// negative offsets remain usable as real coordinates.
constexpr ULONG kPointerHere = 0x80000000;
// The record the drag loop gets: the image, then words of its own, left cleared.
constexpr ULONG kDragImageRecordSize = 20;

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

} // namespace

ULONG m_Area_DoDrag(KELP_Class *, Object *obj, Msg msg) {
    KEL_AreaData *a = Data(obj);
    LONG x = LONG(Word(msg, 1)), y = LONG(Word(msg, 2));
    if (Window *w = a->mad_RenderInfo ? a->mad_RenderInfo->Window : nullptr) {
        // Each coordinate is replaced on its own. The result is relative to the object: pointer at
        // 120 and object at 100 gives 20.
        if (ULONG(x) == kPointerHere) x = w->MouseX - a->mad_Left;
        if (ULONG(y) == kPointerHere) y = w->MouseY - a->mad_Top;
    }
    return KELP_HandleDrag(obj, nullptr, nullptr, x, y) ? TRUE : FALSE;
}

ULONG AreaCreateDragImage(Object *obj, LONG touchX, LONG touchY) {
    KEL_AreaData *a = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    // The image is copied from the display, so the object needs a rastport and a non-empty box.
    if (!ri || !ri->RastPort || a->mad_Width <= 0 || a->mad_Height <= 0) return 0;
    auto *image = static_cast<KEL_DragImage *>(IExec->AllocVec(kDragImageRecordSize, MEMF_SHARED | MEMF_CLEAR));
    if (!image) return 0;
    const ULONG spec = kel::area::ConfigItem(obj, kDragFrameItem);
    const UBYTE *frame = KELP_GetFrame(spec);
    LONG width = a->mad_Width, height = a->mad_Height, dx = 0, dy = 0;
    if (frame) {
        // A value above 0xffff is the address of a frame description, which can hold inner
        // spacings; a small number names a frame and has none to read.
        const char *text = spec > 0xffff ? reinterpret_cast<const char *>(spec) : nullptr;
        const LONG il = text ? FrameSpecSpacing(text, 2) : 0, ir = text ? FrameSpecSpacing(text, 3) : 0;
        const LONG it = text ? FrameSpecSpacing(text, 4) : 0, ib = text ? FrameSpecSpacing(text, 5) : 0;
        // With frame sides of 1 and spacings of 2, an object 50 wide gives an image 56 wide, with
        // the contents starting at 3.
        width += frame[0] + frame[1] + il + ir;
        height += frame[2] + frame[3] + it + ib;
        dx = frame[0] + il;
        dy = frame[2] + it;
    }
    KEL_RenderInfo *buffer = KELP_AllocKRIBuffer(obj, width, height, 0);
    if (!buffer) {
        IExec->FreeVec(image);
        return 0;
    }
    RastPort *rp = buffer->RastPort;
    if (frame) {
        IGraphics->SetAPen(rp, ri->Pens ? ri->Pens[KELPEN_BACKGROUND] : ri->PenTable[KELPEN_BACKGROUND]);
        IGraphics->FillRastRect(rp, 0, 0, WORD(width - 1), WORD(height - 1));
        KELP_DrawFrame(buffer, spec, 0, 0, width, height, 0);
    }
    // Copies what is on screen now; minterm 0xC0 is a plain source copy.
    IGraphics->ClipBlit(ri->RastPort, a->mad_Left, a->mad_Top, rp, WORD(dx), WORD(dy), a->mad_Width, a->mad_Height,
                        0xC0);
    image->bitmap = rp->BitMap;
    // Detached before the buffer is freed, because the bitmap now belongs to the drag image.
    // AreaDeleteDragImage releases both.
    rp->BitMap = nullptr;
    KELP_FreeKRIBuffer(buffer);
    image->width = WORD(width);
    image->height = WORD(height);
    // The touch point moves with the contents: 10 in the object becomes 13 behind a border of 3.
    image->touchX = WORD(touchX + dx);
    image->touchY = WORD(touchY + dy);
    return reinterpret_cast<ULONG>(image);
}

void AreaDeleteDragImage(KEL_DragImage *image) {
    if (!image) return;
    KELP_FreeBitMap(image->bitmap);
    IExec->FreeVec(image);
}

ULONG m_Area_DragBegin(KELP_Class *, Object *obj, Msg) {
    // DrawComplete draws the dotted highlight instead of the frame while this bit is set, so it
    // must change before the redraw, here and in DragFinish.
    Data(obj)->mad_Flags |= KELADF_DROPHIGHLIGHT;
    KEL_Redraw(obj, KELADF_DRAWCOMPLETE);
    return 0;
}

// A frameless target is redrawn with its contents: nothing else paints over the highlight.
ULONG m_Area_DragFinish(KELP_Class *, Object *obj, Msg) {
    KEL_AreaData *a = Data(obj);
    a->mad_Flags &= ~ULONG(KELADF_DROPHIGHLIGHT);
    // Byte 2 is the top thickness; a record with 0 there counts as frameless.
    const UBYTE *frame = static_cast<const UBYTE *>(a->mad_FrameRecord);
    KEL_Redraw(obj, frame && frame[2] ? KELADF_DRAWCOMPLETE
                                      : KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY);
    return 0;
}
