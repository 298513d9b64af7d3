// Cclist.kel: the custom class libraries that made classes, listed once per library.
#include "classes/semaphore/cclist.h"
#include <kel/attribute_table.h>
#include <exec/execbase.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <string.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>

using namespace kel::cclist;

namespace {

// The lock sits at the object pointer itself, while the entry list is this class's own instance
// data, so the two helpers start from different addresses.
SignalSemaphore *LockOf(Object *obj) { return reinterpret_cast<SignalSemaphore *>(obj); }
MinList *ListOf(KELP_Class *cl, Object *obj) { return static_cast<MinList *>(INST_DATA(cl, obj)); }

// In an empty list the head points at the header's own tail field, whose successor is null;
// testing the successor keeps that field from being taken for an entry. The cast relies on ce_Node
// being the first member.
KEL_CclistEntry *First(MinList *l) {
    return l->mlh_Head->mln_Succ ? reinterpret_cast<KEL_CclistEntry *>(l->mlh_Head) : nullptr;
}
KEL_CclistEntry *Next(KEL_CclistEntry *e) {
    MinNode *n = e->ce_Node.mln_Succ;
    return n && n->mln_Succ ? reinterpret_cast<KEL_CclistEntry *>(n) : nullptr;
}

// Only classes of a loaded library are listed: one in the system's list, or one the
// kernel made and is still initialising (a plug-in makes its classes then, before the
// kernel adds it to the list). The kernel's own memory query tells a library base it
// made from a record somewhere else.
bool IsLoadedLibrary(const Library *lib) {
    // The pointer may be anything a class left in its hook, so 0 and 1 are turned away first, and
    // the walk below compares addresses without reading through it.
    if (!lib || reinterpret_cast<ULONG>(lib) == 1) return false;
    bool listed = false;
    // Task switching stays off during the walk, since another task could otherwise change the
    // system list under it.
    IExec->Forbid();
    for (const Node *n = SysBase->LibList.lh_Head; n->ln_Succ && !listed; n = n->ln_Succ)
        listed = n == &lib->lib_Node;
    IExec->Permit();
    // TypeOfMem answers 0 for an address outside known memory, so it has to come before the read
    // of ln_Type.
    return listed || (IExec->TypeOfMem(lib) != 0 && lib->lib_Node.ln_Type == NT_LIBRARY);
}

// Builds the entry and its four texts as one block, so a single KELP_FreeVec releases it all.
// Texts of 5, 4, 8 and 2 characters need 6 + 5 + 9 + 3 = 23 bytes after the fixed part, each with
// its terminator.
KEL_CclistEntry *MakeEntry(const char *name, const char *version, const char *date, const char *author) {
    const char *texts[] = {name, version, date, author};
    ULONG size = offsetof(KEL_CclistEntry, ce_Texts);
    for (const char *t : texts) size += strlen(t) + 1;
    auto *e = static_cast<KEL_CclistEntry *>(KELP_AllocVec(size));
    if (!e) return nullptr;
    CONST_STRPTR *fields[] = {&e->ce_Name, &e->ce_Version, &e->ce_Date, &e->ce_Author};
    char *to = e->ce_Texts;
    for (int k = 0; k < 4; k++) {
        strcpy(to, texts[k]);
        *fields[k] = to;
        to += strlen(texts[k]) + 1;
    }
    return e;
}

ULONG AddKCC(KELP_Class *cl, Object *obj, const KEL_CustomClass *record) {
    if (!record || !record->kcc_Class) return 0;
    auto *lib = static_cast<Library *>(record->kcc_Class->cl_Dispatcher.h_Data);
    if (!IsLoadedLibrary(lib) || !lib->lib_IdString) return 0;
    char buffer[256];
    STRPTR name, version, date, rest;
    if (!KELP_ParseVersionString(static_cast<CONST_STRPTR>(lib->lib_IdString), buffer, sizeof buffer, &name, &version, &date, &rest)) return 0;
    const char *author = AuthorOf(rest);
    MinList *list = ListOf(cl, obj);
    // The search and the add share one hold of the lock; otherwise two tasks could both miss a
    // name and list it twice. The first entry for a name stays, and names compare with case.
    IExec->ObtainSemaphore(LockOf(obj));
    bool known = false;
    for (KEL_CclistEntry *e = First(list); e && !known; e = Next(e)) known = strcmp(e->ce_Name, name) == 0;
    // MakeEntry copies the texts because buffer ends with this call. When memory runs out, nothing
    // is added.
    if (!known)
        if (KEL_CclistEntry *e = MakeEntry(name, version, date, author))
            IExec->AddTail(reinterpret_cast<List *>(list), reinterpret_cast<Node *>(&e->ce_Node));
    IExec->ReleaseSemaphore(LockOf(obj));
    return 0;
}

ULONG SetQuiet(Object *list, ULONG quiet) {
    TagItem tags[] = {{KELA_List_Quiet, quiet}, {TAG_DONE, 0}};
    return IIntuition->SetAttrsA(list, tags);
}

// {List object}: the list shows the entries through its own display rules.
ULONG Update(KELP_Class *cl, Object *obj, Object *listObject) {
    if (!listObject) return 0;
    SetQuiet(listObject, 1);
    kel::DoMethod(listObject, KELM_List_Clear);
    // Held across the whole walk so that AddKCC can't append while entries are being handed over.
    IExec->ObtainSemaphore(LockOf(obj));
    for (KEL_CclistEntry *e = First(ListOf(cl, obj)); e; e = Next(e))
        kel::DoMethod(listObject, KELM_List_InsertSingle, reinterpret_cast<ULONG>(e), ULONG(-2));
    IExec->ReleaseSemaphore(LockOf(obj));
    SetQuiet(listObject, 0);
    return 0;
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    MinList *list = ListOf(cl, obj);
    // Each entry is unlinked before it is freed, so First never reads released memory. This runs
    // before the superclass call, which ends the object holding the list header.
    while (KEL_CclistEntry *e = First(list)) {
        IExec->Remove(reinterpret_cast<Node *>(&e->ce_Node));
        KELP_FreeVec(e);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

ULONG CclistGetSize() { return sizeof(MinList); }

ULONG CclistDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return kel::NewWithEmptyList(cl, obj, msg);
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case KELM_Cclist_AddKCC: return AddKCC(cl, obj, reinterpret_cast<const KEL_CustomClass *>(w[1]));
    case KELM_Cclist_Update: return Update(cl, obj, reinterpret_cast<Object *>(w[1]));
    case OM_GET: return kel::attr::Get({}, cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}
