// The EDID base block (structure version 1.x) decoded into a MonitorRecord. Every step
// writes its lines to the debug output whatever the Debug setting: they are the only way
// to see what a monitor reported. Extension blocks are not read.
#include <vidcore/monitor_record.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>

namespace vidcore {
namespace {

// Validates a 128-byte block, collects its modes in a temporary pointer array and leaves a compact
// mode list in the caller's record. ParseEdid drives it all: identity and text first, then
// established, standard and detailed timings in that order, then the preferred mark, duplicate
// removal and finally the frequency limits. The order matters, because duplicate removal decides
// by position and flags, and guessed limits are computed from the finished list. Each mode is a
// separate allocation that passes from the work array to the record, where FreeMonitorModes
// releases it.
enum : ULONG { kWorkSlots = 128, kDescriptorAt = 54, kDescriptorSize = 18, kLastDescriptorAt = 108 };

// Size and refresh only; the full timing comes from a lookup or a formula when the bit is found
// set.
struct EstablishedTiming {
    UWORD width, height, refresh;
};
// Bit i of byte 36 x 256 + byte 35; bit 12 is the interlaced one.
const EstablishedTiming kEstablished[16] = {
    {800, 600, 60},   {800, 600, 56},   {640, 480, 75},   {640, 480, 72},  {640, 480, 67},  {640, 480, 60},
    {720, 400, 88},   {720, 400, 70},   {1280, 1024, 75}, {1024, 768, 75}, {1024, 768, 70}, {1024, 768, 60},
    {1024, 768, 87},  {832, 624, 75},   {800, 600, 75},   {800, 600, 72},
};
// Matters only when the lookup misses and the GTF formula has to compute the timing.
const unsigned kEstablishedInterlacedBit = 12;

// The aspect ratio of a standard timing by bits 7-6 of its second byte.
const UBYTE kAspect[4][2] = {{16, 10}, {4, 3}, {5, 4}, {16, 9}};

// The memory is cleared, so flags start at 0 before a lookup or formula fills the mode. Null when
// memory runs out, which callers treat as a mode to skip.
ModeLine *NewModeLine() { return static_cast<ModeLine *>(IExec->AllocVec(sizeof(ModeLine), MEMF_SHARED | MEMF_CLEAR)); }

// The first two bytes of a detailed timing hold its pixel clock, so a zero there marks text,
// limits or extra standard timings instead. DecodeDetailedTiming therefore never sees a zero
// clock.
bool IsDescriptor(const UBYTE *b) { return b[0] == 0 && b[1] == 0; }

// A descriptor's text: bytes 5 to 17 up to the first newline.
void DescriptorText(const UBYTE *b, char out[14]) {
    unsigned n = 0;
    // The length test comes first, so the read ends at byte 17 and the terminator fits in out[13].
    // A newline in byte 5 gives an empty string.
    while (n < 13 && b[5 + n] != '\n') {
        out[n] = char(b[5 + n]);
        n++;
    }
    out[n] = 0;
}

// Refresh in Hz from the clock and the totals, rounded; 0 for a timing without totals.
ULONG RefreshOf(ULONG clock, ULONG hTotal, ULONG vTotal) {
    // 1920x1080 with totals 2200 x 1125 has an area of 2475000; at 148500000 Hz the last line
    // computes 600 tenths of a hertz, and (600 + 5) / 10 gives 60.
    const ULONG area = hTotal * vTotal;
    if (area == 0) return 0;
    // Above 429496729 Hz, clock * 10 would overflow 32 bits, and a detailed timing can reach
    // 655350000 Hz. Dividing the area by 10 instead gives the same tenths with slightly less
    // precision.
    if (clock > 0xFFFFFFFFu / 10) {
        if (area / 10 == 0) return 0;
        return (clock / (area / 10) + 5) / 10;
    }
    return ((clock * 10) / area + 5) / 10;
}

// Fields are split between a low byte and high bits packed in a shared byte; the multiplications
// move those bits into place. Sync positions are stored as offsets from the active size and become
// absolute here. The result belongs to the caller; null means no memory, though the debug lines
// are printed by then.
ModeLine *DecodeDetailedTiming(const UBYTE *b) {
    // Little-endian in units of 10 kHz: bytes 0x02 0x3A make 14850, so 148500000 Hz.
    const ULONG clock = (ULONG(b[0]) + 256 * ULONG(b[1])) * 10000;
    // With b[2] = 0x80, b[3] = 0x18 and b[4] = 0x71, the width is 128 + 0x70 * 16 = 1920 and the
    // total is 1920 + 24 + 256 = 2200.
    const ULONG width = b[2] + (b[4] & 0xF0) * 16, hTotal = width + b[3] + (b[4] & 0x0F) * 256;
    const ULONG height = b[5] + (b[7] & 0xF0) * 16, vTotal = height + b[6] + (b[7] & 0x0F) * 256;
    const ULONG hss = width + b[8] + (b[11] & 0xC0) * 4, hse = hss + b[9] + (b[11] & 0x30) * 16;
    // Byte 10 holds two 4-bit values, offset above and pulse width below; byte 11 adds two more
    // bits to each. For height 1080, b[10] = 0x45 and b[11] = 0 give a sync from 1084 to 1089.
    const ULONG vss = height + (b[10] >> 4) + (b[11] & 0x0C) * 4, vse = vss + (b[10] & 0x0F) + (b[11] & 0x03) * 16;
    const ULONG refresh = RefreshOf(clock, hTotal, vTotal);
    const bool interlaced = b[17] & 0x80, hPositive = b[17] & 0x02, vPositive = b[17] & 0x04;
    IExec->DebugPrintF("\nMode %ldx%ld@%ldhz %ldkhz\n", long(width), long(height), long(refresh),
                       long(hTotal ? clock / (hTotal * 1000) : 0));
    IExec->DebugPrintF("\tDotClock %luhz\n", (unsigned long)clock);
    IExec->DebugPrintF("\tHTimings %lu %lu %lu %lu\n", (unsigned long)width, (unsigned long)hss, (unsigned long)hse, (unsigned long)hTotal);
    IExec->DebugPrintF("\tVTimings %lu %lu %lu %lu\n", (unsigned long)height, (unsigned long)vss, (unsigned long)vse, (unsigned long)vTotal);
    IExec->DebugPrintF("\tImage Size %ldx%ldmm\n", long(b[12] + (b[14] & 0xF0) * 16), long(b[13] + (b[14] & 0x0F) * 256));
    if (b[15] || b[16]) IExec->DebugPrintF("\tHBorder %ld VBorder %ld\n", long(b[15]), long(b[16]));
    IExec->DebugPrintF("\tFlags %s %s %s\n", interlaced ? "interlaced" : "progressive", hPositive ? "+hsync" : "-hsync",
                       vPositive ? "+vsync" : "-vsync");
    ModeLine *m = NewModeLine();
    if (!m) return nullptr;
    *m = ModeLine{clock, WORD(refresh), WORD(width), WORD(hss), WORD(hse), WORD(hTotal),
                  WORD(height), WORD(vss), WORD(vse), WORD(vTotal), ML_DETAILED};
    if (interlaced) m->flags |= ML_INTERLACED;
    if (!hPositive) m->flags |= ML_HSYNC_NEGATIVE;
    if (!vPositive) m->flags |= ML_VSYNC_NEGATIVE;
    return m;
}

// The work array's slots; appends stop at its end.
struct ModeList {
    // Allocated and released by ParseEdid, not by this struct. Entries up to count are owned
    // modes.
    ModeLine **slots;
    ULONG count = 0;
    // Takes ownership: a mode that no longer fits is freed here, so the caller must not use the
    // pointer afterwards. Null is ignored.
    void Add(ModeLine *m) {
        if (!m) return;
        if (count < kWorkSlots) slots[count++] = m;
        else IExec->FreeVec(m);
    }
    void AddStandard(const UBYTE *pair) {
        // Tested before decoding, because the decoder writes straight into the slot. It returns 0
        // or 1, so count advances only when a slot was filled.
        if (count >= kWorkSlots) return;
        count += ULONG(DecodeStandardTiming(pair, &slots[count]));
    }
};

// Fallback for a block without a detailed timing. A mode replaces the current best only if neither
// its area nor its refresh is lower, and a tie goes to the later one: 1280x1024@75 stays ahead of
// a following 1600x1200@60.
void MarkLargestPreferred(ModeList &list) {
    ModeLine *best = nullptr;
    for (ULONG k = 0; k < list.count; k++) {
        ModeLine *m = list.slots[k];
        if (!best || (LONG(m->width) * m->height >= LONG(best->width) * best->height && m->refresh >= best->refresh))
            best = m;
    }
    if (best) best->flags |= ML_PREFERRED;
}

bool SameMode(const ModeLine *a, const ModeLine *b) {
    return a->width == b->width && a->height == b->height && a->refresh == b->refresh;
}

// Of two timings of one size and refresh a preferred or detailed earlier one stays, else
// the later one does. Returns the number kept, moved to the front in order.
ULONG DropDuplicates(ModeList &list) {
    // Detailed timings are appended after the established and standard ones, so an unmarked table
    // entry gives way to a detailed timing of the same mode. list.count is left unchanged; only
    // the returned number describes the compacted array.
    for (ULONG i = 0; i < list.count; i++) {
        if (!list.slots[i]) continue;
        for (ULONG j = i + 1; j < list.count; j++) {
            if (!list.slots[j] || !SameMode(list.slots[i], list.slots[j])) continue;
            if (list.slots[i]->flags & (ML_PREFERRED | ML_DETAILED)) {
                IExec->FreeVec(list.slots[j]);
                list.slots[j] = nullptr;
            } else {
                IExec->FreeVec(list.slots[i]);
                list.slots[i] = nullptr;
                // Slot i is gone, so comparing it further would read freed memory; the surviving
                // later entry gets its own turn as i.
                break;
            }
        }
    }
    // Closes the gaps in place. kept never passes k, so no unread slot is overwritten, and a
    // non-empty list keeps at least one mode.
    ULONG kept = 0;
    for (ULONG k = 0; k < list.count; k++)
        if (list.slots[k]) list.slots[kept++] = list.slots[k];
    return kept;
}

// Takes the extremes over the final mode list, so modeLines and modeLineCount must be set first.
// Frequencies are in Hz and truncated: 148500000 with totals 2200 x 1125 counts as 67500 Hz
// horizontal and 60 Hz vertical.
void GuessLimits(MonitorRecord *rec) {
    ULONG minClock = 0xFFFFFFFF, maxClock = 0, hMin = 0xFFFFFFFF, hMax = 0;
    ULONG vMin = 0xFFFF, vMax = 0;
    for (ULONG k = 0; k < rec->modeLineCount; k++) {
        const ModeLine *m = rec->modeLines[k];
        const ULONG hTotal = UWORD(m->hTotal), area = hTotal * UWORD(m->vTotal);
        const ULONG h = hTotal ? m->pixelClock / hTotal : 0;
        ULONG v = area ? m->pixelClock / area : 0;
        if (m->flags & ML_INTERLACED) v /= 2;
        if (m->pixelClock < minClock) minClock = m->pixelClock;
        if (m->pixelClock > maxClock) maxClock = m->pixelClock;
        if (h < hMin) hMin = h;
        if (h > hMax) hMax = h;
        if (v < vMin) vMin = v;
        if (v > vMax) vMax = v;
    }
    rec->minClock = minClock;
    rec->maxClock = maxClock;
    rec->hMin = hMin;
    rec->hMax = hMax;
    rec->vMin = UWORD(vMin);
    rec->vMax = UWORD(vMax);
}

// p points at byte 5 of the descriptor: vertical minimum and maximum in Hz, horizontal ones in
// kHz, then the highest clock in 10 MHz steps. A p[4] of 17 becomes 170000000 Hz; 0xFF selects a
// fixed 250 MHz.
void RangeLimits(MonitorRecord *rec, const UBYTE *p) {
    rec->hMin = p[2] * 1000u;
    rec->hMax = p[3] * 1000u;
    rec->vMin = p[0];
    rec->vMax = p[1];
    rec->minClock = 0;
    if (p[4] == 0xFF) {
        rec->maxClock = 250000000;
        IExec->DebugPrintF("\tPixelclock not given!\n");
    } else {
        rec->maxClock = p[4] * 10000000u;
    }
}

} // namespace

// Returns 1 with a new mode in *out, which the caller then owns, or 0 with *out untouched for an
// unused pair or lack of memory.
int DecodeStandardTiming(const UBYTE *pair, ModeLine **out) {
    const UBYTE c0 = pair[0], c1 = pair[1];
    if (c0 == 1 && (c1 & 0x3F) == 1) return 0;
    ModeLine *m = NewModeLine();
    if (!m) return 0;
    // Bytes 0x81 0x80 give 129 * 8 + 248 = 1280 and 0 + 60 = 60 Hz; the top bits select 5:4.
    const ULONG width = c0 * 8u + 248, refresh = (c1 & 0x3Fu) + 60;
    const ULONG a = kAspect[c1 >> 6][0], b = kAspect[c1 >> 6][1];
    // The ratio is scaled by 10000 to stay in integers, and all four ratios divide evenly: 5:4
    // gives 8000, and 8000 * 1280 / 10000 = 1024.
    const ULONG height = ((b * 10000 / a) * width) / 10000;
    IExec->DebugPrintF("\t%ldx%ld@%ldhz (%ld:%ld)\n", long(width), long(height), long(refresh), long(a), long(b));
    if (!FindStandardTiming(LONG(width), LONG(height), LONG(refresh), m)) {
        // Both wide ratios, 16:10 and 16:9, ask the formula for reduced blanking; 4:3 and 5:4 do
        // not.
        const bool reduced = a == 16;
        IExec->DebugPrintF("\tNot Found: %ldx%ld@%ldhz (%ld:%ld) - calling CVT(RB=%ld)\n", long(width), long(height),
                           long(refresh), long(a), long(b), long(reduced));
        CalcCvtTiming(LONG(width), LONG(height), LONG(refresh), false, reduced, m);
    }
    *out = m;
    return 1;
}

// Expects 128 readable bytes and a record the caller allocated. Returns 1 even if no mode was
// found. Each return of 0 comes before any mode is attached to the record, so the caller then has
// only the record itself to free.
int ParseEdid(const UBYTE *block, MonitorRecord *rec) {
    static const UBYTE kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    IExec->DebugPrintF("EDID V%ld.%ld\n", long(block[18]), long(block[19]));
    if (memcmp(block, kHeader, sizeof kHeader) != 0) {
        IExec->DebugPrintF("Wrong header!\n");
        return 0;
    }
    UBYTE sum = 0;
    // The bytes of a valid block add up to a multiple of 256, so the 8-bit sum wraps to 0.
    for (int k = 0; k < 128; k++) sum = UBYTE(sum + block[k]);
    if (sum != 0) {
        IExec->DebugPrintF("Wrong chksum!\n");
        return 0;
    }
    // Only reported; decoding goes on with the same layout.
    if (block[18] != 1 || block[19] == 0) IExec->DebugPrintF("unknown EDID version.\n");
    ModeList list;
    list.slots = static_cast<ModeLine **>(IExec->AllocVec(kWorkSlots * sizeof(ModeLine *), MEMF_SHARED | MEMF_CLEAR));
    if (!list.slots) return 0;

    // Identity.
    const UWORD makerBits = UWORD(block[8] << 8 | block[9]);
    // Three 5-bit letters with 1 standing for A: 0x0443 splits into 1, 2 and 3, giving "ABC".
    const char maker[4] = {char(64 + ((makerBits >> 10) & 31)), char(64 + ((makerBits >> 5) & 31)),
                           char(64 + (makerBits & 31)), 0};
    const ULONG product = block[10] | ULONG(block[11]) << 8;
    const ULONG serial = block[12] | ULONG(block[13]) << 8 | ULONG(block[14]) << 16 | ULONG(block[15]) << 24;
    IExec->DebugPrintF("ManufacturerID %s ProductID %04lx\n", maker, (unsigned long)product);
    IExec->DebugPrintF("SerialNo %ld Manufactured week %ld of %ld\n", long(serial), long(block[16]), long(block[17] + 1990));
    IExec->DebugPrintF("Input type %s\n", block[20] & 0x80 ? "digital" : "analog");
    IExec->DebugPrintF("Display gamma %ld.%ld\n", long(block[23] / 100 + 1), long(block[23] % 100));
    IExec->DebugPrintF("Maximum Image Size %ldx%ldcm\n", long(block[21]), long(block[22]));
    IExec->DebugPrintF("PowerManagement Standby %s Suspend %s ActiveOff %s\n", block[24] & 0x80 ? "yes" : "no",
                       block[24] & 0x40 ? "yes" : "no", block[24] & 0x20 ? "yes" : "no");
    memcpy(rec->manufacturer, maker, sizeof maker);
    rec->serialNumber = serial;
    rec->week = block[16];
    rec->year = UWORD(block[17] + 1990);
    rec->version = block[18];
    rec->revision = block[19];
    rec->imageWidth = block[21];
    rec->imageHeight = block[22];
    rec->gammaCode = block[23];
    rec->powerManagement = (block[24] & 0x80 ? ULONG(MRP_STANDBY) : 0) | (block[24] & 0x40 ? ULONG(MRP_SUSPEND) : 0) |
                           (block[24] & 0x20 ? ULONG(MRP_ACTIVE_OFF) : 0);

    // Descriptors: names and the range limits (the last one counts).
    const UBYTE *range = nullptr;
    // Stays false when a name descriptor is missing or empty, and the name is then built from the
    // maker letters and the product number.
    bool named = false;
    for (ULONG at = kDescriptorAt; at <= kLastDescriptorAt; at += kDescriptorSize) {
        const UBYTE *b = block + at;
        if (!IsDescriptor(b)) continue;
        char text[14];
        if (b[3] == 0xFC) {
            DescriptorText(b, text);
            IExec->DebugPrintF("Monitor Name  %s\n", text);
            if (text[0]) {
                memcpy(rec->name, text, sizeof text);
                named = true;
            }
        } else if (b[3] == 0xFF) {
            DescriptorText(b, text);
            IExec->DebugPrintF("Serial Number %s\n", text);
            memcpy(rec->serialText, text, sizeof text);
        } else if (b[3] == 0xFD) {
            // Only remembered here, as a pointer into block; it is applied after the mode list is
            // complete.
            range = b + 5;
        }
    }
    if (!named) snprintf(rec->name, sizeof rec->name, "%s%04lx\n", maker, (unsigned long)product);

    IExec->DebugPrintF("\nEstablished timings:\n");
    // Byte 35 = 0x21 with byte 36 = 0 sets bits 0 and 5, which are 800x600@60 and 640x480@60.
    const ULONG established = ULONG(block[36]) << 8 | block[35];
    for (unsigned bit = 0; bit < 16; bit++) {
        if (!(established & (1u << bit))) continue;
        const EstablishedTiming &t = kEstablished[bit];
        IExec->DebugPrintF("\t%ldx%ld@%ld\n", long(t.width), long(t.height), long(t.refresh));
        ModeLine *m = NewModeLine();
        if (!m) continue;
        if (!FindStandardTiming(t.width, t.height, t.refresh, m))
            CalcGtfTiming(t.width, t.height, t.refresh, bit == kEstablishedInterlacedBit, m);
        list.Add(m);
    }

    IExec->DebugPrintF("\nStandard Timing Identification:\n");
    for (ULONG at = 38; at < 54; at += 2) list.AddStandard(block + at);

    bool detailed = false;
    for (ULONG at = kDescriptorAt; at <= kLastDescriptorAt; at += kDescriptorSize) {
        const UBYTE *b = block + at;
        if (IsDescriptor(b)) {
            if (b[3] != 0xFA) continue;
            IExec->DebugPrintF("\nStandard Timing Data:\n");
            // Six pairs in bytes 5 to 16. With 16 established and 8 standard timings, four such
            // descriptors bring one block to at most 48 modes, well within the work array.
            for (ULONG k = 5; k < 17; k += 2) list.AddStandard(b + k);
            continue;
        }
        ModeLine *m = DecodeDetailedTiming(b);
        if (!m) continue;
        // The first detailed timing that could be allocated is the preferred one. Marking it
        // before duplicates are dropped lets it win over later twins.
        if (!detailed) m->flags |= ML_PREFERRED;
        detailed = true;
        list.Add(m);
    }
    if (!detailed) MarkLargestPreferred(list);

    rec->modeLineCount = 0;
    rec->modeLines = nullptr;
    if (list.count) {
        const ULONG kept = DropDuplicates(list);
        auto **array = static_cast<ModeLine **>(IExec->AllocVec(kept * sizeof(ModeLine *), MEMF_SHARED));
        if (array) {
            memcpy(array, list.slots, kept * sizeof(ModeLine *));
            IExec->FreeVec(list.slots);
        } else {
            // Without memory for an exact-size copy, the work array itself goes to the record; it
            // was already compacted, so only its unused tail is wasted.
            array = list.slots;
        }
        rec->modeLines = array;
        rec->modeLineCount = UWORD(kept);
    } else {
        IExec->FreeVec(list.slots);
    }

    if (range) {
        IExec->DebugPrintF("\nMonitor Range Limits:\n");
        RangeLimits(rec, range);
        IExec->DebugPrintF("\tHorizontal frequency %ld - %ldkhz\n", long(range[2]), long(range[3]));
        IExec->DebugPrintF("\tVertical   frequency %ld - %ldhz\n", long(range[0]), long(range[1]));
        if (range[4] != 0xFF) IExec->DebugPrintF("\tPixelclock           %luMhz\n", (unsigned long)(range[4]) * 10);
        if (range[5] == 2) IExec->DebugPrintF("GTF 2nd curve support\n");
    } else {
        IExec->DebugPrintF("\nGuessing limits...\n");
        // Must follow the assignment of rec->modeLines, which it reads.
        GuessLimits(rec);
        IExec->DebugPrintF("\nMonitor Range Limits:\n");
        IExec->DebugPrintF("\tHorizontal frequency %ld - %ldkhz\n", long(rec->hMin), long(rec->hMax));
        IExec->DebugPrintF("\tVertical   frequency %ld - %ldhz\n", long(rec->vMin), long(rec->vMax));
        IExec->DebugPrintF("\tPixelclock           %luMhz\n", (unsigned long)rec->maxClock);
    }
    return 1;
}

// Frees the modes and their array but not the record. Clearing both fields makes a second call do
// nothing.
void FreeMonitorModes(MonitorRecord *rec) {
    for (ULONG k = 0; k < rec->modeLineCount; k++) IExec->FreeVec(rec->modeLines[k]);
    if (rec->modeLines) IExec->FreeVec(rec->modeLines);
    rec->modeLines = nullptr;
    rec->modeLineCount = 0;
}

} // namespace vidcore
