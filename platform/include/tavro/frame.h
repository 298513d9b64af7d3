#ifndef TAVRO_FRAME_H
#define TAVRO_FRAME_H
// The frame every loadable module is built on: the resident record the loader looks for,
// the creation tags, the "__library" (or "__device") manager interface with open
// counting and the delayed expunge, the "main" interface from the module's table of
// functions, and the 68k jump table. A module names its functions and records in a
// FrameSpecRecord and writes TAVRO_MODULE(record); nothing else of the frame is its own code.
// Its vectors come from the builders in <tavro/vectors.h>.
#include <interfaces/exec.h>
#include <proto/exec.h>
#include <tavro/vectors.h>
#include <stddef.h>

TAVRO_PACK_BEGIN
// Every module base starts with this record.
struct FrameBase {
    struct Library lib;              // +0
    BPTR segList;                    // +34 the loaded file, handed back by the final expunge
    struct SignalSemaphore sem;      // +38 serialises open, close and expunge
    const struct FrameSpecRecord *spec; // +84
};
TAVRO_PACK_END
TAVRO_OFFSET(FrameBase, segList, 34);
TAVRO_OFFSET(FrameBase, sem, 38);

// A library the module opens before its init and closes after its expunge. The base and
// the interface go into fields of the module's base (offsets, 0: not kept) or into the
// module's own variables (their addresses, NULL: not kept); at least one must be kept.
struct FrameDependency {
    const char *name;           // e.g. "dos.library"; NULL ends the list
    UWORD version;
    const char *interfaceName;  // e.g. "main"; NULL takes no interface
    ULONG interfaceVersion;
    size_t libraryAt;           // offsetof(ModuleBase, field) for the struct Library *
    size_t interfaceAt;         // offsetof(ModuleBase, field) for the interface pointer
    struct Library **libraryVar;
    void *interfaceVar;         // the address of the module's `SomeIFace *` variable
    ULONG alert;                // raised when the library is missing (0: none)
};

struct FrameSpecRecord {
    const char *name;          // node name, e.g. "sample.library"
    const char *versionText;   // "$VER: sample.library 1.3 (17.12.2026)"
    UWORD version;
    UWORD revision;
    ULONG baseSize;            // sizeof the module's base (starting with FrameBase)
    UBYTE type;                // NT_LIBRARY, NT_DEVICE or NT_RESOURCE
    BYTE priority;
    UBYTE residentFlags;       // RTF_* besides RTF_AUTOINIT | RTF_NATIVE (e.g. RTF_COLDSTART)
    const APTR *mainVector;    // slots from 0, ending with (APTR)-1; NULL for none
    const APTR *vector68k;     // trap cells of the 68k jump table from Open on, ending with (APTR)-1; NULL for none
    // Libraries opened before init, ending with an entry without name; NULL for none.
    // One that cannot be opened fails the load, with nothing left open.
    const FrameDependency *dependencies;
    // Optional steps, each given the base:
    BOOL (*init)(struct FrameBase *);      // after the record is filled; FALSE fails the load
    void (*expunge)(struct FrameBase *);   // before the base is deleted
    BOOL (*open)(struct FrameBase *);      // each open, under the base semaphore; FALSE refuses it
    void (*close)(struct FrameBase *);     // each close, under the base semaphore
    // Devices: open sets io_Error (0 = opened) and may set io_Unit.
    void (*devOpen)(struct FrameBase *, struct IORequest *, ULONG unit, ULONG flags);
    void (*devClose)(struct FrameBase *, struct IORequest *);
    void (*beginIO)(struct FrameBase *, struct IORequest *);
    LONG (*abortIO)(struct FrameBase *, struct IORequest *);
    // The node's ID string when it is not the version text itself (NULL: the version text).
    const char *idString;
    // A module that stays loaded once it is: its expunge always answers 0.
    bool neverExpunge;
    // The manager's Obtain and Release answer the count as it was before the change
    // (otherwise the new count).
    bool managerCountsBefore;
    // A second resident record of the module file, started at boot after this one by its
    // own priority (the resident's end-skip leads to it); NULL for none.
    const struct Resident *nextResident;
    // Asked before an expunge with no opener left: FALSE delays it (as an open would), for
    // a module whose code is still in use (objects of its class). NULL: always.
    BOOL (*mayExpunge)(struct FrameBase *);
};

namespace tavro::frame {

struct Library *Init(struct Library *base, BPTR segList, struct ExecIFace *exec, const FrameSpecRecord *spec);
const APTR *ManagerVector(UBYTE type, bool countsBefore = false);
// Opens a module's dependencies (a list ending with an entry without name) for `base`;
// when one is missing, says so for `module`, closes the others and answers false.
bool OpenDependencies(struct Library *base, const char *module, const FrameDependency *deps);
// Closes them again, last first.
void CloseDependencies(struct Library *base, const FrameDependency *deps);
// The "main" interface the kernel keeps for a library base (no reference counted).
inline struct Interface *MainOfLibrary(struct Library *lib) {
    return *reinterpret_cast<struct Interface **>(reinterpret_cast<char *>(lib) + lib->lib_PosSize +
                                                  LIB_PRIVATE_MAIN_OFFSET);
}

// What a module file answers when it is run as a program: `text` (and a line break) on
// the program's output when given, then `result`.
LONG AnswerRun(struct ExecIFace *exec, const char *text, LONG result);

} // namespace tavro::frame

// A module file that answers being run as a program (the file holds no program).
#define TAVRO_MODULE_RUN_ANSWER(text, result)                                                  \
    extern "C" TAVRO_EXPORT LONG __tavro_program(STRPTR, LONG, struct ExecIFace *exec) {       \
        return tavro::frame::AnswerRun(exec, text, result);                                    \
    }

// The module's kernel interface, its creation tags and its exported resident record.
#define TAVRO_MODULE(spec)                                                                                  \
    struct ExecIFace *IExec = nullptr;                                                                      \
    struct ExecBase *SysBase = nullptr;                                                                     \
    static struct Library *tavro_LibInit(struct Library *base, BPTR seg, struct ExecIFace *exec) {         \
        IExec = exec;                                                                                       \
        SysBase = reinterpret_cast<struct ExecBase *>(exec->Data.LibBase);                                  \
        return tavro::frame::Init(base, seg, exec, &(spec));                                                \
    }                                                                                                       \
    static const struct TagItem tavro_ManagerTags[] = {                                                     \
        {MIT_Name, reinterpret_cast<ULONG>((spec).type == NT_DEVICE ? "__device" : "__library")},           \
        {MIT_VectorTable, reinterpret_cast<ULONG>(tavro::frame::ManagerVector((spec).type, (spec).managerCountsBefore))},               \
        {MIT_Version, 1},                                                                                   \
        {TAG_DONE, 0}};                                                                                     \
    static const struct TagItem tavro_MainTags[] = {{MIT_Name, reinterpret_cast<ULONG>("main")},            \
                                                    {MIT_VectorTable, reinterpret_cast<ULONG>((spec).mainVector)}, \
                                                    {MIT_Version, 1},                                       \
                                                    {TAG_DONE, 0}};                                         \
    static const APTR tavro_Interfaces[] = {const_cast<TagItem *>(tavro_ManagerTags),                       \
                                            (spec).mainVector ? const_cast<TagItem *>(tavro_MainTags) : nullptr, \
                                            nullptr};                                                       \
    static const struct TagItem tavro_CreateTags[] = {                                                      \
        {CLT_DataSize, (spec).baseSize},                                                                    \
        {CLT_InitFunc, reinterpret_cast<ULONG>(tavro_LibInit)},                                             \
        {CLT_Interfaces, reinterpret_cast<ULONG>(tavro_Interfaces)},                                        \
        {(spec).vector68k ? CLT_Vector68K : TAG_IGNORE, reinterpret_cast<ULONG>((spec).vector68k)},         \
        {TAG_DONE, 0}};                                                                                     \
    extern "C" TAVRO_EXPORT const struct Resident __tavro_resident;                                         \
    const struct Resident __tavro_resident = {                                                              \
        RTC_MATCHWORD,                                                                                      \
        const_cast<struct Resident *>(&__tavro_resident),                                                   \
        const_cast<struct Resident *>((spec).nextResident ? (spec).nextResident : &__tavro_resident + 1),  \
        UBYTE(RTF_AUTOINIT | RTF_NATIVE | (spec).residentFlags),                                            \
        UBYTE((spec).version),                                                                              \
        (spec).type,                                                                                        \
        (spec).priority,                                                                                    \
        const_cast<char *>((spec).name),                                                                    \
        const_cast<char *>((spec).idString ? (spec).idString : (spec).versionText + 6),                      \
        const_cast<struct TagItem *>(tavro_CreateTags)}

#endif
