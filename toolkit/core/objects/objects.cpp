// Objects: the root class every toolkit object reaches last, creation by class name and
// disposal, which gives back the open of a plug-in class's library.
#include "../frame/kelmaster_private.h"
#include <tavro/tagwalk.h>
#include <stdarg.h>
#include <kel/ids/notify.h>

// The object argument of OM_NEW is the class to make; the block holds the header and
// the instance data of every class of the chain.
ULONG m_RootNEW(KELP_Class *, Object *obj, opSet *) {
    auto *trueClass = reinterpret_cast<KELP_Class *>(obj);
    ULONG size = sizeof(KEL_ObjectHeader);
    for (KELP_Class *c = trueClass; c && c != RootClass; c = c->cl_Super) size += (c->cl_InstSize + 1) & ~1UL;
    auto *header = static_cast<KEL_ObjectHeader *>(KELP_AllocVec(size));
    if (!header) return 0;
    header->oh_Class = trueClass;
    trueClass->cl_ObjectCount++;
    return reinterpret_cast<ULONG>(header + 1);
}

ULONG m_RootDISPOSE(KELP_Class *, Object *obj, Msg) {
    KEL_ObjectHeader *header = KEL_OBJHEADER(obj);
    if (header->oh_Class->cl_ObjectCount) header->oh_Class->cl_ObjectCount--;
    KELP_FreeVec(header);
    return 0;
}

ULONG RootClass_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return m_RootNEW(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return m_RootDISPOSE(cl, obj, msg);
    case OM_ADDTAIL: {
        List *list = reinterpret_cast<opAddTail *>(msg)->opat_List;
        if (list) IExec->AddTail(list, reinterpret_cast<Node *>(&KEL_OBJHEADER(obj)->oh_Node));
        return 0;
    }
    case OM_REMOVE: {
        MinNode *node = &KEL_OBJHEADER(obj)->oh_Node;
        // An object in no list has nothing to unlink.
        if (node->mln_Succ && node->mln_Pred) {
            IExec->Remove(reinterpret_cast<Node *>(node));
            node->mln_Succ = node->mln_Pred = nullptr;
        }
        return 0;
    }
    case KELM_Notify_FindObject:
        return reinterpret_cast<ULONG *>(msg)[1] == reinterpret_cast<ULONG>(obj) ? reinterpret_cast<ULONG>(obj) : 0;
    default: return 0;
    }
}

Object *mmDoSuperNew(KELP_Class *cl, Object *obj, ULONG tag1, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, tag1);
    TagItem *items = tags.collect(tag1, ap);
    va_end(ap);
    if (!items) return nullptr;
    opSet msg = {OM_NEW, items, nullptr};
    return reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&msg)));
}

namespace {

Object *NewOfClass(KELP_Class *cl, const TagItem *tags) {
    opSet msg = {OM_NEW, const_cast<TagItem *>(tags), nullptr};
    return reinterpret_cast<Object *>(
        cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, reinterpret_cast<APTR>(cl), reinterpret_cast<APTR>(&msg)));
}

Object *NewObjectByName(CONST_STRPTR name, const TagItem *tags, bool replaceString) {
    if (KELP_Class *cl = LookupBuiltinClass(name)) {
        if (replaceString && cl == StringClass && StringReplacementClass[0])
            if (Object *obj = NewObjectByName(StringReplacementClass, tags, false)) return obj;
        return NewOfClass(cl, tags);
    }
    Library *lib = nullptr;
    KELP_Class *cl = OpenPluginClass(name, &lib);
    if (!cl) return nullptr;
    // The library stays open once for every object of its class.
    if (Object *obj = NewOfClass(cl, tags)) return obj;
    IExec->CloseLibrary(lib);
    return nullptr;
}

} // namespace

Object *KEL_NewObjectA(CONST_STRPTR className, const TagItem *tags) { return NewObjectByName(className, tags, true); }

Object *KEL_NewObject(CONST_STRPTR className, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, className);
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? KEL_NewObjectA(className, items) : nullptr;
}

void KEL_DisposeObject(Object *obj) {
    if (!obj) return;
    KELP_Class *cl = KEL_OBJCLASS(obj);
    kel::DoMethod(obj, OM_DISPOSE);
    KEL_FreeClass(cl);
}
