// locale.library reached by name: locales from the settings file, catalogs found in
// LOCALE: and PROGDIR:, dates written and read by format, grouped numbers, character
// classes and the three kinds of comparison.
#include <system_fixture.h>
#include <tavro/library_interface.h>
#include <proto/locale.h>
#include <proto/dos.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Tests locale.library through its public interface, as a program would use it. The suite opens
// the libraries once, fills the two interface pointers the tests call through and writes catalog
// and settings files into the host folders behind LOCALE: and T:. Tests then open locales and
// catalogs from those files and compare the results. Sink and Source stand at the two ends of the
// hook calls, collecting output and feeding input. Files and pointers are shared by the whole
// suite, so a test that changes shared state has to put it back.
struct LocaleIFace *ILocale = nullptr;
struct DOSIFace *IDOS = nullptr;

using tavro::testing::SystemTest;

namespace {

// Creates the missing parent folders and replaces an older file of the same name. Binary mode
// keeps the line ends as given. The stream is a temporary, so the file is flushed and closed
// before the function returns and the library can read it at once.
void WriteHostFile(const std::string &path, const std::string &text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Callers pass just the volume, such as "LOCALE:", and append the rest as a host path that starts
// with a slash.
std::string HostOf(const char *platformPath) { return tavro::HostPath(platformPath); }

// Collects what FormatDate and FormatString send to their hook, up to the final NUL.
struct Sink {
    Hook hook{};
    std::string text;
    bool ended = false;
    // The hook keeps the address of this object, so a Sink must stay where it was made: a copy's
    // hook would still write into the first one.
    Sink() {
        hook.h_Entry = Put;
        hook.h_Data = this;
    }
    // The message is the character itself, not a pointer to it: FormatString's Out::Put casts the
    // byte to APTR. The cast back therefore reads no memory.
    static ULONG Put(Hook *hook, APTR, APTR message) {
        auto *self = static_cast<Sink *>(hook->h_Data);
        char c = char(ULONG(message));
        EXPECT_FALSE(self->ended) << "nothing comes after the final NUL";
        if (c)
            self->text += c;
        else
            self->ended = true;
        return 0;
    }
};

// Hands ParseDate a text one character at a time.
struct Source {
    Hook hook{};
    std::string text;
    size_t pos = 0;
    // As with Sink, the hook points back at this object, so it must not be copied or moved while
    // ParseDate reads from it.
    explicit Source(std::string t) : text(std::move(t)) {
        hook.h_Entry = Get;
        hook.h_Data = this;
    }
    // Returns 0 at the end of the text, and again on any further call, since the position no
    // longer moves. The UBYTE cast keeps characters from 0x80 up positive; a signed char would be
    // widened to a huge ULONG.
    static ULONG Get(Hook *hook, APTR, APTR) {
        auto *self = static_cast<Source *>(hook->h_Data);
        return self->pos < self->text.size() ? UBYTE(self->text[self->pos++]) : 0;
    }
};

class LocaleLib : public SystemTest {
protected:
    // Runs once, before the first test of the suite. A failed ASSERT leaves this function at that
    // point, so the files further down are then not written.
    static void SetUpTestSuite() {
        base_.open("locale.library", 53);
        ASSERT_NE(base_.library(), nullptr);
        ILocale = base_.get();
        ASSERT_NE(ILocale, nullptr);
        dosBase_.open("dos.library", 0);
        IDOS = dosBase_.get();
        ASSERT_NE(IDOS, nullptr);
        // German texts, in LOCALE: and (one of them differently) in a program's folder.
        WriteHostFile(HostOf("LOCALE:") + "/Catalogs/deutsch/demo.catalog",
                      "#catalog\n#version 20\n#revision 4\n; the program's texts\n22=Speichern\n"
                      "-117=Fehler bei %s\\n\n1= \\0Projekt\n");
        // The numbers are the library's own text ids: 3 is Tuesday, 10 its short form, 16
        // February, 28 its short form and 39 "Yes". Id 40, "No", is left out on purpose so that a
        // test can see the built-in text take its place.
        WriteHostFile(HostOf("LOCALE:") + "/Catalogs/deutsch/Sys/locale.catalog",
                      "#catalog\n3=Dienstag\n10=Di\n16=Februar\n28=Feb\n39=Ja\n");
        // The text differs from the "Save" that tests pass as built in, so the result shows
        // whether this file was opened or the built-in text was used.
        WriteHostFile(HostOf("LOCALE:") + "/Catalogs/english/demo.catalog", "#catalog\n#version 20\n22=Store\n");
        WriteHostFile(HostOf("LOCALE:") + "/Catalogs/utf/demo.catalog", "#catalog\n#codeset 106\n22=Sichern\n");
        // This file and the next three each break one rule of the catalog format. All of them hold
        // a text 22 other than "Save", so one that was accepted by mistake would show up in the
        // result.
        WriteHostFile(HostOf("LOCALE:") + "/Catalogs/broken/twice.catalog", "#catalog\n22=a\n22=b\n");
        WriteHostFile(HostOf("LOCALE:") + "/Catalogs/broken/escape.catalog", "#catalog\n22=a\\q\n");
        WriteHostFile(HostOf("LOCALE:") + "/Catalogs/broken/header.catalog", "22=no header\n");
        WriteHostFile(HostOf("LOCALE:") + "/Catalogs/broken/late.catalog", "#catalog\n22=x\n#version 3\n");
        WriteHostFile(HostOf("T:") + "/german.prefs",
                      "# German settings\nlanguage = deutsch\nlanguages = francais, deutsch\ncountry = 49\n"
                      "gmtoffset = 60\ndecimalpoint = \",\"\ngroupseparator = \".\"\ngrouping = 3\n"
                      "shortdateformat = %d.%m.%Y\ndateformat = \"%A, %e. %B %Y\"\ncodeset = many\n");
    }
    static void TearDownTestSuite() {
        dosBase_.close();
        base_.close();
    }

    // Formats into a fresh Sink and checks that the closing NUL arrived, so a result cut short
    // fails even if its text looks right. A null locale may be passed.
    static std::string Date(Locale *locale, const char *format, const DateStamp &ds) {
        Sink sink;
        ILocale->FormatDate(locale, format, &ds, &sink.hook);
        EXPECT_TRUE(sink.ended);
        return sink.text;
    }
    // Besides the text, checks how far the arguments were read: FormatString returns the address
    // after the last word it used. Each argument is one 32-bit word, also for the short
    // conversions, and strings are passed as their address.
    static std::string Formatted(Locale *locale, const char *format, const std::vector<ULONG> &args,
                                 size_t expectUsed) {
        Sink sink;
        APTR end = ILocale->FormatString(locale, format, args.data(), &sink.hook);
        EXPECT_EQ(static_cast<const ULONG *>(end) - args.data(), LONG(expectUsed)) << format;
        EXPECT_TRUE(sink.ended);
        return sink.text;
    }

    static tavro::LibraryInterface<LocaleIFace> base_;
    static tavro::LibraryInterface<DOSIFace> dosBase_;
};
tavro::LibraryInterface<LocaleIFace> LocaleLib::base_;
tavro::LibraryInterface<DOSIFace> LocaleLib::dosBase_;

// 2000-02-29 13:05:09, a Tuesday.
constexpr DateStamp kLeapDay = {8094, 13 * 60 + 5, 9 * 50};

TEST_F(LocaleLib, WithoutSettingsTheLocaleIsTheBuiltInEnglishOne) {
    // With a null name a missing ENV:Sys/locale.prefs is no error: the text stays empty and the
    // defaults in Settings are used. The test therefore needs that file to be absent, which is why
    // the test that writes it also removes it.
    Locale *loc = ILocale->OpenLocale(nullptr);
    ASSERT_NE(loc, nullptr);
    EXPECT_STREQ(loc->loc_LanguageName, "english");
    EXPECT_STREQ(loc->loc_PrefLanguages[0], "english");
    // The languages were given nowhere, so the list holds just the language itself, and the null
    // after it ends the list.
    EXPECT_EQ(loc->loc_PrefLanguages[1], nullptr);
    EXPECT_STREQ(loc->loc_DecimalPoint, ".");
    EXPECT_STREQ(loc->loc_GroupSeparator, ",");
    EXPECT_EQ(loc->loc_Grouping[0], 3);
    EXPECT_EQ(loc->loc_CodeSet, ULONG(CODESET_LATIN1));
    EXPECT_STREQ(ILocale->GetLocaleStr(loc, YESSTR), "Yes");
    EXPECT_STREQ(ILocale->GetLocaleStr(loc, NOSTR), "No");
    EXPECT_STREQ(ILocale->GetLocaleStr(loc, MON_1 + 11), "December");
    // Ids 0 and MAXSTRMSG lie just outside the valid range on either side. GetLocaleStr rejects
    // both before it indexes its table of English texts.
    EXPECT_EQ(ILocale->GetLocaleStr(loc, 0), nullptr);
    EXPECT_EQ(ILocale->GetLocaleStr(loc, MAXSTRMSG), nullptr);
    ILocale->CloseLocale(loc);
    ILocale->CloseLocale(nullptr);
    EXPECT_EQ(ILocale->OpenLocale("T:no-such.prefs"), nullptr) << "named settings must exist";
}

TEST_F(LocaleLib, TheSettingsFileGivesLanguageNumbersAndFormatsAndReportsWhatItCannotUse) {
    WriteHostFile(HostOf("ENV:") + "/Sys/locale.prefs", "language = deutsch\ngrouping = 3,2\nnonsense\n");
    // Capture has to be on before the first open, because ParseSettings reports unusable lines
    // while OpenLocale is still running.
    tavro::DebugCapture(true);
    tavro::DebugTake();
    Locale *def = ILocale->OpenLocale(nullptr);
    // Removed right after the open and before the first ASSERT, so a failure here cannot leave
    // German settings behind for tests that expect the built-in locale. The locale has its own
    // copy of the texts by now.
    std::filesystem::remove(HostOf("ENV:") + "/Sys/locale.prefs");
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(def->loc_LocaleName, "ENV:Sys/locale.prefs");
    EXPECT_STREQ(def->loc_LanguageName, "deutsch");
    // Each size is stored as one byte, not as a digit, and the string's final NUL ends the list;
    // "3,2" becomes the bytes 3 and 2.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(def->loc_Grouping)), "\3\2");
    ILocale->CloseLocale(def);

    Locale *de = ILocale->OpenLocale("T:german.prefs");
    ASSERT_NE(de, nullptr);
    EXPECT_STREQ(de->loc_PrefLanguages[0], "francais");
    EXPECT_STREQ(de->loc_PrefLanguages[1], "deutsch");
    EXPECT_EQ(de->loc_CountryCode, 49u);
    EXPECT_EQ(de->loc_GMTOffset, 60);
    EXPECT_STREQ(de->loc_DecimalPoint, ",");
    EXPECT_STREQ(de->loc_GroupSeparator, ".");
    EXPECT_STREQ(de->loc_ShortDateFormat, "%d.%m.%Y");
    EXPECT_STREQ(de->loc_DateFormat, "%A, %e. %B %Y");
    EXPECT_EQ(de->loc_CodeSet, ULONG(CODESET_LATIN1)) << "the unusable line left the default";
    // The locale's own texts come from its languages' Sys/locale.catalog.
    EXPECT_STREQ(ILocale->GetLocaleStr(de, YESSTR), "Ja");
    EXPECT_STREQ(ILocale->GetLocaleStr(de, NOSTR), "No") << "what the catalog lacks stays built in";
    EXPECT_EQ(Date(de, "%A, %e. %B %Y (%a %b)", kLeapDay), "Dienstag, 29. Februar 2000 (Di Feb)");
    // %x stands for the locale's short date format, here "%d.%m.%Y" from the settings file.
    EXPECT_EQ(Date(de, "%x", kLeapDay), "29.02.2000");
    ILocale->CloseLocale(de);

    std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    // "nonsense" has no '=', so its key is empty and the line is reported without reaching Apply.
    EXPECT_NE(log.find("line 3 cannot be used: nonsense"), std::string::npos) << log;
    EXPECT_NE(log.find("line 11 cannot be used: codeset = many"), std::string::npos) << log;
}

TEST_F(LocaleLib, ACatalogStringOverridesTheBuiltInOne) {
    Locale *de = ILocale->OpenLocale("T:german.prefs");
    ASSERT_NE(de, nullptr);
    Catalog *cat = ILocale->OpenCatalog(de, "demo.catalog", OC_BuiltInLanguage, ULONG("english"), OC_Version, 20,
                                        TAG_DONE);
    ASSERT_NE(cat, nullptr) << "found for the second of the locale's languages";
    EXPECT_STREQ(cat->cat_Language, "deutsch");
    EXPECT_EQ(cat->cat_Version, 20);
    EXPECT_EQ(cat->cat_Revision, 4);
    EXPECT_EQ(cat->cat_CodeSet, ULONG(CODESET_LATIN1));
    EXPECT_STREQ(ILocale->GetCatalogStr(cat, 22, "Save"), "Speichern");
    EXPECT_STREQ(ILocale->GetCatalogStr(cat, 23, "Cancel"), "Cancel");
    EXPECT_STREQ(ILocale->GetCatalogStr(cat, -117, "Error with %s\n"), "Fehler bei %s\n");
    // The built-in text also has a NUL inside, as menu texts do here, so neither text can be
    // measured with strlen.
    CONST_STRPTR menu = ILocale->GetCatalogStr(cat, 1, " \0Project");
    // Compares by length: a blank, the NUL and the seven letters of "Projekt" make 9. A plain C
    // string comparison would stop after the blank.
    EXPECT_EQ(std::string(menu, 9), std::string(" \0Projekt", 9)) << "a NUL inside a text is kept";
    ILocale->CloseCatalog(cat);
    EXPECT_STREQ(ILocale->GetCatalogStr(nullptr, 22, "Save"), "Save");
    ILocale->CloseCatalog(nullptr);

    // A program's own folder comes before LOCALE:.
    std::filesystem::path prog = std::filesystem::path(tavro::testing::TreeRoot()) / "Apps/Demo";
    // The same catalog name and version as in LOCALE:, but with "Sichern" for "Speichern", so the
    // text tells which of the two files was found.
    WriteHostFile((prog / "Catalogs/deutsch/demo.catalog").string(), "#catalog\n#version 20\n22=Sichern\n");
    BPTR dir = IDOS->Lock("SYS:Apps/Demo", SHARED_LOCK);
    ASSERT_NE(dir, 0);
    BPTR old = IDOS->SetProgramDir(dir);
    cat = ILocale->OpenCatalog(de, "demo.catalog", OC_Version, 20, TAG_DONE);
    EXPECT_STREQ(ILocale->GetCatalogStr(cat, 22, "Save"), "Sichern");
    ILocale->CloseCatalog(cat);
    // The old folder goes back before the lock is released; the other way round, the program
    // folder would for a moment be a lock that no longer exists.
    IDOS->SetProgramDir(old);
    IDOS->UnLock(dir);
    ILocale->CloseLocale(de);
}

TEST_F(LocaleLib, OnlyACatalogThatFitsTheRequestIsUsed) {
    Locale *de = ILocale->OpenLocale("T:german.prefs");
    ASSERT_NE(de, nullptr);
    Locale *en = ILocale->OpenLocale(nullptr);
    // Each case is judged by the text for id 22. "Save" is the built-in text passed in, so it
    // means that no catalog was accepted; any other text names the file that was.
    struct Case {
        const char *what;
        Locale *locale;
        const char *name;
        std::vector<TagItem> tags;
        const char *text; // GetCatalogStr(22, "Save")
    } cases[] = {
        {"another version", de, "demo.catalog", {{OC_Version, 21}}, "Save"},
        {"any version", de, "demo.catalog", {}, "Speichern"},
        {"a language with no catalog", de, "demo.catalog", {{OC_Language, ULONG("francais")}}, "Save"},
        {"the built-in language", en, "demo.catalog", {}, "Save"},
        {"the built-in language, external preferred", en, "demo.catalog", {{OC_PreferExternal, TRUE}}, "Store"},
        {"a German program on an English system", en, "demo.catalog", {{OC_BuiltInLanguage, ULONG("deutsch")}},
         "Store"},
        {"the character set asked for", de, "demo.catalog", {{OC_Language, ULONG("utf")}, {OC_CodeSet, 4}}, "Save"},
        {"the character set it has", de, "demo.catalog", {{OC_Language, ULONG("utf")}, {OC_CodeSet, 106}},
         "Sichern"},
        {"a number twice", de, "twice.catalog", {{OC_Language, ULONG("broken")}}, "Save"},
        {"an unknown escape", de, "escape.catalog", {{OC_Language, ULONG("broken")}}, "Save"},
        {"no header line", de, "header.catalog", {{OC_Language, ULONG("broken")}}, "Save"},
        {"a header after the texts", de, "late.catalog", {{OC_Language, ULONG("broken")}}, "Save"},
        {"no name", de, "", {}, "Save"},
    };
    for (Case &c : cases) {
        // The tables leave out the end mark, so it is added here; without it OpenCatalogA would
        // read past the vector. That is why the loop takes the cases by non-const reference.
        c.tags.push_back({TAG_DONE, 0});
        Catalog *cat = ILocale->OpenCatalogA(c.locale, c.name, c.tags.data());
        // The catalog may be null here, and in many cases should be: GetCatalogStr then returns
        // the built-in text and CloseCatalog does nothing.
        EXPECT_STREQ(ILocale->GetCatalogStr(cat, 22, "Save"), c.text) << c.what;
        ILocale->CloseCatalog(cat);
    }
    ILocale->CloseLocale(en);
    ILocale->CloseLocale(de);
}

TEST_F(LocaleLib, DatesAreWrittenByFormat) {
    Locale *en = ILocale->OpenLocale(nullptr);
    struct Case {
        const char *format;
        DateStamp date;
        const char *text;
    } cases[] = {
        {"%a %A %b %h %B", kLeapDay, "Tue Tuesday Feb Feb February"},
        {"%d %e %j %m %y %Y", kLeapDay, "29 29 060 02 00 2000"},
        {"%H %I %M %S %p %w %U %W", kLeapDay, "13 01 05 09 PM 2 09 09"},
        {"%D|%T|%R|%r", kLeapDay, "02/29/00|13:05:09|13:05|01:05:09 PM"},
        {"%c", kLeapDay, "Tuesday 29 February 2000 13:05:09"},
        {"%x %X", kLeapDay, "29-Feb-00 13:05:09"},
        {"100%% %q%n%t.", kLeapDay, "100% %q\n\t."},
        {"%e %I%p %j %U %W", {0, 0, 0}, "1 12AM 001 01 00"},        // 1978-01-01, a Sunday
        {"%d-%b-%Y %H:%M", {16436, 23 * 60 + 59, 0}, "01-Jan-2023 23:59"},
        {"trailing %", kLeapDay, "trailing %"},
    };
    // Day 60 of the year is 31 + 29. For day 0, a Sunday, %U already counts week 1 while %W, whose
    // weeks start on Monday, is still at 0. Day 16436 is 45 * 365 + 11 leap days after 1978-01-01.
    // An unknown conversion and a lone '%' at the end come out unchanged.
    for (const Case &c : cases) EXPECT_EQ(Date(en, c.format, c.date), c.text) << c.format;
    EXPECT_EQ(Date(nullptr, "%A", kLeapDay), "Tuesday") << "a NULL locale is the built-in one";
    ILocale->CloseLocale(en);
}

TEST_F(LocaleLib, DatesAreReadByFormatIntoTheFieldsTheFormatHolds) {
    struct Case {
        const char *format;
        const char *text;
        BOOL ok;
        // A date format leaves minute and tick alone, and a time format leaves the day. "1:05 pm"
        // without seconds still sets the tick to 0. A failed parse has to leave all three fields
        // as they were, even when the first parts could be read.
        DateStamp expected;
    } cases[] = {
        {"%d-%b-%y %H:%M:%S", "29-Feb-00 13:05:09", TRUE, kLeapDay},
        {"%A %e %B %Y", "tuesday 29 FEBRUARY 2000", TRUE, {8094, 1, 2}},
        {"%I:%M %p", "1:05 pm", TRUE, {5, 13 * 60 + 5, 0}},
        {"%I:%M %p", "12:30 AM", TRUE, {5, 30, 0}},
        {"%D", "01/01/78", TRUE, {0, 1, 2}},
        {"%Y-%m-%d %T", "2023-01-01 23:59:00", TRUE, {16436, 23 * 60 + 59, 0}},
        {"%d-%b-%y", "31-Feb-00", FALSE, {5, 1, 2}},
        {"%d-%b-%y", "29-Fox-00", FALSE, {5, 1, 2}},
        {"%H:%M", "25:00", FALSE, {5, 1, 2}},
        {"%H:%M", "12.30", FALSE, {5, 1, 2}},
        {"%Y", "1977", FALSE, {5, 1, 2}},
        {"%j", "060", FALSE, {5, 1, 2}},
    };
    for (const Case &c : cases) {
        DateStamp ds = {5, 1, 2}; // what the format does not hold stays
        // Made anew for each case, since reading moves its position forward.
        Source src(c.text);
        EXPECT_EQ(ILocale->ParseDate(nullptr, &ds, c.format, &src.hook), c.ok) << c.format << " " << c.text;
        EXPECT_EQ(ds.ds_Days, c.expected.ds_Days) << c.text;
        EXPECT_EQ(ds.ds_Minute, c.expected.ds_Minute) << c.text;
        EXPECT_EQ(ds.ds_Tick, c.expected.ds_Tick) << c.text;
    }
}

TEST_F(LocaleLib, FormatStringGroupsDigitsTheLocalesWay) {
    Locale *en = ILocale->OpenLocale(nullptr);
    Locale *de = ILocale->OpenLocale("T:german.prefs");
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(Formatted(en, "%lD bytes", {1234567}, 1), "1,234,567 bytes");
    EXPECT_EQ(Formatted(de, "%lD bytes", {1234567}, 1), "1.234.567 bytes");
    // 0x1ffff keeps 0xffff, which is -1 as a signed 16-bit value; 70000 keeps 70000 - 65536 =
    // 4464. Both still use up a whole argument word, hence 4 words in all.
    EXPECT_EQ(Formatted(en, "%lD|%lU|%D|%U", {ULONG(-1234), 4000000000u, 0x1ffff, 70000}, 4),
              "-1,234|4,000,000,000|-1|4,464") << "the short forms take the low 16 bits";
    // The width counts the separators: "1,234" has 5 characters, so 3 are added to reach 8. Zeros
    // are added after grouping and get no separators of their own, which gives "0001,234".
    EXPECT_EQ(Formatted(en, "[%8lD][%-8lD][%08lD]", {1234, 1234, 1234}, 3), "[   1,234][1,234   ][0001,234]");
    // "%%" takes no argument, so five directives use four words.
    EXPECT_EQ(Formatted(en, "%s has %ld items, %lx%% %lc", {ULONG("list"), 12, 255, 'z'}, 4),
              "list has 12 items, ff% z") << "other conversions are the platform formatter's";
    // As many digits as the first group holds: the grouping loop needs more digits than that to go
    // on, so no separator is put in front.
    EXPECT_EQ(Formatted(en, "%lD", {999}, 1), "999");
    ILocale->CloseLocale(de);
    // The quotes are needed: escapes are undone just in quoted values. \x27 is the apostrophe.
    WriteHostFile(HostOf("T:") + "/lakh.prefs", "grouping = 3,2\ngroupseparator = \"\\x27\"\n");
    Locale *in = ILocale->OpenLocale("T:lakh.prefs");
    ASSERT_NE(in, nullptr);
    // From the right, 789 is split off with size 3, then 56 and 34 with size 2, which repeats as
    // the last one. The 2 digits left do not exceed the size and become the front, "12".
    EXPECT_EQ(Formatted(in, "%lU", {123456789}, 1), "12'34'56'789");
    ILocale->CloseLocale(in);
    ILocale->CloseLocale(en);
}

TEST_F(LocaleLib, CharacterClassesAndCaseFollowLatin1) {
    // One letter per class: alNum Alpha Cntrl Digit Graph Lower Print punCt... in this order.
    const char kLetters[] = "NACDGLPTSUX"; // alnum alpha cntrl digit graph lower print punct space upper xdigit
    struct Case {
        ULONG ch;
        const char *classes;
    } cases[] = {
        {'a', "NA--GLP---X"},  {'Z', "NA--G-P--U-"},  {'5', "N--DG-P---X"},  {' ', "------P-S--"},
        {'\t', "--C-----S--"}, {'!', "----G-PT---"},  {0x7F, "--C--------"}, {0x85, "--C--------"},
        {0xA0, "------P-S--"}, {0xBF, "----G-PT---"}, {0xC9, "NA--G-P--U-"}, {0xE9, "NA--GLP----"},
        {0xDF, "NA--GLP----"}, {0xD7, "----G-PT---"}, {0xFF, "NA--GLP----"}, {0x141, "-----------"},
    };
    for (const Case &c : cases) {
        // The order must match kLetters, since the same index picks the function and its letter.
        // The slots are called through their raw function pointers, so the interface has to be
        // passed by hand.
        ULONG (*const fns[])(LocaleIFace *, Locale *, ULONG) = {
            ILocale->IsAlNum.fn, ILocale->IsAlpha.fn, ILocale->IsCntrl.fn, ILocale->IsDigit.fn,
            ILocale->IsGraph.fn, ILocale->IsLower.fn, ILocale->IsPrint.fn, ILocale->IsPunct.fn,
            ILocale->IsSpace.fn, ILocale->IsUpper.fn, ILocale->IsXDigit.fn};
        std::string got;
        for (int i = 0; i < 11; i++) got += fns[i](ILocale, nullptr, c.ch) ? kLetters[i] : '-';
        EXPECT_EQ(got, c.classes) << "character " << c.ch;
    }
    EXPECT_EQ(ILocale->ConvToUpper(nullptr, 0xE9), 0xC9u);
    EXPECT_EQ(ILocale->ConvToLower(nullptr, 0xC9), 0xE9u);
    EXPECT_EQ(ILocale->ConvToUpper(nullptr, 0xDF), 0xDFu) << "sharp s has no capital";
    // 0xF7 is the division sign. It sits among the small letters, 0x20 above the multiplication
    // sign, and must not be shifted like them.
    EXPECT_EQ(ILocale->ConvToUpper(nullptr, 0xF7), 0xF7u);
    EXPECT_EQ(ILocale->ConvToUpper(nullptr, 'q'), ULONG('Q'));
    // Codes above 0xFF come back unchanged. Cut to 8 bits, 0x141 would be 'A' and turn into 'a'.
    EXPECT_EQ(ILocale->ConvToLower(nullptr, 0x141), 0x141u);
}

// Reduces a comparison to -1, 0 or 1, so the tests depend on the sign of the result and not on its
// size.
int Sign(LONG v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST_F(LocaleLib, StringsCompareByTheKindAsked) {
    struct Case {
        const char *a;
        const char *b;
        // -1 compares the whole strings; otherwise at most this many characters count, so "abx"
        // and "aby" are equal for length 2.
        LONG length;
        ULONG kind;
        int sign;
    } cases[] = {
        {"abc", "ABC", -1, SC_ASCII, 0},         {"abc", "abd", -1, SC_ASCII, -1},
        {"abx", "aby", 2, SC_ASCII, 0},          {"ab", "abc", -1, SC_ASCII, -1},
        {"\xe9lan", "ezra", -1, SC_ASCII, 1},    {"\xe9lan", "ezra", -1, SC_COLLATE1, -1},
        {"\xe9lan", "Elan", -1, SC_COLLATE1, 0}, {"\xe9lan", "Elan", -1, SC_COLLATE2, 1},
        {"abc", "Abc", -1, SC_COLLATE2, -1},     {"Abc", "abd", -1, SC_COLLATE2, -1},
        {"stra\xdf" "e", "strasse", 5, SC_COLLATE1, 0}, {"z", "\xfe", -1, SC_COLLATE1, -1},
        {"1", "a", -1, SC_COLLATE1, -1},         {"same", "same", -1, SC_COLLATE2, 0},
        {"", "", -1, SC_COLLATE2, 0},            {"x", "", -1, SC_COLLATE1, 1},
    };
    // By code, 0xE9 comes after 'e', so "\xe9lan" follows "ezra"; SC_COLLATE1 treats it as 'e',
    // and 'l' before 'z' decides. SC_COLLATE2 lets accents and case count, but after the letters:
    // "Abc" still precedes "abd".
    for (const Case &c : cases) {
        EXPECT_EQ(Sign(ILocale->StrnCmp(nullptr, c.a, c.b, c.length, c.kind)), c.sign)
            << c.a << " / " << c.b << " kind " << c.kind;
        // Swapping the strings must flip the sign, and equal strings must stay equal; a comparison
        // without this property could not be used for sorting.
        EXPECT_EQ(Sign(ILocale->StrnCmp(nullptr, c.b, c.a, c.length, c.kind)), -c.sign) << "reversed";
    }
}

} // namespace
