#ifndef EMULATION_PRIVATE_H
#define EMULATION_PRIVATE_H
// What the parts of emulation.library share: the libraries it holds, the three older
// graphics libraries it serves, and its own "main" interface. Each function takes the
// "main" interface of the older library it was reached through as its first argument.
#include <interfaces/hexagraph.h>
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
    R(4, 23) \
    M(24, LockBitMapAccessHgx, void(HgxBitMapAccess *)) \
    M(25, UnlockBitMapAccessHgx, void(HgxBitMapAccess *)) \
    R(26, 34) \
    M(35, GetBitMapAttrHgx, ULONG(BitMap *, ULONG)) \
    M(36, GetModeAttrHgx, ULONG(ULONG, ULONG)) \
    M(37, ReadRGBPixelHgx, ULONG(RastPort *, LONG, LONG)) \
    M(38, WriteRGBPixelHgx, LONG(RastPort *, LONG, LONG, ULONG)) \
    R(39, 40) \
    M(41, MoveAreaHgx, ULONG(LONG, LONG, RastPort *, LONG, LONG, ULONG, ULONG)) \
    R(42, 42) \
    M(43, InvertRectHgx, void(RastPort *, LONG, LONG, ULONG, ULONG)) \
    M(44, FillRectRGBHgx, ULONG(RastPort *, LONG, LONG, ULONG, ULONG, ULONG)) \
    M(45, DrawWithHookTagListHgx, ULONG(Hook *, RastPort *, const TagItem *)) \
    M(46, DrawWithHookTagsHgx, ULONG(Hook *, RastPort *, ...)) \
    M(47, VideoControlTagListHgx, ULONG(ViewPort *, const TagItem *)) \
    M(48, VideoControlTagsHgx, ULONG(ViewPort *, ...)) \
    M(49, LockBitMapTagListHgx, APTR(BitMap *, const TagItem *)) \
    M(50, LockBitMapTagsHgx, APTR(BitMap *, ...)) \
    M(51, UnlockBitMapHgx, void(APTR)) \
    R(52, 62) \
    M(63, UnlockBitMapTagListHgx, void(APTR, const TagItem *)) \
    M(64, UnlockBitMapTagsHgx, void(APTR, ...)) \
    M(65, ExtractColorHgx, ULONG(RastPort *, BitMap *, ULONG, LONG, LONG, LONG, LONG)) \
    R(66, 67) \
    M(68, BlitAlphaTemplateHgx, void(const UBYTE *, LONG, LONG, RastPort *, LONG, LONG, LONG, LONG)) \
    R(69, 74)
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
// The old pixel-format code of a format, -1 for those without one.
LONG LegacyPixelCode(ULONG format);

// Pixel, rectangle and template drawing.
ULONG ReadRGBPixelHgx(Self *, RastPort *, LONG, LONG);
LONG WriteRGBPixelHgx(Self *, RastPort *, LONG, LONG, ULONG);
void InvertRectHgx(Self *, RastPort *, LONG, LONG, ULONG, ULONG);
ULONG FillRectRGBHgx(Self *, RastPort *, LONG, LONG, ULONG, ULONG, ULONG);
ULONG DrawWithHookTagListHgx(Self *, Hook *, RastPort *, const TagItem *);
ULONG DrawWithHookTagsHgx(Self *, Hook *, RastPort *, ...);
ULONG ExtractColorHgx(Self *, RastPort *, BitMap *, ULONG, LONG, LONG, LONG, LONG);
void BlitAlphaTemplateHgx(Self *, const UBYTE *, LONG, LONG, RastPort *, LONG, LONG, LONG, LONG);

} // namespace emulation

#endif
