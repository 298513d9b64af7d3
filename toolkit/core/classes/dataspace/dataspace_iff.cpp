// A data space's items in one IFF chunk: ID, length and data of each, big-endian, with no
// padding between items. The chunk's own pad byte is the IFF layer's.
#include "classes/dataspace/dataspace.h"
#include "../../images/iff_access.h"
#include <proto/exec.h>

namespace kel::dataspace {

namespace {

// One buffer for the data of every item read, outside the data space's pool: taking and
// giving back a block of the pool per item would leave holes that later items search.
class ReadBuffer {
public:
    ReadBuffer() = default;
    ReadBuffer(const ReadBuffer &) = delete;
    ReadBuffer &operator=(const ReadBuffer &) = delete;
    ~ReadBuffer() { IExec->FreeVec(data_); }
    // At least length bytes; null without memory.
    UBYTE *Hold(ULONG length) {
        if (length <= size_) return data_;
        ULONG size = size_ ? size_ : 256;
        while (size < length) size *= 2;
        IExec->FreeVec(data_);
        size_ = 0;
        if (!(data_ = static_cast<UBYTE *>(IExec->AllocVec(size, MEMF_PRIVATE)))) return nullptr;
        size_ = size;
        return data_;
    }

private:
    UBYTE *data_ = nullptr;
    ULONG size_ = 0;
};

} // namespace

// From inside a chunk to its end: 0 at the end, 1 without iffparse.library, else a
// negative IFF error.
LONG ReadIFF(Object *obj, Instance *d, IFFHandle *iff) {
    IffLibrary lib(kIffParseName, kIffParseVersion);
    if (!lib) return 1;
    IFFParseIFace *io = lib.get();
    ReadBuffer buffer;
    for (;;) {
        ULONG header[2];
        LONG got = io->ReadChunkBytes(iff, header, sizeof header);
        if (got <= 0) return got;
        if (got < LONG(sizeof header)) continue; // a header cut by the chunk's end
        const ULONG id = header[0], length = header[1];
        if (length > KEL_DS_MAXIFFITEM) return IFFERR_NOMEM;
        UBYTE *data = nullptr;
        if (length) {
            if (!(data = buffer.Hold(length))) return IFFERR_NOMEM;
            got = io->ReadChunkBytes(iff, data, LONG(length));
            if (got < LONG(length)) {
                if (got <= 0) return got;
                continue;
            }
        }
        UBYTE *stored = nullptr;
        if ((!d->filterIO || Admits(obj, id)) && AddItem(obj, d, data, length, id, &stored) == Added::NoMemory)
            return IFFERR_NOMEM;
    }
}

// The file form holds no compressed items: each is restored before it is written.
LONG WriteIFF(Object *obj, Instance *d, IFFHandle *iff, ULONG type, ULONG id) {
    IffLibrary lib(kIffParseName, kIffParseVersion);
    if (!lib) return IFFERR_NOMEM;
    IFFParseIFace *io = lib.get();
    if (LONG error = io->PushChunk(iff, LONG(type), LONG(id), IFFSIZE_UNKNOWN)) return error;
    LONG error = 0;
    for (KEL_DataspaceItem *item = First(d), *next; item; item = next) {
        next = Next(item);
        if (d->filterIO && !Admits(obj, item->di_ID)) continue;
        if (!(item = Plain(obj, item))) {
            error = IFFERR_NOMEM;
            break;
        }
        // The ID and length words lie just before the data: one run of 8 + length bytes.
        const LONG run = LONG(2 * sizeof(ULONG) + item->di_Length);
        const LONG wrote = io->WriteChunkBytes(iff, &item->di_ID, run);
        if (wrote != run) {
            error = wrote < 0 ? wrote : IFFERR_WRITE;
            break;
        }
    }
    const LONG closed = io->PopChunk(iff);
    return error ? error : closed;
}

} // namespace kel::dataspace
