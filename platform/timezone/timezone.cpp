// timezone.library: the system's time zone is the one the locale settings give
// (ENV:Sys/locale.prefs, "gmtoffset"); "UTC" and "GMT" name the zero zone.
#include <interfaces/timezone.h>
#include <interfaces/locale.h>
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <tavro/tagwalk.h>
#include <tavro/vectors.h>
#include <stdarg.h>
#include <strings.h>

namespace tavro {
namespace {

constexpr char kLogName[] = "timezone";

// Minutes to add to local time for UTC in the zone, or false for a zone not known.
bool UTCOffsetOf(CONST_STRPTR zone, LONG *minutes) {
    if (zone) {
        if (strcasecmp(zone, "UTC") && strcasecmp(zone, "GMT")) return false;
        *minutes = 0;
        return true;
    }
    *minutes = 0;
    Library *lib = gIExec->OpenLibrary("locale.library", 0);
    if (!lib) return true;
    if (auto *locale = reinterpret_cast<LocaleIFace *>(gIExec->GetInterface(lib, "main", 1, nullptr))) {
        if (Locale *loc = locale->OpenLocale(nullptr)) {
            *minutes = -loc->loc_GMTOffset; // the locale counts minutes to add to UTC
            locale->CloseLocale(loc);
        }
        gIExec->DropInterface(reinterpret_cast<Interface *>(locale));
    }
    gIExec->CloseLibrary(lib);
    return true;
}

ULONG GetTimezoneAttrsA(TimezoneIFace *, CONST_STRPTR zone, const TagItem *tags) {
    LONG offset;
    if (!UTCOffsetOf(zone, &offset)) return 0;
    ULONG filled = 0;
    while (TagItem *t = NextTag(&tags)) {
        if (t->ti_Tag != TZA_UTCOffset || !t->ti_Data) continue;
        *reinterpret_cast<LONG *>(t->ti_Data) = offset;
        filled++;
    }
    return filled;
}

ULONG GetTimezoneAttrs(TimezoneIFace *self, CONST_STRPTR zone, ...) {
    VarTags<> tags;
    va_list ap;
    va_start(ap, zone);
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? GetTimezoneAttrsA(self, zone, items) : 0;
}

Library *Create() {
    static const APTR *const vector =
        frame::MainVector<TimezoneIFace, 6, kLogName, frame::Counting::Kernel,
                          TAVRO_SLOT(TimezoneIFace, GetTimezoneAttrsA, GetTimezoneAttrsA),
                          TAVRO_SLOT(TimezoneIFace, GetTimezoneAttrs, GetTimezoneAttrs)>;
    PlatformLibrarySpec spec = LibrarySpec(TIMEZONENAME, 53, 3, "timezone.library 53.3 (27.12.2026)",
                                           sizeof(Library), NT_LIBRARY, vector);
    return MakePlatformLibrary(spec);
}

} // namespace

void RegisterTimezoneLibrary() { RegisterBuiltinLibrary(TIMEZONENAME, Create); }

} // namespace tavro
