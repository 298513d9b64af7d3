// Help bubbles made by objects in open toolkit windows: the comic balloon's size and
// pieces read back from the screen, where it goes near the screen's edges and when it
// loses its tail, the text wrapped to the configured proportion, the framed look, the
// owner window's pointer, bubbles following their window, and every failure releasing
// what the half-made bubble held.
#include "../../tests/window_fixture.h"
#include <kel/ids/widgets.h>
#include <kel/bubble.h>
#include <string.h>
#include <algorithm>
#include <utility>
#include <kel/ids/area.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>

namespace {

using namespace kel::testing;

constexpr char kShortHelp[] = "Hi";
constexpr char kLongText[] =
    "Help bubbles show a short text next to the object under the pointer, broken into lines so that the "
    "balloon keeps a pleasant shape whatever the length of the text";

class BubbleTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        area_ = Area({{KELA_Area_ShortHelp, Addr(kShortHelp)}});
        win_ = Win(Group({area_}));
        ASSERT_TRUE(Open(win_));
        w_ = SystemWindow(win_);
        ASSERT_NE(w_, nullptr);
    }
    void TearDown() override {
        for (KEL_Bubble *b : std::exchange(made_, {})) Delete(b);
        WindowTest::TearDown();
    }
    // A bubble of the area for the pointer at (x, y) of its window, deleted by the fixture
    // unless the test deletes it.
    KEL_Bubble *Make(LONG x, LONG y, const char *text = nullptr, ULONG flags = 0, Object *owner = nullptr) {
        auto *b = reinterpret_cast<KEL_Bubble *>(
            Do(owner ? owner : area_, {KELM_Area_CreateBubble, ULONG(x), ULONG(y), Addr(text), flags}));
        if (b) made_.push_back(b);
        return b;
    }
    // Window coordinates of the pointer that put a minimal comic bubble at (left, top) of
    // the screen before it is kept on the screen.
    LONG XFor(LONG left) const { return left - w_->LeftEdge + 45; }
    LONG YFor(LONG top) const { return top - w_->TopEdge + 57; }
    void Delete(KEL_Bubble *b) {
        made_.erase(std::remove(made_.begin(), made_.end(), b), made_.end());
        Do(b->owner, {KELM_Area_DeleteBubble, Addr(b)});
    }
    // The pen of a pixel of the bubble's window.
    LONG BubblePen(const KEL_Bubble *b, LONG x, LONG y) {
        return ScreenPen(b->window->LeftEdge + x, b->window->TopEdge + y);
    }
    static LONG Pen(const KEL_Bubble *b, int kelpen) { return b->renderInfo->Pens[kelpen]; }
    // How many calls of each method the test areas received since the last call.
    static std::pair<size_t, size_t> TextCalls() {
        size_t asked = 0, given = 0;
        for (const AreaCall &c : std::exchange(Areas().calls, {})) {
            asked += c.method == KELM_Area_GetBubbleText;
            given += c.method == KELM_Area_FreeBubbleText;
        }
        return {asked, given};
    }

    Object *area_ = nullptr, *win_ = nullptr;
    Window *w_ = nullptr;
    std::vector<KEL_Bubble *> made_;
};

TEST_F(BubbleTest, AShortTextGetsTheSmallestBalloonOverACopyOfTheScreen) {
    SetConfig(162, 0);
    const LONG left = 100, top = 60;
    const LONG behindCorner = ScreenPen(left, top), behindTip = ScreenPen(left + 44, top + 56);
    KEL_Bubble *b = Make(XFor(left), YFor(top));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->innerWidth, 69);
    EXPECT_EQ(b->innerHeight, 42);
    ASSERT_NE(b->window, nullptr);
    EXPECT_EQ(b->window->Width, 69);
    EXPECT_EQ(b->window->Height, 57);
    EXPECT_EQ(b->window->LeftEdge, left);
    EXPECT_EQ(b->window->TopEdge, top);
    EXPECT_EQ(b->xOffset, XFor(left) - 45);
    EXPECT_EQ(b->yOffset, YFor(top) - 57);
    EXPECT_EQ(b->tailOffset, 0);
    EXPECT_EQ(b->tailless, 0);
    EXPECT_TRUE(b->comicLaidOut);
    EXPECT_STREQ(b->textCopy, kShortHelp);
    EXPECT_EQ(b->helpValue, Addr(kShortHelp)) << "the owner's short help";
    EXPECT_TRUE(b->textBorrowed);
    EXPECT_TRUE(b->linked);

    const LONG fill = LONG(b->fillPen & 0xffff), outline = Pen(b, KELPEN_TEXT);
    EXPECT_NE(fill, outline);
    EXPECT_EQ(BubblePen(b, 0, 0), behindCorner) << "outside the rounded corner the screen shows";
    EXPECT_EQ(BubblePen(b, 44, 56), behindTip) << "beside the tail's tip too";
    EXPECT_EQ(BubblePen(b, 45, 56), outline) << "the tail's tip";
    EXPECT_EQ(BubblePen(b, 0, 25), outline) << "the left edge";
    EXPECT_EQ(BubblePen(b, 30, 0), outline) << "the top edge";
    EXPECT_EQ(BubblePen(b, 25, 4), fill) << "the body";
    EXPECT_EQ(BubblePen(b, 10, 10), fill) << "inside the corner piece";
    EXPECT_EQ(BubblePen(b, 60, 30), fill);

    // A comic bubble with its tail shows the blank pointer until it goes.
    EXPECT_TRUE(b->pointerSet);
    EXPECT_EQ(tavro::WindowPointerShown(w_), tavro::WindowPointer::Object);
    TextCalls();
    Delete(b);
    EXPECT_EQ(tavro::WindowPointerShown(w_), tavro::WindowPointer::Default);
    EXPECT_EQ(TextCalls(), std::make_pair(size_t(0), size_t(1))) << "the borrowed text is given back";
}

TEST_F(BubbleTest, TheBalloonStaysOnTheScreenAndLosesItsTailWhenPushedTooFar) {
    SetConfig(162, 0);
    struct Case {
        const char *name;
        LONG left, top;           // where the balloon would go
        LONG placedLeft, placedTop;
        LONG tailOffset;
        bool tailless;
    };
    const Case cases[] = {
        {"on the screen", 100, 60, 100, 60, 0, false},
        {"4 pixels off the left", -4, 60, 0, 60, 0, false},
        {"35 pixels off the left", -35, 60, 0, 81, 0, true},
        {"7 past the right", 640 - 69 + 7, 60, 640 - 69, 60, 6, false},
        {"8 past the right", 640 - 69 + 8, 60, 640 - 69, 60, 8, false},
        {"4 pixels above the top", 100, -4, 100, 0, 0, false},
        {"5 pixels above the top", 100, -5, 100, 21, 0, true},
        {"past the bottom", 100, 440, 100, 480 - 57, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KEL_Bubble *b = Make(XFor(c.left), YFor(c.top));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->window->LeftEdge, c.placedLeft);
        EXPECT_EQ(b->window->TopEdge, c.placedTop);
        EXPECT_EQ(b->screenLeft, c.placedLeft);
        EXPECT_EQ(b->tailOffset, c.tailOffset);
        EXPECT_EQ(bool(b->tailless), c.tailless);
        const LONG outline = Pen(b, KELPEN_TEXT);
        if (c.tailless) {
            EXPECT_NE(BubblePen(b, 45, 56), outline) << "no tail";
            EXPECT_FALSE(b->pointerSet) << "a bubble without its tail leaves the pointer alone";
        } else {
            EXPECT_EQ(BubblePen(b, 45 + c.tailOffset, 56), outline) << "the tip moved with the tail";
            EXPECT_TRUE(b->pointerSet);
        }
        Delete(b);
        EXPECT_EQ(tavro::WindowPointerShown(w_), tavro::WindowPointer::Default);
    }
}

TEST_F(BubbleTest, ALongTextIsWrappedToTheConfiguredProportion) {
    std::string atTen;
    for (LONG ratio : {20, 40, 80, 10, 3}) {
        SCOPED_TRACE(ratio);
        SetConfig(151, ULONG(ratio));
        KEL_Bubble *b = Make(200, 200, kLongText);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->textBorrowed);
        EXPECT_NE(strchr(b->textCopy, '\n'), nullptr);
        std::string unwrapped = b->textCopy;
        std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
        EXPECT_EQ(unwrapped, kLongText) << "only spaces become line feeds";
        const LONG wanted = std::max(ratio, LONG(10));
        const LONG reached = b->textHeight * 100 / b->textWidth;
        EXPECT_LE(std::abs(reached - wanted), 10) << b->textWidth << " x " << b->textHeight;
        EXPECT_EQ(b->textSize, ULONG(b->textHeight) << 16 | ULONG(b->textWidth));
        if (ratio == 10) atTen = b->textCopy;
        if (ratio == 3) {
            EXPECT_EQ(atTen, b->textCopy) << "a proportion below 10 counts as 10";
        }
        Delete(b);
    }
    // A text with its own line feeds keeps them.
    const char *broken = "A text that brings its own line breaks\nand is not wrapped again, however long it is";
    KEL_Bubble *b = Make(200, 200, broken);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->textCopy, broken);
    Delete(b);
}

TEST_F(BubbleTest, TheFramedLookGoesBelowThePointerAndKeepsThePointer) {
    SetConfig(158, 1);
    SetConfig(162, 0);
    KEL_Bubble *b = Make(150, 100);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->comicLaidOut);
    EXPECT_EQ(b->picture, nullptr);
    EXPECT_EQ(b->window->LeftEdge, w_->LeftEdge + 150);
    EXPECT_EQ(b->window->TopEdge, w_->TopEdge + 112);
    EXPECT_EQ(b->xOffset, 150);
    EXPECT_EQ(b->yOffset, 112);
    // "114422": the flat one-pixel frame pressed in (drawn in the shadow pen), 4 pixels
    // left and right, 2 above and below.
    EXPECT_EQ(b->width, b->textWidth + 2 + 8);
    EXPECT_EQ(b->height, b->textHeight + 2 + 4);
    EXPECT_EQ(b->window->Width, b->width);
    EXPECT_EQ(b->window->Height, b->height);
    EXPECT_EQ(BubblePen(b, 0, 0), Pen(b, KELPEN_SHADOW));
    EXPECT_EQ(BubblePen(b, b->width - 1, b->height - 1), Pen(b, KELPEN_SHADOW));
    EXPECT_NE(BubblePen(b, 1, 1), Pen(b, KELPEN_SHADOW));
    EXPECT_FALSE(b->pointerSet);
    EXPECT_EQ(tavro::WindowPointerShown(w_), tavro::WindowPointer::Default);
    Delete(b);
    // Left of and above the screen it starts at the screen's corner.
    b = Make(-w_->LeftEdge - 30, -w_->TopEdge - 40);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->window->LeftEdge, 0);
    EXPECT_EQ(b->window->TopEdge, 0);
    Delete(b);
}

// The plug-in unpacks the picture through bz2.library, which a system may lack.
#ifdef BZ2_LIBRARY_FILE
TEST_F(BubbleTest, DeepScreensTakeTheBalloonFromThePicturePlugin) {
    Screen *deep = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 480, SA_Depth, 24, SA_Title,
                                              Addr("Deep"), TAG_END);
    ASSERT_NE(deep, nullptr);
    Object *area = Area({{KELA_Area_ShortHelp, Addr(kShortHelp)}});
    Object *win = Win(Group({area}), {{KELA_Window_Screen, Addr(deep)}}, false);
    ASSERT_TRUE(Open(win));
    const Window *w = SystemWindow(win);
    auto colour = [&](LONG x, LONG y) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = deep->RastPort.BitMap;
        return IGraphics->GetPixel(&rp, WORD(x), WORD(y));
    };
    const LONG left = 120, top = 80, x = left - w->LeftEdge + 45, y = top - w->TopEdge + 57;

    // Without the plug-in there is no picture: the framed look.
    KEL_Bubble *b = Make(x, y, nullptr, 0, area);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->comicLaidOut);
    EXPECT_EQ(b->pictureObject, nullptr);
    Delete(b);

    tavro::testing::InstallModule(KEL_PIXMAP_FILE, "Libs/kel/Pixmap.kel");
    tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
    const LONG behindCorner = colour(left, top);
    b = Make(x, y, nullptr, 0, area);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->comicLaidOut);
    ASSERT_NE(b->pictureObject, nullptr);
    EXPECT_EQ(b->picture, nullptr);
    EXPECT_EQ(Get(b->pictureObject, KELA_Pixmap_Width), 73u);
    EXPECT_EQ(Get(b->pictureObject, KELA_Pixmap_Height), 61u);
    EXPECT_EQ(Get(b->pictureObject, KELA_Pixmap_Format), 2u);
    EXPECT_EQ(Get(b->pictureObject, KELA_Pixmap_Compression), 2u);
    EXPECT_NE(Get(b->pictureObject, KELA_Pixmap_UncompressedData), 0u) << "unpacked through bz2.library";
    EXPECT_EQ(b->window->LeftEdge, left);
    EXPECT_EQ(b->window->TopEdge, top);
    EXPECT_EQ(colour(left, top), behindCorner);
    EXPECT_EQ(colour(left + 45, top + 56), 0x000000) << "the tail's tip";
    EXPECT_EQ(colour(left + 10, top + 10), 0xffffff) << "inside the corner piece";
    // The body is filled with the fill pen, in whatever colour pens show on this screen.
    BitMap *scratch = IGraphics->AllocBitMap(1, 1, 24, 0, deep->RastPort.BitMap);
    ASSERT_NE(scratch, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = scratch;
    IGraphics->SetAPen(&rp, b->fillPen & 0xffff);
    IGraphics->PutPixel(&rp, 0, 0);
    EXPECT_EQ(colour(left + 25, top + 4), IGraphics->GetPixel(&rp, 0, 0)) << "the body";
    IGraphics->FreeBitMap(scratch);
    Delete(b);
    Set(win, {{KELA_Window_Open, FALSE}});
    EXPECT_TRUE(IIntuition->CloseScreen(deep));
}
#endif

TEST_F(BubbleTest, TextInTheFillColourIsDrawnInTheShadowPen) {
    // A screen whose text pen is its white pen.
    const UWORD pens[] = {0, 1, 2, 2, 1, 3, 1, 0, 2, 1, 2, 1, UWORD(~0)};
    Screen *white = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 480, SA_Depth, 8, SA_Pens, Addr(pens),
                                               TAG_END);
    ASSERT_NE(white, nullptr);
    Object *area = Area({{KELA_Area_ShortHelp, Addr("Shadowed")}});
    Object *win = Win(Group({area}), {{KELA_Window_Screen, Addr(white)}}, false);
    ASSERT_TRUE(Open(win));
    KEL_Bubble *b = Make(200, 200, nullptr, 0, area);
    ASSERT_NE(b, nullptr);
    const LONG fill = LONG(b->fillPen & 0xffff), shadow = Pen(b, KELPEN_SHADOW);
    ASSERT_EQ(fill, Pen(b, KELPEN_TEXT));
    ASSERT_NE(fill, shadow);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = white->RastPort.BitMap;
    const LONG left = b->window->LeftEdge + (b->innerWidth - b->textWidth) / 2;
    const LONG top = b->window->TopEdge + (b->innerHeight - b->textHeight - 1) / 2;
    int inShadow = 0, other = 0;
    for (LONG y = top; y < top + b->textHeight; y++)
        for (LONG x = left; x < left + b->textWidth; x++) {
            const LONG pen = IGraphics->GetPixel(&rp, WORD(x), WORD(y));
            inShadow += pen == shadow;
            other += pen != shadow && pen != fill;
        }
    EXPECT_GT(inShadow, 10) << "the letters";
    EXPECT_EQ(other, 0);
    Delete(b);
    Set(win, {{KELA_Window_Open, FALSE}});
    EXPECT_TRUE(IIntuition->CloseScreen(white));
}

TEST_F(BubbleTest, BubblesMoveWithTheirWindow) {
    KEL_Bubble *b = Make(80, 70);
    ASSERT_NE(b, nullptr);
    IIntuition->ChangeWindowBox(w_, WORD(w_->LeftEdge + 30), WORD(w_->TopEdge + 20), w_->Width, w_->Height);
    tavro::driver::Settle();
    Do(win_, {KELM_Window_ResyncBubbles});
    EXPECT_EQ(b->window->LeftEdge, w_->LeftEdge + b->xOffset);
    EXPECT_EQ(b->window->TopEdge, w_->TopEdge + b->yOffset);
    Delete(b);
}

TEST_F(BubbleTest, OversizedTextsAreCutToTheScreenOrFallBackToTheFramedLook) {
    // A line wider than the screen: the balloon takes the screen's width.
    std::string wide(160, 'W');
    wide += "\nend";
    KEL_Bubble *b = Make(300, 300, wide.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->comicLaidOut);
    EXPECT_EQ(b->width, 640);
    EXPECT_EQ(b->textWidth, 600);
    EXPECT_EQ(b->window->LeftEdge, 0);
    Delete(b);
    // Ever more lines: a balloon higher than the screen gives way to the framed look,
    // which fails only once it is higher than the screen itself.
    std::string tall = "line";
    bool framed = false;
    for (int lines = 1; lines < 80; lines++, tall += "\nline") {
        b = Make(300, 300, tall.c_str());
        if (!b) break;
        if (!b->comicLaidOut) {
            framed = true;
            EXPECT_LE(b->height, 480);
            EXPECT_EQ(b->picture, nullptr) << "the picture went with the comic look";
        }
        Delete(b);
    }
    EXPECT_TRUE(framed);
    EXPECT_EQ(b, nullptr);
}

TEST_F(BubbleTest, ClosingTheWindowTakesItsBubbleAlong) {
    SetConfig(162, 0);
    TextCalls();
    EXPECT_EQ(Do(win_, {KELM_Window_ShowBubble, Addr(area_), 80, 70}), 1u);
    EXPECT_EQ(tavro::WindowPointerShown(w_), tavro::WindowPointer::Object);
    EXPECT_EQ(TextCalls(), std::make_pair(size_t(1), size_t(0)));
    // Hiding the owner deletes the bubble; the test screen closes only when its window
    // is gone too.
    Set(win_, {{KELA_Window_Open, FALSE}});
    EXPECT_EQ(TextCalls(), std::make_pair(size_t(0), size_t(1)));
}

TEST_F(BubbleTest, EveryFailureReleasesWhatTheBubbleHeld) {
    Object *silent = New("Rectangle.kel");
    Object *win = Win(Group({silent}));
    ASSERT_TRUE(Open(win));
    // Fonts and pens the first bubble loads stay with the system.
    Delete(Make(100, 100));
    TextCalls();
    const long live = tavro::LiveAllocations();

    // No text, an empty one, and a text too tall for the screen.
    EXPECT_EQ(Make(10, 10, nullptr, 0, silent), nullptr);
    EXPECT_EQ(Make(10, 10, ""), nullptr);
    std::string tall;
    for (int k = 0; k < 60; k++) tall += "line\n";
    EXPECT_EQ(Make(10, 10, tall.c_str()), nullptr);
    EXPECT_EQ(tavro::LiveAllocations(), live);

    // Memory running out at every step in turn, for both looks.
    SetConfig(162, 0);
    for (ULONG look : {0u, 1u}) {
        SCOPED_TRACE(look ? "framed" : "comic");
        SetConfig(158, look);
        int failures = 0;
        bool made = false;
        for (long n = 0; n < 400 && !made; n++) {
            tavro::FailAllocationAfter(n);
            KEL_Bubble *b = Make(100, 100);
            const bool hit = !tavro::AllocationFailurePending();
            tavro::FailAllocationAfter(-1);
            if (b) {
                made = !hit;
                Delete(b);
            } else {
                failures++;
                EXPECT_EQ(tavro::WindowPointerShown(w_), tavro::WindowPointer::Default) << n;
            }
            const auto [asked, given] = TextCalls();
            EXPECT_EQ(asked, given) << "a borrowed text is given back, " << n;
            EXPECT_EQ(tavro::LiveAllocations(), live) << "after failing at allocation " << n;
        }
        EXPECT_TRUE(made);
        EXPECT_GT(failures, 5);
    }
    Set(win, {{KELA_Window_Open, FALSE}});
}

} // namespace
