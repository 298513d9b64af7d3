// Debug aids: a block's value words compared with the registers the chip holds, each
// difference printed to the debug output. Nothing calls them in normal running.
#include "cp_private.h"
#include <proto/exec.h>
#include <cctype>

namespace radeon2d::cp {
namespace {

// Compares the value words of a state block with the registers they stand for, one table row at a
// time, and prints the rows that differ. A row pairs a printable name with a word index; the
// register address is not stored but worked out by walking the packet headers in the block itself,
// so those headers must be in place before a check. Two thin entry points choose the table and the
// word where the stream begins. Nothing is written to the chip or the block.
struct Field {
    const char *name;
    UWORD word;
};

// Word numbers follow the block layout, and the gaps between runs are packet headers. Row order
// only sets the order of printing. A word without a row is not compared, such as 59 or the blend
// stages from 95 on.
constexpr Field kR200Fields[] = {
    {"ppMisc", 6}, {"ppFogColor", 7}, {"reSolidColor", 8}, {"rb3dBlendCntl", 9}, {"rb3dZStencilCntl", 11},
    {"rb3dCntl", 13}, {"rb3dColorOffset", 14}, {"reWidthHeight", 15}, {"rb3dColorPitch", 16}, {"seCntl", 17},
    {"reCntl", 18}, {"rb3dPlaneMask", 20}, {"seVtxFmt0", 22}, {"seVtxFmt1", 23}, {"reTopLeft", 25},
    {"ppTxFilter0", 27}, {"ppTxFormat0", 28}, {"ppTxFormatX0", 29}, {"ppTxFilter1", 31}, {"ppTxFormat1", 32},
    {"ppTxFormatX1", 33}, {"ppCntl", 35}, {"ppTxOffset0", 37}, {"ppTxOffset1", 39}, {"ppTexSize0", 41},
    {"ppTexPitch0", 42}, {"ppTexSize1", 44}, {"ppTexPitch1", 45}, {"seVteCntl", 47}, {"rb3dABlendCntl", 49},
    {"rb3dDepthOffset", 51}, {"rb3dDepthPitch", 52}, {"reMisc", 54}, {"reLinePattern", 56},
    {"rb3dStencilRefMask", 58}, {"seLineWidth", 61}, {"ppTxFilter2", 90}, {"ppTxFormat2", 91},
    {"ppTxFormatX2", 92}, {"ppTxFilter3", 63}, {"ppTxFormat3", 64}, {"ppTxFormatX3", 65}, {"ppTxFilter4", 67},
    {"ppTxFormat4", 68}, {"ppTxFormatX4", 69}, {"ppTxFilter5", 71}, {"ppTxFormat5", 72}, {"ppTxFormatX5", 73},
    {"ppChromaColor", 75}, {"ppTxOffset2", 94}, {"ppTxOffset3", 77}, {"ppTxOffset4", 79}, {"ppTxOffset5", 81},
    {"ppTFactor0", 83}, {"ppTFactor1", 84}, {"ppTFactor2", 85}, {"ppTFactor3", 86}, {"ppTFactor4", 87},
    {"ppTFactor5", 88},
};
constexpr Field kR100Fields[] = {
    {"reSolidColor", 5}, {"rb3dBlendCntl", 6}, {"rb3dStencilRefMask", 8}, {"rb3dRopCntl", 9}, {"ppCntl", 11},
    {"rb3dCntl", 12}, {"rb3dColorOffset", 13}, {"reWidthHeight", 14}, {"rb3dColorPitch", 15}, {"seCntl", 16},
    {"seCoordFmt", 17}, {"ppTxFilter0", 19}, {"ppTxFormat0", 20}, {"ppTxOffset0", 21}, {"ppTxCBlend0", 22},
    {"ppTxABlend0", 23}, {"ppTxFilter1", 26}, {"ppTxFormat1", 27}, {"ppTxOffset1", 28}, {"ppTxCBlend1", 29},
    {"ppTxABlend1", 30}, {"rb3dPlaneMask", 33}, {"reTopLeft", 35}, {"ppTexSize0", 37}, {"ppTexPitch0", 38},
    {"ppTexSize1", 40}, {"ppTexPitch1", 41}, {"ppTxFilter2", 43}, {"ppTxFormat2", 44}, {"ppTxOffset2", 45},
    {"ppTxCBlend2", 46}, {"ppTxABlend2", 47}, {"ppMisc", 50}, {"rb3dDepthOffset", 52}, {"rb3dDepthPitch", 53},
    {"rb3dZStencilCntl", 54}, {"ppFogColor", 56}, {"seLineWidth", 58}, {"ppChromaColor", 60},
};
// A row lost or added by accident stops the build; change the count together with the table.
static_assert(sizeof kR200Fields / sizeof *kR200Fields == 59);
static_assert(sizeof kR100Fields / sizeof *kR100Fields == 39);

// The register of a value word: its packet's first register plus its place in the packet.
ULONG RegisterOf(const RadeonStateBlock *s, ULONG stream, ULONG word) {
    // Each step skips one header and its values, at least two words, so the walk ends even on a
    // zeroed block. With a header at word 5 announcing four values, word 8 is the third, (8 - 5 -
    // 1) * 4 = 8 bytes above the packet's first register. A word that is itself a header yields 0.
    for (ULONG at = stream; at < word;) {
        const ULONG header = s[at], values = ((header >> 16) & 0x3FFF) + 1;
        if (word <= at + values) return (header & 0x1FFF) * 4 + (word - at - 1) * 4;
        at += values + 1;
    }
    return 0;
}

// "ppTxFormatX0" becomes prefix + "PP_TX_FORMAT_X_0".
void RegisterName(char *out, size_t size, const char *prefix, const char *field) {
    size_t n = 0;
    for (const char *p = prefix; *p && n + 1 < size; p++) out[n++] = *p;
    // One pass can add an underscore and a letter, so two places plus the final zero must be free;
    // a name too long is cut short.
    for (const char *p = field; *p && n + 2 < size; p++) {
        // Words start at capitals; a unit number at the end is a word of its own.
        if (p != field && (isupper(UBYTE(*p)) || (isdigit(UBYTE(*p)) && !p[1] && !isdigit(UBYTE(p[-1])))))
            out[n++] = '_';
        out[n++] = char(toupper(UBYTE(*p)));
    }
    out[n] = 0;
}

template <size_t N>
void Verify(RadeonCPBoard *b, const RadeonStateBlock *s, const Field (&fields)[N], ULONG stream, bool r200) {
    for (const Field &f : fields) {
        const ULONG reg = RegisterOf(s, stream, f.word);
        // The chip is read as it stands: no lock is taken and no idle wait is made here, so both
        // are up to the caller.
        const ULONG value = Reg(b, reg);
        if (value == s[f.word]) continue;
        char name[48];
        RegisterName(name, sizeof name, r200 ? "mm" : "RADEON_", f.name);
        if (r200) {
            IExec->DebugPrintF("Mismatch for register %s\n", name);
            IExec->DebugPrintF("  %s = %p, %s = %p\n", f.name, s[f.word], name, value);
        } else {
            IExec->DebugPrintF("Register Error: %s = %p, %s = %p\n", f.name, s[f.word], name, value);
        }
    }
}

} // namespace

// The stream starts at word 5 here and at word 4 in R100 blocks, which have no blend stage count
// in their header. A block passed to the wrong function would be walked from the wrong word.
void VerifyStateR200(RadeonCPBoard *b, RadeonStateBlock *s) { Verify(b, s, kR200Fields, 5, true); }
void VerifyStateR100(RadeonCPBoard *b, RadeonStateBlock *s) { Verify(b, s, kR100Fields, 4, false); }

} // namespace radeon2d::cp
