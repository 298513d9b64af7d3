// The 68k side of the kernel: calls into 68k code. Jump-table entries and trap cells
// that lead to native trampolines run here; real 68k instructions go to an emulator
// installed in the kernel base's hook, else through the JIT library.
#include "jit_emulation.h"
#include "library68k.h"
#include "../exec/kernel.h"
#include "../core/tagwalk.h"
#include <cstring>

namespace tavro {
namespace {

ULONG ReadLong(const UBYTE *p) {
    ULONG v;
    memcpy(&v, p, 4);
    return v;
}

BOOL IsNative(ExecIFace *, APTR fn) {
    if (!fn || In68kCode(fn)) return FALSE;
    const UBYTE *p = static_cast<const UBYTE *>(fn);
    if (p[0] == (JMPINST_68K >> 8) && p[1] == (JMPINST_68K & 0xFF)) return FALSE;
    return ReadLong(p) != TRAPINST_68K;
}

ULONG Emulate68k(ExecIFace *, APTR code, Regs68k *regs) {
    Regs68k local{};
    if (!regs) regs = &local;
    const auto *target = reinterpret_cast<const UBYTE *>(FollowJumps68k(reinterpret_cast<ULONG>(code)));
    if (const TrapCell68k *cell = TrapCellAt(reinterpret_cast<ULONG>(target))) {
        ULONG result = reinterpret_cast<Trampoline68k>(cell->Function)(regs);
        if (cell->Kind == TRAPTYPE_RESULT) regs->d[0] = result;
        return regs->d[0];
    }
    if (auto *hook = static_cast<Hook *>(gSysBase->ex_EmulHook); hook && hook->h_Entry)
        return hook->h_Entry(hook, const_cast<UBYTE *>(target), regs);
    // A jump-table entry lies in the library's base, in no code segment: the JIT starts
    // at the code it leads to.
    return RunThroughJIT(const_cast<UBYTE *>(target), regs, regs->a[7]);
}

ULONG EmulateTagList(ExecIFace *self, APTR code, const TagItem *tags) {
    Regs68k regs{};
    while (TagItem *t = NextTag(&tags)) {
        if (t->ti_Tag >= ET_RegisterD0 && t->ti_Tag <= ET_RegisterD7) regs.d[t->ti_Tag - ET_RegisterD0] = t->ti_Data;
        else if (t->ti_Tag >= ET_RegisterA0 && t->ti_Tag <= ET_RegisterA7) regs.a[t->ti_Tag - ET_RegisterA0] = t->ti_Data;
        else if (t->ti_Tag == ET_StackPtr) regs.a[7] = t->ti_Data;
    }
    return Emulate68k(self, code, &regs);
}

ULONG EmulateTags(ExecIFace *self, APTR code, ...) {
    VarTags<24> tags;
    va_list ap;
    va_start(ap, code);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return EmulateTagList(self, code, tags.items);
}

// Calls a library's 68k jump-table entry at a negative offset, with A6 = the base.
ULONG Call68kFunction(ExecIFace *self, Library *lib, LONG offset, Regs68k *regs) {
    if (!lib || offset >= 0 || -offset > lib->lib_NegSize) return 0;
    Regs68k local{};
    if (!regs) regs = &local;
    regs->a[6] = reinterpret_cast<ULONG>(lib);
    return Emulate68k(self, reinterpret_cast<UBYTE *>(lib) + offset, regs);
}

} // namespace

bool Can68kCodeRun(const void *code) {
    if (TrapCellAt(reinterpret_cast<ULONG>(code))) return true;
    auto *hook = static_cast<Hook *>(gSysBase->ex_EmulHook);
    return (hook && hook->h_Entry) || Prepare68kEmulation();
}

void InstallEmulationMethods(ExecIFace *i) {
    i->IsNative.fn = IsNative;
    i->Emulate68k.fn = Emulate68k;
    i->EmulateTagList.fn = EmulateTagList;
    i->EmulateTags.fn = EmulateTags;
    i->Call68kFunction.fn = Call68kFunction;
}

} // namespace tavro
