#ifndef TAVRO_EMUL68K_JIT_EMULATION_H
#define TAVRO_EMUL68K_JIT_EMULATION_H
// Running real 68k instructions through the JIT library.
#include <exec/emulation.h>

namespace tavro {

// Exit codes of the JIT that the emulation tells apart.
constexpr ULONG JITEXIT_UNTRANSLATABLE_CODE = 2;
constexpr ULONG JITEXIT_TRAP_CODE = 9;

// Opens the JIT when it is not open yet; false when it cannot be had.
bool Prepare68kEmulation();
// Runs 68k code as a subroutine with the registers given (written back) on the stack
// given (0: a stack of its own); returns D0.
ULONG RunThroughJIT(APTR code, Regs68k *regs, ULONG stackPointer);

} // namespace tavro

#endif
