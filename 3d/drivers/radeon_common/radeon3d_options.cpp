// Option lookup and value parsing of the Radeon 3D drivers.
#include "radeon3d_options.h"
#include "../shared/program_name.h"
#include <interfaces/dos.h>
#include <proto/exec.h>
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

// Turns DOS variables into option words for the 3D drivers. LookupOptions builds a variable name
// for each table entry, fetches the text and hands it to ParseOptionValue, which uses the entry's
// own parser if it has one and its type otherwise. The parsers report a result code and write the
// value word only when they accept the text, so a default already in the table survives a missing
// or rejected variable.
extern struct DOSIFace *IDOS;

namespace radeon3d {
namespace {

struct Choice {
    const char *text;
    ULONG value;
};
// Matches the whole word without regard to case; on no match the value word is left alone.
template <size_t N> UBYTE Choose(Z3DOptionDesc *d, const char *text, const Choice (&choices)[N]) {
    for (const Choice &c : choices)
        if (!strcasecmp(text, c.text)) return d->value = c.value, kOptionValid;
    return kOptionNotValid;
}
// The leading unsigned decimal number of the text; 0 when there is none.
ULONG Number(const char *text) { return ULONG(strtoul(text, nullptr, 10)); }

// One allocation serves both strings: the first 768 bytes hold the variable's name, the last 256
// its text.
constexpr ULONG kWorkBytes = 1024, kValueBytes = 256, kNameBytes = kWorkBytes - kValueBytes;

} // namespace

UBYTE ParseAnisotropic(Z3DOptionDesc *d, const char *text) {
    static const Choice c[] = {{"on", 1}, {"force", 3}};
    return Choose(d, text, c);
}
// No text is refused here, so any non-empty program variable keeps the global one from being read.
UBYTE ParsePixelCenter(Z3DOptionDesc *d, const char *text) {
    d->value = strcasecmp(text, "d3d") ? 0x08000000 : 0;
    return kOptionValid;
}
UBYTE ParseRoundMode(Z3DOptionDesc *d, const char *text) {
    static const Choice c[] = {{"truncate", 0}, {"round", 0x10000000}, {"roundeven", 0x20000000}, {"roundodd", 0x30000000}};
    return Choose(d, text, c);
}
// Only the leading digits count, so "8x" is taken as 8, while text without digits gives 0 and is
// refused.
UBYTE ParseRoundPrecision(Z3DOptionDesc *d, const char *text) {
    switch (Number(text)) {
    case 2: d->value = 0xC0000000; return kOptionValid;
    case 4: d->value = 0x80000000; return kOptionValid;
    case 8: d->value = 0x40000000; return kOptionValid;
    case 16: d->value = 0; return kOptionValid;
    default: return kOptionNotValid;
    }
}
UBYTE ParseMaxAnisotropic(Z3DOptionDesc *d, const char *text) {
    switch (Number(text)) {
    case 2: d->value = 0x20; break;
    case 4: d->value = 0x40; break;
    case 8: d->value = 0x60; break;
    case 16: d->value = 0x80; break;
    default: d->value = 0; break;
    }
    return kOptionValid;
}
UBYTE ParseAntialias(Z3DOptionDesc *d, const char *text) {
    static const Choice c[] = {{"line", 0x01000000}, {"poly", 0x02000000}, {"all", 0x03000000}};
    return Choose(d, text, c);
}

UBYTE ParseOptionValue(Z3DOptionDesc *d, const char *text) {
    if (d->parser) return d->parser(d, text);
    char *end = nullptr;
    // The strto functions set errno only on failure, so a stale ERANGE would otherwise reject a
    // good number.
    errno = 0;
    switch (d->type) {
    case kOptBoolean:
        if (!strcasecmp(text, "on") || !strcasecmp(text, "true")) return d->value = 1, kOptionValid;
        if (!strcasecmp(text, "off") || !strcasecmp(text, "false")) return d->value = 0, kOptionValid;
        return kOptionNotValid;
    case kOptSigned: {
        const long long v = strtoll(text, &end, 10);
        if (end == text || errno == ERANGE || v < LONG_MIN || v > LONG_MAX) return kOptionNotValid;
        return d->value = ULONG(LONG(v)), kOptionValid;
    }
    case kOptUnsigned:
    case kOptHex: {
        const unsigned long long v = strtoull(text, &end, d->type == kOptHex ? 16 : 10);
        // A text of "-1" wraps to the largest 64-bit number and is refused by the 32-bit limit.
        if (end == text || errno == ERANGE || v > 0xFFFFFFFFull) return kOptionNotValid;
        return d->value = ULONG(v), kOptionValid;
    }
    case kOptFloat: {
        const double v = strtod(text, &end);
        if (end == text || errno == ERANGE || v > FLT_MAX || v < -FLT_MAX) return kOptionNotValid;
        const float f = float(v);
        // The value word holds the float's bit pattern, not a rounded integer: "1.0" is stored as
        // 0x3F800000.
        memcpy(&d->value, &f, sizeof f);
        return kOptionValid;
    }
    default: return kOptionUnknownType;
    }
}

void LookupOptions(const char *driverWord, Z3DOptionDesc *table, ULONG count, bool globalOnly) {
    Task *me = IExec->FindTask(nullptr);
    if (me->tc_Node.ln_Type != NT_PROCESS || !count) return;
    char *work = static_cast<char *>(IExec->AllocVec(kWorkBytes, MEMF_CLEAR));
    if (!work) return;
    char *value = work + kNameBytes;
    const char *program = globalOnly ? nullptr : zelt3d_drivers::ProgramName(me);
    for (ULONG i = 0; i < count; i++) {
        Z3DOptionDesc &d = table[i];
        // Zero means that no text was found, which differs from every parser result.
        d.globalResult = d.programResult = 0;
        if (program && *program) {
            snprintf(work, kNameBytes, "Zelt3D/%s/%s/%s", driverWord, program, d.name);
            if (IDOS->GetVar(work, value, kValueBytes, 0) > 0) d.programResult = ParseOptionValue(&d, value);
        }
        // The global variable is read only when the program's own is missing, empty or refused, so
        // it cannot overwrite a valid program value.
        if (d.programResult != kOptionValid) {
            snprintf(work, kNameBytes, "Zelt3D/%s/%s", driverWord, d.name);
            if (IDOS->GetVar(work, value, kValueBytes, 0) > 0) d.globalResult = ParseOptionValue(&d, value);
        }
    }
    IExec->FreeVec(work);
}

} // namespace radeon3d
