#ifndef TAVRO_HW_RADEON_ENGINE2D_H
#define TAVRO_HW_RADEON_ENGINE2D_H
// The 2D engine. It follows the registers written directly or through the queue; when
// execution is on, a write of the destination size runs the rectangle operation into
// video memory (fills with the solid brush, blits from memory, any raster operation, the
// write mask, the clip rectangle and both directions), and mono host data (through the
// host-data register or the host-data blit packet) is expanded in two colours or with a
// transparent background. Lines are recorded, not drawn.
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
    void Expand(Point at, ULONG width, ULONG height, const std::vector<ULONG> &bits, ULONG fg, ULONG bg);
    bool Clipped(LONG x, LONG y) const;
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
};

// One raster operation on 32-bit words: bit i of rop is the result for pattern, source
// and destination bits (i >> 2, i >> 1, i) & 1.
ULONG RasterOp(UBYTE rop, ULONG pattern, ULONG source, ULONG destination);

} // namespace tavro::hw

#endif
