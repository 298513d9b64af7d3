// Windows: opened from tags (or a NewWindow) on a screen, each a layer of the screen's
// bitmap with its own rastport, a frame with system gadgets, and a user port for its
// messages. Closing a window takes its layer, its frame and its own messages with it.
#include "window_system.h"
#include "../../core/charcase.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include <tavro/intuition_host.h>
#include <cstdarg>
#include <cstring>

namespace tavro::intuition {
namespace {

// Stands when no WA_MouseQueue tag is given; ReadNewWindow does not touch either queue length.
constexpr UWORD kDefaultMouseQueue = 5;
constexpr UWORD kDefaultRepeatQueue = 3;

// What OpenWindowTagList gathers from the NewWindow and the tags.
struct WindowSpec {
    // A width or height of -1 means none was given; OpenFromSpec then takes what the screen has
    // left beside the position.
    LONG left = 0, top = 0, width = -1, height = -1;
    // From 0 upwards an inner size wins over the outer one, so -1 has to stand for "not given".
    LONG innerWidth = -1, innerHeight = -1;
    // 0xFF stands for the screen's own DETAILPEN or BLOCKPEN and is replaced when the window is
    // built.
    UBYTE detailPen = 0xFF, blockPen = 0xFF;
    ULONG idcmp = 0;
    ULONG flags = 0;
    Gadget *gadgets = nullptr;
    Image *checkMark = nullptr;
    CONST_STRPTR title = nullptr;
    CONST_STRPTR screenTitle = nullptr;
    Screen *customScreen = nullptr;
    Screen *pubScreen = nullptr;
    // Tells a WA_PubScreen of null, which asks for the default public screen, from no such tag at
    // all.
    bool pubScreenGiven = false;
    CONST_STRPTR pubScreenName = nullptr;
    bool pubFallBack = false;
    BitMap *superBitMap = nullptr;
    LONG minWidth = 0, minHeight = 0;
    // Unsigned, so that ~0 reads as the largest size and is cut to the screen's, not taken for a
    // negative one.
    ULONG maxWidth = 0, maxHeight = 0;
    const WORD *zoom = nullptr;
    Hook *backfill = nullptr;
    // A null hook is a value the program can ask for, so a separate mark is needed to know when
    // LAYERS_BACKFILL applies.
    bool backfillGiven = false;
    UWORD mouseQueue = kDefaultMouseQueue;
    UWORD repeatQueue = kDefaultRepeatQueue;
    bool autoAdjust = true;
    Object *pointer = nullptr;
    bool busyPointer = false;
    bool pointerDelay = false;
    ULONG helpGroup = 0;
    bool popUp = false;
    LONG opaqueness = 255;
    bool stayTop = false;
    UWORD screenType = 0;
};

// Any nonzero tag value sets the bit and 0 clears it, so a tag can also switch off what the
// NewWindow or an earlier WA_Flags had set.
void SetFlag(ULONG *flags, ULONG bit, ULONG on) {
    if (on) *flags |= bit;
    else *flags &= ~bit;
}

// Overwrites the fields it covers without looking at what they held, so it has to run before any
// tags are read into the same spec.
void ReadNewWindow(const NewWindow *nw, WindowSpec *spec) {
    spec->left = nw->LeftEdge;
    spec->top = nw->TopEdge;
    // A size of 0 or less becomes -1, the mark for "the rest of the screen".
    spec->width = nw->Width > 0 ? nw->Width : -1;
    spec->height = nw->Height > 0 ? nw->Height : -1;
    spec->detailPen = nw->DetailPen;
    spec->blockPen = nw->BlockPen;
    spec->idcmp = nw->IDCMPFlags;
    spec->flags = nw->Flags;
    spec->gadgets = nw->FirstGadget;
    spec->checkMark = nw->CheckMark;
    spec->title = reinterpret_cast<CONST_STRPTR>(nw->Title);
    spec->superBitMap = nw->BitMap;
    spec->minWidth = nw->MinWidth;
    spec->minHeight = nw->MinHeight;
    spec->maxWidth = nw->MaxWidth;
    spec->maxHeight = nw->MaxHeight;
    spec->screenType = nw->Type & SCREENTYPE;
    // For any other type no screen is recorded, and ChooseScreen ends at the desktop unless a tag
    // names one.
    if (spec->screenType == CUSTOMSCREEN) spec->customScreen = nw->Screen;
    else if (spec->screenType == PUBLICSCREEN) {
        spec->pubScreen = nw->Screen;
        spec->pubScreenGiven = true;
    }
}

// Tags apply in list order, so the last of several for one field wins. It may run twice on one
// spec, for the NewWindow's extension and then for the caller's list, and changes only what its
// tags name.
void ReadWindowTags(const TagItem *tags, WindowSpec *spec) {
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        const ULONG d = t->ti_Data;
        switch (t->ti_Tag) {
        case WA_Left: spec->left = LONG(d); break;
        case WA_Top: spec->top = LONG(d); break;
        case WA_Width: spec->width = LONG(d); break;
        case WA_Height: spec->height = LONG(d); break;
        case WA_InnerWidth: spec->innerWidth = LONG(d); break;
        case WA_InnerHeight: spec->innerHeight = LONG(d); break;
        case WA_DetailPen: spec->detailPen = UBYTE(d); break;
        case WA_BlockPen: spec->blockPen = UBYTE(d); break;
        case WA_IDCMP: spec->idcmp = d; break;
        // Replaces the whole flag word: a WA_CloseGadget ahead of this tag is lost, while one
        // after it still adds its bit.
        case WA_Flags: spec->flags = d; break;
        case WA_Gadgets: spec->gadgets = reinterpret_cast<Gadget *>(d); break;
        case WA_Checkmark: spec->checkMark = reinterpret_cast<Image *>(d); break;
        case WA_Title: spec->title = reinterpret_cast<CONST_STRPTR>(d); break;
        case WA_ScreenTitle: spec->screenTitle = reinterpret_cast<CONST_STRPTR>(d); break;
        case WA_CustomScreen: spec->customScreen = reinterpret_cast<Screen *>(d); break;
        case WA_SuperBitMap:
            spec->superBitMap = reinterpret_cast<BitMap *>(d);
            // The refresh mode is a field of several bits, so the old mode is masked out before
            // the new one goes in. A null bitmap leaves the mode alone.
            if (d) spec->flags = (spec->flags & ~WFLG_REFRESHBITS) | WFLG_SUPER_BITMAP;
            break;
        case WA_MinWidth: spec->minWidth = LONG(d); break;
        case WA_MinHeight: spec->minHeight = LONG(d); break;
        case WA_MaxWidth: spec->maxWidth = d; break;
        case WA_MaxHeight: spec->maxHeight = d; break;
        case WA_PubScreenName: spec->pubScreenName = reinterpret_cast<CONST_STRPTR>(d); break;
        case WA_PubScreen:
            spec->pubScreen = reinterpret_cast<Screen *>(d);
            spec->pubScreenGiven = true;
            break;
        case WA_PubScreenFallBack: spec->pubFallBack = d != 0; break;
        case WA_Zoom: spec->zoom = reinterpret_cast<const WORD *>(d); break;
        // A queue length of 0 is raised to 1; WA_RptQueue below takes 0 as it is.
        case WA_MouseQueue: spec->mouseQueue = UWORD(d ? d : 1); break;
        case WA_BackFill:
            spec->backfill = reinterpret_cast<Hook *>(d);
            spec->backfillGiven = true;
            break;
        case WA_RptQueue: spec->repeatQueue = UWORD(d); break;
        case WA_SizeGadget: SetFlag(&spec->flags, WFLG_SIZEGADGET, d); break;
        case WA_DragBar: SetFlag(&spec->flags, WFLG_DRAGBAR, d); break;
        case WA_DepthGadget: SetFlag(&spec->flags, WFLG_DEPTHGADGET, d); break;
        case WA_CloseGadget: SetFlag(&spec->flags, WFLG_CLOSEGADGET, d); break;
        case WA_Backdrop: SetFlag(&spec->flags, WFLG_BACKDROP, d); break;
        case WA_ReportMouse: SetFlag(&spec->flags, WFLG_REPORTMOUSE, d); break;
        case WA_NoCareRefresh: SetFlag(&spec->flags, WFLG_NOCAREREFRESH, d); break;
        case WA_Borderless: SetFlag(&spec->flags, WFLG_BORDERLESS, d); break;
        case WA_Activate: SetFlag(&spec->flags, WFLG_ACTIVATE, d); break;
        case WA_RMBTrap: SetFlag(&spec->flags, WFLG_RMBTRAP, d); break;
        case WA_SimpleRefresh:
            // A value of 0 changes nothing, since it names no other mode to go to.
            if (d) spec->flags = (spec->flags & ~WFLG_REFRESHBITS) | WFLG_SIMPLE_REFRESH;
            break;
        case WA_SmartRefresh:
            if (d) spec->flags = (spec->flags & ~WFLG_REFRESHBITS) | WFLG_SMART_REFRESH;
            break;
        case WA_SizeBRight: SetFlag(&spec->flags, WFLG_SIZEBRIGHT, d); break;
        case WA_SizeBBottom: SetFlag(&spec->flags, WFLG_SIZEBBOTTOM, d); break;
        case WA_AutoAdjust: spec->autoAdjust = d != 0; break;
        case WA_GimmeZeroZero: SetFlag(&spec->flags, WFLG_GIMMEZEROZERO, d); break;
        case WA_NewLookMenus: SetFlag(&spec->flags, WFLG_NEWLOOKMENUS, d); break;
        case WA_Pointer: spec->pointer = reinterpret_cast<Object *>(d); break;
        case WA_BusyPointer: spec->busyPointer = d != 0; break;
        case WA_PointerDelay: spec->pointerDelay = d != 0; break;
        case WA_HelpGroup: spec->helpGroup = d; break;
        case WA_PopUp: spec->popUp = d != 0; break;
        case WA_Opaqueness: spec->opaqueness = LONG(d); break;
        case WA_StayTop: spec->stayTop = d != 0; break;
        default: break;
        }
    }
}

// Finds the screen the window goes on; a public screen gets a visitor for the window.
ScreenExtra *ChooseScreen(const WindowSpec &spec, bool *visitor) {
    *visitor = false;
    // A custom screen wins over any public screen in the spec and gets no visitor, so nothing has
    // to be given back for it.
    if (spec.customScreen) return OpenScreenRecord(spec.customScreen);
    Screen *s = nullptr;
    if (spec.pubScreenName) {
        s = Self()->LockPubScreen(spec.pubScreenName);
        // The default public screen is tried only when the name failed and the program allowed the
        // fallback; otherwise the opening fails.
        if (!s && spec.pubFallBack) s = Self()->LockPubScreen(nullptr);
        if (!s) return nullptr;
        // The window's own visitor count replaces the lock taken to find the screen.
        ScreenExtra *se = OpenScreenRecord(s);
        // The visitor is counted before the lock is released, so the screen has a claim on it at
        // every moment between finding it and using it.
        if (se) AddVisitor(se);
        Self()->UnlockPubScreen(nullptr, s);
        *visitor = se != nullptr;
        return se;
    }
    if (spec.pubScreenGiven) {
        s = spec.pubScreen;
        if (!s) {
            // A public screen given as null means the default one. It is locked just long enough
            // to count the visitor.
            s = Self()->LockPubScreen(nullptr);
            ScreenExtra *se = OpenScreenRecord(s);
            if (se) AddVisitor(se);
            if (s) Self()->UnlockPubScreen(nullptr, s);
            *visitor = se != nullptr;
            return se;
        }
        ScreenExtra *se = OpenScreenRecord(s);
        // The program brought its own screen pointer, so there is no lock to release here. Only a
        // screen with a public record gets a visitor; on another one the window opens without.
        if (se && se->pub) {
            AddVisitor(se);
            *visitor = true;
        }
        return se;
    }
    // No screen named: the desktop, as a visitor.
    ScreenExtra *se = OpenScreenRecord(DesktopScreen());
    // The caller learns through the visitor flag whether it owes a DropVisitor, on a failed
    // opening as well as on closing.
    if (se) {
        AddVisitor(se);
        *visitor = true;
    }
    return se;
}

// Keeps a box on the screen: moved in first, then shrunk when it is larger.
void FitOnScreen(const Screen *s, LONG *left, LONG *top, LONG *width, LONG *height) {
    // The size is cut before the position is worked out from it, which keeps the position from
    // going negative. On a screen 640 wide, a box at 700 that is 800 wide becomes 640 wide at 0,
    // and one at 500 that is 300 wide moves to 340.
    if (*width > s->Width) *width = s->Width;
    if (*height > s->Height) *height = s->Height;
    if (*left < 0) *left = 0;
    if (*top < 0) *top = 0;
    if (*left + *width > s->Width) *left = s->Width - *width;
    if (*top + *height > s->Height) *top = s->Height - *height;
}

// One pixel of inside is left between the borders: borders of 4 and 18 give at least 23. This also
// keeps the inner size from reaching 0.
LONG FrameMinWidth(const Window *w) { return w->BorderLeft + w->BorderRight + 1; }
LONG FrameMinHeight(const Window *w) { return w->BorderTop + w->BorderBottom + 1; }

// Turns the window's refresh mode into layer flags; a mode that is neither simple nor super counts
// as smart.
ULONG LayerFlagsFor(ULONG wflags, BitMap *super) {
    ULONG lf;
    switch (wflags & WFLG_REFRESHBITS) {
    case WFLG_SIMPLE_REFRESH: lf = LAYERSIMPLE; break;
    // Without a bitmap there is nothing for a super layer to work on, so the window gets a plain
    // smart layer.
    case WFLG_SUPER_BITMAP: lf = super ? (LAYERSMART | LAYERSUPER) : LAYERSMART; break;
    default: lf = LAYERSMART; break;
    }
    if (wflags & WFLG_BACKDROP) lf |= LAYERBACKDROP;
    return lf;
}

// Puts the window at the head of its screen's list. From here on OpenWindowRecord finds it. The
// list keeps the order of opening, not of depth: the depth methods move layers and leave it alone.
void LinkWindow(WindowExtra *we) {
    Screen *s = &we->screen->screen;
    we->window.NextWindow = s->FirstWindow;
    s->FirstWindow = &we->window;
}

// Walks the links themselves rather than the windows, so the first window needs no case of its
// own. A window that is not in the list leaves the list as it was.
void UnlinkWindow(WindowExtra *we) {
    Screen *s = &we->screen->screen;
    for (Window **p = &s->FirstWindow; *p; p = &(*p)->NextWindow) {
        if (*p == &we->window) {
            *p = we->window.NextWindow;
            break;
        }
    }
    we->window.NextWindow = nullptr;
}

// Builds the window in steps, each needing the ones before: screen, record, borders, box, layer,
// port, gadgets, and only then the list and the drawing. A step that fails undoes the earlier ones
// and returns null. The spec comes by value because it is adjusted here. The caller holds the
// window system lock.
Window *OpenFromSpec(WindowSpec spec) {
    bool visitor = false;
    ScreenExtra *se = ChooseScreen(spec, &visitor);
    if (!se) {
        KernelLog("intuition: no screen for a window\n");
        return nullptr;
    }
    Screen *s = &se->screen;
    // Cleared memory matters: UserPort, ownedPort, FirstGadget and refreshDepth are relied on as
    // null or 0 until something sets them.
    auto *we = static_cast<WindowExtra *>(gIExec->AllocVec(sizeof(WindowExtra), MEMF_SHARED | MEMF_CLEAR));
    if (!we) {
        if (visitor) DropVisitor(se);
        return nullptr;
    }
    // OpenWindowRecord refuses a window whose record lacks this mark.
    we->magic = kWindowMagic;
    we->screen = se;
    we->visitor = visitor;
    we->popUp = spec.popUp;
    we->stayTop = spec.stayTop;
    // Clamped before narrowing: 300 becomes 255, where a bare cast to UBYTE would give 44.
    we->opaqueness = UBYTE(spec.opaqueness < 0 ? 0 : spec.opaqueness > 255 ? 255 : spec.opaqueness);
    we->mouseQueue = spec.mouseQueue;
    we->repeatQueue = spec.repeatQueue;
    we->helpGroup = spec.helpGroup;
    we->backfill = spec.backfillGiven ? spec.backfill : LAYERS_BACKFILL;
    // Busy wins over a pointer object. The object is still stored below, so readers have to check
    // the kind before using it.
    we->pointerKind = spec.busyPointer ? POINTER_BUSY : spec.pointer ? POINTER_OBJECT : POINTER_DEFAULT;
    we->pointerObject = spec.pointer;
    we->pointerDelay = spec.pointerDelay;
    Window *w = &we->window;
    w->WScreen = s;
    // These bits describe a state that is not the program's to choose at opening.
    // WFLG_WINDOWACTIVE, for one, is set by SetActiveWindow, and a window born with it would be
    // drawn active without being so.
    w->Flags = spec.flags & ~(WFLG_WINDOWACTIVE | WFLG_INREQUEST | WFLG_MENUSTATE | WFLG_ZOOMED | WFLG_WINDOWTICKED |
                              WFLG_WINDOWREFRESH | WFLG_NW_EXTENDED);
    if (visitor) w->Flags |= WFLG_VISITOR;
    // A bitmap is used only together with the super bitmap mode; a later refresh tag or WA_Flags
    // may have changed that mode.
    if (spec.superBitMap && (w->Flags & WFLG_REFRESHBITS) != WFLG_SUPER_BITMAP) spec.superBitMap = nullptr;
    // Only the pointer is kept, not the text, so the program's string has to last as long as the
    // window shows it. The same holds for the screen title.
    w->Title = reinterpret_cast<UBYTE *>(const_cast<char *>(reinterpret_cast<const char *>(spec.title)));
    w->ScreenTitle = reinterpret_cast<UBYTE *>(const_cast<char *>(reinterpret_cast<const char *>(spec.screenTitle)));
    w->DetailPen = spec.detailPen == 0xFF ? UBYTE(se->pens[DETAILPEN]) : spec.detailPen;
    w->BlockPen = spec.blockPen == 0xFF ? UBYTE(se->pens[BLOCKPEN]) : spec.blockPen;
    w->CheckMark = spec.checkMark;
    w->IFont = se->font;
    // The four words are copied, so the program's array is not needed afterwards. The flag has to
    // be set before ComputeBorders, because a zoom gadget alone is enough to give the window a
    // title bar.
    if (spec.zoom) {
        memcpy(we->zoom, spec.zoom, sizeof we->zoom);
        w->Flags |= WFLG_HASZOOM;
    }
    // Reads the flags, the title and the screen set above, and has to come before the box, since
    // inner sizes are turned into outer ones with these borders.
    ComputeBorders(we);

    // The box: outer size, or inner size plus the borders; by default the rest of the screen.
    LONG left = spec.left, top = spec.top;
    // An inner width of 200 with borders of 4 and 18 gives an outer width of 222; the outer width
    // in the spec is then ignored.
    LONG width = spec.innerWidth >= 0 ? spec.innerWidth + w->BorderLeft + w->BorderRight : spec.width;
    LONG height = spec.innerHeight >= 0 ? spec.innerHeight + w->BorderTop + w->BorderBottom : spec.height;
    // At left 100 on a screen 640 wide this gives 540. A negative position counts as 0, so the
    // default is never wider than the screen.
    if (width <= 0) width = s->Width - (left > 0 ? left : 0);
    if (height <= 0) height = s->Height - (top > 0 ? top : 0);
    // Comes before the fit to the screen, so what is fitted or refused is already large enough for
    // its borders.
    if (width < FrameMinWidth(w)) width = FrameMinWidth(w);
    if (height < FrameMinHeight(w)) height = FrameMinHeight(w);
    if (spec.autoAdjust) {
        FitOnScreen(s, &left, &top, &width, &height);
    } else if (left < 0 || top < 0 || left + width > s->Width || top + height > s->Height) {
        // Without WA_AutoAdjust a box that leaves the screen is refused rather than moved. Only
        // the visitor and the record exist so far, so only they are undone.
        KernelLog("intuition: window box %ld,%ld %ldx%ld is off its screen\n", long(left), long(top), long(width), long(height));
        if (visitor) DropVisitor(se);
        gIExec->FreeVec(we);
        return nullptr;
    }
    w->LeftEdge = WORD(left);
    w->TopEdge = WORD(top);
    w->Width = WORD(width);
    w->Height = WORD(height);
    // Limits of 0 are the window's own size; the largest ~0 is the screen's size.
    w->MinWidth = WORD(spec.minWidth > 0 ? spec.minWidth : width);
    w->MinHeight = WORD(spec.minHeight > 0 ? spec.minHeight : height);
    // With a screen 640 wide and a window 300 wide, a limit of ~0 becomes 640, one of 500 stays,
    // and 0 becomes 300.
    w->MaxWidth = UWORD(spec.maxWidth > 0 ? (spec.maxWidth > ULONG(s->Width) ? ULONG(s->Width) : spec.maxWidth) : ULONG(width));
    w->MaxHeight = UWORD(spec.maxHeight > 0 ? (spec.maxHeight > ULONG(s->Height) ? ULONG(s->Height) : spec.maxHeight) : ULONG(height));
    // The opening size wins over the limits: a window opened 200 wide with a minimum of 300 gets a
    // minimum of 200. So the size starts within its limits, as SizeWindow and WindowLimits expect.
    if (w->MinWidth > w->Width) w->MinWidth = w->Width;
    if (w->MinHeight > w->Height) w->MinHeight = w->Height;
    if (w->MaxWidth < w->Width) w->MaxWidth = w->Width;
    if (w->MaxHeight < w->Height) w->MaxHeight = w->Height;
    // The size inside the borders; ApplyWindowBox has to work it out again whenever the outer size
    // changes.
    w->GZZWidth = WORD(w->Width - w->BorderLeft - w->BorderRight);
    w->GZZHeight = WORD(w->Height - w->BorderTop - w->BorderBottom);
    if (!spec.zoom) {
        // Without a zoom box the other box is the smallest size at the same place.
        we->zoom[0] = w->LeftEdge;
        we->zoom[1] = w->TopEdge;
        we->zoom[2] = w->MinWidth;
        we->zoom[3] = w->MinHeight;
    }

    // Layer bounds include their last pixel, hence the -1: left 10 and width 100 give 10 to 109.
    const Rectangle bounds{w->LeftEdge, w->TopEdge, WORD(w->LeftEdge + w->Width - 1), WORD(w->TopEdge + w->Height - 1)};
    Layer *layer = Layers()->CreateLayerTags(&s->LayerInfo, LAYA_BitMap, reinterpret_cast<ULONG>(se->bitmap), LAYA_Bounds,
                                             reinterpret_cast<ULONG>(&bounds), LAYA_Flags,
                                             LayerFlagsFor(w->Flags, spec.superBitMap), LAYA_SuperBitMap,
                                             reinterpret_cast<ULONG>(spec.superBitMap), LAYA_BackFill,
                                             reinterpret_cast<ULONG>(we->backfill), LAYA_StayTop, spec.stayTop ? TRUE : FALSE,
                                             LAYA_Opacity, ULONG(we->opaqueness), TAG_END);
    if (!layer) {
        if (visitor) DropVisitor(se);
        gIExec->FreeVec(we);
        return nullptr;
    }
    // The way back from a layer to its window; WindowAt depends on it.
    layer->Window = w;
    w->WLayer = layer;
    w->RPort = layer->rp;
    // Both names lead to the layer's one rastport, whose origin is the window's outer corner.
    // Drawing meant for the inside therefore has to start at BorderLeft and BorderTop.
    w->BorderRPort = layer->rp;
    Gfx()->SetFont(w->RPort, se->font);
    w->WindowPort = WindowSystemReplyPort();
    // A window that asks for no messages gets no port, and its UserPort stays null.
    if (spec.idcmp) {
        MsgPort *port = gIExec->CreateMsgPort();
        if (!port) {
            Layers()->DeleteLayer(0, layer);
            if (visitor) DropVisitor(se);
            gIExec->FreeVec(we);
            return nullptr;
        }
        // Remembered apart from UserPort, because a program may put another port there; closing
        // deletes only the one made here.
        we->ownedPort = port;
        w->UserPort = port;
        w->IDCMPFlags = spec.idcmp;
    }
    // Runs while the list is still empty. The frame's gadgets therefore stand at its head, and
    // AddGList puts the program's behind them.
    if (!MakeFrameGadgets(we)) {
        if (we->ownedPort) gIExec->DeleteMsgPort(we->ownedPort);
        Layers()->DeleteLayer(0, layer);
        if (visitor) DropVisitor(se);
        gIExec->FreeVec(we);
        return nullptr;
    }
    // Linked only after the last step that can fail, so no failure path has to unlink. It has to
    // come before the calls below that look a window up, such as SetActiveWindow.
    LinkWindow(we);
    // Sends the screen's bar to the back, so an ordinary window covers it. A backdrop window
    // leaves the bar where it is.
    if (!(w->Flags & WFLG_BACKDROP)) KeepBarBehind(se);
    WORD px, py;
    PointerPosition(&px, &py);
    // Counted from the window's corner: a pointer at 150 over a window at 100 gives 50. Left of or
    // above the window the value is negative.
    w->MouseX = WORD(px - w->LeftEdge);
    w->MouseY = WORD(py - w->TopEdge);
    we->lastMouseX = w->MouseX;
    we->lastMouseY = w->MouseY;
    // The frame fills its borders first; the program's gadgets are added and drawn after that, or
    // the fill would cover those that stand in a border.
    RenderWindowFrame(we);
    // Position ~0 means the end of the list and a count of -1 means the whole chain.
    if (spec.gadgets) Self()->AddGList(w, spec.gadgets, ~0UL, -1, nullptr);
    if (spec.gadgets) Self()->RefreshGList(spec.gadgets, w, nullptr, -1);
    // The new layer and the moved bar may have left damage. By now the window is in the list, so
    // its own damage is found too.
    ReportDamage(se);
    // A pop-up window leaves the activation where it is.
    if ((w->Flags & WFLG_ACTIVATE) && !we->popUp) SetActiveWindow(w);
    return w;
}

// ---- methods ---------------------------------------------------------------------------

Window *OpenWindowTagList(IntuitionIFace *, const NewWindow *nw, const TagItem *tags) {
    // Sources are read from weakest to strongest: defaults, NewWindow, its extension, then the
    // tags of the call.
    WindowSpec spec;
    if (nw) {
        ReadNewWindow(nw, &spec);
        // Only this flag says that the structure goes on past a plain NewWindow; without it the
        // Extension field must not be read.
        if (nw->Flags & WFLG_NW_EXTENDED) ReadWindowTags(reinterpret_cast<const ExtNewWindow *>(nw)->Extension, &spec);
    }
    ReadWindowTags(tags, &spec);
    // A window for the desktop opens it first, before any lock is held.
    const bool desktopByName = spec.pubScreenName && (spec.pubFallBack || Latin1Compare(reinterpret_cast<const char *>(spec.pubScreenName),
                                                                                        DESKTOP_SCREEN_NAME, MAXPUBSCREENNAME + 1) == 0);
    // True when the desktop may be needed: its name was given, a fallback is allowed, or no screen
    // was given at all. A null WA_PubScreen counts too, while a real screen pointer does not.
    if (!spec.customScreen && (desktopByName || (!spec.pubScreenName && !(spec.pubScreenGiven && spec.pubScreen))))
        DesktopScreenOpened();
    WindowSystemLock lock;
    return OpenFromSpec(spec);
}

// Calls through the interface, so the OpenWindowTagList installed there serves this form as well.
// The first tag is the first unnamed argument, which is why it is fetched before the rest is
// collected.
Window *OpenWindowTags(IntuitionIFace *self, const NewWindow *nw, ...) {
    VarTags<80> tags;
    va_list ap;
    va_start(ap, nw);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->OpenWindowTagList(nw, tags.items);
}

// With no tags to fall back on, a null NewWindow describes nothing, so no window is opened;
// OpenWindowTagList does accept null.
Window *OpenWindow(IntuitionIFace *self, const NewWindow *nw) {
    if (!nw) return nullptr;
    return self->OpenWindowTagList(nw, nullptr);
}

// Takes the window apart roughly in the reverse of OpenFromSpec. Input, menus and activation end
// first, while its layer and port still work; then go the gadgets, list entry, layer, messages,
// port and at last the record. Null or a window that is no longer open is ignored.
void CloseWindow(IntuitionIFace *, Window *w) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return;
    ScreenExtra *se = we->screen;
    SaveScreenshot(&se->screen, false);
    AbortWindowInput(w);
    CancelMenus(w);
    // Has to run while the window is still linked, because SetActiveWindow looks it up to redraw
    // its frame, restore the screen's title and tell the program.
    if (ActiveWindow() == w) SetActiveWindow(nullptr);
    // SetActiveWindow(nullptr) leaves this note in place, and a window can be noted here without
    // being the active one, so it is cleared on its own.
    if (se->activeHere == we) se->activeHere = nullptr;
    while (Requester *r = w->FirstRequest) Self()->EndRequest(r, w);
    w->MenuStrip = nullptr;
    // Disposes of the frame's images and unlinks its gadgets. What is left in the list belongs to
    // the program and is only let go, not freed.
    FreeFrameGadgets(we);
    w->FirstGadget = nullptr;
    // Unlinked before its layer goes, so that lookups and ReportDamage cannot reach a window
    // without one.
    UnlinkWindow(we);
    Layer *layer = w->WLayer;
    w->WLayer = nullptr;
    layer->Window = nullptr;
    Layers()->DeleteLayer(0, layer);
    // Comes before the port is dealt with, because that port may live on with another window and
    // should not keep messages of this one.
    ForgetWindowMessages(we);
    if (MsgPort *own = we->ownedPort) {
        // The port stays while another window was given it.
        bool shared = false;
        // The closing window is already off the list, so its own use of the port does not count.
        for (Window *o = se->screen.FirstWindow; o; o = o->NextWindow) shared = shared || o->UserPort == own;
        if (!shared) {
            // Messages of other windows that used it are gone with it.
            while (Message *m = gIExec->GetMsg(own)) gIExec->ReplyMsg(m);
            gIExec->DeleteMsgPort(own);
        } else {
            // Ownership moves to a window that uses the port and owns none. If A made a port that
            // B and C also use, closing A hands it to B, closing B hands it to C, and closing C
            // deletes it.
            for (Window *o = se->screen.FirstWindow; o; o = o->NextWindow) {
                if (o->UserPort == own && !ExtraOf(o)->ownedPort) {
                    ExtraOf(o)->ownedPort = own;
                    break;
                }
            }
        }
        we->ownedPort = nullptr;
    }
    // Gives back the visitor counted in ChooseScreen; a window on a custom screen has none.
    if (we->visitor) DropVisitor(se);
    we->magic = 0;
    gIExec->FreeVec(we);
    // Removing the layer may have uncovered other windows or the bar, which are repaired or told
    // here.
    ReportDamage(se);
}

void ActivateWindow(IntuitionIFace *, Window *w) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    // A pop-up window does not take the activation here either, just as at opening.
    if (!we || we->popUp) return;
    SetActiveWindow(w);
}

void WindowToFront(IntuitionIFace *, Window *w) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return;
    // Only the layer moves; the window's place in the screen's list stays the same.
    Layers()->UpfrontLayer(0, w->WLayer);
    ReportDamage(we->screen);
    SendIDCMP(w, IDCMP_CHANGEWINDOW, CWCODE_DEPTH, CurrentQualifier(), nullptr);
}

void WindowToBack(IntuitionIFace *, Window *w) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return;
    Layers()->BehindLayer(0, w->WLayer);
    // The window has just gone behind everything, the bar included, so the bar is sent behind it
    // again. A backdrop window is left at the very back.
    if (!(w->Flags & WFLG_BACKDROP)) KeepBarBehind(we->screen);
    ReportDamage(we->screen);
    SendIDCMP(w, IDCMP_CHANGEWINDOW, CWCODE_DEPTH, CurrentQualifier(), nullptr);
}

void MoveWindowInFrontOf(IntuitionIFace *, Window *w, Window *behind) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    WindowExtra *other = OpenWindowRecord(behind);
    // Layers can only be ordered within one screen, and a window cannot be put in front of itself,
    // so such calls do nothing.
    if (!we || !other || we == other || we->screen != other->screen) return;
    Layers()->MoveLayerInFrontOf(w->WLayer, behind->WLayer);
    ReportDamage(we->screen);
    SendIDCMP(w, IDCMP_CHANGEWINDOW, CWCODE_DEPTH, CurrentQualifier(), nullptr);
}

void MoveWindow(IntuitionIFace *, Window *w, LONG dx, LONG dy) {
    WindowSystemLock lock;
    // The offsets are added to the current position and ApplyWindowBox keeps the result on the
    // screen: a window at left 10 moved by -30 ends at 0.
    if (WindowExtra *we = OpenWindowRecord(w)) ApplyWindowBox(we, w->LeftEdge + dx, w->TopEdge + dy, w->Width, w->Height);
}

// Sizing by the program keeps to the window's limits.
void SizeWindow(IntuitionIFace *, Window *w, LONG dx, LONG dy) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return;
    // A window 200 wide with a maximum of 400 that is sized by 500 comes to 700 and is cut to 400.
    LONG width = w->Width + dx, height = w->Height + dy;
    if (width < w->MinWidth) width = w->MinWidth;
    if (height < w->MinHeight) height = w->MinHeight;
    if (width > w->MaxWidth) width = w->MaxWidth;
    if (height > w->MaxHeight) height = w->MaxHeight;
    ApplyWindowBox(we, w->LeftEdge, w->TopEdge, width, height);
}

// Takes a whole box instead of offsets. It is held to the frame's least size and to the screen;
// the window's own limits are not applied here.
void ChangeWindowBox(IntuitionIFace *, Window *w, LONG left, LONG top, LONG width, LONG height) {
    WindowSystemLock lock;
    if (WindowExtra *we = OpenWindowRecord(w)) ApplyWindowBox(we, left, top, width, height);
}

// Switches between the window's box and its zoom box.
void ZipWindow(IntuitionIFace *, Window *w) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return;
    // Copied out first, because the zoom box is about to take the current one. Since the two are
    // swapped, a second call brings the window back.
    const WORD other[4] = {we->zoom[0], we->zoom[1], we->zoom[2], we->zoom[3]};
    we->zoom[0] = w->LeftEdge;
    we->zoom[1] = w->TopEdge;
    we->zoom[2] = w->Width;
    we->zoom[3] = w->Height;
    // A zoom position of -1,-1 keeps the window where it is.
    const LONG left = other[0] == -1 && other[1] == -1 ? w->LeftEdge : other[0];
    const LONG top = other[0] == -1 && other[1] == -1 ? w->TopEdge : other[1];
    w->Flags ^= WFLG_ZOOMED;
    // The stored box goes through the same fitting as any other, so one larger than the screen is
    // cut to it.
    ApplyWindowBox(we, left, top, other[2], other[3]);
}

// New limits (0 leaves one as it is) are taken only when the window's size is within them.
BOOL WindowLimits(IntuitionIFace *, Window *w, LONG minW, LONG minH, ULONG maxW, ULONG maxH) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return FALSE;
    const LONG newMinW = minW ? minW : w->MinWidth;
    const LONG newMinH = minH ? minH : w->MinHeight;
    ULONG newMaxW = maxW ? maxW : w->MaxWidth;
    ULONG newMaxH = maxH ? maxH : w->MaxHeight;
    const Screen *s = w->WScreen;
    // Cut before the check, so ~0 means "as large as the screen" here as at opening.
    if (newMaxW > ULONG(s->Width)) newMaxW = ULONG(s->Width);
    if (newMaxH > ULONG(s->Height)) newMaxH = ULONG(s->Height);
    // A window 300 wide refuses a minimum of 320 or a maximum of 280. Nothing has been stored yet,
    // so a refusal leaves all four old limits in force.
    if (newMinW > w->Width || newMinH > w->Height || newMaxW < ULONG(w->Width) || newMaxH < ULONG(w->Height) ||
        newMinW < 0 || newMinH < 0)
        return FALSE;
    w->MinWidth = WORD(newMinW);
    w->MinHeight = WORD(newMinH);
    w->MaxWidth = UWORD(newMaxW);
    w->MaxHeight = UWORD(newMaxH);
    return TRUE;
}

void SetWindowTitles(IntuitionIFace *, Window *w, CONST_STRPTR title, CONST_STRPTR screenTitle) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return;
    // TITLE_UNCHANGED is a marker apart from null, because null is a real request: it takes the
    // title away.
    if (title != TITLE_UNCHANGED) {
        w->Title = reinterpret_cast<UBYTE *>(const_cast<char *>(reinterpret_cast<const char *>(title)));
        RenderWindowFrame(we);
    }
    if (screenTitle != TITLE_UNCHANGED) {
        w->ScreenTitle = reinterpret_cast<UBYTE *>(const_cast<char *>(reinterpret_cast<const char *>(screenTitle)));
        // The screen's bar shows the title of the active window, so for another window the text is
        // only stored until SetActiveWindow uses it.
        if (ActiveWindow() == w) {
            Screen *s = w->WScreen;
            s->Title = w->ScreenTitle ? w->ScreenTitle : s->DefaultTitle;
            RenderScreenBar(we->screen);
        }
    }
}

// The program redraws the damaged part of a simple-refresh window between these two.
void BeginRefresh(IntuitionIFace *, Window *w) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return;
    // Pairs may nest, and only the outermost one works on the layer: with two begins and two ends
    // the depth goes 1, 2, 1, 0, so the update starts at the first call and stops at the last.
    if (we->refreshDepth++ == 0) {
        w->Flags |= WFLG_WINDOWREFRESH;
        Layers()->BeginUpdate(w->WLayer);
        // Drawn inside the update, so it reaches only the damaged parts.
        RenderWindowFrame(we);
    }
}

void EndRefresh(IntuitionIFace *, Window *w, BOOL complete) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    // An end without a begin is ignored; counting down from 0 would upset the pairs that follow.
    if (!we || we->refreshDepth == 0) return;
    if (--we->refreshDepth == 0) {
        Layers()->EndUpdate(w->WLayer, complete ? 1 : 0);
        w->Flags &= ~WFLG_WINDOWREFRESH;
        // Only a complete refresh clears the mark. Otherwise the damage stays, and ReportDamage
        // will still find the window in need of a refresh.
        if (complete) w->WLayer->Flags &= ~LAYERREFRESH;
    }
}

void ShowPointerOf(WindowExtra *we) {
    // The hot spot belongs to the active window. For others the choice is only stored, and
    // SetActiveWindow calls this again when their turn comes.
    if (ActiveWindow() != &we->window) return;
    if (we->pointerKind == POINTER_OBJECT && we->pointerObject) {
        // Set to 0 first, so an attribute the object does not supply leaves the hot spot at its
        // corner.
        ULONG x = 0, y = 0;
        Self()->GetAttr(POINTERA_XOffset, we->pointerObject, &x);
        Self()->GetAttr(POINTERA_YOffset, we->pointerObject, &y);
        SetPointerHotSpot(LONG(x), LONG(y));
    } else if (we->pointerKind == POINTER_SPRITE) {
        SetPointerHotSpot(we->window.XOffset, we->window.YOffset);
    } else {
        SetPointerHotSpot(0, 0);
    }
}

void SetWindowPointerA(IntuitionIFace *, Window *w, const TagItem *tags) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return;
    // Starts from the default pointer, so a call without WA_Pointer or WA_BusyPointer resets it.
    // The delay differs: it keeps its old value unless its tag is there.
    Object *pointer = nullptr;
    bool busy = false;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case WA_Pointer: pointer = reinterpret_cast<Object *>(t->ti_Data); break;
        case WA_BusyPointer: busy = t->ti_Data != 0; break;
        case WA_PointerDelay: we->pointerDelay = t->ti_Data; break;
        default: break;
        }
    }
    we->pointerKind = busy ? POINTER_BUSY : pointer ? POINTER_OBJECT : POINTER_DEFAULT;
    we->pointerObject = busy ? nullptr : pointer;
    // Drops the sprite data of an earlier SetPointer, which is no longer in use.
    w->Pointer = nullptr;
    ShowPointerOf(we);
}

void SetWindowPointer(IntuitionIFace *self, Window *w, ...) {
    VarTags<8> tags;
    va_list ap;
    va_start(ap, w);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    self->SetWindowPointerA(w, tags.items);
}

// An old-style sprite image: 16 pixels wide, two planes interleaved by word.
void SetPointer(IntuitionIFace *, Window *w, UWORD *data, LONG height, LONG width, LONG xOffset, LONG yOffset) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return;
    w->Pointer = data;
    w->PtrHeight = BYTE(height);
    // A sprite is at most 16 pixels wide here: 20 becomes 16.
    w->PtrWidth = BYTE(width > 16 ? 16 : width);
    w->XOffset = BYTE(xOffset);
    w->YOffset = BYTE(yOffset);
    // Null data means back to the default pointer, which is how ClearPointer works.
    we->pointerKind = data ? POINTER_SPRITE : POINTER_DEFAULT;
    we->pointerObject = nullptr;
    ShowPointerOf(we);
}

void ClearPointer(IntuitionIFace *self, Window *w) { self->SetPointer(w, nullptr, 0, 0, 0, 0); }

} // namespace

// The cast holds only while the Window is the first member of WindowExtra. Nothing is checked, so
// it is for windows known to be ours, such as those in a screen's list; for a pointer from a
// program, use OpenWindowRecord.
WindowExtra *ExtraOf(Window *w) { return reinterpret_cast<WindowExtra *>(w); }

// Does nothing while menus are shown, so the bar is not pushed behind windows then.
void KeepBarBehind(ScreenExtra *se) {
    if (MenusShown()) return;
    if (Layer *bar = se->screen.BarLayer) Layers()->BehindLayer(0, bar);
}

// Compares the pointer with the windows of every screen and reads through it only after a match,
// so a closed or wrong pointer gives null without being touched. The lists must not change during
// the walk, so callers hold the lock.
WindowExtra *OpenWindowRecord(Window *w) {
    if (!w) return nullptr;
    for (Screen *s = FirstScreen(); s; s = s->NextScreen)
        for (Window *o = s->FirstWindow; o; o = o->NextWindow)
            if (o == w) return ExtraOf(w)->magic == kWindowMagic ? ExtraOf(w) : nullptr;
    return nullptr;
}

Window *ActiveWindow() { return Base()->ActiveWindow; }

// Deactivates the old window completely, with its frame, message and screen title, before the new
// one is made active. Null just deactivates. The frame is drawn from WFLG_WINDOWACTIVE, so in both
// halves the flag changes before the drawing.
void SetActiveWindow(Window *w) {
    IntuitionBase *base = Base();
    Window *old = base->ActiveWindow;
    // Activating the active window again draws nothing and sends no message.
    if (old == w) return;
    if (WindowExtra *oe = OpenWindowRecord(old)) {
        AbortWindowInput(old);
        CancelMenus(old);
        old->Flags &= ~WFLG_WINDOWACTIVE;
        base->ActiveWindow = nullptr;
        RenderWindowFrame(oe);
        SendIDCMP(old, IDCMP_INACTIVEWINDOW, 0, CurrentQualifier(), nullptr);
        Screen *os = old->WScreen;
        // Reset on the old window's screen, because the new window may be on a different one and
        // would not replace the title there.
        os->Title = os->DefaultTitle;
        RenderScreenBar(oe->screen);
    }
    base->ActiveWindow = nullptr;
    // If the window is not open, the result is that no window is active.
    if (WindowExtra *we = OpenWindowRecord(w)) {
        base->ActiveWindow = w;
        base->ActiveScreen = w->WScreen;
        we->screen->activeHere = we;
        w->Flags |= WFLG_WINDOWACTIVE;
        RenderWindowFrame(we);
        Screen *s = w->WScreen;
        s->Title = w->ScreenTitle ? w->ScreenTitle : s->DefaultTitle;
        RenderScreenBar(we->screen);
        // Works only now that ActiveWindow is already the new one; ShowPointerOf ignores other
        // windows.
        ShowPointerOf(we);
        SendIDCMP(w, IDCMP_ACTIVEWINDOW, 0, CurrentQualifier(), nullptr);
    }
}

Window *WindowAt(Screen *s, WORD x, WORD y) {
    ScreenExtra *se = OpenScreenRecord(s);
    // Coordinates are the screen's and run from 0 to one less than its size; outside them there is
    // no window.
    if (!se || x < 0 || y < 0 || x >= s->Width || y >= s->Height) return nullptr;
    Layer *l = Layers()->WhichLayer(&s->LayerInfo, x, y);
    return l ? static_cast<Window *>(l->Window) : nullptr;
}

// The common end of moving, sizing, zooming and setting a box. It fits the box, changes the layer,
// then the fields, repairs the drawing and at last tells the program.
void ApplyWindowBox(WindowExtra *we, LONG left, LONG top, LONG width, LONG height) {
    Window *w = &we->window;
    const Screen *s = w->WScreen;
    if (width < FrameMinWidth(w)) width = FrameMinWidth(w);
    if (height < FrameMinHeight(w)) height = FrameMinHeight(w);
    FitOnScreen(s, &left, &top, &width, &height);
    const LONG dx = left - w->LeftEdge, dy = top - w->TopEdge;
    const LONG dw = width - w->Width, dh = height - w->Height;
    // Checked after the fitting, so a window at left 0 that is pushed further left causes no
    // drawing and no message.
    if (!dx && !dy && !dw && !dh) return;
    const WORD oldWidth = w->Width, oldHeight = w->Height;
    // The layer changes first and the fields follow only on success, so the two keep describing
    // the same box.
    if (!Layers()->MoveSizeLayer(w->WLayer, dx, dy, dw, dh)) {
        KernelLog("intuition: window %p could not be moved or sized\n", static_cast<void *>(w));
        return;
    }
    w->LeftEdge = WORD(left);
    w->TopEdge = WORD(top);
    w->Width = WORD(width);
    w->Height = WORD(height);
    w->GZZWidth = WORD(w->Width - w->BorderLeft - w->BorderRight);
    w->GZZHeight = WORD(w->Height - w->BorderTop - w->BorderBottom);
    WORD px, py;
    PointerPosition(&px, &py);
    // The pointer stood still but the corner moved: with the pointer at 150, going from left 100
    // to 120 changes this from 50 to 30.
    w->MouseX = WORD(px - w->LeftEdge);
    w->MouseY = WORD(py - w->TopEdge);
    if (dw || dh) {
        // The old right and bottom borders are inside the window now.
        RastPort *rp = w->RPort;
        // The smaller of the old and new sizes marks where stale border may begin. Growing from
        // 200 to 300 with a right border of 18 erases 182 to 299; shrinking from 300 to 200 erases
        // 182 to 199.
        const WORD keepW = WORD(oldWidth < w->Width ? oldWidth : w->Width);
        const WORD keepH = WORD(oldHeight < w->Height ? oldHeight : w->Height);
        if (keepW - w->BorderRight >= 0)
            Gfx()->EraseRect(rp, WORD(keepW - w->BorderRight), 0, WORD(w->Width - 1), WORD(w->Height - 1));
        if (keepH - w->BorderBottom >= 0)
            Gfx()->EraseRect(rp, 0, WORD(keepH - w->BorderBottom), WORD(w->Width - 1), WORD(w->Height - 1));
        for (Gadget *g = w->FirstGadget; g; g = g->NextGadget) {
            // The frame's own gadgets need no layout, as FrameGadgetBox works out their place from
            // the window's size at each use.
            if (g->GadgetType & GTYP_SYSGADGET) continue;
            // Only gadgets tied to the window's size are affected by the change; those with fixed
            // boxes keep their layout.
            if (g->Flags & (GFLG_RELRIGHT | GFLG_RELBOTTOM | GFLG_RELWIDTH | GFLG_RELHEIGHT | GFLG_RELSPECIAL)) {
                GadgetInfo gi{};
                PrepareGadgetInfo(&gi, w, nullptr, g);
                GadgetLayout(g, &gi, FALSE);
            }
        }
        // Follows the erasing and the layout, so frame and gadgets land on cleared ground at their
        // new places.
        RenderWindowFrame(we);
        Self()->RefreshGList(w->FirstGadget, w, nullptr, -1);
        SendIDCMP(w, IDCMP_NEWSIZE, 0, CurrentQualifier(), nullptr);
    }
    // Moving or shrinking may uncover what lay beneath, on this screen's other windows and its
    // bar.
    ReportDamage(we->screen);
    SendIDCMP(w, IDCMP_CHANGEWINDOW, CWCODE_MOVESIZE, CurrentQualifier(), nullptr);
}

// Goes through the bar and the windows of one screen and deals with each layer marked
// LAYERREFRESH. It is called after changes to the layers, since they can damage windows other than
// the one changed.
void ReportDamage(ScreenExtra *se) {
    Screen *s = &se->screen;
    if (s->BarLayer && (s->BarLayer->Flags & LAYERREFRESH)) {
        Layers()->BeginUpdate(s->BarLayer);
        RenderScreenBar(se);
        Layers()->EndUpdate(s->BarLayer, 1);
        // Left set, the mark would have the bar redrawn at every later call.
        s->BarLayer->Flags &= ~LAYERREFRESH;
    }
    for (Window *w = s->FirstWindow; w; w = w->NextWindow) {
        Layer *l = w->WLayer;
        if (!l || !(l->Flags & LAYERREFRESH)) continue;
        WindowExtra *we = ExtraOf(w);
        // The program has to have asked for IDCMP_REFRESHWINDOW and not have set
        // WFLG_NOCAREREFRESH; otherwise the repair is done here.
        const bool programRefreshes = (w->IDCMPFlags & IDCMP_REFRESHWINDOW) && !(w->Flags & WFLG_NOCAREREFRESH);
        if (!programRefreshes) {
            // No one else repairs it: the frame and gadgets are redrawn and the damage cleared.
            Layers()->BeginUpdate(l);
            RenderWindowFrame(we);
            Self()->RefreshGList(w->FirstGadget, w, nullptr, -1);
            Layers()->EndUpdate(l, 1);
            l->Flags &= ~LAYERREFRESH;
            continue;
        }
        // The frame is repaired at once; the inside waits for the program's refresh.
        RenderWindowFrame(we);
        // The layer keeps its mark until the program answers with BeginRefresh and a complete
        // EndRefresh, so a call before that comes here again.
        SendIDCMP(w, IDCMP_REFRESHWINDOW, 0, CurrentQualifier(), nullptr);
    }
}

// Fills the window entries of the interface and then has the gadget list and frame code fill
// theirs, so one call installs all three groups.
void InstallWindowMethods(IntuitionIFace *i) {
    i->OpenWindowTagList.fn = OpenWindowTagList;
    i->OpenWindowTags.fn = OpenWindowTags;
    i->OpenWindow.fn = OpenWindow;
    i->CloseWindow.fn = CloseWindow;
    i->ActivateWindow.fn = ActivateWindow;
    i->WindowToFront.fn = WindowToFront;
    i->WindowToBack.fn = WindowToBack;
    i->MoveWindowInFrontOf.fn = MoveWindowInFrontOf;
    i->MoveWindow.fn = MoveWindow;
    i->SizeWindow.fn = SizeWindow;
    i->ChangeWindowBox.fn = ChangeWindowBox;
    i->ZipWindow.fn = ZipWindow;
    i->WindowLimits.fn = WindowLimits;
    i->SetWindowTitles.fn = SetWindowTitles;
    i->BeginRefresh.fn = BeginRefresh;
    i->EndRefresh.fn = EndRefresh;
    i->SetWindowPointerA.fn = SetWindowPointerA;
    i->SetWindowPointer.fn = SetWindowPointer;
    i->SetPointer.fn = SetPointer;
    i->ClearPointer.fn = ClearPointer;
    InstallGadgetListMethods(i);
    InstallFrameMethods(i);
}

} // namespace tavro::intuition

namespace tavro {

WindowPointer WindowPointerShown(const Window *window) {
    intuition::WindowSystemLock lock;
    intuition::WindowExtra *we = intuition::OpenWindowRecord(const_cast<Window *>(window));
    // Covers null and closed windows as well as pointers that were never a window.
    if (!we) return WindowPointer::NotAWindow;
    switch (we->pointerKind) {
    case intuition::POINTER_BUSY: return WindowPointer::Busy;
    case intuition::POINTER_OBJECT: return WindowPointer::Object;
    case intuition::POINTER_SPRITE: return WindowPointer::Sprite;
    default: return WindowPointer::Default;
    }
}

void *WindowPointerObject(const Window *window) {
    intuition::WindowSystemLock lock;
    intuition::WindowExtra *we = intuition::OpenWindowRecord(const_cast<Window *>(window));
    // The kind is checked because a window opened with both a busy pointer and an object keeps the
    // object stored while showing the busy one.
    return we && we->pointerKind == intuition::POINTER_OBJECT ? we->pointerObject : nullptr;
}

} // namespace tavro
