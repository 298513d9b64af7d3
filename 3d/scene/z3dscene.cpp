// Z3DScene: a small 3D scene drawn through Zelt3D.library by the hardware driver of a
// board screen, written to a PNG file on the host.
//
//     Z3DScene TO=<host file>
//
// It opens a screen in the best 640 x 480 mode in 16 bits, makes a hardware context on the
// screen's bitmap and draws, depth-tested against a z-buffer cleared to 1:
//   - a green triangle at depth 0.3, then a red one at depth 0.6 that it partly hides;
//   - a triangle textured with a 2 x 2 texture (yellow, cyan / magenta, white), each
//     texel 80 pixels a side, the texel replacing the colour;
//   - a blue triangle of alpha 0.5 at depth 0.2, blended over the red one and the
//     background (source alpha, one minus source alpha).
// The background is 0x202040. The scene's coordinates are those of the comments below.
#include <tavro/program.h>
#include <tavro/library_interface.h>
#include <tavro/arg_text.h>
#include <tavro/png.h>
#include <interfaces/dos.h>
#include <interfaces/intuition.h>
#include <interfaces/zelt3d.h>
#include <interfaces/vidcore.h>
#include <vidcore/records.h>
#include <vidcore/board.h>
#include <vidcore/vidcore_base.h>
#include <libraries/zelt3d_context.h>
#include <intuition/screens.h>
#include <dos/dos.h>
#include <graphics/gfx.h>
#include <stdio.h>

namespace {

constexpr ULONG kBackground = 0xFF202040;

Z3D_Vertex Vertex(float x, float y, double z, const Z3D_Color &c, float u = 0, float v = 0) {
    Z3D_Vertex out = {};
    out.x = x, out.y = y, out.z = z, out.w = 1;
    out.u = u, out.v = v;
    out.color = c;
    return out;
}

// One triangle of one colour: the current colour and every vertex's, so flat and smooth
// shading agree.
LONG Flat(Zelt3DIFace *z3d, Z3D_Context *ctx, const float xy[6], double z, Z3D_Color c) {
    Z3D_Triangle t = {};
    for (int k = 0; k < 3; k++) t.v[k] = Vertex(xy[2 * k], xy[2 * k + 1], z, c);
    z3d->Z3D_SetCurrentColor(ctx, &c);
    return z3d->Z3D_DrawTriangle(ctx, &t);
}

// The pixel layout of the bound bitmap for the picture writer; 0 for one it cannot take.
UWORD PadOf(ULONG destFormat) {
    switch (destFormat) {
    case 0x20: return BMPAD_DIRECT | PIXF_R5G6B5;
    case 0x80: return BMPAD_DIRECT | PIXF_R5G6B5PC;
    case 0x800: return BMPAD_DIRECT | PIXF_A8R8G8B8;
    default: return 0;
    }
}

LONG DrawScene(Zelt3DIFace *z3d, Z3D_Context *ctx) {
    LONG e;
    if ((e = z3d->Z3D_AllocZBuffer(ctx)) != 0) return printf("no z-buffer (%d)\n", int(e)), e;
    static const ULONG kTexels[4] = {0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF};
    Z3D_Texture *tex = z3d->Z3D_AllocTextureTags(ctx, &e, Z3DTEX_Image, ULONG(kTexels), Z3DTEX_Format,
                                                 Z3DTF_A8R8G8B8, Z3DTEX_Width, 2, Z3DTEX_Height, 2, TAG_DONE);
    if (!tex) return printf("no texture (%d)\n", int(e)), e;
    if ((e = z3d->Z3D_LockHardware(ctx)) != 0) {
        z3d->Z3D_FreeTexture(ctx, tex);
        return printf("no hardware lock (%d)\n", int(e)), e;
    }
    double far = 1.0;
    const Z3D_Color red = {1, 0, 0, 1}, green = {0, 1, 0, 1}, blue = {0, 0, 1, 0.5f}, white = {1, 1, 1, 1};
    static const float kRed[6] = {80, 60, 360, 60, 80, 340}, kGreen[6] = {200, 120, 440, 120, 200, 360},
                       kBlue[6] = {100, 200, 300, 200, 100, 400};
    const char *step = "clear";
    if (!(e = z3d->Z3D_ClearDrawRegion(ctx, kBackground)) && !(e = z3d->Z3D_ClearZBuffer(ctx, &far)) &&
        !(e = z3d->Z3D_SetState(ctx, Z3DST_Gouraud, Z3D_ENABLE)) && !(e = z3d->Z3D_SetState(ctx, Z3DST_ZTest, Z3D_ENABLE)) &&
        !(e = z3d->Z3D_SetZCompare(ctx, 2))) { // less
        step = "depth-tested triangles";
        // The nearer one first: the farther one must not cover it where they overlap.
        if (!(e = Flat(z3d, ctx, kGreen, 0.3, green)) && !(e = Flat(z3d, ctx, kRed, 0.6, red))) {
            printf("depth: green (0.3) over red (0.6)\n");
            step = "textured triangle";
            Z3D_Triangle t = {};
            t.v[0] = Vertex(460, 60, 0.5, white, 0, 0);
            t.v[1] = Vertex(620, 60, 0.5, white, 2, 0);
            t.v[2] = Vertex(460, 220, 0.5, white, 0, 2);
            t.texture = tex;
            if (!(e = z3d->Z3D_SetState(ctx, Z3DST_Texturing, Z3D_ENABLE)) &&
                !(e = z3d->Z3D_SetTextureEnv(ctx, tex, 1, nullptr)) && !(e = z3d->Z3D_DrawTriangle(ctx, &t)) &&
                !(e = z3d->Z3D_SetState(ctx, Z3DST_Texturing, Z3D_DISABLE))) {
                printf("texture: 2 x 2 texels on the triangle at 460,60\n");
                step = "blended triangle";
                if (!(e = z3d->Z3D_SetState(ctx, Z3DST_Blending, Z3D_ENABLE)) &&
                    !(e = z3d->Z3D_SetBlendMode(ctx, 7, 8)) && !(e = Flat(z3d, ctx, kBlue, 0.2, blue)))
                    printf("blending: blue at alpha 0.5 over red and the background\n");
                z3d->Z3D_SetState(ctx, Z3DST_Blending, Z3D_DISABLE);
            }
        }
    }
    z3d->Z3D_WaitIdle(ctx);
    z3d->Z3D_UnlockHardware(ctx);
    z3d->Z3D_FreeTexture(ctx, tex);
    z3d->Z3D_FreeZBuffer(ctx);
    if (e) printf("the %s failed (%d)\n", step, int(e));
    return e;
}

LONG Scene(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 50);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 50);
    tavro::LibraryInterface<Zelt3DIFace> z3d(ZELT3D_NAME, ZELT3D_VERSION);
    if (!dos || !intuition || !z3d) {
        printf("Z3DScene: cannot open dos, intuition or Zelt3D.library\n");
        return RETURN_FAIL;
    }
    LONG words[1] = {};
    RDArgs *rda = dos->ReadArgs("TO/A", words, nullptr);
    if (!rda) {
        printf("Z3DScene: usage: Z3DScene TO=<host file>\n");
        return RETURN_FAIL;
    }
    char path[512];
    snprintf(path, sizeof path, "%s", tavro::ArgText(words[0]));
    dos->FreeArgs(rda);

    const ULONG mode = z3d->Z3D_BestModeIDTags(Z3DMODE_Width, 640, Z3DMODE_Height, 480, Z3DMODE_Depth, 16, TAG_DONE);
    const Z3D_DriverEntry *driver = mode ? z3d->Z3D_TestMode(mode) : nullptr;
    if (!driver || driver->software) {
        printf("Z3DScene: no 640 x 480 mode in 16 bits with a hardware 3D driver (a board in the machine description?)\n");
        return RETURN_FAIL;
    }
    Screen *screen = intuition->OpenScreenTags(nullptr, SA_DisplayID, mode, SA_Depth, 16, SA_Quiet, TRUE, TAG_END);
    if (!screen) {
        printf("Z3DScene: cannot open a screen in mode 0x%08x\n", unsigned(mode));
        return RETURN_FAIL;
    }
    LONG rc = RETURN_FAIL;
    LONG error = 0;
    BitMap *bm = screen->ViewPort.RasInfo->BitMap;
    // The 3D engine draws into card memory: the screen's bitmap is pinned on its board for
    // as long as the context lives.
    tavro::LibraryInterface<VidcoreIFace> vc(VIDCORE_NAME, VIDCORE_VERSION);
    const DisplayRecord *record = vc ? vc->FindDisplayRecord(mode) : nullptr;
    BoardContext *board = record ? record->board : nullptr;
    SurfaceInfo surface = {};
    if (board && IsVidcoreBitMap(bm) && vc->LockBitMapSurface(bm, board->BoardNumber, &surface, sizeof surface) != 1) {
        printf("Z3DScene: the screen's bitmap cannot be put in the board's card memory\n");
        intuition->CloseScreen(screen);
        return RETURN_FAIL;
    }
    Z3D_Context *ctx = z3d->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(bm), Z3DCTX_YOffset, 0,
                                                  Z3DCTX_DriverType, Z3DDT_Hardware, Z3DCTX_ModeID, mode, TAG_DONE);
    if (!ctx) {
        printf("Z3DScene: no hardware context (%d)\n", int(error));
    } else {
        printf("driver \"%s\" draws mode 0x%08x, %u x %u\n", driver->name, unsigned(mode), unsigned(ctx->width),
               unsigned(ctx->height));
        const UWORD pad = PadOf(ctx->destFormat);
        if (!pad) {
            printf("Z3DScene: cannot write a picture of format 0x%x\n", unsigned(ctx->destFormat));
        } else if (DrawScene(z3d.get(), ctx) == 0) {
            // The picture straight from the bitmap the driver drew into.
            BitMap shown = {};
            shown.BytesPerRow = UWORD(ctx->bytesPerRow);
            shown.Rows = UWORD(ctx->height);
            shown.Depth = UBYTE(ctx->destDepth);
            shown.pad = pad;
            shown.Planes[0] = static_cast<PLANEPTR>(ctx->bitmapMemory);
            if (tavro::WriteBitMapPNG(path, &shown, nullptr, ctx->width, ctx->height)) {
                printf("picture %u x %u: %s\n", unsigned(ctx->width), unsigned(ctx->height), path);
                rc = RETURN_OK;
            } else {
                printf("Z3DScene: cannot write %s\n", path);
            }
        }
        z3d->Z3D_DestroyContext(ctx);
    }
    if (surface.Memory) vc->UnlockBitMapSurface(bm, board->BoardNumber);
    intuition->CloseScreen(screen);
    return rc;
}

} // namespace

TAVRO_PROGRAM(Scene)
