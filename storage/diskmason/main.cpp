// diskmason: the disk preparation engine. A program without a window that one front end
// or more drive through its public port; one copy runs at a time.
#include <tavro/program.h>
#include "engine.h"
#include <dos/dos.h>
#include <cstring>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

// Asks the shell for a stack this size.
__attribute__((used)) static const char kStackCookie[] = "$STACK:65536";

namespace {

constexpr UWORD kOldestKernel = 38;

// The engine may run on for long after a message; it is shown at once.
void Say(CONST_STRPTR text) {
    IDOS->PutStr(text);
    IDOS->Flush(IDOS->Output());
}

bool HasArguments(CONST_STRPTR line) {
    for (; line && *line; line++)
        if (*line != ' ' && *line != '\t' && *line != '\n') return true;
    return false;
}

// Switches come only from a shell's command line with something on it; a line that does
// not parse leaves them all clear, without a word.
void ReadCommandLine(CONST_STRPTR line) {
    if (gDm.fromDesktop || !HasArguments(line)) return;
    LONG words[4] = {0, 0, 0, 0};
    RDArgs *rda = IDOS->ReadArgs(DM_TEMPLATE, words, nullptr);
    if (!rda) return;
    gDm.beBastard = WORD(words[0]);
    gDm.readOnly = WORD(words[1]);
    if (words[2]) {
        strncpy(gDm.prefsFile, reinterpret_cast<CONST_STRPTR>(words[2]), sizeof gDm.prefsFile - 1);
        gDm.prefsFile[sizeof gDm.prefsFile - 1] = 0;
    }
    gDm.deepLunScan = WORD(words[3]);
    IDOS->FreeArgs(rda);
}

LONG Run(CONST_STRPTR line) {
    gDm.fromDesktop = IDOS->Cli() == nullptr;
    if (SysBase->LibNode.lib_Version <= kOldestKernel) {
        Say("Kernrom 3.x+ required!!\n");
        return RETURN_FAIL;
    }
    ReadCommandLine(line);
    gDm.workArea = IExec->AllocVec(DM_WORK_AREA_SIZE, MEMF_SHARED | MEMF_CLEAR);
    if (!gDm.workArea) return 103;
    if (!dm_publish()) {
        IExec->FreeVec(gDm.workArea);
        gDm.workArea = nullptr;
        Say("Failed setting up message port or semaphore!\n");
        return RETURN_FAIL;
    }
    // Nothing of this stops the start: without it the engine serves what it can.
    dm_registry_setup();
    dm_catalog_open();
    for (;;) {
        bool forced = dm_request_loop() == 1;
        if (dm_apply_quit_rules(forced)) break;
        Say("Messages are still pending! Cannot quit yet!\n");
    }
    return RETURN_OK;
}

LONG Diskmason(STRPTR line, LONG) {
    (void)kStackCookie;
    gDm = DmEngine{};
    DOSBase = reinterpret_cast<DosLibrary *>(IExec->OpenLibrary("dos.library", 0));
    if (!DOSBase) return RETURN_FAIL;
    IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(&DOSBase->dl_lib, "main", 1, nullptr));
    LONG rc = IDOS ? dm_run_on_enough_stack(Run, line) : RETURN_FAIL;
    if (IDOS) IExec->DropInterface(reinterpret_cast<Interface *>(IDOS));
    IExec->CloseLibrary(&DOSBase->dl_lib);
    return rc;
}

} // namespace

TAVRO_PROGRAM(Diskmason)
