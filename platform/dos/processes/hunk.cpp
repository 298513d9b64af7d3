// Reading hunk executables: every count and offset is checked against the file and the
// hunk sizes before it is used.
#include "hunk.h"
#include <cstring>

namespace tavro::dos {
namespace {

// Cursor over the file as big-endian 32-bit words, whatever the host's byte order. It counts whole
// longs only, so up to three trailing bytes are out of its reach, and i_ never passes n_. A failed
// get or skip leaves the position where it was.
class LongReader {
public:
    LongReader(const UBYTE *bytes, size_t size) : p_(bytes), n_(size / 4) {}
    bool get(ULONG &v) {
        if (i_ >= n_) return false;
        const UBYTE *q = p_ + i_ * 4;
        v = (ULONG(q[0]) << 24) | (ULONG(q[1]) << 16) | (ULONG(q[2]) << 8) | ULONG(q[3]);
        i_++;
        return true;
    }
    bool skip(ULONG longs) {
        // Compared with what is left rather than by adding to i_, so a huge count cannot wrap past
        // the check.
        if (longs > n_ - i_) return false;
        i_ += longs;
        return true;
    }
    // Not checked itself: compare the length with left() before reading from here.
    const UBYTE *here() const { return p_ + i_ * 4; }
    size_t left() const { return n_ - i_; }
    bool atEnd() const { return i_ >= n_; }

private:
    const UBYTE *p_;
    size_t n_;
    size_t i_ = 0;
};

HunkStatus ReadHeader(LongReader &in, std::vector<LoadedHunk> &hunks) {
    ULONG v;
    // Resident library names: an executable of ours names none.
    if (!in.get(v)) return HunkStatus::Damaged;
    if (v != 0) return HunkStatus::Damaged;
    ULONG tableSize, first, last;
    if (!in.get(tableSize) || !in.get(first) || !in.get(last)) return HunkStatus::Damaged;
    // first <= last keeps the subtraction below from wrapping, and the table limit bounds the
    // resize to 65536 hunks.
    if (first > last || last >= tableSize || tableSize > 0x10000) return HunkStatus::Damaged;
    ULONG count = last - first + 1;
    ULONG total = 0;
    hunks.resize(count);
    for (ULONG i = 0; i < count; i++) {
        if (!in.get(v)) return HunkStatus::Damaged;
        // The top bits give the memory kind, the rest the size: 0x40000010 is 16 longs, so 64
        // bytes, with flag 0x40000000.
        ULONG flags = v & kHunkFlagMask;
        ULONG longs = v & ~kHunkFlagMask;
        // Both bits set together mean an extra attribute long follows. It must be consumed, or the
        // next size would be read from the wrong place; its value is dropped.
        if (flags == kHunkFlagMask) {
            ULONG attributes;
            if (!in.get(attributes)) return HunkStatus::Damaged;
        }
        // The per-hunk test comes first so that longs * 4 cannot overflow in the running total.
        if (longs > kHunkMaxBytes / 4 || total + longs * 4 > kHunkMaxBytes) return HunkStatus::Damaged;
        total += longs * 4;
        hunks[i].bytes = longs * 4;
        hunks[i].memFlags = flags;
    }
    return HunkStatus::Ok;
}

// Reads groups of count, target and offsets until a zero count: 2, 1, 0, 8, 0 patches offsets 0
// and 8 with the address of hunk 1.
HunkStatus ReadRelocations(LongReader &in, LoadedHunk &hunk, size_t hunkCount) {
    for (;;) {
        ULONG n, target;
        if (!in.get(n)) return HunkStatus::Damaged;
        if (n == 0) return HunkStatus::Ok;
        if (!in.get(target) || target >= hunkCount || n > in.left()) return HunkStatus::Damaged;
        for (ULONG i = 0; i < n; i++) {
            ULONG offset;
            if (!in.get(offset)) return HunkStatus::Damaged;
            // A relocation patches four bytes, so a 12-byte hunk allows offsets up to 8. The size
            // test comes first because bytes - 4 would wrap for a smaller hunk.
            if (hunk.bytes < 4 || offset > hunk.bytes - 4) return HunkStatus::Damaged;
            hunk.relocations.push_back({target, offset});
        }
    }
}

HunkStatus SkipSymbols(LongReader &in) {
    for (;;) {
        ULONG nameLongs;
        if (!in.get(nameLongs)) return HunkStatus::Damaged;
        if (nameLongs == 0) return HunkStatus::Ok;
        // The name, then its value.
        if (nameLongs > in.left() || !in.skip(nameLongs + 1)) return HunkStatus::Damaged;
    }
}

} // namespace

bool LooksLikeHunkFile(const UBYTE *bytes, size_t size) {
    return size >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0x03 && bytes[3] == 0xF3;
}

// Reads the header, which fixes the number and memory sizes of the hunks, then fills them in file
// order. Use hunks only after Ok: a Damaged return can leave them partly filled.
HunkStatus ParseHunkFile(const UBYTE *bytes, size_t size, std::vector<LoadedHunk> &hunks) {
    hunks.clear();
    if (!bytes || !LooksLikeHunkFile(bytes, size)) return HunkStatus::NotObject;
    if (size % 4) return HunkStatus::Damaged;
    LongReader in(bytes, size);
    ULONG type;
    // Cannot fail, as the size was checked; it steps over the identifying long.
    in.get(type);
    if (HunkStatus s = ReadHeader(in, hunks); s != HunkStatus::Ok) return s;

    size_t next = 0;          // the next hunk the file describes
    LoadedHunk *open = nullptr; // the hunk that relocations and symbols belong to
    while (!in.atEnd()) {
        if (!in.get(type)) return HunkStatus::Damaged;
        switch (type & ~kHunkFlagMask) {
        case HUNK_CODE:
        case HUNK_DATA:
        case HUNK_BSS: {
            if (open || next >= hunks.size()) return HunkStatus::Damaged;
            // This reference and open stay valid because hunks is not resized after the header.
            LoadedHunk &h = hunks[next++];
            ULONG longs;
            if (!in.get(longs)) return HunkStatus::Damaged;
            longs &= ~kHunkFlagMask;
            h.type = type & ~kHunkFlagMask;
            // Contents may be shorter than the memory size but not longer: 4 longs in a 64-byte
            // hunk give 16 bytes of data.
            if (longs > h.bytes / 4) return HunkStatus::Damaged;
            if (h.type != HUNK_BSS) {
                if (longs > in.left()) return HunkStatus::Damaged;
                h.data.assign(in.here(), in.here() + size_t(longs) * 4);
                in.skip(longs);
            }
            open = &h;
            break;
        }
        case HUNK_RELOC32:
            if (!open) return HunkStatus::Damaged;
            if (HunkStatus s = ReadRelocations(in, *open, hunks.size()); s != HunkStatus::Ok) return s;
            break;
        case HUNK_SYMBOL:
            if (HunkStatus s = SkipSymbols(in); s != HunkStatus::Ok) return s;
            break;
        case HUNK_NAME:
        case HUNK_DEBUG: {
            ULONG longs;
            if (!in.get(longs) || !in.skip(longs)) return HunkStatus::Damaged;
            break;
        }
        case HUNK_END:
            if (!open) return HunkStatus::Damaged;
            open = nullptr;
            break;
        default: return HunkStatus::Damaged;
        }
    }
    // Every hunk the header announced must have come, each closed by its end marker.
    if (open || next != hunks.size()) return HunkStatus::Damaged;
    return HunkStatus::Ok;
}

} // namespace tavro::dos
