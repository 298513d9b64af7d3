#ifndef TAVRO_DOS_FILESYSTEM_H
#define TAVRO_DOS_FILESYSTEM_H
// The file-system side of dos: volumes and assigns over host folders, platform names
// resolved to host objects, locks, open files and the per-folder metadata that carries
// what the host cannot (protection bits, comments, owners, link kinds).
#include "../dos_private.h"
#include <cstdint>
#include <string>
#include <vector>

namespace tavro::dos {

// Sets the process's error code through the vector and returns DOSFALSE.
LONG Fail(LONG code);
inline LONG Succeed() { return DOSTRUE; }

// ---- host objects ----
struct HostStat {
    bool exists = false;
    bool isDir = false;
    bool isSymlink = false;
    uint64_t dev = 0, ino = 0;
    int64_t size = 0;
    int64_t mtimeSec = 0, mtimeNsec = 0;
    unsigned nlink = 0;
};
HostStat StatHost(const std::string &host, bool follow);
// Host time to a DateStamp and back.
DateStamp StampFromHost(int64_t sec, int64_t nsec);
void HostFromStamp(const DateStamp &ds, int64_t &sec, int64_t &nsec);

// ---- metadata ----
// Link kinds kept in the metadata: a hard link to a file (a host hard link) and a hard
// link to a directory (a host symlink to the target's host path, since the host has none).
enum : char { kNoLink = 0, kHardFileLink = 'H', kHardDirLink = 'D' };
struct Meta {
    ULONG protection = 0;
    ULONG owner = 0; // uid << 16 | gid
    std::string comment;
    char link = kNoLink;
    bool IsDefault() const { return protection == 0 && owner == 0 && comment.empty() && link == kNoLink; }
};
extern const char kMetaFileName[];
bool IsMetaFile(const char *name);
Meta ReadMeta(const std::string &dirHost, const std::string &name);
void WriteMeta(const std::string &dirHost, const std::string &name, const Meta &meta);
void RemoveMeta(const std::string &dirHost, const std::string &name);

// ---- volumes and the DOS list ----
// An object of a volume: rel is its path inside the volume ("" for the root), with the
// names as the host has them.
struct Place {
    DosList *vol = nullptr;
    std::string rel;
    std::string host;
    std::string Name() const;       // last part of rel, or the volume's name for the root
    std::string DirHost() const;    // host folder that holds the object
    std::string FullName() const;   // "Volume:dir/file"
    bool IsRoot() const { return rel.empty(); }
    Place Parent() const;
    Place Child(const std::string &hostName) const;
};
std::string EntryName(const DosList *dl);      // dol_Name as text
std::string VolumeHostRoot(DosList *vol);
bool VolumeWriteProtected(DosList *vol);
struct MsgPort *VolumePort(DosList *vol);
// The place of a host path in the volume whose folder holds it (longest match).
bool PlaceOfHost(const std::string &host, Place &out);
// The root of SYS:, where lock 0 points.
Place SystemRootPlace();
// The default PROGDIR: of processes without a home directory.
bool DefaultProgramDir(Place &out);

// What a volume part ("NAME" of "NAME:...") stands for.
struct VolumeTarget {
    std::vector<Place> dirs;  // directories to search (several for a multi-directory assign)
    int handler = 0;          // kConsoleHandler or kNilHandler for the stand-in handlers
};
enum { kConsoleHandler = 1, kNilHandler = 2 };
// Looks a volume, device or assign up (binding a late assign); 0 or an error code.
LONG FindVolumeTarget(const std::string &name, VolumeTarget &out);
// Brings the DOS list in line with the volumes of the system tree.
void SyncVolumes();

// ---- names ----
enum ResolveFlags {
    kFollowLast = 1,   // a soft link as the last part is followed
    kMayBeMissing = 2, // the last part need not exist (creation); its parent must
};
struct Resolved {
    Place place;
    bool exists = false;
    HostStat st;       // of the object itself (not followed when it is a link)
};
// Resolves a platform name (relative names from the current directory).
LONG ResolveName(CONST_STRPTR name, int flags, Resolved &out);
// Resolves a path relative to a directory place.
LONG ResolveFrom(const Place &base, const std::string &path, int flags, Resolved &out, int depth = 0);
// The current directory of the running process (SYS: root without one).
Place CurrentDirPlace();

// Directory entries of a folder in the order dos hands them out (case-insensitive name
// order), without the metadata file.
std::vector<std::string> ListFolder(const std::string &host);
// The host entry of a folder whose name matches ignoring case (exact match first), or "".
std::string MatchHostEntry(const std::string &dirHost, const std::string &name);

// ---- locks ----
struct LockRec;
struct ObjectKey {
    uint64_t dev = 0, ino = 0;
    bool operator<(const ObjectKey &o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
    bool operator==(const ObjectKey &o) const { return dev == o.dev && ino == o.ino; }
};
// Takes a lock on an existing object; NULL with *error set on a conflict.
LockRec *MakeLock(const Place &place, LONG mode, LONG *error);
void FreeLock(LockRec *lock);
LockRec *LockOf(BPTR lock);           // NULL for 0 or a BPTR that is no lock of ours
BPTR BptrOf(LockRec *lock);
const Place &PlaceOf(LockRec *lock);
LONG AccessOf(LockRec *lock);
ObjectKey KeyOf(LockRec *lock);
// Place of a lock BPTR (0 is the SYS: root); false for an invalid lock.
bool PlaceOfLock(BPTR lock, Place &out);
// Locks and files held on an object, by kind.
bool ObjectLockedExclusively(const ObjectKey &key);
bool ObjectInUse(const ObjectKey &key);
// After a rename, locks and files on the moved object (and below it) follow it.
void MovePlaces(const Place &from, const Place &to);
// Objects in use on a volume (InfoData's id_InUse).
int UsesOfVolume(DosList *vol);
// The lock's directory listing for ExNext.
std::vector<std::string> *ListingOf(LockRec *lock);
void SetListing(LockRec *lock, std::vector<std::string> *listing);

// ---- examining ----
// What dos tells of an object: its entry type, size, date and metadata.
struct ObjectInfo {
    std::string name;
    LONG type = 0;         // ST_*
    int64_t size = 0;
    DateStamp date{};
    Meta meta;
    std::string linkTarget; // soft links
    uint64_t ino = 0;
    unsigned nlink = 0;
};
// Info of the object at a place (links shown as links); false when it is gone.
bool InfoOfPlace(const Place &place, ObjectInfo &out);
void FillFileInfoBlock(const ObjectInfo &info, FileInfoBlock *fib, LONG blockSize);
LONG BlockSizeOf(DosList *vol);
// Drops what dos keeps of an ExAll scan (the control record is going away).
void ForgetExAllScan(ExAllControl *control);

// ---- console ----
struct FileRec;
bool ConsoleRead(FileRec *file, APTR buf, LONG len, LONG &got);
void ConsoleWrite(const char *text, size_t len);
bool ConsoleHasInput(LONG micros);
void RecordConsoleTitle(const std::string &spec);

// Bounded copy of a text into a caller's buffer; false (nothing written beyond size)
// when it does not fit.
bool CopyOut(const std::string &text, STRPTR buf, LONG size);

} // namespace tavro::dos

#endif
