// Where a unit's code came from: the names its layout records for the drive-init and
// boot code, and for a filesystem entry its recorded name or the file in L: whose
// contents equal its code. Answers are built in the device's text area.
#include "code_entries.h"
#include <diskmason/version_probe.h>
#include <proto/exec.h>
#include <proto/dos.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr ULONG kCompareBytes = 512;
constexpr ULONG kNameOffset = 172, kNameBytes = 84;

void ClearText(DM_DEVICE *device) { memset(device->dv_Text, 0, sizeof device->dv_Text); }

void Append(DM_DEVICE *device, const char *text, size_t limit) {
    size_t used = strlen(device->dv_Text), n = strnlen(text, limit);
    if (n > sizeof device->dv_Text - 1 - used) n = sizeof device->dv_Text - 1 - used;
    memcpy(device->dv_Text + used, text, n);
    device->dv_Text[used + n] = 0;
}

// The file holds exactly the size bytes at memory (the caller matched the sizes).
bool FileEquals(CONST_STRPTR path, const UBYTE *memory, ULONG size) {
    BPTR file = IDOS->Open(path, MODE_OLDFILE);
    if (!file) return false;
    UBYTE chunk[kCompareBytes];
    bool equal = true;
    ULONG at = 0;
    for (LONG n; equal && (n = IDOS->Read(file, chunk, sizeof chunk)) != 0;) {
        equal = n > 0 && ULONG(n) <= size - at && memcmp(chunk, memory + at, ULONG(n)) == 0;
        at += n > 0 ? ULONG(n) : 0;
    }
    IDOS->Close(file);
    return equal && at == size;
}

bool FindInL(DM_DEVICE *device, const UBYTE *code, ULONG size) {
    BPTR lock = IDOS->Lock("L:", SHARED_LOCK);
    if (!lock) return false;
    alignas(4) FileInfoBlock fib{};
    bool found = false;
    if (IDOS->Examine(lock, &fib) && fib.fib_DirEntryType > 0) {
        while (!found && IDOS->ExNext(lock, &fib)) {
            if (fib.fib_DirEntryType >= 0 || fib.fib_Size < 0 || ULONG(fib.fib_Size) != size) continue;
            char path[sizeof fib.fib_FileName + 3];
            snprintf(path, sizeof path, "L:%.*s", int(strnlen(fib.fib_FileName, sizeof fib.fib_FileName)), fib.fib_FileName);
            if (FileEquals(path, code, size)) {
                Append(device, fib.fib_FileName, sizeof fib.fib_FileName);
                found = true;
            }
        }
    }
    IDOS->UnLock(lock);
    return found;
}

} // namespace

STRPTR dm_fs_file_name(DM_DEVICE *device, DM_UNIT *unit, UWORD entry, ULONG *size) {
    const DM_FILESYS &fs = unit->du_Model.um_FileSys[entry];
    *size = fs.df_Block.fhb_Reserved1[1];
    ClearText(device);
    Append(device, "L:", 2);
    const char *recorded = reinterpret_cast<const char *>(&fs) + kNameOffset;
    if (recorded[0]) {
        if (memchr(recorded, ':', strnlen(recorded, kNameBytes))) ClearText(device);
        Append(device, recorded, kNameBytes);
        return device->dv_Text;
    }
    auto *code = reinterpret_cast<const UBYTE *>(fs.df_Block.fhb_Reserved1[0]);
    if (!code || !*size || !FindInL(device, code, *size)) return nullptr;
    return device->dv_Text;
}

DmOutcome dm_cmd_fsfilename(DmRequest &req) {
    ULONG size = 0;
    STRPTR name = dm_fs_file_name(req.device, req.unit, UWORD(req.msg->dm_Arg1), &size);
    req.msg->dm_Arg1 = size;
    if (!name) return dm_answer(req, DM_RES_NO_FS_FILE_NAME);
    req.msg->dm_Arg0 = reinterpret_cast<ULONG>(name);
    return dm_answer(req, DM_RES_FS_FILE_NAME);
}

DmOutcome dm_cmd_driveinitname(DmRequest &req) {
    const DM_UNITMODEL &m = req.unit->du_Model;
    if (!m.um_DriveInit || !m.um_DriveInitSize) return dm_answer(req, DM_RES_BAD_INDEX);
    ClearText(req.device);
    const char *recorded = m.um_RDB.ri_Block.rdb_DriveInitName;
    if (!recorded[0]) return dm_answer(req, DM_RES_NO_DRIVEINIT_NAME);
    Append(req.device, recorded, sizeof m.um_RDB.ri_Block.rdb_DriveInitName);
    req.msg->dm_Arg0 = reinterpret_cast<ULONG>(req.device->dv_Text);
    req.msg->dm_Arg1 = m.um_DriveInitSize;
    return dm_answer(req, DM_RES_DRIVEINIT_NAME);
}

DmOutcome dm_cmd_bootcodename(DmRequest &req) {
    const DM_UNITMODEL &m = req.unit->du_Model;
    if (!m.um_BootCode || !m.um_BootCodeSize) return dm_answer(req, DM_RES_BAD_INDEX);
    ClearText(req.device);
    const char *recorded = m.um_RDB.ri_BootCodeName;
    if (!recorded[0]) return dm_answer(req, DM_RES_NO_BOOTCODE_NAME);
    Append(req.device, recorded, sizeof m.um_RDB.ri_BootCodeName);
    req.msg->dm_Arg0 = reinterpret_cast<ULONG>(req.device->dv_Text);
    req.msg->dm_Arg1 = m.um_BootCodeSize;
    req.msg->dm_Arg2 = ULONG(dm_buffer_version(static_cast<const UBYTE *>(m.um_BootCode), m.um_BootCodeSize));
    return dm_answer(req, DM_RES_BOOTCODE_NAME);
}
