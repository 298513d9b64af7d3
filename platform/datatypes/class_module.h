#ifndef TAVRO_DATATYPES_CLASS_MODULE_H
#define TAVRO_DATATYPES_CLASS_MODULE_H
// What every datatype class module does alike: its public class made under the datatypes
// base class, and its dispatcher guarded so that memory the C++ containers cannot get
// makes a method fail, never the caller's task.
#include <proto/dos.h>
#include <proto/intuition.h>
#include <datatypes/datatypes.h>
#include <dos/dos.h>
#include <new>

namespace tavro::datatypes {

template <ULONG (*Dispatch)(Hook *, APTR, APTR)> ULONG GuardedDispatcher(Hook *h, APTR object, APTR message) {
    try {
        return Dispatch(h, object, message);
    } catch (const std::bad_alloc &) {
        IDOS->SetIoErr(ERROR_NO_FREE_STORE);
        return 0;
    }
}

inline IClass *MakePublicClass(CONST_STRPTR name, ULONG instanceSize, HOOKFUNC dispatcher) {
    IClass *cl = IIntuition->MakeClass(name, DATATYPESCLASS, nullptr, instanceSize, 0);
    if (!cl) return nullptr;
    cl->cl_Dispatcher.h_Entry = dispatcher;
    IIntuition->AddClass(cl);
    return cl;
}

} // namespace tavro::datatypes

#endif
