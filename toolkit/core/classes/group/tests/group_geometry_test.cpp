// Group.kel's geometry through the library opened by name: the size limits of rows,
// columns, grids, pages and hook groups; the distribution of the inner rectangle over the
// lines with overflow, alignment, floating children and disappear levels; and the drawing,
// read back from the pixels of a real window of the bench.
#include "visible_bench.h"
#include <kel/group.h>
#include <graphics/clip.h>
#include <gtest/gtest.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/services.h>

using namespace kel::testing;

namespace {

// Creation tags of the test leaves: their limits (the default is the minimum) and the pen
// they fill their box with when drawn.
constexpr ULONG kMinW = 0x7e57c001, kMinH = 0x7e57c002, kMaxW = 0x7e57c003, kMaxH = 0x7e57c004, kPen = 0x7e57c005;
constexpr ULONG kChildPen = 2, kWindowPen = 3;

struct LeafData {
    WORD minW, minH, maxW, maxH;
    ULONG pen;
};

struct Recorded {
    std::vector<Object *> drawn;
    std::vector<std::vector<ULONG>> corrections;
    ULONG correctAnswer = TRUE;
    std::function<void(Object *)> duringDraw;
};
Recorded &Records() {
    static Recorded r;
    return r;
}

ULONG TagValue(const TagItem *tags, ULONG id, ULONG def) {
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor))
        if (t->ti_Tag == id) return t->ti_Data;
    return def;
}

ULONG LeafDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(PassOn(cl, obj, msg));
        if (!made) return 0;
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        auto *d = static_cast<LeafData *>(INST_DATA(cl, made));
        d->minW = WORD(TagValue(tags, kMinW, 10));
        d->minH = WORD(TagValue(tags, kMinH, 10));
        d->maxW = WORD(TagValue(tags, kMaxW, 10000));
        d->maxH = WORD(TagValue(tags, kMaxH, 10000));
        d->pen = TagValue(tags, kPen, kChildPen);
        return reinterpret_cast<ULONG>(made);
    }
    case KELM_Area_AskMinMax: {
        PassOn(cl, obj, msg);
        const auto *d = static_cast<LeafData *>(INST_DATA(cl, obj));
        KEL_MinMax &mm = KEL_AREADATA(obj)->mad_MinMax;
        mm.MinWidth = WORD(mm.MinWidth + d->minW), mm.DefWidth = WORD(mm.DefWidth + d->minW);
        mm.MinHeight = WORD(mm.MinHeight + d->minH), mm.DefHeight = WORD(mm.DefHeight + d->minH);
        mm.MaxWidth = WORD(mm.MaxWidth + d->maxW), mm.MaxHeight = WORD(mm.MaxHeight + d->maxH);
        return 0;
    }
    case KELM_Area_Draw: {
        PassOn(cl, obj, msg);
        Records().drawn.push_back(obj);
        if (Records().duringDraw) Records().duringDraw(obj);
        KEL_AreaData *a = KEL_AREADATA(obj);
        RastPort *rp = a->mad_RenderInfo ? a->mad_RenderInfo->RastPort : nullptr;
        if (rp && a->mad_Width > 0 && a->mad_Height > 0) {
            IGraphics->SetAPen(rp, static_cast<LeafData *>(INST_DATA(cl, obj))->pen);
            IGraphics->FillRastRect(rp, a->mad_Left, a->mad_Top, WORD(a->mad_Left + a->mad_Width - 1),
                                WORD(a->mad_Top + a->mad_Height - 1));
        }
        return 0;
    }
    default: return PassOn(cl, obj, msg);
    }
}

// A double of the virtual group: a group flagged virtual that records its Correct method.
ULONG VirtualDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(PassOn(cl, obj, msg));
        if (made) KEL_AREADATA(made)->mad_Flags |= KELADF_VIRTUALGROUP;
        return reinterpret_cast<ULONG>(made);
    }
    case KELM_Virtgroup_Correct:
        Records().corrections.push_back(std::vector<ULONG>(w + 1, w + 7));
        return Records().correctAnswer;
    case KELM_Virtgroup_InstallClip: return TRUE;
    case KELM_Virtgroup_RemoveClip: return 0;
    default: return PassOn(cl, obj, msg);
    }
}

struct Box {
    LONG left, top, width, height;
    bool operator==(const Box &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Box &b) {
    return os << "(" << b.left << "," << b.top << " " << b.width << "x" << b.height << ")";
}

class GroupGeometryTest : public VisibleBench {
protected:
    void SetUp() override {
        VisibleBench::SetUp();
        Records() = Recorded();
        leaf_ = MakeBenchClass("Area.kel", sizeof(LeafData), reinterpret_cast<APTR>(LeafDispatcher));
        virtual_ = MakeBenchClass("Group.kel", 0, reinterpret_cast<APTR>(VirtualDispatcher));
        ASSERT_NE(OpenWindow(8), nullptr);
    }
    void TearDown() override {
        for (Object *o : shown_) Close(o);
        for (Object *o : setUp_) kel_->KELP_Cleanup(o);
        for (Object *o : roots_) Dispose(o);
        Records() = Recorded();
        VisibleBench::TearDown();
    }
    Object *Leaf(std::vector<TagItem> tags = {}) { return NewOf(leaf_, std::move(tags)); }
    Object *Group(std::vector<Object *> children, std::vector<TagItem> tags = {}, bool isVirtual = false) {
        for (Object *c : children) tags.push_back({KELA_Group_Child, Addr(c)});
        Object *g = isVirtual ? NewOf(virtual_, tags) : New("Group.kel", tags);
        EXPECT_NE(g, nullptr);
        return roots_.emplace_back(g);
    }
    Object *Row(std::vector<Object *> children, std::vector<TagItem> tags = {}) {
        tags.push_back({KELA_Group_Horiz, TRUE});
        return Group(std::move(children), std::move(tags));
    }
    // Joined, set up and asked for its limits.
    const KEL_MinMax &Limits(Object *root) {
        Attach(root);
        EXPECT_TRUE(SetupIn(root));
        setUp_.push_back(root);
        kel_->KELP_AskMinMax(root);
        return A(root)->mad_MinMax;
    }
    // The group's own layout method at the box, without the disappear-level retries.
    ULONG LayoutMethod(Object *group, LONG left, LONG top, LONG width, LONG height) {
        return Do(group, {KELM_Area_Layout, ULONG(left), ULONG(top), ULONG(width), ULONG(height), 0});
    }
    void OpenAt(Object *root, LONG left, LONG top, LONG width, LONG height) {
        Open(root, left, top, width, height);
        shown_.push_back(root);
    }
    static KEL_GroupData *G(Object *o) {
        return static_cast<KEL_GroupData *>(INST_DATA(kelIface_->KEL_GetClass("Group.kel"), o));
    }
    static KEL_AreaData *A(Object *o) { return KEL_AREADATA(o); }
    static Box BoxOf(Object *o) { return {A(o)->mad_Left, A(o)->mad_Top, A(o)->mad_Width, A(o)->mad_Height}; }
    static std::vector<LONG> Sizes(const KEL_GroupLine *lines, LONG count) {
        std::vector<LONG> out;
        for (LONG k = 0; k < count; k++) out.push_back(lines[k].gl_Size);
        return out;
    }
    static std::vector<LONG> Visible(const KEL_GroupLine *lines, LONG count) {
        std::vector<LONG> out;
        for (LONG k = 0; k < count; k++) out.push_back(lines[k].gl_Visible);
        return out;
    }
    static std::vector<LONG> MinMax(const KEL_MinMax &m) {
        return {m.MinWidth, m.MinHeight, m.MaxWidth, m.MaxHeight, m.DefWidth, m.DefHeight};
    }
    // The window painted in a pen of its own, so that every pixel the drawing touches shows.
    void PaintWindow() {
        IGraphics->SetAPen(ri_->RastPort, kWindowPen);
        IGraphics->FillRastRect(ri_->RastPort, 0, 0, 319, 199);
        Records().drawn.clear();
    }
    // What the window's background fill paints (the window has no fill hook of its own).
    LONG BackgroundPen() const { return 0; }
    // The pens along a line of pixels, run by run: {pen, length}.
    std::vector<std::pair<LONG, LONG>> Runs(LONG x0, LONG y0, LONG x1, LONG y1) {
        std::vector<std::pair<LONG, LONG>> runs;
        const LONG n = x1 - x0 + y1 - y0 + 1;
        for (LONG k = 0; k < n; k++) {
            const LONG pen = x0 == x1 ? Pixel(x0, y0 + k) : Pixel(x0 + k, y0);
            if (runs.empty() || runs.back().first != pen) runs.push_back({pen, 0});
            runs.back().second++;
        }
        return runs;
    }
    // Pixels of the rectangle in the given pen.
    LONG Count(LONG x0, LONG y0, LONG x1, LONG y1, LONG pen) {
        LONG n = 0;
        for (LONG y = y0; y <= y1; y++)
            for (LONG x = x0; x <= x1; x++) n += Pixel(x, y) == pen;
        return n;
    }
    bool Drawn(Object *o) const {
        return std::find(Records().drawn.begin(), Records().drawn.end(), o) != Records().drawn.end();
    }

    KEL_CustomClass *leaf_ = nullptr, *virtual_ = nullptr;
    std::vector<Object *> roots_, setUp_, shown_;
};

TEST_F(GroupGeometryTest, TheWorkedRowSizesAndLaysOut) {
    std::vector<Object *> c = {Leaf({{kMinW, 10}, {kMaxW, 100}, {kMaxH, 100}}),
                               Leaf({{kMinW, 20}, {kMaxW, 40}, {kMaxH, 100}}),
                               Leaf({{kMinW, 10}, {kMaxH, 100}, {KELA_Area_HorizWeight, 200}})};
    Object *g = Row(c, {{KELA_Group_HorizSpacing, 5}});
    EXPECT_EQ(MinMax(Limits(g)), (std::vector<LONG>{50, 10, 10150, 100, 50, 10}));
    KEL_GroupData *d = G(g);
    ASSERT_EQ(d->gd_ColumnCount, 3);
    ASSERT_EQ(d->gd_RowCount, 1);
    EXPECT_EQ(d->gd_Rows[0].gl_Weight, 100); // the children's vertical weights averaged
    EXPECT_EQ(d->gd_Rows[0].gl_Max, 100);

    EXPECT_TRUE(kel_->KEL_LayoutObj(g, 0, 0, 200, 30, 0));
    EXPECT_EQ(Sizes(d->gd_Columns, 3), (std::vector<LONG>{50, 40, 100}));
    EXPECT_EQ(BoxOf(c[0]), (Box{0, 0, 50, 30}));
    EXPECT_EQ(BoxOf(c[1]), (Box{55, 0, 40, 30}));
    EXPECT_EQ(BoxOf(c[2]), (Box{100, 0, 100, 30}));
}

TEST_F(GroupGeometryTest, DistributionCases) {
    struct Child {
        WORD minW, maxW, weight;
    };
    struct Case {
        const char *what;
        std::vector<Child> children;
        LONG spacing, width;
        std::vector<LONG> widths, lefts;
        bool widened = false; // the group's own limit opened to the box, past its lines' maxima
    } cases[] = {
        {"a line of weight 0 keeps its minimum", {{10, 100, 0}, {10, 10000, 100}}, 0, 100, {10, 90}, {0, 10}},
        {"no room beyond the gaps", {{0, 100, 100}, {0, 100, 100}, {0, 100, 100}}, 5, 10, {0, 0, 0}, {0, 5, 10}},
        // Pixel steps: the third line takes one past the remainder, the next sweep gives it back
        // from the first line.
        {"single pixels once the shares are used up", {{0, 1000, 1}, {0, 1000, 1}, {0, 1000, 1}}, 0, 11,
         {3, 4, 4}, {0, 3, 7}},
        // Single pixels go to the weighted lines first; the line of weight 0 gets one only once
        // they are at their maxima. The group's own limit counts it at its minimum (18), so the
        // case opens that limit to the box.
        {"weight 0 waits for the last stage", {{3, 5, 100}, {0, 26, 0}, {2, 13, 2}}, 0, 19, {5, 1, 13}, {0, 5, 6},
         true},
    };
    for (const Case &k : cases) {
        std::vector<Object *> c;
        for (const Child &ch : k.children)
            c.push_back(Leaf({{kMinW, ULONG(ch.minW)}, {kMaxW, ULONG(ch.maxW)}, {KELA_Area_HorizWeight, ULONG(ch.weight)}}));
        Object *g = Row(c, {{KELA_Group_HorizSpacing, ULONG(k.spacing)}});
        Limits(g);
        if (k.widened) A(g)->mad_MinMax.MaxWidth = WORD(k.width);
        EXPECT_TRUE(LayoutMethod(g, 0, 0, k.width, 20)) << k.what;
        std::vector<LONG> widths, lefts;
        for (Object *o : c) widths.push_back(BoxOf(o).width), lefts.push_back(BoxOf(o).left);
        EXPECT_EQ(widths, k.widths) << k.what;
        EXPECT_EQ(lefts, k.lefts) << k.what;
    }
}

TEST_F(GroupGeometryTest, SpacingFollowsTheSettingsDefault) {
    SetNumber(8, 4);
    for (auto [spacing, gap] : {std::pair<LONG, LONG>{-50, 2}, {-200, 8}, {-100, 4}, {3, 3}}) {
        std::vector<Object *> c = {Leaf(), Leaf(), Leaf()};
        Object *g = Group(c, {{KELA_Group_VertSpacing, ULONG(spacing)}});
        EXPECT_EQ(Limits(g).MinHeight, 30 + 2 * gap) << spacing;
        ASSERT_TRUE(LayoutMethod(g, 0, 0, 50, 30 + 2 * gap)) << spacing;
        EXPECT_EQ(BoxOf(c[1]).top, 10 + gap) << spacing;
        EXPECT_EQ(BoxOf(c[2]).top, 20 + 2 * gap) << spacing;
    }
}

TEST_F(GroupGeometryTest, AnInvisibleChildHidesItsLine) {
    std::vector<Object *> row = {Leaf({{kMinW, 20}}), Leaf({{kMinW, 30}, {KELA_Area_Visible, FALSE}}),
                                 Leaf({{kMinW, 40}})};
    Object *h = Row(row, {{KELA_Group_HorizSpacing, 5}});
    EXPECT_EQ(Limits(h).MinWidth, 20 + 5 + 40);
    EXPECT_EQ(Visible(G(h)->gd_Columns, 3), (std::vector<LONG>{1, 0, 1}));
    EXPECT_EQ(G(h)->gd_Rows[0].gl_Visible, 1);
    ASSERT_TRUE(LayoutMethod(h, 0, 0, 65, 20));
    EXPECT_EQ(BoxOf(row[2]).left, 25);

    std::vector<Object *> column = {Leaf(), Leaf({{KELA_Area_Visible, FALSE}}), Leaf()};
    Object *v = Group(column, {{KELA_Group_VertSpacing, 5}});
    EXPECT_EQ(Limits(v).MinHeight, 10 + 5 + 10);
    EXPECT_EQ(Visible(G(v)->gd_Rows, 3), (std::vector<LONG>{1, 0, 1}));
    EXPECT_EQ(G(v)->gd_Columns[0].gl_Visible, 1);
}

TEST_F(GroupGeometryTest, WeightsDisappearValuesAndSameWidthInTheLimits) {
    // Weight 0 adds only its minimum to the maximum.
    Object *weights = Row({Leaf({{kMinW, 10}, {KELA_Area_HorizWeight, 0}}), Leaf({{kMinW, 10}})},
                          {{KELA_Group_HorizSpacing, 5}});
    EXPECT_EQ(Limits(weights).MaxWidth, 10 + 5 + 10000);
    // A column that may disappear adds to the maximum but not to the minimum and default.
    Object *disappearing = Row({Leaf({{kMinW, 10}, {kMaxW, 50}}),
                                Leaf({{kMinW, 30}, {kMaxW, 60}, {KELA_Area_HorizGroupValue, 1}})},
                               {{KELA_Group_HorizSpacing, 5}});
    const KEL_MinMax &m = Limits(disappearing);
    EXPECT_EQ(MinMax(m), (std::vector<LONG>{10, 10, 115, 10000, 10, 10}));
    // Same width in a 3 x 2 grid.
    std::vector<Object *> cells = {Leaf(), Leaf({{kMinW, 40}}), Leaf(), Leaf(), Leaf(), Leaf({{kMaxW, 20}})};
    Object *grid = Group(cells, {{KELA_Group_Columns, 3}, {KELA_Group_SameWidth, TRUE}, {KELA_Group_Spacing, 0}});
    EXPECT_EQ(Limits(grid).MinWidth, 120);
    for (LONG k = 0; k < 3; k++) {
        EXPECT_EQ(G(grid)->gd_Columns[k].gl_Min, 40) << k;
        EXPECT_GE(G(grid)->gd_Columns[k].gl_Max, 40) << k;
    }
}

TEST_F(GroupGeometryTest, PagesTakeTheLargestMinimumAndTheSmallestMaximum) {
    for (bool limit : {true, false}) {
        std::vector<Object *> pages = {Leaf({{kMinW, 20}, {kMaxW, 50}}), Leaf({{kMinW, 30}, {kMaxW, 40}}),
                                       Leaf({{kMinW, 10}, {kMaxW, 90}})};
        Object *g = Group(pages, {{KELA_Group_PageMode, TRUE}, {KELA_Group_PageLimit, ULONG(limit)}});
        EXPECT_EQ(MinMax(Limits(g)), (std::vector<LONG>{30, 10, WORD(limit ? 40 : 10000), 10000, 30, 10})) << limit;
    }
    // An active page beyond the pages places none and still fits.
    std::vector<Object *> pages = {Leaf(), Leaf(), Leaf()};
    for (Object *p : pages) A(p)->mad_Left = -7;
    Object *g = Group(pages, {{KELA_Group_PageMode, TRUE}, {KELA_Group_ActivePage, 5}});
    Limits(g);
    EXPECT_TRUE(LayoutMethod(g, 0, 0, 60, 60));
    for (Object *p : pages) EXPECT_EQ(A(p)->mad_Left, -7);
}

// A layout hook that writes nothing for the limits, and places every child at the corner
// for the layout, answering with the size it was given plus the excess in its data.
ULONG QuietHook(Hook *hook, APTR, APTR message) {
    auto *m = static_cast<KEL_LayoutMsg *>(message);
    if (m->lm_Type != KEL_LAYOUT_LAYOUT) return 0;
    m->lm_Width += LONG(reinterpret_cast<intptr_t>(hook->h_Data));
    m->lm_Result1 = 7;
    return hook->h_SubEntry ? TRUE : FALSE;
}

ULONG InvertedHook(Hook *, APTR, APTR message) {
    auto *m = static_cast<KEL_LayoutMsg *>(message);
    if (m->lm_Type == KEL_LAYOUT_MINMAX) m->lm_MinMax = {50, 30, 20, 10, 5, 5};
    return 0;
}

TEST_F(GroupGeometryTest, LayoutHooks) {
    Hook quiet{};
    quiet.h_Entry = QuietHook;
    quiet.h_SubEntry = reinterpret_cast<APTR>(1);
    Object *g = Group({Leaf()}, {{KELA_Group_LayoutHook, Addr(&quiet)}, {KELA_Area_InnerLeft, 2}, {KELA_Area_InnerRight, 3}});
    EXPECT_EQ(MinMax(Limits(g)), (std::vector<LONG>{25, 20, 10005, 10000, 25, 20}));
    EXPECT_TRUE(LayoutMethod(g, 0, 0, 100, 50));
    quiet.h_SubEntry = nullptr; // the hook fails
    EXPECT_FALSE(LayoutMethod(g, 0, 0, 100, 50));

    // In a virtual group the hook's excess and results go to Correct.
    Object *v = Group({Leaf()}, {{KELA_Group_LayoutHook, Addr(&quiet)}}, true);
    quiet.h_SubEntry = reinterpret_cast<APTR>(1);
    quiet.h_Data = reinterpret_cast<APTR>(12);
    Limits(v);
    Records().correctAnswer = 77;
    EXPECT_EQ(LayoutMethod(v, 0, 0, 100, 50), 77u);
    ASSERT_EQ(Records().corrections.size(), 1u);
    EXPECT_EQ(Records().corrections[0], (std::vector<ULONG>{100, 50, 12, 0, 7, 0}));

    // The final clamp: maxima raised to the minima, defaults kept between them.
    Hook inverted{};
    inverted.h_Entry = InvertedHook;
    Object *i = Group({}, {{KELA_Group_LayoutHook, Addr(&inverted)}});
    EXPECT_EQ(MinMax(Limits(i)), (std::vector<LONG>{50, 30, 50, 30, 50, 30}));
}

TEST_F(GroupGeometryTest, ChildrenThatDoNotFitOverflow) {
    // A virtual group reports the excess to Correct and answers with its result.
    std::vector<Object *> c = {Leaf({{kMinW, 60}}), Leaf({{kMinW, 50}})};
    Object *v = Group(c, {{KELA_Group_Horiz, TRUE}, {KELA_Group_Spacing, 0}}, true);
    Limits(v);
    A(v)->mad_MinMax.MinWidth = 0; // a virtual group's own minimum is small
    Records().correctAnswer = 1;
    EXPECT_EQ(LayoutMethod(v, 0, 0, 100, 40), 1u);
    EXPECT_EQ(BoxOf(c[0]), (Box{0, 0, 60, 40}));
    EXPECT_EQ(BoxOf(c[1]), (Box{60, 0, 50, 40}));
    ASSERT_EQ(Records().corrections.size(), 1u);
    EXPECT_EQ(Records().corrections[0], (std::vector<ULONG>{100, 40, 10, 0, 0, 0}));

    // Any other group fails; the column that may disappear lets its limits allow the box.
    std::vector<Object *> d = {Leaf({{kMinW, 60}}), Leaf({{kMinW, 50}, {KELA_Area_HorizGroupValue, 1}})};
    Object *g = Row(d, {{KELA_Group_Spacing, 0}});
    EXPECT_EQ(Limits(g).MinWidth, 60);
    EXPECT_FALSE(LayoutMethod(g, 0, 0, 100, 40));
    EXPECT_EQ(BoxOf(d[1]), (Box{60, 0, 50, 40}));
    // Through the layout helper the disappear level hides that column and the rest fits.
    EXPECT_TRUE(kel_->KEL_LayoutObj(g, 0, 0, 100, 40, 0));
    EXPECT_EQ(BoxOf(d[0]).width, 100);
}

TEST_F(GroupGeometryTest, CellsNarrowerThanTheirChildrenAndEmptyCells) {
    // A column with right alignment: the narrow child sits at the right of the column.
    std::vector<Object *> column = {Leaf({{kMinW, 50}}), Leaf({{kMaxW, 20}})};
    Object *v = Group(column, {{KELA_Group_HorizAlign, 2}, {KELA_Group_Spacing, 0}});
    Limits(v);
    EXPECT_EQ(G(v)->gd_Columns[0].gl_Min, 50);
    EXPECT_EQ(G(v)->gd_Columns[0].gl_Max, 50);
    ASSERT_TRUE(LayoutMethod(v, 10, 0, 50, 20));
    EXPECT_EQ(BoxOf(column[1]), (Box{40, 10, 20, 10}));
    EXPECT_TRUE(G(v)->gd_Flags & KELGDF_UNCOVEREDCELLS);

    // A 2-column grid of 3 children leaves the fourth cell empty.
    std::vector<Object *> cells = {Leaf(), Leaf(), Leaf()};
    Object *grid = Group(cells, {{KELA_Group_Columns, 2}, {KELA_Group_Spacing, 0}});
    Limits(grid);
    EXPECT_EQ(G(grid)->gd_RowCount, 2);
    ASSERT_TRUE(LayoutMethod(grid, 0, 0, 40, 40));
    EXPECT_EQ(BoxOf(cells[2]), (Box{0, 20, 20, 20}));
    EXPECT_TRUE(G(grid)->gd_Flags & KELGDF_UNCOVEREDCELLS);

    // A floating child covers the inner rectangle; the others keep their cells.
    Object *floating = Leaf({{KELA_Area_Floating, TRUE}});
    std::vector<Object *> row = {Leaf(), floating, Leaf()};
    Object *h = Row(row, {{KELA_Group_Spacing, 0}, {KELA_Area_InnerLeft, 4}, {KELA_Area_InnerTop, 3}});
    Limits(h);
    EXPECT_EQ(G(h)->gd_ColumnCount, 2);
    ASSERT_TRUE(LayoutMethod(h, 0, 0, 44, 23));
    EXPECT_EQ(BoxOf(floating), (Box{4, 3, 40, 20}));
    EXPECT_EQ(BoxOf(row[2]), (Box{24, 3, 20, 20}));
    EXPECT_FALSE(G(h)->gd_Flags & KELGDF_UNCOVEREDCELLS);
}

TEST_F(GroupGeometryTest, DisappearLevelsHideAndRestoreColumns) {
    std::vector<Object *> c;
    for (WORD value : {0, 2, 2, 1}) c.push_back(Leaf({{KELA_Area_HorizGroupValue, ULONG(value)}}));
    Object *g = Row(c, {{KELA_Group_HorizSpacing, 5}});
    EXPECT_EQ(Limits(g).MinWidth, 10);
    KEL_GroupData *d = G(g);
    auto level = [&](LONG l) { return Do(g, {KELM_Area_AdjustLayout2, ULONG(l)}); };
    EXPECT_TRUE(level(2));
    EXPECT_EQ(Visible(d->gd_Columns, 4), (std::vector<LONG>{1, 0, 0, 1}));
    EXPECT_TRUE(d->gd_Flags & KELGDF_LINESHIDDEN);
    EXPECT_FALSE(level(3));
    EXPECT_TRUE(level(1));
    EXPECT_EQ(Visible(d->gd_Columns, 4), (std::vector<LONG>{1, 0, 0, 0}));
    EXPECT_FALSE(level(0));
    EXPECT_EQ(Visible(d->gd_Columns, 4), (std::vector<LONG>{1, 1, 1, 1}));
    EXPECT_FALSE(d->gd_Flags & KELGDF_LINESHIDDEN);

    EXPECT_TRUE(level(2));
    for (Object *o : c) A(o)->mad_Left = -7;
    ASSERT_TRUE(LayoutMethod(g, 0, 0, 100, 20));
    EXPECT_EQ(BoxOf(c[0]), (Box{0, 0, 48, 20}));
    EXPECT_EQ(BoxOf(c[3]), (Box{53, 0, 47, 20}));
    EXPECT_EQ(A(c[1])->mad_Left, -7);
    EXPECT_EQ(A(c[2])->mad_Left, -7);

    // A nested group hides its own lines at the level and makes its parent report it.
    Object *inner = Row({Leaf(), Leaf({{KELA_Area_HorizGroupValue, 4}})});
    Object *outer = Group({inner, Leaf()});
    roots_.erase(std::find(roots_.begin(), roots_.end(), inner));
    Limits(outer);
    EXPECT_TRUE(Do(outer, {KELM_Area_AdjustLayout2, 4}));
    EXPECT_EQ(Visible(G(inner)->gd_Columns, 2), (std::vector<LONG>{1, 0}));
    EXPECT_TRUE(G(outer)->gd_Flags & KELGDF_LINESHIDDEN);
}

TEST_F(GroupGeometryTest, OnlyTheGapsAreFilled) {
    for (LONG spacing : {4, 0}) {
        std::vector<Object *> c = {Leaf(), Leaf(), Leaf()};
        Object *g = Row(c, {{KELA_Group_Spacing, ULONG(spacing)}});
        PaintWindow();
        OpenAt(g, 10, 10, 30 + 2 * spacing, 10);
        kel_->KEL_Redraw(g, 0x805);
        const LONG bg = BackgroundPen();
        ASSERT_NE(bg, LONG(kWindowPen));
        std::vector<std::pair<LONG, LONG>> expected = {{kChildPen, 10}, {bg, 4}, {kChildPen, 10}, {bg, 4}, {kChildPen, 10}};
        if (!spacing) expected = {{kChildPen, 30}};
        for (LONG y : {10, 19}) EXPECT_EQ(Runs(10, y, 39 + 2 * spacing, y), expected) << spacing << " at " << y;
        EXPECT_EQ(Count(10, 9, 60, 9, bg) + Count(10, 20, 60, 20, bg), 0);
        EXPECT_EQ(Records().drawn.size(), 3u);
        Close(g);
        shown_.pop_back();
    }
}

TEST_F(GroupGeometryTest, CellMarginsAndEmptyCellsAreFilled) {
    const LONG bg = BackgroundPen();
    // The middle child is shorter than its row: above and below it is filled.
    std::vector<Object *> c = {Leaf(), Leaf({{kMinH, 2}, {kMaxH, 4}}), Leaf()};
    Object *g = Row(c, {{KELA_Group_Spacing, 0}});
    PaintWindow();
    OpenAt(g, 10, 10, 30, 10);
    kel_->KEL_Redraw(g, 0x805);
    EXPECT_TRUE(G(g)->gd_Flags & KELGDF_UNCOVEREDCELLS);
    EXPECT_EQ(BoxOf(c[1]), (Box{20, 13, 10, 4}));
    EXPECT_EQ(Runs(25, 10, 25, 19), (std::vector<std::pair<LONG, LONG>>{{bg, 3}, {kChildPen, 4}, {bg, 3}}));
    EXPECT_EQ(Count(10, 10, 19, 19, kChildPen) + Count(30, 10, 39, 19, kChildPen), 200);

    // With gaps between the lines, the gaps are filled as well as the margins: nothing of
    // what was there before stays between the children.
    std::vector<Object *> spaced = {Leaf(), Leaf({{kMinH, 2}, {kMaxH, 4}}), Leaf()};
    Object *row = Row(spaced, {{KELA_Group_Spacing, 4}});
    PaintWindow();
    OpenAt(row, 10, 50, 38, 10);
    kel_->KEL_Redraw(row, 0x805);
    EXPECT_TRUE(G(row)->gd_Flags & KELGDF_UNCOVEREDCELLS);
    using Runs_ = std::vector<std::pair<LONG, LONG>>;
    for (LONG y : {50, 59}) EXPECT_EQ(Runs(10, y, 47, y), (Runs_{{kChildPen, 10}, {bg, 18}, {kChildPen, 10}})) << y;
    EXPECT_EQ(Runs(10, 55, 47, 55), (Runs_{{kChildPen, 10}, {bg, 4}, {kChildPen, 10}, {bg, 4}, {kChildPen, 10}}));
    EXPECT_EQ(Count(10, 50, 47, 59, kWindowPen), 0);

    // The empty cell of a 2 x 2 grid of three children.
    std::vector<Object *> cells = {Leaf(), Leaf(), Leaf()};
    Object *grid = Group(cells, {{KELA_Group_Columns, 2}, {KELA_Group_Spacing, 0}});
    PaintWindow();
    OpenAt(grid, 100, 100, 20, 20);
    kel_->KEL_Redraw(grid, 0x805);
    EXPECT_EQ(Count(110, 110, 119, 119, bg), 100);
    EXPECT_EQ(Count(100, 100, 119, 109, kChildPen) + Count(100, 110, 109, 119, kChildPen), 300);
}

TEST_F(GroupGeometryTest, HiddenLinesAreNeitherShownNorDrawn) {
    std::vector<Object *> c;
    for (WORD value : {0, 2, 2, 1}) c.push_back(Leaf({{KELA_Area_HorizGroupValue, ULONG(value)}}));
    Object *g = Row(c, {{KELA_Group_HorizSpacing, 5}});
    OpenAt(g, 10, 10, 100, 10);
    kel_->KEL_Hide(g);
    ASSERT_TRUE(Do(g, {KELM_Area_AdjustLayout2, 2}));
    ASSERT_TRUE(LayoutMethod(g, 10, 10, 100, 10));
    kel_->KEL_Show(g);
    PaintWindow();
    kel_->KEL_Redraw(g, 0x805);
    EXPECT_EQ(Records().drawn, (std::vector<Object *>{c[0], c[3]}));
    EXPECT_FALSE(A(c[1])->mad_Flags & KELADF_SHOWN);
    for (LONG y : {10, 19})
        EXPECT_EQ(Runs(10, y, 109, y), (std::vector<std::pair<LONG, LONG>>{{kChildPen, 48}, {BackgroundPen(), 5}, {kChildPen, 47}}));
}

TEST_F(GroupGeometryTest, APageSmallerThanTheGroupIsFramedByFills) {
    const LONG bg = BackgroundPen();
    std::vector<Object *> pages = {Leaf({{kMaxW, 10}, {kMaxH, 6}}), Leaf()};
    Object *g = Group(pages, {{KELA_Group_PageMode, TRUE}, {KELA_Group_PageLimit, FALSE}});
    PaintWindow();
    OpenAt(g, 10, 10, 30, 20);
    kel_->KEL_Redraw(g, 0x805);
    EXPECT_EQ(BoxOf(pages[0]), (Box{20, 17, 10, 6}));
    EXPECT_EQ(Count(10, 10, 39, 29, kChildPen), 60);
    EXPECT_EQ(Count(10, 10, 39, 29, bg), 600 - 60);
    EXPECT_EQ(Count(9, 9, 40, 9, bg) + Count(9, 30, 40, 30, bg), 0);
    EXPECT_TRUE(Drawn(pages[0]));
    EXPECT_FALSE(Drawn(pages[1]));
}

TEST_F(GroupGeometryTest, AnUpdatePassedDownDrawsOnlyChildrenThatAsked) {
    std::vector<Object *> c = {Leaf(), Leaf(), Leaf()};
    Object *g = Row(c, {{KELA_Group_Spacing, 4}});
    OpenAt(g, 10, 10, 38, 10);
    PaintWindow();
    // The middle child's update climbs to the group as an update passed down.
    A(c[1])->mad_Flags |= KELADF_INVIRTUALGROUP | KELADF_CLIPPED;
    kel_->KEL_Redraw(c[1], KELADF_DRAWUPDATE);
    EXPECT_EQ(Records().drawn, std::vector<Object *>{c[1]});
    EXPECT_EQ(Count(10, 10, 47, 19, BackgroundPen()), 0);
    EXPECT_EQ(Count(10, 10, 47, 19, kChildPen), 100);
}

TEST_F(GroupGeometryTest, ChildrenUnderAnotherWindowAreNotDrawn) {
    std::vector<Object *> c = {Leaf(), Leaf(), Leaf()};
    Object *g = Row(c, {{KELA_Group_Spacing, 10}});
    OpenAt(g, 10, 10, 50, 10);
    // A window over the whole second child and part of the third.
    Window *cover = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, Addr(window_->WScreen), WA_Left, 28,
                                               WA_Top, 5, WA_Width, 25, WA_Height, 20, WA_Borderless, TRUE, TAG_END);
    ASSERT_NE(cover, nullptr);
    Records().drawn.clear();
    kel_->KEL_Redraw(g, 0x805);
    EXPECT_EQ(Records().drawn, (std::vector<Object *>{c[0], c[2]}));
    IIntuition->CloseWindow(cover);
}

TEST_F(GroupGeometryTest, AChildCleanedUpWhileASiblingDrawsIsPassedOver) {
    std::vector<Object *> c = {Leaf(), Leaf(), Leaf()};
    Object *g = Row(c, {{KELA_Group_Spacing, 0}});
    OpenAt(g, 10, 10, 30, 10);
    Records().drawn.clear();
    Records().duringDraw = [&](Object *o) {
        if (o != c[0]) return;
        kel_->KEL_Hide(c[1]);
        kel_->KELP_Cleanup(c[1]);
    };
    kel_->KEL_Redraw(g, 0x805);
    Records().duringDraw = nullptr;
    EXPECT_EQ(Records().drawn, (std::vector<Object *>{c[0], c[2]}));
    ASSERT_TRUE(kel_->KELP_Setup(c[1], ri_));
}

TEST_F(GroupGeometryTest, ADisabledGroupIsPatternedAfterItsChildren) {
    std::vector<Object *> c = {Leaf(), Leaf()};
    Object *g = Row(c, {{KELA_Group_Spacing, 0}});
    OpenAt(g, 10, 10, 20, 10);
    PaintWindow();
    kel_->KEL_Redraw(g, 0x805);
    ASSERT_EQ(Count(10, 10, 29, 19, kChildPen), 200);
    A(g)->mad_Flags |= KELADF_DISABLED;
    PaintWindow();
    kel_->KEL_Redraw(g, 0x805);
    EXPECT_EQ(Records().drawn.size(), 2u);
    // The pattern lies over both children, so it came after them, and nothing outside the box.
    const LONG shadow = ri_->Pens[KELPEN_SHADOW] & 0xff;
    ASSERT_NE(shadow, LONG(kChildPen));
    EXPECT_GT(Count(10, 10, 19, 19, shadow), 0);
    EXPECT_GT(Count(20, 10, 29, 19, shadow), 0);
    EXPECT_EQ(Count(9, 9, 30, 9, kWindowPen) + Count(9, 20, 30, 20, kWindowPen), 44);
    A(g)->mad_Flags &= ~ULONG(KELADF_DISABLED);
}

} // namespace
