// List.kel's entry store, column format and entry operations, through the library opened
// by name and List objects made through its public calls; the shown cases in a real window
// of the bench.
#include "visible_bench.h"
#include <kel/list.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <kel/ids/area.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/group.h>

using namespace kel::testing;

namespace {

// What the application hooks of a test saw.
struct HookLog {
    std::vector<std::string> constructed, destructed;
    std::vector<LONG> displayed; // display record index of every display call
    bool refuse = false;
};
// The hooks are plain functions that know nothing of the running test, so they write to this one
// shared log. The fixture empties it before a test starts.
HookLog &Log() {
    static HookLog log;
    return log;
}

// Hands the entry back as it is, without a copy, so what the store holds can be compared with the
// test's own pointers. A word with bit 31 set is accepted but not logged, because it cannot be
// read as text.
ULONG CountingConstruct(Hook *, APTR, APTR entry) {
    if (Log().refuse || !entry) return 0;
    if (reinterpret_cast<ULONG>(entry) & 0x80000000) return reinterpret_cast<ULONG>(entry); // not a string
    Log().constructed.emplace_back(static_cast<const char *>(entry));
    return reinterpret_cast<ULONG>(entry);
}
ULONG CountingDestruct(Hook *, APTR, APTR entry) {
    // A word with bit 31 set gets a fixed name in the log, since reading it as a string would
    // touch memory that is not there.
    Log().destructed.emplace_back(reinterpret_cast<ULONG>(entry) & 0x80000000 ? "<bit 31>" : static_cast<const char *>(entry));
    return 0;
}
// Column 0 shows the entry, column 1 its text doubled, column 2 nothing; the title row
// shows "T".
ULONG TwoColumnDisplay(Hook *, APTR texts, APTR entry) {
    auto *slots = static_cast<const char **>(texts);
    // The display record lies directly in front of the slot array, so stepping back by one record
    // from the slots reaches it.
    const auto *record = reinterpret_cast<const KEL_ListDisplayRecord *>(slots) - 1;
    Log().displayed.push_back(record->dr_Index);
    // The List reads the text after the hook has returned, so the buffers are static. There are
    // 64, picked by the low bits of the index: entry 64 takes the buffer of entry 0 again, which
    // is enough for the short lists that use this hook.
    static std::string doubled[64];
    if (!entry) {
        slots[0] = slots[1] = "T";
        return 0;
    }
    std::string &d = doubled[record->dr_Index & 63];
    d = std::string(static_cast<const char *>(entry)) + static_cast<const char *>(entry);
    slots[0] = static_cast<const char *>(entry);
    slots[1] = d.c_str();
    slots[2] = nullptr;
    return 0;
}
// Column 0 holds the object in the hook's data word.
ULONG ObjectDisplay(Hook *hook, APTR texts, APTR entry) {
    static_cast<APTR *>(texts)[0] = entry ? hook->h_Data : nullptr;
    return 0;
}
ULONG OddOnly(Hook *, APTR, APTR entry) { return std::strlen(static_cast<const char *>(entry)) % 2; }

Hook constructHook{{}, CountingConstruct, nullptr, nullptr};
Hook destructHook{{}, CountingDestruct, nullptr, nullptr};
Hook displayHook{{}, TwoColumnDisplay, nullptr, nullptr};
Hook multiTestHook{{}, OddOnly, nullptr, nullptr};

// Texts that differ only in case are neither before the other, so a sortedness check with this
// order leaves the sequence of such entries open.
bool CaseLess(const std::string &a, const std::string &b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return std::tolower(x) < std::tolower(y); });
}

// The fixture owns the lists made through List and ListOf and the windows' shown lists; a test
// that closes or disposes one itself must also take it out of lists_ or shown_, or TearDown does
// it a second time. Watchers are not part of TearDown: a test that calls Watch ends with
// DisposeWatchers.
class ListTest : public VisibleBench {
protected:
    void SetUp() override {
        VisibleBench::SetUp();
        Log() = {};
        // Lists made from this subclass of List.kel have their method calls recorded, which
        // RedrawsOf and MethodsTo rely on.
        recordingList_ = MakeClass(nullptr, "List.kel");
        ASSERT_NE(OpenWindow(8), nullptr);
    }
    void TearDown() override {
        // Shown lists are closed before any list is disposed, so none is disposed while it is
        // still open in the window.
        for (Object *o : shown_) Close(o);
        for (Object *o : lists_) Dispose(o);
        VisibleBench::TearDown();
    }
    Object *List(std::vector<TagItem> tags = {}, bool recording = false) {
        Object *l = recording ? NewOf(recordingList_, tags) : New("List.kel", tags);
        EXPECT_NE(l, nullptr);
        return lists_.emplace_back(l);
    }
    // A List with the given string entries, inserted at the end.
    Object *ListOf(std::vector<const char *> entries, std::vector<TagItem> tags = {}, bool recording = false) {
        Object *l = List(std::move(tags), recording);
        for (const char *e : entries) Do(l, {KELM_List_InsertSingle, Addr(e), ULONG(-3)});
        return l;
    }
    // Shown in the window at a box of the given height.
    void Show(Object *l, LONG height = 60) {
        // The width is fixed at 200, and the height decides how many lines are in view. Putting
        // the list in shown_ is what makes TearDown close it.
        Open(l, 0, 0, 200, height);
        shown_.push_back(l);
    }
    static KEL_ListData *D(Object *l) {
        // The data is looked up with List.kel's own class rather than the object's, so this also
        // works for objects of the recording subclass, where the List's part is just one section
        // of the instance.
        return static_cast<KEL_ListData *>(INST_DATA(kelIface_->KEL_GetClass("List.kel"), l));
    }
    static KEL_ListStore *S(Object *l) { return D(l)->ld_Store; }
    // The column records, in title order: the title buttons' user data.
    static std::vector<KEL_ListColumn *> Columns(Object *l) {
        std::vector<KEL_ListColumn *> out;
        Object *child = nullptr;
        // The child found last is the reference for the next step; a null reference starts the
        // walk and a null result ends it. Children without user data have no column record and are
        // passed over.
        while ((child = reinterpret_cast<Object *>(Do(D(l)->ld_TitleGroup, {KELM_Family_GetChild, ULONG(-2), Addr(child)}))))
            if (auto *c = reinterpret_cast<KEL_ListColumn *>(KEL_NOTIFYDATA(child)->nd_UserData)) out.push_back(c);
        return out;
    }
    // A stored word holds the entry pointer together with flag bits, so it has to be masked before
    // it can be read as a string.
    static std::vector<std::string> Entries(Object *l) {
        std::vector<std::string> out;
        for (LONG i = 0; i < S(l)->ls_Count; i++)
            out.emplace_back(reinterpret_cast<const char *>(S(l)->ls_Entries[i] & KEL_LISTENTRY_MASK));
        return out;
    }
    // Reads the selected bit straight from the store, so the selection can be checked without
    // relying on the Select method under test.
    static std::vector<LONG> SelectedIndexes(Object *l) {
        std::vector<LONG> out;
        for (LONG i = 0; i < S(l)->ls_Count; i++)
            if (S(l)->ls_Entries[i] & KEL_LISTENTRY_SELECTED) out.push_back(i);
        return out;
    }
    // The cast to LONG turns the answer for a refused entry into a plain -1.
    static LONG Insert(Object *l, const char *e, LONG position) {
        return LONG(Do(l, {KELM_List_InsertSingle, Addr(e), ULONG(position)}));
    }
    // As SelectInItsKinds shows, type 0 deselects, 1 selects, 2 toggles and 3 asks. The state
    // pointer may be left out, in which case a null is sent.
    static ULONG Select(Object *l, LONG position, ULONG type, ULONG *state = nullptr) {
        return Do(l, {KELM_List_Select, ULONG(position), type, Addr(state)});
    }
    // The values a watcher heard for attribute attr of l.
    Object *Watch(Object *l, ULONG attr) {
        // The recorder receives kTestMethod with the attribute as first argument and its new value
        // as second, the two words that Heard reads back.
        Object *w = NewRecorder();
        watchers_.push_back(w);
        Notify(l, attr, KELV_AnyValue, Addr(w), {kTestMethod, attr, KELV_Notify_Value, 0});
        return w;
    }
    // Filters by attribute and not by sender, so two watched lists that change between two calls
    // of Taken would be mixed up in one answer.
    static std::vector<LONG> Heard(const std::vector<Received> &got, ULONG attr) {
        std::vector<LONG> values;
        for (const Received &r : got)
            if (r.method == kTestMethod && r.args[0] == attr) values.push_back(LONG(r.args[1]));
        return values;
    }
    // Needs a list made with recording on; for a plain one nothing is recorded and the result is
    // empty. A line of -2 stands for one redraw of the whole view.
    static std::vector<LONG> RedrawsOf(const std::vector<Received> &got, Object *l) {
        std::vector<LONG> lines;
        for (const Received &r : got)
            if (r.to == l && r.method == KELM_List_Redraw) lines.push_back(LONG(r.args[0]));
        return lines;
    }
    void DisposeWatchers() {
        for (Object *w : watchers_) Dispose(w);
        watchers_.clear();
    }

    KEL_CustomClass *recordingList_ = nullptr;
    // Lists to dispose, lists to close first, and the recorders that Watch made.
    std::vector<Object *> lists_, shown_, watchers_;
};

// ---- the entry store ----

TEST_F(ListTest, ArrayGrowsByStepsThatRise) {
    Object *l = List();
    static const char entry[] = "e";
    struct Step {
        LONG inserted, slots, step;
    };
    // A growth uses the step in force and then raises it. The first entry makes 100 slots, the
    // 101st adds 100 for 200 and leaves a step of 500, the 201st adds 500 for 700 and leaves 1000,
    // and the 701st adds 1000 for 1700, where the step stays.
    const Step steps[] = {{1, 100, 100}, {100, 100, 100}, {101, 200, 500}, {200, 200, 500},
                          {201, 700, 1000}, {700, 700, 1000}, {701, 1700, 1000}};
    LONG inserted = 0;
    for (const Step &s : steps) {
        while (inserted < s.inserted) ASSERT_EQ(Insert(l, entry, -3), inserted++);
        EXPECT_EQ(S(l)->ls_Count + S(l)->ls_Free, s.slots) << "after " << s.inserted;
        EXPECT_EQ(S(l)->ls_GrowthStep, s.step) << "after " << s.inserted;
    }
    EXPECT_EQ(Get(l, KELA_List_Entries), 701u);
    // A growth step of 0 or less refuses every insertion that needs room, and so does one
    // whose array cannot be had: 2 GiB, or 4 GiB and 4 bytes, which is 4 bytes in 32 bits.
    for (ULONG step : {0UL, 0x20000000UL, 0x40000001UL}) {
        Object *none = List({{KELA_List_GrowthStep, step}});
        EXPECT_EQ(Insert(none, entry, -3), -1) << step;
        // Asked twice, because the failed first growth must not leave free slots or a changed step
        // behind that would let the next entry in.
        EXPECT_EQ(Insert(none, entry, -3), -1) << step;
        EXPECT_EQ(Get(none, KELA_List_Entries), 0u) << step;
    }
}

// A million strings, copied into the List's pool, are all held and in their order.
TEST_F(ListTest, AMillionEntriesAreAllHeld) {
    constexpr LONG kCount = 1000000;
    // A text takes eight bytes, seven digits and the closing zero, which holds for numbers up to
    // 999999. One block for the texts keeps the pointers valid for the whole test.
    std::vector<char> texts(size_t(kCount) * 8);
    std::vector<const char *> entries;
    for (LONG i = 0; i < kCount; i++) {
        char *t = &texts[size_t(i) * 8];
        std::snprintf(t, 8, "%07ld", long(i));
        entries.push_back(t);
    }
    // The insertion below is given a count of -1, which means up to the first 0 word, so the array
    // must end with one.
    entries.push_back(nullptr);
    Object *l = List();
    // The result is the index of the last entry inserted, so a million entries give 999999.
    EXPECT_EQ(Do(l, {KELM_List_Insert, Addr(entries.data()), ULONG(-1), ULONG(-3)}), ULONG(kCount - 1));
    ASSERT_EQ(Get(l, KELA_List_Entries), ULONG(kCount));
    // Both ends and two places inside are compared; the text is the index itself, so an entry out
    // of place shows at once.
    for (LONG i : {0L, 1L, 691700L, 999999L}) {
        const char *e = reinterpret_cast<const char *>(Do(l, {KELM_List_GetEntry, ULONG(i), 0}));
        ASSERT_NE(e, nullptr) << i;
        EXPECT_STREQ(e, entries[size_t(i)]) << i;
    }
}

TEST_F(ListTest, PositionCodesOfTheStore) {
    struct Case {
        LONG position;
        std::vector<std::string> after;
        LONG index;
    };
    // With three entries and none active, 1000 is past the end and appends, as -3 does. Code -1
    // means in front of the active entry and, as there is none, goes to the top; so do the codes
    // below -3. Code -2 is sorted insertion and is tested further down.
    const Case cases[] = {
        {1000, {"a", "b", "c", "x"}, 3}, {-3, {"a", "b", "c", "x"}, 3}, {-1, {"x", "a", "b", "c"}, 0},
        {-4, {"x", "a", "b", "c"}, 0},   {-9, {"x", "a", "b", "c"}, 0}, {1, {"a", "x", "b", "c"}, 1},
    };
    for (const Case &c : cases) {
        Object *l = ListOf({"a", "b", "c"});
        EXPECT_EQ(Insert(l, "x", c.position), c.index) << c.position;
        EXPECT_EQ(Entries(l), c.after) << c.position;
        EXPECT_EQ(Get(l, KELA_List_InsertPosition), ULONG(c.index));
    }
    // Sorted insertion goes in front of entries that compare equal, case ignored.
    Object *sorted = ListOf({"a", "B", "c"});
    // The lower-case b compares equal to the B at index 1 and takes its place, which moves B to
    // index 2.
    EXPECT_EQ(Insert(sorted, "b", -2), 1);
    EXPECT_EQ(Entries(sorted), (std::vector<std::string>{"a", "b", "B", "c"}));
    EXPECT_EQ(S(sorted)->ls_Sorted, 1);
    // The mix covers a new last entry, a new first one and repeats that differ in case or not at
    // all.
    for (const char *e : {"d", "A", "zz", "0", "Zz", "b"}) Insert(sorted, e, -2);
    std::vector<std::string> got = Entries(sorted);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), CaseLess));
    Insert(sorted, "z", 0);
    EXPECT_EQ(S(sorted)->ls_Sorted, 0) << "a given position clears the flag";
}

TEST_F(ListTest, RefusedEntriesAndTheHooks) {
    Object *l = List({{KELA_List_ConstructHook, Addr(&constructHook)}, {KELA_List_DestructHook, Addr(&destructHook)}});
    EXPECT_EQ(Insert(l, "a", -3), 0);
    EXPECT_EQ(Do(l, {KELM_List_InsertSingle, 0, ULONG(-3)}), ULONG(-1)) << "a 0 entry";
    // The construct hook hands this word back unchanged, so it is the List that refuses it after
    // construction, and it then has to give the entry back through the destruct hook.
    EXPECT_EQ(Do(l, {KELM_List_InsertSingle, 0x80001000, ULONG(-3)}), ULONG(-1)) << "bit 31";
    EXPECT_EQ(Log().destructed, std::vector<std::string>{"<bit 31>"}) << "a refused bit-31 entry is destructed";
    Log().refuse = true;
    EXPECT_EQ(Insert(l, "b", -3), -1) << "the construct hook refuses";
    Log().refuse = false;
    // An array with a refused entry in it: the others still go in.
    const char *batch[] = {"c", "d", nullptr, "e"};
    // The two entries in front of the 0 word go in behind a, so the last one has index 2. The e
    // behind the 0 word is not looked at.
    EXPECT_EQ(Do(l, {KELM_List_Insert, Addr(batch), ULONG(-1), ULONG(-3)}), 2u) << "stops at the 0 word";
    EXPECT_EQ(Entries(l), (std::vector<std::string>{"a", "c", "d"}));
    Log().destructed.clear();
    Dispose(l);
    // The list is already disposed, so it must not stay in lists_ for TearDown to dispose again.
    lists_.clear();
    EXPECT_EQ(Log().destructed, (std::vector<std::string>{"d", "c", "a"})) << "dropped last to first";
}

TEST_F(ListTest, StringHooksStoreCopiesInTheListsPool) {
    char text[] = "copy me";
    APTR pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_Puddle, 4096, ASOPOOL_Threshold, 1024, TAG_DONE);
    ASSERT_NE(pool, nullptr);
    // Hook value -1 picks the built-in string hooks in place of a hook structure.
    Object *own = List({{KELA_List_ConstructHook, ULONG(-1)}, {KELA_List_DestructHook, ULONG(-1)}});
    Object *shared = List({{KELA_List_ConstructHook, ULONG(-1)}, {KELA_List_DestructHook, ULONG(-1)},
                           {KELA_List_Pool, Addr(pool)}});
    EXPECT_EQ(Get(shared, KELA_List_Pool), Addr(pool));
    EXPECT_NE(Get(own, KELA_List_Pool), 0u);
    for (Object *l : {own, shared}) {
        ASSERT_EQ(Insert(l, text, -3), 0);
        EXPECT_NE(S(l)->ls_Entries[0], Addr(text));
        // The caller's buffer is changed after the insertion. If the List had kept the pointer,
        // the entry would now read with a capital C.
        text[0] = 'C';
        EXPECT_EQ(Entries(l), std::vector<std::string>{"copy me"});
        text[0] = 'c';
        Do(l, {KELM_List_Remove, 0});
        EXPECT_EQ(Get(l, KELA_List_Entries), 0u);
        // Leaves one entry in the list, so that the disposal below has a string copy to deal with
        // as well.
        Insert(l, text, -3);
    }
    // Disposal: the own pool goes with everything in it (the test's memory check sees any
    // block left); the caller's pool keeps store and array until the caller deletes it.
    for (Object *l : {own, shared}) Dispose(l);
    lists_.clear();
    IExec->FreeSysObject(ASOT_MEMPOOL, pool);
}

// ---- the column format ----

TEST_F(ListTest, FormatTextsMakeColumnRecords) {
    struct Column {
        LONG slot, minPercent, maxPercent, weight, delta;
        bool bar, hidden;
    };
    struct Case {
        const char *format;
        std::vector<Column> columns;
    };
    // A minimum or maximum below 0 means a measured width, which is why -50 is kept while other
    // values are limited: column 70 becomes 64 and -5 becomes 0, weight 250 becomes 100 and -7
    // becomes 0, delta 140 becomes 100 and -3 becomes 0, and percentages above 100 become 100.
    // Without a format there is one column from 0 to 100 percent. The part with an unknown key
    // makes no record, so three parts leave two columns.
    const Case cases[] = {
        {nullptr, {{0, 0, 100, 100, 0, false, false}}},
        {"", {{0, 0, 100, 100, 0, false, false}}},
        {"BAR,,MINWIDTH=20", {{0, -1, -1, 100, 0, true, false}, {1, -1, -1, 100, 0, false, false},
                              {2, 20, -1, 100, 0, false, false}}},
        {"COL=70 W=250,C=-5 DELTA=-3 MIW=-50 H", {{64, -1, -1, 100, 0, false, false}, {0, -50, -1, 100, 0, false, true}}},
        {"C=3 D=140 MAW=300 MIW=150", {{3, 100, 100, 100, 100, false, false}}},
        {"W=-7 D=12,NOSUCHKEY,C=1", {{0, -1, -1, 0, 12, false, false}, {1, -1, -1, 100, 0, false, false}}},
    };
    for (const Case &c : cases) {
        Object *l = List({{KELA_List_Format, Addr(c.format)}});
        const std::vector<KEL_ListColumn *> set = Columns(l);
        // Stops the test on a wrong count, since the loop below indexes both arrays by the
        // expected number of columns.
        ASSERT_EQ(set.size(), c.columns.size()) << (c.format ? c.format : "(none)");
        for (size_t k = 0; k < c.columns.size(); k++) {
            const KEL_ListColumn &got = *set[k];
            const Column &want = c.columns[k];
            SCOPED_TRACE(std::string(c.format ? c.format : "(none)") + " column " + std::to_string(k));
            EXPECT_EQ(got.lc_Column, want.slot);
            EXPECT_EQ(got.lc_MinPercent, want.minPercent);
            EXPECT_EQ(got.lc_MaxPercent, want.maxPercent);
            EXPECT_EQ(got.lc_Weight, want.weight);
            EXPECT_EQ(got.lc_Delta, want.delta);
            EXPECT_EQ(got.lc_Bar != 0, want.bar);
            EXPECT_EQ(got.lc_Hidden != 0, want.hidden);
        }
    }
    // A preparse text is kept, and its short copy turns ESC '-' into two ESC bytes.
    Object *l = List({{KELA_List_Format, Addr("P=\"\33-b\33c\" ISOBJECT")}});
    const KEL_ListColumn &c = *Columns(l)[0];
    EXPECT_STREQ(c.lc_Preparse, "\33-b\33c");
    EXPECT_STREQ(c.lc_PreparseCopy, "\33\33b\33c");
    EXPECT_TRUE(c.lc_IsObject);
    // A new format replaces the columns.
    Set(l, {{KELA_List_Format, Addr("C=1,C=2")}});
    // The records are fetched anew, because the reference taken above belongs to the format that
    // was just replaced.
    EXPECT_EQ(Columns(l).size(), 2u);
}

TEST_F(ListTest, ColumnWidthsFollowTheirSettingsAndTexts) {
    // Column 0 measures both limits, column 1 has a minimum of 25 percent and a measured maximum,
    // and column 2 measures a slot that the display hook leaves empty.
    Object *l = ListOf({"ab", "abcdef"}, {{KELA_List_Format, Addr("MIW=-1,MIW=25 MAW=-1,C=2")}, {KELA_List_DisplayHook, Addr(&displayHook)}});
    Show(l);
    // The low 16 bits of the result are the width. It is measured with the list's own font, so the
    // expected numbers follow whatever font the bench uses.
    auto width = [&](const char *t) { return LONG(kel_->KELP_TextDimA(ri_, KEL_AREADATA(l)->mad_Font, t, -1, nullptr, nullptr) & 0xffff); };
    const std::vector<KEL_ListColumn *> cs = Columns(l);
    auto c = [&](size_t k) -> const KEL_ListColumn & { return *cs[k]; };
    // Percentages are taken of the entry area without its frame and padding, not of the whole
    // list.
    const LONG inner = KEL_AREADATA(D(l)->ld_EntryArea)->mad_Width - KEL_AREADATA(D(l)->ld_EntryArea)->mad_SubWidth;
    EXPECT_EQ(Log().displayed, (std::vector<LONG>{0, 1})) << "title 0: no title row pass";
    EXPECT_EQ(c(0).lc_MinPixels, width("abcdef"));
    EXPECT_EQ(c(0).lc_MaxPixels, width("abcdef"));
    EXPECT_EQ(c(1).lc_MinPixels, inner * 25 / 100);
    EXPECT_EQ(c(1).lc_MaxPixels, width("abcdefabcdef"));
    EXPECT_EQ(c(2).lc_MinPixels, 0) << "an empty slot leaves the record alone";
    EXPECT_EQ(c(2).lc_MaxPixels, 0);
    // A longer entry widens the measured limits, and the redraw it takes places the title
    // row again: the column is now as wide as the entry.
    D(l)->ld_TitlePlaced = 1;
    // Makes sure that the column is still too narrow for the new text; otherwise the width check
    // after the insertion would prove nothing.
    EXPECT_LT(c(0).lc_Width, width("abcdefghij"));
    Insert(l, "abcdefghij", -3);
    EXPECT_EQ(c(0).lc_MaxPixels, width("abcdefghij"));
    EXPECT_GE(c(0).lc_Width, width("abcdefghij"));
    // A shorter one changes nothing.
    D(l)->ld_TitlePlaced = 1;
    Insert(l, "a", -3);
    // No limit changed, so the title row counts as placed and the flag keeps its 1.
    EXPECT_EQ(D(l)->ld_TitlePlaced, 1u);
    EXPECT_EQ(c(0).lc_MaxPixels, width("abcdefghij"));
}

TEST_F(ListTest, WidthPassAsksTheDisplayHookOnlyWhenTextsDecide) {
    struct Case {
        const char *format;
        ULONG title;
        std::vector<LONG> displayed;
    };
    // A title of 1 asks the display hook for the title row, seen as index -1 ahead of entry 0. A
    // title given as text needs no hook call, so only entry 0 is displayed. One measured limit in
    // any column is enough to start the pass.
    const Case cases[] = {
        {"MIW=10 MAW=90", 0, {}},       // percentages only: no entry is displayed
        {"MIW=10 MAW=90", 1, {}},
        {"MIW=10,MAW=50", 1, {-1, 0}}, // the second column measures its minimum
        {"MIW=10,MAW=50", Addr("Title"), {0}},
    };
    for (const Case &c : cases) {
        // Emptied here as well, because the cases share one log within the same test.
        Log() = {};
        Object *l = ListOf({"x"}, {{KELA_List_Format, Addr(c.format)}, {KELA_List_Title, c.title}, {KELA_List_DisplayHook, Addr(&displayHook)}});
        // The width pass of showing it (the sizes pass before fills in the titles).
        Attach(l);
        ASSERT_TRUE(SetupIn(l));
        LayOut(l, 0, 0, 200, 60);
        // The steps of Show are done singly so that hook calls made during setup and layout can be
        // dropped here; what is logged afterwards comes from showing the list.
        Log().displayed.clear();
        kel_->KEL_Show(l);
        // The list was shown without the Show helper, so it is entered here for TearDown to close.
        shown_.push_back(l);
        EXPECT_EQ(Log().displayed, c.displayed) << c.format << " title " << c.title;
        const LONG inner = KEL_AREADATA(D(l)->ld_EntryArea)->mad_Width - KEL_AREADATA(D(l)->ld_EntryArea)->mad_SubWidth;
        // Column 0 has a 10 percent minimum in all the formats, and it must be filled in even
        // where no entry was displayed.
        EXPECT_EQ(Columns(l)[0]->lc_MinPixels, inner * 10 / 100);
    }
}

TEST_F(ListTest, ObjectColumnsTakeTheObjectsDefaultSize) {
    Object *pane = New("Area.kel");
    ASSERT_NE(pane, nullptr);
    // The default size is written straight into the object, which makes 33 and 50 the numbers to
    // expect for column width and entry height.
    KEL_AREADATA(pane)->mad_MinMax.DefWidth = 33;
    KEL_AREADATA(pane)->mad_MinMax.DefHeight = 50;
    Hook objectHook{{}, ObjectDisplay, nullptr, pane};
    Object *l = ListOf({"x"}, {{KELA_List_Format, Addr("ISOBJECT MIW=-1 MAW=-1")}, {KELA_List_DisplayHook, Addr(&objectHook)}});
    Show(l);
    const KEL_ListColumn &c = *Columns(l)[0];
    EXPECT_EQ(c.lc_MinPixels, 33);
    EXPECT_EQ(c.lc_MaxPixels, 33);
    EXPECT_EQ(D(l)->ld_TallestEntry, 50) << "taller than a line";
    // The list displays the pane, so it is closed before the pane is disposed; clearing shown_
    // keeps TearDown from closing it again.
    Close(l);
    shown_.clear();
    Dispose(pane);
}

// ---- the operations ----

TEST_F(ListTest, InsertOrderAndCounts) {
    const char *three[] = {"1", "2", "3", nullptr};
    Object *top = List(), *end = List();
    // At position 0 each entry goes in front of the one before it, which reverses them, and the
    // last one inserted ends at index 0. At the end they keep their order and the last one has
    // index 2.
    EXPECT_EQ(Do(top, {KELM_List_Insert, Addr(three), 3, 0}), 0u);
    EXPECT_EQ(Do(end, {KELM_List_Insert, Addr(three), 3, ULONG(-3)}), 2u);
    EXPECT_EQ(Entries(top), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(Entries(end), (std::vector<std::string>{"1", "2", "3"}));
    // Count 0 inserts nothing and announces nothing.
    Object *w = Watch(end, KELA_List_Entries);
    // Drops what was recorded while the list was filled and the watch set up.
    Taken();
    EXPECT_EQ(Do(end, {KELM_List_Insert, Addr(three), 0, ULONG(-3)}), ULONG(-1));
    EXPECT_TRUE(Heard(Taken(), KELA_List_Entries).empty());
    // The position stays 1 for the whole batch: 1 1 2 3, then 1 2 1 2 3, then 1 3 2 1 2 3. The
    // count is announced once, as 6, and not for the entries singly.
    Do(end, {KELM_List_Insert, Addr(three), ULONG(-1), 1});
    EXPECT_EQ(Heard(Taken(), KELA_List_Entries), std::vector<LONG>{6});
    EXPECT_EQ(Entries(end), (std::vector<std::string>{"1", "3", "2", "1", "2", "3"}));
    (void)w;
    DisposeWatchers();
}

TEST_F(ListTest, InsertBeforeTheActiveEntryMovesIt) {
    Object *l = ListOf({"a", "b", "c", "d", "e", "f", "g"});
    Set(l, {{KELA_List_Active, 5}});
    Watch(l, KELA_List_Active);
    Taken();
    Insert(l, "new", 0);
    // The active entry moves from 5 to 6 and is announced as -1 first, then with its new index.
    EXPECT_EQ(Heard(Taken(), KELA_List_Active), (std::vector<LONG>{-1, 6}));
    // Code -1 inserts at the active entry's place: the new one takes index 6 and the active one
    // moves on to 7.
    Insert(l, "before the active one", -1);
    EXPECT_EQ(Heard(Taken(), KELA_List_Active), (std::vector<LONG>{-1, 7}));
    EXPECT_EQ(Entries(l)[6], "before the active one");
    // An entry behind the active one leaves its index alone, so nothing may be announced.
    Insert(l, "after", -3);
    EXPECT_TRUE(Heard(Taken(), KELA_List_Active).empty());
    EXPECT_EQ(Get(l, KELA_List_Active), 7u);
    DisposeWatchers();
}

TEST_F(ListTest, RemoveKeepsTheActiveEntry) {
    struct Case {
        const char *name;
        std::vector<const char *> entries;
        std::vector<LONG> selected;
        LONG active, position;
        std::vector<std::string> after;
        std::vector<LONG> announced;
    };
    // Code -1 removes the active entry, -2 the last and -3 the selected ones, or the active one
    // when none is selected. With 1 and 3 selected and 4 active, two entries in front of the
    // active one go, so it ends at 2. Removing the active entry activates the one that takes its
    // place, or the new last one; index 1 is announced even where the number stays the same,
    // because it now means another entry.
    const Case cases[] = {
        {"active last of three", {"a", "b", "c"}, {}, 2, -1, {"a", "b"}, {1}},
        {"the only entry", {"a"}, {}, 0, -1, {}, {-1}},
        {"the last entry, -2", {"a", "b", "c"}, {}, 0, -2, {"a", "b"}, {}},
        {"before the active one", {"a", "b", "c"}, {}, 2, 0, {"b", "c"}, {1}},
        {"after the active one", {"a", "b", "c"}, {}, 0, 1, {"a", "c"}, {}},
        {"selected 1 and 3, active 4", {"0", "1", "2", "3", "4", "5"}, {1, 3}, 4, -3, {"0", "2", "4", "5"}, {2}},
        {"selected and active", {"0", "1", "2", "3"}, {1, 3}, 3, -3, {"0", "2"}, {1}},
        {"no selection: the active one", {"a", "b", "c"}, {}, 1, -3, {"a", "c"}, {1}},
        {"none active, none selected", {"a", "b"}, {}, -1, -1, {"a", "b"}, {}},
        {"outside the list", {"a", "b"}, {}, 0, 7, {"a", "b"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Object *l = ListOf(c.entries);
        Set(l, {{KELA_List_Active, ULONG(c.active)}});
        for (LONG i : c.selected) Select(l, i, 1);
        Watch(l, KELA_List_Active);
        // Activating and selecting were recorded too; they are dropped so that only the removal is
        // judged.
        Taken();
        EXPECT_EQ(Do(l, {KELM_List_Remove, ULONG(c.position)}), 0u);
        EXPECT_EQ(Entries(l), c.after);
        EXPECT_EQ(Heard(Taken(), KELA_List_Active), c.announced);
        // Where no announcement is expected there is no last value to compare with, and calling
        // back on the empty vector would be undefined.
        if (!c.announced.empty()) {
            EXPECT_EQ(LONG(Get(l, KELA_List_Active)), c.announced.back());
        }
        EXPECT_EQ(Get(l, KELA_List_Entries), ULONG(c.after.size()));
    }
    DisposeWatchers();
}

TEST_F(ListTest, OverwriteReplacesInPlace) {
    Object *l = ListOf({"a", "b", "c"}, {{KELA_List_ConstructHook, Addr(&constructHook)}, {KELA_List_DestructHook, Addr(&destructHook)}});
    // The entry to be replaced is selected first, so the check below can show that the selection
    // does not pass to its successor.
    Select(l, 1, 1);
    Log() = {};
    Do(l, {KELM_List_Overwrite, Addr("B"), 1});
    EXPECT_EQ(Entries(l), (std::vector<std::string>{"a", "B", "c"}));
    EXPECT_TRUE(SelectedIndexes(l).empty()) << "the new entry is unselected";
    EXPECT_EQ(Log().constructed, std::vector<std::string>{"B"});
    EXPECT_EQ(Log().destructed, std::vector<std::string>{"b"});
    // -1 with no active entry is the last entry; a code like -3 only inserts.
    Do(l, {KELM_List_Overwrite, Addr("C"), ULONG(-1)});
    // The last entry became C through -1; code -3 names no existing entry, so d is appended and
    // nothing is replaced.
    Do(l, {KELM_List_Overwrite, Addr("d"), ULONG(-3)});
    EXPECT_EQ(Entries(l), (std::vector<std::string>{"a", "B", "C", "d"}));
}

TEST_F(ListTest, SelectInItsKinds) {
    Object *l = ListOf({"a", "bb", "ccc", "dddd"});
    // Starts at 7, a value that none of the answers below uses, so a state that was not written
    // can be told from one that was.
    ULONG state = 7;
    EXPECT_EQ(Select(l, 0, 1, &state), 1u);
    EXPECT_EQ(state, 0u) << "the state before";
    EXPECT_EQ(Select(l, 0, 1, &state), 0u) << "no change";
    EXPECT_EQ(state, 1u);
    EXPECT_EQ(Select(l, 1, 2), 1u);
    EXPECT_EQ(Select(l, 1, 3, &state), 0u);
    EXPECT_EQ(state, 1u);
    EXPECT_EQ(Select(l, 9, 1), 0u);
    EXPECT_EQ(Select(l, -1, 1), 0u) << "no active entry";
    EXPECT_EQ(SelectedIndexes(l), (std::vector<LONG>{0, 1}));
    EXPECT_EQ(Select(l, -2, 3, &state), 1u);
    EXPECT_EQ(state, 2u) << "the number selected";
    // Toggling everything turns the selection 0 and 1 into 2 and 3.
    EXPECT_EQ(Select(l, -2, 2), 1u);
    EXPECT_EQ(SelectedIndexes(l), (std::vector<LONG>{2, 3}));
    EXPECT_EQ(Select(l, -2, 0), 1u);
    // Type 3 on a list without selection reports the active entry as one.
    EXPECT_EQ(Select(l, -2, 3, &state), 1u);
    EXPECT_EQ(state, 0u);
    Set(l, {{KELA_List_Active, 2}});
    EXPECT_EQ(Select(l, -2, 3, &state), 1u);
    EXPECT_EQ(state, 1u);
    // Code -1 is the active entry, which was refused further up while there was none and is entry
    // 2 now.
    EXPECT_EQ(Select(l, -1, 1), 1u);
    EXPECT_EQ(SelectedIndexes(l), std::vector<LONG>{2});
    // The multi-test hook keeps even-length entries as they are.
    Set(l, {{KELA_List_MultiTestHook, Addr(&multiTestHook)}});
    state = 7;
    EXPECT_EQ(Select(l, 1, 1, &state), 0u);
    EXPECT_EQ(state, 7u) << "not written when refused";
    // Of the four texts, a and ccc have an odd length and pass the hook. Entry 2 was selected
    // already, so entry 0 is the change that is reported.
    EXPECT_EQ(Select(l, -2, 1), 1u);
    EXPECT_EQ(SelectedIndexes(l), (std::vector<LONG>{0, 2}));
    // A position code that Select does not know changes nothing and answers 0.
    EXPECT_EQ(Select(l, -5, 1), 0u);
}

TEST_F(ListTest, NextSelectedAndGetEntry) {
    Object *l = ListOf({"a", "b", "c", "d"});
    // The position is both cursor and result: it starts at -1 and is back at -1 when the walk
    // ends, so the same variable could start a new walk.
    auto walk = [&] {
        std::vector<LONG> got;
        LONG p = -1;
        while (Do(l, {KELM_List_NextSelected, Addr(&p)})) got.push_back(p);
        EXPECT_EQ(p, -1);
        return got;
    };
    EXPECT_TRUE(walk().empty());
    Set(l, {{KELA_List_Active, 2}});
    EXPECT_EQ(walk(), std::vector<LONG>{2}) << "the active entry once";
    Select(l, 1, 1);
    Select(l, 3, 1);
    EXPECT_EQ(walk(), (std::vector<LONG>{1, 3}));
    ULONG out = 0;
    // Entry 3 is selected, so its stored word has the flag bit set. The result has to be the bare
    // pointer.
    EXPECT_EQ(Do(l, {KELM_List_GetEntry, 3, Addr(&out)}), Addr(Entries(l).size() ? reinterpret_cast<const char *>(S(l)->ls_Entries[3] & KEL_LISTENTRY_MASK) : nullptr));
    EXPECT_EQ(out & KEL_LISTENTRY_SELECTED, 0u) << "the selected bit is cleared";
    EXPECT_STREQ(reinterpret_cast<const char *>(Do(l, {KELM_List_GetEntry, ULONG(-1), 0})), "c");
    // An index one past the end returns 0 and also writes 0, so the pointer from the call before
    // does not stay in the variable.
    EXPECT_EQ(Do(l, {KELM_List_GetEntry, 4, Addr(&out)}), 0u);
    EXPECT_EQ(out, 0u);
}

TEST_F(ListTest, MoveAndExchangeRedrawWhatChanged) {
    std::vector<std::string> names;
    // The strings are kept in their own vector, filled before any pointer is taken, because
    // growing it later would move the texts.
    for (int i = 0; i < 40; i++) names.push_back(std::to_string(i));
    std::vector<const char *> entries;
    for (const std::string &n : names) entries.push_back(n.c_str());
    Object *l = ListOf(entries, {}, true);
    Show(l, 100);
    Select(l, 0, 1);
    Taken();
    Do(l, {KELM_List_Move, 0, 30});
    // The move touches more lines than are in view, so one redraw of the whole view replaces the
    // single lines.
    EXPECT_EQ(RedrawsOf(Taken(), l), std::vector<LONG>{-2});
    EXPECT_EQ(Entries(l)[30], "0");
    EXPECT_EQ(Entries(l)[0], "1");
    EXPECT_EQ(SelectedIndexes(l), std::vector<LONG>{30}) << "the selection travels";
    Do(l, {KELM_List_Move, 0, 2});
    EXPECT_EQ(RedrawsOf(Taken(), l), (std::vector<LONG>{0, 1, 2}));
    EXPECT_EQ(Entries(l)[2], "1");
    // Lines out of view are not redrawn one by one.
    const LONG h = LONG(Get(l, KELA_List_EntryHeight));
    ASSERT_GT(h, 0);
    const LONG visible = (100 + h - 1) / h; // lines at least partly in view
    Do(l, {KELM_List_Move, ULONG(visible - 1), ULONG(visible + 3)});
    EXPECT_EQ(RedrawsOf(Taken(), l), (std::vector<LONG>{visible - 1})) << "first line out of view: " << visible;
    // Codes: -2 the last, -3 one behind the first; invalid codes do nothing.
    Do(l, {KELM_List_Move, ULONG(-2), 0});
    EXPECT_EQ(Entries(l)[0], "39");
    Do(l, {KELM_List_Move, 0, ULONG(-3)});
    EXPECT_EQ(Entries(l)[1], "39");
    std::vector<std::string> before = Entries(l);
    Taken();
    // Code -3 has no meaning as a source, 40 is one past the last index, and an exchange of an
    // entry with itself has nothing to do.
    Do(l, {KELM_List_Move, ULONG(-3), 4});
    Do(l, {KELM_List_Move, 3, 40});
    Do(l, {KELM_List_Exchange, 5, 5});
    EXPECT_EQ(Entries(l), before);
    EXPECT_TRUE(RedrawsOf(Taken(), l).empty());
    Do(l, {KELM_List_Exchange, 1, 35});
    // Exchange asks for a redraw of both its lines by number, without the limit to lines in view
    // that Move keeps.
    EXPECT_EQ(RedrawsOf(Taken(), l), (std::vector<LONG>{1, 35}));
    EXPECT_EQ(Entries(l)[35], "39");
    EXPECT_EQ(Entries(l)[1], before[35]);
}

TEST_F(ListTest, SortOrdersCaseInsensitivelyWithoutOverflow) {
    Object *mixed = ListOf({"delta", "Alpha", "charlie", "BRAVO", "alpha", "Echo"});
    Select(mixed, 1, 1); // Alpha
    Do(mixed, {KELM_List_Sort});
    std::vector<std::string> got = Entries(mixed);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), CaseLess));
    ASSERT_EQ(SelectedIndexes(mixed).size(), 1u);
    // The exact spelling is compared, because alpha is in the list as well and equal to Alpha for
    // the sort.
    EXPECT_EQ(got[SelectedIndexes(mixed)[0]], "Alpha") << "the selected bit travels with its entry";
    EXPECT_EQ(S(mixed)->ls_Sorted, 1);
    // Entries equal but for their case end up where the partition leaves them: middle
    // pivot, scans stopping at equal entries, the larger part sorted first (worked out
    // step by step).
    const struct {
        // The first case traced: pivot b swaps with d and gives b d D D. The range 1 to 3 has
        // equal entries only, yet the scans stop and swap them: b D D d, then b D d D, and at last
        // b d D D.
        std::vector<std::string> given, sorted;
    } kEqual[] = {{{"d", "b", "D", "D"}, {"b", "d", "D", "D"}},
                  {{"B", "a", "b", "A"}, {"A", "a", "B", "b"}},
                  {{"c", "C", "c", "b", "C"}, {"b", "c", "C", "c", "C"}},
                  {{"x", "X", "y", "Y", "x", "X"}, {"X", "x", "x", "X", "y", "Y"}},
                  {{"b", "B", "a", "A", "b", "B"}, {"a", "A", "b", "B", "B", "b"}}};
    for (const auto &c : kEqual) {
        std::vector<const char *> texts;
        for (const std::string &t : c.given) texts.push_back(t.c_str());
        Object *l = ListOf(texts);
        Do(l, {KELM_List_Sort});
        EXPECT_EQ(Entries(l), c.sorted);
    }
    // Rising then falling lists need many pending ranges when the larger part is kept.
    for (int n : {2, 3, 321, 5000}) {
        std::vector<std::string> names;
        for (int i = 0; i < n; i++) {
            // Counts up to the middle and then down again: five entries give 0 1 3 2 1. Apart from
            // the top value most numbers come twice.
            const int v = i < n / 2 ? i : n - i;
            char buf[16];
            std::snprintf(buf, sizeof buf, "%06d", v);
            names.emplace_back(buf);
        }
        std::vector<const char *> entries;
        for (const std::string &s : names) entries.push_back(s.c_str());
        entries.push_back(nullptr);
        Object *l = List();
        Do(l, {KELM_List_Insert, Addr(entries.data()), ULONG(-1), ULONG(-3)});
        Do(l, {KELM_List_Sort});
        std::vector<std::string> sorted = Entries(l), want = names;
        // The texts are six digits, so equal entries are identical and a plain byte order gives
        // the one possible result.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(sorted, want) << n;
    }
}

// The sort as the partition rule gives it, written out plainly: middle pivot, both scans
// stopping at entries equal to it, the larger part sorted next.
void PartitionSort(std::vector<std::string> &e, bool (*before)(const std::string &, const std::string &)) {
    std::vector<std::pair<long, long>> waiting;
    long lo = 0, hi = long(e.size()) - 1;
    for (;;) {
        // A range of one entry or none is done; the range put aside last is taken up next, and the
        // sort ends when none waits.
        if (lo >= hi) {
            if (waiting.empty()) return;
            std::tie(lo, hi) = waiting.back();
            waiting.pop_back();
            continue;
        }
        // The pivot is copied, since the swaps below may move the entry it came from. With an even
        // number of entries the lower of the two middle ones is taken.
        const std::string pivot = e[size_t(lo + (hi - lo) / 2)];
        long i = lo, j = hi;
        for (;;) {
            while (i <= hi && before(e[size_t(i)], pivot)) i++;
            while (j >= lo && before(pivot, e[size_t(j)])) j--;
            // The scans have passed each other, so both sides are in place. Standing on the same
            // entry is not yet passing: it is swapped with itself and both indexes step on.
            if (i > j) break;
            std::swap(e[size_t(i)], e[size_t(j)]);
            i++, j--;
            // When both indexes meet on an entry not looked at yet, that entry belongs to both
            // parts, for example 1 to 2 and 2 to 3. Sorting the two one after the other still puts
            // it in its place.
            if (i >= j) break;
        }
        // The smaller part waits and the larger is sorted next; of two equal parts the right one
        // comes first. With lo 0, hi 3, i 1 and j 0, the range 0 to 0 waits and 1 to 3 goes on.
        if (j - lo <= hi - i) waiting.emplace_back(lo, j), lo = i;
        else waiting.emplace_back(i, hi), hi = j;
    }
}

// Lists of every ordinary shape keep the order the partition gives entries that are equal
// but for their case; an organ pipe (rising, then falling), which that partition cannot
// split, comes out sorted with every entry.
TEST_F(ListTest, EqualEntriesKeepThePartitionsOrderUnlessItCannotSplitTheList) {
    constexpr int kCount = 20000;
    // A fixed seed and the plain remainder of the generator's output give the same words in every
    // run and with any standard library, which the standard's distributions would not promise.
    std::mt19937 random(4711);
    std::vector<std::string> words(kCount);
    for (std::string &w : words) {
        // 20000 words from 700 numbers make about 28 per number, in different mixtures of upper
        // and lower case digits aside, so there are many equal entries that can be told apart.
        const int v = int(random() % 700);
        w = "w" + std::to_string(v);
        for (char &c : w) c = random() % 2 ? char(std::toupper(c)) : c;
    }
    std::vector<std::string> sorted = words;
    std::stable_sort(sorted.begin(), sorted.end(), CaseLess);
    std::vector<std::string> organ;
    // The entries with even index rise and those with odd index come back down, so each of the
    // sorted entries is used once and the largest ones stand in the middle.
    for (int i = 0; i < kCount; i += 2) organ.push_back(sorted[size_t(i)]);
    for (int i = kCount - 1; i > 0; i -= 2) organ.push_back(sorted[size_t(i)]);
    std::vector<std::string> saw;
    // Makes ten rising runs of 2000: the first takes the sorted entries 0, 10, 20 up to 19990, the
    // next 1, 11, 21 and so on, so each entry is used once.
    for (int i = 0; i < kCount; i++) saw.push_back(sorted[size_t(i % 2000 * 10 + i / 2000)]);
    const struct {
        const char *name;
        std::vector<std::string> given;
        bool partitionOrder;
    } cases[] = {{"random", words, true},
                 {"sorted", sorted, true},
                 {"reversed", {sorted.rbegin(), sorted.rend()}, true},
                 {"sawtooth", saw, true},
                 {"all equal", std::vector<std::string>(size_t(kCount), "Same"), true},
                 {"organ pipe", organ, false}};
    for (const auto &c : cases) {
        std::vector<const char *> entries;
        for (const std::string &t : c.given) entries.push_back(t.c_str());
        entries.push_back(nullptr);
        Object *l = List();
        Do(l, {KELM_List_Insert, Addr(entries.data()), ULONG(-1), ULONG(-3)});
        Do(l, {KELM_List_Sort});
        const std::vector<std::string> got = Entries(l);
        if (c.partitionOrder) {
            std::vector<std::string> want = c.given;
            // The reference starts from the same input order, since the order of equal entries
            // depends on it.
            PartitionSort(want, CaseLess);
            EXPECT_EQ(got, want) << c.name;
        } else {
            EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), CaseLess)) << c.name;
            // Both sides are sorted by exact bytes here, so a lost, doubled or altered entry shows
            // even if it equals another but for case.
            std::vector<std::string> a = got, b = c.given;
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b) << c.name << ": not the same entries";
        }
        // Disposes the list at the end of its case, so that six lists of 20000 entries do not add
        // up. It is the newest in lists_, which makes pop_back take out the right one.
        Dispose(l);
        lists_.pop_back();
    }
}

// Compare hooks (in-list entry, placed entry), answering by the text order of placed
// against in-list; only the first is a proper order, the others answer no 0 for equal
// entries or the same for every pair.
int TextOrder(APTR inList, APTR placed) {
    // The placed entry comes first in the comparison, so a negative answer puts it in front of the
    // one in the list. The hooks return it as ULONG, to be read as a signed number.
    return std::strcmp(static_cast<const char *>(placed), static_cast<const char *>(inList));
}
ULONG ProperOrder(Hook *, APTR inList, APTR placed) { return ULONG(TextOrder(inList, placed)); }
// Answers 1 for equal texts, so two equal entries are each said to come after the other and a scan
// that waits for an equal answer does not get one.
ULONG EqualIsAfter(Hook *, APTR inList, APTR placed) { return ULONG(TextOrder(inList, placed) < 0 ? -1 : 1); }
ULONG EqualIsBefore(Hook *, APTR inList, APTR placed) { return ULONG(TextOrder(inList, placed) > 0 ? 1 : -1); }
ULONG AlwaysBefore(Hook *, APTR, APTR) { return ULONG(-1); }
ULONG AlwaysAfter(Hook *, APTR, APTR) { return 1; }
// Gives -1, 0 or 1 from a running state, so the same pair can get different answers in one sort.
// The state goes on from list to list but starts at a fixed number.
ULONG Arbitrary(Hook *, APTR inList, APTR placed) {
    static ULONG state = 12345;
    state = state * 1103515245 + 12345 + ULONG(reinterpret_cast<uintptr_t>(inList) ^ reinterpret_cast<uintptr_t>(placed));
    return (state >> 16) % 3 - 1;
}

TEST_F(ListTest, SortEndsWithEveryCompareHookAndKeepsEveryEntry) {
    struct Case {
        const char *name;
        Hook hook;
        bool ordered; // the hook is an order, so the result must be sorted
    };
    // A hook without a usable order cannot be held to a sequence, but the sort still has to end
    // and stay inside the array. That is checked by comparing the entries themselves.
    Case cases[] = {{"proper", {{}, ProperOrder, nullptr, nullptr}, true},
                    {"equal after", {{}, EqualIsAfter, nullptr, nullptr}, true},
                    {"equal before", {{}, EqualIsBefore, nullptr, nullptr}, true},
                    {"always before", {{}, AlwaysBefore, nullptr, nullptr}, false},
                    {"always after", {{}, AlwaysAfter, nullptr, nullptr}, false},
                    {"arbitrary", {{}, Arbitrary, nullptr, nullptr}, false}};
    for (Case &c : cases) {
        for (int n : {2, 3, 17, 400}) {
            // Rising then falling, every value twice: many equal entries and long runs.
            std::vector<std::string> names;
            for (int i = 0; i < n; i++) {
                char buf[16];
                // Halving makes neighbours equal: 17 entries give 0 0 1 1 2 2 3 3, then 4 4 3 3 2
                // 2 1 1 0.
                std::snprintf(buf, sizeof buf, "%06d", (i < n / 2 ? i : n - i) / 2);
                names.emplace_back(buf);
            }
            std::vector<const char *> entries;
            for (const std::string &s : names) entries.push_back(s.c_str());
            entries.push_back(nullptr);
            Object *l = List({{KELA_List_CompareHook, Addr(&c.hook)}});
            Do(l, {KELM_List_Insert, Addr(entries.data()), ULONG(-1), ULONG(-3)});
            Do(l, {KELM_List_Sort});
            std::vector<std::string> got = Entries(l), want = names;
            std::stable_sort(want.begin(), want.end());
            if (c.ordered) {
                EXPECT_EQ(got, want) << c.name << ", " << n << " entries";
            } else {
                // The order is open for these hooks, so both sides are compared sorted: an entry
                // lost or doubled by a scan that ran too far shows here.
                std::sort(got.begin(), got.end());
                EXPECT_EQ(got, want) << c.name << ", " << n << " entries: not the same entries";
            }
        }
    }
}

TEST_F(ListTest, SortWithoutItsWorkAreaKeepsTheOrder) {
    Object *l = ListOf({"c", "a", "b"});
    // With 0 the very first allocation fails, and -1 switches the failing off again. It surrounds
    // the sort call alone, so the test's own strings and vectors are not affected.
    tavro::FailAllocationAfter(0);
    Do(l, {KELM_List_Sort});
    tavro::FailAllocationAfter(-1);
    EXPECT_EQ(Entries(l), (std::vector<std::string>{"c", "a", "b"}));
    // The same list sorts once there is memory, so the failed attempt left the store usable.
    Do(l, {KELM_List_Sort});
    EXPECT_EQ(Entries(l), (std::vector<std::string>{"a", "b", "c"}));
    // An organ pipe, which the middle pivot cannot split, without the memory for the merge
    // that takes over such a range: the sort in place still orders it, every entry kept.
    std::vector<std::string> names;
    for (int i = 0; i < 1000; i++) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%06d", i < 500 ? i : 1000 - i);
        names.emplace_back(buf);
    }
    std::vector<const char *> entries;
    for (const std::string &n : names) entries.push_back(n.c_str());
    entries.push_back(nullptr);
    Object *many = List();
    Do(many, {KELM_List_Insert, Addr(entries.data()), ULONG(-1), ULONG(-3)});
    // One allocation is let through, which gives the sort its work area, and the next one, for the
    // merge, fails.
    tavro::FailAllocationAfter(1);
    Do(many, {KELM_List_Sort});
    tavro::FailAllocationAfter(-1);
    std::vector<std::string> want = names;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Entries(many), want);
}

TEST_F(ListTest, DefaultCompareFoldsLatin1Case) {
    Object *l = List();
    struct Case {
        const char *placed, *inList;
        int sign;
    };
    // The placed entry is the first argument. The bytes e9 and c9 are the same letter in two
    // cases. The byte e4 must come after z, which holds only if characters are compared as
    // unsigned: as a signed value it would be negative and come first.
    const Case cases[] = {{"abc", "ABC", 0}, {"b", "A", 1}, {"a", "B", -1}, {"ab", "a", 1}, {"", "a", -1},
                          {"\xe9t\xe9", "\xc9T\xc9", 0}, {"\xe4", "z", 1}, {"\xff", "\xfe", 1}};
    for (const Case &c : cases) {
        const LONG got = LONG(Do(l, {KELM_List_Compare, Addr(c.placed), Addr(c.inList)}));
        // Only the sign of the answer is laid down, so it is reduced to -1, 0 or 1 before the
        // comparison.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.placed << " / " << c.inList;
    }
}

TEST_F(ListTest, SortWithAnOverriddenCompareMethod) {
    // A subclass that orders by length reaches the sort through the compare method.
    Object *l = ListOf({"ccc", "a", "dddd", "bb"}, {}, true);
    // This handler answers the recorded methods in place of the List, so the construct method has
    // to be answered as well: a 0 there would refuse the entry ee that is inserted below. It is
    // set after the list was filled and sorts by length alone.
    Recorder().onMethod = [](const Received &r) -> ULONG {
        if (r.method == KELM_List_Construct) return r.args[0];
        if (r.method != KELM_List_Compare) return 0;
        return ULONG(LONG(std::strlen(reinterpret_cast<const char *>(r.args[0]))) -
                     LONG(std::strlen(reinterpret_cast<const char *>(r.args[1]))));
    };
    Do(l, {KELM_List_Sort});
    Insert(l, "ee", -2); // sorted insertion asks the method too
    // Removed before the list is read and disposed, so later method calls are not answered by this
    // handler.
    Recorder().onMethod = nullptr;
    EXPECT_EQ(Entries(l), (std::vector<std::string>{"a", "ee", "bb", "ccc", "dddd"}));
}

TEST_F(ListTest, JumpScrollsOnlyWhenNeeded) {
    std::vector<std::string> names;
    for (int i = 0; i < 30; i++) names.push_back("line " + std::to_string(i));
    std::vector<const char *> entries;
    for (const std::string &n : names) entries.push_back(n.c_str());
    Object *l = ListOf(entries);
    Show(l, 40);
    const LONG h = LONG(Get(l, KELA_List_EntryHeight)), inner = 40;
    ASSERT_GT(h, 0);
    Watch(l, KELA_List_TopPixel);
    Taken();
    Do(l, {KELM_List_Jump, 1});
    EXPECT_TRUE(Heard(Taken(), KELA_List_TopPixel).empty()) << "already in view";
    Do(l, {KELM_List_Jump, 20});
    // A line below the view is brought in at the bottom: its lower edge less the view height. With
    // a line height of 15 that is 20 * 15 + 15 - 40 = 275.
    EXPECT_EQ(Heard(Taken(), KELA_List_TopPixel), std::vector<LONG>{20 * h + h - inner});
    Do(l, {KELM_List_Jump, 2});
    // A line above the view is brought in at the top, so the position is the line's own upper
    // edge.
    EXPECT_EQ(Heard(Taken(), KELA_List_TopPixel), std::vector<LONG>{2 * h});
    // -3: one below the last visible line; -4: one above the first.
    Set(l, {{KELA_List_TopPixel, 0}});
    Taken();
    Do(l, {KELM_List_Jump, ULONG(-3)});
    EXPECT_EQ(Heard(Taken(), KELA_List_TopPixel), std::vector<LONG>{(inner / h + 1) * h + h - inner});
    const LONG top = LONG(Get(l, KELA_List_TopPixel));
    Do(l, {KELM_List_Jump, ULONG(-4)});
    // Continuing with position 20, the first line in view is 20 / 15 = 1, and the one above it
    // starts at 0.
    EXPECT_EQ(Heard(Taken(), KELA_List_TopPixel), std::vector<LONG>{(top / h - 1) * h});
    // Index 99 is limited to the last entry, 29, so the view ends exactly at the end of the list.
    Do(l, {KELM_List_Jump, 99});
    EXPECT_EQ(Heard(Taken(), KELA_List_TopPixel), std::vector<LONG>{29 * h + h - inner});
    EXPECT_EQ(LONG(Get(l, KELA_List_TopPixel)), 30 * h - inner);
    DisposeWatchers();
}

TEST_F(ListTest, ClearDropsEverythingAndResets) {
    Object *l = ListOf({"a", "b", "c"}, {{KELA_List_DestructHook, Addr(&destructHook)}});
    Set(l, {{KELA_List_Active, 1}});
    Select(l, 2, 1);
    Watch(l, KELA_List_Active);
    Watch(l, KELA_List_Entries);
    Taken();
    Do(l, {KELM_List_Clear});
    std::vector<Received> got = Taken();
    EXPECT_EQ(Log().destructed, (std::vector<std::string>{"c", "b", "a"}));
    // The active entry is announced as none once, although three entries were dropped.
    EXPECT_EQ(Heard(got, KELA_List_Active), std::vector<LONG>{-1});
    EXPECT_EQ(Heard(got, KELA_List_Entries), std::vector<LONG>{0});
    EXPECT_EQ(Get(l, KELA_List_Entries), 0u);
    // No entry is left and the 100 slots of the first growth are all free again, so filling the
    // list anew needs no allocation for the array.
    EXPECT_EQ(S(l)->ls_Free, 100) << "the array stays";
    EXPECT_EQ(Insert(l, "again", -1), 0);
    DisposeWatchers();
}

TEST_F(ListTest, ActiveSetIsLimited) {
    Object *l = ListOf({"a", "b", "c"});
    Set(l, {{KELA_List_Active, 2}});
    EXPECT_EQ(Get(l, KELA_List_Active), 2u);
    // Index 15 ends at 2, which was active already, so the step shows the limit and not a change.
    Set(l, {{KELA_List_Active, 15}});
    EXPECT_EQ(Get(l, KELA_List_Active), 2u) << "limited to the last entry";
    Object *empty = List();
    Set(empty, {{KELA_List_Active, 3}});
    // An empty list has no entry to limit to, so the result is none.
    EXPECT_EQ(LONG(Get(empty, KELA_List_Active)), -1);
}

// What a set resolves is what the notifications carry; a set to the value the list
// already has is not heard at all.
TEST_F(ListTest, NotificationsCarryTheResolvedValue) {
    Object *l = ListOf({"a", "b", "c"});
    Watch(l, KELA_List_Active);
    Taken();
    // The cases run in order on one list, and each starts from the entry the one before left
    // active. Moving or dropping one changes what the next should hear.
    const struct {
        LONG asked;
        std::vector<LONG> heard;
    } cases[] = {
        {-3, {2}},  // the last entry
        {2, {}},    // already active
        {-4, {1}},  // the one before
        {15, {2}},  // limited to the last entry
        {-2, {0}},  // the first entry
        {-2, {}},
    };
    for (const auto &c : cases) {
        Set(l, {{KELA_List_Active, ULONG(c.asked)}});
        EXPECT_EQ(Heard(Taken(), KELA_List_Active), c.heard) << "asked " << c.asked;
    }
    EXPECT_EQ(Get(l, KELA_List_Active), 0u);
    DisposeWatchers();
}

} // namespace

namespace {

TEST_F(ListTest, ShownListAnnouncesItsHeightUnlessQuiet) {
    Object *l = ListOf({"a", "b", "c", "d", "e", "f", "g", "h"}, {}, true);
    Show(l, 40);
    const LONG h = LONG(Get(l, KELA_List_EntryHeight));
    ASSERT_GT(h, 0);
    Watch(l, KELA_List_TotalHeight);
    Watch(l, KELA_List_InsertPosition);
    Taken();
    Insert(l, "i", -3);
    std::vector<Received> got = Taken();
    // Eight entries and the new one make nine lines, and the new one sits at index 8.
    EXPECT_EQ(Heard(got, KELA_List_TotalHeight), std::vector<LONG>{9 * h});
    EXPECT_EQ(Heard(got, KELA_List_InsertPosition), std::vector<LONG>{8});
    // Quiet: neither line updates nor heights until it ends, then one full update.
    Set(l, {{KELA_List_Quiet, TRUE}});
    Taken();
    Insert(l, "j", -3);
    // One entry in and one out, so the list has nine lines again when the quiet spell ends.
    Do(l, {KELM_List_Remove, 0});
    got = Taken();
    EXPECT_TRUE(Heard(got, KELA_List_TotalHeight).empty());
    std::vector<ULONG> methods = MethodsTo(got, l);
    EXPECT_EQ(std::count(methods.begin(), methods.end(), KELM_Area_Draw), 0) << "no drawing";
    Set(l, {{KELA_List_Quiet, FALSE}});
    // Ending quiet a second time must add nothing, neither another height nor another drawing; the
    // counts below cover both calls.
    Set(l, {{KELA_List_Quiet, FALSE}});
    got = Taken();
    EXPECT_EQ(Heard(got, KELA_List_TotalHeight), std::vector<LONG>{9 * h});
    methods = MethodsTo(got, l);
    EXPECT_EQ(std::count(methods.begin(), methods.end(), KELM_Area_Draw), 1) << "one redraw";
    // Removing from a list scrolled to its end takes the empty space below away.
    Set(l, {{KELA_List_TopPixel, 10000}});
    // The position is limited so that the last line ends at the bottom of the 40 pixel view.
    EXPECT_EQ(LONG(Get(l, KELA_List_TopPixel)), 9 * h - 40) << "limited to the last line";
    Do(l, {KELM_List_Remove, 0});
    Do(l, {KELM_List_Remove, 0});
    // Seven lines are left. If they are lower than the view, the position is 0 and not a negative
    // number.
    EXPECT_EQ(LONG(Get(l, KELA_List_TopPixel)), 7 * h - 40 > 0 ? 7 * h - 40 : 0);
    // Inserting above the first visible line keeps the lines in view where they are.
    Set(l, {{KELA_List_TopPixel, ULONG(2 * h)}});
    const LONG drawn = D(l)->ld_TopPixelDrawn;
    D(l)->ld_TitlePlaced = 1; // as the first draw leaves it: no column limit changes below
    Insert(l, "top", 0);
    EXPECT_EQ(LONG(Get(l, KELA_List_TopPixel)), 2 * h);
    EXPECT_EQ(D(l)->ld_TopPixelDrawn, drawn) << "the last paint shows that position";
    DisposeWatchers();
}

TEST_F(ListTest, ActiveEntryIsSavedAsObjectState) {
    Object *ds = New("Dataspace.kel");
    ASSERT_NE(ds, nullptr);
    // Both lists carry the same object ID, by which the exported state is found again in the
    // dataspace.
    Object *saved = ListOf({"a", "b", "c"}, {{KELA_Notify_ObjectID, 41}});
    Set(saved, {{KELA_List_Active, 2}});
    Do(saved, {KELM_Area_Export, Addr(ds)});
    // The second list needs its entries before the import, since an active index is limited to the
    // entries there are: in an empty list the saved 2 would end as none.
    Object *restored = ListOf({"a", "b", "c"}, {{KELA_Notify_ObjectID, 41}});
    Do(restored, {KELM_Area_Import, Addr(ds)});
    EXPECT_EQ(Get(restored, KELA_List_Active), 2u);
    Dispose(ds);
}

} // namespace
