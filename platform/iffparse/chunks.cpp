// Chunk data: reading and writing inside the current chunk, and opening (PushChunk) and
// finishing (PopChunk) chunks. A writer's chunk of unknown size gets its size written
// when it is finished, which needs a stream that can seek back.
#include "iffparse_private.h"

namespace tavro::iffparse {
namespace {

bool Writing(IFFHandle *iff) { return (iff->iff_Flags & IFFF_RWBITS) == IFFF_WRITE; }

void PutLong(UBYTE *b, LONG v) {
    b[0] = UBYTE(ULONG(v) >> 24);
    b[1] = UBYTE(ULONG(v) >> 16);
    b[2] = UBYTE(ULONG(v) >> 8);
    b[3] = UBYTE(v);
}

constexpr QUAD kNoLimit = QUAD(1) << 40;

// Bytes that may still be written from context start outwards, when inner bytes are
// already written inside it: every open chunk of known size must hold what goes into
// it, the headers of the chunks open inside it included.
QUAD RoomFrom(Handle *h, Context *start, QUAD inner) {
    QUAD room = kNoLimit;
    for (Context *c = start; c; c = OuterContext(h, c)) {
        const QUAD used = c->node.cn_Scan + inner;
        if (!c->unknownSize && QUAD(c->node.cn_Size) - used < room) room = QUAD(c->node.cn_Size) - used;
        inner = 8 + used;
    }
    return room;
}

QUAD Room(Handle *h) { return RoomFrom(h, TopContext(h), 0); }

} // namespace

LONG ReadChunkBytes(IFFParseIFace *, IFFHandle *iff, APTR buffer, LONG count) {
    if (!iff || !HandleOf(iff)->open || Writing(iff)) return IFFERR_SYNTAX;
    Context *c = TopContext(HandleOf(iff));
    if (!c) return IFFERR_EOC;
    if (count < 0 || (count > 0 && !buffer)) return IFFERR_SYNTAX;
    const LONG left = c->node.cn_Size - c->node.cn_Scan;
    if (count > left) count = left;
    if (LONG r = StreamRead(HandleOf(iff), buffer, count)) return r;
    c->node.cn_Scan += count;
    return count;
}

LONG ReadChunkRecords(IFFParseIFace *self, IFFHandle *iff, APTR buffer, LONG recordSize, LONG records) {
    if (!iff || !HandleOf(iff)->open || Writing(iff)) return IFFERR_SYNTAX;
    Context *c = TopContext(HandleOf(iff));
    if (!c) return IFFERR_EOC;
    if (recordSize <= 0 || records < 0) return IFFERR_SYNTAX;
    const LONG fit = (c->node.cn_Size - c->node.cn_Scan) / recordSize;
    if (records > fit) records = fit;
    LONG r = self->ReadChunkBytes(iff, buffer, records * recordSize);
    return r < 0 ? r : records;
}

LONG WriteChunkBytes(IFFParseIFace *, IFFHandle *iff, CONST_APTR buffer, LONG count) {
    if (!iff || !HandleOf(iff)->open || !Writing(iff)) return IFFERR_SYNTAX;
    Handle *h = HandleOf(iff);
    Context *c = TopContext(h);
    if (!c) return IFFERR_EOC;
    if (count < 0 || (count > 0 && !buffer)) return IFFERR_SYNTAX;
    // Nothing is written past the size a chunk was opened with.
    if (QUAD(count) > Room(h)) return IFFERR_EOC;
    if (LONG r = StreamWrite(h, buffer, count)) return r;
    c->node.cn_Scan += count;
    return count;
}

LONG WriteChunkRecords(IFFParseIFace *self, IFFHandle *iff, CONST_APTR buffer, LONG recordSize, LONG records) {
    if (recordSize <= 0 || records < 0 || QUAD(recordSize) * records > 0x7FFFFFFF) return IFFERR_SYNTAX;
    LONG r = self->WriteChunkBytes(iff, buffer, recordSize * records);
    return r < 0 ? r : records;
}

LONG PushChunk(IFFParseIFace *self, IFFHandle *iff, LONG type, LONG id, LONG size) {
    if (!iff || !HandleOf(iff)->open || !Writing(iff)) return IFFERR_SYNTAX;
    Handle *h = HandleOf(iff);
    if (!self->GoodID(id)) return IFFERR_SYNTAX;
    const bool group = IsGroupID(id);
    Context *parent = TopContext(h);
    if (!parent) {
        // A file is one FORM, LIST or CAT.
        if (h->topDone || !group || id == LONG(ID_PROP)) return IFFERR_SYNTAX;
    } else {
        const LONG pid = parent->node.cn_ID;
        if (!parent->group) return IFFERR_SYNTAX;
        if (!group && pid != LONG(ID_FORM) && pid != LONG(ID_PROP)) return IFFERR_SYNTAX;
        if (id == LONG(ID_PROP) && pid != LONG(ID_LIST)) return IFFERR_SYNTAX;
    }
    if (group && !GroupTypeAllowed(id, type)) return IFFERR_SYNTAX;
    const bool unknown = size == IFFSIZE_UNKNOWN;
    if (unknown) {
        if (!(iff->iff_Flags & IFFF_RSEEK)) return IFFERR_SEEK;
    } else if (size < 0 || (group && size < 4)) {
        return IFFERR_SYNTAX;
    }
    const LONG headerSize = group ? 12 : 8;
    if (QUAD(unknown ? headerSize : 8 + QUAD(size)) > Room(h)) return IFFERR_EOC;
    // The context first, so that a header is never written for a chunk that is not open.
    const LONG ctxType = group ? type : parent->node.cn_Type;
    Context *c = PushContext(h, id, ctxType, unknown ? IFFSIZE_UNKNOWN : size, group);
    if (!c) return IFFERR_NOMEM;
    c->unknownSize = unknown;
    UBYTE header[12];
    PutLong(header, id);
    PutLong(header + 4, unknown ? 0 : size);
    PutLong(header + 8, type);
    if (LONG r = StreamWrite(h, header, headerSize)) {
        PopContext(h);
        return r;
    }
    return 0;
}

LONG PopChunk(IFFParseIFace *, IFFHandle *iff) {
    if (!iff || !HandleOf(iff)->open) return IFFERR_SYNTAX;
    Handle *h = HandleOf(iff);
    Context *c = TopContext(h);
    if (!c) return IFFERR_EOC;
    if (!Writing(iff)) return LeaveTop(h);
    LONG result = 0;
    LONG size = c->unknownSize ? c->node.cn_Scan : c->node.cn_Size;
    if (c->unknownSize) {
        // Back to the size field (4 bytes before the data), write it, and forward again.
        UBYTE field[4];
        PutLong(field, size);
        if (!(result = StreamSeek(h, -(c->node.cn_Scan + 4))) && !(result = StreamWrite(h, field, 4)))
            result = StreamSeek(h, c->node.cn_Scan);
    } else if (c->node.cn_Scan < size) {
        // A chunk finished short of its size is filled with zeros, so the file stays
        // well-formed, and the caller hears of it.
        static const UBYTE zeros[64] = {};
        for (LONG left = size - c->node.cn_Scan; left > 0 && !result;) {
            LONG n = left < 64 ? left : 64;
            result = StreamWrite(h, zeros, n);
            left -= n;
        }
        if (!result) result = IFFERR_MANGLED;
    }
    Context *parent = OuterContext(h, c);
    LONG used = size;
    if ((size & 1) && (result == 0 || result == IFFERR_MANGLED)) {
        // The pad byte counts in the parent; an unknown-size chunk may find no room left.
        static const UBYTE pad = 0;
        if (RoomFrom(h, parent, 8 + QUAD(size)) < 1) {
            result = result ? result : IFFERR_MANGLED;
        } else if (LONG r = StreamWrite(h, &pad, 1)) {
            result = r;
        } else {
            used++;
        }
    }
    if (parent) parent->node.cn_Scan += 8 + used;
    PopContext(h);
    if (!parent) h->topDone = true;
    return result;
}

} // namespace tavro::iffparse
