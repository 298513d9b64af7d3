// The boot picture's task: started at boot when the "bootimage" resident carries a
// picture, it puts the picture on the boot display, fades it in from black and keeps it
// until it is told to let go (the signal 0x1000), then blacks it and takes the display
// down. The boot semaphore is held for as long as the display exists, so that the first
// screen opens only once it is gone.
#include "../frame/vidcore_private.h"
#include <pixelengine/boot_image.h>
#include <pixelengine/engine.h>
#include <exec/memory.h>
#include <exec/resident.h>
#include <exec/tasks.h>
#include <graphics/gfx.h>
#include <graphics/gfxnodes.h>
#include <graphics/monitor.h>
#include <graphics/view.h>
#include <interfaces/timer.h>
#include <utility/tagitem.h>
#include <proto/exec.h>

namespace vidcore {
namespace {

constexpr ULONG kLetGo = 0x1000;
constexpr ULONG kBootModeId = 0x000F9024;
constexpr UWORD kBootModes = 0x9024;
constexpr ULONG kBitMapFlags = 0x702; // displayable, its tags in the friend argument
constexpr ULONG kFadeLevels = 256, kFadeStepMicros = 10000;
constexpr ULONG kViewExtraKind = 1, kViewPortExtraKind = 2;

SignalSemaphore gBootSemaphore;
// The picture's resident, for the task: set before the task exists and kept (residents
// stay), while the base's record of it is cleared when the first screen lets go of it.
const Resident *gBootModule = nullptr;

// Everything the display is made of, in one cleared block.
struct BootDisplay {
    View view;
    ViewPort viewPort;
    RasInfo rasInfo;
    ViewExtra *viewExtra;
    ViewPortExtra *viewPortExtra;
    BitMap *bitMap;
    ColorMap *colorMap;
};
static_assert(sizeof(BootDisplay) <= 96, "the boot display's record");

// Frees what BuildDisplay made, newest first. Nothing else frees the colour map, though
// it is attached to the viewport.
void FreeDisplayParts(BootDisplay *d) {
    if (d->viewExtra && d->viewExtra->Monitor) IGraphics->CloseMonitor(d->viewExtra->Monitor);
    if (d->colorMap) IGraphics->FreeColorMap(d->colorMap);
    if (d->bitMap) {
        IGraphics->WaitBlit();
        IGraphics->FreeBitMap(d->bitMap);
    }
    if (d->viewPortExtra) IGraphics->GfxFree(&d->viewPortExtra->n);
    if (d->viewExtra) IGraphics->GfxFree(&d->viewExtra->n);
}

bool BuildDisplay(BootDisplay *d) {
    d->viewExtra = reinterpret_cast<ViewExtra *>(IGraphics->GfxNew(kViewExtraKind));
    d->viewPortExtra = d->viewExtra ? reinterpret_cast<ViewPortExtra *>(IGraphics->GfxNew(kViewPortExtraKind)) : nullptr;
    if (!d->viewPortExtra) return false;
    IGraphics->InitView(&d->view);
    IGraphics->GfxAssociate(&d->view, &d->viewExtra->n);
    IGraphics->InitVPort(&d->viewPort);
    IGraphics->GfxAssociate(&d->viewPort, &d->viewPortExtra->n);
    TagItem bitMapTags[] = {{BMT_NoMemory, 1}, {BMT_DisplayID, kBootModeId}, {BMT_NotForced, 0}, {TAG_DONE, 0}};
    d->bitMap = IGraphics->AllocBitMap(pixelengine::kBootImageWidth, pixelengine::kBootImageHeight, 8, kBitMapFlags,
                                       reinterpret_cast<const BitMap *>(bitMapTags));
    if (!d->bitMap) return false;
    if (!(d->colorMap = IGraphics->GetColorMap(256))) return false;
    d->viewPort.ColorMap = d->colorMap;
    d->viewPort.DWidth = WORD(pixelengine::kBootImageWidth);
    d->viewPort.DHeight = WORD(pixelengine::kBootImageHeight);
    d->viewPort.Modes = kBootModes;
    d->rasInfo.BitMap = d->bitMap;
    d->viewPort.RasInfo = &d->rasInfo;
    d->view.ViewPort = &d->viewPort;
    if (!(d->viewExtra->Monitor = IGraphics->OpenMonitor(nullptr, kBootModeId))) return false;
    TagItem videoTags[] = {{VTAG_ATTACH_CM_SET, ULONG(uintptr_t(&d->viewPort))},
                           {VTAG_VIEWPORTEXTRA_SET, ULONG(uintptr_t(d->viewPortExtra))},
                           {VTAG_NORMAL_DISP_SET, ULONG(uintptr_t(IGraphics->FindDisplayEntry(kBootModeId)))},
                           {VTAG_MODEID_SET, kBootModeId},
                           {TAG_DONE, 0}};
    IGraphics->VideoControl(d->colorMap, videoTags);
    return true;
}

void TakeDisplayDown(BootDisplay *d) {
    IGraphics->ShowView(nullptr);
    IIntuition->RemakeDisplay();
    IGraphics->FreeVPortCopLists(&d->viewPort);
    if (d->view.LOFCprList) IGraphics->FreeCprList(d->view.LOFCprList);
    if (d->view.SHFCprList) IGraphics->FreeCprList(d->view.SHFCprList);
    FreeDisplayParts(d);
}

// The picture's palette list and packed image carry no length of their own: each is read
// no further than the end of the module when it lies inside it, and never further than
// the most its kind can need.
ULONG RoomInModule(const Resident *module, const void *data, ULONG most) {
    const UBYTE *p = static_cast<const UBYTE *>(data);
    const UBYTE *start = reinterpret_cast<const UBYTE *>(module), *end = static_cast<const UBYTE *>(module->rt_EndSkip);
    if (p >= start && p < end && ULONG(end - p) < most) return ULONG(end - p);
    return most;
}

// Any packing of an image takes at most two bytes a pixel, its header included.
ULONG PackedBytes(const Resident *module, const UBYTE *image) {
    return RoomInModule(module, image, 4 + 2 * ULONG(image[0] << 8 | image[1]) * ULONG(image[2] << 8 | image[3]));
}

bool ShowPicture(BootDisplay *d, const pixelengine::BootImageDescriptor *picture, const Resident *module) {
    if (!pixelengine::BootImageFits(picture)) return false;
    BitMapAccess access;
    if (!LockBitMapForCpu(d->bitMap, &access)) return false;
    if (!access.memory) { // locked, but without pixels the processor reaches
        UnlockBitMapForCpu(d->bitMap);
        return false;
    }
    const UBYTE *image = reinterpret_cast<const UBYTE *>(uintptr_t(picture->image));
    pixelengine::UnpackBootImage(image, PackedBytes(module, image), reinterpret_cast<UBYTE *>(uintptr_t(access.memory)),
                                 access.bytesPerRow, pixelengine::Engine().Mem.MemZero);
    UnlockBitMapForCpu(d->bitMap);
    if (IGraphics->MakeVPort(&d->view, &d->viewPort) != 0 || IGraphics->MrgCop(&d->view) != 0) return false;
    // Merged, the view is on no display yet: loading it puts the picture on the board.
    IGraphics->ShowView(&d->view);
    return true;
}

// Fades the palette in from black; stops at once when told to let go. True when the fade
// ran to its end.
bool FadeIn(BootDisplay *d, const ULONG *palette, ULONG paletteBytes) {
    auto *timer = reinterpret_cast<TimerIFace *>(ITimer);
    struct Level {
        ViewPort *viewPort;
        ULONG level;
    };
    for (ULONG level = 0; level <= kFadeLevels; level++) {
        Level at{&d->viewPort, level};
        const bool whole = pixelengine::EachBootColour(
            palette, paletteBytes,
            [](void *context, ULONG entry, UBYTE r, UBYTE g, UBYTE b) {
                if (IExec->SetSignal(0, kLetGo) & kLetGo) return false;
                const auto *l = static_cast<Level *>(context);
                IGraphics->SetRGB32(l->viewPort, entry, pixelengine::FadeChannel(r, l->level),
                                    pixelengine::FadeChannel(g, l->level), pixelengine::FadeChannel(b, l->level));
                return true;
            },
            &at);
        if (!whole) return false;
        timer->MicroDelay(kFadeStepMicros);
    }
    return true;
}

void BootPictureTask(APTR argument) {
    const auto *picture = static_cast<const pixelengine::BootImageDescriptor *>(argument);
    IExec->ObtainSemaphore(&gBootSemaphore);
    // Let go of before it first ran (a screen opened at once): there is nothing to show
    // and no display to take down.
    if (IExec->SetSignal(0, 0) & kLetGo) {
        IExec->ReleaseSemaphore(&gBootSemaphore);
        return;
    }
    auto *d = static_cast<BootDisplay *>(IExec->AllocVec(sizeof(BootDisplay), MEMF_SHARED | MEMF_CLEAR));
    if (!d) {
        IExec->ReleaseSemaphore(&gBootSemaphore);
        IExec->Wait(kLetGo);
        return;
    }
    if (!BuildDisplay(d)) {
        FreeDisplayParts(d);
        IExec->FreeVec(d);
        IExec->ReleaseSemaphore(&gBootSemaphore);
        IExec->Wait(kLetGo);
        return;
    }
    const Resident *module = gBootModule;
    const bool shown = ShowPicture(d, picture, module);
    if (shown) {
        const auto *palette = reinterpret_cast<const ULONG *>(uintptr_t(picture->palette));
        const ULONG paletteBytes = RoomInModule(module, palette, pixelengine::kBootPaletteMostBytes);
        if (FadeIn(d, palette, paletteBytes)) IExec->Wait(kLetGo);
        for (ULONG entry = 0; entry < 256; entry++) IGraphics->SetRGB32(&d->viewPort, entry, 0, 0, 0);
    }
    TakeDisplayDown(d);
    IExec->FreeVec(d);
    IExec->ReleaseSemaphore(&gBootSemaphore);
    if (!shown) IExec->Wait(kLetGo);
}

} // namespace

Task *StartBootPicture(Resident *resident) {
    if (!resident->rt_Init) return nullptr;
    gBootModule = resident;
    // Ready before the task exists, so that WaitBootPictureDone never meets it unset.
    IExec->InitSemaphore(&gBootSemaphore);
    return IExec->CreateTaskTags("bootimage", -1, reinterpret_cast<APTR>(BootPictureTask), 16384, AT_Param1,
                                 resident->rt_Init, TAG_DONE);
}

void StopBootPicture(Task *task) { IExec->Signal(task, kLetGo); }

void WaitBootPictureDone() {
    if (!IExec->FindTask("bootimage")) return;
    IExec->ObtainSemaphore(&gBootSemaphore);
    IExec->ReleaseSemaphore(&gBootSemaphore);
}

void LetGoOfBootPicture() {
    IExec->Forbid();
    if (gBase->bootPictureTask) {
        StopBootPicture(gBase->bootPictureTask);
        gBase->bootPictureTask = nullptr;
    }
    IExec->Permit();
    WaitBootPictureDone();
    gBase->bootPictureResident = nullptr;
}

} // namespace vidcore
