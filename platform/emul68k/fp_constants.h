#ifndef TAVRO_EMUL68K_FP_CONSTANTS_H
#define TAVRO_EMUL68K_FP_CONSTANTS_H
// The table of double constants that the caller of JITEnter hands over in r16, as the
// platform's 68k emulation supplies it: the roles the floating-point math reads at its
// fixed byte offsets.
#include <cstddef>

constexpr size_t kFPConstantBytes = 0x260;

// Fills a table of kFPConstantBytes bytes.
void FillFPConstants(double *table);

#endif
