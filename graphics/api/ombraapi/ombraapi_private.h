#ifndef OMBRAAPI_PRIVATE_H
#define OMBRAAPI_PRIVATE_H
// What the parts of OmbraAPI.library share: the libraries it holds, the graphics core's
// board table, the bitmap tests and the varargs collector of the Tags forms.
#include <interfaces/ombraapi.h>
#include <interfaces/vidcore.h>
#include <interfaces/exec.h>
#include <interfaces/graphics.h>
#include <interfaces/layers.h>
#include <interfaces/intuition.h>
#include <interfaces/utility.h>
#include <interfaces/gadtools.h>
#include <vidcore/vidcore_base.h>
#include <vidcore/pixel_format.h>
#include <tavro/tagwalk.h>
#include <stdarg.h>

extern struct ExecIFace *IExec;

namespace ombraapi {

extern GfxIFace *IGraphics;
extern LayersIFace *ILayers;
extern IntuitionIFace *IIntuition;
extern UtilityIFace *IUtility;
extern GadToolsIFace *IGadTools;
extern Interface *INewlib;
extern VidcoreIFace *IVidcore;     // from the first successful open on
extern VidcoreBase *gVidcore;

// A bitmap of the graphics system: its flag word carries the mark and its format.
inline bool IsSystemBitMap(const BitMap *bm) { return bm && IsVidcoreBitMap(bm); }
inline ULONG FlagFormat(const BitMap *bm) { return bm->pad & 0x1F; }
// The format a caller sees: 21 for a bitmap the extension marks so.
inline ULONG FormatOf(const BitMap *bm) {
    return (ExtensionOf(bm)->flags & BMEF_ALPHA) ? ULONG(PIXFMT_ALPHA8) : FlagFormat(bm);
}
// The board count and board n as the core has them (n below the count).
ULONG BoardCount();
BoardContext *Board(ULONG n);

// Encodes a colour 0xAARRGGBB for a format, with the core's encoder of its version.
ULONG EncodeColour(ULONG format, ULONG colour);

// The one place the Tags forms gather their arguments: the first tag and the rest.
#define OMBRAAPI_VARTAGS(first, call)              \
    do {                                           \
        va_list ap_;                               \
        va_start(ap_, first);                      \
        tavro::VarTags<> tags_;                    \
        const TagItem *items_ = tags_.collect(first, ap_); \
        va_end(ap_);                               \
        return call;                               \
    } while (0)

// Each part's operations, named as in the interface; `Self` is the interface.
using Self = OmbraAPIIFace;
BitMap *ApiAllocBitMap(Self *, ULONG, ULONG, ULONG, ULONG, BitMap *, ULONG);
void ApiFreeBitMap(Self *, BitMap *);
ULONG ApiGetBitMapAttr(Self *, BitMap *, ULONG);
ULONG ApiLockBitMap(Self *, BitMap *, ApiRenderInfo *, ULONG);
void ApiUnlockBitMap(Self *, BitMap *, ULONG);
ULONG ApiLockBitMapOnBoard(Self *, BitMap *, ULONG, ApiRenderInfo *, ULONG);
void ApiUnlockBitMapOnBoard(Self *, BitMap *, ULONG);

ULONG ApiBestModeTagList(Self *, const TagItem *);
ULONG ApiBestModeTags(Self *, ULONG, ...);
ULONG ApiRequestModeTagList(Self *, const TagItem *);
ULONG ApiRequestModeTags(Self *, ULONG, ...);
List *ApiAllocModeListTagList(Self *, const TagItem *);
List *ApiAllocModeListTags(Self *, ULONG, ...);
void ApiFreeModeList(Self *, List *);
ULONG ApiGetModeAttr(Self *, ULONG, ULONG);

Screen *ApiOpenScreenTagList(Self *, const TagItem *);
Screen *ApiOpenScreenTags(Self *, ULONG, ...);
LONG ApiCloseScreen(Self *, Screen *);
LONG ApiQueryGlobalTagList(Self *, const TagItem *);
LONG ApiQueryGlobalTags(Self *, ULONG, ...);
LONG ApiQueryBoardTagList(Self *, ULONG, TagItem *);
LONG ApiQueryBoardTags(Self *, ULONG, ...);
ULONG ApiEncodeColor(Self *, ULONG, ULONG);

void ApiWritePixelArray(Self *, const ApiRenderInfo *, LONG, LONG, RastPort *, LONG, LONG, LONG, LONG);
void ApiReadPixelArray(Self *, const ApiRenderInfo *, LONG, LONG, RastPort *, LONG, LONG, LONG, LONG);
void ApiWritePixel(Self *, RastPort *, LONG, LONG, ULONG);
ULONG ApiReadPixel(Self *, RastPort *, LONG, LONG);
void ApiRectFill(Self *, RastPort *, LONG, LONG, LONG, LONG, ULONG);
void ApiWriteTrueColorData(Self *, const ApiTrueColorInfo *, LONG, LONG, RastPort *, LONG, LONG, LONG, LONG);
void ApiReadTrueColorData(Self *, const ApiTrueColorInfo *, LONG, LONG, RastPort *, LONG, LONG, LONG, LONG);

Window *ApiOpenPip(Self *, const TagItem *);
Window *ApiOpenPipTags(Self *, ULONG, ...);
LONG ApiClosePip(Self *, Window *);
ULONG ApiSetPipAttrs(Self *, Window *, const TagItem *);
ULONG ApiSetPipAttrsTags(Self *, Window *, ...);
ULONG ApiGetPipAttrs(Self *, Window *, const TagItem *);
ULONG ApiGetPipAttrsTags(Self *, Window *, ...);
Message *ApiGetPipMsg(Self *, MsgPort *);
void ApiReplyPipMsg(Self *, Message *);

} // namespace ombraapi

#endif
