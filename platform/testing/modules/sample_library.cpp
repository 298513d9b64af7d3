// A small library module for the kernel's tests: opened by name, called through its
// "main" interface and its 68k jump table.
#include "sample.h"
#include <tavro/frame.h>
#include "../../core/tagwalk.h"
#include <stdarg.h>

namespace {

struct SampleBase {
    struct FrameBase frame;
    ULONG initCount;
};

ULONG gInits = 0; // reset whenever the file is loaded again

ULONG Add(SampleIFace *, ULONG a, ULONG b) { return a + b; }

ULONG SumTagList(SampleIFace *, const TagItem *tags) {
    ULONG sum = 0;
    while (TagItem *t = tavro::NextTag(&tags)) sum += t->ti_Data;
    return sum;
}

ULONG SumTags(SampleIFace *self, ULONG first, ...) {
    tavro::VarTags<16> tags;
    va_list ap;
    va_start(ap, first);
    tags.collect(first, ap);
    va_end(ap);
    return SumTagList(self, tags.items);
}

ULONG InitCount(SampleIFace *) { return gInits; }

ULONG Add68k(Regs68k *regs) { return regs->d[0] + regs->d[1]; }
TAVRO_TRAP68K(Add68kCell, TRAPTYPE_RESULT, Add68k);

BOOL SampleInit(FrameBase *base) {
    reinterpret_cast<SampleBase *>(base)->initCount = ++gInits;
    IExec->DebugPrintF("sample.library: init %ld\n", gInits);
    return TRUE;
}

void SampleExpunge(FrameBase *) { IExec->DebugPrintF("sample.library: expunged\n"); }

const APTR kMain[] = {TAVRO_FRAME_STD_MAIN_SLOTS, reinterpret_cast<APTR>(Add), reinterpret_cast<APTR>(SumTagList),
                      reinterpret_cast<APTR>(SumTags), reinterpret_cast<APTR>(InitCount), reinterpret_cast<APTR>(-1)};
const APTR k68k[] = {TAVRO_FRAME_STD_68K_CELLS, const_cast<TrapCell68k *>(&Add68kCell), reinterpret_cast<APTR>(-1)};

const FrameSpecRecord kSpec = {
    .name = "sample.library",
    .versionText = "$VER: sample.library 7.2 (21.12.2026)",
    .version = SAMPLE_LIBRARY_VERSION,
    .revision = 2,
    .baseSize = sizeof(SampleBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = k68k,
    .init = SampleInit,
    .expunge = SampleExpunge,
};

} // namespace

TAVRO_MODULE(kSpec);
