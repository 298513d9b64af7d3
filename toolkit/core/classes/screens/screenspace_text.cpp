// "screens.txt": one description per line, "N=" first, read with the platform's argument
// parser and written in a fixed keyword order.
#include "classes/screens/screens.h"
#include <tavro/arg_text.h>
#include "../../render/render.h"
#include <dos/rdargs.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <kel/ids/application.h>

namespace kel::screens {
namespace {

// Turns text lines into screen descriptions and back. ImportText fetches the service's defaults
// once, feeds the lines to ParseLine and hands each accepted description to the service object.
// ParseLine lays the given keywords over a copy of those defaults, and FormatLine builds a line
// piece by piece in the caller's buffer. A round trip is not exact: zero pens read back as the
// default ones, and colours keep their top bytes alone.
constexpr char kTemplate[] =
    "N=NAME/A/K,T=TITLE/A/K,F=FONT,B=BACK,S=SKIN,MM=MONITOR,MW/N,MH/N,MD/N,W=WIDTH/N,H=HEIGHT/N,D=DEPTH/N,"
    "ID=MODEID/N,OS=OVERSCAN/N,C0,C1,C2,C3,C4,C5,C6,C7,S0/N,S1/N,S2/N,S3/N,S4/N,S5/N,S6/N,S7/N,S8/N,S9/N,"
    "S10/N,S11/N,AUTOSCROLL/S,INTERLEAVED/S,NODRAG/S,EXCLUSIVE/S,COMPOSITING/S,BEHIND/S,AUTOCLOSE/S,"
    "CLOSEGADGET/S,LIKEQUARN/S,CHG/N";
// The indexes follow the template keyword by keyword, so a change in one needs the same change in
// the other. With eight colours and twelve pens, C0 is 14, S0 is 22 and AUTOSCROLL is 34.
// AUTOCLOSE, CLOSEGADGET and CHG are accepted but stored nowhere.
enum Arg {
    kN, kT, kF, kB, kS, kMM, kMW, kMH, kMD, kW, kH, kD, kID, kOS, kC0,
    kS0 = kC0 + KEL_PUBSCREEN_COLOURS,
    kAutoScroll = kS0 + KEL_PUBSCREEN_PENS, kInterleaved, kNoDrag, kExclusive, kCompositing, kBehind,
    kAutoClose, kCloseGadget, kLikeQuarn, kChg, kArgCount
};
constexpr size_t kLineLimit = 1024; // 1023 characters and the zero

LONG Limit(LONG v, LONG low, LONG high) { return v < low ? low : v > high ? high : v; }

// Appends to a line buffer; past its end nothing more is kept.
struct Line {
    char *buf;
    size_t size, length = 0;
    void Put(const char *format, ...) __attribute__((format(printf, 2, 3))) {
        if (length + 1 >= size) return;
        va_list ap;
        va_start(ap, format);
        const int n = vsnprintf(buf + length, size - length, format, ap);
        va_end(ap);
        // vsnprintf answers the length the text wanted, so a cut text pins length to the last
        // byte. With size 10 and length 6, five more characters would make 11, and length becomes
        // 9; the next call then returns at once.
        if (n > 0) length = length + size_t(n) < size ? length + size_t(n) : size - 1;
    }
    // A text between double quotes; quotes, stars and line ends inside it are escaped
    // the way the argument parser reads them back.
    void Quoted(const char *keyword, const char *text) {
        Put("%s=\"", keyword);
        for (const char *p = text; *p; p++) {
            if (*p == '"' || *p == '*') Put("*%c", *p);
            else if (*p == '\n') Put("*N");
            else Put("%c", *p);
        }
        Put("\" ");
    }
};

struct Flag {
    const char *keyword;
    UWORD KEL_PubScreenDesc::*field;
};
constexpr Flag kWrittenFlags[] = {{"AUTOSCROLL", &KEL_PubScreenDesc::psd_AutoScroll},
                                  {"NODRAG", &KEL_PubScreenDesc::psd_NoDrag},
                                  {"EXCLUSIVE", &KEL_PubScreenDesc::psd_Exclusive},
                                  {"INTERLEAVED", &KEL_PubScreenDesc::psd_Interleaved},
                                  {"COMPOSITING", &KEL_PubScreenDesc::psd_Compositing},
                                  {"BEHIND", &KEL_PubScreenDesc::psd_Behind},
                                  {"LIKEQUARN", &KEL_PubScreenDesc::psd_LikeDesktop}};

ULONG TopByte(ULONG component) { return component >> 24; }

} // namespace

bool ParseLine(const char *line, const KEL_PubScreenDesc &defaults, KEL_PubScreenDesc *out) {
    // This turns away blank, indented and comment lines, and also a line that spells the keyword
    // NAME=, although the template knows it.
    if (strncmp(line, "N=", 2) != 0) return false;
    LONG args[kArgCount] = {};
    RDArgs *rd = KELP_ReadArgsString(line, kTemplate, args);
    if (!rd) return false;
    auto text = [&](int k) { return tavro::ArgText(args[k]); };
    // A /N argument is a pointer to the number and stays null when absent, so args[k] is tested
    // before each call. What it points to lives as long as rd, hence KELP_FreeArgs after the last
    // use.
    auto number = [&](int k) { return *reinterpret_cast<const LONG *>(args[k]); };
    *out = defaults;
    KEL_PubScreenDesc *d = out;
    CopyText(d->psd_Name, sizeof d->psd_Name, text(kN));
    CopyText(d->psd_Title, sizeof d->psd_Title, text(kT));
    if (args[kF]) CopyText(d->psd_Font, sizeof d->psd_Font, text(kF));
    if (args[kB]) CopyText(d->psd_Background, sizeof d->psd_Background, text(kB));
    if (args[kS]) CopyText(d->psd_Skin, sizeof d->psd_Skin, text(kS));
    if (args[kMM]) CopyText(d->psd_Monitor, sizeof d->psd_Monitor, text(kMM));
    if (args[kMW]) d->psd_MW = number(kMW);
    if (args[kMH]) d->psd_MH = number(kMH);
    if (args[kMD]) d->psd_MD = number(kMD);
    // FormatLine writes the ID as a signed LONG, so 0xffffffff goes out as -1 and this cast
    // restores it.
    if (args[kID]) d->psd_ModeID = ULONG(number(kID));
    if (args[kW]) d->psd_Width = Limit(number(kW), 0, 16383);
    if (args[kH]) d->psd_Height = Limit(number(kH), 0, 16383);
    if (args[kD]) d->psd_Depth = Limit(number(kD), 0, 32);
    if (args[kOS]) d->psd_Overscan = Limit(number(kOS), 0, 4);
    for (int c = 0; c < KEL_PUBSCREEN_COLOURS; c++)
        if (args[kC0 + c]) KELP_StringToRGB(text(kC0 + c), d->psd_Colours[c]);
    // A pen of 0 counts as not given: S1=0 keeps the default 1, while S3=-300 becomes -128.
    for (int p = 0; p < KEL_PUBSCREEN_PENS; p++)
        if (args[kS0 + p] && number(kS0 + p) != 0) d->psd_Pens[p] = Limit(number(kS0 + p), -128, 127);
    // Flags are set outright, not laid over the defaults: a line without the keyword turns the
    // flag off.
    d->psd_AutoScroll = UWORD(args[kAutoScroll] != 0);
    d->psd_NoDrag = UWORD(args[kNoDrag] != 0);
    d->psd_Exclusive = UWORD(args[kExclusive] != 0);
    d->psd_Interleaved = UWORD(args[kInterleaved] != 0);
    d->psd_Compositing = UWORD(args[kCompositing] != 0);
    d->psd_Behind = UWORD(args[kBehind] != 0);
    d->psd_LikeDesktop = UWORD(args[kLikeQuarn] != 0);
    KELP_FreeArgs(rd);
    if (IsDesktopName(d->psd_Name)) {
        d->psd_ID = KEL_PUBSCREEN_DESKTOPID;
        CopyText(d->psd_Name, sizeof d->psd_Name, kDesktopName);
    } else {
        d->psd_ID = 0;
    }
    return true;
}

size_t FormatLine(const KEL_PubScreenDesc &d, char *buf, size_t size) {
    Line line{buf, size};
    buf[0] = 0;
    line.Quoted("N", d.psd_Name);
    line.Quoted("T", d.psd_Title);
    line.Quoted("F", d.psd_Font);
    line.Quoted("B", d.psd_Background);
    line.Quoted("S", d.psd_Skin);
    line.Quoted("MM", d.psd_Monitor);
    const struct {
        const char *keyword;
        LONG value;
    } numbers[] = {{"MW", d.psd_MW},     {"MH", d.psd_MH},        {"MD", d.psd_MD},     {"ID", LONG(d.psd_ModeID)},
                   {"W", d.psd_Width}, {"H", d.psd_Height}, {"D", d.psd_Depth}, {"OS", d.psd_Overscan}};
    for (const auto &n : numbers) line.Put("%s=%ld ", n.keyword, static_cast<long>(n.value));
    for (const Flag &f : kWrittenFlags)
        if (d.*f.field) line.Put("%s ", f.keyword);
    for (int c = 0; c < KEL_PUBSCREEN_COLOURS; c++) {
        // Each component is 32 bits wide and gives its top eight: 0x11223344, 0x55667788 and
        // 0x99aabbcc make C0=115599.
        const ULONG rgb = TopByte(d.psd_Colours[c][0]) << 16 | TopByte(d.psd_Colours[c][1]) << 8 | TopByte(d.psd_Colours[c][2]);
        line.Put("C%d=%06lx ", c, static_cast<unsigned long>(rgb));
    }
    for (int p = 0; p < KEL_PUBSCREEN_PENS; p++) line.Put("S%d=%ld ", p, static_cast<long>(d.psd_Pens[p]));
    line.Put("\n");
    // The count leaves out the closing zero. At size - 1 the buffer is full, and the line's end,
    // newline included, may be cut.
    return line.length;
}

LONG ImportText(Object *space, CONST_STRPTR name) {
    KEL_PubScreenDesc defaults;
    memcpy(&defaults, reinterpret_cast<const void *>(kel::DoMethod(space, KELM_Screenspace_Default)), sizeof defaults);
    BPTR fh = IDOS->Open(name, MODE_OLDFILE);
    if (!fh) return -1;
    LONG handed = 0;
    char buf[kLineLimit];
    KEL_PubScreenDesc desc;
    while (IDOS->FGets(fh, buf, sizeof buf)) {
        // ParseLine starts from the same defaults each time, so nothing carries over between
        // lines. A file with no usable line answers 0; -1 means that it could not be opened.
        if (!ParseLine(buf, defaults, &desc)) continue;
        kel::DoMethod(space, KELM_Screenspace_AddScreen, reinterpret_cast<ULONG>(&desc));
        handed++;
    }
    IDOS->Close(fh);
    return handed;
}

} // namespace kel::screens
