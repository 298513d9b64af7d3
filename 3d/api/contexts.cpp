// 3D contexts: creation on a bitmap with the driver the display mode (or the caller)
// asks for, destruction with everything the context owns, the enabled-state calls and
// the hardware lock.
#include "zelt3d_private.h"
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <interfaces/utility.h>
#include <intuition/screens.h>
#include <tavro/tagwalk.h>
#include <stdarg.h>
#include <initializer_list>

namespace zelt3d {

namespace {

// Builds a rendering context around a caller's bitmap, keeps its enabled states and hardware lock,
// and tears it down again. Creation picks an entry from the driver table in gDrivers, binds the
// bitmap through the graphics driver, attaches and initialises the context, then records which
// states the driver supports. Later calls go to the driver chosen there, and the version stored
// with it decides whether a state change takes the newer or the older path. Destruction frees
// textures and buffers while the driver still holds the context, then undoes the creation steps in
// reverse. The driver table has to be filled before a context can be made.
constexpr ULONG kContextSize = sizeof(Z3D_Context);

// Pairs one state bit with the query number that asks a driver about it.
struct StateQuery {
    ULONG bit;
    ULONG query;
};

// The state bits whose support the driver is asked at creation.
constexpr StateQuery kProbeTable[] = {
    {Z3DST_Texturing, 11},      {Z3DST_Perspective, 17},     {Z3DST_Gouraud, 32},          {Z3DST_ZTest, 41},
    {Z3DST_ZWrite, 42},         {Z3DST_AntiAliasPoint, 82},  {Z3DST_AntiAliasLine, 83},   {Z3DST_AntiAliasPolygon, 84},
    {Z3DST_Reserved40000, 85},  {Z3DST_Dithering, 91},       {Z3DST_LogicOp, 121},        {Z3DST_StencilTest, 141},
    {Z3DST_AlphaTest, 51},      {Z3DST_Specular, 25},        {Z3DST_Scissor, 101},
};

// Below interface version 4 these bits ask the driver first, then are kept by the library.
constexpr StateQuery kOldDriverQueries[] = {
    {Z3DST_Texturing, 11},      {Z3DST_Perspective, 17},     {Z3DST_Gouraud, 32},          {Z3DST_ZTest, 41},
    {Z3DST_ZWrite, 42},         {Z3DST_Blending, 61},        {Z3DST_AntiAliasPoint, 82},   {Z3DST_AntiAliasLine, 83},
    {Z3DST_AntiAliasPolygon, 84}, {Z3DST_Reserved40000, 85}, {Z3DST_Dithering, 91},       {Z3DST_LogicOp, 121},
    {Z3DST_StencilTest, 141},   {Z3DST_AlphaTest, 51},       {Z3DST_Specular, 25},        {Z3DST_ChromaTest, 28},
    {Z3DST_Culling, 162},
};

// Bits the library keeps itself: from version 4 on, and below it.
constexpr ULONG kOwnBits[] = {Z3DST_AutoTexResidency, Z3DST_Synchronous, Z3DST_HalfHeight, Z3DST_Reserved40};
// Scissor and fog are in this list but not in the one above: from version 4 on they go to the
// driver, below it they are only recorded in the context.
constexpr ULONG kOldOwnBits[] = {Z3DST_AutoTexResidency, Z3DST_Synchronous, Z3DST_ContextTexEnv, Z3DST_HalfHeight,
                                 Z3DST_Reserved40,       Z3DST_Fog,         Z3DST_Reserved1000000, Z3DST_Scissor};

template <size_t N> bool OneOf(ULONG bit, const ULONG (&bits)[N]) {
    // Compares whole values, not masks, so two bits passed together match no entry even when both
    // are listed.
    for (ULONG b : bits)
        if (b == bit) return true;
    return false;
}

// The context's list heads are 12 bytes: a full list header would spill into the next field.
void NewMinList(MinList *l) {
    // An empty list has its head pointing at the tail field and its tail predecessor at the head
    // field. Walks stop at the node whose successor is null, which here is the tail field itself.
    l->mlh_Head = reinterpret_cast<MinNode *>(&l->mlh_Tail);
    l->mlh_Tail = nullptr;
    l->mlh_TailPred = reinterpret_cast<MinNode *>(&l->mlh_Head);
}

// Only the low 16 bits count: 0x00010000 reads as off and 0x00010001 as on. A missing tag reads as
// off.
bool LowHalf(const TagItem *tags, Tag tag) { return (IUtility->GetTagData(tag, 0, tags) & 0xFFFF) != 0; }

ULONG DefaultScreenMode() {
    // A null name locks the default public screen. The lock keeps the screen open while its view
    // port is read, so it is released only after the mode has been fetched.
    Screen *screen = IIntuition->LockPubScreen(nullptr);
    if (!screen) return INVALID_ID;
    const ULONG mode = IGraphics->GetVPModeID(&screen->ViewPort);
    IIntuition->UnlockPubScreen(nullptr, screen);
    return mode;
}

// Chooses the driver; answers 0 or the code of the failure.
LONG ChooseDriver(Z3D_Context *ctx, ULONG type, const TagItem *tags) {
    const Drivers &d = gDrivers;
    // Stays in force unless a table entry matches below, so a context that falls back to a
    // software renderer is also marked as software.
    ctx->driverKind = Z3DKIND_Software;
    if (type == Z3DDT_Software) {
        ctx->cpuParam = UWORD(IUtility->GetTagData(Z3DCTX_CPUParam, 0, tags));
    } else {
        // A CPU parameter has meaning only for the software type; with any other type a non-zero
        // low half ends the choice.
        if (LowHalf(tags, Z3DCTX_CPUParam)) return Z3DERR_DestFormat;
        const TagItem *modeTag = IUtility->FindTagItem(Z3DCTX_ModeID, tags);
        // A mode given by the caller wins; otherwise the default public screen's mode is used, or
        // INVALID_ID when no screen can be locked.
        const ULONG mode = modeTag ? modeTag->ti_Data : DefaultScreenMode();
        const ULONG kind = d.gfx->ModeKind(mode);
        // The first match in table order wins, so the order of discovery matters when two drivers
        // report the same kind.
        for (LONG i = 0; i < d.count; i++) {
            const Z3D_DriverEntry &e = d.table[i];
            // A hardware-only context never takes a software renderer, whatever its kind.
            if (e.kind != kind || (type == Z3DDT_Hardware && e.software)) continue;
            ctx->driverKind = e.kind;
            ctx->driver = e.iface;
            // The forced version is for hardware drivers: a software renderer keeps the
            // version its entry holds (0 for the one Zelt3D/CPUDriver names).
            ctx->driverVersion = d.forcedVersion && !e.software ? ULONG(d.forcedVersion) : e.version;
            break;
        }
    }
    // Serves both an explicit software request, which skipped the search above, and other types
    // for which no kind matched. A hardware-only request gets no such fallback. Version 0 sends
    // later state changes down the path for old drivers.
    if (!ctx->driver && type != Z3DDT_Hardware) {
        for (LONG i = 0; i < d.count; i++) {
            if (!d.table[i].software) continue;
            ctx->driver = d.table[i].iface;
            ctx->driverVersion = 0;
            break;
        }
    }
    return ctx->driver ? 0 : Z3DERR_NoDriver;
}

} // namespace

namespace slots {

Z3D_Context *Z3D_CreateContext(Zelt3DIFace *self, LONG *error, const TagItem *tags) {
    const Drivers &d = gDrivers;
    LONG code = Z3D_OK;
    Z3D_Context *ctx = nullptr;
    bool attached = false, initialised = false;
    // Undoes only what has been done so far, in reverse: driver data first, then the attachment,
    // then the memory. The two flags must be set right after their step succeeds, or a later
    // failure would leave that step in place.
    auto fail = [&](LONG c) -> Z3D_Context * {
        if (ctx) {
            if (initialised) ctx->driver->Z3DDrv_FreeContext(ctx);
            if (attached) d.gfx->DetachContext(ctx);
            Free(ctx);
        }
        if (error) *error = c;
        return nullptr;
    };
    const TagItem *typeTag = IUtility->FindTagItem(Z3DCTX_DriverType, tags);
    if (!typeTag) return fail(Z3DERR_BadArgs);
    // Without a graphics driver no bitmap can be bound: no driver serves the context.
    if (!d.gfx) return fail(Z3DERR_NoDriver);
    // The memory has to come back zeroed: ChooseDriver tests ctx->driver for null before anything
    // has written it.
    ctx = static_cast<Z3D_Context *>(Alloc(kContextSize));
    if (!ctx) return fail(Z3DERR_NoMemory);
    ctx->driverType = typeTag->ti_Data;
    if ((code = ChooseDriver(ctx, typeTag->ti_Data, tags)) != 0) return fail(code);

    const TagItem *bitmapTag = IUtility->FindTagItem(Z3DCTX_BitMap, tags);
    const TagItem *offsetTag = IUtility->FindTagItem(Z3DCTX_YOffset, tags);
    // Both tags must be present, so an offset of 0 has to be passed explicitly.
    if (!bitmapTag || !offsetTag) return fail(Z3DERR_BadArgs);
    ctx->bitMap = reinterpret_cast<BitMap *>(bitmapTag->ti_Data);
    ctx->yOffset = offsetTag->ti_Data;
    ctx->zBuffer = 0;
    ctx->destFormat = 0;
    // Must come before the scissor and the queries below, which read the width, height and
    // destination format of the bound bitmap.
    if ((code = d.gfx->BindBitMap(ctx, ctx->bitMap, ctx->yOffset, nullptr)) != 0) return fail(code);
    ctx->scissor = {0, 0, ctx->width, ctx->height};
    NewMinList(&ctx->residentTextures);
    NewMinList(&ctx->textures);

    Z3D_DriverInterface *drv = ctx->driver;
    ctx->limit111 = drv->Z3DDrv_Query(ctx, Z3DQ_MaxTextureWidth, ctx->destFormat, 0);
    ctx->limit112 = drv->Z3DDrv_Query(ctx, Z3DQ_MaxTextureHeight, ctx->destFormat, 0);
    ctx->limit113 = drv->Z3DDrv_Query(ctx, Z3DQ_MaxDrawWidth, ctx->destFormat, 0);
    ctx->limit114 = drv->Z3DDrv_Query(ctx, Z3DQ_MaxDrawHeight, ctx->destFormat, 0);
    ctx->fog = {1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    ctx->envModes = 0;
    // Mode m is kept as bit m, so bit 0 stays clear: support for modes 1 and 3 gives 2 + 8 = 10.
    for (ULONG m = 1; m <= 4; m++)
        if (drv->Z3DDrv_Query(ctx, Z3DQ_EnvMode1 + m - 1, ctx->destFormat, 0) != Z3DQ_NOTSUPPORTED)
            ctx->envModes |= 1u << m;

    if ((code = d.gfx->AttachContext(ctx)) != 0) return fail(code);
    attached = true;
    if ((code = drv->Z3DDrv_InitContext(ctx)) != 0) return fail(code);
    initialised = true;
    // Checked only now because the driver's formats are not known until it has initialised the
    // context. No common bit means the driver cannot draw to this bitmap, and both earlier steps
    // are undone.
    if ((ctx->destFormat & ctx->driverFormats) == 0) return fail(Z3DERR_DestFormat);

    ctx->state = LowHalf(tags, Z3DCTX_InitState10) ? Z3DST_AutoTexResidency | Z3DST_ContextTexEnv
                                                   : Z3DST_AutoTexResidency;
    if (LowHalf(tags, Z3DCTX_InitState20)) ctx->state |= Z3DST_HalfHeight;
    if (LowHalf(tags, Z3DCTX_InitState40)) ctx->state |= Z3DST_Reserved40;
    if (IUtility->GetTagData(Z3DCTX_Reserved4, 0, tags) != 0) return fail(Z3DERR_NoMemory);

    for (float &c : ctx->envColor) c = 0.0f;
    ctx->envMode = 3;
    ctx->state |= Z3DST_ZWrite;
    drv->Z3DDrv_SetCurrentPen(ctx, 0);
    Z3D_Color white = {1.0f, 1.0f, 1.0f, 1.0f};
    drv->Z3DDrv_SetCurrentColor(ctx, &white);

    // Starts with every bit set and clears those the driver denies. Bits that are not in the probe
    // table, such as blending and culling, therefore count as supported.
    ctx->supportedStates = 0xFFFFFFFF;
    for (const StateQuery &p : kProbeTable)
        if (drv->Z3DDrv_Query(ctx, p.query, ctx->destFormat, 0) == Z3DQ_NOTSUPPORTED) ctx->supportedStates &= ~p.bit;
    // Sets each hint to 2, the middle of the levels 1 to 3 that Z3D_SetHint accepts.
    for (ULONG hint = 1; hint <= 10; hint++) drv->Z3DDrv_SetHint(ctx, hint, 2);
    (void)self;
    if (error) *error = Z3D_OK;
    return ctx;
}

Z3D_Context *Z3D_CreateContextTags(Zelt3DIFace *self, LONG *error, ULONG first, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, first);
    const TagItem *items = tags.collect(first, ap);
    va_end(ap);
    if (!items) {
        if (error) *error = Z3DERR_NoMemory;
        return nullptr;
    }
    return Z3D_CreateContext(self, error, items);
}

void Z3D_DestroyContext(Zelt3DIFace *self, Z3D_Context *ctx) {
    if (!ctx) return;
    for (MinList *list : {&ctx->textures, &ctx->residentTextures}) {
        for (MinNode *n = list->mlh_Head; n->mln_Succ;) {
            // The successor is read first because the node is part of the texture being freed. The
            // cast needs the list node to be the first thing in Z3D_Texture.
            MinNode *next = n->mln_Succ;
            self->Z3D_FreeTexture(ctx, reinterpret_cast<Z3D_Texture *>(n));
            n = next;
        }
    }
    // Through the library's own slots, so that a replaced slot is the one used.
    if (ctx->zBuffer) self->Z3D_FreeZBuffer(ctx);
    if (ctx->stencilBuffer) self->Z3D_FreeStencilBuffer(ctx);
    // Textures and buffers are gone by now; freeing them needs the driver's context data, so this
    // call cannot move up.
    ctx->driver->Z3DDrv_FreeContext(ctx);
    gDrivers.gfx->DetachContext(ctx);
    Free(ctx);
}

ULONG Z3D_GetState(Zelt3DIFace *, Z3D_Context *ctx, ULONG bit) {
    // With several bits given, one that is set is enough to answer enabled. A null context answers
    // disabled.
    return ctx && (ctx->state & bit) ? Z3D_ENABLE : Z3D_DISABLE;
}

LONG Z3D_SetState(Zelt3DIFace *, Z3D_Context *ctx, ULONG bit, ULONG action) {
    if (!ctx) return Z3DERR_BadArgs;
    // Records the state in the context alone; callers that need the driver's consent ask for it
    // first.
    auto apply = [&](bool on) {
        ctx->state = on ? (ctx->state | bit) : (ctx->state & ~bit);
        return Z3D_OK;
    };
    if (ctx->driverVersion >= 4) {
        if (bit == Z3DST_Reserved08) return Z3DERR_StateUnsupported;
        if (OneOf(bit, kOwnBits)) return apply(action == Z3D_ENABLE);
        // A request that changes nothing skips the driver. For a combined mask, enabling is
        // skipped only if all its bits are set, and disabling only if none is.
        const bool set = (ctx->state & bit) == bit;
        if ((action == Z3D_ENABLE && set) || (action != Z3D_ENABLE && (ctx->state & bit) == 0)) return Z3D_OK;
        const LONG result = ctx->driver->Z3DDrv_SetState(ctx, bit, action);
        // The context changes only after the driver accepts, so a refusal leaves the recorded
        // state as it was.
        return result ? result : apply(action == Z3D_ENABLE);
    }
    // For old drivers an unsupported bit is refused for disabling as well as enabling.
    if ((ctx->supportedStates & bit) != bit) return Z3DERR_StateUnsupported;
    if (OneOf(bit, kOldOwnBits)) return apply(action == Z3D_ENABLE);
    if (bit == Z3DST_Reserved08) return action == Z3D_ENABLE ? Z3DERR_StateUnsupported : Z3D_OK;
    for (const StateQuery &q : kOldDriverQueries) {
        if (q.bit != bit) continue;
        ctx->driver->Z3DDrv_Query(ctx, q.query, 0, 0);
        // Here the action must be one of the two known values, while the library's own bits above
        // treat anything but enable as disable.
        if (action == Z3D_ENABLE || action == Z3D_DISABLE) return apply(action == Z3D_ENABLE);
        return Z3DERR_StateUnsupported;
    }
    return Z3DERR_StateUnsupported;
}

LONG Z3D_LockHardware(Zelt3DIFace *, Z3D_Context *ctx) {
    if (!ctx) return Z3DERR_BadArgs;
    // Locks do not nest: a second lock does no work, and a single unlock ends both.
    if (ctx->hwLocked == 1) return Z3D_OK;
    // The base is 8, plus 1 for depth testing and 2 for stencil testing, so a context with both
    // asks for 11.
    ULONG kind = 8;
    if (ctx->state & Z3DST_ZTest) kind += 1;
    if (ctx->state & Z3DST_StencilTest) kind += 2;
    if (LONG r = gDrivers.gfx->LockDisplay(ctx, kind)) return r;
    if (LONG r = ctx->driver->Z3DDrv_LockHardware(ctx)) {
        // The display was locked first, so it must be released when the driver refuses.
        gDrivers.gfx->UnlockDisplay(ctx);
        return r;
    }
    return Z3D_OK;
}

void Z3D_UnlockHardware(Zelt3DIFace *self, Z3D_Context *ctx) {
    if (!ctx || !ctx->hwLocked) return;
    // Drawing has to finish before the hardware is let go. The driver then unlocks before the
    // display, the reverse of locking.
    self->Z3D_WaitIdle(ctx);
    ctx->driver->Z3DDrv_UnlockHardware(ctx);
    gDrivers.gfx->UnlockDisplay(ctx);
}

void Z3D_WaitIdle(Zelt3DIFace *, Z3D_Context *ctx) {
    if (ctx) ctx->driver->Z3DDrv_WaitIdle(ctx);
}

LONG Z3D_CheckIdle(Zelt3DIFace *, Z3D_Context *ctx) {
    return ctx ? ctx->driver->Z3DDrv_CheckIdle(ctx) : Z3DERR_BadArgs;
}

ULONG Z3D_Query(Zelt3DIFace *, Z3D_Context *ctx, ULONG query, ULONG destFormat) {
    if (ctx) return ctx->driver->Z3DDrv_Query(ctx, query, destFormat, 0);
    // Without a context the default driver answers, and it is given a null context.
    if (!gDrivers.defaultDriver) return Z3DQ_NOTSUPPORTED;
    return gDrivers.defaultDriver->Z3DDrv_Query(nullptr, query, destFormat, 0);
}

} // namespace slots
} // namespace zelt3d
