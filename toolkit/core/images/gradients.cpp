// Gradient texts (image kind 7), compact ("1|rRRGGBB|rRRGGBB|h90") or by keywords, turned
// into a gradient described by its two colours, per-gun percentages and an HSV shift.
#include "../render/render.h"
#include <tavro/arg_text.h>
#include <kel/gradient.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Turns a gradient text into a record in which the end colour, the per-gun percentages and the HSV
// shift describe the same change from the start colour. One of two parsers stores what the text
// gives and flags which description it used; Normalise then derives the others from it. Both
// parsers rely on the record having been cleared, since whatever the text omits stays 0. Hue,
// saturation and value are worked out in integers from 0 to 255, while the record holds degrees
// and percentages.
constexpr char kTemplate[] = "T/N,RGB1,RGB2,RR/N,RG/N,RB/N,RH/N,RS/N,RV/N";

LONG Clamp(LONG v, LONG low, LONG high) { return v < low ? low : v > high ? high : v; }

struct Hsv {
    LONG h, s, v;
};

Hsv ToHsv(const ULONG rgb[3]) {
    const LONG r = LONG(rgb[0]), g = LONG(rgb[1]), b = LONG(rgb[2]);
    const LONG v = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const LONG m = r < g ? (r < b ? r : b) : (g < b ? g : b);
    // Black has no saturation to divide for, and a grey leaves below with hue 0, so d is never 0
    // in the division by it.
    const LONG s = v ? (v - m) * 255 / v : 0;
    if (s == 0) return {0, 0, v};
    const LONG d = v - m;
    // Each third of the circle is 510 wide, and the division by 6 brings it to 0 to 255. Pure
    // green gives 510 / 6 = 85; magenta gives -255 / 6 = -42, which wraps to 214.
    LONG h = v == r ? (g - b) * 255 / d : v == g ? (b - r) * 255 / d + 510 : (r - g) * 255 / d + 1020;
    h /= 6;
    if (h < 0) h += 256;
    else if (h > 255) h -= 256;
    return {h, s, v};
}

void FromHsv(Hsv c, ULONG rgb[3]) {
    // The hue must lie in 0 to 255. Its product with 6 has the sector in the high byte and the
    // position within it in the low one: 64 gives 384, sector 1 at 128. Hue 255 counts as 0.
    const LONG sector = c.h == 255 ? 0 : (6 * c.h) >> 8;
    const LONG f = c.h == 255 ? 0 : (6 * c.h) & 0xff;
    const LONG v = c.v;
    const LONG p = (v * (255 - c.s)) >> 8;
    const LONG q = ((255 - ((f * c.s) >> 8)) * v) >> 8;
    const LONG t = ((255 - (((255 - f) * c.s) >> 8)) * v) >> 8;
    static const int kPick[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
    const LONG values[4] = {v, p, q, t}; // picked by kPick: 0 v, 1 p, 2 q, 3 t
    for (int gun = 0; gun < 3; gun++) rgb[gun] = ULONG(values[kPick[sector][gun]]);
}

// x moved p percent of the way towards 255 (p > 0) or towards 0.
LONG MoveBy(LONG x, LONG p) { return x + (p > 0 ? 255 - x : x) * p / 100; }

// How many percent of the way from a towards its end of the scale b lies.
LONG PercentBetween(LONG a, LONG b) {
    if (a == b) return 0;
    // The scale's end is 255 when rising and 0 when falling: 200 to 50 is -75, 100 to 200 is 64.
    // Percentages are cut to integers, so MoveBy takes 100 by 64 to 199, not 200.
    const LONG d = a < b ? 255 - a : a;
    return d ? (b - a) * 100 / d : -100;
}

ULONG Packed(const ULONG rgb[3]) { return rgb[0] << 16 | rgb[1] << 8 | rgb[2]; }

void SplitPacked(ULONG colour, ULONG rgb[3]) {
    rgb[0] = (colour >> 16) & 0xff;
    rgb[1] = (colour >> 8) & 0xff;
    rgb[2] = colour & 0xff;
}

void ReadColour(CONST_STRPTR text, ULONG rgb[3]) {
    if (*text == 'r') text++;
    ULONG guns[3];
    KELP_StringToRGB(text, guns);
    // The guns arrive as 32-bit values, of which the top byte is kept.
    for (int k = 0; k < 3; k++) rgb[k] = guns[k] >> 24;
}

void ParseCompact(CONST_STRPTR text, KEL_GradientParams *g) {
    bool typeSeen = false, colourSeen = false, endSeen = false, hueSeen = false;
    LONG hue = 0, saturation = 0, value = 0;
    // Fields are read left to right; an empty one is skipped, not taken as the end.
    for (const char *field = text; *field;) {
        const char c = *field;
        if (c == '|') {
            field++;
            continue;
        }
        // Only the first field starting with 0 to 3 is the type; later ones with such a digit are
        // colours.
        if (!typeSeen && c >= '0' && c <= '3') {
            typeSeen = true;
            g->Type = ULONG(Clamp(strtol(field, nullptr, 10), 0, 3));
        } else if (c == 'r' || IsHexDigit(c)) {
            ReadColour(field, colourSeen ? g->EndRGB : g->StartRGB);
            // This is read before colourSeen changes, so it becomes true with the second colour.
            endSeen = colourSeen;
            colourSeen = true;
        } else if (c == 'h') {
            hueSeen = true;
            hue = Clamp(strtol(field + 1, nullptr, 10), -360, 360);
        } else if (c == 's') {
            saturation = Clamp(strtol(field + 1, nullptr, 10), -100, 100);
        } else if (c == 'v') {
            value = Clamp(strtol(field + 1, nullptr, 10), -100, 100);
        }
        const char *bar = strchr(field, '|');
        if (!bar) break;
        field = bar + 1;
    }
    // A second colour outranks a shift. Without one, s and v count only beside an h field.
    if (endSeen) {
        g->HFlag = strstr(text, "|H") != nullptr;
    } else if (hueSeen) {
        g->ShiftGiven = 1;
        g->HueShift = hue;
        g->SaturationShift = saturation;
        g->ValueShift = value;
    }
}

void ParseKeywords(CONST_STRPTR text, KEL_GradientParams *g) {
    // The order must match the template, and RR, RG and RB must stay adjacent, as they are reached
    // by gun number.
    enum { T, RGB1, RGB2, RR, RG, RB, RH, RS, RV, Count };
    LONG args[Count] = {};
    RDArgs *rd = KELP_ReadArgsString(text, kTemplate, args);
    if (!rd) return;
    // ReadArgs gives a /N argument as a pointer to its number, null when absent, and the number
    // lives only until KELP_FreeArgs.
    auto number = [&](int k) { return *reinterpret_cast<const LONG *>(args[k]); };
    if (args[T]) g->Type = ULONG(Clamp(number(T), 0, 3));
    if (args[RGB1]) SplitPacked(htol(tavro::ArgText(args[RGB1])), g->StartRGB);
    if (args[RGB2]) SplitPacked(htol(tavro::ArgText(args[RGB2])), g->EndRGB);
    for (int gun = 0; gun < 3; gun++)
        if (args[RR + gun]) {
            g->RelativeGiven = 1;
            g->Relative[gun] = Clamp(number(RR + gun), -100, 100);
        }
    if (args[RH]) g->HueShift = Clamp(number(RH), -360, 360);
    if (args[RS]) g->SaturationShift = Clamp(number(RS), -100, 100);
    if (args[RV]) g->ValueShift = Clamp(number(RV), -100, 100);
    if (args[RH] || args[RS] || args[RV]) g->ShiftGiven = 1;
    KELP_FreeArgs(rd);
}

void RelativeFromColours(KEL_GradientParams *g) {
    for (int gun = 0; gun < 3; gun++) g->Relative[gun] = PercentBetween(LONG(g->StartRGB[gun]), LONG(g->EndRGB[gun]));
}

void ShiftFromColours(KEL_GradientParams *g) {
    const Hsv a = ToHsv(g->StartRGB), b = ToHsv(g->EndRGB);
    LONG hue = (b.h - a.h) * 360 / 256;
    // The shorter way round is taken: red to magenta is 214 * 360 / 256 = 300 degrees, stored as
    // -60.
    if (hue > 180) hue -= 360;
    else if (hue < -180) hue += 360;
    g->HueShift = hue;
    g->SaturationShift = PercentBetween(a.s, b.s);
    g->ValueShift = PercentBetween(a.v, b.v);
}

void Normalise(KEL_GradientParams *g) {
    // A shift wins over per-gun percentages, and either replaces an end colour given in the text.
    if (g->ShiftGiven) {
        Hsv c = ToHsv(g->StartRGB);
        c.s = MoveBy(c.s, g->SaturationShift);
        c.v = MoveBy(c.v, g->ValueShift);
        // Degrees become 256ths of the circle: 90 is 64, which turns pure red into 127, 255, 0.
        c.h += g->HueShift * 256 / 360;
        while (c.h < 0) c.h += 256;
        while (c.h > 255) c.h -= 256;
        FromHsv(c, g->EndRGB);
        // The shift made the end colour: the per-gun changes follow from the two colours
        // even where the text gave some, so that all three descriptions agree.
        RelativeFromColours(g);
    } else if (g->RelativeGiven) {
        for (int gun = 0; gun < 3; gun++) g->EndRGB[gun] = ULONG(MoveBy(LONG(g->StartRGB[gun]), g->Relative[gun]));
        ShiftFromColours(g);
    } else {
        RelativeFromColours(g);
        ShiftFromColours(g);
    }
    g->StartColour = Packed(g->StartRGB);
    g->EndColour = Packed(g->EndRGB);
}

} // namespace

// The result is the record alone; the return value is 0 in every case. A null text leaves the
// record cleared.
ULONG KELP_ParseGradientParams(CONST_STRPTR text, APTR record) {
    auto *g = static_cast<KEL_GradientParams *>(record);
    if (!g) return 0;
    memset(g, 0, sizeof *g);
    if (!text) return 0;
    if (text[0] == '7' && text[1] == ':') text += 2;
    // A leading digit means the compact form, so a compact text has to start with one; anything
    // else is read as keywords.
    if (*text >= '0' && *text <= '9') ParseCompact(text, g);
    else ParseKeywords(text, g);
    Normalise(g);
    return 0;
}
