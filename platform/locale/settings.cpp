// Locales: the user's settings, read from a settings file of the platform's own.
//
// The default locale comes from ENV:Sys/locale.prefs (a missing file gives the built-in
// English locale). A settings file is text, one "key = value" per line; blank lines and
// lines starting with '#' or ';' are skipped. A value in double quotes keeps its blanks
// and may hold the escapes \n \t \e \\ \" and \xHH. Keys (case does not matter):
//   language              the language of the locale ("deutsch")
//   languages             catalog languages, best first, separated by commas (at most 10;
//                         default: the language)
//   country, codeset      numbers (codeset 4 is ISO-8859-1, the default)
//   gmtoffset             minutes to add to GMT for the local time
//   decimalpoint, groupseparator, grouping (group sizes from the right, e.g. "3" or "3,2")
//   datetimeformat, dateformat, timeformat, shortdatetimeformat, shortdateformat,
//   shorttimeformat       FormatDate formats
// A line that cannot be used is reported in the debug log and skipped.
// The day and month names and the locale's other texts come from the catalog
// "Sys/locale.catalog" in the locale's languages when there is one, else built in.
#include "locale_private.h"
#include "../core/charcase.h"
#include "../exec/kernel.h"
#include <cerrno>
#include <cstdlib>

namespace tavro::locale {
namespace {

const char *const kEnglishTexts[MAXSTRMSG] = {
    nullptr,     "Sunday",   "Monday",   "Tuesday",  "Wednesday", "Thursday", "Friday",   "Saturday",
    "Sun",       "Mon",      "Tue",      "Wed",      "Thu",       "Fri",      "Sat",      "January",
    "February",  "March",    "April",    "May",      "June",      "July",     "August",   "September",
    "October",   "November", "December", "Jan",      "Feb",       "Mar",      "Apr",      "May",
    "Jun",       "Jul",      "Aug",      "Sep",      "Oct",       "Nov",      "Dec",      "Yes",
    "No",        "AM",       "PM",       "\xad",     "-",         "\"",       "\"",       "Yesterday",
    "Today",     "Tomorrow", "Future"};

const char kSettingsFile[] = "ENV:Sys/locale.prefs";
const char kTextsCatalog[] = "Sys/locale.catalog";
constexpr size_t kSettingsLimit = 64 * 1024;

// The settings of a locale while they are read, as texts.
struct Settings {
    std::string name;
    std::string language = "english";
    std::vector<std::string> languages;
    ULONG country = 0;
    ULONG codeSet = CODESET_LATIN1;
    LONG gmtOffset = 0;
    std::string formats[6] = {"%A %e %B %Y %H:%M:%S", "%A %e %B %Y", "%H:%M:%S",
                              "%d-%b-%y %H:%M:%S",    "%d-%b-%y",    "%H:%M:%S"};
    std::string decimalPoint = ".";
    std::string groupSeparator = ",";
    std::string grouping = "\3";
};

const char *const kFormatKeys[6] = {"datetimeformat",      "dateformat",      "timeformat",
                                    "shortdatetimeformat", "shortdateformat", "shorttimeformat"};

std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool Same(const std::string &a, const char *b) { return Latin1Compare(a.c_str(), b, LONG(a.size()) + 1) == 0; }

bool Number(const std::string &s, long min, long max, long &out) {
    if (s.empty()) return false;
    errno = 0;
    char *end = nullptr;
    long v = strtol(s.c_str(), &end, 10);
    if (errno || *end || v < min || v > max) return false;
    out = v;
    return true;
}

std::vector<std::string> SplitList(const std::string &s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(',', start);
        out.push_back(Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

bool Apply(Settings &st, const std::string &key, const std::string &value) {
    long n;
    if (Same(key, "language")) {
        if (value.empty()) return false;
        st.language = value;
    } else if (Same(key, "languages")) {
        std::vector<std::string> list = SplitList(value);
        if (list.size() > 10) return false;
        for (const std::string &l : list)
            if (l.empty()) return false;
        st.languages = list;
    } else if (Same(key, "country")) {
        if (!Number(value, 0, 0x7FFFFFFF, n)) return false;
        st.country = ULONG(n);
    } else if (Same(key, "codeset")) {
        if (!Number(value, 1, 0x7FFFFFFF, n)) return false;
        st.codeSet = ULONG(n);
    } else if (Same(key, "gmtoffset")) {
        if (!Number(value, -24 * 60, 24 * 60, n)) return false;
        st.gmtOffset = LONG(n);
    } else if (Same(key, "decimalpoint")) {
        if (value.empty()) return false;
        st.decimalPoint = value;
    } else if (Same(key, "groupseparator")) {
        st.groupSeparator = value;
    } else if (Same(key, "grouping")) {
        std::string sizes;
        for (const std::string &part : SplitList(value)) {
            if (!Number(part, 1, 255, n)) return false;
            sizes += char(n);
        }
        st.grouping = sizes;
    } else {
        for (int i = 0; i < 6; i++) {
            if (Same(key, kFormatKeys[i])) {
                st.formats[i] = value;
                return true;
            }
        }
        return false;
    }
    return true;
}

void ParseSettings(const std::string &text, Settings &st) {
    size_t pos = 0;
    for (int line = 1; pos < text.size(); line++) {
        size_t end = text.find('\n', pos);
        std::string raw = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string s = Trim(raw);
        if (s.empty() || s[0] == '#' || s[0] == ';') continue;
        size_t eq = s.find('=');
        std::string key = eq == std::string::npos ? "" : Trim(s.substr(0, eq));
        std::string value = eq == std::string::npos ? "" : Trim(s.substr(eq + 1));
        bool ok = !key.empty();
        if (ok && !value.empty() && value[0] == '"') {
            std::string inner;
            ok = value.size() >= 2 && value.back() == '"' && Unescape(value.substr(1, value.size() - 2), inner);
            value = inner;
        }
        if (!ok || !Apply(st, key, value))
            KernelLog("locale: %s line %d cannot be used: %s\n", st.name.c_str(), line, s.c_str());
    }
}

LocaleRecord gBuiltIn = [] {
    static char name[] = "", language[] = "english", dateTime[] = "%A %e %B %Y %H:%M:%S",
                date[] = "%A %e %B %Y", time[] = "%H:%M:%S", shortDateTime[] = "%d-%b-%y %H:%M:%S",
                shortDate[] = "%d-%b-%y", point[] = ".", separator[] = ",";
    static UBYTE grouping[] = {3, 0};
    LocaleRecord r{};
    r.pub.loc_LocaleName = name;
    r.pub.loc_LanguageName = language;
    r.pub.loc_PrefLanguages[0] = language;
    r.pub.loc_CodeSet = CODESET_LATIN1;
    r.pub.loc_DateTimeFormat = dateTime;
    r.pub.loc_DateFormat = date;
    r.pub.loc_TimeFormat = time;
    r.pub.loc_ShortDateTimeFormat = shortDateTime;
    r.pub.loc_ShortDateFormat = shortDate;
    r.pub.loc_ShortTimeFormat = time;
    r.pub.loc_DecimalPoint = point;
    r.pub.loc_GroupSeparator = separator;
    r.pub.loc_Grouping = grouping;
    return r;
}();

Locale *MakeLocale(LocaleIFace *self, const Settings &st) {
    auto *rec = static_cast<LocaleRecord *>(Alloc(sizeof(LocaleRecord)));
    if (!rec) return nullptr;
    std::vector<std::string> texts = {st.name, st.language, st.decimalPoint, st.groupSeparator, st.grouping};
    for (const std::string &f : st.formats) texts.push_back(f);
    const std::vector<std::string> &languages = st.languages.empty() ? std::vector<std::string>{st.language}
                                                                     : st.languages;
    for (const std::string &l : languages) texts.push_back(l);
    std::vector<STRPTR> p;
    rec->strings = PackStrings(texts, p);
    if (!rec->strings) {
        Free(rec);
        return nullptr;
    }
    Locale &loc = rec->pub;
    loc.loc_LocaleName = p[0];
    loc.loc_LanguageName = p[1];
    loc.loc_DecimalPoint = p[2];
    loc.loc_GroupSeparator = p[3];
    loc.loc_Grouping = reinterpret_cast<UBYTE *>(p[4]);
    STRPTR *formats[6] = {&loc.loc_DateTimeFormat,      &loc.loc_DateFormat,      &loc.loc_TimeFormat,
                          &loc.loc_ShortDateTimeFormat, &loc.loc_ShortDateFormat, &loc.loc_ShortTimeFormat};
    for (int i = 0; i < 6; i++) *formats[i] = p[5 + i];
    for (size_t i = 0; i < languages.size(); i++) loc.loc_PrefLanguages[i] = p[11 + i];
    loc.loc_CodeSet = st.codeSet;
    loc.loc_CountryCode = st.country;
    loc.loc_GMTOffset = st.gmtOffset;
    rec->texts = self->OpenCatalog(&loc, kTextsCatalog, OC_BuiltInLanguage, ULONG("english"), TAG_DONE);
    return &loc;
}

} // namespace

Locale *BuiltInLocale() { return &gBuiltIn.pub; }

Locale *OpenLocale(LocaleIFace *self, CONST_STRPTR name) {
    Settings st;
    std::string text;
    if (name) {
        if (!ReadFile(name, text, kSettingsLimit)) return nullptr;
        st.name = name;
    } else if (ReadFile(kSettingsFile, text, kSettingsLimit)) {
        st.name = kSettingsFile;
    }
    ParseSettings(text, st);
    return MakeLocale(self, st);
}

void CloseLocale(LocaleIFace *self, Locale *locale) {
    if (!locale || locale == BuiltInLocale()) return;
    auto *rec = reinterpret_cast<LocaleRecord *>(locale);
    self->CloseCatalog(rec->texts);
    Free(rec->strings);
    Free(rec);
}

CONST_STRPTR GetLocaleStr(LocaleIFace *self, Locale *locale, ULONG id) {
    if (id == 0 || id >= MAXSTRMSG) return nullptr;
    if (!locale) locale = BuiltInLocale();
    auto *rec = reinterpret_cast<LocaleRecord *>(locale);
    return self->GetCatalogStr(rec->texts, LONG(id), kEnglishTexts[id]);
}

} // namespace tavro::locale
