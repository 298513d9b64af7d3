// Screens: opened from tags (or a NewScreen), each with its own bitmap, viewport and colour
// map, layer info, font, draw info and title bar; closed only when no window and no visitor
// is left on it; kept in a list from front to back. The desktop screen is a public screen
// opened when the window system starts.
#include "../windows/window_system.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include "../../timer/clock.h"
#include <graphics/displayinfo.h>
#include <graphics/gfxbase.h>
#include <graphics/gfxnodes.h>
#include <cstdarg>
#include <cstring>

namespace tavro::intuition {
namespace {

constexpr WORD kDefaultWidth = 640;
constexpr WORD kDefaultHeight = 480;
constexpr UWORD kDefaultDepth = 8;
constexpr UWORD kBoardDesktopDepth = 16;
constexpr LONG kLargestScreenSide = 16384;
constexpr ULONG kDefaultDesktopMode = DEFAULT_MONITOR_ID | HIRESLACE_KEY;
const char kDesktopTitle[] = "Quarn";

Screen *gDesktop = nullptr;

// The pens a new screen's draw info gets, by depth, before SA_Pens changes them.
void DefaultPens(UWORD *pens, UWORD depth) {
    const bool mono = depth < 2;
    for (int i = 0; i < NUMDRIPENS; i++) pens[i] = 0;
    pens[DETAILPEN] = 0;
    pens[BLOCKPEN] = 1;
    pens[TEXTPEN] = 1;
    pens[SHINEPEN] = mono ? 1 : 2;
    pens[SHADOWPEN] = 1;
    pens[FILLPEN] = mono ? 1 : 3;
    pens[FILLTEXTPEN] = mono ? 0 : 1;
    pens[BACKGROUNDPEN] = 0;
    pens[HIGHLIGHTTEXTPEN] = mono ? 1 : 2;
    pens[BARDETAILPEN] = mono ? 0 : 1;
    pens[BARBLOCKPEN] = mono ? 1 : 2;
    pens[BARTRIMPEN] = 1;
    pens[SELECTPEN] = pens[FILLPEN];
    pens[HALFSHINEPEN] = pens[SHINEPEN];
    pens[HALFSHADOWPEN] = pens[SHADOWPEN];
    pens[NUMDRIPENS] = UWORD(~0);
}

bool DirectColour(UWORD depth) { return depth > 8; }

// Depths a bitmap can have: planar 1-8, or a direct-colour format.
bool BitMapFlagsFor(UWORD depth, bool interleaved, ULONG *flags) {
    ULONG f = BMF_CLEAR | BMF_DISPLAYABLE;
    if (depth >= 1 && depth <= 8) {
        if (interleaved) f |= BMF_INTERLEAVED;
    } else if (depth == 15) {
        f |= BMF_FORMAT(PIXF_R5G5B5);
    } else if (depth == 16) {
        f |= BMF_FORMAT(PIXF_R5G6B5);
    } else if (depth == 24) {
        f |= BMF_FORMAT(PIXF_R8G8B8);
    } else if (depth == 32) {
        f |= BMF_FORMAT(PIXF_A8R8G8B8);
    } else {
        return false;
    }
    *flags = f;
    return true;
}

// What OpenScreenWithTags gathers from the NewScreen and the tags.
struct ScreenSpec {
    LONG left = 0, top = 0, width = -1, height = -1;
    LONG depth = -1;
    UBYTE detailPen = 0, blockPen = 1;
    CONST_STRPTR title = nullptr;
    const ColorSpec *colors = nullptr;
    const ULONG *colors32 = nullptr;
    ULONG *errorCode = nullptr;
    const TextAttr *font = nullptr;
    UWORD type = CUSTOMSCREEN;
    BitMap *bitmap = nullptr;
    CONST_STRPTR pubName = nullptr;
    LONG pubSig = -1;
    Task *pubTask = nullptr;
    ULONG displayID = INVALID_ID;
    bool showTitle = true;
    bool behind = false;
    bool quiet = false;
    bool autoScroll = false;
    const UWORD *pens = nullptr;
    bool draggable = true;
    bool exclusive = false;
    bool sharePens = false;
    Hook *backfill = nullptr;
    bool interleaved = false;
    bool likeDesktop = false;
    UWORD viewModes = 0;
};

void ReadNewScreen(const NewScreen *ns, ScreenSpec *spec) {
    spec->left = ns->LeftEdge;
    spec->top = ns->TopEdge;
    spec->width = ns->Width > 0 ? ns->Width : -1;
    spec->height = ns->Height > 0 ? ns->Height : -1;
    spec->depth = ns->Depth > 0 ? ns->Depth : -1;
    spec->detailPen = ns->DetailPen;
    spec->blockPen = ns->BlockPen;
    spec->viewModes = ns->ViewModes;
    spec->type = ns->Type & ~(NS_EXTENDED | CUSTOMBITMAP | SCREENBEHIND | SCREENQUIET | SHOWTITLE);
    if (ns->Type & CUSTOMBITMAP) spec->bitmap = ns->CustomBitMap;
    if (ns->Type & SCREENBEHIND) spec->behind = true;
    if (ns->Type & SCREENQUIET) spec->quiet = true;
    spec->font = ns->Font;
    spec->title = reinterpret_cast<CONST_STRPTR>(ns->DefaultTitle);
}

void ReadScreenTags(const TagItem *tags, ScreenSpec *spec) {
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        const ULONG d = t->ti_Data;
        switch (t->ti_Tag) {
        case SA_Left: spec->left = LONG(d); break;
        case SA_Top: spec->top = LONG(d); break;
        case SA_Width: spec->width = LONG(d); break;
        case SA_Height: spec->height = LONG(d); break;
        case SA_Depth: spec->depth = LONG(d); break;
        case SA_DetailPen: spec->detailPen = UBYTE(d); break;
        case SA_BlockPen: spec->blockPen = UBYTE(d); break;
        case SA_Title: spec->title = reinterpret_cast<CONST_STRPTR>(d); break;
        case SA_Colors: spec->colors = reinterpret_cast<const ColorSpec *>(d); break;
        case SA_Colors32: spec->colors32 = reinterpret_cast<const ULONG *>(d); break;
        case SA_ErrorCode: spec->errorCode = reinterpret_cast<ULONG *>(d); break;
        case SA_Font: spec->font = reinterpret_cast<const TextAttr *>(d); break;
        case SA_SysFont: if (d <= 1) spec->font = nullptr; break; // both are the system font here
        case SA_Type: spec->type = UWORD(d & SCREENTYPE); break;
        case SA_BitMap: spec->bitmap = reinterpret_cast<BitMap *>(d); break;
        case SA_PubName: spec->pubName = reinterpret_cast<CONST_STRPTR>(d); break;
        case SA_PubSig: spec->pubSig = LONG(d); break;
        case SA_PubTask: spec->pubTask = reinterpret_cast<Task *>(d); break;
        case SA_DisplayID: spec->displayID = d; break;
        case SA_ShowTitle: spec->showTitle = d != 0; break;
        case SA_Behind: spec->behind = d != 0; break;
        case SA_Quiet: spec->quiet = d != 0; break;
        case SA_AutoScroll: spec->autoScroll = d != 0; break;
        case SA_Pens: spec->pens = reinterpret_cast<const UWORD *>(d); break;
        case SA_Draggable: spec->draggable = d != 0; break;
        case SA_Exclusive: spec->exclusive = d != 0; break;
        case SA_SharePens: spec->sharePens = d != 0; break;
        case SA_BackFill: spec->backfill = reinterpret_cast<Hook *>(d); break;
        case SA_Interleaved: spec->interleaved = d != 0; break;
        case SA_LikeDesktop: spec->likeDesktop = d != 0; break;
        default: break;
        }
    }
}

// Asks the display database for the mode's nominal size; false for an unknown mode.
bool ModeSize(ULONG id, LONG *width, LONG *height);

// The desktop screen's settings: the stored screen mode when the display database knows
// it (its board may be set up only later in the boot), else the mode in the base, else
// the defaults. Once a graphics board took the display over (the graphics core marks the
// graphics library's MemType), the default mode is the board's and the desktop takes 16
// bits, which the core keeps in the board's card memory. A stored size of 0 or 0xFFFF,
// or one no screen can have, is the mode's own; a depth no screen can have is the default.
void DesktopSettings(ScreenSpec *spec) {
    IntuitionBase *base = Base();
    spec->width = kDefaultWidth;
    spec->height = kDefaultHeight;
    const bool onBoard = reinterpret_cast<GfxBase *>(Gfx()->Data.LibBase)->MemType != 0;
    const UWORD defaultDepth = onBoard ? kBoardDesktopDepth : kDefaultDepth;
    StoredScreenMode stored;
    LONG modeWidth = -1, modeHeight = -1;
    if (ReadStoredScreenMode(&stored) && ModeSize(stored.displayID, &modeWidth, &modeHeight)) {
        ULONG flags;
        auto size = [](UWORD stored) { return stored >= 1 && stored <= kLargestScreenSide ? LONG(stored) : -1; };
        spec->displayID = stored.displayID;
        spec->width = size(stored.width);
        spec->height = size(stored.height);
        spec->depth = BitMapFlagsFor(stored.depth, false, &flags) ? stored.depth : defaultDepth;
        spec->autoScroll = stored.autoScroll;
        return;
    }
    spec->depth = base->DesktopDepth ? base->DesktopDepth : defaultDepth;
    spec->displayID = base->DesktopDepth ? base->DesktopModeID : kDefaultDesktopMode;
}

// Asks the display database for the mode's nominal size; false for an unknown mode.
bool ModeSize(ULONG id, LONG *width, LONG *height) {
    DisplayInfoHandle h = Gfx()->FindDisplayEntry(id);
    if (!h) return false;
    DimensionInfo dims{};
    if (Gfx()->GetDisplayData(h, &dims, sizeof dims, DTAG_DIMS, id) >= offsetof(DimensionInfo, Nominal) + sizeof(Rectangle)) {
        *width = dims.Nominal.MaxX - dims.Nominal.MinX + 1;
        *height = dims.Nominal.MaxY - dims.Nominal.MinY + 1;
    }
    return true;
}

// The depth the display database gives the mode (0 for none): what a program reads for it.
UWORD ModeDepth(ULONG id) {
    DisplayInfoHandle h = Gfx()->FindDisplayEntry(id);
    DimensionInfo dims{};
    if (!h || Gfx()->GetDisplayData(h, &dims, sizeof dims, DTAG_DIMS, id) < offsetof(DimensionInfo, MaxDepth) + 2)
        return 0;
    return dims.MaxDepth;
}

// A screen's own bitmap. A direct-colour screen asked for at its mode's own depth gets
// the mode's pixel format: the mode goes with the request, so a board's graphics core
// lays the bitmap out as the board shows it (a 32-bit ARGB mode has depth 24, which
// alone would ask for 24-bit pixels). Any other depth decides the format by itself.
BitMap *AllocScreenBitMap(const ScreenSpec &spec, ULONG flags) {
    const ULONG w = ULONG(spec.width), h = ULONG(spec.height), depth = ULONG(spec.depth);
    if (spec.displayID == INVALID_ID || depth <= 8 || ModeDepth(spec.displayID) != depth)
        return Gfx()->AllocBitMap(w, h, depth, flags, nullptr);
    const TagItem tags[] = {{BMATAG_Depth, depth}, {BMATAG_DisplayID, spec.displayID}, {TAG_DONE, 0}};
    return Gfx()->AllocBitMap(w, h, depth, (flags & (BMF_CLEAR | BMF_DISPLAYABLE)) | BMF_TAGLIST,
                              reinterpret_cast<const BitMap *>(tags));
}

void SetError(const ScreenSpec &spec, ULONG code) {
    if (spec.errorCode) *spec.errorCode = code;
}

void LinkScreen(Screen *s, bool behind) {
    IntuitionBase *base = Base();
    if (!behind || !base->FirstScreen) {
        s->NextScreen = base->FirstScreen;
        base->FirstScreen = s;
        return;
    }
    Screen *last = base->FirstScreen;
    while (last->NextScreen) last = last->NextScreen;
    s->NextScreen = nullptr;
    last->NextScreen = s;
}

void UnlinkScreen(Screen *s) {
    IntuitionBase *base = Base();
    for (Screen **p = &base->FirstScreen; *p; p = &(*p)->NextScreen) {
        if (*p == s) {
            *p = s->NextScreen;
            break;
        }
    }
    s->NextScreen = nullptr;
    if (base->ActiveScreen == s) base->ActiveScreen = base->FirstScreen;
}

// The viewport, colour map and colours.
bool SetUpViewPort(ScreenExtra *se, const ScreenSpec &spec, UWORD depth) {
    Screen *s = &se->screen;
    ViewPort *vp = &s->ViewPort;
    Gfx()->InitVPort(vp);
    vp->DWidth = s->Width;
    vp->DHeight = s->Height;
    vp->Modes = spec.viewModes;
    if (se->displayID != INVALID_ID) {
        if (se->displayID & HIRES_KEY) vp->Modes |= V_HIRES;
        if (se->displayID & LORESLACE_KEY) vp->Modes |= V_LACE;
    }
    se->rasInfo.BitMap = se->bitmap;
    vp->RasInfo = &se->rasInfo;
    const LONG entries = DirectColour(depth) ? 256 : (1L << depth);
    ColorMap *cm = Gfx()->GetColorMap(entries);
    if (!cm) return false;
    vp->ColorMap = cm;
    Gfx()->VideoControlTags(cm, VTAG_ATTACH_CM_SET, reinterpret_cast<ULONG>(vp), VTAG_MODEID_SET,
                            se->displayID == INVALID_ID ? Gfx()->GetVPModeID(vp) : se->displayID, TAG_END);
    Gfx()->AttachPalExtra(cm, vp);
    // The viewport's extra record, where a display driver leaves its callback table.
    if (auto *vpe = reinterpret_cast<ViewPortExtra *>(Gfx()->GfxNew(VIEWPORT_EXTRA_TYPE))) {
        vpe->ViewPort = vp;
        Gfx()->VideoControlTags(cm, VTAG_VIEWPORTEXTRA_SET, reinterpret_cast<ULONG>(vpe), TAG_END);
    }
    // Colour 0 for new screens comes from the base, where it can be set for every screen.
    const UBYTE *c0 = Base()->Color0;
    if (c0[0] | c0[1] | c0[2]) Gfx()->SetRGB32(vp, 0, c0[0] * 0x01010101U, c0[1] * 0x01010101U, c0[2] * 0x01010101U);
    if (spec.colors) {
        for (const ColorSpec *c = spec.colors; c->ColorIndex >= 0; c++)
            if (c->ColorIndex < entries) Gfx()->SetRGB4(vp, c->ColorIndex, c->Red & 15, c->Green & 15, c->Blue & 15);
    }
    if (spec.colors32) Gfx()->LoadRGB32(vp, spec.colors32);
    return true;
}

bool SetUpFont(ScreenExtra *se, const TextAttr *wanted) {
    TextFont *font = nullptr;
    if (wanted) font = Gfx()->OpenFont(wanted);
    if (!font) {
        // The system font, opened by its own attributes so the screen holds a reference.
        auto *gfxBase = reinterpret_cast<GfxBase *>(Gfx()->Data.LibBase);
        TextFont *sys = gfxBase ? gfxBase->DefaultFont : nullptr;
        if (sys) {
            TextAttr ta{};
            ta.ta_Name = reinterpret_cast<STRPTR>(sys->tf_Message.mn_Node.ln_Name);
            ta.ta_YSize = sys->tf_YSize;
            ta.ta_Style = sys->tf_Style;
            ta.ta_Flags = sys->tf_Flags;
            font = Gfx()->OpenFont(&ta);
        }
    }
    if (!font) return false;
    se->font = font;
    const char *name = font->tf_Message.mn_Node.ln_Name;
    strncpy(se->fontName, name ? name : "", sizeof se->fontName - 1);
    se->fontAttr.ta_Name = reinterpret_cast<STRPTR>(se->fontName);
    se->fontAttr.ta_YSize = font->tf_YSize;
    se->fontAttr.ta_Style = font->tf_Style;
    se->fontAttr.ta_Flags = font->tf_Flags;
    se->screen.Font = &se->fontAttr;
    return true;
}

// Draw-info pens are held as shared pens, so pen allocation never hands them out.
void ObtainDrawInfoPens(ScreenExtra *se) {
    ColorMap *cm = se->screen.ViewPort.ColorMap;
    const ULONG maxPen = cm ? cm->Count : 0;
    for (int i = 0; i < NUMDRIPENS; i++) {
        const UWORD pen = se->pens[i];
        bool held = false;
        for (ULONG k = 0; k < se->penCount; k++) held = held || se->obtainedPens[k] == pen;
        if (held || pen >= maxPen) continue;
        if (Gfx()->ObtainPen(cm, pen, 0, 0, 0, PEN_NO_SETCOLOR) == LONG(pen)) se->obtainedPens[se->penCount++] = pen;
    }
}

void ReleaseDrawInfoPens(ScreenExtra *se) {
    ColorMap *cm = se->screen.ViewPort.ColorMap;
    for (ULONG k = 0; k < se->penCount; k++) Gfx()->ReleasePen(cm, se->obtainedPens[k]);
    se->penCount = 0;
}

void SetUpDrawInfo(ScreenExtra *se, const UWORD *pens, UWORD depth) {
    DefaultPens(se->pens, depth);
    const ULONG maxPen = DirectColour(depth) ? 255 : (1UL << depth) - 1;
    if (pens) {
        for (int i = 0; i < NUMDRIPENS && pens[i] != UWORD(~0); i++) se->pens[i] = UWORD(pens[i] > maxPen ? maxPen : pens[i]);
    }
    DrawInfo *dri = &se->drawInfo;
    dri->dri_Version = DRI_VERSION;
    dri->dri_NumPens = NUMDRIPENS;
    dri->dri_Pens = se->pens;
    dri->dri_Font = se->font;
    dri->dri_Depth = depth;
    dri->dri_Resolution.X = 44;
    dri->dri_Resolution.Y = 44;
    dri->dri_Flags = DRIF_NEWLOOK | (DirectColour(depth) ? DRIF_DIRECTCOLOR : 0);
}

void PaintBackground(ScreenExtra *se) {
    Screen *s = &se->screen;
    if (se->backfill && se->backfill->h_Entry) {
        BackFillMessage msg{};
        msg.Layer = nullptr;
        msg.Bounds = {0, 0, WORD(s->Width - 1), WORD(s->Height - 1)};
        msg.OffsetX = 0;
        msg.OffsetY = 0;
        se->backfill->h_Entry(se->backfill, &s->RastPort, &msg);
    } else if (se->ownsBitmap &&
               (se->pens[BACKGROUNDPEN] != 0 || DirectColour(UWORD(Gfx()->GetBitMapAttr(se->bitmap, BMA_DEPTH))))) {
        // A fresh bitmap's zero bytes are pen 0 only where pixels are pens; in direct
        // colour they are black.
        Gfx()->SetAPen(&s->RastPort, se->pens[BACKGROUNDPEN]);
        Gfx()->FillRastRect(&s->RastPort, 0, 0, WORD(s->Width - 1), WORD(s->Height - 1));
    }
}

bool MakeBarLayer(ScreenExtra *se) {
    Screen *s = &se->screen;
    if (s->BarLayer) return true;
    Layer *bar = Layers()->CreateBehindLayer(&s->LayerInfo, se->bitmap, 0, 0, s->Width - 1, s->BarHeight, LAYERSIMPLE, nullptr);
    if (!bar) return false;
    Gfx()->SetFont(bar->rp, se->font);
    s->BarLayer = bar;
    return true;
}

void DropBarLayer(ScreenExtra *se) {
    Screen *s = &se->screen;
    if (!s->BarLayer) return;
    Layers()->DeleteLayer(0, s->BarLayer);
    s->BarLayer = nullptr;
}

void FreeScreenRecord(ScreenExtra *se) {
    Screen *s = &se->screen;
    DropBarLayer(se);
    Layers()->DisposeLayerInfo(&s->LayerInfo);
    if (s->ViewPort.ColorMap) {
        ReleaseDrawInfoPens(se);
        if (ViewPortExtra *vpe = s->ViewPort.ColorMap->cm_vpe) Gfx()->GfxFree(&vpe->n);
        Gfx()->FreeColorMap(s->ViewPort.ColorMap);
    }
    if (se->font) Gfx()->CloseFont(se->font);
    if (se->ownsBitmap && se->bitmap) Gfx()->FreeBitMap(se->bitmap);
    se->magic = 0;
    gIExec->FreeVec(se);
}

// A desktop-type screen with the desktop's public name, opened while there is no
// desktop, is the desktop: public from the start.
void BecomeDesktopIfFirst(ScreenExtra *se) {
    if (gDesktop || !se->isDesktop || !se->pub) return;
    if (strcmp(se->pub->psn_Node.ln_Name, DESKTOP_SCREEN_NAME) != 0) return;
    gDesktop = &se->screen;
    se->pub->psn_Flags &= ~PSNF_PRIVATE;
}

Screen *OpenScreenFromSpec(ScreenSpec spec) {
    if (spec.likeDesktop) {
        ScreenSpec desk;
        DesktopSettings(&desk);
        if (Screen *d = gDesktop) {
            desk.width = d->Width;
            desk.height = d->Height;
            desk.depth = ExtraOf(d)->drawInfo.dri_Depth;
            desk.displayID = ExtraOf(d)->displayID;
            if (!spec.pens) spec.pens = ExtraOf(d)->pens;
            if (!spec.font) spec.font = d->Font;
        }
        spec.width = desk.width;
        spec.height = desk.height;
        spec.depth = desk.depth;
        spec.displayID = desk.displayID;
    }
    if (spec.displayID != INVALID_ID) {
        LONG w = -1, h = -1;
        if (!ModeSize(spec.displayID, &w, &h)) {
            KernelLog("intuition: no display mode 0x%08lx for a screen\n", static_cast<unsigned long>(spec.displayID));
            SetError(spec, OSERR_UNKNOWNMODE);
            return nullptr;
        }
        if (spec.width <= 0 && w > 0) spec.width = w;
        if (spec.height <= 0 && h > 0) spec.height = h;
    }
    if (spec.width <= 0) spec.width = spec.bitmap ? Gfx()->GetBitMapAttr(spec.bitmap, BMA_WIDTH) : kDefaultWidth;
    if (spec.height <= 0) spec.height = spec.bitmap ? Gfx()->GetBitMapAttr(spec.bitmap, BMA_HEIGHT) : kDefaultHeight;
    if (spec.depth <= 0) spec.depth = spec.bitmap ? Gfx()->GetBitMapAttr(spec.bitmap, BMA_DEPTH) : 1;
    if (spec.width > kLargestScreenSide || spec.height > kLargestScreenSide) {
        SetError(spec, OSERR_NOMEM);
        return nullptr;
    }
    ULONG bmFlags = 0;
    if (!BitMapFlagsFor(UWORD(spec.depth), spec.interleaved, &bmFlags)) {
        SetError(spec, OSERR_TOODEEP);
        return nullptr;
    }
    if (spec.type == PUBLICSCREEN && (!spec.pubName || !*spec.pubName)) spec.type = CUSTOMSCREEN;
    if (spec.pubName && spec.type != PUBLICSCREEN && spec.type != DESKTOPSCREEN) spec.pubName = nullptr;
    if (spec.pubName && strlen(reinterpret_cast<const char *>(spec.pubName)) > MAXPUBSCREENNAME) {
        SetError(spec, OSERR_PUBNOTUNIQUE);
        return nullptr;
    }

    auto *se = static_cast<ScreenExtra *>(gIExec->AllocVec(sizeof(ScreenExtra), MEMF_SHARED | MEMF_CLEAR));
    if (!se) {
        SetError(spec, OSERR_NOMEM);
        return nullptr;
    }
    se->magic = kScreenMagic;
    se->picturedWindows = -1;
    se->displayID = spec.displayID;
    se->exclusive = spec.exclusive;
    se->draggable = spec.draggable;
    se->autoScroll = spec.autoScroll;
    se->interleaved = spec.interleaved;
    se->showTitle = spec.showTitle;
    se->backfill = spec.backfill;
    // The owner told of leaving visitors is the opener unless another task is named.
    se->pubTask = spec.pubTask ? spec.pubTask : spec.pubSig >= 0 ? gIExec->FindTask(nullptr) : nullptr;
    se->pubSignal = spec.pubSig;
    se->isDesktop = spec.type == DESKTOPSCREEN;
    Screen *s = &se->screen;
    s->LeftEdge = WORD(spec.left);
    s->TopEdge = WORD(spec.top);
    s->Width = WORD(spec.width);
    s->Height = WORD(spec.height);
    Layers()->InitLayers(&s->LayerInfo);

    if (spec.bitmap) {
        se->bitmap = spec.bitmap;
    } else {
        se->bitmap = AllocScreenBitMap(spec, bmFlags);
        se->ownsBitmap = true;
    }
    if (!se->bitmap) {
        SetError(spec, OSERR_NOMEM);
        FreeScreenRecord(se);
        return nullptr;
    }
    s->LayerInfo.BitMap = se->bitmap;
    if (!SetUpViewPort(se, spec, UWORD(spec.depth)) || !SetUpFont(se, spec.font)) {
        SetError(spec, OSERR_NOMEM);
        FreeScreenRecord(se);
        return nullptr;
    }
    // Copied once the viewport is set up: a deep bitmap then carries its colour map's pens.
    memcpy(&s->BitMap, se->bitmap, sizeof(BitMap));
    SetUpDrawInfo(se, spec.pens, UWORD(spec.depth));
    ObtainDrawInfoPens(se);

    UWORD flags = spec.type;
    if (spec.showTitle) flags |= SHOWTITLE;
    if (spec.behind) flags |= SCREENBEHIND;
    if (spec.quiet) flags |= SCREENQUIET;
    if (spec.sharePens) flags |= PENSHARED;
    if (spec.autoScroll) flags |= AUTOSCROLL;
    if (!se->ownsBitmap) flags |= CUSTOMBITMAP;
    if (s->ViewPort.Modes & (V_HIRES | V_SUPERHIRES)) flags |= SCREENHIRES;
    s->Flags = flags;
    s->Title = reinterpret_cast<UBYTE *>(const_cast<char *>(reinterpret_cast<const char *>(spec.title)));
    s->DefaultTitle = s->Title;
    s->DetailPen = spec.detailPen;
    s->BlockPen = spec.blockPen;
    const WORD fontHeight = WORD(se->font->tf_YSize);
    s->BarVBorder = 1;
    s->BarHBorder = 5;
    s->MenuVBorder = 2;
    s->MenuHBorder = 4;
    s->BarHeight = BYTE(fontHeight + 2 * s->BarVBorder);
    s->WBorTop = 2;
    s->WBorLeft = 4;
    s->WBorRight = 4;
    s->WBorBottom = 2;
    s->SpriteXFactor = 1;
    s->SpriteYFactor = 1;
    Gfx()->InitRastPort(&s->RastPort);
    s->RastPort.BitMap = se->bitmap;
    Gfx()->SetFont(&s->RastPort, se->font);
    if (se->backfill) Layers()->InstallLayerInfoHook(&s->LayerInfo, se->backfill);

    if (spec.pubName && !AddPublicScreen(se, spec.pubName)) {
        SetError(spec, OSERR_PUBNOTUNIQUE);
        FreeScreenRecord(se);
        return nullptr;
    }
    PaintBackground(se);
    if (spec.showTitle && !MakeBarLayer(se)) {
        RemovePublicScreen(se);
        SetError(spec, OSERR_NOMEM);
        FreeScreenRecord(se);
        return nullptr;
    }
    LinkScreen(s, spec.behind);
    if (!Base()->ActiveScreen) Base()->ActiveScreen = s;
    BecomeDesktopIfFirst(se);
    RenderScreenBar(se);
    SetError(spec, 0);
    return s;
}

// ---- methods ---------------------------------------------------------------------------

Screen *OpenScreenWithTags(IntuitionIFace *, const NewScreen *ns, const TagItem *tags) {
    ScreenSpec spec;
    if (ns) {
        ReadNewScreen(ns, &spec);
        if (ns->Type & NS_EXTENDED) ReadScreenTags(reinterpret_cast<const ExtNewScreen *>(ns)->Extension, &spec);
    }
    ReadScreenTags(tags, &spec);
    // A quiet screen has no title bar at all.
    if (spec.quiet) spec.showTitle = false;
    Screen *s;
    {
        WindowSystemLock lock;
        s = OpenScreenFromSpec(spec);
    }
    if (s) NotifyScreenEvent(SNOTIFY_AFTER_OPENSCREEN, s, 0, nullptr);
    return s;
}

Screen *OpenScreenTags(IntuitionIFace *self, const NewScreen *ns, ...) {
    VarTags<64> tags;
    va_list ap;
    va_start(ap, ns);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->OpenScreenWithTags(ns, tags.items);
}

Screen *OpenScreenPlain(IntuitionIFace *self, const NewScreen *ns) {
    if (!ns) return nullptr;
    return self->OpenScreenWithTags(ns, nullptr);
}

// The checks that keep a screen open: windows on it, visitors, a pending close.
bool ScreenInUse(ScreenExtra *se) {
    Screen *s = &se->screen;
    if (s->FirstWindow) {
        KernelLog("intuition: screen %p keeps open: windows are still open on it\n", static_cast<void *>(s));
        return true;
    }
    if (se->pub && se->pub->psn_VisitorCount > 0) {
        KernelLog("intuition: screen %p keeps open: %d visitor(s)\n", static_cast<void *>(s), se->pub->psn_VisitorCount);
        return true;
    }
    if (se->screenLocks > 0) return true;
    return false;
}

bool CloseScreenRecord(Screen *s) {
    ScreenExtra *se = OpenScreenRecord(s);
    if (!se || se->closing) return false;
    // Clients may close their windows on it while they are told.
    char name[MAXPUBSCREENNAME + 1] = "";
    if (se->pub) strncpy(name, se->pub->psn_Node.ln_Name, MAXPUBSCREENNAME);
    NotifyScreenEvent(SNOTIFY_BEFORE_CLOSESCREEN, s, 0, name);
    {
        WindowSystemLock lock;
        se = OpenScreenRecord(s);
        if (!se || ScreenInUse(se)) return false;
        se->closing = true;
        SaveScreenshot(s, true);
        RemovePublicScreen(se);
        UnlinkScreen(s);
        if (gDesktop == s) gDesktop = nullptr;
        FreeScreenRecord(se);
    }
    NotifyScreenEvent(SNOTIFY_AFTER_CLOSESCREEN, s, 0, name);
    return true;
}

BOOL CloseScreen(IntuitionIFace *, Screen *s) {
    if (!s) return FALSE;
    if (s == gDesktop) return Self()->CloseDesktopScreen() ? TRUE : FALSE;
    return CloseScreenRecord(s) ? TRUE : FALSE;
}

void MoveInList(Screen *s, bool toFront) {
    ScreenExtra *se = OpenScreenRecord(s);
    if (!se) return;
    UnlinkScreen(s);
    LinkScreen(s, !toFront);
    if (!Base()->ActiveScreen) Base()->ActiveScreen = s;
}

void ScreenToFront(IntuitionIFace *, Screen *s) {
    WindowSystemLock lock;
    MoveInList(s, true);
}

void ScreenToBack(IntuitionIFace *, Screen *s) {
    WindowSystemLock lock;
    MoveInList(s, false);
}

// Screens are not scrolled on the display; a drag only moves the top edge.
void MoveScreen(IntuitionIFace *, Screen *s, LONG dx, LONG dy) {
    WindowSystemLock lock;
    ScreenExtra *se = OpenScreenRecord(s);
    if (!se || !se->draggable) return;
    (void)dx;
    LONG top = s->TopEdge + dy;
    if (top < 0) top = 0;
    if (top > s->Height - 1) top = s->Height - 1;
    s->TopEdge = WORD(top);
}

// The whole screen is always shown, so any rectangle already is.
void ScreenPosition(IntuitionIFace *, Screen *, ULONG, LONG, LONG, LONG, LONG) {}
LONG MakeScreen(IntuitionIFace *, Screen *) { return 0; }
LONG RethinkDisplay(IntuitionIFace *) { return 0; }
LONG RemakeDisplay(IntuitionIFace *) { return 0; }

void ShowTitle(IntuitionIFace *, Screen *s, BOOL show) {
    WindowSystemLock lock;
    ScreenExtra *se = OpenScreenRecord(s);
    if (!se) return;
    if (show && !s->BarLayer) {
        if (MakeBarLayer(se)) {
            s->Flags |= SHOWTITLE;
            se->showTitle = true;
            RenderScreenBar(se);
        }
    } else if (!show && s->BarLayer) {
        DropBarLayer(se);
        s->Flags &= ~SHOWTITLE;
        se->showTitle = false;
        ReportDamage(se);
    }
}

DrawInfo *GetScreenDrawInfo(IntuitionIFace *, Screen *s) {
    ScreenExtra *se = OpenScreenRecord(s);
    return se ? &se->drawInfo : nullptr;
}

void FreeScreenDrawInfo(IntuitionIFace *, Screen *, DrawInfo *) {}

// One attribute into the caller's storage; false for one the screen does not have.
bool ScreenAttr(ScreenExtra *se, ULONG attr, ULONG *value) {
    Screen *s = &se->screen;
    switch (attr) {
    case SA_Left: *value = ULONG(LONG(s->LeftEdge)); return true;
    case SA_Top: *value = ULONG(LONG(s->TopEdge)); return true;
    case SA_Width: *value = ULONG(s->Width); return true;
    case SA_Height: *value = ULONG(s->Height); return true;
    case SA_Depth: *value = se->drawInfo.dri_Depth; return true;
    case SA_DetailPen: *value = s->DetailPen; return true;
    case SA_BlockPen: *value = s->BlockPen; return true;
    case SA_Title: *value = reinterpret_cast<ULONG>(s->Title); return true;
    case SA_Font: *value = reinterpret_cast<ULONG>(s->Font); return true;
    case SA_Type: *value = s->Flags & SCREENTYPE; return true;
    case SA_BitMap: *value = reinterpret_cast<ULONG>(se->bitmap); return true;
    case SA_PubName: *value = se->pub ? reinterpret_cast<ULONG>(se->pub->psn_Node.ln_Name) : 0; return true;
    case SA_DisplayID: *value = Gfx()->GetVPModeID(&s->ViewPort); return true;
    case SA_ShowTitle: *value = se->showTitle; return true;
    case SA_Behind: *value = (s->Flags & SCREENBEHIND) != 0; return true;
    case SA_Quiet: *value = (s->Flags & SCREENQUIET) != 0; return true;
    case SA_AutoScroll: *value = se->autoScroll; return true;
    case SA_Pens: *value = reinterpret_cast<ULONG>(se->pens); return true;
    case SA_Draggable: *value = se->draggable; return true;
    case SA_Exclusive: *value = se->exclusive; return true;
    case SA_SharePens: *value = (s->Flags & PENSHARED) != 0; return true;
    case SA_BackFill: *value = reinterpret_cast<ULONG>(se->backfill); return true;
    case SA_Interleaved: *value = se->interleaved; return true;
    case SA_Compositing: *value = FALSE; return true; // screens are drawn straight into their bitmap
    default: return false;
    }
}

ULONG GetScreenAttrsA(IntuitionIFace *, Screen *s, const TagItem *tags) {
    ScreenExtra *se = OpenScreenRecord(s);
    if (!se) return 0;
    ULONG known = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        ULONG v;
        if (!t->ti_Data || !ScreenAttr(se, t->ti_Tag, &v)) continue;
        *reinterpret_cast<ULONG *>(t->ti_Data) = v;
        known++;
    }
    return known;
}

ULONG GetScreenAttrs(IntuitionIFace *self, Screen *s, ...) {
    VarTags<32> tags;
    va_list ap;
    va_start(ap, s);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->GetScreenAttrsA(s, tags.items);
}

// Stores the attribute in size bytes at storage (1, 2 or 4); 0 when unknown.
ULONG GetScreenAttr(IntuitionIFace *, Screen *s, ULONG attr, APTR storage, ULONG size) {
    ScreenExtra *se = OpenScreenRecord(s);
    ULONG v;
    if (!se || !storage || !ScreenAttr(se, attr, &v)) return 0;
    switch (size) {
    case 1: *static_cast<UBYTE *>(storage) = UBYTE(v); break;
    case 2: *static_cast<UWORD *>(storage) = UWORD(v); break;
    case 4: *static_cast<ULONG *>(storage) = v; break;
    default: return 0;
    }
    return 1;
}

// Sleeps the calling task on the system clock.
void SleepMicros(UQUAD micros) {
    Task *me = gIExec->FindTask(nullptr);
    const ULONG id = gIExec->GetTaskID(me);
    gIExec->SetSignal(0, SIGF_SINGLE);
    ScheduleClockEvent(ReadClock().sinceBoot + micros, [me, id] { SignalTaskOfID(me, id, SIGF_SINGLE); });
    gIExec->Wait(SIGF_SINGLE);
}

// Locks the screen's layers for drawing straight into its bitmap; waits up to micros for
// someone else's hold to end.
ULONG LockScreen(IntuitionIFace *, Screen *s, ULONG micros) {
    ScreenExtra *se = OpenScreenRecord(s);
    if (!se) return FALSE;
    constexpr UQUAD kStep = 10000;
    UQUAD waited = 0;
    while (!gIExec->AttemptSemaphore(&s->LayerInfo.Lock)) {
        if (waited >= micros) return FALSE;
        SleepMicros(kStep);
        waited += kStep;
    }
    Layers()->LockLayers(&s->LayerInfo);
    gIExec->ReleaseSemaphore(&s->LayerInfo.Lock);
    se->screenLocks++;
    return TRUE;
}

void UnlockScreen(IntuitionIFace *, Screen *s) {
    ScreenExtra *se = OpenScreenRecord(s);
    if (!se || se->screenLocks <= 0) return;
    se->screenLocks--;
    Layers()->UnlockLayers(&s->LayerInfo);
}

ULONG LockIBase(IntuitionIFace *, ULONG) {
    ObtainWindowSystem();
    return 0;
}

void UnlockIBase(IntuitionIFace *, ULONG) { ReleaseWindowSystem(); }

View *ViewAddress(IntuitionIFace *) { return &Base()->ViewLord; }

ViewPort *ViewPortAddress(IntuitionIFace *, const Window *w) {
    return w && w->WScreen ? &w->WScreen->ViewPort : nullptr;
}

// The desktop opens through the open-screen slot like every other screen, so that a
// replacement of the slot sees it; the screen takes its place as the desktop when it is
// made (see BecomeDesktopIfFirst). Two tasks opening it at once cannot make two: the
// second finds the public name taken.
ULONG OpenDesktopScreen(IntuitionIFace *self) {
    {
        WindowSystemLock lock;
        if (gDesktop) return reinterpret_cast<ULONG>(gDesktop);
    }
    ScreenSpec desk;
    DesktopSettings(&desk);
    const TagItem tags[] = {{SA_Type, DESKTOPSCREEN},
                            {SA_PubName, reinterpret_cast<ULONG>(DESKTOP_SCREEN_NAME)},
                            {SA_Title, reinterpret_cast<ULONG>(kDesktopTitle)},
                            {SA_Width, ULONG(desk.width)},
                            {SA_Height, ULONG(desk.height)},
                            {SA_Depth, ULONG(desk.depth)},
                            {SA_DisplayID, desk.displayID},
                            {SA_AutoScroll, desk.autoScroll},
                            {TAG_DONE, 0}};
    Screen *s = self->OpenScreenWithTags(nullptr, tags);
    Screen *desktop;
    {
        WindowSystemLock lock;
        desktop = gDesktop;
    }
    if (s && s == desktop) NotifyScreenEvent(SNOTIFY_AFTER_OPENDESKTOP, s, 0, nullptr);
    return reinterpret_cast<ULONG>(desktop);
}

LONG CloseDesktopScreen(IntuitionIFace *) {
    Screen *s = gDesktop;
    if (!s) return TRUE;
    NotifyScreenEvent(SNOTIFY_BEFORE_CLOSEDESKTOP, s, 0, DESKTOP_SCREEN_NAME);
    const bool closed = CloseScreenRecord(s);
    // The code tells whether it closed (0: it did not); the screen is only a key by then.
    NotifyScreenEvent(SNOTIFY_AFTER_CLOSEDESKTOP, s, closed ? 1 : 0, DESKTOP_SCREEN_NAME);
    return closed ? TRUE : FALSE;
}

} // namespace

ScreenExtra *ExtraOf(Screen *s) { return reinterpret_cast<ScreenExtra *>(s); }

ScreenExtra *OpenScreenRecord(Screen *s) {
    if (!s) return nullptr;
    for (Screen *p = Base()->FirstScreen; p; p = p->NextScreen)
        if (p == s) return ExtraOf(s)->magic == kScreenMagic ? ExtraOf(s) : nullptr;
    return nullptr;
}

Screen *FirstScreen() { return Base()->FirstScreen; }
Screen *DesktopScreen() { return gDesktop; }

Screen *DesktopScreenOpened() {
    if (!gDesktop) Self()->OpenDesktopScreen();
    return gDesktop;
}

Screen *InputScreen() {
    if (Window *w = Base()->ActiveWindow) return w->WScreen;
    return Base()->FirstScreen;
}

void RenderScreenBar(ScreenExtra *se) {
    Screen *s = &se->screen;
    Layer *bar = s->BarLayer;
    if (!bar) return;
    if (MenusShown() && Base()->ActiveWindow && Base()->ActiveWindow->WScreen == s) {
        RenderMenuStrip(se);
        return;
    }
    RastPort *rp = bar->rp;
    const UWORD *pens = se->pens;
    Gfx()->SetDrMd(rp, JAM1);
    Gfx()->SetAPen(rp, pens[BARBLOCKPEN]);
    Gfx()->FillRastRect(rp, 0, 0, WORD(s->Width - 1), WORD(s->BarHeight - 1));
    Gfx()->SetAPen(rp, pens[BARTRIMPEN]);
    Gfx()->Move(rp, 0, s->BarHeight);
    Gfx()->Draw(rp, WORD(s->Width - 1), s->BarHeight);
    if (s->Title) {
        const char *title = reinterpret_cast<const char *>(s->Title);
        Gfx()->SetAPen(rp, pens[BARDETAILPEN]);
        Gfx()->Move(rp, s->BarHBorder, WORD(s->BarVBorder + rp->TxBaseline));
        Gfx()->Text(rp, reinterpret_cast<CONST_STRPTR>(title), UWORD(strlen(title)));
    }
}

bool StartScreens() {
    // The desktop screen is there from the start, so a window without a screen has one;
    // but a stored mode that the display database does not hold yet belongs to a board
    // the boot sets up later: then the desktop opens when it is first needed.
    StoredScreenMode stored;
    LONG width, height;
    if (ReadStoredScreenMode(&stored) && !ModeSize(stored.displayID, &width, &height)) return true;
    return Self()->OpenDesktopScreen() != 0;
}

void InstallScreenMethods(IntuitionIFace *i) {
    i->OpenScreenWithTags.fn = OpenScreenWithTags;
    i->OpenScreenTags.fn = OpenScreenTags;
    i->OpenScreenPlain.fn = OpenScreenPlain;
    i->CloseScreen.fn = CloseScreen;
    i->ScreenToFront.fn = ScreenToFront;
    i->ScreenToBack.fn = ScreenToBack;
    i->MoveScreen.fn = MoveScreen;
    i->ScreenPosition.fn = ScreenPosition;
    i->MakeScreen.fn = MakeScreen;
    i->RethinkDisplay.fn = RethinkDisplay;
    i->RemakeDisplay.fn = RemakeDisplay;
    i->ShowTitle.fn = ShowTitle;
    i->GetScreenDrawInfo.fn = GetScreenDrawInfo;
    i->FreeScreenDrawInfo.fn = FreeScreenDrawInfo;
    i->GetScreenAttrsA.fn = GetScreenAttrsA;
    i->GetScreenAttrs.fn = GetScreenAttrs;
    i->GetScreenAttr.fn = GetScreenAttr;
    i->LockScreen.fn = LockScreen;
    i->UnlockScreen.fn = UnlockScreen;
    i->LockIBase.fn = LockIBase;
    i->UnlockIBase.fn = UnlockIBase;
    i->ViewAddress.fn = ViewAddress;
    i->ViewPortAddress.fn = ViewPortAddress;
    i->OpenDesktopScreen.fn = OpenDesktopScreen;
    i->CloseDesktopScreen.fn = CloseDesktopScreen;
    InstallPubScreenMethods(i);
    InstallScreenNotifyMethods(i);
}

} // namespace tavro::intuition
