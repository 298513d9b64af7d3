// The engine's run from start-up to the end: the kernel check, the command line, the
// work area, the published objects, and serving until a quit ends it.
#include "engine.h"
#include <tavro/arg_text.h>
#include "../devices/device_lists.h"
#include "../devices/unit_discovery.h"
#include <dos/dos.h>
#include <cstring>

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

} // namespace

// Switches come only from a shell's command line with something on it; a line that does
// not parse leaves them all clear, without a word.
void dm_read_start_options(CONST_STRPTR line) {
    gDm.fromDesktop = IDOS->Cli() == nullptr;
    if (gDm.fromDesktop || !HasArguments(line)) return;
    LONG words[4] = {0, 0, 0, 0};
    RDArgs *rda = IDOS->ReadArgs(DM_TEMPLATE, words, nullptr);
    if (!rda) return;
    gDm.beBastard = WORD(words[0]);
    gDm.readOnly = WORD(words[1]);
    if (words[2]) {
        strncpy(gDm.prefsFile, tavro::ArgText(words[2]), sizeof gDm.prefsFile - 1);
        gDm.prefsFile[sizeof gDm.prefsFile - 1] = 0;
    }
    gDm.deepLunScan = WORD(words[3]);
    IDOS->FreeArgs(rda);
}

LONG dm_main(CONST_STRPTR line) {
    if (SysBase->LibNode.lib_Version <= kOldestKernel) {
        Say("Kernrom 3.x+ required!!\n");
        return RETURN_FAIL;
    }
    dm_read_start_options(line);
    gDm.workArea = IExec->AllocVec(DM_WORK_AREA_SIZE, MEMF_SHARED | MEMF_CLEAR);
    if (!gDm.workArea) return DM_EXIT_NO_MEMORY;
    if (!dm_publish()) {
        IExec->FreeVec(gDm.workArea);
        gDm.workArea = nullptr;
        Say("Failed setting up message port or semaphore!\n");
        return RETURN_FAIL;
    }
    // Nothing of this stops the start: without it the engine serves what it can.
    dm_prefs_read();
    dm_registry_setup();
    dm_load_recorder_table();
    dm_catalog_open();
    for (;;) {
        bool forced = dm_request_loop() == 1;
        if (dm_apply_quit_rules(forced)) break;
        Say("Messages are still pending! Cannot quit yet!\n");
    }
    return RETURN_OK;
}
