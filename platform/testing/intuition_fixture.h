#ifndef TAVRO_TESTS_INTUITION_FIXTURE_H
#define TAVRO_TESTS_INTUITION_FIXTURE_H
// The window system for tests: intuition, graphics and layers opened by name once per
// binary; input through the input path (the test driver); the messages a port received,
// copied and replied; pens read back from a screen.
// Included by one file per binary.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <proto/layers.h>
#include <tavro/input_driver.h>
#include <tavro/intuition_host.h>
#include <cstring>
#include <string>
#include <vector>

struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct LayersIFace *ILayers = nullptr;

namespace tavro::testing {

// A message as the program saw it, copied before the reply.
struct Seen {
    ULONG cls;
    UWORD code;
    UWORD qualifier;
    APTR address;
    WORD mouseX, mouseY;
    ULONG seconds, micros;
    Window *window;
    UBYTE prevKeys[4];
    IntuiWheelData wheel;
};

class IntuitionTest : public SystemTest {
protected:
    static void SetUpTestSuite() {
        graphics_.open("graphics.library", 54);
        IGraphics = graphics_.get();
        ASSERT_NE(graphics_.library(), nullptr);
        layers_.open("layers.library", 54);
        ILayers = layers_.get();
        ASSERT_NE(layers_.library(), nullptr);
        intuition_.open("intuition.library", 54);
        IIntuition = intuition_.get();
        ASSERT_TRUE(IsOpen(intuition_, "intuition.library"));
    }
    static void TearDownTestSuite() {
        intuition_.close();
        layers_.close();
        graphics_.close();
    }
    void SetUp() override {
        SystemTest::SetUp();
        // Every test starts with the pointer at the top left and no key or button held.
        tavro::driver::ResetInput();
        MoveTo(0, 0);
    }

    static struct IntuitionBase *Base() { return intuition_.libraryAs<struct IntuitionBase>(); }

    // ---- input, through the input path as a user's input goes ----
    static void MoveTo(WORD x, WORD y) { tavro::driver::MovePointer(x, y); }
    static void Press(UWORD button) { tavro::driver::PressButton(button); }
    static void Release(UWORD button) { tavro::driver::ReleaseButton(button); }
    static void Click(WORD x, WORD y) {
        MoveTo(x, y);
        tavro::driver::Click();
    }
    // One key stroke down (or up, with IECODE_UP_PREFIX), with qualifiers for it alone.
    static void Key(UWORD code, UWORD qualifier = 0) {
        if (code & IECODE_UP_PREFIX) tavro::driver::ReleaseKey(UWORD(code & ~IECODE_UP_PREFIX), qualifier);
        else tavro::driver::PressKey(code, qualifier);
    }

    // ---- messages ----
    static std::vector<Seen> Drain(MsgPort *port) {
        std::vector<Seen> out;
        while (Message *m = IExec->GetMsg(port)) {
            auto *im = reinterpret_cast<IntuiMessage *>(m);
            Seen s{im->Class, im->Code, im->Qualifier, im->IAddress, im->MouseX, im->MouseY, im->Seconds, im->Micros,
                   im->IDCMPWindow, {}, {}};
            if (im->Class == IDCMP_RAWKEY && im->IAddress) memcpy(s.prevKeys, im->IAddress, 4);
            if (im->Class == IDCMP_EXTENDEDMOUSE && im->IAddress) s.wheel = *static_cast<IntuiWheelData *>(im->IAddress);
            out.push_back(s);
            IExec->ReplyMsg(m);
        }
        return out;
    }
    static std::vector<ULONG> Classes(const std::vector<Seen> &seen) {
        std::vector<ULONG> out;
        for (const Seen &s : seen) out.push_back(s.cls);
        return out;
    }

    // ---- pixels ----
    static LONG PenAt(BitMap *bm, LONG x, LONG y) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = bm;
        return IGraphics->GetPixel(&rp, WORD(x), WORD(y));
    }
    static LONG ScreenPen(Screen *s, LONG x, LONG y) { return PenAt(s->RastPort.BitMap, x, y); }

    static Screen *Desktop() {
        Screen *s = IIntuition->LockPubScreen(nullptr);
        if (s) IIntuition->UnlockPubScreen(nullptr, s);
        return s;
    }

    inline static LibraryInterface<GfxIFace> graphics_;
    inline static LibraryInterface<LayersIFace> layers_;
    inline static LibraryInterface<IntuitionIFace> intuition_;
};

} // namespace tavro::testing

#endif
