/*
 * Declares the state and helpers that the library's source files use in common, and the functions
 * that programs reach through Zelt3DIFace. Driver and graphics state for the whole library sits in
 * the single gDrivers object, whereas the texture slots work through the driver of the context
 * they are given. Those slots build mipmap levels with Alloc and the box filters and hand the
 * result to that driver. The format helpers supply the texel sizes this needs and single out the
 * compressed formats, which have none.
 */
#ifndef ZELT3D_PRIVATE_H
#define ZELT3D_PRIVATE_H
// What the parts of Zelt3D.library share: the platform interfaces it opened, the
// graphics driver, the driver table, and the slots each part implements.
#include <interfaces/zelt3d.h>
#include <interfaces/zelt3dgfx.h>
#include <proto/exec.h>

// Named only, since pointers are all this header needs. A source file that calls through one of
// them must include its interface header, as textures.cpp does with interfaces/utility.h.
struct DOSIFace;
struct GfxIFace;
struct AslIFace;
struct UtilityIFace;
struct IntuitionIFace;
struct LocaleIFace;
// Declared at global scope, outside the zelt3d namespace, so the platform's usual names resolve.
// IExec is not among them, as proto/exec.h brings it.
extern struct DOSIFace *IDOS;
extern struct GfxIFace *IGraphics;
extern struct AslIFace *IAsl;
extern struct UtilityIFace *IUtility;
extern struct IntuitionIFace *IIntuition;

namespace zelt3d {

// The capacity of the driver table. Raising it enlarges both arrays in Drivers, but the test
// fixture's Entries has its own limit of 21 and would have to follow.
constexpr int kMaxDrivers = 20;

// Library-wide state, from initialisation to expunge.
struct Drivers {
    Library *gfxLibrary = nullptr;
    Z3D_GfxDriverInterface *gfx = nullptr;
    APTR gfxHandle = nullptr;
    char *softwareName = nullptr;
    Library *softwareLibrary = nullptr;
    LONG forcedVersion = 0;
    // Entries are held by value in a fixed array, so their addresses do not change while the
    // library is loaded and pointers to them can be handed out.
    Z3D_DriverEntry table[kMaxDrivers] = {};
    // Starts at 0 and must not pass kMaxDrivers, the size of table.
    LONG count = 0;
    // One slot longer than table, so a closing null still fits after 20 entries, in list[20].
    // Being zeroed at the start, it reads as an empty list until it is filled.
    Z3D_DriverEntry *list[kMaxDrivers + 1] = {};
    Library *defaultLibrary = nullptr;
    Z3D_DriverInterface *defaultDriver = nullptr;
};
// One object for the library, shared by all its contexts; anything that belongs to a single
// context has to live in Z3D_Context instead.
extern Drivers gDrivers;

// discovery.cpp
bool ScanDrivers();
void ReleaseDrivers();
// A decimal number from the front of an environment value; 0 when none.
LONG LeadingNumber(const char *text);

// Texel formats: bytes per texel (0 for the compressed ones), valid codes 1..14.
ULONG BytesPerTexel(ULONG format);
// A range test, so it holds only while the DXT codes lie next to each other. Compressed textures
// have 0 bytes per texel, which is why textures.cpp refuses to generate their levels or to update
// a region of them.
inline bool IsCompressed(ULONG format) { return format >= Z3DTF_DXT1 && format <= Z3DTF_DXT5; }

// mipmaps.cpp: 2x2 box filters per texel format.
// Fills the whole destination level (max(1, w/2) x max(1, h/2)) from a w x h source.
void BoxFilter(ULONG format, const UBYTE *source, ULONG width, ULONG height, UBYTE *dest);
// Fills the rectangle (x, y, rw, rh) of the destination level from a w x h source.
void BoxFilterRegion(ULONG format, const UBYTE *source, ULONG width, ULONG height, UBYTE *dest, ULONG x, ULONG y,
                     ULONG rw, ULONG rh);

// Allocation of the library's own records (AllocVec; cleared when asked).
APTR Alloc(ULONG size, bool clear = true);
// Takes only memory that came from Alloc. A texture mixes such buffers with the caller's own, so
// look at mipmapMask before passing one of its levels here.
void Free(APTR memory);

} // namespace zelt3d

// Slot functions (native signatures: the interface, then the slot's arguments).
namespace zelt3d::slots {
// Each slot takes the interface pointer first, even where it has no use for it; changing an
// argument here means changing the definition and the interface to match. Where a slot returns a
// pointer, the LONG pointer carries the error code.
Z3D_Context *Z3D_CreateContext(Zelt3DIFace *, LONG *, const TagItem *);
Z3D_Context *Z3D_CreateContextTags(Zelt3DIFace *, LONG *, ULONG, ...);
void Z3D_DestroyContext(Zelt3DIFace *, Z3D_Context *);
ULONG Z3D_GetState(Zelt3DIFace *, Z3D_Context *, ULONG);
LONG Z3D_SetState(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG);
ULONG Z3D_GetDriverKinds(Zelt3DIFace *);
LONG Z3D_LockHardware(Zelt3DIFace *, Z3D_Context *);
void Z3D_UnlockHardware(Zelt3DIFace *, Z3D_Context *);
void Z3D_WaitIdle(Zelt3DIFace *, Z3D_Context *);
LONG Z3D_CheckIdle(Zelt3DIFace *, Z3D_Context *);
ULONG Z3D_Query(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG);
ULONG Z3D_GetTextureFormatInfo(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG);
// The image and any levels handed in are referenced, not copied, so the caller must keep them
// until the texture is freed or they are replaced. On failure the answer is null.
Z3D_Texture *Z3D_AllocTexture(Zelt3DIFace *, Z3D_Context *, LONG *, const TagItem *);
// The tag list starts with the ULONG and goes on in the variable arguments, so it must be closed
// with TAG_DONE.
Z3D_Texture *Z3D_AllocTextureTags(Zelt3DIFace *, Z3D_Context *, LONG *, ULONG, ...);
// Also unbinds the texture from the context's units. A texture that is not in one of the context's
// lists is ignored.
void Z3D_FreeTexture(Zelt3DIFace *, Z3D_Context *, Z3D_Texture *);
void Z3D_ReleaseTexture(Zelt3DIFace *, Z3D_Context *, Z3D_Texture *);
void Z3D_FlushTextures(Zelt3DIFace *, Z3D_Context *);
LONG Z3D_SetTextureFilter(Zelt3DIFace *, Z3D_Context *, Z3D_Texture *, ULONG, ULONG);
// Z3DST_ContextTexEnv decides the target: with it set the context's environment changes and the
// texture is ignored, without it a texture is required.
LONG Z3D_SetTextureEnv(Zelt3DIFace *, Z3D_Context *, Z3D_Texture *, ULONG, Z3D_Color *);
LONG Z3D_SetTextureWrap(Zelt3DIFace *, Z3D_Context *, Z3D_Texture *, ULONG, ULONG, Z3D_Color *);
// The arguments after the texture are the image, the level and the palette. Level 0 also
// regenerates the library's own mipmaps; a higher level replaces just that one.
LONG Z3D_UpdateTexture(Zelt3DIFace *, Z3D_Context *, Z3D_Texture *, APTR, ULONG, APTR);
LONG Z3D_UploadTexture(Zelt3DIFace *, Z3D_Context *, Z3D_Texture *);
LONG Z3D_DrawLine(Zelt3DIFace *, Z3D_Context *, Z3D_Line *);
LONG Z3D_DrawPoint(Zelt3DIFace *, Z3D_Context *, Z3D_Point *);
LONG Z3D_DrawTriangle(Zelt3DIFace *, Z3D_Context *, Z3D_Triangle *);
LONG Z3D_DrawTriangleFan(Zelt3DIFace *, Z3D_Context *, Z3D_TriangleList *);
LONG Z3D_DrawTriangleStrip(Zelt3DIFace *, Z3D_Context *, Z3D_TriangleList *);
LONG Z3D_SetAlphaTest(Zelt3DIFace *, Z3D_Context *, ULONG, float *);
LONG Z3D_SetBlendMode(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG);
LONG Z3D_SetDrawRegion(Zelt3DIFace *, Z3D_Context *, BitMap *, ULONG, Z3D_Scissor *);
LONG Z3D_SetFogParams(Zelt3DIFace *, Z3D_Context *, Z3D_FogParams *, ULONG);
LONG Z3D_SetColorMask(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG, ULONG);
LONG Z3D_SetStencilFunc(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG);
LONG Z3D_AllocZBuffer(Zelt3DIFace *, Z3D_Context *);
LONG Z3D_FreeZBuffer(Zelt3DIFace *, Z3D_Context *);
LONG Z3D_ClearZBuffer(Zelt3DIFace *, Z3D_Context *, double *);
LONG Z3D_ReadZPixel(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, double *);
LONG Z3D_ReadZSpan(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG, double *);
LONG Z3D_SetZCompare(Zelt3DIFace *, Z3D_Context *, ULONG);
LONG Z3D_AllocStencilBuffer(Zelt3DIFace *, Z3D_Context *);
LONG Z3D_ClearStencilBuffer(Zelt3DIFace *, Z3D_Context *, ULONG *);
LONG Z3D_FillStencilBuffer(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG, ULONG, ULONG, APTR);
LONG Z3D_FreeStencilBuffer(Zelt3DIFace *, Z3D_Context *);
LONG Z3D_ReadStencilPixel(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG *);
LONG Z3D_ReadStencilSpan(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG, ULONG *);
LONG Z3D_SetLogicOp(Zelt3DIFace *, Z3D_Context *, ULONG);
LONG Z3D_SetHint(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG);
LONG Z3D_SetDrawBitMap(Zelt3DIFace *, Z3D_Context *, BitMap *, Z3D_Scissor *);
ULONG Z3D_GfxControl(Zelt3DIFace *, Z3D_Context *, ULONG, APTR);
LONG Z3D_Reserved49(Zelt3DIFace *);
LONG Z3D_SetPenMask(Zelt3DIFace *, Z3D_Context *, ULONG);
LONG Z3D_SetStencilOp(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG);
LONG Z3D_SetStencilWriteMask(Zelt3DIFace *, Z3D_Context *, ULONG);
LONG Z3D_WriteStencilPixel(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG);
LONG Z3D_WriteStencilSpan(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG, ULONG *, UBYTE *);
void Z3D_WriteZPixel(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, double *);
void Z3D_WriteZSpan(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG, double *, UBYTE *);
LONG Z3D_SetCurrentColor(Zelt3DIFace *, Z3D_Context *, Z3D_Color *);
LONG Z3D_SetCurrentPen(Zelt3DIFace *, Z3D_Context *, ULONG);
// After the texture come the source texels, the level, the palette, the rectangle and the source's
// bytes per row, where 0 means rows packed without gaps. A rectangle that is empty or leaves the
// level is refused.
LONG Z3D_UpdateTextureRegion(Zelt3DIFace *, Z3D_Context *, Z3D_Texture *, APTR, ULONG, APTR, Z3D_Scissor *, ULONG);
void Z3D_FreeAllTextures(Zelt3DIFace *, Z3D_Context *);
ULONG Z3D_GetDestFormats(Zelt3DIFace *);
LONG Z3D_DrawLineStrip(Zelt3DIFace *, Z3D_Context *, Z3D_LineList *);
LONG Z3D_DrawLineLoop(Zelt3DIFace *, Z3D_Context *, Z3D_LineList *);
// The list ends with a null entry, so callers walk it without a count.
Z3D_DriverEntry **Z3D_GetDrivers(Zelt3DIFace *);
ULONG Z3D_QueryDriver(Zelt3DIFace *, Z3D_DriverEntry *, ULONG, ULONG);
ULONG Z3D_GetDriverTextureFormatInfo(Zelt3DIFace *, Z3D_DriverEntry *, ULONG, ULONG);
ULONG Z3D_RequestMode(Zelt3DIFace *, const TagItem *);
ULONG Z3D_RequestModeTags(Zelt3DIFace *, ULONG, ...);
LONG Z3D_SetScissor(Zelt3DIFace *, Z3D_Context *, Z3D_Scissor *);
LONG Z3D_Reserved70(Zelt3DIFace *, Z3D_Context *);
Z3D_DriverEntry *Z3D_TestMode(Zelt3DIFace *, ULONG);
// The last three values are the lower bound, the upper bound and the mode, which must be 1 to 3.
LONG Z3D_SetChromaTest(Zelt3DIFace *, Z3D_Context *, Z3D_Texture *, ULONG, ULONG, ULONG);
LONG Z3D_ClearDrawRegion(Zelt3DIFace *, Z3D_Context *, ULONG);
LONG Z3D_DrawTriangleV(Zelt3DIFace *, Z3D_Context *, Z3D_TriangleV *);
LONG Z3D_DrawTriangleFanV(Zelt3DIFace *, Z3D_Context *, Z3D_TriangleList *);
LONG Z3D_DrawTriangleStripV(Zelt3DIFace *, Z3D_Context *, Z3D_TriangleList *);
Z3D_ModeEntry *Z3D_GetModeList(Zelt3DIFace *);
void Z3D_FreeModeList(Zelt3DIFace *, Z3D_ModeEntry *);
ULONG Z3D_BestModeID(Zelt3DIFace *, const TagItem *);
ULONG Z3D_BestModeIDTags(Zelt3DIFace *, ULONG, ...);
LONG Z3D_SetVertexArray(Zelt3DIFace *, Z3D_Context *, APTR, ULONG, ULONG, ULONG);
LONG Z3D_SetTexCoordArray(Zelt3DIFace *, Z3D_Context *, APTR, ULONG, ULONG, LONG, LONG, ULONG);
LONG Z3D_SetColorArray(Zelt3DIFace *, Z3D_Context *, APTR, ULONG, ULONG, ULONG, ULONG);
// Takes the unit before the texture. The context has 16 units, and Z3D_FreeTexture clears those
// that still hold the texture being freed.
LONG Z3D_BindTexture(Zelt3DIFace *, Z3D_Context *, ULONG, Z3D_Texture *);
LONG Z3D_DrawArray(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG);
LONG Z3D_DrawElements(Zelt3DIFace *, Z3D_Context *, ULONG, ULONG, ULONG, APTR);
void Z3D_SetFrontFace(Zelt3DIFace *, Z3D_Context *, ULONG);
LONG Z3D_SetTextureBlend(Zelt3DIFace *, Z3D_Context *, const TagItem *);
// Like the other Tags forms, this takes its first tag as a plain ULONG and the rest as variable
// arguments.
LONG Z3D_SetTextureBlendTags(Zelt3DIFace *, Z3D_Context *, ULONG, ...);
LONG Z3D_SetSecondaryColorArray(Zelt3DIFace *, Z3D_Context *, APTR, ULONG, ULONG, ULONG, ULONG);
LONG Z3D_SetFogCoordArray(Zelt3DIFace *, Z3D_Context *, APTR, ULONG, ULONG, ULONG);
LONG Z3D_SetInterleavedArray(Zelt3DIFace *, Z3D_Context *, APTR, ULONG, ULONG, ULONG);
LONG Z3D_ClearBuffers(Zelt3DIFace *, Z3D_Context *, Z3D_Color *, double *, ULONG *);
LONG Z3D_SetParameter(Zelt3DIFace *, Z3D_Context *, ULONG, APTR);
} // namespace zelt3d::slots

#endif
