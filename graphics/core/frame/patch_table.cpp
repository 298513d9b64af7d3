// The patch table: every platform function vidcore takes over, with the global that
// keeps the function it replaced, and the installers that walk it once at start-up.
//
// A row is Row<kept slot>(replacement, 68k offset), or PASS(interface, method, 68k offset)
// for a slot whose replacement so far hands every call on.
#include "vidcore_private.h"
#include "kept_slot.h"
#include "../memory/card_memory.h"
#include "../display/colour_loading.h"
#include "../display/display_build.h"
#include "../fills/drawing_replacements.h"
#include "../display/viewport_sync.h"
#include <proto/exec.h>

namespace vidcore {
namespace {

// Swaps functions in the graphics, layers and window-system interfaces for vidcore's own and keeps
// each former function where its replacement can call it. One flat table holds the rows, cut into
// groups by empty rows, and the Group values count those groups. An installer names a group,
// GroupStart finds its first row, and WalkGroup patches slots until the next empty row. The
// graphics installer runs through its groups with task switching forbidden.
TAVRO_PACK_BEGIN
struct PatchEntry {
    APTR replacement;  // 0 ends a group
    APTR *oldStore;    // receives the function that was in the slot
    ULONG offset;      // the slot's byte offset in the library's "main"
    // Negative because 68k vectors lie below the library base, six bytes apiece: -198 is the 33rd
    // vector.
    WORD offset68k;    // the function's 68k library offset, 0 when native only
};
TAVRO_PACK_END
TAVRO_LAYOUT(PatchEntry, 14);
// Three four-byte fields and a two-byte one make 14 bytes. Without the packing the compiler would
// pad the entry to 16, and these checks would fail.
TAVRO_OFFSET(PatchEntry, oldStore, 4);
TAVRO_OFFSET(PatchEntry, offset, 8);
TAVRO_OFFSET(PatchEntry, offset68k, 12);

// The slot offset and the place for the old function both come from the one Kept type, so they
// cannot be mismatched. The parameter type makes the compiler refuse a replacement whose signature
// differs from the slot's.
template <typename Kept> PatchEntry Row(typename Kept::Pointer replacement, WORD offset68k) {
    return {reinterpret_cast<APTR>(replacement), reinterpret_cast<APTR *>(&Kept::old), Kept::offset, offset68k};
}
// The walks test only `replacement`, so a row with a null function would end its group early and
// shift the count of the groups behind it.
constexpr PatchEntry kEnd = {nullptr, nullptr, 0, 0};

// The forwarder reads the kept pointer at the time of the call, so it works only once the slot's
// old function has been stored.
#define PASS(Iface, Member, off68k) Row<VIDCORE_KEPT(Iface, Member)>(VIDCORE_KEPT(Iface, Member)::forward, off68k)

// The groups must stand in the order of the Group values, each with its end row, while rows within
// a group may move. A slot belongs in the table once: a second row would overwrite its kept
// function with the replacement.
const PatchEntry kPatchTable[] = {
    // window system
    Row<VIDCORE_KEPT(IntuitionIFace, OpenScreenPlain)>(OpenScreenPlainReplacement, -198),
    Row<VIDCORE_KEPT(IntuitionIFace, OpenScreenWithTags)>(OpenScreenWithTagsReplacement, -612),
    Row<VIDCORE_KEPT(IntuitionIFace, ShowAlert)>(ShowAlertReplacement, -90),
    Row<VIDCORE_KEPT(IntuitionIFace, ShowTimedAlert)>(ShowTimedAlertReplacement, -822),
    kEnd,
    // graphics
    Row<VIDCORE_KEPT(GfxIFace, ShowView)>(ShowViewReplacement, -222),
    Row<VIDCORE_KEPT(GfxIFace, ScrollViewport)>(ScrollViewportReplacement, -588),
    Row<VIDCORE_KEPT(GfxIFace, SwapViewportBitMap)>(SwapViewportOnBoard, -942),
    Row<VIDCORE_KEPT(GfxIFace, WaitBeamBelow)>(WaitBeamBelowReplacement, -402),
    Row<VIDCORE_KEPT(GfxIFace, WaitFrame)>(WaitFrameReplacement, -270),
    Row<VIDCORE_KEPT(GfxIFace, AllocBitMap)>(AllocBitMapReplacement, -918),
    Row<VIDCORE_KEPT(GfxIFace, FreeBitMap)>(FreeBitMapReplacement, -924),
    Row<VIDCORE_KEPT(GfxIFace, GetBitMapAttr)>(GetBitMapAttrReplacement, -960),
    Row<VIDCORE_KEPT(GfxIFace, DrawGelList)>(DrawGelListReplacement, -114),
    Row<VIDCORE_KEPT(GfxIFace, InsertBob)>(InsertBobReplacement, -96),
    Row<VIDCORE_KEPT(GfxIFace, RemoveBobNow)>(RemoveBobNowReplacement, -132),
    Row<VIDCORE_KEPT(GfxIFace, BltBitMap)>(BltBitMapReplacement, -30),
    Row<VIDCORE_KEPT(GfxIFace, BlitMaskedToRastPort)>(BltMaskReplacement, -636),
    Row<VIDCORE_KEPT(GfxIFace, BlitPattern)>(BlitPatternReplacement, -312),
    Row<VIDCORE_KEPT(GfxIFace, BlitTemplate)>(BlitTemplateReplacement, -36),
    Row<VIDCORE_KEPT(GfxIFace, Text)>(TextReplacement, -60),
    Row<VIDCORE_KEPT(GfxIFace, FillRaster)>(FillRasterReplacement, -234),
    Row<VIDCORE_KEPT(GfxIFace, BlitClear)>(BlitClearReplacement, -300),
    Row<VIDCORE_KEPT(GfxIFace, ScaleBitMap)>(ScaleBitMapReplacement, -678),
    Row<VIDCORE_KEPT(GfxIFace, AreaEnd)>(AreaEndReplacement, -264),
    Row<VIDCORE_KEPT(GfxIFace, FloodRegion)>(FloodReplacement, -330),
    Row<VIDCORE_KEPT(GfxIFace, PutPixel)>(PutPixelReplacement, -324),
    Row<VIDCORE_KEPT(GfxIFace, WritePixelRow8)>(WritePixelRow8Replacement, -774),
    Row<VIDCORE_KEPT(GfxIFace, WritePixelBlock8)>(WritePixelBlock8Replacement, -786),
    Row<VIDCORE_KEPT(GfxIFace, GetPixel)>(GetPixelReplacement, -318),
    Row<VIDCORE_KEPT(GfxIFace, ReadPixelRow8)>(ReadPixelRow8Replacement, -768),
    Row<VIDCORE_KEPT(GfxIFace, Draw)>(DrawReplacement, -246),
    Row<VIDCORE_KEPT(GfxIFace, StrokeEllipse)>(StrokeEllipseReplacement, -180),
    Row<VIDCORE_KEPT(GfxIFace, GetRGB32)>(GetRGB32Replacement, -900),
    Row<VIDCORE_KEPT(GfxIFace, SetRGB32)>(SetRGB32Replacement, -852),
    Row<VIDCORE_KEPT(GfxIFace, SetRGB4)>(SetRGB4Replacement, 0),
    Row<VIDCORE_KEPT(GfxIFace, LoadRGB4)>(LoadRGB4Replacement, 0),
    Row<VIDCORE_KEPT(GfxIFace, LoadRGB32)>(LoadRGB32Replacement, 0),
    Row<VIDCORE_KEPT(GfxIFace, SetRGB32CM)>(SetRGB32CMReplacement, 0),
    Row<VIDCORE_KEPT(GfxIFace, VideoControl)>(VideoControlReplacement, 0),
    Row<VIDCORE_KEPT(GfxIFace, FindBestPen)>(FindBestPenReplacement, -840),
    Row<VIDCORE_KEPT(GfxIFace, LimitPens)>(LimitPensReplacement, -990),
    Row<VIDCORE_KEPT(GfxIFace, SetPlaneMask)>(SetPlaneMaskReplacement, -984),
    Row<VIDCORE_KEPT(GfxIFace, LockLayerDirect)>(LockLayerDirectReplacement, -432),
    Row<VIDCORE_KEPT(GfxIFace, TryLockLayerDirect)>(TryLockLayerDirectReplacement, -654),
    Row<VIDCORE_KEPT(GfxIFace, UnlockLayerDirect)>(UnlockLayerDirectReplacement, -438),
    Row<VIDCORE_KEPT(GfxIFace, AllocPlane)>(AllocPlaneReplacement, -492),
    Row<VIDCORE_KEPT(GfxIFace, FreePlane)>(FreePlaneReplacement, -498),
    Row<VIDCORE_KEPT(GfxIFace, BlitTagList)>(TaggedBlitReplacement, -906),
    Row<VIDCORE_KEPT(GfxIFace, CompositeTagList)>(CompositeTagListReplacement, 0),
    kEnd,
    Row<VIDCORE_KEPT(GfxIFace, WriteChunkyBlock)>(WriteChunkyBlockReplacement, -1056),
    kEnd,
    // layers
    Row<VIDCORE_KEPT(LayersIFace, SwapClipRectBits)>(SwapBitsReplacement, -126),
    Row<VIDCORE_KEPT(LayersIFace, ShiftAndSizeLayer)>(ShiftAndSizeLayerReplacement, -180),
    PASS(LayersIFace, SendLayerBack, -54),
    Row<VIDCORE_KEPT(LayersIFace, ShiftLayer)>(ShiftLayerReplacement, -60),
    PASS(LayersIFace, PlaceLayerAbove, -168),
    Row<VIDCORE_KEPT(LayersIFace, ResizeLayer)>(ResizeLayerReplacement, -66),
    PASS(LayersIFace, BringLayerFront, -48),
    PASS(LayersIFace, ScrollLayerContents, -72),
    PASS(LayersIFace, DisposeLayer, -90),
    Row<VIDCORE_KEPT(LayersIFace, CreateBackLayer)>(CreateBackLayerReplacement, -42),
    PASS(LayersIFace, CreateBackHookLayer, -192),
    Row<VIDCORE_KEPT(LayersIFace, CreateFrontLayer)>(CreateFrontLayerReplacement, -36),
    PASS(LayersIFace, CreateFrontHookLayer, -186),
    PASS(LayersIFace, LockAllLayers, -108),
    PASS(LayersIFace, UnlockAllLayers, -114),
    kEnd,
    PASS(LayersIFace, CreateLayerTagList, -258),
    kEnd,
};

#undef PASS

// The groups in table order, each ended by an empty row.
enum Group : int { kIntuition, kGraphics, kGraphicsChunky, kLayers, kLayersTags };

// Passes one end row per group skipped. For group 1 it steps over the four window-system rows,
// counts their end row and stops just behind it, at ShowView. The number must be a Group value,
// since nothing else stops the search at the end of the table.
const PatchEntry *GroupStart(int group) {
    const PatchEntry *row = kPatchTable;
    for (int g = 0; g < group; row++)
        if (!row->replacement) g++;
    return row;
}

// SetMethod hands back the function it displaced, and that goes into the kept slot. A group may be
// walked once per interface: on a second walk the displaced function would be the replacement
// itself, and its calls to `old` would come back to it.
void WalkGroup(Interface *iface, int group) {
    for (const PatchEntry *row = GroupStart(group); row->replacement; row++)
        *row->oldStore = IExec->SetMethod(iface, LONG(row->offset), row->replacement);
}

// Installs one group through a "main" interface of its own; a library without one is skipped.
void InstallGroup(Library *lib, int group) {
    // A null library or a missing "main" interface leaves the whole group unpatched without an
    // error to the caller.
    if (!lib) return;
    Interface *iface = IExec->GetInterface(lib, "main", 1, nullptr);
    if (!iface) return;
    WalkGroup(iface, group);
    IExec->DropInterface(iface);
}

} // namespace

void InstallGraphicsPatches(VidcoreBase *base) {
    // A replacement is live before its old function is stored. With task switching off, no other
    // task can call it in that gap.
    IExec->Forbid();
    InstallGroup(base->gfxBase, kGraphics);
    InstallGroup(base->gfxBase, kGraphicsChunky);
    InstallGroup(base->layersBase, kLayers);
    InstallGroup(base->layersBase, kLayersTags);
    // If the window system is not there yet, its group is left to InstallIntuitionPatches.
    if (base->intuitionBase) InstallGroup(base->intuitionBase, kIntuition);
    // Clears the caches before other tasks run again and call through the changed slots.
    IExec->CacheClearU();
    IExec->Permit();
}

void InstallIntuitionPatches() {
    // Without the base or the window system there is nothing to patch, and the call returns
    // quietly.
    if (!gBase || !gBase->intuitionBase) return;
    InstallGroup(gBase->intuitionBase, kIntuition);
}

} // namespace vidcore
