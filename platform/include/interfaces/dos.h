/*
 * Gives the dos call table its fixed shape: sixteen groups of methods, from files to requesters,
 * spread over 224 slots. The list is the single source, expanded once into struct members and once
 * into checks that compare the offset of each method with its slot number. Callers depend on
 * positions, so a number once in use has to keep its method. Objects pass between the groups as
 * BPTR or struct pointers: a lock from Lock serves Examine or NameFromLock, and a file handle from
 * Open serves Read, ExamineFH and finally Close.
 */
#ifndef INTERFACES_DOS_H
#define INTERFACES_DOS_H
// dos.library's "main" interface. The slot order is the library's interface: every caller
// and dos itself go through it, and a module may replace a slot with SetMethod.
#include <exec/interfaces.h>
#include <dos/dos.h>
#include <dos/dosextens.h>
#include <dos/filehandler.h>
#include <dos/exall.h>
#include <dos/dostags.h>
#include <dos/rdargs.h>
#include <dos/var.h>
#include <dos/notify.h>
#include <dos/dosasl.h>
#include <dos/datetime.h>
#include <utility/tagitem.h>

// Many calls come in pairs: what ReadArgs returns goes to FreeArgs, ObtainDirContext is undone by
// ReleaseDirContext, LockDosList by UnLockDosList, and a scan begun with MatchFirst ends with
// MatchEnd. FreeDosObject must be told the object's type again, since it gets only an APTR. File
// sizes and positions differ in width: GetFileSize returns a QUAD, but Seek and SetFileSize take a
// LONG, so a position above 2147483647 can be reported but not passed to them.
struct DOSIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_DOS_METHODS(M, R) \
    /* files */ \
    M(4, Open, BPTR(CONST_STRPTR, LONG)) \
    M(5, Close, LONG(BPTR)) \
    M(6, Read, LONG(BPTR, APTR, LONG)) \
    M(7, Write, LONG(BPTR, CONST_APTR, LONG)) \
    M(8, Seek, LONG(BPTR, LONG, LONG)) \
    M(9, SetFileSize, LONG(BPTR, LONG, LONG)) \
    M(10, GetFileSize, QUAD(BPTR)) \
    M(11, Flush, LONG(BPTR)) \
    M(12, FGetC, LONG(BPTR)) \
    M(13, FPutC, LONG(BPTR, LONG)) \
    M(14, UnGetC, LONG(BPTR, LONG)) \
    M(15, FGets, STRPTR(BPTR, STRPTR, ULONG)) \
    M(16, FPuts, LONG(BPTR, CONST_STRPTR)) \
    M(17, FRead, ULONG(BPTR, APTR, ULONG, ULONG)) \
    M(18, FWrite, ULONG(BPTR, CONST_APTR, ULONG, ULONG)) \
    M(19, VFPrintf, LONG(BPTR, CONST_STRPTR, const ULONG *)) \
    M(20, FPrintf, LONG(BPTR, CONST_STRPTR, ...)) \
    M(21, NameFromFH, LONG(BPTR, STRPTR, LONG)) \
    M(22, OpenFromLock, BPTR(BPTR)) \
    M(23, ExamineFH, LONG(BPTR, struct FileInfoBlock *)) \
    M(24, DupLockFromFH, BPTR(BPTR)) \
    M(25, ParentOfFH, BPTR(BPTR)) \
    M(26, IsInteractive, LONG(BPTR)) \
    M(27, WaitForChar, LONG(BPTR, LONG)) \
    R(28, 31) \
    /* the process's standard streams */ \
    M(32, Input, BPTR()) \
    M(33, Output, BPTR()) \
    M(34, ErrorOutput, BPTR()) \
    M(35, SelectInput, BPTR(BPTR)) \
    M(36, SelectOutput, BPTR(BPTR)) \
    M(37, SelectErrorOutput, BPTR(BPTR)) \
    M(38, PutStr, LONG(CONST_STRPTR)) \
    M(39, WriteChars, LONG(CONST_STRPTR, ULONG)) \
    M(40, VPrintf, LONG(CONST_STRPTR, const ULONG *)) \
    M(41, Printf, LONG(CONST_STRPTR, ...)) \
    R(42, 43) \
    /* locks */ \
    M(44, Lock, BPTR(CONST_STRPTR, LONG)) \
    M(45, UnLock, void(BPTR)) \
    M(46, DupLock, BPTR(BPTR)) \
    M(47, ParentDir, BPTR(BPTR)) \
    M(48, CurrentDir, BPTR(BPTR)) \
    M(49, SetCurrentDir, BPTR(BPTR)) \
    M(50, GetCurrentDir, BPTR()) \
    M(51, GetProgramDir, BPTR()) \
    M(52, SetProgramDir, BPTR(BPTR)) \
    M(53, NameFromLock, LONG(BPTR, STRPTR, LONG)) \
    M(54, SameLock, LONG(BPTR, BPTR)) \
    M(55, SameDevice, LONG(BPTR, BPTR)) \
    R(56, 59) \
    /* examining */ \
    M(60, Examine, LONG(BPTR, struct FileInfoBlock *)) \
    M(61, ExNext, LONG(BPTR, struct FileInfoBlock *)) \
    M(62, ExAll, LONG(BPTR, struct ExAllData *, LONG, LONG, struct ExAllControl *)) \
    M(63, ExAllEnd, void(BPTR, struct ExAllData *, LONG, LONG, struct ExAllControl *)) \
    M(64, ExamineObject, struct ExamineData *(const struct TagItem *)) \
    M(65, ExamineObjectTags, struct ExamineData *(ULONG, ...)) \
    M(66, ExamineDir, struct ExamineData *(APTR)) \
    M(67, ObtainDirContext, APTR(const struct TagItem *)) \
    M(68, ObtainDirContextTags, APTR(ULONG, ...)) \
    M(69, ReleaseDirContext, void(APTR)) \
    R(70, 71) \
    /* objects by name */ \
    M(72, CreateDir, BPTR(CONST_STRPTR)) \
    M(73, DeleteFile, LONG(CONST_STRPTR)) \
    M(74, Rename, LONG(CONST_STRPTR, CONST_STRPTR)) \
    M(75, SetComment, LONG(CONST_STRPTR, CONST_STRPTR)) \
    M(76, SetProtection, LONG(CONST_STRPTR, ULONG)) \
    M(77, SetOwner, LONG(CONST_STRPTR, ULONG)) \
    M(78, SetFileDate, LONG(CONST_STRPTR, const struct DateStamp *)) \
    M(79, MakeLink, LONG(CONST_STRPTR, APTR, LONG)) \
    M(80, ReadLink, LONG(struct MsgPort *, BPTR, CONST_STRPTR, STRPTR, ULONG)) \
    M(81, Info, LONG(BPTR, struct InfoData *)) \
    M(82, GetDiskInfo, LONG(const struct TagItem *)) \
    M(83, GetDiskInfoTags, LONG(ULONG, ...)) \
    M(84, Relabel, LONG(CONST_STRPTR, CONST_STRPTR)) \
    M(85, GetDiskFileSystemData, struct FileSystemData *(CONST_STRPTR)) \
    M(86, FreeDiskFileSystemData, void(struct FileSystemData *)) \
    M(87, IsFileSystem, LONG(CONST_STRPTR)) \
    M(88, WriteProtect, LONG(CONST_STRPTR, LONG, ULONG)) \
    R(89, 91) \
    /* dos objects */ \
    M(92, AllocDosObject, APTR(ULONG, const struct TagItem *)) \
    M(93, AllocDosObjectTags, APTR(ULONG, ...)) \
    M(94, FreeDosObject, void(ULONG, APTR)) \
    R(95, 95) \
    /* errors */ \
    M(96, IoErr, LONG()) \
    M(97, SetIoErr, LONG(LONG)) \
    M(98, Fault, LONG(LONG, CONST_STRPTR, STRPTR, LONG)) \
    M(99, PrintFault, LONG(LONG, CONST_STRPTR)) \
    M(100, ErrorReport, LONG(LONG, LONG, ULONG, struct MsgPort *)) \
    R(101, 103) \
    /* the DOS list and assigns */ \
    M(104, LockDosList, struct DosList *(ULONG)) \
    M(105, UnLockDosList, void(ULONG)) \
    M(106, AttemptLockDosList, struct DosList *(ULONG)) \
    M(107, NextDosEntry, struct DosList *(struct DosList *, ULONG)) \
    M(108, FindDosEntry, struct DosList *(struct DosList *, CONST_STRPTR, ULONG)) \
    M(109, AddDosEntry, LONG(struct DosList *)) \
    M(110, RemDosEntry, LONG(struct DosList *)) \
    M(111, MakeDosEntry, struct DosList *(CONST_STRPTR, LONG)) \
    M(112, FreeDosEntry, void(struct DosList *)) \
    M(113, AssignLock, LONG(CONST_STRPTR, BPTR)) \
    M(114, AssignLate, LONG(CONST_STRPTR, CONST_STRPTR)) \
    M(115, AssignPath, LONG(CONST_STRPTR, CONST_STRPTR)) \
    M(116, AssignAdd, LONG(CONST_STRPTR, BPTR)) \
    M(117, RemAssignList, LONG(CONST_STRPTR, BPTR)) \
    M(118, Inhibit, LONG(CONST_STRPTR, LONG)) \
    M(119, Format, LONG(CONST_STRPTR, CONST_STRPTR, ULONG)) \
    R(120, 123) \
    /* patterns */ \
    M(124, ParsePattern, LONG(CONST_STRPTR, STRPTR, LONG)) \
    M(125, ParsePatternNoCase, LONG(CONST_STRPTR, STRPTR, LONG)) \
    M(126, MatchPattern, LONG(CONST_STRPTR, CONST_STRPTR)) \
    M(127, MatchPatternNoCase, LONG(CONST_STRPTR, CONST_STRPTR)) \
    M(128, MatchFirst, LONG(CONST_STRPTR, struct AnchorPath *)) \
    M(129, MatchNext, LONG(struct AnchorPath *)) \
    M(130, MatchEnd, void(struct AnchorPath *)) \
    R(131, 131) \
    /* path texts */ \
    M(132, FilePart, STRPTR(CONST_STRPTR)) \
    M(133, PathPart, STRPTR(CONST_STRPTR)) \
    M(134, AddPart, LONG(STRPTR, CONST_STRPTR, ULONG)) \
    R(135, 135) \
    /* arguments */ \
    M(136, ReadArgs, struct RDArgs *(CONST_STRPTR, LONG *, struct RDArgs *)) \
    M(137, FreeArgs, void(struct RDArgs *)) \
    M(138, ReadItem, LONG(STRPTR, LONG, struct CSource *)) \
    M(139, FindArg, LONG(CONST_STRPTR, CONST_STRPTR)) \
    M(140, ReadLineItem, LONG(STRPTR, LONG, const struct TagItem *)) \
    M(141, ReadLineItemTags, LONG(STRPTR, LONG, ...)) \
    M(142, StrToLong, LONG(CONST_STRPTR, LONG *)) \
    M(143, GetArgStr, STRPTR()) \
    M(144, SetArgStr, STRPTR(CONST_STRPTR)) \
    R(145, 147) \
    /* environment variables and notification */ \
    M(148, GetVar, LONG(CONST_STRPTR, STRPTR, LONG, ULONG)) \
    M(149, SetVar, LONG(CONST_STRPTR, CONST_STRPTR, LONG, ULONG)) \
    M(150, DeleteVar, LONG(CONST_STRPTR, ULONG)) \
    M(151, FindVar, struct LocalVar *(CONST_STRPTR, ULONG)) \
    M(152, StartNotify, LONG(struct NotifyRequest *)) \
    M(153, EndNotify, void(struct NotifyRequest *)) \
    R(154, 155) \
    /* processes and the shell's context */ \
    M(156, CreateNewProc, struct Process *(const struct TagItem *)) \
    M(157, CreateNewProcTags, struct Process *(ULONG, ...)) \
    M(158, SystemTagList, LONG(CONST_STRPTR, const struct TagItem *)) \
    M(159, SystemTags, LONG(CONST_STRPTR, ...)) \
    M(160, Cli, struct CommandLineInterface *()) \
    M(161, Delay, void(ULONG)) \
    M(162, GetCliProgramName, LONG(STRPTR, LONG)) \
    M(163, SetCliProgramName, LONG(CONST_STRPTR)) \
    M(164, GetProgramName, LONG(STRPTR, LONG)) \
    M(165, SetProgramName, LONG(CONST_STRPTR)) \
    M(166, GetPrompt, LONG(STRPTR, LONG)) \
    M(167, SetPrompt, LONG(CONST_STRPTR)) \
    M(168, GetCurrentDirName, LONG(STRPTR, LONG)) \
    M(169, SetCurrentDirName, LONG(CONST_STRPTR)) \
    M(170, FindCliProc, struct Process *(ULONG)) \
    M(171, MaxCli, ULONG()) \
    M(172, CheckSignal, ULONG(ULONG)) \
    R(173, 175) \
    /* dates */ \
    M(176, DateStamp, struct DateStamp *(struct DateStamp *)) \
    M(177, CompareDates, LONG(const struct DateStamp *, const struct DateStamp *)) \
    M(178, DateToStr, LONG(struct DateTime *)) \
    M(179, StrToDate, LONG(struct DateTime *)) \
    /* segments: the loader family keeps this order */ \
    M(180, LoadSeg, BPTR(CONST_STRPTR)) \
    M(181, UnLoadSeg, LONG(BPTR)) \
    M(182, InternalLoadSeg, BPTR(BPTR, BPTR, LONG *)) \
    M(183, LoadSegFile, BPTR(CONST_STRPTR)) \
    M(184, NewLoadSeg, BPTR(CONST_STRPTR, const struct TagItem *)) \
    M(185, NewLoadSegTagList, BPTR(CONST_STRPTR, const struct TagItem *)) \
    M(186, NewLoadSegTags, BPTR(CONST_STRPTR, ...)) \
    M(187, InternalUnLoadSeg, LONG(BPTR, APTR)) \
    M(188, RunCommand, LONG(BPTR, ULONG, CONST_STRPTR, ULONG)) \
    M(189, AddSegment, LONG(CONST_STRPTR, BPTR, LONG)) \
    M(190, FindSegment, struct Segment *(CONST_STRPTR, const struct Segment *, LONG)) \
    M(191, RemSegment, LONG(struct Segment *)) \
    M(192, CreateSegList, BPTR(APTR, ULONG, APTR, ULONG)) \
    R(193, 195) \
    /* requesters */ \
    M(196, TimedDosRequester, LONG(const struct TagItem *)) \
    M(197, TimedDosRequesterTags, LONG(ULONG, ...)) \
    R(198, 223)

// Made up of 4 fixed calls, 158 methods and 62 reserved entries. Each group starts at a slot
// divisible by four, and the short runs of one to four reserved entries fill the space before the
// next group: the file calls end at 27, R(28, 31) follows, and the stream calls start at 32. Dates
// fill 176 to 179 exactly, so segments follow at 180 with no gap. The last run, 198 to 223, leaves
// 26 entries for growth.
#define TAVRO_DOS_SLOTS 224

// The signature omits the interface pointer; Method learns its type from the second argument. Keep
// the word struct in the signatures: slot 176 makes a member called DateStamp, which hides the
// type of that name inside the struct, so CompareDates could not name it without the keyword.
#define TAVRO_DOS_MEMBER(slot, name, sig) tavro::Method<slot, struct DOSIFace, sig> name;
// R(198, 223) becomes Reserved198[26]. The first number is pasted into the member's name, so it
// has to be a literal: a macro constant would be pasted by its name and not by its value. Starting
// slots differ, which keeps the names unique.
#define TAVRO_DOS_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

// The struct is a binary table shared by separately built modules, so no padding may slip in
// between the entries.
TAVRO_PACK_BEGIN
struct DOSIFace {
    // Has to stay in front: slot 0 begins right behind it, and any field added here would shift
    // the whole table against the checked offsets.
    struct InterfaceData Data;
    // Slots 0 to 3 are written out by hand and take Self explicitly. The list does not cover them,
    // but a pointer added or dropped here moves slot 4, and the check on Open fails.
    ULONG (*Obtain)(struct DOSIFace *Self);
    ULONG (*Release)(struct DOSIFace *Self);
    void (*Expunge)(struct DOSIFace *Self);
    struct Interface *(*Clone)(struct DOSIFace *Self);
    // Members appear in the order of the list, whatever their numbers say. An entry put in the
    // wrong line therefore lands at an offset that disagrees with its slot, which the checks below
    // catch.
    TAVRO_DOS_METHODS(TAVRO_DOS_MEMBER, TAVRO_DOS_RESERVED)
};
// The slot checks take their numbers from the list itself, so they cannot notice two methods that
// traded both place and number. For the loader family the separate assertion does: with four bytes
// a slot, LoadSegFile at 183 lies (183 - 181) * 4 = 8 bytes after UnLoadSeg, and if it changed
// places with InternalLoadSeg the distance would be 4 and the build would stop.
TAVRO_PACK_END

#define TAVRO_DOS_CHECK(slot, name, sig) TAVRO_OFFSET(DOSIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_DOS_NOCHECK(first, last)
TAVRO_DOS_METHODS(TAVRO_DOS_CHECK, TAVRO_DOS_NOCHECK)
TAVRO_LAYOUT(DOSIFace, IFACE_SLOT_OFFSET(TAVRO_DOS_SLOTS));
// The file-name-only loader sits two entries after the one that frees a segment list.
static_assert(offsetof(DOSIFace, LoadSegFile) == offsetof(DOSIFace, UnLoadSeg) + 8, "loader family order");

#endif
