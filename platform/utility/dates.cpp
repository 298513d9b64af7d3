// Dates: seconds since 1 January 1978 00:00:00 (a Sunday, day 0) and the broken-down
// ClockData form, in the proleptic Gregorian calendar.
#include "utility_private.h"

namespace tavro::utility {
namespace {

constexpr QUAD kSecondsPerDay = 86400;

// A day number on a fixed count of days; any year, month 1-12, and any day of the month
// (day 0 is the last day of the month before).
constexpr QUAD DaysFromCivil(QUAD y, QUAD m, QUAD d) {
    y -= m <= 2;
    const QUAD era = (y >= 0 ? y : y - 399) / 400;
    const QUAD yoe = y - era * 400;
    const QUAD doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const QUAD doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

constexpr QUAD kEpochDay = DaysFromCivil(1978, 1, 1);

struct Civil {
    QUAD year;
    UWORD month;
    UWORD day;
};

// The inverse of DaysFromCivil, for days >= 0.
Civil CivilFromDays(QUAD z) {
    const QUAD era = z / 146097;
    const QUAD doe = z - era * 146097;
    const QUAD yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const QUAD doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const QUAD mp = (5 * doy + 2) / 153;
    const QUAD d = doy - (153 * mp + 2) / 5 + 1;
    const QUAD m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2), UWORD(m), UWORD(d)};
}

bool IsLeapYear(ULONG y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

ULONG DaysInMonth(ULONG year, ULONG month) {
    static const UBYTE kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Seconds from the epoch; the month is taken modulo 12 into the year, other fields as
// they are, so out-of-range fields carry over instead of reading out of a table.
QUAD SecondsOf(const ClockData &cd) {
    QUAD month = QUAD(cd.month) - 1;
    QUAD year = QUAD(cd.year) + (month >= 0 ? month / 12 : (month - 11) / 12);
    month -= (year - cd.year) * 12;
    QUAD days = DaysFromCivil(year, month + 1, cd.mday) - kEpochDay;
    return days * kSecondsPerDay + QUAD(cd.hour) * 3600 + QUAD(cd.min) * 60 + QUAD(cd.sec);
}

} // namespace

void SecondsToDate(UtilityIFace *, ULONG seconds, ClockData *date) {
    if (!date) return;
    const QUAD days = seconds / kSecondsPerDay;
    ULONG rest = ULONG(seconds % kSecondsPerDay);
    Civil c = CivilFromDays(kEpochDay + days);
    date->year = UWORD(c.year);
    date->month = c.month;
    date->mday = c.day;
    date->hour = UWORD(rest / 3600);
    date->min = UWORD(rest / 60 % 60);
    date->sec = UWORD(rest % 60);
    date->wday = UWORD(days % 7);
}

// No checks (CheckDate is the checked form): the result wraps to 32 bits.
ULONG DateToSeconds(UtilityIFace *, const ClockData *date) { return date ? ULONG(SecondsOf(*date)) : 0; }

// The date's seconds, or 0 when a field is out of range or the date falls outside
// 1978-01-01 00:00:00 .. 2114-02-07 06:28:15 (the weekday is not checked).
ULONG CheckDate(UtilityIFace *, const ClockData *date) {
    if (!date) return 0;
    const ClockData &cd = *date;
    if (cd.year < 1978 || cd.month < 1 || cd.month > 12 || cd.mday < 1 || cd.mday > DaysInMonth(cd.year, cd.month) ||
        cd.hour > 23 || cd.min > 59 || cd.sec > 59)
        return 0;
    QUAD s = SecondsOf(cd);
    return s <= QUAD(0xFFFFFFFFLL) ? ULONG(s) : 0;
}

} // namespace tavro::utility
