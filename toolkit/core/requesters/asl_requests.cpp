// Thin wrappers of the platform's file, font and screen-mode requester library, opened
// on first use under the master lock and shared by every caller until the expunge.
#include "requesters.h"
#include "../frame/utility_helpers.h"
#include <proto/asl.h>

struct Library *AslBase = nullptr;
struct AslIFace *IAsl = nullptr;

namespace {

// Opens the library and its interface once; a library without its interface is closed
// again, so that the other wrappers see it as absent.
void OpenAslLibrary() {
    if (AslBase) return;
    AslBase = IExec->OpenLibrary("asl.library", 36);
    if (!AslBase) return;
    IAsl = reinterpret_cast<AslIFace *>(IExec->GetInterface(AslBase, "main", 1, nullptr));
    if (!IAsl) {
        IExec->CloseLibrary(AslBase);
        AslBase = nullptr;
    }
}

} // namespace

APTR KEL_AllocAslRequest(ULONG type, const TagItem *tags) {
    KELP_ObtainMaster();
    OpenAslLibrary();
    KELP_ReleaseMaster();
    return IAsl ? IAsl->AllocAslRequest(type, tags) : nullptr;
}

BOOL KEL_AslRequest(APTR request, const TagItem *tags) { return IAsl ? IAsl->AslRequest(request, tags) : FALSE; }

void KEL_FreeAslRequest(APTR request) {
    if (IAsl) IAsl->FreeAslRequest(request);
}

void CloseAslLibrary() {
    if (IAsl) IExec->DropInterface(reinterpret_cast<Interface *>(IAsl));
    if (AslBase) IExec->CloseLibrary(AslBase);
    IAsl = nullptr;
    AslBase = nullptr;
}
