// JITGetSegments: the context's enabled flag, and a copy of the segment list for the
// caller, with a debug line per segment each time the list is asked for.
#include <mirabel/internal.h>
#include <tavro/tagwalk.h>

namespace mirabel {
namespace {

constexpr int kMostTags = 16;

JITSegmentInfo *CopySegments(JITLibBase *base) {
    ExecIFace *kernel = base->kernel;
    ULONG count = 0;
    for (MinNode *n = base->segmentList->mlh_Head; n->mln_Succ; n = n->mln_Succ) count++;
    if (!count) return nullptr;
    auto *info = static_cast<JITSegmentInfo *>(kernel->AllocVec(sizeof(JITSegmentInfo) * (count + 1), MEMF_CLEAR));
    if (!info) return nullptr;
    JITSegmentInfo *out = info;
    for (MinNode *n = base->segmentList->mlh_Head; n->mln_Succ; n = n->mln_Succ, out++) {
        auto *segment = reinterpret_cast<JITSegment *>(n);
        kernel->DebugPrintF("[MIR] segment: %lx-%lx, %lx\n", segment->start, segment->end, segment->flags);
        *out = {segment->start, segment->end, segment->flags};
    }
    return info; // the last record stays zero
}

} // namespace

ULONG JITGetSegments(JITIFace *self, JITContext *context, const TagItem *tags) {
    JITLibBase *base = BaseOf(self);
    const TagItem *cursor = tags;
    while (TagItem *tag = base->utility->NextTagItem(&cursor)) {
        switch (tag->ti_Tag) {
        case JITTAG_Enable:
            if (context) context->enabled = tag->ti_Data ? 1 : 0;
            break;
        case JITTAG_GetEnable:
            if (context && tag->ti_Data) *reinterpret_cast<ULONG *>(tag->ti_Data) = context->enabled;
            break;
        case JITTAG_GetSegments: {
            auto **where = reinterpret_cast<JITSegmentInfo **>(tag->ti_Data);
            if (!where) break;
            base->kernel->ObtainSemaphore(base->segmentSemaphore);
            *where = CopySegments(base); // null with no segments or no memory
            base->kernel->ReleaseSemaphore(base->segmentSemaphore);
            break;
        }
        default: break;
        }
    }
    return 1;
}

ULONG JITGetSegmentsTags(JITIFace *self, JITContext *context, ...) {
    va_list ap;
    va_start(ap, context);
    tavro::VarTags<kMostTags> tags;
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return JITGetSegments(self, context, tags.items);
}

} // namespace mirabel
