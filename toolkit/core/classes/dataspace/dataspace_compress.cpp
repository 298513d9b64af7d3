// Single data-space items held bzip2-compressed (block size 1) and restored in one step.
// bz2.library is looked for once per data space; without it items stay as they are.
#include "classes/dataspace/dataspace.h"
#include <proto/exec.h>
#include <string.h>

namespace kel::dataspace {
namespace {

// Items below this size are never worth compressing.
constexpr ULONG kMinCompress = 64;
// The compressed form is kept only at this percentage of the item or less.
constexpr ULONG kMaxKeptPercent = 79;

BZ2IFace *Compressor(Instance *d) {
    if (d->bz2 == kNoCompressor) return nullptr;
    if (d->bz2) return d->bz2IFace;
    Library *lib = IExec->OpenLibrary(BZ2LIBNAME, BZ2LIBVERSION);
    auto *iface = lib ? reinterpret_cast<BZ2IFace *>(IExec->GetInterface(lib, "main", 1, nullptr)) : nullptr;
    if (!iface) {
        if (lib) IExec->CloseLibrary(lib);
        d->bz2 = kNoCompressor;
        return nullptr;
    }
    d->bz2 = lib;
    d->bz2IFace = iface;
    return iface;
}

// A new block of the given bytes and length word, in the old item's place.
KEL_DataspaceItem *Exchange(Instance *d, KEL_DataspaceItem *item, const char *bytes, ULONG size, ULONG lengthWord) {
    KEL_DataspaceItem *replacement = NewItem(d, item->di_ID, size);
    if (!replacement) return nullptr;
    replacement->di_Length = lengthWord;
    memcpy(KEL_DSITEM_DATA(replacement), bytes, size);
    ReplaceItem(d, item, replacement);
    return replacement;
}

} // namespace

void CloseCompressor(Instance *d) {
    if (d->bz2 && d->bz2 != kNoCompressor) {
        IExec->DropInterface(reinterpret_cast<Interface *>(d->bz2IFace));
        IExec->CloseLibrary(d->bz2);
    }
    d->bz2 = nullptr;
    d->bz2IFace = nullptr;
}

// Items above KEL_DS_MAXCOMPRESS stay plain, so that every compressed item restores
// within Uncompress's work area.
ULONG Compress(Instance *d, ULONG id) {
    BZ2IFace *bz = Compressor(d);
    KEL_DataspaceItem *item = bz ? FindItem(d, id) : nullptr;
    if (!item || (item->di_Length & KEL_DSF_COMPRESSED)) return 0;
    const ULONG length = item->di_Length;
    if (length < kMinCompress || length > KEL_DS_MAXCOMPRESS) return 0;
    auto *work = static_cast<char *>(IExec->AllocVec(length, MEMF_PRIVATE));
    if (!work) return 0;
    BZ2Stream stream{};
    if (bz->BZ2_bzCompressInit(&stream, 1, 0, 0) != BZ_OK) {
        IExec->FreeVec(work);
        return 0;
    }
    stream.next_in = reinterpret_cast<char *>(KEL_DSITEM_DATA(item));
    stream.avail_in = length;
    stream.next_out = work;
    stream.avail_out = length;
    if (bz->BZ2_bzCompress(&stream, BZ_FINISH) == BZ_STREAM_END) {
        const ULONG size = stream.total_out_lo32;
        if (size * 100 / length <= kMaxKeptPercent) Exchange(d, item, work, size, size | KEL_DSF_COMPRESSED);
    }
    bz->BZ2_bzCompressEnd(&stream);
    IExec->FreeVec(work);
    return 0;
}

KEL_DataspaceItem *Uncompress(Instance *d, ULONG id) {
    BZ2IFace *bz = Compressor(d);
    KEL_DataspaceItem *item = bz ? FindItem(d, id) : nullptr;
    if (!item || !(item->di_Length & KEL_DSF_COMPRESSED) || KEL_DS_HELD(item->di_Length) == 0) return nullptr;
    auto *work = static_cast<char *>(IExec->AllocVec(KEL_DS_MAXCOMPRESS, MEMF_PRIVATE));
    if (!work) return nullptr;
    BZ2Stream stream{};
    if (bz->BZ2_bzDecompressInit(&stream, 0, 1) != BZ_OK) {
        IExec->FreeVec(work);
        return nullptr;
    }
    stream.next_in = reinterpret_cast<char *>(KEL_DSITEM_DATA(item));
    stream.avail_in = KEL_DS_HELD(item->di_Length);
    stream.next_out = work;
    stream.avail_out = KEL_DS_MAXCOMPRESS;
    // Only the end of the stream is the whole item; output still pending is not.
    KEL_DataspaceItem *restored = nullptr;
    if (bz->BZ2_bzDecompress(&stream) == BZ_STREAM_END)
        restored = Exchange(d, item, work, stream.total_out_lo32, stream.total_out_lo32);
    bz->BZ2_bzDecompressEnd(&stream);
    IExec->FreeVec(work);
    return restored;
}

} // namespace kel::dataspace
