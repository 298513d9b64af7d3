#ifndef EMULATION_PRIVATE_H
#define EMULATION_PRIVATE_H
// What the parts of emulation.library share: the libraries it holds, the three older
// graphics libraries it serves, and its own "main" interface. Each function takes the
// "main" interface of the older library it was reached through as its first argument.
#include <interfaces/hexagraph.h>
#include <libraries/boardintuisup.h>
#include <interfaces/vidcore.h>
#include <interfaces/exec.h>
#include <interfaces/graphics.h>
#include <interfaces/layers.h>
#include <interfaces/intuition.h>
#include <interfaces/utility.h>
#include <interfaces/gadtools.h>
#include <vidcore/vidcore_base.h>
#include <vidcore/pixel_format.h>

extern struct ExecIFace *IExec;

namespace emulation {

extern GfxIFace *IGraphics;
extern LayersIFace *ILayers;
extern IntuitionIFace *IIntuition;
extern UtilityIFace *IUtility;
extern GadToolsIFace *IGadTools;
extern Interface *INewlib;
extern VidcoreIFace *IVidcore; // from the first successful open on

// The callers' view of every function: the older library's interface.
using Self = HexaGraphIFace;

// The exported slots, 4 to 68, of which those filled so far are named; the rest answer 0.
#define TAVRO_EMULATION_METHODS(M, R) \
    M(4, OpenScreenVis, Screen *(VisModeChoice *)) \
    M(5, CloseScreenVis, void(Screen *)) \
    M(6, LockScreenVis, APTR(Screen *)) \
    M(7, UnlockScreenVis, void(Screen *)) \
    M(8, BlitScreenVis, ULONG(Screen *, const VisBlitRecord *)) \
    M(9, NoOperationVis, void()) \
    M(10, IsBoardScreenVis, ULONG(Screen *)) \
    M(11, VideoMemorySizeVis, ULONG(Screen *)) \
    M(12, FillScreenMemoryVis, ULONG(Screen *, const VisFillRecord *)) \
    M(13, ModeRequestVis, ULONG(const TagItem *)) \
    M(14, QueryModeVis, List *(RememberRecord **, const TagItem *)) \
    M(15, NoOperationWithArgumentVis, void(ULONG)) \
    M(16, AnswerMinusOneVis, LONG()) \
    M(17, BestModeVis, ULONG(const TagItem *)) \
    M(18, OpenScreenTagsVis, Screen *(ULONG, ...)) \
    M(19, OpenScreenTagListVis, Screen *(const TagItem *)) \
    R(20, 20) \
    M(21, GetScreenAttrVis, ULONG(Screen *, ULONG)) \
    M(22, RefreshScreenVis, APTR(Screen *, ULONG)) \
    M(23, NoOperationWithTwoVis, void(APTR, ULONG)) \
    M(24, LockBitMapAccessHgx, void(HgxBitMapAccess *)) \
    M(25, UnlockBitMapAccessHgx, void(HgxBitMapAccess *)) \
    M(26, IsBoardModeHgx, LONG(ULONG)) \
    M(27, BestModeTagListHgx, ULONG(const TagItem *)) \
    M(28, BestModeTagsHgx, ULONG(ULONG, ...)) \
    M(29, ModeRequestHgx, ULONG(APTR, const TagItem *)) \
    M(30, ModeRequestTagsHgx, ULONG(APTR, ...)) \
    M(31, AllocModeListTagListHgx, List *(const TagItem *)) \
    M(32, AllocModeListTagsHgx, List *(ULONG, ...)) \
    M(33, FreeModeListHgx, void(List *)) \
    R(34, 34) \
    M(35, GetBitMapAttrHgx, ULONG(BitMap *, ULONG)) \
    M(36, GetModeAttrHgx, ULONG(ULONG, ULONG)) \
    R(37, 40) \
    M(41, MoveAreaHgx, ULONG(LONG, LONG, RastPort *, LONG, LONG, ULONG, ULONG)) \
    R(42, 46) \
    M(47, VideoControlTagListHgx, ULONG(ViewPort *, const TagItem *)) \
    M(48, VideoControlTagsHgx, ULONG(ViewPort *, ...)) \
    M(49, LockBitMapTagListHgx, APTR(BitMap *, const TagItem *)) \
    M(50, LockBitMapTagsHgx, APTR(BitMap *, ...)) \
    M(51, UnlockBitMapHgx, void(APTR)) \
    R(52, 62) \
    M(63, UnlockBitMapTagListHgx, void(APTR, const TagItem *)) \
    M(64, UnlockBitMapTagsHgx, void(APTR, ...)) \
    R(65, 74)
#define TAVRO_EMULATION_SLOTS 75

#define TAVRO_EMULATION_MEMBER(slot, name, sig) tavro::Method<slot, Self, sig> name;
#define TAVRO_EMULATION_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];
TAVRO_PACK_BEGIN
struct EmulationIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(EmulationIFace *Self);
    ULONG (*Release)(EmulationIFace *Self);
    void (*Expunge)(EmulationIFace *Self);
    struct Interface *(*Clone)(EmulationIFace *Self);
    TAVRO_EMULATION_METHODS(TAVRO_EMULATION_MEMBER, TAVRO_EMULATION_RESERVED)
};
TAVRO_PACK_END
TAVRO_LAYOUT(EmulationIFace, IFACE_SLOT_OFFSET(TAVRO_EMULATION_SLOTS));
TAVRO_OFFSET(EmulationIFace, LockBitMapAccessHgx, 156);
TAVRO_OFFSET(EmulationIFace, UnlockBitMapTagListHgx, 312);

// Bitmap access, attributes and display control.
void LockBitMapAccessHgx(Self *, HgxBitMapAccess *);
void UnlockBitMapAccessHgx(Self *, HgxBitMapAccess *);
ULONG GetBitMapAttrHgx(Self *, BitMap *, ULONG);
ULONG GetModeAttrHgx(Self *, ULONG, ULONG);
ULONG MoveAreaHgx(Self *, LONG, LONG, RastPort *, LONG, LONG, ULONG, ULONG);
ULONG VideoControlTagListHgx(Self *, ViewPort *, const TagItem *);
ULONG VideoControlTagsHgx(Self *, ViewPort *, ...);
APTR LockBitMapTagListHgx(Self *, BitMap *, const TagItem *);
APTR LockBitMapTagsHgx(Self *, BitMap *, ...);
void UnlockBitMapHgx(Self *, APTR);
void UnlockBitMapTagListHgx(Self *, APTR, const TagItem *);
void UnlockBitMapTagsHgx(Self *, APTR, ...);

// The board-screen functions (68k callers only) and the first library's mode functions.
Screen *OpenScreenVis(Self *, VisModeChoice *);
void CloseScreenVis(Self *, Screen *);
APTR LockScreenVis(Self *, Screen *);
void UnlockScreenVis(Self *, Screen *);
ULONG BlitScreenVis(Self *, Screen *, const VisBlitRecord *);
void NoOperationVis(Self *);
ULONG IsBoardScreenVis(Self *, Screen *);
ULONG VideoMemorySizeVis(Self *, Screen *);
ULONG FillScreenMemoryVis(Self *, Screen *, const VisFillRecord *);
ULONG ModeRequestVis(Self *, const TagItem *);
List *QueryModeVis(Self *, RememberRecord **, const TagItem *);
void NoOperationWithArgumentVis(Self *, ULONG);
LONG AnswerMinusOneVis(Self *);
ULONG BestModeVis(Self *, const TagItem *);
Screen *OpenScreenTagsVis(Self *, ULONG, ...);
Screen *OpenScreenTagListVis(Self *, const TagItem *);
ULONG GetScreenAttrVis(Self *, Screen *, ULONG);
APTR RefreshScreenVis(Self *, Screen *, ULONG);
void NoOperationWithTwoVis(Self *, APTR, ULONG);
LONG IsBoardModeHgx(Self *, ULONG);
ULONG BestModeTagListHgx(Self *, const TagItem *);
ULONG BestModeTagsHgx(Self *, ULONG, ...);
ULONG ModeRequestHgx(Self *, APTR, const TagItem *);
ULONG ModeRequestTagsHgx(Self *, APTR, ...);
List *AllocModeListTagListHgx(Self *, const TagItem *);
List *AllocModeListTagsHgx(Self *, ULONG, ...);
void FreeModeListHgx(Self *, List *);

} // namespace emulation

#endif
