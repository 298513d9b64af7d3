// The clip list: named values shared by every REXX program, kept in the base.
#include "rexx_private.h"
#include <cstring>

namespace tavro::rexx {
namespace {

// Keeps clips as list nodes whose names compare case-sensitively and whose values are argument
// strings owned by the clip. FindClip and FreeClip take no lock themselves, so their callers hold
// rl_Lock around them.
RexxRsrc *FindClip(CONST_STRPTR name) {
    for (Node *n = gBase->rl_ClipList.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (strcmp(n->ln_Name, name) == 0) return reinterpret_cast<RexxRsrc *>(n);
    return nullptr;
}

void FreeClip(RexxRsrc *clip) {
    IExec->Remove(&clip->rr_Node);
    FreeArgstring(reinterpret_cast<STRPTR>(clip->rr_Arg1));
    IExec->FreeVec(clip);
}

} // namespace

bool SetClip(CONST_STRPTR name, CONST_STRPTR value, ULONG length) {
    // The new value is made before the old one is touched, so running out of memory here leaves an
    // existing clip as it was.
    STRPTR text = NewArgstring(value, length);
    if (!text) return false;
    IExec->ObtainSemaphore(&gBase->rl_Lock);
    RexxRsrc *clip = FindClip(name);
    if (!clip) {
        size_t nameLength = strlen(name) + 1;
        // Node and name share one block, with the name right behind the structure, so FreeClip
        // releases both with one FreeVec.
        clip = static_cast<RexxRsrc *>(IExec->AllocVec(ULONG(sizeof(RexxRsrc) + nameLength), MEMF_CLEAR));
        if (clip) {
            clip->rr_Size = LONG(sizeof(RexxRsrc) + nameLength);
            clip->rr_Node.ln_Name = reinterpret_cast<char *>(clip + 1);
            memcpy(clip->rr_Node.ln_Name, name, nameLength);
            IExec->AddTail(&gBase->rl_ClipList, &clip->rr_Node);
        }
    } else {
        FreeArgstring(reinterpret_cast<STRPTR>(clip->rr_Arg1));
    }
    if (clip) clip->rr_Arg1 = LONG(text);
    IExec->ReleaseSemaphore(&gBase->rl_Lock);
    // Without a node nobody owns the new string, so it is freed here.
    if (!clip) FreeArgstring(text);
    return clip != nullptr;
}

bool RemoveClip(CONST_STRPTR name) {
    IExec->ObtainSemaphore(&gBase->rl_Lock);
    RexxRsrc *clip = FindClip(name);
    if (clip) FreeClip(clip);
    IExec->ReleaseSemaphore(&gBase->rl_Lock);
    return clip != nullptr;
}

void ClearClips() {
    IExec->ObtainSemaphore(&gBase->rl_Lock);
    while (gBase->rl_ClipList.lh_Head->ln_Succ) FreeClip(reinterpret_cast<RexxRsrc *>(gBase->rl_ClipList.lh_Head));
    IExec->ReleaseSemaphore(&gBase->rl_Lock);
}

} // namespace tavro::rexx
