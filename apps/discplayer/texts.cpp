// The program's texts: the catalog and its built-in texts, the error codes' texts, and
// the formatting of texts with their arguments.
#include "builtin_texts.h"
#include "discplayer.h"
#include <libraries/locale.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/locale.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Looks up texts by number, preferring a translation from the open catalog over the built-in text,
// and writes formatted texts into buffers of a given size. The catalog serves only between
// discplayer_open_catalog and discplayer_close_catalog; outside that span, or when opening fails,
// lookups give the built-in text. Error texts use the same lookup for the program's own codes and
// DOS for the others. The formatter reads its arguments as the format demands, which is why a
// translation is checked before it may replace a built-in text.
const char kProgramName[] = "discplayer";

namespace {

Library *gLocaleBase = nullptr;
Catalog *gCatalog = nullptr;

// The message of each code from 30001 on.
constexpr LONG kErrorMessages[] = {5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                   19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                                   33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 53};

// An unknown number gives an empty string and not null, so the result can be formatted or measured
// without a check.
CONST_STRPTR Builtin(LONG number) {
    for (ULONG i = 0; i < kBuiltinTextCount; i++)
        if (kBuiltinTexts[i].number == number) return kBuiltinTexts[i].text;
    return "";
}

// Moves at forward while copying and stops one byte short of size, which keeps room for the
// closing zero that discplayer_vformat writes last.
void Append(STRPTR buffer, ULONG size, ULONG &at, CONST_STRPTR text, size_t length) {
    for (size_t i = 0; i < length && at + 1 < size; i++) buffer[at++] = text[i];
}

// A number in groups of three, the locale's separator between them.
void Grouped(char *out, size_t size, long value) {
    char digits[24];
    // Negating in unsigned arithmetic also gives the magnitude of the lowest long, where a plain
    // minus would overflow.
    snprintf(digits, sizeof digits, "%lu", value < 0 ? 0UL - (unsigned long)value : (unsigned long)value);
    const char separator = ',';
    size_t n = strlen(digits), at = 0;
    if (value < 0 && at + 1 < size) out[at++] = '-';
    for (size_t i = 0; i < n && at + 1 < size; i++) {
        out[at++] = digits[i];
        // A separator follows a digit when the digits still to come are a multiple of three but
        // not none: 1234567 has six left after the 1 and three after the 4, giving 1,234,567.
        if ((n - i - 1) % 3 == 0 && i + 1 < n && at + 1 < size) out[at++] = separator;
    }
    out[at] = 0;
}

// The kinds of a format's conversions in order: 's' for a text, 'n' for a number, '?' for
// anything else.
void Conversions(CONST_STRPTR format, char *kinds, size_t size) {
    size_t n = 0;
    for (const char *p = format; *p; p++) {
        if (*p != '%') continue;
        p++;
        if (*p == '%') continue;
        while (*p && strchr("-+ 0#123456789l", *p)) p++;
        // Flags, width and l have been skipped by now, so "%-5ld of %s" and "%ld of %s" both give
        // "ns" and count as equal.
        const char kind = *p == 's' ? 's' : *p && strchr("dcuxXD", *p) ? 'n' : '?';
        if (n + 1 < size) kinds[n++] = kind;
        // A format that ends inside a conversion leaves p on the closing zero, and the loop's own
        // p++ would step past it.
        if (!*p) break;
    }
    kinds[n] = 0;
}

} // namespace

// A translation is taken only when it asks for the same arguments as the built-in text,
// in the same order: the texts are formats, and the arguments are the built-in text's.
CONST_STRPTR discplayer_get_string(LONG number) {
    CONST_STRPTR builtin = Builtin(number);
    if (!gCatalog || !gLib.locale) return builtin;
    // A translated text belongs to the catalog, so a pointer kept from here must not be used after
    // discplayer_close_catalog.
    CONST_STRPTR translated = gLib.locale->GetCatalogStr(gCatalog, number, builtin);
    if (!translated || translated == builtin) return builtin;
    char want[32], got[32];
    Conversions(builtin, want, sizeof want);
    Conversions(translated, got, sizeof got);
    return strcmp(want, got) == 0 ? translated : builtin;
}

void discplayer_error_text(LONG code, CONST_STRPTR extra, STRPTR buffer, ULONG size) {
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    if (code >= DP_ERR_NO_MSGPORT && code <= DP_ERR_REGISTRY) {
        // The table is indexed by the distance from the first code, so its order must follow the
        // codes: DP_ERR_NO_MSGPORT gives message 5, the next code message 6.
        snprintf(buffer, size, "%s", discplayer_get_string(kErrorMessages[code - DP_ERR_NO_MSGPORT]));
    } else if (gLib.dos) {
        gLib.dos->Fault(code, nullptr, buffer, LONG(size));
    } else {
        snprintf(buffer, size, "error %ld", long(code));
    }
    if (extra && *extra) {
        size_t used = strlen(buffer);
        if (used + 1 < size) snprintf(buffer + used, size - used, " %s", extra);
    }
}

void discplayer_open_catalog() {
    gLocaleBase = IExec->OpenLibrary("locale.library", 38);
    if (!gLocaleBase) return;
    gLib.locale = reinterpret_cast<LocaleIFace *>(IExec->GetInterface(gLocaleBase, "main", 1, nullptr));
    if (!gLib.locale) {
        // The library is given back at once, so gLocaleBase and gLib.locale are either both set or
        // both null.
        IExec->CloseLibrary(gLocaleBase);
        gLocaleBase = nullptr;
        return;
    }
    TagItem tags[] = {{OC_BuiltInLanguage, ULONG(uintptr_t("ASCIIenglish"))}, {OC_BuiltInCodeSet, 4}, {TAG_DONE, 0}};
    gCatalog = gLib.locale->OpenCatalogA(nullptr, "discplayer.catalog", tags);
    // A catalog older than version 45 is dropped, and the built-in texts stay in use.
    if (gCatalog && gCatalog->cat_Version < 45) {
        gLib.locale->CloseCatalog(gCatalog);
        gCatalog = nullptr;
    }
}

void discplayer_close_catalog() {
    // Undoes the opening in reverse: the catalog needs the interface, and the interface needs the
    // library. The pointers are cleared so that later lookups fall back on the built-in texts and
    // a second call does nothing.
    if (gLib.locale) {
        if (gCatalog) gLib.locale->CloseCatalog(gCatalog);
        IExec->DropInterface(reinterpret_cast<Interface *>(gLib.locale));
    }
    gCatalog = nullptr;
    gLib.locale = nullptr;
    if (gLocaleBase) IExec->CloseLibrary(gLocaleBase);
    gLocaleBase = nullptr;
}

void discplayer_vformat(STRPTR buffer, ULONG size, CONST_STRPTR format, va_list args) {
    if (!buffer || size == 0) return;
    ULONG at = 0;
    for (const char *p = format ? format : ""; *p;) {
        if (*p != '%') {
            Append(buffer, size, at, p++, 1);
            continue;
        }
        const char *start = p++;
        if (*p == '%') {
            Append(buffer, size, at, "%", 1);
            p++;
            continue;
        }
        // Flags stop at 8 characters and digits at 12, so the l, the conversion and the zero added
        // below still fit: 15 bytes at most.
        char directive[16];
        size_t n = 0;
        directive[n++] = '%';
        while (*p && strchr("-+ 0#", *p) && n < 8) directive[n++] = *p++;
        while (*p >= '0' && *p <= '9' && n < 12) directive[n++] = *p++;
        bool isLong = false;
        if (*p == 'l') {
            isLong = true;
            p++;
        }
        const char conversion = *p;
        char piece[300];
        piece[0] = 0;
        // Any other character reads no argument and is not consumed: for "%q" the "%" is copied
        // below, and the next round copies the "q" as plain text.
        if (conversion && strchr("sdcuxXD", conversion)) {
            p++;
            if (conversion == 's') {
                // Texts go straight into the buffer: a query's offsets run past any piece.
                directive[n] = 0;
                const char *text = va_arg(args, const char *);
                if (!text) text = "";
                const bool left = strchr(directive, '-') != nullptr;
                const char *digits = directive + strspn(directive, "%-+ 0#");
                const size_t width = strtoul(digits, nullptr, 10), length = strlen(text);
                const size_t pad = width > length ? width - length : 0;
                if (left) Append(buffer, size, at, text, length);
                // A width from a translation may pass the buffer by far: pad only what it holds.
                for (size_t i = 0; i < pad && at + 1 < size; i++) Append(buffer, size, at, " ", 1);
                if (!left) Append(buffer, size, at, text, length);
                continue;
            } else if (conversion == 'D') {
                Grouped(piece, sizeof piece, long(va_arg(args, LONG)));
            } else {
                // Numbers are read as LONG whether or not the format has an l, then widened to
                // long, so the directive must say so: "%5d" becomes "%5ld".
                if (conversion != 'c') directive[n++] = 'l';
                directive[n++] = conversion;
                directive[n] = 0;
                long value = long(va_arg(args, LONG));
                if (conversion == 'c') snprintf(piece, sizeof piece, directive, int(value));
                else snprintf(piece, sizeof piece, directive, value);
            }
            (void)isLong;
            Append(buffer, size, at, piece, strlen(piece));
        } else {
            // Not a conversion the texts use: shown as it stands.
            Append(buffer, size, at, start, size_t(p - start));
        }
    }
    buffer[at] = 0;
}

void discplayer_format(STRPTR buffer, ULONG size, CONST_STRPTR format, ...) {
    va_list args;
    va_start(args, format);
    discplayer_vformat(buffer, size, format, args);
    va_end(args);
}
