// Views, viewports and their display lists. There is no display coprocessor and no beam:
// the lists are records that views and viewports carry (so code that builds, merges and
// frees them works as it should), and showing a view hands it to its monitor's hooks.
#include "../graphics_private.h"
#include "../colour/map_pens.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include <cstdarg>
#include <cstring>
#include <map>
#include <mutex>

namespace tavro::gfx {
namespace {

// --- Extended nodes and their associations ---------------------------------------------

std::mutex gAssocLock;
std::map<const void *, ExtendedNode *> &Associations() {
    static std::map<const void *, ExtendedNode *> map;
    return map;
}

ExtendedNode *GfxNew(GfxIFace *, ULONG type) {
    ULONG size;
    switch (type) {
    case VIEW_EXTRA_TYPE: size = sizeof(ViewExtra); break;
    case VIEWPORT_EXTRA_TYPE: size = sizeof(ViewPortExtra); break;
    case SPECIAL_MONITOR_TYPE: size = sizeof(SpecialMonitor); break;
    case MONITOR_SPEC_TYPE: size = sizeof(MonitorSpec); break;
    default: return nullptr;
    }
    auto *n = static_cast<ExtendedNode *>(KernelAlloc(size, MEMF_CLEAR | MEMF_SHARED));
    if (!n) return nullptr;
    n->xln_Node.ln_Type = NT_GRAPHICS;
    n->xln_Subsystem = SS_GRAPHICS;
    n->xln_Subtype = UBYTE(type);
    return n;
}

void GfxFree(GfxIFace *, ExtendedNode *node) {
    if (!node) return;
    {
        std::lock_guard<std::mutex> g(gAssocLock);
        auto &map = Associations();
        for (auto it = map.begin(); it != map.end();) {
            if (it->second == node) it = map.erase(it);
            else ++it;
        }
    }
    KernelFree(node);
}

void GfxAssociate(GfxIFace *, CONST_APTR key, ExtendedNode *node) {
    if (!key) return;
    std::lock_guard<std::mutex> g(gAssocLock);
    if (node) Associations()[key] = node;
    else Associations().erase(key);
}

ExtendedNode *GfxLookUp(GfxIFace *, CONST_APTR key) {
    std::lock_guard<std::mutex> g(gAssocLock);
    auto it = Associations().find(key);
    return it == Associations().end() ? nullptr : it->second;
}

// --- Views and viewports -----------------------------------------------------------------

void InitView(GfxIFace *, View *view) {
    if (view) memset(view, 0, sizeof(View));
}

void InitVPort(GfxIFace *, ViewPort *vp) {
    if (vp) memset(vp, 0, sizeof(ViewPort));
}

// The mode ID a viewport asks for: its colour map's, else the one its mode bits name.
ULONG GetVPModeID(GfxIFace *, const ViewPort *vp) {
    if (!vp) return INVALID_ID;
    if (vp->ColorMap && vp->ColorMap->VPModeID != INVALID_ID) return vp->ColorMap->VPModeID;
    return DEFAULT_MONITOR_ID | (vp->Modes & (V_HIRES | V_SUPERHIRES | V_LACE));
}

CopList *NewCopList(ViewPort *vp, WORD maxCount) {
    auto *cl = static_cast<CopList *>(KernelAlloc(sizeof(CopList), MEMF_CLEAR));
    if (!cl) return nullptr;
    if (maxCount > 0) {
        cl->CopIns = static_cast<CopIns *>(KernelAlloc(ULONG(maxCount) * sizeof(CopIns), MEMF_CLEAR));
        if (!cl->CopIns) {
            KernelFree(cl);
            return nullptr;
        }
    }
    cl->CopPtr = cl->CopIns;
    cl->MaxCount = maxCount;
    cl->_ViewPort = vp;
    return cl;
}

void FreeCopList(GfxIFace *, CopList *cl) {
    while (cl) {
        CopList *next = cl->Next;
        KernelFree(cl->CopIns);
        KernelFree(cl);
        cl = next;
    }
}

// Builds the viewport's display list record; the display itself has nothing to program.
ULONG MakeVPort(GfxIFace *, View *view, ViewPort *vp) {
    if (!view || !vp) return MVP_NO_DISPLAY;
    if (vp->Modes & V_VP_HIDE) return MVP_OK;
    if (!vp->RasInfo || !vp->RasInfo->BitMap) return MVP_NO_DISPLAY;
    if (vp->ColorMap && vp->ColorMap->VPModeID != INVALID_ID && Gfx()->ModeNotAvailable(vp->ColorMap->VPModeID))
        return MVP_NO_DISPLAY;
    if (!vp->DspIns) {
        vp->DspIns = NewCopList(vp, 0);
        if (!vp->DspIns) return MVP_NO_MEM;
    }
    vp->DspIns->DyOffset = vp->DyOffset;
    return MVP_OK;
}

// A view's merged lists come from the public allocator, the records and their words alike,
// so that a monitor's merge hook may build the lists it gives a view and this frees them.
void FreeCprList(GfxIFace *, cprlist *list) {
    while (list) {
        cprlist *next = list->Next;
        gIExec->FreeVec(list->start);
        gIExec->FreeVec(list);
        list = next;
    }
}

MonitorSpec *MonitorOf(View *view);

// Merges the viewports' lists into the view's record: one entry per shown viewport.
ULONG MrgCop(GfxIFace *, View *view) {
    if (!view) return MCOP_NOP;
    // A monitor with a merge hook builds the lists of its views itself.
    if (MonitorSpec *monitor = MonitorOf(view); monitor && monitor->ms_MergeView && monitor->ms_MergeView->h_Entry)
        return ULONG(monitor->ms_MergeView->h_Entry(monitor->ms_MergeView, view, nullptr));
    WORD shown = 0;
    for (ViewPort *vp = view->ViewPort; vp; vp = vp->Next)
        if (!(vp->Modes & V_VP_HIDE) && vp->DspIns) shown++;
    if (!shown) return MCOP_NOP;
    cprlist *list = view->LOFCprList;
    if (!list || list->MaxCount < shown) {
        auto *fresh = static_cast<cprlist *>(gIExec->AllocVec(sizeof(cprlist), MEMF_CLEAR));
        UWORD *words = fresh ? static_cast<UWORD *>(gIExec->AllocVec(ULONG(shown) * sizeof(UWORD), MEMF_CLEAR)) : nullptr;
        if (!words) {
            gIExec->FreeVec(fresh);
            return MCOP_NO_MEM;
        }
        fresh->start = words;
        fresh->MaxCount = shown;
        Gfx()->FreeCprList(list);
        view->LOFCprList = list = fresh;
    }
    // Each word records the top line of a merged viewport.
    WORD i = 0;
    for (ViewPort *vp = view->ViewPort; vp; vp = vp->Next)
        if (!(vp->Modes & V_VP_HIDE) && vp->DspIns) list->start[i++] = UWORD(vp->DyOffset);
    return MCOP_OK;
}

void FreeVPortCopLists(GfxIFace *, ViewPort *vp) {
    if (!vp) return;
    Gfx()->FreeCopList(vp->DspIns);
    Gfx()->FreeCopList(vp->SprIns);
    Gfx()->FreeCopList(vp->ClrIns);
    vp->DspIns = vp->SprIns = vp->ClrIns = nullptr;
    // User lists are AllocMem'd by their makers; once attached the viewport owns them.
    for (UCopList *u = vp->UCopIns; u;) {
        UCopList *next = u->Next;
        Gfx()->FreeCopList(u->FirstCopList);
        gIExec->FreeMem(u, sizeof(UCopList));
        u = next;
    }
    vp->UCopIns = nullptr;
}

// --- User display lists ------------------------------------------------------------------

CopList *UCopperListInit(GfxIFace *, UCopList *ucl, WORD n) {
    if (!ucl || n <= 0) return nullptr;
    CopList *cl = NewCopList(nullptr, n);
    if (!cl) return nullptr;
    if (ucl->CopList) ucl->CopList->Next = cl;
    else ucl->FirstCopList = cl;
    ucl->CopList = cl;
    return cl;
}

// The slot the next instruction goes to; a full buffer continues in a new one.
CopIns *NextSlot(UCopList *ucl) {
    CopList *cl = ucl ? ucl->CopList : nullptr;
    if (!cl) return nullptr;
    if (cl->Count >= cl->MaxCount) {
        CopList *more = NewCopList(nullptr, cl->MaxCount > 0 ? cl->MaxCount : 8);
        if (!more) return nullptr;
        cl->Next = more;
        ucl->CopList = cl = more;
    }
    return &cl->CopIns[cl->Count];
}

void CopperMove(GfxIFace *, UCopList *ucl, LONG reg, LONG value) {
    if (CopIns *ins = NextSlot(ucl)) *ins = {COPPER_MOVE, WORD(reg), WORD(value)};
}

void CopperWait(GfxIFace *, UCopList *ucl, LONG line, LONG column) {
    if (CopIns *ins = NextSlot(ucl)) *ins = {COPPER_WAIT, WORD(line), WORD(column)};
}

void CopperBump(GfxIFace *, UCopList *ucl) {
    if (!NextSlot(ucl)) return;
    CopList *cl = ucl->CopList;
    cl->Count++;
    cl->CopPtr = cl->CopIns + cl->Count;
}

// --- Showing views -------------------------------------------------------------------

void CallMonitorHook(Hook *hook, APTR object) {
    if (hook && hook->h_Entry) hook->h_Entry(hook, object, nullptr);
}

// A monitor that becomes current has its sync programmed first: its special record's
// sync hook gets (hook, monitor, monitor), the monitor naming the display it drives.
void CallSyncHook(MonitorSpec *monitor) {
    Hook *hook = monitor->ms_Special ? monitor->ms_Special->spm_DoMonitor : nullptr;
    if (hook && hook->h_Entry) hook->h_Entry(hook, monitor, monitor);
}

// The monitor a view is shown on: its extra record's, else the one of its first shown
// viewport's mode, else the default monitor.
MonitorSpec *MonitorOf(View *view) {
    GfxBase *base = Base();
    if (!view) return base->current_monitor;
    if (auto *ve = reinterpret_cast<ViewExtra *>(Gfx()->GfxLookUp(view)); ve && ve->Monitor) return ve->Monitor;
    for (ViewPort *vp = view->ViewPort; vp; vp = vp->Next) {
        if (vp->Modes & V_VP_HIDE) continue;
        MonitorInfo mi;
        if (Gfx()->GetDisplayData(nullptr, &mi, sizeof(mi), DTAG_MNTR, Gfx()->GetVPModeID(vp)) > offsetof(MonitorInfo, Mspc) &&
            mi.Mspc)
            return mi.Mspc;
        break;
    }
    return base->default_monitor;
}

void ShowView(GfxIFace *, View *view) {
    GfxBase *base = Base();
    gIExec->ObtainSemaphore(base->ActiViewCprSemaphore);
    MonitorSpec *monitor = MonitorOf(view);
    const bool changed = monitor != base->current_monitor;
    MonitorSpec *left = changed ? base->current_monitor : nullptr;
    base->ActiView = view;
    base->Modes = view ? view->Modes : 0;
    base->current_monitor = monitor;
    // The monitor left is told once the new one is current, so it can see it is no longer shown.
    if (left) CallMonitorHook(left->ms_KillView, left);
    if (monitor && changed) CallSyncHook(monitor);
    if (monitor) {
        base->current_tot_rows = monitor->ms_TotalRows;
        base->current_tot_cclks = monitor->ms_TotalColorClocks;
        CallMonitorHook(monitor->ms_LoadView, view);
    }
    gIExec->ReleaseSemaphore(base->ActiViewCprSemaphore);
}

bool InActiveView(ViewPort *vp) {
    View *view = Base()->ActiView;
    for (ViewPort *p = view ? view->ViewPort : nullptr; p; p = p->Next)
        if (p == vp) return true;
    return false;
}

// The new scroll offsets take effect by showing the active view again.
void ScrollViewport(GfxIFace *, ViewPort *vp) {
    if (vp && InActiveView(vp)) Gfx()->ShowView(Base()->ActiView);
}

DBufInfo *AllocDBufInfo(GfxIFace *, ViewPort *vp) {
    if (!vp) return nullptr;
    return static_cast<DBufInfo *>(KernelAlloc(sizeof(DBufInfo), MEMF_CLEAR | MEMF_SHARED));
}

void FreeDBufInfo(GfxIFace *, DBufInfo *dbi) { KernelFree(dbi); }

// The swap is immediate: the old bitmap is free to draw into and the new one is shown at
// once, so both messages go back at once.
void SwapViewportBitMap(GfxIFace *, ViewPort *vp, BitMap *bm, DBufInfo *dbi) {
    if (!vp || !vp->RasInfo || !bm) return;
    vp->RasInfo->BitMap = bm;
    ShowMapPens(vp->ColorMap, bm);
    if (InActiveView(vp)) Gfx()->ShowView(Base()->ActiView);
    if (dbi) {
        if (dbi->dbi_SafeMessage.mn_ReplyPort) gIExec->ReplyMsg(&dbi->dbi_SafeMessage);
        if (dbi->dbi_DispMessage.mn_ReplyPort) gIExec->ReplyMsg(&dbi->dbi_DispMessage);
    }
}

// No beam to wait for or to read.
void WaitBeamBelow(GfxIFace *, ViewPort *) {}
void WaitFrame(GfxIFace *) {}
LONG VBeamPos(GfxIFace *) { return 0; }

// The emulated display has every chip generation; asking selects the bits asked for.
ULONG SetChipRevision(GfxIFace *, ULONG want) {
    Base()->ChipRevBits0 = UBYTE(want & (GFXF_CHIPREV_1 | GFXF_CHIPREV_2 | GFXF_CHIPREV_4 | GFXF_CHIPREV_8));
    return Base()->ChipRevBits0;
}

// 0 when every tag was understood.
ULONG VideoControl(GfxIFace *, ColorMap *cm, TagItem *tags) {
    if (!cm) return 1;
    ULONG errors = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case VTAG_ATTACH_CM_SET:
            cm->cm_vp = reinterpret_cast<ViewPort *>(t->ti_Data);
            // A direct-colour bitmap shown through the viewport draws its pens in the map's colours.
            if (cm->cm_vp && cm->cm_vp->RasInfo) ShowMapPens(cm, cm->cm_vp->RasInfo->BitMap);
            break;
        case VTAG_NORMAL_DISP_SET: cm->NormalDisplayInfo = reinterpret_cast<APTR>(t->ti_Data); break;
        case VTAG_VIEWPORTEXTRA_SET: cm->cm_vpe = reinterpret_cast<ViewPortExtra *>(t->ti_Data); break;
        case VTAG_MODEID_SET: cm->VPModeID = t->ti_Data; break;
        default: errors++; break;
        }
    }
    return errors ? 1 : 0;
}

ULONG VideoControlTags(GfxIFace *, ColorMap *cm, ...) {
    va_list ap;
    va_start(ap, cm);
    VarTags<32> tags;
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return Gfx()->VideoControl(cm, tags.items);
}

} // namespace

void InstallViewMethods(GfxIFace *g) {
    g->GfxNew.fn = GfxNew;
    g->GfxFree.fn = GfxFree;
    g->GfxAssociate.fn = GfxAssociate;
    g->GfxLookUp.fn = GfxLookUp;
    g->InitView.fn = InitView;
    g->InitVPort.fn = InitVPort;
    g->GetVPModeID.fn = GetVPModeID;
    g->MakeVPort.fn = MakeVPort;
    g->MrgCop.fn = MrgCop;
    g->FreeVPortCopLists.fn = FreeVPortCopLists;
    g->FreeCopList.fn = FreeCopList;
    g->FreeCprList.fn = FreeCprList;
    g->UCopperListInit.fn = UCopperListInit;
    g->CopperMove.fn = CopperMove;
    g->CopperWait.fn = CopperWait;
    g->CopperBump.fn = CopperBump;
    g->ShowView.fn = ShowView;
    g->ScrollViewport.fn = ScrollViewport;
    g->AllocDBufInfo.fn = AllocDBufInfo;
    g->FreeDBufInfo.fn = FreeDBufInfo;
    g->SwapViewportBitMap.fn = SwapViewportBitMap;
    g->WaitBeamBelow.fn = WaitBeamBelow;
    g->WaitFrame.fn = WaitFrame;
    g->VBeamPos.fn = VBeamPos;
    g->SetChipRevision.fn = SetChipRevision;
    g->VideoControl.fn = VideoControl;
    g->VideoControlTags.fn = VideoControlTags;
}

void StartViews(GfxBase *base) {
    gIExec->InitSemaphore(&base->ActiViewCprLock);
    base->ActiViewCprSemaphore = &base->ActiViewCprLock;
}

} // namespace tavro::gfx
