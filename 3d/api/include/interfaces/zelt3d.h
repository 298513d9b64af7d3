/*
 * Declares the function table through which applications call the library, built from a single
 * list of slot, name and signature. The list is expanded here for the table's members and again to
 * check their offsets, and library.cpp expands it once more to fill the table, so the slot numbers
 * decide what a caller reaches. A client normally starts with Z3D_CreateContext, hands the context
 * it gets to the drawing, texture and state methods, and ends with Z3D_DestroyContext. Driver and
 * mode methods such as Z3D_GetDrivers and Z3D_BestModeID take no context.
 */
#ifndef INTERFACES_ZELT3D_H
#define INTERFACES_ZELT3D_H
// Zelt3D.library's "main" interface (version 1): API slot k at slot k + 4 (byte 76 + 4k).
#include <zelt3d/zelt3d.h>
#include <graphics/gfx.h>

#define ZELT3D_NAME "Zelt3D.library"
// library.cpp writes the same 53 as a literal in kSpec and in its version strings, so a new
// version has to be entered there as well; only the name is taken from this header.
#define ZELT3D_VERSION 53

struct Zelt3DIFace;
// Z3D_GetDrivers returns Z3D_ENTRY *, a pointer to driver entry pointers, while Z3D_TestMode
// returns a single entry pointer.
#define Z3D_ENTRY struct Z3D_DriverEntry *
// An entry gives slot, method name and function type. The type leaves out the interface pointer,
// and its commas sit inside parentheses, so it passes as one macro argument. Reserved names carry
// the API number, not the slot: Z3D_Reserved49 is at slot 49 + 4 = 53. Callers reach methods by
// position, so new ones go at the end and existing ones keep their place. The Tags variants take
// tags as call arguments, the plain forms as a TagItem array.
#define ZELT3D_METHODS(M, R) \
    M(4, Z3D_CreateContext, Z3D_CTX(LONG *, const struct TagItem *)) \
    M(5, Z3D_CreateContextTags, Z3D_CTX(LONG *, ULONG, ...)) \
    M(6, Z3D_DestroyContext, void(Z3D_CTX)) \
    M(7, Z3D_GetState, ULONG(Z3D_CTX, ULONG)) \
    M(8, Z3D_SetState, LONG(Z3D_CTX, ULONG, ULONG)) \
    M(9, Z3D_GetDriverKinds, ULONG()) \
    M(10, Z3D_LockHardware, LONG(Z3D_CTX)) \
    M(11, Z3D_UnlockHardware, void(Z3D_CTX)) \
    M(12, Z3D_WaitIdle, void(Z3D_CTX)) \
    M(13, Z3D_CheckIdle, LONG(Z3D_CTX)) \
    M(14, Z3D_Query, ULONG(Z3D_CTX, ULONG, ULONG)) \
    M(15, Z3D_GetTextureFormatInfo, ULONG(Z3D_CTX, ULONG, ULONG)) \
    M(16, Z3D_AllocTexture, Z3D_TEX(Z3D_CTX, LONG *, const struct TagItem *)) \
    M(17, Z3D_AllocTextureTags, Z3D_TEX(Z3D_CTX, LONG *, ULONG, ...)) \
    M(18, Z3D_FreeTexture, void(Z3D_CTX, Z3D_TEX)) \
    M(19, Z3D_ReleaseTexture, void(Z3D_CTX, Z3D_TEX)) \
    M(20, Z3D_FlushTextures, void(Z3D_CTX)) \
    M(21, Z3D_SetTextureFilter, LONG(Z3D_CTX, Z3D_TEX, ULONG, ULONG)) \
    M(22, Z3D_SetTextureEnv, LONG(Z3D_CTX, Z3D_TEX, ULONG, struct Z3D_Color *)) \
    M(23, Z3D_SetTextureWrap, LONG(Z3D_CTX, Z3D_TEX, ULONG, ULONG, struct Z3D_Color *)) \
    M(24, Z3D_UpdateTexture, LONG(Z3D_CTX, Z3D_TEX, APTR, ULONG, APTR)) \
    M(25, Z3D_UploadTexture, LONG(Z3D_CTX, Z3D_TEX)) \
    M(26, Z3D_DrawLine, LONG(Z3D_CTX, struct Z3D_Line *)) \
    M(27, Z3D_DrawPoint, LONG(Z3D_CTX, struct Z3D_Point *)) \
    M(28, Z3D_DrawTriangle, LONG(Z3D_CTX, struct Z3D_Triangle *)) \
    M(29, Z3D_DrawTriangleFan, LONG(Z3D_CTX, struct Z3D_TriangleList *)) \
    M(30, Z3D_DrawTriangleStrip, LONG(Z3D_CTX, struct Z3D_TriangleList *)) \
    M(31, Z3D_SetAlphaTest, LONG(Z3D_CTX, ULONG, float *)) \
    M(32, Z3D_SetBlendMode, LONG(Z3D_CTX, ULONG, ULONG)) \
    M(33, Z3D_SetDrawRegion, LONG(Z3D_CTX, struct BitMap *, ULONG, struct Z3D_Scissor *)) \
    M(34, Z3D_SetFogParams, LONG(Z3D_CTX, struct Z3D_FogParams *, ULONG)) \
    M(35, Z3D_SetColorMask, LONG(Z3D_CTX, ULONG, ULONG, ULONG, ULONG)) \
    M(36, Z3D_SetStencilFunc, LONG(Z3D_CTX, ULONG, ULONG, ULONG)) \
    M(37, Z3D_AllocZBuffer, LONG(Z3D_CTX)) \
    M(38, Z3D_FreeZBuffer, LONG(Z3D_CTX)) \
    M(39, Z3D_ClearZBuffer, LONG(Z3D_CTX, double *)) \
    M(40, Z3D_ReadZPixel, LONG(Z3D_CTX, ULONG, ULONG, double *)) \
    M(41, Z3D_ReadZSpan, LONG(Z3D_CTX, ULONG, ULONG, ULONG, double *)) \
    M(42, Z3D_SetZCompare, LONG(Z3D_CTX, ULONG)) \
    M(43, Z3D_AllocStencilBuffer, LONG(Z3D_CTX)) \
    M(44, Z3D_ClearStencilBuffer, LONG(Z3D_CTX, ULONG *)) \
    M(45, Z3D_FillStencilBuffer, LONG(Z3D_CTX, ULONG, ULONG, ULONG, ULONG, ULONG, APTR)) \
    M(46, Z3D_FreeStencilBuffer, LONG(Z3D_CTX)) \
    M(47, Z3D_ReadStencilPixel, LONG(Z3D_CTX, ULONG, ULONG, ULONG *)) \
    M(48, Z3D_ReadStencilSpan, LONG(Z3D_CTX, ULONG, ULONG, ULONG, ULONG *)) \
    M(49, Z3D_SetLogicOp, LONG(Z3D_CTX, ULONG)) \
    M(50, Z3D_SetHint, LONG(Z3D_CTX, ULONG, ULONG)) \
    M(51, Z3D_SetDrawBitMap, LONG(Z3D_CTX, struct BitMap *, struct Z3D_Scissor *)) \
    M(52, Z3D_GfxControl, ULONG(Z3D_CTX, ULONG, APTR)) \
    M(53, Z3D_Reserved49, LONG()) \
    M(54, Z3D_SetPenMask, LONG(Z3D_CTX, ULONG)) \
    M(55, Z3D_SetStencilOp, LONG(Z3D_CTX, ULONG, ULONG, ULONG)) \
    M(56, Z3D_SetStencilWriteMask, LONG(Z3D_CTX, ULONG)) \
    M(57, Z3D_WriteStencilPixel, LONG(Z3D_CTX, ULONG, ULONG, ULONG)) \
    M(58, Z3D_WriteStencilSpan, LONG(Z3D_CTX, ULONG, ULONG, ULONG, ULONG *, UBYTE *)) \
    M(59, Z3D_WriteZPixel, void(Z3D_CTX, ULONG, ULONG, double *)) \
    M(60, Z3D_WriteZSpan, void(Z3D_CTX, ULONG, ULONG, ULONG, double *, UBYTE *)) \
    M(61, Z3D_SetCurrentColor, LONG(Z3D_CTX, struct Z3D_Color *)) \
    M(62, Z3D_SetCurrentPen, LONG(Z3D_CTX, ULONG)) \
    M(63, Z3D_UpdateTextureRegion, LONG(Z3D_CTX, Z3D_TEX, APTR, ULONG, APTR, struct Z3D_Scissor *, ULONG)) \
    M(64, Z3D_FreeAllTextures, void(Z3D_CTX)) \
    M(65, Z3D_GetDestFormats, ULONG()) \
    M(66, Z3D_DrawLineStrip, LONG(Z3D_CTX, struct Z3D_LineList *)) \
    M(67, Z3D_DrawLineLoop, LONG(Z3D_CTX, struct Z3D_LineList *)) \
    M(68, Z3D_GetDrivers, Z3D_ENTRY *()) \
    M(69, Z3D_QueryDriver, ULONG(Z3D_ENTRY, ULONG, ULONG)) \
    M(70, Z3D_GetDriverTextureFormatInfo, ULONG(Z3D_ENTRY, ULONG, ULONG)) \
    M(71, Z3D_RequestMode, ULONG(const struct TagItem *)) \
    M(72, Z3D_RequestModeTags, ULONG(ULONG, ...)) \
    M(73, Z3D_SetScissor, LONG(Z3D_CTX, struct Z3D_Scissor *)) \
    M(74, Z3D_Reserved70, LONG(Z3D_CTX)) \
    M(75, Z3D_TestMode, Z3D_ENTRY(ULONG)) \
    M(76, Z3D_SetChromaTest, LONG(Z3D_CTX, Z3D_TEX, ULONG, ULONG, ULONG)) \
    M(77, Z3D_ClearDrawRegion, LONG(Z3D_CTX, ULONG)) \
    M(78, Z3D_DrawTriangleV, LONG(Z3D_CTX, struct Z3D_TriangleV *)) \
    M(79, Z3D_DrawTriangleFanV, LONG(Z3D_CTX, struct Z3D_TriangleList *)) \
    M(80, Z3D_DrawTriangleStripV, LONG(Z3D_CTX, struct Z3D_TriangleList *)) \
    M(81, Z3D_GetModeList, struct Z3D_ModeEntry *()) \
    M(82, Z3D_FreeModeList, void(struct Z3D_ModeEntry *)) \
    M(83, Z3D_BestModeID, ULONG(const struct TagItem *)) \
    M(84, Z3D_BestModeIDTags, ULONG(ULONG, ...)) \
    M(85, Z3D_SetVertexArray, LONG(Z3D_CTX, APTR, ULONG, ULONG, ULONG)) \
    M(86, Z3D_SetTexCoordArray, LONG(Z3D_CTX, APTR, ULONG, ULONG, LONG, LONG, ULONG)) \
    M(87, Z3D_SetColorArray, LONG(Z3D_CTX, APTR, ULONG, ULONG, ULONG, ULONG)) \
    M(88, Z3D_BindTexture, LONG(Z3D_CTX, ULONG, Z3D_TEX)) \
    M(89, Z3D_DrawArray, LONG(Z3D_CTX, ULONG, ULONG, ULONG)) \
    M(90, Z3D_DrawElements, LONG(Z3D_CTX, ULONG, ULONG, ULONG, APTR)) \
    M(91, Z3D_SetFrontFace, void(Z3D_CTX, ULONG)) \
    M(92, Z3D_SetTextureBlend, LONG(Z3D_CTX, const struct TagItem *)) \
    M(93, Z3D_SetTextureBlendTags, LONG(Z3D_CTX, ULONG, ...)) \
    M(94, Z3D_SetSecondaryColorArray, LONG(Z3D_CTX, APTR, ULONG, ULONG, ULONG, ULONG)) \
    M(95, Z3D_SetFogCoordArray, LONG(Z3D_CTX, APTR, ULONG, ULONG, ULONG)) \
    M(96, Z3D_SetInterleavedArray, LONG(Z3D_CTX, APTR, ULONG, ULONG, ULONG)) \
    M(97, Z3D_ClearBuffers, LONG(Z3D_CTX, struct Z3D_Color *, double *, ULONG *)) \
    M(98, Z3D_SetParameter, LONG(Z3D_CTX, ULONG, APTR))

// One past the last slot, 98. The size check below uses it, giving 60 + 4 * 99 = 456 bytes, and
// library.cpp passes it to MainVector, so it has to rise with a method added to the list.
#define ZELT3D_SLOTS 99

// The slot number is part of the member's type, so two methods with the same signature still have
// distinct types.
#define ZELT3D_MEMBER(slot, name, sig) tavro::Method<slot, struct Zelt3DIFace, sig> name;
#define ZELT3D_RESERVED(first, last)
TAVRO_PACK_BEGIN
struct Zelt3DIFace {
    // Data takes the first 60 bytes and the four pointers after it are slots 0 to 3, at bytes 60,
    // 64, 68 and 72. That is why the method list starts at slot 4, byte 76.
    struct InterfaceData Data;
    ULONG (*Obtain)(struct Zelt3DIFace *);
    ULONG (*Release)(struct Zelt3DIFace *);
    void (*Expunge)(struct Zelt3DIFace *);
    struct Interface *(*Clone)(struct Zelt3DIFace *);
    ZELT3D_METHODS(ZELT3D_MEMBER, ZELT3D_RESERVED)
};
TAVRO_PACK_END
#define ZELT3D_CHECK(slot, name, sig) TAVRO_OFFSET(Zelt3DIFace, name, IFACE_SLOT_OFFSET(slot));
ZELT3D_METHODS(ZELT3D_CHECK, ZELT3D_RESERVED)
TAVRO_LAYOUT(Zelt3DIFace, IFACE_SLOT_OFFSET(ZELT3D_SLOTS));
// Literal offsets pin both ends of the list: 76 for slot 4 and 76 + 4 * 94 = 452 for slot 98. A
// method inserted in the middle, with its followers renumbered, would pass the per-slot checks but
// fail the second one here.
TAVRO_OFFSET(Zelt3DIFace, Z3D_CreateContext, 76);
TAVRO_OFFSET(Zelt3DIFace, Z3D_SetParameter, 76 + 4 * 94);

#endif
