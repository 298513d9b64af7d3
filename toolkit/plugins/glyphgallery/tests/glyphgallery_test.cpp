// Glyphgallery.kel loaded by name over a drawer of brushes made by netpbm: the rows it
// reads (built-in first, one per directory, sorted, files classed by name), entries
// clicked and row labels clicked through the input path reported to a target, the marks
// of the images a group of picture displays uses, and the menu items of one item.
#include "played_input.h"
#include <deep_tree.h>
#include <kel/ids/application.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/image.h>
#include <kel/ids/looks.h>
#include <kel/ids/window.h>
#include <interfaces/dos.h>
#include <tavro/library_interface.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace kel::testing {
namespace {

namespace fs = std::filesystem;

// What the browser sends its target.
std::vector<std::pair<ULONG, std::string>> &Sent() {
    // The list lives in a function static because the dispatcher is a free function with no
    // fixture at hand. It outlasts a test, so SetUp empties it, and the click test empties it
    // again before each click it judges.
    static std::vector<std::pair<ULONG, std::string>> sent;
    return sent;
}
// The message is read as an array of longwords: w[0] is the method, w[1] the item and w[2] the
// text pointer. The text is copied into a std::string at once, so the record doesn't depend on how
// long the sender keeps it. A null text is stored as "<NULL>", since a std::string can't be built
// from a null pointer. Other methods, creation and disposal among them, go on to the superclass.
ULONG TargetDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    if (msg->MethodID == KELM_Glyphgallery_SetItem) {
        Sent().push_back({w[1], w[2] ? reinterpret_cast<const char *>(w[2]) : "<NULL>"});
        return 0;
    }
    return IIntuition->IDoSuperMethodA(cl, obj, msg);
}

// The drawer of brushes is built once for the suite, while the target's class and object are made
// anew for each test. Tests make browsers through Browser(), let the application's loop replace
// the placeholder with rows, then inspect the child objects or what the target recorded.
class GlyphgalleryTest : public PlayedInputTest {
protected:
    static void SetUpTestSuite() {
        PlayedInputTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_GLYPHGALLERY_FILE, "Libs/kel/Glyphgallery.kel");
        tavro::testing::InstallModule(KEL_PICTUREVIEW_FILE, "Libs/kel/Pictureview.kel");
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
        const fs::path root = fs::path(tavro::testing::TreeRoot()) / "Glyphs";
        // A tree left by an earlier run would add rows and upset the exact row counts.
        fs::remove_all(root);
        // The names cover the cases of the reader. Two files of default_TV4 class as item 66,
        // "arrow" has no direction, old_disabled is left out along with its subdirectory, "empty"
        // holds no image, and an image at the top level gets no row. Each file, notes.txt and
        // readme included, is a copy of the same brush, so the name decides and not the contents.
        for (const char *name : {"default_TV4/ArrowUp.mbr", "default_TV4/PopUpArrow.mf0", "default_TV4/RamDisk.mbr",
                                 "default_TV4/arrow.mbr", "default_TV4/Check.mim", "default_TV4/Tape_Up.MBR",
                                 "default_TV4/notes.txt", "Ridge/Scrollbars/ridgebar.image", "aqua/HardDrive.mb0",
                                 "old_disabled/ArrowUp.mbr", "old_disabled/deeper/Disk.mbr", "empty/readme",
                                 "simple/HDBoot.mbr", "TopLevelArrowUp.mbr"}) {
            fs::create_directories((root / name).parent_path());
            fs::copy_file(KEL_GLYPH_BRUSH, root / name, fs::copy_options::overwrite_existing);
        }
    }
    void SetUp() override {
        PlayedInputTest::SetUp();
        Sent().clear();
        // An ASSERT that fails here leaves SetUp early with target_ still null. TearDown runs all
        // the same, which is why it tests both pointers.
        targetClass_ = kel_->KEL_CreateCustomClass(nullptr, "Notify.kel", nullptr, 0, reinterpret_cast<APTR>(TargetDispatcher));
        ASSERT_NE(targetClass_, nullptr);
        target_ = static_cast<Object *>(IIntuition->NewObjectA(targetClass_->kcc_Class, nullptr, nullptr));
    }
    void TearDown() override {
        // The object goes before its class, because a class can't be deleted while it has
        // instances. Tests dispose of their windows first, so no browser is left holding this
        // target.
        if (target_) IIntuition->DisposeObject(target_);
        if (targetClass_) kel_->KEL_DeleteCustomClass(targetClass_);
        tavro::FlushModules();
        PlayedInputTest::TearDown();
    }
    static std::vector<Object *> Children(Object *group, ULONG attr = KELA_Group_ChildList) {
        std::vector<Object *> out;
        auto *list = reinterpret_cast<MinList *>(Get(group, attr));
        if (!list) return out;
        // An exec list ends in a tail node whose mln_Succ is null, so the loop stops there without
        // converting it to an object. An empty list starts at that tail and gives an empty vector.
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) out.push_back(BASEOBJECT(n));
        return out;
    }
    static std::string Str(Object *o, ULONG attr) {
        const char *t = Text(o, attr);
        return t ? t : "<none>";
    }
    // The rows as "label: item=text item=text ..." lines.
    static std::vector<std::string> Rows(Object *browser) {
        std::vector<std::string> out;
        const auto kids = Children(browser);
        // The browser's children alternate between a row's label and the group of its entries, so
        // row r has its label at 2r and its entries at 2r + 1. The bound i + 1 skips a last child
        // without a partner.
        for (size_t i = 0; i + 1 < kids.size(); i += 2) {
            std::string line = Str(kids[i], KELA_Text_Contents) + ":";
            for (Object *e : Children(kids[i + 1]))
                line += " " + std::to_string(Get(e, KELA_Notify_ObjectID)) + "=" + Str(e, KELA_Notify_UserData);
            out.push_back(line);
        }
        return out;
    }
    // The directory is the one SetUpTestSuite fills, seen through SYS:. Tags passed in come before
    // the two standard ones.
    Object *Browser(std::vector<TagItem> more = {}) {
        more.push_back({KELA_Glyphgallery_Directory, Addr("SYS:Glyphs")});
        more.push_back({KELA_Glyphgallery_Target, Addr(target_)});
        return New("Glyphgallery.kel", more);
    }
    KEL_CustomClass *targetClass_ = nullptr;
    Object *target_ = nullptr;
};

// The escape is a literal of its own because "\x1bbB" would be read as one long hex number. The
// built-in row isn't sorted by item: 71 stands before 70, and 157 between 75 and 72. Its texts
// keep a "3:" prefix, while those of library files are bare paths.
const std::string kBuiltinRow =
    "\x1b" "bBuiltin: 66=3:default_TV4/ArrowUp.mf0 67=3:default_TV4/ArrowDown.mf0 68=3:default_TV4/ArrowLeft.mf0 "
    "69=3:default_TV4/ArrowRight.mf0 71=3:default_TV4/RadioButton.mf0 70=3:default_TV4/CheckMark.mf0 "
    "73=3:default_TV4/PopUp.mf0 74=3:default_TV4/PopFile.mf0 75=3:default_TV4/PopDrawer.mf0 157=3:default_TV4/PopFont.mf0 "
    "72=3:default_TV4/Cycle.mbr 77=3:default_TV4/Drawer.mbr 78=3:default_TV4/Harddisk.mbr 79=3:default_TV4/Disk.mbr "
    "80=3:default_TV4/Chip.mbr 81=3:default_TV4/Volume.mbr 82=3:default_TV4/Network.mbr 83=3:default_TV4/Assign.mbr "
    "85=3:default_TV4/TapePlay.mbr 86=3:default_TV4/TapePlayBack.mbr 87=3:default_TV4/TapePause.mbr "
    "88=3:default_TV4/TapeStop.mbr 89=3:default_TV4/TapeRecord.mbr 93=3:default_TV4/TapeUp.mbr 94=3:default_TV4/TapeDown.mbr";

TEST_F(GlyphgalleryTest, ReadsTheLibraryIntoSortedClassedRows) {
    Object *browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(Children(browser).size(), 2u) << "the placeholder until the application reads the directory";
    Object *win = Show(Group({browser}), true);
    RunLoopUntilIdle(app_);
    const std::vector<std::string> rows = Rows(browser);
    // Five rows are the built-in one plus aqua, default_TV4, Ridge/Scrollbars and simple. The
    // order ignores case: by byte value "Ridge" would come before "aqua".
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], kBuiltinRow);
    EXPECT_EQ(rows[1], "aqua: 78=aqua/HardDrive.mb0");
    // "arrow" is tested before "pop"; "disk" before "ram"; an arrow without a direction and
    // a text file are left out; the row is in item order.
    const std::string theme = rows[2];
    EXPECT_EQ(theme.substr(0, 12), "default_TV4:");
    // The leading space ties each number to the start of an entry, so " 66=" can't match the end
    // of a longer number.
    for (const char *part : {" 66=default_TV4/ArrowUp.mbr", " 66=default_TV4/PopUpArrow.mf0", " 70=default_TV4/Check.mim",
                             " 79=default_TV4/RamDisk.mbr", " 93=default_TV4/Tape_Up.MBR"})
        EXPECT_NE(theme.find(part), std::string::npos) << part << " in " << theme;
    EXPECT_EQ(theme.find("arrow.mbr"), std::string::npos);
    EXPECT_EQ(theme.find("notes"), std::string::npos);
    EXPECT_LT(theme.find(" 70="), theme.find(" 79="));
    EXPECT_LT(theme.find(" 79="), theme.find(" 93="));
    // Entries of one item keep the order the directory lists them in.
    std::vector<std::string> listed;
    // The directory is listed through DOS rather than std::filesystem, whose order may differ from
    // the one ExNext gives.
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 0);
    ASSERT_TRUE(dos);
    BPTR lock = dos->Lock("SYS:Glyphs/default_TV4", SHARED_LOCK);
    ASSERT_NE(lock, 0);
    FileInfoBlock fib;
    // Examine has to fill the block for the directory itself before ExNext can step through its
    // entries from it.
    if (dos->Examine(lock, &fib))
        while (dos->ExNext(lock, &fib)) listed.push_back(fib.fib_FileName);
    dos->UnLock(lock);
    const auto at = [&](const char *name) { return std::find(listed.begin(), listed.end(), name) - listed.begin(); };
    // Both sides are booleans: either order of the two files passes, provided the row and the
    // listing agree.
    EXPECT_EQ(theme.find(" 66=default_TV4/ArrowUp.mbr") < theme.find(" 66=default_TV4/PopUpArrow.mf0"),
              at("ArrowUp.mbr") < at("PopUpArrow.mf0"));
    EXPECT_EQ(rows[3], "Ridge/Scrollbars: 76=Ridge/Scrollbars/ridgebar.image");
    EXPECT_EQ(rows[4], "simple: 78=simple/HDBoot.mbr") << "\"hd\" stands for \"hard\"";
    // With labels at even places and entries at odd ones, kids[5] holds the entries of rows[2] and
    // kids[7] those of rows[3].
    const auto kids = Children(browser);
    // An entry shows its file, read from its full path: the inner box is the 9 x 7 brush
    // netpbm made.
    Object *arrow = Children(kids[5])[0];
    ASSERT_STREQ(Text(arrow, KELA_Notify_UserData), "default_TV4/ArrowUp.mbr");
    EXPECT_EQ(Inner(arrow).width, 9);
    EXPECT_EQ(Inner(arrow).height, 7);
    EXPECT_EQ(Get(kids[7], KELA_Notify_UserData), 0u) << "a placed row's name is cleared";
    EXPECT_EQ(tavro::PoolsNamed("Glyphgallery.kel pool"), 1) << "the entry texts' pool carries the class's name";
    DisposeWindow(win);
    EXPECT_EQ(tavro::PoolsNamed("Glyphgallery.kel pool"), 0) << "and goes with the browser";
}

// A library 300 directories deep, and one of 35 directories of 100-character names
// (paths past 3,500 bytes): the images of the top, middle and bottom directories come
// as rows of their own, named by the path below the library, sorted.
TEST_F(GlyphgalleryTest, ReadsADeepLibraryWhole) {
    const tavro::testing::DeepTree trees[] = {{"DeepGlyphs", "d", 300}, {"LongGlyphs", std::string(100, 'n'), 35}};
    for (const auto &t : trees) {
        const std::string root = tavro::testing::TreeRoot() + "/" + t.top;
        // This also clears a tree left behind when an ASSERT ended an earlier run before the
        // removal at the end of the loop.
        fs::remove_all(root);
        std::vector<std::string> expected = {kBuiltinRow};
        const std::string deepest = tavro::testing::MakeChain(root, t, [&](const std::string &level, int n) {
            // Images go to levels 1, 150 and 300 of the first tree and 1, 17 and 35 of the second.
            // The levels between hold no image and so must give no row. A parent's path is a
            // prefix of its child's, so top-down order is also the sorted order expected.
            if (n != 1 && n != t.depth / 2 && n != t.depth) return;
            fs::copy_file(KEL_GLYPH_BRUSH, level + "/HardDrive.mb0");
            const std::string relative = level.substr(root.size() + 1);
            expected.push_back(relative + ": 78=" + relative + "/HardDrive.mb0");
        });
        // The limits follow from the names: 300 levels of "/d" add 600 characters, and 35 levels
        // of a slash and 100 letters add 3,535. The check keeps the test from passing on a shorter
        // chain.
        ASSERT_GT(deepest.size(), t.part.size() > 1 ? 3500u : 600u) << t.top;
        const std::string directory = std::string("SYS:") + t.top;
        Object *browser = New("Glyphgallery.kel", {{KELA_Glyphgallery_Directory, Addr(directory.c_str())},
                                                   {KELA_Glyphgallery_Target, Addr(target_)}});
        ASSERT_NE(browser, nullptr);
        Object *win = Show(Group({browser}), true);
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Rows(browser), expected) << t.top;
        DisposeWindow(win);
        fs::remove_all(root);
    }
}

// Read from the screen once the rows have replaced the placeholder: between the labels, the
// rows and their entries the browser shows nothing but its background, and no trace of
// the "Reading image directory..." text it showed before.
TEST_F(GlyphgalleryTest, RowsReplaceThePlaceholderOnScreen) {
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep);
        Object *browser = Browser();
        Object *win = Show(Group({browser}), deep);
        RunLoopUntilIdle(app_);
        // Five rows of a label and a group make ten children, so the placeholder's two are gone
        // before any pixel is read.
        ASSERT_EQ(Children(browser).size(), 10u);
        std::vector<const KEL_AreaData *> parts;
        for (Object *c : Children(browser)) {
            parts.push_back(KEL_AREADATA(c));
            // A row's group is listed itself as well as its entries, so gaps between entries
            // inside the group's box count as covered and aren't examined.
            if (KEL_AREADATA(c)->mad_Flags & KELADF_GROUP)
                for (Object *e : Children(c)) parts.push_back(KEL_AREADATA(e));
        }
        auto covered = [&](LONG x, LONG y) {
            for (const KEL_AreaData *a : parts)
                if (x >= a->mad_Left && x < a->mad_Left + a->mad_Width && y >= a->mad_Top && y < a->mad_Top + a->mad_Height)
                    return true;
            return false;
        };
        const KEL_AreaData *b = KEL_AREADATA(browser);
        std::map<LONG, LONG> counts;
        // Uncovered positions are kept for a second pass, because the background is known only
        // once all of them have been counted.
        std::vector<std::pair<LONG, LONG>> free;
        for (LONG y = b->mad_Top; y < b->mad_Top + b->mad_Height; y++)
            for (LONG x = b->mad_Left; x < b->mad_Left + b->mad_Width; x++)
                if (!covered(x, y)) {
                    counts[Pixel(win, x, y)]++;
                    free.push_back({x, y});
                }
        // With no uncovered pixel the test would prove nothing, and begin() below would have no
        // element to read.
        ASSERT_FALSE(counts.empty());
        LONG background = counts.begin()->first;
        // The commonest pixel value is taken as the background, so the test needs no fixed pen and
        // works for both kinds of window. On a tie the lower value stays.
        for (const auto &[pen, n] : counts)
            if (n > counts[background]) background = pen;
        LONG stray = 0;
        for (const auto &[x, y] : free) stray += Pixel(win, x, y) != background;
        EXPECT_EQ(stray, 0) << "pixels between the rows that are not the background";
        DisposeWindow(win);
    }
}

TEST_F(GlyphgalleryTest, ClicksReportEntriesAndRows) {
    Object *browser = Browser();
    Object *win = Show(browser);
    RunLoopUntilIdle(app_);
    // The watch has to be in place before the click. It collects raw attribute values, here string
    // pointers, so they are read while the browser still exists.
    std::vector<ULONG> *values = Watch(browser, KELA_Glyphgallery_Value);
    const auto kids = Children(browser);
    Object *hard = Children(kids[3])[0];
    Sent().clear();
    ClickAt(win, MidX(hard), MidY(hard));
    ASSERT_EQ(values->size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char *>(values->back()), "aqua/HardDrive.mb0");
    EXPECT_STREQ(Text(browser, KELA_Glyphgallery_Value), "aqua/HardDrive.mb0");
    ASSERT_FALSE(Sent().empty());
    // The click's own report must be the last one, after the report without text that the pointer
    // causes on its way.
    EXPECT_EQ(Sent().back(), (std::pair<ULONG, std::string>{78, "aqua/HardDrive.mb0"}));
    bool hovered = false;
    for (const auto &s : Sent()) hovered = hovered || s == std::pair<ULONG, std::string>{78, "<NULL>"};
    EXPECT_TRUE(hovered) << "the pointer over the entry is reported first with no text";
    // The label of a row sends every entry of the row.
    Sent().clear();
    // kids[6] is the label of Ridge/Scrollbars, whose one entry must be sent exactly once. Reports
    // with no text are filtered out below, since moving the pointer can add them.
    ClickAt(win, MidX(kids[6]), MidY(kids[6]));
    std::vector<std::pair<ULONG, std::string>> applied;
    for (const auto &s : Sent())
        if (s.second != "<NULL>") applied.push_back(s);
    EXPECT_EQ(applied, (std::vector<std::pair<ULONG, std::string>>{{76, "Ridge/Scrollbars/ridgebar.image"}}));
    DisposeWindow(win);
}

TEST_F(GlyphgalleryTest, MarksUsedImagesAndFillsMenus) {
    // A picture names a library file with "4:" before its path, while the browser's entry stores
    // the bare path. Built-in pictures carry "3:" in both places, so marking has to match the two
    // forms.
    Object *used = New("Pictureview.kel", {{KELA_Pictureview_Spec, Addr("4:aqua/HardDrive.mb0")}});
    Object *builtin = New("Pictureview.kel", {{KELA_Pictureview_Spec, Addr("3:default_TV4/Disk.mbr")}});
    Object *users = New("Group.kel", {{KELA_Group_Child, Addr(used)}, {KELA_Group_Child, Addr(builtin)}});
    Object *browser = Browser({{KELA_Glyphgallery_UsedGroup, Addr(users)}});
    Object *win = Show(browser);
    RunLoopUntilIdle(app_);
    const auto kids = Children(browser);
    Object *hard = Children(kids[3])[0];
    // Disk is the fourteenth entry of kBuiltinRow, hence index 13. The text check below catches a
    // change in that order.
    Object *disk = Children(kids[1])[13];
    Object *other = Children(kids[1])[0];
    ASSERT_STREQ(Text(disk, KELA_Notify_UserData), "3:default_TV4/Disk.mbr");
    EXPECT_EQ(Get(hard, KELA_Area_Background), 7u);
    EXPECT_EQ(Get(disk, KELA_Area_Background), 7u);
    EXPECT_NE(Get(other, KELA_Area_Background), 7u);
    Set(used, {{KELA_Pictureview_Spec, Addr("0:128")}});
    // The used picture no longer names the file, and marking again must take the old mark away as
    // well as set new ones.
    Do(browser, {KELM_Glyphgallery_MarkUsed, 0});
    EXPECT_NE(Get(hard, KELA_Area_Background), 7u);
    // The alternatives of item 66: the built-in one, then the library's by theme.
    Object *menu = New("Menu.kel", {});
    ASSERT_NE(menu, nullptr);
    // Three alternatives are the built-in ArrowUp.mf0 and, from default_TV4, ArrowUp.mbr and
    // PopUpArrow.mf0. The ArrowUp.mbr in old_disabled and the top-level image aren't offered.
    EXPECT_EQ(Do(browser, {KELM_Glyphgallery_AddMenuItems, Addr(menu), 66}), 3u);
    std::vector<std::string> titles;
    for (Object *mi : Children(menu, KELA_Family_List)) titles.push_back(Str(mi, KELA_Menuitem_Title));
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], "\x1bI[3:default_TV4/ArrowUp.mf0,32]Builtin Default");
    // Two files of the theme class as item 66, so the title is checked by its parts and not by
    // file name. The six characters compared next are the escape, "I[", the "4:" put before the
    // library path, and its first letter.
    EXPECT_NE(titles[1].find(",32] default_TV4"), std::string::npos) << titles[1];
    EXPECT_EQ(titles[1].substr(0, 6), "\x1bI[4:d");
    Dispose(menu);
    DisposeWindow(win);
    // The group of users was never put into the window, so DisposeWindow doesn't free it. It goes
    // last because the browser was given its address.
    Dispose(users);
}

} // namespace
} // namespace kel::testing
