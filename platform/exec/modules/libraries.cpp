// Libraries: creation from tags, the open/close/expunge protocol through the manager
// interface, and loading module files by name from the search paths.
#include "../kernel.h"
#include "library_private.h"
#include "module_file.h"
#include "../../dos/dos_private.h"
#include "../../emul68k/library68k.h"
#include "../../core/paths.h"
#include "../../core/tagwalk.h"
#include <tavro/host.h>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

namespace tavro {

namespace {

std::mutex gBuiltinLock;
std::map<std::string, Library *(*)()> &Builtins() {
    static std::map<std::string, Library *(*)()> m;
    return m;
}

// Module files are loaded segments: the segment list is the host's handle in a kernel record.
struct Segment {
    ULONG magic;
    void *handle; // a host object, or NULL for a 68k module
    char *path;
    BPTR hunks;   // a 68k module's hunks, as dos loaded them
};
constexpr ULONG kSegmentMagic = 0x53454730; // "SEG0"

const char *FilePartOf(const char *name) {
    const char *p = strrchr(name, '/');
    const char *c = strrchr(name, ':');
    if (c && (!p || c > p)) p = c;
    return p ? p + 1 : name;
}

} // namespace

ULONG Count68kEntries(const APTR *vec68k) {
    ULONG count = 0;
    if (vec68k)
        while (vec68k[count] != reinterpret_cast<APTR>(-1)) count++;
    return count;
}

ULONG Jump68kTableBytes(ULONG count) { return (count * LIB_VECTSIZE + 3) & ~3UL; }

// Writes the 68k jump table below the base: JMP abs.l to each trap cell.
void Build68kTable(Library *lib, const APTR *vec68k, ULONG count) {
    UBYTE *base = reinterpret_cast<UBYTE *>(lib);
    for (ULONG k = 0; k < count; k++) {
        UBYTE *entry = base - (k + 1) * LIB_VECTSIZE;
        ULONG target = reinterpret_cast<ULONG>(vec68k[k]);
        entry[0] = JMPINST_68K >> 8;
        entry[1] = JMPINST_68K & 0xFF;
        memcpy(entry + 2, &target, 4);
    }
}

struct Library *OpenBuiltin(const char *name) {
    Library *(*create)() = nullptr;
    {
        std::lock_guard<std::mutex> g(gBuiltinLock);
        auto it = Builtins().find(name);
        if (it != Builtins().end()) create = it->second;
    }
    return create ? create() : nullptr;
}

namespace {

LibraryManagerInterface *ManagerOf(Library *lib) {
    LibraryPrivate *lp = LibPrivate(lib);
    return lp ? static_cast<LibraryManagerInterface *>(lp->manager) : nullptr;
}

} // namespace

// Runs the library's expunge and unloads its file when it hands the segment list back.
bool ExpungeLibrary(Library *lib) {
    LibraryManagerInterface *m = ManagerOf(lib);
    if (!m || !m->LibExpunge) return false;
    BPTR seg = BPTR(reinterpret_cast<ULONG>(m->LibExpunge(m)));
    if (seg) UnloadSegment(seg);
    return seg != 0;
}

// Expunges every library and device nobody has open, as the system does when memory
// runs short. Those that refuse (built-in ones, residents) stay.
void FlushModules() {
    // A module that goes closes what it opened, which may leave others unused: go round
    // until a round frees nothing.
    for (bool freed = true; freed;) {
        freed = false;
        for (List *list : {&gSysBase->LibList, &gSysBase->DeviceList}) {
            std::vector<Library *> unused;
            gIExec->Forbid();
            for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
                if (reinterpret_cast<Library *>(n)->lib_OpenCnt == 0) unused.push_back(reinterpret_cast<Library *>(n));
            gIExec->Permit();
            for (Library *lib : unused) freed |= ExpungeLibrary(lib);
        }
    }
}

namespace {

Library *OpenLibrary(ExecIFace *self, CONST_STRPTR name, ULONG version) {
    if (!name || !*name) return nullptr;
    const char *node = FilePartOf(name);
    bool loadedNow = false;
    Library *lib = FindOrLoadModule(&gSysBase->LibList, node, [&]() -> Library * {
        // A module of the system tree (a resident or a file) comes before the built-in
        // stand-in of the same name: it replaces it.
        if (Library *resident = StartResident(node, NT_LIBRARY)) return resident;
        BPTR seg = 0;
        if (Resident *res = LoadModule(name, "LIBS", &seg)) {
            auto *made = static_cast<Library *>(self->InitResident(res, seg));
            if (!made) UnloadSegment(seg);
            loadedNow = made != nullptr;
            return made;
        }
        return OpenBuiltin(node);
    });
    if (!lib) {
        self->Permit();
        return nullptr;
    }
    if (lib->lib_Version < version) {
        self->Permit();
        // A file loaded only for this open goes again; nothing stays open.
        if (loadedNow && lib->lib_OpenCnt == 0) ExpungeLibrary(lib);
        return nullptr;
    }
    LibraryManagerInterface *m = ManagerOf(lib);
    Library *opened = m && m->Open ? m->Open(m, version) : lib;
    self->Permit();
    if (!opened && loadedNow && lib->lib_OpenCnt == 0) ExpungeLibrary(lib);
    return opened;
}

void CloseLibrary(ExecIFace *self, Library *lib) {
    if (!lib) return;
    LibraryManagerInterface *m = ManagerOf(lib);
    if (!m || !m->Close) return;
    self->Forbid();
    // The library stays loaded after its last close unless it asked to go (a delayed
    // expunge); a flush of unused modules or RemLibrary takes it out later.
    BPTR seg = BPTR(reinterpret_cast<ULONG>(m->Close(m)));
    self->Permit();
    if (seg) UnloadSegment(seg);
}

struct Library *CreateLibrary(ExecIFace *, const TagItem *tags, BPTR segList) {
    return CreateLibraryFromTags(tags, segList);
}

void AddLibrary(ExecIFace *self, Library *lib) {
    lib->lib_Flags |= LIBF_CHANGED;
    self->Forbid();
    self->Enqueue(&gSysBase->LibList, &lib->lib_Node);
    self->Permit();
}

APTR RemLibrary(ExecIFace *self, Library *lib) {
    LibraryManagerInterface *m = ManagerOf(lib);
    if (m && m->LibExpunge) return m->LibExpunge(m);
    self->Forbid();
    self->Remove(&lib->lib_Node);
    self->Permit();
    return nullptr;
}

void SumLibrary(ExecIFace *, Library *lib) { lib->lib_Flags &= ~LIBF_CHANGED; }

// Points a 68k jump-table entry elsewhere and returns where it pointed.
APTR SetFunction(ExecIFace *self, Library *lib, LONG offset, APTR fn) {
    if (!lib || offset >= 0 || -offset > lib->lib_NegSize || (-offset) % LIB_VECTSIZE) return nullptr;
    UBYTE *entry = reinterpret_cast<UBYTE *>(lib) + offset;
    ULONG old;
    memcpy(&old, entry + 2, 4);
    ULONG target = reinterpret_cast<ULONG>(fn);
    self->Forbid();
    memcpy(entry + 2, &target, 4);
    lib->lib_Flags |= LIBF_CHANGED;
    self->Permit();
    self->CacheClearU();
    return reinterpret_cast<APTR>(old);
}

void DeleteLibrary(ExecIFace *, Library *lib) {
    LibraryPrivate *lp = LibPrivate(lib);
    if (!lp) return;
    while (Node *n = gIExec->RemHead(&lp->interfaces)) FreeInterface(reinterpret_cast<Interface *>(n));
    KernelFree(lp->allocation);
}

} // namespace

void RegisterBuiltinLibrary(const char *name, Library *(*create)()) {
    std::lock_guard<std::mutex> g(gBuiltinLock);
    Builtins()[name] = create;
}

Library *CreateLibraryFromTags(const TagItem *tags, BPTR segList) {
    ULONG dataSize = GetTag(CLT_DataSize, sizeof(Library), tags);
    if (dataSize < sizeof(Library)) dataSize = sizeof(Library);
    dataSize = (dataSize + 3) & ~3UL;
    const APTR *vec68k = reinterpret_cast<const APTR *>(GetTag(CLT_Vector68K, 0, tags));
    ULONG count68k = Count68kEntries(vec68k);
    ULONG neg = Jump68kTableBytes(count68k);
    ULONG total = neg + dataSize + LIB_PRIVATE_AREA;
    char *mem = static_cast<char *>(KernelAlloc(total, MEMF_CLEAR | MEMF_SHARED));
    if (!mem) return nullptr;
    Library *lib = reinterpret_cast<Library *>(mem + neg);
    lib->lib_NegSize = UWORD(neg);
    lib->lib_PosSize = UWORD(dataSize);
    lib->lib_ABIVersion = LIBABI_NATIVE;
    lib->lib_Node.ln_Type = NT_LIBRARY;
    auto *lp = reinterpret_cast<LibraryPrivate *>(mem + neg + dataSize);
    lp->magic = kLibraryMagic;
    lp->segList = segList;
    lp->allocation = mem;
    lp->allocSize = total;
    gIExec->NewList(&lp->interfaces);
    if (vec68k) Build68kTable(lib, vec68k, count68k);

    if (const APTR *list = reinterpret_cast<const APTR *>(GetTag(CLT_Interfaces, 0, tags))) {
        for (; *list; list++) {
            const TagItem *itags = static_cast<const TagItem *>(*list);
            Interface *iface = gIExec->MakeInterface(lib, itags);
            if (!iface) {
                DeleteLibrary(gIExec, lib);
                return nullptr;
            }
            gIExec->AddInterface(lib, iface);
        }
    }
    using InitFn = Library *(*)(Library *, BPTR, ExecIFace *);
    if (auto init = reinterpret_cast<InitFn>(GetTag(CLT_InitFunc, 0, tags))) {
        Library *result = init(lib, segList, gIExec);
        if (!result) {
            DeleteLibrary(gIExec, lib);
            return nullptr;
        }
        lib = result;
    }
    return lib;
}

// Finds the module file: a name with a volume or a path as given, else on the default
// volume, then in the program's folder.
Resident *LoadModule(CONST_STRPTR name, const char *defaultVolume, BPTR *segList) {
    std::string candidates[3];
    int n = 0;
    if (strchr(name, ':')) {
        candidates[n++] = ResolvePath(name);
    } else {
        candidates[n++] = ResolvePath(name, defaultVolume);
        candidates[n++] = ResolvePath(name, "PROGDIR");
    }
    for (int i = 0; i < n; i++) {
        const std::string &path = candidates[i];
        if (path.empty()) continue;
        if (IsHunkFile(path)) {
            // A 68k module: dos loads its hunks (and tells the 68k emulation of them).
            const char *volume = i == 0 && defaultVolume ? defaultVolume : "PROGDIR";
            const std::string platformName = strchr(name, ':') ? std::string(name) : std::string(volume) + ":" + name;
            BPTR hunks = 0;
            Resident *res = Load68kModule(platformName.c_str(), &hunks);
            if (!res) continue;
            auto *seg = static_cast<Segment *>(KernelAlloc(sizeof(Segment), MEMF_CLEAR));
            seg->magic = kSegmentMagic;
            seg->path = KernelStrDup(path.c_str());
            seg->hunks = hunks;
            *segList = MKBADDR(seg);
            return res;
        }
        LONG error = 0;
        void *h = OpenModuleFile(path, &error);
        if (!h) continue;
        Resident *res = static_cast<Resident *>(dlsym(h, TAVRO_RESIDENT_SYMBOL));
        if (!res || res->rt_MatchWord != RTC_MATCHWORD || res->rt_MatchTag != res) {
            KernelLog("exec: %s has no valid resident record\n", path.c_str());
            dlclose(h);
            continue;
        }
        auto *seg = static_cast<Segment *>(KernelAlloc(sizeof(Segment), MEMF_CLEAR));
        seg->magic = kSegmentMagic;
        seg->handle = h;
        seg->path = KernelStrDup(path.c_str());
        *segList = MKBADDR(seg);
        return res;
    }
    return nullptr;
}

void UnloadSegment(BPTR segList) {
    auto *seg = static_cast<Segment *>(BADDR(segList));
    if (!seg || seg->magic != kSegmentMagic) return;
    seg->magic = 0;
    if (seg->handle) dlclose(seg->handle);
    if (seg->hunks && dos::gIDOS) dos::gIDOS->UnLoadSeg(seg->hunks);
    KernelFree(seg->path);
    KernelFree(seg);
}

BPTR HunksOf(BPTR segList) {
    auto *seg = static_cast<Segment *>(BADDR(segList));
    return seg && seg->magic == kSegmentMagic ? seg->hunks : 0;
}

void InstallLibraryMethods(ExecIFace *i) {
    i->OpenLibrary.fn = OpenLibrary;
    i->CloseLibrary.fn = CloseLibrary;
    i->CreateLibrary.fn = CreateLibrary;
    i->AddLibrary.fn = AddLibrary;
    i->RemLibrary.fn = RemLibrary;
    i->SumLibrary.fn = SumLibrary;
    i->SetFunction.fn = SetFunction;
    i->DeleteLibrary.fn = DeleteLibrary;
    InstallInterfaceMethods(i);
}

} // namespace tavro
