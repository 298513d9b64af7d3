// Pens for colour fills on palette screens, where a pixel shows a pen and not a colour.
// Each colour's pen is obtained once and kept while a render info of the screen lives: a
// pen given back at once could be handed out again and recoloured under the pixels that
// still show it.
#include "render.h"
#include <graphics/view.h>
#include <intuition/screens.h>
#include <proto/graphics.h>

namespace {

constexpr int kMostPens = 256;

struct KeptPens {
    KeptPens *next;
    ColorMap *colours;
    ULONG users;  // live render infos of the screen
    ULONG count;  // pens held, one reference each
    ULONG rgb[kMostPens];
    UBYTE pen[kMostPens];
};

SignalSemaphore gLock;
KeptPens *gKept = nullptr;

struct Held {
    Held() { IExec->ObtainSemaphore(&gLock); }
    ~Held() { IExec->ReleaseSemaphore(&gLock); }
};

KeptPens **Slot(ColorMap *cm) {
    KeptPens **at = &gKept;
    while (*at && (*at)->colours != cm) at = &(*at)->next;
    return at;
}

ULONG Gun32(ULONG rgb, int shift) { return (rgb >> shift & 0xff) * 0x01010101; }

} // namespace

void InitFillPens() {
    IExec->InitSemaphore(&gLock);
    gKept = nullptr;
}

void HoldFillPens(Screen *screen) {
    ColorMap *cm = screen ? screen->ViewPort.ColorMap : nullptr;
    if (!cm) return;
    Held held;
    KeptPens **slot = Slot(cm);
    if (!*slot) {
        auto *made = static_cast<KeptPens *>(IExec->AllocVec(sizeof(KeptPens), MEMF_SHARED | MEMF_CLEAR));
        if (!made) return; // fills then take the nearest colour without keeping a pen
        made->colours = cm;
        *slot = made;
    }
    (*slot)->users++;
}

void DropFillPens(Screen *screen) {
    ColorMap *cm = screen ? screen->ViewPort.ColorMap : nullptr;
    if (!cm) return;
    Held held;
    KeptPens **slot = Slot(cm);
    KeptPens *kept = *slot;
    if (!kept || --kept->users > 0) return;
    for (ULONG k = 0; k < kept->count; k++) KELP_ReleasePen(cm, kept->pen[k]);
    *slot = kept->next;
    IExec->FreeVec(kept);
}

LONG KeptFillPen(Screen *screen, ULONG rgb) {
    ColorMap *cm = screen ? screen->ViewPort.ColorMap : nullptr;
    if (!cm) return 0;
    rgb &= 0xffffff;
    const ULONG r = Gun32(rgb, 16), g = Gun32(rgb, 8), b = Gun32(rgb, 0);
    Held held;
    KeptPens *kept = *Slot(cm);
    if (kept)
        for (ULONG k = 0; k < kept->count; k++)
            if (kept->rgb[k] == rgb) return kept->pen[k];
    const LONG pen = kept ? KELP_ObtainBestPenA(cm, r, g, b, nullptr) : -1;
    if (pen < 0) {
        // No pen to share: the nearest colour the screen shows, not allocated.
        const LONG nearest = IGraphics->FindColor(cm, r, g, b, -1);
        return nearest < 0 ? 0 : nearest;
    }
    for (ULONG k = 0; k < kept->count; k++)
        if (kept->pen[k] == pen) {
            // Shared with a colour kept before: one reference is enough.
            KELP_ReleasePen(cm, ULONG(pen));
            return pen;
        }
    if (kept->count == kMostPens) {
        KELP_ReleasePen(cm, ULONG(pen));
        return pen;
    }
    kept->rgb[kept->count] = rgb;
    kept->pen[kept->count] = UBYTE(pen);
    kept->count++;
    return pen;
}
