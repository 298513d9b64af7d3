/*
 * Sets out locale.library's methods as a struct with fixed slot positions, from opening locales
 * and catalogs to formatting and character tests. The list macro produces the members and then the
 * checks that each listed method sits at 60 + 4 * slot. An entry's position in the list places the
 * method, so entries must stay in slot order with the gaps filled by reserved ranges.
 */
#ifndef INTERFACES_LOCALE_H
#define INTERFACES_LOCALE_H
// locale.library's "main" interface. The slot order is the library's interface: callers
// and the library itself go through it, and a module may replace a slot with SetMethod.
#include <exec/interfaces.h>
#include <libraries/locale.h>
#include <dos/dos.h>
#include <utility/hooks.h>

// Lets the members refer to the interface type while it is still being defined.
struct LocaleIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_LOCALE_METHODS(M, R) \
    /* locales and catalogs */ \
    M(4, OpenLocale, struct Locale *(CONST_STRPTR)) \
    M(5, CloseLocale, void(struct Locale *)) \
    M(6, OpenCatalogA, struct Catalog *(struct Locale *, CONST_STRPTR, const struct TagItem *)) \
    M(7, OpenCatalog, struct Catalog *(struct Locale *, CONST_STRPTR, ...)) \
    M(8, CloseCatalog, void(struct Catalog *)) \
    M(9, GetCatalogStr, CONST_STRPTR(const struct Catalog *, LONG, CONST_STRPTR)) \
    M(10, GetLocaleStr, CONST_STRPTR(struct Locale *, ULONG)) \
    R(11, 11) \
    /* dates and numbers */ \
    M(12, FormatDate, void(struct Locale *, CONST_STRPTR, const struct DateStamp *, struct Hook *)) \
    M(13, ParseDate, BOOL(struct Locale *, struct DateStamp *, CONST_STRPTR, struct Hook *)) \
    M(14, FormatString, APTR(struct Locale *, CONST_STRPTR, CONST_APTR, struct Hook *)) \
    R(15, 15) \
    /* characters and texts */ \
    M(16, IsAlNum, ULONG(struct Locale *, ULONG)) \
    M(17, IsAlpha, ULONG(struct Locale *, ULONG)) \
    M(18, IsCntrl, ULONG(struct Locale *, ULONG)) \
    M(19, IsDigit, ULONG(struct Locale *, ULONG)) \
    M(20, IsGraph, ULONG(struct Locale *, ULONG)) \
    M(21, IsLower, ULONG(struct Locale *, ULONG)) \
    M(22, IsPrint, ULONG(struct Locale *, ULONG)) \
    M(23, IsPunct, ULONG(struct Locale *, ULONG)) \
    M(24, IsSpace, ULONG(struct Locale *, ULONG)) \
    M(25, IsUpper, ULONG(struct Locale *, ULONG)) \
    M(26, IsXDigit, ULONG(struct Locale *, ULONG)) \
    M(27, ConvToLower, ULONG(struct Locale *, ULONG)) \
    M(28, ConvToUpper, ULONG(struct Locale *, ULONG)) \
    M(29, StrnCmp, LONG(struct Locale *, CONST_STRPTR, CONST_STRPTR, LONG, ULONG)) \
    R(30, 35)

// Slots 0 to 35, or 60 + 36 * 4 = 204 bytes. It changes only if the list grows past slot 35.
#define TAVRO_LOCALE_SLOTS 36

#define TAVRO_LOCALE_MEMBER(slot, name, sig) tavro::Method<slot, struct LocaleIFace, sig> name;
// A single free slot is written with equal ends: R(11, 11) gives Reserved11[1], which keeps
// FormatDate on slot 12.
#define TAVRO_LOCALE_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct LocaleIFace {
    // Fills the 60 bytes before Obtain, so OpenLocale in slot 4 comes out at 76.
    struct InterfaceData Data;
    ULONG (*Obtain)(struct LocaleIFace *Self);
    ULONG (*Release)(struct LocaleIFace *Self);
    void (*Expunge)(struct LocaleIFace *Self);
    // Hands back the general type; a caller casts it to reach the locale methods.
    struct Interface *(*Clone)(struct LocaleIFace *Self);
    TAVRO_LOCALE_METHODS(TAVRO_LOCALE_MEMBER, TAVRO_LOCALE_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_LOCALE_CHECK(slot, name, sig) TAVRO_OFFSET(LocaleIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_LOCALE_NOCHECK(first, last)
TAVRO_LOCALE_METHODS(TAVRO_LOCALE_CHECK, TAVRO_LOCALE_NOCHECK)
TAVRO_LAYOUT(LocaleIFace, IFACE_SLOT_OFFSET(TAVRO_LOCALE_SLOTS));

#endif
