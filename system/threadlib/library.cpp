// threadlib.library: the library frame, the libraries it works with, and the "main"
// interface that every opener gets a private copy of.
#include "threadlib_private.h"
#include <interfaces/dos.h>

namespace threadlib {

LibraryBase *gBase = nullptr;

namespace {

// Alerts for a library the threads cannot do without.
constexpr ULONG kAlertNoNewlib = 0x0003800E;
constexpr ULONG kAlertNoDos = 0x00038007;
constexpr ULONG kAlertNoUtility = 0x0003800C;
constexpr ULONG kNeededVersion = 53;

ULONG MainObtain(ThreadlibIFace *self) { return tavro::frame::CountedObtain(reinterpret_cast<Interface *>(self)); }
ULONG MainRelease(ThreadlibIFace *self) { return tavro::frame::CountedRelease(reinterpret_cast<Interface *>(self)); }

bool OpenNeeded(const char *name, ULONG alert, Library **lib, Interface **iface) {
    *lib = IExec->OpenLibrary(name, kNeededVersion);
    *iface = *lib ? IExec->GetInterface(*lib, "main", 1, nullptr) : nullptr;
    if (*iface) return true;
    if (*lib) IExec->CloseLibrary(*lib);
    *lib = nullptr;
    IExec->Alert(alert);
    return false;
}

void CloseNeeded(LibraryBase *base) {
    Interface *ifaces[] = {base->inewlib, reinterpret_cast<Interface *>(base->idos), base->iutility};
    Library *libs[] = {base->newlib, base->dos, base->utility};
    for (int i = 0; i < 3; i++) {
        if (ifaces[i]) IExec->DropInterface(ifaces[i]);
        if (libs[i]) IExec->CloseLibrary(libs[i]);
    }
    base->inewlib = base->iutility = nullptr;
    base->idos = nullptr;
    base->newlib = base->dos = base->utility = nullptr;
}

BOOL InitBase(FrameBase *frame) {
    auto *base = reinterpret_cast<LibraryBase *>(frame);
    gBase = base;
    Interface *dos = nullptr;
    bool ok = OpenNeeded("newlib.library", kAlertNoNewlib, &base->newlib, &base->inewlib) &&
              OpenNeeded("dos.library", kAlertNoDos, &base->dos, &dos) &&
              OpenNeeded("utility.library", kAlertNoUtility, &base->utility, &base->iutility);
    base->idos = reinterpret_cast<DOSIFace *>(dos);
    if (!ok) {
        CloseNeeded(base);
        return FALSE;
    }
    // Each GetInterface of "main" clones it: every program has its own threads.
    tavro::frame::MainOfLibrary(&frame->lib)->Data.Flags |= IFLF_PRIVATE;
    return TRUE;
}

void ExpungeBase(FrameBase *frame) { CloseNeeded(reinterpret_cast<LibraryBase *>(frame)); }

#define THREADLIB_SLOT(slot, name, sig) reinterpret_cast<APTR>(Impl_##name),
#define THREADLIB_NO_SLOT(first, last)
const APTR kMain[] = {reinterpret_cast<APTR>(MainObtain), reinterpret_cast<APTR>(MainRelease),
                      reinterpret_cast<APTR>(ExpungeInterface), reinterpret_cast<APTR>(CloneInterface),
                      TAVRO_THREADLIB_METHODS(THREADLIB_SLOT, THREADLIB_NO_SLOT) reinterpret_cast<APTR>(-1)};
static_assert(sizeof kMain / sizeof kMain[0] == TAVRO_THREADLIB_SLOTS + 1, "one function per slot");

const APTR k68k[] = {TAVRO_FRAME_STD_68K_CELLS, reinterpret_cast<APTR>(-1)};

const FrameSpecRecord kSpec = {
    .name = THREADLIBNAME,
    .versionText = "$VER: threadlib.library 53.9 (9.6.2012)",
    .version = 53,
    .revision = 9,
    .baseSize = sizeof(LibraryBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = k68k,
    .init = InitBase,
    .expunge = ExpungeBase,
    .idString = "threadlib.library 53.9 (9.6.2012)\r\n",
};

} // namespace
} // namespace threadlib

using threadlib::kSpec;
TAVRO_MODULE(kSpec);
