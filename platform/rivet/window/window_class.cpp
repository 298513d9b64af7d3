// "window.class": a window whose contents are a layout. It opens at the layout's nominal
// size (or the inner size asked, never below the minimum; a layout whose minimum the screen
// cannot hold does not open), keeps the layout's minimum as
// the window's, lays the layout out again when the window changes size, puts the gadgets
// the layout shows into the window's gadget list (so the window system's own input path
// drives them), and turns the window's messages into events. Keys marked in labels work
// their gadgets; Tab moves into the fields of the tab cycle. Iconified, the window is an
// app icon of the desktop.
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <classes/window.h>
#include <gadgets/layout.h>
#include <images/bitmap.h>
#include <interfaces/quarn.h>
#include <interfaces/icon.h>
#include <interfaces/exec.h>
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <devices/rawkeycodes.h>
#include <tavro/tagwalk.h>
#include <algorithm>
#include <vector>

extern struct ExecIFace *IExec;

namespace tavro::rivet {
namespace {

constexpr LONG kMargin = 4;              // between the window's borders and its layout
constexpr UWORD kIconifyID = 0xFFFE;     // the iconify gadget's own ID
constexpr ULONG kOwnIDCMP = IDCMP_CLOSEWINDOW | IDCMP_GADGETUP | IDCMP_MENUPICK | IDCMP_NEWSIZE | IDCMP_RAWKEY |
                            IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW | IDCMP_IDCMPUPDATE | IDCMP_REFRESHWINDOW |
                            IDCMP_CHANGEWINDOW;

struct WindowData {
    std::vector<TagItem> *windowTags; // WA_ tags for the window, latest value of each
    Object *layout;
    Window *window;
    Screen *screen;
    Menu *menu;
    ULONG position;
    Hook *idcmpHook, *inputHook;
    ULONG hookBits;
    MsgPort *appPort, *ownAppPort;
    BOOL appWindow, iconifyGadget, gadgetHelp, busy, rethink, iconified;
    APTR appWindowHandle, appIconHandle;
    DiskObject *icon, *defaultIcon;
    const char *iconTitle;
    const HintInfo *hints;
    const char *hintShown;
    ULONG userData, charSet;
    std::vector<Gadget *> *added;   // the layout's gadgets now in the window
    Gadget *iconify;
    Object *iconifyImage;
    const char *backFillName;
    Object *backFill;      // the picture tiled behind the layout, read for the screen shown on
    Library *bitmapBase;
    Library *quarnBase, *iconBase;
    QuarnIFace *quarn;
    IconIFace *iconLib;
};

LONG Add(LONG a, LONG b) { return std::min<LONG>(kNoLimit, a + b); }

bool IsWindowTag(ULONG tag) { return tag >= WA_Dummy && tag < WA_Dummy + 0x100; }

void KeepWindowTag(WindowData *d, const TagItem &t) {
    for (TagItem &k : *d->windowTags)
        if (k.ti_Tag == t.ti_Tag) {
            k.ti_Data = t.ti_Data;
            return;
        }
    d->windowTags->push_back(t);
}

ULONG WindowTag(WindowData *d, ULONG tag, ULONG def) {
    for (TagItem &k : *d->windowTags)
        if (k.ti_Tag == tag) return k.ti_Data;
    return def;
}

void SetBusy(WindowData *d) {
    if (d->window) IIntuition->SetWindowPointer(d->window, WA_BusyPointer, d->busy, TAG_DONE);
}

void Set(Object *self, WindowData *d, const TagItem *tags) {
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case WINDOW_Layout:
            if (d->layout && d->layout != reinterpret_cast<Object *>(v)) IIntuition->DisposeObject(d->layout);
            d->layout = reinterpret_cast<Object *>(v);
            if (d->layout) IIntuition->SetAttrs(d->layout, LAYOUT_WindowObject, self, TAG_DONE);
            d->rethink = TRUE;
            break;
        case WINDOW_MenuStrip:
            d->menu = reinterpret_cast<Menu *>(v);
            if (d->window) {
                IIntuition->ClearMenuStrip(d->window);
                if (d->menu) IIntuition->SetMenuStrip(d->window, d->menu);
            }
            break;
        case WINDOW_Position: d->position = v; break;
        case WINDOW_IDCMPHook: d->idcmpHook = reinterpret_cast<Hook *>(v); break;
        case WINDOW_IDCMPHookBits: d->hookBits = v; break;
        case WINDOW_InputHook: d->inputHook = reinterpret_cast<Hook *>(v); break;
        case WINDOW_AppPort: d->appPort = reinterpret_cast<MsgPort *>(v); break;
        case WINDOW_AppWindow: d->appWindow = v != 0; break;
        case WINDOW_IconifyGadget: d->iconifyGadget = v != 0; break;
        case WINDOW_Icon: d->icon = reinterpret_cast<DiskObject *>(v); break;
        case WINDOW_IconTitle: d->iconTitle = reinterpret_cast<const char *>(v); break;
        case WINDOW_HintInfo: d->hints = reinterpret_cast<const HintInfo *>(v); break;
        case WINDOW_GadgetHelp:
            d->gadgetHelp = v != 0;
            if (!d->gadgetHelp) d->hintShown = nullptr;
            break;
        case WINDOW_UserData: d->userData = v; break;
        case WINDOW_CharSet: d->charSet = v; break;
        case WINDOW_Rethink: d->rethink = v != 0; break;
        case WINDOW_BackFillName:
            d->backFillName = reinterpret_cast<const char *>(v);
            if (d->backFill) IIntuition->DisposeObject(d->backFill);
            d->backFill = nullptr;
            break;
        case WA_BusyPointer:
            d->busy = v != 0;
            SetBusy(d);
            break;
        case WA_Title:
            KeepWindowTag(d, *t);
            if (d->window) IIntuition->SetWindowTitles(d->window, reinterpret_cast<CONST_STRPTR>(v), reinterpret_cast<CONST_STRPTR>(~0UL));
            break;
        case WA_CustomScreen: d->screen = reinterpret_cast<Screen *>(v); break;
        case WA_PubScreen: d->screen = reinterpret_cast<Screen *>(v); break;
        default:
            if (IsWindowTag(t->ti_Tag)) KeepWindowTag(d, *t);
            break;
        }
    }
}

// ---- the layout's gadgets in the window ----

void RemoveGadgets(WindowData *d) {
    if (!d->window) {
        d->added->clear();
        return;
    }
    for (Gadget *g : *d->added) IIntuition->RemoveGList(d->window, g, 1);
    d->added->clear();
}

void AddGadgets(WindowData *d) {
    if (!d->layout || !d->window) return;
    rvmGadgets msg{RVM_GADGETS, [](Gadget *g, void *data) { static_cast<std::vector<Gadget *> *>(data)->push_back(g); },
                   d->added};
    IIntuition->DoMethodA(d->layout, reinterpret_cast<Msg>(&msg));
    for (Gadget *g : *d->added) IIntuition->AddGList(d->window, g, ~0UL, 1, nullptr);
}

RastPort *ScreenPort(WindowData *d) { return d->window ? d->window->RPort : d->screen ? &d->screen->RastPort : nullptr; }

Sizes LayoutSizes(WindowData *d) {
    Sizes s{0, 0, 0, 0, kNoLimit, kNoLimit};
    if (!d->layout) return s;
    RastPort *rp = ScreenPort(d);
    LONG *w[] = {&s.minW, &s.nomW, &s.maxW}, *h[] = {&s.minH, &s.nomH, &s.maxH};
    for (LONG which = GDOMAIN_MINIMUM; which <= GDOMAIN_MAXIMUM; which++) {
        gpDomain msg{GM_DOMAIN, nullptr, rp, which, {0, 0, 0, 0}, nullptr};
        IIntuition->DoMethodA(d->layout, reinterpret_cast<Msg>(&msg));
        *w[which] = msg.gpd_Domain.Width + 2 * kMargin;
        *h[which] = msg.gpd_Domain.Height + 2 * kMargin;
    }
    return s;
}

void LayOut(WindowData *d) {
    Window *w = d->window;
    if (!w || !d->layout) return;
    Gadget *root = reinterpret_cast<Gadget *>(d->layout);
    root->LeftEdge = WORD(w->BorderLeft + kMargin);
    root->TopEdge = WORD(w->BorderTop + kMargin);
    root->Width = WORD(std::max<LONG>(0, w->Width - w->BorderLeft - w->BorderRight - 2 * kMargin));
    root->Height = WORD(std::max<LONG>(0, w->Height - w->BorderTop - w->BorderBottom - 2 * kMargin));
    gpLayout msg{GM_LAYOUT, nullptr, 0};
    IIntuition->DoGadgetMethodA(root, w, nullptr, reinterpret_cast<Msg>(&msg));
}

// The backdrop picture, read through bitmap.image (opened by name) for the window's screen;
// a picture that cannot be read leaves the plain background.
Image *BackFill(WindowData *d) {
    if (!d->backFillName) return nullptr;
    if (!d->backFill) {
        if (!d->bitmapBase) d->bitmapBase = IExec->OpenLibrary("images/bitmap.image", 44);
        if (!d->bitmapBase) return nullptr;
        d->backFill = static_cast<Object *>(IIntuition->NewObject(nullptr, BITMAPCLASS, BITMAP_SourceFile, d->backFillName,
                                                                  BITMAP_Screen, d->window->WScreen, TAG_DONE));
    }
    Image *im = static_cast<Image *>(static_cast<APTR>(d->backFill));
    return im && im->Width > 0 && im->Height > 0 ? im : nullptr;
}

// Tiles of the picture over the inner area, the last ones cut at its edges.
void DrawBackFill(Window *w, Image *im) {
    const LONG width = im->Width, height = im->Height;
    const LONG right = w->Width - w->BorderRight, bottom = w->Height - w->BorderBottom;
    for (LONG y = w->BorderTop; y < bottom; y += height) {
        for (LONG x = w->BorderLeft; x < right; x += width) {
            im->LeftEdge = 0, im->TopEdge = 0;
            im->Width = WORD(std::min(width, right - x));
            im->Height = WORD(std::min(height, bottom - y));
            IIntuition->DrawImageState(w->RPort, im, x, y, IDS_NORMAL, nullptr);
        }
    }
    im->Width = WORD(width), im->Height = WORD(height);
}

void Draw(WindowData *d) {
    Window *w = d->window;
    if (!w) return;
    RastPort *rp = w->RPort;
    IGraphics->SetAPen(rp, 0);
    IGraphics->SetDrMd(rp, JAM1);
    IGraphics->FillRastRect(rp, w->BorderLeft, w->BorderTop, WORD(w->Width - w->BorderRight - 1),
                            WORD(w->Height - w->BorderBottom - 1));
    if (Image *picture = BackFill(d)) DrawBackFill(w, picture);
    if (!d->layout) return;
    gpRender msg{GM_RENDER, nullptr, rp, GREDRAW_REDRAW};
    IIntuition->DoGadgetMethodA(reinterpret_cast<Gadget *>(d->layout), w, nullptr, reinterpret_cast<Msg>(&msg));
    IIntuition->RefreshWindowFrame(w);
}

// The window's limits follow the layout's minimum; a window smaller than that grows.
void FitLimits(WindowData *d) {
    Window *w = d->window;
    const Sizes s = LayoutSizes(d);
    const LONG bw = w->BorderLeft + w->BorderRight, bh = w->BorderTop + w->BorderBottom;
    const LONG minW = std::min<LONG>(s.minW + bw, w->WScreen->Width), minH = std::min<LONG>(s.minH + bh, w->WScreen->Height);
    const LONG maxW = std::min<LONG>(Add(s.maxW, bw), w->WScreen->Width), maxH = std::min<LONG>(Add(s.maxH, bh), w->WScreen->Height);
    IIntuition->WindowLimits(w, WORD(minW), WORD(minH), WORD(std::max(maxW, minW)), WORD(std::max(maxH, minH)));
    if (w->Width < minW || w->Height < minH) {
        const LONG nw = std::max<LONG>(w->Width, minW), nh = std::max<LONG>(w->Height, minH);
        const LONG left = std::min<LONG>(w->LeftEdge, w->WScreen->Width - nw), top = std::min<LONG>(w->TopEdge, w->WScreen->Height - nh);
        IIntuition->ChangeWindowBox(w, WORD(std::max<LONG>(0, left)), WORD(std::max<LONG>(0, top)), WORD(nw), WORD(nh));
    }
}

void Rethink(WindowData *d) {
    d->rethink = FALSE;
    if (!d->window) return;
    RemoveGadgets(d);
    if (d->layout) IIntuition->DoMethod(d->layout, WM_RETHINK);
    AddGadgets(d);
    FitLimits(d);
    LayOut(d);
    Draw(d);
}

// ---- opening and closing ----

void AddIconify(WindowData *d) {
    if (!d->iconifyGadget || d->iconify) return;
    Window *w = d->window;
    // The screen's own draw info, valid while the screen is open.
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(w->WScreen);
    d->iconifyImage = static_cast<Object *>(IIntuition->NewObject(nullptr, SYSICLASS, SYSIA_Which, ICONIFYIMAGE,
                                                                  SYSIA_DrawInfo, dri, TAG_DONE));
    IIntuition->FreeScreenDrawInfo(w->WScreen, dri);
    const LONG width = d->iconifyImage ? static_cast<Image *>(static_cast<APTR>(d->iconifyImage))->Width : 18;
    // Left of the depth and zoom gadgets, in the title bar.
    LONG right = 0;
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
        if ((g->GadgetType & GTYP_SYSGADGET) && (g->Flags & GFLG_RELRIGHT) && (g->Activation & GACT_TOPBORDER))
            right = std::max<LONG>(right, -g->LeftEdge + 1);
    d->iconify = static_cast<Gadget *>(IIntuition->NewObject(
        nullptr, BUTTONGCLASS, GA_RelRight, -(right + width - 1), GA_Top, 0, GA_Width, width, GA_Height, w->BorderTop,
        GA_TopBorder, TRUE, GA_RelVerify, TRUE, GA_ID, kIconifyID, GA_Image, d->iconifyImage, TAG_DONE));
    if (d->iconify) {
        IIntuition->AddGList(w, d->iconify, 0, 1, nullptr);
        IIntuition->RefreshGList(d->iconify, w, nullptr, 1);
    }
}

void RemoveIconify(WindowData *d) {
    if (d->iconify) {
        IIntuition->RemoveGList(d->window, d->iconify, 1);
        IIntuition->DisposeObject(d->iconify);
    }
    if (d->iconifyImage) IIntuition->DisposeObject(d->iconifyImage);
    d->iconify = nullptr;
    d->iconifyImage = nullptr;
}

bool OpenQuarn(WindowData *d) {
    if (d->quarn) return true;
    d->quarnBase = IExec->OpenLibrary("quarn.library", 0);
    if (d->quarnBase) d->quarn = reinterpret_cast<QuarnIFace *>(IExec->GetInterface(d->quarnBase, "main", 1, nullptr));
    if (!d->quarn && d->quarnBase) {
        IExec->CloseLibrary(d->quarnBase);
        d->quarnBase = nullptr;
    }
    return d->quarn != nullptr;
}

LONG Centre(LONG room, LONG size) { return std::max<LONG>(0, (room - size) / 2); }

Window *Open(Object *self, WindowData *d) {
    if (d->window) return d->window;
    if (d->appIconHandle && d->quarn) {
        d->quarn->RemoveAppIcon(static_cast<AppIcon *>(d->appIconHandle));
        d->appIconHandle = nullptr;
    }
    d->iconified = FALSE;
    Screen *screen = d->screen;
    Screen *locked = nullptr;
    if (!screen) screen = locked = IIntuition->LockPubScreen(nullptr);
    if (!screen) return nullptr;
    const LONG bw = screen->WBorLeft + screen->WBorRight;
    const LONG bh = screen->WBorTop + (screen->Font ? screen->Font->ta_YSize : 8) + 1 + screen->WBorBottom;
    Screen *saved = d->screen;
    d->screen = screen;
    const Sizes s = LayoutSizes(d);
    d->screen = saved;
    // A layout whose minimum the screen cannot hold would be laid out over itself.
    if (s.minW + bw > screen->Width || s.minH + bh > screen->Height) {
        IExec->DebugPrintF("window.class: the layout needs %ld x %ld, more than the screen's %ld x %ld\n",
                           long(s.minW + bw), long(s.minH + bh), long(screen->Width), long(screen->Height));
        if (locked) IIntuition->UnlockPubScreen(nullptr, locked);
        return nullptr;
    }
    // The inner size asked, never below the layout's minimum; the nominal size otherwise.
    LONG innerW = LONG(WindowTag(d, WA_InnerWidth, ULONG(s.nomW))), innerH = LONG(WindowTag(d, WA_InnerHeight, ULONG(s.nomH)));
    if (WindowTag(d, WA_Width, 0)) innerW = LONG(WindowTag(d, WA_Width, 0)) - bw;
    if (WindowTag(d, WA_Height, 0)) innerH = LONG(WindowTag(d, WA_Height, 0)) - bh;
    innerW = std::min<LONG>(std::max(innerW, s.minW), screen->Width - bw);
    innerH = std::min<LONG>(std::max(innerH, s.minH), screen->Height - bh);
    const LONG outerW = innerW + bw, outerH = innerH + bh;
    LONG left = LONG(WindowTag(d, WA_Left, ~0UL)), top = LONG(WindowTag(d, WA_Top, ~0UL));
    switch (d->position) {
    case WPOS_CENTERSCREEN:
    case WPOS_CENTERWINDOW:
        left = Centre(screen->Width, outerW);
        top = Centre(screen->Height, outerH);
        break;
    case WPOS_CENTERMOUSE:
        left = std::clamp<LONG>(screen->MouseX - outerW / 2, 0, std::max<LONG>(0, screen->Width - outerW));
        top = std::clamp<LONG>(screen->MouseY - outerH / 2, 0, std::max<LONG>(0, screen->Height - outerH));
        break;
    case WPOS_TOPLEFT: left = 0, top = screen->BarHeight + 1; break;
    default: break;
    }
    if (left == -1) left = 0;
    if (top == -1) top = screen->BarHeight + 1;
    std::vector<TagItem> tags;
    for (const TagItem &t : *d->windowTags) {
        switch (t.ti_Tag) {
        case WA_Left: case WA_Top: case WA_Width: case WA_Height: case WA_InnerWidth: case WA_InnerHeight: case WA_IDCMP: break;
        default: tags.push_back(t);
        }
    }
    const ULONG idcmp = kOwnIDCMP | ULONG(WindowTag(d, WA_IDCMP, 0)) | (d->gadgetHelp ? IDCMP_MOUSEMOVE : 0);
    tags.push_back({WA_Left, ULONG(std::max<LONG>(0, left))});
    tags.push_back({WA_Top, ULONG(std::max<LONG>(0, top))});
    tags.push_back({WA_InnerWidth, ULONG(innerW)});
    tags.push_back({WA_InnerHeight, ULONG(innerH)});
    tags.push_back({WA_CustomScreen, reinterpret_cast<ULONG>(screen)});
    tags.push_back({WA_IDCMP, idcmp});
    tags.push_back({WA_ReportMouse, ULONG(d->gadgetHelp ? TRUE : FALSE)});
    tags.push_back({WA_NewLookMenus, TRUE});
    tags.push_back({TAG_DONE, 0});
    d->window = IIntuition->OpenWindowTagList(nullptr, tags.data());
    if (locked) IIntuition->UnlockPubScreen(nullptr, locked);
    if (!d->window) return nullptr;
    if (d->menu) IIntuition->SetMenuStrip(d->window, d->menu);
    AddIconify(d);
    if (d->busy) SetBusy(d);
    if (d->appWindow && d->appPort && OpenQuarn(d))
        d->appWindowHandle = d->quarn->AddAppWindowA(0, d->userData, d->window, d->appPort, nullptr);
    (void)self;
    Rethink(d);
    return d->window;
}

void Close(WindowData *d) {
    if (!d->window) return;
    if (d->appWindowHandle && d->quarn) d->quarn->RemoveAppWindow(static_cast<AppWindow *>(d->appWindowHandle));
    d->appWindowHandle = nullptr;
    RemoveGadgets(d);
    RemoveIconify(d);
    if (d->menu) IIntuition->ClearMenuStrip(d->window);
    // The backdrop was mapped to this window's screen.
    if (d->backFill) IIntuition->DisposeObject(d->backFill);
    d->backFill = nullptr;
    IIntuition->CloseWindow(d->window);
    d->window = nullptr;
    d->hintShown = nullptr;
}

// Iconified, the window is an app icon: a double click on it answers WMHI_UNICONIFY (or
// reaches the program's app port when it has one).
bool Iconify(WindowData *d) {
    if (d->iconified) return true;
    if (!OpenQuarn(d)) return false;
    if (!d->appPort && !d->ownAppPort) d->ownAppPort = IExec->CreateMsgPort();
    MsgPort *port = d->appPort ? d->appPort : d->ownAppPort;
    if (!port) return false;
    DiskObject *icon = d->icon;
    if (!icon) {
        if (!d->iconLib) {
            d->iconBase = IExec->OpenLibrary("icon.library", 0);
            if (d->iconBase) d->iconLib = reinterpret_cast<IconIFace *>(IExec->GetInterface(d->iconBase, "main", 1, nullptr));
        }
        if (d->iconLib && !d->defaultIcon) d->defaultIcon = d->iconLib->GetDefDiskObject(WBTOOL);
        icon = d->defaultIcon;
    }
    const char *title = d->iconTitle ? d->iconTitle : reinterpret_cast<const char *>(WindowTag(d, WA_Title, 0));
    d->appIconHandle = d->quarn->AddAppIconA(0, d->userData, reinterpret_cast<CONST_STRPTR>(title ? title : ""), port, 0, icon, nullptr);
    if (!d->appIconHandle) return false;
    Close(d);
    d->iconified = TRUE;
    return true;
}

// ---- events ----

// A key marked in a label works its gadget.
ULONG KeyEvent(WindowData *d, UWORD qualifier, const InputEvent *ie, WORD *code) {
    const char c = KeyCharacter(ie);
    if (!c || (qualifier & (IEQUALIFIER_LCOMMAND | IEQUALIFIER_RCOMMAND))) return 0;
    UWORD out = 0;
    rvmKey key{RVM_KEY, ULONG((c >= 'A' && c <= 'Z') ? c + 32 : (unsigned char)c), qualifier, &out};
    for (Gadget *g : *d->added) {
        if (g->Flags & GFLG_DISABLED) continue;
        const ULONG r = IIntuition->DoMethodA(reinterpret_cast<Object *>(g), reinterpret_cast<Msg>(&key));
        if (!r) continue;
        IIntuition->RefreshGList(g, d->window, nullptr, 1);
        if (r == RVKEY_VERIFY && (g->Activation & GACT_RELVERIFY)) {
            if (code) *code = WORD(out);
            return WMHI_GADGETUP | g->GadgetID;
        }
        return WMHI_IGNORE;
    }
    return 0;
}

// Tab with no field active moves into the first field of the tab cycle.
bool TabInto(WindowData *d, bool backwards) {
    Gadget *pick = nullptr;
    for (Gadget *g : *d->added) {
        if (!(g->Flags & GFLG_TABCYCLE) || (g->Flags & GFLG_DISABLED)) continue;
        pick = g;
        if (!backwards) break;
    }
    return pick && IIntuition->ActivateGadget(pick, d->window, nullptr);
}

// The hint of the gadget under the pointer: its own (a list's row), else the table's.
const char *HintAt(WindowData *d, WORD x, WORD y) {
    for (Gadget *g : *d->added) {
        if (x < g->LeftEdge || y < g->TopEdge || x >= g->LeftEdge + g->Width || y >= g->TopEdge + g->Height) continue;
        const char *own = nullptr;
        rvmHint ask{RVM_HINT, x - g->LeftEdge, y - g->TopEdge, &own, d->window->RPort};
        if (IIntuition->DoMethodA(reinterpret_cast<Object *>(g), reinterpret_cast<Msg>(&ask)) && own) return own;
        if (!d->hints) return nullptr;
        for (const HintInfo *h = d->hints; h->hi_GadgetID != -1; h++)
            if (UWORD(h->hi_GadgetID) == g->GadgetID) return h->hi_Text;
        return nullptr;
    }
    return nullptr;
}

ULONG HandleAppIcon(WindowData *d) {
    if (!d->ownAppPort) return WMHI_LASTMSG;
    ULONG result = WMHI_LASTMSG;
    while (Message *m = IExec->GetMsg(d->ownAppPort)) {
        if (reinterpret_cast<AppMessage *>(m)->am_Type == AMTYPE_APPICON) result = WMHI_UNICONIFY;
        IExec->ReplyMsg(m);
    }
    return result;
}

ULONG HandleInput(Object *self, WindowData *d, WORD *code) {
    if (d->iconified) return HandleAppIcon(d);
    if (!d->window) return WMHI_LASTMSG;
    if (d->rethink) Rethink(d);
    MsgPort *port = d->window->UserPort;
    while (port) {
        auto *im = reinterpret_cast<IntuiMessage *>(IExec->GetMsg(port));
        if (!im) break;
        if (d->inputHook) CallHook(d->inputHook, self, im);
        if (d->idcmpHook && (im->Class & d->hookBits)) CallHook(d->idcmpHook, self, im);
        ULONG result = WMHI_IGNORE;
        const UWORD msgCode = im->Code;
        switch (im->Class) {
        case IDCMP_CLOSEWINDOW: result = WMHI_CLOSEWINDOW; break;
        case IDCMP_GADGETUP: {
            auto *g = static_cast<Gadget *>(im->IAddress);
            if (g && g == d->iconify) result = WMHI_ICONIFY;
            else if (g) result = WMHI_GADGETUP | g->GadgetID;
            if (code) *code = WORD(msgCode);
            break;
        }
        case IDCMP_MENUPICK: result = WMHI_MENUPICK | msgCode; break;
        case IDCMP_NEWSIZE:
            LayOut(d);
            Draw(d);
            result = WMHI_NEWSIZE;
            break;
        case IDCMP_CHANGEWINDOW: result = WMHI_CHANGEWINDOW; break;
        case IDCMP_ACTIVEWINDOW: result = WMHI_ACTIVE; break;
        case IDCMP_INACTIVEWINDOW: result = WMHI_INACTIVE; break;
        case IDCMP_INTUITICKS: result = WMHI_INTUITICK; break;
        case IDCMP_MOUSEBUTTONS: result = WMHI_MOUSEBUTTONS | msgCode; break;
        case IDCMP_MOUSEMOVE:
            if (d->gadgetHelp) d->hintShown = HintAt(d, im->MouseX, im->MouseY);
            if (WindowTag(d, WA_IDCMP, 0) & IDCMP_MOUSEMOVE) result = WMHI_MOUSEMOVE;
            break;
        case IDCMP_REFRESHWINDOW:
            IIntuition->BeginRefresh(d->window);
            Draw(d);
            IIntuition->EndRefresh(d->window, TRUE);
            break;
        case IDCMP_RAWKEY: {
            InputEvent ie{};
            ie.ie_Class = IECLASS_RAWKEY;
            ie.ie_Code = msgCode;
            ie.ie_Qualifier = im->Qualifier;
            ie.ie_EventAddress = im->IAddress ? *static_cast<APTR *>(im->IAddress) : nullptr;
            if (msgCode == RAWKEY_TAB && TabInto(d, (im->Qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT)) != 0)) break;
            const ULONG key = (msgCode & IECODE_UP_PREFIX) ? 0 : KeyEvent(d, im->Qualifier, &ie, code);
            if (key) result = key;
            else if (WindowTag(d, WA_IDCMP, 0) & IDCMP_RAWKEY) {
                result = WMHI_RAWKEY | msgCode;
                if (code) *code = WORD(msgCode);
            }
            break;
        }
        default: break;
        }
        IExec->ReplyMsg(&im->ExecMessage);
        if (result != WMHI_IGNORE) return result;
        if (!d->window) break;
    }
    return WMHI_LASTMSG;
}

ULONG SignalsOf(WindowData *d) {
    if (d->iconified) return d->ownAppPort ? 1UL << d->ownAppPort->mp_SigBit : 0;
    if (d->window && d->window->UserPort) return 1UL << d->window->UserPort->mp_SigBit;
    return 0;
}

void FreeAll(WindowData *d) {
    Close(d);
    if (d->appIconHandle && d->quarn) d->quarn->RemoveAppIcon(static_cast<AppIcon *>(d->appIconHandle));
    if (d->ownAppPort) {
        while (Message *m = IExec->GetMsg(d->ownAppPort)) IExec->ReplyMsg(m);
        IExec->DeleteMsgPort(d->ownAppPort);
    }
    if (d->defaultIcon && d->iconLib) d->iconLib->FreeDiskObject(d->defaultIcon);
    if (d->iconLib) IExec->DropInterface(reinterpret_cast<Interface *>(d->iconLib));
    if (d->iconBase) IExec->CloseLibrary(d->iconBase);
    if (d->quarn) IExec->DropInterface(reinterpret_cast<Interface *>(d->quarn));
    if (d->quarnBase) IExec->CloseLibrary(d->quarnBase);
    if (d->layout) IIntuition->DisposeObject(d->layout);
    if (d->backFill) IIntuition->DisposeObject(d->backFill);
    if (d->bitmapBase) IExec->CloseLibrary(d->bitmapBase);
    delete d->windowTags;
    delete d->added;
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW: {
        APTR made = reinterpret_cast<APTR>(Super(cl, o, msg));
        if (!made) return 0;
        WindowData *d = DataOf<WindowData>(cl, made);
        d->windowTags = new (std::nothrow) std::vector<TagItem>;
        d->added = new (std::nothrow) std::vector<Gadget *>;
        if (!d->windowTags || !d->added) {
            IIntuition->DisposeObject(made);
            return 0;
        }
        Set(static_cast<Object *>(made), d, AttrsOf(msg));
        return reinterpret_cast<ULONG>(made);
    }
    case OM_DISPOSE:
        if (DataOf<WindowData>(cl, o)->windowTags) FreeAll(DataOf<WindowData>(cl, o));
        return Super(cl, o, msg);
    case OM_SET:
    case OM_UPDATE: Set(obj, DataOf<WindowData>(cl, o), AttrsOf(msg)); return Super(cl, o, msg);
    case OM_GET: {
        WindowData *d = DataOf<WindowData>(cl, o);
        switch (AttrOf(msg)) {
        case WINDOW_Window: Answer(msg, reinterpret_cast<ULONG>(d->window)); return 1;
        case WINDOW_SigMask: Answer(msg, SignalsOf(d)); return 1;
        case WINDOW_Layout: Answer(msg, reinterpret_cast<ULONG>(d->layout)); return 1;
        case WINDOW_UserData: Answer(msg, d->userData); return 1;
        case WINDOW_Iconified: Answer(msg, d->iconified); return 1;
        case WINDOW_AppIcon: Answer(msg, reinterpret_cast<ULONG>(d->appIconHandle)); return 1;
        case WINDOW_AppWindow: Answer(msg, reinterpret_cast<ULONG>(d->appWindowHandle)); return 1;
        case WINDOW_HintText: Answer(msg, reinterpret_cast<ULONG>(d->gadgetHelp ? d->hintShown : nullptr)); return 1;
        case WINDOW_MenuStrip: Answer(msg, reinterpret_cast<ULONG>(d->menu)); return 1;
        case WINDOW_AppPort: Answer(msg, reinterpret_cast<ULONG>(d->appPort)); return 1;
        case WA_BusyPointer: Answer(msg, d->busy); return 1;
        case WINDOW_Position: Answer(msg, d->position); return 1;
        default: return Super(cl, o, msg);
        }
    }
    case WM_OPEN: return reinterpret_cast<ULONG>(Open(obj, DataOf<WindowData>(cl, o)));
    case WM_CLOSE: Close(DataOf<WindowData>(cl, o)); return 1;
    case WM_ICONIFY: return Iconify(DataOf<WindowData>(cl, o)) ? 1 : 0;
    case WM_HANDLEINPUT: return HandleInput(obj, DataOf<WindowData>(cl, o), reinterpret_cast<wmHandle *>(msg)->wmh_Code);
    case WM_RETHINK: Rethink(DataOf<WindowData>(cl, o)); return 1;
    case WM_NEWPREFS: Rethink(DataOf<WindowData>(cl, o)); return 1;
    case WM_REMOVEGADGETS: {
        WindowData *d = DataOf<WindowData>(cl, o);
        RemoveGadgets(d);
        d->rethink = TRUE;
        return 1;
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeWindowClass() { return MakeRivetClass("window.class", ROOTCLASS, sizeof(WindowData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("window.class", "$VER: window.class 53.1 (27.12.2026)", tavro::rivet::MakeWindowClass)
