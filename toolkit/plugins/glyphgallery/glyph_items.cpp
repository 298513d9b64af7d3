// File names to configuration items: the first rule whose parts all occur in the name,
// without its extension and in lower case, wins; a rule with alternatives picks the first
// alternative present, and one with none present goes on to the next rule.
#include "glyph_items.h"
#include <cctype>
#include <cstring>

namespace kel::glyphs {

const Builtin kBuiltins[25] = {
    {66, "3:default_TV4/ArrowUp.mf0"},      {67, "3:default_TV4/ArrowDown.mf0"},   {68, "3:default_TV4/ArrowLeft.mf0"},
    {69, "3:default_TV4/ArrowRight.mf0"},   {71, "3:default_TV4/RadioButton.mf0"}, {70, "3:default_TV4/CheckMark.mf0"},
    {73, "3:default_TV4/PopUp.mf0"},        {74, "3:default_TV4/PopFile.mf0"},     {75, "3:default_TV4/PopDrawer.mf0"},
    {157, "3:default_TV4/PopFont.mf0"},     {72, "3:default_TV4/Cycle.mbr"},       {77, "3:default_TV4/Drawer.mbr"},
    {78, "3:default_TV4/Harddisk.mbr"},     {79, "3:default_TV4/Disk.mbr"},        {80, "3:default_TV4/Chip.mbr"},
    {81, "3:default_TV4/Volume.mbr"},       {82, "3:default_TV4/Network.mbr"},     {83, "3:default_TV4/Assign.mbr"},
    {85, "3:default_TV4/TapePlay.mbr"},     {86, "3:default_TV4/TapePlayBack.mbr"}, {87, "3:default_TV4/TapePause.mbr"},
    {88, "3:default_TV4/TapeStop.mbr"},     {89, "3:default_TV4/TapeRecord.mbr"},  {93, "3:default_TV4/TapeUp.mbr"},
    {94, "3:default_TV4/TapeDown.mbr"},
};

namespace {

struct Choice {
    const char *part;
    ULONG item;
};
// A rule: the name must hold `needs` (or nothing), then the first of `choices` present
// gives the item. Without choices, `item` is the rule's own.
struct Rule {
    const char *needs;
    const char *alsoNeeds; // a second accepted part: "hard" or "hd"
    Choice choices[4];
    ULONG item;
};

const Rule kRules[] = {
    {"arrow", nullptr, {{"up", 66}, {"do", 67}, {"le", 68}, {"ri", 69}}, 0},
    {"pop", nullptr, {{"up", 73}, {"fi", 74}, {"dr", 75}, {"fo", 157}}, 0},
    {"file", nullptr, {}, 74},
    {"font", nullptr, {}, 157},
    {"check", nullptr, {}, 70},
    {"radio", nullptr, {}, 71},
    {"cyc", nullptr, {}, 72},
    {"drawer", nullptr, {}, 77},
    {"hard", "hd", {}, 78},
    {"disk", nullptr, {}, 79},
    {"vol", nullptr, {}, 81},
    {"net", nullptr, {}, 82},
    {"ass", nullptr, {}, 83},
    {"ram", "chip", {}, 80},
    {"tape", nullptr, {{"up", 93}, {"do", 94}}, 0},
    {"play", nullptr, {}, 85},
    {"back", nullptr, {}, 86},
    {"paus", nullptr, {}, 87},
    {"stop", nullptr, {}, 88},
    {"rec", nullptr, {}, 89},
    {"scroll", "bar", {}, 76},
};

constexpr const char *kExtensions[] = {".mbr", ".mb0", ".mf0", ".mim", ".image"};

} // namespace

ULONG ItemOfFileName(const char *name) {
    char lower[108];
    size_t n = strnlen(name, sizeof lower - 1);
    for (size_t i = 0; i < n; i++) lower[i] = char(tolower(UBYTE(name[i])));
    lower[n] = 0;
    char *dot = strrchr(lower, '.');
    if (!dot) return 0;
    bool known = false;
    for (const char *e : kExtensions) known = known || !strcmp(dot, e);
    if (!known) return 0;
    *dot = 0;
    for (const Rule &r : kRules) {
        if (!strstr(lower, r.needs) && !(r.alsoNeeds && strstr(lower, r.alsoNeeds))) continue;
        if (!r.choices[0].part) return r.item;
        for (const Choice &c : r.choices)
            if (c.part && strstr(lower, c.part)) return c.item;
    }
    return 0;
}

} // namespace kel::glyphs
