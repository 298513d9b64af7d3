// Picture-in-picture windows: an ordinary window whose inner area shows a video overlay
// of the screen's board. The window's own pixels there carry a colour key (an exclusive
// pen) so the overlay shows through; the record is found again by the window's layer in
// the core's key/value store. On request a manager task samples the overlay's shown
// buffer once per vertical blank.
#include "board_access.h"
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <graphics/rastport.h>
#include <graphics/clip.h>
#include <graphics/view.h>
#include <exec/memory.h>
#include <exec/interrupts.h>
#include <exec/tasks.h>
#include <dos/dos.h>
#include <utility/hooks.h>
#include <cstring>

namespace ombraapi {
namespace {

// Overlay tags of the core.
enum : ULONG {
    kOvVisible = 0x80000002, kOvX = 0x80000003, kOvY = 0x80000004, kOvW = 0x80000005, kOvH = 0x80000006,
    kOvSourceFormat = 0x80000007, kOvKeyPen = 0x80000008, kOvColourKeying = 0x80000009, kOvSourceW = 0x8000000A,
    kOvSourceH = 0x8000000B, kOvMinW = 0x8000000C, kOvMinH = 0x8000000D, kOvMaxW = 0x8000000E, kOvMaxH = 0x8000000F,
    kOvBitMap = 0x80000012, kOv13 = 0x80000013, kOv16 = 0x80000016, kOv17 = 0x80000017, kOvFormatMask = 0x8000001C,
    kOv1D = 0x8000001D, kOvColourKey = 0x8000001F, kOv21 = 0x80000021, kOv25 = 0x80000025, kOvBuffers = 0x80000026,
    kOvShown = 0x80000027, kOvSelected = 0x80000028,
};
// OMBPIP_Type is the index, and ApiOpenPip refuses a type above 1 before using it.
constexpr ULONG kKindOf[2] = {4, 3}; // by 0x80030066
// Bits of PipRecord::placement. The low four hold the relativity flags; 0x10, 0x20, 0x40 and 0x80
// record that left, top, width or height was set. The placed flag shares its bit with left.
constexpr ULONG kPlacedFlag = 0x10, kEdgeBits = 0xF0;
// Bounds the source size as well as the inner size of a window whose video area has a fixed size.
constexpr LONG kLargest = 16384;
// Bits 15 and 12 are the system's Ctrl-F and Ctrl-C break signals, which a task has without
// allocating them. Started goes to the opener or closer, break to the manager; the manager's own
// Ctrl-F is its vertical blank tick.
constexpr ULONG kStartedBit = 15, kBreakBit = 12;
constexpr ULONG kStarted = 1UL << kStartedBit, kBreak = 1UL << kBreakBit;
// Added to the caller's IDCMP mask, so the window has these classes even when the caller asks for
// none.
constexpr ULONG kOwnClasses = 0x2100;

// One record per window, from AllocVec, freed by ApiClosePip or Fail. It must stay at its address
// while the window is open: the backfill hook, the layer's key and the manager task all hold
// pointers to it.
struct PipRecord {
    OverlayNode *overlay;
    WORD x, y, w, h;            // the video area in screen coordinates
    ULONG placement;
    Hook backfill;
    Window *window;
    // -1 means no pen; 0 is a valid pen number.
    LONG pen;
    BitMap *overlayBitMap;
    // Handed out to callers through OMBPIP_SourceRastPort, so it lives exactly as long as the
    // record.
    RastPort lent;
    // A template with the key pen set; Backfill draws through a copy of it.
    RastPort keyPort;
    // Written by the manager task and read by ApiGetPipAttrs on the caller's task, hence volatile.
    volatile ULONG sample;
    // Null while no manager runs, which StopManager relies on.
    Task *manager;
    // Set by StopManager before it sends the break, since the manager reads it to know whom to
    // answer.
    Task *closer;
    Task *opener;
};

// Tells a picture-in-picture window from others: null for a null window, a window without a layer
// or a layer with no stored record. The close, set and get calls start here and return 0 on null.
PipRecord *Find(Window *w) {
    if (!w || !w->WLayer) return nullptr;
    return reinterpret_cast<PipRecord *>(IVidcore->FindKeyValue(w->WLayer));
}

// ---- the colour key ----
// Fills the part of a rectangle inside the video area with the key pen and clears what
// lies around it; a rectangle of no layer is cleared whole.
ULONG Backfill(Hook *hook, APTR object, APTR message) {
    auto *rec = static_cast<PipRecord *>(hook->h_Data);
    auto *rp = static_cast<RastPort *>(object);
    auto *msg = static_cast<BackFillMessage *>(message);
    const Rectangle &b = msg->Bounds;
    BitMap *bm = rp->BitMap;
    // Corners are inclusive, and an empty span is skipped, so callers may pass a strip of no
    // height or width. Minterm 0x00 ignores the source and writes zeros, which is why the bitmap
    // can be its own source.
    auto clear = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
        if (x0 > x1 || y0 > y1) return;
        IGraphics->BltBitMap(bm, WORD(x0), WORD(y0), bm, WORD(x0), WORD(y0), WORD(x1 - x0 + 1), WORD(y1 - y0 + 1), 0x00,
                             0xFF, nullptr);
    };
    if (!msg->Layer) {
        clear(b.MinX, b.MinY, b.MaxX, b.MaxY);
        return 0;
    }
    // Intersects the video area with the damaged rectangle, with inclusive edges. Video at x 100
    // and 50 wide against bounds 120 to 200 gives 120 to 149.
    const LONG vx0 = rec->x > b.MinX ? rec->x : b.MinX, vy0 = rec->y > b.MinY ? rec->y : b.MinY;
    const LONG vx1 = rec->x + rec->w - 1 < b.MaxX ? rec->x + rec->w - 1 : b.MaxX;
    const LONG vy1 = rec->y + rec->h - 1 < b.MaxY ? rec->y + rec->h - 1 : b.MaxY;
    if (vx0 > vx1 || vy0 > vy1) {
        clear(b.MinX, b.MinY, b.MaxX, b.MaxY);
        return 0;
    }
    // Works on a local copy, so the template stays unchanged. Without a layer the fill goes
    // straight to the bitmap in screen coordinates, with no further clipping.
    RastPort key = rec->keyPort;
    key.BitMap = bm;
    key.Layer = nullptr;
    IGraphics->FillRastRect(&key, WORD(vx0), WORD(vy0), WORD(vx1), WORD(vy1));
    // Four strips that don't overlap: above and below over the full width, then left and right
    // between vy0 and vy1. Where the video touches an edge, the strip there is empty and `clear`
    // skips it.
    clear(b.MinX, b.MinY, b.MaxX, vy0 - 1);
    clear(b.MinX, vy1 + 1, b.MaxX, b.MaxY);
    clear(b.MinX, vy0, vx0 - 1, vy1);
    clear(vx1 + 1, vy0, b.MaxX, vy1);
    return 0;
}

// ---- the manager ----
ULONG VBlankSignal(ExceptionContext *, ExecBase *, APTR data) {
    // Runs in interrupt context, so it does no more than wake the manager, whose task is the
    // server's data.
    IExec->Signal(static_cast<Task *>(data), SIGBREAKF_CTRL_F);
    return 0;
}

// Body of the manager task. It installs the interrupt server, reports to the opener, then samples
// until the break arrives. The two arguments are the opener's task and the record.
void ManagerMain(ULONG openerArg, ULONG recordArg) {
    auto *rec = reinterpret_cast<PipRecord *>(recordArg);
    Task *me = IExec->FindTask(nullptr);
    // Lives on this task's stack, so the server has to be removed before the function returns.
    Interrupt vblank{};
    vblank.is_Node.ln_Type = NT_INTERRUPT;
    vblank.is_Node.ln_Name = const_cast<char *>("OMB PIP Manager");
    vblank.is_Data = me;
    vblank.is_Code = reinterpret_cast<APTR>(VBlankSignal);
    IExec->AddIntServer(INTB_VERTB, &vblank);
    IExec->Signal(reinterpret_cast<Task *>(openerArg), kStarted);
    for (;;) {
        // Starts from the last sample, so the old value stays if the query writes nothing.
        ULONG shown = rec->sample;
        IVidcore->GetOverlayAttrs(rec->overlay, kOvShown, &shown, TAG_DONE);
        rec->sample = shown;
        // Both signals may arrive in one wake-up; the break then wins over another sample.
        if (IExec->Wait(kBreak | SIGBREAKF_CTRL_F) & kBreak) break;
    }
    IExec->RemIntServer(INTB_VERTB, &vblank);
    IExec->Forbid(); // ends before the closer can free anything it runs on
    IExec->Signal(rec->closer, kStarted);
}

// Starts the task and returns once its interrupt server is in place. False means no task was
// created, and the record's manager stays null.
bool StartManager(PipRecord *rec) {
    Task *me = IExec->FindTask(nullptr);
    // Clears a leftover signal, which would otherwise end the wait below before the manager has
    // reported.
    IExec->SetSignal(0, kStarted);
    // Keeps the new task from running before rec->manager is stored.
    IExec->Forbid();
    rec->manager = IExec->CreateTaskTags("OMB PIP Manager", 20, reinterpret_cast<APTR>(ManagerMain), 16384, AT_Param1,
                                         ULONG(me), AT_Param2, ULONG(rec), TAG_DONE);
    IExec->Permit();
    if (!rec->manager) return false;
    IExec->Wait(kStarted);
    return true;
}

// Returns after the manager has stopped using the record and the overlay, so both may be freed
// afterwards. Does nothing for a window without a manager.
void StopManager(PipRecord *rec) {
    if (!rec->manager) return;
    // The closer has to be stored before the break goes out. Wait suspends the Forbid while this
    // task sleeps, which lets the manager run and answer; the manager then ends under its own
    // Forbid.
    IExec->Forbid();
    rec->closer = IExec->FindTask(nullptr);
    IExec->SetSignal(0, kStarted);
    IExec->Signal(rec->manager, kBreak);
    IExec->Wait(kStarted);
    rec->manager = nullptr;
    IExec->Permit();
}

// Takes every message of this window off its port and replies it, then closes it; the
// port may be shared with other windows.
void CloseStripped(Window *w) {
    // Held across stripping and closing, so no new message for this window can reach the port in
    // between.
    IExec->Forbid();
    if (MsgPort *port = w->UserPort) {
        Node *n = port->mp_MsgList.lh_Head;
        while (n->ln_Succ) {
            // Taken before the node is removed and replied, because afterwards its links no longer
            // belong to this list.
            Node *next = n->ln_Succ;
            auto *m = reinterpret_cast<IntuiMessage *>(n);
            if (m->IDCMPWindow == w) {
                IExec->Remove(n);
                IExec->ReplyMsg(&m->ExecMessage);
            }
            n = next;
        }
    }
    IIntuition->CloseWindow(w);
    IExec->Permit();
}

// ---- geometry ----
struct Axis {
    LONG offset, size, inner; // L, Wt and Wi of one direction
    // fromFar counts the offset back from the right or bottom edge, so it is normally negative.
    // sizeIsOffset makes `size` a signed distance to the border instead of a length.
    bool fromFar, sizeIsOffset;
};

// The window's inner size limits and size by the placement of the video area.
void InnerLimits(const Axis &a, LONG *min, LONG *size, LONG *max) {
    // On entry the three values describe the video area, on return the window's inner box. With
    // offset 10 and a relative size of -5, 15 is added, so a 320 pixel video needs 335 inside;
    // VideoSpan turns that back into 335 - 10 - 5 = 320.
    if (!a.sizeIsOffset) {
        *max = kLargest;
        const LONG add = a.fromFar ? a.offset + a.inner : a.offset;
        *min += add;
        *size += add;
    } else {
        const LONG add = a.fromFar ? a.offset + a.inner - a.size : a.offset - a.size;
        *min += add;
        *size += add;
        *max += add;
    }
    // The maximum is applied last, so it wins if the limits cross.
    if (*size < *min) *size = *min;
    if (*size > *max) *size = *max;
}

// The video area along one direction of the inner box [lo, hi]; false when it had to be
// cut to fit.
bool VideoSpan(const Axis &a, LONG lo, LONG hi, WORD *pos, WORD *len) {
    const LONG innerLen = hi - lo + 1;
    LONG p, l;
    if (!a.fromFar) {
        p = lo + a.offset;
        l = a.sizeIsOffset ? innerLen - a.offset + a.size : a.size;
    } else {
        // The offset counts from one past the last pixel: with hi 323 and offset -100 the area
        // starts at 224. A relative size of 0 then gives length 100, which ends exactly at 323.
        p = hi + 1 + a.offset;
        l = a.sizeIsOffset ? a.size - a.offset : a.size;
    }
    bool fits = true;
    // The position is forced inside first, since the room left for the length depends on it. In a
    // box of 0 to 99, a start of 120 becomes 99 and leaves a length of 1.
    if (p < lo) p = lo, fits = false;
    if (p > hi) p = hi, fits = false;
    if (l > hi - p + 1) l = hi - p + 1, fits = false;
    if (l < 1) l = 1, fits = false;
    *pos = WORD(p);
    *len = WORD(l);
    return fits;
}

// Computes the video area from the window's present edges and stores it in screen coordinates, the
// form Backfill compares with. Both directions are computed before the results are combined, so
// the second is stored even when the first was cut.
bool PlaceVideo(PipRecord *rec, const Axis &h, const Axis &v) {
    Window *w = rec->window;
    const LONG left = w->LeftEdge + w->BorderLeft, top = w->TopEdge + w->BorderTop;
    const LONG right = w->LeftEdge + w->Width - w->BorderRight - 1, bottom = w->TopEdge + w->Height - w->BorderBottom - 1;
    const bool a = VideoSpan(h, left, right, &rec->x, &rec->w);
    const bool b = VideoSpan(v, top, bottom, &rec->y, &rec->h);
    return a && b;
}

// The window tags the window gets from the record rather than from the caller.
bool Handled(ULONG tag) {
    // ApiOpenPip reads most of these from the caller's list itself and puts its own versions in
    // front of the copy. WA_SuperBitMap gets no replacement and is simply dropped.
    switch (tag) {
    case WA_CustomScreen: case WA_PubScreen: case WA_PubScreenName: case WA_PubScreenFallBack: case WA_BackFill:
    case WA_SuperBitMap: case 0x80000091: case WA_InnerWidth: case WA_InnerHeight: case WA_IDCMP:
        return true;
    default: return false;
    }
}

// Two passes: count, then copy what Handled lets through. The extra slot holds the terminator, and
// dropped tags leave unused room. The caller frees the result with FreeVec.
TagItem *FilteredCopy(const TagItem *tags) {
    ULONG count = 0;
    for (const TagItem *c = tags; tavro::NextTag(&c);) count++;
    auto *copy = static_cast<TagItem *>(IExec->AllocVec((count + 1) * sizeof(TagItem), MEMF_CLEAR));
    if (!copy) return nullptr;
    ULONG i = 0;
    for (const TagItem *c = tags; TagItem *t = tavro::NextTag(&c);)
        if (!Handled(t->ti_Tag)) copy[i++] = *t;
    copy[i] = {TAG_DONE, 0};
    return copy;
}

// What an unfinished open has acquired so far, for Fail to undo. `error` may point at the object's
// own member, so it must not be copied.
struct Opening {
    ULONG localError = 0;
    ULONG *error = &localError;
    TagItem *copy = nullptr;
    Screen *screen = nullptr;
    // True when this code took the lock itself; a screen the caller passed in is not unlocked.
    bool locked = false;
    PipRecord *rec = nullptr;
};

// Undoes whatever `o` holds, stores the code and returns null, so callers can return its result
// directly. It doesn't remove the layer's key; a failure after AddKeyValue succeeded has to do
// that first.
Window *Fail(Opening &o, ULONG code) {
    *o.error = code;
    if (PipRecord *rec = o.rec) {
        if (rec->pen >= 0) IGraphics->ReleasePen(o.screen->ViewPort.ColorMap, ULONG(rec->pen));
        // The window goes before the record, because its backfill hook lies inside the record.
        if (rec->window) CloseStripped(rec->window);
        if (rec->overlay) IVidcore->DeleteOverlay(rec->overlay);
        IExec->FreeVec(rec);
    }
    if (o.locked) IIntuition->UnlockPubScreen(nullptr, o.screen);
    if (o.copy) IExec->FreeVec(o.copy);
    return nullptr;
}

// Reads a tag as a signed number, which offsets and the -1 default need.
LONG Tag(ULONG tag, LONG def, const TagItem *tags) { return LONG(tavro::GetTag(tag, ULONG(def), tags)); }

// Width or height -1 (the default) reaches the border: an offset of 0.
Axis AxisOf(const TagItem *tags, ULONG offsetTag, ULONG sizeTag, ULONG innerTag, ULONG *flags, ULONG farFlag,
            ULONG sizeFlag) {
    Axis a{};
    a.offset = Tag(offsetTag, 0, tags);
    a.size = Tag(sizeTag, -1, tags);
    if (a.size == -1) {
        a.size = 0;
        *flags |= sizeFlag;
    }
    a.inner = Tag(innerTag, 0, tags);
    // Read after the default size may have added its flag, so a missing size counts as relative
    // here and in the caller's `flags`.
    a.fromFar = *flags & farFlag;
    a.sizeIsOffset = *flags & sizeFlag;
    return a;
}

} // namespace

// Picks the screen, reserves the key pen, creates the overlay, sizes and opens the window around
// it, and registers the record last. What is acquired on the way goes into `o`, so a failing step
// can leave through Fail.
Window *ApiOpenPip(Self *self, const TagItem *tags) {
    Opening o;
    if (auto *error = reinterpret_cast<ULONG *>(tavro::GetTag(OMBPIP_ErrorCode, 0, tags))) o.error = error;
    *o.error = 0;
    const ULONG formatMask = tavro::GetTag(OMBPIP_FormatMask, 0, tags);
    // At most one bit may be set: 0x10 & 0x0F is 0 and passes, 0x18 & 0x17 is 0x10 and fails. A
    // mask of 0 passes.
    if (formatMask & (formatMask - 1)) return Fail(o, OMBPIPERR_FORMATMASK);
    o.copy = FilteredCopy(tags);
    if (!o.copy) return Fail(o, OMBPIPERR_NOMEMORY);

    // The first of these given decides: a custom screen, a public screen name, then a public
    // screen pointer. A null pointer in WA_PubScreen asks for the default public screen; with none
    // of the three tags the open fails.
    if (auto *s = reinterpret_cast<Screen *>(tavro::GetTag(WA_CustomScreen, 0, tags))) {
        o.screen = s;
    } else if (auto name = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(WA_PubScreenName, 0, tags))) {
        o.screen = IIntuition->LockPubScreen(name);
        if (!o.screen && tavro::GetTag(WA_PubScreenFallBack, 0, tags)) o.screen = IIntuition->LockPubScreen(nullptr);
        o.locked = o.screen != nullptr;
    } else if (const TagItem *pub = tavro::FindTag(WA_PubScreen, tags)) {
        o.screen = reinterpret_cast<Screen *>(pub->ti_Data);
        if (!o.screen) {
            o.screen = IIntuition->LockPubScreen(nullptr);
            o.locked = o.screen != nullptr;
        }
    }
    if (!o.screen) return Fail(o, OMBPIPERR_NOSCREEN);

    PipRecord *rec = o.rec = static_cast<PipRecord *>(IExec->AllocVec(sizeof(PipRecord), MEMF_CLEAR));
    if (!rec) return Fail(o, OMBPIPERR_NOMEMORY);
    // Must come before the first Fail that sees the record: the cleared memory holds 0, which
    // would be released as a real pen.
    rec->pen = -1;
    rec->backfill.h_Entry = Backfill;
    rec->backfill.h_Data = rec;
    ColorMap *cm = o.screen->ViewPort.ColorMap;
    // Exclusive, because its pixels mark where the video shows. A screen without a colour map ends
    // in the same error as having no free pen.
    rec->pen = cm ? IGraphics->ObtainPen(cm, ULONG(-1), 0x11111111, 0, 0x11111111, PEN_EXCLUSIVE) : -1;
    if (rec->pen < 0) return Fail(o, OMBPIPERR_NOPEN);
    IGraphics->InitRastPort(&rec->keyPort);
    IGraphics->SetAPen(&rec->keyPort, ULONG(rec->pen));

    ULONG flags = tavro::GetTag(OMBPIP_Relativity, 0xC, tags) & 0xF;
    const Axis h = AxisOf(tags, OMBPIP_Left, OMBPIP_Width, WA_InnerWidth, &flags, OMBPIPREL_RIGHT, OMBPIPREL_WIDTH);
    const Axis v = AxisOf(tags, OMBPIP_Top, OMBPIP_Height, WA_InnerHeight, &flags, OMBPIPREL_BOTTOM, OMBPIPREL_HEIGHT);
    const ULONG screenFormat = self->ApiGetBitMapAttr(o.screen->RastPort.BitMap, OMBBMA_PIXELFORMAT);
    const LONG sw = Tag(OMBPIP_SourceWidth, 0, tags), sh = Tag(OMBPIP_SourceHeight, 0, tags);
    const ULONG type = tavro::GetTag(OMBPIP_Type, 0, tags);
    const ULONG sourceFormat = tavro::GetTag(OMBPIP_SourceFormat, 0, tags);
    // `type` indexes kKindOf next, and the source sizes are divisors for integer scaling, so both
    // are checked first.
    if (sw <= 0 || sh <= 0 || sw > kLargest || sh > kLargest || !sourceFormat || type > 1)
        return Fail(o, OMBPIPERR_BADARGS);

    // On a palette screen a pixel holds the pen number; on others it holds the colour, so the key
    // is the pen's colour encoded in the screen's format.
    const ULONG key = screenFormat == PIXFMT_CLUT8 ? ULONG(rec->pen)
                                                   : IVidcore->EncodeColorComponents(0x11, 0, 0x11, screenFormat);
    const TagItem overlayTags[] = {{kOvBuffers, tavro::GetTag(OMBPIP_NumBuffers, 1, tags)},
                                   {kOvSourceFormat, sourceFormat},
                                   {kOvSourceW, ULONG(sw)},
                                   {kOvSourceH, ULONG(sh)},
                                   {kOv16, tavro::GetTag(OMBPIP_Param6E, 0, tags)},
                                   {kOv17, tavro::GetTag(OMBPIP_Param6F, 0, tags)},
                                   {kOvKeyPen, ULONG(rec->pen)},
                                   {kOvColourKey, key},
                                   {kOv1D, tavro::GetTag(OMBPIP_Param75, 0, tags)},
                                   {kOv25, tavro::GetTag(OMBPIP_Param7C, 0, tags)},
                                   {0x80000018, tavro::GetTag(OMBPIP_Param70, 0, tags)},
                                   {0x80000019, tavro::GetTag(OMBPIP_Param71, 0, tags)},
                                   {0x8000001A, tavro::GetTag(OMBPIP_Param72, 0, tags)},
                                   {0x8000001B, tavro::GetTag(OMBPIP_Param73, 0, tags)},
                                   {kOvFormatMask, formatMask},
                                   {TAG_MORE, ULONG(tags)}};
    rec->overlay = IVidcore->CreateOverlayTagList(o.screen, kKindOf[type], overlayTags);
    if (!rec->overlay) return Fail(o, OMBPIPERR_NOOVERLAY);
    // Preset to the source size, so a limit the core leaves unwritten means no scaling in that
    // direction.
    ULONG minW = ULONG(sw), minH = ULONG(sh), maxW = ULONG(sw), maxH = ULONG(sh);
    IVidcore->GetOverlayAttrs(rec->overlay, kOvMinW, &minW, kOvMinH, &minH, kOvMaxW, &maxW, kOvMaxH, &maxH, kOvBitMap,
                              &rec->overlayBitMap, TAG_DONE);

    // The window's inner size: asked or the source's, within the overlay's limits.
    auto clamp = [](LONG x, LONG lo, LONG hi) { return x < lo ? lo : (x > hi ? hi : x); };
    LONG width = clamp(Tag(WA_InnerWidth, sw, tags), LONG(minW), LONG(maxW));
    LONG height = clamp(Tag(WA_InnerHeight, sh, tags), LONG(minH), LONG(maxH));
    // Rounds both factors up and uses the larger for both, which keeps the proportions. A 320x240
    // source in 640x500 gives 2 and 3, so the video becomes 960x720.
    if (tavro::GetTag(OMBPIP_IntegerScaling, 0, tags)) {
        const LONG nw = (width + sw - 1) / sw, nh = (height + sh - 1) / sh;
        const LONG n = nw > nh ? nw : nh;
        width = n * sw;
        height = n * sh;
    }
    const bool cropping = tavro::GetTag(OMBPIP_AllowCropping, 0, tags);
    // With cropping the window may shrink below the overlay's minimum, as the video may be cut.
    LONG minWidth = cropping ? 1 : LONG(minW), minHeight = cropping ? 1 : LONG(minH);
    // Integer scaling can go past the overlay's maximum; the limit follows, or InnerLimits would
    // cut the size back.
    LONG maxWidth = LONG(maxW) > width ? LONG(maxW) : width, maxHeight = LONG(maxH) > height ? LONG(maxH) : height;
    InnerLimits(h, &minWidth, &width, &maxWidth);
    InnerLimits(v, &minHeight, &height, &maxHeight);

    // A screen locked here is passed as a public screen, others as a custom screen. A caller's own
    // backfill hook replaces the one that paints the key.
    const TagItem windowTags[] = {{o.locked ? ULONG(WA_PubScreen) : ULONG(WA_CustomScreen), ULONG(o.screen)},
                                  {WA_InnerWidth, ULONG(width)},
                                  {WA_InnerHeight, ULONG(height)},
                                  {WA_BackFill, tavro::GetTag(WA_BackFill, ULONG(&rec->backfill), tags)},
                                  {WA_IDCMP, tavro::GetTag(WA_IDCMP, 0, tags) | kOwnClasses},
                                  {TAG_MORE, ULONG(o.copy)}};
    // Opening can already run the backfill hook, so its pen and data are set up earlier. The video
    // area is still 0 by 0 at this point, and the hook clears everything.
    rec->window = IIntuition->OpenWindowTagList(nullptr, windowTags);
    if (!rec->window) return Fail(o, OMBPIPERR_NOWINDOW);
    Window *w = rec->window;
    const LONG bw = w->BorderLeft + w->BorderRight, bh = w->BorderTop + w->BorderBottom;
    // The limits are for the outer size, and the border widths are known once the window is open.
    IIntuition->WindowLimits(w, minWidth + bw, minHeight + bh, ULONG(maxWidth + bw), ULONG(maxHeight + bh));

    // Uses the size the window really got, which can be smaller than asked. Without cropping, a
    // cut video area makes the open fail.
    const bool fits = PlaceVideo(rec, h, v);
    rec->placement = flags | kPlacedFlag;
    if (!fits && !cropping) return Fail(o, OMBPIPERR_NOFIT);

    IVidcore->SetOverlayAttrs(rec->overlay, kOvVisible, 1, kOv13, tavro::GetTag(OMBPIP_Param68, 0, tags), kOvColourKeying,
                              1, kOvX, LONG(rec->x), kOvY, LONG(rec->y), kOvW, LONG(rec->w), kOvH, LONG(rec->h), kOv21,
                              tavro::GetTag(OMBPIP_Param78, 0, tags), 0x80000022, tavro::GetTag(OMBPIP_Param79, 0, tags),
                              0x80000023, tavro::GetTag(OMBPIP_Param7A, 0, tags), 0x80000024,
                              tavro::GetTag(OMBPIP_Param7B, 0, tags), TAG_DONE);
    ULONG shown = 0;
    IVidcore->GetOverlayAttrs(rec->overlay, kOvShown, &shown, TAG_DONE);
    rec->sample = shown;
    // From here on Find recognises the window.
    if (!IVidcore->AddKeyValue(w->WLayer, ULONG(rec))) return Fail(o, OMBPIPERR_NOMEMORY);

    // Paint the key: the backfill runs over the video area.
    IGraphics->EraseRect(w->RPort, WORD(rec->x - w->LeftEdge), WORD(rec->y - w->TopEdge),
                         WORD(rec->x - w->LeftEdge + rec->w - 1), WORD(rec->y - w->TopEdge + rec->h - 1));
    // With a single buffer no manager is started, and `sample` keeps the value read above.
    if (tavro::GetTag(OMBPIP_NumBuffers, 1, tags) > 1 && !StartManager(rec)) {
        // Fail frees the record, so the key that points to it has to go first.
        IVidcore->RemKeyValue(w->WLayer);
        return Fail(o, OMBPIPERR_NOMEMORY);
    }
    // The open window keeps the screen from closing, so the lock is no longer needed.
    if (o.locked) IIntuition->UnlockPubScreen(nullptr, o.screen);
    IExec->FreeVec(o.copy);
    return w;
}

Window *ApiOpenPipTags(Self *self, ULONG first, ...) {
    OMBRAAPI_VARTAGS(first, items_ ? self->ApiOpenPip(items_) : nullptr);
}

// Returns 1 when the window was closed and 0 when it isn't a picture-in-picture window, which is
// then left open.
LONG ApiClosePip(Self *, Window *w) {
    PipRecord *rec = Find(w);
    if (!rec) return 0;
    // First, because the manager reads the overlay and the record that are released below.
    StopManager(rec);
    // Needs the window's layer, so it has to happen before the window closes.
    IVidcore->RemKeyValue(w->WLayer);
    // The colour key goes with the overlay.
    IGraphics->SetAPen(w->RPort, 0);
    IGraphics->SetBPen(w->RPort, 0);
    IGraphics->FillRastRect(w->RPort, w->BorderLeft, w->BorderTop, WORD(w->Width - w->BorderRight - 1),
                            WORD(w->Height - w->BorderBottom - 1));
    IVidcore->DeleteOverlay(rec->overlay);
    // Done while the window is still open, because the screen is reached through it.
    IGraphics->ReleasePen(w->WScreen->ViewPort.ColorMap, ULONG(rec->pen));
    CloseStripped(w);
    IExec->FreeVec(rec);
    return 1;
}

ULONG ApiSetPipAttrs(Self *, Window *w, const TagItem *tags) {
    PipRecord *rec = Find(w);
    if (!rec) return 0;
    // Presets the geometry from the record; the query below replaces it with the core's values.
    // Attributes without a tag are then written back as they were read.
    ULONG x = ULONG(rec->x), y = ULONG(rec->y), width = ULONG(rec->w), height = ULONG(rec->h);
    ULONG v07 = 0, v0A = 0, v0B = 0, v13 = 0, v16 = 0, v17 = 0, v21 = 0, v22 = 0, v23 = 0, v24 = 0, v27 = 0, v28 = 0;
    IVidcore->GetOverlayAttrs(rec->overlay, kOvX, &x, kOvY, &y, kOvW, &width, kOvH, &height, kOvSourceFormat, &v07,
                              kOvSourceW, &v0A, kOvSourceH, &v0B, kOv13, &v13, kOv16, &v16, kOv17, &v17, kOv21, &v21,
                              0x80000022, &v22, 0x80000023, &v23, 0x80000024, &v24, kOvShown, &v27, kOvSelected, &v28,
                              TAG_DONE);
    // Taken from this call's tags and not from the stored placement, so a caller with other
    // relativity has to repeat it in each call.
    const ULONG flags = tavro::GetTag(OMBPIP_Relativity, 0xC, tags) & 0xF;
    // The right and bottom edges are one past the last inner pixel. Left 100, width 400 and a
    // border of 4 give 496, and an offset of -96 puts x at 400.
    const LONG innerLeft = w->LeftEdge + w->BorderLeft, innerRightEdge = w->LeftEdge + w->Width - w->BorderRight;
    const LONG innerTop = w->TopEdge + w->BorderTop, innerBottomEdge = w->TopEdge + w->Height - w->BorderBottom;
    ULONG changed = 0;
    if (const TagItem *t = tavro::FindTag(OMBPIP_Left, tags)) {
        x = ULONG((flags & OMBPIPREL_RIGHT ? innerRightEdge : innerLeft) + LONG(t->ti_Data));
        changed |= 0x10;
    }
    if (const TagItem *t = tavro::FindTag(OMBPIP_Top, tags)) {
        y = ULONG((flags & OMBPIPREL_BOTTOM ? innerBottomEdge : innerTop) + LONG(t->ti_Data));
        changed |= 0x20;
    }
    if (const TagItem *t = tavro::FindTag(OMBPIP_Width, tags)) {
        // Uses the x chosen above, so the left tag has to be handled first. With the edge at 496
        // and x at 400, a relative width of 0 gives 96.
        width = flags & OMBPIPREL_WIDTH ? ULONG(LONG(t->ti_Data) + innerRightEdge - LONG(x)) : t->ti_Data;
        changed |= 0x40;
    }
    if (const TagItem *t = tavro::FindTag(OMBPIP_Height, tags)) {
        height = flags & OMBPIPREL_HEIGHT ? ULONG(LONG(t->ti_Data) + innerBottomEdge - LONG(y)) : t->ti_Data;
        changed |= 0x80;
    }
    // Checked before anything is written, so a refused size leaves overlay and record as they
    // were.
    if (LONG(width) < 1 || LONG(height) < 1) return 0;
    v07 = tavro::GetTag(OMBPIP_SourceFormat, v07, tags);
    v0A = tavro::GetTag(OMBPIP_SourceWidth, v0A, tags);
    v0B = tavro::GetTag(OMBPIP_SourceHeight, v0B, tags);
    v13 = tavro::GetTag(OMBPIP_Param68, v13, tags);
    v16 = tavro::GetTag(OMBPIP_Param6E, v16, tags);
    v17 = tavro::GetTag(OMBPIP_Param6F, v17, tags);
    v21 = tavro::GetTag(OMBPIP_Param78, v21, tags);
    v22 = tavro::GetTag(OMBPIP_Param79, v22, tags);
    v23 = tavro::GetTag(OMBPIP_Param7A, v23, tags);
    v24 = tavro::GetTag(OMBPIP_Param7B, v24, tags);
    v27 = tavro::GetTag(OMBPIP_ShowBuffer, v27, tags);
    v28 = tavro::GetTag(OMBPIP_WorkBuffer, v28, tags);
    const TagItem set[] = {{kOvX, x},         {kOvY, y},         {kOvW, width},     {kOvH, height},
                           {kOvSourceFormat, v07}, {kOvSourceW, v0A}, {kOvSourceH, v0B}, {kOv13, v13},
                           {kOv16, v16},      {kOv17, v17},      {kOv21, v21},      {0x80000022, v22},
                           {0x80000023, v23}, {0x80000024, v24}, {kOvShown, v27},   {kOvSelected, v28},
                           {TAG_MORE, ULONG(tags)}};
    const ULONG result = IVidcore->SetOverlayAttrsTagList(rec->overlay, set);
    // Backfill reads these fields, so later repaints put the key at the new area.
    rec->x = WORD(x);
    rec->y = WORD(y);
    rec->w = WORD(width);
    rec->h = WORD(height);
    rec->placement = (rec->placement & ~kEdgeBits) | changed | kPlacedFlag | flags;
    return result;
}

ULONG ApiSetPipAttrsTags(Self *self, Window *w, ...) {
    va_list ap;
    va_start(ap, w);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    // A failed tag collection returns 0, the same answer as for a window without a record.
    return items ? self->ApiSetPipAttrs(w, items) : 0;
}

ULONG ApiGetPipAttrs(Self *, Window *w, const TagItem *tags) {
    PipRecord *rec = Find(w);
    if (!rec) return 0;
    ULONG v21 = 0, v22 = 0, v23 = 0, v24 = 0, buffers = 1, shown = 0, selected = 0;
    // The caller's list is chained on, so overlay tags of the core in it go to the core with the
    // same query.
    const TagItem get[] = {{kOv21, ULONG(&v21)},       {0x80000022, ULONG(&v22)},  {0x80000023, ULONG(&v23)},
                           {0x80000024, ULONG(&v24)},  {kOvBuffers, ULONG(&buffers)}, {kOvShown, ULONG(&shown)},
                           {kOvSelected, ULONG(&selected)}, {TAG_MORE, ULONG(tags)}};
    IVidcore->GetOverlayAttrsTagList(rec->overlay, get);
    ULONG answered = 0;
    for (const TagItem *c = tags; TagItem *t = tavro::NextTag(&c);) {
        auto *out = reinterpret_cast<ULONG *>(t->ti_Data);
        // A tag without a place to store the answer is skipped and not counted.
        if (!out) continue;
        ULONG value;
        switch (t->ti_Tag) {
        case OMBPIP_SourceBitMap: value = ULONG(rec->overlayBitMap); break;
        case OMBPIP_SourceRastPort:
            // Set up anew on each request, so changes a caller made to the port are lost at the
            // next one. The port belongs to the record and ends with ApiClosePip.
            IGraphics->InitRastPort(&rec->lent);
            rec->lent.BitMap = rec->overlayBitMap;
            value = ULONG(&rec->lent);
            break;
        case OMBPIP_Param78: value = v21; break;
        case OMBPIP_Param79: value = v22; break;
        case OMBPIP_Param7A: value = v23; break;
        case OMBPIP_Param7B: value = v24; break;
        case OMBPIP_ColorKeyPen: value = ULONG(rec->pen); break;
        case OMBPIP_NumBuffers: value = buffers; break;
        case OMBPIP_ShowBuffer: value = shown; break;
        case OMBPIP_WorkBuffer: value = selected; break;
        // The manager's last sample, not a fresh query; OMBPIP_ShowBuffer gives the value the core
        // reported just now.
        case OMBPIP_VisibleBuffer: value = rec->sample; break;
        // Moves on to the next tag without storing or counting, so the result is the number of
        // OMBPIP tags answered here.
        default: continue;
        }
        *out = value;
        answered++;
    }
    return answered;
}

ULONG ApiGetPipAttrsTags(Self *self, Window *w, ...) {
    va_list ap;
    va_start(ap, w);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->ApiGetPipAttrs(w, items) : 0;
}

// Doesn't wait: the result is null when the port is empty as well as when there is no port.
Message *ApiGetPipMsg(Self *, MsgPort *port) { return port ? IExec->GetMsg(port) : nullptr; }

void ApiReplyPipMsg(Self *, Message *msg) {
    if (msg) IExec->ReplyMsg(msg);
}

} // namespace ombraapi
