#ifndef Z3D_R100_VERIFY_H
#define Z3D_R100_VERIFY_H
// The register shadow of a context against the chip's registers, printed to the debug
// output (a debugging aid; nothing in the driver calls it).
#include <radeoncp/radeoncp.h>

namespace r100 {
void VerifyRegisterShadow(const RadeonCPBoard *board, const RadeonStateBlock *block);
}

#endif
