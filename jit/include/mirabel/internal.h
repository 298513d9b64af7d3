#ifndef MIRABEL_INTERNAL_H
#define MIRABEL_INTERNAL_H
// What the library's source files share: the registry calls, the segment flush, the
// DOS hook and the assembly entry points.
#include <interfaces/mirabel.h>
#include <mirabel/context.h>
#include <mirabel/registry.h>

extern "C" {
// Assembly entry points (register conventions in interfaces/mirabel.h and the .S files).
void JITEnter();
void JITLookup();
void JITDispatch();
void JITExitPath();
void JITNativeCall();
void JITDivS64();
void JITDivU64();
void JITReturnRTR();
void JITReturnRTE();
extern const ULONG JITExitTemplate[JIT_EXITTEMPLATE_WORDS];
}

namespace mirabel {

inline JITLibBase *BaseOf(JITIFace *self) { return reinterpret_cast<JITLibBase *>(self->Data.LibBase); }

// The registry; the caller holds the segment semaphore.
JITPage *PageOf(JITLibBase *base, ULONG address);
JITSegment *FindSegment(JITLibBase *base, ULONG address);
void AddSegment(JITLibBase *base, ULONG start, ULONG length, ULONG flags);
void RemoveSegment(JITLibBase *base, JITSegment *segment);
// Invalidates every translation of a segment and empties its code store.
void FlushSegment(JITLibBase *base, JITSegment *segment);
// Makes every translation of the segment unreachable for what comes next: PC-map
// entries cleared, patched chain stubs and branches within a block back to the
// dispatcher. The code itself stays,
// since a task may be running in it. The caller holds the library's semaphore exclusive.
void DropTranslations(JITLibBase *base, JITSegment *segment);
// Notes a patched chain stub, or a branch straight to code in its own block, with the
// word it had, which dropping the segment's translations puts back; false when there is
// no room (the word must stay as it was). The caller holds the library's semaphore.
bool NoteChainSite(JITLibBase *base, JITSegment *segment, const ULONG *site, ULONG original);
// The library's own cache clears over its code blocks, which must not drop anything.
void ClearOwnCode(JITLibBase *base, APTR address, ULONG length);
// The kernel's JIT hook: an instruction-cache clear over 68k code drops its translations.
ULONG CacheClearHook(struct Hook *hook, APTR object, APTR message);

// Frees the records of a segment's code blocks (the blocks go with the code pool).
void FreeCodeBlocks(JITLibBase *base, JITSegment *segment);

// The dispatcher's slow path, called through the native-call glue: the code to run for
// the address, or null with the context's exit code and PC set.
APTR DispatchMiss(ExecIFace *, JITContext *context, ULONG address);
// Today's block translation (the library base's translator).
ULONG TranslateBlock(JITContext *context, ULONG pc, ULONG **outputEnd);

// Code written at run time; each returns the position after what it wrote. finalAddress:
// the words are written where they run, so a relative branch may be used.
ULONG *WriteJump(JITLibBase *base, ULONG *at, ULONG target, bool finalAddress);
ULONG *WriteChainStub(JITLibBase *base, ULONG *at, ULONG target);
// A block exit to a 68k target: a chain stub, or r18 and a jump to the dispatcher.
ULONG *WriteExit(JITLibBase *base, ULONG *at, ULONG target, bool chain, bool finalAddress);

// The segment-list hook that DOS calls on every load and unload.
ULONG SegmentListHook(struct Hook *hook, APTR object, APTR message);

// Interface functions
void JITAddSegment(JITIFace *self, ULONG start, ULONG length, ULONG flags);
void JITRemSegment(JITIFace *self, ULONG address, ULONG length);
ULONG JITGetSegments(JITIFace *self, JITContext *context, const TagItem *tags);
ULONG JITGetSegmentsTags(JITIFace *self, JITContext *context, ...);
JITContext *JITCreateContext(JITIFace *self);
void JITDeleteContext(JITIFace *self, JITContext *context);

} // namespace mirabel

#endif
