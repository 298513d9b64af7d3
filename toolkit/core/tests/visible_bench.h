#ifndef KEL_TESTS_VISIBLE_BENCH_H
#define KEL_TESTS_VISIBLE_BENCH_H
// The bench for the visible classes: a screen of 8 or 24 bits with a real window, a
// render info the library built for it, and an application, a window object and a
// configuration object made as custom classes through the library's public calls. They
// do what the toolkit's own Application, Window and Configdata classes do for the visible
// objects until those replace them:
// - the configuration answers KELM_Configdata_Get from a settings record (one word per
//   item, item 1 first) filled with the built-in defaults the visible classes read;
// - the application queues pushed methods until Drain, and keeps input-handler nodes
//   whose timers a test advances by hand in the application's 50 ms steps;
// - the window keeps the objects' event-handler nodes and offers them injected input by
//   the window's rules, answers its active and pointer objects, and counts the size
//   recalculations it is asked for.
#include "object_tree_fixture.h"
#include <tavro/library_interface.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <proto/graphics.h>
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

struct GfxIFace *IGraphics = nullptr;

namespace kel::testing {

constexpr int kConfigItems = 229;

// The defaults of the settings items the visible classes read.
struct DefaultItem {
    ULONG item;
    ULONG number;
    const char *text;
};
inline constexpr DefaultItem kDefaultItems[] = {
    {7, 6, nullptr},   {8, 3, nullptr},    {9, 0, nullptr},    {12, 5, nullptr},     {27, 1, nullptr},
    {131, 1, nullptr}, {229, 0, nullptr},  {43, 0, "202211"},  {51, 0, "202211"},    {144, 0, "202200"},
    {76, 0, "3:Ridge/Scrollbars/ridgebar.image"},
    {92, 0, "7:0|rb0b0b0b0,b0b0b0b0,b0b0b0b0|rd0d0d0d0,d4d4d4d4,d0d0d0d0"},
    {95, 0, "-upstroke return"}, {96, 0, "-repeat space"}, {97, 0, "-repeat up"}, {98, 0, "-repeat down"},
    {99, 0, "-repeat shift up"}, {100, 0, "-repeat shift down"}, {101, 0, "control up"}, {102, 0, "control down"},
    {103, 0, "-repeat left"}, {104, 0, "-repeat right"}, {105, 0, "-repeat control left"},
    {106, 0, "-repeat control right"}, {107, 0, "shift left"}, {108, 0, "shift right"}, {109, 0, "-repeat tab"},
    {110, 0, "-repeat shift tab"}, {111, 0, "control tab"}, {112, 0, "esc"}, {113, 0, "-repeat alt tab"},
    {114, 0, "-repeat alt shift tab"}, {115, 0, "help"}, {116, 0, "control p"},
};

// A method the application was asked to perform later.
struct PushedMethod {
    Object *target;
    std::vector<ULONG> words;
};

// The application's input-handler node: two links, the object, then a timer interval
// and counter (flag 1) or a signal mask, the flags and the method.
struct InputHandlerNode {
    MinNode node;
    Object *object;
    union {
        struct {
            UWORD interval;
            UWORD counter;
        } timer;
        ULONG signals;
    } u;
    ULONG flags;
    ULONG method;
};

struct BenchState {
    ULONG config[kConfigItems] = {};
    std::vector<std::string> texts;
    std::deque<PushedMethod> pushed;
    std::vector<InputHandlerNode *> inputHandlers;
    std::vector<KEL_EventHandlerNode *> eventHandlers;
    int recomputes = 0;  // KELM_Window_AddEventHandler with no node
    int calcMinMax = 0;
    int recalcs = 0;
    ULONG calcMinMaxAnswer = 1;
    Object *activeObject = nullptr;
    Object *pointerObject = nullptr;
    Object *appMessageObject = nullptr;
};
inline BenchState &Bench() {
    static BenchState state;
    return state;
}

inline ULONG ConfigDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    if (msg->MethodID == KELM_Configdata_Get) {
        if (w[1] < 1 || w[1] > ULONG(kConfigItems) || !w[2]) return 0;
        *reinterpret_cast<ULONG *>(w[2]) = Bench().config[w[1] - 1];
        return 1;
    }
    return PassOn(cl, obj, msg);
}

// The application's data: its message port comes first, as the toolkit expects.
struct BenchApplicationData {
    MsgPort *port;
};

inline ULONG ApplicationDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    BenchState &b = Bench();
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case KELM_Application_PushMethod: {
        const ULONG count = w[2] & 0xff;
        b.pushed.push_back({reinterpret_cast<Object *>(w[1]), std::vector<ULONG>(w + 3, w + 3 + count)});
        return 1;
    }
    case KELM_Application_UnpushMethod:
        std::erase_if(b.pushed, [&](const PushedMethod &p) {
            return p.target == reinterpret_cast<Object *>(w[1]) && (!w[2] || p.words[0] == w[2]) &&
                   (!w[3] || (p.words.size() > 1 && p.words[1] == w[3]));
        });
        return 0;
    case KELM_Application_AddInputHandler: {
        auto *n = reinterpret_cast<InputHandlerNode *>(w[1]);
        if (std::find(b.inputHandlers.begin(), b.inputHandlers.end(), n) == b.inputHandlers.end())
            b.inputHandlers.push_back(n);
        return 0;
    }
    case KELM_Application_RemInputHandler: std::erase(b.inputHandlers, reinterpret_cast<InputHandlerNode *>(w[1])); return 0;
    case OM_GET:
        if (w[1] == KELA_Application_AppMessageObject) {
            *reinterpret_cast<ULONG *>(w[2]) = reinterpret_cast<ULONG>(b.appMessageObject);
            return 1;
        }
        break;
    }
    return PassOn(cl, obj, msg);
}

inline ULONG WindowDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    BenchState &b = Bench();
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case KELM_Window_AddEventHandler: {
        auto *n = reinterpret_cast<KEL_EventHandlerNode *>(w[1]);
        if (!n) b.recomputes++;
        else if (!(n->ehn_Flags & KELEHF_INLIST)) {
            n->ehn_Flags |= KELEHF_INLIST;
            n->ehn_Reserved = UBYTE(n->ehn_Priority);
            b.eventHandlers.push_back(n);
        }
        return 0;
    }
    case KELM_Window_RemEventHandler: {
        auto *n = reinterpret_cast<KEL_EventHandlerNode *>(w[1]);
        if (n && std::erase(b.eventHandlers, n)) n->ehn_Flags &= ~KELEHF_INLIST;
        return 0;
    }
    case KELM_Window_CalcMinMax: b.calcMinMax++; return b.calcMinMaxAnswer;
    case KELM_Window_Recalc: b.recalcs++; return 0;
    case OM_GET:
        if (w[1] == KELA_Window_ActiveObject || w[1] == KELA_Area_PointerObject || w[1] == KELA_Window_MouseObject) {
            *reinterpret_cast<ULONG *>(w[2]) =
                reinterpret_cast<ULONG>(w[1] == KELA_Window_ActiveObject ? b.activeObject : b.pointerObject);
            return 1;
        }
        break;
    case OM_SET: {
        const TagItem *cursor = reinterpret_cast<const opSet *>(msg)->ops_AttrList;
        while (const TagItem *t = tavro::NextTag(&cursor))
            if (t->ti_Tag == KELA_Window_ActiveObject) b.activeObject = reinterpret_cast<Object *>(t->ti_Data);
        break;
    }
    }
    return PassOn(cl, obj, msg);
}

class VisibleBench : public ObjectTreeTest {
protected:
    static void SetUpTestSuite() {
        ObjectTreeTest::SetUpTestSuite();
        const char *sys = getenv("TAVRO_SYS");
        ASSERT_NE(sys, nullptr);
        for (const char *font : {"sans.font", "garnet.font"})
            tavro::testing::InstallModule(std::string(sys) + "/Fonts/" + font, std::string("Fonts/") + font);
        gfxBase_.open("graphics.library", 36);
        IGraphics = gfxBase_.get();
    }
    static void TearDownTestSuite() {
        gfxBase_.close();
        ObjectTreeTest::TearDownTestSuite();
    }
    void SetUp() override {
        ObjectTreeTest::SetUp();
        Bench() = BenchState();
        for (const DefaultItem &d : kDefaultItems) d.text ? SetText(d.item, d.text) : SetNumber(d.item, d.number);
        configClass_ = MakeBenchClass("Notify.kel", 0, reinterpret_cast<APTR>(ConfigDispatcher));
        appClass_ = MakeBenchClass("Notify.kel", sizeof(BenchApplicationData), reinterpret_cast<APTR>(ApplicationDispatcher));
        windowClass_ = MakeBenchClass("Notify.kel", 0, reinterpret_cast<APTR>(WindowDispatcher));
        config_ = NewOf(configClass_);
        app_ = NewOf(appClass_);
        windowObject_ = NewOf(windowClass_);
        port_ = IExec->CreateMsgPort();
        reinterpret_cast<BenchApplicationData *>(INST_DATA(appClass_->kcc_Class, app_))->port = port_;
        globalInfo_ = {config_, app_};
        Do(app_, {KELM_Notify_GlobalSetup, Addr(&globalInfo_)});
        Do(windowObject_, {KELM_Notify_GlobalSetup, Addr(&globalInfo_)});
    }
    void TearDown() override {
        CloseWindow();
        for (Object *o : {windowObject_, app_, config_})
            if (o) Dispose(o);
        if (port_) IExec->DeleteMsgPort(port_);
        for (Screen *s : screens_) IIntuition->CloseScreen(s);
        screens_.clear();
        ExpectNoObjectsLeft();
        for (KEL_CustomClass *c : benchClasses_) kel_->KEL_DeleteCustomClass(c);
        Bench() = BenchState();
        ObjectTreeTest::TearDown();
    }

    void SetNumber(ULONG item, ULONG value) { Bench().config[item - 1] = value; }
    void SetText(ULONG item, const char *text) {
        texts_.push_back(std::make_unique<std::string>(text));
        Bench().config[item - 1] = Addr(texts_.back()->c_str());
    }

    // A screen of the given depth with a window on it and the library's render info for
    // the window, its window object the bench's.
    KEL_RenderInfo *OpenWindow(ULONG depth, WORD width = 320, WORD height = 200) {
        Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, ULONG(width), SA_Height, ULONG(height), SA_Depth,
                                               depth, TAG_END);
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        screens_.push_back(s);
        window_ = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, Addr(s), WA_Left, 0, WA_Top, 0, WA_Width,
                                             ULONG(width), WA_Height, ULONG(height), WA_Borderless, TRUE, TAG_END);
        EXPECT_NE(window_, nullptr);
        if (!window_) return nullptr;
        ri_ = kel_->KELP_GetRenderInfo(s, app_);
        EXPECT_NE(ri_, nullptr);
        if (!ri_) return nullptr;
        ri_->Window = window_;
        ri_->RastPort = window_->RPort;
        ri_->WindowObject = windowObject_;
        return ri_;
    }
    void CloseWindow() {
        if (ri_) {
            ri_->RastPort = nullptr;
            ri_->Window = nullptr;
            kel_->KELP_FreeRenderInfo(ri_);
            ri_ = nullptr;
        }
        if (window_) IIntuition->CloseWindow(window_);
        window_ = nullptr;
    }

    // A root object joins the application and goes through the window's passes.
    void Attach(Object *root) { Do(root, {KELM_Notify_GlobalSetup, Addr(&globalInfo_)}); }
    bool SetupIn(Object *root) { return kel_->KELP_Setup(root, ri_); }
    void LayOut(Object *root, LONG left, LONG top, LONG width, LONG height) {
        kel_->KELP_AskMinMax(root);
        kel_->KEL_LayoutObj(root, left, top, width, height, 0);
    }
    // Set up, sized, laid out at the box and shown, as a window opening does.
    void Open(Object *root, LONG left, LONG top, LONG width, LONG height) {
        Attach(root);
        ASSERT_TRUE(SetupIn(root));
        LayOut(root, left, top, width, height);
        kel_->KEL_Show(root);
    }
    void Close(Object *root) {
        kel_->KEL_Hide(root);
        kel_->KELP_Cleanup(root);
    }

    // The application's queue: pushed methods run only here, oldest first.
    int Drain() {
        int ran = 0;
        while (!Bench().pushed.empty()) {
            PushedMethod p = Bench().pushed.front();
            Bench().pushed.pop_front();
            IIntuition->DoMethodA(p.target, reinterpret_cast<Msg>(p.words.data()));
            ran++;
        }
        return ran;
    }
    // Time passes in the application's 50 ms steps; due timer nodes call their method.
    void AdvanceTimers(ULONG milliseconds) {
        for (ULONG t = 50; t <= milliseconds; t += 50)
            for (InputHandlerNode *n : std::vector<InputHandlerNode *>(Bench().inputHandlers)) {
                if (!(n->flags & 1)) continue;
                n->u.timer.counter = UWORD(n->u.timer.counter + 50);
                if (n->u.timer.counter < n->u.timer.interval) continue;
                n->u.timer.counter = 0;
                Do(n->object, {n->method});
            }
    }

    // Offers an input message to the window's handler nodes as the window does: nodes
    // whose mask shares the message's class, in priority order; the key number only to
    // the active object's tree and nodes that ask for every key; bit 0 of an answer ends.
    IntuiMessage Message(ULONG cls, UWORD code, UWORD qualifier = 0, WORD x = 0, WORD y = 0) {
        IntuiMessage m{};
        m.Class = cls;
        m.Code = code;
        m.Qualifier = qualifier;
        m.MouseX = x;
        m.MouseY = y;
        m.IDCMPWindow = window_;
        return m;
    }
    void Offer(IntuiMessage *m, LONG key) {
        std::vector<KEL_EventHandlerNode *> nodes = Bench().eventHandlers;
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](auto *a, auto *b) { return a->ehn_Priority > b->ehn_Priority; });
        for (KEL_EventHandlerNode *n : nodes) {
            if (!(n->ehn_Events & m->Class)) continue;
            KEL_AreaData *a = KEL_AREADATA(n->ehn_Object);
            if ((n->ehn_Flags & KELEHF_ONLYWHENSHOWN) &&
                (!(a->mad_Flags & KELADF_SHOWN) || (a->mad_Flags & KELADF_DISABLED)))
                continue;
            n->ehn_Flags &= ~UWORD(KELEHF_ACTIVE | KELEHF_ACTIVEINSIDE);
            bool inActive = false;
            for (Object *o = n->ehn_Object; o && Bench().activeObject; o = KEL_NOTIFYDATA(o)->nd_Parent)
                if (o == Bench().activeObject) inActive = true;
            if (n->ehn_Object == Bench().activeObject) n->ehn_Flags |= KELEHF_ACTIVE;
            else if (inActive) n->ehn_Flags |= KELEHF_ACTIVEINSIDE;
            const LONG given = inActive || (n->ehn_Flags & 1) ? key : -1;
            KELP_Class *cl = n->ehn_Class ? n->ehn_Class : OCLASS(n->ehn_Object);
            ULONG msg[] = {KELM_Area_HandleEvent, Addr(m), ULONG(given), Addr(n)};
            if (cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, n->ehn_Object, msg) & 1) return;
        }
    }

    // A pixel read back from the window: a pen on 8 planes, 0xRRGGBB on 24.
    LONG Pixel(LONG x, LONG y) { return IGraphics->GetPixel(window_->RPort, WORD(x), WORD(y)); }

    Object *NewOf(KEL_CustomClass *c, std::vector<TagItem> tags = {}) {
        tags.push_back({TAG_DONE, 0});
        return static_cast<Object *>(IIntuition->NewObjectA(c->kcc_Class, nullptr, tags.data()));
    }
    KEL_CustomClass *MakeBenchClass(CONST_STRPTR super, LONG size, APTR dispatcher) {
        KEL_CustomClass *c = kel_->KEL_CreateCustomClass(nullptr, super, nullptr, size, dispatcher);
        EXPECT_NE(c, nullptr);
        benchClasses_.push_back(c);
        CountObjectsOf(c->kcc_Class);
        return c;
    }

    Object *config_ = nullptr, *app_ = nullptr, *windowObject_ = nullptr;
    KEL_GlobalInfo globalInfo_{};
    Window *window_ = nullptr;
    KEL_RenderInfo *ri_ = nullptr;

private:
    std::vector<std::unique_ptr<std::string>> texts_;
    std::vector<Screen *> screens_;
    std::vector<KEL_CustomClass *> benchClasses_;
    KEL_CustomClass *configClass_ = nullptr, *appClass_ = nullptr, *windowClass_ = nullptr;
    MsgPort *port_ = nullptr;
    static inline tavro::LibraryInterface<GfxIFace> gfxBase_;
};

} // namespace kel::testing

#endif
