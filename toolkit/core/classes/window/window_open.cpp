// Opening a toolkit window on a screen and closing it again: the screen choice, the
// render info, border scrollers, the object tree's passes, the fallbacks to smaller
// settings when the tree does not fit, the system window with its flags and gadgets,
// border buttons and app window; closing in the reverse order. Also sleeping, raising
// and lowering, snapshots, damage refresh and handing the system window over.
#include "classes/window/window.h"
#include "classes/application/application.h"
#include <desktop/quarn.h>
#include <intuition/intuitionbase.h>
#include <intuition/pointerclass.h>
#include <proto/gadtools.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <proto/layers.h>
#include <proto/quarn.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/window.h>

using namespace kel::window;

namespace {

constexpr ULONG kBaseEvents = IDCMP_NEWSIZE | IDCMP_REFRESHWINDOW | IDCMP_MOUSEBUTTONS | IDCMP_GADGETDOWN |
                              IDCMP_GADGETUP | IDCMP_MENUPICK | IDCMP_CLOSEWINDOW | IDCMP_RAWKEY | IDCMP_ACTIVEWINDOW |
                              IDCMP_INACTIVEWINDOW | IDCMP_INTUITICKS | IDCMP_CHANGEWINDOW | IDCMP_EXTENDEDMOUSE;
// Pins the combined value, so that adding or dropping a class above stops the build until this
// number is changed too.
static_assert(kBaseEvents == 0x0a4c076e, "the classes every open window asks for");
// The highest level ApplyFallback has settings for. OpenTheWindow gives up only when a try beyond
// it fails, so a tree gets up to seven tries: one with the user's settings and one after each of
// the levels 0 to 5.
constexpr int kLastLevel = 5;
// As altLeft or altTop this value means "take the window's own left or top edge"; it is not a
// coordinate.
constexpr LONG kSameAsWindow = -1000;
constexpr ULONG kContentsFrame = 18, kAltContentsFrame = 19;
constexpr ULONG kMenuPositionItem = 217, kSimpleRefreshItem = 28, kPublicScreenItem = 36, kBubbleItem = 160;

// The fallback levels: configuration items and the values that make a tree smaller.
struct FallbackRow {
    // A row with a text sets that text and its number is ignored; a row with a null text sets the
    // number.
    int level;
    ULONG item;
    ULONG number;
    const char *text;
};
// There are no rows for level 3, which ApplyFallback handles through kFrameItems. The values are
// absolute and the opening loop does not take a level back before the next one, so level 5
// replaces the font sizes that levels 0 and 1 have set.
constexpr FallbackRow kFallbacks[] = {
    {0, 30, 0, "DejaVu Sans/14"},  {0, 31, 0, "DejaVu Sans/14"},       {0, 32, 0, "DejaVu Sans/13"},
    {0, 33, 0, "DejaVu Sans Mono/14"}, {0, 34, 0, "DejaVu Sans Oblique/13"}, {0, 35, 0, "DejaVu Sans/16"},
    {0, 128, 0, "DejaVu Sans/14"}, {0, 136, 0, "DejaVu Sans/13"},
    {1, 30, 0, "DejaVu Sans/12"},  {1, 31, 0, "DejaVu Sans/12"},       {1, 32, 0, "DejaVu Sans/11"},
    {1, 33, 0, "DejaVu Sans Mono/12"}, {1, 34, 0, "DejaVu Sans Oblique/11"}, {1, 35, 0, "DejaVu Sans/14"},
    {1, 128, 0, "DejaVu Sans/12"}, {1, 136, 0, "DejaVu Sans/11"},
    {2, 5, 2, nullptr},            {2, 6, 1, nullptr},                 {2, 7, 6, nullptr},
    {2, 8, 3, nullptr},
    {4, 73, 0, "1:7"}, {4, 74, 0, "1:8"}, {4, 75, 0, "1:9"}, {4, 71, 0, "1:5"}, {4, 70, 0, "1:4"},
    {4, 66, 0, "1:0"}, {4, 67, 0, "1:1"}, {4, 68, 0, "1:2"}, {4, 69, 0, "1:3"}, {4, 72, 0, "1:6"},
    {5, 30, 0, "DejaVu Sans/8"},   {5, 31, 0, "DejaVu Sans/8"},        {5, 32, 0, "DejaVu Sans/8"},
    {5, 35, 0, "DejaVu Sans/8"},   {5, 128, 0, "DejaVu Sans/8"},       {5, 136, 0, "DejaVu Sans/8"},
    {5, 33, 0, "DejaVu Sans Mono/8"}, {5, 34, 0, "DejaVu Sans Oblique/8"},
};
// Level 3: the frame descriptions whose inner spacings go to 0.
constexpr ULONG kFrameItems[] = {43, 44, 45, 46, 47, 48, 49, 50, 51, 53, 54};

// Walks up the superclasses, so an object of a subclass counts as well. A null object gives false.
// ApplyFallback needs this answer before it asks for AppData.
bool IsApplication(Object *app) {
    for (KELP_Class *c = app ? OCLASS(app) : nullptr; c; c = c->cl_Super)
        if (c == ApplicationClass) return true;
    return false;
}

Object *ConfigObject(Object *win) {
    KEL_GlobalInfo *gi = kel::GlobalInfoOf(win);
    return gi ? gi->gi_ConfigObject : nullptr;
}

// Writes one level's settings into the configuration object; the caller then builds the render
// info and the tree anew so that they are measured. Without a configuration object nothing
// changes.
void ApplyFallback(Object *win, int level) {
    Object *config = ConfigObject(win);
    if (!config) return;
    if (level == 3) {
        for (ULONG item : kFrameItems) {
            auto *spec = reinterpret_cast<const char *>(Config(win, item));
            // Only a description of exactly six characters is rewritten: the first two stay and
            // the last four become '0', so "213344" turns into "210000". Missing descriptions and
            // other lengths are left as they are.
            if (!spec || strlen(spec) != 6) continue;
            char flat[7] = {spec[0], spec[1], '0', '0', '0', '0', 0};
            kel::DoMethod(config, KELM_Configdata_Set, item, flat);
        }
    } else {
        for (const FallbackRow &row : kFallbacks)
            if (row.level == level)
                kel::DoMethod(config, KELM_Configdata_Set, row.item, row.text ? reinterpret_cast<ULONG>(row.text) : row.number);
    }
    // This has to follow the settings above, since it is the application's own data that is filled
    // from them.
    Object *app = kel::ApplicationOf(win);
    if (IsApplication(app)) AppFillConfig(AppData(app));
}

// ---- the screen ----

struct Screen *LockByName(CONST_STRPTR name) { return IIntuition->LockPubScreen(name); }

// Finds the active screen's public name and locks the screen by that name. When there is no such
// screen, no name or no memory for the copy, the name stays null and LockPubScreen gives the
// default public screen instead.
struct Screen *FrontmostPublic() {
    struct Screen *active = nullptr;
    const ULONG lock = IIntuition->LockIBase(0);
    if (IntuitionBase->ActiveScreen && (IntuitionBase->ActiveScreen->Flags & PUBLICSCREEN))
        active = IntuitionBase->ActiveScreen;
    // After this the pointer is only compared with the list's entries and not followed, because
    // the screen may close once the lock is gone.
    IIntuition->UnlockIBase(lock);
    List *list = IIntuition->LockPubScreenList();
    STRPTR copy = nullptr;
    // An Exec list ends at a node without a successor, hence the test of ln_Succ. A null active
    // ends the search before it starts.
    for (Node *n = list ? list->lh_Head : nullptr; n && n->ln_Succ && active; n = n->ln_Succ) {
        auto *psn = reinterpret_cast<PubScreenNode *>(n);
        if (psn->psn_Screen != active || !n->ln_Name) continue;
        const size_t length = strlen(n->ln_Name) + 1;
        // The name belongs to the list's node and may vanish when the list is unlocked, so a copy
        // is taken for the lock that follows.
        copy = static_cast<STRPTR>(IExec->AllocVec(length, MEMF_ANY));
        if (copy) memcpy(copy, n->ln_Name, length);
        break;
    }
    if (list) IIntuition->UnlockPubScreenList();
    struct Screen *s = LockByName(copy);
    if (copy) IExec->FreeVec(copy);
    return s;
}

// The first rule that applies; *locked when the screen was locked here.
struct Screen *ChooseScreen(Object *win, WindowData *d, bool *locked) {
    *locked = false;
    // A given screen is used without a lock. *locked stays false, which later selects
    // WA_CustomScreen and keeps UndoOpening from unlocking it.
    if (d->givenScreen) return d->givenScreen;
    struct Screen *s = nullptr;
    bool byName = true;
    if (d->useDesktopScreen) {
        s = LockByName("Quarn");
    } else if (d->refWindow) {
        ULONG other = 0;
        IIntuition->GetAttr(KELA_Window_Window, d->refWindow, &other);
        // An open reference window decides the screen, again without a lock here. If it is not
        // open, the default public screen is taken.
        if (other) return reinterpret_cast<struct Window *>(other)->WScreen;
        s = LockByName(nullptr);
        // The default screen has just been asked for, so the last step below need not ask for it a
        // second time.
        byName = false;
    } else if (d->publicScreen) {
        s = LockByName(d->publicScreen);
    } else {
        auto *name = reinterpret_cast<CONST_STRPTR>(Config(win, kPublicScreenItem));
        if (!name || !*name) {
            s = LockByName(nullptr);
            byName = false;
        } else if (!IUtility->Stricmp(name, "\xab" "Frontmost\xbb")) {
            // The literal in the test is split after \xab because the F that follows is a hex
            // digit and would be read as part of the escape.
            s = FrontmostPublic();
        } else {
            s = LockByName(name);
            if (!s) {
                // The named screen is not there yet: the application is asked to open it, and the
                // lock is tried once more.
                ToApplication(win, KELM_Application_OpenPublic, reinterpret_cast<ULONG>(name));
                s = LockByName(name);
            }
        }
    }
    // A name that cannot be locked falls back to the default public screen, so the result is null
    // only when that fails too.
    if (!s && byName) s = LockByName(nullptr);
    *locked = s != nullptr;
    return s;
}

// A toolkit public screen leaves its record in the screen's user-data word.
void NoteToolkitScreen(WindowData *d, struct Screen *s) {
    // Any program may use this word for its own purposes, so it is tested step by step before it
    // is read as a record: not zero, a multiple of four, and an address in known memory. Only then
    // are the marks compared. The self pointer rules out a copy of a record at another address,
    // and the screen pointer a record of another screen. If a test fails, pubScreenID is left
    // alone.
    const ULONG word = reinterpret_cast<ULONG>(s->UserData);
    if (!word || (word & 3) || !IExec->TypeOfMem(s->UserData)) return;
    auto *r = reinterpret_cast<const KEL_PubScreenRecord *>(s->UserData);
    if (r->mark1 == kPubScreenMark1 && r->mark2 == kPubScreenMark2 && r->self == r && r->screen == s)
        d->pubScreenID = r->screenID;
}

// ---- what an opening makes ----

void MakeScrollers(WindowData *d) {
    // Needs d->ri, which is handed to each scroller. Transparent and borderless windows get no
    // scrollers, and a failure here is not an error: the window then opens without the scroller
    // concerned.
    if (d->transparency || d->borderless ||
        !(d->useScroller[kLeftBorder] || d->useScroller[kRightBorder] || d->useScroller[kBottomBorder]))
        return;
    d->scrollerClass = CreateScrollerClass();
    if (!d->scrollerClass) return;
    for (ULONG position : {ULONG(kLeftBorder), ULONG(kRightBorder), ULONG(kBottomBorder)}) {
        if (!d->useScroller[position]) continue;
        Object *s = NewScroller(d->scrollerClass, d->ri, position);
        if (!s) continue;
        d->scroller[position] = s;
        auto *chain = reinterpret_cast<Gadget *>(kel::DoMethod(s, kScrollerGadgets));
        // Each scroller brings a chain of gadgets. Walking the link fields rather than the gadgets
        // lets the same code handle the empty list, where end still points at d->gadgets.
        Gadget **end = &d->gadgets;
        while (*end) end = &(*end)->NextGadget;
        *end = chain;
    }
    // AddGList and RemoveGList are later given this count, so it must match the chain exactly.
    d->gadgetCount = 0;
    for (Gadget *g = d->gadgets; g; g = g->NextGadget) d->gadgetCount++;
}

// The common undo of a failed opening and the end of a closing.
void UndoOpening(WindowData *d, bool unlock) {
    // The order matters: gadgets leave the window before the scrollers that own them are disposed,
    // the class goes after its objects, and the render info goes last because the window is read
    // from it. Fields that were never filled are skipped, so this also serves an opening that
    // failed early.
    if (d->gadgets && d->ri && d->ri->Window) IIntuition->RemoveGList(d->ri->Window, d->gadgets, d->gadgetCount);
    d->gadgets = nullptr;
    d->gadgetCount = 0;
    for (Object *&s : d->scroller) {
        if (s) IIntuition->DisposeObject(s);
        s = nullptr;
    }
    if (d->scrollerClass) DeleteScrollerClass(d->scrollerClass);
    d->scrollerClass = nullptr;
    KELP_FreeRenderInfo(d->ri);
    d->ri = nullptr;
    // Between two fallback tries the screen stays chosen and locked; only a final failure or a
    // closing gives it back.
    if (!unlock) return;
    if (d->lockedScreen) IIntuition->UnlockPubScreen(nullptr, d->screen);
    d->lockedScreen = false;
    d->screen = nullptr;
}

// The comparison is signed, so a negative value becomes min and not a huge number. With limits 100
// to 400, 50 gives 100 and 500 gives 400.
ULONG Clamp(LONG v, LONG min, LONG max) { return ULONG(v < min ? min : v > max ? max : v); }

// The three invisible gadgets of a transparent window: the border pop-up, sizing and
// dragging.
Gadget *InvisibleGadget(struct Window *w, WORD left, WORD top, WORD width, WORD height, UWORD flags, UWORD type) {
    // The gadget has no image and no highlighting, so nothing is drawn for it. Its memory is this
    // class's own: CloseTheWindow takes it off the window and frees it. Without memory the result
    // is null and the window does without that gadget.
    auto *g = static_cast<Gadget *>(IExec->AllocVec(sizeof(Gadget), MEMF_SHARED | MEMF_CLEAR));
    if (!g) return nullptr;
    g->LeftEdge = left, g->TopEdge = top, g->Width = width, g->Height = height;
    g->Flags = UWORD(GFLG_GADGHNONE | flags);
    g->Activation = GACT_IMMEDIATE;
    g->GadgetType = type;
    IIntuition->AddGList(w, g, ~0UL, 1, nullptr);
    return g;
}

void AddInvisibleGadgets(WindowData *d, struct Window *w) {
    // With GFLG_RELRIGHT the left edge counts from the window's right edge, so it is negative: a
    // right border of 0 gives -4. The gadget then follows the edge when the size changes.
    d->popupGadget = InvisibleGadget(w, WORD(-4 - w->BorderRight), w->BorderTop, 4, 4, GFLG_RELRIGHT, GTYP_BOOLGADGET);
    d->sizingGadget = InvisibleGadget(w, WORD(-4 - w->BorderRight), WORD(-4 - w->BorderBottom), 4, 4,
                                      GFLG_RELRIGHT | GFLG_RELBOTTOM, GTYP_SIZING);
    // The largest WORD as width makes the strip reach across any window. It is added last, so the
    // pop-up gadget, which it overlaps at the top right, comes before it in the list.
    d->draggingGadget = InvisibleGadget(w, w->BorderLeft, w->BorderTop, 32767, 4, 0, GTYP_WDRAGGING);
}

void MakeBorderButtons(Object *win, WindowData *d, struct Window *w) {
    // A button needs both the window's wish and a configuration item that is not 0, and button4
    // also needs a window id. The bits add up: button1 and button8 together give a mask of 9. With
    // a mask of 0 no object is made.
    if (d->transparency || !d->depthGadget) return;
    ULONG mask = 0;
    if (d->button1 && Config(win, 19)) mask |= 1;
    if (d->button2 && Config(win, 117)) mask |= 2;
    if (d->button4 && d->id && Config(win, 118)) mask |= 4;
    if (d->button8 && Config(win, 119)) mask |= 8;
    if (d->button16 && Config(win, 120)) mask |= 16;
    if (mask)
        d->winborder = KEL_NewObject("Winborder.kel", KELA_Winborder_DrawInfo, d->ri->DrawInfo, KELA_Winborder_Window, w,
                                     KELA_Winborder_Buttons, mask, TAG_DONE);
}

// Leaves either all three of library, interface and app window set, or none. CloseTheWindow relies
// on this, as it tests only appWindow before it releases all of them. The window's UserPort must
// already be the application's, since it is passed on here.
void RegisterAppWindow(Object *win, WindowData *d, struct Window *w) {
    if (!d->appWindowWanted) return;
    d->desktopBase = IExec->OpenLibrary("quarn.library", 39);
    if (d->desktopBase)
        d->desktopIface = reinterpret_cast<QuarnIFace *>(IExec->GetInterface(d->desktopBase, "main", 1, nullptr));
    if (d->desktopIface)
        d->appWindow = d->desktopIface->AddAppWindowA(KEL_AppWindowID, reinterpret_cast<ULONG>(win), w, w->UserPort, nullptr);
    if (d->appWindow) return;
    if (d->desktopIface) IExec->DropInterface(reinterpret_cast<Interface *>(d->desktopIface));
    if (d->desktopBase) IExec->CloseLibrary(d->desktopBase);
    d->desktopIface = nullptr;
    d->desktopBase = nullptr;
}

// Opens the system window (or takes the one handed over); nullptr when that fails.
struct Window *SystemWindowFor(Object *win, WindowData *d, const KEL_MinMax &mm, struct Window *reuse) {
    struct Window *w = reuse;
    // A window handed over is already open, so what OpenWindowTagList would take as tags is
    // applied piece by piece: limits, size, backfill, titles and gadgets.
    if (reuse) {
        w->MinWidth = mm.MinWidth, w->MinHeight = mm.MinHeight, w->MaxWidth = mm.MaxWidth, w->MaxHeight = mm.MaxHeight;
        // A size within the new limits is kept; a width of 300 with limits 320 to 640 becomes 320.
        const ULONG width = Clamp(w->Width, mm.MinWidth, mm.MaxWidth), height = Clamp(w->Height, mm.MinHeight, mm.MaxHeight);
        if (width != ULONG(w->Width) || height != ULONG(w->Height))
            IIntuition->ChangeWindowBox(w, w->LeftEdge, w->TopEdge, width, height);
        // The hook must be in place before EraseRect, which fills through the layer's backfill
        // hook; otherwise the previous owner's background would be painted.
        ILayers->InstallLayerHook(w->WLayer, &d->backfillHook);
        IGraphics->EraseRect(w->RPort, w->BorderLeft, w->BorderTop, WORD(w->Width - 1 - w->BorderRight),
                             WORD(w->Height - 1 - w->BorderBottom));
        // For SetWindowTitles -1 means "leave unchanged", so without a title of its own the window
        // keeps the one it came with.
        IIntuition->SetWindowTitles(w, d->title ? d->title : reinterpret_cast<CONST_STRPTR>(-1),
                                    d->screenTitle ? d->screenTitle : reinterpret_cast<CONST_STRPTR>(-1));
        // AddGList only links the gadgets in; RefreshGList draws them.
        if (d->gadgets) {
            IIntuition->AddGList(w, d->gadgets, ~0UL, d->gadgetCount, nullptr);
            IIntuition->RefreshGList(d->gadgets, w, nullptr, d->gadgetCount);
        }
        d->ri->Window = w;
        return w;
    }
    // box is the normal place and size, alt the one for the zoom gadget. Both come from the
    // remembered geometry or, failing that, from the window's attributes by way of CalcSizes.
    LONG box[4], alt[4];
    ULONG active = 0;
    if (!TakeRemembered(win, box, alt, &active)) {
        box[0] = d->left, box[1] = d->top, box[2] = d->width, box[3] = d->height;
        alt[0] = d->altLeft == kSameAsWindow ? d->left : d->altLeft;
        alt[1] = d->altTop == kSameAsWindow ? d->top : d->altTop;
        alt[2] = d->altWidth, alt[3] = d->altHeight;
        CalcSizes(&box[0], &box[1], &box[2], &box[3], mm, d->screen, d->refWindow);
        CalcSizes(&alt[0], &alt[1], &alt[2], &alt[3], mm, d->screen, d->refWindow);
        active = 0;
    }
    // Remembered sizes are clamped as well, because they may date from settings with other limits.
    alt[2] = LONG(Clamp(alt[2], mm.MinWidth, mm.MaxWidth));
    alt[3] = LONG(Clamp(alt[3], mm.MinHeight, mm.MaxHeight));
    box[2] = LONG(Clamp(box[2], mm.MinWidth, mm.MaxWidth));
    box[3] = LONG(Clamp(box[3], mm.MinHeight, mm.MaxHeight));
    // The remembered active state counts only while openPending is set, and is 0 if nothing was
    // remembered. In the other case the window's own activate attribute decides.
    if (!d->openPending) active = d->activate;
    ULONG flags = WFLG_REPORTMOUSE | WFLG_RMBTRAP | WFLG_NEWLOOKMENUS;
    if (d->dragBar) flags |= WFLG_DRAGBAR;
    if (d->depthGadget) flags |= WFLG_DEPTHGADGET;
    if (d->closeGadget) flags |= WFLG_CLOSEGADGET;
    if (d->borderless) flags |= WFLG_BORDERLESS;
    if (d->backdrop) flags |= WFLG_BACKDROP;
    flags |= d->sizeRight ? WFLG_SIZEBRIGHT : WFLG_SIZEBBOTTOM;
    if (Config(win, kSimpleRefreshItem) == 1) flags |= WFLG_SIMPLE_REFRESH;
    // One direction that can change is enough: 200x100 to 200x400 gets a size gadget, while equal
    // limits in both directions do not.
    if (d->sizeGadget && (mm.MinWidth != mm.MaxWidth || mm.MinHeight != mm.MaxHeight)) flags |= WFLG_SIZEGADGET;
    // Has to come after the flags above, which it takes away again; AddInvisibleGadgets supplies
    // sizing and dragging instead. As the size flag is gone, WA_Zoom is ignored too.
    if (d->transparency) {
        flags &= ~ULONG(WFLG_SIZEGADGET | WFLG_DRAGBAR | WFLG_DEPTHGADGET | WFLG_CLOSEGADGET);
        flags |= WFLG_BORDERLESS;
    }
    const WORD zoom[4] = {WORD(alt[0]), WORD(alt[1]), WORD(alt[2]), WORD(alt[3])};
    auto wanted = [](bool yes, ULONG tag) { return yes ? tag : ULONG(TAG_IGNORE); };
    // There is no IDCMP tag, so the window opens without a port of its own and Finish can give it
    // the application's. A screen locked here goes in as WA_PubScreen, any other as
    // WA_CustomScreen.
    const TagItem tags[] = {
        {WA_Left, ULONG(box[0])},
        {WA_Top, ULONG(box[1])},
        {WA_Width, ULONG(box[2])},
        {WA_Height, ULONG(box[3])},
        {WA_MinWidth, ULONG(mm.MinWidth)},
        {WA_MinHeight, ULONG(mm.MinHeight)},
        {WA_MaxWidth, ULONG(mm.MaxWidth)},
        {WA_MaxHeight, ULONG(mm.MaxHeight)},
        {WA_Flags, flags},
        {WA_Activate, active},
        {d->lockedScreen ? ULONG(WA_PubScreen) : ULONG(WA_CustomScreen), reinterpret_cast<ULONG>(d->screen)},
        {wanted(!d->transparency && d->title, WA_Title), reinterpret_cast<ULONG>(d->title)},
        {wanted(d->screenTitle != nullptr, WA_ScreenTitle), reinterpret_cast<ULONG>(d->screenTitle)},
        {wanted(flags & WFLG_SIZEGADGET, WA_Zoom), reinterpret_cast<ULONG>(zoom)},
        {WA_Gadgets, reinterpret_cast<ULONG>(d->gadgets)},
        {WA_BackFill, reinterpret_cast<ULONG>(&d->backfillHook)},
        {TAG_DONE, 0},
    };
    w = IIntuition->OpenWindowTagList(nullptr, tags);
    d->suppressBackfill = false;
    if (!w) return nullptr;
    if (w->Flags & WFLG_WINDOWACTIVE) IIntuition->ScreenToFront(w->WScreen);
    d->ri->Window = w;
    return w;
}

// An open requester keeps input from the window. The limits are saved before they are frozen to
// the present size, since UnblockWindow restores them from the record. WA_PointerDelay holds the
// busy pointer back, so that a short sleep does not make it flicker.
WindowSleepRecord *BlockWindow(struct Window *w, bool freezeSize) {
    auto *r = static_cast<WindowSleepRecord *>(IExec->AllocVec(sizeof(WindowSleepRecord), MEMF_SHARED | MEMF_CLEAR));
    if (!r) return nullptr;
    r->window = w;
    IIntuition->InitRequester(&r->requester);
    r->requested = UWORD(IIntuition->Request(&r->requester, w));
    r->minWidth = w->MinWidth, r->minHeight = w->MinHeight, r->maxWidth = w->MaxWidth, r->maxHeight = w->MaxHeight;
    if (freezeSize) IIntuition->WindowLimits(w, w->Width, w->Height, w->Width, w->Height);
    IIntuition->SetWindowPointer(w, WA_BusyPointer, TRUE, WA_PointerDelay, TRUE, TAG_DONE);
    return r;
}

void Finish(Object *win, WindowData *d, struct Window *w) {
    KEL_RenderInfo *ri = d->ri;
    ri->RastPort = w->RPort;
    IGraphics->SetAPen(w->RPort, ri->DrawInfo->dri_Pens[TEXTPEN]);
    IGraphics->SetBPen(w->RPort, ri->DrawInfo->dri_Pens[BACKGROUNDPEN]);
    IGraphics->SetDrMd(w->RPort, JAM1);
    if (d->transparency) AddInvisibleGadgets(d, w);
    MakeBorderButtons(win, d, w);
    d->bubbleCountdown = -1;
    d->bubbleDelay = Config(win, kBubbleItem) ? -1 : 0;
    // The sleep count outlives a closing while the record does not, so a window that still sleeps
    // is blocked anew.
    if (d->sleepCount > 0 && !d->sleep) d->sleep = BlockWindow(w, true);
    ULONG port = 0;
    if (Object *app = kel::ApplicationOf(win)) IIntuition->GetAttr(KELA_Application_Port, app, &port);
    // The port is shared with the application's other windows, which is why a closing must strip
    // the messages first and must not let Intuition delete the port.
    w->UserPort = reinterpret_cast<MsgPort *>(port);
    if (!d->locked) {
        d->recompute = false;
        RecalcSignals(d);
    }
    // The tree is laid out in the inner box before it is shown, and shown before it is drawn.
    LONG l, t, iw, ih;
    InnerBox(w, &l, &t, &iw, &ih);
    d->laidOutWidth = w->Width, d->laidOutHeight = w->Height;
    KEL_LayoutObj(d->rootGroup, l, t, iw, ih, 0);
    KEL_Show(d->rootGroup);
    if (!d->transparency) ri->BackgroundDrawn = ri->StdImage0;
    KEL_Redraw(d->rootGroup, 0x805);
    ri->BackgroundDrawn = KEL_ImageHandle(-1);
    RegisterAppWindow(win, d, w);
    // The object may have left the tree while the window was closed, so it is looked up before it
    // becomes active again.
    if (d->rememberedActive && InTree(d, d->rememberedActive)) SetAttr(win, KELA_Window_ActiveObject, ULONG(d->rememberedActive));
    d->rememberedActive = nullptr;
    if (d->closeDelay) SetAttr(win, KELA_Window_CloseTimer, ULONG(-1));
}

// Strips this window's messages from the shared port and replies them.
void StripMessages(struct MsgPort *port, struct Window *w) {
    // The successor is read before the message is removed and replied, because the node is no
    // longer ours afterwards. Callers hold Forbid, so no new message can arrive between this and
    // the clearing of UserPort.
    if (!port) return;
    Node *n = port->mp_MsgList.lh_Head;
    while (Node *next = n->ln_Succ) {
        auto *m = reinterpret_cast<IntuiMessage *>(n);
        if (m->IDCMPWindow == w) {
            IExec->Remove(n);
            IExec->ReplyMsg(&m->ExecMessage);
        }
        n = next;
    }
}

} // namespace

namespace kel::window {

// Runs the opening as stages, each of which undoes exactly the earlier ones when it fails, and
// returns true only with the window open and drawn. With reuse, that window's screen is taken and
// no lock is made.
bool OpenTheWindow(Object *win, struct Window *reuse) {
    WindowData *d = WinData(win);
    SetAttr(win, KELA_Window_Menustrip, Config(win, kMenuPositionItem));
    if (d->openPending) WindowBindMenus(win);
    d->baseEvents = kBaseEvents;
    bool locked = false;
    struct Screen *s = reuse ? reuse->WScreen : ChooseScreen(win, d, &locked);
    if (!s) {
        d->screen = nullptr;
        return false;
    }
    NoteToolkitScreen(d, s);
    d->screen = s;
    d->lockedScreen = locked;
    // Every pass builds the render info, scrollers and setup from the start, because a fallback
    // changes the settings they depend on.
    for (int level = 0;; level++) {
        d->ri = KELP_GetRenderInfo(s, win);
        if (!d->ri) { // F1
            UndoOpening(d, true);
            return false;
        }
        memcpy(&d->riCopy, d->ri, KEL_RENDERINFO_HEADSIZE);
        // The copied head still points at the original, so its self pointer is set to the copy.
        d->riCopy.Self = &d->riCopy;
        d->ri->WindowObject = win;
        MakeScrollers(d);
        if (!kel::DoMethod(win, KELM_Window_Setup)) { // F2
            UndoOpening(d, true);
            return false;
        }
        if (!d->borderless && d->contents)
            SetAttr(d->contents, KELA_Area_Frame, d->altFrame ? kAltContentsFrame : kContentsFrame);
        if (!KELP_Setup(d->rootGroup, d->ri)) { // F3
            // The tree's own setup failed, so only the window's setup is undone here; the later
            // failures clean up both, the tree first.
            kel::DoMethod(win, KELM_Window_Cleanup);
            UndoOpening(d, true);
            return false;
        }
        KEL_MinMax mm;
        if (!CalcMinMax(win, &mm, nullptr)) { // F4: smaller settings, then again
            KELP_Cleanup(d->rootGroup);
            kel::DoMethod(win, KELM_Window_Cleanup);
            // The screen is kept for the next try and released only on the last one. A failure at
            // level 5 still applies level 5 and goes round again; one at level 6 returns false.
            UndoOpening(d, level > kLastLevel);
            if (level > kLastLevel) return false;
            ApplyFallback(win, level);
            continue;
        }
        struct Window *w = SystemWindowFor(win, d, mm, reuse);
        if (!w) { // F5
            KELP_Cleanup(d->rootGroup);
            kel::DoMethod(win, KELM_Window_Cleanup);
            UndoOpening(d, true);
            return false;
        }
        Finish(win, d, w);
        return true;
    }
}

// With keep, the system window stays open and is passed to the caller, still with its port;
// otherwise it is closed here. The object's own resources are released either way.
bool CloseTheWindow(Object *win, struct Window **keep) {
    WindowData *d = WinData(win);
    if (d->closeHandle) ToApplication(win, KELM_Application_UnpushMethod, 0, d->closeHandle, 0);
    d->closeHandle = 0;
    struct Window *w = d->ri ? d->ri->Window : nullptr;
    FreePlatformMenus(d, w);
    // Remembered before it is cleared, so that Finish can activate it at the next opening.
    if (d->activeObject) {
        d->rememberedActive = d->activeObject;
        SetAttr(win, KELA_Window_ActiveObject, 0);
    }
    SaveWindowInfo(win);
    KEL_Hide(d->rootGroup);
    KELP_Cleanup(d->rootGroup);
    kel::DoMethod(win, KELM_Window_Cleanup);
    if (d->winborder) KEL_DisposeObject(d->winborder);
    d->winborder = nullptr;
    // Needs the window still open: it ends the requester and restores the limits. sleepCount is
    // left as it is.
    if (d->sleep) UnblockWindow(d);
    if (d->appWindow) {
        d->desktopIface->RemoveAppWindow(d->appWindow);
        IExec->DropInterface(reinterpret_cast<Interface *>(d->desktopIface));
        IExec->CloseLibrary(d->desktopBase);
        d->appWindow = nullptr, d->desktopIface = nullptr, d->desktopBase = nullptr;
    }
    for (Gadget **g : {&d->popupGadget, &d->sizingGadget, &d->draggingGadget}) {
        if (!*g) continue;
        // The gadget must leave the window's list before its memory is freed.
        if (w) IIntuition->RemoveGList(w, *g, 1);
        IExec->FreeVec(*g);
        *g = nullptr;
    }
    if (w && keep) {
        *keep = w;
    } else if (w) {
        // Under Forbid the messages are stripped and UserPort is cleared before ModifyIDCMP, which
        // would otherwise delete the port that other windows share.
        IExec->Forbid();
        StripMessages(w->UserPort, w);
        w->UserPort = nullptr;
        IIntuition->ModifyIDCMP(w, 0);
        IIntuition->CloseWindow(w);
        IExec->Permit();
        // Keeps UndoOpening from removing gadgets from a window that is gone. A window that is
        // kept stays noted here, so its scroller gadgets are taken off.
        d->ri->Window = nullptr;
    }
    d->mouseObject = nullptr;
    d->helpObject = d->lastBubbleObject = nullptr;
    UndoOpening(d, true);
    return true;
}

void UnblockWindow(WindowData *d) {
    WindowSleepRecord *r = d->sleep;
    d->sleep = nullptr;
    if (!r) return;
    struct Window *w = r->window;
    IIntuition->SetWindowPointer(w, TAG_DONE);
    if (r->requested) IIntuition->EndRequest(&r->requester, w);
    IIntuition->WindowLimits(w, r->minWidth, r->minHeight, r->maxWidth, r->maxHeight);
    IExec->FreeVec(r);
}

// Counts a sleep request; while open the sleep record follows the count.
void SleepSet(Object *win, bool sleep, bool keepTracking) {
    WindowData *d = WinData(win);
    struct Window *w = d->ri ? d->ri->Window : nullptr;
    if (!w) {
        if (!sleep && d->sleepCount > 0) d->sleepCount--;
        return;
    }
    d->sleepKeepTracking = keepTracking;
    if (sleep) {
        // Requests nest: going from 0 to 1 blocks the window, from 1 to 2 only counts.
        if (d->sleepCount++ > 0) return;
        if (d->activeObject) {
            d->rememberedActive = d->activeObject;
            SetAttr(win, KELA_Window_ActiveObject, 0);
        }
        d->sleep = BlockWindow(w, true);
        return;
    }
    // Only the step from 1 to 0 wakes the window; a wake at 0 is ignored, so the count does not go
    // negative.
    if (d->sleepCount <= 0 || --d->sleepCount > 0) return;
    UnblockWindow(d);
    if (d->rememberedActive && InTree(d, d->rememberedActive)) {
        SetAttr(win, KELA_Window_ActiveObject, ULONG(d->rememberedActive));
        d->rememberedActive = nullptr;
    }
}

ULONG ToFront(Object *win, ULONG method) {
    WindowData *d = WinData(win);
    struct Window *w = d->ri ? d->ri->Window : nullptr;
    if (!w) return 0;
    switch (method) {
    case KELM_Window_ToFront: IIntuition->WindowToFront(w); break;
    case KELM_Window_ToBack: IIntuition->WindowToBack(w); break;
    case KELM_Window_ScreenToFront: IIntuition->ScreenToFront(w->WScreen); break;
    case KELM_Window_ScreenToBack: IIntuition->ScreenToBack(w->WScreen); break;
    }
    return 0;
}

ULONG Snapshot(Object *win, ULONG flags) {
    WindowData *d = WinData(win);
    // Without an id there is nothing to file the geometry under.
    if (!d->rememberGeometry || !d->id) return 0;
    ToApplication(win, KELM_Application_SnapshotWindow, 0, d->id, flags);
    ToApplication(win, KELM_Application_SnapshotWindow, ULONG(-1), d->id, flags);
    return 0;
}

ULONG CheckRefresh(Object *win) {
    WindowData *d = WinData(win);
    // When KEL_BeginRefresh answers 0 there must be no KEL_EndRefresh either, so the method leaves
    // at once.
    if (!d->ri || !d->ri->Window || !KEL_BeginRefresh(d->ri, 0)) return 0;
    struct Window *w = d->ri->Window;
    // The background goes first, since the redraw paints over it, and it is noted as drawn only
    // for the length of that redraw.
    if (d->refreshBackground) {
        LONG l, t, iw, ih;
        InnerBox(w, &l, &t, &iw, &ih);
        KELP_DrawImage(d->ri, d->ri->StdImage0, l, t, iw, ih, 0x10000000, l, t, iw, ih);
        d->ri->BackgroundDrawn = d->ri->StdImage0;
    }
    KEL_Redraw(d->rootGroup, 0x805);
    if (d->refreshBackground) d->ri->BackgroundDrawn = KEL_ImageHandle(-1);
    KEL_EndRefresh(d->ri, 0);
    return 0;
}

ULONG HandOver(Object *win, Object *target) {
    WindowData *d = WinData(win);
    if (!d->ri || !target) return 0;
    // The target must be of the window class or a subclass before WinData may be read from it, and
    // must not be open itself. These tests come before the closing, so a refusal leaves win
    // untouched.
    bool isWindow = false;
    for (KELP_Class *c = OCLASS(target); c && !isWindow; c = c->cl_Super) isWindow = c == WindowClass;
    if (!isWindow || WinData(target)->ri) return 0;
    struct Window *w = nullptr;
    CloseTheWindow(win, &w);
    if (!w) return 0;
    if (!OpenTheWindow(target, w)) {
        // The target could not take it: the system window is closed after all.
        IExec->Forbid();
        StripMessages(w->UserPort, w);
        w->UserPort = nullptr;
        IIntuition->ModifyIDCMP(w, 0);
        IIntuition->CloseWindow(w);
        IExec->Permit();
    }
    return 1;
}

} // namespace kel::window
