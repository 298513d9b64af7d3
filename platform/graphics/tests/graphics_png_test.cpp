// PNG pictures of bitmaps: a screen-sized pen bitmap with its colour map and a direct-colour
// one, read back by the tests' PNG reader (libpng), by Python's zlib (chunks and sums) and
// by netpbm's pngtopnm (pixels).
#include "graphics_harness.h"
#include "png_reader.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// Each test draws known shapes through the harness's rastports, has tavro::WriteBitMapPNG save the
// bitmap under TreeRoot(), and reads the file back through Decode to compare its size and chosen
// pixels with 0xRRGGBB values. The pen test hands the same file to a Python script as well, so the
// result does not rest on one reader. Bad requests must answer false, and the two checksum
// functions are tested on their own.
class Pictures : public Graphics {};

// Reads the file back; any fault in its structure or sums fails the test.
void Decode(const std::string &path, tavro::testing::PngPicture *out) {
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_TRUE(tavro::testing::ReadPng(path, out)) << path;
}

ULONG PixelAt(const tavro::testing::PngPicture &d, ULONG x, ULONG y) { return d.At(x, y); }

TEST_F(Pictures, ScreenSizedPenBitmapWithItsColours) {
    // A colour is split over both tables: high has the upper four bits of each gun, low the lower
    // four. Pen 2 joins 0x8AC and 0x024 into 0x80A2C4; pen 3 gives 0xF00000, not 0xFF0000, which
    // shows that the low bits are used.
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
    tavro::testing::PngPicture d;
    Decode(path, &d);
    ASSERT_EQ(d.width, 640u);
    ASSERT_EQ(d.height, 480u);
    EXPECT_EQ(PixelAt(d, 5, 5), 0x80A2C4u);
    EXPECT_EQ(PixelAt(d, 150, 100), 0xF00000u);
    EXPECT_EQ(PixelAt(d, 639, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(d, 0, 479), 0xFFFFFFu);

    // The same file through Python's zlib and netpbm.
    const std::string script =
        "import subprocess, sys, zlib, struct\n"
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
        "ppm = subprocess.run(['pngtopnm', sys.argv[1]], capture_output=True, check=True).stdout\n"
        "head = b'P6\\n640 480\\n255\\n'\n"
        "assert ppm.startswith(head), ppm[:20]\n"
        "at = len(head) + 3 * (100 * w + 150)\n"
        "assert ppm[at:at + 3] == b'\\xf0\\x00\\x00'\n"
        "assert len(b) < 640 * 480 * 3 // 10, len(b)\n";
    // The script checks each chunk's CRC over type and data, then expects 480 * (1 + 3 * 640) =
    // 922080 unpacked bytes, one filter byte leading each row. The file must also stay below 92160
    // bytes, a tenth of the raw pixels.
    const std::string scriptPath = tavro::testing::TreeRoot() + "/check_png.py";
    {
        // The inner scope closes the stream, so the script is on disk before Python opens it.
        std::ofstream s(scriptPath);
        s << script;
    }
    EXPECT_EQ(std::system(("python3 " + scriptPath + " " + path).c_str()), 0);
}

TEST_F(Pictures, DirectColourPartsAndBadRequests) {
    RastPort *rp = NewRastPort(64, 8, 32);
    TagItem tags[] = {{RPTAG_APenColor, 0x00336699}, {TAG_DONE, 0}};
    IGraphics->SetRastPortAttrs(rp, tags);
    IGraphics->FillRastRect(rp, 10, 2, 20, 5);
    const std::string path = tavro::testing::TreeRoot() + "/part.png";
    ASSERT_TRUE(tavro::WriteBitMapPNG(path.c_str(), rp->BitMap, nullptr, 30, 6));
    tavro::testing::PngPicture d;
    Decode(path, &d);
    EXPECT_EQ(d.width, 30u);
    EXPECT_EQ(d.height, 6u);
    EXPECT_EQ(PixelAt(d, 15, 3), 0x336699u);
    EXPECT_EQ(PixelAt(d, 9, 3), 0u);
    // One column more than the bitmap's 64 is refused, not cut down.
    EXPECT_FALSE(tavro::WriteBitMapPNG(path.c_str(), rp->BitMap, nullptr, 65, 6));
    EXPECT_FALSE(tavro::WriteBitMapPNG(path.c_str(), nullptr, nullptr));
    EXPECT_FALSE(tavro::WriteBitMapPNG((tavro::testing::TreeRoot() + "/no/such/dir/x.png").c_str(), rp->BitMap, nullptr));
}

// The sums against their published check values.
TEST_F(Pictures, KnownSums) {
    const UBYTE text[] = "123456789";
    EXPECT_EQ(tavro::PngCrc32(text, 9), 0xCBF43926u);
    // The low half can be checked by hand: the nine bytes add up to 919, plus the starting 1 is
    // 920, or 0x398.
    EXPECT_EQ(tavro::Adler32(reinterpret_cast<const UBYTE *>("Wikipedia"), 9), 0x11E60398u);
}

} // namespace
