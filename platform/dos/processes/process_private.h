#ifndef TAVRO_DOS_PROCESS_PRIVATE_H
#define TAVRO_DOS_PROCESS_PRIVATE_H
// What the process, variable, notification, segment and command parts of dos share.
#include "../dos_private.h"
#include "../../exec/tasks/containment.h"
#include <string>

namespace tavro::dos {

// vars.cpp: a process's local variables.
void CopyLocalVars(const struct Process *from, struct Process *to);
void FreeLocalVars(struct Process *pr);

// notify.cpp: compares watched host files with what was last seen and tells the
// watchers of those that changed behind dos's back. Delay calls it.
void PollHostChanges();

// segments.cpp: runs a segment list on the calling process (a program of ours, or 68k
// code through the emulation) with its argument line, on a fresh host stack of
// hostStackBytes (0: on the process's own). A fault in the program ends only the program
// (reported on its console, RETURN_FAIL); exit() in it ends it with exit's code. *ran is
// false when the list has nothing to run or no stack could be had (IoErr says why).
LONG RunSegmentList(BPTR segList, CONST_STRPTR args, LONG length, size_t hostStackBytes, bool *ran);

// segments.cpp: the one report of a program that faulted: on the process's error output
// (else its output) and in the debug log, naming the command and the process.
void ReportProgramFault(const tavro::ContainedEnd &end);

// segments.cpp: how many programs run on the calling thread have faulted so far, so that
// a script can tell a line that faulted from one that chose its return code.
unsigned FaultedRunsOnThisThread();

// process.cpp: CreateNewProc that also tells how the process ended (with NP_Synchronous
// the report is complete when the call returns).
struct ProcessReport {
    LONG result = -1;
    LONG secondary = 0;
};
struct Process *CreateProcessReporting(const struct TagItem *tags, ProcessReport *report);

// process.cpp: the number of the CLI a new shell context gets, and giving it back.
LONG TakeCliNumber(struct Process *pr);
void ReleaseCliNumber(LONG number);

// system.cpp: SystemTagList and SystemTags (installed with the process calls).
void InstallSystemMethods(DOSIFace *);

// system.cpp: finds a command the way the shell does (a path, the current directory,
// the command path, then C:) and loads it; 0 with IoErr set when there is none.
BPTR LoadCommand(const std::string &name, std::string *foundAs);

} // namespace tavro::dos

#endif
