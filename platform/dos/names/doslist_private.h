#ifndef TAVRO_DOS_DOSLIST_PRIVATE_H
#define TAVRO_DOS_DOSLIST_PRIVATE_H
// The DOS list's records and what dos keeps beside each of them.
#include "../files/filesystem.h"
#include <tavro/dos_host.h>
#include <map>
#include <string>

namespace tavro::dos {

// What dos knows of a DOS list entry beyond its public record.
struct EntryInfo {
    std::string hostRoot;      // volumes: the host folder
    std::string synced;        // the system tree's folder this entry mirrors ("" when none)
    std::string diskVolume;    // devices: the volume of the disk in the drive ("" none)
    MsgPort *port = nullptr;   // the handler port dos made for the entry
    UBYTE *nameStore = nullptr; // a name given later (Relabel), freed with the entry
    int handler = 0;           // devices served by a stand-in handler (kConsoleHandler)
    bool own = false;          // made by dos, freed by dos
    bool writeProtected = false;
    bool lockedByKey = false;  // protected by WriteProtect, which can lift it again
    ULONG passkey = 0;
    bool inhibited = false;
    ULONG mediumBlocks = 0, mediumBlockSize = 0; // a disk of its own size (DiskMedium)
};
// Settings for volumes that host calls make before or after dos exists.
struct VolumeOptions {
    bool writeProtected = false;
    unsigned quirks = 0; // VolumeQuirk bits (tavro/dos_host.h)
    ULONG mediumBlocks = 0, mediumBlockSize = 0;
};

extern DosList gDosListHead;  // dol_Next is the first entry
extern std::map<DosList *, EntryInfo> gEntryInfo;
extern std::map<std::string, VolumeOptions> gVolumeOptions; // by upper-case name

bool SameName(const std::string &a, const std::string &b);
std::string UpperName(const std::string &name);
DosList *NewEntry(CONST_STRPTR name, LONG type);
void DisposeEntry(DosList *dl);
void LinkEntry(DosList *dl);
bool UnlinkEntry(DosList *dl);
// Entry by name (any case) among the types whose bit (1 << DLT_*) is in typeMask.
DosList *FindEntry(const std::string &name, ULONG typeMask);
EntryInfo *InfoOf(DosList *dl);
bool BindLateAssign(DosList *dl, LONG *error);
// The VolumeQuirk bits set for a volume (0 for NULL and volumes without any).
unsigned QuirksOf(DosList *vol);
// What looking up a missing object answers: 202 on a remote-style volume, else 205.
LONG MissingObjectError(CONST_STRPTR name);
void MirrorAssign(DosList *dl);
void ForgetMirror(const std::string &name);
// Assigns whose directory moved (a rename) point the tree's volumes at its new place.
void RefreshMirrors();
// The list's lock, the stand-in console devices and the system tree's volumes.
void InitDosList();
void InstallAssignMethods(DOSIFace *);

} // namespace tavro::dos

#endif
