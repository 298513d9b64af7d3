/*
 * Lays out the kernel's method table as a struct of 4-byte slots, built from one macro list.
 * TAVRO_EXEC_METHODS is expanded twice: first with member macros that turn its rows into fields of
 * ExecIFace, then with check macros that compare the offset of a named row with the one its slot
 * number gives. The number in a row does not place the method; its position in the list does, and
 * the check ties the two together. A new method takes its number out of a reserved range, so that
 * the slots behind it stay where they are.
 */
#ifndef INTERFACES_EXEC_H
#define INTERFACES_EXEC_H
// The kernel's "main" interface. The slot order is the kernel's interface: every module
// calls the kernel through it, and a module may replace a slot with SetMethod.
#include <exec/execbase.h>
#include <exec/memory.h>
#include <exec/ports.h>
#include <exec/io.h>
#include <exec/devices.h>
#include <exec/semaphores.h>
#include <exec/resident.h>
#include <exec/sysobjects.h>
#include <exec/emulation.h>
#include <utility/tagitem.h>
#include <utility/hooks.h>

// Method receives this type while ExecIFace is still being defined, so at that point it can work
// with a pointer to it but cannot depend on its size or members.
struct ExecIFace;
// A task's entry function: no arguments and no result. CreateTask takes a plain APTR for the code,
// so a function of this type has to be cast on the way in and the compiler does not check its
// shape there.
typedef void (*TaskEntry)(void);
// The callback RawDoFmt (slot 172) takes as its third argument. The character arrives widened to
// ULONG, and data is the pointer handed to RawDoFmt last, which lets a callback reach its buffer
// without globals.
typedef ULONG (*PutChProc)(ULONG ch, APTR data);

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_EXEC_METHODS(M, R) \
    M(4, AtomicIncrement, ULONG(ULONG *)) \
    M(5, AtomicDecrement, ULONG(ULONG *)) \
    M(6, AtomicExchange, ULONG(ULONG *, ULONG)) \
    M(7, Forbid, void()) \
    M(8, Permit, void()) \
    M(9, Disable, void()) \
    M(10, Enable, void()) \
    M(11, SuperState, APTR()) \
    M(12, UserState, void(APTR)) \
    M(13, Reschedule, void()) \
    /* lists */ \
    M(14, NewList, void(struct List *)) \
    M(15, Insert, void(struct List *, struct Node *, struct Node *)) \
    M(16, AddHead, void(struct List *, struct Node *)) \
    M(17, AddTail, void(struct List *, struct Node *)) \
    M(18, Remove, void(struct Node *)) \
    M(19, RemHead, struct Node *(struct List *)) \
    M(20, RemTail, struct Node *(struct List *)) \
    M(21, Enqueue, void(struct List *, struct Node *)) \
    M(22, FindName, struct Node *(struct List *, CONST_STRPTR)) \
    M(23, FindIName, struct Node *(struct List *, CONST_STRPTR)) \
    M(24, MoveList, void(struct List *, struct List *)) \
    R(25, 27) \
    /* memory */ \
    M(28, AllocVec, APTR(ULONG, ULONG)) \
    M(29, FreeVec, void(APTR)) \
    M(30, AllocMem, APTR(ULONG, ULONG)) \
    M(31, FreeMem, void(APTR, ULONG)) \
    M(32, AvailMem, ULONG(ULONG)) \
    M(33, TypeOfMem, ULONG(CONST_APTR)) \
    M(34, CreatePool, APTR(ULONG, ULONG, ULONG)) \
    M(35, DeletePool, void(APTR)) \
    M(36, AllocPooled, APTR(APTR, ULONG)) \
    M(37, FreePooled, void(APTR, APTR, ULONG)) \
    M(38, AllocVecPooled, APTR(APTR, ULONG)) \
    M(39, FreeVecPooled, void(APTR, APTR)) \
    M(40, FlushPool, void(APTR)) \
    M(41, ItemPoolAlloc, APTR(APTR)) \
    M(42, ItemPoolFree, void(APTR, APTR)) \
    M(43, ItemPoolFlush, void(APTR)) \
    M(44, ItemPoolGC, void(APTR)) \
    M(45, AllocSysObject, APTR(ULONG, const struct TagItem *)) \
    M(46, AllocSysObjectTags, APTR(ULONG, ...)) \
    M(47, FreeSysObject, void(ULONG, APTR)) \
    M(48, AllocNamedMemory, APTR(ULONG, CONST_STRPTR, CONST_STRPTR, const struct TagItem *)) \
    M(49, FindNamedMemory, APTR(CONST_STRPTR, CONST_STRPTR)) \
    M(50, FreeNamedMemory, BOOL(CONST_STRPTR, CONST_STRPTR)) \
    M(51, CopyMem, void(CONST_APTR, APTR, ULONG)) \
    M(52, CopyMemQuick, void(CONST_APTR, APTR, ULONG)) \
    M(53, AllocVecTagList, APTR(ULONG, const struct TagItem *)) \
    M(54, CacheClearU, void()) \
    M(55, CacheClearE, void(APTR, ULONG, ULONG)) \
    R(56, 59) \
    /* tasks and signals */ \
    M(60, FindTask, struct Task *(CONST_STRPTR)) \
    M(61, CreateTask, struct Task *(CONST_STRPTR, LONG, APTR, ULONG, const struct TagItem *)) \
    M(62, CreateTaskTags, struct Task *(CONST_STRPTR, LONG, APTR, ULONG, ...)) \
    M(63, DeleteTask, void(struct Task *)) \
    M(64, SetTaskPri, BYTE(struct Task *, LONG)) \
    M(65, SetSignal, ULONG(ULONG, ULONG)) \
    M(66, AllocSignal, BYTE(LONG)) \
    M(67, FreeSignal, void(LONG)) \
    M(68, Wait, ULONG(ULONG)) \
    M(69, Signal, void(struct Task *, ULONG)) \
    M(70, SetExcept, ULONG(ULONG, ULONG)) \
    M(71, SuspendTask, void(struct Task *, ULONG)) \
    M(72, RestartTask, void(struct Task *, ULONG)) \
    M(73, RenameTask, void(struct Task *, CONST_STRPTR)) \
    M(74, StackSwap, void(struct StackSwapStruct *)) \
    M(75, GetTaskID, ULONG(struct Task *)) \
    R(76, 79) \
    /* ports and messages */ \
    M(80, CreateMsgPort, struct MsgPort *()) \
    M(81, DeleteMsgPort, void(struct MsgPort *)) \
    M(82, AddPort, void(struct MsgPort *)) \
    M(83, RemPort, void(struct MsgPort *)) \
    M(84, FindPort, struct MsgPort *(CONST_STRPTR)) \
    M(85, PutMsg, void(struct MsgPort *, struct Message *)) \
    M(86, GetMsg, struct Message *(struct MsgPort *)) \
    M(87, ReplyMsg, void(struct Message *)) \
    M(88, WaitPort, struct Message *(struct MsgPort *)) \
    R(89, 91) \
    /* semaphores and mutexes */ \
    M(92, InitSemaphore, void(struct SignalSemaphore *)) \
    M(93, ObtainSemaphore, void(struct SignalSemaphore *)) \
    M(94, ObtainSemaphoreShared, void(struct SignalSemaphore *)) \
    M(95, AttemptSemaphore, ULONG(struct SignalSemaphore *)) \
    M(96, AttemptSemaphoreShared, ULONG(struct SignalSemaphore *)) \
    M(97, ReleaseSemaphore, void(struct SignalSemaphore *)) \
    M(98, AddSemaphore, void(struct SignalSemaphore *)) \
    M(99, RemSemaphore, void(struct SignalSemaphore *)) \
    M(100, FindSemaphore, struct SignalSemaphore *(CONST_STRPTR)) \
    M(101, MutexObtain, void(APTR)) \
    M(102, MutexAttempt, BOOL(APTR)) \
    M(103, MutexRelease, void(APTR)) \
    M(104, MutexAttemptWithSignal, ULONG(APTR, ULONG)) \
    R(105, 107) \
    /* interrupts */ \
    M(108, AddIntServer, void(ULONG, struct Interrupt *)) \
    M(109, RemIntServer, void(ULONG, struct Interrupt *)) \
    M(110, Cause, void(struct Interrupt *)) \
    M(111, SetIntVector, struct Interrupt *(ULONG, struct Interrupt *)) \
    M(112, AddResetCallback, BOOL(struct Interrupt *)) \
    M(113, RemResetCallback, void(struct Interrupt *)) \
    R(114, 115) \
    /* libraries and interfaces */ \
    M(116, OpenLibrary, struct Library *(CONST_STRPTR, ULONG)) \
    M(117, CloseLibrary, void(struct Library *)) \
    M(118, CreateLibrary, struct Library *(const struct TagItem *, BPTR)) \
    M(119, AddLibrary, void(struct Library *)) \
    M(120, RemLibrary, APTR(struct Library *)) \
    M(121, SumLibrary, void(struct Library *)) \
    M(122, SetFunction, APTR(struct Library *, LONG, APTR)) \
    M(123, GetInterface, struct Interface *(struct Library *, CONST_STRPTR, ULONG, const struct TagItem *)) \
    M(124, GetInterfaceTags, struct Interface *(struct Library *, CONST_STRPTR, ULONG, ...)) \
    M(125, DropInterface, void(struct Interface *)) \
    M(126, MakeInterface, struct Interface *(struct Library *, const struct TagItem *)) \
    M(127, DeleteInterface, void(struct Interface *)) \
    M(128, AddInterface, void(struct Library *, struct Interface *)) \
    M(129, RemInterface, void(struct Interface *)) \
    M(130, SetMethod, APTR(struct Interface *, LONG, APTR)) \
    M(131, DeleteLibrary, void(struct Library *)) \
    R(132, 135) \
    /* devices and IO */ \
    M(136, OpenDevice, BYTE(CONST_STRPTR, ULONG, struct IORequest *, ULONG)) \
    M(137, CloseDevice, void(struct IORequest *)) \
    M(138, AddDevice, void(struct Device *)) \
    M(139, RemDevice, APTR(struct Device *)) \
    M(140, CreateIORequest, struct IORequest *(struct MsgPort *, ULONG)) \
    M(141, DeleteIORequest, void(struct IORequest *)) \
    M(142, DoIO, BYTE(struct IORequest *)) \
    M(143, SendIO, void(struct IORequest *)) \
    M(144, CheckIO, struct IORequest *(struct IORequest *)) \
    M(145, WaitIO, BYTE(struct IORequest *)) \
    M(146, AbortIO, LONG(struct IORequest *)) \
    M(147, BeginIO, void(struct IORequest *)) \
    R(148, 149) \
    /* resources and residents */ \
    M(150, AddResource, void(APTR)) \
    M(151, RemResource, void(APTR)) \
    M(152, OpenResource, APTR(CONST_STRPTR)) \
    M(153, FindResident, struct Resident *(CONST_STRPTR)) \
    M(154, InitResident, APTR(struct Resident *, BPTR)) \
    M(155, InitCode, void(ULONG, ULONG)) \
    R(156, 159) \
    /* 68k side */ \
    M(160, EmulateTagList, ULONG(APTR, const struct TagItem *)) \
    M(161, EmulateTags, ULONG(APTR, ...)) \
    M(162, Emulate68k, ULONG(APTR, struct Regs68k *)) \
    M(163, IsNative, BOOL(APTR)) \
    M(164, Call68kFunction, ULONG(struct Library *, LONG, struct Regs68k *)) \
    R(165, 167) \
    M(168, ColdReboot, void()) \
    /* diagnostics and services */ \
    M(169, DebugPrintF, void(CONST_STRPTR, ...)) \
    M(170, VDebugPrintF, void(CONST_STRPTR, const ULONG *)) \
    M(171, Alert, void(ULONG)) \
    M(172, RawDoFmt, APTR(CONST_STRPTR, const ULONG *, PutChProc, APTR)) \
    M(173, GetCPUInfo, void(const struct TagItem *)) \
    M(174, GetCPUInfoTags, void(ULONG, ...)) \
    M(175, GetUniqueID, ULONG()) \
    M(176, SNPrintfVec, LONG(STRPTR, ULONG, CONST_STRPTR, const ULONG *)) \
    R(177, 190) \
    M(191, IceColdReboot, void()) \
    R(192, 223)

// One more than the last number in the table, reserved slots included: 223 + 1. The struct must
// come out at 60 + 224 * 4 = 956 bytes, so a longer table needs this count raised with it. Remarks
// inside the table have to be block comments, because a // comment would swallow the continued
// lines after it.
#define TAVRO_EXEC_SLOTS 224

// M(7, Forbid, void()) becomes a field Forbid of type tavro::Method<7, struct ExecIFace, void()>.
// Commas inside a signature do not split the macro argument, because the parentheses of the
// parameter list enclose them.
#define TAVRO_IFACE_MEMBER(slot, name, sig) tavro::Method<slot, struct ExecIFace, sig> name;
// R(25, 27) becomes Reserved25[3], 27 - 25 + 1 pointers or 12 bytes, which keeps slot 28 in place.
// The first number is part of the field name, so two ranges cannot start at the same slot.
#define TAVRO_IFACE_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

// Slot offsets are part of the binary interface, so no padding may come between the fields.
TAVRO_PACK_BEGIN
struct ExecIFace {
    // Takes the first 60 bytes: slot 168 lies at 732, and 732 - 168 * 4 = 60. A change in its size
    // would move every slot below.
    struct InterfaceData Data;
    // Slot 0, at offset 60. These four entries are plain function pointers that name Self as a
    // parameter, while the signatures in the table leave it out.
    ULONG (*Obtain)(struct ExecIFace *Self);
    ULONG (*Release)(struct ExecIFace *Self);
    void (*Expunge)(struct ExecIFace *Self);
    // Slot 3, at offset 72. The result is the general Interface type, so a caller that wants the
    // kernel's methods from the copy has to cast it to ExecIFace.
    struct Interface *(*Clone)(struct ExecIFace *Self);
    // Fills slots 4 to 223, from offset 76 up to 956. The four pointers above are why the table
    // starts counting at 4.
    TAVRO_EXEC_METHODS(TAVRO_IFACE_MEMBER, TAVRO_IFACE_RESERVED)
};
// Closes the packing right after the struct, ahead of the layout checks.
TAVRO_PACK_END

#define TAVRO_IFACE_CHECK(slot, name, sig) TAVRO_OFFSET(ExecIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_IFACE_NOCHECK(first, last)
TAVRO_EXEC_METHODS(TAVRO_IFACE_CHECK, TAVRO_IFACE_NOCHECK)
TAVRO_LAYOUT(ExecIFace, IFACE_SLOT_OFFSET(TAVRO_EXEC_SLOTS));
// The checks above compare members with IFACE_SLOT_OFFSET, so they would still agree if the
// formula and the layout moved together. These fixed numbers hold the formula itself: 60 + 168 * 4
// = 732 and 60 + 191 * 4 = 824, the places of ColdReboot and IceColdReboot.
static_assert(IFACE_SLOT_OFFSET(168) == 732 && IFACE_SLOT_OFFSET(191) == 824, "reboot entries");

#endif
