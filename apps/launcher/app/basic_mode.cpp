// Basic Quarn mode: the classic system installation's start-up sequence swapped for a
// minimal one that sets the system up, runs the user's start-up additions (and with them
// the remote shell) and the launcher's per-launch script, without the desktop. The
// user's own sequence waits under a second name and comes back unchanged.
#include "settings/config_services.h"
#include "utilities.h"
#include "../lib/host/dos_support.h"
#include "../lib/base/exception.h"
#include "../lib/paths/path.h"
#include "../lib/paths/path_queries.h"
#include <proto/dos.h>

namespace emulaunch {
namespace {

const char kActiveSequence[] = "S/StartUp-Sequence";

const char kMinimalSequence[] = "FailAt 21\n"
                                "C:SetPatch QUIET\n"
                                "C:Version >Nil:\n"
                                "C:MakeDir RAM:T RAM:Clipboards RAM:Env RAM:Env/Sys\n"
                                "C:Copy >Nil: EnvArc: RAM:Env ALL NOREQ\n"
                                "\n"
                                "Resident >Nil: C:Assign PURE\n"
                                "Resident >Nil: C:Execute PURE\n"
                                "\n"
                                "Assign >Nil: Env: RAM:Env\n"
                                "Assign >Nil: T: RAM:T\n"
                                "Assign >Nil: CLIPS: RAM:Clipboards\n"
                                "Assign >Nil: REXX: S:\n"
                                "Assign >Nil: PRINTERS: DEVS:Printers\n"
                                "Assign >Nil: KEYMAPS: DEVS:Keymaps\n"
                                "Assign >Nil: LOCALE: SYS:Locale\n"
                                "Assign >Nil: LIBS: SYS:Classes ADD\n"
                                "Assign >Nil: HELP: LOCALE:Help DEFER\n"
                                "\n"
                                "C:IPrefs\n"
                                "\n"
                                "If EXISTS S:User-Startup\n"
                                "\tExecute S:User-Startup\n"
                                "EndIf\n"
                                "Execute S:emulaunch\n"
                                "EndCLI >NIL:\n";

} // namespace

bool setBasicQuarnMode(bool on) {
    if (!gClassicSystemPath) classlib::Raise("EPU", "setBasicQuarnMode(); no classic system path");
    StringPtr kept = classlib::pTavroDos::strJoinPart(gClassicSystemPath->text(), kBasicModeBackup, false);
    StringPtr active = classlib::pTavroDos::strJoinPart(gClassicSystemPath->text(), kActiveSequence, false);
    if (classlib::ExistsAs(kept->text(), 0) == on) return true;
    if (on) {
        if (!IDOS->Rename(active->text(), kept->text())) return false;
        Lines lines = splitLines(kMinimalSequence);
        StringPtr neutral = classlib::cPath::ImportFilePath(active->text());
        if (writeLines(neutral->text(), lines.first.get())) return true;
        IDOS->Rename(kept->text(), active->text());
        return false;
    }
    if (!IDOS->DeleteFile(active->text())) return false;
    return IDOS->Rename(kept->text(), active->text()) != DOSFALSE;
}

} // namespace emulaunch
