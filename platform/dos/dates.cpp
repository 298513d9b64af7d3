// Dates: the date stamp of now, comparing stamps, and stamps as text and back in the
// formats dd-mmm-yy (FORMAT_DOS, also the default here), yy-mm-dd, mm-dd-yy and dd-mm-yy.
#include "dos_private.h"
#include "../core/charcase.h"
#include <chrono>
#include <cstdio>
#include <cstring>

namespace tavro::dos {
namespace {

// Upper bounds for a well-formed stamp: ds_Minute runs from 0 to 1439 and ds_Tick, at 50 ticks a
// second, from 0 to 2999.
constexpr LONG kMinutesPerDay = 24 * 60;
constexpr LONG kTicksPerMinute = 60 * TICKS_PER_SECOND;
// Seconds from 1 January 1970 (the host's epoch) to 1 January 1978 (the system's).
constexpr long long kHostToSystemSeconds = 252460800;

const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Starts with Sunday because 1 January 1978, day 0, was a Sunday; ds_Days % 7 is therefore the
// index.
const char *const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days on a fixed count (proleptic Gregorian calendar), and the count of the epoch.
constexpr long long RawDays(long long y, int m, int d) {
    // January and February count as the end of the year before, which puts the leap day last in
    // its year. 1 January 1978 becomes year 1977, day 306, and comes out as 722390.
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}
constexpr long long kEpochRaw = RawDays(1978, 1, 1);

// Days from 1 January 1978 and back.
long long DaysFromCivil(long long y, int m, int d) { return RawDays(y, m, d) - kEpochRaw; }

// The reverse of RawDays, on the same years that start in March. Day 0 gives z 722390, era 4, year
// 377 of the era and day 306, which leads back to 1 January 1978.
void CivilFromDays(long long days, int &y, int &m, int &d) {
    long long z = days + kEpochRaw;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era, 146096, where the quotient would otherwise be 400 instead of 399.
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March as 0, so 10 and 11 are January and February; the next line gives those
    // two their calendar year back.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// m must be 1 to 12, as it indexes the table. 2000 is a leap year and 2100 is not.
int DaysInMonth(int y, int m) {
    static const int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kLength[m - 1];
}

DateStamp Now() {
    using namespace std::chrono;
    long long micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    long long seconds = micros / 1000000 - kHostToSystemSeconds;
    // A host clock set before 1978 gives day 0, since DateToStr refuses negative days.
    if (seconds < 0) seconds = 0;
    DateStamp ds;
    ds.ds_Days = LONG(seconds / 86400);
    ds.ds_Minute = LONG(seconds % 86400 / 60);
    // One tick is 20000 microseconds, so the fraction adds at most 49 and the sum stays at or
    // below 2999.
    ds.ds_Tick = LONG((seconds % 60) * TICKS_PER_SECOND + (micros % 1000000) / (1000000 / TICKS_PER_SECOND));
    return ds;
}

// The destination must hold LEN_DATSTRING bytes; longer text is cut to fit with its terminator. A
// null destination is skipped, which lets DateToStr pass dat_StrDay unchecked.
void Put(STRPTR dest, const char *text) {
    if (!dest) return;
    size_t n = strnlen(text, LEN_DATSTRING - 1);
    memcpy(dest, text, n);
    dest[n] = 0;
}

// Equal lengths are required, so "Mon" does not pass for "Monday".
bool SameWord(const char *a, const char *b) { return strlen(a) == strlen(b) && Latin1Compare(a, b, LONG(strlen(a))) == 0; }

// Reads a number of at most maxDigits digits; advances p.
bool Number(const char *&p, int maxDigits, int &out) {
    int n = 0, digits = 0;
    // Digits beyond maxDigits stay unread and trip the caller's next check: "123-" read with two
    // digits leaves p on the "3", where a separator is expected. The limit also keeps n from
    // overflowing.
    while (*p >= '0' && *p <= '9' && digits < maxDigits) {
        n = n * 10 + (*p++ - '0');
        digits++;
    }
    if (!digits) return false;
    out = n;
    return true;
}

// Goes by the digits written, not the value: "78" is 1978 and "77" is 2077, while "0078" stays 78
// and ParseDate then rejects it.
int FullYear(int y, int digits) {
    if (digits > 2) return y;
    return y >= 78 ? 1900 + y : 2000 + y;
}

bool ParseDate(const DateTime *dt, LONG &days) {
    const char *s = dt->dat_StrDate;
    while (*s == ' ') s++;
    LONG today = Now().ds_Days;
    if (SameWord(s, "Today")) return days = today, true;
    if (SameWord(s, "Yesterday")) return days = today - 1, true;
    if (SameWord(s, "Tomorrow")) return days = today + 1, true;
    for (int w = 0; w < 7; w++) {
        if (!SameWord(s, kDays[w])) continue;
        int todayWeekday = int(today % 7);
        // Steps to the nearest such weekday, back by default or forward with DTF_FUTURE. On a
        // Wednesday (3), "Monday" (1) gives -2, or 5 with the flag. Today's own weekday gives 0,
        // which the next line turns into a full week.
        int delta = (dt->dat_Flags & DTF_FUTURE) ? (w - todayWeekday + 7) % 7 : -((todayWeekday - w + 7) % 7);
        if (delta == 0) delta = (dt->dat_Flags & DTF_FUTURE) ? 7 : -7;
        days = today + delta;
        return true;
    }
    int a = 0, b = 0, c = 0, yearDigits = 0;
    const char *p = s;
    // Accepts any of the three separators at each place, so "1/2.99" reads as well as "1-2-99".
    auto sep = [&p]() {
        if (*p != '-' && *p != '/' && *p != '.') return false;
        p++;
        return true;
    };
    int day, month, year;
    switch (dt->dat_Format) {
    case FORMAT_INT: {
        const char *start = p;
        if (!Number(p, 4, a)) return false;
        yearDigits = int(p - start);
        if (!sep() || !Number(p, 2, b) || !sep() || !Number(p, 2, c)) return false;
        year = a, month = b, day = c;
        break;
    }
    case FORMAT_USA:
    case FORMAT_CDN: {
        if (!Number(p, 2, a) || !sep() || !Number(p, 2, b) || !sep()) return false;
        const char *start = p;
        if (!Number(p, 4, c)) return false;
        yearDigits = int(p - start);
        // Both formats have the same shape and differ in which number is the month: "03-04-95" is
        // 4 March in FORMAT_USA and 3 April in FORMAT_CDN.
        month = dt->dat_Format == FORMAT_USA ? a : b;
        day = dt->dat_Format == FORMAT_USA ? b : a;
        year = c;
        break;
    }
    default: { // FORMAT_DOS and the default: dd-mmm-yy
        if (!Number(p, 2, a) || !sep()) return false;
        month = 0;
        for (int m = 0; m < 12; m++)
            if (Latin1Compare(p, kMonths[m], 3) == 0) month = m + 1;
        if (!month) return false;
        // Skipping three characters is right because a month name has just matched there. A full
        // "January" fails at the separator that must follow.
        p += 3;
        if (!sep()) return false;
        const char *start = p;
        if (!Number(p, 4, c)) return false;
        yearDigits = int(p - start);
        day = a, year = c;
        break;
    }
    }
    while (*p == ' ') p++;
    if (*p) return false;
    year = FullYear(year, yearDigits);
    // The month is tested first because DaysInMonth uses it as an index. Years before 1978 have no
    // stamp, as the day count would be negative.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || year < 1978) return false;
    days = LONG(DaysFromCivil(year, month, day));
    return true;
}

// "14:30:15" gives minute 870 and tick 750. Seconds may be left out and then count as 0. The
// outputs are written once the whole text has passed.
bool ParseTime(const char *s, LONG &minute, LONG &tick) {
    while (*s == ' ') s++;
    const char *p = s;
    int h, m, sec = 0;
    if (!Number(p, 2, h) || *p++ != ':' || !Number(p, 2, m)) return false;
    if (*p == ':') {
        p++;
        if (!Number(p, 2, sec)) return false;
    }
    while (*p == ' ') p++;
    if (*p || h > 23 || m > 59 || sec > 59) return false;
    minute = h * 60 + m;
    tick = sec * TICKS_PER_SECOND;
    return true;
}

DateStamp *DateStampFn(DOSIFace *, DateStamp *ds) {
    if (ds) *ds = Now();
    return ds;
}

// Positive when a is earlier than b, negative when later, 0 when equal.
LONG CompareDates(DOSIFace *, const DateStamp *a, const DateStamp *b) {
    if (!a || !b) return 0;
    if (a->ds_Days != b->ds_Days) return b->ds_Days > a->ds_Days ? 1 : -1;
    if (a->ds_Minute != b->ds_Minute) return b->ds_Minute > a->ds_Minute ? 1 : -1;
    if (a->ds_Tick != b->ds_Tick) return b->ds_Tick > a->ds_Tick ? 1 : -1;
    return 0;
}

LONG DateToStr(DOSIFace *, DateTime *dt) {
    if (!dt) return DOSFALSE;
    const DateStamp &ds = dt->dat_Stamp;
    // Checked before any text is written. A negative day would also give a negative index into
    // kDays.
    if (ds.ds_Days < 0 || ds.ds_Minute < 0 || ds.ds_Minute >= kMinutesPerDay || ds.ds_Tick < 0 ||
        ds.ds_Tick >= kTicksPerMinute || dt->dat_Format > FORMAT_DEF)
        return DOSFALSE;
    int y, m, d;
    CivilFromDays(ds.ds_Days, y, m, d);
    char text[48]; // room for any number the formats can print; the result is cut to LEN_DATSTRING
    Put(dt->dat_StrDay, kDays[ds.ds_Days % 7]);
    if (dt->dat_StrDate) {
        // With DTF_SUBST, 2 to 6 days ago become a weekday name. At 7 days the name would be the
        // same as today's, so the date is printed, as it is for days after tomorrow.
        LONG delta = ds.ds_Days - Now().ds_Days;
        if ((dt->dat_Flags & DTF_SUBST) && delta == 0) snprintf(text, sizeof text, "Today");
        else if ((dt->dat_Flags & DTF_SUBST) && delta == -1) snprintf(text, sizeof text, "Yesterday");
        else if ((dt->dat_Flags & DTF_SUBST) && delta == 1) snprintf(text, sizeof text, "Tomorrow");
        else if ((dt->dat_Flags & DTF_SUBST) && delta < -1 && delta > -7) snprintf(text, sizeof text, "%s", kDays[ds.ds_Days % 7]);
        else {
            int yy = (y % 100 + 100) % 100;
            switch (dt->dat_Format) {
            case FORMAT_INT: snprintf(text, sizeof text, "%02d-%02d-%02d", yy, m, d); break;
            case FORMAT_USA: snprintf(text, sizeof text, "%02d-%02d-%02d", m, d, yy); break;
            case FORMAT_CDN: snprintf(text, sizeof text, "%02d-%02d-%02d", d, m, yy); break;
            default: snprintf(text, sizeof text, "%02d-%s-%02d", d, kMonths[m - 1], yy); break;
            }
        }
        Put(dt->dat_StrDate, text);
    }
    if (dt->dat_StrTime) {
        snprintf(text, sizeof text, "%02d:%02d:%02d", int(ds.ds_Minute / 60), int(ds.ds_Minute % 60),
                 int(ds.ds_Tick / TICKS_PER_SECOND));
        Put(dt->dat_StrTime, text);
    }
    return DOSTRUE;
}

// Reads the date and time texts that are given; the stamp changes only when both read.
LONG StrToDate(DOSIFace *, DateTime *dt) {
    if (!dt) return DOSFALSE;
    // Works on a copy: a text that is not given leaves its fields of the stamp as they were.
    DateStamp result = dt->dat_Stamp;
    if (dt->dat_StrDate && !ParseDate(dt, result.ds_Days)) return DOSFALSE;
    if (dt->dat_StrTime && !ParseTime(dt->dat_StrTime, result.ds_Minute, result.ds_Tick)) return DOSFALSE;
    dt->dat_Stamp = result;
    return DOSTRUE;
}

} // namespace

void InstallDateMethods(DOSIFace *i) {
    i->DateStamp.fn = DateStampFn;
    i->CompareDates.fn = CompareDates;
    i->DateToStr.fn = DateToStr;
    i->StrToDate.fn = StrToDate;
}

} // namespace tavro::dos
