#ifndef TAVRO_DOS_PRIVATE_H
#define TAVRO_DOS_PRIVATE_H
// What the parts of dos.library share. Each topic fills its slots of the "main" vector
// with an Install*Methods function; library.cpp builds the vector from them. Calls from
// one part of dos to another go through gIDOS, so a replaced method is seen everywhere.
#include <interfaces/dos.h>
#include <string>

namespace tavro::dos {

// The library's own "main" interface and base (set once the library exists).
extern struct DOSIFace *gIDOS;
extern struct DosLibrary *gDOSBase;

// Slot installers, one per topic. Each sets the .fn of the slots it owns.
void InstallFileMethods(DOSIFace *);      // files.cpp: Open ... WaitForChar
void InstallStreamMethods(DOSIFace *);    // streams.cpp: Input ... Printf, the console stand-in
void InstallLockMethods(DOSIFace *);      // locks.cpp: Lock ... SameDevice
void InstallExamineMethods(DOSIFace *);   // examine.cpp: Examine ... ReleaseDirContext
void InstallObjectMethods(DOSIFace *);    // objects.cpp: CreateDir ... IsFileSystem
void InstallDosObjectMethods(DOSIFace *); // dosobjects.cpp: AllocDosObject, FreeDosObject
void InstallErrorMethods(DOSIFace *);     // errors.cpp: IoErr ... PrintFault
void InstallDosListMethods(DOSIFace *);   // doslist.cpp: LockDosList ... Format
void InstallDateMethods(DOSIFace *);      // dates.cpp: DateStamp ... StrToDate
void InstallArgsMethods(DOSIFace *);      // ReadArgs ... SetArgStr
void InstallPatternMethods(DOSIFace *);   // ParsePattern ... MatchEnd
void InstallPathMethods(DOSIFace *);      // FilePart, PathPart, AddPart
void InstallVarMethods(DOSIFace *);       // GetVar ... FindVar
void InstallNotifyMethods(DOSIFace *);    // StartNotify, EndNotify
void InstallProcessMethods(DOSIFace *);   // CreateNewProc ... CheckSignal
void InstallSegmentMethods(DOSIFace *);   // LoadSeg ... CreateSegList
void InstallRequesterMethods(DOSIFace *); // TimedDosRequester(Tags), ErrorReport

// The running task as a process, or NULL for a plain task.
struct Process *CurrentProcess();
// Fills the dos part of a fresh, cleared process record (port, lists, identifiers) and
// the creator's identifier. Process creation and the boot process both use it.
void InitProcessRecord(struct Process *pr, struct Process *parent);
// Makes the boot task (the thread that booted the system) a process, so that code on it
// has IoErr, a current directory and standard streams. Done when the library is made.
void AdoptBootProcess();

// Host side of platform names and locks: the host path behind a name (relative names
// go from the current directory) or a lock, "" with *error set when there is none.
std::string HostPathOfName(CONST_STRPTR name, LONG *error = nullptr);
std::string HostPathOfLock(BPTR lock);

// A file or directory at this host path was created, written, renamed, deleted or had
// its metadata changed; the notification part tells whoever watches it.
void ObjectChanged(const std::string &hostPath);

} // namespace tavro::dos

#endif
