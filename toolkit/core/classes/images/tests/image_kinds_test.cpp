// The kinds of cached images through the library opened by name: the built-in vector
// symbols, ILBM brushes, pictures read by the datatypes and image classes from ".image"
// modules, each asked for by its description text and drawn with pixels read back.
#include "drawing_fixture.h"
#include "../images/image_cache.h"
#include <graphics/gfx.h>
#include <datatypes/datatypes.h>
#include <interfaces/datatypes.h>
#include <intuition/classes.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <kel/ids/image.h>
#include <kel/ids/services.h>

namespace kel::testing {
namespace {

constexpr LONG kW = 48, kH = 32;
constexpr LONG kUntouched = 9; // the canvas colour no image draws with here

class ImageKindsTest : public ScreenDrawingTest {
protected:
    void SetUp() override {
        ScreenDrawingTest::SetUp();
        if (!ri_) return;
        canvas_ = IGraphics->AllocBitMap(kW, kH, 4, BMF_CLEAR, nullptr);
        IGraphics->InitRastPort(&rp_);
        rp_.BitMap = canvas_;
        ri_->RastPort = &rp_;
        Clear();
    }
    void TearDown() override {
        // Disposing of the test's own cache frees every record it made.
        if (cache_) kel_->KEL_DisposeObject(cache_);
        if (canvas_) IGraphics->FreeBitMap(canvas_);
        ScreenDrawingTest::TearDown();
    }

    // Through a cache of the test's own, made as the library makes its one cache.
    ULONG Image(const char *spec, ULONG flags = 0) {
        if (!cache_) cache_ = kel_->KEL_NewObjectA("Imagespace.kel", nullptr);
        EXPECT_NE(cache_, nullptr);
        return cache_ ? Do(cache_, {KELM_Imagespace_GetImage, Addr(ri_), Addr(spec), flags}) : 0;
    }
    KEL_ImageRecord *Record(ULONG h) {
        EXPECT_TRUE(IsRecordHandle(h)) << std::hex << h;
        return IsRecordHandle(h) ? reinterpret_cast<KEL_ImageRecord *>(h) : nullptr;
    }
    std::vector<LONG> Sizes(ULONG h) {
        KEL_ImageRecord *r = Record(h);
        if (!r) return {};
        return std::vector<LONG>(r->ir_Sizes, r->ir_Sizes + 6);
    }
    void Clear() {
        IGraphics->SetAPen(&rp_, kUntouched);
        IGraphics->FillRastRect(&rp_, 0, 0, kW - 1, kH - 1);
    }
    void Draw(ULONG h, LONG left, LONG top, LONG width, LONG height, ULONG state = 0, LONG x0 = 0, LONG y0 = 0,
              LONG w0 = 0, LONG h0 = 0) {
        kel_->KELP_DrawImage(ri_, h, left, top, width, height, state, x0, y0, w0, h0);
    }
    std::vector<std::vector<LONG>> Box(LONG left, LONG top, LONG width, LONG height) {
        return Pixels(&rp_, left, top, width, height);
    }
    static std::vector<std::vector<LONG>> Solid(LONG pen, LONG width, LONG height) {
        return std::vector<std::vector<LONG>>(size_t(height), std::vector<LONG>(size_t(width), pen));
    }
    LONG DrawPen(int n) const { return ri_->DrawInfo->dri_Pens[n]; }

    // Puts a host file into the toolkit's image directory, KEL:Images, at the given name.
    static void InstallImage(const std::string &from, const std::string &name) {
        const std::filesystem::path to = std::filesystem::path(tavro::testing::TreeRoot()) / "kel/Images" / name;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }
    static void SetUpTestSuite() {
        // Pictures are read by the datatypes, which the library opens as it opens.
        tavro::testing::InstallModule(DATATYPES_LIBRARY_FILE, "Libs/datatypes.library");
        tavro::testing::InstallModule(PICTURE_DATATYPE_FILE, "Libs/datatypes/picture.datatype");
        ScreenDrawingTest::SetUpTestSuite();
        std::filesystem::create_directories(std::filesystem::path(tavro::testing::TreeRoot()) / "kel/Images");
        IDOS->AssignLock("KEL", IDOS->Lock("SYS:kel", SHARED_LOCK));
        // The datatypes keep the picture class loaded after its first object; that first
        // load is made here, outside every test's memory count.
        InstallImage(Brush("texture.png"), "warmup.png");
        dataTypesBase_ = IExec->OpenLibrary("datatypes.library", 39);
        auto *dt = reinterpret_cast<DataTypesIFace *>(IExec->GetInterface(dataTypesBase_, "main", 1, nullptr));
        const TagItem tags[] = {{DTA_GroupID, GID_PICTURE}, {TAG_DONE, 0}};
        if (Object *o = dt ? dt->NewDTObjectA("KEL:Images/warmup.png", tags) : nullptr) dt->DisposeDTObject(o);
        if (dt) IExec->DropInterface(reinterpret_cast<Interface *>(dt));
        // Image class modules stay loaded once opened; so they are opened here first too.
        InstallImage(KEL_RIDGEBAR1_FILE, "Ridge/Scrollbars/ridgebar.image");
        tavro::testing::InstallModule(std::string(KEL_VARIANT_DIR) + "/silent.image", "Libs/silent.image");
        for (const char *module : {"KEL:Images/Ridge/Scrollbars/ridgebar.image", "silent.image"})
            if (Library *lib = IExec->OpenLibrary(module, 0)) IExec->CloseLibrary(lib);
    }
    static void TearDownTestSuite() {
        IExec->CloseLibrary(dataTypesBase_);
        ScreenDrawingTest::TearDownTestSuite();
    }
    static inline Library *dataTypesBase_ = nullptr;
    static std::string Brush(const char *name) { return std::string(KEL_BRUSH_DIR) + "/" + name; }
    std::vector<std::vector<LONG>> Expected(const char *brush, const char *picture);

    BitMap *canvas_ = nullptr;
    RastPort rp_{};
    Object *cache_ = nullptr;
};

std::vector<char> ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}
void WriteFile(const std::string &path, const std::vector<char> &data) {
    std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
}
// Where the data of the first chunk with that ID starts in an IFF FORM.
size_t ChunkData(const std::vector<char> &file, const char *id) {
    for (size_t at = 12; at + 8 <= file.size();) {
        const size_t size = size_t(UBYTE(file[at + 4])) << 24 | size_t(UBYTE(file[at + 5])) << 16 |
                            size_t(UBYTE(file[at + 6])) << 8 | UBYTE(file[at + 7]);
        if (!memcmp(&file[at], id, 4)) return at + 8;
        at += 8 + ((size + 1) & ~size_t(1));
    }
    ADD_FAILURE() << "no " << id;
    return 0;
}

// ---- vector images ----

TEST_F(ImageKindsTest, VectorSpecsPickTheirProgramAndItsSizes) {
    struct Case {
        const char *spec;
        std::vector<LONG> sizes; // min, max, default
    };
    const Case cases[] = {
        {"1:4", {13, 7, 10000, 10000, 13, 7}},  // check mark
        {"1:5", {17, 9, 10000, 10000, 17, 9}},  // radio button
        {"1:99", {7, 4, 10000, 10000, 7, 4}},   // clamped to the last, the tape-down symbol
        {"1:-3", {10, 5, 10000, 10000, 10, 5}}, // clamped to the first, the up arrow
    };
    for (const Case &c : cases) {
        ULONG h = Image(c.spec);
        EXPECT_EQ(Sizes(h), c.sizes) << c.spec;
        if (KEL_ImageRecord *r = Record(h)) {
            EXPECT_EQ(r->ir_Flags & KELIRF_KINDMASK, ULONG(KELIRK_VECTOR)) << c.spec;
            EXPECT_STREQ(r->ir_Name, c.spec + 2);
        }
    }
}

TEST_F(ImageKindsTest, TheCheckMarkHasNoNormalStateAndAMaskedSelectedOne) {
    ULONG h = Image("1:4");
    Draw(h, 2, 3, 13, 7, 0);
    EXPECT_EQ(Box(0, 0, kW, kH), Solid(kUntouched, kW, kH)) << "no normal state: nothing drawn";

    Draw(h, 2, 3, 13, 7, 1);
    const auto box = Box(2, 3, 13, 7);
    int marked = 0;
    for (const auto &row : box)
        for (LONG p : row) {
            EXPECT_TRUE(p == kUntouched || p == DrawPen(2)) << p;
            marked += p == DrawPen(2);
        }
    EXPECT_GT(marked, 10);
    EXPECT_EQ(box[3][0], DrawPen(2)) << "the mark starts at (0,3)";
    EXPECT_EQ(box[0][0], kUntouched) << "the fill with pen 0 leaves the mask clear";
    EXPECT_EQ(box[6][12], kUntouched);
    // Any low state bit selects; the flag bits above them do not.
    Clear();
    Draw(h, 2, 3, 13, 7, 0x04000000);
    EXPECT_EQ(Box(0, 0, kW, kH), Solid(kUntouched, kW, kH));
    Draw(h, 2, 3, 13, 7, 0x00000100);
    EXPECT_EQ(Box(2, 3, 13, 7), box);
}

TEST_F(ImageKindsTest, TheRadioButtonsStatesUseTheirPens) {
    ULONG h = Image("1:5");
    Draw(h, 0, 0, 17, 9, 0);
    Draw(h, 20, 0, 17, 9, 1);
    Draw(h, 0, 12, 34, 18, 1);
    const auto normal = Box(0, 0, 17, 9), selected = Box(20, 0, 17, 9), doubled = Box(0, 12, 34, 18);
    EXPECT_EQ(normal[0][0], kUntouched) << "outside the rounded frame";
    EXPECT_EQ(normal[4][8], DrawPen(7)) << "the normal centre is the background pen";
    EXPECT_EQ(selected[4][8], DrawPen(5)) << "the selected centre is the fill pen";
    EXPECT_EQ(normal[0][8], DrawPen(3)) << "shine on top when normal";
    EXPECT_EQ(selected[0][8], DrawPen(4)) << "shadow on top when selected";
    EXPECT_EQ(doubled[0][0], kUntouched);
    EXPECT_EQ(doubled[9][17], DrawPen(5));
    EXPECT_EQ(doubled[0][17], DrawPen(4));
}

// Coordinates below half the design size keep their distance from the near edge, those
// from half on from the far edge; a size of 1 maps everything to 0.
TEST_F(ImageKindsTest, VectorCoordinatesStretchTheMiddle) {
    struct Case {
        const char *spec;
        LONG width, height;
    };
    // Each program is one rectangle corner to corner, so it covers its whole box at any size
    // only when the far coordinates map to the far edge.
    const Case cases[] = {
        {"1:20", 6, 7},   // tape stop at design size
        {"1:20", 12, 14}, // and doubled
        {"1:19", 10, 14}, // tape pause: x 1 is half of 2, mapped from the far edge
        {"1:20", 1, 1},
        {"1:19", 1, 3},
    };
    for (const Case &c : cases) {
        Clear();
        Draw(Image(c.spec), 3, 2, c.width, c.height, 0);
        EXPECT_EQ(Box(3, 2, c.width, c.height), Solid(DrawPen(4), c.width, c.height))
            << c.spec << " at " << c.width << "x" << c.height;
        EXPECT_EQ(Box(3 + c.width, 2, 1, c.height), Solid(kUntouched, 1, c.height));
    }
    // The up arrow's tip (x 4 and 5 of 10) keeps to the middle at any width.
    Clear();
    Draw(Image("1:0"), 0, 0, 20, 5, 0);
    const auto arrow = Box(0, 0, 20, 5);
    std::vector<LONG> tip;
    for (LONG x = 0; x < 20; x++)
        if (arrow[0][size_t(x)] != kUntouched) tip.push_back(x);
    EXPECT_EQ(tip, (std::vector<LONG>{8, 9, 10, 11})) << "(4,0) maps to 8, (5,0) from the far edge to 19 - 8";
}

TEST_F(ImageKindsTest, FiveSizesAreKeptAndTheOldestIsRenderedAgain) {
    ULONG h = Image("1:6");
    int allocations = 0;
    GfxSpy<BitMap *(GfxIFace *, ULONG, ULONG, ULONG, ULONG, const BitMap *)> spy(
        offsetof(GfxIFace, AllocBitMap), [&](ULONG, ULONG, ULONG, ULONG, const BitMap *) { allocations++; });
    auto drawAt = [&](LONG w) {
        allocations = 0;
        Draw(h, 0, 0, w, 8, 0);
        return allocations;
    };
    EXPECT_GT(drawAt(15), 0);
    EXPECT_EQ(drawAt(15), 0) << "a known size is one blit";
    const auto first = Box(0, 0, 15, 8);
    for (LONG w : {16, 17, 18, 19}) EXPECT_GT(drawAt(w), 0);
    EXPECT_EQ(drawAt(15), 0) << "five sizes are kept";
    EXPECT_GT(drawAt(20), 0) << "a sixth size replaces the oldest";
    EXPECT_GT(drawAt(15), 0) << "so the first is rendered anew";
    EXPECT_EQ(drawAt(20), 0);
    Clear();
    drawAt(15);
    EXPECT_EQ(Box(0, 0, 15, 8), first);
}

// ---- brushes ----

// What a brush file should draw on the canvas: the colour of each pixel of the picture it
// was made from, looked up in the file's colour map, through the toolkit's pen table.
std::vector<std::vector<LONG>> ImageKindsTest::Expected(const char *brush, const char *picture) {
    const std::vector<char> file = ReadFile(Brush(brush)), ppm = ReadFile(Brush(picture));
    const size_t cmap = ChunkData(file, "CMAP");
    std::vector<ULONG> palette;
    for (size_t k = cmap; k + 3 <= cmap + 3 * 16 && k + 3 <= file.size() && memcmp(&file[k], "BODY", 4); k += 3)
        palette.push_back(ULONG(UBYTE(file[k])) << 16 | ULONG(UBYTE(file[k + 1])) << 8 | UBYTE(file[k + 2]));
    // The brush colours' toolkit pens; 9 and 10 are the screen's last two pens.
    const int kTransparent = -100, kPenOf[16] = {kTransparent, 6, 5, 0, 4, 6, 1, 2, 3, -2, -1, 5, 5, 5, 5, 5};
    const LONG colours = 1L << ri_->DrawInfo->dri_Depth;
    int width = 0, height = 0, at = 0;
    sscanf(ppm.data(), "P6 %d %d 255%n", &width, &height, &at);
    std::vector<std::vector<LONG>> out(static_cast<size_t>(height), std::vector<LONG>(static_cast<size_t>(width)));
    const UBYTE *pixel = reinterpret_cast<const UBYTE *>(ppm.data()) + at + 1;
    for (auto &row : out)
        for (LONG &p : row) {
            const ULONG rgb = ULONG(pixel[0]) << 16 | ULONG(pixel[1]) << 8 | pixel[2];
            pixel += 3;
            const size_t index = size_t(std::find(palette.begin(), palette.end(), rgb) - palette.begin());
            EXPECT_LT(index, palette.size());
            const int pen = index < 16 ? kPenOf[index] : 5;
            p = pen == kTransparent ? kUntouched : pen < 0 ? colours + pen : ri_->PenTable[pen];
        }
    return out;
}

TEST_F(ImageKindsTest, ABrushPairDrawsItsSecondFileWhenSelected) {
    InstallImage(Brush("ArrowUp.mf0"), "default_TV4/ArrowUp.mf0");
    InstallImage(Brush("ArrowUp.mf1"), "default_TV4/ArrowUp.mf1");
    ULONG h = Image("3:default_TV4/ArrowUp.mf0");
    KEL_ImageRecord *r = Record(h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ir_Flags & (KELIRF_KINDMASK | KELIRF_FRAME), ULONG(KELIRK_BRUSH | KELIRF_FRAME));
    EXPECT_EQ(Sizes(h), (std::vector<LONG>{12, 7, 12, 7, 12, 7})) << "brushes are never scaled";

    Draw(h, 0, 0, 12, 7, 0);
    Draw(h, 20, 0, 12, 7, 1);
    Draw(h, 0, 10, 12, 7, 0x02000000); // the highest state bit selects too
    Draw(h, 20, 10, 12, 7, 0x04000000); // a flag bit does not
    const auto normal = Box(0, 0, 12, 7), selected = Box(20, 0, 12, 7);
    EXPECT_EQ(normal, Expected("ArrowUp.mf0", "pair.ppm"));
    EXPECT_EQ(selected, Expected("ArrowUp.mf1", "mirrored.ppm"));
    EXPECT_EQ(Box(0, 10, 12, 7), selected);
    EXPECT_EQ(Box(20, 10, 12, 7), normal);
}

TEST_F(ImageKindsTest, ASingleBrushDrawsAlikeInEveryState) {
    InstallImage(Brush("Cycle.mbr"), "default_TV4/Cycle.mbr");
    ULONG h = Image("3:default_TV4/Cycle.mbr");
    KEL_ImageRecord *r = Record(h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ir_Flags & (KELIRF_KINDMASK | KELIRF_FRAME), ULONG(KELIRK_BRUSH));
    EXPECT_EQ(Sizes(h), (std::vector<LONG>{9, 5, 9, 5, 9, 5}));
    Draw(h, 0, 0, 9, 5, 0);
    Draw(h, 10, 0, 9, 5, 1);
    EXPECT_EQ(Box(10, 0, 9, 5), Box(0, 0, 9, 5));
    EXPECT_NE(Box(0, 0, 9, 5), Solid(kUntouched, 9, 5));
}

TEST_F(ImageKindsTest, ABrushWithoutColourZeroIsCopiedWithoutMask) {
    InstallImage(Brush("Full.mbr"), "Full.mbr");
    ULONG h = Image("4:Full.mbr");
    ASSERT_NE(Record(h), nullptr);
    GfxSpy<void(GfxIFace *, const BitMap *, WORD, WORD, RastPort *, WORD, WORD, WORD, WORD, UBYTE, const UBYTE *)>
        masked(offsetof(GfxIFace, BlitMaskedToRastPort));
    Draw(h, 1, 1, 8, 4, 0);
    EXPECT_EQ(masked.calls, 0);
    EXPECT_EQ(Box(1, 1, 8, 4), Solid(ri_->PenTable[KELPEN_FILL], 8, 4)) << "colour 1 is the fill pen";
}

TEST_F(ImageKindsTest, BrokenBrushesAndBrokenPairsAreNotBrushes) {
    const std::vector<char> packed = ReadFile(Brush("ArrowUp.mf0"));
    ASSERT_FALSE(packed.empty());
    const size_t bmhd = ChunkData(packed, "BMHD"), body = ChunkData(packed, "BODY");
    ASSERT_EQ(packed[bmhd + 10], 1) << "netpbm wrote a byte-run brush";
    const std::string dir = tavro::testing::TreeRoot() + "/kel/Images/";
    auto badCompression = packed;
    badCompression[bmhd + 10] = 2;
    WriteFile(dir + "compression.mbr", badCompression);
    auto overflow = packed;
    overflow[body] = 0x7f; // a literal of 128 bytes in a row of 2
    WriteFile(dir + "overflow.mbr", overflow);
    auto truncated = packed;
    truncated.resize(body + 3);
    WriteFile(dir + "truncated.mbr", truncated);
    InstallImage(Brush("ArrowUp.mf0"), "lonely.mf0"); // its selected file is missing
    InstallImage(Brush("ArrowUp.mf0"), "odd.mb0");
    InstallImage(Brush("Cycle.mbr"), "odd.mb1"); // of another size
    for (const char *spec : {"3:compression.mbr", "3:overflow.mbr", "3:truncated.mbr", "3:lonely.mf0", "3:odd.mb0",
                             "3:missing.mbr"}) {
        ULONG h = Image(spec);
        EXPECT_FALSE(IsRecordHandle(h) && (reinterpret_cast<KEL_ImageRecord *>(h)->ir_Flags & KELIRF_KINDMASK) ==
                                              KELIRK_BRUSH)
            << spec;
    }
}

// ---- pictures ----

TEST_F(ImageKindsTest, TexturedNeighboursShowOneSeamlessPattern) {
    InstallImage(Brush("texture.png"), "default_TV4/smallerw.png");
    ULONG h = Image("5:KEL:Images/default_TV4/smallerw.png");
    KEL_ImageRecord *r = Record(h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ir_Flags & KELIRF_KINDMASK, ULONG(KELIRK_PICTURE));
    EXPECT_EQ(Sizes(h), (std::vector<LONG>{0, 0, 10000, 10000, 7, 5}));
    EXPECT_EQ(kel_->KELP_GetImageAttr(h, 10, ri_), 0u) << "a texture";
    EXPECT_EQ(kel_->KELP_GetImageAttr(h, 13, ri_), 1u);

    // One area 30 x 20 drawn whole, and again as four boxes each given its own place.
    Draw(h, 0, 0, 30, 20, 0, 0, 0, 30, 20);
    const auto whole = Box(0, 0, 30, 20);
    EXPECT_NE(whole[0][0], whole[0][7 - 1]) << "the texture has more than one colour";
    EXPECT_EQ(whole[0][0], whole[0][7]) << "tiles repeat every picture width";
    EXPECT_EQ(whole[0][0], whole[5][0]);
    Clear();
    for (LONG y : {0L, 9L})
        for (LONG x : {0L, 13L}) Draw(h, x, y, x ? 17 : 13, y ? 11 : 9, 0, x, y, 30, 20);
    EXPECT_EQ(Box(0, 0, 30, 20), whole);
    // The top state bit tiles from the box itself instead.
    Clear();
    Draw(h, 3, 2, 7, 5, 0x80000000, 0, 0, 30, 20);
    Draw(h, 13, 2, 7, 5, 0, 0, 0, 30, 20);
    std::vector<std::vector<LONG>> firstTile(whole.begin(), whole.begin() + 5), atOwnPlace;
    for (auto &row : firstTile) row.resize(7);
    for (LONG y = 2; y < 7; y++) atOwnPlace.emplace_back(whole[size_t(y)].begin() + 3, whole[size_t(y)].begin() + 10);
    EXPECT_EQ(Box(3, 2, 7, 5), atOwnPlace) << "the box's own place in the pattern";
    EXPECT_EQ(Box(13, 2, 7, 5), firstTile) << "offsets 0: the box starts with the picture's first pixel";
    EXPECT_NE(atOwnPlace, firstTile);
}

TEST_F(ImageKindsTest, TwoHalvesPicturesShowOneHalfPerState) {
    InstallImage(Brush("halves.png"), "button.mim");
    ULONG h = Image("5:KEL:Images/button.mim");
    ASSERT_NE(Record(h), nullptr);
    EXPECT_EQ(Sizes(h), (std::vector<LONG>{20, 6, 10000, 10000, 20, 6}));
    EXPECT_EQ(kel_->KELP_GetImageAttr(h, 10, ri_), 2u);
    Draw(h, 0, 0, 20, 6, 0);
    Draw(h, 24, 0, 20, 6, 1);
    const auto normal = Box(0, 0, 20, 6), selected = Box(24, 0, 20, 6);
    EXPECT_EQ(normal, Solid(normal[0][0], 20, 6));
    EXPECT_EQ(selected, Solid(selected[0][0], 20, 6));
    EXPECT_NE(normal[0][0], selected[0][0]);
    // A larger box centres the picture at its own size.
    Clear();
    Draw(h, 0, 10, 30, 10, 1);
    EXPECT_EQ(Box(5, 12, 20, 6), selected);
    EXPECT_EQ(Box(0, 10, 5, 10), Solid(kUntouched, 5, 10));
    EXPECT_EQ(Box(0, 10, 30, 2), Solid(kUntouched, 30, 2));
}

TEST_F(ImageKindsTest, FixedPicturesAndMissingOnes) {
    InstallImage(Brush("texture.png"), "sign.mi1");
    ULONG h = Image("4:sign.mi1");
    KEL_ImageRecord *r = Record(h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ir_Flags & KELIRF_KINDMASK, ULONG(KELIRK_PICTURE)) << "found under KEL:Images";
    EXPECT_EQ(Sizes(h), (std::vector<LONG>{7, 5, 7, 5, 7, 5}));
    EXPECT_EQ(kel_->KELP_GetImageAttr(h, 10, ri_), 1u);
    InstallImage(Brush("texture.png"), "edge_frame.png");
    KEL_ImageRecord *frame = Record(Image("5:edge_frame.png"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->ir_Flags & KELIRF_FRAME);
    EXPECT_FALSE(r->ir_Flags & KELIRF_FRAME);
    // Nothing to load: the cache answers with its fallback instead of a picture.
    EXPECT_FALSE(IsRecordHandle(Image("5:KEL:Images/none.png")));
    EXPECT_FALSE(IsRecordHandle(Image("5:none.png")));
}

// Pictures with alpha are blended from their ARGB pixels on deep screens and copied from
// their bitmap on screens of pens.
TEST_F(ImageKindsTest, AlphaPicturesAreBlendedOnlyOnDeepScreens) {
    InstallImage(Brush("alpha.png"), "alpha.png");
    KEL_ImageRecord *planar = Record(Image("5:alpha.png"));
    ASSERT_NE(planar, nullptr);
    EXPECT_TRUE(planar->ir_Flags & KELIRF_ALPHA);
    EXPECT_NE(kel_->KELP_GetImageAttr(Addr(planar), 9, ri_), 0u) << "drawn from its bitmap";
    EXPECT_EQ(kel_->KELP_GetImageAttr(Addr(planar), 14, ri_), 1u);

    Screen *deep = OpenScreen(24, 64, 32);
    ASSERT_NE(deep, nullptr);
    KEL_RenderInfo *deepRi = kel_->KELP_GetRenderInfo(deep, nullptr);
    ASSERT_NE(deepRi, nullptr);
    deepRi->RastPort = &deep->RastPort;
    const ULONG h = Do(cache_, {KELM_Imagespace_GetImage, Addr(deepRi), Addr("5:alpha.png"), 0});
    KEL_ImageRecord *argb = Record(h);
    if (argb) {
        EXPECT_NE(argb, planar) << "one record per screen";
        EXPECT_EQ(kel_->KELP_GetImageAttr(h, 9, deepRi), 0u) << "no bitmap: ARGB pixels";
        kel_->KELP_DrawImage(deepRi, 0x800000ff, 0, 0, 4, 2, 0, 0, 0, 0, 0);
        kel_->KELP_DrawImage(deepRi, h, 0, 0, 4, 2, 0, 0, 0, 0, 0);
        EXPECT_EQ(Pixels(&deep->RastPort, 0, 0, 4, 2),
                  (std::vector<std::vector<LONG>>(2, {0xff0000, 0xff0000, 0x0000ff, 0x0000ff})));
    }
    deepRi->RastPort = nullptr;
    kel_->KEL_DisposeObject(cache_); // its records before their render info and screen
    cache_ = nullptr;
    kel_->KELP_FreeRenderInfo(deepRi);
}

// ---- image classes ----

TEST_F(ImageKindsTest, ImageClassModulesGiveTheirSizesAndDrawInTheirState) {
    // The scroll-bar look is found under KEL:Images, the silent class by its name alone
    // (both installed with the suite).
    ULONG horizontal = Image("3:Ridge/Scrollbars/ridgebar.image", kSpecFlagHorizontal);
    KEL_ImageRecord *r = Record(horizontal);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ir_Flags & KELIRF_KINDMASK, ULONG(KELIRK_IMAGECLASS));
    EXPECT_EQ(Sizes(horizontal), (std::vector<LONG>{4, 8, 10000, 10000, 30, 8}));
    EXPECT_EQ(Sizes(Image("4:Ridge/Scrollbars/ridgebar.image")), (std::vector<LONG>{8, 4, 10000, 10000, 8, 30}));
    EXPECT_EQ(Sizes(Image("3:silent.image")), (std::vector<LONG>{0, 0, 10000, 10000, 8, 8}))
        << "a class that does not answer the query";
    EXPECT_FALSE(IsRecordHandle(Image("3:Ridge/none.image")));

    // Drawn at the box's size in the low state bits (1: pressed), with the pens of the
    // render info the size query brought: a face inside a bevel, light on the top and
    // left (dark when pressed) and dark on the bottom and right.
    Draw(horizontal, 2, 1, 20, 5, 0);
    Draw(horizontal, 2, 10, 20, 5, 0x84000001);
    auto bevel = [&](bool pressed) {
        const LONG shine = ri_->Pens[KELPEN_SHINE] & 0xff, face = ri_->Pens[KELPEN_BACKGROUND] & 0xff,
                   shadow = ri_->Pens[KELPEN_SHADOW] & 0xff;
        auto rows = Solid(face, 20, 5);
        for (LONG x = 0; x < 20; x++) rows[0][x] = pressed ? shadow : shine, rows[4][x] = shadow;
        for (LONG y = 0; y < 5; y++) rows[y][0] = pressed ? shadow : shine, rows[y][19] = shadow;
        rows[4][0] = shadow;
        return rows;
    };
    EXPECT_EQ(Box(2, 1, 20, 5), bevel(false));
    EXPECT_EQ(Box(2, 10, 20, 5), bevel(true));
    EXPECT_EQ(Box(22, 1, 1, 20), Solid(kUntouched, 1, 20));
}

} // namespace
} // namespace kel::testing
