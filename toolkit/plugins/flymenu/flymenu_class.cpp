// Flymenu.kel: the toolkit's pop-up menu engine. An object shows a menu description as
// pop-up windows over a window; its open method runs the menu until it closes and answers
// the first chosen entry, and the next-result method hands out the rest.
#include "flymenu_private.h"
#include <kel/area.h>
#include <kel/attribute_table.h>
#include <kel/frame.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>
#include <interfaces/commodities.h>
#include <intuition/screens.h>
#include <cstring>

namespace flymenu {

// Runs a pop-up menu from start to finish inside a single method call. Open reads and obtains the
// look, takes over the window's input flags, builds the top level, runs the event loop and then
// undoes these steps before it answers. State for the run lives in FlymenuData; chosen entries
// reach it through the add-result method and can be read back after Open. The glyph strip, the
// commodities interface and the custom-object table are shared by all objects and set up when the
// library is first opened.
UBYTE *GlyphStrip = nullptr;
::CommoditiesIFace *ICommodities = nullptr;

namespace {

// OM_GET answers this number, while the class registration at the end spells out 101 again, so
// both have to change together.
constexpr ULONG kRevision = 101;
struct Library *CommoditiesBase = nullptr;

// Custom commodity objects and the menus they stand for.
struct CustomSlot {
    CxObj *object;
    FlymenuData *data;
};
// Room for eight menus at once. When no slot is free, RegisterCustom stores nothing and
// CustomOwner answers null for that object.
CustomSlot gCustoms[8];
// Guards gCustoms, which all Flymenu objects share. OpenLibraries initialises it along with the
// glyph strip.
SignalSemaphore gCustomsLock;

// The look's configuration items.
constexpr ULONG kFrameItem = 52, kBackgroundItem = 61, kFontItem = 200, kTextPenItem = 201, kSelectedBackgroundItem = 202,
                kSelectedFrameItem = 203, kSelectedTextPenItem = 204, kTitleStyleItem = 205, kDelayItem = 208,
                kShadowItem = 209;
constexpr ULONG kMenuIDCMP = 0x0848041C;

// IS entries are written from the tags of OM_NEW and OM_SET; the one G entry is only read, through
// OM_GET.
const kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Flymenu_Entries, FlymenuData, entries, Long, IS),
    KEL_ATTR(KELA_Flymenu_MinWidth, FlymenuData, minWidth, Word, IS),
    KEL_ATTR(KELA_Flymenu_MultiSelect, FlymenuData, multiSelect, UByte, IS),
    KEL_ATTR(KELA_Flymenu_Owner, FlymenuData, owner, Long, IS),
    KEL_ATTR(KELA_Flymenu_Left, FlymenuData, left, Word, IS),
    KEL_ATTR(KELA_Flymenu_AlignX, FlymenuData, alignX, UByte, IS),
    KEL_ATTR(KELA_Flymenu_Top, FlymenuData, top, Word, IS),
    KEL_ATTR(KELA_Flymenu_Active, FlymenuData, active, Word, IS),
    KEL_ATTR(KELA_Flymenu_AlignY, FlymenuData, alignY, UByte, IS),
    KEL_ATTR(KELA_Flymenu_Mode, FlymenuData, mode, UByte, IS),
    KEL_ATTR(KELA_Flymenu_Application, FlymenuData, application, Long, IS),
    KEL_ATTR(KELA_Flymenu_ShadowSize, FlymenuData, shadowSize, Word, IS),
    KEL_ATTR(KELA_Flymenu_ReleaseMode, FlymenuData, releaseMode, Word, IS),
    KEL_ATTR(KELA_Flymenu_HelpRequested, FlymenuData, helpRequested, Long, G),
};

FlymenuData *Data(KELP_Class *cl, Object *obj) { return static_cast<FlymenuData *>(INST_DATA(cl, obj)); }

ULONG Config(FlymenuData *d, ULONG item, ULONG fallback) {
    ULONG value = 0;
    // The method's answer decides, not the value: a configured 0 is kept and does not give way to
    // the fallback.
    return kel::DoMethod(d->application, KELM_Notify_GetConfigItem, item, &value) ? value : fallback;
}
// The pointer may carry a plain number, like the fallbacks 128 and 131 in ReadLook, so only code
// that knows the item may read it as a string.
CONST_STRPTR ConfigText(FlymenuData *d, ULONG item, CONST_STRPTR fallback) {
    return reinterpret_cast<CONST_STRPTR>(Config(d, item, reinterpret_cast<ULONG>(fallback)));
}

ULONG GetOf(Object *o, ULONG attr) {
    ULONG value = 0;
    kel::DoMethod(o, OM_GET, attr, &value);
    return value;
}

// Mode 3: a menu title's pop-up opens disabled when its menu is.
bool TitleMenuDisabled(const FlymenuData *d) {
    if (!d->owner || KEL_OBJCLASS(d->owner) != IKELMaster->KEL_GetClass("Text.kel")) return false;
    const ULONG menu = KEL_NOTIFYDATA(d->owner)->nd_UserData;
    // The user data can hold any value, so numbers up to 0xFFFF are ruled out before it is used as
    // an object. Both class tests want an exact match; a subclass of Menu.kel does not count.
    if (menu <= 0xFFFF || KEL_OBJCLASS(reinterpret_cast<Object *>(menu)) != IKELMaster->KEL_GetClass("Menu.kel"))
        return false;
    return GetOf(reinterpret_cast<Object *>(menu), KELA_Menu_Enabled) == 0;
}

// Needs application and renderInfo in place. It collects specs and the font; ObtainLook then turns
// the specs into images and pens.
void ReadLook(FlymenuData *d) {
    d->frameSpec = ConfigText(d, kFrameItem, "B01111");
    d->backgroundSpec = ConfigText(d, kBackgroundItem, reinterpret_cast<CONST_STRPTR>(128));
    d->textPenSpec = ConfigText(d, kTextPenItem, "m5");
    d->selectedBackgroundSpec = ConfigText(d, kSelectedBackgroundItem, reinterpret_cast<CONST_STRPTR>(131));
    d->selectedFrameSpec = ConfigText(d, kSelectedFrameItem, "210000");
    d->selectedTextPenSpec = ConfigText(d, kSelectedTextPenItem, "m0");
    d->titleStyle = Config(d, kTitleStyleItem, 2);
    d->subMenuDelay = Config(d, kDelayItem, 0);
    d->shadowSwitch = Config(d, kShadowItem, 50);
    d->fontOpened = 0;
    d->font = d->renderInfo->FontNormal;
    // Mode 2 borrows the owner's background, frame and font. The early return leaves fontOpened at
    // 0, so Open does not close a font that belongs to the owner.
    if (d->mode == 2 && d->owner) {
        d->backgroundSpec = reinterpret_cast<CONST_STRPTR>(GetOf(d->owner, KELA_Area_Background));
        d->frameSpec = reinterpret_cast<CONST_STRPTR>(GetOf(d->owner, KELA_Area_FrameType));
        if (TextFont *font = KEL_AREADATA(d->owner)->mad_Font) d->font = font;
        return;
    }
    CONST_STRPTR fontSpec = ConfigText(d, kFontItem, nullptr);
    if (fontSpec && fontSpec[0]) {
        if (TextFont *font = IKELMaster->KELP_OpenFont(fontSpec, nullptr, nullptr)) {
            d->font = font;
            d->fontOpened = 1;
        }
    }
}

void ObtainLook(FlymenuData *d) {
    KEL_RenderInfo *ri = d->renderInfo;
    d->background = IKELMaster->KELP_GetImage(ri, d->backgroundSpec, 0);
    d->selectedBackground = IKELMaster->KELP_GetImage(ri, d->selectedBackgroundSpec, 0);
    MakeShineShadowPens(ri, d->background, &d->backgroundBrightPen, &d->backgroundDarkPen, 0x959595);
    MakeShineShadowPens(ri, d->selectedBackground, &d->selectedBrightPen, &d->selectedDarkPen, 0x3F60AF);
    d->textPen = ULONG(IKELMaster->KEL_ObtainPen(ri, d->textPenSpec, 0));
    d->selectedTextPen = ULONG(IKELMaster->KEL_ObtainPen(ri, d->selectedTextPenSpec, 0));
    const UWORD *pens = d->drawInfo->dri_Pens;
    d->screenShadowPen = pens[SHADOWPEN];
    d->screenShinePen = pens[SHINEPEN];
    d->screenFillPen = pens[FILLPEN];
    d->screenBackgroundPen = pens[BACKGROUNDPEN];
    d->accentPen = ULONG(IKELMaster->KELP_ObtainBestPenA(ri->Screen->ViewPort.ColorMap, 0xFFFFFFFF, 0xA9999999, 0x97777777, nullptr));
    ri->Pens[1] = UWORD(d->backgroundBrightPen);
    ri->Pens[3] = UWORD(d->backgroundDarkPen);
}

void ReleaseLook(FlymenuData *d) {
    KEL_RenderInfo *ri = d->renderInfo;
    IKELMaster->KEL_ReleasePen(ri, LONG(d->textPen));
    IKELMaster->KEL_ReleasePen(ri, LONG(d->selectedTextPen));
    // The best pens came straight from the screen's colour map; they go back there.
    ColorMap *cm = ri->Screen->ViewPort.ColorMap;
    // A pen that is negative as a LONG was not obtained and is skipped; the others are cut to
    // their low 16 bits for ReleasePen.
    for (ULONG pen : {d->accentPen, d->backgroundBrightPen, d->backgroundDarkPen, d->selectedBrightPen, d->selectedDarkPen})
        if (LONG(pen) >= 0) IGraphics->ReleasePen(cm, pen & 0xFFFF);
    IKELMaster->KELP_ReleaseImage(d->background);
    IKELMaster->KELP_ReleaseImage(d->selectedBackground);
}

// The broker that takes button presses anywhere on the screen while the menu runs. It is
// given no port: commodity messages would otherwise reach the window's port among its own.
CxObj *MakeBroker(FlymenuData *d) {
    // Null does not stop the menu: Open carries on without a broker, and RemoveBroker then does
    // nothing.
    if (!ICommodities) return nullptr;
    NewBroker nb{};
    nb.nb_Version = NB_VERSION;
    nb.nb_Name = "Flymenu.kel";
    nb.nb_Title = "";
    nb.nb_Descr = "";
    nb.nb_Unique = 0;
    nb.nb_Flags = 0;
    nb.nb_Pri = 20;
    nb.nb_Port = nullptr;
    CxObj *broker = ICommodities->CxBroker(&nb, nullptr);
    if (!broker) return nullptr;
    CxObj *custom = ICommodities->CreateCxObj(CX_CUSTOM, reinterpret_cast<LONG>(CxAction), 0);
    if (!custom) {
        ICommodities->DeleteCxObjAll(broker);
        return nullptr;
    }
    // Registered before the broker is activated, so CustomOwner knows the object when the first
    // input reaches CxAction.
    RegisterCustom(custom, d);
    ICommodities->AttachCxObj(broker, custom);
    ICommodities->ActivateCxObj(broker, 1);
    return broker;
}

void RemoveBroker(FlymenuData *d) {
    if (!d->broker) return;
    ICommodities->DeleteCxObjAll(d->broker);
    d->broker = nullptr;
    // The slot is given up only after the commodity objects are deleted, so the lookup holds for
    // as long as they exist.
    IExec->ObtainSemaphore(&gCustomsLock);
    for (CustomSlot &s : gCustoms)
        if (s.data == d) s = {};
    IExec->ReleaseSemaphore(&gCustomsLock);
}

// Answers 0 without opening anything when there is no application or window. If the render info or
// draw info is missing, control goes straight to the cleanup at the end, which tests each pointer.
ULONG Open(FlymenuData *d, Window *w) {
    d->resultCount = d->resultRead = 0;
    d->results[0] = nullptr;
    if (!d->application && d->owner) {
        KEL_GlobalInfo *gi = KEL_NOTIFYDATA(d->owner)->nd_GlobalInfo;
        d->application = gi ? gi->gi_ApplicationObject : nullptr;
    }
    if (!d->application || !w) return 0;
    d->window = w;
    d->renderInfo = IKELMaster->KELP_GetRenderInfo(w->WScreen, d->application);
    if (d->renderInfo) d->drawInfo = IIntuition->GetScreenDrawInfo(w->WScreen);
    if (d->renderInfo && d->drawInfo) {
        ReadLook(d);
        ObtainLook(d);
        // The frame's edges come off the minimum width; a copy, so that each open starts
        // from the width the caller gave.
        const WORD givenMinWidth = d->minWidth;
        if (d->minWidth) {
            const ULONG frame = reinterpret_cast<ULONG>(d->frameSpec);
            KEL_RenderInfo *ri = d->renderInfo;
            // With frame edges of 2, 3, 3 and 2, a given 100 becomes 90; a width of 0 is left
            // alone.
            d->minWidth = WORD(d->minWidth - IKELMaster->KELP_GetFrameAttr(ri, frame, KELFA_LEFT) -
                               IKELMaster->KELP_GetFrameAttr(ri, frame, KELFA_INNERLEFT) -
                               IKELMaster->KELP_GetFrameAttr(ri, frame, KELFA_INNERRIGHT) -
                               IKELMaster->KELP_GetFrameAttr(ri, frame, KELFA_RIGHT));
        }
        d->broker = MakeBroker(d);
        const ULONG savedIDCMP = w->IDCMPFlags, savedFlags = w->Flags;
        IIntuition->ModifyIDCMP(w, kMenuIDCMP);
        w->Flags |= WFLG_REPORTMOUSE;
        d->helpRequested = 0;
        UWORD flags = d->mode == 1 ? kLevelBar : (d->mode == 3 && TitleMenuDisabled(d)) ? kLevelDisabled : 0;
        FlymenuWindow *top = Create(d, d->left, d->top, d->shadowSize, d->entries, d->active, flags, nullptr);
        if (top) {
            // A bar starts with the title under the pointer, its menu open.
            FlymenuWindow *current = top;
            if (d->mode == 1 && top->active < 0) {
                // A made-up mouse move with just the fields set here. Its position is relative to
                // the screen: a window at 40 with the pointer at 15 inside it gives 55.
                IntuiMessage move{};
                move.Class = IDCMP_MOUSEMOVE;
                move.MouseX = WORD(w->LeftEdge + w->MouseX);
                move.MouseY = WORD(w->TopEdge + w->MouseY);
                move.IDCMPWindow = w;
                current = HandleIMsg(top, &move, top);
            }
            // The semaphore covers both setting and clearing running, and the clearing comes
            // before Dispose, so whoever holds it finds either a live top level or null.
            IExec->ObtainSemaphore(&d->semaphore);
            d->running = top;
            IExec->ReleaseSemaphore(&d->semaphore);
            if (current) RunEventLoop(d, current);
            IExec->ObtainSemaphore(&d->semaphore);
            d->running = nullptr;
            // Messages still waiting at the window's port get their reply before the semaphore is
            // let go; an empty port also ends the loop.
            while (d->forwarded) {
                Message *m = IExec->GetMsg(w->UserPort);
                if (!m) break;
                IExec->ReplyMsg(m);
            }
            IExec->ReleaseSemaphore(&d->semaphore);
            Dispose(top);
        }
        d->minWidth = givenMinWidth;
        IIntuition->ModifyIDCMP(w, savedIDCMP);
        // Only the WFLG_REPORTMOUSE bit goes back to its saved state; other window flags may have
        // changed during the run and keep their current value.
        w->Flags = (w->Flags & ~WFLG_REPORTMOUSE) | (savedFlags & WFLG_REPORTMOUSE);
        RemoveBroker(d);
        if (d->fontOpened) IKELMaster->KELP_CloseFont(d->font);
        d->font = nullptr;
        d->fontOpened = 0;
        FreeGlyphs(d);
        // Has to come before the render info is freed below, since the pens go back through it and
        // its screen.
        ReleaseLook(d);
    }
    if (d->drawInfo) IIntuition->FreeScreenDrawInfo(w->WScreen, d->drawInfo);
    d->drawInfo = nullptr;
    if (d->renderInfo) IKELMaster->KELP_FreeRenderInfo(d->renderInfo);
    d->renderInfo = nullptr;
    kel::DoMethod(d->application, KELM_Application_CheckRefresh);
    return reinterpret_cast<ULONG>(d->resultCount ? d->results[0] : nullptr);
}

ULONG Flymenu_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    // The message is read as an array of ULONGs: w[0] is the method ID and w[1] the first
    // argument.
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        FlymenuData *d = Data(cl, made);
        memset(d, 0, sizeof *d);
        // Must follow the memset, which would wipe the semaphore. The default for active is
        // likewise set before Apply, so that the caller's tags override it.
        IExec->InitSemaphore(&d->semaphore);
        d->self = made;
        d->active = -1;
        kel::attr::Apply(kAttributes, made, d, reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::I);
        return reinterpret_cast<ULONG>(made);
    }
    case OM_SET:
        kel::attr::Apply(kAttributes, obj, Data(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::S);
        break;
    case OM_GET: return kel::attr::Get(kAttributes, cl, obj, msg, KEL_PLUGIN_VERSION, kRevision);
    case KELM_Flymenu_Open: return Open(Data(cl, obj), reinterpret_cast<Window *>(w[1]));
    case KELM_Flymenu_AddResult: {
        FlymenuData *d = Data(cl, obj);
        // Results beyond kMaxResults are dropped, and the caller gets the same 0.
        if (d->resultCount < kMaxResults) d->results[d->resultCount++] = reinterpret_cast<FlymenuEntry *>(w[1]);
        return 0;
    }
    case KELM_Flymenu_NextResult: {
        FlymenuData *d = Data(cl, obj);
        return d->resultRead < d->resultCount ? reinterpret_cast<ULONG>(d->results[d->resultRead++]) : 0;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

// The glyph strip in shared memory and the commodities library, for the library's life.
BOOL OpenLibraries(bool first) {
    if (!first) return TRUE;
    // The strip stays allocated when the commodities part below fails, so a second try finds it
    // here and neither allocates nor initialises the semaphore again.
    if (!GlyphStrip) {
        GlyphStrip = static_cast<UBYTE *>(IExec->AllocVec(sizeof kGlyphStrip, MEMF_SHARED));
        if (!GlyphStrip) return FALSE;
        memcpy(GlyphStrip, kGlyphStrip, sizeof kGlyphStrip);
        IExec->InitSemaphore(&gCustomsLock);
    }
    CommoditiesBase = IExec->OpenLibrary("commodities.library", 36);
    if (CommoditiesBase)
        ICommodities = reinterpret_cast<::CommoditiesIFace *>(IExec->GetInterface(CommoditiesBase, "main", 1, nullptr));
    // Library and interface are both needed; if only the library opened, it is closed again before
    // the open is refused.
    if (ICommodities) return TRUE;
    if (CommoditiesBase) IExec->CloseLibrary(CommoditiesBase);
    CommoditiesBase = nullptr;
    return FALSE;
}

void CloseLibraries(bool last) {
    if (!last) return;
    if (ICommodities) IExec->DropInterface(reinterpret_cast<Interface *>(ICommodities));
    if (CommoditiesBase) IExec->CloseLibrary(CommoditiesBase);
    ICommodities = nullptr;
    CommoditiesBase = nullptr;
    IExec->FreeVec(GlyphStrip);
    // Null makes the next first open allocate the strip and initialise the lock anew.
    GlyphStrip = nullptr;
}

} // namespace

void RegisterCustom(CxObj *object, FlymenuData *d) {
    IExec->ObtainSemaphore(&gCustomsLock);
    for (CustomSlot &s : gCustoms)
        if (!s.object) {
            s = {object, d};
            break;
        }
    IExec->ReleaseSemaphore(&gCustomsLock);
}

// Null for an object that was never registered or whose menu has ended.
FlymenuData *CustomOwner(CxObj *object) {
    IExec->ObtainSemaphore(&gCustomsLock);
    FlymenuData *d = nullptr;
    for (const CustomSlot &s : gCustoms)
        if (s.object == object) d = s.data;
    IExec->ReleaseSemaphore(&gCustomsLock);
    return d;
}

} // namespace flymenu

using flymenu::FlymenuData;
KEL_PLUGIN_KEL(Flymenu, "Flymenu.kel", 101, "Notify.kel", FlymenuData, flymenu::Flymenu_Dispatcher,
               .openHook = flymenu::OpenLibraries, .closeHook = flymenu::CloseLibraries)
