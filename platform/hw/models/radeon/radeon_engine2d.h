#ifndef TAVRO_HW_RADEON_ENGINE2D_H
#define TAVRO_HW_RADEON_ENGINE2D_H
// The 2D engine. It follows the registers written directly or through the queue; when
// execution is on, a write of the destination size runs the rectangle operation into
// video memory (fills with any brush, blits from memory, any raster operation, the write
// mask, the destination and source clips and both directions), mono host data (through
// the host-data register or the host-data blit packet) is expanded in two colours or with
// a transparent background, and a write of the line end draws the line.
//
// Brushes (data type bits 8-11) sit in the brush data registers from 0x1480 on, aligned to
// the destination's pixel (0, 0): mono 8 x 8 (0: foreground and background, 1: background
// left alone; row r in byte r mod 4 of word r / 4, low byte first, the most significant
// bit leftmost), 8 x 1 (2, 3: the first byte for every row), 1 x 8 (4, 5: bit y of the
// first byte, from bit 7 down), 32 x 1 (6, 7), colour 8 x 8 (10: pixel y * 8 + x, as many
// to a word as fit, the lowest bits first), none (13) and solid (15, the foreground).
// The 32 x 1 brush gives pixel i bit 31 - (i mod 32); the first R100 and RV100 parts
// (device IDs 0x5144-0x5147, 0x5159, 0x515A) read it the other way, bit i mod 32.
//
// Lines run from the start point to the end point, which is left out, in the usual
// integer stepping: along the longer axis (x on a tie), the error starting at
// 2 * minor - major, a minor step whenever the error is not negative. The brush's pixel
// index counts from the start point; a line with the same start and end draws nothing.
//
// Pixels sit in video memory as the processor reads them through an aperture whose byte
// swapping matches the pixel size: in the processor's (big-endian) order. Mono host data
// is read a byte at a time in memory order (the low byte of each word first), the most
// significant bit of a byte leftmost, rows one after the other without padding.
#include <exec/types.h>
#include <vector>

namespace tavro::hw {

class EngineHost {
public:
    virtual ~EngineHost() = default;
    virtual ULONG EngineRegister(ULONG reg) const = 0;
    // Video memory at a chip address for length bytes, or NULL outside the memory.
    virtual UBYTE *EngineMemory(ULONG chipAddress, ULONG length) = 0;
    virtual void EngineNote(const char *text) = 0;
    // The first parts' order of the 32 x 1 brush: bit i for pixel i.
    virtual bool BrushLowBitFirst() const = 0;
};

struct EngineLine {
    ULONG start = 0, end = 0;       // y << 16 | x
    ULONG clipTopLeft = 0, clipBottomRight = 0;
    ULONG brush = 0, foreground = 0, background = 0;
    ULONG mix = 0, datatype = 0, direction = 0, writeMask = 0;
    ULONG pitchOffset = 0;
};

class Engine2D {
public:
    explicit Engine2D(EngineHost &host) : host_(host) {}
    bool execute = false;
    bool record = true; // keep the lines drawn for Lines()
    // After the register file took a write of an engine register.
    void Written(ULONG reg, ULONG value);
    // The data words of a host-data blit packet.
    void HostDataPacket(const std::vector<ULONG> &data);
    const std::vector<EngineLine> &Lines() const { return lines_; }
    ULONG Operations() const { return operations_; }
    void Reset();

private:
    struct Surface {
        ULONG address = 0, pitch = 0;
    };
    struct Point {
        LONG x = 0, y = 0;
    };
    static Surface SurfaceOf(ULONG pitchOffset);
    unsigned PixelBytes() const;
    void Rectangle(ULONG widthHeight);
    // One pixel row of a rectangle, pixel by pixel: the rule every faster row keeps to.
    void RowByPixels(ULONG row, ULONG width, const Surface &to, const Surface &from, unsigned bytes, bool readsSource,
                     LONG dx, LONG dy, bool &outside);
    void Expand(Point at, ULONG width, ULONG height, const std::vector<ULONG> &bits, ULONG fg, ULONG bg);
    bool Clipped(LONG x, LONG y) const;
    bool SourceClipped(LONG x, LONG y) const;
    // The brush's colour at a destination pixel (x, y), the 32 x 1 brush's taken at a
    // line's pixel index when one is given: false where it leaves the pixel.
    bool BrushColour(LONG x, LONG y, unsigned bytes, ULONG &colour, LONG lineIndex = -1) const;
    void Line(ULONG startYx, ULONG endYx);
    UBYTE *Pixel(const Surface &s, LONG x, LONG y, unsigned bytes);
    ULONG Mix(ULONG p, ULONG s, ULONG d) const;

    EngineHost &host_;
    Point src_, dst_;
    std::vector<EngineLine> lines_;
    ULONG operations_ = 0;
    // Host data through the register: the rectangle waiting for its words.
    bool hostPending_ = false;
    Point hostAt_;
    ULONG hostWidth_ = 0, hostHeight_ = 0;
    std::vector<ULONG> hostWords_;
    // Row buffers of the whole-row path, kept between operations: the brush's bytes and
    // the write mask's for each of the brush's eight rows, a row of the source.
    std::vector<UBYTE> patternRows_[8], maskRows_[8], sourceRow_;
};

// One raster operation on 32-bit words: bit i of rop is the result for pattern, source
// and destination bits (i >> 2, i >> 1, i) & 1.
ULONG RasterOp(UBYTE rop, ULONG pattern, ULONG source, ULONG destination);

// Rows that repeat a pattern of bytes, stored a word at a time in one pass: prepared once
// for the pattern, the pattern's byte at which every row starts and how far past a word
// boundary rows start, then each row is stored without a call, which under emulation costs
// as much as a row's stores.
class PeriodFill {
public:
    // The pattern: length bytes (a multiple of 4, 4 to 128), a row starting at its byte phase.
    PeriodFill(const UBYTE *period, unsigned length, unsigned phase, unsigned misalign);
    // One pixel's bytes (1 to 4) over and over.
    static PeriodFill Pixel(const UBYTE *pixel, unsigned bytes, unsigned misalign);
    unsigned Misalign() const { return misalign_; }
    // n bytes from p on; p lies the prepared distance past a word boundary.
    void Row(UBYTE *p, ULONG n) const {
        const ULONG lead = n < lead_ ? n : lead_;
        for (ULONG i = 0; i < lead; i++) p[i] = leadBytes_[i];
        p += lead, n -= lead;
        auto *q = reinterpret_cast<ULONG *>(p);
        ULONG whole = n / 4;
        // Eight words a turn: under emulation each turn of a loop costs about as much as its
        // stores.
        if (8 % repeat_ == 0) {
            const ULONG *w = words_;
            const ULONG w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3], w4 = w[4], w5 = w[5], w6 = w[6], w7 = w[7];
            for (; whole >= 8; whole -= 8, q += 8) {
                q[0] = w0, q[1] = w1, q[2] = w2, q[3] = w3;
                q[4] = w4, q[5] = w5, q[6] = w6, q[7] = w7;
            }
        } else {
            for (; whole >= count_; whole -= count_, q += count_)
                for (unsigned i = 0; i < count_; i++) q[i] = words_[i];
        }
        // The turns ended on a period boundary.
        for (unsigned i = 0; whole; whole--, i++) *q++ = words_[i];
        const UBYTE *tail = rotated_ + 4 * ((n / 4) % count_);
        p = reinterpret_cast<UBYTE *>(q);
        for (ULONG i = 0, last = n & 3; i < last; i++) p[i] = tail[i];
    }

    PeriodFill() = default; // zero bytes

private:
    // The pattern from the first word boundary on (a row's last bytes start at one of its
    // words), its words (the first eight repeated where it repeats within eight), the
    // bytes before the boundary.
    UBYTE rotated_[128] = {};
    ULONG words_[32] = {};
    unsigned count_ = 1, repeat_ = 1, lead_ = 0, misalign_ = 0;
    UBYTE leadBytes_[3] = {};
};

} // namespace tavro::hw

#endif
