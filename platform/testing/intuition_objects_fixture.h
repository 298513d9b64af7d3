#ifndef TAVRO_TESTS_INTUITION_OBJECTS_FIXTURE_H
#define TAVRO_TESTS_INTUITION_OBJECTS_FIXTURE_H
// The object system for tests: intuition opened by name once per binary, with graphics
// for drawing and a small planar bitmap with a rastport to draw gadgets and images into,
// without windows. Included by one file per binary.
#include <system_fixture.h>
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
        GfxBase = reinterpret_cast<struct GfxBase *>(IExec->OpenLibrary("graphics.library", 54));
        ASSERT_NE(GfxBase, nullptr);
        IGraphics = reinterpret_cast<GfxIFace *>(
            IExec->GetInterface(reinterpret_cast<Library *>(GfxBase), "main", 1, nullptr));
        IntuitionBase = reinterpret_cast<struct IntuitionBase *>(IExec->OpenLibrary("intuition.library", 54));
        ASSERT_NE(IntuitionBase, nullptr);
        IIntuition = reinterpret_cast<IntuitionIFace *>(
            IExec->GetInterface(reinterpret_cast<Library *>(IntuitionBase), "main", 1, nullptr));
        ASSERT_NE(IIntuition, nullptr);
    }
    static void TearDownTestSuite() {
        IExec->DropInterface(reinterpret_cast<Interface *>(IIntuition));
        IExec->CloseLibrary(reinterpret_cast<Library *>(IntuitionBase));
        IExec->DropInterface(reinterpret_cast<Interface *>(IGraphics));
        IExec->CloseLibrary(reinterpret_cast<Library *>(GfxBase));
    }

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
