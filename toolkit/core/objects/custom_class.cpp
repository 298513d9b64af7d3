// Class records and custom classes: making and freeing the records, the root class's
// record, and the subclasses that applications and class plug-ins create at run time.
#include "../frame/kelmaster_private.h"
#include <string.h>
#include <kel/ids/notify.h>

// Held while a class record is linked to or unlinked from its superclass, because the subclass
// count there is shared by all creators and an unguarded change could be lost.
struct SignalSemaphore CustomOOSemaphore;
KELP_Class *RootClass = nullptr;

// The name is copied into the same block, right behind the record, so one FreeVec releases both
// and the caller's string need not last.
KELP_Class *KELP_MakeClass(CONST_STRPTR name, CONST_STRPTR superName, KELP_Class *super, ULONG size) {
    const ULONG nameBytes = name ? ULONG(strlen(name)) + 1 : 0;
    auto *cl = static_cast<KELP_Class *>(IExec->AllocVec(sizeof(KELP_Class) + nameBytes, MEMF_SHARED | MEMF_CLEAR));
    if (!cl) return nullptr;
    IExec->ObtainSemaphore(&CustomOOSemaphore);
    if (name) {
        char *text = reinterpret_cast<char *>(cl + 1);
        memcpy(text, name, nameBytes);
        cl->cl_ID = text;
    }
    // A superclass by name is only ever "rootclass", given by the registry's set-up.
    if (superName) super = RootClass;
    // Sizes are rounded up to even, so 7 bytes become 8, and a class's instance data starts where
    // its superclass's ends: a superclass at offset 12 with size 8 gives offset 20. The root class
    // is made without a superclass, and its cleared size and offset stay 0.
    if (super) {
        cl->cl_InstSize = UWORD((size + 1) & ~1UL);
        cl->cl_Super = super;
        super->cl_SubclassCount++;
        cl->cl_InstOffset = UWORD(super->cl_InstOffset + super->cl_InstSize);
    }
    IExec->ReleaseSemaphore(&CustomOOSemaphore);
    return cl;
}

// Subclasses must be freed before their superclass, because the count is lowered through cl_Super,
// which must still point to a live record.
ULONG KELP_FreeClass(KELP_Class *cl) {
    IExec->ObtainSemaphore(&CustomOOSemaphore);
    if (cl->cl_Super) cl->cl_Super->cl_SubclassCount--;
    IExec->FreeVec(cl);
    IExec->ReleaseSemaphore(&CustomOOSemaphore);
    return 1;
}

ULONG KELP_InitCustomOO() {
    // The semaphore has to be ready before KELP_MakeClass, which obtains it.
    IExec->InitSemaphore(&CustomOOSemaphore);
    RootClass = KELP_MakeClass("rootclass", nullptr, nullptr, 0);
    if (!RootClass) return 0;
    RootClass->cl_Dispatcher.h_Entry = kel::ClassDispatch<RootClass_Dispatcher>::HookEntry;
    return 1;
}

// Every custom class dispatches here: the creator's dispatcher gets the creating library
// as a fourth value.
ULONG CustomClassDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    auto dispatcher = reinterpret_cast<KEL_CustomDispatcher>(cl->cl_Dispatcher.h_SubEntry);
    // A class made without a dispatcher answers 0 to every method.
    return dispatcher ? dispatcher(cl, obj, msg, static_cast<Library *>(cl->cl_Dispatcher.h_Data)) : 0;
}

KEL_CustomClass *KEL_CreateCustomClass(Library *base, CONST_STRPTR superName, KEL_CustomClass *superRecord, LONG size,
                                       APTR dispatcher) {
    // A plug-in's class is known by the plug-in's file name.
    CONST_STRPTR name = base && base->lib_Node.ln_Name ? IDOS->FilePart(base->lib_Node.ln_Name) : nullptr;
    auto *record = static_cast<KEL_CustomClass *>(IExec->AllocVec(sizeof(KEL_CustomClass), MEMF_SHARED | MEMF_CLEAR));
    if (!record) return nullptr;
    // A superclass name wins over superRecord. If the name belongs to a plug-in, KEL_GetClass
    // leaves its library open for as long as the new class needs it.
    KELP_Class *super = superName ? KEL_GetClass(superName) : superRecord ? superRecord->kcc_Class : nullptr;
    record->kcc_Super = super;
    if (!super) {
        IExec->FreeVec(record);
        return nullptr;
    }
    KELP_Class *cl = KELP_MakeClass(name, nullptr, super, ULONG(size) & 0xFFFF);
    if (!cl) {
        KEL_FreeClass(super);
        IExec->FreeVec(record);
        return nullptr;
    }
    cl->cl_Dispatcher.h_Data = base;
    cl->cl_Dispatcher.h_Entry = kel::ClassDispatch<CustomClassDispatcher>::HookEntry;
    cl->cl_Dispatcher.h_SubEntry = dispatcher;
    record->kcc_Class = cl;
    record->kcc_UtilityBase = UtilityBase;
    record->kcc_DOSBase = reinterpret_cast<Library *>(DOSBase);
    record->kcc_GfxBase = reinterpret_cast<Library *>(GfxBase);
    record->kcc_IntuitionBase = reinterpret_cast<Library *>(IntuitionBase);
    if (CclistObject) kel::DoMethod(CclistObject, KELM_Cclist_AddKCC, record);
    return record;
}

BOOL KEL_DeleteCustomClass(KEL_CustomClass *record) {
    if (!record || !record->kcc_Class) return FALSE;
    // The superclass is read first, since KELP_FreeClass frees the record that holds it, and
    // released last, since lowering its count needs it still in memory.
    KELP_Class *super = record->kcc_Class->cl_Super;
    KELP_FreeClass(record->kcc_Class);
    if (super) KEL_FreeClass(super);
    IExec->FreeVec(record);
    return TRUE;
}
