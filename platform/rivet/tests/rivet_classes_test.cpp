// Every GUI class in one window, opened by the names programs use and driven through the
// window system's input path: clicks and keys, the states read back, the events and
// notifications the classes send, and the picture of the window checked pixel by pixel
// against tests/data (TAVRO_REGENERATE_GOLDEN=1 writes it anew).
#include "rivet_fixture.h"
#include "png_reader.h"
#include <map>
#include <classes/requester.h>
#include <gadgets/button.h>
#include <gadgets/checkbox.h>
#include <gadgets/chooser.h>
#include <gadgets/clicktab.h>
#include <gadgets/fuelgauge.h>
#include <gadgets/getfile.h>
#include <gadgets/integer.h>
#include <gadgets/listbrowser.h>
#include <gadgets/radiobutton.h>
#include <gadgets/scroller.h>
#include <gadgets/space.h>
#include <gadgets/string.h>
#include <gadgets/texteditor.h>
#include <images/bevel.h>
#include <images/bitmap.h>
#include <images/label.h>
#include <intuition/icclass.h>
#include <cstdio>
#include <cstring>

namespace {

using tavro::testing::RivetEvent;
using tavro::testing::RivetTest;

// Builds windows from the classes, drives them with simulated mouse and keyboard input and
// compares what comes back: window events, attributes, notifications and screen pixels. The
// fixture prepares the node lists and a picture for each test, and OpenEveryClass assembles them
// into one large window that several tests share as a layout. Other tests build smaller windows or
// use the requester and nodes alone. Notifications are gathered by UpdateHook in the global
// gUpdates, which SetUp empties. Text positions are checked against pixel masks that TextMask
// draws separately.
const ULONG kArgs[] = {reinterpret_cast<ULONG>("Work:")};

// Makes an object from the class that the named library provides and adds the closing TAG_DONE
// itself, so callers pass just the pairs.
template <typename... Tags>
Object *New(const char *library, Tags... tags) {
    return static_cast<Object *>(IIntuition->NewObject(RivetTest::ClassOfLibrary(library), nullptr, tags..., TAG_DONE));
}

// The notifications that reach the window as IDCMPUPDATE: the first attribute of each.
struct Update {
    ULONG tag, value, id;
};
std::vector<Update> gUpdates;
ULONG UpdateHook(Hook *, APTR, APTR msg) {
    auto *im = static_cast<IntuiMessage *>(msg);
    if (im->Class != IDCMP_IDCMPUPDATE || !im->IAddress) return 0;
    const auto *tags = static_cast<const TagItem *>(im->IAddress);
    // All bits set marks a notification that carries no GA_ID.
    ULONG id = ~0UL;
    for (const TagItem *t = tags; t->ti_Tag != TAG_DONE; t++)
        if (t->ti_Tag == GA_ID) id = t->ti_Data;
    // Only the first attribute is kept, together with the sender's ID found anywhere in the list;
    // a test looks for a tag, value and ID that belong together.
    gUpdates.push_back({tags[0].ti_Tag, tags[0].ti_Data, id});
    return 0;
}

class RivetClassesTest : public RivetTest {
protected:
    static void SetUpTestSuite() {
        // The module is put in place before the base class sets up its suite; the file requester
        // test further down depends on it.
        tavro::testing::InstallModule(ASL_LIBRARY_FILE, "Libs/asl.library");
        RivetTest::SetUpTestSuite();
        KeepServices({"asl.library"});
    }
    void SetUp() override {
        RivetTest::SetUp();
        // The updates, the scripted answers and the requester log outlive a single test, so
        // whatever an earlier test left is cleared here.
        gUpdates.clear();
        tavro::ClearRequesterAnswers();
        tavro::TakeRequesterLog();
        chooser_ = reinterpret_cast<ChooserIFace *>(Open("gadgets/chooser.gadget"));
        tabs_ = reinterpret_cast<ClickTabIFace *>(Open("gadgets/clicktab.gadget"));
        browser_ = reinterpret_cast<ListBrowserIFace *>(Open("gadgets/listbrowser.gadget"));
        // The lists below are made through these three interfaces, so there is no point in going
        // on without one of them.
        ASSERT_TRUE(chooser_ && tabs_ && browser_);
        IExec->NewList(&colours_);
        IExec->NewList(&tabList_);
        IExec->NewList(&rows_);
        // The order matters to the tests: choosers report positions counted from 0, so Red is 0,
        // Green 1 and Blue 2.
        for (const char *c : {"Red", "Green", "Blue"}) IExec->AddTail(&colours_, chooser_->AllocChooserNode(CNA_Text, c, TAG_DONE));
        for (const char *t : {"_Main", "M_ore"}) IExec->AddTail(&tabList_, tabs_->AllocClickTabNode(TNA_Text, t, TAG_DONE));
        // Two columns per row. The comparison with 'a' gives a check box to "alpha" alone, which
        // the tests use to tell a click on a box from a click on a row.
        for (const char *r : {"alpha", "beta", "gamma"})
            IExec->AddTail(&rows_, browser_->AllocListBrowserNode(2, LBNA_CheckBox, r[0] == 'a', LBNA_Column, 0, LBNCA_Text, r,
                                                                  LBNA_Column, 1, LBNCA_Text, "x", TAG_DONE));
        // A 16 by 12 picture cleared to pen 0, with a block of pen 3 from 2,2 to 13,9, which
        // leaves a margin of 2 on every side.
        picture_ = IGraphics->AllocBitMap(16, 12, 8, BMF_CLEAR, nullptr);
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = picture_;
        IGraphics->SetAPen(&rp, 3);
        IGraphics->FillRastRect(&rp, 2, 2, 13, 9);
    }
    void TearDown() override {
        // The window goes first because its gadgets still refer to the lists and the picture freed
        // below. Tests that dispose of their window themselves set window_ to null, which skips
        // this.
        if (window_) IIntuition->DisposeObject(window_);
        while (Node *n = IExec->RemHead(&colours_)) chooser_->FreeChooserNode(n);
        while (Node *n = IExec->RemHead(&tabList_)) tabs_->FreeClickTabNode(n);
        browser_->FreeListBrowserList(&rows_);
        IGraphics->FreeBitMap(picture_);
        RivetTest::TearDown();
    }

    // The window of every class, open on the desktop screen.
    Window *OpenEveryClass() {
        hook_.h_Entry = UpdateHook;
        // Made ahead of the main tree since two places there need the same object: the tab row as
        // its page group and the layout as a child.
        Object *pages = New("gadgets/layout.gadget:page",
                            PAGE_Add, New("gadgets/layout.gadget", LAYOUT_AddChild,
                                          pageA_ = New("gadgets/button.gadget", GA_ID, 13, GA_RelVerify, TRUE, GA_Text, "Page _A")),
                            PAGE_Add, New("gadgets/layout.gadget", LAYOUT_AddChild,
                                          pageB_ = New("gadgets/button.gadget", GA_ID, 14, GA_RelVerify, TRUE, GA_Text, "Page _B")));
        // Also made ahead of the tree: it is both the editor's vertical scroller and a child of
        // the layout. C++ does not fix the order in which call arguments are evaluated, so
        // creating it inside one of them and using it in another would not be reliable.
        scroller_ = New("gadgets/scroller.gadget", GA_ID, 9, SCROLLER_Orientation, SORIENT_VERT, SCROLLER_Total, 1, SCROLLER_Visible, 1);
        // The assignments inside the calls keep a pointer to each gadget a test wants to reach.
        // The GA_ID values come back in the events, so changing one means changing the expected
        // numbers in the tests as well.
        Object *root = New(
            "gadgets/layout.gadget", LAYOUT_Orientation, LAYOUT_VERTICAL, LAYOUT_SpaceOuter, TRUE,
            LAYOUT_AddChild,
            choices_ = New("gadgets/layout.gadget", LAYOUT_BevelStyle, BVS_GROUP, LAYOUT_Label, "Choices", LAYOUT_SpaceOuter, TRUE,
                LAYOUT_AddChild, go_ = New("gadgets/button.gadget", GA_ID, 1, GA_RelVerify, TRUE, GA_Text, "_Go"),
                CHILD_WeightedWidth, 0,
                LAYOUT_AddChild, tick_ = New("gadgets/checkbox.gadget", GA_ID, 2, GA_RelVerify, TRUE, GA_Text, "_Tick"),
                LAYOUT_AddChild, radio_ = New("gadgets/radiobutton.gadget", GA_ID, 3, GA_RelVerify, TRUE, GA_Text, kRadioLabels),
                LAYOUT_AddChild, choose_ = New("gadgets/chooser.gadget", GA_ID, 4, GA_RelVerify, TRUE, CHOOSER_Labels, &colours_)),
            CHILD_WeightedHeight, 0,
            LAYOUT_AddChild,
            New("gadgets/layout.gadget",
                LAYOUT_AddChild, name_ = New("gadgets/string.gadget", GA_ID, 5, GA_RelVerify, TRUE, GA_TabCycle, TRUE,
                                             STRINGA_TextVal, "old", STRINGA_MarkStart, 0, STRINGA_MarkEnd, 2, STRINGA_MaxChars, 20),
                CHILD_Label, New("images/label.image", LABEL_Text, "_Name:"),
                LAYOUT_AddChild, number_ = New("gadgets/integer.gadget", GA_ID, 6, GA_RelVerify, TRUE, GA_TabCycle, TRUE,
                                               INTEGER_Minimum, 0, INTEGER_Maximum, 10, INTEGER_Number, 5, INTEGER_Arrows, TRUE),
                CHILD_Label, New("images/label.image", LABEL_Text, "Count:")),
            CHILD_WeightedHeight, 0,
            LAYOUT_AddImage, New("images/bevel.image", BEVEL_Style, BVS_SBAR_VERT),
            CHILD_WeightedHeight, 0,
            LAYOUT_AddChild,
            New("gadgets/layout.gadget",
                LAYOUT_AddChild, list_ = New("gadgets/listbrowser.gadget", GA_ID, 7, GA_RelVerify, TRUE, LISTBROWSER_Labels, &rows_),
                LAYOUT_AddChild, editor_ = New("gadgets/texteditor.gadget", GA_ID, 8, ICA_TARGET, ICTARGET_IDCMP,
                                               GA_TEXTEDITOR_VertScroller, scroller_, GA_TEXTEDITOR_Contents, "first line"),
                LAYOUT_AddChild, scroller_, CHILD_WeightedWidth, 0),
            LAYOUT_AddChild,
            New("gadgets/layout.gadget",
                LAYOUT_AddChild, file_ = New("gadgets/getfile.gadget", GA_ID, 10, GA_RelVerify, TRUE, GETFILE_TitleText, "Pick a file",
                                             GETFILE_Drawer, "SYS:", GETFILE_File, "Startup"),
                LAYOUT_AddChild, gauge_ = New("gadgets/fuelgauge.gadget", GA_ID, 11, FUELGAUGE_Level, 40),
                LAYOUT_AddImage, New("images/bitmap.image", BITMAP_BitMap, picture_, BITMAP_Width, 16, BITMAP_Height, 12),
                CHILD_WeightedWidth, 0,
                LAYOUT_AddChild, New("gadgets/space.gadget", SPACE_MinWidth, 8), CHILD_WeightedWidth, 0),
            CHILD_WeightedHeight, 0,
            LAYOUT_AddChild, tab_ = New("gadgets/clicktab.gadget", GA_ID, 12, GA_RelVerify, TRUE, CLICKTAB_Labels, &tabList_,
                                        CLICKTAB_PageGroup, pages),
            CHILD_WeightedHeight, 0,
            LAYOUT_AddChild, pages, CHILD_WeightedHeight, 0);
        if (!root) return nullptr;
        // The hook bits route IDCMPUPDATE messages to UpdateHook, which is how the editor's
        // notices, sent to ICTARGET_IDCMP, end up in gUpdates. The inner width of 420 is checked
        // by the picture test.
        window_ = New("window.class", WA_Title, "Every class", WA_DragBar, TRUE, WA_CloseGadget, TRUE, WA_SizeGadget, TRUE,
                      WA_DepthGadget, TRUE, WA_Activate, TRUE, WA_InnerWidth, 420, WINDOW_Position, WPOS_CENTERSCREEN,
                      WINDOW_Layout, root, WINDOW_IDCMPHook, &hook_, WINDOW_IDCMPHookBits, IDCMP_IDCMPUPDATE);
        if (!window_) return nullptr;
        auto *w = reinterpret_cast<Window *>(IIntuition->DoMethod(window_, WM_OPEN));
        tavro::driver::Settle();
        return w;
    }

    // The null pointer ends the array; an underscore marks the letter after it as the key.
    static constexpr const char *kRadioLabels[] = {"_One", "T_wo", nullptr};
    ChooserIFace *chooser_ = nullptr;
    ClickTabIFace *tabs_ = nullptr;
    ListBrowserIFace *browser_ = nullptr;
    List colours_{}, tabList_{}, rows_{};
    BitMap *picture_ = nullptr;
    // A member and not a local of OpenEveryClass, because the window holds its address after that
    // function has returned.
    Hook hook_{};
    Object *window_ = nullptr;
    Object *choices_ = nullptr, *go_ = nullptr, *tick_ = nullptr, *radio_ = nullptr, *choose_ = nullptr, *name_ = nullptr, *number_ = nullptr;
    Object *list_ = nullptr, *editor_ = nullptr, *scroller_ = nullptr, *file_ = nullptr, *gauge_ = nullptr, *tab_ = nullptr;
    Object *pageA_ = nullptr, *pageB_ = nullptr;
};

// True if the gadget lies wholly within the window's borders. Left edge plus width is the first
// column after the gadget, so it may equal the border's first column.
bool Inside(const Gadget *inner, const Window *w) {
    return inner->LeftEdge >= w->BorderLeft && inner->TopEdge >= w->BorderTop &&
           inner->LeftEdge + inner->Width <= w->Width - w->BorderRight && inner->TopEdge + inner->Height <= w->Height - w->BorderBottom;
}

TEST_F(RivetClassesTest, EveryClassIsDrawnInItsBoxAsThePictureShows) {
    Window *w = OpenEveryClass();
    ASSERT_NE(w, nullptr);
    // pageB_ is missing from the list on purpose: its page is not the one shown when the window
    // opens.
    for (Object *o : {go_, tick_, radio_, choose_, name_, number_, list_, editor_, scroller_, file_, gauge_, tab_, pageA_}) {
        const Gadget *g = reinterpret_cast<Gadget *>(o);
        EXPECT_GT(g->Width, 0);
        EXPECT_GT(g->Height, 0);
        EXPECT_TRUE(Inside(g, w)) << "gadget " << g->GadgetID << " at " << g->LeftEdge << "," << g->TopEdge;
    }
    EXPECT_EQ(w->Width - w->BorderLeft - w->BorderRight, 420) << "the inner width asked";

    const std::string shot = "/tmp/rivet_every_class.png";
    ASSERT_TRUE(tavro::WriteScreenPNG(w->WScreen, shot.c_str()));
    const std::string golden = std::string(RIVET_TEST_DATA) + "/rivet_every_class.png";
    // With the variable set, the reference is rewritten from the same screen before the
    // comparison, so such a run compares the picture with itself.
    if (getenv("TAVRO_REGENERATE_GOLDEN")) {
        ASSERT_TRUE(tavro::WriteScreenPNG(w->WScreen, golden.c_str()));
    }
    tavro::testing::PngPicture now, expected;
    ASSERT_TRUE(tavro::testing::ReadPng(shot, &now));
    ASSERT_TRUE(tavro::testing::ReadPng(golden, &expected)) << "no picture in " << golden;
    ASSERT_EQ(now.width, expected.width);
    ASSERT_EQ(now.height, expected.height);
    ULONG differing = 0, firstX = 0, firstY = 0;
    // Rows are scanned from the top; the counter is still 0 at the first difference, so that is
    // the one whose position is kept for the message.
    for (ULONG y = 0; y < now.height; y++)
        for (ULONG x = 0; x < now.width; x++)
            if (now.At(x, y) != expected.At(x, y) && differing++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differing, 0u) << "first at " << firstX << "," << firstY << " (this run's picture: " << shot << ")";

    // Drawn in their boxes: the gauge filled to 40 % in the fill pen, the tab row's line.
    const Gadget *gauge = reinterpret_cast<Gadget *>(gauge_);
    const LONG wx = w->LeftEdge, wy = w->TopEdge;
    // At a level of 40 the left end must be in pen 3 and the right end still in pen 0. The offsets
    // keep the samples off the gauge's edges.
    EXPECT_EQ(ScreenPen(w->WScreen, wx + gauge->LeftEdge + 4, wy + gauge->TopEdge + 3), 3);
    EXPECT_EQ(ScreenPen(w->WScreen, wx + gauge->LeftEdge + gauge->Width - 5, wy + gauge->TopEdge + 3), 0);

    // The group's label is drawn in the screen's text pen (readable on the background),
    // not in its highlight-text pen.
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(w->WScreen);
    ASSERT_NE(dri, nullptr);
    // The pens are copied out because the DrawInfo is given back on the next line.
    const UWORD text = dri->dri_Pens[TEXTPEN], hilite = dri->dri_Pens[HIGHLIGHTTEXTPEN];
    IIntuition->FreeScreenDrawInfo(w->WScreen, dri);
    // If the two pens were equal, the counts below could not tell the right colour from the wrong
    // one.
    ASSERT_NE(text, hilite);
    const Gadget *group = reinterpret_cast<Gadget *>(choices_);
    std::map<UWORD, ULONG> inLabel;
    // Covers the seven letters of "Choices" at 8 pixels each, starting 8 in from the group's left
    // edge: columns 8 to 63. Pixels are counted by pen.
    for (LONG y = 0; y < w->WScreen->RastPort.TxHeight; y++)
        for (LONG x = 8; x < 8 + 7 * 8; x++) inLabel[ScreenPen(w->WScreen, wx + group->LeftEdge + x, wy + group->TopEdge + y)]++;
    EXPECT_GT(inLabel[text], 20u) << "the label's letters";
    EXPECT_EQ(inLabel[hilite], 0u);
}

TEST_F(RivetClassesTest, ClicksAndKeysWorkEveryGadgetAndAreReported) {
    Window *w = OpenEveryClass();
    ASSERT_NE(w, nullptr);
    ClickGadget(w, go_);
    // Gadget events combine WMHI_GADGETUP with the gadget's GA_ID; where a third argument is given
    // to Has, it is the code expected with the event, such as a new state or a row.
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 1));

    ClickGadget(w, tick_);
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 2, 1));
    EXPECT_EQ(Get(tick_, GA_Selected), 1u);

    // The second row of the radio buttons.
    const Gadget *rg = reinterpret_cast<Gadget *>(radio_);
    // With two labels one above the other, three quarters of the height is the middle of the lower
    // one: 18 in a gadget 24 high.
    ClickIn(w, radio_, 4, WORD(rg->Height * 3 / 4));
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 3, 1));
    EXPECT_EQ(Get(radio_, RADIOBUTTON_Selected), 1u);

    // A click steps the chooser; held, its list pops up and the release picks a row.
    ClickGadget(w, choose_);
    // The chooser starts at 0, so a single click brings it to 1.
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 4, 1));
    const Gadget *cg = reinterpret_cast<Gadget *>(choose_);
    tavro::driver::PointAt(w, WORD(cg->LeftEdge + 10), WORD(cg->TopEdge + cg->Height / 2));
    tavro::driver::PressButton();
    const WORD rowH = WORD(w->RPort->Font->tf_YSize + 2);
    // Aims at the middle of the third row of the list that opens below the box, past a 2 pixel
    // edge. With a row height of 10 that is 2 + 20 + 5 = 27 below the chooser, row 2 counted from
    // 0.
    tavro::driver::PointAt(w, WORD(cg->LeftEdge + 10), WORD(cg->TopEdge + cg->Height + 2 + 2 * rowH + rowH / 2));
    tavro::driver::ReleaseButton();
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 4, 2));
    EXPECT_EQ(Get(choose_, CHOOSER_Selected), 2u);

    // The marked text goes with the first key; Tab moves on to the number, kept in range.
    ClickGadget(w, name_);
    ASSERT_TRUE(tavro::driver::TypeText("new"));
    // Both fields have GA_TabCycle set, which is what lets Tab move between them.
    tavro::driver::TypeKey(RAWKEY_TAB);
    ASSERT_TRUE(tavro::driver::TypeText("42\n"));
    const auto typed = Events(window_);
    EXPECT_TRUE(Has(typed, WMHI_GADGETUP | 6));
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(name_, STRINGA_TextVal)), "new");
    EXPECT_EQ(Get(number_, INTEGER_Number), 10u) << "42 is above the maximum";
    // The left one of the two arrows steps down.
    const Gadget *ng = reinterpret_cast<Gadget *>(number_);
    // The arrows are at the right end; 16 in from the edge hits the left one, taking the number
    // from 10 to 9.
    ClickIn(w, number_, WORD(ng->Width - 16), WORD(ng->Height / 2));
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 6));
    EXPECT_EQ(Get(number_, INTEGER_Number), 9u);

    // A row, then the first row's check box.
    const WORD listRow = WORD(w->RPort->Font->tf_YSize + 2);
    // The 2 is the list's top edge. One full row and a half further down is the middle of the
    // second row, and 40 across is clear of the check box column.
    ClickIn(w, list_, 40, WORD(2 + listRow + listRow / 2));
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 7, 1));
    EXPECT_EQ(Get(list_, LISTBROWSER_RelEvent), ULONG(LBRE_NORMAL));
    // 6 across falls on the check box of "alpha". The same kind of event is sent for the row and
    // for the box, so LISTBROWSER_RelEvent is what tells them apart.
    ClickIn(w, list_, 6, WORD(2 + listRow / 2));
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 7, 0));
    EXPECT_EQ(Get(list_, LISTBROWSER_RelEvent), ULONG(LBRE_CHECKED));
    // Starts at 0 so that the check also fails if the call writes nothing.
    ULONG checked = 0;
    browser_->GetListBrowserNodeAttrs(rows_.lh_Head, LBNA_Checked, &checked, TAG_DONE);
    EXPECT_EQ(checked, 1u);

    // Typed lines reach the editor; its notices go to the window and into its scroller.
    ClickIn(w, editor_, 200, 4);
    // Eleven line breaks added to the existing line make twelve lines, the total looked for below.
    ASSERT_TRUE(tavro::driver::TypeText("\nsecond\nthird\nfourth\nfifth\nsixth\nseventh\neighth\nninth\ntenth\neleventh\ntwelfth"));
    // The events are dropped here; the test goes by the text, the collected updates and the
    // scroller instead.
    Events(window_);
    char *text = reinterpret_cast<char *>(IIntuition->DoMethod(editor_, GM_TEXTEDITOR_ExportText));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "first line\nsecond\nthird\nfourth\nfifth\nsixth\nseventh\neighth\nninth\ntenth\neleventh\ntwelfth");
    // The exported text belongs to the caller and is freed with FreeVec.
    IExec->FreeVec(text);
    bool totalSeen = false;
    // The total is reported as the text grows, so one matching entry is enough. Tag, value and
    // sender have to match in the same update.
    for (const Update &u : gUpdates) totalSeen |= u.tag == GA_TEXTEDITOR_Prop_Entries && u.value == 12 && u.id == 8;
    EXPECT_TRUE(totalSeen) << "the editor's total reached the window";
    EXPECT_EQ(Get(scroller_, SCROLLER_Total), 12u);
    EXPECT_GT(Get(scroller_, SCROLLER_Top), 0u) << "the editor scrolled to its cursor";

    // The file button, then the file requester answered by the script.
    const Gadget *fg = reinterpret_cast<Gadget *>(file_);
    // Aimed at the right end, where the gadget has its button. The click just reports the event;
    // the requester is opened by GFILE_REQUEST below.
    ClickIn(w, file_, WORD(fg->Width - 4), WORD(fg->Height / 2));
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 10));
    tavro::RequesterChoice pick;
    pick.drawer = "RAM:";
    pick.file = "notes.txt";
    // Has to be queued before the method is called, since the requester takes its answer from the
    // script.
    tavro::QueueRequesterChoices("file", {pick});
    EXPECT_EQ(IIntuition->DoMethod(file_, GFILE_REQUEST, w), 1u);
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(file_, GETFILE_FullFile)), "RAM:notes.txt");
    bool titled = false;
    // The log can hold other requesters, so both the kind and the title have to match in one
    // entry.
    for (const auto &r : tavro::TakeRequesterLog()) titled |= r.kind == "file" && r.title == "Pick a file";
    EXPECT_TRUE(titled);

    // The second tab shows the second page: its button takes clicks, the first page's not.
    const Gadget *tg = reinterpret_cast<Gadget *>(tab_);
    const Gadget *pa = reinterpret_cast<Gadget *>(pageA_);
    // The centre of page A's button in window coordinates. ClickAt uses it after the tab has
    // changed, so the same spot must now reach button 14 and not 13.
    const WORD ax = WORD(pa->LeftEdge + pa->Width / 2), ay = WORD(pa->TopEdge + pa->Height / 2);
    ClickIn(w, tab_, 70, WORD(tg->Height / 2));
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 12, 1));
    EXPECT_EQ(Get(tab_, CLICKTAB_Current), 1u);
    tavro::driver::ClickAt(w, ax, ay);
    const auto paged = Events(window_);
    EXPECT_TRUE(Has(paged, WMHI_GADGETUP | 14));
    EXPECT_FALSE(Has(paged, WMHI_GADGETUP | 13));

    // Keys marked in labels: "_Go" and "_Tick".
    tavro::driver::TypeKey(RAWKEY_G);
    tavro::driver::TypeKey(RAWKEY_T);
    const auto keyed = Events(window_);
    EXPECT_TRUE(Has(keyed, WMHI_GADGETUP | 1));
    EXPECT_TRUE(Has(keyed, WMHI_GADGETUP | 2, 0));
    EXPECT_EQ(Get(tick_, GA_Selected), 0u);

    // Set in the open window, the gauge shows its new level.
    IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(gauge_), w, nullptr, FUELGAUGE_Level, 100, TAG_DONE);
    const Gadget *gg = reinterpret_cast<Gadget *>(gauge_);
    EXPECT_EQ(ScreenPen(w->WScreen, w->LeftEdge + gg->LeftEdge + gg->Width - 5, w->TopEdge + gg->TopEdge + 3), 3);

    // The close gadget.
    tavro::driver::ClickAt(w, 4, 4);
    EXPECT_TRUE(Has(Events(window_), WMHI_CLOSEWINDOW));
}

TEST_F(RivetClassesTest, RequestersAnswerFromTheScript) {
    Object *req = New("requester.class", REQ_Type, REQTYPE_INFO, REQ_TitleText, "Installer", REQ_BodyText,
                      "Do you really want to cancel?", REQ_GadgetText, "_Yes|_No");
    ASSERT_NE(req, nullptr);
    // One answer for each opening, used in order: the first call returns 1, the second 0.
    tavro::QueueRequesterAnswers({1, 0});
    EXPECT_EQ(IIntuition->DoMethod(req, RM_OPENREQ, nullptr, nullptr, nullptr), 1u);
    EXPECT_EQ(IIntuition->DoMethod(req, RM_OPENREQ, nullptr, nullptr, nullptr), 0u);
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].title, "Installer");
    EXPECT_EQ(log[0].text, "Do you really want to cancel?");
    IIntuition->DisposeObject(req);

    // A hidden text: typed into the buffer, cut to its size; an empty answer is refused
    // unless the type allows it.
    char key[6] = "";
    req = New("requester.class", REQ_Type, REQTYPE_STRING, REQ_TitleText, "Passkey", REQ_BodyText, "Key for %s", REQ_VarArgs,
              kArgs, REQ_GadgetText, "_OK|_Cancel", REQS_Buffer, key, REQS_MaxChars, sizeof key, REQS_Invisible, TRUE);
    ASSERT_NE(req, nullptr);
    tavro::RequesterChoice typed, empty;
    typed.text = "secret-words";
    empty.text = "";
    // The first opening takes the long text and the second the empty one. The refused answer must
    // return 0 and leave "secre" in the buffer.
    tavro::QueueRequesterChoices("string", {typed, empty});
    EXPECT_EQ(IIntuition->DoMethod(req, RM_OPENREQ, nullptr, nullptr, nullptr), 1u);
    EXPECT_STREQ(key, "secre");
    EXPECT_EQ(IIntuition->DoMethod(req, RM_OPENREQ, nullptr, nullptr, nullptr), 0u) << "type 2 takes no empty text";
    EXPECT_STREQ(key, "secre");
    // Taking the log also empties it, so it holds the two string requests and not the two from the
    // first requester.
    log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, "string");
    // The logged text has %s filled in from kArgs, then the button labels, then a note that the
    // input is hidden.
    EXPECT_EQ(log[0].text, "Key for Work: [_OK|_Cancel] hidden");
    // The same object is changed to the type that allows empty text; the answer refused before now
    // returns 1 and clears the buffer.
    IIntuition->SetAttrs(req, REQ_Type, REQTYPE_STRINGEMPTY, TAG_DONE);
    tavro::QueueRequesterChoices("string", {empty});
    EXPECT_EQ(IIntuition->DoMethod(req, RM_OPENREQ, nullptr, nullptr, nullptr), 1u);
    EXPECT_STREQ(key, "");
    IIntuition->DisposeObject(req);
}

// Returns the address of its text, so the buffer is static: a local one would be gone by the time
// the caller reads it. Each call overwrites the text of the one before.
ULONG RowHint(Hook *, APTR, APTR msg) {
    static char text[64];
    snprintf(text, sizeof text, "%s is enabled", static_cast<lbHintMsg *>(msg)->lbh_Node->ln_Name);
    return reinterpret_cast<ULONG>(text);
}

TEST_F(RivetClassesTest, AListDetachedShowsNothingAndItsRowsHaveHints) {
    Window *w = OpenEveryClass();
    ASSERT_NE(w, nullptr);
    Hook hint{};
    hint.h_Entry = RowHint;
    IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(list_), w, nullptr, LISTBROWSER_HintInfoHook, &hint, TAG_DONE);
    // The window is closed, given WINDOW_GadgetHelp and opened again. The old Window pointer is no
    // longer valid after closing, so w is taken from the new opening.
    IIntuition->DoMethod(window_, WM_CLOSE);
    IIntuition->SetAttrs(window_, WINDOW_GadgetHelp, TRUE, TAG_DONE);
    w = reinterpret_cast<Window *>(IIntuition->DoMethod(window_, WM_OPEN));
    ASSERT_NE(w, nullptr);
    const WORD rowH = WORD(w->RPort->Font->tf_YSize + 2);
    const Gadget *lg = reinterpret_cast<Gadget *>(list_);
    // Below the 2 pixel edge and two full rows, one pixel into the third: the row of "gamma".
    tavro::driver::PointAt(w, WORD(lg->LeftEdge + 30), WORD(lg->TopEdge + 2 + 2 * rowH + 1));
    Events(window_);
    const char *shown = reinterpret_cast<const char *>(Get(window_, WINDOW_HintText));
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown, "gamma is enabled");

    // Detached, the list may change; attached again it shows the change.
    auto inked = [&]() {
        // Counts the pixels in the first row that are not in pen 0, across columns 3 to 79. It
        // reads the screen anew on each call, so it can be used before and after a change.
        LONG count = 0;
        for (LONG y = 2; y < 2 + rowH; y++)
            for (LONG x = 3; x < 80; x++) count += ScreenPen(w->WScreen, w->LeftEdge + lg->LeftEdge + x, w->TopEdge + lg->TopEdge + y) != 0;
        return count;
    };
    EXPECT_GT(inked(), 0) << "the first row is drawn";
    // All bits set in place of a list detaches it. The nodes stay in rows_, but the gadget must
    // count none and draw none.
    IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(list_), w, nullptr, LISTBROWSER_Labels, ~0UL, TAG_DONE);
    EXPECT_EQ(Get(list_, LISTBROWSER_TotalNodes), 0u);
    EXPECT_EQ(inked(), 0) << "nothing drawn while detached";
    // Removing and freeing a node is done while the list is detached, so the gadget never refers
    // to the freed row. The other two are left for TearDown.
    browser_->FreeListBrowserNode(IExec->RemTail(&rows_));
    IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(list_), w, nullptr, LISTBROWSER_Labels, &rows_, TAG_DONE);
    EXPECT_EQ(Get(list_, LISTBROWSER_TotalNodes), 2u);
}

// The pixels a text leaves when graphics.library draws it with the font on its own: the
// reference for where a class drew it.
std::vector<bool> TextMask(TextFont *font, const char *text, LONG width, LONG height) {
    BitMap *bm = IGraphics->AllocBitMap(ULONG(width), ULONG(height), 8, BMF_CLEAR, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = bm;
    IGraphics->SetFont(&rp, font);
    IGraphics->SetAPen(&rp, 1);
    IGraphics->SetDrMd(&rp, JAM1);
    // Text is placed by its baseline, so moving down by that amount puts the top of the letters on
    // row 0 of the mask.
    IGraphics->Move(&rp, 0, font->tf_Baseline);
    IGraphics->Text(&rp, reinterpret_cast<CONST_STRPTR>(text), UWORD(strlen(text)));
    std::vector<bool> mask(size_t(width * height));
    for (LONG y = 0; y < height; y++)
        for (LONG x = 0; x < width; x++) mask[size_t(y * width + x)] = IGraphics->GetPixel(&rp, WORD(x), WORD(y)) == 1;
    IGraphics->FreeBitMap(bm);
    return mask;
}

TEST_F(RivetClassesTest, ColumnsStandWhereTheirSharesPutThemUnderTheirTitles) {
    // Shares of 50, 25 and 25 %: every column at its own place, the third one too, and a
    // row with a check box keeps its second and third columns where the others have them.
    static const ColumnInfo columns[] = {{50, "Name", 0}, {25, "Size", 0}, {25, "Kind", 0}, {-1, nullptr, 0}};
    // This list is local to the test and not one TearDown knows about, so the test frees it at its
    // end.
    List rows{};
    IExec->NewList(&rows);
    const char *cells[2][3] = {{"ticked", "12", "text"}, {"plain", "345", "data"}};
    // The first row gets the check box, the second does not, which shows whether the box disturbs
    // the later columns.
    for (int r = 0; r < 2; r++)
        IExec->AddTail(&rows, browser_->AllocListBrowserNode(3, LBNA_CheckBox, r == 0, LBNA_Column, 0, LBNCA_Text, cells[r][0],
                                                              LBNA_Column, 1, LBNCA_Text, cells[r][1], LBNA_Column, 2,
                                                              LBNCA_Text, cells[r][2], TAG_DONE));
    Object *list = New("gadgets/listbrowser.gadget", GA_ID, 1, GA_RelVerify, TRUE, LISTBROWSER_Labels, &rows,
                       LISTBROWSER_ColumnInfo, columns, LISTBROWSER_ShowSelected, FALSE);
    window_ = New("window.class", WA_Title, "Columns", WA_Activate, TRUE, WA_InnerWidth, 300, WA_InnerHeight, 120,
                  WINDOW_Layout, New("gadgets/layout.gadget", LAYOUT_AddChild, list));
    ASSERT_NE(window_, nullptr);
    auto *w = reinterpret_cast<Window *>(IIntuition->DoMethod(window_, WM_OPEN));
    ASSERT_NE(w, nullptr);
    tavro::driver::Settle();

    const Gadget *g = reinterpret_cast<Gadget *>(list);
    TextFont *font = w->RPort->Font;
    const LONG rowH = font->tf_YSize + 2, inner = g->Width - 4, left = g->LeftEdge + 4;
    // Each column starts where the shares before it add up: 0, 50 and 75 percent. With 280 usable
    // pixels that is 0, 140 and 210 from the left.
    const LONG starts[3] = {left, left + inner * 50 / 100, left + inner * 75 / 100};
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(w->WScreen);
    const LONG textPen = dri->dri_Pens[TEXTPEN];
    IIntuition->FreeScreenDrawInfo(w->WScreen, dri);
    // Each text's pixels in the window against the reference drawn at the expected place.
    auto expectText = [&](const char *text, LONG x, LONG top) {
        const LONG width = 60, height = font->tf_YSize;
        const std::vector<bool> mask = TextMask(font, text, width, height);
        LONG inked = 0, wrong = 0;
        for (LONG y = 0; y < height; y++)
            for (LONG dx = 0; dx < width; dx++) {
                const bool want = mask[size_t(y * width + dx)];
                inked += want;
                // Counts a mismatch in either direction: a letter pixel that is absent and a
                // text-coloured pixel where none belongs. The text is expected one pixel below the
                // top of its row.
                wrong += want != (ScreenPen(w->WScreen, w->LeftEdge + x + dx, w->TopEdge + top + 1 + y) == textPen);
            }
        // An empty mask would match an empty screen, so the reference itself must contain some
        // letter pixels.
        EXPECT_GT(inked, 0) << text;
        EXPECT_EQ(wrong, 0) << "\"" << text << "\" is not drawn at " << x << "," << top;
    };
    const LONG titleTop = g->TopEdge + 2;
    expectText("Name", starts[0], titleTop);
    expectText("Size", starts[1], titleTop);
    expectText("Kind", starts[2], titleTop);
    for (int r = 0; r < 2; r++) {
        // The titles take up the first row height, so data row 0 starts one row further down.
        const LONG top = titleTop + rowH * (r + 1);
        // The check box pushes just the first cell aside, by the font height plus 4: 12 pixels for
        // a font 8 high. The plain row starts at the column's edge.
        expectText(cells[r][0], starts[0] + (r == 0 ? font->tf_YSize + 4 : 0), top);
        expectText(cells[r][1], starts[1], top);
        expectText(cells[r][2], starts[2], top);
    }

    // A click on the second row below the titles reports that row.
    ClickIn(w, list, WORD(inner * 60 / 100), WORD(2 + rowH + rowH + rowH / 2));
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 1, 1));
    // The window is disposed of before the rows its list refers to are freed, and window_ is
    // cleared so that TearDown does not dispose of it again.
    IIntuition->DisposeObject(window_);
    window_ = nullptr;
    browser_->FreeListBrowserList(&rows);
}

// A chooser shows its current label, pop-up or plain, and a drop-down one its title: the
// text's pixels (drawn by the Text call into a bitmap of their own) are found in its box.
TEST_F(RivetClassesTest, AChooserShowsItsChoiceOrItsTitle) {
    // All three choosers share the fixture's label list. Positions count from 0, so 1 should show
    // "Green" and 2 "Blue"; the drop-down one should show its title instead of a label.
    Object *popUp = New("gadgets/chooser.gadget", GA_ID, 1, CHOOSER_Labels, &colours_, CHOOSER_PopUp, TRUE, CHOOSER_Selected, 1);
    Object *plain = New("gadgets/chooser.gadget", GA_ID, 2, CHOOSER_Labels, &colours_, CHOOSER_Selected, 2);
    Object *dropDown = New("gadgets/chooser.gadget", GA_ID, 3, CHOOSER_Labels, &colours_, CHOOSER_DropDown, TRUE,
                           CHOOSER_Title, "Pick");
    window_ = New("window.class", WA_Title, "Choosers", WA_Activate, TRUE,
                  WINDOW_Layout, New("gadgets/layout.gadget", LAYOUT_Orientation, LAYOUT_VERTICAL, LAYOUT_AddChild, popUp,
                                     LAYOUT_AddChild, plain, LAYOUT_AddChild, dropDown));
    ASSERT_NE(window_, nullptr);
    auto *w = reinterpret_cast<Window *>(IIntuition->DoMethod(window_, WM_OPEN));
    ASSERT_NE(w, nullptr);
    tavro::driver::Settle();
    TextFont *font = w->RPort->Font;
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(w->WScreen);
    const LONG textPen = dri->dri_Pens[TEXTPEN];
    IIntuition->FreeScreenDrawInfo(w->WScreen, dri);
    const struct {
        Object *chooser;
        const char *text;
    } cases[] = {{popUp, "Green"}, {plain, "Blue"}, {dropDown, "Pick"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Gadget *g = reinterpret_cast<Gadget *>(c.chooser);
        const LONG width = IGraphics->TextLength(w->RPort, c.text, UWORD(strlen(c.text))), height = font->tf_YSize;
        // A text wider than the box would leave the search below without a single position to try,
        // so this is checked first.
        ASSERT_LE(width, g->Width) << "the chooser is as wide as its text needs";
        const std::vector<bool> mask = TextMask(font, c.text, width, height);
        // The text's pixels in the text pen and the pixels between them not, somewhere in the box.
        bool found = false;
        // Tries each offset at which the whole text fits in the box, so the test does not depend
        // on how the chooser aligns its label. A position is given up at the first wrong pixel,
        // and the search ends at the first full match.
        for (LONG oy = 0; !found && oy + height <= g->Height; oy++)
            for (LONG ox = 0; !found && ox + width <= g->Width; ox++) {
                bool same = true;
                for (LONG y = 0; same && y < height; y++)
                    for (LONG x = 0; same && x < width; x++)
                        same = mask[size_t(y * width + x)] ==
                               (ScreenPen(w->WScreen, w->LeftEdge + g->LeftEdge + ox + x, w->TopEdge + g->TopEdge + oy + y) == textPen);
                found = same;
            }
        EXPECT_TRUE(found) << "\"" << c.text << "\" is not in the chooser's box";
    }
    IIntuition->DisposeObject(window_);
    window_ = nullptr;
}

TEST_F(RivetClassesTest, NodesKeepTheirAttributes) {
    ULONG data = 0;
    char *textOut = nullptr;
    Node *n = chooser_->AllocChooserNode(CNA_Text, "Shell", CNA_UserData, 56, TAG_DONE);
    ASSERT_NE(n, nullptr);
    // The result is the number of attributes answered, here both of them.
    EXPECT_EQ(chooser_->GetChooserNodeAttrs(n, CNA_Text, &textOut, CNA_UserData, &data, TAG_DONE), 2u);
    EXPECT_STREQ(textOut, "Shell");
    EXPECT_EQ(data, 56u);
    // Sets the text on an existing node; the new one has to show up in ln_Name.
    chooser_->SetChooserNodeAttrs(n, CNA_Text, "TRexx", TAG_DONE);
    EXPECT_STREQ(n->ln_Name, "TRexx") << "the text is the node's name, copied";
    chooser_->FreeChooserNode(n);

    Node *row = browser_->AllocListBrowserNode(1, LBNA_Priority, -5, LBNA_UserData, 7, LBNCA_Text, "module", LBNCA_FGPen, 3,
                                               LBNA_CheckBox, TRUE, LBNA_Checked, TRUE, TAG_DONE);
    ASSERT_NE(row, nullptr);
    // The negative value checks that the priority keeps its sign on the way through the tag's
    // unsigned data.
    EXPECT_EQ(row->ln_Pri, -5);
    // None of the starting values equals the expected one, so an attribute that is not written is
    // noticed.
    ULONG pen = 0, user = 0, ticked = 0;
    browser_->GetListBrowserNodeAttrs(row, LBNCA_FGPen, &pen, LBNA_UserData, &user, LBNA_Checked, &ticked, TAG_DONE);
    EXPECT_EQ(pen, 3u);
    EXPECT_EQ(user, 7u);
    EXPECT_EQ(ticked, 1u);
    browser_->FreeListBrowserNode(row);
}

} // namespace
