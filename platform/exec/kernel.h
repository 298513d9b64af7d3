#ifndef TAVRO_EXEC_KERNEL_H
#define TAVRO_EXEC_KERNEL_H
// What the kernel's parts share among themselves. Not seen by modules.
#include <interfaces/exec.h>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <pthread.h>

namespace tavro {

extern struct ExecBase *gSysBase;
extern struct ExecIFace *gIExec;

// Kernel bookkeeping kept in front of every task record the kernel makes.
struct TaskPrivate {
    std::condition_variable cv;   // the task's thread sleeps here while another runs
    pthread_t thread{};
    bool started = false;
    bool removed = false;
    APTR entry = nullptr;
    ULONG params[8] = {};
    APTR finalCode = nullptr;
    ULONG uniqueId = 0;
    char *nameCopy = nullptr;     // the kernel's copy of the task name
    ULONG recordSize = 0;
    void *guardedMapping = nullptr; // a plain task's record and the barred page behind it
    size_t guardedSize = 0;
    APTR extension = nullptr;     // free for platform libraries (dos keeps its process data here)
    void (*launch)(struct Task *) = nullptr; // runs the entry; dos wraps processes with it
    struct Task *task = nullptr;
    int holds = 0;                // holders that still read the record after the task ended
    bool threadDone = false;      // the host thread has left the record for good
    bool inHostCall = false;      // in a blocking host call, without the processor
    ULONG hostBreakMask = 0;      // signals that cut the host call short
    void (*hostBreak)(void *) = nullptr;
    void *hostBreakData = nullptr;
};
TaskPrivate *PrivateOf(struct Task *task);

// The scheduler's lock guards scheduler state only; the "processor" is the token held by
// the running task (gSysBase->ThisTask) or by interrupt context.
extern std::mutex gSchedLock;

// Makes a task record of recordSize bytes (>= sizeof(Task)) with a host thread that runs
// launch(task) once scheduled; dos uses it for processes. The task is ready on return.
struct Task *NewTask(CONST_STRPTR name, LONG pri, APTR entry, ULONG stackSize, const struct TagItem *tags,
                     ULONG recordSize, UBYTE nodeType, void (*launch)(struct Task *));
// The calling host thread becomes the first task (at boot).
struct Task *MakeBootTask(const char *name);
// Runs the task's entry with its start parameters (the default launch).
void RunTaskEntry(struct Task *task);
// Ends the calling task at once (its entry does not return).
[[noreturn]] void EndCurrentTask();
// A task record is freed once its task has ended, its thread is gone and no hold is left.
void HoldTaskRecord(struct Task *task);
void ReleaseTaskRecord(struct Task *task);
// dos installs this: called for a task that ends without its launch coming back (deleted
// by another task, or ending itself inside its code), with the processor held, while its
// record is still there, so that a process's end is told to those who wait for it.
extern void (*gTaskAbandoned)(struct Task *task);
// Signals the task of that ID (GetTaskID) if it is still there; for work that may outlive
// the task that scheduled it, such as a clock event that ends a sleep. Signal itself
// ignores a task whose record has gone, but a record can meanwhile serve a newer task.
void SignalTaskOfID(struct Task *task, ULONG id, ULONG mask);

// The running task's Forbid and Disable nesting, the bytes and what lies beyond them:
// taken when a contained run starts and put back when it is cut short.
struct NestingState {
    BYTE forbid, disable;
    ULONG forbidsBeyond, disablesBeyond;
};
NestingState SaveNesting();
void RestoreNesting(const NestingState &n);

// Interrupt context: work that must run with the processor held and interrupts off.
// From the running task it runs at once (or after Enable when disabled); from any other
// host thread it runs as soon as the processor is free or at the running task's next
// kernel call.
void PostInterrupt(std::function<void()> work);
bool InInterrupt();
// Runs pending interrupt work if interrupts are enabled; called at kernel entry points.
void ServicePendingInterrupts();

// Timed sleeps of this thread and the threads it starts end as close to their time as the
// host can (timer_slack.cpp).
void TightenTimerSlack();

// The clock installs this: when every task waits, virtual time jumps to the next event.
// Returns true when it fired something.
extern bool (*gIdleAdvance)();

// Memory
void InstallMemoryMethods(struct ExecIFace *);
void InstallListMethods(struct ExecIFace *);
void InstallTaskMethods(struct ExecIFace *);
void InstallPortMethods(struct ExecIFace *);
void InstallSemaphoreMethods(struct ExecIFace *);
void InstallInterruptMethods(struct ExecIFace *);
void InstallLibraryMethods(struct ExecIFace *);
void InstallDeviceMethods(struct ExecIFace *);
void InstallResidentMethods(struct ExecIFace *);
void InstallEmulationMethods(struct ExecIFace *);
// Whether 68k code at code can run: a trap cell into native code always can, real
// 68k instructions only with an emulator installed or the JIT library at hand.
bool Can68kCodeRun(const void *code);
void InstallDebugMethods(struct ExecIFace *);
void InstallSysObjectMethods(struct ExecIFace *);
void InstallFormatMethods(struct ExecIFace *);   // RawDoFmt, SNPrintfVec

// Mutex objects (ASOT_MUTEX), for AllocSysObject.
APTR NewMutexObject(bool recursive);
void DeleteMutexObject(APTR mutex);

// Host-side allocation for kernel records (same checker as AllocVec, no interface hop).
APTR KernelAlloc(ULONG size, ULONG flags);
void KernelFree(APTR p);
char *KernelStrDup(CONST_STRPTR s);

// Debug output, formatted by the host's printf (internal diagnostics only).
void KernelLog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void DebugWrite(const char *text, size_t len);
// Opens the log TAVRO_DEBUG names (a target that cannot be written is reported on stderr).
void OpenDebugLog();
void ReportMemoryError(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Libraries
struct Library *CreateLibraryFromTags(const struct TagItem *tags, BPTR segList);
struct Interface *FindInterfaceOf(struct Library *lib, CONST_STRPTR name);
void UnloadSegment(BPTR segList);
// The hunks of a 68k module's segment list (0 for a host object's).
BPTR HunksOf(BPTR segList);
// Finds and loads the module file for a library/device name; returns its resident or NULL.
struct Resident *LoadModule(CONST_STRPTR name, const char *defaultVolume, BPTR *segList);

// The library, device or resource of that node name in list, or else the one load()
// makes. One task at a time loads a name; another asking for it meanwhile waits until
// that is done and looks again. Returns inside Forbid (the caller Permits), NULL when
// there is none.
struct Library *FindOrLoadModule(struct List *list, const char *name, const std::function<struct Library *()> &load);
// A platform library, device or resource built into libtavro, made on first use.
struct Library *OpenBuiltin(const char *name);
// A 68k jump table's entries (the list ends with (APTR)-1), the bytes they take below a
// base, and writing them there (JMP abs.l to each trap cell).
ULONG Count68kEntries(const APTR *vec68k);
ULONG Jump68kTableBytes(ULONG count);
void Build68kTable(struct Library *lib, const APTR *vec68k, ULONG count);
// A resident module of that name and kind, started again after an expunge (or NULL).
struct Library *StartResident(const char *name, UBYTE type);
// Runs a library's or device's expunge and unloads its module when it hands it back.
bool ExpungeLibrary(struct Library *lib); // true when it went

// Platform libraries built into libtavro register a creator here so OpenLibrary finds
// them by name before searching for a module file.
void RegisterBuiltinLibrary(const char *name, struct Library *(*create)());
// utility.library, built into libtavro; registered at boot.
void RegisterUtilityLibrary();
// dos.library, built into libtavro; registered at boot.
void RegisterDosLibrary();
// timer.device, built into libtavro; made at boot, so it is in the device list from the start.
void RegisterTimerDevice();
void RegisterNVRAMResource();
// The keyboard controllers' resources (ps2, psc, ciaa: there when their chip is) and
// gameport.device, built into libtavro; registered at boot.
void RegisterPS2Resource();
void RegisterPSCResource();
void RegisterCIAAResource();
void RegisterGamePortDevice();
// FileSystem.resource, empty at boot; added to the resource list at boot.
void AddFileSystemResource();
// battclock.resource and timezone.library, built into libtavro; registered at boot.
void RegisterBattClockResource();
void RegisterTimezoneLibrary();
void RegisterNewlibLibrary();
// graphics.library, built into libtavro; registered at boot.
void RegisterGraphicsLibrary();
// layers.library, built into libtavro; registered at boot.
void RegisterLayersLibrary();
// diskfont.library, built into libtavro; registered at boot.
void RegisterDiskfontLibrary();
void RegisterOmbraAPILibrary();
// expansion.library (machine query and the PCI bus), built into libtavro; registered at boot.
void RegisterExpansionLibrary();
// intuition.library (the window system), built into libtavro; registered at boot.
void RegisterIntuitionLibrary();
// gadtools.library, built into libtavro; registered at boot.
void RegisterGadToolsLibrary();
// input.device (the input task and its handler chain), keymap.library, commodities.library
// and clipboard.device, built into libtavro; registered at boot.
void RegisterInputDevice();
void RegisterKeymapLibrary();
void RegisterCommoditiesLibrary();
void RegisterClipboardDevice();
// The kernel base's "mmu" and "debug" interfaces; added at boot, after its "main" one.
void InstallMMUAndDebugInterfaces();
// locale.library and iffparse.library, built into libtavro; registered at boot.
void RegisterLocaleLibrary();
void RegisterIffparseLibrary();

} // namespace tavro

#endif
