// The options InitBoard reads before a board record exists: the option word from the
// tool types or from the tags, and the card driver's name, which BOARDTYPE may replace.
#include "../frame/vidcore_private.h"
#include <interfaces/icon.h>
#include <cstring>

namespace vidcore {
namespace {

// Both readers start from this word, so an option that is not mentioned keeps its default.
constexpr ULONG kDefaultOptions = 0x2018;
constexpr char kDefaultSettingsFile[] = "SYS:devs/OmbraSettings";
constexpr LONG kDefaultCompareLength = 60;

// The tool types that set (YES) or clear (NO) their option bits, in the order they are read.
struct OptionToolType {
    const char *name;
    ULONG bits;
};
// A missing entry, or a value other than YES and NO, leaves the bits as they were.
// SYSTEM2SCREENBLITS, OVERCLOCK, GRANTDIRECTACCESS and FAKENATIVEMODES have no counterpart among
// the tags below.
const OptionToolType kOptionToolTypes[] = {
    {"SOFTSPRITE", BOPT_SOFTSPRITE},     {"BIGSPRITE", BOPT_BIGSPRITE},
    {"BORDERBLANK", BOPT_BORDERBLANK},   {"DISPLAYCHAIN", BOPT_DISPLAYCHAIN},
    {"IGNOREMASK", BOPT_IGNOREMASK},     {"NOPLANAR2CHUNKYBLITS", BOPT_NOPLANAR2CHUNKY},
    {"NOBLITTER", BOPT_NOBLITTER},       {"SYSTEM2SCREENBLITS", BOPT_SYSTEM2SCREEN},
    {"QUIET", BOPT_QUIET},               {"OVERCLOCK", BOPT_OVERCLOCK},
    {"GRANTDIRECTACCESS", BOPT_DIRECTACCESS}, {"FAKENATIVEMODES", BOPT_FAKENATIVE},
};

// The boolean tags, each for its option bits.
struct OptionTag {
    Tag tag;
    ULONG bits;
};
const OptionTag kOptionTags[] = {
    {VCBT_SoftSprite, BOPT_SOFTSPRITE},     {VCBT_BigSprite, BOPT_BIGSPRITE},
    {VCBT_BorderBlank, BOPT_BORDERBLANK},   {VCBT_DisplayChain, BOPT_DISPLAYCHAIN},
    {VCBT_IgnoreMask, BOPT_IGNOREMASK},     {VCBT_NoPlanar2Chunky, BOPT_NOPLANAR2CHUNKY},
    {VCBT_NoBlitter, BOPT_NOBLITTER},       {VCBT_Quiet, BOPT_QUIET},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Without the icon library: "NAME" or "NAME=value", letter case ignored, blanks around.
CONST_STRPTR FindBoardToolType(CONST_STRPTR const *toolTypes, CONST_STRPTR name) {
    // The array must end with a null pointer. The result points into the matching entry and is no
    // copy, so it lives only as long as the tool types do.
    const size_t length = strlen(name);
    for (; *toolTypes; toolTypes++) {
        CONST_STRPTR entry = *toolTypes;
        while (IsBlank(*entry)) entry++;
        // This compares just the first length characters, so longer names with the same beginning
        // pass and are sorted out below.
        if (IUtility->Strnicmp(entry, name, LONG(length))) continue;
        entry += length;
        while (IsBlank(*entry)) entry++;
        // A bare name yields an empty string, not null, so callers can tell present from absent.
        if (!*entry) return entry;
        // Looking for "MODE" in "MODEX=1" leaves "X=1", which is another name, and the search goes
        // on.
        if (*entry != '=') continue;
        entry++;
        while (IsBlank(*entry)) entry++;
        return entry;
    }
    return nullptr;
}

// The icon library's own search is preferred; the simple one above serves while that library is
// not open.
CONST_STRPTR ToolType(CONST_STRPTR const *toolTypes, CONST_STRPTR name) {
    if (IIcon) return reinterpret_cast<IconIFace *>(IIcon)->FindToolType(toolTypes, name);
    return FindBoardToolType(toolTypes, name);
}

// A missing tool type is neither YES nor NO, since null matches no word.
bool Is(CONST_STRPTR value, CONST_STRPTR word) { return value && !IUtility->Stricmp(value, word); }

ULONG OptionsFromToolTypes(CONST_STRPTR const *toolTypes) {
    ULONG options = kDefaultOptions;
    for (const OptionToolType &t : kOptionToolTypes) {
        CONST_STRPTR value = ToolType(toolTypes, t.name);
        if (Is(value, "YES")) options |= t.bits;
        else if (Is(value, "NO")) options &= ~t.bits;
    }
    // BLITTER has the opposite sense and is read after the loop, so it wins: with NOBLITTER=YES
    // and BLITTER=YES the blitter stays on.
    CONST_STRPTR blitter = ToolType(toolTypes, "BLITTER");
    if (Is(blitter, "YES")) options &= ~BOPT_NOBLITTER;
    else if (Is(blitter, "NO")) options |= BOPT_NOBLITTER;
    // The vertical-blank interrupt is allowed only when asked for.
    bool allowed = false;
    // INTERRUPT decides alone when present, even with an odd value, which then means no.
    // NOINTERRUPT is consulted only in its absence, and just NO allows the interrupt.
    if (CONST_STRPTR v = ToolType(toolTypes, "INTERRUPT")) allowed = Is(v, "YES");
    else if (CONST_STRPTR v = ToolType(toolTypes, "NOINTERRUPT")) allowed = Is(v, "NO");
    // The bit is set or cleared in either case, so its default has no effect here.
    return allowed ? options & ~BOPT_NOINTERRUPT : options | BOPT_NOINTERRUPT;
}

// A tag with zero data clears its bits, and an absent tag keeps the default.
ULONG OptionsFromTags(const TagItem *tags) {
    ULONG options = kDefaultOptions;
    for (const OptionTag &t : kOptionTags)
        if (const TagItem *item = IUtility->FindTagItem(t.tag, tags))
            options = item->ti_Data ? options | t.bits : options & ~t.bits;
    return options;
}

} // namespace

BoardOptions ReadBoardOptions(CONST_STRPTR cardName, const TagItem *tags) {
    // The values are positional and must follow the field order of BoardOptions.
    BoardOptions o = {cardName, kDefaultOptions, nullptr, kDefaultSettingsFile, nullptr, kDefaultCompareLength,
                      false, false, nullptr, 0};
    o.toolTypes = reinterpret_cast<CONST_STRPTR *>(IUtility->GetTagData(VCBT_ToolTypes, 0, tags));
    // Tool types and tags are alternatives: once VCBT_ToolTypes is given, the other tags,
    // VCBT_SettingsFile included, are not read.
    if (!o.toolTypes) {
        o.bits = OptionsFromTags(tags);
        // A tag with zero data gives a null path, which makes BuildBoardModes leave out the user's
        // modes.
        o.settingsFile = reinterpret_cast<CONST_STRPTR>(
            IUtility->GetTagData(VCBT_SettingsFile, ULONG(kDefaultSettingsFile), tags));
        return o;
    }
    o.bits = OptionsFromToolTypes(o.toolTypes);
    // The strings kept in o point into the caller's tool types, which must outlive it.
    if (CONST_STRPTR path = ToolType(o.toolTypes, "SETTINGSFILE")) o.settingsFile = path;
    if (CONST_STRPTR type = ToolType(o.toolTypes, "BOARDTYPE"); type && *type) o.cardName = type;
    o.chipName = ToolType(o.toolTypes, "CHIPNAME");
    LONG mhz;
    // The value is in megahertz: 100 is stored as 100000000. If it is missing or does not parse,
    // the clock stays 0.
    if (CONST_STRPTR clock = ToolType(o.toolTypes, "MEMORYCLOCK"); clock && ParseNumber(clock, &mhz))
        o.memoryClockHz = ULONG(mhz) * 1000000;
    // A length that does not convert, or compares nothing, keeps the default.
    if (CONST_STRPTR length = ToolType(o.toolTypes, "CMPLENGTH"); length && IDOS) {
        LONG n;
        // StrToLong returns the number of characters converted, or -1 on failure, so both count
        // and value are tested.
        if (IDOS->StrToLong(length, &n) > 0 && n > 0) o.cmpLength = n;
    }
    o.disableFakeNative = Is(ToolType(o.toolTypes, "DISABLEFAKENATIVE"), "YES");
    // Presence alone counts, so even a bare MODE sets this.
    o.modeToolType = ToolType(o.toolTypes, "MODE") != nullptr;
    o.ddcMode = ToolType(o.toolTypes, "DDCMODE");
    return o;
}

} // namespace vidcore
