// Catalogs: a program's texts in the user's language, found by number, with the
// program's built-in text wherever the catalog has none.
//
// A catalog is looked for, for each of the locale's languages in turn (or only the
// OC_Language given), as PROGDIR:Catalogs/<language>/<name> and then as
// LOCALE:Catalogs/<language>/<name>. Reaching the built-in language ends the search
// with no catalog: the built-in texts are that language (unless OC_PreferExternal).
//
// The file is text of this layout:
//   #catalog                 the first line: what the file is
//   #version 20              header lines, before the first text: version and revision
//   #revision 3              (default 0), language (default: the folder's) and character
//   #language deutsch        set (default 4, ISO-8859-1)
//   #codeset 4
//   ; a comment              comment and blank lines are skipped anywhere
//   22=Speichern             a text: its number (decimal, may be negative), '=', and the
//   -117=Fehler\n            text to the end of the line, with the escapes \n \t \e \0
//                            \\ \" and \xHH
// A number may appear once. A file that breaks these rules is not used (the debug log
// says where) and the search goes on, as it does past a catalog of another version or
// character set than the one asked for.
#include "locale_private.h"
#include "../core/charcase.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace tavro::locale {
namespace {

constexpr size_t kCatalogLimit = 4 * 1024 * 1024;

struct Entry {
    LONG id;
    STRPTR text;
};

// The catalog as the library keeps it: the public record, its texts sorted by number,
// and the block holding them.
struct CatalogRecord {
    Catalog pub;
    ULONG count;
    Entry *entries;
    APTR strings;
};

struct Parsed {
    UWORD version = 0;
    UWORD revision = 0;
    std::string language;
    ULONG codeSet = CODESET_LATIN1;
    std::vector<std::pair<LONG, std::string>> texts;
};

bool Number(const std::string &s, long min, long max, long &out) {
    if (s.empty()) return false;
    errno = 0;
    char *end = nullptr;
    long v = strtol(s.c_str(), &end, 10);
    if (errno || *end || v < min || v > max) return false;
    out = v;
    return true;
}

bool Fail(const std::string &path, int line, const char *why) {
    KernelLog("locale: catalog %s line %d: %s\n", path.c_str(), line, why);
    return false;
}

bool ParseCatalog(const std::string &path, const std::string &text, Parsed &out) {
    size_t pos = 0;
    bool first = true, inTexts = false;
    for (int line = 1; pos < text.size(); line++) {
        size_t end = text.find('\n', pos);
        std::string s = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!s.empty() && s.back() == '\r') s.pop_back();
        if (first) {
            if (s.compare(0, 8, "#catalog") != 0 || (s.size() > 8 && s[8] != ' ')) return Fail(path, line, "not a catalog");
            first = false;
            continue;
        }
        if (s.empty() || s[0] == ';') continue;
        if (s[0] == '#') {
            if (inTexts) return Fail(path, line, "header line after the texts");
            size_t blank = s.find(' ');
            std::string key = s.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
            std::string value = blank == std::string::npos ? "" : s.substr(blank + 1);
            long n;
            if (key == "version" && Number(value, 0, 65535, n)) {
                out.version = UWORD(n);
            } else if (key == "revision" && Number(value, 0, 65535, n)) {
                out.revision = UWORD(n);
            } else if (key == "codeset" && Number(value, 1, 0x7FFFFFFF, n)) {
                out.codeSet = ULONG(n);
            } else if (key == "language" && !value.empty()) {
                out.language = value;
            } else {
                return Fail(path, line, "bad header line");
            }
            continue;
        }
        inTexts = true;
        size_t eq = s.find('=');
        long id;
        if (eq == std::string::npos || !Number(s.substr(0, eq), -0x7FFFFFFFL - 1, 0x7FFFFFFFL, id))
            return Fail(path, line, "not a numbered text");
        std::string value;
        if (!Unescape(s.substr(eq + 1), value)) return Fail(path, line, "bad escape");
        out.texts.emplace_back(LONG(id), value);
    }
    if (first) return Fail(path, 1, "empty file");
    std::stable_sort(out.texts.begin(), out.texts.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 1; i < out.texts.size(); i++)
        if (out.texts[i].first == out.texts[i - 1].first) return Fail(path, 0, "a number appears twice");
    return true;
}

Catalog *MakeCatalog(const Parsed &p, const std::string &folderLanguage) {
    auto *rec = static_cast<CatalogRecord *>(Alloc(sizeof(CatalogRecord)));
    if (!rec) return nullptr;
    std::vector<std::string> texts = {p.language.empty() ? folderLanguage : p.language};
    for (const auto &t : p.texts) texts.push_back(t.second);
    std::vector<STRPTR> ptrs;
    rec->strings = PackStrings(texts, ptrs);
    rec->entries = static_cast<Entry *>(Alloc(ULONG(sizeof(Entry) * (p.texts.size() + 1))));
    if (!rec->strings || !rec->entries) {
        Free(rec->strings);
        Free(rec->entries);
        Free(rec);
        return nullptr;
    }
    for (size_t i = 0; i < p.texts.size(); i++) rec->entries[i] = {p.texts[i].first, ptrs[i + 1]};
    rec->count = ULONG(p.texts.size());
    rec->pub.cat_Link.ln_Type = NT_USER;
    rec->pub.cat_Language = ptrs[0];
    rec->pub.cat_CodeSet = p.codeSet;
    rec->pub.cat_Version = p.version;
    rec->pub.cat_Revision = p.revision;
    return &rec->pub;
}

bool SameLanguage(const std::string &a, const char *b) {
    return b && Latin1Compare(a.c_str(), b, LONG(a.size()) + 1) == 0;
}

} // namespace

Catalog *OpenCatalogA(LocaleIFace *, Locale *locale, CONST_STRPTR name, const TagItem *tags) {
    if (!name || !*name) return nullptr;
    if (!locale) locale = BuiltInLocale();
    const char *builtIn = reinterpret_cast<const char *>(GetTag(OC_BuiltInLanguage, ULONG("english"), tags));
    const char *only = reinterpret_cast<const char *>(GetTag(OC_Language, 0, tags));
    const ULONG version = GetTag(OC_Version, 0, tags);
    const ULONG codeSet = GetTag(OC_CodeSet, 0, tags);
    const bool preferExternal = GetTag(OC_PreferExternal, FALSE, tags) != 0;

    std::vector<std::string> languages;
    if (only) {
        languages.push_back(only);
    } else {
        for (STRPTR l : locale->loc_PrefLanguages) {
            if (!l) break;
            languages.push_back(l);
        }
    }
    for (const std::string &language : languages) {
        if (!preferExternal && SameLanguage(language, builtIn)) return nullptr;
        for (const char *root : {"PROGDIR:Catalogs/", "LOCALE:Catalogs/"}) {
            std::string path = std::string(root) + language + "/" + name;
            std::string text;
            if (!ReadFile(path.c_str(), text, kCatalogLimit)) continue;
            Parsed parsed;
            if (!ParseCatalog(path, text, parsed)) continue;
            if ((version && parsed.version != version) || (codeSet && parsed.codeSet != codeSet)) continue;
            return MakeCatalog(parsed, language);
        }
    }
    return nullptr;
}

Catalog *OpenCatalog(LocaleIFace *self, Locale *locale, CONST_STRPTR name, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, name);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->OpenCatalogA(locale, name, tags.items);
}

void CloseCatalog(LocaleIFace *, Catalog *catalog) {
    if (!catalog) return;
    auto *rec = reinterpret_cast<CatalogRecord *>(catalog);
    Free(rec->entries);
    Free(rec->strings);
    Free(rec);
}

CONST_STRPTR GetCatalogStr(LocaleIFace *, const Catalog *catalog, LONG id, CONST_STRPTR builtIn) {
    if (!catalog) return builtIn;
    auto *rec = reinterpret_cast<const CatalogRecord *>(catalog);
    const Entry *begin = rec->entries, *end = rec->entries + rec->count;
    const Entry *e = std::lower_bound(begin, end, id, [](const Entry &x, LONG v) { return x.id < v; });
    return e != end && e->id == id ? e->text : builtIn;
}

} // namespace tavro::locale
