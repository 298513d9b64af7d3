// Varbrowser: the environment browser, started from the shell or the desktop without
// arguments.
#include "browser.h"
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <cstdio>
#include <kel/class_support.h>
#include <kel/ids/application.h>
#include <kel/ids/window.h>

// Opens the libraries, builds the browser and runs its input loop until Act reports the quit
// request. IIntuition is shared with the browser's code, so it must be set before Build and stay
// set until the application is disposed of.
struct IntuitionIFace *IIntuition = nullptr;

namespace {

LONG Main(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 36);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 36);
    tavro::LibraryInterface<KelmasterIFace> kel("kelmaster.library", 20, "main", 1);
    if (!kel || !dos || !intuition) {
        printf("Failed to open kelmaster.library.\n");
        return 20;
    }
    IIntuition = intuition.get();
    // Static because the structure carries a 2048-byte buffer that would weigh on the stack; it
    // also starts zeroed, so app is null if Build gets nowhere.
    static varbrowser::Browser b{};
    b.kel = kel.get();
    b.dos = dos.get();
    LONG rc = 0;
    if (!varbrowser::Build(&b)) {
        printf("Failed to create Application.\n");
        rc = 20;
    } else {
        TagItem open[] = {{KELA_Window_Open, TRUE}, {TAG_DONE, 0}};
        IIntuition->SetAttrsA(b.window, open);
        for (;;) {
            ULONG signals = 0;
            const LONG id = LONG(kel::DoMethod(b.app, KELM_Application_Input, ULONG(&signals)));
            // The ID is carried out before any waiting, and Wait is skipped while signals is 0, so
            // further input is fetched at once.
            if (!varbrowser::Act(&b, id)) break;
            if (signals) IExec->Wait(signals);
        }
    }
    if (b.app) b.kel->KEL_DisposeObject(b.app);
    IIntuition = nullptr;
    return rc;
}

} // namespace

TAVRO_PROGRAM(Main)
