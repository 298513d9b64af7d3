// The DOS list as callers see it: locking and walking it, adding and removing entries,
// and the device calls (Inhibit, Format) that the stand-in records. The host calls for
// volumes and drives are here too.
#include "doslist_private.h"
#include "../files/handler_devices.h"
#include "../../core/charcase.h"
#include "../../core/paths.h"
#include "../../exec/kernel.h"
#include <tavro/dos_host.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dos/filehandler.h>

namespace tavro {
namespace dos {
namespace {

SignalSemaphore gListLock;
// One line of text for each successful Inhibit or Format, in call order, held until TakeDosActions
// collects them.
std::vector<std::string> gActions;
std::map<std::string, unsigned long> gDiskChanges; // by upper-case device name

// Folds names for use as keys of gDiskChanges and gVolumeOptions. Every lookup here has to go
// through it, or "df0" and "DF0" would become separate records.
std::string Upper(const std::string &s) {
    std::string out = s;
    for (char &c : out) c = char(Latin1Upper(UBYTE(c)));
    return out;
}

// Cuts at the first colon, so "DF0:dir/file" gives "DF0". A name without a colon is kept whole,
// and null gives an empty string.
std::string StripColon(CONST_STRPTR name) {
    std::string s = name ? name : "";
    size_t colon = s.find(':');
    return colon == std::string::npos ? s : s.substr(0, colon);
}

// The three kinds of assign share one flag, so a caller asking for assigns sees plain, late and
// non-binding ones alike.
bool TypeWanted(LONG type, ULONG flags) {
    switch (type) {
    case DLT_DEVICE: return flags & LDF_DEVICES;
    case DLT_VOLUME: return flags & LDF_VOLUMES;
    case DLT_DIRECTORY:
    case DLT_LATE:
    case DLT_NONBINDING: return flags & LDF_ASSIGNS;
    default: return false;
    }
}

DosList *Next(DosList *dl) { return dl->dol_Next ? static_cast<DosList *>(BADDR(dl->dol_Next)) : nullptr; }

DosList *LockDosList(DOSIFace *, ULONG flags) {
    if (flags & LDF_WRITE) gIExec->ObtainSemaphore(&gListLock);
    else gIExec->ObtainSemaphoreShared(&gListLock);
    SyncVolumes();
    // The result is the list head, not an entry. It serves as the starting point for NextDosEntry
    // and FindDosEntry, which both begin after the entry they are given.
    return &gDosListHead;
}

// Returns null at once if the semaphore cannot be had. In that case nothing is held and
// UnLockDosList must not be called.
DosList *AttemptLockDosList(DOSIFace *, ULONG flags) {
    ULONG got = flags & LDF_WRITE ? gIExec->AttemptSemaphore(&gListLock) : gIExec->AttemptSemaphoreShared(&gListLock);
    return got ? &gDosListHead : nullptr;
}

// The flags are not needed, since one release call ends both shared and exclusive holds.
void UnLockDosList(DOSIFace *, ULONG) { gIExec->ReleaseSemaphore(&gListLock); }

DosList *NextDosEntry(DOSIFace *, DosList *dl, ULONG flags) {
    for (DosList *d = dl ? Next(dl) : nullptr; d; d = Next(d))
        if (TypeWanted(d->dol_Type, flags)) return d;
    return nullptr;
}

// The search begins after dl, so passing the last match back in finds the next entry of the same
// name, such as a second volume.
DosList *FindDosEntry(DOSIFace *, DosList *dl, CONST_STRPTR name, ULONG flags) {
    std::string wanted = StripColon(name);
    for (DosList *d = dl ? Next(dl) : nullptr; d; d = Next(d))
        if (TypeWanted(d->dol_Type, flags) && SameName(EntryName(d), wanted)) return d;
    return nullptr;
}

LONG AddDosEntry(DOSIFace *, DosList *dl) {
    if (!dl || !dl->dol_Name) return Fail(ERROR_REQUIRED_ARG_MISSING);
    // Volumes may share a name (two disks of one name); devices and assigns may not.
    if (dl->dol_Type != DLT_VOLUME) {
        ULONG clash = ~(1UL << DLT_VOLUME);
        if (FindEntry(EntryName(dl), clash)) return Fail(ERROR_OBJECT_EXISTS);
    } else if (FindEntry(EntryName(dl), ~(1UL << DLT_VOLUME))) {
        return Fail(ERROR_OBJECT_EXISTS);
    }
    // emplace leaves an existing record alone, so an entry that was removed and is added again
    // keeps what dos knew of it. A new record starts with own set to false.
    gEntryInfo.emplace(dl, EntryInfo());
    LinkEntry(dl);
    return DOSTRUE;
}

// Only takes the entry off the list. Its memory and its EntryInfo stay, so it can be added again
// or passed to FreeDosEntry.
LONG RemDosEntry(DOSIFace *, DosList *dl) {
    if (!dl || !UnlinkEntry(dl)) return Fail(ERROR_OBJECT_NOT_FOUND);
    EntryInfo *info = InfoOf(dl);
    if (info && !info->synced.empty()) {
        info->synced.clear();
        ForgetMirror(EntryName(dl));
    }
    return DOSTRUE;
}

DosList *MakeDosEntry(DOSIFace *, CONST_STRPTR name, LONG type) {
    DosList *dl = NewEntry(name, type);
    return dl ? dl : (Fail(ERROR_NO_FREE_STORE), nullptr);
}

void FreeDosEntry(DOSIFace *, DosList *dl) {
    if (!dl) return;
    // The result is ignored on purpose: an entry that was never added, or was already removed, can
    // be freed too.
    UnlinkEntry(dl);
    DisposeEntry(dl);
}

// A device (or a volume) by name, for Inhibit and Format.
DosList *DeviceNamed(const std::string &name) {
    SyncVolumes();
    return FindEntry(name, (1UL << DLT_DEVICE) | (1UL << DLT_VOLUME));
}

LONG Inhibit(DOSIFace *, CONST_STRPTR name, LONG on) {
    std::string device = StripColon(name);
    DosList *dl = DeviceNamed(device);
    if (!dl) return Fail(ERROR_DEVICE_NOT_MOUNTED);
    // The reference stays valid when the volume's record is looked up below, because a std::map
    // does not move its elements on insertion.
    EntryInfo &info = gEntryInfo[dl];
    info.inhibited = on != DOSFALSE;
    // While inhibited, the disk in the drive cannot be reached either.
    if (!info.diskVolume.empty())
        if (DosList *vol = FindEntry(info.diskVolume, 1UL << DLT_VOLUME)) gEntryInfo[vol].inhibited = info.inhibited;
    gActions.push_back("Inhibit " + EntryName(dl) + ": " + (info.inhibited ? "on" : "off"));
    return DOSTRUE;
}

// Nothing on the disk changes; the request is checked and recorded. A dosType of 0x1234 is written
// as 0x00001234.
LONG Format(DOSIFace *, CONST_STRPTR name, CONST_STRPTR volumeName, ULONG dosType) {
    std::string device = StripColon(name);
    DosList *dl = DeviceNamed(device);
    if (!dl) return Fail(ERROR_DEVICE_NOT_MOUNTED);
    if (!volumeName || !*volumeName) return Fail(ERROR_REQUIRED_ARG_MISSING);
    char type[16];
    snprintf(type, sizeof type, "0x%08lX", (unsigned long)dosType);
    gActions.push_back("Format " + EntryName(dl) + ": \"" + volumeName + "\" " + type);
    return DOSTRUE;
}

void AddStandInDevice(const char *name, int handler) {
    DosList *dl = NewEntry(name, DLT_DEVICE);
    if (!dl) return;
    EntryInfo &info = gEntryInfo[dl];
    info.own = true;
    info.handler = handler;
    auto *port = static_cast<MsgPort *>(gIExec->AllocVec(sizeof(MsgPort), MEMF_CLEAR | MEMF_SHARED));
    if (port) {
        port->mp_Node.ln_Type = NT_MSGPORT;
        // The port borrows the text of the entry's name instead of copying it, so the port's name
        // is good only as long as that text is.
        port->mp_Node.ln_Name = const_cast<char *>(BSTR_TEXT(dl->dol_Name));
        // Messages sent to the port are queued without signalling a task.
        port->mp_Flags = PA_IGNORE;
        gIExec->NewList(&port->mp_MsgList);
    }
    // If the allocation failed, the device is still listed, with a null port and task.
    info.port = port;
    dl->dol_Task = port;
    LinkEntry(dl);
}

} // namespace

// The semaphore must be initialised before the first LockDosList. CreateDosLibrary calls this
// after setting gIDOS.
void InitDosList() {
    gIExec->InitSemaphore(&gListLock);
    InitHandlerDevices();
    AddStandInDevice("CON", kConsoleHandler);
    AddStandInDevice("RAW", kConsoleHandler);
    SyncVolumes();
}

void InstallDosListMethods(DOSIFace *i) {
    i->LockDosList.fn = LockDosList;
    i->UnLockDosList.fn = UnLockDosList;
    i->AttemptLockDosList.fn = AttemptLockDosList;
    i->NextDosEntry.fn = NextDosEntry;
    i->FindDosEntry.fn = FindDosEntry;
    i->AddDosEntry.fn = AddDosEntry;
    i->RemDosEntry.fn = RemDosEntry;
    i->MakeDosEntry.fn = MakeDosEntry;
    i->FreeDosEntry.fn = FreeDosEntry;
    i->Inhibit.fn = Inhibit;
    i->Format.fn = Format;
    InstallAssignMethods(i);
}

} // namespace dos

bool AddDosVolume(const std::string &name, const std::string &hostFolder, bool writeProtected) {
    if (name.empty() || hostFolder.empty() || name.find_first_of(":/") != std::string::npos) return false;
    // Stored before the sync so that the setting is on record when the list is brought up to date.
    // The call after the sync also writes it into the entry, if there is one.
    dos::gVolumeOptions[dos::Upper(name)].writeProtected = writeProtected;
    SetVolume(name, hostFolder);
    dos::SyncVolumes();
    SetVolumeWriteProtected(name, writeProtected);
    return true;
}

void RemoveDosVolume(const std::string &name) {
    // Drops all the options kept under the name, including quirks and medium size.
    dos::gVolumeOptions.erase(dos::Upper(name));
    SetVolume(name, "");
    dos::SyncVolumes();
}

// Works whether or not the volume is listed yet: the option is kept by name, and an entry is
// updated only if one is found.
void SetVolumeWriteProtected(const std::string &name, bool on) {
    dos::gVolumeOptions[dos::Upper(name)].writeProtected = on;
    if (DosList *vol = dos::FindEntry(name, 1UL << DLT_VOLUME)) dos::gEntryInfo[vol].writeProtected = on;
}

void SetVolumeQuirks(const std::string &name, unsigned quirks) {
    dos::gVolumeOptions[dos::Upper(name)].quirks = quirks;
}

bool AddDosDevice(const std::string &device, const std::string &volume, const std::string &hostFolder,
                  const DiskMedium &medium) {
    // The mask covers every type, so the name must not belong to a volume or an assign either.
    if (device.empty() || dos::FindEntry(device, ~0UL)) return false;
    DosList *dl = dos::NewEntry(device.c_str(), DLT_DEVICE);
    if (!dl) return false;
    dos::EntryInfo &info = dos::gEntryInfo[dl];
    info.own = true;
    // ChangeDisk finds the device through the list and returns silently if it is absent, so
    // linking comes first.
    dos::LinkEntry(dl);
    ChangeDisk(device, volume, hostFolder, medium);
    // ChangeDisk has just counted the first disk as a change. Resetting makes a new device start
    // at 0.
    dos::gDiskChanges[dos::Upper(device)] = 0;
    return true;
}

// Takes out the old disk, if any, and puts in the new one. An empty volume name or host folder
// leaves the drive empty.
void ChangeDisk(const std::string &device, const std::string &volume, const std::string &hostFolder,
                const DiskMedium &medium) {
    DosList *dl = dos::FindEntry(device, 1UL << DLT_DEVICE);
    if (!dl) return;
    dos::EntryInfo &info = dos::gEntryInfo[dl];
    // Must precede the option writes below. If the same volume is put back, removing it later
    // would erase the size just stored.
    if (!info.diskVolume.empty()) RemoveDosVolume(info.diskVolume);
    info.diskVolume.clear();
    // A size of its own needs a block size the volume's block counts can be given in.
    const bool sized = medium.blocks > 0 && medium.blockSize >= 512 && medium.blockSize <= 65536;
    if (!volume.empty() && volume.find_first_of(":/") == std::string::npos) {
        dos::VolumeOptions &opt = dos::gVolumeOptions[dos::Upper(volume)];
        // Zero in both fields means no size of its own. 1760 blocks of 512 are stored as given,
        // while a block size of 256 stores 0 and 0. Larger counts are capped at 0x7FFFFFFF.
        opt.mediumBlocks = sized ? ULONG(std::min<unsigned long>(medium.blocks, 0x7FFFFFFF)) : 0;
        opt.mediumBlockSize = sized ? ULONG(medium.blockSize) : 0;
    }
    if (!hostFolder.empty() && !volume.empty() && AddDosVolume(volume, hostFolder, medium.writeProtected)) {
        info.diskVolume = volume;
        // The handler of the drive answers for the disk in it.
        if (DosList *vol = dos::FindEntry(volume, 1UL << DLT_VOLUME)) dl->dol_Task = dos::VolumePort(vol);
    } else {
        dl->dol_Task = nullptr;
    }
    // Counts removals as well as insertions, and also a disk whose volume could not be added.
    dos::gDiskChanges[dos::Upper(device)]++;
}

bool SetDosDeviceDrive(const std::string &device, const std::string &execDevice, unsigned long unit,
                       unsigned long flags, unsigned long bufMemType) {
    // In the system's memory, as a mounted device's record is, so that programs may check
    // where it points; kept for the life of the device.
    struct Startup {
        FileSysStartupMsg fssm;
        DosEnvec env;
        char name[260];
    };
    DosList *dl = dos::FindEntry(device, 1UL << DLT_DEVICE);
    // The name is stored behind a single length byte, which can hold no more than 255.
    if (!dl || execDevice.size() > 255) return false;
    auto *record = static_cast<Startup *>(gIExec->AllocVec(sizeof(Startup), MEMF_SHARED | MEMF_CLEAR));
    if (!record) return false;
    Startup &r = *record;
    // An 11-character name puts 11 in the first byte and its text after it. The cleared allocation
    // supplies the zero that follows.
    r.name[0] = char(execDevice.size());
    memcpy(r.name + 1, execDevice.data(), execDevice.size());
    r.env.de_TableSize = 19;
    // The block size is given in longwords, so 2048 bytes become 512.
    r.env.de_SizeBlock = 2048 / 4;
    r.env.de_Surfaces = 1;
    r.env.de_SectorPerBlock = 1;
    r.env.de_BlocksPerTrack = 1;
    r.env.de_NumBuffers = 5;
    r.env.de_BufMemType = ULONG(bufMemType);
    r.env.de_MaxTransfer = 0x7FFFFFFF;
    r.env.de_Mask = 0xFFFFFFFE;
    r.fssm.fssm_Unit = ULONG(unit);
    r.fssm.fssm_Device = MKBADDR(r.name);
    r.fssm.fssm_Environ = MKBADDR(&r.env);
    r.fssm.fssm_Flags = ULONG(flags);
    // The message points at the name and the environment inside the same allocation, so the record
    // has to stay in one piece.
    dl->dol_misc.dol_handler.dol_Startup = MKBADDR(&r.fssm);
    return true;
}

// An unknown device gives 0, the same as one whose disk has not changed.
unsigned long DiskChanges(const std::string &device) {
    auto it = dos::gDiskChanges.find(dos::Upper(device));
    return it == dos::gDiskChanges.end() ? 0 : it->second;
}

std::vector<std::string> TakeDosActions() {
    std::vector<std::string> out;
    // The swap empties the record, so each action is handed out once.
    out.swap(dos::gActions);
    return out;
}

} // namespace tavro
