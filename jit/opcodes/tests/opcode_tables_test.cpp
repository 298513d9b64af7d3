// The linked opcode tables hold the rows the translator relies on.
#include "mirabel/opcode_tables.h"

#include <gtest/gtest.h>

namespace {

// One expected row of table A: the opcode word is the index, and the remaining numbers mirror
// JITOpcodeRowA field by field.
struct RowA {
    uint16_t word;
    const char* what;
    uint16_t emitter;
    uint8_t kind1, kind2, field1, field2;
    uint16_t flags;
};

// Quick values are kept as the opcode encodes them, so ADDQ.L #8 has field1 0 while #7 has 7.
// MOVE.L A0,-(A0) needs kind 10 because source and predecremented register are the same; with A1
// as the source it is plain kind 4. The all-zero rows at the end pin opcodes that must stay
// untranslated.
const RowA kRowsA[] = {
    {0x4E71, "NOP", 368, 0, 0, 0, 0, 0x0000},
    {0x7001, "MOVEQ #1,D0", 22, 19, 1, 1, 0, 0x000F},
    {0x70FF, "MOVEQ #-1,D0", 22, 19, 1, 0xFF, 0, 0x000F},
    {0x2200, "MOVE.L D0,D1", 1, 1, 1, 0, 1, 0x000F},
    {0x2F08, "MOVE.L A0,-(A7)", 9, 2, 4, 0, 7, 0x000F},
    {0x2108, "MOVE.L A0,-(A0)", 9, 2, 10, 0, 0, 0x000F},
    {0x2109, "MOVE.L A1,-(A0)", 9, 2, 4, 1, 0, 0x000F},
    {0x6702, "BEQ.B *+4", 77, 28, 19, 0, 2, 0x1F00},
    {0x6000, "BRA.W", 81, 0, 0, 0, 0, 0x3F20},
    {0x6100, "BSR.W", 82, 0, 0, 0, 0, 0x3F1F},
    {0x51C8, "DBF D0", 76, 0, 1, 0, 0, 0x3F00},
    {0x4E75, "RTS", 90, 0, 0, 0, 0, 0x1F20},
    {0x4EB9, "JSR abs.L", 88, 16, 0, 0, 0, 0x1F1F},
    {0x4EF9, "JMP abs.L", 86, 16, 0, 0, 0, 0x1F20},
    {0xE188, "LSL.L #8,D0", 181, 19, 1, 0, 0, 0x001F},
    {0x48E7, "MOVEM.L list,-(A7)", 27, 0, 2, 0, 7, 0x2000},
    {0x4E4F, "TRAP #15", 378, 19, 0, 15, 0, 0x0020},
    {0x46C0, "MOVE D0,SR", 69, 1, 0, 0, 0, 0x005F},
    {0xF210, "F-general with (A0)", 404, 3, 0, 0, 0, 0x2020},
    {0x5080, "ADDQ.L #8,D0", 270, 19, 1, 0, 0, 0x001F},
    {0x5E80, "ADDQ.L #7,D0", 270, 19, 1, 7, 0, 0x001F},
    {0xA000, "line A", 0, 0, 0, 0, 0, 0},
    {0x50C8, "DBT D0", 0, 0, 0, 0, 0, 0},
    {0x4EF8, "JMP abs.W", 0, 0, 0, 0, 0, 0},
    {0x4EB8, "JSR abs.W", 0, 0, 0, 0, 0, 0},
};

TEST(OpcodeTables, RowsOfTableA) {
    for (const RowA& want : kRowsA) {
        const JITOpcodeRowA& row = JITOpcodeTableA[want.word];
        SCOPED_TRACE(want.what);
        EXPECT_EQ(row.emitter, want.emitter);
        EXPECT_EQ(row.kind1, want.kind1);
        EXPECT_EQ(row.kind2, want.kind2);
        EXPECT_EQ(row.field1, want.field1);
        EXPECT_EQ(row.field2, want.field2);
        EXPECT_EQ(row.flags, want.flags);
    }
}

TEST(OpcodeTables, RowsOfTableB) {
    // sel packs two things: 0x82 for FMOVE.D FP2,<ea> is 8 operand bytes in the high nibble and
    // source register 2 in the low three bits.
    struct RowB { uint16_t word; uint16_t op; uint8_t src, dst, sel, reg; };
    const RowB rows[] = {
        {0x0522, 29, 1, 1, 0x01, 2},   // FADD FP1,FP2
        {0x40A2, 28, 4, 1, 0x40, 1},   // FADD.L <ea>,FP1
        {0x5400, 1, 6, 1, 0x80, 0},    // FMOVE.D <ea>,FP0
        {0x7500, 3, 1, 6, 0x82, 0},    // FMOVE.D FP2,<ea>
        {0x9000, 13, 9, 0, 0x40, 0},   // FMOVE <ea>,FPCR
        {0x4C00, 0, 0, 0, 0, 0},       // packed source
    };
    for (const RowB& want : rows) {
        const JITOpcodeRowB& row = JITOpcodeTableB[want.word];
        // The trace prints the command word in decimal, so 0x0522 shows up as 1314.
        SCOPED_TRACE(want.word);
        EXPECT_EQ(row.operation, want.op);
        EXPECT_EQ(row.src_kind, want.src);
        EXPECT_EQ(row.dst_kind, want.dst);
        EXPECT_EQ(row.selector, want.sel);
        EXPECT_EQ(row.dst_reg, want.reg);
    }
}

// Operand 1 takes kinds 1-9, 16-39 and 41-73, operand 2 kinds 1-11, 13, 14, 16 and
// 18-25; every emitter and every floating-point operation serves some row.
TEST(OpcodeTables, RowsInUseAndTheirRanges) {
    // Kind 0, no operand, passes as well. The upper end 73 is JIT_KIND_FPRED plus the last
    // predicate, 42 + 31.
    auto operand1_ok = [](unsigned k) { return k <= 9 || (k >= 16 && k <= 39) || (k >= 41 && k <= 73); };
    auto operand2_ok = [](unsigned k) {
        return k <= 11 || k == 13 || k == 14 || k == 16 || (k >= 18 && k <= 25);
    };
    bool emitter_used[JIT_EMITTER_COUNT] = {};
    // Operations are numbered from 1 to 129, hence the extra slot; slot 0 stays unused.
    bool operation_used[JIT_FP_OPERATION_COUNT + 1] = {};
    unsigned used_a = 0, used_b = 0;
    for (unsigned i = 0; i < JIT_OPCODE_ROWS; ++i) {
        const JITOpcodeRowA& a = JITOpcodeTableA[i];
        if (a.emitter) {
            ++used_a;
            // This has to be an ASSERT ahead of the store below: it leaves the test before a
            // number out of range could index past emitter_used.
            ASSERT_LT(a.emitter, JIT_EMITTER_COUNT) << i;
            emitter_used[a.emitter] = true;
            ASSERT_TRUE(operand1_ok(a.kind1)) << i;
            ASSERT_TRUE(operand2_ok(a.kind2)) << i;
            // Bit 7 is the one flag bit that no JIT_ROW_* mask or the extension count covers, so
            // it must stay clear.
            ASSERT_EQ(a.flags & 0x0080, 0) << i;
        } else {
            // The OR is zero only if every field is, so an untranslated row must be entirely
            // empty.
            ASSERT_EQ(a.kind1 | a.kind2 | a.field1 | a.field2 | a.flags, 0) << i;
        }
        const JITOpcodeRowB& b = JITOpcodeTableB[i];
        if (b.operation) {
            ++used_b;
            // LE here but LT for emitters: 129 is itself a valid operation, while
            // JIT_EMITTER_COUNT also counts the empty entry 0.
            ASSERT_LE(b.operation, JIT_FP_OPERATION_COUNT) << i;
            operation_used[b.operation] = true;
        }
    }
    // Exact totals, so a row that gains or loses its translation fails here even if no sample row
    // covers it.
    EXPECT_EQ(used_a, 47918u);
    EXPECT_EQ(used_b, 8302u);
    for (unsigned e = 1; e < JIT_EMITTER_COUNT; ++e) EXPECT_TRUE(emitter_used[e]) << e;
    for (unsigned op = 1; op <= JIT_FP_OPERATION_COUNT; ++op) EXPECT_TRUE(operation_used[op]) << op;
}

TEST(OpcodeTables, ExtensionBytesNeverTakeTheXReadBit) {
    // ROXL reads X (bit 12 of the flag word) and has no extension words.
    EXPECT_EQ(JITRowExtensionBytes(JITOpcodeTableA[0xE390].flags), 0u);  // ROXL.L #1,D0
    // The flags are 0x3F20: shifted right by 12 they give 3, and the mask 0xE drops the X bit,
    // leaving 2.
    EXPECT_EQ(JITRowExtensionBytes(JITOpcodeTableA[0x6000].flags), 2u);
    EXPECT_EQ(JITRowExtensionBytes(JITOpcodeTableA[0x60FF].flags), 4u);  // BRA.L
}

TEST(OpcodeTables, RegisterMaps) {
    // Emitted code addresses the 68k stack through r1 directly, so the last entry, A7, must stay
    // 1.
    const uint8_t ints[16] = {3, 4, 22, 23, 24, 25, 26, 27, 5, 6, 28, 29, 2, 30, 31, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(JITIntRegMap[i], ints[i]) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(JITFpRegMap[i], i + 1) << i;
}

}  // namespace
