#ifndef KEL_TESTS_GADGET_WINDOW_FIXTURE_H
#define KEL_TESTS_GADGET_WINDOW_FIXTURE_H
// The gadget classes in real toolkit windows of a real application: input through the
// platform's input path, the notifications an object sends recorded through a hook, and
// a second screen of 24 bits beside the fixture's 8-bit one.
#include "window_fixture.h"
#include <tavro/input_driver.h>
#include <intuition/intuition.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

namespace kel::testing {

class GadgetWindowTest : public WindowTest {
protected:
    void TearDown() override {
        for (Object *w : opened_) Set(w, {{KELA_Window_Open, FALSE}});
        opened_.clear();
        if (deep_) {
            EXPECT_TRUE(IIntuition->CloseScreen(deep_)) << "a window was left open on the deep screen";
            deep_ = nullptr;
        }
        WindowTest::TearDown();
    }

    // The values an attribute of the object is notified with, from now on.
    std::vector<ULONG> *Watch(Object *obj, ULONG attr) {
        auto &w = watches_.emplace_back(std::make_unique<Watched>());
        w->hook.h_Entry = [](Hook *h, APTR, APTR params) -> ULONG {
            static_cast<std::vector<ULONG> *>(h->h_Data)->push_back(static_cast<ULONG *>(params)[0]);
            return 0;
        };
        w->hook.h_Data = &w->values;
        Do(obj, {KELM_Notify_Notify, attr, KELV_AnyValue, KELV_Dest_Self, 3, KELM_Notify_CallHook, Addr(&w->hook),
                 KELV_AnyValue});
        return &w->values;
    }

    Screen *Deep() {
        if (!deep_)
            deep_ = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 480, SA_Depth, 24, SA_Title,
                                               Addr("Deep gadget tests"), TAG_END);
        return deep_;
    }
    // A window with the contents, open and active, on the 8-bit screen or the deep one.
    Object *Show(Object *contents, bool deep = false, std::vector<TagItem> tags = {}) {
        if (deep) tags.push_back({KELA_Window_Screen, Addr(Deep())});
        Object *win = Win(contents, tags, !deep);
        EXPECT_TRUE(Open(win));
        EXPECT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win)));
        RunLoopUntilIdle(app_);
        opened_.push_back(win);
        return win;
    }

    // Closes the window and disposes it with its contents.
    void DisposeWindow(Object *win) {
        Set(win, {{KELA_Window_Open, FALSE}});
        Do(app_, {OM_REMMEMBER, Addr(win)});
        std::erase(opened_, win);
        Dispose(win);
    }
    // A click at a point of the window, and the application's answer to it.
    void ClickAt(Object *win, LONG x, LONG y, UWORD qualifiers = 0) {
        tavro::driver::PointAt(SystemWindow(win), WORD(x), WORD(y));
        if (qualifiers) tavro::driver::PressKey(RAWKEY_LSHIFT);
        tavro::driver::Click();
        if (qualifiers) tavro::driver::ReleaseKey(RAWKEY_LSHIFT);
        RunLoopUntilIdle(app_);
    }
    // Press at one point, move to the other and release, the application answering each
    // step as a person's pace lets it.
    void DragFromTo(Object *win, LONG x0, LONG y0, LONG x1, LONG y1) {
        tavro::driver::PointAt(SystemWindow(win), WORD(x0), WORD(y0));
        tavro::driver::PressButton();
        RunLoopUntilIdle(app_);
        for (int k = 1; k <= 4; k++) {
            tavro::driver::PointAt(SystemWindow(win), WORD(x0 + (x1 - x0) * k / 4), WORD(y0 + (y1 - y0) * k / 4));
            RunLoopUntilIdle(app_);
        }
        tavro::driver::ReleaseButton();
        RunLoopUntilIdle(app_);
    }
    // The object takes the window's keys.
    void Focus(Object *win, Object *obj) {
        Set(win, {{KELA_Window_ActiveObject, Addr(obj)}});
        RunLoopUntilIdle(app_);
    }
    void PointAt(Object *win, LONG x, LONG y) {
        tavro::driver::PointAt(SystemWindow(win), WORD(x), WORD(y));
        RunLoopUntilIdle(app_);
    }
    void Type(UWORD code, UWORD qualifiers = 0) {
        tavro::driver::TypeKey(code, qualifiers);
        RunLoopUntilIdle(app_);
    }
    void Wheel(WORD dx, WORD dy) {
        tavro::driver::TurnWheel(dx, dy);
        RunLoopUntilIdle(app_);
    }
    // The middle of the object's box, in window coordinates.
    static LONG MidX(Object *o) { return AreaOf(o)->mad_Left + AreaOf(o)->mad_Width / 2; }
    static LONG MidY(Object *o) { return AreaOf(o)->mad_Top + AreaOf(o)->mad_Height / 2; }
    // A pixel of the window read back from its screen: a pen, or RGB on the deep screen.
    static LONG Pixel(Object *win, LONG x, LONG y) {
        Window *w = SystemWindow(win);
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = w->WScreen->RastPort.BitMap;
        return IGraphics->GetPixel(&rp, WORD(w->LeftEdge + x), WORD(w->TopEdge + y));
    }
    // The pixels of one window row from x0 to x1.
    static std::vector<LONG> Row(Object *win, LONG y, LONG x0, LONG x1) {
        std::vector<LONG> out;
        for (LONG x = x0; x <= x1; x++) out.push_back(Pixel(win, x, y));
        return out;
    }
    // The pixels of the object's box, row by row.
    static std::vector<LONG> Picture(Object *win, Object *o) {
        std::vector<LONG> out;
        const KEL_AreaData *a = AreaOf(o);
        for (LONG y = a->mad_Top; y < a->mad_Top + a->mad_Height; y++)
            for (LONG x = a->mad_Left; x < a->mad_Left + a->mad_Width; x++) out.push_back(Pixel(win, x, y));
        return out;
    }

private:
    struct Watched {
        Hook hook{};
        std::vector<ULONG> values;
    };
    std::vector<std::unique_ptr<Watched>> watches_;
    std::vector<Object *> opened_;
    Screen *deep_ = nullptr;
};

} // namespace kel::testing

#endif
