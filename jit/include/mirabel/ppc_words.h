#ifndef MIRABEL_PPC_WORDS_H
#define MIRABEL_PPC_WORDS_H
// PowerPC instruction words, for the code the library writes at run time (stubs, jumps,
// exits) and for the blocks that tests plant.
#include <exec/types.h>

namespace mirabel::ppc {

constexpr ULONG D(int r) { return ULONG(r) << 21; }
constexpr ULONG A(int r) { return ULONG(r) << 16; }
constexpr ULONG B(int r) { return ULONG(r) << 11; }
constexpr ULONG Lo(ULONG v) { return v & 0xFFFF; }
constexpr ULONG Hi(ULONG v) { return v >> 16; }

constexpr ULONG Addi(int rd, int ra, int v) { return 0x38000000 | D(rd) | A(ra) | Lo(ULONG(v)); }
constexpr ULONG Li(int rd, int v) { return Addi(rd, 0, v); }
constexpr ULONG Lis(int rd, ULONG v) { return 0x3C000000 | D(rd) | Lo(v); }
constexpr ULONG Ori(int ra, int rs, ULONG v) { return 0x60000000 | D(rs) | A(ra) | Lo(v); }
constexpr ULONG Stw(int rs, int d, int ra) { return 0x90000000 | D(rs) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Stwu(int rs, int d, int ra) { return 0x94000000 | D(rs) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Lwz(int rd, int d, int ra) { return 0x80000000 | D(rd) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Stfd(int fs, int d, int ra) { return 0xD8000000 | D(fs) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Cmpwi(int crf, int ra, int v) { return 0x2C000000 | (ULONG(crf) << 23) | A(ra) | Lo(ULONG(v)); }
constexpr ULONG And(int ra, int rs, int rb) { return 0x7C000038 | D(rs) | A(ra) | B(rb); }
constexpr ULONG Mr(int ra, int rs) { return 0x7C000378 | D(rs) | A(ra) | B(rs); }
constexpr ULONG Fmr(int fd, int fb) { return 0xFC000090 | D(fd) | B(fb); }
constexpr ULONG Mfcr(int rd) { return 0x7C000026 | D(rd); }
constexpr ULONG Mflr(int rd) { return 0x7C0802A6 | D(rd); }
constexpr ULONG Mtlr(int rs) { return 0x7C0803A6 | D(rs); }
constexpr ULONG Mtctr(int rs) { return 0x7C0903A6 | D(rs); }
constexpr ULONG kBlr = 0x4E800020;
constexpr ULONG kBlrl = 0x4E800021;
constexpr ULONG kBctr = 0x4E800420;
constexpr ULONG kBctrl = 0x4E800421;
constexpr ULONG Crclr(int b) { return 0x4C000182 | D(b) | A(b) | B(b); }
constexpr ULONG Crset(int b) { return 0x4C000242 | D(b) | A(b) | B(b); }
// Relative branch by d bytes (b, or bl with link).
constexpr ULONG Branch(LONG d, bool link = false) { return 0x48000000 | (ULONG(d) & 0x03FFFFFC) | (link ? 1 : 0); }
// Conditional branch by d bytes: bo, bi as in the instruction.
constexpr ULONG Bc(int bo, int bi, LONG d) { return 0x40000000 | D(bo) | A(bi) | (ULONG(d) & 0xFFFC); }
constexpr int kCr1Lt = 4, kCr1Eq = 6;
constexpr int kBoTrue = 12, kBoFalse = 4;

// The reach the library allows a relative branch it writes.
constexpr bool InBranchReach(LONG d) { return d > -0x1FFFFF && d < 0x1FFFFF; }

} // namespace mirabel::ppc

#endif
