// Memory kept under a remember key: each block carries a record in the key's chain, so
// one call frees everything a program allocated under the key.
#include "intuition_private.h"
#include "../exec/kernel.h"
#include <intuition/intuition.h>
#include <exec/memory.h>

namespace tavro::intuition {
namespace {

APTR AllocRemember(IntuitionIFace *, RememberRecord **key, ULONG size, ULONG flags) {
    if (!key || !size) return nullptr;
    auto *record = static_cast<RememberRecord *>(gIExec->AllocVec(sizeof(RememberRecord), MEMF_CLEAR));
    if (!record) return nullptr;
    auto *memory = static_cast<UBYTE *>(gIExec->AllocVec(size, flags));
    if (!memory) {
        gIExec->FreeVec(record);
        return nullptr;
    }
    record->RememberSize = size;
    record->Memory = memory;
    record->NextRemember = *key;
    *key = record;
    return memory;
}

// With reallyForget the blocks go too; otherwise only the records, and the blocks stay
// the program's.
void FreeRemember(IntuitionIFace *, RememberRecord **key, LONG reallyForget) {
    if (!key) return;
    for (RememberRecord *r = *key; r;) {
        RememberRecord *next = r->NextRemember;
        if (reallyForget) gIExec->FreeVec(r->Memory);
        gIExec->FreeVec(r);
        r = next;
    }
    *key = nullptr;
}

} // namespace

void InstallRememberMethods(IntuitionIFace *i) {
    i->AllocRemember.fn = AllocRemember;
    i->FreeRemember.fn = FreeRemember;
}

} // namespace tavro::intuition
