// Commodity objects: made, linked into lists, switched on and off, and deleted. All but
// brokers start active; a broker starts inactive and is switched on by its program.
#include "cx_methods.h"
#include "cx_private.h"
#include "../exec/kernel.h"
#include <new>

namespace tavro::cx {
namespace {

enum class Place { Tail, After, ByPriority };

bool Contains(const Object *tree, const Object *o) {
    // An object with nothing attached holds only itself: a tree built downwards, each
    // new object attached to the last, is checked without a walk up the whole chain.
    if (!tree->children.lh_Head->ln_Succ) return tree == o;
    for (const Object *p = o; p; p = p->parent)
        if (p == tree) return true;
    return false;
}

void AddToList(Object *head, Object *co, Place place, Object *pred = nullptr) {
    // Brokers live in the broker list only, and no object may end up inside itself.
    if (co->type == CX_BROKER || Contains(co, head)) {
        head->error |= COERR_BADTYPE;
        return;
    }
    Detach(co);
    switch (place) {
    case Place::Tail: gIExec->AddTail(&head->children, &co->node); break;
    case Place::ByPriority: gIExec->Enqueue(&head->children, &co->node); break;
    case Place::After:
        if (pred && pred->parent == head) gIExec->Insert(&head->children, &co->node, &pred->node);
        else gIExec->AddHead(&head->children, &co->node);
        break;
    }
    co->parent = head;
}

// The object with everything attached to it, each object after what hangs on it, first
// attached first. Walked down and back up the parent links rather than by nested calls, so
// a tree of any depth goes.
void DeleteTree(Object *top) {
    for (Object *o = top;;) {
        while (o->children.lh_Head->ln_Succ) o = reinterpret_cast<Object *>(o->children.lh_Head);
        Object *parent = o == top ? nullptr : o->parent;
        Detach(o);
        FreeObject(o);
        if (!parent) return;
        o = parent;
    }
}

// A filter without a description (or with a bad one) lets nothing through.
void SetDescription(Object *filter, CONST_STRPTR text) {
    Expression ix;
    filter->hasIX = text && ParseDescription(text, ix);
    if (filter->hasIX) filter->ix = ix;
    else if (text) filter->error |= COERR_BADFILTER;
}

std::vector<InputEvent> CopyEvents(const InputEvent *events) {
    std::vector<InputEvent> out;
    for (const InputEvent *e = events; e; e = e->ie_NextEvent) out.push_back(*e);
    return out;
}

struct Locked {
    Locked() { gIExec->ObtainSemaphore(&Lock()); }
    ~Locked() { gIExec->ReleaseSemaphore(&Lock()); }
};

} // namespace

Object *ObjectOf(const CxObj *handle) {
    if (!handle) return nullptr;
    auto *o = reinterpret_cast<Object *>(const_cast<CxObj *>(handle));
    if (o->magic != kObjectMagic) {
        KernelLog("commodities: %p is not a commodity object\n", static_cast<const void *>(handle));
        return nullptr;
    }
    return o;
}

Object *NewObject(UBYTE type) {
    void *mem = gIExec->AllocVec(sizeof(Object), MEMF_CLEAR | MEMF_PUBLIC);
    if (!mem) return nullptr;
    auto *o = new (mem) Object();
    o->type = type;
    o->node.ln_Type = NT_UNKNOWN;
    gIExec->NewList(&o->children);
    return o;
}

void FreeObject(Object *o) {
    o->magic = 0;
    o->~Object();
    gIExec->FreeVec(o);
}

Object *Successor(const Object *o) {
    Node *next = o->node.ln_Succ;
    return next && next->ln_Succ ? reinterpret_cast<Object *>(next) : nullptr;
}

void Detach(Object *o) {
    if (!o->parent && !o->inBrokerList) return;
    ForgetInFlight(o);
    gIExec->Remove(&o->node);
    o->node.ln_Succ = o->node.ln_Pred = nullptr;
    o->parent = nullptr;
    o->inBrokerList = false;
}

CxObj *CreateCxObj(CommoditiesIFace *self, ULONG type, LONG arg1, LONG arg2) {
    if (type == CX_BROKER)
        return self->CxBroker(reinterpret_cast<const struct NewBroker *>(arg1), reinterpret_cast<LONG *>(arg2));
    if (type == CX_INVALID || type > CX_ZERO) return nullptr;
    Object *o = NewObject(UBYTE(type));
    if (!o) return nullptr;
    switch (type) {
    case CX_FILTER: SetDescription(o, reinterpret_cast<CONST_STRPTR>(arg1)); break;
    case CX_TYPEFILTER: o->typeMask = ULONG(arg1); break;
    case CX_SEND:
        o->port = reinterpret_cast<MsgPort *>(arg1);
        o->id = arg2;
        break;
    case CX_SIGNAL:
        o->task = reinterpret_cast<Task *>(arg1);
        o->signalBit = ULONG(arg2);
        break;
    case CX_TRANSLATE: o->events = CopyEvents(reinterpret_cast<const InputEvent *>(arg1)); break;
    case CX_CUSTOM:
        o->function = reinterpret_cast<CustomFunction>(arg1);
        o->id = arg2;
        break;
    default: break; // CX_DEBUG, CX_ZERO: nothing to keep
    }
    return Handle(o);
}

LONG ActivateCxObj(CommoditiesIFace *, CxObj *co, LONG on) {
    Object *o = ObjectOf(co);
    if (!o) return 0;
    Locked lock;
    LONG was = o->active;
    o->active = on != 0;
    return was;
}

// The object alone: what was attached to it stays the caller's, detached.
void DeleteCxObj(CommoditiesIFace *, CxObj *co) {
    Object *o = ObjectOf(co);
    if (!o) return;
    Locked lock;
    while (Node *n = o->children.lh_Head->ln_Succ ? o->children.lh_Head : nullptr)
        Detach(reinterpret_cast<Object *>(n));
    Detach(o);
    FreeObject(o);
}

void DeleteCxObjAll(CommoditiesIFace *, CxObj *co) {
    Object *o = ObjectOf(co);
    if (!o) return;
    Locked lock;
    DeleteTree(o);
}

ULONG CxObjType(CommoditiesIFace *, const CxObj *co) {
    Object *o = ObjectOf(co);
    return o ? o->type : CX_INVALID;
}

LONG CxObjError(CommoditiesIFace *, const CxObj *co) {
    Object *o = ObjectOf(co);
    return o ? o->error : COERR_ISNULL;
}

void ClearCxObjError(CommoditiesIFace *, CxObj *co) {
    if (Object *o = ObjectOf(co)) o->error = 0;
}

LONG SetCxObjPri(CommoditiesIFace *, CxObj *co, LONG pri) {
    Object *o = ObjectOf(co);
    if (!o) return 0;
    Locked lock;
    LONG old = o->node.ln_Pri;
    o->node.ln_Pri = BYTE(pri);
    // Keep the list it is in sorted.
    if (o->inBrokerList) {
        Detach(o);
        gIExec->Enqueue(&Brokers(), &o->node);
        o->inBrokerList = true;
    }
    return old;
}

// With no head the object is deleted with what hangs on it, so a failed creation in a
// nested call leaks nothing; a NULL object only marks the head's error.
void AttachAt(CommoditiesIFace *self, CxObj *head, CxObj *co, Place place, CxObj *pred = nullptr) {
    Object *h = ObjectOf(head);
    Object *o = ObjectOf(co);
    if (!h) {
        if (o) self->DeleteCxObjAll(co);
        return;
    }
    Locked lock;
    if (!o) {
        h->error |= COERR_NULLATTACH;
        return;
    }
    AddToList(h, o, place, ObjectOf(pred));
}

void AttachCxObj(CommoditiesIFace *self, CxObj *head, CxObj *co) { AttachAt(self, head, co, Place::Tail); }
void EnqueueCxObj(CommoditiesIFace *self, CxObj *head, CxObj *co) { AttachAt(self, head, co, Place::ByPriority); }
void InsertCxObj(CommoditiesIFace *self, CxObj *head, CxObj *co, CxObj *pred) {
    AttachAt(self, head, co, Place::After, pred);
}

void RemoveCxObj(CommoditiesIFace *, CxObj *co) {
    Object *o = ObjectOf(co);
    if (!o) return;
    Locked lock;
    Detach(o);
}

void SetTranslate(CommoditiesIFace *, CxObj *translator, InputEvent *events) {
    Object *o = ObjectOf(translator);
    if (!o) return;
    Locked lock;
    if (o->type != CX_TRANSLATE) {
        o->error |= COERR_BADTYPE;
        return;
    }
    o->events = CopyEvents(events);
}

void SetFilter(CommoditiesIFace *, CxObj *filter, CONST_STRPTR text) {
    Object *o = ObjectOf(filter);
    if (!o) return;
    Locked lock;
    if (o->type != CX_FILTER) {
        o->error |= COERR_BADTYPE;
        return;
    }
    o->error &= ~COERR_BADFILTER;
    SetDescription(o, text);
}

void SetFilterIX(CommoditiesIFace *, CxObj *filter, const IX *ix) {
    Object *o = ObjectOf(filter);
    if (!o) return;
    Locked lock;
    if (o->type != CX_FILTER) {
        o->error |= COERR_BADTYPE;
        return;
    }
    o->error &= ~COERR_BADFILTER;
    if (!ix || ix->ix_Version != IX_VERSION) {
        o->hasIX = false;
        o->error |= COERR_BADFILTER;
        return;
    }
    o->ix = Expression{ix->ix_Version, ix->ix_Class,   ix->ix_Code,    ix->ix_CodeMask,
                       ix->ix_Qualifier, ix->ix_QualMask, ix->ix_QualSame};
    o->hasIX = true;
}

} // namespace tavro::cx
