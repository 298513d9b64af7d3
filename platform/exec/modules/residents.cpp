// Resources, resident modules and the boot sequence that starts the resident modules
// of the system tree.
#include "../kernel.h"
#include "../../emul68k/library68k.h"
#include "../../core/paths.h"
#include <tavro/host.h>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

namespace tavro {
namespace {

struct KnownResident {
    Resident *res;
    BPTR segList; // the loaded file, kept for the run
};
std::vector<KnownResident> gResidents;

void AddResource(ExecIFace *self, APTR resource) {
    auto *node = static_cast<Node *>(resource);
    if (!node) return;
    self->Forbid();
    self->Enqueue(&gSysBase->ResourceList, node);
    self->Permit();
}

void RemResource(ExecIFace *self, APTR resource) {
    if (!resource) return;
    self->Forbid();
    self->Remove(static_cast<Node *>(resource));
    self->Permit();
}

APTR OpenResource(ExecIFace *self, CONST_STRPTR name) {
    if (!name) return nullptr;
    Library *res = FindOrLoadModule(&gSysBase->ResourceList, name, [&] { return OpenBuiltin(name); });
    self->Permit();
    return res;
}

Resident *FindResident(ExecIFace *, CONST_STRPTR name) {
    if (!name) return nullptr;
    for (const KnownResident &k : gResidents)
        if (k.res->rt_Name && !strcmp(k.res->rt_Name, name)) return k.res;
    return nullptr;
}

// Automatic initialisation makes the library, device or resource from the creation
// tags and adds it to the kernel's list of its kind; otherwise rt_Init is called.
APTR InitResident(ExecIFace *self, Resident *res, BPTR segList) {
    if (!res || res->rt_MatchWord != RTC_MATCHWORD || res->rt_MatchTag != res) return nullptr;
    if (const BPTR hunks = HunksOf(segList)) return Init68kResident(res, segList, hunks);
    if (!(res->rt_Flags & RTF_AUTOINIT)) {
        if (!res->rt_Init) return nullptr;
        using InitFn = APTR (*)(APTR, BPTR, ExecIFace *);
        return reinterpret_cast<InitFn>(res->rt_Init)(nullptr, segList, self);
    }
    Library *lib = CreateLibraryFromTags(static_cast<const TagItem *>(res->rt_Init), segList);
    if (!lib) return nullptr;
    if (!lib->lib_Node.ln_Name) lib->lib_Node.ln_Name = res->rt_Name;
    if (!lib->lib_IdString) lib->lib_IdString = res->rt_IdString;
    if (!lib->lib_Version) lib->lib_Version = res->rt_Version;
    switch (res->rt_Type) {
    case NT_DEVICE: self->AddDevice(reinterpret_cast<Device *>(lib)); break;
    case NT_RESOURCE:
        lib->lib_Node.ln_Type = NT_RESOURCE;
        self->AddResource(lib);
        break;
    default: self->AddLibrary(lib); break;
    }
    return lib;
}

// Starts the known residents whose flags match, highest priority first.
void InitCode(ExecIFace *self, ULONG startClass, ULONG version) {
    std::vector<KnownResident> order = gResidents;
    std::stable_sort(order.begin(), order.end(),
                     [](const KnownResident &a, const KnownResident &b) { return a.res->rt_Pri > b.res->rt_Pri; });
    for (const KnownResident &k : order)
        if ((k.res->rt_Flags & startClass) && k.res->rt_Version >= version) self->InitResident(k.res, 0);
}

} // namespace

Library *StartResident(const char *name, UBYTE type) {
    Resident *res = gIExec->FindResident(name);
    if (!res || res->rt_Type != type || !(res->rt_Flags & RTF_AUTOINIT)) return nullptr;
    return static_cast<Library *>(gIExec->InitResident(res, 0));
}

void AddResident(Resident *res) {
    if (res && res->rt_MatchWord == RTC_MATCHWORD) gResidents.push_back({res, 0});
}

int RunResidents(const std::vector<std::string> &moreModules) {
    std::string dir = ResolvePath("RESIDENTS:");
    std::vector<std::string> files;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') files.push_back(e->d_name);
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> names;
    for (const std::string &f : files) names.push_back("RESIDENTS:" + f);
    names.insert(names.end(), moreModules.begin(), moreModules.end());
    size_t before = gResidents.size();
    for (size_t i = 0; i < names.size(); i++) {
        BPTR seg = 0;
        Resident *res = LoadModule(names[i].c_str(), nullptr, &seg);
        if (!res) {
            if (i >= files.size()) KernelLog("exec: the boot module %s cannot be loaded\n", names[i].c_str());
            continue;
        }
        gResidents.push_back({res, seg});
        // A file may carry further resident records: the end-skip of one leads to the next.
        for (int more = 0; more < 8; more++) {
            auto *next = static_cast<Resident *>(res->rt_EndSkip);
            if (!next || next == res + 1 || next->rt_MatchWord != RTC_MATCHWORD || next->rt_MatchTag != next) break;
            gResidents.push_back({next, 0});
            res = next;
        }
    }
    std::vector<KnownResident> added(gResidents.begin() + long(before), gResidents.end());
    std::stable_sort(added.begin(), added.end(),
                     [](const KnownResident &a, const KnownResident &b) { return a.res->rt_Pri > b.res->rt_Pri; });
    int started = 0;
    // Resident modules stay loaded for the whole run (the list points into them), so
    // what they make gets no segment list to hand back.
    for (const KnownResident &k : added)
        if ((k.res->rt_Flags & RTF_COLDSTART) && gIExec->InitResident(k.res, 0)) started++;
    return started;
}

void InstallResidentMethods(ExecIFace *i) {
    i->AddResource.fn = AddResource;
    i->RemResource.fn = RemResource;
    i->OpenResource.fn = OpenResource;
    i->FindResident.fn = FindResident;
    i->InitResident.fn = InitResident;
    i->InitCode.fn = InitCode;
}

} // namespace tavro
