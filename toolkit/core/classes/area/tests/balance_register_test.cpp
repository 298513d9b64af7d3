// Balance.kel and Register.kel through the library opened by name, on the bench's real
// window: the balance bar's limits in each kind of group, the requests its mouse and keys
// send to the group, and its drawing read back from the pixels; the Register's creation,
// its page-group setup and clean-up, its limits and its page keys.
#include "visible_bench.h"
#include <kel/frame.h>
#include <kel/group.h>
#include <gtest/gtest.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>

using namespace kel::testing;

namespace {

// Tag ids private to the test leaves. LeafDispatcher looks them up in the creation tags, and an
// absent one gives 10 for either size and 0, meaning setup succeeds, for kFailSetup.
constexpr ULONG kMinW = 0x7e57c001, kMinH = 0x7e57c002, kFailSetup = 0x7e57c003;
// PaintWindow fills with this pen, so a pixel that still shows it after a redraw was not drawn by
// that redraw.
constexpr ULONG kWindowPen = 3;

// Test leaves: an Area whose minimum (and default) size is given at creation.
struct LeafData {
    // Instance data of one leaf. SetUp passes sizeof(LeafData) when it makes the class, and OM_NEW
    // fills the fields once; the other methods just read them.
    WORD minW, minH;
    ULONG failSetup;
};

// Dispatcher of the leaf class. It steps in at creation, setup and the size query, and passes
// every other method on unchanged.
ULONG LeafDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    switch (msg->MethodID) {
    case OM_NEW: {
        // The superclass has to create the object first: the instance data is found through the
        // pointer it returns, not through obj. If creation fails there is nothing to fill in, so 0
        // goes back to the caller.
        auto *made = reinterpret_cast<Object *>(PassOn(cl, obj, msg));
        if (!made) return 0;
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        auto *d = static_cast<LeafData *>(INST_DATA(cl, made));
        d->minW = WORD(tavro::GetTag(kMinW, 10, tags));
        d->minH = WORD(tavro::GetTag(kMinH, 10, tags));
        d->failSetup = tavro::GetTag(kFailSetup, 0, tags);
        return reinterpret_cast<ULONG>(made);
    }
    case KELM_Area_Setup:
        // Refuses before the superclass has set anything up, so a failing leaf has nothing of its
        // own to undo.
        if (static_cast<LeafData *>(INST_DATA(cl, obj))->failSetup) return 0;
        return PassOn(cl, obj, msg);
    case KELM_Area_AskMinMax: {
        // The superclass writes its limits into mad_MinMax first and the leaf then adds to them.
        // The other way round, the leaf's share could be overwritten. With minW 30 the minimum and
        // default widths grow by 30 and the maximum by 10000, which keeps the leaf stretchable.
        PassOn(cl, obj, msg);
        const auto *d = static_cast<LeafData *>(INST_DATA(cl, obj));
        KEL_MinMax &mm = KEL_AREADATA(obj)->mad_MinMax;
        mm.MinWidth = WORD(mm.MinWidth + d->minW), mm.DefWidth = WORD(mm.DefWidth + d->minW);
        mm.MinHeight = WORD(mm.MinHeight + d->minH), mm.DefHeight = WORD(mm.DefHeight + d->minH);
        mm.MaxWidth = WORD(mm.MaxWidth + 10000), mm.MaxHeight = WORD(mm.MaxHeight + 10000);
        return 0;
    }
    default: return PassOn(cl, obj, msg);
    }
}

// A group that keeps the balance requests it gets instead of starting the modal drag.
std::vector<std::vector<ULONG>> &BalanceRequests() {
    // A function-local static, because the dispatcher is a plain function with no access to the
    // fixture. It outlives each test, so SetUp and TearDown both empty it.
    static std::vector<std::vector<ULONG>> requests;
    return requests;
}
ULONG RequestGroupDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    if (msg->MethodID == KELM_Group_Balance) {
        // Reads the message as a row of ULONG words. Word 0 is the method id; words 1 to 6 are
        // kept: the bar, the x and y where the drag began, the mode, and the x and y it has
        // reached. The tests see mode 0 for a plain press, 1 with either shift key and 2 for keys.
        const ULONG *w = reinterpret_cast<const ULONG *>(msg);
        BalanceRequests().push_back(std::vector<ULONG>(w + 1, w + 7));
        return 0;
    }
    return PassOn(cl, obj, msg);
}

// The Balance data as the class lays it out behind the Area data.
struct BalanceState {
    // Order and types must match the class's own data exactly, since State() casts the raw
    // instance data to this struct. A field added or moved in the class has to be followed here,
    // or the tests read the wrong words.
    LONG hover, pressed, shift, pressX, pressY;
    ULONG quiet;
    KEL_EventHandlerNode handler;
};

// Fixture that makes the two test classes and keeps two lists: roots_ holds the top objects to
// dispose of, shown_ those still open in the window. Children are not entered in roots_
// themselves, just the group they were given to.
class BalanceRegisterTest : public VisibleBench {
protected:
    void SetUp() override {
        // The base fixture goes first, since the class and window helpers called below belong to
        // it.
        VisibleBench::SetUp();
        BalanceRequests().clear();
        leaf_ = MakeBenchClass("Area.kel", sizeof(LeafData), reinterpret_cast<APTR>(LeafDispatcher));
        requestGroup_ = MakeBenchClass("Group.kel", 0, reinterpret_cast<APTR>(RequestGroupDispatcher));
        ASSERT_NE(OpenWindow(8), nullptr);
    }
    void TearDown() override {
        // Every tree still open is closed before any is disposed of, and the base fixture is taken
        // down last because Close and Dispose still need it.
        for (Object *o : shown_) Close(o);
        for (Object *o : roots_) Dispose(o);
        BalanceRequests().clear();
        VisibleBench::TearDown();
    }
    Object *Leaf(WORD minW = 10, WORD minH = 10) { return NewOf(leaf_, {{kMinW, ULONG(minW)}, {kMinH, ULONG(minH)}}); }
    Object *Balance(bool quiet = false) {
        Object *b = New("Balance.kel", {{KELA_Balance_Quiet, quiet}});
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(b, nullptr);
        return b;
    }
    // A group that records balance requests, with the children and mode given.
    Object *RequestGroup(std::vector<Object *> children, std::vector<TagItem> tags = {}) {
        // The children follow the caller's tags in the order given, so a bar listed second sits
        // between its two neighbours. Spacing 0 leaves no gap beside it.
        for (Object *c : children) tags.push_back({KELA_Group_Child, Addr(c)});
        tags.push_back({KELA_Group_Spacing, 0});
        return roots_.emplace_back(NewOf(requestGroup_, tags));
    }
    Object *Register(std::vector<Object *> pages, std::vector<TagItem> tags) {
        for (Object *c : pages) tags.push_back({KELA_Group_Child, Addr(c)});
        Object *r = New("Register.kel", tags);
        // A null result is a valid outcome that RegisterCreation checks for, so just a Register
        // that was really made is recorded for disposal.
        if (r) roots_.push_back(r);
        return r;
    }
    void OpenAt(Object *root, LONG left, LONG top, LONG width, LONG height) {
        Open(root, left, top, width, height);
        shown_.push_back(root);
    }
    // Closes a tree in mid-test and drops it from shown_, so that TearDown does not close it a
    // second time. It stays in roots_ and is still disposed of there.
    void CloseRoot(Object *root) {
        Close(root);
        std::erase(shown_, root);
    }
    static KEL_AreaData *A(Object *o) { return KEL_AREADATA(o); }
    // Points into the living object, so a value read through it after an event is the current one;
    // it must not be used once the bar is disposed of.
    static BalanceState *State(Object *balance) {
        return static_cast<BalanceState *>(INST_DATA(kelIface_->KEL_GetClass("Balance.kel"), balance));
    }
    // Flattens the limits in the order the tables use: minimum, maximum, default, each as width
    // then height. A failed comparison then prints all six numbers at once.
    static std::vector<LONG> MinMax(const KEL_MinMax &m) {
        return {m.MinWidth, m.MinHeight, m.MaxWidth, m.MaxHeight, m.DefWidth, m.DefHeight};
    }
    // Compares addresses without looking into the node, so it works equally for a node that has
    // already been taken out of the list.
    bool InWindowList(const KEL_EventHandlerNode *node) const {
        const auto &nodes = Bench().eventHandlers;
        return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
    }
    void Click(UWORD code, WORD x, WORD y, UWORD qualifier = 0) {
        IntuiMessage m = Message(IDCMP_MOUSEBUTTONS, code, qualifier, x, y);
        // The second argument is the key that goes with the message; -1 stands for none, as
        // opposed to the 9 that the key tests offer.
        Offer(&m, -1);
    }
    void MoveTo(WORD x, WORD y) {
        IntuiMessage m = Message(IDCMP_MOUSEMOVE, 0, IEQUALIFIER_LEFTBUTTON, x, y);
        Offer(&m, -1);
    }
    void PaintWindow() {
        // Wipes what opening the window drew, so that pixels read after the next redraw come from
        // that redraw.
        IGraphics->SetAPen(ri_->RastPort, kWindowPen);
        IGraphics->FillRastRect(ri_->RastPort, 0, 0, 319, 199);
    }
    // The pens of the box's pixels, row by row.
    std::vector<LONG> Pixels(Object *o) {
        // The pixel at (x, y) lands at index (y - top) * width + (x - left), so two readings of a
        // box that has not moved can be compared directly.
        std::vector<LONG> out;
        const KEL_AreaData *a = A(o);
        for (LONG y = a->mad_Top; y < a->mad_Top + a->mad_Height; y++)
            for (LONG x = a->mad_Left; x < a->mad_Left + a->mad_Width; x++) out.push_back(Pixel(x, y));
        return out;
    }

    KEL_CustomClass *leaf_ = nullptr, *requestGroup_ = nullptr;
    std::vector<Object *> roots_, shown_;
};

// ---- Balance ----

TEST_F(BalanceRegisterTest, BalanceLimitsFollowTheParentsDirection) {
    // The limits below rest on this: a bar 3 pixels wide is one centre line between two one-pixel
    // edges. Another frame design would make the table wrong, so the test stops here instead of
    // reporting misleading sizes.
    for (ULONG edge = KELFA_LEFT; edge <= KELFA_BOTTOM; edge++)
        ASSERT_EQ(kel_->KELP_GetFrameAttr(ri_, 2, edge), 1) << "the bar's frame design has edges of one pixel";
    // The bar is fixed along the group's direction and free across it. In a horizontal group the
    // width stays 3 while the height may reach 10000; with no tags the group is vertical and the
    // two swap; in a group with columns both are fixed.
    const struct {
        std::vector<TagItem> group;
        bool quiet;
        std::vector<LONG> limits; // min w, min h, max w, max h, def w, def h (raised to the minimum)
    } table[] = {
        {{{KELA_Group_Horiz, TRUE}}, false, {3, 3, 3, 10000, 3, 3}},
        {{{KELA_Group_Horiz, TRUE}}, true, {2, 2, 2, 10000, 2, 2}},
        {{}, false, {3, 3, 10000, 3, 3, 3}},
        {{{KELA_Group_Columns, 2}}, false, {3, 3, 3, 3, 3, 3}},
    };
    for (const auto &row : table) {
        Object *b = Balance(row.quiet);
        Object *g = RequestGroup({Leaf(), b, Leaf()}, row.group);
        Attach(g);
        // Limits are asked for between setup and clean-up. Each row cleans up its own group before
        // the next one is set up on the same render info.
        ASSERT_TRUE(SetupIn(g));
        kel_->KELP_AskMinMax(g);
        EXPECT_EQ(MinMax(A(b)->mad_MinMax), row.limits) << "quiet " << row.quiet;
        kel_->KELP_Cleanup(g);
    }
    // A frame of its own adds its space to every limit; without a parent the bar is fixed
    // in both directions.
    Object *lone = Balance();
    Set(lone, {{KELA_Area_Frame, Addr("202211")}});
    roots_.push_back(lone);
    Attach(lone);
    ASSERT_TRUE(SetupIn(lone));
    kel_->KELP_AskMinMax(lone);
    const KEL_AreaData *a = A(lone);
    // With no frame space the comparison below would also pass for a bar that ignores its frame. A
    // SubWidth of 4, for instance, has to give 7 for all three widths.
    ASSERT_GT(a->mad_SubWidth, 0);
    EXPECT_EQ(MinMax(a->mad_MinMax), (std::vector<LONG>{LONG(a->mad_SubWidth + 3), LONG(a->mad_SubHeight + 3),
                                                        LONG(a->mad_SubWidth + 3), LONG(a->mad_SubHeight + 3),
                                                        LONG(a->mad_SubWidth + 3), LONG(a->mad_SubHeight + 3)}));
    kel_->KELP_Cleanup(lone);
}

TEST_F(BalanceRegisterTest, BalanceHandlerLivesFromSetupToCleanup) {
    Object *b = Balance();
    Object *g = RequestGroup({Leaf(), b, Leaf()}, {{KELA_Group_Horiz, TRUE}});
    EXPECT_EQ(Get(b, KELA_Notify_Version), ULONG(KELMASTER_VERSION));
    EXPECT_FALSE(A(b)->mad_Flags & KELADF_FILLONUPDATE);
    // This bar belongs to no group and is not in roots_, so the test disposes of it itself.
    Object *quiet = Balance(true);
    EXPECT_TRUE(A(quiet)->mad_Flags & KELADF_FILLONUPDATE) << "a quiet bar keeps the fill on update";
    Dispose(quiet);

    OpenAt(g, 0, 0, 200, 40);
    // A reference into the bar's own data. It stays valid after CloseRoot, because the bar lives
    // on until TearDown.
    const KEL_EventHandlerNode &h = State(b)->handler;
    ASSERT_TRUE(InWindowList(&h));
    EXPECT_EQ(h.ehn_Priority, -1);
    // The in-list mark is masked out, since the node is in the window's list at this point and the
    // test is about the flags the class chose.
    EXPECT_EQ(h.ehn_Flags & ~KELEHF_INLIST, KELEHF_ONLYWHENSHOWN);
    EXPECT_EQ(h.ehn_Object, b);
    EXPECT_EQ(h.ehn_Class, kel_->KEL_GetClass("Balance.kel"));
    // An exact match, so it also shows that mouse moves are not asked for while the bar is at
    // rest.
    EXPECT_EQ(h.ehn_Events, ULONG(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | KELIDCMP_POINTEROBJECT));
    CloseRoot(g);
    EXPECT_FALSE(InWindowList(&h));
}

// Follows the press state through a miss, a click without movement and a real drag. Mouse moves
// are wanted just between the press and whichever comes first, the release or the first move.
TEST_F(BalanceRegisterTest, BalanceMouseAsksTheGroupOnlyWhenDragged) {
    Object *b = Balance();
    Object *g = RequestGroup({Leaf(), b, Leaf()}, {{KELA_Group_Horiz, TRUE}});
    OpenAt(g, 0, 0, 200, 40);
    const KEL_AreaData *a = A(b);
    // One pixel in from the left edge, the middle column of the 3-pixel bar.
    const WORD x = WORD(a->mad_Left + 1), y = WORD(a->mad_Top + 5);
    BalanceState *s = State(b);

    // The nearest misses: the column just left of the box, then the row just below it. Top plus
    // height is already outside, as the last row of the box is top + height - 1.
    Click(SELECTDOWN, WORD(a->mad_Left - 1), y);
    Click(SELECTDOWN, x, WORD(a->mad_Top + a->mad_Height));
    EXPECT_EQ(s->pressed, 0) << "a press outside the box changes nothing";
    EXPECT_FALSE(s->handler.ehn_Events & IDCMP_MOUSEMOVE);

    Click(SELECTDOWN, x, y);
    EXPECT_EQ(s->pressed, 1);
    EXPECT_TRUE(s->handler.ehn_Events & IDCMP_MOUSEMOVE) << "mouse moves are wanted while pressed";
    Click(SELECTUP, x, y);
    EXPECT_EQ(s->pressed, 0);
    EXPECT_FALSE(s->handler.ehn_Events & IDCMP_MOUSEMOVE);
    // Would send a request if the release had left the bar pressed.
    MoveTo(WORD(x + 10), y);
    EXPECT_TRUE(BalanceRequests().empty()) << "a release without movement sends nothing";

    // One full drag per qualifier, with the record emptied first so that the count of 1 refers to
    // this drag alone.
    for (const auto &[qualifier, mode] : {std::pair<UWORD, ULONG>{0, 0}, {IEQUALIFIER_RSHIFT, 1}, {IEQUALIFIER_LSHIFT, 1}}) {
        BalanceRequests().clear();
        Click(SELECTDOWN, x, y, qualifier);
        MoveTo(WORD(x + 7), WORD(y + 2));
        ASSERT_EQ(BalanceRequests().size(), 1u) << qualifier;
        // Carries both ends of the drag: the point of the press, not the left edge of the bar, and
        // the point of the first move, here 7 to the right and 2 down.
        EXPECT_EQ(BalanceRequests()[0], (std::vector<ULONG>{Addr(b), ULONG(x), ULONG(y), mode, ULONG(x + 7), ULONG(y + 2)}));
        EXPECT_EQ(s->pressed, 0) << "the first move hands the drag to the group";
        EXPECT_FALSE(s->handler.ehn_Events & IDCMP_MOUSEMOVE);
        // The bar has let go by now, so a further move must not produce a second request.
        MoveTo(WORD(x + 9), y);
        EXPECT_EQ(BalanceRequests().size(), 1u);
    }
}

TEST_F(BalanceRegisterTest, BalanceKeysStepTheBoundaryByOnePixel) {
    Object *b = Balance();
    // No direction tag, so the group is vertical and the bar spans its full width of 40 from x
    // 100.
    Object *g = RequestGroup({Leaf(), b, Leaf()});
    OpenAt(g, 100, 10, 40, 40);
    const KEL_AreaData *a = A(b);
    ASSERT_EQ(a->mad_Left, 100);
    ASSERT_EQ(a->mad_Width, 40);
    // Keys have no press position, so the request starts from the middle of the box: 100 + 40 / 2
    // = 120, and the same for y.
    const LONG cx = 120, cy = a->mad_Top + a->mad_Height / 2;
    Bench().activeObject = b;
    // Each key maps to a step of one pixel. All four directions are sent although the group is
    // vertical, so the bar itself does not filter out the steps across it. Key 9 gives a request
    // from (120, cy) to (121, cy).
    const struct {
        LONG key;
        LONG dx, dy;
    } steps[] = {{9, 1, 0}, {11, 1, 0}, {13, 1, 0}, {8, -1, 0}, {10, -1, 0}, {12, -1, 0},
                 {2, 0, -1}, {4, 0, -1}, {6, 0, -1}, {3, 0, 1}, {5, 0, 1}, {7, 0, 1}};
    for (const auto &step : steps) {
        BalanceRequests().clear();
        EXPECT_EQ(Do(b, {KELM_Area_HandleEvent, 0, ULONG(step.key)}), 1u) << step.key;
        ASSERT_EQ(BalanceRequests().size(), 1u) << step.key;
        EXPECT_EQ(BalanceRequests()[0], (std::vector<ULONG>{Addr(b), ULONG(cx), ULONG(cy), 2, ULONG(cx + step.dx),
                                                            ULONG(cy + step.dy)}))
            << step.key;
        // A key sends a complete request by itself and must not leave the bar in its pressed
        // state.
        EXPECT_EQ(State(b)->pressed, 0);
    }
    BalanceRequests().clear();
    // These keys are reported as used, although no request follows; -1 is the one value here that
    // is reported as not used.
    for (LONG key : {0L, 1L, 14L}) EXPECT_EQ(Do(b, {KELM_Area_HandleEvent, 0, ULONG(key)}), 1u) << key;
    EXPECT_EQ(Do(b, {KELM_Area_HandleEvent, 0, ULONG(-1)}), 0u);
    EXPECT_TRUE(BalanceRequests().empty());

    // Through the window: the key reaches the bar only while it is the active object.
    IntuiMessage m = Message(IDCMP_RAWKEY, 0);
    Offer(&m, 9);
    // Exactly one request, since the record was emptied before the keys without effect and none of
    // those added to it.
    EXPECT_EQ(BalanceRequests().size(), 1u);
    Bench().activeObject = nullptr;
    Offer(&m, 9);
    EXPECT_EQ(BalanceRequests().size(), 1u);
}

TEST_F(BalanceRegisterTest, BalancePointerTrackingFollowsThePointerObject) {
    Object *b = Balance();
    Object *other = Leaf();
    Object *g = RequestGroup({other, b, Leaf()}, {{KELA_Group_Horiz, TRUE}});
    OpenAt(g, 0, 0, 200, 40);
    // The same message serves every step: what changes is the bench's pointerObject, which is set
    // before each offer.
    IntuiMessage m = Message(KELIDCMP_POINTEROBJECT, 0);
    // The repeated first entry checks that staying on the bar keeps hover at 1. Moving to a
    // neighbour or to no object at all clears it, and coming back sets it again.
    for (const auto &[under, hover] : {std::pair<Object *, LONG>{b, 1}, {b, 1}, {other, 0}, {nullptr, 0}, {b, 1}}) {
        Bench().pointerObject = under;
        Offer(&m, -1);
        EXPECT_EQ(State(b)->hover, hover);
    }
}

TEST_F(BalanceRegisterTest, BalanceDrawsItsBarAndAQuietOneOnlyWhilePressed) {
    Object *loud = Balance(), *quiet = Balance(true);
    // Both bars share one group and one redraw, so their pixels can be compared with each other
    // under the same conditions.
    Object *g = RequestGroup({Leaf(), loud, Leaf(), quiet, Leaf()}, {{KELA_Group_Horiz, TRUE}});
    OpenAt(g, 0, 0, 200, 40);
    ASSERT_EQ(A(loud)->mad_Width, 3);
    ASSERT_EQ(A(quiet)->mad_Width, 2);
    PaintWindow();
    kel_->KEL_Redraw(g, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE);
    const KEL_AreaData *la = A(loud);
    const LONG centre = ri_->Pens[6];
    // The first and last rows are left out because the frame's edges run there.
    for (LONG y = la->mad_Top + 1; y < la->mad_Top + la->mad_Height - 1; y++)
        ASSERT_EQ(Pixel(la->mad_Left + 1, y), centre) << "the centre line at y " << y;
    // Taken before any press, as the reference for the unpressed frame that the pressed corners
    // are compared with.
    const LONG unpressedCorner = Pixel(la->mad_Left, la->mad_Top);
    EXPECT_NE(unpressedCorner, kWindowPen);
    // Invisible: Area's background fill only, no frame and no centre line.
    const std::vector<LONG> quietPixels = Pixels(quiet);
    // A box of the same size filled with the first pixel's pen, so equality means that the quiet
    // bar is one even colour. The two checks after it rule out that this colour is the centre
    // line's or the frame corner's.
    const std::vector<LONG> untouched(quietPixels.size(), quietPixels.front());
    EXPECT_EQ(quietPixels, untouched) << "a quiet bar is invisible";
    EXPECT_NE(quietPixels.front(), centre);
    EXPECT_NE(quietPixels.front(), unpressedCorner);

    // The press redraws it at once, in the pressed look of the frame.
    const KEL_AreaData *qa = A(quiet);
    // No KEL_Redraw follows, so any change in the pixels comes from the handling of the press
    // itself.
    Click(SELECTDOWN, qa->mad_Left, WORD(qa->mad_Top + 3));
    EXPECT_NE(Pixels(quiet), untouched);
    EXPECT_NE(Pixel(qa->mad_Left, qa->mad_Top), unpressedCorner) << "the pressed frame swaps its pens";
    Click(SELECTDOWN, la->mad_Left, WORD(la->mad_Top + 3));
    // The quiet bar was not released, so both bars are pressed here and must show the same frame
    // corner.
    EXPECT_EQ(Pixel(la->mad_Left, la->mad_Top), Pixel(qa->mad_Left, qa->mad_Top));
}

TEST_F(BalanceRegisterTest, ADisabledBalanceIsCoveredByThePattern) {
    Object *b = Balance();
    Object *g = RequestGroup({Leaf(), b, Leaf()}, {{KELA_Group_Horiz, TRUE}});
    OpenAt(g, 0, 0, 200, 40);
    kel_->KEL_Redraw(g, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE);
    // Taken with the same redraw flags as the second reading, which leaves the disabled state as
    // the one difference between them.
    const std::vector<LONG> enabled = Pixels(b);
    Set(b, {{KELA_Area_Disabled, TRUE}});
    kel_->KEL_Redraw(b, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE);
    EXPECT_NE(Pixels(b), enabled);
}

// ---- Register ----

const char *const kTitles[] = {"One", "Two", "A rather long third title", nullptr};

TEST_F(BalanceRegisterTest, RegisterCreation) {
    // Without titles nothing is made, and the pages handed over are not lost: the fixture
    // counts the leaves at the end of the test.
    EXPECT_EQ(Register({Leaf(), Leaf()}, {}), nullptr);
    // A titles tag with value 0 is treated like a missing one.
    EXPECT_EQ(Register({Leaf()}, {{KELA_Register_Titles, 0}}), nullptr);

    Object *r = Register({Leaf(), Leaf()}, {{KELA_Register_Titles, Addr(kTitles)}, {KELA_Area_Background, 5}});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Get(r, KELA_Register_Titles), Addr(kTitles));
    EXPECT_EQ(A(r)->mad_BackgroundSpec, 27u) << "the page background replaces the one given";
    EXPECT_EQ(Get(r, KELA_Notify_Version), ULONG(KELMASTER_VERSION));
    EXPECT_EQ(Get(r, KELA_Group_ChildCount), 2u);
    Set(r, {{KELA_Area_Background, 6}});
    EXPECT_EQ(A(r)->mad_BackgroundSpec, 6u) << "a later set works as for any object";
    // A titles value of -1 is accepted at creation and handed back as given. This Register is not
    // set up in the test.
    Object *minus = Register({Leaf()}, {{KELA_Register_Titles, ULONG(-1)}});
    ASSERT_NE(minus, nullptr);
    EXPECT_EQ(Get(minus, KELA_Register_Titles), ULONG(-1));
}

TEST_F(BalanceRegisterTest, RegisterIsATabbedPageGroupWhileSetUp) {
    // No single page has both the largest width and the largest height: the second gives 30, the
    // third 40. The expected minimum of 30 by 40 therefore has to be taken over all pages,
    // including the hidden ones.
    Object *pages[] = {Leaf(10, 10), Leaf(30, 20), Leaf(20, 40)};
    Object *r = Register({pages[0], pages[1], pages[2]},
                         {{KELA_Register_Titles, Addr(kTitles)}, {KELA_Area_Frame, 3}, {KELA_Group_PageLimit, TRUE},
                          {KELA_Group_ActivePage, 1}});
    ASSERT_NE(r, nullptr);
    // The Group part of the same object, read directly to see flags that change with setup and
    // clean-up.
    const KEL_GroupData *g = static_cast<KEL_GroupData *>(INST_DATA(kel_->KEL_GetClass("Group.kel"), r));
    EXPECT_FALSE(g->gd_Flags & KELGDF_PAGEMODE);
    OpenAt(r, 0, 0, 200, 120);
    const KEL_AreaData *a = A(r);
    EXPECT_TRUE(g->gd_Flags & KELGDF_PAGEMODE);
    // The page limit was asked for at creation, yet setup takes the flag away, and clean-up below
    // does not bring it back.
    EXPECT_FALSE(g->gd_Flags & KELGDF_PAGELIMIT);
    EXPECT_TRUE(a->mad_Flags & KELADF_TABBEDTITLE);
    EXPECT_EQ(a->mad_FrameTitle, Addr(kTitles));
    EXPECT_EQ(a->mad_Frame, 0u) << "the frame given at creation is replaced";
    EXPECT_EQ(a->mad_FrameSpecInUse, 2u) << "the tabbed title brings its own frame design";
    EXPECT_EQ(a->mad_TitleSpace, ri_->FontTitle->tf_YSize + 6);
    // The labels add nothing to the width: the largest page plus the frame and title space;
    // no page limits the maximum.
    EXPECT_EQ(MinMax(a->mad_MinMax), (std::vector<LONG>{LONG(30 + a->mad_SubWidth), LONG(40 + a->mad_SubHeight),
                                                        LONG(10000 + a->mad_SubWidth), LONG(10000 + a->mad_SubHeight), LONG(30 + a->mad_SubWidth),
                                                        LONG(40 + a->mad_SubHeight)}));
    EXPECT_TRUE(A(pages[1])->mad_Flags & KELADF_SHOWN);
    EXPECT_FALSE(A(pages[0])->mad_Flags & KELADF_SHOWN);

    // The key handler's node begins 4 bytes into the Register's own data. This offset follows the
    // layout of the class and has to change along with it.
    const KEL_EventHandlerNode *key = reinterpret_cast<const KEL_EventHandlerNode *>(
        static_cast<const UBYTE *>(INST_DATA(kel_->KEL_GetClass("Register.kel"), r)) + 4);
    ASSERT_TRUE(InWindowList(key));
    EXPECT_EQ(key->ehn_Priority, -5);
    EXPECT_EQ(key->ehn_Events, ULONG(IDCMP_RAWKEY));
    EXPECT_EQ(key->ehn_Object, r);
    EXPECT_TRUE(InWindowList(&a->mad_EventHandler)) << "Area's own handler serves the tab clicks";

    CloseRoot(r);
    EXPECT_FALSE(InWindowList(key));
    EXPECT_FALSE(g->gd_Flags & KELGDF_PAGEMODE);
    EXPECT_FALSE(g->gd_Flags & KELGDF_PAGELIMIT);
    EXPECT_FALSE(a->mad_Flags & KELADF_TABBEDTITLE);
    EXPECT_EQ(a->mad_FrameTitle, 0u);
    EXPECT_EQ(g->gd_ActivePage, 1) << "the active page stays through clean-up";

    // Set up again, it is a tabbed page group once more.
    OpenAt(r, 0, 0, 200, 120);
    EXPECT_TRUE(g->gd_Flags & KELGDF_PAGEMODE);
    EXPECT_TRUE(InWindowList(key));
}

TEST_F(BalanceRegisterTest, RegisterSetupWithoutKeyHandler) {
    // Without a window object in the render info.
    Object *r = Register({Leaf(), Leaf()}, {{KELA_Register_Titles, Addr(kTitles)}});
    ASSERT_NE(r, nullptr);
    // Has to happen before setup, which is when the handlers would be added. The pointer is put
    // back after clean-up because the second half of the test needs a normal render info.
    ri_->WindowObject = nullptr;
    Attach(r);
    ASSERT_TRUE(SetupIn(r));
    EXPECT_TRUE(Bench().eventHandlers.empty());
    kel_->KELP_Cleanup(r);
    ri_->WindowObject = windowObject_;

    // A page that cannot be set up fails the Register's setup, with no handler left behind.
    Object *failing = Register({Leaf(), NewOf(leaf_, {{kFailSetup, TRUE}})}, {{KELA_Register_Titles, Addr(kTitles)}});
    ASSERT_NE(failing, nullptr);
    Attach(failing);
    EXPECT_FALSE(SetupIn(failing));
    EXPECT_TRUE(Bench().eventHandlers.empty());
}

TEST_F(BalanceRegisterTest, RegisterPageKeys) {
    Object *r = Register({Leaf(), Leaf(), Leaf()}, {{KELA_Register_Titles, Addr(kTitles)}});
    ASSERT_NE(r, nullptr);
    OpenAt(r, 0, 0, 200, 120);
    Object *watcher = NewRecorder();
    // Any value of the active page triggers the watcher, so the table can tell a key that was
    // acted on from one that was ignored, even where the page number stays the same.
    Notify(r, KELA_Group_ActivePage, KELV_AnyValue, Addr(watcher), {kTestMethod, KELV_AnyValue, 0});
    Bench().activeObject = r;
    // With three pages, key 9 steps forward and 8 back, both stopping at the ends: from 2, key 9
    // stays at 2. Keys 0 and 1 step forward from page 0, and 0 wraps from 2 to 0. Keys 10 and 12
    // go to the first page, 11 and 13 to the last. The rest are refused and leave the page alone.
    const struct {
        LONG from, key, used, to;
    } table[] = {
        {0, 8, 1, 0},  {0, 9, 1, 1},  {0, 0, 1, 1},  {0, 1, 1, 1},  {2, 0, 1, 0},  {2, 9, 1, 2},
        {2, 12, 1, 0}, {2, 10, 1, 0}, {0, 11, 1, 2}, {0, 13, 1, 2}, {1, 8, 1, 0},  {1, 2, 0, 1},
        {1, 3, 0, 1},  {1, 4, 0, 1},  {1, 5, 0, 1},  {1, 6, 0, 1},  {1, 7, 0, 1},  {1, 14, 0, 1},
        {1, -2, 0, 1},
    };
    for (const auto &row : table) {
        Set(r, {{KELA_Group_ActivePage, ULONG(row.from)}});
        // Setting the starting page can notify the watcher too, so the record is emptied before
        // the key is sent.
        Taken();
        IntuiMessage m = Message(IDCMP_RAWKEY, 0);
        EXPECT_EQ(Do(r, {KELM_Area_HandleEvent, Addr(&m), ULONG(row.key)}), ULONG(row.used)) << row.key;
        EXPECT_EQ(Get(r, KELA_Group_ActivePage), ULONG(row.to)) << "from " << row.from << " key " << row.key;
        EXPECT_EQ(MethodsTo(Taken(), watcher).size(), row.used ? 1u : 0u) << "notified even when unchanged";
    }

    // Through the window: the page changes, and is shown, only while the Register is active.
    Set(r, {{KELA_Group_ActivePage, 0}});
    IntuiMessage m = Message(IDCMP_RAWKEY, 0);
    Offer(&m, 9);
    EXPECT_EQ(Get(r, KELA_Group_ActivePage), 1u);
    Object *outside = Leaf();
    Bench().activeObject = outside;
    Offer(&m, 9);
    EXPECT_EQ(Get(r, KELA_Group_ActivePage), 1u) << "the handler gets no key while another object is active";
    // Neither object is part of the Register's tree or in roots_, so both are disposed of by hand.
    Dispose(outside);
    Dispose(watcher);
}

TEST_F(BalanceRegisterTest, RegisterKeepsInputFromItsParent) {
    KEL_CustomClass *recording = MakeClass(nullptr, "Group.kel");
    // Made with New instead of the Register helper, which would put it in roots_. Here the parent
    // group takes it as a child, and just the parent is recorded for disposal.
    Object *r = New("Register.kel", {{KELA_Register_Titles, Addr(kTitles)}, {KELA_Group_Child, Addr(Leaf())}});
    ASSERT_NE(r, nullptr);
    Object *parent = roots_.emplace_back(NewOf(recording, {{KELA_Group_Child, Addr(r)}}));
    OpenAt(parent, 0, 0, 200, 120);
    // Opening sends the parent methods of its own; they are dropped so that the final check sees
    // just what the keys cause.
    Taken();
    for (const auto &[key, used] : {std::pair<LONG, ULONG>{-1, 0}, {3, 0}, {9, 1}})
        EXPECT_EQ(Do(r, {KELM_Area_HandleEvent, 0, ULONG(key)}), used) << key;
    EXPECT_TRUE(MethodsTo(Taken(), parent).empty()) << "no key, used or not, goes up to the parent";
}

} // namespace
