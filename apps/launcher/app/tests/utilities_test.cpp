// The launcher's utilities on a Work: volume of a booted system: line files read and
// written through the class library, the number reader, the AGA name test, the icon
// helpers, one config value, and the requesters as the scripted responder saw them.
#include "work_fixture.h"
#include "../settings/config_services.h"
#include "utilities.h"

namespace {

using namespace emulaunch;
using UtilitiesTest = WorkVolumeTest;

TEST_F(UtilitiesTest, LineFilesAreReadAndWrittenWhole) {
    struct Case {
        const char *bytes;
        // Given separately because one case has a NUL inside, where a length taken from the string
        // would stop after "a".
        size_t length;
        std::vector<std::string> lines;
    };
    // Line feeds separate lines rather than end them: the count is the number of feeds plus one,
    // so "a\n" has an empty second line and an empty file has one empty line.
    const Case cases[] = {
        {"a\r\nb", 4, {"a", "b"}},
        {"a\n", 2, {"a", ""}},
        {"", 0, {""}},
        {"a\0b\n", 4, {"a b", ""}},  // a NUL byte would end the line early: it reads as a blank
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        HostWrite("f", std::string(c.bytes, c.length));
        Lines l = readLines("Work:/f");
        EXPECT_EQ(Texts(l.first.get()), c.lines);
        EXPECT_EQ(l.count, long(c.lines.size()));
    }
    // A file that can't be read gives a null list, unlike an empty one.
    EXPECT_EQ(readLines("Work:/missing").first, nullptr);

    // Written back without the carriage returns, no line feed after the last line.
    HostWrite("f", "one\r\ntwo\n");
    // Read as "one", "two" and an empty last line; it is the feed before that empty line that ends
    // the written file.
    Lines l = readLines("Work:/f");
    EXPECT_TRUE(writeLines("Work:/g", l.first.get()));
    EXPECT_EQ(HostRead("g"), "one\ntwo\n");
    // One empty line makes an empty file that exists, while the null list below removes it.
    Lines empty = splitLines("");
    EXPECT_TRUE(writeLines("Work:/g", empty.first.get()));
    EXPECT_EQ(HostRead("g"), "");
    EXPECT_TRUE(HostExists("g"));
    EXPECT_FALSE(writeLines("Work:/g", nullptr)) << "no lines: the file goes";
    EXPECT_FALSE(HostExists("g"));

    // Splitting text keeps the carriage return; only reading from a file drops it.
    EXPECT_EQ(Texts(splitLines("a\r\nb").first.get()), (std::vector<std::string>{"a\r", "b"}));
    EXPECT_EQ(Texts(splitLines("a\n").first.get()), (std::vector<std::string>{"a", ""}));
}

TEST_F(UtilitiesTest, NumbersAndAgaNames) {
    struct N {
        const char *text;
        int32_t value, count;
    };
    // The count is the characters used, with blanks, sign and prefix: "-$1F" is 4 characters for
    // -31. A count of 0 means no number, which covers the decimal too large for 32 bits, whereas
    // eight hex digits fill the 32 bits and "$FFFFFFFF" reads as -1.
    for (const N &n : {N{"  42", 42, 4}, N{"-$1F", -31, 4}, N{"%101", 5, 4}, N{"letters", 0, 0}, N{"", 0, 0},
                       N{"99999999999", 0, 0}, N{"12x", 12, 2}, N{"$FFFFFFFF", -1, 9}, N{"-", 0, 0}}) {
        SCOPED_TRACE(n.text);
        const Number got = textToNumber(n.text);
        EXPECT_EQ(got.value, n.value);
        EXPECT_EQ(got.count, n.count);
    }
    struct A {
        const char *name;
        bool aga;
    };
    // Capital AGA counts even when letters follow, as in "AGAIN"; small aga has to stand alone
    // between non-letters, and the mixed "Aga" does not count. "sagas aga" shows that the search
    // goes on after a hit inside a word.
    for (const A &a : {A{"Game_AGA.adf", true}, A{"xagax", false}, A{"Game-aga.adf", true}, A{"Saga", false},
                       A{"AGAIN", true}, A{"Aga", false}, A{"aga", true}, A{"sagas aga", true}}) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(isAgaName(a.name), a.aga);
    }
}

TEST_F(UtilitiesTest, IconsDefaultToolAndPosition) {
    // Saves a default icon with a borrowed tool string, and puts the old pointer back before the
    // icon is freed. Position 10,20 gives the reset below something to change.
    auto put = [](const char *path, LONG type, const char *tool) {
        DiskObject *icon = IIcon->GetDefDiskObject(type);
        ASSERT_NE(icon, nullptr);
        STRPTR old = icon->do_DefaultTool;
        icon->do_DefaultTool = const_cast<STRPTR>(tool);
        icon->do_CurrentX = 10;
        icon->do_CurrentY = 20;
        EXPECT_TRUE(IIcon->PutDiskObject(path, icon));
        icon->do_DefaultTool = old;
        IIcon->FreeDiskObject(icon);
    };
    put("Work:tool", WBTOOL, nullptr);
    put("Work:bare", WBPROJECT, nullptr);
    put("Work:game", WBPROJECT, "WHDLoad");
    EXPECT_EQ(iconDefaultTool("Work:tool"), nullptr);
    // A project without a tool gives an empty string, but a tool icon or a missing icon gives
    // null.
    ASSERT_NE(iconDefaultTool("Work:bare"), nullptr);
    EXPECT_STREQ(iconDefaultTool("Work:bare")->text(), "");
    EXPECT_STREQ(iconDefaultTool("Work:game")->text(), "WHDLoad");
    EXPECT_EQ(iconDefaultTool("Work:none"), nullptr);

    EXPECT_TRUE(resetIconPosition("Work:game"));
    // Loaded again from disk, to show that the reset was saved.
    DiskObject *icon = IIcon->GetDiskObject("Work:game");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->do_CurrentX, NO_ICON_POSITION);
    EXPECT_EQ(icon->do_CurrentY, NO_ICON_POSITION);
    IIcon->FreeDiskObject(icon);
    EXPECT_FALSE(resetIconPosition("Work:none"));
}

TEST_F(UtilitiesTest, AConfigValueIsTheFirstLineOfItsKey) {
    // The key must stand right before the equals sign, so "x =1" is no match for x and neither is
    // "xy=2". Letter case is ignored, so "X=first" wins over the later "x=second".
    HostWrite("c", "x =1\nxy=2\nX=first\nx=second\nempty=\n");
    struct C {
        const char *key;
        const char *value;  // NIL: absent
    };
    for (const C &c : {C{"x", "first"}, C{"empty", ""}, C{"xy", "2"}, C{"y", nullptr}}) {
        SCOPED_TRACE(c.key);
        StringPtr v = getUaeConfigValue("Work:c", c.key);
        if (!c.value) {
            EXPECT_EQ(v, nullptr);
            continue;
        }
        ASSERT_NE(v, nullptr);
        EXPECT_STREQ(v->text(), c.value);
    }
    EXPECT_EQ(getUaeConfigValue("Work:missing", "x"), nullptr);
}

TEST_F(UtilitiesTest, RequestersNumberTheirButtonsAndShowTextsUnchanged) {
    // One answer is used up per requester, in order. Buttons count from 1 at the left and the
    // rightmost is 0, so "No" is 2 of three buttons but 0 of two.
    tavro::QueueRequesterAnswers({1, 2, 0, 1, 0});
    EXPECT_EQ(easyRequest("t", "q", "Yes|No|Cancel", nullptr, nullptr), 1);
    EXPECT_EQ(easyRequest("t", "q", "Yes|No|Cancel", nullptr, nullptr), 2);
    EXPECT_EQ(easyRequest("t", "q", "Yes|No|Cancel", nullptr, nullptr), 0);
    EXPECT_EQ(easyRequest("t", "q", "Yes|No", nullptr, nullptr), 1);
    EXPECT_EQ(easyRequest("t", "q", "Yes|No", nullptr, nullptr), 0);
    // Drops the five questions above, so the log checked below holds just two entries.
    tavro::TakeRequesterLog();
    errorRequest("Could not close E-UAE.");
    // The "%d" is in the argument, not in the format, and has to come out as it went in.
    infoRequest("Could not find the Help file:\n%s", "Work:100%d.guide");
    const auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].title, "emulaunch");
    EXPECT_EQ(log[0].text, "ERROR:  Could not close E-UAE.");
    EXPECT_EQ(log[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(log[1].text, "Could not find the Help file:\nWork:100%d.guide");
}

} // namespace
