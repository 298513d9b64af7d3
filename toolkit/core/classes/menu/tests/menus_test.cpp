// Menustrip.kel, Menu.kel and Menuitem.kel: their attributes, change levels and brackets,
// check marks and mutual exclusion, key lookup, the pop-up item list, picks without the
// platform's menus, the platform's menu records, object states and the pop-up menu.
#include "object_tree_fixture.h"
#include <intuition/intuition.h>
#include <string>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

constexpr ULONG kMinusOne = 0xffffffff;

// One record of a pop-up item list.
struct Fly {
    ULONG kind;
    const char *shortcut;
    const char *label;
    ULONG flags;
    const Fly *sub;
    Object *item;
    ULONG exclude;
};
static_assert(sizeof(Fly) == 28);

class MenusTest : public ObjectTreeTest {
protected:
    Object *Strip(std::vector<Object *> menus = {}) {
        std::vector<TagItem> tags;
        for (Object *m : menus) tags.push_back({KELA_Family_Child, Addr(m)});
        return New("Menustrip.kel", tags);
    }
    static Object *Menu(const char *title, std::vector<Object *> items = {}, std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{KELA_Menu_Title, Addr(title)}};
        for (Object *i : items) tags.push_back({KELA_Family_Child, Addr(i)});
        tags.insert(tags.end(), more.begin(), more.end());
        return New("Menu.kel", tags);
    }
    static Object *Item(const char *title, std::vector<TagItem> more = {}, std::vector<Object *> subs = {}) {
        std::vector<TagItem> tags = {{KELA_Menuitem_Title, Addr(title)}};
        tags.insert(tags.end(), more.begin(), more.end());
        for (Object *s : subs) tags.push_back({KELA_Family_Child, Addr(s)});
        return New("Menuitem.kel", tags);
    }
    // The levels the strip publishes reach this recorder as test methods.
    Object *WatchChanges(Object *strip) {
        Object *watcher = NewRecorder();
        watchers_.push_back(watcher);
        Notify(strip, KELA_Menustrip_Changed, KELV_AnyValue, Addr(watcher), {kTestMethod, KELV_Notify_Value, 0, 0});
        return watcher;
    }
    static std::vector<ULONG> Published() {
        std::vector<ULONG> levels;
        for (const Received &r : Taken())
            if (r.method == kTestMethod) levels.push_back(r.args[0]);
        return levels;
    }
    static ULONG Count(Object *strip) { return Get(strip, KELA_Menustrip_ChangeCount); }
    static Object *Found(Object *o, const char *key) {
        return reinterpret_cast<Object *>(Do(o, {KELM_Menu_FindShortcut, Addr(key)}));
    }
    void TearDown() override {
        for (Object *w : watchers_) Dispose(w);
        ObjectTreeTest::TearDown();
    }
    std::vector<Object *> watchers_;
};

TEST_F(MenusTest, AttributesHaveTheirDefaultsAndEachClassAnswersOnlyItsOwn) {
    Object *item = Item(nullptr), *menu = New("Menu.kel"), *strip = Strip();
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(item, KELA_Menuitem_Title)), "Unnamed");
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(menu, KELA_Menu_Title)), "Unnamed");
    struct Case {
        Object *obj;
        ULONG attr;
        ULONG value;
    } defaults[] = {
        {item, KELA_Menuitem_Shortcut, 0}, {item, KELA_Menuitem_Exclude, 0},     {item, KELA_Menuitem_Enabled, 1},
        {item, KELA_Menuitem_Checkit, 0},  {item, KELA_Menuitem_Checked, 0},     {item, KELA_Menuitem_Toggle, 0},
        {item, KELA_Menuitem_CommandString, 0}, {item, KELA_Menuitem_Picked, 0}, {menu, KELA_Menu_Enabled, 1},
        {menu, KELA_Menuitem_Shortcut, 0}, {strip, KELA_Menustrip_Enabled, 1},
    };
    for (const Case &c : defaults) EXPECT_EQ(Get(c.obj, c.attr), c.value) << std::hex << c.attr;
    // A menu holding items does not answer for them, nor a strip for its menus: the
    // window's menu-state getters tell menus from items this way.
    Do(menu, {OM_ADDMEMBER, Addr(item)});
    Do(strip, {OM_ADDMEMBER, Addr(menu)});
    for (ULONG attr : {KELA_Menuitem_Checked, KELA_Menuitem_Enabled, KELA_Menuitem_Checkit})
        EXPECT_FALSE(Answers(menu, attr)) << std::hex << attr;
    for (ULONG attr : {KELA_Menu_Title, KELA_Menu_Enabled, KELA_Menuitem_Checked})
        EXPECT_FALSE(Answers(strip, attr)) << std::hex << attr;
    EXPECT_FALSE(Answers(item, KELA_Menu_Enabled));
    for (Object *o : {item, menu, strip}) EXPECT_EQ(Get(o, KELA_Notify_Version), KELMASTER_VERSION);
    // A menu takes the item title as its own at set time.
    Set(menu, {{KELA_Menuitem_Title, Addr("Edit")}});
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(menu, KELA_Menu_Title)), "Edit");
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(item, KELA_Menuitem_Title)), "Unnamed") << "not passed down";
    Dispose(strip);
}

TEST_F(MenusTest, CopiedTextsAreTheObjectsOwn) {
    char title[] = "Open", key[] = "O";
    Object *copying = Item(title, {{KELA_Menuitem_CopyStrings, TRUE}, {KELA_Menuitem_Shortcut, Addr(key)}});
    Object *plain = Item(title);
    Object *menu = Menu(title, {}, {{KELA_Menu_CopyStrings, TRUE}});
    title[0] = 'X';
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(copying, KELA_Menuitem_Title)), "Open");
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(menu, KELA_Menu_Title)), "Open");
    EXPECT_NE(Get(copying, KELA_Menuitem_Shortcut), Addr(key));
    EXPECT_EQ(Get(plain, KELA_Menuitem_Title), Addr(title)) << "without the flag the pointer is kept";
    Set(copying, {{KELA_Menuitem_Title, Addr("A longer title")}});
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(copying, KELA_Menuitem_Title)), "A longer title");
    for (Object *o : {copying, plain, menu}) Dispose(o);
}

// What each change reports: 1 a state, 2 the looks, 3 the children; nothing for the
// toggle and command-string flags, and nothing at all from a tree under no strip.
TEST_F(MenusTest, EachChangeIsPublishedWithItsLevel) {
    Object *item = Item("Open"), *other = Item("Close");
    Object *menu = Menu("File", {item});
    Object *strip = Strip({menu});
    WatchChanges(strip);
    Taken();
    struct Case {
        Object *obj;
        ULONG attr;
        ULONG value;
        std::vector<ULONG> levels;
    } cases[] = {
        {item, KELA_Menuitem_Title, Addr("Load"), {2}},
        {item, KELA_Menuitem_Shortcut, Addr("L"), {2}},
        {item, KELA_Menuitem_Exclude, 4, {2}},
        {item, KELA_Menuitem_Checkit, TRUE, {2}},
        {item, KELA_Menuitem_Enabled, FALSE, {1}},
        {item, KELA_Menuitem_Checked, TRUE, {1}},
        {item, KELA_Menuitem_Toggle, TRUE, {}},
        {item, KELA_Menuitem_CommandString, TRUE, {}},
        {menu, KELA_Menu_Enabled, FALSE, {1}},
        {menu, KELA_Menu_Title, Addr("Project"), {2}},
    };
    for (const Case &c : cases) {
        const ULONG before = Count(strip);
        Set(c.obj, {{c.attr, c.value}});
        EXPECT_EQ(Published(), c.levels) << std::hex << c.attr;
        EXPECT_EQ(Count(strip) - before, c.levels.size()) << std::hex << c.attr;
    }
    // Two tags in one set publish once, with the higher level.
    Set(item, {{KELA_Menuitem_Enabled, TRUE}, {KELA_Menuitem_Title, Addr("Open")}});
    EXPECT_EQ(Published(), std::vector<ULONG>{2});
    // Children added to or removed from any level of the tree.
    Do(menu, {KELM_Family_AddTail, Addr(other)});
    Do(menu, {OM_REMMEMBER, Addr(other)});
    Do(strip, {KELM_Family_AddHead, Addr(other)});
    Do(strip, {KELM_Family_RemMember, Addr(other)});
    EXPECT_EQ(Published(), (std::vector<ULONG>{3, 3, 3, 3}));
    // A detached tree changes silently.
    const ULONG before = Count(strip);
    Set(other, {{KELA_Menuitem_Title, Addr("Quit")}, {KELA_Menuitem_Enabled, FALSE}});
    EXPECT_TRUE(Published().empty());
    EXPECT_EQ(Count(strip), before);
    Dispose(other);
    Dispose(strip);
}

TEST_F(MenusTest, AStateSetToItsValueFiresNothing) {
    Object *item = Item("Open", {{KELA_Menuitem_Checkit, TRUE}});
    Object *menu = Menu("File", {item});
    Object *strip = Strip({menu});
    WatchChanges(strip);
    Object *watcher = NewRecorder();
    Notify(item, KELA_Menuitem_Enabled, KELV_AnyValue, Addr(watcher), {kOtherTestMethod, KELV_Notify_Value, 0, 0});
    Taken();
    const ULONG before = Count(strip);
    struct Case {
        Object *obj;
        ULONG attr;
        ULONG value;
    } cases[] = {{item, KELA_Menuitem_Enabled, 5}, {item, KELA_Menuitem_Checked, 0}, {menu, KELA_Menu_Enabled, 1}};
    for (const Case &c : cases) {
        TagItem tags[] = {{c.attr, c.value}, {TAG_DONE, 0}};
        IIntuition->SetAttrsA(c.obj, tags);
        EXPECT_EQ(tags[0].ti_Tag, ULONG(TAG_IGNORE)) << std::hex << c.attr;
    }
    EXPECT_TRUE(Taken().empty()) << "no notification and no published change";
    EXPECT_EQ(Count(strip), before);
    Set(item, {{KELA_Menuitem_Enabled, FALSE}});
    EXPECT_EQ(MethodsTo(Taken(), watcher), std::vector<ULONG>{kOtherTestMethod}) << "a real change notifies";
    Dispose(watcher);
    Dispose(strip);
}

TEST_F(MenusTest, CheckingAnItemUnchecksTheSiblingsOfItsMask) {
    std::vector<Object *> items;
    for (const char *t : {"A", "B", "C", "D"}) items.push_back(Item(t, {{KELA_Menuitem_Checkit, TRUE}}));
    Object *menu = Menu("Choice", items);
    for (int k = 1; k < 4; k++) Set(items[k], {{KELA_Menuitem_Checked, TRUE}});
    Set(items[0], {{KELA_Menuitem_Exclude, 0x6}, {KELA_Menuitem_Checked, TRUE}});
    std::vector<ULONG> checked;
    for (Object *i : items) checked.push_back(Get(i, KELA_Menuitem_Checked));
    EXPECT_EQ(checked, (std::vector<ULONG>{1, 0, 0, 1}));
    // Unchecking never excludes.
    Set(items[3], {{KELA_Menuitem_Exclude, 0x1}, {KELA_Menuitem_Checked, FALSE}});
    EXPECT_EQ(Get(items[0], KELA_Menuitem_Checked), 1u);
    Dispose(menu);
}

TEST_F(MenusTest, ABracketPublishesOnceWithTheHighestLevel) {
    Object *menu = Menu("File");
    Object *strip = Strip({menu});
    WatchChanges(strip);
    Taken();
    const ULONG before = Count(strip);
    Do(strip, {KELM_Menustrip_InitChange});
    Do(menu, {KELM_Menustrip_InitChange}); // menus pass the bracket up: it nests
    for (int k = 0; k < 10; k++) Do(menu, {KELM_Family_AddTail, Addr(Item("Entry"))});
    Do(menu, {KELM_Menustrip_ExitChange});
    EXPECT_TRUE(Published().empty()) << "the inner close publishes nothing";
    Do(strip, {KELM_Menustrip_ExitChange});
    EXPECT_EQ(Published(), std::vector<ULONG>{3});
    EXPECT_EQ(Count(strip) - before, 10u) << "every change moves the counter";
    // An empty bracket publishes 0; a close without a bracket does nothing.
    Do(strip, {KELM_Menustrip_InitChange});
    Do(strip, {KELM_Menustrip_ExitChange});
    Do(strip, {KELM_Menustrip_ExitChange});
    EXPECT_EQ(Published(), std::vector<ULONG>{0});
    // A state change inside a new bracket publishes its own level.
    Object *first = reinterpret_cast<Object *>(Do(menu, {KELM_Family_GetChild, 0, 0}));
    Do(strip, {KELM_Menustrip_InitChange});
    Set(first, {{KELA_Menuitem_Enabled, FALSE}});
    Do(strip, {KELM_Menustrip_ExitChange});
    EXPECT_EQ(Published(), std::vector<ULONG>{1});
    Dispose(strip);
}

TEST_F(MenusTest, KeysFindItemsByTheirOneCharacterShortcut) {
    static const char quit[] = "Q\0Quit";
    Object *q = Item(quit, {{KELA_Menuitem_Shortcut, kMinusOne}});
    Object *s = Item("Save", {{KELA_Menuitem_Shortcut, Addr("s")}});
    Object *wide = Item("Cut", {{KELA_Menuitem_Shortcut, Addr("Ctrl X")}});
    Object *plain = Item("Plain", {{KELA_Menuitem_Shortcut, kMinusOne}});
    Object *deep = Item("Deep", {{KELA_Menuitem_Shortcut, Addr("D")}});
    Object *parent = Item("More", {}, {deep});
    Object *m1 = Menu("File", {q, s, wide, plain}, {{KELA_Menuitem_Shortcut, Addr("F")}});
    Object *m2 = Menu("Edit", {parent});
    Object *strip = Strip({m1, m2});
    struct Case {
        const char *key;
        Object *found;
    } cases[] = {{"Q", q}, {"S", s}, {"D", deep}, {"C", nullptr}, {"P", nullptr}, {"F", nullptr}, {"X", nullptr}};
    for (const Case &c : cases) EXPECT_EQ(Found(strip, c.key), c.found) << c.key;
    EXPECT_EQ(Found(m2, "D"), deep);
    Dispose(strip);
}

TEST_F(MenusTest, ThePopupListDescribesTheTree) {
    static const char quit[] = "Q\0Quit";
    Object *open = Item("Open", {{KELA_Menuitem_Shortcut, Addr("O")}, {KELA_Menuitem_Exclude, 0x30}});
    Object *bar = Item(reinterpret_cast<const char *>(kMinusOne));
    Object *toggling = Item("Wrap", {{KELA_Menuitem_Checkit, TRUE}, {KELA_Menuitem_Toggle, TRUE}, {KELA_Menuitem_Checked, TRUE}});
    Object *mark = Item("Mark", {{KELA_Menuitem_Checkit, TRUE}});
    Object *sub = Item(quit, {{KELA_Menuitem_Shortcut, kMinusOne}});
    Object *more = Item("More", {{KELA_Menuitem_Enabled, FALSE}, {KELA_Menuitem_Shortcut, Addr("M")}}, {sub});
    Object *file = Menu("File", {open, bar, toggling, mark, more});
    Object *lone = Item("Lone");
    Object *view = Menu(quit, {lone}, {{KELA_Menu_Enabled, FALSE}, {KELA_Menuitem_Shortcut, kMinusOne}});
    Object *strip = Strip({file, view});

    auto *list = reinterpret_cast<const Fly *>(Do(strip, {KELM_Menustrip_CreateFlymenuList, 0, 0}));
    ASSERT_NE(list, nullptr);
    EXPECT_NE(reinterpret_cast<const ULONG *>(list)[-1], 0u) << "the pool handle before the first record";
    ASSERT_EQ(list[0].kind, 5u);
    EXPECT_STREQ(list[0].label, "File");
    EXPECT_EQ(list[0].shortcut, nullptr);
    EXPECT_EQ(list[0].flags, 0u);
    EXPECT_EQ(list[1].kind, 5u);
    EXPECT_STREQ(list[1].label, "Quit");
    EXPECT_EQ(list[1].flags, 4u);
    EXPECT_EQ(list[2].kind, 0u);
    const Fly *f = list[0].sub;
    struct Expected {
        ULONG kind;
        const char *shortcut, *label;
        ULONG flags;
        Object *item;
        ULONG exclude;
    } items[] = {
        {2, "O", "Open", 0, open, 0x30}, {4, nullptr, nullptr, 0, nullptr, 0}, {2, nullptr, "Wrap", 8 | 1, toggling, 0},
        {2, nullptr, "Mark", 2, mark, 0}, {5, nullptr, "More", 4, more, 0},  {0, nullptr, nullptr, 0, nullptr, 0},
    };
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(f[k].kind, items[k].kind) << k;
        EXPECT_STREQ(f[k].shortcut ? f[k].shortcut : "", items[k].shortcut ? items[k].shortcut : "") << k;
        EXPECT_STREQ(f[k].label ? f[k].label : "", items[k].label ? items[k].label : "") << k;
        EXPECT_EQ(f[k].flags, items[k].flags) << k;
        EXPECT_EQ(f[k].item, items[k].item) << k;
        EXPECT_EQ(f[k].exclude, items[k].exclude) << k;
    }
    ASSERT_NE(f[4].sub, nullptr);
    EXPECT_STREQ(f[4].sub[0].label, "Quit");
    EXPECT_STREQ(f[4].sub[0].shortcut, "Q");
    EXPECT_EQ(f[4].sub[1].kind, 0u);
    Do(strip, {KELM_Menustrip_DeleteFlymenuList, Addr(list)});

    // A given root; and a root of one menu flattened under a title line, only when asked.
    auto *one = reinterpret_cast<const Fly *>(Do(strip, {KELM_Menustrip_CreateFlymenuList, Addr(view), 0}));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one[0].item, lone);
    EXPECT_EQ(one[1].kind, 0u);
    Do(strip, {KELM_Menustrip_DeleteFlymenuList, Addr(one)});
    Do(strip, {OM_REMMEMBER, Addr(file)});
    auto *flat = reinterpret_cast<const Fly *>(Do(strip, {KELM_Menustrip_CreateFlymenuList, 0, 1}));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat[0].kind, 1u);
    EXPECT_EQ(flat[0].label, quit) << "the title line carries the menu's title";
    EXPECT_EQ(flat[1].item, lone);
    EXPECT_EQ(flat[2].kind, 0u);
    Do(strip, {KELM_Menustrip_DeleteFlymenuList, Addr(flat)});
    auto *nested = reinterpret_cast<const Fly *>(Do(strip, {KELM_Menustrip_CreateFlymenuList, 0, 0}));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested[0].kind, 5u);
    Do(strip, {KELM_Menustrip_DeleteFlymenuList, Addr(nested)});
    Do(strip, {KELM_Menustrip_DeleteFlymenuList, 0});
    Dispose(file);
    Dispose(strip);
}

// A key pick inverts a toggling mark and sets any other; a pop-up pick leaves the mark
// its record says.
TEST_F(MenusTest, APickSetsTheMarkAndNotifies) {
    struct Case {
        const char *what;
        bool toggles, checkedBefore;
        ULONG recordFlags; // ~0: a key pick, without a record
        bool checkedAfter;
    } cases[] = {
        {"toggling checked, by key", true, true, ~0UL, false},
        {"toggling unchecked, by key", true, false, ~0UL, true},
        {"unchecked, by key", false, false, ~0UL, true},
        {"checked, by key", false, true, ~0UL, true},
        {"pop-up record unchecked", true, true, 0, false},
        {"pop-up record checked", false, false, 8, true},
    };
    for (const Case &c : cases) {
        Object *item = Item("Wrap", {{KELA_Menuitem_Checkit, TRUE}, {KELA_Menuitem_Toggle, c.toggles},
                                     {KELA_Menuitem_Checked, c.checkedBefore}});
        Object *strip = Strip({Menu("Edit", {item})});
        Object *watcher = NewRecorder();
        UWORD pickedFlags = 0;
        Notify(item, KELA_Menuitem_Picked, KELV_AnyValue, Addr(watcher), {kTestMethod, KELV_Notify_Value, 0, 0});
        Recorder().onMethod = [&](const Received &r) -> ULONG {
            if (r.method == kTestMethod) pickedFlags = reinterpret_cast<const MenuItem *>(r.args[0])->Flags;
            return 0;
        };
        Fly record{};
        record.flags = c.recordFlags;
        record.item = item;
        Do(strip, {KELM_Menustrip_TriggerFlymenu, Addr(item), c.recordFlags == ~0UL ? 0 : Addr(&record), 0});
        EXPECT_EQ(Get(item, KELA_Menuitem_Checked), ULONG(c.checkedAfter)) << c.what;
        EXPECT_EQ(pickedFlags, UWORD(ITEMENABLED | CHECKIT | (c.toggles ? MENUTOGGLE : 0) | (c.checkedAfter ? CHECKED : 0)))
            << c.what;
        Recorder().onMethod = nullptr;
        Dispose(watcher);
        Dispose(strip);
    }
    Object *strip = Strip();
    EXPECT_EQ(Do(strip, {KELM_Menustrip_TriggerFlymenu, 0, 0, 0}), 0u) << "no item, nothing to do";
    Dispose(strip);
}

// A platform pick of a checkable item takes the record's mark; one of a plain item
// changes nothing; the attribute reads 0 afterwards.
TEST_F(MenusTest, PickedTakesTheMarkFromThePlatformRecord) {
    Object *mark = Item("Mark", {{KELA_Menuitem_Checkit, TRUE}}), *plain = Item("Plain");
    Object *strip = Strip({Menu("Edit", {mark, plain})});
    MenuItem record{};
    record.Flags = CHECKED;
    Set(mark, {{KELA_Menuitem_Picked, Addr(&record)}});
    Set(plain, {{KELA_Menuitem_Picked, Addr(&record)}});
    EXPECT_EQ(Get(mark, KELA_Menuitem_Checked), 1u);
    EXPECT_EQ(Get(plain, KELA_Menuitem_Checked), 0u);
    EXPECT_EQ(Get(mark, KELA_Menuitem_Picked), 0u);
    Dispose(strip);
}

TEST_F(MenusTest, WriteStructurePatchesThePlatformRecords) {
    Object *item = Item("Wrap", {{KELA_Menuitem_Checkit, TRUE}});
    Object *menu = Menu("Edit", {item});
    struct Case {
        bool enabled, checked;
        UWORD before, after;
    } cases[] = {
        {true, true, CHECKIT, CHECKIT | ITEMENABLED | CHECKED},
        {false, false, CHECKIT | ITEMENABLED | CHECKED | COMMSEQ, CHECKIT | COMMSEQ},
    };
    for (const Case &c : cases) {
        Set(item, {{KELA_Menuitem_Enabled, c.enabled}, {KELA_Menuitem_Checked, c.checked}});
        Set(menu, {{KELA_Menu_Enabled, c.enabled}});
        MenuItem itemRecord{};
        itemRecord.Flags = c.before;
        struct Menu menuRecord {};
        menuRecord.Flags = c.enabled ? 0x100 : UWORD(MENUENABLED | 0x100);
        Do(item, {KELM_Menu_WriteStructure, Addr(&itemRecord)});
        Do(menu, {KELM_Menu_WriteStructure, Addr(&menuRecord)});
        EXPECT_EQ(itemRecord.Flags, c.after);
        EXPECT_EQ(menuRecord.Flags, UWORD(0x100 | (c.enabled ? MENUENABLED : 0)));
        EXPECT_EQ(itemRecord.Flags & CHECKIT, CHECKIT) << "only the two states change";
    }
    Dispose(menu);
}

TEST_F(MenusTest, ACheckableItemKeepsItsMarkAmongTheObjectStates) {
    Object *space = New("Dataspace.kel");
    Object *mark = Item("Mark", {{KELA_Menuitem_Checkit, TRUE}, {KELA_Notify_ObjectID, 0x4d41524b}});
    Object *plain = Item("Plain", {{KELA_Notify_ObjectID, 0x504c4149}});
    Set(mark, {{KELA_Menuitem_Checked, TRUE}});
    Set(plain, {{KELA_Menuitem_Checked, TRUE}});
    for (Object *o : {mark, plain}) Do(o, {KELM_Area_Export, Addr(space)});
    EXPECT_NE(Do(space, {KELM_Dataspace_Find, 0x4d41524b}), 0u);
    EXPECT_EQ(Do(space, {KELM_Dataspace_Find, 0x504c4149}), 0u) << "a plain item stores nothing";
    Set(mark, {{KELA_Menuitem_Checked, FALSE}});
    Do(mark, {KELM_Area_Import, Addr(space)});
    EXPECT_EQ(Get(mark, KELA_Menuitem_Checked), 1u);
    for (Object *o : {mark, plain, space}) Dispose(o);
}

TEST_F(MenusTest, APopupNeedsAShownObjectInAWindow) {
    Object *strip = Strip({Menu("File", {Item("Open")})});
    Object *hidden = New("Area.kel");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(Do(strip, {KELM_Menustrip_Popup, Addr(hidden), 10, 10}), 0u);
    EXPECT_EQ(Do(strip, {KELM_Menustrip_Popup, 0, 10, 10}), 0u);
    Object *empty = Strip();
    EXPECT_EQ(Do(empty, {KELM_Menustrip_Popup, Addr(hidden), 10, 10}), 0u);
    for (Object *o : {strip, empty, hidden}) Dispose(o);
}

} // namespace
