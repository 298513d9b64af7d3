// The class registry: the built-in classes in a table hashed by name, made at the first
// open, and the lookup that falls through to the class plug-ins.
#include "../frame/kelmaster_private.h"
#include <dos/var.h>
#include <string.h>

// The class that KEL_NewObjectA tries first when a String object is asked for; an empty name turns
// this off.
char StringReplacementClass[40];
// A Kept row becomes a global pointer, as AreaClass for Area, and a Plain row expands to nothing.
#define KEL_DEFINE_Kept(Name) KELP_Class *Name##Class;
#define KEL_DEFINE_Plain(Name)
#define KEL_DEFINE_KEPT(Name, super, kept) KEL_DEFINE_##kept(Name)
KEL_BUILTIN_CLASSES(KEL_DEFINE_KEPT)
#undef KEL_DEFINE_KEPT

namespace {

struct BuiltinClass {
    CONST_STRPTR name;
    CONST_STRPTR superName;
    ULONG (*dispatcher)(struct Hook *, APTR, APTR);
    ULONG (*instanceSize)();
};

// The Text row becomes "Text.kel" with TextDispatcher and TextGetSize, so each class in the list
// needs two functions named this way.
#define KEL_BUILTIN_ROW(Name, super, kept) {#Name ".kel", super, kel::ClassDispatch<Name##Dispatcher>::HookEntry, Name##GetSize},
const BuiltinClass kBuiltinClasses[] = {KEL_BUILTIN_CLASSES(KEL_BUILTIN_ROW)};
#undef KEL_BUILTIN_ROW
constexpr int kBuiltinCount = int(sizeof kBuiltinClasses / sizeof kBuiltinClasses[0]);

// Slots hold one class and there is no chaining, so every built-in name must hash to a slot of its
// own. Check this when adding a class.
constexpr int kTableSlots = KEL_CLASSTABLE_SLOTS;
KELP_Class *classtable[kTableSlots];
// The name of the class in each slot: a lookup compares it, since other names share
// the hashes of built-in classes.
CONST_STRPTR classnames[kTableSlots];

struct KeptClass {
    CONST_STRPTR name;
    KELP_Class **ref;
};
#define KEL_KEPT_ROW_Kept(Name) {#Name ".kel", &Name##Class},
#define KEL_KEPT_ROW_Plain(Name)
#define KEL_KEPT_ROW(Name, super, kept) KEL_KEPT_ROW_##kept(Name)
const KeptClass kKeptClasses[] = {KEL_BUILTIN_CLASSES(KEL_KEPT_ROW)};
#undef KEL_KEPT_ROW

void Remember(CONST_STRPTR name, KELP_Class *cl) {
    for (const KeptClass &k : kKeptClasses)
        if (strcmp(k.name, name) == 0) *k.ref = cl;
}

void ForgetKeptClasses() {
    for (const KeptClass &k : kKeptClasses) *k.ref = nullptr;
}

void FreeBuiltinClasses(int count) {
    // Backwards through the creation order, so that subclasses go before the superclass whose
    // count they lower. Empty slots are skipped, so a second call does nothing.
    for (int i = count - 1; i >= 0; i--) {
        ULONG slot = HashClassName(kBuiltinClasses[i].name);
        if (!classtable[slot]) continue;
        KELP_FreeClass(classtable[slot]);
        classtable[slot] = nullptr;
        classnames[slot] = nullptr;
    }
    ForgetKeptClasses();
}

// The root class goes with the registry, so that nothing of it outlives the library.
void FreeRootClass() {
    // Must follow the built-in classes, whose release still writes to this record.
    if (RootClass) KELP_FreeClass(RootClass);
    RootClass = nullptr;
}

} // namespace

KELP_Class *LookupBuiltinClass(CONST_STRPTR name) {
    const ULONG slot = HashClassName(name);
    // Null and names not ending in ".kel" land in the empty slot 0, so the first test fails and
    // strcmp never gets a null pointer.
    return classtable[slot] && strcmp(classnames[slot], name) == 0 ? classtable[slot] : nullptr;
}

ULONG ClassInit() {
    IExec->InitSemaphore(&CustomOOSemaphore);
    if (!KELP_InitCustomOO()) return 0;
    memset(classtable, 0, sizeof classtable);
    memset(classnames, 0, sizeof classnames);
    int made = 0;
    for (; made < kBuiltinCount; made++) {
        const BuiltinClass &row = kBuiltinClasses[made];
        const bool fromRoot = strcmp(row.superName, "rootclass") == 0;
        // The superclass is already in the table thanks to the list's order; a row placed too
        // early would end the loop here.
        KELP_Class *super = fromRoot ? RootClass : classtable[HashClassName(row.superName)];
        if (!super) break;
        KELP_Class *cl = KELP_MakeClass(nullptr, fromRoot ? "rootclass" : nullptr, super, row.instanceSize());
        if (!cl) break;
        cl->cl_Dispatcher.h_Entry = row.dispatcher;
        cl->cl_Dispatcher.h_SubEntry = nullptr;
        // Null marks a class with no library behind it, so KEL_FreeClass closes nothing.
        cl->cl_Dispatcher.h_Data = nullptr;
        const ULONG slot = HashClassName(row.name);
        classtable[slot] = cl;
        classnames[slot] = row.name;
        Remember(row.name, cl);
    }
    const bool complete = made == kBuiltinCount;
    if (!complete) {
        // Only the rows finished before the failure are undone.
        FreeBuiltinClasses(made);
        FreeRootClass();
    }
    if (IDOS->GetVar("kel/stringclass", StringReplacementClass, sizeof StringReplacementClass, GVF_GLOBAL_ONLY) < 0)
        StringReplacementClass[0] = 0;
    return complete ? 1 : 0;
}

void ClassExit() {
    FreeBuiltinClasses(kBuiltinCount);
    FreeRootClass();
}

KELP_Class *KEL_GetClass(CONST_STRPTR name) {
    if (KELP_Class *cl = LookupBuiltinClass(name)) return cl;
    Library *lib = nullptr;
    // The library stays open although its pointer is dropped here. KEL_FreeClass finds it again in
    // the class's h_Data, so each successful call needs one KEL_FreeClass.
    return OpenPluginClass(name, &lib);
}

void KEL_FreeClass(KELP_Class *cl) {
    if (cl && cl->cl_Dispatcher.h_Data) IExec->CloseLibrary(static_cast<Library *>(cl->cl_Dispatcher.h_Data));
}
