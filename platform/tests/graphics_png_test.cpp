// PNG pictures of bitmaps: a screen-sized pen bitmap with its colour map (many stored
// blocks) and a direct-colour one, read back by a PNG reader here (chunks, CRCs, stored deflate blocks,
// Adler sum) and by Python's zlib.
#include "graphics_harness.h"
#include <tavro/png.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

class Pictures : public Graphics {};

// PNG stores its numbers high byte first. Each byte is widened to ULONG before the shift, as a top
// byte of 0x80 or more would not fit a signed int.
ULONG Get32(const std::vector<UBYTE> &b, size_t at) {
    return (ULONG(b[at]) << 24) | (ULONG(b[at + 1]) << 16) | (ULONG(b[at + 2]) << 8) | b[at + 3];
}

// Reads an 8-bit RGB PNG of stored deflate blocks into width, height and pixels; any
// fault in its structure or sums fails the test.
struct Decoded {
    ULONG width = 0, height = 0;
    // Rows from the top without padding or filter bytes, three bytes a pixel; filled only once
    // every sum has matched.
    std::vector<UBYTE> rgb;
};
// Returns void because the ASSERT macros need it; they leave only this function, so the result
// comes back through out.
void Decode(const std::string &path, Decoded *out) {
    std::ifstream f(path, std::ios::binary);
    std::vector<UBYTE> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(b.size(), 8u);
    ASSERT_EQ(0, memcmp(b.data(), "\x89PNG\r\n\x1A\n", 8));
    std::vector<UBYTE> z;
    bool ended = false;
    for (size_t at = 8; at < b.size() && !ended;) {
        const ULONG len = Get32(b, at);
        // A chunk is length, type, data and CRC: 12 bytes around the data, so an IHDR with 13 data
        // bytes takes 25.
        ASSERT_LE(at + 12 + len, b.size());
        const std::string type(reinterpret_cast<const char *>(&b[at + 4]), 4);
        // The CRC covers the type and the data but not the length, hence the start at the type and
        // the 4 extra bytes.
        ASSERT_EQ(tavro::PngCrc32(&b[at + 4], len + 4), Get32(b, at + 8 + len)) << type;
        if (type == "IHDR") {
            out->width = Get32(b, at + 8);
            out->height = Get32(b, at + 12);
            // Depth 8, colour type 2 (RGB), then the standard compression and filter methods and
            // no interlacing.
            ASSERT_EQ(0, memcmp(&b[at + 16], "\x08\x02\x00\x00\x00", 5));
        } else if (type == "IDAT") {
            // The IDAT chunks together carry one zlib stream that may be cut anywhere, so they are
            // joined before any of it is read.
            z.insert(z.end(), &b[at + 8], &b[at + 8 + len]);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    // The loop also stops when the bytes run out; only IEND proves the file complete.
    ASSERT_TRUE(ended);
    // Two header bytes and four of Adler sum are the least a zlib stream can have.
    ASSERT_GE(z.size(), 6u);
    ASSERT_EQ(z[0], 0x78);
    ASSERT_EQ((z[0] * 256 + z[1]) % 31, 0); // zlib header check
    std::vector<UBYTE> raw;
    size_t at = 2;
    for (bool last = false; !last;) {
        ASSERT_LE(at + 5, z.size());
        // Bit 0 marks the last block, the next two its type. Stored data starts and ends on a byte
        // boundary, so every block header here starts a fresh byte.
        last = z[at] & 1;
        ASSERT_EQ(z[at] & 6, 0); // stored
        // Low byte first, unlike the chunk fields. 16 bits limit a block to 65535 bytes, so the
        // 640 by 480 picture, 480 * 1921 = 922080 bytes raw, needs at least 15.
        const ULONG len = z[at + 1] | (z[at + 2] << 8), nlen = z[at + 3] | (z[at + 4] << 8);
        ASSERT_EQ(len ^ 0xFFFF, nlen);
        ASSERT_LE(at + 5 + len, z.size());
        raw.insert(raw.end(), &z[at + 5], &z[at + 5 + len]);
        at += 5 + len;
    }
    // Nothing but the Adler sum may follow the last block; it is taken over the unpacked bytes,
    // filter bytes included.
    ASSERT_EQ(at + 4, z.size());
    ASSERT_EQ(tavro::Adler32(raw.data(), ULONG(raw.size())), Get32(z, at));
    ASSERT_EQ(raw.size(), size_t(out->height) * (1 + 3 * out->width));
    for (ULONG y = 0; y < out->height; y++) {
        const UBYTE *row = &raw[y * (1 + 3 * out->width)];
        ASSERT_EQ(row[0], 0); // no filter
        out->rgb.insert(out->rgb.end(), row + 1, row + 1 + 3 * out->width);
    }
}

ULONG PixelAt(const Decoded &d, ULONG x, ULONG y) {
    const UBYTE *p = &d.rgb[3 * (y * d.width + x)];
    return (ULONG(p[0]) << 16) | (ULONG(p[1]) << 8) | p[2];
}

TEST_F(Pictures, ScreenSizedPenBitmapWithItsColours) {
    // Each word holds four bits per colour, the upper halves in high and the lower in low: pen 2
    // joins 0x8AC and 0x024 to 0x80A2C4.
    UWORD high[4] = {0x000, 0xFFF, 0x8AC, 0xF00}, low[4] = {0x000, 0xFFF, 0x024, 0x000};
    ColorMap cm{};
    cm.Type = COLORMAP_TYPE_V39;
    cm.Count = 4;
    cm.ColorTable = high;
    cm.LowColorBits = low;
    RastPort *rp = NewRastPort(640, 480, 2);
    IGraphics->SetAPen(rp, 2);
    IGraphics->FillRastRect(rp, 0, 0, 639, 479);
    IGraphics->SetAPen(rp, 3);
    IGraphics->FillRastRect(rp, 100, 50, 199, 149);
    IGraphics->SetAPen(rp, 1);
    IGraphics->Move(rp, 0, 479);
    IGraphics->Draw(rp, 639, 0);

    const std::string path = tavro::testing::TreeRoot() + "/screen.png";
    ASSERT_TRUE(tavro::WriteBitMapPNG(path.c_str(), rp->BitMap, &cm));
    Decoded d;
    Decode(path, &d);
    ASSERT_EQ(d.width, 640u);
    ASSERT_EQ(d.height, 480u);
    EXPECT_EQ(PixelAt(d, 5, 5), 0x80A2C4u);
    EXPECT_EQ(PixelAt(d, 150, 100), 0xF00000u);
    EXPECT_EQ(PixelAt(d, 639, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(d, 0, 479), 0xFFFFFFu);

    // The same file through Python's zlib.
    const std::string script =
        "import sys, zlib, struct\n"
        "b = open(sys.argv[1], 'rb').read()\n"
        "assert b[:8] == b'\\x89PNG\\r\\n\\x1a\\n'\n"
        "at, idat = 8, b''\n"
        "while at < len(b):\n"
        "    n, t = struct.unpack('>I4s', b[at:at + 8])\n"
        "    assert zlib.crc32(b[at + 4:at + 8 + n]) == struct.unpack('>I', b[at + 8 + n:at + 12 + n])[0]\n"
        "    if t == b'IHDR': w, h = struct.unpack('>II', b[at + 8:at + 16])\n"
        "    if t == b'IDAT': idat += b[at + 8:at + 8 + n]\n"
        "    at += 12 + n\n"
        "raw = zlib.decompress(idat)\n"
        "assert (w, h) == (640, 480) and len(raw) == h * (1 + 3 * w)\n"
        "row = 100 * (1 + 3 * w) + 1\n"
        "assert raw[row + 3 * 150:row + 3 * 151] == b'\\xf0\\x00\\x00'\n";
    const std::string scriptPath = tavro::testing::TreeRoot() + "/check_png.py";
    {
        // The scope closes the stream, so the script is fully written before Python opens it.
        std::ofstream s(scriptPath);
        s << script;
    }
    // A failed assert makes Python exit with a nonzero status.
    EXPECT_EQ(std::system(("python3 " + scriptPath + " " + path).c_str()), 0);
}

TEST_F(Pictures, DirectColourPartsAndBadRequests) {
    RastPort *rp = NewRastPort(64, 8, 32);
    TagItem tags[] = {{RPTAG_APenColor, 0x00336699}, {TAG_DONE, 0}};
    IGraphics->SetRastPortAttrs(rp, tags);
    IGraphics->FillRastRect(rp, 10, 2, 20, 5);
    const std::string path = tavro::testing::TreeRoot() + "/part.png";
    // Only the top left 30 by 6 pixels are written; the filled rectangle, edges included, lies
    // within them.
    ASSERT_TRUE(tavro::WriteBitMapPNG(path.c_str(), rp->BitMap, nullptr, 30, 6));
    Decoded d;
    Decode(path, &d);
    EXPECT_EQ(d.width, 30u);
    EXPECT_EQ(d.height, 6u);
    EXPECT_EQ(PixelAt(d, 15, 3), 0x336699u);
    // One pixel left of the rectangle; the 0 relies on the bitmap starting out clear.
    EXPECT_EQ(PixelAt(d, 9, 3), 0u);
    // One column wider than the bitmap, with a height that fits, so the width alone must cause the
    // refusal.
    EXPECT_FALSE(tavro::WriteBitMapPNG(path.c_str(), rp->BitMap, nullptr, 65, 6));
    EXPECT_FALSE(tavro::WriteBitMapPNG(path.c_str(), nullptr, nullptr));
    EXPECT_FALSE(tavro::WriteBitMapPNG((tavro::testing::TreeRoot() + "/no/such/dir/x.png").c_str(), rp->BitMap, nullptr));
}

// The sums against their published check values.
TEST_F(Pictures, KnownSums) {
    // The length 9 passed below keeps the terminating zero out of the sum.
    const UBYTE text[] = "123456789";
    EXPECT_EQ(tavro::PngCrc32(text, 9), 0xCBF43926u);
    EXPECT_EQ(tavro::Adler32(reinterpret_cast<const UBYTE *>("Wikipedia"), 9), 0x11E60398u);
}

} // namespace
