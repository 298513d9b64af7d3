// The dispatcher's slow path: the PC-map entry of an address (made when missing), the
// translation of a block on a miss, storing it in the segment's code store, publishing
// its instructions in the PC maps, and patching the chain stub that asked for it.
// Runs as platform code through the native-call glue, on the 68k task's stack.
#include <mirabel/internal.h>
#include <mirabel/ppc_words.h>
#include <cstring>

namespace mirabel {
namespace {

using namespace ppc;

ULONG *EntryOf(ULONG *map, ULONG address) { return &map[(address & 0xFFFF) >> 1]; }

// Exits with a code: the dispatcher leaves with r18 = 0.
APTR ExitWith(JITContext *context, ULONG code, ULONG pc) {
    context->exitCode = code;
    context->exitPC = pc;
    return nullptr;
}

// The page's PC map, made when missing; the caller holds the library's semaphore
// exclusive or knows the map exists.
ULONG *MapOf(JITLibBase *base, ULONG address, bool make) {
    JITPage *page = PageOf(base, address);
    if (!page) return nullptr;
    if (!page->pcMap && make)
        page->pcMap = static_cast<ULONG *>(base->kernel->AllocVec(JIT_PCMAP_BYTES, MEMF_SHARED | MEMF_CLEAR));
    return page->pcMap;
}

bool OwnsCode(const JITSegment *segment, const ULONG *at, ULONG blockBytes) {
    const auto a = reinterpret_cast<ULONG>(at);
    for (const JITCodeBlock *b = segment->blocks; b; b = b->next) {
        const auto start = reinterpret_cast<ULONG>(b->start);
        if (a >= start && a < start + blockBytes) return true;
    }
    return false;
}

// A new code block for the segment, cache-line aligned inside its pool item.
APTR NewCodeBlock(JITLibBase *base, JITSegment *segment) {
    ExecIFace *kernel = base->kernel;
    auto *record = static_cast<JITCodeBlock *>(kernel->AllocVec(sizeof(JITCodeBlock), MEMF_SHARED));
    APTR item = record ? kernel->ItemPoolAlloc(segment->codePool) : nullptr;
    if (!item) {
        kernel->FreeVec(record);
        return nullptr;
    }
    const ULONG line = base->cacheLineSize;
    record->start = reinterpret_cast<APTR>((reinterpret_cast<ULONG>(item) + line) & ~(line - 1));
    record->next = segment->blocks;
    segment->blocks = record;
    return record->start;
}

void ClearBlockCaches(JITLibBase *base, APTR block) {
    ClearOwnCode(base, block, base->codeBlockSize + base->cacheLineSize);
}

// The copied translation at entry, published for every pair inside the segment. On a
// map that cannot be made the pairs so far stay published and the pair's PC is returned.
ULONG Publish(JITLibBase *base, JITContext *context, const ULONG *entry) {
    const JITSegment *segment = context->segment;
    const auto scratch = reinterpret_cast<ULONG>(context->scratchCode);
    base->kernel->ObtainSemaphore(base->segmentSemaphore);
    ULONG failedAt = 0;
    for (const ULONG *pair = context->pairBuffer; pair < context->nextPair; pair += 2) {
        const ULONG pc = pair[0];
        if (pc < segment->start || pc > segment->end) continue;
        ULONG *map = MapOf(base, pc, true);
        if (!map) {
            failedAt = pc;
            break;
        }
        *EntryOf(map, pc) = reinterpret_cast<ULONG>(entry) + (pair[1] - scratch);
    }
    base->kernel->ReleaseSemaphore(base->segmentSemaphore);
    return failedAt;
}

// The block's branches straight to its own code, noted so that a cache clear sends them
// through their exit stubs again; one that cannot be noted goes through its stub now.
void NoteInnerBranches(JITLibBase *base, const JITContext *context, ULONG *entry) {
    if (!context->innerBranchCount) return;
    base->kernel->ObtainSemaphore(base->segmentSemaphore);
    for (ULONG i = 0; i < context->innerBranchCount; i++) {
        ULONG *site = entry + context->innerBranches[2 * i];
        const ULONG viaStub = context->innerBranches[2 * i + 1];
        if (!NoteChainSite(base, context->segment, site, viaStub)) *site = viaStub;
    }
    base->kernel->ReleaseSemaphore(base->segmentSemaphore);
}

// Translates the block at pc and stores it; returns its code, or null with an exit code.
APTR TranslateAndStore(JITLibBase *base, JITContext *context, ULONG pc) {
    context->nextPair = context->pairBuffer;
    context->innerBranchCount = 0;
    ULONG *outputEnd = context->scratchCode;
    const ULONG after = base->translator(context, pc, &outputEnd);
    const ULONG length = ULONG(outputEnd - context->scratchCode) * 4;
    if (length > base->codeBlockSize) return ExitWith(context, JITEXIT_BLOCKTOOLONG, after);

    JITSegment *segment = context->segment;
    ExecIFace *kernel = base->kernel;
    kernel->ObtainSemaphore(segment->semaphore);
    const bool chain = !(segment->flags & JITSEGF_NOCHAIN);
    auto *block = static_cast<ULONG *>(segment->currentBlock);
    auto *write = static_cast<ULONG *>(segment->writePosition);
    if (block && segment->fallThroughPC != pc) {
        // Commit the tentative stub: the previous block leaves to its fall-through PC.
        write = WriteExit(base, write, segment->fallThroughPC, chain, true);
        ClearBlockCaches(base, block);
    }
    const ULONG used = block ? ULONG(write - block) * 4 : 0;
    if (!block || (used && used + JIT_STUB_RESERVE + length > base->codeBlockSize)) {
        // The old block stays as it is, ending in its closing or tentative stub.
        block = static_cast<ULONG *>(NewCodeBlock(base, segment));
        if (!block) {
            segment->writePosition = write;
            kernel->ReleaseSemaphore(segment->semaphore);
            return ExitWith(context, JITEXIT_NOMEMORY, after);
        }
        segment->currentBlock = block;
        write = block;
    }
    ULONG *entry = write;
    memcpy(entry, context->scratchCode, length);
    NoteInnerBranches(base, context, entry);
    write += length / 4;
    segment->writePosition = write;
    segment->fallThroughPC = after;
    WriteExit(base, write, after, chain, true); // tentative: the next block may go over it
    ClearBlockCaches(base, block);
    const ULONG unpublished = Publish(base, context, entry);
    kernel->ReleaseSemaphore(segment->semaphore);
    if (unpublished) return ExitWith(context, JITEXIT_NOMEMORY, unpublished);
    return entry;
}

// Turns the chain stub that asked for pc into a direct branch to its translation. Only
// a stub in the code of the target's own segment is patched: no code ever branches
// straight into another segment's code, so removing a segment leaves no branch into
// freed code behind. A target out of a relative branch's reach keeps the stub too,
// since a longer jump could not be written in one store under a running task.
void PatchChain(JITLibBase *base, JITContext *context, ULONG target, const ULONG *entry) {
    auto *site = static_cast<ULONG *>(context->chainSite);
    JITSegment *segment = context->segment;
    const LONG distance = LONG(reinterpret_cast<ULONG>(entry) - reinterpret_cast<ULONG>(site));
    if (!site || !InBranchReach(distance)) return;
    base->kernel->ObtainSemaphore(segment->semaphore);
    if (OwnsCode(segment, site, base->codeBlockSize + base->cacheLineSize) && site[0] == Lis(18, Hi(target)) &&
        site[1] == Ori(18, 18, Lo(target))) {
        // Noted under the library's semaphore, which a cache clear that drops the
        // segment's translations holds while it puts the stubs back.
        base->kernel->ObtainSemaphore(base->segmentSemaphore);
        if (NoteChainSite(base, segment, site, Lis(18, Hi(target)))) {
            __atomic_store_n(site, Branch(distance), __ATOMIC_RELEASE);
            ClearOwnCode(base, site, 4);
        }
        base->kernel->ReleaseSemaphore(base->segmentSemaphore);
    }
    base->kernel->ReleaseSemaphore(segment->semaphore);
}

} // namespace

ULONG *WriteJump(JITLibBase *, ULONG *at, ULONG target, bool finalAddress) {
    const LONG distance = LONG(target - reinterpret_cast<ULONG>(at));
    if (finalAddress && InBranchReach(distance)) {
        *at++ = Branch(distance);
        return at;
    }
    if (LONG(target) == LONG(WORD(target))) {
        *at++ = Li(7, LONG(WORD(target)));
    } else {
        *at++ = Lis(7, Hi(target));
        if (Lo(target)) *at++ = Ori(7, 7, Lo(target));
    }
    *at++ = Mtlr(7);
    *at++ = kBlr;
    return at;
}

ULONG *WriteChainStub(JITLibBase *base, ULONG *at, ULONG target) {
    const auto dispatcher = reinterpret_cast<ULONG>(base->dispatcher);
    *at++ = Lis(18, Hi(target));
    *at++ = Ori(18, 18, Lo(target));
    *at++ = Stw(18, CTX_PENDINGCHAIN, 17);
    // JITChainStub: always both halves, so that the stub has its fixed length.
    *at++ = Lis(7, Hi(dispatcher));
    *at++ = Ori(7, 7, Lo(dispatcher));
    *at++ = Mtlr(7);
    *at++ = kBlrl;
    return at;
}

ULONG *WriteExit(JITLibBase *base, ULONG *at, ULONG target, bool chain, bool finalAddress) {
    if (chain) return WriteChainStub(base, at, target);
    *at++ = Lis(18, Hi(target));
    *at++ = Ori(18, 18, Lo(target));
    return WriteJump(base, at, reinterpret_cast<ULONG>(base->dispatcher), finalAddress);
}

// Steps of the dispatcher after JITLookup accepted the address (the context's segment
// is the one it found). Returns the code to run, or null with the exit code set.
APTR DispatchMiss(ExecIFace *, JITContext *context, ULONG address) {
    JITLibBase *base = context->libBase;
    ExecIFace *kernel = base->kernel;
    kernel->ObtainSemaphoreShared(base->segmentSemaphore);
    ULONG *map = MapOf(base, address, false);
    if (!map) {
        kernel->ReleaseSemaphore(base->segmentSemaphore);
        kernel->ObtainSemaphore(base->segmentSemaphore);
        map = MapOf(base, address, true); // another task may have made it meanwhile
    }
    if (!map || (address & 1)) {
        kernel->ReleaseSemaphore(base->segmentSemaphore);
        return ExitWith(context, map ? JITEXIT_ODDADDRESS : JITEXIT_NOMEMORY, address);
    }
    const auto entry = reinterpret_cast<ULONG *>(*EntryOf(map, address));
    kernel->ReleaseSemaphore(base->segmentSemaphore);
    if (!entry) return TranslateAndStore(base, context, address);
    if (context->pendingChainPC == address) PatchChain(base, context, address, entry);
    return entry;
}

void FreeCodeBlocks(JITLibBase *base, JITSegment *segment) {
    for (JITCodeBlock *b = segment->blocks; b;) {
        JITCodeBlock *next = b->next;
        base->kernel->FreeVec(b);
        b = next;
    }
    segment->blocks = nullptr;
}

} // namespace mirabel
