// The display database: a tree of 56-byte nodes under the graphics base's root, monitor-
// level nodes first, the modes of each monitor below it. Boards add nodes of their own
// making the same way, so the library keeps nothing about a node outside it: its query
// records hang from din_Records, made when the first record is added. Entries are never
// removed; a mode lives as long as the system.
#include "../graphics_private.h"
#include "../../exec/kernel.h"
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace tavro::gfx {
namespace {

// The library's copies of a node's query records.
struct NodeRecords {
    ULONG present; // bit k: record kind k is stored
    DisplayInfo disp;
    DimensionInfo dims;
    MonitorInfo mntr;
    NameInfo name;
    VecInfo vec;
};

struct RecordKind {
    ULONG tag;
    ULONG size;
    size_t offset;
};
const RecordKind kKinds[] = {
    {DTAG_DISP, sizeof(DisplayInfo), offsetof(NodeRecords, disp)},
    {DTAG_DIMS, sizeof(DimensionInfo), offsetof(NodeRecords, dims)},
    {DTAG_MNTR, sizeof(MonitorInfo), offsetof(NodeRecords, mntr)},
    {DTAG_NAME, sizeof(NameInfo), offsetof(NodeRecords, name)},
    {DTAG_VEC, sizeof(VecInfo), offsetof(NodeRecords, vec)},
};

int KindOf(ULONG tag) {
    for (int k = 0; k < int(sizeof(kKinds) / sizeof(kKinds[0])); k++)
        if (kKinds[k].tag == tag) return k;
    return -1;
}

UBYTE *RecordOf(NodeRecords *recs, int kind) { return reinterpret_cast<UBYTE *>(recs) + kKinds[kind].offset; }

// Nodes made by hand start cleared: a child list that was never set up is empty.
bool HasChildren(const DisplayInfoNode *n) {
    return n->din_Children.mlh_Head && !IsMinListEmpty(&n->din_Children);
}

template <typename F> DisplayInfoNode *WalkModes(F &&visit) {
    DisplayInfoNode *root = Base()->DisplayInfoDataBase;
    if (!root || !HasChildren(root)) return nullptr;
    for (MinNode *m = root->din_Children.mlh_Head; m->mln_Succ; m = m->mln_Succ) {
        auto *monitor = reinterpret_cast<DisplayInfoNode *>(m);
        if (!HasChildren(monitor)) continue;
        for (MinNode *c = monitor->din_Children.mlh_Head; c->mln_Succ; c = c->mln_Succ) {
            auto *mode = reinterpret_cast<DisplayInfoNode *>(c);
            if (visit(mode)) return mode;
        }
    }
    return nullptr;
}

DisplayInfoNode *NodeFor(DisplayInfoHandle handle, ULONG displayID) {
    if (handle) return static_cast<DisplayInfoNode *>(handle);
    return static_cast<DisplayInfoNode *>(Gfx()->FindDisplayEntry(displayID));
}

// Stores size bytes of a record into the node; the header always names the record.
ULONG Store(DisplayInfoNode *node, int kind, const void *data, ULONG size) {
    auto *recs = static_cast<NodeRecords *>(node->din_Records);
    if (!recs) {
        recs = static_cast<NodeRecords *>(KernelAlloc(sizeof(NodeRecords), MEMF_CLEAR | MEMF_SHARED));
        if (!recs) return 0;
        node->din_Records = recs;
    }
    const ULONG full = kKinds[kind].size;
    const ULONG n = size < full ? size : full;
    UBYTE *rec = RecordOf(recs, kind);
    memcpy(rec, data, n);
    auto *h = reinterpret_cast<QueryHeader *>(rec);
    h->StructID = kKinds[kind].tag;
    h->DisplayID = node->din_DisplayID;
    h->SkipID = TAG_SKIP;
    // Read as a tag list, the header skips the data up to the closing zero words.
    h->Length = (full - sizeof(QueryHeader)) / 8 - 1;
    recs->present |= 1u << kind;
    return n;
}

bool Present(const DisplayInfoNode *node, int kind) {
    auto *recs = static_cast<const NodeRecords *>(node->din_Records);
    return recs && (recs->present & (1u << kind));
}

DisplayInfoHandle FindDisplayEntry(GfxIFace *, ULONG displayID) {
    if (displayID == INVALID_ID) return nullptr;
    return WalkModes([&](DisplayInfoNode *n) { return n->din_DisplayID == displayID; });
}

ULONG NextDisplayId(GfxIFace *, ULONG last) {
    bool takeNext = last == INVALID_ID;
    DisplayInfoNode *next = WalkModes([&](DisplayInfoNode *n) {
        if (takeNext) return true;
        takeNext = n->din_DisplayID == last;
        return false;
    });
    return next ? next->din_DisplayID : INVALID_ID;
}

ULONG GetDisplayData(GfxIFace *, DisplayInfoHandle handle, APTR buf, ULONG size, ULONG tagID, ULONG displayID) {
    DisplayInfoNode *node = NodeFor(handle, displayID);
    int kind = KindOf(tagID);
    if (!node || kind < 0 || !buf || !Present(node, kind)) return 0;
    const ULONG full = kKinds[kind].size;
    const ULONG n = size < full ? size : full;
    memcpy(buf, RecordOf(static_cast<NodeRecords *>(node->din_Records), kind), n);
    return n;
}

ULONG AddDisplayData(GfxIFace *, DisplayInfoHandle handle, APTR data, ULONG size, ULONG tagID, ULONG displayID) {
    DisplayInfoNode *node = NodeFor(handle, displayID);
    int kind = KindOf(tagID);
    if (!node || kind < 0 || !data || !size || Present(node, kind)) return 0;
    return Store(node, kind, data, size);
}

ULONG SetDisplayData(GfxIFace *, DisplayInfoHandle handle, APTR data, ULONG size, ULONG tagID, ULONG displayID) {
    DisplayInfoNode *node = NodeFor(handle, displayID);
    int kind = KindOf(tagID);
    if (!node || kind < 0 || !data || !size || !Present(node, kind)) return 0;
    return Store(node, kind, data, size);
}

// 0 when the mode can be shown, else DI_AVAIL_* bits (no monitor for an unknown mode).
ULONG ModeNotAvailable(GfxIFace *, ULONG displayID) {
    DisplayInfo di;
    if (Gfx()->GetDisplayData(nullptr, &di, sizeof(di), DTAG_DISP, displayID) < offsetof(DisplayInfo, PropertyFlags))
        return DI_AVAIL_NOMONITOR;
    return di.NotAvailable;
}

MonitorSpec *FindMonitorByName(const char *name) {
    List &list = Base()->MonitorList;
    for (Node *n = list.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n->ln_Name && strcasecmp(n->ln_Name, name) == 0) return reinterpret_cast<MonitorSpec *>(n);
    return nullptr;
}

// By name; without a name, the monitor that shows the display ID; else the default one.
MonitorSpec *OpenMonitor(GfxIFace *, CONST_STRPTR name, ULONG displayID) {
    GfxBase *base = Base();
    MonitorSpec *ms = nullptr;
    gIExec->ObtainSemaphore(base->MonitorListSemaphore);
    if (name) {
        ms = FindMonitorByName(name);
    } else {
        MonitorInfo mi;
        if (displayID != INVALID_ID &&
            Gfx()->GetDisplayData(nullptr, &mi, sizeof(mi), DTAG_MNTR, displayID) >= offsetof(MonitorInfo, ViewPosition))
            ms = mi.Mspc;
        else if (displayID == INVALID_ID)
            ms = base->default_monitor;
    }
    if (ms) ms->ms_OpenCount++;
    gIExec->ReleaseSemaphore(base->MonitorListSemaphore);
    return ms;
}

// FALSE when closed; TRUE for a monitor that was not open.
LONG CloseMonitor(GfxIFace *, MonitorSpec *ms) {
    if (!ms) return TRUE;
    GfxBase *base = Base();
    gIExec->ObtainSemaphore(base->MonitorListSemaphore);
    LONG result = TRUE;
    if (ms->ms_OpenCount) {
        ms->ms_OpenCount--;
        result = FALSE;
    }
    gIExec->ReleaseSemaphore(base->MonitorListSemaphore);
    return result;
}

// --- The built-in monitors and modes -------------------------------------------------

struct BuiltinMonitor {
    ULONG id;
    const char *label; // prefix of the mode names
    UWORD rows;        // rows of a frame
    UWORD height;      // rows shown by a mode without interlace
    MonitorSpec *spec;
};

struct BuiltinMode {
    ULONG key;
    UWORD widthFactor;
    UWORD heightFactor;
    UWORD pixelSpeed; // nanoseconds per pixel
    const char *name;
};
const BuiltinMode kModes[] = {
    {LORES_KEY, 1, 1, 140, "LowRes"},
    {HIRES_KEY, 2, 1, 70, "HighRes"},
    {SUPER_KEY, 4, 1, 35, "SuperHighRes"},
    {LORESLACE_KEY, 1, 2, 140, "LowRes Interlace"},
    {HIRESLACE_KEY, 2, 2, 70, "HighRes Interlace"},
    {SUPERLACE_KEY, 4, 2, 35, "SuperHighRes Interlace"},
};

const char kPalMonitorName[] = "pal.monitor";
const char kNtscMonitorName[] = "ntsc.monitor";

DisplayInfoNode *NewNode(DisplayInfoNode *parent, ULONG id) {
    auto *n = static_cast<DisplayInfoNode *>(KernelAlloc(sizeof(DisplayInfoNode), MEMF_CLEAR | MEMF_SHARED));
    if (!n) return nullptr;
    n->din_Node.ln_Type = NT_GRAPHICS;
    n->din_DisplayID = id;
    n->din_MinX = n->din_MinY = -1;
    gIExec->NewList(reinterpret_cast<List *>(&n->din_Children));
    if (parent) {
        n->din_Parent = parent;
        gIExec->AddTail(reinterpret_cast<List *>(&parent->din_Children), &n->din_Node);
    }
    return n;
}

MonitorSpec *NewMonitor(const char *name, UWORD flags, UWORD rows, UWORD beamControl) {
    auto *ms = reinterpret_cast<MonitorSpec *>(Gfx()->GfxNew(MONITOR_SPEC_TYPE));
    if (!ms) return nullptr;
    ms->ms_Node.xln_Node.ln_Name = const_cast<char *>(name);
    ms->ms_Flags = flags;
    ms->ms_RatioH = 16; // one colour clock per lores pixel, 4 bits of fraction
    ms->ms_RatioV = 16;
    ms->ms_TotalRows = rows;
    ms->ms_TotalColorClocks = 227;
    ms->ms_MaxDisplayColumn = 226;
    ms->ms_BeamControl = beamControl;
    ms->ms_MinRow = 25;
    ms->ms_LegalView = {0, 0, 1279, WORD(rows * 2 - 1)};
    gIExec->AddTail(&Base()->MonitorList, &ms->ms_Node.xln_Node);
    return ms;
}

// The resolution ratios of a mode of the given size (ticks per pixel).
Point Ratios(UWORD width, UWORD height) {
    return {WORD((28160 / width + 1) / 2), WORD((21120 / height + 1) / 2)};
}

void AddBuiltinMode(DisplayInfoNode *monitorNode, const BuiltinMonitor &mon, const BuiltinMode &mode) {
    const ULONG id = mon.id | mode.key;
    const UWORD width = UWORD(320 * mode.widthFactor);
    const UWORD height = UWORD(mon.height * mode.heightFactor);
    DisplayInfoNode *node = NewNode(monitorNode, id);
    if (!node) return;
    node->din_MaxX = WORD(width - 1);
    node->din_MaxY = WORD(height - 1);
    const Point res = Ratios(width, height);
    const Rectangle nominal{0, 0, WORD(width - 1), WORD(height - 1)};
    const bool lace = mode.heightFactor == 2;

    DisplayInfo di{};
    di.PropertyFlags = DIPF_IS_GENLOCK | DIPF_IS_WB | DIPF_IS_DRAGGABLE | DIPF_IS_DBUFFER | (lace ? DIPF_IS_LACE : 0);
    di.Resolution = res;
    di.PixelSpeed = mode.pixelSpeed;
    di.NumStdSprites = 8;
    di.PaletteRange = 0x8000;
    di.SpriteResolution = res;
    di.RedBits = di.GreenBits = di.BlueBits = 8;
    Store(node, KindOf(DTAG_DISP), &di, sizeof(di));

    DimensionInfo dims{};
    dims.MaxDepth = 8;
    dims.MinRasterWidth = 16;
    dims.MinRasterHeight = 1;
    dims.MaxRasterWidth = 16368;
    dims.MaxRasterHeight = 16384;
    dims.Nominal = dims.TxtOScan = nominal;
    // A little more than the nominal area reaches the edges of the picture tube.
    dims.StdOScan = {WORD(-8 * mode.widthFactor), WORD(-8 * mode.heightFactor), WORD(width - 1 + 8 * mode.widthFactor),
                     WORD(height - 1 + 8 * mode.heightFactor)};
    dims.MaxOScan = dims.VideoOScan = {WORD(-16 * mode.widthFactor), WORD(-16 * mode.heightFactor),
                                       WORD(width - 1 + 16 * mode.widthFactor), WORD(height - 1 + 16 * mode.heightFactor)};
    Store(node, KindOf(DTAG_DIMS), &dims, sizeof(dims));

    MonitorInfo mi{};
    mi.Mspc = mon.spec;
    mi.ViewResolution = res;
    mi.TotalRows = mon.rows;
    mi.TotalColorClocks = 227;
    mi.MinRow = 25;
    mi.Compatibility = MCOMPAT_MIXED;
    mi.DisplayLimits = mi.ScrollLimits = {0, 0, LONG(width - 1), LONG(height - 1)};
    mi.MouseTicks = res;
    mi.PreferredModeID = id;
    Store(node, KindOf(DTAG_MNTR), &mi, sizeof(mi));

    NameInfo ni{};
    snprintf(reinterpret_cast<char *>(ni.Name), sizeof(ni.Name), "%s:%s", mon.label, mode.name);
    Store(node, KindOf(DTAG_NAME), &ni, sizeof(ni));

    VecInfo vi{};
    Store(node, KindOf(DTAG_VEC), &vi, sizeof(vi));
}

} // namespace

void InstallDisplayDBMethods(GfxIFace *g) {
    g->FindDisplayEntry.fn = FindDisplayEntry;
    g->NextDisplayId.fn = NextDisplayId;
    g->GetDisplayData.fn = GetDisplayData;
    g->AddDisplayData.fn = AddDisplayData;
    g->SetDisplayData.fn = SetDisplayData;
    g->ModeNotAvailable.fn = ModeNotAvailable;
    g->OpenMonitor.fn = OpenMonitor;
    g->CloseMonitor.fn = CloseMonitor;
}

void StartDisplayDB(GfxBase *base) {
    gIExec->InitSemaphore(&base->MonitorListLock);
    base->MonitorListSemaphore = &base->MonitorListLock;
    gIExec->NewList(&base->MonitorList);
    base->MonitorList.lh_Type = NT_GRAPHICS;

    MonitorSpec *pal = NewMonitor(kPalMonitorName, MSF_REQUEST_PAL, 312, 0x0020);
    MonitorSpec *ntsc = NewMonitor(kNtscMonitorName, MSF_REQUEST_NTSC, 262, 0x0000);
    base->default_monitor = base->current_monitor = pal;
    base->monitor_id = UWORD(PAL_MONITOR_ID >> 16);

    DisplayInfoNode *root = NewNode(nullptr, INVALID_ID);
    base->DisplayInfoDataBase = root;
    if (!root) return;
    const BuiltinMonitor monitors[] = {
        {DEFAULT_MONITOR_ID, "DEFAULT", 312, 256, pal},
        {NTSC_MONITOR_ID, "NTSC", 262, 200, ntsc},
        {PAL_MONITOR_ID, "PAL", 312, 256, pal},
    };
    for (const BuiltinMonitor &mon : monitors) {
        DisplayInfoNode *monitorNode = NewNode(root, mon.id);
        if (!monitorNode) continue;
        for (const BuiltinMode &mode : kModes) AddBuiltinMode(monitorNode, mon, mode);
    }
}

} // namespace tavro::gfx
