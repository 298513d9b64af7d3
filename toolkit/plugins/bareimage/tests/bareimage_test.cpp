// Bareimage.kcc opened by name: raw image blocks of every type code handed to Pixmap.kel
// (which the core loads by its class name as the superclass), the inner size fixed to
// the picture, two RGB pixels read back from a 24-bit screen, bad blocks refused.
#include "window_fixture.h"
#include <interfaces/bz2.h>
#include <libraries/bz2.h>
#include <kel/ids/widgets.h>

namespace kel::testing {
namespace {

// A raw image block: width, height, type code, data length (big-endian words), data.
std::vector<ULONG> Block(ULONG width, ULONG height, ULONG type, const std::vector<UBYTE> &data, bool packed) {
    std::vector<ULONG> words = {width, height, type, packed ? ULONG(data.size()) : 0};
    words.resize(4 + (data.size() + 3) / 4);
    memcpy(words.data() + 4, data.data(), data.size());
    return words;
}

class BareimageTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
        tavro::testing::InstallModule(KEL_PIXMAP_FILE, "Libs/kel/Pixmap.kel");
        tavro::testing::InstallModule(KEL_BAREIMAGE_FILE, "Libs/kel/Bareimage.kcc");
        IExec->CloseLibrary(IExec->OpenLibrary(BZ2LIBNAME, 0));
    }
    // Bareimage.kcc keeps its class, and so Pixmap.kel, until it is expunged: as the
    // system does when memory runs short, before the fixture looks for plug-ins held.
    void TearDown() override {
        tavro::FlushModules();
        WindowTest::TearDown();
    }
    std::vector<UBYTE> Compress(const std::vector<UBYTE> &raw) {
        Library *base = IExec->OpenLibrary(BZ2LIBNAME, BZ2LIBVERSION);
        EXPECT_NE(base, nullptr);
        auto *bz = reinterpret_cast<BZ2IFace *>(IExec->GetInterface(base, "main", 1, nullptr));
        std::vector<UBYTE> out(raw.size() + 600);
        ULONG length = ULONG(out.size());
        EXPECT_EQ(bz->BZ2_bzBuffToBuffCompress(reinterpret_cast<char *>(out.data()), &length,
                                               reinterpret_cast<char *>(const_cast<UBYTE *>(raw.data())), ULONG(raw.size()),
                                               9, 0, 0),
                  BZ_OK);
        out.resize(length);
        IExec->DropInterface(reinterpret_cast<Interface *>(bz));
        IExec->CloseLibrary(base);
        return out;
    }
    static const UBYTE *Pixels(Object *o) { return reinterpret_cast<const UBYTE *>(Get(o, KELA_Pixmap_UncompressedData)); }
};

// Every type code of the table, and codes outside it.
TEST_F(BareimageTest, TypeCodesChooseFormatAndCompression) {
    const std::vector<UBYTE> argb = {0xFF, 1, 2, 3, 0x80, 4, 5, 6}, rgb = {1, 2, 3, 4, 5, 6};
    const std::vector<UBYTE> argbRuns = {0x07, 0xFF, 1, 2, 3, 0x80, 4, 5, 6}, rgbRuns = {0x80, 7, 0x03, 1, 2, 3, 4};
    struct Case {
        ULONG type;
        std::vector<UBYTE> data;
        bool packed;
        ULONG format, compression;
        std::vector<UBYTE> pixels; // empty: creation fails
    };
    const Case kCases[] = {
        {0x00000000, argb, false, KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_None, argb},
        {0x00000001, rgb, false, KELV_Pixmap_Format_RGB24, KELV_Pixmap_Compression_None, rgb},
        {0x524C4500, argbRuns, true, KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_RLE, argb},
        {0x524C4501, rgbRuns, true, KELV_Pixmap_Format_RGB24, KELV_Pixmap_Compression_RLE, {7, 7, 1, 2, 3, 4}},
        {0x425A3200, Compress(argb), true, KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_BZip2, argb},
        {0x425A3201, Compress(rgb), true, KELV_Pixmap_Format_RGB24, KELV_Pixmap_Compression_BZip2, rgb},
        {0x425A3201, Compress({1, 2, 3, 4, 5}), true, 0, 0, {}}, // bzip2 a byte short of the picture
        {2, rgb, false, 0, 0, {}},
        {0x524C4502, rgbRuns, true, 0, 0, {}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.type);
        std::vector<ULONG> block = Block(2, 1, c.type, c.data, c.packed);
        Object *o = New("Bareimage.kcc", {{KELA_Bareimage_Data, Addr(block.data())}});
        if (c.pixels.empty()) {
            EXPECT_EQ(o, nullptr);
            continue;
        }
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(Get(o, KELA_Pixmap_Format), c.format);
        EXPECT_EQ(Get(o, KELA_Pixmap_Compression), c.compression);
        EXPECT_EQ(Get(o, KELA_Pixmap_Width), 2u);
        EXPECT_EQ(Get(o, KELA_Pixmap_Data), Addr(block.data() + 4));
        ASSERT_NE(Pixels(o), nullptr);
        EXPECT_EQ(std::vector<UBYTE>(Pixels(o), Pixels(o) + c.pixels.size()), c.pixels);
        Dispose(o);
    }
}

// Without a block the object is an empty picture until one is set; a set with an unknown
// type code changes nothing.
TEST_F(BareimageTest, BlocksCanComeLater) {
    Object *o = New("Bareimage.kcc", {});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Pixels(o), nullptr);
    std::vector<ULONG> bad = Block(2, 1, 7, {9, 9, 9, 9, 9, 9}, false);
    Set(o, {{KELA_Bareimage_Data, Addr(bad.data())}});
    EXPECT_EQ(Pixels(o), nullptr);
    std::vector<ULONG> good = Block(2, 1, 1, {1, 2, 3, 4, 5, 6}, false);
    Set(o, {{KELA_Bareimage_Data, Addr(good.data())}});
    ASSERT_NE(Pixels(o), nullptr);
    EXPECT_EQ(Pixels(o)[5], 6);
    Set(o, {{KELA_Bareimage_Data, Addr(bad.data())}});
    EXPECT_EQ(Get(o, KELA_Pixmap_Data), Addr(good.data() + 4));
    Dispose(o);
}

// RGB blocks of several shapes in a window on a 24-bit screen: the inner size is the
// picture's and every pixel shows as given, rows packed one after the other.
TEST_F(BareimageTest, ARawBlockShowsItsPixels) {
    Screen *deep = IIntuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 24, TAG_END);
    ASSERT_NE(deep, nullptr);
    for (auto [width, height] : {std::pair<ULONG, ULONG>{2, 1}, {2, 2}, {3, 3}, {5, 2}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        std::vector<UBYTE> rgb;
        for (ULONG i = 0; i < width * height * 3; i++) rgb.push_back(UBYTE(0x10 + i * 7));
        std::vector<ULONG> block = Block(width, height, 1, rgb, false);
        Object *o = New("Bareimage.kcc", {{KELA_Bareimage_Data, Addr(block.data())}});
        ASSERT_NE(o, nullptr);
        Object *win = Win(Group({o}), {{KELA_Window_Screen, Addr(deep)}}, false);
        ASSERT_TRUE(Open(win));
        const KEL_AreaData *a = KEL_AREADATA(o);
        EXPECT_EQ(ULONG(a->mad_Width - a->mad_SubWidth), width);
        EXPECT_EQ(ULONG(a->mad_Height - a->mad_SubHeight), height);
        const Window *w = SystemWindow(win);
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = deep->RastPort.BitMap;
        const LONG x = w->LeftEdge + a->mad_Left + a->mad_AddLeft, y = w->TopEdge + a->mad_Top + a->mad_AddTop;
        for (ULONG row = 0; row < height; row++)
            for (ULONG col = 0; col < width; col++) {
                const UBYTE *p = &rgb[(row * width + col) * 3];
                const ULONG want = ULONG(p[0]) << 16 | ULONG(p[1]) << 8 | p[2];
                EXPECT_EQ(ULONG(IGraphics->GetPixel(&rp, WORD(x + col), WORD(y + row))) & 0xFFFFFF, want)
                    << "at " << col << "," << row;
            }
        Set(win, {{KELA_Window_Open, FALSE}});
        Do(app_, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
    }
    EXPECT_TRUE(IIntuition->CloseScreen(deep));
}

} // namespace
} // namespace kel::testing
