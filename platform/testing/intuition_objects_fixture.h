#ifndef TAVRO_TESTS_INTUITION_OBJECTS_FIXTURE_H
#define TAVRO_TESTS_INTUITION_OBJECTS_FIXTURE_H
// The object system for tests: intuition opened by name once per binary, with graphics
// for drawing and a small planar bitmap with a rastport to draw gadgets and images into,
// without windows. Included by one file per binary.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <intuition/classes.h>
#include <intuition/gadgetclass.h>
#include <intuition/imageclass.h>

struct GfxIFace *IGraphics = nullptr;
struct GfxBase *GfxBase = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct IntuitionBase *IntuitionBase = nullptr;

namespace tavro::testing {

class ObjectsTest : public SystemTest {
protected:
    static constexpr LONG kWidth = 160, kHeight = 120;

    // The libraries live for the whole run, so they are opened once, outside the tests.
    static void SetUpTestSuite() {
        graphics_.open("graphics.library", 54);
        GfxBase = graphics_.libraryAs<struct GfxBase>();
        IGraphics = graphics_.get();
        ASSERT_NE(GfxBase, nullptr);
        intuition_.open("intuition.library", 54);
        IntuitionBase = intuition_.libraryAs<struct IntuitionBase>();
        IIntuition = intuition_.get();
        ASSERT_TRUE(IsOpen(intuition_, "intuition.library"));
    }
    static void TearDownTestSuite() {
        intuition_.close();
        graphics_.close();
    }
    inline static LibraryInterface<GfxIFace> graphics_;
    inline static LibraryInterface<IntuitionIFace> intuition_;

    void SetUp() override {
        SystemTest::SetUp();
        bitmap_ = IGraphics->AllocBitMap(kWidth, kHeight, 3, BMF_CLEAR, nullptr);
        ASSERT_NE(bitmap_, nullptr);
        IGraphics->InitRastPort(&rp_);
        rp_.BitMap = bitmap_;
    }
    void TearDown() override {
        IGraphics->FreeBitMap(bitmap_);
        SystemTest::TearDown();
    }

    LONG Pen(LONG x, LONG y) { return IGraphics->GetPixel(&rp_, WORD(x), WORD(y)); }

    BitMap *bitmap_ = nullptr;
    RastPort rp_{};
};

} // namespace tavro::testing

#endif
