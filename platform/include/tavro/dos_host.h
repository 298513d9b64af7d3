#ifndef TAVRO_DOS_HOST_H
#define TAVRO_DOS_HOST_H
// The host side of dos: what tests and the boot program set up and read back around the
// running system's files, volumes and consoles. Not part of any module's interface.
#include <string>
#include <vector>

namespace tavro {

// Volumes. A volume maps to a host folder (made when missing); a write-protected one
// refuses every change with error 214 and reports disk state 80.
bool AddDosVolume(const std::string &name, const std::string &hostFolder, bool writeProtected = false);
void RemoveDosVolume(const std::string &name);
void SetVolumeWriteProtected(const std::string &name, bool on);

// What a volume's file system lacks, for programs that must cope with such volumes.
// The calls named fail with ERROR_ACTION_NOT_KNOWN on that volume.
enum VolumeQuirk : unsigned {
    kRefusesDates = 1,        // SetFileDate
    kRefusesProtection = 2,   // SetProtection
    kRefusesComments = 4,     // SetComment
    kRefusesShrinking = 8,    // SetFileSize below the file's size
    kRefusesExamineFH = 16,   // ExamineFH
    kRefusesExamine = 32,     // Examine of a lock
    // A network mount: a missing object answers 202 (object in use) to Lock and to an
    // old-file Open, and a read-write Open of an existing file is refused.
    kRemoteStyle = 64,
};
void SetVolumeQuirks(const std::string &name, unsigned quirks);

// A disk that is not the host folder's file system, as a CD is: write-protected, and of
// its own size (Info answers `blocks` of `blockSize` bytes, every one in use, and files
// count their blocks in that size). blocks 0: the host file system's size and state.
struct DiskMedium {
    bool writeProtected = false;
    unsigned long blocks = 0;
    unsigned long blockSize = 512;
};
// A DOS device with a drive: the disk in it is a volume over a host folder. A disk change
// takes the old volume out and puts the new one in ("" folder: the drive is empty).
bool AddDosDevice(const std::string &device, const std::string &volume, const std::string &hostFolder,
                  const DiskMedium &medium = {});
void ChangeDisk(const std::string &device, const std::string &volume, const std::string &hostFolder,
                const DiskMedium &medium = {});
unsigned long DiskChanges(const std::string &device);
// The drive behind a DOS device as its mount entry tells its file system: the start-up
// record with the exec device, unit, open flags and an environment vector holding the
// buffer memory type. False when there is no such device.
bool SetDosDeviceDrive(const std::string &device, const std::string &execDevice, unsigned long unit,
                       unsigned long flags = 0, unsigned long bufMemType = 0);

// Inhibit and Format calls, in order ("Inhibit DF0: on", "Format DF0: \"Name\" 0x444F5301"),
// taken and cleared.
std::vector<std::string> TakeDosActions();

// Consoles. Input comes from this script (then end of file) instead of the host's input.
void SetConsoleInput(const std::string &text);
void UseHostConsoleInput();
// Console output is kept for ConsoleTake instead of going to the host's output.
void ConsoleCapture(bool on);
std::string ConsoleTake();
// The window descriptions of "CON:" opens ("0/0/640/200/Title/AUTO"), taken and cleared.
std::vector<std::string> ConsoleWindows();

} // namespace tavro

#endif
