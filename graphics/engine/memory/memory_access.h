#ifndef PIXELENGINE_MEMORY_ACCESS_H
#define PIXELENGINE_MEMORY_ACCESS_H
// Loads and stores of any alignment (the processor takes unaligned words), and the small
// steps the memory routines are built from.
#include <exec/types.h>
#include <cstring>

namespace pixelengine::mem {

inline ULONG Load32(const void *p) {
    ULONG v;
    memcpy(&v, p, 4);
    return v;
}
inline void Store32(void *p, ULONG v) { memcpy(p, &v, 4); }
inline UWORD Load16(const void *p) {
    UWORD v;
    memcpy(&v, p, 2);
    return v;
}
inline void Store16(void *p, UWORD v) { memcpy(p, &v, 2); }

// A cursor over a copy: source, destination and the bytes left.
struct Run {
    const UBYTE *s;
    UBYTE *d;
    ULONG n;
    template <unsigned Width> void Move() {
        memcpy(d, s, Width);
        s += Width;
        d += Width;
        n -= Width;
    }
    template <unsigned Width> void MoveBack() {
        s -= Width;
        d -= Width;
        n -= Width;
        memcpy(d, s, Width);
    }
    void Bytes() {
        while (n) Move<1>();
    }
    // One byte if the destination is odd, then one halfword to reach a multiple of 4;
    // each only while enough bytes remain.
    void AlignDestination4() {
        if ((uintptr_t(d) & 1) && n >= 1) Move<1>();
        if ((uintptr_t(d) & 2) && n >= 2) Move<2>();
    }
    void AlignDestination8() {
        AlignDestination4();
        if ((uintptr_t(d) & 4) && n >= 4) Move<4>();
    }
    void AlignSource4() {
        if ((uintptr_t(s) & 1) && n >= 1) Move<1>();
        if ((uintptr_t(s) & 2) && n >= 2) Move<2>();
    }
    void AlignSource8() {
        AlignSource4();
        if ((uintptr_t(s) & 4) && n >= 4) Move<4>();
    }
    // Whole blocks while at least Block bytes remain; each block is read before it is
    // stored. With ahead, the source block and the one that far ahead are hinted.
    template <unsigned Block> void Blocks(ULONG ahead = 0) {
        while (n >= Block) {
            if (ahead) {
                __builtin_prefetch(s);
                __builtin_prefetch(s + ahead);
            }
            UBYTE tmp[Block];
            memcpy(tmp, s, Block);
            memcpy(d, tmp, Block);
            s += Block;
            d += Block;
            n -= Block;
        }
    }
    template <unsigned Width> void WhileAtLeast() {
        while (n >= Width) Move<Width>();
    }
    // Until the destination is a multiple of Align, Width bytes at a time, while more than
    // Width - 1 remain.
    template <unsigned Width> void UntilDestinationAligned(unsigned align) {
        while ((uintptr_t(d) & (align - 1)) && n >= Width) Move<Width>();
    }
    // The tail of the 8-byte routines: 8-byte moves, then one word, one halfword, one byte.
    void Tail8() {
        WhileAtLeast<8>();
        if (n >= 4) Move<4>();
        if (n >= 2) Move<2>();
        if (n >= 1) Move<1>();
    }
};

// Big-endian values at any alignment: the pixel formats fix their byte order.
inline UWORD LoadBE16(const void *p) {
    const UBYTE *b = static_cast<const UBYTE *>(p);
    return UWORD(b[0] << 8 | b[1]);
}
inline ULONG LoadBE32(const void *p) {
    ULONG v = Load32(p);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}
inline void StoreBE16(void *p, ULONG v) {
    UWORD w = UWORD(v);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    w = __builtin_bswap16(w);
#endif
    Store16(p, w);
}
inline void StoreBE32(void *p, ULONG v) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    Store32(p, v);
}
// A 3-byte pixel from bits 23-0 (bits 23-16 first), every access aligned to its size: a
// half and a byte at an even address, a byte and a half at an odd one.
inline void Store24(UBYTE *p, ULONG v) {
    if (uintptr_t(p) & 1) {
        p[0] = UBYTE(v >> 16);
        StoreBE16(p + 1, v);
    } else {
        StoreBE16(p, v >> 8);
        p[2] = UBYTE(v);
    }
}
inline ULONG Load24(const UBYTE *p) { return ULONG(p[0]) << 16 | ULONG(p[1]) << 8 | p[2]; }
inline constexpr UWORD Swap16(ULONG v) { return UWORD((v & 0xFF) << 8 | ((v >> 8) & 0xFF)); }

inline ULONG ByteWord(ULONG value) { return (value & 0xFF) * 0x01010101u; }

} // namespace pixelengine::mem

#endif
