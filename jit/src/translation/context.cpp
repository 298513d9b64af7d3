// Translation contexts: one per task that enters translated code.
#include <mirabel/internal.h>

namespace mirabel {

// Returns null when any allocation fails; otherwise the caller owns the context and gives it back
// through JITDeleteContext.
JITContext *JITCreateContext(JITIFace *self) {
    JITLibBase *base = BaseOf(self);
    ExecIFace *kernel = base->kernel;
    auto *context = static_cast<JITContext *>(kernel->AllocVec(sizeof(JITContext), MEMF_SHARED | MEMF_CLEAR));
    if (!context) return nullptr;
    context->fpScratch[0] = kJITFPScratchMagic;
    context->libBase = base;
    context->enabled = 1;
    context->cacheControl = kJITCacheControlMask;
    // Scan writes two bytes per instruction for up to 256 instructions, so this must hold at least
    // 512 bytes.
    context->flagBuffer = static_cast<UBYTE *>(kernel->AllocVec(kJITFlagBufferBytes, MEMF_PUBLIC | MEMF_CLEAR));
    context->pairBuffer = static_cast<ULONG *>(kernel->AllocVec(kJITPairBufferBytes, MEMF_PUBLIC));
    // TranslateBlock tests its limit only after emitting an instruction, so output can pass the
    // limit before it is cut back.
    context->scratchCode = static_cast<ULONG *>(kernel->AllocVec(kJITScratchBlocks * base->codeBlockSize, MEMF_PUBLIC));
    // One test covers all three, since FreeVec accepts null for whichever failed.
    if (!context->flagBuffer || !context->pairBuffer || !context->scratchCode) {
        JITDeleteContext(self, context);
        return nullptr;
    }
    return context;
}

void JITDeleteContext(JITIFace *self, JITContext *context) {
    if (!context) return;
    ExecIFace *kernel = BaseOf(self)->kernel;
    // The buffers go first because their pointers live in the context.
    kernel->FreeVec(context->flagBuffer);
    kernel->FreeVec(context->pairBuffer);
    kernel->FreeVec(context->scratchCode);
    kernel->FreeVec(context);
}

} // namespace mirabel
