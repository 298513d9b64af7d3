#ifndef KEL_TESTS_WINDOW_FIXTURE_H
#define KEL_TESTS_WINDOW_FIXTURE_H
// Toolkit windows made through kelmaster.library opened by name, in a real application,
// opened on real screens of the window system. The contents are test areas: objects of
// a custom class below Area.kel with fixed size limits that fill their box with a pen and
// record what the window sends them (handler calls with the key index they got, going
// active or inactive, the bubbles they make, plain input). Input reaches the window as the application
// hands it over (KELM_Window_Input with a copy of a window message), or through the
// platform's input path.
#include "application_fixture.h"
#include <tavro/library_interface.h>
#include <graphics/gfx.h>
#include <graphics/clip.h>
#include <intuition/screens.h>
#include <intuition/intuitionbase.h>
#include <proto/graphics.h>
#include <proto/layers.h>
#include <tavro/input_driver.h>
#include <tavro/intuition_host.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

struct GfxIFace *IGraphics = nullptr;
struct LayersIFace *ILayers = nullptr;

namespace kel::testing {

// Creation tags of the test areas.
constexpr ULONG kAreaMinWidth = 0x7e57b001, kAreaMinHeight = 0x7e57b002, kAreaMaxWidth = 0x7e57b003,
                kAreaMaxHeight = 0x7e57b004, kAreaPen = 0x7e57b005;
// A test area of this pen draws nothing.
constexpr ULONG kNoFill = ~0UL;

struct AreaCall {
    Object *obj;
    ULONG method;
    ULONG cls;  // HandleEvent and HandleInput: the message's class (0 for none)
    LONG key;   // HandleEvent and HandleInput: the key index given
    KEL_EventHandlerNode *node;
};

// A method the application received: its ID and the three words after it.
struct AppCall {
    ULONG method;
    ULONG args[3];
};

struct AreaState {
    std::vector<AreaCall> calls;
    std::vector<AppCall> appCalls;
    std::map<KEL_EventHandlerNode *, ULONG> answers;
    // Runs inside a handler call.
    std::function<void(KEL_EventHandlerNode *)> during;
    bool makeBubbles = true;
};
inline AreaState &Areas() {
    static AreaState state;
    return state;
}

struct TestAreaData {
    WORD minWidth, minHeight, maxWidth, maxHeight;
    ULONG pen;
};

// The application of the tests: Application.kel itself, recording the methods it gets.
inline ULONG RecordingAppDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    if (msg->MethodID > OM_REMMEMBER) Areas().appCalls.push_back({w[0], {w[1], w[2], w[3]}});
    return PassOn(cl, obj, msg);
}

inline void ReadAreaTags(TestAreaData *d, const TagItem *tags, bool defaults) {
    auto tag = [&](ULONG id, ULONG def) {
        const TagItem *cursor = tags;
        while (const TagItem *t = tavro::NextTag(&cursor))
            if (t->ti_Tag == id) return t->ti_Data;
        return def;
    };
    d->minWidth = WORD(tag(kAreaMinWidth, defaults ? 40 : ULONG(d->minWidth)));
    d->minHeight = WORD(tag(kAreaMinHeight, defaults ? 20 : ULONG(d->minHeight)));
    d->maxWidth = WORD(tag(kAreaMaxWidth, defaults ? 400 : ULONG(d->maxWidth)));
    d->maxHeight = WORD(tag(kAreaMaxHeight, defaults ? 200 : ULONG(d->maxHeight)));
    d->pen = tag(kAreaPen, defaults ? 2 : d->pen);
}

inline ULONG TestAreaDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    AreaState &s = Areas();
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(PassOn(cl, obj, msg));
        if (!made) return 0;
        ReadAreaTags(static_cast<TestAreaData *>(INST_DATA(cl, made)), reinterpret_cast<opSet *>(msg)->ops_AttrList, true);
        return reinterpret_cast<ULONG>(made);
    }
    case OM_SET:
        ReadAreaTags(static_cast<TestAreaData *>(INST_DATA(cl, obj)), reinterpret_cast<opSet *>(msg)->ops_AttrList, false);
        break;
    case KELM_Area_AskMinMax: {
        PassOn(cl, obj, msg);
        auto *d = static_cast<TestAreaData *>(INST_DATA(cl, obj));
        KEL_MinMax &mm = KEL_AREADATA(obj)->mad_MinMax;
        mm.MinWidth = WORD(mm.MinWidth + d->minWidth), mm.DefWidth = WORD(mm.DefWidth + d->minWidth);
        mm.MinHeight = WORD(mm.MinHeight + d->minHeight), mm.DefHeight = WORD(mm.DefHeight + d->minHeight);
        mm.MaxWidth = WORD(mm.MaxWidth + d->maxWidth), mm.MaxHeight = WORD(mm.MaxHeight + d->maxHeight);
        return 0;
    }
    case KELM_Area_Draw: {
        PassOn(cl, obj, msg);
        s.calls.push_back({obj, msg->MethodID, 0, 0, nullptr});
        KEL_AreaData *a = KEL_AREADATA(obj);
        RastPort *rp = a->mad_RenderInfo ? a->mad_RenderInfo->RastPort : nullptr;
        const ULONG pen = static_cast<TestAreaData *>(INST_DATA(cl, obj))->pen;
        if (rp && pen != kNoFill && a->mad_Width > 0 && a->mad_Height > 0) {
            IGraphics->SetAPen(rp, pen);
            IGraphics->FillRastRect(rp, a->mad_Left, a->mad_Top, WORD(a->mad_Left + a->mad_Width - 1),
                                    WORD(a->mad_Top + a->mad_Height - 1));
        }
        return 0;
    }
    case KELM_Area_HandleEvent: {
        auto *im = reinterpret_cast<const IntuiMessage *>(w[1]);
        auto *node = reinterpret_cast<KEL_EventHandlerNode *>(w[3]);
        s.calls.push_back({obj, msg->MethodID, im ? im->Class : 0, LONG(w[2]), node});
        if (s.during) s.during(node);
        auto answer = s.answers.find(node);
        return answer == s.answers.end() ? 0 : answer->second;
    }
    case KELM_Group_HandleInput: {
        auto *im = reinterpret_cast<const IntuiMessage *>(w[1]);
        s.calls.push_back({obj, msg->MethodID, im ? im->Class : 0, LONG(w[2]), nullptr});
        return 0;
    }
    case KELM_Area_CreateBubble:
        s.calls.push_back({obj, msg->MethodID, 0, 0, nullptr});
        if (!s.makeBubbles) return 0;
        // A real bubble; a test area without short help shows a text of its own.
        if (!w[3] && !KEL_AREADATA(obj)->mad_ShortHelp) {
            const ULONG withText[] = {w[0], w[1], w[2], reinterpret_cast<ULONG>("Help"), w[4]};
            return PassOn(cl, obj, reinterpret_cast<Msg>(const_cast<ULONG *>(withText)));
        }
        break;
    case KELM_Area_GoActive:
    case KELM_Area_GoInactive:
    case KELM_Area_GetBubbleText:
    case KELM_Area_FreeBubbleText:
    case KELM_Area_CheckShortHelp: s.calls.push_back({obj, msg->MethodID, 0, 0, nullptr}); break;
    }
    return PassOn(cl, obj, msg);
}

class WindowTest : public ApplicationFixture {
protected:
    static void SetUpTestSuite() {
        ApplicationFixture::SetUpTestSuite();
        const char *sys = getenv("TAVRO_SYS");
        ASSERT_NE(sys, nullptr);
        for (const char *font : {"sans.font", "garnet.font"})
            tavro::testing::InstallModule(std::string(sys) + "/Fonts/" + font, std::string("Fonts/") + font);
        gfxBase_.open("graphics.library", 36);
        IGraphics = gfxBase_.get();
        layersBase_.open("layers.library", 36);
        ILayers = layersBase_.get();
    }
    static void TearDownTestSuite() {
        layersBase_.close();
        gfxBase_.close();
        ApplicationFixture::TearDownTestSuite();
    }
    void SetUp() override {
        ApplicationFixture::SetUp();
        Areas() = AreaState();
        tavro::driver::ResetInput();
        areaClass_ = kel_->KEL_CreateCustomClass(nullptr, "Area.kel", nullptr, sizeof(TestAreaData),
                                                 reinterpret_cast<APTR>(TestAreaDispatcher));
        ASSERT_NE(areaClass_, nullptr);
        CountObjectsOf(areaClass_->kcc_Class);
        appClass_ = kel_->KEL_CreateCustomClass(nullptr, "Application.kel", nullptr, 0,
                                                reinterpret_cast<APTR>(RecordingAppDispatcher));
        ASSERT_NE(appClass_, nullptr);
        screen_ = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 480, SA_Depth, 8, SA_Title,
                                             Addr("Window tests"), TAG_END);
        ASSERT_NE(screen_, nullptr);
        TagItem appTags[] = {{KELA_Application_Base, Addr("WinTest")}, {TAG_DONE, 0}};
        app_ = static_cast<Object *>(IIntuition->NewObjectA(appClass_->kcc_Class, nullptr, appTags));
        ASSERT_NE(app_, nullptr);
        apps_.push_back(app_);
    }
    void TearDown() override {
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        for (Object *o : loose_) Dispose(o);
        loose_.clear();
        ExpectNoObjectsLeft();
        if (areaClass_) kel_->KEL_DeleteCustomClass(areaClass_);
        if (appClass_) kel_->KEL_DeleteCustomClass(appClass_);
        if (screen_) {
            EXPECT_TRUE(IIntuition->CloseScreen(screen_)) << "a window was left open on the test screen";
        }
        Areas() = AreaState();
        ApplicationFixture::TearDown();
    }

    Object *Area(std::vector<TagItem> tags = {}) {
        tags.push_back({TAG_DONE, 0});
        return static_cast<Object *>(IIntuition->NewObjectA(areaClass_->kcc_Class, nullptr, tags.data()));
    }
    // A group of the children, in a row or a column.
    static Object *Group(std::vector<Object *> children, bool horizontal = true, std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{KELA_Group_Horiz, horizontal}};
        for (Object *c : children) tags.push_back({KELA_Group_Child, Addr(c)});
        tags.insert(tags.end(), more.begin(), more.end());
        return New("Group.kel", tags);
    }
    // A window of the application with that contents, on the test screen unless the
    // tags name another.
    Object *Win(Object *contents, std::vector<TagItem> tags = {}, bool onTestScreen = true) {
        tags.push_back({KELA_Window_RootObject, Addr(contents)});
        if (onTestScreen) tags.push_back({KELA_Window_Screen, Addr(screen_)});
        Object *win = New("Window.kel", tags);
        EXPECT_NE(win, nullptr);
        if (win) Do(app_, {OM_ADDMEMBER, Addr(win)});
        return win;
    }
    static bool Open(Object *win) {
        Set(win, {{KELA_Window_Open, TRUE}});
        return Get(win, KELA_Window_Open) == TRUE;
    }
    static Window *SystemWindow(Object *win) { return reinterpret_cast<Window *>(Get(win, KELA_Window_Window)); }

    // A window message as the window system sends it, handed to the window as the
    // application's loop does; the answer of KELM_Window_Input.
    static IntuiMessage Message(Object *win, ULONG cls, UWORD code = 0, UWORD qualifier = 0, WORD x = 0, WORD y = 0) {
        IntuiMessage m{};
        m.Class = cls;
        m.Code = code;
        m.Qualifier = qualifier;
        m.MouseX = x;
        m.MouseY = y;
        m.IDCMPWindow = SystemWindow(win);
        return m;
    }
    static ULONG Send(Object *win, IntuiMessage *m, LONG key = -1) {
        return Do(win, {KELM_Window_Input, Addr(m), ULONG(key)});
    }
    ULONG Send(Object *win, ULONG cls, UWORD code = 0, UWORD qualifier = 0, WORD x = 0, WORD y = 0) {
        IntuiMessage m = Message(win, cls, code, qualifier, x, y);
        return Send(win, &m, -1);
    }
    // A key as the application hands it over: with the control-key index it maps to.
    ULONG Key(Object *win, UWORD code, UWORD qualifier = 0) {
        IntuiMessage m = Message(win, IDCMP_RAWKEY, code, qualifier);
        UBYTE previous[4] = {};
        m.IAddress = previous;
        return Send(win, &m, kel_->KELP_TestIntuiMsg(app_, &m));
    }

    // A handler node of the test, for an object.
    KEL_EventHandlerNode *Node(Object *obj, ULONG events, BYTE priority = 0, UWORD flags = 0) {
        nodes_.push_back(std::make_unique<KEL_EventHandlerNode>());
        KEL_EventHandlerNode *n = nodes_.back().get();
        *n = KEL_EventHandlerNode{};
        n->ehn_Object = obj;
        n->ehn_Events = events;
        n->ehn_Priority = priority;
        n->ehn_Flags = flags;
        return n;
    }
    static ULONG AddHandler(Object *win, KEL_EventHandlerNode *n) { return Do(win, {KELM_Window_AddEventHandler, Addr(n)}); }
    static ULONG RemHandler(Object *win, KEL_EventHandlerNode *n) { return Do(win, {KELM_Window_RemEventHandler, Addr(n)}); }

    // The handler calls since the last call, as the objects they reached.
    static std::vector<AreaCall> Calls(ULONG method = KELM_Area_HandleEvent) {
        std::vector<AreaCall> out;
        for (const AreaCall &c : std::exchange(Areas().calls, {}))
            if (c.method == method) out.push_back(c);
        return out;
    }
    static std::vector<Object *> Reached(const std::vector<AreaCall> &calls) {
        std::vector<Object *> out;
        for (const AreaCall &c : calls) out.push_back(c.obj);
        return out;
    }

    // The pen of a screen pixel.
    LONG ScreenPen(LONG x, LONG y) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = screen_->RastPort.BitMap;
        return IGraphics->GetPixel(&rp, WORD(x), WORD(y));
    }
    // The pen of a pixel of the window, in window coordinates.
    LONG WindowPen(Object *win, LONG x, LONG y) {
        Window *w = SystemWindow(win);
        return ScreenPen(w->LeftEdge + x, w->TopEdge + y);
    }

    static const KEL_AreaData *AreaOf(Object *o) { return KEL_AREADATA(o); }
    static Window *ActiveWindow() { return intuitionBase_.libraryAs<struct IntuitionBase>()->ActiveWindow; }
    // The methods of that ID the application received since the last call.
    static std::vector<AppCall> AppCalls(ULONG method) {
        std::vector<AppCall> out;
        for (const AppCall &c : std::exchange(Areas().appCalls, {}))
            if (c.method == method) out.push_back(c);
        return out;
    }
    // A configuration item of the application, as the window reads it.
    static ULONG ConfigOf(Object *win, ULONG item) {
        ULONG v = 0;
        Do(win, {KELM_Notify_GetConfigItem, item, Addr(&v)});
        return v;
    }
    void SetConfig(ULONG item, ULONG value) { Do(app_, {KELM_Application_SetConfigItem, item, value}); }

    Screen *screen_ = nullptr;
    Object *app_ = nullptr;
    KEL_CustomClass *areaClass_ = nullptr, *appClass_ = nullptr;
    std::vector<std::unique_ptr<KEL_EventHandlerNode>> nodes_;

private:
    static inline tavro::LibraryInterface<GfxIFace> gfxBase_;
    static inline tavro::LibraryInterface<LayersIFace> layersBase_;
};

} // namespace kel::testing

#endif
