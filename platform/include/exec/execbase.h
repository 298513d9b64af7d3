/*
 * Lays out the kernel's central record field by field at fixed byte offsets, so that code holding
 * its address can reach the running task, the system lists and the processor data directly. Offset
 * and size statements after the struct repeat the positions that must not shift. A small message
 * type goes with the hook pointer in the record and tells a 68k translator which code became
 * stale. The rest is numbers: processor and vector codes that the record's last fields hold, query
 * tags whose data is a pointer to the answer, and cache operation bits.
 */
#ifndef EXEC_EXECBASE_H
#define EXEC_EXECBASE_H
#include <exec/libraries.h>
#include <exec/interrupts.h>
#include <exec/tasks.h>

// Packing is needed because several 4-byte fields sit on 2-byte boundaries. ChkBase, for example,
// is at +38; natural alignment would push it to +40 and move what follows.
TAVRO_PACK_BEGIN
struct SoftIntList {
    struct List sh_List;
    // Brings an element to 16 bytes (a 14-byte List plus 2), so the five in SoftInts take 80
    // bytes, from +434 to LastAlert at +514.
    UWORD sh_Pad;
};
struct ExecBase {
    // Must stay first: a pointer to the base then also serves as a struct Library pointer.
    struct Library LibNode;          // +0
    UWORD SoftVer;                   // +34
    WORD LowMemChkSum;               // +36
    ULONG ChkBase;                   // +38
    APTR ColdCapture;                // +42
    APTR CoolCapture;                // +46
    APTR WarmCapture;                // +50
    APTR SysStkUpper;                // +54
    APTR SysStkLower;                // +58
    ULONG MaxLocMem;                 // +62
    APTR DebugEntry;                 // +66
    APTR DebugData;                  // +70
    APTR AlertData;                  // +74
    APTR MaxExtMem;                  // +78
    UWORD ChkSum;                    // +82
    // Sixteen vectors of 12 bytes fill +84 to +275, so a change in IntVector's size would move
    // ThisTask and everything after it.
    struct IntVector IntVects[16];   // +84
    struct Task *ThisTask;           // +276
    ULONG IdleCount;                 // +280
    ULONG DispCount;                 // +284
    UWORD Quantum;                   // +288
    UWORD Elapsed;                   // +290
    UWORD SysFlags;                  // +292
    // Counts from -1, not 0: one Disable gives 0 and a second gives 1, so a test for zero does not
    // mean interrupts are on. TDNestCnt counts the same way.
    BYTE IDNestCnt;                  // +294 Disable nesting, -1 = interrupts on
    BYTE TDNestCnt;                  // +295 Forbid nesting, -1 = switching on
    UWORD AttnFlags;                 // +296
    UWORD AttnResched;               // +298
    APTR ResModules;                 // +300
    APTR TaskTrapCode;               // +304
    APTR TaskExceptCode;             // +308
    APTR TaskExitCode;               // +312
    ULONG TaskSigAlloc;              // +316
    UWORD TaskTrapAlloc;             // +320
    struct List MemList;             // +322
    struct List ResourceList;        // +336
    struct List DeviceList;          // +350
    struct List IntrList;            // +364
    struct List LibList;             // +378
    struct List PortList;            // +392
    struct List TaskReady;           // +406
    struct List TaskWait;            // +420
    struct SoftIntList SoftInts[5];  // +434
    LONG LastAlert[4];               // +514
    UBYTE VBlankFrequency;           // +530
    UBYTE PowerSupplyFrequency;      // +531
    struct List SemaphoreList;       // +532
    APTR KickMemPtr;                 // +546
    APTR KickTagPtr;                 // +550
    APTR KickCheckSum;               // +554
    // Fills +558 and +559 so that the longword fields after it start at +560, a multiple of 4.
    UWORD ex_Pad0;                   // +558
    ULONG ex_LaunchPoint;            // +560
    APTR ex_RamLibPrivate;           // +564
    ULONG ex_EClockFrequency;        // +568
    ULONG ex_CacheControl;           // +572
    ULONG ex_TaskID;                 // +576
    ULONG ex_Reserved1[5];           // +580
    APTR ex_MMULock;                 // +600
    ULONG ex_Reserved2[3];           // +604
    struct MinList ex_MemHandlers;   // +616
    APTR ex_MemHandler;              // +628
    // Untyped here, so code that calls the hook has to cast it to struct Hook * first.
    APTR ex_JITHook;                 // +632 a struct Hook * the 68k JIT may install (JITCacheClear)
    APTR ex_EmulHook;                // +636 the 68k emulation's own entry hook
    struct List ex_ResetCallbacks;   // +640 Interrupts run at reset, by priority
    struct List ex_InterfaceList;    // +654
    ULONG ex_CPUModel;               // +668 processor model code (CPUTYPE_*)
    ULONG ex_VectorUnit;             // +672 VECTORTYPE_*
    ULONG ex_CacheLineSize;          // +676
    ULONG ex_PageSize;               // +680
    // The last field: 684 plus a 14-byte List gives the stated size of 698. A field added after it
    // changes that size but no earlier offset.
    struct List ex_MutexList;        // +684
};
TAVRO_PACK_END
TAVRO_OFFSET(ExecBase, ThisTask, 276);
TAVRO_OFFSET(ExecBase, IDNestCnt, 294);
TAVRO_OFFSET(ExecBase, TDNestCnt, 295);
TAVRO_OFFSET(ExecBase, DeviceList, 350);
TAVRO_OFFSET(ExecBase, LibList, 378);
TAVRO_OFFSET(ExecBase, SemaphoreList, 532);
TAVRO_OFFSET(ExecBase, VBlankFrequency, 530);
TAVRO_OFFSET(ExecBase, ex_EClockFrequency, 568);
TAVRO_OFFSET(ExecBase, ex_JITHook, 632);

// Every instruction-cache clear calls ex_JITHook with (hook, address, this message), so
// that translations of 68k code that was changed go. length 0xFFFFFFFF: everything.
struct JITCacheClear {
    // Declared outside the packed region, yet three 4-byte members leave no gaps, so the layout is
    // 12 bytes either way.
    APTR address;
    ULONG length;
    ULONG flags;
};
TAVRO_LAYOUT(ExecBase, 698);

// Processor model codes and vector unit kinds (GetCPUInfo)
#define CPUTYPE_UNKNOWN 0
// The codes have gaps (3, 7, 8, 13, 18, 19), so compare them for equality and don't use them as an
// index into a dense table.
#define CPUTYPE_PPC603E 3
#define CPUTYPE_PPC7400 7
#define CPUTYPE_PPC7447 8
#define CPUTYPE_PPC440EP 13
#define CPUTYPE_PA6T 18
#define CPUTYPE_PPC460EX 19
#define VECTORTYPE_NONE 0
#define VECTORTYPE_ALTIVEC 1

// GetCPUInfo tags: each takes a pointer to the answer
#define GCIT_NumberOfCPUs (0x80000000 + 0x300 + 1)
// Tags count up from a base of 0x80000300, which makes this one 0x80000302.
#define GCIT_Family (0x80000000 + 0x300 + 2)
#define GCIT_Model (0x80000000 + 0x300 + 3)
#define GCIT_ModelString (0x80000000 + 0x300 + 4)
#define GCIT_Version (0x80000000 + 0x300 + 5)
#define GCIT_VersionString (0x80000000 + 0x300 + 6)
#define GCIT_FrontsideSpeed (0x80000000 + 0x300 + 7)
#define GCIT_ProcessorSpeed (0x80000000 + 0x300 + 8)
#define GCIT_L1CacheSize (0x80000000 + 0x300 + 9)
#define GCIT_L2CacheSize (0x80000000 + 0x300 + 10)
#define GCIT_L3CacheSize (0x80000000 + 0x300 + 11)
#define GCIT_VectorUnit (0x80000000 + 0x300 + 12)
#define GCIT_Extensions (0x80000000 + 0x300 + 13)
#define GCIT_CacheLineSize (0x80000000 + 0x300 + 14)
#define GCIT_CPUPageSize (0x80000000 + 0x300 + 15)
#define GCIT_ExecPageSize (0x80000000 + 0x300 + 16)
#define GCIT_TimeBaseSpeed (0x80000000 + 0x300 + 17)

// Cache operations (CacheClearE)
#define CACRF_ClearI (1UL << 3)
// Each operation is its own bit, so several can be joined with OR: ClearI with ClearD is 0x808.
#define CACRF_ClearD (1UL << 11)
#define CACRF_InvalidateD (1UL << 15)

#endif
