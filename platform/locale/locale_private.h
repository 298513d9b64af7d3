#ifndef TAVRO_LOCALE_PRIVATE_H
#define TAVRO_LOCALE_PRIVATE_H
// What the parts of locale.library share. Calls from one method to another go through
// gILocale, so a replaced method is seen everywhere.
#include <interfaces/locale.h>
#include <string>
#include <vector>

struct DOSIFace;
struct UtilityIFace;

namespace tavro::locale {

extern LocaleIFace *gILocale;
DOSIFace *Dos();
UtilityIFace *Utility();

// The built-in English locale: what a NULL locale means and what settings start from.
Locale *BuiltInLocale();

// A locale as the library keeps it: the public record, the catalog of the locale's own
// texts in its language (or NULL) and one block holding all its strings.
struct LocaleRecord {
    Locale pub;
    Catalog *texts;
    APTR strings;
};

// Reads a whole file through dos; false (with dos's error set) when it cannot be read
// or is larger than limit.
bool ReadFile(CONST_STRPTR name, std::string &out, size_t limit);
// Undoes the escapes of a settings or catalog text: \n \t \e \0 \\ \" and \xHH.
// False on an escape it does not know.
bool Unescape(const std::string &in, std::string &out);
// Copies the texts into one block from the kernel's allocator; NULL when out of memory.
APTR PackStrings(const std::vector<std::string> &texts, std::vector<STRPTR> &pointers);

// Allocation through the kernel's interface, so the memory checker sees it.
APTR Alloc(ULONG size);
void Free(APTR p);

// The methods of the "main" interface, by source file.
// settings.cpp
Locale *OpenLocale(LocaleIFace *, CONST_STRPTR name);
void CloseLocale(LocaleIFace *, Locale *locale);
CONST_STRPTR GetLocaleStr(LocaleIFace *, Locale *locale, ULONG id);
// catalogs.cpp
Catalog *OpenCatalogA(LocaleIFace *, Locale *locale, CONST_STRPTR name, const TagItem *tags);
Catalog *OpenCatalog(LocaleIFace *, Locale *locale, CONST_STRPTR name, ...);
void CloseCatalog(LocaleIFace *, Catalog *catalog);
CONST_STRPTR GetCatalogStr(LocaleIFace *, const Catalog *catalog, LONG id, CONST_STRPTR builtIn);
// dates.cpp
void FormatDate(LocaleIFace *, Locale *locale, CONST_STRPTR format, const DateStamp *date, Hook *put);
BOOL ParseDate(LocaleIFace *, Locale *locale, DateStamp *date, CONST_STRPTR format, Hook *get);
// numbers.cpp
APTR FormatString(LocaleIFace *, Locale *locale, CONST_STRPTR format, CONST_APTR data, Hook *put);
// characters.cpp
ULONG IsAlNum(LocaleIFace *, Locale *, ULONG ch);
ULONG IsAlpha(LocaleIFace *, Locale *, ULONG ch);
ULONG IsCntrl(LocaleIFace *, Locale *, ULONG ch);
ULONG IsDigit(LocaleIFace *, Locale *, ULONG ch);
ULONG IsGraph(LocaleIFace *, Locale *, ULONG ch);
ULONG IsLower(LocaleIFace *, Locale *, ULONG ch);
ULONG IsPrint(LocaleIFace *, Locale *, ULONG ch);
ULONG IsPunct(LocaleIFace *, Locale *, ULONG ch);
ULONG IsSpace(LocaleIFace *, Locale *, ULONG ch);
ULONG IsUpper(LocaleIFace *, Locale *, ULONG ch);
ULONG IsXDigit(LocaleIFace *, Locale *, ULONG ch);
ULONG ConvToLower(LocaleIFace *, Locale *, ULONG ch);
ULONG ConvToUpper(LocaleIFace *, Locale *, ULONG ch);
LONG StrnCmp(LocaleIFace *, Locale *, CONST_STRPTR a, CONST_STRPTR b, LONG length, ULONG kind);

} // namespace tavro::locale

#endif
