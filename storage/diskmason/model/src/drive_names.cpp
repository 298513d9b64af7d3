// Drive names: copying the length-prefixed form and finding a free name for a new
// partition among the device's partitions and the system's DOS devices.
#include <diskmason/drive_names.h>
#include <diskmason/unit_model.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr ULONG kPoolPuddle = 1024;
constexpr ULONG kPoolThreshold = 256;
constexpr ULONG kNameChars = DM_DRIVENAME_SIZE - 1;
constexpr ULONG kHighestNumber = 99;

struct NameNode {
    Node node;
    char name[kNameChars + 1];
};

// Adds a name of count characters; false when memory fails.
bool AddName(List *names, APTR pool, const UBYTE *chars, ULONG count) {
    auto *n = static_cast<NameNode *>(IExec->AllocPooled(pool, sizeof(NameNode)));
    if (!n) return false;
    if (count > kNameChars) count = kNameChars;
    memcpy(n->name, chars, count);
    n->name[count] = 0;
    n->node.ln_Name = n->name;
    IExec->AddTail(names, &n->node);
    return true;
}

bool CollectPartitionNames(const DM_DEVICE *device, List *names, APTR pool) {
    if (!device->dv_Addresses || !device->dv_Units) return true;
    ULONG units = device->dv_Addresses[0].ua_Count;
    for (ULONG u = 0; u < units; u++) {
        const DM_UNIT &unit = device->dv_Units[u];
        const DM_UNITMODEL &m = unit.du_Model;
        for (ULONG p = 0; p < dm_unit_entry_count(&unit, DM_LIST_PARTITIONS); p++) {
            const UBYTE *name = m.um_Partitions[p].dp_Block.pb_DriveName;
            if (!AddName(names, pool, name + 1, name[0])) return false;
        }
    }
    return true;
}

bool CollectDosDeviceNames(List *names, APTR pool) {
    bool ok = true;
    DosList *dl = IDOS->LockDosList(LDF_DEVICES | LDF_READ);
    while (ok && (dl = IDOS->NextDosEntry(dl, LDF_DEVICES))) {
        const auto *name = static_cast<const UBYTE *>(BADDR(dl->dol_Name));
        if (name) ok = AddName(names, pool, name + 1, name[0]);
    }
    IDOS->UnLockDosList(LDF_DEVICES | LDF_READ);
    return ok;
}

// DOS tells device names apart without regard to case, so neither may a free name.
NameNode *FindName(List *names, const char *name) {
    for (Node *n = names->lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (!strcasecmp(n->ln_Name, name)) return reinterpret_cast<NameNode *>(n);
    return nullptr;
}

} // namespace

UBYTE *dm_copy_lenstring(const UBYTE *source, UBYTE *destination, ULONG size) {
    if (!size) return destination;
    ULONG count = source[0];
    if (count > size - 1) count = size - 1;
    memmove(destination + 1, source + 1, count);
    destination[0] = UBYTE(count);
    return destination;
}

STRPTR dm_free_drive_name(DM_DEVICE *device, ULONG prefix) {
    char prefixText[5] = "DH";
    if (prefix) {
        for (int i = 0; i < 4; i++) prefixText[i] = char(prefix >> (24 - 8 * i));
        prefixText[4] = 0;
    }
    APTR pool = IExec->CreatePool(MEMF_ANY, kPoolPuddle, kPoolThreshold);
    if (!pool) return nullptr;
    List names;
    IExec->NewList(&names);
    STRPTR result = nullptr;
    // A name left out for want of memory could be handed out while in use: none then.
    if (CollectPartitionNames(device, &names, pool) && CollectDosDeviceNames(&names, pool)) {
        for (ULONG n = 0; n <= kHighestNumber && !result; n++) {
            snprintf(device->dv_Text, DM_TEXT_SIZE, "%s%lu", prefixText, (unsigned long)n);
            NameNode *taken = FindName(&names, device->dv_Text);
            if (taken) IExec->Remove(&taken->node);
            else result = device->dv_Text;
        }
    }
    IExec->DeletePool(pool);
    return result;
}
