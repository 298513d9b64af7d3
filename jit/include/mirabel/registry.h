#ifndef MIRABEL_REGISTRY_H
#define MIRABEL_REGISTRY_H
// The library base and the segment registry: which 68k ranges may be translated, and
// the page directory that maps every 64 KB page of the address space to the segments
// in it. Offsets that the assembly reads are in mirabel/layout.h.
#include <interfaces/dos.h>
#include <interfaces/utility.h>
#include <mirabel/layout.h>
#include <tavro/frame.h>
#include <cstddef>

struct JITPage;

TAVRO_PACK_BEGIN
struct JITLibBase {
    struct FrameBase frame;          // library header and the file's segment list first
    struct ExecBase *kernelBase;
    struct ExecIFace *kernel;        // holds one reference
    struct Library *dosBase;
    struct DOSIFace *dos;
    struct Library *utilityBase;
    struct UtilityIFace *utility;
    struct SignalSemaphore *segmentSemaphore; // guards everything below
    struct JITPage **pageDirectory;  // one entry per 64 KB page
    APTR linkPool;                   // 8-byte cleared items: pages and links
    struct MinList *segmentList;     // JITSegment nodes, in the order they were added
    ULONG codeBlockSize;
    ULONG cacheLineSize;
    APTR exitPath;                   // where every exit ends
    APTR dispatcher;
    const ULONG *exitTemplate;       // JIT_EXITTEMPLATE_WORDS words
    struct Hook *dosHook;            // in the DOS base's segment-notification slot
    struct Hook *jitHook;            // in the kernel base's JIT hook slot
    APTR nativeCall;                 // JITNativeCall
    APTR dispatchMiss;               // the dispatcher's slow path
    APTR divS64, divU64, rtr, rte;   // integer run-time handlers
    // Translates one block from pc into the context's scratch buffer and PC-pair buffer
    // (nextPair one past the last pair); returns the 68k address after the block and the
    // end of the output in *outputEnd.
    ULONG (*translator)(struct JITContext *context, ULONG pc, ULONG **outputEnd);
};

struct JITSegment {
    struct MinNode node;
    ULONG start;
    ULONG end;                       // start + length
    ULONG flags;                     // JITSEGF_* and the caller's own bits
    struct SignalSemaphore *semaphore; // guards the code store
    APTR codePool;                   // executable, cleared items of a code block and two cache lines
    APTR currentBlock;
    APTR writePosition;
    ULONG fallThroughPC;
    struct JITCodeBlock *blocks;     // every code block of the code store, newest first
    ULONG *chainSites;               // (address, word it had) of every patched chain stub and of
                                     // every branch straight to code in its own block
    ULONG chainSiteCount;
    ULONG chainSiteRoom;
};

struct JITCodeBlock {
    APTR start;                      // cache-line aligned start of the block
    struct JITCodeBlock *next;
};

struct JITPage {
    ULONG *pcMap;                    // JIT_PCMAP_ENTRIES code addresses, NULL until needed
    struct JITSegmentLink *chain;
};

struct JITSegmentLink {
    struct JITSegment *segment;
    struct JITSegmentLink *next;
};
TAVRO_PACK_END

TAVRO_OFFSET(JITLibBase, kernelBase, LIB_KERNELBASE);
TAVRO_OFFSET(JITLibBase, kernel, LIB_KERNELIFACE);
TAVRO_OFFSET(JITLibBase, dosBase, LIB_DOSBASE);
TAVRO_OFFSET(JITLibBase, dos, LIB_DOSIFACE);
TAVRO_OFFSET(JITLibBase, utilityBase, LIB_UTILITYBASE);
TAVRO_OFFSET(JITLibBase, utility, LIB_UTILITYIFACE);
TAVRO_OFFSET(JITLibBase, segmentSemaphore, LIB_SEGSEMAPHORE);
TAVRO_OFFSET(JITLibBase, pageDirectory, LIB_PAGEDIRECTORY);
TAVRO_OFFSET(JITLibBase, linkPool, LIB_LINKPOOL);
TAVRO_OFFSET(JITLibBase, segmentList, LIB_SEGMENTLIST);
TAVRO_OFFSET(JITLibBase, codeBlockSize, LIB_CODEBLOCKSIZE);
TAVRO_OFFSET(JITLibBase, cacheLineSize, LIB_CACHELINESIZE);
TAVRO_OFFSET(JITLibBase, exitPath, LIB_EXITPATH);
TAVRO_OFFSET(JITLibBase, dispatcher, LIB_DISPATCHER);
TAVRO_OFFSET(JITLibBase, exitTemplate, LIB_EXITTEMPLATE);
TAVRO_OFFSET(JITLibBase, dosHook, LIB_DOSHOOK);
TAVRO_OFFSET(JITLibBase, jitHook, LIB_JITHOOK);
TAVRO_OFFSET(JITLibBase, nativeCall, LIB_NATIVECALL);
TAVRO_OFFSET(JITLibBase, dispatchMiss, LIB_DISPATCHMISS);
TAVRO_OFFSET(JITLibBase, divS64, LIB_DIVS64);
TAVRO_OFFSET(JITLibBase, divU64, LIB_DIVU64);
TAVRO_OFFSET(JITLibBase, rtr, LIB_RTR);
TAVRO_OFFSET(JITLibBase, rte, LIB_RTE);
TAVRO_OFFSET(JITLibBase, translator, LIB_TRANSLATOR);
TAVRO_LAYOUT(JITLibBase, LIB_SIZE);
TAVRO_OFFSET(JITSegment, start, SEG_START);
TAVRO_OFFSET(JITSegment, end, SEG_END);
TAVRO_OFFSET(JITSegment, flags, SEG_FLAGS);
TAVRO_OFFSET(JITSegment, semaphore, SEG_SEMAPHORE);
TAVRO_OFFSET(JITSegment, codePool, SEG_CODEPOOL);
TAVRO_OFFSET(JITSegment, currentBlock, SEG_CURRENTBLOCK);
TAVRO_OFFSET(JITSegment, writePosition, SEG_WRITEPOS);
TAVRO_OFFSET(JITSegment, fallThroughPC, SEG_FALLTHROUGH);
TAVRO_OFFSET(JITSegment, blocks, SEG_BLOCKS);
TAVRO_LAYOUT(JITSegment, SEG_SIZE);
TAVRO_LAYOUT(JITCodeBlock, 8);
TAVRO_OFFSET(JITPage, pcMap, PAGE_PCMAP);
TAVRO_OFFSET(JITPage, chain, PAGE_CHAIN);
TAVRO_LAYOUT(JITPage, 8);
TAVRO_OFFSET(JITSegmentLink, segment, LINK_SEGMENT);
TAVRO_OFFSET(JITSegmentLink, next, LINK_NEXT);
TAVRO_LAYOUT(JITSegmentLink, 8);
TAVRO_OFFSET(ExecBase, TDNestCnt, KERNEL_TDNESTCNT);

#endif
