// Segment lists: hunk executables loaded into hunks of memory (the size longword and the
// BPTR link in front of each), programs of ours (ELF objects) as a one-hunk list that
// carries the loaded object, running a list, the resident-segment list, and the
// segment-notification hook in the library base that is told of every load and unload.
#include "process_private.h"
#include "hunk.h"
#include "../../core/charcase.h"
#include "../../core/paths.h"
#include "../../exec/kernel.h"
#include "../../exec/modules/module_file.h"
#include "../../emul68k/jit_emulation.h"
#include "../../emul68k/library68k.h"
#include <tavro/host.h>
#include <tavro/program.h>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavro::dos {
namespace {

// A program of ours loaded as an object.
struct ElfLoad {
    void *handle = nullptr;
    ProgramEntry entry = nullptr;
    dev_t device = 0;
    ino_t inode = 0;
};

// Every segment list dos made, so that freeing one it did not make is refused.
struct SegRecord {
    bool elf = false;
    ElfLoad load;
};
std::mutex gSegLock;
std::map<BPTR, SegRecord> gSegments;

// ---- the hook ----------------------------------------------------------------------

void TellHook(ULONG message, BPTR segList, CONST_STRPTR name, bool native) {
    // The 68k emulation's JIT installs the hook when it opens: a 68k program's hunks
    // must reach it, so it is opened before the first one is reported.
    if (message == DOSHOOK_SEGLOADED && !native) Prepare68kEmulation();
    Hook *hook = gDOSBase ? gDOSBase->dl_SegmentHook : nullptr;
    if (!hook || !hook->h_Entry) return;
    SegmentHookObject object{};
    object.sho_SegList = segList;
    object.sho_Name = name;
    object.sho_Flags = native ? -1 : 0;
    hook->h_Entry(hook, &object, reinterpret_cast<APTR>(message));
}

// ---- hunk lists --------------------------------------------------------------------

ULONG *BlockOf(BPTR link) { return static_cast<ULONG *>(BADDR(link)) - 1; }

void FreeHunks(BPTR segList) {
    while (segList) {
        ULONG *block = BlockOf(segList);
        segList = BPTR(block[1]);
        gIExec->FreeVec(block);
    }
}

// Each hunk gets a block: its size in bytes (block included), the link to the next
// hunk's link word, then the hunk's memory.
BPTR BuildHunks(const std::vector<LoadedHunk> &hunks) {
    std::vector<ULONG *> blocks;
    for (const LoadedHunk &h : hunks) {
        auto *block = static_cast<ULONG *>(gIExec->AllocVec(h.bytes + 8, MEMF_CLEAR | MEMF_PUBLIC));
        if (!block) {
            for (ULONG *b : blocks) gIExec->FreeVec(b);
            gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
            return 0;
        }
        block[0] = h.bytes + 8;
        if (!h.data.empty()) memcpy(block + 2, h.data.data(), h.data.size());
        if (!blocks.empty()) blocks.back()[1] = ULONG(MKBADDR(block + 1));
        blocks.push_back(block);
    }
    for (size_t i = 0; i < hunks.size(); i++) {
        auto *memory = reinterpret_cast<UBYTE *>(blocks[i] + 2);
        for (const HunkRelocation &r : hunks[i].relocations) {
            ULONG value;
            memcpy(&value, memory + r.offset, 4);
            value += reinterpret_cast<ULONG>(blocks[r.target] + 2);
            memcpy(memory + r.offset, &value, 4);
        }
    }
    return blocks.empty() ? 0 : MKBADDR(blocks.front() + 1);
}

BPTR LoadHunkBytes(const std::vector<UBYTE> &bytes) {
    std::vector<LoadedHunk> hunks;
    switch (ParseHunkFile(bytes.data(), bytes.size(), hunks)) {
    case HunkStatus::Ok: break;
    case HunkStatus::NotObject: gIDOS->SetIoErr(ERROR_FILE_NOT_OBJECT); return 0;
    case HunkStatus::Damaged: gIDOS->SetIoErr(ERROR_BAD_HUNK); return 0;
    }
    if (hunks.empty()) {
        gIDOS->SetIoErr(ERROR_BAD_HUNK);
        return 0;
    }
    BPTR seg = BuildHunks(hunks);
    if (seg) {
        std::lock_guard<std::mutex> g(gSegLock);
        gSegments[seg] = SegRecord{};
    }
    // The kernel tells 68k code from native code by these ranges.
    for (BPTR link = seg; link; link = BPTR(BlockOf(link)[1])) Note68kCode(BlockOf(link) + 2, BlockOf(link)[0] - 8);
    return seg;
}

// ---- programs of ours --------------------------------------------------------------

std::string HostFileOf(CONST_STRPTR name) {
    LONG error = 0;
    std::string path = HostPathOfName(name, &error);
    return path.empty() ? ResolvePath(name) : path;
}

bool AlreadyLoaded(dev_t device, ino_t inode) {
    std::lock_guard<std::mutex> g(gSegLock);
    for (auto &[seg, rec] : gSegments)
        if (rec.elf && rec.load.device == device && rec.load.inode == inode) return true;
    return false;
}

// A second load of a program that is loaded already is made from a copy of its file,
// so that each run has data of its own. The copy goes as soon as it is loaded.
void *OpenObject(const std::string &hostPath, dev_t device, ino_t inode, LONG *error) {
    if (!AlreadyLoaded(device, inode)) return OpenModuleFile(hostPath, error);
    static ULONG counter = 0;
    std::string scratch = HostPath("T:");
    if (scratch.empty()) scratch = "/tmp";
    size_t slash = hostPath.find_last_of('/');
    std::string copy = scratch + "/.run" + std::to_string(__atomic_add_fetch(&counter, 1, __ATOMIC_SEQ_CST)) + "-" +
                       std::to_string(getpid()) + "-" + hostPath.substr(slash == std::string::npos ? 0 : slash + 1);
    int in = open(hostPath.c_str(), O_RDONLY);
    int out = in >= 0 ? open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0700) : -1;
    bool ok = in >= 0 && out >= 0;
    char buf[65536];
    ssize_t n;
    while (ok && (n = read(in, buf, sizeof buf)) > 0) ok = write(out, buf, size_t(n)) == n;
    if (in >= 0) close(in);
    if (out >= 0 && close(out) != 0) ok = false;
    *error = ERROR_NO_FREE_STORE;
    void *handle = ok ? OpenModuleFile(copy, error) : nullptr;
    unlink(copy.c_str());
    return handle;
}

BPTR LoadObject(CONST_STRPTR name) {
    std::string hostPath = HostFileOf(name);
    struct stat st;
    if (hostPath.empty() || stat(hostPath.c_str(), &st) != 0) {
        gIDOS->SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return 0;
    }
    LONG error = ERROR_FILE_NOT_OBJECT;
    void *handle = OpenObject(hostPath, st.st_dev, st.st_ino, &error);
    if (!handle) {
        gIDOS->SetIoErr(error);
        return 0;
    }
    // One hunk that holds nothing but marks the object: walkers see a proper list.
    auto *block = static_cast<ULONG *>(gIExec->AllocVec(16, MEMF_CLEAR | MEMF_PUBLIC));
    if (!block) {
        dlclose(handle);
        gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
        return 0;
    }
    block[0] = 16;
    BPTR seg = MKBADDR(block + 1);
    SegRecord rec;
    rec.elf = true;
    rec.load.handle = handle;
    rec.load.entry = reinterpret_cast<ProgramEntry>(dlsym(handle, TAVRO_PROGRAM_SYMBOL));
    rec.load.device = st.st_dev;
    rec.load.inode = st.st_ino;
    std::lock_guard<std::mutex> g(gSegLock);
    gSegments[seg] = rec;
    return seg;
}

// ---- loading and unloading ---------------------------------------------------------

bool ReadAll(BPTR fh, std::vector<UBYTE> &out, LONG (*readFn)(BPTR, APTR, LONG, DosLibrary *)) {
    out.clear();
    UBYTE chunk[4096];
    for (;;) {
        LONG n = readFn ? readFn(fh, chunk, sizeof chunk, gDOSBase) : gIDOS->Read(fh, chunk, sizeof chunk);
        if (n < 0) return false;
        if (n == 0) return true;
        if (out.size() + size_t(n) > kHunkMaxBytes + 4096) {
            gIDOS->SetIoErr(ERROR_OBJECT_TOO_LARGE);
            return false;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
}

BPTR Load(CONST_STRPTR name) {
    if (!name) {
        gIDOS->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return 0;
    }
    BPTR fh = gIDOS->Open(name, MODE_OLDFILE);
    if (!fh) return 0;
    UBYTE head[4] = {};
    LONG got = gIDOS->Read(fh, head, 4);
    BPTR seg = 0;
    bool native = false;
    if (got == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') {
        gIDOS->Close(fh);
        native = true;
        seg = LoadObject(name);
    } else if (got == 4 && LooksLikeHunkFile(head, 4)) {
        std::vector<UBYTE> bytes(head, head + 4), rest;
        bool ok = ReadAll(fh, rest, nullptr);
        LONG readError = ok ? 0 : gIDOS->IoErr();
        gIDOS->Close(fh);
        if (!ok) {
            gIDOS->SetIoErr(readError);
            return 0;
        }
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        seg = LoadHunkBytes(bytes);
    } else {
        gIDOS->Close(fh);
        gIDOS->SetIoErr(ERROR_FILE_NOT_OBJECT);
        return 0;
    }
    if (seg) TellHook(DOSHOOK_SEGLOADED, seg, name, native);
    return seg;
}

BPTR LoadSeg(DOSIFace *, CONST_STRPTR name) { return Load(name); }
BPTR LoadSegFile(DOSIFace *, CONST_STRPTR name) { return Load(name); }
BPTR NewLoadSeg(DOSIFace *, CONST_STRPTR name, const TagItem *) { return Load(name); }
BPTR NewLoadSegTagList(DOSIFace *, CONST_STRPTR name, const TagItem *) { return Load(name); }
BPTR NewLoadSegTags(DOSIFace *, CONST_STRPTR name, ...) { return Load(name); }

// A hunk executable read from an open file. A read function may stand in for Read
// (native: read(fh, buffer, length, dos base)); memory always comes from the kernel's
// allocator, so the list is freed like any other. Overlay tables are not supported.
BPTR InternalLoadSeg(DOSIFace *, BPTR fh, BPTR table, LONG *functions) {
    if (table) {
        gIDOS->SetIoErr(ERROR_NOT_IMPLEMENTED);
        return 0;
    }
    auto readFn = functions ? reinterpret_cast<LONG (*)(BPTR, APTR, LONG, DosLibrary *)>(functions[0]) : nullptr;
    std::vector<UBYTE> bytes;
    if (!ReadAll(fh, bytes, readFn)) return 0;
    BPTR seg = LoadHunkBytes(bytes);
    if (seg) TellHook(DOSHOOK_SEGLOADED, seg, nullptr, false);
    return seg;
}

LONG Unload(BPTR segList) {
    if (!segList) return DOSTRUE;
    SegRecord rec;
    {
        std::lock_guard<std::mutex> g(gSegLock);
        auto it = gSegments.find(segList);
        if (it == gSegments.end()) {
            KernelLog("dos: UnLoadSeg of a segment list dos did not make (%08lx)\n", (unsigned long)segList);
            gIDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
            return DOSFALSE;
        }
        rec = it->second;
        gSegments.erase(it);
    }
    TellHook(DOSHOOK_SEGUNLOADING, segList, nullptr, rec.elf);
    if (rec.elf && rec.load.handle) dlclose(rec.load.handle);
    if (!rec.elf)
        for (BPTR link = segList; link; link = BPTR(BlockOf(link)[1])) Forget68kCode(BlockOf(link) + 2);
    FreeHunks(segList);
    return DOSTRUE;
}

LONG UnLoadSeg(DOSIFace *, BPTR segList) { return Unload(segList); }
LONG InternalUnLoadSeg(DOSIFace *, BPTR segList, APTR) { return Unload(segList); }

// What an empty segment list runs: nothing, successfully.
LONG EmptyCommand(STRPTR, LONG, ExecIFace *) { return RETURN_OK; }

// A segment list of one hunk holding a copy of the given bytes (zeroes when there are
// none); the entry, when given, is what RunCommand calls. One made of nothing at all is
// a command that does nothing (a loader that refuses a file hands it out instead).
BPTR CreateSegList(DOSIFace *, APTR data, ULONG length, APTR entry, ULONG) {
    if (!data && length == 0 && !entry) entry = reinterpret_cast<APTR>(EmptyCommand);
    if (length > kHunkMaxBytes) {
        gIDOS->SetIoErr(ERROR_OBJECT_TOO_LARGE);
        return 0;
    }
    std::vector<LoadedHunk> hunks(1);
    hunks[0].type = HUNK_CODE;
    hunks[0].bytes = (length + 3) & ~3UL;
    if (data) hunks[0].data.assign(static_cast<UBYTE *>(data), static_cast<UBYTE *>(data) + length);
    BPTR seg = BuildHunks(hunks);
    if (!seg) return 0;
    SegRecord rec;
    if (entry) {
        rec.elf = true; // native code: nothing for a 68k translator
        rec.load.entry = reinterpret_cast<ProgramEntry>(entry);
    }
    std::lock_guard<std::mutex> g(gSegLock);
    gSegments[seg] = rec;
    return seg;
}

LONG RunCommand(DOSIFace *, BPTR segList, ULONG stackSize, CONST_STRPTR args, ULONG length) {
    Process *pr = CurrentProcess();
    STRPTR saved = pr ? pr->pr_Arguments : nullptr;
    if (pr) pr->pr_Arguments = const_cast<STRPTR>(args);
    auto *cli = pr ? static_cast<CommandLineInterface *>(BADDR(pr->pr_CLI)) : nullptr;
    BPTR savedModule = cli ? cli->cli_Module : 0;
    if (cli) cli->cli_Module = segList;
    bool ran = false;
    LONG rc = -1;
    if (const size_t hostStack = CommandStackBytes(stackSize)) {
        rc = RunSegmentList(segList, args, LONG(length), hostStack, &ran);
    } else {
        gIDOS->SetIoErr(ERROR_NO_FREE_STORE); // no such stack can be given
    }
    if (cli) {
        cli->cli_Module = savedModule;
        cli->cli_ReturnCode = rc;
    }
    if (pr) pr->pr_Arguments = saved;
    return ran ? rc : -1;
}

// ---- resident segments -------------------------------------------------------------

SignalSemaphore gResidentLock;
bool gResidentReady = false;

SignalSemaphore *ResidentLock() {
    gIExec->Forbid();
    if (!gResidentReady) {
        gIExec->InitSemaphore(&gResidentLock);
        gResidentReady = true;
        if (gDOSBase) gDOSBase->dl_ResidentLock = &gResidentLock;
    }
    gIExec->Permit();
    return &gResidentLock;
}

Segment *SegmentOf(BPTR b) { return static_cast<Segment *>(BADDR(b)); }

bool NameIs(const Segment *s, CONST_STRPTR name) {
    size_t n = strlen(name);
    return s->seg_Name[0] == n && Latin1Compare(reinterpret_cast<const char *>(s->seg_Name + 1), name, LONG(n)) == 0;
}

// Adds a command kept loaded; type is CMD_SYSTEM, CMD_INTERNAL or 0 for a user's command.
LONG AddSegment(DOSIFace *, CONST_STRPTR name, BPTR seg, LONG type) {
    if (!name || !*name || strlen(name) > 255) {
        gIDOS->SetIoErr(ERROR_INVALID_COMPONENT_NAME);
        return DOSFALSE;
    }
    size_t n = strlen(name);
    auto *s = static_cast<Segment *>(gIExec->AllocVec(ULONG(sizeof(Segment) + n + 1), MEMF_CLEAR | MEMF_PUBLIC));
    if (!s) {
        gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
        return DOSFALSE;
    }
    s->seg_UC = type < 0 ? type : 0;
    s->seg_Seg = seg;
    s->seg_Name[0] = UBYTE(n);
    memcpy(s->seg_Name + 1, name, n);
    SignalSemaphore *lock = ResidentLock();
    gIExec->ObtainSemaphore(lock);
    s->seg_Next = gDOSBase->dl_ResidentSegments;
    gDOSBase->dl_ResidentSegments = MKBADDR(s);
    gIExec->ReleaseSemaphore(lock);
    return DOSTRUE;
}

// The next entry of that name after start (from the first when start is NULL): system
// ones (use count below 0) when system is set, users' ones otherwise.
Segment *FindSegment(DOSIFace *, CONST_STRPTR name, const Segment *start, LONG system) {
    if (!name) return nullptr;
    SignalSemaphore *lock = ResidentLock();
    gIExec->ObtainSemaphoreShared(lock);
    BPTR b = start ? start->seg_Next : gDOSBase->dl_ResidentSegments;
    Segment *found = nullptr;
    for (; b && !found; b = SegmentOf(b)->seg_Next) {
        Segment *s = SegmentOf(b);
        if (NameIs(s, name) && ((s->seg_UC < 0) == (system != 0))) found = s;
    }
    gIExec->ReleaseSemaphore(lock);
    return found;
}

// Removes a user's entry nobody uses; system entries and ones in use stay.
LONG RemSegment(DOSIFace *, Segment *seg) {
    if (!seg) return DOSFALSE;
    SignalSemaphore *lock = ResidentLock();
    gIExec->ObtainSemaphore(lock);
    LONG result = DOSFALSE;
    if (seg->seg_UC != 0) {
        gIDOS->SetIoErr(ERROR_OBJECT_IN_USE);
    } else {
        for (BPTR *link = &gDOSBase->dl_ResidentSegments; *link; link = &SegmentOf(*link)->seg_Next) {
            if (SegmentOf(*link) != seg) continue;
            *link = seg->seg_Next;
            result = DOSTRUE;
            break;
        }
        if (!result) gIDOS->SetIoErr(ERROR_OBJECT_NOT_FOUND);
    }
    gIExec->ReleaseSemaphore(lock);
    if (result) gIExec->FreeVec(seg);
    return result;
}

} // namespace

namespace {

// What one run of a segment list needs on its own stack.
struct SegmentRun {
    ProgramEntry entry = nullptr; // a program of ours; else 68k code
    APTR code = nullptr;
    STRPTR args = nullptr;
    LONG length = 0;
    LONG result = RETURN_FAIL;
};

void RunSegmentBody(void *data) {
    auto *run = static_cast<SegmentRun *>(data);
    if (run->entry) {
        run->result = run->entry(run->args, run->length, gIExec);
        return;
    }
    // 68k code: D0 and A0 carry the argument line.
    run->result = LONG(gIExec->EmulateTags(run->code, ET_RegisterD0, ULONG(run->length), ET_RegisterA0,
                                           reinterpret_cast<ULONG>(run->args), TAG_DONE));
}

std::string BstrText(BSTR b) {
    const auto *p = static_cast<const UBYTE *>(BADDR(b));
    return p ? std::string(reinterpret_cast<const char *>(p + 1), p[0]) : std::string();
}

} // namespace

thread_local unsigned tFaultedRuns = 0;

unsigned FaultedRunsOnThisThread() { return tFaultedRuns; }

void ReportProgramFault(const ContainedEnd &end) {
    tFaultedRuns++;
    Process *pr = CurrentProcess();
    Task *self = gIExec->FindTask(nullptr);
    const std::string task = self && self->tc_Node.ln_Name ? self->tc_Node.ln_Name : "";
    auto *cli = pr ? static_cast<CommandLineInterface *>(BADDR(pr->pr_CLI)) : nullptr;
    const std::string command = cli ? BstrText(cli->cli_CommandName) : std::string();
    const std::string who = command.empty() ? "\"" + task + "\"" : "\"" + command + "\" in \"" + task + "\"";
    BPTR console = pr ? (pr->pr_CES ? pr->pr_CES : pr->pr_COS) : 0;
    ReportFault(end, who, console);
}

LONG RunSegmentList(BPTR segList, CONST_STRPTR args, LONG length, size_t hostStackBytes, bool *ran) {
    *ran = false;
    if (!segList) {
        gIDOS->SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return RETURN_FAIL;
    }
    SegRecord rec;
    bool known;
    {
        std::lock_guard<std::mutex> g(gSegLock);
        auto it = gSegments.find(segList);
        known = it != gSegments.end();
        if (known) rec = it->second;
    }
    SegmentRun run;
    run.args = const_cast<STRPTR>(args);
    run.length = length;
    if (known && rec.elf) {
        if (!rec.load.entry) {
            gIDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
            return RETURN_FAIL;
        }
        run.entry = rec.load.entry;
    } else {
        // 68k code: the first hunk's memory is its entry.
        run.code = static_cast<ULONG *>(BADDR(segList)) + 1;
        if (!Can68kCodeRun(run.code)) {
            KernelLog("dos: cannot run 68k code: no 68k emulator is installed\n");
            gIDOS->SetIoErr(ERROR_NOT_IMPLEMENTED);
            return RETURN_FAIL;
        }
    }
    ContainedEnd end;
    if (!RunContained(RunSegmentBody, &run, hostStackBytes, &end)) {
        KernelLog("dos: no stack of %lu bytes for the command\n", static_cast<unsigned long>(hostStackBytes));
        gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
        return RETURN_FAIL;
    }
    *ran = true;
    switch (end.kind) {
    case ContainedEnd::kReturned: return run.result;
    case ContainedEnd::kExited: return end.exitCode;
    case ContainedEnd::kFaulted: break;
    }
    ReportProgramFault(end);
    return RETURN_FAIL;
}

void InstallSegmentMethods(DOSIFace *i) {
    i->LoadSeg.fn = LoadSeg;
    i->UnLoadSeg.fn = UnLoadSeg;
    i->InternalLoadSeg.fn = InternalLoadSeg;
    i->LoadSegFile.fn = LoadSegFile;
    i->NewLoadSeg.fn = NewLoadSeg;
    i->NewLoadSegTagList.fn = NewLoadSegTagList;
    i->NewLoadSegTags.fn = NewLoadSegTags;
    i->InternalUnLoadSeg.fn = InternalUnLoadSeg;
    i->RunCommand.fn = RunCommand;
    i->AddSegment.fn = AddSegment;
    i->FindSegment.fn = FindSegment;
    i->RemSegment.fn = RemSegment;
    i->CreateSegList.fn = CreateSegList;
}

} // namespace tavro::dos
