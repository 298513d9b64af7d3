// IFF handles: made and freed, opened on their stream for reading or writing, closed.
#include "iffparse_private.h"

namespace tavro::iffparse {

IFFHandle *AllocIFF(IFFParseIFace *) {
    auto *h = static_cast<Handle *>(Alloc(sizeof(Handle)));
    if (!h) return nullptr;
    h->contexts.mlh_Head = reinterpret_cast<MinNode *>(&h->contexts.mlh_Tail);
    h->contexts.mlh_Tail = nullptr;
    h->contexts.mlh_TailPred = reinterpret_cast<MinNode *>(&h->contexts.mlh_Head);
    return &h->pub;
}

void FreeIFF(IFFParseIFace *self, IFFHandle *iff) {
    if (!iff) return;
    Handle *h = HandleOf(iff);
    if (h->open) self->CloseIFF(iff);
    FreeHandlers(h->rootHandlers);
    Free(h);
}

LONG OpenIFF(IFFParseIFace *, IFFHandle *iff, LONG mode) {
    if (!iff) return IFFERR_NOSCOPE;
    Handle *h = HandleOf(iff);
    if (h->open || (mode != IFFF_READ && mode != IFFF_WRITE)) return IFFERR_SYNTAX;
    if (!h->stream) return IFFERR_NOHOOK;
    iff->iff_Flags = (iff->iff_Flags & ~ULONG(IFFF_RWBITS)) | ULONG(mode);
    iff->iff_Depth = 0;
    h->pendingPop = h->topDone = h->started = false;
    if (LONG r = StreamCommand(h, IFFCMD_INIT, nullptr, 0)) return r;
    h->open = true;
    return 0;
}

// A writer that closes with chunks still open gets them finished (sizes and pads
// written), so what it wrote is a well-formed file.
void CloseIFF(IFFParseIFace *self, IFFHandle *iff) {
    if (!iff) return;
    Handle *h = HandleOf(iff);
    if (!h->open) return;
    const bool writing = (iff->iff_Flags & IFFF_RWBITS) == IFFF_WRITE;
    while (TopContext(h)) {
        if (writing)
            self->PopChunk(iff); // pops even when the stream fails
        else
            PopContext(h);
    }
    StreamCommand(h, IFFCMD_CLEANUP, nullptr, 0);
    h->open = false;
    h->pendingPop = false;
}

} // namespace tavro::iffparse
