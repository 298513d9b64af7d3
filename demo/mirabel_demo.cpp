// The 68k JIT: a range of 68k code registered as a segment, the registry listed, a
// translation context made and 68k code entered at an address that lies in no segment.
// mirabel has no translator yet, so what it reports is the PC at which the caller goes on.
#include "demo_program.h"
#include <interfaces/mirabel.h>
#include <iterator>

namespace {

constexpr char kName[] = "MirabelDemo";

// moveq #42,d0 ; addq.l #1,d0 ; rts
constexpr UWORD kCode68k[] = {0x702A, 0x5280, 0x4E75};

// The 68k side of one entry: the register file JITEnter reads and writes back.
struct Regs68k {
    ULONG d[8];
    ULONG a[8];
    double fp[8];
    UBYTE ccr;
};

struct Exit68k {
    ULONG goOnAt; // the 68k PC the caller goes on at, or 0 when the code ended with an exit code
    ULONG code;   // the exit code (when goOnAt is 0)
    ULONG exitPC; // the 68k PC of that exit
};

// JITEnter takes and gives its values in fixed registers (interfaces/mirabel.h), not as
// a C function: r3 any value, r4 the 68k PC, r5 the context, r6-r9 the register file,
// r16 the FPU constant table; back come r11 (exit code), r14 (exit PC - 2) and r18 (the
// PC to go on at, 0 for an exit code). It gives back every other register the calling
// convention keeps.
Exit68k Enter(JITIFace *jit, JITContext *context, ULONG pc, Regs68k &regs, const double *fpTable) {
    register ULONG r3 asm("r3") = 0;
    register ULONG r4 asm("r4") = pc;
    register JITContext *r5 asm("r5") = context;
    register ULONG *r6 asm("r6") = regs.d;
    register ULONG *r7 asm("r7") = regs.a;
    register double *r8 asm("r8") = regs.fp;
    register UBYTE *r9 asm("r9") = &regs.ccr;
    register const double *r16 asm("r16") = fpTable;
    register ULONG r11 asm("r11");
    register ULONG r14 asm("r14");
    register ULONG r18 asm("r18");
    asm volatile("mtctr %[entry]\n\tbctrl"
                 : "+r"(r3), "+r"(r4), "+r"(r5), "+r"(r6), "+r"(r7), "+r"(r8), "+r"(r9), "+r"(r16), "=r"(r11),
                   "=r"(r14), "=r"(r18)
                 : [entry] "r"(jit->JITEnter.fn)
                 : "r0", "r10", "r12", "ctr", "lr", "xer", "cr0", "cr1", "cr5", "cr6", "cr7", "fr0", "fr1", "fr2",
                   "fr3", "fr4", "fr5", "fr6", "fr7", "fr8", "fr9", "fr10", "fr11", "fr12", "fr13", "memory");
    return r18 ? Exit68k{r18, 0, 0} : Exit68k{0, r11, r14 + 2};
}

void ListSegments(JITIFace *jit) {
    JITSegmentInfo *info = nullptr;
    jit->JITGetSegmentsTags(nullptr, JITTAG_GetSegments, &info, TAG_DONE);
    int n = 0;
    for (const JITSegmentInfo *s = info; s && (s->start || s->end || s->flags); s++, n++)
        IDOS->Printf("  segment 0x%08lx-0x%08lx flags 0x%lx\n", s->start, s->end, s->flags);
    IDOS->Printf("  (%ld segment%s registered)\n", LONG(n), n == 1 ? "" : "s");
    IExec->FreeVec(info);
}

LONG Run(JITIFace *jit, UWORD *code, ULONG elsewhere, ULONG *stack) {
    const ULONG start = reinterpret_cast<ULONG>(code);
    jit->JITAddSegment(start, sizeof kCode68k, 0);
    IDOS->Printf("added a segment of %ld bytes of 68k code at 0x%08lx\n", LONG(sizeof kCode68k), start);
    IDOS->Printf("segments:\n");
    ListSegments(jit);

    JITContext *context = jit->JITCreateContext();
    LONG rc = RETURN_OK;
    if (!context) {
        rc = demo::Fail(kName, "JITCreateContext made no context");
    } else {
        IDOS->Printf("created a context at 0x%08lx\n", reinterpret_cast<ULONG>(context));
        Regs68k regs{};
        regs.a[7] = reinterpret_cast<ULONG>(stack) + 2048; // A7 becomes the stack while 68k code runs
        static const double fpTable[16] = {};
        Exit68k exit = Enter(jit, context, elsewhere, regs, fpTable);
        if (exit.goOnAt)
            IDOS->Printf("entered at 0x%08lx (in no segment): exit at 68k PC 0x%08lx, nothing translated\n", elsewhere,
                         exit.goOnAt);
        else
            IDOS->Printf("entered at 0x%08lx: exit code %lu at 68k PC 0x%08lx\n", elsewhere, exit.code, exit.exitPC);
        if (exit.goOnAt != elsewhere) rc = demo::Fail(kName, "the exit is not the address entered");
        jit->JITDeleteContext(context);
        IDOS->Printf("deleted the context\n");
    }
    jit->JITRemSegment(start, 0);
    IDOS->Printf("removed the segment; segments now:\n");
    ListSegments(jit);
    return rc;
}

LONG MirabelDemo(STRPTR, LONG) {
    demo::OpenedLibrary<JITIFace> jit(MIRABELNAME, MIRABEL_VERSION);
    if (!jit) return demo::Fail(kName, "cannot open " MIRABELNAME);
    IDOS->Printf("opened %s version %ld.%ld\n", MIRABELNAME, LONG(jit.library()->lib_Version),
                 LONG(jit.library()->lib_Revision));
    auto *code = static_cast<UWORD *>(IExec->AllocVec(sizeof kCode68k, MEMF_SHARED));
    auto *elsewhere = static_cast<UWORD *>(IExec->AllocVec(16, MEMF_SHARED | MEMF_CLEAR));
    auto *stack = static_cast<ULONG *>(IExec->AllocVec(4096, MEMF_SHARED | MEMF_CLEAR));
    LONG rc;
    if (code && elsewhere && stack) {
        for (size_t i = 0; i < std::size(kCode68k); i++) code[i] = kCode68k[i];
        rc = Run(jit.get(), code, reinterpret_cast<ULONG>(elsewhere), stack);
    } else {
        rc = demo::Fail(kName, "no memory for the code and the stack");
    }
    IExec->FreeVec(stack);
    IExec->FreeVec(elsewhere);
    IExec->FreeVec(code);
    return rc;
}

} // namespace

DEMO_PROGRAM(MirabelDemo)
