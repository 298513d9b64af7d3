// C:WaitForPort PORT/A,TIMEOUT/K/N: waits until a public port of that name (as FindPort
// matches it) is there, so a script can start a program with Run and talk to its port on
// the next line. Return code 0 when it came; 5 with a message when it did not come within
// TIMEOUT seconds (10 by default; 0 looks once) or Ctrl-C ended the wait.
#include <proto/dos.h>
#include <tavro/arg_text.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <string>

struct DOSIFace *IDOS = nullptr;

namespace {

const char kName[] = "WaitForPort";
constexpr LONG kDefaultSeconds = 10;
constexpr LONG kMostSeconds = 86400;

void Say(const std::string &text) { IDOS->PutStr((std::string(kName) + ": " + text + "\n").c_str()); }

bool PortIsThere(const char *name) {
    IExec->Forbid();
    const bool there = IExec->FindPort(name) != nullptr;
    IExec->Permit();
    return there;
}

LONG Main(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 36);
    if (!(IDOS = dos.get())) return RETURN_FAIL;
    LONG args[2] = {};
    RDArgs *rda = IDOS->ReadArgs("PORT/A,TIMEOUT/K/N", args, nullptr);
    if (!rda) {
        IDOS->PrintFault(IDOS->IoErr(), kName);
        return RETURN_ERROR;
    }
    const std::string port = tavro::ArgText(args[0]);
    const LONG seconds = args[1] ? *reinterpret_cast<LONG *>(args[1]) : kDefaultSeconds;
    IDOS->FreeArgs(rda);
    if (seconds < 0 || seconds > kMostSeconds) {
        Say("TIMEOUT is a number of seconds from 0 to " + std::to_string(kMostSeconds));
        return RETURN_ERROR;
    }
    // Looked for once a tick (a fiftieth of a second) until the time is up.
    const ULONG ticks = ULONG(seconds) * TICKS_PER_SECOND;
    for (ULONG waited = 0;; waited++) {
        if (PortIsThere(port.c_str())) return RETURN_OK;
        if (waited >= ticks) break;
        if (IDOS->CheckSignal(SIGBREAKF_CTRL_C)) {
            IDOS->PrintFault(ERROR_BREAK, kName);
            return RETURN_WARN;
        }
        IDOS->Delay(1);
    }
    Say("no public port \"" + port + "\" after " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds"));
    return RETURN_WARN;
}

} // namespace

TAVRO_PROGRAM(Main)
