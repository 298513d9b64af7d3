// Named memory: cleared blocks found again by name within a name space ("resident" is
// the one drivers keep their state in). A name is unique within its space.
#include "../kernel.h"
#include "memory_private.h"
#include <map>
#include <string>
#include <utility>

namespace tavro::memory {
namespace {

// Used when a caller passes a null space, so a null space and the space "default" reach the same
// entries.
constexpr const char *kDefaultSpace = "default";

// Held from the lookup through the change of the map, so two threads cannot both find a name
// unused and both add it.
std::mutex gNamedLock;
// The map is allocated once and not deleted, so it stays usable while static objects are destroyed
// at exit. Callers hold gNamedLock.
std::map<std::pair<std::string, std::string>, APTR> &Named() {
    static auto *named = new std::map<std::pair<std::string, std::string>, APTR>;
    return *named;
}

// The name must not be null, since a std::string is built from it; the three callers check that
// first.
std::pair<std::string, std::string> KeyOf(CONST_STRPTR space, CONST_STRPTR name) {
    return {space ? space : kDefaultSpace, name};
}

APTR AllocNamedMemory(ExecIFace *, ULONG size, CONST_STRPTR space, CONST_STRPTR name, const TagItem *) {
    if (!name || !*name || !size) {
        KernelLog("AllocNamedMemory: a name and a size are needed\n");
        return nullptr;
    }
    std::lock_guard<std::mutex> g(gNamedLock);
    auto key = KeyOf(space, name);
    if (Named().count(key)) {
        KernelLog("AllocNamedMemory: \"%s\" already exists in name space \"%s\"\n", name, key.first.c_str());
        return nullptr;
    }
    APTR p = Allocate(size, MEMF_SHARED | MEMF_CLEAR, Owner::Named);
    // A failed allocation leaves no entry behind, so the same name can be asked for again.
    if (p) Named()[key] = p;
    return p;
}

APTR FindNamedMemory(ExecIFace *, CONST_STRPTR space, CONST_STRPTR name) {
    if (!name) return nullptr;
    std::lock_guard<std::mutex> g(gNamedLock);
    auto it = Named().find(KeyOf(space, name));
    return it == Named().end() ? nullptr : it->second;
}

BOOL FreeNamedMemory(ExecIFace *, CONST_STRPTR space, CONST_STRPTR name) {
    if (!name) return FALSE;
    std::lock_guard<std::mutex> g(gNamedLock);
    auto it = Named().find(KeyOf(space, name));
    if (it == Named().end()) return FALSE;
    // The block goes back before the entry is erased, because the iterator supplies its address.
    Release(it->second, Owner::Named, "FreeNamedMemory");
    Named().erase(it);
    return TRUE;
}

} // namespace

void InstallNamedMemoryMethods(ExecIFace *i) {
    i->AllocNamedMemory.fn = AllocNamedMemory;
    i->FindNamedMemory.fn = FindNamedMemory;
    i->FreeNamedMemory.fn = FreeNamedMemory;
}

} // namespace tavro::memory
