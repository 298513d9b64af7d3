// The patch table: every platform function vidcore takes over, with the global that
// keeps the function it replaced, and the installers that walk it once at start-up.
#include "vidcore_private.h"
#include "kept_slot.h"
#include <proto/exec.h>

namespace vidcore {
namespace {

TAVRO_PACK_BEGIN
struct PatchEntry {
    APTR replacement;  // 0 ends a group
    APTR *oldStore;    // receives the function that was in the slot
    ULONG offset;      // the slot's byte offset in the library's "main"
    WORD offset68k;    // the function's 68k library offset, 0 when native only
};
TAVRO_PACK_END
TAVRO_LAYOUT(PatchEntry, 14);
TAVRO_OFFSET(PatchEntry, oldStore, 4);
TAVRO_OFFSET(PatchEntry, offset, 8);
TAVRO_OFFSET(PatchEntry, offset68k, 12);

template <typename Kept> PatchEntry Row(WORD offset68k) {
    return {reinterpret_cast<APTR>(Kept::forward), reinterpret_cast<APTR *>(&Kept::old), Kept::offset, offset68k};
}
constexpr PatchEntry kEnd = {nullptr, nullptr, 0, 0};

#define ROW(Iface, Member, off68k) Row<VIDCORE_KEPT(Iface, Member)>(off68k)

const PatchEntry kPatchTable[] = {
    // window system
    ROW(IntuitionIFace, OpenScreenPlain, -198),
    ROW(IntuitionIFace, OpenScreenWithTags, -612),
    ROW(IntuitionIFace, ShowAlert, -90),
    ROW(IntuitionIFace, ShowTimedAlert, -822),
    kEnd,
    // graphics
    ROW(GfxIFace, ShowView, -222),
    ROW(GfxIFace, ScrollViewport, -588),
    ROW(GfxIFace, SwapViewportBitMap, -942),
    ROW(GfxIFace, WaitBeamBelow, -402),
    ROW(GfxIFace, WaitFrame, -270),
    ROW(GfxIFace, AllocBitMap, -918),
    ROW(GfxIFace, FreeBitMap, -924),
    ROW(GfxIFace, GetBitMapAttr, -960),
    ROW(GfxIFace, DrawGelList, -114),
    ROW(GfxIFace, InsertBob, -96),
    ROW(GfxIFace, RemoveBobNow, -132),
    ROW(GfxIFace, BltBitMap, -30),
    ROW(GfxIFace, BlitMaskedToRastPort, -636),
    ROW(GfxIFace, BlitPattern, -312),
    ROW(GfxIFace, BlitTemplate, -36),
    ROW(GfxIFace, Text, -60),
    ROW(GfxIFace, FillRaster, -234),
    ROW(GfxIFace, BlitClear, -300),
    ROW(GfxIFace, ScaleBitMap, -678),
    ROW(GfxIFace, AreaEnd, -264),
    ROW(GfxIFace, FloodRegion, -330),
    ROW(GfxIFace, PutPixel, -324),
    ROW(GfxIFace, WritePixelRow8, -774),
    ROW(GfxIFace, WritePixelBlock8, -786),
    ROW(GfxIFace, GetPixel, -318),
    ROW(GfxIFace, ReadPixelRow8, -768),
    ROW(GfxIFace, Draw, -246),
    ROW(GfxIFace, StrokeEllipse, -180),
    ROW(GfxIFace, GetRGB32, -900),
    ROW(GfxIFace, SetRGB32, -852),
    ROW(GfxIFace, FindBestPen, -840),
    ROW(GfxIFace, LimitPens, -990),
    ROW(GfxIFace, SetPlaneMask, -984),
    ROW(GfxIFace, LockLayerDirect, -432),
    ROW(GfxIFace, TryLockLayerDirect, -654),
    ROW(GfxIFace, UnlockLayerDirect, -438),
    ROW(GfxIFace, AllocPlane, -492),
    ROW(GfxIFace, FreePlane, -498),
    ROW(GfxIFace, BlitTagList, -906),
    ROW(GfxIFace, CompositeTagList, 0),
    kEnd,
    ROW(GfxIFace, WriteChunkyBlock, -1056),
    kEnd,
    // layers
    ROW(LayersIFace, SwapClipRectBits, -126),
    ROW(LayersIFace, ShiftAndSizeLayer, -180),
    ROW(LayersIFace, SendLayerBack, -54),
    ROW(LayersIFace, ShiftLayer, -60),
    ROW(LayersIFace, PlaceLayerAbove, -168),
    ROW(LayersIFace, ResizeLayer, -66),
    ROW(LayersIFace, BringLayerFront, -48),
    ROW(LayersIFace, ScrollLayerContents, -72),
    ROW(LayersIFace, DisposeLayer, -90),
    ROW(LayersIFace, CreateBackLayer, -42),
    ROW(LayersIFace, CreateBackHookLayer, -192),
    ROW(LayersIFace, CreateFrontLayer, -36),
    ROW(LayersIFace, CreateFrontHookLayer, -186),
    ROW(LayersIFace, LockAllLayers, -108),
    ROW(LayersIFace, UnlockAllLayers, -114),
    kEnd,
    ROW(LayersIFace, CreateLayerTagList, -258),
    kEnd,
};

#undef ROW

// Where each group starts in the table.
enum Group : int { kIntuition = 0, kGraphics = 5, kGraphicsChunky = 46, kLayers = 48, kLayersTags = 64 };
static_assert(sizeof(kPatchTable) / sizeof(kPatchTable[0]) == 66, "the patch table has five groups of 4, 40, 1, 15 and 1");

void WalkGroup(Interface *iface, int first) {
    for (const PatchEntry *row = &kPatchTable[first]; row->replacement; row++)
        *row->oldStore = IExec->SetMethod(iface, LONG(row->offset), row->replacement);
}

// Installs one group through a "main" interface of its own; a library without one is skipped.
void InstallGroup(Library *lib, int first) {
    if (!lib) return;
    Interface *iface = IExec->GetInterface(lib, "main", 1, nullptr);
    if (!iface) return;
    WalkGroup(iface, first);
    IExec->DropInterface(iface);
}

} // namespace

void InstallGraphicsPatches(VidcoreBase *base) {
    IExec->Forbid();
    InstallGroup(base->gfxBase, kGraphics);
    InstallGroup(base->gfxBase, kGraphicsChunky);
    InstallGroup(base->layersBase, kLayers);
    InstallGroup(base->layersBase, kLayersTags);
    if (base->intuitionBase) InstallGroup(base->intuitionBase, kIntuition);
    IExec->CacheClearU();
    IExec->Permit();
}

void InstallIntuitionPatches() {
    if (!gBase || !gBase->intuitionBase) return;
    InstallGroup(gBase->intuitionBase, kIntuition);
}

} // namespace vidcore
