#ifndef TAVRO_FRAME_H
#define TAVRO_FRAME_H
// The frame every loadable module is built on: the resident record the loader looks for,
// the creation tags, the "__library" (or "__device") manager interface with open
// counting and the delayed expunge, the "main" interface from the module's table of
// functions, and the 68k jump table. A module names its functions and records in a
// ModuleSpec and writes TAVRO_MODULE(spec); nothing else of the frame is its own code.
#include <interfaces/exec.h>
#include <proto/exec.h>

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
};

namespace tavro::frame {

struct Library *Init(struct Library *base, BPTR segList, struct ExecIFace *exec, const FrameSpecRecord *spec);
const APTR *ManagerVector(UBYTE type, bool countsBefore = false);
// Standard first slots of a "main" interface that does no counting ...
ULONG MainObtain(struct Interface *self);
ULONG MainRelease(struct Interface *self);
// ... and of one that counts its references (returning the new count).
ULONG CountedObtain(struct Interface *self);
ULONG CountedRelease(struct Interface *self);
// The frame's own 68k trap cells for Open, Close, Expunge and the reserved entry.
extern const struct TrapCell68k Trap68kOpen, Trap68kClose, Trap68kExpunge, Trap68kReserved;
// The "main" interface the kernel keeps for a library base (no reference counted).
inline struct Interface *MainOfLibrary(struct Library *lib) {
    return *reinterpret_cast<struct Interface **>(reinterpret_cast<char *>(lib) + lib->lib_PosSize +
                                                  LIB_PRIVATE_MAIN_OFFSET);
}
// The module base behind a 68k register frame (A6) and its main interface.
inline struct Interface *MainOf68k(struct Regs68k *regs) {
    auto *lib = reinterpret_cast<struct Library *>(regs->a[6]);
    return *reinterpret_cast<struct Interface **>(reinterpret_cast<char *>(lib) + lib->lib_PosSize +
                                                  LIB_PRIVATE_MAIN_OFFSET);
}

} // namespace tavro::frame

#define TAVRO_FRAME_STD_MAIN_SLOTS \
    reinterpret_cast<APTR>(tavro::frame::MainObtain), reinterpret_cast<APTR>(tavro::frame::MainRelease), nullptr, nullptr
#define TAVRO_FRAME_COUNTED_MAIN_SLOTS \
    reinterpret_cast<APTR>(tavro::frame::CountedObtain), reinterpret_cast<APTR>(tavro::frame::CountedRelease), nullptr, nullptr
#define TAVRO_FRAME_STD_68K_CELLS \
    const_cast<TrapCell68k *>(&tavro::frame::Trap68kOpen), const_cast<TrapCell68k *>(&tavro::frame::Trap68kClose), \
        const_cast<TrapCell68k *>(&tavro::frame::Trap68kExpunge), const_cast<TrapCell68k *>(&tavro::frame::Trap68kReserved)

// A 68k trap cell leading to a native trampoline ULONG fn(struct Regs68k *).
#define TAVRO_TRAP68K(cell, kind, trampoline) \
    static const struct TrapCell68k cell = {TRAPINST_68K, (kind), reinterpret_cast<APTR>(trampoline)}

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
        const_cast<struct Resident *>(&__tavro_resident + 1),                                               \
        UBYTE(RTF_AUTOINIT | RTF_NATIVE | (spec).residentFlags),                                            \
        UBYTE((spec).version),                                                                              \
        (spec).type,                                                                                        \
        (spec).priority,                                                                                    \
        const_cast<char *>((spec).name),                                                                    \
        const_cast<char *>((spec).versionText + 6),                                                         \
        const_cast<struct TagItem *>(tavro_CreateTags)}

#endif
