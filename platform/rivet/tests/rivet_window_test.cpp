// The window class with layouts of nested groups: the window opens at the layout's size,
// resizes with it and never below its minimum, switches pages through the page group's
// own call, shows hints and the busy pointer, becomes an app icon when iconified; and a
// subclass of the text editor gets the method it adds.
#include "rivet_fixture.h"
#include <gadgets/button.h>
#include <gadgets/checkbox.h>
#include <gadgets/listbrowser.h>
#include <gadgets/scroller.h>
#include <gadgets/space.h>
#include <gadgets/string.h>
#include <intuition/sghooks.h>
#include <gadgets/texteditor.h>
#include <images/bitmap.h>
#include <images/label.h>
#include <tavro/desktop_driver.h>
#include <desktop/desktop.h>
#include <interfaces/gadtools.h>
#include <libraries/gadtools.h>
#include <cstring>
#include <string>

namespace {

using tavro::testing::RivetTest;

// Builds an object of the class that ClassOfLibrary finds under the given name, so the same call
// serves plain classes and the page group. TAG_DONE is added here, so callers pass only whole tag
// and value pairs. When calls are nested, the inner objects are made first, as arguments, and the
// outer object receives their finished pointers.
template <typename... Tags>
Object *New(const char *library, Tags... tags) {
    return static_cast<Object *>(IIntuition->NewObject(RivetTest::ClassOfLibrary(library), nullptr, tags..., TAG_DONE));
}

// A copy of a gadget's place, not a view of it: boxes taken before a resize keep their old numbers
// and can be compared with the new ones. The fields are LONG, so sums such as x + w are not cut to
// a gadget's WORD range.
struct Box {
    LONG x, y, w, h;
};
// Reads the gadget's fields as they are at the call. The position counts from the window's corner,
// borders included, which is why the tests compare it with Width - BorderRight and not with the
// inner size.
Box BoxOf(Object *o) {
    const Gadget *g = reinterpret_cast<Gadget *>(o);
    return Box{g->LeftEdge, g->TopEdge, g->Width, g->Height};
}
// The comparisons are strict, so boxes that only touch do not overlap: with x 0, w 10 beside x 10,
// the test 10 < 10 fails.
bool Overlap(const Box &a, const Box &b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

// Asks the object itself for a size, which it writes into the message. The domain starts as zeros,
// so an object that does not fill it in yields 0 x 0. The window must be open, since its RastPort
// goes into the message.
IBox Domain(Object *o, Window *w, LONG which) {
    gpDomain msg{GM_DOMAIN, nullptr, w->RPort, which, {0, 0, 0, 0}, nullptr};
    IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&msg));
    return msg.gpd_Domain;
}

// window_ owns the window object of the running test, and TearDown disposes it even after a failed
// assertion. A test that disposes the object itself must set window_ back to null, or it would be
// disposed twice.
class RivetWindowTest : public RivetTest {
protected:
    static void SetUpTestSuite() {
        // The modules are put in place before the base class's setup, which already starts to open
        // class libraries by name.
        tavro::testing::InstallModule(QUARN_LIBRARY_FILE, "Libs/quarn.library");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(DATATYPES_LIBRARY_FILE, "Libs/datatypes.library");
        tavro::testing::InstallModule(PICTURE_DATATYPE_FILE, "Libs/datatypes/picture.datatype");
        tavro::testing::InstallModule(std::string(PICTURE_DIR) + "/palette.png", "Pictures/palette.png");
        RivetTest::SetUpTestSuite();
        // This needs the running system, so it follows the base setup. The fixture's
        // TearDownTestSuite closes these libraries again.
        KeepServices({"quarn.library", "icon.library", "datatypes.library"});
        // datatypes.library keeps the record of a kind from its first picture on.
        IIntuition->DisposeObject(New("images/bitmap.image", BITMAP_SourceFile, "SYS:Pictures/palette.png"));
    }
    void TearDown() override {
        if (window_) IIntuition->DisposeObject(window_);
        RivetTest::TearDown();
    }
    // Builds the window object around root and opens it. The object stays in window_ even when
    // WM_OPEN gives null, so TearDown still frees it after a refused open. Callers must check the
    // result before they use it.
    Window *OpenWith(Object *root, ULONG innerWidth = 0) {
        // With innerWidth 0 the tag becomes TAG_IGNORE, so the pair is skipped and the window
        // takes its width from the layout instead of being asked for a width of 0.
        window_ = New("window.class", WA_Title, "Groups", WA_DragBar, TRUE, WA_CloseGadget, TRUE, WA_SizeGadget, TRUE,
                      WA_DepthGadget, TRUE, WA_Activate, TRUE, innerWidth ? WA_InnerWidth : TAG_IGNORE, innerWidth,
                      WINDOW_Position, WPOS_CENTERSCREEN, WINDOW_Layout, root);
        if (!window_) return nullptr;
        auto *w = reinterpret_cast<Window *>(IIntuition->DoMethod(window_, WM_OPEN));
        tavro::driver::Settle();
        return w;
    }
    Object *window_ = nullptr;
};

TEST_F(RivetWindowTest, NestedGroupsResizeWithTheWindowAndKeepTheirMinimums) {
    Object *list, *save, *cancel, *check, *add, *remove;
    // A column of two rows: above, the list beside a narrow column of controls; below, Save, a
    // spacer and Cancel. A CHILD_ tag applies to the child added just before it, so its place in
    // the list matters. Weight 0 keeps a child from taking part in growth, which leaves extra room
    // to the list above and to the spacer below.
    Object *root = New(
        "gadgets/layout.gadget", LAYOUT_Orientation, LAYOUT_VERTICAL,
        LAYOUT_AddChild,
        New("gadgets/layout.gadget",
            LAYOUT_AddChild, list = New("gadgets/listbrowser.gadget", GA_ID, 1, GA_RelVerify, TRUE),
            LAYOUT_AddChild,
            New("gadgets/layout.gadget", LAYOUT_Orientation, LAYOUT_VERTICAL,
                LAYOUT_AddChild, check = New("gadgets/checkbox.gadget", GA_ID, 2, GA_Text, "Show _window"),
                LAYOUT_AddChild, New("gadgets/space.gadget"),
                LAYOUT_AddChild, add = New("gadgets/button.gadget", GA_ID, 7, GA_Text, "_Add..."), CHILD_WeightedHeight, 0,
                LAYOUT_AddChild, remove = New("gadgets/button.gadget", GA_ID, 4, GA_Text, "_Remove"), CHILD_WeightedHeight, 0),
            CHILD_WeightedWidth, 0),
        LAYOUT_AddChild,
        New("gadgets/layout.gadget",
            LAYOUT_AddChild, save = New("gadgets/button.gadget", GA_ID, 9, GA_RelVerify, TRUE, GA_Text, "_Save"), CHILD_WeightedWidth, 0,
            LAYOUT_AddChild, New("gadgets/space.gadget"),
            LAYOUT_AddChild, cancel = New("gadgets/button.gadget", GA_ID, 11, GA_RelVerify, TRUE, GA_Text, "_Cancel"), CHILD_WeightedWidth, 0),
        CHILD_WeightedHeight, 0);
    ASSERT_NE(root, nullptr);
    Window *w = OpenWith(root);
    ASSERT_NE(w, nullptr);
    // Opened at the nominal size: every gadget at least its minimum, none overlapping.
    std::vector<Object *> all = {list, save, cancel, check, add, remove};
    // Run again after each change of size, with the phase's name in its messages. Minimums are
    // asked for anew each time. The right and bottom limits leave out the window's borders.
    auto checkBoxes = [&](const char *when) {
        for (Object *o : all) {
            const Box b = BoxOf(o);
            const IBox min = Domain(o, w, GDOMAIN_MINIMUM);
            EXPECT_GE(b.w, min.Width) << when << " gadget " << reinterpret_cast<Gadget *>(o)->GadgetID;
            EXPECT_GE(b.h, min.Height) << when << " gadget " << reinterpret_cast<Gadget *>(o)->GadgetID;
            EXPECT_LE(b.x + b.w, w->Width - w->BorderRight) << when;
            EXPECT_LE(b.y + b.h, w->Height - w->BorderBottom) << when;
            for (Object *p : all) {
                // A gadget is not compared with itself, since a box with any area overlaps itself.
                if (p != o) {
                    EXPECT_FALSE(Overlap(b, BoxOf(p))) << when;
                }
            }
        }
    };
    checkBoxes("at first");
    const Box listBefore = BoxOf(list), saveBefore = BoxOf(save), cancelBefore = BoxOf(cancel);
    EXPECT_GT(saveBefore.x, 0);
    EXPECT_EQ(saveBefore.w, Domain(save, w, GDOMAIN_NOMINAL).Width) << "weight 0 keeps the nominal width";

    // Larger: the list takes the room, the buttons keep their widths, Cancel stays right.
    ASSERT_TRUE(tavro::driver::ResizeWindow(w, 120, 80));
    // Events empties the queue as it reads, so an event can be found by only one call.
    EXPECT_TRUE(Has(Events(window_), WMHI_NEWSIZE));
    checkBoxes("grown");
    const Box listGrown = BoxOf(list), cancelGrown = BoxOf(cancel);
    // Kept as a number because w->Width changes with the window, and the shrunken width is
    // compared with it below.
    const LONG grownWidth = w->Width;
    // The list gets the whole 120 and 80: the column beside it has width weight 0 and the row
    // below it has height weight 0, so neither takes a share.
    EXPECT_EQ(listGrown.w, listBefore.w + 120);
    EXPECT_EQ(listGrown.h, listBefore.h + 80);
    EXPECT_EQ(BoxOf(save).w, saveBefore.w);
    // The spacer between Save and Cancel takes the extra width, so Cancel moves by the full 120.
    // It moves down by 80 because the row above it grew by that much.
    EXPECT_EQ(cancelGrown.x, cancelBefore.x + 120);
    EXPECT_EQ(cancelGrown.y, cancelBefore.y + 80);

    // Far smaller than it can be: the window stops at the layout's minimum.
    tavro::driver::ResizeWindow(w, -2000, -2000);
    // What the resize left in the queue is dropped here, so the search after the click below sees
    // only later events.
    Events(window_);
    checkBoxes("shrunk");
    const IBox rootMin = Domain(root, w, GDOMAIN_MINIMUM);
    // The layout's minimum does not count the window's borders, so they are taken off before
    // comparing.
    EXPECT_GE(w->Width - w->BorderLeft - w->BorderRight, rootMin.Width);
    EXPECT_GE(w->Height - w->BorderTop - w->BorderBottom, rootMin.Height);
    EXPECT_LT(w->Width, grownWidth) << "it did shrink";

    // Clicks still land on the moved gadgets.
    ClickGadget(w, cancel);
    // The result holds the kind of event combined with the gadget's ID, here 11 for Cancel. Cancel
    // has GA_RelVerify, without which its release would not be reported.
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 11));
}

// A column of buttons opens when its minimum fits on the screen, with every button inside
// the window and a click reaching the button drawn there; a longer one does not open.
TEST_F(RivetWindowTest, AWindowOpensOnlyWhereItsLayoutsMinimumFits) {
    struct Case {
        int buttons;
        bool opens;
    };
    for (const Case &c : {Case{8, true}, Case{50, false}, Case{400, false}}) {
        // The cases run through the same lines, so a failure needs the button count to tell which
        // one it was.
        SCOPED_TRACE(std::to_string(c.buttons) + " buttons");
        Object *root = New("gadgets/layout.gadget", LAYOUT_Orientation, LAYOUT_VERTICAL);
        ASSERT_NE(root, nullptr);
        std::vector<Object *> buttons;
        for (int i = 0; i < c.buttons; i++) {
            // IDs start at 1, so the last button's ID equals the number of buttons: with 8
            // buttons, the click below must report WMHI_GADGETUP | 8.
            buttons.push_back(New("gadgets/button.gadget", GA_ID, i + 1, GA_RelVerify, TRUE, GA_Text, "Button"));
            ASSERT_NE(buttons.back(), nullptr);
            // The count is known only at run time, so the children are added one by one and not in
            // one tag list.
            IIntuition->SetAttrs(root, LAYOUT_AddChild, buttons.back(), TAG_DONE);
        }
        Window *w = OpenWith(root);
        if (!c.opens) {
            EXPECT_EQ(w, nullptr) << "opened at " << (w ? w->Width : 0) << " x " << (w ? w->Height : 0);
        } else {
            ASSERT_NE(w, nullptr);
            const IBox min = Domain(root, w, GDOMAIN_MINIMUM);
            EXPECT_GE(w->Height - w->BorderTop - w->BorderBottom, min.Height);
            for (Object *b : buttons) {
                const Box box = BoxOf(b);
                EXPECT_LE(box.y + box.h, w->Height - w->BorderBottom);
            }
            // The last button is the lowest in the column, so it would be the first to fall
            // outside a window that is too short.
            ClickGadget(w, buttons.back());
            EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | c.buttons));
        }
        // OpenWith keeps the object even when the window did not open, so it is disposed in both
        // outcomes. Clearing window_ keeps TearDown from disposing it again if a later case stops
        // early.
        IIntuition->DisposeObject(window_);
        window_ = nullptr;
    }
}

TEST_F(RivetWindowTest, PagesSwitchThroughThePageGroupsOwnCall) {
    auto *layoutLib = reinterpret_cast<LayoutIFace *>(Open("gadgets/layout.gadget"));
    ASSERT_NE(layoutLib, nullptr);
    Object *first, *second;
    // Pages count from 0 in the order they are added, so the group starts with first on page 0,
    // and PAGE_Current 1 below brings up second.
    Object *pages = New("gadgets/layout.gadget:page",
                        PAGE_Add, New("gadgets/layout.gadget", LAYOUT_AddChild,
                                      first = New("gadgets/button.gadget", GA_ID, 1, GA_RelVerify, TRUE, GA_Text, "Working...")),
                        PAGE_Add, New("gadgets/layout.gadget", LAYOUT_AddChild,
                                      second = New("gadgets/button.gadget", GA_ID, 2, GA_RelVerify, TRUE, GA_Text, "_Next >")));
    Window *w = OpenWith(New("gadgets/layout.gadget", LAYOUT_AddChild, pages));
    ASSERT_NE(w, nullptr);
    // A gadget on a hidden page is set without being drawn; on the page shown, drawn.
    EXPECT_TRUE(layoutLib->SetPageGadgetAttrs(reinterpret_cast<Gadget *>(second), pages, w, nullptr, GA_Text, "_Finish", TAG_DONE));
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(second, GA_Text)), "_Finish");
    IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(pages), w, nullptr, PAGE_Current, 1, TAG_DONE);
    // The layout is worked out again before the click, because ClickGadget aims by the gadget's
    // current position and size.
    IIntuition->DoMethod(window_, WM_RETHINK);
    EXPECT_EQ(Get(pages, PAGE_Current), 1u);
    ClickGadget(w, second);
    // Read once into a variable, because both checks need the same events and a second call would
    // find the queue already emptied.
    const auto events = Events(window_);
    EXPECT_TRUE(Has(events, WMHI_GADGETUP | 2));
    EXPECT_FALSE(Has(events, WMHI_GADGETUP | 1));
    // An update sent through the window system's gadget-method call reaches the gadget.
    TagItem update[] = {{GA_Text, reinterpret_cast<ULONG>("_Done")}, {TAG_DONE, 0}};
    opUpdate msg{OM_UPDATE, update, nullptr, 0};
    IIntuition->DoGadgetMethodA(reinterpret_cast<Gadget *>(second), w, nullptr, reinterpret_cast<Msg>(&msg));
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(second, GA_Text)), "_Done");
}

TEST_F(RivetWindowTest, HintsBusyPointerAndIconify) {
    // The 5 is matched with Save's GA_ID, and the row with ID -1 and no text ends the table.
    static const HintInfo hints[] = {{5, -1, "Saves the list", 0}, {-1, 0, nullptr, 0}};
    Object *save;
    Window *w = OpenWith(New("gadgets/layout.gadget", LAYOUT_AddChild,
                             save = New("gadgets/button.gadget", GA_ID, 5, GA_RelVerify, TRUE, GA_Text, "_Save")));
    ASSERT_NE(w, nullptr);
    // Hints follow the pointer while they are on.
    IIntuition->DoMethod(window_, WM_CLOSE);
    IIntuition->SetAttrs(window_, WINDOW_HintInfo, hints, WINDOW_GadgetHelp, TRUE, TAG_DONE);
    // WM_CLOSE ended the first Window, so w must be taken again from this call; the old pointer
    // may not be used any more.
    w = reinterpret_cast<Window *>(IIntuition->DoMethod(window_, WM_OPEN));
    ASSERT_NE(w, nullptr);
    const Gadget *g = reinterpret_cast<Gadget *>(save);
    tavro::driver::PointAt(w, WORD(g->LeftEdge + 3), WORD(g->TopEdge + 3));
    // The object handles the pointer's move here, before its hint text is read; the events
    // themselves are not needed.
    Events(window_);
    const char *hint = reinterpret_cast<const char *>(Get(window_, WINDOW_HintText));
    ASSERT_NE(hint, nullptr);
    EXPECT_STREQ(hint, "Saves the list");

    IIntuition->SetAttrs(window_, WA_BusyPointer, TRUE, TAG_DONE);
    // Checks the pointer that is really shown for the window, not just the attribute's value.
    EXPECT_EQ(tavro::WindowPointerShown(w), tavro::WindowPointer::Busy);
    IIntuition->SetAttrs(window_, WA_BusyPointer, FALSE, TAG_DONE);
    EXPECT_EQ(tavro::WindowPointerShown(w), tavro::WindowPointer::Default);

    // Iconified, the window is an app icon of the desktop; a double click brings it back.
    IIntuition->SetAttrs(window_, WINDOW_IconTitle, "QNStartup", TAG_DONE);
    EXPECT_EQ(IIntuition->DoMethod(window_, WM_ICONIFY), 1u);
    // While iconified the object lives on without a window, so w is no longer valid. The signal
    // mask must still be non-zero, because a program waits on it to learn that its icon was
    // opened.
    EXPECT_EQ(Get(window_, WINDOW_Window), 0u);
    EXPECT_EQ(Get(window_, WINDOW_Iconified), 1u);
    EXPECT_NE(Get(window_, WINDOW_SigMask), 0u);
    DesktopDriverMsg drive{};
    drive.dd_Action = DDA_DoubleClickIcon;
    // The app icon is taken from the object while it is iconified; the driver needs it as the
    // target of the double click.
    drive.dd_Target = reinterpret_cast<APTR>(Get(window_, WINDOW_AppIcon));
    ASSERT_NE(drive.dd_Target, nullptr);
    EXPECT_EQ(tavro::DriveDesktop(drive), LONG(DDR_OK));
    EXPECT_TRUE(Has(Events(window_), WMHI_UNICONIFY));
    // WMHI_UNICONIFY only tells the program that the icon was opened. The program has to open the
    // window itself, and that also clears WINDOW_Iconified.
    EXPECT_NE(IIntuition->DoMethod(window_, WM_OPEN), 0u);
    EXPECT_EQ(Get(window_, WINDOW_Iconified), 0u);
}

TEST_F(RivetWindowTest, AChildReplacedInTheOpenWindowTakesItsPlace) {
    Object *row, *placeholder, *box;
    Window *w = OpenWith(New("gadgets/layout.gadget", LAYOUT_Orientation, LAYOUT_VERTICAL,
                             LAYOUT_AddChild, row = New("gadgets/layout.gadget",
                                 LAYOUT_AddChild, placeholder = New("gadgets/space.gadget", SPACE_MinWidth, 10, SPACE_MinHeight, 10)),
                             LAYOUT_AddChild, New("gadgets/button.gadget", GA_ID, 1, GA_Text, "_Next")));
    ASSERT_NE(w, nullptr);
    // The place holder goes (disposed by the layout); the check box is laid out and drawn in its place.
    box = New("gadgets/checkbox.gadget", GA_ID, 30, GA_RelVerify, TRUE, GA_Text, "Create _drawer");
    // CHILD_ReplaceObject qualifies the LAYOUT_ModifyChild before it. From here on placeholder
    // points to a disposed object and must not be used, while box belongs to the layout.
    IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(row), w, nullptr, LAYOUT_ModifyChild, placeholder,
                               CHILD_ReplaceObject, box, TAG_DONE);
    IIntuition->DoMethod(window_, WM_RETHINK);
    EXPECT_GE(reinterpret_cast<Gadget *>(box)->Width, Domain(box, w, GDOMAIN_MINIMUM).Width);
    ClickGadget(w, box);
    // The last argument also requires the event's code to be 1, the box's new checked state.
    // Without it, Has accepts any code.
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 30, 1));
    // Taken out again, it is gone from the window.
    IIntuition->SetAttrs(row, LAYOUT_RemoveChild, box, TAG_DONE);
    IIntuition->DoMethod(window_, WM_RETHINK);
    // box serves only as an address to compare here; its fields are not read after the removal.
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget) EXPECT_NE(g, reinterpret_cast<Gadget *>(box));
}

TEST_F(RivetWindowTest, AnAppWindowHasAnIconifyGadgetAndTakesDrops) {
    MsgPort *appPort = IExec->CreateMsgPort();
    ASSERT_NE(appPort, nullptr);
    // Built without OpenWith because it needs other tags, but still kept in window_ so that
    // TearDown frees it if an assertion stops the test.
    window_ = New("window.class", WA_Title, "Drops", WA_DragBar, TRUE, WA_DepthGadget, TRUE, WINDOW_IconifyGadget, TRUE,
                  WINDOW_AppWindow, TRUE, WINDOW_AppPort, appPort,
                  WINDOW_Layout, New("gadgets/layout.gadget", LAYOUT_AddChild, New("gadgets/button.gadget", GA_Text, "Drop here")));
    auto *w = reinterpret_cast<Window *>(IIntuition->DoMethod(window_, WM_OPEN));
    ASSERT_NE(w, nullptr);
    tavro::driver::Settle();
    // The iconify gadget sits in the title bar, left of the depth gadget.
    Gadget *iconify = nullptr;
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
        if (g->GadgetID == 0xFFFE) iconify = g;
    ASSERT_NE(iconify, nullptr);
    // This gadget's LeftEdge counts back from the window's right edge and is negative, so
    // ClickGadget would aim wrongly. With a window 300 wide, LeftEdge -47 and Width 24, the click
    // lands at 300 - 47 + 12 - 1 = 264. The height is the middle of the title bar.
    tavro::driver::ClickAt(w, WORD(w->Width + iconify->LeftEdge + iconify->Width / 2 - 1), WORD(w->BorderTop / 2));
    // The click is only reported. The window stays open until the program sends WM_ICONIFY, so the
    // drop below still has a target.
    EXPECT_TRUE(Has(Events(window_), WMHI_ICONIFY));
    // Registered with the desktop while open: a drop arrives at the program's app port.
    static const char *const dropped[] = {"SYS:C"};
    DesktopDriverMsg drop{};
    drop.dd_Action = DDA_DropOnWindow;
    drop.dd_Target = reinterpret_cast<APTR>(Get(window_, WINDOW_AppWindow));
    drop.dd_X = 20;
    drop.dd_Y = 30;
    drop.dd_Count = 1;
    drop.dd_Paths = dropped;
    ASSERT_NE(drop.dd_Target, nullptr);
    EXPECT_EQ(tavro::DriveDesktop(drop), LONG(DDR_OK));
    auto *am = reinterpret_cast<AppMessage *>(IExec->GetMsg(appPort));
    ASSERT_NE(am, nullptr);
    EXPECT_EQ(am->am_Type, AMTYPE_APPWINDOW);
    EXPECT_EQ(am->am_NumArgs, 1);
    // The message belongs to its sender and must go back to it once it has been read.
    IExec->ReplyMsg(&am->am_Message);
    // The order matters: the window object goes first, since it uses the port for drops, then any
    // waiting messages are answered, and only then is the port deleted.
    IIntuition->DisposeObject(window_);
    window_ = nullptr;
    while (Message *m = IExec->GetMsg(appPort)) IExec->ReplyMsg(m);
    IExec->DeleteMsgPort(appPort);
}

TEST_F(RivetWindowTest, MenusPickedInTheWindowAreReported) {
    // Opened directly and not through the fixture's Open, so this test must drop the interface and
    // close the library itself.
    Library *gadtoolsBase = IExec->OpenLibrary("gadtools.library", 0);
    ASSERT_NE(gadtoolsBase, nullptr);
    auto *gadtools = reinterpret_cast<GadToolsIFace *>(IExec->GetInterface(gadtoolsBase, "main", 1, nullptr));
    ASSERT_NE(gadtools, nullptr);
    static const NewMenu table[] = {{NM_TITLE, 0, reinterpret_cast<CONST_STRPTR>("Project"), nullptr, 0, 0, nullptr},
                                    {NM_ITEM, 0, reinterpret_cast<CONST_STRPTR>("Open..."), reinterpret_cast<CONST_STRPTR>("O"), 0, 0, nullptr},
                                    {NM_ITEM, 0, reinterpret_cast<CONST_STRPTR>("Quit"), reinterpret_cast<CONST_STRPTR>("Q"), 0, 0, nullptr},
                                    {NM_END, 0, nullptr, nullptr, 0, 0, nullptr}};
    Menu *menu = gadtools->CreateMenus(table, TAG_DONE);
    ASSERT_NE(menu, nullptr);
    Window *w = OpenWith(New("gadgets/layout.gadget", LAYOUT_AddChild, New("gadgets/button.gadget", GA_Text, "Menus")));
    ASSERT_NE(w, nullptr);
    // The visual info depends on the window's screen, so the menus can be laid out only after the
    // window is open.
    APTR visual = gadtools->GetVisualInfo(w->WScreen, TAG_DONE);
    ASSERT_TRUE(gadtools->LayoutMenus(menu, visual, TAG_DONE));
    Hook seen{};
    // Static because h_Entry is a plain function pointer: the lambda may not capture, but it can
    // reach a static. It outlives the test, so it is set to 0 again before use.
    static ULONG classes;
    classes = 0;
    seen.h_Entry = [](Hook *, APTR, APTR msg) -> ULONG {
        // The classes are single bits, so combining them records every kind of message seen,
        // whatever the order.
        classes |= static_cast<IntuiMessage *>(msg)->Class;
        return 0;
    };
    IIntuition->SetAttrs(window_, WINDOW_MenuStrip, menu, WINDOW_InputHook, &seen, TAG_DONE);
    EXPECT_EQ(w->MenuStrip, menu);
    // The second item of the first menu: menu 0, item 1.
    ASSERT_TRUE(tavro::driver::PickMenuItems(w, {UWORD(0 | 1 << 5 | 31 << 11)}));
    // A menu number packs the menu into the low 5 bits, the item from bit 5 and the sub-item from
    // bit 11, where 31 means none. Here that is 0 + 32 + 63488 = 63520, or 0xF820, combined with
    // the event kind.
    EXPECT_TRUE(Has(Events(window_), WMHI_MENUPICK | (0 | 1 << 5 | 31 << 11)));
    EXPECT_TRUE(classes & IDCMP_MENUPICK) << "the input hook sees every message";
    // The window object goes before the menu strip it shows and before the hook on this function's
    // stack. The interface is dropped before its library is closed.
    IIntuition->DisposeObject(window_);
    window_ = nullptr;
    gadtools->FreeVisualInfo(visual);
    gadtools->FreeMenus(menu);
    IExec->DropInterface(reinterpret_cast<Interface *>(gadtools));
    IExec->CloseLibrary(gadtoolsBase);
}

TEST_F(RivetWindowTest, AnUnwrappedEditorScrollsSidewaysWithItsScroller) {
    Object *editor, *across;
    // The inner width of 200 is far too narrow for the line typed below, so the editor has to
    // scroll. Height weight 0 leaves the vertical room to the editor.
    Window *w = OpenWith(New("gadgets/layout.gadget", LAYOUT_Orientation, LAYOUT_VERTICAL,
                             LAYOUT_AddChild, editor = New("gadgets/texteditor.gadget", GA_ID, 21, GA_TEXTEDITOR_WordWrap, FALSE),
                             LAYOUT_AddChild, across = New("gadgets/scroller.gadget", GA_ID, 0, SCROLLER_Orientation, SORIENT_HORIZ),
                             CHILD_WeightedHeight, 0),
                         200);
    ASSERT_NE(w, nullptr);
    IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(editor), w, nullptr, GA_TEXTEDITOR_HorizScroller, across, TAG_DONE);
    // The click makes the editor active, so the typed text goes to it.
    ClickGadget(w, editor);
    const std::string line(60, 'x');
    ASSERT_TRUE(tavro::driver::TypeText(("PATH=" + line).c_str()));
    Events(window_);
    // "PATH=" is 5 characters and the run of x is 60, so the widest line is 65. The cursor behind
    // the last character may count as one more, hence the range 65 to 66.
    EXPECT_GE(Get(across, SCROLLER_Total), 65u) << "the widest line";
    EXPECT_LE(Get(across, SCROLLER_Total), 66u) << "and the cursor past it";
    EXPECT_GT(Get(across, SCROLLER_Visible), 0u);
    EXPECT_LT(Get(across, SCROLLER_Visible), 65u);
    EXPECT_EQ(Get(across, SCROLLER_Top), Get(editor, GA_TEXTEDITOR_HorizFirst)) << "scrolled to the cursor";
    EXPECT_GT(Get(editor, GA_TEXTEDITOR_HorizFirst), 0u);
}

TEST_F(RivetWindowTest, APictureFileShowsInAnImageAndBehindTheLayout) {
    Screen *screen = Desktop();
    Object *picture = New("images/bitmap.image", BITMAP_SourceFile, "SYS:Pictures/palette.png", BITMAP_Screen, screen);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Get(picture, BITMAP_Width), 37u);
    EXPECT_EQ(Get(picture, BITMAP_Height), 23u);
    window_ = New("window.class", WA_Title, "Backdrop", WA_DragBar, TRUE, WINDOW_BackFillName, "SYS:Pictures/palette.png",
                  WINDOW_Layout, New("gadgets/layout.gadget", LAYOUT_AddImage, picture,
                                     LAYOUT_AddChild, New("gadgets/button.gadget", GA_Text, "_Install")));
    auto *w = reinterpret_cast<Window *>(IIntuition->DoMethod(window_, WM_OPEN));
    ASSERT_NE(w, nullptr);
    tavro::driver::Settle();
    // The image's pixels and the backdrop's first tile (in the window's margin) agree.
    const Image *im = static_cast<Image *>(static_cast<APTR>(picture));
    LONG inked = 0;
    // Covers the picture's full height of 23 rows but only 3 columns, because the strip of
    // backdrop left of the layout's contents is narrow. Both positions are turned into screen
    // coordinates by adding the window's own.
    for (LONG y = 0; y < 23; y++) {
        for (LONG x = 0; x < 3; x++) {
            const LONG shown = ScreenPen(screen, w->LeftEdge + im->LeftEdge + x, w->TopEdge + im->TopEdge + y);
            EXPECT_EQ(ScreenPen(screen, w->LeftEdge + w->BorderLeft + x, w->TopEdge + w->BorderTop + y), shown) << x << "," << y;
            // Counts the pixels that are not pen 0. Without it the comparison would also pass if
            // neither the image nor the backdrop had been drawn.
            inked += shown != 0;
        }
    }
    EXPECT_GT(inked, 0) << "the picture was drawn";
    // A file that is not there leaves an empty image.
    Object *none = New("images/bitmap.image", BITMAP_SourceFile, "SYS:Pictures/none.png", BITMAP_Screen, screen);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(Get(none, BITMAP_Width), 0u);
    // This image was never added to a layout, so nothing else disposes it.
    IIntuition->DisposeObject(none);
}

TEST_F(RivetWindowTest, TheZoomBoxSwitchesSizesAndTheLayoutFollows) {
    // Left, top, width and height of the other size: switching must make the window 400 wide.
    static WORD zoom[4] = {0, 20, 400, 300};
    Object *list;
    window_ = New("window.class", WA_Title, "Zoom", WA_DragBar, TRUE, WA_SizeGadget, TRUE, WA_Zoom, zoom,
                  WINDOW_Layout, New("gadgets/layout.gadget", LAYOUT_AddChild, list = New("gadgets/listbrowser.gadget")));
    auto *w = reinterpret_cast<Window *>(IIntuition->DoMethod(window_, WM_OPEN));
    ASSERT_NE(w, nullptr);
    tavro::driver::Settle();
    const LONG before = BoxOf(list).w;
    IIntuition->ZipWindow(w);
    tavro::driver::Settle();
    EXPECT_TRUE(Has(Events(window_), WMHI_NEWSIZE));
    EXPECT_EQ(w->Width, 400);
    EXPECT_GT(BoxOf(list).w, before);
    // The list must end 4 pixels before the right border, the layout's margin on that side.
    EXPECT_EQ(BoxOf(list).x + BoxOf(list).w, w->Width - w->BorderRight - 4) << "the list fills the zoomed window";
}

// A name field's hook: ':' and '/' are refused with a beep.
ULONG RefuseSeparators(Hook *, APTR work, APTR msg) {
    auto *sgw = static_cast<SGWork *>(work);
    // The message starts with its command. Returning 0 says that the command is not handled, so
    // the hook answers only key strokes.
    if (*static_cast<ULONG *>(msg) != SGH_KEY) return 0;
    // The operation is checked as well as the character, so only edits that would put a separator
    // into the text are refused.
    if ((sgw->EditOp == EO_INSERTCHAR || sgw->EditOp == EO_REPLACECHAR) && (sgw->Code == ':' || sgw->Code == '/')) {
        // Without SGA_USE the edited work buffer is not taken over, so the field keeps its former
        // text; the other action bits stay as they were.
        sgw->Actions = (sgw->Actions & ~ULONG(SGA_USE)) | SGA_BEEP;
    }
    return 1;
}

TEST_F(RivetWindowTest, AStringFieldKeepsItsLimitAndCallsItsEditHook) {
    Hook hook{};
    hook.h_Entry = RefuseSeparators;
    Object *name;
    Window *w = OpenWith(New("gadgets/layout.gadget", LAYOUT_AddChild,
                             name = New("gadgets/string.gadget", GA_ID, 5, GA_RelVerify, TRUE, STRINGA_MaxChars, 6,
                                        STRINGA_EditHook, &hook)));
    ASSERT_NE(w, nullptr);
    // The counter runs on over the whole program, so only the difference from this value belongs
    // to the test.
    const ULONG beeps = tavro::DisplayBeepCount();
    ClickGadget(w, name);
    // Traced: a, b, c, d and e are taken, while ':' and '/' are refused by the hook. The limit of
    // 6 includes the closing zero, so the field is full at five and f, g and h beep as well. The
    // newline ends the input and causes the gadget-up event.
    ASSERT_TRUE(tavro::driver::TypeText("ab:c/defgh\n"));
    EXPECT_TRUE(Has(Events(window_), WMHI_GADGETUP | 5));
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(name, STRINGA_TextVal)), "abcde") << "five characters and the end";
    EXPECT_EQ(tavro::DisplayBeepCount() - beeps, 5u) << "two refused, three past the limit";
}

// A program's own editor class: one method of its own, the rest the editor's.
constexpr ULONG kCountLines = 0x80EE0001;
// The subclass's own part of each object, reached through INST_DATA; MakeClass below is given its
// size.
struct CounterData {
    ULONG calls;
};
// The hook is the first member of IClass, so its address is also the class's. kCountLines is
// answered here by having the editor export its text and counting that.
ULONG CounterDispatcher(Hook *h, APTR o, APTR m) {
    auto *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    // Everything else goes on unchanged, creation and disposal included. Instance data is touched
    // only after this line, because during creation o is not yet an object of this class.
    if (msg->MethodID != kCountLines) return IIntuition->DoSuperMethodA(cl, static_cast<Object *>(o), msg);
    static_cast<CounterData *>(INST_DATA(cl, o))->calls++;
    char *text = reinterpret_cast<char *>(IIntuition->DoSuperMethod(cl, static_cast<Object *>(o), GM_TEXTEDITOR_ExportText));
    // Counts line breaks plus one: "ONE=1\nTWO=2" has one break and gives 2, an empty text gives
    // 1, and no text at all gives 0. The exported copy belongs to the caller and is freed after
    // the count.
    ULONG lines = text ? 1 : 0;
    for (const char *p = text; p && *p; p++) lines += *p == '\n';
    if (text) IExec->FreeVec(text);
    return lines;
}

TEST_F(RivetWindowTest, ATextEditorSubclassReceivesTheMethodItAdds) {
    IClass *editorClass = ClassOf("gadgets/texteditor.gadget", 50);
    ASSERT_NE(editorClass, nullptr);
    // Without a name the class is private and can be used only through this pointer. The parent is
    // given as a class pointer, not by name.
    IClass *mine = IIntuition->MakeClass(nullptr, nullptr, editorClass, sizeof(CounterData), 0);
    ASSERT_NE(mine, nullptr);
    // Must be set before the first object is made, since creation already runs through the
    // dispatcher.
    mine->cl_Dispatcher.h_Entry = CounterDispatcher;
    Object *editor = static_cast<Object *>(IIntuition->NewObject(mine, nullptr, GA_ID, 21, GA_TEXTEDITOR_Contents,
                                                                 "ONE=1\nTWO=2", TAG_DONE));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(IIntuition->DoMethod(editor, kCountLines), 2u);
    EXPECT_EQ(static_cast<CounterData *>(INST_DATA(mine, editor))->calls, 1u);

    // The editor's own commands through the subclass: the cursor's line taken and erased.
    IIntuition->SetAttrs(editor, GA_TEXTEDITOR_CursorY, 1, TAG_DONE);
    IIntuition->DoMethod(editor, GM_TEXTEDITOR_MarkText, nullptr, 0, 1, 512, 1);
    char *line = reinterpret_cast<char *>(IIntuition->DoMethod(editor, GM_TEXTEDITOR_Command, nullptr, "GETLINE"));
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, "TWO=2");
    IExec->FreeVec(line);
    EXPECT_EQ(IIntuition->DoMethod(editor, GM_TEXTEDITOR_Command, nullptr, "ERASE"), 1u);
    // After the erase the text is "ONE=1\n" with the cursor on the empty second line, so the new
    // text lands there.
    IIntuition->DoMethod(editor, GM_TEXTEDITOR_InsertText, nullptr, "(TWO=2)", GV_TEXTEDITOR_InsertText_Cursor);
    char *text = reinterpret_cast<char *>(IIntuition->DoMethod(editor, GM_TEXTEDITOR_ExportText));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "ONE=1\n(TWO=2)");
    IExec->FreeVec(text);
    // Wrapped at ten characters, a long line takes rows of whole words; unwrapped, one.
    IIntuition->SetAttrs(editor, GA_TEXTEDITOR_WrapBorder, 10, GA_TEXTEDITOR_Contents, "PUBSCREEN=Work DONOTWAIT", TAG_DONE);
    // "PUBSCREEN=" alone fills the ten characters. "Work " takes 5, and the 9 of "DONOTWAIT" no
    // longer fit behind it, so they start a third row.
    EXPECT_EQ(Get(editor, GA_TEXTEDITOR_Prop_Entries), 3u) << "\"PUBSCREEN=\", \"Work \", \"DONOTWAIT\"";
    IIntuition->SetAttrs(editor, GA_TEXTEDITOR_WordWrap, FALSE, TAG_DONE);
    EXPECT_EQ(Get(editor, GA_TEXTEDITOR_Prop_Entries), 1u);
    IIntuition->DoMethod(editor, GM_TEXTEDITOR_ClearText, nullptr);
    // A cleared editor still exports an empty text and not null, so it counts as one line.
    EXPECT_EQ(IIntuition->DoMethod(editor, kCountLines), 1u);
    IIntuition->DisposeObject(editor);
    // A class can be freed only when no objects of it are left, so the editor is disposed first.
    EXPECT_TRUE(IIntuition->FreeClass(mine));
}

} // namespace
