// The user texts by the desktop catalog's numbers, and the program's memory pool.
#include "asyncqn.h"

namespace asyncqn {
namespace {

struct Text {
    LONG number;
    CONST_STRPTR text;
};
const Text kTexts[] = {
    {29, "_Cancel"},
    {30, "Ok"},
    {107, "Icons"},
    {157, "Enter a new name for '%s':"},
    {158, "Rename"},
    {159, "New name:"},
    {160, "Rename failed."},
    {161, "Enter command arguments:"},
    {162, "Enter command and its arguments:"},
    {163, "Execute failed."},
    {164, "Output window"},
    {165, "Command:"},
    {166, "Execute a file"},
    {177, "Error while copying '%s'\n%s%s"},
    {197, "Warning: you cannot get back\nwhat you delete!  Ok to delete:\n\n%s"},
    {198, "file"},
    {199, "files"},
    {200, "drawer"},
    {201, "drawers"},
    {202, "%lD %s?"},
    {203, "%lD %s (and contents)?"},
    {204, "%lD %s and\n%lD %s (and contents)?"},
    {208, "Delete|Cancel"},
    {209, "Create new drawer"},
    {210, "New drawer name:"},
    {211, "Enter the name of the new drawer:"},
    {212, "_Rename"},
    {213, "C_reate"},
    {214, "_Execute"},
    {217, "Replace|Replace all|Skip|Skip all|Cancel"},
    {228, "Error while deleting \"%s\"\n%s"},
    {229, "Retry|Skip|Skip all|Force delete|Force delete all|Cancel"},
    {230, "Retry|Skip|Skip all|Cancel"},
    {239, "Copying %s"},
    {240, "Deleting %s"},
};

} // namespace

CONST_STRPTR CatalogText(LONG number) {
    CONST_STRPTR builtIn = "";
    for (const Text &t : kTexts)
        if (t.number == number) builtIn = t.text;
    if (!ILocale) return builtIn;
    return ILocale->GetCatalogStr(gProgram.catalog, number, builtIn);
}

APTR PoolAlloc(ULONG size) { return IExec->AllocVecPooled(gProgram.memoryPool, size); }

void PoolFree(APTR block) {
    if (block) IExec->FreeVecPooled(gProgram.memoryPool, block);
}

} // namespace asyncqn
