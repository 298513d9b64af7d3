// Pixmap.kel opened by name from the system tree: pictures netpbm made (PNG and ILBM, with
// and without alpha) read through the datatypes and shown in windows on 8-bit and 24-bit
// screens, compared with netpbm's own reading; the compressions decoded (byte-run, bzip2
// from bz2.library) and refused; the placement offsets; a damaged plug-in file refused.
#include "window_fixture.h"
#include <pnm_file.h>
#include <datatypes/datatypes.h>
#include <datatypes/pictureclass.h>
#include <intuition/gadgetclass.h>
#include <interfaces/bz2.h>
#include <interfaces/datatypes.h>
#include <libraries/bz2.h>
#include <kel/ids/widgets.h>
#include <tavro/host.h>
#include <cmath>
#include <cstdlib>

namespace kel::testing {
namespace {

using tavro::testing::PnmPicture;
using tavro::testing::ReadPnm;

std::string Fixture(const std::string &name) { return std::string(PICTURE_DIR) + "/" + name; }

ULONG Blend(ULONG over, ULONG under, ULONG a) {
    ULONG out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const ULONG s = (over >> shift) & 0xFF, d = (under >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

ULONG Distance(ULONG a, ULONG b) {
    ULONG sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const LONG d = LONG((a >> shift) & 0xFF) - LONG((b >> shift) & 0xFF);
        sum += ULONG(d * d);
    }
    return sum;
}

// The built-in palette, from its rule: red and green in eight levels, blue in four.
ULONG DefaultEntry(ULONG i) {
    auto level7 = [](ULONG l) { return ULONG(l * 255.0 / 7 + 0.5); };
    return (level7(i >> 5) << 16) | (level7((i >> 2) & 7) << 8) | ((i & 3) * 0x55);
}
ULONG NearestDefault(ULONG rgb) {
    ULONG best = 0;
    for (ULONG i = 1; i < 256; i++)
        if (Distance(DefaultEntry(i), rgb) < Distance(DefaultEntry(best), rgb)) best = i;
    return DefaultEntry(best);
}

class PixmapTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(DATATYPES_LIBRARY_FILE, "Libs/datatypes.library");
        tavro::testing::InstallModule(PICTURE_DATATYPE_FILE, "Libs/datatypes/picture.datatype");
        tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
        tavro::testing::InstallModule(KEL_PIXMAP_FILE, "Libs/kel/Pixmap.kel");
        // The datatypes and bz2.library stay loaded once opened; that first load is made
        // here, outside every test's memory count.
        for (const char *name : {"datatypes.library", "datatypes/picture.datatype", "bz2.library"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
    }
    void SetUp() override {
        WindowTest::SetUp();
        dtBase_ = IExec->OpenLibrary("datatypes.library", 39);
        ASSERT_NE(dtBase_, nullptr);
        dt_ = reinterpret_cast<DataTypesIFace *>(IExec->GetInterface(dtBase_, "main", 1, nullptr));
        bzBase_ = IExec->OpenLibrary(BZ2LIBNAME, BZ2LIBVERSION);
        ASSERT_NE(bzBase_, nullptr);
        bz_ = reinterpret_cast<BZ2IFace *>(IExec->GetInterface(bzBase_, "main", 1, nullptr));
    }
    void TearDown() override {
        IExec->DropInterface(reinterpret_cast<Interface *>(bz_));
        IExec->CloseLibrary(bzBase_);
        IExec->DropInterface(reinterpret_cast<Interface *>(dt_));
        IExec->CloseLibrary(dtBase_);
        if (deep_) {
            EXPECT_TRUE(IIntuition->CloseScreen(deep_)) << "a window was left open on the deep screen";
        }
        WindowTest::TearDown();
    }

    // A picture file read through the datatypes as ARGB words (bytes A, R, G, B); an
    // ILBM's mask plane gives the alpha: 255 where it is set, else 0.
    std::vector<UBYTE> ReadThroughDatatypes(const std::string &file, ULONG *width, ULONG *height) {
        tavro::testing::InstallModule(Fixture(file), "pictures/" + file);
        const std::string path = "SYS:pictures/" + file;
        const TagItem tags[] = {{DTA_GroupID, GID_PICTURE}, {TAG_DONE, 0}};
        Object *o = dt_->NewDTObjectA(path.c_str(), tags);
        EXPECT_NE(o, nullptr) << file;
        if (!o) return {};
        BitMapHeader *bmhd = nullptr;
        dt_->GetDTAttrs(o, PDTA_BitMapHeader, &bmhd, TAG_DONE);
        *width = bmhd->bmh_Width;
        *height = bmhd->bmh_Height;
        std::vector<UBYTE> argb(size_t(*width) * *height * 4);
        pdtBlitPixelArray read{PDTM_READPIXELARRAY, argb.data(), PBPAFMT_ARGB, *width * 4, 0, 0, *width, *height};
        EXPECT_EQ(dt_->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&read)), 1UL);
        if (bmhd->bmh_Masking == mskHasMask) {
            gpLayout layout{DTM_PROCLAYOUT, nullptr, TRUE};
            dt_->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&layout));
            UBYTE *mask = nullptr;
            BitMap *bm = nullptr;
            dt_->GetDTAttrs(o, PDTA_MaskPlane, &mask, PDTA_BitMap, &bm, TAG_DONE);
            EXPECT_NE(mask, nullptr);
            for (ULONG y = 0; mask && y < *height; y++)
                for (ULONG x = 0; x < *width; x++)
                    argb[(y * *width + x) * 4] = ((mask[y * bm->BytesPerRow + x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
        }
        dt_->DisposeDTObject(o);
        return argb;
    }

    Screen *DeepScreen() {
        if (!deep_)
            deep_ = IIntuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 24, SA_Title,
                                               Addr("Deep"), TAG_END);
        EXPECT_NE(deep_, nullptr);
        return deep_;
    }
    // The colour of a screen pixel, on any depth.
    static ULONG Colour(Screen *s, LONG x, LONG y) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = s->RastPort.BitMap;
        const LONG v = IGraphics->GetPixel(&rp, WORD(x), WORD(y));
        if (IGraphics->GetBitMapAttr(s->RastPort.BitMap, BMA_DEPTH) > 8) return ULONG(v) & 0xFFFFFF;
        return PenColour(s, ULONG(v));
    }
    static ULONG PenColour(Screen *s, ULONG pen) {
        ULONG rgb[3];
        IGraphics->GetRGB32(s->ViewPort.ColorMap, pen, 1, rgb);
        return ((rgb[0] >> 24) << 16) | ((rgb[1] >> 24) << 8) | (rgb[2] >> 24);
    }
    // The nearest colour the screen's colour map holds.
    static ULONG NearestOnScreen(Screen *s, ULONG rgb) {
        ULONG best = PenColour(s, 0);
        for (ULONG pen = 1; pen < 256; pen++)
            if (Distance(PenColour(s, pen), rgb) < Distance(best, rgb)) best = PenColour(s, pen);
        return best;
    }

    // A window on the screen (the test screen when null) showing one Pixmap of these tags
    // in a box 4 pixels wider than the picture, on a flat background.
    Object *Show(Screen *screen, std::vector<TagItem> tags, LONG width, LONG height) {
        tags.insert(tags.end(), {{KELA_Area_FixWidth, ULONG(width + 4)},
                                 {KELA_Area_FixHeight, ULONG(height)},
                                 {KELA_Area_Background, Addr("2:r30303030,60606060,90909090")}});
        pixmap_ = New("Pixmap.kel", tags);
        EXPECT_NE(pixmap_, nullptr);
        if (!pixmap_) return nullptr;
        std::vector<TagItem> winTags = {{KELA_Window_LeftEdge, 8}, {KELA_Window_TopEdge, 12}};
        if (screen) winTags.push_back({KELA_Window_Screen, Addr(screen)});
        Object *win = Win(Group({pixmap_}), winTags, screen == nullptr);
        EXPECT_TRUE(Open(win));
        return win;
    }
    // A window of Show closed and gone with its contents.
    void Drop(Object *win) {
        Set(win, {{KELA_Window_Open, FALSE}});
        Do(app_, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
    }
    // Where the picture starts on the screen.
    static std::pair<LONG, LONG> Origin(Object *win, Object *o) {
        const Window *w = SystemWindow(win);
        const KEL_AreaData *a = KEL_AREADATA(o);
        return {w->LeftEdge + a->mad_Left + a->mad_AddLeft, w->TopEdge + a->mad_Top + a->mad_AddTop};
    }

    std::vector<UBYTE> Compress(const std::vector<UBYTE> &raw) {
        std::vector<UBYTE> out(raw.size() + raw.size() / 100 + 600);
        ULONG length = ULONG(out.size());
        EXPECT_EQ(bz_->BZ2_bzBuffToBuffCompress(reinterpret_cast<char *>(out.data()), &length,
                                                reinterpret_cast<char *>(const_cast<UBYTE *>(raw.data())),
                                                ULONG(raw.size()), 9, 0, 0),
                  BZ_OK);
        out.resize(length);
        return out;
    }

    Library *dtBase_ = nullptr;
    DataTypesIFace *dt_ = nullptr;
    Library *bzBase_ = nullptr;
    BZ2IFace *bz_ = nullptr;
    Screen *deep_ = nullptr;
    Object *pixmap_ = nullptr;
};

// Each picture as netpbm reads it: on the deep screen every pixel is the picture's colour
// blended by its alpha over the background; on the 8-bit screen it is the screen's nearest
// colour to the built-in palette's entry for it, or the background where alpha is below 1/2.
TEST_F(PixmapTest, PicturesShowAsNetpbmReadsThem) {
    struct Case {
        const char *file, *alpha; // netpbm's alpha (PNG) or mask (ILBM; black: shown)
        bool isMask;
    };
    const Case kPictures[] = {{"rgb.png", nullptr, false},
                              {"alpha.png", "alpha.alpha.pnm", false},
                              {"planes.ilbm", nullptr, false},
                              {"masked.ilbm", "masked.mask.pnm", true}};
    for (bool deep : {false, true}) {
        for (const Case &c : kPictures) {
            SCOPED_TRACE(std::string(c.file) + (deep ? " on 24 bits" : " on 8 bits"));
            const std::string stem = std::string(c.file).substr(0, std::string(c.file).find('.'));
            const PnmPicture ref = ReadPnm(Fixture(stem + ".ref.pnm"));
            const PnmPicture alpha = c.alpha ? ReadPnm(Fixture(c.alpha)) : PnmPicture{};
            ASSERT_GT(ref.width, 0UL);
            ULONG width = 0, height = 0;
            std::vector<UBYTE> argb = ReadThroughDatatypes(c.file, &width, &height);
            ASSERT_EQ(width, ref.width);
            ASSERT_EQ(height, ref.height);
            Screen *screen = deep ? DeepScreen() : screen_;
            Object *win = Show(deep ? screen : nullptr,
                               {{KELA_Pixmap_Width, width}, {KELA_Pixmap_Height, height},
                                {KELA_Pixmap_Format, KELV_Pixmap_Format_ARGB32}, {KELA_Pixmap_Data, Addr(argb.data())}},
                               LONG(width), LONG(height));
            ASSERT_NE(win, nullptr);
            const auto [x0, y0] = Origin(win, pixmap_);
            const ULONG background = Colour(screen, x0 + LONG(width) + 2, y0);
            int wrong = 0;
            for (ULONG y = 0; y < height && wrong < 5; y++)
                for (ULONG x = 0; x < width && wrong < 5; x++) {
                    const size_t k = size_t(y) * width + x;
                    ULONG a = 255;
                    if (c.alpha) a = c.isMask ? (alpha.samples[k] == 0 ? 255 : 0) : alpha.samples[k];
                    const ULONG got = Colour(screen, x0 + LONG(x), y0 + LONG(y));
                    bool right;
                    ULONG expected;
                    if (deep) {
                        expected = Blend(ref.Rgb(k), background, a);
                        right = got == expected;
                    } else if (a < 0x80) {
                        expected = background;
                        right = got == expected;
                    } else {
                        expected = NearestDefault(ref.Rgb(k));
                        right = Distance(got, expected) == Distance(NearestOnScreen(screen, expected), expected);
                    }
                    if (!right) {
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " for " << expected;
                        wrong++;
                    }
                }
            Drop(win);
        }
    }
}

// What the picture data decode to, read back through KELA_Pixmap_UncompressedData, with
// the set's answer when the data change.
TEST_F(PixmapTest, DataDecodeByTheirCompression) {
    // 16 x 2 pen indexes: a run of sixteen 5s, then sixteen literals 0..15.
    std::vector<UBYTE> runThenLiterals = {0x8E, 0x05, 0x0F};
    std::vector<UBYTE> pens(16, 5);
    for (UBYTE k = 0; k < 16; k++) {
        runThenLiterals.push_back(k);
        pens.push_back(k);
    }
    std::vector<UBYTE> argb(4 * 3 * 2);
    for (size_t k = 0; k < argb.size(); k++) argb[k] = UBYTE(k * 7 + 1);
    const std::vector<UBYTE> packed = Compress(argb);
    const std::vector<UBYTE> shortPacked = Compress(std::vector<UBYTE>(argb.begin(), argb.end() - 1));
    const std::vector<UBYTE> cutRun = {0x85, 0x09, 0x03, 1, 2};       // a literal run the stream cuts short
    const std::vector<UBYTE> longRun = {0xFF, 0x07, 0x7F, 1, 2, 3};   // more than the picture holds
    struct Case {
        const char *what;
        LONG width, height;
        ULONG format, compression;
        const std::vector<UBYTE> *data;
        ULONG size;
        std::vector<UBYTE> expected; // empty: no decoded pixels
    };
    std::vector<UBYTE> cut(16 * 2, 0);
    for (int k = 0; k < 7; k++) cut[k] = 9;
    cut[7] = 1;
    cut[8] = 2;
    const Case kCases[] = {
        {"byte-run", 16, 2, KELV_Pixmap_Format_CLUT, KELV_Pixmap_Compression_RLE, &runThenLiterals,
         ULONG(runThenLiterals.size()), pens},
        {"byte-run cut short", 16, 2, KELV_Pixmap_Format_CLUT, KELV_Pixmap_Compression_RLE, &cutRun, ULONG(cutRun.size()), cut},
        {"byte-run past the picture", 4, 2, KELV_Pixmap_Format_CLUT, KELV_Pixmap_Compression_RLE, &longRun,
         ULONG(longRun.size()), std::vector<UBYTE>(8, 7)},
        {"compressed size 0: raw", 16, 2, KELV_Pixmap_Format_CLUT, KELV_Pixmap_Compression_RLE, &pens, 0, pens},
        {"bzip2", 3, 2, KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_BZip2, &packed, ULONG(packed.size()), argb},
        {"bzip2 one byte short", 3, 2, KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_BZip2, &shortPacked,
         ULONG(shortPacked.size()), {}},
        {"bzip2 cut", 3, 2, KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_BZip2, &packed, ULONG(packed.size() / 2), {}},
        {"unknown compression", 3, 2, KELV_Pixmap_Format_ARGB32, 7, &packed, ULONG(packed.size()), {}},
        {"bzip2 of no size", 0, 2, KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_BZip2, &packed, ULONG(packed.size()), {}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<TagItem> tags = {{KELA_Pixmap_Width, ULONG(c.width)},       {KELA_Pixmap_Height, ULONG(c.height)},
                                           {KELA_Pixmap_Format, c.format},            {KELA_Pixmap_Compression, c.compression},
                                           {KELA_Pixmap_CompressedSize, c.size},      {KELA_Pixmap_Data, Addr(c.data->data())}};
        Object *o = New("Pixmap.kel", tags);
        ASSERT_NE(o, nullptr);
        const auto *pixels = reinterpret_cast<const UBYTE *>(Get(o, KELA_Pixmap_UncompressedData));
        if (c.expected.empty()) {
            EXPECT_EQ(pixels, nullptr);
        } else {
            ASSERT_NE(pixels, nullptr);
            EXPECT_EQ(std::vector<UBYTE>(pixels, pixels + c.expected.size()), c.expected);
        }
        // The same data given by a set: refused when they cannot be decoded.
        Object *later = New("Pixmap.kel", {tags.begin(), tags.end() - 1});
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(Do(later, {OM_SET, Addr(std::vector<TagItem>{tags.back(), {TAG_DONE, 0}}.data()), 0}),
                  c.expected.empty() ? 0u : 1u);
        Dispose(later);
        Dispose(o);
    }
}

// A picture that cannot be decoded shows the two diagonals of its box in pen 5; one with
// alpha 0x80 shows on the 8-bit screen, one with 0x7F does not.
TEST_F(PixmapTest, UndecodablePicturesShowDiagonalsAndHalfAlphaIsTheLimit) {
    const std::vector<UBYTE> junk = {'B', 'Z', 'h', '9', 1, 2, 3};
    Object *win = Show(nullptr,
                       {{KELA_Pixmap_Width, 12}, {KELA_Pixmap_Height, 12}, {KELA_Pixmap_Compression, KELV_Pixmap_Compression_BZip2},
                        {KELA_Pixmap_CompressedSize, ULONG(junk.size())}, {KELA_Pixmap_Data, Addr(junk.data())}},
                       12, 12);
    ASSERT_NE(win, nullptr);
    auto [x0, y0] = Origin(win, pixmap_);
    const KEL_AreaData *a = KEL_AREADATA(pixmap_);
    const LONG w = a->mad_Width - a->mad_SubWidth, h = a->mad_Height - a->mad_SubHeight;
    const ULONG pen5 = PenColour(screen_, reinterpret_cast<KEL_RenderInfo *>(a->mad_RenderInfo)->Pens[5]);
    // Each row holds the two lines' pixels, each within a pixel of where the diagonals pass,
    // and nothing else; the corners are on them.
    for (LONG y = 0; y < h; y++) {
        SCOPED_TRACE(y);
        const double down = double(y) * (w - 1) / (h - 1), up = (w - 1) - down;
        int marked = 0;
        for (LONG x = 0; x < w; x++) {
            const ULONG c = Colour(screen_, x0 + x, y0 + y);
            if (c != pen5) continue;
            marked++;
            EXPECT_TRUE(std::abs(x - down) <= 1.0 || std::abs(x - up) <= 1.0) << x;
        }
        EXPECT_GE(marked, 2);
    }
    for (const auto &[cx, cy] : {std::pair{0L, 0L}, {w - 1, 0L}, {0L, h - 1}, {w - 1, h - 1}})
        EXPECT_EQ(Colour(screen_, x0 + cx, y0 + cy), pen5);
    EXPECT_NE(Colour(screen_, x0 + w / 2, y0), pen5) << "between the lines";
    Drop(win);

    const UBYTE pixels[] = {0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF};
    win = Show(nullptr, {{KELA_Pixmap_Width, 2}, {KELA_Pixmap_Height, 1}, {KELA_Pixmap_Data, Addr(pixels)}}, 2, 1);
    ASSERT_NE(win, nullptr);
    std::tie(x0, y0) = Origin(win, pixmap_);
    const ULONG background = Colour(screen_, x0 + 4, y0);
    EXPECT_EQ(Colour(screen_, x0, y0), NearestOnScreen(screen_, 0xFFFFFF));
    EXPECT_EQ(Colour(screen_, x0 + 1, y0), background);
    Drop(win);
}

// Laid out by its owner (a floating picture, as owners draw their private ones), a
// negative left or top offset counts from the parent's right or bottom edge (-1: the
// edges meet) and a positive one moves the picture on; 0 leaves the place given.
TEST_F(PixmapTest, OffsetsPlaceThePictureAgainstItsParent) {
    const UBYTE pixels[4 * 4] = {};
    struct Case {
        LONG left, top;
    };
    for (const Case c : {Case{0, 0}, Case{3, 2}, Case{-1, -1}}) {
        SCOPED_TRACE(c.left);
        Object *o = New("Pixmap.kel", {{KELA_Area_LeftEdge, ULONG(c.left)}, {KELA_Area_TopEdge, ULONG(c.top)},
                                       {KELA_Pixmap_Width, 2}, {KELA_Pixmap_Height, 2}, {KELA_Pixmap_Data, Addr(pixels)},
                                       {KELA_Area_KeepFill, TRUE}});
        ASSERT_NE(o, nullptr);
        Object *wide = Area({{kAreaMinWidth, 60}, {kAreaMaxWidth, 60}, {kAreaMinHeight, 30}, {kAreaMaxHeight, 30}});
        Object *group = Group({o, wide}, false);
        Object *win = Win(group);
        ASSERT_TRUE(Open(win));
        ASSERT_TRUE(kel_->KEL_LayoutObj(o, 10, 5, 2, 2, 0));
        const KEL_AreaData *p = KEL_AREADATA(group), *a = KEL_AREADATA(o);
        EXPECT_EQ(a->mad_Width, 2);
        if (c.left < 0) {
            EXPECT_EQ(a->mad_Left, p->mad_Left + p->mad_Width - 2);
            EXPECT_EQ(a->mad_Top, p->mad_Top + p->mad_Height - 2);
        } else {
            EXPECT_EQ(a->mad_Left, 10 + c.left);
            EXPECT_EQ(a->mad_Top, 5 + c.top);
        }
        Drop(win);
    }
}

// A damaged Pixmap.kel is refused with the loader's message, and no object is made.
TEST_F(PixmapTest, ADamagedPluginFileIsRefused) {
    tavro::testing::InstallModule(std::string(DAMAGED_PIXMAP_DIR) + "/cut-Pixmap.kel", "Libs/kel/Pixmap.kel");
    tavro::DebugCapture(true);
    tavro::DebugTake();
    EXPECT_EQ(kel_->KEL_NewObject("Pixmap.kel", TAG_DONE), nullptr);
    EXPECT_NE(tavro::DebugTake().find("is refused"), std::string::npos);
    tavro::DebugCapture(false);
    tavro::testing::InstallModule(KEL_PIXMAP_FILE, "Libs/kel/Pixmap.kel");
    Object *o = kel_->KEL_NewObject("Pixmap.kel", TAG_DONE);
    EXPECT_NE(o, nullptr) << "the sound file opens again";
    if (o) kel_->KEL_DisposeObject(o);
}

} // namespace
} // namespace kel::testing
