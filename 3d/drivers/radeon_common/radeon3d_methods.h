// The 3D interface's slots that the parts of both Radeon drivers fill (beside their
// frames), each with the function that fills it, and the slots both answer alike.
#ifndef Z3D_RADEON_COMMON_METHODS_H
#define Z3D_RADEON_COMMON_METHODS_H

#define RADEON3D_METHODS(M) \
    M(WaitIdle, WaitIdleMethod) M(CheckIdle, CheckIdle) M(LockHardware, LockHardware) \
    M(UnlockHardware, UnlockHardware) M(SetState, SetState) M(SetAlphaTest, SetAlphaTest) \
    M(SetBlendMode, SetBlendMode) M(SetLogicOp, SetLogicOp) M(SetColorMask, SetColorMask) \
    M(SetCurrentColor, SetCurrentColor) M(SetParameter, SetParameter) M(SetFogParams, SetFogParams) \
    M(SetHint, SetHint) M(SetPenMask, SetPenMask) M(SetCurrentPen, SetCurrentPen) M(Reserved58, Reserved58) \
    M(SetScissor, SetScissor) M(SetDrawRegion, SetDrawRegion) M(ClearBuffers, ClearBuffers) \
    M(ClearDrawRegion, ClearDrawRegion) M(DrawPoint, DrawPoint) M(DrawLine, DrawLine) \
    M(DrawLineStrip, DrawLineStrip) M(DrawLineLoop, DrawLineLoop) M(DrawTriangle, DrawTriangle) \
    M(DrawTriangleV, DrawTriangleV) M(DrawTriangleFan, DrawTriangleFan) M(DrawTriangleFanV, DrawTriangleFanV) \
    M(DrawTriangleStrip, DrawTriangleStrip) M(DrawTriangleStripV, DrawTriangleStripV) \
    M(AllocZBuffer, AllocZBuffer) M(FreeZBuffer, FreeZBuffer) M(ClearZBuffer, ClearZBuffer) \
    M(ReadZPixel, ReadZPixel) M(ReadZSpan, ReadZSpan) M(WriteZPixel, WriteZPixel) M(WriteZSpan, WriteZSpan) \
    M(SetZCompare, SetZCompare) M(AllocStencilBuffer, AllocStencilBuffer) \
    M(ClearStencilBuffer, ClearStencilBuffer) M(FreeStencilBuffer, FreeStencilBuffer) \
    M(SetStencilFunc, SetStencilFunc) M(SetStencilOp, SetStencilOp) M(SetStencilWriteMask, SetStencilWriteMask) \
    M(UpdateTexture, UpdateTexture) M(UpdateTextureRegion, UpdateTextureRegion) M(UploadTexture, UploadTexture) \
    M(ReleaseTexture, ReleaseTexture) M(FreeTexture, FreeTexture) M(SetTextureFilter, SetTextureFilter) \
    M(SetTextureWrap, SetTextureWrap) M(SetChromaTest, SetChromaTest) M(SetTextureEnv, SetTextureEnv) \
    M(SetTextureBlend, SetTextureBlend) M(SetVertexArray, SetVertexArray) M(SetTexCoordArray, SetTexCoordArray) \
    M(SetColorArray, SetColorArray) M(SetSecondaryColorArray, SetSecondaryColorArray) \
    M(SetFogCoordArray, SetFogCoordArray) M(SetInterleavedArray, SetInterleavedArray) M(DrawArray, DrawArray) \
    M(DrawElements, DrawElements)

// The slots both answer alike: the chips' stencil lives in the depth words, with no pixel
// access of its own, and the reserved slot refuses its arguments.
#define RADEON3D_ANSWERS(A) \
    A(FillStencilBuffer, Z3DERR_NoStencilBuffer) A(ReadStencilPixel, Z3DERR_NoStencilBuffer) \
    A(ReadStencilSpan, Z3DERR_NoStencilBuffer) A(WriteStencilPixel, Z3DERR_NoStencilBuffer) \
    A(WriteStencilSpan, Z3DERR_NoStencilBuffer) A(Reserved52, Z3DERR_BadArgs)

// The slots both frames fill, with functions of their own or the answers both give
// (radeon3d_frame.h).
#define RADEON3D_FRAME_METHODS(M) \
    M(GetVersion, radeon3d::GetVersion) M(GetName, GetName) M(GetDestFormats, radeon3d::GetDestFormats) \
    M(Probe, Probe) M(ReadOptions, ReadOptionsMethod) M(Query, Query) M(InitContext, InitContext) \
    M(FreeContext, FreeContext) M(GetTextureFormatInfo, radeon3d::GetTextureFormatInfo)

// A Radeon driver's table (Z3D_DRIVER_TABLE): its frame's slots, those METHODS fills and
// the answers both give.
#define RADEON3D_TABLE(METHODS)                                                                                    \
    Z3D_DRIVER_TABLE;                                                                                              \
    RADEON3D_FRAME_METHODS(Z3D_DRIVER_SERVES) METHODS(Z3D_DRIVER_SERVES) RADEON3D_ANSWERS(Z3D_DRIVER_ANSWERS)

#endif
