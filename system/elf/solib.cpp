// Shared objects: found on the search path, kept in their root's list with a use count,
// constructed in dependency order, opened and closed at run time with DLOpen/DLClose.
#include "elf_private.h"
#include <cstring>

namespace elf {
namespace {

// Keeps the shared objects of a root handle on that root's list, each with a record that counts
// its uses. An open searches for the name, lists a record and then loads the object; a name
// already listed just gains a use. InitSHLibs sorts the list by need, runs constructors from its
// head and, in the other modes, destructors from its tail. DLOpen hands out the record's address,
// which DLClose and DLSym look up in the list before they read it. When the last use ends, the
// object leaves the list and gives up its uses of the objects it needs.
constexpr ULONG kPathBuffer = 1024;
const char *const kSearchPrefixes[] = {"PROGDIR:", "PROGDIR:SObjs", "SObjs", "SOBJS:"};

ElfSOLibRecord *Record(Node *n) { return reinterpret_cast<ElfSOLibRecord *>(n); }

// Calls f(name) for each DT_NEEDED name of the object until f answers true.
template <typename F> bool ForEachNeeded(ElfHandle *h, F f) {
    if (!h->eh_Dynamic || !h->eh_DynamicTranslated) return false;
    LONG i = LoadedSectionHolding(h, reinterpret_cast<ULONG>(h->eh_Dynamic), sizeof(Elf32_Dyn));
    // The count comes from the room left in the section, so a table without a DT_NULL entry cannot
    // run past its end. With a section at 0x1000 of 0x80 bytes and the table at 0x1020, 0x60 bytes
    // remain, which is 12 entries of 8 bytes.
    ULONG count = i < 0 ? 0 : (reinterpret_cast<ULONG>(h->eh_Sections[i].ese_Address) + h->eh_Sections[i].ese_Size -
                               reinterpret_cast<ULONG>(h->eh_Dynamic)) / sizeof(Elf32_Dyn);
    for (ULONG k = 0; k < count && h->eh_Dynamic[k].d_tag != DT_NULL; k++) {
        if (h->eh_Dynamic[k].d_tag != DT_NEEDED) continue;
        if (f(DynamicString(h, h->eh_Dynamic[k].d_val))) return true;
    }
    return false;
}

// Trying places where the object is not must not ask the user for volumes (SOBJS: is
// often not assigned): the process's system requesters are off during the search.
struct QuietRequesters {
    Process *process = nullptr;
    APTR saved = nullptr;
    QuietRequesters() {
        // A plain Task has no pr_WindowPtr, so the field is touched only when the node type says
        // Process. The value -1 makes DOS fail without asking.
        Task *me = IExec->FindTask(nullptr);
        if (me && me->tc_Node.ln_Type == NT_PROCESS) {
            process = reinterpret_cast<Process *>(me);
            saved = process->pr_WindowPtr;
            process->pr_WindowPtr = reinterpret_cast<APTR>(-1);
        }
    }
    ~QuietRequesters() {
        if (process) process->pr_WindowPtr = saved;
    }
};

ElfHandle *Elf32_SearchSOLibPath(ElfHandle *root, CONST_STRPTR name) {
    ElfIFace *self = root->eh_IElf;
    QuietRequesters quiet;
    if (ElfHandle *h = self->OpenElfTags(OET_Filename, reinterpret_cast<ULONG>(name), TAG_DONE)) return h;
    if (strchr(name, ':')) return nullptr;
    for (CONST_STRPTR prefix : kSearchPrefixes) {
        char path[kPathBuffer];
        // For a root loaded from Work:App/prog the first prefix gives the drawer Work:App, and the
        // second, whose text from character 8 on is SObjs, gives Work:App/SObjs. Without a file
        // name the prefix is used literally, PROGDIR: included.
        if (!IUtility->Strnicmp(prefix, "PROGDIR:", 8) && root->eh_FileName) {
            // The drawer the root object was loaded from.
            CONST_STRPTR end = IDOS->PathPart(root->eh_FileName);
            ULONG n = ULONG(end - root->eh_FileName);
            // A length equal to the buffer size is refused too, since the terminator goes to
            // path[n].
            if (n >= sizeof path) continue;
            memcpy(path, root->eh_FileName, n);
            path[n] = 0;
            if (prefix[8] && !IDOS->AddPart(path, prefix + 8, sizeof path)) continue;
        } else {
            CopyName(path, sizeof path, prefix);
        }
        if (!IDOS->AddPart(path, name, sizeof path)) continue;
        if (ElfHandle *h = self->OpenElfTags(OET_Filename, reinterpret_cast<ULONG>(path), TAG_DONE)) return h;
    }
    return nullptr;
}

ElfHandle *Elf32_OpenSOLib(ElfHandle *root, CONST_STRPTR name) {
    ElfIFace *self = root->eh_IElf;
    // A leading ./ is dropped for the search only; the record keeps the name as given, because
    // later look-ups compare with that.
    CONST_STRPTR search = strncmp(name, "./", 2) ? name : name + 2;
    ElfHandle *h = Elf32_SearchSOLibPath(root, search);
    if (!h) return nullptr;
    h->eh_Root = root;
    auto *rec = static_cast<ElfSOLibRecord *>(IExec->AllocVec(sizeof(ElfSOLibRecord), MEMF_SHARED | MEMF_CLEAR));
    if (!rec) {
        self->CloseElfTags(h, CET_FreeHandle, TRUE, TAG_DONE);
        return nullptr;
    }
    CopyName(rec->esl_Name, sizeof rec->esl_Name, name);
    rec->esl_Node.ln_Name = rec->esl_Name;
    rec->esl_Handle = h;
    rec->esl_UseCount = 1;
    // Listed before the load starts: if an object that needs this one back is resolved meanwhile,
    // FindRecordNamed finds the record and a use is added instead of a second copy being opened.
    IExec->AddHead(&root->eh_SharedObjects, &rec->esl_Node);
    if (self->ElfLoadSegTags(h, ELS_FreeUnneeded, TRUE, TAG_DONE) != ELF32_NO_ERROR) {
        self->CloseElfTags(h, CET_FreeHandle, TRUE, TAG_DONE);
        IExec->Remove(&rec->esl_Node);
        IExec->FreeVec(rec);
        return nullptr;
    }
    return h;
}

// a names b among the objects it needs: by b's record name, DT_SONAME, or file name.
bool Needs(ElfHandle *root, ElfHandle *a, ElfHandle *b) {
    ElfSOLibRecord *rb = FindRecordOf(root, b);
    CONST_STRPTR soname = nullptr;
    bool haveSoname;
    ULONG offset = DynamicValue(b, DT_SONAME, &haveSoname);
    if (haveSoname) soname = DynamicString(b, offset);
    CONST_STRPTR fileName = nullptr;
    if (!soname && b->eh_FileName) {
        fileName = b->eh_FileName;
        for (CONST_STRPTR p = b->eh_FileName; *p; p++)
            if (*p == '/' || *p == ':') fileName = p + 1;
    }
    return ForEachNeeded(a, [&](CONST_STRPTR needed) {
        if (!needed) return false;
        return (rb && !IUtility->Stricmp(needed, rb->esl_Name)) || (soname && !IUtility->Stricmp(needed, soname)) ||
               (fileName && !IUtility->Stricmp(needed, fileName));
    });
}

void Call(ULONG address) {
    if (address) reinterpret_cast<void (*)()>(address)();
}

// 0 stands for a missing symbol, and Call passes over 0, so objects without these entry points
// need no test. An SHN_ABS value belongs to no section and is not translated.
ULONG SymbolIn(ElfHandle *h, CONST_STRPTR name) {
    Elf32_Sym *s = FindSymbolIn(h, name);
    if (!s) return 0;
    return s->st_shndx == SHN_ABS ? s->st_value : Elf32_TranslateAddress(h, s->st_value);
}

// Looks in the object first, then in the objects it names itself, in DT_NEEDED order; what those
// need in turn is not searched. address is written only on success.
bool FindLocalSymbol(ElfHandle *object, CONST_STRPTR name, ULONG *address) {
    if (Elf32_Sym *s = FindSymbolIn(object, name)) {
        *address = s->st_shndx == SHN_ABS ? s->st_value : Elf32_TranslateAddress(object, s->st_value);
        return true;
    }
    ElfHandle *root = object->eh_Root;
    bool found = false;
    ForEachNeeded(object, [&](CONST_STRPTR needed) {
        ElfSOLibRecord *rec = root && needed ? FindRecordNamed(root, needed) : nullptr;
        if (!rec || !rec->esl_Handle) return false;
        if (Elf32_Sym *s = FindSymbolIn(rec->esl_Handle, name)) {
            *address = s->st_shndx == SHN_ABS ? s->st_value : Elf32_TranslateAddress(rec->esl_Handle, s->st_value);
            found = true;
        }
        return found;
    });
    return found;
}

// Compares addresses without reading through record, so a pointer to a record already freed can be
// turned down without touching its memory.
bool InList(ElfHandle *root, APTR record) {
    for (Node *n = root->eh_SharedObjects.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == record) return true;
    return false;
}

} // namespace

ElfSOLibRecord *FindRecordOf(ElfHandle *root, ElfHandle *object) {
    for (Node *n = root->eh_SharedObjects.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (Record(n)->esl_Handle == object) return Record(n);
    return nullptr;
}

ElfSOLibRecord *FindRecordNamed(ElfHandle *root, CONST_STRPTR name) {
    for (Node *n = root->eh_SharedObjects.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (!IUtility->Stricmp(Record(n)->esl_Name, name)) return Record(n);
    return nullptr;
}

// Adds one use per DT_NEEDED entry, either to an object already listed or by opening it with a
// count of 1; Elf32_CloseSOLib gives them back entry by entry. The first entry that fails ends the
// walk, and an unreadable name counts as a failure.
ULONG Elf32_LoadNeededLibraries(ElfHandle *h) {
    ElfHandle *root = h->eh_Root;
    if (!root) return ELF32_NO_ERROR;
    bool failed = ForEachNeeded(h, [&](CONST_STRPTR name) {
        if (name) {
            if (ElfSOLibRecord *rec = FindRecordNamed(root, name); rec && rec->esl_Handle) {
                rec->esl_UseCount++;
                return false;
            }
            if (Elf32_OpenSOLib(root, name)) return false;
        }
        char text[256];
        IUtility->SNPrintf(text, sizeof text, "Failed to load shared object\n%s", reinterpret_cast<ULONG>(name ? name : ""));
        Elf32_MessageBox(text, "Ok");
        return true;
    });
    return failed ? ELF32_REQUIRED_OBJECT_MISSING : ELF32_NO_ERROR;
}

void Elf32_CloseSOLib(ElfHandle *root, ElfHandle *object) {
    ElfSOLibRecord *rec = FindRecordOf(root, object);
    if (!rec) return;
    // A count of 2 drops to 1 and the object stays. A count already at 0 is not lowered, as it
    // would wrap to a huge number and keep the object open.
    if (rec->esl_UseCount) rec->esl_UseCount--;
    if (rec->esl_UseCount) return;
    // Out of the list first: an object that needs this one back finds it gone.
    IExec->Remove(&rec->esl_Node);
    ForEachNeeded(object, [&](CONST_STRPTR needed) {
        if (ElfSOLibRecord *r = needed ? FindRecordNamed(root, needed) : nullptr; r && r->esl_Handle)
            Elf32_CloseSOLib(root, r->esl_Handle);
        return false;
    });
    IExec->FreeVec(rec);
    // The handle is closed last because the walk above reads the needed names from the object's
    // own dynamic table and strings.
    root->eh_IElf->CloseElfTags(object, CET_FreeHandle, TRUE, TAG_DONE);
}

void Elf32_FreeSOLibs(ElfHandle *root) {
    while (Node *n = IExec->RemHead(&root->eh_SharedObjects)) {
        ElfSOLibRecord *rec = Record(n);
        if (rec->esl_Handle) root->eh_IElf->CloseElfTags(rec->esl_Handle, CET_FreeHandle, TRUE, TAG_DONE);
        IExec->FreeVec(rec);
    }
}

// 1 when a needs b, -1 when b needs a, else 0.
LONG CompareHandleDependencies(ElfHandle *root, ElfHandle *a, ElfHandle *b) {
    if (Needs(root, a, b)) return 1;
    if (Needs(root, b, a)) return -1;
    return 0;
}

// ---- interface methods ----

void InitSHLibs(ElfIFace *, ElfHandle *root, ULONG mode) {
    if (!root || IsListEmpty(&root->eh_SharedObjects)) return;
    List *list = &root->eh_SharedObjects;
    // Mode 1 constructs. Another mode destructs and is stored in eh_Constructed, so a later call
    // with mode 1 runs the constructors again.
    if (mode == 1) {
        // Every object after the objects it needs.
        List pending;
        IExec->NewList(&pending);
        while (Node *n = IExec->RemHead(list)) IExec->AddTail(&pending, n);
        while (!IsListEmpty(&pending)) {
            Node *candidate = pending.lh_Head;
            for (Node *n = candidate->ln_Succ; n->ln_Succ; n = n->ln_Succ)
                if (CompareHandleDependencies(root, Record(n)->esl_Handle, Record(candidate)->esl_Handle) == 1)
                    candidate = n;
            IExec->Remove(candidate);
            // Picks go in at the head, so the earliest one ends up at the tail. With two objects
            // where A needs B, A is picked first and B then lands in front of it.
            IExec->AddHead(list, candidate);
        }
        for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
            ElfHandle *h = Record(n)->esl_Handle;
            if (!h || h->eh_Constructed == 1) continue;
            Call(SymbolIn(h, "__shlib_call_constructors"));
            Call(DynamicValue(h, DT_INIT));
            h->eh_Constructed = 1;
        }
        return;
    }
    // Walking from the tail reverses the order of construction. Within an object the two steps are
    // reversed as well, with DT_FINI first.
    for (Node *n = list->lh_TailPred; n->ln_Pred; n = n->ln_Pred) {
        ElfHandle *h = Record(n)->esl_Handle;
        if (!h || h->eh_Constructed != 1) continue;
        Call(DynamicValue(h, DT_FINI));
        Call(SymbolIn(h, "__shlib_call_destructors"));
        h->eh_Constructed = mode;
    }
}

// The result is a token for DLSym and DLClose: a list record, or the root handle when there is no
// name. Opening a listed name again adds a use, which takes a DLClose of its own.
APTR DLOpen(ElfIFace *self, ElfHandle *root, CONST_STRPTR name, ULONG mode) {
    if (!root) return nullptr;
    if (!name) return root;
    ElfSOLibRecord *rec = FindRecordNamed(root, name);
    if (rec && rec->esl_Handle) {
        rec->esl_UseCount++;
    } else {
        ElfHandle *h = Elf32_OpenSOLib(root, name);
        if (!h) return nullptr;
        rec = FindRecordOf(root, h);
    }
    if (mode & RTLD_LOCAL) rec->esl_Flags |= ESLF_LOCAL;
    self->InitSHLibs(root, 1);
    return rec;
}

void DLClose(ElfIFace *, ElfHandle *root, APTR record) {
    // The root handle itself (what DLOpen gives for no name) is not closed here.
    if (!root || !record || record == root || !InList(root, record)) return;
    Elf32_CloseSOLib(root, static_cast<ElfSOLibRecord *>(record)->esl_Handle);
}

ULONG DLSym(ElfIFace *, ElfHandle *root, APTR record, CONST_STRPTR name, ULONG *result) {
    if (!root || !name) return ELF32_SYMBOL_NOT_FOUND;
    ElfHandle *object = root;
    if (record && record != root) {
        if (!InList(root, record) || !static_cast<ElfSOLibRecord *>(record)->esl_Handle) return ELF32_SYMBOL_NOT_FOUND;
        object = static_cast<ElfSOLibRecord *>(record)->esl_Handle;
    }
    ULONG address = 0;
    if (FindLocalSymbol(object, name, &address)) {
        if (result) *result = address;
        return ELF32_NO_ERROR;
    }
    CopyName(object->eh_MissingSymbol, sizeof object->eh_MissingSymbol, name);
    return ELF32_SYMBOL_NOT_FOUND;
}

} // namespace elf
