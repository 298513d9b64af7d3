// Classes of the object system: making, publishing, withdrawing and freeing them.
#include "objects_private.h"
#include "../../exec/kernel.h"
#include <string.h>

namespace tavro {
namespace intuition {
namespace {

constexpr ULONG kClassMagic = 0x434C4153; // marks class records made here

// A class record made by MakeClass: the public record, then our bookkeeping and the name.
struct ClassRecord {
    IClass cl;
    ULONG magic;
    BOOL platform; // one of the platform's own classes: never freed
    char name[1];
};

// The public class list. Nodes are kept apart from the class records so any class record
// of the platform's layout can be published.
struct PublicNode {
    MinNode node;
    IClass *cl;
};
List gPublic;
bool gPublicReady = false;

List &PublicList() {
    if (!gPublicReady) {
        gIExec->NewList(&gPublic);
        gPublicReady = true;
    }
    return gPublic;
}

PublicNode *FindNode(const IClass *cl) {
    for (Node *n = PublicList().lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (reinterpret_cast<PublicNode *>(n)->cl == cl) return reinterpret_cast<PublicNode *>(n);
    return nullptr;
}

IClass *FindByName(CONST_STRPTR name) {
    for (Node *n = PublicList().lh_Head; n->ln_Succ; n = n->ln_Succ) {
        IClass *cl = reinterpret_cast<PublicNode *>(n)->cl;
        if (cl->cl_ID && strcmp(cl->cl_ID, name) == 0) return cl;
    }
    return nullptr;
}

ClassRecord *RecordOf(IClass *cl) {
    auto *r = reinterpret_cast<ClassRecord *>(cl);
    return r && r->magic == kClassMagic ? r : nullptr;
}

// A class made without a dispatcher behaves like its superclass.
ULONG PassToSuper(Hook *h, APTR o, APTR msg) {
    IClass *cl = ClassOf(h);
    return cl->cl_Super ? SuperMethod(cl, o, msg) : 0;
}

IClass *NewClassRecord(ClassID name, IClass *super, ULONG instSize, bool platform) {
    const size_t nameLen = name ? strlen(name) : 0;
    auto *r = static_cast<ClassRecord *>(gIExec->AllocVec(sizeof(ClassRecord) + nameLen, MEMF_CLEAR | MEMF_SHARED));
    if (!r) return nullptr;
    r->magic = kClassMagic;
    r->platform = platform;
    if (name) {
        memcpy(r->name, name, nameLen + 1);
        r->cl.cl_ID = r->name;
    }
    r->cl.cl_Dispatcher.h_Entry = PassToSuper;
    r->cl.cl_Super = super;
    if (super) {
        r->cl.cl_InstOffset = UWORD(super->cl_InstOffset + super->cl_InstSize);
        r->cl.cl_InstSize = UWORD(instSize);
        gIExec->Forbid();
        super->cl_SubclassCount++;
        gIExec->Permit();
    }
    return &r->cl;
}

void AddPublic(IClass *cl) {
    auto *n = static_cast<PublicNode *>(KernelAlloc(sizeof(PublicNode), MEMF_CLEAR));
    if (!n) return;
    n->cl = cl;
    gIExec->AddTail(&PublicList(), reinterpret_cast<Node *>(n));
    cl->cl_Flags |= CLF_INLIST;
}

// ---- methods ----

IClass *MakeClass(IntuitionIFace *, ClassID classID, ClassID superClassID, const IClass *superClassPtr,
                  ULONG instSize, ULONG) {
    if (instSize > 0xFFFF) return nullptr;
    IClass *super = const_cast<IClass *>(superClassPtr);
    gIExec->Forbid();
    if (!super && superClassID) super = FindByName(superClassID);
    // A public name already taken cannot be made again.
    const bool taken = classID && FindByName(classID);
    gIExec->Permit();
    if (!super || taken) return nullptr;
    if (ULONG(super->cl_InstOffset) + super->cl_InstSize + instSize > 0xFFFF) return nullptr;
    return NewClassRecord(classID, super, instSize, false);
}

void AddClass(IntuitionIFace *, IClass *cl) {
    if (!cl || !cl->cl_ID) return;
    gIExec->Forbid();
    if (!FindNode(cl) && !FindByName(cl->cl_ID)) AddPublic(cl);
    gIExec->Permit();
}

void RemoveClass(IntuitionIFace *, IClass *cl) {
    if (!cl) return;
    gIExec->Forbid();
    PublicNode *n = FindNode(cl);
    if (n) {
        gIExec->Remove(reinterpret_cast<Node *>(n));
        cl->cl_Flags &= ~CLF_INLIST;
    }
    gIExec->Permit();
    KernelFree(n);
}

// Refused while objects or subclasses of the class live, and for classes not made by
// MakeClass; a class still public is withdrawn first.
BOOL FreeClass(IntuitionIFace *self, IClass *cl) {
    ClassRecord *r = RecordOf(cl);
    if (!r || r->platform) return FALSE;
    gIExec->Forbid();
    const bool busy = cl->cl_ObjectCount || cl->cl_SubclassCount;
    if (!busy && cl->cl_Super) cl->cl_Super->cl_SubclassCount--;
    gIExec->Permit();
    if (busy) return FALSE;
    if (cl->cl_Flags & CLF_INLIST) self->RemoveClass(cl);
    r->magic = 0;
    gIExec->FreeVec(r);
    return TRUE;
}

} // namespace

IClass *FindPublicClass(CONST_STRPTR name) {
    if (!name) return nullptr;
    gIExec->Forbid();
    IClass *cl = FindByName(name);
    gIExec->Permit();
    return cl;
}

IClass *MakePlatformClass(CONST_STRPTR name, CONST_STRPTR superName, ULONG instSize, Dispatcher dispatcher) {
    IClass *super = superName ? FindPublicClass(superName) : nullptr;
    if (superName && !super) {
        KernelLog("intuition: class %s has no superclass %s\n", name, superName);
        return nullptr;
    }
    IClass *cl = NewClassRecord(name, super, instSize, true);
    if (!cl) return nullptr;
    cl->cl_Dispatcher.h_Entry = dispatcher;
    gIExec->Forbid();
    AddPublic(cl);
    gIExec->Permit();
    return cl;
}

void InstallClassMethods(IntuitionIFace *i) {
    i->MakeClass.fn = MakeClass;
    i->AddClass.fn = AddClass;
    i->RemoveClass.fn = RemoveClass;
    i->FreeClass.fn = FreeClass;
    InstallObjectMethods(i);
}

bool StartClasses() {
    return StartRootClass() && StartImageClasses() && StartSysImageClass() && StartGadgetClasses() &&
           StartPropClass() && StartStringClass() && StartPointerClass();
}

} // namespace intuition
} // namespace tavro
