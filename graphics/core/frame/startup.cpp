// Start-up of the library: the libraries it needs, the processor's routines, pool,
// locks and buffers, the patches, and on the boot path the boards; the first open starts
// the environment process; the second resident installs the window-system patches.
#include "vidcore_private.h"
#include "../boards/board_calls.h"
#include <pixelengine/engine.h>
#include <dos/dostags.h>
#include <exec/resident.h>
#include <proto/exec.h>

namespace vidcore {
namespace {

constexpr ULONG kBufferSize = 32768;
constexpr ULONG kBitMapItemSize = 146;
constexpr UWORD kGfxFlagVidcore = 0x0002;

template <typename I> I *MainOf(Library *lib) {
    return lib ? reinterpret_cast<I *>(IExec->GetInterface(lib, "main", 1, nullptr)) : nullptr;
}

// Opens a library and its "main" into the given places; false when either is missing.
template <typename I> bool OpenWithMain(const char *name, ULONG version, Library **lib, I **iface) {
    if (!*lib) *lib = IExec->OpenLibrary(name, version);
    if (*lib && !*iface) *iface = MainOf<I>(*lib);
    return *lib && *iface;
}

void Drop(Interface *&iface) {
    if (iface) IExec->DropInterface(iface);
    iface = nullptr;
}
template <typename I> void Drop(I *&iface) {
    Interface *i = reinterpret_cast<Interface *>(iface);
    Drop(i);
    iface = nullptr;
}
void Close(Library *&lib) {
    if (lib) IExec->CloseLibrary(lib);
    lib = nullptr;
}

Library *gNewlib = nullptr;

// The software pixel engine draws for the surface entry points and the board defaults:
// it shares the scratch buffer and waits for a board's accelerator through the board.
bool StartEngine() {
    if (!pixelengine::StartPixelEngine(IExec, IUtility, reinterpret_cast<MMUIFace *>(IMMU))) return false;
    pixelengine::PixelEngineBase &engine = pixelengine::Engine();
    engine.AllocScratch = AllocScratch;
    engine.FreeScratch = FreeScratch;
    engine.WaitBlitterIdle = WaitBoardIdle;
    return true;
}

// A start-up that fails leaves nothing open or allocated behind, and no pointer to the
// base, which the kernel frees.
void Undo(VidcoreBase *base) {
    gBase = nullptr;
    gRenderLock = nullptr;
    if (auto *gfx = reinterpret_cast<GfxBase *>(base->gfxBase); gfx && gfx->BoardAccess == &kGraphicsLibraryAccess)
        gfx->BoardAccess = nullptr;
    if (base->screenSemaphore.ss_Link.ln_Name) IExec->RemSemaphore(&base->screenSemaphore);
    IExec->FreeSysObject(ASOT_MUTEX, base->dmaMutex);
    IExec->FreeSysObject(ASOT_MUTEX, base->textMutex);
    IExec->FreeVec(base->textBuffer);
    IExec->FreeVec(base->scratchBuffer);
    IExec->FreeSysObject(ASOT_MUTEX, base->scratchMutex);
    IExec->FreeSysObject(ASOT_ITEMPOOL, base->itemPool);
    IExec->FreeSysObject(ASOT_MEMPOOL, base->memoryPool);
    Drop(ISelf);
    Drop(IIcon);
    Drop(IIffParse);
    Drop(IDOS);
    Drop(ITimer);
    Drop(ILayers);
    Drop(IUtility);
    Drop(IGraphics);
    Drop(IIntuition);
    Drop(IMMU);
    Drop(INewlib);
    Close(base->iconBase);
    Close(base->iffparseBase);
    Close(base->dosBase);
    Close(base->layersBase);
    Close(base->utilityBase);
    Close(base->gfxBase);
    Close(base->intuitionBase);
    Close(gNewlib);
}

bool OpenLibraries(VidcoreBase *base) {
    const bool fromDisk = base->segList != 0;
    if (fromDisk && !OpenWithMain("intuition.library", 39, &base->intuitionBase, &IIntuition)) return false;
    if (!OpenWithMain("graphics.library", 53, &base->gfxBase, &IGraphics)) return false;
    StoreCallbackRecords(base);
    if (!OpenWithMain("utility.library", 39, &base->utilityBase, &IUtility)) return false;
    if (!OpenWithMain("layers.library", 53, &base->layersBase, &ILayers)) return false;
    IExec->Forbid();
    base->timerBase = reinterpret_cast<Library *>(IExec->FindName(&SysBase->DeviceList, "timer.device"));
    IExec->Permit();
    if (!base->timerBase || !(ITimer = MainOf<Interface>(base->timerBase))) return false;
    if (!(ISelf = MainOf<VidcoreIFace>(&base->frame.lib))) return false;
    // At boot DOS and the libraries that need it are not there yet: the first open takes them.
    if (fromDisk) {
        if (!OpenWithMain("dos.library", 39, &base->dosBase, &IDOS)) return false;
        if (!OpenWithMain("icon.library", 39, &base->iconBase, &IIcon)) return false;
        if (!OpenWithMain("iffparse.library", 39, &base->iffparseBase, &IIffParse)) return false;
    }
    return true;
}

bool MakeBuffers(VidcoreBase *base) {
    base->itemPool = IExec->AllocSysObjectTags(ASOT_ITEMPOOL, ASOITEM_MFlags, MEMF_SHARED | MEMF_CLEAR,
                                               ASOITEM_ItemSize, kBitMapItemSize, ASOITEM_GCPolicy, 1,
                                               ASOITEM_Protected, TRUE, TAG_DONE);
    if (!base->itemPool) return false;
    if (!(base->scratchMutex = IExec->AllocSysObject(ASOT_MUTEX, nullptr))) return false;
    base->scratchSize = kBufferSize;
    if (!(base->scratchBuffer = IExec->AllocVec(kBufferSize, MEMF_SHARED))) return false;
    base->textBufferSize = kBufferSize;
    if (!(base->textBuffer = IExec->AllocVec(kBufferSize, MEMF_SHARED))) return false;
    if (!(base->textMutex = IExec->AllocSysObject(ASOT_MUTEX, nullptr))) return false;
    IExec->InitSemaphore(&base->screenSemaphore);
    base->screenSemaphore.ss_Link.ln_Name = const_cast<char *>("ScreenSemaphore");
    IExec->AddSemaphore(&base->screenSemaphore);
    return (base->dmaMutex = IExec->AllocSysObject(ASOT_MUTEX, nullptr)) != nullptr;
}

} // namespace

BOOL LibInit(FrameBase *frame) {
    auto *base = reinterpret_cast<VidcoreBase *>(frame);
    gBase = base;
    base->kernelBase = &SysBase->LibNode;
    base->segList = frame->segList;
    gNewlib = IExec->OpenLibrary("newlib.library", 53);
    INewlib = MainOf<Interface>(gNewlib);
    if (!INewlib) {
        IExec->DebugPrintF("OMB: Can't open newlib\n");
        Undo(base);
        return FALSE;
    }
    base->optionFlags = SelectCpuRoutines(base);
    IMMU = IExec->GetInterface(&SysBase->LibNode, "mmu", 1, nullptr);
    if (!IMMU) IExec->DebugPrintF("OMB: No MMU interface\n");
    base->nativeChipSet = 1;
    base->modeMask = 0xFFFF;
    // Another copy of the graphics core already made the old interfaces' libraries.
    if (CompatibilityLibraryPresent() || !OpenLibraries(base)) {
        Undo(base);
        return FALSE;
    }
    FindBootVGAMode(FALSE);
    base->memoryPool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_Name, "vidcore.library pool", ASOPOOL_MFlags,
                                                 MEMF_SHARED | MEMF_CLEAR, ASOPOOL_Puddle, 8192, ASOPOOL_Threshold,
                                                 8192, ASOPOOL_Protected, TRUE, TAG_DONE);
    if (!base->memoryPool) {
        Undo(base);
        return FALSE;
    }
    InitPriLock(&base->renderLock);
    gRenderLock = &base->renderLock;
    IExec->InitSemaphore(&base->keyValueSemaphore);
    IExec->InitSemaphore(&base->displaySemaphore);
    // Whoever asks for the render lock or a registry during start-up waits for its end.
    PriLockNode startLock = {};
    ObtainPriLock(gRenderLock, &startLock, TRUE);
    IExec->ObtainSemaphore(&base->keyValueSemaphore);
    IExec->ObtainSemaphore(&base->displaySemaphore);
    auto release = [&] {
        IExec->ReleaseSemaphore(&base->displaySemaphore);
        IExec->ReleaseSemaphore(&base->keyValueSemaphore);
        ReleasePriLock(gRenderLock, &startLock);
    };
    if (!MakeBuffers(base)) {
        release();
        Undo(base);
        return FALSE;
    }
    BuildBitTables(base);
    if (!StartEngine()) {
        release();
        Undo(base);
        return FALSE;
    }
    InstallGraphicsPatches(base);
    reinterpret_cast<GfxBase *>(base->gfxBase)->GfxFlags |= kGfxFlagVidcore;
    // The library's own drawing that reaches vidcore bitmaps locks them as vidcore does.
    reinterpret_cast<GfxBase *>(base->gfxBase)->BoardAccess = &kGraphicsLibraryAccess;
    IExec->Disable();
    UseChipsetVBlankServer(base);
    IExec->Enable();
    UnscrambleCompatibilityNames();
    if (!CreateCompatibilityLibraries()) {
        release();
        Undo(base);
        return FALSE;
    }
    if (!base->segList) DiscoverBoards(base);
    if ((base->bootPictureResident = IExec->FindResident("bootimage")))
        base->bootPictureTask = StartBootPicture(base->bootPictureResident);
    release();
    return TRUE;
}

BOOL LibOpen(FrameBase *frame) {
    auto *base = reinterpret_cast<VidcoreBase *>(frame);
    if (base->environmentProcess) return TRUE;
    if (!OpenWithMain("dos.library", 39, &base->dosBase, &IDOS)) return FALSE;
    if (!OpenWithMain("iffparse.library", 0, &base->iffparseBase, &IIffParse)) return FALSE;
    if (!OpenWithMain("icon.library", 39, &base->iconBase, &IIcon)) return FALSE;
    Process *proc = IDOS->CreateNewProcTags(NP_Entry, EnvHandlerMain, NP_Name, "Ombra", NP_Priority, -5,
                                            NP_WindowPtr, 0, NP_CopyVars, FALSE, TAG_DONE);
    if (!proc) return FALSE;
    base->environmentProcess = &proc->pr_Task;
    return TRUE;
}

APTR IntuitionPatchesInit(APTR, BPTR, ExecIFace *) {
    // A library that did not start has nothing for the window system to call.
    if (!gBase) return nullptr;
    Library *intuition = IExec->OpenLibrary("intuition.library", 39);
    IntuitionIFace *iface = MainOf<IntuitionIFace>(intuition);
    if (!iface) {
        IExec->DebugPrintF("OMB PANIC: Intuition not available!\n");
        for (;;) IExec->Wait(0);
    }
    gBase->intuitionBase = intuition;
    IIntuition = iface;
    InstallIntuitionPatches();
    return intuition;
}

} // namespace vidcore
