#ifndef INTERFACES_ZELT3DGFX_H
#define INTERFACES_ZELT3DGFX_H
// The graphics driver behind the 3D interface library ("main", version 1): it binds
// bitmaps to 3D contexts, judges display modes, locks the display and hands out video
// memory. The first library of LIBS:Zelt3D/GFXdrivers/ that opens is the one used.
#include <interfaces/exec.h>
#include <libraries/zelt3d_context.h>

struct Z3D_GfxDriverInterface;
#define TAVRO_Z3DGFX_METHODS(M, R) \
    M(4, AllocVideoMemory, APTR(struct Z3D_Context *, ULONG, ULONG)) \
    M(5, BindBitMap, LONG(struct Z3D_Context *, struct BitMap *, ULONG, struct Z3D_Scissor *)) \
    M(6, FreeVideoMemory, LONG(struct Z3D_Context *, APTR, ULONG, ULONG)) \
    M(7, ModeKind, ULONG(ULONG)) \
    M(8, LockDisplay, LONG(struct Z3D_Context *, ULONG)) \
    M(9, UnlockDisplay, void(struct Z3D_Context *)) \
    M(10, DriverHandle, APTR()) \
    M(11, Control, ULONG(struct Z3D_Context *, ULONG, APTR)) \
    M(12, AttachContext, LONG(struct Z3D_Context *)) \
    M(13, DetachContext, LONG(struct Z3D_Context *)) \
    M(14, ModeDrawable, ULONG(ULONG, ULONG, ULONG *, ULONG *))

#define TAVRO_Z3DGFX_SLOTS 15

// AllocVideoMemory kinds
#define Z3DGFX_MEM_TEXTURE 0
#define Z3DGFX_MEM_ZBUFFER 1

#define TAVRO_Z3DGFX_MEMBER(slot, name, sig) tavro::Method<slot, struct Z3D_GfxDriverInterface, sig> name;
#define TAVRO_Z3DGFX_RESERVED(first, last)
TAVRO_PACK_BEGIN
struct Z3D_GfxDriverInterface {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct Z3D_GfxDriverInterface *);
    ULONG (*Release)(struct Z3D_GfxDriverInterface *);
    void (*Expunge)(struct Z3D_GfxDriverInterface *);
    struct Interface *(*Clone)(struct Z3D_GfxDriverInterface *);
    TAVRO_Z3DGFX_METHODS(TAVRO_Z3DGFX_MEMBER, TAVRO_Z3DGFX_RESERVED)
};
TAVRO_PACK_END
#define TAVRO_Z3DGFX_CHECK(slot, name, sig) TAVRO_OFFSET(Z3D_GfxDriverInterface, name, IFACE_SLOT_OFFSET(slot));
TAVRO_Z3DGFX_METHODS(TAVRO_Z3DGFX_CHECK, TAVRO_Z3DGFX_RESERVED)
TAVRO_LAYOUT(Z3D_GfxDriverInterface, IFACE_SLOT_OFFSET(TAVRO_Z3DGFX_SLOTS));

#endif
