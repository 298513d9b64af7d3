// "FileSystem.resource": the list of filesystems the system knows. The platform's own
// volumes need no loadable filesystem, so the list starts empty; filesystems that start
// later add their entries.
#include <resources/filesysres.h>
#include "../exec/kernel.h"

namespace tavro {
namespace {

FileSysResource gFileSystemResource;
char gCreator[] = "tavro";
char gName[] = FSRNAME;

} // namespace

void AddFileSystemResource() {
    FileSysResource &r = gFileSystemResource;
    r.fsr_Node.ln_Succ = r.fsr_Node.ln_Pred = nullptr;
    r.fsr_Node.ln_Type = NT_RESOURCE;
    r.fsr_Node.ln_Pri = 0;
    r.fsr_Node.ln_Name = gName;
    r.fsr_Creator = gCreator;
    gIExec->NewList(&r.fsr_FileSysEntries);
    gIExec->AddResource(&r);
}

} // namespace tavro
