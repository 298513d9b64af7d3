// Interfaces: building them from vectors, handing them out per opener (with clones for
// private interfaces), and replacing their methods.
#include "../kernel.h"
#include "library_private.h"
#include "../../core/tagwalk.h"
#include <cstring>

namespace tavro {

namespace {

ULONG DefaultObtain(Interface *self) { return __atomic_add_fetch(&self->Data.RefCount, 1, __ATOMIC_SEQ_CST); }
ULONG DefaultRelease(Interface *self) { return __atomic_sub_fetch(&self->Data.RefCount, 1, __ATOMIC_SEQ_CST); }

// The vector ends with -1, not null, so a null entry counts as a slot; without the end mark the
// loop would run past the table.
ULONG CountSlots(const APTR *vector) {
    ULONG n = 0;
    while (vector[n] != reinterpret_cast<APTR>(-1)) n++;
    return n;
}

} // namespace

// Returns an interface that is on no list yet and has a count of zero, or null when memory runs
// out. The caller's vector is copied into the slots.
Interface *BuildInterface(Library *lib, const char *name, ULONG version, const APTR *vector, ULONG flags,
                          ULONG dataSize) {
    ULONG slots = CountSlots(vector);
    // Obtain, Release, Expunge and Clone are read on any interface, so these four slots must exist
    // even when the vector is shorter.
    if (slots < 4) slots = 4;
    ULONG pos = IFACE_SLOT_OFFSET(slots);
    // Rounds up to a multiple of 4, so the interface after the data stays aligned: 10 becomes 12,
    // 0 stays 0.
    ULONG neg = (dataSize + 3) & ~3UL;
    char *mem = static_cast<char *>(KernelAlloc(neg + pos + sizeof(InterfacePrivate), MEMF_CLEAR | MEMF_SHARED));
    if (!mem) return nullptr;
    Interface *iface = reinterpret_cast<Interface *>(mem + neg);
    InterfacePrivate *priv = reinterpret_cast<InterfacePrivate *>(mem + neg + pos);
    // The interface pointer lies neg bytes into the block, so the start is kept for freeing.
    priv->allocation = mem;
    priv->slots = slots;
    priv->template_ = vector;
    priv->nameCopy = KernelStrDup(name);
    iface->Data.Link.ln_Type = NT_INTERFACE;
    iface->Data.Link.ln_Name = priv->nameCopy;
    iface->Data.LibBase = lib;
    iface->Data.Version = version;
    iface->Data.Flags = flags;
    iface->Data.PositiveSize = pos;
    iface->Data.NegativeSize = neg;
    iface->Data.IExecPrivate = priv;
    APTR *dst = reinterpret_cast<APTR *>(mem + neg + IFACE_SLOT_OFFSET(0));
    // Both tests are needed: a vector of two entries still gets four slots, and the copy must stop
    // at its end mark.
    for (ULONG k = 0; k < slots && vector[k] != reinterpret_cast<APTR>(-1); k++) dst[k] = vector[k];
    // Only these two get defaults. A null Clone or Expunge stays null and tells GetInterface and
    // DropInterface to use the kernel's own handling.
    if (!iface->Obtain) iface->Obtain = DefaultObtain;
    if (!iface->Release) iface->Release = DefaultRelease;
    return iface;
}

// The name goes first because priv lies inside the block freed after it. Nothing is unlinked here,
// so a listed interface has to be removed from its list beforehand.
void FreeInterface(Interface *iface) {
    if (!iface) return;
    InterfacePrivate *priv = static_cast<InterfacePrivate *>(iface->Data.IExecPrivate);
    KernelFree(priv->nameCopy);
    KernelFree(priv->allocation);
}

// A private copy of an interface for one opener: same vector, a fresh data area.
Interface *CloneInterface(Interface *iface) {
    InterfacePrivate *priv = static_cast<InterfacePrivate *>(iface->Data.IExecPrivate);
    ULONG neg = iface->Data.NegativeSize;
    ULONG pos = iface->Data.PositiveSize;
    char *mem = static_cast<char *>(KernelAlloc(neg + pos + sizeof(InterfacePrivate), MEMF_CLEAR | MEMF_SHARED));
    if (!mem) return nullptr;
    Interface *copy = reinterpret_cast<Interface *>(mem + neg);
    // Copies the header and the current slots, so methods replaced through SetMethod carry over;
    // the data area below stays zeroed.
    memcpy(copy, iface, pos);
    InterfacePrivate *cp = reinterpret_cast<InterfacePrivate *>(mem + neg + pos);
    *cp = *priv;
    // The struct copy above brought over the original's block and name pointers. Both must be
    // replaced, or freeing the clone would free the original's memory.
    cp->allocation = mem;
    cp->nameCopy = KernelStrDup(priv->nameCopy);
    cp->original = iface;
    // A clone is on no library list, and the null link makes RemInterface skip it.
    copy->Data.Link.ln_Succ = copy->Data.Link.ln_Pred = nullptr;
    copy->Data.Link.ln_Name = cp->nameCopy;
    copy->Data.IExecPrivate = cp;
    // Starts again from zero, so that one obtain and one drop bring the clone back to zero,
    // whatever the original's count was.
    copy->Data.RefCount = 0;
    copy->Data.Flags = (iface->Data.Flags | IFLF_CLONED) & ~IFLF_CHANGED;
    return copy;
}

Interface *FindInterfaceOf(Library *lib, CONST_STRPTR name) {
    LibraryPrivate *lp = LibPrivate(lib);
    if (!lp) return nullptr;
    // Nodes without a name are skipped and the first match wins. The cast relies on the link being
    // the first member of the interface.
    for (Node *n = lp->interfaces.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n->ln_Name && !strcmp(n->ln_Name, name)) return reinterpret_cast<Interface *>(n);
    return nullptr;
}

namespace {

Interface *GetInterface(ExecIFace *, Library *lib, CONST_STRPTR name, ULONG version, const TagItem *) {
    if (!lib || !name) return nullptr;
    Interface *iface = FindInterfaceOf(lib, name);
    // Any version from the requested one upwards will do: asking for 2 accepts 3 but not 1.
    if (!iface || iface->Data.Version < version) return nullptr;
    if (iface->Data.Flags & IFLF_PRIVATE) {
        Interface *clone = iface->Clone ? iface->Clone(iface) : CloneInterface(iface);
        if (!clone) return nullptr;
        iface = clone;
    }
    iface->Obtain(iface);
    return iface;
}

Interface *GetInterfaceTags(ExecIFace *self, Library *lib, CONST_STRPTR name, ULONG version, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, version);
    // The first tag word is read here and handed over separately, with the rest still in the list.
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return GetInterface(self, lib, name, version, tags.items);
}

void DropInterface(ExecIFace *, Interface *iface) {
    if (!iface) return;
    ULONG left = iface->Release(iface);
    // An ordinary interface stays at zero references, because its library's list still holds it;
    // only clones go.
    if ((iface->Data.Flags & IFLF_CLONED) && left == 0) {
        // A clone made by the kernel is freed here; one made by the library goes back to it.
        if (iface->Expunge) iface->Expunge(iface);
        else FreeInterface(iface);
    }
}

Interface *MakeInterface(ExecIFace *, Library *lib, const TagItem *tags) {
    const char *name = reinterpret_cast<const char *>(GetTag(MIT_Name, 0, tags));
    const APTR *vector = reinterpret_cast<const APTR *>(GetTag(MIT_VectorTable, 0, tags));
    if (!name || !vector) return nullptr;
    return BuildInterface(lib, name, GetTag(MIT_Version, 1, tags), vector, GetTag(MIT_Flags, 0, tags),
                          GetTag(MIT_DataSize, 0, tags));
}

void DeleteInterface(ExecIFace *, Interface *iface) { FreeInterface(iface); }

void AddInterface(ExecIFace *self, Library *lib, Interface *iface) {
    LibraryPrivate *lp = LibPrivate(lib);
    if (!lp || !iface) return;
    iface->Data.LibBase = lib;
    self->AddTail(&lp->interfaces, &iface->Data.Link);
    // Interfaces with these names are also kept in slots of the library, which saves a search by
    // name.
    if (!strcmp(iface->Data.Link.ln_Name, "main")) LibMainSlot(lib) = iface;
    if (!strcmp(iface->Data.Link.ln_Name, "__library") || !strcmp(iface->Data.Link.ln_Name, "__device"))
        LibManagerSlot(lib) = iface;
}

void RemInterface(ExecIFace *self, Interface *iface) {
    if (iface && iface->Data.Link.ln_Succ) self->Remove(&iface->Data.Link);
}

// Replaces the method at a byte offset of the interface and returns the one it replaced.
APTR SetMethod(ExecIFace *self, Interface *iface, LONG offset, APTR fn) {
    // Offsets are in bytes. Those below the first slot would hit the header, and slots lie 4 bytes
    // apart.
    if (!iface || offset < IFACE_SLOT_OFFSET(0) || (offset & 3)) return nullptr;
    // The whole slot must lie inside the interface: with four slots, the offset of slot 3 passes
    // and that of slot 4 is refused.
    if (ULONG(offset) + sizeof(APTR) > iface->Data.PositiveSize) return nullptr;
    if (iface->Data.Flags & IFLF_PROTECTED) return nullptr;
    // Keeps other tasks out between reading the old method and storing the new one. Clones made
    // earlier have their own slots and keep the old method.
    self->Forbid();
    APTR *slot = reinterpret_cast<APTR *>(reinterpret_cast<char *>(iface) + offset);
    APTR old = *slot;
    *slot = fn;
    iface->Data.Flags |= IFLF_CHANGED;
    self->Permit();
    self->CacheClearU();
    return old;
}

} // namespace

void InstallInterfaceMethods(ExecIFace *i) {
    i->GetInterface.fn = GetInterface;
    i->GetInterfaceTags.fn = GetInterfaceTags;
    i->DropInterface.fn = DropInterface;
    i->MakeInterface.fn = MakeInterface;
    i->DeleteInterface.fn = DeleteInterface;
    i->AddInterface.fn = AddInterface;
    i->RemInterface.fn = RemInterface;
    i->SetMethod.fn = SetMethod;
}

} // namespace tavro
