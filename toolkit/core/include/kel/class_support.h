#ifndef KEL_CLASS_SUPPORT_H
#define KEL_CLASS_SUPPORT_H
// What every toolkit class is written with, built into kelmaster.library or a plug-in:
// superclass and method calls, the dispatcher adaptor and the version answer.
//
// A class's dispatcher is one function,
//     ULONG <Name>Dispatcher(KELP_Class *cl, Object *obj, Msg msg);
// or, where the class wants the library that created it (custom classes of plug-ins),
//     ULONG <Name>Dispatcher(KELP_Class *cl, Object *obj, Msg msg, struct Library *base);
// kel::ClassDispatch<fn> adapts either form to what a class record calls: HookEntry for the
// record's hook, Custom for KEL_CreateCustomClass. A method the class does not handle
// goes on with kel::DoSuper(cl, obj, msg).
#include <kel/object.h>
#include <kel/kelmaster.h>
#include <kel/ids/notify.h>
#include <type_traits>

struct Hook;
struct Library;

namespace kel {

// Class records are the window system's, so the superclass's hook is called directly,
// exactly as the window system's own superclass call does.
inline ULONG DoSuper(KELP_Class *cl, Object *obj, Msg msg) {
    KELP_Class *super = cl->cl_Super;
    return super ? super->cl_Dispatcher.h_Entry(&super->cl_Dispatcher, obj, msg) : 0;
}
template <typename... W> ULONG DoSuperMethod(KELP_Class *cl, Object *obj, ULONG methodID, W... words) {
    ULONG msg[] = {methodID, ULONG(words)...};
    return DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

// Sends a method to an object through its own class.
inline ULONG DoMethodA(Object *obj, Msg msg) {
    KELP_Class *cl = KEL_OBJCLASS(obj);
    return cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, obj, msg);
}
template <typename... W> ULONG DoMethod(Object *obj, ULONG methodID, W... words) {
    ULONG msg[] = {methodID, ULONG(words)...};
    return DoMethodA(obj, reinterpret_cast<Msg>(msg));
}

// The dispatcher adaptor. The record's hook is called with (class as hook, object,
// message); a custom class's dispatcher also gets its creating library (the hook's data).
template <auto D> struct ClassDispatch {
    static ULONG Call(KELP_Class *cl, Object *obj, Msg msg, struct Library *base) {
        if constexpr (std::is_invocable_v<decltype(D), KELP_Class *, Object *, Msg, struct Library *>)
            return D(cl, obj, msg, base);
        else
            return D(cl, obj, msg);
    }
    static ULONG HookEntry(struct Hook *hook, APTR obj, APTR msg) {
        auto *cl = reinterpret_cast<KELP_Class *>(hook);
        return Call(cl, static_cast<Object *>(obj), static_cast<Msg>(msg),
                    static_cast<struct Library *>(cl->cl_Dispatcher.h_Data));
    }
    static ULONG Custom(KELP_Class *cl, Object *obj, Msg msg, struct Library *base) {
        return Call(cl, obj, msg, base);
    }
};

// The version answer: a class answers KELA_Notify_Version and KELA_Notify_Revision only
// for an object of exactly its own class, so that a get reaches the most specific class
// that answers it. True, with the value stored, when this class answers attr for obj.
// Built-in classes answer the library's numbers; a plug-in passes its own.
inline bool AnswerOwnVersion(KELP_Class *cl, Object *obj, ULONG attr, ULONG *storage,
                             ULONG version = KELMASTER_VERSION, ULONG revision = KELMASTER_REVISION) {
    if (attr != KELA_Notify_Version && attr != KELA_Notify_Revision) return false;
    if (OCLASS(obj) != cl || !storage) return false;
    *storage = attr == KELA_Notify_Version ? version : revision;
    return true;
}

} // namespace kel

#endif
