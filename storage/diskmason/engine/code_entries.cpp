// Filesystem entries, drive-init and boot code and bad-block pairs of a unit's model:
// loaded from files into the unit pool, copied between units, saved back to files.
#include "code_entries.h"
#include <diskmason/unit_check.h>
#include <diskmason/unit_model.h>
#include <diskmason/version_probe.h>
#include <proto/exec.h>
#include <proto/dos.h>
#include <cstring>

namespace {

constexpr ULONG kNameOffset = 172, kNameBytes = 84;
constexpr ULONG kPatchSegList = 0x80; // the device node takes the loaded code
constexpr ULONG kMaxBadPairs = 0x1000000; // far above any disk's list; keeps sizes in 32 bits

class File {
public:
    File(CONST_STRPTR name, LONG mode) : file_(name ? IDOS->Open(name, mode) : 0) {}
    ~File() {
        if (file_) IDOS->Close(file_);
    }
    explicit operator bool() const { return file_ != 0; }
    BPTR get() const { return file_; }
    // The file's size, or -1.
    LONG Size() {
        alignas(4) FileInfoBlock fib{};
        return IDOS->ExamineFH(file_, &fib) ? fib.fib_Size : -1;
    }
    bool ReadAll(APTR into, ULONG size) { return size == 0 || IDOS->Read(file_, into, LONG(size)) == LONG(size); }

private:
    BPTR file_;
};

// size bytes of the file into new memory of the pool; the memory, or none with why set.
APTR ReadWhole(APTR pool, CONST_STRPTR name, ULONG *size, int *why) {
    *why = DM_CODE_NO_MEMORY;
    if (!pool) return nullptr;
    File f(name, MODE_OLDFILE);
    *why = DM_CODE_FILE_ERROR;
    if (!f) return nullptr;
    LONG length = f.Size();
    if (length <= 0) return nullptr;
    APTR memory = IExec->AllocPooled(pool, ULONG(length));
    if (!memory) {
        *why = DM_CODE_NO_MEMORY;
        return nullptr;
    }
    if (!f.ReadAll(memory, ULONG(length))) {
        IExec->FreePooled(pool, memory, ULONG(length));
        return nullptr;
    }
    *size = ULONG(length);
    return memory;
}

void CopyName(char *field, size_t size, CONST_STRPTR name) {
    // A name that fills the field is kept without its end.
    size_t n = strnlen(name, size);
    memset(field, 0, size);
    memcpy(field, name, n);
}

APTR Code(const DM_FILESYS &fs) { return reinterpret_cast<APTR>(fs.df_Block.fhb_Reserved1[0]); }
ULONG CodeSize(const DM_FILESYS &fs) { return fs.df_Block.fhb_Reserved1[1]; }

// Writes size bytes to a file made anew; 0, or the DOS error code.
ULONG SaveCode(CONST_STRPTR name, UWORD overwrite, const void *code, ULONG size) {
    if (!overwrite) {
        if (BPTR lock = IDOS->Lock(name, SHARED_LOCK)) {
            IDOS->UnLock(lock);
            return ERROR_OBJECT_EXISTS;
        }
    }
    File f(name, MODE_NEWFILE);
    if (!f) return ULONG(IDOS->IoErr()) ? ULONG(IDOS->IoErr()) : ULONG(ERROR_OBJECT_NOT_FOUND);
    if (size && IDOS->Write(f.get(), code, LONG(size)) == -1) return ULONG(IDOS->IoErr());
    return 0;
}

DmOutcome FileAnswer(DmRequest &req, ULONG error) {
    if (!error) return dm_answer(req, DM_RES_DONE);
    req.msg->dm_Arg0 = error;
    return dm_answer(req, DM_RES_FAILED);
}

DmOutcome LoadAnswer(DmRequest &req, int result) {
    switch (result) {
    case DM_CODE_LOADED: return dm_answer(req, DM_RES_DONE);
    case DM_CODE_NO_MEMORY: return dm_answer(req, DM_RES_NO_MEMORY);
    case DM_CODE_NOT_PROGRAM: return FileAnswer(req, ERROR_FILE_NOT_OBJECT);
    default: return FileAnswer(req, ULONG(IDOS->IoErr()) ? ULONG(IDOS->IoErr()) : ULONG(ERROR_OBJECT_NOT_FOUND));
    }
}

CONST_STRPTR Text(ULONG address) { return reinterpret_cast<CONST_STRPTR>(address); }

void Recheck(DmRequest &req, DM_UNIT *unit) {
    dm_unit_check(unit, req.device->dv_Addresses, 1);
    dm_unit_update_state(unit);
}

int LoadCode(DM_UNIT *unit, CONST_STRPTR fileName, APTR *code, ULONG *size, ULONG section) {
    DM_UNITMODEL &m = unit->du_Model;
    int why;
    ULONG length = 0;
    APTR memory = ReadWhole(m.um_Pool, fileName, &length, &why);
    if (!memory) return why;
    if (*code && *size) IExec->FreePooled(m.um_Pool, *code, *size);
    *code = memory;
    *size = length;
    dm_unit_mark_changed(unit, section);
    return DM_CODE_LOADED;
}

void DropCode(DM_UNIT *unit, APTR *code, ULONG *size, ULONG section) {
    if (!*code || !*size) return;
    IExec->FreePooled(unit->du_Model.um_Pool, *code, *size);
    *code = nullptr;
    *size = 0;
    dm_unit_mark_changed(unit, section);
}

} // namespace

int dm_fs_add_from_file(DM_UNIT *unit, ULONG version, CONST_STRPTR fileName, ULONG dosType) {
    DM_UNITMODEL &m = unit->du_Model;
    int why;
    ULONG size = 0;
    APTR code = ReadWhole(m.um_Pool, fileName, &size, &why);
    if (!code) return 0;
    DM_FILESYS entry;
    memset(&entry, 0, sizeof entry);
    FileSysHeaderBlock &f = entry.df_Block;
    f.fhb_ID = IDNAME_FILESYSHEADER;
    f.fhb_SummedLongs = 64;
    f.fhb_HostID = unit->du_Defaults ? unit->du_Defaults->dd_HostID : 0;
    f.fhb_Reserved1[0] = reinterpret_cast<ULONG>(code);
    f.fhb_Reserved1[1] = size;
    f.fhb_DosType = dosType;
    f.fhb_Version = version;
    f.fhb_PatchFlags = DM_PATCH_GLOBALVEC | kPatchSegList;
    f.fhb_StackSize = 4096;
    f.fhb_GlobalVec = -1;
    dm_fs_set_file_name(&entry, fileName);
    return dm_unit_insert_entry(unit, dm_unit_entry_count(unit, DM_LIST_FILESYSTEMS), DM_LIST_FILESYSTEMS, &entry);
}

void dm_fs_set_file_name(DM_FILESYS *entry, CONST_STRPTR name) {
    CopyName(reinterpret_cast<char *>(entry) + kNameOffset, kNameBytes, name ? name : "");
}

int dm_unit_load_drive_init(DM_UNIT *unit, CONST_STRPTR fileName) {
    WORD isExe = 0;
    ULONG version = dm_file_version(fileName, &isExe);
    if (!isExe) return DM_CODE_NOT_PROGRAM;
    if (version == DM_VERSION_NOLOAD) return DM_CODE_FILE_ERROR;
    DM_UNITMODEL &m = unit->du_Model;
    int result = LoadCode(unit, fileName, &m.um_DriveInit, &m.um_DriveInitSize, DMUS_CHG_DRIVEINIT);
    if (result == DM_CODE_LOADED)
        CopyName(m.um_RDB.ri_Block.rdb_DriveInitName, sizeof m.um_RDB.ri_Block.rdb_DriveInitName, fileName);
    return result;
}

int dm_unit_load_boot_code(DM_UNIT *unit, CONST_STRPTR fileName) {
    DM_UNITMODEL &m = unit->du_Model;
    int result = LoadCode(unit, fileName, &m.um_BootCode, &m.um_BootCodeSize, DMUS_CHG_BOOTCODE);
    if (result == DM_CODE_LOADED) CopyName(m.um_RDB.ri_BootCodeName, sizeof m.um_RDB.ri_BootCodeName, fileName);
    return result;
}

int dm_fs_copy_to_unit(DM_DEVICE *device, ULONG sourceUnit, ULONG sourceEntry, ULONG destinationUnit) {
    const DM_FILESYS &source = device->dv_Units[sourceUnit].du_Model.um_FileSys[sourceEntry];
    DM_UNIT *to = &device->dv_Units[destinationUnit];
    DM_FILESYS copy = source;
    APTR code = nullptr;
    if (!to->du_Model.um_Pool) return 0;
    if (Code(source) && CodeSize(source)) {
        code = IExec->AllocPooled(to->du_Model.um_Pool, CodeSize(source));
        if (!code) return 0;
        memcpy(code, Code(source), CodeSize(source));
    }
    copy.df_Block.fhb_Reserved1[0] = reinterpret_cast<ULONG>(code);
    copy.df_Block.fhb_Reserved1[1] = code ? CodeSize(source) : 0;
    int result = dm_unit_insert_entry(to, dm_unit_entry_count(to, DM_LIST_FILESYSTEMS), DM_LIST_FILESYSTEMS, &copy);
    if (!result && code) IExec->FreePooled(to->du_Model.um_Pool, code, CodeSize(source));
    return result;
}

int dm_fs_replace_code(DM_DEVICE *device, ULONG sourceUnit, ULONG sourceEntry, ULONG destinationUnit,
                       ULONG destinationEntry) {
    const DM_FILESYS source = device->dv_Units[sourceUnit].du_Model.um_FileSys[sourceEntry];
    DM_UNIT *to = &device->dv_Units[destinationUnit];
    DM_FILESYS &target = to->du_Model.um_FileSys[destinationEntry];
    APTR code = nullptr;
    if (!to->du_Model.um_Pool) return 0;
    if (Code(source) && CodeSize(source)) {
        code = IExec->AllocPooled(to->du_Model.um_Pool, CodeSize(source));
        if (!code) return 0;
        memcpy(code, Code(source), CodeSize(source));
    }
    if (Code(target) && CodeSize(target)) IExec->FreePooled(to->du_Model.um_Pool, Code(target), CodeSize(target));
    target = source;
    target.df_Block.fhb_Reserved1[0] = reinterpret_cast<ULONG>(code);
    target.df_Block.fhb_Reserved1[1] = code ? CodeSize(source) : 0;
    dm_unit_mark_changed(to, DMUS_CHG_FILESYS);
    return 1;
}

int dm_unit_add_bad_blocks(DM_UNIT *unit, const DM_BADBLOCK *pairs, ULONG count) {
    DM_UNITMODEL &m = unit->du_Model;
    ULONG old = dm_unit_badblock_count(unit);
    if (count == 0 || UQUAD(count) + old > kMaxBadPairs || !m.um_Pool) return 0;
    auto *fresh = static_cast<DM_BADBLOCK *>(IExec->AllocPooled(m.um_Pool, (count + old) * sizeof(DM_BADBLOCK)));
    if (!fresh) return 0;
    if (old) memcpy(fresh, m.um_BadBlocks, old * sizeof(DM_BADBLOCK));
    memcpy(fresh + old, pairs, count * sizeof(DM_BADBLOCK));
    if (old) IExec->FreePooled(m.um_Pool, m.um_BadBlocks, old * sizeof(DM_BADBLOCK));
    m.um_BadBlocks = fresh;
    m.um_BadBlockCount = old + count;
    dm_unit_mark_changed(unit, DMUS_CHG_BADBLOCKS);
    return 1;
}

int dm_unit_add_bad_block_list(DM_UNIT *unit, const void *list) {
    if (!list) return 0;
    const auto *header = static_cast<const UBYTE *>(list);
    auto longAt = [](const UBYTE *p) { return ULONG(*reinterpret_cast<const UWORD *>(p)) << 16 | *reinterpret_cast<const UWORD *>(p + 2); };
    ULONG count = longAt(header + 12);
    if (count == 0 || count > kMaxBadPairs) return 0;
    auto *pairs = static_cast<DM_BADBLOCK *>(IExec->AllocVec(count * sizeof(DM_BADBLOCK), MEMF_ANY));
    if (!pairs) return 0;
    ULONG taken = 0;
    for (const UBYTE *node = reinterpret_cast<const UBYTE *>(longAt(header)); node && taken < count;
         node = reinterpret_cast<const UBYTE *>(longAt(node)))
        pairs[taken++] = {longAt(node + 8), longAt(node + 12)};
    int result = taken ? dm_unit_add_bad_blocks(unit, pairs, taken) : 0;
    IExec->FreeVec(pairs);
    return result;
}

// ---- commands -----------------------------------------------------------------------

DmOutcome dm_cmd_addfilesys(DmRequest &req) {
    const DM_MSG *m = req.msg;
    WORD isExe = 0;
    ULONG version = dm_file_version(Text(m->dm_Arg1), &isExe);
    if (version == DM_VERSION_NOLOAD) return FileAnswer(req, ULONG(-1));
    if (!dm_fs_add_from_file(req.unit, version, Text(m->dm_Arg1), m->dm_Arg2)) return dm_answer(req, DM_RES_NO_MEMORY);
    Recheck(req, req.unit);
    bool none = version == DM_VERSION_NONE;
    req.msg->dm_Arg0 = none ? 0 : ULONG(LONG(WORD(version >> 16)));
    req.msg->dm_Arg1 = none ? 0 : version & 0xFFFF;
    req.msg->dm_Arg2 = ULONG(LONG(isExe));
    return dm_answer(req, DM_RES_FILESYS_ADDED);
}

DmOutcome dm_cmd_remfilesys(DmRequest &req) {
    dm_unit_remove_entry(req.unit, req.msg->dm_Arg1, DM_LIST_FILESYSTEMS);
    Recheck(req, req.unit);
    return dm_answer(req, DM_RES_CHANGED);
}

DmOutcome dm_cmd_savefilesys(DmRequest &req) {
    const DM_MSG *m = req.msg;
    const DM_FILESYS &fs = req.unit->du_Model.um_FileSys[m->dm_Arg1];
    return FileAnswer(req, SaveCode(Text(m->dm_Arg2), m->dm_Arg3 & 0xFFFF, Code(fs), Code(fs) ? CodeSize(fs) : 0));
}

DmOutcome dm_cmd_copyfilesys(DmRequest &req) {
    const DM_MSG *m = req.msg;
    return dm_answer(req, dm_fs_copy_to_unit(req.device, m->dm_Arg0, m->dm_Arg1, m->dm_Arg2) ? DM_RES_CHANGED : DM_RES_NO_MEMORY);
}

DmOutcome dm_cmd_replacefilesys(DmRequest &req) {
    const DM_MSG *m = req.msg;
    return dm_answer(req, dm_fs_replace_code(req.device, m->dm_Arg0, m->dm_Arg1, m->dm_Arg2, m->dm_Arg3) ? DM_RES_CHANGED
                                                                                                         : DM_RES_NO_MEMORY);
}

DmOutcome dm_cmd_setfilesysname(DmRequest &req) {
    dm_fs_set_file_name(&req.unit->du_Model.um_FileSys[req.msg->dm_Arg1], Text(req.msg->dm_Arg2));
    dm_unit_mark_changed(req.unit, DMUS_CHG_FILESYS);
    return dm_answer(req, DM_RES_OK);
}

DmOutcome dm_cmd_loaddriveinit(DmRequest &req) { return LoadAnswer(req, dm_unit_load_drive_init(req.unit, Text(req.msg->dm_Arg1))); }

DmOutcome dm_cmd_savedriveinit(DmRequest &req) {
    const DM_UNITMODEL &m = req.unit->du_Model;
    return FileAnswer(req, SaveCode(Text(req.msg->dm_Arg1), req.msg->dm_Arg2 & 0xFFFF, m.um_DriveInit,
                                    m.um_DriveInit ? m.um_DriveInitSize : 0));
}

DmOutcome dm_cmd_remdriveinit(DmRequest &req) {
    DM_UNITMODEL &m = req.unit->du_Model;
    DropCode(req.unit, &m.um_DriveInit, &m.um_DriveInitSize, DMUS_CHG_DRIVEINIT);
    return dm_answer(req, DM_RES_CHANGED);
}

DmOutcome dm_cmd_loadbootcode(DmRequest &req) { return LoadAnswer(req, dm_unit_load_boot_code(req.unit, Text(req.msg->dm_Arg1))); }

DmOutcome dm_cmd_savebootcode(DmRequest &req) {
    const DM_UNITMODEL &m = req.unit->du_Model;
    return FileAnswer(req, SaveCode(Text(req.msg->dm_Arg1), req.msg->dm_Arg2 & 0xFFFF, m.um_BootCode,
                                    m.um_BootCode ? m.um_BootCodeSize : 0));
}

DmOutcome dm_cmd_rembootcode(DmRequest &req) {
    DM_UNITMODEL &m = req.unit->du_Model;
    DropCode(req.unit, &m.um_BootCode, &m.um_BootCodeSize, DMUS_CHG_BOOTCODE);
    return dm_answer(req, DM_RES_CHANGED);
}

DmOutcome dm_cmd_addbadblocks(DmRequest &req) {
    return dm_answer(req, dm_unit_add_bad_block_list(req.unit, reinterpret_cast<const void *>(req.msg->dm_Arg1))
                              ? DM_RES_CHANGED
                              : DM_RES_NO_MEMORY);
}
