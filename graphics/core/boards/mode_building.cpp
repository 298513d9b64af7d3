// A board's resolutions from the MODE tool types (checked against the monitor limits the
// HSYNC/VSYNC tool types give) and from the monitor's EDID timings. Both name the
// resolution, choose its display ID, place it on the board's list and try each allowed
// pixel format against the board and the monitor.
#include "board_calls.h"
#include "../frame/vidcore_private.h"
#include <vidcore/mode_line.h>
#include <vidcore/monitor_record.h>
#include <interfaces/icon.h>
#include <cstdio>
#include <cstring>

namespace vidcore {
namespace {

constexpr ULONG kModeIdBase = 0x50001000;
constexpr UWORD kPreferredRecordFlag = 8;
constexpr LONG kDefaultRefresh = 60;
// Refresh rates the automatic doublescan tries before it gives up on a mode.
constexpr LONG kHighestRefresh = 2000;

IconIFace *Icon() { return reinterpret_cast<IconIFace *>(IIcon); }

// Where a mode is checked: the monitor's own limits (EDID) or the tolerant ranges of the
// MODE tool types.
struct Limits {
    ULONG hMin, hMax;
    UWORD vMin, vMax;
};

// What one MODE value asks for.
struct ModeWish {
    LONG width = 0, height = 0, refresh = kDefaultRefresh;
    ULONG formats = 0;
    bool interlaced = false, doublescan = false, reduced = false;
    int hsync = 0, vsync = 0, blanking = 0; // +1 asked positive, -1 negative, 0 not asked
};

const char *Yes(bool on, const char *text) { return on ? text : ""; }

ULONG NextModeId(BoardContext *board) {
    ULONG id = kModeIdBase | ULONG(board->BoardNumber) << 24;
    for (MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const ULONG other = reinterpret_cast<const DisplayRecord *>(n)->displayId;
        const ULONG top = other >> 20;
        if (top == 0x000 || top == 0xFFF) continue;
        const ULONG next = ((other & 0xFFFF0000) + 0x10000) | 0x1000;
        if (next > id) id = next;
    }
    return id;
}

DisplayRecord *NewResolution(BoardContext *board, LONG width, LONG height, bool preferred) {
    auto *rec = static_cast<DisplayRecord *>(IExec->AllocVec(sizeof(DisplayRecord), MEMF_SHARED | MEMF_CLEAR));
    if (!rec) return nullptr;
    rec->displayId = NextModeId(board);
    NameDisplayRecord(rec, board);
    snprintf(rec->name, sizeof rec->name, "%.11s:%ldx%ld", board->CardName ? board->CardName : "", long(width),
             long(height));
    rec->width = UWORD(width);
    rec->height = UWORD(height);
    rec->modeData2 = preferred ? kPreferredRecordFlag : 0;
    rec->board = board;
    InsertResolution(board, rec);
    return rec;
}

// A resolution that kept no timing leaves the list again.
void DropIfEmpty(DisplayRecord *rec) {
    for (APTR t : rec->depthInfo)
        if (t) return;
    IExec->Remove(reinterpret_cast<Node *>(rec));
    IExec->FreeVec(rec);
}

void FillTemplate(const ModeLine &line, ModeTiming *t) {
    memset(t, 0, sizeof *t);
    t->active = 1;
    t->width = UWORD(line.width);
    t->height = UWORD(line.height);
    t->flags = UBYTE(line.flags);
    t->hTotal = UWORD(line.hTotal);
    t->hSyncStart = UWORD(line.hSyncStart - line.width);
    t->hSyncWidth = UWORD(line.hSyncEnd - line.hSyncStart);
    t->vTotal = UWORD(line.vTotal);
    t->vSyncStart = UWORD(line.vSyncStart - line.height);
    t->vSyncWidth = UWORD(line.vSyncEnd - line.vSyncStart);
    t->pixelClock = line.pixelClock;
}

ULONG HorizontalFrequency(const ModeTiming &t) { return t.hTotal ? t.pixelClock / t.hTotal : 0; }

// Frames a second, to the nearest whole; a doublescan mode counts each line once.
ULONG MeasuredRefresh(const ModeTiming &t) {
    const UQUAD frame = UQUAD(t.hTotal) * t.vTotal;
    if (!frame) return 0;
    const UQUAD tenths = UQUAD(t.pixelClock) * 10 / frame + 5;
    return ULONG(tenths / ((t.flags & MTF_DOUBLESCAN) ? 20 : 10));
}

// The part of the fitting that differs between the two sources.
struct FitSource {
    ULONG formats;          // allowed
    LONG expectedRefresh;
    Limits limits;
    const ModeWish *wish;   // MODE only
    const ModeLine *line;   // EDID only
};

enum class Fit { Kept, NoRoom, Skipped, WrongRefresh, OutOfRange };

// Tries format f on the resolution; the MODE path says why a format is not kept.
Fit FitFormat(BoardContext *board, DisplayRecord *rec, const ModeTiming &base, ULONG f, const FitSource &src) {
    const int c = PixelFormatClass[f];
    const ULONG depth = PixelFormatDepth[f];
    const bool tool = src.wish != nullptr;
    if (!tool) {
        const auto *monitor = static_cast<const MonitorRecord *>(board->MonitorRecord);
        // Past these the chip family's DVI transmitter loses the picture.
        if (board->PciVendorId == 0x1002 && board->PciDeviceId >= 0x4C64 && board->PciDeviceId <= 0x4C67 &&
            monitor->onDviBus == 1 &&
            (src.line->pixelClock > 151999999 || (depth > 23 && rec->width > 1919 && rec->height > 1079)))
            return Fit::Skipped;
    }
    auto *t = static_cast<ModeTiming *>(IExec->AllocVec(sizeof(ModeTiming), MEMF_SHARED | MEMF_CLEAR));
    if (!t) return Fit::NoRoom;
    *t = base;
    if (tool) {
        if (src.wish->hsync > 0) t->flags &= ~MTF_HSYNC_NEGATIVE;
        else if (src.wish->hsync < 0) t->flags |= MTF_HSYNC_NEGATIVE;
        if (src.wish->vsync > 0) t->flags &= ~MTF_VSYNC_NEGATIVE;
        else if (src.wish->vsync < 0) t->flags |= MTF_VSYNC_NEGATIVE;
    }
    t->bitsPerPixel = UBYTE(depth);
    t->active = 1;
    const bool interlaced = t->flags & MTF_INTERLACED;
    if (!TimingFitsBoard(board, t, rec->width, rec->height, c, f)) {
        IExec->FreeVec(t);
        if (tool)
            IExec->DebugPrintF("Mode %4ldx%4ldx%2ld does not fit on board\n", long(src.wish->width),
                               long(src.wish->height), long(depth));
        return Fit::NoRoom;
    }
    SlotResolvePixelClock::Call(board, t, t->pixelClock, f);
    const LONG refresh = LONG(MeasuredRefresh(*t));
    if (refresh < src.expectedRefresh - 1 || refresh > src.expectedRefresh + 1) {
        IExec->FreeVec(t);
        if (tool)
            IExec->DebugPrintF("Mode %4ldx%4ldx%2ld@%ld is not supported at the given frequency\n",
                               long(src.wish->width), long(src.wish->height), long(depth), long(src.wish->refresh));
        return Fit::WrongRefresh;
    }
    const ULONG hz = HorizontalFrequency(*t);
    if (ULONG(refresh) < src.limits.vMin || ULONG(refresh) > src.limits.vMax || hz < src.limits.hMin ||
        hz > src.limits.hMax) {
        IExec->DebugPrintF("Mode %4ldx%4ldx%2ld@%ld%s%s %ld.%ldkhz out of range\n", long(rec->width), long(rec->height),
                           long(depth), long(refresh), Yes(interlaced, " interlaced"),
                           Yes(t->flags & MTF_DOUBLESCAN, " doublescan"), long(hz / 1000), long(hz % 1000));
        IExec->FreeVec(t);
        return Fit::OutOfRange;
    }
    rec->depthInfo[c] = t;
    return Fit::Kept;
}

void ReportRanges(const Limits &l) {
    IExec->DebugPrintF("Valid ranges are vsync %ld - %ldhz, hsync %ld - %ldhz\n", long(l.vMin), long(l.vMax),
                       long(l.hMin), long(l.hMax));
}

void FitFormats(BoardContext *board, DisplayRecord *rec, const ModeTiming &base, const FitSource &src) {
    bool rangeFailed = false;
    for (ULONG f = 0; f <= kLastPixelFormat; f++) {
        if (!(src.formats & (1UL << f)) || rec->depthInfo[PixelFormatClass[f]]) continue;
        const Fit fit = FitFormat(board, rec, base, f, src);
        if (!src.wish) continue;
        if (fit == Fit::OutOfRange || (rangeFailed && (fit == Fit::Kept || fit == Fit::NoRoom)))
            ReportRanges(src.limits);
        rangeFailed |= fit == Fit::OutOfRange;
    }
    DropIfEmpty(rec);
}

// --- MODE tool types -------------------------------------------------------------------

bool Blank(char c) { return c == ' '; }
CONST_STRPTR SkipBlanks(CONST_STRPTR p) {
    while (Blank(*p)) p++;
    return p;
}
bool Letter(CONST_STRPTR p, char lower) { return *p == lower || *p == lower - 'a' + 'A'; }

// A decimal number with the blanks behind it; false when none could be read.
bool Number(CONST_STRPTR &p, LONG &value) {
    const LONG used = IDOS->StrToLong(p, &value);
    if (used <= 0) return false;
    p = SkipBlanks(p + used);
    return true;
}

ULONG FormatsOfDepth(LONG depth) {
    switch (depth) {
    case 8: return 1UL << PIXFMT_CLUT8;
    case 15: return 1UL << PIXFMT_RGB15PC | 1UL << PIXFMT_RGB15 | 1UL << PIXFMT_BGR15PC;
    case 16: return 1UL << PIXFMT_RGB16PC | 1UL << PIXFMT_RGB16 | 1UL << PIXFMT_BGR16PC;
    case 24: return 1UL << PIXFMT_RGB24 | 1UL << PIXFMT_BGR24;
    case 32: return 1UL << PIXFMT_ARGB32 | 1UL << PIXFMT_ABGR32 | 1UL << PIXFMT_RGBA32 | 1UL << PIXFMT_BGRA32;
    default: return 0;
    }
}

// The sign in front of a keyword's first occurrence: +1, -1, or 0 (absent or unsigned).
int KeywordSign(CONST_STRPTR from, CONST_STRPTR start, const char *word) {
    const size_t n = strlen(word);
    for (CONST_STRPTR p = from; *p; p++) {
        if (IUtility->Strnicmp(p, word, LONG(n))) continue;
        if (p == start) return 0;
        return p[-1] == '+' ? 1 : p[-1] == '-' ? -1 : 0;
    }
    return 0;
}

// Reads the value up to where the grammar ends; the rest only carries keywords.
CONST_STRPTR ParseSizeAndRefresh(CONST_STRPTR p, ModeWish &w, ULONG formatMask) {
    if (!Number(p, w.width)) return p;
    if (!Letter(p, 'x')) return p;
    p = SkipBlanks(p + 1);
    if (!Number(p, w.height)) return p;
    bool depths = false;
    if (Letter(p, 'x')) {
        depths = true;
        do {
            p = SkipBlanks(p + 1);
            LONG depth;
            if (!Number(p, depth)) return p;
            w.formats |= FormatsOfDepth(depth);
        } while (*p == ',');
    }
    if (*p != '@') return p;
    p++;
    if (!depths) w.formats = formatMask;
    LONG refresh;
    if (Number(p, refresh)) w.refresh = refresh;
    if (Letter(p, 'i')) {
        w.interlaced = true;
        w.refresh /= 2;
        p = SkipBlanks(p + 1);
    }
    if (Letter(p, 'd')) {
        w.doublescan = true;
        w.refresh *= 2;
        p = SkipBlanks(p + 1);
    }
    if (Letter(p, 'r')) {
        w.reduced = true;
        p = SkipBlanks(p + 1);
    }
    return p;
}

ModeWish ParseModeWish(CONST_STRPTR value, ULONG formatMask) {
    ModeWish w;
    CONST_STRPTR rest = ParseSizeAndRefresh(value, w, formatMask);
    w.hsync = KeywordSign(rest, value, "hsync");
    w.vsync = KeywordSign(rest, value, "vsync");
    w.blanking = KeywordSign(rest, value, "rb");
    return w;
}

bool WantsCvt(const ModeWish &w) { return w.reduced || w.blanking != 0; }

void ComputeTiming(const ModeWish &w, LONG refresh, bool consultTable, ModeLine &line) {
    if (WantsCvt(w)) CalcCvtTiming(w.width, w.height, refresh, w.interlaced, w.reduced || w.blanking > 0, &line);
    else if (!consultTable || !FindStandardTiming(w.width, w.height, refresh, &line))
        CalcGtfTiming(w.width, w.height, refresh, w.interlaced, &line);
}

void AddModeWish(BoardContext *board, CONST_STRPTR value, const Limits &ranges) {
    ModeWish w = ParseModeWish(value, board->FormatMask);
    if (w.width <= 319 || w.height <= 199 || w.refresh <= 0 || !(w.formats & board->FormatMask)) {
        IDOS->Printf("Invalid format specification %ldx%ld@%ld\n", long(w.width), long(w.height), long(w.refresh));
        return;
    }
    ModeLine line;
    ComputeTiming(w, w.refresh, true, line);
    ModeTiming base;
    FillTemplate(line, &base);
    if (w.doublescan) base.flags |= MTF_DOUBLESCAN;
    // A mode whose lines come too slowly for the monitor is drawn twice as often.
    for (LONG refresh = 2 * w.refresh; HorizontalFrequency(base) <= ranges.hMin && refresh <= kHighestRefresh;
         refresh += 10) {
        ComputeTiming(w, refresh, false, line);
        FillTemplate(line, &base);
        base.flags |= MTF_DOUBLESCAN;
        w.refresh = refresh;
    }
    DisplayRecord *rec = NewResolution(board, w.width, w.height, false);
    if (!rec) return;
    const LONG expected = (base.flags & MTF_DOUBLESCAN) ? w.refresh / 2 : w.refresh;
    FitFormats(board, rec, base, {w.formats & board->FormatMask, expected, ranges, &w, nullptr});
}

// One limit tool type: its number, or the default with the message.
template <typename T, typename Accept>
void ReadLimit(CONST_STRPTR const *toolTypes, const char *name, T &limit, Accept accept, const char *refused) {
    CONST_STRPTR value = Icon()->FindToolType(toolTypes, name);
    if (!value) return;
    LONG n;
    if (IDOS->StrToLong(value, &n) > 0 && accept(n)) limit = T(n);
    else IDOS->Printf(refused, long(limit));
}

Limits MonitorLimits(BoardContext *board, CONST_STRPTR const *toolTypes) {
    Limits l = {31500, 38000, 60, 75};
    if (const auto *monitor = static_cast<const MonitorRecord *>(board->MonitorRecord))
        l = {monitor->hMin, monitor->hMax, monitor->vMin, monitor->vMax};
    ReadLimit(toolTypes, "HSYNCMIN", l.hMin, [](LONG n) { return n >= 15000; },
              "HSYNCMIN below 15000hz not supported (using default %ldhz)\n");
    ReadLimit(toolTypes, "HSYNCMAX", l.hMax, [](LONG) { return true; }, "Can't read HSYNCMAX (using %ldhz instead)\n");
    ReadLimit(toolTypes, "VSYNCMIN", l.vMin, [](LONG n) { return n >= 50; },
              "VSYNCMIN below 50hz not supported (using default %ldhz)!\n");
    ReadLimit(toolTypes, "VSYNCMAX", l.vMax, [](LONG) { return true; }, "Can't read VSYNCMAX (using %ldhz instead)!\n");
    Limits ranges;
    if (l.hMax < l.hMin) {
        ranges.hMin = 31400;
        ranges.hMax = 38100;
        IDOS->PutStr("HSYNCMIN > HSYNCMAX, falling back to default 31.5/38khz!\n");
    } else {
        // Widened, but never round past the ends of the numbers.
        ranges.hMin = l.hMin > 100 ? l.hMin - 100 : 0;
        ranges.hMax = l.hMax < 0xFFFFFFFF - 100 ? l.hMax + 100 : 0xFFFFFFFF;
    }
    if (l.vMax < l.vMin) {
        ranges.vMin = 59;
        ranges.vMax = 76;
        IDOS->PutStr("VSYNCMIN > VSYNCMAX, falling back to default 60/75hz!\n");
    } else {
        ranges.vMin = l.vMin ? UWORD(l.vMin - 1) : 0;
        ranges.vMax = l.vMax < 0xFFFF ? UWORD(l.vMax + 1) : 0xFFFF;
    }
    return ranges;
}

// The entry of the array that holds a value the lookup returned.
CONST_STRPTR const *EntryOf(CONST_STRPTR const *toolTypes, CONST_STRPTR value) {
    for (CONST_STRPTR const *e = toolTypes; *e; e++)
        if (value >= *e && value <= *e + strlen(*e)) return e;
    return nullptr;
}

} // namespace

void AddModeToolTypes(BoardContext *board, CONST_STRPTR const *toolTypes) {
    if (!board || !toolTypes || !IDOS || !IIcon) return;
    const Limits ranges = MonitorLimits(board, toolTypes);
    // Every MODE entry once, in array order: the next search starts behind the entry whose
    // value was found (an entry such as "MODELFORMATS=..." only begins like one).
    for (CONST_STRPTR const *from = toolTypes; *from;) {
        CONST_STRPTR value = Icon()->FindToolType(from, "MODE");
        if (!value) break;
        AddModeWish(board, value, ranges);
        CONST_STRPTR const *entry = EntryOf(from, value);
        if (!entry) break;
        from = entry + 1;
    }
}

void AddEdidModes(BoardContext *board, BOOL preferredOnly, BOOL sixtyHertzOnly) {
    const auto *monitor = board ? static_cast<const MonitorRecord *>(board->MonitorRecord) : nullptr;
    if (!monitor || !monitor->modeLineCount || !monitor->modeLines) return;
    const Limits limits = {monitor->hMin, monitor->hMax, monitor->vMin, monitor->vMax};
    for (ULONG k = 0; k < monitor->modeLineCount; k++) {
        const ModeLine *line = monitor->modeLines[k];
        if (!line || (preferredOnly && !(line->flags & ML_PREFERRED)) || (sixtyHertzOnly && line->refresh != 60))
            continue;
        DisplayRecord *rec = NewResolution(board, line->width, line->height, line->flags & ML_PREFERRED);
        if (!rec) continue;
        ModeTiming base;
        FillTemplate(*line, &base);
        FitFormats(board, rec, base, {board->FormatMask, line->refresh, limits, nullptr, line});
    }
}

} // namespace vidcore
