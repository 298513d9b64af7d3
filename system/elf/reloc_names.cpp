// The names of the relocation types, for the messages that report one.
#include "elf_private.h"
#include <cstdio>

namespace elf {
namespace {

// The position is the type number, so the order must not change: "R_PPC_REL24" stands at 10, as
// StoreReloc uses it.
const char *const kBase[] = {
    "R_PPC_NONE", "R_PPC_ADDR32", "R_PPC_ADDR24", "R_PPC_ADDR16", "R_PPC_ADDR16_LO", "R_PPC_ADDR16_HI",
    "R_PPC_ADDR16_HA", "R_PPC_ADDR14", "R_PPC_ADDR14_BRTAKEN", "R_PPC_ADDR14_BRNTAKEN", "R_PPC_REL24",
    "R_PPC_REL14", "R_PPC_REL14_BRTAKEN", "R_PPC_REL14_BRNTAKEN", "R_PPC_GOT16", "R_PPC_GOT16_LO",
    "R_PPC_GOT16_HI", "R_PPC_GOT16_HA", "R_PPC_PLTREL24", "R_PPC_COPY", "R_PPC_GLOB_DAT", "R_PPC_JMP_SLOT",
    "R_PPC_RELATIVE", "R_PPC_LOCAL24PC", "R_PPC_UADDR32", "R_PPC_UADDR16", "R_PPC_REL32", "R_PPC_PLT32",
    "R_PPC_PLTREL32", "R_PPC_PLT16_LO", "R_PPC_PLT16_HI", "R_PPC_PLT16_HA", "R_PPC_SDAREL16", "R_PPC_SECTOFF",
    "R_PPC_SECTOFF_LO", "R_PPC_SECTOFF_HI", "R_PPC_SECTOFF_HA", "R_PPC_ADDR30",
};
// 28 names, covering types 67 to 94.
const char *const kTls[] = { // from 67
    "R_PPC_TLS", "R_PPC_DTPMOD32", "R_PPC_TPREL16", "R_PPC_TPREL16_LO", "R_PPC_TPREL16_HI", "R_PPC_TPREL16_HA",
    "R_PPC_TPREL32", "R_PPC_DTPREL16", "R_PPC_DTPREL16_LO", "R_PPC_DTPREL16_HI", "R_PPC_DTPREL16_HA",
    "R_PPC_DTPREL32", "R_PPC_GOT_TLSGD16", "R_PPC_GOT_TLSGD16_LO", "R_PPC_GOT_TLSGD16_HI", "R_PPC_GOT_TLSGD16_HA",
    "R_PPC_GOT_TLSLD16", "R_PPC_GOT_TLSLD16_LO", "R_PPC_GOT_TLSLD16_HI", "R_PPC_GOT_TLSLD16_HA",
    "R_PPC_GOT_TPREL16", "R_PPC_GOT_TPREL16_LO", "R_PPC_GOT_TPREL16_HI", "R_PPC_GOT_TPREL16_HA",
    "R_PPC_GOT_DTPREL16", "R_PPC_GOT_DTPREL16_LO", "R_PPC_GOT_DTPREL16_HI", "R_PPC_GOT_DTPREL16_HA",
};
// 16 names, covering types 101 to 116.
const char *const kEmbedded[] = { // from 101
    "R_PPC_EMB_NADDR32", "R_PPC_EMB_NADDR16", "R_PPC_EMB_NADDR16_LO", "R_PPC_EMB_NADDR16_HI",
    "R_PPC_EMB_NADDR16_HA", "R_PPC_EMB_SDAI16", "R_PPC_EMB_SDA2I16", "R_PPC_EMB_SDA2REL", "R_PPC_EMB_SDA21",
    "R_PPC_EMB_MRKREF", "R_PPC_EMB_RELSEC16", "R_PPC_EMB_RELST_LO", "R_PPC_EMB_RELST_HI", "R_PPC_EMB_RELST_HA",
    "R_PPC_EMB_BIT_FLD", "R_PPC_EMB_RELSDA",
};
const char *const kBaseRelative[] = { // from 200
    "R_PPC_MORPHOS_DREL", "R_PPC_MORPHOS_DREL_LO", "R_PPC_MORPHOS_DREL_HI", "R_PPC_MORPHOS_DREL_HA",
};
// Types 210 to 213, which the relocation loops skip without applying them.
const char *const kSystem[] = { // from 210
    "R_PPC_TAVROOS_BREL", "R_PPC_TAVROOS_BREL_LO", "R_PPC_TAVROOS_BREL_HI", "R_PPC_TAVROOS_BREL_HA",
};
// Seven names from 249 end exactly at 255, the last slot of the table.
const char *const kLast[] = { // from 249
    "R_PPC_REL16", "R_PPC_REL16_LO", "R_PPC_REL16_HI", "R_PPC_REL16_HA", "R_PPC_GNU_VTINHERIT",
    "R_PPC_GNU_VTENTRY", "R_PPC_TOC16",
};
// A missing comma would join two names into one string and shift all that follow; the count
// catches that at compile time.
static_assert(sizeof kBase / sizeof *kBase == 38 && sizeof kTls / sizeof *kTls == 28 &&
              sizeof kEmbedded / sizeof *kEmbedded == 16 && sizeof kLast / sizeof *kLast == 7);

// first + count must not exceed 256, as the constructor stores the names without a check.
struct Range {
    ULONG first;
    const char *const *names;
    ULONG count;
};
// table must be the array itself: with a pointer, sizeof would give the wrong count.
#define RANGE(first, table) {first, table, sizeof table / sizeof *table}
const Range kRanges[] = {RANGE(0, kBase), RANGE(67, kTls), RANGE(101, kEmbedded), RANGE(200, kBaseRelative),
                         RANGE(210, kSystem), RANGE(249, kLast)};

// RelocStrings: every type 0-255 has a name; the unknown ones are built once.
struct RelocStrings {
    // Points either to a literal above or into this object's own unknown array, so a copied object
    // would still point into the first one.
    const char *name[256];
    // The longest text, "Unknown reloc 255", takes 17 characters and its terminator.
    char unknown[256][20];
    RelocStrings() {
        // Every slot gets the generic text first, so that gaps such as 38 to 66 are never NULL.
        for (ULONG t = 0; t < 256; t++) {
            snprintf(unknown[t], sizeof unknown[t], "Unknown reloc %lu", (unsigned long)t);
            name[t] = unknown[t];
        }
        // Known names replace the generic ones. The ranges do not overlap, so their order makes no
        // difference.
        for (const Range &r : kRanges)
            for (ULONG i = 0; i < r.count; i++) name[r.first + i] = r.names[i];
    }
};

} // namespace

CONST_STRPTR RelocName(ULONG type) {
    // Built on the first call and kept from then on, so callers may hold on to the returned names
    // without freeing them.
    static const RelocStrings strings;
    // The mask keeps the index inside the table for any argument; 256 would give the name of type
    // 0.
    return strings.name[type & 0xFF];
}

} // namespace elf
