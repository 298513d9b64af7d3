// Video layers of the older overlay library: one board overlay of a screen, shown in a
// window's inner area less four insets. The handle is registered under the window's
// layer in the core's key/value store; it starts with the overlay and its rectangle
// and anchor bits in the layout the core's layer move reads, so the overlay follows
// the window when it is moved or sized. With colour keying the video area is painted
// with a reserved pen, kept so through the layer's backfill hook.
#include "emulation_private.h"
#include "../../core/boards/board_calls.h"
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <graphics/rastport.h>
#include <graphics/clip.h>
#include <graphics/view.h>
#include <exec/memory.h>
#include <exec/semaphores.h>
#include <utility/hooks.h>
#include <tavro/tagwalk.h>
#include <stdarg.h>

TAVRO_PACK_BEGIN
struct HgxVideoLayer {
    OverlayNode *overlay;      // +0 read by the core's layer move, with the next three
    WORD x, y;                 // +4 on the screen
    UWORD width, height;       // +8
    ULONG flags;               // +12 anchor bits: the size follows the window's
    LONG left, right, top, bottom; // insets from the window's inner edges
    LONG keyPen, keyColour;    // -1 without colour keying
    ULONG fill;                // paint the key while attached
    Window *window;
    ColorMap *colourMap;
    Hook backfill;
    Hook *previous;            // the window layer's hook before attaching
    SignalSemaphore lock;      // guards lockCount
    UWORD lockCount;
    PriLockNode lockNode;
    BitMap *overlayBitMap;
    RastPort keyPort;
};
TAVRO_PACK_END
TAVRO_OFFSET(HgxVideoLayer, flags, 12);

namespace emulation {
namespace {

// The core's overlay tags.
enum : ULONG {
    kOvVisible = 0x80000002, kOvX = 0x80000003, kOvY = 0x80000004, kOvWidth = 0x80000005, kOvHeight = 0x80000006,
    kOvSourceFormat = 0x80000007, kOvKeyColour = 0x80000008, kOvKeying = 0x80000009, kOvSourceWidth = 0x8000000A,
    kOvSourceHeight = 0x8000000B, kOvBitMap = 0x80000012, kOvKeyPen = 0x8000001F,
};
constexpr ULONG kOverlayKind = 4;
constexpr ULONG kAnchorSize = 12, kKeyed = 16;
constexpr ULONG kKeyRed = 0x11, kKeyBlue = 0x11, kKeyColour = 0x110011;
constexpr ULONG kPenExclusive = 1;
constexpr ULONG kAreaOperationSlot = 62, kAreaOperationFlags = 0xFC;
constexpr UWORD kAreaOperationVersion = 53;
// Backfill hooks with a meaning of their own.
Hook *const kDefaultBackfill = nullptr;
Hook *const kNoBackfill = reinterpret_cast<Hook *>(1);

// Source formats 0 and 1 are YUV 4:2:2, 2 and 3 the PC-order 15- and 16-bit formats.
ULONG SourceFormat(ULONG code) {
    switch (code) {
    case HGXVSF_YUV422_0: case HGXVSF_YUV422: return PIXFMT_YUV16A;
    case HGXVSF_RGB15PC: return PIXFMT_RGB15PC;
    case HGXVSF_RGB16PC: return PIXFMT_RGB16PC;
    default: return PIXFMT_PLNR4;
    }
}

// The video area within the window: left and top from the window's corner, right and
// bottom as the last column and row.
struct Area {
    LONG x0, y0, x1, y1;
};
Area VideoArea(const HgxVideoLayer *v) {
    const Window *w = v->window;
    return {w->BorderLeft + v->left, w->BorderTop + v->top, w->Width - w->BorderRight - v->right - 1,
            w->Height - w->BorderBottom - v->bottom - 1};
}

// Insets wider than the window leave an empty area rather than a wrapped size.
void PlaceOnScreen(HgxVideoLayer *v) {
    const Window *w = v->window;
    const LONG width = w->Width - w->BorderRight - w->BorderLeft - v->left - v->right;
    const LONG height = w->Height - w->BorderBottom - w->BorderTop - v->top - v->bottom;
    v->x = WORD(w->LeftEdge + w->BorderLeft + v->left);
    v->y = WORD(w->TopEdge + w->BorderTop + v->top);
    v->width = UWORD(width > 0 ? width : 0);
    v->height = UWORD(height > 0 ? height : 0);
}

void ReadInsets(HgxVideoLayer *v, const TagItem *tags) {
    const TagItem *cursor = tags;
    while (const TagItem *t = IUtility->NextTagItem(&cursor)) {
        switch (t->ti_Tag) {
        case HGXVL_LeftIndent: v->left = LONG(t->ti_Data); break;
        case HGXVL_RightIndent: v->right = LONG(t->ti_Data); break;
        case HGXVL_TopIndent: v->top = LONG(t->ti_Data); break;
        case HGXVL_BottomIndent: v->bottom = LONG(t->ti_Data); break;
        default: break;
        }
    }
}

// Tells the layers library, where it has the call, which part of the layer the video
// covers: its left and top inside the window and its right and bottom edges as offsets
// from the layer's.
void TellLayers(HgxVideoLayer *v) {
    const Library *layersBase = ILayers->Data.LibBase;
    if (!layersBase || layersBase->lib_Version < kAreaOperationVersion) return;
    if (ILayers->Data.PositiveSize < IFACE_SLOT_OFFSET(kAreaOperationSlot + 1)) return;
    using AreaCall = void (*)(LayersIFace *, Layer *, LONG, LONG, LONG, LONG, ULONG, Window *);
    auto call = reinterpret_cast<AreaCall *>(reinterpret_cast<UBYTE *>(ILayers) + IFACE_SLOT_OFFSET(kAreaOperationSlot));
    if (!*call) return; // this layers library has no such call
    const Window *w = v->window;
    const Area a = VideoArea(v);
    (*call)(ILayers, w->WLayer, a.x0, a.y0, -(w->BorderRight + v->right), -(w->BorderBottom + v->bottom),
            kAreaOperationFlags, v->window);
}

void EraseVideoArea(HgxVideoLayer *v) {
    const Area a = VideoArea(v);
    if (a.x0 <= a.x1 && a.y0 <= a.y1) IGraphics->EraseRect(v->window->RPort, WORD(a.x0), WORD(a.y0), WORD(a.x1), WORD(a.y1));
}

// A part of a backfill request outside the video area, done as the window's own
// backfill would: nothing, a clear, or a call of its hook with a message of that part.
void PassOn(HgxVideoLayer *v, RastPort *rp, const BackFillMessage *msg, LONG x0, LONG y0, LONG x1, LONG y1) {
    if (x0 > x1 || y0 > y1 || v->previous == kNoBackfill) return;
    if (v->previous == kDefaultBackfill) {
        IGraphics->BltBitMap(rp->BitMap, WORD(x0), WORD(y0), rp->BitMap, WORD(x0), WORD(y0), WORD(x1 - x0 + 1),
                             WORD(y1 - y0 + 1), 0x00, 0xFF, nullptr);
        return;
    }
    BackFillMessage part = *msg;
    part.Bounds = {WORD(x0), WORD(y0), WORD(x1), WORD(y1)};
    part.OffsetX = msg->OffsetX + (x0 - msg->Bounds.MinX);
    part.OffsetY = msg->OffsetY + (y0 - msg->Bounds.MinY);
    IUtility->CallHookPkt(v->previous, rp, &part);
}

// The layer's backfill while attached with painting: the key inside the video area, the
// previous backfill around it. Bounds are in the bitmap; the video area is moved there
// by the layer's position.
ULONG Backfill(Hook *hook, APTR object, APTR message) {
    auto *v = static_cast<HgxVideoLayer *>(hook->h_Data);
    auto *rp = static_cast<RastPort *>(object);
    auto *msg = static_cast<BackFillMessage *>(message);
    const Rectangle &b = msg->Bounds;
    if (!v->window || !msg->Layer) {
        PassOn(v, rp, msg, b.MinX, b.MinY, b.MaxX, b.MaxY);
        return 0;
    }
    const Area area = VideoArea(v);
    const LONG lx = msg->Layer->bounds.MinX, ly = msg->Layer->bounds.MinY;
    const LONG vx0 = area.x0 + lx, vy0 = area.y0 + ly, vx1 = area.x1 + lx, vy1 = area.y1 + ly;
    const LONG x0 = b.MinX > vx0 ? b.MinX : vx0, y0 = b.MinY > vy0 ? b.MinY : vy0;
    const LONG x1 = b.MaxX < vx1 ? b.MaxX : vx1, y1 = b.MaxY < vy1 ? b.MaxY : vy1;
    if (x0 > x1 || y0 > y1) {
        PassOn(v, rp, msg, b.MinX, b.MinY, b.MaxX, b.MaxY);
        return 0;
    }
    RastPort key = v->keyPort;
    key.BitMap = rp->BitMap;
    key.Layer = nullptr;
    IGraphics->FillRastRect(&key, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
    PassOn(v, rp, msg, b.MinX, b.MinY, x0 - 1, b.MaxY);
    PassOn(v, rp, msg, x1 + 1, b.MinY, b.MaxX, b.MaxY);
    PassOn(v, rp, msg, x0, b.MinY, x1, y0 - 1);
    PassOn(v, rp, msg, x0, y1 + 1, x1, b.MaxY);
    return 0;
}

HgxVideoLayer *Refuse(ULONG *error, ULONG code, HgxVideoLayer *v) {
    *error = code;
    if (v) {
        if (v->keyPen >= 0) IGraphics->ReleasePen(v->colourMap, ULONG(v->keyPen));
        IExec->FreeVec(v);
    }
    return nullptr;
}

} // namespace

HgxVideoLayer *CreateVideoLayerTagListCvid(Self *, Screen *screen, const TagItem *tags) {
    ULONG local = 0;
    auto *error = reinterpret_cast<ULONG *>(IUtility->GetTagData(HGXVL_Error, 0, tags));
    if (!error) error = &local;
    *error = HGXVERR_OK;
    const bool keying = IUtility->GetTagData(HGXVL_UseColorKey, FALSE, tags);
    if (!screen) return Refuse(error, HGXVERR_NOOVERLAY, nullptr);
    auto *v = static_cast<HgxVideoLayer *>(IExec->AllocVec(sizeof(HgxVideoLayer), MEMF_CLEAR));
    if (!v) return Refuse(error, HGXVERR_NOMEMORY, nullptr);
    v->backfill.h_Entry = Backfill;
    v->backfill.h_Data = v;
    v->colourMap = screen->ViewPort.ColorMap;
    v->keyPen = v->keyColour = -1;
    IExec->InitSemaphore(&v->lock);
    if (keying) {
        v->keyPen = v->colourMap ? IGraphics->ObtainPen(v->colourMap, ULONG(-1), kKeyRed * 0x01010101, 0,
                                                        kKeyBlue * 0x01010101, kPenExclusive)
                                 : -1;
        if (v->keyPen < 0) return Refuse(error, HGXVERR_NOMEMORY, v);
        v->keyColour = LONG(kKeyColour);
        IGraphics->InitRastPort(&v->keyPort);
        IGraphics->SetAPen(&v->keyPort, ULONG(v->keyPen));
        v->fill = IUtility->GetTagData(HGXVL_UseBackfill, 0, tags);
    }
    const ULONG width = IUtility->GetTagData(HGXVL_SrcWidth, 0, tags);
    const ULONG height = IUtility->GetTagData(HGXVL_SrcHeight, 0, tags);
    const ULONG format = SourceFormat(IUtility->GetTagData(HGXVL_SrcFormat, ULONG(-1), tags));
    if (!width || !height) return Refuse(error, HGXVERR_BADSIZE, v);
    const BitMap *screenBitMap = screen->RastPort.BitMap;
    const ULONG screenFormat =
        screenBitMap && IsVidcoreBitMap(screenBitMap) && screenBitMap->Planes[0] ? screenBitMap->pad & 0x1F : 0;
    // On a screen of pens the key is the pen itself.
    const ULONG key = screenFormat == PIXFMT_CLUT8 ? ULONG(v->keyPen)
                                                   : IVidcore->EncodeColorComponents(kKeyRed, 0, kKeyBlue, screenFormat);
    TagItem overlayTags[] = {{kOvSourceFormat, format}, {kOvSourceWidth, width}, {kOvSourceHeight, height},
                             {TAG_DONE, 0},           {TAG_DONE, 0},         {TAG_DONE, 0}};
    if (keying) {
        overlayTags[3] = {kOvKeyPen, ULONG(v->keyPen)};
        overlayTags[4] = {kOvKeyColour, key};
    }
    v->overlay = IVidcore->CreateOverlayTagList(screen, kOverlayKind, overlayTags);
    if (!v->overlay) return Refuse(error, HGXVERR_NOOVERLAY, v);
    IVidcore->GetOverlayAttrs(v->overlay, kOvBitMap, &v->overlayBitMap, TAG_DONE);
    return v;
}

HgxVideoLayer *CreateVideoLayerTagsCvid(Self *self, Screen *screen, ...) {
    va_list ap;
    va_start(ap, screen);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? reinterpret_cast<HgxVideoIFace *>(self)->CreateVideoLayerTagListCvid(screen, items) : nullptr;
}

void DeleteVideoLayerCvid(Self *, HgxVideoLayer *v) {
    if (!v) return;
    if (v->window) DetachVideoLayerCvid(nullptr, v); // the window's layer must not keep the handle
    IVidcore->DeleteOverlay(v->overlay);
    if (v->keyPen >= 0) IGraphics->ReleasePen(v->colourMap, ULONG(v->keyPen));
    IExec->FreeVec(v);
}

ULONG AttachVideoLayerTagListCvid(Self *, HgxVideoLayer *v, Window *window, const TagItem *tags) {
    if (!v) return 1;
    ReadInsets(v, tags);
    if (!window || !window->WLayer || v->window) return 1;
    if (!IVidcore->AddKeyValue(window->WLayer, ULONG(v))) return 1;
    v->window = window;
    PlaceOnScreen(v);
    v->flags = kAnchorSize | (v->keyPen >= 0 ? kKeyed : 0);
    if (v->fill) {
        v->previous = ILayers->InstallLayerHook(window->WLayer, &v->backfill);
        EraseVideoArea(v);
    }
    IVidcore->SetOverlayAttrs(v->overlay, kOvVisible, 1, kOvKeying, (v->flags & kKeyed) ? 1 : 0, kOvX, LONG(v->x), kOvY,
                              LONG(v->y), kOvWidth, ULONG(v->width), kOvHeight, ULONG(v->height), TAG_DONE);
    TellLayers(v);
    return 0;
}

ULONG AttachVideoLayerTagsCvid(Self *self, HgxVideoLayer *v, Window *window, ...) {
    va_list ap;
    va_start(ap, window);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? reinterpret_cast<HgxVideoIFace *>(self)->AttachVideoLayerTagListCvid(v, window, items) : 1;
}

ULONG DetachVideoLayerCvid(Self *, HgxVideoLayer *v) {
    if (!v || !v->window) return 1;
    Window *window = v->window;
    IVidcore->RemKeyValue(window->WLayer);
    if (v->fill) {
        ILayers->InstallLayerHook(window->WLayer, v->previous);
        EraseVideoArea(v); // the window's own backfill paints the area again
    }
    v->window = nullptr;
    v->previous = nullptr;
    IVidcore->SetOverlayAttrs(v->overlay, kOvVisible, 0, TAG_DONE);
    return 1;
}

ULONG GetVideoLayerAttrCvid(Self *, HgxVideoLayer *v, ULONG attribute) {
    if (!v) return 0;
    switch (attribute) {
    case HGXVLA_Address: return v->overlayBitMap ? ULONG(v->overlayBitMap->Planes[0]) : 0;
    case HGXVLA_ColorKeyPen: return ULONG(v->keyPen);
    case HGXVLA_ColorKey: return ULONG(v->keyColour);
    case HGXVLA_BytesPerRow: return v->overlayBitMap ? v->overlayBitMap->BytesPerRow : 0;
    default: return 0;
    }
}

ULONG LockVideoLayerCvid(Self *, HgxVideoLayer *v) {
    if (!v) return 0;
    IExec->ObtainSemaphore(&v->lock);
    if (++v->lockCount == 1) IVidcore->ObtainRenderLock(&v->lockNode, 0);
    IExec->ReleaseSemaphore(&v->lock);
    if (BoardBitMap *rec = v->overlayBitMap ? IVidcore->FindBitMapRecord(v->overlayBitMap) : nullptr) {
        IExec->ObtainSemaphore(&rec->board->BoardSemaphore); // held until the unlock
        vidcore::SlotSetApertureFormat::Call(rec->board, rec->surface.pixelFormat);
    }
    return 1;
}

void UnlockVideoLayerCvid(Self *, HgxVideoLayer *v) {
    if (!v || !v->lockCount) return; // nothing of another caller's is given back
    if (BoardBitMap *rec = v->overlayBitMap ? IVidcore->FindBitMapRecord(v->overlayBitMap) : nullptr) {
        IVidcore->AddDirtyRect(rec, 0, 0, WORD(rec->widthPixels - 1), WORD(rec->heightRows - 1));
        IExec->ReleaseSemaphore(&rec->board->BoardSemaphore);
    }
    IExec->ObtainSemaphore(&v->lock);
    if (--v->lockCount == 0) IVidcore->ReleaseRenderLock(&v->lockNode);
    IExec->ReleaseSemaphore(&v->lock);
}

void SetVideoLayerAttrsTagListCvid(Self *, HgxVideoLayer *v, const TagItem *tags) {
    if (!v) return;
    ReadInsets(v, tags);
    if (!v->window) return;
    PlaceOnScreen(v);
    IVidcore->SetOverlayAttrs(v->overlay, kOvX, LONG(v->x), kOvY, LONG(v->y), kOvWidth, ULONG(v->width), kOvHeight,
                              ULONG(v->height), TAG_DONE);
    TellLayers(v);
}

void SetVideoLayerAttrsTagsCvid(Self *self, HgxVideoLayer *v, ...) {
    va_list ap;
    va_start(ap, v);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    if (items) reinterpret_cast<HgxVideoIFace *>(self)->SetVideoLayerAttrsTagListCvid(v, items);
}

} // namespace emulation
