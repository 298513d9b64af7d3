#include "device_list.h"
#include "latin1.h"
#include <Python.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <cstring>
#include <string>
#include <vector>
#include <tavro/quiet_requesters.h>

namespace {

// "NAME:" of every device that has its handler running, in list order.
std::vector<std::string> StartedDevices() {
    std::vector<std::string> names;
    DosList *entry = IDOS->LockDosList(LDF_DEVICES | LDF_READ);
    while ((entry = IDOS->NextDosEntry(entry, LDF_DEVICES))) {
        if (!entry->dol_Task || !entry->dol_Name) continue;
        const UBYTE *bstr = static_cast<const UBYTE *>(BADDR(entry->dol_Name));
        size_t length = bstr[0] < 99 ? bstr[0] : 99;
        names.push_back(std::string(reinterpret_cast<const char *>(bstr + 1), length) + ":");
    }
    IDOS->UnLockDosList(LDF_DEVICES | LDF_READ);
    return names;
}

// Appends the entry for one device; false only when the list cannot take it.
bool AppendDevice(PyObject *list, const std::string &name, InfoData *info) {
    memset(info, 0, sizeof *info);
    if (!IDOS->GetDiskInfoTags(GDI_StringNameInput, name.c_str(), GDI_InfoData, info, TAG_DONE)) return true;
    FileSystemData *fsd = IDOS->GetDiskFileSystemData(name.c_str());
    if (!fsd) return true;
    long long blockSize = info->id_BytesPerBlock;
    long long total = (long long)ULONG(info->id_NumBlocks) * blockSize;
    long long free = ((long long)ULONG(info->id_NumBlocks) - (long long)ULONG(info->id_NumBlocksUsed)) * blockSize;
    PyObject *item = Py_BuildValue("(NNiLLii)", Latin1ToPython(fsd->fsd_FileSystemName ? fsd->fsd_FileSystemName : ""),
                                   Latin1ToPython(fsd->fsd_DeviceName ? fsd->fsd_DeviceName : ""),
                                   int(fsd->fsd_DeviceUnit), total, free, int(info->id_DiskState),
                                   int(info->id_DiskType));
    IDOS->FreeDiskFileSystemData(fsd);
    bool ok = item && PyList_Append(list, item) == 0;
    Py_XDECREF(item);
    return ok;
}

} // namespace

PyObject *DeviceList() {
    PyObject *list = PyList_New(0);
    if (!list) return nullptr;
    tavro::QuietRequesters quiet; // no requesters while drives are examined
    std::vector<std::string> names;
    for (std::string &name : StartedDevices())
        if (IDOS->IsFileSystem(name.c_str())) names.push_back(std::move(name));
    auto *info = static_cast<InfoData *>(IExec->AllocVec(sizeof(InfoData), MEMF_CLEAR));
    if (!info) {
        Py_DECREF(list);
        return PyErr_NoMemory();
    }
    for (const std::string &name : names) {
        if (!AppendDevice(list, name, info)) {
            Py_CLEAR(list);
            break;
        }
    }
    IExec->FreeVec(info);
    return list;
}
