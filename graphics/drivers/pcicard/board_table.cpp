// The boards the card driver supports, in table order: 401 rows of the HD chip driver,
// then the rows of the other chip drivers. Rows of one chip-driver file share their
// apertures (the BAR indexes and offsets), so the table is built from those runs.
#include "board_table.h"
#include <cstdlib>
#include <cstring>

namespace pcicard {
namespace {

// Builds the list of supported PCI graphics boards once and hands out a pointer to it. Compact
// lists supply the data: kHdRuns pairs a chip code with a string of device IDs, kHdNames turns
// that code into a board name, and kOtherRows writes the remaining boards out one by one. The
// Table constructor walks kHdRuns first and kOtherRows second, and Row joins each board to the
// apertures of its chip driver file. Row order matters outside the table too, because the card
// driver scans from the top and refers to a board by its row number.
constexpr ULONG kNone = 0xFFFFFFFF;

// Tells which BAR each window of a chip driver's boards sits in and how far into that BAR it
// starts. The card driver adds the offset to the BAR's base address, so permedia2d.chip has its
// registers 0x18000 bytes into BAR 0. For a BAR index above 5, such as kNone, the card driver
// returns address 0 before it looks at the offset.
struct Apertures {
    const char *file;
    ULONG memoryBar, memoryOffset, auxBar, auxOffset, registerBar, registerOffset;
};
// Every chip file used by a row needs an entry here, spelled the same, because Row finds it by
// comparing the text. The register offset 1 of smi2d.chip gives an odd address at first, and the
// card driver clears bit 0 again for chip code 65: a BAR at 0x80000000 becomes 0x80000001 and then
// 0x80000000.
constexpr Apertures kApertures[] = {
    {"radhd2d.chip", 0, 0, kNone, 0, 2, 0},
    {"radeon2d.chip", 0, 0, 1, 0, 2, 0},
    {"voodoo2d.chip", 1, 0, 0, 0, 2, 0},
    {"permedia2d.chip", 1, 0, 2, 0, 0, 0x18000},
    {"smi2d.chip", 0, 0, kNone, kNone, 1, 1},
};

// The HD chip driver's rows: runs of one chip code, their device IDs in table order.
struct HdRun {
    // Goes into the row unchanged and is also the key for the name lookup in kHdNames.
    UWORD code;
    // Hexadecimal IDs without a prefix, separated by spaces. The parser advances only when strtoul
    // can read a number, so an item that is not one would hold it at the same spot for good.
    const char *devices;
};
// A code may come back in several runs, since the runs follow table order and not the code. The
// first run fills rows 0 to 8 with code 69, 689C and 689D take rows 9 and 10 with code 70, and
// 689E returns to code 69 in row 11. Merging the runs of one code would renumber the rows between
// them, and change the order in which the card driver finds boards.
constexpr HdRun kHdRuns[] = {
    {69, "6880 6888 6889 688A 688C 688D 6898 6899 689B"},
    {70, "689C 689D"},
    {69, "689E"},
    {68, "68A0 68A1 68A8 68A9 68B0 68B8 68B9 68BA 68BE 68BF"},
    {67, "68C0 68C1 68C7 68C8 68C9 68D8 68D9 68DA 68DE"},
    {66, "68E0 68E1 68E5 68E8 68E9 68F1 68F2 68F8 68F9 68FA 68FE"},
    {71, "9802 9803 9804 9805 9806 9807 9808 9809"},
    {77, "6700 6701 6702 6703 6704 6705 6706 6707 6708 6709 6718 6719 671D 671F"},
    {74, "6720 6721 6722 6723 6724 6725 6726 6727 6728 6729 6738 6739 673E"},
    {75, "6740 6741 6742 6743 6744 6745 6746 6747 6748 6749 6750 6751 6758 6759 675B 675D 675F"},
    {76, "6760 6761 6762 6763 6764 6765 6766 6767 6768 6770 6772 6778 6779 677B"},
    {72, "9640 9641"},
    {73, "9642 9643 9644 9645"},
    {72, "9647 9648 964A 964B 964C 964D 964E 964F"},
    {78, "9900 9901 9902 9903 9904 9905 9906 9907 9908 9909 990A 990F 9990 9991 9992 9993 9994"},
    {75, "6840 6841 6842 6843 6849 6850 6858 6859"},
    {79, "6780 6784 6788 678A 6790 6798 6799 679A 679E 679F"},
    {80, "6800 6801 6802 6808 6809 6810 6818 6819"},
    {81, "6820 6821 6823 6824 6825 6826 6827 6828 6829 682D 682F 6830 6831 6837 6838 6839 683B 683D 683F"},
    {80, "684C"},
    {21, "7100"},
    {31, "7101 7102 7103"},
    {21, "7104 7105"},
    {31, "7106"},
    {21, "7108 7109 710A 710B 710D 710E 710F"},
    {19, "7140"},
    {18, "7141"},
    {19, "7142"},
    {18, "7143"},
    {29, "7144 7145"},
    {19, "7146"},
    {18, "7147"},
    {28, "7149 714A 714B 714C"},
    {19, "714D 714E"},
    {18, "714F 7151"},
    {19, "7152 7153 715E"},
    {18, "715F"},
    {20, "7180 7181 7183"},
    {33, "7186"},
    {20, "7187"},
    {33, "7188 718A"},
    {32, "718B 718C"},
    {33, "718D"},
    {20, "718F 7193"},
    {28, "7196"},
    {20, "719B 719F"},
    {22, "71C0"},
    {23, "71C1"},
    {22, "71C2"},
    {23, "71C3"},
    {30, "71C4 71C5"},
    {22, "71C6"},
    {23, "71C7"},
    {22, "71CD 71CE 71D2"},
    {34, "71D4 71D5 71D6"},
    {22, "71DA"},
    {34, "71DE"},
    {24, "7200"},
    {36, "7210 7220"},
    {27, "7240 7243 7244 7245 7246 7247 7248 7249 724A 724B 724C 724D 724E 724F"},
    {26, "7280"},
    {25, "7281 7283"},
    {35, "7284"},
    {25, "7287"},
    {26, "7288 7289 728B 728C"},
    {25, "7290 7291 7293 7297"},
    {38, "791E 791F"},
    {37, "793F 7941 7942"},
    {40, "9400 9401 9402 9403 9405 940A 940B 940F"},
    {54, "9440 9441 9442"},
    {55, "9443"},
    {54, "9444 9446"},
    {55, "9447"},
    {56, "944A 944B"},
    {54, "944C 944E"},
    {55, "944F"},
    {54, "9450 9452 9456"},
    {56, "945A 945B"},
    {63, "9460 9462"},
    {56, "946A 946B 947A"},
    {58, "947B"},
    {56, "9480"},
    {57, "9487"},
    {58, "9488 9489"},
    {57, "948F 9490 9498 949C 949E 949F"},
    {62, "94A0 94A1"},
    {64, "94B1 94B3"},
    {41, "94C0 94C1 94C3 94C4 94C5 94C6 94C7"},
    {44, "94C8"},
    {43, "94C9 94CB"},
    {41, "94CC"},
    {46, "9500 9501"},
    {47, "9504"},
    {46, "9505"},
    {47, "9506"},
    {46, "9507"},
    {47, "9508 9509"},
    {48, "950F"},
    {46, "9511"},
    {48, "9513"},
    {46, "9515 9517 9519"},
    {59, "9540 9541 9542 954E 954F"},
    {60, "9552 9553"},
    {61, "9555"},
    {42, "9580"},
    {45, "9581 9583"},
    {42, "9586 9587 9588 9589 958A"},
    {45, "958B"},
    {42, "958C 958D 958E"},
    {45, "958F"},
    {51, "9590"},
    {52, "9591 9593 9595"},
    {51, "9596 9597 9598 9599"},
    {52, "959B"},
    {49, "95C0"},
    {50, "95C2 95C4"},
    {49, "95C5 95C6 95C7 95C9 95CC 95CD 95CE 95CF"},
    {53, "9610 9611 9612 9613 9614"},
};

// The board name each HD row carries: the first of its code's names.
struct HdNames {
    UWORD code;
    // Nine slots fit the longest list, that of code 75, and shorter lists end in null pointers.
    // HdName takes slot 0, so the order inside a list decides what a board is called: all device
    // IDs with code 19 show "Radeon X1600/X1550".
    const char *names[9];
};
// Each code in kHdRuns has its entry here, and the first match wins if a code is ever listed
// twice. Codes 39 and 65 are absent because no run uses them; 65 belongs to smi2d.chip in
// kOtherRows.
constexpr HdNames kHdNames[] = {
    {18, {"Radeon RV505", "Radeon X1550", "Radeon X1550 64-bit"}},
    {19, {"Radeon X1600/X1550", "Radeon X1300/X1550", "Radeon X1300", "FireGL V3300", "FireGL V3350"}},
    {20, {"Radeon X1300/X1550", "Radeon X1600", "Radeon X1300", "Radeon X1550", "FireGL MV 2250", "Radeon X1550 64-bit"}},
    {21, {"Radeon X1800", "FireGL V7200", "FireGL V5300", "FireGL V7300 ", "FireGL V7350"}},
    {22, {"Radeon X1600", "Radeon X1650", "Radeon X1300/X1600 Pro", "FireGL V3400", "FireGL V5200"}},
    {23, {"Radeon X1650", "Radeon X1600"}},
    {24, {"Radeon X2300HD"}},
    {25, {"Radeon RV560", "Radeon X1650"}},
    {26, {"Radeon X1950", "Radeon X1950 GT", "Radeon RV570", "FireGL V7400"}},
    {27, {"Radeon X1950", "Radeon X1900", "Radeon R580 Stream processor"}},
    {28, {"Radeon (Mob.) X1300", "Radeon (Mob.) X1350"}},
    {29, {"Radeon M54", "Radeon (Mob.) X1400"}},
    {30, {"FireGL (Mob.) V5200", "Radeon (Mob.) X1600"}},
    {31, {"Radeon (Mob.) X1800 XT", "Radeon (Mob.) X1800", "FireGL (Mob.) V7200", "FireGL (Mob.) V7100"}},
    {32, {"Radeon (Mob.) X1350"}},
    {33, {"Radeon (Mob.) X1450", "Radeon (Mob.) X2300"}},
    {34, {"FireGL (Mob.) V5250", "Radeon (Mob.) X1700", "Radeon (Mob.) X1700 XT"}},
    {35, {"Radeon (Mob.) X1900"}},
    {36, {"Radeon (Mob.) HD 2300"}},
    {37, {"Radeon Xpress 1200", "Radeon Xpress 1200 (M)"}},
    {38, {"Radeon X1200"}},
    {40, {"Radeon HD 2900 XT", "Radeon HD 2900 Pro", "Radeon HD 2900 GT", "Radeon FireGL V8650", "Radeon FireGL V8600", "Radeon FireGL V7600"}},
    {41, {"Radeon RV610", "Radeon HD 2400 XT", "Radeon HD 2400 Pro", "Radeon HD 2400 Pro AGP", "FireGL V4000", "Radeon HD 2350"}},
    {42, {"Radeon RV630", "Radeon HD 2600 XT AGP", "Radeon HD 2600 Pro AGP", "Radeon HD 2600 XT", "Radeon HD 2600 Pro", "FireGL V5600", "FireGL V3600", "Radeon HD 2600 LE"}},
    {43, {"Radeon (Mob.) HD 2400", "Radeon E2400"}},
    {44, {"Radeon (Mob.) HD 2400 XT"}},
    {45, {"Radeon (Mob.) HD 2600", "Radeon (Mob.) HD 2600 XT", "FireGL (Mob.)"}},
    {46, {"Radeon RV670", "Radeon HD 3870", "Radeon HD 3850", "FireGL V7700", "Radeon HD 3850 AGP", "Radeon HD 3960", "FireStream 9170"}},
    {47, {"Radeon (Mob.) HD 3850", "Radeon (Mob.) HD 3850 X2", "Radeon (Mob.) HD 3870", "Radeon (Mob.) HD 3870 X2"}},
    {48, {"Radeon HD 3870 X2", "Radeon HD 3850 X2"}},
    {49, {"Radeon HD 3470", "Radeon HD 3450", "Radeon HD 3430", "Fire PRO Professional Graphics ASIC", "FireMV 2450", "FireMV 2260"}},
    {50, {"Radeon (Mob.) HD 3430 (M82)", "Radeon (Mob.) HD 3400 Series (M82)"}},
    {51, {"Radeon HD 3600", "Radeon HD 3650 AGP", "Radeon HD 3600 Series", "Radeon HD 3670"}},
    {52, {"Radeon (Mob.) HD 3650", "Radeon (Mob.) HD 3670", "FireGL (Mob.) V5700", "FireGL (Mob.)"}},
    {53, {"Radeon HD 3200 Graphics", "Radeon 3100 Graphics", "Radeon HD 3300 Graphics"}},
    {54, {"Radeon 4800", "Radeon 4870 X2", "FireGL Pro RV770", "Radeon RV770", "FireStream 9270", "FireStream 9250"}},
    {55, {"Radeon 4800", "FireGL Pro RV700", "Radeon R700"}},
    {56, {"Radeon M98"}},
    {57, {"Radeon RV730", "FirePro V7750", "FirePro V5700", "FirePro V3750"}},
    {58, {"Radeon M96"}},
    {59, {"Radeon RV710"}},
    {60, {"Radeon (Mob.) HD 4300", "Radeon (Mob.) HD 4500"}},
    {61, {"Radeon M93"}},
    {62, {"Radeon M97"}},
    {63, {"Radeon RV790"}},
    {64, {"Radeon RV740"}},
    {66, {"Radeon HD 5000M Series", "Radeon HD 6300M Series", "Radeon HD CEDAR", "FirePro (FireGL) Graphics Adapter", "FirePro 2270", "Radeon HD 5450", "Radeon HD 7350"}},
    {67, {"Radeon HD 5000M Series", "Radeon HD 5570M", "FirePro (FireGL) Graphics Adapter", "Radeon HD 5670", "Radeon HD 5570", "Radeon HD 5500 Series", "Radeon HD REDWOOD"}},
    {68, {"Radeon HD 5800M Series", "FirePro (FireGL) Graphics Adapter", "Radeon HD 5700 Series", "Radeon HD 6700 Series", "Radeon HD 6750 Series"}},
    {69, {"Radeon HD CYPRESS", "FirePro (FireGL) Graphics Adapter", "Firestream 9370", "Firestream 9350", "Radeon HD 5800 Series"}},
    {70, {"Radeon HD 5900 Series"}},
    {71, {"Radeon HD 6310", "Radeon HD 6250", "Radeon HD 6320", "Radeon HD 6290", "Radeon HD 7340", "Radeon HD 7310"}},
    {72, {"Radeon HD 6550D", "Radeon HD 6620G", "Radeon HD 6520G", "Radeon HD 6480G", "Radeon HD 6530D", "Radeon HD SUMO"}},
    {73, {"Radeon HD 6370D", "Radeon HD 6380G", "Radeon HD 6410D"}},
    {74, {"Radeon HD 6900M Series", "Radeon HD BARTS", "Radeon HD 6800 Series", "Radeon HD 6700 Series"}},
    {75, {"Radeon HD 6700M Series", "Radeon 6600M and 6700M Series", "Radeon HD 7500/7600 Series", "Radeon HD TURKS", "Radeon HD 6600A Series", "Radeon HD 6670", "Radeon HD 6570", "Radeon HD 7570", "Radeon HD 6510 Series"}},
    {76, {"Radeon HD 6400M Series", "Radeon HD 6430M", "Radeon HD CAICOS", "Radeon E6460", "Radeon HD 6400 Series", "Radeon HD 6450"}},
    {77, {"Radeon HD 6900 Series"}},
    {78, {"Radeon HD ARUBA"}},
    {79, {"Radeon HD 7900 Series"}},
    {80, {"Radeon HD 7800 Series"}},
    {81, {"Radeon HD 7700 Series"}},
};

// Carries its own vendor ID, name and chip file, where an HD row gets a fixed vendor and file and
// takes its name from the chip code.
struct OtherRow {
    UWORD vendor, device;
    const char *name, *file;
    ULONG code;
};
// The code also selects the register fix-ups in the card driver: the radeon2d.chip rows stay
// within 1 to 13, voodoo2d.chip uses 14 and smi2d.chip 65, so a new row must keep to these values
// to be treated like its neighbours. The vendor is part of the match, as Permedia 2 with code 15
// shows: it is listed under 0x3D3D and again under 0x104C with another device ID.
constexpr OtherRow kOtherRows[] = {
    {0x1002, 0x4144, "Radeon 9500 Pro", "radeon2d.chip", 8},
    {0x1002, 0x4145, "Radeon 9700 Pro", "radeon2d.chip", 8},
    {0x1002, 0x4146, "Radeon 9700 Pro", "radeon2d.chip", 8},
    {0x1002, 0x4148, "Radeon 9800", "radeon2d.chip", 10},
    {0x1002, 0x4149, "Radeon 9800", "radeon2d.chip", 10},
    {0x1002, 0x4150, "Radeon 9600 Pro", "radeon2d.chip", 9},
    {0x1002, 0x4151, "Radeon 9600 Pro", "radeon2d.chip", 9},
    {0x1002, 0x4152, "Radeon 9600", "radeon2d.chip", 9},
    {0x1002, 0x4242, "Radeon AIW 8500 DV", "radeon2d.chip", 4},
    {0x1002, 0x4964, "Radeon 9000", "radeon2d.chip", 5},
    {0x1002, 0x4965, "Radeon 9000", "radeon2d.chip", 5},
    {0x1002, 0x4966, "Radeon 9000", "radeon2d.chip", 5},
    {0x1002, 0x4967, "Radeon 9000", "radeon2d.chip", 9},
    {0x1002, 0x4C66, "Radeon M9", "radeon2d.chip", 7},
    {0x1002, 0x4E44, "Radeon 9700 Pro", "radeon2d.chip", 8},
    {0x1002, 0x4E45, "Radeon 9700 Pro", "radeon2d.chip", 8},
    {0x1002, 0x4E46, "Radeon 9600", "radeon2d.chip", 9},
    {0x1002, 0x4E48, "Radeon 9800", "radeon2d.chip", 10},
    {0x1002, 0x4E49, "Radeon 9800", "radeon2d.chip", 10},
    {0x1002, 0x4E4A, "Radeon 9800 XT", "radeon2d.chip", 9},
    {0x1002, 0x5144, "Radeon 7200", "radeon2d.chip", 2},
    {0x1002, 0x5145, "Radeon", "radeon2d.chip", 2},
    {0x1002, 0x5146, "Radeon", "radeon2d.chip", 2},
    {0x1002, 0x5147, "Radeon", "radeon2d.chip", 2},
    {0x1002, 0x5148, "Radeon 8500", "radeon2d.chip", 4},
    {0x1002, 0x5149, "Radeon 8500", "radeon2d.chip", 4},
    {0x1002, 0x514A, "Radeon 8500", "radeon2d.chip", 4},
    {0x1002, 0x514B, "Radeon 8500", "radeon2d.chip", 4},
    {0x1002, 0x514C, "Radeon 8500 LE", "radeon2d.chip", 4},
    {0x1002, 0x514D, "Radeon 9100", "radeon2d.chip", 4},
    {0x1002, 0x514E, "Radeon 8500 LE", "radeon2d.chip", 4},
    {0x1002, 0x5157, "Radeon 7500", "radeon2d.chip", 3},
    {0x1002, 0x5158, "Radeon 7500", "radeon2d.chip", 3},
    {0x1002, 0x5159, "Radeon 7000", "radeon2d.chip", 1},
    {0x1002, 0x515A, "Radeon 7000", "radeon2d.chip", 1},
    {0x1002, 0x5960, "Radeon 9250", "radeon2d.chip", 6},
    {0x1002, 0x5961, "Radeon 9200", "radeon2d.chip", 6},
    {0x1002, 0x5962, "Radeon 9200", "radeon2d.chip", 6},
    {0x1002, 0x5964, "Radeon 9200 SE", "radeon2d.chip", 6},
    {0x1002, 0x5965, "Fire MV 2200", "radeon2d.chip", 6},
    {0x1002, 0x5B60, "Radeon X300 SE", "radeon2d.chip", 13},
    {0x1002, 0x5C61, "Radeon 9200 M", "radeon2d.chip", 6},
    {0x1002, 0x5C63, "Radeon 9200 M", "radeon2d.chip", 6},
    {0x121A, 0x0003, "Voodoo Banshee", "voodoo2d.chip", 14},
    {0x121A, 0x0005, "Voodoo 3", "voodoo2d.chip", 14},
    {0x121A, 0x0009, "Voodoo 4/5", "voodoo2d.chip", 14},
    {0x3D3D, 0x0007, "Permedia 2", "permedia2d.chip", 15},
    {0x104C, 0x3D07, "Permedia 2", "permedia2d.chip", 15},
    {0x3D3D, 0x0009, "Permedia 2V", "permedia2d.chip", 16},
    {0x126F, 0x0501, "SiliconMotion 502", "smi2d.chip", 65},
};

// Returns a pointer to a string literal, which lives as long as the program, so a row can store it
// without a copy.
const char *HdName(UWORD code) {
    for (const HdNames &n : kHdNames)
        if (n.code == code) return n.names[0];
    // Serves a run whose code was added without an entry in kHdNames; none of the present runs
    // gets here.
    return "Radeon HD";
}

// Looks the apertures up by the text of the file name, not by pointer, since equal literals in
// different places need not share an address. The values are listed in the field order of
// BoardRow, so a change to that order must be repeated here.
BoardRow Row(UWORD vendor, UWORD device, const char *name, const char *file, ULONG code) {
    for (const Apertures &a : kApertures)
        if (!strcmp(a.file, file))
            return {vendor, device, name, file, code, a.memoryBar, a.memoryOffset, a.auxBar, a.auxOffset, a.registerBar,
                    a.registerOffset};
    // A file name without apertures gives a row of zeros. Its vendor and device would then look
    // like the end row, and a scan would stop there and miss the rows behind it.
    return {};
}

struct Table {
    // The whole array is zeroed before the constructor body runs. The one extra element is never
    // filled and so serves as the end row, at index 451.
    BoardRow rows[kBoardRows + 1] = {};
    Table() {
        // Runs on through both lists, so they must add up to exactly kBoardRows: 401 HD rows take
        // 0 to 400 and the 50 others take 401 to 450. One row more would overwrite the end row,
        // and one less would put a zero row inside the range that row numbers are checked against.
        // Adding a board means raising kBoardRows as well.
        ULONG n = 0;
        for (const HdRun &run : kHdRuns)
            for (const char *p = run.devices; *p;) {
                while (*p == ' ') p++;
                // Catches spaces at the end of a list, which would otherwise add a row with device
                // 0.
                if (!*p) break;
                // strtoul also moves p behind the digits it has read. With "689C 689D" the first
                // pass yields 0x689C and leaves p on the space, and the second yields 0x689D and
                // leaves p on the terminator, which ends the loop.
                const UWORD device = UWORD(strtoul(p, const_cast<char **>(&p), 16));
                rows[n++] = Row(0x1002, device, HdName(run.code), "radhd2d.chip", run.code);
            }
        for (const OtherRow &r : kOtherRows) rows[n++] = Row(r.vendor, r.device, r.name, r.file, r.code);
    }
};

} // namespace

const BoardRow *BoardTable() {
    // The constructor runs on the first call, and later calls return the same array, so callers
    // may keep pointers to rows and to the strings in them.
    static const Table table;
    return table.rows;
}

} // namespace pcicard
