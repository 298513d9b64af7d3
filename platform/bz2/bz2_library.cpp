// bz2.library: Debian's bzip2 library behind the platform's "main" interface. The stream
// record is the compressor's own, so the calls pass it on as it is.
#include <bzlib.h>
#include <interfaces/bz2.h>
#include <tavro/frame.h>
#include <cstddef>

namespace {

// The platform's record and the compressor's must be the same bytes.
#define SAME_FIELD(field) static_assert(offsetof(BZ2Stream, field) == offsetof(bz_stream, field), #field)
// Native only casts the pointer, so a field at another offset would make the library read or write
// the wrong member. These checks turn such a mismatch into a compile error.
SAME_FIELD(next_in);
SAME_FIELD(avail_in);
SAME_FIELD(total_in_lo32);
SAME_FIELD(total_in_hi32);
SAME_FIELD(next_out);
SAME_FIELD(avail_out);
SAME_FIELD(total_out_lo32);
SAME_FIELD(total_out_hi32);
SAME_FIELD(state);
SAME_FIELD(bzalloc);
SAME_FIELD(bzfree);
SAME_FIELD(opaque);
#undef SAME_FIELD
// Equal offsets alone would not notice an extra member at the end of either record.
static_assert(sizeof(BZ2Stream) == sizeof(bz_stream));

bz_stream *Native(BZ2Stream *s) { return reinterpret_cast<bz_stream *>(s); }

// The wrappers keep nothing between calls: what a stream needs hangs from its own state field, so
// separate streams do not affect each other. Result codes go back unchanged.
LONG CompressInit(BZ2IFace *, BZ2Stream *s, LONG blockSize100k, LONG verbosity, LONG workFactor) {
    return BZ2_bzCompressInit(Native(s), blockSize100k, verbosity, workFactor);
}
LONG Compress(BZ2IFace *, BZ2Stream *s, LONG action) { return BZ2_bzCompress(Native(s), action); }
// Releases what CompressInit allocated, so each successful init needs its matching end call, also
// after an error.
LONG CompressEnd(BZ2IFace *, BZ2Stream *s) { return BZ2_bzCompressEnd(Native(s)); }
// Here verbosity comes before small, but BuffToBuffDecompress takes small first. Both are LONG, so
// swapped arguments would still compile.
LONG DecompressInit(BZ2IFace *, BZ2Stream *s, LONG verbosity, LONG small) {
    return BZ2_bzDecompressInit(Native(s), verbosity, small);
}
LONG Decompress(BZ2IFace *, BZ2Stream *s) { return BZ2_bzDecompress(Native(s)); }
LONG DecompressEnd(BZ2IFace *, BZ2Stream *s) { return BZ2_bzDecompressEnd(Native(s)); }

LONG BuffToBuffCompress(BZ2IFace *, char *dest, ULONG *destLen, char *source, ULONG sourceLen, LONG blockSize100k,
                        LONG verbosity, LONG workFactor) {
    // The length is read here before the library gets to check its arguments, so a null pointer
    // has to be refused first. Null data pointers are left to the library's own check.
    if (!destLen) return BZ_PARAM_ERROR;
    // The library writes the length through an unsigned int pointer, so it travels in a local of
    // that type: the room in dest going in, the bytes produced coming out.
    unsigned int n = *destLen;
    int rc = BZ2_bzBuffToBuffCompress(dest, &n, source, sourceLen, blockSize100k, verbosity, workFactor);
    *destLen = n;
    // The library changes n only on success; after an error such as BZ_OUTBUFF_FULL the caller
    // finds the room it passed in.
    return rc;
}

LONG BuffToBuffDecompress(BZ2IFace *, char *dest, ULONG *destLen, char *source, ULONG sourceLen, LONG small,
                          LONG verbosity) {
    if (!destLen) return BZ_PARAM_ERROR;
    unsigned int n = *destLen;
    int rc = BZ2_bzBuffToBuffDecompress(dest, &n, source, sourceLen, small, verbosity);
    *destLen = n;
    return rc;
}

// The string belongs to the library; callers must not free or change it.
CONST_STRPTR LibVersion(BZ2IFace *) { return BZ2_bzlibVersion(); }

// A named array because the name is also a template argument below, where a string literal is not
// allowed.
constexpr char kName[] = BZ2LIBNAME;

const APTR *const kMain =
    tavro::frame::MainVector<BZ2IFace, TAVRO_BZ2_SLOTS, kName, tavro::frame::Counting::None,
                             TAVRO_SLOT(BZ2IFace, BZ2_bzCompressInit, CompressInit),
                             TAVRO_SLOT(BZ2IFace, BZ2_bzCompress, Compress),
                             TAVRO_SLOT(BZ2IFace, BZ2_bzCompressEnd, CompressEnd),
                             TAVRO_SLOT(BZ2IFace, BZ2_bzDecompressInit, DecompressInit),
                             TAVRO_SLOT(BZ2IFace, BZ2_bzDecompress, Decompress),
                             TAVRO_SLOT(BZ2IFace, BZ2_bzDecompressEnd, DecompressEnd),
                             TAVRO_SLOT(BZ2IFace, BZ2_bzBuffToBuffCompress, BuffToBuffCompress),
                             TAVRO_SLOT(BZ2IFace, BZ2_bzBuffToBuffDecompress, BuffToBuffDecompress),
                             TAVRO_SLOT(BZ2IFace, BZ2_bzlibVersion, LibVersion)>;

// The version is given both as text and as numbers: revision 1 is the .1 of 53.1 in versionText,
// so the two change together.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: bz2.library 53.1 (27.12.2026)",
    .version = BZ2LIBVERSION,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = nullptr, // no 68k callers
};

} // namespace

TAVRO_MODULE(kSpec);
