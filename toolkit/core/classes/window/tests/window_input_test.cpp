// What a toolkit window does with the window system's messages: the order of its event
// handlers, removal and addition during a dispatch, key indexes, object-state filtering,
// the window's control keys, menu picks, size changes, help-bubble timing, menu-state
// ticks, lock mode, double-click zones, the border pop-up gadget, the input-event
// attribute, and a click and a key that come all the way through the input path.
#include "window_fixture.h"
#include <tavro/library_interface.h>
#include <proto/gadtools.h>
#include <algorithm>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

// Most of these tests build a small object tree in an open window, hand the window hand-made
// messages and compare what the recording objects, handler nodes and watchers took in. Handler
// nodes record through Calls(), watchers through Watch() and Fired(), and the recording window
// class through gWindowMethods. Taking a record empties it, so a bare Calls() or Taken() between
// steps discards what came before, and the next expectation covers the last step alone. One test
// sends a click and a key through the input driver instead. IGadTools is set once for the suite
// and serves the menu-pick test.
struct GadToolsIFace *IGadTools = nullptr;

namespace {

// A window class below Window.kel that records the menu methods it receives.
std::vector<ULONG> gWindowMethods;
// The dispatcher is a plain function with no fixture to reach, so it writes to a file-level
// vector. The message is passed on after recording, so the window still behaves like its
// superclass.
ULONG RecordingWindowDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    if (msg->MethodID == KELM_Window_HandleRMB || msg->MethodID == KELM_Window_HandleWinborderMenu)
        gWindowMethods.push_back(msg->MethodID);
    return PassOn(cl, obj, msg);
}

// Adds to the base fixture a window of a recording class and a pair of helpers that turn attribute
// changes into marked entries.
class WindowInputTest : public WindowTest {
protected:
    // The base suite is set up first and torn down last, so the library is held only while the
    // base suite's own set-up stands.
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        // 39 is the lowest library version accepted.
        gadtoolsBase_.open("gadtools.library", 39);
        IGadTools = gadtoolsBase_.get();
    }
    static void TearDownTestSuite() {
        gadtoolsBase_.close();
        WindowTest::TearDownTestSuite();
    }
    void SetUp() override {
        WindowTest::SetUp();
        // The vector outlives a single test, so leftovers of the test before would otherwise show
        // up in the exact comparisons.
        gWindowMethods.clear();
    }
    // A window of the recording class.
    Object *RecordingWin(Object *contents, std::vector<TagItem> tags = {}) {
        // The class is made on first use and kept for further windows of the same test. Tests that
        // never call this create no class.
        if (!windowClass_) {
            // The data size is 0 because the class keeps nothing per object; its record lives in
            // gWindowMethods.
            windowClass_ = kel_->KEL_CreateCustomClass(nullptr, "Window.kel", nullptr, 0,
                                                       reinterpret_cast<APTR>(RecordingWindowDispatcher));
            CountObjectsOf(windowClass_->kcc_Class);
            classes_.push_back(windowClass_); // deleted once its objects are gone
        }
        tags.push_back({KELA_Window_RootObject, Addr(contents)});
        tags.push_back({KELA_Window_Screen, Addr(screen_)});
        // The terminator has to be pushed last, since NewObjectA reads the list up to TAG_DONE and
        // would run past the end of the vector without it.
        tags.push_back({TAG_DONE, 0});
        auto *win = static_cast<Object *>(IIntuition->NewObjectA(windowClass_->kcc_Class, nullptr, tags.data()));
        // Only a window that was really created is added to the application; on failure the caller
        // gets the null pointer.
        if (win) Do(app_, {OM_ADDMEMBER, Addr(win)});
        return win;
    }
    // Has the watcher receive kTestMethod with the mark and the new value whenever attr changes.
    // The mark tells several watches on the one shared watcher apart: with the mark 'w', a menu
    // pick of 103 comes back from Fired() as {'w', 103}.
    void Watch(Object *o, ULONG attr, ULONG mark) {
        if (!watcher_) watcher_ = Loose();
        Notify(o, attr, KELV_AnyValue, Addr(watcher_), {kTestMethod, mark, KELV_AnyValue});
    }
    // Marks of the notifications that fired, and their values.
    std::vector<std::pair<ULONG, ULONG>> Fired() {
        std::vector<std::pair<ULONG, ULONG>> out;
        // Taken() empties the whole record, so methods other than kTestMethod are dropped here
        // too. Call Taken() directly when those matter.
        for (const Received &r : Taken())
            if (r.method == kTestMethod) out.push_back({r.args[0], r.args[1]});
        return out;
    }
    // GoogleTest builds a new fixture object for each test, so this starts out null and the class
    // is created anew in a test that needs it.
    KEL_CustomClass *windowClass_ = nullptr;
    Object *watcher_ = nullptr;
    // Static because the suite-level functions open and close it, and these run without a fixture
    // object.
    static inline tavro::LibraryInterface<GadToolsIFace> gadtoolsBase_;
};

// The priorities are 100 for d, 0 for a, b and e, and -50 for c. That makes d first and c last,
// and leaves depth to settle the three in between.
TEST_F(WindowInputTest, HandlersRunActiveThenDefaultThenDeeperFirst) {
    Object *a = Area(), *b = Area(), *c = Area(), *d = Area(), *e = Area();
    Object *win = Win(Group({a, Group({b, e}), c, d}));
    ASSERT_TRUE(Open(win));
    KEL_EventHandlerNode *na = Node(a, IDCMP_RAWKEY), *nb = Node(b, IDCMP_RAWKEY), *nc = Node(c, IDCMP_RAWKEY, -50);
    KEL_EventHandlerNode *nd = Node(d, IDCMP_RAWKEY, 100), *ne = Node(e, IDCMP_RAWKEY);
    for (auto *n : {na, nb, nc, nd, ne}) EXPECT_EQ(AddHandler(win, n), 1u);
    EXPECT_EQ(AddHandler(win, na), 0u) << "registered once";
    Send(win, IDCMP_RAWKEY, RAWKEY_A);
    // Equal base priorities: the deeper objects (b, e) first; the sort takes the nodes
    // from the tail, so e, added after b, comes before it.
    EXPECT_EQ(Reached(Calls()), (std::vector<Object *>{d, e, b, a, c}));
    // Being active or default outranks the base priority: c now comes second in spite of its -50,
    // ahead of d with 100. The places of the last two are left unchecked.
    Set(win, {{KELA_Window_ActiveObject, Addr(a)}, {KELA_Window_DefaultObject, Addr(c)}});
    Send(win, IDCMP_RAWKEY, RAWKEY_A);
    const std::vector<Object *> order = Reached(Calls());
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], a);
    EXPECT_EQ(order[1], c);
    EXPECT_EQ(order[2], d);
    EXPECT_EQ(RemHandler(win, nd), 1u);
    EXPECT_EQ(RemHandler(win, nd), 0u) << "removed once";
    // While a node is registered the window may use its priority field for sorting, so removal has
    // to restore the value the caller gave.
    EXPECT_EQ(nd->ehn_Priority, 100) << "the node's own priority is back";
    // A handler that eats the message ends the walk.
    Areas().answers[na] = KEL_EHR_EAT;
    // The message is built here and not inside Send(), so that its Class can be read after the
    // dispatch. Node a still comes first as the active object, which is why its answer stops b, c
    // and e.
    IntuiMessage m = Message(win, IDCMP_RAWKEY, RAWKEY_A);
    Send(win, &m);
    EXPECT_EQ(Reached(Calls()), std::vector<Object *>{a});
    EXPECT_EQ(m.Class, 0u) << "an eaten message is gone for the application";
    for (auto *n : {na, nb, nc, ne}) RemHandler(win, n);
}

TEST_F(WindowInputTest, HandlersMayRemoveThemselvesOrOthersAndAddNewOnes) {
    Object *a = Area(), *b = Area(), *c = Area();
    Object *win = Win(Group({a, b, c}));
    ASSERT_TRUE(Open(win));
    // The distinct priorities 3, 2 and 1 fix the order a, b, c, so that it is known which nodes
    // are still ahead when a handler changes the list.
    KEL_EventHandlerNode *na = Node(a, IDCMP_RAWKEY, 3), *nb = Node(b, IDCMP_RAWKEY, 2), *nc = Node(c, IDCMP_RAWKEY, 1);
    for (auto *n : {na, nb, nc}) AddHandler(win, n);
    // b removes itself.
    Areas().during = [&](KEL_EventHandlerNode *n) {
        // Removing the node that is being called must not lose the walk's place: c, which follows
        // b, still has to be reached in the same dispatch.
        if (n == nb) RemHandler(win, nb);
    };
    Send(win, IDCMP_RAWKEY, RAWKEY_A);
    EXPECT_EQ(Reached(Calls()), (std::vector<Object *>{a, b, c})) << "each once";
    Send(win, IDCMP_RAWKEY, RAWKEY_A);
    EXPECT_EQ(Reached(Calls()), (std::vector<Object *>{a, c}));
    // a removes c, the node after it; a new node added meanwhile waits for the next message.
    AddHandler(win, nb);
    // Priority 10 would put this node ahead of a, and no other node here asks for IDCMP_MOUSEMOVE.
    // So its absence from the running dispatch and the moment the window takes on its classes can
    // both be seen.
    KEL_EventHandlerNode *late = Node(b, IDCMP_RAWKEY | IDCMP_MOUSEMOVE, 10);
    Areas().during = [&](KEL_EventHandlerNode *n) {
        if (n != na) return;
        RemHandler(win, nc);
        AddHandler(win, late);
    };
    Send(win, IDCMP_RAWKEY, RAWKEY_A);
    EXPECT_EQ(Reached(Calls()), (std::vector<Object *>{a, b}));
    // Without this reset the callback would run again on the next message and repeat the removal
    // and the addition.
    Areas().during = nullptr;
    Window *w = SystemWindow(win);
    // Adding a node during a dispatch does not change the system window's classes at once; they
    // follow when the next message comes in.
    EXPECT_FALSE(w->IDCMPFlags & IDCMP_MOUSEMOVE);
    Send(win, IDCMP_RAWKEY, RAWKEY_A);
    EXPECT_TRUE(w->IDCMPFlags & IDCMP_MOUSEMOVE) << "the window asks for the new node's classes first";
    const std::vector<AreaCall> calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].node, late);
    for (auto *n : {na, nb, late}) RemHandler(win, n);
}

TEST_F(WindowInputTest, KeyIndexesAndObjectStates) {
    Object *active = Area(), *other = Area(), *disabled = Area({{KELA_Area_Disabled, TRUE}});
    Object *inner = Area();
    Object *win = Win(Group({Group({active, inner}), other, disabled}));
    ASSERT_TRUE(Open(win));
    // The group around active and inner becomes the active object, so inner counts as inside it
    // while other stays outside.
    Object *activeGroup = KEL_NOTIFYDATA(active)->nd_Parent;
    KEL_EventHandlerNode *nIn = Node(inner, IDCMP_RAWKEY), *nOther = Node(other, IDCMP_RAWKEY);
    KEL_EventHandlerNode *nAll = Node(other, IDCMP_RAWKEY, 0, KEL_EHF_ALLKEYS);
    // This handler belongs to a disabled object. With KEL_EHF_OBJECTSTATE it is refused the key
    // but still told about the window's activation, deactivation and change, so one node shows
    // both sides of the filter.
    KEL_EventHandlerNode *nState = Node(disabled, IDCMP_RAWKEY | IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW | IDCMP_CHANGEWINDOW,
                                        0, KEL_EHF_OBJECTSTATE);
    for (auto *n : {nIn, nOther, nAll, nState}) AddHandler(win, n);
    Set(win, {{KELA_Window_ActiveObject, Addr(activeGroup)}});
    IntuiMessage m = Message(win, IDCMP_RAWKEY, RAWKEY_A);
    // The 3 is the key index handed along with the message. A handler sees it unchanged or sees
    // -1, depending on its object's place and its flags.
    Send(win, &m, 3);
    std::map<KEL_EventHandlerNode *, LONG> keys;
    // Keyed by node and not by object, because nOther and nAll both belong to other and must get
    // different answers, -1 and 3.
    for (const AreaCall &c : Calls()) keys[c.node] = c.key;
    EXPECT_EQ(keys.at(nIn), 3) << "inside the active object";
    EXPECT_EQ(keys.at(nOther), -1);
    EXPECT_EQ(keys.at(nAll), 3);
    EXPECT_FALSE(keys.count(nState)) << "a disabled object gets no keys";
    for (ULONG cls : {IDCMP_ACTIVEWINDOW, IDCMP_INACTIVEWINDOW, IDCMP_CHANGEWINDOW}) {
        Send(win, cls);
        std::vector<AreaCall> calls = Calls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const AreaCall &c) { return c.node == nState; }))
            << std::hex << cls;
    }
    for (auto *n : {nIn, nOther, nAll, nState}) RemHandler(win, n);
}

TEST_F(WindowInputTest, TabMovesTheActiveObjectUnlessDisabledAndEscapeClosesTheBubbleFirst) {
    Object *a = Area({{KELA_Area_CycleChain, TRUE}}), *b = Area({{KELA_Area_CycleChain, TRUE}});
    Object *win = Win(Group({a, b}));
    ASSERT_TRUE(Open(win));
    // KEL_EHF_ALLKEYS lets the handler see the key index wherever the active object is, so the
    // index can be checked below.
    KEL_EventHandlerNode *n = Node(b, IDCMP_RAWKEY, 0, KEL_EHF_ALLKEYS);
    AddHandler(win, n);
    // With nothing active, the first Tab picks the first object of the cycle chain, and the second
    // moves on to b.
    Key(win, RAWKEY_TAB);
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), Addr(a));
    Key(win, RAWKEY_TAB);
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), Addr(b));
    Calls();
    // Bit n of the mask switches off the key with index n. Tab is index 14, as the handler's
    // record confirms, so 1 << 14 leaves the other keys working.
    Set(win, {{KELA_Window_DisabledKeys, 1u << 14}});
    Key(win, RAWKEY_TAB);
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), Addr(b)) << "the key is the window's no more";
    const std::vector<AreaCall> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].key, 14) << "the handlers still get it";
    // Escape: an open bubble goes first, the second Escape asks to close.
    Watch(win, KELA_Window_CloseRequest, 'c');
    // A bubble pushed for an object that left the window since is not shown.
    Object *gone = Area();
    loose_.push_back(gone);
    EXPECT_EQ(Do(win, {KELM_Window_ShowBubble, Addr(gone), 5, 5}), 0u);
    EXPECT_TRUE(Calls(KELM_Area_CreateBubble).empty());
    // The answer is 1 when a bubble was shown and 0 when it was refused, be it for an object
    // outside the window or because one is already open.
    EXPECT_EQ(Do(win, {KELM_Window_ShowBubble, Addr(a), 5, 5}), 1u);
    EXPECT_EQ(Do(win, {KELM_Window_ShowBubble, Addr(b), 5, 5}), 0u) << "one bubble at a time";
    Key(win, RAWKEY_ESC);
    EXPECT_TRUE(Fired().empty());
    Key(win, RAWKEY_ESC);
    EXPECT_EQ(Fired().size(), 1u);
    RemHandler(win, n);
}

// Each menu item carries a recorder object as its user data, and that object's own user data
// becomes the return ID. Item k has 100 + k, so picking item 3 must yield 103.
TEST_F(WindowInputTest, MenuPicksBecomeReturnIDsAndNotificationsInPickOrderUpTo32) {
    Object *win = Win(Area());
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    // Two more than the limit of 32, so that a chain without item 0 still holds 33 picks, one too
    // many.
    constexpr int kItems = 34;
    std::vector<Object *> items;
    std::vector<NewMenu> entries = {{NM_TITLE, 0, "Menu", nullptr, 0, 0, nullptr}};
    for (int k = 0; k < kItems; k++) {
        items.push_back(NewRecorder({{KELA_Notify_UserData, ULONG(100 + k)}}));
        loose_.push_back(items.back());
        entries.push_back({NM_ITEM, 0, "Item", nullptr, 0, 0, items.back()});
    }
    entries.push_back({NM_END, 0, nullptr, nullptr, 0, 0, nullptr});
    Menu *menus = IGadTools->CreateMenusA(entries.data(), nullptr);
    APTR vi = IGadTools->GetVisualInfoA(screen_, nullptr);
    ASSERT_TRUE(menus && vi && IGadTools->LayoutMenusA(menus, vi, nullptr));
    ASSERT_TRUE(IIntuition->SetMenuStrip(w, menus));
    // The packed number of an item in the first menu, without a sub-item. The same form serves for
    // the message code and for the NextSelect links.
    auto number = [](int item) { return UWORD(FULLMENUNUM(0, item, NOSUB)); };
    // Links the items the way a multiple selection arrives: the message names the first,
    // NextSelect leads to the following one and MENUNULL ends the chain. For {3, 1, 2} the message
    // carries item 3, and the links run 3 to 1 to 2. Every link is written anew, so nothing of an
    // earlier chain remains in it.
    auto pick = [&](std::vector<int> chain) {
        for (size_t k = 0; k < chain.size(); k++) {
            MenuItem *it = IIntuition->ItemAddress(menus, number(chain[k]));
            ASSERT_NE(it, nullptr);
            it->NextSelect = k + 1 < chain.size() ? number(chain[k + 1]) : MENUNULL;
        }
        Watch(win, KELA_Window_MenuAction, 'w');
        Watch(app_, KELA_Application_MenuAction, 'a');
        Send(win, IDCMP_MENUPICK, number(chain[0]));
    };
    pick({3, 1, 2});
    std::vector<ULONG> ids;
    // The application hands out one ID per call, so three calls are needed to collect three picks.
    for (int k = 0; k < 3; k++) ids.push_back(Do(app_, {KELM_Application_NewInput, 0}));
    EXPECT_EQ(ids, (std::vector<ULONG>{103, 101, 102}));
    // For each pick the application notifies before the window, and both finish with one item
    // before the next begins.
    EXPECT_EQ(Fired(), (std::vector<std::pair<ULONG, ULONG>>{{'a', 103}, {'w', 103}, {'a', 101}, {'w', 101},
                                                             {'a', 102}, {'w', 102}}));
    EXPECT_EQ(Get(app_, KELA_Application_MenuWindow), Addr(win));
    // A chain longer than 32 items is cut after the 32nd.
    Recorder().sets.clear();
    std::vector<int> all;
    // Items 1 to 33 make 33 picks, so a count of 32 shows that exactly the last one was dropped.
    for (int k = 1; k < kItems; k++) all.push_back(k);
    pick(all);
    int picked = 0;
    // A picked item has KELA_Menuitem_Picked set on its object, so counting these sets counts the
    // picks that were handled.
    for (const auto &[o, t] : Recorder().sets) picked += t.ti_Tag == KELA_Menuitem_Picked;
    EXPECT_EQ(picked, 32);
    RunLoopUntilIdle(app_);
    // The strip must be detached before its memory is freed, because Intuition would otherwise
    // keep using freed menus.
    IIntuition->ClearMenuStrip(w);
    IGadTools->FreeMenus(menus);
    IGadTools->FreeVisualInfo(vi);
}

TEST_F(WindowInputTest, ANewSizeLaysOutOnlyWhenTheSizeChanged) {
    Object *area = Area();
    Object *win = Win(area);
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    Calls(0);
    // The message is answered with 1 in both cases, so the answer alone does not tell whether a
    // layout took place; the draw calls do.
    EXPECT_EQ(Send(win, IDCMP_NEWSIZE), 1u);
    EXPECT_TRUE(Calls(KELM_Area_Draw).empty());
    IIntuition->ChangeWindowBox(w, w->LeftEdge, w->TopEdge, w->Width + 30, w->Height + 10);
    // Lets the change take effect before the message is sent, since the handling compares against
    // the real size of the window.
    tavro::driver::Settle();
    EXPECT_EQ(Send(win, IDCMP_NEWSIZE), 1u);
    EXPECT_FALSE(Calls(KELM_Area_Draw).empty());
    // The contents fill the inner width, which is the window's width less both side borders.
    EXPECT_EQ(AreaOf(area)->mad_Width, w->Width - w->BorderLeft - w->BorderRight);
    RunLoopUntilIdle(app_);
}

TEST_F(WindowInputTest, BubblesFollowTheirDelaysAndWaitForTheNextRest) {
    // The tick counts expected below hang on these two delays, so the numbers and the expectations
    // have to change together.
    SetConfig(160, 1);
    SetConfig(161, 3);
    RunLoopUntilIdle(app_);
    Object *area = Area({{KELA_Area_ShortHelp, Addr("Help for the area")}});
    Object *other = Area({{KELA_Area_ShortHelp, Addr("Help for the other")}});
    Object *win = Win(Group({area, other}));
    ASSERT_TRUE(Open(win));
    const KEL_AreaData *a = AreaOf(area), *o = AreaOf(other);
    const WORD x = WORD(a->mad_Left + 5), y = WORD(a->mad_Top + 5);
    // One timer tick with the pointer at the given place. It returns the objects asked for a
    // bubble during that tick alone, because Calls() empties the record each time.
    auto tick = [&](WORD px, WORD py) {
        Send(win, IDCMP_INTUITICKS, 0, 0, px, py);
        RunLoopUntilIdle(app_);
        return Reached(Calls(KELM_Area_CreateBubble));
    };
    const std::vector<Object *> none;
    Calls(0);
    EXPECT_EQ(tick(x, y), none); // the pointer came to rest: the countdown starts
    EXPECT_EQ(tick(x, y), none);
    EXPECT_EQ(tick(x, y), none);
    // The first tick at a new place only starts the countdown, so the bubble comes with the fourth
    // tick, three after the pointer came to rest.
    EXPECT_EQ(tick(x, y), std::vector<Object *>{area}) << "after the first-bubble delay";
    EXPECT_EQ(Get(win, KELA_Window_MouseObject), Addr(area));
    // A key press hides it and resets the delay: resting anywhere shows nothing, until
    // the pointer has moved and rested for the first-bubble delay again.
    Key(win, RAWKEY_A);
    // Eight ticks are twice the four that sufficed before, so a countdown that went on after the
    // key press would show up here.
    for (int k = 0; k < 8; k++) EXPECT_EQ(tick(x, y), none);
    const WORD ox = WORD(o->mad_Left + 5), oy = WORD(o->mad_Top + 5);
    EXPECT_EQ(tick(ox, oy), none);
    EXPECT_EQ(tick(ox, oy), none);
    EXPECT_EQ(tick(ox, oy), none);
    EXPECT_EQ(tick(ox, oy), std::vector<Object *>{other});
    // One bubble after another: the next object's follows after a single tick.
    Do(win, {KELM_Window_HideBubble});
    // Moving back starts a countdown again, but this time the second tick already brings the
    // bubble instead of the fourth.
    EXPECT_EQ(tick(x, y), none);
    EXPECT_EQ(tick(x, y), std::vector<Object *>{area});
    Do(win, {KELM_Window_HideBubble});
}

TEST_F(WindowInputTest, TicksAfterMenuStateAndLockMode) {
    Object *area = Area();
    Object *win = Win(area);
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    KEL_EventHandlerNode *ticks = Node(area, IDCMP_INTUITICKS);
    AddHandler(win, ticks);
    // The flag is set by hand to imitate a menu being open when the button is released; it is
    // cleared again before the ticks, so what follows is an after-effect and not the open menu
    // itself.
    w->Flags |= WFLG_MENUSTATE;
    Send(win, IDCMP_MOUSEBUTTONS, SELECTUP);
    w->Flags &= ~WFLG_MENUSTATE;
    Calls();
    // A swallowed tick is still answered with 1, so only the handler's empty record tells it from
    // a delivered one.
    for (int k = 0; k < 3; k++) EXPECT_EQ(Send(win, IDCMP_INTUITICKS), 1u);
    EXPECT_TRUE(Calls().empty()) << "three ticks swallowed";
    Send(win, IDCMP_INTUITICKS);
    EXPECT_EQ(Calls().size(), 1u);
    // Locked, the window's classes stay as they are until unlocked.
    Do(win, {KELM_Window_LockMode, 1});
    KEL_EventHandlerNode *moves = Node(area, IDCMP_MOUSEMOVE);
    AddHandler(win, moves);
    Send(win, IDCMP_INTUITICKS);
    // While locked, neither a message nor a further add request, here with a null node, may bring
    // the class of moves into the window.
    Do(win, {KELM_Window_AddEventHandler, 0});
    EXPECT_FALSE(w->IDCMPFlags & IDCMP_MOUSEMOVE);
    // Unlocking catches up at once; no further message is needed before the flag appears.
    Do(win, {KELM_Window_LockMode, 0});
    EXPECT_TRUE(w->IDCMPFlags & IDCMP_MOUSEMOVE);
    RemHandler(win, ticks);
    RemHandler(win, moves);
}

TEST_F(WindowInputTest, DoubleClicksOnTheFrameChooseTheMenuPosition) {
    Object *contents = Group({Area()});
    Object *win = Win(contents);
    ASSERT_TRUE(Open(win));
    const KEL_AreaData *c = AreaOf(contents);
    Watch(win, KELA_Window_DoubleClick, 'd');
    // Presses at 5.1 and 5.2 seconds on the same spot make a double click, with a release after
    // each. Returns the menu position the window holds afterwards.
    auto doubleClick = [&](WORD x, WORD y) {
        for (ULONG micros : {100000u, 200000u}) {
            IntuiMessage m = Message(win, IDCMP_MOUSEBUTTONS, SELECTDOWN, 0, x, y);
            m.Seconds = 5, m.Micros = micros;
            Send(win, &m);
            IntuiMessage up = Message(win, IDCMP_MOUSEBUTTONS, SELECTUP, 0, x, y);
            Send(win, &up);
        }
        RunLoopUntilIdle(app_);
        return Get(win, KELA_Window_Menustrip);
    };
    // The points lie just inside one edge of the contents, with an offset of 20 or 10 along it to
    // stay clear of the corners. The coordinates are worked out anew for each call, so they hold
    // even if the previous choice moved the contents.
    EXPECT_EQ(doubleClick(WORD(c->mad_Left + 20), WORD(c->mad_Top + 1)), 1u) << "the top edge";
    EXPECT_EQ(doubleClick(WORD(c->mad_Left + 1), WORD(c->mad_Top + 10)), 3u) << "the left edge";
    EXPECT_EQ(doubleClick(WORD(c->mad_Left + c->mad_Width - 2), WORD(c->mad_Top + 10)), 4u) << "the right edge";
    EXPECT_EQ(doubleClick(WORD(c->mad_Left + 20), WORD(c->mad_Top + c->mad_Height - 2)), 2u) << "the bottom edge";
    EXPECT_EQ(Fired().size(), 4u) << "each with an object under the pointer";
}

TEST_F(WindowInputTest, RightButtonsAndTheBorderPopupGadget) {
    Object *area = Area();
    // The transparency gives the window its invisible gadgets, which the last part of the test
    // looks for.
    Object *win = RecordingWin(area, {{KELA_Window_Transparency, 50}});
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    Send(win, IDCMP_MOUSEBUTTONS, MENUDOWN);
    EXPECT_EQ(gWindowMethods, std::vector<ULONG>{KELM_Window_HandleRMB});
    KEL_EventHandlerNode *eater = Node(area, IDCMP_MOUSEBUTTONS);
    AddHandler(win, eater);
    // The handler takes the button before the window turns it into a menu request, so the menu
    // method must not be called at all.
    Areas().answers[eater] = KEL_EHR_EAT;
    gWindowMethods.clear();
    Send(win, IDCMP_MOUSEBUTTONS, MENUDOWN);
    EXPECT_TRUE(gWindowMethods.empty()) << "an eaten right button opens no menu";
    // A transparent window's three invisible gadgets: the first is the border pop-up.
    std::vector<Gadget *> invisible;
    // The invisible gadgets carry no other mark here, so they are told from the rest by their
    // widths. The count of three guards against a stray match before the first one is used.
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
        if (g->Width == 4 || g->Width == 32767) invisible.push_back(g);
    ASSERT_EQ(invisible.size(), 3u);
    IntuiMessage down = Message(win, IDCMP_GADGETDOWN);
    // The window tells from IAddress which gadget was pressed. The eater is still registered, but
    // it asks for mouse buttons only and does not stand in the way.
    down.IAddress = invisible[0];
    Send(win, &down);
    EXPECT_EQ(gWindowMethods, std::vector<ULONG>{KELM_Window_HandleWinborderMenu});
    RemHandler(win, eater);
}

TEST_F(WindowInputTest, KeysAndDiskChangesFeedTheInputEventAttribute) {
    Object *win = Win(Area());
    ASSERT_TRUE(Open(win));
    std::vector<UBYTE> classes;
    int described = 0;
    Watch(win, KELA_Window_InputEvent, 'i');
    // A notification on a key description fires for that key only.
    if (!watcher_) watcher_ = Loose();
    // The attribute's trigger is a key description here instead of KELV_AnyValue. The notification
    // passes a fixed 0 as its value, not an event.
    Notify(win, KELA_Window_InputEvent, Addr("shift a"), Addr(watcher_), {kTestMethod, 'k', 0});
    for (ULONG cls : {ULONG(IDCMP_RAWKEY), ULONG(IDCMP_DISKINSERTED), ULONG(IDCMP_DISKREMOVED)}) {
        // Code 0x20 is the A key and qualifier 0x0001 the left shift, which fits "shift a". The
        // disk messages carry the same two values, so the description must also look at the class
        // to stay silent for them.
        IntuiMessage m = Message(win, cls, 0x20, 0x0001);
        m.Seconds = 7;
        Send(win, &m);
        for (const auto &[mark, value] : Fired()) {
            // This branch has to leave the loop body early, because its value is 0 and must not be
            // read as an InputEvent below.
            if (mark == 'k') {
                EXPECT_EQ(cls, ULONG(IDCMP_RAWKEY));
                described++;
                continue;
            }
            // The value is the address of the event, so its fields are read before the next
            // message is sent.
            auto *ie = reinterpret_cast<const InputEvent *>(value);
            classes.push_back(ie->ie_Class);
            EXPECT_EQ(ie->ie_Code, 0x20);
            EXPECT_EQ(ie->ie_Qualifier, 0x0001);
            EXPECT_EQ(ie->ie_TimeStamp.Seconds, 7u);
        }
    }
    EXPECT_EQ(classes, (std::vector<UBYTE>{IECLASS_RAWKEY, IECLASS_DISKINSERTED, IECLASS_DISKREMOVED}));
    EXPECT_EQ(described, 1);
    Send(win, IDCMP_MOUSEBUTTONS, SELECTDOWN);
    EXPECT_TRUE(Fired().empty());
    // A mouse button raises no notification, and the attribute then holds an event of class 0
    // instead of the last key or disk change.
    EXPECT_EQ(reinterpret_cast<const InputEvent *>(Get(win, KELA_Window_InputEvent))->ie_Class, 0);
}

TEST_F(WindowInputTest, AClickAndAKeyThroughTheInputPath) {
    Object *a = Area({{kAreaPen, 3}}), *b = Area({{kAreaPen, 4}});
    Object *win = Win(Group({a, b}));
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    // Only a asks for raw keys and only b is clicked, so the key reaches a although the pointer
    // rests on b.
    KEL_EventHandlerNode *na = Node(a, IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | KEL_IDCMP_MOUSEOBJECT);
    KEL_EventHandlerNode *nb = Node(b, IDCMP_MOUSEBUTTONS | KEL_IDCMP_MOUSEOBJECT);
    AddHandler(win, na);
    AddHandler(win, nb);
    // Whatever opening the window brought along is worked off and dropped, so that the exact
    // counts below belong to the click and the key.
    RunLoopUntilIdle(app_);
    Calls();
    const KEL_AreaData *box = AreaOf(b);
    tavro::driver::ClickAt(w, WORD(box->mad_Left + 3), WORD(box->mad_Top + 3));
    tavro::driver::TypeKey(RAWKEY_B);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Get(win, KELA_Window_MouseObject), Addr(b));
    std::vector<std::pair<Object *, ULONG>> got;
    for (const AreaCall &c : Calls()) got.push_back({c.obj, c.cls});
    // Only looks for the entry and does not compare the whole list, since real input may bring
    // other messages in between.
    EXPECT_NE(std::find(got.begin(), got.end(), std::make_pair(b, ULONG(KEL_IDCMP_MOUSEOBJECT))), got.end());
    EXPECT_EQ(std::count(got.begin(), got.end(), std::make_pair(b, ULONG(IDCMP_MOUSEBUTTONS))), 2) << "press and release";
    EXPECT_EQ(std::count(got.begin(), got.end(), std::make_pair(a, ULONG(IDCMP_RAWKEY))), 2) << "key down and up";
    // The pointer leaves with the window's activation.
    Send(win, IDCMP_INACTIVEWINDOW);
    EXPECT_EQ(Get(win, KELA_Window_MouseObject), 0u);
    RemHandler(win, na);
    RemHandler(win, nb);
}

} // namespace

namespace {

TEST_F(WindowInputTest, CommandKeysTriggerEnabledMenuItemsOnly) {
    Object *strip = NewRecorder(), *item = NewRecorder();
    loose_.push_back(item);
    Object *area = Area();
    Object *win = Win(area, {{KELA_Window_MenustripObject, Addr(strip)}});
    ASSERT_TRUE(Open(win));
    KEL_EventHandlerNode *keys = Node(area, IDCMP_RAWKEY);
    AddHandler(win, keys);
    std::string asked;
    // Plays the menu strip: it answers the shortcut search with item and everything else with 0.
    // The string is copied into asked, so the check does not depend on how long the caller's
    // buffer lasts.
    Recorder().onMethod = [&](const Received &r) -> ULONG {
        if (r.to != strip || r.method != KELM_Menu_FindShortcut) return 0;
        asked = reinterpret_cast<const char *>(r.args[0]);
        return Addr(item);
    };
    Recorder().answers[{item, KELA_Menuitem_Enabled}] = TRUE;
    Taken();
    // The search alone does not decide. The window also asks whether the found item is enabled,
    // and the two halves of the test differ in nothing but that answer.
    EXPECT_EQ(Key(win, RAWKEY_Q, IEQUALIFIER_RCOMMAND), 1u);
    EXPECT_EQ(asked, "Q") << "the key's character, upper case";
    std::vector<Received> got = Taken();
    EXPECT_EQ(MethodsTo(got, strip), (std::vector<ULONG>{KELM_Menu_FindShortcut, KELM_Menustrip_TriggerFlymenu}));
    EXPECT_TRUE(Calls().empty()) << "a taken shortcut reaches no handler";
    // A disabled item is not triggered, and the key goes on to the handlers.
    Recorder().answers[{item, KELA_Menuitem_Enabled}] = FALSE;
    Key(win, RAWKEY_Q, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(MethodsTo(Taken(), strip), std::vector<ULONG>{KELM_Menu_FindShortcut});
    EXPECT_EQ(Calls().size(), 1u);
    // Without the command key, or repeated, no shortcut is looked for.
    Key(win, RAWKEY_Q);
    Key(win, RAWKEY_Q, IEQUALIFIER_RCOMMAND | IEQUALIFIER_REPEAT);
    EXPECT_TRUE(MethodsTo(Taken(), strip).empty());
    // The callback refers to local variables of this test, so it must be gone before they are.
    Recorder().onMethod = nullptr;
    RemHandler(win, keys);
}

TEST_F(WindowInputTest, TheActiveObjectRestsWhileTheWindowIsInactive) {
    Object *a = Area({{KELA_Area_CycleChain, TRUE}});
    Object *win = Win(Group({a, Area()}));
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    Set(win, {{KELA_Window_ActiveObject, Addr(a)}});
    Calls(0);
    // The flag and the message are changed together, as they would be when the system deactivates
    // a window.
    w->Flags &= ~WFLG_WINDOWACTIVE;
    Send(win, IDCMP_INACTIVEWINDOW);
    // The attribute reads 0 while the window is inactive, yet the object is remembered, as its
    // return on activation shows.
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), 0u);
    EXPECT_EQ(Reached(Calls(KELM_Area_GoInactive)), std::vector<Object *>{a});
    w->Flags |= WFLG_WINDOWACTIVE;
    Send(win, IDCMP_ACTIVEWINDOW);
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), Addr(a));
    EXPECT_EQ(Reached(Calls(KELM_Area_GoActive)), std::vector<Object *>{a});
    // Once the object has left the tree, coming back activates nothing.
    w->Flags &= ~WFLG_WINDOWACTIVE;
    Send(win, IDCMP_INACTIVEWINDOW);
    Object *contents = reinterpret_cast<Object *>(Get(win, KELA_Window_RootObject));
    // The object is removed while the window is inactive, so the window has to find out on
    // activation that the remembered object no longer belongs to it.
    Do(contents, {OM_REMMEMBER, Addr(a)});
    loose_.push_back(a);
    w->Flags |= WFLG_WINDOWACTIVE;
    Send(win, IDCMP_ACTIVEWINDOW);
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), 0u);
}

} // namespace

namespace {

TEST_F(WindowInputTest, TheHelpKeyAsksTheApplicationForTheNearestHelpNode) {
    Object *inner = Area();
    // The help node sits on the group, and inner has none of its own, so it can only be found by
    // going up from the object under the pointer.
    Object *outer = Group({inner}, true, {{KELA_Notify_HelpNode, Addr("outer-node")}});
    Object *win = Win(outer, {{KELA_Notify_HelpLine, 12}});
    ASSERT_TRUE(Open(win));
    const KEL_AreaData *a = AreaOf(inner);
    // The tick makes inner the object under the pointer, which is where the search for help
    // starts.
    Send(win, IDCMP_INTUITICKS, 0, 0, WORD(a->mad_Left + 2), WORD(a->mad_Top + 2));
    ASSERT_EQ(Get(win, KELA_Window_MouseObject), Addr(inner));
    AppCalls(0);
    Key(win, RAWKEY_HELP);
    RunLoopUntilIdle(app_);
    EXPECT_TRUE(AppCalls(KELM_Application_ShowHelp).empty()) << "no help file, no help";
    Set(app_, {{KELA_Application_HelpFile, Addr("Demo.guide")}});
    Key(win, RAWKEY_HELP);
    RunLoopUntilIdle(app_);
    const std::vector<AppCall> shown = AppCalls(KELM_Application_ShowHelp);
    ASSERT_EQ(shown.size(), 1u);
    // The arguments are the window, the application's help file and the node found on the way up
    // from inner.
    EXPECT_EQ(shown[0].args[0], Addr(win));
    EXPECT_STREQ(reinterpret_cast<const char *>(shown[0].args[1]), "Demo.guide");
    EXPECT_STREQ(reinterpret_cast<const char *>(shown[0].args[2]), "outer-node") << "from the nearest ancestor";
}

TEST_F(WindowInputTest, ASleepingWindowTakesNoInputButMayKeepTracking) {
    Object *a = Area(), *b = Area();
    Object *win = Win(Group({a, b}));
    ASSERT_TRUE(Open(win));
    KEL_EventHandlerNode *n = Node(a, IDCMP_MOUSEBUTTONS | IDCMP_INTUITICKS);
    AddHandler(win, n);
    const KEL_AreaData *boxA = AreaOf(a), *boxB = AreaOf(b);
    Set(win, {{KELA_Window_Sleep, TRUE}});
    // A sleeping window answers 0 instead of 1 and does not even note the object under the
    // pointer.
    EXPECT_EQ(Send(win, IDCMP_INTUITICKS, 0, 0, WORD(boxA->mad_Left + 2), WORD(boxA->mad_Top + 2)), 0u);
    EXPECT_EQ(Get(win, KELA_Window_MouseObject), 0u);
    Set(win, {{KELA_Window_Sleep, FALSE}});
    // This attribute puts the window to sleep on its own, as Sleep is already FALSE again. The
    // pointer goes to b this time, and b can only be reported if tracking goes on.
    Set(win, {{KELA_Window_SleepKeepTracking, TRUE}});
    EXPECT_EQ(Send(win, IDCMP_INTUITICKS, 0, 0, WORD(boxB->mad_Left + 2), WORD(boxB->mad_Top + 2)), 0u);
    EXPECT_EQ(Get(win, KELA_Window_MouseObject), Addr(b)) << "the pointer is still tracked";
    EXPECT_TRUE(Calls().empty()) << "but no handler is offered anything";
    Set(win, {{KELA_Window_SleepKeepTracking, FALSE}});
    // Awake again, the same handler gets exactly this one message, so nothing held back during the
    // sleep is delivered late.
    EXPECT_EQ(Send(win, IDCMP_MOUSEBUTTONS, SELECTDOWN, 0, WORD(boxA->mad_Left + 2), WORD(boxA->mad_Top + 2)), 1u);
    EXPECT_EQ(Calls().size(), 1u);
    RemHandler(win, n);
}

} // namespace
