// Releasing a unit's mode-page and vital-product-data models: everything they hold lives
// in the context's pool.
#include <diskmason/mode_records.h>
#include <proto/exec.h>

void dm_mode_context_free(DM_MODECTX *context) {
    if (!(context->mc_Flags & DMMC_SETUP)) return;
    if (context->mc_Pool) IExec->DeletePool(context->mc_Pool);
    context->mc_Pool = nullptr;
    context->mc_Flags = 0;
}
