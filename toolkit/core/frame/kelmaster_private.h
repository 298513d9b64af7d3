#ifndef KELMASTER_PRIVATE_H
#define KELMASTER_PRIVATE_H
// What the library's own code shares: the library base and the process-wide state, the
// platform interfaces, the functions behind the main interface (callable directly by the
// library's code), and how a built-in class is declared.
//
// A built-in class is a row of KEL_BUILTIN_CLASSES with two functions of its own:
//     ULONG <Name>Dispatcher(KELP_Class *cl, Object *obj, Msg msg);
//     ULONG <Name>GetSize();   // the size of the class's own instance data
// written with the class-support header (kel/class_support.h) as plug-ins are. The
// class's instance data is INST_DATA(cl, obj). Classes not built yet have stand-ins in
// classes/placeholders.cpp; a class's own file replaces its stand-in by defining the two
// functions.
#include <tavro/frame.h>
#include <proto/exec.h>
#include <proto/dos.h>
#include <proto/utility.h>
#include <proto/graphics.h>
#include <proto/gadtools.h>
#include <proto/keymap.h>
#include <proto/layers.h>
#include <proto/commodities.h>
#include <proto/intuition.h>
#include <kel/kelmaster.h>
#include <kel/class_support.h>
#include "../objects/class_hash.h"
#include "../objects/builtin_classes.h"


// The library base: the platform's library node, the loaded file and the lock of
// open, close and expunge (all three in FrameBase).
struct KelmasterBase {
    struct FrameBase frame;
};

// ---- process-wide state (one instance in the system) ----
extern struct KelmasterBase *MasterBase;
extern struct SignalSemaphore MasterSemaphore;  // shared toolkit state
extern APTR MemoryPool;                         // "kelmaster.library shared pool"
extern Object *ApplistObject;
extern Object *MasterConfigObject;
extern Object *ImagespaceObject;
extern Object *CclistObject;                    // may stay 0
// Non-zero when groups append a child through the object system's add-to-list method
// (OM_ADDTAIL) rather than linking it in themselves; set at every first open.
extern WORD AdvancedObjsys;
extern Object *BubblePointerObject;             // the blank pointer over help bubbles
extern struct BitMap *BubblePointerBitMap;

// The class registry
extern struct SignalSemaphore CustomOOSemaphore; // class records and their sub-class counts
extern KELP_Class *RootClass;
extern char StringReplacementClass[40];          // "kel/stringclass", empty when not set
// Often-used built-in classes are kept by ClassInit in <Name>Class (WindowClass,
// AreaClass ...): the Kept rows of the table below.

// Platform library handles besides those of the platform's proto headers.
extern struct Library *NewlibBase;
extern struct Library *UtilityBase;
extern struct Library *DataTypesBase;            // 0 when it did not open
extern struct Interface *IDataTypes;

// ---- the built-in classes (builtin_classes.h) ----
#define KEL_KEPT_Kept(Name) extern KELP_Class *Name##Class;
#define KEL_KEPT_Plain(Name)
#define KEL_DECLARE_BUILTIN(Name, super, kept) \
    ULONG Name##Dispatcher(KELP_Class *cl, Object *obj, Msg msg); \
    ULONG Name##GetSize(); \
    KEL_KEPT_##kept(Name)
KEL_BUILTIN_CLASSES(KEL_DECLARE_BUILTIN)
#undef KEL_DECLARE_BUILTIN

// Set-up and release of the private classes and globals of List, Winborder and String,
// run by the first open (each returns non-zero on success) and by the expunge.
ULONG ListInit();
ULONG WinborderInit();
ULONG StringInit();
void ListExit();
void WinborderExit();
void StringExit();

namespace kel {

// OM_NEW for a class whose instance data is one list: the superclass makes the object,
// then its list starts empty.
inline ULONG NewWithEmptyList(KELP_Class *cl, Object *obj, Msg msg) {
    ULONG made = DoSuper(cl, obj, msg);
    if (made) IExec->NewList(static_cast<struct List *>(INST_DATA(cl, reinterpret_cast<Object *>(made))));
    return made;
}

// The global info of an object, and its application (0 when not set up in one).
inline KEL_GlobalInfo *GlobalInfoOf(Object *obj) { return KEL_NOTIFYDATA(obj)->nd_GlobalInfo; }
inline Object *ApplicationOf(Object *obj) {
    KEL_GlobalInfo *gi = GlobalInfoOf(obj);
    return gi ? gi->gi_ApplicationObject : nullptr;
}

} // namespace kel

// OM_NEW sent to the superclass with the given attribute pairs, the last of which
// continues with the caller's list (typically {TAG_MORE, callerTags}).
Object *mmDoSuperNew(KELP_Class *cl, Object *obj, ULONG tag1, ...);

// ---- the root class (its new and dispose steps are also called directly by Notify.kel) ----
ULONG RootClass_Dispatcher(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_RootNEW(KELP_Class *cl, Object *obj, struct opSet *msg);
ULONG m_RootDISPOSE(KELP_Class *cl, Object *obj, Msg msg);

// ---- class records and custom classes ----
KELP_Class *KELP_MakeClass(CONST_STRPTR name, CONST_STRPTR superName, KELP_Class *super, ULONG size);
ULONG KELP_FreeClass(KELP_Class *cl);
ULONG KELP_InitCustomOO();
ULONG CustomClassDispatcher(KELP_Class *cl, Object *obj, Msg msg);

// ---- the registry and plug-in loading ----
// Set once a ".kel" plug-in of another version was met: no class library loads after it.
extern bool PluginVersionError;
KELP_Class *LookupBuiltinClass(CONST_STRPTR name); // the built-in class of that name, or 0
struct Library *OpenCustomClassLibrary(CONST_STRPTR name, ULONG *query, int pass);
struct KEL_CustomClass *INT_KCC_Query(struct Library *lib, struct Interface *iface, ULONG query);
// The class a plug-in library answers for a name, with the library opened once for it
// (*opened); 0 with nothing left open when there is none.
KELP_Class *OpenPluginClass(CONST_STRPTR name, struct Library **opened);
ULONG ClassInit();
void ClassExit();

// ---- the functions behind the main interface ----
Object *KEL_NewObjectA(CONST_STRPTR className, const struct TagItem *tags);
Object *KEL_NewObject(CONST_STRPTR className, ...);
void KEL_DisposeObject(Object *obj);
Object *KEL_MakeObjectA(LONG type, const ULONG *params);
KELP_Class *KEL_GetClass(CONST_STRPTR name);
void KEL_FreeClass(KELP_Class *cl);
struct KEL_CustomClass *KEL_CreateCustomClass(struct Library *base, CONST_STRPTR superName,
                                              struct KEL_CustomClass *superRecord, LONG size, APTR dispatcher);
BOOL KEL_DeleteCustomClass(struct KEL_CustomClass *record);
APTR KELP_AllocMem(ULONG size);
void KELP_FreeMem(APTR block, ULONG size);
APTR KELP_AllocVec(ULONG size);
void KELP_FreeVec(APTR block);
Object *KELP_GetApplistObject();
Object *KELP_GetMasterConfigObject();
Object *KELP_GetCclistObject();
// Splits a "$VER:" text, copied into the caller's buffer, into name, version, date and
// remainder; each out pointer may be 0. FALSE, with nothing stored, for a text without
// the prefix, a name and a version.
BOOL KELP_ParseVersionString(CONST_STRPTR s, STRPTR buf, ULONG size, STRPTR *name, STRPTR *version, STRPTR *date,
                             STRPTR *rest);

// The error requester of the frame and the class loader: no application, no window,
// one "OK" button.
void ShowErrorRequester(CONST_STRPTR title, CONST_STRPTR format, const ULONG *args);

#endif
