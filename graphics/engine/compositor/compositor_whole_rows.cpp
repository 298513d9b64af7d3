// Whole-row kernels onto ARGB32 from a row of working pixels (an ARGB32 row is one as it
// lies in memory). A pixel is worked on as two words of two lanes each: red and blue under
// 0x00FF00FF, alpha and green under 0xFF00FF00, so that one multiply scales two channels.
// The alpha steps come from tables (two loads, whatever the rule: own alpha, constant,
// scaled, with or without the opaque exception), and every operator is one sum of the two
// pixels scaled by factors from a table.
#include "compositor_whole_rows.h"
#include <array>

namespace pixelengine::compositor {

namespace {

constexpr ULONG kRedBlue = 0x00FF00FF, kAlphaGreen = 0xFF00FF00;

// The factor a premultiplied pixel is scaled by in an operator's sum.
enum class Factor : UBYTE { Zero, One, SourceAlpha, InverseSourceAlpha, DestinationAlpha, InverseDestinationAlpha };

struct OperatorFactors {
    Factor source, destination;
    // Only a sum of whole pixels can pass 255. Every other sum has at most the weight of
    // one full channel: the colours of a premultiplied pixel are no larger than its alpha
    // (c * a >> 8 <= a), so s * da + d * (255 - sa), s + d * (255 - sa) and the like
    // stay below 255 after the products' rounding down.
    bool saturate;
};

constexpr OperatorFactors kOperators[13] = {
    {Factor::Zero, Factor::Zero, false},
    {Factor::One, Factor::Zero, false},                                          // source
    {Factor::Zero, Factor::One, false},                                          // destination
    {Factor::One, Factor::InverseSourceAlpha, false},                            // over
    {Factor::InverseDestinationAlpha, Factor::One, false},                       // over, reversed
    {Factor::DestinationAlpha, Factor::Zero, false},                             // in
    {Factor::Zero, Factor::SourceAlpha, false},                                  // in, reversed
    {Factor::InverseDestinationAlpha, Factor::Zero, false},                      // out
    {Factor::Zero, Factor::InverseSourceAlpha, false},                           // out, reversed
    {Factor::DestinationAlpha, Factor::InverseSourceAlpha, false},               // atop
    {Factor::InverseDestinationAlpha, Factor::SourceAlpha, false},               // atop, reversed
    {Factor::InverseDestinationAlpha, Factor::InverseSourceAlpha, false},        // xor
    {Factor::One, Factor::One, true},                                            // plus
};

constexpr bool Reads(Factor f) { return f != Factor::Zero; }

// A pixel after its alpha step, as its two lane words: red and blue in place, alpha and
// green in place (High) or a byte lower, ready to be multiplied (0x00AA00GG).
struct Lanes {
    ULONG redBlue, alphaGreen, alpha;
};

// A table's two halves through pointers of their own (each lookup one indexed load).
struct StepTables {
    const UWORD *alpha, *factor;
};

// bits | value << Shift for a value of one byte and bits clear in that byte, in one
// instruction where the processor has an insert.
template <unsigned Shift> [[gnu::always_inline]] inline ULONG InsertByte(ULONG bits, ULONG value) {
#if defined(__powerpc__)
    constexpr unsigned first = 24 - Shift, last = 31 - Shift;
    asm("rlwimi %0,%1,%2,%3,%4" : "+r"(bits) : "r"(value), "i"(Shift), "i"(first), "i"(last));
    return bits;
#else
    return bits | value << Shift;
#endif
}

template <bool High> [[gnu::always_inline]] inline Lanes Step(ULONG p, StepTables t) {
    const ULONG own = p >> 24;
    const ULONG alpha = t.alpha[own], factor = t.factor[own];
    const ULONG green = (p & 0xFF00) * factor;
    const ULONG alphaGreen =
        High ? InsertByte<24>((green >> 8) & 0xFF00, alpha) : InsertByte<16>((green >> 16) & 0xFF, alpha);
    return {(((p & kRedBlue) * factor) >> 8) & kRedBlue, alphaGreen, alpha};
}

[[gnu::always_inline]] inline ULONG FactorValue(Factor f, ULONG sa, ULONG da) {
    switch (f) {
    case Factor::SourceAlpha: return sa;
    case Factor::InverseSourceAlpha: return 255 - sa;
    case Factor::DestinationAlpha: return da;
    case Factor::InverseDestinationAlpha: return 255 - da;
    default: return 0;
    }
}

// x * f >> 8 on both lanes of a word; the alpha-green result comes back in place
// (0xAA00GG00) from the lower form, or as it is for a factor of 1. highMask is 0xFF00FF00,
// held in a register.
template <Factor F> [[gnu::always_inline]] inline ULONG ScaleRedBlue(ULONG x, ULONG f) {
    if constexpr (F == Factor::Zero) return 0;
    else if constexpr (F == Factor::One) return x;
    else return ((x * f) >> 8) & kRedBlue;
}
template <Factor F> [[gnu::always_inline]] inline ULONG ScaleAlphaGreen(ULONG x, ULONG f, ULONG highMask) {
    if constexpr (F == Factor::Zero) return 0;
    else if constexpr (F == Factor::One) return x;
    else return (x * f) & highMask;
}

// A lane that carried past 255 becomes 255; carry is the bit above each lane.
[[gnu::always_inline]] inline ULONG SaturateRedBlue(ULONG sum) {
    const ULONG carry = (sum >> 8) & 0x00010001;
    return (sum | (carry * 0xFF)) & kRedBlue;
}
// The alpha-green sum is taken a byte lower so that alpha's carry is kept.
[[gnu::always_inline]] inline ULONG SaturateAlphaGreen(ULONG high, ULONG low) {
    return SaturateRedBlue((high >> 8) + (low >> 8)) << 8;
}

template <ULONG Op, bool KeepAlpha>
void WholeRow(ULONG count, ULONG *destination, const ULONG *source, const AlphaTable *sourceStep,
              const AlphaTable *destinationStep) {
    constexpr OperatorFactors o = kOperators[Op];
    constexpr bool readSource = Reads(o.source) || o.destination == Factor::SourceAlpha ||
                                o.destination == Factor::InverseSourceAlpha;
    constexpr bool readDestination = Reads(o.destination) || o.source == Factor::DestinationAlpha ||
                                     o.source == Factor::InverseDestinationAlpha || KeepAlpha;
    StepTables st{sourceStep->alpha, sourceStep->factor}, dt{destinationStep->alpha, destinationStep->factor};
    ULONG highMask = kAlphaGreen;
    // Kept in registers: one load and one and each, not an address sum or two masks.
    asm("" : "+r"(st.factor), "+r"(dt.factor), "+r"(highMask));
#pragma GCC unroll 2
    for (ULONG i = 0; i < count; i++) {
        const ULONG sp = readSource ? source[i] : 0, dp = readDestination ? destination[i] : 0;
        const Lanes s = readSource ? Step<o.source == Factor::One>(sp, st) : Lanes{0, 0, 0};
        const Lanes d = readDestination ? Step<o.destination == Factor::One>(dp, dt) : Lanes{0, 0, 0};
        const ULONG fs = FactorValue(o.source, s.alpha, d.alpha), fd = FactorValue(o.destination, s.alpha, d.alpha);
        const ULONG sRb = ScaleRedBlue<o.source>(s.redBlue, fs), dRb = ScaleRedBlue<o.destination>(d.redBlue, fd);
        const ULONG sAg = ScaleAlphaGreen<o.source>(s.alphaGreen, fs, highMask);
        const ULONG dAg = ScaleAlphaGreen<o.destination>(d.alphaGreen, fd, highMask);
        ULONG out;
        if constexpr (o.saturate) out = SaturateRedBlue(sRb + dRb) | SaturateAlphaGreen(sAg, dAg);
        else out = sRb + dRb + sAg + dAg;
        if constexpr (KeepAlpha) out = (out & 0x00FFFFFF) | (dp & 0xFF000000);
        destination[i] = out;
    }
}

template <bool KeepAlpha, size_t... I> constexpr auto MakeKernels(std::index_sequence<I...>) {
    return std::array<WholeRowKernel, sizeof...(I)>{WholeRow<I + 1, KeepAlpha>...};
}
constexpr auto kKernels = MakeKernels<false>(std::make_index_sequence<12>{});
constexpr auto kKeepAlphaKernels = MakeKernels<true>(std::make_index_sequence<12>{});

} // namespace

void FillAlphaTable(AlphaTable *table, AlphaKernel kernel, ULONG alpha, ULONG *scratch) {
    // Colour 255 comes back as 255 * f >> 8, which is f - 1 for f of 1..256 and 0 for 0.
    // A factor of 1 and one of 0 clear every colour alike, so 0 stands for both.
    for (ULONG a = 0; a < 256; a++) scratch[a] = a << 24 | 0x0000FF;
    kernel(256, scratch, alpha);
    for (ULONG a = 0; a < 256; a++) {
        const ULONG blue = scratch[a] & 0xFF;
        table->alpha[a] = UWORD(scratch[a] >> 24);
        table->factor[a] = UWORD(blue ? blue + 1 : 0);
    }
}

WholeRowKernel PickWholeRowKernel(ULONG op, bool keepAlpha) {
    if (op < 1 || op > 12) return nullptr;
    return (keepAlpha ? kKeepAlphaKernels : kKernels)[op - 1];
}

} // namespace pixelengine::compositor
