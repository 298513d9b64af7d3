// Cclist.kel: the custom class libraries, listed once each with the texts of their version
// strings.
#include "object_tree_fixture.h"
#include <filesystem>
#include <string>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>

using namespace kel::testing;

namespace {

// A listed entry's texts, read at their places in the record.
struct Entry {
    std::string name, version, date, author;
};
Entry Read(ULONG entry) {
    auto *w = reinterpret_cast<const char *const *>(entry);
    return {w[2], w[3], w[4], w[5]};
}

class CclistTest : public ObjectTreeTest {
protected:
    // Fills a recording list object from the class list and answers what it was given.
    std::vector<Entry> Listed(Object *cclist) {
        Object *list = NewRecorder();
        Do(cclist, {KELM_Cclist_Update, Addr(list)});
        std::vector<Entry> entries;
        for (const Received &r : Taken())
            if (r.method == KELM_List_InsertSingle) entries.push_back(Read(r.args[0]));
        Dispose(list);
        return entries;
    }
};

TEST_F(CclistTest, EachLibraryIsListedOnceWithItsTexts) {
    Object *cclist = New("Cclist.kel");
    Library *lib = MakeLibrary("probe.kcc", "$VER: probe.kcc 3.1 (1.2.2026) Copyright (c) 2012 Some Body\r\n");
    KEL_CustomClass *one = MakeClass(lib), *two = MakeClass(lib);
    Do(cclist, {KELM_Cclist_AddKCC, Addr(one)});
    Do(cclist, {KELM_Cclist_AddKCC, Addr(two)});
    auto entries = Listed(cclist);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "probe.kcc");
    EXPECT_EQ(entries[0].version, "3.1");
    EXPECT_EQ(entries[0].date, "1.2.2026");
    EXPECT_EQ(entries[0].author, "2012 Some Body");
    EXPECT_EQ(Get(cclist, KELA_Notify_Version), KELMASTER_VERSION);
    Dispose(cclist);
}

// Plug-ins make their classes while the kernel initialises them, before they are in the
// system's list; the singleton lists each library once, however many classes it made.
TEST_F(CclistTest, PluginsLoadedByNameAreListedOnce) {
    const std::string panel = "Libs/kel/Panelpane.kcc";
    tavro::testing::InstallModule(PluginFile("Panelpane.kcc"), panel);
    Object *pane = kel_->KEL_NewObjectA("Testpane.kel", nullptr);
    ASSERT_NE(pane, nullptr);
    KELP_Class *panelClass = kel_->KEL_GetClass("Panelpane.kcc"); // it makes a settings class too
    ASSERT_NE(panelClass, nullptr);
    Object *again = kel_->KEL_NewObjectA("Testpane.kel", nullptr);
    auto entries = Listed(kel_->KELP_GetCclistObject());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Testpane.kel");
    EXPECT_EQ(entries[0].version, "20.7");
    EXPECT_EQ(entries[0].date, "29.07.2012");
    EXPECT_EQ(entries[0].author, "2012 KEL Developers [TV4/PPC]");
    EXPECT_EQ(entries[1].name, "Panelpane.kcc");
    EXPECT_EQ(entries[1].version, "1.0");
    Dispose(again);
    Dispose(pane);
    kel_->KEL_FreeClass(panelClass);
    std::filesystem::remove(tavro::testing::TreeRoot() + "/" + panel);
}

// The split the list uses is the library's own interface entry.
TEST_F(CclistTest, VersionStringsSplitIntoTheirFourParts) {
    struct Case {
        const char *text;
        ULONG size;
        const char *parts; // name|version|date|rest, or nullptr: not a version string
    } cases[] = {
        {"$VER: demo.library 1.5 (3.4.2010) beta", 256, "demo.library|1.5|3.4.2010|beta"},
        {"$VER:   two  2.0 (1.1.2020)\r\n", 256, "two|2.0|1.1.2020|"},
        {"$VER: nodate 2.0 free text", 256, "nodate|2.0||free text"},
        {"$VER: cut.library 1.5 (3.4.2010) beta", 22, "cut.library|1.5|3.4|"}, // the copy keeps 21 characters
        {"$VER: noversion", 256, nullptr},
        {"$VER: nodate 2.0", 256, nullptr},
        {"demo.library 1.5 (3.4.2010)", 256, nullptr},
    };
    for (const Case &c : cases) {
        char buffer[256];
        STRPTR parts[4] = {};
        STRPTR untouched = const_cast<STRPTR>("untouched");
        for (STRPTR &p : parts) p = untouched;
        BOOL ok = kel_->KELP_ParseVersionString(c.text, buffer, c.size, &parts[0], &parts[1], &parts[2], &parts[3]);
        EXPECT_EQ(ok, c.parts != nullptr) << c.text;
        std::string got = parts[0] + std::string("|") + parts[1] + "|" + parts[2] + "|" + parts[3];
        EXPECT_EQ(got, c.parts ? c.parts : "untouched|untouched|untouched|untouched") << c.text;
    }
    char buffer[64];
    STRPTR version = nullptr;
    EXPECT_TRUE(kel_->KELP_ParseVersionString("$VER: a 3.1 (1.1.2020)", buffer, sizeof buffer, nullptr, &version,
                                              nullptr, nullptr));
    EXPECT_STREQ(version, "3.1") << "out pointers may be left out";
}

TEST_F(CclistTest, TheAuthorLosesItsCopyrightWordsAndMarks) {
    struct Case {
        const char *name;
        const char *idString;
        const char *author;
    } cases[] = {
        {"a.kcc", "$VER: a.kcc 1.0 (1.1.2020) COPYRIGHT (C) 1999 A", "1999 A"},
        {"b.kcc", "$VER: b.kcc 1.0 (1.1.2020) (c)(C) 2000 B", "2000 B"},
        {"c.kcc", "$VER: c.kcc 1.0 (1.1.2020) \xa9\xa9 2001 C", "2001 C"},
        {"d.kcc", "$VER: d.kcc 1.0 (1.1.2020) written by D", "written by D"},
        {"e.kcc", "$VER: e.kcc  1.0  (1.1.2020)", ""}, // doubled spaces, nothing after the date
    };
    Object *cclist = New("Cclist.kel");
    for (const Case &c : cases) Do(cclist, {KELM_Cclist_AddKCC, Addr(MakeClass(MakeLibrary(c.name, c.idString)))});
    auto entries = Listed(cclist);
    ASSERT_EQ(entries.size(), std::size(cases));
    for (size_t k = 0; k < entries.size(); k++) EXPECT_EQ(entries[k].author, cases[k].author) << cases[k].idString;
    EXPECT_EQ(entries[4].version, "1.0");
    EXPECT_EQ(entries[4].date, "1.1.2020");
    Dispose(cclist);
}

TEST_F(CclistTest, ClassesThatComeFromNoListedLibraryAreLeftOut) {
    Object *cclist = New("Cclist.kel");
    static Library stray{}; // not in the system's library list
    stray.lib_Node.ln_Name = const_cast<STRPTR>("stray.kcc");
    stray.lib_Node.ln_Type = NT_LIBRARY;
    stray.lib_IdString = const_cast<char *>("$VER: stray.kcc 1.0 (1.1.2020)");
    for (Library *creator : {static_cast<Library *>(nullptr), reinterpret_cast<Library *>(1), &stray,
                             MakeLibrary("noid.kcc", nullptr), MakeLibrary("bad.kcc", "$VER: bad.kcc 1.0"),
                             MakeLibrary("bad2.kcc", "bad2.kcc 1.0 (1.1.2020)")}) {
        KEL_CustomClass record = *recorderClass_;
        KELP_Class cl = *recorderClass_->kcc_Class;
        cl.cl_Dispatcher.h_Data = creator;
        record.kcc_Class = &cl;
        Do(cclist, {KELM_Cclist_AddKCC, Addr(&record)});
    }
    EXPECT_TRUE(Listed(cclist).empty());
    Dispose(cclist);
}

// The list object is filled quietly: quiet on, cleared, one entry at a time at the end, quiet off.
TEST_F(CclistTest, UpdateFillsTheListQuietly) {
    Object *cclist = New("Cclist.kel");
    Do(cclist, {KELM_Cclist_AddKCC, Addr(MakeClass(MakeLibrary("x.kcc", "$VER: x.kcc 1.0 (1.1.2020)")))});
    Do(cclist, {KELM_Cclist_AddKCC, Addr(MakeClass(MakeLibrary("y.kcc", "$VER: y.kcc 2.0 (1.1.2020)")))});
    Object *list = NewRecorder();
    std::vector<size_t> setsSeen;
    Recorder().onMethod = [&](const Received &) -> ULONG {
        setsSeen.push_back(Recorder().sets.size());
        return 0;
    };
    Do(cclist, {KELM_Cclist_Update, Addr(list)});
    auto got = Taken();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].method, KELM_List_Clear);
    for (int k : {1, 2}) {
        EXPECT_EQ(got[k].method, KELM_List_InsertSingle);
        EXPECT_EQ(LONG(got[k].args[1]), -2);
    }
    EXPECT_EQ(Read(got[1].args[0]).name, "x.kcc");
    EXPECT_EQ(Read(got[2].args[0]).name, "y.kcc");
    EXPECT_EQ(setsSeen, (std::vector<size_t>{1, 1, 1})) << "quiet while the list changes";
    auto &sets = Recorder().sets;
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].second.ti_Tag, KELA_List_Quiet);
    EXPECT_EQ(sets[0].second.ti_Data, 1u);
    EXPECT_EQ(sets[1].second.ti_Data, 0u);
    Dispose(list);
    Dispose(cclist);
}

// Creating a class of a library lists the library in the library's own class list; an
// application's class (no library) is not listed.
TEST_F(CclistTest, CreatingAClassListsItsLibrary) {
    Object *shared = reinterpret_cast<Object *>(kel_->KELP_GetCclistObject());
    ASSERT_NE(shared, nullptr);
    size_t before = Listed(shared).size();
    MakeClass(MakeLibrary("made.kcc", "$VER: made.kcc 4.2 (3.3.2026) Maker"));
    MakeClass(nullptr);
    auto entries = Listed(shared);
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_EQ(entries.back().name, "made.kcc");
    EXPECT_EQ(entries.back().author, "Maker");
}

} // namespace
