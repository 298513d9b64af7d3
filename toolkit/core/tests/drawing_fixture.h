#ifndef KEL_TESTS_DRAWING_FIXTURE_H
#define KEL_TESTS_DRAWING_FIXTURE_H
// Tests of the drawing helpers: screens of the window system, render infos built by the
// library opened by name, and a stand-in visible object (a class below Area.kel, made as
// an application makes one) whose configuration items a test sets. Pixels are read back
// from real rastports.
#include "object_tree_fixture.h"
#include <tavro/library_interface.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <intuition/screens.h>
#include <proto/dos.h>
#include <proto/graphics.h>
#include <map>
#include <string>
#include <vector>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>

struct GfxIFace *IGraphics = nullptr;
struct DOSIFace *IDOS = nullptr;

namespace kel::testing {

// Counts the calls of one graphics method while it lives and may record their arguments;
// the library reaches graphics through the same vector. Spies on methods of one signature
// that live at the same time need different tags.
template <typename Sig, int Tag = 0> class GfxSpy;
template <typename R, typename... A, int Tag> class GfxSpy<R(GfxIFace *, A...), Tag> {
public:
    using Fn = R (*)(GfxIFace *, A...);
    explicit GfxSpy(size_t offset, std::function<void(A...)> seen = {}) : offset_(offset), seen_(std::move(seen)) {
        active_ = this;
        Fn spy = Spy;
        old_ = reinterpret_cast<Fn>(IExec->SetMethod(reinterpret_cast<Interface *>(IGraphics), offset,
                                                     reinterpret_cast<APTR>(spy)));
    }
    ~GfxSpy() {
        IExec->SetMethod(reinterpret_cast<Interface *>(IGraphics), offset_, reinterpret_cast<APTR>(old_));
        active_ = nullptr;
    }
    GfxSpy(const GfxSpy &) = delete;
    GfxSpy &operator=(const GfxSpy &) = delete;
    int calls = 0;

private:
    static R Spy(GfxIFace *self, A... a) {
        active_->calls++;
        if (active_->seen_) active_->seen_(a...);
        return active_->old_(self, a...);
    }
    static inline GfxSpy *active_ = nullptr;
    size_t offset_;
    std::function<void(A...)> seen_;
    Fn old_ = nullptr;
};

class DrawingTest : public ObjectTreeTest {
protected:
    static void SetUpTestSuite() {
        ObjectTreeTest::SetUpTestSuite();
        // The fonts the build put into the system tree, in this test's tree.
        const char *sys = getenv("TAVRO_SYS");
        ASSERT_NE(sys, nullptr);
        for (const char *font : {"sans.font", "garnet.font"})
            tavro::testing::InstallModule(std::string(sys) + "/Fonts/" + font, std::string("Fonts/") + font);
        gfxBase_.open("graphics.library", 36);
        IGraphics = gfxBase_.get();
        dosBase_.open("dos.library", 36);
        IDOS = dosBase_.get();
    }
    static void TearDownTestSuite() {
        dosBase_.close();
        gfxBase_.close();
        ObjectTreeTest::TearDownTestSuite();
    }
    void SetUp() override {
        ObjectTreeTest::SetUp();
        // The configuration object answers the items a test put into config_.
        Recorder().onMethod = [this](const Received &r) -> ULONG {
            if (r.method != KELM_Configdata_Get) return r.method == KELM_Notify_GetConfigItem;
            auto item = config_.find(r.args[0]);
            if (item == config_.end()) return 0;
            *reinterpret_cast<ULONG *>(r.args[1]) = item->second;
            return 1;
        };
    }
    void TearDown() override {
        for (Object *o : objects_) Dispose(o);
        objects_.clear();
        ExpectNoObjectsLeft();
        for (Screen *s : screens_) IIntuition->CloseScreen(s);
        screens_.clear();
        ObjectTreeTest::TearDown();
    }

    Screen *OpenScreen(ULONG depth, ULONG width = 320, ULONG height = 200) {
        Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, width, SA_Height, height, SA_Depth, depth, TAG_END);
        EXPECT_NE(s, nullptr);
        if (s) screens_.push_back(s);
        return s;
    }
    // A visible object set up in an application whose configuration is config_.
    Object *NewVisible() {
        if (!areaClass_) areaClass_ = MakeClass(nullptr, "Area.kel");
        if (!configObject_) objects_.push_back(configObject_ = NewRecorder());
        Object *o = static_cast<Object *>(IIntuition->NewObjectA(areaClass_->kcc_Class, nullptr, nullptr));
        EXPECT_NE(o, nullptr);
        objects_.push_back(o);
        globalInfo_ = {configObject_, nullptr};
        Do(o, {KELM_Notify_GlobalSetup, Addr(&globalInfo_)});
        return o;
    }
    void SetText(ULONG item, const char *text) {
        texts_[item] = text;
        config_[item] = Addr(texts_[item].c_str());
    }

    // Pixels of a rastport or bitmap, row by row.
    static std::vector<std::vector<LONG>> Pixels(RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
        std::vector<std::vector<LONG>> rows(size_t(h), std::vector<LONG>(size_t(w), 0));
        for (LONG j = 0; j < h; j++)
            for (LONG i = 0; i < w; i++) rows[size_t(j)][size_t(i)] = IGraphics->GetPixel(rp, WORD(x + i), WORD(y + j));
        return rows;
    }
    static std::vector<std::vector<LONG>> Pixels(BitMap *bm, LONG w, LONG h) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = bm;
        return Pixels(&rp, 0, 0, w, h);
    }
    static std::vector<ULONG> Colour(Screen *s, ULONG pen) {
        std::vector<ULONG> rgb(3);
        IGraphics->GetRGB32(s->ViewPort.ColorMap, pen, 1, rgb.data());
        return rgb;
    }

    std::map<ULONG, ULONG> config_;
    Object *configObject_ = nullptr;
    KEL_GlobalInfo globalInfo_{};

private:
    std::map<ULONG, std::string> texts_;
    std::vector<Object *> objects_;
    std::vector<Screen *> screens_;
    KEL_CustomClass *areaClass_ = nullptr;
    static inline tavro::LibraryInterface<GfxIFace> gfxBase_;
    static inline tavro::LibraryInterface<DOSIFace> dosBase_;
};

// Drawing on a four-plane screen through a render info the library built for it.
class ScreenDrawingTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        screen_ = OpenScreen(4);
        ri_ = kel_->KELP_GetRenderInfo(screen_, nullptr);
        ASSERT_NE(ri_, nullptr);
    }
    void TearDown() override {
        if (ri_) ri_->RastPort = nullptr;
        kel_->KELP_FreeRenderInfo(ri_);
        DrawingTest::TearDown();
    }
    Screen *screen_ = nullptr;
    KEL_RenderInfo *ri_ = nullptr;
};

} // namespace kel::testing

#endif
