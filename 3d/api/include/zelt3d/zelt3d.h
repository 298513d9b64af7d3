/*
 * Sets the binary contract between applications, the library and the 3D drivers: result codes,
 * state bits, tags, the records passed by pointer and the function table a driver exports. An
 * application describes a context or texture with tags, fills vertex records and passes them to
 * the library along with the context; a driver entry holds the interface through which that
 * driver's methods are called. Size and offset checks follow the records, because a moved field or
 * changed number would break modules built separately.
 */
#ifndef ZELT3D_ZELT3D_H
#define ZELT3D_ZELT3D_H
// Zelt3D's records, codes and driver interface: what the library, its 3D drivers and
// its applications share. Every layout is fixed (several modules read it); records may
// sit at 2-byte alignment, so they are packed to 2 and read field by field.
#include <interfaces/exec.h>
#include <libraries/zelt3d_context.h>
#include <utility/tagitem.h>

struct Z3D_Texture;

// Results: 0 success, negative errors.
enum : LONG {
    // Zero is the only success value, so callers can test a result against it. The numbers are
    // shared with drivers and applications and stay fixed, gaps included: -12, -14, -21, -27 and
    // -29 have no name here.
    Z3D_OK = 0,
    Z3DERR_Busy = -1,
    Z3DERR_BadArgs = -2,
    Z3DERR_NoMemory = -3,
    Z3DERR_NoDriver = -4,
    Z3DERR_NoTexture = -5,
    Z3DERR_NotResident = -6,
    Z3DERR_NoMipMap = -7,
    Z3DERR_NoVideoMemory = -8,
    Z3DERR_OutOfRegion = -9,
    Z3DERR_FilterUnsupported = -10,
    Z3DERR_EnvUnsupported = -11,
    Z3DERR_CompareUnsupported = -13,
    Z3DERR_BlendUnsupported = -15,
    Z3DERR_FogUnsupported = -16,
    Z3DERR_StateUnsupported = -17,
    Z3DERR_DestFormat = -18,
    Z3DERR_TextureSize = -19,
    Z3DERR_LogicOpUnsupported = -20,
    Z3DERR_BadPen = -22,
    Z3DERR_NoZBuffer = -23,
    Z3DERR_NoPalette = -24,
    Z3DERR_NoPenMask = -25,
    Z3DERR_NoStencilBuffer = -26,
    Z3DERR_CompressedRegion = -28,
    Z3DERR_OldDriver = -30,
};

// Actions and Z3D_GetState answers.
#define Z3D_ENABLE 1
// Both answers are non-zero, so a state has to be compared with Z3D_ENABLE; taken as a plain truth
// value, a disabled state would count as on.
#define Z3D_DISABLE 2

// State bits of Z3D_Context.state.
#define Z3DST_AutoTexResidency 0x2
#define Z3DST_Synchronous 0x4
#define Z3DST_Reserved08 0x8
#define Z3DST_ContextTexEnv 0x10
#define Z3DST_HalfHeight 0x20
#define Z3DST_Reserved40 0x40
#define Z3DST_Texturing 0x100
#define Z3DST_Perspective 0x200
#define Z3DST_Gouraud 0x400
#define Z3DST_ZTest 0x800
#define Z3DST_ZWrite 0x1000
#define Z3DST_Blending 0x2000
#define Z3DST_Fog 0x4000
#define Z3DST_AntiAliasPoint 0x8000
#define Z3DST_AntiAliasLine 0x10000
#define Z3DST_AntiAliasPolygon 0x20000
#define Z3DST_Reserved40000 0x40000
#define Z3DST_Dithering 0x80000
#define Z3DST_LogicOp 0x100000
#define Z3DST_StencilTest 0x200000
#define Z3DST_AlphaTest 0x400000
#define Z3DST_Specular 0x800000
#define Z3DST_Reserved1000000 0x1000000
#define Z3DST_Scissor 0x2000000
#define Z3DST_ChromaTest 0x4000000
#define Z3DST_Culling 0x8000000
#define Z3DST_MultiStageBlend 0x10000000
#define Z3DST_FogCoordArray 0x20000000

// Driver query answer meaning "not supported"; the size-limit queries.
#define Z3DQ_NOTSUPPORTED 5
#define Z3DQ_MaxTextureWidth 111
#define Z3DQ_MaxTextureHeight 112
#define Z3DQ_MaxDrawWidth 113
#define Z3DQ_MaxDrawHeight 114
// Mode m is asked with Z3DQ_EnvMode1 + m - 1, so mode 3 uses code 22.
#define Z3DQ_EnvMode1 20 // 20..23: texture-environment modes 1..4

// Texel formats.
#define Z3DTF_CLUT8 1
#define Z3DTF_A1R5G5B5 2
#define Z3DTF_R5G6B5 3
#define Z3DTF_R8G8B8 4
#define Z3DTF_A4R4G4B4 5
#define Z3DTF_A8R8G8B8 6
#define Z3DTF_A8 7
#define Z3DTF_L8 8
#define Z3DTF_L8A8 9
#define Z3DTF_I8 10
#define Z3DTF_R8G8B8A8 11
// The DXT formats store blocks of 4 by 4 texels, 8 bytes a block for DXT1 and 16 for DXT3 and
// DXT5. An 8 by 8 image has four blocks and takes 32 or 64 bytes, so its size follows from blocks,
// not single texels.
#define Z3DTF_DXT1 12
#define Z3DTF_DXT3 13
#define Z3DTF_DXT5 14

// Array primitives and index types.
#define Z3DPRIM_Triangles 0
// Fans and strips reuse earlier vertices, so n vertices make n - 2 triangles: 6 vertices give 4,
// where Z3DPRIM_Triangles gives 2.
#define Z3DPRIM_TriangleFan 1
#define Z3DPRIM_TriangleStrip 2
#define Z3DPRIM_Points 3
#define Z3DPRIM_Lines 4
#define Z3DPRIM_LineLoop 5
#define Z3DPRIM_LineStrip 6
// The code is the base-2 logarithm of an index's size in bytes: 1 << Z3DINDEX_16 is 2, so 12 such
// indices fill 24 bytes. An 8-bit index reaches no further than vertex 255.
#define Z3DINDEX_8 0
#define Z3DINDEX_16 1
#define Z3DINDEX_32 2

// Driver types of context creation, and the software driver's kind.
#define Z3DDT_Hardware 4
#define Z3DDT_Software 8
// Kinds and creation types are separate number sets: the software driver has kind 1 but is
// requested as type 8.
#define Z3DKIND_Software 1

// Context creation tags.
#define Z3DCTX_BitMap 0x80200000
// The tags here have bit 31 set, which keeps them apart from the system's control tags such as
// TAG_DONE. The groups start 0x1000 apart, contexts at 0x80200000 and textures at 0x80201000, so a
// tag from one group cannot equal one from another.
#define Z3DCTX_YOffset 0x80200001
#define Z3DCTX_DriverType 0x80200002
#define Z3DCTX_CPUParam 0x80200003
#define Z3DCTX_Reserved4 0x80200004
#define Z3DCTX_InitState10 0x80200005
#define Z3DCTX_InitState20 0x80200006
#define Z3DCTX_InitState40 0x80200007
#define Z3DCTX_ModeID 0x80200008

// Texture allocation tags.
#define Z3DTEX_Image 0x80201000
#define Z3DTEX_Format 0x80201001
#define Z3DTEX_Width 0x80201002
#define Z3DTEX_Height 0x80201003
#define Z3DTEX_MipMapMask 0x80201004
#define Z3DTEX_Palette 0x80201005
#define Z3DTEX_MipMaps 0x80201006

// Mode requester and best-mode tags.
#define Z3DREQ_Driver 0x80202000
#define Z3DREQ_Formats 0x80202001
#define Z3DREQ_DriverType 0x80202002
#define Z3DREQ_SizeLimits 0x80202003
#define Z3DMODE_Driver 0x80203000
#define Z3DMODE_Width 0x80203001
#define Z3DMODE_Height 0x80203002
#define Z3DMODE_Depth 0x80203003

// Blend-stage tags start here; their meaning is each driver's.
#define Z3DBLEND_TagBase 0x80204001

// Packing changes real positions: in Z3D_Texture the ULONG at +26 and the pointers from +30 would
// otherwise move up to 4-byte boundaries and push the later fields along.
TAVRO_PACK_BEGIN
struct Z3D_Color {
    float red, green, blue, alpha;
};

// A vertex fills 64 bytes, which is the step through a vertex array: vertex 3 starts at byte 192.
// The reserved words keep color at +32 and the size at 64, so removing either would break the
// layout.
struct Z3D_Vertex {
    float x, y;          // +0
    double z;            // +8
    float w;             // +16
    float u, v;          // +20
    ULONG reserved28;    // +28
    struct Z3D_Color color; // +32
    float specular[3];   // +48
    ULONG reserved60;    // +60
};

struct Z3D_Point {
    struct Z3D_Vertex v;
    struct Z3D_Texture *texture; // +64
};

struct Z3D_Line {
    struct Z3D_Vertex v[2];
    struct Z3D_Texture *texture; // +128
    float width;                 // +132
};

struct Z3D_Triangle {
    struct Z3D_Vertex v[3];
    struct Z3D_Texture *texture; // +192
};

// Holds addresses instead of copies, so triangles can share vertices; the caller has to keep those
// vertices valid for the drawing call.
struct Z3D_TriangleV {
    struct Z3D_Vertex *v[3];
    struct Z3D_Texture *texture; // +12
};

// Vertex lists: an array of vertices, or of vertex pointers for the V forms.
struct Z3D_TriangleList {
    LONG count;
    // The pointer is untyped, so the caller must match the list to the call. Z3D_DrawTriangleFan
    // takes records 64 bytes apart and Z3D_DrawTriangleFanV takes 4-byte pointers: element 2 is at
    // byte 128 in the first and at byte 8 in the second.
    APTR vertices;
    struct Z3D_Texture *texture;
};

struct Z3D_LineList {
    LONG count;
    APTR vertices;
    struct Z3D_Texture *texture;
    // The fields before this one are laid out as in Z3D_TriangleList. A list of 5 vertices gives 4
    // lines as a strip and 5 as a loop, which adds the closing line.
    float width; // +12
};

// A driver table entry, as Z3D_GetDrivers hands it out.
struct Z3D_DriverEntry {
    ULONG kind;                 // +0
    ULONG destFormats;          // +4
    CONST_STRPTR name;          // +8
    UWORD software;             // +12
    // Keeps library at +16; without it the pointer would move to +14 and the later fields with it.
    UWORD pad;                  // +14
    struct Library *library;    // +16
    // An interface has to be dropped before the library it came from is closed, so this goes
    // before the library field's reference.
    struct Z3D_DriverInterface *iface; // +20
    ULONG version;              // +24
};

struct Z3D_Texture {
    // As the first member it shares the texture's address, so a node met in a list can be cast
    // back to its Z3D_Texture.
    struct Node node;           // +0 in one of the context's two texture lists
    UWORD resident;             // +14
    UWORD mipmapped;            // +16
    UWORD dirty;                // +18
    UWORD useImage;             // +20
    UWORD reserved22;           // +22
    UWORD reserved24;           // +24
    // A mask of 0x5 means that levels 1 and 3, at mipmaps[0] and mipmaps[2], belong to the library
    // and are its to free. A clear bit marks a level the library does not own and must leave
    // alone.
    ULONG mipmapMask;           // +26 bit i: level i + 1 generated and owned by the library
    APTR image;                 // +30 level 0
    // Level n is at index n - 1, since level 0 has its own field.
    APTR mipmaps[16];           // +34 levels 1..16
    ULONG format;               // +98
    // Check that format is Z3DTF_CLUT8 before following this as a pointer: an R5G6B5 texture holds
    // 3 here.
    ULONG palette;              // +102 palette pointer for CLUT8, else the format code
    APTR convertedImage;        // +106
    ULONG videoMemory;          // +110
    ULONG allocSize;            // +114
    ULONG width;                // +118
    // For a power-of-two width this is the exponent: 256 gives 8. It depends on width, so the two
    // must change together, as must height and heightLog2.
    ULONG widthLog2;            // +122
    ULONG height;               // +126
    ULONG heightLog2;           // +130
    ULONG bytesPerTexel;        // +134
    ULONG rowBytes;             // +138
    APTR driverData;            // +142
};

struct Z3D_ModeEntry {
    ULONG modeID;               // +0
    ULONG width;                // +4
    ULONG height;               // +8
    ULONG depth;                // +12
    // Stored inside the record, so the text has to fit with its closing zero: 31 characters at
    // most.
    char name[32];              // +16
    struct Z3D_DriverEntry *driver; // +48
    struct Z3D_ModeEntry *next; // +52
};
TAVRO_PACK_END

TAVRO_LAYOUT(Z3D_Color, 16);
TAVRO_LAYOUT(Z3D_Vertex, 64);
TAVRO_OFFSET(Z3D_Vertex, z, 8);
TAVRO_OFFSET(Z3D_Vertex, w, 16);
TAVRO_OFFSET(Z3D_Vertex, color, 32);
TAVRO_OFFSET(Z3D_Vertex, specular, 48);
TAVRO_OFFSET(Z3D_Point, texture, 64);
TAVRO_OFFSET(Z3D_Line, texture, 128);
TAVRO_OFFSET(Z3D_Line, width, 132);
TAVRO_OFFSET(Z3D_Triangle, texture, 192);
TAVRO_OFFSET(Z3D_TriangleV, texture, 12);
TAVRO_OFFSET(Z3D_TriangleList, texture, 8);
TAVRO_OFFSET(Z3D_LineList, width, 12);
TAVRO_LAYOUT(Z3D_DriverEntry, 28);
TAVRO_OFFSET(Z3D_DriverEntry, software, 12);
TAVRO_OFFSET(Z3D_DriverEntry, library, 16);
TAVRO_OFFSET(Z3D_DriverEntry, version, 24);
TAVRO_LAYOUT(Z3D_Texture, 146);
TAVRO_OFFSET(Z3D_Texture, resident, 14);
TAVRO_OFFSET(Z3D_Texture, mipmapMask, 26);
TAVRO_OFFSET(Z3D_Texture, image, 30);
TAVRO_OFFSET(Z3D_Texture, mipmaps, 34);
TAVRO_OFFSET(Z3D_Texture, format, 98);
TAVRO_OFFSET(Z3D_Texture, palette, 102);
TAVRO_OFFSET(Z3D_Texture, convertedImage, 106);
TAVRO_OFFSET(Z3D_Texture, width, 118);
TAVRO_OFFSET(Z3D_Texture, heightLog2, 130);
TAVRO_OFFSET(Z3D_Texture, rowBytes, 138);
TAVRO_OFFSET(Z3D_Texture, driverData, 142);
TAVRO_LAYOUT(Z3D_ModeEntry, 56);
TAVRO_OFFSET(Z3D_ModeEntry, name, 16);
TAVRO_OFFSET(Z3D_ModeEntry, driver, 48);
TAVRO_OFFSET(Z3D_ModeEntry, next, 52);

// The interface every 3D driver exports as "main", version 1: method m at slot m + 4.
#define Z3D_CTX struct Z3D_Context *
#define Z3D_TEX struct Z3D_Texture *
// Slots and signatures differ from the library's own table, so a call cannot be passed on by slot
// number. Drawing a triangle is slot 28 there and slot 17 here, Z3DDrv_Query takes one more ULONG
// than Z3D_Query, and Z3DDrv_SetDrawRegion gets the context alone, without the bitmap and scissor
// the application gave. Drivers are built against these positions, so new methods go at the end.
#define Z3D_DRIVER_METHODS(M, R) \
    M(4, Z3DDrv_GetVersion, ULONG()) \
    M(5, Z3DDrv_WaitIdle, LONG(Z3D_CTX)) \
    M(6, Z3DDrv_ReleaseTexture, LONG(Z3D_CTX, Z3D_TEX)) \
    M(7, Z3DDrv_AllocStencilBuffer, LONG(Z3D_CTX)) \
    M(8, Z3DDrv_AllocZBuffer, LONG(Z3D_CTX)) \
    M(9, Z3DDrv_CheckIdle, LONG(Z3D_CTX)) \
    M(10, Z3DDrv_ClearStencilBuffer, LONG(Z3D_CTX, ULONG *)) \
    M(11, Z3DDrv_ClearZBuffer, LONG(Z3D_CTX, double *)) \
    M(12, Z3DDrv_InitContext, LONG(Z3D_CTX)) \
    M(13, Z3DDrv_FreeContext, LONG(Z3D_CTX)) \
    M(14, Z3DDrv_UploadTexture, LONG(Z3D_CTX, Z3D_TEX)) \
    M(15, Z3DDrv_DrawLine, LONG(Z3D_CTX, struct Z3D_Line *)) \
    M(16, Z3DDrv_DrawPoint, LONG(Z3D_CTX, struct Z3D_Point *)) \
    M(17, Z3DDrv_DrawTriangle, LONG(Z3D_CTX, struct Z3D_Triangle *)) \
    M(18, Z3DDrv_FillStencilBuffer, LONG(Z3D_CTX, ULONG, ULONG, ULONG, ULONG, ULONG, APTR)) \
    M(19, Z3DDrv_FreeStencilBuffer, LONG(Z3D_CTX)) \
    M(20, Z3DDrv_FreeTexture, LONG(Z3D_CTX, Z3D_TEX)) \
    M(21, Z3DDrv_FreeZBuffer, LONG(Z3D_CTX)) \
    M(22, Z3DDrv_Probe, ULONG(struct Library *, APTR)) \
    M(23, Z3DDrv_Query, ULONG(Z3D_CTX, ULONG, ULONG, ULONG)) \
    M(24, Z3DDrv_ReadStencilPixel, LONG(Z3D_CTX, ULONG, ULONG, ULONG *)) \
    M(25, Z3DDrv_ReadStencilSpan, LONG(Z3D_CTX, ULONG, ULONG, ULONG, ULONG *)) \
    M(26, Z3DDrv_ReadZPixel, LONG(Z3D_CTX, ULONG, ULONG, double *)) \
    M(27, Z3DDrv_ReadZSpan, LONG(Z3D_CTX, ULONG, ULONG, ULONG, double *)) \
    M(28, Z3DDrv_SetAlphaTest, LONG(Z3D_CTX, ULONG, float *)) \
    M(29, Z3DDrv_SetBlendMode, LONG(Z3D_CTX, ULONG, ULONG)) \
    M(30, Z3DDrv_SetTextureFilter, LONG(Z3D_CTX, Z3D_TEX, ULONG, ULONG)) \
    M(31, Z3DDrv_SetFogParams, LONG(Z3D_CTX, struct Z3D_FogParams *, ULONG)) \
    M(32, Z3DDrv_SetLogicOp, LONG(Z3D_CTX, ULONG)) \
    M(33, Z3DDrv_SetColorMask, LONG(Z3D_CTX, ULONG, ULONG, ULONG, ULONG)) \
    M(34, Z3DDrv_SetStencilFunc, LONG(Z3D_CTX, ULONG, ULONG, ULONG)) \
    M(35, Z3DDrv_SetTextureEnv, LONG(Z3D_CTX, Z3D_TEX, ULONG, struct Z3D_Color *)) \
    M(36, Z3DDrv_SetTextureWrap, LONG(Z3D_CTX, Z3D_TEX, ULONG, ULONG, struct Z3D_Color *)) \
    M(37, Z3DDrv_SetZCompare, LONG(Z3D_CTX, ULONG)) \
    M(38, Z3DDrv_UpdateTexture, LONG(Z3D_CTX, Z3D_TEX, LONG, LONG)) \
    M(39, Z3DDrv_GetTextureFormatInfo, ULONG(Z3D_CTX, ULONG, ULONG)) \
    M(40, Z3DDrv_DrawTriangleStrip, LONG(Z3D_CTX, struct Z3D_TriangleList *)) \
    M(41, Z3DDrv_DrawTriangleFan, LONG(Z3D_CTX, struct Z3D_TriangleList *)) \
    M(42, Z3DDrv_ReadOptions, void()) \
    M(43, Z3DDrv_SetHint, LONG(Z3D_CTX, ULONG, ULONG)) \
    M(44, Z3DDrv_LockHardware, LONG(Z3D_CTX)) \
    M(45, Z3DDrv_UnlockHardware, LONG(Z3D_CTX)) \
    M(46, Z3DDrv_SetPenMask, LONG(Z3D_CTX, ULONG)) \
    M(47, Z3DDrv_SetStencilOp, LONG(Z3D_CTX, ULONG, ULONG, ULONG)) \
    M(48, Z3DDrv_SetStencilWriteMask, LONG(Z3D_CTX, ULONG)) \
    M(49, Z3DDrv_WriteZPixel, void(Z3D_CTX, ULONG, ULONG, double *)) \
    M(50, Z3DDrv_WriteZSpan, void(Z3D_CTX, ULONG, ULONG, ULONG, double *, UBYTE *)) \
    M(51, Z3DDrv_WriteStencilPixel, LONG(Z3D_CTX, ULONG, ULONG, ULONG)) \
    M(52, Z3DDrv_WriteStencilSpan, LONG(Z3D_CTX, ULONG, ULONG, ULONG, ULONG *, UBYTE *)) \
    M(53, Z3DDrv_SetCurrentColor, LONG(Z3D_CTX, struct Z3D_Color *)) \
    M(54, Z3DDrv_SetCurrentPen, LONG(Z3D_CTX, ULONG)) \
    M(55, Z3DDrv_UpdateTextureRegion, LONG(Z3D_CTX, Z3D_TEX, LONG, LONG, struct Z3D_Scissor *)) \
    M(56, Z3DDrv_Reserved52, LONG(Z3D_CTX)) \
    M(57, Z3DDrv_GetDestFormats, ULONG()) \
    M(58, Z3DDrv_SetDrawRegion, LONG(Z3D_CTX)) \
    M(59, Z3DDrv_DrawLineStrip, LONG(Z3D_CTX, struct Z3D_LineList *)) \
    M(60, Z3DDrv_DrawLineLoop, LONG(Z3D_CTX, struct Z3D_LineList *)) \
    M(61, Z3DDrv_GetName, CONST_STRPTR()) \
    M(62, Z3DDrv_Reserved58, LONG(Z3D_CTX)) \
    M(63, Z3DDrv_SetScissor, LONG(Z3D_CTX, struct Z3D_Scissor *)) \
    M(64, Z3DDrv_SetChromaTest, LONG(Z3D_CTX, Z3D_TEX, ULONG, ULONG, ULONG)) \
    M(65, Z3DDrv_ClearDrawRegion, LONG(Z3D_CTX, ULONG)) \
    M(66, Z3DDrv_DrawTriangleV, LONG(Z3D_CTX, struct Z3D_TriangleV *)) \
    M(67, Z3DDrv_DrawTriangleStripV, LONG(Z3D_CTX, struct Z3D_TriangleList *)) \
    M(68, Z3DDrv_DrawTriangleFanV, LONG(Z3D_CTX, struct Z3D_TriangleList *)) \
    M(69, Z3DDrv_SetVertexArray, LONG(Z3D_CTX, APTR, ULONG, ULONG, ULONG)) \
    M(70, Z3DDrv_SetTexCoordArray, LONG(Z3D_CTX, ULONG)) \
    M(71, Z3DDrv_SetColorArray, LONG(Z3D_CTX, APTR, ULONG, ULONG, ULONG)) \
    M(72, Z3DDrv_DrawArray, LONG(Z3D_CTX, ULONG, ULONG, ULONG)) \
    M(73, Z3DDrv_DrawElements, LONG(Z3D_CTX, ULONG, ULONG, ULONG, APTR)) \
    M(74, Z3DDrv_SetState, LONG(Z3D_CTX, ULONG, ULONG)) \
    M(75, Z3DDrv_BindTexture, LONG(Z3D_CTX, ULONG, Z3D_TEX)) \
    M(76, Z3DDrv_SetTextureBlend, LONG(Z3D_CTX, const struct TagItem *)) \
    M(77, Z3DDrv_SetSecondaryColorArray, LONG(Z3D_CTX, APTR, ULONG, ULONG, ULONG)) \
    M(78, Z3DDrv_SetFogCoordArray, LONG(Z3D_CTX, APTR, ULONG, ULONG, ULONG)) \
    M(79, Z3DDrv_SetInterleavedArray, LONG(Z3D_CTX, APTR, ULONG, ULONG, ULONG)) \
    M(80, Z3DDrv_ClearBuffers, LONG(Z3D_CTX, struct Z3D_Color *, double *, ULONG *)) \
    M(81, Z3DDrv_SetParameter, LONG(Z3D_CTX, ULONG, APTR))

// One past the last slot, 81, so the table takes 60 + 4 * 82 = 388 bytes: the last method's
// offset, 384, plus its 4 bytes.
#define Z3D_DRIVER_SLOTS 82

#define Z3D_DRIVER_MEMBER(slot, name, sig) tavro::Method<slot, struct Z3D_DriverInterface, sig> name;
#define Z3D_DRIVER_RESERVED(first, last)
TAVRO_PACK_BEGIN
struct Z3D_DriverInterface {
    // The same head as Zelt3DIFace: 60 bytes of data, then slots 0 to 3. Those four are plain
    // function pointers, so they spell out the interface argument that the method list leaves out.
    struct InterfaceData Data;
    ULONG (*Obtain)(struct Z3D_DriverInterface *);
    ULONG (*Release)(struct Z3D_DriverInterface *);
    void (*Expunge)(struct Z3D_DriverInterface *);
    struct Interface *(*Clone)(struct Z3D_DriverInterface *);
    Z3D_DRIVER_METHODS(Z3D_DRIVER_MEMBER, Z3D_DRIVER_RESERVED)
};
TAVRO_PACK_END
#define Z3D_DRIVER_CHECK(slot, name, sig) TAVRO_OFFSET(Z3D_DriverInterface, name, IFACE_SLOT_OFFSET(slot));
Z3D_DRIVER_METHODS(Z3D_DRIVER_CHECK, Z3D_DRIVER_RESERVED)
TAVRO_LAYOUT(Z3D_DriverInterface, IFACE_SLOT_OFFSET(Z3D_DRIVER_SLOTS));
// Method 0 at byte 76, method 77 at byte 384.
TAVRO_OFFSET(Z3D_DriverInterface, Z3DDrv_GetVersion, 76);
TAVRO_OFFSET(Z3D_DriverInterface, Z3DDrv_SetParameter, 384);

#endif
