// ILBM encoding: BMHD, CMAP (palette pictures), CAMG (when the picture has a mode) and
// a byte-run BODY, each chunk padded to an even length.
#include "ilbm_writer.h"

namespace tavro::picture {
namespace {

// The file is built in memory from the inside out, because a size field needs the finished length
// of what follows it. WriteIlbm chooses the planes, turns each line into one row of bits per
// plane, and has PackRow append it compressed to the body; Chunk then wraps the parts into the
// form. The pixels come from argb for deep pictures and from index otherwise, so that array must
// hold width * height entries.
void Put32(std::vector<UBYTE> &out, ULONG v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(UBYTE(v >> s));
}
void Put16(std::vector<UBYTE> &out, UWORD v) {
    out.push_back(UBYTE(v >> 8));
    out.push_back(UBYTE(v));
}

void Chunk(std::vector<UBYTE> &out, const char *id, const std::vector<UBYTE> &body) {
    out.insert(out.end(), id, id + 4);
    // The size leaves out the pad byte, though the enclosing form's size counts it.
    Put32(out, ULONG(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
}

// ByteRun1: runs of three or more equal bytes as repeats, the rest as literals.
void PackRow(const UBYTE *row, size_t n, std::vector<UBYTE> &out) {
    for (size_t i = 0; i < n;) {
        size_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i]) run++;
        if (run >= 3) {
            // A run of 3 is stored as 254, a run of 128 as 129. With both kinds capped at 128
            // bytes, the control value 128 is never written.
            out.push_back(UBYTE(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t lit = 0;
        while (i + lit < n && lit < 128) {
            // Literals stop where three equal bytes begin: 5 5 7 7 7 packs as 1 5 5, then 254 7.
            // Fewer than three are equal at i itself, so lit is at least 1 and lit - 1 cannot
            // wrap.
            if (i + lit + 2 < n && row[i + lit] == row[i + lit + 1] && row[i + lit] == row[i + lit + 2]) break;
            lit++;
        }
        out.push_back(UBYTE(lit - 1));
        out.insert(out.end(), row + i, row + i + lit);
        i += lit;
    }
}

} // namespace

std::vector<UBYTE> WriteIlbm(const Picture &p) {
    const int planes = p.deep ? 24 : p.depth;
    // An explicit mask takes precedence over the alpha channel when the mask plane is filled.
    const bool masked = !p.opaque.empty() || (p.deep && p.alpha);
    std::vector<UBYTE> bmhd;
    Put16(bmhd, UWORD(p.width));
    Put16(bmhd, UWORD(p.height));
    Put32(bmhd, 0); // left, top
    bmhd.push_back(UBYTE(planes));
    bmhd.push_back(masked ? mskHasMask : (!p.deep && p.masking == mskHasTransparentColor) ? mskHasTransparentColor : mskNone);
    bmhd.push_back(cmpByteRun1);
    bmhd.push_back(0);
    Put16(bmhd, p.transparent);
    bmhd.push_back(p.xAspect ? p.xAspect : 1);
    bmhd.push_back(p.yAspect ? p.yAspect : 1);
    Put16(bmhd, UWORD(p.width));
    Put16(bmhd, UWORD(p.height));

    const size_t rowBytes = ((p.width + 15) / 16) * 2;
    std::vector<UBYTE> body, row(rowBytes);
    for (ULONG y = 0; y < p.height; y++) {
        for (int plane = 0; plane < planes + (masked ? 1 : 0); plane++) {
            // Bits are only ORed into the reused row, so it starts clear for each plane; the
            // padding bits stay 0.
            std::fill(row.begin(), row.end(), 0);
            for (ULONG x = 0; x < p.width; x++) {
                const size_t at = size_t(y) * p.width + x;
                bool bit;
                if (plane == planes) {
                    // One bit cannot hold partial alpha: 0x80 and above counts as opaque, 0x7F as
                    // transparent.
                    bit = !p.opaque.empty() ? p.opaque[at] != 0 : (p.argb[at] >> 24) >= 0x80;
                } else if (p.deep) {
                    // Red's eight planes first, then green's, then blue's, lowest bit first.
                    const ULONG c = p.argb[at], component = (c >> (16 - 8 * (plane / 8))) & 0xFF;
                    bit = (component >> (plane % 8)) & 1;
                } else {
                    bit = (p.index[at] >> plane) & 1;
                }
                if (bit) row[x >> 3] |= UBYTE(0x80 >> (x & 7));
            }
            PackRow(row.data(), rowBytes, body);
        }
    }

    std::vector<UBYTE> form{'I', 'L', 'B', 'M'};
    Chunk(form, "BMHD", bmhd);
    if (!p.deep && !p.palette.empty()) {
        std::vector<UBYTE> cmap;
        for (const ColorRegister &c : p.palette) cmap.insert(cmap.end(), {c.red, c.green, c.blue});
        Chunk(form, "CMAP", cmap);
    }
    if (p.modeID) {
        std::vector<UBYTE> camg;
        Put32(camg, p.modeID);
        Chunk(form, "CAMG", camg);
    }
    Chunk(form, "BODY", body);
    std::vector<UBYTE> file{'F', 'O', 'R', 'M'};
    Put32(file, ULONG(form.size()));
    file.insert(file.end(), form.begin(), form.end());
    return file;
}

} // namespace tavro::picture
