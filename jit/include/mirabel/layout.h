#ifndef MIRABEL_LAYOUT_H
#define MIRABEL_LAYOUT_H
// Byte offsets of the records that the assembly entry points and translated code reach
// through fixed displacements. One list for both sides: the .S files include it as is,
// and the C++ declarations check themselves against it at compile time.

// JITContext, reached from r17.
#define CTX_FPSCRATCH 0        // 5 words; word 0 always 0x43300000
#define CTX_LIBBASE 20
#define CTX_DATAREGS 24        // caller's D0-D7
#define CTX_ADDRREGS 28        // caller's A0-A7
#define CTX_FPREGS 32          // caller's FP0-FP7 (doubles)
#define CTX_CCR 36             // caller's CCR byte
#define CTX_RETURNADDR 40
#define CTX_ENTRYR3 44
#define CTX_FPCONSTANTS 48
#define CTX_ENABLED 52
#define CTX_EXITCODE 56
#define CTX_EXITPC 60
#define CTX_SEGFLAGS 64
#define CTX_SEGMENT 68
#define CTX_FLAGBUFFER 72
#define CTX_FLAGENTRY 76
#define CTX_FLAGEND 80
#define CTX_PAIRBUFFER 84
#define CTX_NEXTPAIR 88
#define CTX_SCRATCHCODE 92
#define CTX_PENDINGCHAIN 96
#define CTX_CHAINSITE 100
#define CTX_BRANCHBIT 104
#define CTX_BRANCHSENSE 108
#define CTX_FPUSTATE 112
#define CTX_FPUENABLES 116     // the FPCR's exception enables, bits 15-9
#define CTX_BSUNFLAG 120
#define CTX_USP 124
#define CTX_VBR 128
#define CTX_CACR 132
// The host's own registers while translated code runs: its stack (which holds the saved
// non-volatile registers), thread pointer and small-data pointer.
#define CTX_HOSTSTACK 136
#define CTX_HOSTR2 140
#define CTX_HOSTR13 144
#define CTX_FPSCR 148          // the 68k's FPSCR while the host has its own
#define JIT_INNER_BRANCHES 32  // the translator's record of them follows CTX_FPSCR
// The count a counted loop leaves for the code after its fast iterations.
#define CTX_LOOPCOUNT (156 + 8 * JIT_INNER_BRANCHES)
#define CTX_SIZE (160 + 8 * JIT_INNER_BRANCHES)

// JITLibBase, behind the module frame's base record.
#define LIB_KERNELBASE 88
#define LIB_KERNELIFACE 92
#define LIB_DOSBASE 96
#define LIB_DOSIFACE 100
#define LIB_UTILITYBASE 104
#define LIB_UTILITYIFACE 108
#define LIB_SEGSEMAPHORE 112
#define LIB_PAGEDIRECTORY 116
#define LIB_LINKPOOL 120
#define LIB_SEGMENTLIST 124
#define LIB_CODEBLOCKSIZE 128
#define LIB_CACHELINESIZE 132
// Entry points that copied code reaches through the base, so that it does not depend on
// where the library was loaded.
#define LIB_EXITPATH 136
#define LIB_DISPATCHER 140
#define LIB_EXITTEMPLATE 144
#define LIB_DOSHOOK 148
#define LIB_JITHOOK 152
// Run-time routines that translated code and the dispatcher reach through the base.
#define LIB_NATIVECALL 156     // the native-call glue
#define LIB_DISPATCHMISS 160   // the dispatcher's slow path, called through the glue
#define LIB_DIVS64 164         // signed 64/32 division
#define LIB_DIVU64 168         // unsigned 64/32 division
#define LIB_RTR 172
#define LIB_RTE 176
#define LIB_TRANSLATOR 180     // translates one block (C++ calling convention)
#define LIB_SIZE 184

// JITSegment
#define SEG_START 8
#define SEG_END 12
#define SEG_FLAGS 16
#define SEG_SEMAPHORE 20
#define SEG_CODEPOOL 24
#define SEG_CURRENTBLOCK 28
#define SEG_WRITEPOS 32
#define SEG_FALLTHROUGH 36
#define SEG_BLOCKS 40          // the segment's code blocks, to tell its own code from others'
#define SEG_SIZE 56

// Page descriptor and segment link: 8-byte link-pool items.
#define PAGE_PCMAP 0
#define PAGE_CHAIN 4
#define LINK_SEGMENT 0
#define LINK_NEXT 4

// Where JITEnter's frame on the host's stack keeps the host's FPSCR (a double's image).
#define JIT_ENTER_FRAME_FPSCR 240

// The kernel base's task-switch nesting count (a signed byte; -1 = switching on).
#define KERNEL_TDNESTCNT 295
/* Backward branches taken between two looks of the caller at the task's signals. */
#define JIT_BACKWARD_BRANCHES 65536

// Segment flag bits the library reads.
#define JITSEGF_ALLFLAGS 0x00000002  // every condition code for every instruction
#define JITSEGF_NOCHAIN 0x00000004   // block exits go through the dispatcher
#define JITSEGF_USERSTATE 0x00000008 // runs in the 68k's user state: privileged instructions raise the privilege violation
#define JITSEGF_NEVER 0x80000000     // never translated

#define JIT_CODEBLOCK_SIZE 16384
#define JIT_PAGE_COUNT 65536
#define JIT_PCMAP_ENTRIES 32768

// Exit codes
#define JITEXIT_NOMEMORY 1
#define JITEXIT_UNTRANSLATABLE 2
#define JITEXIT_BLOCKTOOLONG 3
#define JITEXIT_ODDADDRESS 4
#define JITEXIT_BADFRAME 5
#define JITEXIT_BSUN 6
#define JITEXIT_BREATHE 7  /* after JIT_BACKWARD_BRANCHES backward branches */
#define JITEXIT_TRAP 9     /* r10 = the vector: 32 + n for TRAP #n, 5 for a zero divisor, 8 for a privileged instruction */
#define JITEXIT_TRAPCC 10
#define JITEXIT_CHK 11

// The chain stub: lis/ori r18 with the target, the store of the pending chain PC, then
// the five words of JITChainStub (lis/ori r7 with the dispatcher, mtlr r7, blrl).
#define JIT_CHAINSTUB_WORDS 7
#define JIT_CHAINSTUB_BYTES 28
// Room kept free behind a translation for its closing stub.
#define JIT_STUB_RESERVE 64
#define JIT_PCMAP_BYTES 131072

// Words of the exit template: the first is "li r0,code" with the code in its low half.
#define JIT_EXITTEMPLATE_WORDS 8

#endif
