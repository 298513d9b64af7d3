/*
 * Runs the kernel's formatter through SNPrintfVec, RawDoFmt and DebugPrintF and compares the text,
 * the returned value and the bytes around the output. Arguments travel as an array of 32-bit
 * words, so negative numbers, string addresses and BPTRs are cast to ULONG before they go in. The
 * table tests share Fmt, which also compares the returned length with the text it got. The
 * RawDoFmt tests use Collect, which gathers the characters in a Collected record, or pass no
 * procedure and let the formatter write to memory.
 */
#include <system_fixture.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using tavro::testing::SystemTest;

class Format : public SystemTest {};

namespace {

// Formats into 256 bytes, so a case can show at most 255 characters. The buffer starts full of 'x'
// because zeroed memory would hide a terminator that was not written.
std::string Fmt(const char *fmt, std::vector<ULONG> args = {}) {
    char buf[256];
    memset(buf, 'x', sizeof buf);
    // An empty vector may give a null data(), so a case without arguments must use a format that
    // reads none.
    LONG n = IExec->SNPrintfVec(buf, sizeof buf, fmt, args.data());
    EXPECT_EQ(n, LONG(strlen(buf))) << fmt;
    return buf;
}

// A length-prefixed string at a 4-byte aligned address, as a BPTR.
struct BString {
    // A BPTR counts in 4-byte units, so the two low bits of an address are lost in it; the
    // alignment keeps them zero.
    alignas(4) UBYTE bytes[16];
    explicit BString(const char *s) {
        // The count comes first and no terminator follows: "Work" is stored as 4, 'W', 'o', 'r',
        // 'k'. The text may have at most 15 characters.
        bytes[0] = UBYTE(strlen(s));
        memcpy(bytes + 1, s, bytes[0]);
    }
    // The value points into this object, so it is good only while the BString lives.
    ULONG bptr() const { return ULONG(MKBADDR(bytes)); }
};

} // namespace

TEST_F(Format, ConversionsWidthsAndPrecision) {
    // Declared ahead of the table because the rows take its address, and it has to live until the
    // loop has run.
    BString volume("Work");
    // For the 16-bit rows, 0x12345678 keeps 0x5678, which is 22136, and 0x00018000 keeps 0x8000,
    // which sign-extends to -32768.
    struct { const char *fmt; std::vector<ULONG> args; const char *out; } cases[] = {
        {"%ld", {ULONG(-5)}, "-5"},
        {"%ld", {0x80000000u}, "-2147483648"},
        {"%lu", {0xFFFFFFFFu}, "4294967295"},
        {"%lx", {0xABCDEFu}, "abcdef"},
        {"%lX", {0xABCDEFu}, "ABCDEF"},
        {"%08lx", {0x1234u}, "00001234"},
        {"%06lx", {0xFF00FFu}, "ff00ff"},
        {"%lc", {0x141u}, "A"},                       // the word's low byte
        {"%s = %p, %p", {ULONG(uintptr_t("w")), 0xBEEFu, 0x80001234u}, "w = 0x0000beef, 0x80001234"}, // whole words
        {"[%6ld]", {42}, "[    42]"},
        {"[%-6ld]", {42}, "[42    ]"},
        {"[%05ld]", {ULONG(-42)}, "[-0042]"},         // zeros go after the sign
        {"[%-05ld]", {7}, "[7    ]"},                  // left-justified fields pad with blanks
        {"[%2ld]", {12345}, "[12345]"},                // a width never cuts
        // 16-bit forms use the low half of their word, sign-extended for %d.
        {"%d", {0xFFFFu}, "-1"},
        {"%d", {0x12345678u}, "22136"},
        {"%d", {0x00018000u}, "-32768"},
        {"%u", {0xFFFFu}, "65535"},
        {"%x", {0x12345678u}, "5678"},
        {"%X", {0xBEEFu}, "BEEF"},
        {"%c", {'z'}, "z"},
        // Thousands grouping.
        {"%lD", {1234567}, "1,234,567"},
        {"%lD", {ULONG(-1234567)}, "-1,234,567"},
        {"%lD", {999}, "999"},
        {"%lD", {1000}, "1,000"},
        {"%lU", {0xFFFFFFFFu}, "4,294,967,295"},
        {"[%12lD]", {1234567}, "[   1,234,567]"},
        // Strings: precision is the most characters shown.
        {"%s", {ULONG("hello")}, "hello"},
        {"[%8s]", {ULONG("abc")}, "[     abc]"},
        {"[%-8s]", {ULONG("abc")}, "[abc     ]"},
        {"%.3s", {ULONG("hello")}, "hel"},
        {"[%-6.3s]", {ULONG("hello")}, "[hel   ]"},
        {"%.80s", {ULONG("short")}, "short"},
        {"%-12s %s", {ULONG("name"), ULONG("value")}, "name         value"},
        {"%s", {0}, "(null)"},
        {"%b", {volume.bptr()}, "Work"},
        {"[%6b]", {volume.bptr()}, "[  Work]"},
        {"%.2b", {volume.bptr()}, "Wo"},
        {"[%b]", {0}, "[]"},
        // Percent signs and conversions the formatter does not know.
        {"100%%", {}, "100%"},
        {"%q %5y %lz", {}, "%q %5y %lz"},
        {"%lld", {}, "%lld"},
        {"end%", {}, "end%"},
        {"end%-5", {}, "end%-5"},
        {"", {}, ""},
        // Arguments are read in order, one word per conversion of either size.
        {"%d/%ld/%s/%c", {0x0001FFFFu, 70000, ULONG("s"), 0x21}, "-1/70000/s/!"},
        {"%%%ld%q%ld", {1, 2}, "%1%q2"},
    };
    for (auto &c : cases) EXPECT_EQ(Fmt(c.fmt, c.args), c.out) << "format \"" << c.fmt << "\"";
}

// The 32-bit numeric forms agree with the C library's printf (long is 32 bits here).
TEST_F(Format, NumbersAgreeWithTheCLibrary) {
    const char *formats[] = {"%ld", "%lu", "%lx", "%lX", "%08lx", "[%-9ld]", "%012ld", "%3lu", "[%11ld]"};
    // The values sit on the edges: zero, the step from one digit to two, both ends of the signed
    // range and the largest unsigned word.
    const ULONG values[] = {0, 1, 9, 10, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0xDEADBEEFu, 12345, ULONG(-12345)};
    for (const char *f : formats)
        for (ULONG v : values) {
            char expected[64];
            // Going through LONG makes 0xFFFFFFFF reach %ld as -1; the same 32 bits read as
            // 4294967295 under %lu and ffffffff under %lx.
            snprintf(expected, sizeof expected, f, long(LONG(v)));
            EXPECT_EQ(Fmt(f, {v}), expected) << f << " of " << v;
        }
}

TEST_F(Format, BoundedBufferIsTruncatedAndTerminatedNeverOverrun) {
    char buf[12];
    // The call is told of 8 bytes out of 12, so the last four '#' show any write past the limit.
    memset(buf, '#', sizeof buf);
    const ULONG args[] = {ULONG("hello world")};
    // The result counts the characters stored, 7 of the 11, where C's snprintf would answer the
    // full length.
    EXPECT_EQ(IExec->SNPrintfVec(buf, 8, "%s", args), 7);
    EXPECT_STREQ(buf, "hello w");
    for (int i = 8; i < 12; i++) EXPECT_EQ(buf[i], '#');

    // The padding comes before the digit, so a huge width uses up all seven places with blanks and
    // the 5 is never seen.
    const ULONG wide[] = {5};
    EXPECT_EQ(IExec->SNPrintfVec(buf, 8, "%99999ld", wide), 7);
    EXPECT_STREQ(buf, "       ");
    EXPECT_EQ(buf[8], '#');

    // One byte has room for the terminator alone.
    EXPECT_EQ(IExec->SNPrintfVec(buf, 1, "%s", args), 0);
    EXPECT_EQ(buf[0], 0);
    buf[0] = '#';
    EXPECT_EQ(IExec->SNPrintfVec(buf, 0, "%s", args), 0);
    EXPECT_EQ(buf[0], '#'); // size 0 writes nothing
}

namespace {
struct Collected {
    std::string text;
    int terminators = 0;
    bool afterTerminator = false;
};
// The put-char procedure: data is the Collected record given to RawDoFmt, and a zero character
// counts as a terminator instead of joining the text.
ULONG Collect(ULONG ch, APTR data) {
    auto *c = static_cast<Collected *>(data);
    // Tested before the count goes up, or the first terminator would flag itself as coming after
    // one.
    if (c->terminators) c->afterTerminator = true;
    if (ch == 0) c->terminators++;
    else c->text += char(ch);
    return 0;
}
} // namespace

TEST_F(Format, RawDoFmtCallsThePutCharProcThenTheTerminatorAndReturnsTheNextArgument) {
    // The 99 is there to be left unread: the returned pointer must stop at it.
    const ULONG args[] = {7, ULONG("ab"), 0xFFFF, 99};
    Collected c;
    APTR next = IExec->RawDoFmt("%ld:%s:%d%%", args, Collect, &c);
    EXPECT_EQ(c.text, "7:ab:-1%");
    EXPECT_EQ(c.terminators, 1);
    EXPECT_FALSE(c.afterTerminator);
    EXPECT_EQ(next, &args[3]); // three words read; %% and unknown conversions read none

    Collected none;
    EXPECT_EQ(IExec->RawDoFmt("plain %q", args, Collect, &none), &args[0]);
    EXPECT_EQ(none.text, "plain %q");
    EXPECT_EQ(none.terminators, 1);
}

TEST_F(Format, RawDoFmtBoundsItsOutputTo4095Characters) {
    // The string alone overfills the limit, so the %ld after it shows nothing, yet its word must
    // still be passed over for the result to be &args[2].
    std::string longText(5000, 'a');
    const ULONG args[] = {ULONG(longText.c_str()), 1};
    Collected c;
    EXPECT_EQ(IExec->RawDoFmt("%s%ld", args, Collect, &c), &args[2]); // still reads every argument
    EXPECT_EQ(c.text.size(), 4095u);
    EXPECT_EQ(c.terminators, 1);

    // Without a put-char procedure the data is a 4096-byte buffer.
    std::vector<char> buf(4200, '#');
    // The vector is longer than 4096 bytes so that buf[4096], the first byte past the limit, can
    // be looked at.
    EXPECT_EQ(IExec->RawDoFmt("%s%ld", args, nullptr, buf.data()), &args[2]);
    EXPECT_EQ(strlen(buf.data()), 4095u);
    EXPECT_EQ(buf[4096], '#');
    const ULONG small[] = {42};
    EXPECT_EQ(IExec->RawDoFmt("n=%ld", small, nullptr, buf.data()), &small[1]);
    EXPECT_STREQ(buf.data(), "n=42");
}

TEST_F(Format, DebugOutputUsesTheKernelFormatter) {
    // Capture is on before the print, and the log is taken before capture goes off.
    tavro::DebugCapture(true);
    IExec->DebugPrintF("%s has %lD bytes, code %04lx\n", "RAM", 1048576, 0x2A);
    std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    EXPECT_EQ(log, "RAM has 1,048,576 bytes, code 002a\n");
}
