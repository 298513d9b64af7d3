// The helpers that drive an object's life in a window: size limits, layout, offsets,
// show, redraw and drawing (with the focus mark and off-screen buffers), the clip stack,
// damage refresh, scrolling and the event-flag propagation. Stand-in visible objects (a
// class below Area.kel) answer the Area methods the way a test gives them.
#include "../../tests/drawing_fixture.h"
#include <graphics/clip.h>
#include <graphics/regions.h>
#include <intuition/intuition.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/window.h>

namespace kel::testing {
namespace {

// Builds small trees of visible objects by hand, calls one kernel helper on them, and compares the
// methods that arrive and the fields or pixels that result. Box() makes an object that already
// counts as set up on ri_, Answer() decides what its methods return, and Taken() hands over the
// methods recorded so far. A parent's child list is answered from containers kept in the fixture,
// so the helpers can walk the tree. Tests that lend ri_ a window, raster port or window object
// take it back before they end, because TearDown() closes the windows and some of those raster
// ports are locals.
class LayoutTest : public ScreenDrawingTest {
protected:
    // The order matters: the objects lose their render info and give up their off-screen buffers,
    // through a request for size zero, while the kernel and the fixture's objects still exist. The
    // windows close next, and the base class goes last.
    void TearDown() override {
        for (Object *o : made_) {
            KEL_AREADATA(o)->mad_RenderInfo = nullptr;
            if (KEL_AREADATA(o)->mad_RenderBuffer) kel_->KELP_GetKRIBuffer(&KEL_AREADATA(o)->mad_RenderBuffer, o, 0, 0, 0);
        }
        for (Window *w : windows_) IIntuition->CloseWindow(w);
        ScreenDrawingTest::TearDown();
    }
    // A visible object with a box, set up on ri_.
    Object *Box(LONG left, LONG top, LONG width, LONG height, Object *parent = nullptr) {
        // The object is recorded in made_ before anything else, so TearDown() also reaches it when
        // a test stops at a failed ASSERT.
        Object *o = NewVisible();
        made_.push_back(o);
        KEL_AreaData *a = KEL_AREADATA(o);
        a->mad_Left = WORD(left);
        a->mad_Top = WORD(top);
        // The top edge is held twice, as a 16-bit and as a 32-bit value. Both start equal here; a
        // test that needs a position beyond the 16-bit range changes mad_Top32 alone.
        a->mad_Top32 = top;
        a->mad_Width = WORD(width);
        a->mad_Height = WORD(height);
        a->mad_RenderInfo = ri_;
        // Without this mark KEL_Show() refuses the object, as ShowingInsideVirtualGroups checks by
        // clearing it.
        a->mad_SetupMark = 1;
        // The link has to exist in both directions: nd_Parent serves helpers that walk up, such as
        // the event-flag propagation, and the child list serves those that walk down, such as
        // KEL_Offset().
        if (parent) {
            KEL_NOTIFYDATA(o)->nd_Parent = parent;
            Children(parent).push_back(o);
            ListChildren(parent);
        }
        return o;
    }
    // The children a stand-in group answers for its child list.
    std::vector<Object *> &Children(Object *group) { return children_[group]; }
    // Rebuilds the whole Exec list from the vector on every call. The header is made new first, so
    // nodes still linked from the previous call can be added again without being removed. The
    // address given out as the answer stays valid when more groups are added, because std::map
    // does not move its elements.
    void ListChildren(Object *group) {
        List &list = lists_[group];
        IExec->NewList(&list);
        for (Object *child : Children(group))
            IExec->AddTail(&list, reinterpret_cast<Node *>(reinterpret_cast<UBYTE *>(child) - 12));
        KEL_AREADATA(group)->mad_Flags |= KELADF_GROUP;
        Recorder().answers[{group, KELA_Group_ChildList}] = Addr(&list);
    }
    // Answers for the Area methods by method ID; the rest go to the configuration answers.
    void Answer(std::map<ULONG, std::function<ULONG(const Received &)>> answers) {
        // The handler in place so far is captured and becomes the fallback. Calls therefore stack
        // up: the newest answer for a method wins, and earlier answers for other methods stay in
        // force. Answers that capture a test's locals by reference are valid only while that test
        // runs.
        auto config = Recorder().onMethod;
        Recorder().onMethod = [answers, config](const Received &r) -> ULONG {
            auto a = answers.find(r.method);
            if (a != answers.end()) return a->second(r);
            return config ? config(r) : 0;
        };
    }
    // The refresh argument is itself the tag, WA_SmartRefresh or WA_SimpleRefresh, and is passed
    // with TRUE. The width of 100 and height of 60 matter to the clipping and scrolling tests,
    // which choose rectangles inside and beyond them.
    Window *OpenWindowOn(ULONG refresh) {
        Window *w = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, Addr(screen_), WA_Left, 10, WA_Top, 10,
                                               WA_Width, 100, WA_Height, 60, refresh, TRUE, TAG_END);
        EXPECT_NE(w, nullptr);
        // Only a window that opened is kept, so TearDown() never passes null to CloseWindow().
        if (w) windows_.push_back(w);
        return w;
    }
    std::vector<Object *> made_;
    std::map<Object *, std::vector<Object *>> children_;
    std::map<Object *, List> lists_;
    std::vector<Window *> windows_;
};

TEST_F(LayoutTest, FixedSizesAndDefaults) {
    // The six numbers are minimum, maximum and default, each as width then height. With the 2
    // pixels of mad_SubWidth a fixed width of 40 becomes 42, which replaces minimum and maximum
    // and lifts the default from 30. A fixed 5 becomes 7, below the minimum of 20, so the maximum
    // drops to 20 while the default of 30 stays. When sizes are maxima, the 7 is stored as
    // MaxWidth even though MinWidth remains 20.
    struct Case {
        ULONG fixedWidth, flags;
        KEL_MinMax before, after;
    } cases[] = {
        // A fixed width below the minimum pins the size to the minimum.
        {5, 0, {20, 10, 100, 50, 30, 10}, {20, 10, 20, 50, 30, 10}},
        {40, 0, {20, 10, 100, 50, 30, 10}, {42, 10, 42, 50, 42, 10}},
        // As a maximum it only lowers MaxWidth.
        {5, KELADF_SIZESAREMAXIMA, {20, 10, 100, 50, 30, 10}, {20, 10, 7, 50, 30, 10}},
        // Defaults rise to the minima and are not lowered to the maxima.
        {0, 0, {20, 10, 100, 50, 5, 3}, {20, 10, 100, 50, 20, 10}},
        {0, 0, {20, 10, 100, 50, 300, 90}, {20, 10, 100, 50, 300, 90}},
    };
    for (const Case &c : cases) {
        // A new object for each case, since the flags below are only ever added and would carry
        // over.
        Object *o = Box(0, 0, 10, 10);
        KEL_AreaData *a = KEL_AREADATA(o);
        // The object's own min/max method asks for these (after Area's frame spaces).
        Answer({{KELM_Area_AskMinMax, [a, c](const Received &) -> ULONG {
                     a->mad_MinMax = c.before;
                     return 0;
                 }}});
        a->mad_SubWidth = 2;
        a->mad_WidthValue = c.fixedWidth;
        a->mad_Flags |= c.flags;
        // Discards what was recorded so far, so the check below sees only what KELP_AskMinMax()
        // sends.
        Taken();
        EXPECT_EQ(kel_->KELP_AskMinMax(o), 0u);
        EXPECT_EQ(MethodsTo(Taken(), o), (std::vector<ULONG>{KELM_Area_AskMinMax}));
        const KEL_MinMax &m = a->mad_MinMax;
        EXPECT_EQ((std::vector<WORD>{m.MinWidth, m.MinHeight, m.MaxWidth, m.MaxHeight, m.DefWidth, m.DefHeight}),
                  (std::vector<WORD>{c.after.MinWidth, c.after.MinHeight, c.after.MaxWidth, c.after.MaxHeight,
                                     c.after.DefWidth, c.after.DefHeight}))
            << "fixed width " << c.fixedWidth;
    }
    // A fixed size given as text is measured with the object's font.
    Object *o = Box(0, 0, 10, 10);
    KEL_AreaData *a = KEL_AREADATA(o);
    Answer({{KELM_Area_AskMinMax, [a](const Received &) -> ULONG {
                 // A minimum of 0 and a maximum of 1000 leave room on both sides, so the measured
                 // text alone decides the result.
                 a->mad_MinMax = {0, 0, 1000, 1000, 0, 0};
                 return 0;
             }}});
    a->mad_Font = ri_->FontFixed;
    // With KELADF_WIDTHTEXT set, the field that otherwise holds a number holds the address of the
    // text.
    a->mad_WidthValue = Addr("WWW");
    a->mad_Flags |= KELADF_WIDTHTEXT;
    kel_->KELP_AskMinMax(o);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    IGraphics->SetFont(&rp, ri_->FontFixed);
    // The expected width is measured in a separate raster port with the same font, so the check
    // does not depend on the font's actual metrics.
    EXPECT_EQ(a->mad_MinMax.MinWidth, IGraphics->TextLength(&rp, "WWW", 3));
}

TEST_F(LayoutTest, LayoutRetriesWithAdjustmentsAndGivesUp) {
    Object *o = Box(0, 0, 0, 0);
    KEL_AREADATA(o)->mad_Flags2 |= KELADF2_FLOATING; // laid out through its own class
    int layouts = 0, adjustments = 0;
    ULONG lastAttempt = 0;
    // Layout attempts are counted from 1, so -1 never matches and layout keeps failing until a
    // test sets another value.
    int succeedAt = -1, adjustUntil = 0;
    // The layout method succeeds only on attempt number succeedAt. The adjustment method receives
    // the number of the attempt as its first argument and agrees up to adjustUntil. Both read the
    // locals by reference, so the test can change the scenario without installing new answers.
    Answer({{KELM_Area_Layout, [&](const Received &) -> ULONG { return ++layouts == succeedAt; }},
            {KELM_Area_AdjustLayout2, [&](const Received &r) -> ULONG {
                 adjustments++;
                 lastAttempt = r.args[0];
                 return LONG(r.args[0]) <= adjustUntil;
             }}});
    // Layouts 1, 2 and 3 fail and their adjustments agree; layout 4 fails and adjustment 4
    // declines, which ends the attempts with four of each.
    adjustUntil = 3;
    EXPECT_FALSE(kel_->KEL_LayoutObj(o, 1, 2, 30, 40, 0));
    EXPECT_EQ(layouts, 4);
    EXPECT_EQ(lastAttempt, 4u) << "the fourth adjustment says no";
    layouts = adjustments = 0;
    // Adjustment now agrees at every attempt reached, so only the helper's own limit can stop the
    // loop. After the 998th adjustment it gives up without another layout.
    adjustUntil = 100000;
    EXPECT_FALSE(kel_->KEL_LayoutObj(o, 1, 2, 30, 40, 0));
    EXPECT_EQ(adjustments, 998);
    EXPECT_EQ(layouts, 998);
    EXPECT_FALSE(KEL_AREADATA(o)->mad_Flags2 & KELADF2_LAIDOUT);
    layouts = adjustments = 0;
    // Two failed layouts with agreed adjustments come first, then the third succeeds and the
    // object is marked as laid out.
    succeedAt = 3;
    EXPECT_TRUE(kel_->KEL_LayoutObj(o, 1, 2, 30, 40, 0));
    EXPECT_TRUE(KEL_AREADATA(o)->mad_Flags2 & KELADF2_LAIDOUT);

    // Parent-relative layout adds the parent's inner origin.
    Object *parent = Box(100, 50, 80, 60);
    // The added offsets count as part of the origin: 100 + 3 + 5 gives 108 for the left edge and
    // 50 + 4 + 6 gives 60 for the top. The width of 20 is passed on unchanged.
    KEL_AREADATA(parent)->mad_AddLeft = 3;
    KEL_AREADATA(parent)->mad_AddTop = 4;
    Object *child = Box(0, 0, 0, 0, parent);
    KEL_AREADATA(child)->mad_Flags2 |= KELADF2_FLOATING;
    std::vector<ULONG> args;
    Answer({{KELM_Area_Layout, [&](const Received &r) -> ULONG {
        args = {r.args[0], r.args[1], r.args[2]};
        return 1;
    }}});
    EXPECT_TRUE(kel_->KEL_Layout(child, 5, 6, 20, 10, 0));
    EXPECT_EQ(args, (std::vector<ULONG>{108, 60, 20}));
}

TEST_F(LayoutTest, OffsetsMoveWholeSubtrees) {
    Object *root = Box(10, 10, 100, 100);
    Object *group = Box(20, 20, 50, 50, root);
    Object *leaf = Box(30, 40, 5, 5, group);
    // Only the 32-bit top gets this value, as it does not fit a WORD. The 16-bit top stays at 40,
    // and the two are expected to move by the same amount independently: 40 to 47 and 70000 to
    // 70007.
    KEL_AREADATA(leaf)->mad_Top32 = 70000; // beyond the 16-bit range inside a virtual group
    kel_->KEL_Offset(root, 0, 0);
    EXPECT_EQ(KEL_AREADATA(leaf)->mad_Left, 30);
    // The offset reaches the leaf through two levels of child lists. Positions change by -4 and 7,
    // while the size stays as it was.
    kel_->KEL_Offset(root, -4, 7);
    EXPECT_EQ(KEL_AREADATA(root)->mad_Left, 6);
    EXPECT_EQ(KEL_AREADATA(group)->mad_Top, 27);
    EXPECT_EQ(KEL_AREADATA(leaf)->mad_Left, 26);
    EXPECT_EQ(KEL_AREADATA(leaf)->mad_Top, 47);
    EXPECT_EQ(KEL_AREADATA(leaf)->mad_Top32, 70007);
    EXPECT_EQ(KEL_AREADATA(leaf)->mad_Width, 5);
}

TEST_F(LayoutTest, ShowingInsideVirtualGroups) {
    Object *view = Box(0, 0, 100, 50);
    KEL_AREADATA(view)->mad_Flags |= KELADF_VIRTUALGROUP;
    // The view covers columns 0 to 99 and rows 0 to 49, and the objects are 15 by 8. At left 90 an
    // object reaches column 104 and is only partly visible. At top -20 it ends at row -13, so
    // nothing of it shows.
    struct Case {
        LONG left, top;
        bool shown, partly;
    } cases[] = {{10, 10, true, false}, {90, 10, true, true}, {200, 10, false, false}, {10, -20, false, false}};
    for (const Case &c : cases) {
        Object *o = Box(c.left, c.top, 15, 8, view);
        KEL_AREADATA(o)->mad_Flags |= KELADF_INVIRTUALGROUP;
        Answer({{KELM_Area_Show, [](const Received &) -> ULONG { return 1; }}});
        EXPECT_EQ(bool(kel_->KEL_Show(o)), c.shown) << c.left << "," << c.top;
        EXPECT_EQ(bool(KEL_AREADATA(o)->mad_Flags & KELADF_SHOWN), c.shown);
        EXPECT_EQ(bool(KEL_AREADATA(o)->mad_Flags & KELADF_CLIPPED), c.partly);
        LONG rect[4];
        kel_->KELP_GetVirtualRect(o, rect);
        // The rectangle holds left, top, right and bottom with both ends included, hence 99 and 49
        // for a view of 100 by 50.
        EXPECT_EQ((std::vector<LONG>{rect[0], rect[1], rect[2], rect[3]}), (std::vector<LONG>{0, 0, 99, 49}));
        EXPECT_EQ(bool(kel_->KELP_IsInVirtualRect(o, rect)), c.shown);
    }
    Object *notSetUp = Box(0, 0, 5, 5);
    // The show method still answers 1 from the last case, so only the cleared mark can cause the
    // refusal.
    KEL_AREADATA(notSetUp)->mad_SetupMark = 0;
    EXPECT_FALSE(kel_->KEL_Show(notSetUp));
    // Hiding sends the hide method to shown objects only.
    Object *o = Box(1, 1, 5, 5);
    Answer({{KELM_Area_Show, [](const Received &) -> ULONG { return 1; }}});
    ASSERT_TRUE(kel_->KEL_Show(o));
    // Drops the show method from the record, so that the check sees only what the two hide calls
    // send.
    Taken();
    kel_->KEL_Hide(o);
    kel_->KEL_Hide(o);
    EXPECT_EQ(MethodsTo(Taken(), o), (std::vector<ULONG>{KELM_Area_Hide}));
    EXPECT_FALSE(KEL_AREADATA(o)->mad_Flags & KELADF_SHOWN);
}

TEST_F(LayoutTest, RedrawsFromTheOwningTaskOnlyAndThroughClippedVirtualGroups) {
    // An application whose port belongs to this task, then to another.
    KEL_CustomClass *appClass = kel_->KEL_CreateCustomClass(nullptr, "Notify.kel", nullptr, 4,
                                                            reinterpret_cast<APTR>(RecorderDispatcher));
    ASSERT_NE(appClass, nullptr);
    Object *app = static_cast<Object *>(IIntuition->NewObjectA(appClass->kcc_Class, nullptr, nullptr));
    MsgPort port{};
    // KEL_Redraw() goes by the task that owns the application's port. Changing mp_SigTask is
    // enough to make the same call come from the wrong task.
    port.mp_SigTask = IExec->FindTask(nullptr);
    *reinterpret_cast<MsgPort **>(reinterpret_cast<UBYTE *>(app) + 28) = &port;
    Object *view = Box(0, 0, 100, 50);
    KEL_AREADATA(view)->mad_Flags |= KELADF_SHOWN | KELADF_VIRTUALGROUP;
    Object *o = Box(90, 10, 20, 8, view);
    // Columns 90 to 109 pass the view's right edge at 99. The flags are set by hand to the state
    // that KEL_Show() would leave for such an object.
    KEL_AREADATA(o)->mad_Flags |= KELADF_SHOWN | KELADF_INVIRTUALGROUP | KELADF_CLIPPED;
    globalInfo_.gi_ApplicationObject = app;
    Taken();
    // A clipped object is not sent the draw method itself. Its requests are stored in its own
    // flags, and the virtual group above is drawn with KELADF_DRAWPASSEDUP.
    kel_->KEL_Redraw(o, 0x805);
    auto got = Taken();
    ASSERT_EQ(MethodsTo(got, view), (std::vector<ULONG>{KELM_Area_Draw})) << "drawn through its virtual group";
    EXPECT_TRUE(MethodsTo(got, o).empty());
    EXPECT_EQ(KEL_AREADATA(o)->mad_Flags & KELADF_DRAWREQUESTS, 0x805u);
    EXPECT_EQ(got.back().drawRequests, ULONG(KELADF_DRAWPASSEDUP));

    // With the clipped flag gone the same object gets its draw method directly, even though it is
    // still in a virtual group.
    KEL_AREADATA(o)->mad_Flags &= ~ULONG(KELADF_CLIPPED);
    kel_->KEL_Redraw(o, 1);
    EXPECT_EQ(MethodsTo(Taken(), o), (std::vector<ULONG>{KELM_Area_Draw}));

    Task other{};
    port.mp_SigTask = &other;
    kel_->KEL_Redraw(o, 1);
    EXPECT_TRUE(Taken().empty()) << "another task's redraw is ignored";
    // The port goes back to this task at the same time, so the missing SHOWN flag is the only
    // reason left for not drawing.
    KEL_AREADATA(o)->mad_Flags &= ~ULONG(KELADF_SHOWN);
    port.mp_SigTask = IExec->FindTask(nullptr);
    kel_->KEL_Redraw(o, 1);
    EXPECT_TRUE(Taken().empty()) << "hidden objects are not drawn";
    // The global pointer is cleared before the application object goes, so nothing can reach it
    // afterwards. The object is disposed of before its class is deleted.
    globalInfo_.gi_ApplicationObject = nullptr;
    kel_->KEL_DisposeObject(app);
    kel_->KEL_DeleteCustomClass(appClass);
}

TEST_F(LayoutTest, FocusMarkAndOffScreenBuffers) {
    BitMap *bm = IGraphics->AllocBitMap(120, 80, 4, BMF_CLEAR, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = bm;
    ri_->RastPort = &rp;
    ri_->FocusPen = 6;
    Object *window = NewRecorder();
    ri_->WindowObject = window;
    Object *o = Box(20, 10, 30, 12);
    KEL_AREADATA(o)->mad_Flags |= KELADF_SHOWN;
    // The helper finds out which object has the focus by asking the window object, so this answer
    // is what makes o the active one.
    Recorder().answers[{window, KELA_Window_ActiveObject}] = Addr(o);
    // The draw method fills the object's box in pen 3 on whatever render info it has.
    Answer({{KELM_Area_Draw, [o](const Received &) -> ULONG {
        KEL_AreaData *a = KEL_AREADATA(o);
        IGraphics->SetAPen(a->mad_RenderInfo->RastPort, 3);
        IGraphics->FillRastRect(a->mad_RenderInfo->RastPort, a->mad_Left, a->mad_Top, WORD(a->mad_Left + a->mad_Width - 1),
                                WORD(a->mad_Top + a->mad_Height - 1));
        return 0;
    }}});
    kel_->KEL_Redraw(o, 0x805);
    auto px = Pixels(&rp, 0, 0, 120, 80);
    // Pixels are indexed by row, then column. The box covers columns 20 to 49 and rows 10 to 21,
    // so the mark is expected one pixel outside at (19, 9) and (50, 22), while the corners of the
    // box keep the pen of the draw method.
    EXPECT_EQ(px[9][19], 6) << "the focus mark just outside the box";
    EXPECT_EQ(px[22][50], 6);
    EXPECT_EQ(px[10][20], 3);
    EXPECT_EQ(px[21][49], 3);
    KEL_AREADATA(o)->mad_Flags |= KELADF_OWNACTIVESTATE;
    // The raster is wiped first; otherwise the mark from the earlier redraw would still be there
    // and hide the difference.
    IGraphics->SetAPen(&rp, 0);
    IGraphics->FillRastRect(&rp, 0, 0, 119, 79);
    kel_->KEL_Redraw(o, 0x805);
    EXPECT_EQ(Pixels(&rp, 0, 0, 120, 80)[9][19], 0) << "no mark for objects that show it themselves";

    // Double-buffered: drawn into the buffer at the origin, then copied into place.
    IGraphics->SetAPen(&rp, 0);
    IGraphics->FillRastRect(&rp, 0, 0, 119, 79);
    Object *buffered = Box(60, 30, 16, 9);
    KEL_AREADATA(buffered)->mad_Flags |= KELADF_SHOWN;
    KEL_AREADATA(buffered)->mad_Flags2 |= KELADF2_DOUBLEBUFFER;
    std::vector<LONG> drawnAt;
    // Replaces the earlier draw answer. The position seen during the call is saved, because the
    // object has its own coordinates back once KEL_Redraw() returns.
    Answer({{KELM_Area_Draw, [&](const Received &) -> ULONG {
        KEL_AreaData *a = KEL_AREADATA(buffered);
        drawnAt = {a->mad_Left, a->mad_Top};
        EXPECT_NE(a->mad_RenderInfo, ri_) << "drawn into the buffer";
        IGraphics->SetAPen(a->mad_RenderInfo->RastPort, 5);
        IGraphics->FillRastRect(a->mad_RenderInfo->RastPort, a->mad_Left, a->mad_Top, WORD(a->mad_Left + 15),
                                WORD(a->mad_Top + 8));
        return 0;
    }}});
    kel_->KEL_Redraw(buffered, 0x801);
    EXPECT_EQ(drawnAt, (std::vector<LONG>{0, 0}));
    // The buffer stays with the object after the redraw, and TearDown() gives it up. Render info
    // and position, in contrast, must be restored.
    ASSERT_NE(KEL_AREADATA(buffered)->mad_RenderBuffer, nullptr);
    EXPECT_EQ(KEL_AREADATA(buffered)->mad_RenderInfo, ri_);
    EXPECT_EQ(KEL_AREADATA(buffered)->mad_Left, 60);
    auto after = Pixels(&rp, 0, 0, 120, 80);
    // The box covers columns 60 to 75 and rows 30 to 38. Row 39 and column 76 must stay empty: the
    // copy may not be a pixel too large, and there is no focus mark because the window still names
    // the first object as active.
    EXPECT_EQ(after[30][60], 5);
    EXPECT_EQ(after[38][75], 5);
    EXPECT_EQ(after[39][75], 0);
    EXPECT_EQ(after[30][76], 0);
    // The raster port is a local and the window object is about to be disposed of, so ri_ must let
    // go of both first.
    ri_->RastPort = nullptr;
    ri_->WindowObject = nullptr;
    Dispose(window);
    IGraphics->FreeBitMap(bm);
}

TEST_F(LayoutTest, TheClipStack) {
    Window *w = OpenWindowOn(WA_SmartRefresh);
    ASSERT_NE(w, nullptr);
    // This handle stands for a clip that was not added. It is returned when there is nothing to
    // clip or no room, and removing it is expected to do nothing.
    const APTR none = reinterpret_cast<APTR>(-1);
    EXPECT_EQ(kel_->KEL_AddClipping(ri_, 0, 0, 10, 10), none) << "no window, no layer";
    ri_->Window = w;
    ri_->RastPort = w->RPort;
    EXPECT_EQ(kel_->KEL_AddClipping(ri_, 0, 0, 10000, 10000), none);
    std::vector<APTR> handles;
    // Far wider than the window but only 10 rows high, so it narrows the height and is added.
    APTR wide = kel_->KEL_AddClipping(ri_, 0, 0, 10000, 10);
    ASSERT_NE(wide, none);
    handles.push_back(wide);
    EXPECT_EQ(ri_->ClipDepth, 1);
    EXPECT_EQ(w->WLayer->ClipRegion, ri_->ClipStack[0]);
    // Rows -5 to 24 would narrow the window's 60 rows, but they contain rows 0 to 9 of the clip
    // already in place. The comparison is therefore with the current clip, not with the window.
    EXPECT_EQ(kel_->KEL_AddClipping(ri_, -5, -5, 20000, 30), none) << "a clip that narrows nothing";
    // A second region is cut down in place to the first.
    Region *second = IGraphics->NewRegion();
    Rectangle r = {5, 5, 40, 40};
    IGraphics->OrRectRegion(second, &r);
    handles.push_back(kel_->KEL_AddClipRegion(ri_, second));
    // The caller's own region is changed: rows 5 to 40 cut to rows 0 to 9 leave 5 to 9, while the
    // columns 5 to 40 stay.
    EXPECT_EQ(second->bounds.MinX, 5);
    EXPECT_EQ(second->bounds.MaxY, 9);
    EXPECT_EQ(second->bounds.MaxX, 40);
    // The left edge runs from 7 to 14, so each clip takes at least one more column away and none
    // is refused for narrowing nothing. These eight and the two before fill the stack.
    for (int k = 2; k < 10; k++) {
        APTR h = kel_->KEL_AddClipping(ri_, WORD(5 + k), 0, 100, 100);
        ASSERT_NE(h, none) << k;
        handles.push_back(h);
    }
    EXPECT_EQ(ri_->ClipDepth, 10);
    Region *eleventh = IGraphics->NewRegion();
    EXPECT_EQ(kel_->KEL_AddClipRegion(ri_, eleventh), none);
    EXPECT_EQ(ri_->ClipDepth, 10);
    // A refused region still belongs to the caller, which has to dispose of it. The accepted one
    // is left to the clip stack.
    IGraphics->DisposeRegion(eleventh);
    EXPECT_EQ(kel_->KEL_AddClipRegion(ri_, nullptr), none);
    kel_->KEL_RemoveClipRegion(ri_, none);
    EXPECT_EQ(ri_->ClipDepth, 10);
    while (!handles.empty()) {
        // Clips come off in reverse order. After each removal the layer must use the region that
        // is now on top, and no region at all once the stack is empty.
        kel_->KEL_RemoveClipping(ri_, handles.back());
        handles.pop_back();
        EXPECT_EQ(w->WLayer->ClipRegion, handles.empty() ? nullptr : ri_->ClipStack[handles.size() - 1]);
    }
    EXPECT_EQ(ri_->ClipDepth, 0);
    ri_->Window = nullptr;
    ri_->RastPort = nullptr;
}

TEST_F(LayoutTest, RefreshOnlyForDamagedSimpleRefreshWindows) {
    Window *smart = OpenWindowOn(WA_SmartRefresh);
    ri_->Window = smart;
    EXPECT_FALSE(kel_->KEL_BeginRefresh(ri_, 0));
    EXPECT_FALSE(ri_->Flags & KELRIF_REFRESHING);
    Window *simple = OpenWindowOn(WA_SimpleRefresh);
    ri_->Window = simple;
    // Damage it: a window over it goes away again.
    IIntuition->BeginRefresh(simple);
    // Ending with TRUE marks the window's damage as dealt with, so the next call starts from an
    // undamaged layer, whatever opening the window left behind.
    IIntuition->EndRefresh(simple, TRUE);
    EXPECT_FALSE(kel_->KEL_BeginRefresh(ri_, 0)) << "nothing damaged";
    // The layer says it needs a refresh, as after a window over it went away.
    simple->WLayer->Flags |= LAYERREFRESH;
    EXPECT_TRUE(kel_->KEL_BeginRefresh(ri_, 0));
    EXPECT_TRUE(ri_->Flags & KELRIF_REFRESHING);
    // The damage has not changed; the REFRESHING flag alone refuses a nested start.
    // KEL_EndRefresh() must clear both this flag and the layer's.
    EXPECT_FALSE(kel_->KEL_BeginRefresh(ri_, 0)) << "already refreshing";
    kel_->KEL_EndRefresh(ri_, 0);
    EXPECT_FALSE(ri_->Flags & KELRIF_REFRESHING);
    EXPECT_FALSE(simple->WLayer->Flags & LAYERREFRESH);
    ri_->Window = nullptr;
}

TEST_F(LayoutTest, ScrollingARectangle) {
    BitMap *bm = IGraphics->AllocBitMap(40, 20, 4, BMF_CLEAR, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = bm;
    IGraphics->SetAPen(&rp, 7);
    IGraphics->FillRastRect(&rp, 10, 5, 12, 6);
    IGraphics->SetAPen(&rp, 9);
    IGraphics->PutPixel(&rp, 38, 1);
    // A right edge left of the left edge gives -1 and a bottom above the top gives -2. A scroll by
    // nothing returns 0 and a performed one returns 1.
    EXPECT_EQ(kel_->KELP_ScrollRaster(&rp, 1, 1, 5, 5, 4, 10), -1);
    EXPECT_EQ(kel_->KELP_ScrollRaster(&rp, 1, 1, 5, 5, 10, 4), -2);
    EXPECT_EQ(kel_->KELP_ScrollRaster(&rp, 0, 0, 0, 0, 39, 19), 0);
    // A positive distance moves the content left or up, a negative one right or down. The block at
    // columns 10 to 12, rows 5 to 6 thus lands on columns 6 to 8, rows 7 to 8.
    EXPECT_EQ(kel_->KELP_ScrollRaster(&rp, 4, -2, 0, 0, 39, 19), 1);
    auto px = Pixels(&rp, 0, 0, 40, 20);
    EXPECT_EQ(px[7][6], 7) << "moved left by 4 and down by 2";
    EXPECT_EQ(px[8][8], 7);
    EXPECT_EQ(px[5][10], 0) << "what moved away is covered by what came";
    // Columns 36 to 39 receive nothing when the content moves left by 4. The pixel at column 38
    // therefore stays, as the helper does not clear the uncovered strip.
    EXPECT_EQ(px[1][38], 9) << "the uncovered part is left for the caller";
    // A distance of 50 exceeds the 40 columns, so no pixel has a target. The call still counts as
    // done, and the raster must be identical to before.
    EXPECT_EQ(kel_->KELP_ScrollRaster(&rp, 50, 0, 0, 0, 39, 19), 1) << "nothing stays visible";
    EXPECT_EQ(Pixels(&rp, 0, 0, 40, 20), px);
    IGraphics->FreeBitMap(bm);
}

TEST_F(LayoutTest, ScrollingKeepsTheDamageOfSimpleRefreshLayersInStep) {
    struct Case {
        ULONG refresh;
        LONG dx, right;
        int platformScrolls;
    } cases[] = {
        {WA_SmartRefresh, 3, 200, 0},
        {WA_SimpleRefresh, 3, 200, 1},   // the area passes the window's edge: no one clip rectangle holds it
        {WA_SimpleRefresh, 500, 200, 1}, // nothing stays visible, the damage still follows
        {WA_SimpleRefresh, 3, 50, 0},    // inside the window and no damage: nothing to follow
    };
    for (const Case &c : cases) {
        Window *w = OpenWindowOn(c.refresh);
        ASSERT_NE(w, nullptr);
        IIntuition->BeginRefresh(w);
        // Clears any damage from opening, so that the last case really has none to follow.
        IIntuition->EndRefresh(w, TRUE);
        int scrolls = 0;
        UBYTE maskDuring = 0xff;
        {
            // Counts the calls that reach the platform's ScrollRaster() and notes the write mask
            // at that moment. With a mask of 0 no bit plane is written, so such a call moves the
            // layer's damage but no pixels. The count is copied out because the spy lives only in
            // this block.
            GfxSpy<void(GfxIFace *, RastPort *, WORD, WORD, WORD, WORD, WORD, WORD)> spy(
                offsetof(GfxIFace, ScrollRaster),
                [&](RastPort *rp, WORD, WORD, WORD, WORD, WORD, WORD) { maskDuring = rp->Mask; });
            EXPECT_EQ(kel_->KELP_ScrollRaster(w->RPort, c.dx, 0, 0, 0, c.right, 20), 1);
            scrolls = spy.calls;
        }
        EXPECT_EQ(scrolls, c.platformScrolls) << "dx " << c.dx << " right " << c.right;
        if (scrolls) {
            EXPECT_EQ(maskDuring, 0) << "only the damage moves";
        }
        EXPECT_NE(w->RPort->Mask, 0) << "the write mask is back";
    }
}

TEST_F(LayoutTest, EventFlagsPropagateUpAndStayWhileASiblingWantsThem) {
    Object *root = Box(0, 0, 100, 100);
    Object *group = Box(0, 0, 50, 50, root);
    Object *a = Box(0, 0, 5, 5, group), *b = Box(5, 0, 5, 5, group);
    // A request is added to the parents as well, up to the root. The group holds the union of what
    // its children want, so the second request for mouse moves changes nothing there.
    kel_->KEL_RequestIDCMP(a, IDCMP_RAWKEY | IDCMP_MOUSEMOVE);
    kel_->KEL_RequestIDCMP(b, IDCMP_MOUSEMOVE);
    for (Object *o : {group, root}) EXPECT_EQ(KEL_AREADATA(o)->mad_InputClasses, ULONG(IDCMP_RAWKEY | IDCMP_MOUSEMOVE));
    // Before a flag is taken from a parent, the other children are considered: the key flag goes,
    // the mouse flag stays because of b. The root follows what is left in the group.
    kel_->KEL_RejectIDCMP(a, IDCMP_RAWKEY | IDCMP_MOUSEMOVE);
    EXPECT_EQ(KEL_AREADATA(a)->mad_InputClasses, 0u);
    for (Object *o : {group, root}) EXPECT_EQ(KEL_AREADATA(o)->mad_InputClasses, ULONG(IDCMP_MOUSEMOVE)) << "b still wants it";
    kel_->KEL_RejectIDCMP(b, IDCMP_MOUSEMOVE);
    for (Object *o : {group, root}) EXPECT_EQ(KEL_AREADATA(o)->mad_InputClasses, 0u);
}

} // namespace
} // namespace kel::testing
