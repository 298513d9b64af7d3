#ifndef LIBRARIES_LOCALE_H
#define LIBRARIES_LOCALE_H
// Records and constants of locale.library: the user's settings (language, number and
// date formats), catalogs of translated texts, and the locale's texts of its own.
#include <exec/nodes.h>
#include <utility/tagitem.h>

TAVRO_PACK_BEGIN
// A locale: read-only for its users, made by OpenLocale and freed by CloseLocale.
struct Locale {
    STRPTR loc_LocaleName;             // +0  the settings it was made from ("" for the built-in one)
    STRPTR loc_LanguageName;           // +4  the language of its texts ("english")
    STRPTR loc_PrefLanguages[10];      // +8  languages for catalogs, best first, NULL after the last
    ULONG loc_Flags;                   // +48
    ULONG loc_CodeSet;                 // +52 character set of its texts (4 = ISO-8859-1)
    ULONG loc_CountryCode;             // +56
    LONG loc_GMTOffset;                // +60 minutes to add to GMT for the local time
    STRPTR loc_DateTimeFormat;         // +64 FormatDate formats
    STRPTR loc_DateFormat;             // +68
    STRPTR loc_TimeFormat;             // +72
    STRPTR loc_ShortDateTimeFormat;    // +76
    STRPTR loc_ShortDateFormat;        // +80
    STRPTR loc_ShortTimeFormat;        // +84
    STRPTR loc_DecimalPoint;           // +88 between a number's whole and fractional parts
    STRPTR loc_GroupSeparator;         // +92 between digit groups
    UBYTE *loc_Grouping;               // +96 group sizes from the right, the last repeating; 0 ends
};

// A catalog: the texts of one program in one language, by number.
struct Catalog {
    struct Node cat_Link;  // +0
    UWORD cat_Pad;         // +14
    STRPTR cat_Language;   // +16 language of its texts
    ULONG cat_CodeSet;     // +20 character set of its texts
    UWORD cat_Version;     // +24
    UWORD cat_Revision;    // +26
};
TAVRO_PACK_END
TAVRO_LAYOUT(Locale, 100);
TAVRO_OFFSET(Locale, loc_CodeSet, 52);
TAVRO_OFFSET(Locale, loc_DecimalPoint, 88);
TAVRO_OFFSET(Locale, loc_Grouping, 96);
TAVRO_LAYOUT(Catalog, 28);
TAVRO_OFFSET(Catalog, cat_Language, 16);
TAVRO_OFFSET(Catalog, cat_Version, 24);

// Character sets (their registered numbers)
#define CODESET_LATIN1 4 // ISO-8859-1, the platform's own
#define CODESET_UTF8 106

// OpenCatalog tags
#define OC_TagBase (TAG_USER + 0x90000)
#define OC_BuiltInLanguage (OC_TagBase + 1) // language of the program's built-in texts (default "english")
#define OC_Language (OC_TagBase + 2)        // look only for this language, not the locale's list
#define OC_Version (OC_TagBase + 3)         // the catalog must have exactly this version (0: any)
#define OC_BuiltInCodeSet (OC_TagBase + 4)  // character set of the built-in texts (default 4)
#define OC_CodeSet (OC_TagBase + 5)         // the catalog must be in this character set (0: any)
#define OC_PreferExternal (OC_TagBase + 7)  // TRUE: a catalog in the built-in language is used too

// StrnCmp kinds
#define SC_ASCII 0    // character by character, without regard to case
#define SC_COLLATE1 1 // by letter: accents and case do not count
#define SC_COLLATE2 2 // by letter, then accents, then case: a full order

// GetLocaleStr numbers
#define DAY_1 1 // Sunday ... DAY_7 Saturday
#define DAY_2 2
#define DAY_3 3
#define DAY_4 4
#define DAY_5 5
#define DAY_6 6
#define DAY_7 7
#define ABDAY_1 8 // Sun ... ABDAY_7 Sat
#define ABDAY_7 14
#define MON_1 15 // January ... MON_12 December
#define MON_12 26
#define ABMON_1 27 // Jan ... ABMON_12 Dec
#define ABMON_12 38
#define YESSTR 39
#define NOSTR 40
#define AM_STR 41
#define PM_STR 42
#define SOFTHYPHEN 43
#define HARDHYPHEN 44
#define OPENQUOTE 45
#define CLOSEQUOTE 46
#define YESTERDAYSTR 47
#define TODAYSTR 48
#define TOMORROWSTR 49
#define FUTURESTR 50
#define MAXSTRMSG 51

#endif
