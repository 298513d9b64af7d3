// Deflate decoding with canonical Huffman tables, checked at every step: no code, length
// or distance may reach outside the input, the table or the output written so far.
#include "inflate.h"
#include <tavro/png.h>
#include <algorithm>
#include <array>

namespace tavro::picture {
namespace {

// InflateZlib checks the two header bytes, runs Inflater over the blocks and then compares the
// checksum that follows them. Stored blocks are copied, while the fixed and dynamic kinds each
// build a pair of Huffman tables and share Codes. One BitReader serves all of it and carries its
// position from block to block, so every step must consume exactly its own bits. The output vector
// is also the window that back-references copy from, and only Put appends to it, up to the
// expected size.
constexpr int kMaxBits = 15;

// counts holds how many codes each length has; symbols lists the used symbols by code length and,
// within a length, by value. Decode needs nothing more, since canonical codes follow from the
// lengths. Build takes at most 288 lengths, each from 0 (unused) to 15.
struct Huffman {
    std::array<UWORD, kMaxBits + 1> counts{};
    std::array<UWORD, 288> symbols{};
    // False for lengths that over-subscribe the code space (a damaged table).
    bool Build(const UBYTE *lengths, int n) {
        counts.fill(0);
        for (int i = 0; i < n; i++) counts[lengths[i]]++;
        counts[0] = 0;
        // `left` is the number of codes still free at this length. Three codes of length 1 give 2
        // - 3 = -1 and are refused. Codes left over at the end are accepted here; Decode returns
        // -1 if one occurs.
        int left = 1;
        for (int len = 1; len <= kMaxBits; len++) {
            left <<= 1;
            left -= counts[len];
            if (left < 0) return false;
        }
        // offs[len] is where the symbols of that length begin. Lengths {2, 1, 2} give offs[1] = 0
        // and offs[2] = 1, so symbols becomes 1, 0, 2. The extra element takes the write to
        // offs[16] when len is 15.
        std::array<UWORD, kMaxBits + 2> offs{};
        for (int len = 1; len <= kMaxBits; len++) offs[len + 1] = UWORD(offs[len] + counts[len]);
        for (int i = 0; i < n; i++)
            if (lengths[i]) symbols[offs[lengths[i]]++] = UWORD(i);
        return true;
    }
};

class BitReader {
public:
    BitReader(const UBYTE *d, size_t n) : data_(d), size_(n) {}
    // -1 past the end of the input.
    int Bit() {
        if (pos_ >= size_) return -1;
        const int b = (data_[pos_] >> bit_) & 1;
        if (++bit_ == 8) {
            bit_ = 0;
            pos_++;
        }
        return b;
    }
    // The first bit read is the lowest of the value. Asking for 0 bits returns 0 without reading,
    // which the extra-bit tables rely on.
    long Bits(int n) {
        long v = 0;
        for (int i = 0; i < n; i++) {
            const int b = Bit();
            if (b < 0) return -1;
            v |= long(b) << i;
        }
        return v;
    }
    void AlignToByte() {
        if (bit_) {
            bit_ = 0;
            pos_++;
        }
    }
    size_t Position() const { return pos_; }
    size_t Size() const { return size_; }
    const UBYTE *Data() const { return data_; }
    // Moves whole bytes and leaves bit_ alone, so the caller aligns first and checks the range.
    void Skip(size_t n) { pos_ += n; }

private:
    const UBYTE *data_;
    size_t size_, pos_ = 0;
    int bit_ = 0;
};

// A symbol of the table, or -1 for an input that ends or a code the table lacks.
int Decode(BitReader &in, const Huffman &h) {
    // `first` is the lowest code of the current length and `index` the place of its symbol. Codes
    // arrive highest bit first. With lengths {2, 1, 2}, the bits 1, 0 miss at length 1, then code
    // 2 equals first 2 and yields symbols[1], which is 0.
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; len++) {
        const int b = in.Bit();
        if (b < 0) return -1;
        code |= b;
        const int count = h.counts[len];
        if (code - count < first) return h.symbols[index + (code - first)];
        index += count;
        first += count;
        first <<= 1;
        code <<= 1;
    }
    return -1;
}

// Indexed by symbol minus 257, together with kLengthExtra. Symbol 265 has base 11 and one extra
// bit, so it means a length of 11 or 12.
constexpr UWORD kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr UBYTE kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distances work the same way, indexed by the symbol itself: symbol 4 has base 5 and one extra
// bit, for 5 or 6.
constexpr UWORD kDistBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                               193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr UBYTE kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Borrows the reader and the output vector, both of which must outlive it. InflateZlib reads the
// reader's position afterwards to find the checksum.
class Inflater {
public:
    Inflater(BitReader &in, size_t expected, std::vector<UBYTE> *out) : in_(in), expected_(expected), out_(*out) {}

    InflateResult Run() {
        for (bool last = false; !last;) {
            const long header = in_.Bits(3);
            if (header < 0) return InflateResult::TooShort;
            // The lowest header bit marks the final block, which is still decoded before the loop
            // ends; the two bits above it give the kind.
            last = header & 1;
            InflateResult r;
            switch (header >> 1) {
            case 0: r = Stored(); break;
            case 1: r = Fixed(); break;
            case 2: r = Dynamic(); break;
            default: return InflateResult::Damaged;
            }
            if (r != InflateResult::Ok) return r;
        }
        // The checksum starts on a byte boundary, so the unused bits of the last byte are dropped.
        in_.AlignToByte();
        return InflateResult::Ok;
    }

private:
    bool Put(UBYTE b) {
        if (out_.size() >= expected_) return false;
        out_.push_back(b);
        return true;
    }

    InflateResult Stored() {
        in_.AlignToByte();
        const size_t at = in_.Position();
        if (at + 4 > in_.Size()) return InflateResult::TooShort;
        const UBYTE *p = in_.Data() + at;
        const size_t len = p[0] | (p[1] << 8), nlen = p[2] | (p[3] << 8);
        // The length is stored twice, the second time inverted: 5 is paired with 0xFFFA.
        if ((len ^ 0xFFFF) != nlen) return InflateResult::Damaged;
        if (at + 4 + len > in_.Size()) return InflateResult::TooShort;
        for (size_t i = 0; i < len; i++)
            if (!Put(p[4 + i])) return InflateResult::TooLong;
        in_.Skip(4 + len);
        return InflateResult::Ok;
    }

    InflateResult Codes(const Huffman &lit, const Huffman &dist) {
        for (;;) {
            int sym = Decode(in_, lit);
            if (sym < 0) return InflateResult::Damaged;
            if (sym < 256) {
                if (!Put(UBYTE(sym))) return InflateResult::TooLong;
                continue;
            }
            if (sym == 256) return InflateResult::Ok;
            sym -= 257;
            // The fixed table also gives codes to symbols 286 and 287, which have no length; 286 -
            // 257 = 29 is the first past the tables.
            if (sym >= 29) return InflateResult::Damaged;
            const long extra = in_.Bits(kLengthExtra[sym]);
            if (extra < 0) return InflateResult::TooShort;
            const size_t len = kLengthBase[sym] + size_t(extra);
            const int dsym = Decode(in_, dist);
            if (dsym < 0 || dsym >= 30) return InflateResult::Damaged;
            const long dextra = in_.Bits(kDistExtra[dsym]);
            if (dextra < 0) return InflateResult::TooShort;
            const size_t distance = kDistBase[dsym] + size_t(dextra);
            // The smallest base is 1, so a distance is never 0; this test keeps it from reaching
            // before the first output byte.
            if (distance > out_.size()) return InflateResult::Damaged;
            // The copy may overlap what it writes: after "ab", distance 2 and length 5 append
            // "ababa". It therefore goes byte by byte, and Put takes the byte by value, so growth
            // of the vector cannot disturb it.
            for (size_t i = 0; i < len; i++)
                if (!Put(out_[out_.size() - distance])) return InflateResult::TooLong;
        }
    }

    InflateResult Fixed() {
        UBYTE lengths[288 + 30];
        for (int i = 0; i < 144; i++) lengths[i] = 8;
        for (int i = 144; i < 256; i++) lengths[i] = 9;
        for (int i = 256; i < 280; i++) lengths[i] = 7;
        for (int i = 280; i < 288; i++) lengths[i] = 8;
        for (int i = 0; i < 30; i++) lengths[288 + i] = 5;
        Huffman lit, dist;
        // These constant lengths do not over-subscribe the code space, so Build's result is not
        // tested. The 30 distance codes leave two 5-bit codes unassigned, which Decode rejects.
        lit.Build(lengths, 288);
        dist.Build(lengths + 288, 30);
        return Codes(lit, dist);
    }

    InflateResult Dynamic() {
        const long nlen = in_.Bits(5), ndist = in_.Bits(5), ncode = in_.Bits(4);
        if (nlen < 0 || ndist < 0 || ncode < 0) return InflateResult::TooShort;
        // The fields could ask for up to 288 and 32 lengths. Limited to 286 and 30, they total at
        // most 316 and fit the array of 320.
        if (nlen + 257 > 286 || ndist + 1 > 30) return InflateResult::Damaged;
        static constexpr UBYTE kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        UBYTE lengths[320] = {};
        for (int i = 0; i < ncode + 4; i++) {
            const long l = in_.Bits(3);
            if (l < 0) return InflateResult::TooShort;
            // These lengths arrive in the order of kOrder; those not sent stay 0, meaning unused.
            lengths[kOrder[i]] = UBYTE(l);
        }
        Huffman lencode;
        if (!lencode.Build(lengths, 19)) return InflateResult::Damaged;
        // Literal and distance lengths form one sequence, so a repeat may run from the first table
        // into the second. The loop overwrites the array from 0; lencode no longer needs it.
        const int total = int(nlen + 257 + ndist + 1);
        for (int index = 0; index < total;) {
            const int sym = Decode(in_, lencode);
            if (sym < 0) return InflateResult::Damaged;
            if (sym < 16) {
                lengths[index++] = UBYTE(sym);
                continue;
            }
            UBYTE value = 0;
            if (sym == 16) {
                if (index == 0) return InflateResult::Damaged;
                value = lengths[index - 1];
            }
            // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18
            // writes 11 to 138.
            const int extraBits = sym == 16 ? 2 : sym == 17 ? 3 : 7;
            const long extra = in_.Bits(extraBits);
            if (extra < 0) return InflateResult::TooShort;
            long repeat = extra + (sym == 18 ? 11 : 3);
            if (index + repeat > total) return InflateResult::Damaged;
            while (repeat--) lengths[index++] = value;
        }
        if (lengths[256] == 0) return InflateResult::Damaged; // no end-of-block code
        Huffman lit, dist;
        if (!lit.Build(lengths, int(nlen + 257)) || !dist.Build(lengths + nlen + 257, int(ndist + 1)))
            return InflateResult::Damaged;
        return Codes(lit, dist);
    }

    BitReader &in_;
    size_t expected_;
    std::vector<UBYTE> &out_;
};

} // namespace

InflateResult InflateZlib(const UBYTE *data, size_t length, size_t expected, std::vector<UBYTE> *out) {
    out->clear();
    if (length < 6) return InflateResult::TooShort;
    // Method 8 (deflate) with a window of at most 32 KB, no preset dictionary, header check.
    if ((data[0] & 0x0F) != 8 || (data[0] >> 4) > 7 || (data[1] & 0x20) || ((data[0] << 8) | data[1]) % 31 != 0)
        return InflateResult::Damaged;
    // A damaged header may promise far more than the stream holds: room grows as it comes.
    out->reserve(std::min(expected, length * 8 + 65536));
    BitReader in(data + 2, length - 2);
    const InflateResult r = Inflater(in, expected, out).Run();
    if (r != InflateResult::Ok) return r;
    // The reader started after the two header bytes, hence the 2 added to its position.
    const size_t at = 2 + in.Position();
    if (at + 4 > length) return InflateResult::TooShort;
    const ULONG sum = (ULONG(data[at]) << 24) | (ULONG(data[at + 1]) << 16) | (ULONG(data[at + 2]) << 8) | data[at + 3];
    // The sum is compared before the size, so TooShort here means that the stream is consistent
    // but holds fewer bytes than expected.
    if (Adler32(out->data(), ULONG(out->size())) != sum) return InflateResult::Damaged;
    return out->size() == expected ? InflateResult::Ok : InflateResult::TooShort;
}

} // namespace tavro::picture
