#ifndef MIRABEL_CONTEXT_H
#define MIRABEL_CONTEXT_H
// The per-task translation context. Translated code and the run-time reach every field
// through a fixed displacement from r17 (mirabel/layout.h), so the order is fixed.
#include <exec/types.h>
#include <mirabel/layout.h>
#include <cstddef>

struct JITLibBase;
struct JITSegment;

TAVRO_PACK_BEGIN
struct JITContext {
    ULONG fpScratch[5];        // word 0 = 0x43300000: words 0-1 read as 2^52 + word 1;
                               // word 4: the program's FPSCR while a math routine runs
    struct JITLibBase *libBase;
    ULONG *dataRegs;           // D0-D7, set by JITEnter
    ULONG *addrRegs;           // A0-A7
    double *fpRegs;            // FP0-FP7
    UBYTE *ccr;                // X 0x10, N 0x08, Z 0x04, V 0x02, C 0x01
    APTR returnAddress;        // where JITEnter returns to
    ULONG entryR3;             // handed back in r3 at exit
    const double *fpConstants; // r16 at JITEnter: the caller's FPU constant table
    ULONG enabled;             // 0: JITLookup refuses every address
    ULONG exitCode;
    ULONG exitPC;
    ULONG segmentFlags;        // of the segment JITLookup last found (0 when refused)
    struct JITSegment *segment;
    UBYTE *flagBuffer;         // 256 two-byte entries of the liveness pass
    UBYTE *flagEntry;
    UBYTE *flagEnd;
    ULONG *pairBuffer;         // 512 pairs (68k PC, output address)
    ULONG *nextPair;
    ULONG *scratchCode;        // translation output before it moves into a code block
    ULONG pendingChainPC;      // target of the chain stub that last entered the dispatcher
    APTR chainSite;
    ULONG branchConditionBit;
    ULONG branchConditionSense;
    ULONG fpuState;
    ULONG fpuEnables;          // FPCR bits 15-9 (BSUN 15): kept here, never in the FPSCR
    ULONG bsunFlag;
    ULONG userStackPointer;    // USP as MOVE USP and MOVEC move it
    ULONG vectorBase;          // VBR
    ULONG cacheControl;        // CACR, kept to the bits 0x80008000
    // The host's registers while translated code runs (the stack holds the saved
    // non-volatile ones); platform code is only ever called with these.
    APTR hostStack;
    APTR hostThreadPointer;    // r2
    APTR hostSmallData;        // r13
    // FPCR and FPSR live in the FPSCR while translated code runs; between entries and
    // around native calls the host has its own, and the 68k's waits here.
    ULONG fpscr;
    // Backward branches of the block being translated that go straight to code earlier
    // in it: the word's offset in the output and the word that goes through its exit
    // stub instead, which a cache clear puts back.
    ULONG innerBranchCount;
    ULONG innerBranches[2 * JIT_INNER_BRANCHES];
    // The backward-branch count left for the round of a counted loop that follows its
    // fast iterations (the count register counts those).
    ULONG loopCountLeft;
};
TAVRO_PACK_END

TAVRO_LAYOUT(JITContext, CTX_SIZE);
TAVRO_OFFSET(JITContext, libBase, CTX_LIBBASE);
TAVRO_OFFSET(JITContext, dataRegs, CTX_DATAREGS);
TAVRO_OFFSET(JITContext, addrRegs, CTX_ADDRREGS);
TAVRO_OFFSET(JITContext, fpRegs, CTX_FPREGS);
TAVRO_OFFSET(JITContext, ccr, CTX_CCR);
TAVRO_OFFSET(JITContext, returnAddress, CTX_RETURNADDR);
TAVRO_OFFSET(JITContext, entryR3, CTX_ENTRYR3);
TAVRO_OFFSET(JITContext, fpConstants, CTX_FPCONSTANTS);
TAVRO_OFFSET(JITContext, enabled, CTX_ENABLED);
TAVRO_OFFSET(JITContext, exitCode, CTX_EXITCODE);
TAVRO_OFFSET(JITContext, exitPC, CTX_EXITPC);
TAVRO_OFFSET(JITContext, segmentFlags, CTX_SEGFLAGS);
TAVRO_OFFSET(JITContext, segment, CTX_SEGMENT);
TAVRO_OFFSET(JITContext, flagBuffer, CTX_FLAGBUFFER);
TAVRO_OFFSET(JITContext, flagEntry, CTX_FLAGENTRY);
TAVRO_OFFSET(JITContext, flagEnd, CTX_FLAGEND);
TAVRO_OFFSET(JITContext, pairBuffer, CTX_PAIRBUFFER);
TAVRO_OFFSET(JITContext, nextPair, CTX_NEXTPAIR);
TAVRO_OFFSET(JITContext, scratchCode, CTX_SCRATCHCODE);
TAVRO_OFFSET(JITContext, pendingChainPC, CTX_PENDINGCHAIN);
TAVRO_OFFSET(JITContext, loopCountLeft, CTX_LOOPCOUNT);
TAVRO_OFFSET(JITContext, chainSite, CTX_CHAINSITE);
TAVRO_OFFSET(JITContext, branchConditionBit, CTX_BRANCHBIT);
TAVRO_OFFSET(JITContext, branchConditionSense, CTX_BRANCHSENSE);
TAVRO_OFFSET(JITContext, fpuState, CTX_FPUSTATE);
TAVRO_OFFSET(JITContext, fpuEnables, CTX_FPUENABLES);
TAVRO_OFFSET(JITContext, bsunFlag, CTX_BSUNFLAG);
TAVRO_OFFSET(JITContext, userStackPointer, CTX_USP);
TAVRO_OFFSET(JITContext, vectorBase, CTX_VBR);
TAVRO_OFFSET(JITContext, cacheControl, CTX_CACR);
TAVRO_OFFSET(JITContext, hostStack, CTX_HOSTSTACK);
TAVRO_OFFSET(JITContext, hostThreadPointer, CTX_HOSTR2);
TAVRO_OFFSET(JITContext, hostSmallData, CTX_HOSTR13);
TAVRO_OFFSET(JITContext, fpscr, CTX_FPSCR);

// Sizes of the context's buffers.
constexpr ULONG kJITFlagBufferBytes = 512;
constexpr ULONG kJITPairBufferBytes = 4096;
constexpr ULONG kJITScratchBlocks = 2; // the scratch buffer holds two code blocks
constexpr ULONG kJITFPScratchMagic = 0x43300000;
constexpr ULONG kJITCacheControlMask = 0x80008000;

#endif
