// The image cache (Imagespace.kel) through the library opened by name: descriptions and standard
// image numbers turned into handles, counted records per description text and screen, flushing
// and the screen watcher, and drawing and measuring handles (pixels read back).
//
// The kinds of cached images come with their own classes; here a record is a double made
// as the cache's record layout says and linked into a cache the test makes itself.
#include "drawing_fixture.h"
#include "../images/image_cache.h"
#include "image_crcs.h"
#include <task_harness.h>
#include <png_reader.h>
#include <tavro/host.h>
#include <tavro/intuition_host.h>
#include <dos/dos.h>
#include <dos/var.h>
#include <graphics/view.h>
#include <algorithm>
#include <intuition/classes.h>
#include <cstring>
#include <kel/ids/image.h>

namespace kel::testing {
namespace {

// SetUp fills PenTable with k + 1, so these constants and that loop must change together.
constexpr ULONG kPen2 = 3, kPen4 = 5, kPen0 = 1; // toolkit pen k is screen pen k + 1 here
constexpr LONG kW = 40, kH = 20;

// Looks the checksum up in the prepared table and does not compute it, so a description used with
// AddDouble must first have an entry in kTextCrcs. A text without one fails the test and yields 0.
ULONG Crc32Of(const char *text) {
    for (const TextCrc &t : kTextCrcs)
        if (!strcmp(t.text, text)) return ULONG(t.crc);
    ADD_FAILURE() << "no checksum for " << text;
    return 0;
}

// CRC-16 over the address, most significant byte first, by Python's byte table.
UWORD TagOf(ULONG address) {
    UWORD crc = 0xffff;
    // The shifts run 24, 16, 8, 0. For address 0x12345678 the first index is 0xff ^ 0x12 = 0xed,
    // and the crc becomes 0xff00 ^ kCrcHqxByte[0xed].
    for (int shift = 24; shift >= 0; shift -= 8)
        crc = UWORD(crc << 8) ^ kCrcHqxByte[((crc >> 8) ^ (address >> shift)) & 0xff];
    return crc;
}

// A cached record as an image kind makes one; its kill and draw calls are seen here.
struct Seen {
    // Addresses kept as plain numbers: the records are deleted by then, so they may be compared
    // but not followed.
    std::vector<ULONG> killed;
    std::vector<std::vector<ULONG>> drawn;
};
// The kill and draw calls are plain functions with no object behind them, so they reach the
// running test's Seen through this pointer. It is valid from SetUp until the cache is gone in
// TearDown.
Seen *seen = nullptr;

// Notes the address before the record is deleted. The node is not taken off its list here; that is
// left to whoever calls ir_Kill.
void KillDouble(KEL_ImageRecord *r) {
    seen->killed.push_back(ULONG(r));
    r->ir_Self = nullptr;
    delete r;
}
// Stores the eleven arguments in call order, so a test can compare a whole call with one vector.
// Signed values are kept as ULONG, so expected values must be written that way too.
void DrawDouble(KEL_RenderInfo *ri, KEL_ImageRecord *r, LONG left, LONG top, LONG width, LONG height, ULONG state,
                LONG x0, LONG y0, LONG w0, LONG h0) {
    seen->drawn.push_back({ULONG(ri), ULONG(r), ULONG(left), ULONG(top), ULONG(width), ULONG(height), state,
                           ULONG(x0), ULONG(y0), ULONG(w0), ULONG(h0)});
}

// Holds two ways to a cache: Image() goes through the library's own, while CacheImage() and
// Flush() send methods to an Imagespace object belonging to the test. Doubles go into the second
// one, and both work with the render info of the base fixture.
class ImagespaceTest : public ScreenDrawingTest {
protected:
    void SetUp() override {
        ScreenDrawingTest::SetUp();
        // Without a render info there is nothing to point at the canvas. TearDown therefore tests
        // cache_, ri_ and canvas_ before using them.
        if (!ri_) return;
        seen = &seen_;
        // Makes toolkit pens differ from screen pens of the same number, so a fill that skips the
        // table shows: toolkit pen 2 must read back as 3.
        for (UWORD k = 0; k < KELPEN_COUNT; k++) ri_->PenTable[k] = UWORD(k + 1);
        // Four planes hold pens 0 to 15, enough for the shifted toolkit pens and for the direct
        // pen 7 used below. BMF_CLEAR starts the canvas at pen 0.
        canvas_ = IGraphics->AllocBitMap(kW, kH, 4, BMF_CLEAR, nullptr);
        IGraphics->InitRastPort(&rp_);
        rp_.BitMap = canvas_;
        ri_->RastPort = &rp_;
    }
    void TearDown() override {
        // Disposing of the cache kills the remaining doubles, and KillDouble writes through seen,
        // so this must come before seen is cleared.
        if (cache_) kel_->KEL_DisposeObject(cache_);
        // A test may have pointed this at its configuration object; the link is cut before the
        // base fixture takes things down.
        if (ri_) ri_->GlobalHead = 0;
        if (canvas_) IGraphics->FreeBitMap(canvas_);
        seen = nullptr;
        ScreenDrawingTest::TearDown();
    }

    // Through the library's own cache, as classes ask for images.
    ULONG Image(ULONG spec, ULONG flags = 0) { return kel_->KELP_GetImage(ri_, reinterpret_cast<CONST_STRPTR>(spec), flags); }
    // The text's address travels in the same 32-bit argument that carries standard image numbers,
    // which is why the other overload takes a ULONG.
    ULONG Image(const char *spec, ULONG flags = 0) { return Image(Addr(spec), flags); }

    // A cache of the test's own, whose record list the test can fill with doubles.
    Object *Cache() {
        // Made on first use and kept. A test that disposes of it early must set cache_ to null;
        // the next call then makes a fresh cache, which reads the environment anew.
        if (!cache_) cache_ = kel_->KEL_NewObjectA("Imagespace.kel", nullptr);
        EXPECT_NE(cache_, nullptr);
        return cache_;
    }
    // Goes through Cache(), so merely asking for the data makes the cache if there is none.
    ImagespaceData *CacheData() { return static_cast<ImagespaceData *>(INST_DATA(OCLASS(Cache()), Cache())); }
    // The new record belongs to the test's cache: a flush or the cache's disposal calls ir_Kill,
    // which deletes it. Callers must not touch the pointer after that, except to pass it to
    // Killed().
    KEL_ImageRecord *AddDouble(const char *text, Screen *screen, LONG users, ULONG flags = KELIRK_BRUSH) {
        auto *r = new KEL_ImageRecord{};
        // The same text on two screens gives two keys, since the screen's address is mixed in.
        // ir_Screen must name that same screen for flushing by screen to match.
        r->ir_Key = Crc32Of(text) ^ Addr(screen);
        r->ir_Users = users;
        r->ir_Screen = screen;
        // A record counts as live while this field holds its own address; otherwise drawing it
        // falls back to a pattern.
        r->ir_Self = r;
        r->ir_Draw = DrawDouble;
        r->ir_Kill = KillDouble;
        r->ir_Flags = flags;
        IExec->AddTail(reinterpret_cast<List *>(&CacheData()->records), reinterpret_cast<Node *>(r));
        return r;
    }
    ULONG CacheImage(KEL_RenderInfo *ri, ULONG spec, ULONG flags = 0) {
        return Do(Cache(), {KELM_Imagespace_GetImage, Addr(ri), spec, flags});
    }
    // A null r means all records, a null s means whatever screen, and a nonzero force takes
    // records still in use as well. The result is the number of records removed.
    ULONG Flush(KEL_ImageRecord *r, Screen *s, ULONG force) {
        return Do(Cache(), {KELM_Imagespace_Flush, Addr(r), Addr(s), force});
    }
    // Compares the address alone and does not read the record, which may already be deleted.
    bool Killed(const void *r) const {
        return std::find(seen_.killed.begin(), seen_.killed.end(), Addr(r)) != seen_.killed.end();
    }

    void Clear(ULONG pen) {
        IGraphics->SetAPen(&rp_, pen);
        // The corners are inclusive, hence the - 1 to cover exactly 40 by 20 pixels.
        IGraphics->FillRastRect(&rp_, 0, 0, kW - 1, kH - 1);
    }
    // The last four values place the box inside a larger whole: x0, y0 is the offset and w0, h0
    // the total size. Zeros mean that the box stands alone.
    void Draw(ULONG handle, LONG left, LONG top, LONG width, LONG height, ULONG state = 0, LONG x0 = 0, LONG y0 = 0,
              LONG w0 = 0, LONG h0 = 0) {
        kel_->KELP_DrawImage(ri_, handle, left, top, width, height, state, x0, y0, w0, h0);
    }
    std::vector<std::vector<LONG>> Box(LONG left, LONG top, LONG width, LONG height) {
        return Pixels(&rp_, left, top, width, height);
    }
    // Rows outside, columns inside, the same shape Pixels() returns, so the two compare directly.
    static std::vector<std::vector<LONG>> Solid(LONG pen, LONG width, LONG height) {
        return std::vector<std::vector<LONG>>(size_t(height), std::vector<LONG>(size_t(width), pen));
    }

    Seen seen_;
    Object *cache_ = nullptr;
    BitMap *canvas_ = nullptr;
    RastPort rp_{};
};

TEST_F(ImagespaceTest, SpecsThatCarryTheirValueInTheHandle) {
    struct Case {
        ULONG spec;
        ULONG flags;
        ULONG handle;
    };
    // Pattern texts are held to 128..147, so "0:5" gives 128 and "0:200" gives 147. An
    // unresolvable text gives 128, or 0 with flag 0x08000000. The first gradient packs b0,b0,b0 as
    // 22, 22, 11 and d0,d4,d0 as 26, 26, 13 (five, five and four bits), which makes 0xB5AF5AD
    // under the leading 0xA. Flag 0x20000000 adds bit 28, turning A into B and C into D.
    const Case cases[] = {
        {Addr(""), 0, 0x81000080},
        {Addr("\xa7" "4"), 0, 0x81000080},
        {Addr("0:5"), 0, 128},
        {Addr("0:200"), 0, 147},
        {Addr("0:140"), 0, 140},
        {Addr("0:147"), 0, 147},
        {Addr("9:x"), 0, 128},
        {Addr("9:x"), 0x08000000, 0},
        {Addr("0"), 0, 128},
        {Addr("6:200"), 0, 134},
        {Addr("6:-5"), 0, 134},
        {Addr("2:88888888,aaaaaaaa,cccccccc"), 0, 0x8088aacc},
        {Addr("2:s2"), 0, 0x90000000 | ri_->DrawInfo->dri_Pens[2]},
        {Addr("m4"), 0, 0x90000000 | kPen4},
        {Addr("7:0|rb0b0b0b0,b0b0b0b0,b0b0b0b0|rd0d0d0d0,d4d4d4d4,d0d0d0d0"), 0, 0xAB5AF5AD},
        {Addr("7:0|rb0b0b0b0,b0b0b0b0,b0b0b0b0|rd0d0d0d0,d4d4d4d4,d0d0d0d0"), 0x20000000, 0xBB5AF5AD},
        {Addr("7:2|r000000|rffffff"), 0x20000000, 0xD0003FFF},
        {128, 0, 128},
        {140, 0, 140},
        {147, 0, 147},
        {100, 0, 134},
        {1022, 0, 134},
        {ULONG(-101), 0, 134},
    };
    for (const Case &c : cases) {
        // Tells texts from numbers for the failure message: a value above 1022 that is positive as
        // a LONG is an address, while small and negative ones are printed as numbers.
        const std::string name = c.spec > 1022 && LONG(c.spec) > 0 ? reinterpret_cast<const char *>(c.spec)
                                                                   : std::to_string(LONG(c.spec));
        EXPECT_EQ(Image(c.spec, c.flags), c.handle) << name << " flags " << std::hex << c.flags;
    }
}

TEST_F(ImagespaceTest, ABadRenderInfoGivesNothing) {
    EXPECT_EQ(kel_->KELP_GetImage(nullptr, "0:140", 0), 0u);
    // The copy holds the same values at another address, so the word that should name the record
    // itself still names the original.
    KEL_RenderInfo copy = *ri_;
    EXPECT_EQ(kel_->KELP_GetImage(&copy, "0:140", 0), 0u) << "its validity word names another record";
    // The same text succeeds with the real render info, so the zeros above came from the render
    // info and not from the text.
    EXPECT_EQ(Image("0:140"), 140u);
}

TEST_F(ImagespaceTest, StandardImagesUseTheirConfiguredSpecWithTheCachesFallback) {
    NewVisible(); // makes the configuration object that answers config_
    ri_->GlobalHead = Addr(configObject_);
    // The images from 0 to 13 set here read item 55 + number: 13 reads 68, 10 reads 65, 8 reads
    // 63. Images 44 and 49 lie outside that row and read 62 and 132.
    SetText(68, "0:141");     // standard image 13
    SetText(65, "9:x");       // 10: unresolvable, its fallback "2:r88888888,aaaaaaaa,cccccccc"
    SetText(62, "0:139");     // 7 and 44 share the item
    // 5 (item 60) is not configured: a null value gives 128, and its fallback "0:132" is not tried.
    EXPECT_EQ(Image(13), 141u);
    EXPECT_EQ(Image("6:13"), 141u);
    EXPECT_EQ(Image(7), 139u);
    EXPECT_EQ(Image(44), 139u);
    EXPECT_EQ(Image(5), 128u);
    // Now the item has a value that cannot be resolved, and that is what brings in the fallback
    // "0:132"; an item with no value did not.
    SetText(60, "9:x");
    EXPECT_EQ(Image(5), 132u);
    EXPECT_EQ(Image("6:5"), 132u);
    // The fallback is a pen description here, read on this four-plane screen as an allocated pen.
    const ULONG pen = Image(10);
    EXPECT_EQ(pen >> 28, 0x9u);
    EXPECT_EQ((pen >> 8) & 0xffff, TagOf(Addr(screen_)));
    // Getting the image allocated a pen on the screen, so it has to be given back.
    kel_->KELP_ReleaseImage(pen);
    // Standard images naming each other in a ring end at the fallback of the last one.
    SetText(63, "6:9");     // 8 -> 9
    SetText(64, "6:8");     // 9 -> 8
    // Looking up 8 leads to 9 and from there back to 8, where the search stops and takes the
    // fallback of 8.
    EXPECT_EQ(Image(8), 131u) << "the fallback of 8, where the ring was left";
    // A pen item has no fallback of the cache's own.
    SetText(132, "9:x");
    EXPECT_EQ(Image(49), 128u);
    // The flag turns the default 128 into 0, so a caller can tell a missing image from a real
    // pattern 128.
    EXPECT_EQ(Image(49, 0x08000000), 0u);
}

TEST_F(ImagespaceTest, ScreenTagsAndKeysFollowTheStandardChecksums) {
    // The byte table gives Python's CRC-16 of whole addresses...
    for (const AddressTag &a : kAddressTags) EXPECT_EQ(TagOf(ULONG(a.address)), a.tag) << std::hex << a.address;
    // ...and the cache tags an allocated pen with its screen's CRC-16.
    Screen *other = OpenScreen(3);
    KEL_RenderInfo *ri2 = kel_->KELP_GetRenderInfo(other, nullptr);
    ASSERT_NE(ri2, nullptr);
    for (KEL_RenderInfo *ri : {ri_, ri2}) {
        // The same colour is asked for on the four-plane and the three-plane screen, so the two
        // handles must carry different tags, each from its own screen's address.
        const ULONG pen = kel_->KELP_GetImage(ri, "r40404040,80808080,c0c0c0c0", 0);
        EXPECT_EQ(pen >> 28, 0x9u);
        EXPECT_EQ((pen >> 8) & 0xffff, TagOf(Addr(ri->Screen)));
        // Released on the screen the tag names; a tag of no open screen releases nothing.
        const UBYTE *uses = ri->Screen->ViewPort.ColorMap->PalExtra->pe_RefCnt;
        const UBYTE before = uses[pen & 0xff];
        EXPECT_GT(before, 0);
        // Keeps the pen number but raises the tag by one. The UWORD cast wraps 0xffff to 0, so the
        // tag stays inside its sixteen bits and does not spill into the 0x9 above.
        kel_->KELP_ReleaseImage((pen & 0xff) | 0x90000000 | (UWORD(TagOf(Addr(ri->Screen)) + 1) << 8));
        EXPECT_EQ(uses[pen & 0xff], before);
        kel_->KELP_ReleaseImage(pen);
        EXPECT_EQ(uses[pen & 0xff], before - 1);
    }
    // A record is found under CRC-32 of its description text xor its screen; -1 and -24 are the
    // texts "1:0" and "1:23".
    KEL_ImageRecord *arrow = AddDouble("3:default_TV4/ArrowUp.mf0", screen_, 0);
    KEL_ImageRecord *first = AddDouble("1:0", screen_, 0);
    KEL_ImageRecord *program23 = AddDouble("1:23", screen_, 0);
    EXPECT_EQ(CacheImage(ri_, Addr("3:default_TV4/ArrowUp.mf0")), Addr(arrow));
    // A negative number n stands for the text "1:" followed by -1 - n, so -1 is "1:0" and -24 is
    // "1:23".
    EXPECT_EQ(CacheImage(ri_, ULONG(-1)), Addr(first));
    EXPECT_EQ(CacheImage(ri_, ULONG(-24)), Addr(program23));
    // With this flag a failure would come back as 0 and not as pattern 128, so the check for a
    // record handle below is clear.
    const ULONG onOther = CacheImage(ri2, ULONG(-1), 0x08000000);
    EXPECT_NE(onOther, Addr(first)) << "another screen has its own records";
    EXPECT_TRUE(IsRecordHandle(onOther)) << "the vector symbol made anew for that screen";
    if (IsRecordHandle(onOther)) {
        EXPECT_EQ(reinterpret_cast<KEL_ImageRecord *>(onOther)->ir_Screen, other);
    }
    kel_->KELP_FreeRenderInfo(ri2);
}

TEST_F(ImagespaceTest, RecordsAreSharedCountedAndFlushedWhenUnused) {
    Screen *other = OpenScreen(3);
    KEL_ImageRecord *arrow = AddDouble("3:default_TV4/ArrowUp.mf0", screen_, 0);
    const ULONG spec = Addr("3:default_TV4/ArrowUp.mf0");
    EXPECT_EQ(CacheImage(ri_, spec), Addr(arrow));
    EXPECT_EQ(CacheImage(ri_, spec), Addr(arrow));
    EXPECT_EQ(arrow->ir_Users, 2);
    // Three releases against two gets: the count goes 2, 1, 0 and stays at 0. A count below zero
    // would no longer match the later gets.
    for (int k = 0; k < 3; k++) Do(Cache(), {KELM_Imagespace_ReleaseImage, Addr(arrow)});
    EXPECT_EQ(arrow->ir_Users, 0) << "released more often than obtained";

    KEL_ImageRecord *used = AddDouble("1:0", screen_, 1);
    KEL_ImageRecord *elsewhere = AddDouble("1:23", other, 0);
    // Of the three records only arrow is both unused and on screen_, hence 1.
    EXPECT_EQ(Flush(nullptr, screen_, 0), 1u);
    EXPECT_TRUE(Killed(arrow));
    EXPECT_FALSE(Killed(used));
    EXPECT_FALSE(Killed(elsewhere));
    EXPECT_EQ(Flush(used, nullptr, 0), 0u) << "still in use";
    EXPECT_EQ(Flush(nullptr, nullptr, 0), 1u);
    EXPECT_TRUE(Killed(elsewhere));
    // The force argument removes the record although its count is still 1.
    EXPECT_EQ(Flush(used, nullptr, 1), 1u);
    EXPECT_TRUE(Killed(used));

    // Disposing of the cache removes every record, in use or not.
    KEL_ImageRecord *left = AddDouble("1:0", other, 5);
    // The exchange empties cache_ first, so TearDown does not dispose of the object a second time.
    kel_->KEL_DisposeObject(std::exchange(cache_, nullptr));
    EXPECT_TRUE(Killed(left));
}

// Shared between the test and the watcher's task. It lives on the test's stack, so the task has to
// finish within that block.
struct WatcherRun {
    Object *cache;
    // Volatile because the test sets it while the other task is inside the method reading it.
    volatile ULONG stop;
};
void WatcherEntry(ULONG run) {
    auto *w = reinterpret_cast<WatcherRun *>(run);
    // Passes the address of stop, not its value, so that the running method can notice the change.
    ULONG msg[] = {KELM_Imagespace_Process, ULONG(&w->stop), 0};
    IIntuition->DoMethodA(w->cache, reinterpret_cast<Msg>(msg));
}

TEST_F(ImagespaceTest, TheWatcherFlushesTheUnusedRecordsOfAClosingScreen) {
    Screen *closing = IIntuition->OpenScreenTags(nullptr, SA_Width, 64, SA_Height, 32, SA_Depth, 2, TAG_END);
    ASSERT_NE(closing, nullptr);
    KEL_ImageRecord *unused = AddDouble("1:0", closing, 0);
    KEL_ImageRecord *used = AddDouble("1:23", closing, 1);
    KEL_ImageRecord *stays = AddDouble("1:0", screen_, 0);
    {
        tavro::testing::TaskGroup group;
        WatcherRun run{Cache(), 0};
        Task *task = group.Spawn("image cache watcher", 1, reinterpret_cast<APTR>(&WatcherEntry), {Addr(&run)});
        // Lets the watcher run until it waits; it has to be listening before the screen closes.
        tavro::testing::RunReadyTasks();
        EXPECT_TRUE(IIntuition->CloseScreen(closing));
        tavro::testing::RunReadyTasks();
        EXPECT_TRUE(Killed(unused)) << "flushed before the screen went";
        EXPECT_FALSE(Killed(used)) << "in use: stays until released and flushed";
        EXPECT_FALSE(Killed(stays));
        // The flag is set before the signal, so the task finds it when it wakes. In the other
        // order it could look too early and go on waiting.
        run.stop = 1;
        IExec->Signal(task, SIGBREAKF_CTRL_C);
    }
    // The count drops from 1 to 0, so the flush below succeeds without force. The record is named
    // directly and no screen is given, as its screen is closed.
    Do(Cache(), {KELM_Imagespace_ReleaseImage, Addr(used)});
    EXPECT_EQ(Flush(used, nullptr, 0), 1u);
}

TEST_F(ImagespaceTest, TheWatcherIsMadeUnlessSwitchedOff) {
    EXPECT_NE(CacheData()->watcher, nullptr);
    // The variable is read when a cache is made, so the old one must go before the setting can
    // have an effect. CacheData() then makes the new one.
    kel_->KEL_DisposeObject(std::exchange(cache_, nullptr));
    // A length of -1 means that the value ends at its null byte.
    ASSERT_TRUE(IDOS->SetVar("kelscreennotify", "0", -1, GVF_GLOBAL_ONLY));
    EXPECT_EQ(CacheData()->watcher, nullptr);
    // Then a closing screen leaves its records until a flush.
    Screen *closing = IIntuition->OpenScreenTags(nullptr, SA_Width, 64, SA_Height, 32, SA_Depth, 2, TAG_END);
    ASSERT_NE(closing, nullptr);
    KEL_ImageRecord *kept = AddDouble("1:23", closing, 0);
    EXPECT_TRUE(IIntuition->CloseScreen(closing));
    EXPECT_FALSE(Killed(kept));
    // The screen is closed, but its address still picks out the records that carry it in
    // ir_Screen.
    EXPECT_EQ(Flush(nullptr, closing, 0), 1u);
    kel_->KEL_DisposeObject(std::exchange(cache_, nullptr));
    ASSERT_TRUE(IDOS->SetVar("kelscreennotify", "1", -1, GVF_GLOBAL_ONLY));
    EXPECT_NE(CacheData()->watcher, nullptr);
    // The variable is global, so it would otherwise reach tests that run later and expect the
    // default.
    IDOS->DeleteVar("kelscreennotify", GVF_GLOBAL_ONLY);
}

TEST_F(ImagespaceTest, FillsAndPatterns) {
    // Handle 0 is drawn exactly like 128: a fill with toolkit pen 2.
    for (ULONG handle : {0u, 128u}) {
        Clear(0);
        Draw(handle, 2, 3, 6, 4);
        EXPECT_EQ(Box(2, 3, 6, 4), Solid(kPen2, 6, 4)) << handle;
        EXPECT_EQ(Box(0, 0, 2, 1), Solid(0, 2, 1)) << "nothing outside the box";
    }
    // A level handle draws nothing; nor does an empty box.
    Clear(0);
    Draw(0x81000080, 0, 0, kW, kH);
    // A width of 0 with a height of 5: one empty side is enough for nothing to be drawn.
    Draw(128, 0, 0, 0, 5);
    EXPECT_EQ(Box(0, 0, kW, kH), Solid(0, kW, kH));
    // The low byte is a screen pen used as it stands, so 7 reads back as 7 and does not pass
    // through PenTable.
    Draw(0x90000007, 0, 0, 4, 2);
    EXPECT_EQ(Box(0, 0, 4, 2), Solid(7, 4, 2));
    // 134: the dither of toolkit pens 4 and 0, neighbours always different.
    Draw(134, 0, 0, 8, 6);
    const auto dither = Box(0, 0, 8, 6);
    for (LONG y = 0; y < 6; y++)
        for (LONG x = 0; x < 8; x++) {
            const LONG p = dither[size_t(y)][size_t(x)];
            EXPECT_TRUE(p == LONG(kPen4) || p == LONG(kPen0)) << x << "," << y;
            // Comparing with the left and upper neighbours covers each adjacent pair once;
            // together with the two allowed pens this proves a checkerboard.
            if (x) {
                EXPECT_NE(p, dither[size_t(y)][size_t(x - 1)]);
            }
            if (y) {
                EXPECT_NE(p, dither[size_t(y - 1)][size_t(x)]);
            }
        }
    // A pattern left in the RastPort would dither the next plain fill made through it.
    EXPECT_EQ(rp_.DrawMode, JAM1);
    EXPECT_EQ(rp_.AreaPtrn, nullptr);
}

TEST_F(ImagespaceTest, RecordsDrawThemselvesUnlessNoLongerLive) {
    KEL_ImageRecord *live = AddDouble("1:0", screen_, 1);
    Draw(Addr(live), 1, 2, 3, 4, 0x10000001, 5, 6, 7, 8);
    ASSERT_EQ(seen_.drawn.size(), 1u);
    EXPECT_EQ(seen_.drawn[0], (std::vector<ULONG>{Addr(ri_), Addr(live), 1, 2, 3, 4, 0x10000001, 5, 6, 7, 8}));

    // Lives on the stack and is not linked into a cache, so nothing will try to delete it.
    KEL_ImageRecord stale{};
    stale.ir_Self = live; // the self field no longer names the record
    stale.ir_Draw = DrawDouble;
    Clear(0);
    Draw(Addr(&stale), 0, 0, 4, 4);
    // The expected picture, drawn beside the stale record's box. The dither repeats every two
    // pixels, so a shift of four columns leaves it in the same phase.
    Draw(134, 4, 0, 4, 4);
    EXPECT_EQ(seen_.drawn.size(), 1u);
    EXPECT_EQ(Box(0, 0, 4, 4), Box(4, 0, 4, 4)) << "drawn as pattern 134";
    // Two empty boxes would also be equal, so this makes sure something was drawn.
    EXPECT_NE(Box(0, 0, 4, 4), Solid(0, 4, 4));
}

class DeepImagespaceTest : public ImagespaceTest {
protected:
    void SetUp() override {
        ImagespaceTest::SetUp();
        deep_ = OpenScreen(24, 64, 32);
        ASSERT_NE(deep_, nullptr);
        deepRi_ = kel_->KELP_GetRenderInfo(deep_, nullptr);
        ASSERT_NE(deepRi_, nullptr);
        deepRi_->RastPort = &deep_->RastPort;
    }
    void TearDown() override {
        // The RastPort belongs to the screen, so it is detached before the render info is freed.
        if (deepRi_) deepRi_->RastPort = nullptr;
        kel_->KELP_FreeRenderInfo(deepRi_);
        ImagespaceTest::TearDown();
    }
    // Draws a box two pixels high and reads its second row; x0 and w0 give the horizontal offset
    // and total, and the vertical ones stay 0.
    std::vector<LONG> Row(ULONG handle, LONG width, ULONG state = 0, LONG x0 = 0, LONG w0 = 0) {
        kel_->KELP_DrawImage(deepRi_, handle, 0, 0, width, 2, state, x0, 0, w0, 0);
        return Pixels(&deep_->RastPort, 0, 1, width, 1)[0];
    }
    Screen *deep_ = nullptr;
    KEL_RenderInfo *deepRi_ = nullptr;
};

TEST_F(DeepImagespaceTest, ColoursAndGradientsAreDrawnInRGB) {
    EXPECT_EQ(Row(0x80123456, 3), (std::vector<LONG>{0x123456, 0x123456, 0x123456}));
    // "r" on a deep screen is a colour, no pen.
    EXPECT_EQ(kel_->KELP_GetImage(deepRi_, "r11111111,22222222,33333333", 0), 0x80112233u);

    // Type 2 from black to white over a box of 10 with a total of 10: there in the left
    // five columns, back in the right five.
    const ULONG there = kel_->KELP_GetImage(deepRi_, "7:2|r000000|rffffff", 0);
    ASSERT_EQ(there, 0xC0003FFFu);
    const std::vector<LONG> row = Row(there, 10, 0, 0, 10);
    EXPECT_EQ(row[0], 0x000000);
    EXPECT_EQ(row[4], 0xfffff0) << "white as the handle keeps it";
    EXPECT_EQ(row[5], 0xfffff0);
    EXPECT_EQ(row[9], 0x000000);
    // Covers both halves at once: red rises through columns 1 to 4 and falls through 6 to 9.
    // Columns 4 and 5 are equal and are left out.
    for (size_t k = 1; k < 5; k++) {
        EXPECT_GT(row[k] & 0xff0000, row[k - 1] & 0xff0000) << k;
        EXPECT_LT(row[k + 5] & 0xff0000, row[k + 4] & 0xff0000) << k + 5;
    }

    // Type 3 does the same from top to bottom.
    kel_->KELP_DrawImage(deepRi_, 0xD0003FFF, 0, 0, 2, 10, 0, 0, 0, 0, 10);
    std::vector<LONG> column;
    for (const auto &r : Pixels(&deep_->RastPort, 1, 0, 1, 10)) column.push_back(r[0]);
    EXPECT_EQ(column[0], 0x000000);
    EXPECT_EQ(column[4], 0xfffff0);
    EXPECT_EQ(column[5], 0xfffff0);
    EXPECT_EQ(column[9], 0x000000);

    // Type 0 without the offset bit spans the box alone, offsets or not.
    const ULONG ramp = kel_->KELP_GetImage(deepRi_, "7:0|r000000|rffffff", 0);
    const std::vector<LONG> plain = Row(ramp, 9, 0, 5, 0);
    EXPECT_EQ(plain.front(), 0x000000);
    EXPECT_EQ(plain.back(), 0xfffff0);
    // With it the box is a window onto the whole: columns 5..13 of a 19-wide ramp.
    const std::vector<LONG> part = Row(ramp, 9, 1u << 28, 5, 19);
    EXPECT_EQ(part.front() >> 16, 0xff * 5 / 18);
    EXPECT_EQ(part.back() >> 16, 0xff * 13 / 18);
}

TEST_F(ImagespaceTest, ColourAndGradientFillsShowTheirColoursOnEveryDepth) {
    // A gradient keeps 5 bits of red and green and 4 of blue: from (6, 12, 9) to (25, 3, 14).
    const ULONG gradient = 0xA0000000 | 6u << 23 | 12u << 18 | 9u << 14 | 25u << 9 | 3u << 4 | 14u;
    // Five bits are widened by repeating their top bits, so 31 becomes 255, while blue is merely
    // shifted. The start (6, 12, 9) gives 0x316390 and the end (25, 3, 14) gives 0xCE18E0.
    auto widen = [](ULONG r5, ULONG g5, ULONG b4) { return (r5 << 3 | r5 >> 2) << 16 | (g5 << 3 | g5 >> 2) << 8 | b4 << 4; };
    const LONG start = LONG(widen(6, 12, 9)), end = LONG(widen(25, 3, 14));
    const std::string picture = tavro::HostPath("T:") + "/fills.png";
    for (ULONG depth : {3u, 4u, 8u, 24u}) {
        SCOPED_TRACE(depth);
        Screen *s = OpenScreen(depth, 64, 32);
        ASSERT_NE(s, nullptr);
        PaletteExtra *palette = s->ViewPort.ColorMap ? s->ViewPort.ColorMap->PalExtra : nullptr;
        const LONG freeBefore = palette ? palette->pe_NFree : 0;
        KEL_RenderInfo *ri = kel_->KELP_GetRenderInfo(s, nullptr);
        ASSERT_NE(ri, nullptr);
        ri->RastPort = &s->RastPort;
        kel_->KELP_DrawImage(ri, 0x80336699, 0, 20, 6, 3, 0, 0, 0, 0, 0);
        kel_->KELP_DrawImage(ri, gradient, 10, 20, 2, 3, 0, 0, 0, 0, 0);
        kel_->KELP_DrawImage(ri, 0xC0000000 | (gradient & 0x0fffffff), 20, 20, 4, 3, 0, 0, 0, 0, 0);
        // Taken after the first use of the colour and both gradients. The fill that follows
        // repeats a known colour, so the number of free pens must not move.
        const LONG freeAfterOnce = palette ? palette->pe_NFree : 0;
        kel_->KELP_DrawImage(ri, 0x80336699, 30, 20, 2, 3, 0, 0, 0, 0, 0);
        // Reading the picture file gives RGB at every depth, so palette and true-colour screens
        // can share the same expectations.
        ASSERT_TRUE(tavro::WriteScreenPNG(s, picture.c_str()));
        tavro::testing::PngPicture png;
        ASSERT_TRUE(tavro::testing::ReadPng(picture, &png));
        auto row = [&](ULONG x, ULONG width) {
            std::vector<LONG> out;
            // Row 21 is the middle one of the boxes, which cover rows 20 to 22.
            for (ULONG k = 0; k < width; k++) out.push_back(LONG(png.At(x + k, 21)));
            return out;
        };
        EXPECT_EQ(row(0, 6), std::vector<LONG>(6, 0x336699)) << "a colour handle";
        EXPECT_EQ(row(30, 2), std::vector<LONG>(2, 0x336699)) << "the same colour again";
        EXPECT_EQ(row(10, 2), (std::vector<LONG>{start, end})) << "a ramp of two columns";
        EXPECT_EQ(row(20, 4), (std::vector<LONG>{start, end, end, start})) << "there and back in two halves";
        if (palette) {
            EXPECT_EQ(palette->pe_NFree, freeAfterOnce) << "a colour takes one pen however often it is filled";
            // Detached first, since the RastPort belongs to the screen. Freeing the render info
            // must then return the pens its fills took.
            ri->RastPort = nullptr;
            kel_->KELP_FreeRenderInfo(ri);
            EXPECT_EQ(palette->pe_NFree, freeBefore) << "the fills' pens go back with the render info";
        } else {
            ri->RastPort = nullptr;
            kel_->KELP_FreeRenderInfo(ri);
        }
    }
}

TEST_F(ImagespaceTest, AttributesAndSizesOfHandles) {
    const ULONG gradient = 0xC0003FFF, pen = 0x90000000 | kPen2, colour = 0x80123456;
    struct Case {
        ULONG handle, attr, value;
    };
    // Attribute 8 of the gradient is the mean of black and white before widening: 0xf8 / 2 = 0x7c
    // for red and green, 0xf0 / 2 = 0x78 for blue. Attribute 13 follows bit 28 of a gradient, so
    // it is 1 for B and D and 0 for C.
    const Case cases[] = {
        {gradient, 0, 6}, {pen, 0, 5}, {colour, 0, 5}, {140, 0, 0}, {0, 0, 0},
        {colour, 3, 10000}, {140, 4, 10000}, {pen, 5, 8}, {gradient, 6, 8}, {colour, 1, 0},
        {colour, 8, 0x123456}, {0x81000080, 8, 0x808080}, {gradient, 8, 0x7c7c78},
        {gradient, 11, 1}, {0xA0003FFF, 11, 0}, {gradient, 12, 1}, {140, 12, 0},
        {0xB0003FFF, 13, 1}, {gradient, 13, 0}, {0xD0003FFF, 13, 1}, {gradient, 99, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kel_->KELP_GetImageAttr(c.handle, c.attr, ri_), c.value) << std::hex << c.handle << " attr " << c.attr;
    // Colours of pens come from the screen's colour map.
    const auto rgb = Colour(screen_, kPen2);
    // The colour map gives 32 bits per gun; the top byte of each makes up 0xRRGGBB.
    const ULONG pen2 = (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
    EXPECT_EQ(kel_->KELP_GetImageAttr(pen, 8, ri_), pen2);
    EXPECT_EQ(kel_->KELP_GetImageAttr(0, 8, ri_), pen2);
    EXPECT_EQ(kel_->KELP_GetImageAttr(128, 8, ri_), pen2) << "both pens of 128 are pen 2";

    for (ULONG handle : {0x80000000u, 0x80ffffffu, 0u, 140u, gradient}) {
        // Starts at 1 everywhere, a value that is not expected in any field, so a field the method
        // leaves alone is noticed.
        KEL_MinMax sizes{1, 1, 1, 1, 1, 1};
        Do(Cache(), {KELM_Imagespace_GetImageSize, handle, Addr(&sizes)});
        EXPECT_EQ((std::vector<LONG>{sizes.MinWidth, sizes.MinHeight, sizes.MaxWidth, sizes.MaxHeight, sizes.DefWidth,
                                     sizes.DefHeight}),
                  (std::vector<LONG>{0, 0, 10000, 10000, 8, 8}))
            << std::hex << handle;
    }
}

TEST_F(ImagespaceTest, AttributesAndSizesOfRecords) {
    KEL_ImageRecord *frame = AddDouble("1:0", screen_, 1, KELIRK_BRUSH | KELIRF_FRAME | KELIRF_ALPHA);
    // In the order minimum, maximum, default, with width before height. The distinct values reveal
    // two fields that have been swapped.
    const WORD sizes[6] = {3, 4, 50, 60, 7, 9};
    memcpy(frame->ir_Sizes, sizes, sizeof sizes);
    // Indexed by attribute number: 0 is the record's kind, 1 to 6 are the sizes above in the same
    // order, and 8 is a grey, as the double has no colour to offer.
    const ULONG values[15] = {2, 3, 4, 50, 60, 7, 9, 1, 0x808080, 0, 0, 0, 0, 0, 1};
    for (ULONG attr = 0; attr < 15; attr++)
        EXPECT_EQ(kel_->KELP_GetImageAttr(Addr(frame), attr, ri_), values[attr]) << attr;
    KEL_MinMax got{};
    Do(Cache(), {KELM_Imagespace_GetImageSize, Addr(frame), Addr(&got)});
    EXPECT_EQ((std::vector<LONG>{got.MinWidth, got.MinHeight, got.MaxWidth, got.MaxHeight, got.DefWidth, got.DefHeight}),
              (std::vector<LONG>{3, 4, 50, 60, 7, 9}));
    // A picture record answers 1 for attribute 13 without a further flag, where the brush above
    // gave 0.
    KEL_ImageRecord *picture = AddDouble("1:23", screen_, 1, KELIRK_PICTURE);
    EXPECT_EQ(kel_->KELP_GetImageAttr(Addr(picture), 13, ri_), 1u);
    EXPECT_EQ(kel_->KELP_GetImageAttr(Addr(picture), 0, ri_), 3u);
}

} // namespace
} // namespace kel::testing
