// Character classes, case conversion and comparison of ISO-8859-1 text (the platform's
// character set). A NULL locale is allowed everywhere here.
#include "locale_private.h"
#include "../core/charcase.h"
#include <array>

namespace tavro::locale {
namespace {

enum : UBYTE { kUpper = 1, kLower = 2, kDigit = 4, kSpace = 8, kPunct = 16, kCntrl = 32, kXDigit = 64, kBlank = 128 };

constexpr std::array<UBYTE, 256> MakeClasses() {
    std::array<UBYTE, 256> t{};
    for (int c = 0; c < 256; c++) {
        UBYTE k = 0;
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) k |= kCntrl;
        if ((c >= 9 && c <= 13) || c == ' ' || c == 0xA0) k |= kSpace;
        if (c == 0xA0) k |= kBlank; // printable but not graphic
        if (c >= '0' && c <= '9') k |= kDigit | kXDigit;
        if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) k |= kXDigit;
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) k |= kUpper;
        if ((c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7)) k |= kLower;
        const bool graphic = (c > 0x20 && c < 0x7F) || c > 0xA0;
        if (graphic && !(k & (kUpper | kLower | kDigit))) k |= kPunct;
        t[size_t(c)] = k;
    }
    return t;
}
constexpr std::array<UBYTE, 256> kClasses = MakeClasses();

bool Has(ULONG ch, UBYTE mask) { return ch < 256 && (kClasses[ch] & mask); }
bool Printable(ULONG ch) { return ch < 256 && !(kClasses[ch] & kCntrl); }

// Collation keys of a character: the letter it is a form of (accents and case dropped),
// which form (0 plain, then the accents), and its case (lower before upper).
struct Key {
    UWORD primary;
    UBYTE accent;
    UBYTE upper;
};

// For 0xC0-0xDF: the base letter of each, and its accent (1 grave, 2 acute, 3 circumflex,
// 4 tilde, 5 diaeresis, 6 ring, 7 cedilla, 8 stroke, 9 ligature or other form).
constexpr char kBase[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTS";
constexpr UBYTE kAccent[] = {1, 2, 3, 4, 5, 6, 9, 7, 1, 2, 3, 5, 1, 2, 3, 5,
                             8, 4, 1, 2, 3, 4, 5, 0, 8, 1, 2, 3, 5, 2, 9, 9};

Key KeyOf(UBYTE c) {
    if (c >= 'a' && c <= 'z') return {UWORD(0x100 + (c - 'a') * 2), 0, 0};
    if (c >= 'A' && c <= 'Z') return {UWORD(0x100 + (c - 'A') * 2), 0, 1};
    if (c == 0xFF) return {UWORD(0x100 + ('Y' - 'A') * 2), 5, 0};
    if (c >= 0xC0 && c != 0xD7 && c != 0xF7) {
        const UBYTE i = UBYTE((c & 0x1F));
        const bool upper = c < 0xE0 && c != 0xDF;
        // Thorn sorts after z; the others with their base letter.
        UWORD primary = i == 0x1E ? UWORD(0x100 + 26 * 2) : UWORD(0x100 + (kBase[i] - 'A') * 2);
        return {primary, kAccent[i], UBYTE(upper ? 1 : 0)};
    }
    return {c, 0, 0};
}

// Compares the first length characters (a negative length: all) by the chosen keys.
template <typename Field> LONG CompareBy(CONST_STRPTR a, CONST_STRPTR b, LONG length, Field field) {
    for (LONG i = 0; length < 0 || i < length; i++) {
        const UBYTE ca = UBYTE(a[i]), cb = UBYTE(b[i]);
        if (!ca || !cb) return LONG(ca != 0) - LONG(cb != 0);
        const LONG d = LONG(field(KeyOf(ca))) - LONG(field(KeyOf(cb)));
        if (d) return d;
    }
    return 0;
}

} // namespace

ULONG IsAlNum(LocaleIFace *, Locale *, ULONG ch) { return Has(ch, kUpper | kLower | kDigit); }
ULONG IsAlpha(LocaleIFace *, Locale *, ULONG ch) { return Has(ch, kUpper | kLower); }
ULONG IsCntrl(LocaleIFace *, Locale *, ULONG ch) { return Has(ch, kCntrl); }
ULONG IsDigit(LocaleIFace *, Locale *, ULONG ch) { return Has(ch, kDigit); }
ULONG IsGraph(LocaleIFace *, Locale *, ULONG ch) { return Printable(ch) && ch != ' ' && !Has(ch, kBlank); }
ULONG IsLower(LocaleIFace *, Locale *, ULONG ch) { return Has(ch, kLower); }
ULONG IsPrint(LocaleIFace *, Locale *, ULONG ch) { return Printable(ch); }
ULONG IsPunct(LocaleIFace *, Locale *, ULONG ch) { return Has(ch, kPunct); }
ULONG IsSpace(LocaleIFace *, Locale *, ULONG ch) { return Has(ch, kSpace); }
ULONG IsUpper(LocaleIFace *, Locale *, ULONG ch) { return Has(ch, kUpper); }
ULONG IsXDigit(LocaleIFace *, Locale *, ULONG ch) { return Has(ch, kXDigit); }

ULONG ConvToLower(LocaleIFace *, Locale *, ULONG ch) { return ch < 256 ? Latin1Lower(UBYTE(ch)) : ch; }
ULONG ConvToUpper(LocaleIFace *, Locale *, ULONG ch) { return ch < 256 ? Latin1Upper(UBYTE(ch)) : ch; }

// SC_ASCII compares the capitals of the characters; SC_COLLATE1 compares letters with
// their accents and case dropped; SC_COLLATE2 then breaks ties by accent, by case
// (lower first) and last by the characters' codes, so that only equal texts are equal.
LONG StrnCmp(LocaleIFace *, Locale *, CONST_STRPTR a, CONST_STRPTR b, LONG length, ULONG kind) {
    if (!a) a = "";
    if (!b) b = "";
    if (kind == SC_ASCII) return Latin1Compare(a, b, length < 0 ? 0x7FFFFFFF : length);
    LONG d = CompareBy(a, b, length, [](Key k) { return k.primary; });
    if (d || kind != SC_COLLATE2) return d;
    if ((d = CompareBy(a, b, length, [](Key k) { return k.accent; }))) return d;
    if ((d = CompareBy(a, b, length, [](Key k) { return k.upper; }))) return d;
    for (LONG i = 0; length < 0 || i < length; i++) {
        if (a[i] != b[i] || !a[i]) return LONG(UBYTE(a[i])) - LONG(UBYTE(b[i]));
    }
    return 0;
}

} // namespace tavro::locale
