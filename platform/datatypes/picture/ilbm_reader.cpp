// ILBM decoding: the FORM is walked chunk by chunk inside its stated size; BMHD, CMAP,
// CAMG and BODY are read with their sizes checked, and every body row is decoded into
// the planes without running past the row or the chunk.
#include "ilbm_reader.h"
#include <cstring>

namespace tavro::picture {
namespace {

// Decoding takes two steps over one buffer: WalkForm notes where the chunks lie, then ReadIlbm
// checks the header fields, fills the Picture's attributes and palette, and rebuilds the pixels
// line by line. Chunks holds bare pointers into the caller's data, so that buffer must outlive the
// call. BodyReader keeps its place in the body between calls, so rows have to be taken in file
// order: plane 0 upwards for each line, then the mask plane if there is one. A fault in the data
// comes back as a non-zero code, by which time the Picture may be partly filled.
ULONG Get32(const UBYTE *p) { return (ULONG(p[0]) << 24) | (ULONG(p[1]) << 16) | (ULONG(p[2]) << 8) | p[3]; }
UWORD Get16(const UBYTE *p) { return UWORD((p[0] << 8) | p[1]); }

constexpr ULONG kHamFlag = 0x0800, kEhbFlag = 0x0080;

// One row of one plane from the body, byte-run decoded when asked.
class BodyReader {
public:
    BodyReader(const UBYTE *d, size_t n, bool packed) : data_(d), size_(n), packed_(packed) {}
    // Fills exactly `bytes` bytes or returns an error. pos_ never passes size_, so size_ - pos_
    // cannot wrap. A packed run may not continue into the next row.
    ReadError Row(UBYTE *out, size_t bytes) {
        if (!packed_) {
            if (bytes > size_ - pos_) return DTERROR_NOT_ENOUGH_DATA;
            memcpy(out, data_ + pos_, bytes);
            pos_ += bytes;
            return 0;
        }
        for (size_t done = 0; done < bytes;) {
            if (pos_ >= size_) return DTERROR_NOT_ENOUGH_DATA;
            const signed char n = static_cast<signed char>(data_[pos_++]);
            // A control byte of 0 to 127 announces that many plus one literal bytes: 2 copies the
            // next three.
            if (n >= 0) {
                const size_t count = size_t(n) + 1;
                if (count > bytes - done) return DTERROR_INVALID_DATA; // a run past the row
                if (count > size_ - pos_) return DTERROR_NOT_ENOUGH_DATA;
                memcpy(out + done, data_ + pos_, count);
                pos_ += count;
                done += count;
            } else if (n != -128) {
                // Negative controls repeat one byte: 0xFE is -2 and gives 1 + 2 = 3 copies, -127
                // gives 128. The value -128 matches neither branch, so it is skipped and writes
                // nothing.
                const size_t count = size_t(1 - n);
                if (count > bytes - done) return DTERROR_INVALID_DATA;
                if (pos_ >= size_) return DTERROR_NOT_ENOUGH_DATA;
                memset(out + done, data_[pos_++], count);
                done += count;
            }
        }
        return 0;
    }

private:
    const UBYTE *data_;
    size_t size_, pos_ = 0;
    bool packed_;
};

// A null pointer means the walk did not meet that chunk. cmapLen stays 0 with a null cmap, which
// keeps the palette loop in ReadIlbm from touching it.
struct Chunks {
    const UBYTE *bmhd = nullptr, *cmap = nullptr, *camg = nullptr, *body = nullptr;
    ULONG cmapLen = 0, bodyLen = 0;
};

ReadError WalkForm(const UBYTE *data, size_t length, Chunks *c) {
    if (length < 12) return DTERROR_NOT_ENOUGH_DATA;
    const ULONG formLen = Get32(data + 4);
    if (formLen < 4) return DTERROR_INVALID_DATA;
    // The form's length counts from byte 8 and includes the four type bytes. length is at least 12
    // here, so length - 8 cannot wrap; bytes after the form's end are ignored.
    if (formLen > length - 8) return DTERROR_NOT_ENOUGH_DATA;
    const size_t end = 8 + size_t(formLen);
    for (size_t at = 12; at < end;) {
        if (end - at < 8) return DTERROR_INVALID_DATA;
        const UBYTE *id = data + at;
        const ULONG len = Get32(data + at + 4);
        // The test above leaves at least 8 bytes, so this subtraction cannot wrap either.
        // Comparing against what remains avoids adding a huge length to an offset.
        if (len > end - at - 8) return DTERROR_NOT_ENOUGH_DATA;
        const UBYTE *body = data + at + 8;
        if (memcmp(id, "BMHD", 4) == 0) {
            if (len != 20) return DTERROR_INVALID_DATA;
            c->bmhd = body;
        } else if (memcmp(id, "CMAP", 4) == 0) {
            if (len % 3 || len / 3 > 256) return DTERROR_INVALID_DATA;
            c->cmap = body;
            c->cmapLen = len;
        } else if (memcmp(id, "CAMG", 4) == 0) {
            if (len != 4) return DTERROR_INVALID_DATA;
            c->camg = body;
        } else if (memcmp(id, "BODY", 4) == 0) {
            c->body = body;
            c->bodyLen = len;
            return 0; // what follows the body changes nothing
        }
        // Chunks start on even offsets: a length of 5 advances 8 + 5 + 1 = 14. If the last chunk's
        // pad byte is absent, `at` lands one past `end` and the loop still stops.
        at += 8 + len + (len & 1);
    }
    // No BODY turned up. With a header already seen the picture counts as cut short, without one
    // as malformed.
    return c->bmhd ? DTERROR_NOT_ENOUGH_DATA : DTERROR_INVALID_DATA;
}

} // namespace

bool LooksLikeIlbm(const UBYTE *data, size_t length) {
    return length >= 12 && memcmp(data, "FORM", 4) == 0 && memcmp(data + 8, "ILBM", 4) == 0;
}

ReadError ReadIlbm(const UBYTE *data, size_t length, Picture *out) {
    if (!LooksLikeIlbm(data, length)) return DTERROR_UNKNOWN_DATATYPE;
    Chunks c;
    if (ReadError e = WalkForm(data, length, &c)) return e;
    if (!c.bmhd || !c.body) return DTERROR_INVALID_DATA;
    const ULONG w = Get16(c.bmhd), h = Get16(c.bmhd + 2);
    const UBYTE planes = c.bmhd[8], masking = c.bmhd[9], compression = c.bmhd[10];
    if (!SizeAllowed(w, h)) return DTERROR_INVALID_DATA;
    if (compression > 1) return DTERROR_UNKNOWN_COMPRESSION;
    if (masking > mskLasso || !((planes >= 1 && planes <= 8) || planes == 24)) return DTERROR_INVALID_DATA;
    const ULONG mode = c.camg ? Get32(c.camg) : 0;
    // Both mode bits are disregarded for 24 planes, where the pixels already carry full colours.
    const bool ham = (mode & kHamFlag) && planes <= 8, ehb = (mode & kEhbFlag) && planes <= 8;
    if (ham && (planes < 5 || planes > 8)) return DTERROR_INVALID_DATA;
    const bool deep = planes == 24 || ham;
    // Bytes per pixel: 4 for direct colour or 1 for a colour number, plus 1 for the mask. This is
    // settled before the pixel arrays are allocated.
    if (ReadError e = PixelsFit(w, h, (deep ? 4 : 1) + (masking == mskHasMask ? 1 : 0))) return e;

    out->width = w;
    out->height = h;
    out->depth = planes;
    out->masking = masking;
    out->transparent = Get16(c.bmhd + 12);
    out->xAspect = c.bmhd[14];
    out->yAspect = c.bmhd[15];
    out->modeID = mode;
    for (ULONG i = 0; i < c.cmapLen; i += 3) out->palette.push_back({c.cmap[i], c.cmap[i + 1], c.cmap[i + 2]});
    // Half-brite makes 64 colours of 32: entry 32 + i is entry i with each component halved, 255
    // becoming 127. Missing base colours are black. The halved values are computed before
    // push_back can move the storage that `p` refers to.
    if (ehb && out->palette.size() <= 32) {
        out->palette.resize(32, ColorRegister{0, 0, 0});
        for (int i = 0; i < 32; i++) {
            const ColorRegister &p = out->palette[i];
            out->palette.push_back({UBYTE(p.red >> 1), UBYTE(p.green >> 1), UBYTE(p.blue >> 1)});
        }
    }
    out->deep = deep;
    // Two planes give 0, 85, 170 and 255. At least one plane is guaranteed, so n - 1 is not zero.
    // Hold-and-modify pictures get no ramp.
    if (!deep && out->palette.empty()) // no colours given: a grey ramp
        for (ULONG v = 0, n = 1u << planes; v < n; v++) {
            const UBYTE g = UBYTE(v * 255 / (n - 1));
            out->palette.push_back({g, g, g});
        }
    const size_t n = size_t(w) * h;
    if (deep) out->argb.assign(n, 0xFF000000);
    else out->index.assign(n, 0);
    if (masking == mskHasMask) out->opaque.assign(n, 0);

    // Rows are padded to whole 16-bit words: a width of 17 takes 4 bytes per plane.
    const size_t rowBytes = ((w + 15) / 16) * 2;
    std::vector<UBYTE> row(rowBytes);
    std::vector<ULONG> values(w);
    BodyReader body(c.body, c.bodyLen, compression == 1);
    const int stored = planes + (masking == mskHasMask ? 1 : 0);
    for (ULONG y = 0; y < h; y++) {
        // Plane bits are only ORed in below, so the previous line's values must be cleared.
        std::fill(values.begin(), values.end(), 0);
        for (int p = 0; p < stored; p++) {
            if (ReadError e = body.Row(row.data(), rowBytes)) return e;
            const bool isMask = p == planes;
            for (ULONG x = 0; x < w; x++) {
                // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
                const ULONG bit = (row[x >> 3] >> (7 - (x & 7))) & 1;
                if (isMask) out->opaque[size_t(y) * w + x] = UBYTE(bit);
                else values[x] |= bit << p;
            }
        }
        ULONG held = 0; // hold-and-modify carries the colour along the row
        for (ULONG x = 0; x < w; x++) {
            const size_t at = size_t(y) * w + x;
            const ULONG v = values[x];
            if (planes == 24) {
                // The low eight planes hold red, so red and blue change places: v = 0x332211
                // becomes 0xFF112233.
                out->argb[at] = 0xFF000000 | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
            } else if (ham) {
                // A modify replaces the component's top bits and keeps the held low ones.
                const int bits = planes - 2, shift = 8 - bits;
                // The two highest planes select the action, the rest form the value. v has
                // `planes` bits, so control lies between 0 and 3.
                const ULONG control = v >> bits, value = v & ((1u << bits) - 1);
                const auto modify = [&](int at) {
                    // With six planes, shift is 4: value 0xA put over a held component of 0x37
                    // gives 0xA7.
                    const ULONG keep = (held >> at) & ((1u << shift) - 1);
                    held = (held & ~(0xFFu << at)) | (((value << shift) | keep) << at);
                };
                switch (control) {
                case 0: {
                    if (value >= out->palette.size()) return DTERROR_INVALID_DATA;
                    const ColorRegister &p = out->palette[value];
                    held = (ULONG(p.red) << 16) | (ULONG(p.green) << 8) | p.blue;
                    break;
                }
                case 1: modify(0); break;
                case 2: modify(16); break;
                default: modify(8); break;
                }
                out->argb[at] = 0xFF000000 | held;
            } else {
                // Refusing numbers beyond the palette means each stored index has a colour.
                if (v >= out->palette.size()) return DTERROR_INVALID_DATA;
                out->index[at] = UBYTE(v);
            }
        }
    }
    return 0;
}

} // namespace tavro::picture
