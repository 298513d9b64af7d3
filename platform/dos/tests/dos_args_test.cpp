// Argument templates, the item readers, numbers and dates of dos.library.
#include "dos_fixture.h"
#include "../args/args.h"
#include <tavro/arg_text.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class DosArgs : public DosTest {
protected:
    // The boot process's console handles get their buffers on first use and keep them
    // for the run: the prompt test must not count them as its own.
    static void SetUpTestSuite() {
        DosTest::SetUpTestSuite();
        tavro::ConsoleCapture(true);
        tavro::SetConsoleInput("\n");
        char line[8];
        IDOS->FGets(IDOS->Input(), line, sizeof line);
        IDOS->FPuts(IDOS->Output(), " ");
        IDOS->Flush(IDOS->Output());
        tavro::ConsoleTake();
        tavro::ConsoleCapture(false);
        tavro::UseHostConsoleInput();
    }
};

namespace {

constexpr LONG kUntouched = 0x5A5A5A5A;

// Reads a line against a template from a CSource, as a program parses a text.
struct Parsed {
    LONG error = 0;
    std::vector<std::string> slots; // each slot described as the expectations below write it
};

// Describes slot i of the array: "-" untouched, "T"/"F" a switch value, "#n" a number,
// "'text" a text, "[...|...]" a /M list of texts or numbers.
std::string Describe(const char *tmpl, LONG index, LONG value) {
    if (value == kUntouched) return "-";
    // The template tells how to read the slot.
    std::string option;
    const char *p = tmpl;
    for (LONG i = 0; i < index && p; i++) {
        p = strchr(p, ',');
        if (p) p++;
    }
    const char *end = p ? strchr(p, ',') : nullptr;
    option = p ? std::string(p, end ? size_t(end - p) : strlen(p)) : "";
    bool number = option.find("/N") != std::string::npos, multi = option.find("/M") != std::string::npos,
         flag = option.find("/S") != std::string::npos || option.find("/T") != std::string::npos;
    if (flag) return value == DOSTRUE ? "T" : value == 0 ? "F" : "?" + std::to_string(value);
    auto one = [number](ULONG v) {
        return number ? "#" + std::to_string(*reinterpret_cast<LONG *>(v)) : "'" + std::string(reinterpret_cast<char *>(v));
    };
    if (!multi) return one(ULONG(value));
    std::string out = "[";
    for (auto *item = reinterpret_cast<ULONG *>(value); *item; item++) out += (out.size() > 1 ? "|" : "") + one(*item);
    return out + "]";
}

Parsed Parse(const char *tmpl, const std::string &line, size_t slots) {
    Parsed r;
    std::vector<LONG> array(slots, kUntouched);
    RDArgs rda{};
    rda.RDA_Source.CS_Buffer = reinterpret_cast<UBYTE *>(const_cast<char *>(line.c_str()));
    rda.RDA_Source.CS_Length = LONG(line.size());
    rda.RDA_Flags = RDAF_NOPROMPT;
    RDArgs *got = IDOS->ReadArgs(tmpl, array.data(), &rda);
    if (!got) {
        r.error = IDOS->IoErr();
        return r;
    }
    EXPECT_EQ(got, &rda);
    for (size_t i = 0; i < slots; i++) r.slots.push_back(Describe(tmpl, LONG(i), array[i]));
    IDOS->FreeArgs(got);
    return r;
}

struct ArgCase {
    const char *tmpl;
    const char *line;
    LONG error;
    std::vector<std::string> slots;
};

const char kGradient[] = "T/N,RGB1,RGB2,RR/N,RG/N,RB/N,RH/N,RS/N,RV/N";
const char kColumns[] = "COL=C/N,DELTA=D/N,PREPARSE=P/K,WEIGHT=W/N,MINWIDTH=MIW/N,MAXWIDTH=MAW/N,BAR/S,ISOBJECT/S,"
                        "H=HIDDEN/S";
const char kEngine[] = "BEBASTARD=BB/S,READONLY=RO/S,PREFSFILE=PF/K,DEEPLUNSCAN/S";
const char kClip[] = "NAME,VALUE/F";
const char kEditor[] = "FROM/K,PUBSCREEN/K,SCREEN/S,SHOWHINTS/S,CREATEICONS/S";
const char kQueue[] = "NC=NOCOPY/S,ND=NODELETE/S,NTI=NOTEXTINPUT/S,BUF=BUFSIZE/N/K,PRI=PRIORITY/N/K,NOASYNC/S,"
                      "NOHISTORY/S";
const char kInfo[] = "AGS=AUTOGETSIZE/S,AGV=AUTOGETVERSION/S,AC=AUTOCLOSE/S,SDT=SHORTDATETIME/S,SLX=SCALELAYOUTX/N/K,"
                     "SLY=SCALELAYOUTY/N/K,WP=WINPOS/K,SBB=SIZEBBOTTOM/S,DNI=DROPNEWICONSDATA/S,DP=DROPPLANARDATA/S,"
                     "DW=DESTWIDTH/N/K,DH=DESTHEIGHT/N/K,CI=CREATEICON/K,GX=GLYPHSMITH/K,BH=BEHOLDER/K,LP=LOADPATH/K,"
                     "SP=SAVEPATH/K,T=TOOLS/M,IF=ICONFIRST/S,I2I=IMAGE2ICON/K,I2IOPTS=IMAGE2ICONOPTS/K,APPICON/S,"
                     "AIX=APPICONX/N/K,AIY=APPICONY/N/K,NSP=NOSHOWPOS/S,NWW=NOWORDWRAP/S";
const char kPlayer[] = "DOSDEV,DEVICE,UNIT/N,SKIP/N/K,PEEKTIME=PT/N/K,PUBSCREEN/K,BUFMEMTYPE=BT/N/K,USECDDB/S,URL/K,"
                       "PROXY/K,USER/K,CACHEDIR/K,LISTSIZE/N/K,USEAHI/S";
const char kScreens[] = "N=NAME/A/K,T=TITLE/A/K,F=FONT,B=BACK,S=SKIN,MM=MONITOR,MW/N,MH/N,MD/N,W=WIDTH/N,H=HEIGHT/N,"
                        "D=DEPTH/N,ID=MODEID/N,OS=OVERSCAN/N,C0,C1,C2,C3,C4,C5,C6,C7,S0/N,S1/N,S2/N,S3/N,S4/N,S5/N,"
                        "S6/N,S7/N,S8/N,S9/N,S10/N,S11/N,AUTOSCROLL/S,INTERLEAVED/S,NODRAG/S,EXCLUSIVE/S,COMPOSITING/S,"
                        "BEHIND/S,AUTOCLOSE/S,CLOSEGADGET/S,LIKEQUARN/S,CHG/N";

std::vector<std::string> Untouched(size_t n) { return std::vector<std::string>(n, "-"); }

std::vector<std::string> With(std::vector<std::string> v, std::initializer_list<std::pair<size_t, const char *>> set) {
    for (auto &[i, s] : set) v[i] = s;
    return v;
}

size_t SlotCount(const char *tmpl) { return size_t(std::count(tmpl, tmpl + strlen(tmpl), ',')) + 1; }

} // namespace

// Each template the system's programs use, with the lines they meet.
TEST_F(DosArgs, TemplatesOfTheSystemReadTheirLines) {
    const std::vector<ArgCase> cases = {
        {kGradient, "T=2 RGB1 ff8000 RGB2=00ff00 RR=-50 RH 180\n", 0,
         With(Untouched(9), {{0, "#2"}, {1, "'ff8000"}, {2, "'00ff00"}, {3, "#-50"}, {6, "#180"}})},
        {kGradient, "1 a b\n", 0, With(Untouched(9), {{0, "#1"}, {1, "'a"}, {2, "'b"}})},
        {kGradient, "T=x\n", ERROR_BAD_NUMBER, {}},
        {kColumns, "C=3 P=\"%s items\" W=40 BAR h\n", 0,
         With(Untouched(9), {{0, "#3"}, {2, "'%s items"}, {3, "#40"}, {6, "T"}, {8, "T"}})},
        {kColumns, "COL 2 DELTA=-4 ISOBJECT HIDDEN\n", 0,
         With(Untouched(9), {{0, "#2"}, {1, "#-4"}, {7, "T"}, {8, "T"}})},
        // The numbers that are not keyword-only fill their places in order.
        {kColumns, "3 4\n", 0, With(Untouched(9), {{0, "#3"}, {1, "#4"}})},
        {kColumns, "1 2 3 4 5 6\n", ERROR_TOO_MANY_ARGS, {}},
        {kEngine, "BB RO PF=PROGDIR:prefs\n", 0, {"T", "T", "'PROGDIR:prefs", "-"}},
        {kEngine, "deeplunscan prefsfile \"RAM:my prefs\"\n", 0, {"-", "-", "'RAM:my prefs", "T"}},
        {kEngine, "PF\n", ERROR_KEY_NEEDS_ARG, {}},
        {kEngine, "stray\n", ERROR_TOO_MANY_ARGS, {}},
        {kClip, "greeting hello   big world  \n", 0, {"'greeting", "'hello   big world"}},
        {kClip, "title \"one quoted value\"\n", 0, {"'title", "'one quoted value"}},
        // The argument's own name is its keyword: the value follows it.
        {kClip, "name \"quoted\"\n", 0, {"'quoted", "-"}},
        {kClip, "onlyname\n", 0, {"'onlyname", "-"}},
        {kEditor, "FROM S:list PUBSCREEN=Work SHOWHINTS\n", 0, {"'S:list", "'Work", "-", "T", "-"}},
        {kEditor, "S:list\n", ERROR_TOO_MANY_ARGS, {}},
        {kQueue, "NC BUF=100 PRI -5 NOHISTORY\n", 0, {"T", "-", "-", "#100", "#-5", "-", "T"}},
        {kQueue, "BUFSIZE=lots\n", ERROR_BAD_NUMBER, {}},
        {kInfo, "AGS SLX=120 WP MOUSE T a.info b.info \"c d.info\" APPICON AIX 40\n", 0,
         With(Untouched(26), {{0, "T"}, {4, "#120"}, {6, "'MOUSE"}, {17, "['a.info|'b.info|'c d.info]"},
                              {21, "T"}, {22, "#40"}})},
        {kInfo, "x.info y.info NWW\n", 0, With(Untouched(26), {{17, "['x.info|'y.info]"}, {25, "T"}})},
        {kPlayer, "CD0 scsi.device 2 PT=25 USEAHI URL http://db/x\n", 0,
         With(Untouched(14), {{0, "'CD0"}, {1, "'scsi.device"}, {2, "#2"}, {4, "#25"}, {8, "'http://db/x"},
                              {13, "T"}})},
        {kPlayer, "CD0 scsi.device two\n", ERROR_BAD_NUMBER, {}},
        {kScreens, "N=Work T=\"Work screen\" W=800 H=600 D=24 ID=1234 C0 black BEHIND CHG=3\n", 0,
         With(Untouched(44), {{0, "'Work"}, {1, "'Work screen"}, {9, "#800"}, {10, "#600"}, {11, "#24"},
                              {12, "#1234"}, {14, "'black"}, {39, "T"}, {43, "#3"}})},
        {kScreens, "N=Work W=800\n", ERROR_REQUIRED_ARG_MISSING, {}},
        {"FORCE/S", "force\n", 0, {"T"}},
        {"ITEM/A", "\n", ERROR_REQUIRED_ARG_MISSING, {}},
        {"FILE/A", "\"RAM:a *\"b*\" file\"\n", 0, {"'RAM:a \"b\" file"}},
    };
    for (const ArgCase &c : cases) {
        SCOPED_TRACE(std::string(c.tmpl) + " <- " + c.line);
        Parsed got = Parse(c.tmpl, c.line, SlotCount(c.tmpl));
        EXPECT_EQ(got.error, c.error);
        if (!c.error) {
            EXPECT_EQ(got.slots, c.slots);
        }
    }
}

TEST_F(DosArgs, GeneralRulesOfTemplates) {
    const std::vector<ArgCase> cases = {
        // Required arguments after a list take its last items.
        {"FROM/M/A,TO/A,QUIET/S", "a b c\n", 0, {"['a|'b]", "'c", "-"}},
        {"FROM/M/A,TO/A,QUIET/S", "a QUIET\n", ERROR_REQUIRED_ARG_MISSING, {}},
        // Keywords: any alias, any case, "=" with or without blanks.
        {"N=NAME/K,SIZE/N", "name = x size=-12\n", 0, {"'x", "#-12"}},
        {"N=NAME/K,SIZE/N", "N=\"a b\"\n", 0, {"'a b", "-"}},
        // An item that only looks like a keyword assignment is an ordinary value.
        {"A", "other=1\n", 0, {"'other=1"}},
        {"V/T", "V=maybe\n", ERROR_KEY_NEEDS_ARG, {}},
        // Escapes inside quotes.
        {"A", "\"tab*Eend*Nnext **\"\n", 0, {"'tab\x1b" "end\nnext *"}},
        {"A", "\"never closed\n", ERROR_UNMATCHED_QUOTES, {}},
        // Numbers must be whole and fit.
        {"A/N", "  +7\n", 0, {"#7"}},
        {"A/N", "12x\n", ERROR_BAD_NUMBER, {}},
        {"A/N", "2147483648\n", ERROR_BAD_NUMBER, {}},
        {"A/N", "-2147483648\n", 0, {"#-2147483648"}},
    };
    for (const ArgCase &c : cases) {
        SCOPED_TRACE(std::string(c.tmpl) + " <- " + c.line);
        Parsed got = Parse(c.tmpl, c.line, SlotCount(c.tmpl));
        EXPECT_EQ(got.error, c.error);
        if (!c.error) {
            EXPECT_EQ(got.slots, c.slots);
        }
    }
    for (const char *bad : {"A,,B", "A/X", "A/", "=B", "FILES/M,COUNTS/N/M"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Parse(bad, "\n", 3).error, ERROR_BAD_TEMPLATE);
    }
}

// A toggle flips the value the caller put in the array; ON/OFF/YES/NO set it.
TEST_F(DosArgs, TogglesFlipTheCallersValue) {
    std::string line = "A B=off C=Yes\n";
    LONG array[4] = {0, DOSTRUE, 0, DOSTRUE};
    RDArgs rda{};
    rda.RDA_Source.CS_Buffer = reinterpret_cast<UBYTE *>(line.data());
    rda.RDA_Source.CS_Length = LONG(line.size());
    ASSERT_EQ(IDOS->ReadArgs("A/T,B/T,C/T,D/T", array, &rda), &rda);
    EXPECT_EQ(array[0], DOSTRUE);
    EXPECT_EQ(array[1], 0);
    EXPECT_EQ(array[2], DOSTRUE);
    EXPECT_EQ(array[3], DOSTRUE); // not named: as the caller set it
    IDOS->FreeArgs(&rda);
}

TEST_F(DosArgs, LongTextsParseWholeAndTheSourceMovesOnByOneLine) {
    std::string value(2000, 'v');
    std::string text = "NAME=" + value + "\nsecond line\n";
    LONG array[2] = {kUntouched, kUntouched};
    RDArgs rda{};
    rda.RDA_Source.CS_Buffer = reinterpret_cast<UBYTE *>(text.data());
    rda.RDA_Source.CS_Length = LONG(text.size());
    rda.RDA_Flags = RDAF_NOPROMPT;
    ASSERT_EQ(IDOS->ReadArgs("NAME/K,REST/F", array, &rda), &rda);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(array[0])), value);
    EXPECT_EQ(array[1], kUntouched);
    EXPECT_EQ(rda.RDA_Source.CS_CurChr, LONG(value.size() + 6));
    // The same context reads the next line; the first results go, the second stay until FreeArgs.
    array[0] = array[1] = kUntouched;
    ASSERT_EQ(IDOS->ReadArgs("NAME/K,REST/F", array, &rda), &rda);
    EXPECT_EQ(array[0], kUntouched);
    EXPECT_STREQ(reinterpret_cast<char *>(array[1]), "second line");
    IDOS->FreeArgs(&rda);
    EXPECT_EQ(rda.RDA_DAList, 0);
}

// A text slot read through tavro::ArgText is measured as it is: a std::string made from it
// holds the whole text in storage of its own, and a length check on it stays. (Cast
// straight from the slot, the compiler bounds the text by the size of the slot array.)
TEST_F(DosArgs, ASlotsTextReadThroughArgTextKeepsItsLength) {
    const std::string value(40, 'p');
    std::string line = "TO=" + value + "\n";
    LONG array[1] = {0};
    RDArgs rda{};
    rda.RDA_Source.CS_Buffer = reinterpret_cast<UBYTE *>(line.data());
    rda.RDA_Source.CS_Length = LONG(line.size());
    rda.RDA_Flags = RDAF_NOPROMPT;
    ASSERT_EQ(IDOS->ReadArgs("TO/A", array, &rda), &rda);
    const std::string kept = tavro::ArgText(array[0]);
    EXPECT_EQ(kept.size(), value.size());
    EXPECT_GE(kept.capacity(), kept.size()) << "the text overran the string's inner buffer";
    EXPECT_EQ(kept, value);
    auto fits = [](const char *text, size_t room) { return strlen(text) < room; };
    EXPECT_FALSE(fits(tavro::ArgText(array[0]), 16)) << "the length check was folded away";
    IDOS->FreeArgs(&rda);
}

TEST_F(DosArgs, ResultsGoIntoTheCallersBufferWhenItIsBigEnough) {
    std::string line = "alpha beta\n";
    LONG array[1] = {0};
    UBYTE buffer[64];
    RDArgs rda{};
    rda.RDA_Source.CS_Buffer = reinterpret_cast<UBYTE *>(line.data());
    rda.RDA_Source.CS_Length = LONG(line.size());
    rda.RDA_Buffer = buffer;
    rda.RDA_BufSiz = sizeof buffer;
    rda.RDA_Flags = RDAF_NOPROMPT | RDAF_NOALLOC;
    ASSERT_EQ(IDOS->ReadArgs("WORDS/M", array, &rda), &rda);
    auto *words = reinterpret_cast<char **>(array[0]);
    EXPECT_GE(reinterpret_cast<UBYTE *>(words), buffer);
    EXPECT_LT(reinterpret_cast<UBYTE *>(words), buffer + sizeof buffer);
    EXPECT_STREQ(words[0], "alpha");
    EXPECT_STREQ(words[1], "beta");
    EXPECT_EQ(words[2], nullptr);
    IDOS->FreeArgs(&rda);
    // Too small a buffer with no allocation allowed fails, and leaves the array alone.
    rda.RDA_Source.CS_CurChr = 0;
    rda.RDA_BufSiz = 8;
    array[0] = kUntouched;
    EXPECT_EQ(IDOS->ReadArgs("WORDS/M", array, &rda), nullptr);
    EXPECT_EQ(array[0], kUntouched);
}

// Without a source of its own ReadArgs reads the process's argument line and makes its
// own context, which FreeArgs frees.
TEST_F(DosArgs, TheProcesssArgumentLineIsTheDefaultSource) {
    STRPTR old = IDOS->SetArgStr("RAM:a RAM:b TO RAM:c\n");
    LONG array[2] = {0, 0};
    RDArgs *rda = IDOS->ReadArgs("FROM/M/A,TO/K/A", array, nullptr);
    ASSERT_NE(rda, nullptr) << IDOS->IoErr();
    auto *from = reinterpret_cast<char **>(array[0]);
    EXPECT_STREQ(from[0], "RAM:a");
    EXPECT_STREQ(from[1], "RAM:b");
    EXPECT_EQ(from[2], nullptr);
    EXPECT_STREQ(reinterpret_cast<char *>(array[1]), "RAM:c");
    IDOS->FreeArgs(rda);
    IDOS->SetArgStr(old);
}

// A lone "?" shows the template on the output and reads the arguments from the input;
// a second "?" shows the longer help first.
TEST_F(DosArgs, AQuestionMarkPromptsWithTheTemplate) {
    tavro::ConsoleCapture(true);
    tavro::SetConsoleInput("?\nRAM:x 7\n");
    std::string line = "COPY ?\n";
    LONG array[3] = {0, 0, 0};
    RDArgs rda{};
    rda.RDA_Source.CS_Buffer = reinterpret_cast<UBYTE *>(line.data());
    rda.RDA_Source.CS_Length = LONG(line.size());
    rda.RDA_ExtHelp = reinterpret_cast<UBYTE *>(const_cast<char *>("Copies files."));
    ASSERT_EQ(IDOS->ReadArgs("MODE,FILE/A,COUNT/N", array, &rda), &rda) << IDOS->IoErr();
    EXPECT_EQ(tavro::ConsoleTake(), "MODE,FILE/A,COUNT/N: Copies files.\nMODE,FILE/A,COUNT/N: ");
    EXPECT_STREQ(reinterpret_cast<char *>(array[0]), "COPY");
    EXPECT_STREQ(reinterpret_cast<char *>(array[1]), "RAM:x");
    EXPECT_EQ(*reinterpret_cast<LONG *>(array[2]), 7);
    IDOS->FreeArgs(&rda);
    // With prompting switched off the "?" is an ordinary item.
    rda = RDArgs{};
    line = "?\n";
    rda.RDA_Source.CS_Buffer = reinterpret_cast<UBYTE *>(line.data());
    rda.RDA_Source.CS_Length = LONG(line.size());
    rda.RDA_Flags = RDAF_NOPROMPT;
    ASSERT_EQ(IDOS->ReadArgs("WHAT", array, &rda), &rda);
    EXPECT_STREQ(reinterpret_cast<char *>(array[0]), "?");
    IDOS->FreeArgs(&rda);
    EXPECT_EQ(tavro::ConsoleTake(), "");
    tavro::ConsoleCapture(false);
    tavro::UseHostConsoleInput();
}

// Tool types read as keywords of the template; switched-off ones and strangers are
// passed over, values keep their blanks and quotes.
TEST_F(DosArgs, ToolTypesReadAsKeywords) {
    const char *const toolTypes[] = {"SLX=120", "WP=MOUSE \"here\" *", "(APPICON)", "UNKNOWN=1", "NWW", "", nullptr};
    LONG array[26];
    for (LONG &a : array) a = kUntouched;
    RDArgs *rda = tavro::dos::ReadToolTypeArgs(kInfo, array, toolTypes);
    ASSERT_NE(rda, nullptr) << IDOS->IoErr();
    EXPECT_EQ(*reinterpret_cast<LONG *>(array[4]), 120);
    EXPECT_STREQ(reinterpret_cast<char *>(array[6]), "MOUSE \"here\" *");
    EXPECT_EQ(array[21], kUntouched);
    EXPECT_EQ(array[25], DOSTRUE);
    IDOS->FreeArgs(rda);
    const char *const bad[] = {"SLX=many", nullptr};
    EXPECT_EQ(tavro::dos::ReadToolTypeArgs(kInfo, array, bad), nullptr);
    EXPECT_EQ(IDOS->IoErr(), ERROR_BAD_NUMBER);
}

TEST_F(DosArgs, FindArgNamesTheSlotOfAKeyword) {
    EXPECT_EQ(IDOS->FindArg(kColumns, "maw"), 5);
    EXPECT_EQ(IDOS->FindArg(kColumns, "HIDDEN"), 8);
    EXPECT_EQ(IDOS->FindArg(kColumns, "HID"), -1);
    EXPECT_EQ(IDOS->FindArg("A/X", "A"), -1);
}

TEST_F(DosArgs, StrToLongReadsDecimalNumbers) {
    struct {
        const char *text;
        LONG used;
        LONG value;
    } cases[] = {{"42", 2, 42}, {"  -17 apples", 5, -17}, {"+3", 2, 3}, {"0x10", 1, 0}, {"x", -1, 99},
                 {"-", -1, 99}, {"", -1, 99}, {"4294967296", -1, 99}, {"2147483647", 10, 2147483647}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        LONG value = 99;
        EXPECT_EQ(IDOS->StrToLong(c.text, &value), c.used);
        EXPECT_EQ(value, c.value);
    }
}

// ReadItem on a CSource: blanks part items, '=' stands alone, ';' ends the line.
TEST_F(DosArgs, ReadItemSplitsAnArgumentLine) {
    std::string line = "NAME=\"va lue *\"x*\"\" plain ; comment\nnext";
    CSource cs{reinterpret_cast<UBYTE *>(line.data()), LONG(line.size()), 0};
    char buf[32];
    std::vector<std::pair<LONG, std::string>> got;
    for (int i = 0; i < 6; i++) {
        LONG r = IDOS->ReadItem(buf, sizeof buf, &cs);
        got.emplace_back(r, buf);
        if (r == ITEM_NOTHING) break;
    }
    std::vector<std::pair<LONG, std::string>> want = {{ITEM_UNQUOTED, "NAME"},      {ITEM_EQUAL, ""},
                                                      {ITEM_QUOTED, "va lue \"x\""}, {ITEM_UNQUOTED, "plain"},
                                                      {ITEM_NOTHING, ""}};
    EXPECT_EQ(got, want);
    // Too long an item fails and says so; the buffer stays terminated within its size.
    std::string longer = "abcdefghij\n";
    CSource small{reinterpret_cast<UBYTE *>(longer.data()), LONG(longer.size()), 0};
    char tiny[4];
    EXPECT_EQ(IDOS->ReadItem(tiny, sizeof tiny, &small), ITEM_ERROR);
    EXPECT_EQ(IDOS->IoErr(), ERROR_LINE_TOO_LONG);
    EXPECT_EQ(strnlen(tiny, sizeof tiny), 3u);
    std::string open = "\"no end\n";
    CSource unclosed{reinterpret_cast<UBYTE *>(open.data()), LONG(open.size()), 0};
    EXPECT_EQ(IDOS->ReadItem(buf, sizeof buf, &unclosed), ITEM_ERROR);
    EXPECT_EQ(IDOS->IoErr(), ERROR_UNMATCHED_QUOTES);
}

// The line-item reader as a settings file is read: comments, escapes, '=' between items,
// a line end after items and the end of the text told apart by the buffer.
TEST_F(DosArgs, ReadLineItemReadsASettingsText) {
    std::string text = "; header comment\n"
                       "CLIENTNAME = \"My *\"viewer*\"\" CLIENTPATH=SYS:Utilities/View ; trailing\n"
                       "\n"
                       "   ; only a comment\n"
                       "CMDFORMAT \"%s *N\"\n"
                       "DEBUG";
    CSource cs{reinterpret_cast<UBYTE *>(text.data()), LONG(text.size()), 0};
    char buf[64];
    std::vector<std::pair<LONG, std::string>> got;
    for (int i = 0; i < 20; i++) {
        LONG r = IDOS->ReadLineItemTags(buf, sizeof buf, RLI_CSInput, &cs, RLI_CommentChars, ";", RLI_EscapeChars,
                                        "*", RLI_EqualsItem, TRUE, TAG_DONE);
        got.emplace_back(r, buf);
        if (r == ITEM_NOTHING && !buf[0]) break;
    }
    std::vector<std::pair<LONG, std::string>> want = {
        {ITEM_NOTHING, "\n"},           // the header comment's line
        {ITEM_UNQUOTED, "CLIENTNAME"},  {ITEM_QUOTED, "My \"viewer\""}, {ITEM_UNQUOTED, "CLIENTPATH"},
        {ITEM_UNQUOTED, "SYS:Utilities/View"}, {ITEM_NOTHING, "\n"},
        {ITEM_NOTHING, "\n"},           // the empty line
        {ITEM_NOTHING, "\n"},           // the comment-only line
        {ITEM_UNQUOTED, "CMDFORMAT"},   {ITEM_QUOTED, "%s N"}, {ITEM_NOTHING, "\n"},
        {ITEM_UNQUOTED, "DEBUG"},       {ITEM_NOTHING, ""}};
    EXPECT_EQ(got, want);
    // Without the option '=' is an item of its own; substitution turns *N into a line feed.
    std::string second = "A = \"x*Ny\"";
    CSource cs2{reinterpret_cast<UBYTE *>(second.data()), LONG(second.size()), 0};
    std::vector<std::pair<LONG, std::string>> got2;
    for (int i = 0; i < 5; i++) {
        LONG r = IDOS->ReadLineItemTags(buf, sizeof buf, RLI_CSInput, &cs2, RLI_EscapeChars, "*", RLI_Substitute_N,
                                        TRUE, TAG_DONE);
        got2.emplace_back(r, r == ITEM_EQUAL ? "=" : buf);
        if (r == ITEM_NOTHING) break;
    }
    std::vector<std::pair<LONG, std::string>> want2 = {
        {ITEM_UNQUOTED, "A"}, {ITEM_EQUAL, "="}, {ITEM_QUOTED, "x\ny"}, {ITEM_NOTHING, ""}};
    EXPECT_EQ(got2, want2);
}

TEST_F(DosArgs, DatesAsTextInEachFormatAndBack) {
    // 21 December 2026, 13:05:09.
    DateStamp stamp{17886, 13 * 60 + 5, 9 * TICKS_PER_SECOND + 3};
    struct {
        UBYTE format;
        const char *date;
    } formats[] = {{FORMAT_DOS, "21-Dec-26"}, {FORMAT_INT, "26-12-21"}, {FORMAT_USA, "12-21-26"},
                   {FORMAT_CDN, "21-12-26"},  {FORMAT_DEF, "21-Dec-26"}};
    for (auto &f : formats) {
        SCOPED_TRACE(f.date);
        char day[LEN_DATSTRING], date[LEN_DATSTRING], time[LEN_DATSTRING];
        DateTime dt{};
        dt.dat_Stamp = stamp;
        dt.dat_Format = f.format;
        dt.dat_StrDay = day;
        dt.dat_StrDate = date;
        dt.dat_StrTime = time;
        ASSERT_EQ(IDOS->DateToStr(&dt), DOSTRUE);
        EXPECT_STREQ(day, "Monday");
        EXPECT_STREQ(date, f.date);
        EXPECT_STREQ(time, "13:05:09");
        DateTime back{};
        back.dat_Format = f.format;
        back.dat_StrDate = date;
        back.dat_StrTime = time;
        ASSERT_EQ(IDOS->StrToDate(&back), DOSTRUE);
        EXPECT_EQ(back.dat_Stamp.ds_Days, stamp.ds_Days);
        EXPECT_EQ(back.dat_Stamp.ds_Minute, stamp.ds_Minute);
        EXPECT_EQ(back.dat_Stamp.ds_Tick, 9 * TICKS_PER_SECOND);
    }
    // Two-digit years from 78 are the 1900s; impossible dates and times are refused.
    char date[LEN_DATSTRING] = "01-Jan-78";
    DateTime dt{};
    dt.dat_StrDate = date;
    ASSERT_EQ(IDOS->StrToDate(&dt), DOSTRUE);
    EXPECT_EQ(dt.dat_Stamp.ds_Days, 0);
    for (const char *bad : {"31-Feb-26", "12-Foo-26", "1-Jan", "29-Feb-27"}) {
        strcpy(date, bad);
        EXPECT_EQ(IDOS->StrToDate(&dt), DOSFALSE) << bad;
    }
    char time[LEN_DATSTRING] = "24:00";
    DateTime t{};
    t.dat_StrTime = time;
    EXPECT_EQ(IDOS->StrToDate(&t), DOSFALSE);
    strcpy(time, "23:59");
    EXPECT_EQ(IDOS->StrToDate(&t), DOSTRUE);
    EXPECT_EQ(t.dat_Stamp.ds_Minute, 23 * 60 + 59);
}

TEST_F(DosArgs, DateStampIsNowAndCompareDatesOrdersStamps) {
    DateStamp now{};
    EXPECT_EQ(IDOS->DateStamp(&now), &now);
    EXPECT_GT(now.ds_Days, 17000); // after 2024
    EXPECT_GE(now.ds_Minute, 0);
    EXPECT_LT(now.ds_Minute, 24 * 60);
    EXPECT_LT(now.ds_Tick, 60 * TICKS_PER_SECOND);
    DateStamp a{100, 10, 5}, b{100, 10, 6}, c{101, 0, 0};
    EXPECT_GT(IDOS->CompareDates(&a, &b), 0); // a is earlier
    EXPECT_LT(IDOS->CompareDates(&c, &b), 0);
    EXPECT_EQ(IDOS->CompareDates(&a, &a), 0);
}
