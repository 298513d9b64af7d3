#ifndef KELMASTER_RENDER_H
#define KELMASTER_RENDER_H
// The drawing helpers of the library: render info and off-screen buffers, pens and colour
// texts, fonts, bitmaps and the image cache's entry points. The main-interface slots among
// them are declared with the same names and signatures as their slots.
#include "../frame/kelmaster_private.h"
#include <graphics/gfx.h>
#include "../images/tiled_blit.h"
#include "../frame/hex.h"

// The ILBM bitmap header (BMHD), as the file holds it.
TAVRO_PACK_BEGIN
struct BitMapHeader {
    UWORD bmh_Width;       // +0
    UWORD bmh_Height;      // +2
    WORD bmh_Left;         // +4
    WORD bmh_Top;          // +6
    UBYTE bmh_Depth;       // +8
    UBYTE bmh_Masking;     // +9 1: a mask plane follows each row's planes
    UBYTE bmh_Compression; // +10 0 none, else ByteRun1
    UBYTE bmh_Pad;         // +11
    UWORD bmh_Transparent; // +12
    UBYTE bmh_XAspect;     // +14
    UBYTE bmh_YAspect;     // +15
    WORD bmh_PageWidth;    // +16
    WORD bmh_PageHeight;   // +18
};
TAVRO_PACK_END
TAVRO_OFFSET(BitMapHeader, bmh_Depth, 8);
TAVRO_OFFSET(BitMapHeader, bmh_Masking, 9);
TAVRO_OFFSET(BitMapHeader, bmh_Compression, 10);
TAVRO_LAYOUT(BitMapHeader, 20);

// ---- render info ----
struct KEL_RenderInfo *KELP_GetRenderInfo(struct Screen *screen, Object *obj);
void KELP_FreeRenderInfo(struct KEL_RenderInfo *ri);
// Off-screen buffers: flags bit 0 makes a layered buffer with resources of its own, else a
// copy of the parent's head sharing its fonts, pens and images.
struct KEL_RenderInfo *KELP_AllocKRIBuffer(Object *obj, LONG width, LONG height, ULONG flags);
struct KEL_RenderInfo *KELP_GetKRIBuffer(struct KEL_RenderInfo **slot, APTR obj, LONG width, LONG height,
                                         ULONG layered);
void KELP_FreeKRIBuffer(struct KEL_RenderInfo *buffer);
// A fresh load forgets what an earlier load found out about the flag file.
void ResetRenderInfoState();

// ---- pens and colours ----
// Pen values: ~0 none; high half 0 a plain pen; high half all ones a shared pen to release.
constexpr ULONG kNoPen = 0xffffffff;
ULONG KELP_ObtainKELPen(struct KEL_RenderInfo *ri, CONST_STRPTR spec);
void KELP_ReleaseKELPen(struct KEL_RenderInfo *ri, ULONG pen);
LONG KEL_ObtainPen(struct KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG flags);
void KEL_ReleasePen(struct KEL_RenderInfo *ri, LONG pen);
BOOL KELP_StringToRGB(CONST_STRPTR text, ULONG *rgb);
void KELP_GetRGB32(struct ColorMap *cm, ULONG pen, ULONG *rgb);
void KELP_SetRGB32(struct ViewPort *vp, ULONG pen, ULONG r, ULONG g, ULONG b);
LONG KELP_ObtainBestPenA(struct ColorMap *cm, ULONG r, ULONG g, ULONG b, const struct TagItem *tags);
void KELP_ReleasePen(struct ColorMap *cm, ULONG pen);
// The pen a colour fill (0xRRGGBB) uses on a palette screen, kept while any render info of
// the screen lives; each render info holds the screen's kept pens from making to freeing.
LONG KeptFillPen(struct Screen *screen, ULONG rgb);
void HoldFillPens(struct Screen *screen);
void DropFillPens(struct Screen *screen);
void InitFillPens();
STRPTR KELP_ParseImageParams(CONST_STRPTR spec, APTR record);
void KELP_ProcessImageParams();

#include <kel/imageparams.h>

// ---- fonts ----
struct TextFont *KELP_OpenFont(CONST_STRPTR spec, const struct TextAttr *fallback, ULONG *colour);
struct TextFont *xOpenFont(const struct TextAttr *attr);
void KELP_CloseFont(struct TextFont *font);
void KELP_SetFont(struct RastPort *rp, struct TextFont *font);

// ---- bitmaps ----
struct BitMap *KELP_AllocBitMap(ULONG width, ULONG height, ULONG depth, ULONG flags, struct BitMap *friendBitMap);
void KELP_FreeBitMap(struct BitMap *bm);
ULONG KELP_GetBitMapAttr(struct BitMap *bm, ULONG attr);
struct BitMap *KELP_CloneBitMap(struct BitMap *bm, struct BitMap *friendBitMap);
struct BitMap *KELP_MaskBitMap(struct BitMap *bm);
struct BitMap *KELP_RemapBitMap(struct BitMap *bm, ULONG depth, const UBYTE *pens);
struct BitMap *KELP_AllocBitMapFromBody(const struct BitMapHeader *bmhd, const UBYTE *body);
// The same for a body of `size` bytes (0: not known); a body that ends early is refused.
struct BitMap *AllocBitMapFromBodySized(const struct BitMapHeader *bmhd, const UBYTE *body, ULONG size);
struct BitMap *KELP_GetMBR(struct KEL_RenderInfo *ri, const struct BitMapHeader *bmhd, const UBYTE *body,
                           struct BitMap **mask);
void KELP_DrawDisablePattern(struct KEL_RenderInfo *ri, LONG left, LONG top, LONG width, LONG height);

// ---- gradients and template parsing ----
ULONG KELP_ParseGradientParams(CONST_STRPTR text, APTR record);
struct RDArgs *KELP_ReadArgsString(CONST_STRPTR s, CONST_STRPTR argTemplate, LONG *array);
void KELP_FreeArgs(struct RDArgs *args);

// ---- measuring and printing texts ----
ULONG KELP_TextDimA(struct KEL_RenderInfo *ri, struct TextFont *font, CONST_STRPTR text, LONG length,
                    CONST_STRPTR prefix, const struct TagItem *tags);
void KELP_TextPrint(struct KEL_RenderInfo *ri, LONG left, LONG top, LONG width, LONG height, CONST_STRPTR text,
                    LONG length, CONST_STRPTR prefix, ULONG shortcut);
// The byte offset of the text under the point (x, y) of a box of the given size.
LONG KELP_TextOffset(struct KEL_RenderInfo *ri, LONG x, LONG y, LONG width, LONG height, CONST_STRPTR text,
                     LONG length, CONST_STRPTR prefix);

// ---- an object's life in a window, clipping, refresh and event flags ----
BOOL KELP_Setup(Object *obj, struct KEL_RenderInfo *ri);
ULONG KELP_Cleanup(Object *obj);
ULONG KELP_AskMinMax(Object *obj);
BOOL KEL_LayoutObj(Object *obj, LONG left, LONG top, LONG width, LONG height, ULONG flags);
BOOL KEL_Layout(Object *obj, LONG left, LONG top, LONG width, LONG height, ULONG flags);
void KEL_Offset(Object *obj, LONG dx, LONG dy);
BOOL KEL_Show(Object *obj);
BOOL KELP_ShowClipped(Object *obj, const LONG *rect);
BOOL KEL_Hide(Object *obj);
void KEL_Redraw(Object *obj, ULONG drawflags);
void KELP_Draw(Object *obj, Object *top);
ULONG KELP_Recalc(Object *obj);
// The visible rectangle {left, top, right, bottom} the virtual groups from obj upward leave.
void VirtualRectFrom(Object *obj, LONG rect[4]);
void KELP_GetVirtualRect(Object *obj, LONG *rect);
BOOL KELP_IsInVirtualRect(Object *obj, const LONG *rect);
// Adds the scroll offsets of every virtual group around obj to *dx and *dy.
BOOL KELP_GetVirtgroupOffset(Object *obj, LONG *dx, LONG *dy);
// Whether a region rectangle meets the box, and whether it lies wholly inside it.
BOOL KELP_BoxInRegion(const struct Rectangle *rect, LONG left, LONG top, LONG width, LONG height);
BOOL KELP_RegionInBox(const struct Rectangle *rect, LONG left, LONG top, LONG width, LONG height);
APTR KEL_AddClipping(struct KEL_RenderInfo *ri, WORD left, WORD top, WORD width, WORD height);
APTR KEL_AddClipRegion(struct KEL_RenderInfo *ri, struct Region *region);
void KEL_RemoveClipping(struct KEL_RenderInfo *ri, APTR handle);
void KEL_RemoveClipRegion(struct KEL_RenderInfo *ri, APTR handle);
BOOL KEL_BeginRefresh(struct KEL_RenderInfo *ri, ULONG flags);
void KEL_EndRefresh(struct KEL_RenderInfo *ri, ULONG flags);
LONG KELP_ScrollRaster(struct RastPort *rp, LONG dx, LONG dy, LONG left, LONG top, LONG right, LONG bottom);
void KEL_RequestIDCMP(Object *obj, ULONG flags);
void KEL_RejectIDCMP(Object *obj, ULONG flags);
// Seams to the window and group classes, which replace the library's stand-ins.
void WindowRecalcSignals(Object *window);
// Whether the window's open help bubble is the object's.
bool WindowBubbleBelongsTo(Object *window, Object *obj);
ULONG *GroupOwnEventFlags(Object *group);
// A virtual group's horizontal and vertical scroll offsets, kept by the Virtgroup class.
const LONG *VirtgroupScrollOffsets(Object *group);

// ---- frames ----
const UBYTE *KELP_GetFrame(ULONG frame);
// The inner spacing a frame description's character at that position gives (0 past its end).
LONG FrameSpecSpacing(const char *spec, int position);
void KELP_DrawFrame(struct KEL_RenderInfo *ri, ULONG frame, LONG left, LONG top, LONG width, LONG height, ULONG state);
LONG KELP_GetFrameAttr(struct KEL_RenderInfo *ri, ULONG frame, ULONG attr);

// ---- the image cache ----
KEL_ImageHandle KELP_GetImage(struct KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG flags);
void KELP_ReleaseImage(KEL_ImageHandle image);
ULONG KELP_DrawImage(struct KEL_RenderInfo *ri, KEL_ImageHandle image, LONG left, LONG top, LONG width,
                     LONG height, ULONG state, LONG x0, LONG y0, LONG w0, LONG h0);
ULONG KELP_GetImageAttr(ULONG image, ULONG attr, struct KEL_RenderInfo *ri);
// Whether the image cache paints an image's pixels from their places on the rastport alone
// (pens, colours and the fixed patterns): a wider box then paints the same pixels where
// the two boxes meet.
bool KELP_ImagePaintsByPlace(KEL_ImageHandle image);

// The screen bitmap a render info draws for.
inline struct BitMap *ScreenBitMapOf(struct Screen *screen) { return screen->RastPort.BitMap; }

#endif
