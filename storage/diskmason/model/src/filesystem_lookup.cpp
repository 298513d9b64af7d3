// Whether a partition's DOS type has a filesystem: some types need none, the unit may
// carry one, or the system knows one through its FileSystem.resource.
#include <diskmason/unit_check.h>
#include "layout_terms.h"
#include <resources/filesysres.h>
#include <proto/exec.h>

using namespace dm;

namespace {

// Types that are mounted without a filesystem of their own, or never mounted.
constexpr ULONG kNeedNoFilesystem[] = {
    0x554E4901, // "UNI" 1
    0x52455356, // "RESV"
    0x43444653, // "CDFS"
    0x53574150, // "SWAP"
    0x4C4E5800, // "LNX" 0
    0x53575000, // "SWP" 0
};

bool UnitCarries(const DM_UNIT *unit, ULONG dosType) {
    const DM_FILESYS *list = unit->du_Model.um_FileSys;
    for (ULONG i = 0; i < FileSysCount(unit); i++) {
        const DM_FILESYS &fs = list[i];
        if (fs.df_Block.fhb_DosType != dosType) continue;
        if ((fs.df_Problems & DMFP_ERRORS) || !(fs.df_CodeState & DMCS_ERRORS)) return true;
    }
    return false;
}

bool SystemKnows(ULONG dosType) {
    IExec->Forbid();
    auto *resource = static_cast<FileSysResource *>(IExec->OpenResource(FSRNAME));
    bool known = false;
    if (resource) {
        for (Node *n = resource->fsr_FileSysEntries.lh_Head; n->ln_Succ && !known; n = n->ln_Succ) {
            auto *entry = reinterpret_cast<FileSysEntry *>(n);
            known = entry->fse_Node.ln_Name && entry->fse_DosType == dosType;
        }
    }
    IExec->Permit();
    return known;
}

} // namespace

BOOL dm_filesystem_available(const DM_UNIT *unit, const DM_PARTITION *partition) {
    if (partition->dp_Block.pb_Flags & PBFF_NOMOUNT) return TRUE;
    ULONG dosType = Env(*partition, DE_DOSTYPE);
    if (IsDosType(dosType)) return TRUE;
    for (ULONG type : kNeedNoFilesystem)
        if (type == dosType) return TRUE;
    return UnitCarries(unit, dosType) || SystemKnows(dosType);
}
