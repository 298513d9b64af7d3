// The 68k JIT at work: C:JitSum68k, a 68k command compiled from C (demo/jitsum.c), is
// loaded (dos registers its hunk with mirabel.library as a segment) and run twice as a
// command, the first time translating as it goes, the second from the translations made;
// then C:JitSumPPC, the same C compiled for PowerPC, runs natively. Each prints what it
// computes; the demo says how many 68k instructions were translated and how long each
// run took.
#include "demo_program.h"
#include <interfaces/mirabel.h>
#include <mirabel/registry.h>
#include <chrono>

namespace {

constexpr char kName[] = "MirabelDemo";
constexpr ULONG kStack = 16384;

// The 68k instructions with a translation: the PC-map entries over every registered
// segment (a compare fused into its branch has none of its own).
ULONG TranslatedInstructions(JITIFace *jit) {
    const auto *base = reinterpret_cast<const JITLibBase *>(jit->Data.LibBase);
    JITSegmentInfo *info = nullptr;
    jit->JITGetSegmentsTags(nullptr, JITTAG_GetSegments, &info, TAG_DONE);
    ULONG n = 0;
    IExec->ObtainSemaphoreShared(base->segmentSemaphore);
    for (const JITSegmentInfo *s = info; s && (s->start || s->end || s->flags); s++)
        for (ULONG pc = s->start & ~1u; pc < s->end; pc += 2) {
            const JITPage *page = base->pageDirectory[pc >> 16];
            n += page && page->pcMap && page->pcMap[(pc & 0xFFFF) >> 1];
        }
    IExec->ReleaseSemaphore(base->segmentSemaphore);
    IExec->FreeVec(info);
    return n;
}

// Runs a loaded command as the shell would; its output goes to ours. The time in
// microseconds, or -1 when it did not end with 0.
LONG Timed(BPTR seg) {
    const auto start = std::chrono::steady_clock::now();
    const LONG rc = IDOS->RunCommand(seg, kStack, "\n", 1);
    const auto took = std::chrono::steady_clock::now() - start;
    return rc == 0 ? LONG(std::chrono::duration_cast<std::chrono::microseconds>(took).count()) : -1;
}

// "12.3 ms"
void PrintMillis(LONG micros) { IDOS->Printf("%ld.%ld ms", micros / 1000, micros / 100 % 10); }

LONG MirabelDemo(STRPTR, LONG) {
    demo::OpenedLibrary<JITIFace> jit(MIRABELNAME, MIRABEL_VERSION);
    if (!jit) return demo::Fail(kName, "cannot open " MIRABELNAME);
    IDOS->Printf("opened %s version %ld.%ld\n", MIRABELNAME, LONG(jit.library()->lib_Version),
                 LONG(jit.library()->lib_Revision));

    BPTR seg68k = IDOS->LoadSeg("C:JitSum68k");
    if (!seg68k) return demo::Fail(kName, "cannot load C:JitSum68k");
    IDOS->Printf("C:JitSum68k, 68k code compiled from C, run through the JIT:\n");
    const LONG first = Timed(seg68k);
    const ULONG translated = TranslatedInstructions(jit.get());
    IDOS->Printf("again, from the translations made:\n");
    const LONG second = first < 0 ? -1 : Timed(seg68k);
    IDOS->UnLoadSeg(seg68k);
    if (first < 0 || second < 0) return demo::Fail(kName, "C:JitSum68k did not end with 0");
    if (!translated) return demo::Fail(kName, "no 68k instruction was translated");

    BPTR segPpc = IDOS->LoadSeg("C:JitSumPPC");
    if (!segPpc) return demo::Fail(kName, "cannot load C:JitSumPPC");
    IDOS->Printf("C:JitSumPPC, the same C compiled for PowerPC, run natively:\n");
    const LONG native = Timed(segPpc);
    IDOS->UnLoadSeg(segPpc);
    if (native < 0) return demo::Fail(kName, "C:JitSumPPC did not end with 0");

    IDOS->Printf("68k instructions translated: %lu\n", translated);
    IDOS->Printf("68k through the JIT: ");
    PrintMillis(first);
    IDOS->Printf(" the first time (translating), ");
    PrintMillis(second);
    IDOS->Printf(" the second; native PowerPC: ");
    PrintMillis(native);
    const LONG ratio = native > 0 ? LONG((long long)second * 100 / native) : 0;
    IDOS->Printf(" (the second 68k run takes %ld.%02ld times as long)\n", ratio / 100, ratio % 100);
    return RETURN_OK;
}

} // namespace

DEMO_PROGRAM(MirabelDemo)
