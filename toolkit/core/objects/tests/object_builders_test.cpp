// KEL_MakeObjectA: what each builder gives, the shortcut rules, menu strips from the
// platform's menu tables, and applications and windows that build their menu strips so.
// Image and the gadget classes are still stand-ins that keep none of their own
// attributes, so what is checked of those objects is what Area.kel keeps.
#include "../../tests/window_fixture.h"
#include <libraries/gadtools.h>
#include <devices/rawkeycodes.h>
#include <tavro/host.h>
#include <string>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

// Builds objects through KEL_MakeObjectA and checks them by reading their Area data, by asking for
// attributes and by counting the live objects of a class. Simple builders come first, then menu
// tables that become trees, including builds that run out of memory. The same kind of table is
// then given to applications and windows, where a pick has to reach the application's input queue.
// A parent owns its children, so disposing of a strip is expected to take its menus and items
// along, and the live counts rely on that. The final test compares pixels on two screens.
constexpr ULONG kAny = 0xfffffff0; // not checked
// The value -1 as an attribute or parameter. In these tests it is the title of a separator, a
// shortcut to be taken from the title, and a cycle label or window menu that is not wanted.
constexpr ULONG kMinusOne = 0xffffffff;

class ObjectBuildersTest : public WindowTest {
protected:
    // Pads the list with zeros to 16 entries, so a builder that reads more parameters than a test
    // names finds 0 there. The array lives only as long as this call.
    Object *Make(LONG type, std::vector<ULONG> params) {
        params.resize(16, 0);
        return kel_->KEL_MakeObjectA(type, params.data());
    }
    // Built-in classes carry no name of their own: the registry's answer for the name.
    bool IsOf(Object *o, const char *className) { return KEL_OBJCLASS(o) == kel_->KEL_GetClass(className); }
    // Children are counted from 0.
    static Object *Child(Object *o, LONG n) {
        return reinterpret_cast<Object *>(Do(o, {KELM_Family_GetChild, ULONG(n), 0}));
    }
    // Use this only for attributes that hold a real string pointer. A separator's title is -1,
    // which a string comparison would try to read, so such values are compared as numbers through
    // Get.
    static const char *Title(Object *o, ULONG attr) { return reinterpret_cast<const char *>(Get(o, attr)); }
    // The names asked for are those of built-in classes, for which KEL_GetClass opens no library
    // that would have to be freed again.
    ULONG Live(const char *className) { return kel_->KEL_GetClass(className)->cl_ObjectCount; }
};

TEST_F(ObjectBuildersTest, UnknownTypesGiveNothing) {
    for (LONG type : {0L, 17L, -1L, 100L}) EXPECT_EQ(Make(type, {Addr("_Save")}), nullptr) << type;
    // A known type without a parameter array gives nothing either.
    EXPECT_EQ(kel_->KEL_MakeObjectA(KELO_Button, nullptr), nullptr);
    EXPECT_EQ(kel_->KEL_MakeObject(17, Addr("_Save"), TAG_DONE), nullptr);
}

// The Area side of each builder's tag list, and the control key of the shortcut rule.
TEST_F(ObjectBuildersTest, EachBuilderGivesItsLookAndKey) {
    static const char *entries[] = {"One", "Two", nullptr};
    const ULONG e = Addr(entries);
    // One row gives the parameters and the Area values expected from them. The key comes from the
    // letter after the underscore, in lower case: "Sa_Ve" gives 'v', "Save" gives 0. A label keeps
    // 0 even when a key is passed, as it only marks the letter. For spaces, 0 means weight 100
    // with no fixed size, 4 means weight 100 with a fixed size of 4, and -2 means weight 2 with no
    // fixed size.
    struct Case {
        const char *what;
        LONG type;
        std::vector<ULONG> params;
        const char *cls;
        ULONG key, frame, font, background, inputMode, frameTitle;
        LONG horizWeight, vertWeight;
        ULONG fixWidth, fixHeight;
    } cases[] = {
        {"label", KELO_Label, {Addr("_Name"), 'n'}, "Text.kel", 0, 0, 0, kAny, 0, 0, 0, 0, 0, 0},
        {"label, tiny in a button frame", KELO_Label, {Addr("Name"), 0x2000 | 0x800 | 0x100 | 'a'}, "Text.kel", 0, 1,
         ULONG(-3), kAny, 0, 0, 0, 0, 0, 0},
        {"label in a string frame", KELO_Label, {Addr("Name"), 0x200}, "Text.kel", 0, 4, 0, kAny, 0, 0, 0, 0, 0, 0},
        {"button", KELO_Button, {Addr("_Save")}, "Text.kel", 's', 1, ULONG(-7), 2, 1, 0, 100, 100, 0, 0},
        {"button, upper-case key", KELO_Button, {Addr("Sa_Ve")}, "Text.kel", 'v', 1, ULONG(-7), 2, 1, 0, 100, 100, 0, 0},
        {"button without a key", KELO_Button, {Addr("Save")}, "Text.kel", 0, 1, ULONG(-7), 2, 1, 0, 100, 100, 0, 0},
        {"check mark", KELO_Checkmark, {Addr("_Bold")}, "Image.kel", 'b', 2, 0, 2, 3, 0, 100, 100, 0, 0},
        {"check mark without a label", KELO_Checkmark, {0}, "Image.kel", 0, 2, 0, 2, 3, 0, 100, 100, 0, 0},
        {"cycle", KELO_Cycle, {Addr("_Mode"), e}, "Cycle.kel", 'm', 1, ULONG(-7), kAny, 0, 0, 100, 100, 0, 0},
        {"plain cycle", KELO_Cycle, {kMinusOne, e}, "Cycle.kel", 0, 0, 0, kAny, 0, 0, 100, 100, 0, 0},
        {"radio", KELO_Radio, {Addr("_Size"), e}, "Radio.kel", 's', 9, 0, kAny, 0, kAny, 100, 100, 0, 0},
        {"radio without a label", KELO_Radio, {0, e}, "Radio.kel", 0, 0, 0, kAny, 0, 0, 100, 100, 0, 0},
        {"slider", KELO_Slider, {Addr("_Volume"), 0, 64}, "Slider.kel", 'v', 12, ULONG(-8), kAny, 0, 0, 100, 100, 0, 0},
        {"string", KELO_String, {Addr("Na_me"), 80}, "String.kel", 'm', 4, 0, kAny, 0, 0, 100, 100, 0, 0},
        {"pop-up button", KELO_PopButton, {Addr("6")}, "Image.kel", 0, 2, 0, 128, 1, 0, 100, 100, 0, 0},
        {"stretching horizontal space", KELO_HSpace, {0}, "Rectangle.kel", 0, 0, 0, kAny, 0, 0, 100, 0, 0, 0},
        {"4-pixel horizontal space", KELO_HSpace, {4}, "Rectangle.kel", 0, 0, 0, kAny, 0, 0, 100, 0, 4, 0},
        {"horizontal space of weight 2", KELO_HSpace, {ULONG(-2)}, "Rectangle.kel", 0, 0, 0, kAny, 0, 0, 2, 0, 0, 0},
        {"stretching vertical space", KELO_VSpace, {0}, "Rectangle.kel", 0, 0, 0, kAny, 0, 0, 0, 100, 0, 0},
        {"4-pixel vertical space", KELO_VSpace, {4}, "Rectangle.kel", 0, 0, 0, kAny, 0, 0, 0, 100, 0, 4},
        {"vertical space of weight 2", KELO_VSpace, {ULONG(-2)}, "Rectangle.kel", 0, 0, 0, kAny, 0, 0, 0, 2, 0, 0},
        {"horizontal bar", KELO_HBar, {2}, "Rectangle.kel", 0, 0, 0, kAny, 0, 0, 100, 100, 0, 2},
        {"vertical bar", KELO_VBar, {3}, "Rectangle.kel", 0, 0, 0, kAny, 0, 0, 100, 100, 3, 0},
        {"bar title", KELO_BarTitle, {Addr("Options")}, "Rectangle.kel", 0, 0, 0, kAny, 0, 0, 100, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Object *o = Make(c.type, c.params);
        // The assertion ends the whole test, since the checks below read the object's data.
        ASSERT_NE(o, nullptr) << c.what;
        EXPECT_TRUE(IsOf(o, c.cls)) << c.what;
        const KEL_AreaData *a = KEL_AREADATA(o);
        EXPECT_EQ(Get(o, KELA_Area_ControlChar), c.key) << c.what;
        EXPECT_EQ(a->mad_Frame, c.frame) << c.what;
        EXPECT_EQ(a->mad_FontSetting, c.font) << c.what;
        // Rows with kAny here leave the background open.
        if (c.background != kAny) {
            EXPECT_EQ(a->mad_BackgroundSpec, c.background) << c.what;
        }
        EXPECT_EQ(LONG(a->mad_InputMode), LONG(c.inputMode)) << c.what;
        // In this column kAny has another meaning: the frame title must be the very pointer passed
        // as the first parameter. That is the labelled radio, whose label becomes the title of its
        // frame.
        EXPECT_EQ(a->mad_FrameTitle, c.frameTitle == kAny ? c.params[0] : c.frameTitle) << c.what;
        EXPECT_EQ(a->mad_HorizWeight, c.horizWeight) << c.what;
        EXPECT_EQ(a->mad_VertWeight, c.vertWeight) << c.what;
        EXPECT_EQ(a->mad_WidthValue, c.fixWidth) << c.what;
        EXPECT_EQ(a->mad_HeightValue, c.fixHeight) << c.what;
        // Labels add no horizontal padding of their own, so the text can use the full width of the
        // box.
        if (c.type == KELO_Label) {
            EXPECT_EQ(a->mad_InnerLeft + a->mad_InnerRight, 0) << c.what;
        }
        Dispose(o);
    }
    // The numeric pop-up button is a plug-in class; without it there is nothing.
    EXPECT_EQ(Make(KELO_Dialvalue, {Addr("_Level"), 0, 10, Addr("%ld")}), nullptr);
}

// What the Text and Rectangle classes keep of a builder's tags.
TEST_F(ObjectBuildersTest, TextsAndBarsKeepTheirOwnAttributes) {
    Object *button = Make(KELO_Button, {Addr("_Save")});
    // The underscore is dropped, and just the letter after it stands between the sequences that
    // turn underlining on and off.
    EXPECT_STREQ(Title(button, KELA_Text_Contents), "\x1buS\x1bUave") << "the marker gives way to the underline";
    // The literal is in two parts because 'c' is a hexadecimal digit and would otherwise be taken
    // into the escape.
    EXPECT_STREQ(Title(button, KELA_Text_PreParse), "\x1b" "c");
    Dispose(button);
    Object *hbar = Make(KELO_HBar, {2});
    EXPECT_EQ(Get(hbar, KELA_Rectangle_HorizBar), 1u);
    EXPECT_EQ(Get(hbar, KELA_Rectangle_VertBar), 0u);
    Dispose(hbar);
    Object *vbar = Make(KELO_VBar, {3});
    EXPECT_EQ(Get(vbar, KELA_Rectangle_VertBar), 1u);
    Dispose(vbar);
    Object *titled = Make(KELO_BarTitle, {Addr("Options")});
    // A titled bar is still a horizontal bar, with the title as an addition.
    EXPECT_EQ(Get(titled, KELA_Rectangle_HorizBar), 1u);
    EXPECT_STREQ(Title(titled, KELA_Rectangle_BarTitle), "Options");
    Dispose(titled);
}

// The menu-table flags of an item: disabled 0x10, command string 0x4, check mark 0x1,
// checked 0x100, toggle 0x8; bit 30 asks for private copies of the texts.
TEST_F(ObjectBuildersTest, MenuItemsTakeTheMenuTableFlags) {
    // The enabled column runs against its flag: an item is enabled unless NM_ITEMDISABLED is set.
    // The other columns are 1 exactly when their flag is present, so CHECKIT with CHECKED gives 1,
    // 0, 1, 1, 0.
    struct Case {
        ULONG flags;
        ULONG enabled, commandString, checkit, checked, toggle;
    } cases[] = {
        {0, 1, 0, 0, 0, 0},
        {NM_ITEMDISABLED, 0, 0, 0, 0, 0},
        {NM_COMMANDSTRING, 1, 1, 0, 0, 0},
        {CHECKIT | CHECKED, 1, 0, 1, 1, 0},
        {CHECKIT | MENUTOGGLE, 1, 0, 1, 0, 1},
    };
    for (const Case &c : cases) {
        // The parameters are title, shortcut, flags and user data, in that order.
        Object *item = Make(KELO_Menuitem, {Addr("Open"), Addr("O"), c.flags, 42});
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(IsOf(item, "Menuitem.kel"));
        EXPECT_STREQ(Title(item, KELA_Menuitem_Title), "Open");
        EXPECT_STREQ(Title(item, KELA_Menuitem_Shortcut), "O");
        EXPECT_EQ(Get(item, KELA_Notify_UserData), 42u);
        // Both arrays must keep the same order, because the failure message names an attribute
        // only by its position.
        const ULONG got[] = {Get(item, KELA_Menuitem_Enabled), Get(item, KELA_Menuitem_CommandString),
                             Get(item, KELA_Menuitem_Checkit), Get(item, KELA_Menuitem_Checked),
                             Get(item, KELA_Menuitem_Toggle)};
        const ULONG want[] = {c.enabled, c.commandString, c.checkit, c.checked, c.toggle};
        for (int k = 0; k < 5; k++) EXPECT_EQ(got[k], want[k]) << "flags " << std::hex << c.flags << " attribute " << k;
        Dispose(item);
    }
    char title[] = "Copy";
    Object *copying = Make(KELO_Menuitem, {Addr(title), 0, 1UL << 30, 0});
    // The same text at another address shows that the item holds its own copy and does not depend
    // on the local array.
    EXPECT_NE(Get(copying, KELA_Menuitem_Title), Addr(title));
    EXPECT_STREQ(Title(copying, KELA_Menuitem_Title), "Copy");
    Dispose(copying);
}

// Makes one row of a menu table; the 0 after the type fills the structure's padding byte. The
// label need not be a string, as NM_BARLABEL is a marker value passed in its place.
NewMenu Entry(UBYTE type, const char *label, const char *key = nullptr, UWORD flags = 0, LONG exclude = 0,
              ULONG udata = 0) {
    return NewMenu{type, 0, label, key, flags, exclude, reinterpret_cast<APTR>(udata)};
}

TEST_F(ObjectBuildersTest, AMenuTableBecomesAStripTree) {
    // The table is flat and the type of a row alone gives its depth. An item goes below the latest
    // title and a sub-item below the latest item. So there are two menus; Project has three items,
    // and Recent is not among them because it hangs below Open.
    const NewMenu table[] = {
        Entry(NM_TITLE, "Project", nullptr, 0, 0, 1),
        Entry(NM_ITEM, "Open", "O", 0, 0x2, 2),
        Entry(NM_SUB, "Recent", nullptr, CHECKIT | CHECKED, 0, 3),
        Entry(NM_ITEM, reinterpret_cast<const char *>(NM_BARLABEL)),
        Entry(NM_ITEM, "Quit", "Ctrl Q", NM_ITEMDISABLED | NM_COMMANDSTRING, 0, 4),
        Entry(NM_TITLE, "Edit", "E", NM_MENUDISABLED, 0, 5),
        Entry(NM_ITEM, "Wrap", nullptr, CHECKIT | MENUTOGGLE, 0, 6),
        Entry(NM_END, nullptr),
    };
    Object *strip = Make(KELO_MenustripNM, {Addr(table), 0});
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(IsOf(strip, "Menustrip.kel"));
    EXPECT_EQ(Get(strip, KELA_Family_ChildCount), 2u);
    Object *project = Child(strip, 0), *edit = Child(strip, 1);
    EXPECT_STREQ(Title(project, KELA_Menu_Title), "Project");
    EXPECT_EQ(Get(project, KELA_Notify_UserData), 1u);
    EXPECT_EQ(Get(project, KELA_Menu_Enabled), 1u);
    EXPECT_EQ(Get(edit, KELA_Menu_Enabled), 0u);
    EXPECT_STREQ(Title(edit, KELA_Menuitem_Shortcut), "E");
    ASSERT_EQ(Get(project, KELA_Family_ChildCount), 3u);
    Object *open = Child(project, 0), *bar = Child(project, 1), *quit = Child(project, 2);
    EXPECT_STREQ(Title(open, KELA_Menuitem_Title), "Open");
    EXPECT_STREQ(Title(open, KELA_Menuitem_Shortcut), "O");
    // The exclude mask of the row arrives unchanged.
    EXPECT_EQ(Get(open, KELA_Menuitem_Exclude), 2u);
    ASSERT_EQ(Get(open, KELA_Family_ChildCount), 1u);
    Object *recent = Child(open, 0);
    EXPECT_EQ(Get(recent, KELA_Notify_UserData), 3u);
    EXPECT_EQ(Get(recent, KELA_Menuitem_Checked), 1u);
    EXPECT_EQ(Get(bar, KELA_Menuitem_Title), kMinusOne) << "the bar label makes a separator";
    EXPECT_EQ(Get(quit, KELA_Menuitem_Enabled), 0u);
    EXPECT_EQ(Get(quit, KELA_Menuitem_CommandString), 1u);
    Object *wrap = Child(edit, 0);
    EXPECT_EQ(Get(wrap, KELA_Menuitem_Toggle), 1u);
    // With builder flags of 0, a row without a key gives an item without a shortcut. The keyed
    // table further down shows the other case.
    EXPECT_EQ(Get(wrap, KELA_Menuitem_Shortcut), 0u);
    // The tree answers its user data, and its keys.
    EXPECT_EQ(Do(strip, {KELM_Notify_FindUData, 3}), Addr(recent));
    // The search starts at the strip and finds the item two levels down.
    EXPECT_EQ(Do(strip, {KELM_Menu_FindShortcut, Addr("O")}), Addr(open));
    Dispose(strip);

    // Builder flag bit 0: an entry without a key passes -1, the key its title carries.
    static const char quitTitle[] = "Q\0Quit";
    // The null inside the title splits it into the key "Q" and the visible text "Quit". The item's
    // row has no key of its own, so the search for "Q" can only succeed by looking into the title.
    const NewMenu keyed[] = {Entry(NM_TITLE, "File"), Entry(NM_ITEM, quitTitle), Entry(NM_END, nullptr)};
    strip = Make(KELO_MenustripNM, {Addr(keyed), 1});
    ASSERT_NE(strip, nullptr);
    // Title rows follow the same rule, even though "File" carries no key.
    EXPECT_EQ(Get(Child(strip, 0), KELA_Menuitem_Shortcut), kMinusOne);
    EXPECT_EQ(Do(strip, {KELM_Menu_FindShortcut, Addr("Q")}), Addr(Child(Child(strip, 0), 0)));
    Dispose(strip);
}

TEST_F(ObjectBuildersTest, MenuTablesWithoutTitlesOrEntries) {
    // A table that ends at once gives no strip at all, and neither does a null table.
    const NewMenu empty[] = {Entry(NM_END, nullptr)};
    EXPECT_EQ(Make(KELO_MenustripNM, {Addr(empty), 0}), nullptr);
    EXPECT_EQ(Make(KELO_MenustripNM, {0, 0}), nullptr);
    // Without a title the last item comes back with its sub-items; earlier items go.
    const NewMenu items[] = {Entry(NM_ITEM, "First"), Entry(NM_SUB, "Lost"), Entry(NM_ITEM, "Last"),
                             Entry(NM_SUB, "Kept"), Entry(NM_END, nullptr)};
    Object *item = Make(KELO_MenustripNM, {Addr(items), 0});
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(IsOf(item, "Menuitem.kel"));
    EXPECT_STREQ(Title(item, KELA_Menuitem_Title), "Last");
    ASSERT_EQ(Get(item, KELA_Family_ChildCount), 1u);
    EXPECT_STREQ(Title(Child(item, 0), KELA_Menuitem_Title), "Kept");
    // The two are Last and Kept; with First and Lost still alive the count would be 4.
    EXPECT_EQ(Live("Menuitem.kel"), 2u) << "the items that belong nowhere are not kept";
    Dispose(item);
    // Entries before the first title, or a sub-item before any item, belong nowhere.
    const NewMenu early[] = {Entry(NM_ITEM, "Early"), Entry(NM_TITLE, "File"), Entry(NM_SUB, "Orphan"),
                             Entry(NM_ITEM, "Open"), Entry(NM_END, nullptr)};
    Object *strip = Make(KELO_MenustripNM, {Addr(early), 0});
    ASSERT_NE(strip, nullptr);
    // Only Open is left below File. Early came before the title, and Orphan came before the title
    // had an item to hang from.
    EXPECT_EQ(Get(Child(strip, 0), KELA_Family_ChildCount), 1u);
    // This count also needs the item tree from the table above to be completely gone.
    EXPECT_EQ(Live("Menuitem.kel"), 1u);
    Dispose(strip);
}

// Running out of memory part way through the build leaves nothing behind. Objects come
// from the library's shared pool: it is filled up to its last puddle, then room for the
// first few objects is given back, so that a later object needs a puddle that is refused.
TEST_F(ObjectBuildersTest, AFailedBuildDisposesWhatItMade) {
    // A full build makes seven objects: the strip, two menus, three items and one sub-item. The
    // loose table makes three, so it has fewer points at which it can fail.
    const NewMenu table[] = {Entry(NM_TITLE, "File"), Entry(NM_ITEM, "Open"), Entry(NM_SUB, "Recent"),
                             Entry(NM_ITEM, "Save"), Entry(NM_TITLE, "Edit"), Entry(NM_ITEM, "Cut"),
                             Entry(NM_END, nullptr)};
    const NewMenu loose[] = {Entry(NM_ITEM, "Open"), Entry(NM_SUB, "Recent"), Entry(NM_SUB, "Older"),
                             Entry(NM_END, nullptr)};
    // The size of one filler block. It is a unit for filling the pool and giving room back, not
    // the size of an object.
    constexpr ULONG kBlock = 64;
    for (const NewMenu *t : {table, loose}) {
        int failures = 0, successes = 0;
        // Each round gives back one filler block more than the round before, which moves the point
        // of failure further into the build.
        for (size_t room = 0; room < 32; room++) {
            std::vector<APTR> blocks;
            // From here the pool gets no new puddle, so the loop below succeeds only while the
            // puddles it already has contain a free block, and ends when they are full.
            tavro::FailAllocationAfter(0);
            while (APTR b = kel_->KELP_AllocMem(kBlock)) blocks.push_back(b);
            // Allocation works normally again while the test does its own bookkeeping.
            tavro::FailAllocationAfter(-1);
            // Keeps the index below from wrapping under zero.
            ASSERT_GT(blocks.size(), room);
            // Frees the newest blocks first. With 100 blocks and room for 3, entries 99, 98 and 97
            // go back to the pool.
            for (size_t k = 0; k < room; k++) kel_->KELP_FreeMem(blocks[blocks.size() - 1 - k], kBlock);
            // Drops the freed entries from the list, so that the clean-up at the end of the round
            // does not free them a second time.
            blocks.resize(blocks.size() - room);
            // The build has just the room given back to it; an object that does not fit there
            // needs a puddle and is refused.
            tavro::FailAllocationAfter(0);
            Object *made = Make(KELO_MenustripNM, {Addr(t), 0});
            // Lifted before anything is checked or disposed of, whether the build succeeded or
            // not.
            tavro::FailAllocationAfter(-1);
            if (made) {
                successes++;
                Dispose(made);
            } else {
                failures++;
                // Wherever the build stopped, no object of the three classes may be left,
                // including items not yet attached to a menu.
                for (const char *cls : {"Menustrip.kel", "Menu.kel", "Menuitem.kel"})
                    EXPECT_EQ(Live(cls), 0u) << cls << " left after failing with room for " << room << " blocks";
            }
            // Empties the pool of filler, so that the next round starts from the same state.
            for (APTR b : blocks) kel_->KELP_FreeMem(b, kBlock);
        }
        // Several rounds have to fail for the early exits to be covered, more of them for the
        // larger table. The success required below shows that 32 rounds reach far enough for a
        // complete build.
        EXPECT_GE(failures, t == table ? 4 : 2) << "failing at several points of the build";
        EXPECT_GT(successes, 0);
    }
}

// ---- applications and windows with menu tables ----

const NewMenu kAppMenu[] = {
    NewMenu{NM_TITLE, 0, "Project", nullptr, 0, 0, nullptr},
    NewMenu{NM_ITEM, 0, "About", "A", 0, 0, reinterpret_cast<APTR>(11)},
    NewMenu{NM_ITEM, 0, "Quit", "Q", 0, 0, reinterpret_cast<APTR>(12)},
    NewMenu{NM_END, 0, nullptr, nullptr, 0, 0, nullptr},
};

TEST_F(ObjectBuildersTest, AnApplicationBuildsItsMenuStripFromATable) {
    // Only the table is passed; the application makes the strip itself and offers it through the
    // Menustrip attribute.
    Object *app = App({{KELA_Application_Base, Addr("MENUAPP")}, {KELA_Application_Menu, Addr(kAppMenu)}});
    ASSERT_NE(app, nullptr);
    auto *strip = reinterpret_cast<Object *>(Get(app, KELA_Application_Menustrip));
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(IsOf(strip, "Menustrip.kel"));
    // The attribute answers with the caller's own table pointer, not with a copy.
    EXPECT_EQ(Get(app, KELA_Application_Menu), Addr(kAppMenu));
    EXPECT_EQ(Get(strip, KELA_Notify_ApplicationObject), Addr(app)) << "the strip is set up in the application";
    // Menu items are found from the application by their user data, 12 being that of Quit.
    auto *quit = reinterpret_cast<Object *>(Do(app, {KELM_Notify_FindUData, 12}));
    ASSERT_NE(quit, nullptr);
    EXPECT_STREQ(Title(quit, KELA_Menuitem_Title), "Quit");
    // A pick without a window changes only the item; with one the program hears of it.
    Do(strip, {KELM_Menustrip_TriggerFlymenu, Addr(quit), 0, 0});
    EXPECT_EQ(Do(app, {KELM_Application_NewInput, 0}), 0u);
    Drop(app);

    // Of the two strip tags the later one wins; the other is not kept.
    Object *given = New("Menustrip.kel");
    app = App({{KELA_Application_Menustrip, Addr(given)}, {KELA_Application_Menu, Addr(kAppMenu)}});
    EXPECT_NE(Get(app, KELA_Application_Menustrip), Addr(given));
    // Just the strip built from the table is alive, so the application has disposed of the one it
    // was given.
    EXPECT_EQ(Live("Menustrip.kel"), 1u);
    Drop(app);
    // The earlier strip no longer exists, so the reverse order needs a new one.
    given = New("Menustrip.kel");
    app = App({{KELA_Application_Menu, Addr(kAppMenu)}, {KELA_Application_Menustrip, Addr(given)}});
    EXPECT_EQ(Get(app, KELA_Application_Menustrip), Addr(given));
    // No item may remain from the table, because the strip passed later takes its place and is
    // empty.
    EXPECT_EQ(Live("Menuitem.kel"), 0u);
    Drop(app);
}

TEST_F(ObjectBuildersTest, AWindowBuildsItsMenuStripAndTakesItsKeys) {
    Object *area = Area();
    Object *win = Win(area, {{KELA_Window_NewMenu, Addr(kAppMenu)}});
    ASSERT_NE(win, nullptr);
    // A search from the window reaches into its menu strip.
    auto *quit = reinterpret_cast<Object *>(Do(win, {KELM_Notify_FindUData, 12}));
    ASSERT_NE(quit, nullptr);
    // The strip belongs to the window, yet its items know the application the window is in.
    EXPECT_EQ(Get(quit, KELA_Notify_ApplicationObject), Addr(app_));
    ASSERT_TRUE(Open(win));
    // The right command key with Q matches the shortcut "Q" of the table. The item's user data,
    // 12, becomes both the menu action and the return ID.
    Key(win, RAWKEY_Q, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(Get(app_, KELA_Application_MenuAction), 12u);
    EXPECT_EQ(Get(app_, KELA_Application_MenuWindow), Addr(win));
    // Reading the input takes the ID out of the queue. If it stayed there, the zeros expected
    // below could not be told from an old pick.
    EXPECT_EQ(Do(app_, {KELM_Application_NewInput, 0}), 12u) << "the pick's return ID";
    // A disabled menu, or a disabled strip, lets the key pass.
    Object *project = KEL_NOTIFYDATA(quit)->nd_Parent;
    Object *strip = KEL_NOTIFYDATA(project)->nd_Parent;
    ASSERT_TRUE(IsOf(project, "Menu.kel"));
    ASSERT_TRUE(IsOf(strip, "Menustrip.kel"));
    // One level is disabled at a time and enabled again before the next, so each pass shows that
    // this level alone stops the key.
    for (auto [object, attr] : {std::pair{project, KELA_Menu_Enabled}, std::pair{strip, KELA_Menustrip_Enabled}}) {
        Set(object, {{attr, FALSE}});
        Key(win, RAWKEY_Q, IEQUALIFIER_RCOMMAND);
        EXPECT_EQ(Do(app_, {KELM_Application_NewInput, 0}), 0u) << "no pick through a disabled " << std::hex << attr;
        Set(object, {{attr, TRUE}});
    }
    // Shows that the zeros above came from the disabled levels and not from a shortcut that had
    // stopped working.
    Key(win, RAWKEY_Q, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(Do(app_, {KELM_Application_NewInput, 0}), 12u) << "enabled again";
    Set(win, {{KELA_Window_Open, FALSE}});
    // No strip for -1 or with menus turned off.
    for (std::vector<TagItem> tags : {std::vector<TagItem>{{KELA_Window_NewMenu, kMinusOne}},
                                      std::vector<TagItem>{{KELA_Window_NewMenu, Addr(kAppMenu)}, {KELA_Window_NoMenus, TRUE}}}) {
        // The second case passes a real table, so the missing item there is due to
        // KELA_Window_NoMenus alone.
        Object *other = Win(Area(), tags);
        EXPECT_EQ(Do(other, {KELM_Notify_FindUData, 12}), 0u);
    }
    // The one strip is that of the first window, so neither of the other two has made one.
    EXPECT_EQ(Live("Menustrip.kel"), 1u);
}

} // namespace
namespace {

// A label whose shortcut letter is underlined, right-aligned in a column wider than itself,
// shows all of its letters where the same label without a shortcut shows them: the rows
// above the underline are the same pixels, on an 8-bit and on a 24-bit screen.
TEST_F(ObjectBuildersTest, AnUnderlinedLabelKeepsItsLastLetter) {
    SetConfig(30, Addr("sans/13")); // a font whose letters end short of their advance
    Screen *deep = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 480, SA_Depth, 24, TAG_END);
    ASSERT_NE(deep, nullptr);
    for (Screen *screen : {screen_, deep}) {
        SCOPED_TRACE(screen->RastPort.BitMap->Depth);
        // The last two rows have the same text, one with a key and one without, and the second of
        // them is the reference for the comparison.
        struct Row {
            const char *text;
            ULONG key;
        } rows[] = {{"Name", 'n'}, {"Kind", 'k'}, {"Kind", 0}};
        // With two columns the children are taken in pairs, so each label must be followed
        // directly by its rectangle.
        std::vector<TagItem> tags = {{KELA_Group_Columns, 2}};
        std::vector<Object *> labels;
        for (const Row &r : rows) {
            labels.push_back(Make(KELO_Label, {Addr(r.text), r.key}));
            tags.push_back({KELA_Group_Child, Addr(labels.back())});
            tags.push_back({KELA_Group_Child, Addr(New("Rectangle.kel", {{KELA_Area_FixWidth, 20}, {KELA_Area_FixHeight, 10}}))});
        }
        Object *win = Win(New("Group.kel", tags), {{KELA_Window_Screen, Addr(screen)}}, false);
        ASSERT_TRUE(Open(win));
        // The window has to be drawn completely before its pixels are read.
        RunLoopUntilIdle(app_);
        // The pixels of a label's box from its top down to the font's baseline.
        auto above = [&](Object *label) {
            const KEL_AreaData *a = AreaOf(label);
            Window *w = SystemWindow(win);
            RastPort rp;
            // A fresh RastPort on the screen's bitmap has no layer, so the pixels are read in
            // screen coordinates. That is why the window's position is added to each point below.
            IGraphics->InitRastPort(&rp);
            rp.BitMap = screen->RastPort.BitMap;
            // The line of text is centred in the box with the odd pixel above it. A height of 20
            // and a font of 13 give (20 - 13 + 1) / 2 = 4. The loop then stops one row above the
            // baseline, which keeps the underline out of the comparison.
            const LONG textTop = a->mad_Top + (a->mad_Height - a->mad_Font->tf_YSize + 1) / 2;
            std::vector<LONG> out;
            for (LONG y = a->mad_Top; y <= textTop + a->mad_Font->tf_Baseline - 1; y++)
                for (LONG x = a->mad_Left; x < a->mad_Left + a->mad_Width; x++)
                    out.push_back(IGraphics->GetPixel(&rp, WORD(w->LeftEdge + x), WORD(w->TopEdge + y)));
            // The colours come row by row without the box's position, so two boxes can be compared
            // only if they have the same size.
            return out;
        };
        // Needed for the pixel comparison: with different widths the same letters would fall on
        // other places in the two lists.
        EXPECT_EQ(AreaOf(labels[1])->mad_Width, AreaOf(labels[2])->mad_Width) << "one column";
        // Makes sure the configured font is really in use, as the case depends on the shape of its
        // letters.
        EXPECT_STREQ(AreaOf(labels[1])->mad_Font->tf_Message.mn_Node.ln_Name, "sans.font");
        EXPECT_EQ(above(labels[1]), above(labels[2])) << "\"Kind\" with its K underlined";
        Set(win, {{KELA_Window_Open, FALSE}});
        // The window leaves the application before it is disposed of, so the application keeps no
        // member that is gone.
        Do(app_, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
    }
    // A screen closes only when no window is open on it, so this also confirms that the loop
    // closed its window there.
    EXPECT_TRUE(IIntuition->CloseScreen(deep));
}

} // namespace
