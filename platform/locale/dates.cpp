// Dates as text: FormatDate writes a DateStamp by a format, ParseDate reads one back.
//
// Format codes (names come from the locale):
//   %a %A  weekday, abbreviated / full      %b %h %B  month, abbreviated / full
//   %d     day of the month 01-31           %e        day of the month 1-31
//   %j     day of the year 001-366          %m        month 01-12
//   %y     year 00-99                       %Y        year with the century
//   %H     hour 00-23                       %I        hour 01-12
//   %M     minute 00-59                     %S        second 00-59
//   %p     AM or PM                         %w        weekday 0-6 (Sunday 0)
//   %U %W  week of the year 00-53, weeks from Sunday / from Monday
//   %D = %m/%d/%y   %T = %H:%M:%S   %R = %H:%M   %r = %I:%M:%S %p
//   %c %x %X  the locale's date-and-time, short date and short time formats
//   %n newline   %t tab   %% percent sign
// Any other code is written as it stands. ParseDate reads the same codes except %j %U %W
// %w and %c %x %X; two-digit years 78-99 are 19xx, 00-77 are 20xx. Parts of the date or
// time that its format does not hold keep the values of the DateStamp given.
#include "locale_private.h"
#include "../core/charcase.h"
#include <interfaces/utility.h>

namespace tavro::locale {
namespace {

constexpr LONG kTicksPerSecond = 50;
constexpr LONG kMaxDays = 49709; // the last day utility's seconds can hold

struct Broken {
    ClockData cd{};
    LONG yday = 0;
};

Broken Split(const DateStamp &ds) {
    const LONG days = ds.ds_Days < 0 ? 0 : ds.ds_Days > kMaxDays ? kMaxDays : ds.ds_Days;
    const LONG minute = ds.ds_Minute < 0 ? 0 : ds.ds_Minute > 1439 ? 1439 : ds.ds_Minute;
    const LONG tick = ds.ds_Tick < 0 ? 0 : ds.ds_Tick;
    const LONG second = tick / kTicksPerSecond > 59 ? 59 : tick / kTicksPerSecond;
    Broken b;
    Utility()->SecondsToDate(ULONG(days) * 86400 + ULONG(minute) * 60 + ULONG(second), &b.cd);
    ClockData first = b.cd;
    first.month = first.mday = 1;
    first.hour = first.min = first.sec = 0;
    b.yday = days - LONG(Utility()->DateToSeconds(&first) / 86400);
    return b;
}

void Number(std::string &out, LONG v, int width, char fill = '0') {
    std::string digits = std::to_string(v);
    while (int(digits.size()) < width) digits.insert(digits.begin(), fill);
    out += digits;
}

void Format(Locale *locale, CONST_STRPTR fmt, const Broken &b, std::string &out, int depth) {
    const ClockData &cd = b.cd;
    auto text = [&](ULONG id) {
        if (CONST_STRPTR s = gILocale->GetLocaleStr(locale, id)) out += s;
    };
    const int hour12 = cd.hour % 12 == 0 ? 12 : cd.hour % 12;
    for (const char *p = fmt; p && *p; p++) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char code = *++p;
        switch (code) {
        case 'a': text(ABDAY_1 + cd.wday); break;
        case 'A': text(DAY_1 + cd.wday); break;
        case 'b':
        case 'h': text(ABMON_1 + cd.month - 1); break;
        case 'B': text(MON_1 + cd.month - 1); break;
        case 'd': Number(out, cd.mday, 2); break;
        case 'e': Number(out, cd.mday, 1); break;
        case 'j': Number(out, b.yday + 1, 3); break;
        case 'm': Number(out, cd.month, 2); break;
        case 'y': Number(out, cd.year % 100, 2); break;
        case 'Y': Number(out, cd.year, 4); break;
        case 'H': Number(out, cd.hour, 2); break;
        case 'I': Number(out, hour12, 2); break;
        case 'M': Number(out, cd.min, 2); break;
        case 'S': Number(out, cd.sec, 2); break;
        case 'p': text(cd.hour < 12 ? AM_STR : PM_STR); break;
        case 'w': Number(out, cd.wday, 1); break;
        case 'U': Number(out, (b.yday + 7 - cd.wday) / 7, 2); break;
        case 'W': Number(out, (b.yday + 7 - (cd.wday + 6) % 7) / 7, 2); break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '%': out += '%'; break;
        case 'D': Format(locale, "%m/%d/%y", b, out, depth); break;
        case 'T': Format(locale, "%H:%M:%S", b, out, depth); break;
        case 'R': Format(locale, "%H:%M", b, out, depth); break;
        case 'r': Format(locale, "%I:%M:%S %p", b, out, depth); break;
        case 'c':
        case 'x':
        case 'X': {
            // The locale's own formats may not name themselves without end.
            CONST_STRPTR f = code == 'c' ? locale->loc_DateTimeFormat
                             : code == 'x' ? locale->loc_ShortDateFormat
                                           : locale->loc_ShortTimeFormat;
            if (depth < 2) Format(locale, f, b, out, depth + 1);
            break;
        }
        case 0: out += '%'; return;
        default:
            out += '%';
            out += code;
        }
    }
}

void Put(Hook *hook, Locale *locale, char ch) {
    if (hook && hook->h_Entry) hook->h_Entry(hook, locale, reinterpret_cast<APTR>(ULONG(UBYTE(ch))));
}

// The text ParseDate reads, one character at a time from the caller's hook.
class Input {
public:
    Input(Hook *hook, Locale *locale) : hook_(hook), locale_(locale) {}
    UBYTE Peek() {
        if (!have_) {
            next_ = hook_ && hook_->h_Entry ? UBYTE(hook_->h_Entry(hook_, locale_, nullptr)) : 0;
            have_ = true;
        }
        return next_;
    }
    UBYTE Take() {
        UBYTE c = Peek();
        if (c) have_ = false;
        return c;
    }
    void SkipBlanks() {
        while (Peek() == ' ' || Peek() == '\t') Take();
    }
    bool Number(int maxDigits, int &out) {
        SkipBlanks();
        int n = 0, v = 0;
        while (n < maxDigits && Peek() >= '0' && Peek() <= '9') {
            v = v * 10 + (Take() - '0');
            n++;
        }
        out = v;
        return n > 0;
    }
    std::string Word() {
        std::string w;
        while (gILocale->IsAlpha(locale_, Peek())) w += char(Take());
        return w;
    }

private:
    Hook *hook_;
    Locale *locale_;
    UBYTE next_ = 0;
    bool have_ = false;
};

// The index (0-based) of the name among count full names from full and abbreviations
// from abbreviated, or -1.
int Name(Locale *locale, const std::string &word, ULONG full, ULONG abbreviated, int count) {
    if (word.empty()) return -1;
    for (int i = 0; i < count; i++) {
        for (ULONG id : {full + i, abbreviated + i}) {
            CONST_STRPTR s = gILocale->GetLocaleStr(locale, id);
            if (s && gILocale->StrnCmp(locale, word.c_str(), s, -1, SC_ASCII) == 0) return i;
        }
    }
    return -1;
}

struct Fields {
    int year, month, day, hour, minute, second;
    bool date = false, time = false, pm = false, twelve = false;
};

bool Parse(Locale *locale, CONST_STRPTR fmt, Input &in, Fields &f, int depth) {
    for (const char *p = fmt; *p; p++) {
        if (*p == ' ') {
            in.SkipBlanks();
            continue;
        }
        if (*p != '%') {
            if (in.Take() != UBYTE(*p)) return false;
            continue;
        }
        int v;
        switch (*++p) {
        case 'a':
        case 'A':
            if (Name(locale, in.Word(), DAY_1, ABDAY_1, 7) < 0) return false;
            break;
        case 'b':
        case 'h':
        case 'B':
            if ((v = Name(locale, in.Word(), MON_1, ABMON_1, 12)) < 0) return false;
            f.month = v + 1;
            f.date = true;
            break;
        case 'd':
        case 'e':
            if (!in.Number(2, f.day)) return false;
            f.date = true;
            break;
        case 'm':
            if (!in.Number(2, f.month)) return false;
            f.date = true;
            break;
        case 'y':
            if (!in.Number(2, v)) return false;
            f.year = v >= 78 ? 1900 + v : 2000 + v;
            f.date = true;
            break;
        case 'Y':
            if (!in.Number(4, f.year)) return false;
            f.date = true;
            break;
        case 'H':
            if (!in.Number(2, f.hour)) return false;
            f.time = true;
            break;
        case 'I':
            if (!in.Number(2, f.hour) || f.hour < 1 || f.hour > 12) return false;
            f.twelve = f.time = true;
            break;
        case 'M':
            if (!in.Number(2, f.minute)) return false;
            f.time = true;
            break;
        case 'S':
            if (!in.Number(2, f.second)) return false;
            f.time = true;
            break;
        case 'p': {
            std::string w = in.Word();
            CONST_STRPTR am = gILocale->GetLocaleStr(locale, AM_STR), pm = gILocale->GetLocaleStr(locale, PM_STR);
            if (gILocale->StrnCmp(locale, w.c_str(), pm, -1, SC_ASCII) == 0)
                f.pm = true;
            else if (gILocale->StrnCmp(locale, w.c_str(), am, -1, SC_ASCII) != 0)
                return false;
            break;
        }
        case 'D': if (!Parse(locale, "%m/%d/%y", in, f, depth)) return false; break;
        case 'T': if (!Parse(locale, "%H:%M:%S", in, f, depth)) return false; break;
        case 'R': if (!Parse(locale, "%H:%M", in, f, depth)) return false; break;
        case 'r': if (!Parse(locale, "%I:%M:%S %p", in, f, depth)) return false; break;
        case 'n':
        case 't': in.SkipBlanks(); break;
        case '%':
            if (in.Take() != '%') return false;
            break;
        default: return false; // a code ParseDate cannot read
        }
    }
    return true;
}

} // namespace

void FormatDate(LocaleIFace *, Locale *locale, CONST_STRPTR format, const DateStamp *date, Hook *put) {
    if (!locale) locale = BuiltInLocale();
    std::string out;
    if (date && format) Format(locale, format, Split(*date), out, 0);
    for (char c : out) Put(put, locale, c);
    Put(put, locale, 0);
}

BOOL ParseDate(LocaleIFace *, Locale *locale, DateStamp *date, CONST_STRPTR format, Hook *get) {
    if (!date || !format || !get) return FALSE;
    if (!locale) locale = BuiltInLocale();
    Broken now = Split(*date);
    Fields f{now.cd.year, now.cd.month, now.cd.mday, now.cd.hour, now.cd.min, now.cd.sec};
    Input in(get, locale);
    if (!Parse(locale, format, in, f, 0)) return FALSE;
    if (f.twelve) f.hour = f.hour % 12 + (f.pm ? 12 : 0);
    ClockData cd{};
    cd.year = UWORD(f.year);
    cd.month = UWORD(f.month);
    cd.mday = UWORD(f.day);
    cd.hour = UWORD(f.hour);
    cd.min = UWORD(f.minute);
    cd.sec = UWORD(f.second);
    const ULONG seconds = Utility()->CheckDate(&cd);
    const bool epoch = f.year == 1978 && f.month == 1 && f.day == 1 && !f.hour && !f.minute && !f.second;
    if (!seconds && !epoch) return FALSE;
    if (f.date) date->ds_Days = LONG(seconds / 86400);
    if (f.time) {
        date->ds_Minute = LONG(seconds % 86400 / 60);
        date->ds_Tick = LONG(seconds % 60) * kTicksPerSecond;
    }
    return TRUE;
}

} // namespace tavro::locale
