#ifndef TAVRO_EMUL68K_JIT_EMULATION_H
#define TAVRO_EMUL68K_JIT_EMULATION_H
// Running real 68k instructions through the JIT library.
#include <exec/emulation.h>

namespace tavro {

// Exit codes of the JIT that the emulation tells apart.
constexpr ULONG JITEXIT_UNTRANSLATABLE_CODE = 2;
constexpr ULONG JITEXIT_TRAP_CODE = 9;
constexpr ULONG JITEXIT_BREATHE_CODE = 7; // after many backward branches: look at signals
// The segment flag of code that runs in the 68k's user state, as every program here
// does: its privileged instructions raise the privilege violation.
constexpr ULONG JITSEGF_USERSTATE_FLAG = 8;

// Whether bytes at a 68k address (which may be anything) can be read.
bool Readable68k(ULONG address, ULONG bytes);
// The address that JMP abs.l entries at address lead to, as far as they can be read.
ULONG FollowJumps68k(ULONG address);
// The trap cell into native code at address, perhaps behind jump-table entries; null
// when there is none (or no memory there).
const TrapCell68k *TrapCellAt(ULONG address);
// Opens the JIT when it is not open yet; false when it cannot be had.
bool Prepare68kEmulation();
// Runs 68k code as a subroutine with the registers given (written back) on the stack
// given (0: a stack of its own); returns D0.
ULONG RunThroughJIT(APTR code, Regs68k *regs, ULONG stackPointer);

} // namespace tavro

#endif
