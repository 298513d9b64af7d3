// A board's resolutions in the platform's display database: one mode per supported pixel
// format under a monitor-level node of the resolution's own, each registered so that
// the display code finds board and timing by display ID. The fake-native record makes a
// board serve the platform's own native modes; SetMonitoolMode retimes the fallback mode;
// GetRGB32 reads colour maps of both kinds.
#include "board_calls.h"
#include "../frame/vidcore_private.h"
#include "../display/display_build.h"
#include <graphics/displayinfo.h>
#include <graphics/gfxbase.h>
#include <graphics/gfxnodes.h>
#include <graphics/view.h>
#include <graphics/monitor.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>

namespace vidcore {
namespace {

constexpr ULONG kBoardModeBit = 0x1000;
constexpr ULONG kBootModeId = 0x000F9024;
constexpr ULONG kFallbackId = 0xFFF01000;
constexpr UWORD kUnavailable = 0x2000;
constexpr UWORD kFakeNativeHidden = 0x1000;
constexpr ULONG kNativeKeys[6] = {LORES_KEY, HIRES_KEY, SUPER_KEY, LORESLACE_KEY, HIRESLACE_KEY, SUPERLACE_KEY};

// The word a display ID carries for each pixel format that can be a mode (formats 0 and
// 14 to 21 never are).
constexpr UWORD kFormatWords[14] = {0,      0x0000, 0x0200, 0x0201, 0x0100, 0x0101, 0x0300,
                                    0x0301, 0x0302, 0x0303, 0x0102, 0x0103, 0x0202, 0x0203};

GfxBase *Gfx() { return reinterpret_cast<GfxBase *>(gBase->gfxBase); }

struct Ratios {
    UWORD h, v;
};
Ratios RatiosOf(const DisplayRecord *rec) {
    if (!rec->width || !rec->height) return {0, 0};
    return {UWORD((28160 / rec->width + 1) / 2), UWORD((21120 / rec->height + 1) / 2)};
}

ULONG ChipFlags(ULONG flags) {
    const UBYTE chips = Gfx()->ChipRevBits0;
    if (chips & 0x08) flags |= DIPF_IS_SPRITES_CHNG_RES;
    if ((gBase->optionFlags & OPTF_NATIVE31KHZ) && (chips & 0x0A)) flags |= DIPF_IS_PROGBEAM;
    return flags;
}

ModeTiming *FirstTiming(const DisplayRecord *rec) {
    for (APTR t : rec->depthInfo)
        if (t) return static_cast<ModeTiming *>(t);
    return nullptr;
}

// A monitor of the resolution: its totals from the timing, its ratios from the size.
void FillMonitor(MonitorSpec *ms, SpecialMonitor *special, const DisplayRecord *rec, const ModeTiming *t,
                 BoardContext *board) {
    const Ratios r = RatiosOf(rec);
    ms->ms_Node.xln_Node.ln_Name = reinterpret_cast<const Node *>(rec)->ln_Name;
    ms->ms_Node.xln_Library = reinterpret_cast<LONG>(board);
    ms->ms_RatioH = r.h;
    ms->ms_RatioV = r.v;
    ms->ms_TotalColorClocks = UWORD(t->hTotal / 4);
    ULONG rows = t->vTotal;
    if (t->flags & MTF_DOUBLESCAN) rows *= 2;
    if (t->flags & MTF_INTERLACED) rows /= 2;
    ms->ms_TotalRows = UWORD(rows);
    ms->ms_Special = special;
    ms->ms_LegalView = {0, 0, WORD(rec->width - 1), WORD(rec->height - 1)};
    InstallBoardViewHooks(ms, board);
}

void AddMonitor(MonitorSpec *ms) {
    IExec->ObtainSemaphore(Gfx()->MonitorListSemaphore);
    IExec->AddTail(&Gfx()->MonitorList, &ms->ms_Node.xln_Node);
    IExec->ReleaseSemaphore(Gfx()->MonitorListSemaphore);
}

DisplayInfoNode *NewNode(ULONG id, DisplayInfoNode *parent) {
    auto *n = static_cast<DisplayInfoNode *>(IExec->AllocVec(sizeof(DisplayInfoNode), MEMF_SHARED | MEMF_CLEAR));
    if (!n) return nullptr;
    n->din_Node.ln_Type = NT_GRAPHICS;
    n->din_DisplayID = id;
    n->din_MinX = n->din_MinY = -1;
    n->din_Parent = parent;
    IExec->NewList(reinterpret_cast<List *>(&n->din_Children));
    return n;
}
void LinkLast(DisplayInfoNode *parent, DisplayInfoNode *child) {
    child->din_Parent = parent;
    IExec->AddTail(reinterpret_cast<List *>(&parent->din_Children), &child->din_Node);
}

DisplayInfoNode *MonitorNodeOf(ULONG id) {
    DisplayInfoNode *root = Gfx()->DisplayInfoDataBase;
    if (!root || !root->din_Children.mlh_Head) return nullptr;
    for (MinNode *m = root->din_Children.mlh_Head; m->mln_Succ; m = m->mln_Succ) {
        auto *node = reinterpret_cast<DisplayInfoNode *>(m);
        if ((node->din_DisplayID >> 16) == (id >> 16)) return node;
    }
    return nullptr;
}

APTR CallbackRecordOf(const BoardContext *board) {
    return board->BoardNumber < VIDCORE_MAX_BOARDS ? gBase->callbackRecords[board->BoardNumber] : nullptr;
}

void PointVector(DisplayInfoHandle node, ULONG id, BoardContext *board, bool add) {
    VecInfo vec = {};
    if (!add) IGraphics->GetDisplayData(node, &vec, sizeof vec, DTAG_VEC, id);
    vec.Header = {DTAG_VEC, id, TAG_SKIP, 2};
    vec.Type = 2;
    vec.Data = CallbackRecordOf(board);
    if (add) IGraphics->AddDisplayData(node, &vec, sizeof vec, DTAG_VEC, id);
    else IGraphics->SetDisplayData(node, &vec, sizeof vec, DTAG_VEC, id);
}

// The fake-native and boot records: the platform's own modes of the record's ID, served
// by the board from now on.
void EnterNativeRecord(BoardContext *board, DisplayRecord *rec) {
    auto *copy = static_cast<DisplayRecord *>(IExec->AllocVec(sizeof(DisplayRecord), MEMF_SHARED | MEMF_CLEAR));
    if (copy) *copy = *rec;
    MonitorSpec *pal = IGraphics->OpenMonitor("pal.monitor", 0);
    MonitorSpec *ntsc = IGraphics->OpenMonitor("ntsc.monitor", 0);
    auto *entry = static_cast<DisplayInfoNode *>(IGraphics->FindDisplayEntry(rec->displayId));
    const ModeTiming *timing = static_cast<const ModeTiming *>(rec->depthInfo[PIXFMT_CLUT8]);
    auto *ms = reinterpret_cast<MonitorSpec *>(IGraphics->GfxNew(MONITOR_SPEC_TYPE));
    auto *special = reinterpret_cast<SpecialMonitor *>(IGraphics->GfxNew(SPECIAL_MONITOR_TYPE));
    if (entry && timing && ms && special) {
        const Ratios r = RatiosOf(rec);
        FillMonitor(ms, special, rec, timing, board);
        if (!strcmp(rec->name, "FakeNative")) InstallNativeMergeHook(ms);
        if (!strcmp(rec->name, "FakeNative")) InstallNativeSyncHook(ms);
        AddMonitor(ms);
        MonitorSpec *opened = IGraphics->OpenMonitor(reinterpret_cast<Node *>(rec)->ln_Name, 0);
        WriteMonitorInfo(entry, rec->displayId, board, timing, opened, UWORD(rec->width * r.h),
                         UWORD(rec->height * r.v), r.h, r.v, 2);
        const ULONG monitorId = entry->din_Parent ? entry->din_Parent->din_DisplayID : (rec->displayId & 0xFFFF0000);
        for (ULONG key : kNativeKeys) {
            const ULONG id = monitorId | key;
            DisplayInfoHandle mode = IGraphics->FindDisplayEntry(id);
            if (!mode) continue;
            WriteDisplayProperties(mode, id, PIXFMT_CLUT8, board, timing, ChipFlags(0x00100380), 0, r.h, r.v, 2);
            WriteDimensions(mode, id, 8, 4096, UWORD(rec->width * r.h), UWORD(rec->height * r.v), rec->width,
                            rec->height, 2);
            PointVector(mode, id, board, false);
        }
        rec->displayId = monitorId;
    } else {
        if (ms) IGraphics->GfxFree(&ms->ms_Node);
        if (special) IGraphics->GfxFree(&special->spm_Node);
    }
    IGraphics->CloseMonitor(pal);
    IGraphics->CloseMonitor(ntsc);
    ISelf->AddDisplayRecord(rec);
    if (copy) ISelf->AddDisplayRecord(copy);
}

ULONG BoardModeFlags(const BoardContext *board, const DisplayRecord *rec, ULONG format) {
    ULONG flags = (board->PreferredFormats & (1UL << format)) ? 0x00100380 : 0x80100280;
    if (rec->modeData2 & 0x0008) flags |= 0x00800000;
    return ChipFlags(flags);
}

// A resolution of the board: a monitor-level node with a mode per format.
bool EnterBoardModes(BoardContext *board, DisplayRecord *rec) {
    ModeTiming *reference = FirstTiming(rec);
    if (!reference) return false;
    DisplayInfoNode *monitorNode = NewNode(rec->displayId & 0xFFFF0000, nullptr);
    auto *ms = reinterpret_cast<MonitorSpec *>(IGraphics->GfxNew(MONITOR_SPEC_TYPE));
    auto *special = reinterpret_cast<SpecialMonitor *>(IGraphics->GfxNew(SPECIAL_MONITOR_TYPE));
    if (!monitorNode || !ms || !special) {
        IExec->FreeVec(monitorNode);
        if (ms) IGraphics->GfxFree(&ms->ms_Node);
        if (special) IGraphics->GfxFree(&special->spm_Node);
        return false;
    }
    if (MonitorSpec *known = IGraphics->OpenMonitor(nullptr, rec->displayId)) {
        IGraphics->CloseMonitor(known);
        IGraphics->GfxFree(&ms->ms_Node);
        IGraphics->GfxFree(&special->spm_Node);
        ms = known;
    } else {
        FillMonitor(ms, special, rec, reference, board);
        AddMonitor(ms);
    }
    if (DisplayInfoNode *known = MonitorNodeOf(rec->displayId)) {
        IExec->FreeVec(monitorNode);
        monitorNode = known;
    } else {
        LinkLast(Gfx()->DisplayInfoDataBase, monitorNode);
    }
    const Ratios r = RatiosOf(rec);
    const UWORD extentX = UWORD(rec->width * r.h), extentY = UWORD(rec->height * r.v);
    for (int c = 0; c < 5; c++) {
        const auto *timing = static_cast<const ModeTiming *>(rec->depthInfo[c]);
        if (!timing) continue;
        for (const UBYTE *f = PreferredFormatOrder[c]; *f <= kLastPixelFormat; f++) {
            if (!(board->FormatMask & (1U << *f)) || *f >= 14 || *f == PIXFMT_PLNR4) continue;
            const ULONG id = rec->displayId | kFormatWords[*f];
            DisplayInfoNode *mode = NewNode(id, monitorNode);
            if (!mode) continue;
            mode->din_MaxX = WORD(rec->width - 1);
            mode->din_MaxY = WORD(rec->height - 1);
            LinkLast(monitorNode, mode);
            WriteDisplayProperties(mode, id, *f, board, timing, BoardModeFlags(board, rec, *f),
                                   (rec->modeData2 & 0x0004) ? kUnavailable : 0, r.h, r.v, 0);
            WriteDimensions(mode, id, PixelFormatDepth[*f], c == 4 ? 4032 : 4096, rec->width, rec->height, extentX,
                            extentY, 0);
            NameInfo name = {};
            name.Header = {DTAG_NAME, id, TAG_SKIP, 4};
            if (rec->displayId == kBootModeId)
                snprintf(reinterpret_cast<char *>(name.Name), sizeof name.Name, "%.22s", rec->name);
            else
                snprintf(reinterpret_cast<char *>(name.Name), sizeof name.Name, "%.22s %s", rec->name,
                         PixelFormatNames[*f]);
            IGraphics->AddDisplayData(mode, &name, sizeof name, DTAG_NAME, id);
            PointVector(mode, id, board, true);
            // Every mode keeps its own records here, so each names the monitor.
            WriteMonitorInfo(mode, id, board, reference, ms, extentX, extentY, r.h, r.v, 0);
        }
    }
    ISelf->AddDisplayRecord(rec);
    return true;
}

void ReportClash(const BoardContext *board, const DisplayRecord *registered, ULONG id) {
    if (!IIntuition) return;
    EasyStruct es = {sizeof(EasyStruct), 0, "Ombra",
                     "Initialisation of a DisplayID failed!\nReason: at least one DisplayID already exists!\n"
                     "%s and %s both use DisplayID: %08lx",
                     "Ok", nullptr, nullptr};
    const BoardContext *owner = registered->board;
    ULONG args[] = {reinterpret_cast<ULONG>(board->CardName ? board->CardName : ""),
                          reinterpret_cast<ULONG>(owner && owner->CardName ? owner->CardName : ""), id};
    IIntuition->EasyRequestArgs(nullptr, &es, nullptr, args);
}

} // namespace

void MakeFakeNativeRecord(BoardContext *board, ULONG options) {
    if ((board->BoardFlags & BOARDF_OWN_MODES) || (gBase->optionFlags & OPTF_FAKENATIVE_MADE)) return;
    if (board->CardKind != 16 && !(options & BOPT_FAKENATIVE)) return;
    gBase->optionFlags |= OPTF_FAKENATIVE_MADE;
    auto *rec = static_cast<DisplayRecord *>(IExec->AllocVec(sizeof(DisplayRecord), MEMF_SHARED | MEMF_CLEAR));
    auto *timing = static_cast<ModeTiming *>(IExec->AllocVec(sizeof(ModeTiming), MEMF_SHARED | MEMF_CLEAR));
    if (rec && timing) {
        *timing = BootTemplate;
        rec->displayId = 0;
        rec->board = board;
        rec->width = timing->width;
        rec->height = timing->height;
        NameDisplayRecord(rec, board);
        strcpy(rec->name, "FakeNative");
        rec->depthInfo[PIXFMT_CLUT8] = timing;
        SlotResolvePixelClock::Call(board, timing, BootTemplate.pixelClock, PIXFMT_CLUT8);
        IExec->AddTail(reinterpret_cast<List *>(&board->Resolutions), reinterpret_cast<Node *>(rec));
    }
    // The native display is not the one shown any more.
    if (!Gfx()->MemType) Gfx()->MemType = 1;
}

void DisableFakeNativeModes() {
    DisplayInfoNode *root = Gfx()->DisplayInfoDataBase;
    if (!root || !root->din_Children.mlh_Head) return;
    for (MinNode *m = root->din_Children.mlh_Head; m->mln_Succ; m = m->mln_Succ) {
        auto *monitorNode = reinterpret_cast<DisplayInfoNode *>(m);
        if (!monitorNode->din_Children.mlh_Head) continue;
        for (MinNode *c = monitorNode->din_Children.mlh_Head; c->mln_Succ; c = c->mln_Succ) {
            auto *mode = reinterpret_cast<DisplayInfoNode *>(c);
            MonitorInfo mi;
            if (!IGraphics->GetDisplayData(mode, &mi, sizeof mi, DTAG_MNTR, mode->din_DisplayID) || !mi.Mspc ||
                !mi.Mspc->ms_Node.xln_Node.ln_Name || !strstr(mi.Mspc->ms_Node.xln_Node.ln_Name, "FakeNative"))
                continue;
            // The monitor is the node's: every mode under it goes.
            for (MinNode *k = monitorNode->din_Children.mlh_Head; k->mln_Succ; k = k->mln_Succ) {
                auto *hide = reinterpret_cast<DisplayInfoNode *>(k);
                DisplayInfo di;
                if (!IGraphics->GetDisplayData(hide, &di, sizeof di, DTAG_DISP, hide->din_DisplayID)) continue;
                di.NotAvailable |= kFakeNativeHidden;
                IGraphics->SetDisplayData(hide, &di, sizeof di, DTAG_DISP, hide->din_DisplayID);
            }
            break;
        }
    }
}

ULONG CreateScreenModes(VidcoreIFace *, BoardContext *board) {
    if (!board) return 0;
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    ULONG result = 0;
    const DisplayRecord *clash = nullptr;
    ULONG clashId = 0;
    for (MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *rec = reinterpret_cast<DisplayRecord *>(n);
        if (!(rec->displayId & kBoardModeBit)) {
            // Entered once: a second run would make the hidden native modes available
            // again and add another monitor.
            const DisplayRecord *known = ISelf->FindDisplayRecord(rec->displayId);
            if (!known || known->board != board) EnterNativeRecord(board, rec);
            continue;
        }
        if (const DisplayRecord *known = ISelf->FindDisplayRecord(rec->displayId)) {
            // A board completed after boot enters its boot-time modes again.
            const bool same = known->displayId == rec->displayId && known->width == rec->width &&
                              known->height == rec->height && known->modeData2 == rec->modeData2;
            if (!(gBase->segList == 0 && same) && !clash) {
                clash = known;
                clashId = rec->displayId;
            }
            continue;
        }
        if (EnterBoardModes(board, rec)) result = 1;
    }
    if (clash) ReportClash(board, clash, clashId);
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    return result;
}

ULONG SetMonitoolMode(VidcoreIFace *, ModeTiming *timing, ULONG id) {
    if (!timing) return 0;
    DisplayRecord *rec = ISelf->FindDisplayRecord(id);
    if (!rec || !rec->board) return 0;
    BoardContext *board = rec->board;
    if ((id & ~0xEFFFUL) != ((kFallbackId | ULONG(board->BoardNumber) << 16) & ~0xEFFFUL)) return 0;
    DisplayInfoHandle entry = IGraphics->FindDisplayEntry(id);
    MonitorInfo mi;
    if (!entry || !IGraphics->GetDisplayData(entry, &mi, sizeof mi, DTAG_MNTR, id & 0xFFFF1000) || !mi.Mspc)
        return 0;
    const ULONG bits = timing->bitsPerPixel;
    const int c = bits == 4 ? 0 : bits == 8 ? 1 : bits == 16 ? 2 : bits == 24 ? 3 : 4;
    const Ratios r = RatiosOf(rec);
    FillMonitor(mi.Mspc, mi.Mspc->ms_Special, rec, timing, board);
    auto *slot = static_cast<ModeTiming *>(rec->depthInfo[c]);
    if (!slot) return 0;
    memcpy(slot, timing, sizeof *slot);
    ULONG format = PIXFMT_CLUT8;
    for (ULONG f = 1; f < 14; f++)
        if (kFormatWords[f] == (id & 0x0FFF)) format = f;
    const UWORD extentX = UWORD(rec->width * r.h), extentY = UWORD(rec->height * r.v);
    WriteDisplayProperties(entry, id, format, board, slot, 0, kUnavailable, r.h, r.v, 1);
    WriteDimensions(entry, id, PixelFormatDepth[format], c == 4 ? 4032 : 4096, extentX, extentY, rec->width,
                    rec->height, 1);
    WriteMonitorInfo(nullptr, (id & 0xFFFF0000) | 0x1000, board, slot, mi.Mspc, extentX, extentY, r.h, r.v, 1);
    reinterpret_cast<UBYTE *>(slot)[9] = 1;
    return 0;
}

// Colour maps with low bits give each component both nibbles; the others repeat the one
// nibble they keep.
void GetRGB32Replacement(GfxIFace *, const ColorMap *cm, ULONG first, ULONG count, ULONG *table) {
    if (!cm || !table || !cm->ColorTable || first >= cm->Count) return;
    if (count > ULONG(cm->Count) - first) count = ULONG(cm->Count) - first;
    const auto *high = static_cast<const UWORD *>(cm->ColorTable);
    const auto *low = cm->Type ? static_cast<const UWORD *>(cm->LowColorBits) : nullptr;
    for (ULONG k = 0; k < count; k++) {
        const UWORD h = high[first + k], l = low ? low[first + k] : h;
        for (int shift : {8, 4, 0}) {
            const ULONG byte = ((h >> shift) & 0xF) << 4 | ((l >> shift) & 0xF);
            *table++ = byte * 0x01010101UL;
        }
    }
}

} // namespace vidcore
