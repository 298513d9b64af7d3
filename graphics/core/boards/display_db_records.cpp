// The three query records a board mode carries in the platform's display database: its
// properties, its dimensions and its monitor. Each is built on the stack and added, or,
// in update mode, read first, refreshed and written back.
#include "../frame/vidcore_private.h"
#include <graphics/displayinfo.h>
#include <graphics/gfxbase.h>
#include <cstring>
#include <algorithm>

namespace vidcore {
namespace {

// Bits per colour component. kGunBits is indexed directly by pixel format, so its row order must
// follow the format numbers.
struct GunBits {
    UBYTE red, green, blue;
};
// Formats 16 to 21 (YUV and alpha) report eight bits a component.
constexpr GunBits kGunBits[PIXFMT_COUNT] = {
    {8, 8, 8}, {8, 8, 8}, {8, 8, 8}, {8, 8, 8}, {5, 6, 5}, {5, 5, 5}, {8, 8, 8}, {8, 8, 8},
    {8, 8, 8}, {8, 8, 8}, {5, 6, 5}, {5, 5, 5}, {5, 6, 5}, {5, 5, 5}, {0, 0, 0}, {0, 0, 1},
    {8, 8, 8}, {8, 8, 8}, {8, 8, 8}, {8, 8, 8}, {8, 8, 8}, {8, 8, 8},
};

// Any nonzero update writes over the stored record; zero adds a new one.
template <typename R> void Put(DisplayInfoHandle handle, ULONG id, R &record, ULONG tag, ULONG update) {
    if (update) IGraphics->SetDisplayData(handle, &record, sizeof record, tag, id);
    else IGraphics->AddDisplayData(handle, &record, sizeof record, tag, id);
}
// Clearing comes first so that a read that fails or returns less than the whole record leaves
// zeros instead of stack contents. In update mode, fields the caller doesn't assign go back as
// they were read.
template <typename R> void Start(DisplayInfoHandle handle, ULONG id, R &record, ULONG tag, ULONG update) {
    memset(&record, 0, sizeof record);
    if (update) IGraphics->GetDisplayData(handle, &record, sizeof record, tag, id);
}
// Written for new records only, since an update gets its header back from the database through
// Start.
void Header(QueryHeader &h, ULONG tag, ULONG id, ULONG length) {
    h = {tag, id, TAG_SKIP, length};
}

} // namespace

void WriteDisplayProperties(DisplayInfoHandle handle, ULONG id, ULONG format, BoardContext *board,
                            const ModeTiming *timing, ULONG flags, UWORD notAvailable, UWORD resX, UWORD resY,
                            ULONG update) {
    // Format indexes kGunBits and is a shift count below, so a number past the last format leaves
    // the database untouched.
    if (format > kLastPixelFormat) return;
    DisplayInfo di;
    Start(handle, id, di, DTAG_DISP, update);
    if (!update) Header(di.Header, DTAG_DISP, id, 4);
    const bool interlaced = timing->flags & MTF_INTERLACED, doublescan = timing->flags & MTF_DOUBLESCAN;
    di.NotAvailable = notAvailable;
    di.PropertyFlags = flags | (interlaced ? DIPF_IS_LACE : 0) | (doublescan ? DIPF_IS_SCANDBL : 0);
    // DropAccelerator clears CompositeHook, and InitBoard calls it before BuildBoardModes, so
    // modes built after that go without this bit. PropertyFlags is assigned afresh above, so an
    // update can also take the bit away.
    if (board->CompositeHook && format > PIXFMT_CLUT8 && format != PIXFMT_ALPHA8) di.PropertyFlags |= 0x00400000;
    di.Resolution = {WORD(resX), WORD(resY)};
    // Nanoseconds per pixel, rounded down: a 25000000 Hz clock gives 40. A zero clock gives 0
    // instead of a division by zero.
    di.PixelSpeed = timing->pixelClock ? UWORD(1000000000UL / timing->pixelClock) : 0;
    di.NumStdSprites = 0;
    GunBits guns = kGunBits[format];
    // Palette entries pass through the DAC, so the board's own DAC width replaces the table's 8.
    if (format == PIXFMT_CLUT8) guns.red = guns.green = guns.blue = UBYTE(board->DacBits);
    di.PaletteRange = UWORD(std::min<ULONG>(ULONG(guns.red) * guns.green * guns.blue, 0x8000));
    const int big = (board->BoardFlags & BOARDF_BIGSPRITE) ? 1 : 0;
    LONG spriteY = LONG(resY) << big;
    // A hardware pointer keeps its size on the tube as the lines double or halve.
    if (!(board->SoftSpriteFormats & (1U << format))) {
        // With resY 22 and a big sprite, spriteY starts at 44; interlace makes it 88 and
        // doublescan brings it back to 44.
        if (interlaced && (board->BoardFlags & BOARDF_SPRITE_DOUBLE_INTERLACE)) spriteY *= 2;
        if (doublescan && (board->BoardFlags & BOARDF_SPRITE_HALF_DOUBLESCAN)) spriteY /= 2;
    }
    di.SpriteResolution = {WORD(LONG(resX) << big), WORD(spriteY)};
    di.RedBits = guns.red;
    di.GreenBits = guns.green;
    di.BlueBits = guns.blue;
    di.pad2[4] = UBYTE(board->BoardNumber);
    Put(handle, id, di, DTAG_DISP, update);
}

// A new record takes its rectangles from width and height, an update from extentX and extentY; the
// other pair is ignored.
void WriteDimensions(DisplayInfoHandle handle, ULONG id, UWORD maxDepth, UWORD maxRasterWidth, UWORD width,
                     UWORD height, UWORD extentX, UWORD extentY, ULONG update) {
    DimensionInfo dims;
    Start(handle, id, dims, DTAG_DIMS, update);
    if (!update) {
        Header(dims.Header, DTAG_DIMS, id, 8);
        reinterpret_cast<UBYTE *>(&dims)[78] = 2;
    }
    dims.MaxDepth = std::min<UWORD>(maxDepth, 24);
    dims.MinRasterWidth = 16;
    dims.MinRasterHeight = 1;
    dims.MaxRasterWidth = maxRasterWidth;
    dims.MaxRasterHeight = 4096;
    // Rectangle corners are inclusive, so 640 by 480 becomes 0,0 to 639,479, the same for all five
    // rectangles.
    const WORD w = WORD(update ? extentX : width), h = WORD(update ? extentY : height);
    const Rectangle whole = {0, 0, WORD(w - 1), WORD(h - 1)};
    dims.Nominal = dims.MaxOScan = dims.VideoOScan = dims.TxtOScan = dims.StdOScan = whole;
    Put(handle, id, dims, DTAG_DIMS, update);
}

void WriteMonitorInfo(DisplayInfoHandle handle, ULONG id, BoardContext *, const ModeTiming *timing,
                      MonitorSpec *monitor, UWORD width, UWORD height, UWORD resX, UWORD resY, ULONG update) {
    MonitorInfo mi;
    Start(handle, id, mi, DTAG_MNTR, update);
    if (!update) Header(mi.Header, DTAG_MNTR, id, 9);
    // An update value of 1 keeps the stored monitor and view position; any other nonzero value
    // resets them yet still writes over the existing record.
    if (update != 1) {
        mi.Mspc = monitor;
        mi.ViewPosition = {0, 0};
        mi.ViewPositionRange = {0, 0, 0, 0};
        mi.DefaultViewPosition = {0, 0};
    }
    mi.ViewResolution = {WORD(resX), WORD(resY)};
    // A vTotal of 525 gives 1050 rows doublescanned and 262 interlaced; with both flags it stays
    // 525.
    ULONG rows = timing->vTotal;
    if (timing->flags & MTF_DOUBLESCAN) rows *= 2;
    if (timing->flags & MTF_INTERLACED) rows /= 2;
    mi.TotalRows = UWORD(rows);
    const ULONG quarterClock = timing->pixelClock / 4;
    // For hTotal 800 at 25000000 Hz, 800 * 893881 / 6250000 gives 114. The product needs 64 bits
    // once hTotal passes 4804, and a clock below 4 Hz yields 0.
    mi.TotalColorClocks = quarterClock ? UWORD(UQUAD(timing->hTotal) * 893881 / quarterClock) : 0;
    mi.MinRow = 0;
    mi.Compatibility = MCOMPAT_NOBODY;
    mi.DisplayLimits = mi.ScrollLimits = {0, 0, LONG(width) - 1, LONG(height) - 1};
    mi.MouseTicks = {WORD(resX), WORD(resY)};
    mi.PreferredModeID = id;
    mi.reserved[0] = mi.reserved[1] = 0;
    Put(handle, id, mi, DTAG_MNTR, update);
}

} // namespace vidcore
