// A debugging aid: the register shadow of a context beside what the chip holds, one line
// per register. Nothing in the driver calls it; a developer calls it from a debugger or a
// test build when the chip and the shadow seem to disagree.
#include "r100_verify.h"
#include <proto/exec.h>
#include <tavro/hw.h>

namespace r100 {
namespace {

// One row ties a word of the state block, by index, to the chip register it shadows, by byte
// offset into the aperture. The two strings are only labels for the output line.
struct Shadowed {
    const char *word;
    UWORD index;
    const char *reg;
    UWORD offset;
};

// The order of the rows sets the order of the printed lines and nothing else, since each row
// carries its own index and offset. That is why 0x26C0 can stand between 0x1D84 and 0x1D04. An
// index paired with the wrong offset would still compile and would show up as a false difference.
constexpr Shadowed kShadowed[] = {
    {"reSolidColor", R100_RE_SOLID_COLOR, "RADEON_RE_SOLID_COLOR", 0x1C1C},
    {"rb3dBlendCntl", R100_RB3D_BLENDCNTL, "RADEON_RB3D_BLENDCNTL", 0x1C20},
    {"rb3dZStencilCntl", R100_RB3D_ZSTENCILCNTL, "RADEON_RB3D_ZSTENCILCNTL", 0x1C2C},
    {"ppCntl", R100_PP_CNTL, "RADEON_PP_CNTL", 0x1C38},
    {"rb3dCntl", R100_RB3D_CNTL, "RADEON_RB3D_CNTL", 0x1C3C},
    {"rb3dColorOffset", R100_RB3D_COLOROFFSET, "RADEON_RB3D_COLOROFFSET", 0x1C40},
    {"reWidthHeight", R100_RE_WIDTH_HEIGHT, "RADEON_RE_WIDTH_HEIGHT", 0x1C44},
    {"rb3dColorPitch", R100_RB3D_COLORPITCH, "RADEON_RB3D_COLORPITCH", 0x1C48},
    {"seCntl", R100_SE_CNTL, "RADEON_SE_CNTL", 0x1C4C},
    {"seCoordFmt", R100_SE_COORD_FMT, "RADEON_SE_COORD_FMT", 0x1C50},
    {"ppTxFilter0", R100_PP_TXFILTER_0, "RADEON_PP_TXFILTER_0", 0x1C54},
    {"ppTxFormat0", R100_PP_TXFORMAT_0, "RADEON_PP_TXFORMAT_0", 0x1C58},
    {"ppTxOffset0", R100_PP_TXOFFSET_0, "RADEON_PP_TXOFFSET_0", 0x1C5C},
    {"ppTxCBlend0", R100_PP_TXCBLEND_0, "RADEON_PP_TXCBLEND_0", 0x1C60},
    {"ppTxABlend0", R100_PP_TXABLEND_0, "RADEON_PP_TXABLEND_0", 0x1C64},
    {"ppTxFilter1", R100_PP_TXFILTER_1, "RADEON_PP_TXFILTER_1", 0x1C6C},
    {"ppTxFormat1", R100_PP_TXFORMAT_1, "RADEON_PP_TXFORMAT_1", 0x1C70},
    {"ppTxOffset1", R100_PP_TXOFFSET_1, "RADEON_PP_TXOFFSET_1", 0x1C74},
    {"ppTxCBlend1", R100_PP_TXCBLEND_1, "RADEON_PP_TXCBLEND_1", 0x1C78},
    {"ppTxABlend1", R100_PP_TXABLEND_1, "RADEON_PP_TXABLEND_1", 0x1C7C},
    {"rb3dPlaneMask", R100_RB3D_PLANEMASK, "RADEON_RB3D_PLANEMASK", 0x1D84},
    {"reTopLeft", R100_RE_TOP_LEFT, "RADEON_RE_TOP_LEFT", 0x26C0},
    {"ppTexSize0", R100_PP_TEX_SIZE_0, "RADEON_PP_TEX_SIZE_0", 0x1D04},
    {"ppTexPitch0", R100_PP_TEX_PITCH_0, "RADEON_PP_TEX_PITCH_0", 0x1D08},
    {"ppTexSize1", R100_PP_TEX_SIZE_1, "RADEON_PP_TEX_SIZE_1", 0x1D0C},
    {"ppTexPitch1", R100_PP_TEX_PITCH_1, "RADEON_PP_TEX_PITCH_1", 0x1D10},
    {"ppTxFactor0", R100_PP_TFACTOR_0, "RADEON_PP_TFACTOR_0", 0x1C68},
    {"ppTxFactor1", R100_PP_TFACTOR_1, "RADEON_PP_TFACTOR_1", 0x1C80},
    {"ppTxFactor2", R100_PP_TFACTOR_2, "RADEON_PP_TFACTOR_2", 0x1C98},
    {"ppTxFilter2", R100_PP_TXFILTER_2, "RADEON_PP_TXFILTER_2", 0x1C84},
    {"ppTxFormat2", R100_PP_TXFORMAT_2, "RADEON_PP_TXFORMAT_2", 0x1C88},
    {"ppTxOffset2", R100_PP_TXOFFSET_2, "RADEON_PP_TXOFFSET_2", 0x1C8C},
    {"ppTxCBlend2", R100_PP_TXCBLEND_2, "RADEON_PP_TXCBLEND_2", 0x1C90},
    {"ppTxABlend2", R100_PP_TXABLEND_2, "RADEON_PP_TXABLEND_2", 0x1C94},
    {"ppMisc", R100_PP_MISC, "RADEON_PP_MISC", 0x1C14},
    {"rb3dDepthOffset", R100_RB3D_DEPTHOFFSET, "RADEON_RB3D_DEPTHOFFSET", 0x1C24},
    {"rb3dDepthPitch", R100_RB3D_DEPTHPITCH, "RADEON_RB3D_DEPTHPITCH", 0x1C28},
    {"ppFogColor", R100_PP_FOG_COLOR, "RADEON_PP_FOG_COLOR", 0x1C18},
    {"seLineWidth", R100_SE_LINE_WIDTH, "RADEON_SE_LINE_WIDTH", 0x1DB8},
    {"ppChromaColor", R100_PP_CHROMA_COLOR, "RADEON_PP_CHROMA_COLOR", 0x1D38},
};
// Adding or removing a row means changing this count too, so the table cannot change length
// unnoticed.
static_assert(sizeof kShadowed / sizeof *kShadowed == 40);

} // namespace

// Reads both sides and writes neither. It does not wait for the chip, so a state change that is
// still queued or not yet sent shows up as a difference; let the chip go idle first for a
// meaningful comparison. Both pointers are used unchecked.
void VerifyRegisterShadow(const RadeonCPBoard *board, const RadeonStateBlock *block) {
    const UBYTE *aperture = reinterpret_cast<const UBYTE *>(uintptr_t(board->RegisterAperture));
    for (const Shadowed &s : kShadowed) {
        // The same read as ReadRegister, which cannot be called here because it takes a board that
        // is not const.
        const ULONG value = HwRead32(aperture + s.offset, HWB_SYNC);
        // Each row is printed whether or not the values agree, shadow first and chip second, and
        // the comparing is left to the reader. %p is there to print the 32-bit words in
        // hexadecimal; they are register contents, not pointers to follow.
        IExec->DebugPrintF("Register Verify: %s = %p, %s = %p\n", s.word, block[s.index], s.reg, value);
    }
}

} // namespace r100
