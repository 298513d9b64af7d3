// Entry lists: the order and its folding, the cursor by kind, finding names, removing
// under the cursor, merging, and unique names.
#include "../../tests/lib_fixture.h"
#include <cstdio>
#include <cstdlib>
#include "../entry_list.h"
#include <memory>
#include "../../paths/path.h"
#include <set>
#include <vector>

using namespace classlib;

namespace {

class EntryList : public LibTest {
protected:
    static std::unique_ptr<cDirEntryList> Of(std::initializer_list<const char *> names) {
        std::unique_ptr<cDirEntryList> list(new cDirEntryList);
        list->init();
        for (const char *n : names) list->add(n);
        return list;
    }
    static std::vector<std::string> Names(const cDirEntryList &list) {
        std::vector<std::string> out;
        for (const EString *e = list.infoFirst(); e; e = e->next()) out.push_back(e->text());
        return out;
    }
};

TEST_F(EntryList, NamesAreSortedWithLettersFoldedAndKeptOnce) {
    auto list = Of({"aB", "a/", "b", "a", "Zeta", "_x", "\xE4"});
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a", "a/", "aB", "b", "Zeta", "_x", "\xE4"}));
    EXPECT_EQ(cDirEntryList::Compare("ab", "AB"), 0);
    EXPECT_GT(cDirEntryList::Compare("\xE4", "\xC4"), 0); // only a-z are folded
    EXPECT_FALSE(list->add("AB"));
    EXPECT_FALSE(list->add("A/"));
    EXPECT_TRUE(list->add("x/"));
    EXPECT_TRUE(list->add("x"));
    EXPECT_EQ(Names(*list).size(), 9u);
}

TEST_F(EntryList, TheCursorWalksByKind) {
    auto files = Of({"a", "b", "c"});
    EXPECT_FALSE(files->gotoFirst(kDirEntry));
    EXPECT_STREQ(files->infoName(), "");
    // Past the end the cursor stands on no entry, and there is nothing to remove.
    EXPECT_RAISES(files->remove(), "EMU", "cDirEntryList.remove(); not on a list item");

    auto mixed = Of({"d1/", "f1", "d2/", "f2"});
    std::vector<std::string> seen;
    for (bool on = mixed->gotoFirst(kFileEntry); on; on = mixed->gotoNext(kFileEntry)) seen.push_back(mixed->infoName());
    for (bool on = mixed->gotoFirst(kDirEntry); on; on = mixed->gotoNext(kDirEntry)) seen.push_back(mixed->infoName());
    EXPECT_EQ(seen, (std::vector<std::string>{"f1", "f2", "d1/", "d2/"}));
    EXPECT_FALSE(mixed->gotoNext(kAnyEntry)); // past the end it stays there
    EXPECT_RAISES(mixed->gotoFirst(3), "EMU", "cDirEntryList.gotoFirst(); any0file1dir2 <> 0 or 1 or 2");
    EXPECT_RAISES(mixed->gotoNext(-1), "EMU", "cDirEntryList.gotoNext(); any0file1dir2 <> 0 or 1 or 2");
}

TEST_F(EntryList, RemovingUnderTheCursorVisitsEveryEntryOnce) {
    auto list = Of({"a", "b", "c", "d"});
    ASSERT_TRUE(list->gotoFirst(kAnyEntry));
    list->remove(); // the first: the second is then first and current
    EXPECT_STREQ(list->infoName(), "b");
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"b", "c", "d"}));
    ASSERT_TRUE(list->gotoNext(kAnyEntry));
    EXPECT_STREQ(list->infoName(), "c");
    // An entry added just before the current one becomes the one before it.
    EXPECT_TRUE(list->add("bb"));
    list->remove();
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"b", "bb", "d"}));
    EXPECT_STREQ(list->infoName(), "d");
    list->remove(); // the last: the cursor then stands on none
    EXPECT_STREQ(list->infoName(), "");
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"b", "bb"}));

    // Remove every directory in one pass.
    auto mixed = Of({"a/", "b", "c/", "d/", "e"});
    for (bool on = mixed->gotoFirst(kAnyEntry); on;) {
        std::string name = mixed->infoName();
        if (name.back() == '/') {
            mixed->remove();
            on = *mixed->infoName() != 0;
        } else {
            on = mixed->gotoNext(kAnyEntry);
        }
    }
    EXPECT_EQ(Names(*mixed), (std::vector<std::string>{"b", "e"}));
}

TEST_F(EntryList, FindingNames) {
    auto list = Of({"abcd", "abc/", "README", "x", "x/"});
    struct Case {
        const char *name;
        bool anyKind;
        const char *found; // nullptr: not found
    } cases[] = {
        {"abc", true, "abc/"}, // past "abcd"
        {"abc", false, nullptr},
        {"abc/", true, "abc/"},
        {"ABC/", false, "abc/"},
        {"readme", false, "README"}, // letters fold, as in the order
        {"readme/", true, nullptr},
        {"x", true, "x"}, // the file comes first
        {"x/", true, "x/"},
        {"ab", true, nullptr},
        {"abcde", true, nullptr},
    };
    for (const Case &c : cases) {
        bool found = list->gotoName(c.name, c.anyKind);
        EXPECT_EQ(found, c.found != nullptr) << c.name << " " << c.anyKind;
        EXPECT_STREQ(list->infoName(), c.found ? c.found : "") << c.name << " " << c.anyKind;
    }
    auto single = Of({"abc"});
    EXPECT_FALSE(single->gotoName("abc/", true)); // a directory name finds no file
    auto empty = Of({});
    EXPECT_FALSE(empty->gotoName("", true));
    EXPECT_FALSE(empty->gotoFirst(kAnyEntry));
}

TEST_F(EntryList, ClonesAndMerges) {
    auto list = Of({"a", "b/"});
    std::unique_ptr<cDirEntryList> copy(list->clone());
    EXPECT_TRUE(copy->isSameClassAs("cDirEntryList"));
    EXPECT_EQ(Names(*copy), Names(*list));
    auto other = Of({"B/", "c", "A"});
    EXPECT_EQ(copy->addAll(*other), 2);
    EXPECT_EQ(Names(*copy), (std::vector<std::string>{"a", "b/", "c"}));
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a", "b/"}));
    // A string handed over belongs to the list, also when it is refused.
    EXPECT_FALSE(list->addOwned(EString::Of("A")));
    EXPECT_TRUE(list->addOwned(EString::Of("z")));
}

TEST_F(EntryList, UniqueNamesAreFreeAsFileAndDirectory) {
    auto list = Of({});
    StringPtr file = list->makeUniqueName(kFileEntry, nullptr);
    std::string f = file->text();
    ASSERT_GE(f.size(), 4u);
    EXPECT_EQ(f.substr(0, 3), "TMP");
    EXPECT_LE(f.size(), 11u);
    EXPECT_EQ(f.find_first_not_of("0123456789abcdef", 3), std::string::npos) << f;
    EXPECT_EQ(file->maxLength(), 12);

    StringPtr dir = list->makeUniqueName(kDirEntry, "x");
    std::string d = dir->text();
    EXPECT_EQ(d.front(), 'x');
    EXPECT_EQ(d.back(), '/');
    EXPECT_EQ(d.substr(1, d.size() - 2).find_first_not_of("0123456789abcdef"), std::string::npos) << d;

    // A name taken in the other form is not handed out: with the file "t<next draw>" in
    // the list the directory name comes from a later draw, and the other way round.
    for (long kind : {kDirEntry, kFileEntry}) {
        int32_t last = int32_t(DrawUniqueValue());
        srand(unsigned(last < 0 ? -int64_t(last) : last));
        char next[16];
        snprintf(next, sizeof next, "t%lx", (unsigned long)uint32_t(rand()));
        std::string taken = std::string(next) + (kind == kDirEntry ? "" : "/");
        auto taking = Of({taken.c_str()});
        StringPtr n = taking->makeUniqueName(kind, "t");
        EXPECT_NE(std::string(n->text()), std::string(next) + (kind == kDirEntry ? "/" : ""));
        EXPECT_EQ(std::string(n->text()).substr(0, 1), "t");
    }
    EXPECT_RAISES(list->makeUniqueName(0, nullptr), "EMU", "cDirEntryList.makeUniqueName(); file1dir2 <> 1 or 2");
}

// The values the generator gives after the one drawn here, from its seeding rule: the C
// library's generator seeded with the magnitude of the last value, its next output.
std::vector<uint32_t> NextUniqueValues(int count) {
    int32_t last = int32_t(DrawUniqueValue());
    std::vector<uint32_t> out;
    for (int i = 0; i < count; i++) {
        srand(unsigned(last < 0 ? -int64_t(last) : last));
        out.push_back(uint32_t(rand()));
        last = int32_t(out.back());
    }
    return out;
}

std::string Hex(uint32_t v) {
    char text[16];
    snprintf(text, sizeof text, "%lx", (unsigned long)v);
    return text;
}

TEST_F(EntryList, UniquePathsNameNothingThatExists) {
    std::filesystem::create_directories(H("sub"));
    auto v = NextUniqueValues(1);
    EXPECT_EQ(Text(cPath::MakeUniquePath(kFileEntry, "Work:/sub/", nullptr)), "Work:/sub/TMP" + Hex(v[0]));
    v = NextUniqueValues(1);
    EXPECT_EQ(Text(cPath::MakeUniquePath(kDirEntry, "", "d")), "d" + Hex(v[0]) + "/");
    // An object of either kind under a candidate's name passes it over.
    for (long kind : {kFileEntry, kDirEntry}) {
        v = NextUniqueValues(3);
        std::filesystem::create_directories(H("u" + Hex(v[0])));
        HostWrite(H("u" + Hex(v[1])), "taken");
        EXPECT_EQ(Text(cPath::MakeUniquePath(kind, "Work:/", "u")), "Work:/u" + Hex(v[2]) + (kind == kDirEntry ? "/" : ""));
    }
    EXPECT_RAISES(cPath::MakeUniquePath(0, "Work:/", nullptr), "EMU", "cPath; MakeUniquePath(); file1dir2 <> 1 or 2");
    EXPECT_RAISES(cPath::MakeUniquePath(3, "Work:/", nullptr), "EMU", "cPath; MakeUniquePath(); file1dir2 <> 1 or 2");
    EXPECT_RAISES(cPath::MakeUniquePath(1, nullptr, nullptr), "EPU", "cPath; MakeUniquePath(); directory=NIL");
    EXPECT_RAISES(cPath::MakeUniquePath(1, "Work:/", "a/b"), "EPU", "cPath; MakeUniquePath(); prefix is invalid");
}

// The 999th candidate is the last one tried: with the 998 before it taken it is handed
// out, with it taken as well the call gives up.
TEST_F(EntryList, UniquePathGivesUpAfter999TakenCandidates) {
    for (int taken : {998, 999}) {
        auto v = NextUniqueValues(999);
        std::set<uint32_t> earlier(v.begin(), v.begin() + 998);
        ASSERT_EQ(earlier.count(v[998]), 0u) << "the sequence repeats: choose another start";
        for (int i = 0; i < taken; i++) HostWrite(H("r" + Hex(v[i])), "");
        if (taken == 998) {
            EXPECT_EQ(Text(cPath::MakeUniquePath(kFileEntry, "Work:/", "r")), "Work:/r" + Hex(v[998]));
        } else {
            EXPECT_RAISES(cPath::MakeUniquePath(kFileEntry, "Work:/", "r"), "BUG",
                          "cPath; MakeUniquePath(); retry limit exceeded, possibly due to a buggy filing system");
        }
    }
}

} // namespace
