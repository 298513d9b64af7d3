#ifndef EXEC_EMULATION_H
#define EXEC_EMULATION_H
// The 68k side: register frames, trap cells that lead from a 68k jump table to
// native code, and the call into 68k code.
#include <exec/types.h>

TAVRO_PACK_BEGIN
// What a native trampoline gets: D0-D7 then A0-A7, as 32-bit words.
struct Regs68k {
    ULONG d[8];
    ULONG a[8];
};
// A 10-byte trap cell: the 68k "trap to native" word, the kind and the native address.
struct TrapCell68k {
    ULONG Trap;        // TRAPINST_68K
    UWORD Kind;        // TRAPTYPE_*
    APTR Function;     // ULONG fn(struct Regs68k *)
};
TAVRO_PACK_END
TAVRO_LAYOUT(Regs68k, 64);
TAVRO_LAYOUT(TrapCell68k, 10);

#define TRAPINST_68K 0x4EF80000UL
#define TRAPTYPE_RESULT 4   // the native result goes back in D0
#define TRAPTYPE_NORESULT 5 // D0 is left as it was
#define JMPINST_68K 0x4EF9  // JMP abs.l, the form of a jump-table entry

// Alerts of the 68k emulation (recoverable; the kernel log line names the 68k address):
// no JIT library, 68k code outside every code segment, an instruction the JIT cannot
// translate, a 68k exception that nothing handles.
#define AN_Emul68kMissing 0x01000020UL
#define AN_Emul68kNoCode 0x01000021UL
#define AN_Emul68kOpcode 0x01000022UL
#define AN_Emul68kException 0x01000023UL

typedef ULONG (*Trampoline68k)(struct Regs68k *regs);

// Register and option tags of the call into 68k code (EmulateTags)
#define ET_RegisterD0 (0x80000000 + 1)
#define ET_RegisterD7 (0x80000000 + 8)
#define ET_RegisterA0 (0x80000000 + 9)
#define ET_RegisterA6 (0x80000000 + 15)
#define ET_RegisterA7 (0x80000000 + 16)
#define ET_SaveRegs (0x80000000 + 0x14)
#define ET_SuperState (0x80000000 + 0x15)
#define ET_Offset (0x80000000 + 0x16)
#define ET_StackPtr (0x80000000 + 0x18)
#define ET_SaveParamRegs (0x80000000 + 0x17)
#define ET_RegisterD(n) (ET_RegisterD0 + (n))
#define ET_RegisterA(n) (ET_RegisterA0 + (n))

#endif
