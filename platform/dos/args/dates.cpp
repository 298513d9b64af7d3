// Dates: the current DateStamp, comparing stamps and dates as text in the platform's
// formats (dd-mmm-yy, yy-mm-dd, mm-dd-yy, dd-mm-yy).
#include "../files/filesystem.h"
#include "../../core/charcase.h"
#include <cstdio>
#include <cstring>
#include <ctime>

namespace tavro::dos {
namespace {

// Fills DateStamps from the host clock, orders them, and converts them to and from text. Day
// counts start with 0 on 1 January 1978; CivilFromDays and DaysFromCivil translate between such
// counts and year, month and day with integer arithmetic alone. DateToStr and StrToDate go through
// these helpers and ask DateStampNow for the current day to handle words such as Yesterday, so
// those results depend on when the call is made. InstallDateMethods puts the operations into the
// interface.
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed by the day count modulo 7, which works because day 0 was a Sunday; DateToStr and
// ParseDate both rely on this order.
const char *const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days since 1 January 1978 to a civil date and back.
void CivilFromDays(LONG days, int &y, int &m, int &d) {
    long z = long(days) + 2922 + 719468; // to days since 1970, then since 0000-03-01
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years here start in March, which puts the leap day last and lets 153 days per five months
    // give the month. Day 0 has doy 306, so mp is 10: January, with the year raised by one to
    // 1978.
    long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// Inverse of CivilFromDays; January and February count with the year before. 1 January 1978
// becomes year 1977 with doy 306, and the sum comes to 0.
long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 - 2922;
}

int DaysInMonth(int y, int m) {
    static const int kLen[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kLen[m - 1];
}

DateStamp *DateStampNow(DOSIFace *, DateStamp *ds) {
    if (!ds) return nullptr;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    *ds = StampFromHost(int64_t(now.tv_sec), int64_t(now.tv_nsec));
    return ds;
}

// Negative when the first date is later, positive when it is earlier.
LONG CompareDates(DOSIFace *, const DateStamp *a, const DateStamp *b) {
    if (a->ds_Days != b->ds_Days) return b->ds_Days > a->ds_Days ? 1 : -1;
    if (a->ds_Minute != b->ds_Minute) return b->ds_Minute > a->ds_Minute ? 1 : -1;
    if (a->ds_Tick != b->ds_Tick) return b->ds_Tick > a->ds_Tick ? 1 : -1;
    return 0;
}

LONG DateToStr(DOSIFace *self, DateTime *dt) {
    if (!dt) return DOSFALSE;
    const DateStamp &ds = dt->dat_Stamp;
    // Refusing negative days also keeps the weekday index below from going negative.
    if (ds.ds_Days < 0 || ds.ds_Minute < 0 || ds.ds_Minute >= 1440 || ds.ds_Tick < 0 ||
        ds.ds_Tick >= 60 * TICKS_PER_SECOND)
        return DOSFALSE;
    int y, m, d;
    CivilFromDays(ds.ds_Days, y, m, d);
    char date[32];
    switch (dt->dat_Format) {
    case FORMAT_INT: snprintf(date, sizeof date, "%02d-%02d-%02d", y % 100, m, d); break;
    case FORMAT_USA: snprintf(date, sizeof date, "%02d-%02d-%02d", m, d, y % 100); break;
    case FORMAT_CDN: snprintf(date, sizeof date, "%02d-%02d-%02d", d, m, y % 100); break;
    default: snprintf(date, sizeof date, "%02d-%s-%02d", d, kMonths[m - 1], y % 100); break;
    }
    const char *day = kDays[ds.ds_Days % 7];
    if (dt->dat_Flags & DTF_SUBST) {
        DateStamp now;
        DateStampNow(self, &now);
        // The substitution replaces the date text and leaves the weekday text alone. Weekday names
        // stop at six days back, since seven would give today's own name; dates after tomorrow
        // keep their formatted form.
        LONG diff = now.ds_Days - ds.ds_Days;
        if (diff == 0) strcpy(date, "Today");
        else if (diff == 1) strcpy(date, "Yesterday");
        else if (diff == -1) strcpy(date, "Tomorrow");
        else if (diff > 1 && diff < 7) snprintf(date, sizeof date, "%s", day);
    }
    // The caller's buffers hold LEN_DATSTRING characters each.
    if (dt->dat_StrDay) snprintf(dt->dat_StrDay, LEN_DATSTRING, "%s", day);
    if (dt->dat_StrDate) snprintf(dt->dat_StrDate, LEN_DATSTRING, "%.15s", date);
    if (dt->dat_StrTime) {
        char time[32];
        snprintf(time, sizeof time, "%02ld:%02ld:%02ld", long(ds.ds_Minute / 60), long(ds.ds_Minute % 60),
                 long(ds.ds_Tick / TICKS_PER_SECOND));
        snprintf(dt->dat_StrTime, LEN_DATSTRING, "%.15s", time);
    }
    return DOSTRUE;
}

// Comparing lengths first keeps a prefix such as Mon from matching Monday.
bool SameWord(const char *a, const char *b) { return strlen(a) == strlen(b) && !Latin1Compare(a, b, LONG(strlen(a))); }

bool ParseDate(DOSIFace *self, const DateTime *dt, LONG &days) {
    const char *s = dt->dat_StrDate;
    DateStamp now;
    DateStampNow(self, &now);
    if (SameWord(s, "Today")) return days = now.ds_Days, true;
    if (SameWord(s, "Yesterday")) return days = now.ds_Days - 1, true;
    if (SameWord(s, "Tomorrow")) return days = now.ds_Days + 1, true;
    for (int k = 0; k < 7; k++) {
        if (!SameWord(s, kDays[k])) continue;
        // Today's own name means a full week away, not today. If today is Wednesday (3), Friday
        // (5) gives delta 5 and goes five days back, or with DTF_FUTURE (5 - 3 + 7) % 7 = 2 days
        // ahead.
        int delta = (now.ds_Days % 7 - k + 7) % 7;
        if (dt->dat_Flags & DTF_FUTURE) days = now.ds_Days + ((k - now.ds_Days % 7 + 7) % 7 ?: 7);
        else days = now.ds_Days - (delta ? delta : 7);
        return true;
    }
    int a = 0, b = 0, c = 0;
    char month[8] = {};
    int y, m, d;
    if (dt->dat_Format == FORMAT_DOS || dt->dat_Format == FORMAT_DEF) {
        if (sscanf(s, "%d-%3[A-Za-z]-%d", &d, month, &y) != 3) return false;
        m = 0;
        for (int k = 0; k < 12; k++)
            if (SameWord(month, kMonths[k])) m = k + 1;
        if (!m) return false;
    } else {
        if (sscanf(s, "%d-%d-%d", &a, &b, &c) != 3) return false;
        if (dt->dat_Format == FORMAT_INT) y = a, m = b, d = c;
        else if (dt->dat_Format == FORMAT_USA) m = a, d = b, y = c;
        else d = a, m = b, y = c;
    }
    if (y < 100) y += y < 78 ? 2000 : 1900; // two-digit years run from 1978 to 2077
    // The month is checked first because DaysInMonth indexes its table with it.
    if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
    days = LONG(DaysFromCivil(y, m, d));
    // A year written out as 1977 or earlier gives a negative count and fails here.
    return days >= 0;
}

// A null string leaves its part of the stamp as it was, so a date or a time can be set alone.
LONG StrToDate(DOSIFace *self, DateTime *dt) {
    if (!dt) return DOSFALSE;
    if (dt->dat_StrDate) {
        LONG days;
        if (!ParseDate(self, dt, days)) return DOSFALSE;
        dt->dat_Stamp.ds_Days = days;
    }
    if (dt->dat_StrTime) {
        int h = 0, mi = 0, sec = 0;
        int n = sscanf(dt->dat_StrTime, "%d:%d:%d", &h, &mi, &sec);
        // Seconds may be left out and then count as 0: 13:05 gives minute 785 and tick 0.
        if (n < 2 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59) return DOSFALSE;
        dt->dat_Stamp.ds_Minute = h * 60 + mi;
        dt->dat_Stamp.ds_Tick = sec * TICKS_PER_SECOND;
    }
    return DOSTRUE;
}

} // namespace

void InstallDateMethods(DOSIFace *i) {
    i->DateStamp.fn = DateStampNow;
    i->CompareDates.fn = CompareDates;
    i->DateToStr.fn = DateToStr;
    i->StrToDate.fn = StrToDate;
}

} // namespace tavro::dos
