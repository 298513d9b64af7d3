#ifndef PIXELENGINE_MINTERM_H
#define PIXELENGINE_MINTERM_H
// The 4-bit minterm of a source bit S and a destination bit D: bit 3 selects S AND D,
// bit 2 S AND NOT D, bit 1 NOT S AND D, bit 0 NOT S AND NOT D. Minterms 0, 5, 10 and 15
// never read the source.
#include <pixelengine/readers.h>

namespace pixelengine {

constexpr bool SourceIndependent(unsigned minterm) { return minterm % 5 == 0; }

constexpr ULONG ApplyMinterm(unsigned m, ULONG s, ULONG d) {
    return ((m & 8) ? (s & d) : 0) | ((m & 4) ? (s & ~d) : 0) | ((m & 2) ? (~s & d) : 0) | ((m & 1) ? (~s & ~d) : 0);
}

// Word functions store the minterm's result over the destination word (of any alignment);
// the masked ones take a source whose kept bits are 0 and keep the bits of keep.
using Word32Function = void (*)(ULONG source, ULONG *destination);
using Word16Function = void (*)(UWORD source, UWORD *destination);
using Masked16Function = void (*)(UWORD source, UWORD *destination, UWORD keep);
using Masked32Function = void (*)(ULONG source, ULONG *destination, ULONG keep);

// One pixel of a destination of 0-4 bytes: (pixel, source value in the destination's
// encoding, inversion mask). A 3-byte value holds its first byte in bits 23-16.
using PixelMintermFunction = void (*)(UBYTE *pixel, ULONG source, ULONG inversionMask);
void MakePixelMintermTable(PixelMintermFunction (&table)[5 * 16]);

struct MintermFunctions {
    Word32Function word32[16];
    Word16Function word16[16];
    Masked16Function masked16[16];
    Masked32Function masked32[16];
    PixelReader pixelReaders[22 * 22];           // source format * 22 + destination format
    PixelMintermFunction pixelMinterms[5 * 16]; // destination pixel size * 16 + minterm
};
static_assert(sizeof(MintermFunctions) == 628 * 4);
extern const MintermFunctions MintermFunctionTable;

// Row routines of the 8-bit blit: source row or null, destination row, width in bytes.
void BlitClutRowForward(const UBYTE *source, UBYTE *destination, LONG width, Word16Function f16, Word32Function f32);
void BlitClutRowBackward(const UBYTE *source, UBYTE *destination, LONG width, Word16Function f16, Word32Function f32);
void BlitClutRowMaskedForward(const UBYTE *source, UBYTE *destination, LONG width, Masked16Function f16,
                              Masked32Function f32, ULONG keep, ULONG planeMask);
void BlitClutRowMaskedBackward(const UBYTE *source, UBYTE *destination, LONG width, Masked16Function f16,
                               Masked32Function f32, ULONG keep, ULONG planeMask);

} // namespace pixelengine

#endif
