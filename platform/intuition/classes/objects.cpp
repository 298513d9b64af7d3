// Objects: making and disposing them, attributes, method sends and the root class.
#include "objects_private.h"
#include "../../exec/kernel.h"
#include "../../core/tagwalk.h"
#include <stdarg.h>

namespace tavro {
namespace intuition {
namespace {

// A varargs method send carries its message as words after the method number. The number
// of words is the method's business, so a fixed run is taken; every method message of the
// platform is shorter.
constexpr int kVarMsgWords = 16;
struct VarMsg {
    ULONG words[kVarMsgWords];
    void collect(ULONG methodID, va_list ap) {
        words[0] = methodID;
        for (int k = 1; k < kVarMsgWords; k++) words[k] = va_arg(ap, ULONG);
    }
    Msg msg() { return reinterpret_cast<Msg>(words); }
};

// ---- sending methods ----

ULONG DoMethodA(IntuitionIFace *, Object *o, Msg msg) {
    if (!o || !msg) return 0;
    return Dispatch(OCLASS(o), o, msg);
}
ULONG DoMethod(IntuitionIFace *self, Object *o, ULONG methodID, ...) {
    VarMsg m;
    va_list ap;
    va_start(ap, methodID);
    m.collect(methodID, ap);
    va_end(ap);
    return self->DoMethodA(o, m.msg());
}

ULONG DoSuperMethodA(IntuitionIFace *, IClass *cl, Object *o, Msg msg) {
    if (!cl || !cl->cl_Super || !o || !msg) return 0;
    return Dispatch(cl->cl_Super, o, msg);
}
ULONG DoSuperMethod(IntuitionIFace *self, IClass *cl, Object *o, ULONG methodID, ...) {
    VarMsg m;
    va_list ap;
    va_start(ap, methodID);
    m.collect(methodID, ap);
    va_end(ap);
    return self->DoSuperMethodA(cl, o, m.msg());
}

// The method runs as if the object were of the class given.
ULONG CoerceMethodA(IntuitionIFace *, IClass *cl, Object *o, Msg msg) {
    if (!cl || !o || !msg) return 0;
    return Dispatch(cl, o, msg);
}
ULONG CoerceMethod(IntuitionIFace *self, IClass *cl, Object *o, ULONG methodID, ...) {
    VarMsg m;
    va_list ap;
    va_start(ap, methodID);
    m.collect(methodID, ap);
    va_end(ap);
    return self->CoerceMethodA(cl, o, m.msg());
}

// ---- objects ----

// The class itself stands as the object of OM_NEW; the root class makes the block.
APTR NewObjectA(IntuitionIFace *, IClass *cl, ClassID classID, const TagItem *tags) {
    if (!cl) cl = FindPublicClass(classID);
    if (!cl) return nullptr;
    opSet msg{OM_NEW, const_cast<TagItem *>(tags), nullptr};
    return reinterpret_cast<APTR>(Dispatch(cl, cl, &msg));
}
APTR NewObject(IntuitionIFace *self, IClass *cl, ClassID classID, ...) {
    VarTags<64> tags;
    va_list ap;
    va_start(ap, classID);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->NewObjectA(cl, classID, tags.items);
}

void DisposeObject(IntuitionIFace *self, APTR o) {
    if (!o) return;
    ULONG method = OM_DISPOSE;
    self->DoMethodA(static_cast<Object *>(o), reinterpret_cast<Msg>(&method));
}

// The caller's own list goes down the chain: classes may rewrite its items in place.
ULONG SetAttrsA(IntuitionIFace *self, APTR o, const TagItem *tags) {
    if (!o) return 0;
    opSet msg{OM_SET, const_cast<TagItem *>(tags), nullptr};
    return self->DoMethodA(static_cast<Object *>(o), reinterpret_cast<Msg>(&msg));
}
ULONG SetAttrs(IntuitionIFace *self, APTR o, ...) {
    VarTags<64> tags;
    va_list ap;
    va_start(ap, o);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->SetAttrsA(o, tags.items);
}

ULONG SetSuperAttrsA(IntuitionIFace *self, IClass *cl, Object *o, const TagItem *tags) {
    opSet msg{OM_SET, const_cast<TagItem *>(tags), nullptr};
    return self->DoSuperMethodA(cl, o, reinterpret_cast<Msg>(&msg));
}
ULONG SetSuperAttrs(IntuitionIFace *self, IClass *cl, Object *o, ...) {
    VarTags<64> tags;
    va_list ap;
    va_start(ap, o);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->SetSuperAttrsA(cl, o, tags.items);
}

// TRUE when the object knows the attribute; the value is stored through the pointer.
ULONG GetAttr(IntuitionIFace *self, ULONG attrID, APTR o, ULONG *storage) {
    if (!o || !storage) return 0;
    opGet msg{OM_GET, attrID, storage};
    return self->DoMethodA(static_cast<Object *>(o), reinterpret_cast<Msg>(&msg));
}

// Walks a list of object headers: the cursor moves on before the current object is
// answered, so the caller may remove or dispose of it.
APTR NextObject(IntuitionIFace *, APTR objectPtrPtr) {
    auto **cursor = static_cast<MinNode **>(objectPtrPtr);
    if (!cursor || !*cursor) return nullptr;
    MinNode *node = *cursor;
    if (!node->mln_Succ) return nullptr; // the list's tail
    *cursor = node->mln_Succ;
    return BASEOBJECT(node);
}

// ---- the root class ----

ULONG RootDispatcher(Hook *h, APTR o, APTR m) {
    IClass *cl = ClassOf(h);
    Msg msg = AsMsg(m);
    switch (msg->MethodID) {
    case OM_NEW: {
        // The object argument is the class being made; its instance data ends the block.
        auto *trueClass = static_cast<IClass *>(o);
        const ULONG size = ULONG(trueClass->cl_InstOffset) + trueClass->cl_InstSize + sizeof(_Object);
        auto *header = static_cast<_Object *>(gIExec->AllocVec(size, MEMF_CLEAR | MEMF_SHARED));
        if (!header) return 0;
        header->o_Class = trueClass;
        gIExec->Forbid();
        trueClass->cl_ObjectCount++;
        gIExec->Permit();
        return reinterpret_cast<ULONG>(BASEOBJECT(header));
    }
    case OM_DISPOSE: {
        _Object *header = _OBJECT(o);
        gIExec->Forbid();
        if (header->o_Class->cl_ObjectCount) header->o_Class->cl_ObjectCount--;
        gIExec->Permit();
        gIExec->FreeVec(header);
        return 0;
    }
    case OM_ADDTAIL: {
        auto *add = reinterpret_cast<opAddTail *>(msg);
        if (add->opat_List) gIExec->AddTail(add->opat_List, reinterpret_cast<Node *>(&_OBJECT(o)->o_Node));
        return 0;
    }
    case OM_REMOVE: {
        MinNode *node = &_OBJECT(o)->o_Node;
        if (node->mln_Succ && node->mln_Pred) {
            gIExec->Remove(reinterpret_cast<Node *>(node));
            node->mln_Succ = node->mln_Pred = nullptr;
        }
        return 0;
    }
    default:
        (void)cl;
        return 0;
    }
}

} // namespace

bool StartRootClass() { return MakePlatformClass(ROOTCLASS, nullptr, 0, RootDispatcher) != nullptr; }

void InstallObjectMethods(IntuitionIFace *i) {
    i->NewObjectA.fn = NewObjectA;
    i->NewObject.fn = NewObject;
    i->DisposeObject.fn = DisposeObject;
    i->SetAttrsA.fn = SetAttrsA;
    i->SetAttrs.fn = SetAttrs;
    i->GetAttr.fn = GetAttr;
    i->NextObject.fn = NextObject;
    i->DoMethodA.fn = DoMethodA;
    i->DoMethod.fn = DoMethod;
    i->DoSuperMethodA.fn = DoSuperMethodA;
    i->DoSuperMethod.fn = DoSuperMethod;
    i->CoerceMethodA.fn = CoerceMethodA;
    i->CoerceMethod.fn = CoerceMethod;
    i->SetSuperAttrsA.fn = SetSuperAttrsA;
    i->SetSuperAttrs.fn = SetSuperAttrs;
}

} // namespace intuition
} // namespace tavro
