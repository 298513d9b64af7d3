// datatypes.library opened by name: pictures netpbm made (PNG and ILBM) read through the
// picture class and compared pixel by pixel with netpbm's own reading, drawn into a
// bitmap and into a window and read back; damaged files refused; text objects' lines, and
// the asynchronous layout with the notice it ends with.
#include <intuition_fixture.h>
#include <opened_library.h>
#include <proto/datatypes.h>
#include <proto/dos.h>
#include <tavro/clipboard_host.h>
#include <devices/clipboard.h>
#include <datatypes/pictureclass.h>
#include <datatypes/textclass.h>
#include <dos/dos.h>
#include <graphics/blit.h>
#include <graphics/view.h>
#include <interfaces/dtclass.h>
#include <intuition/gadgetclass.h>
#include <intuition/icclass.h>
#include <tavro/png.h>
#include <tavro/tagwalk.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

// Drives the picture and text classes as a program would: files are written to RAM:, objects are
// made from them through IDataTypes, and what comes back is compared with reference files that sit
// beside the fixtures on the host. The fixture fills IDOS and IDataTypes in SetUp, and the helpers
// depend on both. Pixels pass through ReadArgb, BitMapArgb or PenRgb, which bring them to one
// colour layout that RgbOf's values can be compared with. Where screens are used, objects go
// first, then windows, then the screen, so that the last close also shows whether something was
// left behind.
struct DOSIFace *IDOS = nullptr;
struct DataTypesIFace *IDataTypes = nullptr;

namespace {

using Bytes = std::vector<UBYTE>;
using tavro::testing::OpenedLibrary;

// A file that does not exist gives an empty vector and no error. The tests use this for the
// optional .alpha.pnm and .mask.pnm files: ReadPnm turns the empty vector into a picture of width
// 0, which means there is no such reference.
Bytes HostFile(const std::string &name) {
    std::ifstream f(std::string(PICTURE_DIR) + "/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A netpbm picture (P5 or P6, any maxval) as 8-bit samples: 1 or 3 per pixel.
struct Pnm {
    // Width 0 stands for a picture that was not read, and callers test it before they use the
    // samples.
    ULONG width = 0, height = 0, channels = 0;
    // Row by row from the top, the channels of a pixel side by side, so pixel i of a colour
    // picture starts at 3 * i.
    std::vector<ULONG> samples;
};

// Besides P5 and P6 this reads P4 bitmaps, which the masks use. The header has to be free of #
// comments: number() skips white space alone, so at a # it would return 0 and stay where it is.
Pnm ReadPnm(const std::string &name) {
    const Bytes b = HostFile(name);
    Pnm p;
    size_t at = 2;
    auto number = [&]() {
        while (at < b.size() && (b[at] == ' ' || b[at] == '\n' || b[at] == '\r' || b[at] == '\t')) at++;
        ULONG v = 0;
        while (at < b.size() && b[at] >= '0' && b[at] <= '9') v = v * 10 + (b[at++] - '0');
        return v;
    };
    // Runs after number() is defined but before its first call, so a missing or foreign file comes
    // back with width 0 and no samples.
    if (b.size() < 2 || b[0] != 'P' || b[1] < '4' || b[1] > '6') return p;
    p.channels = b[1] == '6' ? 3 : 1;
    p.width = number();
    p.height = number();
    if (b[1] == '4') { // bits, 1 black, rows padded to bytes
        // Exactly one white space byte parts the header from the pixels. Skipping more would be
        // wrong, since a pixel byte may itself have the value of a space or a newline.
        at++;
        // A row of 37 pixels takes (37 + 7) / 8 = 5 bytes, and the last 3 bits are padding that
        // the inner loop does not reach.
        const size_t row = (p.width + 7) / 8;
        for (ULONG y = 0; y < p.height; y++)
            for (ULONG x = 0; x < p.width; x++)
                p.samples.push_back(((b[at + y * row + x / 8] >> (7 - x % 8)) & 1) ? 0 : 255);
        return p;
    }
    // P4 has no maxval in its header, which is why this is read after the bitmap case has
    // returned.
    const ULONG maxval = number();
    at++;
    const size_t n = size_t(p.width) * p.height * p.channels;
    for (size_t i = 0; i < n; i++) {
        // Above 255 a sample is two bytes, high byte first, and the low one is dropped: 0xABCD
        // becomes 0xAB. The PNG reader's png_set_strip_16 cuts samples the same way, so 16-bit
        // pictures can be compared exactly.
        ULONG v = maxval > 255 ? (ULONG(b[at + 2 * i]) << 8 | b[at + 2 * i + 1]) >> 8 : b[at + i];
        // Scales small ranges up to 255, rounding down: with maxval 15 a sample of 7 becomes 7 *
        // 255 / 15 = 119. The PNG reader builds its grey palette with the same division, and a
        // different rounding here would make grey pictures differ.
        if (maxval != 255 && maxval < 256) v = v * 255 / maxval;
        p.samples.push_back(v);
    }
    return p;
}

// The result has 0 in its top byte; callers that compare alpha too OR it in themselves.
ULONG RgbOf(const Pnm &p, size_t pixel) {
    // The multiplication copies a grey sample into all three colour bytes: 0x80 becomes 0x808080.
    if (p.channels == 1) return p.samples[pixel] * 0x010101u;
    return (p.samples[3 * pixel] << 16) | (p.samples[3 * pixel + 1] << 8) | p.samples[3 * pixel + 2];
}

// A target that keeps what the objects it watches tell it and wakes the test on DTA_Sync.
struct Notices {
    // While this is null, notices are recorded but no task is signalled.
    Task *waiter = nullptr;
    // The values of the tags in the order they arrived, so a test can check the number of notices
    // as well as what they said.
    std::vector<ULONG> syncs, busy;
};
// Global because the dispatcher is reached through a class hook and is given no pointer to the
// running test. A test that uses it must reset it first.
Notices gNotices;

// The hook is the first member of IClass, so its address is also the class's, which is what
// DoSuperMethodA needs. Creation, disposal and other methods go to the superclass; OM_UPDATE stops
// here.
ULONG NoticeDispatcher(Hook *h, APTR o, APTR m) {
    Msg msg = static_cast<Msg>(m);
    if (msg->MethodID != OM_UPDATE) return IIntuition->DoSuperMethodA(reinterpret_cast<IClass *>(h), static_cast<Object *>(o), msg);
    const TagItem *tags = reinterpret_cast<opUpdate *>(msg)->opu_AttrList;
    // Steps one entry at a time up to TAG_DONE, so the notice's tags have to be one flat array:
    // TAG_MORE and TAG_SKIP are not followed.
    for (const TagItem *t = tags; t->ti_Tag != TAG_DONE; t++) {
        if (t->ti_Tag == DTA_Busy) gNotices.busy.push_back(t->ti_Data);
        if (t->ti_Tag == DTA_Sync) {
            // The value is stored before the signal is sent, so the woken task finds it in the
            // vector.
            gNotices.syncs.push_back(t->ti_Data);
            if (gNotices.waiter) IExec->Signal(gNotices.waiter, SIGF_SINGLE);
        }
    }
    return 1;
}

class DataTypesTest : public tavro::testing::IntuitionTest {
protected:
    // Runs once for the whole suite. The modules must be in place under Libs before the loop below
    // opens them by those names.
    static void SetUpTestSuite() {
        IntuitionTest::SetUpTestSuite();
        tavro::testing::InstallModule(DATATYPES_LIBRARY_FILE, "Libs/datatypes.library");
        tavro::testing::InstallModule(PICTURE_DATATYPE_FILE, "Libs/datatypes/picture.datatype");
        tavro::testing::InstallModule(TEXT_DATATYPE_FILE, "Libs/datatypes/text.datatype");
        // The libraries and class libraries stay loaded once opened.
        for (const char *name : {"dos.library", "datatypes.library", "datatypes/picture.datatype", "datatypes/text.datatype"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 36));
    }
    // The two globals borrow the interfaces held by dos_ and dt_, so they are good only until
    // TearDown deletes those; the next test's SetUp sets them again.
    void SetUp() override {
        IntuitionTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        dt_ = new OpenedLibrary<DataTypesIFace>("datatypes.library", 39);
        ASSERT_TRUE(*dt_);
        IDataTypes = dt_->iface;
    }
    void TearDown() override {
        // Deleted in the reverse order of creation, and before the base fixture takes down the
        // system they were opened in.
        delete dt_;
        delete dos_;
        IntuitionTest::TearDown();
    }
    // Returns void because googletest's ASSERT macros need that. A failed ASSERT leaves this
    // helper alone; the calling test runs on. MODE_NEWFILE replaces a file of the same name, which
    // lets a test write one name again and again.
    void WriteFile(const std::string &name, const Bytes &bytes) {
        BPTR fh = IDOS->Open(name.c_str(), MODE_NEWFILE);
        ASSERT_NE(fh, 0);
        ASSERT_EQ(IDOS->Write(fh, bytes.data(), LONG(bytes.size())), LONG(bytes.size()));
        IDOS->Close(fh);
    }
    // A fixture picture copied into the system's RAM: volume.
    std::string Install(const std::string &file) {
        // The check below is an EXPECT since this function returns a string, where ASSERT would
        // not compile. A missing fixture is therefore reported by name and the test still goes on
        // to the open.
        const Bytes b = HostFile(file);
        EXPECT_FALSE(b.empty()) << file;
        WriteFile("RAM:" + file, b);
        return "RAM:" + file;
    }
    Object *OpenPicture(const std::string &path) {
        // Asking for GID_PICTURE makes a file of another kind fail instead of giving an object of
        // another class. On failure the result is null and IoErr holds the reason.
        return IDataTypes->NewDTObject(path.c_str(), DTA_GroupID, GID_PICTURE, TAG_DONE);
    }
    static std::vector<ULONG> ReadArgb(Object *o, ULONG w, ULONG h) {
        // Filled with a pattern instead of zeros, so that a pixel the method left unwritten does
        // not pass for black or transparent.
        std::vector<ULONG> argb(size_t(w) * h, 0x12345678);
        pdtBlitPixelArray read{PDTM_READPIXELARRAY, argb.data(), PBPAFMT_ARGB, w * 4, 0, 0, w, h};
        EXPECT_EQ(IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&read)), 1UL);
        for (ULONG &p : argb) { // the array holds bytes A, R, G, B
            // Puts the number together from single bytes, whatever the byte order of a ULONG in
            // memory: the bytes FF 10 20 30 give 0xFF102030, the form RgbOf's colours take once
            // alpha is added.
            const UBYTE *b = reinterpret_cast<const UBYTE *>(&p);
            p = (ULONG(b[0]) << 24) | (ULONG(b[1]) << 16) | (ULONG(b[2]) << 8) | b[3];
        }
        return argb;
    }
    // A direct-colour bitmap's pixels as 0xAARRGGBB.
    static std::vector<ULONG> BitMapArgb(BitMap *bm, ULONG w, ULONG h) {
        // The tags name no offsets, so the copy starts at the top left corner of the bitmap. The
        // top byte of a pixel comes back as the bitmap holds it, and the callers mask it off
        // before comparing.
        std::vector<ULONG> back(size_t(w) * h);
        const TagItem read[] = {{BLITA_Source, reinterpret_cast<ULONG>(bm)}, {BLITA_SrcType, BLITT_BITMAP},
                                {BLITA_Dest, reinterpret_cast<ULONG>(back.data())}, {BLITA_DestType, BLITT_ARGB32},
                                {BLITA_DestBytesPerRow, w * 4}, {BLITA_Width, w}, {BLITA_Height, h}, {TAG_DONE, 0}};
        EXPECT_NE(IGraphics->BlitBitMapTagList(read), 0);
        return back;
    }
    // The colour a pen of the screen shows, 0xRRGGBB.
    static ULONG PenRgb(Screen *screen, LONG pen) {
        ULONG rgb[3];
        // GetRGB32 returns each component as 32 bits with the significant ones at the top, so the
        // shifts by 24 keep the upper byte: 0xC8C8C8C8 becomes 0xC8.
        IGraphics->GetRGB32(screen->ViewPort.ColorMap, ULONG(pen), 1, rgb);
        return ((rgb[0] >> 24) << 16) | ((rgb[1] >> 24) << 8) | (rgb[2] >> 24);
    }

    // Pointers and not plain members, because members would open their libraries when the fixture
    // is constructed, before the base SetUp has run.
    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<DataTypesIFace> *dt_ = nullptr;
};

// Covers every file of the list in the same way: header attributes, frame box, pixels with alpha,
// and the mask where a reference for one exists. A new fixture needs a .ref.pnm of the same stem
// and a place in the list.
TEST_F(DataTypesTest, PicturesReadAsNetpbmReadsThem) {
    const char *const kPictures[] = {"rgb.png",   "interlaced.png", "stored.png",  "colormap.png", "palette.png",
                                     "grey.png",  "mono.png",       "deep16.png",  "alpha.png",    "transparent.png",
                                     "greyalpha.png", "grey16.png", "grey4.png",  "palinterlaced.png",
                                     "planes.ilbm", "flat.ilbm",    "deep.ilbm",   "ham.ilbm",     "masked.ilbm"};
    for (const char *file : kPictures) {
        SCOPED_TRACE(file);
        const std::string name = file;
        // The stem ends at the first dot, so planes.ilbm is compared with planes.ref.pnm. Two
        // fixtures that differ only in their ending would share one reference.
        const Pnm ref = ReadPnm(name.substr(0, name.find('.')) + ".ref.pnm");
        ASSERT_GT(ref.width, 0UL);
        Object *o = OpenPicture(Install(name));
        ASSERT_NE(o, nullptr) << "IoErr " << IDOS->IoErr();
        BitMapHeader *bmhd = nullptr;
        BitMap *source = nullptr;
        // Starts at 2, which is neither answer the test accepts, so an attribute that was not
        // filled in fails the comparison further down.
        ULONG alpha = 2;
        EXPECT_EQ(IDataTypes->GetDTAttrs(o, PDTA_BitMapHeader, &bmhd, PDTA_BitMap, &source, PDTA_AlphaChannel, &alpha,
                                         TAG_DONE),
                  3UL);
        ASSERT_NE(bmhd, nullptr);
        EXPECT_EQ(bmhd->bmh_Width, ref.width);
        EXPECT_EQ(bmhd->bmh_Height, ref.height);
        EXPECT_NE(source, nullptr);
        FrameInfo info{};
        // One FrameInfo serves as both the frame asked about and the place for the answer, with
        // its size passed along.
        dtFrameBox box{DTM_FRAMEBOX, nullptr, &info, &info, sizeof info, 0};
        EXPECT_EQ(IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&box)), 1UL);
        EXPECT_EQ(info.fri_Dimensions.Width, ref.width);
        EXPECT_NE(info.fri_Dimensions.Depth, 0UL);
        const std::vector<ULONG> argb = ReadArgb(o, ref.width, ref.height);
        const std::string stem = name.substr(0, name.find('.'));
        // Whether the picture should have alpha is decided by the presence of this file. Without
        // it PDTA_AlphaChannel has to be 0 and all pixels have to read as opaque, 255.
        const Pnm refAlpha = ReadPnm(stem + ".alpha.pnm");
        const bool hasAlpha = refAlpha.width != 0;
        EXPECT_EQ(alpha, hasAlpha ? 1UL : 0UL);
        // Stops after five wrong pixels, so a picture that is wrong throughout does not flood the
        // log.
        int wrong = 0;
        for (size_t i = 0; i < argb.size() && wrong < 5; i++) {
            // A reference colour of 0x102030 with alpha 128 is expected as 0x80102030.
            const ULONG expected = RgbOf(ref, i) | ((hasAlpha ? refAlpha.samples[i] : 255) << 24);
            if (argb[i] != expected) {
                ADD_FAILURE() << "pixel " << i % ref.width << "," << i / ref.width << ": " << std::hex << argb[i]
                              << " instead of " << expected;
                wrong++;
            }
        }
        // An ILBM's mask plane, as netpbm reads it (black: shown), once laid out.
        const Pnm refMask = ReadPnm(stem + ".mask.pnm");
        if (refMask.width) {
            // The layout has to come first, because the mask is asked for only after it; the
            // bitmap is fetched again then too, as its row length is needed to walk the mask.
            gpLayout layout{DTM_PROCLAYOUT, nullptr, TRUE};
            EXPECT_EQ(IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&layout)), 1UL);
            UBYTE *mask = nullptr;
            IDataTypes->GetDTAttrs(o, PDTA_MaskPlane, &mask, PDTA_BitMap, &source, TAG_DONE);
            ASSERT_NE(mask, nullptr);
            // The mask has the rows of the bitmap, which may be longer than the width needs, so
            // the row step is taken from the bitmap and not worked out from the width.
            const ULONG bpr = source->BytesPerRow;
            int differ = 0;
            // Bits run from the left, highest first: x = 10 is bit 5 of byte 1. A set bit means
            // shown and netpbm's black reads as sample 0, so a set bit has to meet a 0.
            for (ULONG y = 0; y < ref.height; y++)
                for (ULONG x = 0; x < ref.width; x++)
                    differ += bool((mask[y * bpr + x / 8] >> (7 - x % 8)) & 1) != (refMask.samples[y * ref.width + x] == 0);
            EXPECT_EQ(differ, 0);
        }
        IDataTypes->DisposeDTObject(o);
    }
}

// Drawn into a direct-colour bitmap and read back, the whole picture and a scrolled part.
TEST_F(DataTypesTest, DrawnPictureReadsBackFromTheBitmap) {
    const Pnm ref = ReadPnm("rgb.ref.pnm");
    Object *o = OpenPicture(Install("rgb.png"));
    ASSERT_NE(o, nullptr);
    // Cleared, so that pixels outside the two drawn boxes must still be 0 and drawing past a box
    // is noticed. The format is given outright to make the read-back direct colour.
    BitMap *bm = IGraphics->AllocBitMap(64, 40, 32, BMF_CLEAR | BMF_FORMAT(PIXF_A8R8G8B8), nullptr);
    ASSERT_NE(bm, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = bm;
    // The whole picture, 37 x 23, covers columns 5 to 41 and rows 3 to 25; the second call's box
    // starts at column 45, clear of it.
    EXPECT_EQ(IDataTypes->DrawDTObject(&rp, o, 5, 3, 37, 23, 0, 0, TAG_DONE), 1);
    EXPECT_EQ(IDataTypes->DrawDTObject(&rp, o, 45, 3, 10, 10, 20, 7, TAG_DONE), 1); // from (20, 7) on
    const std::vector<ULONG> back = BitMapArgb(bm, 64, 40);
    int wrong = 0;
    for (ULONG y = 0; y < 40 && wrong < 5; y++)
        for (ULONG x = 0; x < 64 && wrong < 5; x++) {
            // Works back from the bitmap to the picture: (45, 3) lies in the second box and shows
            // picture pixel (20, 7), which is sample 7 * 37 + 20 = 279 of the reference.
            ULONG expected = 0;
            if (x >= 5 && x < 42 && y >= 3 && y < 26) expected = RgbOf(ref, (y - 3) * 37 + (x - 5));
            else if (x >= 45 && x < 55 && y >= 3 && y < 13) expected = RgbOf(ref, (y - 3 + 7) * 37 + (x - 45 + 20));
            const ULONG got = back[y * 64 + x] & 0xFFFFFF;
            if (got != expected) {
                ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " instead of " << expected;
                wrong++;
            }
        }
    IGraphics->FreeBitMap(bm);
    IDataTypes->DisposeDTObject(o);
}

// Pictures wider than a blit's rows of direct colour (8191 pixels), deep and palette ones,
// open whole: every pixel reads back as netpbm reads the file. The deep ones are drawn
// from across the first 8191 columns and from their right end (through the alpha, which
// shows from 128 on) into a direct-colour bitmap; the palette ones, laid out for a screen
// of pens with exact precision, show their colours in the pens drawn.
TEST_F(DataTypesTest, WidePicturesOpenWhole) {
    // One screen serves all the pictures of the loop. Each object is disposed before the next is
    // made, so its pens are free for the following picture.
    Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_Width, 200, SA_Height, 40, SA_Depth, 8, TAG_END);
    ASSERT_NE(screen, nullptr);
    for (const char *stem : {"wide", "band", "line", "bandpal", "linepal"}) {
        SCOPED_TRACE(stem);
        const Pnm ref = ReadPnm(std::string(stem) + ".ref.pnm"), refAlpha = ReadPnm(std::string(stem) + ".alpha.pnm");
        ASSERT_GT(ref.width, 8191UL);
        // The stem decides the path taken: names with "pal" in them are made for the screen and
        // checked through its pens, the others are drawn into a direct-colour bitmap.
        const bool palette = std::string(stem).find("pal") != std::string::npos;
        // The path is a temporary string. It lives until the whole call has finished, so the
        // pointer from c_str() stays good while the object is being made.
        Object *o = palette ? IDataTypes->NewDTObject(Install(std::string(stem) + ".png").c_str(), DTA_GroupID,
                                                      GID_PICTURE, PDTA_Screen, reinterpret_cast<ULONG>(screen),
                                                      OBP_Precision, ULONG(PRECISION_EXACT), TAG_DONE)
                            : OpenPicture(Install(std::string(stem) + ".png"));
        ASSERT_NE(o, nullptr) << "IoErr " << IDOS->IoErr();
        BitMapHeader *bmhd = nullptr;
        IDataTypes->GetDTAttrs(o, PDTA_BitMapHeader, &bmhd, TAG_DONE);
        ASSERT_NE(bmhd, nullptr);
        EXPECT_EQ(bmhd->bmh_Width, ref.width);
        EXPECT_EQ(bmhd->bmh_Height, ref.height);
        const std::vector<ULONG> argb = ReadArgb(o, ref.width, ref.height);
        // Pictures without an alpha reference count as opaque throughout, which lets one
        // comparison serve both kinds.
        auto alphaAt = [&](size_t i) { return refAlpha.width ? refAlpha.samples[i] : 255; };
        // Unlike the counters that stop a loop at five, this one goes on counting wrong pixels and
        // limits only the messages. It is carried on into the drawing checks and tested again
        // after them.
        size_t wrong = 0;
        for (size_t i = 0; i < argb.size(); i++)
            if (argb[i] != (RgbOf(ref, i) | alphaAt(i) << 24) && wrong++ < 5)
                ADD_FAILURE() << "pixel " << i % ref.width << "," << i / ref.width << ": " << std::hex << argb[i];
        EXPECT_EQ(wrong, 0u);

        gpLayout layout{DTM_PROCLAYOUT, nullptr, TRUE};
        EXPECT_EQ(IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&layout)), 1UL);
        // The first part starts at column 8171 and runs to 8218, across the 8191 limit; the second
        // is the last 48 columns. A deep fixture therefore has to be at least 8219 pixels wide. At
        // most 24 rows are drawn.
        const ULONG h = std::min<ULONG>(ref.height, 24), parts[2] = {8191 - 20, ref.width - 48};
        if (palette) {
            // 64 columns from the right end at (4, 2) of the screen.
            EXPECT_EQ(IDataTypes->DrawDTObject(&screen->RastPort, o, 4, 2, 64, h, ref.width - 64, 0, TAG_DONE), 1);
            for (ULONG y = 0; y < h; y++)
                for (ULONG x = 0; x < 64; x++) {
                    // The box shows the last 64 columns, so its column x is picture column width -
                    // 64 + x.
                    const ULONG want = RgbOf(ref, size_t(y) * ref.width + ref.width - 64 + x);
                    // Pen numbers depend on what the screen had free, so the pen's colour is
                    // compared and not its number.
                    const ULONG got = PenRgb(screen, IGraphics->GetPixel(&screen->RastPort, WORD(4 + x), WORD(2 + y)));
                    if (got != want && wrong++ < 5) ADD_FAILURE() << x << "," << y << ": " << std::hex << got;
                }
        } else {
            // 48 columns of each part side by side, on pixels cleared to 0.
            BitMap *bm = IGraphics->AllocBitMap(104, h, 32, BMF_CLEAR | BMF_FORMAT(PIXF_A8R8G8B8), nullptr);
            ASSERT_NE(bm, nullptr);
            RastPort rp;
            IGraphics->InitRastPort(&rp);
            rp.BitMap = bm;
            for (int k = 0; k < 2; k++)
                EXPECT_EQ(IDataTypes->DrawDTObject(&rp, o, 4 + 52 * k, 0, 48, h, parts[k], 0, TAG_DONE), 1);
            const std::vector<ULONG> back = BitMapArgb(bm, 104, h);
            for (ULONG y = 0; y < h; y++)
                for (ULONG x = 0; x < 104; x++) {
                    const int k = x >= 56 ? 1 : 0;
                    // Unsigned on purpose of the test below: at x = 2 the subtraction wraps to a
                    // huge number and at x = 53 it gives 49, so both gaps fail px < 48 and are
                    // expected to stay 0.
                    const ULONG px = x - 4 - 52 * k;
                    ULONG want = 0;
                    if (px < 48) {
                        const size_t i = size_t(y) * ref.width + parts[k] + px;
                        // Pixels with alpha under 128 must leave the cleared bitmap as it was, so
                        // 0 remains expected for them.
                        if (alphaAt(i) >= 128) want = RgbOf(ref, i);
                    }
                    if ((back[y * 104 + x] & 0xFFFFFF) != want && wrong++ < 5)
                        ADD_FAILURE() << x << "," << y << ": " << std::hex << back[y * 104 + x] << " instead of " << want;
                }
            IGraphics->FreeBitMap(bm);
        }
        EXPECT_EQ(wrong, 0u);
        // Has to come before CloseScreen, because a palette object holds pens of that screen.
        IDataTypes->DisposeDTObject(o);
    }
    EXPECT_TRUE(IIntuition->CloseScreen(screen)) << "a pen a picture obtained is still held";
}

// Remapped for a screen of pens with exact precision, drawn into a window on it: every
// pixel's pen shows the picture's colour, and the pens go back with the object.
TEST_F(DataTypesTest, RemappedPictureInAWindowShowsItsColours) {
    const Pnm ref = ReadPnm("planes.ref.pnm");
    // A screen of 4 planes has 16 pens in all, which the picture's exact colours have to share
    // with those the screen itself uses.
    Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_Width, 200, SA_Height, 100, SA_Depth, 4, TAG_END);
    ASSERT_NE(screen, nullptr);
    Window *win = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(screen), WA_Left, 10,
                                             WA_Top, 10, WA_Width, 120, WA_Height, 70, WA_Borderless, TRUE, TAG_END);
    ASSERT_NE(win, nullptr);
    Object *o = IDataTypes->NewDTObject(Install("planes.ilbm").c_str(), DTA_GroupID, GID_PICTURE, PDTA_Screen,
                                        reinterpret_cast<ULONG>(screen), OBP_Precision, ULONG(PRECISION_EXACT),
                                        PDTA_FreeSourceBitMap, TRUE, TAG_DONE);
    ASSERT_NE(o, nullptr);
    gpLayout layout{DTM_PROCLAYOUT, nullptr, TRUE};
    EXPECT_NE(IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&layout)), 0UL);
    BitMap *dest = nullptr, *source = nullptr;
    ULONG pens = 0;
    // After the layout the object should hold the remapped bitmap in place of its own, with at
    // least one pen obtained for it.
    IDataTypes->GetDTAttrs(o, PDTA_DestBitMap, &dest, PDTA_BitMap, &source, PDTA_NumAlloc, &pens, TAG_DONE);
    EXPECT_NE(dest, nullptr);
    EXPECT_EQ(source, nullptr) << "the source bitmap was to go once remapped";
    EXPECT_GT(pens, 0UL);
    EXPECT_EQ(IDataTypes->DrawDTObject(win->RPort, o, 4, 2, 37, 23, 0, 0, TAG_DONE), 1);
    int wrong = 0;
    for (ULONG y = 0; y < ref.height && wrong < 5; y++)
        for (ULONG x = 0; x < ref.width && wrong < 5; x++) {
            // The window has no border, so window coordinates start at its own corner and the
            // picture's pixel (0, 0) is found at (4, 2), where it was drawn.
            const LONG pen = IGraphics->GetPixel(win->RPort, WORD(4 + x), WORD(2 + y));
            ULONG rgb[3];
            IGraphics->GetRGB32(screen->ViewPort.ColorMap, ULONG(pen), 1, rgb);
            const ULONG got = ((rgb[0] >> 24) << 16) | ((rgb[1] >> 24) << 8) | (rgb[2] >> 24);
            if (got != RgbOf(ref, y * ref.width + x)) {
                ADD_FAILURE() << x << "," << y << ": pen " << pen << " is " << std::hex << got;
                wrong++;
            }
        }
    // The first object goes before the second is made, so the second finds the pens free again.
    // Its file is still in RAM: from the first part.
    IDataTypes->DisposeDTObject(o);
    // Added to the window without a screen: laid out for the window's, drawn in its box.
    o = IDataTypes->NewDTObject("RAM:planes.ilbm", GA_Left, 60, GA_Top, 30, GA_Width, 37, GA_Height, 23, OBP_Precision,
                                ULONG(PRECISION_EXACT), TAG_DONE);
    ASSERT_NE(o, nullptr);
    // The position -1 puts the gadget at the end of the window's list. No screen was named for the
    // object, so the window has to supply it.
    IDataTypes->AddDTObject(win, nullptr, o, -1);
    IDataTypes->RefreshDTObject(o, win, nullptr, TAG_DONE);
    // The count is carried over from the first check: if that already found five wrong pixels,
    // this loop does not run.
    for (ULONG y = 0; y < ref.height && wrong < 5; y++)
        for (ULONG x = 0; x < ref.width && wrong < 5; x++) {
            const LONG pen = IGraphics->GetPixel(win->RPort, WORD(60 + x), WORD(30 + y));
            ULONG rgb[3];
            IGraphics->GetRGB32(screen->ViewPort.ColorMap, ULONG(pen), 1, rgb);
            const ULONG got = ((rgb[0] >> 24) << 16) | ((rgb[1] >> 24) << 8) | (rgb[2] >> 24);
            if (got != RgbOf(ref, y * ref.width + x)) {
                ADD_FAILURE() << "in the gadget " << x << "," << y << ": pen " << pen << " is " << std::hex << got;
                wrong++;
            }
        }
    // Taken out of the window before it is disposed, since the window's gadget list would
    // otherwise still point to it.
    IDataTypes->RemoveDTObject(win, o);
    IDataTypes->DisposeDTObject(o);
    IIntuition->CloseWindow(win);
    EXPECT_TRUE(IIntuition->CloseScreen(screen)) << "a pen the picture obtained is still held";
}

// Damaged copies of good files: each refused with an error, none crashing.
TEST_F(DataTypesTest, DamagedPicturesAreRefused) {
    const Bytes png = HostFile("rgb.png"), ilbm = HostFile("planes.ilbm");
    ASSERT_GT(png.size(), 60u);
    ASSERT_GT(ilbm.size(), 60u);
    auto with = [](Bytes b, size_t at, std::initializer_list<UBYTE> bytes) {
        // The vector is passed by value, so the good file is unchanged and can be damaged anew for
        // the next case. Bytes are overwritten in place, and the range has to lie inside the file.
        for (UBYTE v : bytes) b[at++] = v;
        return b;
    };
    auto cut = [](Bytes b, size_t n) {
        // Also works on a copy; n has to be no larger than the file, or zeros would be added
        // instead of bytes removed.
        b.resize(n);
        return b;
    };
    // A PNG whose IHDR (bytes 16-28) says something else, its CRC (29-32) mended.
    const Bytes palettePng = HostFile("palette.png");
    auto header = [&](size_t at, std::initializer_list<UBYTE> bytes, const Bytes &of) {
        Bytes b = with(of, at, bytes);
        // A PNG chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from
        // offset 12. Without a matching sum libpng would refuse the file for the sum, and the
        // changed field would go untested.
        const ULONG crc = tavro::PngCrc32(&b[12], 17);
        return with(b, 29, {UBYTE(crc >> 24), UBYTE(crc >> 16), UBYTE(crc >> 8), UBYTE(crc)});
    };
    // Where the ILBM's BODY and BMHD are.
    auto find = [](const Bytes &b, const char *id) {
        // Starts behind the FORM id, its length and the form type, 12 bytes in all. A position of
        // 0 can therefore mean "not found". A match is the chunk's id, so its length is at +4 and
        // its data at +8.
        for (size_t i = 12; i + 4 <= b.size(); i++)
            if (memcmp(&b[i], id, 4) == 0) return i;
        return size_t(0);
    };
    const size_t body = find(ilbm, "BODY"), bmhd = find(ilbm, "BMHD");
    ASSERT_NE(body, 0u);
    ASSERT_NE(bmhd, 0u);
    struct Case {
        const char *what;
        Bytes bytes;
        LONG error;
    };
    // Offsets trace to fields: 19 is the low byte of the PNG width, so 38 and 36 stand on either
    // side of the real 37. 32768 x 32768 x 4 is exactly 2^32, which 32 bits would count as 0,
    // while 65535 x 65535 is 4294836225, just below it. In the ILBM body 0x81 asks for 257 - 129 =
    // 128 copies, far more than the 6 bytes of a 37-pixel row.
    const Case cases[] = {
        {"png signature only", cut(png, 8), DTERROR_NOT_ENOUGH_DATA},
        {"png cut in the image data", cut(png, png.size() - 30), DTERROR_NOT_ENOUGH_DATA},
        {"png without its end chunk", cut(png, png.size() - 12), DTERROR_NOT_ENOUGH_DATA},
        {"png header CRC wrong", with(png, 29, {0, 0, 0, 0}), DTERROR_INVALID_DATA},
        {"png chunk length past the file", with(png, 8, {0x7F, 0xFF, 0xFF, 0xF0}), DTERROR_NOT_ENOUGH_DATA},
        {"png width 0", header(16, {0, 0, 0, 0}, png), DTERROR_INVALID_DATA},
        {"png 100000 x 100000", header(16, {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0}, png), DTERROR_INVALID_DATA},
        {"png 65536 x 1, wider than a picture's header holds", header(16, {0, 1, 0, 0, 0, 0, 0, 1}, png),
         DTERROR_INVALID_DATA},
        {"png 65535 x 65535: 16 GiB of pixels", header(16, {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF}, png),
         ERROR_NO_FREE_STORE},
        {"png 32768 x 32768: 4 GiB of pixels, 0 in 32 bits", header(16, {0, 0, 0x80, 0, 0, 0, 0x80, 0}, png),
         ERROR_NO_FREE_STORE},
        {"palette png 65535 x 65535: a byte a pixel, just under 2^32",
         header(16, {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF}, palettePng), ERROR_NO_FREE_STORE},
        {"png of 16384 x 1024 16-bit RGBA in a few bytes", header(16, {0, 0, 0x40, 0, 0, 0, 4, 0, 16, 6}, png),
         DTERROR_NOT_ENOUGH_DATA},
        {"png bit depth 3", header(24, {3}, png), DTERROR_INVALID_DATA},
        {"png colour type 5", header(25, {5}, png), DTERROR_INVALID_DATA},
        {"png filter method 1", header(27, {1}, png), DTERROR_INVALID_DATA},
        {"png wider than its data", header(19, {38}, png), DTERROR_NOT_ENOUGH_DATA},
        {"png narrower than its data", header(19, {36}, png), DTERROR_INVALID_DATA},
        {"ilbm cut in the body", cut(ilbm, body + 20), DTERROR_NOT_ENOUGH_DATA},
        {"ilbm FORM longer than the file", with(ilbm, 4, {0, 0, 0x40, 0}), DTERROR_NOT_ENOUGH_DATA},
        {"ilbm BMHD of 19 bytes", with(ilbm, bmhd + 7, {19}), DTERROR_INVALID_DATA},
        {"ilbm compression 2", with(ilbm, bmhd + 18, {2}), DTERROR_UNKNOWN_COMPRESSION},
        {"ilbm 0 planes", with(ilbm, bmhd + 16, {0}), DTERROR_INVALID_DATA},
        {"ilbm 9 planes", with(ilbm, bmhd + 16, {9}), DTERROR_INVALID_DATA},
        {"ilbm width 0", with(ilbm, bmhd + 8, {0, 0}), DTERROR_INVALID_DATA},
        {"ilbm 65535 x 65535", with(ilbm, bmhd + 8, {0xFF, 0xFF, 0xFF, 0xFF}), ERROR_NO_FREE_STORE},
        {"ilbm run past the row", with(ilbm, body + 8, {0x81, 0}), DTERROR_INVALID_DATA},
        {"ilbm without BODY", with(ilbm, body, {'J', 'U', 'N', 'K'}), DTERROR_NOT_ENOUGH_DATA},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("RAM:damaged", c.bytes);
        // Clears the error of the case before, so a failure that sets none cannot pass by leaving
        // the old one in place.
        IDOS->SetIoErr(0);
        Object *o = OpenPicture("RAM:damaged");
        EXPECT_EQ(o, nullptr);
        EXPECT_EQ(IDOS->IoErr(), c.error);
        // An object that should not exist is still let go, so that the remaining cases run as
        // usual.
        if (o) IDataTypes->DisposeDTObject(o);
    }
    // Made in memory: sides past the header's, and pixels past the memory.
    for (auto [w, h, error] : {std::tuple{0u, 1u, LONG(DTERROR_INVALID_DATA)}, {65535u, 65535u, LONG(ERROR_NO_FREE_STORE)}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        BitMapHeader bmhd{};
        // The header's sides are 16 bits wide, so 65535 is the largest that can be asked for this
        // way; with a depth of 32 such a picture needs about 16 GiB.
        bmhd.bmh_Width = UWORD(w), bmhd.bmh_Height = UWORD(h), bmhd.bmh_Depth = 32;
        EXPECT_EQ(IDataTypes->NewDTObject(nullptr, DTA_SourceType, DTST_RAM, DTA_GroupID, GID_PICTURE, PDTA_BitMapHeader,
                                          reinterpret_cast<ULONG>(&bmhd), TAG_DONE),
                  nullptr);
        EXPECT_EQ(IDOS->IoErr(), error);
    }
    // A pixel array whose rows would run past the end of the address space.
    Object *o = OpenPicture(Install("rgb.png"));
    ASSERT_NE(o, nullptr);
    ULONG pixel = 0;
    // With rows 0x80000000 bytes apart, the third starts 2^32 bytes on, which in 32 bits is the
    // first row's address again. The method must refuse before it writes, as the array behind it
    // is a single pixel.
    pdtBlitPixelArray far{PDTM_READPIXELARRAY, &pixel, PBPAFMT_ARGB, 0x80000000, 0, 0, 1, 3};
    EXPECT_EQ(IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&far)), 0UL);
    IDataTypes->DisposeDTObject(o);
}

TEST_F(DataTypesTest, KindsAndGroupsDecideWhatIsMade) {
    WriteFile("RAM:notes.txt", Bytes{'h', 'i', '\n'});
    WriteFile("RAM:junk", Bytes{0, 1, 2, 3, 0xFF, 0xFE});
    struct Case {
        const char *name;
        ULONG group;
        LONG error; // 0: an object is made
    };
    // Group 0 accepts the text file without naming a kind. The last entry names a volume, not a
    // file, and is expected to fail as the wrong type and not as missing.
    const Case cases[] = {
        {"RAM:notes.txt", GID_PICTURE, ERROR_OBJECT_WRONG_TYPE},
        {"RAM:notes.txt", GID_TEXT, 0},
        {"RAM:notes.txt", 0, 0},
        {"RAM:junk", 0, DTERROR_UNKNOWN_DATATYPE},
        {"RAM:missing", 0, ERROR_OBJECT_NOT_FOUND},
        {"RAM:", 0, ERROR_OBJECT_WRONG_TYPE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Object *o = IDataTypes->NewDTObject(c.name, DTA_GroupID, c.group, TAG_DONE);
        if (c.error) {
            EXPECT_EQ(o, nullptr);
            EXPECT_EQ(IDOS->IoErr(), c.error);
        } else {
            ASSERT_NE(o, nullptr);
            DataType *dt = nullptr;
            IDataTypes->GetDTAttrs(o, DTA_DataType, &dt, TAG_DONE);
            ASSERT_NE(dt, nullptr);
            EXPECT_EQ(dt->dtn_Header->dth_GroupID, GID_TEXT);
            // The flags hold more than the file type, so they are masked before the comparison.
            EXPECT_EQ(dt->dtn_Header->dth_Flags & DTF_TYPE_MASK, DTF_ASCII);
            IDataTypes->DisposeDTObject(o);
        }
    }
    EXPECT_STREQ(IDataTypes->GetDTString(DTERROR_COULDNT_SAVE), "Couldn't save %s");
    EXPECT_STREQ(IDataTypes->GetDTString(1999), "");
}

// The picture written as ILBM through DTM_WRITE, read by netpbm's ilbmtoppm on the host.
Pnm WrittenAndReadByNetpbm(Object *o, const std::string &stem) {
    BPTR fh = IDOS->Open("RAM:written.ilbm", MODE_NEWFILE);
    EXPECT_NE(fh, 0);
    // The object writes to a handle it is given, and the handle is still the caller's to close.
    dtWrite write{DTM_WRITE, nullptr, fh, DTWM_IFF, nullptr};
    EXPECT_EQ(IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&write)), 1UL);
    IDOS->Close(fh);
    Bytes file;
    fh = IDOS->Open("RAM:written.ilbm", MODE_OLDFILE);
    UBYTE chunk[1024];
    // Read returns 0 at the end of the file and a negative number on an error; either ends the
    // loop.
    for (LONG n; (n = IDOS->Read(fh, chunk, sizeof chunk)) > 0;) file.insert(file.end(), chunk, chunk + n);
    IDOS->Close(fh);
    const std::string host = std::string(PICTURE_DIR) + "/" + stem;
    // The stream is a temporary, destroyed at the end of this statement, so the file is complete
    // and closed before the command reads it. It lies in PICTURE_DIR because ReadPnm looks there;
    // callers use stems starting with "written-", which keeps the fixtures from being overwritten.
    std::ofstream(host + ".ilbm", std::ios::binary).write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    const std::string command = "ilbmtoppm " + host + ".ilbm > " + host + ".ppm 2>/dev/null";
    // Needs ilbmtoppm on the host's search path. Its messages are discarded, so the command line
    // is printed for running by hand.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadPnm(stem + ".ppm");
}

TEST_F(DataTypesTest, WrittenPicturesReadBackWithNetpbm) {
    // A palette picture from a file, and a deep one, written again.
    for (const char *file : {"palette.png", "rgb.png"}) {
        SCOPED_TRACE(file);
        const std::string name = file;
        const Pnm ref = ReadPnm(name.substr(0, name.find('.')) + ".ref.pnm");
        Object *o = OpenPicture(Install(name));
        ASSERT_NE(o, nullptr);
        const Pnm back = WrittenAndReadByNetpbm(o, "written-" + name.substr(0, name.find('.')));
        EXPECT_EQ(back.width, ref.width);
        // Whole vectors are compared, so a different number of channels fails as well as a
        // different pixel.
        EXPECT_EQ(back.samples, ref.samples);
        IDataTypes->DisposeDTObject(o);
    }
    // Pictures made in memory and filled with pixels: colour numbers, and direct colour.
    const ColorRegister colours[] = {{0, 0, 0}, {255, 0, 0}, {0, 200, 0}, {10, 20, 250}};
    BitMapHeader header{};
    header.bmh_Width = 5;
    header.bmh_Height = 3;
    // Two planes give 2^2 = 4 colour numbers, as many as there are registers in the table.
    header.bmh_Depth = 2;
    Object *pens = IDataTypes->NewDTObject(nullptr, DTA_SourceType, DTST_RAM, DTA_GroupID, GID_PICTURE, PDTA_BitMapHeader,
                                           reinterpret_cast<ULONG>(&header), PDTA_ColorRegisters,
                                           reinterpret_cast<ULONG>(colours), PDTA_NumColors, 4, TAG_DONE);
    ASSERT_NE(pens, nullptr) << IDOS->IoErr();
    UBYTE numbers[15] = {0, 1, 2, 3, 0, 3, 2, 1, 0, 1, 1, 1, 2, 2, 3};
    // Rows are 5 bytes apart: one byte a pixel, with no padding between rows.
    pdtBlitPixelArray lut{PDTM_WRITEPIXELARRAY, numbers, PBPAFMT_LUT8, 5, 0, 0, 5, 3};
    EXPECT_EQ(IDataTypes->DoDTMethodA(pens, nullptr, nullptr, reinterpret_cast<Msg>(&lut)), 1UL);
    UBYTE bad = 4;
    // Aims at pixel (0, 0), which holds 0. The picture read back below would show it if the
    // refused write had changed that pixel.
    pdtBlitPixelArray outside{PDTM_WRITEPIXELARRAY, &bad, PBPAFMT_LUT8, 1, 0, 0, 1, 1};
    EXPECT_EQ(IDataTypes->DoDTMethodA(pens, nullptr, nullptr, reinterpret_cast<Msg>(&outside)), 0UL)
        << "colour 4 of a four-colour picture";
    const Pnm penBack = WrittenAndReadByNetpbm(pens, "written-pens");
    // 5 x 3 pixels of three samples make 45. This is an ASSERT because the loop after it indexes
    // that many.
    ASSERT_EQ(penBack.samples.size(), 45u);
    for (size_t i = 0; i < 15; i++) {
        const ColorRegister &c = colours[numbers[i]];
        EXPECT_EQ(RgbOf(penBack, i), (ULONG(c.red) << 16) | (ULONG(c.green) << 8) | c.blue) << "pixel " << i;
    }
    IDataTypes->DisposeDTObject(pens);

    // The rest of the header is used again, so this picture is also 5 x 3; a depth of 24 makes it
    // direct colour, and no colour registers are passed.
    header.bmh_Depth = 24;
    Object *deep = IDataTypes->NewDTObject(nullptr, DTA_SourceType, DTST_RAM, DTA_GroupID, GID_PICTURE,
                                           PDTA_BitMapHeader, reinterpret_cast<ULONG>(&header), TAG_DONE);
    ASSERT_NE(deep, nullptr);
    UBYTE rgb[45];
    // The factor 37 is odd, so the 45 values all differ modulo 256, and swapped channels or
    // shifted pixels cannot go unnoticed.
    for (int i = 0; i < 45; i++) rgb[i] = UBYTE(i * 37 + 5);
    pdtBlitPixelArray write{PDTM_WRITEPIXELARRAY, rgb, PBPAFMT_RGB, 15, 0, 0, 5, 3};
    EXPECT_EQ(IDataTypes->DoDTMethodA(deep, nullptr, nullptr, reinterpret_cast<Msg>(&write)), 1UL);
    const Pnm deepBack = WrittenAndReadByNetpbm(deep, "written-deep");
    EXPECT_EQ(deepBack.samples, std::vector<ULONG>(rgb, rgb + 45));
    // Pixel 1 comes from bytes 3 to 5, which are 116, 153 and 190, so 0xFF7499BE is expected: a
    // picture written without alpha reads as opaque.
    EXPECT_EQ(ReadArgb(deep, 5, 3)[1], 0xFF000000 | (ULONG(rgb[3]) << 16) | (ULONG(rgb[4]) << 8) | rgb[5]);
    IDataTypes->DisposeDTObject(deep);
}

// A picture copied to the clipboard goes there as ILBM and comes back the same.
TEST_F(DataTypesTest, PicturesGoToTheClipboardAndComeBack) {
    tavro::SetClipboardContents(PRIMARY_CLIP, "");
    EXPECT_EQ(IDataTypes->NewDTObject(nullptr, DTA_SourceType, DTST_CLIPBOARD, TAG_DONE), nullptr);
    EXPECT_EQ(IDOS->IoErr(), DTERROR_NOT_AVAILABLE);
    const Pnm ref = ReadPnm("palette.ref.pnm");
    Object *o = OpenPicture(Install("palette.png"));
    ASSERT_NE(o, nullptr);
    dtGeneral copy{DTM_COPY, nullptr};
    EXPECT_EQ(IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&copy)), 1UL);
    // The copied object is gone before the paste, so what is pasted has to come from the
    // clipboard's data.
    IDataTypes->DisposeDTObject(o);
    const std::string clip = tavro::ClipboardContents(PRIMARY_CLIP);
    // Must hold before the checks below, since substr throws when its start lies past the end of
    // the string. In an IFF file the form type follows the 4-byte id and the 4-byte length.
    ASSERT_GT(clip.size(), 12u);
    EXPECT_EQ(clip.substr(0, 4), "FORM");
    EXPECT_EQ(clip.substr(8, 4), "ILBM");
    Object *pasted = IDataTypes->NewDTObject(nullptr, DTA_SourceType, DTST_CLIPBOARD, DTA_GroupID, GID_PICTURE, TAG_DONE);
    ASSERT_NE(pasted, nullptr) << IDOS->IoErr();
    ULONG source = 0;
    IDataTypes->GetDTAttrs(pasted, DTA_SourceType, &source, TAG_DONE);
    // The paste gives no source type other than the clipboard, and the object has to report that
    // one back.
    EXPECT_EQ(source, ULONG(DTST_CLIPBOARD));
    const std::vector<ULONG> argb = ReadArgb(pasted, ref.width, ref.height);
    for (size_t i = 0; i < argb.size(); i++) ASSERT_EQ(argb[i], 0xFF000000 | RgbOf(ref, i)) << "pixel " << i;
    IDataTypes->DisposeDTObject(pasted);
    // Text on the clipboard is not a picture.
    tavro::SetClipboardContents(PRIMARY_CLIP, "plain words\n");
    EXPECT_EQ(IDataTypes->NewDTObject(nullptr, DTA_SourceType, DTST_CLIPBOARD, DTA_GroupID, GID_PICTURE, TAG_DONE), nullptr);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_WRONG_TYPE);
}

// Gives each line as a string, with "|" added where the line is flagged as ending in a line feed,
// so tests can compare text and flags at once. An object without a list gives no lines.
std::vector<std::string> LinesOf(Object *o) {
    MinList *lines = nullptr;
    IDataTypes->GetDTAttrs(o, TDTA_LineList, &lines, TAG_DONE);
    std::vector<std::string> out;
    if (!lines) return out;
    // An exec list ends at a tail node whose successor is null, so the loop tests the successor
    // and not the node itself.
    for (MinNode *n = lines->mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const Line *l = reinterpret_cast<const Line *>(n);
        out.push_back(std::string(l->ln_Text, l->ln_TextLen) + ((l->ln_Flags & LNF_LF) ? "|" : ""));
    }
    return out;
}

TEST_F(DataTypesTest, TextObjectsLayOutTheirLines) {
    // Mixes the cases that matter: a plain line feed, a carriage return before one, an empty line,
    // and a last line without an ending. The expected list shows that the last line is flagged
    // like the others.
    const std::string text = "first\nsecond\r\n\nlast";
    WriteFile("RAM:lines.txt", Bytes(text.begin(), text.end()));
    Object *o = IDataTypes->NewDTObject("RAM:lines.txt", DTA_GroupID, GID_TEXT, TAG_DONE);
    ASSERT_NE(o, nullptr);
    STRPTR buffer = nullptr;
    ULONG length = 0;
    STRPTR objName = nullptr;
    IDataTypes->GetDTAttrs(o, TDTA_Buffer, &buffer, TDTA_BufferLen, &length, DTA_ObjName, &objName, TAG_DONE);
    EXPECT_EQ(std::string(buffer, length), text);
    EXPECT_STREQ(objName, "lines.txt");
    BitMap *bm = IGraphics->AllocBitMap(200, 60, 2, BMF_CLEAR, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = bm;
    // No layout is asked for beforehand, and the lines are read only after this call.
    EXPECT_EQ(IDataTypes->DrawDTObject(&rp, o, 0, 0, 200, 60, 0, 0, TAG_DONE), 1);
    EXPECT_EQ(LinesOf(o), (std::vector<std::string>{"first|", "second|", "|", "last|"}));
    ULONG total = 0, unit = 0;
    TextFont *font = nullptr;
    IDataTypes->GetDTAttrs(o, DTA_TotalVert, &total, DTA_VertUnit, &unit, DTA_TextFont, &font, TAG_DONE);
    // Counted in lines, not pixels; DTA_VertUnit gives the height of one, checked against the
    // font.
    EXPECT_EQ(total, 4UL);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(unit, font->tf_YSize);
    // Text shows in pen 1 on the first row and the third (empty) row shows nothing.
    auto inked = [&](LONG row) {
        int n = 0;
        // Row r covers the pixel lines from r * unit up to but not including (r + 1) * unit, so
        // neighbouring rows do not share any.
        for (LONG y = row * LONG(unit); y < (row + 1) * LONG(unit); y++)
            for (LONG x = 0; x < 200; x++) n += IGraphics->GetPixel(&rp, WORD(x), WORD(y)) == 1;
        return n;
    };
    EXPECT_GT(inked(0), 0);
    EXPECT_EQ(inked(2), 0);
    EXPECT_GT(inked(3), 0);
    IGraphics->FreeBitMap(bm);
    IDataTypes->DisposeDTObject(o);
}

// The asynchronous layout runs in its own process; the object tells its target when it
// is done, and a subclass made from the class library by name gets no records of the
// text class's own.
TEST_F(DataTypesTest, AsynchronousLayoutEndsWithItsNotice) {
    IClass *noticeClass = IIntuition->MakeClass(nullptr, ROOTCLASS, nullptr, 0, 0);
    ASSERT_NE(noticeClass, nullptr);
    // Set before the first object is made, as creating the object already calls the dispatcher.
    noticeClass->cl_Dispatcher.h_Entry = NoticeDispatcher;
    Object *target = static_cast<Object *>(IIntuition->NewObject(noticeClass, nullptr, TAG_DONE));
    // The waiter has to be this task, because SIGF_SINGLE is what it waits for below.
    gNotices = Notices{IExec->FindTask(nullptr), {}, {}};
    std::string text;
    for (int i = 0; i < 300; i++) text += "line " + std::to_string(i) + "\n";
    WriteFile("RAM:long.txt", Bytes(text.begin(), text.end()));
    Object *o = IDataTypes->NewDTObject("RAM:long.txt", ICA_TARGET, reinterpret_cast<ULONG>(target), TAG_DONE);
    ASSERT_NE(o, nullptr);
    // Clears a signal left from earlier work, which would end the Wait too soon. It has to happen
    // before the layout starts; a signal that arrives between the start and the Wait is kept and
    // not lost.
    IExec->SetSignal(0, SIGF_SINGLE);
    gpLayout layout{GM_LAYOUT, nullptr, TRUE};
    EXPECT_EQ(IDataTypes->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&layout)), 2UL);
    IExec->Wait(SIGF_SINGLE);
    // Compared as whole vectors, so a second notice would fail as well as a missing one.
    EXPECT_EQ(gNotices.syncs, std::vector<ULONG>{TRUE});
    EXPECT_EQ(gNotices.busy, std::vector<ULONG>{FALSE});
    // The first two start at the opposite of what is expected, so an attribute left unfilled is
    // caught.
    ULONG busy = 1, sync = 0, total = 0;
    IDataTypes->GetDTAttrs(o, DTA_Busy, &busy, DTA_Sync, &sync, DTA_TotalVert, &total, TAG_DONE);
    EXPECT_EQ(busy, ULONG(FALSE));
    EXPECT_EQ(sync, ULONG(TRUE));
    // The text ends with a line feed, and that must not add an empty line number 301.
    EXPECT_EQ(total, 300UL);
    EXPECT_EQ(LinesOf(o).size(), 300u);
    // A second layout started and the object disposed at once: the process is stopped
    // and waited for before any class frees what the layout works on (the test's leak
    // check sees records made after the class let them go).
    EXPECT_EQ(IDataTypes->DoAsyncLayout(o, &layout), 1UL);
    IDataTypes->DisposeDTObject(o);

    OpenedLibrary<DTClassIFace> textLib("datatypes/text.datatype", 53);
    ASSERT_TRUE(textLib);
    IClass *textClass = textLib->ObtainClassPointer();
    ASSERT_NE(textClass, nullptr);
    // The superclass is given by pointer and the name left null, so this subclass is private to
    // the test.
    IClass *sub = IIntuition->MakeClass(nullptr, nullptr, textClass, 0, 0);
    ASSERT_NE(sub, nullptr);
    // The subclass adds nothing: methods go straight on to the text class. A lambda without
    // captures converts to the plain function pointer the hook needs.
    sub->cl_Dispatcher.h_Entry = [](Hook *h, APTR obj, APTR m) -> ULONG {
        return IIntuition->DoSuperMethodA(reinterpret_cast<IClass *>(h), static_cast<Object *>(obj), static_cast<Msg>(m));
    };
    Object *s = static_cast<Object *>(IIntuition->NewObject(sub, nullptr, DTA_SourceType, DTST_RAM, TDTA_Buffer,
                                                            reinterpret_cast<ULONG>("a\nb"), TAG_DONE));
    ASSERT_NE(s, nullptr);
    gpLayout proc{DTM_PROCLAYOUT, nullptr, TRUE};
    // Sent through Intuition directly and not through datatypes.library. The layout is reported as
    // done, yet the line list has to be empty although the buffer holds two lines.
    EXPECT_EQ(IIntuition->DoMethodA(s, reinterpret_cast<Msg>(&proc)), 1UL);
    EXPECT_TRUE(LinesOf(s).empty());
    // Objects go before their classes, because FreeClass fails while a class still has objects.
    // The target could not go earlier, as the laid-out object sent its notices to it until it was
    // disposed.
    IIntuition->DisposeObject(s);
    EXPECT_TRUE(IIntuition->FreeClass(sub));
    IIntuition->DisposeObject(target);
    EXPECT_TRUE(IIntuition->FreeClass(noticeClass));
}

// In a window: the window system lays the object out when it is added, the layout runs
// in its process and the window hears of its end (IDCMPUPDATE with DTA_Sync); drawn then,
// the text shows in the gadget's box.
TEST_F(DataTypesTest, TextInAWindowTellsTheWindowWhenItIsLaidOut) {
    WriteFile("RAM:shown.txt", Bytes{'W', 'W', 'W', '\n', 'W', 'W'});
    Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_Width, 200, SA_Height, 100, SA_Depth, 2, TAG_END);
    ASSERT_NE(screen, nullptr);
    Window *win = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(screen), WA_Left, 0,
                                             WA_Top, 0, WA_Width, 200, WA_Height, 100, WA_Borderless, TRUE, WA_IDCMP,
                                             IDCMP_IDCMPUPDATE, TAG_END);
    ASSERT_NE(win, nullptr);
    Object *o = IDataTypes->NewDTObject("RAM:shown.txt", GA_Left, 20, GA_Top, 30, GA_Width, 120, GA_Height, 40, GA_ID, 7,
                                        ICA_TARGET, ICTARGET_IDCMP, TAG_DONE);
    ASSERT_NE(o, nullptr);
    // The window had no gadgets, so the object lands at position 0; the removal below has to
    // return the same number.
    EXPECT_EQ(IDataTypes->AddDTObject(win, nullptr, o, -1), 0);
    bool synced = false;
    ULONG id = 0;
    while (!synced) {
        // One wake-up may stand for several messages, so the inner loop empties the port before
        // waiting again.
        IExec->WaitPort(win->UserPort);
        while (auto *m = reinterpret_cast<IntuiMessage *>(IExec->GetMsg(win->UserPort))) {
            if (m->Class == IDCMP_IDCMPUPDATE) {
                // The tags belong to the message, so they are read before the reply gives it back.
                const TagItem *tags = static_cast<const TagItem *>(m->IAddress);
                synced = tavro::GetTag(DTA_Sync, FALSE, tags) != 0;
                id = tavro::GetTag(GA_ID, 0, tags);
            }
            IExec->ReplyMsg(&m->ExecMessage);
        }
    }
    // The notice carries the gadget's id, which tells a window with several objects which one is
    // done.
    EXPECT_EQ(id, 7UL);
    IBox *domain = nullptr;
    IDataTypes->GetDTAttrs(o, DTA_Domain, &domain, TAG_DONE);
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(domain->Left, 20);
    EXPECT_EQ(domain->Width, 120);
    EXPECT_EQ(LinesOf(o), (std::vector<std::string>{"WWW|", "WW|"}));
    IDataTypes->RefreshDTObject(o, win, nullptr, TAG_DONE);
    // Counts pixels of pen 1 within the gadget's box, columns 20 to 139 and rows 30 to 69, and
    // beyond it. Text must appear in the first count and leave the second at 0.
    int inside = 0, outside = 0;
    for (LONG y = 0; y < 100; y++)
        for (LONG x = 0; x < 200; x++) {
            if (IGraphics->GetPixel(win->RPort, WORD(x), WORD(y)) != 1) continue;
            (x >= 20 && x < 140 && y >= 30 && y < 70 ? inside : outside)++;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(IDataTypes->RemoveDTObject(win, o), 0);
    IDataTypes->DisposeDTObject(o);
    IIntuition->CloseWindow(win);
    EXPECT_TRUE(IIntuition->CloseScreen(screen));
}

} // namespace
