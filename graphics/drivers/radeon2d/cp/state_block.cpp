// 3D state blocks: a block is a ready-to-send run of type-0 packets, one per register
// group, with a header saying which groups must go. Emission sends the groups that are
// marked or differ from the board's mirror of the chip (HardwareState) and copies them
// into the mirror, so users with blocks of their own can take turns on one board.
#include "cp_private.h"
#include <proto/exec.h>

namespace radeon2d::cp {
namespace {

// Builds, compares and sends blocks of 3D register values. The tables fix, for each chip layout,
// where a group's packet lies in a block and which Dirty bit stands for it. NewState writes
// headers and start values, and the setters change words and mark their groups without touching
// the chip. EmitState has DiffState add the groups that differ from the mirror, then sends what is
// marked and records it in the mirror.
struct Group {
    ULONG bit;
    UWORD at;     // the group's header word; its values follow
    ULONG header; // type-0: register / 4 in bits 0-12, count - 1 in bits 16-29
};
// The packet stores its count less one: 0x00030705 holds 3, so 4 values follow. With the header at
// word 5 they fill words 6 to 9, and the next group starts at 10.
constexpr ULONG Values(ULONG header) { return ((header >> 16) & 0x3FFF) + 1; }

constexpr ULONG kBlendGroup = 0x2000;
constexpr UWORD kR200BlendAt = R200_BLEND_HEADER;

// In emission order; the R200 blend-stage group (variable length) in its place.
constexpr Group kR200Groups[] = {
    {0x2, 5, 0x00030705},         {0x4, 10, 0x0000070B},        {0x8, 12, 0x0005070F},
    {0x10, 19, 0x00000761},       {0x20, 21, 0x00010822},       {0x40, 24, 0x000009B0},
    {0x80, 26, 0x00020B00},       {0x100, 30, 0x00020B08},      {0x200, 34, 0x00000B30},
    {0x400, 36, 0x00000B40},      {0x800, 38, 0x00000B46},      {0x4000, 40, 0x00010B03},
    {0x8000, 43, 0x00010B0B},     {0x10000, 46, 0x0000082C},    {0x20000, 48, 0x00000C87},
    {kBlendGroup, kR200BlendAt, 0x00030BC0},
    {0x40000, 50, 0x00010709},    {0x80000, 53, 0x00000731},    {0x100000, 55, 0x00000734},
    {0x200000, 57, 0x0001075F},   {0x400000, 60, 0x0000076E},   {0x800000, 62, 0x00020B18},
    {0x1000000, 66, 0x00020B20},  {0x2000000, 70, 0x00020B28},  {0x4000000, 74, 0x00000B34},
    {0x8000000, 76, 0x00000B52},  {0x10000000, 78, 0x00000B58}, {0x20000000, 80, 0x00000B5E},
    {0x40000000, 82, 0x00050BB8}, {0x80000000, 89, 0x00020B10}, {0x1, 93, 0x00000B4C},
};
// No group here has bit 0x1: on R100 it only tells that something is dirty. Bit 0x2000 is an
// ordinary fixed group in this layout, not the blend stages.
constexpr Group kR100Groups[] = {
    {0x2, 4, 0x00010707},     {0x4, 7, 0x0001075F},     {0x8, 10, 0x0006070E},    {0x10, 18, 0x00050715},
    {0x20, 25, 0x0005071B},   {0x80, 32, 0x00000761},   {0x100, 34, 0x000009B0},  {0x200, 36, 0x00010741},
    {0x400, 39, 0x00010743},  {0x800, 42, 0x00050721},  {0x1000, 49, 0x00000705}, {0x2000, 51, 0x00020709},
    {0x4000, 55, 0x00000706}, {0x8000, 57, 0x0000076E}, {0x10000, 59, 0x0000074E},
};

struct Default {
    UWORD word;
    ULONG value;
};
// Words not listed start at 0 (blocks are cleared).
constexpr Default kR200Defaults[] = {
    {R200_PP_MISC, 0x00010700},   {R200_PP_FOG_COLOR, 0x00FFFFFF}, {R200_RE_SOLID_COLOR, 0xFFFFFFFF},
    {R200_RB3D_BLENDCNTL, 0x27260000}, {R200_RB3D_ZSTENCILCNTL, 0x20007072}, {R200_RB3D_CNTL, 0x180C},
    {R200_RE_WIDTH_HEIGHT, 0x04000500}, {R200_RB3D_COLORPITCH, 0x00080500}, {R200_SE_CNTL, 0x1800801E},
    {R200_RE_CNTL, 0x0555000A},   {R200_RB3D_PLANEMASK, 0xFFFFFFFF}, {R200_SE_VTX_FMT_1, 3},
    {R200_PP_CNTL, 0x1000},       {R200_SE_VTE_CNTL, 0x1100},      {R200_RE_LINE_PATTERN, 0xFFFF},
    {R200_RB3D_STENCILREFMASK, 0xFFFF0000},
    {R200_BLEND_STAGE_0, 0x2800}, {R200_BLEND_STAGE_0 + 1, 0x00011000}, {R200_BLEND_STAGE_0 + 2, 0x2800},
    {R200_BLEND_STAGE_0 + 3, 0x00011000},
};
// The R100 blend word has no value of its own on the chip's side; it starts as the R200
// one (source alpha, one minus source alpha) so that the first whole-block send never
// carries an undefined word.
constexpr Default kR100Defaults[] = {
    {R100_RE_SOLID_COLOR, 0xFFFFFFFF}, {R100_RB3D_BLENDCNTL, 0x27260000}, {R100_PP_CNTL, 0x1000},
    {R100_RB3D_CNTL, 0x180C},          {R100_RE_WIDTH_HEIGHT, 0x04000500}, {R100_RB3D_COLORPITCH, 0x00080500},
    {R100_SE_CNTL, 0x1800801E},        {R100_SE_COORD_FMT, 0x04280303},   {R100_RB3D_PLANEMASK, 0xFFFFFFFF},
    {R100_PP_MISC, 0x00010700},        {R100_RB3D_ZSTENCILCNTL, 0x20007072}, {R100_PP_FOG_COLOR, 0x00FFFFFF},
};

struct Layout {
    const Group *groups;
    ULONG groupCount;
    const Default *defaults;
    ULONG defaultCount;
    ULONG bytes, stream, fixed;
};
// The size fits exactly: 512 bytes are 128 words, for 5 leading words, 90 fixed ones and a header
// with 32 values for eight blend stages. IsR200Block recognises the layout by that same 90, so the
// two must change together.
constexpr Layout kR200 = {kR200Groups, sizeof kR200Groups / sizeof *kR200Groups, kR200Defaults,
                          sizeof kR200Defaults / sizeof *kR200Defaults, 512, 5, 90};
constexpr Layout kR100 = {kR100Groups, sizeof kR100Groups / sizeof *kR100Groups, kR100Defaults,
                          sizeof kR100Defaults / sizeof *kR100Defaults, 244, 4, 57};
const Layout &LayoutOf(const RadeonCPBoard *b) { return IsR100(b) ? kR100 : kR200; }

// The blend group's length follows the block's stage count, as the table header describes one
// stage only. The position is tested along with the bit because R100 uses 0x2000 for another
// group.
ULONG GroupValues(const RadeonStateBlock *s, const Group &g) {
    return g.bit == kBlendGroup && g.at == kR200BlendAt ? 4 * s[RSB_BlendStages] : Values(g.header);
}
bool IsBlendGroup(const Group &g) { return g.bit == kBlendGroup && g.at == kR200BlendAt; }

} // namespace

// Returns null when memory is short. A block made while the board has no mirror, as in the first
// attach, has every bit marked; a later one starts with the groups whose defaults differ from the
// mirror, plus the blend group on R200.
RadeonStateBlock *NewState(RadeonCPBoard *b) {
    const Layout &l = LayoutOf(b);
    auto *s = static_cast<RadeonStateBlock *>(IExec->AllocVec(l.bytes, MEMF_SHARED | MEMF_CLEAR));
    if (!s) return nullptr;
    s[RSB_FixedWords] = l.fixed;
    // The stream's address is kept in a 32-bit word and points into this very block, so a plain
    // copy of the block would still refer to the old one.
    s[RSB_Stream] = ULONG(uintptr_t(s + l.stream));
    if (!IsR100(b)) s[RSB_BlendStages] = 1;
    s[RSB_TotalWords] = IsR100(b) ? l.fixed : l.fixed + 1 + 4 * s[RSB_BlendStages];
    for (ULONG i = 0; i < l.groupCount; i++) s[l.groups[i].at] = l.groups[i].header;
    for (ULONG i = 0; i < l.defaultCount; i++) s[l.defaults[i].word] = l.defaults[i].value;
    if (b->HardwareState) {
        s[RSB_Dirty] = 0;
        DiffState(b, s);
    } else {
        s[RSB_Dirty] = 0xFFFFFFFF;
    }
    return s;
}

void FreeState(RadeonCPBoard *b, RadeonStateBlock *block) {
    if (!block || block == b->HardwareState) return; // the mirror lives with the board
    IExec->FreeVec(block);
}

// Marks are only added, so a setter's mark stays even where the value equals the mirror's. The
// mirror is read, not changed.
void DiffState(RadeonCPBoard *b, RadeonStateBlock *s) {
    const RadeonStateBlock *hw = b->HardwareState;
    if (!hw || hw == s) return;
    const Layout &l = LayoutOf(b);
    ULONG marks = 0;
    for (ULONG i = 0; i < l.groupCount; i++) {
        const Group &g = l.groups[i];
        if (IsBlendGroup(g)) continue; // never compared: always sent
        for (ULONG k = 1; k <= Values(g.header); k++)
            if (s[g.at + k] != hw[g.at + k]) {
                marks |= g.bit;
                break;
            }
    }
    if (IsR100(b)) {
        // With no differences and no earlier marks, an R100 block stays at 0 and EmitState returns
        // without sending.
        if (marks || s[RSB_Dirty]) marks |= 0x1;
    } else {
        marks |= kBlendGroup;
    }
    s[RSB_Dirty] |= marks;
}

// Does nothing without a mirror, which a successful first attach creates. Each group goes through
// its own EmitRegisters call, which takes the recursive board mutex, so the caller may already
// hold the lock.
void EmitState(RadeonCPBoard *b, RadeonStateBlock *s) {
    RadeonStateBlock *hw = b->HardwareState;
    if (!s || !hw) return;
    DiffState(b, s);
    const ULONG dirty = s[RSB_Dirty];
    if (!dirty) return;
    const Layout &l = LayoutOf(b);
    for (ULONG i = 0; i < l.groupCount; i++) {
        const Group &g = l.groups[i];
        if (!(dirty & g.bit)) continue;
        ULONG values = GroupValues(s, g);
        if (IsBlendGroup(g)) {
            // A count outside 1-8 would make the header lie about the words: keep to the block.
            if (values < 4 || values > 4 * R200_MAX_STAGES) continue;
            // The copy loop below skips word 0, so the mirror's header, which varies with the
            // stage count, is brought up to date here with the count and the total.
            hw[RSB_BlendStages] = s[RSB_BlendStages];
            hw[RSB_TotalWords] = s[RSB_TotalWords];
            hw[g.at] = s[g.at];
        }
        EmitRegisters(b, s + g.at, values + 1);
        if (hw != s)
            for (ULONG k = 1; k <= values; k++) hw[g.at + k] = s[g.at + k];
    }
    s[RSB_Dirty] = 0;
}

} // namespace radeon2d::cp

namespace radeon2d::state {
namespace {
// Picks the word by the block's own layout, which is why the setters can ignore their board
// argument.
ULONG &W(RadeonStateBlock *s, ULONG r200, ULONG r100) { return s[IsR200Block(s) ? r200 : r100]; }
void Mark(RadeonStateBlock *s, ULONG r200, ULONG r100) { s[RSB_Dirty] |= IsR200Block(s) ? r200 : r100; }
void SetBit(ULONG &word, ULONG bit, bool on) { word = on ? word | bit : word & ~bit; }
} // namespace

void SetSolidColor(RadeonCPBoard *, RadeonStateBlock *s, ULONG colour) {
    W(s, R200_RE_SOLID_COLOR, R100_RE_SOLID_COLOR) = colour;
    Mark(s, 0x2, 0x3);
}
void SetBlendFactors(RadeonCPBoard *, RadeonStateBlock *s, ULONG source, ULONG destination) {
    W(s, R200_RB3D_BLENDCNTL, R100_RB3D_BLENDCNTL) = source | destination;
    Mark(s, 0x2, 0x3);
}
void SetAlphaBlend(RadeonCPBoard *, RadeonStateBlock *s, ULONG on) {
    SetBit(W(s, R200_RB3D_CNTL, R100_RB3D_CNTL), 0x1, on == 1);
    Mark(s, 0x8, 0x9);
}
// Has no effect on an R100 block. Switching off clears the enable bit but keeps the old factors;
// 0x20008 marks the groups of both words.
void SetSeparateAlpha(RadeonCPBoard *, RadeonStateBlock *s, ULONG on, ULONG source, ULONG destination) {
    if (!IsR200Block(s)) return;
    SetBit(s[R200_RB3D_CNTL], 0x10000, on);
    if (on) s[R200_RB3D_ABLENDCNTL] = destination << 24 | source << 16;
    s[RSB_Dirty] |= 0x20008;
}
// The low four bits of mask land from bit 4 on: 0x3 gives 0x30. Other bits of the control word are
// kept, apart from 8 and 9, which R200 clears as well.
void SetTextureUnits(RadeonCPBoard *, RadeonStateBlock *s, ULONG mask) {
    ULONG &cntl = W(s, R200_PP_CNTL, R100_PP_CNTL);
    cntl = (cntl & ~(IsR200Block(s) ? 0x3F0u : 0xF0u)) | (mask & 0xF) << 4;
    Mark(s, 0x200, 0x9);
}
void SetTexCoordFormat(RadeonStateBlock *s, ULONG kind) {
    static const ULONG kFormats[3] = {0, 3, 27};
    if (!IsR200Block(s) || kind > 2) return;
    s[R200_SE_VTX_FMT_1] = kFormats[kind];
    s[RSB_Dirty] |= 0x20;
}
void SetPlaneMask(RadeonCPBoard *, RadeonStateBlock *s, ULONG mask) {
    W(s, R200_RB3D_PLANEMASK, R100_RB3D_PLANEMASK) = mask;
    SetBit(W(s, R200_RB3D_CNTL, R100_RB3D_CNTL), 0x2, mask != 0xFFFFFFFF);
    Mark(s, 0x18, 0x89);
}
// The far corner is inclusive: x 10, y 20, width 100 and height 50 give 0x0045006D (69 and 109),
// with 0x0014000A for the top left. Masking x keeps a negative one from spilling into the y half.
void SetClipRect(RadeonStateBlock *s, LONG x, LONG y, LONG width, LONG height) {
    W(s, R200_RE_WIDTH_HEIGHT, R100_RE_WIDTH_HEIGHT) = ULONG(y + height - 1) << 16 | (ULONG(x + width - 1) & 0xFFFF);
    W(s, R200_RE_TOP_LEFT, R100_RE_TOP_LEFT) = ULONG(y) << 16 | (ULONG(x) & 0xFFFF);
    if (IsR200Block(s)) s[R200_RE_CNTL] |= 0x2;
    else s[R100_PP_CNTL] |= 0x2;
    Mark(s, 0x48, 0x109);
}
// On R200 the count, header, total and enable bits have to change together: n 2 gives header
// 0x00070BC0 for 8 values, 99 words in all and enable bits 0x3000. An n out of range leaves the
// block as it was.
void SetBlendStages(RadeonStateBlock *s, ULONG n) {
    if (IsR200Block(s)) {
        static const ULONG kEnable[9] = {0, 0x1000, 0x3000, 0x7000, 0xF000, 0x1F000, 0x3F000, 0x7F000, 0x7F800};
        if (n < 1 || n > R200_MAX_STAGES) return; // the header could not describe the group
        s[RSB_BlendStages] = n;
        s[R200_BLEND_HEADER] = (4 * n - 1) << 16 | 0x0BC0;
        s[RSB_TotalWords] = s[RSB_FixedWords] + 1 + 4 * n;
        s[R200_PP_CNTL] = (s[R200_PP_CNTL] & ~0x7F800u) | kEnable[n];
        s[RSB_Dirty] |= 0x2200;
        return;
    }
    static const ULONG kEnable[4] = {0, 0x1000, 0x3000, 0x7000};
    // Unlike R200, R100 accepts 0, which clears the enable bits; its groups have fixed lengths, so
    // no header changes.
    if (n > 3) return;
    s[R100_PP_CNTL] = (s[R100_PP_CNTL] & ~0xF000u) | kEnable[n];
    s[RSB_Dirty] |= 0x9 | (n == 1 ? 0x10 : n == 2 ? 0x30 : 0);
}

} // namespace radeon2d::state
