// z3ddraw, a program of the tests: it does what a 3D program does from the shell. It
// asks Zelt3D.library for the best 640 x 480 mode in 16 bits, opens a screen in it,
// makes a hardware context on the screen's bitmap, draws one triangle and clears under
// the hardware lock, and says on its output what each step answered.
#include <tavro/program.h>
#include <tavro/library_interface.h>
#include <interfaces/dos.h>
#include <interfaces/intuition.h>
#include <interfaces/zelt3d.h>
#include <intuition/screens.h>
#include <stdio.h>

namespace {

LONG Draw(STRPTR, LONG) {
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 50);
    tavro::LibraryInterface<Zelt3DIFace> z3d(ZELT3D_NAME, ZELT3D_VERSION);
    if (!intuition || !z3d) {
        printf("cannot open the libraries\n");
        return 20;
    }
    const ULONG mode = z3d->Z3D_BestModeIDTags(Z3DMODE_Width, 640, Z3DMODE_Height, 480, Z3DMODE_Depth, 16, TAG_DONE);
    printf("mode 0x%08x\n", unsigned(mode));
    Screen *screen = intuition->OpenScreenTags(nullptr, SA_DisplayID, mode, SA_Depth, 16, SA_Quiet, TRUE, TAG_END);
    if (!screen) {
        printf("no screen\n");
        return 20;
    }
    BitMap *bm = screen->ViewPort.RasInfo->BitMap;
    LONG error = 0;
    Z3D_Context *ctx = z3d->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(bm), Z3DCTX_YOffset, 0,
                                                  Z3DCTX_DriverType, Z3DDT_Hardware, Z3DCTX_ModeID, mode, TAG_DONE);
    printf("context %d 0x%08x\n", int(error), unsigned(ULONG(ctx)));
    LONG result = 20;
    if (ctx) {
        printf("region %ux%u on the screen %s\n", unsigned(ctx->width), unsigned(ctx->height),
               ctx->bitmapMemory == bm->Planes[0] ? "yes" : "no");
        Z3D_Triangle tri = {};
        for (int k = 0; k < 3; k++) {
            tri.v[k].x = 100.0f * k;
            tri.v[k].y = 50.0f + k;
            tri.v[k].z = 0.5;
            tri.v[k].color = {1.0f, 0.0f, 0.0f, 1.0f};
        }
        Z3D_Color black = {0.0f, 0.0f, 0.0f, 1.0f};
        printf("lock %d\n", int(z3d->Z3D_LockHardware(ctx)));
        printf("clear %d\n", int(z3d->Z3D_ClearBuffers(ctx, &black, nullptr, nullptr)));
        printf("triangle %d\n", int(z3d->Z3D_DrawTriangle(ctx, &tri)));
        z3d->Z3D_UnlockHardware(ctx);
        z3d->Z3D_DestroyContext(ctx);
        result = 0;
    }
    intuition->CloseScreen(screen);
    return result;
}

} // namespace

TAVRO_PROGRAM(Draw)
