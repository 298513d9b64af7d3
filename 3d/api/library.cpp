// Zelt3D.library: the library frame. The library owns no chip code; its initialisation
// finds the graphics driver and the 3D drivers (discovery.cpp), and every slot forwards
// to the driver of the context it is given.
#include "zelt3d_private.h"
#include <tavro/frame.h>
#include <interfaces/asl.h>
#include <interfaces/dos.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <interfaces/locale.h>
#include <interfaces/utility.h>

// These pointers stay null until the frame opens the libraries listed in kNeeds and stores each
// interface in the variable named there. Init can already use them; code that runs earlier, such
// as a static constructor, cannot.
struct DOSIFace *IDOS = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct AslIFace *IAsl = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct LocaleIFace *ILocale = nullptr;
struct Interface *INewlib = nullptr;

namespace zelt3d {

// The module's one record of the drivers found: Init resets it and has ScanDrivers fill it, and
// Expunge gives the drivers up through ReleaseDrivers.
Drivers gDrivers;

// AllocVec answers null when memory runs out and this passes it on, so callers have to check.
// Without clear the contents are undefined. Blocks go back through Free, because AllocVec memory
// must be released with FreeVec.
APTR Alloc(ULONG size, bool clear) { return IExec->AllocVec(size, clear ? MEMF_CLEAR : 0); }
// Null is accepted, so clean-up code can pass pointers that were never filled.
void Free(APTR memory) {
    if (memory) IExec->FreeVec(memory);
}

namespace {

constexpr ULONG kNewlibAlert = 0x0003800E;

// Both interfaces answer the count as it was before the change.
ULONG MainObtain(Zelt3DIFace *self) { return self->Data.RefCount++; }
// With a count of 1 the caller gets 1 and the field becomes 0, so an answer of 1, not 0, marks the
// release of the last reference. MainObtain likewise answers 0 for the first one.
ULONG MainRelease(Zelt3DIFace *self) { return self->Data.RefCount--; }

BOOL Init(FrameBase *base) {
    // A plain assignment, so flags set earlier are replaced. LIBF_CHANGED tells exec that the
    // library was modified and its checksum has to be worked out again.
    base->lib.lib_Flags = LIBF_SUMUSED | LIBF_CHANGED;
    // Reset before the scan, so entries from an earlier initialisation cannot remain among the new
    // ones.
    gDrivers = Drivers();
    // The library opens even when no driver was found.
    ScanDrivers();
    return TRUE;
}

// The drivers are let go while the platform interfaces are still open; in the reverse order
// ReleaseDrivers would run with those libraries already closed.
void Expunge(FrameBase *) { ReleaseDrivers(); }

// The platform libraries, opened in this order before the scan and closed after the
// expunge; the C library's absence raises its alert.
const FrameDependency kNeeds[] = {
    {.name = "graphics.library", .version = 0, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {.name = "dos.library", .version = 50, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS},
    {.name = "asl.library", .version = 50, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IAsl},
    {.name = "utility.library", .version = 50, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IUtility},
    {.name = "intuition.library", .version = 50, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    {.name = "locale.library", .version = 50, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &ILocale},
    {.name = "newlib.library", .version = 52, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &INewlib,
     .alert = kNewlibAlert},
    {}};

// A named array, because MainVector takes the name as a template argument and a string literal
// cannot be one.
constexpr char kName[] = ZELT3D_NAME;

// The comma comes first because the expansions follow the Release slot in an argument list, and
// one after the last entry would not compile. An entry needs a function of the same name in slots,
// so a method added to ZELT3D_METHODS without one stops the build.
#define ZELT3D_ENTRY(slot, name, sig) , TAVRO_SLOT(Zelt3DIFace, name, slots::name)
// Obtain and Release are passed explicitly so that MainObtain and MainRelease do the counting,
// with Counting::None given for the frame's own.
const APTR *const kMain = tavro::frame::MainVector<Zelt3DIFace, ZELT3D_SLOTS, kName, tavro::frame::Counting::None,
                                                   TAVRO_SLOT(Zelt3DIFace, Obtain, MainObtain),
                                                   TAVRO_SLOT(Zelt3DIFace, Release, MainRelease)
                                                       ZELT3D_METHODS(ZELT3D_ENTRY, ZELT3D_RESERVED)>;

// Slots 0 to 87 for 68k callers, without the four that take their tags on the stack.
const APTR *const k68k = tavro::frame::Jump68k<
    TAVRO_TRAP(Zelt3DIFace, Z3D_CreateContext),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DestroyContext),
    TAVRO_TRAP(Zelt3DIFace, Z3D_GetState),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetState),
    TAVRO_TRAP(Zelt3DIFace, Z3D_GetDriverKinds),
    TAVRO_TRAP(Zelt3DIFace, Z3D_LockHardware),
    TAVRO_TRAP(Zelt3DIFace, Z3D_UnlockHardware),
    TAVRO_TRAP(Zelt3DIFace, Z3D_WaitIdle),
    TAVRO_TRAP(Zelt3DIFace, Z3D_CheckIdle),
    TAVRO_TRAP(Zelt3DIFace, Z3D_Query),
    TAVRO_TRAP(Zelt3DIFace, Z3D_GetTextureFormatInfo),
    TAVRO_TRAP(Zelt3DIFace, Z3D_AllocTexture),
    TAVRO_TRAP(Zelt3DIFace, Z3D_FreeTexture),
    TAVRO_TRAP(Zelt3DIFace, Z3D_ReleaseTexture),
    TAVRO_TRAP(Zelt3DIFace, Z3D_FlushTextures),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetTextureFilter),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetTextureEnv),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetTextureWrap),
    TAVRO_TRAP(Zelt3DIFace, Z3D_UpdateTexture),
    TAVRO_TRAP(Zelt3DIFace, Z3D_UploadTexture),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawLine),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawPoint),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawTriangle),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawTriangleFan),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawTriangleStrip),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetAlphaTest),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetBlendMode),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetDrawRegion),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetFogParams),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetColorMask),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetStencilFunc),
    TAVRO_TRAP(Zelt3DIFace, Z3D_AllocZBuffer),
    TAVRO_TRAP(Zelt3DIFace, Z3D_FreeZBuffer),
    TAVRO_TRAP(Zelt3DIFace, Z3D_ClearZBuffer),
    TAVRO_TRAP(Zelt3DIFace, Z3D_ReadZPixel),
    TAVRO_TRAP(Zelt3DIFace, Z3D_ReadZSpan),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetZCompare),
    TAVRO_TRAP(Zelt3DIFace, Z3D_AllocStencilBuffer),
    TAVRO_TRAP(Zelt3DIFace, Z3D_ClearStencilBuffer),
    TAVRO_TRAP(Zelt3DIFace, Z3D_FillStencilBuffer),
    TAVRO_TRAP(Zelt3DIFace, Z3D_FreeStencilBuffer),
    TAVRO_TRAP(Zelt3DIFace, Z3D_ReadStencilPixel),
    TAVRO_TRAP(Zelt3DIFace, Z3D_ReadStencilSpan),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetLogicOp),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetHint),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetDrawBitMap),
    TAVRO_TRAP(Zelt3DIFace, Z3D_GfxControl),
    TAVRO_TRAP(Zelt3DIFace, Z3D_Reserved49),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetPenMask),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetStencilOp),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetStencilWriteMask),
    TAVRO_TRAP(Zelt3DIFace, Z3D_WriteStencilPixel),
    TAVRO_TRAP(Zelt3DIFace, Z3D_WriteStencilSpan),
    TAVRO_TRAP(Zelt3DIFace, Z3D_WriteZPixel),
    TAVRO_TRAP(Zelt3DIFace, Z3D_WriteZSpan),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetCurrentColor),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetCurrentPen),
    TAVRO_TRAP(Zelt3DIFace, Z3D_UpdateTextureRegion),
    TAVRO_TRAP(Zelt3DIFace, Z3D_FreeAllTextures),
    TAVRO_TRAP(Zelt3DIFace, Z3D_GetDestFormats),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawLineStrip),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawLineLoop),
    TAVRO_TRAP(Zelt3DIFace, Z3D_GetDrivers),
    TAVRO_TRAP(Zelt3DIFace, Z3D_QueryDriver),
    TAVRO_TRAP(Zelt3DIFace, Z3D_GetDriverTextureFormatInfo),
    TAVRO_TRAP(Zelt3DIFace, Z3D_RequestMode),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetScissor),
    TAVRO_TRAP(Zelt3DIFace, Z3D_Reserved70),
    TAVRO_TRAP(Zelt3DIFace, Z3D_TestMode),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetChromaTest),
    TAVRO_TRAP(Zelt3DIFace, Z3D_ClearDrawRegion),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawTriangleV),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawTriangleFanV),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawTriangleStripV),
    TAVRO_TRAP(Zelt3DIFace, Z3D_GetModeList),
    TAVRO_TRAP(Zelt3DIFace, Z3D_FreeModeList),
    TAVRO_TRAP(Zelt3DIFace, Z3D_BestModeID),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetVertexArray),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetTexCoordArray),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetColorArray),
    TAVRO_TRAP(Zelt3DIFace, Z3D_BindTexture),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawArray),
    TAVRO_TRAP(Zelt3DIFace, Z3D_DrawElements),
    TAVRO_TRAP(Zelt3DIFace, Z3D_SetFrontFace)
    >::table;

// Hands the frame the tables for native and 68k callers, the libraries to open and the two hooks.
// The 68k table has 84 entries, 88 API slots less four, so its positions fall behind the API
// numbers: Z3D_SetFrontFace is API slot 87 but entry 83, counting from 0. The version appears in
// versionText, in version and revision, and in idString, and these have to agree.
// managerCountsBefore goes with the old-count answers of MainObtain and MainRelease.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: Zelt3D.library 53.13 (12.6.2012)",
    .version = 53,
    .revision = 13,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = k68k,
    .dependencies = kNeeds,
    .init = Init,
    .expunge = Expunge,
    .idString = "Zelt3D.library 53.13 (12.6.2012)\r\n",
    .managerCountsBefore = true,
};

} // namespace
} // namespace zelt3d

// kSpec can be named from out here because the members of an unnamed namespace are visible through
// the namespace around it.
TAVRO_MODULE(zelt3d::kSpec);
