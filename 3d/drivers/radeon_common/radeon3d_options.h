#ifndef Z3D_RADEON_COMMON_OPTIONS_H
#define Z3D_RADEON_COMMON_OPTIONS_H
// Option variables of the Radeon 3D drivers: "Zelt3D/<driver>/<program>/<option>" wins
// over "Zelt3D/<driver>/<option>", each only when its text is valid for the option. A
// lookup works on a table of its own (a copy of the driver's), so lookups on two tasks
// never mix their results.
#include <exec/types.h>

namespace radeon3d {

constexpr UBYTE kOptionValid = 1, kOptionNotValid = 3, kOptionUnknownType = 4;
enum OptionType : UBYTE { kOptBoolean, kOptSigned, kOptUnsigned, kOptHex, kOptFloat, kOptCustom };

struct Z3DOptionDesc;
using OptionParser = UBYTE (*)(Z3DOptionDesc *, const char *);
struct Z3DOptionDesc {
    const char *name;
    ULONG value;
    OptionParser parser;
    UBYTE type;
    UBYTE globalResult;
    UBYTE programResult;
    // A valid value from either variable.
    bool Valid() const { return programResult == kOptionValid || globalResult == kOptionValid; }
};

// Parses text into the entry's value word by its parser or its type.
UBYTE ParseOptionValue(Z3DOptionDesc *entry, const char *text);
// Reads the variables of every entry; only for a process; globalOnly skips the program's.
void LookupOptions(const char *driverWord, Z3DOptionDesc *table, ULONG count, bool globalOnly);

// The parsers of the Radeon drivers' own options.
UBYTE ParseAnisotropic(Z3DOptionDesc *, const char *);   // "on" 1, "force" 3
UBYTE ParsePixelCenter(Z3DOptionDesc *, const char *);   // "d3d" 0, other 0x08000000
UBYTE ParseRoundMode(Z3DOptionDesc *, const char *);     // truncate, round, roundeven, roundodd
UBYTE ParseRoundPrecision(Z3DOptionDesc *, const char *); // 2, 4, 8, 16
UBYTE ParseMaxAnisotropic(Z3DOptionDesc *, const char *); // 2-16; anything else 0
UBYTE ParseAntialias(Z3DOptionDesc *, const char *);     // line, poly, all

} // namespace radeon3d

#endif
