// A small library module for the kernel's tests: opened by name, called through its
// "main" interface and its 68k jump table. Built as slowstart.library its start-up waits
// for a task of its own, as a library with a service process does.
#ifndef SAMPLE_NAME
#define SAMPLE_NAME "sample.library"
#endif
#include "sample.h"
#include "slow_start.h"
#include <tavro/frame.h>
#include <tavro/tagwalk.h>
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
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, first);
    const TagItem *items = tags.collect(first, ap);
    va_end(ap);
    return items ? SumTagList(self, items) : 0;
}

ULONG InitCount(SampleIFace *) { return gInits; }

ULONG Add68k(Regs68k *regs) { return regs->d[0] + regs->d[1]; }
TAVRO_TRAP68K(Add68kCell, TRAPTYPE_RESULT, Add68k);

BOOL SampleInit(FrameBase *base) {
    reinterpret_cast<SampleBase *>(base)->initCount = ++gInits;
    IExec->DebugPrintF(SAMPLE_NAME ": init %ld\n", gInits);
    return WaitForHelper() ? TRUE : FALSE;
}

void SampleExpunge(FrameBase *) { IExec->DebugPrintF(SAMPLE_NAME ": expunged\n"); }

constexpr char kName[] = SAMPLE_NAME;

const APTR *const kMain = tavro::frame::MainVector<SampleIFace, SAMPLE_SLOTS, kName, tavro::frame::Counting::None,
                                                   TAVRO_SLOT(SampleIFace, Add, Add),
                                                   TAVRO_SLOT(SampleIFace, SumTagList, SumTagList),
                                                   TAVRO_SLOT(SampleIFace, SumTags, SumTags),
                                                   TAVRO_SLOT(SampleIFace, InitCount, InitCount)>;
// Add's 68k entry is written by hand; the others reach the main interface.
const APTR *const k68k = tavro::frame::Jump68k<tavro::frame::Cell68k<&Add68kCell>, TAVRO_TRAP(SampleIFace, SumTagList),
                                               TAVRO_TRAP(SampleIFace, InitCount)>::table;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: " SAMPLE_NAME " 7.2 (21.12.2026)",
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
