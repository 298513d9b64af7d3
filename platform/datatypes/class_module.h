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

// The module record of a datatype class library: its "main" interface answers the class,
// made at load and kept public while the module is loaded (objects may outlive every
// opener). `needs` lists the libraries the class uses.
#define TAVRO_DATATYPE_CLASS_MODULE(needs, fileName, versionText_, makeClass, currentClass)                   \
    namespace {                                                                                            \
    IClass *ObtainClassPointer(DTClassIFace *) { return currentClass(); }                                  \
    BOOL ClassInit(FrameBase *) { return makeClass() ? TRUE : FALSE; }                                     \
    constexpr char kName[] = fileName;                                                                     \
    const APTR *const kMain = tavro::frame::MainVector<DTClassIFace, TAVRO_DTCLASS_SLOTS, kName,          \
                                                       tavro::frame::Counting::None,                       \
                                                       TAVRO_SLOT(DTClassIFace, ObtainClassPointer, ObtainClassPointer)>; \
    const FrameSpecRecord kSpec = {                                                                        \
        .name = kName,                                                                                     \
        .versionText = versionText_,                                                                       \
        .version = 53,                                                                                     \
        .revision = 1,                                                                                     \
        .baseSize = sizeof(FrameBase),                                                                     \
        .type = NT_LIBRARY,                                                                                \
        .priority = 0,                                                                                     \
        .residentFlags = 0,                                                                                \
        .mainVector = kMain,                                                                               \
        .dependencies = needs,                                                                             \
        .init = ClassInit,                                                                                 \
        .neverExpunge = true,                                                                              \
    };                                                                                                     \
    }                                                                                                      \
    TAVRO_MODULE(kSpec);

#endif
