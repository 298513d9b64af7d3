// PNG decoding: the chunks are walked with every length and CRC checked, the image data
// inflated to exactly the size the header implies, the filters undone, and the samples
// turned into colour numbers (palette and grey pictures up to 8 bits) or direct colour.
#include "png_reader.h"
#include "inflate.h"
#include <dos/dos.h>
#include <tavro/png.h>
#include <cstring>

namespace tavro::picture {
namespace {

const UBYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

ULONG Get32(const UBYTE *p) { return (ULONG(p[0]) << 24) | (ULONG(p[1]) << 16) | (ULONG(p[2]) << 8) | p[3]; }

struct Header {
    ULONG width = 0, height = 0;
    UBYTE bitDepth = 0, colorType = 0, interlace = 0;
    int channels = 0;
    int BitsPerPixel() const { return bitDepth * channels; }
    size_t RowBytes(ULONG w) const { return (size_t(w) * BitsPerPixel() + 7) / 8; }
};

bool HeaderValid(Header &h) {
    static const struct {
        UBYTE type;
        int channels;
        UBYTE depths; // bit k: depth 2^k allowed
    } kTypes[] = {{0, 1, 0x1F}, {2, 3, 0x18}, {3, 1, 0x0F}, {4, 2, 0x18}, {6, 4, 0x18}};
    for (const auto &t : kTypes) {
        if (t.type != h.colorType) continue;
        for (int k = 0; k < 5; k++)
            if ((t.depths & (1 << k)) && h.bitDepth == (1 << k)) {
                h.channels = t.channels;
                return SizeAllowed(h.width, h.height) && h.interlace <= 1;
            }
    }
    return false;
}

UBYTE Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return UBYTE(a);
    return UBYTE(pb <= pc ? b : c);
}

// Undoes the filters of rows rows of rowBytes in place (each row led by its filter byte).
bool Unfilter(UBYTE *data, size_t rowBytes, ULONG rows, int bpp) {
    const size_t step = size_t((bpp + 7) / 8);
    UBYTE *prev = nullptr;
    for (ULONG y = 0; y < rows; y++) {
        UBYTE *row = data + y * (rowBytes + 1);
        const UBYTE filter = row[0];
        UBYTE *p = row + 1;
        for (size_t i = 0; i < rowBytes; i++) {
            const int a = i >= step ? p[i - step] : 0, b = prev ? prev[i] : 0, c = (prev && i >= step) ? prev[i - step] : 0;
            switch (filter) {
            case 0: break;
            case 1: p[i] = UBYTE(p[i] + a); break;
            case 2: p[i] = UBYTE(p[i] + b); break;
            case 3: p[i] = UBYTE(p[i] + ((a + b) >> 1)); break;
            case 4: p[i] = UBYTE(p[i] + Paeth(a, b, c)); break;
            default: return false;
            }
        }
        prev = p;
    }
    return true;
}

// The sample k of a row at the header's bit depth.
ULONG Sample(const UBYTE *row, size_t k, int depth) {
    switch (depth) {
    case 16: return (ULONG(row[2 * k]) << 8) | row[2 * k + 1];
    case 8: return row[k];
    default: {
        const size_t bit = k * depth;
        return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
    }
    }
}

struct Transparency {
    bool present = false;
    std::vector<UBYTE> paletteAlpha; // colour type 3
    ULONG key[3] = {0, 0, 0};        // colour types 0 and 2, at the bit depth
};

class Decoder {
public:
    Decoder(const Header &h, const std::vector<ColorRegister> &palette, const Transparency &t, Picture *out)
        : h_(h), palette_(palette), t_(t), out_(*out) {}

    // Colour numbers for palette and grey pictures of up to 8 bits without a colour key;
    // direct colour for the rest.
    void Prepare() {
        out_.width = h_.width;
        out_.height = h_.height;
        const bool indexed = (h_.colorType == 3 && !t_.present) || (h_.colorType == 0 && h_.bitDepth <= 8 && !t_.present);
        out_.deep = !indexed;
        out_.alpha = h_.colorType == 4 || h_.colorType == 6 || t_.present;
        const size_t n = size_t(h_.width) * h_.height;
        if (indexed) {
            out_.index.assign(n, 0);
            out_.depth = h_.bitDepth;
            if (h_.colorType == 3) {
                out_.palette = palette_;
            } else {
                const ULONG levels = 1u << h_.bitDepth;
                for (ULONG v = 0; v < levels; v++) {
                    const UBYTE g = UBYTE(v * 255 / (levels - 1));
                    out_.palette.push_back({g, g, g});
                }
            }
        } else {
            out_.argb.assign(n, 0);
            out_.depth = out_.alpha ? 32 : 24;
            out_.masking = out_.alpha ? mskHasAlpha : mskNone;
        }
    }

    // Places one unfiltered row of a pass: pixel k goes to (x0 + k * dx, y).
    bool PlaceRow(const UBYTE *row, ULONG count, ULONG x0, ULONG dx, ULONG y) {
        const int d = h_.bitDepth;
        for (ULONG k = 0; k < count; k++) {
            const size_t at = size_t(y) * h_.width + x0 + k * dx;
            const size_t s = size_t(k) * h_.channels;
            if (!out_.deep) {
                const ULONG v = Sample(row, s, d);
                if (h_.colorType == 3 && v >= palette_.size()) return false;
                out_.index[at] = UBYTE(v);
                continue;
            }
            ULONG r, g, b, a = 255;
            const auto to8 = [d](ULONG v) { return d == 16 ? v >> 8 : d == 8 ? v : v * 255 / ((1u << d) - 1); };
            switch (h_.colorType) {
            case 3: {
                const ULONG v = Sample(row, s, d);
                if (v >= palette_.size()) return false;
                r = palette_[v].red, g = palette_[v].green, b = palette_[v].blue;
                if (v < t_.paletteAlpha.size()) a = t_.paletteAlpha[v];
                break;
            }
            case 0:
            case 4: {
                const ULONG v = Sample(row, s, d);
                r = g = b = to8(v);
                if (h_.colorType == 4) a = to8(Sample(row, s + 1, d));
                else if (t_.present && v == t_.key[0]) a = 0;
                break;
            }
            default: {
                const ULONG vr = Sample(row, s, d), vg = Sample(row, s + 1, d), vb = Sample(row, s + 2, d);
                r = to8(vr), g = to8(vg), b = to8(vb);
                if (h_.colorType == 6) a = to8(Sample(row, s + 3, d));
                else if (t_.present && vr == t_.key[0] && vg == t_.key[1] && vb == t_.key[2]) a = 0;
                break;
            }
            }
            out_.argb[at] = (a << 24) | (r << 16) | (g << 8) | b;
        }
        return true;
    }

private:
    const Header &h_;
    const std::vector<ColorRegister> &palette_;
    const Transparency &t_;
    Picture &out_;
};

struct Pass {
    ULONG x0, y0, dx, dy;
};
const Pass kWhole[] = {{0, 0, 1, 1}};
const Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

ULONG PassSize(ULONG full, ULONG start, ULONG step) { return full > start ? (full - start + step - 1) / step : 0; }

size_t ExpectedSize(const Header &h) {
    size_t total = 0;
    const Pass *passes = h.interlace ? kAdam7 : kWhole;
    const int n = h.interlace ? 7 : 1;
    for (int p = 0; p < n; p++) {
        const ULONG w = PassSize(h.width, passes[p].x0, passes[p].dx), rows = PassSize(h.height, passes[p].y0, passes[p].dy);
        if (w && rows) total += rows * (h.RowBytes(w) + 1);
    }
    return total;
}

ReadError FromInflate(InflateResult r) {
    switch (r) {
    case InflateResult::Ok: return 0;
    case InflateResult::TooShort: return DTERROR_NOT_ENOUGH_DATA;
    default: return DTERROR_INVALID_DATA;
    }
}

} // namespace

bool LooksLikePng(const UBYTE *data, size_t length) { return length >= 8 && memcmp(data, kSignature, 8) == 0; }

ReadError ReadPng(const UBYTE *data, size_t length, Picture *out) {
    if (!LooksLikePng(data, length)) return DTERROR_UNKNOWN_DATATYPE;
    Header h;
    std::vector<ColorRegister> palette;
    Transparency trns;
    std::vector<UBYTE> z;
    bool haveHeader = false, ended = false;
    for (size_t at = 8; !ended;) {
        if (at + 12 > length) return DTERROR_NOT_ENOUGH_DATA;
        const ULONG len = Get32(data + at);
        if (len > 0x7FFFFFFF) return DTERROR_INVALID_DATA;
        if (len > length - at - 12) return DTERROR_NOT_ENOUGH_DATA;
        const UBYTE *type = data + at + 4, *body = data + at + 8;
        if (PngCrc32(type, len + 4) != Get32(body + len)) return DTERROR_INVALID_DATA;
        const bool critical = !(type[0] & 0x20);
        if (!haveHeader && memcmp(type, "IHDR", 4) != 0) return DTERROR_INVALID_DATA;
        if (memcmp(type, "IHDR", 4) == 0) {
            if (haveHeader || len != 13) return DTERROR_INVALID_DATA;
            h.width = Get32(body);
            h.height = Get32(body + 4);
            h.bitDepth = body[8];
            h.colorType = body[9];
            h.interlace = body[12];
            if (body[10] != 0 || body[11] != 0 || !HeaderValid(h)) return DTERROR_INVALID_DATA;
            haveHeader = true;
        } else if (memcmp(type, "PLTE", 4) == 0) {
            if (len == 0 || len % 3 || len / 3 > 256 || !palette.empty() || !z.empty()) return DTERROR_INVALID_DATA;
            if (h.colorType == 3 && len / 3 > (1u << h.bitDepth)) return DTERROR_INVALID_DATA;
            for (ULONG i = 0; i < len; i += 3) palette.push_back({body[i], body[i + 1], body[i + 2]});
        } else if (memcmp(type, "tRNS", 4) == 0) {
            if (trns.present || !z.empty()) return DTERROR_INVALID_DATA;
            if (h.colorType == 3) {
                if (palette.empty() || len > palette.size()) return DTERROR_INVALID_DATA;
                trns.paletteAlpha.assign(body, body + len);
            } else if (h.colorType == 0 && len == 2) {
                trns.key[0] = (ULONG(body[0]) << 8) | body[1];
            } else if (h.colorType == 2 && len == 6) {
                for (int c = 0; c < 3; c++) trns.key[c] = (ULONG(body[2 * c]) << 8) | body[2 * c + 1];
            } else {
                return DTERROR_INVALID_DATA;
            }
            trns.present = true;
        } else if (memcmp(type, "IDAT", 4) == 0) {
            z.insert(z.end(), body, body + len);
        } else if (memcmp(type, "IEND", 4) == 0) {
            if (len != 0) return DTERROR_INVALID_DATA;
            ended = true;
        } else if (critical) {
            return DTERROR_UNKNOWN_TYPE; // a critical chunk this reader does not know
        }
        at += 12 + len;
    }
    if (h.colorType == 3 && palette.empty()) return DTERROR_INVALID_DATA;
    if (z.empty()) return DTERROR_NOT_ENOUGH_DATA;

    const size_t expected = ExpectedSize(h);
    std::vector<UBYTE> raw;
    if (ReadError e = FromInflate(InflateZlib(z.data(), z.size(), expected, &raw))) return e;

    Decoder decoder(h, palette, trns, out);
    decoder.Prepare();
    const Pass *passes = h.interlace ? kAdam7 : kWhole;
    const int n = h.interlace ? 7 : 1;
    size_t offset = 0;
    for (int p = 0; p < n; p++) {
        const Pass &pass = passes[p];
        const ULONG w = PassSize(h.width, pass.x0, pass.dx), rows = PassSize(h.height, pass.y0, pass.dy);
        if (!w || !rows) continue;
        const size_t rowBytes = h.RowBytes(w);
        if (!Unfilter(raw.data() + offset, rowBytes, rows, h.BitsPerPixel())) return DTERROR_INVALID_DATA;
        for (ULONG r = 0; r < rows; r++)
            if (!decoder.PlaceRow(raw.data() + offset + r * (rowBytes + 1) + 1, w, pass.x0, pass.dx, pass.y0 + r * pass.dy))
                return DTERROR_INVALID_DATA;
        offset += rows * (rowBytes + 1);
    }
    return 0;
}

} // namespace tavro::picture
