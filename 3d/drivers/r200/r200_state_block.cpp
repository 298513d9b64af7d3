// The context's state block: chip access, the small operations that change register
// groups, the uploads done outside the block (stipple, fog table) and the texture unit 0
// set-up of every immediate drawing.
#include "r200_driver.h"
#include <radeon3d_clip.h>
#include <proto/exec.h>
#include <tavro/hw.h>

namespace r200 {

// Edits the shadow copy of the chip's registers that a context keeps in its state block, and sends
// that copy or direct register writes to the board. Setters change words and mark the groups
// holding them. The chip sees a change once SendState hands over the block. Immediate drawing
// calls PrepareDrawTexture and array drawing BindArrayTextures, and both compare the wanted
// texture with hwTexture to skip units that are already loaded. InitEnvPresets has to run before a
// preset is loaded, as the table is all zero until then.
ULONG gEnvPresets[7][4];

void InitEnvPresets() {
    static const ULONG kPresets[7][4] = {
        {0x00001000, 0x00011000, 0x00001000, 0x00011000}, {0x00002800, 0x00011000, 0x00002800, 0x00011000},
        {0x30002D44, 0x00011000, 0x00001000, 0x00011000}, {0x00000144, 0x00011000, 0x00000144, 0x00011000},
        {0x30001148, 0x00011000, 0x00000144, 0x00011000}, {0x00011140, 0x00011000, 0x00000144, 0x00011000},
        {0x01011140, 0x00011000, 0x00000144, 0x00011000},
    };
    for (ULONG m = 0; m < 7; m++)
        for (ULONG k = 0; k < 4; k++) gEnvPresets[m][k] = kPresets[m][k];
}

ULONG ReadRegister(RadeonCPBoard *board, ULONG reg) {
    return HwRead32(reinterpret_cast<const UBYTE *>(uintptr_t(board->RegisterAperture)) + reg, HWB_SYNC);
}
void WriteRegister(RadeonCPBoard *board, ULONG reg, ULONG value) {
    HwWrite32(reinterpret_cast<UBYTE *>(uintptr_t(board->RegisterAperture)) + reg, value, HWB_SYNC);
}

// The dirty word is zero before EmitState gets the block, so EmitState cannot choose the groups to
// send from it.
void SendState(R200Context *d) {
    d->stateBlock[RSB_Dirty] = 0;
    gCP->EmitState(d->board, d->stateBlock);
}
void SendWords(RadeonCPBoard *board, const ULONG *words, ULONG count) { gCP->EmitRegisters(board, words, count); }
// The vertex layout is taken from the block's two format words, so these must already describe the
// vertices in the packet.
void SendDraw(R200Context *d, const ULONG *packet, ULONG count) {
    radeon3d::SendDrawPacket(gCP, d->board, packet, count, 2,
                             radeon3d::R200Layout(Word(d, R200_SE_VTX_FMT_0), Word(d, R200_SE_VTX_FMT_1)));
}
BoardHold::BoardHold(RadeonCPBoard *board) : board_(board) { gCP->Lock(board_); }
BoardHold::~BoardHold() { gCP->Unlock(board_); }

// Sets the low four bits to start the flush, then polls bit 31 until it clears. The poll ends
// after 16384 reads at most, so a chip that stays busy cannot hang the caller, but the caller is
// not told.
void FlushDestCache(RadeonCPBoard *board) {
    constexpr ULONG kCacheCntl = 0x342C;
    WriteRegister(board, kCacheCntl, ReadRegister(board, kCacheCntl) | 0xF);
    for (ULONG i = 0; i < 16384 && (ReadRegister(board, kCacheCntl) & 0x80000000u); i++) {
    }
}

// Waits first, so that the flush also covers what the engine was still writing. The flush runs
// whatever the wait answers, and the result is that of the wait alone.
ULONG WaitIdleAndFlush(RadeonCPBoard *board) {
    const ULONG r = gCP->WaitIdle(board);
    FlushDestCache(board);
    return r;
}

// The second word holds the last column and row, both inclusive, not a size. Position 10,20 with
// size 100 x 50 gives 0x0014000A and 0x0045006D, that is column 109 and row 69. Width and height
// must be at least 1.
void SetScissorRect(R200Context *d, ULONG x, ULONG y, ULONG width, ULONG height) {
    Word(d, R200_RE_TOP_LEFT) = y << 16 | x;
    Word(d, R200_RE_WIDTH_HEIGHT) = (y + height - 1) << 16 | (x + width - 1);
    Mark(d, group::TopLeft | group::Cntl);
}

// The width is kept in sixteenths of a pixel: 2.5 becomes 40, so the word is 0x10000028. The upper
// limit is 2^28, because sixteen times that no longer fits 32 bits and the conversion would be
// undefined.
void SetLineWidth(R200Context *d, float width) {
    // Truncated toward zero; a negative or not-a-number width is no width.
    const ULONG sixteenths = width > 0 && width < 268435456.0f ? ULONG(width * 16.0f) : 0;
    Word(d, R200_SE_LINE_WIDTH) = 0x10000000 | (sixteenths & 0x0FFFFFFF);
    Mark(d, group::LineWidth);
}

// Fills one stage's four words; stage 2 starts 8 words in. The number of stages sent does not
// change here, so a stage at or past the count stays in the block until SetBlendStageCount
// includes it.
void SetBlendStage(R200Context *d, ULONG stage, const ULONG words[4]) {
    if (stage >= kMaxStages) return;
    for (ULONG k = 0; k < 4; k++) Word(d, R200_BLEND_STAGE_0 + 4 * stage + k) = words[k];
    Mark(d, group::Stages);
}

void SetBlendStageCount(R200Context *d, ULONG n) {
    if (n < 1 || n > kMaxStages) return; // the group's header could not describe it
    Word(d, RSB_BlendStages) = n;
    // The upper half holds the number of data words less one: one stage gives 0x00030BC0, three
    // give 0x000B0BC0. The total below must agree with it, counting the header and four words for
    // each stage.
    Word(d, R200_BLEND_HEADER) = (4 * n - 1) << 16 | 0x0BC0;
    Word(d, RSB_TotalWords) = Word(d, RSB_FixedWords) + 1 + 4 * n;
    Mark(d, group::Stages);
}

namespace {
struct UnitWords {
    UWORD filter; // format + 1, extended format + 2
    UWORD offset;
    ULONG filterGroup, offsetGroup;
};
// Indexed by unit number, so the order of the rows matters. Filter and offset words belong to
// different groups, and a new address alone therefore marks only the offset group.
constexpr UnitWords kUnitWords[kUnits] = {
    {R200_PP_TXFILTER_0, R200_PP_TXOFFSET_0, 0x80, 0x400},
    {R200_PP_TXFILTER_1, R200_PP_TXOFFSET_1, 0x100, 0x800},
    {R200_PP_TXFILTER_2, R200_PP_TXOFFSET_2, 0x80000000, 0x1},
    {R200_PP_TXFILTER_3, R200_PP_TXOFFSET_3, 0x800000, 0x8000000},
    {R200_PP_TXFILTER_4, R200_PP_TXOFFSET_4, 0x1000000, 0x10000000},
    {R200_PP_TXFILTER_5, R200_PP_TXOFFSET_5, 0x2000000, 0x20000000},
};
} // namespace

// Selects a word by number: 0 filter, 1 format, 2 offset, 3 extended format, 4 constant colour.
// Loops over 0 to 2 clear a unit but leave its extended format and colour alone. An unknown unit
// or number changes nothing.
void SetUnitRegister(R200Context *d, ULONG unit, ULONG which, ULONG value) {
    if (unit >= kUnits) return;
    const UnitWords &u = kUnitWords[unit];
    switch (which) {
    case 0: Word(d, u.filter) = value, Mark(d, u.filterGroup); break;
    case 1: Word(d, u.filter + 1) = value, Mark(d, u.filterGroup); break;
    case 2: Word(d, u.offset) = value, Mark(d, u.offsetGroup); break;
    case 3: Word(d, u.filter + 2) = value, Mark(d, u.filterGroup); break;
    case 4: Word(d, R200_PP_TFACTOR_0 + unit) = value, Mark(d, group::Factors); break;
    default: break;
    }
}

// The colour offset already includes yOffset rows, so row 0 of the scissor is the first row of the
// region, not of the bitmap.
void ApplyDrawRegion(Z3D_Context *ctx) {
    R200Context *d = Drv(ctx);
    Word(d, R200_RB3D_COLOROFFSET) = ULONG(uintptr_t(ctx->bitmapMemory)) + ctx->yOffset * ctx->bytesPerRow;
    Word(d, R200_RB3D_COLORPITCH) = ctx->width | radeon3d::ColorPitchByteOrder(ctx->destFormat);
    if (ctx->state & Z3DST_Scissor)
        SetScissorRect(d, ctx->scissor.x, ctx->scissor.y, ctx->scissor.width, ctx->scissor.height);
    else
        SetScissorRect(d, 0, 0, ctx->width, ctx->height);
    ULONG &rb = Word(d, R200_RB3D_CNTL);
    // Only bits 10 to 13, the colour format, are replaced; the other switches in this word keep
    // their values.
    rb = (rb & ~0x3C00u) | radeon3d::ColorFormatBits(ctx->destFormat, nullptr);
    Mark(d, group::Cntl);
}

void UploadStipple(R200Context *d) {
    ULONG run[35];
    run[0] = 0x00000732; // the stipple address register: row 0
    run[1] = 0;
    // The upper half is the count less one, 0x1F for 32, and bit 15 keeps all the values on one
    // register instead of stepping to the next. Three leading words and 32 rows make the 35 sent.
    run[2] = 0x001F8733; // 32 values, all to the stipple data register
    for (ULONG i = 0; i < 32; i++) run[3 + i] = d->stipplePattern[i];
    SendWords(d->board, run, 35);
}

void UploadFogTable(R200Context *d) {
    for (ULONG i = 0; i < 256; i++) {
        WriteRegister(d->board, 0x1D50, i);
        const float v = d->fogTable[i] * 255.0f;
        // Scales 0..1 to 0..255, truncating: 0.5 gives 127. The limit is the largest float below
        // 2^32; values from there up, negative ones and not-a-numbers are written as 0, since
        // converting them would be undefined.
        WriteRegister(d->board, 0x1D54, v > 0 && v < 4294967040.0f ? ULONG(v) : 0);
    }
}

void LoadNoTexturePreset(R200Context *d) {
    SetBlendStage(d, 0, gEnvPresets[0]);
    SetBlendStageCount(d, 1);
    // The mask clears the six unit enables (bits 4 to 9) and the stage enables above them; 0x1000
    // then switches on stage 0 alone.
    Word(d, R200_PP_CNTL) = (Word(d, R200_PP_CNTL) & 0xFFF8040F) | 0x1000;
    Mark(d, group::PpCntl);
}

namespace {

// Scales, residency and the small-texture step of loading a unit.
LONG MakeResident(Z3D_Context *ctx, ULONG unit, Z3D_Texture *t) {
    R200Context *d = Drv(ctx);
    R200TextureData *td = TexData(t);
    if (!td) return Z3DERR_NotResident;
    // Coordinates given in texels are divided by the texture's size: with a width of 64, 32
    // becomes 0.5. Normalized ones pass unchanged.
    if (d->texNormalized[unit]) d->texScaleS[unit] = d->texScaleT[unit] = 1.0f;
    else d->texScaleS[unit] = td->invWidth, d->texScaleT[unit] = td->invHeight;
    if (!t->resident && !(ctx->state & Z3DST_AutoTexResidency)) return Z3DERR_NotResident;
    if (!t->resident || t->dirty) {
        // Only a lack of video memory is passed on as it is. Any other failure shows in the
        // resident flag, tested next.
        if (UploadTexture(ctx->driver, ctx, t) == Z3DERR_NoVideoMemory) return Z3DERR_NoVideoMemory;
        if (!t->resident) return Z3DERR_NotResident;
    } else {
        // Use moves a texture to the head of the list, which keeps it furthest from eviction at
        // the tail.
        IExec->Remove(&t->node);
        IExec->AddHead(reinterpret_cast<List *>(&ctx->residentTextures), &t->node);
    }
    // A small texture: the unit first points at nothing and the chip is told so at once.
    if (UQUAD(t->width) * t->height < 4096) {
        SetUnitRegister(d, unit, 2, 0);
        // Must go out now: the caller writes the real offset into the same word next, and without
        // this the chip would never see the zero. A 4 x 4 texture takes this path, a 64 x 64 one,
        // exactly 4096 texels, does not.
        SendState(d);
    }
    return 0;
}

// Unit 0 for single-texture drawing.
LONG BindPrimitiveTexture(Z3D_Context *ctx, Z3D_Texture *texture) {
    R200Context *d = Drv(ctx);
    d->hwTexture[0] = texture;
    R200TextureData *td = texture ? TexData(texture) : nullptr;
    const bool contextEnv = ctx->state & Z3DST_ContextTexEnv;
    if (td && (ctx->state & Z3DST_Texturing)) {
        ULONG mode = contextEnv ? d->envMode : td->texEnvMode;
        // A mode outside the preset table falls back to preset 0, which is also the preset for
        // drawing without texture and leaves the unit enable off below.
        if (mode >= 7) mode = 0;
        SetBlendStage(d, 0, gEnvPresets[mode]);
        SetBlendStageCount(d, 1);
        Word(d, R200_PP_CNTL) = (Word(d, R200_PP_CNTL) & 0xFFF8040F) | 0x1000 | (mode ? 0x10 : 0);
        Mark(d, group::PpCntl);
    } else {
        LoadNoTexturePreset(d);
        if (!texture) {
            for (ULONG which = 0; which < 3; which++) SetUnitRegister(d, 0, which, 0);
            return 0;
        }
    }
    // Has to come before the unit's words are written: an upload sets offsetWord, and the
    // small-texture step zeroes the unit's offset.
    if (LONG r = MakeResident(ctx, 0, texture)) return r;
    ULONG chroma = 0;
    ULONG &misc = Word(d, R200_PP_MISC);
    if ((ctx->state & Z3DST_ChromaTest) || (d->options.flags & kOptForceChroma)) {
        chroma = 0x20000000;
        Word(d, R200_PP_CHROMA_COLOR) = td->chromaColor;
        Mark(d, group::Chroma);
        misc = (misc & ~0x30000u) | (td->chromaMode & 0x30000);
    } else {
        // Value 1 in this two-bit field means no chroma test. The rest of the word, with the alpha
        // test, is kept.
        misc = (misc & ~0x30000u) | 0x10000;
    }
    Mark(d, group::Misc);
    SetUnitRegister(d, 0, 0, td->filterWord);
    SetUnitRegister(d, 0, 1, td->formatWord | chroma);
    SetUnitRegister(d, 0, 2, td->offsetWord);
    SetUnitRegister(d, 0, 3, 0x00030000);
    SetUnitRegister(d, 0, 4, contextEnv ? d->envColor : td->texEnvColor);
    return 0;
}

// A unit of array drawing: the texture bound to it, its words and chroma bit.
LONG BindUnitTexture(Z3D_Context *ctx, ULONG unit, Z3D_Texture *t) {
    R200Context *d = Drv(ctx);
    gCP->WaitIdle(BoardOf(ctx)); // texture registers change only on an idle engine
    if (!t) {
        d->hwTexture[unit] = nullptr;
        for (ULONG which = 0; which < 3; which++) SetUnitRegister(d, unit, which, 0);
        return 0;
    }
    d->hwTexture[unit] = t;
    if (LONG r = MakeResident(ctx, unit, t)) return r;
    R200TextureData *td = TexData(t);
    ULONG chroma = 0;
    ULONG &misc = Word(d, R200_PP_MISC);
    if (ctx->state & Z3DST_ChromaTest) {
        chroma = 0x20000000;
        if (unit == 0) {
            Word(d, R200_PP_CHROMA_COLOR) = td->chromaColor;
            Mark(d, group::Chroma);
            misc = (misc & ~0x30000u) | (td->chromaMode & 0x30000);
            Mark(d, group::Misc);
        }
    } else if (unit == 0) {
        misc = (misc & ~0x30000u) | 0x10000;
        Mark(d, group::Misc);
    }
    SetUnitRegister(d, unit, 0, td->filterWord);
    // The unit's number goes in from bit 24 up, so unit 1 adds 0x01000000.
    SetUnitRegister(d, unit, 1, unit << 24 | td->formatWord | chroma);
    SetUnitRegister(d, unit, 2, td->offsetWord);
    SetUnitRegister(d, unit, 3, 0x00030000);
    return 0;
}

void ClearUnit(R200Context *d, ULONG unit) {
    gCP->WaitIdle(d->board); // texture registers change only on an idle engine
    d->hwTexture[unit] = nullptr;
    for (ULONG which = 0; which < 3; which++) SetUnitRegister(d, unit, which, 0);
}

} // namespace

// Does nothing without multi-stage blending. Otherwise it loads the enabled units whose texture
// differs from the loaded one; a null binding clears the unit. The first error ends the loop, with
// earlier units already loaded.
LONG BindArrayTextures(Z3D_Context *ctx) {
    R200Context *d = Drv(ctx);
    if (!(ctx->state & Z3DST_MultiStageBlend)) return 0;
    for (ULONG u = 0; u < kUnits; u++) {
        auto *t = static_cast<Z3D_Texture *>(ctx->boundTexture[u]);
        if (t != d->hwTexture[u] && (d->unitEnableMask & (0x10u << u)))
            if (LONG r = BindUnitTexture(ctx, u, t)) return r;
    }
    return 0;
}

LONG PrepareDrawTexture(Z3D_Context *ctx, Z3D_Texture *texture) {
    R200Context *d = Drv(ctx);
    for (ULONG u = 1; u < kUnits; u++)
        if (ctx->boundTexture[u]) ClearUnit(d, u);
    if (d->hwTexture[0] != texture)
        if (LONG r = BindPrimitiveTexture(ctx, texture)) return r;
    ULONG &pp = Word(d, R200_PP_CNTL);
    if ((ctx->state & Z3DST_Texturing) && texture) {
        // Marked only when the bit really changes, so a repeated draw adds no mark here.
        if (!(pp & 0x10)) pp |= 0x10, Mark(d, group::PpCntl);
    } else if (pp & 0x10) {
        pp &= ~0x10u;
        LoadNoTexturePreset(d);
    }
    return 0;
}

} // namespace r200
