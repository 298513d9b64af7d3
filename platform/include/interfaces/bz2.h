/*
 * Gives the compressor's calls fixed slots and checks them at build time. The stream calls work on
 * one BZ2Stream in the order init, repeated work, end, while the two buffer calls do the whole job
 * at once on memory of the caller's.
 */
#ifndef INTERFACES_BZ2_H
#define INTERFACES_BZ2_H
// bz2.library's "main" interface: the compressor's stream and buffer calls.
#include <exec/interfaces.h>
#include <libraries/bz2.h>

// In the buffer calls destLen goes in as the size of dest and comes back as the bytes written.
// Mind the order of the last two arguments: BZ2_bzDecompressInit takes verbosity before small,
// BZ2_bzBuffToBuffDecompress small before verbosity, and as both are LONG a swap compiles.
struct BZ2IFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_BZ2_METHODS(M, R) \
    M(4, BZ2_bzCompressInit, LONG(struct BZ2Stream *, LONG blockSize100k, LONG verbosity, LONG workFactor)) \
    M(5, BZ2_bzCompress, LONG(struct BZ2Stream *, LONG action)) \
    M(6, BZ2_bzCompressEnd, LONG(struct BZ2Stream *)) \
    M(7, BZ2_bzDecompressInit, LONG(struct BZ2Stream *, LONG verbosity, LONG small)) \
    M(8, BZ2_bzDecompress, LONG(struct BZ2Stream *)) \
    M(9, BZ2_bzDecompressEnd, LONG(struct BZ2Stream *)) \
    M(10, BZ2_bzBuffToBuffCompress, \
      LONG(char *dest, ULONG *destLen, char *source, ULONG sourceLen, LONG blockSize100k, LONG verbosity, \
           LONG workFactor)) \
    M(11, BZ2_bzBuffToBuffDecompress, \
      LONG(char *dest, ULONG *destLen, char *source, ULONG sourceLen, LONG small, LONG verbosity)) \
    M(12, BZ2_bzlibVersion, CONST_STRPTR())

#define TAVRO_BZ2_SLOTS 13

#define TAVRO_BZ2_MEMBER(slot, name, sig) tavro::Method<slot, struct BZ2IFace, sig> name;
// No entry uses this yet; the member expansion needs something to pass for R.
#define TAVRO_BZ2_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct BZ2IFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct BZ2IFace *Self);
    ULONG (*Release)(struct BZ2IFace *Self);
    void (*Expunge)(struct BZ2IFace *Self);
    struct Interface *(*Clone)(struct BZ2IFace *Self);
    TAVRO_BZ2_METHODS(TAVRO_BZ2_MEMBER, TAVRO_BZ2_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_BZ2_CHECK(slot, name, sig) TAVRO_OFFSET(BZ2IFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_BZ2_NOCHECK(first, last)
TAVRO_BZ2_METHODS(TAVRO_BZ2_CHECK, TAVRO_BZ2_NOCHECK)
TAVRO_LAYOUT(BZ2IFace, IFACE_SLOT_OFFSET(TAVRO_BZ2_SLOTS));

#endif
