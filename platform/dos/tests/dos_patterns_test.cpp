// Wildcard patterns, folder scans and path texts of dos.library.
#include "dos_fixture.h"
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Drives the pattern, path-text and folder-scan calls of dos.library through IDOS and compares
// each result with a known answer. A pattern takes two steps, parsing into a caller's buffer and
// then matching text against that parsed form, and the parser and matcher must agree on whether
// case counts. The helpers Matches and MatchesWhole keep that pairing, the first with a fixed
// buffer for short table patterns, the second with one sized from the pattern. Expected answers
// come from tables, from a python3 script read through a pipe, or from files written on the host
// before a scan.
class DosPatterns : public DosTest {};

namespace {

struct MatchCase {
    const char *pattern;
    const char *text;
    bool noCase;
    bool matches;
};

bool Matches(const char *pattern, const char *text, bool noCase) {
    char parsed[256];
    LONG kind = noCase ? IDOS->ParsePatternNoCase(pattern, parsed, sizeof parsed)
                       : IDOS->ParsePattern(pattern, parsed, sizeof parsed);
    // Parsing gives 1 for a pattern with wildcards, 0 for plain text and -1 for a refusal, so both
    // 0 and 1 pass. The check does not stop the helper, as a fatal assertion cannot be used in a
    // function that returns a value.
    EXPECT_GE(kind, 0) << pattern;
    return (noCase ? IDOS->MatchPatternNoCase(parsed, text) : IDOS->MatchPattern(parsed, text)) != 0;
}

} // namespace

TEST_F(DosPatterns, APatternTableMatches) {
    // # repeats the next element zero or more times, so "#(ab)" takes "ababab" but not "ababa",
    // whose last a is half a group. ~ turns round the whole element after it, so "~a" takes the
    // empty text, while inside brackets it turns round just the set. % stands for nothing, and a
    // quote makes the next character plain.
    const MatchCase cases[] = {
        {"#?.info", "disk.info", false, true},
        {"#?.info", "disk.inf", false, false},
        {"#?", "", false, true},
        {"?", "", false, false},
        {"a?c", "abc", false, true},
        {"a?c", "abbc", false, false},
        {"#a", "aaaa", false, true},
        {"#a", "aab", false, false},
        {"#(ab)", "ababab", false, true},
        {"#(ab)", "ababa", false, false},
        {"(red|green|blue).png", "green.png", false, true},
        {"(red|green|blue).png", "grey.png", false, false},
        {"~(#?.info)", "disk.info", false, false},
        {"~(#?.info)", "readme", false, true},
        {"~a", "", false, true},
        {"[a-c]x", "bx", false, true},
        {"[a-c]x", "dx", false, false},
        {"[~a-c]x", "dx", false, true},
        {"[~a-c]x", "ax", false, false},
        {"a%b", "ab", false, true},
        {"%", "", false, true},
        {"'#'?", "#?", false, true},
        {"'#'?", "a", false, false},
        {"file*", "file*", false, true},
        {"ABC", "abc", false, false},
        {"ABC", "abc", true, true},
        {"[a-z]#?", "Readme", true, true},
        {"[~r]#?", "Readme", true, false},
        {"#?.(mb[01r]|mf[01]|mi1|mim)", "x.MBR", true, true},
        {"#?.(mb[01r]|mf[01]|mi1|mim)", "x.mim", true, true},
        {"#?.(mb[01r]|mf[01]|mi1|mim)", "x.mf2", true, false},
        {"\xe4#?", "\xc4rger", true, true}, // Latin-1 letters fold too
        // Many stars against a long miss stay quick.
        {"#?#?#?#?#?#?#?#?#?#?x", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaay", false, false},
    };
    for (const MatchCase &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text + (c.noCase ? " (no case)" : ""));
        EXPECT_EQ(Matches(c.pattern, c.text, c.noCase), c.matches);
    }
}

std::string Unhex(const char *hex) {
    std::string out;
    // A scanned %s field cannot be empty, so the empty string travels as "-".
    if (strcmp(hex, "-") == 0) return out;
    // Two digits make one character: "613f" becomes "a?". A lone last digit is dropped, and stoi
    // throws on a pair that does not begin as a hex number.
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) out += char(std::stoi(std::string(hex + i, 2), nullptr, 16));
    return out;
}

bool MatchesWhole(const std::string &pattern, const std::string &text, bool noCase) {
    // Parsing may need twice the length and one more; this leaves a byte beyond that, so a
    // 3-character pattern gets 8 bytes.
    std::vector<char> parsed(2 * pattern.size() + 2);
    LONG kind = noCase ? IDOS->ParsePatternNoCase(pattern.c_str(), parsed.data(), LONG(parsed.size()))
                       : IDOS->ParsePattern(pattern.c_str(), parsed.data(), LONG(parsed.size()));
    EXPECT_GE(kind, 0) << pattern;
    return (noCase ? IDOS->MatchPatternNoCase(parsed.data(), text.c_str())
                   : IDOS->MatchPattern(parsed.data(), text.c_str())) != 0;
}

// Random patterns of every element, with and without regard to case, against answers the
// host's python3 works out from the wildcard rules (and, where there is no ~, from
// Python's regular expressions as well).
TEST_F(DosPatterns, RandomPatternsMatchAsTheRulesSay) {
    FILE *pipe = popen("python3 '" PATTERN_REFERENCE "' 7 20000", "r");
    ASSERT_NE(pipe, nullptr);
    // The widths in the fscanf format are one less than these sizes, to leave room for the
    // terminator. Two digits per character limit a text to 31 characters; a longer field would be
    // cut and its rest read as the next one.
    char pattern[4096], text[64];
    int noCase = 0, want = 0;
    long checked = 0, wrong = 0, matching = 0;
    while (fscanf(pipe, "%4095s %63s %d %d", pattern, text, &noCase, &want) == 4) {
        const std::string p = Unhex(pattern), t = Unhex(text);
        checked++;
        matching += want;
        // The count goes up only on a mismatch, because && skips it otherwise. The first 20 are
        // printed in full and later ones are just counted.
        if (MatchesWhole(p, t, noCase) != bool(want) && wrong++ < 20)
            ADD_FAILURE() << "\"" << p << "\" against \"" << t << "\"" << (noCase ? " (no case)" : "") << " should "
                          << (want ? "" : "not ") << "match";
    }
    // popen starts a shell and can succeed even when python3 is not installed; that failure shows
    // up here as a non-zero exit status.
    EXPECT_EQ(pclose(pipe), 0) << "python3 gave its answers";
    // Without this count, a pipe that ended early or gave nothing would pass with no wrong
    // answers. It must stay equal to the last argument of the command.
    EXPECT_EQ(checked, 20000);
    EXPECT_GT(matching, 2000) << "enough of them match";
    EXPECT_EQ(wrong, 0);
}

// #? then a#? K times then b, against 2K + 10 letters a: the answer comes in time in
// proportion to pattern and text, not to their cube.
TEST_F(DosPatterns, ManyStarsAgainstALongNearMissAreQuick) {
    constexpr int K = 1000;
    std::string pattern = "#?";
    for (int i = 0; i < K; i++) pattern += "a#?";
    pattern += "b";
    for (bool noCase : {false, true}) {
        SCOPED_TRACE(noCase ? "no case" : "case");
        // Every a in the pattern finds a partner and only the final b is missing, the worst case
        // for a matcher that tries each way of sharing out the letters. No clock is read, so such
        // a matcher shows as a test that does not finish.
        EXPECT_FALSE(MatchesWhole(pattern, std::string(2 * K + 10, 'a'), noCase));
        EXPECT_TRUE(MatchesWhole(pattern, std::string(2 * K + 10, 'a') + "b", noCase));
        // Exactly K letters a match only with every #? taking nothing.
        EXPECT_TRUE(MatchesWhole(pattern, std::string(K, 'a') + "b", noCase));
        EXPECT_FALSE(MatchesWhole(pattern, std::string(K - 1, 'a') + "b", noCase)) << "K letters a are needed";
    }
}

TEST_F(DosPatterns, ParsingTellsWildcardsAndRefusesBadPatterns) {
    char parsed[64];
    EXPECT_EQ(IDOS->ParsePattern("plain.txt", parsed, sizeof parsed), 0);
    // A pattern without wildcards matches only itself.
    EXPECT_NE(IDOS->MatchPattern(parsed, "plain.txt"), 0);
    EXPECT_EQ(IDOS->MatchPattern(parsed, "plain.txT"), 0);
    EXPECT_EQ(IDOS->ParsePattern("a#?", parsed, sizeof parsed), 1);
    // Nesting is refused past 64 levels of parentheses, # and ~ together, never matched
    // as deep as the pattern goes.
    const std::string deepStars = std::string(65, '#') + "a";
    // 40 parentheses and 25 nots make 65 levels, though neither kind passes 64 alone, so this
    // fails only if they share one count.
    const std::string deepNots = std::string(40, '(') + std::string(25, '~') + "a" + std::string(40, ')');
    for (const char *bad : {"(a|b", "a)", "[a-c", "#", "a~", deepStars.c_str(), deepNots.c_str()}) {
        SCOPED_TRACE(bad);
        // The room is enough for any pattern of this length, so the refusal must come from the
        // syntax and not from the buffer.
        std::vector<char> room(2 * strlen(bad) + 1);
        EXPECT_EQ(IDOS->ParsePattern(bad, room.data(), LONG(room.size())), -1);
        EXPECT_EQ(IDOS->IoErr(), ERROR_BAD_TEMPLATE);
    }
    EXPECT_TRUE(MatchesWhole(std::string(64, '#') + "a", "aaa", false)) << "64 levels are kept";
    // Twice the pattern's length and one more is always enough; less may not be.
    const char *pattern = "#?.(a|b)";
    // The pattern has 8 characters, which gives 17 bytes.
    std::vector<char> exact(2 * strlen(pattern) + 1, 'x');
    EXPECT_EQ(IDOS->ParsePattern(pattern, exact.data(), LONG(exact.size())), 1);
    char tiny[4];
    EXPECT_EQ(IDOS->ParsePattern(pattern, tiny, sizeof tiny), -1);
    EXPECT_EQ(IDOS->IoErr(), ERROR_BUFFER_OVERFLOW);
    // Even on overflow the buffer holds a terminated text: 3 characters and the zero fill its 4
    // bytes. Without a terminator strnlen would give 4.
    EXPECT_EQ(strnlen(tiny, sizeof tiny), 3u);
}

TEST_F(DosPatterns, AddPartJoinsIntoABoundedBuffer) {
    // Each leading slash of the name removes one part from the end of the folder, so "RAM:a/b"
    // with "//c" loses b and then a. A leading colon goes back to the volume's root, and a name
    // with its own volume replaces everything.
    struct {
        const char *dir, *name, *joined;
    } cases[] = {
        {"RAM:", "file", "RAM:file"},
        {"RAM:dir", "file", "RAM:dir/file"},
        {"RAM:dir/", "file", "RAM:dir/file"},
        {"", "file", "file"},
        {"RAM:a/b", "/c", "RAM:a/c"},
        {"RAM:a/b", "//c", "RAM:c"},
        {"RAM:a", "//c", "RAM:/c"},   // no part left to climb out of: the parent step stays
        {"a", "/b", "b"},
        {"RAM:a/b", ":c", "RAM:c"},
        {"RAM:a/b", "SYS:c", "SYS:c"},
        {"RAM:a", "", "RAM:a"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " + " + c.name);
        char buf[64];
        strcpy(buf, c.dir);
        EXPECT_EQ(IDOS->AddPart(buf, c.name, sizeof buf), DOSTRUE);
        EXPECT_STREQ(buf, c.joined);
    }
    // The result must fit with its terminator; a failure leaves the buffer as it was.
    char buf[9] = "RAM:dir";
    // "RAM:dir/x" is 9 characters and needs 10 bytes, one more than this buffer has.
    EXPECT_EQ(IDOS->AddPart(buf, "x", sizeof buf), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_LINE_TOO_LONG);
    EXPECT_STREQ(buf, "RAM:dir");
    char fits[10] = "RAM:dir";
    EXPECT_EQ(IDOS->AddPart(fits, "x", sizeof fits), DOSTRUE);
    EXPECT_STREQ(fits, "RAM:dir/x");
}

TEST_F(DosPatterns, FilePartAndPathPart) {
    struct {
        const char *path, *file, *folder;
    } cases[] = {
        {"RAM:dir/file", "file", "RAM:dir"}, {"RAM:file", "file", "RAM:"}, {"file", "file", ""},
        {"RAM:", "", "RAM:"},                {"/x", "x", "/"},          {"a//x", "x", "a//"},
        {"a/b/", "", "a/b"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(IDOS->FilePart(c.path), c.file);
        // PathPart gives a place inside the text it is handed, and writing a zero there cuts off
        // the file name, so the test works on a copy. In "RAM:dir/file" the zero lands on the
        // slash, in "RAM:file" just after the colon.
        std::string copy = c.path;
        *IDOS->PathPart(copy.data()) = 0;
        EXPECT_STREQ(copy.c_str(), c.folder);
    }
}

// A scan over folders: matches in name order at every level, the full path of each,
// the current directory on the match's folder, and going into folders on request.
TEST_F(DosPatterns, MatchFirstScansFoldersInNameOrder) {
    for (const char *f : {"drivers/b.library", "drivers/A.library", "drivers/c.device", "drivers/sub/d.library",
                          "other/e.library", "other/x/e.library", "top.library"}) {
        std::filesystem::create_directories(std::filesystem::path(H(f)).parent_path());
        HostWrite(H(f), f);
    }
    auto scan = [&](const std::string &pattern, bool goIntoFolders) {
        std::vector<std::string> found;
        // ap_Buf is the tail of AnchorPath, so the extra 256 bytes extend it, and ap_Strlen tells
        // the scan how much it may write. The zero fill starts the scan with no flags set.
        std::vector<char> mem(sizeof(AnchorPath) + 256, 0);
        auto *ap = reinterpret_cast<AnchorPath *>(mem.data());
        ap->ap_Strlen = 256;
        for (LONG err = IDOS->MatchFirst(pattern.c_str(), ap); !err; err = IDOS->MatchNext(ap)) {
            std::string entry = reinterpret_cast<char *>(ap->ap_Buf);
            if (ap->ap_Flags & APF_DIDDIR) entry += " (left)";
            found.push_back(entry);
            // The match's folder is the current directory: its name locks.
            if (!(ap->ap_Flags & APF_DIDDIR)) {
                BPTR lock = IDOS->Lock(ap->ap_Info.fib_FileName, SHARED_LOCK);
                EXPECT_NE(lock, 0) << entry;
                IDOS->UnLock(lock);
            }
            // A positive entry type is a folder. One that was just left is reported a second time
            // and must not be entered again, or the scan would go round in it.
            if (goIntoFolders && ap->ap_Info.fib_DirEntryType > 0 && !(ap->ap_Flags & APF_DIDDIR))
                ap->ap_Flags |= APF_DODIR;
        }
        // IoErr is read before MatchEnd, which could change it.
        EXPECT_EQ(IDOS->IoErr(), ERROR_NO_MORE_ENTRIES);
        IDOS->MatchEnd(ap);
        return found;
    };
    BPTR before = IDOS->GetCurrentDir();
    EXPECT_EQ(scan(P("drivers/#?.library"), false),
              (std::vector<std::string>{P("drivers/A.library"), P("drivers/b.library")}));
    // A wildcard stays within one path part, so the e.library one folder deeper is found only by
    // the pattern with two #? parts.
    EXPECT_EQ(scan(P("#?/e.library"), false), (std::vector<std::string>{P("other/e.library")}));
    EXPECT_EQ(scan(P("#?/#?/e.library"), false), (std::vector<std::string>{P("other/x/e.library")}));
    EXPECT_EQ(scan(P("drivers/#?"), true),
              (std::vector<std::string>{P("drivers/A.library"), P("drivers/b.library"), P("drivers/c.device"),
                                        P("drivers/sub"), P("drivers/sub/d.library"), P("drivers/sub (left)")}));
    // Without wildcards the one object is found, or the scan says it is not there; a
    // quoted wildcard character is a plain one.
    EXPECT_EQ(scan(P("top.library"), false), (std::vector<std::string>{P("top.library")}));
    HostWrite(H("odd#name"), "x");
    EXPECT_EQ(scan(P("odd'#name"), false), (std::vector<std::string>{P("odd#name")}));
    // The quote covers only the first #; the second one belongs to #? and is still a wildcard.
    EXPECT_EQ(scan(P("odd'##?"), false), (std::vector<std::string>{P("odd#name")}));
    // With ap_Strlen left at zero no full path is asked for, so the structure needs no extra room.
    std::vector<char> mem(sizeof(AnchorPath), 0);
    auto *ap = reinterpret_cast<AnchorPath *>(mem.data());
    EXPECT_EQ(IDOS->MatchFirst(P("none.library").c_str(), ap), ERROR_OBJECT_NOT_FOUND);
    // MatchEnd closes a scan that failed too, and here it comes before the same anchor is used
    // again.
    IDOS->MatchEnd(ap);
    EXPECT_EQ(IDOS->MatchFirst(P("#?.nothing").c_str(), ap), ERROR_NO_MORE_ENTRIES);
    IDOS->MatchEnd(ap);
    EXPECT_EQ(IDOS->GetCurrentDir(), before);
}

TEST_F(DosPatterns, AFullPathThatDoesNotFitStopsTheScan) {
    HostWrite(H("a-rather-long-file-name.txt"), "x");
    std::vector<char> mem(sizeof(AnchorPath) + 8, 0);
    auto *ap = reinterpret_cast<AnchorPath *>(mem.data());
    ap->ap_Strlen = 8;
    EXPECT_EQ(IDOS->MatchFirst(P("#?.txt").c_str(), ap), ERROR_BUFFER_OVERFLOW);
    // The match itself is still filled in when its path does not fit, so a caller can tell which
    // entry stopped the scan.
    EXPECT_STREQ(ap->ap_Info.fib_FileName, "a-rather-long-file-name.txt");
    IDOS->MatchEnd(ap);
}
