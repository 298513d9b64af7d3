// Standard timings, CVT and GTF. The formulas run in double precision in a fixed order of
// operations so that every bit of a result is reproducible; CVT rounds down, GTF to the
// nearest value with halves to the even neighbour (the default rounding mode).
#include <vidcore/mode_line.h>
#include <cmath>

namespace vidcore {
namespace {

// Rows 0-33 computer monitors, 34-40 television timings, 41 the 720x400 text timing.
// An interlaced row lists the field rate and the frame totals.
const ModeLine kStandardTimings[] = {
    {31500000, 85, 640, 672, 736, 832, 350, 382, 385, 445, 0x10},
    {31500000, 85, 640, 672, 736, 832, 400, 401, 404, 445, 0x08},
    {35500000, 85, 720, 756, 828, 936, 400, 401, 404, 445, 0x08},
    {25200000, 60, 640, 656, 752, 800, 480, 490, 492, 525, 0x18},
    {31500000, 72, 640, 664, 704, 832, 480, 489, 491, 520, 0x18},
    {31500000, 75, 640, 656, 720, 840, 480, 481, 484, 500, 0x18},
    {36001000, 85, 640, 696, 752, 832, 480, 481, 484, 509, 0x18},
    {36001000, 56, 800, 824, 896, 1024, 600, 601, 603, 625, 0x00},
    {40000000, 60, 800, 840, 968, 1056, 600, 601, 605, 628, 0x00},
    {50000000, 72, 800, 856, 976, 1040, 600, 637, 643, 666, 0x00},
    {49500000, 75, 800, 816, 896, 1056, 600, 601, 604, 625, 0x00},
    {56303000, 85, 800, 832, 896, 1048, 600, 601, 604, 631, 0x00},
    {44901000, 87, 1024, 1032, 1208, 1264, 768, 768, 776, 817, 0x02},
    {65002000, 60, 1024, 1048, 1184, 1344, 768, 771, 777, 806, 0x18},
    {75001000, 70, 1024, 1048, 1184, 1328, 768, 771, 777, 806, 0x18},
    {78802000, 75, 1024, 1040, 1136, 1312, 768, 769, 772, 800, 0x00},
    {94500000, 85, 1024, 1072, 1168, 1376, 768, 769, 772, 808, 0x00},
    {108003000, 75, 1152, 1216, 1344, 1600, 864, 865, 868, 900, 0x00},
    {108003000, 60, 1280, 1376, 1488, 1800, 960, 961, 964, 1000, 0x00},
    {148500000, 85, 1280, 1344, 1504, 1728, 960, 961, 964, 1011, 0x00},
    {108003000, 60, 1280, 1328, 1440, 1688, 1024, 1025, 1028, 1066, 0x00},
    {135007000, 75, 1280, 1296, 1440, 1688, 1024, 1025, 1028, 1066, 0x00},
    {157505000, 85, 1280, 1344, 1504, 1728, 1024, 1025, 1028, 1072, 0x00},
    {162022000, 60, 1600, 1664, 1856, 2160, 1200, 1201, 1204, 1250, 0x00},
    {175500000, 65, 1600, 1664, 1856, 2160, 1200, 1201, 1204, 1250, 0x00},
    {189000000, 70, 1600, 1664, 1856, 2160, 1200, 1201, 1204, 1250, 0x00},
    {202511000, 75, 1600, 1664, 1856, 2160, 1200, 1201, 1204, 1250, 0x00},
    {229515000, 85, 1600, 1664, 1856, 2160, 1200, 1201, 1204, 1250, 0x00},
    {204834000, 60, 1792, 1920, 2120, 2448, 1344, 1345, 1348, 1394, 0x08},
    {261028000, 75, 1792, 1888, 2104, 2456, 1344, 1345, 1348, 1417, 0x08},
    {218340000, 60, 1856, 1952, 2176, 2528, 1392, 1393, 1396, 1439, 0x08},
    {288018000, 75, 1856, 1984, 2208, 2560, 1392, 1393, 1396, 1500, 0x08},
    {234027000, 60, 1920, 2048, 2248, 2592, 1440, 1441, 1444, 1500, 0x08},
    {297000000, 75, 1920, 2064, 2288, 2640, 1440, 1441, 1444, 1500, 0x08},
    {148500000, 60, 1920, 2008, 2052, 2200, 1080, 1084, 1089, 1125, 0x00},
    {74250000, 60, 1920, 2008, 2052, 2200, 1080, 1084, 1094, 1124, 0x02},
    {148500000, 50, 1920, 2448, 2492, 2640, 1080, 1084, 1094, 1124, 0x00},
    {74250000, 50, 1920, 2448, 2492, 2640, 1080, 1084, 1094, 1124, 0x02},
    {74250000, 60, 1280, 1390, 1430, 1650, 720, 725, 730, 750, 0x00},
    {27000000, 50, 720, 732, 796, 864, 576, 581, 586, 625, 0x18},
    {27000000, 60, 720, 736, 798, 858, 480, 489, 495, 525, 0x18},
    {28322000, 70, 720, 738, 846, 900, 400, 412, 414, 449, 0x08},
};
static_assert(sizeof kStandardTimings / sizeof kStandardTimings[0] == 42, "42 standard timings");

// A 16-bit field takes the value truncated toward zero.
WORD Field(double v) { return WORD(LONG(std::trunc(v))); }
// The clock in MHz as Hz, truncated toward zero.
ULONG ClockHz(double mhz) { return ULONG(mhz * 1000000.0); }
double Nearest(double v) { return std::nearbyint(v); }

// CVT's vertical sync width from the aspect ratio of the rounded width.
double CvtVSyncWidth(double height, double wr) {
    auto cells = [](double w) { return std::floor(w * 0.125) * 8; };
    if (cells(height * 4 / 3) == wr) return 4;
    if (cells(height * 16 / 9) == wr) return 5;
    if (cells(height * 16 / 10) == wr) return 6;
    if (cells(height * 5 * 0.25) == wr || cells(height * 15 / 9) == wr) return 7;
    return 10;
}

} // namespace

int FindStandardTiming(LONG width, LONG height, LONG refresh, ModeLine *out) {
    for (const ModeLine &row : kStandardTimings) {
        if (row.width == width && row.height == height && row.refresh == refresh) {
            *out = row;
            out->flags |= ML_STANDARD_TABLE;
            return 1;
        }
    }
    return 0;
}

void CalcCvtTiming(LONG width, LONG height, LONG refresh, bool interlaced, bool reducedBlanking, ModeLine *out) {
    const double h = height, r = refresh;
    const double wr = std::floor(double(width) * 0.125) * 8;
    const double vs = CvtVSyncWidth(h, wr);
    const double vr = interlaced ? std::floor(h * 0.5) : std::floor(h);
    const double il = interlaced ? 0.5 : 0.0;
    double total, ht, clock, hs, porch;
    if (!reducedBlanking) {
        const double hp = ((1 / r) - 0.00055) / ((vr + 3) + il) * 1000000;
        double syncBack = std::floor(550 / hp) + 1;
        if (syncBack < vs + 3) syncBack = vs + 3;
        const double duty = (hp * 300) / -1000 + 30;
        const double blank = duty < 20 ? std::floor((20 * wr) / 80 * 0.0625) * 16
                                       : std::floor((duty * wr) / (100 - duty) * 0.0625) * 16;
        total = (il + (syncBack + vr)) + 3;
        ht = wr + blank;
        clock = std::floor((ht / hp) * 4) * 0.25;
        hs = std::floor(ht * 0.08 * 0.125) * 8;
        porch = (blank - blank * 0.5) - hs;
    } else {
        const double hp = ((1000000 / r) - 460) / vr;
        double vblank = std::floor(460 / hp) + 1;
        if (vblank < vs + 9) vblank = vs + 9;
        total = il + (vr + vblank);
        ht = wr + 160;
        clock = std::floor(((r * total) * ht / 1000000) * 4) * 0.25;
        hs = 32;
        porch = 48;
    }
    out->pixelClock = ClockHz(clock);
    out->refresh = WORD(refresh);
    out->width = Field(wr);
    out->hSyncStart = Field(wr + porch);
    out->hSyncEnd = Field(wr + porch + hs);
    out->hTotal = Field(ht);
    out->height = WORD(height);
    out->vSyncStart = Field(h + 3);
    out->vSyncEnd = Field(h + 3 + vs);
    out->vTotal = Field(h + (total - vr));
    out->flags = UWORD((interlaced ? ML_INTERLACED : 0) | (reducedBlanking ? ML_VSYNC_NEGATIVE : ML_HSYNC_NEGATIVE));
}

void CalcGtfTiming(LONG width, LONG height, LONG refresh, bool interlaced, ModeLine *out) {
    const double r = refresh;
    const double wr = Nearest(double(width) * 0.125) * 8;
    const double field = interlaced ? r + r : r;
    const double vr = interlaced ? Nearest(double(height)) * 0.5 : Nearest(double(height));
    const double il = interlaced ? 0.5 : 0.0;
    const double oddPorch = interlaced ? 1.5 : 1.0;
    const double hpe = ((1 / field) - 0.00055) / (il + (vr + 1)) * 1000000;
    const double syncBack = Nearest(550 / hpe);
    const double total = (il + (syncBack + vr)) + 1;
    const double fest = (1 / hpe) / total * 1000000;
    const double hp = hpe / (field / fest);
    const double duty = (hp * 300) / -1000 + 30;
    const double blank = Nearest((wr * duty) / (100 - duty) * 0.0625) * 16;
    const double ht = wr + blank;
    const double hs = Nearest(ht * 0.08 * 0.125) * 8;
    const double hss = wr + (blank * 0.5 - hs);
    out->pixelClock = ClockHz(ht / hp);
    out->refresh = WORD(refresh);
    out->width = Field(wr);
    out->hSyncStart = Field(hss);
    out->hSyncEnd = Field(hss + hs);
    out->hTotal = Field(ht);
    out->height = Field(vr);
    out->vSyncStart = Field(vr + oddPorch);
    out->vSyncEnd = Field(vr + oddPorch + 3);
    out->vTotal = Field(total);
    out->flags = UWORD(interlaced ? ML_INTERLACED | ML_HSYNC_NEGATIVE : ML_HSYNC_NEGATIVE);
}

} // namespace vidcore
