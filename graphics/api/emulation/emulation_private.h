/*
 * Lays out the function table through which programs reach the drawing, bitmap, mode, screen and
 * video-layer functions, and declares those functions. One macro list holds the number, name and
 * signature of the slots and is expanded into the members of EmulationIFace, so the order of that
 * list is the binary layout. A call arrives through a slot with the caller's interface in front,
 * and the functions then work on the interface pointers shared by this namespace. The drawing
 * functions use those pointers without a null test, so they must be set before the first call.
 */
#ifndef EMULATION_PRIVATE_H
#define EMULATION_PRIVATE_H
// What the parts of emulation.library share: the libraries it holds, the three older
// graphics libraries it serves, and its own "main" interface. Each function takes the
// "main" interface of the older library it was reached through as its first argument.
#include <interfaces/hexagraph.h>
#include <interfaces/hgxvideo.h>
#include <interfaces/ombraapi.h>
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

// Declared at global scope, while the pointers below belong to the namespace: inside it, a plain
// IGraphics means emulation::IGraphics even if a global one exists.
extern struct ExecIFace *IExec;

namespace emulation {

// Gives the width and height that drawing on a layerless rastport is cut to.
extern GfxIFace *IGraphics;
// Handed to ForEachPart for layerless rastports too, not just for layered ones.
extern LayersIFace *ILayers;
extern IntuitionIFace *IIntuition;
// Calls the program's drawing hook and is also part of what ReportChange is given.
extern UtilityIFace *IUtility;
extern GadToolsIFace *IGadTools;
extern Interface *INewlib;
// Needed even for bitmaps in main memory: Direct takes the render lock through it before it knows
// where the bitmap lies.
extern VidcoreIFace *IVidcore; // from the first successful open on
extern OmbraAPIIFace *IOmbraAPI; // the public library the pixel transfers translate onto

// A vidcore bitmap's pixel format, from its pad word.
inline ULONG FormatOf(const BitMap *bm) { return bm->pad & 0x1F; }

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
    M(34, ScaleArrayHgx, ULONG(APTR, UWORD, UWORD, UWORD, RastPort *, UWORD, UWORD, UWORD, UWORD, UBYTE)) \
    M(35, GetBitMapAttrHgx, ULONG(BitMap *, ULONG)) \
    M(36, GetModeAttrHgx, ULONG(ULONG, ULONG)) \
    M(37, ReadRGBPixelHgx, ULONG(RastPort *, LONG, LONG)) \
    M(38, WriteRGBPixelHgx, LONG(RastPort *, LONG, LONG, ULONG)) \
    M(39, ReadArrayHgx, ULONG(APTR, UWORD, UWORD, UWORD, RastPort *, UWORD, UWORD, UWORD, UWORD, UBYTE)) \
    M(40, WriteArrayHgx, ULONG(APTR, UWORD, UWORD, UWORD, RastPort *, UWORD, UWORD, UWORD, UWORD, UBYTE)) \
    M(41, MoveAreaHgx, ULONG(LONG, LONG, RastPort *, LONG, LONG, ULONG, ULONG)) \
    M(42, WriteArrayLayerHgx, ULONG(APTR, WORD, WORD, UWORD, RastPort *, WORD, WORD, UWORD, UWORD, UBYTE)) \
    M(43, InvertRectHgx, void(RastPort *, LONG, LONG, ULONG, ULONG)) \
    M(44, FillRectRGBHgx, ULONG(RastPort *, LONG, LONG, ULONG, ULONG, ULONG)) \
    M(45, DrawWithHookTagListHgx, ULONG(Hook *, RastPort *, const TagItem *)) \
    M(46, DrawWithHookTagsHgx, ULONG(Hook *, RastPort *, ...)) \
    M(47, VideoControlTagListHgx, ULONG(ViewPort *, const TagItem *)) \
    M(48, VideoControlTagsHgx, ULONG(ViewPort *, ...)) \
    M(49, LockBitMapTagListHgx, APTR(BitMap *, const TagItem *)) \
    M(50, LockBitMapTagsHgx, APTR(BitMap *, ...)) \
    M(51, UnlockBitMapHgx, void(APTR)) \
    M(52, CreateVideoLayerTagListCvid, HgxVideoLayer *(Screen *, const TagItem *)) \
    M(53, CreateVideoLayerTagsCvid, HgxVideoLayer *(Screen *, ...)) \
    M(54, DeleteVideoLayerCvid, void(HgxVideoLayer *)) \
    M(55, AttachVideoLayerTagListCvid, ULONG(HgxVideoLayer *, Window *, const TagItem *)) \
    M(56, AttachVideoLayerTagsCvid, ULONG(HgxVideoLayer *, Window *, ...)) \
    M(57, DetachVideoLayerCvid, ULONG(HgxVideoLayer *)) \
    M(58, GetVideoLayerAttrCvid, ULONG(HgxVideoLayer *, ULONG)) \
    M(59, LockVideoLayerCvid, ULONG(HgxVideoLayer *)) \
    M(60, UnlockVideoLayerCvid, void(HgxVideoLayer *)) \
    M(61, SetVideoLayerAttrsTagListCvid, void(HgxVideoLayer *, const TagItem *)) \
    M(62, SetVideoLayerAttrsTagsCvid, void(HgxVideoLayer *, ...)) \
    M(63, UnlockBitMapTagListHgx, void(APTR, const TagItem *)) \
    M(64, UnlockBitMapTagsHgx, void(APTR, ...)) \
    M(65, ExtractColorHgx, ULONG(RastPort *, BitMap *, ULONG, LONG, LONG, LONG, LONG)) \
    M(66, WriteLutArrayHgx, ULONG(APTR, UWORD, UWORD, UWORD, RastPort *, const ULONG *, UWORD, UWORD, UWORD, UWORD, UBYTE)) \
    M(67, WriteAlphaArrayHgx, ULONG(APTR, UWORD, UWORD, UWORD, RastPort *, UWORD, UWORD, UWORD, UWORD, ULONG)) \
    M(68, BlitAlphaTemplateHgx, void(const UBYTE *, LONG, LONG, RastPort *, LONG, LONG, LONG, LONG)) \
    R(69, 74)
// One more than the last reserved slot, as slots count from 0. Giving slot 69 a function means
// M(69, ...) followed by R(70, 74), and the count stays 75.
#define TAVRO_EMULATION_SLOTS 75

// The signature in the list leaves out the interface argument, which tavro::Method gets separately
// as Self; DrawWithHookTagsHgx accordingly calls its neighbour with only the listed arguments. The
// slot number does not place the member, its position in the list does.
#define TAVRO_EMULATION_MEMBER(slot, name, sig) tavro::Method<slot, Self, sig> name;
// Both ends are included: R(69, 74) becomes Reserved69[6] and R(20, 20) becomes Reserved20[1].
#define TAVRO_EMULATION_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];
// Callers find a function by its byte offset, so the members must follow one another without gaps.
// Slot n lies at 60 + 4 * n.
TAVRO_PACK_BEGIN
struct EmulationIFace {
    // Fills the 60 bytes before slot 0.
    struct InterfaceData Data;
    // This and the next three pointers are slots 0 to 3, which is why the list starts at 4, at
    // byte 76.
    ULONG (*Obtain)(EmulationIFace *Self);
    ULONG (*Release)(EmulationIFace *Self);
    void (*Expunge)(EmulationIFace *Self);
    struct Interface *(*Clone)(EmulationIFace *Self);
    TAVRO_EMULATION_METHODS(TAVRO_EMULATION_MEMBER, TAVRO_EMULATION_RESERVED)
};
TAVRO_PACK_END
TAVRO_LAYOUT(EmulationIFace, IFACE_SLOT_OFFSET(TAVRO_EMULATION_SLOTS));
// 60 + 24 * 4 = 156. The slot lies behind the reserved slot 20, so a wrong width there would move
// it.
TAVRO_OFFSET(EmulationIFace, LockBitMapAccessHgx, 156);
// 60 + 63 * 4 = 312; an entry dropped or doubled anywhere before it changes this offset.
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
// Sits in slot 63, far from UnlockBitMapHgx in slot 51: the list decides the layout, not the order
// of these declarations.
void UnlockBitMapTagListHgx(Self *, APTR, const TagItem *);
void UnlockBitMapTagsHgx(Self *, APTR, ...);
// The old pixel-format code of a format, -1 for those without one.
LONG LegacyPixelCode(ULONG format);

// Pixel, rectangle and template drawing.
ULONG ReadRGBPixelHgx(Self *, RastPort *, LONG, LONG);
// Answers 0 once a visible part has been written, otherwise -1. Coordinates are cut to 16 signed
// bits, so x = 65535 becomes -1 and misses a layerless bitmap.
LONG WriteRGBPixelHgx(Self *, RastPort *, LONG, LONG, ULONG);
// Sizes are cut to 16 unsigned bits, and an empty rectangle draws nothing. Without a layer, x = -5
// with width 20 becomes x = 0 with width 15.
void InvertRectHgx(Self *, RastPort *, LONG, LONG, ULONG, ULONG);
// Returns the pixel count of the rectangle, not of what was visible. For 20 by 10 at x = -5 that
// is 150 on a layerless rastport, after the cut, but 200 on a layered one.
ULONG FillRectRGBHgx(Self *, RastPort *, LONG, LONG, ULONG, ULONG, ULONG);
// Covers the whole layer, or the whole bitmap without one. The hook runs once per visible part
// with the render lock held, gets its position in bitmap coordinates, and the last part's result
// is returned.
ULONG DrawWithHookTagListHgx(Self *, Hook *, RastPort *, const TagItem *);
// Collects the tags into a list and calls on through the caller's own table, not the function
// directly; answers 0 when no list results.
ULONG DrawWithHookTagsHgx(Self *, Hook *, RastPort *, ...);
// Writes to plane 0 of the mask only, and answers 0 when the mask cannot hold the rectangle. A
// layerless x = -3 with width 20 leaves 17 pixels starting at mask column 3, which needs (3 + 17 +
// 15) / 16 * 2 = 4 bytes per row.
ULONG ExtractColorHgx(Self *, RastPort *, BitMap *, ULONG, LONG, LONG, LONG, LONG);
void BlitAlphaTemplateHgx(Self *, const UBYTE *, LONG, LONG, RastPort *, LONG, LONG, LONG, LONG);

// Pixel arrays between a program's memory and a RastPort.
ULONG ScaleArrayHgx(Self *, APTR, UWORD, UWORD, UWORD, RastPort *, UWORD, UWORD, UWORD, UWORD, UBYTE);
ULONG ReadArrayHgx(Self *, APTR, UWORD, UWORD, UWORD, RastPort *, UWORD, UWORD, UWORD, UWORD, UBYTE);
ULONG WriteArrayHgx(Self *, APTR, UWORD, UWORD, UWORD, RastPort *, UWORD, UWORD, UWORD, UWORD, UBYTE);
// The number pairs after the memory pointer and after the rastport are signed here; in
// WriteArrayHgx a -1 would arrive as 65535.
ULONG WriteArrayLayerHgx(Self *, APTR, WORD, WORD, UWORD, RastPort *, WORD, WORD, UWORD, UWORD, UBYTE);
ULONG WriteLutArrayHgx(Self *, APTR, UWORD, UWORD, UWORD, RastPort *, const ULONG *, UWORD, UWORD, UWORD, UWORD, UBYTE);
// Ends in a full ULONG where WriteArrayHgx has a UBYTE, so values above 255 arrive whole.
ULONG WriteAlphaArrayHgx(Self *, APTR, UWORD, UWORD, UWORD, RastPort *, UWORD, UWORD, UWORD, UWORD, ULONG);

// Video layers (served as hgxvideo.library: `Self` is then that library's interface).
HgxVideoLayer *CreateVideoLayerTagListCvid(Self *, Screen *, const TagItem *);
HgxVideoLayer *CreateVideoLayerTagsCvid(Self *, Screen *, ...);
void DeleteVideoLayerCvid(Self *, HgxVideoLayer *);
ULONG AttachVideoLayerTagListCvid(Self *, HgxVideoLayer *, Window *, const TagItem *);
ULONG AttachVideoLayerTagsCvid(Self *, HgxVideoLayer *, Window *, ...);
ULONG DetachVideoLayerCvid(Self *, HgxVideoLayer *);
ULONG GetVideoLayerAttrCvid(Self *, HgxVideoLayer *, ULONG);
ULONG LockVideoLayerCvid(Self *, HgxVideoLayer *);
void UnlockVideoLayerCvid(Self *, HgxVideoLayer *);
void SetVideoLayerAttrsTagListCvid(Self *, HgxVideoLayer *, const TagItem *);
void SetVideoLayerAttrsTagsCvid(Self *, HgxVideoLayer *, ...);

// The board-screen functions (68k callers only) and the first library's mode functions.
Screen *OpenScreenVis(Self *, VisModeChoice *);
void CloseScreenVis(Self *, Screen *);
APTR LockScreenVis(Self *, Screen *);
void UnlockScreenVis(Self *, Screen *);
ULONG BlitScreenVis(Self *, Screen *, const VisBlitRecord *);
// Holds slot 9: without its entry slot 10 would slide from byte 100 to 96, and the later ones with
// it.
void NoOperationVis(Self *);
ULONG IsBoardScreenVis(Self *, Screen *);
ULONG VideoMemorySizeVis(Self *, Screen *);
ULONG FillScreenMemoryVis(Self *, Screen *, const VisFillRecord *);
ULONG ModeRequestVis(Self *, const TagItem *);
List *QueryModeVis(Self *, RememberRecord **, const TagItem *);
void NoOperationWithArgumentVis(Self *, ULONG);
LONG AnswerMinusOneVis(Self *);
ULONG BestModeVis(Self *, const TagItem *);
// The first tag is a named parameter, so va_arg begins at the value after it; in
// DrawWithHookTagsHgx the first tag itself comes from va_arg.
Screen *OpenScreenTagsVis(Self *, ULONG, ...);
Screen *OpenScreenTagListVis(Self *, const TagItem *);
ULONG GetScreenAttrVis(Self *, Screen *, ULONG);
APTR RefreshScreenVis(Self *, Screen *, ULONG);
void NoOperationWithTwoVis(Self *, APTR, ULONG);
LONG IsBoardModeHgx(Self *, ULONG);
ULONG BestModeTagListHgx(Self *, const TagItem *);
ULONG BestModeTagsHgx(Self *, ULONG, ...);
ULONG ModeRequestHgx(Self *, APTR, const TagItem *);
// Here the pointer is the last named parameter, so the first tag is already among the variable
// arguments, unlike in BestModeTagsHgx.
ULONG ModeRequestTagsHgx(Self *, APTR, ...);
List *AllocModeListTagListHgx(Self *, const TagItem *);
List *AllocModeListTagsHgx(Self *, ULONG, ...);
void FreeModeListHgx(Self *, List *);

} // namespace emulation

#endif
