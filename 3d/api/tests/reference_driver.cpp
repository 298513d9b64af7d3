// The reference 3D driver of the library's tests: it draws nothing and writes every call
// it receives, with the records it was given, as one line of T:Zelt3D-ref.log, so a test
// reads exactly what reached a driver. Its answers come from variables of its own,
// "ZRef/<tag>/<key>", read when asked (tag: REF_TAG of its build):
//   Kind, Version, DestFormats   what it probes as, its interface version, its formats
//   NoQuery                      query ids answered "not supported" (space separated)
//   Fail/<method>                the result of that method (e.g. Fail/Z3DDrv_InitContext)
// Textures move between the context's lists as a driver's would; depth buffers come
// from the graphics driver's video memory.
#include <zelt3d/zelt3d.h>
#include <interfaces/dos.h>
#include <interfaces/zelt3dgfx.h>
#include <tavro/frame.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <type_traits>

#ifndef REF_TAG
// The tag opens each log line and is the middle part of the variable names, so builds with
// different tags can write to one log and be steered separately. A build that defines neither
// macro is driver "a".
#define REF_TAG "a"
#endif
#ifndef REF_FILE
#define REF_FILE "ref3d_a.library"
#endif

// Named as the interface variable of the dos.library entry in kNeeds. Var and WriteLine use it
// without a test, so it has to be set before any method runs.
struct DOSIFace *IDOS = nullptr;

namespace {

Library *gGfxLibrary = nullptr; // held open while its interface is kept
// Set by the first Probe that is given a graphics library and kept for the depth buffer calls.
// While it is null, Z3DDrv_AllocZBuffer answers Z3DERR_NoVideoMemory.
Z3D_GfxDriverInterface *gGfx = nullptr;

// A variable that is not set and one set to an empty text both come back as an empty string, which
// Number takes as "use the fallback".
std::string Var(const char *key) {
    char name[96], value[256];
    snprintf(name, sizeof(name), "ZRef/%s/%s", REF_TAG, key);
    if (IDOS->GetVar(name, value, sizeof(value), 0) < 0) return {};
    return value;
}

// Base 0 lets a test write "0x0020" as well as "-10"; a leading 0 would mean octal. Text that is
// no number gives 0, not the fallback.
ULONG Number(const char *key, ULONG fallback) {
    const std::string v = Var(key);
    return v.empty() ? fallback : ULONG(strtol(v.c_str(), nullptr, 0));
}

// The trip through ULONG keeps negative codes: "-10" comes back as -10. An unset variable means 0,
// success.
LONG Result(const char *method) { return LONG(Number((std::string("Fail/") + method).c_str(), 0)); }

// The file is opened and closed for each line, so a test can read the log between two calls.
// MODE_READWRITE keeps what is there but starts at the beginning, hence the seek to the end. If
// the file cannot be opened the line is dropped and the method goes on.
void WriteLine(const std::string &line) {
    BPTR fh = IDOS->Open("T:Zelt3D-ref.log", MODE_READWRITE);
    if (!fh) return;
    IDOS->Seek(fh, 0, OFFSET_END);
    IDOS->Write(fh, line.data(), LONG(line.size()));
    IDOS->Write(fh, "\n", 1);
    IDOS->Close(fh);
}

std::string Fmt(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char *format, ...) {
    // Text beyond 159 characters is cut, so longer records are joined from several pieces, as
    // VertexList does.
    char text[160];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);
    return text;
}

// A pointer that is not null takes exactly ten characters, "0x" and eight digits, so a test can
// cut an address out of a text by its length.
std::string Hex(const void *p) { return p ? Fmt("0x%08x", ULONG(reinterpret_cast<uintptr_t>(p))) : "null"; }

// Vertices as x,y,z,w,u,v,r,g,b,a,sr,sg,sb.
std::string Vertex(const Z3D_Vertex &v) {
    // %g drops trailing zeros and keeps six significant digits: 0.5 logs as 0.5 and 1.0 as 1.
    // Expected lines in the tests must be written the same way.
    return Fmt("(%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g)", double(v.x), double(v.y), v.z, double(v.w), double(v.u),
               double(v.v), double(v.color.red), double(v.color.green), double(v.color.blue), double(v.color.alpha),
               double(v.specular[0]), double(v.specular[1]), double(v.specular[2]));
}

// One argument as the log shows it.
std::string Arg(ULONG v) { return std::to_string(v); }
// Log picks the overload by the declared type of the parameter, so the method signatures decide
// whether an argument shows as a number, an address or a whole record.
std::string Arg(LONG v) { return std::to_string(v); }
std::string Arg(Z3D_Context *p) { return Hex(p); }
std::string Arg(Z3D_Texture *p) { return Hex(p); }
std::string Arg(Library *p) { return Hex(p); }
// Pointers to non-const types without an overload of their own convert to this one and log as a
// plain address.
std::string Arg(APTR p) { return Hex(p); }
std::string Arg(UBYTE *p) { return Hex(p); }
// The star marks a value read through a pointer, which keeps it apart from a number passed
// directly.
std::string Arg(double *p) { return p ? Fmt("*%g", *p) : "null"; }
std::string Arg(float *p) { return p ? Fmt("*%g", double(*p)) : "null"; }
std::string Arg(ULONG *p) { return p ? Fmt("*%u", *p) : "null"; }
std::string Arg(Z3D_Color *c) {
    return c ? Fmt("{%g,%g,%g,%g}", double(c->red), double(c->green), double(c->blue), double(c->alpha)) : "null";
}
std::string Arg(Z3D_Scissor *s) { return s ? Fmt("{%u,%u,%u,%u}", s->x, s->y, s->width, s->height) : "null"; }
std::string Arg(Z3D_FogParams *f) {
    return f ? Fmt("{%g,%g,%g,%g,%g,%g}", double(f->end), double(f->start), double(f->density), double(f->red),
                   double(f->green), double(f->blue))
             : "null";
}
std::string Arg(Z3D_Point *p) { return p ? "{" + Vertex(p->v) + " tex=" + Hex(p->texture) + "}" : "null"; }
std::string Arg(Z3D_Line *l) {
    return l ? "{" + Vertex(l->v[0]) + " " + Vertex(l->v[1]) + " tex=" + Hex(l->texture) +
                   Fmt(" width=%g}", double(l->width))
             : "null";
}
std::string Arg(Z3D_Triangle *t) {
    return t ? "{" + Vertex(t->v[0]) + " " + Vertex(t->v[1]) + " " + Vertex(t->v[2]) + " tex=" + Hex(t->texture) + "}"
             : "null";
}
// This record holds vertex pointers, and they are followed without a test: all three must be set.
std::string Arg(Z3D_TriangleV *t) {
    return t ? "{" + Vertex(*t->v[0]) + " " + Vertex(*t->v[1]) + " " + Vertex(*t->v[2]) + " tex=" + Hex(t->texture) + "}"
             : "null";
}
// Vertex lists: an array of records (or of record pointers for the V forms).
std::string VertexList(const Z3D_TriangleList *l, bool pointers, const float *width) {
    // The record does not say whether its vertices are an array of records or of pointers to them,
    // so the caller must pass the right flag; a wrong one reads coordinates as addresses. A count
    // of 0 logs no vertices, just the texture and any width.
    if (!l) return "null";
    std::string s = Fmt("{%d", l->count);
    for (LONG i = 0; i < l->count; i++)
        s += " " + Vertex(pointers ? *static_cast<Z3D_Vertex *const *>(l->vertices)[i]
                                   : static_cast<const Z3D_Vertex *>(l->vertices)[i]);
    s += " tex=" + Hex(l->texture);
    if (width) s += Fmt(" width=%g", double(*width));
    return s + "}";
}
std::string Arg(Z3D_TriangleList *l) { return VertexList(l, false, nullptr); }
std::string Arg(Z3D_LineList *l) {
    // The cast relies on count, vertices and texture lying at the same place in both list records.
    // The width is the one field read through the real type, and its address is taken only when
    // there is a list.
    return VertexList(reinterpret_cast<Z3D_TriangleList *>(l), false, l ? &l->width : nullptr);
}
std::string Arg(const TagItem *tags) {
    // The walk ends at TAG_DONE only; control tags that skip or chain are logged like others and
    // not followed. A null list logs as "{}". The size test puts a blank before each item but the
    // first.
    std::string s = "{";
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++)
        s += Fmt("%s0x%x=%u", s.size() > 1 ? " " : "", t->ti_Tag, t->ti_Data);
    return s + "}";
}

// Called before a method does its work, so a call that then fails is logged too and the records
// show their values on entry. The fold runs left to right, which keeps the arguments in the order
// of the signature.
template <typename... A> void Log(const char *method, A... args) {
    std::string line = std::string(REF_TAG " ") + method;
    ((line += " " + Arg(args)), ...);
    WriteLine(line);
}

// Every method logs its call and answers its Fail/<method> variable (0 by default);
// the ones below do more.
template <const char *Name, typename Sig> struct Impl;
// Splitting the signature into R and A gives each method a function of the exact type its slot
// needs. The interface pointer is not logged, and void methods have no result to force.
template <const char *Name, typename R, typename... A> struct Impl<Name, R(A...)> {
    static R fn(Z3D_DriverInterface *, A... args) {
        Log(Name, args...);
        if constexpr (!std::is_void_v<R>) return R(Result(Name));
    }
};

// A string literal cannot be a template argument, so each method name becomes an array of its own.
// The same text is then the key of the Impl specialization, the word in the log and the end of the
// Fail/ variable. The arrays must be expanded before the first REF_SPECIAL.
#define REF_NAME(slot, name, sig) constexpr char k_##name[] = #name;
Z3D_DRIVER_METHODS(REF_NAME, Z3D_DRIVER_RESERVED)

#define REF_SPECIAL(name, sig) template <> struct Impl<k_##name, sig>

REF_SPECIAL(Z3DDrv_GetVersion, ULONG()) {
    static ULONG fn(Z3D_DriverInterface *) {
        Log(k_Z3DDrv_GetVersion);
        return Number("Version", 5);
    }
};

REF_SPECIAL(Z3DDrv_Probe, ULONG(Library *, APTR)) {
    static ULONG fn(Z3D_DriverInterface *, Library *gfx, APTR handle) {
        Log(k_Z3DDrv_Probe, gfx, handle);
        // Without a graphics library the driver answers as a software one, and Kind is not
        // consulted.
        if (!gfx) return Z3DKIND_Software;
        if (!gGfx) {
            // Opening the library again by its name gives this driver an open count of its own,
            // which Expunge returns. Only the first successful open counts: a later Probe with
            // another graphics library keeps the first interface.
            gGfxLibrary = IExec->OpenLibrary(gfx->lib_Node.ln_Name, 0);
            if (gGfxLibrary)
                gGfx = reinterpret_cast<Z3D_GfxDriverInterface *>(IExec->GetInterface(gGfxLibrary, "main", 1, nullptr));
        }
        return Number("Kind", 2);
    }
};

REF_SPECIAL(Z3DDrv_GetDestFormats, ULONG()) {
    static ULONG fn(Z3D_DriverInterface *) {
        Log(k_Z3DDrv_GetDestFormats);
        // Z3DDrv_InitContext reads the same variable with the same fallback; change both together,
        // or a context will claim other formats than the driver reports.
        return Number("DestFormats", 0x0821);
    }
};

constexpr char kDisplayName[] = "Reference " REF_TAG;
REF_SPECIAL(Z3DDrv_GetName, CONST_STRPTR()) {
    static CONST_STRPTR fn(Z3D_DriverInterface *) {
        Log(k_Z3DDrv_GetName);
        // A static array, so the pointer stays valid as long as the driver is loaded and the
        // caller frees nothing.
        return kDisplayName;
    }
};

REF_SPECIAL(Z3DDrv_Query, ULONG(Z3D_Context *, ULONG, ULONG, ULONG)) {
    static ULONG fn(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG id, ULONG format, ULONG last) {
        Log(k_Z3DDrv_Query, ctx, id, format, last);
        // Blanks around both the list and the id make whole numbers match: with NoQuery set to
        // "22", id 22 is refused but 2 and 122 are not.
        const std::string refused = " " + Var("NoQuery") + " ";
        if (refused.find(" " + std::to_string(id) + " ") != std::string::npos) return Z3DQ_NOTSUPPORTED;
        // The size limits are taken as one unbroken range of ids, both ends included; other ids
        // get 3 whatever the format.
        return id >= Z3DQ_MaxTextureWidth && id <= Z3DQ_MaxDrawHeight ? 2048 : 3;
    }
};

REF_SPECIAL(Z3DDrv_InitContext, LONG(Z3D_Context *)) {
    static LONG fn(Z3D_DriverInterface *, Z3D_Context *ctx) {
        Log(k_Z3DDrv_InitContext, ctx);
        // The forced failure comes before the allocation, so a refused context leaves nothing to
        // free.
        if (LONG r = Result(k_Z3DDrv_InitContext)) return r;
        // The first ULONG of this block is the depth buffer's size, see DepthSize; MEMF_CLEAR
        // starts it at 0.
        ctx->driverData = IExec->AllocVec(16, MEMF_CLEAR);
        if (!ctx->driverData) return Z3DERR_NoMemory;
        ctx->driverFormats = Number("DestFormats", 0x0821);
        ctx->driverType = Z3DDT_Hardware;
        ctx->hwLocked = 0;
        return 0;
    }
};

REF_SPECIAL(Z3DDrv_FreeContext, LONG(Z3D_Context *)) {
    static LONG fn(Z3D_DriverInterface *, Z3D_Context *ctx) {
        Log(k_Z3DDrv_FreeContext, ctx);
        // The depth buffer has to be freed before this, since Z3DDrv_FreeZBuffer reads its size
        // from this block.
        IExec->FreeVec(ctx->driverData);
        ctx->driverData = nullptr;
        return 0;
    }
};

// Four bytes a pixel: a 640 x 480 region takes 1,228,800 bytes.
ULONG DepthBytes(const Z3D_Context *ctx) { return ctx->width * ctx->height * 4; }
// The depth block's size, kept for its free (the region may have changed size since).
ULONG &DepthSize(Z3D_Context *ctx) { return static_cast<ULONG *>(ctx->driverData)[0]; }

REF_SPECIAL(Z3DDrv_AllocZBuffer, LONG(Z3D_Context *)) {
    static LONG fn(Z3D_DriverInterface *, Z3D_Context *ctx) {
        Log(k_Z3DDrv_AllocZBuffer, ctx);
        if (LONG r = Result(k_Z3DDrv_AllocZBuffer)) return r;
        // A second call keeps the block there is, even when the region has grown since.
        if (ctx->zBuffer) return 0;
        DepthSize(ctx) = DepthBytes(ctx);
        ctx->zBufferMemory = gGfx ? gGfx->AllocVideoMemory(ctx, DepthSize(ctx), Z3DGFX_MEM_ZBUFFER) : nullptr;
        if (!ctx->zBufferMemory) return Z3DERR_NoVideoMemory;
        // Set only once the memory is there, because this flag alone tells Z3DDrv_FreeZBuffer that
        // there is something to give back.
        ctx->zBuffer = 1;
        return 0;
    }
};

REF_SPECIAL(Z3DDrv_FreeZBuffer, LONG(Z3D_Context *)) {
    static LONG fn(Z3D_DriverInterface *, Z3D_Context *ctx) {
        Log(k_Z3DDrv_FreeZBuffer, ctx);
        if (!ctx->zBuffer) return Z3DERR_NoZBuffer;
        // The stored size is used, not a new DepthBytes: a buffer made for 640 x 480 is returned
        // as 1,228,800 bytes even if the region is 800 x 600 by now.
        if (gGfx) gGfx->FreeVideoMemory(ctx, ctx->zBufferMemory, DepthSize(ctx), Z3DGFX_MEM_ZBUFFER);
        ctx->zBufferMemory = nullptr;
        ctx->zBuffer = 0;
        return 0;
    }
};

REF_SPECIAL(Z3DDrv_AllocStencilBuffer, LONG(Z3D_Context *)) {
    static LONG fn(Z3D_DriverInterface *, Z3D_Context *ctx) {
        Log(k_Z3DDrv_AllocStencilBuffer, ctx);
        if (LONG r = Result(k_Z3DDrv_AllocStencilBuffer)) return r;
        // Only the flag changes; no memory stands behind the stencil buffer, so freeing it cannot
        // fail.
        ctx->stencilBuffer = 1;
        return 0;
    }
};

REF_SPECIAL(Z3DDrv_FreeStencilBuffer, LONG(Z3D_Context *)) {
    static LONG fn(Z3D_DriverInterface *, Z3D_Context *ctx) {
        Log(k_Z3DDrv_FreeStencilBuffer, ctx);
        ctx->stencilBuffer = 0;
        return 0;
    }
};

// The texture must be on some list already, as Remove unlinks the node without checking. AddTail
// keeps textures in the order they were moved.
void MoveTo(MinList *list, Z3D_Texture *tex) {
    IExec->Remove(&tex->node);
    IExec->AddTail(reinterpret_cast<List *>(list), &tex->node);
}

REF_SPECIAL(Z3DDrv_UploadTexture, LONG(Z3D_Context *, Z3D_Texture *)) {
    static LONG fn(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *tex) {
        Log(k_Z3DDrv_UploadTexture, ctx, tex);
        if (LONG r = Result(k_Z3DDrv_UploadTexture)) return r;
        // The test keeps a repeated upload from moving a resident texture to the tail of its list.
        if (!tex->resident) MoveTo(&ctx->residentTextures, tex);
        tex->resident = 1;
        return 0;
    }
};

REF_SPECIAL(Z3DDrv_ReleaseTexture, LONG(Z3D_Context *, Z3D_Texture *)) {
    static LONG fn(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *tex) {
        Log(k_Z3DDrv_ReleaseTexture, ctx, tex);
        if (tex->resident) MoveTo(&ctx->textures, tex);
        tex->resident = 0;
        return 0;
    }
};

REF_SPECIAL(Z3DDrv_FreeTexture, LONG(Z3D_Context *, Z3D_Texture *)) {
    static LONG fn(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *tex) {
        Log(k_Z3DDrv_FreeTexture, ctx, tex);
        // The record is neither unlinked for good nor released here; it goes back to the context's
        // ordinary list, where a texture that was never uploaded already is.
        if (tex->resident) MoveTo(&ctx->textures, tex);
        tex->resident = 0;
        return 0;
    }
};

// The V forms carry vertex pointers.
REF_SPECIAL(Z3DDrv_DrawTriangleStripV, LONG(Z3D_Context *, Z3D_TriangleList *)) {
    // Log cannot be used here: both forms have the same parameter type, so Arg would read the
    // pointer array as vertex records.
    static LONG fn(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) {
        WriteLine(std::string(REF_TAG " ") + k_Z3DDrv_DrawTriangleStripV + " " + Hex(ctx) + " " +
                  VertexList(l, true, nullptr));
        return Result(k_Z3DDrv_DrawTriangleStripV);
    }
};

REF_SPECIAL(Z3DDrv_DrawTriangleFanV, LONG(Z3D_Context *, Z3D_TriangleList *)) {
    static LONG fn(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) {
        WriteLine(std::string(REF_TAG " ") + k_Z3DDrv_DrawTriangleFanV + " " + Hex(ctx) + " " +
                  VertexList(l, true, nullptr));
        return Result(k_Z3DDrv_DrawTriangleFanV);
    }
};

void Expunge(FrameBase *) {
    // The interface goes before the library it came from. Clearing both pointers afterwards lets a
    // later Probe open them again.
    if (gGfx) IExec->DropInterface(reinterpret_cast<Interface *>(gGfx));
    if (gGfxLibrary) IExec->CloseLibrary(gGfxLibrary);
    gGfx = nullptr;
    gGfxLibrary = nullptr;
}

const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 50, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS},
    {}};

constexpr char kName[] = REF_FILE;

// The leading comma continues the template argument list after Counted. A slot gets the special
// Impl where one exists and the general one otherwise, so a new method is logged without code here
// if Arg can show its parameters.
#define REF_ENTRY(slot, name, sig) , TAVRO_SLOT(Z3D_DriverInterface, name, (Impl<k_##name, sig>::fn))
const APTR *const kMain = tavro::frame::MainVector<Z3D_DriverInterface, Z3D_DRIVER_SLOTS, kName,
                                                   tavro::frame::Counting::Counted
                                                       Z3D_DRIVER_METHODS(REF_ENTRY, Z3D_DRIVER_RESERVED)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: " REF_FILE " 5.0 (28.12.2026)",
    .version = 5,
    .revision = 0,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = nullptr,
    .dependencies = kNeeds,
    .expunge = Expunge,
};

} // namespace

TAVRO_MODULE(kSpec);
