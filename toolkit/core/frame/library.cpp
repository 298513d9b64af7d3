// kelmaster.library's frame: load-time set-up, the first open with its version checks,
// the class set-up steps and the shared singletons, and the expunge that takes them down.
#include "kelmaster_private.h"
#include "../requesters/requesters.h"
#include "main_interface.h"
#include "../render/render.h"
#include <exec/sysobjects.h>
#include <graphics/gfx.h>
#include <intuition/pointerclass.h>
#include <intuition/intuitionbase.h>
#include <exec/libraries.h>
#include <stddef.h>
#include <string.h>
#include <kel/ids/application.h>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct Library *UtilityBase = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct GfxBase *GfxBase = nullptr;
struct GadToolsIFace *IGadTools = nullptr;
struct Library *GadToolsBase = nullptr;
struct KeymapIFace *IKeymap = nullptr;
struct Library *KeymapBase = nullptr;
struct LayersIFace *ILayers = nullptr;
struct Library *LayersBase = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct IntuitionBase *IntuitionBase = nullptr;
struct CommoditiesIFace *ICommodities = nullptr;
struct Library *CxBase = nullptr;
struct Library *NewlibBase = nullptr;
struct Library *DataTypesBase = nullptr;
struct Interface *IDataTypes = nullptr;

struct KelmasterBase *MasterBase = nullptr;
struct SignalSemaphore MasterSemaphore;
APTR MemoryPool = nullptr;
Object *ApplistObject = nullptr;
Object *MasterConfigObject = nullptr;
Object *ImagespaceObject = nullptr;
Object *CclistObject = nullptr;
WORD AdvancedObjsys = 0;
Object *BubblePointerObject = nullptr;
struct BitMap *BubblePointerBitMap = nullptr;

namespace {

constexpr char kVersionText[] = "$VER: kelmaster.library 20.2344 (29.07.2012) [TV4/PPC]\r\n";
constexpr char kKernelTooOld[] =
    "This version of KEL requires you to have\nat least version 51.10 of the TavroOS 4 kernel installed!";
constexpr char kIntuitionTooOld[] =
    "This version of KEL requires you to have\nat least version 51.28 of intuition.library installed!";

// Each first-open set-up step runs until it succeeds once; the flags are never reset.
enum { StepClasses, StepList, StepWinborder, StepString, StepCount };
WORD ClassInitCalled[StepCount];

// Opened at load, in this order, before MasterInit runs; closed after the expunge. The
// C library's functions are called directly, so only its open is needed.
#define KEL_NEEDS(libname, lib, iface)                                                                     \
    {.name = libname, .version = 36, .interfaceName = "main", .interfaceVersion = 1,                      \
     .libraryVar = reinterpret_cast<Library **>(&lib), .interfaceVar = &iface}
const FrameDependency kLoadLibraries[] = {
    {.name = "newlib.library", .version = 3, .libraryVar = &NewlibBase},
    KEL_NEEDS("dos.library", DOSBase, IDOS),
    KEL_NEEDS("utility.library", UtilityBase, IUtility),
    KEL_NEEDS("graphics.library", GfxBase, IGraphics),
    KEL_NEEDS("gadtools.library", GadToolsBase, IGadTools),
    KEL_NEEDS("keymap.library", KeymapBase, IKeymap),
    KEL_NEEDS("layers.library", LayersBase, ILayers),
    KEL_NEEDS("intuition.library", IntuitionBase, IIntuition),
    {}};
#undef KEL_NEEDS

bool OpenWithInterface(const char *name, ULONG version, Library **base, Interface **iface) {
    if (*base && *iface) return true;
    *base = IExec->OpenLibrary(name, version);
    if (!*base) return false;
    *iface = IExec->GetInterface(*base, "main", 1, nullptr);
    if (*iface) return true;
    IExec->CloseLibrary(*base);
    *base = nullptr;
    return false;
}

void CloseWithInterface(Library **base, Interface **iface) {
    if (*iface) IExec->DropInterface(*iface);
    if (*base) IExec->CloseLibrary(*base);
    *iface = nullptr;
    *base = nullptr;
}

void CloseOpenTimeLibraries() {
    CloseWithInterface(&CxBase, reinterpret_cast<Interface **>(&ICommodities));
    CloseWithInterface(&DataTypesBase, &IDataTypes);
}

bool AtLeast(const Library *lib, UWORD version, UWORD revision) {
    return lib->lib_Version > version || (lib->lib_Version == version && lib->lib_Revision >= revision);
}

// ---- load, open, close, expunge ----

void FreeLoadState() {
    if (BubblePointerObject) IIntuition->DisposeObject(BubblePointerObject);
    BubblePointerObject = nullptr;
    if (BubblePointerBitMap) IGraphics->FreeBitMap(BubblePointerBitMap);
    BubblePointerBitMap = nullptr;
    if (MemoryPool) IExec->FreeSysObject(ASOT_MEMPOOL, MemoryPool);
    MemoryPool = nullptr;
}

// The loader may keep the file's data from an earlier load, so every load starts the
// process-wide state afresh.
void ResetProcessState() {
    memset(ClassInitCalled, 0, sizeof ClassInitCalled);
    ApplistObject = MasterConfigObject = ImagespaceObject = CclistObject = nullptr;
    AdvancedObjsys = 0;
    BubblePointerObject = nullptr;
    BubblePointerBitMap = nullptr;
    MemoryPool = nullptr;
    PluginVersionError = false;
    CxBase = DataTypesBase = nullptr;
    ResetRenderInfoState();
    ICommodities = nullptr;
    IDataTypes = nullptr;
}

// The last step of a failed load and of the expunge: nothing of the load stays (the
// frame then closes the load's libraries).
void ForgetLoad() { MasterBase = nullptr; }

BOOL MasterInit(FrameBase *frame) {
    auto *base = reinterpret_cast<KelmasterBase *>(frame);
    ResetProcessState();
    IExec->ObtainSemaphore(&frame->sem);
    MasterBase = base;
    IExec->InitSemaphore(&MasterSemaphore);
    InitFillPens();
    MemoryPool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_MFlags, MEMF_SHARED | MEMF_CLEAR, ASOPOOL_Puddle,
                                           8152, ASOPOOL_Threshold, 4096, ASOPOOL_Protected, TRUE, ASOPOOL_Name,
                                           ULONG("kelmaster.library shared pool"), TAG_DONE);
    BubblePointerBitMap = IGraphics->AllocBitMap(16, 1, 2, BMF_CLEAR | BMF_DISPLAYABLE, nullptr);
    if (BubblePointerBitMap)
        BubblePointerObject = static_cast<Object *>(IIntuition->NewObject(
            nullptr, POINTERCLASS, POINTERA_BitMap, ULONG(BubblePointerBitMap), POINTERA_WordWidth, 1, TAG_DONE));
    bool ok = MemoryPool && BubblePointerBitMap && BubblePointerObject;
    if (!ok) FreeLoadState();
    IExec->ReleaseSemaphore(&frame->sem);
    if (ok) return TRUE;
    ForgetLoad();
    return FALSE;
}

bool VersionsSuffice() {
    if (!AtLeast(&SysBase->LibNode, 51, 10)) {
        ShowErrorRequester("KEL Error", kKernelTooOld, nullptr);
        return false;
    }
    if (!AtLeast(&IntuitionBase->LibNode, 51, 28)) {
        ShowErrorRequester("KEL Error", kIntuitionTooOld, nullptr);
        return false;
    }
    return true;
}

bool RunSetupSteps() {
    static ULONG (*const kSteps[StepCount])() = {ClassInit, ListInit, WinborderInit, StringInit};
    for (int i = 0; i < StepCount; i++) {
        if (ClassInitCalled[i]) continue;
        ClassInitCalled[i] = WORD(kSteps[i]() != 0);
        if (!ClassInitCalled[i]) return false;
    }
    return true;
}

bool MakeSingletons() {
    if (!ApplistObject && !(ApplistObject = KEL_NewObject("Applist.kel", TAG_DONE))) return false;
    if (!MasterConfigObject && !(MasterConfigObject = KEL_NewObject("Configdata.kel", KELA_Configdata_LoadGlobal, 1, TAG_DONE)))
        return false;
    if (!ImagespaceObject && !(ImagespaceObject = KEL_NewObject("Imagespace.kel", TAG_DONE))) return false;
    // Without the class list custom classes are simply not listed.
    if (!CclistObject) CclistObject = KEL_NewObject("Cclist.kel", TAG_DONE);
    return true;
}

// Under the base's lock, with the open already counted.
BOOL MasterOpen(FrameBase *frame) {
    if (!OpenWithInterface("commodities.library", 36, &CxBase, reinterpret_cast<Interface **>(&ICommodities))) {
        CloseOpenTimeLibraries();
        return FALSE;
    }
    if (!DataTypesBase) DataTypesBase = IExec->OpenLibrary("datatypes.library", 39);
    if (DataTypesBase && !IDataTypes) IDataTypes = IExec->GetInterface(DataTypesBase, "main", 1, nullptr);
    if (frame->lib.lib_OpenCnt != 1) return TRUE;
    if (!VersionsSuffice()) return FALSE;
    // Groups add their children through the object system's add-to-list method when the
    // window system's interface is newer than its first version.
    AdvancedObjsys = WORD(reinterpret_cast<Interface *>(IIntuition)->Data.Version > 1);
    return RunSetupSteps() && MakeSingletons();
}

void DisposeSingleton(Object **obj) {
    if (*obj) KEL_DisposeObject(*obj);
    *obj = nullptr;
}

// Called by the frame once the library is off the system's list, with no opener left.
void MasterExpunge(FrameBase *frame) {
    IExec->ObtainSemaphore(&frame->sem);
    DisposeSingleton(&CclistObject);
    DisposeSingleton(&MasterConfigObject);
    // The screen-space object registers its lock under its class name.
    IExec->Forbid();
    SignalSemaphore *screenspace = IExec->FindSemaphore("Screenspace.kel");
    IExec->Permit();
    if (screenspace) KEL_DisposeObject(reinterpret_cast<Object *>(screenspace));
    DisposeSingleton(&ImagespaceObject);
    DisposeSingleton(&ApplistObject);
    if (ClassInitCalled[StepWinborder]) WinborderExit();
    if (ClassInitCalled[StepString]) StringExit();
    if (ClassInitCalled[StepList]) ListExit();
    if (ClassInitCalled[StepClasses]) ClassExit();
    CloseAslLibrary();
    FreeLoadState();
    CloseOpenTimeLibraries();
    IExec->ReleaseSemaphore(&frame->sem);
    ForgetLoad();
}

} // namespace

const FrameSpecRecord kMasterSpec = {
    .name = KELMASTERNAME,
    .versionText = kVersionText,
    .version = KELMASTER_VERSION,
    .revision = KELMASTER_REVISION,
    .baseSize = sizeof(KelmasterBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kelmaster::MainVector,
    .vector68k = kelmaster::Vector68k,
    .dependencies = kLoadLibraries,
    .init = MasterInit,
    .expunge = MasterExpunge,
    .open = MasterOpen,
};

TAVRO_MODULE(kMasterSpec);
