#ifndef TAVRO_HOST_H
#define TAVRO_HOST_H
// The host side of the running system: booting it inside a host process, and the
// switches and read-outs that tests and the boot program use. Not part of any module's
// interface.
#include <interfaces/exec.h>
#include <string>
#include <vector>

namespace tavro {

struct BootOptions {
    const char *root = nullptr;   // the system tree (default: $TAVRO_ROOT, else build/sys)
    bool virtualClock = false;    // timers run on a clock the caller advances
    const char *taskName = "Boot"; // name of the process the calling thread becomes
};

// Starts the platform on the calling thread, which becomes the first process.
// Returns the kernel's main interface. Booting twice returns the same interface.
ExecIFace *Boot(const BootOptions &options = BootOptions());
// Stops the platform: the calling task must be the boot task; other tasks must have ended.
void Shutdown();
bool IsBooted();
// Ends the host process with the code once the booted system is done with: the host's
// output is flushed and the scratch folders go, but the objects of the platform and of
// the loaded modules are not destroyed. Tasks still running (a background program, one
// that is ending) and the threads of the clock and the device models use them until the
// process is gone: destroying them beside those threads would free them twice.
[[noreturn]] void EndHostProcess(int code);
// Loads and starts the resident modules of the system tree (SYS:Residents/) and the
// module files named (platform paths), all by priority. Returns how many started.
int RunResidents(const std::vector<std::string> &moreModules = {});

// A task's record is freed when the task has ended and its thread is gone; a hold keeps
// it for a holder that reads it (its state, say) after the end.
void HoldTask(struct Task *task);
void ReleaseTask(struct Task *task);

// Expunges every library and device that nobody has open (a closed module stays loaded
// until then, or until it is removed).
void FlushModules();

// Residents the platform itself provides (found by FindResident, started by InitCode).
void AddResident(struct Resident *res);

// Interrupts from device models: runs the servers of the line as interrupt work.
void RaiseInterrupt(ULONG number);
unsigned long UnclaimedInterrupts(ULONG number);
// Runs the reset callbacks, as the machine does before it restarts.
void RunResetCallbacks();

// The NVRAM stand-in: its image file (default SYS:Prefs/NVRAM) and size, and failures.
void SetNVRAMImage(const std::string &hostFile, ULONG size);
void FailNVRAM(bool read, bool write);
// The Open Firmware stand-in exists once switched on; properties of its device tree.
void EnableOpenFirmware();
void SetFirmwareProperty(const char *nodePath, const char *name, const void *value, ULONG length);

// System tree and volumes
std::string SystemRoot();
void SetSystemRoot(const std::string &hostPath);
// Host path of a platform path ("LIBS:foo.library", "PROGDIR:x"); empty when it has no volume.
std::string HostPath(const char *platformPath);
void SetProgramDir(const std::string &hostPath);

// Debug log (the kernel's debug output)
void DebugCapture(bool on);       // keep lines in memory for DebugTake()
std::string DebugTake();          // everything captured since the last take
void DebugToStderr(bool on);

// Memory checker
unsigned long MemoryErrors();     // double frees, trampled guards, unknown frees so far
void ResetMemoryErrors();
long LiveAllocations();           // blocks handed out through the kernel's interface and not yet freed
long LiveKernelAllocations();     // the kernel's own records (tasks, libraries, interfaces ...)
long PoolsNamed(const char *name); // memory pools alive under that name
// Failure injection: after `successes` more interface allocations the next one fails,
// once; a negative count cancels. Pending until that allocation happens.
void FailAllocationAfter(long successes);
bool AllocationFailurePending();

// Cache operations asked of the kernel (CacheClearU, CacheClearE), oldest first.
struct CacheOp {
    APTR address;   // NULL for the whole cache
    ULONG length;   // 0xFFFFFFFF for the whole cache
    ULONG flags;    // CACRF_*
};
std::vector<CacheOp> TakeCacheOps(); // the operations since the last take

// The shell stand-in: every command it ran since the last clear, in the order they
// started: the command's name and arguments after the quoting rules, and its return
// code once it finished (-1: the command could not be run).
struct ShellCommand {
    std::vector<std::string> argv;
    bool finished = false;
    long result = 0;
};
std::vector<ShellCommand> ShellLog();
void ClearShellLog();
// Runs a command line (one or more lines) through the shell in a shell process of its
// own on the calling process's streams, and waits for it: the last command's return
// code, or -1 when the line could not be run.
long RunShellLine(const std::string &line);

// Alerts
unsigned long AlertCount();
ULONG LastAlert();

// Kernel identity and processor settings
void SetKernelVersion(UWORD version, UWORD revision);
void SetCPU(ULONG model, ULONG vectorUnit);

// Clock: real time, or virtual time that only moves when told to (or when every task
// waits and a timer is due, which then completes at once).
bool VirtualClock();
void SetVirtualClock(bool on);
void AdvanceClock(UQUAD micros);
UQUAD ClockMicros();              // microseconds since boot on the system clock

// Requesters: answered by a script, never by waiting (see core/responder.h). Answers are
// button numbers: 1, 2 ... from the left, 0 for the last button, -1 for a time-out.
struct RequesterRecord {
    std::string kind;   // "dos" for the timed DOS requester
    std::string title;
    std::string text;   // the body, formatted
    std::vector<std::string> buttons;
    LONG answer;
};
void QueueRequesterAnswers(const std::vector<LONG> &answers);
// Requesters that ask for a choice (asl's file, font and screen-mode requesters) take the
// next scripted choice of their kind ("file", "font", "screenmode"); with none left they
// are cancelled. Their log record's text lists the tags they were given.
struct RequesterChoice {
    bool accept = true;
    std::string drawer, file, pattern;
    std::vector<std::string> files;  // a multi-select answer (in the drawer)
    std::string fontName;
    UWORD fontSize = 0;
    UBYTE fontStyle = 0;
    ULONG displayID = 0, width = 0, height = 0;
    UWORD depth = 0;
    std::string text;                // what is typed into a text or number requester ("string")
};
void QueueRequesterChoices(const std::string &kind, const std::vector<RequesterChoice> &choices);
void ClearRequesterAnswers();                     // drops queued and environment answers and choices
std::vector<RequesterRecord> TakeRequesterLog();  // every requester since the last take

} // namespace tavro

#endif
